/* Signs of a classifier's object kinds: the screen and print sign records,
   the primitives of a compound sign (a draw list, function 147; numbers
   count from 1) and the size of a kind's sign. With the print flag the
   print sign is read when the kind has one, else the screen sign. A null
   handle gives the failure result (0, the empty text for parameters). */
#ifndef KSTMAP_RSCSIGNS_H
#define KSTMAP_RSCSIGNS_H

#include "../kstdefs.h"
#include "signrecords.h"

KST_BEGIN_DECLS

KST_API int mapGetRscObjectFunction(HRSC hRsc, int incode);
KST_API int mapGetRscObjectParametersSize(HRSC hRsc, int incode);
KST_API const char* mapGetRscObjectParameters(HRSC hRsc, int incode);
KST_API int mapGetRscPrintObjectFunction(HRSC hRsc, int incode);
KST_API int mapGetRscPrintObjectParametersSize(HRSC hRsc, int incode);
KST_API const char* mapGetRscPrintObjectParameters(HRSC hRsc, int incode);
KST_API int mapGetRscPrimitiveCount(HRSC hRsc, int incode, int print);
KST_API int mapGetRscPrimitiveFunction(HRSC hRsc, int incode, int number, int print);
KST_API const char* mapGetRscPrimitiveParameters(HRSC hRsc, int incode, int number, int print);
KST_API int mapGetRscPrimitiveLength(HRSC hRsc, int incode, int number, int print);
KST_API int mapGetRscImageSuitable(HRSC hRsc, int local, int incode);
/* Drops the print sign; 1. */
KST_API int mapDeleteRscPrintObjectParameters(HRSC hRsc, int incode);
KST_API int mapGetRscImageSize(HRSC hRsc, int incode, IMAGESIZE* size, int length, const char* text);
KST_API int mapGetRscPrnImageSize(HRSC hRsc, int incode, IMAGESIZE* size, int length, const char* text);

KST_END_DECLS

#endif
