/*
 * Builds crossing engines already loaded with a templet and an object, and supplies the cut by
 * sheet borders as a table of five functions. Each builder reserves the buffer, sets the templet
 * and then the object, stopping at the first step that fails. ovlCreateObjectsCross then frees the
 * engine and returns null, while the two TDataEdit builders still return it so that its error can
 * be read. The caller owns a returned engine. For border cuts, CutCreate wraps engine and outcome
 * in one handle, which the other functions take and CutRelease ends.
 */
#include "geometry/kst_ovlcreate.h"

#include <new>

#include "objects/kst_dataedit.h"
#include "objects/kst_objdesc.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_objwrite.h"

namespace kst {
namespace {

int Points(TObjectInfo* info) {
  int total = 0;
  for (int n = 0; n < info->PolyCount(); ++n) total += std::max(0, info->PointCount(n));
  return total;
}

int Points(TDataEdit* edit) { return edit && edit->Metric() ? edit->TotalPointCount() : 0; }

// Twice the points of both sets: room for the crossings inserted.
int Room(int a, int b) {
  // The sum is made in 64 bits because two int counts can overflow: 700 million points each give
  // 2.8 billion, which is then cut to kMaxCapacity.
  const int64_t n = 2 * (int64_t(a) + int64_t(b));
  return n > TCrossObject::kMaxCapacity ? TCrossObject::kMaxCapacity : int(n);
}

}  // namespace

TCrossObject* ovlCreateObjectsCross(TObjectInfo* templet, TObjectInfo* object, int flags, double precision) {
  if (!templet || !object || (flags & 7) > 1) return nullptr;
  auto* e = new (std::nothrow) TCrossObject(0, 0, precision);
  if (!e) return nullptr;
  // The low three bits of flags are the method, 0 or 1, and these bits the mode, 0x20 if none is
  // set: 0x41 gives method 1 with mode 0x40, and 1 gives method 1 with mode 0x20.
  int mode = flags & 0x360;
  if (!(mode & 0x360)) mode = 0x20;
  if (!e->AllocateBuffer(Room(Points(templet), Points(object))) || !e->SetTemplet(intptr_t(templet), 0, 1, 0) ||
      !e->SetObjectCross(intptr_t(object), -1, 0.001, 0, flags & 7, mode, 0)) {
    delete e;
    return nullptr;
  }
  return e;
}

TCrossObject* ovlCreateDataEdit(TDataEdit* templet, TDataEdit* object, int method, double precision, int& result) {
  result = 0;
  auto* e = new (std::nothrow) TCrossObject(0, 0, precision);
  if (!e) return nullptr;
  if (!e->AllocateBuffer(Room(Points(templet), Points(object)))) return e;
  if (e->SetTemplet(templet, 0, 1)) result = e->SetObjectCross(object, -1, 0.001, 0, method, 0x120);
  return e;
}

TCrossObject* ovlCreateDataEditSubject(TDataEdit* templet, TDataEdit* object, int subject, int method,
                                       double precision, int, int& result) {
  auto* e = new (std::nothrow) TCrossObject(0, 0, precision);
  if (!e) return nullptr;
  if (!e->AllocateBuffer(Room(Points(templet), Points(object)))) return e;
  // Cuts the one subject asked for, where ovlCreateDataEdit passes -1, and with flags 0 in place
  // of 0x120.
  if (e->SetTemplet(templet, 0, 1)) result = e->SetObjectCross(object, subject, 0.001, 0, method, 0);
  return e;
}

// ---- the cut of new objects by sheet borders --------------------------------

namespace {

struct BorderCut {
  TCrossObject* engine = nullptr;
  bool failed = false;  // the engine could not take the border or the object
};

void* CutCreate(TDataEdit* border, TDataEdit* object, int local, double precision, int* status) {
  if (!border || !object || !status) return nullptr;
  const int method = local == kLocalSquare ? 1 : local == kLocalLine ? 0 : local;
  int result = 0;
  TCrossObject* e = ovlCreateDataEdit(border, object, method, precision, result);
  if (!e) return nullptr;
  auto* cut = new (std::nothrow) BorderCut;
  if (!cut) {
    delete e;
    return nullptr;
  }
  // From here the handle owns the engine; before this point it had to be freed by hand.
  cut->engine = e;
  // A failure goes on as a crossing with no parts, so that its code and
  // text reach the map's log.
  cut->failed = result == 0;
  *status = result == 1 || result == 2 ? result : 3;
  return cut;
}

int CutNext(void* handle, TDataEdit* part) {
  auto* cut = static_cast<BorderCut*>(handle);
  if (!cut || cut->failed || !part) return 0;
  return cut->engine->GetNextObject(part) ? 1 : 0;
}

int CutError(void* handle) {
  auto* cut = static_cast<BorderCut*>(handle);
  if (!cut) return 0;
  const int code = cut->engine->GetErrorCode();
  // Codes 17 to 20 are an ordinary end only if the crossing was set up: code 18 gives 0 then, but
  // kObjErrCut after a failed start.
  if (code == 0 || (code >= 17 && code <= 20 && !cut->failed)) return 0;  // nothing left to cut
  return code == 10 ? kObjErrMemory : kObjErrCut;
}

const char* CutErrorText(void* handle) {
  auto* cut = static_cast<BorderCut*>(handle);
  return cut ? cut->engine->GetError() : "";
}

void CutRelease(void* handle) {
  auto* cut = static_cast<BorderCut*>(handle);
  if (!cut) return;
  // The engine goes first, as the handle holds the pointer to it.
  delete cut->engine;
  delete cut;
}

}  // namespace

void InstallCrossObjectCut() {
  ObjectCutAccess a;
  a.create = CutCreate;
  a.next = CutNext;
  a.errorCode = CutError;
  a.errorText = CutErrorText;
  a.release = CutRelease;
  InstallObjectCutAccess(a);
}

}  // namespace kst
