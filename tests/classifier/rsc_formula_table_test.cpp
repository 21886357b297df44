// The formula table FRM: adding, copying, binding, replacing and deleting
// formulas, codes that are never reused, the change counter of every edit,
// values by semantic code, saving and reopening, and crafted records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_formula_table.h"
#include "classifier/kst_rsc_rewrite.h"
#include "common/opened_rsc.h"
#include "platform/kst_text.h"
#include "rsc_formula_fixture.h"

namespace kst::test {
namespace {

RSCFORMULE Describe(const char16_t* name, int kind, int semantic, int textSize) {
  RSCFORMULE f = {};
  f.Kind = kind;
  f.Semantic = semantic;
  f.TextSize = textSize;
  std::u16string n(name);
  std::memcpy(f.Name, n.data(), n.size() * 2);
  return f;
}

// A complete formula record: head and text.
std::vector<char> Record(uint32_t code, uint32_t semantic, const std::u16string& name, int kind,
                         const std::u16string& text) {
  FRMRECORD h = {};
  h.Code = code;
  h.Semantic = semantic;
  std::memcpy(h.Name, name.data(), std::min<size_t>(name.size(), 127) * 2);
  h.Kind = uint8_t(kind);
  h.TextSize = uint32_t(text.size() + 1) * 2;
  h.Length = (uint32_t(sizeof h) + h.TextSize + 3) & ~3u;
  std::vector<char> bytes(h.Length, 0);
  std::memcpy(bytes.data(), &h, sizeof h);
  std::memcpy(bytes.data() + sizeof h, text.data(), text.size() * 2);
  return bytes;
}

// The body of a stored record as the file layout writer takes it (all
// after the length and code words).
std::vector<uint8_t> Body(const std::vector<char>& record) {
  return std::vector<uint8_t>(record.begin() + 8, record.end());
}

class FormulaTable : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallRscRewrite(kst::RscRewrite);
    ASSERT_TRUE(rsc_.ok());
  }
  int Add(const char16_t* name, const std::u16string& text, int semantic = 0, int kind = 1) {
    RSCFORMULE f = Describe(name, kind, semantic, int(text.size() + 1) * 2);
    int32_t error = 0;
    return rsc_->SetFormula(&f, text.c_str(), &error);
  }
  std::u16string Text(int code) {
    const char16_t* t = rsc_->GetFormulaTextByCode(uint32_t(code));
    return t ? std::u16string(t) : u"<null>";
  }
  OpenedRsc rsc_{FormulaClassifier(), 0, "formula_table"};
};

TEST_F(FormulaTable, FirstFormulaCreatesTheTable) {
  int32_t error = 0;
  std::vector<char> record = Record(0, 0, u"Area", 1, u"S*2");
  EXPECT_EQ(rsc_->AppendFormula(record.data(), &error), 0);
  EXPECT_EQ(rsc_->Error(), 60005);
  EXPECT_EQ(rsc_->GetFormulaCount(), 0);
  const uint32_t before = uint32_t(rsc_->IsModify());
  EXPECT_EQ(Add(u"Area", u"S*2", 8), 1);
  EXPECT_EQ(uint32_t(rsc_->IsModify()), before + 1);
  EXPECT_EQ(rsc_->GetFormulaCount(), 1);
  EXPECT_EQ(Text(1), u"S*2");
  EXPECT_EQ(std::u16string(rsc_->GetFormulaNameByCode(1)), u"Area");
  RSCFORMULE d;
  ASSERT_EQ(rsc_->DescribeFormuleByCode(&d, 1), 1);
  EXPECT_EQ(d.Code, 1);
  EXPECT_EQ(d.Semantic, 8);
  EXPECT_EQ(d.Kind, 1);
  EXPECT_EQ(d.TextSize, 8);
  // Now a table exists: AppendFormula adds with the next code.
  EXPECT_EQ(rsc_->AppendFormula(Record(0, 0, u"Twice", 1, u"2*2").data(), &error), 2);
}

TEST_F(FormulaTable, RefusalsAndDuplicateNames) {
  ASSERT_EQ(Add(u"Area", u"S"), 1);
  int32_t error = 0;
  RSCFORMULE f = Describe(u"AREA", 2, 0, 8);
  EXPECT_EQ(rsc_->SetFormula(&f, u"abc", &error), 1);
  EXPECT_EQ(error, 60225);
  EXPECT_EQ(rsc_->GetFormulaCount(), 1);
  // A text that does not parse: the parser's code, nothing added.
  error = 0;
  f = Describe(u"Bad", 1, 0, 16);
  EXPECT_EQ(rsc_->SetFormula(&f, u"(1+2", &error), 0);
  EXPECT_EQ(error, 60222);
  f = Describe(u"Kind3", 3, 0, 8);
  EXPECT_EQ(rsc_->SetFormula(&f, u"abc", &error), 0);
  EXPECT_EQ(rsc_->GetFormulaCount(), 1);
  // A plug-in record may repeat a name.
  error = 0;
  EXPECT_EQ(rsc_->AppendFormula(Record(0, 0, u"Area", 4, u"calc.sem").data(), &error), 2);
  EXPECT_EQ(error, 0);
  // Kind 8 is stored, never evaluated.
  EXPECT_EQ(rsc_->AppendFormula(Record(0, 7, u"Stored", 8, u"anything").data(), &error), 3);
  double value = 0;
  int size = 0;
  EXPECT_EQ(rsc_->GetFormulaValueByCode(nullptr, 7, value, nullptr, size), 0);
}

TEST_F(FormulaTable, NotOpenForEditingChangesNothing) {
  OpenedRsc readOnly(FormulaClassifier(), kRscReadOnly, "formula_ro");
  ASSERT_TRUE(readOnly.ok());
  RSCFORMULE f = Describe(u"Area", 1, 0, 4);
  int32_t error = 0;
  EXPECT_EQ(readOnly->SetFormula(&f, u"S", &error), 0);
  EXPECT_EQ(readOnly->GetFormulaCount(), 0);
}

TEST_F(FormulaTable, CodesAfterDeleteAreLargestPlusOne) {
  ASSERT_EQ(Add(u"A", u"1"), 1);
  ASSERT_EQ(Add(u"B", u"2"), 2);
  ASSERT_EQ(Add(u"C", u"3"), 3);
  const int changes = rsc_->IsModify();
  EXPECT_EQ(rsc_->DeleteFormula(3), 1);
  EXPECT_EQ(rsc_->IsModify(), changes + 1);  // counted, so a save keeps it
  EXPECT_EQ(rsc_->DeleteFormula(3), 0);
  EXPECT_EQ(rsc_->GetFormulaCount(), 3);
  EXPECT_EQ(rsc_->GetFormulaCodeByNumber(3), 0);
  EXPECT_EQ(rsc_->GetFormulaCodeByNumber(4), 0);
  EXPECT_EQ(Add(u"D", u"4"), 3);  // the largest left is 2
  EXPECT_EQ(rsc_->DeleteFormula(2), 1);
  EXPECT_EQ(Add(u"E", u"5"), 4);
  EXPECT_EQ(Text(2), u"");  // deleted: not found
  EXPECT_EQ(rsc_->GetFormulaTextByCode(0), nullptr);
}

TEST_F(FormulaTable, CopiesTakeGeneratedNames) {
  ASSERT_EQ(Add(u"Area", u"S"), 1);
  char* area = rsc_->GetFormulaByCode(1);
  ASSERT_NE(area, nullptr);
  char* copy = rsc_->CopyFormula(area, 5, nullptr);
  ASSERT_NE(copy, nullptr);
  FRMRECORD head;
  std::memcpy(&head, copy, sizeof head);
  EXPECT_EQ(std::u16string(head.Name), u"5Area");
  EXPECT_EQ(head.Code, 2u);
  EXPECT_EQ(head.Semantic, 5u);
  const char16_t* names[] = {u"Area-", u"Area--"};
  for (const char16_t* expected : names) {
    copy = rsc_->CopyFormula(rsc_->GetFormulaByCode(1), 7, u"Area");
    ASSERT_NE(copy, nullptr);
    std::memcpy(&head, copy, sizeof head);
    EXPECT_EQ(std::u16string(head.Name), expected);
  }
  // A name of 127 characters never grows: its end turns into "-".
  std::u16string longName(127, u'L');
  ASSERT_EQ(Add(longName.c_str(), u"1"), 5);
  copy = rsc_->CopyFormula(rsc_->GetFormulaByCode(5), 7, longName.c_str());
  ASSERT_NE(copy, nullptr);
  std::memcpy(&head, copy, sizeof head);
  EXPECT_EQ(std::u16string(head.Name), std::u16string(126, u'L') + u"-");
}

TEST_F(FormulaTable, BindingAndReplacingText) {
  ASSERT_EQ(Add(u"Sum", u"1+1"), 1);
  int changes = rsc_->IsModify();
  EXPECT_EQ(rsc_->SetFormulaToSemantic(1, 8), 1);
  EXPECT_EQ(rsc_->IsModify(), changes + 1);
  EXPECT_EQ(rsc_->SetFormulaToSemantic(1, 8), 1);
  EXPECT_EQ(rsc_->SetFormulaToSemantic(1, 12345), 0);  // not a semantic
  // Bound elsewhere: a copy for the new semantic.
  EXPECT_EQ(rsc_->SetFormulaToSemantic(1, 7), 2);
  EXPECT_EQ(rsc_->GetFormulaCount(), 2);

  changes = rsc_->IsModify();
  EXPECT_EQ(rsc_->ReplaceFormulaText(1, 99, u"2+2"), 1);  // fits in place
  EXPECT_EQ(rsc_->IsModify(), changes + 1);
  EXPECT_EQ(Text(1), u"2+2");
  EXPECT_EQ(rsc_->ReplaceFormulaText(1, 0, u"1+2+3+4+5+6"), 1);  // moves
  EXPECT_EQ(Text(1), u"1+2+3+4+5+6");
  EXPECT_EQ(rsc_->GetFormulaCount(), 3);
  EXPECT_EQ(rsc_->GetFormulaCodeByNumber(1), 0);  // the old record reads deleted
  EXPECT_EQ(rsc_->GetFormulaCodeByNumber(3), 1);
  EXPECT_EQ(std::u16string(rsc_->GetFormulaTextBySemanticCode(8)), u"1+2+3+4+5+6");
  EXPECT_EQ(rsc_->ReplaceFormulaText(77, 0, u"1"), 0);
}

TEST_F(FormulaTable, UpdateReplacesOrCompacts) {
  ASSERT_EQ(Add(u"A", u"1"), 1);
  ASSERT_EQ(Add(u"B", u"2"), 2);
  int32_t error = 0;
  // Same code and name, no longer: copied over in place.
  EXPECT_EQ(rsc_->UpdateFormula(Record(2, 8, u"B", 1, u"3").data(), &error), 2);
  EXPECT_EQ(Text(2), u"3");
  EXPECT_EQ(rsc_->GetFormulaCount(), 2);
  // Another formula's name: refused.
  EXPECT_EQ(rsc_->UpdateFormula(Record(2, 8, u"a", 1, u"3").data(), &error), 0);
  EXPECT_EQ(error, 60225);
  // Longer: the old record is deleted and the table compacted when it moves.
  error = 0;
  std::u16string big;
  for (int i = 0; i < 9; ++i) big += u"100000000+";
  big += u"1";
  for (int round = 0; round < 20; ++round) {
    EXPECT_EQ(rsc_->UpdateFormula(Record(2, 8, u"B", 1, big + std::u16string(size_t(round) * 10, u' ')).data(), &error),
              2);
  }
  EXPECT_EQ(error, 0);
  EXPECT_EQ(std::u16string(rsc_->GetFormulaNameByCode(2)), u"B");
  EXPECT_EQ(Text(1), u"1");
  double value = 0;
  int size = 0;
  EXPECT_EQ(rsc_->GetFormulaValueByCode(nullptr, 8, value, nullptr, size), 8);
  EXPECT_DOUBLE_EQ(value, 900000001);
}

TEST_F(FormulaTable, ValueBySemanticCode) {
  FakeObjectView view;
  FakeValues object;
  object.rsc = rsc_.get();
  double value = -1;
  int size = 0;
  EXPECT_EQ(rsc_->GetFormulaValueByCode(AsObject(object), 8, value, nullptr, size), 0);  // no formula
  ASSERT_EQ(Add(u"Twice", u"#5(2)*2", 8), 1);
  EXPECT_EQ(rsc_->GetFormulaValueByCode(AsObject(object), 8, value, nullptr, size), 8);
  EXPECT_DOUBLE_EQ(value, 4.0);
  object.semantics = {{5, 10}};
  EXPECT_EQ(rsc_->GetFormulaValueByCode(AsObject(object), 8, value, nullptr, size), 8);
  EXPECT_DOUBLE_EQ(value, 20.0);
  EXPECT_EQ(rsc_->GetFormulaValueByCode(AsObject(object), 0, value, nullptr, size), 0);
  // A template formula gives its text.
  ASSERT_EQ(Add(u"Label", u"Road #9(unnamed)", 7, 2), 2);
  char16_t text[64] = {};
  size = sizeof text;
  EXPECT_EQ(rsc_->GetFormulaValueByCode(AsObject(object), 7, value, text, size), 1);
  EXPECT_EQ(std::u16string(text), u"Road unnamed");
}

TEST_F(FormulaTable, FormulasSurviveSaveAndReopen) {
  ASSERT_EQ(Add(u"A", u"1+1", 8), 1);
  ASSERT_EQ(Add(u"B", u"2+2", 7), 2);
  ASSERT_EQ(Add(u"C", u"3+3"), 3);
  ASSERT_EQ(rsc_->Save(1), 1);
  // Changes that fit in place are counted, so a save without force keeps them.
  ASSERT_EQ(rsc_->DeleteFormula(2), 1);
  ASSERT_EQ(rsc_->ReplaceFormulaText(1, 0, u"9"), 1);
  ASSERT_EQ(rsc_->SetFormulaToSemantic(3, 12), 3);
  ASSERT_EQ(rsc_->Save(0), 1);
  const std::u16string path = rsc_->GetRscPath();
  TMapRsc again;
  ASSERT_EQ(again.OpenRsc(path.c_str(), 0), 1);
  EXPECT_EQ(again.GetFormulaCount(), 2);  // the deleted record is not written
  EXPECT_EQ(std::u16string(again.GetFormulaTextByCode(1)), u"9");
  EXPECT_EQ(std::u16string(again.GetFormulaTextBySemanticCode(12)), u"3+3");
  EXPECT_EQ(std::u16string(again.GetFormulaTextByCode(2)), u"");
  double value = 0;
  int size = 0;
  EXPECT_EQ(again.GetFormulaValueByCode(nullptr, 8, value, nullptr, size), 8);
  EXPECT_DOUBLE_EQ(value, 9);
  // New codes continue after the largest.
  RSCFORMULE f = Describe(u"D", 1, 0, 4);
  int32_t error = 0;
  EXPECT_EQ(again.SetFormula(&f, u"4", &error), 4);
}

// Records with crafted lengths and text sizes: the well-formed ones before
// the first bad one are the table; nothing reads past it.
TEST_F(FormulaTable, CraftedRecordsEndTheTable) {
  struct Case {
    const char* what;
    uint32_t length;    // 0: as built
    uint32_t textSize;  // 0: as built
    int count;
  } cases[] = {
      {"well formed", 0, 0, 2},
      {"length below the head", 12, 0, 1},
      {"length past the table", 100000, 0, 1},
      {"text past the record", 0, 5000, 1},
      {"odd text size", 0, 7, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RscFileLayout layout = FormulaClassifier();
    std::vector<char> first = Record(1, 8, u"A", 1, u"1+2");
    std::vector<char> second = Record(2, 7, u"B", 1, u"#5(1)");
    if (c.textSize) std::memcpy(second.data() + 276, &c.textSize, 4);
    layout.formulas.push_back({1, Body(first)});
    layout.formulas.push_back({2, Body(second)});
    OpenedRsc crafted(layout, 0, "formula_crafted");
    ASSERT_TRUE(crafted.ok());
    if (c.length) {  // the layout writer takes the length from the body: patched after loading
      char* frm = crafted->GetAddrFrm();
      ASSERT_NE(frm, nullptr);
      std::memcpy(frm + first.size(), &c.length, 4);
    }
    EXPECT_EQ(crafted->GetFormulaCount(), c.count);
    double value = 0;
    int size = 0;
    EXPECT_EQ(crafted->GetFormulaValueByCode(nullptr, 8, value, nullptr, size), 8);
    EXPECT_DOUBLE_EQ(value, 3);
    (void)crafted->GetFormulaValueByCode(nullptr, 7, value, nullptr, size);
    (void)crafted->GetFormulaTextByCode(2);
    RSCFORMULE f = Describe(u"New", 1, 0, 4);
    int32_t error = 0;
    EXPECT_EQ(crafted->SetFormula(&f, u"1", &error), c.count == 2 ? 3 : 2);
    EXPECT_EQ(crafted->GetFormulaCount(), c.count + 1);
    EXPECT_EQ(crafted->Save(1), 1);
  }
}

}  // namespace
}  // namespace kst::test
