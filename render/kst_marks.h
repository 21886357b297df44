// Point marks from 32 x 32 bit patterns anchored at the object's first
// point: one pattern in one colour (137), up to 255 coloured layers (143),
// and the layers as glass (170). On the screen the pattern is written pixel
// for pixel, doubled (two by two pixels per cell) or, at other scales and
// on fine screens, resampled with smoothing through an index picture of the
// layers. On devices a multi-mark is resampled into pixels, or drawn as
// outline strokes through its cells (plotters, inverting drawing, the
// object colour); the stroke functions also serve device fills by marks.
//
// Bit pattern: 32 rows of 4 bytes, top row first; in a row byte 0 bit 0x80
// is column 0. Sizes and offsets of the records are micrometres.
#ifndef KST_RENDER_MARKS_H
#define KST_RENDER_MARKS_H

#include <cstddef>
#include <cstdint>

#include "kstmap/polydata.h"
#include "kstmap/signrecords.h"
#include "render/kst_line_walker.h"

namespace kst {

class TPaintMetric;

// Placement of a pattern: side in cells (32), pixels above and left of the
// base point at one pixel per cell.
struct POINTMARK {
  uint8_t Reserve;
  uint8_t Side;
  uint8_t Top;
  uint8_t Left;
};
static_assert(sizeof(POINTMARK) == 4);

// One layer to write: the pixel value (picture byte order), side, pattern.
struct MARKPARM {
  uint32_t Color;
  int32_t Side;
  const uint8_t* Bits;
};

// The POINTMARK of offsets in micrometres (250 to a cell); false when an
// offset lies outside 0..255 pixels, which the placement cannot hold.
bool MakePointMark(int32_t posV, int32_t posH, POINTMARK* mark);

// Number of layers of a multi-mark that its own Length holds (Count at
// most); 0 for a negative count or a Length below the head.
int MultiMarkLayers(const IMGMULTIMARK* mark);
const IMGMARKLAYER* MultiMarkLayer(const IMGMULTIMARK* mark, int i);
// A multi-mark record of `length` stored bytes whose Length lies within
// them (at `offset` in the parameters: 0 for 143, 12 for 170).
bool MultiMarkFits(const char* parameters, size_t length, size_t offset);

// Writes patterns into the paint context's picture. Callers make it over
// the paint context, call MarkDetermine once and then MarkVisual or
// ScaleMarkVisual once per layer.
class XVisualMark {
 public:
  explicit XVisualMark(TPaintMetric* metric);
  // 0 when part of the pattern falls in the picture (members set), 1 when
  // nothing is to be drawn. The base point is the data's first point.
  int MarkDetermine(const POLYDATAEX* data, const POINTMARK* mark, int doubled);
  void MarkVisual(const MARKPARM* parm);
  void ScaleMarkVisual(const MARKPARM* parm);

  TPaintMetric* Metric;
  int32_t StartX = 0, StartY = 0;
  uint32_t ColumnMask = 0;  // bit 31 = pattern column 0
  int32_t Rows = 0;
  int32_t OriginX = 0, OriginY = 0;  // the pattern's top-left corner, unclipped
  int32_t Width = 0, Height = 0;

 protected:
  template <class Put>
  void Walk(const MARKPARM* parm, bool doubled, Put&& put);
  PictureView pic_;
};

// The same placement and walk; each set cell mixes its pixels by the glass
// rule (Glass.Color the layer's screen colour; alpha untouched).
class XVisualGlassMark : public XVisualMark {
 public:
  explicit XVisualGlassMark(TPaintMetric* metric) : XVisualMark(metric) {}
  void MarkVisual(const MARKPARM* parm);
  void ScaleMarkVisual(const MARKPARM* parm);
  IMGPOLYGONGLASS Glass{};
};

// Screen entries 137, 143, 170 and the glass writer shared by 143 and 170.
int MetMark(TPaintMetric* metric, const POLYDATAEX* data, const IMGMARK* mark, float scale);
int MetMultiMark(TPaintMetric* metric, const POLYDATAEX* data, const IMGMULTIMARK* mark, float scale);
int MetMarkGlass(TPaintMetric* metric, const POLYDATAEX* data, const IMGMARKGLASS* glass, float scale);
int GlassMark(TPaintMetric* metric, const POLYDATAEX* data, const IMGMULTIMARK* mark, const IMGPOLYGONGLASS* glass,
              float scale);

// ---- Resampling ------------------------------------------------------------
// The index picture of a multi-mark: 36 x 34 cells (a blank cell round the
// pattern), layer k (1..255) writing k into its set cells, stored bottom row
// first; the colour table; the bounds of the used cells.
struct MarkIndex {
  uint8_t Cells[34 * 36];
  uint32_t Palette[256];
  int32_t Top, Bottom, Left4, Right4;  // -1 in Top: no cell is set
};
// Colours are the layers' print colours in picture byte order; with an
// object colour set (not 0xFFFFFFFF) each channel is three parts of it and
// one of the layer's stored colour.
void BuildMarkIndex(TPaintMetric* metric, const IMGMULTIMARK* mark, MarkIndex* index);
// Samples the grid of a mark of cell size C (pixels) with its grid origin
// (x0, y0) and calls put(x, y, colour) for every grid pixel inside
// [0, width) x [0, height) whose sample reports a colour; read(x, y) gives
// the background of a pixel, transparentResult how transparent cells count.
template <class Read, class Put>
void SampleMark(const MarkIndex& index, double cell, int64_t x0, int64_t y0, int64_t width, int64_t height,
                int transparentResult, Read&& read, Put&& put);

// ---- Devices ---------------------------------------------------------------
// The stroke buffer: 1056 points and 256 chains at most; tracing stops
// adding points and chains at that capacity.
inline constexpr int kStrokePoints = 1056;
inline constexpr int kStrokeChains = 256;
struct StrokeBuffer {
  DRAWPOINT Points[kStrokePoints];
  int32_t Counts[kStrokeChains];
  POLYDATAEX Data{};
  StrokeBuffer() {
    Data.Points = Points;
    Data.PolyCounts = Counts;
  }
};

// Traces every set cell into chains (cell column as X, row as Y, 0..31):
// Count and PolyCounts of out filled. out holds kStrokePoints points and
// kStrokeChains counts.
void BuildVectorMark(POLYDATAEX* out, const uint8_t* bits);
// The same for the outline of the union of all layers (interior cells
// cleared).
void BuildVectorContour(POLYDATAEX* out, const IMGMULTIMARK* mark);
// Every point of every part: int(source x factor + x0), int(source x
// factor + y0), truncated, into data's points.
void ScaleVectorMark(const DRAWPOINT* source, POLYDATAEX* data, double factor, double x0, double y0);
// All parts as polylines in a device colour and thickness (device pixels).
void VisualVectorMark(TPaintMetric* metric, const POLYDATAEX* data, uint32_t colour, int thick);
// The outline strokes of a mark in the object colour; offsets and cell
// size in device pixels.
void DeviceMultiMark(TPaintMetric* metric, const POLYDATAEX* data, const IMGMULTIMARK* mark, int offsetH,
                     int offsetV, double cell);
// Device entry 143.
int pmetMultiMark(TPaintMetric* metric, const POLYDATAEX* data, const IMGMULTIMARK* mark, float scale);

}  // namespace kst

#include "render/kst_marks.inl"

#endif
