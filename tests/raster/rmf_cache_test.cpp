// The local caches of server rasters, offline: the block cache's head,
// index and block placement byte for byte, its refusals and damaged heads;
// the page cache's flag area and chunked reads through a stand-in of the
// server link; the naming rules and the cache folder.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "common/test_paths.h"
#include "kstmap/cachepath.h"
#include "raster/kst_rmf_cache.h"
#include "raster/kst_rmf_server.h"
#include "platform/kst_file.h"
#include "raster/kst_rmf.h"
#include "raster/rmf_fixture.h"

using kst::TFileCache;
using kst::TRmfCache;
using kst::test::ScratchDir;
using rmftest::Wide;

namespace {

SYSTEMTIME At(int h, int m, int s) {
  SYSTEMTIME t{};
  t.wYear = 2026;
  t.wMonth = 12;
  t.wDay = 1;
  t.wHour = WORD(h);
  t.wMinute = WORD(m);
  t.wSecond = WORD(s);
  return t;
}

uint32_t U32(const std::vector<unsigned char>& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

}  // namespace

TEST(RmfCache, HeadIndexAndBlockPlacement) {
  ScratchDir dir("rmf_cache");
  const std::string source = dir.file("a.rsw");
  TRmfCache cache;
  ASSERT_EQ(cache.Open(Wide(source).c_str(), 100, 0, At(10, 15, 30)), 1);
  EXPECT_EQ(cache.Head().Entries, 116u);
  EXPECT_EQ(cache.Head().DataStart, 1024u);  // 176 + 464 rounded up
  EXPECT_EQ(cache.Head().NextFree, 1u);
  std::vector<char> a(4096, 'a'), b(4097, 'b'), big(262144, 'c'), over(262145, 'd');
  ASSERT_EQ(cache.WriteBlock(a.data(), int(a.size()), 0), 1);
  EXPECT_EQ(cache.Descriptor(0), (1u << 24) | 1u);  // at 4096
  EXPECT_EQ(cache.Head().NextFree, 8u);
  ASSERT_EQ(cache.WriteBlock(b.data(), int(b.size()), 1), 1);
  EXPECT_EQ(cache.Descriptor(1), (2u << 24) | 2u);  // 2 units at 8192
  ASSERT_EQ(cache.WriteBlock(big.data(), int(big.size()), 2), 1);
  EXPECT_EQ(cache.Descriptor(2) >> 24, 64u);
  EXPECT_EQ(cache.WriteBlock(over.data(), int(over.size()), 3), 0);
  EXPECT_EQ(cache.WriteBlock(a.data(), 10, 116), 0);
  uint64_t position;
  uint32_t length;
  EXPECT_EQ(TRmfCache::DescriptorToOffset(cache.Descriptor(1), position, length), 8192u);
  EXPECT_EQ(position, 8192u);
  EXPECT_EQ(TRmfCache::OffsetToDescriptor(8192, 4097), cache.Descriptor(1));
  // Sections go to the next free 1024-byte unit.
  std::vector<char> header(320, 0);
  std::memcpy(header.data(), "MTW", 4);
  ASSERT_EQ(cache.WriteByType(header.data(), 320, -1), 320);
  std::vector<char> back(4097);
  EXPECT_EQ(cache.ReadBlock(back.data(), 4097, 1), 4097);
  EXPECT_EQ(back[4096], 'b');
  EXPECT_EQ(cache.ReadBlock(back.data(), 4097, 0), 0);  // stored 4096 < asked
  EXPECT_EQ(cache.ReadByType(back.data(), 320, -1), 320);
  EXPECT_EQ(cache.ReadByType(back.data(), 321, -1), 0);
  cache.Close();

  // The bytes on disk.
  const std::vector<unsigned char> file = kst::test::ReadBytes(source + ".tch");
  ASSERT_GE(file.size(), 176u);
  EXPECT_EQ(U32(file, 0), 0x00434D52u);
  EXPECT_EQ(U32(file, 4), 176u);
  EXPECT_EQ(U32(file, 8), 0x20000u);
  EXPECT_EQ(U32(file, 16), 116u);
  EXPECT_EQ(U32(file, 20), 176u);
  EXPECT_EQ(U32(file, 24), 3u);
  EXPECT_EQ(U32(file, 28), 1024u);
  EXPECT_EQ(U32(file, 36), 10u);
  EXPECT_EQ(U32(file, 48), 0x0057544Du);  // the kind from the header section
  EXPECT_EQ(U32(file, 176 + 4), (2u << 24) | 2u);
  EXPECT_EQ(file[4096], 'a');
  EXPECT_EQ(TRmfCache::CheckExist(Wide(source).c_str(), 0), 0x0057544Du);
  EXPECT_EQ(TRmfCache::CheckExist(Wide(source).c_str(), 1), 0u);

  // Another update time: a writable cache starts again empty.
  ASSERT_EQ(cache.Open(Wide(source).c_str(), 100, 0, At(10, 15, 31)), 1);
  EXPECT_EQ(cache.Descriptor(1), 0u);
  SYSTEMTIME t;
  ASSERT_EQ(cache.GetCondition(t), 1);
  EXPECT_EQ(t.wSecond, 31);
  EXPECT_EQ(t.wYear, 2000);
}

TEST(RmfCache, DamagedHeadsAreNotTrusted) {
  ScratchDir dir("rmf_cache_bad");
  const std::string source = dir.file("b.rsw");
  const std::string path = source + ".tch";
  {
    TRmfCache cache;
    ASSERT_EQ(cache.Create(Wide(path).c_str(), 10, At(1, 2, 3)), 1);
  }
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
  } cases[] = {
      {"entry count beyond the format", 16, 0x7FFFFFFFu},
      {"no entries", 16, 0},
      {"index elsewhere", 20, 999},
      {"data start inside the index", 28, 100},
      {"another signature", 0, 0x12345678u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> bytes = kst::test::ReadBytes(path);
    std::memcpy(bytes.data() + c.at, &c.value, 4);
    kst::test::WriteBytes(path, bytes);
    TRmfCache cache;
    // Writable: made again, sound.
    ASSERT_EQ(cache.Open(Wide(source).c_str(), 10, 0, At(1, 2, 3)), 1);
    EXPECT_EQ(cache.Head().Entries, 26u);
  }
  // A head shorter than 176 bytes.
  kst::test::WriteBytes(path, std::vector<unsigned char>(100, 0));
  TRmfCache cache;
  EXPECT_EQ(cache.Open(Wide(source).c_str(), 10, 0, At(1, 2, 3)), 0);
  EXPECT_EQ(cache.IsActive(), 0);
  EXPECT_EQ(cache.Create(nullptr, 10, At(0, 0, 0)), 0);
  EXPECT_EQ(cache.Create(Wide(path).c_str(), 0, At(0, 0, 0)), 0);
}

TEST(RmfCache, Names) {
  ScratchDir dir("rmf_cache_names");
  ASSERT_EQ(mapSetCachePath((dir.path() + "/").c_str()), 1);
  EXPECT_EQ(TRmfCache::MakeName(u"C:\\data\\a.rsw", 1), u"C:\\data\\a.rsw.1.tch");
  EXPECT_EQ(TRmfCache::MakeName(u"/data/a.rsw", 0), u"/data/a.rsw.tch");
  const std::u16string server = TRmfCache::MakeName(u"HOST#srv#2047#ALIAS#rasters/city.rsw", 2);
  const std::u16string folder = reinterpret_cast<const char16_t*>(mapGetCachePathUn());
  EXPECT_EQ(server, folder + u"HOST#srv#2047#ALIAS#rasters_city.rsw.2.tch");
  char16_t small[200];
  EXPECT_EQ(TRmfCache::MakeName(u"a.rsw", 0, small, 100), 0);
  kst::ResetCachePath();
}

TEST(RmfCache, CacheFolder) {
  ScratchDir dir("rmf_cache_folder");
  const std::string before = mapGetCachePath();
  EXPECT_NE(before.find("Velmoran.Cache/"), std::string::npos);
  EXPECT_EQ(mapSetCachePath(nullptr), 0);
  EXPECT_EQ(mapSetCachePath(""), 0);
  EXPECT_EQ(mapSetCachePath((dir.path() + "/missing/deeper").c_str()), 0);
  EXPECT_EQ(mapGetCachePath(), before);
  ASSERT_EQ(mapSetCachePath((dir.path() + "/made").c_str()), 1);
  EXPECT_EQ(std::string(mapGetCachePath()), dir.path() + "/made");
  // A UTF-16 path that cannot be made is refused and leaves the folder.
  EXPECT_EQ(mapSetCachePathUn(reinterpret_cast<const WCHAR*>(Wide(dir.path() + "/no/such").c_str())), 0);
  EXPECT_EQ(std::string(mapGetCachePath()), dir.path() + "/made");
  ASSERT_EQ(mapSetCachePathUn(reinterpret_cast<const WCHAR*>(Wide(dir.path()).c_str())), 1);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(mapGetCachePathUn())), Wide(dir.path()));
  kst::ResetCachePath();
}

namespace {

// The server link's part reads: every fetch counted by page.
std::map<int64_t, int> gFetches;
int64_t gSourceLength = 0;
int32_t ReadPart(intptr_t, int32_t, int64_t offset, void* buffer, int32_t length, int32_t part) {
  if (part != -101 || offset < 0 || offset >= gSourceLength) return 0;
  ++gFetches[offset / 131072];
  const int n = int(std::min<int64_t>(length, gSourceLength - offset));
  for (int i = 0; i < n; ++i) static_cast<char*>(buffer)[i] = char((offset + i) % 251);
  return n;
}

}  // namespace

TEST(RmfCache, PageCacheReadsInChunksThroughTheLink) {
  ScratchDir dir("rmf_pages");
  const kst::RmfServerAccess saved = kst::RmfServer();
  kst::RmfServerAccess link{};
  link.readRmfEx = ReadPart;
  kst::InstallRmfServerAccess(link);
  gFetches.clear();
  gSourceLength = 1000000;
  TRmfCache cache;
  ASSERT_EQ(cache.OpenTif(Wide(dir.file("t.rsw")).c_str(), 7, 8, gSourceLength), 1);
  std::vector<char> buffer(300000);
  EXPECT_EQ(cache.ReadTif(100000, buffer.data(), 300000, 1, 5), 300000);
  EXPECT_EQ(gFetches.size(), 4u);
  for (int p = 0; p < 4; ++p) EXPECT_EQ(gFetches[p], 1) << p;
  for (int i : {0, 31071, 131072, 299999}) EXPECT_EQ(buffer[size_t(i)], char((100000 + i) % 251)) << i;
  // Present pages are read without the link; the last page is short.
  EXPECT_EQ(cache.ReadTif(0, buffer.data(), 1000, 0, 0), 1000);
  EXPECT_EQ(cache.ReadTif(990000, buffer.data(), 10000, 1, 5), 10000);
  EXPECT_EQ(gFetches[7], 1);
  EXPECT_EQ(cache.ReadTif(990000, buffer.data(), 20000, 1, 5), 0);  // its last byte lies past the source
  cache.Close();
  // Reopened with the same stamps the pages are kept; another stamp empties.
  gFetches.clear();
  ASSERT_EQ(cache.OpenTif(Wide(dir.file("t.rsw")).c_str(), 7, 8, gSourceLength), 1);
  EXPECT_EQ(cache.ReadTif(100000, buffer.data(), 1000, 0, 0), 1000);
  cache.Close();
  ASSERT_EQ(cache.OpenTif(Wide(dir.file("t.rsw")).c_str(), 7, 9, gSourceLength), 1);
  EXPECT_EQ(cache.ReadTif(100000, buffer.data(), 1000, 0, 0), 0);
  kst::InstallRmfServerAccess(saved);
}

TEST(RmfCache, PageCacheFlagAreas) {
  EXPECT_EQ(TFileCache::FlagLengthFor(3000000000LL), 16384u);
  EXPECT_EQ(TFileCache::FlagLengthFor(20000000000LL), 19074u);
  ScratchDir dir("rmf_flags");
  const std::u16string name = Wide(dir.file("f.tifc"));
  TFileCache page;
  ASSERT_EQ(page.Create(name.c_str(), 1, 2, 20000000000LL), 1);
  EXPECT_EQ(page.Head().DataOffset, 19234u);
  // A page that is not the last must be whole; pages start on page bounds.
  std::vector<char> data(131072, 'p');
  EXPECT_EQ(page.WriteBlock(0, data.data(), 1000), 0);
  EXPECT_EQ(page.WriteBlock(5, data.data(), 131072), 0);
  EXPECT_EQ(page.WriteBlock(131072, data.data(), 131072), 1);
  EXPECT_EQ(page.CheckBlock(131072 + 5), 1);
  EXPECT_EQ(page.CheckBlock(0), 0);
  page.Close();
  // A flag-area length in the head that the source length does not give
  // is not used: the cache starts again empty.
  std::vector<unsigned char> bytes = kst::test::ReadBytes(dir.file("f.tifc"));
  const uint32_t huge = 0x7FFFFFF0u;
  std::memcpy(bytes.data() + 20, &huge, 4);
  kst::test::WriteBytes(dir.file("f.tifc"), bytes);
  ASSERT_EQ(page.Open(name.c_str(), 1, 2, 20000000000LL), 1);
  EXPECT_EQ(page.Head().FlagLength, 19074u);
  EXPECT_EQ(page.CheckBlock(131072), 0);
}

namespace {

// A map server that serves the bytes of one container file.
std::string gServed;
int gBlockReads = 0;
intptr_t ServedLink(const char16_t*, int) { return 1; }
int ServedUp(intptr_t, int, int) { return 1; }
int32_t ServedOpen(intptr_t, const char16_t*, int32_t* flags, void* header, SYSTEMTIME* time) {
  std::memcpy(header, gServed.data(), 320);
  *flags = 0;
  *time = At(10, 15, 30);
  return 3;
}
int32_t ServedRead(intptr_t, int32_t, uint32_t offset, void* buffer, int32_t length, int32_t, int32_t section) {
  if (offset + uint64_t(length) > gServed.size()) return 0;
  std::memcpy(buffer, gServed.data() + offset, size_t(length));
  if (section >= 0) ++gBlockReads;
  return length;
}

}  // namespace

TEST(RmfCache, ServerBlocksAreReadOnceThroughTheCache) {
  ScratchDir dir("rmf_served");
  ASSERT_EQ(mapSetCachePath(dir.path().c_str()), 1);
  // The served file: two blocks, one packed by the LZW-type coder.
  std::vector<char> smooth(65536), noise(65536);
  std::mt19937 rng(3);
  for (size_t i = 0; i < smooth.size(); ++i) smooth[i] = char(i / 300), noise[i] = char(rng());
  {
    kst::TRmf local;
    ASSERT_EQ(local.Create(Wide(dir.file("served.rsw")).c_str(), 512, 256, 8, 1, 0, 1, nullptr), 1);
    local.Label(kst::kLabelRsw);
    local.CompressNumber(1);
    ASSERT_LT(local.WriteBlock(0, 0, smooth.data(), 65536), 65536);
    ASSERT_EQ(local.WriteBlock(0, 1, noise.data(), 65536), 65536);
    ASSERT_NE(local.Save(0), 0);
  }
  const std::vector<unsigned char> bytes = kst::test::ReadBytes(dir.file("served.rsw"));
  gServed.assign(bytes.begin(), bytes.end());
  const kst::RmfServerAccess saved = kst::RmfServer();
  kst::RmfServerAccess server{};
  server.linkByAlias = ServedLink;
  server.linkIsUp = ServedUp;
  server.openRmf = ServedOpen;
  server.readRmf = ServedRead;
  kst::InstallRmfServerAccess(server);
  gBlockReads = 0;
  const char16_t* name = u"HOST#remote#2047#ALIAS#maps/served.rsw";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    kst::TRmf rmf;
    ASSERT_EQ(rmf.Open(name), 1);
    ASSERT_EQ(rmf.ReadBlockDesc(), 1);
    ASSERT_NE(rmf.GetCache(), nullptr);
    const char* a = rmf.GetBlockAddress(0, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(std::memcmp(a, smooth.data(), 65536), 0);
    const char* b = rmf.GetBlockAddress(0, 1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::memcmp(b, noise.data(), 65536), 0);
    EXPECT_EQ(gBlockReads, 2);  // the second round reads both from the cache
  }
  EXPECT_TRUE(kst::FileExists(Wide(dir.path() + "/HOST#remote#2047#ALIAS#maps_served.rsw.tch")));
  // The server cannot be reached: header, block table and blocks come from
  // the cache alone.
  kst::RmfServerAccess down = server;
  down.linkByAlias = [](const char16_t*, int) -> intptr_t { return 0; };
  kst::InstallRmfServerAccess(down);
  {
    kst::TRmf cached;
    ASSERT_EQ(cached.Open(name), 1);
    EXPECT_EQ(cached.Width(), 512);
    ASSERT_EQ(cached.ReadBlockDesc(), 1);
    const char* a = cached.GetBlockAddress(0, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(std::memcmp(a, smooth.data(), 65536), 0);
    EXPECT_EQ(gBlockReads, 2);
  }
  // Without a cache it fails to open as before.
  kst::TRmf none;
  EXPECT_EQ(none.Open(u"HOST#remote#2047#ALIAS#maps/other.rsw"), 0);
  EXPECT_EQ(none.Error(), 60003);
  kst::InstallRmfServerAccess(server);
  // A server on this computer gets no cache.
  kst::TRmf near;
  ASSERT_EQ(near.Open(u"HOST#localhost#2047#ALIAS#maps/served.rsw"), 1);
  EXPECT_EQ(near.GetCache(), nullptr);
  near.Close();
  kst::InstallRmfServerAccess(saved);
  kst::ResetCachePath();
}

TEST(RmfCache, DescriptorsStayWithin24BitsAndDamagedHeadsFuzz) {
  ScratchDir dir("rmf_cache_limits");
  const std::string source = dir.file("c.rsw");
  const std::string path = source + ".tch";
  {
    TRmfCache cache;
    ASSERT_EQ(cache.Create(Wide(path).c_str(), 10, At(1, 2, 3)), 1);
  }
  // A next free position at 64 GiB: a block would need a 25-bit position.
  std::vector<unsigned char> bytes = kst::test::ReadBytes(path);
  const uint32_t far = 0x3FFFFFC0u;  // 1024-byte units
  std::memcpy(bytes.data() + 32, &far, 4);
  kst::test::WriteBytes(path, bytes);
  {
    TRmfCache cache;
    ASSERT_EQ(cache.Open(Wide(source).c_str(), 10, 0, At(1, 2, 3)), 1);
    std::vector<char> block(100, 'x');
    EXPECT_EQ(cache.WriteBlock(block.data(), 100, 0), 0);
    EXPECT_EQ(cache.Descriptor(0), 0u);
  }
  // Random damage to the head: opening never reads outside the file's own
  // index and either takes a sound cache or makes a new one.
  {
    TRmfCache cache;
    ASSERT_EQ(cache.Create(Wide(path).c_str(), 10, At(1, 2, 3)), 1);
    std::vector<char> block(5000, 'y');
    ASSERT_EQ(cache.WriteBlock(block.data(), 5000, 3), 1);
  }
  const std::vector<unsigned char> good = kst::test::ReadBytes(path);
  std::mt19937 rng(21);
  for (int round = 0; round < 60; ++round) {
    std::vector<unsigned char> bad = good;
    for (int k = 0; k < 4; ++k) bad[rng() % 240] = (unsigned char)rng();
    kst::test::WriteBytes(path, bad);
    TRmfCache cache;
    if (cache.Open(Wide(source).c_str(), 10, 0, At(1, 2, 3))) {
      std::vector<char> back(5000);
      cache.ReadBlock(back.data(), 5000, 3);
      EXPECT_LE(cache.Head().Entries, 1048592u);
    }
  }
}
