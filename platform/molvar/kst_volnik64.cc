// Our WCS client library, loaded as "VOLNIK64.DLL" (libvolnik64.so): a
// layer "WCS#url=...&coverage=..." is fetched once, at its first use while
// the library is loaded, with a WCS 2.0.1 GetCoverage as a GeoTIFF into a
// local file, and its values become a height matrix ("<layer file>.mtw",
// metres, 32-bit elements in centimetres) beside it, which wcsGetRealName
// names; the block container opens that matrix, and wcsGetEPSGCode gives the
// coverage's own system. The
// GeoTIFF must be uncompressed, in strips, one sample of 8, 16 or 32 bits
// (integers or floats), georeferenced by a tie point and pixel scale in a
// projected EPSG system that the library knows; its GDAL no-data value
// stays empty. An answer that is not such a TIFF writes no matrix.
//
// It links the library (libkestrum64.so) for the EPSG systems and the
// matrix file, as an outside program would.
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdint>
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

// A coverage read in place from the fetched TIFF: its declared size, strips
// and georeference are checked against the bytes received before anything
// is made of it, so a header that declares more than the answer holds
// allocates nothing.
struct Coverage {
  int64_t width = 0, height = 0;
  double x0 = 0, top = 0, sx = 0, sy = 0;  // west edge, north edge, pixel sizes
  int epsg = 0;
  // The place of each row in the answer, the sample's size and format.
  std::vector<size_t> rows;
  int bytes = 0, format = 1;
  double noData = NAN;
};

class TiffReader {
 public:
  explicit TiffReader(const std::string& bytes) : b_(bytes) {}
  bool Read(Coverage& out);
  // The value at a row and column of a coverage that Read accepted; false
  // for an empty element.
  bool Value(const Coverage& c, int64_t row, int64_t column, double& value) const;

 private:
  uint64_t U(size_t at, int size) const {
    if (at > b_.size() || size_t(size) > b_.size() - at) throw 0;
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
  // The values must lie in the answer: a count never sizes more than it holds.
  if (!size || at > b_.size() || uint64_t(count) * size > b_.size() - at) return {};
  std::vector<double> out;
  out.reserve(count);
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
  if (at > b_.size() || count > b_.size() - at) return "";
  return std::string(b_.data() + at, strnlen(b_.data() + at, count));
}

bool TiffReader::Read(Coverage& out) {
  try {
    if (b_.size() < 8) return false;
    little_ = b_[0] == 'I';
    if (U(2, 2) != 42) return false;
    const size_t ifd = size_t(U(4, 4));
    const uint64_t entries = U(ifd, 2);
    if (entries * 12 > b_.size()) return false;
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
    const double width = one(256, 0), height = one(257, 0);
    // Sample size and format as the tags give them, checked before they
    // become integers.
    const double bitsValue = one(258, 1), formatValue = one(339, 1);
    if (!(bitsValue == 8 || bitsValue == 16 || bitsValue == 32) ||
        !(formatValue == 1 || formatValue == 2 || formatValue == 3))
      return false;
    const int bits = int(bitsValue);
    out.format = int(formatValue);
    if (!(width >= 1 && height >= 1 && width <= 1e9 && height <= 1e9) || one(259, 1) != 1 || one(277, 1) != 1 ||
        tags_.count(322) || (out.format == 3 && bits != 32))
      return false;
    out.width = int64_t(width);
    out.height = int64_t(height);
    out.bytes = bits / 8;
    // Every row must lie inside its strip and every strip inside the
    // answer: the declared size cannot exceed the bytes received.
    const uint64_t rowBytes = uint64_t(out.width) * uint64_t(out.bytes);
    if (rowBytes > b_.size() || uint64_t(out.height) > b_.size() / rowBytes) return false;
    const auto offsets = Values(273), counts = Values(279);
    const double perStrip = one(278, double(out.height));
    if (offsets.empty() || offsets.size() != counts.size() || !(perStrip >= 1)) return false;
    const int64_t rowsPerStrip = perStrip >= double(out.height) ? out.height : int64_t(perStrip);
    if (uint64_t((out.height + rowsPerStrip - 1) / rowsPerStrip) > offsets.size()) return false;
    out.rows.assign(size_t(out.height), 0);
    for (int64_t r = 0; r < out.height; ++r) {
      const size_t strip = size_t(r / rowsPerStrip);
      const double stripStart = offsets[strip], stripEnd = offsets[strip] + counts[strip];
      // Offsets and lengths of any type: a strip before the answer's start
      // (or not a number) lies outside it as one past its end does.
      if (!(stripStart >= 0 && stripStart <= stripEnd && stripEnd <= double(b_.size()))) return false;
      const double rowStart = stripStart + double(r % rowsPerStrip) * double(rowBytes);
      if (rowStart + double(rowBytes) > stripEnd) return false;
      out.rows[size_t(r)] = size_t(rowStart);
    }
    const std::string noData = Text(42113);
    out.noData = noData.empty() ? NAN : std::strtod(noData.c_str(), nullptr);
    const auto scale = Values(33550), tie = Values(33922), keys = Values(34735);
    if (scale.size() < 2 || tie.size() < 6 || keys.size() < 4 || !(scale[0] > 0) || !(scale[1] > 0)) return false;
    out.sx = scale[0];
    out.sy = scale[1];
    out.x0 = tie[3] - tie[0] * out.sx;
    out.top = tie[4] + tie[1] * out.sy;
    for (size_t k = 4; k + 3 < keys.size(); k += 4)
      if ((keys[k] == 3072 || (keys[k] == 2048 && out.epsg == 0)) && keys[k + 1] == 0 && keys[k + 3] >= 1 &&
          keys[k + 3] < 1e6)
        out.epsg = int(keys[k + 3]);
    return out.epsg > 0;
  } catch (int) {
    return false;
  }
}

bool TiffReader::Value(const Coverage& c, int64_t row, int64_t column, double& value) const {
  const uint64_t raw = U(c.rows[size_t(row)] + size_t(column) * c.bytes, c.bytes);
  if (c.format == 3) {
    float f;
    const uint32_t word = uint32_t(raw);
    std::memcpy(&f, &word, 4);
    value = f;
  } else if (c.format == 2) {
    value = c.bytes == 1 ? double(int8_t(raw)) : c.bytes == 2 ? double(int16_t(raw)) : double(int32_t(raw));
  } else {
    value = double(raw);
  }
  return std::isfinite(value) && value != c.noData;
}

// Writes the coverage as a height matrix: false when its system is not a
// projected one the library knows or the matrix cannot be written. The
// matrix is made in a private folder beside the path and renamed over it
// when complete, so a failed or cut write leaves what was there.
bool WriteMatrix(const TiffReader& reader, const Coverage& coverage, const std::string& path) {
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
  if (coverage.height > INT32_MAX || coverage.width > INT32_MAX) return false;
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return false;
  std::string folder = path.substr(0, slash + 1) + ".wcsXXXXXX";
  if (!::mkdtemp(folder.data())) return false;
  const std::string temp = folder + "/coverage.mtw";
  const std::vector<char16_t> wide = [&] {
    std::vector<char16_t> w(temp.size() + 1, 0);
    kstweb::PutUtf16(temp, w.data(), int(w.size() * 2));
    return w;
  }();
  bool written;
  {
    kst::TMtr matrix;
    written = matrix.Create(wide.data(), &build, &projection) != 0;
    double value = 0;
    for (int64_t r = 0; written && r < coverage.height; ++r)
      for (int64_t c = 0; written && c < coverage.width; ++c)
        if (reader.Value(coverage, r, c, value)) written = matrix.PutPointHight(value, int(r), int(c)) != 0;
    matrix.Close();
  }
  written = written && ::rename(temp.c_str(), path.c_str()) == 0;
  // Whatever else the matrix left beside it goes with the folder.
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* entry = ::readdir(dir))
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
        ::unlink((folder + "/" + entry->d_name).c_str());
    ::closedir(dir);
  }
  ::rmdir(folder.c_str());
  return written;
}

// What a coverage became: its matrix file and the EPSG code of its own
// system.
struct Fetched {
  std::string matrix;
  int epsg = 0;
};

// The coverages fetched while the library is loaded, by layer name: each is
// fetched once, and its matrix, which documents hold open, is never written
// again while they may hold it.
std::mutex fetchLock;
std::map<std::string, Fetched> fetched;

Fetched FetchOnce(const std::string& name) {
  auto parms = Parms(name);
  if (parms.empty()) return {};
  std::string body, type;
  const std::string url = kstweb::RequestUrl(parms["url"], {{"SERVICE", "WCS"},
                                                           {"VERSION", "2.0.1"},
                                                           {"REQUEST", "GetCoverage"},
                                                           {"COVERAGEID", parms["coverage"]},
                                                           {"FORMAT", "image/tiff"}});
  if (!kstweb::HttpGet(url, body, type)) return {};
  const bool tiff = body.size() > 8 && (std::memcmp(body.data(), "II*\0", 4) == 0 ||
                                        std::memcmp(body.data(), "MM\0*", 4) == 0);
  if (!tiff) return {};
  Coverage coverage;
  TiffReader reader(body);
  if (!reader.Read(coverage)) return {};
  const std::string path = kstweb::CacheFile(name, ".tif");
  if (path.empty() || !kstweb::WriteWhole(path, body)) return {};
  Fetched result;
  result.matrix = kstweb::CacheFile(name, ".mtw");
  result.epsg = coverage.epsg;
  if (!WriteMatrix(reader, coverage, result.matrix)) return {};
  return result;
}

// The coverage of a layer name, fetched at its first use; a failed fetch is
// tried again at the next.
Fetched Fetch(const std::string& name) {
  std::lock_guard<std::mutex> hold(fetchLock);
  auto it = fetched.find(name);
  if (it != fetched.end() && ::access(it->second.matrix.c_str(), F_OK) == 0) return it->second;
  Fetched result = FetchOnce(name);
  if (!result.matrix.empty()) fetched[name] = result;
  return result;
}

}  // namespace

VOLNIK_API int64_t wcsOpenWCS(const WCHAR* name) {
  return kstweb::Guard(int64_t(0), [&] {
    const std::string text = kstweb::ToUtf8(name);
    if (Parms(text).empty()) return int64_t(0);
    return layers.Add(text);
  });
}

VOLNIK_API void wcsCloseWCS(int64_t handle) {
  kstweb::Guard([&] { layers.Remove(handle); });
}

VOLNIK_API void wcsCloseAll() {
  kstweb::Guard([&] {
    layers.Clear();
    std::lock_guard<std::mutex> hold(fetchLock);
    fetched.clear();
  });
}

VOLNIK_API int32_t wcsCount() { return kstweb::Guard(0, [&] { return layers.Count(); }); }

VOLNIK_API int32_t wcsGetRealName(const WCHAR* name, WCHAR* buffer, int32_t size) {
  if (!buffer || size < 2) return 0;
  buffer[0] = 0;
  return kstweb::Guard(0, [&] { return kstweb::PutRealName(Fetch(kstweb::ToUtf8(name)).matrix, buffer, size); });
}

// The coverage is read whole from the local file: nothing to do per view.
VOLNIK_API int32_t wcsShowWCS(int64_t handle, HMAP, int32_t, DFRAME*) {
  return kstweb::Guard(0, [&] {
    std::string name;
    return layers.Find(handle, name) ? 1 : 0;
  });
}

// The EPSG code of the coverage's own system, as its GeoTIFF gives it.
VOLNIK_API int32_t wcsGetEPSGCode(int64_t handle) {
  return kstweb::Guard(0, [&] {
    std::string name;
    if (!layers.Find(handle, name)) return 0;
    return Fetch(name).epsg;
  });
}
