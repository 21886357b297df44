// The storage's routing of the transaction log and its work mode.
#include "vectormap/kst_mapstorage.h"
#include "vectormap/kst_server_seam.h"

namespace kst {

// Reports the first of a run of journal failures in the map's log: the edit
// goes on, but the failure is never silent.
int TMapStorage::Journal(int result) {
  // A fault needs both a zero result and an error code. A zero without a code is an ordinary
  // negative answer and leaves journalFault_ alone. For the run fail, fail, success, fail, the
  // first and the last failure are reported.
  int code = transaction_.GetLastError();
  if (result == 0 && code != 0) {
    if (!journalFault_) ErrorMessage(code, transaction_.FileName());
    journalFault_ = 1;
  } else if (result != 0) {
    journalFault_ = 0;
  }
  return result;
}

// The journal of a server map is the server's: each call goes to the link
// (once more after a reconnect), 0 when the map has no link or is asleep.
#define KST_SERVER_JOURNAL(member, ...)                                                          \
  do {                                                                                          \
    const ServerLinkAccess& server = GetServerLinkAccess();                                     \
    if (serverMap_ <= 0 || !link_ || !server.member) return 0;                                  \
    return ServerRetry([&] { return server.member(link_, serverMap_ __VA_OPT__(, ) __VA_ARGS__); }); \
  } while (0)

// The macro returns on each of its paths, so the line after it runs for local maps only. The same
// holds for the other methods built this way, and code placed after the macro in its branch would
// not run.
int TMapStorage::CreateAction(int type) {
  if (!IsMapLocal()) KST_SERVER_JOURNAL(createAction, type);
  return Journal(transaction_.CreateAction(type, 0, nullptr));
}

// Reads the action back through ReadAction, so the head comes from the server's journal or the
// local one, whichever the map uses. If it cannot be read, nothing is passed on.
void TMapStorage::PassActionToWfs(HMAP document, HSITE site, int number) {
  if (!wfs_ || !document || number < 1) return;
  ACTIONHEAD head{};
  const ServerLinkAccess& server = GetServerLinkAccess();
  if (server.wfsTransaction && ReadAction(number, &head)) server.wfsTransaction(document, site, &head, number);
}

int TMapStorage::CommitAction(int mode, int* number) {
  // Cleared before the routes part: for a server map the number stays 0 even when the commit
  // returns 1.
  if (number) *number = 0;
  if (!IsMapLocal()) {
    const ServerLinkAccess& server = GetServerLinkAccess();
    if (serverMap_ <= 0 || !link_ || !server.commitAction) return 0;
    // The server answers nothing: a sent commit counts as done.
    server.commitAction(link_, serverMap_);
    return 1;
  }
  int result = Journal(transaction_.CommitAction(mode, number));
  if (sitxActive_) sitx_.Commit();
  return result;
}

int TMapStorage::DropAction() {
  // Dropping works on the local journal only; a server map answers 0. The single-file map is
  // committed only after the journal has really dropped the action.
  if (!IsMapLocal() || !transaction_.DropAction()) return 0;
  if (sitxActive_) sitx_.Commit();
  return 1;
}

int TMapStorage::PutActionRecord(const ACTIONRECORD* record) {
  if (!record) return 0;
  if (!IsMapLocal()) KST_SERVER_JOURNAL(putActionRecord, record);
  return Journal(transaction_.PutRecord(record));
}

int TMapStorage::ActionCount() {
  // The call's return value is the number of actions, so no addresses for the date, task or user
  // details are given.
  if (!IsMapLocal()) KST_SERVER_JOURNAL(actionInfo, nullptr, nullptr, nullptr, nullptr);
  return transaction_.Count();
}

int TMapStorage::ActionDate(int* date, int* time) {
  if (!IsMapLocal()) {
    // The server writes into locals, so the caller may pass null for either output. Both outputs
    // are set even when there are no actions, but they stay untouched if the map has no link or is
    // asleep.
    int d = 0, t = 0;
    const ServerLinkAccess& server = GetServerLinkAccess();
    if (serverMap_ <= 0 || !link_ || !server.actionInfo) return 0;
    const int count = ServerRetry([&] { return server.actionInfo(link_, serverMap_, &d, &t, nullptr, nullptr); });
    if (date) *date = d;
    if (time) *time = t;
    return count > 0 ? 1 : 0;
  }
  return transaction_.Date(date, time);
}

int TMapStorage::ActionTaskIdent() {
  if (!IsMapLocal()) {
    // Starts at 0 so that a call which fills in nothing reads as no task; the count that the link
    // returns is not used here.
    int task = 0;
    const ServerLinkAccess& server = GetServerLinkAccess();
    if (serverMap_ <= 0 || !link_ || !server.actionInfo) return 0;
    ServerRetry([&] { return server.actionInfo(link_, serverMap_, nullptr, nullptr, &task, nullptr); });
    return task;
  }
  return transaction_.ActionTaskIdent();
}

int TMapStorage::GetActionUserCount() {
  if (!IsMapLocal()) {
    int users = 0;
    const ServerLinkAccess& server = GetServerLinkAccess();
    if (serverMap_ <= 0 || !link_ || !server.actionInfo) return 0;
    // Of the four details only the user count is requested, and it stays 0 if the link does not
    // fill it in.
    ServerRetry([&] { return server.actionInfo(link_, serverMap_, nullptr, nullptr, nullptr, &users); });
    return users;
  }
  return transaction_.GetUserCount();
}

int TMapStorage::GetActionNumberByTime(uint32_t date, int32_t time) {
  if (!IsMapLocal()) KST_SERVER_JOURNAL(actionNumberByTime, static_cast<int>(date), time);
  return transaction_.GetActionNumberByTime(date, time);
}

int TMapStorage::ReadAction(int n, ACTIONHEAD* head) {
  if (!IsMapLocal()) {
    // Checked here for the server route only; for a local map the arguments go to transaction_ as
    // they are.
    if (n < 1 || !head) return 0;
    KST_SERVER_JOURNAL(readAction, n, head);
  }
  return transaction_.ReadAction(n, head);
}

int TMapStorage::ReadLastAction(int onlyOwn) {
  if (!IsMapLocal()) KST_SERVER_JOURNAL(readLastAction, onlyOwn);
  // The log of a local map may not be open yet, so it is opened on demand from the passport name.
  // A storage without a name skips this and asks the journal as it stands.
  if (!transaction_.IsOpen() && !name_.empty()) OpenLog(name_.c_str(), 0);
  return transaction_.ReadLastAction(onlyOwn, 0);
}

int TMapStorage::ReadLastUndoAction(int* undone, int onlyOwn) {
  // Cleared before either route, because the server route can return early and the caller would
  // otherwise see an old value.
  if (undone) *undone = 0;
  if (!IsMapLocal()) KST_SERVER_JOURNAL(readLastUndoAction, undone, onlyOwn);
  return transaction_.ReadLastUndoAction(undone, onlyOwn, 0);
}

int TMapStorage::MarkAction(int n) {
  if (!IsMapLocal()) {
    if (n < 1) return 0;
    KST_SERVER_JOURNAL(markAction, n);
  }
  return transaction_.MarkAction(n);
}

int TMapStorage::GetActionRecord(int n, int index, ACTIONRECORD* record) {
  if (!IsMapLocal()) {
    if (!record) return 0;
    KST_SERVER_JOURNAL(actionRecord, n, index, record);
  }
  return transaction_.GetActionRecord(n, index, record);
}

int TMapStorage::GetActionRecordCount(int n) {
  if (!IsMapLocal()) KST_SERVER_JOURNAL(actionRecordCount, n);
  return transaction_.GetActionRecordCount(n);
}

int TMapStorage::GetActionRecords(int n, int count, ACTIONRECORD* records) {
  if (!IsMapLocal()) {
    // The record buffer must have room for count entries, as the link is given only the pointer
    // and that number.
    if (!records || count <= 0) return 0;
    const ServerLinkAccess& server = GetServerLinkAccess();
    if (serverMap_ <= 0 || !link_ || !server.actionRecords) return 0;
    return ServerRetry([&] { return server.actionRecords(link_, serverMap_, n, count, records); });
  }
  return transaction_.GetActionRecords(n, count, records);
}

#undef KST_SERVER_JOURNAL

int TMapStorage::WorkMode(int on) {
  // A temporary map cannot enter work mode: a request to turn it on is handled as one to turn it
  // off.
  if (tempMap_) on = 0;
  if (on) {
    // The action is written only when the mode changes from off to on, so repeated calls do not
    // fill the journal with duplicates.
    if (!workMode_) CreateAction(kActionWorkOn);
    return workMode_ = 1;
  }
  if (!IsMapLocal()) return 0;
  // The closing action is written before the lists are closed, and temporary maps write none.
  if (!tempMap_) CreateAction(kActionWorkOff);
  // Lists are closed only if work mode was really on, so a repeated request to turn it off leaves
  // them alone.
  if (workMode_) CloseList(-1);
  return workMode_ = 0;
}

}  // namespace kst
