/* WMS and WMTS picture layers of a document, services of the web-service
   client library and the local-file names of WCS and WFS layers.

   A layer is opened by a name beginning "WMS#" or "WMTS#" (any letter case);
   n is a layer number, 1 the first (lowest, drawn first), and a number
   outside 1..count is a bad number. Strings of the Un functions are UTF-16,
   the 8-bit twins use the ANSI code page; buffer sizes are in bytes.
   Colours given and returned are 0x00BBGGRR, 0xFFFFFFFF meaning none.
   These functions store no error code; the client library's absence is
   reported (60107, or 60108 naming a missing entry) while messages are on. */
#ifndef KSTMAP_WMS_H
#define KSTMAP_WMS_H

#include "../kstdefs.h"
#include "geodesy.h"

KST_BEGIN_DECLS

/* A picture to draw into: the top row, the distance in bytes from one row to
   the next in memory (row r lies at Top - r x Stride), the number of rows, 3
   or 4 bytes per pixel and one value carried along unchanged. */
typedef struct DIBCONTEXT {
  char* Top;
  int32_t Stride;
  int32_t Rows;
  int32_t BytesPerPixel;
  int32_t Extra;
} DIBCONTEXT;

/* ---- opening, closing, naming ---- */
/* A new document holding the layer; 0 on failure. */
KST_API HMAP mapOpenWMS(const char* name);
KST_API HMAP mapOpenWMSUn(const WCHAR* name);
/* Adds the layer to the document: its number (an open name gives its
   number again); 0 for a null document or name or on failure. */
KST_API int32_t mapOpenWMSForMap(HMAP document, const char* name);
KST_API int32_t mapOpenWMSForMapUn(HMAP document, const WCHAR* name);
/* Closes layer n, every layer for 0. */
KST_API void mapCloseWMS(HMAP document, int32_t n);
KST_API int32_t mapGetWMSCount(HMAP document);
/* The name in 8 bits in one process-wide buffer, valid until the next call;
   "" for a null document or a bad number. */
KST_API const char* mapGetWMSName(HMAP document, int32_t n);
/* Copies the name (size/2 - 1 characters): 1, also for a bad number (then
   ""); 0 for a null document or buffer or size below 2. */
KST_API int32_t mapGetWMSNameUn(HMAP document, int32_t n, WCHAR* name, int32_t size);
/* The number of the first layer of the name (any case); 0 when none. */
KST_API int32_t mapGetWmsNumberByName(HMAP document, const WCHAR* name);
/* Refreshes the layer's border from the client and stores the new name when
   one is given (the layer is not reopened): 1, or 0. */
KST_API int32_t mapChangeWMS(HMAP document, int32_t n, const char* name);
KST_API int32_t mapChangeWMSUn(HMAP document, int32_t n, const WCHAR* name);
/* Moves layer from to number to: 1, or 0 when equal or either is bad. */
KST_API int32_t mapChangeOrderWmsShow(HMAP document, int32_t from, int32_t to);
/* Reopens every layer after clearing its cache (name, date and version
   kept): 1, or 0 when there was none. */
KST_API int32_t mapClearWmsCache(HMAP document);

/* ---- coordinate system and frames ---- */
/* The EPSG code stored for the layer; 0. */
KST_API int32_t mapGetWMSEPSGCode(HMAP document, int32_t n);
/* The layer's extent in the document's plane metres (X north, Y east): 1,
   or 0 when the client gives no border. */
KST_API int32_t mapGetWMSPlaneFrame(HMAP document, int32_t n, DFRAME* frame);
/* The stored extent in radians of the layer's system (X latitudes, Y
   longitudes), longitudes limited to 10 degrees about the document's axis
   meridian for Gauss-Krueger and UTM documents: 1, or 0. */
KST_API int32_t mapGetWMSGeoFrame(HMAP document, int32_t n, DFRAME* frame);
/* Fills the layer's register, datum and ellipsoid (nulls skipped): 1, or 0. */
KST_API int32_t mapGetWMSProjectionData(HMAP document, int32_t n, MAPREGISTEREX* reg, DATUMPARAM* datum,
                                        ELLIPSOIDPARAM* ellipsoid);
/* 1 when any layer is marked translating by the client. */
KST_API int32_t mapIsTranslateWMS(HMAP document);

/* ---- view settings ---- */
/* View codes: 0 hidden, 1 opaque, 2..5 by falling opacity (80, 62, 37, 20),
   negative shows at the opacity kept; -1 for a bad number, 0 for a null
   document. */
KST_API int32_t mapGetWMSView(HMAP document, int32_t n);
KST_API int32_t mapSetWMSView(HMAP document, int32_t n, int32_t view);
/* Drawing pass: 0 below the vector maps, 1 above; the setter stores the
   value as given. 0 for a null document or a bad number. */
KST_API int32_t mapGetWMSViewOrder(HMAP document, int32_t n);
KST_API int32_t mapSetWMSViewOrder(HMAP document, int32_t n, int32_t order);
/* Opacity level 0..100 (the setter clamps); -1 for a bad number. */
KST_API int32_t mapGetWMSTransparent(HMAP document, int32_t n);
KST_API int32_t mapSetWMSTransparent(HMAP document, int32_t n, int32_t level);
/* Brightness and contrast, -16..16 (the setters clamp); 0. */
KST_API int32_t mapGetWMSBright(HMAP document, int32_t n);
KST_API int32_t mapSetWMSBright(HMAP document, int32_t n, int32_t value);
KST_API int32_t mapGetWMSContrast(HMAP document, int32_t n);
KST_API int32_t mapSetWMSContrast(HMAP document, int32_t n, int32_t value);
/* The colour kept as the layer's transparent colour; 0xFFFFFFFF gives none.
   0xFFFFFFFF for a null document, 0x01010101 for a bad number. */
KST_API COLORREF mapSetWMSTransparentColor(HMAP document, int32_t n, COLORREF colour);
/* The colour kept (not asked from the client); 0xFFFFFFFF for none, a null
   document or a bad number. */
KST_API COLORREF mapGetWMSTransparentColor(HMAP document, int32_t n);
/* The scale denominators between which the layer is drawn (a lower limit
   below 2 means none): 1, or 0 with the outputs untouched. */
KST_API int32_t mapGetWMSRangeScaleVisible(HMAP document, int32_t n, int32_t* lower, int32_t* upper);
KST_API int32_t mapSetWMSRangeScaleVisible(HMAP document, int32_t n, int32_t lower, int32_t upper);

/* Border metrics of layers are not kept through this interface: these
   functions do nothing and return 0. */
KST_API int32_t mapSetWMSBorder(HMAP document, int32_t n, HOBJ object);
KST_API int32_t mapGetWMSBorder(HMAP document, int32_t n, HOBJ object);
KST_API int32_t mapDeleteWMSBorder(HMAP document, int32_t n);
KST_API int32_t mapCheckExistenceWMSBorder(HMAP document, int32_t n);
KST_API int32_t mapShowWMSByBorder(HMAP document, int32_t n, int32_t flag);
KST_API int32_t mapCheckShowWMSByBorder(HMAP document, int32_t n);

/* ---- portal version and date ---- */
/* The client's results; 0 for a null document, a bad number or no client.
   The 8-bit version is converted into at most 255 characters (null: "");
   mapGetPortalVersion writes at most 64 bytes. */
KST_API int32_t mapSetPortalVersion(HMAP document, int32_t n, const char* version);
KST_API int32_t mapSetPortalVersionUn(HMAP document, int32_t n, const WCHAR* version);
KST_API int32_t mapGetPortalVersion(HMAP document, int32_t n, char* version);
KST_API int32_t mapGetPortalVersionUn(HMAP document, int32_t n, WCHAR* version, int32_t size);
KST_API int32_t mapSetGeoportalDateTime(HMAP document, int32_t n, double date);
KST_API int32_t mapGetGeoportalDateTime(HMAP document, int32_t n, double* date);
/* The client's dialog of the two values; 0 when the first is 0. */
KST_API int32_t mapShowGeoportalDateTimeDialog(intptr_t first, intptr_t second);
/* The client's portal menu with the task parameters; 0 without client. */
KST_API int32_t mapPortalMenu(HMAP document, void* taskParm, int32_t a, int32_t b);

/* ---- services of the client library ---- */
/* Edits a layer name in place (size bytes): the client's result, 0. */
KST_API int32_t mapEditWms(intptr_t first, char* name, int32_t size, int32_t mode);
KST_API int32_t mapEditWmsUn(intptr_t first, WCHAR* name, int32_t size, int32_t mode);
/* The client's short name of a layer name (size bytes): its result, 0. */
KST_API int32_t mapGetShortWMSName(const char* name, char* shortName, int32_t size);
KST_API int32_t mapGetShortWMSNameUn(const WCHAR* name, WCHAR* shortName, int32_t size);

/* ---- painting ---- */
/* Places the view picture on the rectangle, clears it when erase is set,
   draws layer n into it and copies it to the device context when one is
   given: 1, or 0 (the frame is not used). */
KST_API int32_t mapPaintWMS(HMAP document, int32_t n, HDC dc, int32_t erase, RECT* rect, DFRAME* frame);
/* Composes an image of 32-bit 0xAARRGGBB pixels (rows top first, covering
   the part of the view the layer covers) for layer n into the picture
   (null: the document's own): 1 composed or nothing to compose into, 0 for
   a null document, a bad number or a null image, -1 when stopped. */
KST_API int32_t mapCallPaintWMS(HMAP document, int32_t n, DIBCONTEXT* picture, const char* image);
/* -1 when the document's paint is asked to stop, else 0. */
KST_API int32_t mapCheckBreakWCS(HMAP document);

/* ---- local files of coverage and feature layers ---- */
/* The name of the local file that stands for a "WCS#" (a GeoTIFF height
   matrix) or "WFS#" (a GML feature collection) layer, fetched from the
   service: non-zero when written; 0 when the client cannot be loaded or
   lacks the entry. */
KST_API int32_t mapGetRealWCSName(const WCHAR* name, WCHAR* buffer, int32_t size);
KST_API int32_t mapGetRealWFSName(const WCHAR* name, WCHAR* buffer, int32_t size);

KST_END_DECLS

#endif
