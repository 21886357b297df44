/*
 * Builds metric records byte by byte and checks what TObjectData reads from them and writes back.
 * A record grows in a Bytes buffer: Head first, then the contours with their counters and points,
 * then Finish, and only after that is a TObjectData laid over the bytes. The view works on that
 * same buffer, so several tests change a byte or a flag and question the same view again. The last
 * test damages and cuts a sound record to check that the readers stay inside the length they were
 * given.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "objects/kst_objdata.h"
#include "objects/objects_fixture.h"

namespace kst {
namespace {

using test::Bytes;

// A metric head: kind, length (patched by Finish), subobject count, flags.
Bytes Head(uint32_t kind, uint16_t subjects = 0, uint16_t flags = 0) {
  // The head takes 4 + 4 + 2 + 2 = 12 bytes, so the length lies at offset 4 and the first contour
  // counter at offset 12.
  Bytes b;
  b.Put(kind).Put(uint32_t(0)).Put(subjects).Put(flags);
  return b;
}

// Must run after the last append: it stores the size reached so far, head included, and bytes
// added later would lie outside the recorded length.
void Finish(Bytes& b) { b.At<uint32_t>(4, uint32_t(b.size())); }

// The count sits in the second half of the four bytes. Placed right after the head, this counter
// makes the first point start at offset 16.
void ShortDesc(Bytes& b, uint16_t count) { b.Put(uint16_t(0)).Put(count); }

TEST(MetricRecord, PointSizesAndLimits) {
  struct Case {
    uint32_t kind;
    int size, dimension, limit64;
  } cases[] = {{0x7FF87FF8, 24, 1, 2}, {0x7FF97FF9, 12, 1, 4}, {0x7FFA7FFA, 12, 1, 4},
               {0x7FFB7FFB, 8, 1, 6},  {0x7FFC7FFC, 16, 0, 3}, {0x7FFD7FFD, 8, 0, 6},
               {0x7FFE7FFE, 8, 0, 6},  {0x7FFF7FFF, 4, 0, 12}, {0x12345678, 0, 0, 0}};
  for (const Case& c : cases) {
    Bytes b = Head(c.kind);
    ShortDesc(b, 1);
    // 12 bytes of head, 4 of counter and 48 of points make the 64 asserted below. The limit is
    // what fits into those 48 bytes: 48 / 24 = 2 for the largest point, 48 / 4 = 12 for the
    // smallest.
    b.Zero(48);
    Finish(b);
    ASSERT_EQ(b.size(), 64u);
    TObjectData d(b.data());
    EXPECT_EQ(d.PointSize(), c.size) << std::hex << c.kind;
    EXPECT_EQ(d.Dimension(), c.dimension);
    EXPECT_EQ(d.PointLimit(), c.limit64);
    EXPECT_EQ(d.Address()->PointLimit(), c.limit64);
    // The division rounds down: for 24-byte points 33554368 / 24 gives 1398098. The unknown kind
    // has size 0, which must not reach the division.
    EXPECT_EQ(d.PointReserve(), c.size ? int((0x2000000 - 64) / c.size) : 0);
    EXPECT_EQ(d.IsCorrect(), c.size ? 1 : 0);
  }
  Bytes empty = Head(0x7FFF7FFF);
  ShortDesc(empty, 0);
  Finish(empty);
  TObjectData e(empty.data());
  EXPECT_EQ(e.PointLimit(), 0);
  // The main contour is counted even without points or subobjects.
  EXPECT_EQ(e.PolyCount(), 1);
  EXPECT_EQ(e.X1Long(), 0);
  EXPECT_EQ(e.Perimeter(), 0.0);
  DOUBLEPOINT p;
  // The record ends at byte 16, so the address of a would-be first point is already outside it.
  EXPECT_EQ(e.XYDouble(empty.data() + 16, &p), 0);
}

TEST(MetricRecord, FirstPointsByKind) {
  // Hundredths of the 32-bit kind.
  Bytes h = Head(0x7FFE7FFE, 0, kMetricHundredths);
  ShortDesc(h, 1);
  h.Put(int32_t(123456)).Put(int32_t(-250));
  Finish(h);
  TObjectData d(h.data());
  EXPECT_DOUBLE_EQ(d.X1Double(), 1234.56);
  // -250 hundredths are -2.5, and the conversion to long cuts toward zero instead of rounding down
  // to -3.
  EXPECT_EQ(d.Y1Long(), -2);
  EXPECT_EQ(d.X2Long(), 1234);  // one point: the second is the first

  Bytes dbl = Head(0x7FF87FF8);
  ShortDesc(dbl, 2);
  dbl.Put(1.5).Put(2.5).Put(30.0).Put(-7.9).Put(8.0).Put(31.0);
  Finish(dbl);
  TObjectData d3(dbl.data());
  EXPECT_EQ(d3.X2Long(), -7);
  EXPECT_EQ(d3.Y2Long(), 8);
  EXPECT_DOUBLE_EQ(d3.H1Double(), 30.0);
  // The perimeter is measured in the plane: 1.5 to -7.9 is 9.4 and 2.5 to 8.0 is 5.5, while the
  // height step from 30 to 31 adds nothing.
  EXPECT_DOUBLE_EQ(d3.Perimeter(), std::hypot(9.4, 5.5));

  Bytes l = Head(0x7FFE7FFE);
  ShortDesc(l, 2);
  l.Put(int32_t(1)).Put(int32_t(2)).Put(int32_t(-3)).Put(int32_t(4));
  Finish(l);
  EXPECT_EQ(TObjectData(l.data()).X2Long(), -3);  // the 32-bit value at bytes 24-27
  EXPECT_EQ(TObjectData(l.data()).H1Double(), 0.0);

  Bytes s = Head(0x7FFB7FFB);
  ShortDesc(s, 1);
  // Two 16-bit coordinates and a float height make the 8-byte point. Read as signed, 65000 would
  // come out as -536.
  s.Put(uint16_t(65000)).Put(uint16_t(7)).Put(2.5f);
  Finish(s);
  TObjectData ds(s.data());
  EXPECT_EQ(ds.X1Long(), 65000);  // unsigned
  EXPECT_DOUBLE_EQ(ds.H1Double(), 2.5);
  DOUBLEPOINT p;
  EXPECT_EQ(ds.XYDouble(s.data() + 16, &p), 1);
  EXPECT_EQ(p.Y, 7.0);
  // Byte 3 lies inside the head, before the first point.
  EXPECT_EQ(ds.XYDouble(s.data() + 3, &p), 0);
  EXPECT_EQ(ds.XYDouble(s.data() + s.size(), &p), 0);
  EXPECT_EQ(ds.XYDouble(s.data() + s.size() - 2, &p), 0);  // a point cut by the end
}

TEST(MetricRecord, PerimeterSkipsTinySteps) {
  Bytes b = Head(0x7FFC7FFC);
  ShortDesc(b, 4);
  // The first step, about 0.014 long, is left out of the sum, yet the next one starts from its end
  // (0.01, 0.01). The result is therefore about 4.986 and not the 5 measured from the origin. The
  // repeated last point adds zero.
  b.Put(0.0).Put(0.0).Put(0.01).Put(0.01).Put(3.0).Put(4.0).Put(3.0).Put(4.0);
  Finish(b);
  EXPECT_NEAR(TObjectData(b.data()).Perimeter(), std::hypot(2.99, 3.99), 1e-12);
}

TEST(MetricRecord, PointCountKeepsTheCounterForm) {
  Bytes b = Head(0x7FFF7FFF, 0, kMetricLarge);
  b.Put(int32_t(0));
  Finish(b);
  TObjectData d(b.data());
  // The 32-bit form keeps the whole count.
  EXPECT_EQ(d.PointCount(70000), 70000);
  EXPECT_EQ(d.PointCount(), 70000);
  d.Address()->Flags = 0;
  // Without the large flag the same four bytes are used as a short counter, which keeps the low 16
  // bits: 70000 - 65536 = 4464.
  EXPECT_EQ(d.PointCount(70000), 70000 & 0xFFFF);
  EXPECT_EQ(d.PointCount(), 70000 & 0xFFFF);
  EXPECT_EQ(d.PolyCount(3), 3);
  // The head stores subobjects without the main contour, so three contours are written as 2.
  EXPECT_EQ(d.Address()->Count, 2);
}

TEST(MetricRecord, TitleTextAlignment) {
  // "ABC" with code 25: the block 6, 'A', 'B', 'C', 0, 25, 0, 0.
  Bytes b = Head(0x7FFE7FFE);
  ShortDesc(b, 1);
  b.Put(int32_t(0)).Put(int32_t(0));
  // The leading byte counts itself, the three letters, the zero and the code, which makes 6. The
  // last two zeros pad the block to 8 bytes.
  const char block[] = {6, 'A', 'B', 'C', 0, 25, 0, 0};
  b.Raw(block, 8);
  Finish(b);
  TObjectData d(b.data());
  EXPECT_EQ(d.GetTextHorizontalAlign(), 6);
  // The results repeat in steps of three from code 20: 0, 2, 6. Code 31 is 11 above 20, remainder
  // 2, so it gives 6 like 22 and 25.
  struct Case {
    uint8_t code;
    int align;
  } cases[] = {{20, 0}, {21, 2}, {22, 6}, {24, 2}, {31, 6}, {19, 0}, {32, 0}, {0, 0}};
  for (const Case& c : cases) {
    // 16 bytes of head and counter, 8 of the point, then the sixth byte of the text block.
    b.data()[16 + 8 + 5] = char(c.code);
    EXPECT_EQ(d.GetTextHorizontalAlign(), c.align) << int(c.code);
  }
  // A text filling its block leaves no code; a text without its zero inside
  // the record is not read past the end.
  b.data()[24] = 4;
  EXPECT_EQ(d.GetTextHorizontalAlign(), 0);
  std::memset(b.data() + 24, 'x', 8);
  b.data()[24] = char(200);
  EXPECT_EQ(d.GetTextHorizontalAlign(), 0);

  EXPECT_EQ(d.SubjectAddress(0, 1), b.data() + 12);
  EXPECT_EQ(d.SubjectAddress(1, 1), nullptr);
}

// Makes a record with the main contour and the given number of subobjects, one point each,
// followed by the multipolygon block. That block is a marker, the state length, the states, a
// second marker, the total length and eight zeros.
Bytes MultiRecord(uint16_t subjects) {
  Bytes b = Head(0x7FFF7FFF, subjects, kMetricMulti);
  for (int i = 0; i <= subjects; ++i) {
    ShortDesc(b, 1);
    b.Put(uint16_t(i)).Put(uint16_t(i));
  }
  // One 4-byte state per contour, main contour included, rounded up to 8 bytes: 2 subobjects need
  // 12 and get 16, 3 need exactly 16.
  int32_t c = MultiDescStateLength(subjects);
  b.Put(kMultiMarker).Put(c);
  for (int32_t i = 0; i < c / 4; ++i) b.Put(int32_t(i == 0 ? -1 : 0));
  // The total covers the states plus 24 bytes: two markers, two lengths and the eight zeros.
  b.Put(kMultiMarker).Put(c + 24).Zero(8);
  Finish(b);
  return b;
}

TEST(MetricRecord, MultipolygonBlock) {
  struct Case {
    uint16_t subjects;
    int c;
  } cases[] = {{2, 16}, {3, 16}, {4, 24}, {1, 8}};
  for (const Case& k : cases) {
    EXPECT_EQ(MultiDescStateLength(k.subjects), k.c);
    Bytes b = MultiRecord(k.subjects);
    TObjectData d(b.data());
    ASSERT_NE(d.GetMultiDesc(), nullptr) << k.subjects;
    EXPECT_EQ(d.GetMultiDescLength(), k.c + 24);
    EXPECT_EQ(d.GetMultiDescStateLength(), k.c);
    EXPECT_EQ(d.GetSubjectMultiFlag(0), -1);
  }
  Bytes b = MultiRecord(3);
  TObjectData d(b.data());
  EXPECT_EQ(d.GetMultiDescLength(), 40);
  EXPECT_EQ(d.SetSubjectMultiFlag(2, 1), 1);
  EXPECT_EQ(d.GetSubjectMultiFlag(2), 1);
  EXPECT_EQ(d.SetSubjectMultiFlag(3, 5), 0);   // above count + 1
  EXPECT_EQ(d.SetSubjectMultiFlag(3, 4), 4);
  // Entry 0 belongs to the main contour and stays -1 whatever value is passed.
  EXPECT_EQ(d.SetSubjectMultiFlag(0, 2), -1);
  EXPECT_EQ(d.SetSubjectMultiFlag(4, 0), 0);   // no contour 4
  EXPECT_EQ(d.GetSubjectMultiFlag(-1), 0);
  // Two subobjects in an area made for four entries leave entry 3 unused.
  Bytes small = MultiRecord(1);
  EXPECT_EQ(TObjectData(small.data()).GetSubjectMultiFlag(1), 0);

  d.Address()->Flags = 0;
  EXPECT_EQ(d.GetMultiDesc(), nullptr);
  EXPECT_EQ(d.GetSubjectMultiFlag(2), 0);
  // The flag is put back first, so the failure below can come from the marker alone.
  d.Address()->Flags = kMetricMulti;
  b.At<uint32_t>(b.size() - 16, 0x70707071);  // trailing marker overwritten
  EXPECT_EQ(d.GetMultiDesc(), nullptr);
}

TEST(MetricRecord, ContoursWalkedWithinTheRecord) {
  Bytes b = Head(0x7FFF7FFF, 2);
  ShortDesc(b, 1);
  b.Put(uint32_t(0));
  // The length byte 2 covers itself and the closing zero; three zeros bring the block to 4 bytes.
  b.Put(uint8_t(2)).Zero(3);  // empty text block
  ShortDesc(b, 2);
  b.Put(uint32_t(0)).Put(uint32_t(0));
  b.Put(uint8_t(2)).Zero(3);
  ShortDesc(b, 0);
  b.Put(uint8_t(2)).Zero(3);
  Finish(b);
  TObjectData d(b.data());
  // The main contour starts at 12 and takes 4 + 4 + 4 bytes, so contour 1 is at 24. That one takes
  // 4 + 8 + 4, which puts contour 2 at 40.
  EXPECT_EQ(d.SubjectAddress(1, 1), b.data() + 24);
  EXPECT_EQ(d.SubjectAddress(2, 1), b.data() + 40);
  EXPECT_EQ(d.SubjectAddress(3, 1), nullptr);
  // Offset 26 is the count half of the counter of contour 1, so the walk to contour 2 would need
  // 240000 bytes of points in a 48-byte record.
  b.At<uint16_t>(26, 60000);  // a count running past the end
  EXPECT_EQ(d.SubjectAddress(2, 1), nullptr);
}

// Every reader over random and cut records stays inside the bytes given.
TEST(MetricRecord, CorruptedRecordsAreReadWithinTheirBytes) {
  // The fixed seed repeats the same damage in each run, so a failing round can be reproduced.
  std::mt19937 random(11);
  const uint32_t kinds[] = {0x7FF87FF8, 0x7FF97FF9, 0x7FFA7FFA, 0x7FFB7FFB,
                            0x7FFC7FFC, 0x7FFD7FFD, 0x7FFE7FFE, 0x7FFF7FFF};
  Bytes base = MultiRecord(3);
  for (int round = 0; round < 3000; ++round) {
    std::vector<char> bytes = base.vec();
    for (int k = 0; k < 4; ++k) bytes[random() % bytes.size()] = char(random());
    if (round % 3 == 0) std::memcpy(bytes.data(), &kinds[random() % 8], 4);
    if (round % 5 == 0) {
      // Lengths up to 262143 go far beyond the buffer, so the recorded length alone cannot bound
      // the reads.
      uint32_t length = random() % 0x40000;
      std::memcpy(bytes.data() + 4, &length, 4);
    }
    size_t cut = random() % (bytes.size() + 1);
    // The copy holds exactly the cut bytes, possibly none, so that a memory checker can notice a
    // read past the cut.
    std::vector<char> exact(bytes.begin(), bytes.begin() + cut);
    TObjectData d(exact.data(), uint32_t(cut));
    (void)d.PointCount();
    (void)d.PointLimit();
    (void)d.X1Long();
    (void)d.Y2Long();
    (void)d.H1Double();
    (void)d.Perimeter();
    (void)d.GetTextHorizontalAlign();
    if (MULTIDESCDATA* m = d.GetMultiDesc()) {
      EXPECT_GE(reinterpret_cast<char*>(m), exact.data());
      EXPECT_LE(reinterpret_cast<char*>(m) + m->Length + 24, exact.data() + cut);
    }
    for (int i = -1; i <= 5; ++i) {
      int f = d.GetSubjectMultiFlag(i);
      (void)f;
      if (char* s = d.SubjectAddress(i, round & 1)) {
        // A contour address is returned only if its 4-byte counter fits as well.
        EXPECT_LE(s + 4, exact.data() + cut);
      }
    }
  }
}

}  // namespace
}  // namespace kst
