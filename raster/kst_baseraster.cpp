/*
 * Supplies raster readers with file access, buffered reading, coordinate conversion and pixel
 * packing. TBaseFile::Read takes its bytes from the server raster if one is bound, else from the
 * mapped view, else from the file handle. TBufFile answers single bytes and words from a window
 * that it refills through that Read, and it takes its upper limit from the file size when
 * constructed, so the file must be open by then. TBaseRaster's own virtual methods yield nothing,
 * so GetPalette and the SetBlockPixel methods depend on the overrides of a concrete reader.
 */
#include "raster/kst_baseraster.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/kst_disk.h"
#include "platform/kst_file.h"
#include "raster/kst_rst.h"

namespace kst {

// ---- TBaseFile ----

TBaseFile::TBaseFile() : lock_(true) {}

TBaseFile::~TBaseFile() { Close(); }

bool TBaseFile::Open(const char16_t* name, bool write, int disposition) {
  Close();
  if (!name || !*name) return false;
  const uint32_t access = write ? kAccessReadWrite : kAccessRead;
  const uint32_t how = disposition == 0 ? kOpenAlways : uint32_t(disposition);
  file_ = OpenFile(std::u16string_view(name), access, kShareReadWrite, how);
  if (!file_) return false;
  // Blocks are then copied from the view without a call into the system.
  const int64_t size = write ? 0 : FileSize(file_);
  const void* view = nullptr;
  // An empty file has nothing to map. Failing to get a view is no error: mapped_ stays null and
  // Read goes to the file handle instead.
  if (size > 0 && (view_ = MapFileView(file_, 0, uint64_t(size), &view)) != 0) {
    mapped_ = static_cast<const uint8_t*>(view);
    mappedSize_ = size;
  }
  return true;
}

bool TBaseFile::OpenFromQuillon(TRst* raster, int part) {
  Close();
  // The raster is borrowed, not owned: Close only drops the pointer, so the raster must outlive
  // this binding.
  if (!raster || !raster->GetServerHandle()) return false;
  raster_ = raster;
  part_ = part;
  return true;
}

void TBaseFile::Close() {
  CriticalLock hold(lock_);
  // The view goes before the handle it was made from. Every field is reset, so a second Close
  // finds nothing to release, and pointers from MappedBytes end here.
  if (view_) UnmapFileView(view_);
  view_ = 0;
  mapped_ = nullptr;
  mappedSize_ = 0;
  if (file_) CloseFile(file_);
  file_ = 0;
  raster_ = nullptr;
  part_ = 0;
}

int64_t TBaseFile::GetSize() {
  if (raster_) return std::max<int64_t>(0, raster_->GetSizeEx(part_));
  if (!file_) return 0;
  const int64_t size = FileSize(file_);
  return size < 0 ? 0 : size;
}

int64_t TBaseFile::GetOffset() {
  if (!file_) return 0;
  const int64_t at = FilePosition(file_);
  return at < 0 ? 0 : at;
}

bool TBaseFile::Read(int64_t position, void* buffer, int length) {
  if (!buffer || length <= 0 || position < 0) return false;
  if (raster_) return raster_->ReadServer(position, static_cast<char*>(buffer), length, part_) != 0;
  // Subtracting length from the size, rather than adding it to position, keeps a huge position
  // from overflowing. A range past the mapped length falls through to the file, which may have
  // grown since it was opened.
  if (mapped_ && position <= mappedSize_ - length) {
    std::memcpy(buffer, mapped_ + position, size_t(length));
    return true;
  }
  CriticalLock hold(lock_);
  if (!file_) return false;
  // One positioned transfer: the seek and the read are a single call.
  size_t done = 0;
  return ReadFileAt(file_, uint64_t(position), buffer, size_t(length), &done) && done == size_t(length);
}

bool TBaseFile::Write(int64_t position, const void* buffer, int length) {
  if (raster_) return false;
  // Seeking and writing are two calls that share the file position, so the lock has to cover both.
  CriticalLock hold(lock_);
  if (!file_ || !buffer || length <= 0) return false;
  int64_t at = 0;
  // For a nonzero target, a seek that reports offset 0 counts as failed, so data meant for
  // elsewhere never lands on the start of the file.
  if (position == -1) {
    if (!SeekFile(file_, 0, kSeekEnd, &at)) return false;
  } else if (position < 0 || !SeekFile(file_, position, kSeekBegin, &at) || (at == 0 && position != 0)) {
    return false;
  }
  size_t done = 0;
  return WriteFile(file_, buffer, size_t(length), &done) && done == size_t(length);
}

bool TBaseFile::WriteTag(bool bigTiff, int64_t position, uint16_t tag, uint16_t type, int64_t count,
                         int64_t value) {
  uint8_t entry[20];
  std::memcpy(entry, &tag, 2);
  std::memcpy(entry + 2, &type, 2);
  if (bigTiff) {
    std::memcpy(entry + 4, &count, 8);
    std::memcpy(entry + 12, &value, 8);
    return Write(position, entry, 20);
  }
  // The classic entry has 32-bit fields, so the upper halves of count and value are dropped;
  // callers must pass values that fit.
  const uint32_t count32 = uint32_t(count), value32 = uint32_t(value);
  std::memcpy(entry + 4, &count32, 4);
  std::memcpy(entry + 8, &value32, 4);
  return Write(position, entry, 12);
}

// ---- TBufFile ----

TBufFile::TBufFile(TBaseFile* file, int size, uint8_t* buffer, void** ownerSlot, void* ownerTag)
    : file_(file), buffer_(buffer), ownerSlot_(ownerSlot), ownerTag_(ownerTag), size_(size), half_(size / 2) {
  highest_ = (file_ ? file_->GetSize() : 0) - size_;
}

bool TBufFile::ReloadBuf(int64_t position) {
  if (!file_ || !buffer_ || size_ <= 0) return false;
  int64_t start;
  // The window is centred on the position except near the ends of the file. With 100 bytes on a
  // 1000-byte file, position 30 loads from 0, 400 from 350 and 950 from 900.
  if (position < half_)
    start = 0;
  else if (position < highest_)
    start = position - half_;
  else
    start = highest_;
  if (start < 0) start = 0;
  // A failed read leaves an empty window, never stale bytes under a new range.
  start_ = end_ = lastWord_ = 0;
  if (!file_->Read(start, buffer_, size_)) return false;
  start_ = start;
  end_ = start + size_;
  lastWord_ = end_ - 1;
  // Claiming the shared buffer makes Owned() false for windows with other tags on the same slot,
  // so they reload before using it.
  if (ownerSlot_) *ownerSlot_ = ownerTag_;
  return true;
}

bool TBufFile::ReadByteToByte(int64_t position, uint8_t* value) {
  if (!value) return false;
  if (!Owned() || position < start_ || position >= end_) {
    // The range is tested again after loading because a position beyond the end of the file still
    // loads the last window without being inside it.
    if (!ReloadBuf(position) || position < start_ || position >= end_) return false;
  }
  *value = buffer_[position - start_];
  return true;
}

bool TBufFile::ReadByteToInt(int64_t position, int* value) {
  uint8_t byte = 0;
  if (!value || !ReadByteToByte(position, &byte)) return false;
  *value = byte;
  return true;
}

bool TBufFile::ReadWordToWord(int64_t position, uint16_t* value) {
  if (!value) return false;
  // Both bytes must lie in the window, so its last byte cannot start a word: a window of 0 to 99
  // serves words at 0 to 98, and 99 forces a reload.
  if (!Owned() || position < start_ || position >= lastWord_) {
    if (!ReloadBuf(position) || position < start_ || position >= lastWord_) return false;
  }
  std::memcpy(value, buffer_ + (position - start_), 2);
  return true;
}

// ---- TTifPlane ----

TTifPlane::~TTifPlane() {
  delete[] offsets;
  // This frees the window object only; the buffer it reads into belongs to whoever supplied it.
  delete window;
}

bool TTifPlane::Init(int, int count) {
  delete[] offsets;
  offsets = nullptr;
  if (count <= 0) return false;
  offsets = new (std::nothrow) uint64_t[size_t(count)]();
  return offsets != nullptr;
}

// ---- TBaseRaster ----

TBaseRaster::~TBaseRaster() {
  delete[] name_;
  if (frame_) geomFreePointInPolygon(frame_);
}

bool TBaseRaster::ReadPalette(RGBQUAD*) { return false; }
void TBaseRaster::SetGrayPalette(RGBQUAD*) {}
void TBaseRaster::SetCoordSys(MAPREGISTEREX*, ELLIPSOIDPARAM*, DATUMPARAM*, AFFINCOEF*, bool*) {}
bool TBaseRaster::GetPixel(int, int, int, int*) { return false; }
bool TBaseRaster::GetBlock(int, int, char*, int) { return false; }

void TBaseRaster::GetPalette(RGBQUAD* palette) {
  if (!palette) return;
  // The grey table is the fallback for a reader whose ReadPalette answers false.
  if (!ReadPalette(palette)) SetGrayPalette(palette);
}

void TBaseRaster::ImageToEarth(double col, double row, double* x, double* y) const {
  const AFFINCOEF& c = imageToPlane;
  if (x) *x = c.X0 + c.A1 * col + c.B1 * row;
  if (y) *y = c.Y0 + c.A2 * col + c.B2 * row;
}

void TBaseRaster::EarthToImage(double x, double y, double* col, double* row) const {
  // These coefficients are stored separately from imageToPlane and nothing here derives them, so
  // whoever changes one set must update the other.
  const double* d = planeToImage;
  if (col) *col = d[0] + d[1] * x + d[2] * y;
  if (row) *row = d[3] + d[4] * x + d[5] * y;
}

void TBaseRaster::EarthToImageRound(double x, double y, int* col, int* row) const {
  double c = 0, r = 0;
  EarthToImage(x, y, &c, &r);
  // The cast maps 12.9 to 12 and -0.7 to 0, so a point just outside the left edge still gives
  // column 0. The results must fit an int.
  if (col) *col = int(c);
  if (row) *row = int(r);
}

void TBaseRaster::SetUndefinedLocation(AFFINCOEF* coef) const {
  if (coef) *coef = AFFINCOEF{double(height), 0, -1, 0, 1, 0};
}

bool TBaseRaster::SetBlockPixel1Bit(int x, int y, int col, int row, char* block, int rowBytes) {
  int value = 0;
  if (!block || col < 0 || row < 0 || !GetPixel(x, y, 0, &value)) return false;
  // The leftmost pixel is the highest bit: column 10 goes to byte 1, shifted by 5. Since bits are
  // only OR-ed in, the block must start zeroed, and the caller keeps col and row inside it.
  block[int64_t(row) * rowBytes + col / 8] |= char((value & 1) << (7 - col % 8));
  return true;
}

bool TBaseRaster::SetBlockPixel4Bit(int x, int y, int col, int row, char* block, int rowBytes) {
  int value = 0;
  if (!block || col < 0 || row < 0 || !GetPixel(x, y, 0, &value)) return false;
  // Even columns take the high half of the byte: column 4 is the high half of byte 2 and column 5
  // the low half.
  block[int64_t(row) * rowBytes + col / 2] |= char(col % 2 ? (value & 0x0F) : (value & 0x0F) << 4);
  return true;
}

bool TBaseRaster::SetBlockPixel8Bit(int x, int y, int col, int row, char* block, int rowBytes) {
  int value = 0;
  if (!block || col < 0 || row < 0 || !GetPixel(x, y, 0, &value)) return false;
  block[int64_t(row) * rowBytes + col] = char(value);
  return true;
}

void TBaseRaster::SetFileName(const char16_t* name) {
  delete[] name_;
  name_ = nullptr;
  if (!name) return;
  const size_t n = std::char_traits<char16_t>::length(name);
  name_ = new char16_t[n + 1];
  std::memcpy(name_, name, (n + 1) * sizeof(char16_t));
}

void TBaseRaster::SetFrameTester(HPOINTIN tester) {
  // Setting the same tester again must not free it; passing null releases the current one.
  if (frame_ && frame_ != tester) geomFreePointInPolygon(frame_);
  frame_ = tester;
}

// ---- Free functions ----

uint32_t RoundUp(uint32_t a, uint32_t b) { return b ? uint32_t((uint64_t(a) + b - 1) / b) : 0; }

void GetMinMaxInt(int a, int b, int c, int d, int* min, int* max) {
  if (min) *min = std::min(std::min(a, b), std::min(c, d));
  if (max) *max = std::max(std::max(a, b), std::max(c, d));
}

void GetMinMaxDouble(double a, double b, double c, double d, double* min, double* max) {
  if (min) *min = std::min(std::min(a, b), std::min(c, d));
  if (max) *max = std::max(std::max(a, b), std::max(c, d));
}

void SetRGBQuad(int red, int green, int blue, RGBQUAD* quad) {
  if (!quad) return;
  quad->rgbBlue = BYTE(blue);
  quad->rgbGreen = BYTE(green);
  quad->rgbRed = BYTE(red);
  quad->rgbReserved = 0;
}

void SetDoubleOrder(bool swap, double* value) {
  if (!swap || !value) return;
  uint8_t b[8];
  std::memcpy(b, value, 8);
  std::reverse(b, b + 8);
  std::memcpy(value, b, 8);
}

void ChangeFileExt(const char16_t* name, const char16_t* extension, char16_t* out) {
  if (!out) return;
  // The result is built in full before out is written, so out may be the same buffer as name.
  std::u16string result = name ? std::u16string(name) : std::u16string();
  const size_t slash = result.find_last_of(u"/\\");
  const size_t dot = result.rfind(u'.');
  // A dot counts only after the last separator: "a.b/map" with ".tfw" gives "a.b/map.tfw", not
  // "a.tfw". A null extension just strips the old one.
  if (dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash)) result.resize(dot);
  if (extension) result += extension;
  std::memcpy(out, result.c_str(), (result.size() + 1) * sizeof(char16_t));
}

}  // namespace kst
