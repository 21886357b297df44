/*
 * Opens a raster together with its quarter-size overview, a .tof file of the same name, and hands
 * out pixels, blocks, strips, histograms and look-up tables. Open picks the reader for the main
 * image, then opens the overview or, for a local file, has CreateTof build it. Both ways end in
 * Init, which takes coordinates, palette and tables from the overview and shares out the read
 * buffer. The readers and tables belong to the object. Reading calls work on the main reader and
 * return 0 when none is open.
 */
#include "raster/kst_ttif.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <string>

#include "platform/kst_file.h"
#include "raster/kst_gdalrst.h"
#include "raster/kst_rst.h"
#include "raster/kst_tif.h"

namespace kst {

namespace {

constexpr int kAlignedBufferSize = 262144;
constexpr int kUnalignedBytesPerColumn = 11200;
// The longest GDAL path accepted, counted in characters with the prefix included.
constexpr size_t kMaxVirtualPath = 1023;

// Compares entry i with the grey level i, so a grey palette in any other order does not count as a
// ramp.
bool IsGreyRamp(const RGBQUAD* palette, int count) {
  for (int i = 0; i < count; ++i)
    if (palette[i].rgbRed != i || palette[i].rgbGreen != i || palette[i].rgbBlue != i) return false;
  return true;
}

int Brightness(const RGBQUAD& q) { return q.rgbRed + q.rgbGreen + q.rgbBlue; }

}  // namespace

// The owner is kept only if it has a server handle. From then on a null raster means a local file,
// which is what Open tests before it builds an overview. Clear must run first, since the members
// hold no defined values yet.
TTif::TTif(TRst* owner) : TTranslate() {
  Clear();
  raster = owner && owner->GetServerHandle() ? owner : nullptr;
}

TTif::~TTif() { FreeMem(); }

// Frees everything owned but leaves the pointers as they are, so any use other than in the
// destructor must be followed by Clear.
void TTif::FreeMem() {
  delete[] readBuffer;
  delete[] palette;
  delete[] lookUp;
  delete[] vegPalette;
  delete[] rowCache;
  // The readers are deleted as what they are: the base has no virtual
  // destructor.
  if (mainReader) {
    if (mainReader->gdal)
      delete static_cast<TGdalRst*>(mainReader);
    else
      delete static_cast<TTifFile*>(mainReader);
  }
  delete tofReader;
}

// Sets the pointers to null without freeing them, so anything still owned has to go through
// FreeMem first. The raster link is not touched and survives a reopening.
void TTif::Clear() {
  reg_ = MAPREGISTEREX{};
  ellipsoid_ = ELLIPSOIDPARAM{};
  datum_ = DATUMPARAM{};
  frameParm = FRAMEPARM{1, 0, 0, 0};
  transparency = 0;
  opacity = 1.0;
  screenX0 = screenY0 = metersPerPixel = pixelsPerMeter = 0;
  vegL = vegL1 = vegN = vegN2 = vegN255 = vegN510 = 0;
  mainReader = nullptr;
  tofReader = nullptr;
  palette = nullptr;
  lookUp = nullptr;
  vegPalette = nullptr;
  readBuffer = nullptr;
  rowCache = nullptr;
  bands = bits = bytesPerSample = colorCount = width = height = 0;
  redBand = 0;
  greenBand = 1;
  blueBand = 2;
  vegKind = 0;
  vegTopIndex = -1;
  vegBandA = vegBandB = 0;
  rowCacheCapacity = 0;
  bilevelBackground = 0;
  locationFlag = 0;
}

// The program's own reader is tried first and GDAL takes what it refuses. If GDAL fails too, its
// reader stays in mainReader, and the failure path of Open cleans it up through Reset.
int TTif::OpenMain(const char16_t* name) {
  auto* own = new (std::nothrow) TTifFile();
  if (!own) return 0;
  mainReader = own;
  if (own->Open(raster, kTifServerPart, name, false)) return 1;
  delete own;
  mainReader = nullptr;
  auto* gdal = new (std::nothrow) TGdalRst();
  if (!gdal) return 0;
  mainReader = gdal;
  if (raster) {
    // A server raster reaches GDAL through its virtual-file handler.
    std::u16string path = u"/vsiquillon/";
    path += name;
    if (path.size() > kMaxVirtualPath) return 0;
    return gdal->Open(path.c_str(), false) ? 1 : 0;
  }
  return gdal->Open(name, false) ? 1 : 0;
}

int TTif::Open(const char16_t* name, char* buffer, int bufferSize, void** ownerSlot) {
  if (!name) return 0;
  Reset();
  const auto fail = [this]() {
    Reset();
    return 0;
  };
  // Created before the main image is opened, because Init and AllocBufs need both readers.
  tofReader = new (std::nothrow) TTofFile();
  if (!tofReader || !OpenMain(name)) return fail();
  bands = mainReader->bands;
  bits = mainReader->bits;
  bytesPerSample = bits / 8;
  colorCount = mainReader->colorCount;
  width = mainReader->width;
  height = mainReader->height;

  // The spare 8 characters leave room for the new extension and the closing zero when the name has
  // no extension to replace. The string is then cut to its real length.
  std::u16string tofName(std::char_traits<char16_t>::length(name) + 8, u'\0');
  ChangeFileExt(name, u".tof", tofName.data());
  tofName.resize(std::char_traits<char16_t>::length(tofName.c_str()));
  // An overview that opens but is refused by Init makes the whole call fail. Only one that does
  // not open leads to a new build.
  if (tofReader->Open(raster, kTofServerPart, tofName.c_str(), true))
    return Init(buffer, bufferSize, ownerSlot) ? 1 : fail();
  // Overviews are built only for local files.
  if (raster) return fail();
  return BuildAndOpenTof(tofName.c_str(), buffer, bufferSize, ownerSlot) ? 1 : fail();
}

int TTif::BuildAndOpenTof(const char16_t* tofName, char* buffer, int size, void** ownerSlot) {
  if (!mainReader->gdal) {
    // The work buffer of the build; a file smaller than it needs no more.
    auto* own = static_cast<TTifFile*>(mainReader);
    const int64_t fileBytes = own->File().GetSize() * std::max(1, own->PlaneCount());
    // The size is held between 2 bytes and the work buffer's limit, so that a tiny file still gets
    // a valid buffer.
    const int64_t bytes = std::clamp<int64_t>(fileBytes, 2, kTifWorkBufferSize);
    delete[] readBuffer;
    readBuffer = new (std::nothrow) uint8_t[size_t(bytes)];
    if (!readBuffer || !own->CreateBufFile(int(bytes), readBuffer, nullptr, this)) return 0;
  }
  if (!CreateTof(tofName)) return 0;
  // The build buffer was lent to the main reader. Init gives that reader a new one through
  // AllocBufs before pixels are read again.
  delete[] readBuffer;
  readBuffer = nullptr;
  // The reader that failed to open the overview is replaced by a fresh one instead of being used a
  // second time.
  delete tofReader;
  tofReader = new (std::nothrow) TTofFile();
  if (!tofReader || !tofReader->Open(nullptr, kTofServerPart, tofName, true)) return 0;
  return Init(buffer, size, ownerSlot);
}

// The steps depend on each other: the coordinates must be read before the matrices are set up and
// before AllocBufs, which looks at their rotation terms. A failure leaves what was allocated so
// far to the caller's Reset.
int TTif::Init(char* buffer, int size, void** ownerSlot) {
  if (!mainReader || !tofReader) return 0;
  // Palette, histogram and look-up table are sized by the main image but read from the overview,
  // so both must have the same bands and depth.
  if (tofReader->bands != mainReader->bands || tofReader->bits != mainReader->bits) return 0;
  // A reference, so the coefficients read from the overview replace those in the main reader
  // itself.
  AFFINCOEF& c = mainReader->imageToPlane;
  int located = 0;
  if (!tofReader->ReadCoordSysFromTof(&located, &reg_, &ellipsoid_, &datum_, &c.X0, &c.A1, &c.B1, &c.Y0, &c.A2,
                                      &c.B2))
    return 0;
  locationFlag = located;
  if (!SetAddMatrices()) return 0;
  if (!AllocBufs(buffer, size, ownerSlot)) return 0;
  if (bands == 1 && bits <= 8) {
    delete[] palette;
    palette = new (std::nothrow) RGBQUAD[size_t(colorCount)]();
    if (!palette) return 0;
    tofReader->GetPalette(palette);
    if (bits == 1) bilevelBackground = Brightness(palette[1]) > Brightness(palette[0]) ? 1 : 0;
  }
  // For several bands the palette is still null here. NeedLUT answers before it looks at the
  // palette in that case.
  if (bits >= 8 && (bands > 1 || bits == 16 || NeedLUT(palette))) {
    const int64_t length = int64_t(bands) * colorCount;
    if (tofReader->lookUpOffset == 0 || length > INT_MAX) return 0;
    delete[] lookUp;
    lookUp = new (std::nothrow) uint8_t[size_t(length)];
    if (!lookUp || !tofReader->ReadLUT(int(length), lookUp)) return 0;
  }
  if (bands >= 2) {
    delete[] vegPalette;
    vegPalette = new (std::nothrow) RGBQUAD[256]();
    if (!vegPalette) return 0;
  }
  if (reg_.MaterialProjection != -1 && !TTranslate::SetProjection(&reg_, &datum_, &ellipsoid_, 0, nullptr)) return 0;
  // Images with more than three bands are shown with the first three in reverse order, while the
  // others keep the order 0, 1, 2 set by Clear.
  if (bands > 3) {
    redBand = 2;
    greenBand = 1;
    blueBand = 0;
  }
  if (tofReader->frameOffset != 0) ReadFrame();
  return 1;
}

int TTif::AllocBufs(char* buffer, int size, void** ownerSlot) {
  if (!mainReader || !tofReader) return 0;
  const AFFINCOEF& c = mainReader->imageToPlane;
  // Both cross terms are zero when image rows and columns run parallel to the axes of the plane.
  const bool aligned = c.A1 == 0 && c.B2 == 0;
  uint8_t* area = reinterpret_cast<uint8_t*>(buffer);
  // The caller's buffer is used only for an aligned image. Otherwise one is allocated and kept in
  // readBuffer, which therefore never points to memory of the caller. A width of 1000 asks for
  // 11200000 bytes, subject to the upper limit.
  if (!buffer || size <= 0 || !aligned) {
    size = aligned ? kAlignedBufferSize : int(std::min<int64_t>(int64_t(width) * kUnalignedBytesPerColumn,
                                                                 kTifWorkBufferSize));
    delete[] readBuffer;
    readBuffer = new (std::nothrow) uint8_t[size_t(size)];
    if (!readBuffer) return 0;
    area = readBuffer;
  }
  // A GDAL source gets no share, so the overview has the whole buffer. With the own reader each
  // takes half, 131072 bytes of the default size.
  if (mainReader->gdal) return tofReader->CreateBufFile(size, area, ownerSlot, this) ? 1 : 0;
  const int half = size / 2;
  auto* own = static_cast<TTifFile*>(mainReader);
  return own->CreateBufFile(half, area, ownerSlot, this) && tofReader->CreateBufFile(half, area + half, ownerSlot, this)
             ? 1
             : 0;
}

// The inner block closes the first reader before GDAL tries the same file.
int TTif::CheckTif(const char16_t* name) {
  if (!name) return 0;
  {
    TTifFile own;
    if (own.Open(nullptr, kTifServerPart, name, false)) return 1;
  }
  TGdalRst gdal;
  return gdal.Open(name, false) ? 1 : 0;
}

int TTif::GetTifParm(TIFSTATPARM* parm) {
  if (!parm || !mainReader) return 0;
  std::memset(parm, 0, sizeof(*parm));
  parm->length = int32_t(sizeof(*parm));
  parm->width = width;
  parm->height = height;
  parm->bands = bands;
  parm->bits = bits;
  parm->located = locationFlag;
  int flag = 0;
  GetLocation(&flag, &parm->lowerLeftX, &parm->lowerLeftY);
  parm->elementX = GetElementSizeX();
  parm->elementY = GetElementSizeY();
  if (palette) {
    // Each colour is packed with red in the lowest byte, so red 255, green 128, blue 0 becomes 255
    // + 128 * 256 = 33023.
    const int n = std::min(colorCount, 256);
    for (int i = 0; i < n; ++i)
      parm->palette[i] = int32_t(palette[i].rgbRed | palette[i].rgbGreen << 8 | palette[i].rgbBlue << 16);
    parm->paletteCount = n;
  }
  return 1;
}

int TTif::GetBaseFileName(char16_t* buffer, int size) {
  if (!buffer || !mainReader || !mainReader->FileName()) return 0;
  const char16_t* name = mainReader->FileName();
  const size_t n = std::char_traits<char16_t>::length(name) + 1;
  // The size is given in bytes and the closing zero counts, so a name of 10 characters needs 22
  // bytes.
  if (size < 0 || size_t(size / 2) < n) return 0;
  std::memcpy(buffer, name, n * sizeof(char16_t));
  return 1;
}

int TTif::GetPixel(int column, int row, int band, int* value) {
  return mainReader && mainReader->GetPixel(column, row, band, value) ? 1 : 0;
}

int TTif::GetBlockWidth() const { return mainReader ? mainReader->blockWidth : 0; }
int TTif::GetBlockHeight() const { return mainReader ? mainReader->blockHeight : 0; }
int TTif::GetBlockRowCount() const { return mainReader ? mainReader->blocksDown : 0; }
int TTif::GetBlockColCount() const { return mainReader ? mainReader->blocksAcross : 0; }

// Returns 1 when a block holds the bands interleaved pixel by pixel, and 2 when each band lies on
// its own or there is just one. GDAL blocks are reported as 2 whatever the file's layout.
int TTif::GetBlockPixelType() const {
  if (!mainReader) return 0;
  if (mainReader->gdal || mainReader->bands == 1) return 2;
  return static_cast<const TTifFile*>(mainReader)->planarFlag ? 2 : 1;
}

int TTif::GetBlockSize() const {
  if (!mainReader) return 0;
  int64_t size = int64_t(mainReader->blockWidth) * mainReader->blockHeight * mainReader->bands;
  if (mainReader->bits == 16) size *= 2;
  // A block too large for an int is reported as 0, and GetBlock then refuses any size given for
  // it.
  return size > INT_MAX ? 0 : int(size);
}

int TTif::GetBlock(int row, int column, char* buffer, int size) {
  if (!mainReader || !buffer || size < 1 || row < 0 || column < 0 || row >= GetBlockRowCount() ||
      column >= GetBlockColCount() || size != GetBlockSize())
    return 0;
  return mainReader->GetBlock(row, column, buffer, size) ? 1 : 0;
}

int TTif::ReadTifStrip(int firstRow, int endRow, int band, unsigned char* buffer) {
  if (!mainReader || !buffer || band < 0 || band >= bands || firstRow < 0 || endRow > height || firstRow >= endRow)
    return 0;
  const int bh = mainReader->blockHeight, bw = mainReader->blockWidth;
  if (bh <= 0 || bw <= 0) return 0;
  const int step = bits == 16 ? 2 : 1;
  // Goes through the rows block by block, so all pixels wanted from one block are read before the
  // next is touched. The output is still in row order: with a width of 1000, row 2 and column 5 of
  // the strip is element 2005.
  for (int br = firstRow / bh; br <= (endRow - 1) / bh; ++br) {
    const int r0 = std::max(firstRow, br * bh), r1 = std::min(endRow, (br + 1) * bh);
    for (int bc = 0; bc < mainReader->blocksAcross; ++bc) {
      const int c0 = bc * bw, c1 = std::min(width, c0 + bw);
      for (int r = r0; r < r1; ++r) {
        unsigned char* out = buffer + (int64_t(r - firstRow) * width + c0) * step;
        for (int c = c0; c < c1; ++c, out += step) {
          int v = 0;
          if (!mainReader->GetPixel(c, r, band, &v)) return 0;
          if (step == 2) {
            const uint16_t w = uint16_t(v);
            std::memcpy(out, &w, 2);
          } else {
            *out = static_cast<unsigned char>(v);
          }
        }
      }
    }
  }
  return 1;
}

int TTif::ReadBlock(int column, int row, int blockWidth, int blockHeight, char* buffer, int bufferSize) {
  if (!mainReader || !buffer || blockWidth <= 0 || blockHeight <= 0 || column < 0 || row < 0) return 0;
  // Rows are rounded up to whole bytes: 10 elements take 2 bytes at 1 bit, and 5 take 3 bytes at 4
  // bits. Images with several bands or 16 bits come out as three bytes a pixel.
  int64_t rowBytes;
  if (bits == 1)
    rowBytes = (int64_t(blockWidth) + 7) / 8;
  else if (bits == 4)
    rowBytes = (int64_t(blockWidth) + 1) / 2;
  else if (bits == 8 && bands == 1)
    rowBytes = blockWidth;
  else if (bits == 8 || bits == 16)
    rowBytes = 3 * int64_t(blockWidth);
  else
    return 0;
  if (rowBytes * blockHeight > bufferSize) return 0;
  std::memset(buffer, 0, size_t(rowBytes * blockHeight));
  // Elements past the image (a container rounded up to whole bytes) stay 0.
  const int w = int(std::min<int64_t>(blockWidth, std::max(0, width - column)));
  const int h = int(std::min<int64_t>(blockHeight, std::max(0, height - row)));
  for (int j = 0; j < h; ++j) {
    char* line = buffer + int64_t(j) * rowBytes;
    for (int i = 0; i < w; ++i) {
      if (bits < 8 || (bits == 8 && bands == 1)) {
        int v = 0;
        if (!mainReader->GetPixel(column + i, row + j, 0, &v)) return 0;
        // The container's element order: 1 bit first element in the high
        // bit, 4 bits even element in the low nibble.
        if (bits == 1)
          line[i / 8] = char(line[i / 8] | (v & 1) << (7 - i % 8));
        else if (bits == 4)
          line[i / 2] = char(line[i / 2] | (i % 2 ? (v & 0x0F) << 4 : v & 0x0F));
        else
          line[i] = char(v);
      } else {
        RGBQUAD q{0, 0, 0, 0};
        // A pixel that is not painted stays black from the memset above.
        if (PaintBGRPixel(column + i, row + j, mainReader, &q)) {
          line[3 * i] = char(q.rgbBlue);
          line[3 * i + 1] = char(q.rgbGreen);
          line[3 * i + 2] = char(q.rgbRed);
        }
      }
    }
  }
  return 1;
}

// Returns 1 even if nothing is drawn, so a position outside the buffer's start or an unpainted
// pixel does not stop the caller's loop. The caller must make sure that x and y lie within the
// buffer, as its size is not known here.
int TTif::SetBlockPixelRGB(int column, int row, int x, int y, char* buffer, int rowLength) {
  if (!buffer || x < 0 || y < 0) return 1;
  RGBQUAD q{0, 0, 0, 0};
  if (PaintBGRPixel(column, row, mainReader, &q)) {
    char* at = buffer + int64_t(y) * rowLength + 3 * int64_t(x);
    at[0] = char(q.rgbBlue);
    at[1] = char(q.rgbGreen);
    at[2] = char(q.rgbRed);
  }
  return 1;
}

int TTif::GetHistogram(int count, uint32_t* buffer) {
  return tofReader && tofReader->ReadHistogram(count, buffer) ? 1 : 0;
}

namespace {

// The table length of one band for a caller's buffer size; 0 when refused.
int TableLength(int bits, int size) {
  // A larger buffer is accepted, but exactly one full table is used.
  if (bits == 8) return size >= 256 ? 256 : 0;
  if (bits == 16) return size >= 65536 ? 65536 : 0;
  return 0;
}

}  // namespace

int TTif::GetLookUpTable(int band, unsigned char* buffer, int size) {
  const int n = TableLength(bits, size);
  if (!buffer || !lookUp || band < 0 || band >= bands || n == 0) return 0;
  std::memcpy(buffer, lookUp + int64_t(band) * n, size_t(n));
  return 1;
}

int TTif::SetLookUpTable(int band, const unsigned char* buffer, int size) {
  const int n = TableLength(bits, size);
  if (!buffer || !lookUp || !tofReader || band < 0 || band >= bands || n == 0) return 0;
  std::memcpy(lookUp + int64_t(band) * n, buffer, size_t(n));
  if (tofReader->lookUpOffset == 0) return 0;
  // The file keeps the layout of WriteLUT, one table per band, so band 2 of a 16-bit image starts
  // 131072 bytes after lookUpOffset.
  return tofReader->File().Write(tofReader->lookUpOffset + int64_t(band) * n, buffer, n) ? 1 : 0;
}

// Must give the same answer as the table test in CreateTof. For a single 8-bit band, colors has to
// hold 256 entries, and a null palette means no table.
bool TTif::NeedLUT(const RGBQUAD* colors) const {
  if (bits < 8) return false;
  if (bands > 1 || bits == 16) return true;
  return colors && IsGreyRamp(colors, 256);
}

}  // namespace kst
