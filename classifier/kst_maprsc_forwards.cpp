// The members of TMapRsc that forward to the same-named rsc... function,
// one line each, all in one place.
#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_access.h"
#include "classifier/kst_rsc_query.h"
#include "classifier/kst_rsc_signs.h"

namespace kst {

// ---- Header fields, object kinds, signs, layers, palettes

int TMapRsc::SetRscObjectCodeType(int type) { return rscSetRscObjectCodeType(this, type); }
// As with the other members here, the object goes on as this and the result comes back unchanged.
// Nothing is checked at this level, so any rule on the arguments is kept by the rsc function; a
// check added here would be missed by code that calls that function directly.
const char* TMapRsc::ClassificatorCode() { return rscClassificatorCode(this); }
int TMapRsc::GetClassificatorLanguage() { return rscGetClassificatorLanguage(this); }
int TMapRsc::SetClassificatorLanguage(int language) { return rscSetClassificatorLanguage(this, language); }
int TMapRsc::ScaleTableNumber() { return rscScaleTableNumber(this); }
int TMapRsc::MaxKey() { return rscMaxKey(this); }
int TMapRsc::SetMaxKey() { return rscSetMaxKey(this); }
// excode is unsigned but local is int. The two stand side by side in several calls of this group,
// and C++ converts between them silently, so a swapped pair still compiles.
int TMapRsc::GetObjIncode(uint32_t excode, int local) { return rscGetObjIncode(this, excode, local); }
int TMapRsc::GetNextObjIncode(uint32_t excode, int after) { return rscGetNextObjIncode(this, excode, after); }
int TMapRsc::CheckObjectCode(uint32_t excode, int local) { return rscCheckObjectCode(this, excode, local); }
int TMapRsc::GetObjNumber(uint32_t excode, int local) { return rscGetObjNumber(this, excode, local); }
int TMapRsc::GetServObjIncode(int local) { return rscGetServObjIncode(this, local); }
int TMapRsc::GetServObjExcode(int local) { return rscGetServObjExcode(this, local); }
int TMapRsc::CheckFrameCode() { return rscCheckFrameCode(this); }
// The excode comes back as int, while GetObjIncode, CheckObjectCode and GetObjNumber take it as
// uint32_t. Passing the result straight on converts it: a -1 would arrive there as 4,294,967,295,
// so look at the result before using it as an argument.
int TMapRsc::GetObjExcode(int code) { return rscGetObjExcode(this, code); }
int TMapRsc::GetObjSegment(int code) { return rscGetObjSegment(this, code); }
int TMapRsc::GetObjLocal(int code) { return rscGetObjLocal(this, code); }
int TMapRsc::GetObjExtloc(int code) { return rscGetObjExtloc(this, code); }
int TMapRsc::GetObjExtend(int code) { return rscGetObjExtend(this, code); }
const char* TMapRsc::GetObjName(int code) { return rscGetObjName(this, code); }
const char* TMapRsc::GetObjKey(int code) { return rscGetObjKey(this, code); }
int TMapRsc::GetObjIdent(int code) { return rscGetObjIdent(this, code); }
int TMapRsc::GetObjIdentIncode(uint32_t ident) { return rscGetObjIdentIncode(this, ident); }
int TMapRsc::GetElementbyName(const char* name, int kind) { return rscGetElementbyName(this, name, kind); }
// Gives the very address that rscGetTabPar returns, not a copy, and not as const. A write through
// it therefore goes to whatever memory that function points to, unlike the names above, which are
// returned as const char*.
char* TMapRsc::GetTabPar(int code) { return rscGetTabPar(this, code); }
char* TMapRsc::GetPar(int code) { return rscGetPar(this, code); }
int TMapRsc::GetParLength(int code) { return rscGetParLength(this, code); }
int TMapRsc::GetObjFunction(int code) { return rscGetObjFunction(this, code); }
char* TMapRsc::GetTabPrn(int code) { return rscGetTabPrn(this, code); }
char* TMapRsc::GetPrn(int code) { return rscGetPrn(this, code); }
int TMapRsc::GetPrnLength(int code) { return rscGetPrnLength(this, code); }
int TMapRsc::GetTemplateTable(int code, TABLETEMPLATE* table) { return rscGetTemplateTable(this, code, table); }
// code, length and function are three ints in a row, so a wrong order is not caught by the
// compiler. SetTabPrn has the same list in the same order; keep the two alike when either changes.
char* TMapRsc::SetTabPar(int code, int length, int function, const char* parameters) {
  return rscSetTabPar(this, code, length, function, parameters);
}
char* TMapRsc::SetTabPrn(int code, int length, int function, const char* parameters) {
  return rscSetTabPrn(this, code, length, function, parameters);
}
// layer is handed on as given. No base is added or subtracted, so a caller must use the numbering
// that the rsc functions use.
int TMapRsc::GetSegOrder(int layer) { return rscGetSegOrder(this, layer); }
int TMapRsc::SetSegOrder(int layer, int order) { return rscSetSegOrder(this, layer, order); }
const char* TMapRsc::GetSegName(int layer) { return rscGetSegName(this, layer); }
int TMapRsc::SetSegName(int layer, const char* name) { return rscSetSegName(this, layer, name); }
const char* TMapRsc::GetSegShortName(int layer) { return rscGetSegShortName(this, layer); }
char* TMapRsc::GetTabSeg(int layer) { return rscGetTabSeg(this, layer); }
int TMapRsc::GetSegment(int layer, RSCSEGMENT* segment) { return rscGetSegment(this, layer, segment); }
int TMapRsc::GetSegmentObjectCount(int layer) { return rscGetSegmentObjectCount(this, layer); }
int TMapRsc::GetSegmentObjectRealCount(int layer) { return rscGetSegmentObjectRealCount(this, layer); }
int TMapRsc::GetSegmentObjNumber(int layer, int local) { return rscGetSegmentObjNumber(this, layer, local); }
int TMapRsc::DeleteSegment(int layer) { return rscDeleteSegment(this, layer); }
// Both arguments are plain ints, so a reversed call compiles and asks for the move in the opposite
// direction.
int TMapRsc::MoveSegmentObjects(int from, int to) { return rscMoveSegmentObjects(this, from, to); }
int TMapRsc::GetSegmentByName(const char* name) { return rscGetSegmentByName(this, name); }
int TMapRsc::AppendSeg(const RSCSEG* segment) { return rscAppendSeg(this, segment); }
int TMapRsc::AppendSegment(const RSCSEGMENT* segment) { return rscAppendSegment(this, segment); }
int TMapRsc::GetPaletteCount() { return rscGetPaletteCount(this); }
char* TMapRsc::GetPalette(int n) { return rscGetPalette(this, n); }
uint32_t* TMapRsc::GetRscPalette(int i) { return rscGetRscPalette(this, i); }
uint32_t TMapRsc::GetRscColor(int i) { return rscGetRscColor(this, i); }
// The value stands before the index here, whereas SetSegOrder and SetSegName take the index first.
// Both are integers: SetRscColor(3, 0xFF0000) compiles, and asks for colour 3 at index 16,711,680.
uint32_t TMapRsc::SetRscColor(uint32_t colour, int i) { return rscSetRscColor(this, colour, i); }
int TMapRsc::GetRscColorCount() { return rscGetRscColorCount(this); }
int TMapRsc::SetRscColorCount(int n) { return rscSetRscColorCount(this, n); }
uint32_t TMapRsc::GetDefaultColor(int i) { return rscGetDefaultColor(this, i); }
char* TMapRsc::SetDefaultPalette(int n) { return rscSetDefaultPalette(this, n); }
// The pointer does not carry the length of its array, and count is not compared with anything
// here. The caller must make sure that count describes the array it passes.
int TMapRsc::SetRscPalette(const uint32_t* colours, int count) { return rscSetRscPalette(this, colours, count); }
char* TMapRsc::ResetPalette(int n) { return rscResetPalette(this, n); }
int TMapRsc::GetScaleItem(int i) { return rscGetScaleItem(this, i); }
// row comes first and the item within it second; GetScaleItem has the item alone, so changing a
// call from one to the other means adding an argument in front.
int TMapRsc::GetTableScaleItem(int row, int i) { return rscGetTableScaleItem(this, row, i); }

// ---- Semantics, limits and value lists

int TMapRsc::GetSemOrderExcode(int position) { return rscGetSemOrderExcode(this, position); }
const char* TMapRsc::GetSemOrderName(int position) { return rscGetSemOrderName(this, position); }
const char* TMapRsc::GetSemUnit(uint32_t code) { return rscGetSemUnit(this, code); }
int TMapRsc::GetSemValuePoleSize(uint32_t code) { return rscGetSemValuePoleSize(this, code); }
int TMapRsc::GetSemValuePoleDecimal(uint32_t code) { return rscGetSemValuePoleDecimal(this, code); }
int TMapRsc::GetSemReply(int code) { return rscGetSemReply(this, code); }
int TMapRsc::GetSemService(uint32_t code) { return rscGetSemService(this, code); }
// code stands before kind here, but the GetObjCanSem and GetDef... members below take kind before
// code. The two types convert silently, so check the order when copying a call between them.
int TMapRsc::SemanticDescribeEx(RSCSEMANTICEX* semantic, uint32_t code, int kind) {
  return rscSemanticDescribeEx(this, semantic, code, kind);
}
int TMapRsc::GetSemInfo(uint32_t code, APPLYSEMANTIC* apply) { return rscGetSemInfo(this, code, apply); }
int TMapRsc::GetObjPosSemCount(int kind) { return rscGetObjPosSemCount(this, kind); }
int TMapRsc::GetObjMustSemCount(int kind) { return rscGetObjMustSemCount(this, kind); }
// The second argument is a position n, while GetObjCanSem and GetOnlyObjCanSem take a semantic
// code in the same place. An int n would convert to uint32_t without an error, so the compiler
// does not tell these uses apart.
int TMapRsc::GetObjPosSem(int kind, int n) { return rscGetObjPosSem(this, kind, n); }
int TMapRsc::GetObjOnlyPosSemCount(int kind) { return rscGetObjOnlyPosSemCount(this, kind); }
int TMapRsc::GetObjOnlyPosSem(int kind, int n) { return rscGetObjOnlyPosSem(this, kind, n); }
int TMapRsc::GetObjMustSem(int kind, int n) { return rscGetObjMustSem(this, kind, n); }
int TMapRsc::GetObjLimSemCount(int kind) { return rscGetObjLimSemCount(this, kind); }
int TMapRsc::GetObjLimSem(int kind, int n) { return rscGetObjLimSem(this, kind, n); }
int TMapRsc::GetObjCanSem(int kind, uint32_t code) { return rscGetObjCanSem(this, kind, code); }
int TMapRsc::GetOnlyObjCanSem(int kind, uint32_t code) { return rscGetOnlyObjCanSem(this, kind, code); }
char* TMapRsc::GetTabPos(int kind) { return rscGetTabPos(this, kind); }
char* TMapRsc::GetTabLim(int kind) { return rscGetTabLim(this, kind); }
char* TMapRsc::GetTabDef(int kind, uint32_t code) { return rscGetTabDef(this, kind, code); }
char* TMapRsc::CheckTabDef(int kind, uint32_t code) { return rscCheckTabDef(this, kind, code); }
// The three limits travel as float, which holds whole numbers exactly only up to 16,777,216;
// 16,777,217 would come back as 16,777,216. Compare them with that rounding in mind.
float TMapRsc::GetDefMin(int kind, uint32_t code) { return rscGetDefMin(this, kind, code); }
float TMapRsc::GetDefDef(int kind, uint32_t code) { return rscGetDefDef(this, kind, code); }
float TMapRsc::GetDefMax(int kind, uint32_t code) { return rscGetDefMax(this, kind, code); }
int TMapRsc::GetDefValue(int kind, uint32_t code, RSCDEF* value) { return rscGetDefValue(this, kind, code, value); }
// The buffer belongs to the caller, and size is passed on as stated. A size larger than the real
// buffer cannot be noticed at this level.
int TMapRsc::GetDefValueSemantic(int kind, uint32_t code, char* buffer, int size) {
  return rscGetDefValueSemantic(this, kind, code, buffer, size);
}

// ---- Semantic records and the creation record

char* TMapRsc::GetTabSem(uint32_t code) { return rscGetTabSem(this, code); }
const char* TMapRsc::GetSemName(uint32_t code) { return rscGetSemName(this, code); }
const char* TMapRsc::GetSemShortName(uint32_t code) { return rscGetSemShortName(this, code); }
// Both pointers are passed on untested, so a null in either one reaches rscGetRscDescribe as it
// is.
int TMapRsc::GetRscDescribe(RSCCREATE* create, PALETTE256* palette) {
  return rscGetRscDescribe(this, create, palette);
}

// ---- Sign flags

int TMapRsc::SetObjExtsem(int incode, int flag) { return rscSetObjExtsem(this, incode, flag); }

}  // namespace kst
