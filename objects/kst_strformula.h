// Text templates filled from an object's semantics: a template is parsed
// once into tokens ("%#", a semantic code and an optional default text in
// square brackets) and then builds a string for each object it is given.
#ifndef KST_OBJECTS_STRFORMULA_H
#define KST_OBJECTS_STRFORMULA_H

#include <cstdint>

#include "kstmap/objsemantics.h"

namespace kst {

class TObjectInfo;

class TStringFormula {
 public:
  static constexpr int kTokenLimit = 16;

  TStringFormula() { Clear(); }
  void Clear();
  // Parses the template (at most 259 characters); the number of tokens
  // (0..16), 0 for a null template.
  int LoadFormString(const char* text);
  // Fills the template from the object's semantics into output (size
  // bytes, always terminated): each token gives the shown value of the
  // first semantic of its code, else its default; a piece is appended only
  // when it fits whole. 1, or 0 for a null output or a size below 1.
  int BuildString(TObjectInfo* info, char* output, int size);
  int Count() const { return count_; }

 private:
#pragma pack(push, 1)
  struct Token {
    uint32_t Code;
    int32_t Code2;
    int32_t Start;
    int32_t Length;
    char Default[128];
  };
#pragma pack(pop)
  static_assert(sizeof(Token) == 144);
  Token tokens_[32];
  int32_t count_;
  char text_[260];
};

// The templates handed to hosts are listed while they live, so that a
// null, freed or foreign value is refused.
HFORMULA ListFormula(const char* text);
HFORMULA ListFormulaUn(const char16_t* text);
TStringFormula* FormulaOf(HFORMULA h);
void FreeFormula(HFORMULA h);
// mapBuildFormulaStringUn: the characters written, 0 on failure.
int BuildFormulaStringUn(TStringFormula& formula, TObjectInfo& info, char16_t* buffer, int size);
// mapBuildFormulaString: the bytes written, 0 on failure.
int BuildFormulaString(TStringFormula& formula, TObjectInfo& info, char* buffer, int size);

}  // namespace kst

#endif
