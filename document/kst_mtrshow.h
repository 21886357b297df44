// Drawing the document's height and quality matrices into the map picture
// (or a caller's picture): the pass over a chain, the reduced copy that
// suits the view, the colour range, the visible blocks split into at most
// five stripes painted by worker threads, and the block painter (palette
// colours, class limits of quality matrices, hatching, the border mask and
// the hill-shading bytes of the shadow map). A turned view is drawn pixel
// by pixel.
#ifndef KST_DOCUMENT_MTRSHOW_H
#define KST_DOCUMENT_MTRSHOW_H

#include <cstdint>
#include <memory>
#include <vector>

#include "kstdefs.h"
#include "raster/kst_compress.h"
#include "raster/kst_rst_show.h"

namespace kst {

class TMapControl;
class TPaintControl;
class TMtr;
class TRmf;
struct RMFCHAIN;
struct MTRSHOWSTATE;

// The most stripes (and worker threads) one matrix is drawn with.
inline constexpr int kMtrMaxStripes = 5;

// What every stripe of one matrix reads and nobody writes while the
// stripes run: the view's factors and clip, the colours and the colour
// range, taken once per layer.
struct MTRSHOWVIEW {
  double rc = 0, rr = 0;  // elements per pixel along columns (Y) and rows (X)
  double pc = 0, pr = 0;  // pixels per element along columns and rows
  double subRow = 0, subColumn = 0;  // the row and column sub-element offsets
  int32_t Xmin = 0, Xmax = 0, Ymin = 0, Ymax = 0;  // the picture's region pixels
  // Of the matrix (or reduced copy) drawn.
  int32_t Bits = 0;
  int32_t BlockWidth = 0, BlockHeight = 0, BlockRows = 0, BlockColumns = 0;
  int32_t CutWidth = 0, CutHeight = 0;
  double Minimum = 0, Maximum = 0, PseudoCode = 0, UnitPerMeter = 1;
  const int8_t* BlockFlags = nullptr;  // null: every block is drawn
  int32_t FlagCount = 0;
  // Colours: the DIB colour table (blue in the low byte), its count, the
  // visible-colour switches of a quality matrix, the palette style.
  uint32_t Dib[256] = {};
  int32_t Count = 0;
  int32_t Quality = 0;  // "MTQ"
  uint8_t ColorView[256] = {};
  int32_t Style = 1;
  int32_t Bright = 0, Contrast = 0, Intensity = 100;
  // The colour range: low, high, factor and the inner end values.
  double lo = 0, hi = 0, factor = 1, t = 0, o = 0;
  int32_t Clamp = 0;              // heights outside a user range take the end colours
  int32_t Above = 0, Below = 0;   // quality values above Maximum / below Minimum shown
  // Class limits of a quality matrix (times the unit factor), when Classes.
  int32_t Classes = 0;
  double Limits[256] = {};
  // Hill shading: level 0 none; the factor and the slope table.
  int32_t Shadow = 0;
  double ShadowFactor = 0;
  const int32_t* Slope = nullptr;
  // The border of the matrix in elements (X column, Y row), one part per
  // contour, for blocks crossed by it.
  std::vector<std::vector<DOUBLEPOINT>> Border;
  // Layer matrices (Layer 1): the height is the first HeightBytes of each
  // element of ElementBytes (HeightBytes 0 or no layer header: drawn
  // green); shading darkens or lightens the colour through the shade table
  // instead of writing the shadow map; the host may stop after any block.
  int32_t Layer = 0;
  int32_t LayerHeader = 0;
  int32_t HeightBytes = 0, ElementBytes = 0;
  const uint8_t (*ShadeTable)[256] = nullptr;
  // Another painter of the blocks read (point matrices): called instead of
  // the layer or matrix painter, then the container's block locks are
  // released; the host may stop after any block as for layer matrices.
  void (*BlockPainter)(MTRSHOWSTATE& state, const char* block) = nullptr;
};

// The state of one display stripe of a matrix.
struct MTRSHOWSTATE {
  TCompress Compress;  // its own block decoder
  TPaintControl* Paint = nullptr;  // read only (its mask and metric helpers)
  const MTRSHOWVIEW* View = nullptr;
  TRmf* Matrix = nullptr;  // the height, quality or layer matrix drawn
  const DIBCONTEXT* Target = nullptr;
  char* Block = nullptr;   // decoded block
  char* Packed = nullptr;  // packed block (compressed files)
  char* Second = nullptr;  // neighbour blocks
  int32_t BlockSize = 0, PackedSize = 0, SecondSize = 0;
  DFRAME D{};  // element frame
  FRAME F{};   // visible pixel frame
  int32_t FirstRow = 0, LastRow = -1, FirstColumn = 0, LastColumn = -1;
  int32_t HatchStep = 0;
  uint8_t Hatch[8] = {};
  // The current block: its index, size in elements, picture window (rows
  // from xs down to xe + 1, columns ys to ye - 1) and the element row and
  // column under its first pixel.
  int32_t Row = 0, Column = 0, W = 0, H = 0;
  int32_t xs = 0, xe = 0, ys = 0, ye = 0;
  double r0 = 0, c0 = 0;
  int32_t Flag = 1;
  // The border mask of the current block (rows of MaskWidth bits) when the
  // block is crossed by the border.
  std::vector<uint32_t> Mask;
  int32_t MaskWidth = 0;
  // Neighbour edges for shading: the last row of the block above, the
  // first row below, the last column left and the first column right.
  std::vector<double> Above, Below, Left, Right;
  int32_t BlocksPainted = 0;
  // Layer matrices: 1 once the host asked to stop (CheckPaintAndBreak).
  int32_t Stopped = 0;
};

// The current block's window in the target, cut to both (rows x from
// xTop down to xBottom, columns y from yLeft to yRight), and the element
// column of each of its picture columns.
struct MTRBLOCKWINDOW {
  int64_t xTop = 0, xBottom = 0, yLeft = 0, yRight = 0, widthPixels = 0;
  std::vector<int32_t> columns;
};
// False when nothing of the current block shows or the target is unusable.
bool MtrBlockWindow(const MTRSHOWSTATE& state, MTRBLOCKWINDOW& window);
// The element row (0..H - 1) of the current block under picture row x.
int MtrBlockRow(const MTRSHOWSTATE& state, int64_t x);
// The border-mask bit of element (e, c) of the current block (Mask set).
bool MtrMaskBit(const MTRSHOWSTATE& state, int e, int c);

// The stripes of R x C visible blocks with P processors: at most five.
int MtrStripeCount(int processors, int rows, int columns);

// Paints the blocks of one stripe (thread body). 0.
int ShowMtrBlocksThread(MTRSHOWSTATE* stripe);
// Paints the current block of the state from its decoded elements: a
// height or quality matrix, and a layer matrix (view Layer 1).
void ShowBlockMtrDib(MTRSHOWSTATE& state, const char* block);
void ShowBlockMtlDib(MTRSHOWSTATE& state, const char* block);

// The colour index of a stored value: -1 when the value is not drawn, the
// count or more for red. `stored`: quality class limits compared as
// stored and the range tests without margins (the turned view).
int MtrColorIndex(const MTRSHOWVIEW& view, double value, bool stored = false);

// The view's scales and drawn place from the paint context and the block
// geometry of the file drawn (its cut blocks at most a whole block): false
// when the scales are not usable or the file has no blocks.
// A finite value of usable size (below 1e15 in magnitude).
bool ShowFinite(double v);

// The paint context's own DIB as a picture to draw into; with its shadow
// map when asked.
DIBCONTEXT OwnShowPicture(TPaintControl& paint, bool shadow);

// Loads the first colours of the relief palette (at most 256) into the
// picture's colour table.
void SetHeightPaletteDib(TPaintControl& paint);

bool SetShowGeometry(MTRSHOWVIEW& view, TPaintControl& paint, TRmf& file);

// The walk of the turned views: for each pixel of the picture (rows x
// width pixels of target t) within the view, the element of a matrix of
// heightElements x widthElements under the pixel's unturned position in
// the element frame D; each(pixel, row, column) is called for it.
void WalkTurnedElements(TPaintControl& paint, const MTRSHOWVIEW& v, const DIBCONTEXT& t, const DFRAME& D,
                        int64_t rows, int64_t width, int64_t heightElements, int64_t widthElements,
                        void (*each)(void* context, uint8_t* pixel, int row, int column), void* context);
// The same over the pixels of the placement (a turned view, or a file in
// another system warped into the view, RstPixelPlace): the frame F limits
// an unturned picture.
void WalkPlacedElements(const MTRSHOWVIEW& v, const DIBCONTEXT& t, const RstPixelPlace& place, const FRAME* F,
                        void (*each)(void* context, uint8_t* pixel, int row, int column), void* context);
template <class Each>
void ForPlacedElements(const MTRSHOWVIEW& v, const DIBCONTEXT& t, const RstPixelPlace& place, const FRAME* F,
                       Each&& each) {
  WalkPlacedElements(
      v, t, place, F,
      [](void* context, uint8_t* pixel, int row, int column) { (*static_cast<Each*>(context))(pixel, row, column); },
      &each);
}
template <class Each>
void ForTurnedElements(TPaintControl& paint, const MTRSHOWVIEW& v, const DIBCONTEXT& t, const DFRAME& D,
                       int64_t rows, int64_t width, int64_t heightElements, int64_t widthElements, Each&& each) {
  WalkTurnedElements(
      paint, v, t, D, rows, width, heightElements, widthElements,
      [](void* context, uint8_t* pixel, int row, int column) { (*static_cast<Each*>(context))(pixel, row, column); },
      &each);
}

// The blocks under the drawn frame F (pixels) of the element frame D, as
// the one stripe of state, and the bytes of a block: false when no block
// shows or a block is too large to hold.
bool SetStripeBlocks(MTRSHOWSTATE& state, const MTRSHOWVIEW& view, const DFRAME& D, const FRAME& F, int& size);

// One layer: the element frame D and visible frame F as CheckViewRmf gave
// them; target null draws into the paint context's own picture; blockFlags
// 0 reads and draws blocks the matrix flags as empty. 1 drawn, 0 when the
// matrix or its copy is missing or nothing of the copy shows.
int ShowChainMtr(TMapControl& doc, RMFCHAIN& layer, DIBCONTEXT* target, TPaintControl& paint, int maskType,
                 int hatchStep, DFRAME D, FRAME F, int blockFlags = 1);

// The layers of one pass (0 under the maps, 1 over them) in their scale
// range: 1 when one was drawn, else 0.
int ShowMtrPlace(TMapControl& doc, RMFCHAIN* chain, int count, int pass, DIBCONTEXT* target, TPaintControl& paint);
// Layer `number`, or every visible layer when number is below 1, into the
// paint context's own picture: 1.
int ShowMtr(TMapControl& doc, RMFCHAIN* chain, int count, int number, TPaintControl& paint);

// Installs the height and quality matrix painters (MatrixPaintAccess
// showMtr, showMtq, shownMtr, palette); the other members stay as they are.
void InstallMatrixPaint();

}  // namespace kst

#endif
