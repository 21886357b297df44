// Rasters and height matrices in another coordinate system than their
// document's are warped into the view: a raster in UTM zone 37 shown in a
// document in zone 38 paints what GDAL's gdalwarp -r near makes of the
// same image as a GeoTIFF, within one pixel, whether it is a container
// raster, a TIFF-backed one or a height matrix, exactly per pixel and
// through the paint cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "document/doc_fixture.h"
#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "document/kst_paintview.h"
#include "document/rst_fixture.h"
#include "kstmap/mtr.h"
#include "kstmap/pictures.h"
#include "matrix/kst_mtr.h"
#include "kstmap/rmfchain.h"
#include "kstmap/screen.h"
#include "kstmap/tifpaint.h"
#include "raster/kst_rst_show.h"
#include "raster/kst_ttif.h"
#include "raster/tif_writer.h"
#include "render/kst_dib_memory.h"

namespace kst::test {
namespace {

const char* const kZone37 = "+proj=utm +zone=37 +datum=WGS84 +units=m +no_defs";
const char* const kZone38 = "+proj=utm +zone=38 +datum=WGS84 +units=m +no_defs";

constexpr int kWidth = 300, kHeight = 400;
constexpr double kElement = 30;
constexpr double kX1 = 4985000, kY1 = 697000;  // south-west corner in zone 37 (north, east)

inline uint32_t Pixel(COLORREF c) { return (c & 0xFF00) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF); }

// Values 1..255 (0 is gdalwarp's empty value), constant over squares of
// 3 x 3 elements so a one-pixel shift shows only along their edges.
int Value(int r, int c) { return ((r / 3) * 37 + (c / 3) * 101 + (r / 3) * (c / 3)) % 255 + 1; }

// Metres a pixel of the views. In the document below, 30, 60 and 12.5 m put
// the picture's edges on whole pixels of the document's picture; 37, 41
// and 13.7 m leave the view's picture offsets a fraction of a pixel, which
// the vector maps keep and the rasters must keep too.
struct Scale {
  double m;
  bool whole;
};
constexpr Scale kScales[] = {{30, true}, {60, true}, {12.5, true}, {37, false}, {41, false}, {13.7, false}};

class RstWarp : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    for (const char* tool : {"gdalwarp", "gdal_translate"})
      KST_NEED(HasProgram(tool), std::string("gdal-bin (") + tool + ")");
    InstallRasterPaint();
    const double frame[4] = {4980000, 220000, 5000000, 240000};
    std::vector<unsigned char> passport = UtmPassport(100000, frame);
    PutDouble(passport, kPassportAxis, 45 * kDegree);
    doc_ = mapOpenDataUn(U(MapOf("zone38.map", passport)).c_str(), 0);
    ASSERT_NE(doc_, 0);
    // The image as a GeoTIFF in zone 37, through a raw image and its VRT.
    std::vector<unsigned char> raw(size_t(kWidth) * kHeight);
    for (int r = 0; r < kHeight; ++r)
      for (int c = 0; c < kWidth; ++c) raw[size_t(r) * kWidth + c] = uint8_t(Value(r, c));
    WriteBytes(dir_.file("image.raw"), raw);
    WriteVrt(kZone37);
  }
  // The VRT of the raw image in that system (by default the image in zone
  // 37 with its south-west corner at (x1, y1)).
  void WriteVrt(const char* srs, int width = kWidth, int height = kHeight, double x1 = kX1, double y1 = kY1) {
    char text[2048];
    std::snprintf(text, sizeof text,
                  "<VRTDataset rasterXSize=\"%d\" rasterYSize=\"%d\">\n <SRS>%s</SRS>\n"
                  " <GeoTransform>%.6f, %.6f, 0, %.6f, 0, %.6f</GeoTransform>\n"
                  " <VRTRasterBand dataType=\"Byte\" band=\"1\" subClass=\"VRTRawRasterBand\">\n"
                  "  <SourceFilename relativetoVRT=\"1\">image.raw</SourceFilename>\n"
                  "  <ImageOffset>0</ImageOffset><PixelOffset>1</PixelOffset><LineOffset>%d</LineOffset>\n"
                  " </VRTRasterBand>\n</VRTDataset>\n",
                  width, height, srs, y1, kElement, x1 + height * kElement, -kElement, width);
    WriteText(dir_.file("image.vrt"), text);
  }
  void TearDown() override {
    if (doc_) mapCloseData(doc_);
    mapSetRstPaintCellRadius_Tiff(3);
    MaxScreenWidth = maxWidth_, MaxScreenHeight = maxHeight_, MaxScreenImageSizeSet = maxSet_;
    DocumentTest::TearDown();
  }
  // The view: the converted frame on whole multiples of m, m metres a pixel.
  struct View {
    DFRAME frame;
    int w, h;
    // As painted: the plane X of the picture's top edge and Y of its left
    // edge (the view's picture offsets times metres a pixel).
    double top = 0, left = 0;
    double m = 0;
  };
  View ViewOf(const DFRAME& shown, double m) const {
    View v;
    v.frame = DFRAME{std::floor(shown.X1 / m) * m - 5 * m, std::floor(shown.Y1 / m) * m - 5 * m,
                     std::ceil(shown.X2 / m) * m + 5 * m, std::ceil(shown.Y2 / m) * m + 5 * m};
    v.w = int(std::lround((v.frame.Y2 - v.frame.Y1) / m));
    v.h = int(std::lround((v.frame.X2 - v.frame.X1) / m));
    v.m = m;
    return v;
  }
  // Paints the view's frame and keeps where the picture's edges fell: the
  // frame's corner is placed on a whole pixel of the document's picture,
  // so the edges lie where the document's region puts them.
  std::vector<uint32_t> Paint(View& v) {
    // The paint context's picture is made at the largest screen size, and
    // a frame beyond it is painted only in part: a larger view raises it.
    if (v.w > mapGetMaxScreenWidth() || v.h > mapGetMaxScreenHeight())
      mapSetMaxScreenImageSize(std::max(v.w, mapGetMaxScreenWidth()), std::max(v.h, mapGetMaxScreenHeight()));
    std::vector<uint32_t> pixels(size_t(v.w) * v.h, 0x010203);
    XIMAGEDESC image{reinterpret_cast<char*>(pixels.data()), v.w, v.h, 32, 4, v.w * 4, 0};
    DFRAME f = v.frame;
    const HPAINT paint = mapCreatePaintControl(doc_);
    EXPECT_EQ(mapPaintByFrameToXImagePro(doc_, &image, 0, &f, v.w, v.h, 0, 0, paint), 1);
    const TPaintControl* place = FindPaintControl(paint);
    v.top = place->GetDrawTop() * v.m;
    v.left = place->GetDrawLeft() * v.m;
    mapFreePaintControl(paint);
    return pixels;
  }
  // Whether the painted view's picture offsets are whole pixels or both
  // carry a fraction of one, as the scale promises.
  static void ExpectOffsets(const View& v, bool whole) {
    for (const double p : {v.top / v.m, v.left / v.m}) {
      const double f = p - std::floor(p);
      if (whole)
        EXPECT_TRUE(f < 1e-6 || f > 1 - 1e-6) << v.m << ": " << p;
      else
        EXPECT_TRUE(f > 0.05 && f < 0.95) << v.m << ": " << p;
    }
  }
  // Whether an offset carries a fraction of a pixel.
  static bool Fractional(const View& v) {
    auto f = [&](double p) { return p / v.m - std::floor(p / v.m); };
    return (f(v.top) > 0.05 && f(v.top) < 0.95) || (f(v.left) > 0.05 && f(v.left) < 0.95);
  }
  // gdalwarp -r near of the GeoTIFF onto the painted view's pixels, top
  // row first; 0 where no source pixel falls. The cells' centres are the
  // points the painter samples: the pixels' centres, or with `corners` the
  // top-left corners of the pixels, where the TIFF and block painters
  // sample. A corner on an element's edge takes the element that starts
  // there, so those centres lie a thousandth of a pixel inside the pixel.
  std::vector<unsigned char> Warp(const View& v, const std::string& type = "Byte", bool corners = false) {
    const std::string tif = dir_.file("image.tif"), warped = dir_.file("warped.tif"), out = dir_.file("warped.raw");
    const double s = corners ? v.m / 2 - v.m / 1000 : 0, top = v.top + s, left = v.left - s;
    char command[4096];
    std::snprintf(command, sizeof command,
                  "gdal_translate -q -co TILED=YES '%s' '%s' && gdalwarp -q -overwrite -r near -et 0 -ot %s "
                  "-dstnodata 0 -t_srs '%s' -te %.6f %.6f %.6f %.6f -ts %d %d '%s' '%s' && "
                  "gdal_translate -q -of ENVI '%s' '%s' && echo ok",
                  dir_.file("image.vrt").c_str(), tif.c_str(), type.c_str(), kZone38, left, top - v.h * v.m,
                  left + v.w * v.m, top, v.w, v.h, tif.c_str(), warped.c_str(), warped.c_str(), out.c_str());
    EXPECT_EQ(CommandOutput(command), "ok\n") << command;
    return ReadBytes(out);
  }
  // How the painted picture agrees with gdalwarp's values through the
  // colour of each value: exactly, within one pixel (the colour of the
  // value at the pixel or at one of its eight neighbours), and pixels
  // painted where gdalwarp has nothing within one pixel.
  struct Agreement {
    int64_t shown = 0, same = 0, near = 0, stray = 0;
  };
  // With `empty` (a colour, or -1 for none) a pixel of that colour or of
  // the background next to a cell where gdalwarp has nothing is within
  // one pixel too: the image's edge is off by less than a pixel.
  template <class Colour>
  static Agreement Compare(const View& v, const std::vector<uint32_t>& ours, const std::vector<unsigned char>& warp,
                           uint32_t background, Colour colour, int64_t empty = -1) {
    Agreement a;
    auto at = [&](int r, int c) { return r < 0 || c < 0 || r >= v.h || c >= v.w ? 0 : int(warp[size_t(r) * v.w + c]); };
    for (int r = 0; r < v.h; ++r)
      for (int c = 0; c < v.w; ++c) {
        const uint32_t p = ours[size_t(r) * v.w + c] & 0xFFFFFF;
        bool near = false, any = false;
        for (int dr = -1; dr <= 1; ++dr)
          for (int dc = -1; dc <= 1; ++dc) {
            const int g = at(r + dr, c + dc);
            any |= g != 0;
            near |= g != 0 ? colour(g) == p : empty >= 0 && (int64_t(p) == empty || p == background);
          }
        const int g = at(r, c);
        if (g == 0) {
          if (p != background && !any) ++a.stray;
          continue;
        }
        ++a.shown;
        if (colour(g) == p) ++a.same;
        if (near) ++a.near;
      }
    return a;
  }
  // The container raster of Value, its south-west corner at the origin, in
  // transverse Mercator on that axis (degrees).
  static bool WriteImage(const std::string& path, double axis, const DOUBLEPOINT& origin) {
    const MAPREGISTEREX reg = UtmRegister(axis);
    RasterLayout layout;
    layout.width = kWidth, layout.height = kHeight, layout.element = kElement;
    layout.origin = origin;
    layout.reg = &reg;
    layout.value = Value;
    return WriteRaster(path, layout);
  }
  // A raster in the view's own system (its image the VRT's) painted at
  // every scale and judged where the block painters sample, at each
  // pixel's top-left corner.
  void ExpectBlocksLikeGdalwarp(const RMFCHAIN& item) {
    for (const Scale& scale : kScales) {
      View v = ViewOf(item.FrameDocMeters, scale.m);
      const std::vector<uint32_t> ours = Paint(v);
      ExpectOffsets(v, scale.whole);
      const std::vector<unsigned char> warp = Warp(v, "Byte", true);
      ASSERT_EQ(warp.size(), size_t(v.w) * v.h);
      // Elements of value 0 (where gdalwarp has nothing) are painted too;
      // only gdalwarp's values are judged.
      const Agreement a = Compare(v, ours, warp, ours[0] & 0xFFFFFF, [](int g) { return Pixel(PaletteColour(g)); },
                                  Pixel(PaletteColour(0)));
      EXPECT_GT(a.shown, int64_t(v.w) * v.h / 2) << scale.m;
      RecordProperty("same_per_million_" + std::to_string(item.FrameDocMeters.Y1) + "_" +
                         std::to_string(int(scale.m * 10)),
                     std::to_string(a.same * 1000000 / a.shown));
      EXPECT_GE(double(a.same), 0.98 * double(a.shown)) << scale.m;
      EXPECT_GE(double(a.near), 0.995 * double(a.shown)) << scale.m;
    }
  }
  HMAP doc_ = 0;
  // The largest screen size as the test found it.
  const int32_t maxWidth_ = MaxScreenWidth, maxHeight_ = MaxScreenHeight, maxSet_ = MaxScreenImageSizeSet;
};

TEST_F(RstWarp, ContainerRasterPaintsLikeGdalwarp) {
  const std::string path = dir_.file("image.rsw");
  ASSERT_TRUE(WriteImage(path, 39, DOUBLEPOINT{kX1, kY1}));
  int number = 0;
  RMFCHAIN* item = Doc(doc_)->OpenRst(U(path).c_str(), 0, 0, number);
  ASSERT_NE(item, nullptr);
  // The document shows zone 38: the raster's frame there is turned by
  // about 2.3 degrees against its own.
  const DFRAME shown = item->FrameDocMeters;
  EXPECT_LT(shown.Y2, 300000);
  for (const Scale& scale : kScales) {
    const double m = scale.m;
    View v = ViewOf(shown, m);
    std::vector<unsigned char> warp;
    for (const int radius : {0, 3}) {
      ASSERT_EQ(mapSetRstPaintCellRadius_Tiff(radius), 1);
      const std::vector<uint32_t> ours = Paint(v);
      ExpectOffsets(v, scale.whole);
      if (warp.empty()) warp = Warp(v);
      ASSERT_EQ(warp.size(), size_t(v.w) * v.h);
      const Agreement a = Compare(v, ours, warp, ours[0] & 0xFFFFFF, [](int g) { return Pixel(PaletteColour(g)); });
      EXPECT_GT(a.shown, int64_t(v.w) * v.h / 2) << m;
      EXPECT_GE(double(a.same), 0.98 * double(a.shown)) << m << " radius " << radius;
      EXPECT_GE(double(a.near), 0.9995 * double(a.shown)) << m << " radius " << radius;
      EXPECT_EQ(a.stray, 0) << m << " radius " << radius;
      RecordProperty("same_per_million_" + std::to_string(int(m * 10)) + "_" + std::to_string(radius),
                     std::to_string(a.same * 1000000 / a.shown));
    }
  }
}

// Added with the check of its system, the raster in zone 37 is rewritten
// into zone 38 by the raster import library and painted in the view's own
// system, block by block, as gdalwarp -r near resamples the rewritten
// image.
TEST_F(RstWarp, RewrittenRasterPaintsLikeGdalwarp) {
  const std::string path = dir_.file("image.rsw");
  ASSERT_TRUE(WriteImage(path, 39, DOUBLEPOINT{kX1, kY1}));
  int number = 0;
  RMFCHAIN* item = Doc(doc_)->OpenRst(U(path).c_str(), 0, -1, number);
  ASSERT_NE(item, nullptr);
  TRmf* copy = item->GetRmf();
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(Utf16ToUtf8(copy->Name()), dir_.file("image_t.rsw"));
  ASSERT_DOUBLE_EQ(copy->MeterInElementX(), kElement);
  // The rewritten image as the judge's source, in zone 38.
  const int width = copy->Width(), height = copy->Height();
  std::vector<char> elements(size_t(width) * height);
  ASSERT_EQ(copy->GetFrame(elements.data(), 0, 0, width, height, width), 1);
  WriteBytes(dir_.file("image.raw"), std::vector<unsigned char>(elements.begin(), elements.end()));
  WriteVrt(kZone38, width, height, copy->X1(), copy->Y1());
  ExpectBlocksLikeGdalwarp(*item);
}

// A raster in the document's own system is painted block by block. With
// elements larger than pixels each pixel shows the element under its
// top-left corner, so gdalwarp's cells are centred there; otherwise the
// element edges are rounded to pixels, within one pixel of gdalwarp's
// cells. Its corner on whole elements of the document's plane or not.
TEST_F(RstWarp, OwnSystemRasterPaintsLikeGdalwarp) {
  std::vector<unsigned char> raw(size_t(kWidth) * kHeight);
  for (int r = 0; r < kHeight; ++r)
    for (int c = 0; c < kWidth; ++c) raw[size_t(r) * kWidth + c] = uint8_t(Value(r, c));
  WriteBytes(dir_.file("image.raw"), raw);
  int k = 0;
  for (const DOUBLEPOINT origin : {DOUBLEPOINT{4987230, 224010}, DOUBLEPOINT{4987249.018, 224033.719}}) {
    SCOPED_TRACE(origin.Y);
    const std::string path = dir_.file("own" + std::to_string(k++) + ".rsw");
    ASSERT_TRUE(WriteImage(path, 45, origin));
    WriteVrt(kZone38, kWidth, kHeight, origin.X, origin.Y);
    int number = 0;
    RMFCHAIN* item = Doc(doc_)->OpenRst(U(path).c_str(), 0, 0, number);
    ASSERT_NE(item, nullptr);
    ExpectBlocksLikeGdalwarp(*item);
    mapCloseRstForMap(doc_, number);
  }
}

// A raster on the Krassowsky ellipsoid with a datum shift of three
// translations, in a document on WGS 84: gdalwarp is given the same shift.
TEST_F(RstWarp, ContainerRasterAcrossADatumShiftPaintsLikeGdalwarp) {
  WriteVrt("+proj=tmerc +lat_0=0 +lon_0=39 +k=0.9996 +x_0=500000 +y_0=0 +ellps=krass "
           "+towgs84=23.92,-141.27,-80.9,0,0,0,0 +units=m +no_defs");
  MAPREGISTEREX reg = UtmRegister(39);
  reg.EllipsoideKind = 1;
  RasterLayout layout;
  layout.width = kWidth, layout.height = kHeight, layout.element = kElement;
  layout.origin = DOUBLEPOINT{kX1, kY1};
  layout.value = Value;
  const std::string path = dir_.file("shifted.rsw");
  ASSERT_TRUE(WriteRaster(path, layout));
  {
    TRst r;
    ASSERT_EQ(r.Open(U(path).c_str(), 0), 1);
    DATUMPARAM datum{};
    datum.DX = 23.92;
    datum.DY = -141.27;
    datum.DZ = -80.9;
    datum.Count = 7;
    ASSERT_EQ(r.SetRegister(&reg, &datum, nullptr, 0, nullptr), 1);
    r.Close();
  }
  int number = 0;
  RMFCHAIN* item = Doc(doc_)->OpenRst(U(path).c_str(), 0, 0, number);
  ASSERT_NE(item, nullptr);
  mapSetRstPaintCellRadius_Tiff(0);
  for (const Scale& scale : {kScales[0], kScales[4]}) {
    View v = ViewOf(item->FrameDocMeters, scale.m);
    const std::vector<uint32_t> ours = Paint(v);
    ExpectOffsets(v, scale.whole);
    const std::vector<unsigned char> warp = Warp(v);
    ASSERT_EQ(warp.size(), size_t(v.w) * v.h);
    const Agreement a = Compare(v, ours, warp, ours[0] & 0xFFFFFF, [](int g) { return Pixel(PaletteColour(g)); });
    EXPECT_GT(a.shown, int64_t(v.w) * v.h / 2) << scale.m;
    RecordProperty("same_per_million_" + std::to_string(int(scale.m)), std::to_string(a.same * 1000000 / a.shown));
    EXPECT_GE(double(a.same), 0.98 * double(a.shown)) << scale.m;
    EXPECT_GE(double(a.near), 0.9995 * double(a.shown)) << scale.m;
    EXPECT_EQ(a.stray, 0) << scale.m;
  }
}

// The TIFF-backed raster paints itself through the view's system, a
// palette image and an RGB one (its bands the palette colours of the
// values), exactly per pixel and through the paint cells. Its painter
// samples each pixel at its top-left corner, so gdalwarp's cells are
// centred there.
TEST_F(RstWarp, TiffBackedRasterPaintsLikeGdalwarp) {
  for (const int bands : {1, 3}) {
    SCOPED_TRACE(bands);
    const std::string stem = dir_.file("backed" + std::to_string(bands));
    {
      TifImage image(kWidth, kHeight, bands, 8);
      if (bands == 1)
        for (int i = 0; i < 256; ++i) {
          const COLORREF c = PaletteColour(i);
          image.palette.push_back({uint8_t(c & 0xFF), uint8_t((c >> 8) & 0xFF), uint8_t((c >> 16) & 0xFF)});
        }
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
          const COLORREF c = PaletteColour(Value(y, x));
          if (bands == 1) image.Set(x, y, 0, Value(y, x));
          else
            for (int b = 0; b < 3; ++b) image.Set(x, y, b, int((c >> (8 * b)) & 0xFF));
        }
      ASSERT_TRUE(image.Write(stem + ".tif"));
      TTif tif;
      ASSERT_EQ(tif.Open(U(stem + ".tif").c_str()), 1);
      const AFFINCOEF coef{kX1 + kHeight * kElement, 0, -kElement, kY1, kElement, 0};
      ASSERT_EQ(tif.SetAffinCoef(1, &coef), 1);
      MAPREGISTEREX reg = UtmRegister(39);
      ASSERT_EQ(tif.SetProjection(&reg, nullptr, nullptr), 1);
    }
    {
      std::vector<COLORREF> palette(256);
      for (int i = 0; i < 256; ++i) palette[size_t(i)] = PaletteColour(i);
      TRst container;
      const DOUBLEPOINT origin{kX1, kY1};
      ASSERT_EQ(container.Create(U(stem + ".rsw").c_str(), kWidth, kHeight, bands == 1 ? 8 : 24, palette.data(),
                                 kElement * 1000, 1000, kElement, kElement, &origin),
                1);
      container.IsTiffAccess(1);
      std::strcpy(container.Addition()->SourceExtension, ".tif");
      container.IsAddition(1);
      container.Close();
    }
    int number = 0;
    RMFCHAIN* item = Doc(doc_)->OpenRst(U(stem + ".rsw").c_str(), 0, 0, number);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->GetRmf()->GetTif(), nullptr);
    for (const Scale& scale : kScales) {
      View v = ViewOf(item->FrameDocMeters, scale.m);
      std::vector<unsigned char> warp;
      for (const int radius : {0, 3}) {
        ASSERT_EQ(mapSetRstPaintCellRadius_Tiff(radius), 1);
        const std::vector<uint32_t> ours = Paint(v);
        ExpectOffsets(v, scale.whole);
        if (warp.empty()) warp = Warp(v, "Byte", true);
        ASSERT_EQ(warp.size(), size_t(v.w) * v.h);
        const Agreement a = Compare(v, ours, warp, ours[0] & 0xFFFFFF, [](int g) { return Pixel(PaletteColour(g)); });
        EXPECT_GT(a.shown, int64_t(v.w) * v.h / 2) << scale.m;
        RecordProperty("same_per_million_" + std::to_string(bands) + "_" + std::to_string(int(scale.m * 10)) + "_" +
                           std::to_string(radius),
                       std::to_string(a.same * 1000000 / a.shown));
        EXPECT_GE(double(a.same), 0.98 * double(a.shown)) << scale.m << " radius " << radius;
        EXPECT_GE(double(a.near), 0.995 * double(a.shown)) << scale.m << " radius " << radius;
        // Image positions between -1 and 0 are truncated onto the first
        // row and column: a sliver of up to one TIFF pixel along the top
        // and left edges that gdalwarp leaves empty.
        const int64_t reach = int64_t(std::ceil(kElement / scale.m));
        EXPECT_LE(a.stray, reach * (v.w + v.h)) << scale.m << " radius " << radius << ": beyond the sliver";
      }
    }
    mapCloseRstForMap(doc_, number);
  }
}

// An RGB GeoTIFF in geographic coordinates (EPSG:4326, its system read
// from its own keys) paints through the view's system as gdalwarp
// resamples it, converted pixel by pixel, whether its pixels are larger
// or smaller than the view's.
TEST_F(RstWarp, GeographicTiffPaintsLikeGdalwarp) {
  constexpr double kWest = 41.45, kNorth = 45.05, kStep = 0.0004;  // degrees
  const std::string stem = dir_.file("geographic");
  std::vector<unsigned char> bands, values;
  for (int b = 0; b < 3; ++b)
    for (int r = 0; r < kHeight; ++r)
      for (int c = 0; c < kWidth; ++c) bands.push_back(uint8_t((PaletteColour(Value(r, c)) >> (8 * b)) & 0xFF));
  for (int r = 0; r < kHeight; ++r)
    for (int c = 0; c < kWidth; ++c) values.push_back(uint8_t(Value(r, c)));
  WriteBytes(stem + ".raw", bands);
  WriteText(stem + ".hdr", "ENVI\nsamples = " + std::to_string(kWidth) + "\nlines = " + std::to_string(kHeight) +
                               "\nbands = 3\nheader offset = 0\nfile type = ENVI Standard\ndata type = 1\n"
                               "interleave = bsq\nbyte order = 0\n");
  char ullr[256];
  std::snprintf(ullr, sizeof ullr, "%.6f %.6f %.6f %.6f", kWest, kNorth, kWest + kWidth * kStep,
                kNorth - kHeight * kStep);
  ASSERT_EQ(CommandOutput("gdal_translate -q -of GTiff -a_srs EPSG:4326 -a_ullr " + std::string(ullr) + " '" + stem +
                          ".raw' '" + stem + ".tif' && echo ok"),
            "ok\n");
  // The judge's source: the values, with the same placement.
  WriteBytes(dir_.file("image.raw"), values);
  char vrt[2048];
  std::snprintf(vrt, sizeof vrt,
                "<VRTDataset rasterXSize=\"%d\" rasterYSize=\"%d\">\n <SRS>EPSG:4326</SRS>\n"
                " <GeoTransform>%.6f, %.6f, 0, %.6f, 0, %.6f</GeoTransform>\n"
                " <VRTRasterBand dataType=\"Byte\" band=\"1\" subClass=\"VRTRawRasterBand\">\n"
                "  <SourceFilename relativetoVRT=\"1\">image.raw</SourceFilename>\n"
                "  <ImageOffset>0</ImageOffset><PixelOffset>1</PixelOffset><LineOffset>%d</LineOffset>\n"
                " </VRTRasterBand>\n</VRTDataset>\n",
                kWidth, kHeight, kWest, kStep, kNorth, -kStep, kWidth);
  WriteText(dir_.file("image.vrt"), vrt);
  {
    TRst container;
    const DOUBLEPOINT origin{kX1, kY1};
    ASSERT_EQ(container.Create(U(stem + ".rsw").c_str(), kWidth, kHeight, 24, nullptr, kElement * 1000, 1000,
                               kElement, kElement, &origin),
              1);
    container.IsTiffAccess(1);
    std::strcpy(container.Addition()->SourceExtension, ".tif");
    container.IsAddition(1);
    container.Close();
  }
  const int number = mapOpenRstForMapUn(doc_, U(stem + ".rsw").c_str(), 0);
  ASSERT_GT(number, 0);
  int again = 0;
  RMFCHAIN* item = Doc(doc_)->OpenRst(U(stem + ".rsw").c_str(), 0, 0, again);
  ASSERT_EQ(again, number);
  ASSERT_NE(item->GetRmf()->GetTif(), nullptr);
  ASSERT_TRUE(item->GetRmf()->GetTif()->IsGeoSupported());
  ASSERT_EQ(mapSetRstPaintCellRadius_Tiff(0), 1);
  // The image widens the document's region: which views carry fractions
  // differs from the other tests, so they are counted.
  int fractional = 0;
  for (const Scale& scale : kScales) {
    View v = ViewOf(item->FrameDocMeters, scale.m);
    const std::vector<uint32_t> ours = Paint(v);
    fractional += Fractional(v) ? 1 : 0;
    const std::vector<unsigned char> warp = Warp(v, "Byte", true);
    ASSERT_EQ(warp.size(), size_t(v.w) * v.h);
    const Agreement a = Compare(v, ours, warp, ours[0] & 0xFFFFFF, [](int g) { return Pixel(PaletteColour(g)); });
    EXPECT_GT(a.shown, int64_t(v.w) * v.h / 3) << scale.m;
    RecordProperty("same_per_million_" + std::to_string(int(scale.m * 10)), std::to_string(a.same * 1000000 / a.shown));
    EXPECT_GE(double(a.same), 0.98 * double(a.shown)) << scale.m;
    EXPECT_GE(double(a.near), 0.995 * double(a.shown)) << scale.m;
  }
  EXPECT_GE(fractional, 2);
}

// A height matrix of six heights in squares of 3 elements, in zone 37 or
// in the document's zone 38: each height's colour is the one painted most
// where gdalwarp shows it, and the picture holds those colours where
// gdalwarp holds the heights. Warped into the view each pixel shows the
// element under its centre; in the view's own system the blocks show the
// element under each pixel's top-left corner.
class MtrWarp : public RstWarp {
 protected:
  void ExpectLikeGdalwarp(double axis, std::initializer_list<Scale> scales) {
    auto level = [](int r, int c) { return (r / 3 + (c / 3) * 2 + (r / 3) * (c / 3)) % 6 + 1; };
    std::vector<unsigned char> raw(size_t(kWidth) * kHeight);
    for (int r = 0; r < kHeight; ++r)
      for (int c = 0; c < kWidth; ++c) raw[size_t(r) * kWidth + c] = uint8_t(level(r, c));
    WriteBytes(dir_.file("image.raw"), raw);
    const bool own = axis == 45;
    if (own) WriteVrt(kZone38);
    const std::string path = dir_.file("relief.mtw");
    {
      BUILDMTW b{};
      b.RecordLength = sizeof b;
      b.SkipSpaceCheck = 1;
      b.LocationX = kX1;
      b.LocationY = kY1;
      b.WidthMeters = kWidth * kElement;
      b.HeightMeters = kHeight * kElement;
      b.MeterInElement = kElement;
      b.ElementBytes = 4;
      b.HeightUnit = 0;  // metres
      b.MtrType = 1;
      b.Scale = 100000;
      const HMAP made = mapCreateMtw(path.c_str(), &b, nullptr);
      ASSERT_NE(made, 0);
      TMtr* m = Doc(made)->GetMtrChain(1)->GetMtr();
      ASSERT_NE(m, nullptr);
      ASSERT_EQ(m->Height(), kHeight);
      ASSERT_EQ(m->Width(), kWidth);
      for (int r = 0; r < kHeight; ++r)
        for (int c = 0; c < kWidth; ++c) ASSERT_EQ(m->PutPointHight(100.0 * level(r, c), r, c), 1);
      m->Minimum(100);
      m->Maximum(600);
      MAPREGISTEREX reg = UtmRegister(axis);
      ASSERT_EQ(m->SetRegister(&reg, nullptr, nullptr, 0, nullptr), 1);
      mapCloseData(made);
    }
    ASSERT_GT(Doc(doc_)->OpenMtr(U(path).c_str(), 0, 0), 0);
    RMFCHAIN* item = Doc(doc_)->GetMtrChain(1);
    ASSERT_NE(item, nullptr);
    for (const Scale& scale : scales) {
      const double m = scale.m;
      View v = ViewOf(item->FrameDocMeters, m);
      const std::vector<uint32_t> ours = Paint(v);
      ExpectOffsets(v, scale.whole);
      const std::vector<unsigned char> warp = Warp(v, "Byte", own);
      ASSERT_EQ(warp.size(), size_t(v.w) * v.h);
      // The colour of each height: the one painted most under it.
      std::map<int, std::map<uint32_t, int>> votes;
      for (size_t k = 0; k < ours.size(); ++k)
        if (warp[k]) ++votes[warp[k]][ours[k] & 0xFFFFFF];
      std::map<int, uint32_t> colours;
      for (const auto& [g, counts] : votes)
        colours[g] = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })
                         ->first;
      ASSERT_EQ(colours.size(), 6u);
      std::vector<uint32_t> distinct;
      for (const auto& [g, c] : colours) distinct.push_back(c);
      std::sort(distinct.begin(), distinct.end());
      EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end()) << "six heights, six colours";
      const uint32_t background = ours[0] & 0xFFFFFF;
      const Agreement a = Compare(v, ours, warp, background, [&](int g) { return colours[g]; }, own ? background : -1);
      RecordProperty("same_per_million_" + std::to_string(int(axis)) + "_" + std::to_string(int(m * 10)),
                     std::to_string(a.same * 1000000 / a.shown));
      EXPECT_GE(double(a.same), 0.99 * double(a.shown)) << m;
      EXPECT_GE(double(a.near), 0.9999 * double(a.shown)) << m;
      if (!own) {
        EXPECT_EQ(a.stray, 0) << m;
      }
    }
  }
};

TEST_F(MtrWarp, HeightMatrixPaintsLikeGdalwarp) {
  ExpectLikeGdalwarp(39, {kScales[0], kScales[1], kScales[3], kScales[4]});
}

TEST_F(MtrWarp, HeightMatrixInTheViewsSystemPaintsLikeGdalwarp) {
  ExpectLikeGdalwarp(45, {kScales[0], kScales[1], kScales[2], kScales[3], kScales[4], kScales[5]});
}

}  // namespace
}  // namespace kst::test
