// The map register: the coordinate-system record of a map with the register
// of its sheet, the sheet names and the map's name, the defaults of each map
// type, completion and comparison of registers and the sheet corners.
#ifndef KST_GEODESY_REGISTER_H
#define KST_GEODESY_REGISTER_H

#include "kstmap/register.h"

namespace kst {

class TTranslate;

// The register of one sheet; the further member is copied with it.
class KST_EXPORT TListRegister : public LISTREGISTER {
 public:
  // 544 bytes zeroed, length 544, both flags 1, both dates today (UTC).
  TListRegister() { Clear(); }
  void Clear();
  // Stores four rectangular corners; 0 when either array is null.
  int RightAngleCordinames(COORDINATES* X, COORDINATES* Y);
  // 1 when the corners form a frame: X1 < X2, X1 < X3, X2 > X4, X3 > X4,
  // Y1 < Y3, Y1 < Y4, Y3 > Y2, Y4 > Y2; the geodetic form with B for X and L for Y.
  int CheckRightAngle() const;
  int CheckGeodetic() const;
  // Today's UTC date as eight digits YYYYMMDD into the buffer, which is
  // returned; an empty text (the buffer untouched) for null or a size under 10.
  static const char* SystDate(char* buffer, int size);
  // 1 when the sheet name is valid for the map type at the scale.
  static int CheckNomenclature(const char* name, int mapType, int32_t scale);

  int64_t Extra = 0;
};

class KST_EXPORT TMapRegister : public MAPREGISTEREX {
 public:
  // A geographic system on WGS 84 (map type 16, projection kind 33).
  TMapRegister();
  // The defaults of a map type.
  explicit TMapRegister(int mapType) { Clear(mapType); }
  // Copies the 208-byte record and clears the sheet register.
  TMapRegister& operator=(const MAPREGISTEREX& reg);

  void Clear(int mapType);
  // Sets the projection fields of a map type, here or in a bare record; the
  // pole, turn, zone ident, EPSG code, units and device capability are not
  // touched.
  void RegisterFromMapType(int mapType) { RegisterFromMapType(*this, mapType); }
  static void RegisterFromMapType(MAPREGISTEREX& reg, int mapType);
  // Resets to the defaults and copies each given record; a name becomes the
  // map's name (and the first two sheet names of a plan without given names).
  // Nothing when reg is this object's own record.
  void RegisterFromData(MAPREGISTEREX* reg, LISTREGISTER* list, SHEETNAMES* names, const WCHAR* name);
  void SetMapName(const WCHAR* name);
  void SetMapName(const char* name);  // ANSI code page
  // Copies the projection fields of another record (not zone, turn, units, name).
  void SetProjection(MAPREGISTEREX* reg);
  // Completes a partly filled register (see mapFillMapRegister).
  static void FillMapRegister(MAPREGISTEREX* reg, int epsgCode);

  // 1 when the projection parameters are in range for the projection kind.
  int TestConstProjection() const;
  int SetDataProjection() { return DataProjection = TestConstProjection(); }
  // 1 when the two registers describe different plane systems; 0 when they
  // agree or cannot be compared.
  int CompareProjection(MAPREGISTEREX* other) const;
  // Completes the register of a topographic map before the map is created.
  int PrepareRegister(int usePlaneCorners);
  // The sheet's geodetic corners projected into its rectangular ones, and
  // back; 0 when the register's projection cannot be set up.
  int DefinePlaneByGeodesic();
  int DefineGeodesicByPlane();
  // Four corners through the given transformer, or one built from the
  // register when it is null; 0 for a null array or no projection.
  int GeodeticToRightAngle(COORDINATES* B, COORDINATES* L, COORDINATES* X, COORDINATES* Y, TTranslate* translate);
  int RightAngleToGeodetic(COORDINATES* X, COORDINATES* Y, COORDINATES* B, COORDINATES* L, TTranslate* translate);
  // sin((B1 + B2)/2) x ((L1 + L4)/2 - axis); 0 for a null array.
  static double GridConvergence(COORDINATES* B, COORDINATES* L, double axisMeridian);
  // Zone number of a longitude (radians) in the zone scheme of the map type.
  int CalcZoneByL(double longitude) const;
  // Axis meridian of the six-degree zone of a longitude, radians.
  static double CalcAxisMeridian(double longitude);
  // The middle of the first and third longitude; 0 for null.
  static double CalcAxisMeridian(COORDINATES* L);
  // Takes that middle as the axis meridian (map types 1 and 14); 0 when the
  // register already has another one.
  int SetAxisMeridian(COORDINATES* L);
  static double MinuteToRadian(double minutes);
  static double SecondToRadian(double seconds);
  // The sheet register of a sheet name at a scale: its corners through the
  // register's projection and its grid convergence, in the Gauss-Krüger, the
  // UTM or the VN-2000 naming scheme (the name is upper-cased). 1, or 0 for a
  // scale or name that does not fit or a projection that cannot be set up
  // (the geodetic corners are then stored all the same).
  int TopographicChartSheet(char* name, int32_t scale);
  // Takes the Gauss-Krüger axis meridian of a sheet name; 0 (nothing stored)
  // for a null name or when the register already has another one.
  int SetAxisMeridian(char* name);
  int TopographicChartSheetUTM(char* name, int32_t scale);
  int TopographicChartSheetVN2000(char* name, int32_t scale);

  void* Owner = nullptr;
  TListRegister List;
  SHEETNAMES Names{};
  WCHAR MapName[260] = {};

 private:
  void Reset();
  int SetUpTranslate(TTranslate& translate);
  // The given transformer, or own set up from the register (null when it cannot be).
  TTranslate* OrOwnTranslate(TTranslate* given, TTranslate& own);
};

}  // namespace kst

#endif
