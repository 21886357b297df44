// The local caches of server data: the sheet cache (".mch") with its areas,
// blocks, free list, passport and keying, and the classifier cache
// (".rch"); their file names, folders and modes; damaged files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "kstmap/cachepath.h"
#include "kstmap/mapcache.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "raster/kst_rmf_cache.h"
#include "server/kst_mapcache.h"
#include "common/file_modes.h"
#include "common/test_paths.h"

namespace fs = std::filesystem;
using kst::test::RandomBytes;
using kst::test::RunBoundByFileModes;
using kst::test::ReadBytes;
using kst::test::ScratchDir;
using kst::test::WriteBytes;

namespace {

constexpr int B = TMapCache::kBlock;
const char16_t* kPath = u"HOST#peer.example#2047#ALIAS#Maps/city.sitx";


struct Key {
  uint8_t bytes[32];
  explicit Key(uint8_t seed) {
    for (int i = 0; i < 32; ++i) bytes[i] = static_cast<uint8_t>(seed + 13 * i + 1);
  }
};

// Each test gets its own cache folder; the library's folder comes back
// afterwards.
class MapCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cache_ = dir_.path() + "/a/b/cache";
    fs::create_directories(cache_);
    ASSERT_EQ(mapSetCachePath(cache_.c_str()), 1);
    ASSERT_EQ(mapSetMapCacheSubfolder(nullptr), 1);
  }
  void TearDown() override {
    mapSetMapCacheSubfolder(nullptr);
    kst::ResetCachePath();
  }
  std::string NameOf(const char16_t* path, int number) {
    char16_t name[1024];
    EXPECT_EQ(TMapCache::MakeName(path, number, name, sizeof name), 1);
    return kst::Utf16ToAnsi(name);
  }
  std::vector<uint8_t> Read(TMapCache& cache, int area, int64_t at, int length) {
    std::vector<uint8_t> out(size_t(length), 0);
    out.resize(size_t(std::max(0, cache.ReadArea(area, at, out.data(), length))));
    return out;
  }

  ScratchDir dir_{"map_cache"};
  std::string cache_;
};

std::vector<uint8_t> Bytes(size_t n, unsigned seed) {
  auto r = RandomBytes(n, seed);
  return std::vector<uint8_t>(r.begin(), r.end());
}

TEST_F(MapCacheTest, RecordsOfTheFourAreasReadBackAfterReopening) {
  const Key key(5);
  const auto heads = Bytes(48 * 40, 1), metric = Bytes(3 * B + 1000, 2), semn = Bytes(5000, 3),
             draw = Bytes(777, 4);
  {
    TMapCache cache;
    ASSERT_NE(cache.Open(kPath, 1, 48 * 100, 4 * B, 10000, 1000, key.bytes, 32), 0);
    EXPECT_TRUE(cache.IsCoded());
    EXPECT_EQ(cache.WriteHeadRecord(0, heads.data(), int(heads.size())), int(heads.size()));
    EXPECT_EQ(cache.WriteDataRecord(0, metric.data(), int(metric.size())), int(metric.size()));
    EXPECT_EQ(cache.WriteSemnRecord(0, semn.data(), int(semn.size())), int(semn.size()));
    EXPECT_EQ(cache.WriteDrawRecord(0, draw.data(), int(draw.size())), int(draw.size()));
    cache.SetListMode(77);
    EXPECT_EQ(cache.BlockCount(), 7u);
  }
  TMapCache cache;
  ASSERT_NE(cache.Open(kPath, 1, 48 * 100, 4 * B, 10000, 1000, key.bytes, 32), 0);
  EXPECT_EQ(cache.BlockCount(), 7u);
  EXPECT_EQ(cache.ListMode(), 77u);
  EXPECT_EQ(Read(cache, TMapCache::kHead, 0, int(heads.size())), heads);
  EXPECT_EQ(Read(cache, TMapCache::kData, 0, int(metric.size())), metric);
  // A read inside, across two spans, and one that runs past the end.
  EXPECT_EQ(Read(cache, TMapCache::kData, B - 100, 300),
            std::vector<uint8_t>(metric.begin() + B - 100, metric.begin() + B + 200));
  EXPECT_EQ(Read(cache, TMapCache::kData, 3 * B + 900, 500),
            std::vector<uint8_t>(metric.begin() + 3 * B + 900, metric.end()));
  EXPECT_EQ(Read(cache, TMapCache::kSemn, 100, 200), std::vector<uint8_t>(semn.begin() + 100, semn.begin() + 300));
  EXPECT_EQ(Read(cache, TMapCache::kDraw, 0, 777), draw);
  EXPECT_TRUE(Read(cache, TMapCache::kDraw, 777, 10).empty());
  EXPECT_TRUE(Read(cache, TMapCache::kData, 5 * B, 10).empty());
  EXPECT_EQ(cache.CheckMode(77, heads.data()), 0);
  EXPECT_EQ(cache.CheckMode(78, heads.data()), 1);
  EXPECT_EQ(cache.CheckMode(77, heads.data() + 48), 1);
}

// The keying of a cache that holds blocks: a table of reopenings.
TEST_F(MapCacheTest, AnotherKeyOrCodingStateEmptiesTheCache) {
  const Key a(1), b(2);
  struct Case {
    const char* what;
    const uint8_t* first;
    const uint8_t* second;
    bool kept;   // the records survive
    bool coded;  // coded afterwards
  } cases[] = {
      {"same key", a.bytes, a.bytes, true, true},
      {"other key", a.bytes, b.bytes, false, true},
      {"coded then no key", a.bytes, nullptr, false, false},
      {"plain then key", nullptr, a.bytes, false, true},
      {"plain then plain", nullptr, nullptr, true, false},
  };
  const auto record = Bytes(3000, 9);
  const char16_t* path = u"HOST#h#1#ALIAS#keys";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      TMapCache cache;
      ASSERT_NE(cache.Open(path, 1, 1000, 10000, 1000, 1000, c.first, c.first ? 32 : 0), 0);
      ASSERT_EQ(cache.WriteDataRecord(0, record.data(), 3000), 3000);
    }
    TMapCache cache;
    ASSERT_NE(cache.Open(path, 1, 1000, 10000, 1000, 1000, c.second, c.second ? 32 : 0), 0);
    EXPECT_EQ(cache.IsCoded(), c.coded);
    EXPECT_EQ(cache.BlockCount(), c.kept ? 1u : 0u);
    EXPECT_EQ(Read(cache, TMapCache::kData, 0, 3000), c.kept ? record : std::vector<uint8_t>());
    TDataCoder coder;
    if (c.second) coder.SetKey(c.second, 32, 1);
    EXPECT_EQ(cache.Head().CheckValue, c.second ? coder.CheckCode(nullptr, 0) : 0u);
    cache.Close();
    fs::remove(NameOf(path, 1));
  }
  // The keying results on an open cache.
  TMapCache cache;
  ASSERT_NE(cache.Open(path, 1, 1000, 10000, 1000, 1000, a.bytes, 32), 0);
  EXPECT_EQ(cache.SetAccess(a.bytes, 32), 1);
  EXPECT_EQ(cache.SetAccess(b.bytes, 32), -1);
  EXPECT_EQ(cache.SetAccess(nullptr, 0), 0);
  EXPECT_FALSE(cache.IsCoded());
}

TEST_F(MapCacheTest, AWriteOverTheEndOfASpanTakesANewBlock) {
  TMapCache cache;
  ASSERT_NE(cache.Open(kPath, 2, 1000, 3 * B, 1000, 1000, nullptr, 0), 0);
  const auto first = Bytes(B - 6, 1);
  ASSERT_EQ(cache.WriteDataRecord(0, first.data(), B - 6), B - 6);
  const uint32_t before = cache.BlockCount();
  const auto ten = Bytes(10, 2);
  ASSERT_EQ(cache.WriteDataRecord(B - 6, ten.data(), 10), 10);
  EXPECT_EQ(cache.BlockCount(), before + 1);
  EXPECT_EQ(cache.AreaOf(TMapCache::kData)->LastSpan, 1u);
  EXPECT_EQ(cache.AreaOf(TMapCache::kData)->LastUsed, 4u);
  EXPECT_EQ(cache.GetBlockNumberByDataIndex(1), int(before + 1));
  EXPECT_EQ(Read(cache, TMapCache::kData, B - 6, 10), ten);
  // A start past the used end (more than 16 bytes) is refused.
  EXPECT_EQ(cache.WriteDataRecord(B + 4 + 17, ten.data(), 10), 0);
}

TEST_F(MapCacheTest, FreedBlocksAreTakenNewestFirst) {
  TMapCache cache;
  ASSERT_NE(cache.Open(kPath, 3, 1000, 8 * B, 1000, 1000, nullptr, 0), 0);
  const auto span = Bytes(B, 3);
  for (int s = 0; s < 5; ++s) ASSERT_EQ(cache.WriteDataRecord(int64_t(s) * B, span.data(), B), B);
  ASSERT_EQ(cache.GetBlockNumberByDataIndex(2), 3);
  ASSERT_EQ(cache.GetBlockNumberByDataIndex(4), 5);
  cache.SetBlockNumberForDataIndex(2, 0);
  cache.SetBlockNumberForDataIndex(4, 0);
  EXPECT_EQ(cache.FreeCount(), 2);
  ASSERT_EQ(cache.WriteDataRecord(5 * B, span.data(), 10), 10);
  ASSERT_EQ(cache.WriteDataRecord(6 * B, span.data(), 10), 10);
  EXPECT_EQ(cache.GetBlockNumberByDataIndex(5), 5);
  EXPECT_EQ(cache.GetBlockNumberByDataIndex(6), 3);
  EXPECT_EQ(cache.BlockCount(), 5u);
  EXPECT_EQ(cache.GetFreeBlockNumber(), 6);
  // Ten freed blocks: the list keeps nine.
  for (int s = 0; s < 7; ++s) cache.SetBlockNumberForDataIndex(s, 0);
  for (int b = 1; b <= 5; ++b) cache.SetBlockNumberForDrawIndex(0, b), cache.SetBlockNumberForDrawIndex(0, 0);
  EXPECT_EQ(cache.FreeCount(), 9);
}

TEST_F(MapCacheTest, PassportSpansReadBackWithTheirOwnStartAndLength) {
  const Key key(7);
  TMapCache cache;
  ASSERT_NE(cache.Open(kPath, 4, 1000, 1000, 1000, 1000, key.bytes, 32), 0);
  const auto passport = Bytes(848, 11), sheet = Bytes(1728, 12);
  ASSERT_EQ(cache.WritePaspRecord(0, passport.data(), 848), 848);
  ASSERT_EQ(cache.WritePaspRecord(848, sheet.data(), 1728), 1728);
  std::vector<uint8_t> a(848), b(1728), whole(848 + 1728);
  ASSERT_EQ(cache.ReadPaspRecord(0, a.data(), 848), 848);
  ASSERT_EQ(cache.ReadPaspRecord(848, b.data(), 1728), 1728);
  EXPECT_EQ(a, passport);
  EXPECT_EQ(b, sheet);
  ASSERT_EQ(cache.ReadPaspRecord(0, whole.data(), int(whole.size())), int(whole.size()));
  EXPECT_NE(std::vector<uint8_t>(whole.begin() + 848, whole.end()), sheet);
  // Outside the 2864-byte area.
  EXPECT_EQ(cache.WritePaspRecord(2800, sheet.data(), 100), 0);
  EXPECT_EQ(cache.ReadPaspRecord(-1, a.data(), 10), 0);
}

TEST_F(MapCacheTest, EncipheredFileHoldsNeitherThePlainRecordsNorTheKey) {
  const Key key(9);
  const std::string text = "Municipal boundary record, readable when not enciphered. ";
  std::vector<uint8_t> record;
  while (record.size() < 20000) record.insert(record.end(), text.begin(), text.end());
  {
    TMapCache cache;
    ASSERT_NE(cache.Open(kPath, 5, 100000, 100000, 100000, 1000, key.bytes, 32), 0);
    ASSERT_EQ(cache.WriteDataRecord(0, record.data(), int(record.size())), int(record.size()));
    ASSERT_EQ(cache.WriteSemnRecord(0, record.data(), 333), 333);
    ASSERT_EQ(cache.WritePaspRecord(0, record.data(), 848), 848);
  }
  const auto file = ReadBytes(NameOf(kPath, 5));
  const std::string bytes(file.begin() + 64, file.end());
  EXPECT_EQ(bytes.find(text.substr(0, 24)), std::string::npos);
  EXPECT_EQ(std::string(file.begin(), file.end()).find(std::string(key.bytes, key.bytes + 16)), std::string::npos);
  // The same records plain are there as they are.
  TMapCache plain;
  ASSERT_NE(plain.Open(kPath, 6, 100000, 100000, 1000, 1000, nullptr, 0), 0);
  ASSERT_EQ(plain.WriteDataRecord(0, record.data(), int(record.size())), int(record.size()));
  plain.Close();
  const auto open = ReadBytes(NameOf(kPath, 6));
  EXPECT_NE(std::string(open.begin(), open.end()).find(text), std::string::npos);
}

TEST_F(MapCacheTest, NamesStayInsideTheCacheFolderAndAreOwnerOnly) {
  auto tree = [&] {
    std::set<std::string> files;
    for (auto& e : fs::recursive_directory_iterator(dir_.path())) files.insert(e.path().string());
    return files;
  };
  const auto before = tree();
  const char16_t* paths[] = {
      u"HOST#../../../x#2047#ALIAS#map",
      u"HOST#a/../../..#1#ALIAS#../../y",
      u"HOST#h\\..\\..\\z#1#ALIAS#..\\w",
      u"host#/tmp/abs#1#alias#/etc/q",
  };
  for (const char16_t* path : paths) {
    TMapCache cache;
    ASSERT_NE(cache.Open(path, 1, 1000, 1000, 1000, 1000, nullptr, 0), 0);
    TRscCache rsc;
    ASSERT_EQ(rsc.Open(path, nullptr, 0, nullptr), 1);
  }
  for (const std::string& name : tree()) {
    if (before.count(name)) continue;
    EXPECT_EQ(fs::path(name).parent_path(), fs::path(cache_)) << name;
    struct stat st {};
    ASSERT_EQ(stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
  }
  EXPECT_EQ(NameOf(u"HOST#a/b#1#ALIAS#c\\d", 3), cache_ + "/HOST#a_b#1#ALIAS#c_d_3.mch");
  // The block caches of server rasters follow the same rule.
  for (const char16_t* path : paths) {
    const fs::path raster(kst::Utf16ToAnsi(kst::TRmfCache::MakeName(path, 1)));
    EXPECT_EQ(raster.parent_path(), fs::path(cache_)) << raster;
  }
  char16_t name[1024];
  ASSERT_EQ(TRscCache::MakeName(u"HOST#a/b#1#ALIAS#c.rsc", name, sizeof name), 1);
  EXPECT_EQ(kst::Utf16ToAnsi(name), cache_ + "/HOST#a_b#1#ALIAS#c.rsc.rch");
  // A local name is used as it is.
  EXPECT_EQ(NameOf(u"/data/map.sit", 2), "/data/map.sit_2.mch");
  EXPECT_EQ(TMapCache::MakeName(kPath, 1, name, 200), 0);
}

TEST_F(MapCacheTest, SubfolderTakesTheSheetCaches) {
  ASSERT_EQ(mapSetMapCacheSubfolder(u"user1"), 1);
  struct stat st {};
  ASSERT_EQ(stat((cache_ + "/user1").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(NameOf(u"HOST#h#1#ALIAS#m", 1), cache_ + "/user1/HOST#h#1#ALIAS#m_1.mch");
  // A name whose parent cannot be created leaves no subfolder set.
  EXPECT_EQ(mapSetMapCacheSubfolder(u"missing/deeper"), 0);
  EXPECT_EQ(NameOf(u"HOST#h#1#ALIAS#m", 1), cache_ + "/HOST#h#1#ALIAS#m_1.mch");
  EXPECT_FALSE(fs::exists(cache_ + "/missing"));
  EXPECT_EQ(mapSetMapCacheSubfolder(std::u16string(260, u'a').c_str()), 0);
  EXPECT_EQ(mapSetMapCacheSubfolder(std::u16string(250, u'a').c_str()), 1);
}

// Damaged files: a writable cache is made anew, a read-only one is not
// used; no read reaches past a block or the index.
TEST_F(MapCacheTest, DamagedFilesAreRecreatedOrRefused) {
  const auto record = Bytes(2 * B + 50, 4);
  const std::string name = NameOf(kPath, 9);
  auto fresh = [&] {
    TMapCache cache;
    ASSERT_NE(cache.Open(kPath, 9, 1000, 4 * B, 1000, 1000, nullptr, 0), 0);
    ASSERT_EQ(cache.WriteDataRecord(0, record.data(), int(record.size())), int(record.size()));
  };
  auto poke = [&](size_t at, const std::vector<uint8_t>& bytes) {
    auto file = ReadBytes(name);
    std::copy(bytes.begin(), bytes.end(), file.begin() + at);
    WriteBytes(name, file);
  };
  const size_t dataIndex = 64 + 144 + 1024;
  struct Case {
    const char* what;
    std::function<void()> damage;
    uint32_t blocks;  // block count after reopening
    size_t readable;  // data bytes read back from 0
  } cases[] = {
      {"signature", [&] { poke(0, {'X'}); }, 0, 0},
      {"version", [&] { poke(8, {0, 0, 3, 0}); }, 0, 0},
      {"descriptor length", [&] { poke(20, {0xFF, 0xFF, 0xFF, 0x7F}); }, 0, 0},
      {"descriptor ident", [&] { poke(64, {1, 2}); }, 0, 0},
      {"truncated in the head", [&] { fs::resize_file(name, 30); }, 0, 0},
      {"truncated in the descriptor", [&] { fs::resize_file(name, 1000); }, 0, 0},
      {"truncated in the blocks", [&] { fs::resize_file(name, TMapCache::kDataOffset + B + 100); }, 3, B},
      {"index past the block count", [&] { poke(dataIndex + 2, {200, 0}); }, 3, B},
      {"last span past the index", [&] { poke(64 + 32 + 8, {0xFF, 0xFF, 0, 0}); }, 0, 0},
      {"free list count", [&] { poke(64 + 112, {50, 0}); }, 3, record.size()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    c.damage();
    TMapCache cache;
    ASSERT_NE(cache.Open(kPath, 9, 1000, 4 * B, 1000, 1000, nullptr, 0), 0);
    EXPECT_EQ(cache.BlockCount(), c.blocks);
    std::vector<uint8_t> out(record.size());
    EXPECT_EQ(size_t(cache.ReadDataRecord(0, out.data(), int(out.size()))), c.readable);
    // Still usable for writing: a new span gets a block within the file's rules.
    const int taken = cache.GetFreeBlockNumber();
    EXPECT_GE(taken, 1);
    EXPECT_LE(uint32_t(taken), cache.BlockCount() + 1);
    cache.Close();
    fs::remove(name);
  }
  // A damaged file that can only be read is not used.
  fresh();
  poke(0, {'X'});
  fs::permissions(name, fs::perms::owner_read);
  RunBoundByFileModes([&] {
    TMapCache cache;
    EXPECT_EQ(cache.Open(kPath, 9, 1000, 4 * B, 1000, 1000, nullptr, 0), 0);
    EXPECT_FALSE(cache.IsOpen());
  });
  fs::permissions(name, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(MapCacheTest, ASecondOpenerReadsAndFollowsTheWriter) {
  const Key key(3);
  TMapCache writer;
  ASSERT_NE(writer.Open(kPath, 10, 1000, 2 * B, 1000, 1000, key.bytes, 32), 0);
  const auto one = Bytes(5000, 1);
  ASSERT_EQ(writer.WriteDataRecord(0, one.data(), 5000), 5000);
  writer.Adjust();
  TMapCache reader;
  ASSERT_NE(reader.Open(kPath, 10, 1000, 2 * B, 1000, 1000, key.bytes, 32), 0);
  EXPECT_TRUE(reader.IsReadOnly());
  EXPECT_EQ(Read(reader, TMapCache::kData, 0, 5000), one);
  EXPECT_EQ(reader.WriteDataRecord(0, one.data(), 10), 0);
  const auto two = Bytes(B, 2);
  ASSERT_EQ(writer.WriteDataRecord(5000, two.data(), B), B);
  writer.Adjust();
  reader.Adjust();
  EXPECT_EQ(Read(reader, TMapCache::kData, 5000, B), two);
}

TEST_F(MapCacheTest, GrowingKeepsTheIndexesAndTheirBlocks) {
  TMapCache cache;
  ASSERT_NE(cache.Open(kPath, 11, 1000, 10 * B, 1000, 1000, nullptr, 0), 0);
  const auto span = Bytes(B + 10, 5);
  ASSERT_EQ(cache.WriteDataRecord(0, span.data(), int(span.size())), int(span.size()));
  ASSERT_EQ(cache.WriteHeadRecord(0, span.data(), 480), 480);
  ASSERT_EQ(cache.UpdateSize(1000 * B, 2000 * B, 1000, 1000), 1);
  EXPECT_EQ(cache.AreaOf(TMapCache::kHead)->IndexSize, 2048u);
  EXPECT_EQ(cache.AreaOf(TMapCache::kData)->IndexSize, 4096u);
  EXPECT_EQ(Read(cache, TMapCache::kData, 0, int(span.size())), span);
  EXPECT_EQ(Read(cache, TMapCache::kHead, 0, 480), std::vector<uint8_t>(span.begin(), span.begin() + 480));
  ASSERT_EQ(cache.WriteDataRecord(1500LL * B, span.data(), 100), 100);
  cache.Close();
  ASSERT_NE(cache.Open(kPath, 11, 1000, 10 * B, 1000, 1000, nullptr, 0), 0);
  EXPECT_EQ(Read(cache, TMapCache::kData, 1500LL * B, 100), std::vector<uint8_t>(span.begin(), span.begin() + 100));
}

TEST_F(MapCacheTest, ClearingASheetCacheByName) {
  const Key key(4);
  const auto record = Bytes(4000, 6);
  {
    TMapCache cache;
    ASSERT_NE(cache.Open(kPath, 12, 1000, 10000, 1000, 1000, key.bytes, 32), 0);
    ASSERT_EQ(cache.WriteDataRecord(0, record.data(), 4000), 4000);
  }
  TMapCache other;
  EXPECT_EQ(other.CheckExist(kPath, 12), 1);
  EXPECT_EQ(other.CheckAccess(kPath, 12, key.bytes, nullptr), 1);
  EXPECT_EQ(other.Clear(kPath, 12), 1);
  EXPECT_EQ(other.CheckAccess(kPath, 12, key.bytes, nullptr), 0);  // no block left
  EXPECT_EQ(other.CheckExist(kPath, 13), 0);
}

TEST_F(MapCacheTest, ClassifierCacheKeysAndHeads) {
  const char16_t* path = u"HOST#h#1#ALIAS#rsc/map.rsc";
  const Key a(1), b(2);
  const auto rsc = Bytes(10000, 7);
  {
    TRscCache cache;
    ASSERT_EQ(cache.Open(path, a.bytes, 32, nullptr), 1);
    ASSERT_EQ(cache.Write(rsc.data(), 0, 328), 328);
    ASSERT_EQ(cache.Write(rsc.data() + 1500, 1500, 3000), 3000);  // leaves units filled with 0x7F
    ASSERT_EQ(cache.Write(rsc.data() + 328, 328, 1172), 1172);
    EXPECT_EQ(cache.Head().DataEnd, 5120u);
  }
  std::vector<uint8_t> out(4500);
  {
    TRscCache cache;
    ASSERT_EQ(cache.Open(path, a.bytes, 32, nullptr), 1);
    ASSERT_EQ(cache.Read(out.data(), 0, 4500), 4500);
    EXPECT_EQ(out, std::vector<uint8_t>(rsc.begin(), rsc.begin() + 4500));
    EXPECT_EQ(cache.Read(out.data(), 5000, 200), 0);  // past the data written
    EXPECT_EQ(cache.Read(out.data(), 4500, 100), 100);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 100), std::vector<uint8_t>(100, 0x7F));
  }
  {
    TRscCache cache;  // another key empties it
    ASSERT_EQ(cache.Open(path, b.bytes, 32, nullptr), 1);
    EXPECT_EQ(cache.Head().DataEnd, 0u);
    EXPECT_EQ(cache.Read(out.data(), 0, 10), 0);
    ASSERT_EQ(cache.Write(rsc.data(), 0, 328), 328);
  }
  {
    TRscCache cache;  // plain cache under a classifier head of its own
    ASSERT_EQ(cache.Open(path, nullptr, 0, nullptr), 1);
    ASSERT_EQ(cache.Write(rsc.data(), 0, 2000), 2000);
  }
  TRscCache cache;
  ASSERT_EQ(cache.Open(path, nullptr, 0, rsc.data()), 1);
  EXPECT_EQ(cache.Head().DataEnd, 2000u);
  cache.Close();
  std::vector<uint8_t> other(rsc.begin() + 1, rsc.begin() + 329);
  ASSERT_EQ(cache.Open(path, nullptr, 0, other.data()), 1);  // another classifier: made anew
  EXPECT_EQ(cache.Head().DataEnd, 0u);
  cache.Close();
  // A damaged head makes it anew as well.
  char16_t name[1024];
  ASSERT_EQ(TRscCache::MakeName(path, name, sizeof name), 1);
  WriteBytes(kst::Utf16ToAnsi(name), {'M', 'C', 'H', 0, 64, 0});
  ASSERT_EQ(cache.Open(path, nullptr, 0, nullptr), 1);
  EXPECT_EQ(cache.Head().Version, TRscCache::kVersion);
}

}  // namespace
