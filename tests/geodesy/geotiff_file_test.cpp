// GeoTIFF files written by GDAL's gdal_create, their GeoKeys read by a small
// TIFF tag reader of the test into the parameter record, as a raster
// importer hands them over: the keys give the system GDAL was told.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/test_paths.h"
#include "geodesy/kst_epsgcode.h"
#include "geodesy/system_records.h"
#include "kstmap.h"

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180;

// Little-endian classic TIFF: the GeoTIFF tags of the first directory.
class GeoTiffReader {
 public:
  explicit GeoTiffReader(std::vector<unsigned char> bytes) : b_(std::move(bytes)) {}

  // Works in two passes. The tag loop copies scale, tie points and matrix straight into p and sets
  // the key directory and the double parameters aside; the key loop then resolves the directory.
  // They stay apart because tag 34735 sorts before 34736, so the doubles a key points to are not
  // yet read when its directory is. p is zeroed first, which leaves each key that is not found
  // with IsSet at 0.
  bool Read(GEOTIFFPARAM& p) {
    std::memset(&p, 0, sizeof p);
    p.Length = GEOTIFFPARAM_LENGTH;
    if (b_.size() < 8 || b_[0] != 'I' || b_[1] != 'I' || U16(2) != 42) return false;
    const uint32_t ifd = U32(4);
    if (ifd + 2 > b_.size()) return false;
    const int entries = U16(ifd);
    std::vector<uint16_t> directory;
    std::vector<double> doubles;
    for (int n = 0; n < entries; ++n) {
      // A directory entry takes 12 bytes after the two-byte entry count: tag at 0, type at 2,
      // count at 4, value or offset at 8. With ifd = 8 the entries start at 10, 22, 34.
      const size_t e = ifd + 2 + 12 * n;
      if (e + 12 > b_.size()) return false;
      const uint16_t tag = U16(e), type = U16(e + 2);
      const uint32_t count = U32(e + 4);
      if (type == 12) {  // DOUBLE, always behind an offset
        // Doubles stops at the end of the file, so the branches below test values.size() and not
        // the count the entry claims.
        std::vector<double> values = Doubles(U32(e + 8), count);
        if (tag == 33550 && values.size() >= 2) {
          std::copy(values.begin(), values.begin() + std::min<size_t>(3, values.size()), p.ModelPixelScale);
          p.ModelPixelScaleIsSet = 1;
        } else if (tag == 33922) {
          const size_t kept = std::min<size_t>(values.size(), GEOTIFF_MAX_TIEPOINT_VALUES);
          std::copy(values.begin(), values.begin() + kept, p.ModelTiepoint);
          // Counts values, not points: one tie point is six values.
          p.ModelTiepointCount = static_cast<WORD>(kept);
        } else if (tag == 34264 && values.size() == 16) {
          std::copy(values.begin(), values.end(), p.ModelTransformation);
          p.ModelTransformationIsSet = 1;
        } else if (tag == 34736) {
          doubles = values;
        }
      } else if (type == 3 && tag == 34735) {  // SHORT
        // Up to two SHORTs fit into the entry's own four-byte value field and are read in place;
        // with more, the field holds an offset.
        const size_t at = count <= 2 ? e + 8 : U32(e + 8);
        for (uint32_t i = 0; i < count && at + 2 * i + 2 <= b_.size(); ++i) directory.push_back(U16(at + 2 * i));
      }
    }
    if (directory.size() < 4) return false;
    const size_t keys = directory[3];
    // The directory starts with four header values, the last being the number of keys. Each key
    // then takes four: key 0 is at 4 to 7, key 1 at 8 to 11. Testing the last index of the group
    // drops a key that was cut in half.
    for (size_t k = 0; k < keys && 4 + 4 * k + 3 < directory.size(); ++k) {
      const uint16_t id = directory[4 + 4 * k], location = directory[5 + 4 * k];
      const uint16_t value = directory[7 + 4 * k];
      // Location 0 means the value stands in the directory itself; 34736 means it is an index into
      // the doubles. Other locations, such as text keys, are passed over, as are ids for which the
      // lookups return null.
      if (location == 0) {
        if (GEOTIFFSHORTKEY* key = ShortKey(p, id)) *key = GEOTIFFSHORTKEY{value, 1, {}};
      } else if (location == 34736 && value < doubles.size()) {
        if (GEOTIFFDOUBLEKEY* key = DoubleKey(p, id)) *key = GEOTIFFDOUBLEKEY{doubles[value], 1, {}};
      }
    }
    return true;
  }

 private:
  static GEOTIFFSHORTKEY* ShortKey(GEOTIFFPARAM& p, int id) {
    switch (id) {
      case 1024: return &p.GTModelTypeGeoKey;
      case 1025: return &p.GTRasterTypeGeoKey;
      case 2048: return &p.GeographicTypeGeoKey;
      case 2050: return &p.GeogGeodeticDatumGeoKey;
      case 2051: return &p.GeogPrimeMeridianGeoKey;
      case 2052: return &p.GeogLinearUnitsGeoKey;
      case 2054: return &p.GeogAngularUnitsGeoKey;
      case 2056: return &p.GeogEllipsoidGeoKey;
      case 2060: return &p.GeogAzimuthUnitsGeoKey;
      case 3072: return &p.ProjectedCSTypeGeoKey;
      case 3074: return &p.ProjectionGeoKey;
      case 3075: return &p.ProjCoordTransGeoKey;
      case 3076: return &p.ProjLinearUnitsGeoKey;
      case 4096: return &p.VerticalCSTypeGeoKey;
      case 4098: return &p.VerticalDatumGeoKey;
      case 4099: return &p.VerticalUnitsGeoKey;
      default: return nullptr;
    }
  }
  static GEOTIFFDOUBLEKEY* DoubleKey(GEOTIFFPARAM& p, int id) {
    // Keys 2053 ... 2061 and 3077 ... 3095 lie in the record in key order.
    static const int geog[] = {2053, 2055, 2057, 2058, 2059, 2061};
    // Runs parallel to geog: the same index must name the same key in both arrays.
    GEOTIFFDOUBLEKEY* geogKeys[] = {&p.GeogLinearUnitSizeGeoKey,  &p.GeogAngularUnitSizeGeoKey,
                                    &p.GeogSemiMajorAxisGeoKey,   &p.GeogSemiMinorAxisGeoKey,
                                    &p.GeogInvFlatteningGeoKey,   &p.GeogPrimeMeridianLongGeoKey};
    for (int i = 0; i < 6; ++i)
      if (geog[i] == id) return geogKeys[i];
    // Steps through the record as an array: 3077 is the first slot, 3080 the fourth. This holds as
    // long as the 19 fields from ProjLinearUnitSizeGeoKey on are double keys lying in id order
    // with nothing between them.
    if (id >= 3077 && id <= 3095)
      return reinterpret_cast<GEOTIFFDOUBLEKEY*>(reinterpret_cast<char*>(&p) +
                                                 offsetof(GEOTIFFPARAM, ProjLinearUnitSizeGeoKey) +
                                                 sizeof(GEOTIFFDOUBLEKEY) * (id - 3077));
    return nullptr;
  }
  // Reading past the end gives 0, so callers may ask for any position. The low byte comes first:
  // 0x2A, 0x00 gives 42.
  uint16_t U16(size_t at) const { return at + 2 <= b_.size() ? static_cast<uint16_t>(b_[at] | b_[at + 1] << 8) : 0; }
  // The upper half is widened before the shift, since a value of 0x8000 or more would not fit a
  // signed int once moved up 16 bits.
  uint32_t U32(size_t at) const { return static_cast<uint32_t>(U16(at) | static_cast<uint32_t>(U16(at + 2)) << 16); }
  // Returns fewer values than asked when the bytes run out: with 20 bytes left, two. The copy goes
  // through memcpy because the offset need not be aligned for a double.
  std::vector<double> Doubles(size_t at, uint32_t count) const {
    std::vector<double> values;
    for (uint32_t i = 0; i < count && at + 8 * i + 8 <= b_.size(); ++i) {
      double v;
      std::memcpy(&v, b_.data() + at + 8 * i, 8);
      values.push_back(v);
    }
    return values;
  }
  std::vector<unsigned char> b_;
};

// result stays 0 when the tags cannot be read, so callers see that case like a refusal by
// GetGeoTifCoordSys.
struct Read : kst::test::SystemRecords {
  AFFINCOEF location{};
  int result = 0;
};

Read ReadFile(const std::string& file) {
  GEOTIFFPARAM p;
  Read r;
  if (GeoTiffReader(kst::test::ReadBytes(file)).Read(p))
    r.result = GetGeoTifCoordSys(&p, &r.reg, &r.ellipsoid, &r.datum, &r.rect, &r.geod, &r.unit, &r.location);
  return r;
}

TEST(GeoTiffFile, KeysWrittenByGdalGiveItsSystem) {
  kst::test::ScratchDir dir("geotiff_keys");
  struct Case {
    const char* name;
    const char* srs;
    const char* corners;  // upper left and lower right
    int kind, mapType, ellipsoid;
    double axis, origin, scale, falseEasting, falseNorthing;
  } cases[] = {
      {"Gauss-Krueger zone 7", "EPSG:28407", "7500000 6200000 7500040 6199960", 1, 1, 1, 39, 0, 1, 500000, 0},
      {"general transverse Mercator",
       "+proj=tmerc +lat_0=0 +lon_0=37.5 +k=0.9999 +x_0=300000 +y_0=-100 +datum=WGS84 +units=m",
       "300000 6200000 300040 6199960", 17, 15, 9, 37.5, 0, 0.9999, 300000, -100},
      {"Lambert conic on Pulkovo",
       "+proj=lcc +lat_1=44 +lat_2=68 +lat_0=40 +lon_0=45 +x_0=0 +y_0=-100 +ellps=krass "
       "+towgs84=23.57,-140.95,-79.8,0,-0.35,-0.79,-0.22 +units=m",
       "0 1000040 40 1000000", 22, 2, 1, 45, 40, 0, 0, -100},
      {"WGS 84", "EPSG:4326", "39 56 39.04 55.98", 33, 16, 9, 0, 0, 1, 0, 0},
  };
  const int enabled = mapMessageEnable(0);  // no EPSG table files beside the tests
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir.file("keys.tif");
    // The quotes keep the shell from splitting the +proj strings at their spaces.
    const std::string command = std::string("gdal_create -q -of GTiff -outsize 4 4 -bands 1 -a_srs '") + c.srs +
                                "' -a_ullr " + c.corners + " " + file;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const Read r = ReadFile(file);
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(r.reg.MaterialProjection, c.kind);
    EXPECT_EQ(r.reg.MapType, c.mapType);
    EXPECT_EQ(r.reg.EllipsoideKind, c.ellipsoid);
    EXPECT_NEAR(r.reg.AxisMeridian, c.axis * kDeg, 1e-12);
    EXPECT_NEAR(r.reg.MainPointParallel, c.origin * kDeg, 1e-12);
    // A scale of 0 in the table means the row makes no claim about it, as for the Lambert conic.
    if (c.scale != 0) {
      EXPECT_NEAR(r.reg.ScaleFactor, c.scale, 1e-12);
    }
    EXPECT_NEAR(r.reg.FalseEasting, c.falseEasting, 1e-6);
    EXPECT_NEAR(r.reg.FalseNorthing, c.falseNorthing, 1e-6);
    EXPECT_TRUE(c.ellipsoid == 1 ? kst::IsEllipsoidKrassowsky(&r.ellipsoid) : kst::IsEllipsoidWGS84(&r.ellipsoid));
    if (c.kind == 22) {
      EXPECT_NEAR(r.reg.FirstMainParallel, 44 * kDeg, 1e-12);
      EXPECT_NEAR(r.reg.SecondMainParallel, 68 * kDeg, 1e-12);
    }
    // The upper left corner and elements of 10 m (0.01 by 0.005 degrees).
    double north = 0, east = 0;
    sscanf(c.corners, "%lf %lf", &east, &north);
    // The corners span four elements each way: 40 m / 4 = 10 m, 0.04 / 4 = 0.01 and 0.02 / 4 =
    // 0.005 degrees.
    const double step = c.kind == 33 ? 0.01 : 10, rowStep = c.kind == 33 ? 0.005 : 10;
    // Geographic locations are expected in metres along the equator's radius, about 111319.49 per
    // degree; projected ones are left as they are.
    const double k = c.kind == 33 ? 0.0174532925199433 * 6378137 : 1;
    // X0 is the north coordinate and Y0 the east one, the reverse of the order in corners. B1 is
    // negative because rows run southwards.
    EXPECT_NEAR(r.location.X0, north * k, 1e-6);
    EXPECT_NEAR(r.location.Y0, east * k, 1e-6);
    EXPECT_NEAR(r.location.A2, step * k, 1e-9);
    EXPECT_NEAR(r.location.B1, -rowStep * k, 1e-9);
  }
  mapMessageEnable(enabled);
}

TEST(GeoTiffFile, TruncatedFilesAreRefusedOrReadSafely) {
  kst::test::ScratchDir dir("geotiff_cut");
  const std::string file = dir.file("cut.tif");
  ASSERT_EQ(std::system(("gdal_create -q -of GTiff -outsize 2 2 -bands 1 -a_srs EPSG:28407 -a_ullr "
                         "7500000 6200000 7500020 6199980 " + file).c_str()),
            0);
  const std::vector<unsigned char> bytes = kst::test::ReadBytes(file);
  const int enabled = mapMessageEnable(0);
  // Steps of 3 let the cuts fall at differing places inside the 2, 4 and 8 byte fields. A prefix
  // that still yields a record may carry partial values, so just the form of the result is
  // checked.
  for (size_t cut = 0; cut < bytes.size(); cut += 3) {
    GEOTIFFPARAM p;
    Read r;
    if (!GeoTiffReader(std::vector<unsigned char>(bytes.begin(), bytes.begin() + cut)).Read(p)) continue;
    const int result = GetGeoTifCoordSys(&p, &r.reg, &r.ellipsoid, &r.datum, &r.rect, &r.geod, &r.unit, &r.location);
    EXPECT_TRUE(result == 0 || result == 1);
  }
  mapMessageEnable(enabled);
}

}  // namespace
