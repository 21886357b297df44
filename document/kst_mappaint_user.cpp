// The painter's drawing of a caller's sign over a picture polygon: the
// device mapping, the pixel density of the device, the clip of the draw
// place and the sign scale by the description's mode bits.
#include <algorithm>

#include "document/kst_mappaint.h"
#include "document/kst_mappaint_scope.h"
#include "classifier/kst_rsc_fonts.h"
#include "foundation/kst_font_table.h"
#include "platform/kst_gdi.h"
#include "render/kst_gdi_wrappers.h"
#include "vectormap/kst_map.h"

namespace kst {
namespace {

enum : int { kOwnSign = 255 };
enum : int {
  kModeHalfGrowth = 0x1000000,  // zoomed in: the sign grows at half the rate
  kModeNoGrowth = 0x2000000,    // never above natural size
  kModeNoShrink = 0x4000000,    // zoomed out: never below natural size
  kModeSizeBits = kModeHalfGrowth | kModeNoGrowth | kModeNoShrink,
};

// The sign scale of a caller's sign: the view's, in the map's scale when a
// map is given, held by the mode bits.
double UserSignScale(TPaintControl& paint, const TMap* map, int mode, int scaleMethod) {
  double s = paint.GetHorizontalDrawScale();
  // Rescales from the view's base scale to the map's own: a view scale of 1 with a map at 50000
  // and a base of 100000 gives 0.5.
  if (map && paint.GetBaseScale() > 0) s = s * map->Scale() / paint.GetBaseScale();
  // Tested before the other bits, so a scale of 0.5 stays 0.5 here even with kModeNoShrink set.
  if (mode & kModeNoGrowth) return std::min(s, 1.0);
  if (s < 1) return mode & kModeNoShrink ? 1.0 : s;
  // At half rate a scale of 3 gives (3 - 1) * 0.5 + 1 = 2, and the limit of 32 is reached at 63.
  // Without the bit the sign keeps its natural size; other scale methods follow the view
  // unchanged.
  if (scaleMethod == 0) return mode & kModeHalfGrowth ? std::min((s - 1) * 0.5 + 1, 32.0) : 1.0;
  return s;
}

}  // namespace

int TMapPaint::PaintUserObject(HDC dc, RECT& rect, PAINTPARM* parm, POLYDATAEX* data, TMap* map,
                               TPaintControl& paint) {
  if (!parm || !parm->Parm || !data || !data->Points || !data->PolyCounts || data->Count < 1 ||
      data->PolyCounts[0] < 1)
    return 0;
  HDC dibDC = paint.Dib().CreateDibDC();
  if (!dibDC) return 0;
  ViewLockScope lock(paint);
  if (!lock.Held()) return 0;
  return GuardPaint(0, [&]() -> int {
    HDC target = dc ? dc : dibDC;
    // Reads the density before SetHDCMap can touch it. Being declared before Restore, it is
    // destroyed after it, so the density is the last setting put back.
    PixelScope pixels(paint);
    paint.SetHDCMap(target, -1.0, -1.0);
    const int visual = paint.GetVisualType();
    paint.SetVisualType(-1);
    const int technology = paint.GetTechnology();
    // Displays and metafiles take the shared screen density. For other devices a resolution per
    // inch becomes one per metre by way of 25400 micrometres to the inch: 600 gives about 23622.
    if (technology == kDtRasDisplay || technology == kDtMetafile)
      pixels.Set(HorPixelInMeter, VerPixelInMeter);
    else
      pixels.Set(paint.GetDeviceResolutionX() / 25400.0 * 1000000.0,
                 paint.GetDeviceResolutionY() / 25400.0 * 1000000.0);
    const int node = paint.GetNodeView();
    paint.SetNodeView(0);
    bool clipped = false;
    struct Restore {
      TPaintControl& p;
      HDC dc;
      int visual, node;
      // A reference, because the clip is set only after this object is made; the destructor has to
      // see the later value.
      bool& clipped;
      ~Restore() {
        p.SetCurrentSite(nullptr);
        if (clipped) SelectClipRect(dc, nullptr);
        p.SetNodeView(node);
        p.SetVisualType(visual);
        p.RestoreHDCMap();
      }
    } restore{paint, target, visual, node, clipped};

    RECT place = rect;
    // The clip and the current site are set only when the place is accepted; the sign is painted
    // in either case.
    if (paint.SetDrawPlace(place)) {
      if (technology == kDtRasDisplay || technology == kDtRasPrinter) {
        const int32_t* size = paint.GetDrawSize();
        IntersectClipRect(target, 0, 0, size[0], size[1]);
        clipped = true;
      }
      if (map) paint.SetCurrentSite(reinterpret_cast<void*>(map->GetSiteIdent()));
    }

    // Read again after SetVisualType(-1), so it is the type in force for this painting, not the
    // one saved for Restore.
    const int type = paint.GetVisualType();
    if (parm->Image == kOwnSign) {
      // This sign needs a map for its palette: the caller's, else the open main map, else nothing
      // is painted.
      TMap* own = map ? map : mainMap.IsOpen() ? &mainMap.Map() : nullptr;
      if (!own) return 0;
      TMapColors& colours = own->GetMapColors();
      // Limited to the length of the local array below.
      const int count = std::min(colours.GetColorCount(), int(TBaseColors::kMaxColors));
      COLORREF shown[TBaseColors::kMaxColors] = {};
      for (int i = 0; i < count; ++i) shown[i] = colours.GetColor(i);
      paint.SetPaletteMap(count, shown, -1);
      paint.SetPaletteDib(shown, count);
      if (type >= 3 && type <= 14) {
        GraphicsScope graphics(paint, target);
        paint.VisualIMGOBJECT(*own, *data, parm);
      } else {
        paint.VisualIMGOBJECT(*own, *data, parm);
      }
      return 1;
    }
    // Keeps the index into the two function tables within 1 to 254; 255 has been dealt with above.
    if (parm->Image < 1 || parm->Image > 254) return 0;
    const float scale = static_cast<float>(UserSignScale(paint, map, parm->Mode, SignScaleMethod()));
    // The size bits share the mode word with the raster operation, so they are masked off before
    // it reaches the device.
    const int previousRop = xwSetROPMode(target, parm->Mode & ~kModeSizeBits);
    const uint32_t previousColour = paint.GetSelectColor();
    paint.SetSelectColor(0xFFFFFFFFu);
    if (!paint.IsScreenType() || (parm->Mode & 0x6)) {
      // Must stay alive across the call below, as its destructor takes the antialiased drawing
      // away from the paint control.
      GraphicsScope graphics(paint, target);
      paint.GetDeviceTable()[parm->Image](&paint, data, parm->Parm, scale);
    } else {
      paint.GetScreenTable()[parm->Image](&paint, data, parm->Parm, scale);
    }
    paint.SetSelectColor(previousColour);
    if (previousRop) xwSetROPMode(target, previousRop);
    return 1;
  });
}

}  // namespace kst
