// The document's label functions of the object interface: the rectangle a
// host leaves out, and the outline of a drawn label placed at the object's
// first point in plane metres, with the text primitives of sign drawing
// stood in for by a table of our own. The object has no kind; its own
// graphic description holds a text (142).
#include <cmath>
#include <cstring>
#include <vector>

#include "common/edit_map.h"
#include "doc_fixture.h"
#include "kstmap.h"
#include "objects/kst_objinfo.h"
#include "render/kst_paint_text.h"
#include "render/kst_text_sign.h"

namespace kst {
namespace {

RECT gRect;
float gSetupScale = 0;
// Picture offsets of the outline the stand-in draws.
const double kOutline[3][2] = {{0, 0}, {12, 0}, {12, 6}};

// The box: corners i at (i, 10 i); the draw place's size is kept.
int Border(TPaintControl& paint, POLYDATAEX& data, const IMGTEXT&, float) {
  gRect = RECT{0, 0, paint.GetDrawSize()[0], paint.GetDrawSize()[1]};
  for (int i = 0; i < 4; ++i) data.Points[i] = {i, 10 * i};
  return 1;
}

int TextSetup(TPaintControl&, IMGTEXT&, float scale) {
  gSetupScale = scale;
  return 1;
}

int Contour(TPaintControl&, POLYDATAEX&, const IMGTEXT&, float, TObjectInfo& target) {
  for (const auto& p : kOutline)
    if (!target.AppendPointPlane(p[0], p[1], 0)) return 0;
  return 1;
}

class ObjectText : public test::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    std::vector<test::SheetObjectLayout> objects(1);
    objects[0].points = {1000, 2000, 1500, 2600};
    objects[0].code = 0;
    objects[0].graphics = test::OneElementGraphic(142, std::vector<uint32_t>(8, 0));
    test::WriteEditMap(dir_.path(), "labels.sit", "l1", objects);
    doc_ = mapOpenDataUn(U(dir_.file("labels.sit")).c_str(), 0);
    ASSERT_NE(doc_, 0);
    info_ = mapCreateObject(doc_, 1, 0x7FFC7FFC, 0);
    target_ = mapCreateObject(doc_, 1, 0x7FFC7FFC, 0);
    ASSERT_EQ(mapReadObjectByNumber(doc_, 0, info_, 1, 1), info_);
  }
  void TearDown() override {
    InstallTextSigns();  // the library's own label drawing back
    mapFreeObject(info_);
    mapFreeObject(target_);
    mapCloseData(doc_);
    DocumentTest::TearDown();
  }
  HMAP doc_ = 0;
  HOBJ info_ = 0, target_ = 0;
};

TEST_F(ObjectText, NothingUntilTheLabelDrawingIsInstalled) {
  InstallPaintTextAccess({});
  DRAWBOX box{};
  EXPECT_EQ(mapGetPaintTextBorder(doc_, 0, nullptr, info_, &box), 0);
  EXPECT_EQ(mapGetTextContour(info_, target_), 0);
}

TEST_F(ObjectText, BorderTakesTheWholeRectangleWhenNoneIsGiven) {
  InstallPaintTextAccess({Border, TextSetup, Contour});
  DRAWBOX box{};
  ASSERT_EQ(mapGetPaintTextBorder(doc_, 0, nullptr, info_, &box), 1);
  EXPECT_EQ(gRect.right, 1000000);
  EXPECT_EQ(gRect.bottom, 1000000);
  EXPECT_EQ(box.Corners[3].Y, 30);
  const RECT given{5, 6, 70, 80};
  ASSERT_EQ(mapGetPaintTextBorder(doc_, 0, &given, info_, &box), 1);
  EXPECT_EQ(gRect.right, 65);
  EXPECT_EQ(gRect.bottom, 74);
  EXPECT_EQ(mapGetPaintTextBorder(0, 0, nullptr, info_, &box), 0);
  EXPECT_EQ(mapGetPaintTextBorder(doc_, 0, nullptr, info_, nullptr), 0);
  EXPECT_EQ(mapGetPaintTextBorder(doc_, 0, nullptr, 0, &box), 0);
}

TEST_F(ObjectText, ContourIsPlacedAtTheFirstPointInPlaneMetres) {
  InstallPaintTextAccess({Border, TextSetup, Contour});
  ASSERT_EQ(mapGetTextContour(info_, target_), 1);
  EXPECT_GT(gSetupScale, 0.0f);  // the text was set up for its size
  TObjectInfo* info = reinterpret_cast<TObjectInfo*>(info_);
  TObjectInfo* target = reinterpret_cast<TObjectInfo*>(target_);
  DOUBLEPOINT first{};
  ASSERT_EQ(info->GetPlanePoint(first, 1, 0), 1);
  double ax = first.X, ay = first.Y;
  mapPlaneToPicture(doc_, &ax, &ay);
  ASSERT_EQ(target->Metric().SubjectPointCount(0), 3);
  for (int k = 1; k <= 3; ++k) {
    double x = ax + kOutline[k - 1][0], y = ay + kOutline[k - 1][1];
    mapPictureToPlane(doc_, &x, &y);
    DOUBLEPOINT p{};
    ASSERT_EQ(target->GetPlanePoint(p, k, 0), 1);
    EXPECT_NEAR(p.X, x, 1e-6) << k;
    EXPECT_NEAR(p.Y, y, 1e-6) << k;
  }
  // The first outline point is the object's first point itself.
  DOUBLEPOINT p{};
  target->GetPlanePoint(p, 1, 0);
  EXPECT_NEAR(p.X, first.X, 1e-6);
  EXPECT_NEAR(p.Y, first.Y, 1e-6);
  // A label that cannot be drawn, or a handle given twice, gives 0.
  InstallPaintTextAccess({Border, TextSetup, nullptr});
  EXPECT_EQ(mapGetTextContour(info_, target_), 0);
  InstallPaintTextAccess({Border, TextSetup, Contour});
  EXPECT_EQ(mapGetTextContour(info_, info_), 0);
  EXPECT_EQ(mapGetTextContour(info_, 0), 0);
}

TEST_F(ObjectText, LibraryLabelBoxAndContourAgree) {
  // The library's own text drawing: the box of the label and its outline
  // through the C interface describe the same turned rectangle.
  InstallTextSigns();
  // A text object (localization 3) of a map of its own, its label put on
  // the handle.
  std::vector<test::SheetObjectLayout> objects(1);
  objects[0].points = {1000, 2000, 1500, 2600};
  objects[0].code = 0;
  objects[0].local = 3;
  IMGTEXT style{};
  style.Height = 4000;
  style.BkgndColor = style.ShadeColor = 0xFFFFFFFFu;
  std::vector<uint32_t> words(8);
  std::memcpy(words.data(), &style, sizeof style);
  objects[0].graphics = test::OneElementGraphic(142, words);
  test::WriteEditMap(dir_.path(), "texts.sit", "t1", objects);
  HMAP doc = mapOpenDataUn(U(dir_.file("texts.sit")).c_str(), 0);
  ASSERT_NE(doc, 0);
  HOBJ info = mapCreateObject(doc, 1, 0x7FFC7FFC, 0), contour = mapCreateObject(doc, 1, 0x7FFC7FFC, 0);
  ASSERT_EQ(mapReadObjectByNumber(doc, 0, info, 1, 1), info);
  ASSERT_EQ(mapPutText(info, "Label", 0), 1);
  DRAWBOX box{};
  const int bordered = mapGetPaintTextBorder(doc, 0, nullptr, info, &box);
  const int outlined = mapGetTextContour(info, contour);
  TObjectInfo* target = reinterpret_cast<TObjectInfo*>(contour);
  struct Close {
    HMAP doc;
    HOBJ a, b;
    ~Close() {
      mapFreeObject(a);
      mapFreeObject(b);
      mapCloseData(doc);
    }
  } close{doc, info, contour};
  ASSERT_EQ(bordered, 1);
  ASSERT_EQ(outlined, 1);
  ASSERT_EQ(target->Metric().SubjectPointCount(0), 5);
  std::vector<DOUBLEPOINT> outline;
  for (int k = 1; k <= 5; ++k) {
    DOUBLEPOINT p{};
    ASSERT_EQ(target->GetPlanePoint(p, k, 0), 1);
    mapPlaneToPicture(doc, &p.X, &p.Y);
    outline.push_back(p);
  }
  EXPECT_NEAR(outline[4].X, outline[0].X, 1e-6);
  EXPECT_NEAR(outline[4].Y, outline[0].Y, 1e-6);
  // The sides of the box, corner by corner, relative to the first corner.
  double side = 0;
  for (int i = 1; i < 4; ++i) {
    EXPECT_NEAR(outline[i].X - outline[0].X, box.Corners[i].X - box.Corners[0].X, 1.0) << i;
    EXPECT_NEAR(outline[i].Y - outline[0].Y, box.Corners[i].Y - box.Corners[0].Y, 1.0) << i;
    side = std::max(side, std::hypot(box.Corners[i].X - box.Corners[0].X, box.Corners[i].Y - box.Corners[0].Y));
  }
  EXPECT_GT(side, 2.0);
}

}  // namespace
}  // namespace kst
