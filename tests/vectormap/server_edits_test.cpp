// Object edits of a server map go to the server: appends, head rewrites,
// deletes, restores and moves call the server table (once more after a
// reconnect when the connection was lost), and the head cache then shows
// what the server answered, never a change it refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/fake_server.h"
#include "common/map_writer.h"
#include "foundation/kst_messages.h"
#include "vectormap/kst_mapstorage.h"
#include "vectormap/kst_server_seam.h"

namespace kst {
namespace {

using test::PassportLayout;
using test::SheetObjectLayout;

// What the server was asked and what it answers next.
struct EditServer {
  test::FakeSheetServer* sheet = nullptr;
  // A positive answer is an object number, 0 a refusal and -1 a lost connection. Next takes them
  // from the front.
  std::vector<int> answers;  // the next results, in turn (then 0)
  int calls = 0, reconnects = 0;
  int lastParts = -1, lastEncipher = -1, lastEdit = 0, lastNumber = 0, lastBack = -1;
  uint32_t lastMetricLength = 0;
  std::vector<int> writes;  // request codes of record writes
  HEADRECORD sentHead{};
  // Counts the call even when no answer is left, so calls tells how often the server was really
  // asked.
  int Next() {
    ++calls;
    if (answers.empty()) return 0;
    const int r = answers.front();
    answers.erase(answers.begin());
    return r;
  }
};
// Reaches the test's EditServer from the functions of the link table, which have no other way to
// it; it must be set before an edit is made.
EditServer* gEdits = nullptr;

// Heads lie 48 bytes apart and slot 0 holds the zero head, so object 1 starts at byte 48 and
// object 2 at byte 96.
HEADRECORD HeadAt(const std::vector<unsigned char>& file, int n) {
  HEADRECORD h;
  std::memcpy(&h, file.data() + 48 * n, sizeof h);
  return h;
}
void PutHead(std::vector<unsigned char>& file, int n, const HEADRECORD& h) {
  // Writing head 4 into a file of three objects, 192 bytes, first makes it 240 bytes long.
  if (file.size() < size_t(48 * (n + 1))) file.resize(48 * (n + 1));
  std::memcpy(file.data() + 48 * n, &h, sizeof h);
}

// Appends at the end of the server's chain: the new head, the previous
// last object's link and the zero head change in the server's file.
int ServerAppend(HANDLE, intptr_t, int, HEADRECORD* head, const char* metric, int parts, int encipher,
                 HEADRECORD* previous, HEADRECORD*, FVZER* zero) {
  // The arguments are noted before the answer is drawn, so a test can also see what a refused
  // append carried.
  gEdits->lastParts = parts;
  gEdits->lastEncipher = encipher;
  gEdits->lastMetricLength = 0;
  // The metric record carries its own length in bytes 4 to 7. With no metric the noted length
  // stays 0.
  if (metric) std::memcpy(&gEdits->lastMetricLength, metric + 4, 4);
  const int r = gEdits->Next();
  // A refusal or a lost connection leaves before the server's file is touched, so the file changes
  // only with a positive answer.
  if (r <= 0) return r;
  auto& file = gEdits->sheet->files.head;
  FVZER z;
  std::memcpy(&z, file.data(), sizeof z);
  const int last = z.Last;
  head->Back = last;
  head->Next = 0;
  // A key of 0 asks the server for one: the head takes NextKey, which then moves on. A key that is
  // already set is kept.
  if (head->Key == 0) head->Key = static_cast<uint32_t>(z.NextKey++);
  PutHead(file, r, *head);
  if (last > 0) {
    // The former last object must point to the new one, and its changed head goes back to the
    // caller, whose cache could not know of the new link otherwise.
    HEADRECORD p = HeadAt(file, last);
    p.Next = r;
    PutHead(file, last, p);
    *previous = p;
  }
  // The count becomes the answered number and not one more than before. An answer of 5 on three
  // objects thus makes the count 5, as if someone else had added object 4.
  z.Count = r;
  z.Last = r;
  std::memcpy(file.data(), &z, sizeof z);
  *zero = z;
  return r;
}

ServerLinkAccess EditAccess(test::FakeSheetServer* server) {
  ServerLinkAccess a = test::SheetServerAccess(server);
  // Only counts the reconnect and leaves the handle as it was, so a repeated call uses the same
  // one.
  a.checkMode = [](HANDLE, intptr_t*, int, const char16_t*, int*) {
    ++gEdits->reconnects;
    return 0;
  };
  // Gives 4096 back as the place where the record was put. The storage has to enter it in the
  // head, which the append test checks.
  a.write = [](HANDLE, intptr_t, int, int code, int64_t* position, const void*, int length, int) {
    gEdits->writes.push_back(code);
    *position = 4096;
    return length;
  };
  a.appendObject = ServerAppend;
  // Notes the head but does not change the server's file, so a new value seen in the cache
  // afterwards was put there by the storage.
  a.updateObject = [](HANDLE, intptr_t, int, int number, const HEADRECORD* head, int parts, int back) {
    gEdits->lastNumber = number;
    gEdits->lastParts = parts;
    gEdits->lastBack = back;
    gEdits->sentHead = *head;
    return gEdits->Next();
  };
  a.editObject = [](HANDLE, intptr_t, int edit, int, int number) {
    gEdits->lastEdit = edit;
    gEdits->lastNumber = number;
    // The answer comes first: a refused or broken edit returns here with the file unchanged.
    const int r = gEdits->Next();
    if (r <= 0) return r;
    auto& file = gEdits->sheet->files.head;
    HEADRECORD h = HeadAt(file, number);
    if (edit == kServerDelete) h.State |= kHeadDeleted;
    if (edit == kServerUnDelete) h.State &= static_cast<uint16_t>(~kHeadDeleted);
    if (edit == kServerMoveUp) {
      // Made anew at number r, at the end of the chain, shown above.
      FVZER z;
      std::memcpy(&z, file.data(), sizeof z);
      // Copied before the old head gets its deleted mark, so the object made at the top is not
      // marked itself.
      HEADRECORD moved = h;
      moved.Flags |= kHeadShowUp;
      moved.Back = z.Last;
      moved.Next = 0;
      // The chain is joined from both sides: moved points back to the old last object, and that
      // one now points on to number r.
      HEADRECORD last = HeadAt(file, z.Last);
      last.Next = r;
      PutHead(file, z.Last, last);
      PutHead(file, r, moved);
      h.State |= kHeadDeleted;
      z.Count = z.Last = r;
      std::memcpy(file.data(), &z, sizeof z);
    }
    // Common to the three edits: the old place keeps its head, with the deleted mark set or taken
    // away.
    PutHead(file, number, h);
    return r;
  };
  return a;
}

class ServerEdits : public ::testing::Test {
 protected:
  void SetUp() override {
    oldMessages_ = SetMessageEnable(0);
    std::vector<SheetObjectLayout> objects(3);
    for (size_t i = 0; i < objects.size(); ++i) {
      objects[i].points = {int(i), 7, 8, int(i)};
      objects[i].code = uint16_t(10 + i);
    }
    PassportLayout l;
    l.mapName = "Remote";
    l.rscName = "srv.rsc";
    l.sheets.push_back(test::SheetFilesLayout("r1"));
    // Must agree with the three heads built below, as the passport and the sheet files are made
    // separately.
    l.sheets[0].recordCount = 3;
    server_.passport = test::BuildPassport(l);
    server_.files = test::BuildSheetFiles(objects);
    metric_ = test::MetricRecord(objects[0]);
    edits_.sheet = &server_;
    // Set before the table is installed, as the edit functions use it without a check.
    gEdits = &edits_;
    InstallServerLinkAccess(EditAccess(&server_));
    ASSERT_EQ(storage_.OpenPasp(u"HOST#link#ALIAS#remote", 0), 1) << storage_.GetLastError();
    ASSERT_EQ(storage_.OpenList(1), 1);
    ASSERT_EQ(storage_.IsEdit(), 1);
    // Reads each head once, so the tests begin with all three loaded and compare later values with
    // a cache that was filled before the edit.
    for (int n = 1; n <= 3; ++n) ASSERT_NE(storage_.GetHead(1, n), nullptr);
  }
  void TearDown() override {
    storage_.ClosePasp();
    InstallServerLinkAccess(ServerLinkAccess{});
    gEdits = nullptr;
    SetMessageEnable(oldMessages_);
  }
  // Gives the head as the storage shows it now, or one of zeros when GetHead answers null, so a
  // missing head fails a comparison and does not crash.
  HEADRECORD Cached(int n) {
    HEADRECORD h{};
    if (const char* p = storage_.GetHead(1, n)) std::memcpy(&h, p, sizeof h);
    return h;
  }
  // A copy of object 1 made ready for an append: no links, the code 77 to recognise it by, and key
  // 0 so that the server must give one.
  HEADRECORD NewHead() const {
    HEADRECORD h = HeadAt(server_.files.head, 1);
    h.Next = h.Back = 0;
    h.Key = 0;
    h.Code = 77;
    return h;
  }

  test::FakeSheetServer server_;
  EditServer edits_;
  TMapStorage storage_;
  std::vector<unsigned char> metric_;
  int oldMessages_ = 0;
};

TEST_F(ServerEdits, AnAppendSendsTheMetricWithTheHeadAndTheCacheTakesTheServersChain) {
  const std::vector<char> semantics = {char(0xFF), char(0x7F), 12, 0, 1, 0, 1, 0, 5, 0, 0, 0};
  // The sheet holds 3 objects, so 4 is the next number and comes back as it is, without a minus
  // sign.
  edits_.answers = {4};
  HEADRECORD head = NewHead();
  const int n = storage_.AppendObjectData(1, &head, reinterpret_cast<const char*>(metric_.data()), semantics.data(),
                                          nullptr, kPartHead, nullptr);
  EXPECT_EQ(n, 4);
  // The semantics went first as a record write; the metric rides with the
  // append, never as a record write of its own.
  EXPECT_EQ(std::count(edits_.writes.begin(), edits_.writes.end(), kRequestSemantics), 1);
  EXPECT_EQ(std::count(edits_.writes.begin(), edits_.writes.end(), kRequestMetric), 0);
  EXPECT_EQ(edits_.lastMetricLength, metric_.size());
  // The caller named the head alone; the storage added the bits for the metric and the semantics
  // that came with it.
  EXPECT_EQ(edits_.lastParts, kPartHead | kPartMetricBit | kPartSemanticsBit);
  EXPECT_EQ(edits_.lastEncipher, 0);  // rights 0x107 lack 0x20
  EXPECT_EQ(head.Semantic, 4096u);
  EXPECT_EQ(storage_.GetListDesc(1)->RecordCount, 4);
  EXPECT_EQ(storage_.GetZeroHead(1)->Count, 4);
  EXPECT_EQ(Cached(4).Code, 77);
  EXPECT_EQ(Cached(4).Back, 3);
  // Object 3 was loaded before the append, so its new link must have come from the server's
  // answer.
  EXPECT_EQ(Cached(3).Next, 4);
  EXPECT_NE(Cached(4).Key, 0u);
}

TEST_F(ServerEdits, ALostConnectionIsReopenedOnceThenCountsAsFailure) {
  struct Case {
    std::vector<int> answers;
    int result, calls, reconnects;
  } cases[] = {
      {{-1, 4}, 4, 2, 1},   // reopened, then appended
      {{-1, -1}, 0, 2, 1},  // a second loss is a failure
      {{0}, 0, 1, 0},       // refused: no reopen
  };
  for (const Case& c : cases) {
    edits_.answers = c.answers;
    edits_.calls = edits_.reconnects = 0;
    HEADRECORD head = NewHead();
    // Taken anew for each case, because the first one succeeds and raises the count from 3 to 4,
    // which the failing cases must then leave alone.
    const int before = storage_.GetZeroHead(1)->Count;
    EXPECT_EQ(storage_.AppendObjectData(1, &head, reinterpret_cast<const char*>(metric_.data()), nullptr, nullptr,
                                        kPartHead, nullptr),
              c.result);
    EXPECT_EQ(edits_.calls, c.calls);
    EXPECT_EQ(edits_.reconnects, c.reconnects);
    if (c.result == 0) {
      EXPECT_EQ(storage_.GetZeroHead(1)->Count, before);
      EXPECT_EQ(storage_.GetLastError(), 60004);
    }
  }
}

TEST_F(ServerEdits, AnAppendBeyondTheNextNumberIsAnsweredNegative) {
  // Another user appended object 4 meanwhile: the server gives 5.
  edits_.answers = {5};
  HEADRECORD head = NewHead();
  EXPECT_EQ(storage_.AppendObjectData(1, &head, reinterpret_cast<const char*>(metric_.data()), nullptr, nullptr,
                                      kPartHead, nullptr),
            -5);
  EXPECT_EQ(storage_.GetZeroHead(1)->Count, 5);
}

TEST_F(ServerEdits, ABadMetricOrAMissingOneIsRefusedBeforeTheServerIsAsked) {
  std::vector<unsigned char> bad = metric_;
  // Spoils the start of the record, so the metric is there but not acceptable. The second call
  // below passes none at all.
  bad[0] = 0;
  HEADRECORD head = NewHead();
  head.Local = 1;  // a line needs its metric
  EXPECT_EQ(storage_.AppendObjectData(1, &head, reinterpret_cast<const char*>(bad.data()), nullptr, nullptr,
                                      kPartHead, nullptr),
            0);
  EXPECT_EQ(storage_.GetLastError(), 60005);
  EXPECT_EQ(storage_.AppendObjectData(1, &head, nullptr, nullptr, nullptr, kPartHead, nullptr), 0);
  EXPECT_EQ(storage_.GetLastError(), 60005);
  // Neither refusal used up a call, so the checks come before the server is asked.
  EXPECT_EQ(edits_.calls, 0);
}

TEST_F(ServerEdits, ARewrittenHeadEntersTheCacheOnlyWhenTheServerTookIt) {
  HEADRECORD head = Cached(2);
  const HEADRECORD before = head;
  head.Code = 99;
  edits_.answers = {0};
  EXPECT_EQ(storage_.UpdateObjectData(1, 2, &head, kPartHead, 7), 0);
  EXPECT_EQ(Cached(2).Code, before.Code);
  // The first answer is a lost connection and the second a success, so the same head is sent twice
  // and enters the cache after the second.
  edits_.answers = {-1, 2};
  EXPECT_EQ(storage_.UpdateObjectData(1, 2, &head, kPartHead | kPartMetricBit, 7), 2);
  EXPECT_EQ(edits_.reconnects, 1);
  EXPECT_EQ(edits_.lastNumber, 2);
  EXPECT_EQ(edits_.lastBack, 7);
  EXPECT_EQ(edits_.lastParts, kPartHead | kPartMetricBit);
  EXPECT_EQ(edits_.sentHead.Code, 99);
  EXPECT_EQ(Cached(2).Code, 99);
  // A number the sheet does not hold is not sent.
  EXPECT_EQ(storage_.UpdateObjectData(1, 9, &head, kPartHead, 0), 0);
  // Still 2 from the update before: the call for object 9 ended in the storage.
  EXPECT_EQ(edits_.lastNumber, 2);
}

TEST_F(ServerEdits, DeleteAndRestoreGoToTheServerAndMarkTheCachedHead) {
  HEADRECORD head = Cached(2);
  edits_.answers = {2};
  EXPECT_EQ(storage_.DeleteObject(1, 2, &head), 2);
  EXPECT_EQ(edits_.lastEdit, kServerDelete);
  EXPECT_TRUE(Cached(2).State & kHeadDeleted);
  // The restore is refused, so the deleted mark must stay in the cache until the server agrees in
  // the next call.
  edits_.answers = {0};
  EXPECT_EQ(storage_.UnDeleteObject(1, 2, &head), 0);
  EXPECT_TRUE(Cached(2).State & kHeadDeleted);
  edits_.answers = {2};
  EXPECT_EQ(storage_.UnDeleteObject(1, 2, &head), 2);
  EXPECT_EQ(edits_.lastEdit, kServerUnDelete);
  EXPECT_FALSE(Cached(2).State & kHeadDeleted);
}

TEST_F(ServerEdits, AMoveToTheTopTakesTheServersNewNumberAndChain) {
  // Passed in as zeros, so the flag and the back link checked below must have been filled in by
  // the call.
  HEADRECORD head{};
  edits_.answers = {4};
  EXPECT_EQ(storage_.UpdateObjectUp(1, 1, &head), 4);
  EXPECT_EQ(edits_.lastEdit, kServerMoveUp);
  EXPECT_EQ(edits_.lastNumber, 1);
  EXPECT_TRUE(head.Flags & kHeadShowUp);
  EXPECT_EQ(head.Back, 3);
  EXPECT_EQ(storage_.GetZeroHead(1)->Count, 4);
  EXPECT_EQ(storage_.GetZeroHead(1)->Last, 4);
  // The object is not renumbered: number 1 remains as a deleted head, and its content lives on
  // under number 4.
  EXPECT_TRUE(Cached(1).State & kHeadDeleted);
  EXPECT_EQ(Cached(3).Next, 4);
  EXPECT_EQ(Cached(4).Code, Cached(1).Code);
  // A refused move changes nothing.
  edits_.answers = {0};
  EXPECT_EQ(storage_.UpdateObjectUp(1, 2, &head), 0);
  EXPECT_EQ(storage_.GetZeroHead(1)->Count, 4);
}

// A journal and back copies held by the fake server.
struct JournalServer {
  std::vector<int> calls;  // createAction types, then -1 for each commit
  std::vector<ACTIONRECORD> records;
  // Copy numbers start at 1, so copy n is the element n - 1.
  std::vector<HEADRECORD> copies;
  // The request code of the last read, which tells which kind of back data was asked for.
  int readCode = 0;
};
JournalServer* gJournal = nullptr;

TEST_F(ServerEdits, TheJournalAndTheBackCopiesAreTheServers) {
  JournalServer journal;
  // Must point at the journal before the first action, since the lambdas use it unchecked.
  gJournal = &journal;
  ServerLinkAccess a = EditAccess(&server_);
  a.createAction = [](HANDLE, intptr_t, int type) {
    gJournal->calls.push_back(type);
    // Numbers the action by the calls so far, so the first one gets 1, the result expected from
    // CreateAction.
    return static_cast<int>(gJournal->calls.size());
  };
  a.putActionRecord = [](HANDLE, intptr_t, const ACTIONRECORD* r) {
    gJournal->records.push_back(*r);
    return 1;
  };
  a.commitAction = [](HANDLE, intptr_t) {
    gJournal->calls.push_back(-1);
    return 1;
  };
  a.actionInfo = [](HANDLE, intptr_t, int* date, int*, int* task, int*) {
    // The callers ask for different parts, so each pointer is checked before it is filled.
    if (date) *date = 20261228;
    if (task) *task = 77;
    return 5;
  };
  a.actionRecords = [](HANDLE, intptr_t, int, int room, ACTIONRECORD* out) {
    // Hands out no more records than the caller has room for, and answers in bytes and not in
    // records.
    const int n = std::min<int>(room, static_cast<int>(gJournal->records.size()));
    std::copy(gJournal->records.begin(), gJournal->records.begin() + n, out);
    return n * static_cast<int>(sizeof(ACTIONRECORD));
  };
  a.saveBackObject = [](HANDLE, intptr_t, int, const HEADRECORD* head, const char* metric, const char*,
                        const char*) {
    HEADRECORD copy = *head;
    // Sets the top bit of Next to mark a copy saved without a metric: a Next of 3 is kept as
    // 0x80000003. The work is done unsigned because the constant does not fit a signed 32-bit
    // number.
    if (!metric) copy.Next = static_cast<int32_t>(static_cast<uint32_t>(copy.Next) | 0x80000000u);
    gJournal->copies.push_back(copy);
    return static_cast<int>(gJournal->copies.size());
  };
  a.readBackObject = [](HANDLE, intptr_t, int, int copy, HEADRECORD* head) {
    if (copy < 1 || copy > static_cast<int>(gJournal->copies.size())) return 0;
    *head = gJournal->copies[size_t(copy) - 1];
    return 1;
  };
  a.backObjectCount = [](HANDLE, intptr_t, int) { return static_cast<int>(gJournal->copies.size()); };
  a.read = [](HANDLE, intptr_t, int, int code, int64_t, void* buffer, int length) {
    gJournal->readCode = code;
    std::memset(buffer, 0x5A, static_cast<size_t>(length));
    return length;
  };
  InstallServerLinkAccess(a);

  EXPECT_EQ(storage_.CreateAction(4099), 1);
  ACTIONRECORD r{};
  r.Key = 12;
  r.Operation = 4;
  EXPECT_EQ(storage_.PutActionRecord(&r), 1);
  EXPECT_EQ(storage_.CommitAction(0, nullptr), 1);
  EXPECT_EQ(journal.calls, (std::vector<int>{4099, -1}));
  EXPECT_EQ(storage_.ActionCount(), 5);
  EXPECT_EQ(storage_.ActionTaskIdent(), 77);
  int date = 0, time = -1;
  EXPECT_EQ(storage_.ActionDate(&date, &time), 1);
  EXPECT_EQ(date, 20261228);
  ACTIONRECORD got[2] = {};
  // There is room for 2 records but the journal holds 1, so the answer is the 16 bytes of a single
  // record.
  EXPECT_EQ(storage_.GetActionRecords(1, 2, got), 16);
  EXPECT_EQ(got[0].Key, 12u);

  HEADRECORD head = Cached(2);
  EXPECT_EQ(storage_.SaveBackObject(1, &head, reinterpret_cast<const char*>(metric_.data()), nullptr, nullptr), 1);
  // Saves the head without a metric, so the fake marks this second copy as a head only.
  EXPECT_EQ(storage_.SaveBackHead(1, &head), 2);
  EXPECT_EQ(storage_.GetBackObjectCount(1), 2);
  HEADRECORD copy{};
  EXPECT_EQ(storage_.ReadBackObject(1, 1, &copy), 1);   // a whole copy
  EXPECT_EQ(storage_.ReadBackObject(1, 2, &copy), -2);  // a copy of the head only
  // The mark in the top bit is reported through the negative result and taken out of Next, so the
  // caller gets the link as it was saved.
  EXPECT_EQ(copy.Next, head.Next);
  // Both copies carry this key, and the answer is that of copy 2, the one saved last.
  EXPECT_EQ(storage_.ReadBackObjectHeadByNumber(1, 1, &copy, head.Key), -2);
  EXPECT_EQ(storage_.ReadBackObject(1, 3, &copy), 0);
  char bytes[8];
  EXPECT_EQ(storage_.ReadBackData(1, 64, bytes, 8), 8);
  // Metric and semantics are read with the same place and length; the request code, one or two
  // above kRequestBackFirst, is what tells them apart.
  EXPECT_EQ(journal.readCode, kRequestBackFirst + 1);
  EXPECT_EQ(storage_.ReadBackSemn(1, 64, bytes, 8), 8);
  EXPECT_EQ(journal.readCode, kRequestBackFirst + 2);
  gJournal = nullptr;
}

}  // namespace
}  // namespace kst
