// The clip frame of a TIFF companion.
#include "raster/kst_ttif.h"
