// The arithmetic formula language: parsing into nodes and evaluation, the
// error codes, the node and operand limits, object values read through the
// object view, and texts from a fuzz loop. `bc -l` judges the plain
// arithmetic rows and Python's math module (with 3.14 for the degree) the
// trigonometric ones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_formula.h"
#include "classifier/kst_rsc_seams.h"
#include "common/opened_rsc.h"
#include "common/oracle.h"
#include "common/test_paths.h"
#include "rsc_formula_fixture.h"

namespace kst::test {

namespace {

constexpr double kDeg = 3.14 / 180;

class Formula : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(rsc_.ok()); }
  // Parses and evaluates: the node count (0 on a parse error), error and value.
  struct Result {
    int nodes = 0;
    int32_t error = 0;
    int evaluated = 0;
    double value = 0;
  };
  Result Run(const std::string& text, TObjectInfo* object = nullptr) {
    Result r;
    std::vector<FORMNODE> nodes(kFormulaNodes + 8);
    std::memset(nodes.data(), 0, nodes.size() * sizeof(FORMNODE));
    // Guard nodes behind the 128 must stay untouched.
    for (size_t i = kFormulaNodes; i < nodes.size(); ++i) nodes[i].Number = -77;
    r.nodes = rsc_->ReadFormula(object, text.c_str(), &r.error, nodes.data());
    for (size_t i = kFormulaNodes; i < nodes.size(); ++i) EXPECT_EQ(nodes[i].Number, -77) << text;
    if (r.nodes) {
      EXPECT_LE(r.nodes, kFormulaNodes);
      for (int n = 0; n < r.nodes; ++n) EXPECT_LE(nodes[size_t(n)].Count, kFormulaOperands) << text;
      r.evaluated = rsc_->CalculateFormula(nodes.data(), r.nodes, r.value);
    }
    return r;
  }
  OpenedRsc rsc_{FormulaClassifier(), 0, "formula"};
};

// The edge cases of the language: value (NAN: parses but does not
// evaluate) or error code.
struct Row {
  const char* text;
  double value;
  int error;
};
const double kNoValue = NAN;

const Row kRows[] = {
    {"1+2*3", 7, 0},
    {"2*3+1", 7, 0},
    {"(1+2)*(3+4)", 21, 0},
    {"[1+2]*{3}", 9, 0},
    {"10/4/5", 0.5, 0},
    {"1+(2+3)*4", 21, 0},
    {"1-SIN(30)*2", 1 - 2 * std::sin(30 * kDeg), 0},
    {"2*(COS(60)+1)", 2 * (std::cos(60 * kDeg) + 1), 0},
    {"2*[MIN(4,5)]+1", 9, 0},
    {"1+(MAX(1,2))*3", 7, 0},
    {"MAX(1,MIN(2,3))*2", 4, 0},
    {"ARM(1,2,3)", 2, 0},
    {"MAX(2*3,4)", 6, 0},
    {"MAX(1+2,3)", 0, 60220},
    {"1,2", 0, 60220},
    {"(2*3+1)", 0, 60222},
    {"ABS(-3)", 0, 60222},
    {"((2*3)+1)", 7, 0},
    {"ABS((-3))", 3, 0},
    {"{1+[2*(3])}", 0, 60222},
    {"(1+2", 0, 60222},
    {"", 0, 60220},
    {"   \t\r\n", 0, 60220},
    {"3 4", 0, 60220},
    {"x", 0, 60220},
    {"sin(30)", 0, 60220},
    {"SIN (30)", 0, 60220},
    {"1/0", kNoValue, 0},
    {"TG(90)", kNoValue, 0},
    {"CTG(0)", kNoValue, 0},
    {"CTG(0.5)", kNoValue, 0},
    {"CTG((-45))", kNoValue, 0},
    {"SQRT2(0)", kNoValue, 0},
    {"CTG(-45)", 0, 60222},
    {"TG(100)", std::tan(10 * kDeg), 0},
    {"CTG(200)", std::cos(20 * kDeg) / std::sin(20 * kDeg), 0},
    {"#5(3)", 3, 0},
    {"#5 (3)", 0, 60221},
    {"#5", 0, 60221},
    {"#9(3)", 0, 60221},
    {"#18(2)*2", 4, 0},
    {"#77(1)", 0, 60221},
    {"#99999999999999999999999999999999(1)", 0, 60221},
    {"0.1", double(0.1f), 0},
    {"PI", 3.141592653589793, 0},
    {"-(1+2)", -3, 0},
    {"1--2", -1, 0},
    {"2*-3", -1, 0},
    {"2E3", 0, 60220},
    {".5", 0, 60220},
    {"(P+S+ID+B1+L1)+(X1+Y1+XC+YC+BC+LC)", 11, 0},
    {"POW2(3)+POW3(2)+SQRT3(27)+SQRT2(16)", 9 + 8 + std::pow(27.0, 0.3333333333333333) + 4, 0},
    {"SQRT2((-4))", kNoValue, 0},
    // An eleventh operand of one node is refused.
    {"1+2+3+4+5+6+7+8+9+10", 55, 0},
    {"1+2+3+4+5+6+7+8+9+10+11", 0, 60223},
    {"MAX(1,2,3,4,5,6,7,8,9,10,11)", 0, 60223},
};

TEST_F(Formula, EdgeCasesOfTheLanguage) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.text);
    Result r = Run(row.text);
    if (row.error) {
      EXPECT_EQ(r.nodes, 0);
      EXPECT_EQ(r.error, row.error);
      continue;
    }
    ASSERT_GT(r.nodes, 0) << r.error;
    EXPECT_EQ(r.error, 0);
    if (std::isnan(row.value)) {
      EXPECT_EQ(r.evaluated, 0);
      continue;
    }
    ASSERT_EQ(r.evaluated, 1);
    EXPECT_DOUBLE_EQ(r.value, row.value);
  }
}

// A function that begins the formula is closed by its bracket even when a
// product inside moved the current node: what follows applies to the
// function's value, not within its argument.
TEST_F(Formula, FunctionBracketClosesItsArgument) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"ABS(2*3)-10", -4},
      {"ABS(2*3)*(0-1)", -6},
      {"COS(2*30)+1", std::cos(60 * kDeg) + 1},
      {"SIN(2*3)*2", std::sin(6 * kDeg) * 2},
      {"SQRT2(2*8)+1", 5},
      {"POW2(2*3)/4", 9},
      {"ABS(2*3*4)-30", -6},
      {"ABS(2*[3*4])-30", -6},
      // Already right: no product inside, or not at the start.
      {"COS(60)+1", std::cos(60 * kDeg) + 1},
      {"0+COS(2*30)+1", std::cos(60 * kDeg) + 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Result r = Run(c.text);
    ASSERT_GT(r.nodes, 0) << r.error;
    ASSERT_EQ(r.evaluated, 1);
    EXPECT_DOUBLE_EQ(r.value, c.value);
  }
}

TEST_F(Formula, NodeLimitIs128) {
  // Each "(" after "*" opens a node: n levels of "1*(" make n + 1 nodes.
  auto nested = [](int levels) {
    std::string t;
    for (int i = 0; i < levels; ++i) t += "1*(";
    t += "1";
    for (int i = 0; i < levels; ++i) t += ")";
    return t;
  };
  Result ok = Run(nested(127));
  EXPECT_EQ(ok.nodes, 128);
  EXPECT_EQ(ok.evaluated, 1);
  EXPECT_DOUBLE_EQ(ok.value, 1);
  Result over = Run(nested(128));
  EXPECT_EQ(over.nodes, 0);
  EXPECT_EQ(over.error, 60223);
}

TEST_F(Formula, ErrorPositionPointsAtTheFault) {
  FORMNODE nodes[kFormulaNodes] = {};
  int32_t error = 0, position = -1;
  EXPECT_EQ(FormulaRead(rsc_.get(), nullptr, "1+2*x", &error, nodes, &position), 0);
  EXPECT_EQ(error, 60220);
  EXPECT_EQ(position, 4);
}

TEST_F(Formula, ObjectValuesAndSemantics) {
  FakeObjectView view;
  FakeValues o;
  o.semantics = {{5, 0.1}, {40, 2}, {40, 6}, {40, 1}};
  o.length = 123.25;
  o.area = 1000.5;
  o.key = 42;
  o.hasPoint = true;
  o.b = 0.5;
  o.l = 1.0;
  o.x = 6000000.125;
  o.y = 7500000.5;
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"#5(3)", double(0.1f)},  // values enter as 32-bit floats
      {"#7(2.5)", 2.5},         // no value: the default
      {"#40(0)", 2},            // not an aggregate: the first value
      {"MAX(#40(0),1)", 6},
      {"MIN(#40(0),7)", 1},
      {"ARM(#40(0))", 3},
      {"MAX(#5(0),1)", 1},  // not repeatable: the first value
      {"P", 123.25},
      {"S", 1000.5},
      {"ID", 42},
      {"B1", 0.5 * 180 / 3.141592653589793},
      {"L1", 180 / 3.141592653589793},
      {"X1", 6000000.125},
      {"Y1", 7500000.5},
      {"XC+YC+BC+LC", -111 - 1111 - 11111 - 111111},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Result r = Run(c.text, AsObject(o));
    ASSERT_GT(r.nodes, 0) << r.error;
    ASSERT_EQ(r.evaluated, 1);
    EXPECT_DOUBLE_EQ(r.value, c.value);
  }
  // Neither kind nor graphic description: the defaults.
  o.described = false;
  Result r = Run("#5(3)", AsObject(o));
  ASSERT_EQ(r.evaluated, 1);
  EXPECT_DOUBLE_EQ(r.value, 3);
  // No point: 0.
  o.described = true;
  o.hasPoint = false;
  r = Run("B1+X1", AsObject(o));
  ASSERT_EQ(r.evaluated, 1);
  EXPECT_DOUBLE_EQ(r.value, 0);
}

// The rows whose operands are exact in float32 and whose reading agrees
// with ordinary precedence, judged by bc.
TEST_F(Formula, ArithmeticAgreesWithBc) {
  KST_NEED(HasProgram("bc"), "bc");
  const char* rows[] = {"1+2*3",       "2*3+1",         "(1+2)*(3+4)",  "[1+2]*{3}",        "10/4/5",
                        "1+(2+3)*4",   "((2*3)+1)",     "7/3",          "1/3*3-2+[5*{6/7}]", "0.5*0.25/0.125",
                        "1000000/7+3", "((1+2)*3)/(7)", "-(1+2)+8/3*3", "2.5*2.5*2.5/3"};
  for (const char* text : rows) {
    SCOPED_TRACE(text);
    std::string expression = text;
    for (char& c : expression) c = c == '[' || c == '{' ? '(' : c == ']' || c == '}' ? ')' : c;
    std::string out = CommandOutput("echo 'scale=40; " + expression + "' | bc -l");
    ASSERT_FALSE(out.empty());
    std::string digits;
    for (char c : out)
      if (c != '\\' && c != '\n') digits += c;
    const double expected = std::stod(digits);
    Result r = Run(text);
    ASSERT_EQ(r.evaluated, 1) << r.error;
    EXPECT_NEAR(r.value, expected, std::fabs(expected) * 1e-12 + 1e-300);
  }
}

TEST_F(Formula, TrigonometryAgreesWithPythonUsing314) {
  KST_NEED(HasProgram("python3"), "python3");
  struct Case {
    const char* text;
    const char* python;
  } cases[] = {
      {"1-SIN(30)*2", "1-math.sin(30*3.14/180)*2"},
      {"2*(COS(60)+1)", "2*(math.cos(60*3.14/180)+1)"},
      {"TG(100)", "math.tan(10*3.14/180)"},
      {"TG(45)*3", "math.tan(45*3.14/180)*3"},
      {"CTG(200)", "math.cos(20*3.14/180)/math.sin(20*3.14/180)"},
      {"CTG(30)+SIN(45)", "math.cos(30*3.14/180)/math.sin(30*3.14/180)+math.sin(45*3.14/180)"},
  };
  std::string script = "import math\n";
  for (const Case& c : cases) script += std::string("print(repr(") + c.python + "))\n";
  ScratchDir dir("formula_py");
  WriteText(dir.file("t.py"), script);
  std::string out = CommandOutput("python3 " + dir.file("t.py"));
  std::vector<double> expected;
  size_t at = 0;
  while (at < out.size()) {
    size_t end = out.find('\n', at);
    if (end == std::string::npos) end = out.size();
    if (end > at) expected.push_back(std::stod(out.substr(at, end - at)));
    at = end + 1;
  }
  ASSERT_EQ(expected.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].text);
    Result r = Run(cases[i].text);
    ASSERT_EQ(r.evaluated, 1);
    EXPECT_NEAR(r.value, expected[i], std::fabs(expected[i]) * 1e-12);
  }
}

// Texts of 0..8192 characters from random tokens, unbalanced brackets and
// long digit runs: an error code or a node count, never a write past the
// nodes (the sanitizers and the guard nodes of Run watch).
TEST_F(Formula, FuzzedTextsGiveCodesOrNodes) {
  FakeObjectView view;
  FakeValues o;
  o.semantics = {{5, 2}, {40, 3}};
  const char* tokens[] = {"1",     "0.5",  "123456789012345678901234567890", "+",    "-",    "*",    "/",
                          "(",     ")",    "[",                              "]",    "{",    "}",    ",",
                          "MAX",   "MIN",  "ARM",                            "ABS(", "SIN(", "TG(", "CTG(",
                          "SQRT2(", "PI",  "#5(2)",                          "#40(1)", "#",  "#5(", " ",
                          "S",     "P",    "ID",                             "X1",   "x",    "9999999999999999999999999999999999999999999999"};
  std::mt19937 random(67);
  for (int round = 0; round < 600; ++round) {
    std::string text;
    const size_t limit = random() % 8193;
    while (text.size() < limit) text += tokens[random() % std::size(tokens)];
    text.resize(limit);
    Result r = Run(text, round % 2 ? AsObject(o) : nullptr);
    if (!r.nodes) {
      EXPECT_GE(r.error, 60220) << text;
      EXPECT_LE(r.error, 60223) << text;
    }
  }
}

}  // namespace
}  // namespace kst::test
