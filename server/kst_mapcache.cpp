// The cache of one server map sheet (".mch"): head, descriptor with the four
// area indexes and the free list, passport area and 144 KiB data blocks.
#include "server/kst_mapcache.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

#include "foundation/kst_messages.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "raster/kst_rmf_cache.h"

using namespace kst;

namespace {

constexpr int kPiece = 262144;
constexpr int kNameBytes = 2048;  // room of a composed cache name
constexpr uint32_t kDescFixed = 192;
constexpr uint32_t kFirstIndex = 144;
constexpr int kPasspLength = 848;
constexpr int kMaxFree = 9;
constexpr uint8_t kFill = 0x7F;

std::mutex& SubfolderLock() {
  static std::mutex lock;
  return lock;
}
std::u16string& Subfolder() {
  static std::u16string name;
  return name;
}

void AddSeparator(std::u16string& folder) {
  if (folder.empty() || !IsPathSeparator(folder.back())) folder += u'/';
}

bool EnsureFolder(const std::u16string& folder) {
  return FolderExists(folder) || CreatePrivateFolder(folder) || FolderExists(folder);
}

bool IsServerPath(std::u16string_view path) {
  return StartsWithNoCase(path, u"HOST#") || StartsWithNoCase(path, u"ALIAS#");
}

// Every separator of a server path becomes '_', so the name is one entry
// of the cache folder whatever the host part or the data name hold.
std::u16string Flatten(std::u16string_view path) {
  std::u16string flat(path);
  for (char16_t& c : flat)
    if (IsPathSeparator(c)) c = u'_';
  return flat;
}

uint32_t IndexSizeFor(int64_t limit) {
  if (limit < 0) limit = 0;
  const int64_t spans = (limit + TMapCache::kBlock - 1) / TMapCache::kBlock;
  if (spans <= 512) return 1024;
  const int64_t bytes = (2 * spans + 1023) / 1024 * 1024;
  return static_cast<uint32_t>(std::min<int64_t>(bytes, TMapCache::kMaxIndexes));
}

int CopyName(const std::u16string& name, char16_t* buffer, int size) {
  if (name.size() + 1 > static_cast<size_t>(size / 2)) return 0;
  std::memcpy(buffer, name.data(), name.size() * 2);
  buffer[name.size()] = 0;
  return 1;
}

}  // namespace

namespace kst {

std::u16string MapCacheFolder() {
  std::u16string folder = CachePathUn();
  if (folder.empty()) {
    folder = TempFolderWide();
    AddSeparator(folder);
    folder += u"Velmoran.Cache/";
  }
  AddSeparator(folder);
  if (!EnsureFolder(folder) && FileLastError() == kSysPathNotFound) {
    folder = TempFolderWide();
    AddSeparator(folder);
  }
  return folder;
}

std::u16string MapCacheSubfolder() {
  std::lock_guard<std::mutex> hold(SubfolderLock());
  return Subfolder();
}

int SetMapCacheSubfolder(const char16_t* name) {
  std::lock_guard<std::mutex> hold(SubfolderLock());
  Subfolder().clear();
  const size_t length = name ? WideLength(name, 261) : 0;
  if (length > 259) return 0;
  if (length == 0) return EnsureFolder(MapCacheFolder()) ? 1 : 0;
  const std::u16string sub(name, length);
  std::u16string folder = MapCacheFolder() + sub;
  AddSeparator(folder);
  if (!EnsureFolder(folder)) return 0;
  Subfolder() = sub;
  return 1;
}

}  // namespace kst

// ---- Construction and names ----------------------------------------------------------

TMapCache::TMapCache() = default;

TMapCache::~TMapCache() { Close(); }

int TMapCache::MakeName(const char16_t* path, int number, char16_t* buffer, int size) {
  if (!path || !buffer || size < 256) return 0;
  const std::u16string_view source(path, WideLength(path, 8192));
  const size_t cut = static_cast<size_t>((size - 40) / 2);
  std::u16string name;
  if (IsServerPath(source)) {
    std::u16string folder = MapCacheFolder();
    const size_t room = static_cast<size_t>((size - 128) / 2);
    if (folder.size() > room) {
      folder.resize(room - 1);
      AddSeparator(folder);
    }
    const std::u16string sub = MapCacheSubfolder();
    if (!sub.empty()) {
      std::u16string inner = folder + sub;
      AddSeparator(inner);
      if (EnsureFolder(inner)) folder = inner;
    }
    name = folder + Flatten(source);
  } else {
    name.assign(source);
  }
  if (name.size() > cut) name.resize(cut);
  name += u'_';
  for (char c : std::to_string(number)) name += static_cast<char16_t>(c);
  name += u".mch";
  return CopyName(name, buffer, size);
}

// ---- Descriptor ----------------------------------------------------------------------

const MAPCACHEAREA* TMapCache::AreaOf(int area) const {
  if (desc_.empty() || area < 0 || area > 3) return nullptr;
  return &Desc()->Areas[area];
}

uint16_t* TMapCache::IndexOf(int area) const {
  if (desc_.empty() || area < 0 || area > 3) return nullptr;
  size_t at = kFirstIndex;
  for (int i = 0; i < area; ++i) at += Desc()->Areas[i].IndexSize;
  return reinterpret_cast<uint16_t*>(desc_.data() + at);
}

int TMapCache::Entries(int area) const {
  const MAPCACHEAREA* a = AreaOf(area);
  return a ? static_cast<int>(a->IndexSize / 2) : 0;
}

int TMapCache::LimitOf(int area) const {
  const MAPCACHEAREA* a = AreaOf(area);
  return a ? static_cast<int>(a->Limit) : 1024;
}

int TMapCache::FreeCount() const { return desc_.empty() ? 0 : Desc()->FreeCount; }

int TMapCache::Create(int headLimit, int dataLimit, int semnLimit, int drawLimit) {
  const int limits[4] = {headLimit, dataLimit, semnLimit, drawLimit};
  uint32_t sizes[4], sum = 0;
  for (int i = 0; i < 4; ++i) sum += sizes[i] = IndexSizeFor(limits[i]);
  if (sum > kMaxIndexes) return 0;
  try {
    desc_.assign(kDescFixed + sum, 0);
  } catch (const std::bad_alloc&) {
    desc_.clear();
    return 0;
  }
  MAPCACHEDESC* d = Desc();
  d->Ident = kDescIdent;
  d->Length = kDescFixed + sum;
  d->IndexOffset = kFirstIndex;
  d->IndexSum = sum;
  for (int i = 0; i < 4; ++i) {
    d->Areas[i].Limit = static_cast<uint32_t>(std::max(0, limits[i]));
    d->Areas[i].IndexSize = sizes[i];
  }
  return static_cast<int>(d->Length);
}

bool TMapCache::HeadValid(const MAPCACHEHEAD& h) const {
  return h.Signature == kSignature && h.HeadLength == 64 && h.Version == kVersion && h.DescOffset == kDescOffset &&
         h.PaspOffset == kPaspOffset && h.DataOffset == kDataOffset && h.DataOffset2 == kDataOffset &&
         h.DescLength >= kDescFixed + 4 * 1024 && h.DescLength <= kDescFixed + kMaxIndexes && h.BlockCount <= 65535;
}

bool TMapCache::DescValid(const MAPCACHEDESC* d, size_t length) const {
  if (d->Ident != kDescIdent || d->IndexOffset != kFirstIndex || d->Length != length ||
      d->Length != kDescFixed + d->IndexSum)
    return false;
  uint32_t sum = 0;
  for (const MAPCACHEAREA& a : d->Areas) {
    if (a.IndexSize < 1024 || a.IndexSize % 1024 != 0 || a.IndexSize > kMaxIndexes) return false;
    if (a.LastSpan >= a.IndexSize / 2 || a.LastUsed > static_cast<uint32_t>(kBlock)) return false;
    sum += a.IndexSize;
  }
  return sum == d->IndexSum && sum <= kMaxIndexes;
}

int TMapCache::GetBlockNumber(int area, int span) const {
  if (span < 0 || span >= Entries(area)) return 0;
  return IndexOf(area)[span];
}

int TMapCache::SetBlockNumber(int area, int span, int block) {
  if (span < 0 || span >= Entries(area) || block < 0 || block > 65535) return 0;
  uint16_t* index = IndexOf(area);
  if (block == 0 && index[span] != 0) FreeBlock(index[span]);
  index[span] = static_cast<uint16_t>(block);
  ++changes_;
  return 1;
}

void TMapCache::FreeBlock(uint16_t block) {
  if (desc_.empty() || block == 0) return;
  MAPCACHEDESC* d = Desc();
  if (d->FreeCount > kMaxFree) {
    d->FreeCount = 1;
    d->Free[0] = block;
  } else if (d->FreeCount < kMaxFree) {
    d->Free[d->FreeCount++] = block;
  }
  ++changes_;
}

int TMapCache::GetFreeBlockNumber() {
  if (desc_.empty()) return 0;
  MAPCACHEDESC* d = Desc();
  if (d->FreeCount > kMaxFree) d->FreeCount = 0;  // a damaged list is dropped
  while (d->FreeCount > 0) {
    const uint16_t block = d->Free[--d->FreeCount];
    d->Free[d->FreeCount] = 0;
    ++changes_;
    if (block != 0 && block < head_.BlockCount + 1) return block;
  }
  return static_cast<int>(head_.BlockCount + 1);
}

int TMapCache::UpdateSize(int headLimit, int dataLimit, int semnLimit, int drawLimit) {
  if (desc_.empty()) {
    if (!Create(headLimit, dataLimit, semnLimit, drawLimit)) return 0;
    ++changes_;
  }
  if (readOnly_) return 1;
  const int limits[4] = {headLimit, dataLimit, semnLimit, drawLimit};
  uint32_t sizes[4], sum = 0;
  bool grow = false;
  for (int i = 0; i < 4; ++i) {
    const MAPCACHEAREA& a = Desc()->Areas[i];
    if (static_cast<int64_t>(a.IndexSize / 2) * kBlock >= limits[i]) {
      sizes[i] = a.IndexSize;
    } else {
      sizes[i] = std::max(a.IndexSize, IndexSizeFor(limits[i]));
      grow = grow || sizes[i] != a.IndexSize;
    }
    sum += sizes[i];
  }
  if (!grow) return 1;
  if (sum > kMaxIndexes) return 0;
  std::vector<uint8_t> fresh;
  try {
    fresh.assign(kDescFixed + sum, 0);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  const MAPCACHEDESC* old = Desc();
  MAPCACHEDESC* d = reinterpret_cast<MAPCACHEDESC*>(fresh.data());
  std::memcpy(d, old, sizeof(MAPCACHEDESC));
  d->Length = kDescFixed + sum;
  d->IndexSum = sum;
  size_t from = kFirstIndex, to = kFirstIndex;
  for (int i = 0; i < 4; ++i) {
    std::memcpy(fresh.data() + to, desc_.data() + from, old->Areas[i].IndexSize);
    from += old->Areas[i].IndexSize;
    to += sizes[i];
    d->Areas[i].Limit = static_cast<uint32_t>(std::max<int64_t>(old->Areas[i].Limit, std::max(0, limits[i])));
    d->Areas[i].IndexSize = sizes[i];
  }
  desc_.swap(fresh);
  ++changes_;
  return 1;
}

// ---- File ----------------------------------------------------------------------------

int TMapCache::ReadFile(uint64_t offset, void* buffer, size_t length) {
  if (!file_) return 0;
  auto* out = static_cast<uint8_t*>(buffer);
  while (length > 0) {
    const size_t piece = std::min<size_t>(length, kPiece);
    size_t done = 0;
    if (!ReadFileAt(file_, offset, out, piece, &done) || done != piece) return 0;
    offset += piece;
    out += piece;
    length -= piece;
  }
  return 1;
}

int TMapCache::WriteFile(uint64_t offset, const void* data, size_t length) {
  if (!file_ || readOnly_) return 0;
  size_t done = 0;
  if (!WriteFileAt(file_, offset, data, length, &done) || done != length) {
    readOnly_ = 1;
    return 0;
  }
  return 1;
}

int TMapCache::SaveHead() {
  if (!desc_.empty()) head_.DescLength = Desc()->Length;
  return WriteFile(0, &head_, sizeof head_);
}

int TMapCache::SaveDesc() {
  if (desc_.empty()) return 0;
  return WriteFile(head_.DescOffset, desc_.data(), desc_.size());
}

int TMapCache::ReadDesc() {
  if (!file_ || head_.DescLength < sizeof(MAPCACHEDESC)) return 0;
  std::vector<uint8_t> buffer;
  try {
    buffer.assign(head_.DescLength, 0);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  if (!ReadFile(head_.DescOffset, buffer.data(), buffer.size())) return 0;
  if (!DescValid(reinterpret_cast<const MAPCACHEDESC*>(buffer.data()), buffer.size())) return 0;
  desc_.swap(buffer);
  return 1;
}

void TMapCache::NewHead() {
  const bool coded = head_.Coded == 1;
  std::memset(&head_, 0, sizeof head_);
  head_.Signature = kSignature;
  head_.HeadLength = 64;
  head_.Version = kVersion;
  head_.DescOffset = kDescOffset;
  head_.PaspOffset = kPaspOffset;
  head_.DataOffset = kDataOffset;
  head_.DataOffset2 = kDataOffset;
  if (coded) {
    head_.Coded = 1;
    head_.CheckValue = coder_.CheckCode(nullptr, 0);
  }
}

// ---- Opening, creating and emptying --------------------------------------------------

void TMapCache::Close() {
  if (file_) {
    if (changes_ && !readOnly_) {
      SaveHead();
      SaveDesc();
    }
    CloseFile(file_);
  }
  file_ = 0;
  desc_.clear();
  readOnly_ = 1;
  changes_ = 0;
}

int TMapCache::Clear(int headLimit, int dataLimit, int semnLimit, int drawLimit) {
  if (!file_ || readOnly_) return 0;
  NewHead();
  if (!Create(headLimit, dataLimit, semnLimit, drawLimit)) {
    ReportError(0, 60001, u"MapCache", nullptr);
    changes_ = 0;
    Close();
    return 0;
  }
  changes_ = 0;
  if (!SaveHead() || !SaveDesc()) return 0;
  return 1;
}

int TMapCache::Clear() {
  if (!file_) return 0;
  if (readOnly_) {
    Close();
    return 0;
  }
  const int limits[4] = {GetHeadLimit(), GetDataLimit(), GetSemnLimit(), GetDrawLimit()};
  if (!SetFileSize(file_, 0)) {
    readOnly_ = 1;
    Close();
    return 0;
  }
  return Clear(limits[0], limits[1], limits[2], limits[3]);
}

int TMapCache::Create(const char16_t* name, int headLimit, int dataLimit, int semnLimit, int drawLimit) {
  Close();
  if (!name || !*name) return 0;
  file_ = ::kst::OpenFile(name, kAccessReadWrite, kShareRead, kCreateAlways);
  if (!file_) return 0;
  SetFileOwnerOnly(file_);
  readOnly_ = 0;
  std::memset(&head_, 0, sizeof head_);
  return Clear(headLimit, dataLimit, semnLimit, drawLimit);
}

int TMapCache::Open(const char16_t* path, int number, int headLimit, int dataLimit, int semnLimit, int drawLimit,
                    const void* key, int keyLength) {
  Close();
  if (!path) return 0;
  char16_t name[kNameBytes / 2];
  if (!MakeName(path, number, name, sizeof name)) return 0;
  file_ = ::kst::OpenFile(name, kAccessReadWrite, kShareRead, kOpenExisting);
  readOnly_ = 0;
  if (!file_) {
    file_ = ::kst::OpenFile(name, kAccessRead, kShareReadWrite, kOpenExisting);
    readOnly_ = 1;
  }
  if (file_) {
    MAPCACHEHEAD h{};
    if (ReadFile(0, &h, sizeof h) && HeadValid(h)) {
      head_ = h;
      if (ReadDesc()) {
        const int grown = UpdateSize(headLimit, dataLimit, semnLimit, drawLimit);
        SetAccess(key, keyLength);
        return file_ ? grown : 0;
      }
    }
    if (readOnly_) {
      Close();
      return 0;
    }
    CloseFile(file_);
    file_ = 0;
  }
  if (!Create(name, headLimit, dataLimit, semnLimit, drawLimit)) return 0;
  SetAccess(key, keyLength);
  return file_ ? 1 : 0;
}

int TMapCache::CheckAccess(const char16_t* path, int number, const void* key, PASSPORTHEAD* passport) {
  Close();
  char16_t name[kNameBytes / 2];
  if (!path || !MakeName(path, number, name, sizeof name)) return 0;
  file_ = ::kst::OpenFile(name, kAccessRead, kShareReadWrite, kOpenExisting);
  readOnly_ = 1;
  if (!file_) return 0;
  int usable = 0;
  MAPCACHEHEAD h{};
  if (ReadFile(0, &h, sizeof h) && HeadValid(h) && h.BlockCount >= 1) {
    head_ = h;
    if (ReadDesc()) {
      SetAccess(key, 32);
      usable = file_ != 0;
      if (usable && passport) usable = ReadPaspRecord(0, passport, kPasspLength) == kPasspLength;
    }
  }
  Close();
  return usable;
}

int TMapCache::CheckExist(const char16_t* path, int number) {
  char16_t name[kNameBytes / 2];
  if (!path || !MakeName(path, number, name, sizeof name)) return 0;
  HANDLE file = ::kst::OpenFile(name, kAccessRead, kShareReadWrite, kOpenExisting);
  if (!file) return 0;
  CloseFile(file);
  return 1;
}

int TMapCache::Clear(const char16_t* path, int number) {
  if (file_) return Clear();
  // A first byte of 0 keeps the coder's key, so the keying step empties a
  // cache written under another key or uncoded.
  uint8_t keep[32] = {};
  if (!Open(path, number, 0, 0, 0, 0, keep, sizeof keep)) return 0;
  // A cache coded under the default key keeps its blocks through the
  // keying; its caller takes the cache as emptied, so it is emptied here.
  const int result = Clear();
  Close();
  return result;
}

int TMapCache::SetAccess(const void* key, int length) {
  if (key || length != 0) {
    if (length != 0) coder_.SetKey(key, length, 1);
    const uint32_t check = coder_.CheckCode(nullptr, 0);
    if (head_.Coded == 1 && head_.CheckValue == check) return 1;
    if (file_ && head_.BlockCount > 0) Clear();
    head_.Coded = 1;
    head_.CheckValue = check;
    if (file_ && !readOnly_) SaveHead();
    return -1;
  }
  const bool wasCoded = head_.Coded == 1;
  head_.Coded = 0;
  head_.CheckValue = 0;
  if (file_ && head_.BlockCount > 0 && wasCoded) Clear();
  if (file_ && !readOnly_) SaveHead();
  return 0;
}

int TMapCache::CheckMode(uint32_t mode, const void* head48) {
  if (mode != head_.ListMode) return 1;
  if (!head48) return 0;
  uint8_t cached[48];
  if (ReadHeadRecord(0, cached, sizeof cached) != static_cast<int>(sizeof cached)) return 0;
  return std::memcmp(cached, head48, sizeof cached) != 0 ? 1 : 0;
}

void TMapCache::Adjust() {
  if (!file_) return;
  if (!readOnly_) {
    if (changes_ && SaveHead() && SaveDesc()) changes_ = 0;
    return;
  }
  MAPCACHEHEAD h{};
  if (!ReadFile(0, &h, sizeof h) || !HeadValid(h)) return;
  if (h.ListMode == head_.ListMode && h.BlockCount == head_.BlockCount) return;
  const MAPCACHEHEAD before = head_;
  head_ = h;
  if (!ReadDesc()) head_ = before;
}

void TMapCache::SetListMode(uint32_t mode) {
  head_.ListMode = mode;
  ++changes_;
}

void TMapCache::SetTransaction(uint32_t number) {
  head_.Transaction = number;
  ++changes_;
}

// ---- Blocks --------------------------------------------------------------------------

int TMapCache::ReadBlock(void* buffer, int block, int offset, int length) {
  if (!buffer || block < 1 || offset < 0 || length <= 0 || offset + int64_t(length) > kBlock) return 0;
  return ReadFile(head_.DataOffset + uint64_t(block - 1) * kBlock + uint64_t(offset), buffer, size_t(length));
}

int TMapCache::WriteBlock(const void* data, int block, int offset, int length) {
  if (!data || block < 1 || offset < 0 || length <= 0 || offset + int64_t(length) > kBlock) return 0;
  return WriteFile(head_.DataOffset + uint64_t(block - 1) * kBlock + uint64_t(offset), data, size_t(length));
}

int TMapCache::ReadCodeBlock(void* buffer, int block, int offset, int length) {
  if (head_.Coded != 1) return ReadBlock(buffer, block, offset, length);
  if (!buffer || block < 1 || offset < 0 || length <= 0 || offset + int64_t(length) > kBlock) return 0;
  const int first = offset / kUnit, last = (offset + length - 1) / kUnit;
  std::vector<uint8_t> units(size_t(last - first + 1) * kUnit);
  if (!ReadBlock(units.data(), block, first * kUnit, static_cast<int>(units.size()))) return 0;
  for (size_t at = 0; at < units.size(); at += kUnit) coder_.DeCode(units.data() + at, kUnit);
  std::memcpy(buffer, units.data() + (offset - first * kUnit), size_t(length));
  return 1;
}

int TMapCache::WriteCodeBlock(const void* data, int block, int offset, int length) {
  if (head_.Coded != 1) return WriteBlock(data, block, offset, length);
  if (!data || readOnly_ || block < 1 || offset < 0 || length <= 0 || offset + int64_t(length) > kBlock) return 0;
  const int first = offset / kUnit, last = (offset + length - 1) / kUnit;
  std::vector<uint8_t> units(size_t(last - first + 1) * kUnit);
  // Units entered in part keep their other bytes: read and deciphered, or
  // 0x7F where the unit did not exist before.
  auto fetch = [&](int unit) {
    uint8_t* at = units.data() + size_t(unit - first) * kUnit;
    if (ReadBlock(at, block, unit * kUnit, kUnit)) coder_.DeCode(at, kUnit);
    else std::memset(at, kFill, kUnit);
  };
  if (offset % kUnit != 0) fetch(first);
  if ((offset + length) % kUnit != 0 && (last != first || offset % kUnit == 0)) fetch(last);
  std::memcpy(units.data() + (offset - first * kUnit), data, size_t(length));
  for (size_t at = 0; at < units.size(); at += kUnit) coder_.Code(units.data() + at, kUnit);
  return WriteBlock(units.data(), block, first * kUnit, static_cast<int>(units.size()));
}

// ---- Areas ---------------------------------------------------------------------------

int TMapCache::ReadArea(int area, int64_t position, void* buffer, int length) {
  if (!file_ || desc_.empty() || !buffer || length <= 0 || position < 0 || area < 0 || area > 3) return 0;
  int64_t span = position / kBlock;
  int offset = static_cast<int>(position % kBlock);
  const int entries = Entries(area);
  uint16_t* index = IndexOf(area);
  auto* out = static_cast<uint8_t*>(buffer);
  int done = 0;
  while (done < length && span < entries) {
    const uint16_t block = index[span];
    if (block == 0) break;
    const MAPCACHEAREA& a = Desc()->Areas[area];
    const int64_t end = span < a.LastSpan ? kBlock : span == a.LastSpan ? a.LastUsed : 0;
    if (offset >= end) break;
    const int n = static_cast<int>(std::min<int64_t>(length - done, end - offset));
    if (block > head_.BlockCount || !ReadCodeBlock(out + done, block, offset, n)) {
      SetBlockNumber(area, static_cast<int>(span), 0);
      break;
    }
    done += n;
    ++span;
    offset = 0;
  }
  return done;
}

int TMapCache::WriteArea(int area, int64_t position, const void* data, int length) {
  if (!file_ || desc_.empty() || readOnly_ || !data || length <= 0 || position < 0 || area < 0 || area > 3) return 0;
  int64_t span = position / kBlock;
  int offset = static_cast<int>(position % kBlock);
  const int entries = Entries(area);
  if (span >= entries) return 0;
  uint16_t* index = IndexOf(area);
  MAPCACHEAREA& a = Desc()->Areas[area];
  if (offset != 0) {
    const uint32_t slack = area == kHead ? 0 : 16;
    const bool placed = index[span] != 0 && index[span] <= head_.BlockCount && span <= a.LastSpan &&
                        (span < a.LastSpan || uint32_t(offset) <= a.LastUsed + slack);
    if (!placed) {
      SetBlockNumber(area, static_cast<int>(span), 0);
      return 0;
    }
  }
  const auto* in = static_cast<const uint8_t*>(data);
  int done = 0;
  while (done < length && span < entries) {
    int block = index[span];
    const bool fresh = block == 0 || block > static_cast<int>(head_.BlockCount);
    if (fresh) block = GetFreeBlockNumber();
    if (block <= 0 || block > 65535) return 0;
    const int n = std::min(length - done, kBlock - offset);
    if (!WriteCodeBlock(in + done, block, offset, n)) {
      if (!fresh) SetBlockNumber(area, static_cast<int>(span), 0);
      return 0;
    }
    if (fresh) {
      index[span] = static_cast<uint16_t>(block);
      if (uint32_t(block) > head_.BlockCount) head_.BlockCount = uint32_t(block);
      ++changes_;
    }
    const uint32_t s = static_cast<uint32_t>(span);
    const uint32_t endHere = uint32_t(offset + n);
    const bool advance = area == kHead
                             ? (s > a.LastSpan || (s == a.LastSpan && uint32_t(offset) == a.LastUsed))
                             : (s > a.LastSpan || (s == a.LastSpan && uint32_t(offset) <= a.LastUsed + 16 &&
                                                    endHere > a.LastUsed));
    if (advance) {
      a.LastSpan = s;
      a.LastUsed = endHere;
      ++changes_;
    }
    done += n;
    ++span;
    offset = 0;
  }
  return done;
}

// ---- Passport ------------------------------------------------------------------------

int TMapCache::ReadPaspRecord(int position, void* buffer, int length) {
  if (!file_ || !buffer || length <= 0 || position < 0 || position + int64_t(length) > kPaspLength) return 0;
  if (!ReadFile(head_.PaspOffset + uint32_t(position), buffer, size_t(length))) return 0;
  if (head_.Coded == 1) coder_.DeCode(buffer, std::min(length & ~15, 2048));
  return length;
}

int TMapCache::WritePaspRecord(int position, const void* data, int length) {
  if (!file_ || readOnly_ || !data || length <= 0 || position < 0 || position + int64_t(length) > kPaspLength)
    return 0;
  std::vector<uint8_t> copy(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
  if (head_.Coded == 1) coder_.Code(copy.data(), std::min(length & ~15, 2048));
  return WriteFile(head_.PaspOffset + uint32_t(position), copy.data(), copy.size()) ? length : 0;
}
