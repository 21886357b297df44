/* Raster elements, blocks, frames and compression settings, and raster
   files moved, copied and deleted with their companions, from a C host:
   the block grid of a 300 x 600 raster, blocks written and read back,
   frames of every shape, indexes and positions outside the raster, buffers
   null or short, and files held open by a document left alone. */
#include <dirent.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/c_check.h"
#include "kstmap.h"

static char folder[4096];

static const char* Path(const char* base, const char* name) {
  static char paths[8][4300];
  static int next = 0;
  char* path = paths[next++ % 8];
  int n = snprintf(path, sizeof paths[0], "%s/%s", base, name);
  if (n < 0 || (size_t)n >= sizeof paths[0]) {
    fprintf(stderr, "path too long: %s/%s\n", base, name);
    exit(1);
  }
  return path;
}

static const WCHAR* Wide(const char* text) {
  static WCHAR wide[4][4300];
  static int next = 0;
  WCHAR* out = wide[next++ % 4];
  size_t i = 0;
  for (; text[i] && i + 1 < 4300; ++i) out[i] = (WCHAR)(unsigned char)text[i];
  out[i] = 0;
  return out;
}

static int Exists(const char* path) {
  struct stat st;
  return stat(path, &st) == 0;
}

static void Touch(const char* path, const char* text) {
  FILE* f = fopen(path, "wb");
  if (!f) return;
  fputs(text, f);
  fclose(f);
}

static long Size(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 ? (long)st.st_size : -1;
}

static HMAP NewRaster(const char* name, int width, int height, int bits) {
  COLORREF palette[256];
  int k;
  for (k = 0; k < 256; ++k) palette[k] = (COLORREF)(k * 0x010101);
  return mapCreateRstUn(Wide(name), width, height, bits, bits <= 8 ? palette : NULL, bits <= 8 ? 1 << bits : 0, 10000,
                        100);
}

/* The block grid of 300 x 600 8-bit elements. */
static void BlockGrid(void) {
  HMAP doc = NewRaster(Path(folder, "grid.rsw"), 300, 600, 8);
  int i;
  CHECK(doc != 0);
  if (!doc) return;
  CHECK(mapGetRstWidth(doc, 1) == 300);
  CHECK(mapGetRstHeight(doc, 1) == 600);
  CHECK(mapGetRstElementSize(doc, 1) == 8);
  CHECK(mapGetRstBlockCount(doc, 1) == 6);
  CHECK(mapGetRstBlockRow(doc, 1) == 3);
  CHECK(mapGetRstBlockColumn(doc, 1) == 2);
  CHECK(mapGetRstBlockWidth(doc, 1) == 256);
  CHECK(mapGetRstBlockHeight(doc, 1) == 256);
  CHECK(mapGetRstBlockSize(doc, 1) == 65536);
  CHECK(mapGetRstCurrentBlockSize(doc, 1, 0, 1) == 11264);
  CHECK(mapGetRstCurrentBlockSize(doc, 1, 2, 1) == 3872);
  CHECK(mapGetRstCurrentBlockSize(doc, 1, 0, 0) == 65536);
  CHECK(mapGetRstCurrentBlockWidth(doc, 1, 1) == 44);
  CHECK(mapGetRstCurrentBlockWidth(doc, 1, 0) == 256);
  CHECK(mapGetRstCurrentBlockHeight(doc, 1, 2) == 88);
  /* No border: every index counts as shown; nothing written yet. */
  for (i = 0; i < 6; ++i) CHECK(mapCheckRstBlockVisible(doc, 1, i) == 1);
  /* Indexes before the table are refused, not read. */
  CHECK(mapCheckRstBlockVisible(doc, 1, -1) == 0 && mapCheckRstBlockVisible(doc, 1, (int)0x80000000) == 0);
  CHECK(mapCheckRstBlockVisible(doc, 1, 6) == 0);
  for (i = -1000; i < 9; i += (i < -2 ? 500 : 1)) CHECK(mapCheckRstBlockExistence(doc, 1, i) == 0);
  CHECK(mapCheckRstBlockExistence(doc, 1, (int)0x80000000) == 0);
  /* Compression settings. */
  CHECK(mapSetRstCompressJpegQuality(doc, 1, 150) == 1);
  CHECK(mapGetRstCompressJpegQuality(doc, 1) == 100);
  CHECK(mapSetRstCompressJpegQuality(doc, 1, 40) == 1);
  CHECK(mapGetRstCompressJpegQuality(doc, 1) == 40);
  CHECK(mapSetRstCompressNumber(doc, 1, 0x102) == 1);
  CHECK(mapCheckRstCompressNumber(doc, 1) == 2);
  CHECK(mapSetRstCompressNumber(doc, 1, 0) == 1);
  /* Absent rasters and documents. */
  CHECK(mapGetRstWidth(doc, 2) == 0 && mapGetRstWidth(0, 1) == 0 && mapGetRstBlockCount(doc, 0) == 0);
  CHECK(mapCheckRstBlockVisible(doc, 2, 0) == 0 && mapCheckRstBlockExistence(0, 1, 0) == 0);
  CHECK(mapGetRstBlock(doc, 2, 0, 0) == NULL);
  mapCloseData(doc);
}

/* Blocks written whole read back; bad block positions and data refused. */
static void Blocks(void) {
  const char* name = Path(folder, "blocks.rsw");
  HMAP doc = NewRaster(name, 300, 600, 8);
  static char data[65536];
  char cut[11264];
  char* block;
  int i;
  CHECK(doc != 0);
  if (!doc) return;
  for (i = 0; i < (int)sizeof data; ++i) data[i] = (char)(i * 7 + i / 256);
  for (i = 0; i < (int)sizeof cut; ++i) cut[i] = (char)(i % 44 + 100);
  CHECK(mapGetRstBlock(doc, 1, 1, 0) == NULL); /* never written */
  CHECK(mapWriteRstBlock(doc, 1, 1, 0, data, (int)sizeof data) > 0);
  CHECK(mapWriteRstBlock(doc, 1, 0, 1, cut, (int)sizeof cut) > 0);
  CHECK(mapCheckRstBlockExistence(doc, 1, 2) == 1);
  CHECK(mapCheckRstBlockExistence(doc, 1, 1) == 1);
  CHECK(mapCheckRstBlockExistence(doc, 1, 0) == 0);
  block = mapGetRstBlock(doc, 1, 1, 0);
  CHECK(block != NULL && memcmp(block, data, sizeof data) == 0);
  block = mapGetRstBlock(doc, 1, 0, 1);
  CHECK(block != NULL && memcmp(block, cut, sizeof cut) == 0);
  /* Null data, zero size, a buffer one byte short, blocks outside. */
  CHECK(mapWriteRstBlock(doc, 1, 2, 0, NULL, 100) == 0);
  CHECK(mapWriteRstBlock(doc, 1, 2, 0, data, 0) == 0);
  CHECK(mapWriteRstBlock(doc, 1, 0, 1, cut, (int)sizeof cut - 1) == 0);
  CHECK(mapWriteRstBlock(doc, 1, -1, 0, data, (int)sizeof data) == 0);
  CHECK(mapWriteRstBlock(doc, 1, 3, 0, data, (int)sizeof data) == 0);
  CHECK(mapWriteRstBlock(doc, 1, 0, 2, data, (int)sizeof data) == 0);
  CHECK(mapGetRstBlock(doc, 1, -1, 0) == NULL && mapGetRstBlock(doc, 1, 0, -1) == NULL);
  CHECK(mapGetRstBlock(doc, 1, 3, 0) == NULL && mapGetRstBlockAndCreate(doc, 1, 0, 2) == NULL);
  /* The block left as it was by the refused writes. */
  block = mapGetRstBlock(doc, 1, 0, 1);
  CHECK(block != NULL && memcmp(block, cut, sizeof cut) == 0);
  /* A block created empty. */
  block = mapGetRstBlockAndCreate(doc, 1, 2, 1);
  CHECK(block != NULL);
  mapCloseData(doc);
  /* What was written is on the disk. */
  doc = mapOpenRstUn(Wide(name), 0);
  CHECK(doc != 0);
  if (!doc) return;
  block = mapGetRstBlock(doc, 1, 1, 0);
  CHECK(block != NULL && memcmp(block, data, sizeof data) == 0);
  mapCloseData(doc);
}

/* Elements, plane points, lines and frames. */
static void Elements(void) {
  HMAP doc = NewRaster(Path(folder, "elements.rsw"), 300, 600, 8);
  DFRAME frame;
  DOUBLEPOINT a, b;
  int32_t v = -1;
  double e = 0, nan = NAN;
  char buffer[64 * 64];
  char back[64 * 64];
  int i;
  CHECK(doc != 0);
  if (!doc) return;
  CHECK(mapGetRstMeterInElement(doc, 1, &e) == 1 && e > 0);
  CHECK(mapGetRstFrameMeters(doc, &frame, 1) == 1);
  CHECK(mapPutRstPoint(doc, 1, 42, 10, 20) == 1);
  CHECK(mapGetRstPoint(doc, 1, &v, 10, 20) == 1 && v == 42);
  v = -7;
  CHECK(mapGetRstPoint(doc, 1, &v, 600, 0) == 0 && v == -7); /* left alone on failure */
  CHECK(mapGetRstPoint(doc, 1, &v, -1, 0) == 0 && mapGetRstPoint(doc, 1, &v, 0, 300) == 0);
  CHECK(mapGetRstPoint(doc, 1, NULL, 10, 20) == 0);
  CHECK(mapPutRstPoint(doc, 1, 1, 0, -1) == 0 && mapPutRstPoint(doc, 1, 1, 0x7FFFFFFF, 0) == 0);
  /* Plane points: element (10, 20) is the one 10.5 rows below the top. */
  CHECK(mapGetRstPlanePoint(doc, 1, &v, frame.X2 - 10.5 * e, frame.Y1 + 20.5 * e) == 1 && v == 42);
  CHECK(mapPutRstPlanePoint(doc, 1, 9, frame.X2 - 3.5 * e, frame.Y1 + 4.5 * e) == 1);
  CHECK(mapGetRstPoint(doc, 1, &v, 3, 4) == 1 && v == 9);
  CHECK(mapGetRstPlanePointColor(doc, 1, &v, frame.X2 - 3.5 * e, frame.Y1 + 4.5 * e) == 1 && v == 9 * 0x010101);
  CHECK(mapGetRstPlanePoint(doc, 1, &v, nan, frame.Y1) == 0);
  CHECK(mapGetRstPlanePoint(doc, 1, &v, 1e300, -1e300) == 0);
  CHECK(mapPutRstPlanePoint(doc, 1, 9, nan, nan) == 0 && mapPutRstPlanePoint(doc, 1, 9, -1e308, 1e308) == 0);
  CHECK(mapGetRstPlanePointTriangle(doc, 1, &v, nan, 0) == 0);
  /* A line along row 50 from column 0 to 9. */
  a.X = frame.X2 - 50.5 * e;
  a.Y = frame.Y1 + 0.5 * e;
  b.X = a.X;
  b.Y = frame.Y1 + 9.5 * e;
  CHECK(mapPutRstPlaneLine(doc, 1, 5, &a, &b) == 1);
  for (i = 0; i < 10; ++i) CHECK(mapGetRstPoint(doc, 1, &v, 50, i) == 1 && v == 5);
  CHECK(mapPutRstPlaneLine(doc, 1, 5, NULL, &b) == 0);
  /* A frame across the block border, written and read back. */
  for (i = 0; i < (int)sizeof buffer; ++i) buffer[i] = (char)(i % 251);
  CHECK(mapPutRstFrame(doc, 1, buffer, 230, 240, 64, 64, 1, 64) == 1);
  memset(back, 0, sizeof back);
  CHECK(mapGetRstFrame(doc, 1, back, 230, 240, 64, 64, 64) == 1);
  CHECK(memcmp(buffer, back, sizeof back) == 0);
  /* Rows falling: the buffer's last row goes to the frame's first. */
  CHECK(mapPutRstFrame(doc, 1, buffer + 63 * 64, 0, 0, 64, 64, -1, 64) == 1);
  CHECK(mapGetRstFrame(doc, 1, back, 0, 0, 64, 64, 64) == 1);
  CHECK(memcmp(back, buffer + 63 * 64, 64) == 0);
  /* Frames outside or null. */
  CHECK(mapGetRstFrame(doc, 1, NULL, 0, 0, 4, 4, 4) == 0);
  CHECK(mapPutRstFrame(doc, 1, NULL, 0, 0, 4, 4, 1, 4) == 0);
  CHECK(mapPutRstFrame(doc, 1, buffer, -5, 0, 4, 4, 1, 4) == 0);
  /* The colour planes of an 8-bit frame and the turned grid. */
  {
    char r[16], g[16], bl[16];
    int32_t colours[8];
    CHECK(mapGetRstPoint(doc, 1, &v, 3, 4) == 1);
    CHECK(mapGetRstFrameRGB(doc, 1, r, g, bl, 4, 3, 4, 4) == 1);
    CHECK((unsigned char)r[0] == v && (unsigned char)g[0] == v && (unsigned char)bl[0] == v);
    CHECK(mapGetRstFrameRGB(doc, 1, NULL, g, bl, 4, 3, 4, 4) == 0);
    CHECK(mapGetRstFrameTurn(doc, 1, colours, 1, 1, 0, 0, 10, 10) == 0);
    CHECK(mapGetRstFrameTurn(doc, 1, colours, 4, 2, 0, 0, 10, 10) == 1);
    CHECK(mapGetRstFrameTurn(doc, 1, NULL, 4, 2, 0, 0, 10, 10) == 0);
  }
  mapCloseData(doc);
}

/* 4-bit frames: written from even columns, refused at odd ones with the
   elements left as they were. */
static void FourBitFrames(void) {
  HMAP doc = NewRaster(Path(folder, "four.rsw"), 40, 20, 4);
  char frame[2] = {(char)0x12, (char)0x30};
  char back[2] = {0, 0};
  int32_t v = -1;
  CHECK(doc != 0);
  if (!doc) return;
  CHECK(mapPutRstPoint(doc, 1, 7, 5, 2) == 1);
  CHECK(mapPutRstPoint(doc, 1, 6, 5, 6) == 1);
  CHECK(mapPutRstFrame(doc, 1, frame, 3, 5, 3, 1, 1, 2) == 0);
  CHECK(mapGetRstPoint(doc, 1, &v, 5, 2) == 1 && v == 7);
  CHECK(mapGetRstPoint(doc, 1, &v, 5, 3) == 1 && v == 0);
  CHECK(mapGetRstPoint(doc, 1, &v, 5, 6) == 1 && v == 6);
  CHECK(mapPutRstFrame(doc, 1, frame, 2, 5, 3, 1, 1, 2) == 1);
  CHECK(mapGetRstPoint(doc, 1, &v, 5, 2) == 1 && v == 1);
  CHECK(mapGetRstPoint(doc, 1, &v, 5, 3) == 1 && v == 2);
  CHECK(mapGetRstPoint(doc, 1, &v, 5, 4) == 1 && v == 3);
  CHECK(mapGetRstPoint(doc, 1, &v, 5, 5) == 1 && v == 0);
  CHECK(mapGetRstPoint(doc, 1, &v, 5, 6) == 1 && v == 6);
  CHECK(mapGetRstFrame(doc, 1, back, 2, 5, 3, 1, 2) == 1);
  CHECK(back[0] == frame[0] && (back[1] & 0xF0) == (frame[1] & 0xF0));
  mapCloseData(doc);
}

static const char* kCompanions[] = {".rsw.01", ".rsw.ini", ".~~w", ".~rw", ".~rt", ".tof"};

static void MakeCompanions(const char* dir, const char* base) {
  char name[512];
  int i;
  for (i = 0; i < 6; ++i) {
    snprintf(name, sizeof name, "%s%s", base, kCompanions[i]);
    Touch(Path(dir, name), "companion");
  }
}

static int CompanionCount(const char* dir, const char* base) {
  char name[512];
  int i, n = 0;
  for (i = 0; i < 6; ++i) {
    snprintf(name, sizeof name, "%s%s", base, kCompanions[i]);
    n += Exists(Path(dir, name));
  }
  return n;
}

/* Deleting, copying and moving raster files with their companions. */
static void Files(const char* other) {
  static char main[4300];
  HMAP doc;
  long size;
  snprintf(main, sizeof main, "%s", Path(folder, "f.rsw"));
  doc = NewRaster(main, 64, 64, 8);
  CHECK(doc != 0);
  if (!doc) return;
  mapCloseData(doc);
  size = Size(main);
  CHECK(size > 0);
  MakeCompanions(folder, "f");
  CHECK(CompanionCount(folder, "f") == 6);

  /* Copies: onto itself, onto a folder, onto an existing file with the
     fail-if-exists flag (the ".01" copy cannot make up for it). */
  CHECK(mapCopyRstFileUn(Wide(main), Wide(main), 0) == 0 && Size(main) == size);
  CHECK(mapCopyRstFileUn(Wide(main), Wide(folder), 0) == 0);
  Touch(Path(folder, "g.rsw"), "other");
  CHECK(mapCopyRstFileUn(Wide(main), Wide(Path(folder, "g.rsw")), 1) == 0);
  CHECK(Size(Path(folder, "g.rsw")) == 5);
  CHECK(mapCopyRstFileUn(Wide(main), Wide(Path(folder, "g.rsw")), 0) == 1);
  CHECK(Size(Path(folder, "g.rsw")) == size && Exists(Path(folder, "g.rsw.01")));
  CHECK(mapCopyRstFile(main, Path(folder, "h.rsw"), 1) == 1 && Size(Path(folder, "h.rsw")) == size);
  CHECK(mapCopyRstFileUn(NULL, Wide(main), 0) == 0 && mapCopyRstFile(main, NULL, 0) == 0);
  CHECK(mapCopyRstFileUn(Wide(Path(folder, "missing.rsw")), Wide(Path(folder, "m2.rsw")), 0) == 0);

  /* A raster open in a document is neither deleted, moved nor overwritten. */
  doc = mapOpenRstUn(Wide(Path(folder, "g.rsw")), 0);
  CHECK(doc != 0);
  CHECK(mapDeleteRstFileUn(Wide(Path(folder, "g.rsw"))) == 0 && Exists(Path(folder, "g.rsw")));
  CHECK(Exists(Path(folder, "g.rsw.01")));
  CHECK(mapMoveRstFileUn(Wide(Path(folder, "g.rsw")), Wide(Path(folder, "g2.rsw"))) == 0);
  CHECK(Exists(Path(folder, "g.rsw")) && !Exists(Path(folder, "g2.rsw")));
  CHECK(mapMoveRstFileUn(Wide(Path(folder, "h.rsw")), Wide(Path(folder, "g.rsw"))) == 0);
  CHECK(mapCopyRstFileUn(Wide(Path(folder, "h.rsw")), Wide(Path(folder, "g.rsw")), 0) == 0);
  CHECK(Exists(Path(folder, "h.rsw")));
  if (doc) mapCloseData(doc);

  /* A move within the file system with its additional file. */
  CHECK(mapMoveRstFileUn(Wide(Path(folder, "g.rsw")), Wide(Path(folder, "g2.rsw"))) == 1);
  CHECK(!Exists(Path(folder, "g.rsw")) && Size(Path(folder, "g2.rsw")) == size);
  CHECK(!Exists(Path(folder, "g.rsw.01")) && Exists(Path(folder, "g2.rsw.01")));
  /* Without an additional file, replacing an existing target. */
  CHECK(mapMoveRstFile(Path(folder, "h.rsw"), Path(folder, "g2.rsw")) == 1);
  CHECK(!Exists(Path(folder, "h.rsw")) && Size(Path(folder, "g2.rsw")) == size);
  CHECK(mapMoveRstFileUn(Wide(Path(folder, "missing.rsw")), Wide(Path(folder, "m3.rsw"))) == 0);
  CHECK(mapMoveRstFileUn(NULL, Wide(main)) == 0);

  /* A move to another file system copies and deletes the source. */
  if (other) {
    static char target[4300];
    snprintf(target, sizeof target, "%s", Path(other, "moved.rsw"));
    CHECK(mapMoveRstFileUn(Wide(Path(folder, "g2.rsw")), Wide(target)) == 1);
    CHECK(!Exists(Path(folder, "g2.rsw")) && Size(target) == size);
    CHECK(!Exists(Path(folder, "g2.rsw.01")) && Exists(Path(other, "moved.rsw.01")));
    doc = mapOpenRstUn(Wide(target), 0);
    CHECK(doc != 0 && mapGetRstWidth(doc, 1) == 64);
    if (doc) mapCloseData(doc);
    CHECK(mapDeleteRstFileUn(Wide(target)) == 1 && !Exists(target) && !Exists(Path(other, "moved.rsw.01")));
  } else {
    printf("no second file system: the move across file systems is not checked\n");
  }

  /* Deleting removes the six companions; a missing main file gives 0 and
     the companions still go. */
  CHECK(mapDeleteRstFileUn(Wide(main)) == 1);
  CHECK(!Exists(main) && CompanionCount(folder, "f") == 0);
  MakeCompanions(folder, "f");
  CHECK(mapDeleteRstFile(main) == 0 && CompanionCount(folder, "f") == 0);
  CHECK(mapDeleteRstFileUn(NULL) == 0 && mapDeleteRstFile(NULL) == 0);
}

int main(int argc, char** argv) {
  char other[4096];
  const char* second = NULL;
  if (argc < 2) {
    fprintf(stderr, "usage: %s <scratch folder>\n", argv[0]);
    return 2;
  }
  snprintf(folder, sizeof folder, "%s", argv[1]);
  mkdir(folder, 0755);
  /* A folder on another file system when the machine has one. */
  snprintf(other, sizeof other, "/dev/shm/kst_rstelem_%d", (int)getpid());
  if (mkdir(other, 0755) == 0) {
    struct stat a, b;
    if (stat(other, &a) == 0 && stat(folder, &b) == 0 && a.st_dev != b.st_dev) second = other;
  }
  BlockGrid();
  Blocks();
  Elements();
  FourBitFrames();
  Files(second);
  rmdir(other);
  if (failures) fprintf(stderr, "%d checks failed\n", failures);
  return failures ? 1 : 0;
}
