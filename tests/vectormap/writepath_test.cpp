// The storage's object write path: record checks and placement, appends
// with their place in the draw-order chain, head rewrites, deletes,
// restores and moves, checked in the sheet files after reopening.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "common/edit_map.h"
#include "common/map_writer.h"
#include "common/oracle.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_sitx.h"

namespace kst {
namespace {

using Bytes = std::vector<unsigned char>;
using test::RecordOf;
const auto C = RecordOf;
const auto Metric = test::LineMetric;

HEADRECORD Head(int local, uint32_t key = 0, int layer = 0) {
  HEADRECORD h{};
  h.Local = static_cast<uint16_t>(local | (layer << 8));
  h.Code = 1;
  h.Key = key;
  return h;
}

class WritePathTest : public ::testing::Test {
 protected:
  void SetUp() override { oldMessages_ = SetMessageEnable(0); }
  void TearDown() override {
    map_.CloseData();
    SetMessageEnable(oldMessages_);
  }
  // A one-sheet map with the given objects; opened for writing.
  void Open(const std::vector<test::SheetObjectLayout>& objects = {}) {
    name_ = test::WriteEditMap(dir_.path(), "write.sit", "w1", objects);
    Reopen();
  }
  void Reopen() {
    map_.CloseData();
    ASSERT_EQ(map_.OpenData(name_.c_str()), 1);
    ASSERT_EQ(map_.OpenList(1), 1);
    s_ = map_.GetStorage();
  }
  int Append(HEADRECORD h, const Bytes& metric, const Bytes* semn = nullptr, const Bytes* draw = nullptr) {
    return s_->AppendObjectData(1, &h, C(metric), semn ? C(*semn) : nullptr,
                                draw ? C(*draw) : nullptr, 1, map_.GetResource());
  }
  // Heads read from the head file after the map is closed.
  std::vector<HEADRECORD> FileHeads(FVZER* zero) {
    map_.CloseData();
    Bytes b = test::ReadBytes(dir_.file("w1.hdr"));
    std::memcpy(zero, b.data(), 48);
    std::vector<HEADRECORD> heads(b.size() / 48);
    std::memcpy(heads.data(), b.data(), heads.size() * 48);
    Reopen();
    return heads;
  }
  // The numbers along the chain from the first object; fails on a cycle
  // or a broken back link.
  std::vector<int> Chain(const FVZER& z, const std::vector<HEADRECORD>& h) {
    std::vector<int> order;
    int prev = 0;
    for (int n = z.First; n != 0; n = h[n].Next) {
      EXPECT_GT(n, 0);
      EXPECT_LT(n, static_cast<int>(h.size()));
      if (n <= 0 || n >= static_cast<int>(h.size()) || order.size() > h.size()) return order;
      EXPECT_EQ(h[n].Back, prev) << "back link of " << n;
      order.push_back(n);
      prev = n;
    }
    EXPECT_EQ(z.Last, prev);
    return order;
  }
  test::ScratchDir dir_{"vectormap_writepath"};
  std::u16string name_;
  TMap map_;
  TMapStorage* s_ = nullptr;
  int oldMessages_ = 0;
};

TEST_F(WritePathTest, RecordsAreCheckedBeforeTheyAreWritten) {
  Open();
  struct Case {
    const char* what;
    int stream;  // 1 metric, 2 semantics, 3 graphics
    Bytes record;
    int result;  // -1: the record length
    int error;
    bool clears;
  };
  Bytes m9 = Metric({1, 2});
  test::Put32(m9, 4, 9);
  Bytes m10 = Metric({1, 2});
  test::Put32(m10, 4, 10);
  Bytes huge = Metric({1, 2});
  test::Put32(huge, 4, 0x2000000);  // claims more than a metric may hold
  Bytes wrongKind = Metric({1, 2});
  test::Put32(wrongKind, 0, 0x12345678);
  Bytes emptySemn = {0xFF, 0x7F, 4, 0};
  const Case cases[] = {
      {"metric of length 9", 1, m9, 0, 60005, false},
      {"metric of length 10", 1, m10, 10, 0, false},
      {"metric of another kind", 1, wrongKind, 0, 60005, false},
      {"metric claiming 32 MiB", 1, huge, 0, 60005, false},
      {"empty semantics", 2, emptySemn, 0, 0, true},
      {"semantics of 40 bytes", 2, test::SemanticsRecord(40), 40, 0, false},
      {"graphics of 19 bytes", 3, test::GraphicsRecord(19), 0, 0, true},
      {"graphics of 32752 bytes", 3, test::GraphicsRecord(32752), 32752, 0, false},
      {"graphics of 32753 bytes", 3, test::GraphicsRecord(32753), 0, 60005, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HEADRECORD h = Head(0);
    h.Semantic = h.Graphic = 77;  // a stale position that an empty record clears
    s_->Error(0);
    int r = c.stream == 1 ? s_->WriteObjectData(1, &h, C(c.record))
            : c.stream == 2 ? s_->WriteObjectSemn(1, &h, C(c.record))
                            : s_->WriteObjectDraw(1, &h, C(c.record));
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(s_->GetLastError(), c.error);
    if (c.clears) {
      EXPECT_EQ(c.stream == 2 ? h.Semantic : h.Graphic, 0u);
    }
  }
  // A point may have no metric; any other object may not.
  HEADRECORD point = Head(2);
  point.Metric = 99;
  s_->Error(0);
  EXPECT_EQ(s_->WriteObjectData(1, &point, nullptr), 0);
  EXPECT_EQ(point.Metric, 0u);
  EXPECT_EQ(s_->GetLastError(), 0);
  HEADRECORD line = Head(0);
  EXPECT_EQ(s_->WriteObjectData(1, &line, nullptr), 0);
  EXPECT_EQ(s_->GetLastError(), 60005);
  // A 3D kind marks the head.
  Bytes m3 = Metric({1, 2, 3, 4});
  test::Put32(m3, 0, 0x7FF87FF8);
  HEADRECORD h3 = Head(0);
  EXPECT_GT(s_->WriteObjectData(1, &h3, C(m3)), 0);
  EXPECT_TRUE(h3.State & kHeadMetric3D);
}

TEST_F(WritePathTest, RecordsArePlacedAtTheEndOrInPlace) {
  Open();
  // The empty metric file gets its head and the first record at 8.
  HEADRECORD h = Head(0);
  Bytes m = Metric({1, 2, 3, 4});
  ASSERT_EQ(s_->WriteObjectData(1, &h, C(m)), static_cast<int>(m.size()));
  EXPECT_EQ(h.Metric, 8u);
  // A record of 12 more bytes goes to the next multiple of 8.
  HEADRECORD h2 = Head(0);
  Bytes m2 = Metric({1, 2, 3, 4, 5, 6});
  test::Put32(m2, 4, 36);
  m2.resize(36);
  ASSERT_GT(s_->WriteObjectData(1, &h2, C(m2)), 0);
  EXPECT_EQ(h2.Metric, 8u + 32u);
  // In place: the head keeps its position.
  Bytes again = Metric({9, 9, 9, 9});
  ASSERT_GT(s_->WriteObjectData(1, &h, C(again)), 0);
  EXPECT_EQ(h.Metric, 8u);
  EXPECT_EQ(std::memcmp(s_->GetLongMetric(1, 8), again.data(), again.size()), 0);
  map_.CloseData();
  Bytes file = test::ReadBytes(dir_.file("w1.dat"));
  ASSERT_GE(file.size(), 8u + again.size());
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 8), (Bytes{'D', 'A', 'T', 0, 0, 0, 0, 0}));
  EXPECT_EQ(Bytes(file.begin() + 8, file.begin() + 8 + again.size()), again);
  Reopen();

  // Semantics never cross a 64 KiB boundary unless they are too large to fit one.
  HEADRECORD first = Head(0);
  Bytes big = test::SemanticsRecord(65500 - 4);
  ASSERT_GT(s_->WriteObjectSemn(1, &first, C(big)), 0);
  ASSERT_EQ(first.Semantic, 4u);
  struct Case {
    uint32_t length;
    uint32_t at;
  } cases[] = {{100, 65536}, {20, 65500}, {65000, 65500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    // Each case starts from a file that ends at 65500.
    ASSERT_TRUE(SetFileSize(s_->GetListStack(1)->files[kSlotSemn], 65500));
    HEADRECORD hs = Head(0);
    Bytes rec = test::SemanticsRecord(c.length);
    ASSERT_GT(s_->WriteObjectSemn(1, &hs, C(rec)), 0);
    EXPECT_EQ(hs.Semantic, c.at);
    const char* back = s_->GetSemantic(1, hs.Semantic);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::memcmp(back, rec.data(), rec.size()), 0);
  }
}

TEST_F(WritePathTest, LargeMetricFilesStorePositionsInSixteenByteUnits) {
  Open();
  HEADRECORD h = Head(0);
  Bytes m = Metric({1, 2});
  ASSERT_GT(s_->WriteObjectData(1, &h, C(m)), 0);
  HANDLE f = s_->GetListStack(1)->files[kSlotData];
  KST_NEED(SetFileSize(f, 0xFF000000ull), "a file system that holds a sparse file of 4 GiB");
  HEADRECORD far = Head(0);
  ASSERT_EQ(s_->WriteObjectData(1, &far, C(m)), static_cast<int>(m.size()));
  EXPECT_EQ(far.Metric, 0xFF00000u);
  EXPECT_TRUE(far.Local & kHeadMetricUnit16);
  EXPECT_EQ(s_->GetListDesc(1)->LargeMetric, 1);
  // The record reads back from the byte position the units give.
  char back[24] = {};
  ASSERT_EQ(s_->ReadData(1, 0xFF000000LL, back, static_cast<int>(m.size())), static_cast<int>(m.size()));
  EXPECT_EQ(std::memcmp(back, m.data(), m.size()), 0);
  SetFileSize(f, 64);
}

TEST_F(WritePathTest, AppendsFollowTheGroupCascade) {
  Open();
  // Kinds appended in this order; the chain order they must give.
  const int area = Append(Head(1), Metric({0, 0, 5, 5, 0, 5, 0, 0}));
  const int line = Append(Head(0), Metric({1, 1, 2, 2}));
  const int point = Append(Head(2), Metric({3, 3}));
  const int area2 = Append(Head(1), Metric({0, 0, 1, 1, 0, 1, 0, 0}));
  const int title = Append(Head(3), Metric({4, 4}));
  const int line2 = Append(Head(0), Metric({1, 1, 3, 3}));
  const int other = Append(Head(7), Metric({1, 1, 3, 3}));
  ASSERT_EQ(area, 1);
  ASSERT_EQ(other, 7);
  FVZER z{};
  auto h = FileHeads(&z);
  // Localization 7 goes after the highest number of its time (line2).
  EXPECT_EQ(Chain(z, h), (std::vector<int>{area, area2, line, line2, other, point, title}));
  EXPECT_EQ(z.Count, 7);
  EXPECT_EQ(z.LastA, area2);
  EXPECT_EQ(z.LastB, line2);
  EXPECT_EQ(z.LastD, point);
  EXPECT_EQ(z.LastE, title);
  EXPECT_EQ(z.NextKey, 8);
  EXPECT_EQ(s_->GetListDesc(1)->RecordCount, 7);
  std::set<uint32_t> keys;
  for (int n = 1; n <= 7; ++n) keys.insert(h[n].Key);
  EXPECT_EQ(keys.size(), 7u);
  // Shown above or below: after the highest number.
  HEADRECORD above = Head(1);
  above.Flags = kHeadShowUp;
  EXPECT_EQ(Append(above, Metric({0, 0, 1, 1})), 8);
  auto h2 = FileHeads(&z);
  EXPECT_EQ(h2[8].Back, 7);
  EXPECT_EQ(h2[7].Next, 8);
  EXPECT_EQ(h2[point].Back, 8);
}

TEST_F(WritePathTest, AppendKeepsGivenKeysAndRefusesWhatItCannotStore) {
  Open();
  EXPECT_EQ(Append(Head(0, 40), Metric({1, 1, 2, 2})), 1);
  EXPECT_EQ(s_->GetZeroHead(1)->NextKey, 41);
  HEADRECORD deleted = Head(0);
  deleted.State = kHeadDeleted;
  EXPECT_EQ(Append(deleted, {}), 2);
  FVZER z{};
  auto h = FileHeads(&z);
  EXPECT_EQ(h[1].Key, 40u);
  EXPECT_EQ(h[2].Key, 0u);
  // Refused: a line without metric, a wrong sheet; nothing is stored.
  s_->Error(0);
  EXPECT_EQ(Append(Head(0), {}), 0);
  EXPECT_EQ(s_->GetLastError(), 60005);
  HEADRECORD x = Head(0);
  Bytes m = Metric({1, 2});
  EXPECT_EQ(s_->AppendObjectData(2, &x, C(m), nullptr, nullptr, 1, nullptr), 0);
  EXPECT_EQ(s_->AppendObjectData(0, &x, C(m), nullptr, nullptr, 1, nullptr), 0);
  EXPECT_EQ(s_->GetZeroHead(1)->Count, 2);
}

TEST_F(WritePathTest, HeadRewritesTakeTheChainLinksFromTheFile) {
  Open();
  Append(Head(0), Metric({1, 1, 2, 2}));
  Append(Head(0), Metric({1, 1, 2, 2}));
  HEADRECORD stale{};
  std::memcpy(&stale, s_->GetHead(1, 1), 48);
  stale.Next = 55;
  stale.Back = 66;
  stale.Code = 9;
  EXPECT_EQ(s_->UpdateObjectData(1, 1, &stale, 1, 0), 1);
  EXPECT_EQ(s_->UpdateObjectData(1, 3, &stale, 1, 0), 0);
  FVZER z{};
  auto h = FileHeads(&z);
  EXPECT_EQ(h[1].Code, 9);
  EXPECT_EQ(h[1].Next, 2);
  EXPECT_EQ(h[1].Back, 0);
}

TEST_F(WritePathTest, DeleteAndRestoreChangeOnlyTheDeletedBit) {
  Open();
  Append(Head(0), Metric({1, 1, 2, 2}));
  Append(Head(0), Metric({1, 1, 2, 2}));
  Bytes before = test::ReadBytes(dir_.file("w1.hdr"));
  EXPECT_EQ(s_->DeleteObject(1, 1, nullptr), 1);
  EXPECT_EQ(s_->DeleteObject(1, 1, nullptr), 1);
  EXPECT_EQ(s_->GetListDesc(1)->DeletedCount, 1) << "a repeated delete is counted once";
  EXPECT_EQ(s_->RealObjectCount(1), 1);
  EXPECT_EQ(s_->DeleteObject(1, 3, nullptr), 0);
  EXPECT_EQ(s_->DeleteObject(1, 0, nullptr), 0);
  Bytes after = test::ReadBytes(dir_.file("w1.hdr"));
  before[48 + 34] |= 1;
  EXPECT_EQ(after, before);
  EXPECT_EQ(s_->UnDeleteObject(1, 1, nullptr), 1);
  EXPECT_EQ(s_->UnDeleteObject(1, 1, nullptr), 1);
  EXPECT_EQ(s_->GetListDesc(1)->DeletedCount, 0);
  EXPECT_EQ(s_->RealObjectCount(1), 2);
}

TEST_F(WritePathTest, MovesRecreateTheHeadAtTheTopOrBottom) {
  Open();
  for (int i = 0; i < 3; ++i) Append(Head(0), Metric({1, 1, 2, 2}));
  HEADRECORD h{};
  // Last but not flagged: only the flag, the number stays.
  EXPECT_EQ(s_->UpdateObjectUp(1, 3, &h), 3);
  EXPECT_TRUE(AsHead(s_->GetHead(1, 3))->Flags & kHeadShowUp);
  EXPECT_EQ(s_->GetZeroHead(1)->Count, 3);
  // Last and flagged: nothing is written.
  Bytes before = test::ReadBytes(dir_.file("w1.hdr"));
  EXPECT_EQ(s_->UpdateObjectUp(1, 3, &h), 3);
  EXPECT_EQ(test::ReadBytes(dir_.file("w1.hdr")), before);
  // From the middle: a new head at count + 1 with the same key.
  const uint32_t key2 = AsHead(s_->GetHead(1, 2))->Key;
  EXPECT_EQ(s_->UpdateObjectUp(1, 2, &h), 4);
  FVZER z{};
  auto heads = FileHeads(&z);
  EXPECT_EQ(Chain(z, heads), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(heads[2].State & kHeadDeleted);
  EXPECT_EQ(heads[4].Key, key2);
  EXPECT_EQ(heads[4].Back, 3);
  EXPECT_EQ(heads[4].Next, 0);
  EXPECT_TRUE(heads[4].Flags & kHeadShowUp);
  EXPECT_EQ(s_->GetListDesc(1)->DeletedCount, 0) << "a move is no deletion";
  // To the bottom: first of the chain.
  EXPECT_EQ(s_->UpdateObjectDown(1, 3, &h), 5);
  heads = FileHeads(&z);
  EXPECT_EQ(z.First, 5);
  EXPECT_EQ(heads[5].Next, 1);
  EXPECT_EQ(heads[5].Back, 0);
  EXPECT_EQ(heads[1].Back, 5);
  // Back to normal: without flags the number stays; with one the object
  // goes after its group's last object.
  EXPECT_EQ(s_->UpdateObjectNormal(1, 1, &h), 1);
  EXPECT_EQ(s_->UpdateObjectNormal(1, 4, &h), 6);
  heads = FileHeads(&z);
  EXPECT_EQ(Chain(z, heads).size(), 6u);
  EXPECT_EQ(heads[6].Flags & (kHeadShowUp | kHeadShowDown), 0);
  EXPECT_EQ(heads[6].Key, key2);
  int live = 0;
  for (int n = 1; n <= z.Count; ++n) live += (heads[n].State & kHeadDeleted) ? 0 : 1;
  EXPECT_EQ(live, 3);
}

TEST_F(WritePathTest, DamagedChainsAreRefusedWithoutChangingTheSheet) {
  Open();
  Append(Head(0), Metric({1, 1, 2, 2}));
  Append(Head(0), Metric({1, 1, 2, 2}));
  map_.CloseData();
  // The zero head names a group member beyond the sheet: the place is
  // limited to the last object.
  Bytes head = test::ReadBytes(dir_.file("w1.hdr"));
  test::Put32(head, 24, 9999);  // last of group B
  test::WriteBytes(dir_.file("w1.hdr"), head);
  Reopen();
  EXPECT_EQ(Append(Head(0), Metric({1, 1, 2, 2})), 3);
  FVZER z{};
  auto h = FileHeads(&z);
  EXPECT_EQ(Chain(z, h), (std::vector<int>{1, 2, 3}));
  // Object 3's next link points past the sheet: an append after it is
  // refused with a read fault and leaves the files as they were.
  map_.CloseData();
  head = test::ReadBytes(dir_.file("w1.hdr"));
  test::Put32(head, 3 * 48, 77);
  test::WriteBytes(dir_.file("w1.hdr"), head);
  Reopen();
  s_->Error(0);
  EXPECT_EQ(Append(Head(0), Metric({1, 1, 2, 2})), 0);
  EXPECT_EQ(s_->GetLastError(), 60003);
  map_.CloseData();
  EXPECT_EQ(test::ReadBytes(dir_.file("w1.hdr")), head);
  Reopen();
  // Numbers outside the sheet.
  HEADRECORD any = Head(0);
  s_->Error(0);
  EXPECT_EQ(s_->UpdateObjectData(1, 4, &any, 1, 0), 0);
  EXPECT_EQ(s_->GetLastError(), 60040);
  EXPECT_EQ(s_->UpdateObjectData(1, 0, &any, 1, 0), 0);
  EXPECT_EQ(s_->WriteObjectDesc(1, 4, &any), 0);
  EXPECT_EQ(s_->ReadObjectDesc(1, -1, &any), 0);
  EXPECT_EQ(s_->UpdateObjectUp(1, 9, &any), 0);
}

// An append whose predecessor in the chain is the object numbered right
// before it links that predecessor in the same write that puts the new
// head in place. Whichever write of the append fails, wholly or after a
// part of it, the chain holds every live head once, the objects stored
// before keep their places, and the next append joins the chain.
TEST_F(WritePathTest, AnAppendCutShortAtAnyWriteKeepsTheChainWhole) {
  struct Cut {
    WriteFault kind;
    int shortBy;  // bytes missing from a short write
  };
  const Cut cuts[] = {{WriteFault::kFail, 1}, {WriteFault::kShort, 1}, {WriteFault::kShort, 40},
                      {WriteFault::kShort, 60}, {WriteFault::kDiskFull, 1}};
  struct Sheet {
    std::vector<int> kinds;   // localizations appended first
    std::vector<int> chain;   // their chain order
    size_t lineAt;            // where a line goes into that chain
  };
  const Sheet sheets[] = {
      {{0, 0}, {1, 2}, 2},  // after the last line, at the end of the chain
      {{2, 1}, {2, 1}, 1},  // after the area, with the point behind it
  };
  // The live heads of the file along the next links (a head that a failed
  // append left behind the count may stay in the chain, deleted).
  auto liveChain = [&] {
    FVZER z{};
    auto h = FileHeads(&z);
    std::vector<int> order;
    for (int n = z.First; n != 0 && order.size() <= h.size(); n = h[static_cast<size_t>(n)].Next) {
      if (n < 1 || n >= static_cast<int>(h.size())) {
        ADD_FAILURE() << "chain leaves the file at " << n;
        break;
      }
      if (!(h[static_cast<size_t>(n)].State & kHeadDeleted)) order.push_back(n);
    }
    std::set<uint32_t> keys;
    int live = 0;
    for (size_t n = 1; n < h.size(); ++n) {
      if (h[n].State & kHeadDeleted) continue;
      ++live;
      EXPECT_TRUE(keys.insert(h[n].Key).second) << "key of " << n << " twice";
    }
    EXPECT_EQ(live, static_cast<int>(order.size())) << "every live head is in the chain once";
    return order;
  };
  for (const Sheet& sheet : sheets) {
    for (const Cut& cut : cuts) {
      for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(testing::Message() << "sheet of " << sheet.kinds.size() << " beginning " << sheet.kinds[0]
                                        << ", fault " << static_cast<int>(cut.kind) << " short by " << cut.shortBy
                                        << ", write " << k);
        map_.CloseData();
        Open();
        for (size_t i = 0; i < sheet.kinds.size(); ++i)
          ASSERT_EQ(Append(Head(sheet.kinds[i]), Metric({1, 1, 2, 2})), static_cast<int>(i) + 1);
        SetWriteFault(cut.kind, k, cut.shortBy);
        const int got = Append(Head(0), Metric({3, 3, 4, 4}));
        ClearWriteFault();
        std::vector<int> expected = sheet.chain;
        if (got > 0) expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(sheet.lineAt), got);
        EXPECT_EQ(liveChain(), expected);
        const int after = Append(Head(0), Metric({4, 4, 5, 5}));
        ASSERT_GT(after, static_cast<int>(sheet.kinds.size()));
        expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(sheet.lineAt + (got > 0 ? 1 : 0)), after);
        EXPECT_EQ(liveChain(), expected);
      }
    }
  }
}

// Another writer holds the head file: the append stops rather than link a
// chain that the other writer may be changing (tried for 7 s).
TEST_F(WritePathTest, AnAppendWithoutTheHeadLockWritesNoHead) {
  Open();
  Append(Head(0), Metric({1, 1, 2, 2}));
  HANDLE other = OpenFile(Utf8ToUtf16(dir_.file("w1.hdr")), kAccessReadWrite, kShareReadWrite, kOpenExisting);
  ASSERT_NE(other, HANDLE(0));
  ASSERT_TRUE(LockFile(other, 0, 4));
  const Bytes before = test::ReadBytes(dir_.file("w1.hdr"));
  EXPECT_EQ(Append(Head(0), Metric({1, 1, 2, 2})), 0);
  EXPECT_EQ(test::ReadBytes(dir_.file("w1.hdr")), before);
  EXPECT_EQ(s_->GetZeroHead(1)->Count, 1);
  UnlockFile(other, 0, 4);
  CloseFile(other);
  EXPECT_EQ(Append(Head(0), Metric({1, 1, 2, 2})), 2);
}

// Heads with links, positions and counts damaged at random: appends,
// moves and deletes answer a number inside the sheet or 0, and the records
// already stored are never written over.
TEST_F(WritePathTest, DamagedHeadsNeverCostStoredRecords) {
  std::vector<test::SheetObjectLayout> objects(5);
  for (int i = 0; i < 5; ++i) objects[static_cast<size_t>(i)].points = {i, 1, i + 1, 2};
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    map_.CloseData();
    Open(objects);
    map_.CloseData();
    Bytes head = test::ReadBytes(dir_.file("w1.hdr"));
    const Bytes metric = test::ReadBytes(dir_.file("w1.dat"));
    for (int k = 0; k < 6; ++k) {
      const size_t at = 4 + next() % (head.size() - 4);
      const uint32_t v = next() % 3 == 0 ? next() : next() % 12;
      if (at + 4 <= head.size()) test::Put32(head, at & ~size_t{3}, v);
    }
    test::WriteBytes(dir_.file("w1.hdr"), head);
    map_.CloseData();
    if (map_.OpenData(name_.c_str()) != 1 || map_.OpenList(1) != 1) continue;  // refused as a whole: fine
    s_ = map_.GetStorage();
    const int count = s_->GetZeroHead(1)->Count;
    HEADRECORD h{};
    const int results[] = {
        Append(Head(static_cast<int>(next() % 6)), Metric({7, 7, 8, 8})),
        s_->UpdateObjectUp(1, static_cast<int>(next() % 8), &h),
        s_->UpdateObjectDown(1, static_cast<int>(next() % 8), &h),
        s_->UpdateObjectNormal(1, static_cast<int>(next() % 8), &h),
        s_->DeleteObject(1, static_cast<int>(next() % 8), nullptr),
    };
    for (int r : results) {
      EXPECT_GE(r, 0);
      EXPECT_LE(r, count + 4);
    }
    map_.CloseData();
    const Bytes after = test::ReadBytes(dir_.file("w1.dat"));
    ASSERT_GE(after.size(), metric.size());
    EXPECT_TRUE(std::equal(metric.begin(), metric.end(), after.begin()));
  }
}

TEST_F(WritePathTest, RawWritesAtTheEndNeedAFileThatIsNotEmpty) {
  Open();
  HANDLE f = OpenFile(Utf8ToUtf16(dir_.file("raw.bin")), kAccessReadWrite, kShareReadWrite, kCreateAlways);
  ASSERT_NE(f, HANDLE(0));
  s_->Error(0);
  EXPECT_EQ(s_->Write(f, -1, "abcd", 4), 0);
  EXPECT_EQ(s_->GetLastError(), 60004);
  EXPECT_EQ(s_->Write(f, 0, "abcd", 4), 4);
  EXPECT_EQ(s_->Write(f, -1, "ef", 2), 2);
  EXPECT_EQ(s_->Write(f, 0, nullptr, 2), 0);
  CloseFile(f);
  EXPECT_EQ(test::ReadBytes(dir_.file("raw.bin")), (Bytes{'a', 'b', 'c', 'd', 'e', 'f'}));
}

// Single-file maps made through the storage: a passport and one sheet.
class WritePathSingleFile : public ::testing::Test {
 protected:
  void SetUp() override { oldMessages_ = SetMessageEnable(0); }
  void TearDown() override { SetMessageEnable(oldMessages_); }
  // Creates the map `file` with its sheet in the scratch folder; the
  // storage stays open for the objects.
  void Create(TMapStorage& s, const char* file) {
    TMapRegister reg;
    reg.RealPlace = 1;
    std::strcpy(reg.Name, "W");
    std::strcpy(reg.List.FileName, file);
    ASSERT_EQ(s.CreatePasp(Name(file).c_str(), &reg, "map.rsc", 0, 0, nullptr, nullptr), 1) << s.GetLastError();
    ASSERT_EQ(s.CreateList(1), 1) << s.GetLastError();
  }
  std::u16string Name(const char* file) const { return Utf8ToUtf16(dir_.file(file)); }
  // The sheet of an opened map holds exactly these objects' metrics.
  static void ExpectObjects(TMapStorage& s, const std::vector<Bytes>& metrics) {
    const int count = static_cast<int>(metrics.size());
    EXPECT_EQ(s.GetZeroHead(1)->Count, count);
    for (int n = 1; n <= count; ++n) {
      const HEADRECORD* h = AsHead(s.GetHead(1, n));
      ASSERT_NE(h, nullptr) << n;
      const char* m = s.GetLongMetric(1, h->Metric);
      ASSERT_NE(m, nullptr) << n;
      EXPECT_TRUE(Bytes(m, m + StoredMetricLength(m)) == metrics[n - 1]) << n;
    }
  }
  test::ScratchDir dir_{"vectormap_writepath_sitx"};
  int oldMessages_ = 0;
};

// A single-file map takes appends and rewrites into its streams.
TEST_F(WritePathSingleFile, AppendedObjectsReadBackAfterReopening) {
  std::vector<Bytes> metrics;
  {
    TMapStorage s;
    ASSERT_NO_FATAL_FAILURE(Create(s, "w.sitx"));
    for (int i = 0; i < 3; ++i) {
      metrics.push_back(Metric({i, 1, i + 2, 5}));
      HEADRECORD h = Head(0);
      ASSERT_EQ(s.AppendObjectData(1, &h, C(metrics.back()), nullptr, nullptr, 1, nullptr), i + 1);
    }
    HEADRECORD h;
    std::memcpy(&h, s.GetHead(1, 2), 48);
    metrics[1] = Metric({9, 9, 8, 8});
    ASSERT_GT(s.WriteObjectData(1, &h, C(metrics[1])), 0);
    ASSERT_EQ(s.UpdateObjectData(1, 2, &h, 3, 0), 2);
    ASSERT_EQ(s.Save(0), 1);
  }
  TMapStorage s;
  ASSERT_EQ(s.OpenPasp(Name("w.sitx").c_str(), 0), 1);
  ASSERT_EQ(s.OpenList(1), 1);
  ExpectObjects(s, metrics);
}

// Long lines of a single-file map whose metric index grows after the
// stream has moved into a further block class. The class table is set
// before the first object: the blocks handed out so far stay in class 0,
// then come 1 KiB and 4 KiB blocks, so that the index of 4096 entries
// fills after some 4 MiB of metric.
TEST_F(WritePathSingleFile, LongLinesReadBackAfterTheMetricIndexGrows) {
  {
    TMapStorage s;
    ASSERT_NO_FATAL_FAILURE(Create(s, "long.sitx"));
    ASSERT_EQ(s.Save(0), 1);
  }
  Bytes file = test::ReadBytes(dir_.file("long.sitx"));
  const uint32_t table[8] = {test::Get32(file, 24), 0x4000, 3900, 0x400, 20000, 0x1000, 0x7FFFFFFF, 0x100000};
  for (int i = 0; i < 8; ++i) test::Put32(file, 28 + 4 * i, table[i]);
  test::WriteBytes(dir_.file("long.sitx"), file);

  const std::u16string name = Name("long.sitx");
  std::vector<Bytes> metrics;
  {
    TMapStorage s;
    ASSERT_EQ(s.OpenPasp(name.c_str(), 0), 1) << s.GetLastError();
    ASSERT_EQ(s.OpenList(1), 1);
    // Lines of 30,000 points where plane maps lie, until the index has
    // grown and the stream has gone on for a while.
    for (int i = 0; s.GetSitX()->Head().DataLast < 4096 + 100; ++i) {
      std::vector<int32_t> points;
      for (int k = 0; k < 30000; ++k) {
        points.push_back(5400000 + 37 * k + i);
        points.push_back(7300000 + (k * 7919 + i) % 100000);
      }
      metrics.push_back(Metric(points));
      HEADRECORD h = Head(0);
      ASSERT_EQ(s.AppendObjectData(1, &h, C(metrics.back()), nullptr, nullptr, 1, nullptr), i + 1);
    }
    EXPECT_EQ(s.GetSitX()->Head().DataCapacity, 4096u + 2048);
    ASSERT_EQ(s.Save(0), 1);
  }
  // Every object reads back whole, and the stream lies within the file.
  file = test::ReadBytes(dir_.file("long.sitx"));
  TMapStorage s;
  ASSERT_EQ(s.OpenPasp(name.c_str(), 0), 1);
  ASSERT_EQ(s.OpenList(1), 1);
  const TSitXKst* x = s.GetSitX();
  const uint32_t last = x->GetBlockNumberByIndex(TSitXKst::kData, x->Head().DataLast);
  EXPECT_LE(x->BlockPosition(last) + x->Head().DataUsed, static_cast<int64_t>(file.size()));
  ExpectObjects(s, metrics);
}

// A damaged head-stream length (head offset 176) counts no records that
// the stream's blocks do not hold: the six objects are all there are.
TEST_F(WritePathSingleFile, DamagedHeadStreamLengthCountsTheRecordsHeld) {
  std::vector<Bytes> metrics;
  {
    TMapStorage s;
    ASSERT_NO_FATAL_FAILURE(Create(s, "six.sitx"));
    for (int i = 0; i < 6; ++i) {
      metrics.push_back(Metric({6200000 + i, 7400000, 6200100, 7400000 - 50 * i}));
      HEADRECORD h = Head(0);
      ASSERT_EQ(s.AppendObjectData(1, &h, C(metrics.back()), nullptr, nullptr, 1, nullptr), i + 1);
    }
    ASSERT_EQ(s.Save(0), 1);
  }
  const Bytes good = test::ReadBytes(dir_.file("six.sitx"));
  const int64_t held = 7 * 48;  // the zero head and six records
  for (int64_t length : {held, held + 48, int64_t{0x4000}, int64_t{0x4000} * 3 + 5, int64_t{1} << 40,
                         int64_t{0x7FFFFFFFFFFFFFFF}}) {
    SCOPED_TRACE(length);
    Bytes bytes = good;
    std::memcpy(bytes.data() + 176, &length, 8);
    test::WriteBytes(dir_.file("six.sitx"), bytes);
    TMapStorage s;
    ASSERT_EQ(s.OpenPasp(Name("six.sitx").c_str(), 0), 1) << s.GetLastError();
    ASSERT_EQ(s.OpenList(1), 1) << s.GetLastError();
    EXPECT_EQ(s.GetListDesc(1)->RecordCount, 6);
    ExpectObjects(s, metrics);
    EXPECT_EQ(s.GetHead(1, 7), nullptr);
  }
}

}  // namespace
}  // namespace kst
