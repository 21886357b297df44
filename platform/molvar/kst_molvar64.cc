// Our WMS client library, loaded as "MOLVAR64.DLL" (libmolvar64.so): WMS
// layers over HTTP (GetCapabilities when a layer opens, GetMap for each
// image in the version the capabilities name: 1.3.0, or 1.1.1 and earlier
// with SRS and x, y boxes), WMTS 1.0 layers (GetCapabilities when a layer opens, KVP
// GetTile for the tiles an image covers), PNG and JPEG answers decoded to
// 32-bit 0xAARRGGBB rows, and ".BIR" descriptors that name a layer.
//
// A layer name is "WMS#" and a connection text of "key=value" pairs joined
// by '&': url (the service endpoint, http or https), layers, styles (empty
// by default), crs ("EPSG:4326" or "EPSG:3857"), format ("image/png").
// A tiled layer is "WMTS#" with url, layer, tilematrixset (by default the
// first the layer links), style ("default") and format ("image/png"); its
// tile matrix set must be in EPSG:3857 or EPSG:4326 (or CRS84). An image of
// a tiled layer is sampled from the tiles of the matrix whose resolution
// lies nearest the image's; a tile that cannot be had fails the image.
//
// A ".BIR" file is either a text file whose first non-empty line is a
// layer name (kind 1), or a tile store of heights (kind 2): an SQLite
// database with a table "metadata" (name, value) and a table "tiles"
// (zoom, row, col, data). Its metadata: "format" "int16"; "width" and
// "height" in elements and "resolution" (metres per element) at the finest
// zoom "maxzoom"; the south-west corner "x" (north) and "y" (east) in
// metres; "unit" (0 metres, 1 decimetres, 2 centimetres, 3 millimetres);
// "min" and "max", the height range in metres; "scale"; and the matrix's
// coordinate system as the fields of MTRPROJECTIONDATA ("maptype",
// "projection", "ellipsoid", "heightsystem", "coordinatesystem", "zone",
// "axismeridian", "mainparallel", "firstparallel", "secondparallel",
// "falseeasting", "falsenorthing", "scalefactor"; without "maptype" none).
// A tile is 256 x 256 16-bit little-endian heights in the unit, rows top
// first; zoom z - 1 halves the resolution of zoom z. A missing tile reads
// as empty (-32767).
// A ".BIR" descriptor is a text file whose first non-empty line is a layer
// name. Anything the service answers other than an image of exactly the
// size asked (an exception report, an HTTP error, a cut or undecodable
// image, a header declaring another size, which is refused before anything
// is decoded) gives no image: the caller then draws nothing. One image has
// at most 2^26 pixels, and a tiled image holds one decoded tile at a time.
// A layer's date (wmsSetGeoportalDateTime) goes with its GetMap and GetTile
// requests as the TIME dimension. Capabilities are read with the library's
// XML reader: a WMS layer without a box of its own takes its parent's.
#include <png.h>
#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>

#include <climits>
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

#include <sqlite3.h>

#include "foundation/kst_xml.h"
#include "kst_webcommon.h"
#include "kstdefs.h"
#include "kstmap/rmf.h"
#include "kstmap/wms.h"

#define MOLVAR_API extern "C" __attribute__((visibility("default")))

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kNone = 0x01010101;
constexpr int kMaxSide = 16384;

// One tile matrix of a WMTS tile matrix set; res in CRS units per pixel.
struct TileMatrix {
  std::string id;
  double scale = 0, res = 0, x0 = 0, y0 = 0;
  int tileWidth = 256, tileHeight = 256;
  int64_t width = 0, height = 0;
};

struct Layer {
  std::string name;
  bool tiled = false;
  std::string style, matrixSet;
  std::vector<TileMatrix> matrices;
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

bool Number(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end != text.c_str() && std::isfinite(value);
}

// ---- WMS capabilities, read with the library's XML reader ----

// The local name of an element (without its namespace prefix).
std::string LocalName(const XMLNODEKst& node) {
  char name[256] = {};
  if (!node.GetRealNodeName(name, sizeof name)) return "";
  const char* colon = std::strrchr(name, ':');
  return colon ? colon + 1 : name;
}

// XML text with its character and entity references replaced, trimmed.
std::string Decode(const char* text, int length) {
  std::string out;
  for (int i = 0; i < length; ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    const char* semi = static_cast<const char*>(std::memchr(text + i, ';', size_t(length - i)));
    if (!semi || semi - (text + i) > 12) {
      out += '&';
      continue;
    }
    const std::string ref(text + i + 1, semi);
    uint32_t code = 0;
    if (ref == "amp") code = '&';
    else if (ref == "lt") code = '<';
    else if (ref == "gt") code = '>';
    else if (ref == "quot") code = '"';
    else if (ref == "apos") code = '\'';
    else if (ref.size() > 1 && ref[0] == '#')
      code = uint32_t(std::strtoul(ref.c_str() + (ref[1] == 'x' || ref[1] == 'X' ? 2 : 1), nullptr,
                                   ref[1] == 'x' || ref[1] == 'X' ? 16 : 10));
    if (code == 0 || code > 0x10FFFF) {
      out += '&';
      continue;
    }
    kstweb::AppendUtf8(out, code);
    i = int(semi - text);
  }
  const size_t first = out.find_first_not_of(" \t\r\n"), last = out.find_last_not_of(" \t\r\n");
  return first == std::string::npos ? "" : out.substr(first, last - first + 1);
}

std::string NodeText(const XMLNODEKst& node) {
  char* text = nullptr;
  int length = 0;
  return node.GetNodeText(text, length) ? Decode(text, length) : "";
}

// The first child of a local name, in any namespace.
bool Child(const XMLNODEKst& parent, const char* name, XMLNODEKst& out) {
  for (int more = 0; parent.FindNextNode(out, more); more = 1)
    if (LocalName(out) == name) return true;
  return false;
}

std::string ChildText(const XMLNODEKst& parent, const char* name) {
  XMLNODEKst child;
  return Child(parent, name, child) ? NodeText(child) : "";
}

// A layer's own geographic box: EX_GeographicBoundingBox (1.3.0), else the
// attributes of LatLonBoundingBox (1.1.1).
bool OwnBorder(const XMLNODEKst& layer, DFRAME& border) {
  XMLNODEKst box;
  double w, e, s, n;
  if (Child(layer, "EX_GeographicBoundingBox", box)) {
    if (!Number(ChildText(box, "westBoundLongitude"), w) || !Number(ChildText(box, "eastBoundLongitude"), e) ||
        !Number(ChildText(box, "southBoundLatitude"), s) || !Number(ChildText(box, "northBoundLatitude"), n))
      return false;
  } else if (Child(layer, "LatLonBoundingBox", box)) {
    char text[64];
    auto attribute = [&](const char* name, double& value) {
      return box.FindAttribute(name, text, int(sizeof text)) > 0 && Number(text, value);
    };
    if (!attribute("minx", w) || !attribute("maxx", e) || !attribute("miny", s) || !attribute("maxy", n)) return false;
  } else {
    return false;
  }
  if (w > e || s > n) return false;
  border = DFRAME{s * kPi / 180, w * kPi / 180, n * kPi / 180, e * kPi / 180};
  return true;
}

// Looks for the named layer among the layers under parent, each taking the
// box of its nearest ancestor that gives one when it gives none itself.
bool FindLayer(const XMLNODEKst& parent, const std::string& name, const DFRAME* inherited, DFRAME& border,
               int depth) {
  if (depth > 64) return false;
  XMLNODEKst layer;
  for (int more = 0; parent.FindNextNode(layer, more); more = 1) {
    if (LocalName(layer) != "Layer") continue;
    DFRAME own{};
    const DFRAME* box = OwnBorder(layer, own) ? &own : inherited;
    if (ChildText(layer, "Name") == name) {
      if (!box) return false;
      border = *box;
      return true;
    }
    if (FindLayer(layer, name, box, border, depth + 1)) return true;
  }
  return false;
}

// The geographic box of the named layer in a WMS capabilities document, and
// the version the document names (the service's, by version negotiation):
// its root's "version", else 1.3.0 for WMS_Capabilities and 1.1.1 for the
// earlier WMT_MS_Capabilities.
bool LayerBorder(const std::string& xml, const std::string& name, DFRAME& border, std::string& version) {
  if (xml.size() > size_t(INT32_MAX) - 16) return false;
  TXmlFileKst document;
  if (!document.LoadFromStream(xml.data(), int(xml.size()))) return false;
  const std::string root = LocalName(document.Root);
  if (root != "WMS_Capabilities" && root != "WMT_MS_Capabilities") return false;
  char text[32] = {};
  version = document.Root.FindAttribute("version", text, int(sizeof text)) > 0 ? Decode(text, int(std::strlen(text)))
                                                                              : "";
  if (version.empty() || version.find_first_not_of("0123456789.") != std::string::npos)
    version = root == "WMS_Capabilities" ? "1.3.0" : "1.1.1";
  XMLNODEKst capability;
  return Child(document.Root, "Capability", capability) && FindLayer(capability, name, nullptr, border, 0);
}

// WMS 1.3.0 names the system CRS and orders EPSG:4326 latitude first;
// earlier versions name it SRS and order every box x (east), y (north).
bool SpeaksWms13(const std::string& version) { return version.rfind("1.3", 0) == 0; }

// ---- WMTS capabilities ----

// The content ranges of the elements of a local name (any namespace
// prefix, attributes allowed) in [from, to): pairs of content start, end.
std::vector<std::pair<size_t, size_t>> Elements(const std::string& xml, const std::string& name, size_t from,
                                                size_t to) {
  std::vector<std::pair<size_t, size_t>> out;
  size_t at = from;
  while (at < to) {
    const size_t lt = xml.find('<', at);
    if (lt == std::string::npos || lt >= to) break;
    size_t p = lt + 1;
    size_t q = p;
    while (q < xml.size() && !std::isspace(static_cast<unsigned char>(xml[q])) && xml[q] != '>' && xml[q] != '/')
      ++q;
    std::string tag = xml.substr(p, q - p);
    const size_t colon = tag.find(':');
    const std::string local = colon == std::string::npos ? tag : tag.substr(colon + 1);
    at = lt + 1;
    if (local != name || xml[p] == '/' || xml[p] == '?' || xml[p] == '!') continue;
    const size_t gt = xml.find('>', q);
    if (gt == std::string::npos || gt >= to) break;
    if (xml[gt - 1] == '/') {  // empty element
      out.push_back({gt + 1, gt + 1});
      at = gt + 1;
      continue;
    }
    const std::string close = "</" + tag + ">";
    const size_t end = xml.find(close, gt);
    if (end == std::string::npos || end > to) break;
    out.push_back({gt + 1, end});
    at = end + close.size();
  }
  return out;
}

// The text of the first element of a local name in a range, "" when none.
std::string Text(const std::string& xml, const std::string& name, std::pair<size_t, size_t> range) {
  auto found = Elements(xml, name, range.first, range.second);
  if (found.empty()) return "";
  std::string text = xml.substr(found[0].first, found[0].second - found[0].first);
  const size_t a = text.find_first_not_of(" \t\r\n"), b = text.find_last_not_of(" \t\r\n");
  return a == std::string::npos ? "" : text.substr(a, b - a + 1);
}

bool TwoNumbers(const std::string& text, double& a, double& b) {
  char* end = nullptr;
  a = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return false;
  const char* rest = end;
  b = std::strtod(rest, &end);
  return end != rest && std::isfinite(a) && std::isfinite(b);
}

constexpr double kEarth = 6378137.0;
constexpr double kMetresPerDegree = kEarth * 2 * kPi / 360;

// Reads a WMTS layer, its border and its tile matrix set from the
// capabilities: false when the layer, the set or a usable matrix is missing.
bool ReadWmts(const std::string& xml, const std::string& id, Layer& layer) {
  auto contents = Elements(xml, "Contents", 0, xml.size());
  if (contents.empty()) return false;
  for (auto range : Elements(xml, "Layer", contents[0].first, contents[0].second)) {
    if (Text(xml, "Identifier", range) != id) continue;
    auto box = Elements(xml, "WGS84BoundingBox", range.first, range.second);
    double w = 0, s = 0, e = 0, n = 0;
    if (box.empty() || !TwoNumbers(Text(xml, "LowerCorner", box[0]), w, s) ||
        !TwoNumbers(Text(xml, "UpperCorner", box[0]), e, n) || w > e || s > n)
      return false;
    layer.border = DFRAME{s * kPi / 180, w * kPi / 180, n * kPi / 180, e * kPi / 180};
    layer.hasBorder = true;
    if (layer.matrixSet.empty()) {
      auto link = Elements(xml, "TileMatrixSetLink", range.first, range.second);
      if (link.empty()) return false;
      layer.matrixSet = Text(xml, "TileMatrixSet", link[0]);
    }
    break;
  }
  if (!layer.hasBorder || layer.matrixSet.empty()) return false;
  for (auto set : Elements(xml, "TileMatrixSet", contents[0].first, contents[0].second)) {
    if (Text(xml, "Identifier", set) != layer.matrixSet) continue;
    auto matrices = Elements(xml, "TileMatrix", set.first, set.second);
    if (matrices.empty()) continue;  // a link, not the set
    const std::string crs = Lower(Text(xml, "SupportedCRS", set));
    bool latFirst = false;
    double unit = 1;
    if (crs.find("3857") != std::string::npos || crs.find("900913") != std::string::npos) {
      layer.epsg = 3857;
    } else if (crs.find("crs84") != std::string::npos) {
      layer.epsg = 4326;
      unit = kMetresPerDegree;
    } else if (crs.find("4326") != std::string::npos) {
      layer.epsg = 4326;
      unit = kMetresPerDegree;
      latFirst = true;  // EPSG:4326 orders latitude first
    } else {
      return false;
    }
    for (auto m : matrices) {
      TileMatrix t;
      double a, b;
      t.id = Text(xml, "Identifier", m);
      if (t.id.empty() || !Number(Text(xml, "ScaleDenominator", m), t.scale) || t.scale <= 0 ||
          !TwoNumbers(Text(xml, "TopLeftCorner", m), a, b))
        continue;
      t.x0 = latFirst ? b : a;
      t.y0 = latFirst ? a : b;
      t.res = t.scale * 0.00028 / unit;
      t.tileWidth = std::atoi(Text(xml, "TileWidth", m).c_str());
      t.tileHeight = std::atoi(Text(xml, "TileHeight", m).c_str());
      t.width = std::atoll(Text(xml, "MatrixWidth", m).c_str());
      t.height = std::atoll(Text(xml, "MatrixHeight", m).c_str());
      if (t.tileWidth < 1 || t.tileHeight < 1 || t.tileWidth > 4096 || t.tileHeight > 4096 || t.width < 1 ||
          t.height < 1)
        continue;
      layer.matrices.push_back(t);
    }
    break;
  }
  return !layer.matrices.empty();
}

// The matrix whose resolution lies nearest (by ratio) to a pixel size.
const TileMatrix* NearestMatrix(const Layer& layer, double res) {
  const TileMatrix* best = nullptr;
  double distance = 0;
  for (const TileMatrix& m : layer.matrices) {
    const double d = std::fabs(std::log(m.res / res));
    if (!best || d < distance - 1e-9) {
      best = &m;
      distance = d;
    }
  }
  return best;
}

// The geodetic frame (radians) in the layer's CRS units: x east, y north.
void PlaneBox(const Layer& layer, const DFRAME& geo, double& xmin, double& ymin, double& xmax, double& ymax) {
  if (layer.epsg == 3857) {
    auto north = [](double b) { return kEarth * std::log(std::tan(kPi / 4 + b / 2)); };
    xmin = kEarth * geo.Y1;
    xmax = kEarth * geo.Y2;
    ymin = north(geo.X1);
    ymax = north(geo.X2);
  } else {
    xmin = geo.Y1 * 180 / kPi;
    xmax = geo.Y2 * 180 / kPi;
    ymin = geo.X1 * 180 / kPi;
    ymax = geo.X2 * 180 / kPi;
  }
}

// ---- decoding ----

// The largest deflate ratio: a PNG whose declared rows need more bytes than
// this many times what arrived cannot be whole, and is refused unread.
constexpr uint64_t kMaxDeflateRatio = 1032;

bool DecodePng(const std::string& bytes, std::vector<uint32_t>& pixels, int wantWidth, int wantHeight) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  // The header is checked against the size asked before anything is decoded.
  const uint64_t raw = uint64_t(image.height) * (1 + uint64_t(image.width) * PNG_IMAGE_PIXEL_SIZE(image.format));
  if (image.width != uint32_t(wantWidth) || image.height != uint32_t(wantHeight) ||
      raw > uint64_t(bytes.size()) * kMaxDeflateRatio + 1024) {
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

bool DecodeJpeg(const std::string& bytes, std::vector<uint32_t>& pixels, int wantWidth, int wantHeight) {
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
  // The header is checked against the size asked before decoding starts.
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.image_width != JDIMENSION(wantWidth) ||
      info.image_height != JDIMENSION(wantHeight)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  if (info.output_width != JDIMENSION(wantWidth) || info.output_height != JDIMENSION(wantHeight) ||
      info.output_components != 3) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  const int width = wantWidth;
  pixels.assign(size_t(width) * wantHeight, 0);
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

// Decodes a PNG or JPEG answer of exactly the size asked: false for any
// other size (checked from the header, before decoding), a cut or an
// undecodable image.
bool DecodeImage(const std::string& bytes, std::vector<uint32_t>& pixels, int wantWidth, int wantHeight) {
  if (wantWidth < 1 || wantHeight < 1 || wantWidth > kMaxSide || wantHeight > kMaxSide) return false;
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0)
    return DecodePng(bytes, pixels, wantWidth, wantHeight);
  if (bytes.size() >= 3 && std::memcmp(bytes.data(), "\xFF\xD8\xFF", 3) == 0)
    return DecodeJpeg(bytes, pixels, wantWidth, wantHeight);
  return false;
}

constexpr size_t kMaxTiles = 1024;
// The most pixels one image may have (256 MB of 32-bit pixels).
constexpr int64_t kMaxPixels = int64_t(1) << 26;

// The date of a layer (days since 30 December 1899, the fraction the time
// of day) as an ISO 8601 time for the TIME dimension; "" for none.
std::string IsoTime(double date) {
  if (!(date > 0) || date > 2958466) return "";  // up to the year 9999
  const int64_t days = int64_t(std::floor(date));
  int64_t seconds = std::llround((date - double(days)) * 86400);
  int64_t z = days - 25569 + 719468 + seconds / 86400;  // days from 1970-01-01, shifted to 0000-03-01
  seconds %= 86400;
  const int64_t era = z / 146097, doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
  const int64_t day = doy - (153 * mp + 2) / 5 + 1, month = mp < 10 ? mp + 3 : mp - 9;
  const int64_t year = yoe + era * 400 + (month <= 2);
  char text[128];
  if (seconds == 0)
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", (long long)year, (long long)month, (long long)day);
  else
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ", (long long)year,
                  (long long)month, (long long)day, (long long)(seconds / 3600), (long long)(seconds / 60 % 60),
                  (long long)(seconds % 60));
  return text;
}

// An image of width x height pixels over the geodetic frame, sampled at the
// pixel centres from the tiles of the nearest matrix; pixels outside the
// matrix stay transparent. The tiles are fetched one at a time and each is
// dropped once its pixels are placed, so one image holds one decoded tile
// at most beside itself. False when a tile cannot be had.
bool TiledImage(const Layer& layer, const DFRAME& geo, int width, int height, std::vector<uint32_t>& image) {
  double xmin, ymin, xmax, ymax;
  PlaneBox(layer, geo, xmin, ymin, xmax, ymax);
  if (!(xmax > xmin) || !(ymax > ymin)) return false;
  const double px = (xmax - xmin) / width, py = (ymax - ymin) / height;
  const TileMatrix* m = NearestMatrix(layer, std::sqrt(px * py));
  if (!m) return false;
  const double spanX = m->res * m->tileWidth, spanY = m->res * m->tileHeight;
  // The tile row and the row inside it of each image row (row -1: outside
  // the matrix), and the same for the columns.
  std::vector<int64_t> tileRow(size_t(height), -1), tileCol(size_t(width), -1);
  std::vector<int> inRow(size_t(height), 0), inCol(size_t(width), 0);
  std::vector<int64_t> rows, cols;
  for (int r = 0; r < height; ++r) {
    const double y = ymax - (r + 0.5) * py;
    const double fy = (m->y0 - y) / m->res;
    if (!(fy >= 0) || fy >= double(m->height) * m->tileHeight) continue;
    const int64_t row = int64_t(std::floor((m->y0 - y) / spanY));
    tileRow[size_t(r)] = row;
    inRow[size_t(r)] = std::min(m->tileHeight - 1, std::max(0, int(std::floor(fy)) - int(row * m->tileHeight)));
    if (rows.empty() || rows.back() != row) rows.push_back(row);
  }
  for (int c = 0; c < width; ++c) {
    const double x = xmin + (c + 0.5) * px;
    const double fx = (x - m->x0) / m->res;
    if (!(fx >= 0) || fx >= double(m->width) * m->tileWidth) continue;
    const int64_t col = int64_t(std::floor((x - m->x0) / spanX));
    tileCol[size_t(c)] = col;
    inCol[size_t(c)] = std::min(m->tileWidth - 1, std::max(0, int(std::floor(fx)) - int(col * m->tileWidth)));
    if (cols.empty() || cols.back() != col) cols.push_back(col);
  }
  if (rows.size() * cols.size() > kMaxTiles) return false;
  image.assign(size_t(width) * height, 0);
  const std::string time = IsoTime(layer.date);
  std::vector<uint32_t> tile;
  for (const int64_t row : rows)
    for (const int64_t col : cols) {
      std::vector<std::pair<std::string, std::string>> query = {{"SERVICE", "WMTS"},
                                                                {"REQUEST", "GetTile"},
                                                                {"VERSION", "1.0.0"},
                                                                {"LAYER", layer.layers},
                                                                {"STYLE", layer.style},
                                                                {"TILEMATRIXSET", layer.matrixSet},
                                                                {"TILEMATRIX", m->id},
                                                                {"TILEROW", std::to_string(row)},
                                                                {"TILECOL", std::to_string(col)},
                                                                {"FORMAT", layer.format}};
      if (!time.empty()) query.push_back({"TIME", time});
      std::string body, type;
      if (!kstweb::HttpGet(kstweb::RequestUrl(layer.url, query), body, type) || kstweb::LooksLikeXml(body, type) ||
          !DecodeImage(body, tile, m->tileWidth, m->tileHeight))
        return false;
      body.clear();
      body.shrink_to_fit();
      for (int r = 0; r < height; ++r) {
        if (tileRow[size_t(r)] != row) continue;
        const uint32_t* source = tile.data() + size_t(inRow[size_t(r)]) * m->tileWidth;
        uint32_t* target = image.data() + size_t(r) * width;
        for (int c = 0; c < width; ++c)
          if (tileCol[size_t(c)] == col) target[c] = source[inCol[size_t(c)]];
      }
    }
  return true;
}

// The request box in the layer's CRS from a geodetic frame in radians, in
// the axis order of the layer's WMS version.
bool RequestBox(const Layer& layer, const DFRAME& geo, std::string& box) {
  char text[160];
  if (layer.epsg == 4326 && SpeaksWms13(layer.version)) {
    std::snprintf(text, sizeof text, "%.12f,%.12f,%.12f,%.12f", geo.X1 * 180 / kPi, geo.Y1 * 180 / kPi,
                  geo.X2 * 180 / kPi, geo.Y2 * 180 / kPi);
  } else if (layer.epsg == 4326) {
    std::snprintf(text, sizeof text, "%.12f,%.12f,%.12f,%.12f", geo.Y1 * 180 / kPi, geo.X1 * 180 / kPi,
                  geo.Y2 * 180 / kPi, geo.X2 * 180 / kPi);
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

namespace {
int64_t Keep(std::unique_ptr<Layer> layer) {
  std::lock_guard<std::mutex> hold(lock);
  const int64_t handle = nextHandle++;
  layers[handle] = std::move(layer);
  return handle;
}

int64_t OpenWmts(const std::string& text) {
  auto parms = kstweb::ParseConnection(text.substr(5));
  if (parms.empty() || parms["layer"].empty()) return 0;
  auto layer = std::make_unique<Layer>();
  layer->name = text;
  layer->tiled = true;
  layer->url = parms["url"];
  layer->layers = parms["layer"];
  layer->style = parms.count("style") ? parms["style"] : "default";
  layer->format = parms.count("format") ? parms["format"] : "image/png";
  layer->matrixSet = parms["tilematrixset"];
  std::string body, type;
  const std::string url = kstweb::RequestUrl(
      layer->url, {{"SERVICE", "WMTS"}, {"VERSION", "1.0.0"}, {"REQUEST", "GetCapabilities"}});
  if (!kstweb::HttpGet(url, body, type) || body.find("Capabilities") == std::string::npos) return 0;
  if (!ReadWmts(body, layer->layers, *layer)) return 0;
  layer->version = "1.0.0";
  return Keep(std::move(layer));
}
}  // namespace

MOLVAR_API int64_t wmsOpenWMSUn(const WCHAR* name) {
  return kstweb::Guard<int64_t>(0, [&]() -> int64_t {
    const std::string text = kstweb::ToUtf8(name);
    if (Lower(text.substr(0, 5)) == "wmts#") return OpenWmts(text);
    if (Lower(text.substr(0, 4)) != "wms#") return 0;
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
    if (!kstweb::HttpGet(url, body, type)) return 0;
    layer->hasBorder = LayerBorder(body, FirstLayer(layer->layers), layer->border, layer->version);
    if (!layer->hasBorder) return 0;  // the service does not offer the layer
    return Keep(std::move(layer));
  });
}

MOLVAR_API int32_t wmsPortalMenu(HMAP, void*, int32_t, int32_t) { return 0; }

MOLVAR_API void wmsCloseWMS(int64_t handle) {
  kstweb::Guard([&] {
    std::lock_guard<std::mutex> hold(lock);
    layers.erase(handle);
  });
}

MOLVAR_API void wmsCloseAll() {
  kstweb::Guard([&] {
    std::lock_guard<std::mutex> hold(lock);
    layers.clear();
  });
}

MOLVAR_API int32_t wmsCount() {
  return kstweb::Guard<int32_t>(0, [&]() -> int32_t {
    std::lock_guard<std::mutex> hold(lock);
    return static_cast<int32_t>(layers.size());
  });
}

MOLVAR_API int32_t wmsGetEPSGCode(int64_t handle) {
  return kstweb::Guard<int32_t>(0, [&]() -> int32_t {
    std::lock_guard<std::mutex> hold(lock);
    const Layer* layer = Find(handle);
    return layer ? layer->epsg : 0;
  });
}

MOLVAR_API int32_t wmsGetBorder(int64_t handle, DFRAME* frame) {
  return kstweb::Guard<int32_t>(0, [&]() -> int32_t {
    std::lock_guard<std::mutex> hold(lock);
    const Layer* layer = Find(handle);
    if (!layer || !frame || !layer->hasBorder) return 0;
    *frame = layer->border;
    return 1;
  });
}

MOLVAR_API int32_t wmsGetImage() { return 0; }

namespace {
// One GetMap of the whole image: false unless it decodes to the size asked.
bool Map(const Layer& copy, const DFRAME& geo, int width, int height, std::vector<uint32_t>& pixels, int& w,
         int& h) {
  std::string box;
  if (!RequestBox(copy, geo, box)) return false;
  std::vector<std::pair<std::string, std::string>> query = {{"SERVICE", "WMS"},
                                                            {"VERSION", copy.version},
                                                            {"REQUEST", "GetMap"},
                                                            {"LAYERS", copy.layers},
                                                            {"STYLES", copy.styles},
                                                            {SpeaksWms13(copy.version) ? "CRS" : "SRS",
                                                             "EPSG:" + std::to_string(copy.epsg)},
                                                            {"BBOX", box},
                                                            {"WIDTH", std::to_string(width)},
                                                            {"HEIGHT", std::to_string(height)},
                                                            {"FORMAT", copy.format},
                                                            {"TRANSPARENT", "TRUE"}};
  // The layer's date goes as the TIME dimension.
  const std::string time = IsoTime(copy.date);
  if (!time.empty()) query.push_back({"TIME", time});
  const std::string url = kstweb::RequestUrl(copy.url, query);
  std::string body, type;
  if (!kstweb::HttpGet(url, body, type) || kstweb::LooksLikeXml(body, type)) return false;
  if (!DecodeImage(body, pixels, width, height)) return false;
  w = width;
  h = height;
  return true;
}
}  // namespace

MOLVAR_API char* wmsGetImageEx(int64_t handle, RECT* rect, DFRAME* geo, DFRAME*, int32_t, double, HMAP, int32_t,
                               DIBCONTEXT*, int64_t control) {
  return kstweb::Guard<char*>(nullptr, [&]() -> char* {
    auto* target = reinterpret_cast<Control*>(control);
    if (!rect || !geo) return nullptr;
    const int64_t width = int64_t(rect->right) - rect->left + 1, height = int64_t(rect->bottom) - rect->top + 1;
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide || width * height > kMaxPixels) return nullptr;
    Layer copy;
    {
      std::lock_guard<std::mutex> hold(lock);
      const Layer* layer = Find(handle);
      if (!layer || !controls.count(target)) return nullptr;
      copy = *layer;
    }
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    if (copy.tiled) {
      if (!TiledImage(copy, *geo, int(width), int(height), pixels)) return nullptr;
      w = int(width);
      h = int(height);
    } else if (!Map(copy, *geo, int(width), int(height), pixels, w, h)) {
      return nullptr;
    }
    std::lock_guard<std::mutex> hold(lock);
    if (!controls.count(target)) return nullptr;
    target->image.swap(pixels);
    target->layer = handle;
    target->width = w;
    target->height = h;
    return reinterpret_cast<char*>(target->image.data());
  });
}


MOLVAR_API int32_t wmsGetError() { return 0; }
// A WMS layer has no scales of its own: the display scale stands. A tiled
// layer gives the scale of the matrix nearest to it.
MOLVAR_API double wmsGetWMTSScale(int64_t handle, double scale) {
  return kstweb::Guard<double>(0.0, [&]() -> double {
    std::lock_guard<std::mutex> hold(lock);
    const Layer* layer = Find(handle);
    if (!layer) return 0;
    if (!layer->tiled || !(scale > 0)) return scale;
    double best = 0;
    for (const TileMatrix& m : layer->matrices)
      if (best == 0 || std::fabs(std::log(m.scale / scale)) < std::fabs(std::log(best / scale)) - 1e-9) best = m.scale;
    return best > 0 ? best : scale;
  });
}
MOLVAR_API int32_t wmsGetImageSize() { return 0; }

MOLVAR_API int32_t wmsGetImageSizeEx(int64_t handle, int32_t* width, int32_t* height, int64_t control) {
  return kstweb::Guard<int32_t>(0, [&]() -> int32_t {
    auto* target = reinterpret_cast<Control*>(control);
    std::lock_guard<std::mutex> hold(lock);
    if (!width || !height || !controls.count(target) || target->layer != handle || target->image.empty()) return 0;
    *width = target->width;
    *height = target->height;
    return 1;
  });
}

MOLVAR_API int32_t wmsGetType(int64_t handle) {
  return kstweb::Guard<int32_t>(0, [&]() -> int32_t {
    std::lock_guard<std::mutex> hold(lock);
    const Layer* layer = Find(handle);
    return layer && layer->tiled ? 1 : 0;
  });
}
MOLVAR_API int32_t wmsIsTranslate(int64_t) { return 0; }

MOLVAR_API uint32_t wmsSetTransparentColor(int64_t handle, uint32_t colour) {
  return kstweb::Guard<uint32_t>(kNone, [&]() -> uint32_t {
    std::lock_guard<std::mutex> hold(lock);
    Layer* layer = Find(handle);
    if (!layer) return kNone;
    layer->transparent = colour;
    return colour;
  });
}

MOLVAR_API uint32_t wmsGetTransparentColor(int64_t handle) {
  return kstweb::Guard<uint32_t>(kNone, [&]() -> uint32_t {
    std::lock_guard<std::mutex> hold(lock);
    const Layer* layer = Find(handle);
    return layer ? layer->transparent : kNone;
  });
}

MOLVAR_API int32_t wmsEditWmsUn(intptr_t, WCHAR*, int32_t, int32_t) { return 0; }
// Images are fetched for each request; nothing is kept to clear.
MOLVAR_API void wmsClearCacheUn(const WCHAR*) {}

MOLVAR_API int32_t wmsGetGeoportalDateTime(int64_t handle, double* date) {
  return kstweb::Guard<int32_t>(0, [&]() -> int32_t {
    std::lock_guard<std::mutex> hold(lock);
    const Layer* layer = Find(handle);
    if (!layer || !date) return 0;
    *date = layer->date;
    return 1;
  });
}

MOLVAR_API int32_t wmsSetGeoportalDateTime(int64_t handle, double date) {
  return kstweb::Guard<int32_t>(0, [&]() -> int32_t {
    std::lock_guard<std::mutex> hold(lock);
    Layer* layer = Find(handle);
    if (!layer) return 0;
    layer->date = date;
    return 1;
  });
}

MOLVAR_API int32_t wmsGetPortalVersionUn(int64_t handle, WCHAR* buffer, int32_t size) {
  return kstweb::Guard<int32_t>(0, [&]() -> int32_t {
    std::lock_guard<std::mutex> hold(lock);
    const Layer* layer = Find(handle);
    return layer && kstweb::PutUtf16(layer->version, buffer, size) ? 1 : 0;
  });
}

MOLVAR_API int32_t wmsSetPortalVersionUn(int64_t handle, const WCHAR* text) {
  return kstweb::Guard<int32_t>(0, [&]() -> int32_t {
    std::lock_guard<std::mutex> hold(lock);
    Layer* layer = Find(handle);
    if (!layer || !text) return 0;
    layer->version = kstweb::ToUtf8(text);
    return 1;
  });
}

MOLVAR_API int32_t wmsShowGeoportalDateTimeDialog(intptr_t, intptr_t) { return 0; }

// The short name: the layer list of the connection text.
MOLVAR_API int32_t wmsGetShortNameUn(const WCHAR* name, WCHAR* buffer, int32_t size) {
  return kstweb::Guard<int32_t>(0, [&]() -> int32_t {
    const std::string text = kstweb::ToUtf8(name);
    const size_t hash = text.find('#');
    if (hash == std::string::npos) return 0;
    auto parms = kstweb::ParseConnection(text.substr(hash + 1));
    const std::string shortName = parms.empty() ? "" : parms[parms.count("layers") ? "layers" : "layer"];
    if (shortName.empty()) return 0;
    return kstweb::PutUtf16(shortName, buffer, size) ? 1 : 0;
  });
}

MOLVAR_API void wmsDeleteControl(int64_t control) {
  kstweb::Guard([&] {
    auto* target = reinterpret_cast<Control*>(control);
    std::lock_guard<std::mutex> hold(lock);
    if (controls.erase(target)) delete target;
  });
}

MOLVAR_API int64_t wmsCreateControl() {
  return kstweb::Guard<int64_t>(0, [&]() -> int64_t {
    auto* control = new Control;
    std::lock_guard<std::mutex> hold(lock);
    controls.insert(control);
    return reinterpret_cast<int64_t>(control);
  });
}

// ---- tile stores ----

namespace {

constexpr int kTile = 256;
constexpr int16_t kEmptyHeight = -32767;

struct Store {
  sqlite3* db = nullptr;
  std::map<std::string, std::string> meta;
  int zoom = 0, maxZoom = 0;
  int blockWidth = kTile, blockHeight = kTile;
  int64_t width = 0, height = 0;  // elements at the connection's zoom
};

std::set<Store*> stores;

bool IsSqlite(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  char head[16] = {};
  file.read(head, sizeof head);
  return file.gcount() == 16 && std::memcmp(head, "SQLite format 3", 16) == 0;
}

double MetaNumber(const Store& store, const char* key, double fallback) {
  auto it = store.meta.find(key);
  if (it == store.meta.end()) return fallback;
  double value;
  return Number(it->second, value) ? value : fallback;
}

// A connection to the store at a zoom (0: the finest), or null when the
// file is no tile store of 16-bit heights or the zoom is not in it.
Store* Connect(const std::string& path, int zoom, int blockWidth, int blockHeight) {
  if (!IsSqlite(path) || blockWidth != kTile || blockHeight != kTile) return nullptr;
  auto store = std::make_unique<Store>();
  if (sqlite3_open_v2(path.c_str(), &store->db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(store->db);
    return nullptr;
  }
  sqlite3_stmt* query = nullptr;
  if (sqlite3_prepare_v2(store->db, "SELECT name, value FROM metadata", -1, &query, nullptr) == SQLITE_OK) {
    while (sqlite3_step(query) == SQLITE_ROW) {
      const unsigned char* name = sqlite3_column_text(query, 0);
      const unsigned char* value = sqlite3_column_text(query, 1);
      if (name && value) store->meta[Lower(reinterpret_cast<const char*>(name))] = reinterpret_cast<const char*>(value);
    }
  }
  sqlite3_finalize(query);
  const double width = MetaNumber(*store, "width", 0), height = MetaNumber(*store, "height", 0);
  store->maxZoom = int(MetaNumber(*store, "maxzoom", -1));
  store->zoom = zoom == 0 ? store->maxZoom : zoom;
  if (store->meta["format"] != "int16" || !(width >= 1 && width <= 1e8) || !(height >= 1 && height <= 1e8) ||
      store->maxZoom < 0 || store->maxZoom > 30 || store->zoom < 0 || store->zoom > store->maxZoom ||
      !(MetaNumber(*store, "resolution", 0) > 0)) {
    sqlite3_close(store->db);
    return nullptr;
  }
  const int64_t step = int64_t(1) << (store->maxZoom - store->zoom);
  store->width = (int64_t(width) + step - 1) / step;
  store->height = (int64_t(height) + step - 1) / step;
  std::lock_guard<std::mutex> hold(lock);
  stores.insert(store.get());
  return store.release();
}

Store* FindStore(int64_t connect) {
  auto* store = reinterpret_cast<Store*>(connect);
  return stores.count(store) ? store : nullptr;
}

}  // namespace

MOLVAR_API int64_t wmsCreateSQLiteConnect(const WCHAR* path, int32_t zoom, int32_t width, int32_t height) {
  return kstweb::Guard<int64_t>(0, [&]() -> int64_t {
    if (!path) return 0;
    return reinterpret_cast<int64_t>(Connect(kstweb::ToUtf8(path), zoom, width, height));
  });
}

MOLVAR_API int32_t wmsGetSQLiteMtwParams(int64_t connect, void* buildRecord, void* projectionRecord) {
  return kstweb::Guard<int32_t>(0, [&]() -> int32_t {
    // BUILDMTW as the matrices of the library define it (136 bytes).
  #pragma pack(push, 4)
    struct Build {
      uint32_t RecordLength, SkipSpaceCheck;
      double LocationX, LocationY, WidthMeters, HeightMeters, MeterInElement;
      uint32_t ElementBytes, HeightUnit, MtrType, UserLabel;
      int32_t Scale;
      uint8_t rest[136 - 68];
    };
  #pragma pack(pop)
    static_assert(sizeof(Build) == 136, "BUILDMTW");
    std::lock_guard<std::mutex> hold(lock);
    Store* store = FindStore(connect);
    if (!store || !buildRecord || !projectionRecord) return 0;
    Build build{};
    const double resolution =
        MetaNumber(*store, "resolution", 0) * double(int64_t(1) << (store->maxZoom - store->zoom));
    build.RecordLength = sizeof build;
    build.SkipSpaceCheck = 1;
    build.LocationX = MetaNumber(*store, "x", 0);
    build.LocationY = MetaNumber(*store, "y", 0);
    build.WidthMeters = resolution * double(store->width);
    build.HeightMeters = resolution * double(store->height);
    build.MeterInElement = resolution;
    build.ElementBytes = 2;
    build.HeightUnit = uint32_t(std::min(3.0, std::max(0.0, MetaNumber(*store, "unit", 0))));
    build.Scale = int32_t(MetaNumber(*store, "scale", 100000));
    std::memcpy(buildRecord, &build, sizeof build);
    MTRPROJECTIONDATA projection{};
    projection.Length = sizeof projection;
    projection.MapType = int32_t(MetaNumber(*store, "maptype", -1));
    projection.ProjectionType = int32_t(MetaNumber(*store, "projection", 0));
    projection.EllipsoideKind = int32_t(MetaNumber(*store, "ellipsoid", 0));
    projection.HeightSystem = int32_t(MetaNumber(*store, "heightsystem", 0));
    projection.CoordinateSystem = int32_t(MetaNumber(*store, "coordinatesystem", 0));
    projection.ZoneNumber = int32_t(MetaNumber(*store, "zone", 0));
    projection.AxisMeridian = MetaNumber(*store, "axismeridian", 0);
    projection.MainPointParallel = MetaNumber(*store, "mainparallel", 0);
    projection.FirstMainParallel = MetaNumber(*store, "firstparallel", 0);
    projection.SecondMainParallel = MetaNumber(*store, "secondparallel", 0);
    projection.FalseEasting = MetaNumber(*store, "falseeasting", 0);
    projection.FalseNorthing = MetaNumber(*store, "falsenorthing", 0);
    projection.ScaleFactor = MetaNumber(*store, "scalefactor", 1);
    std::memcpy(projectionRecord, &projection, sizeof projection);
    return 1;
  });
}

MOLVAR_API void wmsDeleteSQLiteConnect(int64_t connect) {
  kstweb::Guard([&] {
    std::lock_guard<std::mutex> hold(lock);
    Store* store = FindStore(connect);
    if (!store) return;
    stores.erase(store);
    sqlite3_close(store->db);
    delete store;
  });
}

MOLVAR_API int32_t wmsGetSQLiteMatrixRange(int64_t connect, double* highest, double* lowest) {
  return kstweb::Guard<int32_t>(0, [&]() -> int32_t {
    std::lock_guard<std::mutex> hold(lock);
    Store* store = FindStore(connect);
    if (!store || !highest || !lowest || !store->meta.count("min") || !store->meta.count("max")) return 0;
    *highest = MetaNumber(*store, "max", 0);
    *lowest = MetaNumber(*store, "min", 0);
    return *highest >= *lowest ? 1 : 0;
  });
}

// Block (row, column) of the connection's zoom: its width x height 16-bit
// heights (edge blocks cut to the matrix), length bytes exactly; the bytes
// delivered, 0 when the length does not fit the block or the tile is bad.
MOLVAR_API int32_t wmsGetSQLiteMatrixBlock(int64_t connect, char* buffer, int32_t length, double, int32_t row,
                                           int32_t column) {
  return kstweb::Guard<int32_t>(0, [&]() -> int32_t {
    std::lock_guard<std::mutex> hold(lock);
    Store* store = FindStore(connect);
    if (!store || !buffer || row < 0 || column < 0) return 0;
    const int64_t w = std::min<int64_t>(kTile, store->width - int64_t(column) * kTile);
    const int64_t h = std::min<int64_t>(kTile, store->height - int64_t(row) * kTile);
    if (w < 1 || h < 1 || int64_t(length) != w * h * 2) return 0;
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(store->db, "SELECT data FROM tiles WHERE zoom = ?1 AND row = ?2 AND col = ?3", -1, &query,
                           nullptr) != SQLITE_OK) {
      sqlite3_finalize(query);
      return 0;
    }
    sqlite3_bind_int(query, 1, store->zoom);
    sqlite3_bind_int(query, 2, row);
    sqlite3_bind_int(query, 3, column);
    int32_t result = 0;
    const int step = sqlite3_step(query);
    if (step == SQLITE_ROW) {
      const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(query, 0));
      if (data && sqlite3_column_bytes(query, 0) == kTile * kTile * 2) {
        for (int64_t r = 0; r < h; ++r) std::memcpy(buffer + r * w * 2, data + r * kTile * 2, size_t(w * 2));
        result = length;
      }
    } else if (step == SQLITE_DONE) {
      auto* out = reinterpret_cast<int16_t*>(buffer);
      for (int64_t i = 0; i < w * h; ++i) out[i] = kEmptyHeight;
      result = length;
    }
    sqlite3_finalize(query);
    return result;
  });
}

MOLVAR_API int32_t wmsGetSQLiteMatrixZoom(int64_t connect) {
  return kstweb::Guard<int32_t>(0, [&]() -> int32_t {
    std::lock_guard<std::mutex> hold(lock);
    Store* store = FindStore(connect);
    return store ? store->zoom : 0;
  });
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
  return kstweb::Guard<int32_t>(0, [&]() -> int32_t {
    if (!path) return 0;
    if (IsSqlite(kstweb::ToUtf8(path))) {
      const int64_t store = wmsCreateSQLiteConnect(path, 0, kTile, kTile);
      wmsDeleteSQLiteConnect(store);
      return store ? 2 : 0;
    }
    const std::string line = Lower(BirLine(path));
    return line.rfind("wms#", 0) == 0 || line.rfind("wmts#", 0) == 0 ? 1 : 0;
  });
}

MOLVAR_API int32_t wmsGetBirGeoportalString(const WCHAR* path, WCHAR* buffer, int32_t size) {
  return kstweb::Guard<int32_t>(0, [&]() -> int32_t {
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
  });
}

MOLVAR_API int32_t wmsSaveBufToBmpFile() { return 0; }
