// The entries of the web-service client libraries that the library loads at
// run time: the picture-layer client "MOLVAR64.DLL" (WMS and WMTS layers,
// ".BIR" descriptors, tile stores), the feature client "FARSEN64.DLL" (WFS)
// and the coverage client "VOLNIK64.DLL" (WCS). Both the binding of server/
// and our own client libraries in platform/ use these signatures, so the two
// sides cannot disagree. Strings are UTF-16, buffer sizes in bytes, layer
// and control handles opaque 64-bit values (0: none).
#ifndef KST_PLATFORM_WEBCLIENT_H
#define KST_PLATFORM_WEBCLIENT_H

#include <cstdint>

#include "kstdefs.h"
#include "kstmap/wms.h"

extern "C" {

// ---- picture layers (WMS 1.3.0 and WMTS 1.0) ----
// Opens a layer named "WMS#..." or "WMTS#..."; the handle, 0 when it cannot be.
using WmsOpenWMSUn = int64_t (*)(const WCHAR* name);
using WmsPortalMenu = int32_t (*)(HMAP document, void* taskParm, int32_t a, int32_t b);
using WmsCloseWMS = void (*)(int64_t layer);
using WmsCloseAll = void (*)();
// Layers the client holds open.
using WmsCount = int32_t (*)();
using WmsGetEPSGCode = int32_t (*)(int64_t layer);
// The layer's extent as geodetic coordinates in radians of its own system
// (X latitudes, Y longitudes): non-zero when filled.
using WmsGetBorder = int32_t (*)(int64_t layer, DFRAME* frame);
using WmsGetImage = int32_t (*)();
// An image of rect's size (right - left + 1 by bottom - top + 1 pixels) of
// the geodetic frame (the layer's system, radians): 32-bit 0xAARRGGBB rows,
// top first, owned by the control (valid until its next image); null when
// none could be made.
using WmsGetImageEx = char* (*)(int64_t layer, RECT* rect, DFRAME* geo, DFRAME* plane, int32_t translate,
                                double scale, HMAP document, int32_t number, DIBCONTEXT* target, int64_t control);
using WmsGetError = int32_t (*)();
using WmsGetWMTSScale = double (*)(int64_t layer, double scale);
using WmsGetImageSize = int32_t (*)();
// Width and height of the image the control last made for the layer.
using WmsGetImageSizeEx = int32_t (*)(int64_t layer, int32_t* width, int32_t* height, int64_t control);
// 0 a WMS layer, 1 a tiled (WMTS) layer.
using WmsGetType = int32_t (*)(int64_t layer);
using WmsIsTranslate = int32_t (*)(int64_t layer);
// Colours 0xAARRGGBB; 0x01010101 none.
using WmsSetTransparentColor = uint32_t (*)(int64_t layer, uint32_t colour);
using WmsGetTransparentColor = uint32_t (*)(int64_t layer);
using WmsEditWmsUn = int32_t (*)(intptr_t first, WCHAR* name, int32_t size, int32_t mode);
using WmsClearCacheUn = void (*)(const WCHAR* name);
using WmsGetGeoportalDateTime = int32_t (*)(int64_t layer, double* date);
using WmsSetGeoportalDateTime = int32_t (*)(int64_t layer, double date);
using WmsGetPortalVersionUn = int32_t (*)(int64_t layer, WCHAR* buffer, int32_t size);
using WmsSetPortalVersionUn = int32_t (*)(int64_t layer, const WCHAR* text);
using WmsShowGeoportalDateTimeDialog = int32_t (*)(intptr_t a, intptr_t b);
using WmsGetShortNameUn = int32_t (*)(const WCHAR* name, WCHAR* buffer, int32_t size);
using WmsDeleteControl = void (*)(int64_t control);
using WmsCreateControl = int64_t (*)();
// 1 a layer description, 2 a tile store, other values neither.
using WmsGetBirFileType = int32_t (*)(const WCHAR* path);
using WmsGetBirGeoportalString = int32_t (*)(const WCHAR* path, WCHAR* buffer, int32_t size);
using WmsCreateSQLiteConnect = int64_t (*)(const WCHAR* path, int32_t zoom, int32_t width, int32_t height);
using WmsGetSQLiteMtwParams = int32_t (*)(int64_t connect, void* build, void* projection);
using WmsDeleteSQLiteConnect = void (*)(int64_t connect);
using WmsGetSQLiteMatrixRange = int32_t (*)(int64_t connect, double* highest, double* lowest);
using WmsGetSQLiteMatrixBlock = int32_t (*)(int64_t connect, char* buffer, int32_t length, double value,
                                            int32_t row, int32_t column);
using WmsGetSQLiteMatrixZoom = int32_t (*)(int64_t connect);
using WmsSaveBufToBmpFile = int32_t (*)();

// ---- coverage layers (WCS) ----
using WcsOpenWCS = int64_t (*)(const WCHAR* name);
using WcsCloseWCS = void (*)(int64_t layer);
using WcsCloseAll = void (*)();
using WcsCount = int32_t (*)();
// The local file (a GeoTIFF) that stands for the layer: non-zero when written.
using WcsGetRealName = int32_t (*)(const WCHAR* name, WCHAR* buffer, int32_t size);
using WcsShowWCS = int32_t (*)(int64_t layer, HMAP document, int32_t number, DFRAME* frame);
using WcsGetEPSGCode = int32_t (*)(int64_t layer);

// ---- feature layers (WFS) ----
using WfsOpenWFS = int64_t (*)(const WCHAR* name);
using WfsCloseWFS = void (*)(int64_t layer);
using WfsCloseAll = void (*)();
using WfsCount = int32_t (*)();
// The local file (GML) that stands for the layer: non-zero when written.
using WfsGetRealName = int32_t (*)(const WCHAR* name, WCHAR* buffer, int32_t size);
using WfsTransaction = int32_t (*)(int64_t a, int64_t b, void* head, int32_t number);
}

#endif
