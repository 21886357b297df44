/*
 * Writes a GeoTIFF through GDAL's function table: Create turns a creation record into "GTiff"
 * options, makes the dataset, and keeps its band handles and the block geometry GDAL reports.
 * Blocks, location and projection then go straight to that dataset, so each of those calls needs a
 * successful Create first. One object holds one open file at a time. Release is the single way
 * out, shared by the destructor and the failing paths of Create, and closing the dataset there is
 * what completes the file.
 */
#include "raster/kst_crtif.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "foundation/kst_gdal.h"
#include "geodesy/kst_geotiff.h"
#include "platform/kst_file.h"

namespace kst {

namespace {

constexpr size_t kMaxName = 1024;        // bytes of the UTF-8 name
constexpr int kWktBytes = 65536;         // the projection text's buffer
constexpr int kRgbInterpretation = 1;    // GDAL's GPI_RGB
constexpr int kNone = 0;                 // GDAL's CE_None

// Codes are those of TIFF's Compression tag. Null for any other code makes BuildOptions refuse the
// record, so a zeroed record never creates a file.
const char* Compression(int code) {
  switch (code) {
    case 1: return "NONE";
    case 2: return "CCITTRLE";
    case 3: return "CCITTFAX3";
    case 4: return "CCITTFAX4";
    case 5: return "LZW";
    case 6: return "JPEG";
    case 8: return "DEFLATE";
    case 32773: return "PACKBITS";
    default: return nullptr;
  }
}

// Unlike an unknown compression, an unknown code here is no refusal: BuildOptions leaves the
// option out and GDAL chooses.
const char* Photometric(int code) {
  switch (code) {
    case 2: return "RGB";
    case 5: return "CMYK";
    case 6: return "YCBCR";
    case 8: return "CIELAB";
    case 9: return "ICCLAB";
    case 10: return "ITULAB";
    default: return nullptr;
  }
}

// Mode 0, which a zeroed record holds, asks for classic TIFF with its 4 GB limit; a mode outside 0
// to 3 refuses the record.
const char* BigTiff(int mode) {
  switch (mode) {
    case 0: return "NO";
    case 1: return "YES";
    case 2: return "IF_NEEDED";
    case 3: return "IF_SAFER";
    default: return nullptr;
  }
}

}  // namespace

CREATETIFPARMEX ExtendTifParm(const CREATETIFPARM* parm) {
  CREATETIFPARMEX ex;
  // Members that the short record lacks stay zero, and a null parm gives a wholly zero record.
  std::memset(&ex, 0, sizeof(ex));
  if (!parm) return ex;
  // The twelve leading integers are laid out alike in both records.
  std::memcpy(&ex, parm, offsetof(CREATETIFPARM, Alpha));
  ex.Alpha = parm->Alpha;
  std::memcpy(ex.Palette, parm->Palette, sizeof(ex.Palette));
  return ex;
}

TCrTif::~TCrTif() { Release(); }

// Works from any half-built state and leaves the object ready for another Create. The band handles
// belong to the dataset, so only the array holding them is deleted.
void TCrTif::Release() {
  const GDALENTRIES& g = GdalAccess;
  if (dataset && g.GDALClose) g.GDALClose(dataset);
  dataset = nullptr;
  delete[] bandList;
  bandList = nullptr;
  if (options && g.CSLDestroy) g.CSLDestroy(options);
  options = nullptr;
  width = height = bandCount = blockWidth = blockHeight = 0;
}

void TCrTif::AddStrParm(const char* name, const char* value) {
  // The list may move when it grows, so the returned pointer has to replace the old one. Setting a
  // name again replaces its value.
  if (name && value && GdalAccess.CSLSetNameValue) options = GdalAccess.CSLSetNameValue(options, name, value);
}

void TCrTif::AddIntParm(const char* name, int value) { AddStrParm(name, std::to_string(value).c_str()); }

bool TCrTif::BuildOptions(int imageWidth, const CREATETIFPARMEX& p) {
  AddIntParm("NBITS", p.Bits);
  const char* compression = Compression(p.Compression);
  if (!compression) return false;
  AddStrParm("COMPRESS", compression);
  // The record counts predictors from 0 and GDAL from 1: 0 becomes 1 (none), 1 becomes 2
  // (horizontal differencing).
  if (p.Compression == 5) AddIntParm("PREDICTOR", p.Predictor + 1);
  // A quality outside 1 to 100 adds no option, which leaves GDAL's default in force.
  if (p.Compression == 6 && p.JpegQuality >= 1 && p.JpegQuality <= 100) AddIntParm("JPEG_QUALITY", p.JpegQuality);
  if (p.Compression == 8) {
    if (p.DeflateLevel >= 1 && p.DeflateLevel <= 6) AddIntParm("ZLEVEL", p.DeflateLevel);
    AddIntParm("PREDICTOR", p.Predictor + 1);
  }
  // JPEG cannot hold palette indices (GDAL then stores zeros): one band
  // compressed so is written as grey, which reads back within JPEG's loss.
  if (p.Bits == 1)
    AddStrParm("PHOTOMETRIC", "MINISWHITE");
  else if (p.Bands == 1 && p.Bits <= 8 && p.Compression == 6)
    AddStrParm("PHOTOMETRIC", "MINISBLACK");
  else if (p.Bands == 1 && p.Bits <= 8)
    AddStrParm("PHOTOMETRIC", "PALETTE");
  else if (const char* photometric = Photometric(p.Photometric))
    AddStrParm("PHOTOMETRIC", photometric);
  // A block as wide as the image means strips, and BLOCKYSIZE below is then the rows per strip.
  // For an image 1000 wide, BlockWidth 1000 gives strips and 256 gives tiles.
  if (p.BlockWidth == imageWidth) {
    AddStrParm("TILED", "NO");
  } else {
    AddStrParm("TILED", "YES");
    AddIntParm("BLOCKXSIZE", p.BlockWidth);
  }
  AddIntParm("BLOCKYSIZE", p.BlockHeight);
  const char* big = BigTiff(p.BigTiff);
  if (!big) return false;
  AddStrParm("BIGTIFF", big);
  AddStrParm("INTERLEAVE", p.BandInterleave ? "BAND" : "PIXEL");
  AddStrParm("ALPHA", p.Alpha ? "YES" : "NO");
  AddStrParm("TFW", "NO");
  AddStrParm("PIXELTYPE", "DEFAULT");
  // Still null when nothing could be added, for example without GDAL's CSLSetNameValue.
  return options != nullptr;
}

// The band's own table is only asked for its size: entries set on it are
// not written by every GDAL build, so a new table replaces it.
bool TCrTif::SetPalette(const CREATETIFPARMEX& p) {
  const GDALENTRIES& g = GdalAccess;
  void* current = g.GDALGetRasterColorTable(bandList[0]);
  if (!current) return false;
  int count = g.GDALGetColorEntryCount(current);
  if (count <= 0) return false;
  // Keeps the index into the record's palette below 256.
  if (count > 256) count = 256;
  void* table = g.GDALCreateColorTable(kRgbInterpretation);
  if (!table) return false;
  for (int i = 0; i < count; ++i) {
    const RGBQUAD& q = p.Palette[i];
    // RGBQUAD stores blue first while GDAL's entry runs red, green, blue, alpha, so members are
    // matched by name.
    const GDALCOLORENTRY entry{short(q.rgbRed), short(q.rgbGreen), short(q.rgbBlue), short(q.rgbReserved)};
    g.GDALSetColorEntry(table, i, &entry);
  }
  const bool set = g.GDALSetRasterColorTable(bandList[0], table) == kNone;
  // GDAL copies what it needs from the table, so ours is destroyed whether or not the call
  // succeeded.
  g.GDALDestroyColorTable(table);
  return set;
}

bool TCrTif::Create(const char16_t* name, int imageWidth, int imageHeight, const CREATETIFPARMEX* parm) {
  if (!name || !*name || !parm || imageWidth <= 0 || imageHeight <= 0 || dataset) return false;
  if (!GdalAccess.Init()) return false;
  const GDALENTRIES& g = GdalAccess;
  // A name that does not fit is refused rather than cut to another file's.
  const std::string path = NativePath(name);
  if (path.empty() || path.size() > kMaxName) return false;
  void* driver = g.GDALGetDriverByName("GTiff");
  if (!driver) return false;
  // Options added before the refusal are already allocated; Release frees them.
  if (!BuildOptions(imageWidth, *parm)) {
    Release();
    return false;
  }
  dataset = g.GDALCreate(driver, path.c_str(), imageWidth, imageHeight, parm->Bands, parm->DataType, options);
  if (!dataset) {
    Release();
    return false;
  }
  const int count = g.GDALGetRasterCount(dataset);
  if (count <= 0) {
    Release();
    return false;
  }
  bandList = new (std::nothrow) void*[size_t(count)]();
  bool ok = bandList != nullptr;
  // GDAL numbers bands from 1, the list from 0. The first missing band ends the loop and fails the
  // create.
  for (int i = 0; ok && i < count; ++i) ok = (bandList[i] = g.GDALGetRasterBand(dataset, i + 1)) != nullptr;
  // The same cases for which BuildOptions chose PALETTE, less 1-bit images, which are MINISWHITE
  // and need no table.
  if (ok && parm->Bands == 1 && parm->Bits >= 2 && parm->Bits <= 8 && parm->Compression != 6) ok = SetPalette(*parm);
  if (ok) {
    bandCount = count;
    // Sizes are read back from GDAL rather than taken from the record, because callers must lay
    // out their blocks as the driver does.
    width = g.GDALGetRasterXSize(dataset);
    height = g.GDALGetRasterYSize(dataset);
    int bw = 0, bh = 0;
    g.GDALGetBlockSize(bandList[0], &bw, &bh);
    blockWidth = bw;
    blockHeight = bh;
    ok = width > 0 && height > 0 && blockWidth > 0 && blockHeight > 0;
  }
  if (!ok) Release();
  return ok;
}

// Rounds up so that a partial last row counts: height 1000 with blocks of 256 gives 1255 / 256 =
// 4. Before a create it is 0.
int TCrTif::GetBlockRowCount() const { return blockHeight > 0 ? (height + blockHeight - 1) / blockHeight : 0; }

int TCrTif::GetBlockColCount() const { return blockWidth > 0 ? (width + blockWidth - 1) / blockWidth : 0; }

int TCrTif::GetBandPixelType() const {
  return bandList && bandCount > 0 ? GdalAccess.GDALGetRasterDataType(bandList[0]) : 0;
}

// Only the band index is checked here; block coordinates are left to GDAL. The data must span a
// full block even at the right and bottom edges.
bool TCrTif::WriteBlock(int band, int blockCol, int blockRow, void* data) {
  if (!dataset || !data || band < 0 || band >= bandCount) return false;
  return GdalAccess.GDALWriteBlock(bandList[band], blockCol, blockRow, data) == kNone;
}

bool TCrTif::SetLocation(const AFFINCOEF* location) {
  if (!dataset || !location) return false;
  // GDAL's order is X origin, X per column, X per row, then the same for Y. With X0 = 500000, A1 =
  // 10 and B1 = 0, column 3 lies at X = 500030.
  double transform[6] = {location->X0, location->A1, location->B1, location->Y0, location->A2, location->B2};
  return GdalAccess.GDALSetGeoTransform(dataset, transform) == kNone;
}

bool TCrTif::SetProjection(MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum) {
  if (!dataset || !reg) return false;
  std::vector<char> wkt(kWktBytes, '\0');
  // When no text can be made for the system, the dataset keeps the projection it had.
  if (!WktOfSystem(reg, ellipsoid, datum, wkt.data(), kWktBytes)) return false;
  return GdalAccess.GDALSetProjection(dataset, wkt.data()) == kNone;
}

}  // namespace kst
