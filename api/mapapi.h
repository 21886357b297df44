/* The exported C interface of the "map" family. Each subsystem keeps its
   functions in a header of its own under mapapi/; this header gathers them. */
#ifndef MAPAPI_H
#define MAPAPI_H

#include "kstdefs.h"
#include "mapapi/errors.h"
#include "mapapi/messages.h"

#endif /* MAPAPI_H */
