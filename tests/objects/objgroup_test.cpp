/*
 * Checks how TObjectGroup keeps sheets and their objects in one run of 32-bit words: a 20-byte
 * head, then for each sheet a (sheet, count) pair followed by its (number, key) members. The tests
 * build records with AppendObject, or lay out raw bytes and hand them to Load, which copies them,
 * or to Record, which works on them in place. Results are compared with exact words, or with
 * bounds computed from the bytes. The total from ObjectCountGroup is not derived on loading, so
 * SetObjectCountAll has to run first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "objects/kst_objgroup.h"

namespace kst {
namespace {

std::vector<int32_t> Words(const TObjectGroup& g) {
  std::vector<int32_t> w(size_t(g.Length()) / 4);
  std::memcpy(w.data(), g.Address(), w.size() * 4);
  return w;
}

TEST(ObjectGroup, MembersBySheet) {
  TObjectGroup g;
  ASSERT_EQ(g.Create(7, 2), 1);
  EXPECT_EQ(Words(g), (std::vector<int32_t>{0x7FFF7FFF, 20, 7, 2, 0}));
  EXPECT_EQ(g.AppendObject(1, {5, 50}), 1);
  EXPECT_EQ(g.AppendObject(1, {9, 90}), 1);
  EXPECT_EQ(g.Length(), 44);
  // A new member goes to the front of its sheet's list, so 9 stands before 5. The length is 20 for
  // the head, 8 for the entry and 2 * 8 for the members.
  EXPECT_EQ(Words(g), (std::vector<int32_t>{0x7FFF7FFF, 44, 7, 2, 1, 1, 2, 9, 90, 5, 50}));
  EXPECT_EQ(g.AppendObject(1, {5, 55}), 1);  // the key only
  EXPECT_EQ(g.Length(), 44);
  EXPECT_EQ(g.ObjectKeyNumber(1, 5), 55u);
  EXPECT_EQ(g.ObjectCountGroup(), 2);
  EXPECT_EQ(g.AppendObject(3, {1, 10}), 1);
  EXPECT_EQ(g.AppendObject(3, {0, 11}), 1);
  EXPECT_EQ(g.ListCount(), 2);
  EXPECT_EQ(g.ListNumber(2), 3);
  EXPECT_EQ(g.ListNumber(3), 0);
  EXPECT_EQ(g.ObjectCount(3), 2);
  EXPECT_EQ(g.ObjectCount(4), 0);
  EXPECT_EQ(g.ObjectNumber(1, 1), 9);
  EXPECT_EQ(g.ObjectNumber(1, 3), 0);
  EXPECT_EQ(g.ObjectKey(3, 1), 0u);  // number 0
  EXPECT_EQ(g.ObjectKey(3, 2), 10u);
  EXPECT_EQ(g.FindObjectNumber(1, 5), 2);
  EXPECT_EQ(g.FindObjectNumber(1, 6), 0);
  // Walking on from the last member of sheet 1 reaches the next entry.
  EXPECT_EQ(g.NextObjectNumber(1, 9), 5);
  // The walk goes on to sheet 3, whose first member has the number 0, so this answer looks the
  // same as the end of the record on the next line.
  EXPECT_EQ(g.NextObjectNumber(1, 5), 0);
  EXPECT_EQ(g.NextObjectNumber(3, 1), 0);
  EXPECT_EQ(g.SetObjectCountAll(), 2);
  EXPECT_EQ(g.ObjectCountGroup(), 4);

  // The last member of a sheet takes the entry with it, so the record shrinks back to the bare
  // head.
  EXPECT_EQ(g.DeleteObject(3, 0), 1);
  EXPECT_EQ(g.DeleteObject(3, 1), 1);
  EXPECT_EQ(g.DeleteObject(1, 9), 1);
  EXPECT_EQ(g.DeleteObject(1, 9), 0);
  EXPECT_EQ(g.DeleteObject(1, 5), 1);
  EXPECT_EQ(Words(g), (std::vector<int32_t>{0x7FFF7FFF, 20, 7, 2, 0}));
  EXPECT_EQ(g.ObjectCountGroup(), 0);
}

TEST(ObjectGroup, NextEntryAfterTheLastMember) {
  TObjectGroup g;
  g.Create(1, 1);
  g.AppendObject(1, {4, 1});
  g.AppendObject(2, {8, 2});
  g.AppendObject(2, {7, 3});
  EXPECT_EQ(g.NextObjectNumber(1, 4), 7);
}

TEST(ObjectGroup, LoadingAndCopies) {
  std::vector<char> big(40000, 0);
  HEADRECGDX head{0x7FFF7FFF, 40000, 3, 4, 1};
  std::memcpy(big.data(), &head, sizeof head);
  // 4,996 members end at 28 + 4996 * 8 = 39,996, which leaves four bytes that hold no whole
  // member.
  int32_t entry[] = {2, 4996};
  std::memcpy(big.data() + 20, entry, 8);
  TObjectGroup g;
  EXPECT_EQ(g.Load(reinterpret_cast<HEADRECGDX*>(big.data())), 1);
  EXPECT_EQ(g.Realloc(0), 40004);
  EXPECT_EQ(g.ObjectCountGroup(), 0);  // not recounted on loading
  EXPECT_EQ(g.SetObjectCountAll(), 1);
  EXPECT_EQ(g.ObjectCountGroup(), 4996);
  EXPECT_EQ(g.Number(), 3);

  TObjectGroup copy(g);
  EXPECT_NE(copy.Address(), g.Address());
  EXPECT_EQ(copy.ObjectCountGroup(), 4996);
  TObjectGroup assigned;
  assigned = copy;
  assigned = assigned;
  EXPECT_EQ(assigned.Length(), 40000);
  // The source is the group's own buffer, so Load has to accept the record it already holds.
  EXPECT_EQ(g.Load(g.Address()), 1);

  // An outside record is used in place and never grows.
  std::vector<char> outside(90, 0);
  HEADRECGDX empty{0x7FFF7FFF, 20, 0, 0, 0};
  std::memcpy(outside.data(), &empty, sizeof empty);
  TObjectGroup o;
  EXPECT_EQ(o.Record(reinterpret_cast<HEADRECGDX*>(outside.data()), int(outside.size())), 1);
  EXPECT_EQ(o.AppendObject(1, {1, 1}), 0);  // fewer than 80 bytes free
  EXPECT_EQ(o.Realloc(100), 0);
  // Null detaches the outside record and leaves the group inactive, while Load with null below
  // gives an empty record of 20 bytes.
  EXPECT_EQ(o.Record(nullptr, 0), 1);
  EXPECT_EQ(o.IsActive(), 0);
  EXPECT_EQ(o.AppendObject(1, {1, 1}), 0);
  TObjectGroup none;
  EXPECT_EQ(none.Load(static_cast<const HEADRECGDX*>(nullptr)), 1);
  EXPECT_EQ(none.Length(), 20);
  HEADRECGDX bad{1, 20, 0, 0, 0};
  EXPECT_EQ(none.Load(&bad), 0);
}

TEST(ObjectGroup, GrowthStopsAtTheLimit) {
  TObjectGroup g;
  g.Create(0, 0);
  // Each pass needs a new number: a number already present only has its key replaced, so the loop
  // would never reach the limit.
  int added = 0;
  while (g.AppendObject(1, {added + 1, 0})) ++added;
  EXPECT_LE(g.Length(), 262144);
  EXPECT_GT(added, 30000);
  EXPECT_EQ(g.ObjectCount(1), added);
}

// Corrupted records: every answer comes from inside the record (counts of
// whole members within its bytes, numbers read from a member's place in
// them) and every code is 0 or 1; the sanitizers judge the reads.
TEST(ObjectGroup, CorruptedRecordsAreReadWithinTheirBytes) {
  TObjectGroup base;
  base.Create(1, 1);
  for (int s = 1; s <= 3; ++s)
    for (int n = 1; n <= 3; ++n) base.AppendObject(s, {n, uint32_t(n * 10)});
  std::vector<char> good(reinterpret_cast<char*>(base.Address()), reinterpret_cast<char*>(base.Address()) + base.Length());
  std::mt19937 random(2);
  for (int round = 0; round < 3000; ++round) {
    SCOPED_TRACE(round);
    std::vector<char> bytes = good;
    // Damage starts at byte 4, so the signature stays whole while the length, the counts and the
    // members can change.
    for (int k = 0; k < 2; ++k) bytes[4 + random() % (bytes.size() - 4)] = char(random() % 8 == 0 ? 0x7F : random());
    // The full record takes 20 + 3 * 8 + 9 * 8 = 116 bytes, so the cut runs from 20 to 116 and
    // never splits the head.
    size_t cut = 20 + random() % (bytes.size() - 19);
    std::vector<char> exact(bytes.begin(), bytes.begin() + cut);
    // The record is what its stored length covers, when that lies within its
    // bytes; else it has no entries and is never changed. Sheet entries
    // (sheet, count) follow the 20-byte head, each followed by its 8-byte
    // members, so a member's number lies at 28 + 8k.
    uint32_t stored;
    std::memcpy(&stored, &exact[4], 4);
    const bool sound = stored >= 20 && stored <= cut;
    const size_t end = sound ? stored : 20;
    // This is an upper bound, because the heads of later entries take up places too: 116 bytes
    // give 11 places for 9 members.
    const size_t wholeMembers = end >= 28 ? (end - 28) / 8 : 0;
    auto memberNumber = [&](int number) {
      for (size_t at = 28; at + 8 <= end; at += 8) {
        int32_t here;
        std::memcpy(&here, &exact[at], 4);
        if (here == number) return true;
      }
      return false;
    };
    TObjectGroup g;
    ASSERT_EQ(g.Record(reinterpret_cast<HEADRECGDX*>(exact.data()), int(cut)), 1);
    const int length = g.Length();
    for (int s = 0; s <= 4; ++s) {
      const int count = g.ObjectCount(s);
      EXPECT_GE(count, 0);
      EXPECT_LE(size_t(count), wholeMembers);
      const int number = g.ObjectNumber(s, 2);
      EXPECT_TRUE(number == 0 || memberNumber(number)) << number;
      const int next = g.NextObjectNumber(s, 3);
      EXPECT_TRUE(next == 0 || memberNumber(next)) << next;
      const int deleted = g.DeleteObject(s, 2);
      EXPECT_TRUE(deleted == 0 || (deleted == 1 && sound)) << deleted;
      EXPECT_LE(g.Length(), length);
    }
    const int entries = g.SetObjectCountAll();
    EXPECT_GE(entries, 0);
    EXPECT_LE(size_t(entries), (end - 20) / 8);
    EXPECT_GE(g.ObjectCountGroup(), 0);
    EXPECT_LE(size_t(g.ObjectCountGroup()), wholeMembers);
    EXPECT_EQ(g.Record(nullptr, 0), 1);
    TObjectGroup copy;
    // DeleteObject works in place, so the copy is loaded from the bytes as the deletions above
    // left them.
    const int loaded = copy.Load(reinterpret_cast<HEADRECGDX*>(exact.data()), uint32_t(cut));
    ASSERT_TRUE(loaded == 0 || loaded == 1);
    if (loaded) {
      EXPECT_LE(size_t(copy.Length()), cut);
      EXPECT_EQ(copy.AppendObject(9, {1, 1}), 1);
    }
  }
}

}  // namespace
}  // namespace kst
