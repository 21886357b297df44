// Object editing of a map with the journal on: rewrites keep back copies,
// undo and redo replay whole actions, the host hears of every change, and
// a failed or interrupted write loses nothing stored before it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>

#include "common/edit_map.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "platform/kst_window.h"
#include "vectormap/kst_map.h"

namespace kst {
namespace {

using Bytes = std::vector<unsigned char>;
using test::RecordOf;
const auto C = RecordOf;
const auto Metric = test::LineMetric;

// The other fields stay zero, so the head carries no links, no key and no deleted mark. Tests that
// need a link, corners or a state set them afterwards.
HEADRECORD Head(int local) {
  HEADRECORD h{};
  h.Local = static_cast<uint16_t>(local);
  h.Code = 1;
  return h;
}

// Reinterprets the head in place without copying it, so the HEADRECORD must outlive the call it is
// passed to.
FVSPR* F(HEADRECORD* h) { return reinterpret_cast<FVSPR*>(h); }

// One change notice as OnChange unpacks it from raw bytes: kind at byte 10, parts at 11, the
// object's key at 12 to 15 and its number at 16 to 19.
struct Notice {
  int kind, parts, number;
  uint32_t key;
};
// Global because the callback is a plain function. SetUp empties it, and a test clears it again
// just before the step whose notices it checks.
std::vector<Notice> gNotices;
// Copies the two 32-bit values with memcpy, so the block needs no particular alignment.
int32_t OnChange(void*, void* data) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  Notice n{p[10], p[11], 0, 0};
  std::memcpy(&n.key, p + 12, 4);
  std::memcpy(&n.number, p + 16, 4);
  gNotices.push_back(n);
  return 0;
}

// Message codes with their wparam, in order of arrival. SetUp does not empty this list, so a test
// that reads it must clear it first.
std::vector<std::pair<UINT, int>> gMessages;
LRESULT OnMessage(HWND, UINT message, WPARAM wparam, LPARAM) {
  gMessages.push_back({message, static_cast<int>(wparam)});
  return 0;
}

// One object's stored state: head fields but the record positions, and its records.
struct Stored {
  HEADRECORD head{};
  Bytes metric, semantics, graphics;
  // Compares the whole 48-byte head, links, key and state included. This works only on values from
  // Read, which clears the record positions that a rewrite may change.
  bool operator==(const Stored& o) const {
    return std::memcmp(&head, &o.head, 48) == 0 && metric == o.metric && semantics == o.semantics &&
           graphics == o.graphics;
  }
};

// Each test calls Open, or writes its own map and calls Reopen, then edits through Append and
// Update and compares states taken with Read. SetUp opens nothing, so a test can choose another
// kind of map.
class MapEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldMessages_ = SetMessageEnable(0);
    gNotices.clear();
  }
  // The write fault is cleared first, because a test that stopped early may have left it set and
  // closing the map could then fail. Messages come back on only after the close.
  void TearDown() override {
    ClearWriteFault();
    map_.CloseData();
    SetMessageEnable(oldMessages_);
  }
  void Open() {
    name_ = test::WriteEditMap(dir_.path(), "edit.sit", "e1");
    Reopen();
  }
  // Closing first makes later reads start from the files instead of this object's memory. The
  // callback and the journal mode are set again for each opening. A failed ASSERT here leaves only
  // this helper, not the calling test.
  void Reopen() {
    map_.CloseData();
    ASSERT_EQ(map_.OpenData(name_.c_str()), 1);
    ASSERT_EQ(map_.OpenList(1), 1);
    map_.SetChangeCall(OnChange, nullptr);
    map_.WorkMode(1);
  }
  // Copies everything out of the storage, so a state taken before an edit can be compared with one
  // taken after it. A missing head is reported as a failure and gives an empty state.
  Stored Read(int number) {
    Stored o;
    TMapStorage* s = map_.GetStorage();
    const char* h = s->GetHead(1, number);
    EXPECT_NE(h, nullptr);
    if (!h) return o;
    std::memcpy(&o.head, h, 48);
    auto take = [](const char* p, uint32_t n) { return p ? Bytes(p, p + n) : Bytes(); };
    if (o.head.Metric) {
      // When any of bits 4 to 7 of Local is set, the metric position counts in 16-byte units: a
      // value of 5 then means byte 80, otherwise byte 5. Widening to 64 bits first keeps the
      // product from overflowing.
      const char* p = s->GetLongMetric(1, int64_t{o.head.Metric} * ((o.head.Local & 0xF0) ? 16 : 1));
      o.metric = take(p, StoredMetricLength(p));
    }
    if (o.head.Semantic) {
      const char* p = s->GetSemantic(1, o.head.Semantic);
      o.semantics = take(p, StoredSemanticsLength(p));
    }
    if (o.head.Graphic) {
      const char* p = s->GetGraphic(1, o.head.Graphic);
      o.graphics = take(p, StoredGraphicsLength(p));
    }
    // Positions and the unit bits of Local say where the records lie, not what they hold. Clearing
    // them lets a state compare equal after its records have moved.
    o.head.Metric = o.head.Semantic = o.head.Graphic = 0;
    o.head.Local &= 0xFF0F;
    return o;
  }
  // Returns the number of the new object, which the tests compare with the expected one, or 0 when
  // the append failed.
  int Append(int local, const Bytes& metric, const Bytes& semn = {}, const Bytes& draw = {}) {
    HEADRECORD h = Head(local);
    return map_.AppendObject(1, F(&h), C(metric), C(semn), C(draw));
  }
  // Starts from the stored head, so the object's links and key go back unchanged. A code of 0
  // keeps the old code, and the last argument is 1 only when graphics are given.
  int Update(int number, const Bytes& metric, const Bytes& semn = {}, const Bytes& draw = {}, uint16_t code = 0) {
    HEADRECORD h;
    std::memcpy(&h, map_.GetStorage()->GetHead(1, number), 48);
    if (code) h.Code = code;
    return map_.UpdateObject(number, 1, F(&h), C(metric), C(semn), C(draw), draw.empty() ? 0 : 1);
  }
  // Walks the chain from the file: numbers of live heads, checking links,
  // no cycle and unique keys.
  // strict: also the back links and the zero head's last object, which a
  // change cut short may leave behind (readers follow the next links).
  int CheckChain(bool strict = true) {
    // The map is closed so that the raw file can be read without this object holding it, then
    // opened again for the caller. The links are judged from the bytes on disk.
    map_.CloseData();
    Bytes b = test::ReadBytes(dir_.file("e1.hdr"));
    Reopen();
    FVZER z;
    std::memcpy(&z, b.data(), 48);
    // The file is a run of 48-byte heads, the first being the zero head: 144 bytes make two
    // objects.
    const int count = static_cast<int>(b.size() / 48) - 1;
    // A head written by an append that failed later lies beyond the count.
    EXPECT_LE(z.Count, count);
    // Element 0 is the zero head, so object n sits at index n and the links can be used as indexes
    // directly.
    std::vector<HEADRECORD> h(static_cast<size_t>(count) + 1);
    std::memcpy(h.data(), b.data(), h.size() * 48);
    int prev = 0, seen = 0, live = 0;
    std::set<uint32_t> keys;
    for (int n = z.First; n != 0; n = h[n].Next) {
      // A chain without repeats visits at most count heads, so one step more proves a cycle. The
      // range test comes first, which keeps a wild link from reading outside the vector. The
      // result of -1 also fails the callers' comparisons.
      if (n < 1 || n > count || ++seen > count) {
        ADD_FAILURE() << "chain leaves the sheet or cycles at " << n;
        return -1;
      }
      if (strict) {
        EXPECT_EQ(h[n].Back, prev);
      }
      // Deleted heads stay linked, so they count as visited but not as live, and their keys are
      // not checked for repeats.
      if (!(h[n].State & kHeadDeleted)) {
        ++live;
        EXPECT_TRUE(keys.insert(h[n].Key).second) << "key " << h[n].Key << " twice";
      }
      prev = n;
    }
    int liveHeads = 0;
    for (int n = 1; n <= count; ++n) liveHeads += (h[n].State & kHeadDeleted) ? 0 : 1;
    EXPECT_EQ(live, liveHeads) << "every live head is in the chain";
    if (strict) {
      EXPECT_EQ(z.Last, prev);
    }
    return live;
  }
  // Declared before the map, so it is destroyed after it: members go in reverse order, and the
  // folder outlives the map's open files.
  test::ScratchDir dir_{"vectormap_map_edit"};
  std::u16string name_;
  TMap map_;
  int oldMessages_ = 0;
};

TEST_F(MapEditTest, UndoThenRedoRestoresByteIdenticalRecords) {
  Open();
  // Metric, semantics and graphics are all given, so the undo below must also show that the
  // graphics survived an update that did not touch them.
  const int n = Append(1, Metric({0, 0, 10, 0, 10, 10, 0, 0}), test::SemanticsRecord(40, 1),
                       test::GraphicsRecord(32, 2));
  ASSERT_EQ(n, 1);
  const Stored first = Read(1);
  // A longer metric, other semantics and no graphics change.
  ASSERT_EQ(Update(1, Metric({0, 0, 20, 0, 20, 20, 0, 20, 0, 0}), test::SemanticsRecord(60, 3), {}, 7), 1);
  const Stored second = Read(1);
  ASSERT_FALSE(first == second);
  EXPECT_EQ(map_.GetBackObjectCount(1), 1);
  gNotices.clear();
  ASSERT_EQ(map_.AbolitionLastAction(0), 1);
  EXPECT_TRUE(Read(1) == first);
  ASSERT_FALSE(gNotices.empty());
  EXPECT_EQ(gNotices.back().kind, 4);
  // The update changed both metric and semantics. The mask requires bits 2 and 4 and leaves the
  // other bits free.
  EXPECT_EQ(gNotices.back().parts & 6, 6);
  ASSERT_EQ(map_.RedoLastAction(0), 1);
  EXPECT_TRUE(Read(1) == second);
  // And once more, after reopening: the state is on disk.
  ASSERT_EQ(map_.AbolitionLastAction(0), 1);
  Reopen();
  EXPECT_TRUE(Read(1) == first);
  EXPECT_EQ(CheckChain(), 1);
}

// Undoing an append only marks the head as deleted. The head keeps its number, which is why redo
// can bring back the same object b.
TEST_F(MapEditTest, UndoReversesAppendsDeletesAndRestores) {
  Open();
  const int a = Append(0, Metric({1, 1, 2, 2}));
  const int b = Append(0, Metric({1, 1, 3, 3}));
  ASSERT_EQ(map_.AbolitionLastAction(0), 1);  // the append of b
  EXPECT_TRUE(AsHead(map_.GetStorage()->GetHead(1, b))->State & kHeadDeleted);
  EXPECT_FALSE(AsHead(map_.GetStorage()->GetHead(1, a))->State & kHeadDeleted);
  ASSERT_EQ(map_.RedoLastAction(0), 1);
  EXPECT_FALSE(AsHead(map_.GetStorage()->GetHead(1, b))->State & kHeadDeleted);
  ASSERT_EQ(map_.DeleteObject(a, 1), a);
  ASSERT_EQ(map_.AbolitionLastAction(0), 1);
  EXPECT_FALSE(AsHead(map_.GetStorage()->GetHead(1, a))->State & kHeadDeleted);
  // Undo of a restore deletes the object again.
  ASSERT_EQ(map_.DeleteObject(a, 1), a);
  ASSERT_EQ(map_.UnDeleteObject(a, 1), a);
  ASSERT_EQ(map_.AbolitionLastAction(0), 1);
  EXPECT_TRUE(AsHead(map_.GetStorage()->GetHead(1, a))->State & kHeadDeleted);
  // The last undo left a deleted and b live, so one of the two heads counts.
  EXPECT_EQ(CheckChain(), 1);
}

TEST_F(MapEditTest, WholeActionsAreUndoneAndFoundByKeyAfterMoves) {
  Open();
  ASSERT_NE(map_.CreateAction(4), 0);
  // The values depend on i, so each object can be recognised: object 3 comes from i = 2 and holds
  // {2, 1, 3, 2}, the metric expected back after the undo below.
  for (int i = 0; i < 9; ++i) Append(0, Metric({i, 1, i + 1, 2}));
  ASSERT_NE(map_.CommitAction(0, nullptr), 0);
  ASSERT_EQ(map_.GetStorage()->GetActionRecordCount(map_.GetStorage()->ReadLastAction(0)), 9);
  ASSERT_EQ(map_.AbolitionLastAction(0), 1);
  for (int n = 1; n <= 9; ++n) EXPECT_TRUE(AsHead(map_.GetStorage()->GetHead(1, n))->State & kHeadDeleted) << n;
  ASSERT_EQ(map_.RedoLastAction(0), 1);
  for (int n = 1; n <= 9; ++n) EXPECT_FALSE(AsHead(map_.GetStorage()->GetHead(1, n))->State & kHeadDeleted) << n;
  // An update, then a move renumbers the object: undo finds it by key.
  ASSERT_EQ(Update(3, Metric({5, 5, 6, 6})), 3);
  HEADRECORD h{};
  // With the journal off the move is not recorded, so the last action is still the update of
  // object 3. Journalled, the move itself would be undone instead.
  map_.WorkMode(0);
  const int moved = map_.UpdateObjectUp(3, 1, F(&h));
  map_.WorkMode(1);
  ASSERT_EQ(moved, 10);
  ASSERT_EQ(map_.AbolitionLastAction(0), 1);
  Stored back = Read(moved);
  EXPECT_EQ(back.metric, Metric({2, 1, 3, 2}));
  // Ten heads exist now, but only nine objects: the head the moved object left must no longer
  // count as live.
  EXPECT_EQ(CheckChain(), 9);
}

TEST_F(MapEditTest, ProgressMessagesGoToTheNoticeWindow) {
  Open();
  Append(0, Metric({1, 1, 2, 2}));
  gMessages.clear();
  ASSERT_EQ(map_.AbolitionLastAction(0), 1);
  // No notice window is set yet, so the undo sends nothing. The redo below runs with one and must
  // report.
  EXPECT_TRUE(gMessages.empty());
  // Any number serves as a handle here, since RegisterWindow ties it to OnMessage.
  const HWND window = 0x7712;
  RegisterWindow(window, OnMessage);
  HWND old = SetNoticeWindow(window);
  ASSERT_EQ(map_.RedoLastAction(0), 1);
  // The old window is put back before the handler is removed, so no later message goes to a handle
  // without one.
  SetNoticeWindow(old);
  RegisterWindow(window, nullptr);
  // At least three entries make the first, second and last messages distinct. How many lie between
  // them is left open.
  ASSERT_GE(gMessages.size(), 3u);
  EXPECT_EQ(gMessages.front(), std::make_pair(0x593u, -1));
  EXPECT_EQ(gMessages[1], std::make_pair(0x590u, 100));
  EXPECT_EQ(gMessages.back(), std::make_pair(0x590u, -2));
}

TEST_F(MapEditTest, SplitActionsAreUndoneInOneCall) {
  Open();
  TMapStorage* s = map_.GetStorage();
  ASSERT_NE(map_.CreateAction(4), 0);
  // Skipped records are not failures: the undo returns 1 although it changes no object. Records
  // that name a sheet but an unknown object are treated differently, as a later test shows.
  ACTIONRECORD r{};
  r.Operation = 1;  // sheet 0: skipped when replayed
  for (int i = 0; i < 64010; ++i) ASSERT_EQ(map_.PutActionRecord(&r), 1);
  ASSERT_NE(map_.CommitAction(0, nullptr), 0);
  const int last = s->ReadLastAction(0);
  ASSERT_GT(last, 1);
  // Of the 64010 records, more than 63999 lie in the earlier part and the rest in the last one.
  ASSERT_GT(s->GetActionRecordCount(last - 1), 63999) << "the journal split the action";
  ASSERT_EQ(map_.AbolitionLastAction(0), 1);
  EXPECT_NE(s->ReadLastAction(0), last - 1) << "both parts were undone";
}

TEST_F(MapEditTest, UpdatesWriteInPlaceWhenTheyFit) {
  Open();
  Append(0, Metric({1, 1, 2, 2}));
  Append(0, Metric({1, 1, 2, 2}));
  TMapStorage* s = map_.GetStorage();
  // Object 2 was appended last, so its metric ends the file and can grow without touching another
  // record. Object 1's metric has object 2's behind it.
  const uint32_t last = AsHead(s->GetHead(1, 2))->Metric;
  ASSERT_EQ(Update(2, Metric({1, 1, 2, 2, 3, 3})), 2);
  EXPECT_EQ(AsHead(s->GetHead(1, 2))->Metric, last) << "the last record grows in place";
  ASSERT_EQ(Update(1, Metric({1, 1, 2, 2, 3, 3})), 1);
  EXPECT_GT(AsHead(s->GetHead(1, 1))->Metric, last) << "an earlier record moves to the end";
  EXPECT_EQ(Read(1).metric, Metric({1, 1, 2, 2, 3, 3}));
  // Reading both objects shows that neither the growth in place nor the move overwrote the other's
  // record.
  EXPECT_EQ(Read(2).metric, Metric({1, 1, 2, 2, 3, 3}));
  // A number beyond the sheet without links: appended, nothing overwritten.
  HEADRECORD h = Head(0);
  Bytes m = Metric({8, 8, 9, 9});
  EXPECT_EQ(map_.UpdateObject(99, 1, F(&h), C(m), nullptr, nullptr, 0), 3);
  h = Head(0);
  // A link marks the head as one that belongs to a chain. With a number the sheet does not have,
  // the call is refused instead of appending.
  h.Next = 2;
  EXPECT_EQ(map_.UpdateObject(99, 1, F(&h), C(m), nullptr, nullptr, 0), 0);
  // A deleted head reports kind 2.
  gNotices.clear();
  // Updating with the stored head plus the deleted mark acts as a deletion: the number comes back,
  // and exactly one notice is sent.
  std::memcpy(&h, s->GetHead(1, 3), 48);
  h.State |= kHeadDeleted;
  EXPECT_EQ(map_.UpdateObject(3, 1, F(&h), nullptr, nullptr, nullptr, 0), 3);
  ASSERT_EQ(gNotices.size(), 1u);
  EXPECT_EQ(gNotices[0].kind, 2);
  EXPECT_EQ(CheckChain(), 2);
}

// For every write an append or an update makes, that write fails: the
// objects stored before read back unchanged, the chain stays whole.
TEST_F(MapEditTest, AFailedWriteLosesNothingStoredBefore) {
  Open();
  Append(1, Metric({0, 0, 5, 0, 5, 5, 0, 0}), test::SemanticsRecord(30, 4));
  Append(0, Metric({1, 1, 2, 2}));
  const Stored one = Read(1), two = Read(2);
  // The write count starts afresh for the append and for the update. Once k exceeds the writes a
  // call makes, the call simply succeeds, so the rounds cover failed and complete edits.
  for (int k = 1; k <= 40; ++k) {
    SCOPED_TRACE(k);
    SetWriteFault(WriteFault::kFail, k);
    Append(0, Metric({k, 1, k, 2}), test::SemanticsRecord(20, 5));
    ClearWriteFault();
    SetWriteFault(WriteFault::kFail, k);
    Update(2, Metric({1, 1, 2, 2, k, k}), test::SemanticsRecord(24, 6));
    ClearWriteFault();
    Reopen();
    EXPECT_TRUE(Read(1) == one);
    const Stored now = Read(2);
    EXPECT_TRUE(now.metric == two.metric || now.metric == Metric({1, 1, 2, 2, k, k})) << "old or new";
    // Appends that succeeded add objects from round to round, so only a lower bound can be
    // checked. Below two, a stored object is gone and further rounds would tell nothing.
    if (CheckChain() < 2) break;
    // Puts the old metric back, so the next round again has an old and a new state to tell apart.
    Update(2, two.metric, test::SemanticsRecord(24, 6));
  }
}

TEST_F(MapEditTest, ASheetKeepsOneFrameObject) {
  Open();
  HEADRECORD frame = Head(0);
  frame.Code = kFrameObjectCode;
  Bytes m = Metric({0, 0, 0, 100, 100, 100, 100, 0, 0, 0});
  const int first = map_.AppendObject(1, F(&frame), C(m), nullptr, nullptr);
  ASSERT_EQ(first, 1);
  EXPECT_EQ(map_.GetListDesc(1)->FrameObject, 1);
  // The head is built anew, so nothing the first append may have left in it reaches the second.
  frame = Head(0);
  frame.Code = kFrameObjectCode;
  const int second = map_.AppendObject(1, F(&frame), C(m), nullptr, nullptr);
  ASSERT_EQ(second, 2);
  // Appending a second frame object deletes the first one, and the sheet then reports the new
  // number.
  EXPECT_TRUE(AsHead(map_.GetStorage()->GetHead(1, first))->State & kHeadDeleted);
  EXPECT_EQ(map_.GetListFrameNumber(1, nullptr), second);
  // A head appended as deleted is stored, but nobody hears of it.
  gNotices.clear();
  HEADRECORD gone = Head(0);
  gone.State = kHeadDeleted;
  EXPECT_EQ(map_.AppendObject(1, F(&gone), C(m), nullptr, nullptr), 3);
  EXPECT_TRUE(gNotices.empty());
}

// A map in real coordinates grows its sheet's corners around new objects,
// by a margin of scale / 200 (50 at 1:10 000).
TEST_F(MapEditTest, RealPlaceSheetsGrowAroundTheirObjects) {
  name_ = test::WriteEditMap(dir_.path(), "real.sit", "r1", {}, 1);
  Reopen();
  ASSERT_NE(map_.IsRealPlace(), 0);
  HEADRECORD h = Head(0);
  // With the margin of 50 the corners become X 100 - 50 = 50 to 200 + 50 = 250 and Y 300 - 50 =
  // 250 to 400 + 50 = 450.
  h.X1 = 100, h.Y1 = 300, h.X2 = 200, h.Y2 = 400;
  Bytes m = Metric({100, 300, 200, 400});
  ASSERT_EQ(map_.AppendObject(1, F(&h), C(m), nullptr, nullptr), 1);
  // A reference, not a copy: the checks after the second append read the updated corners through
  // it.
  const LISTREGISTER& r = map_.GetListDesc(1)->Register;
  EXPECT_EQ(r.X1, 50);
  EXPECT_EQ(r.Y1, 250);
  EXPECT_EQ(r.X3, 250);
  EXPECT_EQ(r.Y3, 450);
  EXPECT_EQ(r.X2, 250);
  EXPECT_EQ(r.Y4, 450);
  // One side passed: that side moves, the others stay.
  h = Head(0);
  // Only 900 + 50 = 950 passes a side. 150 - 50 = 100, 320 - 50 = 270 and 380 + 50 = 430 lie
  // inside. The metric is still the first object's, so the growth follows the corners in the head.
  h.X1 = 150, h.Y1 = 320, h.X2 = 900, h.Y2 = 380;
  ASSERT_EQ(map_.AppendObject(1, F(&h), C(m), nullptr, nullptr), 2);
  EXPECT_EQ(r.X1, 50);
  EXPECT_EQ(r.X3, 950);
  EXPECT_EQ(r.X2, 950);
  EXPECT_EQ(r.Y3, 450);
  EXPECT_DOUBLE_EQ(map_.GetListDesc(1)->FrameMetres[2], 950);
}

TEST_F(MapEditTest, RecordsThatCannotBeReplayedAreReported) {
  Open();
  ASSERT_NE(map_.CreateAction(4), 0);
  // This append is recorded in the same action as the unknown key below. One record of two
  // applies, which is enough for the undo to succeed.
  const int n = Append(0, Metric({1, 1, 2, 2}));
  ACTIONRECORD r{};
  r.Key = 4242;  // no object has it
  r.Object = 1;
  r.Operation = 4;
  r.List = 1;
  ASSERT_EQ(map_.PutActionRecord(&r), 1);
  ASSERT_NE(map_.CommitAction(0, nullptr), 0);
  ASSERT_EQ(map_.AbolitionLastAction(0), 1);
  EXPECT_TRUE(AsHead(map_.GetStorage()->GetHead(1, n))->State & kHeadDeleted) << "the record that applies is undone";
  map_.CloseData();
  // The log's name is not assumed: the text of every readable file in the folder is joined and
  // searched.
  std::string logs;
  FindEntry e;
  const std::u16string folder = Utf8ToUtf16(dir_.file("LOG/"));
  HANDLE find = FindFirstFile(folder + u"*", &e);
  ASSERT_NE(find, HANDLE(0));
  do {
    std::string bytes;
    if (ReadWholeFile(folder + e.name, &bytes)) logs += bytes;
  } while (FindNextFile(find, &e));
  FindClose(find);
  EXPECT_NE(logs.find("Undo action: 1 record(s) could not be applied"), std::string::npos);
}

// An undo that replays nothing fails with its code and leaves the action
// undoable: the journal's records cannot be read (60003), none of them
// names an object that is still there (60005), or every replay fails to
// write (the write's code). Once the cause is gone the same action is undone.
TEST_F(MapEditTest, AnUndoThatReplaysNothingFailsAndKeepsTheAction) {
  Open();
  const int kept = Append(0, Metric({1, 1, 2, 2}));
  TMapStorage* s = map_.GetStorage();
  const std::string journal = dir_.file("LOG/edit.sit.TAC");
  ASSERT_TRUE(std::filesystem::exists(journal));

  // Records cut off the journal behind their action's head.
  ASSERT_NE(map_.CreateAction(4), 0);
  const int a = Append(0, Metric({2, 2, 3, 3})), b = Append(0, Metric({3, 3, 4, 4}));
  ASSERT_NE(map_.CommitAction(0, nullptr), 0);
  const int action = s->ReadLastAction(0);
  ASSERT_EQ(s->GetActionRecordCount(action), 2);
  // Kept so the journal can be restored byte for byte after the cut.
  const Bytes whole = test::ReadBytes(journal);
  uint32_t end = 0;
  // Bytes 4 to 7 hold where the journal's data ends. The file itself may be longer, so the cut is
  // measured from this value and not from the file size.
  std::memcpy(&end, whole.data() + 4, 4);
  ASSERT_GE(whole.size(), end);
  // Removes the action's two 16-byte records, which lie last: with an end of 1000 the file is cut
  // at 968. The action's head stays, so the action is still found but its records cannot be read.
  std::filesystem::resize_file(journal, end - 2 * 16);
  EXPECT_EQ(map_.AbolitionLastAction(0), 0);
  EXPECT_EQ(map_.GetError(), 60003);
  EXPECT_EQ(s->ReadLastAction(0), action) << "the action stays undoable";
  EXPECT_FALSE(AsHead(s->GetHead(1, a))->State & kHeadDeleted);
  // The journal is restored under the open map, without reopening, and the same undo must then
  // work.
  test::WriteBytes(journal, whole);
  ASSERT_EQ(map_.AbolitionLastAction(0), 1);
  EXPECT_TRUE(AsHead(s->GetHead(1, a))->State & kHeadDeleted);
  EXPECT_TRUE(AsHead(s->GetHead(1, b))->State & kHeadDeleted);

  // Records of objects that are not there.
  ASSERT_NE(map_.CreateAction(4), 0);
  ACTIONRECORD r{};
  r.Object = 1;
  r.Operation = 4;
  r.List = 1;
  for (uint32_t key : {4242u, 4243u}) {
    r.Key = key;
    ASSERT_EQ(map_.PutActionRecord(&r), 1);
  }
  ASSERT_NE(map_.CommitAction(0, nullptr), 0);
  const int unknown = s->ReadLastAction(0);
  // Counted before the failing undo, so the check below can show that the attempt added nothing to
  // the journal.
  const int actions = s->ActionCount();
  EXPECT_EQ(map_.AbolitionLastAction(0), 0);
  EXPECT_EQ(map_.GetError(), 60005);
  EXPECT_EQ(s->ReadLastAction(0), unknown);
  EXPECT_EQ(map_.AbolitionLastAction(0), 0) << "tried again, not passed over";
  EXPECT_EQ(s->ReadLastAction(0), unknown);
  EXPECT_EQ(s->ActionCount(), actions) << "no empty undo action is written";
  // The successful undo above was written before this action, so its number is lower. A higher one
  // would mean the failed undo had left an action for redo to find.
  EXPECT_LT(s->ReadLastUndoAction(nullptr, 0), unknown) << "redo finds only the earlier undo";
  EXPECT_FALSE(AsHead(s->GetHead(1, kept))->State & kHeadDeleted);
}

TEST_F(MapEditTest, AnUndoWhoseWritesFailKeepsTheBackCopy) {
  Open();
  ASSERT_EQ(Append(1, Metric({0, 0, 10, 0, 10, 10, 0, 0}), test::SemanticsRecord(40, 1)), 1);
  const Stored first = Read(1);
  ASSERT_EQ(Update(1, Metric({0, 0, 20, 0, 20, 20, 0, 20, 0, 0})), 1);
  const Stored second = Read(1);
  const int action = map_.GetStorage()->ReadLastAction(0);
  const int actions = map_.GetStorage()->ActionCount();
  // Failing the first write stops the undo before it has changed the object, so both the object
  // and the journal must look untouched.
  SetWriteFault(WriteFault::kFail, 1);
  EXPECT_EQ(map_.AbolitionLastAction(0), 0);
  ClearWriteFault();
  EXPECT_EQ(map_.GetError(), 60004);
  EXPECT_EQ(map_.GetStorage()->ReadLastAction(0), action);
  EXPECT_EQ(map_.GetStorage()->ActionCount(), actions) << "no empty undo action is written";
  EXPECT_TRUE(Read(1) == second);
  ASSERT_EQ(map_.AbolitionLastAction(0), 1) << "the back copy is still there";
  EXPECT_TRUE(Read(1) == first);
  EXPECT_EQ(CheckChain(), 1);
}

// A process that ends at write k of an append, a journalled update or an
// undo leaves a map that opens with everything stored before it.
TEST_F(MapEditTest, AProcessEndedAtAnyWriteLeavesTheMapWhole) {
  Open();
  Append(1, Metric({0, 0, 5, 0, 5, 5, 0, 0}), test::SemanticsRecord(30, 4));
  Append(0, Metric({1, 1, 2, 2}));
  const Stored one = Read(1), two = Read(2);
  const Bytes changed = Metric({1, 1, 2, 2, 7, 7});
  // Closed before the fork, so the child does not inherit an open map and each process works
  // through its own.
  map_.CloseData();
  for (int op = 0; op < 3; ++op) {
    for (int k = 1; k <= 40; ++k) {
      SCOPED_TRACE(testing::Message() << "operation " << op << ", write " << k);
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        TMap map;
        // Exit codes 2 and 3 mean that the child's preparation failed. The result of the
        // interrupted call itself is ignored; the parent judges the files.
        if (map.OpenData(name_.c_str()) != 1 || map.OpenList(1) != 1) _exit(2);
        map.WorkMode(1);
        HEADRECORD h;
        // The undo needs an update to take back. It is made before the fault is set, so only the
        // undo's own writes are cut.
        if (op == 2) {
          std::memcpy(&h, map.GetStorage()->GetHead(1, 2), 48);
          if (!map.UpdateObject(2, 1, F(&h), C(changed), nullptr, nullptr, 0)) _exit(3);
        }
        SetWriteFault(WriteFault::kDiskFull, k);
        if (op == 0) {
          h = Head(0);
          Bytes m = Metric({k, 1, k, 2});
          map.AppendObject(1, F(&h), C(m), nullptr, nullptr);
        } else if (op == 1) {
          std::memcpy(&h, map.GetStorage()->GetHead(1, 2), 48);
          map.UpdateObject(2, 1, F(&h), C(changed), nullptr, nullptr, 0);
        } else {
          map.AbolitionLastAction(0);
        }
        // Leaves without running destructors, so the map is never closed and nothing is tidied up,
        // as when a process dies.
        _exit(0);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
      Reopen();
      EXPECT_TRUE(Read(1) == one);
      const Bytes now = Read(2).metric;
      EXPECT_TRUE(now == two.metric || now == changed) << "old or new";
      // Appends of earlier rounds may have added objects, hence at least two.
      ASSERT_GE(CheckChain(false), 2);
      // The next round must start from the original metric, or old and new could not be told
      // apart.
      if (now != two.metric) {
        ASSERT_EQ(Update(2, two.metric), 2);
      }
      map_.CloseData();
    }
  }
}

// Back copies and journal entries of a writer land where the files end,
// also when another process wrote copies and entries in between: undo
// walks back through both writers' changes.
TEST_F(MapEditTest, RewritesOfTwoWritersKeepEveryBackCopy) {
  Open();
  const Bytes a = Metric({0, 0, 1, 1}), b = Metric({0, 0, 2, 2, 3, 3}), c = Metric({0, 0, 4, 4});
  const Bytes d = Metric({0, 0, 5, 5, 6, 6, 7, 7}), x = Metric({9, 9, 8, 8});
  const Bytes y = Metric({9, 9, 7, 7, 6, 6, 5, 5, 4, 4});
  ASSERT_EQ(Append(0, a), 1);
  ASSERT_EQ(Append(0, x), 2);
  // Two copies of an object without semantics, one after the other.
  ASSERT_EQ(Update(1, b), 1);
  ASSERT_EQ(Update(1, c), 1);
  // The parent's map stays open across the fork. The child works through its own TMap, so the two
  // act as separate writers on the same files.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TMap map;
    if (map.OpenData(name_.c_str()) != 1 || map.OpenList(1) != 1) _exit(2);
    map.WorkMode(1);
    HEADRECORD h;
    std::memcpy(&h, map.GetStorage()->GetHead(1, 2), 48);
    const Bytes semantics = test::SemanticsRecord(40, 1);
    if (!map.UpdateObject(2, 1, F(&h), C(y), C(semantics), nullptr, 0)) _exit(3);
    map.CloseData();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
  // This writer's storage stays open: its caches are its own business, the
  // files are what counts (read again after the last undo).
  ASSERT_EQ(Update(1, d), 1);
  EXPECT_EQ(Read(1).metric, d);
  // Undo 1 takes d back to c. Undo 2 reverses the child's change of object 2, so object 1 stays at
  // c. Undos 3 and 4 lead to b and a.
  const Bytes* steps[] = {&c, &c, &b, &a};  // object 1 after each undo; the second undoes the other writer's
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(testing::Message() << "undo " << i + 1);
    ASSERT_EQ(map_.AbolitionLastAction(0), 1);
    EXPECT_EQ(Read(1).metric, *steps[i]);
    const Bytes semantics = Read(1).semantics;
    // Object 1 never had semantics. Either no record or a bare four-byte one, whose length field
    // says 4, is accepted; anything else would be taken from another object's copy.
    EXPECT_TRUE(semantics.empty() || semantics == Bytes({0xFF, 0x7F, 4, 0}));
  }
  Reopen();
  EXPECT_EQ(Read(1).metric, a);
  EXPECT_EQ(Read(2).metric, x);
  EXPECT_EQ(CheckChain(), 2);
}

TEST_F(MapEditTest, FourProcessesAppendToOneMap) {
  Open();
  map_.CloseData();
  constexpr int kEach = 40;
  pid_t children[4];
  for (int c = 0; c < 4; ++c) {
    children[c] = fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      TMap map;
      int bad = map.OpenData(name_.c_str()) != 1 || map.OpenList(1) != 1;
      for (int i = 0; i < kEach && !bad; ++i) {
        HEADRECORD h = Head(0);
        // The process number and the step together make each of the 160 metrics unique, so a lost
        // or doubled object shows up in the set below.
        Bytes m = Metric({c, i, c + 1, i + 1});
        bad = map.AppendObject(1, F(&h), C(m), nullptr, nullptr) == 0;
      }
      map.CloseData();
      _exit(bad);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  Reopen();
  EXPECT_EQ(CheckChain(), 4 * kEach);
  std::set<std::string> metrics;
  for (int n = 1; n <= 4 * kEach; ++n) {
    const Bytes m = Read(n).metric;
    metrics.emplace(m.begin(), m.end());
  }
  EXPECT_EQ(metrics.size(), static_cast<size_t>(4 * kEach)) << "every object is there once";
}

// Another process that opens the map after each append, while the writer
// keeps it open with the journal off, finds the new object whole: the
// count, the head and its metric are in the files when the append returns.
TEST_F(MapEditTest, AReaderInAnotherProcessSeesEachAppendAtOnce) {
  Open();
  map_.WorkMode(0);
  constexpr int kObjects = 12;
  int ask[2], answer[2];
  ASSERT_EQ(pipe(ask), 0);
  ASSERT_EQ(pipe(answer), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Each side closes the pipe ends it does not use. If the child kept the writing end of ask,
    // its read would never see the end of the pipe and the loop would not stop.
    close(ask[1]);
    close(answer[0]);
    int n = 0;
    while (read(ask[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) {
      unsigned char verdict = 0;
      // A new reader each round has to take everything from the files and cannot answer from an
      // earlier opening.
      TMap reader;
      if (reader.OpenData(name_.c_str(), 0x80000000u) != 1 || reader.OpenList(1) != 1) {
        verdict = 1;
      } else {
        TMapStorage* s = reader.GetStorage();
        const char* h = s->GetHead(1, n);
        HEADRECORD head{};
        if (h) std::memcpy(&head, h, 48);
        // The position is used without scaling, unlike in Read, because these objects are appended
        // with a Local of 0.
        const char* m = h && head.Metric ? s->GetLongMetric(1, head.Metric) : nullptr;
        const Bytes want = Metric({n, 1, n + 1, 2});
        if (s->GetZeroHead(1)->Count != n) verdict = 2;
        else if (!h || (head.State & kHeadDeleted) || head.Code != 1) verdict = 3;
        else if (!m || StoredMetricLength(m) != want.size() || std::memcmp(m, want.data(), want.size()) != 0)
          verdict = 4;
      }
      reader.CloseData();
      if (write(answer[1], &verdict, 1) != 1) break;
    }
    _exit(0);
  }
  close(ask[0]);
  // With the parent's copy closed, a child that dies ends the pipe, and the read below returns
  // instead of waiting forever.
  close(answer[1]);
  for (int n = 1; n <= kObjects; ++n) {
    SCOPED_TRACE(n);
    ASSERT_EQ(Append(0, Metric({n, 1, n + 1, 2})), n);
    // The number is sent only after the append has returned, so the reader checks exactly what is
    // on disk at that moment.
    ASSERT_EQ(write(ask[1], &n, sizeof n), static_cast<ssize_t>(sizeof n));
    // Starts at a value the child never sends, so a missing answer cannot pass for success.
    unsigned char verdict = 9;
    ASSERT_EQ(read(answer[0], &verdict, 1), 1);
    EXPECT_EQ(verdict, 0) << "1 open, 2 count, 3 head, 4 metric";
  }
  // Ends the child's read loop. It must come before waitpid, or both processes would wait for each
  // other.
  close(ask[1]);
  close(answer[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(MapEditTest, ObjectsAreFoundByTheirGuid) {
  Open();
  uint8_t guid[16];
  for (int i = 0; i < 16; ++i) guid[i] = static_cast<uint8_t>(0xA0 + i);
  // A GUID block (code 32799, type 16) behind a 32-bit value.
  Bytes semn = {0xFF, 0x7F, 0, 0, 9, 0, 4, 0, 1, 0, 0, 0, 0x1F, 0x80, 16, 0};
  semn.insert(semn.end(), guid, guid + 16);
  // The length field covers the whole record: 4 header bytes, 8 for the value, 4 for the GUID
  // block's head and 16 for the GUID make 32.
  semn[2] = static_cast<unsigned char>(semn.size());
  uint8_t none[16] = {};
  EXPECT_EQ(map_.SeekObjectByGUID(1, guid), 0) << "an empty sheet";
  // Object 1 has semantics but no GUID block, so the search must pass over it to reach object 2.
  Append(0, Metric({1, 1, 2, 2}), test::SemanticsRecord(20));
  const int n = Append(0, Metric({1, 1, 2, 2}), semn);
  uint8_t read[16] = {};
  EXPECT_EQ(map_.GetObjectGUID(1, 1, read, nullptr), 0);
  ASSERT_EQ(map_.GetObjectGUID(n, 1, read, nullptr), 1);
  EXPECT_EQ(std::memcmp(read, guid, 16), 0);
  EXPECT_EQ(map_.SeekObjectByGUID(1, guid), n);
  EXPECT_EQ(map_.SeekObjectByGUID(1, none), 0);
  EXPECT_EQ(map_.SeekObjectByGUID(0, guid), 0);
  ASSERT_EQ(map_.DeleteObject(n, 1), n);
  EXPECT_EQ(map_.GetObjectGUID(n, 1, read, nullptr), 0) << "a deleted object has none";
  EXPECT_EQ(map_.SeekObjectByGUID(1, guid), 0);
}

}  // namespace
}  // namespace kst
