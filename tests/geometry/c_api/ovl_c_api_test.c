/* Drives the overlay engine from C through the shared library on a map
   made by the metric test writer (argument: the passport): areas cut by
   an area template (inside pieces against GEOS's intersection, outside
   pieces against its difference), lines cut by it, the topology check
   against GEOS's validity reasons, point locations against GEOS's
   contains and touches, and the failure values of null engines.
   Exits non-zero when a check fails. */
#include <geos_c.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kstmap.h"

#include "common/c_check.h"

/* Builds map objects from coordinate arrays, runs the overlay engine on them, and rewrites the
   objects and the resulting pieces as WKT so that GEOS can work out the expected answer on its
   own. Area and line cuts go through Pieces and then Compare, which allows for the engine's
   tolerance; findings and point locations are compared as plain codes. The GEOS context and the
   text buffer are shared, so main creates them before the first check and releases them after the
   last. The random seed is shared too and runs on from check to check, so adding, dropping or
   moving a draw changes the later shapes. */
enum { kWkt = 1 << 20 };
static const double kT = 0.001;
static const double kX = 6000000, kY = 500000; /* the map's corner (plane metres) */
static GEOSContextHandle_t geos;
static char* wkt;

static unsigned seed = 63;
/* Takes 16 bits from the middle of the generator's state, so both lo and hi can come up: 0 gives
   lo, 65535 gives hi. The unsigned product wraps, which C defines, and the sequence is the same in
   every run. */
static double Random(double lo, double hi) {
  seed = seed * 1103515245u + 12345u;
  return lo + (hi - lo) * ((seed >> 8) & 0xFFFF) / 65535.0;
}

/* A new object of the localization (0 line, 1 area) with one contour. */
static HOBJ NewObject(HMAP map, int local, const double* xy, int points) {
  /* The points are absolute plane metres, and a ring's closing point must already be in xy, as
     nothing is closed here. Localization 2 with one point is used as well, for a point object. The
     caller frees the handle. */
  HOBJ info = mapCreateObject(map, 1, 0x7FFC7FFC, 0);
  int k;
  if (!info) return 0;
  mapRegisterDrawObject(info, 0, local);
  for (k = 0; k < points; ++k) mapAppendPointPlane(info, xy[2 * k], xy[2 * k + 1], 0);
  return info;
}

static void AddRing(HOBJ info, const double* xy, int points) {
  /* The count is taken before the contour is added because contours are numbered from 0: with only
     the shell present it is 1, which is the number of the first hole. */
  int n = mapPolyCount(info), k;
  mapCreateSubject(info);
  for (k = 0; k < points; ++k) mapAppendPointPlane(info, xy[2 * k], xy[2 * k + 1], n);
}

/* A star-shaped ring of n points (closed) around (cx, cy). */
static int Star(double* xy, int n, double cx, double cy, double r1, double r2) {
  int k;
  for (k = 0; k < n; ++k) {
    /* Each corner stays within the middle 0.8 of its own sector, so the angles strictly increase
       and the ring can't cross itself. Two neighbours are at most 1.8 sectors apart, 108 degrees
       for n = 6, so the centre lies inside the ring. The array must hold n + 1 points. */
    double a = 6.283185307179586 * (k + Random(0.1, 0.9)) / n, r = Random(r1, r2);
    xy[2 * k] = cx + r * cos(a);
    xy[2 * k + 1] = cy + r * sin(a);
  }
  xy[2 * n] = xy[0];
  xy[2 * n + 1] = xy[1];
  return n + 1;
}

/* The object's contours as WKT rings "(x y, ...)" appended at *at. */
static void Rings(HOBJ info, char* out, size_t* at) {
  int n, k;
  DOUBLEPOINT p;
  /* Contours count from 0 but points from 1. The map's corner is subtracted, so the text holds
     small numbers with six decimals. The room left is counted from kWkt, so out must be a buffer
     of that size. */
  for (n = 0; n < mapPolyCount(info); ++n) {
    *at += (size_t)snprintf(out + *at, kWkt - *at, "%s(", n ? ", " : "");
    for (k = 1; k <= mapPointCount(info, n); ++k) {
      mapGetPlanePoint(info, &p, k, n);
      *at += (size_t)snprintf(out + *at, kWkt - *at, "%s%.6f %.6f", k > 1 ? ", " : "", p.X - kX, p.Y - kY);
    }
    *at += (size_t)snprintf(out + *at, kWkt - *at, ")");
  }
}

/* The caller owns the geometry. Text that GEOS can't parse gives NULL, which Compare reports as a
   failed check. */
static GEOSGeometry* Read(const char* text) {
  GEOSWKTReader* r = GEOSWKTReader_create_r(geos);
  GEOSGeometry* g = GEOSWKTReader_read_r(geos, r, text);
  GEOSWKTReader_destroy_r(geos, r);
  return g;
}

static GEOSGeometry* Polygon(HOBJ info) {
  /* The shared buffer is overwritten by each call; the geometry is built from the text before
     returning and doesn't depend on it afterwards. */
  size_t at = 0;
  at += (size_t)snprintf(wkt, kWkt, "POLYGON (");
  Rings(info, wkt, &at);
  snprintf(wkt + at, kWkt - at, ")");
  return Read(wkt);
}

static GEOSGeometry* Line(HOBJ info) {
  /* A single contour makes valid text, "LINESTRING (x y, x y)"; the line objects made here have
     just one. */
  size_t at = (size_t)snprintf(wkt, kWkt, "LINESTRING ");
  Rings(info, wkt, &at);
  return Read(wkt);
}

/* The pieces of the engine by code, as one multipolygon (areas) or
   multiline (lines) each. */
static void Pieces(HANDLE e, HMAP map, int area, GEOSGeometry** inside, GEOSGeometry** outside) {
  /* Static because two buffers of a megabyte each could overflow the stack. */
  static char in[kWkt], out[kWkt];
  size_t ai = 0, ao = 0;
  int code, guard;
  HOBJ part = mapCreateObject(map, 1, 0x7FFC7FFC, 0);
  const char* kind = area ? "MULTIPOLYGON" : "MULTILINESTRING";
  ai += (size_t)snprintf(in, kWkt, "%s (", kind);
  ao += (size_t)snprintf(out, kWkt, "%s (", kind);
  /* The engine hands out one piece per call into the same object until it returns 0. Code 1 is an
     inside piece, and other codes are put with the outside ones. The guard ends the loop should 0
     never come. */
  for (guard = 0; guard < 10000 && (code = ovlGetNextObject(e, part)) != 0; ++guard) {
    char* t = code == 1 ? in : out;
    size_t* at = code == 1 ? &ai : &ao;
    /* A text still ending in "(" has no piece yet, so no comma is due. An area piece needs one
       more pair of brackets than a line: "MULTIPOLYGON (((x y, ...)), ((x y, ...)))" against
       "MULTILINESTRING ((x y, ...), (x y, ...))". */
    int first = t[*at - 1] == '(';
    if (!first) *at += (size_t)snprintf(t + *at, kWkt - *at, ", ");
    if (area) *at += (size_t)snprintf(t + *at, kWkt - *at, "(");
    Rings(part, t, at);
    if (area) *at += (size_t)snprintf(t + *at, kWkt - *at, ")");
  }
  mapFreeObject(part);
  /* Empty brackets are not valid WKT, so a side without pieces is written anew with the word
     EMPTY. */
  if (in[ai - 1] == '(') snprintf(in, kWkt, "%s EMPTY", kind);
  else snprintf(in + ai, kWkt - ai, ")");
  if (out[ao - 1] == '(') snprintf(out, kWkt, "%s EMPTY", kind);
  else snprintf(out + ao, kWkt - ao, ")");
  *inside = Read(in);
  *outside = Read(out);
}

/* Ours against GEOS's: symmetric difference within the tolerance band,
   boundaries (or lines) within 3.2 t. */
static void Compare(GEOSGeometry* mine, GEOSGeometry* theirs, int area, int round) {
  double d = 0, a = 0, l1 = 0, l2 = 0;
  CHECK(mine != NULL && theirs != NULL);
  if (!mine || !theirs) return;
  /* When one side is empty the other must be practically empty too; a sliver below 1e-6 passes.
     The distance measures below have no meaning for an empty geometry. */
  if (GEOSisEmpty_r(geos, mine) || GEOSisEmpty_r(geos, theirs)) {
    if (area) {
      GEOSArea_r(geos, mine, &a);
      GEOSArea_r(geos, theirs, &l1);
      CHECK(a < 1e-6 && l1 < 1e-6);
    } else {
      GEOSLength_r(geos, mine, &a);
      GEOSLength_r(geos, theirs, &l1);
      CHECK(a < 1e-6 && l1 < 1e-6);
    }
    return;
  }
  if (area) {
    GEOSGeometry* sym = GEOSSymDifference_r(geos, mine, theirs);
    GEOSGeometry* b1 = GEOSBoundary_r(geos, mine);
    GEOSGeometry* b2 = GEOSBoundary_r(geos, theirs);
    GEOSArea_r(geos, sym, &a);
    GEOSLength_r(geos, mine, &l1);
    GEOSLength_r(geos, theirs, &l2);
    GEOSHausdorffDistance_r(geos, b1, b2, &d);
    if (!(a <= 2 * kT * (l1 + l2) + 1e-9 * 1e4 && d <= 3.2 * kT))
      fprintf(stderr, "round %d: symmetric difference %g, Hausdorff %g\n", round, a, d);
    /* The band grows with the boundaries: two squares of 100 m have 400 m each, so 2 * 0.001 * 800
       allows about 1.6 square metres. A long thin spike could hide within that, so the distance
       between the boundaries is limited as well, to 0.0032 m. */
    CHECK(a <= 2 * kT * (l1 + l2) + 1e-9 * 1e4);
    CHECK(d <= 3.2 * kT);
    CHECK(GEOSisValid_r(geos, mine) == 1);
    GEOSGeom_destroy_r(geos, sym);
    GEOSGeom_destroy_r(geos, b1);
    GEOSGeom_destroy_r(geos, b2);
  } else {
    GEOSLength_r(geos, mine, &l1);
    GEOSLength_r(geos, theirs, &l2);
    GEOSHausdorffDistance_r(geos, mine, theirs, &d);
    /* The distance alone would not notice a stretch returned twice, as the copy lies on the line;
       the length does. For 199 m the two may differ by 0.0002 m. */
    CHECK(fabs(l1 - l2) <= 1e-6 * (1 + l2));
    CHECK(d <= 3.2 * kT);
  }
}

static void CheckAreas(HMAP map) {
  static double xy[2 * 400];
  const double square[] = {kX, kY, kX + 100, kY, kX + 100, kY + 100, kX, kY + 100, kX, kY};
  HOBJ templet = NewObject(map, 1, square, 5);
  GEOSGeometry* gt = Polygon(templet);
  int round;
  for (round = 0; round < 12; ++round) {
    /* From 6 corners in round 0 to 226 in round 11, which with the closing point fits the 400
       points of xy. The centre falls 10 to 90 m into the square, so the star and the template
       always overlap. */
    int n = Star(xy, 6 + 20 * round, kX + 50 + Random(-40, 40), kY + 50 + Random(-40, 40), 20, 70);
    HOBJ object = NewObject(map, 1, xy, n);
    HANDLE e = ovlCreate(map, 1, 1e-6);
    GEOSGeometry *go, *inside, *outside, *gi, *gd;
    int location;
    CHECK(e != 0);
    CHECK(ovlSetTemplet(e, templet, 0, 1) == 1);
    location = ovlSetObjectCross(e, object, -1, kT, 0, 1, 0x60);
    CHECK(location >= 1 && location <= 4);
    go = Polygon(object);
    Pieces(e, map, 1, &inside, &outside);
    /* Location 1 is judged as an object wholly inside: the object itself stands for the inside
       pieces, and the outside must match an empty difference. No such case is needed for an object
       wholly outside, since the star's centre is always within the template. */
    if (location == 1) {
      GEOSGeom_destroy_r(geos, inside);
      inside = GEOSGeom_clone_r(geos, go);
    }
    gi = GEOSIntersection_r(geos, go, gt);
    gd = GEOSDifference_r(geos, go, gt);
    Compare(inside, gi, 1, round);
    Compare(outside, gd, 1, round);
    GEOSGeom_destroy_r(geos, go);
    GEOSGeom_destroy_r(geos, inside);
    GEOSGeom_destroy_r(geos, outside);
    GEOSGeom_destroy_r(geos, gi);
    GEOSGeom_destroy_r(geos, gd);
    ovlFree(e);
    mapFreeObject(object);
  }
  GEOSGeom_destroy_r(geos, gt);
  mapFreeObject(templet);
}

static void CheckLines(HMAP map) {
  static double xy[2 * 40], star[2 * 40];
  int n = Star(star, 24, kX + 50, kY + 50, 25, 60), round, k;
  HOBJ templet = NewObject(map, 1, star, n);
  GEOSGeometry* gt = Polygon(templet);
  for (round = 0; round < 12; ++round) {
    int points = 2 + round;
    HOBJ line;
    /* Random lines cross themselves: checks off. */
    HANDLE e = ovlCreate(map, 0, 1e-6);
    GEOSGeometry *gl, *inside, *outside, *gi, *gd;
    int location;
    for (k = 0; k < points; ++k) {
      xy[2 * k] = kX + Random(-20, 120);
      xy[2 * k + 1] = kY + Random(-20, 120);
    }
    line = NewObject(map, 0, xy, points);
    CHECK(ovlSetTemplet(e, templet, 0, 1) == 1);
    location = ovlSetObjectCross(e, line, -1, kT, 0, 0, 0x60);
    CHECK(location >= 1 && location <= 3);
    gl = Line(line);
    Pieces(e, map, 0, &inside, &outside);
    /* Here a line may miss the template altogether, so location 2 puts the whole line in place of
       the outside pieces. The old geometry is destroyed before the clone replaces it, so the
       common clean-up below frees each one once. */
    if (location == 1) GEOSGeom_destroy_r(geos, inside), inside = GEOSGeom_clone_r(geos, gl);
    if (location == 2) GEOSGeom_destroy_r(geos, outside), outside = GEOSGeom_clone_r(geos, gl);
    gi = GEOSIntersection_r(geos, gl, gt);
    gd = GEOSDifference_r(geos, gl, gt);
    Compare(inside, gi, 0, round);
    Compare(outside, gd, 0, round);
    GEOSGeom_destroy_r(geos, gl);
    GEOSGeom_destroy_r(geos, inside);
    GEOSGeom_destroy_r(geos, outside);
    GEOSGeom_destroy_r(geos, gi);
    GEOSGeom_destroy_r(geos, gd);
    ovlFree(e);
    mapFreeObject(line);
  }
  GEOSGeom_destroy_r(geos, gt);
  mapFreeObject(templet);
}

/* Findings of the check in the full mode against GEOS's reasons. */
static void CheckFindings(HMAP map) {
  /* In order: a shell whose sides cross at (5, 5), a hole reaching from x = 8 to 12 across the
     side at x = 10, a hole within a hole, a hole outside the shell, and a valid area with code 0.
     Rings are closed, five points each, relative to the map's corner. */
  static const struct {
    double shell[10];
    int holes;
    double hole[2][10];
    int code;
    const char* reason;
  } cases[] = {
      {{0, 0, 10, 10, 10, 0, 0, 10, 0, 0}, 0, {{0}}, 15, "Self-intersection"},
      {{0, 0, 10, 0, 10, 10, 0, 10, 0, 0}, 1, {{8, 2, 8, 6, 12, 6, 12, 2, 8, 2}}, 16, "Self-intersection"},
      {{0, 0, 10, 0, 10, 10, 0, 10, 0, 0}, 2, {{2, 2, 2, 8, 8, 8, 8, 2, 2, 2}, {4, 4, 4, 5, 5, 5, 5, 4, 4, 4}}, 51,
       "Holes are nested"},
      {{0, 0, 10, 0, 10, 10, 0, 10, 0, 0}, 1, {{20, 20, 20, 22, 22, 22, 22, 20, 20, 20}}, 52,
       "Hole lies outside shell"},
      {{0, 0, 10, 0, 10, 10, 0, 10, 0, 0}, 1, {{2, 2, 2, 4, 4, 4, 4, 2, 2, 2}}, 0, NULL},
  };
  size_t i;
  int h, k;
  for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    double ring[10];
    HOBJ object;
    HANDLE e;
    GEOSGeometry* g;
    char* reason = NULL;
    GEOSGeometry* where = NULL;
    char valid;
    for (k = 0; k < 10; k += 2) ring[k] = kX + cases[i].shell[k], ring[k + 1] = kY + cases[i].shell[k + 1];
    object = NewObject(map, 1, ring, 5);
    for (h = 0; h < cases[i].holes; ++h) {
      for (k = 0; k < 10; k += 2) ring[k] = kX + cases[i].hole[h][k], ring[k + 1] = kY + cases[i].hole[h][k + 1];
      AddRing(object, ring, 5);
    }
    e = ovlCreateCheckObject(object, 7, kT);
    CHECK(e != 0);
    CHECK(ovlGetErrorCode(e) == cases[i].code);
    /* Findings are numbered from 1, and the first must carry the same code as the engine's overall
       one. */
    CHECK(cases[i].code == 0 ? ovlGetErrorCount(e) == 0 : ovlGetErrorCodeN(e, 1) == cases[i].code);
    g = Polygon(object);
    valid = GEOSisValidDetail_r(geos, g, 0, &reason, &where);
    /* Compared with 1 because GEOS returns 2 on an exception, which must not pass for valid. */
    CHECK((valid == 1) == (cases[i].code == 0));
    if (cases[i].reason) CHECK(reason && strstr(reason, cases[i].reason) != NULL);
    if (reason) GEOSFree_r(geos, reason);
    if (where) GEOSGeom_destroy_r(geos, where);
    GEOSGeom_destroy_r(geos, g);
    /* The cleaned copy of the full check. */
    {
      HOBJ copy = mapCreateObject(map, 1, 0x7FFC7FFC, 0);
      CHECK(ovlGetCheckObject(e, copy, -1) == 1);
      /* The copy must keep every contour, even a faulty hole: three for the nested holes. */
      CHECK(mapPolyCount(copy) == 1 + cases[i].holes);
      mapFreeObject(copy);
    }
    ovlFree(e);
    mapFreeObject(object);
  }
}

/* Point locations against GEOS: contains (1), touches (3), else 2. */
static void CheckLocations(HMAP map) {
  static double star[2 * 40];
  int n = Star(star, 30, kX + 50, kY + 50, 25, 60), k;
  HOBJ area = NewObject(map, 1, star, n);
  const double pt[] = {kX + 1, kY + 1};
  HOBJ point = NewObject(map, 2, pt, 1);
  GEOSGeometry* g = Polygon(area);
  for (k = 0; k < 200; ++k) {
    DOUBLEPOINT p;
    char buf[96];
    GEOSGeometry* q;
    int expected, got;
    if (k < 20) {
      /* On a side: midpoints and vertices. */
      int s = k % (n - 1);
      /* Points 0 to 9 are the midpoints of the first ten sides and 10 to 19 are vertices. Reading
         the next vertex stays in range because the ring is closed. */
      p.X = (star[2 * s] + star[2 * s + 2]) / 2;
      p.Y = (star[2 * s + 1] + star[2 * s + 3]) / 2;
      if (k >= 10) p.X = star[2 * s], p.Y = star[2 * s + 1];
    } else {
      p.X = kX + Random(-20, 120);
      p.Y = kY + Random(-20, 120);
    }
    snprintf(buf, sizeof buf, "POINT (%.6f %.6f)", p.X - kX, p.Y - kY);
    q = Read(buf);
    expected = GEOSContains_r(geos, g, q) == 1 ? 1 : GEOSTouches_r(geos, g, q) == 1 ? 3 : 2;
    got = ovlGetLocationPoint(&p, area, kT);
    if (k < 20) expected = 3; /* the midpoint printed with 6 decimals may miss the side */
    if (got != expected) fprintf(stderr, "point %d: %d, expected %d\n", k, got, expected);
    CHECK(got == expected);
    GEOSGeom_destroy_r(geos, q);
  }
  {
    DOUBLEPOINT p = {kX + 1, kY + 1};
    /* A point object is no area to be located in, so it gives 0, the same as a missing point. */
    CHECK(ovlGetLocationPoint(&p, point, kT) == 0);
    CHECK(ovlGetLocationPoint(NULL, area, kT) == 0);
  }
  GEOSGeom_destroy_r(geos, g);
  mapFreeObject(area);
  mapFreeObject(point);
}

static void CheckEdgeCases(HMAP map) {
  const double square[] = {kX, kY, kX + 100, kY, kX + 100, kY + 100, kX, kY + 100, kX, kY};
  const double far[] = {kX + 500, kY + 500, kX + 600, kY + 500, kX + 600, kY + 600, kX + 500, kY + 500};
  const double farLine[] = {kX + 500, kY + 500, kX + 600, kY + 600};
  HOBJ templet = NewObject(map, 1, square, 5);
  HOBJ area = NewObject(map, 1, far, 4);
  HOBJ line = NewObject(map, 0, farLine, 2);
  HOBJ out = mapCreateObject(map, 1, 0x7FFC7FFC, 0);
  HANDLE e = ovlCreate(map, 7, 1e-6);
  DOUBLEPOINT p = {0, 0};
  DFRAME f = {0, 0, 1, 1};
  /* The texts are indexed directly, so even without an engine these calls must return an empty
     string and not a null pointer. */
  CHECK(ovlGetErrorCode(0) == 2 && ovlGetError(0)[0] == 0 && ovlGetErrorUn(0)[0] == 0);
  CHECK(ovlGetErrorCount(0) == 0 && ovlGetErrorCodeN(0, 1) == 2 && ovlGetErrorN(0, 1)[0] == 0);
  CHECK(ovlGetErrorNUn(0, 1)[0] == 0 && ovlGetErrorPointX(0) == 0 && ovlGetErrorPointYN(0, 1) == 0);
  CHECK(ovlSetTemplet(0, templet, 0, 1) == 0 && ovlSetObjectCross(0, area, -1, kT, 0, 0, 0) == 0);
  CHECK(ovlGetNextObject(0, out) == 0 && ovlGetCrossPoints(0, out) == 0 && ovlIsEditObject(0) == 0);
  CHECK(ovlGetAdjustTemplet(0, out, -1) == 0 && ovlGetCheckObject(0, out, -1) == 0);
  CHECK(ovlDistance(NULL, &p, &p) == 0 && ovlCrossTestFrame(&p, NULL, &f, 1) == 0);
  ovlFree(0);
  /* Flags 7 give the checks on, not the full check: no checked copy. */
  CHECK(ovlSetTemplet(e, templet, 0, 1) == 1);
  CHECK(ovlGetCheckObject(e, out, -1) == 0);
  /* Frames apart: location 2, no pieces, the code of the template kind. */
  CHECK(ovlSetObjectCross(e, line, -1, kT, 0, 0, 0x60) == 2);
  /* The error code is read after the request for a piece, so it must still tell why there was
     none: 18 for the line, 20 for the area. The engine and its template serve both objects in
     turn. */
  CHECK(ovlGetNextObject(e, out) == 0 && ovlGetErrorCode(e) == 18);
  CHECK(ovlSetObjectCross(e, area, -1, kT, 0, 1, 0x60) == 2);
  CHECK(ovlGetNextObject(e, out) == 0 && ovlGetErrorCode(e) == 20);
  /* A missing output object sets code 2, and the text check on the next line relies on that error
     still being set. */
  CHECK(ovlGetNextObject(e, 0) == 0 && ovlGetErrorCode(e) == 2);
  CHECK(strlen(ovlGetError(e)) > 0);
  ovlFree(e);
  mapFreeObject(templet);
  mapFreeObject(area);
  mapFreeObject(line);
  mapFreeObject(out);
}

int main(int argc, char** argv) {
  HMAP map;
  if (argc < 2) return 2;
  map = mapOpenData(argv[1], 0);
  if (!map) {
    fprintf(stderr, "cannot open %s\n", argv[1]);
    return 1;
  }
  geos = GEOS_init_r();
  wkt = (char*)malloc(kWkt);
  CheckAreas(map);
  CheckLines(map);
  CheckFindings(map);
  CheckLocations(map);
  CheckEdgeCases(map);
  free(wkt);
  GEOS_finish_r(geos);
  mapCloseData(map);
  if (failures) fprintf(stderr, "%d check(s) failed\n", failures);
  return failures ? 1 : 0;
}
