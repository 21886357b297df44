// Windows bitmap files: headers, palette, rows, and 32-bit RGBA loading.
#include "raster/kst_bmp.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/kst_file.h"
#include "platform/kst_text.h"

namespace kst {

namespace {

constexpr int kErrorMemory = 60001, kErrorRead = 60003, kErrorWrite = 60004, kErrorOpen = 60006;
// Largest image size in bytes that still fits the signed 32-bit sizes used here.
constexpr int64_t kMaxImage = 0x7FFFFFFF;

// A short transfer counts as a failure, so callers never work on a partly filled buffer.
bool ReadAt(HANDLE file, uint64_t offset, void* buffer, size_t size) {
  size_t done = 0;
  return ReadFileAt(file, offset, buffer, size, &done) && done == size;
}

bool WriteAt(HANDLE file, uint64_t offset, const void* buffer, size_t size) {
  size_t done = 0;
  return WriteFileAt(file, offset, buffer, size, &done) && done == size;
}

// The largest power of two not above v, at most 2048 (0 for v below 1).
int32_t PowerOfTwo(int32_t v) {
  if (v < 1) return 0;
  // The cap of 2048 also keeps p * 2 from overflowing: 1000 gives 512 and 5000 gives 2048.
  int32_t p = 1;
  while (p * 2 <= v && p < 2048) p *= 2;
  return p;
}

}  // namespace

TBmpBase::TBmpBase() = default;

TBmpBase::TBmpBase(const char* name, uint32_t useAccess) {
  // The access bits must be set before Open, which uses access_ when its second argument is
  // nonzero and otherwise falls back to reading.
  if (useAccess) AccessMode(useAccess);
  Open(name, int(useAccess != 0));
}

TBmpBase::TBmpBase(const char16_t* name, uint32_t useAccess) {
  if (useAccess) AccessMode(useAccess);
  Open(name, int(useAccess != 0));
}

TBmpBase::~TBmpBase() { Close(1); }

// Returns every field to its starting state, with read access. It zeroes file_ without closing it,
// so an open file has to go through Close first, as Create does.
void TBmpBase::ClearAll() {
  buffer_.clear();
  file_ = 0;
  toRead_ = nextRead_ = 0;
  capacity_ = 0;
  access_ = 0x80000000u;
  share_ = 1;
  error_ = 0;
  paletteChanged_ = headerChanged_ = 0;
  file_header_ = BITMAPFILEHEADER{};
  info_ = BITMAPINFOHEADER{};
  std::memset(palette_, 0, sizeof palette_);
  name_[0] = 0;
  nameUn_[0] = 0;
  rowSize_ = 0;
  imageSize_ = 0;
}

uint32_t TBmpBase::AccessMode(uint32_t mode) {
  // Only the top two bits, read (0x80000000) and write (0x40000000), are kept. A mode with
  // neither, such as 1, asks for both.
  if ((mode & 0xC0000000u) == 0 && mode < 0x40000000u) return access_ = 0xC0000000u;
  return access_ = mode & 0xC0000000u;
}

const char* TBmpBase::Name(const char* name) {
  if (!name) return name_;
  const size_t n = std::min<size_t>(std::strlen(name), 1023);
  std::memcpy(name_, name, n);
  name_[n] = 0;
  // The wide name is derived from the clipped narrow one, so both members describe the same file.
  // NameUn does the same in the other direction.
  const std::u16string wide = AnsiToUtf16(std::string_view(name_, n));
  const size_t m = std::min<size_t>(wide.size(), 1023);
  std::copy(wide.begin(), wide.begin() + ptrdiff_t(m), nameUn_);
  nameUn_[m] = 0;
  return name_;
}

const char16_t* TBmpBase::NameUn(const char16_t* name) {
  if (!name) return nameUn_;
  const std::u16string wide(name);
  const size_t m = std::min<size_t>(wide.size(), 1023);
  std::copy(wide.begin(), wide.begin() + ptrdiff_t(m), nameUn_);
  nameUn_[m] = 0;
  const std::string narrow = Utf16ToAnsi(std::u16string_view(nameUn_, m));
  const size_t n = std::min<size_t>(narrow.size(), 1023);
  std::memcpy(name_, narrow.data(), n);
  name_[n] = 0;
  return nameUn_;
}

void TBmpBase::Sizes() {
  // Rows are padded to a multiple of 4 bytes: 10 pixels of 24 bits are 240 bits, so 30 bytes,
  // stored as 32.
  const int64_t bits = int64_t(info_.biWidth) * info_.biBitCount * std::max<int>(info_.biPlanes, 1);
  rowSize_ = bits <= 0 ? 0 : (bits + 7) / 8;
  rowSize_ = (rowSize_ + 3) / 4 * 4;
  // A row beyond the limit makes no image (and its product with the height
  // could overflow).
  if (rowSize_ > kMaxImage) rowSize_ = 0;
  // A negative height, meaning rows stored top first, gives a negative imageSize_; users of the
  // size test its sign or take its magnitude. Zero stands for an image that is empty or too large.
  const int64_t image = rowSize_ * int64_t(info_.biHeight);
  imageSize_ = image > kMaxImage || image < -kMaxImage ? 0 : int32_t(image);
}

void TBmpBase::SetSizeImage() {
  Sizes();
  info_.biSizeImage = uint32_t(imageSize_ > 0 ? imageSize_ : 0);
}

int32_t TBmpBase::Width(int32_t width) {
  // The row and image sizes depend on this field, so they are recomputed at once; Height does the
  // same.
  info_.biWidth = width;
  SetSizeImage();
  return width;
}

int32_t TBmpBase::Height(int32_t height) {
  info_.biHeight = height;
  SetSizeImage();
  return height;
}

int32_t TBmpBase::HorizontalResolution(int32_t v) {
  // Without this mark WriteImageHeader would skip the header and the new value would not reach the
  // file.
  headerChanged_ = 1;
  return info_.biXPelsPerMeter = std::max(v, 1);
}

int32_t TBmpBase::VerticalResolution(int32_t v) {
  headerChanged_ = 1;
  return info_.biYPelsPerMeter = std::max(v, 1);
}

// ---- Opening and closing ----------------------------------------------------------

int TBmpBase::Open(const char* name, int useAccess) {
  if (!name) return Fail(kErrorOpen);
  // A private copy is needed because name may be the pointer that Name() returned, and a
  // successful wide Open overwrites that array.
  char keep[1024];
  const size_t n = std::min<size_t>(std::strlen(name), 1023);
  std::memcpy(keep, name, n);
  keep[n] = 0;
  const std::u16string wide = AnsiToUtf16(std::string_view(keep, n));
  const int result = Open(wide.c_str(), useAccess);
  if (result) Name(keep);
  return result;
}

int TBmpBase::Open(const char16_t* name, int useAccess) {
  if (file_) {
    // Pending changes belong to the file still open and are written from info_ and palette_, so
    // this must happen before the new headers replace them.
    WritePalette();
    WriteImageHeader();
    CloseFile(file_);
    file_ = 0;
  }
  if (!name) return Fail(kErrorOpen);
  if (!useAccess) access_ = 0x80000000u;
  file_ = OpenFile(name, access_, kShareRead, kOpenExisting);
  if (!file_) return Fail(kErrorOpen);
  paletteChanged_ = headerChanged_ = 0;
  if (!ReadFileHeader()) return 0;
  const int size = ReadImageHeaderSize();
  if (size <= 0) return 0;
  // Just two header forms are read: the 40-byte one and the older 12-byte one.
  if (size != 40 && size != 12) return 0;
  if (!ReadImageHeader(size)) return 0;
  // A picture without columns or rows, or of a depth used as a shift
  // beyond 32, is no plain bitmap.
  if (info_.biWidth < 1 || info_.biHeight == 0 || info_.biBitCount == 0 || info_.biBitCount > 32) return 0;
  Sizes();
  // Zero means that Sizes found the row or the whole image beyond the limit.
  if (imageSize_ == 0) return 0;
  // The palette follows the header directly, at 54 or 26. Its result is not tested: if reading
  // fails, the entries stay zero and the file still opens.
  ReadPalette(14 + uint32_t(size));
  NameUn(name);
  // Sets up the sequential reading done by ReadFile. A picture stored top first has a negative
  // size and so queues nothing.
  toRead_ = uint32_t(imageSize_ > 0 ? imageSize_ : 0);
  nextRead_ = file_header_.bfOffBits;
  error_ = 0;
  return 1;
}

int TBmpBase::Create(const char* name, int32_t width, int32_t height, int32_t bits) {
  if (!name) return Fail(kErrorOpen);
  // The copy is taken first because the wide Create clears name_, which name may point to.
  std::string keep(name, std::min<size_t>(std::strlen(name), 1023));
  const std::u16string wide = AnsiToUtf16(keep);
  const int result = Create(wide.c_str(), width, height, bits);
  if (result) Name(keep.c_str());
  return result;
}

int TBmpBase::Create(const char16_t* name, int32_t width, int32_t height, int32_t bits) {
  // Close must come before ClearAll, which would otherwise lose the open handle and any unsaved
  // header or palette.
  Close(1);
  ClearAll();
  if (!name || width == 0 || height == 0 || bits == 0) return Fail(kErrorOpen);
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return Fail(kErrorOpen);
  info_.biSize = 40;
  info_.biWidth = width;
  info_.biHeight = height;
  info_.biPlanes = 1;
  info_.biBitCount = uint16_t(bits);
  SetSizeImage();
  if (imageSize_ == 0 || rowSize_ == 0) return Fail(kErrorOpen);
  access_ = 0x40000000u;
  file_ = OpenFile(name, access_, 0, kCreateAlways);
  if (!file_) return Fail(kErrorOpen);
  // Nothing is written here; these marks make the next Save or Close put the headers and palette
  // in place.
  paletteChanged_ = headerChanged_ = 1;
  NameUn(name);
  file_header_.bfType = 0x4D42;
  // Pixels start after the 14-byte and 40-byte headers plus 4 bytes for each of the 2^bits
  // colours: 8 bits gives 54 + 1024 = 1078, 1 bit gives 62 and 24 bits gives 54.
  file_header_.bfOffBits = 54 + (bits <= 8 ? 4u << bits : 0u);
  file_header_.bfSize = file_header_.bfOffBits + uint32_t(std::max(imageSize_, -imageSize_));
  return 1;
}

// A nonzero final rewrites palette and header even if unchanged and frees the buffer. With 0, just
// the marked changes are written and the buffer stays.
void TBmpBase::Close(int final) {
  if (file_) {
    Save(final);
    CloseFile(file_);
    file_ = 0;
  }
  if (final) FreeBuffer();
}

int TBmpBase::Save(int force) {
  if (force) paletteChanged_ = headerChanged_ = IsEdit();
  // Both writes are tried before the results are combined, so a failed palette does not hold back
  // the header. The palette goes first, so the file length recorded in the header can include it.
  const int p = WritePalette(), h = WriteImageHeader();
  return p && h ? 1 : 0;
}

// ---- Reading ---------------------------------------------------------------------------

int TBmpBase::ReadFileHeader() {
  if (!file_) return Fail(kErrorOpen);
  if (!ReadAt(file_, 0, &file_header_, sizeof file_header_)) return Fail(kErrorRead);
  return 1;
}

int TBmpBase::ReadImageHeaderSize() {
  if (!file_) return Fail(kErrorOpen);
  uint32_t size = 0;
  if (!ReadAt(file_, 14, &size, 4)) return Fail(kErrorRead);
  // The clamp keeps a huge stored size from turning negative as an int.
  return size > 0x7FFFFFFF ? 0x7FFFFFFF : int(size);
}

int TBmpBase::ReadImageHeader(int size) {
  if (!file_) return Fail(kErrorOpen);
  // Clearing first leaves the fields that the 12-byte form lacks at zero, so its compression reads
  // as none.
  info_ = BITMAPINFOHEADER{};
  if (size == 40) {
    if (!ReadAt(file_, 14, &info_, 40)) return Fail(kErrorRead);
    return 1;
  }
  if (size == 12) {
    uint8_t core[12];
    if (!ReadAt(file_, 14, core, 12)) return Fail(kErrorRead);
    uint16_t w, h, planes, bits;
    std::memcpy(&w, core + 4, 2);
    std::memcpy(&h, core + 6, 2);
    std::memcpy(&planes, core + 8, 2);
    std::memcpy(&bits, core + 10, 2);
    // Keeping 12 here tells ReadPalette that the entries have 3 bytes, not 4.
    info_.biSize = 12;
    info_.biWidth = int16_t(w);
    info_.biHeight = int16_t(h);
    info_.biPlanes = planes;
    info_.biBitCount = bits;
    return 1;
  }
  return 0;
}

int TBmpBase::ReadPalette(uint32_t position) {
  std::memset(palette_, 0, sizeof palette_);
  if (!file_) return Fail(kErrorOpen);
  const int entries = PaletteEntries();
  if (entries == 0) return 1;
  const int entry = info_.biSize == 12 ? 3 : 4;
  // Every entry of the depth is read (the colours-used field is not
  // consulted), but never past the room before the pixels.
  const int64_t room = int64_t(file_header_.bfOffBits) - position;
  // With pixels at 118 and the palette at 54 there is room for 64 / 4 = 16 entries, and the others
  // stay black. Pixels placed before the palette give a negative room, which clamps to 0.
  const int count = int(std::clamp<int64_t>(room / entry, 0, entries));
  if (count == 0) return 1;
  std::vector<uint8_t> bytes(size_t(count) * entry);
  if (!ReadAt(file_, position, bytes.data(), bytes.size())) return Fail(kErrorRead);
  for (int i = 0; i < count; ++i) {
    const uint8_t* b = &bytes[size_t(i) * entry];
    palette_[i] = RGBQUAD{b[0], b[1], b[2], entry == 4 ? b[3] : uint8_t(0)};
  }
  return 1;
}

int64_t TBmpBase::FileLength() { return file_ ? FileSize(file_) : 0; }

int TBmpBase::AllocateBuffer(int size) {
  FreeBuffer();
  if (size <= 0) return 0;
  try {
    buffer_.assign(size_t(size), 0);
  } catch (const std::bad_alloc&) {
    // The file is closed before the error is recorded, so a write error raised while saving cannot
    // replace the memory error.
    Close(0);
    return Fail(kErrorMemory);
  }
  capacity_ = size;
  return 1;
}

void TBmpBase::FreeBuffer() {
  // Swapping with an empty vector gives the memory back, whereas clear() would keep it reserved.
  std::vector<uint8_t>().swap(buffer_);
  capacity_ = 0;
}

int TBmpBase::ReadImage(uint32_t position, int length) {
  if (!file_) return Fail(kErrorOpen);
  // The end of the range is computed in 64 bits so that a large position cannot wrap round and
  // pass the test.
  const int64_t fileSize = FileLength();
  if (length <= 0 || position < file_header_.bfOffBits || int64_t(position) + length > fileSize)
    return Fail(kErrorRead);
  // The buffer only grows, so repeated reads of the same size reuse it.
  if (capacity_ < length && !AllocateBuffer(length)) return 0;
  if (!ReadAt(file_, position, buffer_.data(), size_t(length))) return Fail(kErrorRead);
  return length;
}

// Each call reads the next piece into the buffer, which AllocateBuffer must have prepared. An
// image of 2500 bytes with a capacity of 1000 arrives as 1000, 1000 and 500; after that the answer
// is 1 with nothing read.
int TBmpBase::ReadFile() {
  if (!file_) return Fail(kErrorOpen);
  if (toRead_ == 0) return 1;
  if (capacity_ <= 0 || buffer_.empty()) return Fail(kErrorMemory);
  const uint32_t n = std::min<uint32_t>(uint32_t(capacity_), toRead_);
  if (!ReadAt(file_, nextRead_, buffer_.data(), n)) return Fail(kErrorRead);
  // The counters move only after a successful read, so a failed piece can be asked for again.
  nextRead_ += n;
  toRead_ -= n;
  return int(n);
}

void TBmpBase::ConvertRow(const uint8_t* row, int columns, uint8_t* out, bool cut) const {
  const int bits = info_.biBitCount;
  // Writes one opaque RGBA pixel and moves out forward, so the cases below must emit pixels
  // strictly from left to right.
  auto put = [&out](uint8_t r, uint8_t g, uint8_t b) {
    out[0] = r, out[1] = g, out[2] = b, out[3] = 255;
    out += 4;
  };
  auto index = [&](int i) {
    const RGBQUAD& q = palette_[i & 0xFF];
    put(q.rgbRed, q.rgbGreen, q.rgbBlue);
  };
  switch (bits) {
    case 1: {
      const int whole = columns / 8;
      for (int k = 0; k < whole; ++k)
        for (int b = 7; b >= 0; --b) index((row[k] >> b) & 1);
      // Leftover pixels sit in the top bits of one more byte: with 10 columns, the last two are
      // bits 7 and 6 of byte 1.
      if (!cut)
        for (int b = 0; b < columns % 8; ++b) index((row[whole] >> (7 - b)) & 1);
      break;
    }
    case 4: {
      const int whole = columns / 2;
      for (int k = 0; k < whole; ++k) {
        index(row[k] >> 4);
        index(row[k] & 0x0F);
      }
      if (!cut && columns % 2) index(row[whole] >> 4);
      break;
    }
    case 8:
      for (int k = 0; k < columns; ++k) index(row[k]);
      break;
    case 16:
      for (int k = 0; k < columns; ++k) cut ? put(255, 255, 255) : put(100, 100, 100);
      break;
    case 24:
    case 32: {
      const int n = bits / 8;
      // The file stores blue, green, red, hence the reversed indexes. The fourth byte of a 32-bit
      // pixel is ignored and alpha becomes 255.
      for (int k = 0; k < columns; ++k) put(row[k * n + 2], row[k * n + 1], row[k * n]);
      break;
    }
    default:
      if (bits < 8)
        for (int k = 0; k < columns; ++k) put(255, 255, 255);
      break;
  }
}

// Turns the whole picture into RGBA and answers the byte count, width * height * 4, so 100 by 50
// needs 20000 bytes in out. Rows keep the file's order, bottom row first; pictures stored top
// first are refused.
int TBmpBase::LoadBmpToImage32(char* out, int32_t length, int32_t& size) {
  if (!out || !file_) return Fail(kErrorOpen);
  if (imageSize_ <= 0 || info_.biHeight <= 0 || rowSize_ <= 0) return 0;
  // Run-length packed rows (and other packings) are no plain rows; the
  // bit-field form of 16- and 32-bit files keeps the plain layout.
  if (info_.biCompression != 0 && !(info_.biCompression == 3 && info_.biBitCount >= 16)) return 0;
  const int64_t need = int64_t(info_.biWidth) * info_.biHeight * 4;
  if (need > kMaxImage || need > length) return 0;
  if (!ReadImage(file_header_.bfOffBits, imageSize_)) return 0;
  auto* o = reinterpret_cast<uint8_t*>(out);
  for (int r = 0; r < info_.biHeight; ++r)
    ConvertRow(buffer_.data() + r * rowSize_, info_.biWidth, o + int64_t(r) * info_.biWidth * 4, false);
  size = int32_t(need);
  return size;
}

int TBmpBase::LoadBmpToImage32WithCut(char* out, int32_t length, int32_t& rows, int32_t& cols, int32_t& size) {
  if (!out || !file_) return Fail(kErrorOpen);
  if (imageSize_ <= 0 || info_.biHeight <= 0 || rowSize_ <= 0 || info_.biCompression != 0) return 0;
  // Both dimensions are set before the length test, so a caller whose buffer is too small still
  // learns the cropped size.
  cols = PowerOfTwo(info_.biWidth);
  rows = PowerOfTwo(info_.biHeight);
  const int64_t need = int64_t(cols) * rows * 4;
  if (need <= 0 || need > length) return 0;
  if (!ReadImage(file_header_.bfOffBits, imageSize_)) return 0;
  size = int32_t(need);
  auto* o = reinterpret_cast<uint8_t*>(out);
  // For a height of 600, rows is 512 and skip is 88. As the file runs bottom up, this keeps the
  // upper part of the picture, and the columns are kept from the left.
  const int skip = info_.biHeight - rows;  // the bottom rows of the file
  for (int r = 0; r < rows; ++r)
    ConvertRow(buffer_.data() + int64_t(skip + r) * rowSize_, cols, o + int64_t(r) * cols * 4, true);
  return 1;
}

// ---- Writing ---------------------------------------------------------------------------

int TBmpBase::WriteFileHeader() {
  // Having nothing to write counts as success. The mark is left set because WriteImageHeader tests
  // it next and clears it once both headers are written.
  if (!IsEdit() || !headerChanged_) return 1;
  file_header_.bfSize = uint32_t(std::clamp<int64_t>(FileLength(), 0, 0xFFFFFFFF));
  if (!WriteAt(file_, 0, &file_header_, sizeof file_header_)) return Fail(kErrorWrite);
  return 1;
}

int TBmpBase::WriteImageHeader() {
  if (!IsEdit()) return 1;
  if (!WriteFileHeader()) return 0;
  if (!headerChanged_) return 1;
  info_.biSize = 40;
  if (!WriteAt(file_, 14, &info_, 40)) return Fail(kErrorWrite);
  headerChanged_ = 0;
  return 1;
}

int TBmpBase::WritePalette() {
  // Depths above 8 bits carry no palette here, so for them the pixels begin at 54, where this
  // would write.
  if (!IsEdit() || !paletteChanged_ || info_.biBitCount > 8) return 1;
  if (!WriteAt(file_, 54, palette_, size_t(4) * PaletteEntries())) return Fail(kErrorWrite);
  paletteChanged_ = 0;
  return 1;
}

bool TBmpBase::PixelsRange(int firstRow, int rowCount, int64_t& position) const {
  const int32_t height = std::max(info_.biHeight, -info_.biHeight);
  if (rowCount <= 0 || firstRow < 0 || firstRow >= height || int64_t(firstRow) + rowCount > height) return false;
  // Rows are counted from the top of the picture but stored from the bottom. With height 100,
  // 32-byte rows and pixels at 54, rows 0 to 9 start at 54 + 90 * 32 = 2934 and rows 90 to 99 at
  // 54.
  position = int64_t(file_header_.bfOffBits) + (int64_t(height) - firstRow - rowCount) * rowSize_;
  return true;
}

int TBmpBase::WriteImageToFile(const char* rows, int32_t length, int firstRow, int rowCount) {
  if (!IsEdit()) return 0;
  int64_t position;
  if (!rows || length <= 0 || !PixelsRange(firstRow, rowCount, position)) return 0;
  // The rows must already be in file form, bottom row first and padded to rowSize_. Bytes beyond
  // rowCount rows are ignored, and a shorter length writes just the start of the range.
  const int64_t bytes = std::min<int64_t>(length, int64_t(rowCount) * rowSize_);
  if (bytes > std::max(imageSize_, -imageSize_)) return 0;
  if (!WriteAt(file_, uint64_t(position), rows, size_t(bytes))) return Fail(kErrorWrite);
  return 1;
}

int TBmpBase::WriteRGBAToFile(char* pixels, int32_t length, int firstRow, int rowCount) {
  if (!IsEdit() || !pixels || length <= 0) return 0;
  // Red and blue trade places in the caller's own buffer, so pixels must be writable and must not
  // be used elsewhere during the call.
  auto swap = [&] {
    for (int64_t k = 0; k + 3 < length; k += 4) std::swap(pixels[k], pixels[k + 2]);
  };
  swap();
  const int result = WriteImageToFile(pixels, length, firstRow, rowCount);
  // Swapping a second time restores the caller's pixels, whether or not the write succeeded.
  swap();
  return result;
}

int TBmpBase::WriteImageStrings(const char* rows, int firstRow, int, int rowCount, int sourceStride, int flip) {
  if (!IsEdit() || !rows) return 0;
  int64_t position;
  if (!PixelsRange(firstRow, rowCount, position)) return 0;
  const int64_t total = int64_t(rowCount) * rowSize_;
  if (total > std::max(imageSize_, -imageSize_)) return 0;
  const int64_t stride = sourceStride > 0 ? sourceStride : rowSize_;
  std::vector<uint8_t> block;
  try {
    // The zero fill supplies the padding when source rows are shorter: with 30-byte rows and a
    // rowSize_ of 32, the last two bytes stay 0.
    block.assign(size_t(total), 0);
  } catch (const std::bad_alloc&) {
    return Fail(kErrorMemory);
  }
  const size_t take = size_t(std::min<int64_t>(stride, rowSize_));
  for (int r = 0; r < rowCount; ++r) {
    // Flipping turns rows given top first into the file's order: of three rows, source row 0 goes
    // to place 2 and row 2 to place 0.
    const int to = flip ? rowCount - 1 - r : r;
    std::memcpy(block.data() + int64_t(to) * rowSize_, rows + int64_t(r) * stride, take);
  }
  if (!WriteAt(file_, uint64_t(position), block.data(), block.size())) return Fail(kErrorWrite);
  return 1;
}

}  // namespace kst
