/*
 * Turns a requested scale into the two draw factors of a view and the values derived from them.
 * The other scale setters compute factors and hand them to SetViewScale, which corrects and stores
 * them, runs the region callback and then refreshes the show scale and bands. State lives in the
 * caller's TMapMetric and TScaleBands. The rounding functions change no view and work from
 * ScaleList or the web scale hook.
 */
#include "render/kst_view_scale.h"

#include <cmath>

#include "classifier/kst_rsc_format.h"
#include "render/kst_render_seams.h"

namespace kst {

// Must stay in ascending order: RoundToScaleList walks down from the last entry, and both ends
// serve as limits for out-of-range requests.
const int32_t ScaleList[kScaleListCount] = {
    1,      2,      5,       10,      25,      50,       100,      200,      500,
    1000,   2000,   5000,    10000,   25000,   50000,    100000,   200000,   500000,
    1000000, 2000000, 5000000, 10000000, 20000000, 40000000, 80000000, 160000000, 320000000};

namespace {

constexpr double kMinFactor = 1e-5;
constexpr double kMaxFactor = 10000;
constexpr double kMaxChangeFactor = 1000;

// A double within the int32 range, truncated towards zero.
int32_t TruncateInt(double value) {
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

bool InFactorRange(double f, double high) { return f >= kMinFactor && f <= high; }

}  // namespace

void SetScaleBands(TScaleBands& bands, int showScale) {
  for (int t = 0; t < 2; ++t) {
    int upper = 15;
    for (int i = 0; i < 16; ++i)
      if (int64_t(RscTableScale[t][i]) >= showScale) {
        upper = i;
        break;
      }
    // With ascending entries, a show scale of 150 between 100 and 200 gets the index of 200 as
    // upper band and that of 100 as lower.
    int lower = 0;
    for (int i = 15; i >= 0; --i)
      if (int64_t(RscTableScale[t][i]) <= showScale) {
        lower = i;
        break;
      }
    bands.Upper[t] = upper;
    bands.Lower[t] = lower;
  }
}

int SetViewScale(TMapMetric& view, TScaleBands& bands, double& h, double& v, const ViewScaleDocument& document) {
  if (h > kMaxFactor) h = kMaxFactor;
  if (!(h >= kMinFactor)) h = kMinFactor;
  // The vertical factor has the same ceiling, so that (20000, 20000) gives
  // 10000 for both.
  if (!(v > 0)) v = 0;
  if (v > kMaxFactor) v = kMaxFactor;
  // With h = 10, a v of 30 becomes 20 and a v of 3 becomes 5; testing v == 0 first avoids a
  // division by zero.
  if (v > h) {
    if (v / h > 2) v = 2 * h;
  } else if (v == 0 || h / v > 2) {
    v = h / 2;
  }
  view.SetDrawScale(h, v);
  if (document.setRegion) document.setRegion();

  const double scale = view.GetMapScale();
  if (scale > 0) {
    view.SetShowScale(TruncateInt(scale / view.GetDrawScale() + 0.5));
    SetScaleBands(bands, view.GetShowScale());
  } else {
    // Without a map scale the factor itself becomes the show scale, and the bands keep their
    // former values.
    view.SetShowScale(TruncateInt(view.GetDrawScale()));
  }
  return view.GetShowScale();
}

int ChangeViewScale(TMapMetric& view, TScaleBands& bands, int32_t& x, int32_t& y, float m,
                    const ViewScaleDocument& document) {
  double h = view.GetDrawScale(), v = view.GetVerticalDrawScale();
  if (m < kMinFactor) {
    x = TruncateInt(x / h);
    y = TruncateInt(y / v);
    SetViewScale(view, bands, h, v, document);
    return 1;
  }
  double nh = h * m, nv = v * m;
  // The limit applies to the product, not to m: at h = 5000 an m of 0.9 is refused, while 0.1
  // gives 500 and passes.
  if (!InFactorRange(nh, kMaxChangeFactor)) return 0;
  SetViewScale(view, bands, nh, nv, document);
  x = TruncateInt(float(x) * m);
  y = TruncateInt(float(y) * m);
  return 1;
}

double GetRealShowScale(const TMapMetric& view) {
  const double h = view.GetDrawScale();
  return h >= kMinFactor ? view.GetMapScale() / h : 1.0;
}

double SetRealShowScale(TMapMetric& view, TScaleBands& bands, double s, const ViewScaleDocument& document) {
  if (!(s >= kMinFactor)) s = kMinFactor;
  const int scale = view.GetMapScale();
  // A map scale below 2 makes s the factor itself. SetViewScale may clamp f, hence the reading
  // back: map scale 1000000 with s = 10 asks for 100000, gets 10000 and returns 100.
  double f = scale >= 2 ? scale / s : s;
  double g = f;
  SetViewScale(view, bands, f, g, document);
  return GetRealShowScale(view);
}

int SetShowScale(TMapMetric& view, TScaleBands& bands, int n, const ViewScaleDocument& document) {
  if (n < 1) n = 1;
  const int scale = view.GetMapScale();
  double f = scale >= 2 ? double(scale) / double(n) : double(n);
  double g = f;
  const int previous = view.GetShowScale();
  SetViewScale(view, bands, f, g, document);
  return previous;
}

int SetViewScaleAt(TMapMetric& view, TScaleBands& bands, int32_t& x, int32_t& y, double s,
                   const ViewScaleDocument& document) {
  double snapped = 0;
  if (document.tiledWebScale && document.tiledWebScale(s, snapped)) s = snapped;
  const double scale = view.GetMapScale();
  double f = 1.0;
  if (s > 0) f = scale > 0 ? scale / s : s;
  if (!InFactorRange(f, kMaxFactor)) return 0;
  // Read before SetViewScale replaces them. Both axes end at f, so with f = 2, h = 1 and v = 0.5
  // the point (100, 100) moves to (200, 400).
  const double h = view.GetDrawScale(), v = view.GetVerticalDrawScale();
  const DFRAME* pix = view.GetRegionPix();
  if ((pix->X2 - pix->X1) * f / h > kPictureLimit) return 0;
  if ((pix->Y2 - pix->Y1) * f / v > kPictureLimit) return 0;
  x = TruncateInt(x * f / h);
  y = TruncateInt(y * f / v);
  double g = f;
  SetViewScale(view, bands, f, g, document);
  return 1;
}

int RoundToScaleList(double scale) {
  const double value = scale + 0.1;
  if (!(value >= 1)) return ScaleList[0];
  if (value > ScaleList[kScaleListCount - 1]) return ScaleList[kScaleListCount - 1];
  const int s = static_cast<int>(value);
  // Steps down while s is not above the integer midpoint: 1500 goes from 2000 to 1000, but 1501
  // stays at 2000.
  int i = kScaleListCount - 1;
  while (i > 0 && ScaleList[i] >= s && (ScaleList[i] + ScaleList[i - 1]) / 2 >= s) --i;
  return ScaleList[i];
}

int GetNewShowScale(int scale) { return RoundToScaleList(scale); }

int ScaleTableItem(int number) {
  if (number < 1) return ScaleList[0];
  if (number > kScaleListCount) return ScaleList[kScaleListCount - 1];
  return ScaleList[number - 1];
}

namespace {
bool DocumentWebScale(HMAP document, double scale, double& snapped) {
  const WebScaleAccess& web = WebScales();
  return document && web.tiledWebScale && web.tiledWebScale(document, scale, snapped);
}
}  // namespace

double RoundScaleForDocumentReal(HMAP document, double scale) {
  double snapped = 0;
  return DocumentWebScale(document, scale, snapped) ? snapped + 0.1 : RoundToScaleList(scale);
}

// The added 0.1 keeps a snapped scale such as 999.95 from truncating to 999.
int RoundScaleForDocument(HMAP document, double scale) {
  double snapped = 0;
  return DocumentWebScale(document, scale, snapped) ? TruncateInt(snapped + 0.1) : RoundToScaleList(scale);
}

}  // namespace kst
