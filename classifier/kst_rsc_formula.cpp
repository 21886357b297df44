// The formula parser, a state machine over the text one character at a
// time, and the evaluator over the node tree it builds.
#include "classifier/kst_rsc_formula.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_seams.h"

namespace kst {

namespace {

// Callbacks that read values from a map object, replaced as a whole by
// InstallRscObjectValueAccess. Entries may be null and are tested before use: a missing one gives
// 0 for an object letter and the written default for a semantic.
RscObjectValueAccess gObjectValues;

constexpr double kPi = 3.141592653589793;
// Deliberately separate from kPi: 90 degrees become 1.57 here, so SIN(90) falls just short of 1.
// Using kPi instead would change the results of formulas.
constexpr double kDegree = 3.14 / 180;  // the language's own conversion

// Stored in FORMNODE::Operation. kValue must stay 0, because NewNode clears a node with memset and
// relies on that to make it a plain value.
enum Op : uint8_t {
  kValue = 0, kSum, kArm, kProduct, kAbs, kMax, kMin, kSin, kCos, kTg, kCtg, kSqrt2, kSqrt3, kPow2, kPow3
};

// Aggregates take a comma-separated list of operands, and their opening bracket is read apart from
// the name, so the bracket handlers treat them differently from other functions.
bool IsAggregate(uint8_t op) { return op == kArm || op == kMax || op == kMin; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsRun(char c) { return IsDigit(c) || c == '.'; }

// Reads a number the way "%f" does from text (optional blanks and sign,
// digits, a fraction, an exponent) into a 32-bit float. False when nothing
// could be read.
bool ReadFloat(const char* text, float& value) {
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\v' || *p == '\f') ++p;
  bool negative = false;
  // The sign is taken here because from_chars accepts no leading plus.
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  const char* begin = p;
  while (IsDigit(*p)) ++p;
  const char* integerEnd = p;
  if (*p == '.') {
    ++p;
    while (IsDigit(*p)) ++p;
  }
  // A lone point or no digit at all is no number, while "5." and ".5" both pass.
  if (p == begin || (p == begin + 1 && *begin == '.')) return false;
  // The exponent is taken only when a digit follows it, so "2e+" reads as 2 and p stays on the
  // "e".
  if (*p == 'e' || *p == 'E') {
    const char* e = p + 1;
    if (*e == '+' || *e == '-') ++e;
    if (IsDigit(*e)) {
      while (IsDigit(*e)) ++e;
      p = e;
    }
  }
  float v = 0;
  // from_chars ignores the locale, so the decimal separator is a point on every system.
  auto [end, ec] = std::from_chars(begin, p, v, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Beyond the float's range: infinity for a large number, 0 for a tiny one.
    const char* lead = begin;
    while (lead < integerEnd && *lead == '0') ++lead;
    v = lead < integerEnd ? HUGE_VALF : 0.0f;
  } else if (ec != std::errc() || end == begin) {
    return false;
  }
  value = negative ? -v : v;
  return true;
}

// Builds the tree in the caller's node array. Nodes are numbered from 1, with 0 for "no node";
// State 0 is open and 1 closed, and Bracket holds the kind of bracket that must close the node.
// Operands go to the current node, and the operator handlers move that node so that products bind
// tighter than sums. A handler that fails sets error_ and returns false, which ends Run.
class Parser {
 public:
  Parser(TMapRsc* rsc, TObjectInfo* object, const char* text, FORMNODE* nodes)
      : rsc_(rsc), object_(object), text_(text), nodes_(nodes) {}

  int Run(int32_t& error, int32_t& position);

 private:
  // Takes a node number from 1 up; 0 would address the element before the array.
  FORMNODE& N(int number) { return nodes_[number - 1]; }
  int Fail(int code) { return error_ = code, 0; }

  bool NewNode(int& number);
  // Appends a value (link 0) or a link to a node as the next operand.
  bool AppendValue(FORMNODE& node, double value);
  bool AppendLink(FORMNODE& node, int child);
  // Marks the operand that comes next (subtracted or divisor).
  bool MarkNext(FORMNODE& node);
  // A child that replaces the current node among its parent's operands.
  void Replace(int parent, int oldChild, int newChild);

  bool Operand(double value) { return AppendValue(N(current_), value); }
  bool OpenBracket(uint8_t kind);
  bool CloseBracket(uint8_t kind);
  bool Multiply(bool divide);
  bool Add(bool subtract);
  bool Comma();
  bool Function(uint8_t op, bool aggregate);
  bool Semantic();
  double ObjectValue(char name);
  double SemanticValue(uint32_t code, double fallback);

  TMapRsc* rsc_;
  TObjectInfo* object_;
  const char* text_;
  // Also reported as the error position, so it moves on only once a character or name has been
  // handled.
  size_t at_ = 0;
  FORMNODE* nodes_;
  int count_ = 0;
  // Number of the node that receives the next operand; not necessarily the root.
  int current_ = 0;
  int error_ = 0;
};

// Gives out the next free element as an open value node without parent. The array never moves, so
// references to earlier nodes stay valid across the call.
bool Parser::NewNode(int& number) {
  if (count_ >= kFormulaNodes) return Fail(kFormulaErrLimit), false;
  number = ++count_;
  FORMNODE& n = N(number);
  std::memset(&n, 0, sizeof n);
  n.Number = number;
  return true;
}

bool Parser::AppendValue(FORMNODE& node, double value) {
  // A node has room for ten operands; an eleventh is refused.
  if (node.Count >= kFormulaOperands) return Fail(kFormulaErrLimit), false;
  // Sign is left as it is, because MarkNext may already have set it on this slot.
  FORMOPERAND& o = node.Operands[node.Count++];
  o.Value = value;
  o.Link = 0;
  // Kind 2 means the value is ready; kind 1 means it waits for the linked node, and
  // FormulaCalculate turns 1 into 2.
  o.Kind = 2;
  return true;
}

bool Parser::AppendLink(FORMNODE& node, int child) {
  if (node.Count >= kFormulaOperands) return Fail(kFormulaErrLimit), false;
  FORMOPERAND& o = node.Operands[node.Count++];
  o.Value = 0;
  o.Link = child;
  o.Kind = 1;
  // The back link is what lets the evaluator hand the child's result up to this operand.
  N(child).Parent = node.Number;
  return true;
}

// Sets the sign on the slot just past the counted operands, before its value is known. For "7-2"
// it marks Operands[1], and AppendValue then puts 2 there. In a sum the mark means minus, in a
// product division.
bool Parser::MarkNext(FORMNODE& node) {
  if (node.Count >= kFormulaOperands) return Fail(kFormulaErrLimit), false;
  node.Operands[node.Count].Sign = 1;
  return true;
}

// Puts newChild between parent and oldChild. The parent's operand keeps its Sign, so in
// "5-MAX(1,2)*3" the minus comes to apply to the whole product: 5 - 6 = -1. The caller must still
// link oldChild as an operand of newChild.
void Parser::Replace(int parent, int oldChild, int newChild) {
  N(newChild).Parent = parent;
  N(oldChild).Parent = newChild;
  // Without a parent newChild is the new root, so the root need not be node 1.
  if (parent < 1) return;
  FORMNODE& p = N(parent);
  for (int i = 0; i < p.Count; ++i)
    if (p.Operands[i].Link == oldChild) p.Operands[i].Link = newChild;
}

bool Parser::OpenBracket(uint8_t kind) {
  FORMNODE& cur = N(current_);
  if (IsAggregate(cur.Operation)) return true;  // the aggregate's own bracket
  int child;
  if (!NewNode(child)) return false;
  if (!AppendLink(N(current_), child)) return false;
  // The kind is kept because the counts in Run cannot see wrong nesting: "([1)]" balances, but
  // CloseBracket refuses it.
  N(child).Bracket = kind;
  current_ = child;
  return true;
}

bool Parser::CloseBracket(uint8_t kind) {
  FORMNODE& cur = N(current_);
  // A closed aggregate stays current, so a following operator sees State 1 and wraps it instead of
  // adding to its list.
  if (IsAggregate(cur.Operation) && !cur.State) {
    cur.State = 1;
    return true;
  }
  int n = current_;
  // Climbs to the nearest open node with a bracket, closing nodes without one on the way. In
  // "(1+2*3)" the product made for 2*3 is closed first, then the bracketed sum, and the node
  // around the bracket becomes current.
  while (true) {
    FORMNODE& node = N(n);
    if (!node.State && node.Bracket) {
      if (node.Bracket != kind) return Fail(kFormulaErrBracket), false;
      node.State = 1;
      // A node without parent (a function that begins the formula) stays
      // current, so what follows applies to its value.
      current_ = node.Parent > 0 ? node.Parent : n;
      return true;
    }
    node.State = 1;
    if (node.Parent < 1) {
      current_ = n;
      return true;
    }
    n = node.Parent;
  }
}

// Applies "*" or "/" in one of three ways: an open value or product simply goes on as a product; a
// closed node is wrapped as the first factor of a new product; any other open node gives up its
// last operand to a new product. In "2+3*4" the sum holds 2 and 3, the 3 moves into the product,
// and the sum links to that, giving 14.
bool Parser::Multiply(bool divide) {
  FORMNODE& cur = N(current_);
  if (!cur.State && (cur.Operation == kValue || cur.Operation == kProduct)) {
    cur.Operation = kProduct;
    return !divide || MarkNext(cur);
  }
  int made;
  if (!NewNode(made)) return false;
  FORMNODE& node = N(made);
  FORMNODE& old = N(current_);
  node.Operation = kProduct;
  if (old.State) {
    Replace(old.Parent, current_, made);
    node.Operands[0] = FORMOPERAND{0, current_, 1, 0};
    node.Count = 1;
  } else {
    // An open function or sum without operands has nothing to multiply, as in "SIN(*2)", and the
    // index below would be -1.
    if (old.Count < 1) return Fail(kFormulaErrSyntax), false;
    FORMOPERAND& last = old.Operands[old.Count - 1];
    // The moved operand starts with Sign 0, since its minus stays on the old slot: "5-2*3" is 5 -
    // (2*3).
    node.Operands[0] = FORMOPERAND{last.Value, last.Link, last.Kind, 0};
    node.Count = 1;
    // A moved link needs its new parent, or the evaluator would look for the operand in the old
    // node.
    if (last.Link > 0) N(last.Link).Parent = made;
    last.Link = made;
    last.Kind = 1;
    last.Value = 0;
    node.Parent = current_;
  }
  current_ = made;
  return !divide || MarkNext(node);
}

// Applies "+" or "-", which bind weaker than "*": an open value or sum takes the next operand
// itself, otherwise the current node is closed and a sum is found above it or made around it.
bool Parser::Add(bool subtract) {
  FORMNODE& cur = N(current_);
  if (!cur.State && (cur.Operation == kValue || cur.Operation == kSum)) {
    cur.Operation = kSum;
    return !subtract || MarkNext(cur);
  }
  if (!cur.State) {
    // A function or product that carries its own bracket cannot become a sum: "SIN(1+2)" ends here
    // with a bracket error, while "SIN((1+2))" passes because the inner bracket has its own node.
    if (cur.Bracket) return Fail(kFormulaErrBracket), false;
    cur.State = 1;
  }
  // Looks upward for an open value or sum to continue. In "1+2*3+4" the product is closed and the
  // first sum takes the 4; in "(MAX(1,2)+1)" the bracket's value node turns into the sum.
  for (int p = cur.Parent; p > 0; p = N(p).Parent) {
    FORMNODE& a = N(p);
    if (a.State) continue;
    if (a.Operation == kValue || a.Operation == kSum) {
      a.Operation = kSum;
      current_ = p;
      return !subtract || MarkNext(a);
    }
    a.State = 1;
  }
  // No sum to continue, so a new one takes the current node's place and holds it as first operand.
  // In "2*3+1" the product is node 1 and the sum, node 2, becomes the root.
  int made;
  if (!NewNode(made)) return false;
  FORMNODE& node = N(made);
  node.Operation = kSum;
  Replace(N(current_).Parent, current_, made);
  node.Operands[0] = FORMOPERAND{0, current_, 1, 0};
  node.Count = 1;
  current_ = made;
  return !subtract || MarkNext(node);
}

// Ends one list item by closing nodes up to an aggregate, which then takes the next item. In
// "MAX(1,2*3,4)" the second comma closes the product. Outside an aggregate, as in "1,2", the climb
// reaches the root and fails.
bool Parser::Comma() {
  while (!IsAggregate(N(current_).Operation)) {
    FORMNODE& node = N(current_);
    if (node.Parent < 1) return Fail(kFormulaErrSyntax), false;
    node.State = 1;
    current_ = node.Parent;
  }
  return true;
}

bool Parser::Function(uint8_t op, bool aggregate) {
  FORMNODE& cur = N(current_);
  int target = current_;
  // A value node without a bracket becomes the function itself. A bracketed node must keep its
  // kind for CloseBracket, and one with an operation must keep that, so those get the function as
  // a child.
  if (!(cur.Operation == kValue && cur.Bracket == 0)) {
    if (!NewNode(target)) return false;
    if (!AppendLink(N(current_), target)) return false;
    current_ = target;
  }
  FORMNODE& node = N(target);
  node.Operation = op;
  // The names of plain functions include their "(", so the node already counts as opened by a
  // round bracket; an aggregate's bracket is still to come.
  node.Bracket = aggregate ? 0 : 1;
  return true;
}

// Gives the object's value while the text is being read, so it is fixed in the tree and another
// object needs a new FormulaRead. Without an object the result is 1, which lets the text be parsed
// and keeps a division by it possible.
double Parser::ObjectValue(char name) {
  if (!object_) return 1;
  const RscObjectValueAccess& v = gObjectValues;
  double a = 0, b = 0;
  switch (name) {
    case 'P': return v.length ? v.length(object_) : 0;
    case 'S': return v.area ? v.area(object_) : 0;
    case 'I': return v.key ? v.key(object_) : 0;
    // The geographic callback gives radians, turned into degrees here.
    case 'B': return v.geoPoint && v.geoPoint(object_, &a, &b) ? a * 180 / kPi : 0;
    case 'L': return v.geoPoint && v.geoPoint(object_, &a, &b) ? b * 180 / kPi : 0;
    case 'X': return v.planePoint && v.planePoint(object_, &a, &b) ? a : 0;
    case 'Y': return v.planePoint && v.planePoint(object_, &a, &b) ? b : 0;
  }
  return 0;
}

// Finds the semantic's value in the object, or returns the fallback when there is no object, a
// callback is missing, the object is not described or the code does not occur.
double Parser::SemanticValue(uint32_t code, double fallback) {
  const RscObjectValueAccess& v = gObjectValues;
  if (!object_ || !v.described || !v.semanticAmount || !v.semanticCode || !v.semanticNumber ||
      !v.described(object_))
    return fallback;
  // Repeated values are combined only directly inside an aggregate. In "MAX(2*#5(0))" the current
  // node is the product, so the first occurrence alone counts.
  const uint8_t op = N(current_).Operation;
  const bool all = IsAggregate(op) && rsc_->GetSemReply(int(code)) == 1;
  const int amount = v.semanticAmount(object_);
  int found = 0;
  double combined = 0;
  for (int n = 1; n <= amount; ++n) {
    if (uint32_t(v.semanticCode(object_, n)) != code) continue;
    const double value = double(float(v.semanticNumber(object_, n)));
    if (!all) return value;
    if (!found)
      combined = value;
    else if (op == kMax)
      combined = std::max(combined, value);
    else if (op == kMin)
      combined = std::min(combined, value);
    else
      combined += value;
    ++found;
  }
  if (!found) return fallback;
  // The occurrences become one operand. With values 1 and 3, "ARM(#5(0),4)" averages 2 and 4 to 3,
  // not the three numbers.
  return op == kArm ? combined / found : combined;
}

// "#code(default)": the code (decimal digits; the run of digits and "."
// after "#" is passed), "(" at once, a default number; scanning resumes one
// character after the run of digits and "." that follows the default's
// first character.
bool Parser::Semantic() {
  size_t p = at_ + 1;
  if (!IsDigit(text_[p])) return Fail(kFormulaErrSemantic), false;
  uint64_t code = 0;
  // The cap stops a long run of digits from overflowing and still lies above 65500, so such a code
  // is refused below.
  for (size_t q = p; IsDigit(text_[q]); ++q) code = std::min<uint64_t>(code * 10 + uint64_t(text_[q] - '0'), 1u << 20);
  while (IsRun(text_[p])) ++p;
  if (text_[p] != '(') return Fail(kFormulaErrSemantic), false;
  ++p;
  float fallback = 0;
  if (!ReadFloat(text_ + p, fallback)) return Fail(kFormulaErrSemantic), false;
  // Codes above 65500 name no semantic.
  if (code < 1 || code > 65500 || !rsc_ || !rsc_->GetTabSem(uint32_t(code)))
    return Fail(kFormulaErrSemantic), false;
  const int type = rsc_->GetSemType(uint32_t(code));
  if (type != 1 && type != 18) return Fail(kFormulaErrSemantic), false;
  // For "#5(-1.5)" this passes the minus, then the run "1.5", then the closing bracket. The tests
  // for NUL keep the scan inside the text.
  if (text_[p]) ++p;
  while (IsRun(text_[p])) ++p;
  if (text_[p]) ++p;
  at_ = p;
  return Operand(SemanticValue(uint32_t(code), double(fallback)));
}

struct Name {
  const char* text;
  uint8_t op;
  bool aggregate;
};
// No name is the start of another, so the order of entries does not matter. Names without "(" are
// the aggregates.
constexpr Name kFunctions[] = {
    {"ABS(", kAbs, false},     {"ARM", kArm, true},        {"COS(", kCos, false},  {"CTG(", kCtg, false},
    {"MAX", kMax, true},       {"MIN", kMin, true},        {"POW2(", kPow2, false}, {"POW3(", kPow3, false},
    {"SIN(", kSin, false},     {"SQRT2(", kSqrt2, false},  {"SQRT3(", kSqrt3, false}, {"TG(", kTg, false},
};

bool StartsWith(const char* text, const char* name) { return std::strncmp(text, name, std::strlen(name)) == 0; }

// Parses the whole text and returns the number of nodes used, or 0 after an error. The outputs are
// written only on failure.
int Parser::Run(int32_t& error, int32_t& position) {
  // Bracket counts first.
  int round = 0, square = 0, curly = 0;
  // Compares totals only, including the brackets of "#code(default)"; order and nesting are left
  // to CloseBracket.
  for (const char* c = text_; *c; ++c) {
    round += *c == '(' ? 1 : *c == ')' ? -1 : 0;
    square += *c == '[' ? 1 : *c == ']' ? -1 : 0;
    curly += *c == '{' ? 1 : *c == '}' ? -1 : 0;
  }
  auto done = [&](int result) {
    if (!result) {
      error = error_;
      position = int32_t(std::min<size_t>(at_, INT32_MAX));
    }
    return result;
  };
  if (round || square || curly) return error_ = kFormulaErrBracket, done(0);
  if (!NewNode(current_)) return done(0);

  while (char c = text_[at_]) {
    const char* here = text_ + at_;
    bool ok = true;
    size_t next = at_ + 1;
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
    } else if (IsDigit(c)) {
      float value = 0;
      if (!ReadFloat(here, value)) return error_ = kFormulaErrSyntax, done(0);
      while (IsRun(text_[next])) ++next;
      ok = Operand(double(value));
    } else if (c == '#') {
      if (!Semantic()) return done(0);
      // Semantic has already moved at_, so the common step at the end of the loop must be skipped.
      continue;
    } else if (c == '(' || c == '[' || c == '{') {
      ok = OpenBracket(c == '(' ? 1 : c == '[' ? 2 : 3);
    } else if (c == ')' || c == ']' || c == '}') {
      ok = CloseBracket(c == ')' ? 1 : c == ']' ? 2 : 3);
    } else if (c == '*' || c == '/') {
      ok = Multiply(c == '/');
    } else if (c == '+' || c == '-') {
      ok = Add(c == '-');
    } else if (c == ',') {
      ok = Comma();
    } else if (c >= 'A' && c <= 'Z') {
      const Name* function = nullptr;
      // Functions are tried before "PI" and the single letters; otherwise "POW2(" would be taken
      // as the object value P, and "SIN(" as S.
      for (const Name& f : kFunctions)
        if (StartsWith(here, f.text)) function = &f;
      if (function) {
        ok = Function(function->op, function->aggregate);
        next = at_ + std::strlen(function->text);
      } else if (StartsWith(here, "PI")) {
        ok = Operand(kPi);
        next = at_ + 2;
      } else if (c == 'P' || c == 'S') {
        ok = Operand(ObjectValue(c));
      } else if (StartsWith(here, "ID")) {
        ok = Operand(ObjectValue('I'));
        next = at_ + 2;
      } else if (StartsWith(here, "B1") || StartsWith(here, "L1") || StartsWith(here, "X1") ||
                 StartsWith(here, "Y1")) {
        ok = Operand(ObjectValue(c));
        next = at_ + 2;
      } else if (StartsWith(here, "XC") || StartsWith(here, "YC") || StartsWith(here, "BC") ||
                 StartsWith(here, "LC")) {
        const double fixed = c == 'X' ? -111 : c == 'Y' ? -1111 : c == 'B' ? -11111 : -111111;
        ok = Operand(object_ ? fixed : 1);
        next = at_ + 2;
      } else {
        return error_ = kFormulaErrSyntax, done(0);
      }
    } else {
      return error_ = kFormulaErrSyntax, done(0);
    }
    if (!ok) return done(0);
    at_ = next;
  }

  // An empty text or "SIN()" leaves a node without operands, and "2 3" leaves a value node with
  // two because no operator joined them; both are syntax errors.
  for (int n = 1; n <= count_; ++n) {
    const FORMNODE& node = N(n);
    if (node.Count < 1 || (node.Operation == kValue && node.Count >= 2)) return error_ = kFormulaErrSyntax, done(0);
  }
  return count_;
}

// The value of a ready node by its operation; false when it cannot be computed.
bool Compute(const FORMNODE& node, double& out) {
  const int count = std::min<int>(node.Count, kFormulaOperands);
  if (count < 1) return false;
  const FORMOPERAND* o = node.Operands;
  double x = o[0].Value;
  auto nearZero = [](double v) { return v > -0.00001 && v < 0.00001; };
  switch (node.Operation) {
    case kValue: out = x; return true;
    case kSum:
      // The first operand may carry a mark too: "-5" is a sum with one subtracted operand, and
      // likewise "/2" is a product giving 0.5.
      out = o[0].Sign ? -x : x;
      for (int i = 1; i < count; ++i) out += o[i].Sign ? -o[i].Value : o[i].Value;
      return true;
    case kArm:
      out = 0;
      for (int i = 0; i < count; ++i) out += o[i].Value;
      out /= count;
      return true;
    case kProduct:
      if (o[0].Sign) {
        // Divisors within 0.00001 of zero fail the whole formula instead of giving infinity.
        if (nearZero(x)) return false;
        out = 1 / x;
      } else {
        out = x;
      }
      for (int i = 1; i < count; ++i) {
        if (o[i].Sign) {
          if (nearZero(o[i].Value)) return false;
          out /= o[i].Value;
        } else {
          out *= o[i].Value;
        }
      }
      return true;
    case kAbs: out = std::fabs(x); return true;
    case kMax:
    case kMin:
      out = x;
      for (int i = 1; i < count; ++i)
        out = node.Operation == kMax ? std::max(out, o[i].Value) : std::min(out, o[i].Value);
      return true;
    case kSin: out = std::sin(x * kDegree); return true;
    case kCos: out = std::cos(x * kDegree); return true;
    case kTg:
      if (x > 90 || x < -90) x -= std::trunc(x / 90) * 90;
      if (x > 89 || x < -89) return false;
      out = std::tan(x * kDegree);
      return true;
    case kCtg: {
      // The cotangent repeats every 180 degrees, so 200 becomes 20. Angles within one degree of
      // the poles at 0 and 180 are then refused.
      if (x > 180 || x < 1) x -= std::trunc(x / 180) * 180;
      if (x > 179 || x < 1) return false;
      const double a = x * kDegree;
      out = std::cos(a) / std::sin(a);
      return true;
    }
    case kSqrt2:
      // A negative argument has no real root: the formula fails.
      if (nearZero(x) || x < 0) return false;
      out = std::sqrt(x);
      return true;
    // pow gives NaN for a negative base with a fractional exponent, so SQRT3(-8) fails.
    case kSqrt3: out = std::pow(x, 0.3333333333333333); return !std::isnan(out);
    case kPow2: out = x * x; return true;
    case kPow3: out = x * x * x; return true;
  }
  return false;
}

}  // namespace

// Affects formulas read afterwards; trees already built keep the values they were given.
void InstallRscObjectValueAccess(const RscObjectValueAccess& access) { gObjectValues = access; }
const RscObjectValueAccess& RscObjectValues() { return gObjectValues; }

// Builds the tree in nodes, which must have room for kFormulaNodes elements. error is left alone
// on success, so a caller that wants to test it must clear it first.
int FormulaRead(TMapRsc* rsc, TObjectInfo* object, const char* text, int32_t* error, FORMNODE* nodes,
                int32_t* position) {
  int32_t ownError = 0, ownPosition = 0;
  if (!error) error = &ownError;
  if (!position) position = &ownPosition;
  *position = 0;
  if (!text || !nodes) return *error = kFormulaErrSyntax, 0;
  Parser parser(rsc, object, text, nodes);
  return parser.Run(*error, *position);
}

// Computes nodes whose operands are ready, in repeated passes, and hands each result to the parent
// until a node without parent gives the answer. In "2+3*4" the first pass computes the product,
// node 2, and the second the sum, node 1. The nodes are changed on the way.
int FormulaCalculate(FORMNODE* nodes, int count, double& result) {
  if (!nodes || count < 1) return 0;
  count = std::min(count, kFormulaNodes);
  double last = 0;
  bool any = false;
  bool progressed = true;
  while (progressed) {
    progressed = false;
    int evaluated = 0;
    for (int n = 0; n < count; ++n) {
      FORMNODE& node = nodes[n];
      if (node.State == 5) {
        ++evaluated;
        continue;
      }
      const int operands = std::min<int>(node.Count, kFormulaOperands);
      bool ready = true;
      for (int i = 0; i < operands; ++i)
        if (node.Operands[i].Kind == 1) ready = false;
      if (!ready) continue;
      double value = 0;
      if (!Compute(node, value)) return 0;
      last = value;
      any = true;
      if (node.Parent < 1) {
        result = value;
        return 1;
      }
      // A parent number beyond count would lie outside the nodes given.
      if (node.Parent <= count) {
        FORMNODE& parent = nodes[node.Parent - 1];
        const int parentOperands = std::min<int>(parent.Count, kFormulaOperands);
        for (int i = 0; i < parentOperands; ++i)
          if (parent.Operands[i].Link == node.Number) {
            // The value replaces the link's wait, while Sign stays, so subtraction or division
            // still applies in the parent.
            parent.Operands[i].Value = value;
            parent.Operands[i].Kind = 2;
          }
      }
      // State 5 marks a finished node, so later passes count it without computing it again.
      node.State = 5;
      progressed = true;
      ++evaluated;
    }
    if (evaluated == count) {
      // Reached when the nodes are finished without a root having returned; the last computed
      // value then stands as the result.
      if (!any) return 0;
      result = last;
      return 1;
    }
  }
  // A pass without progress means the remaining nodes wait for links that will never be filled,
  // such as a cycle.
  return 0;
}

// Reads and computes in one call; value is written only on success. A result of 0 with error still
// 0 means the text was parsed but could not be computed, such as a division by zero.
int FormulaValue(TMapRsc* rsc, TObjectInfo* object, const char* text, double& value, int32_t* error,
                 int32_t* position) {
  int32_t ownError = 0;
  if (!error) error = &ownError;
  *error = 0;
  FORMNODE nodes[kFormulaNodes];
  std::memset(nodes, 0, sizeof nodes);
  int count = FormulaRead(rsc, object, text, error, nodes, position);
  if (!count) return 0;
  return FormulaCalculate(nodes, count, value);
}

}  // namespace kst
