// A map held by the test server and read through the local caches of its
// sheets: a first reading fills them; with the server gone the map opens
// asleep from them alone; another client's edit is taken in on the next
// opening; a damaged cache is emptied, never read; a link told to do
// without a cache reads only from the server.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "api/kstmap.h"
#include "common/map_writer.h"
#include "common/paint_picture.h"
#include "common/test_paths.h"
#include "kstmap/cachepath.h"
#include "platform/kst_text.h"
#include "raster/kst_rmf_cache.h"
#include "server/kst_mapcache.h"
#include "server/kst_maplink.h"
#include "object_images.h"
#include "server_fixture.h"
#include "vectormap/kst_mapstorage.h"

namespace kst::test {
namespace {

// A semantics record: one characteristic (code 5) of text "abc".
std::vector<unsigned char> Semantics(unsigned char letter) {
  return {0xFF, 0x7F, 0x0C, 0x00, 0x05, 0x00, 0x00, 0x03, 'a', 'b', letter, 0};
}

std::vector<SheetObjectLayout> Objects() {
  std::vector<SheetObjectLayout> all = {PaintObject(1, kPaintArea, {10, 10, 10, 90, 90, 90, 90, 10, 10, 10}),
                                        PaintObject(0, kPaintRedLine, {50, 5, 50, 95}),
                                        PaintObject(0, kPaintBlueLine, {5, 50, 95, 50})};
  all[0].semantics = Semantics('c');
  all[2].semantics = Semantics('d');
  return all;
}

// One object as the storage reads it: its head, metric and semantics records.
struct Records {
  std::vector<char> head, metric, semantics;
  bool operator==(const Records&) const = default;
};
void PrintTo(const Records& r, std::ostream* out) {
  *out << "{head " << r.head.size() << " metric " << r.metric.size() << " semantics " << r.semantics.size() << "}";
}

uint32_t Word(const char* p, int at) {
  uint32_t w;
  std::memcpy(&w, p + at, 4);
  return w;
}

// Every object of sheet 1; empty when the sheet does not open.
std::vector<Records> ReadObjects(TMapStorage& storage) {
  std::vector<Records> all;
  if (storage.OpenList(1) == 0 || !storage.GetZeroHead(1)) return all;
  const int count = storage.GetZeroHead(1)->Count;
  for (int n = 1; n <= count; ++n) {
    char* metric = nullptr;
    char* semantics = nullptr;
    const char* head = storage.GetObject(1, n, nullptr, &metric, &semantics);
    Records r;
    if (head) r.head.assign(head, head + kObjectHeadSize);
    if (metric) r.metric.assign(metric, metric + Word(metric, 4));
    if (semantics) {
      uint16_t length;
      std::memcpy(&length, semantics + 2, 2);
      r.semantics.assign(semantics, semantics + length);
    }
    all.push_back(r);
  }
  return all;
}

// The classifier caches in the cache folder.
std::vector<std::filesystem::path> RscCaches(const std::string& folder) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.path().extension() == ".rch") found.push_back(entry.path());
  return found;
}

class RemoteCache : public ::testing::Test {
 protected:
  void SetUp() override {
    messages_ = ReadyPaintTest();
    CloseMapLink();
    SetRememberedLogin(1, kPeerUser, kPeerKey);
    ASSERT_NE(peer_.Port(), 0);
    const std::string cache = dir_.path() + "/cache";
    std::filesystem::create_directories(cache);
    ASSERT_EQ(mapSetCachePath(cache.c_str()), 1);
    WritePaintMap(dir_.path(), Objects(), 100, 100);
    ServeSheetMap(peer_, dir_.path(), "paint");
    path_ = Utf8ToUtf16(peer_.Path("paint"));
  }
  void TearDown() override {
    CloseMapLink();
    SetRememberedLogin(0, nullptr, nullptr);
    ResetCachePath();
    SetMessageEnable(messages_);
  }
  // The link of the map, made when there is none yet.
  TMapLink* Link() { return MapLinkList().ItemByHandle(GetMapLinkHandleByAlias(path_.c_str(), 1)); }
  std::string CacheFile() const {
    char16_t name[1024];
    EXPECT_EQ(TMapCache::MakeName(path_.c_str(), 1, name, sizeof name), 1);
    return Utf16ToAnsi(name);
  }
  // The objects read by a storage of its own, opened and closed.
  std::vector<Records> ReadOnce() {
    TMapStorage storage;
    if (storage.OpenPasp(path_.c_str(), 0) != 1) return {};
    std::vector<Records> all = ReadObjects(storage);
    storage.ClosePasp();
    return all;
  }

  PeerProcess peer_;
  ScratchDir dir_{"remote_cache"};
  std::u16string path_;
  int messages_ = 0;
};

TEST_F(RemoteCache, WithTheServerGoneTheMapReadsAsleepFromItsCache) {
  ASSERT_NE(Link(), nullptr);
  Link()->SetCacheUse(1);
  const std::vector<Records> before = ReadOnce();
  ASSERT_EQ(before.size(), 3u);
  ASSERT_FALSE(before[0].semantics.empty());
  ASSERT_FALSE(before[1].metric.empty());
  ASSERT_TRUE(std::filesystem::exists(CacheFile()));

  peer_.Kill();
  TMapStorage storage;
  ASSERT_EQ(storage.OpenPasp(path_.c_str(), 0), 1) << storage.GetLastError();
  EXPECT_EQ(storage.IsSleep(), 1);
  EXPECT_EQ(storage.IsEdit(), 0);
  EXPECT_EQ(storage.Count(), 1);
  EXPECT_EQ(ReadObjects(storage), before);
  // Nothing is written while asleep.
  HEADRECORD head{};
  std::memcpy(&head, before[1].head.data(), sizeof head);
  EXPECT_EQ(storage.UpdateObjectData(1, 2, &head, 0, 0), 0);
  storage.ClosePasp();
}

TEST_F(RemoteCache, AnEditOfAnotherClientIsTakenInOnTheNextOpening) {
  constexpr int kDouble2D = 0x7FFC7FFC;
  ASSERT_NE(Link(), nullptr);
  Link()->SetCacheUse(1);
  const std::vector<Records> before = ReadOnce();
  ASSERT_EQ(before.size(), 3u);

  // The other client keeps no cache: it moves a point of the red line.
  Link()->SetCacheUse(0);
  HMAP other = mapOpenDataUn(path_.c_str(), 0);
  ASSERT_NE(other, 0);
  HOBJ info = mapCreateObject(other, 1, kDouble2D, 0);
  ASSERT_NE(mapReadObjectByNumber(other, 0, info, 1, 2), 0);
  ASSERT_NE(mapUpdatePointPlane(info, 60, 70, 2, 0), 0);
  ASSERT_NE(mapCommitObject(info), 0);
  mapFreeObject(info);
  mapCloseData(other);
  const std::vector<Records> now = ReadOnce();
  ASSERT_EQ(now.size(), 3u);
  ASSERT_NE(now[1], before[1]);
  EXPECT_EQ(now[0], before[0]);

  Link()->SetCacheUse(1);
  EXPECT_EQ(ReadOnce(), now);
  // The cache itself took the edit in: read alone, it gives the new state.
  peer_.Kill();
  TMapStorage asleep;
  ASSERT_EQ(asleep.OpenPasp(path_.c_str(), 0), 1);
  EXPECT_EQ(ReadObjects(asleep), now);
  asleep.ClosePasp();
}

TEST_F(RemoteCache, ADamagedCacheIsEmptiedAndNeverRead) {
  ASSERT_NE(Link(), nullptr);
  Link()->SetCacheUse(1);
  const std::vector<Records> before = ReadOnce();
  ASSERT_EQ(before.size(), 3u);
  const std::string file = CacheFile();
  // The head and descriptor overwritten, the blocks left as they were.
  auto damage = [&] {
    std::vector<unsigned char> bytes = ReadBytes(file);
    ASSERT_GT(bytes.size(), 4096u);
    for (size_t i = 0; i < 4096; ++i) bytes[i] = static_cast<unsigned char>(i * 31 + 7);
    WriteBytes(file, bytes);
  };
  damage();
  // With the server there: the objects come from the server and the cache
  // is made again.
  EXPECT_EQ(ReadOnce(), before);
  std::vector<unsigned char> rebuilt = ReadBytes(file);
  ASSERT_GE(rebuilt.size(), 4u);
  EXPECT_EQ(std::memcmp(rebuilt.data(), "MCH", 4), 0);

  // Without it: the damaged cache opens nothing.
  damage();
  peer_.Kill();
  TMapStorage storage;
  EXPECT_EQ(storage.OpenPasp(path_.c_str(), 0), 0);
  EXPECT_EQ(storage.IsActive(), 0);
}

TEST_F(RemoteCache, ALinkWithoutACacheReadsOnlyFromTheServer) {
  ASSERT_NE(Link(), nullptr);
  // A server on this machine is read without a cache unless told.
  EXPECT_EQ(Link()->UsesCache(), 0);
  const std::vector<Records> first = ReadOnce();
  ASSERT_EQ(first.size(), 3u);
  EXPECT_FALSE(std::filesystem::exists(CacheFile()));
  EXPECT_EQ(ReadOnce(), first);

  peer_.Kill();
  TMapStorage storage;
  EXPECT_EQ(storage.OpenPasp(path_.c_str(), 0), 0);
}

TEST_F(RemoteCache, AfterALoginTheWholeMapOpensFromItsCachesWithTheServerGone) {
  ASSERT_NE(Link(), nullptr);
  ASSERT_EQ(Link()->LoginState(), 1);
  Link()->SetCacheUse(1);
  HMAP map = mapOpenDataUn(path_.c_str(), 0);
  ASSERT_NE(map, 0);
  const std::vector<ObjectImage> before = ReadAll(map);
  mapCloseData(map);
  ASSERT_EQ(before.size(), 3u);
  ASSERT_FALSE(before[0].semantics.empty());
  const std::vector<std::filesystem::path> caches = RscCaches(dir_.path() + "/cache");
  ASSERT_EQ(caches.size(), 1u);
  // The classifier's bytes are kept enciphered, never as the server's file.
  const std::vector<unsigned char> served = ReadBytes(dir_.path() + "/paint.rsc");
  const std::vector<unsigned char> kept = ReadBytes(caches[0].string());
  ASSERT_GE(kept.size(), served.size() + 64);
  EXPECT_NE(std::vector<unsigned char>(kept.begin() + 64, kept.begin() + 64 + 328),
            std::vector<unsigned char>(served.begin(), served.begin() + 328));

  peer_.Kill();
  HMAP asleep = mapOpenDataUn(path_.c_str(), 0);
  ASSERT_NE(asleep, 0);
  EXPECT_EQ(ReadAll(asleep), before);
  mapCloseData(asleep);
}

TEST_F(RemoteCache, AClassifierCacheThatIsNotTheServersFileIsFilledAgain) {
  ASSERT_NE(Link(), nullptr);
  Link()->SetCacheUse(1);
  HMAP map = mapOpenDataUn(path_.c_str(), 0);
  ASSERT_NE(map, 0);
  const std::vector<ObjectImage> before = ReadAll(map);
  mapCloseData(map);
  std::vector<std::filesystem::path> caches = RscCaches(dir_.path() + "/cache");
  ASSERT_EQ(caches.size(), 1u);
  // The cached bytes damaged behind the head: with the server there, the
  // classifier head differs, and the cache is made again from the server.
  std::vector<unsigned char> bytes = ReadBytes(caches[0].string());
  for (size_t i = 64; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 29 + 3);
  WriteBytes(caches[0].string(), bytes);
  HMAP again = mapOpenDataUn(path_.c_str(), 0);
  ASSERT_NE(again, 0);
  EXPECT_EQ(ReadAll(again), before);
  mapCloseData(again);
  peer_.Kill();
  HMAP asleep = mapOpenDataUn(path_.c_str(), 0);
  ASSERT_NE(asleep, 0);
  EXPECT_EQ(ReadAll(asleep), before);
  mapCloseData(asleep);
}

TEST_F(RemoteCache, ARefreshOfASheetLooksAgainAtTheServersState) {
  ASSERT_NE(Link(), nullptr);
  Link()->SetCacheUse(1);
  TMapStorage storage;
  ASSERT_EQ(storage.OpenPasp(path_.c_str(), 0), 1);
  const std::vector<Records> before = ReadObjects(storage);
  ASSERT_EQ(before.size(), 3u);
  const int state = storage.MapState();
  EXPECT_EQ(storage.UpdateListCache(1), 1);
  EXPECT_EQ(storage.MapState(), state - 1);  // the next poll takes the server's state in
  EXPECT_EQ(ReadObjects(storage), before);
  EXPECT_EQ(storage.UpdateListCache(2), 0);
  EXPECT_EQ(storage.GetLastError(), 60040);
  storage.ClosePasp();
}

}  // namespace
}  // namespace kst::test
