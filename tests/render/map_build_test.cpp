// Stored metric to picture points, and picture polygon clipping.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "objects/kst_objdesc.h"
#include "render/kst_dib_memory.h"
#include "render/kst_map_place.h"
#include "render/kst_paint_seams.h"
#include "render/kst_render_seams.h"

// Picture points compare by value (found by lookup in the global namespace).
inline bool operator==(const DRAWPOINT& a, const DRAWPOINT& b) { return a.X == b.X && a.Y == b.Y; }
inline std::ostream& operator<<(std::ostream& o, const DRAWPOINT& p) { return o << "(" << p.X << "," << p.Y << ")"; }

namespace kst {
namespace {

// A draw place with chosen factors and offsets: picture x = y kx - offY,
// picture y = offX - x ky.
struct Place : TMapPlace {
  void Set(double kx, double ky, double offY, double offX) {
    horPixInUnit_ = kx, verPixInUnit_ = ky, listHorOffset_ = offY, listVerOffset_ = offX;
  }
};

// A metric record written byte by byte: head, then per part a counter, the
// points and, for labels, the text block.
struct Record {
  std::vector<uint8_t> b;
  template <class T>
  void Put(T v) {
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    b.insert(b.end(), p, p + sizeof v);
  }
  Record(uint32_t kind, uint16_t subobjects, uint16_t flags) {
    Put(kind);
    Put(uint32_t{0});
    Put(subobjects);
    Put(flags);
  }
  void Part(uint16_t count) {
    Put(uint16_t{0});
    Put(count);
  }
  void Text(const std::string& t) {
    Put(static_cast<uint8_t>(t.size()));
    b.insert(b.end(), t.begin(), t.end());
    Put(uint8_t{0});
  }
  LONGMETRIC& Done() {
    uint32_t n = static_cast<uint32_t>(b.size());
    std::memcpy(&b[4], &n, 4);
    return *reinterpret_cast<LONGMETRIC*>(b.data());
  }
};

TMap& NoMap() {
  static char dummy[64];
  return *reinterpret_cast<TMap*>(dummy);
}

// The conversion with no map behind it (sheet origin 0, unit 1): the vector
// map's getters, which the library's start installs, are taken away for each
// test and put back after it.
class BuildMetric : public testing::Test {
 protected:
  BuildMetric() {
    InstallMapViewAccess({});
    InstallMapMetricAccess({});
  }
  ~BuildMetric() override {
    InstallMapViewAccess(views_);
    InstallMapMetricAccess(metrics_);
  }

 private:
  const MapViewAccess views_ = MapViews();
  const MapMetricAccess metrics_ = MapMetrics();
};

FVSPR Header(int local, int x1, int y1, int x2, int y2) {
  FVSPR h;
  h.Local = static_cast<uint16_t>(local);
  h.X1 = x1, h.Y1 = y1, h.X2 = x2, h.Y2 = y2;
  return h;
}

TEST_F(BuildMetric, DirectConversionOfEveryKind) {
  Place place;
  place.Set(1, 1, 0, 0);
  TMapMetricMemory buffer;
  FVSPR h = Header(kLocalLine, -10, 0, 0, 10);
  struct Case {
    uint32_t kind;
    uint16_t flags;
  } cases[] = {{0x7FFC7FFC, 0}, {0x7FF87FF8, 0}, {0x7FFD7FFD, 0}, {0x7FF97FF9, 0},
               {0x7FFE7FFE, 0}, {0x7FFA7FFA, 0}, {0x7FFF7FFF, 0}, {0x7FFB7FFB, 0}};
  for (const Case& c : cases) {
    Record r(c.kind, 0, c.flags);
    r.Part(2);
    for (int i = 0; i < 2; ++i) {
      double x = i ? 3 : 1, y = i ? 7 : 5;
      switch (c.kind) {
        case 0x7FFC7FFC: r.Put(x), r.Put(y); break;
        case 0x7FF87FF8: r.Put(x), r.Put(y), r.Put(12.5); break;
        case 0x7FFD7FFD: r.Put(float(x)), r.Put(float(y)); break;
        case 0x7FF97FF9: r.Put(float(x)), r.Put(float(y)), r.Put(12.5f); break;
        case 0x7FFE7FFE: r.Put(int32_t(x)), r.Put(int32_t(y)); break;
        case 0x7FFA7FFA: r.Put(int32_t(x)), r.Put(int32_t(y)), r.Put(int32_t(9)); break;
        case 0x7FFF7FFF: r.Put(uint16_t(x)), r.Put(uint16_t(y)); break;
        case 0x7FFB7FFB: r.Put(uint16_t(x)), r.Put(uint16_t(y)), r.Put(12.5f); break;
      }
    }
    ASSERT_EQ(place.BuildMetric(NoMap(), 1, &h, r.Done(), buffer, 0), 1) << std::hex << c.kind;
    POLYDATAEX* d = buffer.GetPolyDataPoint();
    ASSERT_EQ(d->Count, 1);
    ASSERT_EQ(d->PolyCounts[0], 2);
    EXPECT_EQ(d->Points[0].X, 5);
    EXPECT_EQ(d->Points[0].Y, -1);
    EXPECT_EQ(d->Points[1].X, 7);
    EXPECT_EQ(d->Points[1].Y, -3);
    // The frame grown by a pixel: left = Y1 - 1, top = -X2 - 1 ...
    EXPECT_EQ(d->Border.X1, -1);
    EXPECT_EQ(d->Border.Y1, -1);
    EXPECT_EQ(d->Border.X2, 11);
    EXPECT_EQ(d->Border.Y2, 11);
    if (c.kind == 0x7FF87FF8 || c.kind == 0x7FF97FF9) {
      EXPECT_EQ(d->Height, 12.5f);
    }
  }
}

TEST_F(BuildMetric, WorkedExamples) {
  Place place;
  place.Set(1, 1, 0, 0);
  TMapMetricMemory buffer;
  FVSPR h = Header(kLocalLine, 0, 0, 10, 10);
  {  // an end mark at the third point ends the object
    Record r(0x7FFC7FFC, 0, 0);
    r.Part(4);
    for (double x : {1.0, 2.0, 600000000.0, 3.0}) r.Put(x), r.Put(1.0);
    EXPECT_EQ(place.BuildMetric(NoMap(), 1, &h, r.Done(), buffer, 0), 1);
    EXPECT_EQ(buffer.GetPolyDataPoint()->PolyCounts[0], 2);
  }
  {  // doubles are limited to +-6291456 pixels
    Record r(0x7FFC7FFC, 0, 0);
    r.Part(2);
    r.Put(0.0), r.Put(7000000.0), r.Put(0.0), r.Put(-7000000.0);
    ASSERT_EQ(place.BuildMetric(NoMap(), 1, &h, r.Done(), buffer, 0), 1);
    EXPECT_EQ(buffer.GetPolyDataPoint()->Points[0].X, 6291456);
    EXPECT_EQ(buffer.GetPolyDataPoint()->Points[1].X, -6291456);
  }
  {  // hundredths: stored X 150 is 1.5 units, y = R(-1.5) = -2
    Record r(0x7FFE7FFE, 0, 0x1000);
    r.Part(2);
    r.Put(int32_t(150)), r.Put(int32_t(0)), r.Put(int32_t(0)), r.Put(int32_t(0));
    ASSERT_EQ(place.BuildMetric(NoMap(), 1, &h, r.Done(), buffer, 0), 1);
    EXPECT_EQ(buffer.GetPolyDataPoint()->Points[0].Y, -2);
  }
  {  // 16-bit coordinates are unsigned
    Record r(0x7FFF7FFF, 0, 0);
    r.Part(2);
    r.Put(uint16_t(0)), r.Put(uint16_t(0xFFFF)), r.Put(uint16_t(0)), r.Put(uint16_t(0));
    ASSERT_EQ(place.BuildMetric(NoMap(), 1, &h, r.Done(), buffer, 0), 1);
    EXPECT_EQ(buffer.GetPolyDataPoint()->Points[0].X, 65535);
  }
  {  // a first counter of 0 draws one point at the frame centre
    Record r(0x7FFE7FFE, 0, 0);
    r.Part(0);
    FVSPR ph = Header(kLocalPoint, 2, 4, 6, 8);
    ASSERT_EQ(place.BuildMetric(NoMap(), 1, &ph, r.Done(), buffer, 0), 1);
    POLYDATAEX* d = buffer.GetPolyDataPoint();
    EXPECT_EQ(d->Count, 1);
    EXPECT_EQ(d->PolyCounts[0], 1);
    EXPECT_EQ(d->Points[0].X, 6);
    EXPECT_EQ(d->Points[0].Y, -4);
  }
}

TEST_F(BuildMetric, LabelsCarryTextsAndTenths) {
  Place place;
  place.Set(1, 1, 0, 0);
  TMapMetricMemory buffer;
  FVSPR h = Header(kLocalTitle, 0, 0, 20, 20);
  Record r(0x7FFC7FFC, 1, 0);
  r.Part(2);
  r.Put(0.0), r.Put(12.34), r.Put(0.0), r.Put(15.0);
  r.Text("Volga");
  r.Part(2);
  r.Put(1.0), r.Put(1.0), r.Put(1.0), r.Put(2.0);
  r.Text("Oka");
  LONGMETRIC& m = r.Done();
  ASSERT_EQ(place.BuildMetric(NoMap(), 1, &h, m, buffer, 1), 1);
  POLYDATAEX* d = buffer.GetPolyDataPoint();
  ASSERT_EQ(d->Count, 2);
  EXPECT_EQ(d->Points[0].X, 123);  // tenths of a pixel
  EXPECT_TRUE(d->Flags & POLYDATA_TENTHS);
  EXPECT_EQ(std::string(d->Texts[0], 5), "Volga");
  EXPECT_EQ(std::string(d->Texts[1], 3), "Oka");
  ASSERT_EQ(place.BuildMetric(NoMap(), 1, &h, m, buffer, 0), 1);
  EXPECT_EQ(buffer.GetPolyDataPoint()->Points[0].X, 12);
  // A text block running past the record's end is refused without reading it.
  Record bad(0x7FFC7FFC, 1, 0);
  bad.Part(1);
  bad.Put(0.0), bad.Put(1.0);
  bad.Put(uint8_t{200});
  LONGMETRIC& bm = bad.Done();
  EXPECT_GE(place.BuildMetric(NoMap(), 1, &h, bm, buffer, 0), 0);
}

TEST_F(BuildMetric, MalformedRecordsAreRefusedOrCut) {
  Place place;
  place.Set(1, 1, 0, 0);
  TMapMetricMemory buffer;
  FVSPR h = Header(kLocalLine, 0, 0, 10, 10);
  Record r(0x7FFC7FFC, 3, 0);
  r.Part(60000);  // far more points than the record holds
  r.Put(1.0), r.Put(1.0), r.Put(2.0), r.Put(2.0);
  int result = place.BuildMetric(NoMap(), 1, &h, r.Done(), buffer, 0);
  EXPECT_NE(result, -1);
  if (result) {
    EXPECT_LE(buffer.GetPolyDataPoint()->PolyCounts[0], 2);
  }
  Record tiny(0x7FFC7FFC, 0, 0);
  tiny.b.resize(12);
  uint32_t len = 12;
  std::memcpy(&tiny.b[4], &len, 4);
  EXPECT_EQ(place.BuildMetric(NoMap(), 1, &h, *reinterpret_cast<LONGMETRIC*>(tiny.b.data()), buffer, 0), 0);
  EXPECT_EQ(place.BuildMetric(NoMap(), 1, nullptr, r.Done(), buffer, 0), 0);
}

// Clipping: each case a polygon record in the buffer.
struct Cut {
  TMapMetricMemory buffer;
  POLYDATAEX* d;
  explicit Cut(const std::vector<std::vector<DRAWPOINT>>& parts) {
    d = buffer.GetPolyDataAndClear();
    int at = 0;
    d->Count = static_cast<int32_t>(parts.size());
    int32_t l = INT32_MAX, t = INT32_MAX, r = INT32_MIN, b = INT32_MIN;
    for (size_t i = 0; i < parts.size(); ++i) {
      d->PolyCounts[i] = static_cast<int32_t>(parts[i].size());
      for (const DRAWPOINT& p : parts[i]) {
        d->Points[at++] = p;
        l = std::min(l, p.X), t = std::min(t, p.Y), r = std::max(r, p.X), b = std::max(b, p.Y);
      }
    }
    d->Border = FRAME{l, t, r, b};
  }
  std::vector<DRAWPOINT> Part(int i) const {
    int at = 0;
    for (int k = 0; k < i; ++k) at += d->PolyCounts[k];
    return std::vector<DRAWPOINT>(d->Points + at, d->Points + at + d->PolyCounts[i]);
  }
};

class CutMetricTest : public testing::Test {
 protected:
  void SetUp() override { SystemMajorVersion = 4; }
  void TearDown() override { SystemMajorVersion = 10; }
  Place place;
};

TEST_F(CutMetricTest, ModernSystemsLeaveThePolygon) {
  SystemMajorVersion = 5;
  Cut c({{{0, 0}, {100000, 0}}});
  place.CutMetric(c.buffer);
  EXPECT_EQ(c.Part(0)[1].X, 100000);
}

TEST_F(CutMetricTest, FramesWithinTheSquareStay) {
  Cut in({{{-32599, 0}, {100, 0}}});
  in.d->Border.X1 = -32599;
  place.CutMetric(in.buffer);
  EXPECT_EQ(in.Part(0)[0].X, -32599);
  Cut edge({{{-32600, 0}, {100, 0}}});
  place.CutMetric(edge.buffer);
  EXPECT_EQ(edge.Part(0).size(), 2u);
}

TEST_F(CutMetricTest, LinesAndAreasAreClippedAlongTheSquare) {
  Cut line({{{0, 0}, {50000, 0}}});
  place.CutMetric(line.buffer);
  EXPECT_EQ(line.Part(0), (std::vector<DRAWPOINT>{{0, 0}, {32600, 0}}));

  const int B = 100000;
  Cut square({{{-B, -B}, {B, -B}, {B, B}, {-B, B}, {-B, -B}}});
  place.CutMetric(square.buffer);
  ASSERT_EQ(square.d->Count, 1);
  std::vector<DRAWPOINT> got = square.Part(0);
  ASSERT_GE(got.size(), 5u);
  EXPECT_EQ(got.front(), got.back());
  for (const DRAWPOINT& p : got) {
    EXPECT_EQ(std::abs(p.X), 32600);
    EXPECT_EQ(std::abs(p.Y), 32600);
  }

  Cut beyond({{{-50000, 0}, {-40000, 100}, {-45000, 200}, {-50000, 0}}, {{-50000, -50000}}});
  place.CutMetric(beyond.buffer);
  ASSERT_EQ(beyond.d->Count, 1);  // the triangle is dropped, the one-point part stays
  EXPECT_EQ(beyond.Part(0), (std::vector<DRAWPOINT>{{-50000, -50000}}));

  // The corner rule between regions outside the square, as open lines.
  struct Case {
    DRAWPOINT p, c;
    std::vector<DRAWPOINT> expect;
  } corners[] = {
      {{-50000, -50000}, {-30000, 50000}, {{-32600, 32600}}},                  // lower left to above: LT
      {{-50000, -50000}, {50000, -40000}, {{32600, -32600}}},                  // lower left to lower right: RB
      {{-50000, -50000}, {-40000, 0}, {}},                                     // beside the left side: none
      {{-100000, -33000}, {33000, 100000}, {{-32600, 32600}, {32600, 32600}}},  // opposite corners, passing above
  };
  for (size_t i = 0; i < std::size(corners); ++i) {
    Cut k({{corners[i].p, corners[i].c}});
    place.CutMetric(k.buffer);
    EXPECT_EQ(k.Part(0), corners[i].expect) << "case " << i;
  }

  Cut through({{{-50000, 100}, {50000, 100}}});
  place.CutMetric(through.buffer);
  EXPECT_EQ(through.Part(0), (std::vector<DRAWPOINT>{{-32600, 100}, {32600, 100}}));
}

}  // namespace
}  // namespace kst

#include <random>

namespace kst {
namespace {

TEST_F(BuildMetric, CorruptedRecordsNeverReadOutside) {
  Place place;
  place.Set(0.5, 0.5, 10, 10);
  TMapMetricMemory buffer;
  std::mt19937 rng(7);
  const uint32_t kinds[] = {0x7FF87FF8, 0x7FFC7FFC, 0x7FF97FF9, 0x7FFD7FFD, 0x7FFB7FFB, 0x7FFF7FFF, 0x7FFA7FFA, 0x7FFE7FFE};
  for (int iter = 0; iter < 3000; ++iter) {
    size_t n = 16 + rng() % 200;
    // The record lives in a buffer of exactly its length, so ASan sees any
    // read beyond it.
    std::vector<uint8_t> bytes(n);
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    uint32_t kind = kinds[rng() % 8], len = static_cast<uint32_t>(n);
    std::memcpy(&bytes[0], &kind, 4);
    std::memcpy(&bytes[4], &len, 4);
    if (rng() % 2) {
      uint16_t sub = static_cast<uint16_t>(rng() % 4);
      std::memcpy(&bytes[8], &sub, 2);
    }
    std::unique_ptr<uint8_t[]> exact(new uint8_t[n]);
    std::memcpy(exact.get(), bytes.data(), n);
    FVSPR h = Header(static_cast<int>(rng() % 6), -5, -5, 5, 5);
    int r = place.BuildMetric(NoMap(), 1, &h, *reinterpret_cast<LONGMETRIC*>(exact.get()), buffer,
                              static_cast<int>(rng() % 2));
    ASSERT_TRUE(r == 0 || r == 1 || r == -2) << r;
  }
}

}  // namespace
}  // namespace kst
