// Block caches and the object read path: every record of a written map
// comes back through the caches, across block boundaries and in both byte
// orders; the head cache's replacement order, cache coherence on writes,
// the size limit, hot sheets and damaged files.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <set>
#include <thread>

#include "common/fake_server.h"
#include "common/map_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "vectormap/kst_hotrecords.h"
#include "vectormap/kst_mapstorage.h"
#include "vectormap/kst_server_seam.h"

namespace kst {
namespace {

using test::PassportLayout;
using test::SheetFilesImage;
using test::SheetObjectLayout;

uint32_t Le32(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

class BlockCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { oldMessages_ = SetMessageEnable(0); }
  void TearDown() override { SetMessageEnable(oldMessages_); }

  // Writes a one-sheet map and opens its storage.
  void Open(const std::vector<SheetObjectLayout>& objects, bool graphics = false) {
    PassportLayout l;
    l.mapName = "Cache";
    l.rscName = "map.rsc";
    l.sheets.push_back(test::SheetFilesLayout("c1"));
    image_ = test::BuildSheetFiles(objects, graphics);
    name_ = Utf8ToUtf16(test::WriteSheetMap(dir_.path(), "cache.sit", l, {objects}, graphics));
    ASSERT_EQ(st_.OpenPasp(name_.c_str(), 0), 1);
  }
  std::string Path(const std::string& file) const { return dir_.file(file); }

  // Every head, metric, semantics and graphics record equals the image.
  void ExpectAllRecords(size_t count) {
    for (size_t i = 0; i < count; ++i) {
      const int number = static_cast<int>(i + 1);
      const char* head = st_.GetHead(1, number);
      ASSERT_NE(head, nullptr) << number;
      ASSERT_EQ(std::memcmp(head, image_.head.data() + 48 * number, 48), 0) << number;
      const char* metric = st_.GetLongMetric(1, static_cast<int64_t>(image_.metricAt[i]));
      ASSERT_NE(metric, nullptr) << number;
      const size_t mlen = RecordLength(image_.metric, image_.metricAt[i]);
      ASSERT_EQ(std::memcmp(metric, image_.metric.data() + image_.metricAt[i], mlen), 0) << number;
      if (image_.semanticsAt[i]) {
        const char* sem = st_.GetSemantic(1, static_cast<int64_t>(image_.semanticsAt[i]));
        ASSERT_NE(sem, nullptr) << number;
        uint16_t l16;
        std::memcpy(&l16, image_.semantics.data() + image_.semanticsAt[i] + 2, 2);
        const size_t slen = l16 == 0xFFFF ? test::Get32(image_.semantics, image_.semanticsAt[i] + 4) : l16;
        ASSERT_EQ(std::memcmp(sem, image_.semantics.data() + image_.semanticsAt[i], slen), 0) << number;
      }
      if (image_.graphicsAt[i]) {
        const char* draw = st_.GetGraphic(1, static_cast<int64_t>(image_.graphicsAt[i]));
        ASSERT_NE(draw, nullptr) << number;
        const size_t glen = test::Get32(image_.graphics, image_.graphicsAt[i] + 4);
        ASSERT_EQ(std::memcmp(draw, image_.graphics.data() + image_.graphicsAt[i], glen), 0) << number;
      }
    }
  }

  static size_t RecordLength(const std::vector<unsigned char>& file, uint64_t at) {
    if (file[at + 1] == 0x7F) return test::Get32(file, at + 4);
    return (size_t{file[at + 4]} << 24) | (size_t{file[at + 5]} << 16) | (size_t{file[at + 6]} << 8) | file[at + 7];
  }

  test::ScratchDir dir_{"blockcache"};
  std::u16string name_;
  TMapStorage st_;
  SheetFilesImage image_;
  int oldMessages_ = 0;
};

// Records of many sizes: small ones, ones whose 8-byte head straddles a
// block end, ones that span several blocks, big-endian ones, semantics
// with the 32-bit length form and graphic descriptions.
std::vector<SheetObjectLayout> MixedObjects() {
  std::vector<SheetObjectLayout> v;
  for (int i = 0; i < 120; ++i) {
    SheetObjectLayout o;
    o.points = {i, -i, i * 3, i * 7, 100 + i, 5};
    o.bigEndian = i % 5 == 3;
    o.metricPad = static_cast<uint32_t>((i % 7) * 9000);
    if (i == 40) o.metricPad = 0x90000;                // runs over three metric blocks
    if (i == 2) o.metricAt = 0x40000 - 4;              // head straddles a block end
    if (i % 3 == 0) o.semantics = test::SemanticsRecord(static_cast<uint32_t>(16 + (i % 11) * 700));
    if (i == 33) o.semantics = test::SemanticsRecord(0x12000);  // 32-bit length, over two blocks
    if (i % 4 == 1) o.graphics = test::GraphicsRecord(static_cast<uint32_t>(12 + (i % 13) * 1500));
    v.push_back(o);
  }
  return v;
}

TEST_F(BlockCacheTest, EveryRecordComesBackThroughTheCaches) {
  auto objects = MixedObjects();
  Open(objects);
  ASSERT_EQ(st_.OpenList(1), 1);
  ExpectAllRecords(objects.size());
  // Again in reverse order, now from the loaded blocks.
  for (size_t i = objects.size(); i-- > 0;) {
    const char* metric = st_.GetLongMetric(1, static_cast<int64_t>(image_.metricAt[i]));
    ASSERT_NE(metric, nullptr);
    EXPECT_EQ(std::memcmp(metric, image_.metric.data() + image_.metricAt[i], 8), 0);
  }
  // Beyond the file and at number 0: nothing.
  EXPECT_EQ(st_.GetHead(1, 0), nullptr);
  EXPECT_EQ(st_.GetHead(1, static_cast<int>(objects.size()) + 1), nullptr);
  EXPECT_EQ(st_.GetLongMetric(1, 2), nullptr);
  EXPECT_EQ(st_.GetSemantic(1, 0xFFFFFF01LL), nullptr);
}

// Small caches over the same files: the records still come back whole.
TEST_F(BlockCacheTest, SmallCachesLoadTheBlocksBehindARecord) {
  auto objects = MixedObjects();
  Open(objects);
  ASSERT_EQ(st_.OpenList(1), 1);
  LISTSTACK* s = st_.GetListStack(1);
  const int64_t dataLength = FileSizeOf(Utf8ToUtf16(Path("c1.dat")));
  s->data.Free();
  s->data.Init(&st_);
  ASSERT_EQ(s->data.Allocate(0x7F000, &st_, dataLength), 1);
  ASSERT_EQ(s->data.BlockCount(), 2);
  s->semn.Free();
  s->semn.Init(&st_);
  ASSERT_EQ(s->semn.Allocate(0x30000, &st_, FileSizeOf(Utf8ToUtf16(Path("c1.sem")))), 1);
  s->draw.Free();
  s->draw.Init(&st_);
  ASSERT_EQ(s->draw.Allocate(0x20000, &st_, FileSizeOf(Utf8ToUtf16(Path("c1.gra")))), 1);
  ExpectAllRecords(objects.size());
  EXPECT_GT(s->data.GetMemorySize(), 0x80000u) << "the record of three blocks enlarged the cache";
}

TEST_F(BlockCacheTest, MetricLengthLimit) {
  std::vector<SheetObjectLayout> objects(3);
  objects[0].points = {1, 2};
  objects[1].points = {3, 4};
  objects[1].metricPad = 0x2000000 - 24;  // exactly 32 MiB
  objects[2].points = {5, 6};
  Open(objects);
  ASSERT_EQ(st_.OpenList(1), 1);
  LISTSTACK* s = st_.GetListStack(1);
  s->data.Free();
  s->data.Init(&st_);
  ASSERT_EQ(s->data.Allocate(0, &st_, 8), 1);
  const char* big = st_.GetLongMetric(1, static_cast<int64_t>(image_.metricAt[1]));
  ASSERT_NE(big, nullptr) << "a record longer than the buffer enlarges it";
  EXPECT_EQ(Le32(big + 4), 0x2000000u);
  EXPECT_EQ(std::memcmp(big + 0x2000000 - 8, image_.metric.data() + image_.metricAt[1] + 0x2000000 - 8, 8), 0);
  EXPECT_NE(st_.GetLongMetric(1, static_cast<int64_t>(image_.metricAt[2])), nullptr);
  // One byte more is refused without reading it.
  st_.CloseList(-1);
  auto metric = test::ReadBytes(Path("c1.dat"));
  test::Put32(metric, image_.metricAt[1] + 4, 0x2000001);
  test::WriteBytes(Path("c1.dat"), metric);
  ASSERT_EQ(st_.OpenList(1), 1);
  EXPECT_EQ(st_.GetLongMetric(1, static_cast<int64_t>(image_.metricAt[1])), nullptr);
  EXPECT_NE(st_.GetLongMetric(1, static_cast<int64_t>(image_.metricAt[0])), nullptr);
}

// With 32 blocks filled the misses replace blocks 16 to 31 in turn; the
// first half stays.
TEST_F(BlockCacheTest, HeadBlocksAreReplacedInTheSecondHalf) {
  const int perBlock = 0x24000 / 48;
  std::vector<SheetObjectLayout> objects(static_cast<size_t>(perBlock) * 36);
  for (auto& o : objects) o.points = {1, 1};
  Open(objects);
  ASSERT_EQ(st_.OpenList(1), 1);
  THeadBuffer head;
  head.Init(&st_);
  ASSERT_EQ(head.Allocate(32 * 0x24000, &st_, static_cast<int64_t>(objects.size() + 1) * 48), 1);
  ASSERT_EQ(head.BlockCount(), 32);
  ASSERT_EQ(head.BlockSize(), 0x24000u);
  for (int b = 0; b < 32; ++b) ASSERT_NE(head.GetData(b * perBlock + 5, 1), nullptr) << b;
  for (int b = 0; b < 32; ++b) EXPECT_EQ(head.BlockFirst(b), static_cast<uint32_t>(b * perBlock)) << b;
  const int expectSlot[] = {16, 17, 18, 19};
  for (int k = 0; k < 4; ++k) {
    const int number = (32 + k) * perBlock + 1;
    const char* h = head.GetData(number, 1);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(std::memcmp(h, image_.head.data() + 48 * number, 48), 0);
    EXPECT_EQ(head.BlockFirst(expectSlot[k]), static_cast<uint32_t>((32 + k) * perBlock));
  }
  for (int b = 0; b < 16; ++b) EXPECT_EQ(head.BlockFirst(b), static_cast<uint32_t>(b * perBlock)) << b;
  // The hint names the block that held the record.
  int hint = 0;
  ASSERT_NE(head.GetData(33 * perBlock + 9, 1, &hint), nullptr);
  EXPECT_EQ(hint, 17);
}

TEST_F(BlockCacheTest, WritesKeepTheCachesCoherent) {
  std::vector<SheetObjectLayout> objects(10);
  for (auto& o : objects) o.points = {1, 2, 3, 4}, o.semantics = test::SemanticsRecord(0x20);
  Open(objects);
  ASSERT_EQ(st_.OpenList(1), 1);
  LISTSTACK* s = st_.GetListStack(1);
  ASSERT_NE(st_.GetHead(1, 10), nullptr);
  // Heads: in place, appended at last + 1, a gap empties the block.
  char head[48];
  std::memset(head, 0x11, sizeof head);
  EXPECT_EQ(st_.UpdateHead(1, 3, head), 1);
  EXPECT_EQ(std::memcmp(st_.GetHead(1, 3), head, 48), 0);
  EXPECT_EQ(st_.UpdateHead(1, 11, head), 1);
  EXPECT_EQ(st_.UpdateHead(1, 13, head), 0);
  EXPECT_EQ(s->head.BlockFirst(0), THeadBuffer::kEmpty);
  // Metric: an appended record up to 16 bytes behind the loaded end stays
  // cached; one 17 bytes behind empties the entries it meets.
  const int64_t end = static_cast<int64_t>(image_.metric.size());
  ASSERT_NE(st_.GetLongMetric(1, static_cast<int64_t>(image_.metricAt[0])), nullptr);
  SheetObjectLayout extra;
  extra.points = {9, 9, 8, 8};
  auto record = test::MetricRecord(extra);
  const char* r = reinterpret_cast<const char*>(record.data());
  EXPECT_EQ(s->data.Update(end + 16, r, 1), 1);
  EXPECT_EQ(s->data.CheckData(end + 16, nullptr), 1);
  const int64_t after = end + 16 + static_cast<int64_t>(record.size());
  EXPECT_EQ(s->data.Update(after + 17, r, 1), 0);
  EXPECT_EQ(s->data.CheckData(image_.metricAt[0], nullptr), 0) << "the overlapping entry was emptied";
  // Overwriting a record in place with one no longer.
  ASSERT_NE(st_.GetLongMetric(1, static_cast<int64_t>(image_.metricAt[4])), nullptr);
  EXPECT_EQ(s->data.Update(static_cast<int64_t>(image_.metricAt[4]), r, 1), 1);
  EXPECT_EQ(std::memcmp(st_.GetLongMetric(1, static_cast<int64_t>(image_.metricAt[4])), r, record.size()), 0);
  // Semantics: a longer record invalidates what it meets.
  ASSERT_NE(st_.GetSemantic(1, static_cast<int64_t>(image_.semanticsAt[2])), nullptr);
  auto longer = test::SemanticsRecord(0x40, 0x77);
  EXPECT_EQ(s->semn.Update(static_cast<uint32_t>(image_.semanticsAt[2]), reinterpret_cast<const char*>(longer.data()), 1),
            0);
  auto same = test::SemanticsRecord(0x20, 0x66);
  ASSERT_NE(st_.GetSemantic(1, static_cast<int64_t>(image_.semanticsAt[5])), nullptr);
  EXPECT_EQ(s->semn.Update(static_cast<uint32_t>(image_.semanticsAt[5]), reinterpret_cast<const char*>(same.data()), 1),
            1);
  EXPECT_EQ(std::memcmp(st_.GetSemantic(1, static_cast<int64_t>(image_.semanticsAt[5])), same.data(), 0x20), 0);
}

TEST_F(BlockCacheTest, RawReadsAtZeroGiveTheSignatures) {
  std::vector<SheetObjectLayout> objects(2);
  for (auto& o : objects) o.points = {1, 2};
  Open(objects);
  ASSERT_EQ(st_.OpenList(1), 1);
  for (const char* file : {"c1.hdr", "c1.dat"}) {
    auto b = test::ReadBytes(Path(file));
    std::memcpy(b.data(), "XXXX", 4);
    test::WriteBytes(Path(file), b);
  }
  char buffer[48] = {};
  EXPECT_EQ(st_.ReadDescBuffer(1, 0, buffer, 48), 48);
  EXPECT_EQ(std::memcmp(buffer, "HDR", 4), 0);
  EXPECT_EQ(test::Get32(image_.head, 4), Le32(buffer + 4));
  EXPECT_EQ(st_.ReadData(1, 0, buffer, 8), 8);
  EXPECT_EQ(std::memcmp(buffer, "DAT", 4), 0);
  EXPECT_EQ(st_.ReadData(1, 0, buffer, 4), 4);
  EXPECT_EQ(std::memcmp(buffer, "XXXX", 4), 0) << "four bytes are read as they are";
  EXPECT_EQ(st_.ReadDescBuffer(2, 0, buffer, 48), 0);
}

TEST_F(BlockCacheTest, HotSheet) {
  std::vector<SheetObjectLayout> objects(50);
  for (auto& o : objects) o.points = {1, 2, 3, 4}, o.graphics = test::GraphicsRecord(40);
  Open(objects);
  ASSERT_EQ(st_.OpenList(1), 1);
  EXPECT_EQ(st_.IsDataHotReady(1), 1);
  EXPECT_EQ(st_.GetListStack(1)->hot, 1);
  ExpectAllRecords(objects.size());
  st_.ClearCache(1);
  EXPECT_EQ(st_.GetListStack(1)->hot, 0);
  EXPECT_EQ(st_.IsDataHotReady(1), 1);
  // A metric cache smaller than its file never becomes hot.
  LISTSTACK* s = st_.GetListStack(1);
  st_.ClearCache(1);
  s->data.Free();
  s->data.Init(&st_);
  s->data.Allocate(0, &st_, 0x100000);
  EXPECT_EQ(st_.IsDataHotReady(1), 0);
  EXPECT_EQ(s->hot, -1);
}

// The view of a hot sheet gives every head and metric record where the
// locked lookups give them, heads over several blocks and metrics of both
// byte orders; a sheet that is not hot has none.
TEST_F(BlockCacheTest, HotSheetRecordsAreThoseOfTheLockedLookups) {
  std::vector<SheetObjectLayout> objects(7000);
  for (size_t i = 0; i < objects.size(); ++i) {
    objects[i].points = {int(i), 2, 3, int(i), 5, 6};
    objects[i].bigEndian = i % 7 == 3;
  }
  Open(objects);
  HotSheetRecords view;
  EXPECT_EQ(GetHotSheetRecords(&st_, 1, &view), 0) << "the sheet is not open";
  ASSERT_EQ(st_.OpenList(1), 1);
  ASSERT_EQ(GetHotSheetRecords(&st_, 1, &view), 1);
  ASSERT_GT(view.headLength / 48, int64_t{view.perBlock}) << "the heads fill several blocks";
  const int count = int(objects.size());
  for (int n = 1; n <= count; ++n) {
    char* metric = nullptr;
    char* semantics = nullptr;
    const char* head = st_.GetObject(1, n, nullptr, &metric, &semantics);
    ASSERT_NE(head, nullptr) << n;
    const FVSPR* seen = view.Head(n);
    ASSERT_EQ(reinterpret_cast<const char*>(seen), head) << n;
    ASSERT_NE(metric, nullptr) << n;
    EXPECT_EQ(view.Metric(seen).Address, metric) << n;
  }
  EXPECT_EQ(view.Head(0), nullptr);
  EXPECT_EQ(view.Head(count + 1), nullptr);
  EXPECT_EQ(view.Metric(nullptr).Address, nullptr);
  // A metric cache smaller than its file never becomes hot.
  LISTSTACK* s = st_.GetListStack(1);
  st_.ClearCache(1);
  s->data.Free();
  s->data.Init(&st_);
  s->data.Allocate(0, &st_, 0x100000);
  EXPECT_EQ(GetHotSheetRecords(&st_, 1, &view), 0);
  EXPECT_EQ(view.Head(1), nullptr);
}

// A reader of a hot sheet holds pointers without the sheet lock: a writer
// that enlarges the cache must not free the memory under it.
TEST_F(BlockCacheTest, EnlargingAHotCacheKeepsReadersPointersValid) {
  std::vector<SheetObjectLayout> objects(200);
  for (size_t i = 0; i < objects.size(); ++i) objects[i].points = {int(i), 2, 3, int(i)};
  Open(objects);
  ASSERT_EQ(st_.OpenList(1), 1);
  ASSERT_EQ(st_.IsDataHotReady(1), 1);
  LISTSTACK* s = st_.GetListStack(1);
  const char* metric = st_.GetLongMetric(1, static_cast<int64_t>(image_.metricAt[7]));
  const char* head = st_.GetHead(1, 7);
  ASSERT_NE(metric, nullptr);
  ASSERT_NE(head, nullptr);
  ASSERT_EQ(s->data.Reallocate(0x2000000, s->data.GetLimit()), 1);
  ASSERT_EQ(s->head.Reallocate(0x100000, s->head.GetLimit()), 1);
  EXPECT_EQ(s->hot, 0) << "the sheet leaves the hot state";
  EXPECT_EQ(std::memcmp(metric, image_.metric.data() + image_.metricAt[7], 24), 0);
  EXPECT_EQ(std::memcmp(head, image_.head.data() + 7 * 48, 48), 0);

  // Readers on another thread while the caches are patched and grown.
  ASSERT_EQ(st_.IsDataHotReady(1), 1);
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0};
  // The reader takes the sheet lock only while the sheet is not hot, as
  // the map's read lock does.
  std::thread reader([&] {
    while (!stop.load()) {
      const bool lock = s->hot != 1;
      if (lock) s->section.Enter();
      for (int n = 1; n <= 200; n += 7) {
        const char* h = st_.GetHead(1, n);
        if (!h) bad.fetch_add(1);
        const char* m = st_.GetLongMetric(1, static_cast<int64_t>(image_.metricAt[static_cast<size_t>(n - 1)]));
        if (!m || Le32(m) != 0x7FFE7FFE || (h && Le32(h + 40) != image_.metricAt[static_cast<size_t>(n - 1)]))
          bad.fetch_add(1);
      }
      if (lock) s->section.Leave();
    }
  });
  for (int k = 0; k < 50; ++k) {
    st_.UpdateHead(1, 1 + k % 200, reinterpret_cast<const char*>(image_.head.data() + 48 * (1 + k % 200)));
    {
      CriticalLock hold(s->section);
      s->data.Reallocate(0x2000000 + static_cast<uint64_t>(k) * 0x100000, s->data.GetLimit());
    }
  }
  stop.store(true);
  reader.join();
  EXPECT_EQ(bad.load(), 0);
}

// Damaged files: every lookup stays inside the file's records or gives
// null; opening gives only the documented codes.
TEST_F(BlockCacheTest, DamagedSheetFilesAreReadSafely) {
  std::vector<SheetObjectLayout> objects;
  for (int i = 0; i < 40; ++i) {
    SheetObjectLayout o;
    o.points = {i, i, i + 1, i + 2};
    o.metricPad = static_cast<uint32_t>(i * 50);
    o.bigEndian = i % 6 == 0;
    if (i % 2) o.semantics = test::SemanticsRecord(static_cast<uint32_t>(20 + i * 10));
    if (i % 3 == 0) o.graphics = test::GraphicsRecord(static_cast<uint32_t>(30 + i));
    objects.push_back(o);
  }
  Open(objects);
  st_.ClosePasp();
  const std::vector<unsigned char> original[4] = {image_.head, image_.metric, image_.semantics, image_.graphics};
  const char* files[4] = {"c1.hdr", "c1.dat", "c1.sem", "c1.gra"};
  const std::set<int> codes = {0, 60001, 60003, 60005, 60006, 60011};
  std::mt19937 random(1234);
  for (int round = 0; round < 120; ++round) {
    SCOPED_TRACE(round);
    for (int f = 0; f < 4; ++f) test::WriteBytes(Path(files[f]), original[f]);
    const int f = round % 4;
    std::vector<unsigned char> bytes = original[f];
    switch ((round / 4) % 3) {
      case 0:  // cut short
        bytes.resize(random() % (bytes.size() + 1));
        break;
      case 1:  // random bytes changed, lengths and links among them
        for (int k = 0; k < 12 && !bytes.empty(); ++k) bytes[random() % bytes.size()] = static_cast<unsigned char>(random());
        break;
      default:  // a length or a link set to a large value
        if (bytes.size() >= 8) test::Put32(bytes, 4 + (random() % (bytes.size() - 7)) / 4 * 4, 0x7FFFFFF0u + (random() % 16));
        break;
    }
    test::WriteBytes(Path(files[f]), bytes);
    TMapStorage st;
    ASSERT_EQ(st.OpenPasp(name_.c_str(), 0), 1);
    uint32_t failed = 0;
    const int opened = st.OpenList(1, &failed);
    EXPECT_TRUE(codes.count(st.GetLastError())) << st.GetLastError();
    if (!opened) continue;
    const FVZER* zero = st.GetZeroHead(1);
    const int count = std::min(zero->Count, 1000);
    uint64_t sum = 0;
    for (int n = 1; n <= count + 2; ++n) {
      const char* h = st.GetHead(1, n);
      if (!h) continue;
      // Read every byte of each record found: a pointer outside the cache
      // or a length past its buffer would be caught here.
      if (const char* m = st.GetLongMetric(1, Le32(h + 40))) {
        const uint32_t length = m[1] == 0x7F ? Le32(m + 4) : __builtin_bswap32(Le32(m + 4));
        ASSERT_LE(length, kMaxMetricLength);
        for (uint32_t k = 0; k < length; ++k) sum += static_cast<unsigned char>(m[k]);
      }
      if (const char* sm = st.GetSemantic(1, Le32(h + 36))) {
        uint16_t l16;
        std::memcpy(&l16, sm + 2, 2);
        const uint32_t length = l16 == 0xFFFF ? Le32(sm + 4) : l16;
        for (uint32_t k = 0; k < length; ++k) sum += static_cast<unsigned char>(sm[k]);
      }
      if (const char* g = st.GetGraphic(1, Le32(h + 44))) {
        for (uint32_t k = 0; k < Le32(g + 4); ++k) sum += static_cast<unsigned char>(g[k]);
      }
    }
    st.IsDataHotReady(1);
    EXPECT_GE(sum, 0u);
  }
}

// Two storages whose metric caches share one common read buffer: the
// blocks pass between them and each reads only what it owns.
TEST_F(BlockCacheTest, CommonReadBufferIsSharedBetweenStorages) {
  std::vector<SheetObjectLayout> a(150), b(150);
  for (size_t i = 0; i < a.size(); ++i) {
    a[i].points = {int(i), 1, 2, 3};
    a[i].metricPad = static_cast<uint32_t>((i % 9) * 20000);
    b[i].points = {int(i) * 5, 4, 5, 6};
    b[i].metricPad = static_cast<uint32_t>((i % 5) * 30000);
  }
  PassportLayout la, lb;
  la.rscName = lb.rscName = "map.rsc";
  la.sheets.push_back(test::SheetFilesLayout("ca"));
  lb.sheets.push_back(test::SheetFilesLayout("cb"));
  const SheetFilesImage ia = test::BuildSheetFiles(a), ib = test::BuildSheetFiles(b);
  auto na = Utf8ToUtf16(test::WriteSheetMap(dir_.path(), "a.sit", la, {a}));
  auto nb = Utf8ToUtf16(test::WriteSheetMap(dir_.path(), "b.sit", lb, {b}));
  std::vector<char> common(0x900000), state(256, 0);
  TMapStorage sa, sb;
  ASSERT_EQ(sa.OpenPasp(na.c_str(), 0, nullptr, common.data(), 0x900000, state.data()), 1);
  ASSERT_EQ(sb.OpenPasp(nb.c_str(), 0, nullptr, common.data(), 0x900000, state.data()), 1);
  ASSERT_EQ(sa.OpenList(1), 1);
  ASSERT_EQ(sb.OpenList(1), 1);
  EXPECT_TRUE(sa.GetListStack(1)->data.IsShared());
  EXPECT_EQ(sa.GetListStack(1)->data.BlockCount(), 32);
  EXPECT_EQ(sa.IsDataHotReady(1), 0) << "a shared cache is never hot";
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < a.size(); ++i) {
      const size_t k = round ? a.size() - 1 - i : i;
      const char* ma = sa.GetLongMetric(1, static_cast<int64_t>(ia.metricAt[k]));
      ASSERT_NE(ma, nullptr) << k;
      ASSERT_EQ(std::memcmp(ma, ia.metric.data() + ia.metricAt[k], 24), 0) << k;
      const char* mb = sb.GetLongMetric(1, static_cast<int64_t>(ib.metricAt[k]));
      ASSERT_NE(mb, nullptr) << k;
      ASSERT_EQ(std::memcmp(mb, ib.metric.data() + ib.metricAt[k], 24), 0) << k;
    }
  }
  sa.ClosePasp();
  const char* mb = sb.GetLongMetric(1, static_cast<int64_t>(ib.metricAt[77]));
  ASSERT_NE(mb, nullptr);
  EXPECT_EQ(std::memcmp(mb, ib.metric.data() + ib.metricAt[77], 24), 0);
}

// A map on the server: the sheet opens through the link, its files are
// request codes, and the records come through the caches from the link.
TEST_F(BlockCacheTest, ServerSheetReadsThroughTheLink) {
  std::vector<SheetObjectLayout> objects(30);
  for (size_t i = 0; i < objects.size(); ++i) {
    objects[i].points = {int(i), 7, 8, int(i)};
    objects[i].semantics = test::SemanticsRecord(20);
  }
  test::FakeSheetServer server;
  PassportLayout l;
  l.mapName = "Remote";
  l.rscName = "srv.rsc";
  l.sheets.push_back(test::SheetFilesLayout("r1"));
  l.sheets[0].recordCount = 30;
  server.passport = test::BuildPassport(l);
  server.files = test::BuildSheetFiles(objects);
  ServerLinkAccess a = test::SheetServerAccess(&server);
  InstallServerLinkAccess(a);
  {
    TMapStorage st;
    ASSERT_EQ(st.OpenPasp(u"HOST#link#ALIAS#remote", 0), 1) << st.GetLastError();
    ASSERT_EQ(st.OpenList(1), 1) << st.GetLastError();
    LISTSTACK* s = st.GetListStack(1);
    EXPECT_EQ(s->files[kSlotHead], kRequestHead);
    EXPECT_EQ(s->files[kSlotVector], kRequestVector);
    EXPECT_EQ(s->zero.Count, 30);
    for (size_t i = 0; i < objects.size(); ++i) {
      const char* h = st.GetHead(1, static_cast<int>(i + 1));
      ASSERT_NE(h, nullptr);
      EXPECT_EQ(std::memcmp(h, server.files.head.data() + 48 * (i + 1), 48), 0);
      const char* m = st.GetLongMetric(1, static_cast<int64_t>(server.files.metricAt[i]));
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(std::memcmp(m, server.files.metric.data() + server.files.metricAt[i], 32), 0);
      EXPECT_NE(st.GetSemantic(1, static_cast<int64_t>(server.files.semanticsAt[i])), nullptr);
    }
    const int reads = server.reads;
    EXPECT_NE(st.GetHead(1, 17), nullptr);
    EXPECT_EQ(server.reads, reads) << "the second reading comes from the caches";
    EXPECT_EQ(st.OpenList(1), -1);
    EXPECT_EQ(st.OpenList(2), 0);
  }
  InstallServerLinkAccess(ServerLinkAccess{});
}

}  // namespace
}  // namespace kst
