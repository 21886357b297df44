// The paint cell radius: the process-wide size of the cells in which a TIFF
// painted through another coordinate system is converted exactly once (at
// an anchor per cell) and interpolated inside. Radius r gives square cells
// of 2r + 1 screen pixels; 0 converts every pixel. Initially 3. Set while
// nothing paints; painters read it once per painting.
#ifndef KST_RASTER_TTIF_PAINTCELL_H
#define KST_RASTER_TTIF_PAINTCELL_H

#include <cstdint>

namespace kst {

// The radius and the values derived from it.
struct PAINTCELL {
  int32_t radius;    // r
  int32_t negative;  // -r
  int32_t twice;     // 2r
  int32_t side;      // 2r + 1
  double coef;       // 0.5 / (2r + 1)
};

// 1 after setting the radius, or 0 (nothing changed) for a negative one.
int SetPaintCellRadius(int radius);
int GetPaintCellRadius();
PAINTCELL GetPaintCell();

}  // namespace kst

#endif
