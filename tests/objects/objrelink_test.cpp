// Re-registration of stored objects after the classifier of their map
// changed: kinds follow their external codes, vanished kinds become service
// objects that keep their old code, and a later classifier gives it back.
#include <gtest/gtest.h>

#include <cstring>

#include "common/map_writer.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_semantic.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"

namespace kst {
namespace {

class ObjRelinkTest : public ::testing::Test {
 protected:
  void SetUp() override { oldMessages_ = SetMessageEnable(0); }
  void TearDown() override { SetMessageEnable(oldMessages_); }

  // Sheet objects: a road (17, layer 1), a lake (18, layer 2) and a
  // service point (3) without semantics.
  std::u16string WriteMap() {
    test::PassportLayout l;
    l.mapName = "Town";
    l.rscName = "city.rsc";
    l.scale = 10000;
    l.sheets = {test::SheetFilesLayout("r1")};
    std::vector<test::SheetObjectLayout> objects(3);
    objects[0].code = 17, objects[0].local = 0 | (1 << 8);
    objects[1].code = 18, objects[1].local = 1 | (2 << 8);
    objects[2].code = 3, objects[2].local = 2;
    for (size_t i = 0; i < objects.size(); ++i) objects[i].points = {int(i), 1, int(i) + 4, 9};
    Classifier(test::SmallClassifier());
    return Utf8ToUtf16(test::WriteSheetMap(dir_.path(), "town.sit", l, {objects}));
  }
  void Classifier(const test::RscFileLayout& rsc) { test::WriteBytes(dir_.file("city.rsc"), rsc.Build()); }
  // Opens the map (its first sheet: the code check) and reads an object.
  FVSPR Head(const std::u16string& name, int number, uint32_t* excode = nullptr) {
    TMap map;
    EXPECT_EQ(map.OpenData(name.c_str()), 1);
    EXPECT_EQ(map.OpenList(1), 1);
    TObjectInfo info;
    EXPECT_NE(info.Object(&map, 1, number), nullptr);
    FVSPR head = *reinterpret_cast<const FVSPR*>(map.GetHead(number, 1));
    if (excode) *excode = info.Semantic().Address() ? info.Semantic().GetObjectExcode() : 0;
    return head;
  }

  test::ScratchDir dir_{"objects_relink"};
  int oldMessages_ = 0;
};

TEST_F(ObjRelinkTest, KindsFollowTheirExternalCodes) {
  auto name = WriteMap();
  EXPECT_EQ(Head(name, 1).Code, 17);  // builds the table
  const std::vector<unsigned char> point = test::ReadBytes(dir_.file("r1.hdr"));

  // Two new kinds before the road; the lake is gone.
  test::RscFileLayout changed = test::SmallClassifier();
  changed.kinds.insert(changed.kinds.begin() + 16, test::KindLayout(62132000, "L2", "Track", 0, 1));
  changed.kinds.insert(changed.kinds.begin() + 16, test::KindLayout(62133000, "L3", "Path", 0, 1));
  changed.kinds.erase(changed.kinds.begin() + 19);
  changed.pos.pop_back();
  Classifier(changed);
  uint32_t kept = 0;
  FVSPR road = Head(name, 1);
  EXPECT_EQ(road.Code, 19);
  EXPECT_EQ(road.Local >> 8, 1);
  FVSPR lake = Head(name, 2, &kept);
  EXPECT_EQ(lake.Code, 2) << "the service area";
  EXPECT_EQ(kept, 71111110u) << "its old code is kept";
  const std::vector<unsigned char> heads = test::ReadBytes(dir_.file("r1.hdr"));
  EXPECT_TRUE(std::equal(point.begin() + 48 * 3, point.begin() + 48 * 4, heads.begin() + 48 * 3))
      << "a service point without codes is not rewritten";

  // The first classifier again: the lake comes back and drops the kept code.
  Classifier(test::SmallClassifier());
  EXPECT_EQ(Head(name, 1).Code, 17);
  lake = Head(name, 2, &kept);
  EXPECT_EQ(lake.Code, 18);
  EXPECT_EQ(lake.Local >> 8, 2);
  EXPECT_EQ(kept, 0u);
}

}  // namespace
}  // namespace kst
