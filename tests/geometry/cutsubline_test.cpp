// A line cut by an area with holes through the relation interface's engine
// (object form): the pieces are gathered and handed out last first, and a
// hole the line crosses more than once takes out every stretch inside it,
// judged by GEOS's intersection of the line with the area.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "common/map_writer.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "geometry/geos_compare.h"
#include "geometry/kst_cutbyline.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"

#if KST_HAVE_GEOS

namespace kst::test {
namespace {

using geos::Context;
using geos::Geom;
using geos::Ring;

class CutSubLine : public ::testing::Test {
 protected:
  void SetUp() override {
    oldMessages_ = SetMessageEnable(0);
    PassportLayout l;
    l.mapName = "Cut";
    l.rscName = "map.rsc";
    l.scale = 10000;
    l.deviceCapability = 10000;
    l.sheets = {SheetFilesLayout("cut")};
    WriteBytes(dir_.file("map.rsc"), SmallClassifier().Build());
    const std::string name = WriteSheetMap(dir_.path(), "cut.sit", l, {{}});
    ASSERT_EQ(map_.OpenData(Utf8ToUtf16(name).c_str()), 1);
  }
  void TearDown() override {
    map_.CloseData();
    SetMessageEnable(oldMessages_);
  }
  void Make(TObjectInfo& info, int local, const std::vector<Ring>& contours) {
    ASSERT_TRUE(info.CreateObject(&map_, 1, int(kIdDouble2), 0));
    info.Desc().Local(local);
    for (size_t n = 0; n < contours.size(); ++n) {
      if (n > 0) {
        ASSERT_TRUE(info.CreateSubject());
      }
      for (const DOUBLEPOINT& p : contours[n]) ASSERT_TRUE(info.AppendPointPlane(p.X, p.Y, int(n)));
    }
  }
  ScratchDir dir_{"geometry_cut_sub_line"};
  TMap map_;
  int oldMessages_ = 0;
};

TEST_F(CutSubLine, EveryStretchInsideAHoleIsTakenOutAndPiecesComeLastFirst) {
  // A U-shaped hole open towards +Y; the line crosses both arms, so the
  // hole takes out two stretches and the part between the arms stays.
  const Ring shell{{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}};
  const Ring hole{{20, 20}, {80, 20}, {80, 80}, {60, 80}, {60, 40}, {40, 40}, {40, 80}, {20, 80}, {20, 20}};
  const Ring line{{-10, 60}, {110, 60}};
  TObjectInfo area, cutter, out;
  Make(area, kLocalSquare, {shell, hole});
  Make(cutter, kLocalLine, {line});
  Make(out, kLocalLine, {{{0, 0}, {1, 1}}});

  TObjectCutSubLine cut;
  ASSERT_EQ(cut.LoadObjects(&area, &cutter, 0, 0.001, 0), 1);
  EXPECT_EQ(cut.Collecting, 1);
  std::vector<Ring> pieces;
  while (cut.GetNextObject(&out)) {
    Ring r;
    for (int k = 1; k <= out.PointCount(0); ++k) {
      DOUBLEPOINT p{};
      out.GetPlanePoint(p, k, 0);
      r.push_back(p);
    }
    pieces.push_back(r);
  }
  ASSERT_EQ(pieces.size(), 3u);
  // Along the line the pieces run 0..20, 40..60, 80..100; they come last first.
  const double starts[] = {80, 40, 0};
  for (size_t k = 0; k < pieces.size(); ++k) {
    EXPECT_NEAR(std::min(pieces[k].front().X, pieces[k].back().X), starts[k], 1e-6) << k;
    EXPECT_NEAR(std::max(pieces[k].front().X, pieces[k].back().X), starts[k] + 20, 1e-6) << k;
  }

  Context c;
  Geom polygon = geos::Polygon(c, shell, {hole});
  Geom l = geos::Line(c, line);
  Geom ref = geos::Own(c, GEOSIntersection_r(c.get(), l.get(), polygon.get()));
  Geom ours = geos::MultiLine(c, pieces);
  geos::ExpectSame(c, ours.get(), ref.get(), 0.001, "line in the area with a U-shaped hole");
}

}  // namespace
}  // namespace kst::test

#endif  // KST_HAVE_GEOS
