/* Reference tables: ellipsoids, map types, projection kinds and height
   systems in their display order, and the name of any code in the current
   message language (2 Russian, any other English).

   8-bit texts are in the ANSI code page; every buffer size is in bytes, so
   a wide buffer of size n holds n/2 characters with the terminator. A
   position counts from 1. */
#ifndef KSTMAP_REFTABLES_H
#define KSTMAP_REFTABLES_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* 48 ellipsoids; 15 map types in Russian, 13 otherwise; 25 projection
   kinds; 28 height systems. */
KST_API int mapGetEllipsoidCount(void);
KST_API int mapGetMapTypeCount(void);
KST_API int mapGetProjectionCount(void);
KST_API int mapGetHeightSystemCount(void);

/* Name of ellipsoid code 1..47 (returns the code), of the user ellipsoid
   1000 (returns 1000), else "Undefined" (returns -1); 0 for a null buffer or
   a size below 1. The wide form returns the characters written with the
   terminator. */
KST_API int mapGetEllipsoidNameByCode(int code, char* name, int size);
KST_API int mapGetEllipsoidNameByCodeUn(int code, WCHAR* name, int size);

/* Names of map types (1..23), projection kinds (1..40) and height systems
   (1..29); any other code is "Undefined". The 8-bit forms return the bytes
   written with the terminator (0 for a null buffer, a size below 1 or a
   name that had to be cut); the wide forms return 1 (0 for a null buffer or
   a size below 2) and cut a long name. */
KST_API int mapGetMapTypeByCode(int code, char* name, int size);
KST_API int mapGetMapTypeByCodeUn(int code, WCHAR* name, int size);
KST_API int mapGetProjectionNameByCode(int code, char* name, int size);
KST_API int mapGetProjectionNameByCodeUn(int code, WCHAR* name, int size);
KST_API int mapGetHeightSystemNameByCode(int code, char* name, int size);
KST_API int mapGetHeightSystemNameByCodeUn(int code, WCHAR* name, int size);

/* Entry n of a display list: its code and its name. 0 for a null buffer or
   code, a size below 1 or a position outside the list (the code is then 0
   and the caller's buffer untouched; the wide projection and height-system
   forms write an empty name). */
KST_API int mapGetEllipsoidByNumber(int number, LONG* code, char* name, int size);
KST_API int mapGetEllipsoidByNumberUn(int number, LONG* code, WCHAR* name, int size);
KST_API int mapGetMapTypeByNumber(int number, LONG* code, char* name, int size);
KST_API int mapGetMapTypeByNumberUn(int number, LONG* code, WCHAR* name, int size);
KST_API int mapGetProjectionByNumber(int number, LONG* code, char* name, int size);
KST_API int mapGetProjectionByNumberUn(int number, LONG* code, WCHAR* name, int size);
KST_API int mapGetHeightSystemByNumber(int number, LONG* code, char* name, int size);
KST_API int mapGetHeightSystemByNumberUn(int number, LONG* code, WCHAR* name, int size);

/* Register fields used by projection kind 1..40 (0x01 axis meridian, 0x02
   main point parallel, 0x04 first and 0x08 second main parallel, 0x10 false
   easting, 0x20 false northing, 0x40 scale factor); 0 for another kind. */
KST_API int mapGetProjectionParameters(int kind);

KST_END_DECLS

#endif
