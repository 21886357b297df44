// The crossing-point engine: records of crossings and touches, their order
// along each contour, the relation of contours that do not cross, limits,
// heights, classification and the contour repairs around the search.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "geometry/kst_objectcut_overlay.h"
#include "geometry/kst_pointcross.h"
#include "geometry/kst_pointcross_search.h"
#include "objects/kst_objdesc.h"

namespace kst::test {
namespace {

using Ring = std::vector<DOUBLEPOINT>;

void Metric(TDataEdit& m, const std::vector<Ring>& rings, int kind = int(kIdDouble2)) {
  m.Create(kind, 0);
  for (size_t i = 0; i < rings.size(); ++i) {
    const int n = i == 0 ? 0 : m.CreateSubject();
    for (const DOUBLEPOINT& p : rings[i]) m.AppendPointSubject(n, p.X, p.Y);
  }
}

Ring Box(double x1, double y1, double x2, double y2) { return {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}, {x1, y1}}; }

TEST(PointCross, TwoCrossingSquaresGiveMirroredLists) {
  TDataEdit a, b;
  Metric(a, {Box(0, 0, 10, 10)});
  Metric(b, {Box(5, 2, 15, 8)});
  TPointCross e;
  ASSERT_EQ(e.LoadObjects(a, b, 1, 0, 0, 0.001), 1);
  ASSERT_EQ(e.CrossCount, 2);
  for (int i = 0; i < e.CrossCount; ++i) {
    const int k = e.GetPointCrossEx(&e.FirstCross[i], e.SecondCross, e.CrossCount);
    ASSERT_LT(k, e.CrossCount);
    EXPECT_EQ(e.SecondCross[k].X, e.FirstCross[i].X);
    EXPECT_EQ(e.SecondCross[k].Y, e.FirstCross[i].Y);
    EXPECT_EQ(e.FirstCross[i].Mark, 0) << "proper crossings";
    EXPECT_EQ(e.FirstCross[i].H, kCrossNoHeight);
  }
  // Along each contour: one entry and one exit.
  pcClassifyList(&e, &e.FirstMetric, &e.SecondMetric, e.FirstCross, e.SecondCross, 0, 0, e.CrossCount, 1);
  pcClassifyList(&e, &e.SecondMetric, &e.FirstMetric, e.SecondCross, e.FirstCross, 0, 0, e.CrossCount, 1);
  for (POINTCROSS* list : {e.FirstCross, e.SecondCross}) {
    EXPECT_EQ(list[0].State + list[1].State, 3);
    EXPECT_NE(list[0].State, list[1].State);
  }
}

TEST(PointCross, VertexTouchesAreRecordedAtTheVertex) {
  TDataEdit a, b;
  // Vertex 3 of the first, (10, 10), lies on a side of the second; the
  // second's vertex (0, 5) lies on the first's first side.
  Metric(a, {Box(0, 0, 10, 10)});
  Metric(b, {{{0, 5}, {10, 20}, {20, 0}, {10, 10}, {0, 5}}});
  TPointCross e;
  ASSERT_EQ(e.LoadObjects(a, b, 1, 0, 0, 0.001), 1);
  bool vertex3 = false, onSide = false;
  for (int i = 0; i < e.CrossCount; ++i) {
    const POINTCROSS& r = e.FirstCross[i];
    if (r.X == 10 && r.Y == 10) {
      vertex3 = true;
      EXPECT_EQ(r.Mark, -3);
      EXPECT_EQ(r.Number, 3);
      EXPECT_EQ(r.NextNumber, 4);
    }
    if (r.X == 0 && r.Y == 5) {
      onSide = true;
      EXPECT_EQ(r.Mark, 1);
      EXPECT_EQ(r.Number, 1);
    }
  }
  EXPECT_TRUE(vertex3);
  EXPECT_TRUE(onSide);
  // A touch at the closing point of the second is recorded once, as point 1.
  int atStart = 0;
  for (int i = 0; i < e.CrossCount; ++i) atStart += e.SecondCross[i].X == 0 && e.SecondCross[i].Y == 5;
  EXPECT_EQ(atStart, 1);
  for (int i = 0; i < e.CrossCount; ++i)
    if (e.SecondCross[i].X == 0 && e.SecondCross[i].Y == 5) {
      EXPECT_EQ(e.SecondCross[i].Number, 1);
    }
}

// Crossings of one segment come out in order from its start, along X or,
// for a segment parallel to the Y axis, along Y; more than 100 on one
// segment are ordered as one run (runs of 100 were ordered apart).
TEST(PointCross, CrossingsOfOneSegmentAreOrdered) {
  for (int teeth : {3, 150}) {
    for (bool alongY : {false, true}) {
      TDataEdit a, b;
      // The first contour's first side runs from (0, 0) to (0, 100) (Y
      // axis) or from (0, 0) to (100, 0); the second is a comb across it.
      Ring comb;
      for (int i = 0; i < teeth; ++i) {
        const double t = 90.0 - i * (80.0 / teeth);
        comb.push_back(alongY ? DOUBLEPOINT{-5, t} : DOUBLEPOINT{t, -5});
        comb.push_back(alongY ? DOUBLEPOINT{5, t} : DOUBLEPOINT{t, 5});
        comb.push_back(alongY ? DOUBLEPOINT{5, t - 0.2} : DOUBLEPOINT{t - 0.2, 5});
        comb.push_back(alongY ? DOUBLEPOINT{-5, t - 0.2} : DOUBLEPOINT{t - 0.2, -5});
      }
      Metric(a, {alongY ? Ring{{0, 0}, {0, 100}} : Ring{{0, 0}, {100, 0}}});
      Metric(b, {comb});
      TPointCross e;
      ASSERT_EQ(e.LoadObjects(a, b, 0, 0, 0, 0.001), 1);
      ASSERT_EQ(e.CrossCount, teeth * 2);
      for (int i = 1; i < e.CrossCount; ++i) {
        const double prev = alongY ? e.FirstCross[i - 1].Y : e.FirstCross[i - 1].X;
        const double here = alongY ? e.FirstCross[i].Y : e.FirstCross[i].X;
        EXPECT_LT(prev, here) << teeth << " teeth, record " << i;
      }
    }
  }
}

TEST(PointCross, RelationWithoutCrossings) {
  struct Case {
    const char* name;
    std::vector<Ring> first, second;
    int mode, checkHoles, result, place, kind, within, overHole;
  } cases[] = {
      {"first inside second", {Box(2, 2, 3, 3)}, {Box(0, 0, 10, 10)}, 1, 0, 1, 1, 0, 0, 0},
      {"apart", {Box(0, 0, 1, 1)}, {Box(5, 5, 6, 6)}, 0, 0, 0, 0, 0, 0, 0},
      {"second in a hole", {Box(0, 0, 10, 10), Box(2, 2, 8, 8)}, {Box(4, 4, 5, 5)}, 1, 1, 0, 0, 0, 0, 0},
      {"second across a hole, mode 1", {Box(0, 0, 10, 10), Box(2, 2, 8, 8)}, {Box(1, 4, 5, 5)}, 1, 1, 1, 0, 0, 0, 1},
      {"second across a hole, mode 0", {Box(0, 0, 10, 10), Box(2, 2, 8, 8)}, {Box(1, 4, 5, 5)}, 0, 1, 1, 0, 0, 1, 0},
      {"second inside, holes apart", {Box(0, 0, 10, 10), Box(7, 7, 8, 8)}, {Box(1, 1, 5, 5)}, 1, 1, 1, 0, 0, 1, 0},
  };
  for (const Case& t : cases) {
    TDataEdit a, b;
    Metric(a, t.first);
    Metric(b, t.second);
    TPointCross e;
    e.CheckHoles = t.checkHoles;
    EXPECT_EQ(e.LoadObjects(a, b, t.mode, 0, 0, 0.001), t.result) << t.name;
    EXPECT_EQ(e.CrossCount, 0) << t.name;
    EXPECT_EQ(e.NoCrossPlace, t.place) << t.name;
    EXPECT_EQ(e.NoCrossKind, t.kind) << t.name;
    EXPECT_EQ(e.SecondWithin, t.within) << t.name;
    EXPECT_EQ(e.SecondOverHole, t.overHole) << t.name;
    EXPECT_EQ(e.ErrorCode, 0) << t.name;
  }
}

// A record longer than 0x1FFFFFF bytes is refused before anything is copied.
TEST(PointCross, OversizedRecordIsRefused) {
  alignas(8) char record[64] = {};
  const uint32_t kind = kIdDouble2, length = kCrossRecordLimit + 1;
  std::memcpy(record, &kind, 4);
  std::memcpy(record + 4, &length, 4);
  TDataEdit big, b;
  big.SetBuffer(record, int(sizeof(record)), 0);
  Metric(b, {Box(0, 0, 1, 1)});
  TPointCross e;
  EXPECT_EQ(e.LoadObjects(big, b, 1, 0, 0, 0.001), 0);
  EXPECT_EQ(e.ErrorCode, kCrossErrTooLarge);
  EXPECT_EQ(e.FirstMetric.Metric(), nullptr) << "nothing copied";
  EXPECT_EQ(e.LoadObjects(b, big, 1, 0, 0, 0.001), 0);
  EXPECT_EQ(e.ErrorCode, kCrossErrTooLarge);
}

TEST(PointCross, ListsGrowInStepsOf1000) {
  TDataEdit a, b;
  Ring zig;
  for (int i = 0; i < 1500; ++i) zig.push_back({double(i), i % 2 ? 1.0 : -1.0});
  Metric(a, {zig});
  Metric(b, {{{-1, 0}, {2000, 0}}});
  TPointCross e;
  ASSERT_EQ(e.LoadObjects(a, b, 0, 0, 0, 0.001), 1);
  EXPECT_EQ(e.CrossCount, 1499);
  EXPECT_EQ(e.Capacity, 2000);
  const POINTCROSS zero{};
  for (int i = e.CrossCount; i < e.Capacity; ++i) {
    EXPECT_EQ(std::memcmp(&e.FirstCross[i], &zero, sizeof(zero)), 0) << i;
    EXPECT_EQ(std::memcmp(&e.SecondCross[i], &zero, sizeof(zero)), 0) << i;
  }
  e.CloseAll();
  EXPECT_EQ(e.Capacity, 1000);
  EXPECT_EQ(e.FirstCross, nullptr);
}

// An engine loaded again gives what a fresh one gives, and every record
// past the new crossings is clear: after more crossings in the same lists,
// and after lists grown beyond the size a new load starts from.
TEST(PointCross, ALoadAgainStartsFromClearLists) {
  const POINTCROSS zero{};
  auto clearPast = [&](const TPointCross& e) {
    for (int i = e.CrossCount; i < e.Capacity; ++i)
      if (std::memcmp(&e.FirstCross[i], &zero, sizeof zero) || std::memcmp(&e.SecondCross[i], &zero, sizeof zero))
        return false;
    return true;
  };
  TDataEdit many, few, square, line;
  Ring zig, comb;
  for (int i = 0; i < 1500; ++i) zig.push_back({double(i), i % 2 ? 1.0 : -1.0});
  for (int i = 0; i < 40; ++i) comb.push_back({double(i), i % 2 ? 1.0 : -1.0});
  Metric(many, {zig});
  Metric(few, {comb});
  Metric(square, {Box(0, 0, 10, 10)});
  Metric(line, {{{-1, 0}, {2000, 0}}});
  TDataEdit cutter;
  Metric(cutter, {Box(5, 2, 15, 8)});
  for (TDataEdit* first : {&few, &many}) {
    TPointCross e;
    ASSERT_EQ(e.LoadObjects(*first, line, 0, 0, 0, 0.001), 1);
    ASSERT_GT(e.CrossCount, 2);
    // InitPointCross starts the lists again from 1000 records.
    e.InitPointCross();
    ASSERT_EQ(e.LoadObjects(square, cutter, 1, 0, 0, 0.001), 1);
    TPointCross fresh;
    ASSERT_EQ(fresh.LoadObjects(square, cutter, 1, 0, 0, 0.001), 1);
    ASSERT_EQ(e.CrossCount, fresh.CrossCount);
    EXPECT_EQ(e.Capacity, fresh.Capacity);
    for (int i = 0; i < e.CrossCount; ++i) {
      EXPECT_EQ(std::memcmp(&e.FirstCross[i], &fresh.FirstCross[i], sizeof zero), 0) << i;
      EXPECT_EQ(std::memcmp(&e.SecondCross[i], &fresh.SecondCross[i], sizeof zero), 0) << i;
    }
    EXPECT_TRUE(clearPast(e));
  }
}

TEST(PointCross, HeightsComeFromTheMetricThatHasThem) {
  TDataEdit a, b;
  Metric(a, {{{0, 0}, {10, 0}}}, int(kIdDouble3));
  a.GoPointSubject(1, 0);
  a.HDouble(100.0);
  a.GoPointSubject(2, 0);
  a.HDouble(200.0);
  Metric(b, {{{2.5, -1}, {2.5, 1}}});
  TPointCross e;
  ASSERT_EQ(e.LoadObjects(a, b, 0, 0, 0, 0.001), 1);
  ASSERT_EQ(e.CrossCount, 1);
  EXPECT_NEAR(e.FirstCross[0].H, 125.0, 1e-9);
  EXPECT_NEAR(e.SecondCross[0].H, 125.0, 1e-9) << "copied to the partner";
  TDataEdit c;
  Metric(c, {{{0, 0}, {10, 0}}});
  ASSERT_EQ(e.LoadObjects(c, b, 0, 0, 0, 0.001), 1);
  EXPECT_EQ(e.FirstCross[0].H, kCrossNoHeight);
  EXPECT_EQ(e.SecondCross[0].H, kCrossNoHeight);
}

// The segment index yields the records of the plain scan, in the same order.
TEST(PointCross, IndexedSearchMatchesThePlainScan) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> r(0.5, 1.0);
  for (int n : {7, 60, 500}) {
    Ring s1, s2;
    for (int i = 0; i <= n; ++i) {
      const double t = 2 * M_PI * (i % n) / n;
      s1.push_back({100 * r(rng) * std::cos(t), 100 * r(rng) * std::sin(t)});
      s2.push_back({30 + 100 * r(rng) * std::cos(t), 10 + 100 * r(rng) * std::sin(t)});
    }
    s1.back() = s1.front();
    s2.back() = s2.front();
    TDataEdit a, b;
    Metric(a, {s1});
    Metric(b, {s2});
    TPointCross plain, indexed;
    plain.IndexedSearch = 0;
    ASSERT_EQ(plain.LoadObjects(a, b, 1, 0, 0, 0.001), 1);
    ASSERT_EQ(indexed.LoadObjects(a, b, 1, 0, 0, 0.001), 1);
    ASSERT_EQ(plain.CrossCount, indexed.CrossCount) << n;
    EXPECT_GT(plain.CrossCount, 0);
    EXPECT_EQ(std::memcmp(plain.FirstCross, indexed.FirstCross, sizeof(POINTCROSS) * size_t(plain.CrossCount)), 0);
    EXPECT_EQ(std::memcmp(plain.SecondCross, indexed.SecondCross, sizeof(POINTCROSS) * size_t(plain.CrossCount)), 0);
  }
}

// The same where the two chains' segments differ widely in length: a
// coarse contour against a fine one either way round, and a fine contour
// with a few long spikes (listed apart from the grid's cells).
TEST(PointCross, IndexedSearchMatchesThePlainScanOnUnevenChains) {
  auto star = [](int n, double cx, double cy, double r, int spikes) {
    Ring s;
    for (int i = 0; i < n; ++i) {
      const double t = 2 * M_PI * i / n;
      const double q = r * (1 + 0.1 * std::sin(7 * t)) * (spikes && i % (n / spikes) == 0 ? 3 : 1);
      s.push_back({cx + q * std::cos(t), cy + q * std::sin(t)});
    }
    s.push_back(s.front());
    return s;
  };
  const Ring coarse{{-150, -20}, {160, -130}, {140, 170}, {-120, 150}, {-150, -20}};
  const std::vector<std::pair<Ring, Ring>> pairs = {
      {coarse, star(3000, 10, 5, 120, 0)}, {star(3000, 10, 5, 120, 0), coarse}, {star(2000, 0, 0, 100, 8), star(1500, 20, 10, 100, 0)}};
  for (size_t i = 0; i < pairs.size(); ++i) {
    TDataEdit a, b;
    Metric(a, {pairs[i].first});
    Metric(b, {pairs[i].second});
    TPointCross plain, indexed;
    plain.IndexedSearch = 0;
    ASSERT_EQ(plain.LoadObjects(a, b, 1, 0, 0, 0.001), 1) << i;
    ASSERT_EQ(indexed.LoadObjects(a, b, 1, 0, 0, 0.001), 1) << i;
    ASSERT_EQ(plain.CrossCount, indexed.CrossCount) << i;
    EXPECT_EQ(std::memcmp(plain.FirstCross, indexed.FirstCross, sizeof(POINTCROSS) * size_t(plain.CrossCount)), 0) << i;
    EXPECT_EQ(std::memcmp(plain.SecondCross, indexed.SecondCross, sizeof(POINTCROSS) * size_t(plain.CrossCount)), 0) << i;
  }
}

// Chains for the segment tree: a smooth star, one whose steps run back and
// forth (many runs without a strict direction), one with long spikes and
// repeated points, and a square whose sides are split into many collinear
// pieces (frames that touch along whole sides).
std::vector<Ring> TreeChains() {
  std::mt19937 rng(23);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<Ring> out;
  for (int kind = 0; kind < 4; ++kind)
    for (int n : {9, 64, 700}) {
      Ring r;
      for (int i = 0; i < n; ++i) {
        const double t = 2 * M_PI * i / n;
        double q = 100 * (1 + 0.1 * std::sin(5 * t)), a = t;
        if (kind == 1) a = t + 0.3 * u(rng), q += 5 * u(rng);
        if (kind == 2 && i % 37 == 0) q *= 3;
        r.push_back({q * std::cos(a), q * std::sin(a)});
        if (kind == 2 && i % 11 == 0) r.push_back(r.back());
      }
      if (kind == 3) {
        r.clear();
        const double cx[] = {0, 0, 50, 50}, cy[] = {0, 50, 50, 0};
        for (int k = 0; k < 4; ++k)
          for (int j = 0; j < n / 4 + 1; ++j) {
            const double f = double(j) / (n / 4 + 1);
            r.push_back({cx[k] + (cx[(k + 1) % 4] - cx[k]) * f, cy[k] + (cy[(k + 1) % 4] - cy[k]) * f});
          }
      }
      r.push_back(r.front());
      out.push_back(r);
    }
  return out;
}

bool FramesWithin(const DOUBLEPOINT& p1, const DOUBLEPOINT& p2, const DOUBLEPOINT& q1, const DOUBLEPOINT& q2,
                  double d) {
  return !(std::min(p1.X, p2.X) - d > std::max(q1.X, q2.X) || std::min(q1.X, q2.X) - d > std::max(p1.X, p2.X) ||
           std::min(p1.Y, p2.Y) - d > std::max(q1.Y, q2.Y) || std::min(q1.Y, q2.Y) - d > std::max(p1.Y, p2.Y));
}

// The tree lists, for each segment of one chain, every segment of another
// whose frame comes within the margin, ascending (the brute force over all
// pairs is the judge), also after points of the indexed chain have moved;
// and every pair of its own segments that are not neighbours and whose
// frames meet, in order, also for a chain that folds over itself so often
// that nearly all its segments meet.
TEST(SegmentTree, ListsHoldEveryPairOfMeetingFrames) {
  std::vector<Ring> chains = TreeChains();
  Ring folded;
  for (int i = 0; i < 600; ++i) {
    const double t = 2 * M_PI * i / 600 + (i % 2 ? M_PI : 0);
    folded.push_back({80 * std::cos(t), 80 * std::sin(t)});
  }
  folded.push_back(folded.front());
  chains.push_back(folded);
  std::mt19937 rng(4);
  std::uniform_real_distribution<double> shift(-30, 30);
  for (size_t ia = 0; ia < chains.size(); ++ia) {
    Ring b = chains[(ia * 5 + 3) % chains.size()];
    const double dx = shift(rng), dy = shift(rng);
    for (DOUBLEPOINT& q : b) q.X += dx, q.Y += dy;
    const Ring& a = chains[ia];
    crossing::ChainTree ta, tb;
    ASSERT_TRUE(ta.Build(a));
    ASSERT_TRUE(tb.Build(b));
    for (int moved = 0; moved < 2; ++moved) {
      if (moved)
        for (size_t i = 0; i < b.size(); i += 3) {
          b[i].X += 0.5 * shift(rng), b[i].Y += 0.5 * shift(rng);
          tb.Moved(i, b[i]);
        }
      const double margin = 0.002;
      std::vector<std::vector<int32_t>> lists(a.size());
      tb.ForCandidates(ta, margin, [&](int32_t k, const int32_t* list, size_t count) {
        EXPECT_TRUE(lists[size_t(k)].empty()) << "each segment once";
        lists[size_t(k)].assign(list, list + count);
        return false;
      });
      for (size_t k = 1; k < a.size(); ++k) {
        const std::vector<int32_t>& got = lists[k];
        EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
        for (size_t s = 1; s < b.size(); ++s) {
          if (FramesWithin(a[k - 1], a[k], b[s - 1], b[s], margin)) {
            ASSERT_TRUE(std::binary_search(got.begin(), got.end(), int32_t(s)))
                << ia << " " << moved << " " << k << " " << s;
          }
        }
      }
    }
    std::vector<std::pair<int32_t, int32_t>> pairs;
    ta.ForPairs([&](int32_t s1, int32_t s2) {
      pairs.emplace_back(s1, s2);
      return false;
    });
    EXPECT_TRUE(std::is_sorted(pairs.begin(), pairs.end()));
    for (size_t s1 = 1; s1 < a.size(); ++s1)
      for (size_t s2 = s1 + 2; s2 < a.size(); ++s2) {
        if (FramesWithin(a[s1 - 1], a[s1], a[s2 - 1], a[s2], 0)) {
          ASSERT_TRUE(std::binary_search(pairs.begin(), pairs.end(), std::make_pair(int32_t(s1), int32_t(s2))))
              << ia << " " << s1 << " " << s2;
        }
      }
  }
}

// The searches through the tree find what the plain scans find, in the
// same order: the meetings of two chains, the overlay of two regions with
// holes (whose meetings snap the second region's points between rings),
// and the first loop of a contour that crosses itself.
TEST(SegmentTree, SearchesMatchThePlainScans) {
  const std::vector<Ring> chains = TreeChains();
  for (size_t i = 0; i < chains.size(); ++i) {
    Ring b = chains[(i * 7 + 1) % chains.size()];
    for (DOUBLEPOINT& q : b) q.X += 7, q.Y -= 4;
    const Ring& a = chains[i];
    for (bool closedB : {true, false}) {
      std::vector<crossing::Hit> plain, indexed;
      crossing::FindHits(a, true, b, closedB, 0.001, false, plain);
      crossing::FindHits(a, true, b, closedB, 0.001, true, indexed);
      ASSERT_EQ(plain.size(), indexed.size()) << i;
      if (!plain.empty()) {
        EXPECT_EQ(std::memcmp(plain.data(), indexed.data(), sizeof(crossing::Hit) * plain.size()), 0) << i;
      }
    }
    Ring hole = chains[(i + 4) % chains.size()];
    for (DOUBLEPOINT& q : hole) q.X = q.X * 0.3 + 20, q.Y = q.Y * 0.3 - 10;
    for (int op = 0; op < 3; ++op) {
      const auto plain = overlay::Overlay({a}, {b, hole}, overlay::Operation(op), 0.001, false);
      const auto indexed = overlay::Overlay({a}, {b, hole}, overlay::Operation(op), 0.001, true);
      ASSERT_EQ(plain.size(), indexed.size()) << i << " " << op;
      for (size_t k = 0; k < plain.size(); ++k) {
        EXPECT_EQ(plain[k].shell.size(), indexed[k].shell.size());
        EXPECT_TRUE(std::equal(plain[k].shell.begin(), plain[k].shell.end(), indexed[k].shell.begin(),
                               [](const DOUBLEPOINT& p, const DOUBLEPOINT& q) { return p.X == q.X && p.Y == q.Y; }))
            << i << " " << op << " " << k;
        EXPECT_EQ(plain[k].holes.size(), indexed[k].holes.size());
      }
    }
  }
}

// The meetings of one segment at the edge of the tolerance, at the plane
// coordinates of a map (millions of metres) and near the origin: a vertex
// of either chain just within the tolerance of the other's segment is
// found, one just beyond it is not; the segment's first point, lying on a
// segment of the second chain after one it crosses, is still recorded
// before the crossing.
TEST(PointCross, SegmentMeetingsAtTheEdgeOfTheTolerance) {
  const double tol = 0.001;
  for (const DOUBLEPOINT origin : {DOUBLEPOINT{0, 0}, DOUBLEPOINT{6000000, 500000}, DOUBLEPOINT{-3e7, 4e6}}) {
    auto at = [&](double x, double y) { return DOUBLEPOINT{origin.X + x, origin.Y + y}; };
    for (const double d : {0.5, 0.999, 1.001, 1.5, 2.5}) {
      const double off = d * tol;
      const bool within = d < 1;
      // A vertex of b off the middle of a's segment, and a's first point
      // off the middle of a segment of b.
      const Ring a{at(0, 0), at(10, 0), at(10, 10)};
      const Ring b{at(5, -4), at(5, off), at(6, 7)};
      std::vector<crossing::Hit> hits;
      crossing::FindSegmentHits(a, false, 1, b, false, tol, nullptr, hits);
      const bool vertexOfB = std::any_of(hits.begin(), hits.end(), [](const crossing::Hit& h) {
        return h.markA == 1 && h.markB == -2;
      });
      EXPECT_EQ(vertexOfB, within) << origin.X << " " << d;
      const Ring c{at(-off, -5), at(-off, 5)};
      hits.clear();
      crossing::FindSegmentHits(a, false, 1, c, false, tol, nullptr, hits);
      const bool startOfA = std::any_of(hits.begin(), hits.end(), [](const crossing::Hit& h) {
        return h.markA == -1 && h.segB == 1 && h.markB == 1;
      });
      EXPECT_EQ(startOfA, within) << origin.X << " " << d;
    }
    // b first crosses the segment, then runs through its first point.
    const Ring a{at(0, 0), at(10, 0), at(10, 10)};
    const Ring b{at(5, -3), at(5, 3), at(-1, 3), at(1, -3)};
    std::vector<crossing::Hit> hits;
    crossing::FindSegmentHits(a, false, 1, b, false, tol, nullptr, hits);
    ASSERT_GE(hits.size(), 2u) << origin.X;
    EXPECT_EQ(hits[0].markA, -1) << origin.X;
    EXPECT_EQ(hits[0].segB, 3) << origin.X;
    EXPECT_EQ(hits[1].markA, 0) << origin.X;
    EXPECT_EQ(hits[1].segB, 1) << origin.X;
  }
}

// A chain with a coordinate that is not finite is not indexed (its callers
// search it by other means); one that is, is indexed again.
TEST(SegmentTree, ChainsWithCoordinatesNotFiniteAreRefused) {
  crossing::ChainTree t;
  Ring r{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  EXPECT_TRUE(t.Build(r));
  EXPECT_EQ(t.Segments(), 4);
  for (double bad : {NAN, INFINITY, -INFINITY}) {
    Ring q = r;
    q[2].Y = bad;
    EXPECT_FALSE(t.Build(q));
    EXPECT_EQ(t.Segments(), 0);
    q = r;
    q[0].X = bad;
    EXPECT_FALSE(t.Build(q));
  }
  EXPECT_FALSE(t.Build(Ring{{0, 0}}));
  EXPECT_TRUE(t.Build(r));
}

// A point tester answers its first queries by scanning every segment and
// later ones from its row lists: both give the same places (inside, outside,
// within the tolerance) and the same nearest direction, also for points
// just inside and just beyond the tolerance of a side.
TEST(PointCross, PointPlacesAreTheSameBeforeAndAfterTheRowIndex) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> r(0.5, 1.0), box(-120, 120), u(0, 1);
  for (int n : {12, 60, 500}) {
    Ring shell, hole;
    for (int i = 0; i <= n; ++i) {
      const double t = 2 * M_PI * (i % n) / n;
      shell.push_back({100 * r(rng) * std::cos(t), 100 * r(rng) * std::sin(t)});
      hole.push_back({10 * r(rng) * std::cos(-t), 10 * r(rng) * std::sin(-t)});
    }
    shell.back() = shell.front();
    hole.back() = hole.front();
    const std::vector<Ring> rings{shell, hole};
    std::vector<DOUBLEPOINT> points;
    for (int i = 0; i < 300; ++i) points.push_back({box(rng), box(rng)});
    for (const Ring& ring : rings)
      for (size_t k = 0; k + 1 < ring.size(); ++k) {
        const DOUBLEPOINT &a = ring[k], &b = ring[k + 1];
        const double len = std::hypot(b.X - a.X, b.Y - a.Y), t = u(rng);
        const DOUBLEPOINT on{a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y)};
        for (double d : {0.0, 0.0009, 0.0011, 0.0019, 0.0021})
          points.push_back({on.X - d * (b.Y - a.Y) / len, on.Y + d * (b.X - a.X) / len});
        points.push_back(a);
      }
    crossing::RegionTester indexed;
    indexed.Build(rings, 0.001);
    for (int i = 0; i < 40; ++i) indexed.Locate(points[size_t(i)].X, points[size_t(i)].Y);
    int near = 0;
    for (const DOUBLEPOINT& p : points) {
      crossing::RegionTester scan;
      scan.Build(rings, 0.001);
      const int place = scan.Locate(p.X, p.Y);
      ASSERT_EQ(place, indexed.Locate(p.X, p.Y)) << n << " " << p.X << " " << p.Y;
      ASSERT_EQ(scan.LocateExact(p.X, p.Y), indexed.LocateExact(p.X, p.Y));
      double sx = 0, sy = 0, ix = 0, iy = 0;
      ASSERT_EQ(scan.NearestDirection(p.X, p.Y, &sx, &sy), indexed.NearestDirection(p.X, p.Y, &ix, &iy));
      EXPECT_EQ(sx, ix);
      EXPECT_EQ(sy, iy);
      near += place == 4;
    }
    EXPECT_GT(near, n);  // the points on and within the tolerance of the sides
  }
}

TEST(PointCross, BadMetricsGiveNoCrossings) {
  TDataEdit empty, onePoint, nan, b;
  Metric(onePoint, {{{1, 1}}});
  Metric(nan, {{{0, 0}, {0, std::nan("")}, {5, 5}, {0, 0}}});
  Metric(b, {Box(0, 0, 10, 10)});
  TPointCross e;
  EXPECT_EQ(e.LoadObjects(empty, b, 1, 0, 0, 0.001), 0);
  EXPECT_EQ(e.LoadObjects(nan, b, 1, 0, 0, 0.001), 0);
  EXPECT_EQ(e.CrossCount, 0);
  EXPECT_EQ(e.LoadObjects(onePoint, b, 1, 0, 0, 0.001), 1) << "a point inside: decided by place";
  EXPECT_EQ(e.NoCrossPlace, 1);
  EXPECT_EQ(e.CrossCount, 0);
  EXPECT_EQ(e.LoadObjects(b, b, 1, 3, 0, 0.001), 0) << "no such subobject";
  EXPECT_EQ(e.ControlLocal(onePoint, 1), 0);
  EXPECT_EQ(e.ErrorCode, kCrossErrNotClosed);
  EXPECT_EQ(e.ControlLocal(b, 1), 1);
  EXPECT_EQ(e.ControlLocal(b, 2), 0);
}

// ---- Contour repairs ----------------------------------------------------------

TEST(ContourRepair, SpikesAreRemoved) {
  struct Case {
    const char* name;
    Ring contour;
    int points;  // after the removal
  } cases[] = {
      {"spike inside a closed contour", {{0, 0}, {0, 10}, {5, 10}, {5, 20}, {5.0005, 10}, {10, 10}, {10, 0}, {0, 0}}, 6},
      {"spike at the closing point", {{5, 20}, {5.0005, 10}, {10, 10}, {10, 0}, {0, 0}, {0, 10}, {5, 10}, {5, 20}}, 6},
      {"narrow angle but far from the line", {{0, 0}, {100, 0.5}, {0, 1}, {-10, 10}, {0, 0}}, 5},
  };
  for (const Case& t : cases) {
    TDataEdit m;
    Metric(m, {t.contour});
    TPointCross e;
    e.Precision = 0.001;
    ASSERT_EQ(pcDeleteBeak(&e, &m), 1) << t.name;
    EXPECT_EQ(m.SubjectPointCount(0), t.points) << t.name;
    EXPECT_EQ(m.IsClosedSubject(0), 1) << t.name << ": stays closed";
  }
  EXPECT_EQ(pcGetAngle(nullptr, 0, 0, 5, 0.001, 10, 0), 0) << "back along the line";
  EXPECT_EQ(pcGetAngle(nullptr, 0, 0, 0, 10, 5, 0), M_PI);
}

// The beak angle test against its definition: directions from the vertex
// (atan2 of X over Y) less than a degree apart, and the far point within
// twice the tolerance of the line through the vertex and the near one.
// Angles around the degree, at every orientation (the directions' wrap
// included) and near and far from the origin.
TEST(ContourRepair, BeakAngleFollowsItsDefinition) {
  auto reference = [](double x1, double y1, double x2, double y2, double xv, double yv) {
    const double t = 2 * kCrossMinPrecision;
    auto same = [t](double ax, double ay, double bx, double by) {
      return std::fabs(ax - bx) <= t && std::fabs(ay - by) <= t;
    };
    if (same(x1, y1, x2, y2) || same(x1, y1, xv, yv) || same(x2, y2, xv, yv)) return 0.0;
    if ((x1 - xv) * (x2 - xv) + (y1 - yv) * (y2 - yv) <= 0) return M_PI;
    auto dir = [](double x, double y, double xv, double yv) {
      return y == yv ? (xv > x ? -M_PI / 2 : M_PI / 2) : std::atan2(x - xv, y - yv);
    };
    if (std::fabs(dir(x2, y2, xv, yv) - dir(x1, y1, xv, yv)) < M_PI / 180) {
      auto line = [](double px, double py, double ax, double ay, double bx, double by) {
        const double ex = bx - ax, ey = by - ay, len = std::hypot(ex, ey);
        return len == 0 ? std::hypot(px - ax, py - ay) : std::fabs((px - ax) * ey - (py - ay) * ex) / len;
      };
      const double d1 = std::hypot(x1 - xv, y1 - yv), d2 = std::hypot(x2 - xv, y2 - yv);
      if ((d1 < d2 ? line(x1, y1, xv, yv, x2, y2) : line(x2, y2, xv, yv, x1, y1)) <= t) return 0.0;
    }
    return M_PI;
  };
  int beaks = 0, total = 0;
  for (double degrees : {0.0, 1e-4, 0.5, 0.99, 1.0, 1.01, 1.0999, 1.1, 1.1001, 1.2, 2.0, 45.0, 89.9})
    for (double turn = 0; turn < 360; turn += 2.9)
      for (double scale : {0.01, 1.0, 1000.0})
        for (double origin : {0.0, 6.5e6}) {
          const double a = turn * M_PI / 180, b = a + degrees * M_PI / 180;
          const double xv = origin, yv = origin * 0.1;
          const double x1 = xv + scale * std::cos(a), y1 = yv + scale * std::sin(a);
          const double x2 = xv + 3 * scale * std::cos(b), y2 = yv + 3 * scale * std::sin(b);
          const double want = reference(x1, y1, x2, y2, xv, yv);
          ASSERT_EQ(pcGetAngle(nullptr, x1, y1, x2, y2, xv, yv), want) << degrees << " " << turn << " " << scale;
          beaks += want == 0, ++total;
        }
  EXPECT_GT(beaks, 0);
  EXPECT_LT(beaks, total);
}

TEST(ContourRepair, EqualPointsAndLineEnds) {
  TDataEdit m;
  Metric(m, {{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0.0005, 0}, {0, 0}}});
  ASSERT_EQ(pcDeleteEqualPointSubject(&m, 0, 0.001), 1);
  EXPECT_EQ(m.SubjectPointCount(0), 5);
  EXPECT_EQ(m.IsClosedSubject(0), 1);

  TDataEdit line;
  Metric(line, {{{0, 0}, {0, 100}}});
  ASSERT_EQ(pcDragPoints(&line, 10, 0), 1);
  double x, y;
  line.PointXY(1, 0, x, y);
  EXPECT_NEAR(y, -10, 1e-9);
  line.PointXY(2, 0, x, y);
  EXPECT_NEAR(y, 110, 1e-9);
  TDataEdit box;
  Metric(box, {Box(0, 0, 1, 1)});
  EXPECT_EQ(pcDragPoints(&box, 10, 0), 0);
  box.PointXY(1, 0, x, y);
  EXPECT_EQ(x, 0);
  double px = 3, py = 4;
  pcSeekVirtualPointByDistance(0, 0, &px, &py, 10);
  EXPECT_DOUBLE_EQ(px, 6);
  EXPECT_DOUBLE_EQ(py, 8);
}

TEST(ContourRepair, FigureEightIsSplitIntoTwoContours) {
  TDataEdit m;
  // Two lobes crossing at (8.125, 5): areas 40.625 and 14.625.
  Metric(m, {{{0, 0}, {0, 10}, {13, 2}, {13, 8}, {0, 0}}});
  TPointCross e;
  e.Precision = 0.001;
  ASSERT_EQ(pcDeleteLoop(&e, &m), 1);
  ASSERT_EQ(m.SubjectCount(), 1);
  EXPECT_EQ(m.IsClosedSubject(0), 1);
  EXPECT_EQ(m.IsClosedSubject(1), 1);
  EXPECT_NEAR(m.SquareSubject(0), 40.625, 1e-9) << "the larger part stays in place";
  EXPECT_NEAR(m.SquareSubject(1), 14.625, 1e-9);
  // A contour whose last side returns to its first point is no loop.
  TDataEdit box;
  Metric(box, {Box(0, 0, 10, 10)});
  ASSERT_EQ(pcDeleteLoop(&e, &box), 1);
  EXPECT_EQ(box.SubjectCount(), 0);
}

// Long contours that loop many times come apart into contours none of
// which crosses itself: the grid of segments finds every crossing that the
// pairwise scan would.
TEST(ContourRepair, LongLoopingContoursComeApartWithoutCrossings) {
  auto crosses = [](const Ring& p) {
    for (size_t a = 0; a + 1 < p.size(); ++a)
      for (size_t b = a + 2; b + 1 < p.size(); ++b) {
        if (a == 0 && b + 2 == p.size()) continue;
        const double ax = p[a + 1].X - p[a].X, ay = p[a + 1].Y - p[a].Y, bx = p[b + 1].X - p[b].X, by = p[b + 1].Y - p[b].Y;
        const double den = ax * by - ay * bx;
        if (std::fabs(den) < 1e-18) continue;
        const double t = ((p[b].X - p[a].X) * by - (p[b].Y - p[a].Y) * bx) / den;
        const double u = ((p[b].X - p[a].X) * ay - (p[b].Y - p[a].Y) * ax) / den;
        const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
        if (t * la > 0.01 && (1 - t) * la > 0.01 && u * lb > 0.01 && (1 - u) * lb > 0.01) return true;
      }
    return false;
  };
  for (int n : {200, 1500}) {
    // A ring whose angle runs back and forth: it crosses itself in loops.
    Ring r;
    for (int i = 0; i < n; ++i) {
      const double t = 2 * M_PI * i / n, a = t + 0.8 * std::sin(5 * t);
      const double q = 100 + 40 * std::sin(3 * t);
      r.push_back({q * std::cos(a), q * std::sin(a)});
    }
    r.push_back(r.front());
    ASSERT_TRUE(crosses(r));
    TDataEdit m;
    Metric(m, {r});
    TPointCross e;
    e.Precision = 0.001;
    ASSERT_EQ(pcDeleteLoop(&e, &m), 1);
    EXPECT_GT(m.SubjectCount(), 0) << n;
    for (int j = 0; j <= m.SubjectCount(); ++j) EXPECT_FALSE(crosses(pcContourPoints(m, j))) << n << " " << j;
  }
}

TEST(ContourRepair, BeakTables) {
  POINTBEAK table[kBeakTableSize] = {};
  table[0].Number = 4;
  table[1].Number = 9;
  table[3].Number = 12;  // after a gap
  EXPECT_EQ(pcFindPointBeak(table, 9, 0), 2);
  EXPECT_EQ(pcFindPointBeak(table, 9, 1), 0) << "not processed yet";
  EXPECT_EQ(pcFindPointBeak(table, 12, 0), 0) << "the gap ends the table";
  pcSetFlagProcess(table, 12);
  EXPECT_EQ(table[3].Done, 1) << "the flag searches every entry";
  pcSetFlagProcess(table, 9);
  EXPECT_EQ(pcFindPointBeak(table, 9, 1), 2);
}

// The beaks of a main contour, those next to the closing point included:
// deleting the listed vertices leaves the contour without a turn back.
TEST(ContourRepair, BeakVerticesAreCollectedOnBothSidesOfTheClosingPoint) {
  struct Case {
    const char* name;
    Ring contour;
    std::vector<int> beaks;
  } cases[] = {
      {"a square", {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}, {}},
      {"a spike before the closing point", {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {20, 0}, {0, 0}}, {5}},
      {"point 1 a spike tip", {{20, 0}, {0, 0}, {0, 10}, {10, 10}, {10, 0}, {20, 0}}, {1}},
      {"a spike across the closing point",
       {{30, 0}, {0, 0}, {0, 10}, {10, 10}, {10, 0}, {20, 0}, {30, 0}},
       {1, 6}},
  };
  for (const Case& t : cases) {
    TDataEdit m;
    Metric(m, {t.contour});
    TPointCross e;
    e.Precision = 0.001;
    POINTBEAK table[kBeakTableSize] = {};
    ASSERT_EQ(pcSetPointBeak(&e, table, &m), int(t.beaks.size())) << t.name;
    std::vector<int> found;
    for (size_t k = 0; k < t.beaks.size(); ++k) found.push_back(table[k].Number);
    EXPECT_EQ(found, t.beaks) << t.name;
  }
}

// ---- Walking between crossings -------------------------------------------------

POINTCROSS Crossing(double x, double y, int number, int next, int mark, int state) {
  POINTCROSS c{};
  c.X = x, c.Y = y, c.H = -111111.0;
  c.Number = number, c.NextNumber = next, c.Mark = mark, c.State = state;
  return c;
}

Ring Points(TDataEdit& m, int n) {
  Ring r;
  for (int k = 1; k <= m.SubjectPointCount(n); ++k) {
    double x = 0, y = 0;
    m.PointXY(k, n, x, y);
    r.push_back({x, y});
  }
  return r;
}

void ExpectPoints(const Ring& got, const Ring& want, const char* name) {
  ASSERT_EQ(got.size(), want.size()) << name;
  for (size_t k = 0; k < got.size(); ++k) {
    EXPECT_EQ(got[k].X, want[k].X) << name << " point " << k;
    EXPECT_EQ(got[k].Y, want[k].Y) << name << " point " << k;
  }
}

TEST(ContourWalk, PointsAreCopiedAcrossTheClosingPoint) {
  TDataEdit square;
  Metric(square, {{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}});
  struct Case {
    const char* name;
    int forward, from, to;
    Ring points;
  } cases[] = {
      {"forwards", 1, 2, 4, {{0, 10}, {10, 10}, {10, 0}}},
      {"forwards round the closing point", 1, 4, 2, {{10, 0}, {0, 0}, {0, 10}}},
      {"backwards", 0, 4, 2, {{10, 0}, {10, 10}, {0, 10}}},
      {"backwards round the closing point", 0, 2, 4, {{0, 10}, {0, 0}, {10, 0}}},
  };
  for (const Case& t : cases) {
    TDataEdit out;
    ASSERT_EQ(out.Create(int(kIdDouble2), 0), 1);
    ASSERT_EQ(pcMoveData(&out, &square, t.forward, t.from, t.to, 0, 0), 1) << t.name;
    ExpectPoints(Points(out, 0), t.points, t.name);
  }
  TDataEdit out;
  ASSERT_EQ(out.Create(int(kIdDouble2), 0), 1);
  EXPECT_EQ(pcMoveData(&out, &square, 1, 2, 9, 0, 0), 0) << "past the last point";
  EXPECT_EQ(pcMoveData(&out, &square, 1, 1, 2, 0, 1), 0) << "no such subobject";
}

TEST(ContourWalk, TheStretchToTheNextCrossingFollowsTheState) {
  TDataEdit square, line;
  Metric(square, {{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}});
  Metric(line, {{{0, 0}, {10, 0}, {20, 0}}});
  struct Case {
    const char* name;
    TDataEdit* metric;
    std::vector<POINTCROSS> list;
    int index, mode, answer;
    Ring points;
  } cases[] = {
      {"an entry walks forwards", &square, {Crossing(0, 5, 1, 2, 0, 2), Crossing(10, 5, 3, 4, 0, 1)}, 0, 1, 2,
       {{0, 10}, {10, 10}}},
      {"an exit walks backwards", &square, {Crossing(0, 5, 1, 2, 0, 2), Crossing(10, 5, 3, 4, 0, 1)}, 1, 1, 1,
       {{10, 10}, {0, 10}}},
      {"the last crossing walks on to the first", &square, {Crossing(0, 5, 1, 2, 0, 2), Crossing(10, 5, 3, 4, 0, 2)},
       1, 1, 1, {{10, 0}, {0, 0}}},
      {"two crossings of one segment", &square, {Crossing(0, 3, 1, 2, 0, 2), Crossing(0, 6, 1, 2, 0, 2)}, 0, 1, 2,
       {}},
      {"a touch from outside ends the walk", &square, {Crossing(0, 5, 1, 2, 0, 4), Crossing(10, 5, 3, 4, 0, 1)}, 0, 1,
       -1, {}},
      {"a used record in line mode", &square, {Crossing(0, 5, 1, 2, 1, 2), Crossing(10, 5, 3, 4, 0, 1)}, 0, 0, -1, {}},
      {"an open line to its end", &line, {Crossing(5, 0, 1, 2, 0, 2)}, 0, 1, -1, {{10, 0}, {20, 0}}},
  };
  for (Case& t : cases) {
    TPointCross e;
    e.Mode = t.mode;
    TDataEdit out;
    ASSERT_EQ(out.Create(int(kIdDouble2), 0), 1);
    EXPECT_EQ(pcGetDataObject(&e, &out, t.metric, t.list.data(), t.index, int(t.list.size()), 0), t.answer) << t.name;
    ExpectPoints(Points(out, 0), t.points, t.name);
  }
}

TEST(ContourWalk, TestPointsBetweenCrossings) {
  TDataEdit square;
  Metric(square, {{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}});
  TPointCross e;
  struct Case {
    const char* name;
    POINTCROSS p, q;
    int ip, iq;
    int free;
    int inside;
    DOUBLEPOINT point;
  } cases[] = {
      {"one segment, in order", Crossing(0, 2, 1, 2, 0, 2), Crossing(0, 6, 1, 2, 0, 1), 0, 1, 1, 1, {0, 4}},
      {"one segment, not in order", Crossing(0, 2, 1, 2, 0, 2), Crossing(0, 6, 1, 2, 0, 1), 1, 0, 0, 1, {0, 0}},
      {"different segments", Crossing(0, 5, 1, 2, 0, 2), Crossing(10, 5, 3, 4, 0, 1), 0, 1, 0, 1, {0, 10}},
      {"neighbouring vertices", Crossing(0, 10, 2, 3, -2, 2), Crossing(10, 10, 3, 4, -3, 1), 0, 1, 1, 1, {5, 10}},
      {"vertices across the closing point", Crossing(10, 0, 4, 5, -4, 2), Crossing(0, 0, 1, 2, -1, 1), 0, 1, 1, 1,
       {5, 0}},
      {"vertices two apart", Crossing(0, 10, 2, 3, -2, 2), Crossing(10, 0, 4, 5, -4, 1), 0, 1, 0, 1, {10, 10}},
  };
  for (Case& t : cases) {
    EXPECT_EQ(pcGetFreePoint(&e, &t.p, &t.q, 5, 1, t.ip, t.iq), t.free) << t.name;
    DOUBLEPOINT out{-1, -1};
    EXPECT_EQ(pcGetInsidePoint(&t.p, &t.q, &square, 5, &out, t.ip, t.iq), t.inside) << t.name;
    EXPECT_EQ(out.X, t.point.X) << t.name;
    EXPECT_EQ(out.Y, t.point.Y) << t.name;
  }
  POINTCROSS a = Crossing(0, 2, 1, 2, 0, 2);
  EXPECT_EQ(pcGetFreePoint(nullptr, &a, &a, 5, 1, 0, 1), 0);
  DOUBLEPOINT out{};
  EXPECT_EQ(pcGetInsidePoint(&a, &a, &square, 5, &out, 0, 1), 0) << "the same record twice";
}

// ---- Classification ------------------------------------------------------------

TEST(CrossClassification, TouchRunsBetweenAnExitAndAnEntryBecomeOutside) {
  TPointCross e;
  e.TouchInside = 1;
  POINTCROSS list[5] = {};
  const int states[5] = {2, 1, 3, 3, 2};
  for (int i = 0; i < 5; ++i) list[i].State = states[i];
  pcCorrectPointCrossALLNO(&e, list, 5);
  EXPECT_EQ(list[2].State, 4);
  EXPECT_EQ(list[3].State, 4);
  EXPECT_EQ(list[0].State, 2);
  int s = 3;
  pcChangeDirection(2, &s);
  EXPECT_EQ(s, 1);
  s = 3;
  pcChangeDirection(1, &s);
  EXPECT_EQ(s, 2);
}

TEST(CrossClassification, TouchesFromInsideAndOutside) {
  TDataEdit a, outside, inside;
  Metric(a, {Box(0, 0, 10, 10)});
  // A triangle touching the box's top side at one vertex, from outside and
  // from inside.
  Metric(outside, {{{10, 5}, {15, 3}, {15, 7}, {10, 5}}});
  Metric(inside, {{{10, 5}, {5, 3}, {5, 7}, {10, 5}}});
  for (auto [second, state] : {std::pair{&outside, 4}, std::pair{&inside, 3}}) {
    TPointCross e;
    ASSERT_EQ(e.LoadObjects(*second, a, 1, 0, 0, 0.001), 1);
    ASSERT_EQ(e.CrossCount, 1);
    EXPECT_EQ(pcGetInsidePointCross(&e, &e.FirstMetric, &e.SecondMetric, e.FirstCross, e.SecondCross, 0, 0, 0, 1, 1),
              state);
  }
}

TEST(CrossClassification, LineStartingOnTheBorderDoesNotExitThere) {
  TDataEdit area, line;
  Metric(area, {Box(0, 0, 10, 10)});
  Metric(line, {{{0, 5}, {-5, 5}}});
  TPointCross e;
  ASSERT_EQ(e.LoadObjects(line, area, 0, 0, 0, 0.001), 1);
  ASSERT_EQ(e.CrossCount, 1);
  EXPECT_EQ(pcGetInsidePointCross(&e, &e.FirstMetric, &e.SecondMetric, e.FirstCross, e.SecondCross, 0, 0, 0, 1, 1),
            4);
}

// Holes of a source taken into a result: overlapping ones come out united,
// apart ones stay, and the bits cover exactly the result's subobjects.
TEST(CrossClassification, InsideHolesAreAddedAndUnited) {
  TDataEdit source, result;
  Metric(source, {Box(-50, -50, 50, 50), Box(1, 1, 4, 4), Box(3, 3, 6, 6), Box(7, 7, 8, 8), Box(30, 30, 31, 31)});
  Metric(result, {Box(0, 0, 10, 10)});
  TPointCross e;
  e.Precision = 0.001;
  ASSERT_EQ(coAddInsideSubObject(&e, &source, &result), 1);
  ASSERT_EQ(result.SubjectCount(), 2) << "the union and the hole apart; the one outside is not taken";
  EXPECT_EQ(e.InsideCount, 2);
  EXPECT_EQ(e.SubjectBits.count(), 2u);
  EXPECT_TRUE(e.SubjectBits.test(0) && e.SubjectBits.test(1));
  double areas[2] = {result.SquareSubject(1), result.SquareSubject(2)};
  std::sort(areas, areas + 2);
  EXPECT_NEAR(areas[0], 1.0, 1e-9);
  EXPECT_NEAR(areas[1], 9.0 + 9.0 - 1.0, 1e-9) << "two 3 x 3 boxes overlapping by 1 x 1";
}

TEST(CrossClassification, CutObjectAndPlaceTests) {
  TDataEdit cutter, inside, across;
  Metric(cutter, {Box(0, 0, 10, 10)});
  Metric(inside, {Box(1, 1, 2, 2)});
  Metric(across, {Box(5, 5, 15, 6)});
  TPointCross e;
  double tol = 0.0001;
  EXPECT_EQ(pcIsCutObject(&e, &cutter, &inside, &tol), 0);
  EXPECT_EQ(tol, 0.001) << "raised to 0.001 and written back";
  EXPECT_EQ(pcIsCutObject(&e, &cutter, &across, nullptr), 1);
  DOUBLEPOINT p1{1, 1}, p2{14, 5.5}, p3{20, 20};
  EXPECT_EQ(csGetPlacePoint(&p1, &p2, &cutter, &across), 3);
  EXPECT_EQ(csGetPlacePoint(&p1, &p3, &cutter, &across), 1);
  DFRAME frame{0, 0, 10, 10};
  EXPECT_EQ(pcInsideDimensions(&inside, &cutter, &frame, 0), 1);
  EXPECT_EQ(pcInsideDimensions(&across, &cutter, &frame, 0), 2);
}

}  // namespace
}  // namespace kst::test
