// Damaged transaction logs: headers, counts, record counts, index entries
// and cut tails are refused or repaired, walks end, and a reader never
// changes the files.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/action_records.h"
#include "common/map_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "vectormap/kst_transaction.h"

namespace kst {
namespace {

using test::ActionRecord;
using test::Get16;
using test::Get32;
using Bytes = std::vector<unsigned char>;

// SetUp builds one sound log and keeps the bytes of its two files, d.TAC and the index d.TACX. The
// tests damage copies of these, put them on disk with Store and then open the log as a reader or a
// writer.
class TransactionDamageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldMessages_ = SetMessageEnable(0);
    // A log of the opening action and eight actions of 1 to 8 records
    // (numbers 2 to 9), closed (10).
    name_ = Utf8ToUtf16(dir_.file("d.TAC"));
    TTransactionKst log;
    ASSERT_EQ(log.Open(name_.c_str(), 0, 3), 1);
    for (uint32_t a = 1; a <= 8; ++a) {
      log.CreateAction(4001);
      for (uint32_t k = 1; k <= a; ++k) {
        // The key tells where a record belongs: 403 is the third record of the fourth created
        // action. That action has number 5, because the opening is number 1.
        ACTIONRECORD r = ActionRecord(a * 100 + k);
        log.PutRecord(&r);
      }
      log.CommitAction(0);
    }
    // Closed before the files are read, so that the closing action is in the saved bytes.
    log.Close();
    log_ = test::ReadBytes(dir_.file("d.TAC"));
    index_ = test::ReadBytes(dir_.file("d.TACX"));
  }
  void TearDown() override { SetMessageEnable(oldMessages_); }
  // Replaces both files at once. The tests call it while no log object of theirs is open.
  void Store(const Bytes& log, const Bytes& index) {
    test::WriteBytes(dir_.file("d.TAC"), log);
    test::WriteBytes(dir_.file("d.TACX"), index);
  }
  // Byte position of the head of action n. Index entries are 4 bytes each from 32 + 4 * n and
  // count steps of 16 bytes after the 32-byte log header: an entry of 5 means byte 32 + 80 = 112.
  // The sound index is used, so the result fits logs whose layout is unchanged up to that action.
  size_t HeadAt(int n) const { return 32 + 16 * static_cast<size_t>(Get32(index_, 32 + 4 * n)); }
  // Every answer of a reader stays inside what the log can hold.
  void ReadEverything(TTransactionKst& log) {
    int count = log.Count();
    // A damaged count can be huge, so at most 64 actions are read, and then one more to try the
    // number after the last.
    for (int n = 1; n <= std::min(count, 64) + 1; ++n) {
      ACTIONHEAD head{};
      int r = log.ReadAction(n, &head);
      ASSERT_GE(r, 0);
      if (r == 0) continue;
      // The answer is the number of records, or 1 for an action without records, so that 0 is left
      // to mean failure.
      ASSERT_EQ(r, head.Count ? head.Count : 1);
      // Room for one entry more than the head claims. With Count 3 the call gets 4 entries and
      // must answer either 0 or the full 64 bytes, nothing between.
      std::vector<ACTIONRECORD> records(head.Count + 1u);
      int bytes = log.GetActionRecords(n, static_cast<int>(records.size()), records.data());
      EXPECT_TRUE(bytes == 0 || bytes == 16 * static_cast<int>(records.size())) << bytes;
    }
    int last = log.ReadLastAction(0, 0);
    EXPECT_TRUE(last >= 0 && last <= count);
    int undone = 0;
    int undo = log.ReadLastUndoAction(&undone, 0, 0);
    EXPECT_TRUE(undo >= 0 && undo <= count);
    int byTime = log.GetActionNumberByTime(20240101, 0);
    EXPECT_TRUE(byTime >= 0 && byTime <= count);
    ACTIONHEAD head{};
    ACTIONPLACE place{};
    ACTIONRECORD records[16];
    int walked = log.ReadActionByPlace(1, &head, &place, records, 16);
    // 65535 is the most that the 16-bit record count of a head can hold.
    EXPECT_TRUE(walked >= -1 && walked <= 65535);
  }
  test::ScratchDir dir_{"translog-damage"};
  std::u16string name_;
  Bytes log_, index_;
  int oldMessages_ = 0;
};

TEST_F(TransactionDamageTest, DamagedHeaderIsRefusedByReadersAndStartedAnewByWriters) {
  struct Case {
    const char* what;
    // Damages the bytes in place; the loop hands each case a new copy of the sound log.
    void (*damage)(Bytes&);
  } cases[] = {
      {"255 at offset 8", [](Bytes& b) { test::Put32(b, 8, 255); }},
      {"wrong signature", [](Bytes& b) { b[2] = 'X'; }},
      {"short header", [](Bytes& b) { b.resize(20); }},
      {"empty file", [](Bytes& b) { b.clear(); }},
  };
  for (const Case& c : cases) {
    Bytes damaged = log_;
    c.damage(damaged);
    Store(damaged, index_);
    {
      TTransactionKst reader;
      // The reader sits in its own block, so it is gone before the files are compared and the
      // writer opens them.
      EXPECT_EQ(reader.Open(name_.c_str(), kLogReadOnly, 3), 0) << c.what;
      EXPECT_EQ(reader.GetLastError(), 60005) << c.what;
    }
    EXPECT_EQ(test::ReadBytes(dir_.file("d.TAC")), damaged) << c.what << ": a reader never rewrites";
    EXPECT_EQ(test::ReadBytes(dir_.file("d.TACX")), index_) << c.what;
    TTransactionKst writer;
    EXPECT_EQ(writer.Open(name_.c_str(), 0, 3), 1) << c.what;
    // The ten old actions are given up together with the damaged header.
    EXPECT_EQ(writer.Count(), 1) << c.what << ": only the opening action of the new log";
  }
}

TEST_F(TransactionDamageTest, CountBeyondTheActionsIsCutBackByWriters) {
  Bytes damaged = log_;
  // The header now claims five actions more than the ten that exist. Numbers 12 and 14, asked for
  // below, are among those that are missing.
  test::Put32(damaged, 12, Get32(log_, 12) + 5);
  Store(damaged, index_);
  {
    TTransactionKst reader;
    ASSERT_EQ(reader.Open(name_.c_str(), kLogReadOnly, 3), 1);
    ACTIONHEAD head{};
    EXPECT_EQ(reader.ReadAction(12, &head), 0);
    // The false count does no harm to the real actions: number 9 still has its 8 records.
    EXPECT_EQ(reader.ReadAction(9, &head), 8);
    ReadEverything(reader);
  }
  EXPECT_EQ(test::ReadBytes(dir_.file("d.TAC")), damaged);
  TTransactionKst writer;
  ASSERT_EQ(writer.Open(name_.c_str(), 0, 3), 1);
  ACTIONHEAD head{};
  EXPECT_EQ(writer.ReadAction(14, &head), 0);
  EXPECT_EQ(writer.Count(), 11) << "ten actions and this opening";
  EXPECT_GT(writer.ReadAction(11, &head), 0);
  EXPECT_EQ(head.Type, kActionOpen);
}

TEST_F(TransactionDamageTest, CutTailIsDroppedAndNewActionsFollowTheLastWholeOne) {
  // Cut inside the records of action 9 (8 records); action 10 is gone too.
  Bytes damaged(log_.begin(), log_.begin() + static_cast<std::ptrdiff_t>(HeadAt(9) + 16 * 3));
  Store(damaged, index_);
  TTransactionKst writer;
  ASSERT_NE(writer.Open(name_.c_str(), 0, 3), 0);
  writer.CreateAction(4015);
  ACTIONRECORD r = ActionRecord(4242);
  writer.PutRecord(&r);
  int number = 0;
  ASSERT_EQ(writer.CommitAction(0, &number), 1);
  EXPECT_EQ(number, 10) << "actions 1 to 8 stand, then the opening, then this one";
  writer.Close();
  // A reader without the index walks the repaired log from its start.
  ASSERT_TRUE(DeleteFile(name_ + u"X"));
  TTransactionKst reader;
  ASSERT_EQ(reader.Open(name_.c_str(), kLogReadOnly, 3), 1);
  ACTIONHEAD head{};
  ASSERT_EQ(reader.ReadAction(10, &head), 1);
  EXPECT_EQ(head.Type, 4015);
  EXPECT_EQ(reader.GetActionRecord(10, 1, &r), 1);
  EXPECT_EQ(r.Key, 4242u);
  EXPECT_EQ(reader.ReadAction(8, &head), 7);
}

TEST_F(TransactionDamageTest, WrongIndexEntriesFallBackToTheWalk) {
  Bytes index = index_;
  // Odd numbers point far past the end of the log, even ones to step 1.
  for (int n = 2; n <= 9; ++n) test::Put32(index, 32 + 4 * n, n % 2 ? 0xFFFFFFF0u : 1);  // beyond, inside a record
  Store(log_, index);
  TTransactionKst reader;
  ASSERT_EQ(reader.Open(name_.c_str(), kLogReadOnly, 3), 1);
  // The order mixes both kinds of wrong entry and also goes backwards. Action n has n - 1 records,
  // and for 9 the last key is 8 * 100 + 8 = 808.
  for (int n : {9, 3, 6, 2}) {
    ACTIONHEAD head{};
    ASSERT_EQ(reader.ReadAction(n, &head), n - 1) << n;
    ACTIONRECORD r{};
    ASSERT_EQ(reader.GetActionRecord(n, n - 1, &r), 1);
    EXPECT_EQ(r.Key, static_cast<uint32_t>((n - 1) * 100 + n - 1));
  }
  // A writer rebuilds an index that does not match the log.
  Bytes stale = index_;
  // The index keeps its own count at byte 4. Set to 3, it disagrees with the ten actions of the
  // log.
  test::Put32(stale, 4, 3);
  Store(log_, stale);
  TTransactionKst writer;
  ASSERT_EQ(writer.Open(name_.c_str(), 0, 3), 1);
  auto rebuilt = test::ReadBytes(dir_.file("d.TACX"));
  // Ten old actions and the opening of this writer; the entries of the old ten must come out as
  // they were.
  EXPECT_EQ(Get32(rebuilt, 4), 11u);
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(Get32(rebuilt, 32 + 4 * n), Get32(index_, 32 + 4 * n)) << n;
}

TEST_F(TransactionDamageTest, HugeRecordCountEndsTheWalk) {
  Bytes damaged = log_;
  size_t at = HeadAt(4);
  // Bytes 4 and 5 of a head hold the record count. Action 4 has 3 records and now claims 65535.
  damaged[at + 4] = 0xFF;
  damaged[at + 5] = 0xFF;
  Store(damaged, Bytes());  // no index: every answer comes from walking
  ASSERT_TRUE(DeleteFile(name_ + u"X"));
  TTransactionKst reader;
  ASSERT_EQ(reader.Open(name_.c_str(), kLogReadOnly, 3), 1);
  ACTIONHEAD head{};
  EXPECT_EQ(reader.ReadAction(3, &head), 2);
  // The head itself can be read, so its count is reported as it stands, but the records would run
  // past the end of the file and none are delivered.
  EXPECT_EQ(reader.ReadAction(4, &head), 0xFFFF);
  ACTIONRECORD records[4];
  EXPECT_EQ(reader.GetActionRecords(4, 4, records), 0);
  ReadEverything(reader);
  EXPECT_EQ(test::ReadBytes(dir_.file("d.TAC")), damaged);
}

TEST_F(TransactionDamageTest, CorruptedAndTruncatedLogsAreContained) {
  // The seed is fixed, so a round that fails does so again with the same bytes.
  std::mt19937 random(21);
  for (int round = 0; round < 300; ++round) {
    Bytes log = log_, index = index_;
    // Every third round damages the index, the others the log.
    Bytes& target = round % 3 == 2 ? index : log;
    // Every fifth round cuts the file to a random length, from nothing to all of it. The others
    // overwrite 1 to 6 random bytes, possibly with the value already there.
    if (round % 5 == 4) {
      target.resize(random() % (target.size() + 1));
    } else {
      int hits = 1 + static_cast<int>(random() % 6);
      for (int i = 0; i < hits && !target.empty(); ++i) {
        size_t at = random() % target.size();
        target[at] = static_cast<uint8_t>(random());
      }
    }
    Store(log, index);
    {
      TTransactionKst reader;
      // Refusing the log is a fair answer; if it opens, all answers must stay in range. Either way
      // the files must be unchanged afterwards.
      if (reader.Open(name_.c_str(), kLogReadOnly, 3)) ReadEverything(reader);
    }
    ASSERT_EQ(test::ReadBytes(dir_.file("d.TAC")), log) << round;
    ASSERT_EQ(test::ReadBytes(dir_.file("d.TACX")), index) << round;
    TTransactionKst writer;
    // A writer may refuse too, and then there is nothing more to check in this round.
    if (!writer.Open(name_.c_str(), 0, 3)) continue;
    ReadEverything(writer);
    writer.CreateAction(4001);
    ACTIONRECORD r = ActionRecord(777);
    writer.PutRecord(&r);
    int number = 0;
    writer.CommitAction(0, &number);
    ACTIONHEAD head{};
    // No number means the commit added no action that could be looked up.
    if (!number) continue;
    ASSERT_EQ(writer.ReadAction(number, &head), 1) << round;
    EXPECT_EQ(head.Type, 4001) << round;
    // Closed first, so that the new reader depends on what is in the files and not on the writer's
    // memory.
    writer.Close();
    // A fresh reader finds the new action under its number.
    TTransactionKst reader;
    ASSERT_EQ(reader.Open(name_.c_str(), kLogReadOnly, 3), 1) << round;
    ASSERT_EQ(reader.ReadAction(number, &head), 1) << round;
    EXPECT_EQ(head.Type, 4001) << round;
    ASSERT_EQ(reader.GetActionRecord(number, 1, &r), 1) << round;
    EXPECT_EQ(r.Key, 777u) << round;
  }
}

}  // namespace
}  // namespace kst
