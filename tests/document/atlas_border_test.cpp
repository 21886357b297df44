// Data sets appended to an atlas: an item and its parts per sheet with
// their semantics, five-, thirteen- and forty-one-point outlines, the
// general border clipped by a contour, border changes and resets, and the
// outline read back in the data set's own system.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "doc_fixture.h"
#include "document/kst_atlasitem.h"
#include "kstals.h"
#include "platform/kst_file.h"

namespace kst::test {
namespace {

constexpr int kDouble2D = 0x7FFC7FFC;

// Each test starts with a new, empty atlas in the test's own directory and one scratch object,
// work_. The seek calls load the found item into work_, so a value wanted after the next seek has
// to be copied out first.
class AtlasBorder : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    const std::string rsc = dir_.file("arealist.rsc");
    WriteBytes(rsc, ReadBytes(KST_AREALIST_RSC));
    SITEPARMEXUN parm{};
    parm.Length = sizeof parm;
    // Twelve bytes are the five UTF-16 letters of the name and its terminator, 6 * 2. A name of
    // another length needs another count.
    std::memcpy(parm.Name, u"Atlas", 12);
    parm.MapType = 5;
    parm.Scale = 100000;
    atlas_ = mapCreateSiteUn(U(dir_.file("atlas.sitx")).c_str(), U(rsc).c_str(), &parm);
    ASSERT_NE(atlas_, 0);
    work_ = mapCreateObject(atlas_, 1, kDouble2D, 0);
    ASSERT_NE(work_, 0);
  }
  void TearDown() override {
    // The object goes before the atlas it was created in. Both handles are tested because TearDown
    // also runs when an assertion in SetUp stopped before one of them was made.
    if (work_) mapFreeObject(work_);
    if (atlas_) mapCloseData(atlas_);
    DocumentTest::TearDown();
  }
  double Number(HOBJ h, int code) { return AtlasNumber(h, code); }
  std::u16string Value(HOBJ h, int code) {
    // The buffer starts zeroed, so a code for which nothing is written reads as an empty string.
    // The size is passed in bytes, 1024 for the 512 characters.
    char16_t text[512] = {};
    mapSemanticCodeValueUn(h, code, reinterpret_cast<WCHAR*>(text), sizeof text, 1);
    return text;
  }
  // A metre map like the fixture's, at another scale.
  std::string ScaledMap(const std::string& name, int scale) {
    PassportLayout l;
    l.mapName = l.wideMapName = "Wide";
    l.rscName = l.wideRscName = "map.rsc";
    l.scale = scale;
    l.deviceCapability = 10000;
    l.sheets.push_back(SheetFilesLayout("w1"));
    // The frame is 2000 m along X and 4000 m along Y. The unequal sides make swapped axes or a
    // wrong split of a side show up in the outline.
    const double frame[4] = {-1000, -1000, 1000, 3000};
    for (int k = 0; k < 4; ++k) l.sheets.back().frame[k] = frame[k];
    // The passport names map.rsc, so the classifier has to lie beside the map before the map is
    // opened.
    WriteBytes(dir_.file("map.rsc"), SmallClassifier().Build());
    return WriteSheetMap(dir_.path(), name, l, {{}});
  }
  std::vector<std::pair<double, double>> Points(HOBJ h, int subject = 0) {
    std::vector<std::pair<double, double>> points;
    // Points are numbered from 1 and the count includes the closing point, so a closed square
    // gives five pairs.
    for (int p = 1; p <= mapPointCount(h, subject); ++p) points.push_back({mapXPlane(h, p, subject), mapYPlane(h, p, subject)});
    return points;
  }
  // Builds an object in memory and does not commit it, so the map's stored objects stay as they
  // are. The ring must repeat its first point, as nothing here closes it, and the caller frees the
  // handle.
  HOBJ Area(HMAP map, const std::vector<std::pair<double, double>>& ring) {
    HOBJ h = mapCreateObject(map, 1, kDouble2D, 0);
    for (auto [x, y] : ring) mapAppendPointPlane(h, x, y, 0);
    mapRegisterObject(h, 0, 1);
    return h;
  }

  HMAP atlas_ = 0;
  HOBJ work_ = 0;
};

TEST_F(AtlasBorder, ThreeSheetsGiveAnItemAndTwoParts) {
  const std::u16string path = U(MetreMap("sheets.map", {"1", "2", "3"}, {{}, {}, {}}));
  ASSERT_EQ(alsAppendItemUn(atlas_, reinterpret_cast<const WCHAR*>(path.c_str())), 1);
  // Counted after the first append. The repeated append and the failing ones below must leave this
  // number unchanged.
  const int objects = mapGetSiteObjectCount(atlas_, 0);
  ASSERT_EQ(alsSeekItemByNameUn(atlas_, work_, reinterpret_cast<const WCHAR*>(path.c_str()), 0), 1);
  EXPECT_EQ(alsCheckItem(work_), 1);
  // Kept in a variable because the loop loads the parts into work_. Each part must carry this same
  // number under 32802, which ties it to its item.
  const double item = Number(work_, 32801);
  EXPECT_EQ(Number(work_, 7712), 3);
  EXPECT_EQ(Value(work_, 7713), u"M-1");
  EXPECT_EQ(Number(work_, 7703), 10000);
  EXPECT_EQ(Number(work_, 7704), 1);
  EXPECT_EQ(Number(work_, 7705), 320000000);
  EXPECT_EQ(Value(work_, 7701), u"sheets.map");  // beside the atlas: stored relative
  const std::vector<std::pair<double, double>> ring = {
      {-1000, -1000}, {1000, -1000}, {1000, 1000}, {-1000, 1000}, {-1000, -1000}};
  EXPECT_EQ(Points(work_), ring);
  for (int n = 1; n <= 2; ++n) {
    ASSERT_EQ(alsSeekItemByNameUn(atlas_, work_, reinterpret_cast<const WCHAR*>(path.c_str()), n), 1) << n;
    EXPECT_EQ(alsCheckItem(work_), 2);
    EXPECT_EQ(Number(work_, 32802), item);
    EXPECT_EQ(Number(work_, 7712), 3);
    EXPECT_EQ(Value(work_, 7713), n == 1 ? u"M-2" : u"M-3");
  }
  // Index 0 is the item and 1 and 2 are its parts, so with three sheets index 3 is the first that
  // finds nothing.
  EXPECT_EQ(alsSeekItemByNameUn(atlas_, work_, reinterpret_cast<const WCHAR*>(path.c_str()), 3), 0);
  // The same data set again: nothing new.
  EXPECT_EQ(alsAppendItem(atlas_, Utf16ToAnsi(path).c_str()), 1);
  EXPECT_EQ(mapGetSiteObjectCount(atlas_, 0), objects);
  // Bad input.
  EXPECT_EQ(alsAppendItemUn(atlas_, reinterpret_cast<const WCHAR*>(U(dir_.file("none.map")).c_str())), 0);
  EXPECT_EQ(alsAppendItemUn(atlas_, nullptr), 0);
  EXPECT_EQ(alsAppendItemUn(0, reinterpret_cast<const WCHAR*>(path.c_str())), 0);
  EXPECT_EQ(alsAppendItem(atlas_, nullptr), 0);
  EXPECT_EQ(mapGetSiteObjectCount(atlas_, 0), objects);
}

TEST_F(AtlasBorder, SmallScalesGetThirteenPointOutlines) {
  const std::u16string path = U(ScaledMap("wide.map", 200000));
  ASSERT_EQ(alsAppendItemUn(atlas_, reinterpret_cast<const WCHAR*>(path.c_str())), 1);
  ASSERT_EQ(alsSeekItemByNameUn(atlas_, work_, reinterpret_cast<const WCHAR*>(path.c_str()), 0), 1);
  // The 2000 m sides are cut in two and the 4000 m sides in four, a point every 1000 m: 2 + 4 + 2
  // + 4 = 12 points, and the closing one makes 13.
  const std::vector<std::pair<double, double>> ring = {
      {-1000, -1000}, {0, -1000},    {1000, -1000}, {1000, 0},     {1000, 1000},   {1000, 2000}, {1000, 3000},
      {0, 3000},      {-1000, 3000}, {-1000, 2000}, {-1000, 1000}, {-1000, 0},     {-1000, -1000}};
  EXPECT_EQ(Points(work_), ring);
}

TEST_F(AtlasBorder, GeodeticDataSetsGetFortyOnePoints) {
  const std::u16string path = U(Map("valley.map", 100000));
  // On a plan atlas the plane ring stands in for the geodetic one.
  ASSERT_EQ(alsAppendItemUn(atlas_, reinterpret_cast<const WCHAR*>(path.c_str())), 1);
  ASSERT_EQ(alsSeekItemByNameUn(atlas_, work_, reinterpret_cast<const WCHAR*>(path.c_str()), 0), 1);
  EXPECT_EQ(mapPointCount(work_, 0), 5);
  // A world-map atlas takes the geodetic outline.
  mapFreeObject(work_);
  // The old object is already freed when its atlas closes. The new handles go into the same
  // members, so TearDown releases them.
  mapCloseData(atlas_);
  SITEPARMEXUN parm{};
  parm.Length = sizeof parm;
  std::memcpy(parm.Name, u"World", 12);
  parm.MapType = 17;
  parm.Scale = 1000000;
  atlas_ = mapCreateSiteUn(U(dir_.file("world.sitx")).c_str(), U(dir_.file("arealist.rsc")).c_str(), &parm);
  ASSERT_NE(atlas_, 0);
  // Without geodetic support the append would fall back to the five-point plane ring checked
  // above, and the count of 41 would fail for a reason that has nothing to do with the outline.
  ASSERT_NE(mapIsGeoSupported(atlas_), 0);
  work_ = mapCreateObject(atlas_, 1, kDouble2D, 0);
  ASSERT_EQ(alsAppendItemUn(atlas_, reinterpret_cast<const WCHAR*>(path.c_str())), 1);
  ASSERT_EQ(alsSeekItemByNameUn(atlas_, work_, reinterpret_cast<const WCHAR*>(path.c_str()), 0), 1);
  // Ten points for each of the four sides, starting at its first corner, and the closing point: 4
  // * 10 + 1.
  EXPECT_EQ(mapPointCount(work_, 0), 41);
  // Read back in the data set's system, the outline walks the sheet's
  // frame: corners and tenths of each side.
  HOBJ back = mapCreateObject(atlas_, 1, kDouble2D, 0);
  ASSERT_EQ(alsGetMapBorderUn(atlas_, reinterpret_cast<const WCHAR*>(path.c_str()), back), 1);
  const auto points = Points(back);
  ASSERT_EQ(points.size(), 41u);
  const double x1 = 5000000, y1 = 400000, x2 = 5010000, y2 = 410000;
  // The first corner is repeated as the fifth so that the last side also has an end to interpolate
  // towards.
  const double corners[5][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
  for (int side = 0; side < 4; ++side) {
    for (int k = 0; k < 10; ++k) {
      // Point side * 10 + k lies k tenths along its side. For side 1 and k = 3 that is index 13,
      // at X 5010000 and Y 400000 + 10000 * 0.3 = 403000.
      const double x = corners[side][0] + (corners[side + 1][0] - corners[side][0]) * k / 10.0;
      const double y = corners[side][1] + (corners[side + 1][1] - corners[side][1]) * k / 10.0;
      // The outline has gone to the atlas's system and back, so it is compared to within a
      // centimetre, where the plane rings are compared exactly.
      EXPECT_NEAR(points[size_t(side * 10 + k)].first, x, 0.01) << side << " " << k;
      EXPECT_NEAR(points[size_t(side * 10 + k)].second, y, 0.01) << side << " " << k;
    }
  }
  EXPECT_NEAR(points[40].first, x1, 0.01);
  EXPECT_NEAR(points[40].second, y1, 0.01);
  mapFreeObject(back);
  EXPECT_EQ(alsGetMapBorderUn(atlas_, reinterpret_cast<const WCHAR*>(U(dir_.file("none.map")).c_str()), work_), 0);
}

TEST_F(AtlasBorder, GeneralBordersAreClippedByTheContour) {
  const std::u16string path = U(MetreMap("sheets.map", {"1"}, {{}}));
  HMAP data = mapOpenDataUn(reinterpret_cast<const WCHAR*>(path.c_str()), 0);
  ASSERT_NE(data, 0);
  DFRAME f{};
  ASSERT_EQ(mapGetTotalBorder(data, &f, 3), 1);
  // The contours and the expected areas are built from the border just read, so the cases hold for
  // whatever frame the fixture gives the sheet.
  const double w = f.X2 - f.X1, h = f.Y2 - f.Y1, mx = (f.X1 + f.X2) / 2;
  struct Case {
    const char* what;
    std::vector<std::pair<double, double>> contour;
    // The first contour overlaps the border from the middle of X to its end and over the middle
    // half of Y: w / 2 * h / 2, a quarter of the whole. The second encloses the border, which
    // comes back uncut. The third starts a full width and height away, so no object is returned.
    double area;  // 0: no border
  } cases[] = {
      {"the upper half and beyond",
       {{mx, f.Y1 + h / 4}, {f.X2 + w, f.Y1 + h / 4}, {f.X2 + w, f.Y1 + 3 * h / 4}, {mx, f.Y1 + 3 * h / 4},
        {mx, f.Y1 + h / 4}},
       w / 2 * h / 2},
      {"around the border",
       {{f.X1 - w, f.Y1 - h}, {f.X2 + w, f.Y1 - h}, {f.X2 + w, f.Y2 + h}, {f.X1 - w, f.Y2 + h}, {f.X1 - w, f.Y1 - h}},
       w * h},
      {"beside the border",
       {{f.X2 + w, f.Y2 + h}, {f.X2 + 2 * w, f.Y2 + h}, {f.X2 + 2 * w, f.Y2 + 2 * h}, {f.X2 + w, f.Y2 + 2 * h},
        {f.X2 + w, f.Y2 + h}},
       0},
  };
  for (const Case& c : cases) {
    HOBJ contour = Area(data, c.contour);
    HOBJ border = alsGeneralBorder(data, contour);
    if (c.area == 0) {
      EXPECT_EQ(border, 0) << c.what;
    } else {
      ASSERT_NE(border, 0) << c.what;
      EXPECT_NEAR(mapSquare(border), c.area, c.area * 1e-9) << c.what;
      // The returned border is a new object that the caller frees, separately from the contour,
      // which stays the caller's too.
      mapFreeObject(border);
    }
    mapFreeObject(contour);
  }
  EXPECT_EQ(alsGeneralBorder(data, 0), 0);
  EXPECT_EQ(alsGeneralBorder(0, work_), 0);
  mapCloseData(data);
}

TEST_F(AtlasBorder, BorderChangesAndResetsKeepTheUserSettings) {
  const std::u16string path = U(MetreMap("sheets.map", {"1", "2"}, {{}, {}}));
  const WCHAR* wpath = reinterpret_cast<const WCHAR*>(path.c_str());
  ASSERT_EQ(alsAppendItemUn(atlas_, wpath), 1);
  ASSERT_EQ(alsSeekItemByNameUn(atlas_, work_, wpath, 0), 1);
  const std::u16string note = u"кромка";
  // The length is in bytes with the terminator: six letters give 6 * 2 + 2 = 14.
  ASSERT_NE(mapAppendSemanticUn(work_, 7709, reinterpret_cast<const WCHAR*>(note.c_str()), int(note.size() * 2 + 2)), 0);
  // The later seeks read the item from the atlas again, so the note has to be committed to be
  // there for the border change and the reset to keep.
  ASSERT_GT(mapCommitObject(work_), 0);

  // Measured before the border is cut, as the area the reset has to bring back.
  const double whole = mapSquare(work_);
  HMAP data = mapOpenDataUn(wpath, 0);
  ASSERT_NE(data, 0);
  DFRAME f{};
  ASSERT_EQ(mapGetTotalBorder(data, &f, 3), 1);
  mapCloseData(data);
  const double w = f.X2 - f.X1, h = f.Y2 - f.Y1, mx = (f.X1 + f.X2) / 2;
  // The right half of the data set's border (the atlas and the data set
  // share one plane here).
  HOBJ contour = Area(atlas_, {{mx, f.Y1 - h}, {f.X2 + w, f.Y1 - h}, {f.X2 + w, f.Y2 + h}, {mx, f.Y2 + h},
                               {mx, f.Y1 - h}});
  ASSERT_EQ(alsBorderChangeUn(atlas_, wpath, contour), 1);
  ASSERT_EQ(alsSeekItemByNameUn(atlas_, work_, wpath, 0), 1);
  // The contour reaches past the border on three sides, so just its edge at mx cuts, leaving half
  // the width over the full height.
  EXPECT_NEAR(mapSquare(work_), w * h / 2, w * h * 1e-9);
  EXPECT_EQ(Value(work_, 7709), note);  // the item keeps its semantics
  mapFreeObject(contour);

  // A reset makes the item anew from its data set with the settings kept.
  ASSERT_EQ(alsBorderChange(atlas_, Utf16ToAnsi(path).c_str(), 0), 1);
  ASSERT_EQ(alsSeekItemByNameUn(atlas_, work_, wpath, 0), 1);
  EXPECT_NEAR(mapSquare(work_), whole, whole * 1e-9);
  EXPECT_EQ(Value(work_, 7709), note);
  EXPECT_EQ(alsCheckItem(work_), 1);
  // One fresh part for the second sheet, none of the old item left.
  EXPECT_EQ(alsSeekItemByNameUn(atlas_, work_, wpath, 1), 1);
  EXPECT_EQ(alsSeekItemByNameUn(atlas_, work_, wpath, 2), 0);

  // With no contour these would be resets, yet a data set the atlas does not hold and a null name
  // both give 0.
  EXPECT_EQ(alsBorderChangeUn(atlas_, reinterpret_cast<const WCHAR*>(u"/nowhere.map"), 0), 0);
  EXPECT_EQ(alsBorderChangeUn(atlas_, nullptr, 0), 0);
}

}  // namespace
}  // namespace kst::test
