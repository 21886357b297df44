// The local caches of server data as found on disk. The first byte chooses
// the cache the rest is: a map sheet's (".mch", opened as the map storage
// opens it, under the seeds' key and under another), a classifier's
// (".rch", plain and keyed), a raster's block cache (".tch") or the page
// cache of the TIFF behind a raster (".tifc"). Each is read through,
// written to and read back.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kst_fuzz_common.h"
#include "platform/kst_text.h"
#include "raster/kst_rmf_cache.h"
#include "server/kst_mapcache.h"
#include "vectormap/kst_passport_format.h"
#include "vectormap/kst_server_seam.h"

namespace {

constexpr int kRead = 4096;
const std::vector<uint8_t> kRecord(48, 0x5A);

// Writes the cache file of that name (within the folder) and answers it.
std::u16string Put(const char16_t* name, const uint8_t* data, size_t size) {
  const std::string path = kst::Utf16ToUtf8(name);
  kst::fuzz::WriteInput(data, size, path.substr(kst::fuzz::Folder().size() + 1));
  return name;
}

// The seeds' key, or another (all zero) under which a cache is emptied.
const uint8_t* Key(bool keyed) {
  static const uint8_t none[32] = {};
  return keyed ? kst::fuzz::kCacheKey : none;
}

void SheetCache(const std::u16string& path, const uint8_t* data, size_t size, bool keyed) {
  char16_t name[1024];
  if (!TMapCache::MakeName(path.c_str(), kst::fuzz::kCacheSheet, name, sizeof name)) return;
  Put(name, data, size);
  std::unique_ptr<kst::ServerSheetCache> cache(kst::NewServerSheetCache());
  if (!cache) return;
  kst::PASSPORTHEAD passport{};
  cache->CheckAccess(path.c_str(), kst::fuzz::kCacheSheet, Key(keyed), &passport);
  const int64_t* lengths = kst::fuzz::kCacheLengths;
  if (!cache->Open(path.c_str(), kst::fuzz::kCacheSheet, lengths, Key(keyed))) return;
  std::vector<uint8_t> buffer(kRead);
  cache->IsEmpty();
  cache->Stamp();
  cache->UpdateNumber();
  for (int area = 0; area < 4; ++area)
    for (int64_t position : {int64_t(0), int64_t(48), int64_t(TMapCache::kBlock - 8), lengths[area] - 16})
      cache->Read(area, position, buffer.data(), kRead);
  cache->ReadPassport(0, buffer.data(), 848);
  cache->CheckMode(0, buffer.data());
  if (cache->Write(0, 0, kRecord.data(), int(kRecord.size()))) cache->Read(0, 0, buffer.data(), int(kRecord.size()));
  cache->Write(2, lengths[2] - 16, kRecord.data(), 16);
  cache->WritePassport(0, kRecord.data(), int(kRecord.size()));
  cache->SetState(1, 2);
  const int64_t grown[4] = {lengths[0] * 2, lengths[1], lengths[2] * 2, lengths[3]};
  cache->UpdateSize(grown);
  cache->Read(2, lengths[2] - 16, buffer.data(), 16);
}

void ClassifierCache(const std::u16string& path, const uint8_t* data, size_t size, bool keyed) {
  char16_t name[1024];
  if (!TRscCache::MakeName(path.c_str(), name, sizeof name)) return;
  Put(name, data, size);
  TRscCache cache;
  if (!cache.Open(path.c_str(), keyed ? kst::fuzz::kCacheKey : nullptr, keyed ? 32 : 0, nullptr)) return;
  std::vector<uint8_t> buffer(kRead);
  const int64_t end = cache.Head().DataEnd;
  for (int64_t position : {int64_t(0), int64_t(328), end - 16, end - kRead})
    cache.Read(buffer.data(), std::max<int64_t>(position, 0), kRead);
  if (cache.Write(kRecord.data(), end, int(kRecord.size()))) cache.Read(buffer.data(), end, int(kRecord.size()));
  cache.Close();
}

void RasterCache(const std::u16string& path, const uint8_t* data, size_t size) {
  const std::u16string name = kst::TRmfCache::MakeName(path.c_str(), 0);
  if (name.empty()) return;
  Put(name.c_str(), data, size);
  kst::TRmfCache cache;
  if (!cache.Open(path.c_str(), kst::fuzz::kCacheBlocks, 0, kst::fuzz::kCacheTime)) return;
  std::vector<char> buffer(kRead);
  SYSTEMTIME time{};
  cache.GetCondition(time);
  for (int type = -9; type <= -1; ++type) cache.ReadByType(buffer.data(), kRead, type);
  for (int block = 0; block < kst::fuzz::kCacheBlocks + 1; ++block) cache.ReadBlock(buffer.data(), kRead, block);
  if (cache.WriteBlock(reinterpret_cast<const char*>(kRecord.data()), int(kRecord.size()), 3))
    cache.ReadBlock(buffer.data(), int(kRecord.size()), 3);
  cache.WriteByType(reinterpret_cast<const char*>(kRecord.data()), int(kRecord.size()), -3);
  cache.Close();
  kst::TRmfCache::CheckExist(path.c_str(), 0);
}

void PageCache(const std::u16string& path, const uint8_t* data, size_t size) {
  const std::u16string name = Put((path + u".tifc").c_str(), data, size);
  kst::TFileCache cache;
  const int64_t length = kst::fuzz::kCacheSource;
  if (!cache.Open(name.c_str(), 1, 2, length)) return;
  std::vector<char> buffer(kRead);
  for (int64_t position : {int64_t(0), int64_t(kst::TFileCache::kPageSize) - 16, length - kRead, length})
    if (cache.CheckBlock(position)) cache.ReadFile(position, buffer.data(), kRead);
  // The last page, the one shorter than a page.
  const int64_t last = (length - 1) / kst::TFileCache::kPageSize * kst::TFileCache::kPageSize;
  if (cache.WriteBlock(last, reinterpret_cast<const char*>(kRecord.data()), int(kRecord.size())))
    cache.ReadFile(last, buffer.data(), int(kRecord.size()));
  cache.SaveFlags();
  cache.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::u16string path = kst::fuzz::Wide(kst::fuzz::Folder() + "/input");
  const uint8_t* file = data + 1;
  const size_t length = size - 1;
  switch (data[0] % 4) {
    case 0:
      SheetCache(path, file, length, false);
      SheetCache(path, file, length, true);
      break;
    case 1:
      ClassifierCache(path, file, length, false);
      ClassifierCache(path, file, length, true);
      break;
    case 2:
      RasterCache(path, file, length);
      break;
    default:
      PageCache(path, file, length);
  }
  kst::fuzz::Clean();
  return 0;
}
