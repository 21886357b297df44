/* Quality matrices from a C host: a matrix created with a palette,
   described, given values, names, a diapason and a two-interval palette,
   closed and reopened with everything back; and the failure answers for
   null and closed documents. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/c_check.h"
#include "kstmap.h"

/* Creates one matrix file in the scratch folder, fills and labels it through the open document,
   closes it, then checks a second document opened from the same path, so the second half sees only
   what reached the file. The stages build on one another: creation gives 5 colours, the
   two-interval call leaves 4, and the reopened half expects those 4. Wide and SameWide carry plain
   text to and from the wide-character calls; Wide hands out four static buffers in turn, so a
   result lasts for three further calls. */
static const WCHAR* Wide(const char* text) {
  static WCHAR wide[4][512];
  static int next = 0;
  WCHAR* out = wide[next++ % 4];
  size_t i = 0;
  for (; text[i] && i + 1 < 512; ++i) out[i] = (WCHAR)(unsigned char)text[i];
  out[i] = 0;
  return out;
}

/* When a is the shorter text, its terminator differs from b[i] and ends the loop, so a is not read
   past its end. */
static int SameWide(const WCHAR* a, const char* b) {
  size_t i = 0;
  for (; b[i]; ++i)
    if (a[i] != (WCHAR)(unsigned char)b[i]) return 0;
  return a[i] == 0;
}

int main(int argc, char** argv) {
  char path[600];
  BUILDMTW parm;
  MTRDESCRIBEUN describe;
  MTRCOLORDESCEX band;
  COLORREF palette[5] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFFFFFF};
  COLORREF got[10];
  /* lowest starts at -1 so that the 0 expected after reopening must have been written by the call. */
  double limits[3] = {12.5, 25, 50}, back[3], lowest = -1;
  WCHAR text[64];
  HMAP doc;
  int r, c;
  if (argc < 2) {
    fprintf(stderr, "usage: %s <scratch folder>\n", argv[0]);
    return 2;
  }
  mkdir(argv[1], 0755);
  /* snprintf returns the length it needed, so a result of sizeof path or more means the name was
     cut. */
  if (snprintf(path, sizeof path, "%s/grid.mtq", argv[1]) >= (int)sizeof path) {
    fprintf(stderr, "path too long\n");
    return 2;
  }
  /* A grid left by an earlier run must not be mistaken for the new one. */
  unlink(path);

  memset(&parm, 0, sizeof parm);
  parm.RecordLength = 136;
  parm.SkipSpaceCheck = 1;
  parm.LocationX = 1000;
  parm.LocationY = 2000;
  parm.WidthMeters = parm.HeightMeters = 80;
  parm.MeterInElement = 10;
  parm.ElementBytes = 4;
  parm.HeightUnit = 2; /* centimetres */
  parm.Scale = 10000;
  doc = mapCreateMtq(path, &parm, NULL, palette, 5);
  CHECK(doc != 0);
  if (!doc) return 1;
  /* The record was zeroed and UserLabel left unset, so the 1 was written into the caller's record
     by the creation. */
  CHECK(parm.UserLabel == 1);
  CHECK(mapGetMtqCount(doc) == 1 && mapGetMtqPaletteCount(doc, 1) == 5);
  /* 80 m at 10 m an element gives 8 each way. */
  CHECK(mapGetMtqWidthInElement(doc, 1) == 8 && mapGetMtqHeightInElement(doc, 1) == 8);
  /* An 8 x 8 grid of values r * 8 + c (row 0 along the south edge here). */
  for (r = 0; r < 8; ++r)
    for (c = 0; c < 8; ++c) CHECK(mapPutMtqValue(doc, 1, 1005 + 10 * r, 2005 + 10 * c, r * 8 + c + 0.25) == 1);
  /* The values put run only from 0.25 to 63.25; the MaximumHeight near 100 checked after reopening
     follows this range instead. */
  CHECK(mapSetMtqShowRange(doc, 1, 0, 100) == 1);
  CHECK(mapSetMtqValueName(doc, 1, Wide("Nitrate")) == 1);
  CHECK(mapSetMtqUnitName(doc, 1, Wide("mg/kg")) == 1);
  CHECK(mapSetMtqUserName(doc, 1, "field 7") == 1);
  CHECK(mapSetMtqPaletteDiapason(doc, limits, 3, 1) == 1);
  CHECK(mapSetMtqTwoIntervalPalette(doc, 0x000000, 0x0000FF, 0x00FFFF, 4, 2, 1) == 1);
  CHECK(mapGetMtqPalette(doc, got, 4, 1) == 1 && got[0] == 0 && got[2] == 0x0000FF && got[3] == 0x00FFFF);
  mapCloseData(doc);

  doc = mapOpenMtq(path, 0);
  CHECK(doc != 0);
  if (!doc) return 1;
  CHECK(mapGetMtqDescribeUn(doc, 1, &describe) == 1);
  CHECK(describe.ElementInPlane == 10 && describe.FrameMeters.X1 == 1000 && describe.FrameMeters.Y2 == 2080);
  CHECK(describe.MaximumHeight > 99.99 && describe.MaximumHeight < 100.01 && describe.UserLabel == 1);
  for (r = 0; r < 8; ++r)
    for (c = 0; c < 8; ++c) {
      double v = mapGetMtqValue(doc, 1, 1005 + 10 * r, 2005 + 10 * c);
      /* A margin of 0.001 stands in for equality, as the double has passed through a 4-byte
         element. */
      CHECK(v > r * 8 + c + 0.249 && v < r * 8 + c + 0.251);
    }
  CHECK(mapGetMtqValueName(doc, 1, text, sizeof text) == 1 && SameWide(text, "Nitrate"));
  CHECK(mapGetMtqUnitName(doc, 1, text, sizeof text) == 1 && SameWide(text, "mg/kg"));
  CHECK(mapGetMtqUserName(doc, 1) != NULL && strcmp(mapGetMtqUserName(doc, 1), "field 7") == 0);
  CHECK(mapGetMtqPaletteCount(doc, 1) == 4);
  CHECK(mapGetMtqPalette(doc, got, 4, 1) == 1 && got[0] == 0 && got[2] == 0x0000FF && got[3] == 0x00FFFF);
  CHECK(mapGetMtqPaletteDiapason(doc, &lowest, back, 3, 1) == 1);
  CHECK(lowest == 0 && back[0] == 12.5 && back[1] == 25 && back[2] == 50);
  /* Colours count from 0: colour 2 spans the second limit, 25, to the third, 50. */
  CHECK(mapGetMtqColorDescEx(doc, 1, 2, &band) == 1 && band.Value == 25 && band.ValueTo == 50 && band.Color == 0x0000FF);
  CHECK(mapGetMtqName(doc, 1) != NULL && strcmp(mapGetMtqName(doc, 1), path) == 0);
  CHECK(mapGetMtqNumberByName(doc, path) == 1);
  mapCloseData(doc);

  /* Null and closed documents. */
  CHECK(mapGetMtqCount(0) == 0 && mapGetMtqView(0, 1) == -1 && mapGetMtqName(0, 1) == NULL);
  /* doc still holds the handle closed above, which must be refused like a null one. */
  CHECK(mapGetMtqPaletteDiapason(doc, &lowest, back, 3, 1) == 0);
  CHECK(mapSaveMtqPalette(doc, palette, 5, 1) == 0);
  CHECK(mapOpenMtq(NULL, 0) == 0);
  CHECK(mapDeleteMtq(0, 1) == 0);

  doc = mapOpenMtq(path, 0);
  CHECK(doc != 0 && mapDeleteMtq(doc, 1) == 1);
  /* Deleting the matrix from the document removes its file too, which lets rmdir find the folder
     empty. */
  CHECK(access(path, F_OK) != 0);
  if (doc) mapCloseData(doc);
  rmdir(argv[1]);
  if (failures) fprintf(stderr, "%d checks failed\n", failures);
  return failures ? 1 : 0;
}
