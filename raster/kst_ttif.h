// TTif: the TIFF companion of a TIFF-backed ("RSWT") raster. It opens the
// image through the own TIFF reader or GDAL, opens (and builds when
// missing) the overview file beside it, keeps the georeference, histogram,
// look-up tables and clip frame that the overview file stores, answers the
// raster layer's block and pixel reads and paints the image. The TIFF itself
// is never written. Results are 1/true on success and 0/false on failure;
// no error code is stored.
//
// Members by file: kst_ttif.cpp (object, opening, buffers, blocks, pixels,
// look-up tables), kst_ttif_geo.cpp (georeference and conversions),
// kst_tof_build.cpp (building the overview), kst_ttif_frame.cpp (clip
// frame), kst_ttif_veg.cpp (vegetation index and colour bands),
// kst_ttif_paint.cpp (painting) and kst_ttif_paintother.cpp (painting
// through another coordinate system).
#ifndef KST_RASTER_TTIF_H
#define KST_RASTER_TTIF_H

#include <cstdint>

#include "geodesy/kst_translate.h"
#include "kstdefs.h"
#include "kstgeom.h"
#include "kstmap/geodesy.h"
#include "kstmap/rsttiff.h"
#include "raster/kst_baseraster.h"
#include "raster/kst_tof.h"

namespace kst {

class TRst;
class TDataEdit;

// TIFF statistics for callers (2104 bytes, all unnamed bytes zero).
struct TIFSTATPARM {
  int32_t length;  // 2104
  int32_t width;
  int32_t height;
  int32_t bands;
  int32_t bits;
  int32_t located;        // location flag
  double lowerLeftX;      // column 0, row = height
  double lowerLeftY;
  double elementX;        // metres
  double elementY;
  int32_t palette[256];   // colour references 0x00BBGGRR, only with a palette
  int32_t paletteCount;   // 0 without a palette
  char reserved[1020];
};
static_assert(sizeof(TIFSTATPARM) == 2104, "TIFSTATPARM");

// A vegetation index setting: the exported record (kstmap/rsttiff.h).
using VEGINDEX = ::VEGINDEX;

// One column of the painting row cache: the image pixel last painted for
// it and the picture pixel showing it (null when not painted).
struct TIFROWCACHE {
  int32_t column;
  int32_t row;
  RGBQUAD* pixel;
};
static_assert(sizeof(TIFROWCACHE) == 16, "TIFROWCACHE");

// Size of the work buffer held on the TIFF while the overview is built,
// and the cap of a buffer for images that are not aligned.
inline constexpr int kTifWorkBufferSize = 134217728;

class KST_EXPORT TTif : public TTranslate {
 public:
  // ---- Object, opening and buffers (kst_ttif.cpp) ----
  // The raster is kept only when it is held on the map server.
  explicit TTif(TRst* raster = nullptr);
  ~TTif();
  TTif(const TTif&) = delete;
  TTif& operator=(const TTif&) = delete;

  // Frees buffers and both readers; pointers are left for Clear.
  void FreeMem();
  // Every field but the raster back to its initial value, without freeing.
  void Clear();
  void Reset() {
    FreeMem();
    Clear();
  }
  // Opens the TIFF (own reader, else GDAL) and its ".tof", building the
  // overview when a local file has none. The buffer, its size and the
  // owner slot go to the read windows (a null buffer: the companion's own).
  int Open(const char16_t* name, char* buffer = nullptr, int bufferSize = 0, void** ownerSlot = nullptr);
  // Second stage of Open with the overview open.
  int Init(char* buffer, int size, void** ownerSlot);
  int AllocBufs(char* buffer, int size, void** ownerSlot);
  // Whether the own reader or GDAL opens the file at all.
  static int CheckTif(const char16_t* name);

  int GetTifParm(TIFSTATPARM* parm);
  // size in bytes; fails when the name and its terminator do not fit.
  int GetBaseFileName(char16_t* buffer, int size);
  int GetPixel(int column, int row, int band, int* value);

  // Blocks (tiles or strips) of the main reader; 0 when none is open.
  int GetBlockWidth() const;
  int GetBlockHeight() const;
  int GetBlockRowCount() const;
  int GetBlockColCount() const;
  // 2 when a block holds one band at a time, 1 when bands are interleaved.
  int GetBlockPixelType() const;
  // width x height x bands bytes, doubled for 16 bits.
  int GetBlockSize() const;
  int GetBlock(int row, int column, char* buffer, int size);
  // Rows first..end-1 of one band at full image width (2 bytes a sample
  // for 16 bits).
  int ReadTifStrip(int firstRow, int endRow, int band, unsigned char* buffer);
  // A rectangle of the image in a raster layer's block layout: 1 bit first
  // element in the high bit, 4 bits even element in the low nibble, rows of
  // ceil(width x bits / 8) bytes; 8 bits one band raw; otherwise 24-bit
  // display colours (blue, green, red). bufferSize is the caller's buffer.
  int ReadBlock(int column, int row, int width, int height, char* buffer, int bufferSize);
  // Display colour of TIFF pixel (column, row) at (x, y) of a 24-bit buffer.
  int SetBlockPixelRGB(int column, int row, int x, int y, char* buffer, int rowLength);

  // count must be bands x 2^bits of the overview.
  int GetHistogram(int count, uint32_t* buffer);
  int GetLookUpTable(int band, unsigned char* buffer, int size);
  // Also writes the band's table into the overview file.
  int SetLookUpTable(int band, const unsigned char* buffer, int size);
  // Whether a look-up table applies to an image of this kind and palette.
  bool NeedLUT(const RGBQUAD* palette) const;

  bool IsActive() const { return bits != 0; }
  int GetWidth() const { return mainReader ? mainReader->width : 0; }
  int GetHeight() const { return mainReader ? mainReader->height : 0; }
  int GetBandCount() const { return mainReader ? mainReader->bands : 0; }
  TBaseRaster* MainReader() const { return mainReader; }
  TTofFile* TofReader() const { return tofReader; }

  // ---- Georeference and conversions (kst_ttif_geo.cpp) ----
  // Inverse, element size and the overview's coefficients from the main
  // reader's; false for a zero determinant (nothing changed).
  bool SetAddMatrices();
  double GetElementSizeX() const;
  double GetElementSizeY() const;
  // Metres; keeps the lower-left corner.
  int SetElementSize(double sizeX, double sizeY);
  int GetLocation(int* flag, double* x, double* y) const;
  // Moves the lower-left corner to (x, y) and writes the record.
  int SetLocation(int flag, double x, double y);
  int SetAffinCoef(int flag, const AFFINCOEF* coef);
  int GetAffinCoef(int* flag, AFFINCOEF* coef) const;
  int GetProjection(MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum) const;
  int SetProjection(MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum);
  // Writes the coordinate-system record into the overview file.
  int SaveCoordSys();
  bool IsGeoSupported() const { return reg_.MaterialProjection != -1; }
  // The 344-byte record as it stands.
  void FillCoordSys(TOFCOORDSYS* record) const;
  int GetPaintFrame(TTranslate* target, DFRAME* frame);
  int PixToMeter(TTranslate* target, double column, double row, double* x, double* y);
  int MeterToPix(TTranslate* source, double x, double y, double* column, double* row);
  int EarthToPaint(TTranslate* target, double x, double y, double* xOut, double* yOut);
  int PaintToImage(TBaseRaster* reader, TTranslate* source, double x, double y, double* column, double* row);
  int ImageToPlane(TBaseRaster* reader, TTranslate* target, double column, double row, double* x, double* y);
  int PlaneToImage(TBaseRaster* reader, TTranslate* source, double x, double y, double* column, double* row);
  int ImageToScreen(TBaseRaster* reader, TTranslate* target, double column, double row, double* sx, double* sy);
  int ImageToScreenRound(TBaseRaster* reader, TTranslate* target, double column, double row, int* sx, int* sy);
  // Screen mapping: screen x grows with Y, screen y as X decreases.
  double CalcScreenToPlaneParm(double left, double top, double xTop, double yLeft, double metersPerPixel);
  void PlaneToScreen(double x, double y, double* sx, double* sy) const;
  void PlaneToScreenRound(double x, double y, int* sx, int* sy) const;
  void ScreenToPlane(int sx, int sy, double* x, double* y) const;
  // Plane point of system `from` into system `to` (inverse projection into
  // `to`'s datum, then `to`'s projection).
  static void ConvertPlane(TTranslate& from, TTranslate& to, double& x, double& y);

  // ---- Building the overview file (kst_tof_build.cpp) ----
  bool CreateTof(const char16_t* name);
  bool WriteZoomTiles1BitFromTif(TBaseFile* file, int tileRows, int tileColumns, uint32_t* histogram);
  bool WriteZoomTiles4BitFromTif(TBaseFile* file, int tileRows, int tileColumns, uint32_t* histogram,
                                 RGBQUAD* palette);
  bool WriteZoomTiles8BitFromTif(TBaseFile* file, int tileRows, int tileColumns, uint32_t* histogram);
  bool WriteZoomTilesSpectrFromTif(TBaseFile* file, int tileRows, int tileColumns, uint32_t* histogram);
  bool WriteZoomTiles1BitFromTifCompress(TBaseFile* file, int tileRows, int tileColumns, uint32_t* histogram);
  bool WriteZoomTiles4BitFromTifCompress(TBaseFile* file, int tileRows, int tileColumns, uint32_t* histogram,
                                         RGBQUAD* palette);
  bool WriteZoomTiles8BitFromTifCompress(TBaseFile* file, int tileRows, int tileColumns, uint32_t* histogram);
  bool WriteZoomTilesSpectrFromTifCompress(TBaseFile* file, int tileRows, int tileColumns, uint32_t* histogram);
  bool WriteLUT(TBaseFile* file, const uint32_t* histogram);
  // Display range of one band's 2^bits counters.
  bool SetHistogramMinMax(const uint32_t* histogram, int* min, int* max) const;
  bool WriteTofIFD(bool big, TBaseFile* file, TIFIFD* ifd);
  bool WritePalette(TBaseFile* file, const RGBQUAD* palette);
  bool WriteBitInBands(TBaseFile* file);
  bool WriteCoordSys(TBaseFile* file);
  bool WriteHists(TBaseFile* file, const uint32_t* values, uint32_t count);

  // ---- Clip frame (kst_ttif_frame.cpp) ----
  int SetFrame(TDataEdit* contours, int flag);
  int GetFrame(TDataEdit* contours);
  int DeleteFrame();
  int SetFrameVisible(bool visible);
  bool GetFrameVisible() const;
  int ReadFrame();
  int WriteFrameParm();

  // ---- Painting (kst_ttif_paint.cpp) ----
  // Paints into the part of a bottom-up picture inside the rectangle; xTop
  // and yLeft are the view-plane X of its top edge and Y of its left edge,
  // metersPerPixel the view's scale.
  int Paint(TTranslate* viewSystem, RGBQUAD* picture, uint32_t width, uint32_t height, RECT* rectangle, double xTop,
            double yLeft, double metersPerPixel);
  bool PaintBGRPixel(int column, int row, TBaseRaster* reader, RGBQUAD* pixel);
  int PaintTif(TBaseRaster* reader, RGBQUAD* first, int columns, int rows, double x0, double y0, double m,
               int stride);
  int PaintScaledTif(RGBQUAD* first, int columns, int rows, double x0, double y0, double m, int stride);
  int PaintTiledTif(TBaseRaster* reader, RGBQUAD* first, int columns, int rows, double x0, double y0, double m,
                    int pictureWidth);
  void SetTransparency(double t) {
    transparency = t;
    opacity = 1.0 - t;
  }
  // Room for n + 1 entries; never shrinks.
  bool ReallocPaintScaledRow(int n);

  // ---- Painting through another coordinate system (kst_ttif_paintother.cpp) ----
  int PaintInOtherCoordSysTile0(TBaseRaster* reader, TTranslate* viewSystem, RGBQUAD* first, int columns, int rows,
                                double x0, double y0, double m, int stride);
  int PaintScaledTifInOtherCoordSysTile0(TTranslate* viewSystem, RGBQUAD* first, int columns, int rows, double x0,
                                         double y0, double m, int stride);
  int PaintInOtherCoordSys(TBaseRaster* reader, TTranslate* viewSystem, RGBQUAD* first, int pictureWidth, int unused,
                           int left, int top, int right, int bottom, double x0, double y0, double m);
  int PaintScaledTifInOtherCoordSys(TTranslate* viewSystem, RGBQUAD* first, int pictureWidth, int unused, int left,
                                    int top, int right, int bottom, double x0, double y0, double m);
  int GetFrameForTile(double x, double y, int cellRow, int cellColumn, double cellSize, int left, int top, int right,
                      int bottom, int* firstColumn, int* firstRow, int* lastColumn, int* lastRow);

  // ---- Vegetation index and colour bands (kst_ttif_veg.cpp) ----
  int SetVegIndex(const VEGINDEX* index);
  int GetVegIndex(VEGINDEX* index) const;
  bool SetColorBandNum(int band, int32_t* slot);
  bool SetRedBand(int band) { return SetColorBandNum(band, &redBand); }
  bool SetGreenBand(int band) { return SetColorBandNum(band, &greenBand); }
  bool SetBlueBand(int band) { return SetColorBandNum(band, &blueBand); }
  int GetRedBand() const { return redBand; }
  int GetGreenBand() const { return greenBand; }
  int GetBlueBand() const { return blueBand; }
  // Colour index 0..255 of samples a and b under the vegetation index; -1: not painted.
  int VegColorIndex(int a, int b) const;

  // ---- State, in the order of the description ----
  // The owned arrays are allocated with new[] and freed by FreeMem.
  MAPREGISTEREX reg_{};
  ELLIPSOIDPARAM ellipsoid_{};
  DATUMPARAM datum_{};
  FRAMEPARM frameParm{1, 0, 0, 0};
  double transparency = 0;
  double opacity = 1.0;
  // Screen mapping: sx0 (screen x of Y = 0), sy0 (screen y of X = 0),
  // metres per screen pixel and screen pixels per metre.
  double screenX0 = 0;
  double screenY0 = 0;
  double metersPerPixel = 0;
  double pixelsPerMeter = 0;
  // Vegetation constants: L, L + 1, N = colours - 1, N / 2, N / 255, N / 510.
  double vegL = 0;
  double vegL1 = 0;
  double vegN = 0;
  double vegN2 = 0;
  double vegN255 = 0;
  double vegN510 = 0;
  TBaseRaster* mainReader = nullptr;  // a TTifFile, or a TGdalRst when gdal is set
  TTofFile* tofReader = nullptr;
  RGBQUAD* palette = nullptr;         // 2^bits entries, one band of at most 8 bits
  uint8_t* lookUp = nullptr;          // bands x 2^bits
  RGBQUAD* vegPalette = nullptr;      // 256 entries, two or more bands
  uint8_t* readBuffer = nullptr;      // owned read buffer (null when the caller's is used)
  TIFROWCACHE* rowCache = nullptr;
  TRst* raster = nullptr;             // only a raster held on the map server
  int32_t bands = 0;
  int32_t bits = 0;
  int32_t bytesPerSample = 0;
  int32_t colorCount = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t redBand = 0;
  int32_t greenBand = 1;
  int32_t blueBand = 2;
  int32_t vegKind = 0;
  int32_t vegTopIndex = -1;
  int32_t vegBandA = 0;
  int32_t vegBandB = 0;
  int32_t rowCacheCapacity = 0;
  int32_t bilevelBackground = 0;
  int32_t locationFlag = 0;

 private:
  // Steps of Open.
  int OpenMain(const char16_t* name);
  int BuildAndOpenTof(const char16_t* tofName, char* buffer, int size, void** ownerSlot);
};

}  // namespace kst

#endif
