/* Drives the metric, measure and geometry functions of object handles and
   the search contexts from C through the shared library, on the map of
   write_metric_map (argument: the passport): point and subobject editing,
   lengths and areas against GEOS (plane) and the geodesic library
   (ellipsoid), distances, centres, closing contours, the checks of the zone
   entries, search contexts finding the expected objects, and the failure
   results of null, freed and foreign handles and of out-of-range numbers.
   Exits non-zero when a check fails. */
#include <geodesic.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef KST_HAVE_GEOS
#include <geos_c.h>
#endif

#include "kstmap.h"

#include "common/c_check.h"

/* The tolerance is absolute and inclusive, so callers that want a relative one multiply it out, as
   in want * 1e-6. A NaN on either side makes the comparison false and the check fails. */
#define NEAR(a, b, tol) (fabs((a) - (b)) <= (tol))

/* Degrees in one radian. Multiplying by it turns the library's radians into the degrees geodesic.h
   takes, and dividing goes back: 0.9446 * kDeg is about 54.12 degrees. */
static const double kDeg = 180.0 / 3.14159265358979323846;

/* The handle holding object (key) of sheet 1. */
static HOBJ ReadByKey(HMAP map, HOBJ info, int key) { return mapReadObjectByKey(map, 0, info, 1, key); }

/* The main contour's points as latitude and longitude in degrees. */
static int GeoPoints(HOBJ info, double* lat, double* lon, int room) {
  /* Point numbers run from 1 to n while the arrays start at 0, hence the k - 1 below. */
  int n = mapPointCount(info, 0), k;
  DOUBLEPOINT p;
  /* A contour that does not fit gives 0 and leaves the arrays untouched. An empty contour and a
     failed read also give 0, so callers compare the result with the exact count they expect. */
  if (n > room) return 0;
  for (k = 1; k <= n; ++k) {
    if (!mapGetGeoPoint(info, &p, k, 0)) return 0;
    lat[k - 1] = p.X * kDeg;
    lon[k - 1] = p.Y * kDeg;
  }
  return n;
}

#ifdef KST_HAVE_GEOS
/* Plane area and length of the main contour as GEOS gives them. */
static void GeosMeasures(HOBJ info, int ring, double* area, double* length) {
  /* The reentrant GEOS calls all take this context, so it is created first and finished last. */
  GEOSContextHandle_t h = GEOS_init_r();
  int n = mapPointCount(info, 0), k;
  GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, (unsigned)n, 2);
  GEOSGeometry* g;
  /* Y goes in as the GEOS x and X as the GEOS y. Swapping the axes changes neither length nor
     unsigned area, so the results compare directly with the library's. */
  for (k = 1; k <= n; ++k) GEOSCoordSeq_setXY_r(h, s, (unsigned)(k - 1), mapYPlane(info, k, 0), mapXPlane(info, k, 0));
  /* The ring or line takes over the coordinate sequence and the polygon takes over the ring, so g
     is the only thing to destroy. A linear ring must end on its first point, so ring may be set
     only for a closed contour. */
  g = ring ? GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, s), NULL, 0)
           : GEOSGeom_createLineString_r(h, s);
  *area = 0;
  *length = 0;
  /* For a line string GEOS gives area 0; for a polygon the length is its perimeter. */
  GEOSArea_r(h, g, area);
  GEOSLength_r(h, g, length);
  GEOSGeom_destroy_r(h, g);
  GEOS_finish_r(h);
}
#endif

/* One object is carried through the whole function, and each block relies on the point count the
   former one left: 3 appended, 4 after the insertion, 3 after a deletion, 4 once closed, 2 after
   the part is cut out, and finally 1. */
static void CheckPointEditing(HMAP map) {
  HOBJ info = mapCreateObject(map, 1, 0x7FFC7FFC, 0);
  DOUBLEPOINT p;
  int k;
  double v = -1;
  CHECK(info != 0);
  /* A new object already has its main contour, number 0, though that has no points yet. */
  CHECK(mapPolyCount(info) == 1 && mapPointCount(info, 0) == 0);
  /* Appending returns the number of the new point, so the results count up 1, 2, 3. */
  CHECK(mapAppendPointPlane(info, 6000000, 500000, 0) == 1);
  CHECK(mapAppendPointPlane(info, 6000000, 500100, 0) == 2);
  CHECK(mapAppendPointPlane(info, 6000100, 500100, 0) == 3);
  /* The new point takes number 2 and the former points 2 and 3 become 3 and 4, which is why point
     4 reads as (6000100, 500100) below. */
  CHECK(mapInsertPointPlane(info, 6000050, 500050, 2, 0) != 0);
  CHECK(mapPointCount(info, 0) == 4);
  CHECK(mapXPlane(info, 2, 0) == 6000050 && mapYPlane(info, 2, 0) == 500050);
  CHECK(mapUpdatePointPlane(info, 6000060, 500040, 2, 0) == 1 && mapXPlane(info, 2, 0) == 6000060);
  CHECK(mapSetYPlane(info, 500045, 2, 0) == 1 && mapYPlane(info, 2, 0) == 500045);
  CHECK(mapGetPlanePoint(info, &p, 4, 0) == 1 && p.X == 6000100 && p.Y == 500100);
  /* The Ex form returns the status and hands the value over through the pointer, so a true
     coordinate of 0 can be told from a failure. A null pointer is refused. */
  CHECK(mapXPlaneEx(info, 1, 0, &v) == 1 && v == 6000000);
  CHECK(mapXPlaneEx(info, 1, 0, NULL) == 0);
  /* Out-of-range point and subobject numbers, huge ones included. */
  {
    /* Each pair is a point number and a subobject number. With 4 points in contour 0 and no other
       contour, 5 is the first number past the end and {1, 1} names a contour that does not exist.
       The smallest int is written as a difference because 2147483648 does not fit an int constant. */
    const int bad[][2] = {{0, 0}, {5, 0}, {-1, 0}, {1, 1}, {1, -1}, {2147483647, 0}, {1, 2147483647},
                          {-2147483647 - 1, 0}};
    size_t i;
    for (i = 0; i < sizeof bad / sizeof bad[0]; ++i) {
      int k = bad[i][0], n = bad[i][1];
      CHECK(mapXPlane(info, k, n) == 0.0 && mapGetPlanePoint(info, &p, k, n) == 0);
      /* A wrong number still counts as success in the Ex form, with 0.0 stored; only a null
         pointer or a bad handle gives 0. */
      CHECK(mapXPlaneEx(info, k, n, &v) == 1 && v == 0.0);
      CHECK(mapUpdatePointPlane(info, 1, 1, k, n) == 0 && mapDeletePoint(info, k, n) == 0);
      CHECK(mapSideLength(info, k, n) == 0.0 && mapSetXPlane(info, 1, k, n) == 0);
    }
    CHECK(mapPointCount(info, 2147483647) == 0 && mapPointCount(info, -1) == 0);
  }
  /* The refused updates and deletions above must have left the contour as it was. */
  CHECK(mapPointCount(info, 0) == 4 && mapXPlane(info, 1, 0) == 6000000);
  /* Later points move down by one, so number 2 is again the point appended second, whose X is
     6000000. */
  CHECK(mapDeletePoint(info, 2, 0) == 1 && mapPointCount(info, 0) == 3 && mapXPlane(info, 2, 0) == 6000000);

  /* Subobjects. */
  CHECK(mapCreateSubject(info) == 1 && mapPolyCount(info) == 2);
  /* Point numbers start from 1 again in each contour; the last argument picks subobject 1. */
  CHECK(mapAppendPointPlane(info, 6000010, 500010, 1) == 1 && mapAppendPointPlane(info, 6000020, 500020, 1) == 2);
  CHECK(mapPointCount(info, 1) == 2 && mapXPlane(info, 2, 1) == 6000020);
  /* The two points differ by 10 in X and in Y, so the length is the root of 200, about 14.142. */
  CHECK(mapSubjectLengthInMap(info, 1) > 14.14 && mapSubjectLengthInMap(info, 1) < 14.15);
  CHECK(mapDeleteSubject(info, 1) != 0 && mapPolyCount(info) == 1 && mapPointCount(info, 1) == 0);

  /* A line of three points is closed by mapAbrige; then it runs one way
     and is reversed. */
  CHECK(mapGetExclusiveSubject(info, 0) == 0);
  /* Closing adds one point, so 3 points become 4. */
  CHECK(mapAbrige(info, 0.0) == 1 && mapPointCount(info, 0) == 4 && mapGetExclusiveSubject(info, 0) == 1);
  CHECK(mapAbrige(info, 0.0) == 1 && mapPointCount(info, 0) == 4); /* a closed contour stays */
  {
    /* The direction is reported as 2 or 4 for a closed contour, and 6 - before gives the other of
       the two: 6 - 2 = 4 and 6 - 4 = 2. */
    int before = mapObjectDirect(info);
    CHECK(before == 2 || before == 4);
    CHECK(mapChangeObjectDirect(info) != 0 && mapObjectDirect(info) == 6 - before);
  }
  /* Both ends of the range are removed: points 2 and 3 of 4 go and two points stay. */
  CHECK(mapDeletePartObject(info, 2, 3, 0) != 0 && mapPointCount(info, 0) == 2);

  /* Moving and rotating in plane metres. */
  {
    DOUBLEPOINT d = {10, -20}, c = {6000000, 500000};
    double quarter = 3.14159265358979323846 / 2;
    /* The offset is added to each axis: 6000000 + 10 and 500000 - 20. */
    CHECK(mapRelocateObjectPlane(info, &d) == 1 && mapXPlane(info, 1, 0) == 6000010 && mapYPlane(info, 1, 0) == 499980);
    /* This moves the object by the same offset again, so point 1 is now at (6000020, 499960). */
    CHECK(mapRelocateObject(map, info, &d, 3) == 1 && mapXPlane(info, 1, 0) == 6000020);
    /* The offset (-20, 40) undoes both moves. Point 1 has to be back at (6000000, 500000), the
       rotation centre c, for the next check to hold. */
    d.X = -20;
    d.Y = 40;
    CHECK(mapRelocateObject(map, info, &d, 3) == 1 && NEAR(mapXPlane(info, 1, 0), 6000000, 1e-6));
    /* The angle is in radians and is passed by pointer. Point 1 lies on the centre, so a quarter
       turn must leave it in place. */
    CHECK(mapRotateObject(info, &c, &quarter) == 1);
    CHECK(NEAR(mapXPlane(info, 1, 0), 6000000, 1e-6) && NEAR(mapYPlane(info, 1, 0), 500000, 1e-6));
    CHECK(mapRotateObject(info, &c, NULL) == 0);
  }

  /* An arc about a centre: every point at the radius from it. */
  {
    HOBJ arc = mapCreateObject(map, 1, 0x7FFC7FFC, 0);
    /* Both a and b lie 100 m from the centre c, one along X and the other along Y, which agrees
       with the radius passed. More than two points shows that a curve was built and not just its
       chord. */
    DOUBLEPOINT a = {6000100, 500000}, c = {6000000, 500000}, b = {6000000, 500100};
    int ok = 1;
    CHECK(mapCreateArc(map, arc, &a, &c, &b, 100) == 1 && mapPointCount(arc, 0) > 2);
    /* The results are gathered in ok, so a bad arc is reported by one failed check and not by one
       for each point. */
    for (k = 1; k <= mapPointCount(arc, 0); ++k)
      ok &= NEAR(hypot(mapXPlane(arc, k, 0) - c.X, mapYPlane(arc, k, 0) - c.Y), 100, 1e-6);
    CHECK(ok && mapCreateArc(map, arc, &a, &c, &b, 0) == 0);
    mapFreeObject(arc);
  }
  /* Centres: one point is the centre; a two-point line gives its first. */
  {
    double x = 0, y = 0;
    /* The object still has two points here; the deletion below leaves one, for which the centre is
       that point itself. */
    CHECK(mapGetObjectCenter(map, info, &x, &y) == 1 && x == mapXPlane(info, 1, 0) && y == mapYPlane(info, 1, 0));
    CHECK(mapDeletePoint(info, 2, 0) == 1);
    CHECK(mapGetObjectCenter(map, info, &x, &y) == 1 && x == mapXPlane(info, 1, 0));
    CHECK(mapGetObjectCenter(map, info, NULL, &y) == 0);
  }

  /* Heights on a 3D metric. */
  {
    /* The metric kind given at creation decides whether points carry heights, so h3 answers 1 to
       mapIsObject3D and info, made with the other kind, answers 0. */
    HOBJ h3 = mapCreateObject(map, 1, 0x7FF87FF8, 0);
    double h = 0;
    CHECK(mapIsObject3D(h3) == 1 && mapIsObject3D(info) == 0);
    CHECK(mapAppendPointPlane3D(h3, 6000000, 500000, 12.5, 0) == 1);
    CHECK(mapHPlane(h3, 1, 0) == 12.5 && mapHPlaneEx(h3, 1, 0, &h) == 1 && h == 12.5);
    CHECK(mapSetHPlane(h3, 7.25, 1, 0) == 1 && mapHPlane(h3, 1, 0) == 7.25);
    /* Both results equal the type passed in, 1 and then 0. A bad handle gives 0 too, so the result
       of setting type 0 does not tell success from failure. */
    CHECK(mapSetHeightType(h3, 1) == 1 && mapGetHeightType(h3) == 1 && mapSetHeightType(h3, 0) == 0);
    mapFreeObject(h3);
  }
  mapFreeObject(info);
}

/* Measures objects 31 to 34 of the map. The plane values are fixed numbers; the ellipsoid values
   are computed here from the same points. The arrays lat and lon are reused, so the order of the
   GeoPoints calls matters: the area's points first, then the line's, which must last until the
   check of mapLengthToPoint. */
static void CheckMeasures(HMAP map) {
  HOBJ area = mapCreateObject(map, 1, 0x7FFC7FFC, 0), line = mapCreateObject(map, 1, 0x7FFC7FFC, 0);
  HOBJ point = mapCreateObject(map, 1, 0x7FFC7FFC, 0), far = mapCreateObject(map, 1, 0x7FFC7FFC, 0);
  struct geod_geodesic g;
  /* Eight places are enough, as the longest contour read here has 5 points; GeoPoints refuses a
     longer one. */
  double lat[8], lon[8], want = 0, perimeter = 0, s12 = 0, azi1 = 0, azi2 = 0;
  int n, k;
  /* Equatorial radius in metres and flattening of the WGS 84 ellipsoid. */
  geod_init(&g, 6378137, 1 / 298.257223563);
  CHECK(ReadByKey(map, area, 31) == area && ReadByKey(map, line, 32) == line);
  CHECK(ReadByKey(map, point, 33) == point && ReadByKey(map, far, 34) == far);

  /* Plane measures. */
  CHECK(mapSquareInMap(area) == 1e6 && mapSubjectSquareInMap(area, 0) == 1e6);
  /* The line's sides are 3000 and 4000 long. An open line and a point have area 0, not an error
     value. */
  CHECK(mapLengthInMap(line) == 7000 && mapSquareInMap(line) == 0.0 && mapSquare(point) == 0.0);
  /* The bounds enclose a quarter turn, 1.570796 radians. */
  CHECK(mapSideDirection(line, 1, 0) > 1.5707 && mapSideDirection(line, 1, 0) < 1.5709);
#ifdef KST_HAVE_GEOS
  {
    double a = 0, l = 0;
    /* The area is passed as a ring, so its GEOS length is the perimeter, closing side included. */
    GeosMeasures(area, 1, &a, &l);
    CHECK(NEAR(mapSquareInMap(area), a, 1e-6) && NEAR(mapLengthInMap(area), l, 1e-6));
    GeosMeasures(line, 0, &a, &l);
    CHECK(NEAR(mapLengthInMap(line), l, 1e-9));
  }
#endif

  /* On the ellipsoid: areas and lengths agree with the geodesic library. */
  n = GeoPoints(area, lat, lon, 8);
  /* Four corners and the first one repeated as the closing point. */
  CHECK(n == 5);
  /* The library closes the polygon itself, so the repeated last point is left out by passing n -
     1. */
  geod_polygonarea(&g, lat, lon, n - 1, &want, &perimeter);
  /* The area comes back negative for a ring that runs clockwise; only its size is compared. */
  want = fabs(want);
  /* The second condition shows that the ellipsoid was really used: a plain plane area would be
     exactly 1e6. */
  CHECK(NEAR(mapSquare(area), want, want * 1e-6) && mapSquare(area) != mapSquareInMap(area));
  /* The tolerance is a hundred times wider than for mapSquare: about 100 square metres here
     against about 1. */
  CHECK(NEAR(mapPrecisionSquare(area), want, want * 1e-4));
  CHECK(NEAR(mapLength(area), perimeter, 1e-3) && NEAR(mapPerimeter(area), perimeter, 1e-3));
  {
    double v = 0;
    CHECK(mapSquareEx(area, &v) == 1 && v == mapSquare(area) && mapSquareEx(area, NULL) == 0);
    CHECK(mapLengthEx(line, &v) == 1 && v == mapLength(line));
  }
  /* From here lat and lon hold the line's three points. */
  n = GeoPoints(line, lat, lon, 8);
  CHECK(n == 3);
  want = 0;
  for (k = 0; k + 1 < n; ++k) {
    geod_inverse(&g, lat[k], lon[k], lat[k + 1], lon[k + 1], &s12, &azi1, &azi2);
    /* The sum of the sides is the reference for the whole length checked after the loop. */
    want += s12;
    CHECK(NEAR(mapSideLength(line, k + 1, 0), s12, 1e-3));
    /* The geodesic library gives azimuths from -180 to 180 degrees and the map library from 0 to
       360, so -90 has to be compared as 270. */
    CHECK(NEAR(mapSideAzimuth(line, k + 1, 0) * kDeg, azi1 < 0 ? azi1 + 360 : azi1, 1e-7));
  }
  CHECK(NEAR(mapLength(line), want, 1e-3) && NEAR(mapSubjectLength(line, 0), want, 1e-3));
  /* The side of the last point runs back to point 1. */
  geod_inverse(&g, lat[2], lon[2], lat[0], lon[0], &s12, &azi1, &azi2);
  /* This holds although the line is open; its length above does not include that way back. Side 4
     is past the last point and gives 0. */
  CHECK(NEAR(mapSideLength(line, 3, 0), s12, 1e-3) && mapSideLength(line, 4, 0) == 0.0);
  /* Conventional measures follow the document's flag. */
  CHECK(mapGetCalculationConventional(map) == 0);
  /* With the flag off the conventional functions give the ellipsoid values. */
  CHECK(NEAR(mapConventionalSubjectLength(line, 0), want, 1e-3) && mapConventionalSquare(area) == mapSquare(area));
  /* Setting the flag returns its former value, so 0 here is not a failure. */
  CHECK(mapSetCalculationConventional(map, 1) == 0 && mapGetCalculationConventional(map) == 1);
  /* With the flag on the plane values come back: 7000 and 1e6. Subobject -1 is accepted here,
     unlike in mapDistancePointSubject below. */
  CHECK(mapConventionalSubjectLength(line, -1) == 7000 && mapConventionalSquare(area) == 1e6);
  CHECK(mapConventionalSideLength(line, 1, 0) == 3000);
  /* The former value 1 is returned, and the document is back in the state it was opened in. */
  CHECK(mapSetCalculationConventional(map, 0) == 1);
  /* Without height matrices the relief measures are the plain ones. */
  CHECK(mapSquareWithHeight(map, area) == mapSquare(area) && mapSquareWithHeightEx(map, point, 1) == 0.0);
  CHECK(mapLengthWithHeight(map, line) == mapLength(line));

  /* Along the line and from a point. */
  {
    /* The point p lies 100 m off side 2, level with the foot named below, so the offset itself
       must not be counted in the length. The point q starts inside the area. */
    DOUBLEPOINT p = {6004000, 503100}, q = {6000500, 500500}, p1, p2;
    /* Side 1 and the way along side 2 to the foot (6004000, 503000), on the
       ellipsoid of a geodetic map. */
    {
      double fx = 6004000, fy = 503000, to = 0;
      /* The conversion is done in place: fx and fy go in as plane metres and come out as latitude
         and longitude in radians. */
      CHECK(mapPlaneToGeo(map, &fx, &fy));
      geod_inverse(&g, lat[0], lon[0], lat[1], lon[1], &s12, &azi1, &azi2);
      to = s12;
      geod_inverse(&g, lat[1], lon[1], fx * kDeg, fy * kDeg, &s12, &azi1, &azi2);
      CHECK(NEAR(mapLengthToPoint(line, &p), to + s12, 1e-3));
    }
    /* For a point inside the area the distance is above 0, whereas mapDistanceObject gives 0 for a
       point object inside it. */
    CHECK(mapDistancePointObject(map, area, &q) > 0 && mapDistancePointObject(map, area, NULL) == 0.0);
    /* This puts q 30 m outside the side of the square at X = 6000000, so the nearest point is the
       foot on that side. */
    q.X = 6000000 - 30;
    CHECK(NEAR(mapDistancePointObject(map, area, &q), 30, 1e-3));
    CHECK(NEAR(mapDistancePointSubject(map, area, 0, &q), 30, 1e-3) && mapDistancePointSubject(map, area, -1, &q) == 0.0);
    /* A point inside an area and crossing lines are at distance 0. */
    CHECK(mapDistanceObject(point, area) == 0.0 && mapDistanceObject(area, point) == 0.0);
    /* The nearest points are measured on the ellipsoid of a geodetic map. */
    {
      /* The corner of the square nearest to the far point, and the far point itself. They are 9000
         m apart on each axis, about 12728 m in the plane. */
      double b1 = 6001000, l1 = 501000, b2 = 6010000, l2 = 510000;
      CHECK(mapPlaneToGeo(map, &b1, &l1) && mapPlaneToGeo(map, &b2, &l2));
      geod_inverse(&g, b1 * kDeg, l1 * kDeg, b2 * kDeg, l2 * kDeg, &s12, &azi1, &azi2);
      CHECK(NEAR(mapDistanceObject(area, far), s12, 1e-6 * s12));
      CHECK(NEAR(mapDistanceObjectEx(area, far, &p1, &p2), s12, 1e-6 * s12));
    }
    CHECK(p1.X == 6001000 && p1.Y == 501000 && p2.X == 6010000 && p2.Y == 510000);
    /* This value reports failure, because 0.0 is a true distance for objects that touch or cross. */
    CHECK(mapDistanceObjectEx(area, far, NULL, &p2) == 100000001.0);
    {
      /* The diagonals (0, 0)-(10, 10) and (0, 10)-(10, 0) cross at (5, 5), where neither has a
         point. Comparing only points with points or points with sides would give more than 0, so
         the crossing itself has to be found. */
      HOBJ a = mapCreateObject(map, 1, 0x7FFC7FFC, 0), b = mapCreateObject(map, 1, 0x7FFC7FFC, 0);
      mapAppendPointPlane(a, 0, 0, 0);
      mapAppendPointPlane(a, 10, 10, 0);
      mapAppendPointPlane(b, 0, 10, 0);
      mapAppendPointPlane(b, 10, 0, 0);
      CHECK(mapDistanceObjectEx(a, b, &p1, &p2) == 0.0 && NEAR(p1.X, 5, 1e-9) && NEAR(p1.Y, 5, 1e-9));
      /* When lines cross, both nearest points are the same place. */
      CHECK(p1.X == p2.X && p1.Y == p2.Y && mapDistanceObject(a, b) == 0.0);
      mapFreeObject(a);
      mapFreeObject(b);
    }
  }
  /* Geodetic points: appended and read back, and a great-circle line
     between two of them. */
  {
    HOBJ geo = mapCreateObject(map, 1, 0x7FFC7FFC, 0);
    /* Latitude and longitude in radians: a is about 54.1 and 39.0 degrees, b about 54.4 and 40.1. */
    DOUBLEPOINT a = {0.9446, 0.6806}, b = {0.9500, 0.7000}, p1, p2;
    double h = 1;
    CHECK(mapAppendPointGeo(geo, a.X, a.Y, 0) == 1 && mapGetGeoPoint(geo, &p1, 1, 0) == 1);
    CHECK(NEAR(p1.X, a.X, 1e-9) && NEAR(p1.Y, a.Y, 1e-9) && NEAR(mapBGeo(geo, 1, 0), a.X, 1e-9));
    /* The metric has no heights, and h was set to 1 beforehand, so reading 0 shows that the call
       stored it. */
    CHECK(mapGetGeoPointWGS843D(geo, &p2, &h, 1, 0) == 1 && NEAR(p2.X, a.X, 1e-9) && h == 0);
    CHECK(mapOrthodromeObject(geo, &a, &b) == 1 && mapPointCount(geo, 0) > 2);
    /* How many points are put between the ends is left open, so the last number is asked for. */
    n = mapPointCount(geo, 0);
    CHECK(mapGetGeoPoint(geo, &p1, 1, 0) == 1 && mapGetGeoPoint(geo, &p2, n, 0) == 1);
    /* An error of 1e-8 radians is about 6 cm on the ground. */
    CHECK(NEAR(p1.X, a.X, 1e-8) && NEAR(p1.Y, a.Y, 1e-8) && NEAR(p2.X, b.X, 1e-8) && NEAR(p2.Y, b.Y, 1e-8));
    geod_inverse(&g, a.X * kDeg, a.Y * kDeg, b.X * kDeg, b.Y * kDeg, &s12, &azi1, &azi2);
    CHECK(NEAR(mapLength(geo), s12, s12 * 1e-3));
    mapFreeObject(geo);
  }
  /* Long sides on the ellipsoid follow the geodesic, as the length does,
     and add up to it; so does the real distance of two far points. */
  {
    /* The first corner is repeated, so the contour is closed and its four sides make up the full
       length. The sides from 38 to 40 degrees of longitude join points of equal latitude, where
       the geodesic is shorter than the way along the parallel. */
    static const double corners[5][2] = {{50, 38}, {51, 38}, {51, 40}, {50, 40}, {50, 38}}; /* degrees */
    HOBJ big = mapCreateObject(map, 1, 0x7FFC7FFC, 0);
    double sides = 0, length = 0;
    DOUBLEPOINT p1, p2;
    for (k = 0; k < 5; ++k) CHECK(mapAppendPointGeo(big, corners[k][0] / kDeg, corners[k][1] / kDeg, 0) == k + 1);
    n = GeoPoints(big, lat, lon, 8);
    CHECK(n == 5);
    for (k = 0; k + 1 < n; ++k) {
      geod_inverse(&g, lat[k], lon[k], lat[k + 1], lon[k + 1], &s12, &azi1, &azi2);
      CHECK(NEAR(mapSideLength(big, k + 1, 0), s12, 1e-4));
      /* The library's own side lengths are summed, to be compared with its own length at a much
         finer tolerance. */
      sides += mapSideLength(big, k + 1, 0);
    }
    length = mapSubjectLength(big, 0);
    CHECK(NEAR(sides, length, length * 1e-9) && NEAR(mapLength(big), length, length * 1e-9));
    mapFreeObject(big);

    p1.X = 45 / kDeg, p1.Y = 35 / kDeg, p2.X = 52 / kDeg, p2.Y = 44 / kDeg;
    /* Degrees were turned to radians above; here the radians are replaced in place by plane
       metres, which mapRealDistance takes. */
    CHECK(mapGeoToPlane(map, &p1.X, &p1.Y) && mapGeoToPlane(map, &p2.X, &p2.Y));
    {
      /* The plane points are converted back and the reference is computed from the result, not
         from the starting degrees, so any rounding of the conversion falls on both sides of the
         comparison. */
      double b1 = p1.X, l1 = p1.Y, b2 = p2.X, l2 = p2.Y;
      CHECK(mapPlaneToGeo(map, &b1, &l1) && mapPlaneToGeo(map, &b2, &l2));
      geod_inverse(&g, b1 * kDeg, l1 * kDeg, b2 * kDeg, l2 * kDeg, &s12, &azi1, &azi2);
      CHECK(NEAR(mapRealDistance(map, &p1, &p2), s12, 1e-4));
    }
  }
  /* The centre of the square area. */
  {
    double x = 0, y = 0;
    /* The square spans 6000000 to 6001000 in X and 500000 to 501000 in Y, so its centre is the
       middle of both. */
    CHECK(mapGetObjectCenter(map, area, &x, &y) == 1 && x == 6000500 && y == 500500);
  }

  /* Zone entries refuse bad arguments and change nothing then. */
  CHECK(mapZoneObject(0.0005, area, 0, 0) == 0 && mapZoneObject(10, area, 0, 2) == 0);
  CHECK(mapZoneObject(10, area, -1, 0) == 0 && mapOffsetLine(0, line, 0, 0, 1, 3) == 0);
  /* The first call is refused for the final 4, the second for the 0.5 in the place before it. */
  CHECK(mapZoneObjectEx(10, line, 0, 0, 1, 3, 4) == 0 && mapZoneObjectEx(10, line, 0, 0, 1, 0.5, 3) == 0);
  CHECK(mapInsideZoneObjectEx(-0.0001, area, 0, 0, 1, 3) == 0 && mapHalfZoneObject(0, line, 0) == 0);
  CHECK(mapZoneLineObject(map, line, 0.0001) == 0);
  /* Subobject 7 does not exist. The unchanged area and the 5 points then show that none of the
     refused calls above altered the handle. */
  CHECK(mapZoneObject(10, area, 7, 0) == 0 && mapSquareInMap(area) == 1e6 && mapPointCount(area, 0) == 5);
  CHECK(mapSmoothingSpline2(NULL, 4, 1) == 0);
  /* Fewer than 4 points (none, or a count below 0) succeed and change
     nothing; a bad weight is refused whatever the count. */
  {
    double values[] = {1, 2, 3, 4, 5, 6};
    const int counts[] = {0, -3, 3};
    int k;
    for (k = 0; k < 3; ++k) {
      CHECK(mapSmoothingSpline2(values, counts[k], 0.5) == 1);
      CHECK(mapSmoothingSpline1(values, counts[k], 0.5) == 1 && mapSmoothingSpline3(values, counts[k], 0.5) == 1);
      /* The weight 1.5 is refused, while 0.5 passes here and 1.0 passes for the subobject below. */
      CHECK(mapSmoothingSpline2(values, counts[k], 1.5) == 0);
    }
    /* The values were 1 to 6 at the start and must still be k + 1. */
    for (k = 0; k < 6; ++k) CHECK(values[k] == k + 1);
  }
  /* A subobject of three points is left as it is. */
  CHECK(mapSmoothingSplineSubject(line, 0, 1.0) == 1 && mapLengthInMap(line) == 7000);
  /* A negative number is an error, but a number past the last subobject gives 1, just as a contour
     too short to smooth does. */
  CHECK(mapSmoothingSplineSubject(line, -1, 1.0) == 0 && mapSmoothingSplineSubject(line, 5, 1.0) == 1);

  mapFreeObject(area);
  mapFreeObject(line);
  mapFreeObject(point);
  mapFreeObject(far);
}

/* The keys of the objects of sheet 1 that pass the context, as a bit set
   over keys 31..34. */
static int Found(HMAP map, HSELECT select) {
  /* One handle is reused for all four objects; each read replaces what it held. */
  HOBJ info = mapCreateObject(map, 1, 0x7FFC7FFC, 0);
  int number, found = 0;
  /* Key 31 sets bit 0 and key 34 bit 3, so 0xF means all four objects and 0x4 only key 33. An
     object that cannot be read is left out just as one that fails the context. */
  for (number = 1; number <= 4; ++number)
    if (mapReadObjectByNumber(map, 0, info, 1, number) == info && mapTestObject(info, select))
      found |= 1 << (mapObjectKey(info) - 31);
  mapFreeObject(info);
  return found;
}

/* The context s keeps its conditions from step to step, so each group lifts its own before the
   next. The masks follow from the map: layer 2 holds keys 32 and 33, layer 3 holds 34,
   localization 0 holds 32, localization 1 holds 31 and 34, localization 2 holds 33, and code 2 is
   carried by 32 and 34. */
static void CheckSearchContexts(HMAP map) {
  /* The context s is tied to the map from the start, while free_ has no map until conditions are
     copied into it. */
  HSELECT s = mapCreateMapSelectContext(map), free_ = mapCreateSelectContext(), copy;
  char text[64];
  WCHAR wide[64];
  CHECK(s != 0 && free_ != 0);
  /* A fresh context has no conditions and lets every object through. */
  CHECK(Found(map, s) == 0xF);
  /* Layers: off with every layer, any layer passes; then only layer 2. */
  CHECK(mapSelectLayer(s, -1, 1) == 1 && mapCheckLayer(s, 7) == 1 && mapCheckLayer(s, -3) == 1);
  /* Switching one layer off puts the condition to work for that layer alone; the others still
     pass. */
  CHECK(mapSelectLayer(s, 5, 0) == 1 && mapCheckLayer(s, 5) == 0 && mapCheckLayer(s, 4) == 1);
  /* With the condition active a negative layer fails, although -3 passed above while it was off. */
  CHECK(mapCheckLayer(s, -1) == 0);
  /* Number -1 addresses all layers, so they are cleared first and layer 2 is switched on after
     that; the other order would leave none. */
  CHECK(mapSelectLayer(s, -1, 0) == 1 && mapSelectLayer(s, 2, 1) == 1 && Found(map, s) == 0x6);
  /* Localizations: lines and points of layer 2, then the point only. */
  CHECK(mapSelectLocal(s, 0, 0) == 1 && Found(map, s) == 0x4 && mapCheckLocal(s, 0) == 0 && mapCheckLocal(s, 2) == 1);
  CHECK(mapSelectLayer(s, -1, 1) == 1 && mapSelectLocal(s, -1, 1) == 1 && Found(map, s) == 0xF);
  /* Internal codes. */
  CHECK(mapSelectObject(s, -1, 0) == 1 && mapSelectObject(s, 2, 1) == 1 && Found(map, s) == 0xA);
  /* A negative code fails while the condition is on. */
  CHECK(mapCheckObject(s, 2) == 1 && mapCheckObject(s, 1) == 0 && mapCheckObject(s, -2) == 0);
  CHECK(mapSelectObject(s, -1, 1) == 1);
  /* Keys, compared as unsigned numbers. */
  CHECK(mapSelectKey(s, 31, 32) == 1 && Found(map, s) == 0x3);
  CHECK(mapGetMinKey(s) == 31 && mapGetMaxKey(s) == 32);
  CHECK(mapSelectKey(s, 10, 20) == 1);
  /* Both ends belong to the range. Key -1 read as unsigned is 4294967295, far above 20, so it
     fails. */
  CHECK(mapCheckKey(s, 9) == 0 && mapCheckKey(s, 21) == 0 && mapCheckKey(s, -1) == 0);
  CHECK(mapCheckKey(s, 10) == 1 && mapCheckKey(s, 20) == 1);
  /* The pair -1, -1 lifts the range: even key -1 passes, and the upper bound is reported as the
     largest positive int. */
  CHECK(mapSelectKey(s, -1, -1) == 1 && mapCheckKey(s, -1) == 1 && mapGetMaxKey(s) == 0x7FFFFFFF);
  /* Sheets: with the condition on a negative sheet fails. */
  CHECK(mapCheckList(s, -1) == 1);
  /* With every sheet switched off the condition is active and lets nothing through; lifting it
     again takes -1 with 1. */
  CHECK(mapSelectList(s, -1, 0) == 1 && mapCheckList(s, -1) == 0 && mapCheckList(s, 1) == 0);
  CHECK(mapSelectList(s, 1, 1) == 1 && mapCheckList(s, 1) == 1 && mapCheckList(s, 2) == 0);
  CHECK(mapSelectList(s, -1, 1) == 1 && mapCheckList(s, 2) == 1);
  /* Semantic conditions. */
  CHECK(mapSelectSemanticAppend(s, 1, 9, "Alpha") == 1 && mapSelectSemanticCount(s) == 1);
  /* Conditions are numbered from 1 and looked up by that number, whereas
     mapSelectSemanticCondition looks for the semantic code itself. */
  CHECK(mapSelectSemanticCode(s, 1) == 9 && mapSelectSemanticCondition(s, 9) == 1 && mapSelectSemanticCondition(s, 8) == 0);
  CHECK(mapSelectSemanticValue(s, 1, text, sizeof text) == 5 && strcmp(text, "Alpha") == 0);
  /* The size includes the terminating zero: 3 bytes hold "Al", and the result 2 counts the
     characters without the zero. */
  CHECK(mapSelectSemanticValue(s, 1, text, 3) == 2 && strcmp(text, "Al") == 0);
  CHECK(mapSelectSemanticValue(s, 1, NULL, 3) == 0 && mapSelectSemanticValue(s, 2, text, sizeof text) == 0);
  /* The size passed for the wide text is in bytes, not in characters. */
  CHECK(mapSelectSemanticValueUn(s, 1, wide, sizeof wide) != 0 && wide[0] == 'A');
  CHECK(mapSelectSemanticDelete(s, 1) == 1 && mapSelectSemanticCount(s) == 0);
  CHECK(mapSelectSemanticAppend(s, 1, 9, "x") == 1 && mapSelectSemanticClear(s) == 1 && mapSelectSemanticCount(s) == 0);
  /* Title. */
  CHECK(mapSelectTitle(s, "") == 0 && mapSelectTitle(s, NULL) == 0);

  /* Copies keep the conditions; copies between maps of one unit scale keep
     measure values. */
  CHECK(mapSelectLayer(s, -1, 0) == 1 && mapSelectLayer(s, 3, 1) == 1);
  /* This condition is added so that the copy between contexts of the map below has a measure value
     to carry over. */
  CHECK(mapSelectMeasureAppend(s, 2, 4, 1000.0, 0, 0) != 0);
  copy = mapCreateCopySelectContext(s);
  /* Layer 3 is the only layer left on, so bit 3, key 34, is what each copy must find. */
  CHECK(copy != 0 && Found(map, copy) == 0x8);
  CHECK(mapCopySelectContext(free_, s) == 1 && Found(map, free_) == 0x8);
  {
    HSELECT other = mapCreateMapSelectContext(map);
    double v1 = 0, v2 = 0;
    CHECK(mapCopySelectContextEx(other, s) == 1 && Found(map, other) == 0x8);
    /* The conditions are numbered from 1, and the value must arrive unscaled because both contexts
       belong to the same map. */
    CHECK(mapSelectMeasureValue(other, 1, &v1, &v2) != 0 && v1 == 1000.0);
    mapDeleteSelectContext(other);
  }
  /* Select records carry the conditions to another context and back
     (layers travel by their short names, which this classifier lacks). */
  CHECK(mapSelectLayer(s, -1, 1) == 1 && mapSelectLocal(s, -1, 0) == 1 && mapSelectLocal(s, 1, 1) == 1);
  CHECK(Found(map, s) == 0x9);
  {
    int size = mapGetSelectRecordSize(s), length = 0;
    char* record = (char*)calloc(1, (size_t)size);
    /* The XML is held by its own handle, and the text pointer taken from it may be used only until
       mapFreeSelectRecordXML, so all uses of text stand before that call. */
    HANDLE xml = mapGetSelectRecordXML(s);
    const char* text = mapGetSelectRecordXMLPoint(s, xml, &length);
    /* A buffer one byte short is refused. */
    CHECK(size >= 20488 && record && mapGetSelectRecord(s, record, size - 1) == 0);
    /* The copy is cleared first, so that finding 0x9 afterwards can only come from the record. */
    CHECK(mapGetSelectRecord(s, record, size) == size && mapClearSelectContext(copy) == 1);
    CHECK(mapPutSelectRecord(copy, record, size) == 20488 && Found(map, copy) == 0x9);
    CHECK(xml != 0 && text && length > 0 && strstr(text, "<selectrecord>") == text);
    /* Loading from XML returns 0 on success, and a null context gives 0 as well, as checked below.
       Only the objects found show that the conditions arrived. */
    CHECK(mapClearSelectContext(copy) == 1 && mapPutSelectRecordXML(copy, text, length) == 0 && Found(map, copy) == 0x9);
    CHECK(mapGetSelectRecordXMLPoint(s, xml, NULL) == NULL && mapGetSelectRecordXMLPoint(0, xml, &length) == NULL);
    mapFreeSelectRecordXML(s, xml);
    CHECK(mapGetSelectRecordSize(0) == 0 && mapGetSelectRecord(0, record, size) == 0 && mapPutSelectRecord(0, record, size) == 0);
    CHECK(mapGetSelectRecordXML(0) == 0 && mapPutSelectRecordXML(0, "<selectrecord/>", 15) == 0);
    free(record);
  }
  CHECK(mapClearSelectContext(copy) == 1 && Found(map, copy) == 0xF);
  /* Rebinding to the main map and back to nothing. */
  CHECK(mapClearSelectContextEx(free_, map, 0) == 1 && Found(map, free_) == 0x8);
  CHECK(mapClearSelectContextEx(free_, 0, 0) == 1 && Found(map, free_) == 0xF);
  /* The address of a local buffer stands in for a document that was never opened. */
  CHECK(mapCreateMapSelectContext((HMAP)&text) == 0);
  {
    /* A null classifier is accepted and gives a context without conditions. */
    HSELECT rsc = mapCreateRscSelectContext(0);
    CHECK(rsc != 0 && Found(map, rsc) == 0xF);
    mapDeleteSelectContext(rsc);
  }
  /* Null contexts; a value this interface did not create is not freed. */
  CHECK(mapSelectLayer(0, 1, 1) == 0 && mapCheckLayer(0, 1) == 0 && mapCheckKey(0, 1) == 0);
  CHECK(mapCreateCopySelectContext(0) == 0 && mapCopySelectContext(s, 0) == 0 && mapClearSelectContext(0) == 0);
  CHECK(mapSelectSemanticAppend(0, 1, 9, "a") == 0 && mapGetMaxKey(0) == 0 && mapSelectTitleUn(0, wide) == 0);
  mapDeleteSelectContext(0);
  /* The address of a local array must be ignored here; handing it to the heap would corrupt the
     process. */
  mapDeleteSelectContext((HSELECT)&text);
  mapDeleteSelectContext(copy);
  mapDeleteSelectContext(free_);
  mapDeleteSelectContext(s);
}

/* Passes a null, a freed and a foreign handle to the functions and expects the failure result of
   each: 0 for counts, states and handles, 0.0 for measures, and the large distance of
   mapDistanceObjectEx. */
static void CheckBadHandles(HMAP map) {
  /* Both handles exist at once before freed is released, so good cannot have been given the same
     value. */
  HOBJ freed = mapCreateObject(map, 1, 0x7FFC7FFC, 0), good = mapCreateObject(map, 1, 0x7FFC7FFC, 0);
  int foreign = 0, i;
  HOBJ bad[3];
  DOUBLEPOINT p = {1, 2}, q = {3, 4};
  double v = 5, angle = 1, x = 0, y = 0;
  mapFreeObject(freed);
  bad[0] = 0;
  bad[1] = freed;
  /* The address of a readable local variable: it is not null, yet no handle was created there. */
  bad[2] = (HOBJ)&foreign;
  /* One point makes good a usable partner in the two-object distances, so that the failure comes
     from h. */
  mapAppendPointPlane(good, 1, 1, 0);
  for (i = 0; i < 3; ++i) {
    HOBJ h = bad[i];
    CHECK(mapPolyCount(h) == 0 && mapPointCount(h, 0) == 0 && mapXPlane(h, 1, 0) == 0.0 && mapYPlane(h, 1, 0) == 0.0);
    CHECK(mapXPlaneEx(h, 1, 0, &v) == 0 && mapYPlaneEx(h, 1, 0, &v) == 0 && mapHPlane(h, 1, 0) == 0.0);
    CHECK(mapHPlaneEx(h, 1, 0, &v) == 0 && mapGetPlanePoint(h, &p, 1, 0) == 0 && mapGetMapPlanePoint(h, &p, 1, 0) == 0);
    CHECK(mapBGeo(h, 1, 0) == 0.0 && mapLGeo(h, 1, 0) == 0.0 && mapGetGeoPoint(h, &p, 1, 0) == 0);
    CHECK(mapGetGeoPointWGS84(h, &p, 1, 0) == 0 && mapGetGeoPointWGS843D(h, &p, &v, 1, 0) == 0);
    CHECK(mapIsObject3D(h) == 0 && mapIsMultiPolygon(h) == 0 && mapSetMultiPolygon(h, 1) == 0);
    CHECK(mapSetMultiPolygonEx(h, 1, 1) == 0 && mapGetSubjectMultiFlag(h, 0) == 0 && mapSetSubjectMultiFlag(h, 0, 1) == 0);
    CHECK(mapGetHeightType(h) == 0 && mapSetHeightType(h, 1) == 0);
    CHECK(mapAppendPointPlane(h, 1, 1, 0) == 0 && mapAppendPointPlane3D(h, 1, 1, 1, 0) == 0);
    CHECK(mapAppendPointGeo(h, 1, 1, 0) == 0 && mapAppendPointGeoWGS84(h, 1, 1, 0) == 0);
    CHECK(mapAppendPointGeoWGS843D(h, 1, 1, 1, 0) == 0 && mapInsertPointPlane(h, 1, 1, 1, 0) == 0);
    CHECK(mapInsertPointGeo(h, 1, 1, 1, 0) == 0 && mapUpdatePointPlane(h, 1, 1, 1, 0) == 0);
    CHECK(mapUpdatePointPlane3D(h, 1, 1, 1, 1, 0) == 0 && mapUpdatePointGeo(h, 1, 1, 1, 0) == 0);
    CHECK(mapUpdatePointGeo3D(h, 1, 1, 1, 1, 0) == 0 && mapUpdatePointPlaneInMap(h, 1, 1, 1, 0) == 0);
    CHECK(mapUpdatePointPlane3DInMap(h, 1, 1, 1, 1, 0) == 0 && mapUpdatePointPlaneInLayer(h, 1, 1, 1, 0) == 0);
    CHECK(mapUpdatePointPlane3DInLayer(h, 1, 1, 1, 1, 0) == 0 && mapSetXPlane(h, 1, 1, 0) == 0);
    CHECK(mapSetYPlane(h, 1, 1, 0) == 0 && mapSetHPlane(h, 1, 1, 0) == 0 && mapDeletePoint(h, 1, 0) == 0);
    CHECK(mapDeletePointPlane(h, 1, 0) == 0 && mapDeleteEqualPoint(h, 1, 0) == 0 && mapDeletePartObject(h, 1, 2, 0) == 0);
    /* Subobject numbers are not looked at for a bad handle: even -1 just gives 0. */
    CHECK(mapCreateSubject(h) == 0 && mapDeleteSubject(h, -1) == 0 && mapGetCurrentSubject(h) == 0);
    CHECK(mapGetExclusiveSubject(h, 0) == 0 && mapCircuitousSubject(h, 0) == 0 && mapSetFirstPoint(h, 0, 1) == 0);
    CHECK(mapSetFirstPointOfLockedContour(h, 0, 1) == 0 && mapObjectDirect(h) == 0 && mapSubjectDirect(h, 0) == 0);
    CHECK(mapChangeObjectDirect(h) == 0 && mapChangeSubjectDirect(h, 0) == 0 && mapRoundObject(h) == 0);
    CHECK(mapLinearFilter(h, 1) == 0 && mapDeleteLoop(h, 1) == 0 && mapRelocateObjectPlane(h, &p) == 0);
    CHECK(mapRelocateObject(map, h, &p, 3) == 0 && mapRotateObject(h, &p, &angle) == 0);
    CHECK(mapCreateArc(map, h, &p, &q, &p, 10) == 0);
    CHECK(mapSideLength(h, 1, 0) == 0.0 && mapSideLengthEx(h, 1, 0, &v) == 0 && mapConventionalSideLength(h, 1, 0) == 0.0);
    CHECK(mapSideAzimuth(h, 1, 0) == 0.0 && mapSideAzimuthEx(h, 1, 0, &v) == 0 && mapSideDirection(h, 1, 0) == 0.0);
    CHECK(mapSquare(h) == 0.0 && mapSquareEx(h, &v) == 0 && mapSquareInMap(h) == 0.0 && mapSubjectSquareInMap(h, 0) == 0.0);
    CHECK(mapPrecisionSquare(h) == 0.0 && mapPrecisionSubjectSquare(h, 0) == 0.0 && mapConventionalSquare(h) == 0.0);
    CHECK(mapConventionalSubjectSquare(h, 0) == 0.0 && mapSquareWithHeight(map, h) == 0.0);
    CHECK(mapSquareWithHeightEx(map, h, 1) == 0.0 && mapLength(h) == 0.0 && mapPerimeter(h) == 0.0);
    CHECK(mapLengthEx(h, &v) == 0 && mapSubjectLength(h, 0) == 0.0 && mapLengthInMap(h) == 0.0);
    CHECK(mapSubjectLengthInMap(h, 0) == 0.0 && mapConventionalSubjectLength(h, 0) == 0.0 && mapLengthToPoint(h, &p) == 0.0);
    CHECK(mapLengthWithHeight(map, h) == 0.0 && mapDistancePointObject(map, h, &p) == 0.0);
    CHECK(mapDistancePointSubject(map, h, 0, &p) == 0.0 && mapDistanceObject(h, good) == 0.0);
    /* The plain form returns 0.0 for a bad handle, the same as for touching objects; the Ex form
       has a result of its own for failure. */
    CHECK(mapDistanceObject(good, h) == 0.0 && mapDistanceObjectEx(h, good, &p, &q) == 100000001.0);
    CHECK(mapSmoothObject(h, map, 50, 5) == 0 && mapSmoothObjectEx(h, 50, 5) == 0 && mapCashionSpline(h, 50, 5, -1) == 0);
    CHECK(mapCashionSplineSubject(h, 0, 50, 5, -1) == 0 && mapBendSpline(h, 50, 5, -1) == 0);
    CHECK(mapBendSplineSubject(h, 0, 50, 5, -1) == 0 && mapSmoothingSplineSubject(h, 0, 1) == 0);
    CHECK(mapSmoothingSplineObject(h, 1) == 0 && mapZoneObject(10, h, 0, 0) == 0 && mapInsideZoneObject(10, h, 0) == 0);
    CHECK(mapInsideZoneObjectEx(10, h, 0, 0, 1, 3) == 0 && mapZoneObjectEx(10, h, 0, 0, 1, 3, 3) == 0);
    CHECK(mapHalfZoneObject(10, h, 0) == 0 && mapZoneLineObject(map, h, 10) == 0 && mapOffsetLine(10, h, 0, 0, 1, 3) == 0);
    CHECK(mapOrthodromeObject(h, &p, &q) == 0 && mapCreateObjectVoid(map, 0, h, 1) == 0 && mapAbrige(h, 1) == 0);
    CHECK(mapGetObjectCenter(map, h, &x, &y) == 0);
  }
  /* Null documents and arguments of the document forms. */
  CHECK(mapRelocateObject(0, good, &p, 3) == 0 && mapCreateArc(0, good, &p, &q, &p, 10) == 0);
  /* The radius 0 is refused with good handles too, so this failure does not depend on the object. */
  CHECK(mapCreateArc(map, good, &p, &q, &p, 0) == 0 && mapSquareWithHeight(0, good) == 0.0);
  CHECK(mapLengthWithHeight(0, good) == 0.0 && mapDistancePointObject(0, good, &p) == 0.0);
  CHECK(mapSetCalculationConventional(0, 1) == 0 && mapGetCalculationConventional((HMAP)&foreign) == 0);
  CHECK(mapVisibilityZone(map, NULL, NULL) == 0 && mapVisibilityZoneUn(0, NULL, NULL) == 0);
  /* A null end point gives 0, and so does the call with both points on this map. */
  CHECK(mapVisibilityFromPoint(map, &p, NULL, 1) == 0 && mapVisibilityFromPoint(map, &p, &q, 1) == 0);
  /* The first call has no document; the second differs from the call in the loop by its final 0. */
  CHECK(mapCreateObjectVoid(0, 0, good, 1) == 0 && mapCreateObjectVoid(map, 0, good, 0) == 0);
  CHECK(mapOrthodromeObject(good, NULL, &q) == 0 && mapRotateObject(good, NULL, &angle) == 0);
  mapFreeObject(good);
}

/* Exit code 2 means that the argument is missing, 1 that the map did not open or a check failed,
   and 0 that all checks held. */
int main(int argc, char** argv) {
  HMAP map;
  if (argc < 2) return 2;
  map = mapOpenData(argv[1], 0);
  if (!map) {
    fprintf(stderr, "cannot open %s\n", argv[1]);
    return 1;
  }
  /* Objects are edited only in their handles and never committed, so the later functions still
     find keys 31 to 34 as the map was written. */
  CheckPointEditing(map);
  CheckMeasures(map);
  CheckSearchContexts(map);
  CheckBadHandles(map);
  /* The document is closed last, after the check functions have released their handles and
     contexts. */
  mapCloseData(map);
  if (failures) fprintf(stderr, "%d check(s) failed\n", failures);
  return failures ? 1 : 0;
}
