// Glass signs: the sign's colour mixed into the pixels it covers by a
// weight in percent, brightness and contrast applied to the result. On the
// screen the rule runs on each covered pixel of the picture; a device
// cannot mix, so there the colour is laid over white once and drawn in the
// mode that ANDs the pen with what is already there.
#ifndef KST_RENDER_GLASS_H
#define KST_RENDER_GLASS_H

#include <cstdint>

#include "kstmap/polydata.h"
#include "kstmap/signrecords.h"

namespace kst {

class TPaintMetric;
struct SQUAREVISUAL;

// The glass rule on one pixel (bytes blue, green, red, alpha) in place;
// glass->Color in the same byte order, 0xFFFFFFFF for none (only brightness
// and contrast change). alpha 1 also sets the alpha byte to T * 255 / 100.
void PrepareColor(uint32_t* pixel, const IMGPOLYGONGLASS* glass, int alpha);
// PrepareColor as three byte tables, for fills that apply one glass to
// many pixels (Transparency above 0).
class GlassTable {
 public:
  GlassTable(const IMGPOLYGONGLASS& glass, int alpha);
  uint32_t Apply(uint32_t pixel) const {
    return (alpha_ ? alphaByte_ : (pixel & 0xFF000000u)) | b_[pixel & 0xFF] | g_[(pixel >> 8) & 0xFF] |
           r_[(pixel >> 16) & 0xFF];
  }

 private:
  uint32_t b_[256], g_[256], r_[256];
  uint32_t alphaByte_;
  bool alpha_;
};
// PrepareColor on every picture pixel whose mask bit is set.
void SquareGlassVisual(TPaintMetric* metric, SQUAREVISUAL* visual, const IMGPOLYGONGLASS* glass, int alpha);

// Screen entries 167, 154 and 164.
int MetPolygonGlass(TPaintMetric* metric, const POLYDATAEX* data, const IMGPOLYGONGLASS* glass, float scale);
int MetSquareGlass(TPaintMetric* metric, const POLYDATAEX* data, const IMGSQUAREGLASS* glass, float scale);
int MetSquareToneGlass(TPaintMetric* metric, const POLYDATAEX* data, const IMGTONEGLASS* glass, float scale);

// Device entries 167, 154, 164 and 168.
int pmetPolygonGlass(TPaintMetric* metric, const POLYDATAEX* data, const IMGPOLYGONGLASS* glass, float scale);
int pmetSquareGlass(TPaintMetric* metric, const POLYDATAEX* data, const IMGSQUAREGLASS* glass, float scale);
int pmetSquareToneGlass(TPaintMetric* metric, const POLYDATAEX* data, const IMGTONEGLASS* glass, float scale);
int pmetLineGlass(TPaintMetric* metric, const POLYDATAEX* data, const IMGLINEGLASS* line, float scale);

}  // namespace kst

#endif
