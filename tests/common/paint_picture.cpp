/*
 * Gives painting tests their classifier, objects, one-sheet map, views and PNG copies. A test
 * calls ReadyPaintTest first, writes a map with WritePaintMap, and readies a view either over the
 * paint control's own DIB or for a Canvas. Plane X runs north and Y east, so X picks the row and Y
 * the column in both ways.
 */
#include "common/paint_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/object_semantics.h"
#include "common/oracle.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "objects/kst_objmap.h"
#include "render/kst_render_seams.h"
#include "foundation/kst_font_table.h"
#include "platform/kst_gdiplus.h"

namespace kst::test {

int ReadyPaintTest() {
  const int messages = SetMessageEnable(0);
  InstallVectorMapServices();
  InstallVectorMapViews();
  UseObjectSemantics();
  return messages;
}

RscFileLayout PaintClassifier() {
  RscFileLayout rsc = SmallClassifier();
  RscKindLayout area = KindLayout(80100, "AREA", "Area", 1, 1);
  area.function = 135;
  area.params = {kPaintGreen};
  RscKindLayout red = KindLayout(80200, "RED", "Red line", 0, 1);
  red.function = 128;
  red.params = {kPaintRed, 1500};
  RscKindLayout blue = KindLayout(80300, "BLUE", "Blue line", 0, 1);
  blue.function = 128;
  blue.params = {kPaintBlue, 1500};
  rsc.kinds.insert(rsc.kinds.end(), {area, red, blue});
  // A kind's internal code is its place counted from 1, so the nineteen small kinds plus these
  // three must end at 22, or the kPaint codes would name other kinds.
  EXPECT_EQ(rsc.kinds.size(), size_t(kPaintBlueLine));
  return rsc;
}

SheetObjectLayout PaintObject(uint16_t local, uint16_t code, std::vector<int32_t> points) {
  SheetObjectLayout o;
  o.local = local;
  o.code = code;
  o.points = std::move(points);
  return o;
}

bool ReadyPaintView(TPaintControl& paint) {
  paint.SetVisualType(1);
  double px = 3000, py = 3000;
  paint.SetPixel(px, py);
  DFRAME region{0, 0, 100, 100};
  // At 3000 pixels a metre of screen, scale 1:3000 makes one pixel one plane metre, so the
  // 100-metre region fills the 100-pixel DIB.
  paint.InitRegion(&region, 3000);  // a metre a pixel
  paint.SetShowScale(10000);
  RECT r{0, 0, 100, 100};
  paint.SetDrawPlace(r);
  if (!paint.Dib().CreateDib32(100, 100, 4)) return false;
  paint.ClearDibRect(0xFFFFFF);
  return true;
}

uint32_t PaintedPixel(TPaintControl& paint, int x, int y) {
  // Plane point (30, 20) is column 20, row 70. X must lie in 1..100 and Y in 0..99, since X = 0
  // would give row 100, one past the last.
  const int column = y, row = 100 - x;
  // Rows are stored bottom-up, so a lower picture row lies at a smaller address and is subtracted
  // from the top row.
  return *reinterpret_cast<uint32_t*>(paint.Dib().TopRow() + 4 * column -
                                      static_cast<ptrdiff_t>(row) * paint.Dib().RowBytes()) &
         0xFFFFFF;
}

void SavePaintedPng(TPaintControl& paint, const std::string& name) {
  gdiplus::Bitmap bitmap(100, 100);
  // PaintedPixel clears the top byte, so full opacity is put back here; passing 100 - row makes it
  // read exactly this row.
  for (int row = 0; row < 100; ++row)
    for (int column = 0; column < 100; ++column)
      bitmap.Bits()[row * 100 + column] = 0xFF000000u | PaintedPixel(paint, 100 - row, column);
  const std::filesystem::path folder = std::filesystem::path(KST_TEST_BINARY_DIR) / "paint_pictures";
  std::filesystem::create_directories(folder);
  const std::string file = (folder / name).string();
  ASSERT_TRUE(bitmap.SavePng(file));
  if (::kst::test::Wanted(HasProgram("pngcheck"), "pngcheck")) {
    EXPECT_NE(CommandOutput("pngcheck " + file).find("OK"), std::string::npos) << file;
  }
}

Canvas::Canvas(int w, int h) : width(w), height(h) { dc = CreateDibDC(w, h, nullptr); }
Canvas::~Canvas() {
  // dc stays 0 when no context could be made, and then there is nothing to delete.
  if (dc) DeleteDC(dc);
}
COLORREF Canvas::At(int x, int y) const { return GetPixel(dc, x, y); }
void Canvas::Fill(COLORREF colour) {
  RECT all{0, 0, width, height};
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &all, brush);
  DeleteObject(brush);
}

void SaveCanvas(HDC dc, const std::string& name) {
  SurfaceInfo s{};
  ASSERT_TRUE(GetSurface(dc, &s));
  const std::filesystem::path folder = std::filesystem::path(KST_TEST_BINARY_DIR) / "paint_pictures";
  std::filesystem::create_directories(folder);
  const std::string file = (folder / name).string();
  ASSERT_TRUE(SavePng(file, s.top, s.width, s.height, s.step, false));
  if (::kst::test::Wanted(HasProgram("pngcheck"), "pngcheck")) {
    EXPECT_NE(CommandOutput("pngcheck " + file).find("OK"), std::string::npos) << file;
  }
}

std::string WritePaintMap(const std::string& folder, const std::vector<SheetObjectLayout>& objects, int width,
                          int height) {
  return WritePaintMap(folder, objects, width, height, PaintClassifier());
}

std::string WritePaintMap(const std::string& folder, const std::vector<SheetObjectLayout>& objects, int width,
                          int height, const RscFileLayout& rsc, double x0, double y0) {
  const auto bytes = rsc.Build();
  // The file name must equal rscName below, by which the passport refers to its classifier.
  WriteBytes(folder + "/paint.rsc", std::vector<unsigned char>(bytes.begin(), bytes.end()));
  PassportLayout l;
  l.mapName = "Paint";
  l.rscName = "paint.rsc";
  l.scale = 10000;
  l.deviceCapability = 10000;
  PassportSheetLayout sheet = SheetFilesLayout("p1");
  // Height extends X and width extends Y: from (0, 0), width 200 and height 100 end at (100, 200).
  // The corners then run south-west, north-west, north-east, south-east.
  const double x1 = x0 + height, y1 = y0 + width;
  const double frame[4] = {x0, y0, x1, y1};
  const double corners[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
  std::copy(frame, frame + 4, sheet.frame);
  std::copy(corners, corners + 8, sheet.corners);
  l.sheets.push_back(sheet);
  return WriteSheetMap(folder, "paint.sit", l, {objects});
}

void ReadyMetrePixelView(TPaintControl& paint, int width, int height, double x0, double y0) {
  paint.SetVisualType(1);
  // These are process-wide values and are not put back here, so they also hold for views made
  // later.
  HorPixelInMeter = VerPixelInMeter = 3000;
  double px = 3000, py = 3000;
  paint.SetPixel(px, py);
  DFRAME region{x0, y0, x0 + height, y0 + width};
  paint.InitRegion(&region, 3000);
  paint.SetShowScale(10000);
}

}  // namespace kst::test
