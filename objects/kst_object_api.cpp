// Exported functions over an object handle alone: copies, identity,
// reading from memory and back copies, commit, delete, restore, drawing
// order, revert and the object record.
#include "kstmap/objects.h"
#include "objects/kst_objhandles.h"
#include "objects/kst_objrecord.h"
#include "platform/kst_guard.h"

using kst::ObjectOf;

namespace {
// Takes void* so that the head, metric and semantics records, whatever their types, convert
// without a cast at each call.
char* Bytes(void* record) { return static_cast<char*>(record); }
// The handle is the TMapRsc pointer itself under another type; nothing is allocated for it here.
HRSC Rsc(kst::TMapRsc* rsc) { return reinterpret_cast<HRSC>(rsc); }
}  // namespace

extern "C" {

// ---- handles ----

KST_API int mapClearObject(HOBJ info, int sheet, int kind) {
  // The guard takes the result for a failure, the condition that must hold, then the call. The
  // call dereferences ObjectOf(info), so the condition has to cover every handle the call
  // dereferences.
  return KST_TRY(0, ObjectOf(info), kst::ClearObject(*ObjectOf(info), sheet, kind));
}
// hMap is only tested for being non-zero; the copy is built from the source handle alone. The last
// argument tells a plain copy (false) from a copy as a new object (true).
KST_API HOBJ mapCreateCopyObject(HMAP hMap, HOBJ source) {
  return KST_TRY(HOBJ(0), hMap && ObjectOf(source), kst::CreateCopyHandle(*ObjectOf(source), false));
}
KST_API HOBJ mapCreateCopyObjectAsNew(HMAP hMap, HOBJ source) {
  return KST_TRY(HOBJ(0), hMap && ObjectOf(source), kst::CreateCopyHandle(*ObjectOf(source), true));
}
// Fills an existing target instead of making a handle. The subject -1 stands for the whole object.
KST_API int mapReadCopyObject(HOBJ target, HOBJ source) {
  return KST_TRY(0, ObjectOf(target) && ObjectOf(source), kst::ReadCopyObject(*ObjectOf(target), *ObjectOf(source), -1));
}
KST_API int mapReadCopySubject(HOBJ target, HOBJ source, int subject) {
  // The test on subject keeps -1 out, since ReadCopyObject takes that value as the whole object:
  // without it a call with subject -1 would copy everything instead of returning 0.
  return KST_TRY(0, ObjectOf(target) && ObjectOf(source) && subject >= 0,
                 kst::ReadCopyObject(*ObjectOf(target), *ObjectOf(source), subject));
}
// Unlike mapCreateCopyObjectAsNew, this writes into a handle the caller already holds, so both
// handles must resolve.
KST_API int mapCopyObjectAsNew(HOBJ target, HOBJ source) {
  return KST_TRY(0, ObjectOf(target) && ObjectOf(source), kst::CopyObjectAsNew(*ObjectOf(target), *ObjectOf(source)));
}
// The condition is simply true and the raw handle is passed on, not the object behind it, so any
// check of the handle is left to FreeObjectHandle.
KST_API void mapFreeObject(HOBJ info) { KST_TRY_VOID(true, kst::FreeObjectHandle(info)); }

// ---- reading from memory and back copies ----

KST_API int mapReadObjectFromMemory(HOBJ info, const char* head, const char* metric, const char* semantics,
                                    const char* graphics) {
  // Head and metric are required. Semantics and graphics are not tested here, so a null for either
  // reaches ReadObjectFromMemory as it is.
  return KST_TRY(0, ObjectOf(info) && head && metric,
                 kst::ReadObjectFromMemory(*ObjectOf(info), head, metric, semantics, graphics));
}
KST_API int mapReadObjectCopyByNumber(HOBJ info, int number) {
  return KST_TRY(0, ObjectOf(info), kst::ReadObjectCopyByNumber(*ObjectOf(info), number));
}
KST_API int mapDeleteObjectCopyToNumber(HOBJ info, int number) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->DeleteObjectCopyToNumber(number));
}

// ---- identity ----

KST_API int mapObjectKey(HOBJ info) { return KST_TRY(0, ObjectOf(info), int(ObjectOf(info)->ObjectKey())); }
// Keys are unsigned inside the library and int in this interface. The casts keep all 32 bits: key
// 4294967295 is read by mapObjectKey as -1, and passing -1 here sets 4294967295 again.
KST_API int mapSetObjectKey(HOBJ info, int key) {
  return KST_TRY(0, ObjectOf(info), kst::SetObjectKey(*ObjectOf(info), uint32_t(key)));
}
KST_API int mapObjectGUID(HOBJ info, char* buffer, int size) {
  return KST_TRY(0, ObjectOf(info) && buffer, ObjectOf(info)->ObjectGUID(buffer, size));
}
KST_API int mapGetObjectNumber(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->ObjectNumber()); }
// Makes the same call as mapGetObjectNumber; a change to one has to be made to the other.
KST_API int mapObjectNumber(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->ObjectNumber()); }
KST_API int mapClearObjectNumber(HOBJ info) { return KST_TRY(0, ObjectOf(info), kst::ClearObjectNumber(*ObjectOf(info))); }
KST_API int mapGetListNumber(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->ListNumber()); }
KST_API int mapSetObjectListNumber(HOBJ info, int sheet) {
  return KST_TRY(0, ObjectOf(info), kst::SetObjectListNumber(*ObjectOf(info), sheet));
}
// A handle that does not resolve gives a string literal, not null. The cast gives that literal the
// pointer type the function returns.
KST_API const char* mapListName(HOBJ info) {
  return KST_TRY(static_cast<const char*>(""), ObjectOf(info), kst::TrimmedListName(*ObjectOf(info)));
}
KST_API int mapListNameEx(HOBJ info, char* buffer, int size) {
  return KST_TRY(0, ObjectOf(info) && buffer, kst::CopyListName(*ObjectOf(info), buffer, size));
}
KST_API int mapListNameUn(HOBJ info, WCHAR* buffer, int size) {
  return KST_TRY(0, ObjectOf(info) && buffer, kst::CopyListNameUn(*ObjectOf(info), buffer, size));
}
KST_API HRSC mapGetRscIdentByObject(HOBJ info) {
  return KST_TRY(HRSC(0), ObjectOf(info), Rsc(ObjectOf(info)->Resource()));
}
// This function and the next two hand out the address of a record, with no copy made here and no
// length given.
KST_API char* mapGetObjectHead(HOBJ info) { return KST_TRY_PTR(ObjectOf(info), Bytes(ObjectOf(info)->Head())); }
KST_API char* mapGetObjectMetric(HOBJ info) {
  return KST_TRY_PTR(ObjectOf(info), Bytes(ObjectOf(info)->Metric().Metric()));
}
KST_API char* mapGetObjectSemantic(HOBJ info) {
  return KST_TRY_PTR(ObjectOf(info), Bytes(ObjectOf(info)->Semantic().Address()));
}

// ---- commit ----

KST_API int mapCommit(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->Commit(1)); }
// Makes the same call as mapCommit, with the same argument 1, so the two names must stay in step.
KST_API int mapCommitObject(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->Commit(1)); }
KST_API int mapCommitObjectAsNew(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->CommitAsNew()); }
KST_API int mapCommitObjectByOrder(HOBJ info) { return KST_TRY(0, ObjectOf(info), kst::CommitByOrder(*ObjectOf(info))); }
// Passes 0 as the sheet, so it equals mapCommitWithPlaceForList called with sheet 0.
KST_API int mapCommitWithPlace(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->CommitWithPlace(1, 0)); }
KST_API int mapCommitWithPlaceForList(HOBJ info, int sheet) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->CommitWithPlace(1, sheet));
}
KST_API int mapCommitWithPlaceAsNew(HOBJ info) {
  return KST_TRY(0, ObjectOf(info), kst::CommitWithPlaceAsNew(*ObjectOf(info)));
}
// A handle that does not resolve also gives 0, so 0 alone does not prove that an unchanged object
// is there.
KST_API int mapIsDirtyObject(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->IsDirty()); }

// ---- delete, restore, drawing order, revert ----

KST_API int mapDeleteObject(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->Delete()); }
KST_API int mapUndeleteObject(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->Undelete()); }
KST_API int mapUpdateObjectUp(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->UpdateObjectUp()); }
KST_API int mapUpdateObjectDown(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->UpdateObjectDown()); }
KST_API int mapUpdateObjectNormal(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->UpdateObjectNormal()); }
// Here too 0 is the answer for an unresolved handle as well as whatever state the object reports
// as 0.
KST_API int mapObjectUpDownState(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->ObjectUpDownState()); }
KST_API int mapRevert(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->Revert()); }
// Makes the same call as mapRevert.
KST_API int mapRevertObject(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->Revert()); }

// ---- object records ----

KST_API int mapGetObjectRecordLength(HOBJ info) {
  return KST_TRY(0, ObjectOf(info), kst::ObjectRecordLength(*ObjectOf(info)));
}
// The caller owns the buffer and states its length; mapGetObjectRecordLength gives the figure to
// size it by.
KST_API int mapGetObjectRecord(HOBJ info, char* buffer, int length) {
  return KST_TRY(0, ObjectOf(info) && buffer, kst::GetObjectRecord(*ObjectOf(info), buffer, length));
}

}  // extern "C"
