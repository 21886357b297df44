/*
 * These tests drive the list containers: pointers, fixed-size records, numbers, records sorted by
 * key, key-to-value lookups and blocks of integers. Elements are numbered from 1, and 0 or null
 * usually stands for refused or not found. Two derived structs open the protected sizes and the
 * critical section, so that growth and a missing section can be checked. The last test shares four
 * of the lists among six threads and then compares the final contents with what was put in.
 */
#include "foundation/kst_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace {

// Exposes the internal sizes and the critical section for the tests.
struct OpenHandleList : THandleListKst {
  using THandleListKst::THandleListKst;
  // The size is in bytes, not elements: with a step of 3 pointers the first append gives 3 * 8 =
  // 24.
  int Allocated() const { return allocated_; }
  // Destroys the section behind the list's back, which puts the list into the state that the
  // missing-section test needs.
  void DropSection() { section_.Destroy(); }
  bool HasSection() const { return section_.IsCreated(); }
};

// Gives the tests the byte size and the record size; the record size may change when the first
// record is appended.
struct OpenSimpleList : TSimpleListKst {
  using TSimpleListKst::TSimpleListKst;
  uint32_t Allocated() const { return allocated_; }
  uint32_t RecordSize() const { return recordSize_; }
  void DropSection() { section_.Destroy(); }
};

// Only the addresses matter: they serve as distinct non-null pointers, and the integers are not
// read. P takes 0 to 15.
int gSlots[16];
void* P(int i) { return &gSlots[i]; }

// Reads through Item, so a comparison checks the numbering from 1 as well as the order.
std::vector<void*> Elements(THandleListKst& list) {
  std::vector<void*> out;
  for (int i = 1; i <= list.Count(); ++i) out.push_back(list.Item(i));
  return out;
}

TEST(HandleList, NumbersFromOneAndRefusesNull) {
  THandleListKst list(0);
  // A step of 0 given to the constructor is replaced by 256.
  EXPECT_EQ(list.GetReserve(), 256);
  EXPECT_EQ(list.List(), nullptr);
  EXPECT_EQ(list.Append(nullptr), 0);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Append(P(1)), 1);
  EXPECT_EQ(list.Append(P(2)), 2);
  EXPECT_EQ(list.Append(reinterpret_cast<char*>(P(3))), 3);
  for (int n : {-1, 0, 4}) EXPECT_EQ(list.Item(n), nullptr) << n;
  EXPECT_EQ(list.Item(1), P(1));
  EXPECT_EQ(list.Item(3), P(3));
  // List gives the raw array, which counts from 0, so index 1 holds element 2.
  EXPECT_EQ(list.List()[1], P(2));
  EXPECT_EQ(list.Check(P(2)), 2);
  EXPECT_EQ(list.Check(P(4)), 0);
  EXPECT_EQ(list.Check(nullptr), 0);
}

// The steps share one list, and each expected state builds on the row before, so a row cannot be
// moved or removed alone. Insert returns the new count rather than the position: the insert at 2
// gives 5. DeleteByItem returns the number the element had, 3 for P(1) in {5, 3, 1, 2}.
TEST(HandleList, InsertDeleteAndUpdateKeepOrder) {
  struct Step {
    const char* what;
    int (*op)(THandleListKst&);
    int result;
    std::vector<int> after;
  } steps[] = {
      {"insert into empty appends", [](THandleListKst& l) { return l.Insert(P(1), 5); }, 1, {1}},
      {"insert above count appends", [](THandleListKst& l) { return l.Insert(P(2), 9); }, 2, {1, 2}},
      {"insert at 0 goes first", [](THandleListKst& l) { return l.Insert(P(3), 0); }, 3, {3, 1, 2}},
      {"insert at -4 goes first", [](THandleListKst& l) { return l.Insert(P(4), -4); }, 4, {4, 3, 1, 2}},
      {"insert at 2", [](THandleListKst& l) { return l.Insert(P(5), 2); }, 5, {4, 5, 3, 1, 2}},
      {"insert null", [](THandleListKst& l) { return l.Insert(nullptr, 1); }, 0, {4, 5, 3, 1, 2}},
      {"delete 1", [](THandleListKst& l) { l.Delete(1); return 0; }, 0, {5, 3, 1, 2}},
      {"delete out of range", [](THandleListKst& l) { l.Delete(5); l.Delete(0); return 0; }, 0, {5, 3, 1, 2}},
      {"delete by item", [](THandleListKst& l) { return l.DeleteByItem(P(1)); }, 3, {5, 3, 2}},
      {"delete missing item", [](THandleListKst& l) { return l.DeleteByItem(P(9)); }, 0, {5, 3, 2}},
      {"update 2", [](THandleListKst& l) { return l.Update(2, P(7)); }, 1, {5, 7, 2}},
      {"update out of range", [](THandleListKst& l) { return l.Update(4, P(7)); }, 0, {5, 7, 2}},
      {"update with null", [](THandleListKst& l) { return l.Update(1, nullptr); }, 0, {5, 7, 2}},
  };
  // With a step of 4 the fifth insert also has to enlarge the array, so the order is checked
  // across a growth.
  THandleListKst list(4);
  for (const auto& s : steps) {
    EXPECT_EQ(s.op(list), s.result) << s.what;
    std::vector<void*> expected;
    for (int i : s.after) expected.push_back(P(i));
    EXPECT_EQ(Elements(list), expected) << s.what;
  }
  // Clear also gives up the array: List is null again, and the next append starts at 1.
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.List(), nullptr);
  EXPECT_EQ(list.Append(P(1)), 1);
}

TEST(HandleList, MaximumCountLimitsAppendOnly) {
  THandleListKst list(256);
  // A negative limit is refused, and the append below still gets through.
  EXPECT_EQ(list.SetMaxListElementCount(-1), 0);
  EXPECT_EQ(list.SetMaxListElementCount(2), 1);
  EXPECT_EQ(list.Append(P(1)), 1);
  EXPECT_EQ(list.Append(P(2)), 2);
  EXPECT_EQ(list.Append(P(3)), 0);
  EXPECT_EQ(list.Count(), 2);
  // Insert does not look at the limit, so the list reaches 3 elements with a limit of 2.
  EXPECT_EQ(list.Insert(P(3), 1), 3);
  EXPECT_EQ(list.Item(1), P(3));
  // A limit of 0 means no limit, so Append works again and returns 4.
  EXPECT_EQ(list.SetMaxListElementCount(0), 1);
  EXPECT_EQ(list.Append(P(4)), 4);
}

TEST(HandleList, GrowsByItsStep) {
  OpenHandleList list(3);
  EXPECT_EQ(list.Allocated(), 0);
  list.Append(P(1));
  EXPECT_EQ(list.Allocated(), 24);
  list.Append(P(2));
  list.Append(P(3));
  EXPECT_EQ(list.Allocated(), 24);
  list.Append(P(4));
  EXPECT_EQ(list.Allocated(), 48);
  // A step that is not positive becomes 256. The new step counts from the next growth on and
  // leaves the present 48 bytes as they are.
  EXPECT_EQ(list.SetReserve(-5), 256);
  // Four elements are in place and 48 bytes hold six, so the third of these appends is the seventh
  // element and adds 256 * 8 bytes.
  for (int i = 0; i < 3; ++i) list.Append(P(1));
  EXPECT_EQ(list.Allocated(), 48 + 256 * 8);
  // Allocate keeps the elements and never shrinks.
  EXPECT_EQ(list.Allocate(8), 1);
  EXPECT_EQ(list.Allocated(), 48 + 256 * 8);
  EXPECT_EQ(list.Allocate(8000), 1);
  EXPECT_EQ(list.Allocated(), 8000);
  EXPECT_EQ(list.Item(4), P(4));
  // 8000 bytes hold 1000 pointers, so index 999 is the last slot; it must read as null although
  // nothing was stored there.
  EXPECT_EQ(list.List()[999], nullptr);
}

TEST(HandleList, MissingSectionIsCreatedAgainByLockingOperations) {
  OpenHandleList list(16);
  list.Append(P(1));
  list.DropSection();
  // These refuse while the section is missing.
  EXPECT_EQ(list.Check(P(1)), 0);
  EXPECT_EQ(list.DeleteByItem(P(1)), 0);
  EXPECT_EQ(list.Update(1, P(2)), 0);
  EXPECT_FALSE(list.HasSection());
  // Item locks and so creates it.
  EXPECT_EQ(list.Item(1), P(1));
  EXPECT_TRUE(list.HasSection());
  // The element is still number 1, so the refused calls above changed nothing.
  EXPECT_EQ(list.Check(P(1)), 1);
  list.DropSection();
  // Lock creates the section itself, without a call to Item before it.
  list.Lock();
  EXPECT_TRUE(list.HasSection());
  list.UnLock();
}

struct Rec {
  int32_t a;
  int32_t b;
};

TEST(SimpleList, RecordSizeFollowsTheFirstRecord) {
  OpenSimpleList list(0, 0);
  // A record size of 0 becomes 32 bytes.
  EXPECT_EQ(list.RecordSize(), 32u);
  OpenSimpleList small(4, 16);
  Rec r{1, 2};
  EXPECT_EQ(small.Append(&r, sizeof r), 1);  // empty list: record size raised to 8
  EXPECT_EQ(small.RecordSize(), 8u);
  char longer[12] = {};
  // The size can rise only while the list is empty. One record of 8 bytes is stored now, so 12
  // bytes are refused.
  EXPECT_EQ(small.Append(longer, sizeof longer), 0);
  int32_t shorter = 7;
  EXPECT_EQ(small.Append(&shorter, sizeof shorter), 2);
  EXPECT_EQ(small.Count(), 2u);
  Rec got;
  std::memcpy(&got, small.Item(2), sizeof got);
  EXPECT_EQ(got.a, 7);
  EXPECT_EQ(got.b, 0);  // the unwritten rest of a shorter record is zero
  EXPECT_EQ(small.Item(0), nullptr);
  EXPECT_EQ(small.Item(3), nullptr);
}

// Takes the first four bytes of each record, which is field a of Rec. The records must be at least
// that long.
std::vector<int32_t> Firsts(const TSimpleListKst& list) {
  std::vector<int32_t> out;
  for (uint32_t i = 1; i <= list.Count(); ++i) {
    int32_t v;
    std::memcpy(&v, list.Item(i), sizeof v);
    out.push_back(v);
  }
  return out;
}

TEST(SimpleList, InsertDeleteAndUpdate) {
  TSimpleListKst list(sizeof(Rec), 16);
  Rec r[] = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
  // Insert reports the position used, and for n = 0 it reports 0 even on success. A refusal also
  // gives 0, as for the 12-byte record below, so only the contents tell the two apart.
  EXPECT_EQ(list.Insert(0, &r[0], sizeof(Rec)), 0);  // empty list, n = 0
  EXPECT_EQ(Firsts(list), (std::vector<int32_t>{1}));
  EXPECT_EQ(list.Insert(7, &r[1], sizeof(Rec)), 2);  // above the count: appended
  EXPECT_EQ(list.Insert(0, &r[2], sizeof(Rec)), 0);  // first, but reports 0
  EXPECT_EQ(list.Insert(2, &r[3], sizeof(Rec)), 2);
  EXPECT_EQ(Firsts(list), (std::vector<int32_t>{3, 4, 1, 2}));
  EXPECT_EQ(list.Insert(1, &r[4], 12), 0);  // longer than a record
  // Numbers 0 and 5 lie outside 1..4 and are ignored; only the third call removes a record.
  list.Delete(0);
  list.Delete(5);
  list.Delete(1);
  EXPECT_EQ(Firsts(list), (std::vector<int32_t>{4, 1, 2}));
  EXPECT_EQ(list.UpdateItem(2, &r[4]), 1);
  EXPECT_EQ(list.UpdateItem(4, &r[4]), 0);
  EXPECT_EQ(list.UpdateItem(1, nullptr), 0);
  EXPECT_EQ(Firsts(list), (std::vector<int32_t>{4, 5, 2}));
  list.Clear();
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_EQ(list.Item(1), nullptr);
}

TEST(SimpleList, GrowsByItsStepAndReportsExhaustion) {
  OpenSimpleList list(8, 20);
  Rec r{1, 2};
  list.Append(&r, sizeof r);
  EXPECT_EQ(list.Allocated(), 160u);
  // These make 21 records, or 168 bytes, which no longer fit into 160, so one more step of 20
  // records is added.
  for (int i = 0; i < 20; ++i) list.Append(&r, sizeof r);
  EXPECT_EQ(list.Allocated(), 320u);
  // Unlike the pointer list, which answers 1 to a smaller size, this list answers 0.
  EXPECT_EQ(list.Allocate(100), 0);  // below the allocated size
  EXPECT_EQ(list.Allocate(1000), 1);
  EXPECT_EQ(list.Count(), 21u);
  EXPECT_EQ(std::memcmp(list.Item(21), &r, sizeof r), 0);
  EXPECT_EQ(list.SetReserve(0), 256u);

  // 16 records of 256 MiB pass 32 bits: refused, list unchanged.
  OpenSimpleList huge(0x10000000u, 16);
  char byte = 1;
  EXPECT_EQ(huge.Append(&byte, 1), 0);
  EXPECT_EQ(huge.Count(), 0u);
  EXPECT_EQ(huge.Allocated(), 0u);
}

TEST(NumberList, ValuesAndList) {
  TNumberList list;
  EXPECT_EQ(list.List(), nullptr);
  EXPECT_EQ(list.Append(-5), 1);
  EXPECT_EQ(list.Append(9), 2);
  EXPECT_EQ(list.Item(1), -5);
  EXPECT_EQ(list.Item(2), 9);
  // A number out of range reads as 0, the same as a stored 0, so a caller has to go by the count.
  EXPECT_EQ(list.Item(0), 0);
  EXPECT_EQ(list.Item(3), 0);
  ASSERT_NE(list.List(), nullptr);
  EXPECT_EQ(list.List()[1], 9);
}

// The key lies directly behind the data bytes of a record, so dataSize must be the data size given
// to the constructor. With a size of 2 the key is at offset 2, which is not aligned for an
// int32_t, hence the memcpy.
int32_t KeyAt(const TSimpleListOrder& list, uint32_t n, uint32_t dataSize) {
  int32_t key;
  std::memcpy(&key, list.Item(n) + dataSize, sizeof key);
  return key;
}

TEST(SortedList, KeepsKeyOrderAndFindsKeys) {
  TSimpleListOrder list(2);
  const char data[] = "ab";
  for (int32_t key : {5, 1, 3}) EXPECT_GT(list.Append(data, 2, key), 0);
  EXPECT_EQ(KeyAt(list, 1, 2), 1);
  EXPECT_EQ(KeyAt(list, 2, 2), 3);
  EXPECT_EQ(KeyAt(list, 3, 2), 5);
  EXPECT_EQ(list.FindItemByData(4), nullptr);
  // The result points at the start of the record, the same address that Item gives, with the data
  // first and the key behind it.
  EXPECT_EQ(list.FindItemByData(3), list.Item(2));
  EXPECT_EQ(list.Append(nullptr, 2, 1), 0);
  EXPECT_EQ(list.Append("abcdef", 6, 1), 0);  // longer than the data size
  EXPECT_EQ(list.Count(), 3u);
}

TEST(SortedList, ManyKeysThroughBinaryAndLinearPhases) {
  TSimpleListOrder list(4, 16);
  // A fixed seed gives the same keys on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::multiset<int32_t> keys;
  for (int i = 0; i < 3000; ++i) {
    int32_t key = static_cast<int32_t>(rng() % 2000) - 1000;  // duplicates and negatives
    // The value depends on the key alone, so FindItemByData may return whichever record of several
    // with equal keys.
    int32_t value = key * 3;
    ASSERT_GT(list.Append(&value, sizeof value, key), 0);
    keys.insert(key);
  }
  ASSERT_EQ(list.Count(), keys.size());
  for (uint32_t n = 2; n <= list.Count(); ++n) ASSERT_LE(KeyAt(list, n - 1, 4), KeyAt(list, n, 4)) << n;
  // Drawn keys lie in -1000..999, so both ends of this loop are misses outside the stored range.
  for (int32_t key = -1001; key <= 1000; ++key) {
    const char* rec = list.FindItemByData(key);
    if (keys.count(key)) {
      ASSERT_NE(rec, nullptr) << key;
      int32_t value;
      std::memcpy(&value, rec, sizeof value);
      EXPECT_EQ(value, key * 3);
    } else {
      EXPECT_EQ(rec, nullptr) << key;
    }
  }
}

TEST(KeyListOrder, OwnListAndSubLists) {
  TKeyListOrder empty;
  for (uint32_t key : {0u, 1u, 77u}) EXPECT_EQ(empty.Find(key), 0u) << key;

  TKeyListOrder list;
  EXPECT_EQ(list.SetBorder(1000, 2000), 1);  // 126 keys per sub-list
  EXPECT_EQ(list.Append(5, 0), 0);
  EXPECT_EQ(list.Append(5, 999), 0);
  // The keys run on past the high border of 2000 up to 2099, so keys above the border must be
  // stored and found too.
  for (uint32_t key = 1000; key <= 2100; key += 7) EXPECT_GT(list.Append(key + 1, key), 0) << key;
  // Every key in between is asked for as well: 1007 gives 1008, while 1008 gives 0.
  for (uint32_t key = 1000; key <= 2100; ++key)
    EXPECT_EQ(list.Find(key), (key - 1000) % 7 == 0 ? key + 1 : 0u) << key;
  EXPECT_EQ(list.Find(5000), 0u);

  TKeyListOrder narrow;
  narrow.SetBorder(50, 40);  // high raised to 51; step 1 keeps every key here
  EXPECT_GT(narrow.Append(1, 60), 0);
  EXPECT_EQ(narrow.Find(60), 1u);
}

TEST(ObjectKeyList, DirectMode) {
  TObjectKeyList list(0, 1000, 0);
  EXPECT_GT(list.Append(7, 500), 0);
  EXPECT_EQ(list.Find(500), 7u);
  EXPECT_EQ(list.Find(501), 0u);
  EXPECT_GT(list.Append(9, 5000), 0);  // above the range
  EXPECT_EQ(list.Find(5000), 9u);
  EXPECT_GT(list.Append(8, 500), 0);  // the direct slot takes the newer value
  EXPECT_EQ(list.Find(500), 8u);
}

TEST(ObjectKeyList, RangeListMode) {
  // 255 spans of 3922 cover 1000110 keys, so each key up to 1000000 falls into a range list before
  // number 255. Keys from 1000001 to 1000209 belong to neither part and are refused.
  TObjectKeyList list(100, 1000000, 10);  // span 3922
  EXPECT_EQ(list.Append(1, 99), 0);       // below the low border
  EXPECT_GT(list.Append(2, 2000000), 0);  // last range list
  EXPECT_EQ(list.Find(2000000), 2u);
  // Range list 255 starts at 100 + 255 * 3922 = 1000210.
  EXPECT_EQ(list.Append(3, 1000209), 0);
  EXPECT_GT(list.Append(3, 1000210), 0);
  EXPECT_EQ(list.Find(1000210), 3u);
  std::mt19937 rng(3);
  std::vector<uint32_t> keys;
  for (int i = 0; i < 5000; ++i) {
    uint32_t key = 100 + rng() % 999901;
    // Keys drawn twice are skipped, so that each key has one expected value.
    if (list.Find(key)) continue;
    ASSERT_GT(list.Append(key ^ 0x5A5A, key), 0) << key;
    keys.push_back(key);
  }
  for (uint32_t key : keys) ASSERT_EQ(list.Find(key), key ^ 0x5A5A) << key;
  // This rests on the seed: 100 can be drawn, so another seed or count could make it fail.
  EXPECT_EQ(list.Find(100), 0u);
}

TEST(IntList, BlocksOfAtLeast4096Bytes) {
  // The 100 bytes asked for are raised to 4096, which is 1024 values of four bytes.
  TIntList list(100);
  for (int i = 1; i <= 1024; ++i) ASSERT_EQ(list.Append(i * 10), 1);
  // Count gives the blocks and ValueCount the values. Append returns 1 for success, not the number
  // of the new value.
  EXPECT_EQ(list.Count(), 1);  // one block
  EXPECT_EQ(list.Append(10250), 1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Item(1025), 10250);
  EXPECT_EQ(list.Item(1024), 10240);
  EXPECT_EQ(list.Item(0), 0);
  EXPECT_EQ(list.Item(1026), 0);
}

TEST(IntList, InsertMovesLaterValuesUp) {
  TIntList list(4096);
  for (int i = 1; i <= 1030; ++i) list.Append(i);
  // The first block holds 1024 values and the second six. Inserting at 1020 pushes the last value
  // of the first block over into the second.
  EXPECT_EQ(list.Insert(1020, -1), 1);  // crosses into the second block
  EXPECT_EQ(list.Insert(0, -2), 1);
  EXPECT_EQ(list.Insert(5000, -3), 1);
  ASSERT_EQ(list.ValueCount(), 1033u);
  EXPECT_EQ(list.Item(1), -2);
  EXPECT_EQ(list.Item(2), 1);
  // The insert at 0 moved everything up by one, so 1019 is now at 1020 and the -1 at 1021.
  EXPECT_EQ(list.Item(1020), 1019);
  EXPECT_EQ(list.Item(1021), -1);
  EXPECT_EQ(list.Item(1022), 1020);
  EXPECT_EQ(list.Item(1032), 1030);
  EXPECT_EQ(list.Item(1033), -3);
}

TEST(ListsConcurrency, SeveralThreadsAppendWalkAndDelete) {
  constexpr int kThreads = 6;
  constexpr int kPerThread = 2000;
  THandleListKst handles(16);
  TSimpleListKst records(sizeof(Rec), 16);
  TObjectKeyList keyed(0, kThreads * kPerThread + 1, kThreads * kPerThread);
  TIntList ints(4096);
  // The vector has its full size before the threads start, so the stored addresses stay valid.
  // Each thread writes only its own 2000 items.
  std::vector<Rec> items(kThreads * kPerThread);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it while the threads already run.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        int id = t * kPerThread + i;
        items[id] = {t, i};
        ASSERT_GT(handles.Append(&items[id]), 0);
        ASSERT_GT(records.Append(&items[id], sizeof(Rec)), 0);
        // Keys and values start at 1, since a Find result of 0 means not found.
        ASSERT_GT(keyed.Append(static_cast<uint32_t>(id) + 1, static_cast<uint32_t>(id) + 1), 0);
        ASSERT_EQ(ints.Append(id), 1);
        if (i % 3 == 0) {
          ASSERT_EQ(handles.DeleteByItem(&items[id]) > 0, true);
        }
        if (i % 100 == 0) {
          // The lock is held for the whole walk; otherwise a deletion by another thread between
          // Count and Item could make Item return null. Item locks as well, so the same thread
          // must be able to enter the section twice.
          handles.Lock();
          for (int n = 1; n <= handles.Count(); ++n) ASSERT_NE(handles.Item(n), nullptr);
          handles.UnLock();
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  int total = kThreads * kPerThread;
  // Of 0..1999, (2000 + 2) / 3 = 667 are divisible by 3. Six threads delete 4002 of 12000
  // elements, and 7998 remain.
  int deleted = kThreads * ((kPerThread + 2) / 3);
  EXPECT_EQ(handles.Count(), total - deleted);
  EXPECT_EQ(records.Count(), static_cast<uint32_t>(total));
  EXPECT_EQ(ints.ValueCount(), static_cast<uint32_t>(total));
  // With the right count and as many distinct pairs, no record can be lost, doubled or torn.
  std::set<std::pair<int, int>> seen;
  for (uint32_t n = 1; n <= records.Count(); ++n) {
    Rec r;
    std::memcpy(&r, records.Item(n), sizeof r);
    seen.insert({r.a, r.b});
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(total));
  for (int id = 0; id < total; ++id) {
    ASSERT_EQ(keyed.Find(static_cast<uint32_t>(id) + 1), static_cast<uint32_t>(id) + 1);
    EXPECT_EQ(handles.Check(&items[id]) > 0, (id % kPerThread) % 3 != 0) << id;
  }
  std::vector<int32_t> values;
  for (uint32_t n = 1; n <= ints.ValueCount(); ++n) values.push_back(ints.Item(n));
  // The order of the appends depends on the scheduler, so the values are sorted before they are
  // compared.
  std::sort(values.begin(), values.end());
  for (int id = 0; id < total; ++id) ASSERT_EQ(values[id], id);
}

}  // namespace
