// The search across a document's maps: a main map and two user maps from
// the test writer, walked in map order by the seek flags, with skip counts
// across maps, deleted objects, and the search under a frame with its map
// tests and the paint lock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/paint_picture.h"
#include "doc_fixture.h"
#include "document/kst_doclist.h"
#include "kstmap.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_gdi.h"
#include "select/kst_mapselect.h"

namespace kst {
namespace {

using test::SheetObjectLayout;

SheetObjectLayout Line(int32_t x, uint16_t state = 0) {
  SheetObjectLayout o;
  o.local = 0, o.code = 2, o.points = {x, 0, x, 100}, o.state = state;
  return o;
}

// Main map: 1 a line at X 0. User map 1: 1 a line at 200, 2 a line at 300
// marked deleted. User map 2: lines at 400 and 500.
class SiteSearch : public test::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    doc_ = mapOpenDataUn(U(MetreMap("main.map", {"main"}, {{Line(0)}})).c_str(), 0);
    ASSERT_NE(doc_, 0);
    site1_ = Open(MetreMap("one.map", {"one"}, {{Line(200), Line(300, 1)}}));
    site2_ = Open(MetreMap("two.map", {"two"}, {{Line(400), Line(500)}}));
    ASSERT_NE(site1_, 0);
    ASSERT_NE(site2_, 0);
  }
  void TearDown() override {
    if (doc_) mapCloseData(doc_);
    DocumentTest::TearDown();
  }
  HSITE Open(const std::string& path) { return mapOpenSiteForMapExUn(doc_, U(path).c_str(), 0, 0); }
  TKestrum& D() { return *Doc(doc_); }
  TMap* MapAt(int n) { return &D().GetMap(n)->Map(); }
  // (map number, object) of each hit of a search begun with `first` and
  // continued with `more`.
  std::vector<std::pair<int, int>> Run(int first, int more) {
    std::vector<std::pair<int, int>> hits;
    MAPOBJDESC desc{nullptr, 0, 0};
    for (int flags = first; hits.size() < 10 && D().TMapControl::SeekObject(desc, nullptr, flags, 0); flags = more)
      hits.push_back({D().GetMapNumber(desc.Map), desc.Object});
    return hits;
  }
  HMAP doc_ = 0;
  HSITE site1_ = 0, site2_ = 0;
};

using Hits = std::vector<std::pair<int, int>>;

TEST_F(SiteSearch, SeekFlagsWalkTheMapsInDocumentOrder) {
  struct Case {
    int first, more;
    Hits hits;
  } cases[] = {
      {0, 0x4, {{0, 1}, {1, 1}, {2, 1}, {2, 2}}},
      {0x2, 0x8, {{2, 2}, {2, 1}, {1, 1}, {0, 1}}},
      {0x10, 0x14, {{0, 1}, {1, 1}, {1, 2}, {2, 1}, {2, 2}}},
      {0x12, 0x18, {{2, 2}, {2, 1}, {1, 2}, {1, 1}, {0, 1}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.first, c.more), c.hits) << c.first;
}

TEST_F(SiteSearch, NextBackAndSkipCountsCrossIntoTheNextMap) {
  TMapControl& d = D();
  // Next from the last object of user map 1 (a deleted one) goes on in
  // user map 2 from its first object.
  MAPOBJDESC desc{MapAt(1), 1, 2};
  ASSERT_EQ(d.SeekObject(desc, nullptr, 0x4, 0), 1);
  EXPECT_EQ(desc.Map, MapAt(2));
  // Back from the first object of the main map ends with nothing.
  desc = MAPOBJDESC{MapAt(0), 1, 1};
  EXPECT_EQ(d.SeekObject(desc, nullptr, 0x8, 0), 0);
  // Skip counts pass over hits of several maps.
  struct Case {
    int flags, skip, map, object;
  } cases[] = {{0, 2, 2, 1}, {0, 3, 2, 2}, {0, 4, -1, 0}, {0x2, 2, 1, 1}, {0x10, 2, 1, 2}};
  for (const Case& c : cases) {
    MAPOBJDESC at{nullptr, 0, 0};
    const int found = d.SeekObject(at, nullptr, c.flags, c.skip);
    EXPECT_EQ(found, c.object) << c.flags << " " << c.skip;
    if (found) {
      EXPECT_EQ(d.GetMapNumber(at.Map), c.map);
    }
  }
  // One map only (0x20): the descriptor's map, else the selection's.
  desc = MAPOBJDESC{MapAt(2), 0, 0};
  ASSERT_EQ(d.SeekObject(desc, nullptr, 0x22, 0), 2);
  EXPECT_EQ(desc.Map, MapAt(2));
  desc = MAPOBJDESC{nullptr, 0, 0};
  ASSERT_EQ(d.SeekObject(desc, d.GetSeekSelect(1), 0x20, 0), 1);
  EXPECT_EQ(desc.Map, MapAt(1));
  // Per-map steps and the search by key.
  desc = MAPOBJDESC{nullptr, 0, 0};
  EXPECT_EQ(d.SeekObjectInMap(desc, nullptr, 0x12, 1), 2);
  EXPECT_EQ(d.SeekViewObjectInMap(desc, nullptr, 0, 2), 1);
  EXPECT_EQ(d.SeekObjectInMap(desc, nullptr, 0, 7), 0);
  EXPECT_EQ(d.SeekObjectInList(nullptr, 1, 1, 0), 0);
}

int CallbackHit = -1;
TKestrum* CallbackDoc = nullptr;

int32_t WhatFromPainter(void*, HDC, RECT*) {
  MAPOBJDESC desc{nullptr, 0, 0};
  const DFRAME frame{190, 40, 210, 60};
  CallbackHit = CallbackDoc->TMapControl::WhatObject(desc, frame, 0, nullptr, CallbackDoc->GetPaintControl());
  return 0;
}

TEST_F(SiteSearch, WhatObjectTestsEachMapAndGivesUpWhilePainting) {
  TKestrum& d = D();
  TPaintControl& paint = d.GetPaintControl();
  const DFRAME one{190, 40, 210, 60}, two{390, 40, 410, 60};
  auto what = [&](const DFRAME& f, int flags, TMapSelect* select) {
    MAPOBJDESC desc{nullptr, 0, 0};
    const int found = d.TMapControl::WhatObject(desc, f, flags, select, paint);
    return found ? std::make_pair(d.GetMapNumber(desc.Map), found) : std::make_pair(-1, 0);
  };
  EXPECT_EQ(what(one, 0, nullptr), std::make_pair(1, 1));
  EXPECT_EQ(what(two, 0, nullptr), std::make_pair(2, 1));
  // A selection bound to another map than the object's finds nothing.
  EXPECT_EQ(what(one, 0, d.GetSeekSelect(2)), std::make_pair(-1, 0));
  EXPECT_EQ(what(one, 0, d.GetSeekSelect(1)), std::make_pair(1, 1));
  // The view selection hides an object unless 0x80 asks for no selection.
  d.GetViewSelect(1)->ObjectSelect(1);
  d.GetViewSelect(1)->ObjectClear(2);
  EXPECT_EQ(what(one, 0, nullptr), std::make_pair(-1, 0));
  EXPECT_EQ(what(one, 0x80, nullptr), std::make_pair(1, 1));
  d.GetViewSelect(1)->SelectAll();
  // A map outside its scale range, or hidden, is never hit; the per-map
  // step skips those tests.
  d.GetMap(1)->scaleLow = 2000000000u;
  EXPECT_EQ(what(one, 0, nullptr), std::make_pair(-1, 0));
  MAPOBJDESC in{nullptr, 0, 0};
  EXPECT_EQ(d.WhatObjectInMap(in, one, 0, 1, nullptr, paint), 1);
  d.GetMap(1)->scaleLow = 1;
  d.GetMap(2)->visible = 0;
  EXPECT_EQ(what(two, 0, nullptr), std::make_pair(-1, 0));
  d.GetMap(2)->visible = 1;
  // While the paint lock is held the search gives up at once, also from
  // the painter's own callback.
  ASSERT_NE(paint.ClassLock(), 0);
  EXPECT_EQ(what(one, 0, nullptr), std::make_pair(-1, 0));
  paint.ClassUnLock();
  EXPECT_EQ(paint.GetLockCount(), 0);
  CallbackDoc = &d;
  CallbackHit = -1;
  mapSetBeforePaintCallAndParm(doc_, WhatFromPainter, nullptr);
  test::ReadyMetrePixelView(paint, 100, 100);
  HDC dc = CreateDibDC(100, 100, nullptr);
  ASSERT_NE(dc, 0);
  RECT rect{0, 0, 100, 100};
  mapPaint95(doc_, dc, 0, &rect);
  DeleteDC(dc);
  mapSetBeforePaintCallAndParm(doc_, nullptr, nullptr);
  EXPECT_EQ(CallbackHit, 0);
  EXPECT_EQ(what(one, 0, nullptr), std::make_pair(1, 1));
}

}  // namespace
}  // namespace kst
