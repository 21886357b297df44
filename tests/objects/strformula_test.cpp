// Text templates: which texts are tokens, their defaults, and how strings
// are built when pieces do not fit (the text before the first token is cut,
// later values and texts are left out whole).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "objects/kst_strformula.h"

namespace kst {
namespace {

TEST(StringFormula, TokensAndDefaults) {
  std::string many;
  for (int i = 0; i < 17; ++i) many += "%#1[a]";
  struct {
    std::string text;
    int tokens;
    std::string built;  // without an object every token gives its default
  } cases[] = {
      {"%#5", 1, ""},
      {"%# 5[none]", 1, "none"},
      {"%#x", 0, "%#x"},
      {"%#5%#7", 2, ""},
      {"a%#5 [d1] b%#7[ d2]c", 2, "ad1 bd2c"},
      {"%#5[%#7[z]]", 2, "z]"},
      {"left %#12[open", 1, "left open"},
      {many, 16, std::string(16, 'a') + "%#1[a]"},
      {"%#1[" + std::string(200, 'd') + "]", 1, std::string(127, 'd')},
  };
  for (const auto& c : cases) {
    TStringFormula f;
    EXPECT_EQ(f.LoadFormString(c.text.c_str()), c.tokens) << c.text;
    char out[300];
    ASSERT_EQ(f.BuildString(nullptr, out, sizeof out), 1);
    EXPECT_EQ(std::string(out), c.built) << c.text;
  }
  TStringFormula f;
  EXPECT_EQ(f.LoadFormString(nullptr), 0);
  EXPECT_EQ(f.BuildString(nullptr, nullptr, 8), 0);
}

TEST(StringFormula, PiecesThatDoNotFitAreLeftOut) {
  TStringFormula f;
  ASSERT_EQ(f.LoadFormString("ab%#1[cdef]gh%#2[i]"), 2);
  struct {
    int size;
    std::string built;
  } cases[] = {{1, ""}, {2, "a"}, {3, "ab"}, {7, "abcdef"}, {9, "abcdefgh"}, {10, "abcdefghi"}};
  for (const auto& c : cases) {
    char out[16];
    std::memset(out, 'x', sizeof out);
    ASSERT_EQ(f.BuildString(nullptr, out, c.size), 1);
    EXPECT_EQ(std::string(out), c.built) << c.size;
    EXPECT_EQ(out[c.size], 'x') << c.size;
  }
}

TEST(StringFormula, ListedTemplates) {
  HFORMULA h = ListFormula("x %#3[y]");
  ASSERT_NE(h, 0);
  EXPECT_EQ(FormulaOf(h)->Count(), 1);
  EXPECT_EQ(ListFormula("no token"), 0);
  EXPECT_EQ(ListFormulaUn(u""), 0);
  FreeFormula(h);
  EXPECT_EQ(FormulaOf(h), nullptr);
  FreeFormula(h);  // a second free is ignored
}

}  // namespace
}  // namespace kst
