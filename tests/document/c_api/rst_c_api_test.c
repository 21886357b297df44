/* The raster interface from a C host: rasters of every element size
   created, opened as documents, their view, palette, colours and
   placement set and read back after a reopening, the documented limits,
   and null, closed and foreign handles answering with each function's
   failure value. */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include "common/c_check.h"
#include "kstmap.h"

/* Runs six groups of checks in turn, each making its own raster files under this folder, which
   main fills from the first argument before any group starts. A group typically creates a raster,
   changes it through the document handle, closes it and opens the file again, so that values held
   only in memory would show up as failures. Path and Wide build the narrow and wide names for the
   calls, and Near compares the doubles that come back. Steps inside a group depend on their order,
   since later checks rely on the view, border or raster numbers left by earlier ones. */
static char folder[4096];

/* The four buffers are reused in turn, so a returned name holds until the fourth call after it.
   Callers that keep a name for their whole run make fewer calls than that meanwhile. */
static const char* Path(const char* name) {
  static char paths[4][4200];
  static int next = 0;
  char* path = paths[next++ % 4];
  snprintf(path, sizeof paths[0], "%s/%s", folder, name);
  return path;
}

/* Only two buffers take turns here; the third call overwrites the first result. */
static const WCHAR* Wide(const char* text) {
  static WCHAR wide[2][4200];
  static int next = 0;
  WCHAR* out = wide[next++ % 2];
  size_t i = 0;
  for (; text[i] && i + 1 < 4200; ++i) out[i] = (WCHAR)(unsigned char)text[i];
  out[i] = 0;
  return out;
}

static int Exists(const char* path) {
  struct stat st;
  return stat(path, &st) == 0;
}

/* The tolerance is absolute near zero and relative for large values: around 6000000 it allows
   about 0.006. A NaN compares as not near. */
static int Near(double a, double b) { return fabs(a - b) < 1e-9 * (1 + fabs(b)); }

/* Every element size: create, reopen as a document, placement read back. */
static void EveryElementSize(void) {
  static const int sizes[] = {1, 4, 8, 16, 24, 32};
  COLORREF palette[256];
  int i, k;
  /* Greys, from 0 for entry 0 up to 0xFFFFFF for entry 255. */
  for (k = 0; k < 256; ++k) palette[k] = (COLORREF)(k * 0x010101);
  for (i = 0; i < (int)(sizeof sizes / sizeof sizes[0]); ++i) {
    char name[64];
    HMAP doc;
    DFRAME frame;
    double value = 0;
    /* Up to 8 bits the palette is full: 2, 16 or 256 entries. Deeper rasters pass no palette and a
       count of 0. */
    int count = sizes[i] <= 8 ? 1 << sizes[i] : 0;
    snprintf(name, sizeof name, "bits%d.rsw", sizes[i]);
    doc = mapCreateRstUn(Wide(Path(name)), 320, 200, sizes[i], count ? palette : NULL, count, 10000, 100);
    CHECK(doc != 0);
    /* A size that cannot be created is skipped so that the remaining ones are still tried. */
    if (!doc) continue;
    CHECK(mapGetRstCount(doc) == 1);
    /* The element size follows from scale over precision: 10000 / 100 = 100 m. */
    CHECK(mapGetRstMeterInElement(doc, 1, &value) == 1 && Near(value, 100.0));
    CHECK(mapGetRstFrameMeters(doc, &frame, 1) == 1);
    /* Plane X runs along the height and Y along the width, so 200 rows give 20000 m in X and 320
       columns give 32000 m in Y. */
    CHECK(Near(frame.X2 - frame.X1, 200 * 100.0) && Near(frame.Y2 - frame.Y1, 320 * 100.0));
    mapCloseData(doc);
    doc = mapOpenRst(Path(name), 0);
    CHECK(doc != 0);
    CHECK(mapGetRstCount(doc) == 1);
    CHECK(mapGetRstScale(doc, 1, &value) == 1 && Near(value, 10000));
    CHECK(mapGetRstPrecision(doc, 1, &value) == 1 && Near(value, 100));
    mapCloseData(doc);
  }
}

/* Values of the document and of the file set, saved and read back. */
static void ValuesReadBack(void) {
  const char* name = Path("values.rsw");
  COLORREF palette[256], out[256];
  DOUBLEPOINT corner = {6000000.0, 500000.0}, at;
  DFRAME frame;
  WCHAR small[8];
  double value = 0;
  int lower = 0, upper = 0, k;
  HMAP doc;
  /* Every entry gets a different colour, so a shifted or swapped entry would fail the comparison
     below. */
  for (k = 0; k < 256; ++k) palette[k] = (COLORREF)(0x000102 * k);
  doc = mapCreateRst(name, 512, 256, 8, palette, 256, 50000, 20);
  CHECK(doc != 0);
  if (!doc) return;

  /* View, intensity and drawing pass. */
  CHECK(mapSetRstView(doc, 1, 0) == 0 && mapGetRstView(doc, 1) == 0);
  /* The view setting also determines the intensity: view 3 reads back as 62, view 9 as 0. */
  CHECK(mapSetRstView(doc, 1, 3) == 3 && mapGetRstTransparent(doc, 1) == 62);
  CHECK(mapSetRstView(doc, 1, 9) == 9 && mapGetRstTransparent(doc, 1) == 0);
  /* An intensity of 140 is cut to 100, and the view then reads as 1. */
  CHECK(mapSetRstTransparent(doc, 1, 140) == 100 && mapGetRstView(doc, 1) == 1);
  /* The order is kept as a flag here: 5 is accepted and reads back as 1. */
  CHECK(mapSetRstViewOrder(doc, 1, 5) == 1 && mapGetRstViewOrder(doc, 1) == 1);
  CHECK(mapGetRstViewOrder(doc, 2) == 0);
  CHECK(mapSetRstGroupView(doc, -1, 0) == 1 && mapGetRstView(doc, 1) == 0);
  /* Undoes the hiding done by the group call above. */
  mapSetRstView(doc, 1, 1);

  /* Palettes: counts 1, 256 and 257. */
  CHECK(mapGetRstPalette(doc, out, 1, 1) == 0);
  CHECK(mapGetRstPalette(doc, out, 257, 1) == 0);
  /* Compared before any correction is set, while the palette is still as created. */
  CHECK(mapGetRstPaletteFromHeader(doc, out, 256, 1) == 1 && memcmp(out, palette, sizeof out) == 0);
  CHECK(mapGetRstStandardPalette(doc, out, 256, 1) == 1 && out[255] == palette[255]);
  CHECK(mapGetRstColorCount(doc, 1) == 256);

  /* Corrections clamp. */
  CHECK(mapSetRstBright(doc, 20, 1) == 1 && mapGetRstBright(doc, 1) == 16);
  /* Contrast -3 lies within range and stays, while brightness 20 stops at 16 and gamma -40 at -32. */
  CHECK(mapSetRstContrast(doc, -3, 1) == 1 && mapGetRstContrast(doc, 1) == -3);
  CHECK(mapSetRstGamma(doc, -40, 1) == 1 && mapGetRstGamma(doc, 1) == -32);
  /* This call returns the corrected colours, so entry 128 must now differ from the one given at
     creation. */
  CHECK(mapGetRstPalette(doc, out, 256, 1) == 1 && out[128] != palette[128]);
  /* A null palette is a reset: it clears the brightness, and the next line finds the original
     colour again. */
  CHECK(mapSetRstPalette(doc, NULL, 256, 1) == 1 && mapGetRstBright(doc, 1) == 0);
  CHECK(mapGetRstPalette(doc, out, 256, 1) == 1 && out[128] == palette[128]);
  CHECK(mapSetRstPalette(doc, palette, 1, 1) == 0 && mapSetRstPalette(doc, palette, 0, 1) == 0);

  /* Hidden entries, transparent colour, scale range. */
  CHECK(mapSetVisibilityColor(doc, 1, 7, 0) == 1 && mapCheckVisibilityColor(doc, 1, 7) == 0);
  /* Entries run from 0 to 255. The -1 keeps a bad index apart from the 0 of a hidden entry. */
  CHECK(mapCheckVisibilityColor(doc, 1, 256) == -1);
  CHECK(mapSetRstTransparentColor(doc, 1, 0x00123456) == 0x00123456);
  /* A lower bound above the upper one is refused; equal bounds are a valid range. */
  CHECK(mapSetRstRangeScaleVisible(doc, 1, 50000, 10000) == 0);
  CHECK(mapSetRstRangeScaleVisible(doc, 1, 20000, 20000) == 1);
  CHECK(mapGetRstRangeScaleVisible(doc, 1, &lower, &upper) == 1 && lower == 20000 && upper == 20000);

  /* Names: buffers of 1 and 7 bytes. */
  small[0] = 'x';
  /* One byte cannot hold even a wide terminator, so the call must fail and leave the marker x
     alone. */
  CHECK(mapGetRstNameUn(doc, 1, small, 1) == 0 && small[0] == 'x');
  CHECK(mapGetRstNameUn(doc, 1, NULL, 100) == 0);
  /* Seven bytes hold three whole two-byte characters: two of the name and the terminator. The
     leading slash means the work folder must be given as an absolute path. */
  CHECK(mapGetRstNameUn(doc, 1, small, 7) == 1 && small[0] == '/' && small[2] == 0);
  CHECK(strcmp(mapGetRstName(doc, 1), name) == 0);
  /* The narrow form answers an empty string rather than NULL for a bad number, so strcmp can take
     it directly. */
  CHECK(strcmp(mapGetRstName(doc, 0), "") == 0);
  CHECK(mapGetRstNumberByName(doc, name) == 1);

  /* Placement: precision 0.5 refused, 1.0 taken; scale 0, negative, NaN refused. */
  CHECK(mapSetRstPrecision(doc, 1, 0.5) == 0);
  CHECK(mapSetRstScale(doc, 1, 0) == 0 && mapSetRstScale(doc, 1, -5) == 0 && mapSetRstScale(doc, 1, NAN) == 0);
  /* The refused values must have left the scale from creation in place. */
  CHECK(mapGetRstScale(doc, 1, &value) == 1 && Near(value, 50000));
  CHECK(mapSetRstParameters(doc, 1, 10000, 10, 1000, 1000) == 1);
  CHECK(mapGetRstMeterInElementY(doc, 1, &value) == 1 && Near(value, 1000));
  CHECK(mapSetRstParameters(doc, 1, 10000, 10, -1, 1000) == 0);
  CHECK(mapSetRstLocation(doc, 1, &corner) == 1 && mapCheckExistenceRstLocation(doc, 1) == 1);
  CHECK(mapGetRstLocation(doc, 1, &at) == 1 && Near(at.X, corner.X) && Near(at.Y, corner.Y));
  /* 256 rows of 1000 m put X2 at 6256000, and 512 columns put Y2 at 1012000. */
  CHECK(mapGetRstFrameMeters(doc, &frame, 1) == 1 && Near(frame.X2, corner.X + 256 * 1000.0) &&
        Near(frame.Y2, corner.Y + 512 * 1000.0));
  CHECK(mapRstElementToPixel(doc, 1, 1, NULL) == 0);

  /* Header values. */
  CHECK(mapSetRstUserLabel(doc, 1, 77) == 1);
  /* -1 is what the low byte of 0x1FF gives when read as signed; the reopened file is expected to
     answer the same. */
  CHECK(mapSetRstProcessingState(doc, 1, 0x1FF) == -1);
  CHECK(mapGetRstEdit(doc, 1) == 0x40000000);
  CHECK(mapSaveRst(doc, 1) != 0);
  CHECK(mapRstFileLength(doc, 1) > 0);
  mapCloseData(doc);

  doc = mapOpenRstUn(Wide(name), 0);
  CHECK(doc != 0);
  if (!doc) return;
  CHECK(mapGetRstLocation(doc, 1, &at) == 1 && Near(at.X, corner.X) && Near(at.Y, corner.Y));
  CHECK(mapGetRstScale(doc, 1, &value) == 1 && Near(value, 10000));
  CHECK(mapGetRstMeterInElementX(doc, 1, &value) == 1 && Near(value, 1000));
  CHECK(mapGetRstUserLabel(doc, 1) == 77);
  CHECK(mapGetRstProcessingState(doc, 1) == -1);
  CHECK(mapGetRstTransparentColor(doc, 1) == 0x00123456);
  /* A null point removes the placement, so this comes after the checks that read it. */
  CHECK(mapSetRstLocation(doc, 1, NULL) == 1 && mapCheckExistenceRstLocation(doc, 1) == 0);
  mapCloseData(doc);
}

/* Creation rules: palette counts, registers and bad arguments. */
static void Creation(void) {
  COLORREF palette[256];
  MAPREGISTEREX reg;
  HMAP doc, base;
  double value = 0;
  int k, n;
  for (k = 0; k < 256; ++k) palette[k] = (COLORREF)k;
  memset(&reg, 0, sizeof reg);
  CHECK(mapCreateRstUn(NULL, 10, 10, 8, NULL, 0, 1000, 10) == 0);
  CHECK(mapCreateRst("", 10, 10, 8, NULL, 0, 1000, 10) == 0);
  CHECK(mapCreateRst(Path("zero.rsw"), 0, 10, 8, NULL, 0, 1000, 10) == 0);
  CHECK(mapCreateRst(Path("nodir/x.rsw"), 10, 10, 8, NULL, 0, 1000, 10) == 0);
  /* The target is an existing folder, which cannot be replaced by a raster file. */
  CHECK(mapCreateRst(folder, 10, 10, 8, NULL, 0, 1000, 10) == 0);
  CHECK(mapCreateRaster(Path("tiny.rsw"), 10, 10, 8, NULL, 0, 1e-300, 1e-300, NULL, NULL, NULL, NULL) == 0);
  CHECK(mapCreateRaster(Path("nan.rsw"), 10, 10, 8, NULL, 0, NAN, 1, NULL, NULL, NULL, NULL) == 0);
  /* A refused creation must not leave a file behind. */
  CHECK(!Exists(Path("tiny.rsw")) && !Exists(Path("nan.rsw")));
  {
    char longName[1400];
    memset(longName, 'a', sizeof longName);
    memcpy(longName, folder, strlen(folder));
    longName[strlen(folder)] = '/';
    longName[sizeof longName - 1] = 0;
    CHECK(mapCreateRst(longName, 10, 10, 8, NULL, 0, 1000, 10) == 0);
    CHECK(mapOpenRst(longName, 0) == 0);
  }
  CHECK(mapOpenRst(Path("missing.rsw"), 0) == 0);
  CHECK(mapOpenRst(folder, 0) == 0);
  CHECK(mapOpenRst("", 0) == 0);
  CHECK(mapRstFileLengthCalculation(0, 100, 0, 8) == 0.0);
  /* 100 x 100 elements of 8 bits take 10000 bytes by themselves; the file must be longer than its
     bare pixels. */
  CHECK(mapRstFileLengthCalculation(0, 100, 100, 8) > 10000.0);
  CHECK(mapRtsFileLengthCalculation(0, 100, 100, 8) == mapRstFileLengthCalculation(0, 100, 100, 8));

  /* A raster created into an open document; a register of the wrong length
     left alone there and applied by the new-document form. */
  base = mapCreateRst(Path("base.rsw"), 64, 64, 8, NULL, 0, 1000, 10);
  CHECK(base != 0);
  reg.Length = 200;
  reg.MapType = 1;
  /* The result is the new raster's number in the document, 2 after the base raster. The palette
     count is 0, yet the colour count checked below is the full 256. */
  n = mapCreateAndAppendRstExUn(base, Wide(Path("append.rsw")), 64, 64, 8, palette, 0, 1000, 10, 100, 100, NULL,
                                &reg);
  CHECK(n == 2 && mapGetRstCount(base) == 2);
  CHECK(mapSetRstProjectionData(base, n, &reg) == 0);
  CHECK(mapGetRstColorCount(base, n) == 256);
  {
    ELLIPSOIDPARAM ellipsoid, back;
    DATUMPARAM datum, datumBack;
    MAPREGISTEREX read;
    /* Both structures are cleared first because they are later compared byte for byte, with unset
       fields and any padding included. */
    memset(&ellipsoid, 0, sizeof ellipsoid);
    memset(&datum, 0, sizeof datum);
    ellipsoid.SemiMajorAxis = 6378137.0;
    /* The field takes the flattening itself, about 0.00335, despite its name. */
    ellipsoid.InverseFlattening = 1 / 298.257223563;
    datum.DX = 25;
    datum.Count = 3;
    /* The two element sizes differ, 2 and 3 m, so a swap of the axes would show in the Y check
       below. */
    CHECK(mapCreateAndAppendRaster(base, Path("elements.rsw"), 32, 32, 16, NULL, 0, 2, 3, NULL, NULL, &datum,
                                   &ellipsoid) == 3);
    CHECK(mapGetRstEllipsoidParam(base, 3, &back) == 1 && memcmp(&back, &ellipsoid, sizeof back) == 0);
    CHECK(mapGetRstDatumParam(base, 3, &datumBack) == 1 && memcmp(&datumBack, &datum, sizeof datum) == 0);
    CHECK(mapGetRstMeterInElementY(base, 3, &value) == 1 && Near(value, 3));
    CHECK(mapGetRstProjectionDataByNameUn(Wide(Path("missing.rsw")), &read) == 0);
    CHECK(mapGetRstProjectionDataByName(Path("base.rsw"), NULL) == 0);
    /* Frees number 3, which the next append is then expected to receive again. */
    mapCloseRst(base, 3);
  }
  CHECK(mapCreateAndAppendRst(base, Path("append2.rsw"), 64, 64, 8, NULL, 0, 1000, 10, NULL) == 3);
  CHECK(mapCheckExistenceRstLocation(base, 3) == 0);
  /* Number 0 addresses the whole chain and the answer counts the rasters handled: 3 for the chain,
     1 for a single raster, 0 for a number past the end. */
  CHECK(mapClearRstCache(base, 0) == 3 && mapClearRstCache(base, 2) == 1 && mapClearRstCache(base, 4) == 0);
  mapCloseRst(base, 3);
  CHECK(mapGetRstCount(base) == 2);
  /* Closing number 0 takes out every raster but leaves the document open, so it still needs
     mapCloseData. */
  mapCloseRst(base, 0);
  CHECK(mapGetRstCount(base) == 0 && mapClearRstCache(base, 0) == 0);
  mapCloseData(base);

  /* 24 bits with a palette of 256 entries, and of 257. */
  doc = mapCreateRstUn(Wide(Path("wide.rsw")), 16, 16, 24, palette, 257, 1000, 10);
  CHECK(doc != 0);
  /* 2 to the power 24: the count follows the depth, not the palette passed in. */
  CHECK(mapGetRstColorCount(doc, 1) == 16777216);
  /* With no palette index to look up, the answer is -1 even for a small number such as 3. */
  CHECK(mapCheckVisibilityColor(doc, 1, 3) == -1);
  mapCloseData(doc);
}

/* A closed square contour (plane X from x1 to x2, Y from y1 to y2). */
static void Square(HOBJ h, int subject, double x1, double y1, double x2, double y2) {
  mapAppendPointPlane(h, x1, y1, subject);
  mapAppendPointPlane(h, x1, y2, subject);
  mapAppendPointPlane(h, x2, y2, subject);
  mapAppendPointPlane(h, x2, y1, subject);
  mapAppendPointPlane(h, x1, y1, subject);
}

/* The block flag as its bit mask shows it: 0 none, 1 all, 2 some. */
static int BlockKind(HMAP doc, int row, int column) {
  /* One bit per element of a 256 x 256 block: 65536 / 8 = 8192 bytes. */
  static char mask[8192];
  int i, ones = 0;
  /* -1 matches none of the expected kinds, so a failed call cannot pass as an empty block. */
  if (mapBuildRstBlockMask(doc, 1, mask, sizeof mask, row, column) != 1) return -1;
  /* Only full bytes count. A block therefore reads as partly covered when at least one byte, eight
     elements, is fully set and at least one is not. */
  for (i = 0; i < (int)sizeof mask; ++i) ones += mask[i] == (char)0xFF;
  return ones == 0 ? 0 : ones == (int)sizeof mask ? 1 : 2;
}

static long FileSize(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 ? (long)st.st_size : -1;
}

/* Borders with holes, block flags, the shown frame, the nearest vertex and
   masks; a raster of 1280 x 1024 one-metre elements (5 x 4 blocks) whose
   plane X is 1024 - row and Y the column. */
static void Borders(void) {
  const char* name = Path("border.rsw");
  static char mask[8192];
  DOUBLEPOINT origin = {0, 0}, far = {500, 2000}, nearest;
  DFRAME frame;
  HOBJ outer, holes, line;
  HMAP doc, readOnly;
  int type = 0, step = 0, r, c;
  long before;
  doc = mapCreateRstExUn(Wide(name), 1280, 1024, 8, NULL, 0, 1000, 1000, 1, 1, &origin, NULL);
  CHECK(doc != 0);
  if (!doc) return;
  outer = mapCreateObject(doc, 1, 0x7FFC7FFC, 0);
  holes = mapCreateObject(doc, 1, 0x7FFC7FFC, 0);
  line = mapCreateObject(doc, 1, 0x7FFC7FFC, 0);
  CHECK(outer && holes && line);
  /* Outer: rows 10..1014, columns 0..1014; holes in blocks (1, 1) and (2, 2). */
  Square(outer, 0, 10, 0, 1014, 1014);
  Square(holes, 0, 10, 0, 1014, 1014);
  /* mapCreateSubject returns the number of the new subject, which the following Square must use;
     subject 0 is the outer contour. */
  CHECK(mapCreateSubject(holes) == 1);
  /* Rows 300 to 350 become plane X by subtraction from 1024. Block (1, 1) covers rows and columns
     256 to 511, so the hole lies wholly inside it. */
  Square(holes, 1, 1024 - 350, 300, 1024 - 300, 350);
  CHECK(mapCreateSubject(holes) == 2);
  /* Block (2, 2) covers 512 to 767, which holds this hole from 520 to 760. */
  Square(holes, 2, 1024 - 760, 520, 1024 - 520, 760);
  /* An open line of two points, used below as a contour that both the border and the mask must
     refuse. */
  mapAppendPointPlane(line, 10, 10, 0);
  mapAppendPointPlane(line, 20, 20, 0);

  CHECK(mapSetRstBorderEx(doc, 1, line, 1) == 0);
  CHECK(mapCheckExistenceRstBorder(doc, 1) == 0);
  /* Deleting an absent border counts as success. */
  CHECK(mapDeleteRstBorder(doc, 1) == 1);
  CHECK(mapGetImmediatePointOfRstBorder(doc, 1, &far, &nearest) == 0);

  /* Flag 0: the outer contour alone. */
  CHECK(mapSetRstBorderEx(doc, 1, holes, 0) == 1);
  CHECK(mapCheckExistenceRstBorder(doc, 1) == 1);
  for (r = 0; r < 4; ++r)
    for (c = 0; c < 5; ++c) {
      int inner = r >= 1 && r <= 2 && c <= 2; /* the west edge is the raster's */
      /* Block column 4 starts at column 1024, beyond the border at 1014, so it is empty. Block
         column 3 (768 to 1023) and block rows 0 and 3 are cut by the border, which leaves them
         partly covered. */
      int expected = c == 4 ? 0 : inner ? 1 : 2;
      CHECK(BlockKind(doc, r, c) == expected);
    }
  /* Flag 1: the holes cross blocks (1, 1) and (2, 2). */
  CHECK(mapSetRstBorderEx(doc, 1, holes, 1) == 1);
  CHECK(BlockKind(doc, 1, 1) == 2 && BlockKind(doc, 2, 2) == 2);
  /* Blocks without a hole keep the kinds they had under flag 0. */
  CHECK(BlockKind(doc, 1, 2) == 1 && BlockKind(doc, 2, 1) == 1 && BlockKind(doc, 0, 4) == 0);
  /* One byte short of a whole mask is refused. */
  CHECK(mapBuildRstBlockMask(doc, 1, mask, 8191, 1, 1) == 0);
  CHECK(mapBuildRstBlockMask(doc, 1, mask, sizeof mask, -1, 0) == 0);
  CHECK(mapBuildRstBlockMask(doc, 1, mask, sizeof mask, 0, -1) == 0);
  /* A block past the grid is not an error: the call succeeds with an empty mask, whereas negative
     numbers above fail. */
  CHECK(mapBuildRstBlockMask(doc, 1, mask, sizeof mask, 9, 9) == 1 && mask[0] == 0 && mask[8191] == 0);
  CHECK(mapBuildRstBlockMask(doc, 1, NULL, 100, 0, 0) == 0);

  /* The shown frame follows the border; its west edge is the raster's own. */
  CHECK(mapShowRstByBorder(doc, 1, 1) == 1 && mapCheckShowRstByBorder(doc, 1) == 1);
  CHECK(mapGetActualRstFrame(doc, &frame, 1) == 1);
  /* The contour spans X 10 to 1014 and Y 0 to 1014; the frame reaches one element further at low X
     and at high Y. */
  CHECK(frame.X1 == 9 && frame.Y1 == 0 && frame.X2 == 1014 && frame.Y2 == 1015);
  /* The answer is a vertex, not the closest spot on the edge, which would be (500, 1014). From X
     500 the corner at 10 is 490 away and the one at 1014 is 514 away, so the corner at 10 wins. */
  CHECK(mapGetImmediatePointOfRstBorder(doc, 1, &far, &nearest) == 1 && nearest.X == 10 && nearest.Y == 1014);
  mapSetRstView(doc, 1, 0);
  /* A hidden raster has no shown frame, so the view is switched back on afterwards. */
  CHECK(mapGetActualRstFrame(doc, &frame, 1) == 0);
  mapSetRstView(doc, 1, 1);

  /* Masks. */
  CHECK(mapGetRstMask(doc, 1) == 0 && mapSetShowRstByMask(doc, 1, 1) == 0);
  CHECK(mapGetShowRstByMask(doc, 0) == -1);
  CHECK(mapSetRstMask(doc, 1, line) == 0);
  CHECK(mapSetRstMask(doc, 1, outer) == 1 && mapGetRstMask(doc, 1) == 1);
  CHECK(mapSetShowRstByMask(doc, 1, 1) == 1 && mapGetShowRstByMask(doc, 1) == 1);
  /* Type 0 is refused; the pair 2 and 3 set next is what the read-only opening later finds in the
     file. */
  CHECK(mapSetRstMaskType(doc, 1, 0, 3) == 0);
  CHECK(mapSetRstMaskType(doc, 1, 2, 3) == 1);
  CHECK(mapGetRstMaskType(doc, 1, &type, &step) == 1 && type == 2 && step == 3);
  CHECK(mapSaveRst(doc, 1) != 0);
  /* The border goes only after the save, and a second deletion still succeeds. */
  CHECK(mapDeleteRstBorder(doc, 1) == 1 && mapCheckExistenceRstBorder(doc, 1) == 0);
  CHECK(mapDeleteRstBorder(doc, 1) == 1);
  /* The objects were created in this document, so they are freed while it is still open. */
  mapFreeObject(outer);
  mapFreeObject(holes);
  mapFreeObject(line);
  mapCloseData(doc);

  /* A file opened for reading only: nothing set, nothing written. */
  before = FileSize(name);
  /* This mode value opens the file for reading only: the edit answer becomes 0 and setters fail. */
  readOnly = mapOpenRst(name, (int)0x80000000u);
  CHECK(readOnly != 0);
  CHECK(mapGetRstMaskType(readOnly, 1, &type, &step) == 1 && type == 2 && step == 3);
  CHECK(mapSetRstMaskType(readOnly, 1, 4, 4) == 0);
  CHECK(mapGetRstEdit(readOnly, 1) == 0);
  mapCloseData(readOnly);
  /* Compares the length only, so it would notice growth or truncation but not bytes changed in
     place. */
  CHECK(FileSize(name) == before);
}

/* Optimisation through the raster import library beside the program: the
   blocks packed and marked, a second run finding the file done. */
static void Optimisation(void) {
  const char* name = Path("packed.rsw");
  HMAP doc = mapCreateRst(name, 600, 500, 8, NULL, 0, 1000, 10);
  long before;
  CHECK(doc != 0);
  /* The optimisation works by file name, so the document lets go of the file first. */
  mapCloseData(doc);
  CHECK(mapOptimizationRstByNameUn(Wide(Path("absent.rsw")), 0) == 0);
  CHECK(mapOptimizationRstByName(NULL, 0) == 0);
  CHECK(mapOptimizationRstByName(name, 0) == 1);
  /* Packed (compression 1) and marked as processed (state 2): left alone. */
  doc = mapOpenRst(name, 0);
  /* The state is set by hand and saved, so that the second run meets a file already marked as
     processed. */
  CHECK(mapSetRstProcessingState(doc, 1, 2) == 2 && mapSaveRst(doc, 1) != 0);
  mapCloseData(doc);
  before = FileSize(name);
  /* The run still answers 1 when there is nothing to do; the unchanged length shows that the file
     was left alone. */
  CHECK(mapOptimizationRstByNameUn(Wide(name), 0) == 1);
  CHECK(FileSize(name) == before);
  doc = mapOpenRst(name, 0);
  CHECK(mapGetRstProcessingState(doc, 1) == 2);
  mapCloseData(doc);
}

/* Null, closed and foreign handles, numbers 0, -1 and past the count. */
static void AbsentValues(void) {
  int foreign = 7;
  /* The address of a local int is a readable pointer that never came from the library, so it tests
     recognition of handles rather than a null test. */
  HMAP alien = (HMAP)&foreign, closed, doc;
  HMAP handles[3];
  COLORREF palette[256];
  DFRAME frame;
  DOUBLEPOINT point = {1, 1};
  double value;
  int i, j, lower, upper;
  /* The document checked with these numbers holds a single raster, so 2 is the first number past
     its count. */
  int numbers[] = {0, -1, 2};
  closed = mapCreateRst(Path("closed.rsw"), 8, 8, 8, NULL, 0, 1000, 10);
  mapCloseData(closed);
  handles[0] = 0;
  handles[1] = closed;
  handles[2] = alien;
  for (i = 0; i < 3; ++i) {
    HMAP h = handles[i];
    CHECK(mapGetRstCount(h) == 0);
    /* Failure values differ between functions: -1 where 0 is a valid setting, as for the view, and
       0 or an empty string elsewhere. */
    CHECK(mapGetRstView(h, 1) == -1);
    CHECK(mapSetRstView(h, 1, 1) == 0);
    CHECK(mapGetRstTransparent(h, 1) == -1);
    CHECK(mapCheckInversionRst(h, 1) == -1);
    CHECK(mapSetRstGroupView(h, -1, 0) == 0);
    CHECK(mapGetRstPalette(h, palette, 16, 1) == 0);
    CHECK(mapGetRstFrameMeters(h, &frame, 1) == 0);
    CHECK(mapSetRstLocation(h, 1, &point) == 0);
    CHECK(mapGetRstScale(h, 1, &value) == 0);
    CHECK(strcmp(mapGetRstName(h, 1), "") == 0);
    CHECK(mapCreateAndAppendRst(h, Path("never.rsw"), 8, 8, 8, NULL, 0, 1000, 10, NULL) == 0);
    CHECK(mapDeleteRst(h, 0) == 0);
    /* This call gives no answer to check; it only has to return. */
    mapCloseRst(h, 0);
  }
  doc = mapCreateRst(Path("numbers.rsw"), 8, 8, 8, NULL, 0, 1000, 10);
  CHECK(doc != 0);
  for (j = 0; j < 3; ++j) {
    int n = numbers[j];
    CHECK(mapGetRstView(doc, n) == -1);
    CHECK(mapGetRstViewOrder(doc, n) == 0);
    /* This setter reports failure as -1, unlike the scale setter below, which answers 0. */
    CHECK(mapSetRstTransparent(doc, n, 50) == -1);
    CHECK(mapGetRstTransparentColor(doc, n) == -1);
    CHECK(mapGetRstRangeScaleVisible(doc, n, &lower, &upper) == 0);
    CHECK(mapGetRstMeterInElement(doc, n, &value) == 0);
    CHECK(mapSetRstScale(doc, n, 2000) == 0);
    CHECK(mapRstFileLength(doc, n) == 0);
    CHECK(mapGetRstFrameMeters(doc, &frame, n) == 0);
  }
  mapCloseData(doc);
  /* Checked after another document has been opened and closed, so the old handle must not have
     become valid again. */
  CHECK(!mapIsMapHandleCorrect(closed));
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "the work folder is missing\n");
    return 2;
  }
  snprintf(folder, sizeof folder, "%s", argv[1]);
  mkdir(folder, 0755);
  /* Many checks provoke failures on purpose, so the library's messages are switched off before the
     first group. */
  mapMessageEnable(0);
  EveryElementSize();
  ValuesReadBack();
  Creation();
  Borders();
  Optimisation();
  AbsentValues();
  if (failures) fprintf(stderr, "%d checks failed\n", failures);
  return failures ? 1 : 0;
}
