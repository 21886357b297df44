// The exported functions over a classifier's formulas, plug-ins, text
// templates and font records.
#include <cstring>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_formula.h"
#include "classifier/kst_rsc_formula_table.h"
#include "classifier/kst_rsc_formula_template.h"
#include "classifier/kst_rsc_interface.h"
#include "classifier/kst_rsc_palette.h"
#include "classifier/kst_rsc_seams.h"
#include "kstmap/rscformula.h"
#include "platform/kst_guard.h"

namespace {

using kst::TMapRsc;
// Short name for the function that turns a classifier handle into its TMapRsc.
constexpr auto R = kst::RscOfHandle;

// Objects are reached through a table of installed functions, so this code does not depend on the
// object's own module. A null handle or a function not installed gives null, and RscOfObject
// passes that null on.
kst::TObjectInfo* O(HOBJ h) {
  const kst::RscObjectValueAccess& v = kst::RscObjectValues();
  return h && v.object ? v.object(h) : nullptr;
}
TMapRsc* RscOfObject(kst::TObjectInfo* o) {
  const kst::RscObjectValueAccess& v = kst::RscObjectValues();
  return o && v.resource ? v.resource(o) : nullptr;
}
// Lets a caller leave out the error word: own stands in for it and must live until the call using
// it ends.
int32_t* Word(int32_t* error, int32_t& own) { return error ? error : &own; }
// F and T view the public records as the internal ones without copying. The assertion below
// compares sizes alone, so a change to the fields of one record must be repeated in the other in
// the same order.
const kst::RSCFORMULE* F(const RSCFORMULE* f) { return reinterpret_cast<const kst::RSCFORMULE*>(f); }
kst::RSCFORMULE* F(RSCFORMULE* f) { return reinterpret_cast<kst::RSCFORMULE*>(f); }
const kst::RSCFONT* T(const RSCFONT* f) { return reinterpret_cast<const kst::RSCFONT*>(f); }
kst::RSCFONT* T(RSCFONT* f) { return reinterpret_cast<kst::RSCFONT*>(f); }
static_assert(sizeof(kst::RSCFORMULE) == sizeof(RSCFORMULE) && sizeof(kst::RSCFONT) == sizeof(RSCFONT));

// The error word is cleared first, so an object without a classifier answers 0 with error 0, and
// value is then left as it was. Callers must pass non-null text and value, which GetFormulaValue
// tests.
int Value(HOBJ h, const char* text, double* value, int32_t* error) {
  int32_t own = 0;
  int32_t* word = Word(error, own);
  *word = 0;
  kst::TObjectInfo* object = O(h);
  TMapRsc* rsc = RscOfObject(object);
  if (!rsc) return 0;
  return kst::FormulaValue(rsc, object, text, *value, word);
}

// Reads the formula with no object, so the text is checked against the classifier alone; the nodes
// are working space, dropped on return.
int Check(HRSC h, const char* text, int32_t* error) {
  int32_t own = 0;
  int32_t* word = Word(error, own);
  *word = 0;
  kst::FORMNODE nodes[kst::kFormulaNodes];
  std::memset(nodes, 0, sizeof nodes);
  return R(h)->ReadFormula(nullptr, text, word, nodes);
}

// Fonts are numbered from 1 and the first match wins: with codes 5, 9, 9 a search for 9 answers 2.
// The answer is the font's number, or 0 when the code is 0, is not found or the record cannot be
// read.
int FontByCode(TMapRsc* rsc, int code, RSCFONT* font) {
  if (!code) return 0;
  const int count = rsc->GetFontCount();
  for (int n = 1; n <= count; ++n)
    if (rsc->GetFontcode(n) == code) return rsc->GetFont(n, T(font)) ? n : 0;
  return 0;
}

int FontOrder(TMapRsc* rsc, int code) {
  // The comma sets the classifier's error and still returns 0.
  if (!rsc->IsActive()) return rsc->Error(kst::kRscErrBad), 0;
  return rsc->SetTextOrder(code);
}

}  // namespace

extern "C" {

KST_API int GetFormulaValue(HOBJ hObj, const char* text, double* value, int32_t* error) {
  return KST_TRY(0, hObj && text && value, Value(hObj, text, value, error));
}
KST_API int CheckFormula(HRSC hRsc, const char* text, int32_t* error) {
  return KST_TRY(0, hRsc && text, Check(hRsc, text, error));
}
// The object is not part of the condition: with a null handle the text is processed with a null
// object. Unlike Value and Check, this call does not clear the error word itself.
KST_API int AgregateString(HRSC hRsc, HOBJ hObj, const char* text, char* output, int size, int32_t* error) {
  int32_t own = 0;
  return KST_TRY(0, hRsc, R(hRsc)->AgregateString(O(hObj), text, output, size, *Word(error, own)));
}
KST_API int AgregateStringUn(HRSC hRsc, HOBJ hObj, const WCHAR* text, WCHAR* output, int size, int32_t* error) {
  int32_t own = 0;
  return KST_TRY(0, hRsc, R(hRsc)->AgregateStringUn(O(hObj), text, output, size, *Word(error, own)));
}

KST_API int mapGetRscFormuleCount(HRSC hRsc) { return KST_TRY(0, hRsc, R(hRsc)->GetFormulaCount()); }
KST_API int mapGetRscFormuleCodeByNumber(HRSC hRsc, int number) {
  return KST_TRY(0, hRsc, R(hRsc)->GetFormulaCodeByNumber(number));
}
// The record is filled in place through F, so formula must be non-null; the code is passed on as
// unsigned.
KST_API int mapGetRscDescribeFormuleByCode(HRSC hRsc, RSCFORMULE* formula, int code) {
  return KST_TRY(0, hRsc && formula, R(hRsc)->DescribeFormuleByCode(F(formula), uint32_t(code)));
}
KST_API const WCHAR* mapGetRscTextFormuleByCode(HRSC hRsc, int code) {
  return KST_TRY(static_cast<const WCHAR*>(nullptr), hRsc, R(hRsc)->GetFormulaTextByCode(uint32_t(code)));
}
// Only the handle is tested here: formula, text and error reach SetFormula as given, null
// included.
KST_API int mapSetRscFormula(HRSC hRsc, const RSCFORMULE* formula, const WCHAR* text, int32_t* error) {
  return KST_TRY(0, hRsc, R(hRsc)->SetFormula(F(formula), text, error));
}
// Despite its name, ignored is passed on to ReplaceFormulaText as its second argument.
KST_API int mapReplaceRscFormulaText(HRSC hRsc, int code, int ignored, const WCHAR* text) {
  return KST_TRY(0, hRsc, R(hRsc)->ReplaceFormulaText(uint32_t(code), uint32_t(ignored), text));
}
KST_API int mapSetRscFormulaToSemantic(HRSC hRsc, int code, int semantic) {
  return KST_TRY(0, hRsc, R(hRsc)->SetFormulaToSemantic(uint32_t(code), uint32_t(semantic)));
}

KST_API int mapCountRscFormulaLibraries(HRSC hRsc) { return KST_TRY(0, hRsc, R(hRsc)->CountFormulaLibraries()); }
KST_API int mapOpenRscFormulaLibrary(HRSC hRsc, const WCHAR* name, int required) {
  return KST_TRY(0, hRsc, R(hRsc)->OpenFormulaLibrary(name, required));
}
// The null is cast so that the fallback has the same pointer type as the result.
KST_API void* mapGetRscFormulaLibraryFunction(HRSC hRsc, int number) {
  return KST_TRY(static_cast<void*>(nullptr), hRsc, R(hRsc)->GetFormulaLibraryFunction(number));
}
KST_API const WCHAR* mapGetRscFormulaLibraryName(HRSC hRsc, int number) {
  return KST_TRY(static_cast<const WCHAR*>(nullptr), hRsc, R(hRsc)->GetFormulaLibraryName(number));
}

KST_API int mapGetFontCount(HRSC hRsc) { return KST_TRY(0, hRsc, R(hRsc)->GetFontCount()); }
// Takes a font's number, while mapGetFontByCode takes its code and answers the number it found.
KST_API int mapGetFont(HRSC hRsc, int number, RSCFONT* font) {
  return KST_TRY(0, hRsc && font, R(hRsc)->GetFont(number, T(font)));
}
KST_API int mapGetFontCode(HRSC hRsc, int number) { return KST_TRY(0, hRsc, R(hRsc)->GetFontcode(number)); }
KST_API int mapGetFontByCode(HRSC hRsc, int code, RSCFONT* font) {
  return KST_TRY(0, hRsc && font, FontByCode(R(hRsc), code, font));
}
KST_API int mapAppendFont(HRSC hRsc, const RSCFONT* font) {
  return KST_TRY(0, hRsc && font, R(hRsc)->AppendFont(T(font)));
}
KST_API int mapReplaceFont(HRSC hRsc, int number, const RSCFONT* font) {
  return KST_TRY(0, hRsc && font, R(hRsc)->ReplaceFont(number, T(font)));
}
// Takes a code and no font record; an inactive classifier gets its error set and the answer is 0.
KST_API int mapSetFontByCode(HRSC hRsc, int code) { return KST_TRY(0, hRsc, FontOrder(R(hRsc), code)); }

}  // extern "C"
