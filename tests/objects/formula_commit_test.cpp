// Formula semantics of committed objects: the classifier's formula table
// computes the value when the object is committed, and the value reads back
// through the exported semantic functions after the map is opened again.
#include <gtest/gtest.h>

#include <cmath>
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
#include "kstmap/rscformula.h"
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
  // Numbers computed by formulas that the tests store themselves.
  for (uint32_t code = 31; code <= 36; ++code)
    layout.semantics.push_back(
        SemanticLayout(code, 22, "Computed " + std::to_string(code), "C" + std::to_string(code), 10));
  const std::u16string text = u"#20(1)*2+5";
  FRMRECORD h = {};
  h.Semantic = 30;
  std::memcpy(h.Name, u"Twice", 10);
  h.Kind = 1;
  h.TextSize = uint32_t(text.size() + 1) * 2;
  h.Length = (uint32_t(sizeof h) + h.TextSize + 3) & ~3u;
  // The record behind its first 8 bytes, the text, zeros up to the length.
  const auto* head = reinterpret_cast<const uint8_t*>(&h);
  std::vector<uint8_t> body(head + 8, head + sizeof h);
  const auto* chars = reinterpret_cast<const uint8_t*>(text.data());
  body.insert(body.end(), chars, chars + text.size() * 2);
  body.resize(h.Length - 8, 0);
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

// The templates and formulas of the exported interface over a real object:
// its semantics, kind and layer come from the object subsystem's view.
TEST_F(FormulaCommit, TemplatesAndFormulasOfAnObjectHandle) {
  HOBJ h = ListObjectHandle(std::make_unique<TObjectInfo>());
  ASSERT_TRUE(ObjectOf(h)->Object(&map_, 1, 1));
  TObjectInfo& info = *ObjectOf(h);
  HRSC rsc = reinterpret_cast<HRSC>(map_.GetResource());
  ASSERT_NE(rsc, 0);
  auto wide = [&](const char16_t* text) {
    WCHAR out[128] = {};
    int32_t error = -1;
    const int bytes = ::AgregateStringUn(rsc, h, text, out, sizeof out, &error);
    EXPECT_EQ(bytes, int(std::char_traits<char16_t>::length(out)) * 2);
    return std::u16string(out);
  };
  EXPECT_EQ(wide(u"Road #22(unnamed)"), u"Road unnamed");
  ASSERT_GT(info.AppendSemantic(22, "M1", 0), 0);
  EXPECT_EQ(wide(u"Road #22(unnamed)"), u"Road M1");
  char16_t kind[64] = {};
  ASSERT_GT(info.ObjectNameUn(kind, sizeof kind), 0);
  EXPECT_EQ(wide(u"#ObjectNameX"), std::u16string(kind));
  char16_t layer[64] = {};
  map_.GetResource()->GetSegNameUnicode(map_.GetResource()->GetObjSegment(info.Code()), layer, sizeof layer);
  // Text between a keyword and the next "#" is not copied.
  EXPECT_EQ(wide(u"#objectname: #LayerName"), std::u16string(kind) + std::u16string(layer));
  char ansi[64] = {};
  EXPECT_EQ(::AgregateString(rsc, h, "Road #22(unnamed)", ansi, sizeof ansi, nullptr), 7);
  EXPECT_STREQ(ansi, "Road M1");

  ASSERT_GT(info.AppendSemanticLong(20, 7), 0);
  double value = 0;
  int32_t error = -1;
  EXPECT_EQ(::GetFormulaValue(h, "#20(1)*2+ID*0", &value, &error), 1);
  EXPECT_EQ(error, 0);
  EXPECT_DOUBLE_EQ(value, 14);
  EXPECT_EQ(::GetFormulaValue(h, "#20(1)*x", &value, &error), 0);
  EXPECT_EQ(error, 60220);
  FreeObjectHandle(h);
  EXPECT_EQ(::GetFormulaValue(h, "1", &value, &error), 0);  // a freed handle
}

// Formulas stored in the classifier and bound to semantics, where a
// function begins the formula with a product inside: its bracket closes its
// argument, whether the value is computed on appending or on updating.
TEST_F(FormulaCommit, StoredFunctionFormulasCloseTheirArgument) {
  const double degree = 3.14 / 180;
  const struct {
    const char16_t* text;
    double value;
  } cases[] = {
      {u"ABS(2*3)-10", -4},
      {u"ABS(2*3)*(0-1)", -6},
      {u"COS(2*30)+1", std::cos(60 * degree) + 1},
      {u"SIN(2*3)*2", std::sin(6 * degree) * 2},
      {u"SQRT2(2*8)+1", 5},
      {u"POW2(2*3)/4", 9},
  };
  HRSC rsc = reinterpret_cast<HRSC>(map_.GetResource());
  ASSERT_NE(rsc, 0);
  HOBJ before = ListObjectHandle(std::make_unique<TObjectInfo>());
  ASSERT_TRUE(ObjectOf(before)->Object(&map_, 1, 1));
  // Appended while no formula is bound: the given value is kept.
  for (int i = 0; i < 6; ++i) ASSERT_GT(::mapAppendSemanticDouble(before, 31 + i, -1), 0);
  for (int i = 0; i < 6; ++i) {
    const std::u16string text = cases[i].text;
    const std::u16string name = u"Computed " + std::u16string(1, char16_t(u'1' + i));
    ::RSCFORMULE f = {};
    f.Kind = 1;
    f.Semantic = 31 + i;
    f.TextSize = int32_t(text.size() + 1) * 2;
    std::memcpy(f.Name, name.data(), name.size() * 2);
    int32_t error = -1;
    ASSERT_GT(::mapSetRscFormula(rsc, &f, text.c_str(), &error), 0) << error;
  }
  EXPECT_EQ(::mapUpdateSemanticByFormula(before, 0), 6);
  HOBJ after = ListObjectHandle(std::make_unique<TObjectInfo>());
  ASSERT_TRUE(ObjectOf(after)->Object(&map_, 1, 1));
  for (int i = 0; i < 6; ++i) ASSERT_GT(::mapAppendSemanticDouble(after, 31 + i, -1), 0);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(ObjectOf(before)->SemanticCodeDoubleValue(31 + i, 1), cases[i].value, 1e-12);  // updated
    EXPECT_NEAR(ObjectOf(after)->SemanticCodeDoubleValue(31 + i, 1), cases[i].value, 1e-12);   // appended
    const std::u16string wide = cases[i].text;
    const std::string text(wide.begin(), wide.end());
    double value = 0;
    int32_t error = -1;
    EXPECT_EQ(::GetFormulaValue(after, text.c_str(), &value, &error), 1);
    EXPECT_NEAR(value, cases[i].value, 1e-12);
  }
  FreeObjectHandle(after);
  FreeObjectHandle(before);
}

}  // namespace
}  // namespace kst::test
