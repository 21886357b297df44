// Vegetation indices and colour bands of a TIFF companion.
#include "raster/kst_ttif.h"
