// The vector map's getters installed into the draw place's seam, read on a
// map written by the test writer.
#include <gtest/gtest.h>

#include <cmath>

#include "common/map_writer.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "platform/kst_text.h"
#include "render/kst_map_place.h"
#include "render/kst_paint_seams.h"
#include "render/kst_render_seams.h"
#include "vectormap/kst_map.h"

namespace kst {
namespace {

TEST(VectorMapViews, GettersReadTheMapAndCompareSystems) {
  // The call hands back the previous setting, which the end of the test restores so that later
  // tests keep their messages.
  const int messages = SetMessageEnable(0);
  test::ScratchDir dir("render_map_views");
  test::PassportLayout l;
  l.mapName = "Views";
  l.rscName = "v.rsc";
  l.precision = 2;
  test::SetTransverseMercator(l, 39);
  l.sheets = {test::SheetFilesLayout("v1")};
  std::vector<test::SheetObjectLayout> objects(1);
  objects[0].points = {1, 2, 3, 4};
  auto name = test::WriteSheetMap(dir.path(), "v.sit", l, {objects});
  // The classifier goes beside the map under the name the passport carries in rscName, before the
  // map is opened.
  test::WriteBytes(dir.path() + "/v.rsc", test::SmallClassifier().Build());
  TMap map;
  ASSERT_EQ(map.OpenData(Utf8ToUtf16(name).c_str()), 1);

  InstallVectorMapViews();
  ASSERT_TRUE(MapViewsInstalled());
  const MapViewAccess& views = MapViews();
  // The origin is written straight into the open map's descriptor, so reading 12 back shows that
  // the getter looks at the live map. The map has one sheet, so number 2 must give 0.
  map.GetListDesc(1)->OriginX = 12;
  double x = 0, y = 0;
  ASSERT_EQ(views.getListOrigin(map, 1, x, y), 1);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(views.getListOrigin(map, 2, x, y), 0);
  EXPECT_EQ(views.getMetInDis(map), map.GetMetInDis());
  EXPECT_EQ(views.getStorageZero(map, x, y), 1);
  EXPECT_EQ(views.getTranslate(map), map.GetTranslate());

  TMapPlace place;
  // The map was written with its axis at 39 degrees: a view on the same axis needs no translation,
  // one at 45 does.
  place.GetTranslate()->SetTopoTranslate(39 * M_PI / 180);
  EXPECT_EQ(views.needTranslate(map, place), 0);
  place.GetTranslate()->SetTopoTranslate(45 * M_PI / 180);
  EXPECT_EQ(views.needTranslate(map, place), 1);

  ASSERT_NE(MapMetrics().isRealGeo, nullptr);
  EXPECT_EQ(MapMetrics().isRealGeo(map), 0);  // plane metres

  TMap closed;
  EXPECT_EQ(views.getStorageZero(closed, x, y), 0);
  // The getters outlive the test's map, so an empty set replaces them before the next test runs.
  InstallMapViewAccess(MapViewAccess{});
  SetMessageEnable(messages);
}

}  // namespace
}  // namespace kst
