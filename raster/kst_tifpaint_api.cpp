// The exported paint cell radius (kstmap/tifpaint.h).
#include "kstmap/tifpaint.h"

#include "platform/kst_guard.h"
#include "raster/kst_ttif_paintcell.h"

extern "C" {

KST_API int mapSetRstPaintCellRadius_Tiff(int radius) { return KST_TRY(0, true, kst::SetPaintCellRadius(radius)); }
KST_API int mapGetRstPaintCellRadius_Tiff(void) { return KST_TRY(0, true, kst::GetPaintCellRadius()); }

}  // extern "C"
