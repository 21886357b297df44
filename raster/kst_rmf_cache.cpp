#include "raster/kst_rmf_cache.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "foundation/kst_messages.h"
#include "foundation/kst_seams.h"
#include "platform/kst_disk.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "raster/kst_rmf_format.h"
#include "raster/kst_rmf_server.h"

namespace kst {

namespace {

constexpr int kPathChars = 1024;
char16_t gCacheWide[kPathChars] = {};
char gCacheAnsi[kPathChars] = {};

constexpr uint32_t kKindRsw = 0x00575352, kKindMtw = 0x0057544D, kKindMtq = 0x0051544D;
constexpr int kPiece = 262144;  // index transfers go in pieces of this size
// Largest index a head may declare: the entries of 1,048,576 blocks and 16.
constexpr uint32_t kMaxIndexEntries = 1048576 + 16;

void Report(int code, const std::u16string& name) { ReportError(0, code, name.c_str(), nullptr); }

void StoreWide(const std::u16string& text) {
  const size_t n = std::min<size_t>(text.size(), kPathChars - 1);
  std::memcpy(gCacheWide, text.data(), n * sizeof(char16_t));
  gCacheWide[n] = 0;
}

void StoreAnsi(const std::string& text) {
  const size_t n = std::min<size_t>(text.size(), kPathChars - 1);
  std::memcpy(gCacheAnsi, text.data(), n);
  gCacheAnsi[n] = 0;
}

void InitCachePath() {
  if (gCacheWide[0]) return;
  std::u16string path = TempFolderWide();
  if (!path.empty() && !IsPathSeparator(path.back())) path += u'/';
  path += u"Velmoran.Cache/";
  StoreWide(path);
  StoreAnsi(Utf16ToAnsi(path));
}

bool ReadAt(HANDLE file, uint64_t position, void* buffer, size_t length, size_t* done) {
  *done = 0;
  return ReadFileAt(file, position, buffer, length, done);
}

bool WriteAll(HANDLE file, uint64_t position, const void* data, size_t length) {
  size_t done = 0;
  return WriteFileAt(file, position, data, length, &done) && done == length;
}

}  // namespace

// ---- Cache folder ------------------------------------------------------------------

const char16_t* CachePathUn() {
  InitCachePath();
  return gCacheWide;
}

const char* CachePath() {
  InitCachePath();
  return gCacheAnsi;
}

void ResetCachePath() {
  gCacheWide[0] = 0;
  gCacheAnsi[0] = 0;
}

int SetCachePath(const char* path) {
  if (!path || !*path || std::strlen(path) >= size_t(kPathChars)) return 0;
  const std::u16string wide = AnsiToUtf16(path);
  if (!FolderExists(wide) && !CreateFolder(wide) && !FolderExists(wide)) return 0;
  uint64_t available = 0, free = 0;
  if (DiskFreeSpace(wide, &available, &free) && available < 104857600u) ReportError(0, 60002, wide.c_str(), nullptr);
  StoreAnsi(path);
  StoreWide(wide);
  return 1;
}

int SetCachePathUn(const char16_t* path) {
  if (!path || !*path) return 0;
  std::u16string wide(path);
  if (wide.size() >= size_t(kPathChars)) return 0;
  if (!SetCachePath(Utf16ToAnsi(wide).c_str())) return 0;
  StoreWide(wide);
  return 1;
}

// ---- Names -------------------------------------------------------------------------

int TRmfCache::MakeName(const char16_t* name, int number, char16_t* buffer, int bufferBytes) {
  if (!name || !buffer || bufferBytes < 256) return 0;
  const std::u16string source(name);
  const int64_t size = bufferBytes;
  std::u16string result;
  const ServerNameAccess& names = ServerNames();
  const bool server = names.isAliasName(name) || StartsWithNoCase(source, u"WMS#");
  if (int64_t(source.size()) < size / 2 - 128 && server) {
    std::u16string folder = CachePathUn();
    if (int64_t(folder.size()) > (size - 128) / 2) folder.resize(size_t((size - 128) / 2));
    if (folder.empty() || !IsPathSeparator(folder.back())) folder += u'/';
    if (!FolderExists(folder) && !CreateFolders(folder) && !FolderExists(folder)) {
      folder = TempFolderWide();
      if (folder.empty() || !IsPathSeparator(folder.back())) folder += u'/';
    }
    if (int64_t(folder.size() + source.size()) > (size - 40) / 2) return 0;
    // Every separator of the server name becomes '_', the host part's too,
    // so the cache file is one entry of the cache folder.
    result = folder;
    for (char16_t c : source) result += IsPathSeparator(c) ? u'_' : c;
  } else {
    result = source;
    if (int64_t(result.size()) > (size - 40) / 2 - 1) result.resize(size_t((size - 40) / 2 - 1));
  }
  const size_t alias = result.find(u"ALIAS#");
  if (alias != std::u16string::npos)
    for (size_t i = alias + 6; i < result.size(); ++i)
      if (result[i] == u'/' || result[i] == u'\\') result[i] = u'_';
  if (number != 0) {
    result += u'.';
    for (char c : std::to_string(number)) result += char16_t(c);
  }
  result += u".tch";
  if (int64_t(result.size() + 1) * 2 > size) return 0;
  std::memcpy(buffer, result.c_str(), (result.size() + 1) * sizeof(char16_t));
  return 1;
}

std::u16string TRmfCache::MakeName(const char16_t* name, int number) {
  std::vector<char16_t> buffer(1024);
  if (!MakeName(name, number, buffer.data(), 2048)) return {};
  return buffer.data();
}

uint32_t TRmfCache::OffsetToDescriptor(uint64_t position, uint32_t length) {
  const uint32_t units = (length + 4095) / 4096;
  return (units << 24) | uint32_t((position / 4096) & 0xFFFFFF);
}

uint32_t TRmfCache::DescriptorToOffset(uint32_t descriptor, uint64_t& position, uint32_t& length) {
  position = uint64_t(descriptor & 0xFFFFFF) * 4096;
  length = (descriptor >> 24) * 4096;
  return length;
}

// ---- Block cache: open, create, close ------------------------------------------------

int TRmfCache::FailClose(int code) {
  Report(code, name_);
  Close();
  return 0;
}

int TRmfCache::Open(const char16_t* name, int blockCount, int number, const SYSTEMTIME& update) {
  Close();
  readOnly_ = 1;
  const std::u16string made = MakeName(name, number);
  if (made.empty()) return 0;
  HANDLE f = OpenFile(made, kAccessReadWrite, kShareRead, kOpenExisting);
  if (f) {
    readOnly_ = 0;
  } else {
    f = OpenFile(made, kAccessRead, kShareReadWrite, kOpenExisting);
    if (!f) return Create(made.c_str(), blockCount, update) ? 1 : 0;
  }
  file_ = f;
  name_ = made;
  size_t done = 0;
  if (!ReadAt(file_, 0, &head_, sizeof head_, &done) || done != sizeof head_) return FailClose(60003);
  // A head whose index does not fit the format is not this format.
  const bool sound = head_.Signature == kSignature && head_.Version == kVersion && head_.HeadLength == 176 &&
                     head_.Entries > 0 && head_.Entries <= kMaxIndexEntries && head_.IndexPosition == 176 &&
                     uint64_t(head_.DataStart) >= 176 + 4 * uint64_t(head_.Entries);
  if (sound) {
    const bool sameTime = head_.Hour == update.wHour && head_.Minute == update.wMinute &&
                          head_.Second == update.wSecond;
    if (head_.Hour == 0 || blockCount == 0 || sameTime || readOnly_) return ReadIndexes();
  }
  if (readOnly_) {
    Close();
    return 0;
  }
  const std::u16string keep = name_;
  Close();
  return Create(keep.c_str(), blockCount, update);
}

int TRmfCache::Create(const char16_t* name, int blockCount, const SYSTEMTIME& update) {
  Close();
  if (!name || blockCount <= 0) return 0;
  name_ = name;
  HANDLE f = OpenFile(name_, kAccessReadWrite, kShareRead, kCreateAlways);
  if (!f) {
    Report(60006, name_);
    return 0;
  }
  file_ = f;
  readOnly_ = 0;
  head_ = RMCHEAD{};
  head_.Signature = kSignature;
  head_.HeadLength = 176;
  head_.Version = kVersion;
  head_.Entries = uint32_t(blockCount) <= kMaxEntries ? uint32_t(blockCount) + 16 : kMaxEntries;
  head_.IndexPosition = 176;
  head_.Hour = update.wHour;
  head_.Minute = update.wMinute;
  head_.Second = update.wSecond;
  head_.Kind = kKindRsw;
  try {
    index_.assign(size_t(head_.Entries) + 16, 0);
  } catch (const std::bad_alloc&) {
    return FailClose(60001);
  }
  head_.DataStart = (176 + 4 * head_.Entries + 1023) / 1024 * 1024;
  head_.NextFree = head_.DataStart / 1024;
  if (!WriteAll(file_, 0, &head_, sizeof head_) || !WriteIndex()) return FailClose(60004);
  return 1;
}

int TRmfCache::WriteIndex() {
  const uint64_t bytes = uint64_t(head_.Entries) * 4;
  const char* data = reinterpret_cast<const char*>(index_.data());
  for (uint64_t at = 0; at < bytes; at += kPiece) {
    const size_t n = size_t(std::min<uint64_t>(kPiece, bytes - at));
    if (!WriteAll(file_, head_.IndexPosition + at, data + at, n)) return 0;
  }
  return 1;
}

int TRmfCache::ReadIndexes() {
  if (!file_ || head_.Entries == 0 || head_.Entries > kMaxIndexEntries) return FailClose(60003);
  try {
    index_.assign(size_t(head_.Entries) + 16, 0);
  } catch (const std::bad_alloc&) {
    return FailClose(60001);
  }
  const uint64_t bytes = uint64_t(head_.Entries) * 4;
  char* data = reinterpret_cast<char*>(index_.data());
  for (uint64_t at = 0; at < bytes; at += kPiece) {
    const size_t n = size_t(std::min<uint64_t>(kPiece, bytes - at));
    size_t done = 0;
    if (!ReadAt(file_, head_.IndexPosition + at, data + at, n, &done) || done != n) return FailClose(60003);
  }
  return 1;
}

int TRmfCache::SaveHead() {
  if (!file_ || readOnly_) return 0;
  CriticalLock lock(lock_);
  if (!WriteAll(file_, 0, &head_, sizeof head_)) return 0;
  headChanged_ = 0;
  return 1;
}

int TRmfCache::SaveIndexes(int) {
  if (!file_ || readOnly_ || index_.empty()) return 0;
  CriticalLock lock(lock_);
  if (!WriteAll(file_, 0, &head_, sizeof head_) || !WriteIndex()) return 0;
  unsaved_ = 0;
  headChanged_ = 0;
  return 1;
}

void TRmfCache::Close() {
  tif_.Close();
  tof_.Close();
  if (file_) {
    if (!readOnly_) {
      if (unsaved_) SaveIndexes();
      else if (headChanged_) SaveHead();
    }
    CloseFile(file_);
  }
  file_ = 0;
  std::vector<uint32_t>().swap(index_);
  unsaved_ = 0;
  headChanged_ = 0;
  readOnly_ = 1;
}

void TRmfCache::Clear() {
  if (!file_ || readOnly_) return;
  SetFileSize(file_, 0);
  CloseFile(file_);
  file_ = 0;
  readOnly_ = 1;
  unsaved_ = 0;
  headChanged_ = 0;
  std::vector<uint32_t>().swap(index_);
  DeleteFile(name_);
}

void TRmfCache::Clear(const char16_t* name) {
  Close();
  if (!name) return;
  for (int n = 0; n <= 3; ++n) {
    const std::u16string made = MakeName(name, n);
    if (!made.empty()) DeleteFile(made);
  }
}

void TRmfCache::Clear(const char* name) {
  if (!name) return;
  std::string cut(name, strnlen(name, 1023));
  Clear(AnsiToUtf16(cut).c_str());
}

// ---- Blocks and sections ---------------------------------------------------------------

int TRmfCache::ReadBlock(char* buffer, int length, int number) {
  if (index_.empty() || !buffer || number < 0 || uint32_t(number) >= head_.Entries || length <= 0 ||
      length > kMaxBlock)
    return 0;
  uint64_t position;
  uint32_t stored;
  {
    CriticalLock lock(lock_);
    const uint32_t d = index_[size_t(number)];
    if (d == 0 || (d >> 24) == 0 || head_.NextFree <= 3) return 0;
    DescriptorToOffset(d, position, stored);
  }
  if (stored < uint32_t(length)) return 0;
  return ReadBigFile(position, buffer, length);
}

int TRmfCache::WriteBlock(const char* data, int length, int number) {
  if (readOnly_ || !file_ || !data || length <= 0 || length > kMaxBlock || number < 0 ||
      uint32_t(number) >= head_.Entries || head_.BlockWrites >= kMaxWrites || index_.empty())
    return 0;
  uint64_t position;
  {
    CriticalLock lock(lock_);
    const uint32_t units = (uint32_t(length) + 4095) / 4096;
    const uint32_t p = (head_.NextFree + 3) / 4;
    // Positions are 24-bit 4096-byte units: the cache stops growing at 64 GiB.
    if (uint64_t(p) + units > 0xFFFFFF) return 0;
    ++head_.BlockWrites;
    index_[size_t(number)] = (units << 24) | p;
    head_.NextFree = (p + units) * 4;
    ++unsaved_;
    position = uint64_t(p) * 4096;
  }
  if (!WriteBigFile(position, data, length)) {
    CriticalLock lock(lock_);
    index_[size_t(number)] = 0;
    return 0;
  }
  return 1;
}

int TRmfCache::ReadSection(int section, char* buffer, int length) {
  if (section < 0 || section > 8 || !buffer || length <= 0 || !file_) return 0;
  const RMCSECTION s = head_.Sections[section];
  if (s.Position == 0 || s.Length < uint32_t(length)) return 0;
  return ReadBigFile(uint64_t(s.Position) * 1024, buffer, length);
}

int TRmfCache::WriteSection(int section, const char* data, int length) {
  if (readOnly_ || !file_ || section < 0 || section > 8 || !data || length <= 0) return 0;
  uint64_t position;
  {
    CriticalLock lock(lock_);
    RMCSECTION& s = head_.Sections[section];
    if (s.Position == 0) {
      s.Position = head_.NextFree;
      s.Length = uint32_t(length);
      head_.NextFree += (uint32_t(length) + 1023) / 1024;
      headChanged_ = 1;
    } else {
      length = int(std::min<uint32_t>(uint32_t(length), s.Length));
    }
    position = uint64_t(s.Position) * 1024;
    if (section == 0 && length >= 4) {
      uint32_t label;
      std::memcpy(&label, data, 4);
      const uint32_t kind = label == kKindMtw || label == kKindMtq ? label : kKindRsw;
      if (head_.Kind != kind) {
        head_.Kind = kind;
        headChanged_ = 1;
      }
    }
  }
  return WriteBigFile(position, data, length) ? length : 0;
}

int TRmfCache::ReadByType(char* buffer, int length, int type) {
  if (type >= 0) return ReadBlock(buffer, length, type);
  if (type < -9) return 0;
  return ReadSection(-type - 1, buffer, length);
}

int TRmfCache::WriteByType(const char* data, int length, int type) {
  if (type >= 0) return WriteBlock(data, length, type);
  if (type < -9) return 0;
  return WriteSection(-type - 1, data, length);
}

int TRmfCache::ReadBigFile(uint64_t position, char* buffer, int length) {
  if (!file_ || !buffer || length <= 0) return 0;
  CriticalLock lock(lock_);
  size_t done = 0;
  if (!ReadAt(file_, position, buffer, size_t(length), &done)) return 0;
  return int(done);
}

int TRmfCache::WriteBigFile(uint64_t position, const char* data, int length) {
  if (!file_ || !data || length <= 0 || readOnly_) return 0;
  CriticalLock lock(lock_);
  if (!WriteAll(file_, position, data, size_t(length))) {
    readOnly_ = 1;
    return 0;
  }
  return length;
}

void TRmfCache::Adjust() {
  if (!file_ || index_.empty()) return;
  if (unsaved_ && !readOnly_) SaveIndexes();
  if (!readOnly_) return;
  RMCHEAD fresh{};
  size_t done = 0;
  {
    CriticalLock lock(lock_);
    if (!ReadAt(file_, 0, &fresh, sizeof fresh, &done) || done != sizeof fresh) return;
  }
  if (fresh.Stamp == head_.Stamp && fresh.BlockWrites == head_.BlockWrites) return;
  if (fresh.Signature != kSignature || fresh.Entries == 0 || fresh.Entries > kMaxIndexEntries ||
      fresh.IndexPosition != 176)
    return;
  CriticalLock lock(lock_);
  head_ = fresh;
  ReadIndexes();
}

uint32_t TRmfCache::CheckExist(const char16_t* name, int number) {
  const std::u16string made = MakeName(name, number);
  if (made.empty()) return 0;
  HANDLE f = OpenFile(made, kAccessRead, kShareReadWrite, kOpenExisting);
  if (!f) return 0;
  RMCHEAD head{};
  size_t done = 0;
  const bool read = ReadAt(f, 0, &head, sizeof head, &done) && done == sizeof head;
  CloseFile(f);
  return read && head.Kind != 0 ? head.Kind : kKindRsw;
}

int TRmfCache::GetCondition(SYSTEMTIME& time) const {
  if (!file_) return 0;
  time = SYSTEMTIME{};
  time.wYear = 2000;
  time.wMonth = 1;
  time.wDay = 1;
  time.wDayOfWeek = 1;
  time.wHour = WORD(head_.Hour);
  time.wMinute = WORD(head_.Minute);
  time.wSecond = WORD(head_.Second);
  return 1;
}

int TRmfCache::OpenTif(const char16_t* name, uint32_t stamp1, uint32_t stamp2, int64_t length) {
  const std::u16string made = MakeName(name, 0);
  return made.empty() ? 0 : tif_.Open((made + u".tifc").c_str(), stamp1, stamp2, length);
}

int TRmfCache::OpenTof(const char16_t* name, uint32_t stamp1, uint32_t stamp2, int64_t length) {
  const std::u16string made = MakeName(name, 0);
  return made.empty() ? 0 : tof_.Open((made + u".tofc").c_str(), stamp1, stamp2, length);
}

int TRmfCache::ReadTif(int64_t position, char* buffer, int length, intptr_t link, int32_t serverHandle) {
  return tif_.ReadServer(position, buffer, length, link, serverHandle, -101);
}

int TRmfCache::ReadTof(int64_t position, char* buffer, int length, intptr_t link, int32_t serverHandle) {
  return tof_.ReadServer(position, buffer, length, link, serverHandle, -102);
}

// ---- Page cache ------------------------------------------------------------------------

uint32_t TFileCache::FlagLengthFor(int64_t length) {
  const int64_t n = (length < 0 ? 0 : length) / 1048576 + 1;
  return uint32_t(std::max<int64_t>(kMinFlags, n));
}

int TFileCache::Fail(int code) {
  Report(code, name_);
  Close();
  return 0;
}

int TFileCache::Open(const char16_t* name, uint32_t stamp1, uint32_t stamp2, int64_t length) {
  Close();
  if (!name || length < 0) return 0;
  std::u16string n(name);
  if (n.size() > 1023) n.resize(1023);
  HANDLE f = OpenFile(n, kAccessReadWrite, kShareRead, kOpenExisting);
  readOnly_ = 0;
  if (!f) {
    f = OpenFile(n, kAccessRead, kShareReadWrite, kOpenExisting);
    readOnly_ = 1;
    if (!f) return Create(n.c_str(), stamp1, stamp2, length);
  }
  file_ = f;
  name_ = n;
  size_t done = 0;
  const bool read = ReadAt(file_, 0, &head_, sizeof head_, &done) && done == sizeof head_;
  // The flag area must be the one this source length gives: a stored
  // length is never trusted for an allocation.
  if (read && head_.Signature == kSignature && head_.SourceLength == length && head_.Stamp1 == stamp1 &&
      head_.Stamp2 == stamp2 && head_.PageSize == kPageSize && head_.FlagLength == FlagLengthFor(length) &&
      head_.DataOffset == 160 + head_.FlagLength && ReadFlags())
    return 1;
  if (!file_) return 0;  // ReadFlags reported and closed
  Close();
  return Create(n.c_str(), stamp1, stamp2, length);
}

int TFileCache::Create(const char16_t* name, uint32_t stamp1, uint32_t stamp2, int64_t length) {
  Close();
  if (!name || length < 0) return 0;
  name_ = name;
  if (name_.size() > 1023) name_.resize(1023);
  HANDLE f = OpenFile(name_, kAccessReadWrite, kShareRead, kCreateAlways);
  if (!f) {
    Report(60006, name_);
    return 0;
  }
  file_ = f;
  readOnly_ = 0;
  return Clear(stamp1, stamp2, length);
}

int TFileCache::Clear(uint32_t stamp1, uint32_t stamp2, int64_t length) {
  if (!file_ || readOnly_) return 0;
  SetFileSize(file_, 0);
  head_ = FLCHEAD{};
  head_.Signature = kSignature;
  head_.HeadLength = 160;
  head_.Version = 0x10000;
  head_.Stamp1 = stamp1;
  head_.Stamp2 = stamp2;
  head_.FlagLength = FlagLengthFor(length);
  head_.PageSize = kPageSize;
  head_.DataOffset = 160 + head_.FlagLength;
  head_.SourceLength = length;
  try {
    flags_.assign(head_.FlagLength, 0);
  } catch (const std::bad_alloc&) {
    return Fail(60001);
  }
  headChanged_ = 1;
  flagsChanged_ = 0;
  return WriteAll(file_, 160, flags_.data(), flags_.size()) ? 1 : 0;
}

int TFileCache::Clear(const char16_t* name) {
  Close();
  return name && DeleteFile(name) ? 1 : 0;
}

int TFileCache::ReadFlags() {
  try {
    flags_.assign(head_.FlagLength, 0);
  } catch (const std::bad_alloc&) {
    return Fail(60001);
  }
  size_t done = 0;
  if (!ReadAt(file_, 160, flags_.data(), flags_.size(), &done) || done != flags_.size()) return Fail(60003);
  return 1;
}

int TFileCache::SaveHead() {
  if (!file_ || readOnly_) return 0;
  CriticalLock lock(lock_);
  if (!WriteAll(file_, 0, &head_, sizeof head_)) return 0;
  headChanged_ = 0;
  return 1;
}

int TFileCache::SaveFlags() {
  if (!file_ || readOnly_ || flags_.empty()) return 0;
  CriticalLock lock(lock_);
  if (!WriteAll(file_, 160, flags_.data(), flags_.size())) return 0;
  flagsChanged_ = 0;
  return 1;
}

void TFileCache::Close() {
  if (file_) {
    if (!readOnly_) {
      if (flagsChanged_) {
        SaveHead();
        SaveFlags();
      } else if (headChanged_) {
        SaveHead();
      }
    }
    CloseFile(file_);
  }
  file_ = 0;
  std::vector<uint8_t>().swap(flags_);
  flagsChanged_ = headChanged_ = 0;
  readOnly_ = 1;
}

int TFileCache::CheckBlock(int64_t position) const {
  if (flags_.empty() || position < 0 || position >= head_.SourceLength) return 0;
  const uint64_t page = uint64_t(position) / kPageSize;
  if (page / 8 >= flags_.size()) return 0;
  return (flags_[size_t(page / 8)] >> (page % 8)) & 1;
}

int TFileCache::WriteBlock(int64_t position, const char* data, int length) {
  if (!file_ || flags_.empty() || readOnly_ || !data || length <= 0 || position < 0) return 0;
  if (position % kPageSize != 0 || position + length > head_.SourceLength) return 0;
  const bool last = position + int64_t(kPageSize) >= head_.SourceLength;
  if (!last && uint32_t(length) != kPageSize) return 0;
  const uint64_t page = uint64_t(position) / kPageSize;
  if (page / 8 >= flags_.size()) return 0;
  if (WriteFile(position, data, length) != length) return 0;
  CriticalLock lock(lock_);
  flags_[size_t(page / 8)] = uint8_t(flags_[size_t(page / 8)] | (1u << (page % 8)));
  flagsChanged_ = 1;
  return 1;
}

int TFileCache::ReadFile(int64_t position, char* buffer, int length) {
  if (!file_ || !buffer || length <= 0 || position < 0) return 0;
  CriticalLock lock(lock_);
  size_t done = 0;
  if (!ReadAt(file_, uint64_t(head_.DataOffset) + uint64_t(position), buffer, size_t(length), &done)) return 0;
  return int(done);
}

int TFileCache::WriteFile(int64_t position, const char* data, int length) {
  if (!file_ || !data || length <= 0 || position < 0 || readOnly_) return 0;
  CriticalLock lock(lock_);
  return WriteAll(file_, uint64_t(head_.DataOffset) + uint64_t(position), data, size_t(length)) ? length : 0;
}

int TFileCache::ReadServerBlock(int64_t position, char* buffer, int length, intptr_t link, int32_t serverHandle,
                                int part) {
  if (!buffer || length <= 0 || uint32_t(length) > kPageSize || position < 0) return 0;
  for (const int64_t at : {position, position + length - 1}) {
    if (at < head_.SourceLength && CheckBlock(at)) continue;
    const RmfServerAccess& server = RmfServer();
    if (!link || !server.readRmfEx || at >= head_.SourceLength) return 0;
    const int64_t start = at - at % kPageSize;
    if (page_.empty()) page_.resize(kPageSize);
    const int fetched = server.readRmfEx(link, serverHandle, start, page_.data(), int(kPageSize), part);
    if (fetched <= 0 || fetched > int(kPageSize) || !WriteBlock(start, page_.data(), fetched)) return 0;
  }
  return ReadFile(position, buffer, length);
}

int TFileCache::ReadServer(int64_t position, char* buffer, int length, intptr_t link, int32_t serverHandle,
                           int part) {
  if (!file_ || head_.PageSize == 0 || !buffer || length <= 0) return 0;
  int total = 0;
  while (length > 0) {
    const int chunk = std::min<int>(length, int(head_.PageSize));
    const int got = ReadServerBlock(position, buffer, chunk, link, serverHandle, part);
    total += got;
    if (got < chunk) break;
    position += chunk;
    buffer += chunk;
    length -= chunk;
  }
  return total;
}

}  // namespace kst
