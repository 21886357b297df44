// Rasters painted by their document: the picture of an 8-bit raster at
// 1:1 and at 4, 16 and 64 elements per pixel against GDAL's nearest
// neighbour read of the same pixels (a GeoTIFF with nearest overviews),
// the same bytes from 1, 2, 4 and 8 stripes, a raster shown by border that
// changes nothing outside it, an undecodable block, a turned view, bad
// placements, and the picture drawn straight into the caller's image against
// the one drawn into the DIB and copied.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "document/doc_fixture.h"
#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "document/rst_fixture.h"
#include "foundation/kst_processors.h"
#include "kstmap/pictures.h"
#include "kstmap/rmfchain.h"
#include "objects/kst_dataedit.h"
#include "raster/kst_rst_show.h"

namespace kst::test {
namespace {

constexpr int kSide = 1024;
constexpr DOUBLEPOINT kOrigin{5000000, 400000};

// Constant over 64 x 64 squares aligned to the grid, so every reduction
// of the squares gives the same value.
int Pattern(int r, int c) { return ((r / 64) * 7 + (c / 64) * 13 + (r / 64) * (c / 64)) & 0xFF; }

inline uint32_t Pixel(COLORREF c) { return (c & 0xFF00) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF); }

class RstShow : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    InstallRasterPaint();
    processors_ = SetProcessorNumber(0);
    inside_ = UseInsideThread(1);
  }
  void TearDown() override {
    for (HMAP h : handles_) mapCloseData(h);
    SetProcessorNumber(processors_);
    UseInsideThread(inside_);
    DocumentTest::TearDown();
  }
  HMAP Open(const std::string& path) {
    const HMAP h = mapOpenDataUn(U(path).c_str(), 0);
    if (h) handles_.push_back(h);
    return h;
  }
  std::string Raster(const std::string& name, RasterLayout layout = RasterLayout()) {
    const std::string path = dir_.file(name);
    EXPECT_TRUE(WriteRaster(path, layout)) << name;
    return path;
  }
  static RasterLayout Square(int bits = 8) {
    RasterLayout l;
    l.width = l.height = kSide;
    l.bits = bits;
    l.element = 1;
    l.origin = kOrigin;
    l.value = Pattern;
    return l;
  }
  // Elements [row, row + rows) x [column, column + columns) of the raster
  // painted into columns / eY x rows / eY pixels.
  std::vector<uint32_t> Paint(HMAP doc, int row, int column, int rows, int columns, double eY) {
    const int w = int(columns / eY), h = int(rows / eY);
    std::vector<uint32_t> pixels(size_t(w) * h, 0xFF00FF);
    XIMAGEDESC image{reinterpret_cast<char*>(pixels.data()), w, h, 32, 4, w * 4, 0};
    DFRAME frame{kOrigin.X + kSide - row - rows, kOrigin.Y + column, kOrigin.X + kSide - row, kOrigin.Y + column + columns};
    const HPAINT paint = mapCreatePaintControl(doc);
    EXPECT_EQ(mapPaintByFrameToXImagePro(doc, &image, 0, &frame, w, h, 0, 0, paint), 1);
    mapFreePaintControl(paint);
    return pixels;
  }
  // Gives the raster the border of columns 300..700 by rows 200..600 (X
  // column, Y row) and shows it by that border.
  static bool ShownByBox(const std::string& path) {
    TRst r;
    if (r.Open(U(path).c_str(), 0) != 1) return false;
    TDataEdit border;
    border.Create(int(kIdDouble2), 0);
    for (auto p : {std::pair{300.0, 200.0}, {700.0, 200.0}, {700.0, 600.0}, {300.0, 600.0}, {300.0, 200.0}})
      border.AppendPoint(p.first, p.second);
    const bool done = r.SetBorder(&border, 0) == 1 && r.ShowByBorder(1) == 1;
    r.Close();
    return done;
  }
  int processors_ = 0, inside_ = 0;
  std::vector<HMAP> handles_;
};

bool Shell(const std::string& command) { return std::system((command + " > /dev/null 2>&1").c_str()) == 0; }

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

TEST_F(RstShow, ScalesAgreeWithGdalNearestReads) {
  KST_NEED(Shell("gdal_translate --version") && Shell("gdaladdo --version"), "gdal-bin (gdal_translate, gdaladdo)");
  const std::string rsw = Raster("pattern.rsw", Square());
  // The same pixels as raw bytes with an ENVI header, then a tiled LZW
  // GeoTIFF with nearest overviews.
  {
    std::vector<uint8_t> raw(size_t(kSide) * kSide);
    for (int r = 0; r < kSide; ++r)
      for (int c = 0; c < kSide; ++c) raw[size_t(r) * kSide + c] = uint8_t(Pattern(r, c));
    std::ofstream(dir_.file("truth.raw"), std::ios::binary).write(reinterpret_cast<const char*>(raw.data()), raw.size());
    std::ofstream(dir_.file("truth.hdr")) << "ENVI\nsamples = " << kSide << "\nlines = " << kSide
                                          << "\nbands = 1\nheader offset = 0\nfile type = ENVI Standard\n"
                                             "data type = 1\ninterleave = bsq\nbyte order = 0\n";
  }
  const std::string tif = dir_.file("truth.tif");
  ASSERT_TRUE(Shell("gdal_translate -of GTiff -co TILED=YES -co COMPRESS=LZW " + dir_.file("truth.raw") + " " + tif));
  ASSERT_TRUE(Shell("gdaladdo -r nearest " + tif + " 4 16 64"));
  const HMAP doc = Open(rsw);
  ASSERT_NE(doc, 0);
  const int row = 128, column = 192, size = 512;
  for (double eY : {1.0, 4.0, 16.0, 64.0}) {
    const int out = int(size / eY);
    const std::vector<uint32_t> ours = Paint(doc, row, column, size, size, eY);
    // The view fits the frame into the picture and may place it up to a
    // pixel away from the one asked for: GDAL reads the window at each
    // placement within a pixel, and the best must agree.
    double best = 0;
    for (int dr : {0, -1, 1})
      for (int dc : {0, -1, 1}) {
        const int c0 = column + dc * int(eY), r0 = row + dr * int(eY);
        const std::string win = dir_.file("win.raw");
        ASSERT_TRUE(Shell("gdal_translate -of ENVI -r nearest -srcwin " + std::to_string(c0) + " " + std::to_string(r0) +
                          " " + std::to_string(size) + " " + std::to_string(size) + " -outsize " + std::to_string(out) +
                          " " + std::to_string(out) + " " + tif + " " + win));
        const std::vector<uint8_t> gdal = ReadAll(win);
        ASSERT_EQ(gdal.size(), size_t(out) * out);
        int same = 0;
        for (size_t k = 0; k < gdal.size(); ++k)
          if ((ours[k] & 0xFFFFFF) == Pixel(PaletteColour(gdal[k]))) ++same;
        best = std::max(best, same * 100.0 / double(gdal.size()));
      }
    EXPECT_GE(best, 99.0) << "eY " << eY;
  }
}

TEST_F(RstShow, LevelsAtTheThresholds) {
  struct Row {
    double eY;
    int level;
  };
  for (const Row& t : {Row{1, 0}, Row{3, 0}, Row{3.01, 1}, Row{11, 1}, Row{11.5, 2}, Row{50, 2}, Row{50.5, 3}, Row{64, 3}})
    EXPECT_EQ(RstShowLevel(t.eY), t.level) << t.eY;
}

TEST_F(RstShow, StripesGiveTheSameBytes) {
  const HMAP doc = Open(Raster("stripes.rsw", Square()));
  ASSERT_NE(doc, 0);
  std::vector<std::vector<uint32_t>> first;
  for (int p : {1, 2, 4, 8}) {
    SetProcessorNumber(p);
    int k = 0;
    for (double eY : {1.0, 0.75, 2.5}) {
      const std::vector<uint32_t> pixels = Paint(doc, 100, 37, 600, 600, eY);
      if (p == 1)
        first.push_back(pixels);
      else
        EXPECT_EQ(pixels, first[size_t(k)]) << p << " stripes at eY " << eY;
      ++k;
    }
  }
  // At one element per pixel the picture is the pattern itself.
  for (int r = 0; r < 600; r += 7) {
    for (int c = 0; c < 600; c += 5) {
      ASSERT_EQ(first[0][size_t(r) * 600 + c] & 0xFFFFFF, Pixel(PaletteColour(Pattern(100 + r, 37 + c)))) << r << " " << c;
    }
  }
}

// A larger raster, whole blocks at every level, painted with one and with
// eight stripes at 1, 4, 16 and 64 elements a pixel: the same bytes, for a
// grey palette (the table-free run), the file's palette, a hidden colour
// and a layer shown at 80 per cent (mixed into what lies under it), 8 and
// 24 bits.
TEST_F(RstShow, StripesGiveTheSameBytesAtEveryScale) {
  constexpr int side = 3072;
  auto paint = [](HMAP doc, int rows, int columns, double eY) {
    const int w = int(columns / eY), h = int(rows / eY);
    std::vector<uint32_t> pixels(size_t(w) * h);
    for (size_t k = 0; k < pixels.size(); ++k) pixels[k] = uint32_t(k * 2654435761u);
    XIMAGEDESC image{reinterpret_cast<char*>(pixels.data()), w, h, 32, 4, w * 4, 0};
    const int row = (side - rows) / 2, column = (side - columns) / 2;
    DFRAME frame{kOrigin.X + side - row - rows, kOrigin.Y + column, kOrigin.X + side - row, kOrigin.Y + column + columns};
    const HPAINT control = mapCreatePaintControl(doc);
    EXPECT_EQ(mapPaintByFrameToXImagePro(doc, &image, 0, &frame, w, h, 0, 0, control), 1);
    mapFreePaintControl(control);
    return pixels;
  };
  for (int bits : {8, 24}) {
    RasterLayout l;
    l.width = l.height = side;
    l.bits = bits;
    l.element = 1;
    l.origin = kOrigin;
    l.value = [](int r, int c) { return (r * 7 + (c ^ (r >> 3)) * 3) & 0xFF; };
    const HMAP doc = Open(Raster("scales" + std::to_string(bits) + ".rsw", l));
    ASSERT_NE(doc, 0);
    std::vector<COLORREF> grey(256);
    for (int i = 0; i < 256; ++i) grey[size_t(i)] = COLORREF(i) * 0x010101u;
    for (const char* how : {"grey", "file", "hidden", "mixed"}) {
      if (bits == 24 && std::string(how) != "file" && std::string(how) != "mixed") continue;
      if (bits == 8) {
        ASSERT_EQ(mapSetRstPalette(doc, std::string(how) == "grey" ? grey.data() : nullptr, 256, 1), 1);
      }
      mapSetRstView(doc, 1, std::string(how) == "mixed" ? 2 : 1);
      if (std::string(how) == "hidden") mapSetVisibilityColor(doc, 1, 17, 0);
      for (double eY : {1.0, 4.0, 16.0, 64.0}) {
        const int n = eY == 1 ? 1536 : side;
        SetProcessorNumber(1);
        const std::vector<uint32_t> one = paint(doc, n, n, eY);
        SetProcessorNumber(8);
        const std::vector<uint32_t> eight = paint(doc, n, n, eY);
        EXPECT_TRUE(one == eight) << bits << " bits, " << how << ", eY " << eY;
      }
      if (std::string(how) == "hidden") mapSetVisibilityColor(doc, 1, 17, 1);
    }
  }
}

TEST_F(RstShow, ShownByBorderChangesNothingOutside) {
  const std::string path = Raster("border.rsw", Square());
  ASSERT_TRUE(ShownByBox(path));
  const HMAP doc = Open(path);
  ASSERT_NE(doc, 0);
  const std::vector<uint32_t> pixels = Paint(doc, 0, 0, kSide, kSide, 2.0);
  const int w = kSide / 2;
  int inside = 0;
  const uint32_t background = pixels[0] & 0xFFFFFF;
  EXPECT_NE(background, Pixel(PaletteColour(Pattern(0, 0))));
  for (int r = 0; r < w; ++r)
    for (int c = 0; c < w; ++c) {
      // Element centre of the pixel, in element units.
      const double er = r * 2 + 1, ec = c * 2 + 1;
      const bool in = er > 200 && er < 600 && ec > 300 && ec < 700;
      const bool far = er < 198 || er > 602 || ec < 298 || ec > 702;
      const uint32_t p = pixels[size_t(r) * w + c] & 0xFFFFFF;
      const uint32_t colour = Pixel(PaletteColour(Pattern(r * 2, c * 2)));
      if (far) {
        ASSERT_EQ(p, background) << "outside the border at " << r << " " << c;
      }
      if (in && p == colour) ++inside;
    }
  EXPECT_GT(inside, 190 * 190);
}

// Even-odd rule over all rings: inside the outer ring and outside the holes.
bool InsideRings(const std::vector<std::vector<DOUBLEPOINT>>& rings, double x, double y) {
  bool in = false;
  for (const auto& ring : rings)
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
      const DOUBLEPOINT& a = ring[i];
      const DOUBLEPOINT& b = ring[j];
      if ((a.Y > y) != (b.Y > y) && x < (b.X - a.X) * (y - a.Y) / (b.Y - a.Y) + a.X) in = !in;
    }
  return in;
}

// The least distance from the point to an edge of the rings.
double EdgeDistance(const std::vector<std::vector<DOUBLEPOINT>>& rings, double x, double y) {
  double best = 1e300;
  for (const auto& ring : rings)
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
      const double dx = ring[i].X - ring[j].X, dy = ring[i].Y - ring[j].Y;
      double t = ((x - ring[j].X) * dx + (y - ring[j].Y) * dy) / (dx * dx + dy * dy);
      t = std::clamp(t, 0.0, 1.0);
      best = std::min(best, std::hypot(ring[j].X + t * dx - x, ring[j].Y + t * dy - y));
    }
  return best;
}

TEST_F(RstShow, ABorderWithHolesClipsThePaintedPixels) {
  const HMAP doc = Open(Raster("holes.rsw", Square()));
  ASSERT_NE(doc, 0);
  // Plane rings (X north, Y east) over the 1024 x 1024 one-metre raster:
  // a slanted pentagon, a triangle and a quadrilateral hole.
  const double x0 = kOrigin.X, y0 = kOrigin.Y;
  const std::vector<std::vector<DOUBLEPOINT>> rings = {
      {{x0 + 60, y0 + 90}, {x0 + 300, y0 + 980}, {x0 + 900, y0 + 870}, {x0 + 990, y0 + 400}, {x0 + 520, y0 + 40}},
      {{x0 + 300, y0 + 300}, {x0 + 480, y0 + 610}, {x0 + 560, y0 + 250}},
      {{x0 + 620, y0 + 560}, {x0 + 700, y0 + 800}, {x0 + 850, y0 + 720}, {x0 + 760, y0 + 500}}};
  const HOBJ border = mapCreateObject(doc, 1, 0x7FFC7FFC, 0);
  ASSERT_NE(border, 0);
  for (size_t k = 0; k < rings.size(); ++k) {
    if (k > 0) {
      ASSERT_EQ(mapCreateSubject(border), int(k));
    }
    for (const DOUBLEPOINT& p : rings[k]) mapAppendPointPlane(border, p.X, p.Y, int(k));
    mapAppendPointPlane(border, rings[k][0].X, rings[k][0].Y, int(k));
  }
  for (int flag : {1, 0}) {
    ASSERT_EQ(mapSetRstBorderEx(doc, 1, border, flag), 1) << flag;
    ASSERT_EQ(mapShowRstByBorder(doc, 1, 1), 1);
    // Flag 0 takes the outer ring alone.
    const std::vector<std::vector<DOUBLEPOINT>> judged(rings.begin(), flag ? rings.end() : rings.begin() + 1);
    const std::vector<uint32_t> pixels = Paint(doc, 0, 0, kSide, kSide, 1.0);
    const uint32_t background = pixels[0] & 0xFFFFFF;  // the north-west corner lies outside
    int outsideChanged = 0, inside = 0, insideDrawn = 0, insideRight = 0;
    for (int r = 0; r < kSide; ++r)
      for (int c = 0; c < kSide; ++c) {
        // The plane point of the pixel's centre; pixels within two metres
        // of an edge may fall either way.
        const double x = x0 + kSide - (r + 0.5), y = y0 + c + 0.5;
        if (EdgeDistance(judged, x, y) < 2) continue;
        const uint32_t p = pixels[size_t(r) * kSide + c] & 0xFFFFFF;
        if (!InsideRings(judged, x, y)) {
          outsideChanged += p != background;
          continue;
        }
        ++inside;
        insideDrawn += p != background;
        insideRight += p == Pixel(PaletteColour(Pattern(r, c)));
      }
    EXPECT_EQ(outsideChanged, 0) << "flag " << flag;
    EXPECT_EQ(insideDrawn, inside) << "flag " << flag;
    EXPECT_GT(insideRight, inside * 0.98) << "flag " << flag;
    EXPECT_GT(inside, 300000) << "flag " << flag;
  }
  mapFreeObject(border);
}

TEST_F(RstShow, UndecodableBlocksLeaveTheirPartsFromEveryStripe) {
  // An LZW raster whose first and last blocks' stored bytes are spoilt,
  // painted from one stripe and from four, whose threads then fail at once.
  const std::string path = dir_.file("spoilt.rsw");
  int bw = 0, bh = 0, blocks = 0;
  {
    TRst r;
    std::vector<COLORREF> palette(256);
    for (int i = 0; i < 256; ++i) palette[size_t(i)] = PaletteColour(i);
    ASSERT_EQ(r.Create(U(path).c_str(), kSide, kSide, 8, palette.data(), 1000, 1000, 1, 1, &kOrigin), 1);
    r.CompressNumber(1);
    bw = r.BlockWidth(), bh = r.BlockHeight();
    blocks = r.BlockStringCount() * r.BlockColumnCount();
    ASSERT_EQ(r.BlockStringCount(), 4);
    for (int br = 0; br < r.BlockStringCount(); ++br)
      for (int bc = 0; bc < r.BlockColumnCount(); ++bc) {
        std::vector<char> block(size_t(bw) * bh);
        for (int y = 0; y < bh; ++y)
          for (int x = 0; x < bw; ++x) block[size_t(y) * bw + x] = char(Pattern(br * bh + y, bc * bw + x));
        ASSERT_NE(r.TRmf::WriteBlock(br, bc, block.data(), int(block.size())), 0);
      }
    r.Close();
  }
  {
    TRmf rmf;
    ASSERT_EQ(rmf.Open(U(path).c_str(), 0x80000000u), 1);
    ASSERT_NE(rmf.ReadBlockDesc(), 0);
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    for (int n : {0, blocks - 1}) {
      ASSERT_GT(rmf.BlockLength(n), 0u);
      ASSERT_LT(rmf.BlockLength(n), uint32_t(bw) * bh) << "the block is packed";
      uint64_t at = rmf.BlockOffset(n);
      ASSERT_EQ(rmf.GetOffset(at), 1);
      f.seekp(std::streamoff(at));
      const std::vector<char> junk(rmf.BlockLength(n), char(0xFF));
      f.write(junk.data(), std::streamsize(junk.size()));
    }
    rmf.Close();
  }
  const HMAP doc = Open(path);
  ASSERT_NE(doc, 0);
  for (int processors : {1, 4}) {
    SCOPED_TRACE(testing::Message() << processors << " processors");
    SetProcessorNumber(processors);
    const std::vector<uint32_t> pixels = Paint(doc, 0, 0, kSide, kSide, 2.0);
    const int w = kSide / 2;
    {
      // The document's own paint context, which draws straight into the
      // image and erases only around the raster, leaves the same.
      std::vector<uint32_t> straight(size_t(w) * w, 0xFF00FF);
      XIMAGEDESC image{reinterpret_cast<char*>(straight.data()), w, w, 32, 4, w * 4, 0};
      DFRAME frame{kOrigin.X, kOrigin.Y, kOrigin.X + kSide, kOrigin.Y + kSide};
      ASSERT_EQ(mapPaintByFrameToXImage(doc, &image, &frame, w, w, 0), 1);
      EXPECT_TRUE(straight == pixels);
    }
    // The spoilt blocks' parts keep the background; the blocks beside them are drawn.
    const uint32_t background = pixels[size_t(1) * w + 1] & 0xFFFFFF;
    EXPECT_NE(background, Pixel(PaletteColour(Pattern(2, 2))));
    for (int r = 2; r < bh / 2 - 2; r += 5)
      for (int c = 2; c < bw / 2 - 2; c += 5) {
        ASSERT_EQ(pixels[size_t(r) * w + c] & 0xFFFFFF, background) << r << " " << c;
        ASSERT_EQ(pixels[size_t(w - 1 - r) * w + (w - 1 - c)] & 0xFFFFFF, background) << r << " " << c;
      }
    const int r = bh / 4, c = bw / 2 + bw / 4;
    EXPECT_EQ(pixels[size_t(r) * w + c] & 0xFFFFFF, Pixel(PaletteColour(Pattern(r * 2, c * 2))));
    EXPECT_EQ(pixels[size_t(w - 1 - r) * w + (w - 1 - c)] & 0xFFFFFF,
              Pixel(PaletteColour(Pattern(kSide - 2 - r * 2, kSide - 2 - c * 2))));
  }
}

TEST_F(RstShow, RepaintsShowWhatTheFileHoldsAfterWrites) {
  // Painted blocks are kept decoded: a repaint gives the same bytes, and a
  // block written since (in place, by another object on the file, or by a
  // packed rewrite through the document's own raster) is painted anew.
  for (const bool packed : {false, true}) {
    SCOPED_TRACE(packed ? "LZW" : "raw");
    const std::string path = Raster(packed ? "kept_lzw.rsw" : "kept_raw.rsw", Square());
    if (packed) {
      TRst r;
      ASSERT_EQ(r.Open(U(path).c_str(), 0xC0000000u), 1);
      r.CompressNumber(1);
      std::vector<char> block(size_t(r.BlockWidth()) * r.BlockHeight());
      for (int br = 0; br < r.BlockStringCount(); ++br)
        for (int bc = 0; bc < r.BlockColumnCount(); ++bc) {
          for (int y = 0; y < r.BlockHeight(); ++y)
            for (int x = 0; x < r.BlockWidth(); ++x)
              block[size_t(y) * r.BlockWidth() + x] = char(Pattern(br * r.BlockHeight() + y, bc * r.BlockWidth() + x));
          ASSERT_NE(r.TRmf::WriteBlock(br, bc, block.data(), int(block.size())), 0);
        }
      r.Close();
    }
    const HMAP doc = Open(path);
    ASSERT_NE(doc, 0);
    for (int processors : {1, 4}) {
      SetProcessorNumber(processors);
      const std::vector<uint32_t> first = Paint(doc, 0, 0, kSide, kSide, 1.0);
      EXPECT_EQ(Paint(doc, 0, 0, kSide, kSide, 1.0), first) << processors << " processors";
      EXPECT_EQ(first[size_t(5) * kSide + 7] & 0xFFFFFF, Pixel(PaletteColour(Pattern(5, 7))));
    }
    // Block (0, 0) rewritten with one value, through an object of its own.
    int bw = 0, bh = 0;
    {
      TRst r;
      ASSERT_EQ(r.Open(U(path).c_str(), 0xC0000000u), 1);
      bw = r.BlockWidth(), bh = r.BlockHeight();
      const std::vector<char> block(size_t(bw) * bh, char(200));
      ASSERT_NE(r.TRmf::WriteBlock(0, 0, block.data(), int(block.size())), 0);
      r.Close();
    }
    if (packed) {
      // The document's raster reads its block table again.
      mapCloseData(doc);
      handles_.pop_back();
      ASSERT_NE(Open(path), 0);
    }
    const HMAP shown = handles_.back();
    for (int processors : {1, 4}) {
      SetProcessorNumber(processors);
      const std::vector<uint32_t> after = Paint(shown, 0, 0, kSide, kSide, 1.0);
      const size_t inside = size_t(bh / 2) * kSide + bw / 2, beside = size_t(bh / 2) * kSide + bw + 3;
      EXPECT_EQ(after[inside] & 0xFFFFFF, Pixel(PaletteColour(200))) << processors << " processors";
      EXPECT_EQ(after[beside] & 0xFFFFFF, Pixel(PaletteColour(Pattern(bh / 2, bw + 3))));
    }
  }
}

TEST_F(RstShow, ATurnedViewDrawsElementByElement) {
  RasterLayout l = Square();
  l.value = [](int, int) { return 77; };
  const HMAP doc = Open(Raster("turned.rsw", l));
  ASSERT_NE(doc, 0);
  mapSetupTurn(doc, 0.3, 0);
  ASSERT_NE(mapTurnIsActive(doc), 0);
  // Through the document's own paint context, which carries the turn.
  std::vector<uint32_t> pixels(size_t(512) * 512, 0xFF00FF);
  XIMAGEDESC image{reinterpret_cast<char*>(pixels.data()), 512, 512, 32, 4, 512 * 4, 0};
  DFRAME frame{kOrigin.X + 256, kOrigin.Y + 256, kOrigin.X + 768, kOrigin.Y + 768};
  ASSERT_EQ(mapPaintByFrameToXImage(doc, &image, &frame, 512, 512, 0), 1);
  const uint32_t colour = Pixel(PaletteColour(77));
  int drawn = 0;
  for (uint32_t p : pixels)
    if ((p & 0xFFFFFF) == colour) ++drawn;
  EXPECT_EQ(pixels[size_t(256) * 512 + 256] & 0xFFFFFF, colour) << "the centre lies on the raster";
  EXPECT_GT(drawn, 512 * 512 / 2);
  mapSetupTurn(doc, 0, 0);
}

// A turned view reads its elements as the border clips them: with the
// final copy through the border switched off, the painters themselves draw
// the border's inside alone (rows 200..600 by columns 300..700), as many
// pixels as the clip then keeps, not the whole raster.
TEST_F(RstShow, ATurnedViewDrawsNothingOutsideTheBorder) {
  RasterLayout l = Square();
  l.value = [](int, int) { return 77; };
  const std::string path = Raster("turnedborder.rsw", l);
  ASSERT_TRUE(ShownByBox(path));
  const HMAP doc = Open(path);
  ASSERT_NE(doc, 0);
  mapSetupTurn(doc, 0.3, 0);
  ASSERT_NE(mapTurnIsActive(doc), 0);
  const uint32_t colour = Pixel(PaletteColour(77));
  int counts[2] = {};
  for (const bool clip : {false, true}) {
    RstShowBorderClipOffForTest(!clip);
    std::vector<uint32_t> pixels(size_t(512) * 512, 0xFF00FF);
    XIMAGEDESC image{reinterpret_cast<char*>(pixels.data()), 512, 512, 32, 4, 512 * 4, 0};
    DFRAME frame{kOrigin.X, kOrigin.Y, kOrigin.X + kSide, kOrigin.Y + kSide};
    ASSERT_EQ(mapPaintByFrameToXImage(doc, &image, &frame, 512, 512, 0), 1);
    RstShowBorderClipOffForTest(false);
    int drawn = 0;
    for (uint32_t p : pixels)
      if ((p & 0xFFFFFF) == colour) ++drawn;
    counts[clip] = drawn;
  }
  // The border holds 400 x 400 of the raster's 1024 x 1024 elements.
  EXPECT_GT(counts[1], 0);
  EXPECT_LT(counts[1], 512 * 512 / 4);
  EXPECT_NEAR(counts[0], counts[1], counts[1] / 100) << "drawn outside the border before the clip";
  mapSetupTurn(doc, 0, 0);
}

// The document's own paint context draws a picture made of rasters alone
// straight into the caller's image, erasing only what the raster leaves
// uncovered; a paint context of the host's draws into its DIB, erases it
// whole and copies it into the image. Both give the same bytes, inside the
// requested size and in the image's rows and columns beyond it, whether
// the raster covers the picture, part of it, or is mixed with what lies
// under it.
TEST_F(RstShow, StraightIntoTheImageGivesWhatTheCopyGives) {
  struct Case {
    int row, column, rows, columns;
    double eY;
    int intensity;
    bool transparent;
  };
  const Case cases[] = {{0, 0, kSide, kSide, 1, 100, false},      {100, 200, 512, 640, 1, 100, false},
                        {-64, -32, 1200, 1100, 2, 100, false},    {300, 300, 256, 256, 0.5, 100, false},
                        {0, 0, kSide, kSide, 4, 100, false},      {-50, 900, 300, 300, 1, 100, false},
                        {100, 200, 512, 640, 1, 50, false},       {100, 200, 512, 640, 1, 100, true}};
  for (int bits : {8, 24}) {
    const HMAP doc = Open(Raster("straight" + std::to_string(bits) + ".rsw", Square(bits)));
    ASSERT_NE(doc, 0);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << bits << " bits, rows " << c.row << "+" << c.rows << ", columns " << c.column
                                      << "+" << c.columns << ", " << c.eY << " elements a pixel, intensity "
                                      << c.intensity << (c.transparent ? ", a transparent colour" : ""));
      mapSetRstTransparent(doc, 1, c.intensity);
      mapSetRstTransparentColor(doc, 1, c.transparent ? COLORREF(Pattern(0, 0) * 0x010101u) : 0xFFFFFFFFu);
      const int w = int(c.columns / c.eY), h = int(c.rows / c.eY);
      // An image wider and taller than the picture asked for, with padded rows.
      const int across = w + 5;
      const DFRAME frame{kOrigin.X + kSide - c.row - c.rows, kOrigin.Y + c.column, kOrigin.X + kSide - c.row,
                         kOrigin.Y + c.column + c.columns};
      auto paint = [&](HPAINT control) {
        std::vector<uint32_t> pixels(size_t(across) * (h + 2), 0x5A5A5A5Au);
        XIMAGEDESC image{reinterpret_cast<char*>(pixels.data()), w + 3, h + 2, 32, 4, across * 4, 0};
        DFRAME f = frame;
        EXPECT_EQ(mapPaintByFrameToXImagePro(doc, &image, 1, &f, w, h, 0, 0, control), 1);
        return pixels;
      };
      const std::vector<uint32_t> straight = paint(0);
      const HPAINT control = mapCreatePaintControl(doc);
      const std::vector<uint32_t> copied = paint(control);
      mapFreePaintControl(control);
      ASSERT_EQ(straight.size(), copied.size());
      for (size_t k = 0; k < straight.size(); ++k)
        ASSERT_EQ(straight[k], copied[k]) << "pixel " << k % size_t(across) << ", row " << k / size_t(across);
      EXPECT_EQ(copied[size_t(h) * across + 1], 0x5A5A5A5Au) << "a row below the picture";
      EXPECT_EQ(copied[size_t(w) + 1], 0x5A5A5A5Au) << "a column beside the picture";
    }
  }
}

TEST_F(RstShow, BadPlacementsDrawNothingAndKeepThePicture) {
  for (double element : {1e-300, 1e300}) {
    RasterLayout l = Square();
    l.width = l.height = 64;
    l.element = element;
    const std::string path = dir_.file("bad" + std::to_string(int(std::log10(element))) + ".rsw");
    if (!WriteRaster(path, l)) continue;  // refused at creation: nothing to paint
    const HMAP doc = Open(path);
    if (!doc) continue;
    std::vector<uint32_t> pixels(64 * 64, 0x123456);
    XIMAGEDESC image{reinterpret_cast<char*>(pixels.data()), 64, 64, 32, 4, 64 * 4, 0};
    DFRAME frame{0, 0, 64, 64};
    mapPaintByFrameToXImage(doc, &image, &frame, 64, 64, 0);
    // A raster whose elements cannot be placed draws nothing of itself.
    const size_t kept = size_t(std::count(pixels.begin(), pixels.end(), 0x123456u));
    const size_t background = size_t(std::count(pixels.begin(), pixels.end(), pixels[0]));
    EXPECT_EQ(kept == pixels.size() || background == pixels.size(), true) << element;
  }
}

}  // namespace
}  // namespace kst::test

namespace kst::test {
namespace {

// Frames whose west edge lies on the raster's west edge, one element
// inside or outside it and between elements, at 2, 1 and 1/2 pixels per
// element, for an 8-bit raster and a 24-bit one (the two picture
// painters), placed where the products of their edges miss whole pixels
// by rounding errors: every pixel shows the element under its top-left corner, the
// picture's first column and row being the frame's west and north edges in
// whole pixels, and pixels beyond the raster show the background.
class RstFrameEdge : public RstShow {
 protected:
  static constexpr int kColumns = 40, kRows = 24;
  // Columns 0 and 1 and rows 0 and 1 (from the north) stand out.
  static int Column(int c) { return c == 0 ? 10 : c == 1 ? 200 : 100; }
  static int Row(int r) { return r == 0 ? 3 : r == 1 ? 40 : 20; }
  static int Value(int r, int c) { return Column(c) + Row(r); }
  // The whole number at or below v, a value within the rounding error of
  // a whole number counting as it.
  static double Whole(double v) {
    const double r = std::round(v);
    return std::fabs(v - r) < 1e-6 ? r : std::floor(v);
  }
  struct Placement {
    DOUBLEPOINT origin;  // south-west corner
    double element;      // metres per element
  };
  // Edges on whole pixels at every scale of the cases, the last two only
  // within the rounding error of their products.
  static constexpr Placement kPlacements[] = {{{5000000, 400000}, 1},       {{5000.4, 7000.2}, 0.3},
                                              {{6123455, 512345}, 2.5},      {{0.7 * 20000, 0.7 * 70000}, 0.7},
                                              {{0.1 * 40002, 0.1 * 91234}, 0.1}, {{1.1 * 60000, 1.1 * 5000}, 1.1}};
  // The colour of pixels beyond the raster: the corner of a frame 8
  // elements west of it and 8 elements north.
  uint32_t Background(HMAP doc, const Placement& p) {
    std::vector<uint32_t> picture(16 * 16, 0xFF00FF);
    XIMAGEDESC image{reinterpret_cast<char*>(picture.data()), 16, 16, 32, 4, 64, 0};
    const double north = p.origin.X + (kRows + 8) * p.element, west = p.origin.Y - 8 * p.element;
    DFRAME frame{north - 16 * p.element, west, north, west + 16 * p.element};
    EXPECT_EQ(mapPaintByFrameToXImagePro(doc, &image, 0, &frame, 16, 16, 0, 0, 0), 1);
    EXPECT_EQ(picture[0], picture[7]);
    return picture[0] & 0xFFFFFF;
  }
  // Each placement of the raster written by `write`, painted through frames
  // at whole and part elements from its north-west corner.
  void Check(int bits, const std::function<int(int value)>& stored, const std::function<uint32_t(int value)>& colour) {
    int n = 0;
    for (const Placement& p : kPlacements) {
      SCOPED_TRACE(testing::Message() << "element " << p.element << " m");
      RasterLayout l;
      l.width = kColumns;
      l.height = kRows;
      l.bits = bits;
      l.element = p.element;
      l.origin = p.origin;
      l.value = [&](int r, int c) { return stored(Value(r, c)); };
      const HMAP doc = Open(Raster("edge" + std::to_string(bits) + "_" + std::to_string(n++) + ".rsw", l));
      ASSERT_NE(doc, 0);
      const uint32_t background = Background(doc, p);
      struct Case {
        double west, north;  // elements east of the raster's west edge and south of its north edge
        double pixels;       // per element
      };
      for (const Case& c : {Case{0, 0, 1}, Case{1, 1, 1}, Case{-1, -1, 1}, Case{0, 0, 2}, Case{1, 1, 2},
                            Case{-1, 0, 2}, Case{0, 0, 0.5}, Case{1, 0, 0.5}, Case{-2, -2, 0.5}, Case{0.5, 0.5, 1},
                            Case{0.25, 0.75, 2}, Case{-0.5, 0.5, 2}, Case{1.5, 1.25, 0.5}, Case{0.3, 0.6, 1}}) {
        SCOPED_TRACE(testing::Message() << "west " << c.west << ", north " << c.north << ", pixels per element "
                                        << c.pixels);
        constexpr int kSpan = 16;
        const int w = int(kSpan * c.pixels), h = int(kSpan * c.pixels);
        std::vector<uint32_t> picture(size_t(w) * h, 0xFF00FF);
        XIMAGEDESC image{reinterpret_cast<char*>(picture.data()), w, h, 32, 4, w * 4, 0};
        const double north = p.origin.X + (kRows - c.north) * p.element, west = p.origin.Y + c.west * p.element;
        DFRAME frame{north - kSpan * p.element, west, north, west + kSpan * p.element};
        ASSERT_EQ(mapPaintByFrameToXImagePro(doc, &image, 0, &frame, w, h, 0, 0, 0), 1);
        // The picture's top-left pixel in whole pixels of the plane.
        const double left = Whole(west / p.element * c.pixels), top = -Whole(-north / p.element * c.pixels);
        const double west0 = p.origin.Y / p.element, north0 = p.origin.X / p.element + kRows;
        for (int y = 0; y < h; ++y)
          for (int k = 0; k < w; ++k) {
            const int e = int(Whole((left + k) / c.pixels - west0));
            const int r = int(Whole(north0 - (top - y) / c.pixels));
            const bool inside = e >= 0 && e < kColumns && r >= 0 && r < kRows;
            const uint32_t want = inside ? colour(Value(r, e)) : background;
            ASSERT_EQ(picture[size_t(y) * w + k] & 0xFFFFFF, want) << "pixel " << k << ", row " << y;
          }
      }
    }
  }
};

TEST_F(RstFrameEdge, EightBitElementsLandWhereTheFramePutsThem) {
  Check(8, [](int v) { return v; }, [](int v) { return Pixel(PaletteColour(v)); });
}

TEST_F(RstFrameEdge, TrueColourElementsLandWhereTheFramePutsThem) {
  // Each element's three bytes are the value, the value again and its
  // complement, so no two elements share a colour.
  auto bytes = [](int v) { return v | v << 8 | (255 - v) << 16; };
  Check(24, bytes, [bytes](int v) { return uint32_t(bytes(v)); });
}

}  // namespace
}  // namespace kst::test
