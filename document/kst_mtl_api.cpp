// The exported layer-matrix functions of documents (kstmap/mtl.h).
#include "kstmap/mtl.h"

#include <string>

#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "document/kst_mtlaccess.h"
#include "matrix/kst_mtl.h"
#include "objects/kst_objhandles.h"
#include "platform/kst_guard.h"
#include "platform/kst_text.h"
#include "raster/kst_rmf_frames.h"

using kst::Doc;
using kst::ObjectOf;
namespace acc = kst::mtlaccess;

namespace {
// An 8-bit name in UTF-16 (at most 1023 characters; null gives "").
std::u16string Wide(const char* name) {
  std::u16string wide = name ? kst::AnsiToUtf16(name) : std::u16string();
  // The limit counts UTF-16 units and leaves out the terminator. A name of 2000 units goes on as
  // its first 1023, and with the zero that c_str() adds it fills 1024.
  if (wide.size() > 1023) wide.resize(1023);
  return wide;
}
// Doc(hMap) is dereferenced without a test, so a handle without a document must be ruled out
// first. Has does this through the order of its &&, which is why the functions below put Has in
// the condition and call Mtl in the expression. The matrix is therefore looked up twice per call
// and no pointer is kept between calls.
kst::TMtl* Mtl(HMAP hMap, int number) { return acc::Matrix(*Doc(hMap), number); }
// The handle is the document's address under another type, so no ownership moves here. A null
// document becomes a zero handle, the same value the open and create functions give when their
// condition fails.
HMAP Handle(kst::TKestrum* document) { return reinterpret_cast<HMAP>(document); }
// A document and its layer matrix number.
bool Has(HMAP hMap, int number) { return Doc(hMap) && Mtl(hMap, number); }
}  // namespace

extern "C" {

// ---- building ----

KST_API int mapBuildMtl(HMAP hMap, const char* mtlName, HSELECT select, const BUILDMTL* parm, HMESSAGE handle,
                        void* reserve) {
  // The guard's first argument is the result when the second is false, and the third relies on
  // that test having passed, here because the lambda dereferences parm. The handle itself is
  // tested and not Doc(hMap), since Build takes the handle.
  return KST_TRY(0, hMap && mtlName && parm, [&] {
    // The caller's record is const, so Build works on a local one. It ends with this call, and
    // nothing written into it reaches the caller.
    BUILDMTL full = acc::FullRecord(*parm);
    // The name is passed on unconverted, and the third argument tells Build its width: false for
    // 8-bit names, true for UTF-16. Flag and pointer type must change together, or the name is
    // read at the wrong width.
    return acc::Build(hMap, mtlName, false, select, &full, handle, reserve);
  }());
}
KST_API int mapBuildMtlEx(HMAP hMap, const char* mtlName, HSELECT select, BUILDMTL* parm, HMESSAGE handle,
                          void* reserve) {
  // The constant condition tests nothing, so a null handle, name or record reaches Build as it is.
  // Unlike mapBuildMtl, this passes the caller's own record, not a copy.
  return KST_TRY(0, true, acc::Build(hMap, mtlName, false, select, parm, handle, reserve));
}
KST_API int mapBuildMtlUn(HMAP hMap, const WCHAR* mtlName, HSELECT select, BUILDMTL* parm, HMESSAGE handle,
                          void* reserve) {
  return KST_TRY(0, true, acc::Build(hMap, mtlName, true, select, parm, handle, reserve));
}

// ---- documents and chain ----

KST_API HMAP mapOpenMtlUn(const WCHAR* mtlName, int mode) {
  // A null name is passed on as null here, whereas mapOpenMtl turns it into an empty string first.
  // OpenDocument therefore has to cope with both.
  return KST_TRY(HMAP(0), true, Handle(acc::OpenDocument(mtlName, mode)));
}
KST_API HMAP mapOpenMtl(const char* mtlName, int mode) {
  // The temporary string lives until the whole call has ended, so the pointer holds during
  // OpenDocument but must not be kept after it.
  return KST_TRY(HMAP(0), true, Handle(acc::OpenDocument(Wide(mtlName).c_str(), mode)));
}
KST_API int mapOpenMtlForMapUn(HMAP hMap, const WCHAR* mtlName, int mode) {
  // This adds to the document behind hMap and returns the document's int result, where
  // mapOpenMtlUn returns a handle. The document and the name are both required.
  return KST_TRY(0, Doc(hMap) && mtlName, Doc(hMap)->OpenMtl(mtlName, mode));
}
KST_API int mapOpenMtlForMap(HMAP hMap, const char* mtlName, int mode) {
  // Null has to be refused before Wide, which would otherwise turn it into an empty name and hide
  // the error from OpenMtl.
  return KST_TRY(0, Doc(hMap) && mtlName, Doc(hMap)->OpenMtl(Wide(mtlName).c_str(), mode));
}
KST_API void mapCloseMtl(HMAP hMap, int number) { KST_TRY_VOID(Doc(hMap), Doc(hMap)->CloseMtl(number)); }
KST_API int mapCloseMtlForMap(HMAP hMap, int number) {
  // The comma expression drops whatever CloseMtl does and yields 1. The result says that the
  // document exists, not that the number named a matrix in it.
  return KST_TRY(0, Doc(hMap), (Doc(hMap)->CloseMtl(number), 1));
}
KST_API int mapGetMtlCount(HMAP hMap) { return KST_TRY(0, Doc(hMap), Doc(hMap)->GetMtlCount()); }
KST_API int mapGetActiveMtl(HMAP hMap) { return KST_TRY(0, Doc(hMap), Doc(hMap)->GetMtlCurrentNumber()); }
KST_API int mapSetActiveMtl(HMAP hMap, int number) {
  // Again 1 only means that there was a document. To learn which matrix is active now, read it
  // back with mapGetActiveMtl.
  return KST_TRY(0, Doc(hMap), (Doc(hMap)->SetMtlCurrentNumber(number), 1));
}
KST_API int mapChangeOrderMtlShow(HMAP hMap, int oldNumber, int newNumber) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->ChangeOrderMtlShow(oldNumber, newNumber));
}
KST_API int mapGetMtlNumberInPoint(HMAP hMap, double x, double y, int number) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->GetMtlNumberInPoint(x, y, number));
}
KST_API int mapGetMtlNumberLastVisible(HMAP hMap) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->GetMtlNumberLastVisible());
}

// ---- creating ----

KST_API HMAP mapCreateMtlUn(const WCHAR* mtlName, BUILDMTL* parm) {
  return KST_TRY(HMAP(0), mtlName && parm, Handle(acc::CreateDocument(mtlName, parm)));
}
KST_API HMAP mapCreateMtlEx(const char* mtlName, BUILDMTL* parm) {
  // The name is widened in a temporary, but the record is the caller's own, as in mapCreateMtlUn.
  // The const variant below is the one that works on a copy.
  return KST_TRY(HMAP(0), mtlName && parm, Handle(acc::CreateDocument(Wide(mtlName).c_str(), parm)));
}
KST_API HMAP mapCreateMtl(const char* mtlName, const BUILDMTL* parm) {
  // The lambda delays FullRecord until parm has passed the null test. Building the copy ahead of
  // the guard would dereference a null record.
  return KST_TRY(HMAP(0), mtlName && parm, [&] {
    BUILDMTL full = acc::FullRecord(*parm);
    return Handle(acc::CreateDocument(Wide(mtlName).c_str(), &full));
  }());
}
KST_API int mapCreateAndAppendMtlUn(HMAP hMap, const WCHAR* mtlName, BUILDMTL* parm,
                                    const MTRPROJECTIONDATA* projection) {
  // The projection is required along with the name and the record: a null one gives 0 before
  // CreateAndAppend is reached.
  return KST_TRY(0, Doc(hMap) && mtlName && parm && projection,
                 acc::CreateAndAppend(*Doc(hMap), mtlName, parm, projection));
}
KST_API int mapCreateAndAppendMtlEx(HMAP hMap, const char* mtlName, BUILDMTL* parm,
                                    const MTRPROJECTIONDATA* projection) {
  return KST_TRY(0, Doc(hMap) && mtlName && parm && projection,
                 acc::CreateAndAppend(*Doc(hMap), Wide(mtlName).c_str(), parm, projection));
}
KST_API int mapCreateAndAppendMtl(HMAP hMap, const char* mtlName, const BUILDMTL* parm,
                                  const MTRPROJECTIONDATA* projection) {
  return KST_TRY(0, Doc(hMap) && mtlName && parm && projection, [&] {
    BUILDMTL full = acc::FullRecord(*parm);
    // The copy and the widened name both end with this statement, so CreateAndAppend must not hold
    // on to either pointer.
    return acc::CreateAndAppend(*Doc(hMap), Wide(mtlName).c_str(), &full, projection);
  }());
}
KST_API int mapSaveMtl(HMAP hMap, int number) { return KST_TRY(0, Has(hMap, number), Mtl(hMap, number)->Save(0)); }

// ---- description and names ----

KST_API int mapGetMtlDescribe(HMAP hMap, int number, MTLDESCRIBE* describe) {
  return KST_TRY(0, Doc(hMap) && describe, Doc(hMap)->GetMtlDescribe(number, describe));
}
KST_API int mapGetMtlDescribeUn(HMAP hMap, int number, MTLDESCRIBEUN* describe) {
  // The record goes on as a reference, so the null test has to come first. The same holds for the
  // other functions here that dereference an output pointer in their expression.
  return KST_TRY(0, Doc(hMap) && describe, acc::DescribeUn(*Doc(hMap), number, *describe));
}
KST_API const char* mapGetMtlName(HMAP hMap, int number) {
  // The text comes back as a pointer, with no buffer from the caller. mapGetMtlNameUn instead
  // fills the caller's buffer and is given its size.
  return KST_TRY_PTR(Doc(hMap), acc::NameAnsi(*Doc(hMap), number));
}
KST_API int mapGetMtlNameUn(HMAP hMap, int number, WCHAR* name, int size) {
  return KST_TRY(0, Doc(hMap) && name, acc::NameUn(*Doc(hMap), number, name, size));
}
KST_API int mapGetMaxLayerCount(HMAP hMap) { return KST_TRY(0, Doc(hMap), Doc(hMap)->GetMaxLayerCount()); }
KST_API double mapGetMinBotLevelHeight(HMAP hMap) {
  // The fallback 0.0 can also be a real height, so the result alone does not tell a handle without
  // a document from a level at zero.
  return KST_TRY(0.0, Doc(hMap), Doc(hMap)->GetMinBotLevelHeight());
}
KST_API double mapGetMaxSummaryPower(HMAP hMap) {
  // This fallback has seven ones, as have those of the layer power functions below, while the
  // height functions use six. A caller must compare with the one that belongs to the function
  // called.
  return KST_TRY(-1111111.0, Doc(hMap), Doc(hMap)->GetMaxSummaryPower());
}
KST_API int mapGetLayerCountOfMtl(HMAP hMap, int number) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->GetLayerCountOfMtl(number));
}

// ---- geometry and file ----

KST_API int mapGetMtlBlockSize(HMAP hMap, int number) {
  return KST_TRY(0, Doc(hMap), acc::BlockSize(*Doc(hMap), number));
}
KST_API int mapGetMtlBlockSide(HMAP hMap, int number) {
  return KST_TRY(0, Has(hMap, number), Mtl(hMap, number)->BlockHeight());
}
KST_API int mapGetMtlBlockRow(HMAP hMap, int number) {
  return KST_TRY(0, Has(hMap, number), Mtl(hMap, number)->BlockStringCount());
}
KST_API int mapGetMtlBlockColumn(HMAP hMap, int number) {
  return KST_TRY(0, Has(hMap, number), Mtl(hMap, number)->BlockColumnCount());
}
KST_API int mapGetMtlElementRow(HMAP hMap, int number) {
  return KST_TRY(0, Has(hMap, number), Mtl(hMap, number)->Height());
}
KST_API int mapGetMtlHeightInElement(HMAP hMap, int number) {
  // This gives the same value as mapGetMtlElementRow: both read the matrix's Height(), a count of
  // elements and not metres. The two width functions below share Width() in the same way.
  return KST_TRY(0, Has(hMap, number), Mtl(hMap, number)->Height());
}
KST_API int mapGetMtlElementColumn(HMAP hMap, int number) {
  return KST_TRY(0, Has(hMap, number), Mtl(hMap, number)->Width());
}
KST_API int mapGetMtlWidthInElement(HMAP hMap, int number) {
  return KST_TRY(0, Has(hMap, number), Mtl(hMap, number)->Width());
}
KST_API char* mapGetMtlBlockAddress(HMAP hMap, int number, int blockRow, int blockColumn) {
  // The address is handed out as the matrix gives it, without a copy, and the block row and column
  // are not checked here.
  return KST_TRY_PTR(Has(hMap, number), Mtl(hMap, number)->GetBlockAddress(blockRow, blockColumn));
}
KST_API int mapGetMtlScale(HMAP hMap, int number) { return KST_TRY(0, Doc(hMap), acc::Scale(*Doc(hMap), number)); }
KST_API int mapGetMtlAccuracy(HMAP hMap, int number) {
  // The cast drops the fraction: 2.5 metres per element would be returned as 2, and 0.5 as 0. Zero
  // is also the result without a matrix, so test it before dividing.
  return KST_TRY(0, Has(hMap, number), int(Mtl(hMap, number)->MeterInElement()));
}
KST_API int mapGetMtlEdit(HMAP hMap, int number) { return KST_TRY(0, Doc(hMap), acc::Edit(*Doc(hMap), number)); }
KST_API int mapGetMtlFileSize(HMAP hMap, int number, uint64_t* size) {
  // The size comes back through the pointer and the result is a status. When the condition fails,
  // the caller's variable is left as it was.
  return KST_TRY(0, Doc(hMap) && size, acc::FileSize(*Doc(hMap), number, *size));
}
KST_API int mapGetMtlFlagLocationChanged(HMAP hMap, int number) {
  return KST_TRY(0, Doc(hMap), acc::LocationChanged(*Doc(hMap), number));
}
KST_API int mapWhereSouthWestMtlPlane(HMAP hMap, int number, double* x, double* y) {
  return KST_TRY(0, Has(hMap, number) && x && y, kst::RmfWhereSouthWestBlockPlane(*Mtl(hMap, number), *x, *y));
}

// ---- layer descriptors ----

KST_API COLORREF mapGetLayerColor(HMAP hMap, int number, int layer) {
  // The fallback 0 is also the colour black, so it does not prove that the matrix is absent. The
  // 3D view asks for layers from 1 up to the layer count, pairing layer j with the thickness at
  // index j - 1.
  return KST_TRY(COLORREF(0), Has(hMap, number), Mtl(hMap, number)->LayerColor(layer));
}
KST_API COLORREF mapSetLayerColor(HMAP hMap, int number, int layer, COLORREF color) {
  // The second argument selects the setting overload of LayerColor; with the layer alone the same
  // name reads. The height and name functions below use the same pairing.
  return KST_TRY(COLORREF(0), Has(hMap, number), Mtl(hMap, number)->LayerColor(layer, color));
}
KST_API int mapGetMaxLayerHeight(HMAP hMap, int number, int layer) {
  return KST_TRY(0, Has(hMap, number), int(Mtl(hMap, number)->MaxLayerHeight(layer)));
}
KST_API int mapSetMaxLayerHeight(HMAP hMap, int number, int layer, int height) {
  // The height should be 0 or more, because the cast to unsigned wraps: -1 would arrive as
  // 4294967295.
  return KST_TRY(0, Has(hMap, number), int(Mtl(hMap, number)->MaxLayerHeight(layer, uint32_t(height))));
}
KST_API const char* mapGetLayerShortName(HMAP hMap, int number, int layer) {
  return KST_TRY_PTR(Has(hMap, number), Mtl(hMap, number)->ShortName(layer));
}
KST_API const char* mapGetLayerLongName(HMAP hMap, int number, int layer) {
  return KST_TRY_PTR(Has(hMap, number), Mtl(hMap, number)->LongName(layer));
}
KST_API const char* mapSetLayerShortName(HMAP hMap, int number, int layer, const char* name) {
  return KST_TRY_PTR(Has(hMap, number), Mtl(hMap, number)->ShortName(layer, name));
}
KST_API const char* mapSetLayerLongName(HMAP hMap, int number, int layer, const char* name) {
  return KST_TRY_PTR(Has(hMap, number), Mtl(hMap, number)->LongName(layer, name));
}

// ---- settings ----

KST_API int mapSetMtlShowRange(HMAP hMap, int number, double minimum, double maximum) {
  // The two bounds are passed on in the order given, with no check here that the minimum is below
  // the maximum.
  return KST_TRY(0, Doc(hMap), acc::SetShowRange(*Doc(hMap), number, minimum, maximum));
}
KST_API int mapSetMtlBotLevel(HMAP hMap, int number, double level) {
  return KST_TRY(0, Doc(hMap), acc::SetBotLevel(*Doc(hMap), number, level));
}
KST_API int mapSetMtlMaxSummaryPower(HMAP hMap, int number, double value) {
  return KST_TRY(0, Doc(hMap), acc::SetMaxSummaryPower(*Doc(hMap), number, value));
}
KST_API int mapGetMtlView(HMAP hMap, int number) { return KST_TRY(0, Doc(hMap), Doc(hMap)->CheckMtlView(number)); }
KST_API int mapSetMtlView(HMAP hMap, int number, int view) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->SetMtlView(number, view));
}
KST_API int mapGetMtlViewOrder(HMAP hMap, int number) {
  return KST_TRY(0, Doc(hMap), acc::GetViewOrder(*Doc(hMap), number));
}
KST_API int mapSetMtlViewOrder(HMAP hMap, int number, int order) {
  return KST_TRY(0, Doc(hMap), acc::SetViewOrder(*Doc(hMap), number, order));
}
KST_API int mapGetMtlRangeScaleVisible(HMAP hMap, int number, int* bottom, int* top) {
  // Both outputs are passed as references, so both pointers are required even when the caller
  // wants just one of the bounds.
  return KST_TRY(0, Doc(hMap) && bottom && top, acc::GetRangeScale(*Doc(hMap), number, *bottom, *top));
}
KST_API int mapSetMtlRangeScaleVisible(HMAP hMap, int number, int bottom, int top) {
  return KST_TRY(0, Doc(hMap), acc::SetRangeScale(*Doc(hMap), number, bottom, top));
}

// ---- values at points ----

KST_API double mapGetElementHeight(HMAP hMap, double x, double y) {
  return KST_TRY(-111111.0, Doc(hMap), Doc(hMap)->GetElementHeight(x, y));
}
KST_API double mapGetElementHeightOfMtl(HMAP hMap, int number, double x, double y) {
  // The overload is chosen by the argument count: with a leading number the document reads that
  // one matrix, and with x and y alone the choice of matrix is left to it.
  return KST_TRY(-111111.0, Doc(hMap), Doc(hMap)->GetElementHeight(number, x, y));
}
KST_API int mapPutElementHeight(HMAP hMap, int number, double x, double y, double height) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->PutElementHeight(number, x, y, height));
}
KST_API double mapGetElementPower(HMAP hMap, double x, double y, int layer) {
  return KST_TRY(-1111111.0, Doc(hMap), Doc(hMap)->GetElementPower(x, y, layer));
}
KST_API double mapGetElementPowerOfMtl(HMAP hMap, int number, double x, double y, int layer) {
  return KST_TRY(-1111111.0, Doc(hMap), Doc(hMap)->GetElementPower(number, x, y, layer));
}
KST_API int mapPutElementPower(HMAP hMap, int number, double x, double y, double power, int layer) {
  // The layer comes after the power. Swapping the two would still compile, as int and double
  // convert to each other, and would put the value into the wrong layer.
  return KST_TRY(0, Doc(hMap), Doc(hMap)->PutElementPower(number, x, y, power, layer));
}
KST_API double mapGetElementPowerTriangleOfMtl(HMAP hMap, int number, double x, double y, int layer) {
  return KST_TRY(-1111111.0, Doc(hMap), Doc(hMap)->GetElementPowerTriangle(number, x, y, layer));
}
KST_API int mapGetElementPowersTriangleOfMtl(HMAP hMap, int number, double x, double y, double* powers, int count) {
  return KST_TRY(0, Doc(hMap) && powers, Doc(hMap)->GetElementPowersTriangle(number, x, y, powers, count));
}
KST_API int mapGetHeightArrayFromMtl(HMAP hMap, double* heights, int count, const DOUBLEPOINT* first,
                                     const DOUBLEPOINT* last) {
  // Only the document is tested here. The array, its count and the two points go on unchecked.
  return KST_TRY(0, Doc(hMap), Doc(hMap)->GetHeightArrayFromMtl(heights, count, first, last));
}

// ---- coordinate system ----

KST_API int mapGetMtlProjectionData(HMAP hMap, int number, MTRPROJECTIONDATA* projection) {
  return KST_TRY(0, Doc(hMap) && projection, Doc(hMap)->GetMtlProjectionData(number, projection));
}
KST_API int mapGetMtlProjectionDataEx(HMAP hMap, int number, MAPREGISTEREX* mapreg) {
  // The four nulls stand for parts the caller did not ask for, so GetMtlProjectionDataEx must go
  // on accepting null for each of them. The Pro variant below shares the method and for that
  // reason requires only mapreg.
  return KST_TRY(0, Doc(hMap) && mapreg,
                 Doc(hMap)->GetMtlProjectionDataEx(number, mapreg, nullptr, nullptr, nullptr, nullptr));
}
KST_API int mapGetMtlProjectionDataPro(HMAP hMap, int number, MAPREGISTEREX* mapreg, DATUMPARAM* datum,
                                       ELLIPSOIDPARAM* ellipsoid, int* ttype, LOCALTRANSFORM* tparm) {
  return KST_TRY(0, Doc(hMap) && mapreg,
                 Doc(hMap)->GetMtlProjectionDataEx(number, mapreg, datum, ellipsoid, ttype, tparm));
}
KST_API int mapSetMtlProjectionData(HMAP hMap, int number, const MAPREGISTEREX* mapreg) {
  // Nulls and a transform type of 0 are passed where the short form has nothing to set.
  // SetRegister must keep accepting them, also from callers of the Pro variant.
  return KST_TRY(0, Doc(hMap) && mapreg, acc::SetRegister(*Doc(hMap), number, mapreg, nullptr, nullptr, 0, nullptr));
}
KST_API int mapSetMtlProjectionDataPro(HMAP hMap, int number, const MAPREGISTEREX* mapreg, const DATUMPARAM* datum,
                                       const ELLIPSOIDPARAM* ellipsoid, int ttype, const LOCALTRANSFORM* tparm) {
  return KST_TRY(0, Doc(hMap) && mapreg, acc::SetRegister(*Doc(hMap), number, mapreg, datum, ellipsoid, ttype, tparm));
}
KST_API int mapIsMtlGeoSupported(HMAP hMap, int number) {
  return KST_TRY(0, Has(hMap, number), Mtl(hMap, number)->IsGeo());
}
KST_API int mapGetMtlEllipsoidParam(HMAP hMap, int number, ELLIPSOIDPARAM* ellipsoid) {
  return KST_TRY(0, Doc(hMap) && ellipsoid, acc::GetEllipsoid(*Doc(hMap), number, *ellipsoid));
}
KST_API int mapSetMtlEllipsoidParam(HMAP hMap, int number, const ELLIPSOIDPARAM* ellipsoid) {
  return KST_TRY(0, Doc(hMap) && ellipsoid, acc::SetEllipsoid(*Doc(hMap), number, *ellipsoid));
}
KST_API int mapGetMtlDatumParam(HMAP hMap, int number, DATUMPARAM* datum) {
  return KST_TRY(0, Doc(hMap) && datum, acc::GetDatum(*Doc(hMap), number, *datum));
}
KST_API int mapSetMtlDatumParam(HMAP hMap, int number, const DATUMPARAM* datum) {
  return KST_TRY(0, Doc(hMap) && datum, acc::SetDatum(*Doc(hMap), number, *datum));
}

// ---- border ----

KST_API int mapDeleteMtlBorder(HMAP hMap, int number) {
  return KST_TRY(0, Doc(hMap), acc::DeleteBorder(*Doc(hMap), number));
}
KST_API int mapCheckExistenceMtlBorder(HMAP hMap, int number) {
  return KST_TRY(0, Doc(hMap), acc::HasBorder(*Doc(hMap), number));
}
KST_API int mapCheckShowMtlByBorder(HMAP hMap, int number) {
  // The fallback is -1 and not 0, so that a matrix whose flag is 0 can be told from a number
  // without a matrix.
  return KST_TRY(-1, Has(hMap, number), Mtl(hMap, number)->GetShowByBorder());
}
KST_API int mapShowMtlByBorder(HMAP hMap, int number, int flag) {
  return KST_TRY(0, Doc(hMap), acc::ShowByBorder(*Doc(hMap), number, flag));
}
KST_API int mapSetMtlBorder(HMAP hMap, int number, HOBJ info) {
  return KST_TRY(0, Doc(hMap) && ObjectOf(info), acc::SetBorder(*Doc(hMap), number, *ObjectOf(info)));
}
KST_API int mapGetMtlBorder(HMAP hMap, int number, HOBJ info) {
  // The border is written into an object that must exist already: ObjectOf(info) has to give one,
  // since it is dereferenced, and none is created here.
  return KST_TRY(0, Doc(hMap) && ObjectOf(info), acc::GetBorder(*Doc(hMap), number, *ObjectOf(info)));
}
KST_API int mapGetImmediatePointOfMtlBorder(HMAP hMap, int number, const DOUBLEPOINT* point, DOUBLEPOINT* nearest) {
  return KST_TRY(0, Doc(hMap) && point && nearest, acc::NearestBorderPoint(*Doc(hMap), number, *point, *nearest));
}
KST_API int mapGetActualMtlFrame(HMAP hMap, DFRAME* frame, int number) {
  // The exported function takes the frame before the number, the reverse of ActualFrame and of its
  // neighbours here.
  return KST_TRY(0, Doc(hMap) && frame, acc::ActualFrame(*Doc(hMap), number, *frame));
}

}  // extern "C"
