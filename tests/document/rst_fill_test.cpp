// Filling a document's raster inside its border through the exported
// interface: a border set from plane rings, every element whose centre
// lies inside the stored border takes the value and every other element
// keeps its own, after closing and opening again (an independent even-odd
// test of each element centre judges); bad handles and numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/doc_fixture.h"
#include "document/kst_rstdoc.h"
#include "document/rst_fixture.h"
#include "objects/kst_dataedit.h"
#include "raster/kst_rst.h"

namespace kst::test {
namespace {

constexpr DOUBLEPOINT kOrigin{5000000, 400000};
constexpr int kWidth = 700, kHeight = 600;

int Pattern(int r, int c) { return (r * 5 + c * 3) % 241; }

using Ring = std::vector<std::pair<double, double>>;  // (column, row) elements

bool Inside(const std::vector<Ring>& rings, double x, double y) {
  bool in = false;
  for (const Ring& ring : rings)
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
      const auto& a = ring[i];
      const auto& b = ring[j];
      if ((a.second > y) != (b.second > y) &&
          x < (b.first - a.first) * (y - a.second) / (b.second - a.second) + a.first)
        in = !in;
    }
  return in;
}

class RstFill : public DocumentTest {
 protected:
  std::string Raster() {
    RasterLayout l;
    l.width = kWidth, l.height = kHeight, l.bits = 8, l.element = 1, l.origin = kOrigin;
    l.value = Pattern;
    const std::string path = dir_.file("fill.rsw");
    EXPECT_TRUE(WriteRaster(path, l));
    return path;
  }
};

TEST_F(RstFill, TheVisiblePartTakesTheValue) {
  const std::string path = Raster();
  HMAP doc = mapOpenDataUn(U(path).c_str(), 0);
  ASSERT_NE(doc, 0);
  // Plane rings (X north, Y east): a slanted quadrilateral and a hole.
  const double x0 = kOrigin.X, y0 = kOrigin.Y;
  const std::vector<std::vector<DOUBLEPOINT>> rings = {
      {{x0 + 40.3, y0 + 60.7}, {x0 + 250.2, y0 + 650.4}, {x0 + 570.6, y0 + 610.1}, {x0 + 530.9, y0 + 30.8}},
      {{x0 + 200.4, y0 + 200.2}, {x0 + 300.7, y0 + 420.9}, {x0 + 380.1, y0 + 260.3}}};
  const HOBJ border = mapCreateObject(doc, 1, 0x7FFC7FFC, 0);
  ASSERT_NE(border, 0);
  for (size_t k = 0; k < rings.size(); ++k) {
    if (k > 0) {
      ASSERT_EQ(mapCreateSubject(border), int(k));
    }
    for (const DOUBLEPOINT& p : rings[k]) mapAppendPointPlane(border, p.X, p.Y, int(k));
    mapAppendPointPlane(border, rings[k][0].X, rings[k][0].Y, int(k));
  }
  ASSERT_EQ(mapSetRstBorderEx(doc, 1, border, 1), 1);
  mapFreeObject(border);
  // The border as the raster keeps it, in elements: the oracle's rings.
  TDataEdit* stored = RstLayer(doc, 1)->GetRstBorder();
  ASSERT_NE(stored, nullptr);
  std::vector<Ring> judged;
  for (int s = 0; s <= stored->SubjectCount(); ++s) {
    Ring ring;
    for (int k = 1; k <= stored->SubjectPointCount(s); ++k) {
      double x = 0, y = 0;
      ASSERT_EQ(stored->PointXY(k, s, x, y), 1);
      ring.emplace_back(x, y);
    }
    if (ring.size() > 1 && ring.front() == ring.back()) ring.pop_back();
    judged.push_back(ring);
  }
  ASSERT_EQ(judged.size(), 2u);
  ASSERT_EQ(mapFillRstVisiblePart(doc, 1, 250), 1);
  mapCloseData(doc);

  doc = mapOpenDataUn(U(path).c_str(), 0);
  ASSERT_NE(doc, 0);
  int inside = 0, wrongInside = 0, wrongOutside = 0;
  for (int r = 0; r < kHeight; ++r)
    for (int c = 0; c < kWidth; ++c) {
      int32_t v = -1;
      ASSERT_EQ(mapGetRstPoint(doc, 1, &v, r, c), 1);
      if (Inside(judged, c + 0.5, r + 0.5)) {
        ++inside;
        wrongInside += v != 250;
      } else {
        wrongOutside += v != Pattern(r, c);
      }
    }
  EXPECT_EQ(wrongInside, 0);
  EXPECT_EQ(wrongOutside, 0);
  EXPECT_GT(inside, 150000);
  // Bad handles and raster numbers change nothing.
  EXPECT_EQ(mapFillRstVisiblePart(0, 1, 7), 0);
  EXPECT_EQ(mapFillRstVisiblePart(doc, 0, 7), 0);
  EXPECT_EQ(mapFillRstVisiblePart(doc, 2, 7), 0);
  int32_t v = -1;
  ASSERT_EQ(mapGetRstPoint(doc, 1, &v, 0, 0), 1);
  EXPECT_EQ(v, Pattern(0, 0));
  mapCloseData(doc);
}

TEST_F(RstFill, ARasterOpenForReadingIsLeftAsItIs) {
  const std::string path = Raster();
  const std::vector<unsigned char> before = ReadBytes(path);
  const HMAP doc = mapOpenDataUn(U(path).c_str(), 0x80000000);
  ASSERT_NE(doc, 0);
  EXPECT_EQ(mapFillRstVisiblePart(doc, 1, 9), 0);
  mapCloseData(doc);
  EXPECT_EQ(ReadBytes(path), before);
}

}  // namespace
}  // namespace kst::test
