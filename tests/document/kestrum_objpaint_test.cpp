// The document's members for single objects, caller signs and windows
// against their C functions: for the same arguments both give the same
// result and leave the same picture. Also the frames of shifted areas and the
// null offset of the C form.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/paint_picture.h"
#include "common/test_paths.h"
#include "document/kst_doclist.h"
#include "foundation/kst_messages.h"
#include "kstmap.h"
#include "objects/kst_objhandles.h"
#include "platform/kst_gdi.h"
#include "platform/kst_text.h"

namespace kst::test {
namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr COLORREF kWhite = 0xFFFFFF;

// A 1000 x 1000 m map painted a metre a pixel: the area covers picture
// columns 350..500 and rows 250..400, the red line runs along row 300.
class KestrumObjectPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    messages_ = ReadyPaintTest();
    const std::vector<SheetObjectLayout> objects = {
        PaintObject(1, kPaintArea, {600, 350, 750, 350, 750, 500, 600, 500, 600, 350}),
        PaintObject(0, kPaintRedLine, {700, 320, 700, 900})};
    handle_ = mapOpenDataUn(Utf8ToUtf16(WritePaintMap(dir_.path(), objects, 1000, 1000)).c_str(), 0);
    ASSERT_NE(handle_, 0);
    doc_ = Doc(handle_);
    ReadyMetrePixelView(doc_->GetPaintControl(), 1000, 1000);
    dcA_ = CreateDibDC(kWidth, kHeight, reinterpret_cast<void**>(&bitsA_));
    dcB_ = CreateDibDC(kWidth, kHeight, reinterpret_cast<void**>(&bitsB_));
    ASSERT_TRUE(dcA_ && dcB_ && bitsA_ && bitsB_);
    info_ = mapCreateObject(handle_, 1, 0, 0);
    ASSERT_NE(mapReadObjectByNumber(handle_, 0, info_, 1, 1), 0);  // the area
  }
  void TearDown() override {
    if (info_) mapFreeObject(info_);
    if (dcA_) DeleteDC(dcA_);
    if (dcB_) DeleteDC(dcB_);
    if (handle_) mapCloseData(handle_);
    SetMessageEnable(messages_);
  }
  // Both pictures cleared to white.
  void Clear() {
    RECT all{0, 0, kWidth, kHeight};
    HBRUSH brush = CreateSolidBrush(kWhite);
    FillRect(dcA_, &all, brush);
    FillRect(dcB_, &all, brush);
    DeleteObject(brush);
    SetViewportOrgEx(dcA_, 0, 0, nullptr);
    SetViewportOrgEx(dcB_, 0, 0, nullptr);
  }
  bool SamePictures() const { return std::memcmp(bitsA_, bitsB_, size_t(kWidth) * kHeight * 4) == 0; }
  int Inked(HDC dc) const {
    int n = 0;
    for (int y = 0; y < kHeight; y += 2)
      for (int x = 0; x < kWidth; x += 2) n += GetPixel(dc, x, y) != kWhite;
    return n;
  }
  TObjectInfo& Area() { return *ObjectOf(info_); }
  // The document's own picture (bottom-up BGRX), where the screen road
  // draws without a device context: cleared to white, and its pixel (x, y).
  void ClearPicture() {
    ASSERT_EQ(imgGetDibDescribeEx(handle_, &picture_), 1);
    for (int y = 0; y < picture_.Height; ++y)
      for (int x = 0; x < picture_.Width; ++x)
        std::memcpy(picture_.Bits + ptrdiff_t(picture_.RowBytes) * y + 4 * x, &kWhite, 4);
  }
  COLORREF PicturePixel(int x, int y) const {
    uint32_t v = 0;
    std::memcpy(&v, picture_.Bits + ptrdiff_t(picture_.RowBytes) * (picture_.Height - 1 - y) + 4 * x, 4);
    return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);  // BGRX to a colour reference
  }

  ScratchDir dir_{"kestrum_objpaint"};
  int messages_ = 0;
  HMAP handle_ = 0;
  TKestrum* doc_ = nullptr;
  HDC dcA_ = 0, dcB_ = 0;  // A: the member, B: the C function
  char* bitsA_ = nullptr;
  char* bitsB_ = nullptr;
  HOBJ info_ = 0;
  DIBDESCRIBE picture_{};
};

TEST_F(KestrumObjectPaint, MapObjectsWithinTheMarginAreDrawnAndBeyondItSkipped) {
  // The area ends at column 500: 50 pixels outside is within the 64-pixel
  // margin, 70 is beyond it.
  struct Case {
    int left;
    int result;
  } cases[] = {{0, 1}, {550, 1}, {570, 0}};
  for (const Case& c : cases) {
    RECT rect{c.left, 0, c.left + kWidth, kHeight};
    Clear();
    EXPECT_EQ(doc_->PaintMapObject95(dcA_, rect, Area(), nullptr), c.result) << c.left;
    EXPECT_EQ(mapPaintMapObject95(handle_, dcB_, &rect, nullptr, info_), c.result) << c.left;
    EXPECT_TRUE(SamePictures()) << c.left;
    Clear();
    EXPECT_EQ(doc_->PaintMapObject95(dcA_, rect, nullptr, &Area()), c.result) << c.left;
    EXPECT_EQ(doc_->PaintMapObject(dcB_, rect, Area(), nullptr, nullptr), c.result) << c.left;
    EXPECT_TRUE(SamePictures()) << c.left;
  }
  RECT rect{0, 0, kWidth, kHeight};
  Clear();
  ASSERT_EQ(doc_->PaintMapObject95(dcA_, rect, Area(), nullptr), 1);
  EXPECT_EQ(GetPixel(dcA_, 420, 320), kPaintGreen);
  EXPECT_EQ(doc_->PaintMapObject95(dcA_, rect, nullptr, nullptr), 0);

  // Shifted by offsets of a kind, against the C form.
  for (int kind : {2, 3, 1}) {
    DOUBLEPOINT offset{kind == 2 ? 30.6 : 30.0, kind == 2 ? -20.2 : 0.0};
    Clear();
    const int a = doc_->PaintOffsetMapObject(dcA_, rect, Area(), nullptr, &offset, kind);
    const int b = mapPaintOffsetMapObject95(handle_, dcB_, &rect, nullptr, info_, &offset, kind);
    EXPECT_EQ(a, 1) << kind;
    EXPECT_EQ(a, b) << kind;
    EXPECT_TRUE(SamePictures()) << kind;
    EXPECT_EQ(doc_->PaintOffsetMapObject95(dcA_, rect, nullptr, &Area(), &offset, kind), 1) << kind;
  }
  DOUBLEPOINT offset{0, 0};
  EXPECT_EQ(doc_->PaintOffsetMapObject(dcA_, rect, Area(), nullptr, nullptr, 2), 0);
  EXPECT_EQ(doc_->PaintOffsetMapObject95(dcA_, rect, nullptr, nullptr, &offset, 2), 0);
}

TEST_F(KestrumObjectPaint, AMapObjectShiftedDownIsFilledWhereItLands) {
  // Its own sign, and a caller's solid fill through the screen road (mask
  // pen over white, into the document's picture), which bounds its work by
  // the object's frame.
  RECT rect{0, 0, kWidth, kHeight};
  POINT down{0, 60};  // rows 310..460: beyond the unshifted frame's bottom
  Clear();
  ASSERT_EQ(doc_->PaintMapObject(dcA_, rect, Area(), nullptr, &down), 1);
  EXPECT_EQ(GetPixel(dcA_, 420, 450), kPaintGreen);
  EXPECT_EQ(GetPixel(dcA_, 420, 270), kWhite);
  IMGSQUARE fill{0x0000C0};
  PAINTPARM solid{135, 9 | 0x6000000, reinterpret_cast<char*>(&fill)};
  ClearPicture();
  ASSERT_EQ(doc_->PaintMapObject(0, rect, Area(), &solid, &down), 1);
  EXPECT_EQ(PicturePixel(420, 450), COLORREF(0x0000C0));
  EXPECT_EQ(PicturePixel(420, 270), kWhite);
}

TEST_F(KestrumObjectPaint, CallerGeometriesLandRelativeToTheRectangle) {
  // Two parts of 3 and 4 points with the rectangle's corner at (100, 100):
  // (150.4, 120.6) becomes the picture point (50, 21).
  IMGLINE line{0x00FFFF, 250};  // one pixel
  PAINTPARM parm{128, 13, reinterpret_cast<char*>(&line)};
  DOUBLEPOINT points[7] = {{150.4, 120.6}, {150.4, 160}, {190, 160}, {300, 300}, {350, 300}, {350, 350}, {300, 350}};
  int32_t counts[2] = {3, 4};
  PLACEDATA place{points, counts, 2, 0, nullptr};
  RECT rect{100, 100, 100 + kWidth, 100 + kHeight};
  Clear();
  ASSERT_EQ(doc_->PaintUserObject95(dcA_, rect, &parm, &place, 2, nullptr), 1);
  ASSERT_EQ(mapPaintUserObject95(handle_, dcB_, &rect, &parm, &place, 2), 1);
  EXPECT_TRUE(SamePictures());
  EXPECT_EQ(GetPixel(dcA_, 50, 21), COLORREF(0x00FFFF));
  EXPECT_EQ(GetPixel(dcA_, 200, 200), COLORREF(0x00FFFF)) << "the second part at (300, 300)";

  // The form that moves the viewport origin by the corner.
  Clear();
  ASSERT_EQ(doc_->PaintUserObject(dcA_, rect, &parm, &place, 2, nullptr), 1);
  ASSERT_EQ(mapPaintUserObject(handle_, dcB_, &rect, &parm, &place, 2), 1);
  EXPECT_TRUE(SamePictures());
  EXPECT_EQ(GetPixel(dcA_, 150, 121), COLORREF(0x00FFFF));
  POINT origin{};
  GetViewportOrgEx(dcA_, &origin);
  EXPECT_EQ(origin.x, 0);

  // A pixel offset, and an offset of a kind against the C form.
  Clear();
  POINT shift{5, 7};
  ASSERT_EQ(doc_->PaintUserObject(dcA_, rect, &parm, &place, 2, nullptr, &shift), 1);
  EXPECT_EQ(GetPixel(dcA_, 55, 28), COLORREF(0x00FFFF));
  for (int kind : {2, 3, 1}) {
    DOUBLEPOINT offset{kind == 2 ? 5.7 : 120.0, kind == 2 ? 7.2 : 150.0};
    Clear();
    const int a = doc_->PaintOffsetUserObject95(dcA_, rect, &parm, &place, &offset, kind, nullptr);
    const int b = mapPaintOffsetUserObject95(handle_, dcB_, &rect, &parm, &place, &offset, kind);
    EXPECT_EQ(a, b) << kind;
    EXPECT_TRUE(SamePictures()) << kind;
  }
  EXPECT_EQ(doc_->PaintOffsetUserObject95(dcA_, rect, &parm, &place, nullptr, 2, nullptr), 0);
  EXPECT_EQ(doc_->PaintUserObject95(dcA_, rect, nullptr, &place, 2, nullptr), 0);
  EXPECT_EQ(doc_->PaintUserObject95(dcA_, rect, &parm, nullptr, 2, nullptr), 0);

  // The C form takes a null offset as (0, 0).
  Clear();
  RECT corner{0, 0, kWidth, kHeight};
  ASSERT_EQ(mapPaintOffsetUserObject95(handle_, dcA_, &corner, &parm, &place, nullptr, 2), 1);
  ASSERT_EQ(mapPaintUserObject95(handle_, dcB_, &corner, &parm, &place, 2), 1);
  EXPECT_TRUE(SamePictures());
}

TEST_F(KestrumObjectPaint, TheTextChainEndsTheParts) {
  IMGTEXT text{};
  text.Color = 0x000000;
  text.BkgndColor = text.ShadeColor = 0xFFFFFFFF;
  text.Height = 4000;
  text.Weight = 400;
  text.Horizontal = 1;
  PAINTPARM parm{142, 13, reinterpret_cast<char*>(&text)};
  // Records: int32 length (the whole record), then the text.
  std::vector<char> chain(64, 0);
  size_t at = 0;
  for (const char* word : {"AB", "CD"}) {
    const int32_t length = static_cast<int32_t>(4 + std::strlen(word) + 1);
    std::memcpy(&chain[at], &length, 4);
    std::memcpy(&chain[at + 4], word, std::strlen(word) + 1);
    at += size_t(length);
  }
  DOUBLEPOINT points[6] = {{50, 100}, {150, 100}, {50, 200}, {150, 200}, {50, 300}, {150, 300}};
  int32_t counts[3] = {2, 2, 2};
  PLACEDATA three{points, counts, 3, 0, chain.data()};
  PLACEDATA two{points, counts, 2, 0, chain.data()};
  RECT rect{0, 0, kWidth, kHeight};
  Clear();
  ASSERT_EQ(doc_->PaintUserObject95(dcA_, rect, &parm, &three, 2, nullptr), 1);
  ASSERT_EQ(mapPaintUserObject95(handle_, dcB_, &rect, &parm, &three, 2), 1);
  EXPECT_TRUE(SamePictures());
  EXPECT_GT(Inked(dcA_), 0);
  Clear();
  ASSERT_EQ(mapPaintUserObject95(handle_, dcB_, &rect, &parm, &two, 2), 1);
  ASSERT_EQ(doc_->PaintUserObject95(dcA_, rect, &parm, &three, 2, nullptr), 1);
  EXPECT_TRUE(SamePictures()) << "the third part is not drawn";
  three.Texts = nullptr;
  EXPECT_EQ(doc_->PaintUserObject95(dcA_, rect, &parm, &three, 2, nullptr), 0);
}

TEST_F(KestrumObjectPaint, AShiftedCallerAreaIsFilledWhereItLands) {
  // Function 255 with the area kind: a square of 40 pixels shifted down by
  // 100 rows is filled over its whole shifted place.
  int32_t own[2] = {-1, kPaintArea};
  PAINTPARM sign{255, 13, reinterpret_cast<char*>(own)};
  DOUBLEPOINT square[5] = {{100, 100}, {140, 100}, {140, 140}, {100, 140}, {100, 100}};
  int32_t five[1] = {5};
  PLACEDATA area{square, five, 1, 0, nullptr};
  RECT rect{0, 0, kWidth, kHeight};
  DOUBLEPOINT down{0, 100};
  Clear();
  ASSERT_EQ(doc_->PaintOffsetUserObject95(dcA_, rect, &sign, &area, &down, 2, nullptr), 1);
  EXPECT_EQ(GetPixel(dcA_, 120, 120), kWhite);
  EXPECT_EQ(GetPixel(dcA_, 120, 220), kPaintGreen);
  EXPECT_EQ(GetPixel(dcA_, 120, 236), kPaintGreen);
  // A solid fill through the screen road (mask pen over white, into the
  // document's picture).
  IMGSQUARE fill{0x0000C0};
  PAINTPARM solid{135, 9 | 0x6000000, reinterpret_cast<char*>(&fill)};
  ClearPicture();
  POINT shift{0, 100};
  ASSERT_EQ(doc_->PaintUserObject(0, rect, &solid, &area, 2, nullptr, &shift), 1);
  EXPECT_EQ(PicturePixel(120, 120), kWhite);
  EXPECT_EQ(PicturePixel(120, 220), COLORREF(0x0000C0));
  EXPECT_EQ(PicturePixel(120, 236), COLORREF(0x0000C0));
}

TEST_F(KestrumObjectPaint, WindowsShowTheDocumentAtAPoint) {
  const HWND windowA = 0x5201, windowB = 0x5202;
  ASSERT_EQ(kstSetWindowDC(windowA, dcA_), 1);
  ASSERT_EQ(kstSetWindowDC(windowB, dcB_), 1);
  // Kind 2 at (300.4, 200.6) on a 640 x 480 client area paints the picture
  // rectangle (300, 201, 940, 681).
  DOUBLEPOINT at{300.4, 200.6};
  Clear();
  doc_->View(windowA, &at, 0, 2);
  mapView(handle_, windowB, 0, &at, 2);
  EXPECT_TRUE(SamePictures());
  EXPECT_EQ(GetPixel(dcA_, 420 - 300, 320 - 201), kPaintGreen);
  RECT expected{300, 201, 940, 681};
  Clear();
  doc_->View(windowA, &at, 0, 2);
  ASSERT_EQ(mapPaint95(handle_, dcB_, 0, &expected), 1);
  EXPECT_TRUE(SamePictures()) << "the painter's rectangle at (300, 201)";
  doc_->View(windowA, nullptr, 0, 2);  // nothing, no crash

  // The plane point (750, 350): the area's north-west corner at the
  // window's corner.
  DOUBLEPOINT plane{750, 350};
  Clear();
  doc_->View(windowA, &plane, 0, 3);
  mapView(handle_, windowB, 0, &plane, 3);
  EXPECT_TRUE(SamePictures());
  EXPECT_EQ(GetPixel(dcA_, 2, 2), kPaintGreen);

  DOUBLEPOINT corner{0, 0};
  Clear();
  EXPECT_EQ(doc_->ViewObject(windowA, &corner, &Area(), 2), 1);
  EXPECT_EQ(mapViewObject(handle_, windowB, &corner, info_, 2), 1);
  EXPECT_TRUE(SamePictures());
  EXPECT_EQ(doc_->ViewObject(windowA, &corner, nullptr, 2), 0);
  EXPECT_EQ(doc_->ViewObject(windowA, nullptr, &Area(), 2), 0);

  Clear();
  EXPECT_EQ(doc_->ViewMapObject(windowA, &corner, nullptr, &Area(), 2), 1);
  EXPECT_EQ(mapViewMapObject(handle_, windowB, &corner, nullptr, info_, 2), 1);
  EXPECT_TRUE(SamePictures());
  DOUBLEPOINT down{0, 25};
  Clear();
  EXPECT_EQ(doc_->ViewOffsetMapObject(windowA, &corner, nullptr, &Area(), down, 2), 1);
  EXPECT_EQ(mapViewOffsetMapObject(handle_, windowB, &corner, nullptr, info_, &down, 2), 1);
  EXPECT_TRUE(SamePictures());

  IMGLINE line{0x00FFFF, 750};
  PAINTPARM parm{128, 13, reinterpret_cast<char*>(&line)};
  DOUBLEPOINT points[2] = {{20, 60}, {380, 60}};
  int32_t counts[1] = {2};
  PLACEDATA place{points, counts, 1, 0, nullptr};
  Clear();
  EXPECT_EQ(doc_->ViewUserObject(windowA, &corner, &parm, &place, 2, nullptr), 1);
  EXPECT_EQ(mapViewUserObject(handle_, windowB, &corner, &parm, &place, 2), 1);
  EXPECT_TRUE(SamePictures());
  Clear();
  EXPECT_EQ(doc_->ViewOffsetUserObject(windowA, &corner, &parm, &place, down, 2, nullptr), 1);
  EXPECT_EQ(mapViewOffsetUserObject(handle_, windowB, &corner, &parm, &place, &down, 2), 1);
  EXPECT_TRUE(SamePictures());
  EXPECT_EQ(GetPixel(dcA_, 200, 85), COLORREF(0x00FFFF));

  // A window without a device context.
  ASSERT_EQ(kstSetWindowDC(windowA, 0), 1);
  EXPECT_EQ(doc_->ViewUserObject(windowA, &corner, &parm, &place, 2, nullptr), 0);
  EXPECT_EQ(doc_->ViewObject(windowA, &corner, &Area(), 2), 0);
  ASSERT_EQ(kstSetWindowDC(windowB, 0), 1);
}

}  // namespace
}  // namespace kst::test
