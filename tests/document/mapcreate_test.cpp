// Creating maps, plane maps and sheets through the document interface:
// what a created map reopens with, the completion of a sheet from its
// nomenclature (PROJ's cs2cs judges the corners), the passport saves of a
// series of appended sheets, and bad input with nothing left on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "common/cs2cs.h"
#include "common/oracle.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "document/kst_doclist.h"
#include "foundation/kst_messages.h"
#include "geodesy/kst_register.h"
#include "kstmap.h"
#include "platform/kst_file.h"
#include "platform/kst_guard.h"
#include "platform/kst_text.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;
// Registers hold angles in radians while cs2cs takes and gives degrees, so degrees are multiplied
// by this and radians are divided by it.
constexpr double kDeg = 3.14159265358979323846 / 180.0;
// The easting carries the zone number in front of the usual 500000: zone 7 has its axis at 7 * 6 -
// 3 = 39° E, hence x_0=7500000. Both strings name the same ellipsoid and no datum, so cs2cs does
// the projection alone, with no datum shift mixed in.
const char* const kGaussKruger39 = "+proj=tmerc +ellps=krass +lat_0=0 +lon_0=39 +k=1 +x_0=7500000 +y_0=0 +no_defs";
const char* const kKrassGeographic = "+proj=longlat +ellps=krass +no_defs";

// Each test starts from a scratch folder holding only the classifier map.rsc, so a refused
// creation can be checked by comparing Files() with that one name. Handles are not kept here: a
// test that opens a map closes or deletes it itself.
class MapCreate : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value returned is the earlier setting, which TearDown puts back.
    oldMessages_ = SetMessageEnable(0);
    WriteBytes(dir_.file("map.rsc"), SmallClassifier().Build());
    rsc_ = U(dir_.file("map.rsc"));
  }
  void TearDown() override {
    // Disarms any write fault still set, so that it cannot reach the writes of a later test.
    ClearWriteFault();
    SetMessageEnable(oldMessages_);
  }
  static std::u16string U(const std::string& s) { return Utf8ToUtf16(s); }
  std::u16string File(const std::string& name) const { return U(dir_.file(name)); }
  // The names in the scratch folder (the classifier included).
  std::set<std::string> Files() const {
    std::set<std::string> names;
    // The walk yields folders as well as files, so even an empty folder left behind by a creator
    // changes the result.
    for (const auto& entry : fs::recursive_directory_iterator(dir_.path()))
      names.insert(fs::relative(entry.path(), dir_.path()).string());
    return names;
  }
  // A Gauss-Krüger register at 1:100000 whose axis meridian comes from the
  // sheet.
  static MAPREGISTEREX GaussKruger() {
    // The defaults of map type 1 come first and the fields below replace only what the tests
    // depend on. Length has to be the full size: a register of this form with 128 or 0 there is
    // refused.
    TMapRegister r(1);
    MAPREGISTEREX reg = r;
    reg.Length = sizeof reg;
    reg.Scale = 100000;
    // Zero leaves the meridian to the creator; for sheet N-37-001 it comes back as 39°.
    reg.AxisMeridian = 0;
    reg.RealPlace = 0;  // a map of sheets
    reg.DeviceCapability = 0;
    std::strcpy(reg.Name, "Hills");
    return reg;
  }
  // All corners stay 0, which makes the creator work them out from the nomenclature. Set any plane
  // corner afterwards and the sheet keeps the corners it was given. The names are copied without a
  // length check, so they must fit their fields.
  static LISTREGISTER Sheet(const char* nomenclature, const char* name) {
    LISTREGISTER sheet{};
    sheet.Length = sizeof sheet;
    std::strcpy(sheet.Nomenclature, nomenclature);
    std::strcpy(sheet.ListName, name);
    return sheet;
  }
  // A plane map of one 1 km sheet at 1:10000.
  HMAP Plane(const std::string& name) {
    // X points north and Y east, so the corners run south-west (0, 0), north-west (1000, 0),
    // north-east (1000, 1000) and south-east (0, 1000). FileName is the base name of the sheet's
    // own files. The caller owns the handle returned.
    PLANECREATEPARM plane{};
    std::strcpy(plane.MapName, "Yard");
    plane.Scale = 10000;
    std::strcpy(plane.List.Nomenclature, "P-1");
    std::strcpy(plane.List.ListName, "First");
    std::strcpy(plane.List.FileName, "p1");
    plane.List.X1 = 0, plane.List.Y1 = 0, plane.List.X2 = 1000, plane.List.Y2 = 0;
    plane.List.X3 = 1000, plane.List.Y3 = 1000, plane.List.X4 = 0, plane.List.Y4 = 1000;
    return mapCreatePlaneUn(File(name).c_str(), rsc_.c_str(), &plane);
  }
  ScratchDir dir_{"mapcreate"};
  std::u16string rsc_;
  int oldMessages_ = 0;
};

TEST_F(MapCreate, TopographicMapReopensWithItsRegisterSheetAndNames) {
  const MAPREGISTEREX reg = GaussKruger();
  // Row N covers 52° to 56° N and column 37 covers 36° to 42° E. A 1:100000 sheet is one of 12 by
  // 12 parts, each 20' by 30', counted from the north-west, so 001 has its south-west corner at
  // 55°40' N, 36° E.
  const LISTREGISTER sheet = Sheet("N-37-001", "Upper");
  SHEETNAMES names{};
  // The sizes are in bytes and include the final zero: 8 characters and a zero make 9 * 2 = 18,
  // and the 7 letters below make 8 * 2 = 16.
  std::memcpy(names.Name1, u"N-37-001", 18);
  std::memcpy(names.Name2, u"Верхний", 16);
  // A stale code is planted so that the 0 read after the call proves the creator resets it on
  // success.
  SetAccessError(12345);
  HMAP h = mapCreateMapPro(File("hills.map").c_str(), rsc_.c_str(), &reg, &sheet, &names, u"Hills", nullptr, 0);
  ASSERT_NE(h, 0);
  EXPECT_EQ(mapGetAccessError(), 0);
  EXPECT_GT(mapIsMapHandleCorrect(h), 0);
  MAPREGISTEREX created{};
  LISTREGISTER first{};
  SHEETNAMES firstNames{};
  // Read while the new map is still open, to be compared with what the file gives after reopening.
  ASSERT_NE(mapGetSiteInfoPro(h, 0, &created, &first, &firstNames, 1), 0);
  mapCloseData(h);

  HMAP again = mapOpenDataUn(File("hills.map").c_str(), 0);
  ASSERT_NE(again, 0);
  MAPREGISTEREX reopened{};
  LISTREGISTER sheet1{};
  SHEETNAMES names1{};
  ASSERT_NE(mapGetSiteInfoPro(again, 0, &reopened, &sheet1, &names1, 1), 0);
  EXPECT_EQ(mapGetListCount(again), 1);
  mapCloseData(again);

  EXPECT_EQ(reopened.MapType, 1);
  EXPECT_EQ(reopened.Scale, 100000);
  EXPECT_EQ(reopened.DeviceCapability, 20000);  // 0 given
  // Column 37 spans 36° to 42° E, and the middle of that zone is 39°.
  EXPECT_NEAR(reopened.AxisMeridian, 39 * kDeg, 1e-12);
  EXPECT_STREQ(sheet1.Nomenclature, "N-37-001");
  EXPECT_STREQ(sheet1.ListName, "Upper");
  EXPECT_EQ(std::u16string(names1.Name1), u"N-37-001");
  EXPECT_EQ(std::u16string(names1.Name2), u"Верхний");
  // The corners computed at creation must survive the trip through the file, not merely be
  // computed again to a similar value, so they are compared as doubles without a metric tolerance.
  const double a[8] = {first.X1, first.Y1, first.X2, first.Y2, first.X3, first.Y3, first.X4, first.Y4};
  const double b[8] = {sheet1.X1, sheet1.Y1, sheet1.X2, sheet1.Y2, sheet1.X3, sheet1.Y3, sheet1.X4, sheet1.Y4};
  for (int k = 0; k < 8; ++k) EXPECT_DOUBLE_EQ(a[k], b[k]) << k;
  // N-37-001 spans 55°40'..56° N, 36°..36°30' E.
  EXPECT_NEAR(sheet1.B1, (55 + 40.0 / 60) * kDeg, 1e-9);
  EXPECT_NEAR(sheet1.L1, 36 * kDeg, 1e-9);
}

TEST_F(MapCreate, SheetCornersFromTheNomenclatureAgreeWithCs2cs) {
  KST_NEED(HaveCs2cs(), "proj-bin (cs2cs)");
  const MAPREGISTEREX reg = GaussKruger();
  const LISTREGISTER sheet = Sheet("N-37-001", "Upper");
  HMAP h = mapCreateMapPro(File("hills.map").c_str(), rsc_.c_str(), &reg, &sheet, nullptr, nullptr, nullptr, 0);
  ASSERT_NE(h, 0);
  MAPREGISTEREX r{};
  LISTREGISTER s{};
  SHEETNAMES n{};
  ASSERT_NE(mapGetSiteInfoPro(h, 0, &r, &s, &n, 1), 0);
  mapCloseData(h);
  const double b[4] = {s.B1, s.B2, s.B3, s.B4}, l[4] = {s.L1, s.L2, s.L3, s.L4};
  const double x[4] = {s.X1, s.X2, s.X3, s.X4}, y[4] = {s.Y1, s.Y2, s.Y3, s.Y4};
  for (int k = 0; k < 4; ++k) {
    double east = 0, north = 0;
    // Cs2csPoint takes longitude before latitude and gives east before north. The register has it
    // the other way round, X north and Y east, so x is checked against north and y against east.
    ASSERT_TRUE(Cs2csPoint(kKrassGeographic, kGaussKruger39, l[k] / kDeg, b[k] / kDeg, &east, &north));
    EXPECT_NEAR(x[k], north, 0.01) << k;
    EXPECT_NEAR(y[k], east, 0.01) << k;
  }

  // From the plane corners to geodetic ones and back.
  LISTREGISTER round = s;
  // The geodetic corners are wiped so that whatever is found in them afterwards was computed. A
  // last argument of 1 converts plane corners to geodetic ones; 0 converts the other way.
  round.B1 = round.L1 = round.B2 = round.L2 = round.B3 = round.L3 = round.B4 = round.L4 = 0;
  ASSERT_EQ(mapCheckAndUpdate(&r, &round, 1), 1);
  const double rb[4] = {round.B1, round.B2, round.B3, round.B4}, rl[4] = {round.L1, round.L2, round.L3, round.L4};
  for (int k = 0; k < 4; ++k) {
    double lon = 0, lat = 0;
    // The easting goes in first, so y[k] comes before x[k].
    ASSERT_TRUE(Cs2csPoint(kGaussKruger39, kKrassGeographic, y[k], x[k], &lon, &lat));
    // 1e-9 rad is 6 mm on the ground.
    EXPECT_NEAR(rb[k], lat * kDeg, 1e-9) << k;
    EXPECT_NEAR(rl[k], lon * kDeg, 1e-9) << k;
  }
  // Now the plane corners are wiped and rebuilt from the geodetic ones just computed, which closes
  // the loop. The round trip must hold to 1 mm, tighter than the 1 cm allowed against PROJ.
  round.X1 = round.Y1 = round.X2 = round.Y2 = round.X3 = round.Y3 = round.X4 = round.Y4 = 0;
  ASSERT_EQ(mapCheckAndUpdate(&r, &round, 0), 1);
  const double rx[4] = {round.X1, round.X2, round.X3, round.X4}, ry[4] = {round.Y1, round.Y2, round.Y3, round.Y4};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(rx[k], x[k], 0.001) << k;
    EXPECT_NEAR(ry[k], y[k], 0.001) << k;
  }
  EXPECT_EQ(mapCheckAndUpdate(nullptr, &round, 1), 0);
  EXPECT_EQ(mapCheckAndUpdate(&r, nullptr, 1), 0);
  MAPREGISTER shortReg{};
  // The short register is the leading part of the full one, so a plain copy of its size fills it.
  // The short call goes by Length: with the same content, 128 is accepted and 208 is refused.
  std::memcpy(&shortReg, &r, sizeof shortReg);
  shortReg.Length = 128;
  EXPECT_EQ(CheckAndUpdate(&shortReg, &round, 1), 1);
  EXPECT_NEAR(round.B1, rb[0], 1e-9);
  shortReg.Length = 208;
  EXPECT_EQ(CheckAndUpdate(&shortReg, &round, 1), 0);
}

TEST_F(MapCreate, SheetFrameOfACreatedMapIsInPlaneMetres) {
  KST_NEED(HaveCs2cs(), "proj-bin (cs2cs)");
  const MAPREGISTEREX reg = GaussKruger();
  const LISTREGISTER sheet = Sheet("N-37-001", "Upper");
  HMAP h = mapCreateMapPro(File("hills.map").c_str(), rsc_.c_str(), &reg, &sheet, nullptr, nullptr, nullptr, 0);
  ASSERT_NE(h, 0);
  // The sheet's corners, 55°40'..56° N by 36°..36°30' E, projected by PROJ;
  // at 1:100000 the frame reaches 250 m further south and west.
  double x1 = 1e300, y1 = 1e300, x2 = -1e300, y2 = -1e300;
  for (double lat : {55 + 40.0 / 60, 56.0})
    for (double lon : {36.0, 36.5}) {
      double east = 0, north = 0;
      ASSERT_TRUE(Cs2csPoint(kKrassGeographic, kGaussKruger39, lon, lat, &east, &north));
      // All four corners are needed because the sheet is not a rectangle in the plane. It lies
      // west of the 39° axis, where parallels bend and meridians lean: the greatest northing is at
      // the north-west corner, the least at the south-east one, the least easting at the
      // south-west and the greatest at the north-east.
      x1 = std::min(x1, north), x2 = std::max(x2, north), y1 = std::min(y1, east), y2 = std::max(y2, east);
    }
  // Only the minimum sides move; x2 and y2 stay at the projected corners. On paper 250 m at
  // 1:100000 is 2.5 mm.
  x1 -= 250, y1 -= 250;
  DFRAME list{}, site{}, border{}, geo{};
  // Three calls must give the same plane frame: by document, by site, and as a border with the
  // last argument 3. With 4 the border comes in radians instead of metres.
  ASSERT_EQ(mapGetListFrame(h, 1, &list), 1);
  ASSERT_EQ(mapGetSiteListFrame(h, 0, 1, &site), 1);
  ASSERT_EQ(mapGetSiteBorderEx(h, 0, 1, &border, 3), 1);
  ASSERT_EQ(mapGetSiteBorderEx(h, 0, 1, &geo, 4), 1);
  for (const DFRAME& f : {list, site, border}) {
    EXPECT_NEAR(f.X1, x1, 0.01);
    EXPECT_NEAR(f.Y1, y1, 0.01);
    EXPECT_NEAR(f.X2, x2, 0.01);
    EXPECT_NEAR(f.Y2, y2, 0.01);
  }
  // The geodetic frame holds the sheet's corners and the plane frame around
  // them, a few hundredths of a degree more.
  EXPECT_LT(geo.X1, (55 + 40.0 / 60) * kDeg);
  // The margin of 1e-9 rad lets the frame end exactly on the sheet's edge. The later bounds of
  // 0.05° catch a frame that does hold the sheet but is far too large.
  EXPECT_GT(geo.X2, 56 * kDeg - 1e-9);
  EXPECT_LT(geo.Y1, 36 * kDeg);
  EXPECT_GT(geo.Y2, 36.5 * kDeg - 1e-9);
  EXPECT_LT(geo.X2, 56.05 * kDeg);
  EXPECT_GT(geo.Y1, 35.95 * kDeg);
  mapCloseData(h);
}

// A sheet with any corner given keeps its corners; the device capability
// word reaches the creator as given, or 20000 for 0.
TEST_F(MapCreate, GivenCornersAndDeviceCapabilityAreKept) {
  struct Case {
    int capability;
    int expected;
  };
  const Case cases[] = {{0, 20000}, {10000, 10000}};
  int n = 0;
  for (const Case& c : cases) {
    MAPREGISTEREX reg = GaussKruger();
    reg.DeviceCapability = c.capability;
    reg.AxisMeridian = 39 * kDeg;
    LISTREGISTER sheet = Sheet("N-37-001", "Given");
    // The nomenclature is a good one and would give other corners, so reading back exactly 6170000
    // and 7468000 shows that the given values win over the derived ones.
    sheet.X1 = 6170000, sheet.Y1 = 7437000, sheet.X2 = 6206000, sheet.Y2 = 7437000;
    sheet.X3 = 6206000, sheet.Y3 = 7468000, sheet.X4 = 6170000, sheet.Y4 = 7468000;
    // Each case needs its own file name, since the map of the case before is closed but still on
    // disk.
    const std::u16string name = File("given" + std::to_string(n++) + ".map");
    HMAP h = mapCreateMapEx(Utf16ToAnsi(name).c_str(), Utf16ToAnsi(rsc_).c_str(), &reg, &sheet);
    ASSERT_NE(h, 0) << c.capability;
    MAPREGISTEREX r{};
    LISTREGISTER s{};
    ASSERT_NE(mapGetSiteInfoPro(h, 0, &r, &s, nullptr, 1), 0);
    EXPECT_EQ(r.DeviceCapability, c.expected);
    EXPECT_DOUBLE_EQ(s.X1, 6170000);
    EXPECT_DOUBLE_EQ(s.Y3, 7468000);
    mapCloseData(h);
  }
}

TEST_F(MapCreate, ShortRegisterOnlyForTheShortCreator) {
  const MAPREGISTEREX full = GaussKruger();
  MAPREGISTER shortReg{};
  // Everything but Length is already valid here, so the results below depend on the Length given.
  std::memcpy(&shortReg, &full, sizeof shortReg);
  const LISTREGISTER sheet = Sheet("N-37-001", "Upper");
  const std::string name = dir_.file("short.map"), rsc = dir_.file("map.rsc");
  SetAccessError(12345);
  shortReg.Length = 208;
  EXPECT_EQ(mapCreateMap(name.c_str(), rsc.c_str(), &shortReg, &sheet), 0);
  // The wrong length is refused with 0 as the access error, unlike a null map name, which ends in
  // 60040. A caller of the short creator has to look at the handle, not the code.
  EXPECT_EQ(mapGetAccessError(), 0);
  EXPECT_EQ(mapCreateMap(name.c_str(), rsc.c_str(), nullptr, &sheet), 0);
  EXPECT_EQ(Files(), std::set<std::string>{"map.rsc"});
  shortReg.Length = 128;
  HMAP h = mapCreateMap(name.c_str(), rsc.c_str(), &shortReg, &sheet);
  ASSERT_NE(h, 0);
  EXPECT_EQ(mapGetMapType(h), 1);
  mapCloseData(h);
  // A null 8-bit name reaches the full creator, which reports it.
  EXPECT_EQ(mapCreateMap(nullptr, rsc.c_str(), &shortReg, &sheet), 0);
  EXPECT_EQ(mapGetAccessError(), 60040);
}

// Bad arguments of the creators: the code, and nothing new on disk.
TEST_F(MapCreate, BadArgumentsCreateNothing) {
  const MAPREGISTEREX reg = GaussKruger();
  const LISTREGISTER sheet = Sheet("N-37-001", "Upper");
  const std::u16string map = File("bad.map");
  // A file where the map's folder should be.
  WriteText(dir_.file("blocker"), "x");
  const std::u16string unwritable = File("blocker/inside/bad.map");
  // The 5 stands for the slash and ".map". With a folder path of 20 characters there are 1023 - 20
  // - 5 = 998 letters, and 20 + 1 + 998 + 4 = 1023.
  const std::string long1023 = dir_.path() + "/" + std::string(1023 - dir_.path().size() - 5, 'a') + ".map";
  const std::string long1024 = dir_.path() + "/" + std::string(1024 - dir_.path().size() - 5, 'a') + ".map";
  ASSERT_EQ(long1023.size(), 1023u);
  ASSERT_EQ(long1024.size(), 1024u);
  const std::string rscA = Utf16ToAnsi(rsc_);
  // The same 1024 characters are tried in both forms. The 8-bit call turns them down as an
  // argument (60040), while the UTF-16 call, like the 8-bit one with 1023, gets as far as the file
  // and fails there (60006).
  const std::u16string wide1024 = U(long1024);
  // Only Length differs from the good register, so a refusal can come from nothing else.
  MAPREGISTEREX short128 = reg, zero = reg;
  short128.Length = 128;
  zero.Length = 0;
  const char16_t* rsc = rsc_.c_str();
  struct Case {
    const char* what;
    // Creation is wrapped in a function so that it runs inside the loop, after the access error
    // has been reset, and not while the table is being built.
    std::function<HMAP()> create;
    int code;
  };
  const Case cases[] = {
      {"null map name", [&] { return mapCreateMapPro(nullptr, rsc, &reg, &sheet, nullptr, nullptr, nullptr, 0); },
       60040},
      {"null classifier",
       [&] { return mapCreateMapPro(map.c_str(), nullptr, &reg, &sheet, nullptr, nullptr, nullptr, 0); }, 60040},
      {"null register", [&] { return mapCreateMapUn(map.c_str(), rsc, nullptr, &sheet, nullptr, nullptr, 0); },
       60040},
      {"register length 128",
       [&] { return mapCreateMapPro(map.c_str(), rsc, &short128, &sheet, nullptr, nullptr, nullptr, 0); }, 60040},
      {"register length 0",
       [&] { return mapCreateMapPro(map.c_str(), rsc, &zero, &sheet, nullptr, nullptr, nullptr, 0); }, 60040},
      {"folder cannot be made",
       [&] { return mapCreateMapPro(unwritable.c_str(), rsc, &reg, &sheet, nullptr, nullptr, nullptr, 0); }, 60006},
      {"8-bit name of 1023 characters", [&] { return mapCreateMapEx(long1023.c_str(), rscA.c_str(), &reg, &sheet); },
       60006},
      {"8-bit name of 1024 characters", [&] { return mapCreateMapEx(long1024.c_str(), rscA.c_str(), &reg, &sheet); },
       60040},
      {"UTF-16 name of 1024 characters",
       [&] { return mapCreateMapPro(wide1024.c_str(), rsc, &reg, &sheet, nullptr, nullptr, nullptr, 0); }, 60006},
  };
  for (const Case& c : cases) {
    SetAccessError(0);
    EXPECT_EQ(c.create(), 0) << c.what;
    EXPECT_EQ(mapGetAccessError(), c.code) << c.what;
    EXPECT_EQ(Files(), (std::set<std::string>{"blocker", "map.rsc"})) << c.what;
  }
  // A failed creation must not leave a half-made document in the list of open ones either.
  EXPECT_EQ(DocumentList().Count(), 0);
}

// A sheet whose plane corners are all 0 and whose nomenclature, at the
// register's scale, gives no sheet is refused by each creator with 60040
// and leaves no file; a good name beside them makes a map whose first sheet
// lies where its nomenclature says.
TEST_F(MapCreate, SheetsOfUnknownNomenclatureOrScaleAreRefused) {
  struct Case {
    const char* what;
    const char* nomenclature;
    int scale;
    bool made;
  };
  const Case cases[] = {{"good name", "N-37-001", 100000, true},
                        {"name that cannot be read", "Hills", 100000, false},
                        {"scale not in the sheet table", "N-37-001", 123456, false}};
  const std::string rscA = Utf16ToAnsi(rsc_);
  struct Creator {
    const char* what;
    std::function<HMAP(const std::u16string&, const MAPREGISTEREX&, const LISTREGISTER&)> create;
  };
  // Every creator gets the same sheets through its own kind of name and register, so the rule
  // about nomenclatures is proved for each entry point and not just for one.
  const Creator creators[] = {
      {"Pro", [&](const std::u16string& name, const MAPREGISTEREX& reg, const LISTREGISTER& sheet) {
         return mapCreateMapPro(name.c_str(), rsc_.c_str(), &reg, &sheet, nullptr, nullptr, nullptr, 0);
       }},
      {"Un", [&](const std::u16string& name, const MAPREGISTEREX& reg, const LISTREGISTER& sheet) {
         return mapCreateMapUn(name.c_str(), rsc_.c_str(), &reg, &sheet, nullptr, nullptr, 0);
       }},
      {"Ex", [&](const std::u16string& name, const MAPREGISTEREX& reg, const LISTREGISTER& sheet) {
         return mapCreateMapEx(Utf16ToAnsi(name).c_str(), rscA.c_str(), &reg, &sheet);
       }},
      {"128-byte register", [&](const std::u16string& name, const MAPREGISTEREX& reg, const LISTREGISTER& sheet) {
         MAPREGISTER shortReg{};
         std::memcpy(&shortReg, &reg, sizeof shortReg);
         shortReg.Length = sizeof shortReg;
         return mapCreateMap(Utf16ToAnsi(name).c_str(), rscA.c_str(), &shortReg, &sheet);
       }},
  };
  for (const Creator& creator : creators)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(creator.what) + ", " + c.what);
      MAPREGISTEREX reg = GaussKruger();
      reg.Scale = c.scale;
      const LISTREGISTER sheet = Sheet(c.nomenclature, "Sheet");
      // Both outcomes have to overwrite this value: a refusal with 60040, a success with 0.
      SetAccessError(12345);
      HMAP h = creator.create(File("sheet.map"), reg, sheet);
      if (!c.made) {
        EXPECT_EQ(h, 0);
        EXPECT_EQ(mapGetAccessError(), 60040);
        EXPECT_EQ(Files(), std::set<std::string>{"map.rsc"});
        continue;
      }
      ASSERT_NE(h, 0);
      EXPECT_EQ(mapGetAccessError(), 0);
      MAPREGISTEREX made{};
      LISTREGISTER first{};
      ASSERT_NE(mapGetSiteInfoPro(h, 0, &made, &first, nullptr, 1), 0);
      EXPECT_NEAR(first.B1, (55 + 40.0 / 60) * kDeg, 1e-9);
      EXPECT_NEAR(first.L1, 36 * kDeg, 1e-9);
      // At 55°40' N the northing is a little over 6 million metres; corners left unfilled would
      // give 0 here.
      EXPECT_GT(first.X1, 6e6);
      EXPECT_GT(first.X2, first.X1);
      // Deleting the map also ends the handle, so no close follows. The LOG folder is removed
      // separately, as otherwise Files() would still list it.
      mapDeleteMap(h);
      fs::remove_all(dir_.file("LOG"));
      EXPECT_EQ(Files(), std::set<std::string>{"map.rsc"});
    }
}

// A creation that fails at any of its writes either still makes the map
// (the write was one the creation can do without, such as the log) or
// reports 60006 and leaves nothing of the map behind.
TEST_F(MapCreate, CreationFailedAtAnyWriteLeavesNoFile) {
  const MAPREGISTEREX reg = GaussKruger();
  const LISTREGISTER sheet = Sheet("N-37-001", "Upper");
  const std::u16string map = File("faulty.map");
  int failed = 0;
  // Run k makes the k-th write fail. Once k is beyond the number of writes a creation does, the
  // fault is not reached and the map is simply made, which the branch for a valid handle covers.
  for (int k = 1; k <= 40; ++k) {
    SetAccessError(0);
    SetWriteFault(WriteFault::kFail, k);
    HMAP h = mapCreateMapPro(map.c_str(), rsc_.c_str(), &reg, &sheet, nullptr, nullptr, nullptr, 0);
    // Cleared before anything else touches the disk, so that an unused fault does not hit the
    // deletion below.
    ClearWriteFault();
    if (h) {
      EXPECT_EQ(mapGetListCount(h), 1) << k;
      mapDeleteMap(h);
      fs::remove_all(dir_.file("LOG"));
    } else {
      ++failed;
      EXPECT_EQ(mapGetAccessError(), 60006) << k;
    }
    EXPECT_EQ(Files(), std::set<std::string>{"map.rsc"}) << k;
  }
  // Without this the test could pass with no creation ever having failed.
  EXPECT_GT(failed, 0);
}

TEST_F(MapCreate, PlaneMapFromItsRecord) {
  HMAP h = Plane("yard.map");
  ASSERT_NE(h, 0);
  EXPECT_EQ(mapGetMapType(h), 5);
  EXPECT_EQ(mapGetMapScale(h), 10000);
  MAPREGISTEREX r{};
  LISTREGISTER s{};
  ASSERT_NE(mapGetSiteInfoPro(h, 0, &r, &s, nullptr, 1), 0);
  EXPECT_STREQ(r.Name, "Yard");
  EXPECT_STREQ(s.Nomenclature, "P-1");
  EXPECT_DOUBLE_EQ(s.X3, 1000);
  EXPECT_DOUBLE_EQ(s.Y3, 1000);
  mapCloseData(h);
}

TEST_F(MapCreate, PlaneMapBadRecords) {
  PLANECREATEPARM plane{};
  // An unterminated name: 31 bytes are taken.
  std::memset(plane.MapName, 'n', sizeof plane.MapName);
  // The field is filled to its last byte with no final zero, so the creator has to cut it itself.
  std::memset(plane.List.Nomenclature, 'm', sizeof plane.List.Nomenclature);
  std::strcpy(plane.List.FileName, "u1");
  plane.List.X2 = plane.List.X3 = 500;
  plane.List.Y3 = plane.List.Y4 = 500;
  const std::u16string map = File("plane.map");
  // A zero or negative scale gives no handle and leaves the access error as it was, which the
  // planted 12345 shows.
  for (int scale : {0, -10000}) {
    plane.Scale = scale;
    SetAccessError(12345);
    EXPECT_EQ(mapCreatePlaneUn(map.c_str(), rsc_.c_str(), &plane), 0) << scale;
    EXPECT_EQ(mapGetAccessError(), 12345) << scale;
  }
  EXPECT_EQ(mapCreatePlaneUn(map.c_str(), rsc_.c_str(), nullptr), 0);
  EXPECT_EQ(mapCreatePlane(nullptr, "map.rsc", &plane), 0);
  EXPECT_EQ(Files(), std::set<std::string>{"map.rsc"});
  // Only the scale changes, so the record that was refused above is now accepted, overlong names
  // and all.
  plane.Scale = 2000;
  HMAP h = mapCreatePlane(Utf16ToAnsi(map).c_str(), Utf16ToAnsi(rsc_).c_str(), &plane);
  ASSERT_NE(h, 0);
  MAPREGISTEREX r{};
  LISTREGISTER s{};
  ASSERT_NE(mapGetSiteInfoPro(h, 0, &r, &s, nullptr, 1), 0);
  // The register's name fields keep 31 characters and a final zero.
  EXPECT_EQ(std::string(r.Name), std::string(31, 'n'));
  EXPECT_EQ(std::string(s.Nomenclature), std::string(31, 'm'));
  mapCloseData(h);
}

// Past 32 sheets the passport is saved only at every hundredth, so a
// series of appends stays linear; the sheets are all there once the map
// closes.
TEST_F(MapCreate, PassportSavedBelow33SheetsAndAtHundreds) {
  HMAP h = Plane("many.map");
  ASSERT_NE(h, 0);
  const std::string passport = dir_.file("many.map");
  // Sheet n gets its own name and file name, such as P-5 and s005, and spans 1000 * n by 1000 m
  // from the origin. A success returns the new sheet's number, which is the old count plus one.
  auto add = [&](int n) {
    LISTREGISTER sheet{};
    std::snprintf(sheet.Nomenclature, sizeof sheet.Nomenclature, "P-%d", n);
    std::snprintf(sheet.ListName, sizeof sheet.ListName, "S%d", n);
    std::snprintf(sheet.FileName, sizeof sheet.FileName, "s%03d", n);
    sheet.X2 = sheet.X3 = 1000.0 * n;
    sheet.Y3 = sheet.Y4 = 1000;
    return mapCreateList(h, &sheet);
  };
  for (int count = 1; count <= 100; ++count) {
    ASSERT_EQ(mapGetListCount(h), count);
    // A save is recognised by the passport's size: another sheet makes it longer, while an append
    // without a save leaves the size as it was.
    const auto before = fs::file_size(passport);
    SetAccessError(12345);
    ASSERT_EQ(add(count + 1), count + 1) << count;
    EXPECT_EQ(mapGetAccessError(), 0);
    const bool saved = fs::file_size(passport) != before;
    // count is the number of sheets before the append. With 32 the 33rd sheet is added and saved,
    // with 33 to 99 nothing is written to the passport, and with 100 the 101st sheet is added and
    // saved.
    EXPECT_EQ(saved, count < 33 || count % 100 == 0) << count;
  }
  EXPECT_EQ(mapCreateList(0, nullptr), 0);
  EXPECT_EQ(mapGetAccessError(), 60040);
  EXPECT_EQ(mapCreateListPro(h, nullptr, nullptr), 0);
  EXPECT_EQ(mapGetAccessError(), 60040);
  mapCloseData(h);
  HMAP again = mapOpenDataUn(File("many.map").c_str(), 0);
  ASSERT_NE(again, 0);
  // One sheet from the plane map and 100 appended ones.
  EXPECT_EQ(mapGetListCount(again), 101);
  mapCloseData(again);
}

TEST_F(MapCreate, SheetsClosedAndDeleted) {
  HMAP h = Plane("two.map");
  ASSERT_NE(h, 0);
  LISTREGISTER sheet{};
  std::strcpy(sheet.Nomenclature, "P-2");
  std::strcpy(sheet.FileName, "p2");
  sheet.X2 = sheet.X3 = 1000, sheet.Y3 = sheet.Y4 = 1000;
  SHEETNAMES names{};
  // Six letters and the final zero, 7 * 2 = 14 bytes.
  std::memcpy(names.Name2, u"Второй", 14);
  ASSERT_EQ(mapCreateListPro(h, &sheet, &names), 2);
  SHEETNAMES stored{};
  MAPREGISTEREX reg{};
  ASSERT_NE(mapGetSiteInfoPro(h, 0, &reg, nullptr, &stored, 2), 0);
  EXPECT_EQ(std::u16string(stored.Name2), u"Второй");
  EXPECT_TRUE(fs::exists(dir_.file("p2.hdr")));
  // Closing a sheet does not take it out of the map: the count stays 2, and the sheet can still be
  // deleted by its number. A null handle is accepted quietly.
  mapCloseList(h, 2);
  mapCloseList(0, 2);
  EXPECT_EQ(mapGetListCount(h), 2);
  SetAccessError(0);
  EXPECT_EQ(mapDeleteList(0, 2), 0);
  EXPECT_EQ(mapGetAccessError(), 60040);
  // Deleting, unlike closing, lowers the count and removes the sheet's files from disk.
  EXPECT_NE(mapDeleteList(h, 2), 0);
  EXPECT_EQ(mapGetListCount(h), 1);
  EXPECT_FALSE(fs::exists(dir_.file("p2.hdr")));
  EXPECT_EQ(mapDeleteList(h, 7), 0);
  mapCloseData(h);
}

TEST(MapRegisterServices, DefaultsOfMapTypes) {
  SetAccessError(0);
  EXPECT_EQ(mapRegisterFromMapType(1, nullptr), 0);
  EXPECT_EQ(mapGetAccessError(), 60040);
  struct Case {
    int type;
    int mapType;
    int projection;
  };
  // Unknown types keep their number (0 becomes -1) with undefined fields.
  const Case cases[] = {{1, 1, 1}, {11, 11, 17}, {-1, -1, -1}, {99, 99, -1}};
  for (const Case& c : cases) {
    MAPREGISTEREX reg{};
    reg.Length = sizeof reg;
    // The scale is set beforehand to show that filling in the defaults of a type leaves it alone.
    reg.Scale = 50000;
    EXPECT_EQ(mapRegisterFromMapType(c.type, &reg), 1) << c.type;
    EXPECT_EQ(reg.MapType, c.mapType) << c.type;
    EXPECT_EQ(reg.MaterialProjection, c.projection) << c.type;
    EXPECT_EQ(reg.Scale, 50000) << c.type;
  }
}

TEST_F(MapCreate, PrecisionOfTheMainMap) {
  EXPECT_EQ(mapGetMapPrecision(0), 0);
  EXPECT_EQ(mapSetMapPrecision(0), 0);
  EXPECT_EQ(mapSetMapPrecisionMini(0), 0);
  HMAP h = Plane("precise.map");
  ASSERT_NE(h, 0);
  // The test looks at the storage behind the handle to see the flag itself. The pointer belongs to
  // the document and must not be used after the close.
  TMapStorage* storage = Doc(h)->mainMap.GetStorage();
  // On this new plane map the call returns 0 and the flag stays 0; only mapSetMapPrecision below
  // turns it on.
  EXPECT_EQ(mapSetMapPrecisionMini(h), 0);
  EXPECT_EQ(storage->GetPrecision(), 0);
  EXPECT_EQ(mapGetMapPrecision(h), 0);
  EXPECT_EQ(mapSetMapPrecision(h), 1);
  EXPECT_EQ(storage->GetPrecision(), 1);
  // The call reports the storage's precision type, not the flag checked above.
  EXPECT_EQ(mapGetMapPrecision(h), storage->GetPrecisionType());
  mapCloseData(h);
}

// Map types -1 and 99 make maps without a projection, as the register
// says; they are not refused.
TEST_F(MapCreate, UnknownMapTypesStillCreate) {
  for (int type : {-1, 99}) {
    MAPREGISTEREX reg{};
    reg.Length = sizeof reg;
    reg.Scale = 10000;
    mapRegisterFromMapType(type, &reg);
    LISTREGISTER sheet = Sheet("X-1", "Odd");
    // Plane corners are given, so the nomenclature X-1 does not have to be readable. With all
    // corners 0 such a sheet would be refused.
    sheet.X2 = sheet.X3 = 100, sheet.Y3 = sheet.Y4 = 100;
    // Adding 1 keeps a minus sign out of the file name: -1 gives odd0.map and 99 gives odd100.map.
    const std::u16string name = File("odd" + std::to_string(type + 1) + ".map");
    HMAP h = mapCreateMapPro(name.c_str(), rsc_.c_str(), &reg, &sheet, nullptr, nullptr, nullptr, 0);
    ASSERT_NE(h, 0) << type;
    EXPECT_EQ(mapGetMapType(h), type);
    mapCloseData(h);
  }
}

}  // namespace
}  // namespace kst::test
