// The data requests of a connection: each lends a socket of the pool, runs
// the socket's request and gives the socket back.
#include "server/kst_maplink.h"

#include <cstring>

namespace {

// Runs the call on a lent socket; the failure value without one.
template <typename Result, typename Call>
Result OnSocket(TMapLink& link, Result failure, Call call) {
  // GetMapSocket fills this with the 1-based place of the lent socket, and FreeMapSocket needs
  // that same place together with the pointer, so the two travel as a pair and must not be changed
  // between the calls.
  int index = 0;
  TMapSocket* socket = link.GetMapSocket(index);
  // The wait for a free socket can last 20 s, so every request built on this helper may block that
  // long before it fails. Nothing was lent here, so nothing is given back. The caller sees only
  // the failure value and cannot tell a missing socket from a request that itself returned the
  // same value.
  if (!socket) return failure;
  // The call runs to its end here, before the helper returns, which is why the lambdas below may
  // capture their parameters by reference. Its value is converted to Result, a type deduced from
  // the failure argument alone, so that argument has to have the full return type of the request.
  const Result result = call(*socket);
  // The result is already held in a local, so the socket goes back to the pool before the caller
  // looks at it. Two requests in a row may therefore run on different sockets; what ties them
  // together is the data handle passed each time, not the socket.
  link.FreeMapSocket(socket, index);
  return result;
}

}  // namespace

int32_t TMapLink::GetDataType(const char16_t* name) {
  return OnSocket(*this, int32_t{0}, [&](TMapSocket& s) { return s.GetDataType(name); });
}

int32_t TMapLink::OpenData(const char16_t* name, kst::PASSPORTHEAD* head, int* mode, int* stateFlag) {
  // Without a socket the lambda never runs, so head, mode and stateFlag keep whatever the caller
  // had in them. Test the returned handle for 0 before using them. The same holds for the output
  // parameters of the other requests.
  return OnSocket(*this, int32_t{0}, [&](TMapSocket& s) { return s.OpenData(name, head, mode, stateFlag); });
}

void TMapLink::CloseData(int32_t handle) {
  // The socket's request is wrapped to return a dummy 0 because the helper must have a value to
  // hand back. The value is dropped, so a caller does not learn when no socket could be lent and
  // no close request was sent.
  OnSocket(*this, 0, [&](TMapSocket& s) {
    s.CloseData(handle);
    return 0;
  });
}

int TMapLink::Read(int32_t handle, int sheet, int code, uint32_t offset, void* buffer, int length) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.Read(handle, sheet, code, offset, buffer, length); });
}

int TMapLink::Write(int32_t handle, int sheet, int code, int64_t* offset, const void* data, int length,
                    int encipher) {
  // The offset goes on as a pointer to 64 bits, unlike the plain 32-bit offset of Read, so the
  // variable behind it must stay valid until the call returns.
  return OnSocket(*this, 0,
                  [&](TMapSocket& s) { return s.Write(handle, sheet, code, offset, data, length, encipher); });
}

char* TMapLink::ReadRscAddFile(int32_t handle, const char16_t* name, int* size) {
  // The cast gives the helper a char* as its result type. A bare nullptr would make the type
  // nullptr_t, to which the pointer returned by the socket cannot be converted.
  return OnSocket(*this, static_cast<char*>(nullptr),
                  [&](TMapSocket& s) { return s.ReadRscAddFile(handle, name, size); });
}

// A poll in three steps: make sure the link is up, give way if the first socket is in the middle
// of an exchange, and only then send the request on a lent socket. A 0 can come from each of these
// steps, so it does not by itself say that the link is broken.
int TMapLink::CheckMode(int32_t* handle, int counter, const char16_t* name, int* mode, int* stateFlag) {
  // This comes first because it may reopen the link, which closes and replaces the sockets; the
  // look at the first socket below has to see the pool as it stands afterwards. It must also stay
  // outside the lock taken next, since a reopen can take long.
  if (!MakeUp()) return 0;
  {
    // The lock keeps the first socket from being swapped or freed between the null test and the
    // InExchange call. The block ends before the request so that the lock is not held during the
    // wait for a free socket and the exchange itself. The answer is only a snapshot: if the first
    // socket gets busy right after, the request takes another one or waits.
    kst::CriticalLock hold(lock_);
    if (sockets_[0] && sockets_[0]->InExchange()) return 0;
  }
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.CheckMode(handle, counter, name, mode, stateFlag); });
}

int TMapLink::CheckRscMode(int32_t handle, int counter, uint32_t second) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.CheckRscMode(handle, counter, second); });
}

int TMapLink::ClearCache(int32_t handle) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.ClearCache(handle); });
}

char* TMapLink::GetServerState(char16_t* text, int size, int value) {
  return OnSocket(*this, static_cast<char*>(nullptr), [&](TMapSocket& s) { return s.GetServerState(text, size, value); });
}

int TMapLink::OpenProject(const char16_t* name, char16_t* path, int pathSize, char16_t* serverPath, int serverSize) {
  return OnSocket(*this, 0,
                  [&](TMapSocket& s) { return s.OpenProject(name, path, pathSize, serverPath, serverSize); });
}

int TMapLink::GetSheetFilesLength(int32_t handle, int sheet, int32_t lengths[4]) {
  // The array parameter is really a pointer, so the compiler does not check its size; the caller
  // must supply room for four values.
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.GetSheetFilesLength(handle, sheet, lengths); });
}

int TMapLink::OpenList(int32_t handle, int sheet, void* zero, int* mode, int32_t lengths[4]) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.OpenList(handle, sheet, zero, mode, lengths); });
}

int TMapLink::ClearList(int32_t handle, int sheet, void* desc, void* zero) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.ClearList(handle, sheet, desc, zero); });
}

int TMapLink::CreateList(int32_t handle, void* desc, void* zero) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.CreateList(handle, desc, zero); });
}

int TMapLink::GetListMode(int32_t handle, int32_t* words, int room, int sheet) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.GetListMode(handle, words, room, sheet); });
}

int TMapLink::GetUpdatedObjectsList(int32_t handle, int sheet, int32_t limits[4], char** block, int last, int word,
                                    int extra) {
  // With no socket to lend, *block stays as the caller set it, so it should start as null if the
  // caller means to test or free it later.
  return OnSocket(*this, 0, [&](TMapSocket& s) {
    return s.GetUpdatedObjectsList(handle, sheet, limits, block, last, word, extra);
  });
}

int TMapLink::MapSorting(HWND window, int mode, TMapSocket::SortProgress callback, intptr_t user, int32_t handle) {
  // The socket stays lent for the whole sorting, which leaves one fewer of the 16 for other
  // threads. A callback that makes requests on this link while the sorting runs needs a second
  // socket for them.
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.MapSorting(window, mode, callback, user, handle); });
}

int TMapLink::CreateAction(int32_t handle, int type) {
  const int number = OnSocket(*this, 0, [&](TMapSocket& s) { return s.CreateAction(handle, type); });
  // A 0 means that no transaction was opened, whether the request failed or no socket was free, so
  // only another number is counted. The lock is taken after the socket has gone back and covers
  // just the counter.
  if (number) {
    kst::CriticalLock hold(lock_);
    ++transactions_;
  }
  return number;
}

int TMapLink::PutActionRecord(int32_t handle, const void* record) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.PutActionRecord(handle, record); });
}

int TMapLink::CommitAction(int32_t handle) {
  const int result = OnSocket(*this, 0, [&](TMapSocket& s) { return s.CommitAction(handle); });
  kst::CriticalLock hold(lock_);
  // The count is lowered whatever the commit returned, while CreateAction raises it only on
  // success. The test keeps a commit without a counted start from driving it below zero: from 1 it
  // goes to 0, and a further commit leaves it at 0.
  if (transactions_ > 0) --transactions_;
  return result;
}

int TMapLink::GetActionInfo(int32_t handle, int* date, int* time, int* task, int* users) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.GetActionInfo(handle, date, time, task, users); });
}

int TMapLink::GetActionNumberByTime(int32_t handle, int date, int time) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.GetActionNumberByTime(handle, date, time); });
}

int TMapLink::ReadAction(int32_t handle, int number, void* head) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.ReadAction(handle, number, head); });
}

int TMapLink::ReadLastAction(int32_t handle, int selector) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.ReadLastAction(handle, selector); });
}

int TMapLink::ReadLastUndoAction(int32_t handle, int* second, int selector) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.ReadLastUndoAction(handle, second, selector); });
}

int TMapLink::MarkAction(int32_t handle, int number) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.MarkAction(handle, number); });
}

int TMapLink::GetActionRecord(int32_t handle, int number, int index, void* record) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.GetActionRecord(handle, number, index, record); });
}

int TMapLink::GetActionRecords(int32_t handle, int number, int room, void* buffer) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.GetActionRecords(handle, number, room, buffer); });
}

int TMapLink::GetActionRecordCount(int32_t handle, int number) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.GetActionRecordCount(handle, number); });
}

void TMapLink::ActionFlush(int32_t) {
  // The handle has no name because it is not used. The effect is just the wait for a free socket,
  // up to the pool's limit, and a caller is not told whether one was obtained.
  OnSocket(*this, 0, [&](TMapSocket&) { return 0; });
}

int TMapLink::AppendObject(int32_t handle, int sheet, void* head, const void* metric, int mode, void* previous,
                           void* next, void* zero, int encipher) {
  return OnSocket(*this, 0, [&](TMapSocket& s) {
    return s.AppendObject(handle, sheet, head, metric, mode, previous, next, zero, encipher);
  });
}

int TMapLink::ObjectRequest(int32_t command, int32_t handle, int sheet, int number) {
  // One method serves a family of object requests that take the same sheet and number; the command
  // chosen by the caller tells them apart and is passed on unchecked.
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.ObjectRequest(command, handle, sheet, number); });
}

int TMapLink::UpdateObject(int32_t handle, int sheet, int number, const void* head, int word1, int word2) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.UpdateObject(handle, sheet, number, head, word1, word2); });
}

void TMapLink::DeleteBackFiles(int32_t handle, int sheet) {
  OnSocket(*this, 0, [&](TMapSocket& s) {
    s.DeleteBackFiles(handle, sheet);
    return 0;
  });
}

void* TMapLink::ReadBackObject(int32_t handle, int sheet, int number, void* head) {
  // The null is cast to void* for the same reason as in ReadRscAddFile: the helper takes its
  // result type from it.
  return OnSocket(*this, static_cast<void*>(nullptr),
                  [&](TMapSocket& s) { return s.ReadBackObject(handle, sheet, number, head); });
}

int TMapLink::ReadBackObjectHeadByNumber(int32_t handle, int sheet, int number, void* head, int copy) {
  return OnSocket(*this, 0,
                  [&](TMapSocket& s) { return s.ReadBackObjectHeadByNumber(handle, sheet, number, head, copy); });
}

int TMapLink::GetBackObjectCount(int32_t handle, int sheet) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.GetBackObjectCount(handle, sheet); });
}

int TMapLink::SaveBackObject(int32_t handle, int sheet, const void* head, const void* metric, const void* semantics,
                             const void* graphics) {
  return OnSocket(*this, 0,
                  [&](TMapSocket& s) { return s.SaveBackObject(handle, sheet, head, metric, semantics, graphics); });
}

int TMapLink::MarkBackObject(int32_t handle, int sheet, int number) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.MarkBackObject(handle, sheet, number); });
}

int TMapLink::DeleteObjectCopyToNumber(int32_t handle, int sheet, int number, int copy) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.DeleteObjectCopyToNumber(handle, sheet, number, copy); });
}

int TMapLink::DeleteObjectCopy(int32_t handle, int sheet, int number, int copy) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.DeleteObjectCopy(handle, sheet, number, copy); });
}

int32_t TMapLink::OpenRmf(const char16_t* name, int32_t* flags, void* header, SYSTEMTIME* time) {
  return OnSocket(*this, int32_t{0}, [&](TMapSocket& s) { return s.OpenRmf(name, flags, header, time); });
}

void TMapLink::CloseRmf(int32_t handle) {
  OnSocket(*this, 0, [&](TMapSocket& s) {
    s.CloseRmf(handle);
    return 0;
  });
}

int TMapLink::ReadRmf(int32_t handle, uint32_t offset, void* buffer, int length, int32_t word1, int32_t word2) {
  // The 32-bit offset reaches no further than byte 4294967295. Data beyond that has to be read
  // with ReadRmfEx, whose offset has 64 bits.
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.ReadRmf(handle, offset, buffer, length, word1, word2); });
}

int TMapLink::ReadRmfEx(int32_t handle, int64_t offset, void* buffer, int length, int32_t word1, int32_t word2) {
  return OnSocket(*this, 0,
                  [&](TMapSocket& s) { return s.ReadRmfEx(handle, offset, buffer, length, word1, word2); });
}

int TMapLink::GetRmfUpdateTime(int32_t* handle, SYSTEMTIME* time, const char16_t* name) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.GetRmfUpdateTime(handle, time, name); });
}

int TMapLink::GetRmfTifInfo(int32_t* handle, kst::RMFTIFFINFO* info, int32_t* error, const char16_t* name) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.GetRmfTifInfo(handle, info, error, name); });
}

int TMapLink::ReadDocument(int32_t handle, const char16_t* name, const char16_t* folder, char16_t* path, int size) {
  // As no error variable is passed down, a failure shows only in the returned value.
  return OnSocket(*this, 0,
                  [&](TMapSocket& s) { return s.ReadDocument(handle, name, folder, path, size, 0, nullptr); });
}

int64_t TMapLink::ReadDocumentInfo(int32_t handle, const char16_t* name, SYSTEMTIME* time) {
  // The zero must be a 64-bit one. With a plain 0 the helper's result type would be int, and a
  // value of 5000000000 would come back as 705032704.
  return OnSocket(*this, int64_t{0}, [&](TMapSocket& s) { return s.ReadDocumentInfo(handle, name, time); });
}

int TMapLink::SaveDocument(int32_t handle, const char16_t* localFile, char16_t* serverName, int size, int encipher) {
  return OnSocket(*this, 0, [&](TMapSocket& s) {
    return s.SaveDocument(handle, localFile, serverName, size, encipher, 0, 0, nullptr);
  });
}

int TMapLink::DeleteDocument(int32_t handle, const char16_t* name) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.DeleteDocument(handle, name); });
}

// Answers from the stored host name alone, without a socket, so it also works on a link that is
// down. When it returns 0 the text is left untouched.
int TMapLink::GetConnectHost(char* text, int room) const {
  if (!text) return 0;
  if (host_[0] == 0) {
    // "localhost" has 9 characters, and the tenth byte is its terminating zero.
    if (room < 10) return 0;
    std::memcpy(text, "localhost", 10);
    return 2;
  }
  const size_t length = std::strlen(host_);
  if (room < 0 || static_cast<size_t>(room) <= length) return 0;
  std::memcpy(text, host_, length + 1);
  return isName_ ? 2 : 1;
}

int TMapLink::GetFolderList(const char16_t* folder, int word, void* list, int size) {
  // The folder and file requests name their target by path instead of a data handle, so they need
  // no data opened beforehand, only a link that can lend a socket.
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.GetFolderList(folder, word, list, size); });
}

int TMapLink::CreateFolder(const char16_t* path) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.CreateFolder(path); });
}

int TMapLink::DeleteFolder(const char16_t* path, int word1, int word2) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.DeleteFolder(path, word1, word2); });
}

int TMapLink::DeleteFileW(const char16_t* path) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.DeleteFileW(path); });
}

int TMapLink::RenameFile(const char16_t* from, const char16_t* to) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.RenameFile(from, to); });
}

int TMapLink::SaveFile(const char16_t* folder, const char16_t* localFile, int start, int range) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.SaveFile(folder, localFile, start, range); });
}

int TMapLink::ReadFile(const char16_t* serverFile, char16_t* folder, int size, int* error) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.ReadFile(serverFile, folder, size, error); });
}

int TMapLink::GetServerUsersListInXml(const char16_t* localFile, int* error) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.GetServerUsersListInXml(localFile, error); });
}

int TMapLink::IsCopyDataEnabled(const char16_t* name, int word, int* error) {
  // A 0 is also what comes back when no socket could be lent, and error is not written then, so
  // set it beforehand if the two cases must be told apart.
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.IsCopyDataEnabled(name, word, error); });
}

int TMapLink::IsGeoDBEnable() {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.IsGeoDBEnable(); });
}

int TMapLink::GetGeoDBFormats(char* buffer, int size) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.GetGeoDBFormats(buffer, size); });
}

int TMapLink::GetGeoDBGroups(char* buffer, int size) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.GetGeoDBGroups(buffer, size); });
}

int TMapLink::AddRef(int32_t handle) {
  // This overload and Release with a handle go to the server and may block. The versions without a
  // parameter only change the link's own reference count in this process; mixing them up compiles
  // but counts the wrong thing.
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.AddRef(handle); });
}

int TMapLink::Release(int32_t handle) {
  // A 0 may also mean that no socket was free and the request was never sent, so it does not prove
  // that the server's count reached zero.
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.Release(handle); });
}

int TMapLink::CallGeoDBLoader(HWND window, const char16_t* name, char16_t* result, int size,
                              TMapSocket::LoaderProgress callback, void* parameter) {
  // One socket is held until the loader call returns, as in MapSorting, and the callback, its
  // parameter and the result buffer must stay valid for that long. CallUpScheme and CallGeoLevel
  // work the same way.
  return OnSocket(*this, 0, [&](TMapSocket& s) {
    return s.CallGeoDBLoader(window, name, result, size, callback, parameter);
  });
}

int TMapLink::CallUpScheme(HWND window, const char16_t* name, char16_t* result, int size,
                           TMapSocket::LoaderProgress callback, void* parameter, int* error) {
  return OnSocket(*this, 0, [&](TMapSocket& s) {
    return s.CallUpScheme(window, name, result, size, callback, parameter, error);
  });
}

int TMapLink::CallGeoLevel(HWND window, const char16_t* localFile, char16_t* result, int size,
                           TMapSocket::LoaderProgress callback, void* parameter, int* error) {
  return OnSocket(*this, 0, [&](TMapSocket& s) {
    return s.CallGeoLevel(window, localFile, result, size, callback, parameter, error);
  });
}

int TMapLink::SaveToGeoDB(HWND window, const char16_t* description, char16_t* result, int size) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.SaveToGeoDB(window, description, result, size); });
}

int TMapLink::GetMapList(void* list, int size) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.GetMapList(list, size); });
}

int TMapLink::GetMtwList(void* list, int size) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.GetMtwList(list, size); });
}

int TMapLink::GetRswList(void* list, int size) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.GetRswList(list, size); });
}

int TMapLink::GetAlsList(void* list, int size) {
  return OnSocket(*this, 0, [&](TMapSocket& s) { return s.GetAlsList(list, size); });
}
