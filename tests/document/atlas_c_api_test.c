/* The atlas interface driven from a C host through the shared library: an
   area-list map created in a temporary folder, items made through the
   object functions, picked by scale, listed, enabled, deleted, the view
   scale set from a picture size, and the atlas closed. Argument: the
   built "arealist.rsc". */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "kstals.h"
#include "kstmap.h"

static int failures = 0;
#define CHECK(cond)                                                \
  do {                                                             \
    if (!(cond)) {                                                 \
      fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #cond); \
      ++failures;                                                  \
    }                                                              \
  } while (0)

static HMAP atlas;

static void Text(HOBJ h, int code, const char* value) { mapAppendSemantic(h, code, value, (int)strlen(value) + 1); }

static void Number(HOBJ h, int code, int value) {
  char text[32];
  snprintf(text, sizeof text, "%d", value);
  Text(h, code, text);
}

/* An atlas object over the square [x0, x1] x [y0, y1] (plane metres); an
   owner of 0 makes an item, else a part of that item. Its identifier. */
static int Object(double x0, double y0, double x1, double y1, const char* path, int scale, int priority, int owner) {
  HOBJ h = mapCreateObject(atlas, 1, 0x7FFC7FFC, 0);
  int ident = owner;
  mapAppendPointPlane(h, x0, y0, 0);
  mapAppendPointPlane(h, x1, y0, 0);
  mapAppendPointPlane(h, x1, y1, 0);
  mapAppendPointPlane(h, x0, y1, 0);
  mapAppendPointPlane(h, x0, y0, 0);
  mapRegisterObjectByKey(h, "ATLASGEO");
  Text(h, 7701, path);
  Text(h, 7702, path);
  Number(h, 7703, scale);
  Number(h, 7707, priority);
  if (owner == 0) {
    CHECK(mapCommitObject(h) > 0);
    ident = mapObjectKey(h);
    Number(h, 32801, ident);
  } else {
    Number(h, 32802, owner);
  }
  CHECK(mapCommitObject(h) > 0);
  mapFreeObject(h);
  return ident;
}

static int Item(double x0, double y0, double x1, double y1, const char* path, int scale, int priority) {
  return Object(x0, y0, x1, y1, path, scale, priority, 0);
}

/* A plane point of the atlas as the geodetic point the interface takes. */
static DOUBLEPOINT At(double x, double y) {
  DOUBLEPOINT p;
  p.X = x;
  p.Y = y;
  CHECK(mapPlaneToGeo(atlas, &p.X, &p.Y) == 1);
  return p;
}

/* Deletes every item of the atlas. */
static void Empty(void) {
  ALSITEM item;
  while (alsGetItem(atlas, 1, &item)) CHECK(alsDeleteItem(atlas, item.Ident) == 1);
}

static void PickingByScale(void) {
  ALSITEM got;
  DOUBLEPOINT in = At(500, 500), out = At(5000, 5000);
  int i500, i50a, i50b, i25;
  Empty();
  i500 = Item(0, 0, 1000, 1000, "/d/a500.map", 500000, 1);
  i50a = Item(0, 0, 1000, 1000, "/d/b50.map", 50000, 1);
  i50b = Item(0, 0, 1000, 1000, "/d/c50.map", 50000, 3);
  i25 = Item(0, 0, 1000, 1000, "/d/d25.map", 25000, 5);
  (void)i500;
  (void)i25;
  /* Down from 100,000: the 50,000 items, priority 3 over 1. */
  memset(&got, 0, sizeof got);
  CHECK(alsGoItemDownByScale(atlas, 100000, &in, &got) == 1);
  CHECK(got.Ident == i50b && got.Scale == 50000 && got.Priority == 3);
  CHECK(strcmp(got.Name, "/d/c50.map") == 0);
  /* Equal priorities: the first in object order. */
  CHECK(alsSetItemPriority(atlas, i50b, 1) == 1);
  CHECK(alsGoItemDownByScale(atlas, 100000, &in, &got) == 1 && got.Ident == i50a);
  /* Negative priorities are never taken, even as the only candidates (a
     stored 0 reads as the default 1). */
  CHECK(alsSetItemPriority(atlas, i50a, -1) == 1);
  CHECK(alsSetItemPriority(atlas, i50b, -2) == 1);
  CHECK(alsGoItemDownByScale(atlas, 100000, &in, &got) == 0);
  /* A point outside every outline, and no point at all. */
  CHECK(alsSetItemPriority(atlas, i50a, 2) == 1);
  CHECK(alsGoItemDownByScale(atlas, 100000, &out, &got) == 0);
  CHECK(alsGoItemDownByScale(atlas, 100000, NULL, &got) == 1 && got.Ident == i50a);
  CHECK(alsGoItemDownByScale(atlas, 100000, &in, NULL) == 0);
  CHECK(alsGoItemDownByScale(0, 100000, &in, &got) == 0);
  /* From an item: the scale of the 500,000 item. */
  CHECK(alsGoItemDown(atlas, i500, &in, &got) == 1 && got.Ident == i50a);
  CHECK(alsGoItemDown(atlas, i500, NULL, NULL) == 0);
  CHECK(alsGoItemDown(atlas, 999999, &in, &got) == 0);
  /* Up from 50,000 ... */
  Empty();
  Item(0, 0, 1000, 1000, "/d/e25.map", 25000, 1);
  {
    int i100 = Item(0, 0, 1000, 1000, "/d/f100.map", 100000, 1);
    int i1m = Item(0, 0, 1000, 1000, "/d/g1m.map", 1000000, 1);
    int huge = Item(0, 0, 1000, 1000, "/d/h.map", 400000000, 1);
    CHECK(alsGoItemUpByScale(atlas, 50000, &in, &got) == 1 && got.Ident == i100);
    CHECK(alsGoItemUp(atlas, i100, &in, &got) == 1 && got.Ident == i1m);
    /* ... and a scale beyond 320,000,000 is never chosen. */
    CHECK(alsGoItemUpByScale(atlas, 2000000, &in, &got) == 0);
    (void)huge;
  }
}

/* Picking at a point follows edits of the atlas: an outline moved away,
   an item deleted, an item added where none was. */
static void PickingFollowsEdits(void) {
  ALSITEM got;
  DOUBLEPOINT near = At(500, 500), far = At(5500, 5500), third = At(8500, 500);
  HOBJ h;
  int item, other, k;
  Empty();
  item = Item(0, 0, 1000, 1000, "/d/moved.map", 50000, 1);
  CHECK(alsGoItemDownByScale(atlas, 100000, &near, &got) == 1 && got.Ident == item);
  CHECK(alsGoItemDownByScale(atlas, 100000, &far, &got) == 0);
  /* The same object count and the same number: only its points change. */
  h = mapCreateObject(atlas, 1, 0x7FFC7FFC, 0);
  CHECK(alsSeekItem(atlas, h, item, 0) != 0);
  for (k = 1; k <= mapPointCount(h, 0); ++k)
    CHECK(mapUpdatePointPlane(h, mapXPlane(h, k, 0) + 5000, mapYPlane(h, k, 0) + 5000, k, 0) != 0);
  CHECK(mapCommitObject(h) > 0);
  mapFreeObject(h);
  CHECK(alsGoItemDownByScale(atlas, 100000, &near, &got) == 0);
  CHECK(alsGoItemDownByScale(atlas, 100000, &far, &got) == 1 && got.Ident == item);
  CHECK(alsDeleteItem(atlas, item) == 1);
  CHECK(alsGoItemDownByScale(atlas, 100000, &far, &got) == 0);
  other = Item(8000, 0, 9000, 1000, "/d/added.map", 25000, 1);
  CHECK(alsGoItemDownByScale(atlas, 100000, &third, &got) == 1 && got.Ident == other);
}

static void PartsSelectTheirItem(void) {
  ALSITEM got;
  DOUBLEPOINT inPart = At(2500, 500);
  int item;
  Empty();
  item = Item(0, 0, 1000, 1000, "/d/sheets.map", 10000, 1);
  Object(2000, 0, 3000, 1000, "/d/sheets.map", 10000, 1, item);
  CHECK(alsGoItemDownByScale(atlas, 25000, &inPart, &got) == 1 && got.Ident == item);
  /* Enabling: mode 1 when a coarser item holds the point, else a finer. */
  CHECK(alsEnableItem(atlas, 5000, &inPart, 1) == 1);
  CHECK(alsEnableItem(atlas, 10000, &inPart, 1) == 0);
  CHECK(alsEnableItem(atlas, 25000, &inPart, 2) == 1);
  CHECK(alsEnableItem(atlas, 10000, &inPart, 2) == 0);
  CHECK(alsEnableItem(atlas, 10000, &inPart, 0) == 1);
  {
    DOUBLEPOINT out = At(9000, 9000);
    CHECK(alsEnableItem(atlas, 10000, &out, 0) == 0);
  }
  CHECK(alsEnableItem(atlas, 5000, NULL, 1) == 1);
  /* Deleting removes the item and its part. */
  CHECK(alsDeleteItem(atlas, item) == 1);
  CHECK(alsGetItemCount(atlas) == 0);
  CHECK(alsEnableItem(atlas, 10000, NULL, 0) == 0);
  CHECK(alsDeleteItem(atlas, item) == 0);
}

static void ItemLists(void) {
  ALSITEM list[8];
  int sheets, a, b;
  Empty();
  /* A three-sheet data set, two items of equal scale and one of scale 0. */
  sheets = Item(0, 0, 1000, 1000, "/d/three.map", 50000, 1);
  Object(1000, 0, 2000, 1000, "/d/three.map", 50000, 1, sheets);
  Object(2000, 0, 3000, 1000, "/d/THREE.map", 50000, 1, sheets);
  a = Item(0, 0, 1000, 1000, "/d/a.map", 100000, 1);
  b = Item(0, 0, 1000, 1000, "/d/b.map", 100000, 1);
  Item(0, 0, 1000, 1000, "/d/zero.map", 0, 1);
  memset(list, 0, sizeof list);
  CHECK(alsItemListEx(atlas, list, 8, NULL) == 3);
  CHECK(list[0].Ident == b && list[1].Ident == a && list[2].Ident == sheets);
  CHECK(alsItemListEx(atlas, list, 2, NULL) == 2);
  CHECK(alsItemListEx(atlas, list, 0, NULL) == 0);
  CHECK(alsItemListEx(atlas, NULL, 8, NULL) == 0);
  {
    /* Only the data set whose third sheet holds the point. */
    DOUBLEPOINT p = At(2500, 500);
    CHECK(alsItemListEx(atlas, list, 8, &p) == 1 && list[0].Ident == sheets);
  }
}

static void PictureSize(void) {
  int32_t w = 0, h = 0;
  double before;
  mapGetPictureSize(atlas, &w, &h);
  before = mapGetRealShowScale(atlas);
  CHECK(w > 8 && h > 8 && before > 0);
  /* Half the picture's inner size doubles the fit: half the scale. */
  CHECK(alsSetPictureSize(atlas, (w - 8) / 2, (h - 8) / 2) != 0);
  {
    double after = mapGetRealShowScale(atlas);
    CHECK(after > before * 0.49 && after < before * 0.51);
  }
  CHECK(alsSetPictureSize(atlas, 0, 300) == 0);
  CHECK(alsSetPictureSize(atlas, 500, -1) == 0);
  CHECK(alsSetPictureSize(0, 500, 300) == 0);
}

int main(int argc, char** argv) {
  char folder[] = "/tmp/kst_atlas_c_XXXXXX";
  char path[512], rsc[512], command[1200];
  if (argc < 2 || mkdtemp(folder) == NULL) return 2;
  mapMessageEnable(0);
  snprintf(rsc, sizeof rsc, "%s/arealist.rsc", folder);
  snprintf(command, sizeof command, "cp '%s' '%s'", argv[1], rsc);
  if (system(command) != 0) return 2;
  snprintf(path, sizeof path, "%s/atlas.sitx", folder);
  CHECK(alsCreateAreaList(NULL, 0) == 0);
  atlas = alsCreateAreaListEx(path, rsc, 1);
  CHECK(atlas != 0);
  if (atlas != 0) {
    CHECK(alsIsGlobalAreaList(atlas) == 0);
    alsCloseAreaList(atlas);
  }
  snprintf(path, sizeof path, "%s/world.sitx", folder);
  atlas = alsCreateAreaListEx(path, NULL, 0);
  CHECK(atlas != 0);
  if (atlas != 0) {
    CHECK(alsIsGlobalAreaList(atlas) != 0);
    PickingByScale();
    PickingFollowsEdits();
    PartsSelectTheirItem();
    ItemLists();
    PictureSize();
    alsCloseAreaList(atlas);
  }
  snprintf(command, sizeof command, "rm -rf '%s'", folder);
  if (system(command) != 0) ++failures;
  if (failures) fprintf(stderr, "%d failures\n", failures);
  return failures ? 1 : 0;
}
