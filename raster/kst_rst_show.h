// Raster display: the document's raster layers drawn into the map picture
// (or a caller's picture) in the painting passes, one raster or all on
// request. A raster is drawn from the reduced copy that suits the view,
// its visible blocks split into stripes painted by up to 8 threads, each
// block coloured by the block painters (palette colours, intensity mixing,
// brightness and contrast, transparent colour, negative 1-bit rasters,
// shading patterns and masks); a raster shown by border is drawn apart and
// copied into the picture through its border.
#ifndef KST_RASTER_RST_SHOW_H
#define KST_RASTER_RST_SHOW_H

#include <cstdint>
#include <vector>

#include "kstdefs.h"
#include "raster/kst_compress.h"

namespace kst {

class TPaintControl;
class TRst;
class TBaseColors;
class TTranslate;
struct RMFCHAIN;

// Rounding error allowed on a product meant to be a whole pixel or element
// position: a value that misses a whole number by less counts as it.
inline constexpr double kRstWhole = 1e-6;

// A picture the rasters are drawn into: the address of its top row (row r
// below it lies at Top - r * Stride: lower addresses for a DIB, higher ones
// for a caller's top-down picture, whose Stride is negative), the number of
// rows, bytes per pixel (4: blue, green, red, alpha), its width in pixels and
// the target kind (0 a caller's picture; 3 or more other than 6 a device).
struct DIBCONTEXT {
  uint8_t* Top = nullptr;
  uint8_t* Second = nullptr;  // not used by rasters (see SecondStride)
  int32_t Stride = 0;
  int32_t Rows = 0;
  int32_t Bytes = 4;
  int32_t Width = 0;
  int32_t Kind = 0;
  // Matrices: Second is their shadow map, one byte a pixel, top row
  // first, rows SecondStride bytes apart (0: Width, or Stride / Bytes).
  int32_t SecondStride = 0;
};

// What every stripe of one raster reads and nobody writes while the
// stripes run: the paint context's factors, clip and palettes taken once.
struct RMFSHOWVIEW {
  double eX = 0, eY = 0;  // elements per picture pixel along X (rows) and Y (columns)
  double S = 0, T = 0;    // picture pixels per element along X and Y
  int32_t Xmin = 0, Ymin = 0, Xmax = 0, Ymax = 0;  // clip rectangle of the picture
  uint32_t DibPalette[256] = {};  // blue, green, red, reserved per index
  COLORREF DevicePalette[256] = {};
  uint8_t Alpha = 0;           // fourth byte written with each pixel
  uint8_t ColorView[256] = {};  // 1: palette index shown
  // Of the raster object drawn.
  int32_t Bits = 0;
  int32_t BlockWidth = 0, BlockHeight = 0;
  int32_t BlockRows = 0, BlockColumns = 0;
  int32_t CutWidth = 0, CutHeight = 0;
  int32_t Negative = 0;
  int32_t TransparentOn = 0;
  uint32_t Transparent = 0;  // 5-5-5 for 16-bit rasters, else 0x00BBGGRR
  int32_t Bright = 0, Contrast = 0, Intensity = 100;
  const TBaseColors* Colors = nullptr;
  // The brightness and contrast curve of Colors per colour byte
  // (TBaseColors::GetColorFunction), when CurveReady (RstFillCurve).
  uint8_t Curve[256] = {};
  int32_t CurveReady = 0;
  // Shown by mask: the mask's row points for the element rows from
  // MaskFirstRow on (a row with no entry is drawn whole).
  int32_t ByMask = 0;
  int32_t MaskFirstRow = 0;
  int32_t MaskWidth = 0;
  std::vector<std::vector<int32_t>> MaskRows;
  std::vector<uint8_t> MaskKnown;  // 1: the row has a contour
};

// The state of one display stripe.
struct RMFSHOWSTATE {
  TCompress Compress;  // its own block decoder
  TPaintControl* Paint = nullptr;
  DIBCONTEXT* Target = nullptr;
  TRst* Raster = nullptr;  // the raster or reduced copy drawn
  const RMFSHOWVIEW* View = nullptr;
  char* Block = nullptr;   // decoded block buffer
  char* Packed = nullptr;  // packed block buffer (compressed files)
  int32_t BlockSize = 0, PackedSize = 0;
  DFRAME D{};  // element frame
  FRAME F{};   // picture frame
  int32_t FirstRow = 0, LastRow = -1, FirstColumn = 0, LastColumn = -1;
  int32_t ShadeSize = 0;
  uint8_t Shade[8] = {};
  // While painting: the current block and its picture window.
  int32_t Row = 0, Column = 0;
  int32_t W = 0, H = 0;  // current block's width and height in elements
  int32_t Pitch = 0;     // block row pitch rounded up to 32 elements
  int32_t xs = 0, xe = 0, ys = 0, ye = 0;
  double r0 = 0, c0 = 0;
  const uint32_t* BitMask = nullptr;  // visible-element bits
  int32_t BitMaskMode = 0;            // 2: use them
  int32_t BlocksRead = 0;             // blocks read and painted
  // While the raster stands in for the picture's erase: the pixel a block
  // that cannot be read leaves in its window.
  int32_t FillMissing = 0;
  uint32_t MissingPixel = 0;
  // The 8-bit painter's colours of View, made at its first block and kept
  // for the state's later blocks (a state serves one paint of one view).
  const RMFSHOWVIEW* PaletteOf = nullptr;
  int32_t PaletteAllShown = 0, PaletteRamp = 0;
  uint32_t PaletteHigh = 0;
  uint32_t Palette[256] = {};
};

// The width in pixels of a picture (its Width, else what its stride holds).
inline int64_t RstPictureWidth(const DIBCONTEXT& t) {
  const int64_t across = (t.Stride < 0 ? -int64_t(t.Stride) : int64_t(t.Stride)) / (t.Bytes > 0 ? t.Bytes : 4);
  return t.Width > 0 ? (t.Width < across ? t.Width : across) : across;
}

// Fills the picture window of the state's current block with a pixel.
void RstFillBlockWindow(RMFSHOWSTATE& state, uint32_t pixel);

// Fills the view's curve from its colours.
void RstFillCurve(RMFSHOWVIEW& view);

// rnd(v): trunc(v + 0.5) for v >= 0, trunc(v - 0.5) below.
double RstRound(double v);
// out[k] = colours[e[k]] for k < n: n colours of n consecutive 8-bit
// samples, eight a step.
void RstPaletteRun(const uint8_t* e, const uint32_t* colours, uint32_t* out, size_t n);
// Whether colours[v] holds v in each of its three low bytes and one fourth
// byte for every v (a grey palette): *high receives that byte in place.
bool RstGreyRamp(const uint32_t* colours, uint32_t* high);
// What RstPaletteRun gives for such a palette, without the table.
void RstGreyRun(const uint8_t* e, uint32_t high, uint32_t* out, size_t n);
// out[k] = (element k ^ invert) | alpha for n consecutive elements of
// `step` (3 or 4) bytes stored blue, green, red, taken as 0x00RRGGBB.
void RstColourRun(const uint8_t* e, int step, uint32_t invert, uint32_t alpha, uint32_t* out, size_t n);

// The reduced-copy level drawn at eY elements per picture pixel: 3 above
// 50, 2 above 11, 1 above 3, else 0.
int RstShowLevel(double eY);

// The number of stripes for R x C visible blocks with P processors.
int RstStripeCount(int processors, int rows, int columns);
// The block ranges of n stripes over [first, last] along the longer side:
// pairs (start, end) inclusive.
std::vector<std::pair<int, int>> RstStripeRanges(int first, int last, int n);

// Paints the blocks of one stripe (thread body). 0.
int ShowRstBlocksThread(RMFSHOWSTATE* stripe);

// Block painters: the current block of the state (decoded block given).
void ShowBlockRstDib256(RMFSHOWSTATE& state, const char* block);
void ShowBlockRstDib(RMFSHOWSTATE& state, const char* block);
void ShowBlockRstDevice(RMFSHOWSTATE& state, const char* block);

// One raster item: the element frame D and picture frame F as CheckViewRmf
// gave them; target null draws into the paint context's own picture. 1
// drawn, 0 nothing could be drawn.
int ShowChainRst(RMFCHAIN* item, DIBCONTEXT* target, TPaintControl& paint, int shadeType, int shadeDensity,
                 DFRAME D, FRAME F);

// The document's painting of its raster chain: place 0 or 1 paints the
// items of that pass in their scale range (ShowRstPlace); place -1 paints
// item `number`, or every shown item when number is below 1 (ShowRst).
// 1 when at least one raster was drawn, else 0.
int ShowRstPlace(RMFCHAIN* chain, int count, int pass, DIBCONTEXT* target, TPaintControl& paint);
int ShowRst(RMFCHAIN* chain, int count, int number, TPaintControl& paint);

// The raster shown by border, drawn into the paint context's raster
// picture, copied into the map picture inside the border widened by half a
// pixel. 1, or 0 when nothing could be copied.
int BuildRmfMetricPix(RMFCHAIN* item, TPaintControl& paint, DIBCONTEXT& map, DIBCONTEXT& apart);

// Installs the raster painters of the document (RasterPaintAccess).
void InstallRasterPaint();

// Test hook: while on, a raster shown by border is copied from its separate
// picture whole, without the border's clip, so that a test sees what the
// painters themselves drew.
void RstShowBorderClipOffForTest(bool on);

// Where the pixels of a picture painted pixel by pixel take their elements.
// A turned view maps each pixel back to the unturned picture first. A file
// in the view's system is placed by its element frame D (the element under
// picture position (x, y) is row rnd(D.X2 - x eX), column rnd(y eY - D.Y1)).
// A file in another system (view and file both set) has the centre of each
// pixel converted from the view's plane into its own, exactly at the edges
// of every cell of PaintCellRadius (2r + 1 pixels along the row) and
// linearly in between, and takes the element that holds the point: the
// picture is the file warped into the view by nearest element. The
// centres lie where the view's picture offsets put them: the picture's top
// edge `shiftX` pixels above whole row Xmax, its left edge `shiftY` pixels
// right of whole column Ymin (the fractions the whole draw place drops).
struct RstPixelPlace {
  TPaintControl* paint = nullptr;
  bool turned = false;
  DFRAME D{};
  double eX = 0, eY = 0;                    // elements per picture unit (X rows, Y columns)
  TTranslate* view = nullptr;               // the view's system
  TTranslate* file = nullptr;               // the file's own system
  double metresX = 0, metresY = 0;          // view plane metres per picture unit
  double top = 0, left = 0;                 // file plane X of the top edge, Y of the left edge
  double shiftX = 0, shiftY = 0;            // picture offsets less the whole draw place, in pixels
  double elementX = 0, elementY = 0;        // file metres per element
  int64_t height = 0, width = 0;            // elements of the drawn object
};

// The fractions of the view's picture offsets that the whole draw place
// drops, as RstPixelPlace keeps them.
void RstPlaceShift(const TPaintControl& paint, RstPixelPlace& place);

// The elements of picture row x over the columns [y0, y1): rows[k] and
// columns[k] for column y0 + k, rows[k] = -1 where no element lies under
// the pixel.
void RstLocateRow(const RstPixelPlace& place, int64_t x, int64_t y0, int64_t y1, int32_t* rows, int32_t* columns);

// The picture frame of a frame in view plane metres (picture units are
// metres divided by metresX along X, metresY along Y), a unit wider on
// each side and kept within the 32-bit range.
FRAME RstPictureFrame(const DFRAME& metres, double metresX, double metresY);

// The picture rows [xFirst, xLast] and columns [yFirst, yEnd) to paint
// pixel by pixel into t: all of its clip rectangle in a turned view, the
// frame F (cut to the picture) otherwise. False when nothing is left.
bool RstPixelRange(const RstPixelPlace& place, const DIBCONTEXT& t, int32_t Xmin, int32_t Xmax, int32_t Ymin,
                   int32_t Ymax, const FRAME* F, int64_t& xFirst, int64_t& xLast, int64_t& yFirst, int64_t& yEnd);

}  // namespace kst

#endif
