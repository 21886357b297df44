// The atlas sheet index file: reading with every count, offset and number
// checked against the lists, building from the atlas's items, and lookups.
#include "document/kst_shlatlas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/kst_messages.h"
#include "foundation/kst_paths.h"
#include "kstmap.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"

namespace kst {

namespace {

constexpr int kErrMemory = 60001;
constexpr int kErrRead = 60003;
constexpr int kErrFormat = 60005;
constexpr int kErrCreate = 60006;
// Growth steps differ in unit: kListGrow counts records, so the map list grows by 4000 bytes and
// the sheet list by 68000, while kNamesGrow is in bytes.
constexpr uint32_t kListGrow = 1000;
constexpr uint32_t kNamesGrow = 65536;
constexpr int kItemCode = 32801;
constexpr int kPathCode = 7701;
constexpr int kDouble2D = 0x7FFC7FFC;
constexpr int kGenericRead = static_cast<int>(0x80000000u);

// The lists are plain byte buffers, so numbers are copied out with memcpy instead of through a
// cast pointer, which would need alignment.
uint32_t Get32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
void Put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// A transfer that succeeds but moves fewer bytes than asked counts as a failure, here and in
// ReadAll.
bool WriteAll(HANDLE file, uint64_t offset, const void* data, size_t size) {
  size_t done = 0;
  return WriteFileAt(file, offset, data, size, &done) && done == size;
}
bool ReadAll(HANDLE file, uint64_t offset, void* data, size_t size) {
  size_t done = 0;
  return ReadFileAt(file, offset, data, size, &done) && done == size;
}

}  // namespace

// ---- the source over an area-list map --------------------------------------

uint32_t ShlMapSource::State() { return static_cast<uint32_t>(mapGetSiteMode(atlas_, 0)); }

int ShlMapSource::ObjectCount() { return mapGetObjectCount(atlas_, 1); }

// One work object is reused for every item and freed after the loop, so the loop body leaves by
// continue or break, never by return. An item that can't be read, lacks a value or doesn't open is
// skipped; data set numbers in the index therefore count the sets delivered, not the atlas
// objects.
void ShlMapSource::Walk(bool (*take)(void*, DataSet&), void* context) {
  const int count = ObjectCount();
  HOBJ work = mapCreateObject(atlas_, 1, kDouble2D, 0);
  if (work == 0) return;
  for (int number = 1; number <= count; ++number) {
    if (mapReadObjectByNumberEx(atlas_, 0, work, 1, number) != 2) continue;
    char ident[64] = {};
    if (mapSemanticCodeValue(work, kItemCode, ident, sizeof ident, 1) == 0) continue;
    // The value is cut to a whole number before the test: "12.7" passes as 12, while "0.5" and
    // text that is no number give 0 and skip the item.
    if (static_cast<long long>(std::strtod(ident, nullptr)) == 0) continue;
    char16_t path[1024] = {};
    if (mapSemanticCodeValueUn(work, kPathCode, path, sizeof path, 1) == 0 || path[0] == 0) continue;
    // An index made elsewhere may join the folders of its paths with '\'.
    const std::u16string stored = PlatformName(path);
    char16_t full[1024] = {};
    // With no index name to resolve against, or when building the long name fails, the stored path
    // is used as it stands.
    if (indexName_.empty() || mapBuildLongNameUn(indexName_.c_str(), stored.c_str(), full) == 0)
      CopyToWideBuffer(full, sizeof full, stored);
    HMAP data = mapOpenDataUn(full, kGenericRead);
    if (data == 0) continue;
    DataSet set;
    set.path = full;
    char16_t name[512];
    // No sheet count is asked for: the first failed or empty name ends the list. Clearing name[0]
    // before each call keeps the previous sheet's name from being taken for a new one.
    for (int sheet = 1;; ++sheet) {
      name[0] = 0;
      if (mapGetListNameUn(data, sheet, name, sizeof name) == 0 || name[0] == 0) break;
      set.sheets.push_back(Utf16ToUtf8(name));
    }
    // User maps follow the sheets in the same vector, each giving one name, that of its list 1.
    for (int site = 1;; ++site) {
      HSITE h = mapGetSiteIdent(data, site);
      if (h == 0) break;
      name[0] = 0;
      if (mapGetSiteListNameUn(data, h, 1, name, sizeof name) == 0 || name[0] == 0) break;
      set.sheets.push_back(Utf16ToUtf8(name));
    }
    // Closed before take runs, so the walk holds a single data set open at a time.
    mapCloseData(data);
    if (!take(context, set)) break;
  }
  mapFreeObject(work);
}

// ---- the index ------------------------------------------------------------

TSHLAtlas::TSHLAtlas() = default;

TSHLAtlas::~TSHLAtlas() { Close(); }

// Swapping with an empty temporary gives the memory back, which clear() need not do. names_ points
// into one of these buffers and has to be reset with them.
void TSHLAtlas::FreeLists() {
  std::vector<uint8_t>().swap(mapList_);
  std::vector<char>().swap(ownNames_);
  std::vector<uint8_t>().swap(sheetList_);
  mapCapacity_ = sheetCapacity_ = 0;
  names_ = nullptr;
  namesUsed_ = 0;
}

// May be called repeatedly. name_ and head_ survive, which lets Report still name the file after a
// Close.
void TSHLAtlas::Close() {
  FreeLists();
  if (file_ != 0) CloseFile(file_);
  file_ = 0;
  readOnly_ = true;
}

void TSHLAtlas::Report(int code) { ReportError(0, code, name_.c_str(), nullptr); }

// The source lives only for this call. The null test guards the string conversion; a null name
// then makes the other Open return 0.
int TSHLAtlas::Open(const char16_t* name, HMAP atlas) {
  ShlMapSource source(atlas);
  if (name != nullptr) source.SetIndexName(name);
  return Open(name, source);
}

int TSHLAtlas::Create(const char16_t* name, HMAP atlas) {
  ShlMapSource source(atlas);
  if (name != nullptr) source.SetIndexName(name);
  return Create(name, source);
}

// Tries read-write first, then read-only with wider sharing, and builds the index when neither
// opens. Returns 1 when the index is ready for use, which includes an empty one, and 0 on failure.
int TSHLAtlas::Open(const char16_t* name, ShlAtlasSource& atlas) {
  Close();
  if (name == nullptr) return 0;
  readOnly_ = true;
  file_ = OpenFile(name, kAccessReadWrite, kShareRead, kOpenExisting);
  if (file_ != 0) {
    readOnly_ = false;
  } else {
    file_ = OpenFile(name, kAccessRead, kShareReadWrite, kOpenExisting);
    if (file_ == 0) return Create(name, atlas);
  }
  name_ = name;
  if (!ReadAll(file_, 0, &head_, sizeof head_)) {
    Report(kErrRead);
    Close();
    return 0;
  }
  if (head_.signature == kShlSignature && head_.version == kShlVersion) {
    // A read-only index is used even if the atlas has changed since it was built, because it can't
    // be rewritten here; a writable one is rebuilt on any difference of state.
    if (readOnly_ || head_.atlasState == atlas.State()) return ReadLists(atlas);
    return Create(name_.c_str(), atlas);
  }
  if (!readOnly_) return Create(name_.c_str(), atlas);
  Close();
  Report(kErrFormat);
  return 0;
}

// For a read-only file Close also zeroes file_, which is how the end of ReadLists tells refusal
// from rebuilding. A writable file stays open until Create replaces it.
int TSHLAtlas::Invalid() {
  // The caller rebuilds a writable file; a read-only one is refused.
  FreeLists();
  if (readOnly_) {
    Report(kErrFormat);
    Close();
  }
  return -1;
}

int TSHLAtlas::ReadLists(ShlAtlasSource& atlas) {
  // Reads and checks; -1 from a check means "invalid".
  auto read = [&]() -> int {
    // No data sets is a valid index: the lists stay empty and Find answers 0.
    if (head_.mapCount == 0) return 1;
    if (head_.mapLength == 0 || head_.mapOffset != sizeof(ShlHead)) return Invalid();
    const uint32_t objects = static_cast<uint32_t>(std::max(0, atlas.ObjectCount()));
    // Each data set comes from one atlas object, so a larger count can't belong to this atlas. A
    // writable file is rebuilt; a read-only one goes on with count and length capped, which bounds
    // the allocation below.
    if (head_.mapCount > objects) {
      if (!readOnly_) return -1;
      head_.mapCount = std::min(head_.mapCount, kShlCountCap);
      head_.mapLength = std::min(head_.mapLength, kShlLengthCap);
    }
    if (head_.sheetLength == 0 || head_.sheetOffset < head_.mapOffset) return Invalid();
    if (head_.sheetCount > objects) {
      if (!readOnly_) return -1;
      head_.sheetCount = std::min(head_.sheetCount, kShlCountCap);
      head_.sheetLength = std::min(head_.sheetLength, kShlLengthCap);
    }
    // A map list too short for its offsets and a name, or a sheet list
    // whose length is not that of its records, is inconsistent; the file
    // must hold both lists in full.
    const uint64_t mapNeed = 12 + 4ull * head_.mapCount;
    const uint64_t sheetNeed = 12 + 68ull * head_.sheetCount;
    if (head_.mapLength < mapNeed + 1 || head_.sheetLength != sheetNeed) return Invalid();
    const int64_t size = FileSize(file_);
    if (size < 0 || static_cast<uint64_t>(head_.mapOffset) + head_.mapLength > static_cast<uint64_t>(size) ||
        static_cast<uint64_t>(head_.sheetOffset) + head_.sheetLength > static_cast<uint64_t>(size)) {
      Report(kErrRead);
      Close();
      return 0;
    }
    try {
      mapList_.assign(head_.mapLength, 0);
    } catch (const std::bad_alloc&) {
      Report(kErrMemory);
      Close();
      return 0;
    }
    if (!ReadAll(file_, head_.mapOffset, mapList_.data(), mapList_.size())) {
      Report(kErrRead);
      Close();
      return 0;
    }
    // The list's own count must equal the head's, since MapPath goes by the former and the loops
    // here by the latter.
    if (Get32(mapList_.data()) != kShlMarker || Get32(mapList_.data() + 8) != head_.mapCount) return Invalid();
    // After reading, the names share mapList_'s buffer and ownNames_ stays empty.
    names_ = reinterpret_cast<const char*>(mapList_.data() + mapNeed);
    namesUsed_ = static_cast<uint32_t>(head_.mapLength - mapNeed);
    mapCapacity_ = head_.mapCount;
    // Every name offset must point into the names area, with a terminator
    // before its end.
    for (uint32_t k = 1; k <= head_.mapCount; ++k)
      if (MapPath(k) == nullptr) return Invalid();
    try {
      sheetList_.assign(head_.sheetLength, 0);
    } catch (const std::bad_alloc&) {
      Report(kErrMemory);
      Close();
      return 0;
    }
    if (!ReadAll(file_, head_.sheetOffset, sheetList_.data(), sheetList_.size())) {
      Report(kErrRead);
      Close();
      return 0;
    }
    if (Get32(sheetList_.data()) != kShlMarker || Get32(sheetList_.data() + 8) != head_.sheetCount) return Invalid();
    sheetCapacity_ = head_.sheetCount;
    // Every record must name a data set of the map list.
    for (uint32_t k = 0; k < head_.sheetCount; ++k) {
      const uint32_t map = Get32(sheetList_.data() + 12 + 68ull * k);
      if (map == 0 || map > head_.mapCount) return Invalid();
    }
    return 1;
  };
  const int result = read();
  // 1 and 0 are final; -1 leads to a rebuild only while a writable file is still open.
  if (result >= 0) return result;
  if (!readOnly_ && file_ != 0) return Create(name_.c_str(), atlas);
  return 0;
}

// Numbers start at 1, so number 3 has its offset at byte 12 + 4 * 2 = 20. The search for a
// terminator inside the names area lets callers use strlen on the result.
const char* TSHLAtlas::MapPath(uint32_t number) const {
  if (names_ == nullptr || number == 0 || mapList_.size() < 12) return nullptr;
  const uint32_t count = Get32(mapList_.data() + 8);
  if (number > count || mapList_.size() < 12 + 4ull * count) return nullptr;
  const uint32_t offset = Get32(mapList_.data() + 12 + 4ull * (number - 1));
  if (offset >= namesUsed_) return nullptr;
  if (std::memchr(names_ + offset, 0, namesUsed_ - offset) == nullptr) return nullptr;
  return names_ + offset;
}

int TSHLAtlas::Create(const char16_t* name, ShlAtlasSource& atlas) {
  // Open and ReadLists pass name_.c_str(), so the argument may point into name_ itself; the copy
  // is taken before name_ is assigned.
  std::u16string keep = name != nullptr ? std::u16string(name) : std::u16string();
  Close();
  if (name == nullptr) return 0;
  name_ = keep;
  file_ = OpenFile(name_, kAccessReadWrite, kShareRead, kCreateAlways);
  if (file_ == 0) {
    Report(kErrCreate);
    return 0;
  }
  readOnly_ = false;
  head_ = ShlHead{};
  head_.signature = kShlSignature;
  head_.headLength = sizeof(ShlHead);
  head_.version = kShlVersion;
  head_.atlasState = atlas.State();
  // Writes a head with zero counts first, so a build that ends early leaves a readable, empty
  // index.
  SaveHead();
  const int result = CreateLists(atlas);
  // A closed file here means a starting buffer could not be allocated; the index, still without
  // lists, is removed.
  if (result == 0 && file_ == 0) DeleteFile(name_);
  return result;
}

// Failure has two degrees. If a starting buffer can't be allocated, the append closes the file and
// the result is 0. If a later growth fails, the file stays open and what was gathered is saved: a
// failed map ends the walk, a failed sheet drops only the rest of that data set's sheets.
int TSHLAtlas::CreateLists(ShlAtlasSource& atlas) {
  bool lost = false;
  atlas.ForEach([&](ShlAtlasSource::DataSet& set) {
    const std::string path = CutUtf8(Utf16ToUtf8(set.path), 1023);
    const int number = AppendMap(path.c_str(), static_cast<int>(path.size() + 1));
    if (number == 0) {
      lost = file_ == 0;
      return false;
    }
    for (const std::string& sheet : set.sheets) {
      if (AppendSheet(number, sheet.c_str()) == 0) {
        if (file_ == 0) {
          lost = true;
          return false;
        }
        break;
      }
    }
    return true;
  });
  if (lost) return 0;
  SaveLists();
  return 1;
}

// length includes the terminating zero. Returns the new data set's number, from 1, or 0 on
// failure.
int TSHLAtlas::AppendMap(const char* path, int length) {
  if (path == nullptr || length < 1) return 0;
  const bool first = mapList_.empty() || ownNames_.empty();
  try {
    if (mapList_.empty()) {
      mapList_.assign(12 + 4ull * kListGrow, 0);
      mapCapacity_ = kListGrow;
      Put32(mapList_.data(), kShlMarker);
    }
    if (ownNames_.empty()) {
      ownNames_.assign(kNamesGrow, 0);
      names_ = ownNames_.data();
      namesUsed_ = 0;
    }
  } catch (const std::bad_alloc&) {
    if (first) {
      Report(kErrMemory);
      Close();
    }
    return 0;
  }
  const uint32_t count = Get32(mapList_.data() + 8);
  try {
    if (count >= mapCapacity_) {
      mapList_.resize(mapList_.size() + 4ull * kListGrow, 0);
      mapCapacity_ += kListGrow;
    }
    // The step is at least length, so one growth is enough: with 65536 bytes, 65530 used and a
    // length of 20, the area doubles. Resizing may move the buffer, hence the new names_.
    if (ownNames_.size() - namesUsed_ < static_cast<size_t>(length)) {
      ownNames_.resize(ownNames_.size() + std::max<size_t>(kNamesGrow, length), 0);
      names_ = ownNames_.data();
    }
  } catch (const std::bad_alloc&) {
    return 0;
  }
  std::memcpy(ownNames_.data() + namesUsed_, path, length - 1);
  ownNames_[namesUsed_ + length - 1] = 0;
  // Offsets count from the start of the names area, not of the list, so they hold both in the
  // separate buffer and in the file. A first path of length 9 puts the second at offset 9.
  Put32(mapList_.data() + 12 + 4ull * count, namesUsed_);
  namesUsed_ += length;
  Put32(mapList_.data() + 8, count + 1);
  head_.mapCount = count + 1;
  return static_cast<int>(count + 1);
}

int TSHLAtlas::AppendSheet(int number, const char* name) {
  if (name == nullptr || number < 1) return 0;
  const bool first = sheetList_.empty();
  try {
    if (first) {
      sheetList_.assign(12 + 68ull * kListGrow, 0);
      sheetCapacity_ = kListGrow;
      Put32(sheetList_.data(), kShlMarker);
    }
  } catch (const std::bad_alloc&) {
    Report(kErrMemory);
    Close();
    return 0;
  }
  const uint32_t count = Get32(sheetList_.data() + 8);
  try {
    if (count >= sheetCapacity_) {
      sheetList_.resize(sheetList_.size() + 68ull * kListGrow, 0);
      sheetCapacity_ += kListGrow;
    }
  } catch (const std::bad_alloc&) {
    return 0;
  }
  ShlSheet record{};
  record.map = static_cast<uint32_t>(number);
  // At most 63 bytes are copied into a zeroed record, so the name always ends in a zero and the
  // rest is padding.
  std::strncpy(record.name, name, sizeof record.name - 1);
  std::memcpy(sheetList_.data() + 12 + 68ull * count, &record, sizeof record);
  Put32(sheetList_.data() + 8, count + 1);
  head_.sheetCount = count + 1;
  return 1;
}

int TSHLAtlas::SaveLists() {
  // Without both lists the file keeps the header Create wrote (both counts
  // 0): an empty index.
  if (file_ == 0 || mapList_.size() < 12 || sheetList_.size() < 12 || names_ == nullptr || namesUsed_ == 0)
    return 0;
  const uint32_t maps = Get32(mapList_.data() + 8);
  // Only the used offsets are written, not the spare capacity, and the names follow directly. Two
  // maps with 30 bytes of names give 20 + 30 = 50, which puts the sheet list at 64 + 50 = 114.
  const size_t headPart = 12 + 4ull * maps;
  const uint32_t mapLength = static_cast<uint32_t>(headPart + namesUsed_);
  Put32(mapList_.data() + 4, mapLength);
  head_.mapCount = maps;
  head_.mapOffset = sizeof(ShlHead);
  head_.mapLength = mapLength;
  bool ok = WriteAll(file_, sizeof(ShlHead), mapList_.data(), headPart) &&
            WriteAll(file_, sizeof(ShlHead) + headPart, names_, namesUsed_);
  const uint32_t sheets = Get32(sheetList_.data() + 8);
  const uint32_t sheetLength = static_cast<uint32_t>(12 + 68ull * sheets);
  Put32(sheetList_.data() + 4, sheetLength);
  head_.sheetCount = sheets;
  head_.sheetOffset = sizeof(ShlHead) + mapLength;
  head_.sheetLength = sheetLength;
  ok = WriteAll(file_, head_.sheetOffset, sheetList_.data(), sheetLength) && ok;
  // The head goes last; until then the one on disk still shows zero counts.
  ok = SaveHead() && ok;
  return ok ? 1 : 0;
}

int TSHLAtlas::SaveHead() {
  if (file_ == 0) return 0;
  return WriteAll(file_, 0, &head_, sizeof head_) ? 1 : 0;
}

// Compares bytes, so case matters. With "N-37-A" stored before "N-37", asking for "N-37" gives the
// second record's path, and the first's if the second is absent. An empty name begins every
// record.
int TSHLAtlas::Find(const char* name, char* out, int size) {
  if (name == nullptr || sheetList_.size() < 12 || mapList_.size() < 12 || names_ == nullptr) return 0;
  const size_t length = std::strlen(name);
  // A stored name has at most 63 bytes, so a longer one can't match; the limit also keeps
  // record.name[length] inside the field.
  if (length >= sizeof(ShlSheet::name)) return 0;
  const uint32_t count = std::min<uint64_t>(Get32(sheetList_.data() + 8), (sheetList_.size() - 12) / 68);
  // An exact name wins; without one the first name that begins with the
  // given one answers.
  const char* exact = nullptr;
  const char* prefix = nullptr;
  for (uint32_t k = 0; k < count && exact == nullptr; ++k) {
    ShlSheet record;
    std::memcpy(&record, sheetList_.data() + 12 + 68ull * k, sizeof record);
    if (std::memcmp(record.name, name, length) != 0) continue;
    const char* path = MapPath(record.map);
    // A record without a valid path is passed over, so a later match can still answer.
    if (path == nullptr) continue;
    if (record.name[length] == 0)
      exact = path;
    else if (prefix == nullptr)
      prefix = path;
  }
  const char* path = exact != nullptr ? exact : prefix;
  if (path == nullptr) return 0;
  // A null out or a size of 0 merely asks whether the name is known. A longer path is cut: size 8
  // receives 7 bytes and the zero.
  if (out != nullptr && size > 0) {
    const size_t n = std::min<size_t>(std::strlen(path), static_cast<size_t>(size) - 1);
    std::memcpy(out, path, n);
    out[n] = 0;
  }
  return 1;
}

}  // namespace kst
