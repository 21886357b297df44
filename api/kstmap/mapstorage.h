/* The storages that documents share for their vector maps. */
#ifndef KSTMAP_MAPSTORAGE_H
#define KSTMAP_MAPSTORAGE_H

#include "../kstdefs.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 1 while the common read buffer of the map storages exists, else 0. */
KST_API int mapIsCommonBufferActive(void);

#ifdef __cplusplus
}
#endif

#endif
