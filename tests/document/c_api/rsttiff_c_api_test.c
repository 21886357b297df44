/* TIFF-backed rasters from a C host through the shared library: a GeoTIFF
   written by gdal_translate (three bands of 8 bits in tiles of 32 x 16)
   behind a raster of a document answers the TIFF functions as GDAL wrote
   it, each GraphicFile twin gives what its Tiff function gives, an ordinary
   raster gives 0 from every one, a missing sample output still gives the
   result, and a file neither reader opens is not shown without
   conversion. Without gdal_translate it skips, or fails in the checking
   run (KST_REQUIRE_ORACLES). */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "common/c_check.h"
#include "kstmap.h"

/* The definition is an extern "C" function in the C++ bridge, so this prototype must be kept in
   step by hand. It gives the container the source extension ".tif", so the image has to share the
   stem of the .rsw name. */
int TestMakeTiffBackedRaster(const char* rsw, int width, int height, int bits);

/* Neither side is a multiple of the 32 x 16 tile: 80 / 32 and 40 / 16 are both 2.5, so the last
   tile column and the last tile row are only half filled. */
enum { kWidth = 80, kHeight = 40, kBands = 3 };

static char folder[4096];

/* Results rotate through four static buffers, so a returned path holds until the fourth call after
   it. */
static const char* Path(const char* name) {
  static char paths[4][4200];
  static int next = 0;
  char* path = paths[next++ % 4];
  snprintf(path, sizeof paths[0], "%s/%s", folder, name);
  return path;
}

/* Widens byte by byte, which is right for ASCII paths only; the unsigned cast stops bytes above
   127 from being sign-extended. With two buffers, one call can take at most two results. */
static const WCHAR* Wide(const char* text) {
  static WCHAR wide[2][4200];
  static int next = 0;
  WCHAR* out = wide[next++ % 2];
  size_t i = 0;
  for (; text[i] && i + 1 < 4200; ++i) out[i] = (WCHAR)(unsigned char)text[i];
  out[i] = 0;
  return out;
}

/* Zero-based indexes. The 70 per band keeps the bands apart, so swapped bands show up as wrong
   values. Sample(2, 39, 79) is 195 + 237 + 140 = 572, cut to 60. */
static int Sample(int band, int row, int column) { return (row * 5 + column * 3 + band * 70) & 0xFF; }

/* The GeoTIFF of the samples above, as GDAL writes it from a raw file. */
static int WriteTiff(const char* stem) {
  char raw[4300], hdr[4300], tif[4300], command[13000];
  FILE* f;
  int b, r, c;
  snprintf(raw, sizeof raw, "%s.raw", stem);
  snprintf(hdr, sizeof hdr, "%s.hdr", stem);
  snprintf(tif, sizeof tif, "%s.tif", stem);
  f = fopen(raw, "wb");
  if (!f) return 0;
  /* Band, then row, then column is the band-sequential order that the header declares as bsq;
     change one and the other must follow. */
  for (b = 0; b < kBands; ++b)
    for (r = 0; r < kHeight; ++r)
      for (c = 0; c < kWidth; ++c) fputc(Sample(b, r, c), f);
  fclose(f);
  f = fopen(hdr, "w");
  if (!f) return 0;
  /* GDAL takes the layout of the raw file from this header, found by the shared stem. Data type 1
     is an unsigned byte. */
  fprintf(f, "ENVI\nsamples = %d\nlines = %d\nbands = %d\nheader offset = 0\nfile type = ENVI Standard\n"
             "data type = 1\ninterleave = bsq\nbyte order = 0\n", kWidth, kHeight, kBands);
  fclose(f);
  /* The corners span 800 by 400 metres over 80 by 40 pixels, which gives the 10 metre pixel
     checked later. INTERLEAVE=PIXEL puts the three samples of a pixel side by side in a tile. */
  snprintf(command, sizeof command,
           "gdal_translate -q -of GTiff -co INTERLEAVE=PIXEL -co TILED=YES -co BLOCKXSIZE=32 -co BLOCKYSIZE=16 -a_srs EPSG:32637 "
           "-a_ullr 400000 5000400 400800 5000000 '%s' '%s'", raw, tif);
  return system(command) == 0;
}

typedef int (*Getter)(HMAP, int);
/* Expected values follow from the gdal_translate options: 40 rows in tiles of 16 round up to 3
   tile rows, and a tile holds 32 * 16 * 3 = 1536 bytes. */
static const struct {
  const char* name;
  Getter tiff, twin;
  int expected;
} getters[] = {
    {"IsAccess", mapRstIsAccessTiff, mapRstIsAccessGraphicFile, 1},
    {"BandCount", mapGetRstBandCount_Tiff, mapGetRstBandCount_GraphicFile, kBands},
    {"RedBand", mapGetRstRedBand_Tiff, mapGetRstRedBand_GraphicFile, 0},
    {"GreenBand", mapGetRstGreenBand_Tiff, mapGetRstGreenBand_GraphicFile, 1},
    {"BlueBand", mapGetRstBlueBand_Tiff, mapGetRstBlueBand_GraphicFile, 2},
    {"BitInBand", mapGetRstBitInBand_Tiff, mapGetRstBitInBand_GraphicFile, 8},
    {"BlockWidth", mapGetRstBlockWidth_Tiff, mapGetRstBlockWidth_GraphicFile, 32},
    {"BlockHeight", mapGetRstBlockHeight_Tiff, mapGetRstBlockHeight_GraphicFile, 16},
    {"BlockPixelType", mapGetRstBlockPixelType_Tiff, mapGetRstBlockPixelType_GraphicFile, 1},
    {"BlockRowCount", mapGetRstBlockRowCount_Tiff, mapGetRstBlockRowCount_GraphicFile, 3},
    {"BlockColCount", mapGetRstBlockColCount_Tiff, mapGetRstBlockColCount_GraphicFile, 3},
    {"BlockSize", mapGetRstBlockSize_Tiff, mapGetRstBlockSize_GraphicFile, 32 * 16 * kBands},
};
enum { kGetters = sizeof getters / sizeof getters[0] };

static void TiffBacked(void) {
  /* One byte longer than a tile; the spare byte shows whether a read runs past the size it was
     given. */
  static char block[32 * 16 * kBands + 1], twin[32 * 16 * kBands];
  static uint32_t hist[kBands * 256], histTwin[kBands * 256];
  WCHAR name[600];
  char ansi[260];
  AFFINCOEF coef;
  int32_t value = -1, twinValue = -1;
  int i, r, c, b, wrong = 0;
  HMAP doc;
  CHECK(WriteTiff(Path("image")));
  CHECK(TestMakeTiffBackedRaster(Path("image.rsw"), kWidth, kHeight, 24));
  doc = mapOpenDataUn(Wide(Path("image.rsw")), 0);
  CHECK(doc != 0);
  if (!doc) return;
  for (i = 0; i < kGetters; ++i) {
    /* Counted by hand instead of through CHECK so that the message names the getter that failed. */
    if (getters[i].tiff(doc, 1) != getters[i].expected || getters[i].twin(doc, 1) != getters[i].expected) {
      fprintf(stderr, "%s: %d and %d, not %d\n", getters[i].name, getters[i].tiff(doc, 1), getters[i].twin(doc, 1),
              getters[i].expected);
      ++failures;
    }
  }
  /* Column comes before row here, the reverse of Sample. This is the last pixel of the last band,
     so the value is 60. */
  CHECK(mapGetRstBandPixel_Tiff(doc, 1, 79, 39, 2, &value) == 1 && value == Sample(2, 39, 79));
  CHECK(mapGetRstBandPixel_GraphicFile(doc, 1, 79, 39, 2, &twinValue) == 1 && twinValue == value);
  CHECK(mapGetRstBandPixel_Tiff(doc, 1, 5, 6, 1, NULL) == 1);
  /* Columns run from 0 to 79, so 80 is the first one outside. */
  CHECK(mapGetRstBandPixel_GraphicFile(doc, 1, 80, 6, 1, NULL) == 0);
  /* Block (1, 2): rows 16..31, columns 64..95, the columns past 79 padding. */
  memset(block, '#', sizeof block);
  CHECK(mapGetRstBlock_Tiff(doc, 1, 1, 2, block, 32 * 16 * kBands) == 1);
  CHECK(mapGetRstBlock_GraphicFile(doc, 1, 1, 2, twin, 32 * 16 * kBands) == 1);
  CHECK(memcmp(block, twin, sizeof twin) == 0);
  CHECK(block[sizeof block - 1] == '#');
  /* Only 16 of the 32 columns hold image data, since 64 + 16 = 80. For r = 1, c = 2, b = 1 the
     byte is (32 + 2) * 3 + 1 = 103 and must equal Sample(1, 17, 66) = 97. */
  for (r = 0; r < 16; ++r)
    for (c = 0; c < 16; ++c)
      for (b = 0; b < kBands; ++b)
        if ((unsigned char)block[(r * 32 + c) * kBands + b] != Sample(b, 16 + r, 64 + c)) ++wrong;
  CHECK(wrong == 0);
  /* One byte short of a tile is refused, as are the tile rows 3 and -1 below; valid rows are 0 to
     2. */
  CHECK(mapGetRstBlock_Tiff(doc, 1, 1, 2, block, 32 * 16 * kBands - 1) == 0);
  CHECK(mapGetRstBlock_Tiff(doc, 1, 3, 0, block, 32 * 16 * kBands) == 0);
  CHECK(mapGetRstBlock_Tiff(doc, 1, -1, 0, block, 32 * 16 * kBands) == 0);
  CHECK(mapGetRstHistogram_Tiff(doc, 1, kBands * 256, hist) == 1);
  CHECK(mapGetRstHistogram_GraphicFile(doc, 1, kBands * 256, histTwin) == 1);
  CHECK(memcmp(hist, histTwin, sizeof hist) == 0);
  /* The size counts entries, 256 for each band, so room for a single band is refused. */
  CHECK(mapGetRstHistogram_Tiff(doc, 1, 256, hist) == 0);
  CHECK(mapGetRstAffinCoef_Tiff(doc, 1, &coef) == 1);
  /* X is the northing and Y the easting, so the upper left corner given to GDAL as 400000 5000400
     comes back swapped. B1 is negative because the northing falls from row to row. */
  CHECK(coef.X0 == 5000400 && coef.Y0 == 400000 && coef.B1 == -10 && coef.A2 == 10 && coef.A1 == 0 && coef.B2 == 0);
  CHECK(mapGetRstFileName_TiffUn(doc, 1, name, sizeof name) == 1);
  CHECK(mapGetRstGraphicFileNameUn(doc, 1, name, sizeof name) == 1);
  /* The returned length includes the terminating zero. */
  CHECK(mapGetRstFileName_Tiff(doc, 1, ansi) == (int)strlen(Path("image.tif")) + 1);
  CHECK(strcmp(ansi, Path("image.tif")) == 0);
  CHECK(mapIsTiffOpenWithoutConvertUn(Wide(Path("image.tif"))) == 1);
  CHECK(mapIsGraphicFileOpenWithoutConvert(Path("image.tif")) == 1);
  mapCloseData(doc);
}

static void Ordinary(void) {
  HMAP doc = mapCreateRstUn(Wide(Path("plain.rsw")), 64, 32, 24, NULL, 0, 10000, 100);
  char block[4096];
  int32_t value = 7;
  int i;
  CHECK(doc != 0);
  if (!doc) return;
  for (i = 0; i < kGetters; ++i) {
    CHECK(getters[i].tiff(doc, 1) == 0);
    CHECK(getters[i].twin(doc, 1) == 0);
  }
  /* The 7 set beforehand shows that a refused call leaves the output alone. */
  CHECK(mapGetRstBandPixel_Tiff(doc, 1, 0, 0, 0, &value) == 0 && value == 7);
  CHECK(mapGetRstBlock_GraphicFile(doc, 1, 0, 0, block, (int)sizeof block) == 0);
  CHECK(mapSetRstRedBand_Tiff(doc, 1, 0) == 0);
  mapCloseData(doc);
  /* Neither reader opens a text file, nor anything that is not there. */
  {
    /* The name ends in .tif but the content is text, so a reader that went by the extension alone
       would fail the checks below. */
    FILE* f = fopen(Path("notes.tif"), "w");
    if (f) {
      fputs("not an image\n", f);
      fclose(f);
    }
  }
  CHECK(mapIsTiffOpenWithoutConvertUn(Wide(Path("notes.tif"))) == 0);
  CHECK(mapIsGraphicFileOpenWithoutConvertUn(Wide(Path("missing.tif"))) == 0);
  CHECK(mapIsTiffOpenWithoutConvert(Path("notes.tif")) == 0);
  CHECK(mapIsTiffOpenWithoutConvertUn(NULL) == 0);
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  if (system("command -v gdal_translate >/dev/null 2>&1") != 0) return Missing("gdal-bin (gdal_translate)");
  snprintf(folder, sizeof folder, "%s", argv[1]);
  /* The result is ignored because the folder may already exist. */
  mkdir(folder, 0755);
  TiffBacked();
  Ordinary();
  /* Not the count itself: an exit status keeps eight bits, so 256 failures would read as success. */
  return failures ? 1 : 0;
}
