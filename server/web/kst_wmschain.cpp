/*
 * Passes a picture layer's requests to the process-wide WMS client by handle, and keeps the last
 * border, transparent colour and coordinate system locally. Without a handle, image, size, scale
 * and portal requests give 0 or null and do not reach the client. Opening drops the old handle
 * first, then brings the translator in line with the new layer's EPSG code.
 */
#include "server/web/kst_wmschain.h"

#include <algorithm>

#include "geodesy/kst_epsg.h"

namespace kst {

namespace {
constexpr double kTenDegrees = 0.17453292519943295;
}

// The frame is in radians. With the axis at 0.6807 (39 degrees) the limits are 0.5062 and 0.8552,
// so longitudes 0.40 to 0.70 become 0.5062 to 0.70.
void LimitLongitudes(DFRAME& frame, TTranslate& document) {
  const int kind = document.GetProjection();
  if (kind != 1 && kind != 17 && document.GetCoordinateSystem() != 5) return;
  const double axis = document.GetAxisMeridian();
  if (frame.Y1 < axis - kTenDegrees) frame.Y1 = axis - kTenDegrees;
  if (frame.Y2 > axis + kTenDegrees) frame.Y2 = axis + kTenDegrees;
}

WMSCHAIN::WMSCHAIN() {
  colours.SetIntensity(100);
  colours.BuildColors();
  // Agrees with the initial epsg of 4326, so GetTranslate has nothing to set while no handle is
  // held.
  translate.SetLatLonTranslate(9);
}

WMSCHAIN::~WMSCHAIN() { Close(); }

void WMSCHAIN::SetName(const char16_t* text) {
  name = text ? std::u16string(text) : std::u16string();
  if (name.size() > kNameLength - 1) name.resize(kNameLength - 1);
}

int WMSCHAIN::Open(const char16_t* text) {
  // Null returns before Close, so a layer already open is kept; any other name gives it up even
  // when the new open fails.
  if (!text) return 0;
  Close();
  handle = MapWMS().Open(text);
  GetTranslate();
  return handle ? 1 : 0;
}

void WMSCHAIN::Close() {
  if (handle) MapWMS().Close(handle);
  handle = 0;
}

TTranslate* WMSCHAIN::GetTranslate() {
  if (handle) {
    const int code = MapWMS().GetEPSGCode(handle);
    if (code != epsg) {
      MAPREGISTEREX reg{};
      DATUMPARAM datum{};
      ELLIPSOIDPARAM ellipsoid{};
      // A code the tables do not know leaves the translator as it was; the
      // code is stored all the same, so it is not looked up again.
      if (GetParametersForEPSG(code, &reg, &datum, &ellipsoid)) translate.SetProjection(&reg, &datum, &ellipsoid);
      epsg = code;
    }
  } else if (epsg != 4326) {
    epsg = 4326;
    translate.SetLatLonTranslate(9);
  }
  return &translate;
}

int WMSCHAIN::RefreshBorder() {
  if (!handle) return 0;
  // Filled aside, so a failed request leaves the stored border as it was.
  DFRAME fresh{};
  if (!MapWMS().GetBorder(handle, fresh)) return 0;
  border = fresh;
  return 1;
}

int WMSCHAIN::GetBorder(DFRAME& frame, TTranslate* document, int refresh) {
  // Without refresh the result is 1 even if the border was never filled and is still all zeros.
  // After a failed refresh the frame still gets the stored border.
  const int refreshed = refresh ? RefreshBorder() : 1;
  frame = border;
  if (document) LimitLongitudes(frame, *document);
  return refreshed;
}

double WMSCHAIN::GetScale(double scale) { return handle ? MapWMS().GetWMTSScale(handle, scale) : 0; }
int WMSCHAIN::GetType() { return handle ? MapWMS().GetType(handle) : 0; }
int WMSCHAIN::IsTranslateWMS() { return handle ? MapWMS().IsTranslateWMS(handle) : 0; }

uint32_t WMSCHAIN::SetTransparentColor(uint32_t colour) {
  // Each outcome is also stored, so GetTransparentColor(0) can repeat it later without asking the
  // client.
  if (!MapWMS().Available()) return transparent = 0;
  if (!handle) return transparent = kNoWmsColour;
  return transparent = MapWMS().SetTransparentColor(handle, colour);
}

uint32_t WMSCHAIN::GetTransparentColor(int refresh) {
  if (refresh && handle) transparent = MapWMS().GetTransparentColor(handle);
  return transparent;
}

int WMSCHAIN::GetSize(int& width, int& height, TPaintControl& paint) {
  return handle ? MapWMS().GetImageSize(handle, width, height, paint) : 0;
}

char* WMSCHAIN::GetImageEx(RECT& rect, DFRAME& geo, DFRAME& plane, int translateFlag, double scale, HMAP document,
                           int number, DIBCONTEXT* target, TPaintControl& paint) {
  if (!handle) return nullptr;
  return MapWMS().GetImageEx(handle, rect, geo, plane, translateFlag, scale, document, number, target, paint);
}

int WMSCHAIN::SetPortalVersion(const char16_t* text) { return handle ? MapWMS().SetPortalVersion(handle, text) : 0; }
int WMSCHAIN::GetPortalVersion(char16_t* buffer, int size) {
  return handle ? MapWMS().GetPortalVersion(handle, buffer, size) : 0;
}
int WMSCHAIN::SetGeoportalDateTime(double date) { return handle ? MapWMS().SetGeoportalDateTime(handle, date) : 0; }
int WMSCHAIN::GetGeoportalDateTime(double* date) {
  return handle ? MapWMS().GetGeoportalDateTime(handle, date) : 0;
}

int WMSCHAIN::ClearCacheByName(const char16_t* layerName) {
  if (!MapWMS().Available() || !layerName) return 0;
  MapWMS().ClearCacheByName(layerName);
  return 1;
}

}  // namespace kst
