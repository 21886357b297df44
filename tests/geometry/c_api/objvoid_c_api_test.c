/* The voids of an area from C through the shared library, on a copy of the
   metric test map (argument: its folder): covering areas are written into
   the map, the voids of an area with a hole are made in the main map and
   in a user map, and their union is judged against GEOS's difference of
   the area and the unary union of the covers cut to it. One undo removes
   them all; a reply of 0x590 to a percentage cancels with nothing written;
   a file of the temporary map's name is left as it was; bad arguments give
   0. Two thousand random covers in whole metres over a field of their own
   check the reduction at scale; a cover with a hole leaves the hole's
   space as a void of its own; voids meeting at a single point are
   separate voids, or a void and its hole. Exits non-zero when a check fails. */
#include <geos_c.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kstmap.h"

#include "common/c_check.h"

static const double kX = 6000000, kY = 500000; /* the map's corner (plane metres) */
static const int kCoverKind = 71111110;         /* the classifier's area kind */
static const int kVoidCode = 2;                  /* a service kind of localization area */
static GEOSContextHandle_t geos;

static HOBJ Box(HMAP doc, double x1, double y1, double x2, double y2) {
  HOBJ h = mapCreateObject(doc, 1, 0x7FFC7FFC, 0);
  mapRegisterObject(h, kCoverKind, 1);
  mapAppendPointPlane(h, kX + x1, kY + y1, 0);
  mapAppendPointPlane(h, kX + x1, kY + y2, 0);
  mapAppendPointPlane(h, kX + x2, kY + y2, 0);
  mapAppendPointPlane(h, kX + x2, kY + y1, 0);
  mapAppendPointPlane(h, kX + x1, kY + y1, 0);
  return h;
}

/* A cover of `count` corners (closed here). */
static HOBJ Shape(HMAP doc, const double* xy, int count) {
  HOBJ h = mapCreateObject(doc, 1, 0x7FFC7FFC, 0);
  int k;
  mapRegisterObject(h, kCoverKind, 1);
  for (k = 0; k <= count; ++k) mapAppendPointPlane(h, kX + xy[2 * (k % count)], kY + xy[2 * (k % count) + 1], 0);
  return h;
}

static void AddHole(HOBJ h, double x1, double y1, double x2, double y2) {
  int n = mapCreateSubject(h);
  mapAppendPointPlane(h, kX + x1, kY + y1, n);
  mapAppendPointPlane(h, kX + x2, kY + y1, n);
  mapAppendPointPlane(h, kX + x2, kY + y2, n);
  mapAppendPointPlane(h, kX + x1, kY + y2, n);
  mapAppendPointPlane(h, kX + x1, kY + y1, n);
}

static GEOSGeometry* RingOf(HOBJ h, int subject) {
  int k, count = mapPointCount(h, subject);
  GEOSCoordSequence* s = GEOSCoordSeq_create_r(geos, (unsigned)count, 2);
  for (k = 0; k < count; ++k) {
    GEOSCoordSeq_setX_r(geos, s, (unsigned)k, mapXPlane(h, k + 1, subject) - kX);
    GEOSCoordSeq_setY_r(geos, s, (unsigned)k, mapYPlane(h, k + 1, subject) - kY);
  }
  return GEOSGeom_createLinearRing_r(geos, s);
}

/* The object as a GEOS polygon with its holes. */
static GEOSGeometry* PolygonOf(HOBJ h) {
  int n, holes = mapPolyCount(h) - 1;
  GEOSGeometry **inner = malloc(sizeof(GEOSGeometry*) * (size_t)(holes > 0 ? holes : 1)), *polygon;
  for (n = 0; n < holes; ++n) inner[n] = RingOf(h, n + 1);
  polygon = GEOSGeom_createPolygon_r(geos, RingOf(h, 0), inner, (unsigned)(holes > 0 ? holes : 0));
  free(inner);
  return polygon;
}

static int foundHoles = 0;

/* The areas the document's search finds: those of code `code` only, or
   every area for code 0. Their number; their union through *all. */
static int Found(HMAP doc, int code, GEOSGeometry** all) {
  HOBJ h = mapCreateObject(doc, 1, 0x7FFC7FFC, 0);
  GEOSGeometry* parts[4096];
  int n = 0, flags = 0;
  foundHoles = 0;
  while (mapTotalSeekObject(doc, h, flags)) {
    flags = 4;
    if (mapObjectLocal(h) != 1 || (code && mapObjectCode(h) != code)) continue;
    foundHoles += mapPolyCount(h) - 1;
    if (n < 4096) parts[n++] = PolygonOf(h);
  }
  mapFreeObject(h);
  if (all) {
    GEOSGeometry* collection = GEOSGeom_createCollection_r(geos, GEOS_GEOMETRYCOLLECTION, parts, (unsigned)n);
    *all = GEOSUnaryUnion_r(geos, collection);
    GEOSGeom_destroy_r(geos, collection);
  } else {
    int i;
    for (i = 0; i < n; ++i) GEOSGeom_destroy_r(geos, parts[i]);
  }
  return n;
}

static double Area(const GEOSGeometry* g) {
  double area = -1;
  GEOSArea_r(geos, g, &area);
  return area;
}

/* The polygons of a polygonal geometry. */
static int Polygons(const GEOSGeometry* g) {
  if (GEOSisEmpty_r(geos, g)) return 0;
  return GEOSGeomTypeId_r(geos, g) == GEOS_POLYGON ? 1 : GEOSGetNumGeometries_r(geos, g);
}

/* The holes of a polygonal geometry's polygons. */
static int Holes(const GEOSGeometry* g) {
  int i, n = 0;
  if (GEOSisEmpty_r(geos, g)) return 0;
  if (GEOSGeomTypeId_r(geos, g) == GEOS_POLYGON) return GEOSGetNumInteriorRings_r(geos, g);
  for (i = 0; i < GEOSGetNumGeometries_r(geos, g); ++i) n += GEOSGetNumInteriorRings_r(geos, GEOSGetGeometryN_r(geos, g, i));
  return n;
}

static int cancelAt = -1, percents = 0, starts = 0, ends = 0;

static LRESULT Notices(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  (void)window;
  (void)lparam;
  if (message != 0x590) return 0;
  if ((intptr_t)wparam == -1) ++starts;
  if ((intptr_t)wparam == -2) ++ends;
  if ((intptr_t)wparam >= 0) {
    ++percents;
    if (cancelAt >= 0 && percents > cancelAt) return 0x590;
  }
  return 0;
}

static long FileSize(const char* name) {
  FILE* f = fopen(name, "rb");
  long size;
  if (!f) return -1;
  fseek(f, 0, SEEK_END);
  size = ftell(f);
  fclose(f);
  return size;
}

/* The voids made into `site` against GEOS (their number, their holes',
   their union), then undone. */
static void CheckVoids(HMAP doc, HSITE site, HOBJ area, GEOSGeometry* expected) {
  GEOSGeometry *made = 0, *diff;
  ACTIONHEAD head;
  double sides = 0;
  const int sites = mapGetSiteCount(doc), mainActions = mapLogCount(doc, 0), actions = mapLogCount(doc, site);
  const int count = mapCreateObjectVoid(doc, site, area, kVoidCode);
  CHECK(count == Polygons(expected));
  CHECK(Found(doc, kVoidCode, &made) == count);
  CHECK(foundHoles == Holes(expected)); /* a hole touching its shell stays a hole */
  CHECK(mapGetSiteCount(doc) == sites); /* the temporary map is gone */
  /* Within the tolerance (0.001 m) along every side. */
  GEOSLength_r(geos, expected, &sides);
  diff = GEOSSymDifference_r(geos, made, expected);
  CHECK(fabs(Area(made) - Area(expected)) < 1e-3 * sides);
  CHECK(Area(diff) < 1e-3 * sides);
  GEOSGeom_destroy_r(geos, diff);
  GEOSGeom_destroy_r(geos, made);
  /* One action of the target map's journal holds them; undoing it removes
     them all. The main map's journal has no action of a user map's voids. */
  CHECK(mapLogCount(doc, site) == actions + 1);
  if (mapGetSiteNumber(doc, site) > 0) CHECK(mapLogCount(doc, 0) == mainActions);
  CHECK(mapReadLastAction(doc, site, &head) > 0 && head.Type == 4001);
  CHECK(mapLogAbolitionLastAction(doc, site) != 0);
  CHECK(Found(doc, kVoidCode, 0) == 0);
}

/* Compares the voids of the field among the covers committed so far with
   GEOS's field minus the covers, then frees the field. `found` is the count
   of covers expected in the document, `voids` and `holes` those of GEOS's
   answer (each -1 where the case does not fix it). */
static void CheckFieldAgainstGeos(HMAP doc, HOBJ field, int found, int voids, int holes) {
  GEOSGeometry *fieldGeom = PolygonOf(field), *all = 0, *inside, *left;
  const int n = Found(doc, 0, &all);
  if (found >= 0) CHECK(n == found);
  inside = GEOSIntersection_r(geos, all, fieldGeom);
  left = GEOSDifference_r(geos, fieldGeom, inside);
  if (voids >= 0) CHECK(Polygons(left) == voids);
  if (holes >= 0) CHECK(Holes(left) == holes);
  CheckVoids(doc, (HSITE)doc, field, left);
  GEOSGeom_destroy_r(geos, left);
  GEOSGeom_destroy_r(geos, inside);
  GEOSGeom_destroy_r(geos, all);
  GEOSGeom_destroy_r(geos, fieldGeom);
  mapFreeObject(field);
}

int main(int argc, char** argv) {
  char path[4200], keep[4200], extra[4200];
  WCHAR user[4200], rsc[4200];
  HMAP doc;
  HOBJ area, covers[5], line;
  HSITE site;
  GEOSGeometry *areaGeom, *coverUnion, *cut, *expected;
  size_t i;
  FILE* f;
  if (argc < 2) return 2;
  snprintf(path, sizeof path, "%s/metric.sit", argv[1]);
  mapMessageEnable(0);
  geos = GEOS_init_r();
  doc = mapOpenData(path, 0);
  CHECK(doc != 0);
  if (!doc) return 1;

  /* The map's line and far triangle have the voids' code: they go first. */
  {
    HOBJ h = mapCreateObject(doc, 1, 0x7FFC7FFC, 0);
    int flags = 0, deleted = 0;
    while (mapTotalSeekObject(doc, h, flags)) {
      flags = 4;
      if (mapObjectCode(h) == kVoidCode && mapDeleteObject(h)) ++deleted;
    }
    CHECK(deleted == 2);
    mapFreeObject(h);
  }
  /* Covers: one inside the area, one across it and the first, one over its
     corner, one small inside (the map's square 0..1000 covers the middle). */
  covers[0] = Box(doc, -400, 300, -100, 700);
  covers[1] = Box(doc, -300, 100, -200, 900);
  covers[2] = Box(doc, 1100, 700, 1600, 900);
  covers[3] = Box(doc, 1400, 300, 1450, 350);
  covers[4] = Box(doc, 5000, 5000, 5100, 5100); /* apart */
  for (i = 0; i < 5; ++i) CHECK(mapCommitObject(covers[i]) != 0);
  /* The area, with a hole of its own outside every cover: its holes take
     no part, so the space of the hole is a void too. */
  area = Box(doc, -500, 200, 1500, 800);
  AddHole(area, 1200, 400, 1300, 500);
  {
    HOBJ outline = Box(doc, -500, 200, 1500, 800);
    areaGeom = PolygonOf(outline);
    mapFreeObject(outline);
  }
  CHECK(Found(doc, 0, &coverUnion) == 6);
  cut = GEOSIntersection_r(geos, coverUnion, areaGeom);
  expected = GEOSDifference_r(geos, areaGeom, cut);
  CHECK(Polygons(expected) == 3);

  /* A file of the temporary map's name is kept as it is. */
  snprintf(keep, sizeof keep, "%s/metric_temp.sit", argv[1]);
  f = fopen(keep, "wb");
  CHECK(f != 0);
  if (f) {
    fputs("not a map", f);
    fclose(f);
  }

  CheckVoids(doc, (HSITE)doc, area, expected);
  CHECK(FileSize(keep) == 9);
  snprintf(extra, sizeof extra, "%s/metric_temp2.sit", argv[1]);
  CHECK(FileSize(extra) == -1);
  CHECK(mapPolyCount(area) == 1); /* the caller's handle has lost its hole */

  /* Into a user map: its journal holds the action. */
  {
    char name[4200];
    int k;
    snprintf(name, sizeof name, "%s/voids.sit", argv[1]);
    for (k = 0; name[k] && k < 4199; ++k) user[k] = (WCHAR)(unsigned char)name[k];
    user[k] = 0;
    snprintf(name, sizeof name, "%s/map.rsc", argv[1]);
    for (k = 0; name[k] && k < 4199; ++k) rsc[k] = (WCHAR)(unsigned char)name[k];
    rsc[k] = 0;
    site = mapCreateAndAppendSiteForMapUn(doc, user, rsc, 0);
    CHECK(site != 0);
    if (site) CheckVoids(doc, site, area, expected);
  }

  /* Cancel at the first percentage, and later: 0, nothing written, the
     temporary map gone, each stage ended. */
  kstRegisterWindow(0x7901, Notices);
  mapSetHandleForMessage(0x7901);
  {
    const int at[] = {0, 3, 9}; /* the search's first, its fourth, the reduction's first */
    for (i = 0; i < 3; ++i) {
      const int sites = mapGetSiteCount(doc);
      cancelAt = at[i];
      percents = starts = ends = 0;
      CHECK(mapCreateObjectVoid(doc, (HSITE)doc, area, kVoidCode) == 0);
      CHECK(Found(doc, kVoidCode, 0) == 0);
      CHECK(mapGetSiteCount(doc) == sites);
      CHECK(starts >= 1 && starts == ends);
    }
    /* Without cancel: both stages announced and ended. */
    cancelAt = -1;
    percents = starts = ends = 0;
    CHECK(mapCreateObjectVoid(doc, (HSITE)doc, area, kVoidCode) == 3);
    CHECK(starts == 2 && ends == 2 && percents > 0);
    CHECK(mapLogAbolitionLastAction(doc, (HSITE)doc) != 0);
  }
  mapSetHandleForMessage(0);
  kstUnregisterWindow(0x7901);

  /* Many covers at random places over a field apart from the others: the
     voids' union against GEOS. */
  {
    HOBJ field = Box(doc, 20000, 20000, 20600, 20600);
    unsigned seed = 79;
    int k;
    for (k = 0; k < 2000; ++k) {
      double x, y, d;
      HOBJ c;
      /* Whole metres: covers meet side to side and corner to corner. */
      seed = seed * 1103515245u + 12345u;
      x = 20000 + (double)((seed >> 8) % 600u);
      seed = seed * 1103515245u + 12345u;
      y = 20000 + (double)((seed >> 8) % 600u);
      seed = seed * 1103515245u + 12345u;
      d = 6 + (double)((seed >> 8) % 9u);
      c = Box(doc, x, y, x + d, y + d);
      CHECK(mapCommitObject(c) != 0);
      mapFreeObject(c);
    }
    CheckFieldAgainstGeos(doc, field, 2006, -1, -1);
  }

  /* A cover with a hole of its own (the hole's space is a void of its own),
     one overlapping it, one lying apart from every other and one across
     the field's side. */
  {
    HOBJ field = Box(doc, 40000, 40000, 40100, 40100), c;
    const double boxes[4][4] = {
        {40010, 40010, 40050, 40050}, {40045, 40045, 40070, 40070}, {40080, 40080, 40090, 40090}, {40090, 40000, 40110, 40010}};
    int k;
    for (k = 0; k < 4; ++k) {
      c = Box(doc, boxes[k][0], boxes[k][1], boxes[k][2], boxes[k][3]);
      if (k == 0) AddHole(c, 40020, 40020, 40030, 40030);
      CHECK(mapCommitObject(c) != 0);
      mapFreeObject(c);
    }
    CheckFieldAgainstGeos(doc, field, 2010, 2, -1);
  }

  /* Voids that meet at a single point: two squares corner to corner are
     two voids; a void around a cover whose corner lies on the field's side
     is one void with a hole (the random covers above meet both ways too).
     Each field lies apart from all else. */
  {
    static const struct {
      double field[4];
      int covers, corners;
      double xy[2][8];
      int voids, holes;
    } cases[] = {
        {{60000, 60000, 60020, 60020}, 2, 4,
         {{60010, 60000, 60020, 60000, 60020, 60010, 60010, 60010}, {60000, 60010, 60010, 60010, 60010, 60020, 60000, 60020}},
         2, 0},
        {{70000, 70000, 70020, 70020}, 1, 4, {{70010, 70000, 70017, 70008, 70010, 70015, 70003, 70008}}, 1, 1},
    };
    int c, k;
    for (c = 0; c < (int)(sizeof cases / sizeof cases[0]); ++c) {
      HOBJ field = Box(doc, cases[c].field[0], cases[c].field[1], cases[c].field[2], cases[c].field[3]), h;
      for (k = 0; k < cases[c].covers; ++k) {
        h = Shape(doc, cases[c].xy[k], cases[c].corners);
        CHECK(mapCommitObject(h) != 0);
        mapFreeObject(h);
      }
      CheckFieldAgainstGeos(doc, field, -1, cases[c].voids, cases[c].holes);
    }
  }

  /* Bad arguments: no document, no site, code 0, a line, a freed handle. */
  {
    const int before = Found(doc, 0, 0);
    line = mapCreateObject(doc, 1, 0x7FFC7FFC, 0);
    mapRegisterObject(line, 62131000, 0);
    mapAppendPointPlane(line, kX, kY, 0);
    mapAppendPointPlane(line, kX + 100, kY + 100, 0);
    CHECK(mapCreateObjectVoid(0, (HSITE)doc, area, kVoidCode) == 0);
    CHECK(mapCreateObjectVoid(doc, 0, area, kVoidCode) == 0);
    CHECK(mapCreateObjectVoid(doc, (HSITE)doc, area, 0) == 0);
    CHECK(mapCreateObjectVoid(doc, (HSITE)doc, 0, kVoidCode) == 0);
    CHECK(mapCreateObjectVoid(doc, (HSITE)doc, line, kVoidCode) == 0);
    mapFreeObject(line);
    CHECK(mapCreateObjectVoid(doc, (HSITE)doc, line, kVoidCode) == 0);
    CHECK(Found(doc, 0, 0) == before);
  }

  GEOSGeom_destroy_r(geos, expected);
  GEOSGeom_destroy_r(geos, cut);
  GEOSGeom_destroy_r(geos, coverUnion);
  GEOSGeom_destroy_r(geos, areaGeom);
  for (i = 0; i < 5; ++i) mapFreeObject(covers[i]);
  mapFreeObject(area);
  mapCloseData(doc);
  GEOS_finish_r(geos);
  if (failures) fprintf(stderr, "%d check(s) failed\n", failures);
  return failures ? 1 : 0;
}
