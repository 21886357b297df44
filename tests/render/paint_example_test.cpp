// Legend examples painted by the paint control: the example's size factors,
// a line example copied to a device context at the rectangle's corner, and
// vector signs fitted into the rectangle alone and inside a decorated
// line's record chain, whose lengths must stay inside the element.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_sign_size.h"
#include "common/paint_picture.h"
#include "render/kst_paint_control.h"

namespace kst::test {
namespace {

TEST(PaintExample, SizeFactors) {
  struct RectCase {
    RECT rect;
    double factor;
  } rects[] = {{{0, 0, 50, 80}, 0.5}, {{0, 0, 100, 100}, 1.0}, {{10, 10, 130, 109}, 0.99}, {{0, 0, 0, 40}, 0.0}};
  for (const RectCase& c : rects) EXPECT_DOUBLE_EQ(ExampleRectFactor(c.rect), c.factor) << c.rect.right;

  TMapRsc rsc;
  POLYDATAEX data{};
  EXPECT_DOUBLE_EQ(ExampleSignScale(data), 1.0);  // no classifier
  data.MapRsc = &rsc;
  struct ScaleCase {
    int example;
    double polygon;
    double d;
  } scales[] = {{100, 0, 1.0}, {250, 0, 2.5}, {1000, 300, 20.0}, {10, 50, 0.1}, {200, 150, 3.0}, {100, -5, 1.0}};
  for (const ScaleCase& c : scales) {
    ASSERT_EQ(rsc.SetExampleScale(c.example), 1);
    data.ShowScale = c.polygon;
    EXPECT_DOUBLE_EQ(ExampleSignScale(data), c.d) << c.example << " " << c.polygon;
  }
}

class ExampleCanvas : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(ReadyPaintView(pc_)); }
  void TearDown() override { SignSizeServices().VectorSize = saved_; }
  POLYDATAEX* Line(std::vector<DRAWPOINT> points) {
    points_ = std::move(points);
    counts_ = {int32_t(points_.size())};
    data_ = {};
    data_.Points = points_.data();
    data_.PolyCounts = counts_.data();
    data_.Count = 1;
    data_.Height = -111111.0f;
    return &data_;
  }
  TPaintControl pc_;
  std::vector<DRAWPOINT> points_;
  std::vector<int32_t> counts_;
  POLYDATAEX data_{};
  decltype(SignSizeServices().VectorSize) saved_ = SignSizeServices().VectorSize;
};

TEST_F(ExampleCanvas, LineExampleCopiedAtTheRectangle) {
  Canvas canvas(100, 100);
  canvas.Fill(0x808080);
  const RECT rect{10, 20, 60, 70};
  const IMGLINE line{kPaintRed, 1000};
  POLYDATAEX* data = Line({{0, 25}, {49, 25}});
  ASSERT_EQ(pc_.PaintExampleObjectDib(canvas.dc, 0, rect, 128, reinterpret_cast<const char*>(&line), sizeof line,
                                      data, 0xFFFFFF),
            1);
  EXPECT_EQ(canvas.At(35, 45), COLORREF(kPaintRed));
  EXPECT_EQ(canvas.At(35, 30), COLORREF(0xFFFFFF));  // the back colour inside the rectangle
  EXPECT_EQ(canvas.At(5, 5), COLORREF(0x808080));    // outside it nothing
  // Missing input paints nothing.
  EXPECT_EQ(pc_.PaintExampleObjectDib(canvas.dc, 0, rect, 128, nullptr, 0, data, 0), 0);
  EXPECT_EQ(pc_.PaintExampleObjectDib(canvas.dc, 0, rect, 128, reinterpret_cast<const char*>(&line), sizeof line,
                                      nullptr, 0),
            0);
  EXPECT_EQ(pc_.PaintExampleObjectDib(canvas.dc, 0, RECT{5, 5, 5, 40}, 128, reinterpret_cast<const char*>(&line),
                                      sizeof line, data, 0),
            0);
}

// A vector sign measured as 60 x 60 pixels at sign scale 1 (15000 units)
// with its base point in the middle.
int Measure(const IMGVECTOREX*, size_t, IMAGESIZE* size, TMapRsc*) {
  *size = {};
  size->Length = size->Extent = 15000;
  size->OffsetA = size->OffsetB = 7500;
  return 1;
}

// A draw list of one element of the function with the parameter bytes.
std::vector<char> OneElement(uint16_t number, const std::vector<char>& parameters) {
  std::vector<char> list(12 + 4 + parameters.size(), 0);
  const uint32_t ident = 0x7FFF7FFE, length = uint32_t(list.size());
  std::memcpy(list.data(), &ident, 4);
  std::memcpy(list.data() + 4, &length, 4);
  list[8] = 1;
  const uint16_t head[2] = {uint16_t(4 + parameters.size()), number};
  std::memcpy(list.data() + 12, head, 4);
  std::memcpy(list.data() + 16, parameters.data(), parameters.size());
  return list;
}

void PutRecord(std::vector<char>& bytes, uint16_t length, uint16_t number) {
  const uint16_t head[2] = {length, number};
  const size_t at = bytes.size();
  bytes.resize(at + length, 0);
  std::memcpy(bytes.data() + at, head, 4);
}

TEST_F(ExampleCanvas, VectorSignsAreFittedIntoTheRectangle) {
  Canvas canvas(100, 100);
  const RECT rect{0, 0, 100, 100};
  std::vector<char> vector(64, 0);
  // Nothing measures vector signs yet: the example scale decides and the
  // points stay.
  SignSizeServices().VectorSize = nullptr;
  POLYDATAEX* data = Line({{3, 3}, {9, 9}});
  EXPECT_DOUBLE_EQ(pc_.ExampleSize(149, vector.data(), vector.size(), rect, 1.0, 1.0, *data), -1.0);
  EXPECT_EQ(data->Points[0].X, 3);

  SignSizeServices().VectorSize = Measure;
  pc_.GetDrawSize()[0] = pc_.GetDrawSize()[1] = 100;
  // 60 pixels * 1.5 over 100: 0.9, so the size is 1 / 0.9; the base point
  // in the middle puts the first point at the centre, the second near the
  // right edge.
  EXPECT_DOUBLE_EQ(pc_.ExampleSize(149, vector.data(), vector.size(), rect, 1.0, 1.0, *data), 1.0 / 0.9);
  EXPECT_EQ(data->Points[0].X, 50);
  EXPECT_EQ(data->Points[0].Y, 50);
  EXPECT_EQ(data->Points[1].X, 96);
  EXPECT_EQ(data->Points[1].Y, 50);

  // A compound sign of a decorated line whose chain holds the vector: the
  // two points become the rising diagonal and the size shrinks by 0.7.
  std::vector<char> chain(36, 0);
  PutRecord(chain, 4, 128);
  PutRecord(chain, 4 + 64, 149);
  PutRecord(chain, 4, 128);
  for (int i = 0; i < 4; ++i) PutRecord(chain, 4, 127);
  std::vector<char> compound = OneElement(157, chain);
  data = Line({{3, 3}, {9, 9}});
  EXPECT_NEAR(pc_.ExampleSize(147, compound.data(), compound.size(), rect, 1.0, 0.5, *data), 0.7 / 0.9, 1e-12);
  EXPECT_EQ(data->Points[0].X, 33);
  EXPECT_EQ(data->Points[0].Y, 66);
  EXPECT_EQ(data->Points[1].X, 66);
  EXPECT_EQ(data->Points[1].Y, 33);

  // A chain of another shape gives e x d.
  std::vector<char> other(36, 0);
  for (int i = 0; i < 7; ++i) PutRecord(other, 4, 128);
  compound = OneElement(157, other);
  EXPECT_DOUBLE_EQ(pc_.ExampleSize(147, compound.data(), compound.size(), rect, 2.0, 0.5, *data), 1.0);

  // Record lengths that run past the element end the walk inside it (the
  // sanitizer sees any read beyond).
  std::vector<char> broken(36, 0);
  PutRecord(broken, 4, 128);
  const uint16_t runaway[2] = {4000, 149};
  broken.resize(broken.size() + 4);
  std::memcpy(broken.data() + broken.size() - 4, runaway, 4);
  compound = OneElement(157, broken);
  EXPECT_DOUBLE_EQ(pc_.ExampleSize(147, compound.data(), compound.size(), rect, 2.0, 0.5, *data), 1.0);
  std::vector<char> tiny(3, 0);
  compound = OneElement(146, tiny);
  EXPECT_DOUBLE_EQ(pc_.ExampleSize(147, compound.data(), compound.size(), rect, 2.0, 0.5, *data), 1.0);
  // The whole example paints through the compound drawing.
  EXPECT_EQ(pc_.PaintExampleObjectDib(canvas.dc, 0, rect, 147, compound.data(), compound.size(), data, 0xFFFFFF), 1);
}

}  // namespace
}  // namespace kst::test
