// Object frames kept by the vector map include the drawn sign: the sign
// border that sign drawing installs into BuildObjectBorder.
#include <gtest/gtest.h>

#include <cstring>

#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "kstmap/signrecords.h"
#include "objects/kst_dataedit.h"
#include "objects/kst_objborder.h"
#include "platform/kst_text.h"
#include "render/kst_sign_border.h"
#include "vectormap/kst_map.h"

namespace kst::test {
namespace {

TEST(SignBorderObjects, GraphicDescriptionWidensTheObjectFrame) {
  InstallSignBorders();
  const int oldMessages = SetMessageEnable(0);
  ScratchDir dir{"render_sign_border_objects"};
  WriteBytes(dir.file("city.rsc"), SmallClassifier().Build());
  TMapRegister reg(1);
  reg.Scale = 10000;
  reg.RealPlace = 0;
  reg.DeviceCapability = 20000;
  std::strcpy(reg.List.Nomenclature, "N-1");
  reg.List.X1 = 0, reg.List.Y1 = 0, reg.List.X2 = 1000, reg.List.Y3 = 1000, reg.List.X3 = 1000, reg.List.Y4 = 1000;
  TMap map;
  ASSERT_NE(map.CreateData(Utf8ToUtf16(dir.file("frame.sit")).c_str(), Utf8ToUtf16(dir.file("city.rsc")).c_str(), &reg,
                           nullptr, nullptr),
            0);
  TDataEdit metric;
  ASSERT_TRUE(metric.Create(int(kIdDouble2), 0));
  metric.AppendPoint(100, 200);
  FVSPR head{};
  head.Code = 60000;  // no such kind: the object's own description draws
  ASSERT_EQ(BuildObjectBorder(&map, 1, &head, metric.Metric(), nullptr, nullptr), 1);
  const FVSPR bare = head;
  // A disc of 5 mm radius around the point.
  struct {
    IMGDRAW draw;
    IMGDECOR element;
    IMGCIRCLE disc;
  } list{{0x7FFF7FFE, sizeof list, 1, 0}, {4 + sizeof(IMGCIRCLE), 140}, {0xFF, 0, 5000}};
  ASSERT_EQ(BuildObjectBorder(&map, 1, &head, metric.Metric(), nullptr, &list.draw), 1);
  EXPECT_LT(head.X1, bare.X1);
  EXPECT_LT(head.Y1, bare.Y1);
  EXPECT_GT(head.X2, bare.X2);
  EXPECT_GT(head.Y2, bare.Y2);
  EXPECT_EQ(100 - head.X1, head.X2 - 100);
  EXPECT_EQ(200 - head.Y1, head.Y2 - 200);
  SetMessageEnable(oldMessages);
}

}  // namespace
}  // namespace kst::test
