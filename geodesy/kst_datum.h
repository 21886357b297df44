// Datum changes: the prepared rule between two transformers and the fixed
// seven-parameter transformations between the named datums SK-42, SK-95,
// PZ-90 (the datum of the SGS 1985 ellipsoid), WGS 84 and Nahrwan, with the
// NAD 27 shift and the UTM plane on the Nahrwan datum.
//
// Angles are radians, rotations arc seconds, shifts and heights metres; a
// height below -111000 means that none is given.
#ifndef KST_GEODESY_DATUM_H
#define KST_GEODESY_DATUM_H

#include "geodesy/kst_translate.h"

namespace kst {

// The built-in shifts to WGS 84 of the named datums: those of the EPSG
// tables (kind 7) and the defaults of the Krassowsky ellipsoid, through
// SGS 1985 (kind 14).
inline constexpr DATUMPARAM kDatumSk42{23.57, -140.95, -79.8, 0, -0.35, -0.79, -2.2e-7, 7, 0};
inline constexpr DATUMPARAM kDatumSk95{24.47, -130.89, -81.56, 0, 0, -0.13, -2.2e-7, 7, 0};
inline constexpr DATUMPARAM kDatumSk42Sgs{23.93, -141.03, -79.98, 0, -0.35, -0.79, -2.2e-7, 14, 0};
inline constexpr DATUMPARAM kDatumSk95Sgs{24.83, -130.97, -81.74, 0, 0, -0.13, -2.2e-7, 14, 0};
inline constexpr DATUMPARAM kDatumPz90{-0.36, 0.08, 0.18, 0, 0, 0, 0, 7, 0};

// The seven parameters of a datum in their stored order: the shifts, the
// rotations and the scale, under the names the coordinate-system list gives
// them. Index 3..5 are the rotations, which a three-parameter datum lacks.
struct DatumField {
  const char* name;
  double DATUMPARAM::*value;
};
inline constexpr DatumField kDatumFields[7] = {
    {"DX", &DATUMPARAM::DX}, {"DY", &DATUMPARAM::DY}, {"DZ", &DATUMPARAM::DZ}, {"RX", &DATUMPARAM::RX},
    {"RY", &DATUMPARAM::RY}, {"RZ", &DATUMPARAM::RZ}, {"M", &DATUMPARAM::M},
};
inline constexpr int kDatumScaleField = 6;
inline bool IsDatumRotation(int field) { return field >= 3 && field <= 5; }

// A prepared datum change from a source transformer to a target one: the
// source's step to WGS 84 and the target's step from WGS 84, each in a 3D
// and a 2D form (any of them may be absent), and the longitude shift
// (0, +2 pi or -2 pi) that the owner adds between them. A new rule is all
// zero.
class KST_EXPORT TTranslateRule {
 public:
  using Step3D = int (TTranslate::*)(double& B, double& L, double& H);
  using Step2D = int (TTranslate::*)(double& B, double& L);

  // Runs the source step when there is one, then gives the result of the
  // target step, or 0 without one. The longitude shift is not added.
  int BL2BL(double& B, double& L, double& H);
  int BL2BL(double& B, double& L);

  TTranslate* Source = nullptr;
  TTranslate* Target = nullptr;
  Step3D ToWGS84 = nullptr;
  Step2D ToWGS842D = nullptr;
  Step3D FromWGS84 = nullptr;
  Step2D FromWGS842D = nullptr;
  double Shift = 0;
};

// The differential seven-parameter step from ellipsoid (a1, e1sq) to
// (a2, e2sq); rotations in arc seconds, M the scale difference. A negative
// L keeps its sign; H below -111000 is computed as 0 and left as given.
// 0 when the step cannot be computed.
struct SevenParameters {
  double DX, DY, DZ, RX, RY, RZ, M;
  SevenParameters Negated() const { return {-DX, -DY, -DZ, -RX, -RY, -RZ, -M}; }
};
int DifferentialSevenStep(double& B, double& L, double& H, double a1, double e1sq, double a2, double e2sq,
                          const SevenParameters& p);

// One fixed transformation by mode: 1 SK-42 -> PZ-90, 2 PZ-90 -> WGS 84,
// 3 WGS 84 -> Nahrwan, 4 PZ-90 -> SK-42, 5 WGS 84 -> PZ-90, 6 Nahrwan ->
// WGS 84, 7 SK-95 -> PZ-90, 8 PZ-90 -> SK-95. L is reduced by whole turns.
// H2 may be null. Returns 1; 0 for null B2 or L2 or another mode (nothing
// written), and 0 when B lies outside [-pi, pi] or L outside [-4 pi, 4 pi]:
// then B2 is B limited to +-pi/2, L2 is L limited to +-2 pi and H2 is H.
int ttrBL2BL7(double B, double L, double H, double* B2, double* L2, double* H2, int mode);
// SK-42 to Nahrwan (modes 1, 2, 3) and back (6, 5, 4); 1, or 0 when a step fails.
int ttrBL422BLNAHRWAN(double B, double L, double H, double* B2, double* L2, double* H2);
int ttrBLNAHRWAN2BL42(double B, double L, double H, double* B2, double* L2, double* H2);
// UTM plane coordinates (scale 0.9996, Y with the zone number x 1000000 and
// 500000) on the Clarke 1880 ellipsoid of the Nahrwan datum; 0 for a null output.
int ttrBL2XYNAHRWAN(double B, double L, double* X, double* Y);
// SK-42 geodetic to the Nahrwan UTM plane (modes 1, 2, 3, then the plane).
int ttrBL422XYNAHRWAN(double B, double L, double H, double* X, double* Y);
// NAD 27 on Clarke 1866 to SK-42 by the fixed shift formula, and back.
int ttrBLUTMNAD27CLARKE662BL42(double B, double L, double* B2, double* L2);
int ttrBL422BLUTMNAD27CLARKE66(double B, double L, double* B2, double* L2);

}  // namespace kst

#endif
