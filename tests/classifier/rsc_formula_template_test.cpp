// Text templates over an object's values: the wide form with semantic
// references and keywords, the 8-bit form with its error codes, the size
// estimate, and the exported functions over both.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_formula_template.h"
#include "common/opened_rsc.h"
#include "kstmap/rscformula.h"
#include "rsc_formula_fixture.h"

namespace kst::test {
namespace {

// Both template forms run against one fake object whose three keywords are the same in each test.
// Semantic values are not set here, so a test that needs one assigns object_.texts itself.
class Template : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rsc_.ok());
    object_.rsc = rsc_.get();
    object_.keywords[kKeyObjectName] = u"Road";
    object_.keywords[kKeyLayerName] = u"Transport";
    object_.keywords[kKeySecurity] = u"3";
  }
  std::u16string Wide(const std::u16string& text, int size = 512, int* result = nullptr, int32_t* error = nullptr) {
    // The buffer starts as non-zero filler with a zero in its last unit, four units beyond the
    // stated size at most, so building the string below stops inside the buffer even when the call
    // writes nothing, as with size 0.
    std::vector<char16_t> out(size_t(size / 2 + 4), u'\xFFFF');
    out.back() = 0;
    int32_t own = -1;
    int bytes = rsc_->AgregateStringUn(AsObject(object_), text.c_str(), out.data(), size, error ? *error : own);
    if (result) *result = bytes;
    return std::u16string(out.data());
  }
  // Declared before object_, which keeps a pointer to it, so it is destroyed after object_.
  OpenedRsc rsc_{FormulaClassifier(), 0, "formula_template"};
  FakeObjectView view_;
  FakeValues object_;
};

TEST_F(Template, WideTemplates) {
  // Only semantic 7 has a value here, so #5 gives its bracketed default, or nothing when it has
  // none. The wide form ends a default at the first closing bracket: "#5(a(b)c)" yields "a(b" and
  // then the plain text "c)".
  object_.texts = {{7, u"12.5"}};
  struct Case {
    const char16_t* text;
    const char16_t* expected;
  } cases[] = {
      {u"Road #5(unnamed)", u"Road unnamed"},
      {u"#ObjectName", u"Road"},
      {u"#objectname", u"Road"},
      {u"#ObjectNameX", u"Road"},
      {u"#Unknown", u"#Unknown"},
      {u"#ObjectName# of #LayerName", u"Road# of Transport"},
      {u"#5(a(b)c)", u"a(bc)"},
      {u"#7(none) m", u"12.5 m"},
      {u"#7 m", u"12.5 m"},
      {u"#5 m", u" m"},
      {u"end#", u"end"},
      {u"#Security", u"3"},
      {u"#SheetGuid", u""},
      {u"#99999999999999999999999999999999(big)", u"big"},  // 32 digits
      {u"#65501(beyond)", u"beyond"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    int bytes = 0;
    EXPECT_EQ(Wide(c.text, 512, &bytes), c.expected);
    // The result counts bytes without the terminator: "Road" gives 8.
    EXPECT_EQ(bytes, int(std::char_traits<char16_t>::length(c.expected)) * 2);
  }
  object_.texts = {{5, u"M1"}};
  EXPECT_EQ(Wide(u"Road #5(unnamed)"), u"Road M1");
}

TEST_F(Template, WideTemplateLimits) {
  // Without object: 0 and error 0; unbalanced brackets: 60222.
  char16_t out[16] = {};
  // A non-zero start shows that the call itself resets the error.
  int32_t error = 5;
  EXPECT_EQ(rsc_->AgregateStringUn(nullptr, u"Road", out, sizeof out, error), 0);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(rsc_->AgregateStringUn(AsObject(object_), u"#5(x", out, sizeof out, error), 0);
  EXPECT_EQ(error, 60222);
  EXPECT_EQ(rsc_->AgregateStringUn(AsObject(object_), nullptr, out, sizeof out, error), 0);
  // Output that does not fit is cut at the first item that does not fit;
  // the count goes on.
  int bytes = 0;
  // Eight bytes hold four units. "ab" fits, "Road" would make six, so it is dropped whole, while
  // the count still reports 6 * 2 = 12.
  EXPECT_EQ(Wide(u"ab#ObjectName", 8, &bytes), u"ab");
  EXPECT_EQ(bytes, 12);
  Wide(u"abc", 0, &bytes);  // nothing written, the length still counted
  EXPECT_EQ(bytes, 6);
}

// Unlike the wide form, this one works without an object, pairs nested brackets inside a default,
// and returns 0 when the output is too small, though the part that fitted stays: "abcd" in 4 bytes
// leaves "abc" and the terminator.
TEST_F(Template, AnsiTemplates) {
  struct Case {
    const char* text;
    bool withObject;
    int size;
    const char* expected;
    int error;
  } cases[] = {
      {"#5(a(b)c)", false, 64, "a(b)c", 0},
      {"Road #5(unnamed)", true, 64, "Road unnamed", 0},
      {"Depth #7(?)", true, 64, "Depth 12.5", 0},
      {"abcd", false, 4, "abc", 60223},
      {"#7(?)", true, 4, "", 60223},
      {"#x(1)", false, 64, "", 60221},
      {"#5", false, 64, "", 60221},
      {"#77(1)", false, 64, "", 60221},
      {"#5(1", false, 64, "", 60222},
  };
  object_.texts = {{7, u"12.5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char out[65];
    std::memset(out, 'Z', sizeof out);
    int32_t error = 0;
    int n = rsc_->AgregateString(c.withObject ? AsObject(object_) : nullptr, c.text, out, c.size, error);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(n, c.error ? 0 : int(std::strlen(c.expected)));
    // With unbalanced brackets the output content is left open. The buffer is all 'Z' beforehand,
    // so a string compare could run past its end if nothing had been written.
    if (c.error != 60222) {
      EXPECT_STREQ(out, c.expected);
    }
    EXPECT_EQ(out[c.size], 'Z');  // nothing past the output
  }
}

TEST_F(Template, SizeEstimate) {
  EXPECT_EQ(AgregateStringSizeUn(nullptr), 0);
  EXPECT_EQ(AgregateStringSizeUn(u"abc"), 6);
  // Six characters take 12 bytes, and the one reference adds 512.
  EXPECT_EQ(AgregateStringSizeUn(u"a#5(b)"), 12 + 512);
  std::u16string many(300, u'#');
  // Counting stops at 128 signs, for their own two bytes as well: 65792, not 300 * 514 = 154200.
  EXPECT_EQ(AgregateStringSizeUn(many.c_str()), 128 * (2 + 512));
}

TEST_F(Template, ThroughTheCInterface) {
  HRSC h = reinterpret_cast<HRSC>(rsc_.get());
  WCHAR out[32] = {};
  int32_t error = -1;
  // An object handle the object view does not know reads as no object.
  EXPECT_EQ(::AgregateStringUn(h, 0, u"Road #5(unnamed)", out, sizeof out, &error), 0);
  EXPECT_EQ(error, 0);
  char ansi[32] = {};
  // The same zero handle that gives 0 in the wide form yields the default here, 12 characters.
  EXPECT_EQ(::AgregateString(h, 0, "Road #5(unnamed)", ansi, sizeof ansi, nullptr), 12);
  EXPECT_STREQ(ansi, "Road unnamed");
  EXPECT_EQ(::AgregateString(0, 0, "Road", ansi, sizeof ansi, nullptr), 0);
  EXPECT_EQ(::CheckFormula(h, "(1+2", &error), 0);
  EXPECT_EQ(error, 60222);
  EXPECT_EQ(::CheckFormula(h, "(1+2)*3", nullptr), 2);
  EXPECT_EQ(::CheckFormula(0, "1", nullptr), 0);
  double value = 0;
  EXPECT_EQ(::GetFormulaValue(0, "1+1", &value, nullptr), 0);
}

}  // namespace
}  // namespace kst::test
