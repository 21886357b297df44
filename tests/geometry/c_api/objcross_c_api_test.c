/* Crossing points and cuts by a line of two map objects from C through the
   shared library, on the map of the metric test writer (argument: the
   passport): the tolerance rule, crossing points of squares (exact) and of
   star rings (their number against GEOS's intersection of the two
   boundaries), cuts of a square by lines (piece areas), the pieces of one
   object inside another and the union of two areas (against GEOS's
   intersection and union, multipolygons and holes included, areas apart
   joined by bridges), the insertion of crossing points, the relation codes of pairs of areas and of points
   against GEOS's relation matrix, and the failure values. Exits non-zero when a check
   fails. */
#include <geos_c.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kstmap.h"

#include "common/c_check.h"

static const double kX = 6000000, kY = 500000; /* the map's corner (plane metres) */
static GEOSContextHandle_t geos;

static GEOSGeometry* Polygon(const double* xy, int points);

static unsigned seed = 79;
static double Random(double lo, double hi) {
  seed = seed * 1103515245u + 12345u;
  return lo + (hi - lo) * ((seed >> 8) & 0xFFFF) / 65535.0;
}

/* A new object of the localization (0 line, 1 area) with one contour of
   points relative to the map's corner. */
static HOBJ NewObject(HMAP map, int local, const double* xy, int points) {
  HOBJ info = mapCreateObject(map, 1, 0x7FFC7FFC, 0);
  int k;
  if (!info) return 0;
  mapRegisterDrawObject(info, 0, local);
  for (k = 0; k < points; ++k) mapAppendPointPlane(info, kX + xy[2 * k], kY + xy[2 * k + 1], 0);
  return info;
}

static HOBJ Square(HMAP map, double x1, double y1, double x2, double y2) {
  const double xy[] = {x1, y1, x1, y2, x2, y2, x2, y1, x1, y1};
  return NewObject(map, 1, xy, 5);
}

static int Star(double* xy, int n, double cx, double cy, double r1, double r2) {
  int k;
  for (k = 0; k < n; ++k) {
    double a = 6.283185307179586 * (k + Random(0.1, 0.9)) / n, r = Random(r1, r2);
    xy[2 * k] = cx + r * cos(a);
    xy[2 * k + 1] = cy + r * sin(a);
  }
  xy[2 * n] = xy[0];
  xy[2 * n + 1] = xy[1];
  return n + 1;
}

static GEOSGeometry* Ring(const double* xy, int points) {
  GEOSCoordSequence* s = GEOSCoordSeq_create_r(geos, (unsigned)points, 2);
  int k;
  for (k = 0; k < points; ++k) {
    GEOSCoordSeq_setX_r(geos, s, (unsigned)k, xy[2 * k]);
    GEOSCoordSeq_setY_r(geos, s, (unsigned)k, xy[2 * k + 1]);
  }
  return GEOSGeom_createLineString_r(geos, s);
}

static int HasPoint(HANDLE list, double x, double y) {
  CROSSPOINT p;
  int n;
  for (n = 1; n <= mapGetCrossCount(list); ++n)
    if (mapGetCrossPoint(list, n, &p) && fabs(p.X - kX - x) < 1e-6 && fabs(p.Y - kY - y) < 1e-6) return 1;
  return 0;
}

static void CheckPrecision(HMAP map) {
  HOBJ a = Square(map, 0, 0, 10, 10);
  const double base = mapGetMapScale(map) > 500000 ? 0.01 : 0.001;
  CHECK(fabs(mapSetPrecision(a, 0) - base) < 1e-12);
  CHECK(fabs(mapSetPrecision(a, base / 2) - base) < 1e-12);
  CHECK(fabs(mapSetPrecision(a, 0.05) - 0.05) < 1e-12);
  CHECK(mapSetPrecision(0, 0.05) == 0);
  mapFreeObject(a);
}

static void CheckSquares(HMAP map) {
  HOBJ a = Square(map, 0, 0, 100, 100), b = Square(map, 50, 50, 150, 150), c = Square(map, 300, 300, 400, 400);
  HANDLE list = mapCreateObjectCrossPoints(a, b);
  CROSSPOINT p;
  CHECK(list != 0);
  CHECK(mapGetCrossCount(list) == 2);
  CHECK(HasPoint(list, 100, 50) && HasPoint(list, 50, 100));
  CHECK(mapGetCrossPoint(list, 0, &p) == 0 && mapGetCrossPoint(list, 3, &p) == 0);
  CHECK(mapGetCrossPoint(list, 1, &p) == 1 && p.FirstObject == a && p.SecondObject == b);
  mapFreeCrossPoints(list);
  /* Frames apart, or no crossing: no list. */
  CHECK(mapCreateObjectCrossPoints(a, c) == 0);
  CHECK(mapCreateObjectCrossPointsEx(a, c, 500) == 0);
  list = mapCreateSubjectCrossPoints(a, b, 0, 0);
  CHECK(list != 0 && mapGetCrossCount(list) == 2);
  mapFreeCrossPoints(list);
  CHECK(mapCreateSubjectCrossPoints(a, b, 0, 5) == 0);
  /* Inserting the crossings adds them to the first object's contour. */
  {
    int before = mapPointCount(a, 0), inserted = mapInsertPointCross(a, b);
    CHECK(inserted == 2);
    CHECK(mapPointCount(a, 0) == before + 2);
    CHECK(mapPointCount(b, 0) == 5);
    CHECK(mapInsertPointCross(a, b) == 0); /* they are vertices now */
  }
  mapFreeObject(a);
  mapFreeObject(b);
  mapFreeObject(c);
}

static void CheckStars(HMAP map) {
  double xa[2 * 64], xb[2 * 64];
  int round;
  for (round = 0; round < 20; ++round) {
    int na = Star(xa, 40, 0, 0, 40, 100), nb = Star(xb, 40, 60, 20, 40, 100);
    HOBJ a = NewObject(map, 1, xa, na), b = NewObject(map, 1, xb, nb);
    GEOSGeometry *ga = Ring(xa, na), *gb = Ring(xb, nb), *cross = GEOSIntersection_r(geos, ga, gb);
    int expected = cross ? GEOSGetNumGeometries_r(geos, cross) : -1;
    HANDLE list = mapCreateObjectCrossPointsEx(a, b, 1e-6);
    if (cross && GEOSisEmpty_r(geos, cross)) expected = 0;
    CHECK(expected >= 0);
    CHECK((list ? mapGetCrossCount(list) : 0) == expected);
    if (list) mapFreeCrossPoints(list);
    GEOSGeom_destroy_r(geos, cross);
    GEOSGeom_destroy_r(geos, ga);
    GEOSGeom_destroy_r(geos, gb);
    mapFreeObject(a);
    mapFreeObject(b);
  }
}

static void CheckCuts(HMAP map) {
  HOBJ a = Square(map, 0, 0, 100, 100), out = mapCreateObject(map, 1, 0x7FFC7FFC, 0);
  const double across[] = {30, -10, 30, 110}, bent[] = {-10, 20, 50, 50, -10, 80}, apart[] = {300, 0, 300, 100};
  HOBJ line = NewObject(map, 0, across, 2), vee = NewObject(map, 0, bent, 3), far = NewObject(map, 0, apart, 2);
  double total = 0, smallest = 1e30;
  int pieces = 0;
  HANDLE cut = mapCreateObjectCutByLine(line, a, 1, 0);
  CHECK(cut != 0);
  while (cut && mapGetNextCut(cut, out) == out) {
    double s = fabs(mapSquare(out));
    total += s;
    if (s < smallest) smallest = s;
    ++pieces;
  }
  mapFreeObjectsCut(cut);
  CHECK(pieces == 2);
  CHECK(fabs(total - 10000) < 1e-3 && fabs(smallest - 3000) < 1e-3);
  /* A bent line cuts off the triangle it encloses with the side. */
  pieces = 0;
  total = 0;
  cut = mapCreateObjectCutByLine(vee, a, 1, 0);
  CHECK(cut != 0);
  while (cut && mapGetNextCut(cut, out) == out) {
    total += fabs(mapSquare(out));
    ++pieces;
  }
  mapFreeObjectsCut(cut);
  CHECK(pieces == 2 && fabs(total - 10000) < 1e-3);
  /* Mode 0: a line cut by a line into its pieces between crossings. */
  {
    const double crossing[] = {50, -10, 50, 110}, cutter[] = {-10, 20, 110, 20, 110, 80, -10, 80};
    HOBJ path = NewObject(map, 0, crossing, 2), knife = NewObject(map, 0, cutter, 4);
    double length = 0;
    pieces = 0;
    cut = mapCreateObjectCutByLine(knife, path, 0, 0);
    CHECK(cut != 0);
    while (cut && mapGetNextCut(cut, out) == out) {
      length += mapLength(out);
      ++pieces;
    }
    mapFreeObjectsCut(cut);
    CHECK(pieces == 3 && fabs(length - 120) < 1e-3);
    mapFreeObject(path);
    mapFreeObject(knife);
  }
  /* Another mode, frames apart, null handles. */
  CHECK(mapCreateObjectCutByLine(line, a, 2, 0) == 0);
  CHECK(mapCreateObjectCutByLine(far, a, 1, 0) == 0);
  CHECK(mapCreateObjectCutByLine(0, a, 1, 0) == 0);
  CHECK(mapGetNextCut(0, out) == 0);
  mapFreeObjectsCut(0);
  mapFreeCrossPoints(0);
  CHECK(mapGetCrossCount(0) == 0);
  CHECK(mapInsertPointCross(a, 0) == 0);
  mapFreeObject(a);
  mapFreeObject(out);
  mapFreeObject(line);
  mapFreeObject(vee);
  mapFreeObject(far);
}

/* The area of GEOS's difference of two WKT polygons. */
static double Difference(const char* a, const char* b) {
  GEOSWKTReader* reader = GEOSWKTReader_create_r(geos);
  GEOSGeometry *ga = GEOSWKTReader_read_r(geos, reader, a), *gb = GEOSWKTReader_read_r(geos, reader, b);
  GEOSGeometry* d = GEOSDifference_r(geos, gb, ga);
  double area = -1;
  GEOSArea_r(geos, d, &area);
  GEOSGeom_destroy_r(geos, d);
  GEOSGeom_destroy_r(geos, ga);
  GEOSGeom_destroy_r(geos, gb);
  GEOSWKTReader_destroy_r(geos, reader);
  return area;
}

/* The pieces of a remainder: their number, and their total area or
   length. */
static int Drain(HANDLE h, HOBJ out, int lines, double* total) {
  int pieces = 0;
  *total = 0;
  while (h && mapGetNextConsent(h, out) == out) {
    *total += lines ? mapLength(out) : fabs(mapSquare(out));
    ++pieces;
  }
  mapFreeObjectsConsent(h);
  return pieces;
}

static void CheckConsent(HMAP map) {
  HOBJ a = Square(map, 0, 0, 100, 100), half = Square(map, 50, 50, 150, 150), apart = Square(map, 300, 300, 400, 400);
  HOBJ around = Square(map, -50, -50, 150, 150), out = mapCreateObject(map, 1, 0x7FFC7FFC, 0);
  const char* wa = "POLYGON((0 0, 0 100, 100 100, 100 0, 0 0))";
  double total;
  CHECK(Drain(mapCreateObjectsConsent(a, half, 1, 0), out, 0, &total) == 1);
  CHECK(fabs(total - Difference(wa, "POLYGON((50 50, 50 150, 150 150, 150 50, 50 50))")) < 1e-3);
  /* Apart: the second whole; around: the second with a hole. */
  CHECK(Drain(mapCreateObjectsConsent(a, apart, 1, 0), out, 0, &total) == 1);
  CHECK(fabs(total - 10000) < 1e-3);
  {
    HANDLE h = mapCreateObjectsConsent(a, around, 1, 0);
    CHECK(h != 0);
    CHECK(h && mapGetNextConsent(h, out) == out);
    CHECK(mapPolyCount(out) == 2);
    mapFreeObjectsConsent(h);
  }
  CHECK(fabs(Difference(wa, "POLYGON((-50 -50, -50 150, 150 150, 150 -50, -50 -50))") - 30000) < 1e-3);
  /* A line of three parts: crossing, outside, crossing. */
  {
    const double p0[] = {-10, 50, 110, 50};
    HOBJ line = NewObject(map, 0, p0, 2);
    int n;
    mapCreateSubject(line);
    mapAppendPointPlane(line, kX + 200, kY + 0, 1);
    mapAppendPointPlane(line, kX + 200, kY + 100, 1);
    n = mapCreateSubject(line);
    (void)n;
    mapAppendPointPlane(line, kX + 50, kY - 10, 2);
    mapAppendPointPlane(line, kX + 50, kY + 110, 2);
    CHECK(mapPolyCount(line) == 3);
    CHECK(Drain(mapCreateObjectsConsent(a, line, 0, 0), out, 1, &total) == 5);
    CHECK(fabs(total - 140) < 1e-3);
    CHECK(mapCreateObjectsConsent(a, line, 2, 0) == 0);
    mapFreeObject(line);
  }
  CHECK(mapGetNextConsent(0, out) == 0);
  mapFreeObjectsConsent(0);
  mapFreeObject(a);
  mapFreeObject(half);
  mapFreeObject(apart);
  mapFreeObject(around);
  mapFreeObject(out);
}

static void CheckUnion(HMAP map) {
  HOBJ a = Square(map, 0, 0, 100, 100), b = Square(map, 50, 50, 150, 150), c = Square(map, 300, 300, 400, 400);
  HOBJ out = mapCreateObject(map, 1, 0x7FFC7FFC, 0);
  GEOSWKTReader* reader = GEOSWKTReader_create_r(geos);
  GEOSGeometry* ga = GEOSWKTReader_read_r(geos, reader, "POLYGON((0 0, 0 100, 100 100, 100 0, 0 0))");
  GEOSGeometry* gb = GEOSWKTReader_read_r(geos, reader, "POLYGON((50 50, 50 150, 150 150, 150 50, 50 50))");
  GEOSGeometry* u = GEOSUnion_r(geos, ga, gb);
  double expected = 0;
  GEOSWKTReader_destroy_r(geos, reader);
  GEOSArea_r(geos, u, &expected);
  CHECK(mapGetObjectsUnion(a, b, out, 1, 0) == out);
  CHECK(fabs(fabs(mapSquare(out)) - expected) < 1e-3);
  CHECK(mapGetObjectsUnion(a, c, out, 1, 0) == 0); /* apart */
  CHECK(mapGetObjectsUnion(a, b, out, 2, 0) == 0);
  CHECK(mapGetObjectsUnion(a, b, 0, 1, 0) == 0);
  GEOSGeom_destroy_r(geos, u);
  GEOSGeom_destroy_r(geos, ga);
  GEOSGeom_destroy_r(geos, gb);
  mapFreeObject(a);
  mapFreeObject(b);
  mapFreeObject(c);
  mapFreeObject(out);
}

/* A geometry from WKT, and the area and polygon count of a polygonal one. */
static GEOSGeometry* Wkt(const char* text) {
  GEOSWKTReader* reader = GEOSWKTReader_create_r(geos);
  GEOSGeometry* g = GEOSWKTReader_read_r(geos, reader, text);
  GEOSWKTReader_destroy_r(geos, reader);
  return g;
}

static double Area(const GEOSGeometry* g) {
  double area = -1;
  GEOSArea_r(geos, g, &area);
  return area;
}

/* The polygons of GEOS's intersection (its polygonal part). */
static int PolygonCount(const GEOSGeometry* g) {
  int i, count = 0;
  for (i = 0; i < GEOSGetNumGeometries_r(geos, g); ++i) {
    const GEOSGeometry* part = GEOSGetGeometryN_r(geos, g, i);
    if (GEOSGeomTypeId_r(geos, part) == GEOS_POLYGON && !GEOSisEmpty_r(geos, part)) ++count;
    else if (GEOSGeomTypeId_r(geos, part) == GEOS_MULTIPOLYGON) count += GEOSGetNumGeometries_r(geos, part);
  }
  return count;
}

/* The pieces of a crossing result: their number, their total area (or
   length), the area of the first piece. */
static int DrainCross(HANDLE h, HOBJ out, int lines, double* total, double* firstArea) {
  int pieces = 0;
  *total = 0;
  while (h && mapGetNextCross(h, out) == out) {
    const double s = lines ? mapLength(out) : fabs(mapSquare(out));
    if (pieces == 0 && firstArea) *firstArea = s;
    *total += s;
    ++pieces;
  }
  mapFreeObjectsCross(h);
  return pieces;
}

static void AppendContour(HOBJ info, const double* xy, int points) {
  int n = mapCreateSubject(info), k;
  for (k = 0; k < points; ++k) mapAppendPointPlane(info, kX + xy[2 * k], kY + xy[2 * k + 1], n);
}

static void CheckCross(HMAP map) {
  /* Square pairs against the square (0,0)-(100,100): the pieces for the
     flags, their area against GEOS's intersection. */
  static const struct {
    double box[4];
    int flags, pieces;
  } cases[] = {
      {{50, 50, 150, 150}, 1, 1},    /* half over */
      {{50, 50, 150, 150}, 0x21, 1},
      {{20, 20, 40, 40}, 1, 0},      /* inside without crossing: only on request */
      {{20, 20, 40, 40}, 0x21, 1},
      {{-50, -50, 150, 150}, 1, 1},  /* around: the first whole */
      {{0, 0, 100, 50}, 0x21, 1},    /* inside along three sides */
      {{100, 0, 200, 100}, 0x21, 0}, /* beside: no common area */
      {{-20, 40, 120, 60}, 1, 1},    /* across */
  };
  HOBJ a = Square(map, 0, 0, 100, 100), out = mapCreateObject(map, 1, 0x7FFC7FFC, 0);
  GEOSGeometry* ga = Wkt("POLYGON((0 0, 0 100, 100 100, 100 0, 0 0))");
  double total, first, xa[2 * 64], xb[2 * 64];
  size_t i;
  int round;
  for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const double* q = cases[i].box;
    HOBJ b = Square(map, q[0], q[1], q[2], q[3]);
    char text[256];
    GEOSGeometry *gb, *x;
    HANDLE h = mapCreateObjectsCross(a, b, cases[i].flags, 0);
    snprintf(text, sizeof text, "POLYGON((%g %g, %g %g, %g %g, %g %g, %g %g))", q[0], q[1], q[0], q[3], q[2], q[3],
             q[2], q[1], q[0], q[1]);
    gb = Wkt(text);
    x = GEOSIntersection_r(geos, ga, gb);
    CHECK(h != 0);
    CHECK(DrainCross(h, out, 0, &total, 0) == cases[i].pieces);
    if (cases[i].pieces) CHECK(fabs(total - Area(x)) < 1e-3);
    GEOSGeom_destroy_r(geos, x);
    GEOSGeom_destroy_r(geos, gb);
    mapFreeObject(b);
  }
  /* Random star pairs: the pieces of the square form against GEOS. */
  for (round = 0; round < 20; ++round) {
    double d = Random(0, 200), r = Random(20, 70);
    int na = Star(xa, 30, 0, 0, 50, 100), nb = Star(xb, 30, d, 10, r, r * 1.8);
    HOBJ sa = NewObject(map, 1, xa, na), sb = NewObject(map, 1, xb, nb);
    GEOSGeometry *pa = Polygon(xa, na), *pb = Polygon(xb, nb), *x = GEOSIntersection_r(geos, pa, pb);
    HANDLE h = mapCreateObjectsCrossSquare(sa, sb, 1e-6);
    int pieces = DrainCross(h, out, 0, &total, 0);
    CHECK(pieces == PolygonCount(x));
    CHECK(fabs(total - Area(x)) < 1e-3 * (1 + Area(x) * 1e-6));
    GEOSGeom_destroy_r(geos, x);
    GEOSGeom_destroy_r(geos, pa);
    GEOSGeom_destroy_r(geos, pb);
    mapFreeObject(sa);
    mapFreeObject(sb);
  }
  /* An area with a hole, crossed over the hole. */
  {
    const double hole[] = {30, 30, 70, 30, 70, 70, 30, 70, 30, 30};
    HOBJ ring = Square(map, 0, 0, 100, 100), b = Square(map, 20, 20, 50, 120);
    GEOSGeometry *gr = Wkt("POLYGON((0 0, 0 100, 100 100, 100 0, 0 0), (30 30, 70 30, 70 70, 30 70, 30 30))");
    GEOSGeometry *gb = Wkt("POLYGON((20 20, 20 120, 50 120, 50 20, 20 20))"), *x = GEOSIntersection_r(geos, gr, gb);
    AppendContour(ring, hole, 5);
    CHECK(DrainCross(mapCreateObjectsCross(ring, b, 1, 0), out, 0, &total, 0) == PolygonCount(x));
    CHECK(fabs(total - Area(x)) < 1e-3);
    GEOSGeom_destroy_r(geos, x);
    GEOSGeom_destroy_r(geos, gr);
    GEOSGeom_destroy_r(geos, gb);
    mapFreeObject(ring);
    mapFreeObject(b);
  }
  /* A multipolygon: its separate polygon (with a hole) gives its piece
     first, then the main polygon. */
  {
    const double second[] = {200, 0, 200, 100, 300, 100, 300, 0, 200, 0};
    const double hole[] = {220, 20, 280, 20, 280, 80, 220, 80, 220, 20};
    HOBJ multi = Square(map, 0, 0, 100, 100), b = Square(map, 50, 10, 250, 90);
    GEOSGeometry* gm = Wkt("MULTIPOLYGON(((0 0, 0 100, 100 100, 100 0, 0 0)), ((200 0, 200 100, 300 100, 300 0, 200 0),"
                           " (220 20, 280 20, 280 80, 220 80, 220 20)))");
    GEOSGeometry *gb = Wkt("POLYGON((50 10, 50 90, 250 90, 250 10, 50 10))"), *x = GEOSIntersection_r(geos, gm, gb);
    AppendContour(multi, second, 5);
    AppendContour(multi, hole, 5);
    CHECK(mapSetMultiPolygonEx(multi, 1, 1) != 0);
    CHECK(mapIsMultiPolygon(multi) && mapGetSubjectMultiFlag(multi, 1) == -1 && mapGetSubjectMultiFlag(multi, 2) == 1);
    first = 0;
    CHECK(DrainCross(mapCreateObjectsCross(multi, b, 1, 0), out, 0, &total, &first) == PolygonCount(x));
    CHECK(fabs(total - Area(x)) < 1e-3);
    CHECK(fabs(first - (50 * 80 - 30 * 60)) < 1e-3);
    /* The multipolygon as the second object. */
    CHECK(DrainCross(mapCreateObjectsCross(b, multi, 1, 0), out, 0, &total, 0) == PolygonCount(x));
    CHECK(fabs(total - Area(x)) < 1e-3);
    GEOSGeom_destroy_r(geos, x);
    GEOSGeom_destroy_r(geos, gm);
    GEOSGeom_destroy_r(geos, gb);
    mapFreeObject(multi);
    mapFreeObject(b);
  }
  /* A line: its pieces inside the area. */
  {
    const double bent[] = {-10, 50, 50, 50, 50, 150};
    HOBJ line = NewObject(map, 0, bent, 3);
    CHECK(DrainCross(mapCreateObjectsCross(a, line, 0, 0), out, 1, &total, 0) == 1);
    CHECK(fabs(total - 100) < 1e-3);
    CHECK(mapCreateObjectsCrossSquare(a, line, 0) == 0);
    mapFreeObject(line);
  }
  /* Refused: another mode, frames apart, null handles. */
  {
    HOBJ half = Square(map, 50, 50, 150, 150), apart = Square(map, 300, 300, 400, 400);
    CHECK(mapCreateObjectsCross(a, half, 2, 0) == 0);
    CHECK(mapCreateObjectsCross(a, apart, 1, 0) == 0);
    CHECK(mapCreateObjectsCrossSquare(a, apart, 0) == 0);
    CHECK(mapCreateObjectsCross(0, half, 1, 0) == 0);
    CHECK(mapGetNextCross(0, out) == 0);
    mapFreeObjectsCross(0);
    mapFreeObject(half);
    mapFreeObject(apart);
  }
  GEOSGeom_destroy_r(geos, ga);
  mapFreeObject(a);
  mapFreeObject(out);
}

/* The union of two areas: overlapping ones against GEOS's union, areas
   apart joined across the gap within the limit. */
static void CheckSquareUnion(HMAP map) {
  HOBJ a = Square(map, 0, 0, 100, 100), b = Square(map, 50, 50, 150, 150), c = Square(map, 110, 0, 210, 100);
  HOBJ out = mapCreateObject(map, 1, 0x7FFC7FFC, 0);
  const double path[] = {0, 0, 50, 50};
  HOBJ line = NewObject(map, 0, path, 2);
  GEOSGeometry *ga = Wkt("POLYGON((0 0, 0 100, 100 100, 100 0, 0 0))");
  GEOSGeometry *gb = Wkt("POLYGON((50 50, 50 150, 150 150, 150 50, 50 50))"), *u = GEOSUnion_r(geos, ga, gb);
  double s;
  CHECK(mapSquareObjectsUnion(a, b, out, 0, 0) == out);
  CHECK(fabs(fabs(mapSquare(out)) - Area(u)) < 1e-3);
  CHECK(mapSquareObjectsUnion(a, c, out, 20, 0) == out);
  s = fabs(mapSquare(out));
  CHECK(s > 20000 + 1e-3 && s < 21000 + 1e-3);
  CHECK(mapPolyCount(out) == 1);
  CHECK(mapSquareObjectsUnion(a, line, out, 20, 0) == 0);
  CHECK(mapSquareObjectsUnion(a, 0, out, 20, 0) == 0 && mapSquareObjectsUnion(a, b, 0, 20, 0) == 0);
  GEOSGeom_destroy_r(geos, u);
  GEOSGeom_destroy_r(geos, ga);
  GEOSGeom_destroy_r(geos, gb);
  mapFreeObject(a);
  mapFreeObject(b);
  mapFreeObject(c);
  mapFreeObject(out);
  mapFreeObject(line);
}

static void CheckRelations(HMAP map) {
  HOBJ a = Square(map, 0, 0, 100, 100), half = Square(map, 50, 50, 150, 150), inner = Square(map, 20, 20, 40, 40);
  HOBJ apart = Square(map, 300, 300, 400, 400), same = Square(map, 0, 0, 100, 100);
  HOBJ touch = Square(map, 100, 0, 200, 100);
  DOUBLEPOINT p1 = {0, 0}, p2 = {10, 10}, p3 = {0, 10}, p4 = {10, 0}, c1, c2, n1, n2;
  CHECK(mapCheckInsideObject(a, half) == 3);
  CHECK(mapCheckInsideObject(inner, a) == 1);
  CHECK(mapCheckInsideObject(a, inner) == 2);
  CHECK(mapCheckInsideObject(a, apart) == 4);
  CHECK(mapCheckInsideObject(a, 0) == 0);
  {
    HOBJ corner = Square(map, 100, 100, 200, 200);
    DOUBLEPOINT p = {0, 0};
    /* Crossing squares: a crossing that is not a vertex of the first. */
    CHECK(mapCheckInsideObjectPoint(a, half, &p) == 3);
    CHECK((fabs(p.X - kX - 100) < 1e-6 && fabs(p.Y - kY - 50) < 1e-6) ||
          (fabs(p.X - kX - 50) < 1e-6 && fabs(p.Y - kY - 100) < 1e-6));
    /* Only a shared corner: no point of one strictly inside the other. */
    CHECK(mapCheckInsideObjectPoint(a, corner, &p) == 5);
    CHECK(fabs(p.X - kX - 100) < 1e-6 && fabs(p.Y - kY - 100) < 1e-6);
    CHECK(mapCheckInsideObjectPoint(a, apart, &p) == 4);
    mapFreeObject(corner);
  }
  CHECK(mapCompareObject(a, same) == 1);
  CHECK(mapCompareObject(a, half) == 0);
  CHECK(mapGetObjectsCross(a, half) == 1);
  CHECK(mapGetObjectsCross(a, touch) == 1);
  CHECK(mapGetObjectsCross(a, inner) == 0);
  CHECK(mapGetObjectsCross(a, apart) == 0);
  {
    /* Two multipolygons whose main polygons lie apart and whose separate
       polygons cross (then only touch, then lie apart): in both orders. */
    static const struct {
      double second[4]; /* the second's separate polygon */
      int cross;
    } cases[] = {{{250, 50, 350, 150}, 1}, {{300, 100, 400, 200}, 1}, {{310, 50, 400, 150}, 0}};
    const double separateA[] = {200, 0, 200, 100, 300, 100, 300, 0, 200, 0};
    size_t i;
    for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
      const double* q = cases[i].second;
      const double separateB[] = {q[0], q[1], q[0], q[3], q[2], q[3], q[2], q[1], q[0], q[1]};
      HOBJ ma = Square(map, 0, 0, 100, 100), mb = Square(map, 0, 300, 100, 400);
      AppendContour(ma, separateA, 5);
      AppendContour(mb, separateB, 5);
      CHECK(mapSetMultiPolygonEx(ma, 1, 1) != 0 && mapSetMultiPolygonEx(mb, 1, 1) != 0);
      CHECK(mapGetSubjectMultiFlag(ma, 1) == -1 && mapGetSubjectMultiFlag(mb, 1) == -1);
      CHECK(mapGetObjectsCross(ma, mb) == cases[i].cross);
      CHECK(mapGetObjectsCross(mb, ma) == cases[i].cross);
      mapFreeObject(ma);
      mapFreeObject(mb);
    }
  }
  CHECK(mapCrossCutData(&p1, &p2, &p3, &p4, &c1, &c2, 1e-6) == 1);
  CHECK(fabs(c1.X - 5) < 1e-9 && fabs(c1.Y - 5) < 1e-9);
  CHECK(mapCrossCutData(&p1, &p2, &p3, &p4, &c1, 0, 1e-6) == 0);
  {
    DOUBLEPOINT mid = {5, 5}, start = {0, 0};
    CHECK(mapGetPointPosition(&mid, &start, &p2, 1e-6) == 5);
    CHECK(mapGetPointPosition(&start, &start, &p2, 1e-6) == 1);
  }
  CHECK(mapSeekPointNormalLine(&p1, &p4, &n1, &n2, 3, 0) == 1);
  CHECK(fabs(fabs(n1.Y) - 3) < 1e-9 && fabs(n1.Y + n2.Y) < 1e-9 && fabs(n1.X) < 1e-9);
  mapFreeObject(a);
  mapFreeObject(half);
  mapFreeObject(inner);
  mapFreeObject(apart);
  mapFreeObject(same);
  mapFreeObject(touch);
}

/* The code GEOS's relation matrix gives for mapCheckOverlap(a, b). */
static int GeosOverlap(const GEOSGeometry* a, const GEOSGeometry* b) {
  if (GEOSDisjoint_r(geos, a, b) == 1) return 4;
  if (GEOSTouches_r(geos, a, b) == 1) return 6;
  if (GEOSWithin_r(geos, a, b) == 1) return 1;
  if (GEOSRelatePattern_r(geos, a, b, "T**FF*FF*") == 1) return 2;
  if (GEOSContains_r(geos, a, b) == 1) return 5;
  if (GEOSRelatePattern_r(geos, a, b, "T*T***T**") == 1) return 3;
  return -1;
}

static GEOSGeometry* Polygon(const double* xy, int points) {
  GEOSCoordSequence* s = GEOSCoordSeq_create_r(geos, (unsigned)points, 2);
  int k;
  for (k = 0; k < points; ++k) {
    GEOSCoordSeq_setX_r(geos, s, (unsigned)k, xy[2 * k]);
    GEOSCoordSeq_setY_r(geos, s, (unsigned)k, xy[2 * k + 1]);
  }
  return GEOSGeom_createPolygon_r(geos, GEOSGeom_createLinearRing_r(geos, s), 0, 0);
}

static int SquareXY(double* xy, const double* box) {
  const double v[] = {box[0], box[1], box[0], box[3], box[2], box[3], box[2], box[1], box[0], box[1]};
  memcpy(xy, v, sizeof v);
  return 5;
}

/* The overlap code of one pair of rings, against GEOS. */
static void CompareOverlap(HMAP map, const double* xa, int na, const double* xb, int nb, int expected) {
  HOBJ a = NewObject(map, 1, xa, na), b = NewObject(map, 1, xb, nb);
  GEOSGeometry *ga = Polygon(xa, na), *gb = Polygon(xb, nb);
  const int judge = GeosOverlap(ga, gb), code = mapCheckOverlap(a, b, 1e-6);
  if (expected) CHECK(judge == expected);
  if (code != judge) {
    char* matrix = GEOSRelate_r(geos, ga, gb);
    fprintf(stderr, "overlap %d, GEOS %d (%s)\n", code, judge, matrix ? matrix : "?");
    GEOSFree_r(geos, matrix);
  }
  CHECK(code == judge);
  GEOSGeom_destroy_r(geos, ga);
  GEOSGeom_destroy_r(geos, gb);
  mapFreeObject(a);
  mapFreeObject(b);
}

static void CheckOverlap(HMAP map) {
  /* Square pairs: the second against the square (0,0)-(100,100). */
  static const struct {
    double box[4];
    int code;
  } cases[] = {
      {{50, 50, 150, 150}, 3},   /* half over */
      {{20, 20, 40, 40}, 2},     /* inside, apart from the contour */
      {{0, 20, 40, 40}, 5},      /* inside along a side */
      {{0, 0, 100, 50}, 5},      /* inside along three sides */
      {{100, 0, 200, 100}, 6},   /* beside, sharing a side */
      {{100, 100, 200, 200}, 6}, /* touching at a corner */
      {{300, 300, 400, 400}, 4}, /* apart */
      {{101, 0, 200, 100}, 4},   /* frames close, no common point */
      {{0, 0, 100, 100}, 1},     /* equal */
      {{-50, -50, 150, 150}, 1}, /* around the square */
      {{0, 0, 200, 200}, 1},     /* around, sharing two sides */
  };
  const double box[] = {0, 0, 100, 100};
  double xa[2 * 64], xb[2 * 64];
  size_t i;
  int round, na = SquareXY(xa, box);
  for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    int nb = SquareXY(xb, cases[i].box);
    CompareOverlap(map, xa, na, xb, nb, cases[i].code);
  }
  /* Random star rings at distances from apart to nested. */
  for (round = 0; round < 30; ++round) {
    double d = Random(0, 260), r = Random(10, 60);
    na = Star(xa, 24, 0, 0, 50, 100);
    CompareOverlap(map, xa, na, xb, Star(xb, 24, d, 0, r, r * 1.8), 0);
  }
  /* Failure values: a null handle, a line as the first object. */
  {
    const double line[] = {0, 0, 50, 50, 100, 0};
    HOBJ a = Square(map, 0, 0, 100, 100), l = NewObject(map, 0, line, 3);
    CHECK(mapCheckOverlap(a, 0, 0) == 0 && mapCheckOverlap(0, a, 0) == 0);
    CHECK(mapCheckOverlap(l, a, 0) == 0);
    mapFreeObject(a);
    mapFreeObject(l);
  }
}

/* Codes of mapCheckOverlap over a fixed series of pairs, recorded once:
   axis-parallel rectangles on a 1 m grid (shared sides, corners, equal
   and nested ones), stars snapped to a 0.5 m grid, areas with a hole,
   lines as the second object and tolerances of 0, 1e-6 and 0.5 m, with
   failing calls between them. A change of any code fails. */
static const char kRecordedOverlap[] =
    "3463443343364413433434443334643433434443334333334664433344343333334464"
    "3443334443334443443443364434464433446244333324434446333443143346433443"
    "4444424343334344433333434444643333334333336413443443333433343335443433"
    "4442333654334343333344343443444364366334466443333343333324633336333433"
    "3443333433433333434441443433434343413444433444343443433434434444444334"
    "4443333344333444333433443333443433434444434333443434343343333444434333";

static void CheckOverlapRecorded(HMAP map) {
  char codes[sizeof kRecordedOverlap + 512];
  unsigned keep = seed;
  int i, n = 0;
  seed = 791;
  for (i = 0; i < 420; ++i) {
    double xa[2 * 40], xb[2 * 40];
    int na, nb, k, localB = 1, hole = 0, code;
    const int kind = i % 7;
    const double precision = i % 3 == 0 ? 0 : i % 3 == 1 ? 1e-6 : 0.5;
    HOBJ a, b;
    if (kind <= 2) {
      const double ra[] = {floor(Random(0, 12)), floor(Random(0, 12)), 0, 0};
      const double rb[] = {floor(Random(0, 12)), floor(Random(0, 12)), 0, 0};
      double boxA[4], boxB[4];
      boxA[0] = ra[0], boxA[1] = ra[1], boxA[2] = ra[0] + 1 + floor(Random(0, 10)), boxA[3] = ra[1] + 1 + floor(Random(0, 10));
      boxB[0] = rb[0], boxB[1] = rb[1], boxB[2] = rb[0] + 1 + floor(Random(0, 10)), boxB[3] = rb[1] + 1 + floor(Random(0, 10));
      na = SquareXY(xa, boxA);
      nb = SquareXY(xb, boxB);
    } else {
      na = Star(xa, 8 + i % 13, 0, 0, 20, 40);
      nb = Star(xb, 6 + i % 11, Random(-60, 60), Random(-60, 60), 5, 35);
      for (k = 0; k < 2 * na; ++k) xa[k] = floor(xa[k] * 2 + 0.5) / 2;
      for (k = 0; k < 2 * nb; ++k) xb[k] = floor(xb[k] * 2 + 0.5) / 2;
      if (kind == 5) hole = 1;
      if (kind == 6) localB = 0, --nb;
    }
    a = NewObject(map, 1, xa, na);
    b = NewObject(map, localB, xb, nb);
    if (hole && mapCreateSubject(a) == 1) {
      const double h[] = {-8, -8, 8, -8, 8, 8, -8, 8, -8, -8};
      for (k = 0; k < 5; ++k) mapAppendPointPlane(a, kX + h[2 * k], kY + h[2 * k + 1], 1);
    }
    code = mapCheckOverlap(a, b, precision);
    codes[n++] = (char)(code >= 0 && code <= 9 ? '0' + code : '?');
    if (i % 50 == 0) CHECK(mapCheckOverlap(b, 0, 0) == 0);
    mapFreeObject(a);
    mapFreeObject(b);
  }
  codes[n] = 0;
  if (strcmp(codes, kRecordedOverlap) != 0) fprintf(stderr, "overlap codes now:\n%s\n", codes);
  CHECK(strcmp(codes, kRecordedOverlap) == 0);
  seed = keep;
}

/* The inside test with holes: an object in a hole, one crossing a hole. */
static void CheckInsideHoles(HMAP map) {
  HOBJ ring = Square(map, 0, 0, 100, 100), inHole = Square(map, 40, 40, 60, 60);
  HOBJ overHole = Square(map, 25, 25, 50, 50), beside = Square(map, 5, 5, 15, 15);
  int k;
  const double hole[] = {30, 30, 70, 30, 70, 70, 30, 70, 30, 30};
  CHECK(mapCreateSubject(ring) == 1);
  for (k = 0; k < 5; ++k) mapAppendPointPlane(ring, kX + hole[2 * k], kY + hole[2 * k + 1], 1);
  CHECK(mapCheckInsideObjectEx(inHole, ring) == -1);
  CHECK(mapCheckInsideObjectEx(ring, inHole) == -2);
  CHECK(mapCheckInsideObjectEx(overHole, ring) == 3);
  CHECK(mapCheckInsideObjectEx(ring, overHole) == 3);
  CHECK(mapCheckInsideObjectEx(beside, ring) == 1);
  CHECK(mapCheckInsideObjectEx(ring, beside) == 2);
  CHECK(mapCheckInsideObject(inHole, ring) == 1); /* holes not looked at */
  CHECK(mapCheckInsideObjectEx(ring, 0) == 0);
  {
    DOUBLEPOINT p = {0, 0};
    CHECK(mapCheckInsideObjectPoint(inHole, ring, &p) == -1);
    CHECK(mapCheckInsideObjectPoint(overHole, ring, &p) == 3); /* crosses the hole at (30,50) or (50,30) */
    CHECK((fabs(p.X - kX - 30) < 1e-6 && fabs(p.Y - kY - 50) < 1e-6) ||
          (fabs(p.X - kX - 50) < 1e-6 && fabs(p.Y - kY - 30) < 1e-6));
    CHECK(mapCheckInsideObjectPoint(beside, ring, &p) == 1);
    CHECK(mapCheckInsideObjectPoint(beside, ring, 0) == 0);
  }
  mapFreeObject(ring);
  mapFreeObject(inHole);
  mapFreeObject(overHole);
  mapFreeObject(beside);
}

/* Points against a star ring: the code against GEOS's contains and
   touches, and points close to a vertex and to a side. */
static void CheckInsidePoints(HMAP map) {
  double xa[2 * 64];
  const int na = Star(xa, 24, 0, 0, 50, 100);
  HOBJ a = NewObject(map, 1, xa, na);
  GEOSGeometry* ga = Polygon(xa, na);
  int k;
  for (k = 0; k < 200; ++k) {
    DOUBLEPOINT p;
    GEOSGeometry* gp;
    int code, expected;
    p.X = Random(-110, 110);
    p.Y = Random(-110, 110);
    gp = GEOSGeom_createPointFromXY_r(geos, p.X, p.Y);
    expected = GEOSContains_r(geos, ga, gp) == 1 ? 1 : GEOSTouches_r(geos, ga, gp) == 1 ? 4 : 2;
    p.X += kX;
    p.Y += kY;
    code = mapCheckInsidePoint(a, 0, &p);
    CHECK(code == expected);
    GEOSGeom_destroy_r(geos, gp);
  }
  {
    DOUBLEPOINT v = {kX + xa[6] + 0.0005, kY + xa[7]}, mid = {kX + (xa[6] + xa[8]) / 2, kY + (xa[7] + xa[9]) / 2};
    CHECK(mapCheckInsidePoint(a, 0, &v) == 3);
    CHECK(mapCheckInsidePoint(a, 0, &mid) == 4);
    CHECK(mapCheckInsidePoint(a, 1, &mid) == 0);
    CHECK(mapCheckInsidePoint(a, 0, 0) == 0 && mapCheckInsidePoint(0, 0, &mid) == 0);
  }
  GEOSGeom_destroy_r(geos, ga);
  mapFreeObject(a);
}

/* Where a cut meets the sides of a contour: a proper crossing, an end of
   the cut on a vertex (found from that vertex, or from the side before
   it), and the refused ranges. */
static void CheckCutAndSubject(HMAP map) {
  const double xy[] = {0, 0, 0, 50, 0, 100, 100, 100, 100, 0, 0, 0};
  HOBJ a = NewObject(map, 1, xy, 6);
  DOUBLEPOINT c1 = {kX + 90, kY + 50}, c2 = {kX + 110, kY + 50}, v1 = {kX + 100, kY}, v2 = {kX + 150, kY - 50};
  NUMBERPOINT o1, o2;
  CHECK(mapCrossCutAndSubject(a, &c1, &c2, 1, 6, &o1, &o2, 0, 1e-6) == 1);
  CHECK(o1.Number == 4 && o2.Number == 0 && o1.Kind == 0);
  CHECK(fabs(o1.X - kX - 100) < 1e-9 && fabs(o1.Y - kY - 50) < 1e-9);
  CHECK(mapCrossCutAndSubject(a, &v1, &v2, 5, 6, &o1, &o2, 0, 1e-6) == -1);
  CHECK(o1.Kind == 1 && o1.Vertex == 5 && o1.Number == 5 && fabs(o1.X - v1.X) < 1e-9 && fabs(o1.Y - v1.Y) < 1e-9);
  CHECK(mapCrossCutAndSubject(a, &v1, &v2, 1, 6, &o1, &o2, 0, 1e-6) == -1);
  CHECK(o2.Kind == 1 && o2.Vertex == 5 && o1.Number == 0);
  /* The cut beyond the contour, and refused ranges and arguments. */
  c1.Y = c2.Y = kY + 300;
  CHECK(mapCrossCutAndSubject(a, &c1, &c2, 1, 6, &o1, &o2, 0, 1e-6) == 0);
  CHECK(mapCrossCutAndSubject(a, &c1, &c2, 0, 6, &o1, &o2, 0, 1e-6) == 0);
  CHECK(mapCrossCutAndSubject(a, &c1, &c2, 1, 7, &o1, &o2, 0, 1e-6) == 0);
  CHECK(mapCrossCutAndSubject(a, &c1, &c2, 1, 6, &o1, &o2, 1, 1e-6) == 0);
  CHECK(mapCrossCutAndSubject(a, &c1, &c2, 1, 6, &o1, 0, 0, 1e-6) == 0);
  mapFreeObject(a);
}

/* GEOS's pieces of a polygonal geometry cut by a line: the faces of the
   noded union of its boundary and the line that lie inside it. */
static GEOSGeometry* GeosCut(const GEOSGeometry* area, const GEOSGeometry* line) {
  GEOSGeometry* boundary = GEOSBoundary_r(geos, area);
  GEOSGeometry* noded = GEOSUnion_r(geos, boundary, line);
  const GEOSGeometry* input[1];
  GEOSGeometry *faces, *kept[64], *out;
  int i, n = 0;
  input[0] = noded;
  faces = GEOSPolygonize_r(geos, input, 1);
  for (i = 0; i < GEOSGetNumGeometries_r(geos, faces) && n < 64; ++i) {
    const GEOSGeometry* face = GEOSGetGeometryN_r(geos, faces, i);
    GEOSGeometry* inner = GEOSPointOnSurface_r(geos, face);
    if (GEOSContains_r(geos, area, inner) == 1) kept[n++] = GEOSGeom_clone_r(geos, face);
    GEOSGeom_destroy_r(geos, inner);
  }
  out = GEOSGeom_createCollection_r(geos, GEOS_MULTIPOLYGON, kept, (unsigned)n);
  GEOSGeom_destroy_r(geos, faces);
  GEOSGeom_destroy_r(geos, noded);
  GEOSGeom_destroy_r(geos, boundary);
  return out;
}

static double Measure(const GEOSGeometry* g, int lines) {
  double v = -1;
  if (lines) GEOSLength_r(geos, g, &v);
  else GEOSArea_r(geos, g, &v);
  return v;
}

static int Near(double ours, double ref) { return fabs(ours - ref) <= 1e-6 * (1 + fabs(ref)); }

/* The polygons of an area object: its outer contours. */
static int OurPolygons(HOBJ info) {
  int n, count = 1;
  if (!mapIsMultiPolygon(info)) return 1;
  for (n = 1; n < mapPolyCount(info); ++n)
    if (mapGetSubjectMultiFlag(info, n) == -1) ++count;
  return count;
}

/* The union of two areas (either of several polygons) against GEOS's, from
   both union functions and either way round: where they meet, the same
   polygons (count, area within 1e-6 relative); areas apart are no union of
   mapGetObjectsUnion. */
static void CompareUnion(HOBJ x, HOBJ y, const GEOSGeometry* gx, const GEOSGeometry* gy, HOBJ out,
                         const char* what) {
  GEOSGeometry* gu = GEOSUnion_r(geos, gx, gy);
  const int meet = GEOSIntersects_r(geos, gx, gy) == 1;
  int way;
  for (way = 0; way < 4; ++way) {
    HOBJ first = way & 1 ? y : x, second = way & 1 ? x : y;
    HOBJ r = way & 2 ? mapSquareObjectsUnion(first, second, out, 0, 0) : mapGetObjectsUnion(first, second, out, 1, 0);
    double s;
    int polygons;
    if (!meet) {
      if (!(way & 2)) CHECK(r == 0);
      continue;
    }
    s = r ? fabs(mapSquare(out)) : 0;
    polygons = r ? OurPolygons(out) : 0;
    if (r != out || !Near(s, Area(gu)) || polygons != PolygonCount(gu))
      fprintf(stderr, "%s way %d: union %s %d polygons %.9g, GEOS %d %.9g\n", what, way, r ? "" : "refused",
              polygons, s, PolygonCount(gu), Area(gu));
    CHECK(r == out && Near(s, Area(gu)) && polygons == PolygonCount(gu));
  }
  GEOSGeom_destroy_r(geos, gu);
}

/* A star of n points around (cx, cy) appended to the object as a further
   contour (or written as its first), and as a GEOS ring. */
static GEOSGeometry* StarContour(HOBJ info, int first, int n, double cx, double cy, double r1, double r2) {
  double xy[2 * 64];
  const int points = Star(xy, n, cx, cy, r1, r2);
  GEOSCoordSequence* s = GEOSCoordSeq_create_r(geos, (unsigned)points, 2);
  int k;
  for (k = 0; k < points; ++k) {
    GEOSCoordSeq_setX_r(geos, s, (unsigned)k, xy[2 * k]);
    GEOSCoordSeq_setY_r(geos, s, (unsigned)k, xy[2 * k + 1]);
  }
  if (first)
    for (k = 0; k < points; ++k) mapAppendPointPlane(info, kX + xy[2 * k], kY + xy[2 * k + 1], 0);
  else
    AppendContour(info, xy, points);
  return GEOSGeom_createLinearRing_r(geos, s);
}

/* Random multipolygons of two or three separate stars (the first with a
   hole in some rounds) against a random star or a multipolygon of two:
   the union against GEOS wherever they meet. */
static void CheckRandomMultiUnion(HMAP map) {
  static const double centres[3][2] = {{0, 0}, {320, 0}, {160, 280}};
  HOBJ out = mapCreateObject(map, 1, 0x7FFC7FFC, 0);
  int round;
  mapRegisterDrawObject(out, 0, 1);
  for (round = 0; round < 60; ++round) {
    const int parts = 2 + round % 2, holed = round % 3 == 0, otherParts = round % 4 == 3 ? 2 : 1;
    HOBJ m = mapCreateObject(map, 1, 0x7FFC7FFC, 0), b = mapCreateObject(map, 1, 0x7FFC7FFC, 0);
    GEOSGeometry *polygons[3], *others[2], *gm, *gb;
    char label[64];
    int k;
    mapRegisterDrawObject(m, 0, 1);
    mapRegisterDrawObject(b, 0, 1);
    for (k = 0; k < parts; ++k) {
      GEOSGeometry* shell = StarContour(m, k == 0, 30, centres[k][0], centres[k][1], 60, 110);
      GEOSGeometry* hole[1];
      if (k == 0 && holed) {
        hole[0] = StarContour(m, 0, 20, centres[k][0], centres[k][1], 15, 35);
        polygons[k] = GEOSGeom_createPolygon_r(geos, shell, hole, 1);
      } else {
        polygons[k] = GEOSGeom_createPolygon_r(geos, shell, 0, 0);
      }
    }
    CHECK(mapSetMultiPolygonEx(m, 1, 1) != 0);
    for (k = 0; k < otherParts; ++k) {
      const double r = Random(30, 90), cx = Random(-60, 380), cy = Random(-60, 340);
      /* The second star of B lies beside the first. */
      GEOSGeometry* shell = StarContour(b, k == 0, 24, k ? cx - 300 : cx, cy, r, r * 1.6);
      others[k] = GEOSGeom_createPolygon_r(geos, shell, 0, 0);
    }
    if (otherParts > 1) {
      CHECK(mapSetMultiPolygonEx(b, 1, 1) != 0);
    }
    gm = GEOSGeom_createCollection_r(geos, GEOS_MULTIPOLYGON, polygons, (unsigned)parts);
    gb = otherParts > 1 ? GEOSGeom_createCollection_r(geos, GEOS_MULTIPOLYGON, others, 2) : others[0];
    if (GEOSisValid_r(geos, gm) == 1 && GEOSisValid_r(geos, gb) == 1) {
      snprintf(label, sizeof label, "random multipolygon %d", round);
      CompareUnion(m, b, gm, gb, out, label);
    }
    GEOSGeom_destroy_r(geos, gm);
    GEOSGeom_destroy_r(geos, gb);
    mapFreeObject(m);
    mapFreeObject(b);
  }
  mapFreeObject(out);
}

/* Multipolygons and lines of several parts in every overlay function,
   against GEOS: the pieces inside, the remainder either way, the union,
   the cut by a line (area within 1e-6 relative) and the relation codes. */
static void CheckMultiParts(HMAP map) {
  const double second[] = {200, 0, 200, 100, 300, 100, 300, 0, 200, 0};
  const double hole[] = {220, 20, 280, 20, 280, 80, 220, 80, 220, 20};
  const char* wm = "MULTIPOLYGON(((0 0, 0 100, 100 100, 100 0, 0 0)), ((200 0, 200 100, 300 100, 300 0, 200 0)))";
  const char* wmh = "MULTIPOLYGON(((0 0, 0 100, 100 100, 100 0, 0 0)), ((200 0, 200 100, 300 100, 300 0, 200 0),"
                    " (220 20, 280 20, 280 80, 220 80, 220 20)))";
  HOBJ m = Square(map, 0, 0, 100, 100), mh = Square(map, 0, 0, 100, 100), out = mapCreateObject(map, 1, 0x7FFC7FFC, 0);
  GEOSGeometry *gm = Wkt(wm), *gmh = Wkt(wmh);
  static const struct {
    double box[4];
  } boxes[] = {
      {{50, 25, 250, 75}},   /* across both polygons */
      {{210, 10, 290, 90}},  /* over the hole of the separate polygon */
      {{150, 25, 250, 75}},  /* over the separate polygon alone */
      {{120, 20, 180, 80}},  /* between the two */
      {{-50, -50, 350, 150}}, /* around both */
      {{220, 20, 280, 80}},  /* the hole itself */
      {{50, 25, 150, 75}},   /* over the main polygon alone */
      {{-20, -20, 120, 120}}, /* around the main polygon alone */
  };
  char label[64];
  size_t i;
  int k, withHole;
  mapRegisterDrawObject(out, 0, 1); /* an area: its holes count against its area */
  AppendContour(m, second, 5);
  CHECK(mapSetMultiPolygonEx(m, 1, 1) != 0);
  AppendContour(mh, second, 5);
  AppendContour(mh, hole, 5);
  CHECK(mapSetMultiPolygonEx(mh, 1, 1) != 0);
  for (withHole = 0; withHole <= 1; ++withHole) {
    HOBJ multi = withHole ? mh : m;
    const GEOSGeometry* gmulti = withHole ? gmh : gm;
    for (i = 0; i < sizeof boxes / sizeof boxes[0]; ++i) {
      const double* q = boxes[i].box;
      const double xy[] = {q[0], q[1], q[0], q[3], q[2], q[3], q[2], q[1], q[0], q[1]};
      HOBJ b = NewObject(map, 1, xy, 5);
      GEOSGeometry* gb = Polygon(xy, 5);
      GEOSGeometry *gx = GEOSIntersection_r(geos, gmulti, gb), *gmb = GEOSDifference_r(geos, gb, gmulti);
      GEOSGeometry* gbm = GEOSDifference_r(geos, gmulti, gb);
      double total;
      int pieces, code, judge;
      /* The remainder of B outside M, and of M outside B. */
      pieces = Drain(mapCreateObjectsConsent(multi, b, 1, 0), out, 0, &total);
      if (!Near(total, Area(gmb)) || pieces != PolygonCount(gmb))
        fprintf(stderr, "multi %d box %d: B outside M %d pieces %.9g, GEOS %d %.9g\n", withHole, (int)i, pieces, total,
                PolygonCount(gmb), Area(gmb));
      CHECK(Near(total, Area(gmb)) && pieces == PolygonCount(gmb));
      pieces = Drain(mapCreateObjectsConsent(b, multi, 1, 0), out, 0, &total);
      if (!Near(total, Area(gbm)) || pieces != PolygonCount(gbm))
        fprintf(stderr, "multi %d box %d: M outside B %d pieces %.9g, GEOS %d %.9g\n", withHole, (int)i, pieces, total,
                PolygonCount(gbm), Area(gbm));
      CHECK(Near(total, Area(gbm)) && pieces == PolygonCount(gbm));
      /* The common pieces, either way round. */
      for (k = 0; k < 2; ++k) {
        HANDLE h = k ? mapCreateObjectsCrossSquare(b, multi, 0) : mapCreateObjectsCrossSquare(multi, b, 0);
        pieces = DrainCross(h, out, 0, &total, 0);
        if (!Near(total, Area(gx)) || pieces != PolygonCount(gx))
          fprintf(stderr, "multi %d box %d way %d: M and B %d pieces %.9g, GEOS %d %.9g\n", withHole, (int)i, k,
                  pieces, total, PolygonCount(gx), Area(gx));
        CHECK(Near(total, Area(gx)) && pieces == PolygonCount(gx));
      }
      /* The union: GEOS's polygons wherever B meets M. */
      snprintf(label, sizeof label, "multi %d box %d", withHole, (int)i);
      CompareUnion(multi, b, gmulti, gb, out, label);
      /* The relation codes, either way round. */
      code = mapCheckOverlap(multi, b, 1e-6);
      judge = GeosOverlap(gmulti, gb);
      if (code != judge) fprintf(stderr, "multi %d box %d: overlap(M, B) %d, GEOS %d\n", withHole, (int)i, code, judge);
      CHECK(code == judge);
      code = mapCheckOverlap(b, multi, 1e-6);
      judge = GeosOverlap(gb, gmulti);
      if (code != judge) fprintf(stderr, "multi %d box %d: overlap(B, M) %d, GEOS %d\n", withHole, (int)i, code, judge);
      CHECK(code == judge);
      GEOSGeom_destroy_r(geos, gx);
      GEOSGeom_destroy_r(geos, gmb);
      GEOSGeom_destroy_r(geos, gbm);
      GEOSGeom_destroy_r(geos, gb);
      mapFreeObject(b);
    }
    /* Cut by lines: across both polygons, across the separate one and its
       hole, bent through both. */
    {
      static const double lines[][8] = {{50, -10, 50, 110, 0, 0, 0, 0},
                                        {-10, 50, 310, 50, 0, 0, 0, 0},
                                        {250, -10, 250, 110, 0, 0, 0, 0},
                                        {-10, 30, 150, 90, 310, 30, 0, 0}};
      static const int counts[] = {2, 2, 2, 3};
      for (i = 0; i < 4; ++i) {
        HOBJ line = NewObject(map, 0, lines[i], counts[i]);
        GEOSGeometry *gl = Ring(lines[i], counts[i]), *ref = GeosCut(gmulti, gl);
        HANDLE cut = mapCreateObjectCutByLine(line, multi, 1, 0);
        double total = 0;
        int pieces = 0;
        while (cut && mapGetNextCut(cut, out) == out) {
          total += fabs(mapSquare(out));
          ++pieces;
        }
        mapFreeObjectsCut(cut);
        if (!Near(total, Area(ref)) || pieces != GEOSGetNumGeometries_r(geos, ref))
          fprintf(stderr, "multi %d line %d: cut %d pieces %.9g, GEOS %d %.9g\n", withHole, (int)i, pieces, total,
                  GEOSGetNumGeometries_r(geos, ref), Area(ref));
        CHECK(Near(total, Area(ref)) && pieces == GEOSGetNumGeometries_r(geos, ref));
        GEOSGeom_destroy_r(geos, ref);
        GEOSGeom_destroy_r(geos, gl);
        mapFreeObject(line);
      }
    }
  }
  /* Lines of two parts against the square (0,0)-(100,100): the pieces
     inside and outside (length) and the relation code. */
  {
    static const double parts[][2][4] = {
        {{-50, 200, 150, 200}, {50, -50, 50, 150}},  /* main part outside, the other across */
        {{50, -50, 50, 150}, {-50, 200, 150, 200}},  /* main part across, the other outside */
        {{-50, 200, 150, 200}, {20, 20, 80, 80}},    /* main part outside, the other inside */
        {{20, 20, 80, 20}, {20, 50, 80, 80}},        /* both inside */
        {{-50, 200, 150, 200}, {-50, 150, 150, 150}}, /* both outside */
        {{-50, 200, 150, 200}, {0, 20, 0, 80}},      /* the other along a side */
    };
    HOBJ a = Square(map, 0, 0, 100, 100);
    GEOSGeometry* ga = Wkt("POLYGON((0 0, 0 100, 100 100, 100 0, 0 0))");
    for (i = 0; i < sizeof parts / sizeof parts[0]; ++i) {
      HOBJ line = NewObject(map, 0, parts[i][0], 2);
      GEOSGeometry* lines[2];
      GEOSGeometry *gl, *gin, *gout;
      double total;
      int code, judge;
      mapCreateSubject(line);
      mapAppendPointPlane(line, kX + parts[i][1][0], kY + parts[i][1][1], 1);
      mapAppendPointPlane(line, kX + parts[i][1][2], kY + parts[i][1][3], 1);
      lines[0] = Ring(parts[i][0], 2);
      lines[1] = Ring(parts[i][1], 2);
      gl = GEOSGeom_createCollection_r(geos, GEOS_MULTILINESTRING, lines, 2);
      gin = GEOSIntersection_r(geos, ga, gl);
      gout = GEOSDifference_r(geos, gl, ga);
      DrainCross(mapCreateObjectsCross(a, line, 0, 0), out, 1, &total, 0);
      if (!Near(total, Measure(gin, 1))) fprintf(stderr, "line %d: inside %.9g, GEOS %.9g\n", (int)i, total, Measure(gin, 1));
      CHECK(Near(total, Measure(gin, 1)));
      Drain(mapCreateObjectsConsent(a, line, 0, 0), out, 1, &total);
      if (!Near(total, Measure(gout, 1))) fprintf(stderr, "line %d: outside %.9g, GEOS %.9g\n", (int)i, total, Measure(gout, 1));
      CHECK(Near(total, Measure(gout, 1)));
      code = mapCheckOverlap(a, line, 1e-6);
      judge = GeosOverlap(ga, gl);
      if (code != judge) fprintf(stderr, "line %d: overlap %d, GEOS %d\n", (int)i, code, judge);
      CHECK(code == judge);
      /* Both parts cut by a diagonal line: the pieces of each; none when
         no part is crossed. */
      {
        const double diagonal[] = {-100, -90, 300, 310};
        HOBJ knife = NewObject(map, 0, diagonal, 2);
        GEOSGeometry *gk = Ring(diagonal, 2), *split = GEOSDifference_r(geos, gl, gk);
        HANDLE cut = mapCreateObjectCutByLine(knife, line, 0, 0);
        const int want = GEOSGetNumGeometries_r(geos, split);
        double length = 0;
        int pieces = 0;
        while (cut && mapGetNextCut(cut, out) == out) {
          length += mapLength(out);
          ++pieces;
        }
        mapFreeObjectsCut(cut);
        if (want == 2) {
          CHECK(cut == 0);
        } else {
          if (pieces != want || !Near(length, Measure(split, 1)))
            fprintf(stderr, "line %d: cut %d pieces %.9g, GEOS %d %.9g\n", (int)i, pieces, length, want,
                    Measure(split, 1));
          CHECK(pieces == want && Near(length, Measure(split, 1)));
        }
        GEOSGeom_destroy_r(geos, split);
        GEOSGeom_destroy_r(geos, gk);
        mapFreeObject(knife);
      }
      GEOSGeom_destroy_r(geos, gin);
      GEOSGeom_destroy_r(geos, gout);
      GEOSGeom_destroy_r(geos, gl);
      mapFreeObject(line);
    }
    GEOSGeom_destroy_r(geos, ga);
    mapFreeObject(a);
  }
  GEOSGeom_destroy_r(geos, gm);
  GEOSGeom_destroy_r(geos, gmh);
  mapFreeObject(m);
  mapFreeObject(mh);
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
  CheckPrecision(map);
  CheckSquares(map);
  CheckStars(map);
  CheckCuts(map);
  CheckUnion(map);
  CheckConsent(map);
  CheckCross(map);
  CheckSquareUnion(map);
  CheckRelations(map);
  CheckOverlap(map);
  CheckOverlapRecorded(map);
  CheckInsideHoles(map);
  CheckInsidePoints(map);
  CheckCutAndSubject(map);
  CheckMultiParts(map);
  CheckRandomMultiUnion(map);
  GEOS_finish_r(geos);
  mapCloseData(map);
  if (failures) fprintf(stderr, "%d check(s) failed\n", failures);
  return failures ? 1 : 0;
}
