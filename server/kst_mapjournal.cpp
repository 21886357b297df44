// The edit journal of a data set on the server: transactions, their
// records and the journal's facts.
#include <algorithm>
#include <cstring>

#include "foundation/kst_messages.h"
#include "server/kst_mapsocket.h"

using namespace kst;

namespace {

enum : int32_t {
  kCommandCreateAction = 201,
  kCommandActionInfo = 203,
  kCommandPutRecord = 204,
  kCommandCommit = 206,
  kCommandActionByTime = 207,
  kCommandReadAction = 208,
  kCommandLastAction = 209,
  kCommandMarkAction = 210,
  kCommandActionRecord = 211,
  kCommandRecordCount = 212,
  kCommandActionRecords = 214,
  kCommandLastUndo = 215,
};
constexpr int kActionSize = 16;
constexpr int kErrorTooLong = 60040;
constexpr uint32_t kMaxSurplus = 16u << 20;

uint32_t Word(const void* record, int offset) {
  uint32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(record) + offset, 4);
  return v;
}

}  // namespace

int TMapSocket::CreateAction(int32_t handle, int type) {
  if (socket_ < 0 || handle == 0) return 0;
  TMCRECORD request;
  request.Prepare(kCommandCreateAction, kRecordHead);
  request.Arg1 = handle;
  request.Arg4 = type;
  CriticalLock hold(lock_);
  if (!Send(&request)) return 0;
  TMCRECORD reply{};
  if (RecvSize(&reply, kRecordHead, 0) != kRecordHead || reply.Ident != kRecordIdent || reply.Status != 0) return 0;
  return reply.Arg4;
}

int TMapSocket::PutActionRecord(int32_t handle, const void* record) {
  if (socket_ < 0 || handle == 0 || !record) return 0;
  TMCRECORD request;
  request.Prepare(kCommandPutRecord, kRecordSize);
  std::memset(request.Data, 0, sizeof request.Data);
  request.Arg1 = handle;
  std::memcpy(request.Data, record, kActionSize);
  return Send(&request) ? 1 : 0;
}

int TMapSocket::CommitAction(int32_t handle) {
  if (socket_ < 0 || handle == 0) return 0;
  close_.Prepare(kCommandCommit, kRecordSize);
  close_.Arg1 = handle;
  Send(&close_);
  return -1;
}

namespace {

// A plain exchange of a 32-byte request: the reply (size bytes) checked
// for magic (and the echo when asked) and status; 1, or 0 after a report
// (nothing received: 0 silently unless strict).
int Plain(TMapSocket& socket, TMCRECORD& request, uint8_t* reply, int size, const char* text, bool echo,
          bool strict) {
  int received = 0;
  {
    CriticalLock hold(socket.Lock());
    if (!socket.Send(&request)) {
      ReportErrorAnsi(0, kErrorNotSent, text, nullptr);
      return 0;
    }
    received = socket.RecvSize(reply, size, 0);
  }
  if (received == 0 && !strict) return 0;
  if ((strict && received != size) || Word(reply, 0) != kRecordIdent ||
      (echo && static_cast<int32_t>(Word(reply, 8)) != request.Command)) {
    ReportErrorAnsi(0, kErrorBadReply, text, nullptr);
    socket.Close(0);
    return 0;
  }
  if (received != size) {
    socket.Close(0);
    return 0;
  }
  const int32_t status = static_cast<int32_t>(Word(reply, 12));
  if (status != 0) {
    ReportErrorAnsi(0, status, text, nullptr);
    return 0;
  }
  return 1;
}

}  // namespace

int TMapSocket::GetActionInfo(int32_t handle, int* date, int* time, int* task, int* users) {
  if (socket_ < 0 || handle == 0) return 0;
  TMCRECORD request;
  request.Prepare(kCommandActionInfo, kRecordSize);
  request.Arg1 = handle;
  uint8_t reply[48];
  int received = 0;
  {
    CriticalLock hold(lock_);
    if (!Send(&request)) {
      Report(kErrorNotSent, "GetActionInfo");
      return 0;
    }
    received = RecvSize(reply, sizeof reply, 0);
  }
  if (received != static_cast<int>(sizeof reply) || Word(reply, 0) != kRecordIdent ||
      static_cast<int32_t>(Word(reply, 8)) != kCommandActionInfo) {
    Report(kErrorBadReply, "GetActionInfo");
    Close(0);
    return 0;
  }
  if (Word(reply, 12) != 0) return 0;
  if (date) *date = static_cast<int>(Word(reply, 32));
  if (time) *time = static_cast<int>(Word(reply, 36));
  if (task) *task = static_cast<int>(Word(reply, 40));
  if (users) *users = static_cast<int>(Word(reply, 44));
  return static_cast<int>(Word(reply, 28));
}

int TMapSocket::GetActionNumberByTime(int32_t handle, int date, int time) {
  if (socket_ < 0 || handle == 0) return 0;
  TMCRECORD request;
  request.Prepare(kCommandActionByTime, kRecordHead);
  request.Arg1 = handle;
  request.Arg3 = time;
  request.Arg4 = date;
  uint8_t reply[32];
  if (!Plain(*this, request, reply, 32, "GetActionByTime", false, false)) return 0;
  return static_cast<int>(Word(reply, 28));
}

int TMapSocket::ReadAction(int32_t handle, int number, void* head) {
  if (socket_ < 0 || handle == 0 || number <= 0 || !head) return 0;
  TMCRECORD request;
  request.Prepare(kCommandReadAction, kRecordHead);
  request.Arg1 = handle;
  request.Arg4 = number;
  uint8_t reply[48];
  if (!Plain(*this, request, reply, 48, "ReadAction", true, true)) return 0;
  std::memcpy(head, reply + 32, kActionSize);
  return static_cast<int>(Word(reply, 28));
}

int TMapSocket::ReadLastAction(int32_t handle, int selector) {
  if (socket_ < 0 || handle == 0) return 0;
  TMCRECORD request;
  request.Prepare(kCommandLastAction, kRecordHead);
  request.Arg1 = handle;
  request.Arg4 = selector;
  uint8_t reply[32];
  if (!Plain(*this, request, reply, 32, "LastAction", false, false)) return 0;
  return static_cast<int>(Word(reply, 28));
}

int TMapSocket::ReadLastUndoAction(int32_t handle, int* second, int selector) {
  if (socket_ < 0 || handle == 0) return 0;
  TMCRECORD request;
  request.Prepare(kCommandLastUndo, kRecordHead);
  request.Arg1 = handle;
  request.Arg4 = selector;
  uint8_t reply[32];
  if (!Plain(*this, request, reply, 32, "LastUndoAction", false, false)) return 0;
  if (second) *second = static_cast<int>(Word(reply, 24));
  return static_cast<int>(Word(reply, 28));
}

int TMapSocket::MarkAction(int32_t handle, int number) {
  if (socket_ < 0 || handle == 0 || number <= 0) return 0;
  TMCRECORD request;
  request.Prepare(kCommandMarkAction, kRecordHead);
  request.Arg1 = handle;
  request.Arg4 = number;
  uint8_t reply[32];
  if (!Plain(*this, request, reply, 32, "MarkAction", false, false)) return 0;
  return static_cast<int>(Word(reply, 28));
}

int TMapSocket::GetActionRecord(int32_t handle, int number, int index, void* record) {
  if (socket_ < 0 || handle == 0 || !record) return 0;
  TMCRECORD request;
  request.Prepare(kCommandActionRecord, kRecordHead);
  request.Arg1 = handle;
  request.Arg3 = index;
  request.Arg4 = number;
  uint8_t reply[48];
  if (!Plain(*this, request, reply, 48, "ActionRecord", true, true)) return 0;
  std::memcpy(record, reply + 32, kActionSize);
  return static_cast<int>(Word(reply, 28));
}

int TMapSocket::GetActionRecords(int32_t handle, int number, int room, void* buffer) {
  if (socket_ < 0 || handle == 0 || room <= 0 || !buffer) return 0;
  TMCRECORD request;
  request.Prepare(kCommandActionRecords, kRecordHead);
  request.Arg1 = handle;
  request.Arg3 = room;
  request.Arg4 = number;
  CriticalLock hold(lock_);
  if (!Send(&request)) {
    Report(kErrorNotSent, "GetActionRecords");
    return 0;
  }
  TMCRECORD reply{};
  const int received = RecvSize(&reply, kRecordHead, 0);
  if (received == 0) return 0;
  if (received != kRecordHead || reply.Ident != kRecordIdent) {
    Report(kErrorBadReply, "GetActionRecords");
    Close(0);
    return 0;
  }
  if (reply.Status != 0) {
    Report(reply.Status, "GetActionRecords");
    return 0;
  }
  const uint32_t n = static_cast<uint32_t>(reply.Arg4);
  const uint64_t capacity = static_cast<uint64_t>(room) * kActionSize;
  uint32_t take = n;
  if (n > capacity) {
    Report(kErrorTooLong, "GetActionRecords");
    take = static_cast<uint32_t>(capacity);
  }
  const int got = take ? RecvSize(buffer, static_cast<int>(take), 0) : 0;
  // The surplus of a longer answer would be read as the next reply: it is
  // dropped, or the connection given up when it is past any journal.
  if (got == static_cast<int>(take) && n > take) {
    if (n - take <= kMaxSurplus) RecvClear(n - take);
    else Close(0);
  }
  return got;
}

int TMapSocket::GetActionRecordCount(int32_t handle, int number) {
  if (socket_ < 0 || handle == 0) return 0;
  TMCRECORD request;
  request.Prepare(kCommandRecordCount, kRecordHead);
  request.Arg1 = handle;
  request.Arg4 = number;
  uint8_t reply[32];
  int received = 0;
  {
    CriticalLock hold(lock_);
    if (!Send(&request)) {
      Report(kErrorNotSent, "ActionCount");
      return 0;
    }
    received = RecvSize(reply, sizeof reply, 0);
  }
  if (received != static_cast<int>(sizeof reply) || Word(reply, 0) != kRecordIdent) {
    if (received > 0) Close(0);
    return 0;
  }
  if (Word(reply, 12) != 0) {
    Report(static_cast<int>(Word(reply, 12)), "ActionCount");
    return 0;
  }
  return static_cast<int>(Word(reply, 28));
}
