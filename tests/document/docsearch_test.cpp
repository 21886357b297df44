// Document-wide search over a written map of two sheets: the seek flags and
// their order, the total-seek rules, counts, frames, searches by key, sheet
// name and place, samples, and the map's own searches narrowed by the
// document's seek selection.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "doc_fixture.h"
#include "document/kst_docsearch.h"
#include "document/kst_doclist.h"
#include "kstmap.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_objmap.h"
#include "select/kst_mapselect.h"
#include "vectormap/kst_map_seek.h"

namespace kst {
namespace {

using test::SheetObjectLayout;

SheetObjectLayout Object(uint16_t local, uint16_t code, std::vector<int32_t> points, uint32_t key = 0,
                         uint16_t state = 0) {
  SheetObjectLayout o;
  o.local = local, o.code = code, o.points = std::move(points), o.key = key, o.state = state;
  return o;
}

// Sheet 1 "M-north": 1 a square area (code 1), 2 a line (code 2), 3 a line
// marked deleted, 4 a line (code 2). Sheet 2 "M-south": 1 a line (code 1,
// key 11), 2 a line (code 2, key 12).
class DocSearch : public test::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    InstallVectorMapServices();
    std::vector<SheetObjectLayout> north = {
        Object(1, 1, {0, 0, 0, 100, 100, 100, 100, 0, 0, 0}),
        Object(0, 2, {200, 0, 200, 100}),
        Object(0, 1, {300, 0, 300, 100}, 0, 1),
        Object(0, 2, {400, 0, 400, 100}),
    };
    std::vector<SheetObjectLayout> south = {
        Object(0, 1, {-500, -500, -500, -400}, 11),
        Object(0, 2, {-600, -500, -600, -400}, 12),
    };
    std::string path = MetreMap("search.map", {"north", "south"}, {north, south});
    doc_ = mapOpenDataUn(U(path).c_str(), 0);
    ASSERT_NE(doc_, 0);
  }
  void TearDown() override {
    if (doc_) mapCloseData(doc_);
    DocumentTest::TearDown();
  }
  TKestrum& D() { return *Doc(doc_); }
  TMap& Main() { return D().mainMap.Map(); }
  // The (sheet, object) pairs a search gives, started with the flags and
  // continued with `more`.
  std::vector<std::pair<int, int>> Run(int first, int more) {
    std::vector<std::pair<int, int>> found;
    TObjectInfo info;
    for (TObjectInfo* at = D().TotalSeekObject(info, first, 0); at && found.size() < 20;
         at = D().TotalSeekObject(info, more, 0))
      found.push_back({info.ListNumber(), info.ObjectNumber()});
    return found;
  }
  HMAP doc_ = 0;
};

using Found = std::vector<std::pair<int, int>>;

TEST_F(DocSearch, SeekFlagsWalkTheMapsInTheirOrder) {
  EXPECT_EQ(Run(0, 0x4), (Found{{1, 1}, {1, 2}, {1, 4}, {2, 1}, {2, 2}}));
  EXPECT_EQ(Run(0x2, 0x8), (Found{{2, 2}, {2, 1}, {1, 4}, {1, 2}, {1, 1}}));
  EXPECT_EQ(Run(0x10, 0x14), (Found{{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 1}, {2, 2}}));
  // Next and previous on an empty handle become first and last; a count
  // skips matches.
  TObjectInfo info;
  ASSERT_TRUE(D().TotalSeekObject(info, 0x4, 0));
  EXPECT_EQ(info.ObjectNumber(), 1);
  TObjectInfo empty;
  ASSERT_TRUE(D().TotalSeekObject(empty, 0x8, 0));
  EXPECT_EQ(empty.ListNumber(), 2);
  EXPECT_EQ(empty.ObjectNumber(), 2);
  TObjectInfo third;
  ASSERT_TRUE(D().TotalSeekObject(third, 0, 2));
  EXPECT_EQ(third.ObjectNumber(), 4);
  // The second form starts from the given sheet and object.
  TObjectInfo from;
  ASSERT_TRUE(D().TotalSeekObject(from, 0x4, 0, 1, 4));
  EXPECT_EQ(from.ListNumber(), 2);
  EXPECT_EQ(from.ObjectNumber(), 1);
  // A start past the last sheet: nothing after it, the last object before.
  EXPECT_EQ(D().TotalSeekObject(from, 0x4, 0, 9, 1), nullptr);
  ASSERT_TRUE(D().TotalSeekObject(from, 0x8, 0, 9, 1));
  EXPECT_EQ(from.ListNumber(), 2);
  EXPECT_EQ(from.ObjectNumber(), 2);
}

TEST_F(DocSearch, TotalSeekRules) {
  TKestrum& d = D();
  EXPECT_EQ(d.GetTotalSeekMapRule(), -1);
  EXPECT_EQ(d.TotalSeekObjectCount(), 5);
  struct Case {
    int set, stored, count;
  } cases[] = {{5, 0, 5}, {0, 0, 5}, {-2, -2, 0}, {-7, -2, 0}, {-1, -1, 5}};
  for (const Case& c : cases) {
    d.SetTotalSeekMapRule(c.set);
    EXPECT_EQ(d.GetTotalSeekMapRule(), c.stored) << c.set;
    EXPECT_EQ(d.TotalSeekObjectCount(), c.count) << c.set;
    TObjectInfo info;
    EXPECT_EQ(d.TotalSeekObject(info, 0, 0) != nullptr, c.count > 0) << c.set;
    DFRAME frame{};
    EXPECT_EQ(d.GetTotalSeekBorder(frame), c.count > 0 ? 1 : 0) << c.set;
  }
  // A map of another document counts as the main map; null means all maps.
  TMap foreign;
  d.SetTotalSeekMap(&foreign);
  EXPECT_EQ(d.GetTotalSeekMapRule(), 0);
  EXPECT_EQ(d.GetTotalSeekMap(), &Main());
  d.SetTotalSeekMap(nullptr);
  EXPECT_EQ(d.GetTotalSeekMapRule(), -1);
  EXPECT_EQ(d.GetTotalSeekMap(), nullptr);
  // A rule naming a map that is gone reads as -2 and is reset to the main
  // map by GetTotalSeekMap.
  d.totalSeekMapRule = 3;
  EXPECT_EQ(d.GetTotalSeekMapRule(), -2);
  EXPECT_EQ(d.GetTotalSeekMap(), &Main());
  EXPECT_EQ(d.totalSeekMapRule, 0);
  EXPECT_EQ(d.IsTotalSeekMap(0), 1);
  EXPECT_EQ(d.IsTotalSeekMap(1), 0);
  d.SetTotalSeekMapRule(-2);
  EXPECT_EQ(d.IsTotalSeekMap(0), 0);
}

TEST_F(DocSearch, TheSeekSelectionNarrowsDocumentAndMapSearches) {
  TKestrum& d = D();
  TMapSelect* seek = d.GetSeekSelect(0);
  ASSERT_NE(seek, nullptr);
  EXPECT_EQ(d.GetSeekSelect(1), nullptr);
  seek->ObjectClear();
  seek->ObjectSelect(1);
  seek->ObjectSet(2);
  EXPECT_EQ(Run(0, 0x4), (Found{{1, 2}, {1, 4}, {2, 2}}));
  EXPECT_EQ(d.TotalSeekObjectCount(), 3);
  EXPECT_EQ(d.SeekSelectObjectCount(nullptr), 3);
  // The map's own searches consult the same selection.
  FVSPR head;
  ASSERT_TRUE(Main().GetHead(1, 1));
  std::memcpy(&head, Main().GetHead(1, 1), sizeof head);
  EXPECT_EQ(mapseek::SeekObject(&Main(), reinterpret_cast<const char*>(&head), 1, 1), 0);
  std::memcpy(&head, Main().GetHead(2, 1), sizeof head);
  EXPECT_EQ(mapseek::SeekObject(&Main(), reinterpret_cast<const char*>(&head), 2, 1), 1);
  seek->ListSelect(1);
  seek->ListClear();
  seek->ListSet(2);
  EXPECT_EQ(mapseek::SeekSheet(&Main(), 1), 0);
  EXPECT_EQ(mapseek::SeekSheet(&Main(), 2), 1);
  EXPECT_EQ(Run(0, 0x4), (Found{{2, 2}}));

  // The frame of what is found: the two lines of code 2 in sheet 1.
  seek->SelectAll();
  seek->ObjectClear();
  seek->ObjectSelect(1);
  seek->ObjectSet(2);
  seek->ListSelect(1);
  seek->ListClear();
  seek->ListSet(1);
  DFRAME frame{};
  ASSERT_EQ(d.GetTotalSeekBorder(frame), 1);
  EXPECT_DOUBLE_EQ(frame.X1, 200);
  EXPECT_DOUBLE_EQ(frame.X2, 400);
  EXPECT_DOUBLE_EQ(frame.Y1, 0);
  EXPECT_DOUBLE_EQ(frame.Y2, 100);
}

TEST_F(DocSearch, TheViewRuleCountsObjectsShownToo) {
  TKestrum& d = D();
  d.GetSeekSelect(0)->ObjectClear();
  d.GetSeekSelect(0)->ObjectSelect(1);
  d.GetSeekSelect(0)->ObjectSet(2);
  d.GetViewSelect(0)->LocalClear();
  d.GetViewSelect(0)->LocalSelect(1);
  d.GetViewSelect(0)->LocalSet(0);  // lines only
  d.SetTotalSeekViewRule(1);
  EXPECT_EQ(d.TotalSeekObjectCount(), 3);
  d.GetSeekSelect(0)->SelectAll();
  EXPECT_EQ(d.TotalSeekObjectCount(), 4);  // the area is not shown
  EXPECT_EQ(Run(0, 0x4).front(), (std::pair<int, int>{1, 2}));
  d.mainMap.visible = 0;
  EXPECT_EQ(d.TotalSeekObjectCount(), 0);
  EXPECT_EQ(d.IsTotalSeekMap(0), 0);
  d.mainMap.visible = 1;
  // Counting by walking and the context's count agree.
  TMapSelect* seek = d.GetSeekSelect(0);
  EXPECT_EQ(d.SeekSelectObjectCount(seek, 0), 5);
  EXPECT_EQ(d.SeekSelectObjectCount(seek, 0x20), 5);
  EXPECT_EQ(d.SeekSelectObjectCount(nullptr, 0), 0);
  EXPECT_EQ(d.ViewSelectObjectCount(nullptr), 4);
}

TEST_F(DocSearch, ByKeyAndBySheetName) {
  TKestrum& d = D();
  TObjectInfo info;
  // Without a handle the deleted object 3 is found by its key (3).
  EXPECT_EQ(kstSeekObjectInList(&d, nullptr, 1, 3, 0), 3);
  EXPECT_EQ(kstSeekObjectInList(&d, &info, 1, 3, 0), 0);
  EXPECT_EQ(kstSeekObjectInList(&d, &info, 1, 4, 0), 1);
  EXPECT_EQ(info.ObjectNumber(), 4);
  EXPECT_EQ(kstSeekObjectInList(&d, &info, 1, 4, 1), 0);  // no map 1
  EXPECT_EQ(d.SeekObject(static_cast<TObjectInfo*>(nullptr), 1, 4u, 0), nullptr);
  EXPECT_EQ(kstSeekObjectByListName(&d, &info, "M-south", 12), 1);
  EXPECT_EQ(info.ListNumber(), 2);
  EXPECT_EQ(info.ObjectNumber(), 2);
  EXPECT_EQ(kstSeekObjectByListName(&d, &info, "M-west", 12), 0);
  EXPECT_EQ(kstSeekObjectByListName(&d, &info, nullptr, 12), 0);
  EXPECT_EQ(kstSeekObjectByListName(nullptr, &info, "M-south", 12), 0);
}

TEST_F(DocSearch, SamplesBySheetNameKeyAndNumber) {
  TKestrum& d = D();
  // Trailing blanks of the name are ignored by the view and seek samples.
  EXPECT_GT(kstSelectViewSample(&d, "m-south  ", 11), 0);
  EXPECT_EQ(d.GetViewSelect(0)->InSample(1, 2), 1);
  EXPECT_EQ(kstSelectViewSample(&d, "m-south", 11), -1);
  EXPECT_EQ(kstSelectViewSample(&d, "m-south", 99), 0);
  EXPECT_GT(kstSelectSeekSample(&d, "M-NORTH", 2), 0);
  EXPECT_EQ(d.GetSeekSelect(0)->InSample(2, 1), 1);
  EXPECT_EQ(d.GetSeekSelect(0)->LocalSelect(), 0);
  // By key in the exact sheet name, by key in a sheet number, by number.
  TMapSelect select(&Main());
  EXPECT_GT(kstSetSampleByKeyListName(&d, &select, "M-north", 4), 0);
  EXPECT_EQ(kstSetSampleByKeyListName(&d, &select, "M-north ", 2), 0);
  EXPECT_EQ(kstSetSampleByKeyListName(&d, &select, "M-north", 0), 0);
  EXPECT_GT(kstSetSampleByKeyListNumber(&d, &select, 2, 12), 0);
  EXPECT_GT(kstSetSampleByNumber(&d, &select, 1, 1), 0);
  EXPECT_EQ(kstSetSampleByNumber(&d, &select, 1, 5), 0);  // past the sheet's objects
  EXPECT_EQ(select.InSample(4, 1) + select.InSample(2, 2) + select.InSample(1, 1), 3);
  EXPECT_EQ(d.DeleteSampleByNumber(&select, 1, 1), 1);
  EXPECT_EQ(d.DeleteSampleByNumber(nullptr, 1, 1), 0);
  kstClearSample(&d, &select);
  EXPECT_EQ(select.InSample(4, 1), 0);
  kstClearSample(&d, nullptr);
  EXPECT_EQ(d.GetSeekSelect(0)->InSample(2, 1), 0);
  EXPECT_EQ(kstFreezeMapContents(&d), 1);
  EXPECT_EQ(d.GetSeekSelect(0)->IsFrozen(), 1);
  EXPECT_EQ(kstDefreezeMapContents(&d), 1);
  EXPECT_EQ(d.GetSeekSelect(0)->IsFrozen(), 0);
  EXPECT_EQ(kstFreezeMapContents(nullptr), 0);
}

TEST_F(DocSearch, WhatObjectFindsTheObjectUnderTheFrame) {
  TKestrum& d = D();
  struct Case {
    DFRAME frame;
    int number;  // 0: nothing
  } cases[] = {
      {{49, 49, 51, 51}, 1},        // inside the area
      {{99, 40, 101, 42}, 1},       // on its side
      {{190, 40, 210, 60}, 2},      // across the line
      {{295, 40, 305, 60}, 0},      // the deleted line
      {{150, 150, 160, 160}, 0},    // nothing there
  };
  for (const Case& c : cases) {
    TObjectInfo info;
    TObjectInfo* found = d.WhatObjectFrame(&info, &c.frame, 0, 3, nullptr, nullptr);
    EXPECT_EQ(found ? info.ObjectNumber() : 0, c.number) << c.frame.X1;
  }
  // The next object under a frame meeting two; the view selection hides.
  const DFRAME both{90, 90, 210, 110};
  TObjectInfo info;
  ASSERT_TRUE(d.WhatObjectFrame(&info, &both, 0, 3, nullptr, nullptr));
  EXPECT_EQ(info.ObjectNumber(), 1);
  ASSERT_TRUE(d.WhatObjectFrame(&info, &both, 0x4, 3, nullptr, nullptr));
  EXPECT_EQ(info.ObjectNumber(), 2);
  EXPECT_FALSE(d.WhatObjectFrame(&info, &both, 0x4, 3, nullptr, nullptr));
  d.GetViewSelect(0)->ObjectSelect(1);
  d.GetViewSelect(0)->ObjectClear(2);
  TObjectInfo line;
  const DFRAME across{190, 40, 210, 60};
  EXPECT_FALSE(d.WhatObjectFrame(&line, &across, 0, 3, nullptr, nullptr));
  EXPECT_FALSE(d.WhatObjectFrame(&line, &across, 0, 9, nullptr, nullptr));
  EXPECT_FALSE(d.WhatObjectFrame(&line, nullptr, 0, 3, nullptr, nullptr));
}

TEST_F(DocSearch, ObjectInterfaceSearches) {
  HOBJ info = mapCreateObject(doc_, 1, 0, 0);
  ASSERT_NE(info, 0);
  TMapSelect select(&Main());
  select.ObjectClear();
  select.ObjectSelect(1);
  select.ObjectSet(2);
  const HSELECT h = HSELECT(reinterpret_cast<intptr_t>(&select));
  // Seeking through the context: the lines of code 2, first then next.
  std::vector<int> numbers;
  for (int flags = 0; mapSeekSelectObject(doc_, info, h, flags); flags = 0x4) numbers.push_back(mapObjectNumber(info));
  EXPECT_EQ(numbers, (std::vector<int>{2, 4, 2}));
  EXPECT_EQ(mapSeekSelectObjectCount(doc_, h), 3);
  EXPECT_EQ(mapSeekSelectObjectCountEx(doc_, h, 0), 3);
  EXPECT_EQ(mapSeekSelectObjectCountEx(doc_, h, 0x20), 3);
  EXPECT_EQ(mapSeekViewObject(doc_, info, h, 0), info);
  const DFRAME frame{49, 49, 51, 51};
  EXPECT_EQ(mapWhatObject(doc_, info, &frame, 0, 3), info);
  EXPECT_EQ(mapObjectNumber(info), 1);
  EXPECT_EQ(mapWhatActiveObject(doc_, info, &frame, 0, 3), 1);
  EXPECT_EQ(mapWhatObjectBySelect(doc_, info, &frame, h, 0, 3), 0);
  // The last object drawn, as the paint control records it.
  EXPECT_EQ(mapReadLastViewObject(doc_, info), 0);
  TPaintControl& paint = D().GetPaintControl();
  paint.lastViewMap = &Main(), paint.lastViewSheet = 2, paint.lastViewObject = 1;
  EXPECT_EQ(mapReadLastViewObject(doc_, info), 1);
  EXPECT_EQ(mapGetListNumber(info), 2);

  // Null and foreign handles give the failure results.
  const HMAP foreign = HMAP(12345);
  EXPECT_EQ(mapSeekSelectObject(0, info, h, 0), 0);
  EXPECT_EQ(mapSeekSelectObject(foreign, info, h, 0), 0);
  EXPECT_EQ(mapSeekSelectObject(doc_, HOBJ(12345), h, 0), 0);
  EXPECT_EQ(mapSeekSelectObject(doc_, info, 0, 0), 0);
  EXPECT_EQ(mapSeekViewObject(doc_, info, 0, 0), 0);
  EXPECT_EQ(mapSeekSelectObjectCountEx(doc_, 0, 0), 0);
  EXPECT_EQ(mapSeekSelectObjectCount(foreign, h), 0);
  EXPECT_EQ(mapWhatObject(doc_, info, nullptr, 0, 3), 0);
  EXPECT_EQ(mapWhatObject(foreign, info, &frame, 0, 3), 0);
  EXPECT_EQ(mapWhatObjectBySelectEx(doc_, info, &frame, 0, 0, 3, 0), 0);
  EXPECT_EQ(mapWhatObjectEx(doc_, info, &frame, 0, 3, HANDLE(12345)), 0);
  const HANDLE own = HANDLE(reinterpret_cast<intptr_t>(&D().GetPaintControl()));
  EXPECT_EQ(mapWhatObjectEx(doc_, info, &frame, 0, 3, own), info);
  EXPECT_EQ(mapReadLastViewObject(0, info), 0);
  MAPADJACENTLIST list[4];
  EXPECT_EQ(mapSeekAdjacentList(doc_, info, list, 0, h, 0, 0, 0), 0);
  EXPECT_EQ(mapSeekAdjacentList(doc_, info, nullptr, 4, h, 0, 0, 0), 0);
  MAPADJACENTSECTION section{};
  EXPECT_EQ(mapSeekAdjacentObject(doc_, info, 0, &section, h, 0, 0, 0), 0);
  mapFreeObject(info);
}

TEST_F(DocSearch, AnotherMapOpenedInPlaceGetsFreshSelections) {
  TKestrum& d = D();
  TMapSelect* seek = d.GetSeekSelect(0);
  seek->ObjectSelect(1);
  seek->ObjectClear();
  std::string other = MetreMap("east.map", {"east"}, {{Object(0, 1, {0, 0, 0, 10})}});
  ASSERT_EQ(d.OpenMap(U(other).c_str(), 0, nullptr, 0, true), 1);
  EXPECT_EQ(d.GetSeekSelect(0), seek);
  EXPECT_EQ(seek->GetMap(), &Main());
  EXPECT_EQ(d.TotalSeekObjectCount(), 1);
  FVSPR head;
  std::memcpy(&head, Main().GetHead(1, 1), sizeof head);
  EXPECT_EQ(mapseek::SeekObject(&Main(), reinterpret_cast<const char*>(&head), 1, 1), 1);
}

TEST_F(DocSearch, TheSeekAreaNarrowsTheSearchToTheArea) {
  TKestrum& d = D();
  TObjectInfo square, line;
  ASSERT_TRUE(square.Object(&Main(), 1, 1));
  ASSERT_TRUE(line.Object(&Main(), 1, 2));
  struct Case {
    double distance;
    int mode, inversion;
    Found found;
  } cases[] = {
      {150, 0, 0, {{1, 1}, {1, 2}}},                 // within 150 m: the square and the line beside it
      {150, 0, 1, {{1, 4}, {2, 1}, {2, 2}}},         // inverted: the others
      {0, 1, 0, {{1, 1}}},                           // touching: the square's own border
      {0, 2, 0, {}},                                 // strictly inside: nothing
      {0, 4, 0, {{1, 2}, {1, 4}, {2, 1}, {2, 2}}},   // wholly outside
  };
  for (const Case& c : cases) {
    d.GetSeekSelect(0)->SelectAll();
    d.GetSeekSelect(0)->InversionFlag(c.inversion);
    d.SetTotalSeekMapRule(-2);
    ASSERT_EQ(d.SetSeekArea(square, c.distance, 0, c.mode, 0, 1, 0, 0), 1) << c.mode;
    EXPECT_EQ(d.GetTotalSeekMapRule(), 0);
    EXPECT_EQ(d.GetTotalSeekViewRule(), 0);
    EXPECT_EQ(d.GetSeekSelect(0)->AreaSelect(), 0);  // the sample stands for the area
    EXPECT_EQ(Run(0, 0x4), c.found) << c.distance << " " << c.mode << " " << c.inversion;
    EXPECT_EQ(d.GetSeekSelect(0)->InversionFlag(), c.inversion);
  }
  // Without build the area condition stays, the sample is dropped, and
  // the searches and counts test the area themselves.
  d.GetSeekSelect(0)->SelectAll();
  ASSERT_EQ(d.SetSeekArea(square, 150, 0, 0, 1, 0, -1, 0), 1);
  EXPECT_EQ(d.GetSeekSelect(0)->AreaSelect(), 1);
  EXPECT_EQ(d.GetSeekSelect(0)->IsSample(), 0);
  EXPECT_EQ(d.GetTotalSeekMapRule(), -1);
  EXPECT_EQ(d.GetTotalSeekViewRule(), 1);
  EXPECT_EQ(Run(0, 0x4), (Found{{1, 1}, {1, 2}}));
  EXPECT_EQ(d.TotalSeekObjectCount(), 2);
  d.GetSeekSelect(0)->InversionFlag(1);
  EXPECT_EQ(Run(0, 0x4), (Found{{1, 4}, {2, 1}, {2, 2}}));
  // An open line gives no area; the rules stay.
  EXPECT_EQ(d.SetSeekArea(line, 10, 0, 0, 0, 1, 0, 0), 0);
  EXPECT_EQ(d.GetTotalSeekMapRule(), -1);
}

TEST_F(DocSearch, NullDocumentsAnswerTheirFailureResults) {
  EXPECT_EQ(kstSetTotalSeekMap(nullptr, nullptr), 0);
  EXPECT_EQ(kstGetTotalSeekMap(nullptr), nullptr);
  EXPECT_EQ(kstGetSelectedSeekViewRule(nullptr), -1);
  EXPECT_EQ(kstGetSelectedSeekMapRule(nullptr), 0);
  EXPECT_EQ(kstViewSelectObjectCount(nullptr, nullptr), 0);
  EXPECT_EQ(kstSelectSeekSample(nullptr, "M-north", 1), 0);
  EXPECT_EQ(kstSelectSeekSample(&D(), nullptr, 1), 0);
  EXPECT_EQ(kstClearSample(nullptr, nullptr), 0);
  // No seek selection takes part in document-wide search until it is told
  // to; then all of them (the one map) do.
  EXPECT_EQ(kstGetSelectedSeekMapRule(&D()), 0);
  D().GetSeekSelect(0)->TotalSeekSelect(&Main(), 1);
  EXPECT_EQ(kstGetSelectedSeekMapRule(&D()), -1);
  EXPECT_EQ(kstGetSelectedSeekViewRule(&D()), 2);
}

}  // namespace
}  // namespace kst
