/* The host's print record, as the painter reads it when a document is
   printed or written to a metafile. */
#ifndef KSTMAP_PRINTPARM_H
#define KSTMAP_PRINTPARM_H

#include "../kstdefs.h"

typedef struct PRINTPARM {
  int32_t Length;         /* 0: size of the record, 48 */
  int32_t Scale;          /* 4: print scale denominator (below 1 counts as 1) */
  int8_t TypeBase;        /* 8: visual type = TypeBase + 3 x TypeMultiplier */
  int8_t TypeMultiplier;  /* 9 */
  int8_t Mirror;          /* 10: mirrored left to right when printed in bands */
  int8_t ColorModel;      /* 11: 0 RGB, 1 CMYK separations, 2 CMYK as RGB */
  int8_t Mode;            /* 12: 5 paints at screen resolution in bands */
  int8_t Reserved[18];    /* 13..30 */
  int8_t ClipByRegion;    /* 31: combine with the device's own clip instead of replacing it */
  double ResolutionX;     /* 32: dots per inch across (0 or less: the device's own) */
  double ResolutionY;     /* 40: dots per inch upwards (0 or less: the device's own) */
} PRINTPARM;

#ifdef __cplusplus
static_assert(sizeof(PRINTPARM) == 48, "PRINTPARM");
static_assert(offsetof(PRINTPARM, ClipByRegion) == 31, "PRINTPARM.ClipByRegion");
static_assert(offsetof(PRINTPARM, ResolutionX) == 32, "PRINTPARM.ResolutionX");
#endif

#endif
