// One WMS or WMTS picture layer of a document (WMSCHAIN): its view settings,
// the client's handle, its name, the extent the client gives, its
// coordinate system and a stored border metric. The document's TMapControl
// keeps the layers in a doubly linked chain numbered from 1 (drawn first).
#ifndef KST_SERVER_WEB_WMSCHAIN_H
#define KST_SERVER_WEB_WMSCHAIN_H

#include <cstdint>
#include <string>

#include "foundation/kst_colors.h"
#include "geodesy/kst_translate.h"
#include "kstdefs.h"
#include "kstmap/wms.h"
#include "objects/kst_dataedit.h"
#include "server/web/kst_weblibrary.h"

namespace kst {

class TPaintControl;

struct WMSCHAIN {
  enum : int { kNameLength = 4096 };
  // The layer's colours: brightness and contrast with their curve; the
  // intensity is the opacity level (0..100).
  WMSCHAIN();
  // Closes the handle through the client.
  ~WMSCHAIN();
  WMSCHAIN(const WMSCHAIN&) = delete;
  WMSCHAIN& operator=(const WMSCHAIN&) = delete;

  // Closes a handle held, opens the name through the client and refreshes
  // the translator: 1 when a handle was obtained, 0 (also for null).
  int Open(const char16_t* name);
  void Close();
  // The layer's system: refreshed from the client's EPSG code (geographic
  // WGS 84 without a handle).
  TTranslate* GetTranslate();
  // The stored border with its longitudes limited by the translator's
  // projection (see LimitLongitudes); with refresh, the client is asked
  // first and the result is the success of that.
  int GetBorder(DFRAME& frame, TTranslate* document, int refresh);
  // Asks the client for the border (when library and handle are present):
  // 1 when it was filled.
  int RefreshBorder();
  double GetScale(double scale);
  int GetType();
  int IsTranslateWMS();
  // Record form 0xFFBBGGRR in and out.
  uint32_t SetTransparentColor(uint32_t colour);
  uint32_t GetTransparentColor(int refresh);
  int GetSize(int& width, int& height, TPaintControl& paint);
  char* GetImageEx(RECT& rect, DFRAME& geo, DFRAME& plane, int translate, double scale, HMAP document, int number,
                   DIBCONTEXT* target, TPaintControl& paint);
  int SetPortalVersion(const char16_t* text);
  int GetPortalVersion(char16_t* buffer, int size);
  int SetGeoportalDateTime(double date);
  int GetGeoportalDateTime(double* date);
  int ClearCacheByName(const char16_t* layerName);
  int Adjust() { return 0; }
  // Stores at most 4095 characters.
  void SetName(const char16_t* text);

  // Opacity level (the intensity of the colours).
  int Level() const { return colours.GetIntensity(); }

  WMSCHAIN* next = nullptr;
  WMSCHAIN* previous = nullptr;
  int32_t visible = 1;
  int32_t viewOrder = 0;
  int32_t epsg = 4326;
  int32_t upperScale = 320000000;
  int32_t lowerScale = 1;
  TBaseColors colours;
  uint32_t transparent = kNoWmsColour;
  int64_t handle = 0;
  std::u16string name;
  DFRAME border{};
  TTranslate translate;
  TDataEdit borderMetric;
  int32_t showByBorder = 0;
};

// Limits a geodetic frame's longitudes to the axis meridian +-10 degrees
// when the document projection is of kind 1 or 17 or its coordinate system
// of kind 5.
void LimitLongitudes(DFRAME& frame, TTranslate& document);

}  // namespace kst

#endif
