// Sheet nomenclature: the scale lists of the map types, the checks of sheet
// names, sheet file names, the axis meridians of names and the frames of
// sheets (corners in the order south-west, north-west, north-east,
// south-east; B latitudes, L longitudes, radians).
#ifndef KST_GEODESY_NOMENCLATURE_H
#define KST_GEODESY_NOMENCLATURE_H

#include "kstmap/geodesy.h"

namespace kst {

// The 1-based place of a scale in the list of a map type, 0 when it is not
// there, 1 for map types without a list.
int FactorScaleGeodetic(int32_t scale, int mapType);
const int32_t* GetAddrScale(int mapType);
int GetCountScale(int mapType);
const char* const* GetAddrPicture(int mapType);

// 1 when name is a valid sheet name of the map type at the scale.
int CheckNomenclature(const char* name, int mapType, int32_t scale);
// The rules of one naming scheme at a scale index. The Gauss-Krüger check
// upper-cases the caller's text.
int CheckNomenclatureTopo(char* name, int index);
int CheckNomenclatureGeog(char* name, int index);
int CheckNomenclatureAero(char* name, int index);
int CheckNomenclatureVN2000(char* name, int index);
int CheckNomenclatureCityPlan(char* name, int index);
// The file name of a sheet (at most size - 1 characters).
int NameFileFromNomenclature(char* out, int size, const char* name);

// Axis meridians of names: minutes of arc, radians.
double CalcAxisMeridianMinute(const char* name);
double CalcAxisMeridianMinuteVN2000(const char* name);
double CalcAxisMeridian(const char* name);
double CalcAxisMeridianEx(const char* name, int mapType);
// The scale that the shape of a Gauss-Krüger name implies.
int32_t CalcTopoScaleByNomenclature(const char* name);

// Sheet frames of a Gauss-Krüger or VN-2000 name at a scale index; with
// westNegative longitudes west of 180 degrees are negative.
int GeodeticsCoordinateGaussEx(const char* name, int index, double* B, double* L, int westNegative);
int GeodeticsCoordinateVN2000(char* name, int index, double* B, double* L, int westNegative);

// The frame of a topographic sheet through the register's projection.
struct SheetFrame {
  double B[4], L[4];  // geodetic corners, radians
  double X[4], Y[4];  // plane corners, metres
  double Convergence;  // grid convergence at the sheet centre, radians
  int HasCorners;      // 1 once the geodetic corners are set
};
// Builds the frame of a sheet of the Gauss-Krüger scheme, of the UTM
// scheme or of the VN-2000 scheme; may store the name's axis meridian in
// the register. 1, or 0 for a scale or name that does not fit or a register
// whose projection cannot be set up (the geodetic corners are then set).
int TopographicChartSheet(MAPREGISTEREX& reg, SheetFrame& frame, char* name, int32_t scale);
int TopographicChartSheetUTM(MAPREGISTEREX& reg, SheetFrame& frame, char* name, int32_t scale);
int TopographicChartSheetVN2000(MAPREGISTEREX& reg, SheetFrame& frame, char* name, int32_t scale);

}  // namespace kst

#endif
