// TIFF-backed rasters of a document through the exported functions. The
// GeoTIFFs are written by GDAL's gdal_translate from raw band files whose
// samples the test chose, so GDAL's layout is the judge of pixels and
// blocks; a companion opened on the same TIFF apart from any document is
// the judge of everything else (bands, histogram, look-up tables,
// placement). Each GraphicFile twin gives what its Tiff function gives, and
// an ordinary raster gives 0 from every one of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "document/doc_fixture.h"
#include "document/kst_rstdoc.h"
#include "document/rst_fixture.h"
#include "kstmap/projects.h"
#include "kstmap/rsttiff.h"
#include "kstmap/tifpaint.h"
#include "raster/kst_rst.h"
#include "raster/kst_ttif.h"

namespace kst::test {
namespace {

// Builds small GeoTIFFs from a sample formula, opens them through documents and compares the
// answers with the formula or with a TTif opened separately. Data runs from Sample to Tiff, which
// writes raw bands and has GDAL convert them, then to Backed, which makes the container, and to
// OpenBacked, which opens it as raster 1. The tables kKinds and kGetters drive the loops over
// layouts and getters. Opened documents are gathered in handles_ for TearDown, so a test that
// closes its document itself must also empty that list.
constexpr int kW = 150, kH = 100;
constexpr double kElement = 10, kNorth = 5001000, kWest = 400000;

// The sample of band b at (row, column), within the image's bits.
int Sample(int bits, int b, int r, int c) {
  // The 8-bit formula wraps: band 1 at row 41, column 77 gives 287 + 231 + 50 = 568, kept as 56.
  // The 16-bit one gives 10537 + 2387 + 1000 = 13924, or 0x3664, whose two bytes differ, so a
  // swapped byte order shows up.
  return bits == 16 ? (r * 257 + c * 31 + b * 1000) & 0xFFFF : (r * 7 + c * 3 + b * 50) & 0xFF;
}

struct TiffKind {
  const char* name;
  int bands;
  int bits;
  const char* options;  // gdal_translate's creation options
  int blockWidth, blockHeight;
  // This is the order in which a block is handed out, which need not be the order in the file: the
  // twobands row asks GDAL for INTERLEAVE=PIXEL and still expects 2.
  int pixelType;  // 1 bands interleaved, 2 one band at a time
};

// 150 x 100 pixels in 64 x 32 tiles make 3 columns and 4 rows of blocks, 64 * 32 * 3 = 6144 bytes
// each. The tiles on the right and at the bottom reach past the image, which is what the block
// tests need.
const TiffKind kTiled{"tiled", 3, 8, "-co INTERLEAVE=PIXEL -co TILED=YES -co BLOCKXSIZE=64 -co BLOCKYSIZE=32", 64, 32,
                      1};
// Other tests pick the deflate row as kKinds[2], one of them for its four bands, so new rows
// belong at the end.
const TiffKind kKinds[] = {
    kTiled,
    {"bandstrips", 3, 8, "-co INTERLEAVE=BAND -co BLOCKYSIZE=16", kW, 16, 2},
    {"deflate", 4, 8, "-co COMPRESS=DEFLATE -co TILED=YES -co BLOCKXSIZE=32 -co BLOCKYSIZE=32", 32, 32, 2},
    {"uint16", 3, 16, "-co INTERLEAVE=PIXEL -co TILED=YES -co BLOCKXSIZE=48 -co BLOCKYSIZE=48", 48, 48, 1},
    {"twobands", 2, 8, "-co INTERLEAVE=PIXEL -co BLOCKYSIZE=20", kW, 20, 2},  // GDAL's reader: the own one takes no two bands
};

// Writes a TIFF and its container into dir_ and keeps track of the opened documents. The files are
// named after the kind, so a second call for the same kind within one test overwrites the first.
class RstTiff : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    KST_NEED(HasProgram("gdal_translate"), "gdal-bin (gdal_translate)");
  }
  void TearDown() override {
    // Documents are closed before the base fixture is torn down. A handle that a test has closed
    // must no longer be in the list, or it would be closed twice.
    for (HMAP h : handles_) mapCloseData(h);
    DocumentTest::TearDown();
  }
  // The GeoTIFF of that kind (UTM zone 37, north-west corner at
  // (kNorth, kWest), kElement metres a pixel), written by GDAL.
  std::string Tiff(const TiffKind& kind) {
    const std::string stem = dir_.file(kind.name);
    std::vector<unsigned char> raw;
    for (int b = 0; b < kind.bands; ++b)
      for (int r = 0; r < kH; ++r)
        for (int c = 0; c < kW; ++c) {
          const int v = Sample(kind.bits, b, r, c);
          raw.push_back(uint8_t(v));
          // The low byte goes first, to match byte order = 0 in the header. Bands follow one
          // another whole, which is what bsq declares; a 16-bit band takes 150 * 100 * 2 = 30000
          // bytes.
          if (kind.bits == 16) raw.push_back(uint8_t(v >> 8));
        }
    WriteBytes(stem + ".raw", raw);
    // GDAL learns the raw file's layout from this header of the same stem. ENVI data type 1 is an
    // unsigned byte and 12 an unsigned 16-bit integer.
    WriteText(stem + ".hdr", "ENVI\nsamples = " + std::to_string(kW) + "\nlines = " + std::to_string(kH) +
                                 "\nbands = " + std::to_string(kind.bands) +
                                 "\nheader offset = 0\nfile type = ENVI Standard\ndata type = " +
                                 (kind.bits == 16 ? "12" : "1") + "\ninterleave = bsq\nbyte order = 0\n");
    // gdal_translate takes west, north, east, south: 400000 5001000 401500 5000000. The last two
    // are 150 and 100 pixels of 10 metres away from the first two.
    const std::string ullr = std::to_string(kWest) + " " + std::to_string(kNorth) + " " +
                             std::to_string(kWest + kW * kElement) + " " + std::to_string(kNorth - kH * kElement);
    const std::string command = "gdal_translate -q -of GTiff " + std::string(kind.options) +
                                " -a_srs EPSG:32637 -a_ullr " + ullr + " '" + stem + ".raw' '" + stem + ".tif'";
    // The ASSERT macros return without a value, so they cannot be used in a function that returns
    // a string. A failed conversion is recorded and the path is returned all the same.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return stem + ".tif";
  }
  // The "RSWT" container of a TIFF: the name beside it with ".rsw".
  std::string Backed(const std::string& tif, int bits) {
    const std::string rsw = tif.substr(0, tif.size() - 4) + ".rsw";
    std::vector<COLORREF> palette(256);
    for (int i = 0; i < 256; ++i) palette[size_t(i)] = PaletteColour(i);
    TRst container;
    // The container is placed by its south-west corner, north first: 5001000 - 100 * 10 = 5000000
    // and 400000. The TIFF was given its north-west and south-east corners instead.
    const DOUBLEPOINT origin{kNorth - kH * kElement, kWest};
    EXPECT_EQ(container.Create(U(rsw).c_str(), kW, kH, bits, palette.data(), kElement * 1000, 1000, kElement,
                               kElement, &origin),
              1);
    container.IsTiffAccess(1);
    // The container is told the extension and not the path, so the TIFF has to lie beside it under
    // the same stem. This is set before Close, while the container is open.
    std::strcpy(container.Addition()->SourceExtension, ".tif");
    container.IsAddition(1);
    container.Close();
    return rsw;
  }
  HMAP Open(const std::string& path) {
    const HMAP h = mapOpenDataUn(U(path).c_str(), 0);
    if (h) handles_.push_back(h);
    return h;
  }
  // A TIFF of that kind open as raster 1 of a document.
  HMAP OpenBacked(const TiffKind& kind, std::string* tifName = nullptr) {
    const std::string tif = Tiff(kind);
    if (tifName) *tifName = tif;
    // More than one band or more than 8 bits asks for a 24-bit container. Each row of kKinds has
    // at least two bands and so gets 24.
    return Open(Backed(tif, kind.bands > 1 || kind.bits > 8 ? 24 : 8));
  }
  std::vector<HMAP> handles_;
};

// The getters of (document, number) with their twins.
struct Getter {
  const char* name;
  int (*tiff)(HMAP, int);
  int (*twin)(HMAP, int);
};
// The order of the rows matters: AnswersTheTiffAsGdalWroteIt matches its expected array to this
// table by index, so a new row needs a value at the same place there.
const Getter kGetters[] = {
    {"IsAccess", mapRstIsAccessTiff, mapRstIsAccessGraphicFile},
    {"BandCount", mapGetRstBandCount_Tiff, mapGetRstBandCount_GraphicFile},
    {"RedBand", mapGetRstRedBand_Tiff, mapGetRstRedBand_GraphicFile},
    {"GreenBand", mapGetRstGreenBand_Tiff, mapGetRstGreenBand_GraphicFile},
    {"BlueBand", mapGetRstBlueBand_Tiff, mapGetRstBlueBand_GraphicFile},
    {"BitInBand", mapGetRstBitInBand_Tiff, mapGetRstBitInBand_GraphicFile},
    {"BlockWidth", mapGetRstBlockWidth_Tiff, mapGetRstBlockWidth_GraphicFile},
    {"BlockHeight", mapGetRstBlockHeight_Tiff, mapGetRstBlockHeight_GraphicFile},
    {"BlockPixelType", mapGetRstBlockPixelType_Tiff, mapGetRstBlockPixelType_GraphicFile},
    {"BlockRowCount", mapGetRstBlockRowCount_Tiff, mapGetRstBlockRowCount_GraphicFile},
    {"BlockColCount", mapGetRstBlockColCount_Tiff, mapGetRstBlockColCount_GraphicFile},
    {"BlockSize", mapGetRstBlockSize_Tiff, mapGetRstBlockSize_GraphicFile},
};

// Bands, bits and the block grid as GDAL wrote them, for every kind of
// TIFF: tiles and strips, interleaved and separate bands, the own reader
// and GDAL's (compressed), 8 and 16 bits.
TEST_F(RstTiff, AnswersTheTiffAsGdalWroteIt) {
  for (const TiffKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    const HMAP doc = OpenBacked(kind);
    ASSERT_NE(doc, 0);
    const int bytes = kind.bits / 8;
    // One value for each row of kGetters, in the same order. Three bands are shown as red 0, green
    // 1, blue 2, and four bands as 2, 1, 0. The block counts round up: for uint16, (100 + 47) / 48
    // = 3 rows and (150 + 47) / 48 = 4 columns, with blocks of 48 * 48 * 3 * 2 = 13824 bytes.
    const int expected[] = {1,
                            kind.bands,
                            kind.bands > 3 ? 2 : 0,
                            1,
                            kind.bands > 3 ? 0 : 2,
                            kind.bits,
                            kind.blockWidth,
                            kind.blockHeight,
                            kind.pixelType,
                            (kH + kind.blockHeight - 1) / kind.blockHeight,
                            (kW + kind.blockWidth - 1) / kind.blockWidth,
                            kind.blockWidth * kind.blockHeight * kind.bands * bytes};
    for (size_t k = 0; k < std::size(kGetters); ++k) {
      const Getter& g = kGetters[k];
      EXPECT_EQ(g.tiff(doc, 1), expected[k]) << g.name;
      EXPECT_EQ(g.twin(doc, 1), expected[k]) << g.name;
    }
    // Samples at the corners and inside, through both twins.
    const int points[][2] = {{0, 0}, {kW - 1, kH - 1}, {kW - 1, 0}, {0, kH - 1}, {77, 41}};
    // The points are column first while Sample takes the row first, hence the swapped p[1] and
    // p[0] below. The last point, inside the image, would expose a mix-up of the two.
    for (const auto& p : points)
      for (int b = 0; b < kind.bands; ++b) {
        int32_t v = -1, w = -1;
        ASSERT_EQ(mapGetRstBandPixel_Tiff(doc, 1, p[0], p[1], b, &v), 1);
        ASSERT_EQ(mapGetRstBandPixel_GraphicFile(doc, 1, p[0], p[1], b, &w), 1);
        EXPECT_EQ(v, Sample(kind.bits, b, p[1], p[0]));
        EXPECT_EQ(w, v);
      }
    // Every block, in the layout of its pixel type; only the pixels inside
    // the image are compared (GDAL pads edge tiles).
    const int size = expected[11], rows = expected[9], columns = expected[10];
    std::vector<unsigned char> block(static_cast<size_t>(size)), twin(static_cast<size_t>(size));
    for (int br = 0; br < rows; ++br)
      for (int bc = 0; bc < columns; ++bc) {
        ASSERT_EQ(mapGetRstBlock_Tiff(doc, 1, br, bc, reinterpret_cast<char*>(block.data()), size), 1);
        ASSERT_EQ(mapGetRstBlock_GraphicFile(doc, 1, br, bc, reinterpret_cast<char*>(twin.data()), size), 1);
        int wrong = 0;
        for (int r = 0; r < kind.blockHeight; ++r)
          for (int c = 0; c < kind.blockWidth; ++c) {
            const int row = br * kind.blockHeight + r, column = bc * kind.blockWidth + c;
            // In bandstrips the seventh strip starts at row 96, and just 4 of its 16 rows belong
            // to the image.
            if (row >= kH || column >= kW) continue;
            for (int b = 0; b < kind.bands; ++b) {
              // Interleaved samples lie band by band within a pixel: in tiled, row 1, column 2,
              // band 1 is at (64 + 2) * 3 + 1 = 199. In the other layout a whole band of the block
              // comes before the next: in bandstrips the same sample is at 150 * 16 + 150 + 2 =
              // 2552.
              const size_t at = kind.pixelType == 1
                                    ? ((size_t(r) * kind.blockWidth + c) * kind.bands + b) * bytes
                                    : (size_t(b) * kind.blockWidth * kind.blockHeight + size_t(r) * kind.blockWidth + c) *
                                          bytes;
              int v = block[at];
              if (bytes == 2) v |= block[at + 1] << 8;
              if (v != Sample(kind.bits, b, row, column)) ++wrong;
            }
          }
        EXPECT_EQ(wrong, 0) << br << "," << bc;
        // This compares the padding too: the two functions must fill a block alike even where its
        // content is not checked against the formula.
        EXPECT_EQ(block, twin);
      }
  }
}

// The histogram, look-up tables, placement, statistics and name equal
// those of a companion opened on the same TIFF on its own.
TEST_F(RstTiff, AnswersLikeItsCompanion) {
  for (const TiffKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    std::string tif;
    const HMAP doc = OpenBacked(kind, &tif);
    ASSERT_NE(doc, 0);
    // Opened from the path alone, with no document or container involved, so agreement with it
    // shows that the document passes the companion's answers on unchanged.
    TTif alone;
    ASSERT_EQ(alone.Open(U(tif).c_str()), 1);
    // One counter for each possible value of each band: 3 << 8 = 768 for three 8-bit bands and 3
    // << 16 = 196608 for uint16.
    const int values = kind.bands << kind.bits;
    // The extra last element is a guard. It must still hold its marker after the call, and it is
    // dropped before the two histograms are compared.
    std::vector<uint32_t> ours(size_t(values) + 1, 0xDEADBEEF), theirs(size_t(values), 0);
    ASSERT_EQ(alone.GetHistogram(values, theirs.data()), 1);
    ASSERT_EQ(mapGetRstHistogram_Tiff(doc, 1, values, ours.data()), 1);
    EXPECT_EQ(ours.back(), 0xDEADBEEF);  // exactly count values
    ours.pop_back();
    EXPECT_EQ(ours, theirs);
    // Each sample value of band 0 occurs as often as the image holds it.
    std::vector<uint32_t> counted(size_t(1) << kind.bits, 0);
    for (int r = 0; r < kH; ++r)
      for (int c = 0; c < kW; ++c) ++counted[size_t(Sample(kind.bits, 0, r, c))];
    // Band 0's counters come first, so the test's own count of the 15000 pixels is compared with
    // the start of the histogram. The other bands are covered by the comparison with the
    // companion.
    EXPECT_TRUE(std::equal(counted.begin(), counted.end(), ours.begin()));
    std::vector<uint32_t> twin(size_t(values), 0);
    ASSERT_EQ(mapGetRstHistogram_GraphicFile(doc, 1, values, twin.data()), 1);
    EXPECT_EQ(twin, ours);

    const int table = 1 << kind.bits;
    for (int b = 0; b < kind.bands; ++b) {
      const size_t n = static_cast<size_t>(table);
      std::vector<unsigned char> a(n), t(n), w(n);
      ASSERT_EQ(alone.GetLookUpTable(b, t.data(), table), 1);
      ASSERT_EQ(mapGetRstLookupTable_Tiff(doc, 1, b, a.data(), table), 1);
      ASSERT_EQ(mapGetRstLookupTable_GraphicFile(doc, 1, b, w.data(), table), 1);
      EXPECT_EQ(a, t);
      EXPECT_EQ(w, t);
    }

    AFFINCOEF mine{}, its{}, twinCoef{};
    int flag = 0;
    ASSERT_EQ(alone.GetAffinCoef(&flag, &its), 1);
    ASSERT_EQ(mapGetRstAffinCoef_Tiff(doc, 1, &mine), 1);
    ASSERT_EQ(mapGetRstAffinCoef_GraphicFile(doc, 1, &twinCoef), 1);
    EXPECT_EQ(std::memcmp(&mine, &its, sizeof mine), 0);
    EXPECT_EQ(std::memcmp(&twinCoef, &its, sizeof mine), 0);
    // GDAL's placement: the north-west corner, north up.
    EXPECT_DOUBLE_EQ(mine.X0, kNorth);
    // X runs north and Y east in these coefficients. One row down changes X by B1 = -10 and one
    // column right changes Y by A2 = 10, so the far corner at column 150, row 100 falls on 5000000
    // north, 401500 east.
    EXPECT_DOUBLE_EQ(mine.Y0, kWest);
    EXPECT_DOUBLE_EQ(mine.B1, -kElement);
    EXPECT_DOUBLE_EQ(mine.A2, kElement);
    EXPECT_DOUBLE_EQ(mine.A1, 0);
    EXPECT_DOUBLE_EQ(mine.B2, 0);

    TIFSTATPARM parm{};
    ASSERT_EQ(alone.GetTifParm(&parm), 1);
    EXPECT_EQ(mapGetRstBitInBand_Tiff(doc, 1), parm.bits);

    char16_t name[300] = {}, twinName[300] = {};
    ASSERT_EQ(mapGetRstFileName_TiffUn(doc, 1, name, int(sizeof name)), 1);
    ASSERT_EQ(mapGetRstGraphicFileNameUn(doc, 1, twinName, int(sizeof twinName)), 1);
    EXPECT_EQ(std::u16string(name), U(tif));
    EXPECT_EQ(std::u16string(twinName), U(tif));
    // The name with its terminator fits exactly, or fails untouched.
    const int exact = int((tif.size() + 1) * 2);
    // One unit for each character of the path and one for the terminator. The path is counted in
    // bytes, which equals its UTF-16 length as long as it is plain ASCII. The size passed to the
    // function is in bytes, not characters.
    std::vector<char16_t> tight(tif.size() + 1, u'#');
    EXPECT_EQ(mapGetRstFileName_TiffUn(doc, 1, tight.data(), exact), 1);
    std::fill(tight.begin(), tight.end(), u'#');
    EXPECT_EQ(mapGetRstFileName_TiffUn(doc, 1, tight.data(), exact - 2), 0);
    EXPECT_EQ(tight[0], u'#');
    char ansi[260];
    std::memset(ansi, '#', sizeof ansi);
    // The 8-bit form takes no size. It returns the length with the terminator, and the check of
    // the last byte shows that it writes up to the end of 260 bytes, so a caller must supply that
    // many.
    EXPECT_EQ(mapGetRstFileName_Tiff(doc, 1, ansi), int(tif.size()) + 1);
    EXPECT_EQ(std::string(ansi), tif);
    EXPECT_EQ(ansi[259], 0);
  }
}

// Setters change what the getters and the companion's painting see; a look-up
// table and the placement are written into the overview file and read back
// by the next opening.
TEST_F(RstTiff, SettersReachTheCompanionAndTheOverview) {
  std::string tif;
  HMAP doc = OpenBacked(kTiled, &tif);
  ASSERT_NE(doc, 0);
  // The companion belongs to the raster of the open document and is looked at to see that a setter
  // reached it. The pointer must not be used once the document is closed.
  TTif* companion = RstLayer(doc, 1)->GetTif();
  ASSERT_NE(companion, nullptr);

  struct BandCase {
    int (*set)(HMAP, int, int);
    int (*get)(HMAP, int);
    int band, result, after;
  } bands[] = {
      {mapSetRstRedBand_Tiff, mapGetRstRedBand_Tiff, 2, 1, 2},
      {mapSetRstGreenBand_GraphicFile, mapGetRstGreenBand_GraphicFile, -1, 1, -1},
      {mapSetRstBlueBand_Tiff, mapGetRstBlueBand_Tiff, 3, 0, 2},     // past the last band
      {mapSetRstBlueBand_GraphicFile, mapGetRstBlueBand_Tiff, -2, 0, 2},
      {mapSetRstBlueBand_GraphicFile, mapGetRstBlueBand_GraphicFile, 0, 1, 0},
  };
  // The rows run in order and build on each other: blue 3 and -2 are refused and leave 2, then 0
  // is accepted. The bands are 0 to 2, and -1 is accepted as well.
  for (const BandCase& c : bands) {
    EXPECT_EQ(c.set(doc, 1, c.band), c.result) << c.band;
    EXPECT_EQ(c.get(doc, 1), c.after) << c.band;
  }
  EXPECT_EQ(companion->GetRedBand(), 2);
  EXPECT_EQ(companion->GetGreenBand(), -1);

  // The vegetation index: on, read back, off again by a colour band.
  VEGINDEX veg{};
  veg.kind = 1;
  veg.colorCount = 16;
  for (int i = 0; i < 16; ++i) veg.colors[i] = RGBQUAD{uint8_t(i), uint8_t(16 * i), 0, 0};
  veg.bandA = 0;
  veg.bandB = 2;
  VEGINDEX out{};
  EXPECT_EQ(mapGetRstVegIndex_Tiff(doc, 1, &out), 0);
  ASSERT_EQ(mapSetRstVegIndex_Tiff(doc, 1, &veg), 1);
  ASSERT_EQ(mapGetRstVegIndex_GraphicFile(doc, 1, &out), 1);
  EXPECT_EQ(std::memcmp(&out, &veg, sizeof veg), 0);
  EXPECT_EQ(companion->vegKind, 1);
  VEGINDEX equalBands = veg;
  equalBands.bandB = 0;
  EXPECT_EQ(mapSetRstVegIndex_GraphicFile(doc, 1, &equalBands), 0);
  // Choosing a colour band switches the index off, so a caller who wants to set both must set the
  // bands first.
  ASSERT_EQ(mapSetRstRedBand_Tiff(doc, 1, 0), 1);
  EXPECT_EQ(mapGetRstVegIndex_Tiff(doc, 1, &out), 0);

  // A look-up table and the placement, kept across reopening.
  std::vector<unsigned char> table(256), back(256);
  // An inverted ramp: entry 0 is 255 and entry 255 is 0. No entry equals its own index, so a
  // straight table cannot pass for it.
  for (int i = 0; i < 256; ++i) table[size_t(i)] = uint8_t(255 - i);
  ASSERT_EQ(mapSetRstLookupTable_Tiff(doc, 1, 1, table.data(), 256), 1);
  ASSERT_EQ(mapGetRstLookupTable_GraphicFile(doc, 1, 1, back.data(), 256), 1);
  EXPECT_EQ(back, table);
  const AFFINCOEF moved{kNorth + 500, 0, -2 * kElement, kWest - 300, 2 * kElement, 0};
  ASSERT_EQ(mapSetRstAffinCoef_GraphicFile(doc, 1, &moved), 1);
  const AFFINCOEF flat{1, 0, 0, 2, 0, 0};  // zero determinant
  // With a zero determinant a point of the plane cannot be turned back into a pixel. The refusal
  // must leave the placement set just before, which the next comparison checks.
  EXPECT_EQ(mapSetRstAffinCoef_Tiff(doc, 1, &flat), 0);
  AFFINCOEF coef{};
  ASSERT_EQ(mapGetRstAffinCoef_Tiff(doc, 1, &coef), 1);
  EXPECT_EQ(std::memcmp(&coef, &moved, sizeof coef), 0);
  // Closed here so that the opening below reads files and not state held in memory. Clearing the
  // list keeps TearDown from closing the handle again.
  mapCloseData(doc);
  handles_.clear();

  // Opened without the container, so the table and the placement must have been stored for the
  // TIFF itself.
  TTif again;
  ASSERT_EQ(again.Open(U(tif).c_str()), 1);
  ASSERT_EQ(again.GetLookUpTable(1, back.data(), 256), 1);
  EXPECT_EQ(back, table);
  int flag = 0;
  ASSERT_EQ(again.GetAffinCoef(&flag, &coef), 1);
  EXPECT_EQ(std::memcmp(&coef, &moved, sizeof coef), 0);
  EXPECT_EQ(flag, 1);
}

// Refused arguments give 0 and leave the caller's buffers as they were.
TEST_F(RstTiff, RefusesBadArguments) {
  const HMAP doc = OpenBacked(kTiled);
  ASSERT_NE(doc, 0);
  const int size = mapGetRstBlockSize_Tiff(doc, 1), rows = mapGetRstBlockRowCount_Tiff(doc, 1),
            columns = mapGetRstBlockColCount_Tiff(doc, 1);
  ASSERT_GT(size, 0);
  std::vector<char> buffer(size_t(size) + 1, '#');
  // The size must match exactly: one byte more is refused just as one byte less. The row and
  // column cases are the nearest numbers outside the grid on either side.
  struct BlockCase {
    int row, column, size;
  } blocks[] = {{-1, 0, size}, {0, -1, size}, {rows, 0, size}, {0, columns, size},
                {0, 0, size - 1}, {0, 0, size + 1}, {0, 0, 0}, {0, 0, -size}};
  for (const BlockCase& c : blocks) {
    EXPECT_EQ(mapGetRstBlock_Tiff(doc, 1, c.row, c.column, buffer.data(), c.size), 0) << c.row << c.column << c.size;
    EXPECT_EQ(mapGetRstBlock_GraphicFile(doc, 1, c.row, c.column, buffer.data(), c.size), 0);
  }
  EXPECT_EQ(std::count(buffer.begin(), buffer.end(), '#'), size + 1);
  EXPECT_EQ(mapGetRstBlock_Tiff(doc, 1, 0, 0, nullptr, size), 0);

  struct PixelCase {
    // Column comes first, as in the call. -2147483647 - 1 is the smallest int, written so because
    // 2147483648 does not fit an int before the minus is applied.
    int column, row, band;
  } pixels[] = {{-1, 0, 0}, {0, -1, 0}, {kW, 0, 0}, {0, kH, 0}, {0, 0, 3}, {0, 0, -1}, {-2147483647 - 1, 0, 0}};
  for (const PixelCase& c : pixels) {
    int32_t v = 12345;
    EXPECT_EQ(mapGetRstBandPixel_Tiff(doc, 1, c.column, c.row, c.band, &v), 0) << c.column << "," << c.row;
    EXPECT_EQ(v, 12345);
  }
  // The value is optional; the result stays the method's.
  EXPECT_EQ(mapGetRstBandPixel_Tiff(doc, 1, 3, 4, 1, nullptr), 1);
  EXPECT_EQ(mapGetRstBandPixel_GraphicFile(doc, 1, kW, 4, 1, nullptr), 0);

  // This TIFF has 3 * 256 counters. A count one lower, one higher or zero is refused before
  // anything is written.
  std::vector<uint32_t> hist(3 * 256 + 1, 7);
  EXPECT_EQ(mapGetRstHistogram_Tiff(doc, 1, 3 * 256 - 1, hist.data()), 0);
  EXPECT_EQ(mapGetRstHistogram_Tiff(doc, 1, 3 * 256 + 1, hist.data()), 0);
  EXPECT_EQ(mapGetRstHistogram_Tiff(doc, 1, 0, hist.data()), 0);
  EXPECT_EQ(mapGetRstHistogram_Tiff(doc, 1, 3 * 256, nullptr), 0);
  EXPECT_EQ(std::count(hist.begin(), hist.end(), 7u), 3 * 256 + 1);

  std::vector<unsigned char> table(256, 9);
  EXPECT_EQ(mapGetRstLookupTable_Tiff(doc, 1, 0, table.data(), 255), 0);
  EXPECT_EQ(mapGetRstLookupTable_Tiff(doc, 1, 3, table.data(), 256), 0);
  EXPECT_EQ(mapGetRstLookupTable_Tiff(doc, 1, -1, table.data(), 256), 0);
  EXPECT_EQ(mapSetRstLookupTable_Tiff(doc, 1, 0, table.data(), 255), 0);
  EXPECT_EQ(mapSetRstLookupTable_Tiff(doc, 1, 0, nullptr, 256), 0);
  EXPECT_EQ(std::count(table.begin(), table.end(), 9), 256);

  // Other numbers and documents.
  for (int n : {0, 2, -1})
    for (const Getter& g : kGetters) {
      EXPECT_EQ(g.tiff(doc, n), 0) << g.name << n;
      EXPECT_EQ(g.twin(doc, n), 0) << g.name << n;
    }
  for (const Getter& g : kGetters) EXPECT_EQ(g.tiff(0, 1), 0) << g.name;
  // Not null but no open document either: the function must recognise that and answer 0.
  HMAP bogus = HMAP(intptr_t(doc) + 8);
  EXPECT_EQ(mapRstIsAccessTiff(bogus, 1), 0);
  AFFINCOEF coef{};
  EXPECT_EQ(mapGetRstAffinCoef_Tiff(doc, 1, nullptr), 0);
  EXPECT_EQ(mapSetRstAffinCoef_Tiff(doc, 1, nullptr), 0);
  EXPECT_EQ(mapGetRstAffinCoef_Tiff(doc, 2, &coef), 0);
  EXPECT_EQ(mapSetRstVegIndex_Tiff(doc, 1, nullptr), 0);
  EXPECT_EQ(mapGetRstVegIndex_Tiff(doc, 1, nullptr), 0);
  EXPECT_EQ(mapGetRstFileName_TiffUn(doc, 1, nullptr, 100), 0);
  EXPECT_EQ(mapGetRstFileName_Tiff(doc, 1, nullptr), 0);
}

// An ordinary container raster gives 0 from every TIFF function.
TEST_F(RstTiff, OrdinaryRasterGivesZero) {
  const std::string plain = dir_.file("plain.rsw");
  RasterLayout layout;
  ASSERT_TRUE(WriteRaster(plain, layout));
  {
    const HMAP doc = Open(plain);
    ASSERT_NE(doc, 0);
    for (const Getter& g : kGetters) {
      EXPECT_EQ(g.tiff(doc, 1), 0) << g.name;
      EXPECT_EQ(g.twin(doc, 1), 0) << g.name;
    }
    int32_t v = 0;
    // The sizes are the ones kTiled would need, and the coefficients and the index below are well
    // formed, so a 0 comes from the kind of raster and not from a bad argument.
    std::vector<char> block(64 * 32 * 3);
    std::vector<uint32_t> hist(768);
    std::vector<unsigned char> table(256);
    AFFINCOEF coef{1, 0, -1, 0, 1, 0};
    VEGINDEX veg{};
    veg.kind = 1, veg.colorCount = 2, veg.bandB = 1;
    char16_t name[260];
    char ansi[260];
    EXPECT_EQ(mapGetRstBandPixel_Tiff(doc, 1, 0, 0, 0, &v), 0);
    EXPECT_EQ(mapGetRstBandPixel_GraphicFile(doc, 1, 0, 0, 0, &v), 0);
    EXPECT_EQ(mapGetRstBlock_Tiff(doc, 1, 0, 0, block.data(), int(block.size())), 0);
    EXPECT_EQ(mapGetRstBlock_GraphicFile(doc, 1, 0, 0, block.data(), int(block.size())), 0);
    EXPECT_EQ(mapGetRstHistogram_Tiff(doc, 1, 768, hist.data()), 0);
    EXPECT_EQ(mapGetRstHistogram_GraphicFile(doc, 1, 768, hist.data()), 0);
    EXPECT_EQ(mapGetRstLookupTable_Tiff(doc, 1, 0, table.data(), 256), 0);
    EXPECT_EQ(mapGetRstLookupTable_GraphicFile(doc, 1, 0, table.data(), 256), 0);
    EXPECT_EQ(mapSetRstLookupTable_Tiff(doc, 1, 0, table.data(), 256), 0);
    EXPECT_EQ(mapSetRstLookupTable_GraphicFile(doc, 1, 0, table.data(), 256), 0);
    EXPECT_EQ(mapGetRstAffinCoef_Tiff(doc, 1, &coef), 0);
    EXPECT_EQ(mapGetRstAffinCoef_GraphicFile(doc, 1, &coef), 0);
    EXPECT_EQ(mapSetRstAffinCoef_Tiff(doc, 1, &coef), 0);
    EXPECT_EQ(mapSetRstAffinCoef_GraphicFile(doc, 1, &coef), 0);
    EXPECT_EQ(mapSetRstVegIndex_Tiff(doc, 1, &veg), 0);
    EXPECT_EQ(mapSetRstVegIndex_GraphicFile(doc, 1, &veg), 0);
    EXPECT_EQ(mapGetRstVegIndex_Tiff(doc, 1, &veg), 0);
    EXPECT_EQ(mapGetRstVegIndex_GraphicFile(doc, 1, &veg), 0);
    EXPECT_EQ(mapSetRstRedBand_Tiff(doc, 1, 0), 0);
    EXPECT_EQ(mapSetRstGreenBand_GraphicFile(doc, 1, 0), 0);
    EXPECT_EQ(mapSetRstBlueBand_Tiff(doc, 1, 0), 0);
    EXPECT_EQ(mapGetRstFileName_TiffUn(doc, 1, name, int(sizeof name)), 0);
    EXPECT_EQ(mapGetRstGraphicFileNameUn(doc, 1, name, int(sizeof name)), 0);
    EXPECT_EQ(mapGetRstFileName_Tiff(doc, 1, ansi), 0);
  }
}

// Which files show without conversion: TIFFs that the own reader or GDAL
// opens; not text, a missing file, a folder, nor an 8-bit name too long to
// convert whole.
TEST_F(RstTiff, TellsWhichFilesOpenWithoutConversion) {
  const std::string tif = Tiff(kTiled), deflate = Tiff(kKinds[2]);
  const std::string text = dir_.file("notes.tif");
  // The right extension on plain text shows that the content decides and not the name.
  WriteText(text, "not an image\n");
  struct Case {
    std::string name;
    int expected;
  } cases[] = {{tif, 1}, {deflate, 1}, {text, 0}, {dir_.file("missing.tif"), 0}, {dir_.path(), 0},
               {std::string(1100, 'a') + ".tif", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 80));
    EXPECT_EQ(mapIsTiffOpenWithoutConvertUn(U(c.name).c_str()), c.expected);
    EXPECT_EQ(mapIsGraphicFileOpenWithoutConvertUn(U(c.name).c_str()), c.expected);
    EXPECT_EQ(mapIsTiffOpenWithoutConvert(c.name.c_str()), c.expected);
    EXPECT_EQ(mapIsGraphicFileOpenWithoutConvert(c.name.c_str()), c.expected);
  }
  EXPECT_EQ(mapIsTiffOpenWithoutConvertUn(nullptr), 0);
  EXPECT_EQ(mapIsTiffOpenWithoutConvert(nullptr), 0);
  EXPECT_EQ(mapIsGraphicFileOpenWithoutConvert(""), 0);
  // A check builds no overview beside the file.
  EXPECT_FALSE(std::filesystem::exists(tif.substr(0, tif.size() - 4) + ".tof"));
}

TEST_F(RstTiff, PaintCellRadiusTwinsForward) {
  // The radius takes no document, so it is not tied to one. The old value is remembered here and
  // restored at the end to leave other tests undisturbed.
  const int before = mapGetRstPaintCellRadius_Tiff();
  EXPECT_EQ(mapSetRstPaintCellRadius_GraphicFile(5), 1);
  EXPECT_EQ(mapGetRstPaintCellRadius_Tiff(), 5);
  EXPECT_EQ(mapGetRstPaintCellRadius_GraphicFile(), 5);
  EXPECT_EQ(mapSetRstPaintCellRadius_GraphicFile(-1), 0);
  EXPECT_EQ(mapGetRstPaintCellRadius_GraphicFile(), 5);
  mapSetRstPaintCellRadius_Tiff(before);
}

// A project keeps the band assignment of one TIFF-backed raster and the
// vegetation index of another, and gives both back when it is reopened.
TEST_F(RstTiff, BandsAndIndexSurviveAProjectSaveAndReopen) {
  const HMAP doc = OpenBacked(kKinds[2]);  // four bands
  ASSERT_NE(doc, 0);
  const std::string second = Backed(Tiff(kTiled), 24);
  ASSERT_NE(mapOpenRstForMapUn(doc, reinterpret_cast<const WCHAR*>(U(second).c_str()), 0), 0);
  ASSERT_EQ(mapGetRstCount(doc), 2);
  // Four bands start out as 2, 1, 0, so red 3 and green -1 are changes that a reopening with
  // defaults would lose. Blue 0 equals the default.
  ASSERT_EQ(mapSetRstRedBand_Tiff(doc, 1, 3), 1);
  ASSERT_EQ(mapSetRstGreenBand_Tiff(doc, 1, -1), 1);
  ASSERT_EQ(mapSetRstBlueBand_Tiff(doc, 1, 0), 1);
  VEGINDEX index{};
  index.kind = 5;
  index.colorCount = 7;
  for (int k = 0; k < 7; ++k) index.colors[k] = RGBQUAD{uint8_t(k * 30), uint8_t(200 - k * 20), uint8_t(k * 3 + 1), 0};
  index.bandA = 2;
  index.bandB = 1;
  // 0.375 is 3/8, exact in binary and in the six decimals of the project's text, so the value can
  // survive the round trip unchanged.
  index.parameterL = 0.375;
  ASSERT_EQ(mapSetRstVegIndex_Tiff(doc, 2, &index), 1);
  const std::string project = dir_.file("bands.mpt");
  ASSERT_EQ(mapSaveProjectUn(doc, reinterpret_cast<const WCHAR*>(U(project).c_str())), 1);
  mapCloseData(doc);
  handles_.clear();

  const HMAP again = mapOpenProjectUn(reinterpret_cast<const WCHAR*>(U(project).c_str()));
  ASSERT_NE(again, 0);
  // This handle did not come through Open, so it is handed to TearDown here.
  handles_.push_back(again);
  ASSERT_EQ(mapGetRstCount(again), 2);
  EXPECT_EQ(mapGetRstRedBand_Tiff(again, 1), 3);
  EXPECT_EQ(mapGetRstGreenBand_Tiff(again, 1), -1);
  EXPECT_EQ(mapGetRstBlueBand_Tiff(again, 1), 0);
  // Raster 1 was given no index, and the one of raster 2 must not spill over to it.
  VEGINDEX none{};
  EXPECT_EQ(mapGetRstVegIndex_Tiff(again, 1, &none), 0);
  VEGINDEX back{};
  ASSERT_EQ(mapGetRstVegIndex_Tiff(again, 2, &back), 1);
  EXPECT_EQ(back.kind, 5);
  EXPECT_EQ(back.colorCount, 7);
  EXPECT_EQ(back.bandA, 2);
  EXPECT_EQ(back.bandB, 1);
  EXPECT_DOUBLE_EQ(back.parameterL, 0.375);
  for (int k = 0; k < 7; ++k) {
    EXPECT_EQ(back.colors[k].rgbRed, index.colors[k].rgbRed) << k;
    EXPECT_EQ(back.colors[k].rgbGreen, index.colors[k].rgbGreen) << k;
    EXPECT_EQ(back.colors[k].rgbBlue, index.colors[k].rgbBlue) << k;
  }
  // The keys as the project holds them.
  const std::string text = ReadText(project);
  // The digit at the end of a key is the raster's number. bandA is kept as VIRED and bandB as
  // VINIR, and raster 1, which has no index, is written with a plain 0.
  for (const char* key : {"VEGINDEX1=0", "MSRED1=3", "MSGREEN1=-1", "MSBLUE1=0", "VEGINDEX2=5", "VICOLORCOUNT2=7",
                          "VIRED2=2", "VINIR2=1", "VIL2=0.375000"})
    EXPECT_NE(text.find(key), std::string::npos) << key;
}

}  // namespace
}  // namespace kst::test
