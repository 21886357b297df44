// The metric editor: buffers, cursor, coordinates in every storage kind,
// points, subobjects, kind conversion and repair of damaged metrics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "objects/kst_bytes.h"
#include "objects/kst_dataedit.h"

namespace kst {
namespace {

using objbytes::Get;

const char* B(TDataEdit& e) { return reinterpret_cast<const char*>(e.Metric()); }

// A square of side 10 from (0, 0), closed.
void Square(TDataEdit& e, int n, double x0 = 0, double y0 = 0, double side = 10) {
  double pts[5][2] = {{0, 0}, {side, 0}, {side, side}, {0, side}, {0, 0}};
  for (auto& p : pts) e.AppendPointSubject(n, x0 + p[0], y0 + p[1]);
}

TEST(DataEditBuffer, ClearGivesEmptyRecordOfTheKind) {
  TDataEdit e;
  ASSERT_EQ(e.Clear(0x7FF87FF8, 1), 1);
  EXPECT_EQ(e.Length(), 20u);
  EXPECT_EQ(e.Kind(), 0x7FF87FF8u);
  EXPECT_EQ(e.PointSize(), 24);
  const char* b = B(e);
  EXPECT_EQ(b[16], 2);
  EXPECT_EQ(b[17] | b[18] | b[19], 0);
  // An unknown kind leaves the default one.
  e.Clear(0x12345678, 0);
  EXPECT_EQ(e.Kind(), 0x7FFC7FFCu);
  EXPECT_EQ(e.Length(), 16u);
}

TEST(DataEditBuffer, LoadLimitsAndGrowth) {
  // A record of exactly the limit loads, one byte more does not.
  std::vector<char> big(0x2000001, 0);
  LONGMETRIC* m = reinterpret_cast<LONGMETRIC*>(big.data());
  m->Kind = kIdDouble2;
  m->Length = 0x2000000;
  TDataEdit e;
  EXPECT_EQ(e.Load(m, 0), 0x2000000);
  m->Length = 0x2000001;
  TDataEdit f;
  EXPECT_EQ(f.Load(m, 0), 0);

  // Growing a buffer of 33,488,896 bytes gives exactly the limit; one byte
  // more and it cannot grow, and the record is untouched.
  TDataEdit g;
  ASSERT_EQ(g.Allocate(kIdDouble2, 0, 33488896), 1);
  g.AppendPoint(1, 2);
  EXPECT_EQ(g.Realloc(), 0x2000000);
  TDataEdit h;
  ASSERT_EQ(h.Allocate(kIdDouble2, 0, 33488897), 1);
  h.AppendPoint(1, 2);
  EXPECT_EQ(h.Realloc(), 0);
  EXPECT_EQ(h.BufferSize(), 33488897);
  EXPECT_EQ(h.Length(), 32u);
  EXPECT_EQ(h.XNDouble(1), 1.0);
}

TEST(DataEditBuffer, AttachedRecordMovesToOwnBufferOnGrowth) {
  TDataEdit src;
  src.Create(kIdDouble2, 0);
  Square(src, 0);
  std::vector<char> outside(B(src), B(src) + src.Length());
  TDataEdit e;
  e.SetBuffer(outside.data(), int(outside.size()), 0);
  EXPECT_EQ(e.OwnsBuffer(), 0);
  EXPECT_EQ(e.PointCount(), 5);
  // In-place change without growth writes into the outside record.
  e.GoPoint(2);
  e.XDouble(7.0);
  EXPECT_EQ(Get<double>(outside.data() + 16 + 16), 7.0);
  // Growth copies the record; the outside buffer no longer changes.
  ASSERT_EQ(e.AppendPoint(1, 1), 6);
  EXPECT_EQ(e.OwnsBuffer(), 1);
  EXPECT_EQ(Get<uint32_t>(outside.data() + 4), 96u);
  EXPECT_EQ(e.Length(), 112u);
}

TEST(DataEditBuffer, CopiesOfOwningEditorsOwnTheirRecords) {
  TDataEdit a;
  a.Create(kIdDouble2, 0);
  Square(a, 0);
  TDataEdit b(a);
  EXPECT_NE(b.Metric(), a.Metric());
  EXPECT_EQ(b.Length(), a.Length());
  b.GoPoint(1);
  b.XDouble(99);
  EXPECT_EQ(a.XNDouble(1), 0.0);
  TDataEdit c;
  c = a;
  a.Free();
  EXPECT_EQ(c.XNDouble(2), 10.0);  // under ASan: no shared freed buffer
}

struct KindCase {
  uint32_t kind;
  uint16_t flags;
  double write, stored, read;
};

TEST(DataEditCoordinates, StorageKindsRoundAndClamp) {
  const KindCase cases[] = {
      {kIdShort2, 0, 70000.0, 65520, 65520},
      {kIdShort2, 0, -3.0, 0, 0},
      {kIdShort2, 0, 1.5, 2, 2},
      {kIdLong2, kMetricHundredths, 12.345, 1235, 12.35},
      {kIdLong2, kMetricHundredths, -12.345, -1235, -12.35},
      {kIdLong2, 0, -2.5, -3, -3},
      {kIdFloat2, 0, 0.1, double(0.1f), double(0.1f)},
      {kIdDouble3, 0, 0.1, 0.1, 0.1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.write);
    TDataEdit e;
    e.Create(int(c.kind), 0);
    objbytes::Put<uint16_t>(reinterpret_cast<char*>(e.Metric()) + 10, c.flags);
    ASSERT_EQ(e.AppendPoint(0, 0), 1);
    double back = e.XDouble(c.write);
    EXPECT_DOUBLE_EQ(back, c.read);
    const char* p = B(e) + 16;
    switch (c.kind) {
      case kIdShort2: EXPECT_EQ(Get<uint16_t>(p), c.stored); break;
      case kIdLong2: EXPECT_EQ(Get<int32_t>(p), c.stored); break;
      case kIdFloat2: EXPECT_EQ(Get<float>(p), float(c.stored)); break;
      default: EXPECT_EQ(Get<double>(p), c.stored); break;
    }
  }
  TDataEdit e;
  e.Create(kIdLong2, 0);
  objbytes::Put<uint16_t>(reinterpret_cast<char*>(e.Metric()) + 10, kMetricHundredths);
  e.AppendPoint(12.345, 0);
  EXPECT_EQ(e.X(), 12);
  EXPECT_EQ(e.HDouble(), kNoHeight);
  // Heights: 3D kinds get the missing height, 2D kinds ignore writes.
  TDataEdit f;
  f.Create(kIdFloat3, 0);
  f.AppendPoint(1, 2);
  EXPECT_EQ(f.HDouble(), kNoHeight);
  EXPECT_EQ(f.HDouble(5.5), 5.5);
  // Absurd values never overflow a conversion.
  f.UpdatePoint(1e300, NAN);
  EXPECT_TRUE(std::isfinite(f.XDouble()));
  TDataEdit g;
  g.Create(kIdLong2, 0);
  g.AppendPoint(1e300, NAN);
  EXPECT_EQ(g.XDouble(), 2147483647.0);
  EXPECT_EQ(g.YDouble(), 0.0);
}

TEST(DataEditPoints, CursorAndPointOperations) {
  TDataEdit e;
  e.Create(kIdDouble2, 0);
  // Insert on an empty subobject makes point 1.
  ASSERT_EQ(e.InsertPoint(1, 1), 1);
  EXPECT_EQ(e.PointNumber(), 1);
  e.AppendPoint(2, 2);
  e.AppendPoint(3, 3);
  e.AppendPoint(5, 5);
  ASSERT_TRUE(e.GoPoint(3));
  ASSERT_EQ(e.InsertPoint(4, 4), 1);
  EXPECT_EQ(e.PointNumber(), 4);
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(e.XNDouble(k), double(k));
  EXPECT_EQ(e.GoPoint(6), nullptr);
  EXPECT_EQ(e.PointNumber(), 0);
  // Deleting the last point leaves the cursor on the new last point.
  ASSERT_TRUE(e.LastPoint());
  EXPECT_EQ(e.DeletePoint(), 1);
  EXPECT_EQ(e.PointNumber(), 4);
  EXPECT_EQ(e.XDouble(), 4.0);
  // Stepping.
  e.FirstPoint();
  EXPECT_EQ(e.PrevPoint(), nullptr);
  EXPECT_EQ(e.PointNumber(), 1);
  EXPECT_TRUE(e.NextPoint());
  EXPECT_EQ(e.XDouble(), 2.0);
  // A stretch.
  ASSERT_EQ(e.DeletePart(3, 2, 0), 1);
  EXPECT_EQ(e.PointCount(), 2);
  EXPECT_EQ(e.XNDouble(2), 4.0);
  EXPECT_EQ(e.Length(), 16u + 2 * 16);
  // Doubling.
  EXPECT_EQ(e.AppendPointWithoutDoubling(0, 4, 4), 1);
  EXPECT_EQ(e.SubjectPointCount(0), 2);
  TDataEdit d3;
  d3.Create(kIdDouble3, 0);
  d3.AppendPoint(4, 4);
  EXPECT_EQ(d3.AppendPointWithoutDoubling(0, 4, 4), 2);
}

// A stretch starts at point min(a, b): when that lies past the last point
// nothing is removed; an end past the last point stops at it.
TEST(DataEditPoints, AStretchFromPastTheEndRemovesNothing) {
  struct Case {
    int a, b;
    int result;
    std::vector<double> left;  // X of the points that remain
  } cases[] = {
      {99, 100, 0, {1, 2, 3, 4, 5}},
      {2147483647, 2147483647, 0, {1, 2, 3, 4, 5}},
      {100, 6, 0, {1, 2, 3, 4, 5}},
      {5, 5, 1, {1, 2, 3, 4}},
      {4, 100, 1, {1, 2, 3}},
      {2147483647, 2, 1, {1}},
  };
  for (const Case& c : cases) {
    for (int n : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.a << ", " << c.b << " in subobject " << n);
      // The five points X = 6,100,001 .. 6,100,005 in subobject n, another
      // subobject with one point beside it.
      TDataEdit e;
      e.Create(kIdDouble2, 0);
      e.CreateSubject();
      e.AppendPointSubject(1 - n, 6000000, 7500000);
      for (int k = 1; k <= 5; ++k) e.AppendPointSubject(n, 6100000 + k, 7500000);
      const uint32_t length = e.Length();
      e.IsDirty(0);
      EXPECT_EQ(e.DeletePart(c.a, c.b, n), c.result);
      std::vector<double> left;
      for (int k = 1; k <= e.SubjectPointCount(n); ++k) {
        ASSERT_NE(e.GoPointSubject(k, n), nullptr);
        left.push_back(e.XDouble() - 6100000);
      }
      EXPECT_EQ(left, c.left);
      EXPECT_EQ(e.SubjectPointCount(1 - n), 1);
      if (!c.result) {
        EXPECT_EQ(e.Length(), length);
        EXPECT_EQ(e.IsDirty(), 0);
      }
    }
  }
}

TEST(DataEditPoints, LargeCountSwitchesCounterForm) {
  TDataEdit e;
  e.Create(kIdFloat2, 0);
  e.CreateSubject();
  e.AppendPointSubject(1, 7, 7);
  e.AppendPointSubject(1, 8, 8);
  for (int i = 0; i < 65000; ++i) ASSERT_EQ(e.AppendPointSubject(0, i, i), i + 1);
  EXPECT_EQ(e.Flags() & kMetricLarge, 0);
  ASSERT_EQ(e.AppendPointSubject(0, 1, 1), 65001);
  EXPECT_EQ(e.Flags() & kMetricLarge, kMetricLarge);
  EXPECT_EQ(e.SubjectPointCount(0), 65001);
  EXPECT_EQ(e.SubjectPointCount(1), 2);
  EXPECT_EQ(e.GoPointSubject(2, 1) != nullptr, true);
  EXPECT_EQ(e.XDouble(), 8.0);
  EXPECT_EQ(e.TotalPointCount(), 65003);
}

// Points put in as one run give the record, cursor and counts that the
// same points appended one by one give: every storage kind, a text record,
// into the main contour before later subobjects and into the last one,
// starting empty or not, and across the switch to wide counters.
TEST(DataEditPoints, AppendedRunAgreesWithPointByPoint) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-3000, 3000);
  const uint32_t kinds[] = {kIdDouble2, kIdDouble3, kIdFloat2, kIdFloat3, kIdLong2, kIdLong3, kIdShort2, kIdShort3};
  struct Case {
    int subject, before, run;
    int text;
  };
  const Case cases[] = {{0, 0, 40, 0}, {0, 3, 40, 0}, {1, 2, 1, 0}, {2, 5, 300, 0}, {0, 2, 70000, 0}, {1, 4, 25, 1}};
  for (uint32_t kind : kinds)
    for (const Case& c : cases) {
      if (c.run > 1000 && kind != kIdFloat2) continue;
      TDataEdit one, run;
      for (TDataEdit* e : {&one, &run}) {
        ASSERT_EQ(e->Create(int(kind), c.text), 1);
        e->CreateSubject();
        e->CreateSubject();
        for (int n = 0; n <= 2; ++n)
          for (int k = 0; k < c.before; ++k) e->AppendPointSubject(n, 10.0 * n + k, -k);
      }
      std::vector<DOUBLEPOINT> pts(size_t(c.run));
      for (DOUBLEPOINT& q : pts) q = {u(rng), u(rng)};
      for (const DOUBLEPOINT& q : pts) ASSERT_GT(one.AppendPointSubject(c.subject, q.X, q.Y), 0);
      ASSERT_EQ(run.AppendPointsSubject(c.subject, pts.data(), int(pts.size())), 1);
      const std::string at = std::to_string(kind) + "/" + std::to_string(c.subject) + "/" + std::to_string(c.run);
      ASSERT_EQ(one.Length(), run.Length()) << at;
      EXPECT_EQ(std::memcmp(B(one), B(run), one.Length()), 0) << at;
      EXPECT_EQ(one.PointNumber(), run.PointNumber()) << at;
      EXPECT_EQ(one.XDouble(), run.XDouble()) << at;
      EXPECT_EQ(one.SubjectPointCount(c.subject), run.SubjectPointCount(c.subject)) << at;
    }
  // Nothing, a bad subobject and a missing point list.
  TDataEdit e;
  e.Create(kIdDouble2, 0);
  const DOUBLEPOINT q{1, 2};
  EXPECT_EQ(e.AppendPointsSubject(0, &q, 0), 1);
  EXPECT_EQ(e.AppendPointsSubject(3, &q, 1), 0);
  EXPECT_EQ(e.AppendPointsSubject(0, nullptr, 2), 0);
  EXPECT_EQ(e.SubjectPointCount(0), 0);
}

// The removal of repeated points in one pass leaves the record a removal
// point by point leaves: the kept points are those off the last kept one
// by more than the tolerance, the later subobjects and texts move back, a
// closed contour stays closed. Every storage kind, heights compared or not.
TEST(DataEditPoints, RepeatedPointsGoInOnePass) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> step(0, 3);
  const uint32_t kinds[] = {kIdDouble2, kIdDouble3, kIdFloat2, kIdLong2, kIdLong3, kIdShort2};
  for (uint32_t kind : kinds)
    for (int text = 0; text <= 1; ++text)
      for (int heights = 0; heights <= 1; ++heights) {
        const double tol = 0.5;
        TDataEdit e, want;
        e.Create(int(kind), text);
        want.Create(int(kind), text);
        for (int n = 0; n <= 2; ++n) {
          if (n) {
            e.CreateSubject();
            want.CreateSubject();
          }
          // Steps of 0 to 3 units from the last point: a step of 0 repeats it.
          std::vector<DOUBLEPOINT> p{{100.0 * n, 50}};
          for (int k = 0; k < 30; ++k) p.push_back({p.back().X + step(rng) * 0.3, p.back().Y + (k % 5 == 0 ? 0.2 : 0)});
          if (n == 1) p.push_back(p.front());  // closed
          for (const DOUBLEPOINT& q : p) e.AppendPointSubject(n, q.X, q.Y);
          // What stays: each point read back as stored, kept when off the
          // last kept one by more than the tolerance.
          double kx = 0, ky = 0;
          for (size_t k = 0; k < p.size(); ++k) {
            double x, y;
            ASSERT_EQ(e.PointXY(int(k) + 1, n, x, y), 1);
            if (k && std::fabs(x - kx) <= tol && std::fabs(y - ky) <= tol) continue;
            want.AppendPointSubject(n, x, y);
            kx = x, ky = y;
          }
        }
        const bool closed = e.IsClosedSubject(1) != 0;
        ASSERT_EQ(e.DeleteEqualPoint(tol, heights), 1);
        const std::string at = std::to_string(kind) + "/" + std::to_string(text) + "/" + std::to_string(heights);
        for (int n = 0; n <= 2; ++n) EXPECT_EQ(e.SubjectPointCount(n), want.SubjectPointCount(n)) << at << " " << n;
        if (closed) {
          EXPECT_EQ(e.IsClosedSubject(1), 1) << at;
        }
        if (!closed || want.IsClosedSubject(1)) {
          ASSERT_EQ(e.Length(), want.Length()) << at;
          EXPECT_EQ(std::memcmp(B(e), B(want), e.Length()), 0) << at;
        }
      }
}

// The combined point read (cursor moved to point k of subobject n, both
// coordinates read) answers and leaves the cursor as GoPointSubject and
// PointXY do, for every storage kind, both counter forms and hundredths,
// on any order of points and subobjects, in and out of range, and after
// edits between the reads.
TEST(DataEditPoints, CombinedPointReadAgreesWithCursorAndRead) {
  struct Case {
    uint32_t kind;
    bool hundredths, large;
  };
  const Case cases[] = {{kIdDouble2, false, false}, {kIdDouble3, false, false}, {kIdFloat2, false, false},
                        {kIdFloat3, false, true},   {kIdLong2, false, false},   {kIdLong2, true, false},
                        {kIdLong2, false, true},    {kIdLong3, true, false},    {kIdShort2, false, false},
                        {kIdShort3, false, true}};
  // The editor read with the combined call, and a reference read through
  // the cursor calls on a second editor at the same cursor.
  auto same = [](TDataEdit& fast, TDataEdit& slow, int k, int n) {
    double x = -1, y = -1, rx = -2, ry = -2;
    const int got = fast.PointXY(k, n, x, y);
    const int want = slow.GoPointSubject(k, n) ? 1 : 0;
    if (want) slow.PointXY(rx, ry);
    EXPECT_EQ(got, want) << "k " << k << " n " << n;
    if (got && want) {
      EXPECT_EQ(x, rx) << "k " << k << " n " << n;
      EXPECT_EQ(y, ry) << "k " << k << " n " << n;
    }
    EXPECT_EQ(fast.PointNumber(), slow.PointNumber());
    EXPECT_EQ(fast.SubjectNumber(), slow.SubjectNumber());
    EXPECT_EQ(fast.CurrentPoint() ? fast.CurrentPoint() - B(fast) : -1,
              slow.CurrentPoint() ? slow.CurrentPoint() - B(slow) : -1);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.kind << std::dec << " hundredths " << c.hundredths
                                    << " large " << c.large);
    TDataEdit fast;
    ASSERT_EQ(fast.Create(int(c.kind), 0), 1);
    for (int i = 0; i < 6; ++i) fast.AppendPointSubject(0, 100 + 7 * i, 200 + 3 * i);
    fast.CreateSubject();
    for (int i = 0; i < 3; ++i) fast.AppendPointSubject(1, 50 + i, 60 + 2 * i);
    fast.CreateSubject();  // an empty subobject
    if (c.hundredths) fast.Metric()->Flags |= kMetricHundredths;
    if (c.large) {
      for (int i = 0; i < 65001; ++i) fast.AppendPointSubject(2, i % 300, (i * 7) % 300);
      ASSERT_EQ(fast.Flags() & kMetricLarge, kMetricLarge);
    }
    TDataEdit slow;
    ASSERT_GT(slow.Load(fast.Metric(), 0), 0);
    fast.FirstPointSubject(0);
    slow.FirstPointSubject(0);
    const int subjects = fast.SubjectCount();
    const int order[][2] = {{1, 0}, {2, 0}, {6, 0}, {7, 0}, {0, 0}, {-1, 0}, {3, 1}, {1, 1}, {4, 1}, {1, 2},
                            {2, 2}, {1, 3}, {1, -1}, {5, 0}, {2, 1}, {65001, 2}, {65002, 2}};
    for (const auto& o : order) same(fast, slow, o[0], o[1]);
    for (int n = 0; n <= subjects + 1; ++n)
      for (int k = 0; k <= std::min(fast.SubjectPointCount(n), 8) + 1; ++k) same(fast, slow, k, n);
    // Edits between reads: a point inserted before the cursor, one deleted,
    // one moved, a subobject deleted.
    for (TDataEdit* e : {&fast, &slow}) {
      e->GoPointSubject(2, 0);
      e->InsertPoint(1, 1);
    }
    same(fast, slow, 7, 0);
    same(fast, slow, 2, 0);
    for (TDataEdit* e : {&fast, &slow}) {
      e->GoPointSubject(1, 0);
      e->DeletePoint();
    }
    same(fast, slow, 6, 0);
    same(fast, slow, 7, 0);
    for (TDataEdit* e : {&fast, &slow}) {
      e->GoPointSubject(2, 1);
      e->UpdatePoint(9, 9);
    }
    same(fast, slow, 2, 1);
    for (TDataEdit* e : {&fast, &slow}) e->DeleteSubject(1);
    same(fast, slow, 1, 1);
    same(fast, slow, 3, 1);
  }
}

// A count word larger than the record: the combined read stops where the
// record's points end, as the cursor does.
TEST(DataEditPoints, CombinedPointReadStopsAtTheRecordEnd) {
  TDataEdit source;
  source.Create(kIdLong2, 0);
  for (int i = 0; i < 3; ++i) source.AppendPointSubject(0, i, i);
  std::vector<char> record(B(source), B(source) + source.Length());
  uint16_t count = 40;
  std::memcpy(record.data() + 14, &count, 2);
  TDataEdit e;
  e.SetBuffer(record.data(), int(record.size()), 0);
  double x, y;
  EXPECT_EQ(e.PointXY(3, 0, x, y), 1);
  EXPECT_EQ(x, 2.0);
  EXPECT_EQ(e.PointXY(4, 0, x, y), 0);
  EXPECT_EQ(e.CurrentPoint(), nullptr);
  EXPECT_EQ(e.PointXY(40, 0, x, y), 0);
}

TEST(DataEditSubjects, CreateInsertDeleteKeepTexts) {
  TDataEdit e;
  e.Create(kIdDouble2, 1);
  for (int n = 0; n <= 3; ++n) {
    if (n) {
      ASSERT_EQ(e.CreateSubject(), n);
    }
    e.AppendPointSubject(n, n, n);
    e.AppendPointSubject(n, n + 0.5, n);
    char* t = e.TextAddress(n);
    ASSERT_NE(t, nullptr);
    t[1] = char('a' + n);  // the text record's first byte of text
  }
  ASSERT_EQ(e.InsertSubject(1), 1);
  EXPECT_EQ(e.SubjectCount(), 4);
  EXPECT_EQ(e.SubjectPointCount(1), 0);
  for (int n = 2; n <= 4; ++n) {
    EXPECT_EQ(e.SubjectPointCount(n), 2);
    e.GoPointSubject(1, n);
    EXPECT_EQ(e.XDouble(), double(n - 1));
    EXPECT_EQ(e.TextAddress(n)[1], char('a' + n - 1));
  }
  ASSERT_EQ(e.DeleteSubject(2), 1);
  EXPECT_EQ(e.SubjectCount(), 3);
  e.GoPointSubject(1, 2);
  EXPECT_EQ(e.XDouble(), 2.0);
  // Clearing keeps the kind and the text form.
  ASSERT_EQ(e.DeleteSubject(-1), 1);
  EXPECT_EQ(e.Length(), 20u);
  EXPECT_EQ(e.IsTextMetric(), 1);
  // Subobject count cut.
  TDataEdit f;
  f.Create(kIdDouble2, 0);
  for (int n = 0; n <= 3; ++n) {
    if (n) f.CreateSubject();
    Square(f, n);
  }
  EXPECT_EQ(f.SetSubjectPointCount(1, 5), 5);
  EXPECT_EQ(f.SubjectCount(), 1);
  EXPECT_EQ(f.SubjectPointCount(1), 5);
  EXPECT_EQ(f.SetSubjectPointCount(4, 1), 0);
}

// A subobject is reached by walking on from the cursor's subobject. After
// each edit that changes the size of the cursor's subobject (points put in
// or taken out, a longer or shorter text, a subobject put in or taken out,
// duplicates removed from every subobject in one pass), every subobject
// reads as through an editor that walks the record from its start.
TEST(DataEditSubjects, WalkFromTheCursorAgreesWithAFreshWalkAfterEdits) {
  for (int text : {0, 1}) {
    SCOPED_TRACE(text);
    TDataEdit e;
    e.Create(kIdDouble2, text);
    // Subobject n holds n + 1 points, the first at x = 10 n.
    for (int n = 0; n < 6; ++n) {
      if (n) {
        ASSERT_EQ(e.CreateSubject(), n);
      }
      for (int k = 0; k <= n; ++k) e.AppendPointSubject(n, 10 * n + k, n);
    }
    // Offset of an address in an editor's record, -1 for none.
    auto at = [](TDataEdit& d, const char* p) { return p ? p - B(d) : -1; };
    // Reads subobjects from `from` upwards (the first step walks on from
    // the cursor), then the ones before it.
    auto agree = [&](int from, const char* edit) {
      SCOPED_TRACE(edit);
      const int subjects = e.SubjectCount();
      std::vector<int> order;
      for (int n = from; n <= subjects + 1; ++n) order.push_back(n);
      for (int n = 0; n < from; ++n) order.push_back(n);
      for (int n : order) {
        SCOPED_TRACE(n);
        TDataEdit fresh;
        ASSERT_GT(fresh.Load(e.Metric(), text), 0);
        const int count = fresh.SubjectPointCount(n);
        ASSERT_EQ(e.SubjectPointCount(n), count);
        if (n <= subjects) {
          ASSERT_NE(e.DescPointSubject(n), nullptr);
          EXPECT_EQ(at(e, e.DescPointSubject(n)), at(fresh, fresh.DescPointSubject(n)));
        } else {
          EXPECT_EQ(e.DescPointSubject(n), nullptr);
        }
        for (int k : {1, count}) {
          if (count == 0) break;
          EXPECT_EQ(at(e, e.GoPointSubject(k, n)), at(fresh, fresh.GoPointSubject(k, n)));
          EXPECT_EQ(e.XDouble(), fresh.XDouble());
        }
        if (text) {
          EXPECT_EQ(at(e, e.TextAddress(n)), at(fresh, fresh.TextAddress(n)));
        }
      }
    };
    e.GoPointSubject(1, 2);
    ASSERT_EQ(e.InsertPoint(-1, -1), 1);
    agree(3, "point put in");
    e.GoPointSubject(3, 2);
    ASSERT_EQ(e.DeletePoint(), 1);
    agree(3, "point taken out");
    ASSERT_EQ(e.AppendPointSubject(2, 29, 2), 4);
    agree(3, "point appended");
    if (text) {
      e.DescPointSubject(2);
      ASSERT_NE(e.PutText("a text longer than the empty one"), nullptr);
      agree(3, "longer text");
      e.DescPointSubject(2);
      ASSERT_NE(e.PutText("t"), nullptr);
      agree(3, "shorter text");
    }
    ASSERT_EQ(e.InsertSubject(2), 1);
    agree(3, "subobject put in");
    e.DescPointSubject(2);
    ASSERT_EQ(e.AppendPointSubject(2, 7, 7), 1);
    agree(3, "point in the new subobject");
    ASSERT_EQ(e.DeleteSubject(2), 1);
    agree(1, "subobject taken out");
    // Each subobject gets a duplicate of its last point, removed again in
    // one pass that walks from one edited subobject to the next.
    std::vector<DOUBLEPOINT> lasts;
    for (int n = 0; n <= e.SubjectCount(); ++n) {
      ASSERT_NE(e.LastPointSubject(n), nullptr);
      lasts.push_back({double(e.PointNumber()), e.XDouble()});
      ASSERT_GT(e.AppendPointSubject(n, e.XDouble(), e.YDouble()), 0);
    }
    ASSERT_EQ(e.DeleteEqualPoint(0.001, 0), 1);
    agree(0, "duplicates removed");
    ASSERT_EQ(lasts.size(), 6u);
    for (int n = 0; n < 6; ++n) {
      EXPECT_EQ(e.SubjectPointCount(n), int(lasts[size_t(n)].X)) << n;
      EXPECT_EQ(e.XNDouble(int(lasts[size_t(n)].X)), lasts[size_t(n)].Y) << n;
      EXPECT_EQ(e.XNDouble(1), n == 2 ? 20.0 : 10.0 * n) << n;
    }
  }
}

TEST(DataEditSubjects, AppendAndLoadSubject) {
  TDataEdit src;
  src.Create(kIdDouble3, 0);
  Square(src, 0);
  src.CreateSubject();
  src.AppendPointSubject(1, 1, 2, 3);
  src.AppendPointSubject(1, 4, 5, 6);
  TDataEdit dst;
  ASSERT_EQ(dst.LoadSubject(&src, 1), 1);
  EXPECT_EQ(dst.Kind(), kIdDouble3);
  EXPECT_EQ(dst.SubjectCount(), 0);
  EXPECT_EQ(dst.PointCount(), 2);
  EXPECT_EQ(dst.HNDouble(2), 6.0);
  ASSERT_EQ(dst.AppendSubject(&src, 0), 1);
  EXPECT_EQ(dst.SubjectCount(), 1);
  EXPECT_EQ(dst.SubjectPointCount(1), 5);
  EXPECT_EQ(dst.AppendSubject(&src, 5), 0);
}

TEST(DataEditKind, ChangeKindConvertsAndRefuses) {
  TDataEdit e;
  e.Create(kIdDouble2, 1);
  Square(e, 0, 0.25, 0.5);
  e.IsDirty(0);
  EXPECT_EQ(e.ChangeKind(0x7FF87FF8), 0x7FFC7FFC);  // text metrics stay 2D
  EXPECT_EQ(e.ChangeKind(0x7FFB7FFB), 0);
  EXPECT_EQ(e.ChangeKind(0x7FFE7FFE), 0x7FFE7FFE);
  EXPECT_EQ(e.Flags() & kMetricHundredths, kMetricHundredths);
  EXPECT_EQ(e.XNDouble(1), 0.25);
  EXPECT_EQ(e.YNDouble(1), 0.5);
  EXPECT_EQ(e.IsDirty(), 0);
  EXPECT_EQ(e.IsTextMetric(), 1);
  TDataEdit f;
  f.Create(kIdFloat2, 0);
  f.AppendPoint(3, 4);
  EXPECT_EQ(f.ChangeKind(0x7FF87FF8), 0x7FF87FF8);
  EXPECT_EQ(f.HNDouble(1), kNoHeight);
}

TEST(DataEditRepair, StructControlRepairsCoordinatesAndEmptySubjects) {
  TDataEdit e;
  e.Create(kIdDouble2, 0);
  Square(e, 0);
  e.CreateSubject();
  e.CreateSubject();
  e.CreateSubject();
  Square(e, 3, 1, 1, 2);
  e.GoPointSubject(2, 0);
  e.YDouble(NAN);
  e.GoPointSubject(3, 0);
  e.XDouble(5e9);
  EXPECT_EQ(e.StructControl(), -1);
  EXPECT_EQ(e.SubjectCount(), 1);
  EXPECT_EQ(e.YNDouble(2), 0.0);
  EXPECT_EQ(e.XNDouble(2), 10.0);
  e.GoPoint(3);
  EXPECT_EQ(e.XDouble(), 0.0);
  EXPECT_EQ(e.YDouble(), 0.0);
  EXPECT_EQ(e.SubjectPointCount(1), 5);
  EXPECT_EQ(e.StructControl(), 1);
}

TEST(DataEditRepair, CorruptedRecordsStayContained) {
  TDataEdit base;
  base.Create(kIdDouble2, 1);
  Square(base, 0);
  base.CreateSubject();
  Square(base, 1, 2, 2, 3);
  base.SetMultiPolygon(1, 1);
  std::vector<char> good(B(base), B(base) + base.Length());
  std::mt19937 rng(7);
  for (int round = 0; round < 3000; ++round) {
    std::vector<char> bad = good;
    int flips = 1 + int(rng() % 6);
    for (int i = 0; i < flips; ++i) bad[rng() % bad.size()] = char(rng());
    std::vector<char> copy = bad;
    TDataEdit e;
    e.SetBuffer(bad.data(), int(bad.size()), 1);
    // Reading stays inside the record and changes nothing.
    DFRAME f;
    e.ObjectFrame(f);
    e.PolyPerimeter();
    e.Square();
    e.Inside(5, 5, 0);
    e.TotalPointCount();
    for (int n = 0; n < 3; ++n) e.SignedSquareSubject(n);
    double x, y;
    for (int n = -1; n < 3; ++n)
      for (int k = 0; k < 8; ++k) e.PointXY(k, n, x, y);
    ASSERT_EQ(bad, copy);
    // Editing a copy never writes outside its buffer.
    TDataEdit g;
    g.Load(&e);
    g.StructControl();
    g.AppendPointSubject(1, 1, 1);
    g.InsertSubject(1);
    g.DeleteSubject(1);
    g.ChangeKind(kIdFloat2);
    EXPECT_LE(int64_t(g.Length()), int64_t(g.BufferSize()));
    // Cleanup and geometry end and stay inside the record.
    TDataEdit h;
    h.Load(&e);
    h.DeleteEqualPoint(0.01, 1);
    h.DeleteLoop(0.001);
    h.Filtration(0.5);
    DOUBLEPOINT c{1, 1};
    h.RotateObject(&c, 1.0);
    h.SetMultiPolygon(0, 0);
    h.SetMultiPolygon(1, 1);
    h.ChangeTextFormat(0);
    h.AbridgeObject(0);
    h.StructControl();
    EXPECT_LE(int64_t(h.Length()), int64_t(h.BufferSize()));
  }
}

TEST(DataEditRepair, DegenerateMetricsEndWithTheirResults) {
  // Empty, one-point, self-crossing and NaN metrics through every cleanup.
  std::vector<std::vector<DOUBLEPOINT>> shapes = {
      {},
      {{1, 1}},
      {{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}},
      {{0, 0}, {NAN, 1}, {2, NAN}, {0, 0}},
      {{0, 0}, {0, 0}, {0, 0}, {0, 0}},
  };
  for (auto& shape : shapes) {
    TDataEdit e;
    e.Create(kIdDouble2, 0);
    for (auto& p : shape) e.AppendPoint(p.X, p.Y);
    e.DeleteLoop(0.001);
    e.DeleteEqualPoint(0.001, 0);
    int r = e.Filtration(0.001);
    EXPECT_TRUE(r == -1 || r == -2 || r == -3 || r >= 2) << r;
    e.Square();
    DOUBLEPOINT out;
    e.SeekVirtualPointByDistance(1, 5, &out, 0);
    EXPECT_LE(int64_t(e.Length()), int64_t(e.BufferSize()));
  }
}

}  // namespace
}  // namespace kst
