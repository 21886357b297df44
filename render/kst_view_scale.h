// The view scale of a document: its display scale denominator, the map
// scale of the view divided by the horizontal draw factor. The operations
// below are the work of the document's view scale methods
// (TMapControl::SetViewScale, SetRealShowScale, SetShowScale,
// GetNewShowScale, TKestrum::ChangeViewScale, SetViewScale): each changes
// the draw factors of the view, has the document recompute its region, and
// derives the scale bands by which the classifier's scale ranges decide
// what is drawn. The standard scale table and the rounding to it are
// exported for host programs.
#ifndef KST_RENDER_VIEW_SCALE_H
#define KST_RENDER_VIEW_SCALE_H

#include <cstdint>
#include <functional>

#include "kstdefs.h"
#include "render/kst_map_metric.h"

namespace kst {

// The 27 standard scale denominators, 1 to 320000000.
inline constexpr int kScaleListCount = 27;
extern const int32_t ScaleList[kScaleListCount];
// The scale bands of the paint control, in this order: lower band of scale
// tables 0 and 1, upper band of scale tables 0 and 1 (indices 0..15 into
// RscTableScale). 7 each before the first scale change.
struct TScaleBands {
  int32_t Lower[2] = {7, 7};
  int32_t Upper[2] = {7, 7};
};
static_assert(sizeof(TScaleBands) == 16, "TScaleBands");

// For each scale table: the upper band is the first index whose entry is at
// least the show scale (15 when none is), the lower band the last index
// whose entry is at most it (0 when none is).
void SetScaleBands(TScaleBands& bands, int showScale);

// What a view scale change needs of its document. Either may be empty.
struct ViewScaleDocument {
  // Recomputes the document's region on the view (TMapControl::SetRegion).
  std::function<void()> setRegion;
  // With a tiled web layer (the first whose client reports type 1): 1 with
  // the scale that layer snaps the given one to; else 0.
  std::function<int(double scale, double& snapped)> tiledWebScale;
};

// TMapControl::SetViewScale. The factors are corrected in the caller's
// variables: h is held within [1e-5, 10000] (NaN is 1e-5), v below 10000
// and within a ratio of 2 of h (a v that is not positive becomes h / 2). Sets the draw
// factors, recomputes the region, then the show scale (the map scale over
// h, rounded; at most 2147483647) and the bands. Returns the show scale.
int SetViewScale(TMapMetric& view, TScaleBands& bands, double& h, double& v, const ViewScaleDocument& document);

// TKestrum::ChangeViewScale: multiplies both draw factors by m, keeping the
// picture point (x, y) on its plane point: 1 when done. A multiplier below
// 1e-5 rescales x and y to the current factors and recomputes the region
// (1). 0, with nothing changed, when h x m leaves [1e-5, 1000] or m is NaN.
int ChangeViewScale(TMapMetric& view, TScaleBands& bands, int32_t& x, int32_t& y, float m,
                    const ViewScaleDocument& document);

// TMapControl::SetRealShowScale: sets a display scale s (at least 1e-5);
// returns the display scale in force afterwards (GetRealShowScale).
double SetRealShowScale(TMapMetric& view, TScaleBands& bands, double s, const ViewScaleDocument& document);

// TMapControl::SetShowScale: sets the display scale n (at least 1); returns
// the show scale before the call.
int SetShowScale(TMapMetric& view, TScaleBands& bands, int n, const ViewScaleDocument& document);

// TKestrum::SetViewScale: sets the display scale s (snapped to the tiled web
// layer when there is one; 1.0 as the factor for s <= 0 or NaN) keeping the
// picture point (x, y) on its plane point. 0, with nothing changed, when the
// factor leaves [1e-5, 10000] or the region's picture would exceed
// 2147483392 pixels along either axis; else 1.
int SetViewScaleAt(TMapMetric& view, TScaleBands& bands, int32_t& x, int32_t& y, double s,
                   const ViewScaleDocument& document);

// TPaintControl::GetRealShowScale: the map scale over the horizontal draw
// factor when that factor is at least 0.00001, else 1.0.
double GetRealShowScale(const TMapMetric& view);

// The scale rounded to ScaleList (TMapControl::GetNewShowScale and
// mapScaleToRoundScale): the entry nearest to the integer part of
// scale + 0.1, the smaller one on the integer midpoint; 1 below 1 (and for
// NaN), 320000000 above it.
int RoundToScaleList(double scale);
int GetNewShowScale(int scale);

// mapScaleTableCount: 27.
inline int ScaleTableCount() { return kScaleListCount; }

// mapScaleTableItem: the entry of number 1..27, the first below 1 and the
// last above 27.
int ScaleTableItem(int number);

// mapScaleToRoundScaleEx / mapScaleToRoundScaleReal: with a document (not
// 0) whose tiled web layer snaps the scale (WebScaleAccess), that scale +
// 0.1 (truncated for the integer form); else the scale rounded to
// ScaleList. Until the document installs the seam, every document rounds to
// ScaleList.
int RoundScaleForDocument(HMAP document, double scale);
double RoundScaleForDocumentReal(HMAP document, double scale);

}  // namespace kst

#endif
