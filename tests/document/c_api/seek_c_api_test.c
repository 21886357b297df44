/* The document's search and sample interface from C: the empty-handle rule
   of the total search, the map rules, access for all or none, samples by
   sheet name (a prefix adds, only the whole name removes), an area from a
   frame given either way round, the point at distance 0, and null and
   unbound handles. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "common/c_check.h"
#include "kstmap.h"

/* Runs the library's seek and sample calls against seek.map and compares results with the sheets,
   numbers and keys that map is expected to hold. Null handles come first, then one document serves
   the remaining checks, so the order matters: each group restores the seek rule, the access or the
   sample that the next relies on. The total of 25 objects, taken early, is the yardstick for the
   later access and inversion checks. */
static char folder[4096];

struct Found {
  int sheet, number, key;
};

/* Each call seeks with a newly created handle, so no earlier position carries over. A failed seek
   leaves all three fields 0, which is how a caller sees that nothing was found. */
static struct Found Seek(HMAP doc, int flags) {
  struct Found f = {0, 0, 0};
  HOBJ h = mapCreateObject(doc, 1, 0x7FFC7FFC, 0);
  if (h && mapTotalSeekObject(doc, h, flags)) {
    f.sheet = mapGetListNumber(h);
    f.number = mapObjectNumber(h);
    f.key = mapObjectKey(h);
  }
  mapFreeObject(h);
  return f;
}

/* Lists the sampled keys of sheet 1, then sheet 2, in sample order, so two lists can be compared
   byte by byte. Sample numbers start at 1, and a full array cuts the list at room. */
static int SampleKeys(HSELECT s, int* keys, int room) {
  int n = 0, sheet, k;
  for (sheet = 1; sheet <= 2; ++sheet)
    for (k = 1; k <= mapGetSampleCount(s, sheet) && n < room; ++k) keys[n++] = mapGetSampleByNumber(s, sheet, k);
  return n;
}

int main(int argc, char** argv) {
  char path[4200];
  HMAP doc;
  HOBJ h;
  HSELECT s, r;
  struct Found first, last, afterEmpty, beforeEmpty;
  DFRAME border, half, reversed;
  DOUBLEPOINT out;
  int count, a[64], b[64], na, nb;
  /* Spelt out character by character because WCHAR need not be wchar_t, so an L"..." literal might
     not fit. */
  static const WCHAR prefix[] = {'M', '-', 'n', 'o', 0};
  static const WCHAR whole[] = {'M', '-', 'N', 'O', 'R', 'T', 'H', 0};
  if (argc < 2) {
    fprintf(stderr, "the folder of the map is missing\n");
    return 2;
  }
  snprintf(folder, sizeof folder, "%s", argv[1]);
  /* The longest folder is 4095 characters; with "/seek.map" and the zero that makes 4105, within
     the 4200 of path. */
  snprintf(path, sizeof path, "%s/seek.map", folder);
  mapMessageEnable(0);

  /* Null handles. */
  CHECK(mapGetTotalSeekMapRule(0) == 0);
  CHECK(mapTotalSeekObject(0, 0, 0) == 0);
  CHECK(mapIsSample(0) == 0 && mapInvertSample(0) == 0 && mapClearSample(0) == 0);
  CHECK(mapSelectSample(0, "M", 1) == 0 && mapUnselectSampleUn(0, whole, 1) == 0);
  CHECK(mapSelectSeekAreaFrame(0, 0, 0, 0, 0, 0, 0) == 0);
  CHECK(mapSeekNearVirtualPoint(0, 0, 0, 0) == 0);
  CHECK(mapFreezeMapContents(0) == 0 && mapUnselectArea(0) == 0);

  doc = mapOpenData(path, 0);
  CHECK(doc != 0);
  if (!doc) return 1;
  CHECK(mapGetTotalSeekMapRule(doc) == -1);

  /* The empty handle: flag 4 gives the first object, flag 8 the last. */
  first = Seek(doc, 0);
  last = Seek(doc, 2);
  afterEmpty = Seek(doc, 4);
  beforeEmpty = Seek(doc, 8);
  /* Exact values here keep the two comparisons below from passing on results that are all zero. */
  CHECK(first.sheet == 1 && first.number == 1 && first.key == 100);
  CHECK(last.sheet == 2 && last.number == 5 && last.key == 204);
  CHECK(afterEmpty.sheet == first.sheet && afterEmpty.number == first.number);
  CHECK(beforeEmpty.sheet == last.sheet && beforeEmpty.number == last.number);

  /* Rule -2: nothing is sought. */
  count = mapTotalSeekObjectCount(doc);
  CHECK(count == 25);
  CHECK(mapSetTotalSeekMapRule(doc, -2) == -2);
  CHECK(mapTotalSeekObjectCount(doc) == 0);
  CHECK(Seek(doc, 0).key == 0);
  /* This object stays in h until the end: its test flips from 0 to 1 with the rule, and the point
     and area calls use it again. */
  h = mapCreateObject(doc, 1, 0x7FFC7FFC, 0);
  CHECK(mapReadObjectByNumber(doc, 0, h, 1, 2) != 0);
  CHECK(mapTotalTestObject(doc, h) == 0);
  CHECK(mapSetTotalSeekMapRule(doc, -1) == -1);
  CHECK(mapTotalTestObject(doc, h) == 1);
  /* The setter answers with the rule it accepted, so 0 marks 7 as refused. */
  CHECK(mapSetTotalSeekMapRule(doc, 7) == 0);
  CHECK(mapSetTotalSeekMapRule(doc, -1) == -1);

  /* Access 0 selects nothing, access 1 everything. */
  CHECK(mapSetTotalSeekAccess(doc, 0) == 1);
  CHECK(mapTotalSeekObjectCount(doc) == 0);
  CHECK(mapSetTotalSeekAccess(doc, 1) == 1);
  CHECK(mapTotalSeekObjectCount(doc) == count);

  /* Samples by sheet name. */
  s = mapCreateMapSelectContext(doc);
  CHECK(s != 0);
  /* Trailing spaces and letter case do not matter. A new key gives 1, one already sampled -1, an
     unmatched one 0. */
  CHECK(mapSelectSample(s, "M-no  ", 103) == 1);
  CHECK(mapSelectSample(s, "M-no", 103) == -1);
  CHECK(mapSelectSample(s, "M-no", 999) == 0);
  CHECK(mapSelectSampleUn(s, prefix, 104) == 1);
  CHECK(mapGetSampleCount(s, 1) == 2);
  CHECK(mapUnselectSampleUn(s, prefix, 103) == 0);
  CHECK(mapUnselectSampleUn(s, whole, 103) == 1);
  CHECK(mapUnselectSample(s, "m-north", 104) == 1);
  CHECK(mapGetSampleCount(s, 1) == 0);
  CHECK(mapSelectSampleByList(s, 0, 100) == 0);
  CHECK(mapSelectSampleByList(s, 2, 201) == 1);
  CHECK(mapGetSampleByNumber(s, 2, 1) == 201);
  /* Key 201 must go, or it could turn up in s but not in r below. */
  CHECK(mapClearSample(s) == 1 && mapIsSample(s) == 0);

  /* The same area from a frame given either way round. */
  CHECK(mapGetTotalSeekBorder(doc, &border) == 1);
  half = border;
  half.X2 = (border.X1 + border.X2) / 2;
  reversed.X1 = half.X2, reversed.X2 = half.X1, reversed.Y1 = half.Y2, reversed.Y2 = half.Y1;
  r = mapCreateMapSelectContext(doc);
  CHECK(mapSelectSeekAreaFrame(s, &half, 0, 0, 1, 0, 1) == 1);
  CHECK(mapSelectSeekAreaFrame(r, &reversed, 0, 0, 1, 0, 1) == 1);
  na = SampleKeys(s, a, 64);
  nb = SampleKeys(r, b, 64);
  /* Neither nothing nor everything: otherwise the frame could be ignored and both lists still
     match. */
  CHECK(na > 0 && na < count);
  CHECK(na == nb && memcmp(a, b, sizeof(int) * (size_t)na) == 0);
  CHECK(mapIsSample(s) == 1 && mapGetAreaSelectFlag(s) == 0);
  CHECK(mapInvertSample(s) == 1);
  /* This overwrites a with the complement, so the last check compares only the count. */
  CHECK(SampleKeys(s, a, 64) == count - na);
  CHECK(mapSetInversionSelect(s, 1) == 1 && mapGetInversionSelect(s) == 1);
  CHECK(SampleKeys(s, a, 64) == na);

  /* The point at distance 0 is point `start`. */
  CHECK(mapSeekVirtualPointByDistanceWithHeight(doc, h, 3, 0, &out, 0) == -3);
  CHECK(mapSeekVirtualPointByDistanceWithHeight(0, h, 3, 0, &out, 0) == 0);
  CHECK(mapSelectArea(doc, h, 0, 0, 1, 0, NULL, 0) == 0);
  CHECK(mapUnselectArea(doc) == 1);
  CHECK(mapFreezeMapContents(doc) == 1 && mapDefreezeMapContents(doc) == 1);

  mapDeleteSelectContext(s);
  mapDeleteSelectContext(r);
  mapFreeObject(h);
  mapCloseData(doc);
  if (failures) fprintf(stderr, "%d checks failed\n", failures);
  /* Not the count itself, since 256 failures would wrap to exit status 0 on POSIX. */
  return failures ? 1 : 0;
}
