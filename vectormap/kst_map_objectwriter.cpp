// TMap as the object layer writes it (vectormap/kst_objectwriter.h): the
// storage's deletion, draw order, frames, journal and back copies.
#include "vectormap/kst_map.h"

namespace kst {

// Passes the object layer's requests to the map's own editing, journal and back-copy methods, so
// deletes and moves made there get the same change notices as direct calls. LogObjectError and
// ReadObjectPart use the storage themselves and therefore test for it first. Mind the argument
// order: deletes and moves take the object number before the sheet, while the back-copy methods
// take the sheet first.
int TMap::DeleteStoredObject(int number, int sheet) { return DeleteObject(number, sheet); }
int TMap::UndeleteStoredObject(int number, int sheet) { return UnDeleteObject(number, sheet); }
int TMap::MoveStoredObjectUp(int number, int sheet, FVSPR* head) { return UpdateObjectUp(number, sheet, head); }
int TMap::MoveStoredObjectDown(int number, int sheet, FVSPR* head) { return UpdateObjectDown(number, sheet, head); }
int TMap::MoveStoredObjectNormal(int number, int sheet, FVSPR* head) {
  return UpdateObjectNormal(number, sheet, head);
}
const FVSPR* TMap::SheetFrameHead(int sheet) { return reinterpret_cast<const FVSPR*>(GetFrameDesc(sheet)); }
int TMap::CommitParameters(COMMITOBJECTPARM* parm) { return GetCommitObjectParm(parm); }
int TMap::SheetFrameOverlaps(int sheet, const DFRAME* frame) { return CheckMetFrame(sheet, frame); }

void TMap::LogObjectError(int code, const char* text) {
  if (!storage_) return;
  // The error code is set even without a text; only the log line depends on one.
  storage_->Error(code);
  if (text) storage_->WriteToLog(text, 0);
}

int TMap::JournalActionByTime(int32_t date, int32_t time) {
  return GetActionNumberByTime(static_cast<uint32_t>(date), time);
}
int TMap::JournalLastAction() { return ActionCount(); }
int TMap::JournalReadAction(int action, ACTIONHEAD* head) { return ReadAction(action, head); }
int TMap::JournalActionRecords(int action, int count, ACTIONRECORD* records) {
  return GetActionRecords(action, count, records);
}
int TMap::BackObjectHead(int sheet, int copy, FVSPR* head) { return ReadBackObject(sheet, copy, head); }
int TMap::BackObjectHeadByNumber(int sheet, int n, FVSPR* head, uint32_t key) {
  return ReadBackObjectHeadByNumber(sheet, n, head, key);
}

int TMap::ReadObjectPart(int sheet, int part, int back, uint32_t position, void* buffer, int size) {
  TMapStorage* s = storage_;
  if (!s || !buffer || size <= 0) return 0;
  int got = 0;
  if (back) {
    // A part that is neither kPartMetric nor kPartSemantic is read as graphics, here and in the
    // branch below. The position counts within the back copies here and within the current records
    // there.
    got = part == kPartMetric ? s->ReadBackData(sheet, position, buffer, size)
          : part == kPartSemantic ? s->ReadBackSemn(sheet, position, buffer, size)
                                  : s->ReadBackDraw(sheet, position, buffer, size);
  } else {
    got = part == kPartMetric ? s->ReadData(sheet, position, buffer, size)
          : part == kPartSemantic ? s->ReadSemn(sheet, position, buffer, size)
                                  : s->ReadDraw(sheet, position, buffer, size);
  }
  // A short read is a failure: 60 bytes out of 100 asked for answer 0. The buffer may be partly
  // filled by then, so its content counts only after a 1.
  return got == size ? 1 : 0;
}

int TMap::DeleteBackCopy(int sheet, int n, uint32_t key) { return DeleteObjectCopy(sheet, n, key); }
int TMap::DeleteBackCopiesToNumber(int sheet, int n, uint32_t key) { return DeleteObjectCopyToNumber(sheet, n, key); }

}  // namespace kst
