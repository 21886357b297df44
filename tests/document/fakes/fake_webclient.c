/* Stand-ins of the web-service client libraries for the binding and
   drawing tests. Built several times: as the WMS client with every entry
   (FAKE_WMS), without one entry (FAKE_STRIP_<name>), and as a WCS client
   without its show entry (FAKE_WCS). The WMS stand-in opens any "WMS#"
   name, serves one image per request (one colour, or a pattern that codes
   each pixel's row and column) and records the last request; the test
   steers it through the fake* functions. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

/* Keeps an entry visible in the built library even when the build hides symbols by default, so it
   can be looked up by name at run time. */
#define API __attribute__((visibility("default")))

typedef struct { double X1, Y1, X2, Y2; } FRAME;
typedef struct { int32_t left, top, right, bottom; } BOX;

#ifdef FAKE_WMS
/* The handles of the open layers lie packed in the first layer_count slots. The settings below
   exist once for the whole library: a change through a fake* function shows on every layer, also
   on those opened earlier. */
static int64_t open_layers[64];
static int layer_count = 0;
static int epsg = 4326, type = 0, close_all_calls = 0;
static FRAME border = {0.5, 0.5, 0.6, 0.6};
static uint32_t transparent = 0x01010101u, colour = 0xFF808080u;
static int pattern = 0, image_calls = 0, fail_image = 0, extra_width = 0;
static BOX last_box;
static FRAME last_geo;
static int last_translate = -1;
static uint32_t* image = 0;
static int image_w = 0, image_h = 0;

/* The last image goes with the library. */
__attribute__((destructor)) static void release_image(void) {
  free(image);
  image = 0;
}

/* Sets what wmsGetEPSGCode, wmsGetBorder and wmsGetType answer from now on. A kind of 1 also makes
   wmsGetWMTSScale give its fixed scale. */
API void fakeSetLayer(int code, double x1, double y1, double x2, double y2, int kind) {
  epsg = code;
  border.X1 = x1, border.Y1 = y1, border.X2 = x2, border.Y2 = y2;
  type = kind;
}
/* pattern 0: every pixel the colour; 1: 0xFF, row, column, 0x40 (low bytes). */
API void fakeSetImage(uint32_t argb, int use_pattern, int fail, int wider) {
  colour = argb, pattern = use_pattern, fail_image = fail, extra_width = wider;
}
/* Hands out the box, frame and translate flag of the last request that passed the argument check,
   and returns the number of requests. Each pointer may be null when the test does not need that
   part. */
API int fakeLastRequest(BOX* box, FRAME* geo, int* translate) {
  if (box) *box = last_box;
  if (geo) *geo = last_geo;
  if (translate) *translate = last_translate;
  return image_calls;
}
API int fakeCloseAllCalls(void) { return close_all_calls; }
/* Puts back the counters, the image settings, the colours, the type and the EPSG code. The border,
   the open layers, the last request, the date and the balance of controls stay as they are. */
API void fakeReset(void) {
  image_calls = 0, close_all_calls = 0, fail_image = 0, extra_width = 0, pattern = 0;
  colour = 0xFF808080u, transparent = 0x01010101u, type = 0, epsg = 4326;
}

API int64_t wmsOpenWMSUn(const uint16_t* name) {
  if (!name || layer_count >= 64) return 0;
  /* Upper and lower case letters both pass. The comparison stops at the first letter that differs,
     so a name shorter than three letters is not read past its closing zero. */
  if (!((name[0] == 'W' || name[0] == 'w') && (name[1] == 'M' || name[1] == 'm') && (name[2] == 'S' || name[2] == 's')))
    return 0;
  open_layers[layer_count] = 1000 + layer_count;
  return open_layers[layer_count++];
}
/* The sum shows the caller that both integers arrived: 2 and 5 give 7. */
API int32_t wmsPortalMenu(intptr_t d, void* t, int32_t a, int32_t b) { (void)d, (void)t; return a + b; }
API void wmsCloseWMS(int64_t h) {
  for (int i = 0; i < layer_count; ++i)
    if (open_layers[i] == h) {
      /* The last handle fills the gap, which keeps the used slots packed: closing 1000 among 1000,
         1001, 1002 leaves 1002, 1001. An unknown handle changes nothing. */
      open_layers[i] = open_layers[--layer_count];
      return;
    }
}
API void wmsCloseAll(void) { layer_count = 0, ++close_all_calls; }
API int32_t wmsCount(void) { return layer_count; }
/* A zero handle gives 0; a handle other than zero is accepted without looking it up in
   open_layers. */
API int32_t wmsGetEPSGCode(int64_t h) { return h ? epsg : 0; }
API int32_t wmsGetBorder(int64_t h, FRAME* f) {
  if (!h || !f) return 0;
  *f = border;
  return 1;
}
API int32_t wmsGetImage(void) { return 0; }
#ifndef FAKE_STRIP_wmsGetImageEx
/* Draws the requested box into a buffer the library owns. The caller must not free it and may read
   it only until the next successful request, or until the library is unloaded. */
API char* wmsGetImageEx(int64_t h, BOX* box, FRAME* geo, FRAME* plane, int32_t translate, double scale, intptr_t doc,
                        int32_t number, void* target, int64_t control) {
  (void)plane, (void)scale, (void)doc, (void)number, (void)target;
  /* Counted before the arguments are checked, so a refused request shows in the count too. */
  ++image_calls;
  if (!h || !box || !geo || !control) return 0;
  /* Recorded before the forced failure below, so a test can still see what was asked for when no
     image came back. */
  last_box = *box, last_geo = *geo, last_translate = translate;
  if (fail_image) return 0;
  /* Both edges belong to the box: left 0 and right 9 make 10 columns. With extra_width 2 the image
     has 12, so a caller must take the row length from wmsGetImageSizeEx and not from its own box. */
  image_w = box->right - box->left + 1 + extra_width;
  image_h = box->bottom - box->top + 1;
  if (image_w < 1 || image_h < 1) return 0;
  free(image);
  image = (uint32_t*)malloc((size_t)image_w * (size_t)image_h * 4);
  if (!image) return 0;
  /* Rows follow each other without padding. In the pattern, row 2 and column 3 give 0xFF020340;
     row 258 codes as 2 again, since only the low byte is kept. */
  for (int r = 0; r < image_h; ++r)
    for (int c = 0; c < image_w; ++c)
      image[(size_t)r * image_w + c] =
          pattern ? 0xFF000040u | ((uint32_t)(r & 0xFF) << 16) | ((uint32_t)(c & 0xFF) << 8) : colour;
  return (char*)image;
}
#endif
API int32_t wmsGetError(void) { return 0; }
API double wmsGetWMTSScale(int64_t h, double s) { return h ? (type == 1 ? 25000.0 : s) : 0; }
API int32_t wmsGetImageSize(void) { return 0; }
/* Gives the size of the last image, so it has to come after wmsGetImageEx; before any image exists
   it answers 0. */
API int32_t wmsGetImageSizeEx(int64_t h, int32_t* w, int32_t* hh, int64_t control) {
  if (!h || !w || !hh || !control || !image) return 0;
  *w = image_w, *hh = image_h;
  return 1;
}
API int32_t wmsGetType(int64_t h) { return h ? type : 0; }
API int32_t wmsIsTranslate(int64_t h) { (void)h; return 0; }
/* One colour serves all layers, and the answer is the new colour, not the one it replaces. */
API uint32_t wmsSetTransparentColor(int64_t h, uint32_t c) { (void)h; return transparent = c; }
API uint32_t wmsGetTransparentColor(int64_t h) { (void)h; return transparent; }
API int32_t wmsEditWmsUn(intptr_t f, uint16_t* n, int32_t s, int32_t m) { (void)f, (void)n, (void)s; return m; }
API void wmsClearCacheUn(const uint16_t* n) { (void)n; }
static double date = 0;
API int32_t wmsGetGeoportalDateTime(int64_t h, double* d) { if (!h || !d) return 0; *d = date; return 1; }
API int32_t wmsSetGeoportalDateTime(int64_t h, double d) { if (!h) return 0; date = d; return 1; }
#ifndef FAKE_STRIP_wmsGetPortalVersionUn
API int32_t wmsGetPortalVersionUn(int64_t h, uint16_t* b, int32_t s) {
  if (!h || !b || s < 8) return 0;
  /* Four 16-bit units with the closing zero take 8 bytes. */
  b[0] = '1', b[1] = '.', b[2] = '3', b[3] = 0;
  return 1;
}
#endif
API int32_t wmsSetPortalVersionUn(int64_t h, const uint16_t* t) { return h && t ? 1 : 0; }
API int32_t wmsShowGeoportalDateTimeDialog(intptr_t a, intptr_t b) { (void)b; return a ? 1 : 0; }
API int32_t wmsGetShortNameUn(const uint16_t* n, uint16_t* b, int32_t s) { (void)n, (void)b, (void)s; return 0; }
static int controls = 0;
API void wmsDeleteControl(int64_t c) { if (c) --controls; }
/* Each control gets the same handle, 77; only the balance of created and deleted ones is kept.
   fakeControls gives 0 once each created control has been deleted. */
API int64_t wmsCreateControl(void) { ++controls; return 77; }
API int fakeControls(void) { return controls; }
API int32_t wmsGetBirFileType(const uint16_t* p) { (void)p; return 0; }
API int32_t wmsGetBirGeoportalString(const uint16_t* p, uint16_t* b, int32_t s) { (void)p, (void)b, (void)s; return 0; }
API int64_t wmsCreateSQLiteConnect(const uint16_t* p, int32_t z, int32_t w, int32_t h) { (void)p, (void)z, (void)w, (void)h; return 0; }
API int32_t wmsGetSQLiteMtwParams(int64_t c, void* b, void* p) { (void)c, (void)b, (void)p; return 0; }
API void wmsDeleteSQLiteConnect(int64_t c) { (void)c; }
API int32_t wmsGetSQLiteMatrixRange(int64_t c, double* a, double* b) { (void)c, (void)a, (void)b; return 0; }
API int32_t wmsGetSQLiteMatrixBlock(int64_t c, char* b, int32_t l, double v, int32_t r, int32_t k) {
  (void)c, (void)b, (void)l, (void)v, (void)r, (void)k;
  return 0;
}
API int32_t wmsGetSQLiteMatrixZoom(int64_t c) { (void)c; return 0; }
API int32_t wmsSaveBufToBmpFile(void) { return 0; }
#endif

#ifdef FAKE_WCS
static int wcs_layers = 0;
/* The handle is the new number of open layers, so the first layer gets 1. */
API int64_t wcsOpenWCS(const uint16_t* n) { (void)n; return ++wcs_layers; }
API void wcsCloseWCS(int64_t h) { if (h && wcs_layers > 0) --wcs_layers; }
API void wcsCloseAll(void) { wcs_layers = 0; }
API int32_t wcsCount(void) { return wcs_layers; }
API int32_t wcsGetRealName(const uint16_t* n, uint16_t* b, int32_t s) {
  (void)n;
  /* The name "x" and its closing zero take 4 bytes. */
  if (!b || s < 4) return 0;
  b[0] = 'x', b[1] = 0;
  return 1;
}
API int32_t wcsGetEPSGCode(int64_t h) { return h ? 3857 : 0; }
#endif
