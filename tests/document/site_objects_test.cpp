// Objects and searches on one map of a document through the exported
// interface: counts against the map's own counts, addresses by key and
// number, handles moved between maps, searches of one map, and the nearest
// object judged by GEOS on a plane map, a geodetic map and a map in sheet
// units of two metres.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "doc_fixture.h"
#include "kstmap.h"
#include "objects/kst_objhandles.h"
#include "geodesy/kst_register.h"

#ifdef KST_HAVE_GEOS
#include <geos_c.h>
#endif

namespace kst {
namespace {

using test::SheetObjectLayout;

SheetObjectLayout Line(std::vector<int32_t> points, uint16_t state = 0, uint32_t key = 0) {
  SheetObjectLayout o;
  o.local = 0, o.code = 2, o.points = std::move(points), o.state = state, o.key = key;
  return o;
}

class SiteObjects : public test::DocumentTest {
 protected:
  void TearDown() override {
    for (HMAP h : docs_) mapCloseData(h);
    DocumentTest::TearDown();
  }
  HMAP Keep(HMAP h) {
    if (h) docs_.push_back(h);
    return h;
  }
  // A main map of two sheets and one user map.
  void OpenPair() {
    doc_ = Keep(mapOpenDataUn(
        U(MetreMap("main.map", {"north", "south"},
                   {{Line({0, 0, 0, 100}, 0, 7), Line({200, 0, 200, 100}, 0, 8), Line({300, 0, 300, 100}, 0, 9)},
                    {Line({-500, 0, -500, 100})}}))
            .c_str(),
        0));
    ASSERT_NE(doc_, 0);
    site_ = mapOpenSiteForMapExUn(doc_, U(MetreMap("user.map", {"user"}, {{Line({10, 10, 10, 90})}})).c_str(), 0, 0);
    ASSERT_NE(site_, 0);
  }
  std::vector<HMAP> docs_;
  HMAP doc_ = 0;
  HSITE site_ = 0;
};

TEST_F(SiteObjects, CountsAndAddressesOfEachMap) {
  OpenPair();
  // Object 2 of sheet 1 is marked deleted through its map.
  ASSERT_EQ(mapDeleteSiteObjectByNumber(doc_, 0, 2), 2);
  for (HSITE site : {HSITE(0), HSITE(doc_), site_}) {
    HSELECT all = mapCreateSiteSelectContext(doc_, site);
    ASSERT_NE(all, 0);
    EXPECT_EQ(mapSeekSiteSelectCount(doc_, site, all), mapGetSiteRealObjectCount(doc_, site)) << site;
    mapDeleteSelectContext(all);
  }
  EXPECT_EQ(mapGetSiteObjectCount(doc_, 0), 4);
  EXPECT_EQ(mapGetSiteRealObjectCount(doc_, 0), 3);
  EXPECT_EQ(mapGetSiteObjectCountInList(doc_, 0, 1), 3);
  EXPECT_EQ(mapGetSiteObjectCountInList(doc_, 0, 3), 0);
  EXPECT_EQ(mapGetSiteRealObjectCount(doc_, site_), 1);
  // Keys by number (a deleted object has none; sheet 0 reads sheet 1) and
  // numbers by key.
  EXPECT_EQ(mapGetSiteObjectKeyByNumber(doc_, 0, 3, 1), 9);
  EXPECT_EQ(mapGetSiteObjectKeyByNumber(doc_, 0, 3, 0), 9);
  EXPECT_EQ(mapGetSiteObjectKeyByNumber(doc_, 0, 2, 1), 0);
  EXPECT_EQ(mapGetSiteObjectKeyByNumber(doc_, 0, 9, 1), 0);
  EXPECT_EQ(mapGetSiteObjectNumberByKey(doc_, doc_, 9), 3);
  EXPECT_EQ(mapGetSiteObjectNumberByKey(doc_, doc_, 8), 0);
  // Counts of one sheet follow the context's sheet set.
  HSELECT select = mapCreateSiteSelectContext(doc_, 0);
  EXPECT_EQ(mapSeekSiteSelectCountForList(doc_, 0, select, 1), 2);
  EXPECT_EQ(mapSeekSiteSelectCountForList(doc_, 0, select, 2), 1);
  EXPECT_EQ(mapSeekSiteSelectCountForList(doc_, 0, select, 0), 0);
  mapSelectList(select, -1, 0);
  mapSelectList(select, 2, 1);
  EXPECT_EQ(mapSeekSiteSelectCountForList(doc_, 0, select, 1), 0);
  EXPECT_EQ(mapSeekSiteSelectCountForList(doc_, 0, select, 2), 1);
  EXPECT_EQ(mapSeekSiteSelectCount(doc_, 0, select), 1);
  EXPECT_EQ(mapSeekSiteSelectCount(doc_, 0, 0), 0);
  // The seek searches keep to the map named; an empty handle's next is the
  // first object.
  HOBJ obj = mapCreateSiteObject(doc_, site_, 0x7FFC7FFC, 0);
  ASSERT_NE(obj, 0);
  HSELECT user = mapCreateSiteSelectContext(doc_, site_);
  ASSERT_EQ(mapSeekSiteSelectObject(doc_, site_, obj, user, 4), obj);
  EXPECT_EQ(mapGetObjectSiteIdent(doc_, obj), site_);
  EXPECT_EQ(mapSeekSiteSelectObject(doc_, site_, obj, user, 4), 0);
  EXPECT_EQ(mapSeekSiteSelectObjectEx(doc_, 0, obj, select, 0, 0), obj);
  EXPECT_EQ(mapGetObjectNumber(obj), 1);
  EXPECT_EQ(mapSeekSiteSelectObjectEx(doc_, 0, obj, select, 0, 1), 0);
  ASSERT_EQ(mapSeekSiteObject(doc_, 0, obj, 7), obj);
  EXPECT_EQ(mapObjectKey(obj), 7);
  mapDeleteSelectContext(user);
  mapDeleteSelectContext(select);
  mapFreeObject(obj);
}

TEST_F(SiteObjects, HandlesMoveBetweenMapsAndRestoreOnlyTheirOwn) {
  OpenPair();
  HOBJ obj = mapCreateSiteObject(doc_, site_, 0x7FFC7FFC, 0);
  ASSERT_NE(obj, 0);
  EXPECT_EQ(mapGetObjectSiteIdent(doc_, obj), site_);
  ASSERT_EQ(mapSetObjectMap(obj, doc_), 1);
  EXPECT_EQ(mapGetObjectSiteIdent(doc_, obj), HSITE(doc_));
  ASSERT_EQ(mapSetObjectMap(obj, HMAP(site_)), 1);
  EXPECT_EQ(mapGetObjectSiteIdent(doc_, obj), site_);
  ASSERT_EQ(mapChangeObjectMap(obj, doc_, 0), 1);
  EXPECT_EQ(mapGetObjectSiteIdent(doc_, obj), HSITE(doc_));
  ASSERT_EQ(mapClearSiteObject(obj, doc_, site_), 1);
  EXPECT_EQ(mapGetObjectSiteIdent(doc_, obj), site_);
  // An object of another map is not restored.
  EXPECT_EQ(mapRestoreBackObject(doc_, 0, obj, 20260101, 0), 0);
  // Null and foreign handles.
  int foreign = 0;
  EXPECT_EQ(mapSetObjectMap(obj, HMAP(&foreign)), 0);
  EXPECT_EQ(mapSetObjectMap(0, doc_), 0);
  EXPECT_EQ(mapCreateSiteObject(doc_, HSITE(&foreign), 0x7FFC7FFC, 0), 0);
  EXPECT_EQ(mapCreateSiteObject(0, 0, 0x7FFC7FFC, 0), 0);
  EXPECT_EQ(mapGetSiteObjectCount(doc_, HSITE(&foreign)), 0);
  EXPECT_EQ(mapSeekSiteSelectCount(HMAP(&foreign), 0, HSELECT(1)), 0);
  EXPECT_EQ(mapSeekSiteSelectNearestObjectEx(doc_, 0, obj, nullptr, nullptr, HSELECT(1), 0), 0);
  EXPECT_EQ(mapGetSiteNewObjectKey(doc_, 0, 99), 0);
  EXPECT_EQ(mapCreateSiteSelectContext(doc_, HSITE(&foreign)), 0);
  mapFreeObject(obj);
}

// ---- nearest object ----

using Contour = std::vector<DOUBLEPOINT>;

// Contours of lines over a square of `size` metres at (x0, y0).
std::vector<Contour> Lines(double x0, double y0, double size) {
  std::vector<Contour> lines;
  unsigned seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return double((seed >> 8) % 10000) / 10000.0;
  };
  for (int i = 0; i < 14; ++i) {
    Contour c;
    for (int k = 0; k < 2 + i % 3; ++k) c.push_back({x0 + next() * size, y0 + next() * size});
    lines.push_back(c);
  }
  return lines;
}

class NearestObject : public SiteObjects {
 protected:
  // Writes the contours as objects of sheet 1 of the main map; false when
  // one cannot be committed.
  bool Fill(HMAP doc, const std::vector<Contour>& lines) {
    for (const Contour& c : lines) {
      HOBJ obj = mapCreateSiteObject(doc, 0, 0x7FFC7FFC, 0);
      if (!obj) return false;
      mapRegisterObject(obj, 2, 0);
      for (const DOUBLEPOINT& p : c) mapAppendPointPlane(obj, p.X, p.Y, 0);
      const bool ok = mapCommitObject(obj) != 0;
      mapFreeObject(obj);
      if (!ok) return false;
    }
    return true;
  }
  // For query points over the square: the object found is one GEOS puts
  // nearest (ties: the first), and the nearest point lies at that distance.
  void Judge(HMAP doc, const std::vector<Contour>& lines, double x0, double y0, double size, double tolerance) {
#ifndef KST_HAVE_GEOS
    KST_NEED(false, "libgeos-dev (GEOS)");
#else
    GEOSContextHandle_t h = GEOS_init_r();
    std::vector<GEOSGeometry*> geoms;
    for (const Contour& c : lines) {
      GEOSCoordSequence* s = GEOSCoordSeq_create_r(h, unsigned(c.size()), 2);
      for (unsigned i = 0; i < c.size(); ++i) GEOSCoordSeq_setXY_r(h, s, i, c[i].X, c[i].Y);
      geoms.push_back(GEOSGeom_createLineString_r(h, s));
    }
    HSELECT all = mapCreateSiteSelectContext(doc, 0);
    HOBJ obj = mapCreateSiteObject(doc, 0, 0x7FFC7FFC, 0);
    int judged = 0;
    for (int i = -1; i <= 11; ++i)
      for (int j = -1; j <= 11; ++j) {
        const DOUBLEPOINT q{x0 + size * i / 10.0 + 0.37, y0 + size * j / 10.0 + 0.11};
        GEOSGeometry* p = GEOSGeom_createPointFromXY_r(h, q.X, q.Y);
        double best = 1e300;
        int bestIndex = -1;
        std::vector<double> d(geoms.size());
        for (size_t k = 0; k < geoms.size(); ++k) {
          GEOSDistance_r(h, geoms[k], p, &d[k]);
          if (d[k] < best) best = d[k], bestIndex = int(k);
        }
        GEOSGeom_destroy_r(h, p);
        DOUBLEPOINT nearest{};
        ASSERT_EQ(mapSeekSiteSelectNearestObjectEx(doc, 0, obj, &q, &nearest, all, 0), 1);
        const int found = mapGetObjectNumber(obj) - 1;
        ASSERT_GE(found, 0);
        ASSERT_LT(found, int(geoms.size()));
        // The object GEOS names, unless another lies as near within the
        // rounding of the stored coordinates.
        if (found != bestIndex) {
          EXPECT_NEAR(d[found], best, tolerance) << q.X << " " << q.Y;
        }
        EXPECT_NEAR(std::hypot(nearest.X - q.X, nearest.Y - q.Y), best, tolerance) << q.X << " " << q.Y;
        ++judged;
      }
    EXPECT_EQ(judged, 13 * 13);
    mapFreeObject(obj);
    mapDeleteSelectContext(all);
    for (GEOSGeometry* g : geoms) GEOSGeom_destroy_r(h, g);
    GEOS_finish_r(h);
#endif
  }
  // A Gauss-Krüger map of sheet N-37-001 whose metric is stored in plane
  // metres (device -1) or geodetic radians (device -7).
  HMAP Create(const std::string& name, int device) { return Keep(HillsMap(name, device)); }
};

TEST_F(NearestObject, PlaneMapAgreesWithGeos) {
  HMAP doc = Create("plane.map", -1);
  ASSERT_NE(doc, 0);
  DFRAME frame{};
  ASSERT_EQ(mapGetSiteListFrame(doc, 0, 1, &frame), 1);
  const std::vector<Contour> lines = Lines(frame.X1 + 1000, frame.Y1 + 1000, 5000);
  ASSERT_TRUE(Fill(doc, lines));
  Judge(doc, lines, frame.X1 + 1000, frame.Y1 + 1000, 5000, 1e-6);
}

// Searches made before and after edits: an appended object, a deleted one
// and a moved one are found (or not) as the edits leave the map.
TEST_F(NearestObject, EditsBetweenSearchesAreFollowed) {
  HMAP doc = Create("edits.map", -1);
  ASSERT_NE(doc, 0);
  DFRAME frame{};
  ASSERT_EQ(mapGetSiteListFrame(doc, 0, 1, &frame), 1);
  const double x0 = frame.X1 + 4000, y0 = frame.Y1 + 4000;
  const std::vector<Contour> lines = Lines(x0, y0, 5000);
  ASSERT_TRUE(Fill(doc, lines));
  HSELECT all = mapCreateSiteSelectContext(doc, 0);
  HOBJ obj = mapCreateSiteObject(doc, 0, 0x7FFC7FFC, 0);
  // Outside the lines' square, so that no line lies nearer than 1 m.
  const DOUBLEPOINT q{x0 - 3000, y0 - 3000};
  ASSERT_EQ(mapSeekSiteSelectNearestObject(doc, 0, obj, all, &q), 1);
  const int before = mapGetObjectNumber(obj);
  const int count = int(lines.size());

  ASSERT_TRUE(Fill(doc, {{{q.X + 0.5, q.Y}, {q.X + 0.5, q.Y + 1}}}));
  ASSERT_EQ(mapSeekSiteSelectNearestObject(doc, 0, obj, all, &q), 1);
  EXPECT_EQ(mapGetObjectNumber(obj), count + 1) << "the appended line";

  // Moved away, it is found no more; moved back, it is again.
  ASSERT_NE(mapUpdatePointPlane(obj, q.X + 9000, q.Y + 9000, 1, 0), 0);
  ASSERT_NE(mapUpdatePointPlane(obj, q.X + 9000, q.Y + 9001, 2, 0), 0);
  ASSERT_NE(mapCommitObject(obj), 0);
  ASSERT_EQ(mapSeekSiteSelectNearestObject(doc, 0, obj, all, &q), 1);
  EXPECT_EQ(mapGetObjectNumber(obj), before) << "after the move";

  HOBJ moved = mapCreateSiteObject(doc, 0, 0x7FFC7FFC, 0);
  ASSERT_NE(mapReadObjectByNumber(doc, 0, moved, 1, count + 1), 0);
  ASSERT_NE(mapUpdatePointPlane(moved, q.X + 0.25, q.Y, 1, 0), 0);
  ASSERT_NE(mapUpdatePointPlane(moved, q.X + 0.25, q.Y + 1, 2, 0), 0);
  ASSERT_NE(mapCommitObject(moved), 0);
  ASSERT_EQ(mapSeekSiteSelectNearestObject(doc, 0, obj, all, &q), 1);
  EXPECT_EQ(mapGetObjectNumber(obj), count + 1) << "moved back";

  // Deleted, it is passed over.
  ASSERT_NE(mapDeleteObject(moved), 0);
  ASSERT_EQ(mapSeekSiteSelectNearestObject(doc, 0, obj, all, &q), 1);
  EXPECT_EQ(mapGetObjectNumber(obj), before) << "after the delete";
  mapFreeObject(moved);
  mapFreeObject(obj);
  mapDeleteSelectContext(all);
}

TEST_F(NearestObject, GeodeticMapAgreesWithGeos) {
  HMAP doc = Create("geo.map", -7);
  ASSERT_NE(doc, 0);
  DFRAME frame{};
  ASSERT_EQ(mapGetSiteListFrame(doc, 0, 1, &frame), 1);
  const std::vector<Contour> lines = Lines(frame.X1 + 1000, frame.Y1 + 1000, 5000);
  ASSERT_TRUE(Fill(doc, lines));
  // Radians stored as doubles come back within micrometres.
  Judge(doc, lines, frame.X1 + 1000, frame.Y1 + 1000, 5000, 1e-3);
}

TEST_F(NearestObject, SheetUnitsAreMeasuredInMetres) {
  // Two metres per unit: line 1 at 100 units (200 m), line 2 at 300 units
  // (600 m). From X 350 m line 1 is nearer (150 m against 250 m), though
  // in units line 2 lies nearer to 350.
  test::PassportLayout l;
  l.mapName = l.wideMapName = "Parcels";
  l.rscName = l.wideRscName = "map.rsc";
  l.scale = 20000;
  l.deviceCapability = 10000;
  l.sheets.push_back(test::SheetFilesLayout("units"));
  const double frame[4] = {-1000, -1000, 1000, 1000};
  for (int k = 0; k < 4; ++k) l.sheets.back().frame[k] = frame[k];
  test::WriteBytes(dir_.file("map.rsc"), test::SmallClassifier().Build());
  const std::string path = test::WriteSheetMap(dir_.path(), "units.map", l,
                                               {{Line({100, 0, 100, 100}), Line({300, 0, 300, 100})}});
  HMAP doc = Keep(mapOpenDataUn(U(path).c_str(), 0));
  ASSERT_NE(doc, 0);
  HSELECT all = mapCreateSiteSelectContext(doc, 0);
  HOBJ obj = mapCreateSiteObject(doc, 0, 0x7FFC7FFC, 0);
  // The first point of line 1 in the document's plane fixes the scale.
  HOBJ first = mapCreateSiteObject(doc, 0, 0x7FFC7FFC, 0);
  ASSERT_EQ(mapSeekSiteSelectObject(doc, 0, first, all, 0), first);
  const double x1 = mapXPlane(first, 1, 0), x2 = x1 + 400;
  const DOUBLEPOINT q{x1 + 150, mapYPlane(first, 1, 0) + 50};
  DOUBLEPOINT nearest{};
  ASSERT_EQ(mapSeekSiteSelectNearestObjectEx(doc, 0, obj, &q, &nearest, all, 0), 1);
  EXPECT_EQ(mapGetObjectNumber(obj), 1);
  EXPECT_NEAR(nearest.X, x1, 1e-6);
  EXPECT_NEAR(nearest.Y, q.Y, 1e-6);
  // And from the other side line 2 wins; of two equal distances the first.
  const DOUBLEPOINT r{x2 - 100, q.Y};
  ASSERT_EQ(mapSeekSiteSelectNearestObject(doc, 0, obj, all, &r), 1);
  EXPECT_EQ(mapGetObjectNumber(obj), 2);
  const DOUBLEPOINT middle{x1 + 200, q.Y};
  ASSERT_EQ(mapSeekSiteSelectNearestObject(doc, 0, obj, all, &middle), 1);
  EXPECT_EQ(mapGetObjectNumber(obj), 1);
  // Nothing passes: 0 with the handle as it was.
  mapSelectObject(all, -1, 0);
  EXPECT_EQ(mapSeekSiteSelectNearestObject(doc, 0, obj, all, &r), 0);
  EXPECT_EQ(mapGetObjectNumber(obj), 1);
  mapFreeObject(first);
  mapFreeObject(obj);
  mapDeleteSelectContext(all);
}

}  // namespace
}  // namespace kst
