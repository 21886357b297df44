// The storage's routing of the transaction log and its work mode.
#include "vectormap/kst_mapstorage.h"

namespace kst {

// Reports the first of a run of journal failures in the map's log: the edit
// goes on, but the failure is never silent.
int TMapStorage::Journal(int result) {
  int code = transaction_.GetLastError();
  if (result == 0 && code != 0) {
    if (!journalFault_) ErrorMessage(code, transaction_.FileName());
    journalFault_ = 1;
  } else if (result != 0) {
    journalFault_ = 0;
  }
  return result;
}

int TMapStorage::CreateAction(int type) {
  if (!IsMapLocal()) return 0;
  return Journal(transaction_.CreateAction(type, 0, nullptr));
}

int TMapStorage::CommitAction(int mode, int* number) {
  if (number) *number = 0;
  if (!IsMapLocal()) return 0;
  int result = Journal(transaction_.CommitAction(mode, number));
  if (sitxActive_) sitx_.Commit();
  return result;
}

int TMapStorage::PutActionRecord(const ACTIONRECORD* record) {
  if (!record || !IsMapLocal()) return 0;
  return Journal(transaction_.PutRecord(record));
}

int TMapStorage::ActionCount() { return IsMapLocal() ? transaction_.Count() : 0; }

int TMapStorage::ActionDate(int* date, int* time) { return IsMapLocal() ? transaction_.Date(date, time) : 0; }

int TMapStorage::ActionTaskIdent() { return IsMapLocal() ? transaction_.ActionTaskIdent() : 0; }

int TMapStorage::GetActionUserCount() { return IsMapLocal() ? transaction_.GetUserCount() : 0; }

int TMapStorage::GetActionNumberByTime(uint32_t date, int32_t time) {
  return IsMapLocal() ? transaction_.GetActionNumberByTime(date, time) : 0;
}

int TMapStorage::ReadAction(int n, ACTIONHEAD* head) { return IsMapLocal() ? transaction_.ReadAction(n, head) : 0; }

int TMapStorage::ReadLastAction(int onlyOwn) {
  if (!IsMapLocal()) return 0;
  if (!transaction_.IsOpen() && !name_.empty()) OpenLog(name_.c_str(), 0);
  return transaction_.ReadLastAction(onlyOwn, 0);
}

int TMapStorage::ReadLastUndoAction(int* undone, int onlyOwn) {
  if (undone) *undone = 0;
  return IsMapLocal() ? transaction_.ReadLastUndoAction(undone, onlyOwn, 0) : 0;
}

int TMapStorage::MarkAction(int n) { return IsMapLocal() ? transaction_.MarkAction(n) : 0; }

int TMapStorage::GetActionRecord(int n, int index, ACTIONRECORD* record) {
  return IsMapLocal() ? transaction_.GetActionRecord(n, index, record) : 0;
}

int TMapStorage::GetActionRecordCount(int n) { return IsMapLocal() ? transaction_.GetActionRecordCount(n) : 0; }

int TMapStorage::GetActionRecords(int n, int count, ACTIONRECORD* records) {
  return IsMapLocal() ? transaction_.GetActionRecords(n, count, records) : 0;
}

int TMapStorage::WorkMode(int on) {
  if (tempMap_) on = 0;
  if (on) {
    if (!workMode_) CreateAction(kActionWorkOn);
    return workMode_ = 1;
  }
  if (!IsMapLocal()) return 0;
  if (!tempMap_) CreateAction(kActionWorkOff);
  if (workMode_) CloseList(-1);
  return workMode_ = 0;
}

}  // namespace kst
