// The history of a server map's objects: the server keeps earlier states
// (back copies) of objects, each a head and the records it points to.
#include <algorithm>
#include <cstring>

#include "foundation/kst_messages.h"
#include "server/kst_mapsocket.h"

using namespace kst;

namespace {

enum : int32_t {
  kCommandDeleteBack = 301,
  kCommandReadBack = 302,
  kCommandBackCount = 303,
  kCommandBackByNumber = 304,
  kCommandMarkBack = 305,
  kCommandDeleteToNumber = 306,
  kCommandSaveBackHead = 307,
  kCommandSaveBackMetric = 308,
  kCommandSaveBackSemantics = 309,
  kCommandSaveBackGraphics = 310,
  kCommandDeleteCopy = 311,
};
constexpr int kHeadSize = 48;
constexpr int kPiece = 0x80000;
constexpr uint32_t kMaxRecord = 32u << 20;

uint32_t Word(const void* record, int offset) {
  uint32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(record) + offset, 4);
  return v;
}

}  // namespace

void TMapSocket::DeleteBackFiles(int32_t handle, int sheet) {
  if (socket_ < 0 || handle == 0 || sheet <= 0) return;
  close_.Prepare(kCommandDeleteBack, kRecordSize);
  close_.Arg1 = handle;
  close_.Arg2 = sheet;
  Send(&close_);
}

int TMapSocket::MarkBackObject(int32_t handle, int sheet, int number) {
  if (socket_ < 0 || handle == 0 || sheet <= 0) return 0;
  close_.Prepare(kCommandMarkBack, kRecordSize);
  close_.Arg1 = handle;
  close_.Arg2 = sheet;
  close_.Arg3 = number;
  if (!Send(&close_)) {
    Report(kErrorNotSent, "MarkBackObject");
    return 0;
  }
  return 1;
}

void* TMapSocket::ReadBackObject(int32_t handle, int sheet, int number, void* head) {
  if (socket_ < 0 || handle == 0 || sheet <= 0 || !head) return nullptr;
  TMCRECORD request;
  request.Prepare(kCommandReadBack, kRecordHead);
  request.Arg1 = handle;
  request.Arg2 = sheet;
  request.Arg3 = number;
  uint8_t reply[80];
  int received = 0;
  {
    CriticalLock hold(lock_);
    if (!Send(&request)) {
      Report(kErrorNotSent, "ReadBackObject");
      return nullptr;
    }
    received = RecvSize(reply, sizeof reply, 0);
  }
  if (received != static_cast<int>(sizeof reply) || Word(reply, 0) != kRecordIdent ||
      static_cast<int32_t>(Word(reply, 8)) != kCommandReadBack) {
    Report(kErrorBadReply, "ReadBackObject");
    Close(0);
    return nullptr;
  }
  if (Word(reply, 12) != 0) {
    Report(static_cast<int>(Word(reply, 12)), "ReadBackObject");
    return nullptr;
  }
  std::memcpy(head, reply + 32, kHeadSize);
  return head;
}

int TMapSocket::ReadBackObjectHeadByNumber(int32_t handle, int sheet, int number, void* head, int copy) {
  if (socket_ < 0 || handle == 0 || sheet <= 0 || !head) return 0;
  TMCRECORD request;
  request.Prepare(kCommandBackByNumber, kRecordHead);
  request.Arg1 = handle;
  request.Arg2 = sheet;
  request.Arg3 = number;
  request.Arg4 = copy;
  uint8_t reply[80];
  if (!Send(&request)) {
    Report(kErrorNotSent, "ReadBackObjectHeadByNumber");
    return 0;
  }
  if (RecvSize(reply, sizeof reply, 0) != static_cast<int>(sizeof reply) || Word(reply, 0) != kRecordIdent ||
      static_cast<int32_t>(Word(reply, 8)) != kCommandBackByNumber) {
    Report(kErrorBadReply, "ReadBackObjectHeadByNumber");
    Close(0);
    return 0;
  }
  if (Word(reply, 12) != 0) {
    Report(static_cast<int>(Word(reply, 12)), "ReadBackObjectHeadByNumber");
    return 0;
  }
  std::memcpy(head, reply + 32, kHeadSize);
  return static_cast<int>(Word(reply, 28));
}

namespace {

// A 32-byte exchange: the reply checked for magic and status (reported
// with the text); 1, or 0.
int Short(TMapSocket& socket, TMCRECORD& request, TMCRECORD& reply, const char* text, bool lock) {
  auto exchange = [&]() {
    if (!socket.Send(&request)) return -1;
    return socket.RecvSize(&reply, kRecordHead, 0);
  };
  int received;
  if (lock) {
    CriticalLock hold(socket.Lock());
    received = exchange();
  } else {
    received = exchange();
  }
  if (received < 0) {
    ReportErrorAnsi(0, kErrorNotSent, text, nullptr);
    return 0;
  }
  if (received == 0) return 0;
  if (received != kRecordHead || reply.Ident != kRecordIdent) {
    ReportErrorAnsi(0, kErrorBadReply, text, nullptr);
    socket.Close(0);
    return 0;
  }
  if (reply.Status != 0) {
    ReportErrorAnsi(0, reply.Status, text, nullptr);
    return 0;
  }
  return 1;
}

}  // namespace

int TMapSocket::GetBackObjectCount(int32_t handle, int sheet) {
  if (socket_ < 0 || handle == 0 || sheet <= 0) return 0;
  TMCRECORD request, reply{};
  request.Prepare(kCommandBackCount, kRecordHead);
  request.Arg1 = handle;
  request.Arg2 = sheet;
  return Short(*this, request, reply, "GetBackObjectCount", true) ? reply.Arg4 : 0;
}

int TMapSocket::DeleteObjectCopyToNumber(int32_t handle, int sheet, int number, int copy) {
  if (socket_ < 0 || handle == 0 || sheet <= 0) return 0;
  TMCRECORD request, reply{};
  request.Prepare(kCommandDeleteToNumber, kRecordHead);
  request.Arg1 = handle;
  request.Arg2 = sheet;
  request.Arg3 = number;
  request.Arg4 = copy;
  return Short(*this, request, reply, "DeleteObjectCopyToNumber", false);
}

int TMapSocket::DeleteObjectCopy(int32_t handle, int sheet, int number, int copy) {
  if (socket_ < 0 || handle == 0 || sheet <= 0) return 0;
  TMCRECORD request, reply{};
  request.Prepare(kCommandDeleteCopy, kRecordHead);
  request.Arg1 = handle;
  request.Arg2 = sheet;
  request.Arg3 = number;
  request.Arg4 = copy;
  return Short(*this, request, reply, "DeleteObjectCopy", false);
}

int TMapSocket::SaveBackObject(int32_t handle, int sheet, const void* head, const void* metric,
                               const void* semantics, const void* graphics) {
  if (socket_ < 0 || handle == 0 || sheet <= 0 || !head) return 0;
  uint8_t copy[kHeadSize];
  std::memcpy(copy, head, kHeadSize);
  if (!metric && !semantics && !graphics) {
    copy[3] |= 0x80;  // a copy of the head only
  } else {
    std::memset(copy + 36, 0, 12);
  }
  struct Part {
    const void* record;
    int32_t command;
    int place;  // where the head keeps its position
    const char* text;
  } parts[] = {{metric, kCommandSaveBackMetric, 40, "SaveBackObjectData"},
               {semantics, kCommandSaveBackSemantics, 36, "SaveBackObjectSemn"},
               {graphics, kCommandSaveBackGraphics, 44, "SaveBackObjectDraw"}};
  for (const Part& part : parts) {
    if (!part.record) continue;
    const uint32_t length = part.command == kCommandSaveBackSemantics
                                ? static_cast<uint32_t>(static_cast<const uint8_t*>(part.record)[2] |
                                                        (static_cast<const uint8_t*>(part.record)[3] << 8))
                                : Word(part.record, 4);
    if (length == 0 || length > kMaxRecord) {
      Report(60040, part.text);
      return 0;
    }
    TMCRECORD request, reply{};
    request.Prepare(part.command, kRecordHead);
    request.Arg1 = handle;
    request.Arg2 = sheet;
    request.Arg4 = static_cast<int32_t>(length);
    if (!Send(&request)) {
      Report(kErrorNotSent, part.text);
      return 0;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(part.record);
    for (uint32_t at = 0; at < length; at += kPiece) {
      if (!Send(bytes + at, static_cast<int>(std::min<uint32_t>(kPiece, length - at)))) {
        Report(kErrorNotSent, part.text);
        return 0;
      }
    }
    const int received = RecvSize(&reply, kRecordHead, 0);
    if (received == 0) return 0;
    if (received != kRecordHead || reply.Ident != kRecordIdent) {
      Report(kErrorBadReply, part.text);
      Close(0);
      return 0;
    }
    if (reply.Status != 0) {
      Report(reply.Status, part.text);
      return 0;
    }
    std::memcpy(copy + part.place, &reply.Arg4, 4);
  }
  uint8_t request[80] = {};
  TMCRECORD top;
  top.Prepare(kCommandSaveBackHead, sizeof request);
  top.Arg1 = handle;
  top.Arg2 = sheet;
  std::memcpy(request, &top, kRecordHead);
  std::memcpy(request + 32, copy, kHeadSize);
  uint8_t reply[80];
  int received = 0;
  {
    CriticalLock hold(lock_);
    if (!Send(request, sizeof request)) {
      Report(kErrorNotSent, "SaveBackObject");
      return 0;
    }
    received = RecvSize(reply, sizeof reply, 0);
  }
  if (received != static_cast<int>(sizeof reply) || Word(reply, 0) != kRecordIdent) {
    if (received > 0) {
      Report(kErrorBadReply, "SaveBackObject");
      Close(0);
    }
    return 0;
  }
  if (Word(reply, 12) != 0) {
    Report(static_cast<int>(Word(reply, 12)), "SaveBackObject");
    return 0;
  }
  return static_cast<int>(Word(reply, 28));
}
