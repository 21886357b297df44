/* Height and quality matrix blocks, rectangles and single elements from a
   C host: a 300 x 300 height matrix created and a quality matrix opened
   into its document, every block written, single elements and a rectangle
   put, both saved, the document closed and the files opened again, where
   every element comes back. With "oracle" the reopened height grid is
   exported as an ASCII grid, which gdal_translate turns into a GeoTIFF
   that python3-gdal reads back: its geotransform and every value must
   agree with the matrix (skipped when GDAL's tools are absent). */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "common/c_check.h"
#include "kstmap.h"

#define SIDE 300

static char folder[4096];
static char quality[4096];

static const char* Path(const char* name) {
  static char paths[8][4300];
  static int next = 0;
  char* path = paths[next++ % 8];
  int n = snprintf(path, sizeof paths[0], "%s/%s", folder, name);
  if (n < 0 || (size_t)n >= sizeof paths[0]) {
    fprintf(stderr, "path too long: %s/%s\n", folder, name);
    exit(1);
  }
  return path;
}

/* Centimetres of height element (r, c); decimetres of quality element. */
static int32_t Height(int r, int c) { return 10000 + 37 * r - 11 * c + (r * c) % 97; }
static int32_t Quality(int r, int c) { return (7 * r + 3 * c) % 500; }

static BUILDMTW Record(void) {
  BUILDMTW b;
  memset(&b, 0, sizeof b);
  b.RecordLength = sizeof b;
  b.SkipSpaceCheck = 1;
  b.LocationX = 6000;
  b.LocationY = 4000;
  b.WidthMeters = b.HeightMeters = SIDE * 2.0;
  b.MeterInElement = 2;
  b.ElementBytes = 4;
  b.HeightUnit = 2;
  b.Scale = 10000;
  return b;
}

/* Fills and writes every block of matrix 1 of the chain. */
static void WriteBlocks(HMAP doc, int qualityChain) {
  int rows = qualityChain ? mapGetMtqBlockRow(doc, 1) : mapGetMtrBlockRow(doc, 1);
  int columns = qualityChain ? mapGetMtqBlockColumn(doc, 1) : mapGetMtrBlockColumn(doc, 1);
  int side = qualityChain ? mapGetMtqBlockSide(doc, 1) : mapGetMtrBlockSide(doc, 1);
  int width = qualityChain ? mapGetMtqBlockWidth(doc, 1) : mapGetMtrBlockWidth(doc, 1);
  int32_t* block = malloc((size_t)side * width * 4);
  int br, bc, r, c;
  CHECK(rows == 2 && columns == 2 && side == 256 && width == 256);
  for (br = 0; br < rows; ++br)
    for (bc = 0; bc < columns; ++bc) {
      int h = qualityChain ? mapGetMtqCurrentBlockHeight(doc, 1, br) : mapGetMtrCurrentBlockHeight(doc, 1, br);
      int w = qualityChain ? mapGetMtqCurrentBlockWidth(doc, 1, bc) : mapGetMtrCurrentBlockWidth(doc, 1, bc);
      int size = qualityChain ? mapGetMtqCurrentBlockSize(doc, 1, br, bc) : mapGetMtrCurrentBlockSize(doc, 1, br, bc);
      CHECK(size == w * h * 4);
      for (r = 0; r < h; ++r)
        for (c = 0; c < w; ++c) {
          int row = br * side + r, column = bc * width + c;
          block[r * w + c] = qualityChain ? Quality(row, column) : Height(row, column);
        }
      if (qualityChain)
        CHECK(mapWriteMtqBlock(doc, 1, br, bc, (const char*)block, size) == size);
      else
        CHECK(mapWriteMtrBlock(doc, 1, br, bc, (const char*)block, size) == size);
    }
  free(block);
}

static void WriteAndReopen(void) {
  BUILDMTW b = Record();
  HMAP doc;
  int32_t frame[2][3] = {{1, 2, 3}, {4, 5, 6}};
  int32_t* grid;
  int r, c, bad = 0;
  double h = 0, v = 0;

  remove(Path("heights.mtw"));
  doc = mapCreateMtw(Path("heights.mtw"), &b, NULL);
  CHECK(doc != 0);
  if (!doc) return;
  CHECK(mapOpenMtqForMap(doc, quality, 0) == 1);
  CHECK(mapGetMtrElementSize(doc, 1) == 4 && mapGetMtqElementSize(doc, 1) == 4);
  WriteBlocks(doc, 0);
  WriteBlocks(doc, 1);
  /* Single heights in metres, rounded to centimetres; a rectangle of
     quality values across the block seam. */
  CHECK(mapPutMtrPoint(doc, 1, 5, 5, 123.456) == 1);
  CHECK(mapPutMtrPoint(doc, 1, 299, 0, -7.004) == 1);
  CHECK(mapPutMtqFrame(doc, 1, (const char*)frame, 254, 255, 3, 2, 0) == 1);
  CHECK(mapSaveMtr(doc, 1) != 0);
  CHECK(mapSaveMtq(doc, 1) != 0);
  mapCloseData(doc);

  doc = mapOpenMtr(Path("heights.mtw"), 0);
  CHECK(doc != 0);
  if (!doc) return;
  CHECK(mapOpenMtqForMap(doc, quality, 0) == 1);
  grid = malloc((size_t)SIDE * SIDE * 4);
  CHECK(mapGetMtrFrame(doc, 1, (char*)grid, 0, 0, SIDE, SIDE, 0) == 1);
  for (r = 0; r < SIDE; ++r)
    for (c = 0; c < SIDE; ++c) {
      int32_t want = Height(r, c);
      if (r == 5 && c == 5) want = 12346;
      if (r == 299 && c == 0) want = -700;
      bad += grid[r * SIDE + c] != want;
    }
  CHECK(bad == 0);
  CHECK(mapGetMtrPoint(doc, 1, &h, 5, 5) == 1 && fabs(h - 123.46) < 1e-9);
  CHECK(mapGetMtrPoint(doc, 1, &h, 100, 200) == 1 && fabs(h - Height(100, 200) / 100.0) < 1e-9);
  CHECK(mapGetMtqFrame(doc, 1, (char*)grid, 0, 0, SIDE, SIDE, 0) == 1);
  bad = 0;
  for (r = 0; r < SIDE; ++r)
    for (c = 0; c < SIDE; ++c) {
      int32_t want = Quality(r, c);
      if (r >= 255 && r <= 256 && c >= 254 && c <= 256) want = frame[r - 255][c - 254];
      bad += grid[r * SIDE + c] != want;
    }
  CHECK(bad == 0);
  CHECK(mapGetMtqPoint(doc, 1, &v, 256, 256) == 1 && fabs(v - 0.6) < 1e-9);
  CHECK(mapGetMtqPoint(doc, 1, &v, 10, 20) == 1 && fabs(v - Quality(10, 20) / 10.0) < 1e-9);
  free(grid);
  mapCloseData(doc);
}

/* The reopened height grid against GDAL reading it as a GeoTIFF. */
static int Oracle(void) {
  char command[13000];
  HMAP doc;
  FILE* f;
  double* read;
  double transform[6];
  int r, c, bad = 0;
  if (system("gdal_translate --version >/dev/null 2>&1") != 0) return Missing("gdal-bin (gdal_translate)");
  if (system("/usr/bin/python3 -c 'from osgeo import gdal' >/dev/null 2>&1") != 0) return Missing("python3-gdal");
  doc = mapOpenMtr(Path("heights.mtw"), 0);
  CHECK(doc != 0);
  if (!doc) return 1;
  /* The ASCII grid: the north row first, corner at the south-west. */
  f = fopen(Path("heights.asc"), "w");
  if (!f) return 1;
  fprintf(f, "ncols %d\nnrows %d\nxllcorner 4000\nyllcorner 6000\ncellsize 2\nNODATA_value -111111\n", SIDE, SIDE);
  for (r = 0; r < SIDE; ++r) {
    for (c = 0; c < SIDE; ++c) {
      double h = 0;
      mapGetMtrPoint(doc, 1, &h, r, c);
      fprintf(f, "%s%.2f", c ? " " : "", h);
    }
    fputc('\n', f);
  }
  fclose(f);
  mapCloseData(doc);
  snprintf(command, sizeof command,
           "gdal_translate -q --config AAIGRID_DATATYPE Float64 -of GTiff -ot Float64 -co TILED=YES '%s' '%s' && "
           "/usr/bin/python3 -c 'import sys; from osgeo import gdal; d = gdal.Open(sys.argv[1]); "
           "d.ReadAsArray().astype(\"<f8\").tofile(sys.argv[2]); "
           "open(sys.argv[3], \"w\").write(\" \".join(repr(v) for v in d.GetGeoTransform()))' '%s' '%s' '%s'",
           Path("heights.asc"), Path("heights.tif"), Path("heights.tif"), Path("heights.raw"), Path("heights.gt"));
  CHECK(system(command) == 0);
  f = fopen(Path("heights.gt"), "r");
  CHECK(f != NULL);
  if (!f) return 1;
  CHECK(fscanf(f, "%lf %lf %lf %lf %lf %lf", &transform[0], &transform[1], &transform[2], &transform[3],
               &transform[4], &transform[5]) == 6);
  fclose(f);
  /* West edge Y1, north edge X2, 2 m elements. */
  CHECK(transform[0] == 4000 && transform[1] == 2 && transform[3] == 6600 && transform[5] == -2);
  read = malloc((size_t)SIDE * SIDE * sizeof(double));
  f = fopen(Path("heights.raw"), "rb");
  CHECK(f != NULL && fread(read, sizeof(double), (size_t)SIDE * SIDE, f) == (size_t)SIDE * SIDE);
  if (f) fclose(f);
  doc = mapOpenMtr(Path("heights.mtw"), 0);
  for (r = 0; r < SIDE; ++r)
    for (c = 0; c < SIDE; ++c) {
      double h = 0;
      CHECK(mapGetMtrPoint(doc, 1, &h, r, c) == 1);
      bad += fabs(read[r * SIDE + c] - h) > 1e-9;
    }
  CHECK(bad == 0);
  mapCloseData(doc);
  free(read);
  return failures ? 1 : 0;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s <scratch folder> <quality matrix> [oracle]\n", argv[0]);
    return 2;
  }
  snprintf(folder, sizeof folder, "%s", argv[1]);
  snprintf(quality, sizeof quality, "%s", argv[2]);
  mkdir(folder, 0755);
  WriteAndReopen();
  if (argc > 3 && strcmp(argv[3], "oracle") == 0 && !failures) return Oracle();
  if (failures) fprintf(stderr, "%d checks failed\n", failures);
  return failures ? 1 : 0;
}
