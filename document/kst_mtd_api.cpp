// The exported point-matrix functions of documents (kstmap/mtd.h).
#include "kstmap/mtd.h"

#include <string>

#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "document/kst_mapcontrol.h"
#include "document/kst_mtdaccess.h"
#include "matrix/kst_mtd.h"
#include "platform/kst_guard.h"
#include "platform/kst_text.h"

using kst::Doc;
namespace acc = kst::mtdaccess;

namespace {
// An 8-bit name in UTF-16 (at most 1023 characters; null gives "").
std::u16string Wide(const char* name) {
  std::u16string wide = name ? kst::AnsiToUtf16(name) : std::u16string();
  // The cut is made after conversion, so the limit counts UTF-16 units: a name of 1500 units keeps
  // its first 1023.
  if (wide.size() > 1023) wide.resize(1023);
  return wide;
}
// Doc's result is dereferenced untested, so a caller must have checked the document first, as Has
// does or as a condition on Doc(hMap) does.
kst::TMtd* Mtd(HMAP hMap, int number) { return acc::Matrix(*Doc(hMap), number); }
// The handle is the document's own address, so a null document from a failed open or create
// becomes a null handle.
HMAP Handle(kst::TKestrum* document) { return reinterpret_cast<HMAP>(document); }
// The order matters: && stops at a null document before Mtd can dereference it. Functions that
// call a matrix method directly use this as their condition, while those that go through the
// document or acc test the document alone and pass the number on.
bool Has(HMAP hMap, int number) { return Doc(hMap) && Mtd(hMap, number); }
}  // namespace

extern "C" {

// ---- opening, creating, closing ----

KST_API HMAP mapOpenMtd(const char* mtdName, int mode) {
  // The condition is simply true, so a null name is not refused here but reaches OpenDocument as
  // an empty string. The converted text is a temporary that lives until the call ends, so the
  // pointer must not be kept beyond it.
  return KST_TRY(HMAP(0), true, Handle(acc::OpenDocument(Wide(mtdName).c_str(), mode)));
}
KST_API HMAP mapOpenMtdUn(const WCHAR* mtdName, int mode) {
  // Unlike the 8-bit form, a null name is passed on as null.
  return KST_TRY(HMAP(0), true, Handle(acc::OpenDocument(mtdName, mode)));
}
KST_API HMAP mapCreateMtd(const char* mtdName, BUILDMTL* parm, int points, const MTRPROJECTIONDATA* projection) {
  // One point figure goes in and the per-block array is null; the ByBlockPointCount forms do the
  // reverse. projection is not part of the condition, so null reaches CreateDocument.
  return KST_TRY(HMAP(0), mtdName && parm,
                 Handle(acc::CreateDocument(Wide(mtdName).c_str(), parm, points, nullptr, projection)));
}
KST_API HMAP mapCreateMtdUn(const WCHAR* mtdName, BUILDMTL* parm, int points, const MTRPROJECTIONDATA* projection) {
  return KST_TRY(HMAP(0), mtdName && parm, Handle(acc::CreateDocument(mtdName, parm, points, nullptr, projection)));
}
KST_API HMAP mapCreateMtdByBlockPointCount(const char* mtdName, BUILDMTL* parm, const int* counts,
                                           const MTRPROJECTIONDATA* projection) {
  // points is given as 0 and counts takes its place, which is why counts must not be null here.
  // The array comes without a length, so the caller has to make it match the blocks that parm
  // describes.
  return KST_TRY(HMAP(0), mtdName && parm && counts,
                 Handle(acc::CreateDocument(Wide(mtdName).c_str(), parm, 0, counts, projection)));
}
KST_API HMAP mapCreateMtdByBlockPointCountUn(const WCHAR* mtdName, BUILDMTL* parm, const int* counts,
                                             const MTRPROJECTIONDATA* projection) {
  return KST_TRY(HMAP(0), mtdName && parm && counts, Handle(acc::CreateDocument(mtdName, parm, 0, counts, projection)));
}
KST_API int mapOpenMtdForMap(HMAP hMap, const char* mtdName, int mode) {
  // Here the matrix joins an existing document, so the result is OpenMtd's number rather than a
  // handle, and a null name is refused.
  return KST_TRY(0, Doc(hMap) && mtdName, Doc(hMap)->OpenMtd(Wide(mtdName).c_str(), mode));
}
KST_API int mapOpenMtdForMapUn(HMAP hMap, const WCHAR* mtdName, int mode) {
  return KST_TRY(0, Doc(hMap) && mtdName, Doc(hMap)->OpenMtd(mtdName, mode));
}
KST_API void mapCloseMtd(HMAP hMap, int number) { KST_TRY_VOID(Doc(hMap), Doc(hMap)->CloseMtd(number)); }
KST_API int mapCloseMtdForMap(HMAP hMap, int number) {
  // The comma drops whatever CloseMtd does with the number and yields 1, so 1 tells the caller
  // that the document was valid, not that such a matrix was open.
  return KST_TRY(0, Doc(hMap), (Doc(hMap)->CloseMtd(number), 1));
}
// The matrix is looked up twice, once for the condition and once for the call. A 0 can mean a
// missing document or matrix as well as a 0 from Save.
KST_API int mapSaveMtd(HMAP hMap, int number) { return KST_TRY(0, Has(hMap, number), Mtd(hMap, number)->Save(0)); }
KST_API int mapIsMtdEdit(HMAP hMap, int number) { return KST_TRY(0, Doc(hMap), acc::IsEdit(*Doc(hMap), number)); }
// This asks for the chain entry rather than the matrix, and turns the pointer into 1 or 0.
KST_API int mapActiveMtd(HMAP hMap, int number) { return KST_TRY(0, Doc(hMap), Doc(hMap)->GetMtdChain(number) ? 1 : 0); }
KST_API int mapGetMtdCount(HMAP hMap) { return KST_TRY(0, Doc(hMap), Doc(hMap)->GetMtdCount()); }

// ---- description, names, frames ----

KST_API int mapGetMtdDescribe(HMAP hMap, int number, MTLDESCRIBE* describe) {
  return KST_TRY(0, Doc(hMap) && describe, Doc(hMap)->GetMtdDescribe(number, describe));
}
KST_API int mapGetMtdDescribeUn(HMAP hMap, int number, MTLDESCRIBEUN* describe) {
  // describe is dereferenced to form a reference, so its null test has to stay in the condition.
  return KST_TRY(0, Doc(hMap) && describe, acc::DescribeUn(*Doc(hMap), number, *describe));
}
KST_API const char* mapGetMtdName(HMAP hMap, int number) {
  return KST_TRY_PTR(Doc(hMap), acc::NameAnsi(*Doc(hMap), number));
}
KST_API int mapGetMtdNameUn(HMAP hMap, int number, WCHAR* name, int size) {
  return KST_TRY(0, Doc(hMap) && name, acc::NameUn(*Doc(hMap), number, name, size));
}
KST_API int mapGetMtdNumberByName(HMAP hMap, const char* mtdName) {
  // The name passes through Wide, so one longer than 1023 units is searched for in its shortened
  // form; the UTF-16 version searches for the name as given.
  return KST_TRY(0, Doc(hMap) && mtdName, acc::NumberByName(*Doc(hMap), Wide(mtdName).c_str()));
}
KST_API int mapGetMtdNumberByNameUn(HMAP hMap, const WCHAR* mtdName) {
  return KST_TRY(0, Doc(hMap) && mtdName, acc::NumberByName(*Doc(hMap), mtdName));
}
// The length is a double, which holds whole numbers exactly up to 2^53, far past the range of int.
KST_API double mapGetMtdFileLength(HMAP hMap, int number) {
  return KST_TRY(0.0, Doc(hMap), acc::FileLength(*Doc(hMap), number));
}
KST_API int mapGetMtdFrame(HMAP hMap, int number, DFRAME* frame) {
  return KST_TRY(0, Doc(hMap) && frame, acc::Frame(*Doc(hMap), number, *frame));
}
KST_API int mapGetMtdHeightValue(HMAP hMap, int number, double* low, double* high) {
  // Both ends are written through references, so a caller who wants one of them must still supply
  // room for both.
  return KST_TRY(0, Doc(hMap) && low && high, acc::HeightValue(*Doc(hMap), number, *low, *high));
}

// ---- view and display ----

KST_API int mapGetMtdView(HMAP hMap, int number) { return KST_TRY(0, Doc(hMap), Doc(hMap)->CheckMtdView(number)); }
KST_API int mapSetMtdView(HMAP hMap, int number, int view) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->SetMtdView(number, view));
}
KST_API int mapSetMtdViewOrder(HMAP hMap, int number, int flag) {
  // Any nonzero flag is folded to 1, so 5 and -1 both arrive as 1.
  return KST_TRY(0, Doc(hMap), Doc(hMap)->MtdViewOrder(number, flag ? 1 : 0));
}
KST_API int mapGetMtdViewOrder(HMAP hMap, int number) {
  return KST_TRY(0, Doc(hMap), acc::GetViewOrder(*Doc(hMap), number));
}
KST_API int mapChangeOrderMtdShow(HMAP hMap, int oldNumber, int newNumber) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->ChangeOrderMtdShow(oldNumber, newNumber));
}
KST_API int mapGetMtdRangeScaleVisible(HMAP hMap, int number, int* bottom, int* top) {
  return KST_TRY(0, Doc(hMap) && bottom && top, acc::GetRangeScale(*Doc(hMap), number, *bottom, *top));
}
KST_API int mapSetMtdRangeScaleVisible(HMAP hMap, int number, int bottom, int top) {
  return KST_TRY(0, Doc(hMap), acc::SetRangeScale(*Doc(hMap), number, bottom, top));
}
KST_API int mapCheckShowMtdByBorder(HMAP hMap, int number) {
  // -1 marks a missing document or matrix and leaves 0 free as a real answer.
  return KST_TRY(-1, Has(hMap, number), Mtd(hMap, number)->GetShowByBorder());
}
KST_API int mapSetMtdShowRange(HMAP hMap, int number, double low, double high) {
  return KST_TRY(0, Doc(hMap), acc::SetShowRange(*Doc(hMap), number, low, high));
}

// ---- scale, density, coordinate system ----

KST_API int mapGetMtdScale(HMAP hMap, int number) { return KST_TRY(0, Doc(hMap), acc::Scale(*Doc(hMap), number)); }
KST_API int mapSetMtdScale(HMAP hMap, int number, double scale) {
  return KST_TRY(0, Doc(hMap), acc::SetScale(*Doc(hMap), number, scale));
}
KST_API int mapSetMtdDensity(HMAP hMap, int number, double density) {
  return KST_TRY(0, Doc(hMap), acc::SetDensity(*Doc(hMap), number, density));
}
KST_API double mapGetMtdDensity(HMAP hMap, int number) {
  // The failure value is -111111.0 because 0 could be taken for a real density. The height readers
  // below use the same value, so callers should compare with it before calculating.
  return KST_TRY(-111111.0, Doc(hMap), acc::Density(*Doc(hMap), number));
}
KST_API int mapGetMtdProjectionData(HMAP hMap, int number, MAPREGISTEREX* mapreg) {
  // The three readers share GetRegister and differ in how many outputs they ask for. Null stands
  // for a part not wanted, so GetRegister has to go on accepting null for everything after mapreg.
  return KST_TRY(0, Doc(hMap) && mapreg, acc::GetRegister(*Doc(hMap), number, mapreg, nullptr, nullptr, nullptr, nullptr));
}
KST_API int mapGetMtdProjectionDataEx(HMAP hMap, int number, MAPREGISTEREX* mapreg, DATUMPARAM* datum,
                                      ELLIPSOIDPARAM* ellipsoid) {
  return KST_TRY(0, Doc(hMap) && mapreg, acc::GetRegister(*Doc(hMap), number, mapreg, datum, ellipsoid, nullptr, nullptr));
}
// ttype is a pointer to long here, while the matching setter takes an int by value. The width of
// long depends on the platform, so the caller must supply a real long and not the address of an
// int.
KST_API int mapGetMtdProjectionDataPro(HMAP hMap, int number, MAPREGISTEREX* mapreg, DATUMPARAM* datum,
                                       ELLIPSOIDPARAM* ellipsoid, long* ttype, LOCALTRANSFORM* tparm) {
  return KST_TRY(0, Doc(hMap) && mapreg, acc::GetRegister(*Doc(hMap), number, mapreg, datum, ellipsoid, ttype, tparm));
}
KST_API int mapSetMtdProjectionData(HMAP hMap, int number, const MAPREGISTEREX* mapreg) {
  // The final false separates this form from the Ex and Pro ones, which pass true even when their
  // datum and ellipsoid are null. SetRegister can thus tell parameters that were not mentioned
  // from parameters handed over as null. mapreg is passed on untested in all three.
  return KST_TRY(0, Doc(hMap), acc::SetRegister(*Doc(hMap), number, mapreg, nullptr, nullptr, 0, nullptr, false));
}
KST_API int mapSetMtdProjectionDataEx(HMAP hMap, int number, const MAPREGISTEREX* mapreg, const DATUMPARAM* datum,
                                      const ELLIPSOIDPARAM* ellipsoid) {
  return KST_TRY(0, Doc(hMap), acc::SetRegister(*Doc(hMap), number, mapreg, datum, ellipsoid, 0, nullptr, true));
}
KST_API int mapSetMtdProjectionDataPro(HMAP hMap, int number, const MAPREGISTEREX* mapreg, const DATUMPARAM* datum,
                                       const ELLIPSOIDPARAM* ellipsoid, int ttype, const LOCALTRANSFORM* tparm) {
  return KST_TRY(0, Doc(hMap), acc::SetRegister(*Doc(hMap), number, mapreg, datum, ellipsoid, ttype, tparm, true));
}

// ---- blocks and elements ----

KST_API int mapGetMtdElementRow(HMAP hMap, int number) {
  return KST_TRY(0, Has(hMap, number), Mtd(hMap, number)->Height());
}
KST_API int mapGetMtdElementColumn(HMAP hMap, int number) {
  return KST_TRY(0, Has(hMap, number), Mtd(hMap, number)->Width());
}
KST_API int mapGetMtdBlockRow(HMAP hMap, int number) {
  return KST_TRY(0, Has(hMap, number), Mtd(hMap, number)->BlockStringCount());
}
KST_API int mapGetMtdBlockColumn(HMAP hMap, int number) {
  return KST_TRY(0, Has(hMap, number), Mtd(hMap, number)->BlockColumnCount());
}
KST_API int mapGetMtdBlockSide(HMAP hMap, int number) {
  // One side is reported, and it is the block's height.
  return KST_TRY(0, Has(hMap, number), Mtd(hMap, number)->BlockHeight());
}
KST_API int mapGetMtdBlockSize(HMAP hMap, int number) {
  return KST_TRY(0, Doc(hMap), acc::BlockSize(*Doc(hMap), number));
}
KST_API char* mapGetMtdBlockAddress(HMAP hMap, int number, int row, int column) {
  return KST_TRY_PTR(Has(hMap, number), Mtd(hMap, number)->GetBlockAddress(row, column));
}
KST_API int mapGetMtdPointBlockRow(HMAP hMap, int number) {
  // Point blocks have their own row and column counts, apart from the element blocks above. Loops
  // over mapGetMtdPointBlockAddress or mapGetMtdBlockPointCount should take their limits from this
  // pair.
  return KST_TRY(0, Has(hMap, number), Mtd(hMap, number)->BlockMtdStringCount());
}
KST_API int mapGetMtdPointBlockColumn(HMAP hMap, int number) {
  return KST_TRY(0, Has(hMap, number), Mtd(hMap, number)->BlockMtdColumnCount());
}
KST_API char* mapGetMtdPointBlockAddress(HMAP hMap, int number, int row, int column) {
  // The last argument picks the kind of point record: 0 here, 1 in the Las version. The caller
  // must read the block with the record type that belongs to the function called.
  return KST_TRY_PTR(Doc(hMap), acc::PointBlock(*Doc(hMap), number, row, column, 0));
}
KST_API char* mapGetMtdPointBlockLasAddress(HMAP hMap, int number, int row, int column) {
  return KST_TRY_PTR(Doc(hMap), acc::PointBlock(*Doc(hMap), number, row, column, 1));
}
KST_API int mapGetMtdBlockPointCount(HMAP hMap, int number, int row, int column) {
  return KST_TRY(0, Has(hMap, number), Mtd(hMap, number)->MtdBlockPointCount(row, column));
}
KST_API int mapGetMtdPointCount(HMAP hMap, int number) {
  return KST_TRY(0, Doc(hMap), acc::PointCount(*Doc(hMap), number));
}
KST_API int mapGetMtdPointFormat(HMAP hMap, int number) {
  // -1 is the failure value so that 0 can still be a format number.
  return KST_TRY(-1, Doc(hMap), acc::PointFormat(*Doc(hMap), number));
}

// ---- points and heights ----

KST_API int mapPutMtdDot(HMAP hMap, int number, const XYZC* point) {
  // The point is tested together with the matrix, because the pointer itself is handed to the
  // matrix method. The Las version differs in the record it takes.
  return KST_TRY(0, Has(hMap, number) && point, Mtd(hMap, number)->PutPlaneMtdDot(point));
}
KST_API int mapPutMtdDotLas(HMAP hMap, int number, const XYZCLAS* point) {
  return KST_TRY(0, Has(hMap, number) && point, Mtd(hMap, number)->PutPlaneMtdDotLas(point));
}
KST_API double mapGetMtdElementHeight(HMAP hMap, double x, double y) {
  // No number is given, so the document's two-argument overload answers for the point;
  // mapGetElementHeightOfMtd names one matrix instead.
  return KST_TRY(-111111.0, Doc(hMap), Doc(hMap)->GetMtdElementHeight(x, y));
}
KST_API double mapGetElementHeightOfMtd(HMAP hMap, int number, double x, double y) {
  return KST_TRY(-111111.0, Doc(hMap), Doc(hMap)->GetMtdElementHeight(number, x, y));
}
KST_API double mapGetMtdHeight(HMAP hMap, double x, double y) {
  // The last argument is an empty, value-initialised CALC_ABSOLUTE_HEIGHT, so the caller has no
  // say in that setting.
  return KST_TRY(-111111.0, Doc(hMap), Doc(hMap)->GetMtdHeight(x, y, kst::CALC_ABSOLUTE_HEIGHT{}));
}
KST_API int mapPutMtdElementHeight(HMAP hMap, int number, double x, double y, double height) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->PutMtdElementHeight(number, x, y, height));
}
KST_API int mapPutMtdElementCode(HMAP hMap, int number, double x, double y, int code) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->PutMtdElementCode(number, x, y, code));
}
KST_API int mapGetMtdElementCode(HMAP hMap, int number, double x, double y) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->GetMtdElementCode(number, x, y));
}

// ---- layer and code tables ----

KST_API COLORREF mapSetMtdLayerColor(HMAP hMap, int number, int layer, COLORREF color) {
  // What LayerColor returns is passed back to the caller. The failure value COLORREF(0) is also
  // black, so a 0 alone does not prove that the call failed.
  return KST_TRY(COLORREF(0), Has(hMap, number), Mtd(hMap, number)->LayerColor(layer, color));
}
KST_API COLORREF mapSetMtdCodeColor(HMAP hMap, int number, int index, COLORREF color) {
  return KST_TRY(COLORREF(0), Has(hMap, number), Mtd(hMap, number)->CodeColor(index, color));
}
KST_API int mapSetMtdCodePointCount(HMAP hMap, int number, int index, int count) {
  return KST_TRY(0, Has(hMap, number), Mtd(hMap, number)->CodePointCount(index, count));
}
KST_API int mapSetMtdCodeFlag(HMAP hMap, int number, int index, int flag) {
  return KST_TRY(0, Has(hMap, number), Mtd(hMap, number)->CodeFlag(index, flag));
}
KST_API const char* mapSetMtdCodeName(HMAP hMap, int number, int index, const char* name) {
  // name is not part of the condition, so null goes through to CodeName. The result is a pointer,
  // hence the macro form that takes no failure value.
  return KST_TRY_PTR(Has(hMap, number), Mtd(hMap, number)->CodeName(index, name));
}

}  // extern "C"
