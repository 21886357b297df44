/*
 * Checks the 48-byte object header FVSPR as seen and changed through TObjectDesc and the od
 * functions. The first tests set fields through the view and compare the raw words, which pins the
 * bit layout and byte offsets. The later ones register a header against the small classifier of
 * ObjectsRsc, by kind number or by external code, and check which fields are taken from the kind
 * and which are left alone. A view without a header must answer zero throughout.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "objects/kst_objdesc.h"
#include "objects/kst_semantic.h"
#include "objects/objects_fixture.h"

namespace kst {
namespace {

using test::ObjectsRsc;

TEST(ObjectHeader, ZeroedHeaderAndFieldPlaces) {
  FVSPR h;
  TObjectDesc d(&h);
  // The upper scale bound is stored as its distance from 15, so a zeroed header already covers the
  // full range 0 to 15.
  EXPECT_EQ(d.Top(), 15);
  EXPECT_EQ(d.Bot(), 0);
  EXPECT_EQ(d.Local(), kLocalLine);
  EXPECT_EQ(d.Metric() | d.Semantic() | d.Graphic(), 0u);
  EXPECT_EQ(d.Length(), 48);

  d.Top(3);
  // 15 - 3 = 12 goes into the top four bits of State.
  EXPECT_EQ(h.State >> 12, 12);
  EXPECT_EQ(d.Top(), 3);
  // Bits that do not fit the field are dropped: 0x17 is 16 + 7, and 7 remains.
  d.Bot(0x17);
  EXPECT_EQ(d.Bot(), 7);
  d.Local(0x35);
  d.Segment(200);
  h.Local |= 0x10;  // metric position unit kept by the localization setter
  d.Local(2);
  // One 16-bit word holds the layer in its high byte and the localization in the low bits: 51200 +
  // 16 + 2.
  EXPECT_EQ(h.Local, (200 << 8) | 0x10 | 2);
  EXPECT_EQ(d.Segment(), 200);

  d.ShowUp(1);
  EXPECT_EQ(d.ShowUp(), 2);
  // The two show flags are the values 2 and 4 in Flags, and ShowDown answers with both, hence 6.
  // Clearing one must leave the other, as the 4 below shows.
  EXPECT_EQ(d.ShowDown(4), 6);
  EXPECT_EQ(d.ShowUp(0), 0);
  EXPECT_EQ(h.Flags, 4);
  EXPECT_EQ(h.IsObjectShowDown(), 4);

  // The member types pick the setter and the getter out of the overloads of one name.
  struct Bit {
    int (TObjectDesc::*set)(int);
    int (TObjectDesc::*get)() const;
    uint16_t mask;
  } bits[] = {{&TObjectDesc::Cancel, &TObjectDesc::Cancel, kStateCancel},
              {&TObjectDesc::ExtLoc, &TObjectDesc::ExtLoc, kStateExtLoc},
              {&TObjectDesc::IsBotTop, &TObjectDesc::IsBotTop, kStateBotTop},
              {&TObjectDesc::IsVector3D, &TObjectDesc::IsVector3D, kStateVector3D},
              {&TObjectDesc::Press, &TObjectDesc::Press, kStatePress},
              {&TObjectDesc::DatDimension, &TObjectDesc::DatDimension, kStateDimension},
              {&TObjectDesc::Scale, &TObjectDesc::Scale, kStateScale}};
  for (const Bit& b : bits) {
    // State still holds the scale bounds set above, so comparing the whole word shows that a
    // setter touches its own bit and nothing beside it.
    uint16_t before = h.State;
    EXPECT_EQ((d.*b.set)(7), 1);
    EXPECT_EQ(h.State, before | b.mask);
    EXPECT_EQ((d.*b.get)(), 1);
    EXPECT_EQ((d.*b.set)(0), 0);
    EXPECT_EQ(h.State, before & ~b.mask);
  }

  struct Kind {
    uint32_t kind;
    int dimension;
  } kinds[] = {{0x7FFA7FFA, 1}, {0x7FF87FF8, 1}, {0x7FFB7FFB, 1}, {0x7FFC7FFC, 0}, {0, 0}, {0x7FFA7FFB, 0}};
  // Setting the kind also sets the dimension flag, 1 for the listed kinds whose points carry a
  // height. Kinds without one follow the others, so the flag must be cleared too.
  for (const Kind& k : kinds) {
    EXPECT_EQ(d.DatKind(k.kind), k.kind);
    EXPECT_EQ(d.DatDimension(), k.dimension) << std::hex << k.kind;
  }
  EXPECT_EQ(odDatKind(nullptr, 0x7FF87FF8), 0x7FF87FF8u);

  FVSPR copy;
  TObjectDesc c(&copy);
  EXPECT_EQ(c.Load(d), 1);
  EXPECT_EQ(std::memcmp(&copy, &h, 48), 0);
  // Loading a header from itself is refused.
  EXPECT_EQ(c.Load(c), 0);
  EXPECT_EQ(c.Clear(), 1);
  EXPECT_EQ(c.Top(), 15);
}

// A header set through the view has every field at its place in the table.
TEST(ObjectHeader, FieldsAtTheirOffsets) {
  FVSPR h;
  TObjectDesc d(&h);
  d.Next(0x01020304);
  d.Back(-2);
  d.Local(kLocalMixed);
  d.Segment(9);
  d.Code(0xABCD);
  d.X1(-10), d.Y1(-20), d.X2(30), d.Y2(40);
  d.Key(KEY(3, 4));
  d.Flags(0x8006);
  d.Cancel(1);
  d.Bot(5);
  d.Top(2);
  h.Semantic = 0x11111111, h.Metric = 0x22222222, h.Graphic = 0x33333333;
  test::Bytes want;
  want.Put(int32_t(0x01020304)).Put(int32_t(-2)).Put(uint8_t(5)).Put(uint8_t(9)).Put(uint16_t(0xABCD));
  want.Put(int32_t(-10)).Put(int32_t(-20)).Put(int32_t(30)).Put(int32_t(40)).Put(uint32_t(0x00030004));
  // Cancel is bit 0, the lower bound 5 sits in bits 8 to 11, and the upper bound 2 is stored as 15
  // - 2 = 13 in bits 12 to 15.
  want.Put(uint16_t(0x8006)).Put(uint16_t(0x0001 | 5 << 8 | 13 << 12));
  want.Put(uint32_t(0x11111111)).Put(uint32_t(0x22222222)).Put(uint32_t(0x33333333));
  ASSERT_EQ(want.size(), sizeof h);
  EXPECT_EQ(std::memcmp(want.data(), &h, sizeof h), 0);
  // The other direction: bytes laid out by hand are read back through the view.
  FVSPR back;
  std::memcpy(&back, want.data(), sizeof back);
  EXPECT_EQ(TObjectDesc(&back).Top(), 2);
  EXPECT_EQ(TObjectDesc(&back).Key(), 0x00030004u);
}

TEST(ObjectHeader, EmptyViewAnswersZero) {
  // No header is attached, so setters have nowhere to write and return 0 like the getters.
  TObjectDesc d;
  EXPECT_EQ(d.Top(), 0);
  EXPECT_EQ(d.Top(4), 0);
  EXPECT_EQ(d.Cancel(1), 0);
  EXPECT_EQ(d.Clear(), 0);
  EXPECT_EQ(d.Key(5u), 0u);
  EXPECT_EQ(d.RegisterDesc(7, nullptr), 0);
  EXPECT_EQ(odInit(nullptr), 0);
  EXPECT_EQ(odScale(nullptr, 1), 0);
  EXPECT_EQ(odRegisterDescRsc(nullptr, 7, nullptr), 0);
}

TEST(ObjectKey, HalvesAndOrder) {
  EXPECT_EQ(KEY(1, 2).Long(), 0x00010002u);
  // Keys compare as unsigned numbers; as signed ones 0xFFFF0000 would be negative and the order
  // would turn round.
  EXPECT_TRUE(KEY(0xFFFF0000u) > KEY(1));
  EXPECT_TRUE(KEY(1) < KEY(0x80000000u));
  EXPECT_TRUE(KEY(3) == 3u);
  EXPECT_TRUE(KEY(KEY(9)) != 8u);
}

TEST(ObjectHeader, RegisteredFromTheClassifier) {
  ObjectsRsc rsc;
  ASSERT_TRUE(rsc.ok());
  FVSPR h;
  // The header starts with flags already set, to tell those that registration resets
  // (kStateBotTop) from those it must keep.
  h.State = kStateBotTop | kStateVector3D | kStateBySemantic | kStateCancel;
  h.Flags = 0x8001;
  h.Key = 77;
  h.X1 = 5;
  TObjectDesc d(&h);
  EXPECT_EQ(d.RegisterDesc(test::kObjPoint, rsc.get()), 1);
  EXPECT_EQ(d.Code(), test::kObjPoint);
  EXPECT_EQ(d.Local(), kLocalPoint);
  EXPECT_EQ(d.Segment(), 5);
  EXPECT_EQ(d.Bot(), 2);
  EXPECT_EQ(d.Top(), 12);
  EXPECT_EQ(d.IsBotTop(), 0);
  EXPECT_EQ(d.Scale(), 1);
  EXPECT_EQ(d.Press(), 1);
  EXPECT_EQ(d.ExtLoc(), 0);
  // What registration does not own stays.
  EXPECT_EQ(h.State & (kStateVector3D | kStateBySemantic | kStateCancel),
            kStateVector3D | kStateBySemantic | kStateCancel);
  EXPECT_EQ(h.Flags, 0x8001);
  EXPECT_EQ(h.Key, 77u);
  EXPECT_EQ(h.X1, 5);

  EXPECT_EQ(odRegisterDescRsc(&h, test::kObjLine, rsc.get()), 1);
  EXPECT_EQ(d.ExtLoc(), 1);
  // The point registered before had the scale flag, so a flag the new kind lacks has to be
  // cleared.
  EXPECT_EQ(d.Scale(), 0);
  // A code the classifier lacks: line, layer 0, full scale range.
  EXPECT_EQ(odRegisterDescRsc(&h, 999, rsc.get()), 1);
  EXPECT_EQ(d.Code(), 999);
  // The fields are joined with OR, so a single one left over from the line would fail the check.
  EXPECT_EQ(d.Local() | d.Segment() | d.Bot() | d.Scale() | d.Press() | d.ExtLoc(), 0);
  EXPECT_EQ(d.Top(), 15);
  EXPECT_EQ(odRegisterDescRsc(&h, 0, rsc.get()), 0);
  // A refused code 0 leaves the header as it was.
  EXPECT_EQ(d.Code(), 999);
}

TEST(ObjectHeader, RegisteredByExternalCode) {
  ObjectsRsc rsc;
  ASSERT_TRUE(rsc.ok());
  FVSPR h;
  EXPECT_EQ(odRegisterDesc(&h, 31410000, kLocalPoint, rsc.get(), nullptr), 1);
  EXPECT_EQ(h.Code, test::kObjPoint);
  // Unknown code of a point: the point service kind, result 0.
  EXPECT_EQ(odRegisterDesc(&h, 12345, kLocalPoint, rsc.get(), nullptr), 0);
  // The service kind is the localization plus one: 2 gives kind 3.
  EXPECT_EQ(h.Code, 3);
  EXPECT_EQ(TObjectDesc(&h).Local(), kLocalPoint);

  // Kinds of one code told apart by the object's semantic values.
  struct Case {
    // Width 5 is within the first bound 10, and 15 lies between 10 and 20. Width 25 is above both
    // bounds and falls back to the default, the first kind of the series.
    double width;
    int kind;
  } cases[] = {{5, test::kObjSeries1}, {15, test::kObjSeries2}, {25, test::kObjSeries1}};
  for (const Case& c : cases) {
    TSemnEdit semantics;
    semantics.Create();
    // An unrelated value comes first, so the search for semantic 7 has to step over it.
    semantics.Append(9, "name", 0, kSemAnsi);
    semantics.Append(7, c.width);
    EXPECT_EQ(odRegisterDesc(&h, 500, kLocalPoint, rsc.get(), reinterpret_cast<char*>(semantics.Address())), 1);
    EXPECT_EQ(h.Code, c.kind) << c.width;
  }
}

}  // namespace
}  // namespace kst
