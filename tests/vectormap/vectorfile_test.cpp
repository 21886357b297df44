// The vector file of a sheet: record places, table growth, reopening, and
// damaged files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "common/map_writer.h"
#include "common/test_paths.h"
#include "platform/kst_file.h"
#include "vectormap/kst_vectorfile.h"

namespace kst {
namespace {

using Bytes = std::vector<unsigned char>;
using test::Get32;

// The sheets' vector files as plain files "<sheet>.vec" of a folder.
class FolderIo : public TVectorFileIo {
 public:
  explicit FolderIo(const test::ScratchDir& dir) : dir_(dir) {}
  ~FolderIo() {
    for (auto& [sheet, file] : files_) CloseFile(file);
  }
  std::string Path(int sheet) const { return dir_.file(std::to_string(sheet) + ".vec"); }

  // Opening an open sheet again is a success and keeps its handle. A missing file is created
  // empty, so a success does not mean that there is a table in it.
  int OpenVectFile(int sheet) override {
    if (files_.count(sheet)) return 1;
    HANDLE f = OpenFile(FromNativePath(Path(sheet)), kAccessReadWrite, kShareReadWrite, kOpenAlways);
    if (!f) return 0;
    files_[sheet] = f;
    return 1;
  }
  int64_t GetVectFileLength(int sheet) override { return files_.count(sheet) ? FileSize(files_[sheet]) : 0; }
  // Returns the bytes read, which may be fewer than asked; -1 means that the sheet is not open or
  // the read failed.
  int ReadVectBuffer(int sheet, int64_t position, void* buffer, int length) override {
    size_t done = 0;
    if (!files_.count(sheet) || !ReadFileAt(files_[sheet], uint64_t(position), buffer, size_t(length), &done))
      return -1;
    return int(done);
  }
  int WriteVectBuffer(int sheet, int64_t position, const void* buffer, int length) override {
    size_t done = 0;
    // Counted before the write is tried, so failed ones are included; the failure itself gives 0,
    // not the -1 of a read.
    ++writes;
    if (!files_.count(sheet) || !WriteFileAt(files_[sheet], uint64_t(position), buffer, size_t(length), &done))
      return 0;
    return int(done);
  }
  // Closes the files, so that the test can change them on disk.
  void CloseAll() {
    // The sheets count as closed afterwards: reads give -1 and writes 0 until OpenVectFile() is
    // called again.
    for (auto& [sheet, file] : files_) CloseFile(file);
    files_.clear();
  }
  int writes = 0;

 private:
  const test::ScratchDir& dir_;
  std::map<int, HANDLE> files_;
};

// Number and salt fix the whole contents, so a test can rebuild what it expects. Number 3 with
// salt 1 gives key 22 and the words 103000 to 103004; another salt makes another version of the
// same record.
VECRECORD MakeRecord(int number, uint32_t salt = 0) {
  VECRECORD r{};
  r.Number = number;
  r.Key = uint32_t(number) * 7 + salt;
  for (int i = 0; i < 5; ++i) r.Data.Word[i] = uint64_t(number) * 1000 + uint64_t(i) + uint64_t(salt) * 100000;
  return r;
}

bool SameRecord(const VECRECORD& a, const VECRECORD& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class VectorFileTest : public ::testing::Test {
 protected:
  // Declared before io_, which keeps a reference to it: it is constructed first and destroyed
  // last, after io_ has closed its files.
  test::ScratchDir dir_{"vectorfile"};
  FolderIo io_{dir_};

  Bytes FileBytes(int sheet = 1) { return test::ReadBytes(io_.Path(sheet)); }
  int Read(TTableFile& t, int number, VECRECORD* r) { return t.GetRecord(1, number, r, sizeof *r); }
  // The file of sheet 1 with the records of objects 1 to count.
  Bytes WriteRecords(int count) {
    // Stored without write-through; Close() brings the records to the file before it is read.
    TTableFile t(&io_);
    for (int n = 1; n <= count; ++n) {
      VECRECORD r = MakeRecord(n);
      EXPECT_EQ(t.PutRecord(1, n, &r, sizeof r, 0), 1);
    }
    t.Close();
    return FileBytes();
  }
};

TEST_F(VectorFileTest, NewFileAndFirstRecordLieAtTheirOffsets) {
  for (int writeThrough : {0, 1}) {
    SCOPED_TRACE(writeThrough);
    {
      TTableFile t(&io_);
      ASSERT_EQ(t.Create(1, 0), 1);
      Bytes head = FileBytes();
      ASSERT_EQ(head.size(), 128u);
      EXPECT_EQ(Get32(head, 0), kTableIdent);
      EXPECT_EQ(Get32(head, 4), 128u);
      EXPECT_EQ(Get32(head, 8), kTableVersion);
      EXPECT_EQ(Get32(head, 16), 128u);
      EXPECT_EQ(Get32(head, 20), 0u);
      EXPECT_EQ(Get32(head, 32), 48u);
      VECRECORD r = MakeRecord(1);
      ASSERT_EQ(t.PutRecord(1, 1, &r, sizeof r, writeThrough), 1);
      // Without write-through the changes may stay in memory until the close.
      if (!writeThrough) t.Close();
    }
    Bytes b = FileBytes();
    // 128 + 16384 * 4 = 65664 is the end of the first table block, and one record of 48 bytes
    // follows it.
    ASSERT_EQ(b.size(), 65664u + 48u);
    EXPECT_EQ(Get32(b, 4), 65712u);        // length
    EXPECT_EQ(Get32(b, 12), 2u);           // table made, record added
    EXPECT_EQ(Get32(b, 20), 16384u);       // one table block
    EXPECT_EQ(Get32(b, 24), 0u);           // records directly after the table
    EXPECT_EQ(Get32(b, 28), 1u);
    EXPECT_EQ(Get32(b, 128 + 4), 65664u);  // entry of object 1
    VECRECORD stored;
    std::memcpy(&stored, b.data() + 65664, sizeof stored);
    EXPECT_TRUE(SameRecord(stored, MakeRecord(1)));
    io_.CloseAll();
    std::remove(io_.Path(1).c_str());
  }
}

TEST_F(VectorFileTest, TableGrowsAndMovesTheRecordsBehindIt) {
  TTableFile t(&io_);
  // 16383 is the last number of a table of 16384 entries, as entry 0 belongs to no object.
  const int numbers[] = {1, 5, 16383};
  for (int n : numbers) {
    VECRECORD r = MakeRecord(n);
    ASSERT_EQ(t.PutRecord(1, n, &r, sizeof r, 0), 1);
  }
  EXPECT_EQ(t.Head().TableCapacity, 16384u);
  VECRECORD r = MakeRecord(16384);
  ASSERT_EQ(t.PutRecord(1, 16384, &r, sizeof r, 0), 1);
  EXPECT_EQ(t.Head().TableCapacity, 32768u);
  // The larger table ends at 128 + 32768 * 4 = 131200. The records keep to the 48-byte grid of the
  // old area: 65664 + 1366 * 48 = 131232 is its first place past that end.
  EXPECT_EQ(t.Head().FirstRecord, 131232u);  // new table end + 32
  t.Close();

  Bytes b = FileBytes();
  EXPECT_EQ(Get32(b, 128 + 4 * 1), 131232u);
  EXPECT_EQ(Get32(b, 128 + 4 * 5), 131232u + 48);
  EXPECT_EQ(Get32(b, 128 + 4 * 16383), 131232u + 96);
  EXPECT_EQ(Get32(b, 128 + 4 * 16384), 131232u + 144);
  EXPECT_EQ(Get32(b, 4), b.size());
  // The added part of the table has to be zeroed, since leftovers of the old records would read as
  // offsets.
  for (uint32_t at = 128 + 4 * 16385; at < 131200; at += 4) ASSERT_EQ(Get32(b, at), 0u) << at;

  TTableFile again(&io_);
  ASSERT_EQ(again.Open(1), 1);
  for (int n : {1, 5, 16383, 16384}) {
    VECRECORD got{};
    ASSERT_EQ(Read(again, n, &got), 1) << n;
    EXPECT_TRUE(SameRecord(got, MakeRecord(n))) << n;
  }
}

TEST_F(VectorFileTest, RemovedRecordGivesNothingAndIsStoredAnewAtTheEnd) {
  TTableFile t(&io_);
  VECRECORD a = MakeRecord(3), b = MakeRecord(4);
  ASSERT_EQ(t.PutRecord(1, 3, &a, sizeof a, 1), 1);
  ASSERT_EQ(t.PutRecord(1, 4, &b, sizeof b, 1), 1);
  // A null record with length 0 clears the entry; the place in the record area is given up, not
  // reused.
  ASSERT_EQ(t.PutRecord(1, 3, nullptr, 0, 1), 1);
  VECRECORD untouched = MakeRecord(99), got = untouched;
  EXPECT_EQ(Read(t, 3, &got), 0);
  EXPECT_TRUE(SameRecord(got, untouched));
  EXPECT_EQ(Read(t, 77, &got), 0);  // never had one
  EXPECT_TRUE(SameRecord(got, untouched));
  VECRECORD a2 = MakeRecord(3, 1);
  ASSERT_EQ(t.PutRecord(1, 3, &a2, sizeof a2, 1), 1);
  // Counts the places handed out, not the live records: two are left in use, three were taken.
  EXPECT_EQ(t.Head().RecordCount, 3u);
  Bytes f = FileBytes();
  EXPECT_EQ(Get32(f, 128 + 12), 65664u + 96);  // third allocated place
  TTableFile again(&io_);
  ASSERT_EQ(Read(again, 3, &got), 1);
  EXPECT_TRUE(SameRecord(got, a2));
  ASSERT_EQ(Read(again, 4, &got), 1);
  EXPECT_TRUE(SameRecord(got, b));
}

// Random stores, removals and growth, with and without write-through and
// with reopening, against a model; the area grows past several record
// windows so that growth also moves only part of it.
TEST_F(VectorFileTest, RandomEditsMatchAModelAcrossGrowthAndReopening) {
  std::mt19937 rng(13);
  std::map<int, VECRECORD> model;
  auto table = std::make_unique<TTableFile>(&io_);
  // Stores the same record in the file and in the model; the assert leaves just this lambda, not
  // the test.
  auto put = [&](int n, int writeThrough, uint32_t salt) {
    VECRECORD r = MakeRecord(n, salt);
    ASSERT_EQ(table->PutRecord(1, n, &r, sizeof r, writeThrough), 1) << n;
    model[n] = r;
  };
  for (int n = 1; n <= 5000; ++n) put(n, 0, 0);  // three record windows
  put(16384, 0, 0);                              // the table covers only the first window
  EXPECT_EQ(table->Head().TableCapacity, 32768u);
  // The first window moved behind the third; the area starts at the second.
  EXPECT_EQ(table->Head().FirstRecord, 65664u + 48 * 2048);
  // A window holds 2048 records, so 5000 records take three and leave the last partly used. The
  // count covers whole windows, used or not, plus the place of record 16384.
  EXPECT_EQ(table->Head().RecordCount, 3u * 2048 + 1);
  for (int step = 0; step < 4000; ++step) {
    int op = int(rng() % 100);
    // Up to 20000 the table of 32768 entries suffices; the last 1000 steps reach up to 70000 and
    // make it grow again with the area in use.
    int n = 1 + int(rng() % (step < 3000 ? 20000 : 70000));
    if (op < 65) {
      put(n, int(rng() % 2), uint32_t(step + 1));
    } else if (op < 85) {
      ASSERT_EQ(table->PutRecord(1, n, nullptr, 0, int(rng() % 2)), 1);
      model.erase(n);
    } else if (op < 88) {
      // The new table is constructed before the old one is destroyed, but it names no sheet until
      // its first call, so what the old one still has to save reaches the file first.
      table = std::make_unique<TTableFile>(&io_);
    } else {
      VECRECORD got{};
      int ok = Read(*table, n, &got);
      ASSERT_EQ(ok, model.count(n) ? 1 : 0) << n;
      if (ok) {
        ASSERT_TRUE(SameRecord(got, model[n])) << n;
      }
    }
  }
  // Destroying the table has to save what was not written through, as the bytes are checked next.
  table.reset();

  // Every entry points to its own record inside the record area.
  Bytes b = FileBytes();
  uint32_t capacity = Get32(b, 20), first = Get32(b, 24), count = Get32(b, 28);
  ASSERT_NE(first, 0u);
  // Taken in 64 bits, so that a large offset or count cannot wrap round.
  uint64_t end = uint64_t(first) + uint64_t(count) * 48;
  EXPECT_EQ(Get32(b, 4), b.size());
  EXPECT_LE(end, b.size());
  EXPECT_GE(first, 128 + uint64_t(capacity) * 4);
  for (uint32_t n = 1; n < capacity; ++n) {
    uint32_t at = Get32(b, 128 + 4 * n);
    ASSERT_EQ(at != 0, model.count(int(n)) == 1) << n;
    if (!at) continue;
    ASSERT_TRUE(at >= first && at + 48 <= end) << n;
    VECRECORD stored;
    std::memcpy(&stored, b.data() + at, sizeof stored);
    ASSERT_TRUE(SameRecord(stored, model[int(n)])) << n;
  }
  TTableFile again(&io_);
  for (auto& [n, r] : model) {
    VECRECORD got{};
    ASSERT_EQ(Read(again, n, &got), 1) << n;
    ASSERT_TRUE(SameRecord(got, r)) << n;
  }
}

TEST_F(VectorFileTest, SheetsAreServedOneAtATime) {
  TTableFile t(&io_);
  VECRECORD a = MakeRecord(2, 1), b = MakeRecord(2, 2);
  ASSERT_EQ(t.PutRecord(1, 2, &a, sizeof a, 0), 1);
  ASSERT_EQ(t.PutRecord(2, 2, &b, sizeof b, 0), 1);  // saves sheet 1 first
  EXPECT_EQ(t.Sheet(), 2);
  VECRECORD got{};
  // Going back to sheet 1 replaces sheet 2 in the table, which therefore has to be saved without
  // being asked.
  ASSERT_EQ(Read(t, 2, &got), 1);
  EXPECT_TRUE(SameRecord(got, a));
  ASSERT_EQ(t.GetRecord(2, 2, &got, sizeof got), 1);
  EXPECT_TRUE(SameRecord(got, b));
  EXPECT_EQ(t.GetRecord(2, 2, &got, 49), 0);  // longer than a record
}

TEST_F(VectorFileTest, WriteFaultsAreReported) {
  TTableFile t(&io_);
  VECRECORD r = MakeRecord(1);
  ASSERT_EQ(t.PutRecord(1, 1, &r, sizeof r, 1), 1);
  // The first store has already made the table, so the fault hits the second one's writes.
  SetWriteFault(WriteFault::kFail, 1);
  r = MakeRecord(2);
  EXPECT_EQ(t.PutRecord(1, 2, &r, sizeof r, 1), 0);
  EXPECT_EQ(t.GetLastError(), 60004);
  ClearWriteFault();
  SetWriteFault(WriteFault::kFail, 1);
  // 40000 lies beyond the 16384 entries, so the table has to grow first.
  EXPECT_EQ(t.PutRecord(1, 40000, &r, sizeof r, 1), 0);  // the grown table cannot be written
  EXPECT_EQ(t.GetLastError(), 60004);
  ClearWriteFault();
}

// Damaged heads are refused with their code; a head of another kind is
// kept as it is rather than replaced by a new file.
TEST_F(VectorFileTest, DamagedHeadsAreRefusedWithTheirCode) {
  const Bytes good = WriteRecords(3);
  struct Case {
    const char* name;
    size_t at;       // u32 to change, or the length to cut to when value is ~0
    uint32_t value;
    int open;        // error of Open
    bool recreated;  // PutRecord makes a new file
  };
  // Three of the rules in numbers: 16000 is no multiple of the block of 16384; 300 lies before the
  // table end at 65664; 0x7FFFFFFF records of 48 bytes run far past 32-bit offsets.
  const Case cases[] = {
      {"short head", 50, ~0u, 60003, true},
      {"empty file", 0, ~0u, 60003, true},
      {"signature", 0, 0x00424141, 60005, false},
      {"newer version", 8, 0x00010002, 60005, false},
      {"capacity off the block grid", 20, 16000, 60005, false},
      {"no table but records", 20, 0, 60005, false},
      {"record length 0", 32, 0, 60005, false},
      {"record length huge", 32, 1u << 30, 60005, false},
      {"records inside the table", 24, 300, 60005, false},
      {"records past 4 GiB", 28, 0x7FFFFFFF, 60005, false},
      {"table elsewhere", 16, 64, 60005, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bad = good;
    if (c.value == ~0u)
      bad.resize(c.at);
    else
      std::memcpy(bad.data() + c.at, &c.value, 4);
    test::WriteBytes(io_.Path(1), bad);
    {
      TTableFile t(&io_);
      EXPECT_EQ(t.Open(1), 0);
      EXPECT_EQ(t.GetLastError(), c.open);
      VECRECORD r = MakeRecord(2), got = MakeRecord(50);
      EXPECT_EQ(t.GetRecord(1, 2, &got, sizeof got), 0);
      EXPECT_TRUE(SameRecord(got, MakeRecord(50)));
      // A file too short for a head is replaced; one with a full but unacceptable head may hold
      // data, so the store is refused.
      EXPECT_EQ(t.PutRecord(1, 2, &r, sizeof r, 1), c.recreated ? 1 : 0);
    }
    Bytes after = FileBytes();
    if (c.recreated) {
      EXPECT_EQ(Get32(after, 0), kTableIdent);
      EXPECT_EQ(Get32(after, 28), 1u);
    } else {
      EXPECT_EQ(after, bad);
    }
  }
}

// Corrupted entries and record areas, and random damage anywhere: reads
// stay inside the file's areas and answer 0 or 1 with codes from the set.
TEST_F(VectorFileTest, CorruptedTablesAreReadSafely) {
  const Bytes good = WriteRecords(3000);
  {
    Bytes bad = good;
    uint32_t outside = uint32_t(good.size() + 4096), inside = 65664 + 10;
    std::memcpy(bad.data() + 128 + 4 * 7, &outside, 4);
    std::memcpy(bad.data() + 128 + 4 * 8, &inside, 4);  // off the record grid
    bad.resize(good.size() - 48 * 100);                 // last records cut off
    test::WriteBytes(io_.Path(1), bad);
    TTableFile t(&io_);
    VECRECORD got{};
    // An entry outside the record area counts as no record.
    EXPECT_EQ(Read(t, 7, &got), 0);
    EXPECT_EQ(Read(t, 8, &got), 1);  // inside the area: read as it lies
    // Record 2999 was among the last 100 cut off, but its entry still lies inside the area the
    // head describes, so the read succeeds.
    EXPECT_EQ(Read(t, 2999, &got), 1);
    EXPECT_EQ(got.Number, 0);  // beyond the end of the file: zeros
    EXPECT_EQ(Read(t, 9, &got), 1);
    EXPECT_TRUE(SameRecord(got, MakeRecord(9)));
  }
  std::mt19937 rng(7);
  for (int round = 0; round < 60; ++round) {
    Bytes bad = good;
    for (int k = 0; k < 6; ++k) {
      // Odd rounds strike the first 40 bytes, where the head's fields lie, as hits there would be
      // rare in a file of this size.
      size_t at = round % 2 ? rng() % 40 : rng() % bad.size();
      bad[at] = uint8_t(rng());
    }
    if (round % 3 == 0) bad.resize(rng() % bad.size());
    test::WriteBytes(io_.Path(1), bad);
    TTableFile t(&io_);
    for (int n = 1; n <= 3100; n += 37) {
      VECRECORD got{};
      int ok = Read(t, n, &got);
      ASSERT_TRUE(ok == 0 || ok == 1);
    }
    VECRECORD r = MakeRecord(5);
    int ok = t.PutRecord(1, 5, &r, sizeof r, round % 2);
    ASSERT_TRUE(ok == 0 || ok == 1);
    int e = t.GetLastError();
    ASSERT_TRUE(e == 0 || e == 60003 || e == 60004 || e == 60005 || e == 60006) << e;
    // The next round replaces the file, so the handle to it is given up.
    io_.CloseAll();
  }
}

// A map's records as the object handle reaches them.
struct FakeMap : TVectorRecordAccess {
  std::map<int, VECRECORD> records;
  // Success is the number of bytes here, but 1 in WriteVector().
  int ReadVector(int, int number, void* record, int length) override {
    if (!records.count(number) || length != 48) return 0;
    std::memcpy(record, &records[number], 48);
    return 48;
  }
  int WriteVector(int, int number, const void* record, int length) override {
    if (length != 48) return 0;
    std::memcpy(&records[number], record, 48);
    return 1;
  }
};

TEST(VectorFile, RecordsCarryNumberKeyAndData) {
  FakeMap map;
  TVectorFile file(&map);
  VECDATA data = MakeRecord(12).Data, got{};
  // The argument order picks the overload: data before number stores, number before data reads.
  EXPECT_EQ(file.Record(1, &data, 12, 0xABCD), 1);
  EXPECT_EQ(map.records[12].Number, 12);
  EXPECT_EQ(map.records[12].Key, 0xABCDu);
  ASSERT_EQ(file.Record(1, 12, &got), 1);
  EXPECT_EQ(std::memcmp(&got, &data, sizeof got), 0);
  VECDATA untouched = MakeRecord(3).Data, probe = untouched;
  EXPECT_EQ(file.Record(1, 13, &probe), 0);
  EXPECT_EQ(std::memcmp(&probe, &untouched, sizeof probe), 0);
  // Objects are numbered from 1; number 0, a null buffer and a file without a map all give 0.
  EXPECT_EQ(file.Record(1, 0, &probe), 0);
  EXPECT_EQ(file.Record(1, 12, nullptr), 0);
  EXPECT_EQ(file.Record(1, nullptr, 14, 1), 0);
  EXPECT_EQ(map.records.count(14), 0u);
  EXPECT_EQ(TVectorFile().Record(1, 12, &got), 0);
}

}  // namespace
}  // namespace kst
