// Object edits of a map on the server: appending an object with its
// metric, replacing its head, deleting, restoring and reordering it. Each
// waits while the server reports the object busy.
#include <algorithm>
#include <cstring>

#include "foundation/kst_progress.h"
#include "server/kst_mapsocket.h"

using namespace kst;

namespace {

// Sends object edits to the map server as fixed-size records and turns the answer into one int:
// the server's Arg4 on success, 0 on refusal or failure, -1 when the connection is gone or the
// server does not know the handle. The append path builds its own request because a metric follows
// the record and a longer answer comes back. The other edits fill a record and pass it to a shared
// send, receive and retry loop. Both loops resend after a busy answer, and both hold the socket's
// lock from the first send to the final answer.
constexpr int32_t kCommandAppend = 412;
constexpr int32_t kCommandUpdate = 403;
constexpr int kMaxAttempts = 100;
constexpr int kMaxPauses = 10;
constexpr int kPiece = 0x80000;
constexpr uint32_t kMaxMetric = 32u << 20;
constexpr uint32_t kZeroSignature = 0x00524448;  // "HDR"

// Copies four bytes in host byte order, so the offset need not be aligned. The caller guarantees
// that offset + 4 bytes exist.
uint32_t Word(const void* record, int offset) {
  uint32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(record) + offset, 4);
  return v;
}

// Commands 413 to 415 use one text for both purposes. An unlisted command gets the append texts,
// so a new command needs its own case here.
const char* TextOf(int32_t command, bool status) {
  switch (command) {
    case 401: return status ? "Delete Object" : "DeleteObject";
    case 404: return status ? "UnDelete Object" : "UnDeleteObject";
    case 413: return "Up Object";
    case 414: return "Down Object";
    case 415: return "Normal Object";
    case 403: return status ? "Update Object" : "UpdateObject";
    default: return status ? "Append Object" : "AppendObjectData";
  }
}

}  // namespace

// The head is both input and output: its 48 bytes go out with the request and are overwritten from
// a successful answer. Previous and next may be null, zero may not.
int TMapSocket::AppendObject(int32_t handle, int sheet, void* head, const void* metric, int mode, void* previous,
                             void* next, void* zero, int encipher) {
  if (socket_ < 0) return -1;
  if (!head || !zero || handle == 0) return 0;
  // The metric states its own byte length at offset 4, and that many bytes are read from the
  // caller's memory. Exactly 32 MB still passes; no metric counts as length 0.
  const uint32_t length = metric ? Word(metric, 4) : 0;
  if (length > kMaxMetric) {
    Report(60040, "AppendObjectData");
    return 0;
  }
  const int mark = metric && encipher ? SendCodingMark() : 0;
  const uint8_t* bytes = static_cast<const uint8_t*>(metric);
  TMessageProcess process;
  int pauses = 0;
  CriticalLock hold(lock_);
  bool again = false;
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    uint8_t request[80] = {};
    TMCRECORD top;
    top.Prepare(kCommandAppend, sizeof request);
    top.Status = mark;
    top.Arg1 = handle;
    top.Arg2 = sheet;
    // A retry announces zero metric bytes and sends none, because the first attempt already
    // transmitted them. This value must agree with what follows the record, or the stream loses
    // step.
    top.Arg3 = again ? 0 : static_cast<int32_t>(length);
    // A metric adds the bit of value 2 to the mode, on retries too: mode 1 goes out as 3.
    top.Arg4 = mode | (metric ? 2 : 0);
    std::memcpy(request, &top, kRecordHead);
    std::memcpy(request + 32, head, 48);
    if (!Send(request, sizeof request)) {
      process.Close();
      if (socket_ < 0) return -1;
      Report(kErrorNotSent, "AppendObjectData");
      return 0;
    }
    if (!again && length) {
      bool sent = true;
      if (mark) {
        uint8_t block[4096];
        for (uint32_t at = 0; at < length && sent; at += 4096) {
          const int n = static_cast<int>(std::min<uint32_t>(4096, length - at));
          // Encoding changes the bytes in place, so it works on a copy and the caller's metric
          // stays as it was.
          std::memcpy(block, bytes + at, static_cast<size_t>(n));
          CodeData(block, n, mark);
          sent = Send(block, n) != 0;
        }
      } else {
        // Plain data goes straight from the caller's memory: 1,200,000 bytes leave as 524,288,
        // 524,288 and 151,424.
        for (uint32_t at = 0; at < length && sent; at += kPiece)
          sent = Send(bytes + at, static_cast<int>(std::min<uint32_t>(kPiece, length - at))) != 0;
      }
      if (!sent) {
        process.Close();
        Report(kErrorNotSent, mark ? "Write data" : "Write Data");
        return 0;
      }
    }
    uint8_t reply[224];
    const int received = RecvSize(reply, kRecordHead, 0);
    if (received == 0 && socket_ < 0) {
      process.Close();
      return -1;
    }
    TMCRECORD answer;
    std::memcpy(&answer, reply, kRecordHead);
    if (received != kRecordHead || answer.Ident != kRecordIdent || answer.Command != kCommandAppend) {
      process.Close();
      Report(kErrorBadReply, "AppendObjectData");
      // After an unexpected answer the position in the stream is unknown, so the socket is closed
      // rather than letting a later request read leftovers.
      Close(0);
      return 0;
    }
    if (answer.Status == 0) {
      process.Close();
      // Success brings four 48-byte records after the 32-byte answer: zero at 32, head at 80,
      // previous at 128 and next at 176.
      if (RecvSize(reply + kRecordHead, 192, 0) != 192) {
        Report(kErrorBadReply, "AppendObjectData");
        Close(0);
        return 0;
      }
      if (Word(reply, 32) == kZeroSignature) {
        std::memcpy(zero, reply + 32, 48);
        std::memcpy(head, reply + 80, 48);
        // The words at 84 and 80 are the second and first words of the returned head. When one is
        // zero, the matching neighbour buffer is left untouched.
        if (previous && Word(reply, 84) != 0) std::memcpy(previous, reply + 128, 48);
        if (next && Word(reply, 80) != 0) std::memcpy(next, reply + 176, 48);
      }
      return answer.Arg4;
    }
    if (answer.Status == kStatusUnknownHandle) {
      process.Close();
      return -1;
    }
    if (answer.Status == kStatusBusy) {
      const int wait = WaitMessage(answer, process);
      if (wait == 0) {
        process.Close();
        return 0;
      }
      // Negative waits count towards the limit, and the eleventh ends the edit. Positive ones are
      // bounded by the attempt count alone.
      if (wait < 0 && ++pauses > kMaxPauses) {
        process.Close();
        Report(kErrorBusyTooLong, "Append Object");
        return 0;
      }
      again = true;
      continue;
    }
    process.Close();
    Report(answer.Status, "Append Object");
    return 0;
  }
  // No final answer within the attempts: the edit is not known to have
  // happened.
  process.Close();
  Report(kErrorBusyTooLong, "Append Object");
  return 0;
}

// The record must begin with a complete head and be at most 84 bytes, the size of the reply
// buffer. It is resent unchanged after a busy answer. The wire text labels transport errors, the
// status text those the server returns.
int TMapSocket::EditRecord(void* record, int size, const char* statusText, const char* wireText) {
  TMCRECORD top;
  std::memcpy(&top, record, kRecordHead);
  TMessageProcess process;
  int pauses = 0;
  CriticalLock hold(lock_);
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    if (!Send(record, size)) {
      process.Close();
      if (socket_ < 0) return -1;
      Report(kErrorNotSent, wireText);
      return 0;
    }
    uint8_t reply[84] = {};
    const int received = RecvSize(reply, size, 0);
    if (received == 0 && socket_ < 0) {
      process.Close();
      return -1;
    }
    TMCRECORD answer;
    std::memcpy(&answer, reply, kRecordHead);
    // The answer must be as long as the request: 32 bytes for a plain object command, 84 for an
    // update.
    if (received != size || answer.Ident != kRecordIdent) {
      process.Close();
      Report(kErrorBadReply, wireText);
      Close(0);
      return 0;
    }
    if (answer.Status == 0) {
      process.Close();
      return answer.Arg4;
    }
    if (answer.Status == kStatusUnknownHandle) {
      process.Close();
      return -1;
    }
    if (answer.Status == kStatusBusy) {
      const int wait = WaitMessage(answer, process);
      if (wait == 0) {
        process.Close();
        return 0;
      }
      if (wait < 0 && ++pauses > kMaxPauses) {
        process.Close();
        Report(kErrorBusyTooLong, statusText);
        return 0;
      }
      continue;
    }
    process.Close();
    Report(answer.Status, statusText);
    return 0;
  }
  // No final answer within the attempts: the edit is not known to have
  // happened.
  process.Close();
  Report(kErrorBusyTooLong, statusText);
  return 0;
}

int TMapSocket::ObjectRequest(int32_t command, int32_t handle, int sheet, int number) {
  if (socket_ < 0) return -1;
  if (handle == 0 || sheet == 0 || number == 0) return 0;
  // Update and append are refused here because they carry data beyond the 32-byte head.
  if (command != 401 && command != 404 && command != 413 && command != 414 && command != 415) return 0;
  TMCRECORD request;
  request.Prepare(command, kRecordHead);
  request.Arg1 = handle;
  request.Arg2 = sheet;
  request.Arg3 = number;
  return EditRecord(&request, kRecordHead, TextOf(command, true), TextOf(command, false));
}

int TMapSocket::UpdateObject(int32_t handle, int sheet, int number, const void* head, int word1, int word2) {
  if (socket_ < 0) return -1;
  if (handle == 0 || sheet == 0 || number == 0 || !head) return 0;
  // The layout is 32 bytes of head, word2 at 32 and the 48-byte object head at 36, which makes 84.
  uint8_t request[84] = {};
  TMCRECORD top;
  top.Prepare(kCommandUpdate, sizeof request);
  top.Arg1 = handle;
  top.Arg2 = sheet;
  top.Arg3 = number;
  top.Arg4 = word1;
  std::memcpy(request, &top, kRecordHead);
  std::memcpy(request + 32, &word2, 4);
  std::memcpy(request + 36, head, 48);
  return EditRecord(request, sizeof request, TextOf(kCommandUpdate, true), TextOf(kCommandUpdate, false));
}
