// The document's search of the object at a place through the paint
// control's hit tests: random points over a generated map of overlapping
// areas name the topmost area that holds them, as GEOS judges it; the
// view selection, the paint lock and the object interface.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/map_writer.h"
#include "common/paint_picture.h"
#include "common/test_paths.h"
#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "foundation/kst_messages.h"
#include "kstmap.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_text.h"
#include "select/kst_mapselect.h"

#ifdef KST_HAVE_GEOS
#include <geos_c.h>
#endif

namespace kst::test {
namespace {

constexpr int kSide = 400;  // plane 0..400 m, a metre a pixel

// Random triangles and rectangles over the plane, the metric of each a
// closed contour of integer points (X, Y).
std::vector<std::vector<int32_t>> RandomAreas(int count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> at(10, kSide - 10), size(20, 120);
  std::vector<std::vector<int32_t>> areas;
  for (int i = 0; i < count; ++i) {
    const int x = at(random), y = at(random), w = size(random), h = size(random);
    const int x2 = std::min(x + h, kSide - 2), y2 = std::min(y + w, kSide - 2);
    if (i % 2)
      areas.push_back({x, y, x2, y, x2, y2, x, y2, x, y});
    else
      areas.push_back({x, y, x2, (y + y2) / 2, x, y2, x, y});
  }
  return areas;
}

class WhatObjectInDocument : public ::testing::Test {
 protected:
  void SetUp() override { messages_ = ReadyPaintTest(); }
  void TearDown() override {
    if (handle_) mapCloseData(handle_);
    SetMessageEnable(messages_);
  }
  void Open(const std::vector<std::vector<int32_t>>& areas) {
    std::vector<SheetObjectLayout> objects;
    for (const auto& a : areas) objects.push_back(PaintObject(1, kPaintArea, a));
    const std::string name = WritePaintMap(dir_.path(), objects, kSide, kSide);
    handle_ = mapOpenDataUn(Utf8ToUtf16(name).c_str(), 0);
    ASSERT_NE(handle_, 0);
    doc_ = Doc(handle_);
    ReadyMetrePixelView(doc_->GetPaintControl(), kSide, kSide);
  }
  HMAP Handle() { return handle_; }
  // The number of the object mapWhatObject finds in a frame of 1 m about
  // the plane point with the flags, 0 for none.
  int Found(HOBJ info, double x, double y, int flags, double half = 0.5) {
    const DFRAME frame{x - half, y - half, x + half, y + half};
    return mapWhatObject(Handle(), info, &frame, flags, 3) ? mapObjectNumber(info) : 0;
  }

  ScratchDir dir_{"whatobject"};
  int messages_ = 0;
  HMAP handle_ = 0;
  TKestrum* doc_ = nullptr;
};

#ifdef KST_HAVE_GEOS
// The topmost area (last in draw order) that GEOS says contains the point;
// -1 when the point lies within 3 m of an edge of any area: the seek
// window of a point reaches 2 pixels from it (the frame plus 2), and the
// fill rounds edges to whole pixels.
class GeosAreas {
 public:
  explicit GeosAreas(const std::vector<std::vector<int32_t>>& areas) : h_(GEOS_init_r()) {
    for (const auto& a : areas) {
      GEOSCoordSequence* s = GEOSCoordSeq_create_r(h_, unsigned(a.size() / 2), 2);
      for (unsigned i = 0; i < a.size() / 2; ++i) GEOSCoordSeq_setXY_r(h_, s, i, a[2 * i + 1], a[2 * i]);
      GEOSGeometry* ring = GEOSGeom_createLinearRing_r(h_, s);
      polygons_.push_back(GEOSGeom_createPolygon_r(h_, ring, nullptr, 0));
      boundaries_.push_back(GEOSBoundary_r(h_, polygons_.back()));
    }
  }
  ~GeosAreas() {
    for (GEOSGeometry* g : polygons_) GEOSGeom_destroy_r(h_, g);
    for (GEOSGeometry* g : boundaries_) GEOSGeom_destroy_r(h_, g);
    GEOS_finish_r(h_);
  }
  int Topmost(double x, double y) {
    GEOSGeometry* p = GEOSGeom_createPointFromXY_r(h_, y, x);
    int found = 0;
    for (size_t i = 0; i < polygons_.size(); ++i) {
      double d = 0;
      GEOSDistance_r(h_, boundaries_[i], p, &d);
      if (d < 3.0) {
        found = -1;
        break;
      }
      if (GEOSContains_r(h_, polygons_[i], p) == 1) found = int(i) + 1;
    }
    GEOSGeom_destroy_r(h_, p);
    return found;
  }

 private:
  GEOSContextHandle_t h_;
  std::vector<GEOSGeometry*> polygons_, boundaries_;
};

TEST_F(WhatObjectInDocument, RandomPointsNameTheTopmostAreaGeosFinds) {
  const auto areas = RandomAreas(60, 42);
  Open(areas);
  GeosAreas geos(areas);
  HOBJ info = mapCreateObject(Handle(), 1, 0, 0);
  ASSERT_NE(info, 0);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> at(1.0, kSide - 1.0);
  int tested = 0, inside = 0;
  while (tested < 1000) {
    const double x = at(random), y = at(random);
    const int expected = geos.Topmost(x, y);
    if (expected < 0) continue;
    ++tested;
    if (expected) ++inside;
    // A backward search gives the most recently drawn object first.
    const int found = Found(info, x, y, 0x02, 0.0);
    ASSERT_EQ(found, expected) << "point " << x << ", " << y;
  }
  EXPECT_GT(inside, 300);  // the case is not one of empty ground
  mapFreeObject(info);
}
#endif

TEST_F(WhatObjectInDocument, ViewSelectionAndPaintLockDecide) {
  Open({{10, 10, 10, 90, 90, 90, 90, 10, 10, 10}, {50, 50, 50, 150, 150, 150, 150, 50, 50, 50}});
  HOBJ info = mapCreateObject(Handle(), 1, 0, 0);
  ASSERT_NE(info, 0);
  // Forward the first drawn, next the second, then nothing; backward the
  // reverse.
  EXPECT_EQ(Found(info, 70, 70, 0), 1);
  EXPECT_EQ(Found(info, 70, 70, 0x04), 2);
  EXPECT_EQ(Found(info, 70, 70, 0x04), 0);
  EXPECT_EQ(Found(info, 70, 70, 0x02), 2);
  EXPECT_EQ(Found(info, 70, 70, 0x08), 1);
  EXPECT_EQ(Found(info, 70, 70, 0x08), 0);
  // The view selection hides object 1.
  TMapSelect* view = doc_->GetViewSelect(0);
  ASSERT_NE(view, nullptr);
  view->ObjectClear();
  view->ObjectSelect(1);
  EXPECT_EQ(Found(info, 30, 30, 0), 0);
  // A caller's selection takes the place of the view selection.
  TMapSelect all(&doc_->mainMap.Map());
  const DFRAME frame{29.5, 29.5, 30.5, 30.5};
  EXPECT_NE(mapWhatObjectBySelect(Handle(), info, &frame, HSELECT(reinterpret_cast<intptr_t>(&all)), 0, 3), 0);
  EXPECT_EQ(mapObjectNumber(info), 1);
  view->ObjectSet(kPaintArea);
  // While the view is being painted the search gives nothing.
  doc_->GetPaintControl().ClassLock();
  EXPECT_EQ(Found(info, 30, 30, 0), 0);
  doc_->GetPaintControl().ClassUnLock();
  EXPECT_EQ(Found(info, 30, 30, 0), 1);
  mapFreeObject(info);
}

}  // namespace
}  // namespace kst::test
