// Our WCS client library, loaded as "VOLNIK64.DLL" (libvolnik64.so): a
// layer "WCS#url=...&coverage=..." (optionally "crs", an EPSG code for
// wcsGetEPSGCode, default 4326) is fetched with a WCS 2.0.1 GetCoverage as a
// GeoTIFF into a local file, and its values become a height matrix
// ("<layer file>.mtw", metres, 32-bit elements in centimetres) beside it,
// which wcsGetRealName names; the block container opens that matrix. The
// GeoTIFF must be uncompressed, in strips, one sample of 8, 16 or 32 bits
// (integers or floats), georeferenced by a tie point and pixel scale in a
// projected EPSG system that the library knows; its GDAL no-data value
// stays empty. An answer that is not such a TIFF writes no matrix.
//
// It links the library (libkestrum64.so) for the EPSG systems and the
// matrix file, as an outside program would.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "kst_webcommon.h"
#include "kstdefs.h"
#include "kstmap.h"
#include "matrix/kst_mtr.h"

#define VOLNIK_API extern "C" __attribute__((visibility("default")))

namespace {

kstweb::LayerTable layers(0x7C10);
using kstweb::Lower;

std::map<std::string, std::string> Parms(const std::string& name) {
  if (Lower(name.substr(0, 4)) != "wcs#") return {};
  auto parms = kstweb::ParseConnection(name.substr(4));
  if (parms.empty() || parms["coverage"].empty()) return {};
  return parms;
}

// ---- the coverage as a height matrix ----

struct Coverage {
  int64_t width = 0, height = 0;
  std::vector<double> values;  // rows top first
  std::vector<bool> empty;
  double x0 = 0, top = 0, sx = 0, sy = 0;  // west edge, north edge, pixel sizes
  int epsg = 0;
};

class TiffReader {
 public:
  explicit TiffReader(const std::string& bytes) : b_(bytes) {}
  bool Read(Coverage& out);

 private:
  uint64_t U(size_t at, int size) const {
    if (at + size > b_.size()) throw 0;
    uint64_t v = 0;
    for (int i = 0; i < size; ++i) {
      const uint64_t byte = static_cast<unsigned char>(b_[at + (little_ ? i : size - 1 - i)]);
      v |= byte << (8 * i);
    }
    return v;
  }
  // The values of a tag (integers or doubles) as doubles.
  std::vector<double> Values(uint16_t tag) const;
  std::string Text(uint16_t tag) const;
  const std::string& b_;
  bool little_ = true;
  std::map<uint16_t, std::pair<uint16_t, std::pair<uint32_t, size_t>>> tags_;  // tag: type, count, value place
};

std::vector<double> TiffReader::Values(uint16_t tag) const {
  auto it = tags_.find(tag);
  if (it == tags_.end()) return {};
  const uint16_t type = it->second.first;
  const uint32_t count = it->second.second.first;
  const size_t at = it->second.second.second;
  const int size = type == 3 ? 2 : type == 4 ? 4 : type == 12 ? 8 : type == 16 ? 8 : 0;
  if (!size || count > uint32_t(100000000 / size)) return {};
  std::vector<double> out;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t raw = U(at + size_t(i) * size, size);
    if (type == 12) {
      double d;
      std::memcpy(&d, &raw, 8);
      out.push_back(d);
    } else {
      out.push_back(double(raw));
    }
  }
  return out;
}

std::string TiffReader::Text(uint16_t tag) const {
  auto it = tags_.find(tag);
  if (it == tags_.end() || it->second.first != 2) return "";
  const uint32_t count = it->second.second.first;
  const size_t at = it->second.second.second;
  if (at + count > b_.size()) return "";
  return std::string(b_.data() + at, strnlen(b_.data() + at, count));
}

bool TiffReader::Read(Coverage& out) {
  try {
    if (b_.size() < 8) return false;
    little_ = b_[0] == 'I';
    if (U(2, 2) != 42) return false;
    const size_t ifd = size_t(U(4, 4));
    const uint64_t entries = U(ifd, 2);
    for (uint64_t e = 0; e < entries; ++e) {
      const size_t at = ifd + 2 + size_t(e) * 12;
      const uint16_t tag = uint16_t(U(at, 2)), type = uint16_t(U(at + 2, 2));
      const uint32_t count = uint32_t(U(at + 4, 4));
      const int size = type == 3 ? 2 : type == 4 || type == 11 ? 4 : type == 12 || type == 16 ? 8 : 1;
      const size_t place = uint64_t(count) * size <= 4 ? at + 8 : size_t(U(at + 8, 4));
      tags_[tag] = {type, {count, place}};
    }
    auto one = [&](uint16_t tag, double fallback) {
      auto v = Values(tag);
      return v.empty() ? fallback : v[0];
    };
    out.width = int64_t(one(256, 0));
    out.height = int64_t(one(257, 0));
    const int bits = int(one(258, 1));
    const int format = int(one(339, 1));
    if (out.width < 1 || out.height < 1 || out.width * out.height > (int64_t(1) << 28) || one(259, 1) != 1 ||
        one(277, 1) != 1 || tags_.count(322) || !(bits == 8 || bits == 16 || bits == 32) ||
        (format == 3 && bits != 32) || format < 1 || format > 3)
      return false;
    const auto offsets = Values(273), counts = Values(279);
    const int64_t rowsPerStrip = int64_t(one(278, double(out.height)));
    if (offsets.empty() || offsets.size() != counts.size() || rowsPerStrip < 1) return false;
    const std::string noData = Text(42113);
    char* end = nullptr;
    const double empty = noData.empty() ? NAN : std::strtod(noData.c_str(), &end);
    const int bytes = bits / 8;
    out.values.assign(size_t(out.width * out.height), 0);
    out.empty.assign(out.values.size(), false);
    for (int64_t r = 0; r < out.height; ++r) {
      const size_t strip = size_t(r / rowsPerStrip);
      if (strip >= offsets.size()) return false;
      const size_t rowStart = size_t(offsets[strip]) + size_t((r % rowsPerStrip) * out.width * bytes);
      if (rowStart + size_t(out.width * bytes) > size_t(offsets[strip] + counts[strip])) return false;
      for (int64_t c = 0; c < out.width; ++c) {
        const uint64_t raw = U(rowStart + size_t(c * bytes), bytes);
        double v;
        if (format == 3) {
          float f;
          const uint32_t word = uint32_t(raw);
          std::memcpy(&f, &word, 4);
          v = f;
        } else if (format == 2) {
          v = bits == 8 ? double(int8_t(raw)) : bits == 16 ? double(int16_t(raw)) : double(int32_t(raw));
        } else {
          v = double(raw);
        }
        out.values[size_t(r * out.width + c)] = v;
        out.empty[size_t(r * out.width + c)] = !std::isfinite(v) || v == empty;
      }
    }
    const auto scale = Values(33550), tie = Values(33922), keys = Values(34735);
    if (scale.size() < 2 || tie.size() < 6 || keys.size() < 4 || !(scale[0] > 0) || !(scale[1] > 0)) return false;
    out.sx = scale[0];
    out.sy = scale[1];
    out.x0 = tie[3] - tie[0] * out.sx;
    out.top = tie[4] + tie[1] * out.sy;
    for (size_t k = 4; k + 3 < keys.size(); k += 4)
      if (keys[k] == 3072 && keys[k + 1] == 0) out.epsg = int(keys[k + 3]);
    return out.epsg > 0;
  } catch (int) {
    return false;
  }
}

// Writes the coverage as a height matrix: false when its system is not a
// projected one the library knows or the matrix cannot be written.
bool WriteMatrix(const Coverage& coverage, const std::string& path) {
  MAPREGISTEREX reg{};
  DATUMPARAM datum{};
  ELLIPSOIDPARAM ellipsoid{};
  reg.Length = sizeof reg;
  if (mapGetParametersForEPSG(coverage.epsg, &reg, &datum, &ellipsoid) != 1) return false;
  if (std::fabs(coverage.sx - coverage.sy) > 1e-9 * coverage.sx) return false;  // square elements only
  MTRPROJECTIONDATA projection{};
  projection.Length = sizeof projection;
  projection.MapType = reg.MapType;
  projection.ProjectionType = reg.MaterialProjection;
  projection.FirstMainParallel = reg.FirstMainParallel;
  projection.SecondMainParallel = reg.SecondMainParallel;
  projection.AxisMeridian = reg.AxisMeridian;
  projection.MainPointParallel = reg.MainPointParallel;
  projection.PoleLatitude = reg.PoleLatitude;
  projection.PoleLongitude = reg.PoleLongitude;
  projection.EllipsoideKind = reg.EllipsoideKind;
  projection.HeightSystem = reg.HeightSystem;
  projection.CoordinateSystem = reg.CoordinateSystem;
  projection.ZoneNumber = reg.ZoneNumber;
  projection.FalseEasting = reg.FalseEasting;
  projection.FalseNorthing = reg.FalseNorthing;
  projection.ScaleFactor = reg.ScaleFactor;
  projection.TurnAngle = reg.TurnAngle;
  projection.ZoneIdent = reg.ZoneIdent;
  kst::BUILDMTW build{};
  build.RecordLength = sizeof build;
  build.SkipSpaceCheck = 1;
  build.LocationX = coverage.top - double(coverage.height) * coverage.sy;
  build.LocationY = coverage.x0;
  build.WidthMeters = double(coverage.width) * coverage.sx;
  build.HeightMeters = double(coverage.height) * coverage.sy;
  build.MeterInElement = coverage.sx;
  build.ElementBytes = 4;
  build.HeightUnit = 2;  // centimetres
  build.Scale = reg.Scale > 0 ? reg.Scale : 100000;
  std::remove(path.c_str());
  const std::vector<char16_t> wide = [&] {
    std::vector<char16_t> w(path.size() + 1, 0);
    kstweb::PutUtf16(path, w.data(), int(w.size() * 2));
    return w;
  }();
  bool written;
  {
    kst::TMtr matrix;
    written = matrix.Create(wide.data(), &build, &projection) != 0;
    for (int64_t r = 0; written && r < coverage.height; ++r)
      for (int64_t c = 0; written && c < coverage.width; ++c) {
        const size_t i = size_t(r * coverage.width + c);
        if (!coverage.empty[i]) written = matrix.PutPointHight(coverage.values[i], int(r), int(c)) != 0;
      }
    matrix.Close();
  }
  if (!written) std::remove(path.c_str());
  return written;
}

std::string Fetch(const std::string& name) {
  auto parms = Parms(name);
  if (parms.empty()) return "";
  std::string body, type;
  const std::string url = kstweb::RequestUrl(parms["url"], {{"SERVICE", "WCS"},
                                                           {"VERSION", "2.0.1"},
                                                           {"REQUEST", "GetCoverage"},
                                                           {"COVERAGEID", parms["coverage"]},
                                                           {"FORMAT", "image/tiff"}});
  if (!kstweb::HttpGet(url, body, type)) return "";
  const bool tiff = body.size() > 8 && (std::memcmp(body.data(), "II*\0", 4) == 0 ||
                                        std::memcmp(body.data(), "MM\0*", 4) == 0);
  if (!tiff) return "";
  const std::string path = kstweb::CacheFile(name, ".tif");
  if (path.empty() || !kstweb::WriteWhole(path, body)) return "";
  Coverage coverage;
  const std::string matrix = kstweb::CacheFile(name, ".mtw");
  if (!TiffReader(body).Read(coverage) || !WriteMatrix(coverage, matrix)) return "";
  return matrix;
}

}  // namespace

VOLNIK_API int64_t wcsOpenWCS(const WCHAR* name) {
  const std::string text = kstweb::ToUtf8(name);
  if (Parms(text).empty()) return 0;
  return layers.Add(text);
}

VOLNIK_API void wcsCloseWCS(int64_t handle) { layers.Remove(handle); }

VOLNIK_API void wcsCloseAll() { layers.Clear(); }

VOLNIK_API int32_t wcsCount() { return layers.Count(); }

VOLNIK_API int32_t wcsGetRealName(const WCHAR* name, WCHAR* buffer, int32_t size) {
  if (!buffer || size < 2) return 0;
  return kstweb::PutRealName(Fetch(kstweb::ToUtf8(name)), buffer, size);
}

// The coverage is read whole from the local file: nothing to do per view.
VOLNIK_API int32_t wcsShowWCS(int64_t handle, HMAP, int32_t, DFRAME*) {
  std::string name;
  return layers.Find(handle, name) ? 1 : 0;
}

VOLNIK_API int32_t wcsGetEPSGCode(int64_t handle) {
  std::string name;
  if (!layers.Find(handle, name)) return 0;
  auto parms = Parms(name);
  const std::string crs = Lower(parms["crs"]);
  if (crs.empty()) return 4326;
  const size_t colon = crs.rfind(':');
  return std::atoi(crs.substr(colon == std::string::npos ? 0 : colon + 1).c_str());
}
