/*
 * Reads rasters through GDAL: Open builds one TGdalBand per band, each with a buffer for one
 * block, and accepts the file only when all bands share one geometry. Single pixels go through
 * ImageToTile and the band's buffer, which keeps the last block read, while GetBlock bypasses
 * these buffers and fills the caller's memory. Palette and georeference are taken from the same
 * open dataset. A failed Open may leave a partly built object, which the destructor cleans up.
 */
#include "raster/kst_gdalrst.h"

#include <cstring>
#include <new>
#include <string>

#include "foundation/kst_gdal.h"
#include "kstmap/geotiff.h"
#include "platform/kst_text.h"

namespace kst {

namespace {

constexpr int kGdalByte = 1, kGdalUInt16 = 2, kGdalInt16 = 3;

// The block buffer of one band and of all bands together at most: a file
// that claims larger blocks (a row of a billion pixels) is not opened
// rather than allocating what its header asks for.
constexpr int64_t kBandBlockLimit = int64_t(256) << 20;
// The sum may reach the limit: four bands of 256 MiB make exactly 1 GiB and open, while anything
// more is refused.
constexpr int64_t kBlocksLimit = int64_t(1) << 30;

}  // namespace

// ---- TGdalBand ----

TGdalBand::~TGdalBand() { delete[] buffer; }

// The index counts from 0, GDAL's bands from 1. The band handle belongs to the dataset, which must
// stay open as long as this object is used.
bool TGdalBand::Init(void* dataset, int index) {
  const GDALENTRIES& g = GdalAccess;
  if (!dataset || index < 0) return false;
  band = g.GDALGetRasterBand(dataset, index + 1);
  if (!band) return false;
  width = g.GDALGetRasterBandXSize(band);
  height = g.GDALGetRasterBandYSize(band);
  const int type = g.GDALGetRasterDataType(band);
  if (type == kGdalUInt16 || type == kGdalInt16) {
    bits = 16;
    word = 1;
  } else if (type == kGdalByte) {
    // The depth of byte data is judged by the colour table's size; without a table it is 8 bits.
    // GDAL still delivers one byte per sample at 4 and 1 bits, so the row size below depends on
    // word and not on bits.
    void* table = g.GDALGetRasterColorTable(band);
    const int count = table ? g.GDALGetColorEntryCount(table) : 256;
    if (count == 256)
      bits = 8;
    else if (count == 16)
      bits = 4;
    else if (count == 2)
      bits = 1;
    else
      return false;
  } else {
    return false;
  }
  g.GDALGetBlockSize(band, &blockWidth, &blockHeight);
  if (blockWidth <= 0 || blockHeight <= 0) return false;
  bytesPerBlockRow = blockWidth * (word ? 2 : 1);
  bufferSize = int64_t(bytesPerBlockRow) * blockHeight;
  if (int64_t(blockWidth) * (word ? 2 : 1) > INT32_MAX || bufferSize > kBandBlockLimit) return false;
  buffer = new (std::nothrow) uint8_t[size_t(bufferSize)];
  return buffer != nullptr;
}

bool TGdalBand::ImageToTile(int x, int y, int* blockCol, int* blockRow, int* offset) const {
  if (x < 0 || y < 0 || x >= width || y >= height || blockWidth <= 0 || blockHeight <= 0) return false;
  if (blockCol) *blockCol = x / blockWidth;
  if (blockRow) *blockRow = y / blockHeight;
  // A byte offset within the block. With 256 x 256 byte blocks, pixel (300, 10) is in column 1,
  // row 0, at 10 * 256 + 44 = 2604; with 16-bit samples it is 5208.
  if (offset) *offset = (y % blockHeight) * bytesPerBlockRow + (x % blockWidth) * (word ? 2 : 1);
  return true;
}

bool TGdalBand::GetPixel(int blockCol, int blockRow, int offset, int* value) {
  if (!value || !buffer || offset < 0 || offset + (word ? 2 : 1) > bufferSize) return false;
  // Neighbouring pixels mostly share a block, so GDAL is called only when the block changes; reads
  // counts those calls.
  if (blockCol != cacheCol || blockRow != cacheRow) {
    if (GdalAccess.GDALReadBlock(band, blockCol, blockRow, buffer) != 0) return false;
    cacheCol = blockCol;
    cacheRow = blockRow;
    ++reads;
  }
  if (word) {
    uint16_t w;
    // Copied bytewise because the offset need not be even. The value is always unsigned: an Int16
    // sample of -1 comes out as 65535.
    std::memcpy(&w, buffer + offset, 2);
    *value = w;
  } else {
    *value = buffer[offset];
  }
  return true;
}

// ---- TGdalRst ----

TGdalRst::~TGdalRst() {
  if (bandList) {
    // After a failed Open some slots may still be null, which delete accepts. The bands go before
    // the dataset their handles belong to.
    for (int i = 0; i < bands; ++i) delete bandList[i];
    delete[] bandList;
  }
  if (dataset && GdalAccess.GDALClose) GdalAccess.GDALClose(dataset);
}

// The second argument is ignored: files are opened read-only. An object opens one dataset in its
// life, since nothing but the destructor closes it.
bool TGdalRst::Open(const char16_t* name, bool) {
  if (!name || dataset || !GdalAccess.Init()) return false;
  const GDALENTRIES& g = GdalAccess;
  const std::string utf8 = Utf16ToUtf8(name);
  if (utf8.empty() || utf8.size() > 1024) return false;
  dataset = g.GDALOpen(utf8.c_str(), 0);
  if (!dataset) return false;
  SetFileName(name);
  // Counts the terminating null, so "a.tif" gives 6.
  nameLength = int32_t(std::char_traits<char16_t>::length(name) + 1);
  width = g.GDALGetRasterXSize(dataset);
  height = g.GDALGetRasterYSize(dataset);
  if (width <= 0 || height <= 0) return false;
  const int count = g.GDALGetRasterCount(dataset);
  // Two bands open too: the companion and its overview file take any band
  // count, and a grey image with alpha paints its grey by its alpha.
  if (count <= 0) return false;
  // The slots start as null and bands is set before the loop, so the destructor can free a list
  // filled only in part.
  bandList = new (std::nothrow) TGdalBand*[size_t(count)]();
  if (!bandList) return false;
  bands = count;
  int64_t blocks = 0;
  for (int i = 0; i < count; ++i) {
    bandList[i] = new (std::nothrow) TGdalBand();
    if (!bandList[i] || !bandList[i]->Init(dataset, i)) return false;
    blocks += bandList[i]->bufferSize;
    if (blocks > kBlocksLimit) return false;
  }
  // Later code uses the first band's block layout and depth for all bands, so any difference is
  // refused. UInt16 and Int16 bands may be mixed, both being 16 bits.
  const TGdalBand& first = *bandList[0];
  for (int i = 1; i < count; ++i) {
    const TGdalBand& b = *bandList[i];
    if (b.width != width || b.height != height || b.blockWidth != first.blockWidth ||
        b.blockHeight != first.blockHeight || b.bits != first.bits)
      return false;
  }
  if (first.width != width || first.height != height) return false;
  bits = first.bits;
  bytesPerSample = bits / 8;
  colorCount = 1 << bits;
  blockWidth = first.blockWidth;
  blockHeight = first.blockHeight;
  // Rounded up in 64 bits, so a width near the 32-bit limit cannot wrap: 1000 columns in blocks of
  // 256 give 4.
  blocksAcross = int32_t((int64_t(width) + blockWidth - 1) / blockWidth);
  blocksDown = int32_t((int64_t(height) + blockHeight - 1) / blockHeight);
  stripped = blockWidth == width ? 1 : 0;
  return true;
}

// Falls back to the projection of the ground control points when the dataset has none of its own;
// an empty text counts as none. The text belongs to GDAL and must not be freed.
const char* TGdalRst::GetWKTStr() {
  if (!dataset) return nullptr;
  const char* wkt = GdalAccess.GDALGetProjectionRef(dataset);
  if (wkt && *wkt) return wkt;
  wkt = GdalAccess.GDALGetGCPProjection(dataset);
  return wkt && *wkt ? wkt : nullptr;
}

int64_t TGdalRst::BlockBytes() const { return bandList && bands > 0 ? bandList[0]->bufferSize : 0; }

bool TGdalRst::GetPixel(int x, int y, int band, int* value) {
  TGdalBand* b = Band(band);
  int col = 0, row = 0, offset = 0;
  if (!b || !value || !b->ImageToTile(x, y, &col, &row, &offset)) return false;
  return b->GetPixel(col, row, offset, value);
}

bool TGdalRst::GetBlock(int row, int col, char* buffer, int length) {
  if (!buffer || !bandList || bands <= 0 || row < 0 || col < 0 || row >= blocksDown || col >= blocksAcross)
    return false;
  // GDAL writes a whole block per band: the caller's length must hold them all.
  if (int64_t(length) < int64_t(bands) * BlockBytes()) return false;
  // Bands lie one after another, spaced by an equal share of the caller's length, not by the block
  // size. For 3 bands of 65536 bytes, a length of 196608 packs them tightly, while 300000 starts
  // the second band at 100000.
  const int share = length / bands;
  for (int i = 0; i < bands; ++i)
    if (GdalAccess.GDALReadBlock(bandList[i]->band, col, row, buffer + int64_t(i) * share) != 0) return false;
  return true;
}

// The palette must have room for colorCount entries. False when the file has no table of just that
// size; entries before a failing one are already written.
bool TGdalRst::ReadPalette(RGBQUAD* palette) {
  if (!palette || !bandList || bands <= 0) return false;
  const GDALENTRIES& g = GdalAccess;
  void* table = g.GDALGetRasterColorTable(bandList[0]->band);
  if (!table || g.GDALGetColorEntryCount(table) != colorCount) return false;
  for (int i = 0; i < colorCount; ++i) {
    GDALCOLORENTRY e{};
    if (!g.GDALGetColorEntryAsRGB(table, i, &e)) return false;
    SetRGBQuad(e.c1, e.c2, e.c3, &palette[i]);
  }
  return true;
}

// The step spreads the greys over 0 to 255: 15 * 17 = 255 at 4 bits and 1 * 255 at 1 bit. At 16
// bits the palette is left untouched.
void TGdalRst::SetGrayPalette(RGBQUAD* palette) {
  if (!palette) return;
  int n, step;
  switch (bits) {
    case 8: n = 256; step = 1; break;
    case 4: n = 16; step = 17; break;
    case 1: n = 2; step = 255; break;
    default: return;
  }
  for (int i = 0; i < n; ++i) SetRGBQuad(i * step, i * step, i * step, &palette[i]);
}

// Either a converted projection or a geotransform is enough for true. A non-null parm is cleared
// and given its Length even when the result is false.
bool TGdalRst::GetGEOTIFFPARAM(GEOTIFFPARAM* parm) {
  if (!parm) return false;
  std::memset(parm, 0, sizeof(*parm));
  parm->Length = sizeof(*parm);
  if (!dataset) return false;
  bool any = false;
  if (const char* wkt = GetWKTStr()) any = WKTStrToGEOTIFFPARAM(wkt, parm) != 0;
  parm->Length = sizeof(*parm);
  double t[6];
  // GDAL reports an error when the file has no transform, and the default it fills in is then not
  // used.
  if (GdalAccess.GDALGetGeoTransform(dataset, t) == 0) {
    // X = t0 + t1 col + t2 row, Y = t3 + t4 col + t5 row as a 4 x 4 matrix.
    double* m = parm->ModelTransformation;
    std::memset(m, 0, sizeof(parm->ModelTransformation));
    m[0] = t[1]; m[1] = t[2]; m[3] = t[0];
    m[4] = t[4]; m[5] = t[5]; m[7] = t[3];
    m[10] = 1; m[15] = 1;
    parm->ModelTransformationIsSet = 2;
    any = true;
  }
  return any;
}

void TGdalRst::SetCoordSys(MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum, AFFINCOEF* coef,
                           bool* defined) {
  GEOTIFFPARAM parm;
  // The result can be ignored: the record is initialised either way, and the conversion below
  // decides success.
  GetGEOTIFFPARAM(&parm);
  AFFINCOEF location{};
  MAPREGISTEREX localReg{};
  EPSGRECTSYS rectSys{};
  EPSGGEODSYS geodSys{};
  EPSGUNIT unit{};
  const bool ok = GetGeoTifCoordSys(&parm, reg ? reg : &localReg, ellipsoid, datum, &rectSys, &geodSys, &unit,
                                    &location) != 0;
  if (defined) *defined = ok;
  // On failure the caller gets an explicitly undefined location instead of whatever coef held
  // before.
  if (coef) {
    if (ok)
      *coef = location;
    else
      SetUndefinedLocation(coef);
  }
}

}  // namespace kst
