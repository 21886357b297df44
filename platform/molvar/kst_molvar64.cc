// Our WMS client library, loaded as "MOLVAR64.DLL" (libmolvar64.so): WMS
// 1.3.0 layers over HTTP (GetCapabilities when a layer opens, GetMap for
// each image), PNG and JPEG answers decoded to 32-bit 0xAARRGGBB rows, and
// ".BIR" descriptors that name a layer.
//
// A layer name is "WMS#" and a connection text of "key=value" pairs joined
// by '&': url (the service endpoint, http or https), layers, styles (empty
// by default), crs ("EPSG:4326" or "EPSG:3857"), format ("image/png").
// A ".BIR" descriptor is a text file whose first non-empty line is a layer
// name. Anything the service answers other than an image of exactly the
// size asked (an exception report, an HTTP error, a cut or undecodable
// image) gives no image: the caller then draws nothing.
#include <png.h>
#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>

#include <cmath>
#include <csetjmp>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "kst_webcommon.h"
#include "kstdefs.h"
#include "kstmap/wms.h"

#define MOLVAR_API extern "C" __attribute__((visibility("default")))

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kNone = 0x01010101;
constexpr int kMaxSide = 16384;

struct Layer {
  std::string name;
  std::string url, layers, styles, format;
  int epsg = 4326;
  bool hasBorder = false;
  DFRAME border{};  // radians: X latitudes, Y longitudes
  uint32_t transparent = kNone;
  double date = 0;
  std::string version = "1.3.0";
};

struct Control {
  std::vector<uint32_t> image;
  int64_t layer = 0;
  int width = 0, height = 0;
};

std::mutex lock;
std::map<int64_t, std::unique_ptr<Layer>> layers;
std::set<Control*> controls;
int64_t nextHandle = 0x5A10;

Layer* Find(int64_t handle) {
  auto it = layers.find(handle);
  return it == layers.end() ? nullptr : it->second.get();
}

using kstweb::Lower;

// The text of the first element <tag>...</tag> in [from, to), "" when none.
std::string Element(const std::string& xml, const std::string& tag, size_t from, size_t to, size_t* at = nullptr) {
  const std::string open = "<" + tag + ">", close = "</" + tag + ">";
  const size_t a = xml.find(open, from);
  if (a == std::string::npos || a >= to) return "";
  const size_t b = xml.find(close, a);
  if (b == std::string::npos || b > to) return "";
  if (at) *at = a;
  return xml.substr(a + open.size(), b - a - open.size());
}

bool Number(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end != text.c_str() && std::isfinite(value);
}

// The geographic box of the named layer in a WMS 1.3.0 capabilities
// document: the EX_GeographicBoundingBox that follows its <Name> before the
// next layer begins.
bool LayerBorder(const std::string& xml, const std::string& name, DFRAME& border) {
  const std::string key = "<Name>" + name + "</Name>";
  const size_t at = xml.find(key);
  if (at == std::string::npos) return false;
  size_t end = xml.find("<Layer", at);
  const size_t close = xml.find("</Layer>", at);
  if (end == std::string::npos || (close != std::string::npos && close < end)) end = close;
  if (end == std::string::npos) end = xml.size();
  const std::string box = Element(xml, "EX_GeographicBoundingBox", at, end);
  if (box.empty()) return false;
  double w, e, s, n;
  if (!Number(Element(box, "westBoundLongitude", 0, box.size()), w) ||
      !Number(Element(box, "eastBoundLongitude", 0, box.size()), e) ||
      !Number(Element(box, "southBoundLatitude", 0, box.size()), s) ||
      !Number(Element(box, "northBoundLatitude", 0, box.size()), n) || w > e || s > n)
    return false;
  border = DFRAME{s * kPi / 180, w * kPi / 180, n * kPi / 180, e * kPi / 180};
  return true;
}

// ---- decoding ----

bool DecodePng(const std::string& bytes, std::vector<uint32_t>& pixels, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  if (image.width < 1 || image.height < 1 || image.width > kMaxSide || image.height > kMaxSide) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_BGRA;  // bytes blue, green, red, alpha: 0xAARRGGBB
  pixels.assign(size_t(image.width) * image.height, 0);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  // A cut stream that libpng reads with a warning is still refused.
  const bool clean = (image.warning_or_error & PNG_IMAGE_ERROR) == 0 && image.message[0] == 0;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  png_image_free(&image);
  return clean;
}

struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

void JpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void JpegWarn(j_common_ptr info, int level) {
  if (level < 0) std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

bool DecodeJpeg(const std::string& bytes, std::vector<uint32_t>& pixels, int& width, int& height) {
  jpeg_decompress_struct info{};
  JpegError error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JpegFail;
  error.manager.emit_message = JpegWarn;  // a cut stream warns: refused
  std::vector<unsigned char> row;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  if (info.output_width < 1 || info.output_height < 1 || info.output_width > kMaxSide ||
      info.output_height > kMaxSide || info.output_components != 3) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  width = static_cast<int>(info.output_width);
  height = static_cast<int>(info.output_height);
  pixels.assign(size_t(width) * height, 0);
  row.resize(size_t(width) * 3);
  while (info.output_scanline < info.output_height) {
    unsigned char* line = row.data();
    const int r = static_cast<int>(info.output_scanline);
    if (jpeg_read_scanlines(&info, &line, 1) != 1) break;
    uint32_t* out = pixels.data() + size_t(r) * width;
    for (int k = 0; k < width; ++k)
      out[k] = 0xFF000000u | (uint32_t(row[3 * k]) << 16) | (uint32_t(row[3 * k + 1]) << 8) | row[3 * k + 2];
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

bool DecodeImage(const std::string& bytes, std::vector<uint32_t>& pixels, int& width, int& height) {
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0)
    return DecodePng(bytes, pixels, width, height);
  if (bytes.size() >= 3 && std::memcmp(bytes.data(), "\xFF\xD8\xFF", 3) == 0)
    return DecodeJpeg(bytes, pixels, width, height);
  return false;
}

// The request box in the layer's CRS from a geodetic frame in radians.
bool RequestBox(const Layer& layer, const DFRAME& geo, std::string& box) {
  char text[160];
  if (layer.epsg == 4326) {
    // WMS 1.3.0 orders EPSG:4326 latitude first.
    std::snprintf(text, sizeof text, "%.12f,%.12f,%.12f,%.12f", geo.X1 * 180 / kPi, geo.Y1 * 180 / kPi,
                  geo.X2 * 180 / kPi, geo.Y2 * 180 / kPi);
  } else if (layer.epsg == 3857) {
    constexpr double r = 6378137.0;
    auto north = [](double b) { return r * std::log(std::tan(kPi / 4 + b / 2)); };
    std::snprintf(text, sizeof text, "%.6f,%.6f,%.6f,%.6f", r * geo.Y1, north(geo.X1), r * geo.Y2, north(geo.X2));
  } else {
    return false;
  }
  box = text;
  return true;
}

std::string FirstLayer(const std::string& list) { return list.substr(0, list.find(',')); }

}  // namespace

MOLVAR_API int64_t wmsOpenWMSUn(const WCHAR* name) {
  const std::string text = kstweb::ToUtf8(name);
  if (Lower(text.substr(0, 4)) != "wms#") return 0;  // tiled (WMTS) layers are not served
  auto parms = kstweb::ParseConnection(text.substr(4));
  if (parms.empty() || parms["layers"].empty()) return 0;
  auto layer = std::make_unique<Layer>();
  layer->name = text;
  layer->url = parms["url"];
  layer->layers = parms["layers"];
  layer->styles = parms["styles"];
  layer->format = parms.count("format") ? parms["format"] : "image/png";
  if (parms.count("crs")) {
    const std::string crs = Lower(parms["crs"]);
    if (crs == "epsg:4326") layer->epsg = 4326;
    else if (crs == "epsg:3857") layer->epsg = 3857;
    else return 0;
  }
  std::string body, type;
  const std::string url = kstweb::RequestUrl(
      layer->url, {{"SERVICE", "WMS"}, {"VERSION", "1.3.0"}, {"REQUEST", "GetCapabilities"}});
  if (!kstweb::HttpGet(url, body, type) || body.find("WMS_Capabilities") == std::string::npos) return 0;
  layer->hasBorder = LayerBorder(body, FirstLayer(layer->layers), layer->border);
  if (!layer->hasBorder) return 0;  // the service does not offer the layer
  std::lock_guard<std::mutex> hold(lock);
  const int64_t handle = nextHandle++;
  layers[handle] = std::move(layer);
  return handle;
}

MOLVAR_API int32_t wmsPortalMenu(HMAP, void*, int32_t, int32_t) { return 0; }

MOLVAR_API void wmsCloseWMS(int64_t handle) {
  std::lock_guard<std::mutex> hold(lock);
  layers.erase(handle);
}

MOLVAR_API void wmsCloseAll() {
  std::lock_guard<std::mutex> hold(lock);
  layers.clear();
}

MOLVAR_API int32_t wmsCount() {
  std::lock_guard<std::mutex> hold(lock);
  return static_cast<int32_t>(layers.size());
}

MOLVAR_API int32_t wmsGetEPSGCode(int64_t handle) {
  std::lock_guard<std::mutex> hold(lock);
  const Layer* layer = Find(handle);
  return layer ? layer->epsg : 0;
}

MOLVAR_API int32_t wmsGetBorder(int64_t handle, DFRAME* frame) {
  std::lock_guard<std::mutex> hold(lock);
  const Layer* layer = Find(handle);
  if (!layer || !frame || !layer->hasBorder) return 0;
  *frame = layer->border;
  return 1;
}

MOLVAR_API int32_t wmsGetImage() { return 0; }

MOLVAR_API char* wmsGetImageEx(int64_t handle, RECT* rect, DFRAME* geo, DFRAME*, int32_t, double, HMAP, int32_t,
                               DIBCONTEXT*, int64_t control) {
  auto* target = reinterpret_cast<Control*>(control);
  if (!rect || !geo) return nullptr;
  const int64_t width = int64_t(rect->right) - rect->left + 1, height = int64_t(rect->bottom) - rect->top + 1;
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return nullptr;
  Layer copy;
  {
    std::lock_guard<std::mutex> hold(lock);
    const Layer* layer = Find(handle);
    if (!layer || !controls.count(target)) return nullptr;
    copy = *layer;
  }
  std::string box;
  if (!RequestBox(copy, *geo, box)) return nullptr;
  const std::string url = kstweb::RequestUrl(copy.url, {{"SERVICE", "WMS"},
                                                        {"VERSION", "1.3.0"},
                                                        {"REQUEST", "GetMap"},
                                                        {"LAYERS", copy.layers},
                                                        {"STYLES", copy.styles},
                                                        {"CRS", "EPSG:" + std::to_string(copy.epsg)},
                                                        {"BBOX", box},
                                                        {"WIDTH", std::to_string(width)},
                                                        {"HEIGHT", std::to_string(height)},
                                                        {"FORMAT", copy.format},
                                                        {"TRANSPARENT", "TRUE"}});
  std::string body, type;
  if (!kstweb::HttpGet(url, body, type) || kstweb::LooksLikeXml(body, type)) return nullptr;
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  if (!DecodeImage(body, pixels, w, h) || w != width || h != height) return nullptr;
  std::lock_guard<std::mutex> hold(lock);
  if (!controls.count(target)) return nullptr;
  target->image.swap(pixels);
  target->layer = handle;
  target->width = w;
  target->height = h;
  return reinterpret_cast<char*>(target->image.data());
}

MOLVAR_API int32_t wmsGetError() { return 0; }
// A WMS layer has no scales of its own: the display scale stands.
MOLVAR_API double wmsGetWMTSScale(int64_t handle, double scale) {
  std::lock_guard<std::mutex> hold(lock);
  return Find(handle) ? scale : 0;
}
MOLVAR_API int32_t wmsGetImageSize() { return 0; }

MOLVAR_API int32_t wmsGetImageSizeEx(int64_t handle, int32_t* width, int32_t* height, int64_t control) {
  auto* target = reinterpret_cast<Control*>(control);
  std::lock_guard<std::mutex> hold(lock);
  if (!width || !height || !controls.count(target) || target->layer != handle || target->image.empty()) return 0;
  *width = target->width;
  *height = target->height;
  return 1;
}

MOLVAR_API int32_t wmsGetType(int64_t) { return 0; }
MOLVAR_API int32_t wmsIsTranslate(int64_t) { return 0; }

MOLVAR_API uint32_t wmsSetTransparentColor(int64_t handle, uint32_t colour) {
  std::lock_guard<std::mutex> hold(lock);
  Layer* layer = Find(handle);
  if (!layer) return kNone;
  layer->transparent = colour;
  return colour;
}

MOLVAR_API uint32_t wmsGetTransparentColor(int64_t handle) {
  std::lock_guard<std::mutex> hold(lock);
  const Layer* layer = Find(handle);
  return layer ? layer->transparent : kNone;
}

MOLVAR_API int32_t wmsEditWmsUn(intptr_t, WCHAR*, int32_t, int32_t) { return 0; }
// Images are fetched for each request; nothing is kept to clear.
MOLVAR_API void wmsClearCacheUn(const WCHAR*) {}

MOLVAR_API int32_t wmsGetGeoportalDateTime(int64_t handle, double* date) {
  std::lock_guard<std::mutex> hold(lock);
  const Layer* layer = Find(handle);
  if (!layer || !date) return 0;
  *date = layer->date;
  return 1;
}

MOLVAR_API int32_t wmsSetGeoportalDateTime(int64_t handle, double date) {
  std::lock_guard<std::mutex> hold(lock);
  Layer* layer = Find(handle);
  if (!layer) return 0;
  layer->date = date;
  return 1;
}

MOLVAR_API int32_t wmsGetPortalVersionUn(int64_t handle, WCHAR* buffer, int32_t size) {
  std::lock_guard<std::mutex> hold(lock);
  const Layer* layer = Find(handle);
  return layer && kstweb::PutUtf16(layer->version, buffer, size) ? 1 : 0;
}

MOLVAR_API int32_t wmsSetPortalVersionUn(int64_t handle, const WCHAR* text) {
  std::lock_guard<std::mutex> hold(lock);
  Layer* layer = Find(handle);
  if (!layer || !text) return 0;
  layer->version = kstweb::ToUtf8(text);
  return 1;
}

MOLVAR_API int32_t wmsShowGeoportalDateTimeDialog(intptr_t, intptr_t) { return 0; }

// The short name: the layer list of the connection text.
MOLVAR_API int32_t wmsGetShortNameUn(const WCHAR* name, WCHAR* buffer, int32_t size) {
  const std::string text = kstweb::ToUtf8(name);
  const size_t hash = text.find('#');
  if (hash == std::string::npos) return 0;
  auto parms = kstweb::ParseConnection(text.substr(hash + 1));
  if (parms.empty() || parms["layers"].empty()) return 0;
  return kstweb::PutUtf16(parms["layers"], buffer, size) ? 1 : 0;
}

MOLVAR_API void wmsDeleteControl(int64_t control) {
  auto* target = reinterpret_cast<Control*>(control);
  std::lock_guard<std::mutex> hold(lock);
  if (controls.erase(target)) delete target;
}

MOLVAR_API int64_t wmsCreateControl() {
  auto* control = new Control;
  std::lock_guard<std::mutex> hold(lock);
  controls.insert(control);
  return reinterpret_cast<int64_t>(control);
}

namespace {
// The first non-empty line of a descriptor of at most 64 KB, "" when none.
std::string BirLine(const WCHAR* path) {
  std::ifstream file(kstweb::ToUtf8(path), std::ios::binary);
  if (!file) return "";
  std::string bytes(65536, '\0');
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(file.gcount()));
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) return line;
    start = end + 1;
  }
  return "";
}
}  // namespace

MOLVAR_API int32_t wmsGetBirFileType(const WCHAR* path) {
  const std::string line = Lower(BirLine(path));
  return line.rfind("wms#", 0) == 0 || line.rfind("wmts#", 0) == 0 ? 1 : 0;
}

MOLVAR_API int32_t wmsGetBirGeoportalString(const WCHAR* path, WCHAR* buffer, int32_t size) {
  if (!buffer || size < 2) return 0;
  buffer[0] = 0;
  const std::string line = BirLine(path);
  const std::string lower = Lower(line);
  if (lower.rfind("wms#", 0) != 0 && lower.rfind("wmts#", 0) != 0) return 0;
  if (!kstweb::PutUtf16(line, buffer, size)) {
    buffer[0] = 0;  // a name cut short would open another layer
    return 0;
  }
  return 1;
}

// Tile stores of height matrices are not served by this client.
MOLVAR_API int64_t wmsCreateSQLiteConnect(const WCHAR*, int32_t, int32_t, int32_t) { return 0; }
MOLVAR_API int32_t wmsGetSQLiteMtwParams(int64_t, void*, void*) { return 0; }
MOLVAR_API void wmsDeleteSQLiteConnect(int64_t) {}
MOLVAR_API int32_t wmsGetSQLiteMatrixRange(int64_t, double*, double*) { return 0; }
MOLVAR_API int32_t wmsGetSQLiteMatrixBlock(int64_t, char*, int32_t, double, int32_t, int32_t) { return 0; }
MOLVAR_API int32_t wmsGetSQLiteMatrixZoom(int64_t) { return 0; }
MOLVAR_API int32_t wmsSaveBufToBmpFile() { return 0; }
