// The GeoTIFF keys of the own TIFF reader, read by the raster import
// library's entries, on files that gdal_translate placed with -a_srs and
// -a_ullr (either byte order, classic and BigTIFF): the EPSG codes are the
// ones listgeo and gdalsrsinfo report, and the coordinate system and
// location are the ones the GDAL reader makes of the same file (placement
// to 1e-9). A rotated location written by the library's own GeoTIFF writer
// comes back through the transformation tag. Corrupted files are refused or
// read without a crash.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "foundation/kst_library.h"
#include "kstmap.h"
#include "platform/kst_text.h"
#include "raster/kst_gdalrst.h"
#include "raster/kst_tif.h"

namespace kst {
namespace {

using test::CommandOutput;
using test::HasProgram;
using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

// Radians in one degree.
constexpr double kDeg = 3.14159265358979323846 / 180;

// True only for exit status 0, so a tool that is missing or fails counts as a failure. Its output
// is thrown away; CommandOutput is used where the text matters.
bool Shell(const std::string& command) { return std::system((command + " > /dev/null 2>&1").c_str()) == 0; }
bool HaveTools() {
  return HasProgram("gdal_create") && HasProgram("gdal_translate") && HasProgram("listgeo") &&
         HasProgram("gdalsrsinfo") && HasProgram("gdal_edit.py");
}
std::u16string U(const std::string& s) { return Utf8ToUtf16(s); }

// The number after a label in a tool's output ("PCS = 28407", "GCS: 4284/"),
// 0 when absent.
int CodeAfter(const std::string& text, const std::string& label) {
  // The conversion skips leading blanks and stops at the first character that is not a digit, so
  // "4284/" gives 4284. The 0 for an absent label is also what the table expects as the projected
  // code of a geographic file.
  const size_t at = text.find(label);
  return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + label.size());
}

// The records one SetCoordSys call fills. They start zeroed, so a field that a reader leaves alone
// compares as 0 and not as leftover memory.
struct System {
  MAPREGISTEREX reg{};
  ELLIPSOIDPARAM ellipsoid{};
  DATUMPARAM datum{};
  AFFINCOEF location{};
  bool defined = false;
};

// A template, because the TIFF reader and the GDAL reader are both asked through a SetCoordSys
// with the same arguments.
template <class Reader>
System Read(Reader& reader) {
  System s;
  reader.SetCoordSys(&s.reg, &s.ellipsoid, &s.datum, &s.location, &s.defined);
  return s;
}

void ExpectSameSystem(const System& ours, const System& gdal) {
  EXPECT_EQ(ours.reg.MaterialProjection, gdal.reg.MaterialProjection);
  EXPECT_EQ(ours.reg.MapType, gdal.reg.MapType);
  EXPECT_EQ(ours.reg.EllipsoideKind, gdal.reg.EllipsoideKind);
  EXPECT_EQ(ours.reg.ZoneNumber, gdal.reg.ZoneNumber);
  EXPECT_NEAR(ours.reg.AxisMeridian, gdal.reg.AxisMeridian, 1e-12);
  EXPECT_NEAR(ours.reg.MainPointParallel, gdal.reg.MainPointParallel, 1e-12);
  EXPECT_NEAR(ours.reg.ScaleFactor, gdal.reg.ScaleFactor, 1e-12);
  EXPECT_NEAR(ours.reg.FalseEasting, gdal.reg.FalseEasting, 1e-6);
  EXPECT_NEAR(ours.reg.FalseNorthing, gdal.reg.FalseNorthing, 1e-6);
  EXPECT_NEAR(ours.ellipsoid.SemiMajorAxis, gdal.ellipsoid.SemiMajorAxis, 1e-6);
  EXPECT_NEAR(ours.ellipsoid.InverseFlattening, gdal.ellipsoid.InverseFlattening, 1e-12);
  // The six coefficients are walked as an array from X0, which relies on AFFINCOEF holding six
  // doubles in a row. The tolerance is relative above 1 and absolute below it: a northing of
  // 6200000 may differ by 0.0062, a zero coefficient by 1e-9.
  const double* a = &ours.location.X0;
  const double* b = &gdal.location.X0;
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(a[i], b[i], 1e-9 * std::max(1.0, std::fabs(b[i]))) << "coefficient " << i;
}

class TifGeoKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    // This check comes before the tool check, so an entry with that variable set skips whether or
    // not the tools are installed.
    if (std::getenv("KESTRUM_GDAL_LIBRARY")) GTEST_SKIP() << "runs in the entry with GDAL";
    KST_NEED(HaveTools(), "gdal-bin (gdal_create, gdal_translate, gdalsrsinfo, gdal_edit.py) and geotiff-bin (listgeo)");
    // The value returned is kept and handed back in TearDown, so the setting does not leak into
    // later tests.
    enabled_ = mapMessageEnable(0);  // no EPSG table files beside the tests
  }
  void TearDown() override { mapMessageEnable(enabled_); }
  int enabled_ = 0;
};

TEST_F(TifGeoKeys, PlacedFilesGiveTheToolsCodesAndGdalsSystem) {
  ScratchDir dir("tif_geokeys");
  const std::string plain = dir.file("plain.tif");
  // The size of 20 by 10 is what the element sizes are computed from further down.
  ASSERT_TRUE(Shell("gdal_create -q -of GTiff -outsize 20 10 -bands 1 " + plain));
  // A projected code of 0 marks a geographic system. The corners stand in the order -a_ullr takes
  // them, and kind is the projection number expected in MaterialProjection.
  struct Case {
    const char* name;
    const char* srs;
    double west, north, east, south;
    const char* options;
    int projected, geographic, kind;
  } cases[] = {
      {"Gauss-Krueger zone 7", "EPSG:28407", 7500000.5, 6200000.25, 7500200.5, 6199900.25, "", 28407, 4284, 1},
      {"Gauss-Krueger zone 13 big-endian", "EPSG:28413", 13500000, 6000000, 13500020, 5999990,
       "-co ENDIANNESS=BIG", 28413, 4284, 1},
      {"Gauss-Krueger zone 13 BigTIFF big-endian", "EPSG:28413", 13400000, 6100000, 13400040, 6099980,
       "-co BIGTIFF=YES -co ENDIANNESS=BIG", 28413, 4284, 1},
      {"World Mercator BigTIFF", "EPSG:3395", 400000, 6100000, 400040, 6099980, "-co BIGTIFF=YES", 3395, 4326, 8},
      {"Pseudo-Mercator", "EPSG:3857", 4100000, 7500000, 4100030, 7499970, "", 3857, 4326, 35},
      {"WGS 84", "EPSG:4326", 39, 56, 39.04, 55.98, "", 0, 4326, 33},
      {"Pulkovo 1942 big-endian", "EPSG:4284", 37.5, 55.75, 37.7, 55.65, "-co ENDIANNESS=BIG", 0, 4284, 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir.file("placed.tif");
    char corners[160];
    // Seventeen significant digits carry a double through text unchanged, so the tool places the
    // file at exactly the values compared below. Four such numbers with their separators take at
    // most 100 characters.
    std::snprintf(corners, sizeof corners, "%.17g %.17g %.17g %.17g", c.west, c.north, c.east, c.south);
    ASSERT_TRUE(Shell(std::string("gdal_translate -q -a_srs ") + c.srs + " -a_ullr " + corners + " " + c.options +
                      " " + plain + " " + file));
    const std::string listgeo = CommandOutput("listgeo " + file);
    EXPECT_EQ(CodeAfter(listgeo, "PCS = "), c.projected);
    // A projected file also reports the geographic system beneath it, for example 4284 under
    // 28407, so this is checked in every case.
    EXPECT_EQ(CodeAfter(listgeo, "GCS: "), c.geographic);
    // This tool gives one code for the file, the projected one where there is one and otherwise
    // the geographic one.
    const int srsinfo = CodeAfter(CommandOutput("gdalsrsinfo -o epsg " + file), "EPSG:");
    EXPECT_EQ(srsinfo, c.projected ? c.projected : c.geographic);

    TTifFile tif;
    ASSERT_TRUE(tif.Open(nullptr, 0, U(file).c_str(), false));
    GEOTIFFPARAM keys;
    ASSERT_TRUE(tif.GetGEOTIFFPARAM(&keys));
    EXPECT_EQ(keys.Length, GEOTIFFPARAM_LENGTH);
    // Only the key that names the file's own system is required to be set; nothing is asserted
    // about the other.
    if (c.projected) {
      EXPECT_EQ(keys.ProjectedCSTypeGeoKey.IsSet, 1);
      EXPECT_EQ(keys.ProjectedCSTypeGeoKey.Value, c.projected);
    } else {
      EXPECT_EQ(keys.GeographicTypeGeoKey.IsSet, 1);
      EXPECT_EQ(keys.GeographicTypeGeoKey.Value, c.geographic);
    }
    const System ours = Read(tif);
    ASSERT_TRUE(ours.defined);
    EXPECT_EQ(ours.reg.MaterialProjection, c.kind);
    // The upper left corner and the element sizes of -a_ullr (geographic
    // degrees in radians on the semi-major axis).
    const double k = c.kind == 33 ? kDeg * ours.ellipsoid.SemiMajorAxis : 1;
    // For zone 7 these are 200 / 20 = 10 and 100 / 10 = 10.
    const double sx = (c.east - c.west) / 20, sy = (c.north - c.south) / 10;
    // X is the northing here and comes first, then its steps per column and per row, then the same
    // three for the easting. Zone 7 gives 6200000.25, 0, -10, 7500000.5, 10, 0; the row step is
    // negative because rows run south. For WGS 84 the column step of 0.002 degrees becomes about
    // 222.6 metres.
    const double expected[6] = {c.north * k, 0, -sy * k, c.west * k, sx * k, 0};
    const double* got = &ours.location.X0;
    for (int i = 0; i < 6; ++i)
      EXPECT_NEAR(got[i], expected[i], 1e-9 * std::max(1.0, std::fabs(expected[i]))) << "coefficient " << i;

    // The second opinion: GDAL decodes the same file on its own, so an error in the expected
    // values above would show as a disagreement here.
    TGdalRst rst;
    ASSERT_TRUE(rst.Open(U(file).c_str(), false));
    const System gdal = Read(rst);
    ASSERT_TRUE(gdal.defined);
    ExpectSameSystem(ours, gdal);
  }
}

TEST_F(TifGeoKeys, RotatedLocationFromTheWriterComesBackThroughTheMatrix) {
  ScratchDir dir("tif_geokeys_rotated");
  const std::string file = dir.file("rotated.tif");
  CREATETIFPARMEX p;
  // Zeroing first gives each field not named on the next line a defined value of 0.
  std::memset(&p, 0, sizeof(p));
  p.Bands = 1, p.Bits = 16, p.DataType = 2, p.Compression = 1, p.BlockWidth = 16, p.BlockHeight = 16;
  const HCREATETIFF out = mapCreateTiffEx(file.c_str(), 32, 24, &p);
  ASSERT_NE(out, 0);
  std::vector<uint16_t> block(16 * 16, 7);
  // An image of 32 by 24 needs 2 by 2 blocks of 16. The lower two reach past the last row but are
  // still passed as full blocks. The column comes before the row in the call.
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) ASSERT_EQ(mapWriteTiffBlock(out, 0, c, r, block.data()), 1);
  // GDAL's order: easting = 7500000 + 10 col + 2 row, northing = 6000000 +
  // 1.5 col - 10 row.
  AFFINCOEF gt{7500000, 10, 2, 6000000, 1.5, -10};
  ASSERT_EQ(mapSetTiffLocation(out, &gt), 1);
  // The writer has to let go of the file before gdal_edit.py opens and changes it.
  mapFreeTiff(out);
  ASSERT_TRUE(Shell("gdal_edit.py -a_srs EPSG:28407 " + file));
  // Confirms that the matrix tag is still there after the edit; without it the test would no
  // longer cover the path it is named after.
  EXPECT_NE(CommandOutput("listgeo " + file).find("ModelTransformationTag"), std::string::npos);

  TTifFile tif;
  ASSERT_TRUE(tif.Open(nullptr, 0, U(file).c_str(), false));
  const System ours = Read(tif);
  ASSERT_TRUE(ours.defined);
  // The two halves of gt change places, because the reader puts the northing row first and GDAL
  // the easting row.
  const double expected[6] = {6000000, 1.5, -10, 7500000, 10, 2};
  const double* got = &ours.location.X0;
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(got[i], expected[i], 1e-9 * std::max(1.0, std::fabs(expected[i])));
  TGdalRst rst;
  ASSERT_TRUE(rst.Open(U(file).c_str(), false));
  ExpectSameSystem(ours, Read(rst));
}

TEST_F(TifGeoKeys, FilesWithoutKeysAreUndefined) {
  ScratchDir dir("tif_geokeys_none");
  const std::string file = dir.file("plain.tif");
  ASSERT_TRUE(Shell("gdal_create -q -of GTiff -outsize 20 10 -bands 1 " + file));
  TTifFile tif;
  ASSERT_TRUE(tif.Open(nullptr, 0, U(file).c_str(), false));
  GEOTIFFPARAM keys;
  EXPECT_FALSE(tif.GetGEOTIFFPARAM(&keys));
  // The length is filled in even when the call answers false, so a caller can rely on it either
  // way.
  EXPECT_EQ(keys.Length, GEOTIFFPARAM_LENGTH);
  System s = Read(tif);
  EXPECT_FALSE(s.defined);
  EXPECT_EQ(s.reg.MaterialProjection, -1);
  // The fallback places the image in its own elements: X starts at the height of 10 and falls by 1
  // per row, Y rises by 1 per column.
  const double undefined[6] = {10, 0, -1, 0, 1, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ((&s.location.X0)[i], undefined[i]);
  // A reader without a file name (as a server raster's) has no keys.
  TTifFile unnamed;
  EXPECT_FALSE(unnamed.GetGEOTIFFPARAM(&keys));
  s = Read(unnamed);
  EXPECT_FALSE(s.defined);
}

// The library's entries on corrupted copies of a placed file: each call
// answers 0 or 1, keeps the record's length, and never reads out of bounds
// (the sanitizers watch).
TEST_F(TifGeoKeys, CorruptedFilesFailCleanly) {
  ScratchDir dir("tif_geokeys_fuzz");
  const std::string source = dir.file("source.tif");
  ASSERT_TRUE(Shell("gdal_create -q -of GTiff -outsize 8 8 -bands 1 -a_srs EPSG:28407 -a_ullr 7500000 6200000 "
                    "7500080 6199920 " +
                    source));
  const std::vector<unsigned char> bytes = ReadBytes(source);
  ASSERT_GT(bytes.size(), 200u);
  HINSTANCE library = 0;
  using Entry = int32_t (*)(HWND, const char16_t*, GEOTIFFPARAM*);
  // The entry is looked up by name, as a client would do it. The handle received here serves the
  // second lookup and is released at the end.
  auto tiff = reinterpret_cast<Entry>(LoadMapLibrary(u"PESTRIL64.DLL", library, u"LoadGeoTiffParametersUn", 1));
  ASSERT_NE(tiff, nullptr);
  auto other = reinterpret_cast<Entry>(xwGetProcAddress(library, "pestrilLoadGdalGeoParametersUn"));
  ASSERT_NE(other, nullptr);
  const std::string file = dir.file("fuzz.tif");
  const std::u16string name = U(file);
  GEOTIFFPARAM keys;
  // The intact file has to succeed first; otherwise a 0 for the damaged copies would prove
  // nothing. The three calls after it cover a null name, a null record and a file that does not
  // exist.
  EXPECT_EQ(tiff(0, U(source).c_str(), &keys), 1);
  EXPECT_EQ(keys.ProjectedCSTypeGeoKey.Value, 28407);
  EXPECT_EQ(tiff(0, nullptr, &keys), 0);
  EXPECT_EQ(tiff(0, name.c_str(), nullptr), 0);
  EXPECT_EQ(tiff(0, U(dir.file("missing.tif")).c_str(), &keys), 0);
  // A fixed start value repeats the same damage in every run, so a failing round can be
  // reproduced. The multiplication wraps modulo 2^32.
  uint32_t state = 20261228;
  auto next = [&state] { return state = state * 1664525u + 1013904223u; };
  for (int round = 0; round < 300; ++round) {
    std::vector<unsigned char> copy = bytes;
    // Every tenth round also cuts the copy to a random length, which may be 0; the empty check in
    // the next loop then keeps the remainder from dividing by zero.
    if (round % 10 == 0) copy.resize(next() % copy.size());
    const int flips = 1 + int(next() % 8);
    // The new byte comes from the top bits, because the low bits of such a generator repeat after
    // short cycles.
    for (int i = 0; i < flips && !copy.empty(); ++i) copy[next() % copy.size()] = uint8_t(next() >> 24);
    WriteBytes(file, copy);
    const int32_t result = tiff(0, name.c_str(), &keys);
    EXPECT_TRUE(result == 0 || result == 1);
    EXPECT_EQ(keys.Length, GEOTIFFPARAM_LENGTH);
    // A damaged count must not exceed what the record's array can hold.
    EXPECT_LE(keys.ModelTiepointCount, GEOTIFF_MAX_TIEPOINT_VALUES);
    // The second entry is tried only in rounds 0, 25 and so on, 12 times in all, and only its
    // upper limit is checked.
    if (round % 25 == 0) {
      EXPECT_TRUE(other(0, name.c_str(), &keys) <= 1);
    }
  }
  // Released last, since both function pointers lead into the library.
  xwFreeLibrary(library);
}

}  // namespace
}  // namespace kst
