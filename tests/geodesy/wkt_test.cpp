// WKT and GeoTIFF coordinate systems through GDAL. GDAL and PROJ's
// projinfo are the judges of what an EPSG code means; the program also runs
// with GDAL made unavailable, where the WKT functions must fail alone.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "geodesy/kst_epsgcode.h"
#include "geodesy/kst_translate.h"
#include "geodesy/register_builder.h"
#include "geodesy/system_records.h"
#include "kstmap.h"
#include "foundation/kst_gdal.h"

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180;

bool GdalWanted() { return std::getenv("KESTRUM_GDAL_LIBRARY") == nullptr; }

std::string FormatPoint(double lon, double lat) {
  char text[64];
  std::snprintf(text, sizeof text, "%.12f %.12f", lon, lat);
  return text;
}

std::string Run(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out;
}

// The parameters of a PROJ string, "+name=value" (value empty for flags).
std::map<std::string, std::string> ProjParameters(int code) {
  std::map<std::string, std::string> parms;
  std::istringstream words(Run("projinfo -q -o PROJ EPSG:" + std::to_string(code)));
  std::string word;
  while (words >> word) {
    if (word.empty() || word[0] != '+') continue;
    const size_t eq = word.find('=');
    parms[word.substr(1, eq == std::string::npos ? std::string::npos : eq - 1)] =
        eq == std::string::npos ? "" : word.substr(eq + 1);
  }
  return parms;
}

double Number(const std::map<std::string, std::string>& parms, const char* name) {
  auto found = parms.find(name);
  return found == parms.end() ? 0 : std::strtod(found->second.c_str(), nullptr);
}

// A UTM zone spelled out as the transverse Mercator it is.
void SpellOutUtm(std::map<std::string, std::string>& parms) {
  if (parms["proj"] != "utm") return;
  const int zone = static_cast<int>(Number(parms, "zone"));
  parms["lon_0"] = std::to_string(zone * 6 - 183);
  parms["k"] = "0.9996";
  parms["x_0"] = "500000";
  parms["y_0"] = parms.count("south") ? "10000000" : "0";
}

// The transformer reads a scale factor outside (0.5, 1.5) as 1.
double Scale(double k) { return k > 0.5 && k < 1.5 ? k : 1; }

// The WKT GDAL gives for an EPSG code.
std::string WktOfCode(int code) {
  kst::TGdalAccess& gdal = kst::GdalAccess;
  void* srs = gdal.OSRNewSpatialReference(nullptr);
  std::string wkt;
  char* text = nullptr;
  if (gdal.OSRImportFromEPSG(srs, code) == 0 && gdal.OSRExportToWkt(srs, &text) == 0 && text) wkt = text;
  if (text) gdal.VSIFree(text);
  gdal.OSRDestroySpatialReference(srs);
  return wkt;
}

using System = kst::test::SystemRecords;

// A WKT text read into the library's records.
bool FromWkt(const std::string& wkt, System& s) {
  GEOTIFFPARAM keys{};
  return WKTStrToGEOTIFFPARAM(wkt.c_str(), &keys) == 1 &&
         GetGeoTifProjection(&keys, &s.reg, &s.ellipsoid, &s.datum, &s.rect, &s.geod, &s.unit) == 1;
}

std::string ToWkt(System& s) {
  static char text[16384];
  return mapSetWKTString(&s.reg, &s.ellipsoid, &s.datum, text, sizeof text) ? text : "";
}

void ExpectSameSystem(const System& a, const System& b) {
  EXPECT_EQ(a.reg.MaterialProjection, b.reg.MaterialProjection);
  EXPECT_EQ(a.reg.MapType, b.reg.MapType);
  EXPECT_EQ(a.reg.EllipsoideKind, b.reg.EllipsoideKind);
  EXPECT_EQ(a.reg.ZoneNumber, b.reg.ZoneNumber);
  EXPECT_NEAR(a.reg.AxisMeridian, b.reg.AxisMeridian, 1e-12);
  EXPECT_NEAR(a.reg.MainPointParallel, b.reg.MainPointParallel, 1e-12);
  EXPECT_NEAR(a.reg.FirstMainParallel, b.reg.FirstMainParallel, 1e-12);
  EXPECT_NEAR(a.reg.SecondMainParallel, b.reg.SecondMainParallel, 1e-12);
  EXPECT_NEAR(a.reg.FalseEasting, b.reg.FalseEasting, 1e-6);
  EXPECT_NEAR(a.reg.FalseNorthing, b.reg.FalseNorthing, 1e-6);
  EXPECT_NEAR(Scale(a.reg.ScaleFactor), Scale(b.reg.ScaleFactor), 1e-12);
  EXPECT_NEAR(a.ellipsoid.SemiMajorAxis, b.ellipsoid.SemiMajorAxis, 1e-6);
  EXPECT_NEAR(a.ellipsoid.InverseFlattening, b.ellipsoid.InverseFlattening, 1e-15);
  EXPECT_NEAR(a.datum.DX, b.datum.DX, 1e-9);
  EXPECT_NEAR(a.datum.RZ, b.datum.RZ, 1e-9);
  EXPECT_NEAR(a.datum.M, b.datum.M, 1e-15);
}

class GdalWkt : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!GdalWanted()) GTEST_SKIP() << "GDAL is made unavailable in this run";
    ASSERT_TRUE(kst::GdalAccess.Init());
  }
};

TEST_F(GdalWkt, KeysOfAnEpsgSystem) {
  GEOTIFFPARAM p{};
  ASSERT_EQ(WKTStrToGEOTIFFPARAM(WktOfCode(28407).c_str(), &p), 1);
  EXPECT_EQ(p.Length, 8976);
  struct Key {
    const GEOTIFFSHORTKEY& key;
    int value;
  } keys[] = {{p.GTModelTypeGeoKey, 1},      {p.GTRasterTypeGeoKey, 1},    {p.ProjectedCSTypeGeoKey, 28407},
              {p.GeographicTypeGeoKey, 4284}, {p.GeogGeodeticDatumGeoKey, 6284}, {p.GeogEllipsoidGeoKey, 7024},
              {p.GeogAngularUnitsGeoKey, 9122}, {p.ProjLinearUnitsGeoKey, 9001}, {p.ProjCoordTransGeoKey, 9807},
              {p.GeogPrimeMeridianGeoKey, 8901}};
  for (const Key& k : keys) {
    EXPECT_EQ(k.key.IsSet, 1);
    EXPECT_EQ(k.key.Value, k.value);
  }
  EXPECT_EQ(p.ProjNatOriginLongGeoKey.Value, 39);
  EXPECT_EQ(p.ProjScaleAtNatOriginGeoKey.Value, 1);
  EXPECT_EQ(p.ProjFalseEastingGeoKey.Value, 7500000);
  EXPECT_EQ(p.ProjFalseNorthingGeoKey.IsSet, 0);  // 0 is left out
  EXPECT_EQ(p.GeogSemiMajorAxisGeoKey.Value, 6378245);
  EXPECT_NEAR(p.GeogInvFlatteningGeoKey.Value, 298.3, 1e-9);
  EXPECT_NEAR(p.GeogAngularUnitSizeGeoKey.Value, 0.0174532925199433, 1e-16);
  EXPECT_EQ(p.ProjLinearUnitSizeGeoKey.Value, 1);
}

// Registers from EPSG codes agree with PROJ's description of the code, and
// the WKT written for them names the same code and reads back unchanged.
TEST_F(GdalWkt, RegistersOfEpsgCodesAgreeWithProj) {
  KST_NEED(kst::test::HasProgram("projinfo"), "proj-bin (projinfo)");
  struct Case {
    int code, kind, mapType;
  } cases[] = {{4326, 33, 16}, {4284, 33, 16}, {28407, 1, 1}, {32637, 17, 11}, {3857, 35, 19}, {32737, 17, 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    System s;
    ASSERT_TRUE(FromWkt(WktOfCode(c.code), s));
    EXPECT_EQ(s.reg.MaterialProjection, c.kind);
    if (c.kind != 35) {  // the pseudo-Mercator's map type is the EPSG table's
      EXPECT_EQ(s.reg.MapType, c.mapType);
    }
    auto proj = ProjParameters(c.code);
    SpellOutUtm(proj);
    ASSERT_FALSE(proj.empty()) << "projinfo gave nothing";
    EXPECT_NEAR(s.reg.AxisMeridian / kDeg, Number(proj, "lon_0"), 1e-9);
    if (c.kind != 33) {
      EXPECT_NEAR(Scale(s.reg.ScaleFactor), Number(proj, "k"), 1e-12);
      EXPECT_NEAR(s.reg.FalseNorthing, Number(proj, "y_0"), 1e-6);
      const double easting = c.kind == 1 ? s.reg.ZoneNumber * 1e6 + s.reg.FalseEasting : s.reg.FalseEasting;
      EXPECT_NEAR(easting, Number(proj, "x_0"), 1e-6);
    }
    const std::string ellps = proj.count("ellps") ? proj.at("ellps") : "";
    if (ellps == "krass") {
      EXPECT_TRUE(kst::IsEllipsoidKrassowsky(&s.ellipsoid));
      EXPECT_EQ(s.reg.EllipsoideKind, 1);
    } else if (ellps == "WGS84" || proj.count("datum")) {
      EXPECT_TRUE(kst::IsEllipsoidWGS84(&s.ellipsoid));
      EXPECT_EQ(s.reg.EllipsoideKind, 9);
    } else {  // the pseudo-Mercator's sphere
      EXPECT_EQ(s.ellipsoid.SemiMajorAxis, Number(proj, "a"));
      EXPECT_EQ(Number(proj, "a"), Number(proj, "b"));
      EXPECT_EQ(s.ellipsoid.InverseFlattening, 0);
    }
    EXPECT_EQ(kst::GetVelCSEPSGCode(&s.reg, &s.ellipsoid, &s.datum), c.code);
    const std::string wkt = ToWkt(s);
    EXPECT_NE(wkt.find("AUTHORITY[\"EPSG\",\"" + std::to_string(c.code) + "\"]]"), std::string::npos) << wkt;
    System back;
    ASSERT_TRUE(FromWkt(wkt, back));
    ExpectSameSystem(back, s);
  }
}

// Systems without a code are written from their parameters and read back
// as the same register.
TEST_F(GdalWkt, RegistersWithoutCodeRoundTrip) {
  const ELLIPSOIDPARAM wgs{6378137, 0.0033528106647474805};
  const ELLIPSOIDPARAM krassowsky{6378245, 0.003352329869259135};
  const DATUMPARAM wgsDatum{0, 0, 0, 0, 0, 0, 0, 7, 0};
  const DATUMPARAM sk42{23.57, -140.95, -79.8, 0, -0.35, -0.79, -2.2e-7, 7, 0};
  auto reg = [](int kind, double axis, double origin, double k, double fe, double fn) {
    MAPREGISTEREX r = kst::test::Register(kind == 17 ? 15 : 2, kind);
    r.AxisMeridian = axis * kDeg;
    r.MainPointParallel = origin * kDeg;
    r.ScaleFactor = k;
    r.FalseEasting = fe;
    r.FalseNorthing = fn;
    return r;
  };
  MAPREGISTEREX lambert = reg(22, 45, 40, 1, 0, -100);
  lambert.FirstMainParallel = 44 * kDeg;
  lambert.SecondMainParallel = 68 * kDeg;
  struct Case {
    const char* name;
    MAPREGISTEREX reg;
    ELLIPSOIDPARAM ellipsoid;
    DATUMPARAM datum;
  } cases[] = {
      {"transverse Mercator", reg(17, 37.5, 0, 0.9999, 300000, -100), wgs, wgsDatum},
      {"Lambert conformal conic", lambert, krassowsky, sk42},
      {"Mercator", reg(8, 30, 0, 0.99, 1000, 2000), wgs, wgsDatum},
      {"Lambert azimuthal equal area", reg(24, 20, 50, 1, 100, 200), krassowsky, sk42},
      {"Bonne", reg(40, 20, 50, 1, 100, 200), wgs, wgsDatum},
      {"polar stereographic", reg(13, 20, 90, 1, 100, 200), wgs, wgsDatum},
      {"polyconic", reg(10, 60, 10, 1, 500, 0), wgs, wgsDatum},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    System s;
    s.reg = c.reg;
    s.ellipsoid = c.ellipsoid;
    s.datum = c.datum;
    EXPECT_EQ(kst::GetVelCSEPSGCode(&s.reg, &s.ellipsoid, &s.datum), 0);
    const std::string wkt = ToWkt(s);
    ASSERT_FALSE(wkt.empty());
    System back;
    ASSERT_TRUE(FromWkt(wkt, back)) << wkt;
    EXPECT_EQ(back.reg.MapType, c.reg.MapType);
    s.reg.EllipsoideKind = kst::IsEllipsoidKrassowsky(&c.ellipsoid) ? 1 : 9;
    ExpectSameSystem(back, s);
    EXPECT_EQ(back.datum.Count, 7);
  }
}

// The plane points (easting, northing) that PROJ's proj gives for the
// projection of a WKT text, for points given as longitude and latitude in
// degrees; the datum plays no part.
std::vector<std::pair<double, double>> ProjPoints(const std::string& wkt,
                                                  const std::vector<std::pair<double, double>>& lonLat) {
  std::string quoted;
  for (char c : wkt) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  std::string definition = Run("projinfo -q -o PROJ '" + quoted + "'");
  const size_t type = definition.find("+type=crs");
  if (type != std::string::npos) definition.erase(type);
  while (!definition.empty() && std::isspace(static_cast<unsigned char>(definition.back()))) definition.pop_back();
  std::string input;
  for (const auto& [lon, lat] : lonLat) input += FormatPoint(lon, lat) + "\\n";
  std::istringstream out(Run("printf '" + input + "' | proj -f %.6f " + definition));
  std::vector<std::pair<double, double>> points;
  double e = 0, n = 0;
  while (out >> e >> n) points.emplace_back(e, n);
  return points;
}

// Points of a system as the library computes them and as PROJ computes them
// from the WKT text written for it (and from the text it was read from):
// the same within a millimetre, near the origin and 3 degrees away.
void ExpectSamePoints(System& s, const std::string& readFrom, double lon0, double lat0) {
  const std::string written = ToWkt(s);
  ASSERT_FALSE(written.empty());
  std::vector<std::pair<double, double>> lonLat;
  for (double d : {0.0, 0.5, 1.5, 3.0, -3.0}) lonLat.emplace_back(lon0 + d, lat0 + d);
  lonLat.emplace_back(lon0 - 3, lat0 + 3);
  const auto byWritten = ProjPoints(written, lonLat);
  ASSERT_EQ(byWritten.size(), lonLat.size()) << written;
  std::vector<std::pair<double, double>> byRead;
  if (!readFrom.empty()) {
    byRead = ProjPoints(readFrom, lonLat);
    ASSERT_EQ(byRead.size(), lonLat.size()) << readFrom;
  }
  kst::TTranslate t;
  ASSERT_EQ(t.SetProjection(&s.reg, &s.datum, &s.ellipsoid), 1);
  for (size_t i = 0; i < lonLat.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "lon " << lonLat[i].first << ", lat " << lonLat[i].second);
    double x = 0, y = 0;
    t.BL2XY(lonLat[i].second * kDeg, lonLat[i].first * kDeg, x, y);
    EXPECT_NEAR(byWritten[i].first, y, 1e-3) << written;
    EXPECT_NEAR(byWritten[i].second, x, 1e-3) << written;
    if (!byRead.empty()) {
      EXPECT_NEAR(byRead[i].first, byWritten[i].first, 1e-3);
      EXPECT_NEAR(byRead[i].second, byWritten[i].second, 1e-3);
    }
  }
}

// A Mercator register on a standard parallel is written with that parallel
// and its false origin, not as the World Mercator; on the equator it is
// still the World Mercator's code.
TEST_F(GdalWkt, MercatorOnAStandardParallelKeepsItsPoints) {
  KST_NEED(kst::test::HasProgram("projinfo") && kst::test::HasProgram("proj"), "proj-bin (projinfo, proj)");
  struct Case {
    double parallel, axis, fe, fn;
  } cases[] = {{26.14, 0, 0, 0}, {-41.5, 20, 500000, 6000000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parallel);
    System s;
    s.reg = kst::test::Register(20, 36);
    s.reg.FirstMainParallel = c.parallel * kDeg;
    s.reg.AxisMeridian = c.axis * kDeg;
    s.reg.FalseEasting = c.fe;
    s.reg.FalseNorthing = c.fn;
    s.ellipsoid = ELLIPSOIDPARAM{6378137, 0.0033528106647474805};
    s.datum = DATUMPARAM{0, 0, 0, 0, 0, 0, 0, 7, 0};
    EXPECT_EQ(ToWkt(s).find("3395"), std::string::npos);
    ExpectSamePoints(s, "", 20, 40);
    System back;
    ASSERT_TRUE(FromWkt(ToWkt(s), back));
    EXPECT_EQ(back.reg.MaterialProjection, 36);
    EXPECT_NEAR(back.reg.FirstMainParallel, s.reg.FirstMainParallel, 1e-12);
    EXPECT_NEAR(back.reg.FalseNorthing, c.fn, 1e-6);
  }
  // The register's own point of the report: 40N 20E.
  System s;
  s.reg = kst::test::Register(20, 36);
  s.reg.FirstMainParallel = 26.14 * kDeg;
  s.ellipsoid = ELLIPSOIDPARAM{6378137, 0.0033528106647474805};
  kst::TTranslate t;
  ASSERT_EQ(t.SetProjection(&s.reg, &s.datum, &s.ellipsoid), 1);
  double x = 0, y = 0;
  t.BL2XY(40 * kDeg, 20 * kDeg, x, y);
  EXPECT_NEAR(x, 4346418, 1);
  EXPECT_NEAR(y, 1999975, 1);

  s.reg.FirstMainParallel = 0;
  EXPECT_EQ(kst::GetVelCSEPSGCode(&s.reg, &s.ellipsoid, &s.datum), 3395);
  EXPECT_NE(ToWkt(s).find("AUTHORITY[\"EPSG\",\"3395\"]]"), std::string::npos);
}

// Oblique stereographic systems read from the WKT text GDAL gives for their
// codes put points where that text does, in the library and once written
// again.
TEST_F(GdalWkt, ObliqueStereographicSystemsKeepTheirPoints) {
  KST_NEED(kst::test::HasProgram("projinfo") && kst::test::HasProgram("proj"), "proj-bin (projinfo, proj)");
  for (int code : {28992, 3844}) {
    const std::string wkt = WktOfCode(code);
    for (int method : {9809, 16}) {  // the EPSG method and the GeoTIFF transformation code
      SCOPED_TRACE(testing::Message() << code << ", method " << method);
      GEOTIFFPARAM keys{};
      ASSERT_EQ(WKTStrToGEOTIFFPARAM(wkt.c_str(), &keys), 1);
      EXPECT_EQ(keys.ProjCoordTransGeoKey.Value, 9809);
      keys.ProjCoordTransGeoKey.Value = static_cast<WORD>(method);
      System s;
      ASSERT_EQ(GetGeoTifProjection(&keys, &s.reg, &s.ellipsoid, &s.datum, &s.rect, &s.geod, &s.unit), 1);
      ExpectSamePoints(s, wkt, s.reg.AxisMeridian / kDeg, s.reg.MainPointParallel / kDeg);
      System back;
      ASSERT_TRUE(FromWkt(ToWkt(s), back));
      EXPECT_EQ(back.reg.MaterialProjection, 39);
      // An ellipsoid other than Krassowsky's and WGS 84 is written by its
      // parameters alone, and read back with them but without its number.
      back.reg.EllipsoideKind = s.reg.EllipsoideKind;
      ExpectSameSystem(back, s);
    }
  }
  // The stereographic projection through the conformal latitude is written
  // in the method of that formula.
  System conformal;
  conformal.reg = kst::test::Register(2, 5);
  conformal.reg.MainPointParallel = 52 * kDeg;
  conformal.reg.AxisMeridian = 5 * kDeg;
  conformal.reg.ScaleFactor = 0.9999;
  conformal.reg.FalseEasting = 155000;
  conformal.reg.FalseNorthing = 463000;
  conformal.ellipsoid = ELLIPSOIDPARAM{6378137, 0.0033528106647474805};
  ExpectSamePoints(conformal, "", 5, 52);
}

TEST_F(GdalWkt, SphereAndKind14DatumsAreWrittenSoundly) {
  // The WGS 84 sphere off the pseudo-Mercator's parameters has no code: its
  // inverse flattening is written as 0, never as infinity.
  System s;
  s.reg = kst::test::Register(19, 35, 45);
  s.reg.AxisMeridian = 10 * kDeg;
  s.ellipsoid = ELLIPSOIDPARAM{6378137, 0};
  EXPECT_EQ(kst::GetVelCSEPSGCode(&s.reg, &s.ellipsoid, &s.datum), 3857);
  s.reg.MaterialProjection = 8;
  const std::string wkt = ToWkt(s);
  EXPECT_EQ(wkt.find("inf"), std::string::npos) << wkt;
  EXPECT_NE(wkt.find("6378137,0"), std::string::npos) << wkt;

  // SK-42 through SGS 1985 is written with its direct shift to WGS 84.
  System g;
  g.reg = kst::test::Register(16, 33, 1);
  g.ellipsoid = ELLIPSOIDPARAM{6378245, 0.003352329869259135};
  g.datum = DATUMPARAM{23.93, -141.03, -79.98, 0, -0.35, -0.79, -2.2e-7, 14, 0};
  g.reg.MaterialProjection = 17;  // no code for a general transverse Mercator on it
  g.reg.ScaleFactor = 0.5;
  const std::string gk = ToWkt(g);
  EXPECT_NE(gk.find("TOWGS84[23.57,-140.95,-79.8,0,-0.35,-0.79,-0.22]"), std::string::npos) << gk;
  EXPECT_NE(gk.find("Pulkovo 1942"), std::string::npos);
}

TEST_F(GdalWkt, BufferSizeAndRefusedSystems) {
  System s;
  s.reg = kst::test::Register(1, 1, 1);
  s.reg.AxisMeridian = 39 * kDeg;
  s.reg.ZoneNumber = 7;
  s.reg.FalseEasting = 500000;
  s.ellipsoid = ELLIPSOIDPARAM{6378245, 0.003352329869259135};
  s.datum = DATUMPARAM{23.57, -140.95, -79.8, 0, -0.35, -0.79, -2.2e-7, 7, 0};
  const std::string wkt = ToWkt(s);
  ASSERT_FALSE(wkt.empty());
  std::string buffer(wkt.size() + 8, '#');
  EXPECT_EQ(mapSetWKTString(&s.reg, &s.ellipsoid, &s.datum, buffer.data(), static_cast<int>(wkt.size())), 0);
  EXPECT_EQ(buffer, std::string(wkt.size() + 8, '#'));
  EXPECT_EQ(mapSetWKTString(&s.reg, &s.ellipsoid, &s.datum, buffer.data(), static_cast<int>(wkt.size() + 1)), 1);
  EXPECT_EQ(std::string(buffer.c_str()), wkt);

  // A local system of map type 18 without a code, and a kind with no rule.
  System local = s;
  local.reg.MapType = 18;
  local.datum = DATUMPARAM{};
  EXPECT_EQ(ToWkt(local), "");
  System other = s;
  other.reg.MaterialProjection = 26;
  EXPECT_EQ(ToWkt(other), "");
}

TEST_F(GdalWkt, RejectedTextsLeaveTheRecord) {
  const char* texts[] = {"", "PROJCS[", "GEOGCS[\"x\",DATUM[\"y\",SPHEROID[", "not a coordinate system",
                         "PROJCS[\"a\",GEOGCS[\"b\",DATUM[\"c\",SPHEROID[\"d\",1,2]],PRIMEM[\"e\",0],"
                         "UNIT[\"f\",1]],PROJECTION[\"g\"]"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    GEOTIFFPARAM p{};
    p.Length = 1234;
    EXPECT_EQ(WKTStrToGEOTIFFPARAM(text, &p), 0);
    EXPECT_EQ(p.Length, 1234);
  }
  // A long name is GDAL's to keep and the keys are read as usual; a text
  // too large for GDAL is refused like any other.
  for (size_t length : {5000, 200000}) {
    std::string named = WktOfCode(32637);
    named.replace(named.find("WGS 84 / UTM zone 37N"), 21, std::string(length, 'n'));
    GEOTIFFPARAM longName{};
    const int result = WKTStrToGEOTIFFPARAM(named.c_str(), &longName);
    EXPECT_EQ(result, length < 100000 ? 1 : 0);
    EXPECT_EQ(longName.ProjectedCSTypeGeoKey.Value, result ? 32637 : 0);
  }

  // Cut forms of a real text are refused or read, never more.
  const std::string wkt = WktOfCode(32637);
  for (size_t cut = 0; cut < wkt.size(); cut += 7) {
    GEOTIFFPARAM p{};
    const std::string part = wkt.substr(0, cut);
    const int result = WKTStrToGEOTIFFPARAM(part.c_str(), &p);
    EXPECT_TRUE(result == 0 || p.Length == 8976);
  }
}

// A GeoTIFF that GDAL writes for a code gives the register of the code
// itself, with its location.
TEST_F(GdalWkt, ArbitrarySystemsWriteInsideTheBufferAndReadBack) {
  // Registers of every kind with numbers of any size: the text fits the
  // buffer given (the guard behind it untouched) or is refused leaving the
  // buffer as it was, and whatever was written reads back as 0 or 1.
  unsigned state = 20261226;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  const double numbers[] = {0, 1, -1, 0.5, 1e-9, 1e300, -1e300, 6378137, std::nan(""), HUGE_VAL};
  auto number = [&] {
    return next() % 3 ? (static_cast<double>(next() % 20000) - 10000) / 1000 : numbers[next() % std::size(numbers)];
  };
  constexpr char kGuard = '#';
  int written = 0, read = 0;
  for (int round = 0; round < 200; ++round) {
    System s;
    s.reg = kst::test::Register(static_cast<int>(next() % 25), static_cast<int>(next() % 45),
                                static_cast<int>(next() % 50));
    double* doubles = &s.reg.FirstMainParallel;
    for (int i = 0; i < 10; ++i)
      if (next() % 2) doubles[i] = number();
    s.ellipsoid = ELLIPSOIDPARAM{number() * 1e6, number() / 100};
    s.datum = DATUMPARAM{number(), number(), number(), number(), number(), number(), number() * 1e-6,
                         static_cast<int>(next() % 16), 0};
    const int size = 1 + static_cast<int>(next() % 1500);
    std::string buffer(static_cast<size_t>(size) + 16, kGuard);
    const int result = mapSetWKTString(&s.reg, &s.ellipsoid, &s.datum, buffer.data(), size);
    ASSERT_TRUE(result == 0 || result == 1) << round;
    ASSERT_EQ(buffer.substr(static_cast<size_t>(size)), std::string(16, kGuard)) << round;
    if (!result) {
      ASSERT_EQ(buffer, std::string(static_cast<size_t>(size) + 16, kGuard)) << round;
      continue;
    }
    ++written;
    const size_t length = strnlen(buffer.data(), static_cast<size_t>(size));
    ASSERT_LT(length, static_cast<size_t>(size)) << round;
    const std::string text = buffer.substr(0, length);
    for (size_t cut : {length, length / 2, length / 3}) {
      GEOTIFFPARAM p{};
      const int got = WKTStrToGEOTIFFPARAM(text.substr(0, cut).c_str(), &p);
      ASSERT_TRUE(got == 0 || got == 1) << round;
      ASSERT_TRUE(got == 0 || p.Length == GEOTIFFPARAM_LENGTH) << round;
      read += got;
    }
  }
  // Both ways were exercised.
  EXPECT_GT(written, 10);
  EXPECT_GT(read, 5);
}

TEST_F(GdalWkt, GeoTiffWrittenByGdalReadsAsItsCode) {
  kst::test::ScratchDir dir("geotiff_gdal");
  for (int code : {28407, 32637, 4284, 3857}) {
    SCOPED_TRACE(code);
    const std::string file = dir.path() + "/epsg" + std::to_string(code) + ".tif";
    const bool geographic = code == 4284;
    const std::string corners = geographic ? "39 56 39.04 55.98" : "7500000 6200000 7500040 6199960";
    const std::string command = "gdal_create -q -of GTiff -outsize 4 4 -bands 1 -a_srs EPSG:" +
                                std::to_string(code) + " -a_ullr " + corners + " " + file;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    kst::TGdalAccess& gdal = kst::GdalAccess;
    void* dataset = gdal.GDALOpen(file.c_str(), 0);
    ASSERT_NE(dataset, nullptr);
    GEOTIFFPARAM keys{};
    ASSERT_EQ(WKTStrToGEOTIFFPARAM(gdal.GDALGetProjectionRef(dataset), &keys), 1);
    double t[6] = {};
    ASSERT_EQ(gdal.GDALGetGeoTransform(dataset, t), 0);
    gdal.GDALClose(dataset);
    // GDAL's geotransform as the model transformation (row by row).
    const double matrix[16] = {t[1], t[2], 0, t[0], t[4], t[5], 0, t[3], 0, 0, 0, 0, 0, 0, 0, 1};
    std::memcpy(keys.ModelTransformation, matrix, sizeof matrix);
    keys.ModelTransformationIsSet = 2;

    System tif, byCode;
    AFFINCOEF location{};
    ASSERT_EQ(GetGeoTifCoordSys(&keys, &tif.reg, &tif.ellipsoid, &tif.datum, &tif.rect, &tif.geod, &tif.unit,
                                &location),
              1);
    ASSERT_TRUE(FromWkt(WktOfCode(code), byCode));
    ExpectSameSystem(tif, byCode);
    if (geographic) {
      const double k = 0.0174532925199433 * 6378245;
      EXPECT_NEAR(location.X0, 56 * k, 1e-6);
      EXPECT_NEAR(location.Y0, 39 * k, 1e-6);
      EXPECT_NEAR(location.B1, -0.005 * k, 1e-6);
    } else {
      EXPECT_NEAR(location.X0, 6200000, 1e-6);
      EXPECT_NEAR(location.A2, 10, 1e-9);
      EXPECT_NEAR(location.B1, -10, 1e-9);
      // The Gauss-Krüger zone keeps its prefix; other systems their eastings.
      EXPECT_NEAR(location.Y0, 7500000, 1e-6);
    }
  }
}

TEST(WithoutGdal, WktFunctionsFailEverythingElseWorks) {
  // The entry made without GDAL: its binding must fail, or this would judge nothing.
  ASSERT_FALSE(GdalWanted()) << "runs in the entry with GDAL made absent";
  const int enabled = mapMessageEnable(0);
  EXPECT_FALSE(kst::GdalAccess.Init());
  GEOTIFFPARAM p{};
  p.Length = 77;
  EXPECT_EQ(WKTStrToGEOTIFFPARAM("GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563]],"
                                 "PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]]",
                                 &p),
            0);
  EXPECT_EQ(p.Length, 77);
  MAPREGISTEREX reg = kst::test::Register(16, 33);
  ELLIPSOIDPARAM wgs{6378137, 0.0033528106647474805};
  DATUMPARAM datum{};
  char text[64] = "unchanged";
  EXPECT_EQ(mapSetWKTString(&reg, &wgs, &datum, text, sizeof text), 0);
  EXPECT_STREQ(text, "unchanged");
  // The code of the system and the keys of a GeoTIFF need no GDAL.
  EXPECT_EQ(kst::GetVelCSEPSGCode(&reg, &wgs, &datum), 4326);
  GEOTIFFPARAM keys{};
  keys.ProjectedCSTypeGeoKey = GEOTIFFSHORTKEY{28407, 1, {}};
  MAPREGISTEREX out{};
  EXPECT_EQ(GetGeoTifProjection(&keys, &out, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(out.ZoneNumber, 7);
  mapMessageEnable(enabled);
}

}  // namespace
