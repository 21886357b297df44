/* Coordinates as texts and the units of heights. Texts are 8-bit in the
   ANSI code page (English, or Russian when the library's language is 2);
   the Un forms give UTF-16 into buffers whose size is in bytes. A text
   that does not fit its buffer is cut. */
#ifndef KSTMAP_POINTTEXT_H
#define KSTMAP_POINTTEXT_H

#include "../kstdefs.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 0 metres, 1 feet (heights only): stores and returns it; 0 otherwise. */
KST_API int mapSetCurrentUnitsFormat(int format);
KST_API int mapGetCurrentUnitsFormat(void);
/* A geodetic point (radians) in style 0 radians, 1 degrees (b and l are
   left in degrees), 2 degrees, minutes and seconds; a height above -20000
   and not 0 is shown. Nothing for a null argument or size below 81. */
KST_API void mapGeoToString(double* b, double* l, double* h, char* buffer, int size, int style, int mapType,
                            int ellipsoid);
/* One angle (radians) as degrees, minutes and seconds followed by the
   seconds sign; longitude non-zero gives three-digit degrees. Nothing for
   size <= 15. */
KST_API void mapGeoToGradString(double angle, char* buffer, int size, int longitude);
/* A plane point in metres; a height above -111111 is shown. Nothing for a
   null argument or size <= 80. */
KST_API void mapPlaneToString(double* x, double* y, double* h, char* buffer, int size, int mapType);
/* The characters written, 0 for a null buffer. */
KST_API int mapPlaneToStringUn(double* x, double* y, double* h, WCHAR* buffer, int size, int mapType);
/* Digits grouped by blanks; 1, or 0 for a null buffer or size below 16. */
KST_API int mapLongToString(int32_t value, char* buffer, int size);

#ifdef __cplusplus
}
#endif

#endif /* KSTMAP_POINTTEXT_H */
