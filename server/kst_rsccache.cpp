// The cache of one server classifier (".rch"): a 64-byte head and the
// classifier file's bytes, enciphered in 1024-byte units when coded.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "server/kst_mapcache.h"

using namespace kst;

namespace {

// These limits keep the name within Open's 1024-character buffer: at most 984 characters, 4 for
// ".rch" and the closing zero make 989.
constexpr size_t kFolderChars = 896;
constexpr size_t kNameChars = 984;
constexpr uint8_t kFill = 0x7F;

}  // namespace

TRscCache::~TRscCache() { Close(); }

// size is in bytes, hence the halving before the length test. A path that starts with neither
// HOST# nor ALIAS# is taken as a file name and just gets ".rch" added.
int TRscCache::MakeName(const char16_t* path, char16_t* buffer, int size) {
  if (!path || !buffer || size <= 0) return 0;
  const std::u16string_view source(path, WideLength(path, 8192));
  std::u16string name;
  if (StartsWithNoCase(source, u"HOST#") || StartsWithNoCase(source, u"ALIAS#")) {
    std::u16string folder = MapCacheFolder();
    if (folder.size() > kFolderChars) {
      folder.resize(kFolderChars - 1);
      folder += u'/';
    }
    // Every separator of the server path becomes '_': one entry of the
    // cache folder.
    name = folder;
    for (char16_t c : source) name += IsPathSeparator(c) ? u'_' : c;
  } else {
    name.assign(source);
  }
  if (name.size() > kNameChars) name.resize(kNameChars);
  name += u".rch";
  if (name.size() + 1 > static_cast<size_t>(size / 2)) return 0;
  std::memcpy(buffer, name.data(), name.size() * 2);
  buffer[name.size()] = 0;
  return 1;
}

// A head that cannot be written makes the object read only, so later writes are refused and Close
// does not try again.
int TRscCache::SaveHead() {
  if (!file_ || readOnly_) return 0;
  size_t done = 0;
  if (!WriteFileAt(file_, 0, &head_, sizeof head_, &done) || done != sizeof head_) {
    readOnly_ = 1;
    return 0;
  }
  changed_ = 0;
  return 1;
}

// Coding outlives the wipe: the flag is read before the memset, and the check value is made again
// from the coder's present key. DataEnd becomes 0, which marks the cache as empty.
int TRscCache::NewHead() {
  const bool coded = head_.Coded == 1;
  std::memset(&head_, 0, sizeof head_);
  head_.Signature = kSignature;
  head_.HeadLength = 64;
  head_.Version = kVersion;
  head_.DataOffset = 64;
  if (coded) {
    head_.Coded = 1;
    head_.CheckValue = coder_.CheckCode(nullptr, 0);
  }
  return SaveHead();
}

void TRscCache::Close() {
  if (file_) {
    if (changed_ && !readOnly_) SaveHead();
    CloseFile(file_);
  }
  file_ = 0;
  readOnly_ = 1;
  changed_ = 0;
}

// When the file is read only or cannot be cut, it is closed, so callers must look at file_ again
// afterwards.
int TRscCache::Clear() {
  if (!file_) return 0;
  if (readOnly_) {
    Close();
    return 0;
  }
  if (!SetFileSize(file_, 0)) {
    readOnly_ = 1;
    Close();
    return 0;
  }
  return NewHead() ? 1 : 0;
}

int TRscCache::Create(const char16_t* name) {
  Close();
  if (!name || !*name) return 0;
  file_ = OpenFile(name, kAccessReadWrite, kShareRead, kCreateAlways);
  if (!file_) return 0;
  SetFileOwnerOnly(file_);
  readOnly_ = 0;
  // The head is zeroed before Clear so that NewHead finds no coding flag left from the file held
  // before; SetAccess sets the coding afterwards.
  std::memset(&head_, 0, sizeof head_);
  return Clear();
}

// Gives 1 when the head already carries this key's check value, -1 when the key is new to it and 0
// without a key. Data stored under another key, or under none, cannot be read with the new one and
// is dropped. The coder gets its key first, since CheckCode and NewHead work from it.
int TRscCache::SetAccess(const void* key, int length) {
  coder_.SetKey(key, length, 1);
  if (key || length != 0) {
    const uint32_t check = coder_.CheckCode(nullptr, 0);
    if (head_.Coded == 1 && head_.CheckValue == check) return 1;
    if (file_ && head_.DataEnd != 0) Clear();
    head_.Coded = 1;
    head_.CheckValue = check;
    SaveHead();
    return -1;
  }
  const bool wasCoded = head_.Coded == 1;
  head_.Coded = 0;
  head_.CheckValue = 0;
  if (file_ && head_.DataEnd != 0 && wasCoded) Clear();
  SaveHead();
  return 0;
}

int TRscCache::Open(const char16_t* path, const void* key, int keyLength, const void* head328) {
  Close();
  if (!path) return 0;
  char16_t name[1024];
  if (!MakeName(path, name, sizeof name)) return 0;
  file_ = OpenFile(name, kAccessReadWrite, kShareRead, kOpenExisting);
  readOnly_ = 0;
  if (!file_) {
    // Without write access the file is opened for reading alone, and its contents can still answer
    // reads.
    file_ = OpenFile(name, kAccessRead, kShareReadWrite, kOpenExisting);
    readOnly_ = 1;
  }
  if (file_) {
    RSCCACHEHEAD h{};
    size_t done = 0;
    const bool headOk = ReadFileAt(file_, 0, &h, sizeof h, &done) && done == sizeof h && h.Signature == kSignature &&
                        h.HeadLength == 64 && h.Version == kVersion && h.DataOffset == 64;
    if (headOk) {
      head_ = h;
      uint8_t cached[kRscHead];
      if (!head328 || (Read(cached, 0, kRscHead) == kRscHead && std::memcmp(cached, head328, kRscHead) == 0)) {
        SetAccess(key, keyLength);
        // SetAccess closes a read-only file whose data does not match the key, hence the test.
        return file_ ? 1 : 0;
      }
    } else if (readOnly_) {
      Close();
      return 0;
    }
    CloseFile(file_);
    file_ = 0;
  }
  if (!Create(name)) return 0;
  SetAccess(key, keyLength);
  return file_ ? 1 : 0;
}

// Gives the whole length or 0. Coded data is read in whole units: 100 bytes at position 1000 touch
// units 0 and 1, so 2048 bytes are read and deciphered and the copy starts at byte 1000.
int TRscCache::Read(void* buffer, int64_t position, int length) {
  if (!file_ || !buffer || length <= 0 || position < 0 || position + length > int64_t(head_.DataEnd)) return 0;
  const uint64_t base = head_.DataOffset;
  size_t done = 0;
  if (head_.Coded != 1) {
    return ReadFileAt(file_, base + uint64_t(position), buffer, size_t(length), &done) && done == size_t(length)
               ? length
               : 0;
  }
  const int64_t first = position / kUnit, last = (position + length - 1) / kUnit;
  std::vector<uint8_t> units(size_t(last - first + 1) * kUnit);
  if (!ReadFileAt(file_, base + uint64_t(first) * kUnit, units.data(), units.size(), &done) || done != units.size())
    return 0;
  for (size_t at = 0; at < units.size(); at += kUnit) coder_.DeCode(units.data() + at, kUnit);
  std::memcpy(buffer, units.data() + (position - first * kUnit), size_t(length));
  return length;
}

int TRscCache::Write(const void* data, int64_t position, int length) {
  // The unit left free below UINT32_MAX lets a coded write round its end up without overflowing
  // the 32-bit DataEnd.
  if (!file_ || readOnly_ || !data || length <= 0 || position < 0 || position + length > int64_t(UINT32_MAX) - kUnit)
    return 0;
  const uint64_t base = head_.DataOffset;
  size_t done = 0;
  int64_t end = position + length;
  bool ok;
  if (head_.Coded != 1) {
    ok = WriteFileAt(file_, base + uint64_t(position), data, size_t(length), &done) && done == size_t(length);
  } else {
    const int64_t first = position / kUnit, last = (end - 1) / kUnit;
    std::vector<uint8_t> units(size_t(last - first + 1) * kUnit);
    auto fetch = [&](int64_t unit) {
      uint8_t* at = units.data() + size_t(unit - first) * kUnit;
      size_t got = 0;
      if (ReadFileAt(file_, base + uint64_t(unit) * kUnit, at, kUnit, &got) && got == size_t(kUnit))
        coder_.DeCode(at, kUnit);
      else
        std::memset(at, kFill, kUnit);
    };
    // Units written in part are read back first to keep their other bytes. A unit holding both
    // ends is fetched once: 20 bytes at position 10 take the first line, 100 bytes at position 0
    // the second.
    if (position % kUnit != 0) fetch(first);
    if (end % kUnit != 0 && (last != first || position % kUnit == 0)) fetch(last);
    std::memcpy(units.data() + (position - first * kUnit), data, size_t(length));
    for (size_t at = 0; at < units.size(); at += kUnit) coder_.Code(units.data() + at, kUnit);
    ok = WriteFileAt(file_, base + uint64_t(first) * kUnit, units.data(), units.size(), &done) &&
         done == units.size();
    // Read takes whole units below DataEnd, so a coded write ending at 1100 counts up to 2048.
    end = (last + 1) * kUnit;
  }
  if (!ok) {
    readOnly_ = 1;
    return 0;
  }
  if (end > int64_t(head_.DataEnd)) head_.DataEnd = uint32_t(end);
  changed_ = 1;
  return length;
}
