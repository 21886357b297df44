#include "raster/kst_ttif.h"
