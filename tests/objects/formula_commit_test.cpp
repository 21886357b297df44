// Formula semantics of committed objects: the classifier's formula table
// computes the value when the object is committed, and the value reads back
// through the exported semantic functions after the map is opened again.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "classifier/kst_rsc_formula_table.h"
#include "common/map_writer.h"
#include "common/object_semantics.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "kstmap/objsemantics.h"
#include "objects/fake_map.h"
#include "objects/kst_formula_values.h"
#include "objects/kst_objhandles.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"

namespace kst::test {
namespace {

// The handle classifier with semantic 30, a number computed by formula,
// and the formula "#20(1)*2+5" bound to it.
std::vector<unsigned char> FormulaHandleClassifier() {
  RscFileLayout layout = HandleClassifier();
  layout.semantics.push_back(SemanticLayout(30, 22, "Twice depth", "TWICE", 10));
  const std::u16string text = u"#20(1)*2+5";
  FRMRECORD h = {};
  h.Semantic = 30;
  std::memcpy(h.Name, u"Twice", 10);
  h.Kind = 1;
  h.TextSize = uint32_t(text.size() + 1) * 2;
  h.Length = (uint32_t(sizeof h) + h.TextSize + 3) & ~3u;
  std::vector<uint8_t> body(h.Length - 8, 0);
  std::memcpy(body.data(), reinterpret_cast<const char*>(&h) + 8, sizeof h - 8);
  std::memcpy(body.data() + sizeof h - 8, text.data(), text.size() * 2);
  layout.formulas.push_back({1, body});
  return layout.Build();
}

class FormulaCommit : public ::testing::Test {
 protected:
  void SetUp() override {
    oldMessages_ = SetMessageEnable(0);
    InstallVectorMapServices();
    UseObjectSemantics();
    InstallFormulaValues();
    PassportLayout l;
    l.mapName = "Formulas";
    l.rscName = "handle.rsc";
    l.scale = 10000;
    l.sheets = {SheetFilesLayout("f1")};
    std::vector<SheetObjectLayout> objects(1);
    objects[0].code = kObjLine;
    objects[0].points = {100, 200, 300, 400};
    name_ = Utf8ToUtf16(WriteSheetMap(dir_.path(), "formula.sit", l, {objects}));
    WriteBytes(dir_.path() + "/handle.rsc", FormulaHandleClassifier());
    ASSERT_EQ(map_.OpenData(name_.c_str()), 1);
  }
  void TearDown() override {
    map_.CloseData();
    SetMessageEnable(oldMessages_);
  }
  ScratchDir dir_{"objects_formula"};
  std::u16string name_;
  TMap map_;
  int oldMessages_ = 0;
};

TEST_F(FormulaCommit, CommittedObjectStoresTheComputedValue) {
  TObjectInfo info;
  ASSERT_TRUE(info.Object(&map_, 1, 1));
  ASSERT_GT(info.AppendSemanticLong(20, 7), 0);
  ASSERT_GT(info.AppendSemantic(30, "0", 0), 0);
  EXPECT_EQ(info.SemanticCodeDoubleValue(30, 1), 19);  // computed on appending
  ASSERT_GT(info.Commit(1), 0);

  // A change of the source value is followed at the next commit.
  int depth = 0;
  for (int n = 1; n <= info.SemanticAmount(); ++n)
    if (info.SemanticCode(n) == 20) depth = n;
  ASSERT_GT(depth, 0);
  ASSERT_GT(info.SetSemanticValue(depth, "9", 2), 0);
  ASSERT_GT(info.Commit(1), 0);
  map_.CloseData();
  ASSERT_EQ(map_.OpenData(name_.c_str()), 1);
  HOBJ h = ListObjectHandle(std::make_unique<TObjectInfo>());
  ASSERT_NE(h, 0);
  ASSERT_TRUE(ObjectOf(h)->Object(&map_, 1, 1));
  int number = 0;
  for (int n = 1; n <= ObjectOf(h)->SemanticAmount(); ++n)
    if (ObjectOf(h)->SemanticCode(n) == 30) number = n;
  ASSERT_GT(number, 0);
  char value[64] = {};
  ASSERT_GT(mapSemanticValue(h, number, value, sizeof value), 0);
  EXPECT_EQ(std::stod(value), 23);
  FreeObjectHandle(h);
}

}  // namespace
}  // namespace kst::test
