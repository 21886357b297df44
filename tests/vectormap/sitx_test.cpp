// The single-file user map: layout of a new file, streams over block
// classes, index growth, coding, access, memory mode, changes by another
// opener and containment of broken files.
#include <gtest/gtest.h>

#include <cstring>
#include <random>


#include "common/map_writer.h"
#include "common/oracle.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "vectormap/kst_mapstorage.h"
#include "vectormap/kst_sitx.h"

namespace kst {
namespace {

// Message display is switched off before each test and the former setting is put back afterwards,
// so a test may turn it on without affecting the next. Tests reach a file in two ways: Name gives
// the UTF-16 path for the map classes, while dir_.file gives the path for reading or patching the
// raw bytes. Most of them write through one object, let it go out of scope, and check the result
// through the bytes or a second object.
class SitxTest : public ::testing::Test {
 protected:
  void SetUp() override { oldMessages_ = SetMessageEnable(0); }
  void TearDown() override { SetMessageEnable(oldMessages_); }
  std::u16string Name(const std::string& file) { return Utf8ToUtf16(dir_.file(file)); }
  test::ScratchDir dir_{"sitx"};
  int oldMessages_ = 0;
};

std::vector<uint8_t> Pattern(size_t n, unsigned seed) { return test::RandomBytes(n, seed); }

TEST_F(SitxTest, NewFileHoldsHeadAndDescriptorBlock) {
  auto name = Name("new.sitx");
  {
    TSitXKst x;
    int error = -1;
    ASSERT_EQ(x.Create(name.c_str(), nullptr, 0, &error, nullptr), 1);
    EXPECT_EQ(error, 0);
    // A new file starts in memory mode. SetLoadState returns the state it replaces, hence the 1
    // two lines below.
    EXPECT_EQ(x.LoadState(), 1);
    EXPECT_EQ(x.IsEmpty(), 1);
    EXPECT_EQ(x.SetLoadState(0), 1);
    EXPECT_EQ(x.Head().LastBlock, 1u);
  }
  auto bytes = test::ReadBytes(dir_.file("new.sitx"));
  // 1024 bytes of head and the 16384-byte descriptor. The descriptor is an 80-byte front followed
  // by 2-byte index entries: 2048 + 4096 + 1024 + 984 = 8152 entries, and 80 + 16304 = 16384.
  ASSERT_EQ(bytes.size(), 17408u);
  EXPECT_EQ(test::Get32(bytes, 0), kSitxSignature);
  EXPECT_EQ(test::Get32(bytes, 24), 1u);        // last block
  EXPECT_EQ(test::Get32(bytes, 152), 16384u);   // descriptor length
  EXPECT_EQ(test::Get32(bytes, 160), 1u);       // descriptor in block 1
  EXPECT_EQ(test::Get32(bytes, 184), 2048u);    // head index capacity
  EXPECT_EQ(test::Get32(bytes, 1024), kSitxDescSignature);
  EXPECT_EQ(test::Get32(bytes, 1024 + 8), 0xF800u);
}

TEST_F(SitxTest, StreamsCrossBlockClassesAndReopenWithTheSameBlocks) {
  auto name = Name("streams.sitx");
  auto metric = Pattern(300000, 1), head = Pattern(5000, 2);
  std::vector<uint32_t> blocks;
  {
    TSitXKst x;
    ASSERT_EQ(x.Create(name.c_str(), nullptr, 0, nullptr, nullptr), 1);
    x.SetLoadState(0);
    // The head stream has to be written first. It takes one of the 16 KiB blocks, and without it
    // the data stream would change to larger blocks one entry later.
    ASSERT_EQ(x.WriteHead(0, head.data(), 5000), 5000);
    // In pieces, as sheet files grow.
    for (size_t at = 0; at < metric.size(); at += 70000) {
      // The pieces do not line up with block ends, and the last one is only 20000 bytes long.
      int n = static_cast<int>(std::min<size_t>(70000, metric.size() - at));
      ASSERT_EQ(x.WriteData(static_cast<int64_t>(at), metric.data() + at, n), n);
    }
    EXPECT_EQ(x.GetDataSize(), 300000);
    // The stream itself needs entries 0 to 14: fourteen blocks of 16 KiB hold 229376 bytes, and
    // one 128 KiB block takes the other 70624. The entries after these are compared as well, so
    // the unused part of the index must also survive reopening.
    for (uint32_t k = 0; k < 40; ++k) blocks.push_back(x.GetBlockNumberByIndex(TSitXKst::kData, k));
    // Fifteen 16 KiB blocks are left after the descriptor and the head
    // stream's block; the rest lies in 128 KiB blocks.
    EXPECT_EQ(x.BlockSize(blocks[13]), 0x4000u);
    EXPECT_EQ(x.BlockSize(blocks[14]), 0x20000u);
    ASSERT_EQ(x.Save(1), 1);
  }
  TSitXKst y;
  ASSERT_EQ(y.Open(name.c_str(), 0), 1);
  for (uint32_t k = 0; k < 40; ++k) EXPECT_EQ(y.GetBlockNumberByIndex(TSitXKst::kData, k), blocks[k]) << k;
  std::vector<uint8_t> back(300000);
  ASSERT_EQ(y.ReadData(0, back.data(), 300000), 300000);
  EXPECT_EQ(back, metric);
  // Reading from inside and across the class boundary.
  const int64_t b0 = 14 * 0x4000;
  std::vector<uint8_t> part(100);
  ASSERT_EQ(y.ReadData(b0 - 50, part.data(), 100), 100);
  EXPECT_TRUE(std::equal(part.begin(), part.end(), metric.begin() + b0 - 50));
  EXPECT_EQ(y.ReadData(300000, part.data(), 1), 0);  // past the end
  EXPECT_EQ(y.ReadHead(0, back.data(), 5000), 5000);
  EXPECT_TRUE(std::equal(head.begin(), head.end(), back.begin()));
}

TEST_F(SitxTest, IndexGrowthMovesTheFollowingIndexes) {
  auto name = Name("grow.sitx");
  auto data = Pattern(40000, 3), draw = Pattern(20000, 4);
  {
    TSitXKst x;
    ASSERT_EQ(x.Create(name.c_str(), nullptr, 0, nullptr, nullptr), 1);
    x.SetLoadState(0);
    // Both streams are written before any index grows, so there are real entries to be moved.
    // Reading them back after reopening shows that the entries still lead to the same blocks.
    ASSERT_EQ(x.WriteData(0, data.data(), 40000), 40000);
    ASSERT_EQ(x.WriteDraw(0, draw.data(), 20000), 20000);
    ASSERT_EQ(x.ReallocIndex(TSitXKst::kHead), 1);
    EXPECT_EQ(x.Head().HeadCapacity, 4096u);
    // One growth step adds 2048 entries of 2 bytes, so the descriptor gets 4096 bytes longer.
    EXPECT_EQ(x.Head().DescLength, 16384u + 4096);
    // An entry past the capacity grows the index first.
    const uint32_t entry = 4096 + 10;
    ASSERT_EQ(x.SetBlockNumberForIndex(TSitXKst::kSemn, entry, 5), 5u);
    EXPECT_EQ(x.Head().SemnCapacity, 1024u + 2048 * 2);
    ASSERT_EQ(x.Save(1), 1);
  }
  TSitXKst y;
  ASSERT_EQ(y.Open(name.c_str(), 0), 1);
  std::vector<uint8_t> back(40000);
  ASSERT_EQ(y.ReadData(0, back.data(), 40000), 40000);
  EXPECT_EQ(back, data);
  back.resize(20000);
  ASSERT_EQ(y.ReadDraw(0, back.data(), 20000), 20000);
  EXPECT_EQ(back, draw);
}

// A new file whose class table is set before any stream block is handed
// out: block 1 (the descriptor) alone in a 32 KiB class 0, so that the
// descriptor grows in place, then 1 KiB, 2 KiB and 4 KiB blocks, so that
// an index fills after a few MiB.
void SmallClasses(const std::string& path, uint32_t class1Count) {
  {
    TSitXKst x;
    auto name = Utf8ToUtf16(path);
    ASSERT_EQ(x.Create(name.c_str(), nullptr, 0, nullptr, nullptr), 1);
    x.SetLoadState(0);
  }
  auto bytes = test::ReadBytes(path);
  // Pairs of block count and block size for classes 0 to 3, stored from byte 28 on. The 32 KiB of
  // class 0 leave room for one index growth, which makes the descriptor 20480 bytes long.
  const uint32_t table[8] = {1, 0x8000, class1Count, 0x400, 60000, 0x800, 0x7FFFFFFF, 0x1000};
  for (int i = 0; i < 8; ++i) test::Put32(bytes, 28 + 4 * i, table[i]);
  test::WriteBytes(path, bytes);
}

// Every stream's index grows while the stream fills blocks of one class,
// with the move into the next class before or after the growth. The class
// counters keep the bytes written after the growth, and every byte of
// every stream reads back after reopening.
TEST_F(SitxTest, StreamsReadBackAfterTheirIndexGrows) {
  // Index capacities of a new file, in the order of the stream numbers.
  const uint32_t capacity[4] = {2048, 4096, 1024, 984};
  const char* names[4] = {"head", "metric", "semantics", "graphics"};
  for (int grown = 0; grown < 4; ++grown) {
    for (bool classFirst : {true, false}) {
      SCOPED_TRACE(std::string(names[grown]) + (classFirst ? ": next class, then growth" : ": growth, then next class"));
      const uint32_t c = capacity[grown];
      const std::string path = dir_.file("grown.sitx");
      // With c / 2 blocks in class 1 the stream runs out of them before its index is full. With c
      // + 100 the index fills first, while class 1 still has blocks. For the head stream, where c
      // is 2048, that is 1024 or 2148 blocks.
      SmallClasses(path, classFirst ? c / 2 : c + 100);
      auto name = Name("grown.sitx");
      std::vector<uint8_t> written[4];
      {
        TSitXKst x;
        ASSERT_EQ(x.Open(name.c_str(), 0), 1);
        // Appends a piece to stream s and keeps a copy for the final comparison. The write offset
        // is the length of that copy, so the two must grow together.
        auto put = [&](int s, size_t n, unsigned seed) {
          auto piece = Pattern(n, seed);
          ASSERT_EQ(x.WriteStream(s, static_cast<int64_t>(written[s].size()), piece.data(), static_cast<int>(n)),
                    static_cast<int>(n));
          written[s].insert(written[s].end(), piece.begin(), piece.end());
        };
        // The other streams get 3000 bytes before the growth and 3000 after it. Their first
        // entries have to survive the move, and the later ones have to land in the moved index.
        for (int s = 0; s < 4; ++s)
          if (s != grown) put(s, 3000, 20 + s);
        // In pieces across block ends, until the index has grown and the
        // stream has gone on in class-2 blocks for a while.
        unsigned seed = 100;
        // Pointers into the head of x, so the loop condition sees the value as each write changes
        // it.
        const uint32_t* last[4] = {&x.Head().HeadLast, &x.Head().DataLast, &x.Head().SemnLast, &x.Head().DrawLast};
        while (*last[grown] < c + 200) put(grown, 70001, seed++);
        for (int s = 0; s < 4; ++s)
          if (s != grown) put(s, 3000, 30 + s);
        ASSERT_EQ(x.Save(1), 1);
      }
      TSitXKst y;
      ASSERT_EQ(y.Open(name.c_str(), 0), 1);
      const uint32_t* capacities[4] = {&y.Head().HeadCapacity, &y.Head().DataCapacity, &y.Head().SemnCapacity,
                                       &y.Head().DrawCapacity};
      EXPECT_EQ(*capacities[grown], c + 2048);
      EXPECT_EQ(y.Head().DescLength, 16384u + 4096);
      auto bytes = test::ReadBytes(path);
      for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(names[s]);
        // The descriptor lies in block 1; its front holds the counters.
        uint64_t sum = 0;
        // Each stream has four 32-bit counters, one per block class, starting 16 bytes into the
        // descriptor. Together they must give the length of the stream.
        for (int k = 0; k < 4; ++k) sum += test::Get32(bytes, 1024 + 16 + 16 * s + 4 * k);
        EXPECT_EQ(sum, written[s].size());
        // One byte more than the stream holds is asked for, so the returned count also shows that
        // reading stops at its end.
        std::vector<uint8_t> back(written[s].size() + 1);
        ASSERT_EQ(y.ReadStream(s, 0, back.data(), static_cast<int>(back.size())),
                  static_cast<int>(written[s].size()));
        back.pop_back();
        EXPECT_TRUE(back == written[s]);
      }
      EXPECT_GT(test::Get32(bytes, 1024 + 16 + 16 * grown + 8), 0u) << "the stream reached class 2";
    }
  }
}

TEST_F(SitxTest, CodedWritesRewriteWholeUnits) {
  auto name = Name("coded.sitx");
  const std::u16string password = u"secret";
  TSitXKst x;
  // The password length is given in bytes: six UTF-16 characters make 12.
  ASSERT_EQ(x.Create(name.c_str(), password.c_str(), 12, nullptr, nullptr), 1);
  x.SetLoadState(0);
  ASSERT_EQ(x.IsDataCoded(), 1);
  auto first = Pattern(2048, 5);
  ASSERT_EQ(x.WriteSemn(0, first.data(), 2048), 2048);
  // Saving first puts the complete file on disk, so the two snapshots differ only by the small
  // write between them.
  x.Save(1);
  uint32_t block = x.GetBlockNumberByIndex(TSitXKst::kSemn, 0);
  const int64_t at = x.BlockPosition(block);
  auto before = test::ReadBytes(dir_.file("coded.sitx"));
  const uint8_t ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // Coding works on units of 1024 bytes. Bytes 1030 to 1039 lie in the second unit, so that unit
  // must be decoded, changed and coded again as a whole, while the first one stays as it is.
  ASSERT_EQ(x.WriteSemn(1030, ten, 10), 10);
  auto after = test::ReadBytes(dir_.file("coded.sitx"));
  for (size_t i = 0; i < before.size(); ++i) {
    bool inUnit = static_cast<int64_t>(i) >= at + 1024 && static_cast<int64_t>(i) < at + 2048;
    // The first 256 bytes of the file are left out of the comparison, because the write may update
    // the head there.
    if (!inUnit && i >= 256) {
      ASSERT_EQ(before[i], after[i]) << i;
    }
  }
  EXPECT_FALSE(std::equal(before.begin() + at + 1024, before.begin() + at + 2048, after.begin() + at + 1024));
  std::vector<uint8_t> back(2048);
  ASSERT_EQ(x.ReadSemn(0, back.data(), 2048), 2048);
  std::memcpy(first.data() + 1030, ten, 10);
  EXPECT_EQ(back, first);
  // A new unit is padded with 0x7F behind the data.
  ASSERT_EQ(x.WriteDraw(0, ten, 10), 10);
  uint32_t drawBlock = x.GetBlockNumberByIndex(TSitXKst::kDraw, 0);
  auto raw = test::ReadBytes(dir_.file("coded.sitx"));
  std::vector<uint8_t> unit(raw.begin() + x.BlockPosition(drawBlock), raw.begin() + x.BlockPosition(drawBlock) + 1024);
  uint8_t key[32];
  // The unit is decoded here without the map class, using a key made from the password, so the
  // padding is checked as it lies in the file.
  SitxPasswordKey(password.c_str(), 12, key);
  TDataCoder coder;
  coder.SetKey(key, 32, 1);
  coder.DeCode(unit.data(), 1024);
  EXPECT_TRUE(std::equal(ten, ten + 10, unit.begin()));
  for (size_t i = 10; i < 1024; ++i) ASSERT_EQ(unit[i], 0x7F) << i;
}

TEST_F(SitxTest, PasswordsGrantOrDenyAccess) {
  auto name = Name("locked.sitx");
  {
    TSitXKst x;
    ASSERT_EQ(x.Create(name.c_str(), u"right", 10, nullptr, nullptr), 1);
    // The streams make the file non-empty. An empty one is handled differently on access, as the
    // second half of the test shows.
    auto head = Pattern(100, 6);
    x.WriteHead(0, head.data(), 100);
    x.WritePasp(0, head.data(), 100);
  }
  struct Case {
    const char16_t* password;
    int length;
    int result;
  } cases[] = {{u"right", 10, 1}, {u"wrong", 10, 60050}, {nullptr, 0, 60050}, {u"", 0, 60050}};
  for (const Case& c : cases) {
    TSitXKst y;
    EXPECT_EQ(y.Open(name.c_str(), 0, c.password, c.length, 0), c.result);
    EXPECT_EQ(y.IsActive(), c.result == 1 ? 1 : 0);
    if (c.result == 60050) {
      EXPECT_EQ(y.Error(), 60050);
    }
  }
  // An empty plain file takes a key on first access; an empty coded one
  // keeps its key.
  auto plain = Name("empty.sitx");
  {
    TSitXKst x;
    ASSERT_EQ(x.Create(plain.c_str(), nullptr, 0, nullptr, nullptr), 1);
  }
  TSitXKst y;
  ASSERT_EQ(y.Open(plain.c_str(), 0), 1);
  EXPECT_EQ(y.IsDataCoded(), 0);
  // SetAccess gives -1 when the empty file takes the key, 1 when the password fits the key it has,
  // and 0 when it does not. The refused password must leave KeyCheck unchanged.
  EXPECT_EQ(y.SetAccess(plain.c_str(), u"first", 10, 0, nullptr), -1);
  EXPECT_EQ(y.IsDataCoded(), 1);
  uint32_t check = y.Head().KeyCheck;
  EXPECT_NE(check, 0u);
  EXPECT_EQ(y.SetAccess(plain.c_str(), u"first", 10, 0, nullptr), 1);
  EXPECT_EQ(y.SetAccess(plain.c_str(), u"other", 10, 0, nullptr), 0);
  EXPECT_EQ(y.Head().KeyCheck, check);
}

TEST_F(SitxTest, MemoryModeLimits) {
  auto name = Name("big.sitx");
  {
    TSitXKst x;
    ASSERT_EQ(x.Create(name.c_str(), nullptr, 0, nullptr, nullptr), 1);
    // Writes of a new file stay in its memory image.
    uint8_t byte = 42;
    EXPECT_EQ(x.WriteData(0, &byte, 1), 1);
    EXPECT_EQ(x.LoadState(), 1);
  }
  TSitXKst x;
  ASSERT_EQ(x.Open(name.c_str(), 0), 1);
  // The result is the former state and says nothing about success. Here and in the last part of
  // the test it is 0, and only LoadState tells whether the file was loaded.
  EXPECT_EQ(x.SetLoadState(1), 0);
  EXPECT_EQ(x.LoadState(), 1);
  uint8_t byte = 0;
  ASSERT_EQ(x.ReadData(0, &byte, 1), 1);
  EXPECT_EQ(byte, 42);
  x.SetLoadState(0);
  x.Close();
  // A file longer than the load limit stays in file mode.
  HANDLE h = OpenFile(name, kAccessReadWrite, kShareReadWrite, kOpenExisting);
  // One byte more than 96 MiB.
  ASSERT_TRUE(SetFileSize(h, 0x6000001));
  CloseFile(h);
  ASSERT_EQ(x.Open(name.c_str(), 0), 1);
  EXPECT_EQ(x.SetLoadState(1), 0);
  EXPECT_EQ(x.LoadState(), 0);
}

TEST_F(SitxTest, ReaderNoticesAWriter) {
  auto name = Name("shared.sitx");
  {
    TSitXKst x;
    ASSERT_EQ(x.Create(name.c_str(), nullptr, 0, nullptr, nullptr), 1);
  }
  TSitXKst writer, reader;
  ASSERT_EQ(writer.Open(name.c_str(), 0), 1);
  // The reader opens the map before anything is written, so its view is out of date once the
  // writer has saved.
  ASSERT_EQ(reader.Open(name.c_str(), kAccessRead), 1);
  EXPECT_EQ(reader.IsWrite(), 0);
  EXPECT_EQ(reader.Adjust(), 0);
  auto head = Pattern(96, 7);
  ASSERT_EQ(writer.WriteHead(0, head.data(), 96), 96);
  ASSERT_EQ(writer.Save(1), 1);
  // Adjust returns 1 when it has taken over changes and 0 when there are none. The second call
  // below gives 0 because the first has already caught up.
  EXPECT_EQ(reader.Adjust(), 1);
  EXPECT_EQ(reader.GetHeadSize(), 96);
  EXPECT_EQ(reader.IsEmpty(), 0);
  EXPECT_EQ(reader.Adjust(), 0);
}

TEST_F(SitxTest, BrokenFilesAreRefusedWithTheirCodes) {
  auto name = Name("base.sitx");
  {
    TSitXKst x;
    ASSERT_EQ(x.Create(name.c_str(), nullptr, 0, nullptr, nullptr), 1);
    x.SetLoadState(0);
    auto d = Pattern(40000, 8);
    x.WriteData(0, d.data(), 40000);
    x.WritePasp(0, d.data(), 3000);
  }
  const auto good = test::ReadBytes(dir_.file("base.sitx"));
  // A broken file may be refused with one of three codes, or it may open. If it opens, reads must
  // stay within the requested length, whatever data they deliver.
  auto check = [&](const std::vector<unsigned char>& bytes, const std::string& what) {
    test::WriteBytes(dir_.file("broken.sitx"), bytes);
    auto broken = Name("broken.sitx");
    TSitXKst y;
    int opened = y.Open(broken.c_str(), 0);
    if (!opened) {
      EXPECT_TRUE(y.Error() == 60003 || y.Error() == 60005 || y.Error() == 60001) << what << " " << y.Error();
      return;
    }
    // 45000 bytes are requested, more than the 40000 written. The last 5000 bytes of the buffer
    // are a guard area that must keep its 0xEE.
    std::vector<uint8_t> out(50000, 0xEE);
    int n = y.ReadData(0, out.data(), 45000);
    EXPECT_GE(n, 0);
    EXPECT_LE(n, 45000) << what;
    for (size_t i = 45000; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE) << what;
    n = y.ReadPasp(0, out.data(), 45000);
    EXPECT_LE(n, 45000) << what;
  };
  // The cuts fall inside the head, at its end, inside the descriptor and inside the first data
  // block. 17407 is one byte short of head and descriptor together.
  for (size_t cut : {0u, 3u, 100u, 255u, 256u, 1024u, 1100u, 17407u, 20000u}) {
    std::vector<unsigned char> bytes(good.begin(), good.begin() + std::min(cut, good.size()));
    check(bytes, "cut " + std::to_string(cut));
  }
  // The fixed seed gives the same values in each run, so a failure can be repeated.
  std::mt19937 gen(9);
  // Offsets in the head up to 212, then in the descriptor from 1024 on. The last two hit the first
  // index entries: they are 2 bytes wide, so one 32-bit value overwrites two of them.
  const size_t fields[] = {4, 12, 24, 28, 32, 40, 68, 72, 88, 152, 160, 176, 184, 188, 192, 196, 200, 208, 212,
                           1024, 1028, 1024 + 80, 1024 + 82};
  for (size_t at : fields) {
    for (uint32_t value : {0u, 1u, 0xFFFFu, 0x7FFFFFFFu, 0xFFFFFFFFu, static_cast<uint32_t>(gen())}) {
      // Starting from the good bytes again keeps the damage to one field per file: 23 fields with
      // 6 values make 138 files.
      auto bytes = good;
      test::Put32(bytes, at, value);
      check(bytes, "field " + std::to_string(at) + " = " + std::to_string(value));
    }
  }
}

TEST_F(SitxTest, StorageReadsAndWritesASingleFileMap) {
  auto name = Name("user.sitx");
  TMapRegister reg;
  reg.RealPlace = 1;
  std::strcpy(reg.Name, "Garden");
  std::strcpy(reg.List.FileName, "user.sitx");
  {
    TMapStorage s;
    ASSERT_EQ(s.CreatePasp(name.c_str(), &reg, "map.rsc", 0, 0, nullptr, nullptr), 1) << s.GetLastError();
    EXPECT_EQ(s.IsSitXActive(), 1);
    EXPECT_EQ(s.IsRealPlace(), 2);
    EXPECT_STREQ(s.GetListDesc(1)->HeadFile, "user.sitx");
    // The map is saved and its storage closed before the copy is made, so both names lead to the
    // same finished contents.
    ASSERT_EQ(s.Save(0), 1);
  }
  // The same file under another extension is still a single-file map.
  ASSERT_TRUE(CopyFile(name, Name("copy.sit"), false));
  for (const char* file : {"user.sitx", "copy.sit"}) {
    TMapStorage s;
    auto n = Name(file);
    ASSERT_EQ(s.OpenPasp(n.c_str(), 0), 1) << file << " " << s.GetLastError();
    EXPECT_EQ(s.IsSitXActive(), 1);
    EXPECT_EQ(s.Count(), 1);
    EXPECT_STREQ(s.Head().Register.Name, "Garden");
    // The four parts add up to 5144 bytes, and the length must be the same under both extensions.
    EXPECT_EQ(s.GetSitX()->Head().PaspLength, 848u + 1728 + 1032 + 1536);
  }
}

}  // namespace
}  // namespace kst

namespace kst {
namespace {

TEST_F(SitxTest, CodedMapThroughTheStorageAndCopies) {
  auto name = Name("coded_map.sitx");
  TMapRegister reg;
  std::strcpy(reg.Name, "Vault");
  {
    TMapStorage s;
    ASSERT_EQ(s.CreatePasp(name.c_str(), &reg, "map.rsc", 0, 0, nullptr, nullptr, u"pass", 8), 1);
    EXPECT_EQ(s.IsDataCoded(), 1);
    ASSERT_EQ(s.Save(0), 1);
  }
  {
    TMapStorage s;
    // One storage object goes through two refusals and then opens the map, so a failed OpenPasp
    // must leave it ready for another try.
    EXPECT_EQ(s.OpenPasp(name.c_str(), 0), 0);
    EXPECT_EQ(s.GetLastError(), 60050);
    EXPECT_EQ(s.OpenPasp(name.c_str(), 0, nullptr, nullptr, 0, nullptr, u"nope", 8), 0);
    EXPECT_EQ(s.GetLastError(), 60050);
    ASSERT_EQ(s.OpenPasp(name.c_str(), 0, nullptr, nullptr, 0, nullptr, u"pass", 8), 1);
    EXPECT_STREQ(s.Head().Register.Name, "Vault");
  }
  // The password's text is nowhere in the file.
  auto bytes = test::ReadBytes(dir_.file("coded_map.sitx"));
  // The password as UTF-16 with the low byte first, the form in which it would lie in the file if
  // it were stored as text.
  const unsigned char wide[8] = {'p', 0, 'a', 0, 's', 0, 's', 0};
  EXPECT_EQ(std::search(bytes.begin(), bytes.end(), wide, wide + 8), bytes.end());
  // Copying and moving a single-file map.
  TSitXKst x;
  ASSERT_EQ(x.Create(Name("scratch.sitx").c_str(), nullptr, 0, nullptr, nullptr), 1);
  auto copy = Name("copied.sitx"), moved = Name("moved.sitx");
  // The last argument selects copying with 0 or moving with 1, and a move removes the source. No
  // password is passed, yet x reports coded data afterwards, as the source map is coded.
  EXPECT_EQ(x.LoadData(name.c_str(), copy.c_str(), 0), 1);
  EXPECT_EQ(x.IsDataCoded(), 1);
  EXPECT_TRUE(FileExists(name));
  EXPECT_EQ(x.LoadData(copy.c_str(), moved.c_str(), 1), 1);
  EXPECT_FALSE(FileExists(copy));
  EXPECT_TRUE(FileExists(moved));
}

}  // namespace
}  // namespace kst

namespace kst {
namespace {

TEST_F(SitxTest, ZeroBlockSizesReadAsTheDefaults) {
  auto name = Name("zero.sitx");
  {
    TSitXKst x;
    ASSERT_EQ(x.Create(name.c_str(), nullptr, 0, nullptr, nullptr), 1);
  }
  auto bytes = test::ReadBytes(dir_.file("zero.sitx"));
  // These are the size fields of the four classes; the block counts between them keep their
  // values.
  for (size_t at : {32u, 40u, 48u, 56u}) test::Put32(bytes, at, 0);
  test::WriteBytes(dir_.file("zero.sitx"), bytes);
  TSitXKst y;
  ASSERT_EQ(y.Open(name.c_str(), 0), 1);
  EXPECT_EQ(y.Head().ClassSize0, 0x4000u);
  EXPECT_EQ(y.Head().ClassSize1, 0x20000u);
  EXPECT_EQ(y.Head().ClassSize2, 0x40000u);
  EXPECT_EQ(y.Head().ClassSize3, 0x100000u);
  // Class 0 covers blocks 1 to 16, so block 17 is the first of class 1. That class has 4096
  // blocks, which makes block 4113 the first of class 2. Both positions come out right only if the
  // default sizes are used in the calculation too.
  EXPECT_EQ(y.BlockPosition(17), 1024 + 16 * 0x4000);
  EXPECT_EQ(y.BlockPosition(4113), 1024 + 16 * 0x4000 + int64_t(4096) * 0x20000);
}

}  // namespace
}  // namespace kst

namespace kst {
namespace {

TEST_F(SitxTest, ThePasswordIsAskedWhileMessagesAreOn) {
  const char* path = std::getenv("LD_LIBRARY_PATH");
  KST_NEED(path && std::strstr(path, "fakedialogs"), "the stand-in dialog library on LD_LIBRARY_PATH (ctest sets it)");
  auto name = Name("asked.sitx");
  {
    TSitXKst x;
    ASSERT_EQ(x.Create(name.c_str(), u"right", 10, nullptr, nullptr), 1);
    // Something is written so that the file is not empty and its password really has to match.
    auto head = Pattern(100, 10);
    x.WriteHead(0, head.data(), 100);
  }
  TSitXKst y;
  EXPECT_EQ(y.Open(name.c_str(), 0, nullptr, 0, 0), 60050);  // messages off: nobody is asked
  SetMessageEnable(1);
  EXPECT_EQ(y.Open(name.c_str(), 0, nullptr, 0, 0), 1);
  SetMessageEnable(0);
  EXPECT_EQ(y.IsDataCoded(), 1);
}

}  // namespace
}  // namespace kst
