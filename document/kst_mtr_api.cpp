// Exported functions of height matrices in a document: opening and
// creating matrices as documents, names and descriptions, view settings,
// the document's height palette and ranges, and header values.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "document/kst_mtr_api_shared.h"
#include "kstmap/mtr.h"
#include "matrix/kst_mtr.h"
#include "platform/kst_guard.h"
#include "platform/kst_text.h"

#include "document/kst_mtrheader.h"

using kst::Doc;
using kst::mtrapi::Handle;
using kst::mtrapi::Wide;

namespace {

// The chain item of matrix n, or null without a document. It holds what the document keeps per
// matrix, such as the element size, the frame in metres and the value kind, so calls that need
// only those values stop here and do not ask for the matrix itself.
kst::RMFCHAIN* Item(HMAP hMap, int n) {
  kst::TKestrum* doc = Doc(hMap);
  return doc ? doc->GetMtrChain(n) : nullptr;
}
// Null has two causes: no chain item for n, or an item whose GetMtr gives no matrix. Callers that
// must tell the two apart test Item first, as mapGetMtrMeasure and mapGetMtrShowRange do.
kst::TMtr* Matrix(HMAP hMap, int n) {
  kst::RMFCHAIN* item = Item(hMap, n);
  return item ? item->GetMtr() : nullptr;
}
// The colours belong to the document's paint control: callers use the pointer within one call and
// never free it. There is no matrix number because the palette is shared by the whole document.
kst::TBaseColors* Palette(HMAP hMap) {
  kst::TKestrum* doc = Doc(hMap);
  return doc ? &doc->GetPaintControl().GetMtrPalette().Colors() : nullptr;
}

// Fixes the shared helper's last argument to false, so that opening and creating go through the
// same setting here.
kst::TKestrum* OpenDocument(const char16_t* name, int mode) { return kst::mtrapi::OpenDocument(name, mode, false); }

// Creates the matrix on its own first, closes it, then opens the same name as a document. The
// result is therefore an ordinary opened document, and a failure of either half gives null.
kst::TKestrum* CreateDocument(const char16_t* name, BUILDMTW* parm, const MTRPROJECTIONDATA* projection) {
  if (!name || !*name || !parm) return nullptr;
  {
    // The inner block ends the life of this object before OpenDocument runs, so the name is not
    // held by two matrix objects at once. Keep the reopening outside the braces.
    kst::TMtr mtr;
    if (!mtr.Create(name, parm, projection)) return nullptr;
    mtr.Close(1);
  }
  return OpenDocument(name, int(0x40000000));
}

// The short record with 4-byte elements.
BUILDMTW FromShort(const void* parm) { return kst::mtrapi::FromShort(parm, true); }

int Describe(HMAP hMap, int n, MTRDESCRIBE* describe) {
  kst::TKestrum* doc = Doc(hMap);
  return doc ? doc->GetMtrDescribe(n, describe) : 0;
}

// Fills the narrow record first and converts it into the caller's wide one. Both steps must
// succeed for 1; when Describe fails, the conversion is skipped and out is left as it was.
int DescribeUn(HMAP hMap, int n, MTRDESCRIBEUN* out) {
  if (!out) return 0;
  MTRDESCRIBE d;
  // Clears the whole record, so fields that Describe does not fill reach the conversion as zeros
  // and not as stack contents.
  std::memset(&d, 0, sizeof d);
  return Describe(hMap, n, &d) && kst::mtrapi::DescribeToWide(d, *out) ? 1 : 0;
}

// The text goes into one static buffer that serves all documents and matrix numbers. The caller
// must not free it and should copy it before asking for another name.
const char* NameAnsi(HMAP hMap, int n) {
  static char buffer[1024];
  kst::TKestrum* doc = Doc(hMap);
  return doc ? kst::mtrapi::NameToAnsi(buffer, doc->GetMtrName(n)) : nullptr;
}

// Unlike NameAnsi, the text goes into the caller's own buffer, with size passed on as the limit.
int NameUn(HMAP hMap, int n, WCHAR* name, int size) {
  kst::TKestrum* doc = Doc(hMap);
  return doc ? kst::mtrapi::CopyName(doc->GetMtrName(n), name, size) : 0;
}

// Looks only in the document's matrix chain. Without a document the result is 0, so 0 cannot be
// used as a found number.
int NumberByName(HMAP hMap, const char16_t* name) {
  kst::TKestrum* doc = Doc(hMap);
  return doc ? kst::mtrapi::NumberByName(&doc->mtrChain, name) : 0;
}

// The colours may be null, because callers pass the result of Palette untested; the shared helper
// has to keep accepting that. The shown flag alone separates the palette in use from the standard
// one.
int CopyColours(const kst::TBaseColors* colours, COLORREF* out, int count, bool shown) {
  return kst::mtrapi::CopyColours(colours, out, count, shown, true);
}

int ColorDesc(HMAP hMap, int n, int index, MTRCOLORDESCEX* desc) {
  kst::TKestrum* doc = Doc(hMap);
  return doc ? doc->GetMtrColorDesc(n, index, desc) : 0;
}

}  // namespace

extern "C" {

// ---- opening, creating and closing ----
KST_API HMAP mapOpenMtrUn(const WCHAR* name, int32_t mode) {
  // Only a null name is refused here. An empty one goes on to the opener, whereas CreateDocument
  // turns it away itself.
  return KST_TRY(HMAP(0), name, Handle(OpenDocument(name, mode)));
}
KST_API HMAP mapOpenMtr(const char* name, int32_t mode) {
  std::u16string wide;
  // Wide is both test and conversion: it must run before wide.c_str() is read, so it stands in the
  // condition. The string is declared outside the macro to outlive the open call.
  return KST_TRY(HMAP(0), Wide(name, wide), Handle(OpenDocument(wide.c_str(), mode)));
}
KST_API void mapCloseMtr(HMAP hMap, int32_t n) { KST_TRY_VOID(Doc(hMap), Doc(hMap)->CloseMtr(n)); }
KST_API HMAP mapCreateMtwUn(const WCHAR* name, BUILDMTW* parm, const MTRPROJECTIONDATA* projection) {
  return KST_TRY(HMAP(0), name && parm, Handle(CreateDocument(name, parm, projection)));
}
KST_API HMAP mapCreateMtw(const char* name, BUILDMTW* parm, const MTRPROJECTIONDATA* projection) {
  std::u16string wide;
  // The record is tested before the name, so a null record costs no conversion. CreateDocument
  // tests both again, which also covers a name that converts to an empty string.
  return KST_TRY(HMAP(0), parm && Wide(name, wide), Handle(CreateDocument(wide.c_str(), parm, projection)));
}
// Takes the short record, widens it into a local full record and continues as mapCreateMtw. The
// local lives only for this call, so nothing below may keep its address.
KST_API HMAP mapCreateMtrEx(const char* name, const void* parm, const MTRPROJECTIONDATA* projection) {
  if (!parm) return 0;
  BUILDMTW b = FromShort(parm);
  return mapCreateMtw(name, &b, projection);
}
KST_API HMAP mapCreateMtr(const char* name, const void* parm) { return mapCreateMtrEx(name, parm, nullptr); }

// ---- count, numbers and names ----
KST_API int32_t mapGetMtrCount(HMAP hMap) { return KST_TRY(0, Doc(hMap), Doc(hMap)->GetMtrCount()); }
KST_API int32_t mapGetActiveMtr(HMAP hMap) { return KST_TRY(0, Doc(hMap), Doc(hMap)->GetMtrCurrentNumber()); }
KST_API int32_t mapSetActiveMtr(HMAP hMap, int32_t n) {
  // The comma expression drops whatever the setter gives and yields 1. Success here means that the
  // document exists, not that n was accepted; mapGetActiveMtr tells which matrix is active
  // afterwards.
  return KST_TRY(0, Doc(hMap), (Doc(hMap)->SetMtrCurrentNumber(n), 1));
}
KST_API const char* mapGetMtrName(HMAP hMap, int32_t n) {
  // The condition is plain true because NameAnsi tests the document itself.
  return KST_TRY(static_cast<const char*>(nullptr), true, NameAnsi(hMap, n));
}
KST_API int32_t mapGetMtrNameUn(HMAP hMap, int32_t n, WCHAR* name, int32_t size) {
  return KST_TRY(0, true, NameUn(hMap, n, name, size));
}
KST_API int32_t mapGetMtrNumberByNameUn(HMAP hMap, const WCHAR* name) {
  return KST_TRY(0, true, NumberByName(hMap, name));
}
KST_API int32_t mapGetMtrNumberByName(HMAP hMap, const char* name) {
  std::u16string wide;
  return KST_TRY(0, Wide(name, wide), NumberByName(hMap, wide.c_str()));
}
KST_API int32_t mapGetMtrDescribe(HMAP hMap, int32_t n, MTRDESCRIBE* describe) {
  return KST_TRY(0, true, Describe(hMap, n, describe));
}
KST_API int32_t mapGetMtrDescribeUn(HMAP hMap, int32_t n, MTRDESCRIBEUN* describe) {
  return KST_TRY(0, true, DescribeUn(hMap, n, describe));
}

// ---- view, order and shading ----
KST_API int32_t mapGetMtrView(HMAP hMap, int32_t n) { return KST_TRY(-1, Doc(hMap), Doc(hMap)->CheckMtrView(n)); }
KST_API int32_t mapSetMtrView(HMAP hMap, int32_t n, int32_t view) {
  // Requires the chain item and not just the document, so a number without a matrix entry gives 0.
  // An item also implies a document, which makes the second lookup of the handle valid.
  return KST_TRY(0, Item(hMap, n), Doc(hMap)->SetMtrView(n, view));
}
KST_API int32_t mapGetMtrTransparent(HMAP hMap, int32_t n) {
  return KST_TRY(-1, Doc(hMap), Doc(hMap)->GetMtrTransparent(n));
}
KST_API int32_t mapSetMtrTransparent(HMAP hMap, int32_t n, int32_t value) {
  return KST_TRY(-1, Doc(hMap), Doc(hMap)->SetMtrTransparent(n, value));
}
KST_API int32_t mapGetMtrViewOrder(HMAP hMap, int32_t n) {
  // Passes -1 where the setter passes 0 or 1, and raises a negative answer to 0. A caller
  // therefore cannot tell a failure from order 0.
  return KST_TRY(0, Doc(hMap), std::max(0, Doc(hMap)->MtrViewOrder(n, -1)));
}
KST_API int32_t mapSetMtrViewOrder(HMAP hMap, int32_t n, int32_t order) {
  // Any order but 0 becomes 1: 5 gives 1, and so does -1. This keeps a caller's -1 from reaching
  // MtrViewOrder, where mapGetMtrViewOrder uses that value for its query.
  return KST_TRY(-1, Doc(hMap), Doc(hMap)->MtrViewOrder(n, order != 0 ? 1 : 0));
}
KST_API int32_t mapChangeOrderMtrShow(HMAP hMap, int32_t from, int32_t to) {
  // Names the matrix chain explicitly, since ChangeOrderRmfShow works on the chain it is given.
  // cntChangeOrderMtrShow takes another way, through the document's own ChangeOrderMtrShow.
  return KST_TRY(0, Doc(hMap), Doc(hMap)->ChangeOrderRmfShow(&Doc(hMap)->mtrChain, from, to));
}
KST_API int32_t mapGetMtrRangeScaleVisible(HMAP hMap, int32_t n, int32_t* lower, int32_t* upper) {
  // The item may be null and is passed on as it is, so the shared helper has to keep accepting a
  // null item. The same holds for the setter below.
  return kst::mtrapi::GetRangeScale(Item(hMap, n), lower, upper);
}
KST_API int32_t mapSetMtrRangeScaleVisible(HMAP hMap, int32_t n, int32_t lower, int32_t upper) {
  return kst::mtrapi::SetRangeScale(Item(hMap, n), lower, upper);
}
// Shading is a setting of the document's paint control, so these four calls take no matrix number
// and act for the whole document.
KST_API int32_t mapGetMtrShadow(HMAP hMap) { return KST_TRY(0, Doc(hMap), Doc(hMap)->GetPaintControl().GetMtrShadow()); }
KST_API int32_t mapSetMtrShadow(HMAP hMap, int32_t mode) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->GetPaintControl().SetMtrShadow(mode));
}
KST_API int32_t mapGetMtrShadowIntensity(HMAP hMap) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->GetPaintControl().GetMtrShadowIntensity());
}
KST_API int32_t mapSetMtrShadowIntensity(HMAP hMap, int32_t intensity) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->GetPaintControl().SetMtrShadowIntensity(intensity));
}
KST_API int32_t mapSetMtrShowVariables(const void* variables) { return variables ? 1 : 0; }
KST_API int32_t mapGetMtrNumberInPoint(HMAP hMap, double x, double y, int32_t k) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->GetMtrNumberInPoint(x, y, k));
}

// ---- the document's height palette and height ranges ----
KST_API int32_t mapGetMtrPaletteCount(HMAP hMap) {
  kst::TBaseColors* c = Palette(hMap);
  return c ? c->GetColorCount() : 0;
}
KST_API int32_t mapGetMtrPalette(HMAP hMap, COLORREF* palette, int32_t count) {
  return CopyColours(Palette(hMap), palette, count, true);
}
// Differs from mapGetMtrPalette only in the last argument, false, which asks for the standard
// colours in place of the shown ones.
KST_API int32_t mapGetMtrStandardPalette(HMAP hMap, COLORREF* palette, int32_t count) {
  return CopyColours(Palette(hMap), palette, count, false);
}
KST_API int32_t mapSetMtrPalette(HMAP hMap, const COLORREF* palette, int32_t count) {
  kst::TBaseColors* c = Palette(hMap);
  if (!c || !palette || count < 1) return 0;
  // At most 256 colours are taken: a count of 300 reads the first 256 entries, a count of 16 reads
  // 16. The array must hold at least the smaller of count and 256. A positive answer becomes 1, so
  // the caller does not learn how many were used.
  return c->InitBaseColors(palette, std::min(count, 256)) > 0 ? 1 : 0;
}
KST_API int32_t mapGetMtrBright(HMAP hMap) {
  kst::TBaseColors* c = Palette(hMap);
  // A result of 0 can mean brightness 0 or no document; mapGetMtrContrast has the same double
  // meaning.
  return c ? c->GetBright() : 0;
}
KST_API int32_t mapGetMtrContrast(HMAP hMap) {
  kst::TBaseColors* c = Palette(hMap);
  return c ? c->GetContrast() : 0;
}
KST_API int32_t mapSetMtrBright(HMAP hMap, int32_t bright) {
  kst::TBaseColors* c = Palette(hMap);
  // Gives 1 whenever there is a palette, whatever value was passed; any limiting of the value is
  // left to SetBright.
  return c ? (c->SetBright(bright), 1) : 0;
}
KST_API int32_t mapSetMtrContrast(HMAP hMap, int32_t contrast) {
  kst::TBaseColors* c = Palette(hMap);
  return c ? (c->SetContrast(contrast), 1) : 0;
}
KST_API int32_t mapGetMtrColorStyle(HMAP hMap) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->GetPaintControl().GetMtrPalette().Style());
}
KST_API int32_t mapSetMtrColorStyle(HMAP hMap, int32_t style) {
  return KST_TRY(0, Doc(hMap), (Doc(hMap)->GetPaintControl().SetMtrPaletteStyle(style), 1));
}
KST_API int32_t mapGetMtrColorDescEx(HMAP hMap, int32_t n, int32_t index, MTRCOLORDESCEX* desc) {
  return KST_TRY(0, true, ColorDesc(hMap, n, index, desc));
}
KST_API int32_t mapGetMtrColorDesc(HMAP hMap, int32_t n, int32_t index, MTRCOLORDESC* desc) {
  // The extended record is filled first and three of its fields are copied across. The caller's
  // record is written only on success, so a failed call leaves its old contents.
  MTRCOLORDESCEX d{};
  if (!desc || !KST_TRY(0, true, ColorDesc(hMap, n, index, &d))) return 0;
  desc->Color = d.Color;
  desc->Value = d.Value;
  desc->ValueTo = d.ValueTo;
  return 1;
}
KST_API COLORREF mapSetMtrColor(HMAP hMap, int32_t n, int32_t index, COLORREF colour) {
  // SetMtrColor takes the colour before the index, the reverse of this function's own parameters.
  // Both are integers, so the compiler would accept a swap silently. The failure result 0 is also
  // the value of black.
  return KST_TRY(COLORREF(0), Doc(hMap), Doc(hMap)->SetMtrColor(n, colour, index));
}
KST_API int32_t mapSetMtrHeightRangeEx(HMAP hMap, double lowest, double highest, int32_t flag) {
  kst::TKestrum* doc = Doc(hMap);
  // Written as a negated comparison so that NaN is refused too: any comparison with NaN is false.
  // Equal bounds pass, so 100 to 100 is accepted and 200 to 100 gives 0.
  if (!doc || !(lowest <= highest)) return 0;
  doc->SetUserHeightRange(lowest, highest, flag);
  return 1;
}
KST_API int32_t mapSetMtrHeightRange(HMAP hMap, double lowest, double highest) {
  // The plain form is the extended one with flag 0, so both share the check of the bounds.
  return mapSetMtrHeightRangeEx(hMap, lowest, highest, 0);
}
KST_API int32_t mapGetMtrHeightRange(HMAP hMap, double* lowest, double* highest) {
  kst::TKestrum* doc = Doc(hMap);
  if (!doc || !lowest || !highest) return 0;
  *lowest = doc->GetHeightMin();
  *highest = doc->GetHeightMax();
  return 1;
}
KST_API int32_t mapResetMtrHeightRange(HMAP hMap) {
  return KST_TRY(0, Doc(hMap), (Doc(hMap)->ResetUserHeightRange(), 1));
}
// Sets the range of heights of a single matrix, given in metres and stored in that matrix's own
// units. The document-wide range above is not touched.
KST_API int32_t mapSetMtrShowRange(HMAP hMap, int32_t n, double lowest, double highest) {
  kst::TMtr* mtr = Matrix(hMap, n);
  if (!mtr || !(lowest <= highest)) return 0;
  // Each matrix has its own height unit, so the conversion must be made by the same matrix that
  // stores the bound. mapGetMtrShowRange converts back the same way.
  mtr->Minimum(mtr->HeightMeterToUnit(lowest));
  mtr->Maximum(mtr->HeightMeterToUnit(highest));
  return 1;
}
KST_API int32_t mapGetMtrShowRange(HMAP hMap, int32_t n, double* lowest, double* highest) {
  // Only a missing chain item or output pointer is a failure. An item without a matrix gives 1
  // with both bounds 0, while mapSetMtrShowRange gives 0 in that case.
  if (!Item(hMap, n) || !lowest || !highest) return 0;
  kst::TMtr* mtr = Matrix(hMap, n);
  *lowest = mtr ? mtr->HeightUnitToMeter(mtr->Minimum()) : 0;
  *highest = mtr ? mtr->HeightUnitToMeter(mtr->Maximum()) : 0;
  return 1;
}

// ---- file, header and projection values ----
KST_API int32_t mapGetMtrMeterInElementX(HMAP hMap, int32_t n, double* metres) {
  kst::RMFCHAIN* item = Item(hMap, n);
  if (!item || !metres) return 0;
  *metres = item->ElementX;
  return 1;
}
KST_API int32_t mapGetMtrMeterInElementY(HMAP hMap, int32_t n, double* metres) {
  kst::RMFCHAIN* item = Item(hMap, n);
  if (!item || !metres) return 0;
  *metres = item->ElementY;
  return 1;
}
KST_API int32_t mapGetMtrMapType(HMAP hMap, int32_t n) {
  kst::TMtr* m = Matrix(hMap, n);
  return m ? m->MapType() : 0;
}
KST_API int32_t mapGetMtrScale(HMAP hMap, int32_t n) {
  kst::TMtr* m = Matrix(hMap, n);
  return m ? int32_t(m->Scale()) : 0;
}
KST_API int32_t mapGetMtrMeasure(HMAP hMap, int32_t n) {
  // Three outcomes: -1 when n has no chain item, 0 when the item has no matrix, otherwise the
  // matrix's measure. The 0 is thus shared with a matrix whose measure is 0.
  if (!Item(hMap, n)) return -1;
  kst::TMtr* m = Matrix(hMap, n);
  return m ? int32_t(m->GetMeasure()) : 0;
}
KST_API int32_t mapGetMtrAccuracy(HMAP hMap, int32_t n) {
  kst::TMtr* m = Matrix(hMap, n);
  // The cast drops any fraction: an element size of 2.5 would be reported as 2, and 0.5 as 0. Use
  // mapGetMtrMeterInElementX or its Y counterpart where the exact size matters.
  return m ? int32_t(m->MeterInElement()) : 0;
}
KST_API int32_t mapGetMtrType(HMAP hMap, int32_t n) {
  kst::RMFCHAIN* item = Item(hMap, n);
  return item ? item->ValueKind : 0;
}
KST_API int32_t mapGetMtrEdit(HMAP hMap, int32_t n) {
  kst::TMtr* m = Matrix(hMap, n);
  // The result is the masked bit itself, so a set bit gives 1073741824 and not 1. Test it against
  // 0, never against 1. CreateDocument opens its new matrix with this same bit as the mode.
  return m ? int32_t(m->AccessMode() & 0x40000000u) : 0;
}
KST_API int32_t mapGetMtrWidthInElement(HMAP hMap, int32_t n) {
  kst::TMtr* m = Matrix(hMap, n);
  return m ? m->Width() : 0;
}
// A second name for the width in elements; likewise mapGetMtrElementRow for the height.
KST_API int32_t mapGetMtrElementColumn(HMAP hMap, int32_t n) { return mapGetMtrWidthInElement(hMap, n); }
KST_API int32_t mapGetMtrHeightInElement(HMAP hMap, int32_t n) {
  kst::TMtr* m = Matrix(hMap, n);
  return m ? m->Height() : 0;
}
KST_API int32_t mapGetMtrElementRow(HMAP hMap, int32_t n) { return mapGetMtrHeightInElement(hMap, n); }
// Gives the X1, Y1 corner of the item's frame in metres. It comes from the chain item, so it needs
// no matrix object.
KST_API int32_t mapGetMtrLocation(HMAP hMap, int32_t n, DOUBLEPOINT* location) {
  kst::RMFCHAIN* item = Item(hMap, n);
  if (!item || !location) return 0;
  location->X = item->FrameMeters.X1;
  location->Y = item->FrameMeters.Y1;
  return 1;
}
KST_API int32_t mapGetMtrProjectionDataEx(HMAP hMap, int32_t n, MAPREGISTEREX* reg) {
  kst::TMtr* m = Matrix(hMap, n);
  // Asks for the register record alone; the null arguments stand for the datum and the other
  // parts, which mapGetMtrProjectionDataPro can return.
  return m && reg ? KST_TRY(0, true, m->GetRegister(reg, nullptr, nullptr, nullptr, nullptr)) : 0;
}
KST_API int32_t mapGetMtrDuplicatesCount(HMAP hMap, int32_t n) {
  kst::TMtr* m = Matrix(hMap, n);
  return m ? KST_TRY(0, true, m->GetDuplicatesCount()) : 0;
}

// ---- user name, flags, size, time and placement ----
KST_API int32_t mapGetMtrUserNameUn(HMAP hMap, int32_t n, WCHAR* name, int32_t size) {
  kst::TMtr* m = Matrix(hMap, n);
  return KST_TRY(0, m, kst::mtrheader::UserNameToWide(*m, name, size));
}
KST_API const char* mapGetMtrUserName(HMAP hMap, int32_t n) {
  kst::TMtr* m = Matrix(hMap, n);
  // Hands out the matrix's own pointer, so the caller must not free it or keep it after the matrix
  // is closed. The wide form above writes to the caller's buffer instead.
  return m ? m->UserName() : nullptr;
}
KST_API int32_t mapSetMtrUserNameUn(HMAP hMap, int32_t n, const WCHAR* name) {
  kst::TMtr* m = Matrix(hMap, n);
  return KST_TRY(0, m && name, kst::mtrheader::SetUserName(*m, name));
}
KST_API int32_t mapSetMtrUserName(HMAP hMap, int32_t n, const char* name) {
  kst::TMtr* m = Matrix(hMap, n);
  std::u16string wide;
  // The conversion stands inside the guarded expression, so it runs only after the matrix and the
  // name have been tested. The comma then passes the converted text to the same setter as the wide
  // form.
  return KST_TRY(0, m && name, (wide = kst::AnsiToUtf16(name), kst::mtrheader::SetUserName(*m, wide.c_str())));
}
KST_API int32_t mapIsMtrGeoSupported(HMAP hMap, int32_t n) {
  // Numbers below 1 are answered with 0 without a lookup. The neighbouring calls pass such numbers
  // on to the chain lookup.
  kst::TMtr* m = n > 0 ? Matrix(hMap, n) : nullptr;
  return m ? m->IsGeo() : 0;
}
KST_API int32_t mapGetMtrCompress(HMAP hMap, int32_t n) {
  kst::TMtr* m = Matrix(hMap, n);
  return m ? m->CompressNumber() : 0;
}
KST_API int32_t mapGetMtrFlagLocationChanged(HMAP hMap, int32_t n) {
  kst::TMtr* m = Matrix(hMap, n);
  return m ? m->GetHeader()->LocationChanged : 0;
}
// The size is returned through a 64-bit pointer because the 32-bit result could not hold 2 GB or
// more; the result only tells success.
KST_API int32_t mapGetMtrFileSize(HMAP hMap, int32_t n, uint64_t* size) {
  kst::TMtr* m = Matrix(hMap, n);
  return KST_TRY(0, m && size, (*size = kst::mtrheader::FileSize(*m), 1));
}
KST_API int32_t mapGetMtrSystemTime(HMAP hMap, int32_t n, SYSTEMTIME* time) {
  kst::TMtr* m = Matrix(hMap, n);
  return KST_TRY(0, m && time, m->GetSystemTime(*time));
}
KST_API int32_t mapSetMtrLocation(HMAP hMap, int32_t n, const DOUBLEPOINT* location) {
  // Goes through the document and the number, not the matrix alone, since the document keeps its
  // own frame for the matrix, which mapGetMtrLocation reads.
  return KST_TRY(0, Doc(hMap) && location, kst::mtrheader::SetLocation(*Doc(hMap), n, *location));
}
KST_API int32_t mapGetSouthWestMtrPlane(HMAP hMap, int32_t n, double* x, double* y) {
  kst::TMtr* m = Matrix(hMap, n);
  return KST_TRY(0, m && x && y, m->WhereSouthWestBlockPlane(*x, *y));
}
KST_API int32_t mapWhereSouthWestMtrPlane(HMAP hMap, int32_t n, double* x, double* y) {
  return mapGetSouthWestMtrPlane(hMap, n, x, y);
}

// ---- coordinate system ----
KST_API int32_t mapGetMtrProjectionData(HMAP hMap, int32_t n, MTRPROJECTIONDATA* data) {
  kst::TMtr* m = Matrix(hMap, n);
  return KST_TRY(0, m && data, m->GetProjectionData(data));
}
KST_API int32_t mapGetMtrProjectionDataPro(HMAP hMap, int32_t n, MAPREGISTEREX* reg, DATUMPARAM* datum,
                                           ELLIPSOIDPARAM* ellipsoid, int32_t* kind, LOCALTRANSFORM* local) {
  // Cleared before anything can fail, so the caller never reads an old kind after a failed call.
  if (kind) *kind = 0;
  // The kind and the local transform are useful only as a pair: if either pointer is null, both
  // are dropped and the remaining values are still fetched. This must follow the clearing above,
  // which needs the caller's pointer.
  if (!kind || !local) kind = nullptr, local = nullptr;
  return KST_TRY(0, Doc(hMap), Doc(hMap)->GetMtrProjectionDataEx(n, reg, datum, ellipsoid, kind, local));
}
KST_API int32_t mapSetMtrProjectionData(HMAP hMap, int32_t n, const MAPREGISTEREX* reg) {
  kst::TMtr* m = Matrix(hMap, n);
  // The caller must fill in Length beforehand, and it must match exactly; a record of another size
  // is refused before it is read any further. The pointer is tested first, as Length is read
  // through it.
  return KST_TRY(0, m && reg && reg->Length == kst::mtrheader::kRegisterLength, m->SetRegister(reg, nullptr, nullptr, 0, nullptr));
}
KST_API int32_t mapSetMtrProjectionDataEx(HMAP hMap, int32_t n, const MAPREGISTEREX* reg, const DATUMPARAM* datum,
                                          const ELLIPSOIDPARAM* ellipsoid) {
  // The form without a local transform: kind 0 and a null record, with all checks left to the full
  // version.
  return mapSetMtrProjectionDataPro(hMap, n, reg, datum, ellipsoid, 0, nullptr);
}
KST_API int32_t mapSetMtrProjectionDataPro(HMAP hMap, int32_t n, const MAPREGISTEREX* reg, const DATUMPARAM* datum,
                                           const ELLIPSOIDPARAM* ellipsoid, int32_t kind,
                                           const LOCALTRANSFORM* local) {
  // The datum and the ellipsoid are required here, unlike in mapSetMtrProjectionData, which sets
  // the register alone. The local transform may be null and is passed on without a test.
  return KST_TRY(0, Doc(hMap) && reg && reg->Length == kst::mtrheader::kRegisterLength && datum && ellipsoid,
                 Doc(hMap)->SetMtrProjectionDataEx(n, reg, datum, ellipsoid, kind, local));
}
KST_API int32_t mapGetMtrProjectionDataByNameUn(const WCHAR* name, MAPREGISTEREX* reg) {
  return KST_TRY(0, name, kst::mtrheader::ProjectionByName(name, reg));
}
KST_API int32_t mapGetMtrProjectionDataByName(const char* name, MAPREGISTEREX* reg) {
  std::u16string wide;
  return KST_TRY(0, Wide(name, wide), kst::mtrheader::ProjectionByName(wide.c_str(), reg));
}
KST_API int32_t mapGetMtrEllipsoidParam(HMAP hMap, int32_t n, ELLIPSOIDPARAM* ellipsoid) {
  kst::TMtr* m = Matrix(hMap, n);
  // Copies the record out, so later changes to the caller's copy do not reach the matrix;
  // mapSetMtrEllipsoidParam is the way to change it. The datum calls below work alike.
  return m && ellipsoid ? (*ellipsoid = *m->EllipsoidParam(), 1) : 0;
}
KST_API int32_t mapSetMtrEllipsoidParam(HMAP hMap, int32_t n, const ELLIPSOIDPARAM* ellipsoid) {
  kst::TMtr* m = Matrix(hMap, n);
  return KST_TRY(0, m && ellipsoid, (m->EllipsoidParam(ellipsoid), 1));
}
KST_API int32_t mapGetMtrDatumParam(HMAP hMap, int32_t n, DATUMPARAM* datum) {
  kst::TMtr* m = Matrix(hMap, n);
  return m && datum ? (*datum = *m->DatumParam(), 1) : 0;
}
KST_API int32_t mapSetMtrDatumParam(HMAP hMap, int32_t n, const DATUMPARAM* datum) {
  kst::TMtr* m = Matrix(hMap, n);
  return KST_TRY(0, m && datum, (m->DatumParam(datum), 1));
}

// ---- reduced copies, processing state, cache ----
KST_API int32_t mapUpdateMtrDuplicates(HMAP hMap, int32_t n) {
  return KST_TRY(0, Doc(hMap), kst::mtrheader::UpdateDuplicates(*Doc(hMap), n));
}
KST_API int32_t mapGetMtrProcessingState(HMAP hMap, int32_t n) {
  kst::TMtr* m = Matrix(hMap, n);
  // The state is narrowed to a signed byte and widened again, so the byte 0xFF arrives as -1 and
  // 0x01 as 1. The setter below returns its state in the same form, so the two results can be
  // compared.
  return m ? int32_t(int8_t(m->GetProcessingState())) : 0;
}
KST_API int32_t mapSetMtrProcessingState(HMAP hMap, int32_t n, int32_t state) {
  kst::TMtr* m = Matrix(hMap, n);
  return m ? int32_t(int8_t(m->SetProcessingState(state))) : 0;
}
KST_API int32_t mapClearMtrCache(HMAP hMap, int32_t n) {
  return KST_TRY(0, Doc(hMap), kst::mtrheader::ClearCache(*Doc(hMap), n));
}

// ---- document height queries and chain order ----
KST_API int32_t cntGetHeightArray(HMAP document, double* heights, int32_t count, const DOUBLEPOINT* first,
                                  const DOUBLEPOINT* last) {
  // At least two heights are needed, one for each end point; a count of 1 gives 0. The array must
  // have room for count values.
  return KST_TRY(0, Doc(document) && heights && count > 1 && first && last,
                 Doc(document)->GetHeightArray(heights, count, first, last));
}
KST_API int32_t cntHeightValuePresence(HMAP document, const DFRAME* frame) {
  return KST_TRY(0, Doc(document), Doc(document)->HeightValuePresence(frame));
}
// Takes the colour before the index, as SetMtqColor does, so the order differs from that of
// mapSetMtrColor.
KST_API COLORREF cntSetMtqColor(HMAP document, int32_t n, COLORREF colour, int32_t index) {
  return KST_TRY(COLORREF(0), Doc(document), Doc(document)->SetMtqColor(n, colour, index));
}
KST_API int32_t cntChangeOrderMtrShow(HMAP document, int32_t from, int32_t to) {
  return KST_TRY(0, Doc(document), Doc(document)->ChangeOrderMtrShow(from, to));
}
KST_API int32_t cntChangeOrderMtqShow(HMAP document, int32_t from, int32_t to) {
  return KST_TRY(0, Doc(document), Doc(document)->ChangeOrderMtqShow(from, to));
}

}  // extern "C"
