// EPSG tables (frozen fixtures under tests/geodesy/epsg), built-in systems,
// EPSG parameters and user coordinate systems.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <string>

#include "common/test_paths.h"
#include "geodesy/kst_geodoc.h"
#include "kstmap.h"
#include "platform/kst_text.h"

namespace {

// Radians in one degree. The geodetic calls take and return angles in radians, so 39 * kDeg below
// stands for 39 degrees.
constexpr double kDeg = std::numbers::pi / 180;

// A host folder with the table fixtures; the shell folder points at it.
class EpsgTables : public ::testing::Test {
 protected:
  // Runs before each test, after dir_ is constructed. The folder starts without EPSG tables, so a
  // test that skips WriteTables sees built-in data only.
  void SetUp() override {
    mapMessageEnable(0);
    std::u16string folder = kst::Utf8ToUtf16(dir_.path() + "/");
    mapSetPathShellUn(folder.c_str());
  }
  // The fixtures under tests/geodesy/epsg hold five projected systems
  // (32637, 32737, 2180, 3006, 25832), five geodetic ones (4326, 4258, 4230,
  // 9702, 4619) and four units (9001, 9002, 9003, 9122), taken once from an
  // EPSG release and kept as text, so the tests do not follow later releases.
  void WriteTables() {
    // Works on copies in the scratch folder, so a test can damage or replace a table without
    // changing the fixtures.
    for (const char* name : {"epsg.csp", "epsg.csg", "epsg.csu"})
      kst::test::WriteText(dir_.file(name), kst::test::ReadText(std::string(KST_TEST_SOURCE_DIR "/geodesy/epsg/") + name));
  }
  // A new fixture object is made for each test, so table files written by one test do not reach
  // the next.
  kst::test::ScratchDir dir_{"epsg"};
};

// WriteTables is deliberately not called here: whatever succeeds comes from built-in data, and
// whatever depends on a table has to return 0.
TEST_F(EpsgTables, BuiltInSystemsNeedNoTables) {
  MAPREGISTEREX reg{};
  EPSGRECTSYS rect{};
  // The last two digits of the code are the zone n, and its axis lies at 6n - 3 degrees: 28401
  // gives 3 degrees, 28460 gives 357.
  ASSERT_EQ(mapGetEPSGProjectedSystem(28401, &reg, &rect), 1);
  EXPECT_EQ(reg.MapType, 1);
  EXPECT_NEAR(reg.AxisMeridian, 3 * kDeg, 1e-15);
  EXPECT_EQ(reg.ZoneNumber, 1);
  EXPECT_STREQ(rect.Name, "Pulkovo 1942 / Gauss-Kruger zone 1");
  ASSERT_EQ(mapGetEPSGProjectedSystem(28460, &reg, &rect), 1);
  // The tolerance is wider than for zone 1 because 357 degrees is about 6.23 radians, where
  // neighbouring doubles are almost 1e-15 apart.
  EXPECT_NEAR(reg.AxisMeridian, 357 * kDeg, 1e-13);
  EXPECT_EQ(reg.ZoneNumber, 60);
  EXPECT_EQ(rect.GeodeticCode, 4284);
  EXPECT_STREQ(rect.Name, "Pulkovo 1942 / Gauss-Kruger zone 60");
  // EPSG:3857 is the spherical (pseudo-) Mercator.
  ASSERT_EQ(mapGetEPSGProjectedSystem(3857, &reg, &rect), 1);
  EXPECT_EQ(reg.MaterialProjection, 35);
  // Kind 45 is the sphere: ParametersOfBuiltInCodes expects a flattening of 0 with it.
  EXPECT_EQ(reg.EllipsoideKind, 45);
  EXPECT_EQ(rect.MethodCode, 1024);
  ASSERT_EQ(mapGetEPSGProjectedSystem(54003, &reg, nullptr), 1);
  EXPECT_EQ(reg.Length, 208);
  EXPECT_EQ(reg.MaterialProjection, 34);
  // Code 0 names no system here, although mapGetParametersForEPSG accepts 0 and answers with WGS
  // 84 values.
  EXPECT_EQ(mapGetEPSGProjectedSystem(0, &reg, &rect), 0);
  EXPECT_EQ(mapGetEPSGProjectedSystem(32637, &reg, &rect), 0);  // no table here

  ELLIPSOIDPARAM e{};
  DATUMPARAM d{};
  EPSGGEODSYS g{};
  ASSERT_EQ(mapGetEPSGGeodeticSystem(4284, &e, &d, &g), 1);
  EXPECT_EQ(e.SemiMajorAxis, 6378245);
  EXPECT_EQ(d.Count, 7);
  EXPECT_EQ(d.RZ, -0.79);
  EXPECT_STREQ(g.TransformationName, "Pulkovo 1942 to WGS 84 (20)");
  // Lookup by name gives 0 without the tables, even though code 4284 has just been answered from
  // built-in data. A null name gives 0 too.
  EXPECT_EQ(mapGetEPSGGeodeticSystemByName("Pulkovo 1942", &e, &d, &g), 0);
  EXPECT_EQ(mapGetEPSGGeodeticSystemByName(nullptr, &e, &d, &g), 0);

  EPSGUNIT unit{};
  ASSERT_EQ(mapGetEPSGUnit(9001, &unit), 1);
  EXPECT_EQ(unit.Factor, 1);
  EXPECT_EQ(unit.Kind, 0);
  ASSERT_EQ(mapGetEPSGUnit(9122, &unit), 1);
  EXPECT_EQ(unit.Kind, 1);
  // With no record to fill, a built-in unit counts as not found. A table row behaves differently:
  // 9002 with a null record returns 1 in the next test.
  EXPECT_EQ(mapGetEPSGUnit(9001, nullptr), 0);
  // Browsing needs the table files, so the open returns a zero handle here.
  EXPECT_EQ(mapOpenEPSGDatabase(), 0);
}

TEST_F(EpsgTables, GeneratedTablesAnswerLookupsAndBrowsing) {
  WriteTables();
  MAPREGISTEREX reg{};
  EPSGRECTSYS rect{};
  ASSERT_EQ(mapGetEPSGProjectedSystem(2180, &reg, &rect), 1);
  EXPECT_EQ(reg.MaterialProjection, 17);
  EXPECT_EQ(reg.MapType, 15);  // false northing -5300000: not a UTM zone
  EXPECT_NEAR(reg.AxisMeridian, 19 * kDeg, 1e-15);
  EXPECT_EQ(reg.ScaleFactor, 0.9993);
  EXPECT_EQ(reg.FalseNorthing, -5300000);
  EXPECT_STREQ(rect.Name, "ETRF2000-PL / CS92");

  ELLIPSOIDPARAM e{};
  DATUMPARAM d{};
  EPSGGEODSYS g{};
  ASSERT_EQ(mapGetEPSGGeodeticSystem(4230, &e, &d, &g), 1);
  EXPECT_EQ(e.SemiMajorAxis, 6378388);
  // Despite its name the field holds the flattening itself, 1/297 or about 0.003367, and not 297.
  EXPECT_DOUBLE_EQ(e.InverseFlattening, 1 / 297.0);
  EXPECT_STREQ(g.Name, "ED50");
  EXPECT_STREQ(g.EllipsoidName, "International 1924");
  ASSERT_EQ(mapGetEPSGGeodeticSystemByName("ETRS89", &e, &d, &g), 1);
  EXPECT_EQ(g.Code, 4258);
  EPSGUNIT unit{};
  ASSERT_EQ(mapGetEPSGUnit(9003, &unit), 1);
  EXPECT_NEAR(unit.Factor, 0.3048006, 1e-6);
  EXPECT_EQ(mapGetEPSGUnit(9002, nullptr), 1);
  EXPECT_EQ(mapGetEPSGUnit(9999, nullptr), 0);

  // The EPSG parameters of a table system take the table's ellipsoid row.
  DATUMPARAM datum{};
  // The result tells the kind of system: 1 for a projected code such as 32637, 2 for a geodetic
  // one such as 4230.
  ASSERT_EQ(mapGetParametersForEPSG(32637, &reg, &datum, &e), 1);
  EXPECT_EQ(reg.MapType, 15);  // completed before the ellipsoid was known
  EXPECT_EQ(reg.MaterialProjection, 17);
  EXPECT_EQ(reg.EllipsoideKind, 9);
  EXPECT_EQ(reg.EPSGCode, 32637);
  ASSERT_EQ(mapGetParametersForEPSG(4230, &reg, &datum, &e), 2);
  EXPECT_EQ(reg.EllipsoideKind, 13);
  EXPECT_EQ(datum.Count, 7);
  EXPECT_LT(datum.DX, -80);  // ED50 to WGS 84

  // The handle remembers a place in the projected table, which reading by number and reading
  // onwards share. The order of the calls below therefore matters.
  HANDLE db = mapOpenEPSGDatabase();
  ASSERT_NE(db, 0);
  int count = mapGetEPSGProjectedSystemCount(db);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(mapGetEPSGGeodeticSystemCount(db), 5);
  EPSGUNIT u{};
  EPSGGEODSYS geod{};
  ASSERT_EQ(mapReadEPSGProjectedSystemByNumber(db, 3, &reg, &e, &d, &rect, &geod, &u), 1);
  int third = rect.Code;
  // Output records that the caller does not want may be null.
  ASSERT_EQ(mapReadEPSGProjectedSystemByNumber(db, 1, &reg, nullptr, nullptr, &rect, nullptr, nullptr), 1);
  EXPECT_LT(rect.Code, third);  // a place behind the current one reads from the start
  EXPECT_EQ(mapReadEPSGProjectedSystemByNumber(db, 6, &reg, nullptr, nullptr, &rect, nullptr, nullptr), 0);
  // Starts at 1 because record 1 has already been read by number. The failed request for record 6
  // must leave that place alone, so the loop then reads records 2 to 5 and the total is 5.
  int read = 1;
  while (mapReadEPSGProjectedSystem(db, &reg, &e, &d, &rect, &geod, &u)) {
    ++read;
    // Every browsed system brings the geodetic system and the unit it refers to, looked up in the
    // other two tables, so the codes have to agree.
    EXPECT_EQ(geod.Code, rect.GeodeticCode);
    EXPECT_EQ(u.Code, 9001);
  }
  EXPECT_EQ(read, count);
  // Once the end is reached, another read gives 0 again and does not wrap round to the first
  // record.
  EXPECT_EQ(mapReadEPSGProjectedSystem(db, &reg, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(mapReadEPSGGeodeticSystemByNumber(db, 2, &e, &d, &geod), 1);
  mapCloseEPSGDatabase(db);
  // Closing also accepts the zero handle that a failed open returns.
  mapCloseEPSGDatabase(0);
}

TEST_F(EpsgTables, WrongHeadersAreRefused) {
  WriteTables();
  std::string body = kst::test::ReadText(dir_.file("epsg.csp"));
  // Drops the header line only, so that every variant below carries the same records and the
  // header alone decides the result.
  body = body.substr(body.find('\n') + 1);
  // In turn: an empty line, the tag of another table, another version number, and the right text
  // after a leading space. The header must match from its first character.
  for (std::string header : {"", ".CSG 1.0", ".CSP 2.0", " .CSP 1.0"}) {
    kst::test::WriteText(dir_.file("epsg.csp"), header + "\n" + body);
    EXPECT_EQ(mapGetEPSGProjectedSystem(2180, nullptr, nullptr), 0) << header;
  }
  // The counter-check: the same records under the right header are found, so the refusals above
  // were not caused by the body.
  kst::test::WriteText(dir_.file("epsg.csp"), ".CSP 1.0\n" + body);
  EXPECT_EQ(mapGetEPSGProjectedSystem(2180, nullptr, nullptr), 1);
}

// Damages one table at a time in 120 rounds and then runs every kind of lookup. Whether a record
// survives is open, so the checks bound the results instead of fixing them.
TEST_F(EpsgTables, TruncatedAndCorruptedTablesNeverBreakLookups) {
  WriteTables();
  std::string tables[3] = {kst::test::ReadText(dir_.file("epsg.csp")), kst::test::ReadText(dir_.file("epsg.csg")),
                           kst::test::ReadText(dir_.file("epsg.csu"))};
  const char* files[3] = {"epsg.csp", "epsg.csg", "epsg.csu"};
  // A fixed seed makes the sequence of damage the same on each run, so a round number in a failure
  // message can be reproduced.
  std::mt19937 random(7);
  for (int round = 0; round < 120; ++round) {
    // Three has no common factor with the 2 and 4 used below, so each table meets each kind of
    // damage: of its 40 rounds, 20 truncate, 10 overwrite bytes and 10 also insert the long line.
    int which = round % 3;
    std::string text = tables[which];
    if (round % 2) {
      // The + 1 lets the length run from 0 to the full size, so both an empty file and an uncut
      // one can occur.
      text.resize(random() % (text.size() + 1));
    } else {
      for (int flips = 0; flips < 6; ++flips) text[random() % text.size()] = static_cast<char>(random());
      if (round % 4 == 0) text.insert(random() % text.size(), std::string(600, '7'));  // over-long line
    }
    kst::test::WriteText(dir_.file(files[which]), text);
    // Zeroed in every round, so a name that a failed call leaves untouched is an empty string and
    // still passes the length checks.
    MAPREGISTEREX reg{};
    EPSGRECTSYS rect{};
    ELLIPSOIDPARAM e{};
    DATUMPARAM d{};
    EPSGGEODSYS g{};
    EPSGUNIT u{};
    // Lookups give their documented results, names end inside their
    // fields, and a found record is the one asked for.
    auto contained = [&](const char* what) {
      // strnlen returns the full field size when it meets no terminating zero, so a strictly
      // smaller result proves that the name ends inside its field. A failed ASSERT leaves only
      // this lambda, and the round goes on.
      ASSERT_LT(strnlen(rect.Name, sizeof rect.Name), sizeof rect.Name) << what << " round " << round;
      ASSERT_LT(strnlen(g.Name, sizeof g.Name), sizeof g.Name) << what << " round " << round;
      ASSERT_LT(strnlen(g.EllipsoidName, sizeof g.EllipsoidName), sizeof g.EllipsoidName) << what;
      ASSERT_LT(strnlen(g.TransformationName, sizeof g.TransformationName), sizeof g.TransformationName) << what;
      ASSERT_LT(strnlen(u.Name, sizeof u.Name), sizeof u.Name) << what << " round " << round;
    };
    // The damage may or may not have hit this record, so 0 and 1 are both right. A found record
    // must still carry the code asked for.
    const int projected = mapGetEPSGProjectedSystem(2180, &reg, &rect);
    EXPECT_TRUE(projected == 0 || projected == 1) << round;
    if (projected) {
      EXPECT_EQ(rect.Code, 2180) << round;
    }
    const int geodetic = mapGetEPSGGeodeticSystem(4230, &e, &d, &g);
    EXPECT_TRUE(geodetic == 0 || geodetic == 1) << round;
    if (geodetic) {
      EXPECT_EQ(g.Code, 4230) << round;
    }
    const int unit = mapGetEPSGUnit(9003, &u);
    EXPECT_TRUE(unit == 0 || unit == 1) << round;
    if (unit) {
      EXPECT_EQ(u.Code, 9003) << round;
    }
    const int parameters = mapGetParametersForEPSG(25832, &reg, &d, &e);
    EXPECT_TRUE(parameters >= 0 && parameters <= 2) << round;
    if (parameters) {
      EXPECT_EQ(reg.EPSGCode, 25832) << round;
    }
    contained("lookups");
    // The open may fail when a damaged header is refused, and then there is nothing to browse or
    // close.
    if (HANDLE db = mapOpenEPSGDatabase()) {
      // A damaged table holds no more systems than the intact one.
      const int count = mapGetEPSGProjectedSystemCount(db);
      EXPECT_TRUE(count >= 0 && count <= 5) << round;
      int read = 0;
      // The limit of 8 ends the loop if a damaged table made reading go round in circles. It lies
      // above the 5 allowed below, so too many records still show up as a failure.
      while (read < 8 && mapReadEPSGProjectedSystem(db, &reg, &e, &d, &rect, &g, &u)) {
        ++read;
        contained("browsing");
      }
      EXPECT_LE(read, 5) << round;
      // After the browsing, record 2 usually lies behind the current place, so this also tries the
      // way back through a damaged table.
      const int second = mapReadEPSGProjectedSystemByNumber(db, 2, &reg, &e, &d, &rect, &g, &u);
      EXPECT_TRUE(second == 0 || second == 1) << round;
      contained("by number");
      mapCloseEPSGDatabase(db);
    }
    // The next round damages a different table, so this one has to be whole again or the damage
    // would add up.
    kst::test::WriteText(dir_.file(files[which]), tables[which]);
  }
}

TEST_F(EpsgTables, ParametersOfBuiltInCodes) {
  // Result 1 marks projected and 2 geographic systems. Code 0 gives the same values as 4326, and
  // 900913 the same as 3857, but each register keeps the code that was asked for.
  struct Case {
    int code, result, mapType, ellipsoid, datumKind;
    double flattening;
  } cases[] = {
      {0, 2, 16, 9, 0, 0.0033528106647474805},     {4326, 2, 16, 9, 0, 0.0033528106647474805},
      {3857, 1, 19, 45, 0, 0},                      {900913, 1, 19, 45, 0, 0},
      {3395, 1, 19, 9, 0, 0.0033528106647474805},   {4740, 2, 16, 10, 7, 0.0033528037430532007},
      {28407, 1, 1, 1, 7, 0.003352329869259135},    {4284, 2, 16, 1, 7, 0.003352329869259135},
      {4200, 2, 16, 1, 7, 0.003352329869259135},    {54003, 1, 17, 9, 0, 0.0033528106647474805},
  };
  for (const Case& c : cases) {
    MAPREGISTEREX reg{};
    // Filled with ones and kind 3 beforehand, so an expected Count of 0 shows that the call really
    // overwrote the datum.
    DATUMPARAM d{1, 1, 1, 1, 1, 1, 1, 3, 0};
    ELLIPSOIDPARAM e{};
    EXPECT_EQ(mapGetParametersForEPSG(c.code, &reg, &d, &e), c.result) << c.code;
    EXPECT_EQ(reg.MapType, c.mapType) << c.code;
    EXPECT_EQ(reg.EllipsoideKind, c.ellipsoid) << c.code;
    EXPECT_EQ(d.Count, c.datumKind) << c.code;
    EXPECT_EQ(e.InverseFlattening, c.flattening) << c.code;
    EXPECT_EQ(reg.EPSGCode, c.code);
  }
  MAPREGISTEREX reg{};
  // The datum and ellipsoid may be null when only the register is wanted. Zone 7 has its axis at 6
  // * 7 - 3 = 39 degrees.
  ASSERT_EQ(mapGetParametersForEPSG(28407, &reg, nullptr, nullptr), 1);
  EXPECT_NEAR(reg.AxisMeridian, 39 * kDeg, 1e-15);
  // Not built in, and no tables here.
  for (int code : {4328, 28461, 70000}) EXPECT_EQ(mapGetParametersForEPSG(code, &reg, nullptr, nullptr), 0);
}

TEST_F(EpsgTables, PseudoMercatorIsSphericalEverywhere) {
  // y = R ln tan(pi/4 + B/2), x = R L on the sphere of the WGS 84 semi-major axis.
  const double R = 6378137, B = 55 * kDeg, L = 37 * kDeg;
  // For 55 degrees north the tangent is taken at 72.5 degrees, giving about 7361866 m north; 37
  // degrees east gives about 4118821 m. Ellipsoidal Mercator would differ by some 35 km in the
  // north value.
  const double north = R * std::log(std::tan(std::numbers::pi / 4 + B / 2)), east = R * L;
  HANDLE byCode = mapCreateUserSystemParametersByEpsg(3857);
  ASSERT_NE(byCode, 0);
  // The conversion works in place: x goes in as latitude and comes out as northing, y goes in as
  // longitude and comes out as easting.
  double x = B, y = L;
  ASSERT_EQ(mapUserGeoToPlane(byCode, &x, &y), 1);
  EXPECT_NEAR(x, north, 1e-6);
  EXPECT_NEAR(y, east, 1e-6);
  mapDeleteUserSystemParameters(byCode);

  MAPREGISTEREX reg{};
  ASSERT_EQ(mapGetEPSGProjectedSystem(3857, &reg, nullptr), 1);
  // Neither ellipsoid nor datum is passed, so the sphere has to follow from the register alone.
  HANDLE fromTable = mapCreateUserSystemParameters(&reg, nullptr, nullptr);
  x = B, y = L;
  ASSERT_EQ(mapUserGeoToPlane(fromTable, &x, &y), 1);
  EXPECT_NEAR(x, north, 1e-6);
  EXPECT_NEAR(y, east, 1e-6);
  mapDeleteUserSystemParameters(fromTable);
}

TEST_F(EpsgTables, UserSystemsConvertByTheirRecords) {
  HANDLE geographic = mapCreateUserSystemParametersByEpsg(4480);
  ASSERT_NE(geographic, 0);
  EXPECT_EQ(mapGetUserSystemType(geographic), 2);
  double b = 0.5, l = 1.0;
  EXPECT_EQ(mapUserGeoToPlane(geographic, &b, &l), 1);
  // For a geographic system the plane values are the angles times the semi-major axis: 0.5 radians
  // becomes 3189068.5 m.
  EXPECT_DOUBLE_EQ(b, 0.5 * 6378137);
  EXPECT_EQ(mapUserPlaneToGeo(geographic, &b, &l), 1);
  EXPECT_NEAR(l, 1.0, 1e-15);
  // A code that cannot be resolved gives a zero handle instead of a default system.
  EXPECT_EQ(mapCreateUserSystemParametersByEpsg(4328), 0);

  HANDLE zone = mapCreateUserSystemParametersByEpsg(28407);
  ASSERT_NE(zone, 0);
  EXPECT_EQ(mapGetUserSystemType(zone), 1);
  double x = 55 * kDeg, y = 37 * kDeg;
  // The easting is the zone prefix, the false easting and the offset from the axis: 7000000 +
  // 500000 - 128000 = 7372000.
  ASSERT_EQ(mapUserGeoToPlane(zone, &x, &y), 1);
  EXPECT_NEAR(y, 7372000, 1000);  // zone prefix 7, about 128 km west of 39 degrees
  ASSERT_EQ(mapUserPlaneToGeo(zone, &x, &y), 1);
  EXPECT_NEAR(x, 55 * kDeg, 1e-9);
  // SK-42 to WGS 84 and back.
  double bw = 55 * kDeg, lw = 37 * kDeg;
  ASSERT_EQ(mapUserGeoToGeoWGS84(zone, &bw, &lw), 1);
  // At this latitude 1e-6 radians of longitude is nearly 4 m, so the check fails if the datum
  // shift was skipped.
  EXPECT_GT(std::fabs(lw - 37 * kDeg), 1e-6);
  ASSERT_EQ(mapGeoWGS84ToUserGeo(zone, &bw, &lw), 1);
  EXPECT_NEAR(lw, 37 * kDeg, 1e-9);
  EXPECT_EQ(mapSetUserSystemType(zone, 5), 5);
  EXPECT_EQ(mapUserGeoToPlane(zone, nullptr, &y), 0);
  EXPECT_EQ(mapGetUserSystemType(0), 0);

  MAPREGISTEREX a{}, c{};
  DATUMPARAM d{};
  ELLIPSOIDPARAM e{};
  mapGetParametersForEPSG(28407, &a, &d, &e);
  mapGetParametersForEPSG(28408, &c, &d, &e);
  EXPECT_EQ(mapCompareSystemParameters(&a, &d, &e, &a, &d, &e), 0);
  EXPECT_EQ(mapCompareSystemParameters(&a, &d, &e, &c, &d, &e), 1);
  // A null record also gives 0, the same answer as equal systems, so 0 alone does not prove that
  // two were compared.
  EXPECT_EQ(mapCompareSystemParameters(nullptr, &d, &e, &c, &d, &e), 0);
  mapDeleteUserSystemParameters(zone);
  mapDeleteUserSystemParameters(geographic);
  mapDeleteUserSystemParameters(0);

  ELLIPSOIDPARAM ell{};
  // An unknown kind falls back to 9, WGS 84, whereas the next function answers 0 for a kind it
  // does not take.
  EXPECT_EQ(mapGetEllipsoidParam(99, &ell), 9);
  EXPECT_EQ(mapGetEllipsoidParameters(0, &ell), 0);
  EXPECT_EQ(mapGetEllipsoidParameters(1, &ell), 1);
  EXPECT_EQ(mapGetEllipsoidByEPSGCode(7054), 10);
  EXPECT_EQ(mapGetEllipsoidByEPSGCode(-1), 0);
}

// A document with a geographic WGS 84 system and a work system.
class WorkDocument : public kst::GeoDocument {
 public:
  bool IsGeoSupported() override { return geo; }
  kst::TTranslate& Translate() override { return translate; }
  double RealDistance(const DOUBLEPOINT&, const DOUBLEPOINT&) override { return 0; }
  bool CalculationConventional() override { return false; }
  bool MeasureOrthodrome(DOUBLEPOINT, DOUBLEPOINT, double&, double&) override { return false; }
  // Hands out the document's own member, so what the API stores can be inspected directly in
  // doc.work.
  kst::GeoWorkSystem* WorkSystem() override { return &work; }
  bool geo = true;
  kst::TTranslate translate;
  kst::GeoWorkSystem work;
};

// The lookup is a plain function and cannot capture the test's local document, so it reaches it
// through this pointer.
WorkDocument* gDocument = nullptr;
kst::GeoDocument* Lookup(HMAP h) { return h == 77 ? gDocument : nullptr; }

TEST(WorkSystem, ConvertsBetweenTheDocumentAndTheWorkSystem) {
  WorkDocument doc;
  gDocument = &doc;
  // The lookup is shared by the whole process, so the former one is kept and put back at the end.
  auto previous = kst::SetGeoDocumentLookup(&Lookup);
  MAPREGISTEREX reg{};
  DATUMPARAM d{};
  ELLIPSOIDPARAM e{};
  double b = 55 * kDeg, l = 37 * kDeg, h = 0;
  EXPECT_EQ(mapGeoToWorkSystemPlane(77, &b, &l, &h), 0);  // not set yet
  EXPECT_EQ(mapIsWorkSystemParameters(77), 0);
  mapGetParametersForEPSG(28407, &reg, &d, &e);
  ASSERT_EQ(mapSetWorkSystemParametersEx(77, &reg, &d, &e), 1);
  EXPECT_EQ(mapIsWorkSystemParameters(77), 1);
  MAPREGISTEREX stored{};
  DATUMPARAM storedDatum{};
  ASSERT_EQ(mapGetWorkSystemParametersEx(77, &stored, &storedDatum, nullptr), 1);
  EXPECT_EQ(stored.MapType, 1);
  EXPECT_EQ(storedDatum.Count, 7);

  ASSERT_EQ(mapGeoToWorkSystemPlane(77, &b, &l, &h), 1);
  // b and l now hold plane metres. They stay unchanged for the second inverse below, while x and y
  // are converted back.
  double x = b, y = l;
  EXPECT_NEAR(y, 7372000, 1000);
  ASSERT_EQ(mapWorkSystemPlaneToGeo(77, &x, &y, &h), 1);
  EXPECT_NEAR(x, 55 * kDeg, 1e-8);
  EXPECT_NEAR(y, 37 * kDeg, 1e-8);
  // Without geodetic support the plane conversions refuse, the inverse gives
  // work-datum coordinates.
  doc.geo = false;
  double px = 0, py = 0;
  EXPECT_EQ(mapPlaneToWorkSystemGeo(77, &px, &py, nullptr), 0);
  double wx = b, wy = l;
  EXPECT_EQ(mapWorkSystemPlaneToGeo(77, &wx, &wy, nullptr), 1);
  MAPREGISTEREX bad{};  // projection kind 0 cannot be set up
  bad.Length = 208;
  bad.MapType = 2;
  // A failed set is not undone completely: the register is already copied, but the working
  // conversion and the set state remain those of zone 7, as the checks below show.
  EXPECT_EQ(mapSetWorkSystemParameters(77, &bad), 0);
  EXPECT_EQ(mapIsWorkSystemParameters(77), 1);
  EXPECT_EQ(doc.work.Register.MapType, 2);  // the register stays copied
  doc.geo = true;
  double gb = 55 * kDeg, gl = 37 * kDeg;
  ASSERT_EQ(mapGeoToWorkSystemPlane(77, &gb, &gl, nullptr), 1);
  EXPECT_NEAR(gl, 7372000, 1000);  // the previous system still converts
  // Handle 78 has no document, so the call returns 0 even with a good register.
  EXPECT_EQ(mapSetWorkSystemParameters(78, &reg), 0);
  kst::SetGeoDocumentLookup(previous);
  gDocument = nullptr;
}

}  // namespace
