// The arithmetic formula language of classifier formulas: a text over an
// object's values (area, length, key, first point, semantics) parsed into a
// tree of at most 128 nodes and evaluated once. Numbers enter as 32-bit
// floats and the degree conversion of the trigonometric functions uses 3.14;
// stored formulas depend on both.
#ifndef KST_CLASSIFIER_RSC_FORMULA_H
#define KST_CLASSIFIER_RSC_FORMULA_H

#include <cstdint>

namespace kst {

class TMapRsc;
class TObjectInfo;

// Error codes of the parser (and of the 8-bit text template).
enum : int {
  kFormulaErrSyntax = 60220,     // unknown character or name, misplaced comma, empty node
  kFormulaErrSemantic = 60221,   // bad, unknown or non-numeric semantic reference
  kFormulaErrBracket = 60222,    // unbalanced or mismatched brackets, "+"/"-" after "*" in a bracket
  kFormulaErrLimit = 60223,      // a 129th node, an 11th operand of one node, output full
};

inline constexpr int kFormulaNodes = 128;
inline constexpr int kFormulaOperands = 10;

// One operand of a node.
struct FORMOPERAND {
  double Value;
  int32_t Link;  // number of the node that supplies it; 0 for a plain value
  uint8_t Kind;  // 0 empty, 1 waiting for the linked node, 2 value present
  uint8_t Sign;  // additive node: subtract; multiplicative node: divide
};

// One node of a parsed formula; nodes are numbered from 1.
struct FORMNODE {
  FORMOPERAND Operands[kFormulaOperands];
  int32_t Number;
  int32_t Parent;     // 0 for the top node
  uint8_t Operation;  // 0 value, 1 sum, 2 ARM, 3 product, 4 ABS, 5 MAX, 6 MIN,
                      // 7 SIN, 8 COS, 9 TG, 10 CTG, 11 SQRT2, 12 SQRT3, 13 POW2, 14 POW3
  uint8_t Count;      // operands in use, 0..10
  uint8_t Bracket;    // 0 none, 1 "(", 2 "[", 3 "{"
  uint8_t State;      // parsing: 1 closed; evaluating: 5 evaluated
};
static_assert(sizeof(FORMNODE) == 176, "FORMNODE");

// Parses the 8-bit text (ANSI code page) into the caller's nodes (128,
// zeroed) against the classifier's semantics, reading values of the object
// (null: a syntax check, every object value reads as 1 and semantics give
// their defaults). Returns the number of nodes (at least 1), or 0 with the
// error code in *error and, when position is given, the 0-based offset of
// the character at which parsing stopped.
int FormulaRead(TMapRsc* rsc, TObjectInfo* object, const char* text, int32_t* error, FORMNODE* nodes,
                int32_t* position = nullptr);

// Evaluates nodes that FormulaRead made; 1 with the result, or 0 when the
// formula cannot be computed (result unchanged). The nodes are used up.
int FormulaCalculate(FORMNODE* nodes, int count, double& result);

// Parse and evaluate in one step with a private node buffer: 1 with the
// value, 0 with *error set (0 when the text parsed but did not evaluate).
int FormulaValue(TMapRsc* rsc, TObjectInfo* object, const char* text, double& value, int32_t* error,
                 int32_t* position = nullptr);

}  // namespace kst

#endif
