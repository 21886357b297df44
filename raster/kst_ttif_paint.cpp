// Painting a TIFF companion in its own coordinate system.
#include "raster/kst_ttif.h"
