// The byte layer of a container file: offsets of the three schemes turned
// into positions of the RMF file or its additional ".01" file, reads and
// writes under the file lock of the main image, server reads, placement of
// new records, and the readers and writers of every section.
#include <algorithm>
#include <cstring>

#include "foundation/kst_findfile.h"
#include "platform/kst_file.h"
#include "raster/kst_rmf.h"
#include "raster/kst_rmf_server.h"

namespace kst {

namespace {

// Largest byte position of a plain file: its offsets are 32-bit bytes.
constexpr uint64_t kPlainLimit = 0xFFFFFFFFu;
// Largest byte position of the additional file (unit values end at
// kFactorOffsetMax).
constexpr uint64_t kAddLimit = uint64_t(kFactorOffsetMax - kAddBias + 1) * kRmfUnit;
// The first unit value whose byte position passes kMainFileLimit: a record
// stored there lies at byte 8 of the additional file.
constexpr uint32_t kFirstAddUnit = uint32_t(kMainFileLimit / kRmfUnit) + 1;

// Rounds up, so a record that runs one byte into a unit takes the whole unit and the next offset
// starts past it.
uint32_t UnitsOf(uint64_t bytes) { return uint32_t((bytes + kRmfUnit - 1) / kRmfUnit); }

// Checks a stored metric record (LONGMETRIC) of a border or mask before the
// editor takes it: a kind that the section may hold, a length within the
// section, and every contour's points within the record.
bool SoundMetric(const char* record, int64_t available, bool doubles) {
  // The shortest record that can be walked is the 12-byte head plus the 4-byte head of one
  // contour.
  if (available < 16) return false;
  uint32_t kind, length;
  uint16_t count, flags;
  std::memcpy(&kind, record, 4);
  std::memcpy(&length, record + 4, 4);
  std::memcpy(&count, record + 8, 2);
  std::memcpy(&flags, record + 10, 2);
  int psize = 0;
  if (kind == 0x7FFE7FFEu) psize = 8;
  else if (doubles && kind == 0x7FFC7FFCu) psize = 16;
  if (!psize || length < 16 || int64_t(length) > available) return false;
  if (flags & 0x0080) return false;  // a multipolygon block: no border or mask has one
  uint64_t at = 12;
  // The stored count leaves out the first contour, so count 0 still means one pass. A single
  // contour of 4 points of 8 bytes ends at 12 + 4 + 32 = 48, and a length below 48 fails. Both
  // checks against length are needed: one before the contour head is read, one after its points
  // are added.
  for (uint32_t i = 0; i <= count; ++i) {
    if (at + 4 > length) return false;
    int64_t points;
    // Flag bit 0 makes the contour head one 32-bit point count; without it the count is the 16-bit
    // value in the head's last two bytes. Only the 32-bit form can come out negative, which is
    // refused before it is multiplied.
    if (flags & 0x0001) {
      int32_t n;
      std::memcpy(&n, record + at, 4);
      points = n;
    } else {
      uint16_t n;
      std::memcpy(&n, record + at + 2, 2);
      points = n;
    }
    if (points < 0) return false;
    at += 4 + uint64_t(points) * uint64_t(psize);
    if (at > length) return false;
  }
  return true;
}

}  // namespace

// Levels of one file share its handles, so they must share one lock as well: each transfer climbs
// to the top image and locks there. A parent that points to itself also ends the climb.
TRmf* TRmf::Root() {
  TRmf* root = this;
  while (root->parent_ && root->parent_ != root) root = root->parent_;
  return root;
}

// ---- Offsets -----------------------------------------------------------------

int TRmf::GetOffset(uint64_t& offset) const {
  // Turns a stored offset into a byte position in place. The result names the file: 1 for the RMF
  // file, -1 for the additional one, 0 for a value that fits no file, which leaves offset as it
  // was. The scheme comes from big_ and h_.OffsetFactor, so both must be set before an offset is
  // resolved.
  if (big_) {
    offset *= kRmfUnit;
    return 1;
  }
  if (h_.OffsetFactor == 0) return 1;
  uint64_t v = offset;
  if (v > kFactorOffsetMax) return 0;
  if (v < kAddBias) {
    // Values below the bias are units of the RMF file as long as their byte position stays within
    // kMainFileLimit. The ones past it, from kFirstAddUnit up to the bias, all land on the same
    // byte, the first one after the additional file's head.
    if (v * kRmfUnit <= kMainFileLimit) {
      offset = v * kRmfUnit;
      return 1;
    }
    offset = kAddHeadSize;
    return -1;
  }
  offset = (v - kAddBias) * kRmfUnit;
  return -1;
}

// Used for writing: it opens the additional file on first need and, when the image is writable and
// no such file exists, creates it. It takes no lock itself; WriteFile calls it with the root lock
// held, so two threads cannot both create the file.
HANDLE TRmf::OffsetFile(uint32_t offset, uint64_t* position) {
  uint64_t p = offset;
  int where = GetOffset(p);
  if (where == 0) return 0;
  if (position) *position = p;
  if (where == 1) return file_;
  if (!fileAdd_) {
    if (name_.empty()) return 0;
    std::u16string add = name_ + u".01";
    if (FileExists(add)) {
      if (!OpenAdditionalFile(add.c_str())) return 0;
    } else if (Writable()) {
      if (!CreateAdditionalFile(add.c_str())) return 0;
    } else {
      return 0;
    }
  }
  return fileAdd_;
}

// ---- Transfers ----------------------------------------------------------------

int TRmf::ReadFile(uint32_t offset, void* buffer, int length, int section) {
  // Returns the bytes read, which may be fewer than asked, so callers compare the result with the
  // length they wanted.
  if (!buffer || length <= 0) return Fail(kRmfErrorRead);
  if (alias_ != 0) {
    const RmfServerAccess& server = RmfServer();
    // Sections go into the local cache as the server sends them, and come
    // from it while the server cannot be reached (blocks: ReadBlock).
    TRmfCache* cache = section < 0 && section >= kSectionNames ? GetCache() : nullptr;
    // A failed link sets alias_ to -1 below, and from then on this test skips the server: later
    // reads are answered from the cache, or with 0 where the section has none.
    if (link_ && alias_ != -1 && server.linkIsUp && server.linkIsUp(link_, 1, 0) && server.readRmf) {
      const int got = server.readRmf(link_, alias_, offset, buffer, length, level_, section);
      // Only a complete answer is cached, so a cut transfer never replaces a stored section.
      if (cache && got == length) cache->WriteByType(static_cast<const char*>(buffer), length, section);
      return got;
    }
    alias_ = -1;
    if (cache) return cache->ReadByType(static_cast<char*>(buffer), length, section);
    return 0;
  }
  if (!file_) return Fail(kRmfErrorRead);
  // The lock covers finding (or opening) the file that holds the offset;
  // the read itself is positioned, so several threads read at once.
  uint64_t p = offset;
  HANDLE f = 0;
  {
    CriticalLock lock(Root()->fileLock_);
    const int where = GetOffset(p);
    f = where == 1 ? file_ : where == -1 ? fileAdd_ : 0;
    // Reading opens an existing additional file but does not create one, unlike OffsetFile.
    if (where == -1 && !f && !name_.empty()) {
      std::u16string add = name_ + u".01";
      if (FileExists(add) && OpenAdditionalFile(add.c_str())) f = fileAdd_;
    }
  }
  if (!f) return Fail(kRmfErrorRead);
  size_t done = 0;
  if (!kst::ReadFileAt(f, p, buffer, size_t(length), &done)) return Fail(kRmfErrorRead);
  // A read that meets the end of the file sets the error but still returns the bytes it got.
  if (done != size_t(length)) error_ = kRmfErrorRead;
  return int(done);
}

int TRmf::WriteFile(uint32_t offset, const void* data, int length) {
  // A refused write returns 0 without setting an error here; WriteSection then fills in
  // kRmfErrorWrite.
  if (alias_ != 0 || !(access_ & 0x40000000u) || !file_) return 0;
  if (!data || length <= 0) return Fail(kRmfErrorWrite);
  decoded_blocks::Invalidate();  // decoded blocks kept for painting may change
  CriticalLock lock(Root()->fileLock_);
  uint64_t p = 0;
  HANDLE f = OffsetFile(offset, &p);
  if (!f) return Fail(kRmfErrorWrite);
  // A plain file holds 32-bit byte offsets: it never grows past 4 GiB, where
  // they would wrap onto its own start.
  if (!IsUnits() && p + uint64_t(length) > kPlainLimit + 1) return Fail(kRmfErrorWrite);
  if (f == fileAdd_ && p + uint64_t(length) > kAddLimit) return Fail(kRmfErrorWrite);
  size_t done = 0;
  if (!kst::WriteFileAt(f, p, data, size_t(length), &done) || done != size_t(length)) return Fail(kRmfErrorWrite);
  return length;
}

int TRmf::WriteSection(int section, uint32_t offset, const void* data, int length) {
  // The observer and the counter run before the write, so they also take in writes that fail.
  if (observer_) observer_(observerContext_, section, offset, length);
  ++writes_;
  if (WriteFile(offset, data, length) != length) {
    // An error already set lower down is kept, because it is the more exact one.
    if (!error_) error_ = kRmfErrorWrite;
    return 0;
  }
  return 1;
}

// Guards the readers against offsets and lengths that point past the end. It does not open the
// additional file: a section stored there counts as absent until fileAdd_ is set, which is why
// ReadHeader opens that file first.
bool TRmf::SectionInFile(uint32_t offset, int64_t length) {
  if (length < 0) return false;
  if (alias_ != 0) return true;  // the server checks its own file
  uint64_t p = offset;
  int where = GetOffset(p);
  if (where == 0) return false;
  HANDLE f = where == 1 ? file_ : fileAdd_;
  if (!f) return false;
  int64_t size = FileSize(f);
  return size >= 0 && p + uint64_t(length) <= uint64_t(size);
}

// ---- Lengths --------------------------------------------------------------------

uint32_t TRmf::FactorFileLength() {
  // Gives the end of the data as an offset in the file's own scheme, so the result can be stored
  // directly as the place of the next record. For a server file there is no local size to ask for,
  // and the lengths in the header are used.
  if (alias_ != 0) {
    if (h_.OffsetFactor) return h_.AddFileLength ? (h_.AddFileLength / kRmfUnit) | kAddBias : h_.MainFileLength / kRmfUnit;
    return h_.MainFileLength;
  }
  if (!file_) return 0;
  CriticalLock lock(Root()->fileLock_);
  int64_t size = FileSize(file_);
  if (size < 0) size = 0;
  if (big_) return UnitsOf(uint64_t(size));
  if (h_.OffsetFactor) {
    // Once the additional file is open, the end of the data is the end of that file, marked with
    // the bias, and the RMF file gets no more appended records.
    if (fileAdd_) {
      int64_t add = FileSize(fileAdd_);
      if (add <= 0) return 0;
      return UnitsOf(uint64_t(add)) | kAddBias;
    }
    return UnitsOf(uint64_t(size));
  }
  return uint32_t(std::min<uint64_t>(uint64_t(size), kPlainLimit));
}

uint32_t TRmf::FileLength() {
  if (!file_ || alias_ != 0) return 0;
  int64_t size = FileSize(file_);
  if (size < 0) return 0;
  // Measures the RMF file alone, in units only for the big version. A file with an offset factor
  // still gets bytes here, the form in which WriteHeader stores MainFileLength and LongFileLength
  // adds it up.
  if (big_) return UnitsOf(uint64_t(size));
  return uint32_t(std::min<uint64_t>(uint64_t(size), kPlainLimit));
}

int64_t TRmf::LongFileLength() {
  if (!file_) return Fail(kRmfErrorOpen);
  if (alias_ != 0) {
    int64_t length = int64_t(h_.MainFileLength) * (big_ ? kRmfUnit : 1);
    if (h_.OffsetFactor) length += h_.AddFileLength;
    return length;
  }
  // The sum is taken from the header, so it is as recent as the lengths last stored there.
  if (h_.OffsetFactor && !big_) return int64_t(h_.MainFileLength) + h_.AddFileLength;
  CriticalLock lock(Root()->fileLock_);
  return std::max<int64_t>(FileSize(file_), 0);
}

// Returns the offset at which a record of newLength bytes may be written, or 0 on failure. Nothing
// is reserved: a second call before the record is written can return the same place, so each
// writer writes before it asks again.
uint32_t TRmf::PlaceRecord(uint32_t oldOffset, int64_t oldLength, int64_t newLength) {
  if (newLength <= 0 || newLength > INT32_MAX) return Fail(kRmfErrorWrite);
  const uint32_t headerUnits = IsUnits() ? UnitsOf(kRmfHeaderSize) : uint32_t(kRmfHeaderSize);
  // A record that still fits keeps its place: 80 bytes over an old 100 stay there, while 120 go to
  // the end and the old 100 bytes are left unused. An old offset that points into a file head is
  // not reused.
  if (oldOffset != 0 && newLength <= oldLength) {
    uint64_t p = oldOffset;
    int where = GetOffset(p);
    if ((where == 1 && p >= uint64_t(kRmfHeaderSize)) || (where == -1 && p >= kAddHeadSize)) return oldOffset;
  }
  // Room on the disk for the new record.
  if (!CheckDiskFreeSpaceExUn(name_.c_str(), double(newLength))) return Fail(kRmfErrorWrite);
  // In a file shorter than its header the first record must still start after it, or writing the
  // header would overwrite the record.
  uint32_t at = std::max(FactorFileLength(), headerUnits);
  if (big_) {
    // The end of the record is checked along with its start, since the following record's offset
    // must fit in 32 bits too.
    if (uint64_t(at) + UnitsOf(uint64_t(newLength)) > 0xFFFFFFFFu) return Fail(kRmfErrorWrite);
    return at;
  }
  if (h_.OffsetFactor) {
    // The RMF file ends at kMainFileLimit: a record that would start there
    // or beyond opens the additional file (at its byte 8).
    if (!fileAdd_ && uint64_t(at) * kRmfUnit >= kMainFileLimit) at = std::max(at, kFirstAddUnit);
    if (at >= kAddBias && uint64_t(at - kAddBias) * kRmfUnit + uint64_t(newLength) > kAddLimit)
      return Fail(kRmfErrorWrite);
    // The offsets in this gap all resolve to the first byte after the additional file's head, so
    // once that file exists another record placed there would overwrite the first.
    if (at < kAddBias && at >= kFirstAddUnit && fileAdd_) return Fail(kRmfErrorWrite);
    return at;
  }
  if (uint64_t(at) + uint64_t(newLength) > kPlainLimit + 1) return Fail(kRmfErrorWrite);
  return at;
}

// ---- The additional file ----------------------------------------------------------

int TRmf::NameOfAdditionalFile(char16_t* buffer, int bufferBytes) const {
  if (name_.empty() || !buffer || bufferBytes < 2) return 0;
  std::u16string add = name_ + u".01";
  // The size is in bytes and one character is kept for the terminator: 20 bytes hold 9 characters
  // and the zero. A longer name is cut and the result is still 1.
  size_t n = std::min<size_t>(add.size(), size_t(bufferBytes / 2 - 1));
  std::memcpy(buffer, add.data(), n * sizeof(char16_t));
  buffer[n] = 0;
  return 1;
}

// Hands the additional file's handle to the parent and the reduced copy.
static void ShareAddHandle(TRmf* self, HANDLE handle) {
  if (self->Parent()) self->Parent()->SetFileAdd(handle);
  if (self->Level() == 0 && self->Next()) self->Next()->SetFileAdd(handle);
}

int TRmf::CreateAdditionalFile(const char16_t* name) {
  if (!Writable() || !name) return 0;
  // This mode empties a file that already has the name, so OffsetFile comes here only after
  // finding none.
  HANDLE f = kst::OpenFile(name, kAccessReadWrite, uint32_t(share_), kCreateAlways);
  if (!f) return Fail(kRmfErrorOpen);
  CloseFile(f);
  f = kst::OpenFile(name, kAccessReadWrite, uint32_t(share_), kOpenAlways);
  if (!f) return Fail(kRmfErrorOpen);
  uint32_t head[2] = {kAddSignature, kAddHeadSize};
  size_t done = 0;
  if (!kst::WriteFileAt(f, 0, head, sizeof head, &done) || done != sizeof head) {
    CloseFile(f);
    DeleteFile(name);
    ShareAddHandle(this, 0);
    return Fail(kRmfErrorWrite);
  }
  fileAdd_ = f;
  // The length has to reach the stored header, because ReadHeader looks for the additional file
  // only when AddFileLength is not zero; isHeader_ marks it for writing.
  h_.AddFileLength = kAddHeadSize;
  isHeader_ = 1;
  ShareAddHandle(this, f);
  return 1;
}

int TRmf::OpenAdditionalFile(const char16_t* name) {
  if (!name) return Fail(kRmfErrorOpen);
  // The handle is shared between levels, so only level 0 closes it. A reduced level just drops its
  // copy.
  if (fileAdd_ && level_ == 0) CloseFile(fileAdd_);
  fileAdd_ = 0;
  ShareAddHandle(this, 0);
  HANDLE f = kst::OpenFile(name, access_ & 0x40000000u ? kAccessReadWrite : kAccessRead, uint32_t(share_),
                           kOpenExisting);
  // A file that cannot be had for writing is tried once more for reading, so its sections stay
  // readable.
  if (!f && (access_ & 0x40000000u)) f = kst::OpenFile(name, kAccessRead, kShareReadWrite, kOpenExisting);
  if (!f) return Fail(kRmfErrorOpen);
  uint32_t head[2] = {0, 0};
  size_t done = 0;
  int64_t size = FileSize(f);
  // The length in the head may lag behind the real size when records were appended and the header
  // was not written afterwards. Such a file is still accepted if the head agrees with
  // AddFileLength: 8 in both passes although the file has grown to 5000 bytes.
  bool ok = kst::ReadFileAt(f, 0, head, sizeof head, &done) && done == sizeof head && head[0] == kAddSignature &&
            (int64_t(head[1]) == size || head[1] == h_.AddFileLength);
  if (!ok) {
    CloseFile(f);
    return Fail(kRmfErrorRead);
  }
  fileAdd_ = f;
  ShareAddHandle(this, f);
  return 1;
}

// Takes a plain byte position in the additional file, with no offset scheme applied, and treats a
// short read as a failure.
int TRmf::ReadFileAdd(uint64_t position, void* buffer, int length) {
  if (!fileAdd_ || !buffer || length <= 0) return Fail(kRmfErrorRead);
  CriticalLock lock(Root()->fileLock_);
  size_t done = 0;
  if (!kst::ReadFileAt(fileAdd_, position, buffer, size_t(length), &done) || done != size_t(length))
    return Fail(kRmfErrorRead);
  return length;
}

// Also addressed by plain byte position. WriteHeader uses it to refresh the length kept in the
// additional file's head.
int TRmf::WriteFileAdd(uint64_t position, const void* data, int length) {
  if (!fileAdd_ || !data || length <= 0 || !Writable()) return Fail(kRmfErrorWrite);
  decoded_blocks::Invalidate();
  CriticalLock lock(Root()->fileLock_);
  size_t done = 0;
  if (!kst::WriteFileAt(fileAdd_, position, data, size_t(length), &done) || done != size_t(length))
    return Fail(kRmfErrorWrite);
  return length;
}

// ---- Section readers ------------------------------------------------------------------

int TRmf::ReadHeader(uint64_t offset, int offsetFactor) {
  if (!file_) return Fail(kRmfErrorOpen);
  h_ = RMFHEADER{};
  // ReadFile resolves the header's own offset through h_.OffsetFactor, so the factor must be in
  // place before the header that normally supplies it has been read.
  h_.OffsetFactor = uint8_t(offsetFactor);
  headerOffset_ = offset;
  RMFHEADER read{};
  if (ReadFile(uint32_t(offset), &read, kRmfHeaderSize, kSectionHeader) != kRmfHeaderSize) return Fail(kRmfErrorRead);
  h_ = read;
  // A height unit the format does not define: the header cannot be read.
  if (h_.Measure > 3) return Fail(kRmfErrorFormat);
  static const double kFactors[4] = {1, 10, 100, 1000};
  // Measure 2, for example, gives 100 units per metre and 0.01 metre per unit. The range check
  // above keeps the index inside the table.
  unitPerMeter_ = kFactors[h_.Measure];
  meterPerUnit_ = 1 / kFactors[h_.Measure];
  // Set before any table is read, since big_ decides how each offset in the header is resolved.
  big_ = h_.Version == kRmfVersionBig ? 1 : 0;
  if (alias_ == 0) {
    if (h_.Version != kRmfVersionOld && h_.Version != kRmfVersionJpeg && h_.Version != kRmfVersionPlain &&
        h_.Version != kRmfVersionBig)
      return Fail(kRmfErrorFormat);
    // The header is checked before any table it describes is read.
    if (h_.OffsetFactor != 0 && h_.OffsetFactor != kRmfOffsetFactor) return Fail(kRmfErrorFormat);
    // Layer and point matrices ("MTL", "MTD") hold elements of any whole
    // count of bytes: a height and one thickness per layer.
    const bool layered = (h_.Label | 0x80000u) == 0x004C544Du && h_.ElementSize >= 8 && h_.ElementSize % 8 == 0;
    // Both products are formed in a wider type, so large factors cannot wrap into a small value
    // that passes. The bit ORed into Label above is the one in which "L" and "D" differ, which
    // lets one comparison take both labels.
    if ((!IsRmfElementSize(h_.ElementSize) && !layered) || h_.Height < 1 || h_.Width < 1 || h_.BlockHeight < 1 ||
        h_.BlockWidth < 1 || h_.BlockColumnCount < 1 || h_.BlockStringCount < 1 || h_.CutBlockHeight < 1 ||
        h_.CutBlockWidth < 1 || h_.CutBlockHeight > h_.BlockHeight || h_.CutBlockWidth > h_.BlockWidth ||
        int64_t(h_.BlockColumnCount) * h_.BlockStringCount > 0x0FFFFFFF ||
        double(h_.BlockHeight) * h_.BlockWidth * h_.ElementSize / 8 > INT32_MAX)
      return Fail(kRmfErrorFormat);
    // The palette limit matters most, because ReadPalette reads straight into the fixed array
    // palette_. A length of zero is allowed and means the section is absent.
    if (h_.PaletteLength < 0 || h_.PaletteLength > kRmfPaletteSize || h_.BlockDescLength < 0 ||
        h_.BlockFlagsLength < 0 || h_.BorderLength < 0 || h_.AdditionLength < 0)
      return Fail(kRmfErrorFormat);
    // Opened now because the checks of the other sections need the handle. If the file is missing
    // the header still loads, and the sections stored there fail when they are read; if it exists
    // but does not open, the header fails.
    if (level_ == 0 && !big_ && h_.OffsetFactor && h_.AddFileLength != 0 && !fileAdd_) {
      std::u16string add = name_ + u".01";
      if (FileExists(add) && !OpenAdditionalFile(add.c_str())) return 0;
    }
  }
  return 1;
}

int TRmf::ReadPalette() {
  // An absent palette gives 0 with error 0, which lets the caller tell it from a failed read.
  if (!h_.PaletteOffset || h_.PaletteLength <= 0) {
    error_ = 0;
    return 0;
  }
  if (h_.PaletteLength > kRmfPaletteSize || h_.PaletteOffset > FactorFileLength() ||
      !SectionInFile(h_.PaletteOffset, h_.PaletteLength))
    return Fail(kRmfErrorFormat);
  if (ReadFile(h_.PaletteOffset, palette_, h_.PaletteLength, kSectionPalette) != h_.PaletteLength)
    return Fail(kRmfErrorRead);
  // The is... flags mark sections changed in memory and not yet written; after a read the two
  // agree, so the flag is cleared.
  isPalette_ = 0;
  return 1;
}

bool TRmf::BlockTableInFile() {
  const int64_t count = BlockCount();
  const int64_t need = count * int64_t(sizeof(RMFBLOCKDESC));
  // The stored length may exceed the need. Only the part that covers the current block count must
  // exist, and only that part is read.
  return h_.BlockDescOffset && count >= 1 && h_.BlockDescLength >= need && SectionInFile(h_.BlockDescOffset, need);
}

int TRmf::ReadBlockDesc() {
  if (!BlockTableInFile()) return Fail(kRmfErrorFormat);
  const int64_t count = BlockCount();
  const int64_t need = count * int64_t(sizeof(RMFBLOCKDESC));
  try {
    // The table is resized only when the block count differs, so reading it again keeps its
    // storage.
    if (blockDesc_.size() != size_t(count)) blockDesc_.resize(size_t(count));
  } catch (const std::bad_alloc&) {
    return Fail(kRmfErrorMemory);
  }
  if (ReadFile(h_.BlockDescOffset, blockDesc_.data(), int(need), kSectionBlockDesc) != int(need))
    return Fail(kRmfErrorRead);
  isBlockDesc_ = 0;
  return 1;
}

int TRmf::ReadBlockFlags() {
  if (!h_.BlockFlagsOffset || h_.BlockFlagsLength <= 0) {
    error_ = 0;
    return 0;
  }
  const int64_t count = BlockCount();
  // The section holds one byte per block, so the block count is also its length in bytes.
  if (h_.BlockFlagsLength < count || !SectionInFile(h_.BlockFlagsOffset, count)) return Fail(kRmfErrorFormat);
  try {
    if (blockFlags_.size() != size_t(count)) blockFlags_.resize(size_t(count));
  } catch (const std::bad_alloc&) {
    return Fail(kRmfErrorMemory);
  }
  if (ReadFile(h_.BlockFlagsOffset, blockFlags_.data(), int(count), kSectionBlockFlags) != int(count))
    return Fail(kRmfErrorRead);
  isBlockFlags_ = 0;
  return 1;
}

int TRmf::ReadAddition() {
  if (!h_.AdditionOffset || h_.AdditionLength <= 0) {
    error_ = 0;
    return 0;
  }
  // A longer record is cut to the known size, and a shorter one leaves the remaining fields at
  // zero. add_ is replaced only after a complete read.
  int length = std::min(h_.AdditionLength, kRmfAdditionSize);
  if (h_.AdditionOffset > FactorFileLength() || !SectionInFile(h_.AdditionOffset, length))
    return Fail(kRmfErrorFormat);
  RMFADDITION read{};
  if (ReadFile(h_.AdditionOffset, &read, length, kSectionAddition) != length) return Fail(kRmfErrorRead);
  add_ = read;
  isAddition_ = 0;
  return 1;
}

int TRmf::ReadTopDiapason() {
  // An absent section counts as success here, unlike in ReadPalette and ReadAddition.
  if (!add_.TopDiapasonOffset || add_.TopDiapasonLength <= 0) return 1;
  int length = std::min(add_.TopDiapasonLength, kRmfTopDiapasonSize);
  if (!SectionInFile(add_.TopDiapasonOffset, length)) return Fail(kRmfErrorFormat);
  double read[256] = {};
  if (ReadFile(add_.TopDiapasonOffset, read, length, kSectionTopDiapason) != length) return Fail(kRmfErrorRead);
  std::memcpy(topDiapason_, read, sizeof topDiapason_);
  isTopDiapason_ = 0;
  return 1;
}

// Loads a border or mask record into edit. The record is read whole and checked by SoundMetric
// first, because Load gets only a pointer and follows the counts in the record. Points stored as
// doubles are refused for a mask.
int TRmf::ReadMetricSection(uint32_t offset, int64_t length, int section, TDataEdit& edit) {
  if (length < 16 || length > int64_t(kEditBufferLimit)) return Fail(kRmfErrorFormat);
  std::vector<char> record;
  try {
    record.resize(size_t(length));
  } catch (const std::bad_alloc&) {
    return Fail(kRmfErrorMemory);
  }
  if (ReadFile(offset, record.data(), int(length), section) != int(length)) return Fail(kRmfErrorRead);
  if (!SoundMetric(record.data(), length, section != kSectionMask)) return Fail(kRmfErrorFormat);
  if (edit.Load(reinterpret_cast<const LONGMETRIC*>(record.data()), 0) <= 0) return Fail(kRmfErrorMemory);
  return 1;
}

int TRmf::ReadBorder() {
  const uint32_t minimum = IsUnits() ? 2u : uint32_t(kRmfHeaderSize);
  uint32_t offset = h_.BorderOffset;
  int64_t length = h_.BorderLength;
  const int section = kSectionBorder;
  // The given border, kept in its own point kind, is preferred to the integer copy named in the
  // header. Its offset lives in add_, so the addition must be read before the border.
  if (add_.GivenBorderOffset && add_.GivenBorderLength > 0) {
    offset = add_.GivenBorderOffset;
    length = add_.GivenBorderLength;
  } else if (!offset || length <= 0) {
    return 1;
  }
  if (offset < minimum || offset > FactorFileLength() || !SectionInFile(offset, length)) return Fail(kRmfErrorFormat);
  if (!ReadMetricSection(offset, length, section, border_)) return 0;
  // Three points or fewer count as no border: both places are forgotten and the result is 0 with
  // no error set here.
  if (border_.TotalPointCount() <= 3) {
    border_.Free();
    h_.BorderOffset = 0;
    h_.BorderLength = 0;
    add_.GivenBorderOffset = 0;
    add_.GivenBorderLength = 0;
    return 0;
  }
  isBorder_ = 0;
  return 1;
}

int TRmf::ReadMask() {
  if (!add_.MaskOffset || add_.MaskLength <= 0) return 1;
  const uint32_t minimum = IsUnits() ? 2u : uint32_t(kRmfHeaderSize);
  if (add_.MaskOffset < minimum || add_.MaskOffset > FactorFileLength() ||
      !SectionInFile(add_.MaskOffset, add_.MaskLength)) {
    // A mask outside the file is dropped without an error, and the addition is marked changed so
    // that the cleared place is stored with it.
    add_.MaskOffset = 0;
    add_.MaskLength = 0;
    isAddition_ = 1;
    return 0;
  }
  if (!ReadMetricSection(add_.MaskOffset, add_.MaskLength, kSectionMask, mask_)) return 0;
  isMask_ = 0;
  return 1;
}

// ---- Section writers ---------------------------------------------------------------------

// Common entry of the writers: 0 with error 0 for a server or read-only
// file, 0 with 60006 without a file, 1 otherwise.
#define KST_RMF_WRITER_ENTRY()        \
  do {                                \
    if (!file_) return Fail(kRmfErrorOpen); \
    if (!Writable()) {                \
      error_ = 0;                     \
      return 0;                       \
    }                                 \
  } while (0)

int TRmf::WritePalette() {
  KST_RMF_WRITER_ENTRY();
  // A file without a palette section (wider than 8 bits, matrices) has
  // nothing to write here.
  if (h_.PaletteLength < 1 || !h_.PaletteOffset) {
    isPalette_ = 0;
    return 1;
  }
  int length = std::min(h_.PaletteLength, kRmfPaletteSize);
  // The palette is rewritten where it lies and never moved, so its offset must exist beforehand.
  if (!WriteSection(kSectionPalette, h_.PaletteOffset, palette_, length)) return 0;
  isPalette_ = 0;
  RefreshUpdateTime();
  return 1;
}

int TRmf::WriteBlockDesc() {
  KST_RMF_WRITER_ENTRY();
  if (h_.BlockDescLength <= 0) return 1;
  // Bounded by the table in memory as well as by the header, so the write cannot run past
  // blockDesc_.
  int64_t length = std::min<int64_t>(h_.BlockDescLength, int64_t(blockDesc_.size() * sizeof(RMFBLOCKDESC)));
  if (length <= 0) return 1;
  uint32_t offset = h_.BlockDescOffset ? h_.BlockDescOffset : PlaceRecord(0, 0, length);
  if (!offset) return 0;
  if (!WriteSection(kSectionBlockDesc, offset, blockDesc_.data(), int(length))) return 0;
  // The header takes the new place only after the table is written; a failed write leaves the old
  // offset in force.
  if (offset != h_.BlockDescOffset) {
    h_.BlockDescOffset = offset;
    isHeader_ = 1;
  }
  isBlockDesc_ = 0;
  RefreshUpdateTime();
  return 1;
}

int TRmf::WriteBlockFlags() {
  KST_RMF_WRITER_ENTRY();
  if (h_.BlockFlagsLength <= 0 || blockFlags_.empty()) return 1;
  int64_t length = std::min<int64_t>(h_.BlockFlagsLength, int64_t(blockFlags_.size()));
  // Flags that fit their old section overwrite it, otherwise they go to the end of the file and
  // the header is marked changed.
  uint32_t offset = PlaceRecord(h_.BlockFlagsOffset, h_.BlockFlagsOffset ? h_.BlockFlagsLength : 0, length);
  if (!offset) return 0;
  if (!WriteSection(kSectionBlockFlags, offset, blockFlags_.data(), int(length))) return 0;
  if (offset != h_.BlockFlagsOffset) {
    h_.BlockFlagsOffset = offset;
    isHeader_ = 1;
  }
  isBlockFlags_ = 0;
  RefreshUpdateTime();
  return 1;
}

int TRmf::WriteMetricSection(int section, TDataEdit& edit, uint32_t* offset, int32_t* length) {
  const int64_t bytes = edit.Length();
  // PlaceRecord refuses lengths above INT32_MAX, so the casts below keep the value. The stored
  // length becomes the new one even when the record shrinks: 400 bytes rewritten as 300 keep their
  // place, but a later 400 no longer fit and go to the end.
  uint32_t at = PlaceRecord(*offset, *offset ? *length : 0, bytes);
  if (!at) return 0;
  if (!WriteSection(section, at, edit.Metric(), int(bytes))) return 0;
  *offset = at;
  *length = int32_t(bytes);
  return 1;
}

int TRmf::WriteBorder() {
  KST_RMF_WRITER_ENTRY();
  const uint32_t kind = border_.Kind();
  if ((kind != 0x7FFE7FFEu && kind != 0x7FFC7FFCu) || border_.TotalPointCount() <= 3) return 1;
  TDataEdit integer;
  // The border is stored twice: an integer copy found through the header, and the border as given,
  // found through the addition. The copy is written and noted first, so a failure of the second
  // write leaves the header's record complete.
  if (!CreateBorderLong(border_, integer)) return Fail(kRmfErrorMemory);
  uint32_t offset = h_.BorderOffset;
  int32_t length = h_.BorderLength;
  if (!WriteMetricSection(kSectionBorder, integer, &offset, &length)) return 0;
  if (offset != h_.BorderOffset || length != h_.BorderLength) {
    h_.BorderOffset = offset;
    h_.BorderLength = length;
    isHeader_ = 1;
  }
  offset = add_.GivenBorderOffset;
  length = add_.GivenBorderLength;
  if (!WriteMetricSection(kSectionGivenBorder, border_, &offset, &length)) return 0;
  if (offset != add_.GivenBorderOffset || length != add_.GivenBorderLength) {
    add_.GivenBorderOffset = offset;
    add_.GivenBorderLength = length;
    isAddition_ = 1;
  }
  isBorder_ = 0;
  RefreshUpdateTime();
  return 1;
}

int TRmf::WriteMask() {
  KST_RMF_WRITER_ENTRY();
  // Only the integer kind is written, the one kind ReadMask accepts. Any other mask is passed over
  // with result 1 and stays marked as changed.
  if (mask_.Kind() != 0x7FFE7FFEu || mask_.TotalPointCount() < 1) return 1;
  uint32_t offset = add_.MaskOffset;
  int32_t length = add_.MaskLength;
  if (!WriteMetricSection(kSectionMask, mask_, &offset, &length)) return 0;
  if (offset != add_.MaskOffset || length != add_.MaskLength) {
    add_.MaskOffset = offset;
    add_.MaskLength = length;
    isAddition_ = 1;
  }
  isMask_ = 0;
  RefreshUpdateTime();
  return 1;
}

int TRmf::WriteTopDiapason() {
  KST_RMF_WRITER_ENTRY();
  if (add_.TopDiapasonLength <= 0) return 1;
  uint32_t offset = add_.TopDiapasonOffset;
  if (offset) {
    uint64_t p = offset;
    // An offset inside the header is reported as a format error; PlaceRecord would quietly move
    // the record instead.
    if (GetOffset(p) == 1 && p < uint64_t(kRmfHeaderSize)) return Fail(kRmfErrorFormat);
  }
  // The full table is always written, so a shorter old record does not fit and the table moves to
  // the end.
  uint32_t at = PlaceRecord(offset, offset ? add_.TopDiapasonLength : 0, kRmfTopDiapasonSize);
  if (!at) return 0;
  if (!WriteSection(kSectionTopDiapason, at, topDiapason_, kRmfTopDiapasonSize)) return 0;
  if (at != add_.TopDiapasonOffset || add_.TopDiapasonLength != kRmfTopDiapasonSize) {
    add_.TopDiapasonOffset = at;
    add_.TopDiapasonLength = kRmfTopDiapasonSize;
    isAddition_ = 1;
  }
  isTopDiapason_ = 0;
  return 1;
}

// Must follow the border, mask and diapason writers, since they change the places kept in add_. It
// can move the addition itself and so change the header, which therefore comes last.
int TRmf::WriteAddition() {
  KST_RMF_WRITER_ENTRY();
  if (h_.AdditionLength <= 0) h_.AdditionLength = kRmfAdditionSize;
  uint32_t at = PlaceRecord(h_.AdditionOffset, h_.AdditionOffset ? h_.AdditionLength : 0, kRmfAdditionSize);
  if (!at) return 0;
  if (!WriteSection(kSectionAddition, at, &add_, kRmfAdditionSize)) return 0;
  if (at != h_.AdditionOffset) {
    h_.AdditionOffset = at;
    isHeader_ = 1;
  }
  isAddition_ = 0;
  RefreshUpdateTime();
  return 1;
}

int TRmf::WriteHeader() {
  KST_RMF_WRITER_ENTRY();
  // A reduced level writes its header only when it has changed; the main image writes it each
  // time, because the file lengths may have moved.
  if (level_ > 0 && !isHeader_) return 1;
  const uint32_t length = FactorFileLength();
  h_.MainFileLength = FileLength();
  if (h_.OffsetFactor && fileAdd_) {
    int64_t add = FileSize(fileAdd_);
    if (add < 0) return Fail(kRmfErrorWrite);
    h_.AddFileLength = uint32_t(add);
    // Bytes 4 to 7 of the additional file hold its length, which OpenAdditionalFile compares with
    // the real size or with AddFileLength.
    if (WriteFileAdd(4, &h_.AddFileLength, 4) != 4) return Fail(kRmfErrorWrite);
  }
  if (level_ == 0) {
    isHeader_ = 1;
    // Only the main image's Length is set here, to the end of all data; a reduced level keeps the
    // value CloseLevel gave it.
    h_.Length = length;
  }
  if (big_) h_.Version = kRmfVersionBig;
  if (!WriteSection(kSectionHeader, uint32_t(headerOffset_), &h_, kRmfHeaderSize)) return 0;
  RefreshUpdateTime();
  isHeader_ = 0;
  return 1;
}

#undef KST_RMF_WRITER_ENTRY

}  // namespace kst
