// Elements of layer matrices: plane points on the edges, rounding of
// stored heights and thicknesses, blocks made on write, empty values, and
// the triangle interpolation checked against a reference written here
// (barycentric weights of the same triangle, no shared code).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/test_paths.h"
#include "matrix/kst_mtl.h"
#include "platform/kst_text.h"

namespace kst {
namespace {

// rows x columns elements of 10 m from (1000, 2000); heights in metres
// (2 bytes) and layers in metres (1 byte) unless changed.
BUILDMTL Build(int rows, int columns, int side = 64, uint32_t layers = 3) {
  BUILDMTL b{};
  b.Length = 160;
  b.X1 = 1000;
  b.Y1 = 2000;
  b.X2 = 1000 + rows * 10.0;
  b.Y2 = 2000 + columns * 10.0;
  b.ElementInPlane = 10;
  b.LayerCount = int32_t(layers);
  b.HeightSizeBytes = 2;
  b.LayerSizeBytes = 1;
  b.HeightMeasure = 0;
  b.LayerMeasure = 0;
  b.Scale = 10000;
  b.BlockSide = side;
  return b;
}

class MtlElements : public ::testing::Test {
 protected:
  std::u16string Name(const std::string& file) { return Utf8ToUtf16(dir_.file(file)); }
  void Make(TMtl& mtl, BUILDMTL build, const std::string& file = "m.mtl") {
    ASSERT_EQ(mtl.Create(Name(file).c_str(), &build, nullptr), 1) << mtl.Error();
  }
  // The plane point at the centre of an element.
  static double CX(const TMtl& m, int row) { return m.X2() - (row + 0.5) * 10; }
  static double CY(const TMtl& m, int column) { return m.LocationY() + (column + 0.5) * 10; }
  test::ScratchDir dir_{"mtl_elements"};
};

TEST_F(MtlElements, PlanePointsOnTheEdgesAndOutside) {
  TMtl m;
  Make(m, Build(10, 130));  // X 1000..1100, Y 2000..3300
  struct Case {
    double x, y;
    int row, column;
  } cases[] = {
      {1100, 2000, 0, 0},     // northern and western edges
      {1000, 2000, 9, 0},     // southern edge: the last row
      {1100, 3300, 0, 129},   // eastern edge: the last column
      {1000, 3300, 9, 129},   //
      {1095, 2641, 0, 64},    // a cut block's first column
      {1090.0, 2010, 1, 1},   // a row boundary belongs to the southern row
  };
  int h = 1;
  for (const Case& c : cases) {
    ASSERT_EQ(m.PutPlaneHeight(c.x, c.y, h), 1) << c.x << " " << c.y;
    int32_t v = 0;
    EXPECT_EQ(m.GetHeight(v, c.row, c.column), 1) << c.x << " " << c.y;
    EXPECT_EQ(v, h);
    double meters = 0;
    EXPECT_EQ(m.GetPlaneHeight(meters, c.x, c.y), 1);
    EXPECT_EQ(meters, h);
    ++h;
  }
  const double outside[][2] = {{999.9, 2500}, {1100.1, 2500}, {1050, 1999.9}, {1050, 3300.1}, {NAN, 2500}};
  for (const auto& p : outside) {
    m.Error(0);
    EXPECT_EQ(m.PutPlaneHeight(p[0], p[1], 1), 0);
    EXPECT_EQ(m.Error(), 60005);
    EXPECT_EQ(m.GetPlaneElement(p[0], p[1]), nullptr);
    double v;
    EXPECT_EQ(m.GetPlaneHeightTriangle(v, p[0], p[1]), 0);
    EXPECT_EQ(m.Error(), 60005);
  }
  for (const auto& rc : {std::pair{-1, 0}, std::pair{10, 0}, std::pair{0, -1}, std::pair{0, 130}}) {
    m.Error(0);
    EXPECT_EQ(m.GetElement(rc.first, rc.second), nullptr);
    EXPECT_EQ(m.Error(), 60040);
  }
}

TEST_F(MtlElements, StoredValuesRoundHalfAwayFromZeroAndMustFit) {
  TMtl m;
  Make(m, Build(4, 4));
  const double x = CX(m, 1), y = CY(m, 2);
  struct Case {
    double meters;
    int32_t stored;
  } heights[] = {{-0.5, -1}, {0.5, 1}, {2.4, 2}, {-2.5, -3}, {-2.4, -2}, {32767, 32767}};
  for (const Case& c : heights) {
    ASSERT_EQ(m.PutPlaneHeight(x, y, c.meters), 1);
    int32_t v;
    m.GetHeight(v, 1, 2);
    EXPECT_EQ(v, c.stored) << c.meters;
  }
  // Values the width cannot hold are refused and the element kept.
  for (const double bad : {40000.0, -40000.0, double(NAN), double(INFINITY)}) {
    EXPECT_EQ(m.PutPlaneHeight(x, y, bad), 0);
    EXPECT_EQ(m.Error(), 60040);
  }
  for (const double bad : {256.0, -1.0}) {
    EXPECT_EQ(m.PutPlanePower(x, y, bad, 1), 0);
    EXPECT_EQ(m.Error(), 60040);
  }
  int32_t v;
  m.GetHeight(v, 1, 2);
  EXPECT_EQ(v, 32767);
  ASSERT_EQ(m.PutPlanePower(x, y, 199.5, 2), 1);
  uint32_t p;
  EXPECT_EQ(m.GetPower(p, 1, 2, 2), 1);
  EXPECT_EQ(p, 200u);
}

TEST_F(MtlElements, NewBlocksAreEmptyAnd255IsTheEmptyThickness) {
  TMtl m;
  Make(m, Build(130, 130, 64));
  double meters = 7;
  int32_t h = 0;
  EXPECT_EQ(m.GetElement(70, 70), nullptr);  // not in the file
  EXPECT_EQ(m.GetPlaneHeight(meters, CX(m, 70), CY(m, 70)), 0);
  ASSERT_EQ(m.PutPlanePower(CX(m, 70), CY(m, 70), 200, 2), 1);
  ASSERT_NE(m.GetElement(70, 70), nullptr);
  m.Error(0);
  EXPECT_EQ(m.GetHeight(h, 70, 70), 0);
  EXPECT_EQ(h, -32767);
  uint32_t p = 0;
  EXPECT_EQ(m.GetPower(p, 70, 70, 1), 0);
  EXPECT_EQ(p, 255u);
  EXPECT_EQ(m.GetPower(p, 70, 70, 3), 0);
  EXPECT_EQ(m.GetPower(p, 70, 70, 2), 1);
  EXPECT_EQ(p, 200u);
  EXPECT_EQ(m.GetPlanePower(meters, CX(m, 70), CY(m, 70), 2), 1);
  EXPECT_EQ(meters, 200);
  // The element's first thickness is empty: the element is.
  EXPECT_EQ(m.GetPowers(70, 70), nullptr);
  // A neighbour in the same new block is empty too.
  EXPECT_EQ(m.GetHeight(h, 127, 127), 0);
  EXPECT_EQ(m.Error(), 0);
  // 255 would read back as empty: refused, the thickness kept.
  EXPECT_EQ(m.PutPlanePower(CX(m, 70), CY(m, 70), 255, 2), 0);
  EXPECT_EQ(m.Error(), 60040);
  EXPECT_EQ(m.GetPower(p, 70, 70, 2), 1);
  EXPECT_EQ(p, 200u);
  // An empty thickness reads as none, without an error.
  m.Error(0);
  meters = 7;
  EXPECT_EQ(m.GetPlanePower(meters, CX(m, 70), CY(m, 70), 3), 0);
  EXPECT_EQ(meters, 7);
  EXPECT_EQ(m.Error(), 0);
  // Layers 0 and past the count.
  for (const int layer : {0, 4}) {
    EXPECT_EQ(m.GetPower(p, 70, 70, layer), 0);
    EXPECT_EQ(m.Error(), 60040);
    EXPECT_EQ(m.PutPlanePower(CX(m, 70), CY(m, 70), 1, layer), 0);
    EXPECT_EQ(m.Error(), 60040);
  }
}

TEST_F(MtlElements, WholeElementsAndTheirChecks) {
  TMtl m;
  Make(m, Build(5, 5));
  ASSERT_EQ(m.ElementSizeBytes(), 5);
  const char bytes[5] = {0x34, 0x12, 1, 2, 3};
  EXPECT_EQ(m.PutElement(bytes, 4, 1, 1), 0);
  EXPECT_EQ(m.Error(), 60040);
  EXPECT_EQ(m.PutElement(bytes, 5, 5, 1), 0);
  EXPECT_EQ(m.Error(), 60040);
  ASSERT_EQ(m.PutPlaneElement(bytes, 5, CX(m, 1), CY(m, 1)), 1);
  ASSERT_EQ(std::memcmp(m.GetElement(1, 1), bytes, 5), 0);
  int32_t h;
  EXPECT_EQ(m.GetHeight(h, 1, 1), 1);
  EXPECT_EQ(h, 0x1234);
  const char* powers = m.GetPowers(1, 1);
  ASSERT_NE(powers, nullptr);
  EXPECT_EQ(std::memcmp(powers, bytes + 2, 3), 0);
  double out[3];
  EXPECT_EQ(m.GetPlanePowersTriangle(CX(m, 1), CY(m, 1), out, 2), 0);
  EXPECT_EQ(m.Error(), 60040);
  ASSERT_EQ(m.GetPlanePowersTriangle(CX(m, 1), CY(m, 1), out, 3), 1);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[2], 3);
  m.Close();
  EXPECT_EQ(m.GetElement(1, 1), nullptr);
  EXPECT_EQ(m.Error(), 60006);
  // A matrix opened read-only is never written: 0 without an error.
  TMtl ro;
  ASSERT_EQ(ro.Open(Name("m.mtl").c_str(), 0x80000000u), 1) << ro.Error();
  EXPECT_EQ(std::memcmp(ro.GetElement(1, 1), bytes, 5), 0);
  EXPECT_EQ(ro.PutElement(bytes, 5, 2, 2), 0);
  EXPECT_EQ(ro.Error(), 0);
  EXPECT_EQ(ro.PutPlaneHeight(CX(ro, 2), CY(ro, 2), 3), 0);
  EXPECT_EQ(ro.Error(), 0);
  EXPECT_EQ(ro.GetHeight(h, 2, 2), 0);
  EXPECT_EQ(h, -32767);
}

TEST_F(MtlElements, ElementsSurviveSlotReuseSaveAndReopen) {
  // 13 x 13 blocks of 16: far more blocks than pool slots.
  const int n = 200;
  {
    TMtl m;
    Make(m, Build(n, n, 16), "many.mtl");
    for (int r = 0; r < n; r += 3)
      for (int c = 0; c < n; c += 7) {
        ASSERT_EQ(m.PutPlaneHeight(CX(m, r), CY(m, c), (r * 31 + c) % 30000 - 15000), 1);
        ASSERT_EQ(m.PutPlanePower(CX(m, r), CY(m, c), (r + c) % 255, 3), 1);
      }
    ASSERT_NE(m.Save(0), 0) << m.Error();
  }
  TMtl m;
  ASSERT_EQ(m.Open(Name("many.mtl").c_str(), 0x80000000u), 1) << m.Error();
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      int32_t h = 0;
      uint32_t p = 0;
      const bool written = r % 3 == 0 && c % 7 == 0;
      ASSERT_EQ(m.GetHeight(h, r, c), written ? 1 : 0) << r << " " << c;
      if (written) {
        EXPECT_EQ(h, (r * 31 + c) % 30000 - 15000);
        double meters = 0;
        EXPECT_EQ(m.GetPlaneHeight(meters, 1000 + (n - r - 0.5) * 10, 2000 + (c + 0.5) * 10), 1);
        EXPECT_EQ(meters, h);
        EXPECT_EQ(m.GetPower(p, r, c, 3), 1);
        EXPECT_EQ(p, uint32_t((r + c) % 255));
        EXPECT_EQ(m.GetPower(p, r, c, 1), 0);
      } else {
        EXPECT_EQ(h, -32767);
      }
    }
}

// ---- interpolation --------------------------------------------------------------

// The triangle of the rule (centre, the nearer neighbour's centre, the
// shared corner) evaluated by barycentric weights; elements not full are
// empty, rows and columns outside do not count.
double Reference(const std::vector<std::vector<double>>& g, const std::vector<std::vector<bool>>& full, double r,
                 double c) {
  const int rows = int(g.size()), cols = int(g[0].size());
  const int i = int(r), j = int(c);
  const double fr = r - i, fc = c - j;
  const int vi = fr < 0.5 ? i - 1 : i + 1, hj = fc < 0.5 ? j - 1 : j + 1;
  const auto counts = [&](int a, int b) { return a >= 0 && b >= 0 && a < rows && b < cols && full[a][b]; };
  const double h0 = g[i][j];
  double sum = h0;
  int n = 1;
  if (counts(vi, j)) sum += g[vi][j], ++n;
  if (counts(i, hj)) sum += g[i][hj], ++n;
  if (counts(vi, hj)) sum += g[vi][hj], ++n;
  if (n == 1) return h0;
  const double toV = std::min(fr, 1 - fr), toH = std::min(fc, 1 - fc);
  // Vertices (row, column, value).
  const double p0[3] = {i + 0.5, j + 0.5, h0};
  const double k[3] = {fr < 0.5 ? i + 0.0 : i + 1.0, fc < 0.5 ? j + 0.0 : j + 1.0, sum / n};
  double p1[3];
  if (toV < toH)
    p1[0] = vi + 0.5, p1[1] = j + 0.5, p1[2] = counts(vi, j) ? g[vi][j] : h0;
  else
    p1[0] = i + 0.5, p1[1] = hj + 0.5, p1[2] = counts(i, hj) ? g[i][hj] : h0;
  const double det = (p1[0] - p0[0]) * (k[1] - p0[1]) - (k[0] - p0[0]) * (p1[1] - p0[1]);
  const double w1 = ((r - p0[0]) * (k[1] - p0[1]) - (k[0] - p0[0]) * (c - p0[1])) / det;
  const double w2 = ((p1[0] - p0[0]) * (c - p0[1]) - (r - p0[0]) * (p1[1] - p0[1])) / det;
  return (1 - w1 - w2) * p0[2] + w1 * p1[2] + w2 * k[2];
}

TEST_F(MtlElements, TriangleRuleAtCentresEmptyNeighboursAndEdges) {
  TMtl m;
  Make(m, Build(4, 4));
  // Only (1, 1) and its southern neighbour (2, 1) hold heights.
  ASSERT_EQ(m.PutPlaneHeight(CX(m, 1), CY(m, 1), 100), 1);
  double v = 0;
  // Alone: its own height anywhere inside it.
  for (const auto& p : {std::pair{1.5, 1.5}, std::pair{1.1, 1.9}, std::pair{1.9, 1.05}}) {
    ASSERT_EQ(m.GetHeightTriangle(v, p.first, p.second), 1);
    EXPECT_DOUBLE_EQ(v, 100) << p.first << " " << p.second;
  }
  ASSERT_EQ(m.PutPlaneHeight(CX(m, 2), CY(m, 1), 40), 1);
  // The exact centre gives the element's own height.
  ASSERT_EQ(m.GetPlaneHeightTriangle(v, CX(m, 1), CY(m, 1)), 1);
  EXPECT_DOUBLE_EQ(v, 100);
  // Lower-left of (1, 1), nearer the row boundary: V = (2, 1) is the second
  // vertex; the corner averages (1, 1) and (2, 1) only: 70. At r 1.9, c 1.3
  // the plane gives 100 + (-60)(0.4) + ... computed by the reference.
  std::vector<std::vector<double>> g(4, std::vector<double>(4, 0));
  std::vector<std::vector<bool>> full(4, std::vector<bool>(4, false));
  g[1][1] = 100, full[1][1] = true;
  g[2][1] = 40, full[2][1] = true;
  for (const auto& p : {std::pair{1.9, 1.3}, std::pair{1.6, 1.1}, std::pair{1.2, 1.3}, std::pair{1.7, 1.8}}) {
    ASSERT_EQ(m.GetHeightTriangle(v, p.first, p.second), 1);
    EXPECT_NEAR(v, Reference(g, full, p.first, p.second), 1e-9) << p.first << " " << p.second;
  }
  // Lower-left, nearer the column boundary: H = (1, 0) is empty and lends
  // the centre height; the corner is (100 + 40) / 2.
  ASSERT_EQ(m.GetHeightTriangle(v, 1.9, 1.05), 1);
  EXPECT_NEAR(v, 100 + (70 - 100) * (0.4 / 0.5), 1e-9);
  // The corner element of the matrix: neighbours outside do not count.
  ASSERT_EQ(m.PutPlaneHeight(CX(m, 0), CY(m, 0), 10), 1);
  ASSERT_EQ(m.GetHeightTriangle(v, 0.1, 0.2), 1);
  EXPECT_DOUBLE_EQ(v, 10);
  // An empty centre.
  m.Error(0);
  v = 1;
  EXPECT_EQ(m.GetHeightTriangle(v, 3.5, 3.5), 0);
  EXPECT_EQ(v, -32767);
  EXPECT_EQ(m.Error(), 0);
}

TEST_F(MtlElements, ProfileAgreesWithTheReferenceForHeightsAndThicknesses) {
  const int rows = 40, cols = 50;
  TMtl m;
  BUILDMTL b = Build(rows, cols, 16);
  b.HeightMeasure = 1;  // decimetres
  b.LayerMeasure = 2;   // centimetres
  Make(m, b);
  std::mt19937 random(7);
  std::vector<std::vector<double>> g(rows, std::vector<double>(cols)), t = g;
  std::vector<std::vector<bool>> full(rows, std::vector<bool>(cols));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      full[r][c] = random() % 5 != 0;
      g[r][c] = int(random() % 2000) - 1000;
      t[r][c] = random() % 250;
      if (!full[r][c]) continue;
      ASSERT_EQ(m.PutPlaneHeight(CX(m, r), CY(m, c), g[r][c] / 10), 1);
      for (int layer = 1; layer <= 3; ++layer)
        ASSERT_EQ(m.PutPlanePower(CX(m, r), CY(m, c), (t[r][c] + layer) / 100, layer), 1);
    }
  // A profile across the matrix, corner to corner, and random points.
  std::vector<std::pair<double, double>> points;
  for (int s = 0; s <= 997; ++s) points.emplace_back(m.X2() - s * 0.4003, m.LocationY() + s * 0.5001);
  std::uniform_real_distribution<double> ux(m.LocationX(), m.X2()), uy(m.LocationY(), m.Y2());
  for (int s = 0; s < 2000; ++s) points.emplace_back(ux(random), uy(random));
  int checked = 0;
  for (const auto& [x, y] : points) {
    const double r = (m.X2() - x) / 10, c = (y - m.LocationY()) / 10;
    if (int(r) >= rows || int(c) >= cols) continue;
    double v = 0, powers[3];
    const int got = m.GetPlaneHeightTriangle(v, x, y);
    ASSERT_EQ(got, full[int(r)][int(c)] ? 1 : 0) << x << " " << y;
    if (!got) continue;
    EXPECT_NEAR(v, Reference(g, full, r, c) / 10, 1e-9) << r << " " << c;
    ASSERT_EQ(m.GetPlanePowersTriangle(x, y, powers, 3), 1);
    for (int layer = 1; layer <= 3; ++layer) {
      std::vector<std::vector<double>> tl = t;
      for (auto& row : tl)
        for (double& e : row) e += layer;
      double one = 0;
      ASSERT_EQ(m.GetPlanePowerTriangle(one, x, y, layer), 1);
      const double want = Reference(tl, full, r, c) / 100;
      EXPECT_NEAR(one, want, 1e-9);
      EXPECT_NEAR(powers[layer - 1], want, 1e-9);
    }
    ++checked;
  }
  EXPECT_GT(checked, 2000);
}

}  // namespace
}  // namespace kst
