// Exported functions over an object handle's classification, metric kind
// and flags, frames, visibility scales and own graphic description.
#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_access.h"
#include "kstmap/objheader.h"
#include "objects/kst_objattr.h"
#include "objects/kst_objhandles.h"
#include "platform/kst_guard.h"

using kst::ObjectOf;

extern "C" {

// ---- classification ----

KST_API int mapObjectExcode(HOBJ info) { return KST_TRY(0, ObjectOf(info), int(ObjectOf(info)->ObjectExcode())); }
// ObjectOf appears in both the condition and the call. The first lookup leaves the handle in this
// thread's table, so the second normally finds it there without the list's lock.
KST_API int mapObjectLocal(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->Local()); }
KST_API int mapObjectCode(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->Code()); }
// The text may belong to the classifier, to the object's semantics or to a process-wide buffer
// that a later call overwrites, so a caller that keeps it must copy it. An unlisted handle gives
// "", not null.
KST_API const char* mapObjectName(HOBJ info) {
  return KST_TRY(static_cast<const char*>(""), ObjectOf(info), ObjectOf(info)->ObjectName());
}
KST_API int mapObjectNameEx(HOBJ info, char* buffer, int size) {
  return KST_TRY(0, ObjectOf(info) && buffer, kst::CopyNameText(ObjectOf(info)->ObjectName(), buffer, size));
}
// The size is in bytes, and below 2 the result is 0. Unlike the 8-bit form, an object whose kind
// has an empty name still gets the text of semantic 9 or a default name.
KST_API int mapObjectNameUn(HOBJ info, WCHAR* buffer, int size) {
  return KST_TRY(0, ObjectOf(info) && buffer, ObjectOf(info)->ObjectNameUn(buffer, size));
}
KST_API int mapObjectNameSize(void) { return KST_TRY(0, true, kst::rscGetObjNameSize()); }
// Needs a buffer of at least 128 bytes, else 0. The text joins the key, name, layer, external code
// and sheet name, and the last two are left out when room runs short.
KST_API int mapObjectComment(HOBJ info, WCHAR* buffer, int size) {
  return KST_TRY(0, ObjectOf(info) && buffer, ObjectOf(info)->ObjectComment(buffer, size));
}
KST_API int mapSegmentNumber(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->SegmentNumber()); }
KST_API int mapSetSegmentNumber(HOBJ info, int layer) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->SetSegmentNumber(layer));
}
KST_API const char* mapSegmentName(HOBJ info) {
  return KST_TRY(static_cast<const char*>(""), ObjectOf(info), ObjectOf(info)->SegmentName());
}
// Without an active classifier the name copied is "", since SegmentName returns an empty text and
// not null.
KST_API int mapSegmentNameEx(HOBJ info, char* buffer, int size) {
  return KST_TRY(0, ObjectOf(info) && buffer, kst::CopyNameText(ObjectOf(info)->SegmentName(), buffer, size));
}
// Reads the classifier's Unicode layer name directly and does not convert the 8-bit one. Without
// an active classifier the result is 0.
KST_API int mapSegmentNameUn(HOBJ info, WCHAR* buffer, int size) {
  return KST_TRY(0, ObjectOf(info) && buffer, ObjectOf(info)->SegmentName(buffer, size));
}
KST_API int mapSegmentNameSize(void) { return KST_TRY(0, true, kst::TMapRsc::GetSegNameSize()); }
KST_API const char* mapObjectRscKey(HOBJ info) {
  return KST_TRY(static_cast<const char*>(""), ObjectOf(info), ObjectOf(info)->ObjectRscKey());
}
// The key exists as 8-bit text, so the wide form is made from the same ObjectRscKey result that
// mapObjectRscKey returns.
KST_API int mapObjectRscKeyUn(HOBJ info, WCHAR* buffer, int size) {
  return KST_TRY(0, ObjectOf(info) && buffer, kst::CopyNameTextUn(ObjectOf(info)->ObjectRscKey(), buffer, size));
}
// Returns the internal code given to the object, or 0. With excode -1 the object's current code is
// registered again. An external code the classifier does not know is kept in the semantics and the
// object gets the service kind of the locality, so a non-zero result does not prove that the code
// was found.
KST_API int mapRegisterObject(HOBJ info, int excode, int local) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->RegisterObject(excode, local));
}
// An unknown key is not refused once a classifier is active: it is stored as a semantic and the
// object gets the service kind of its present locality.
KST_API int mapRegisterObjectByKey(HOBJ info, const char* key) {
  return KST_TRY(0, ObjectOf(info) && key, ObjectOf(info)->RegisterObjectByKey(key));
}
// Takes an internal code, not an external one. The 1 asks for the semantics that distinguish kinds
// to be adapted to the new kind, which mapRegisterObject does not do. Code 0 is refused.
KST_API int mapDescribeObject(HOBJ info, int code) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->DescribeObject(code, 1));
}
// Sets the object's code to 0, so that its look comes from its own graphic description and no
// longer from a classifier kind. A negative layer or locality is refused.
KST_API int mapRegisterDrawObject(HOBJ info, int layer, int local) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->RegisterDrawObject(layer, local));
}
// Returns 1 when the kind changed. The result is 0 both when the object cannot be redefined and
// when the same kind was found again.
KST_API int mapRedefineObject(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->RedefineObject()); }

// ---- metric kind and flags ----

KST_API int mapGetObjectKind(HOBJ info) { return KST_TRY(0, ObjectOf(info), int(ObjectOf(info)->GetKind())); }
KST_API int mapSetObjectKind(HOBJ info, int kind) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->ChangeKind(kind));
}
KST_API int mapGetObjectSpline(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->SplineFlag()); }
KST_API int mapSetObjectSpline(HOBJ info, int flag) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->SplineFlag(flag));
}
KST_API int mapGetObjectVerticalAlignment(HOBJ info) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->SubjectVerticalAlignmentFlag());
}
KST_API int mapSetObjectVerticalAlignment(HOBJ info, int flag) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->SubjectVerticalAlignmentFlag(flag));
}
// Gives 1 or 2 from the metric's flags, and 0 for other values or an object without metric.
KST_API int mapGetObjectFormType(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->GetObjectFormType()); }
// On success the result is the metric's whole flag word, not the type, so test it for non-zero.
// Types other than 1 and 2 clear the setting and return 0.
KST_API int mapSetObjectFormType(HOBJ info, int type) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->SetObjectFormType(type));
}
KST_API int mapIsObjectStretch(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->IsObjectStretch()); }
KST_API int mapGetObjectViewSemantic(HOBJ info) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->ShowObjectBySemantic());
}
KST_API int mapSetObjectViewSemantic(HOBJ info, int flag) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->ShowObjectBySemantic(flag));
}
KST_API int mapObjectFrame(HOBJ info, DFRAME* frame) {
  return KST_TRY(0, ObjectOf(info) && frame, ObjectOf(info)->ObjectFramePlane(frame));
}
// The same call as mapObjectViewFrameEx with flag 0.
KST_API int mapObjectViewFrame(HOBJ info, DFRAME* frame) {
  return KST_TRY(0, ObjectOf(info) && frame, ObjectOf(info)->ViewObjectFramePlane(frame, 0));
}
KST_API int mapObjectViewFrameEx(HOBJ info, DFRAME* frame, int flag) {
  return KST_TRY(0, ObjectOf(info) && frame, ObjectOf(info)->ViewObjectFramePlane(frame, flag));
}

// ---- visibility scales ----

KST_API int mapObjectTopScale(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->TopScale()); }
// Gives the value from the classifier's scale row, not the index held in the header. An object's
// own scales go before those of its kind.
KST_API int mapObjectBotScale(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->BotScale()); }
KST_API int mapSetObjectTopScale(HOBJ info, int scale) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->SetOwnTopScale(scale));
}
KST_API int mapSetObjectBotScale(HOBJ info, int scale) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->SetOwnBotScale(scale));
}
// Drops the object's own visibility limits. The header then holds the kind's indexes, or 0 and 15
// when there is no kind. ClearBotTop's result is not passed on.
KST_API void mapClearBotTop(HOBJ info) { KST_TRY_VOID(ObjectOf(info), ObjectOf(info)->ClearBotTop()); }
KST_API int mapObjectBotTopUniqueness(HOBJ info) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->BotTopUniqueness());
}
KST_API int mapGetObjectScale(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->GetObjectScale()); }
KST_API int mapGetObjectPress(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->GetObjectPress()); }
// Takes effect for objects with code 0. One that has a classifier code is refused with 0.
KST_API int mapSetObjectScale(HOBJ info, int flag) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->ObjectScale(flag));
}
// Refused with 0 for an object that has a classifier code, as in mapSetObjectScale.
KST_API int mapSetObjectPress(HOBJ info, int flag) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->ObjectPress(flag));
}

// ---- groups ----

KST_API int mapObjectIsGroup(HOBJ) { return 0; }
KST_API int mapFirstObjectInGroup(HOBJ, HOBJ) { return 0; }
KST_API int mapNextObjectInGroup(HOBJ, HOBJ) { return 0; }
KST_API int mapUnionGroupObject(HOBJ, HOBJ) { return 0; }

// ---- own graphic description ----

KST_API int mapIsDrawObject(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->IsDrawObject()); }
KST_API int mapDrawCount(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->DrawCount()); }
KST_API int mapDrawImage(HOBJ info, int number) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->DrawImage(number));
}
KST_API char* mapDrawParameters(HOBJ info, int number) {
  return KST_TRY_PTR(ObjectOf(info), ObjectOf(info)->DrawParameters(number));
}
KST_API int mapDrawLength(HOBJ info, int number) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->DrawLength(number));
}
// Null parameters are refused here, before AppendDraw sees them.
KST_API int mapAppendDraw(HOBJ info, int image, const char* parameters) {
  return KST_TRY(0, ObjectOf(info) && parameters, ObjectOf(info)->AppendDraw(image, parameters));
}
KST_API int mapClearDraw(HOBJ info) { return KST_TRY(0, ObjectOf(info), ObjectOf(info)->ClearDraw()); }
KST_API int mapDeleteDraw(HOBJ info, int number) {
  return KST_TRY(0, ObjectOf(info), ObjectOf(info)->DeleteDraw(number));
}

}  // extern "C"
