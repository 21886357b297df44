// The coordinate transformer of one coordinate system: ellipsoid, datum to
// WGS 84, map type, projection kind with its constants, zone scheme, turn of
// the plane axes and local plane transformation.
//
// Geodetic B, L are radians on the transformer's ellipsoid; plane X (north)
// and Y (east) are metres and include the false origin, the zone prefix
// (zone number x 1000000 added to Y by the zone projections), the turn and the
// local transformation. Conversions never fail through a result: a projection
// kind without formulas leaves the outputs at 0 and records error 60100
// (Error()). A transformer holds nothing outside itself: copy it freely, one
// thread at a time.
#ifndef KST_GEODESY_TRANSLATE_H
#define KST_GEODESY_TRANSLATE_H

#include <cmath>
#include <cstdint>

#include "kstmap/geodesy.h"

namespace kst {

class TTranslateRule;
class TMapRegister;

enum : int {
  kErrorUnknownProjection = 60100,  // conversion in a projection kind without formulas
};

// The height that means "no height": passed by the two-dimensional
// conversions and stored for the points of two-dimensional metrics.
inline constexpr double kNoHeight = -111111.0;

// Whether a conversion produced a point: finite plane coordinates, or a
// finite longitude with a latitude within the poles (up to rounding). The
// exported conversions answer 0 for anything else, such as a plane point
// outside the area a projection covers.
inline bool IsPlanePoint(double X, double Y) { return std::isfinite(X) && std::isfinite(Y); }
inline bool IsGeodeticPoint(double B, double L) {
  return std::isfinite(L) && std::fabs(B) <= 1.5707963267948966 + 1e-12;
}

class KST_EXPORT TTranslate {
 public:
  // A geographic system on WGS 84 (projection kind 33, map type 16).
  TTranslate();
  // The same defaults with a false easting of 500000, then SetProjection when
  // a register is given.
  TTranslate(MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid, int localKind,
             LOCALTRANSFORM* local);

  // Sets the whole system from a register; may write back into the caller's
  // register (the false easting of kinds 1 and 2, the ellipsoid and
  // coordinate-system kinds of the local and free-axis map types). Returns 1,
  // or 0 for a null register, a projection kind of 0 or -1 that is not forced
  // to transverse Mercator, or a 1963 Gauss-Krüger system without axis or
  // shifts.
  int SetProjection(MAPREGISTEREX* reg, DATUMPARAM* datum = nullptr, ELLIPSOIDPARAM* ellipsoid = nullptr,
                    int localKind = 0, LOCALTRANSFORM* local = nullptr);
  // The same with the register record of a map register.
  int SetProjection(TMapRegister& reg, DATUMPARAM* datum = nullptr, ELLIPSOIDPARAM* ellipsoid = nullptr,
                    int localKind = 0, LOCALTRANSFORM* local = nullptr);
  // Ellipsoid number 1..47, or 1000 with a valid record (any other number is
  // WGS 84), and the datum when a record of kind 0, 3, 7 or 14 is given.
  void InitEllipsoid(int number, DATUMPARAM* datum = nullptr, ELLIPSOIDPARAM* ellipsoid = nullptr);
  // Fills each given record from this system; 0 for map types 13 and 18
  // (nothing is filled), else 1.
  int GetProjection(MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid);
  // Transverse Mercator on WGS 84 (or ellipsoid number n with its record when
  // n is not 0), scale factor 1, false easting 500000, axis exactly at L and
  // the keep-axis flag. Returns 1.
  int SetTopoTranslate(double L, int ellipsoidNumber = 0, ELLIPSOIDPARAM* ellipsoid = nullptr);
  // Geographic system (map type 16) on WGS 84 or on ellipsoid n. Returns 1.
  int SetLatLonTranslate(int ellipsoidNumber = 0, ELLIPSOIDPARAM* ellipsoid = nullptr);

  // Geodetic to plane (B clamped into [-pi/2, pi/2]) and back.
  void BL2XY(double B, double L, double& X, double& Y);
  void XY2BL(double X, double Y, double& B, double& L);
  void BL2XY(double& B, double& L) { BL2XY(B, L, B, L); }
  void XY2BL(double& X, double& Y) { XY2BL(X, Y, X, Y); }
  // B, L given in the other system: brought into this one in place, then projected.
  void BL2XY(double& B, double& L, double& X, double& Y, TTranslate& other);
  // Inverse projection here, then the datum change into the other system.
  void XY2BL(double& X, double& Y, double& B, double& L, TTranslate& other);
  void XY2BL(double& X, double& Y, double& B, double& L, double& H, TTranslate& other);
  // Datum change into the target's system, in place, through WGS 84. Returns 1.
  int BL2BL(double& B, double& L, TTranslate& target);
  int BL2BL(double& B, double& L, double& H, TTranslate& target);

  // 1 when the two systems differ, 0 when they match or cannot be compared.
  int CompareProjection(TTranslate& other);

  // Zones of the zone projections.
  void SetNumberZone(double L);
  int SetNumberZone(int number);
  double SetAxisMeridian(double L);
  int CalcZoneByL(double L);
  int CalcZoneNumber(double L);
  double CalcAxisMeridianByL(double L);
  double CalcAxisMeridianByNumberZone(int number);
  double GetAxisMeridian() const { return axisMeridian_; }
  int GetNumberZone() const { return zoneNumber_; }
  int ZoneNumber() const { return zoneNumber_; }
  int GetZoneIdent() const { return zoneIdent_; }

  // Local plane transformation after the projection. A null record clears it
  // and returns 0; else 1.
  int SetRotateScaleOffset(OFFSETSCALEROTATE* parm);
  int SetAffineTransformation(AFFINCOEF* parm);
  // The current local transformation into a zeroed record; its kind, 0 for a
  // null record or none.
  int GetLocalTransformationParm(LOCALTRANSFORM* parm);

  int GetProjection() const { return projection_; }
  int GetMapType() const { return mapType_; }
  int GetEllipsoid() const { return ellipsoidNumber_; }
  int GetCoordinateSystem() const { return coordinateSystem_; }
  int GetCrsType() const { return crsType_; }
  int SetCrsType(int type) { return crsType_ = type; }
  int Error() const { return error_; }
  int Error(int code) { return error_ = code; }
  double GetDatumDX() const { return datum_.DX; }
  double GetDatumDY() const { return datum_.DY; }
  double GetDatumDZ() const { return datum_.DZ; }
  int GetDatumCount() const { return datum_.Count; }
  void GetDatum(DATUMPARAM& datum) const { datum = datum_; }
  void GetEllipsoidParam(ELLIPSOIDPARAM& ellipsoid) const;
  double GetScaleFactor() const { return scaleFactor_; }

  // Presets of the zone projections.
  void InitUTM(int ellipsoidNumber);
  void InitUTMforWGS84();
  void InitUTMforNAD27();
  void InitGKfor42(int ellipsoidNumber);
  void InitCK63(int ellipsoidNumber);
  // The SK-63 district of the zone identifier; returns the zone number.
  int InitMCK63ByZone(int ellipsoidNumber);

  // Transverse Mercator on the transformer's ellipsoid.
  void InitTransverseMercator();
  void BL2XY_TransverseMercator(double B, double L, double& X, double& Y);
  void XY2BL_TransverseMercator(double X, double Y, double& B, double& L);
  // The transverse Mercator by Krüger's series in the third flattening to
  // its sixth power, exact to well under a millimetre 10 degrees and more
  // from the axis, instead of the zone series above (accurate within the
  // zones only). Off by default; kept across SetProjection.
  void SetExactTransverseMercator(bool on) { exactTransverseMercator_ = on; }
  bool ExactTransverseMercator() const { return exactTransverseMercator_; }
  // Krüger's constants from the ellipsoid and the main-point latitude.
  void InitKrugerSeries();
  // Zone prefix, shifts and turn onto the projected offsets x (north), y.
  void FinishTransverseMercator(double x, double y, double& X, double& Y) const;
  // Gauss-Krüger series on the Krassowsky ellipsoid (whatever the transformer's).
  void BL2XY_GK(double B, double L, double* X, double* Y);
  void XY2BL_GK(double X, double Y, double* B, double* L);

  // Ellipsoid formulas of the projections, latitude B in radians on this
  // transformer's ellipsoid.
  // tan(pi/4 - B/2) / ((1 - e sin B)/(1 + e sin B))^(e/2).
  double IsometricLatitude(double B) const;
  // cos B / sqrt(1 - e^2 sin^2 B); 1 when the radicand is not positive.
  double ParallelCurvatureRadius(double B) const;
  // Two-term meridian arc from the equator, metres (negative south).
  double ArcLength(double B) const;
  // B^2/2 * (sin B/(1 - e^2 sin^2 B) + ln((1 + e sin B)/(1 - e sin B))/(2e));
  // the bracket is sin B on a sphere.
  double TrapeziumAreaOne(double B) const;
  // a * TrapeziumAreaOne(B).
  double TrapeziumArea(double B) const;
  // Authalic function q(B) = (1 - e^2)(sin B/(1 - e^2 sin^2 B) -
  // ln((1 - e sin B)/(1 + e sin B))/(2e)); 2 sin B on a sphere.
  double LambertObliqueAzimuthal_Q(double B) const;

  // Projection kinds with their own formulas. An initialiser fills the
  // constants of its kind from the parameters (and may write back replaced
  // parallels); forward takes B, L in radians and gives X north, Y east in
  // metres with the false origin; inverse does the reverse. None applies the
  // zone shifts or the local transformation (the dispatch does).
  void InitLambertConformalConic();  // kinds 2, 22
  void BL2XY_LambertConformalConic(double B, double L, double& X, double& Y);
  void XY2BL_LambertConformalConic(double X, double Y, double& B, double& L);
  void InitConicalEquidistant();  // kind 20
  void BL2XY_ConicalEquidistant(double B, double L, double& X, double& Y);
  void XY2BL_ConicalEquidistant(double X, double Y, double& B, double& L);
  void InitConicalEqualArea();  // kind 21
  void BL2XY_ConicalEqualArea(double B, double L, double& X, double& Y);
  void XY2BL_ConicalEqualArea(double X, double Y, double& B, double& L);
  void InitBonne();  // kind 40
  void BL2XY_Bonne(double B, double L, double& X, double& Y);
  void XY2BL_Bonne(double X, double Y, double& B, double& L);
  void InitModifiedAzimutalEquidistant();  // kind 37
  void BL2XY_ModifiedAzimutalEquidistant(double B, double L, double& X, double& Y);
  void XY2BL_ModifiedAzimutalEquidistant(double X, double Y, double& B, double& L);
  void InitAzimutalEquidistantGuam();  // kind 38
  void BL2XY_AzimutalEquidistantGuam(double B, double L, double& X, double& Y);
  void XY2BL_AzimutalEquidistantGuam(double X, double Y, double& B, double& L);
  void InitPostel();  // kind 6
  void BL2XY_Postel(double B, double L, double& X, double& Y);
  void XY2BL_Postel(double X, double Y, double& B, double& L);
  void InitLambertObliqueAzimuthal();  // kinds 4, 7, 24, 30
  void BL2XY_LambertObliqueAzimuthal(double B, double L, double& X, double& Y);
  void XY2BL_LambertObliqueAzimuthal(double X, double Y, double& B, double& L);
  void InitStereographic();  // kind 5
  void BL2XY_Stereographic(double B, double L, double& X, double& Y);
  void XY2BL_Stereographic(double X, double Y, double& B, double& L);
  void InitDoubleStereographic();  // kind 39
  void BL2XY_DoubleStereographic(double B, double L, double& X, double& Y);
  void XY2BL_DoubleStereographic(double X, double Y, double& B, double& L);
  void InitAzimuthalOrthomorphicPolar();  // kind 23
  void BL2XY_AzimuthalOrthomorphicPolar(double B, double L, double& X, double& Y);
  void XY2BL_AzimuthalOrthomorphicPolar(double X, double Y, double& B, double& L);
  void InitGnomonic();  // kind 15
  void BL2XY_Gnomonic(double B, double L, double& X, double& Y);
  void XY2BL_Gnomonic(double X, double Y, double& B, double& L);
  void BL2XY_Aitoff(double B, double L, double& X, double& Y);  // kind 26
  void XY2BL_Aitoff(double X, double Y, double& B, double& L);
  void InitMollweide();  // kind 19
  void BL2XY_Mollweide(double B, double L, double& X, double& Y);
  void XY2BL_Mollweide(double X, double Y, double& B, double& L);
  void InitKavrajsky();  // kind 18
  void BL2XY_Kavrajsky(double B, double L, double& X, double& Y);
  void XY2BL_Kavrajsky(double X, double Y, double& B, double& L);
  void InitUrmaevSinusoidal();  // kinds 9, 25
  void BL2XY_UrmaevSinusoidal(double B, double L, double& X, double& Y);
  void XY2BL_UrmaevSinusoidal(double X, double Y, double& B, double& L);
  void InitLambertCylindricalEqualArea();  // kind 28
  void BL2XY_LambertCylindricalEqualArea(double B, double L, double& X, double& Y);
  void XY2BL_LambertCylindricalEqualArea(double X, double Y, double& B, double& L);
  void InitCylindricalEqualSpaced();  // kind 27
  void BL2XY_CylindricalEqualSpaced(double B, double L, double& X, double& Y);
  void XY2BL_CylindricalEqualSpaced(double X, double Y, double& B, double& L);
  void InitMercatorProjection();  // kind 35
  void BL2XY_MercatorProjection(double B, double L, double& X, double& Y);
  void XY2BL_MercatorProjection(double X, double Y, double& B, double& L);
  void InitMercator_2SP();  // kind 36
  void BL2XY_Mercator_2SP(double B, double L, double& X, double& Y);
  void XY2BL_Mercator_2SP(double X, double Y, double& B, double& L);
  void InitMercatorMap();  // kind 8
  void BL2XY_MercatorMap(double B, double L, double& X, double& Y);
  void XY2BL_MercatorMap(double X, double Y, double& B, double& L);
  void BL2XY_MILLER(double B, double L, double& X, double& Y);  // kind 34
  void XY2BL_MILLER(double X, double Y, double& B, double& L);
  void BL2XY_LATLON(double B, double L, double& X, double& Y) { BL2XY_LatLon(B, L, X, Y); }  // kind 33
  void XY2BL_LATLON(double X, double Y, double& B, double& L) { XY2BL_LatLon(X, Y, B, L); }
  void BL2XY_BLANK(double B, double L, double& X, double& Y);  // kind 16, a fixed plane
  void XY2BL_BLANK(double X, double Y, double& B, double& L);
  void BL2XY_GLOBE(double B, double L, double& X, double& Y);  // kind 3, a fixed plane
  void XY2BL_GLOBE(double X, double Y, double& B, double& L);
  // Conical orthomorphic projection on two parallels (no projection kind).
  void InitConicalOrthomorphic();
  void BL2XY_ConicalOrthomorphic(double B, double L, double* X, double* Y);
  void XY2BL_ConicalOrthomorphic(double X, double Y, double* B, double* L);
  friend void ttrInitModifiedPolyconical(TTranslate* t);
  friend void ttrBL2XY_ModifiedPolyconical(TTranslate* t, double B, double L, double* X, double* Y);
  friend void ttrXY2BL_ModifiedPolyconical(TTranslate* t, double X, double Y, double* B, double* L);
  friend void ttrInitTransverseCylindrical(TTranslate* t);
  friend void ttrBL2XY_TransverseCylindrical(TTranslate* t, double B, double L, double* X, double* Y);
  friend void ttrXY2BL_TransverseCylindrical(TTranslate* t, double X, double Y, double* B, double* L);

  // Datum steps to and from WGS 84 by the datum kind; 1, or 0 when the kind
  // has no step here (unknown kind, kind 14 off the Krassowsky ellipsoid) or
  // the step fails numerically.
  int GeoToGeoWGS84(double& B, double& L);
  int GeoToGeoWGS84(double& B, double& L, double& H);
  int GeoWGS84ToGeo(double& B, double& L);
  int GeoWGS84ToGeo(double& B, double& L, double& H);
  // Sets the datum when its kind is 0, 3, 7 or 14; else nothing changes.
  void SetDatum(const DATUMPARAM& datum);
  // A Molodensky datum of three shifts (kind 0 when all are 0).
  void SetDatum(double DX, double DY, double DZ);
  // 1 when the record's datum differs from this one, else 0.
  int CompareDatum(const DATUMPARAM& datum) const;
  // Geodetic with height to geocentric and back on this ellipsoid and on WGS 84.
  int BL2XYZ(double B, double L, double H, double& X, double& Y, double& Z) const;
  int XYZ2BL(double X, double Y, double Z, double& B, double& L, double& H) const;
  static int BL2XYZWGS84(double B, double L, double H, double& X, double& Y, double& Z);
  static int XYZ2BLWGS84(double X, double Y, double Z, double& B, double& L, double& H);
  int Geo2GeoWGS84(double& B, double& L) { return GeoToGeoWGS84(B, L); }

  // The datum steps by themselves on this datum's parameters, as the rules
  // call them: seven parameters (kind 7), Molodensky (kind 3) and the route
  // through SGS 1985 (kind 14, Krassowsky only: 0 on another ellipsoid). The
  // 2D forms keep no height. 1, or 0 when the step fails numerically.
  int TransformationsToWGS84(double& B, double& L, double& H);
  int TransformationsFromWGS84(double& B, double& L, double& H);
  int TransformationsToWGS842D(double& B, double& L);
  int TransformationsFromWGS842D(double& B, double& L);
  int MolodenskyTransformationsToWGS84(double& B, double& L, double& H);
  int MolodenskyTransformationsFromWGS84(double& B, double& L, double& H);
  int MolodenskyTransformationsToWGS842D(double& B, double& L);
  int MolodenskyTransformationsFromWGS842D(double& B, double& L);
  int TransformationsSGS85ToWGS84(double& B, double& L, double& H);
  int TransformationsSGS85FromWGS84(double& B, double& L, double& H);
  int TransformationsSGS85ToWGS842D(double& B, double& L);
  int TransformationsSGS85FromWGS842D(double& B, double& L);

  // Prepares the datum change from this system to the target; 0 when none
  // is needed (the rule then holds no steps), else 1.
  int SetTranslateRule(TTranslateRule& rule, TTranslate& target);
  // 1 when a datum change to the target is needed, with the longitude shift
  // (0 or +-2 pi) to add between the two steps; else 0.
  int CheckDatumTranslate(TTranslate& target, double& shift);

  // Fixed transformations between named datums (see kst_datum.h); a failed
  // step also records error 60040.
  int BL2BL7(double B, double L, double H, double* B2, double* L2, double* H2, int mode);
  int BL422BLEC90(double B, double L, double H, double* B2, double* L2, double* H2);
  int BL952BLEC90(double B, double L, double H, double* B2, double* L2, double* H2);
  int BLEC902BL42(double B, double L, double H, double* B2, double* L2, double* H2);
  int BLEC902BL95(double B, double L, double H, double* B2, double* L2, double* H2);
  int BL422BLWGS84(double B, double L, double H, double* B2, double* L2, double* H2);
  int BLWGS842BL42(double B, double L, double H, double* B2, double* L2, double* H2);
  int BL422BLNAHRWAN(double B, double L, double H, double* B2, double* L2, double* H2);
  int BLNAHRWAN2BL42(double B, double L, double H, double* B2, double* L2, double* H2);
  int BL422XYNAHRWAN(double B, double L, double H, double* X, double* Y);
  int BL2XYNAHRWAN(double B, double L, double* X, double* Y);
  int BLUTMNAD27CLARKE662BL42(double B, double L, double* B2, double* L2);
  int BL422BLUTMNAD27CLARKE66(double B, double L, double* B2, double* L2);

  // Plane distance of two geodetic points in this projection, metres; 0 below 0.001 m.
  double Distance(double B1, double L1, double B2, double L2);
  // Azimuth at point 1 from the plane direction and the meridian convergence;
  // not brought into [0, 2pi).
  double Azimuth(double B1, double L1, double B2, double L2);
  // Plane direction angle from point 1 to point 2 in [0, 2pi).
  static double DirectionAngle(double X1, double Y1, double X2, double Y2);
  // Direct geodetic problem on this ellipsoid: the short-line series below
  // 30000 m, the iterative form from 30000 m on. A2 (reverse azimuth) may be null.
  void DirectGeodetic(double B, double L, double A, double S, double& B2, double& L2, double* A2);
  void DirectGeodetic50(double B, double L, double A, double S, double& B2, double& L2, double* A2);
  void DirectGeodetic250(double B, double L, double A, double S, double& B2, double& L2, double* A2);

  friend void ttrBL2XY_GK(TTranslate* t, double B, double L, double* X, double* Y);
  friend void ttrXY2BL_GK(TTranslate* t, double X, double Y, double* B, double* L);

 private:
  void SetDefaults();
  void SetTurn();
  void SetZoneScheme(double axisDegrees, double widthDegrees);
  enum class Formulas { kNone, kTransverseMercator, kGaussKruger, kLatLon };
  Formulas FormulasOfKind() const;
  void BL2XY_LatLon(double B, double L, double& X, double& Y) const;
  void XY2BL_LatLon(double X, double Y, double& B, double& L) const;
  // Initialiser of the projection kinds that have one, and the forward and
  // inverse of the kinds with formulas of their own; false for a kind
  // without formulas.
  void InitProjectionConstants();
  bool ProjectionForward(double B, double L, double& X, double& Y);
  bool ProjectionInverse(double X, double Y, double& B, double& L);
  // Polar-aspect flag of the azimuthal kinds from the main-point latitude.
  void SetPolarAspect();
  // Pulls a point of the equatorial aspect onto the circle of 90 degrees.
  void LimitEquatorialRadius(double& B, double& dL) const;
  // Meridian-arc and footpoint series shared by the Bonne and Guam kinds.
  void InitMeridianSeries();
  double SeriesArc(double B) const;
  double SeriesFootpoint(double mu) const;
  void ApplyDatumRules();
  void ApplyDefaultDatum();
  int ShiftGeocentric(double& B, double& L, double& h, bool toWgs) const;
  int ChangeDatum(double& B, double& L, double& H, bool withHeight, bool toWgs);
  int SevenTo(double& B, double& L, double& h);
  int SevenFrom(double& B, double& L, double& h);
  int MolodenskyTo(double& B, double& L, double& h);
  int MolodenskyFrom(double& B, double& L, double& h);
  int SgsTo(double& B, double& L, double& h);
  int SgsFrom(double& B, double& L, double& h);
  int FixedResult(int result) {
    if (!result) error_ = 60040;
    return result;
  }

  // Projection parameters of the register.
  double firstMainParallel_ = 0, secondMainParallel_ = 0, axisMeridian_ = 0, mainPointParallel_ = 0;
  double poleLatitude_ = 0, poleLongitude_ = 0, falseEasting_ = 0, falseNorthing_ = 0;
  double scaleFactor_ = 1, turnAngle_ = 0;
  // Constants that the zone projections add to X and Y.
  double northingShift_ = 0, eastingShift_ = 0;
  // Zone scheme: axis of zone 1 and zone width, degrees and radians.
  double zone1AxisDeg_ = 3, zone1Axis_ = 0, zoneWidthDeg_ = 6, zoneWidth_ = 0;
  // Ellipsoid.
  double e2_ = 0, ep2_ = 0, a_ = 0, e_ = 0, f_ = 0, oneMinusF_ = 1, meanRadius_ = 0;
  // Datum to WGS 84 and the Molodensky differences.
  DATUMPARAM datum_{};
  double molodenskyDA_ = 0, molodenskyDF_ = 0;
  double turnCos_ = 1, turnSin_ = 0;
  int keepAxis_ = 0, zoneIdent_ = 0, ellipsoidNumber_ = 9, coordinateSystem_ = 0, projection_ = 33;
  int zoneNumber_ = 0, mapType_ = 16, error_ = 0, turnFlag_ = 0, polarMode_ = 0, hemisphere_ = 0;
  int heightSystem_ = 0, crsType_ = 0, translationOnly_ = 0;
  // Projection constants filled by the initialiser of the projection kind.
  double constants_[37] = {};
  // Krüger's series: the rectifying radius, the axis offset of the main
  // point, the forward and the inverse coefficients.
  bool exactTransverseMercator_ = false;
  double krugerRadius_ = 0, krugerOrigin_ = 0, krugerAlpha_[6] = {}, krugerBeta_[6] = {};
  // Local plane transformation.
  int localKind_ = 0;
  double localAngle_ = 0, localScale_ = 1, localX0_ = 0, localY0_ = 0;
  double affine_[6] = {};   // X0, A1, B1, Y0, A2, B2
  double inverse_[4] = {};  // c1..c4
};

void ttrBL2XY_GK(TTranslate* t, double B, double L, double* X, double* Y);
void ttrXY2BL_GK(TTranslate* t, double X, double Y, double* B, double* L);
// Modified polyconic of the international map series (kind 29) and the
// transverse cylindrical projection on a fixed sphere (kind 31); each does
// nothing for a null transformer. The polyconic result has no false origin.
void ttrInitModifiedPolyconical(TTranslate* t);
void ttrBL2XY_ModifiedPolyconical(TTranslate* t, double B, double L, double* X, double* Y);
void ttrXY2BL_ModifiedPolyconical(TTranslate* t, double X, double Y, double* B, double* L);
void ttrInitTransverseCylindrical(TTranslate* t);
void ttrBL2XY_TransverseCylindrical(TTranslate* t, double B, double L, double* X, double* Y);
void ttrXY2BL_TransverseCylindrical(TTranslate* t, double X, double Y, double* B, double* L);
// The fixed plane of the space-navigation cylinder (kind 3).
void ttrBL2XY_GLOBE(double B, double L, double* X, double* Y);
void ttrXY2BL_GLOBE(double X, double Y, double* B, double* L);

// Default datum of ellipsoid number n and coordinate-system kind k.
void GetDefaultDatumParam(int ellipsoidNumber, int coordinateSystem, DATUMPARAM* datum);

}  // namespace kst

#endif
