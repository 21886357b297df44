// Painting a TIFF companion through another coordinate system.
#include "raster/kst_ttif.h"
