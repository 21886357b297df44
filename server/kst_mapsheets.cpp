// Requests on the sheets of a server map: file lengths, opening, clearing
// and creating a sheet, and its mode words.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "server/kst_mapsocket.h"

using namespace kst;

namespace {

// OpenList, ClearList and CreateList expect their own number back at offset 8 of the reply and
// treat any other as a bad reply.
enum : int32_t {
  kCommandSheetLengths = 114,
  kCommandListMode = 115,
  kCommandOpenList = 122,
  kCommandClearList = 123,
  kCommandCreateList = 124,
  kCommandChanges = 134,
  kCommandChangesEx = 135,
};
// The largest change-list block taken.
constexpr uint32_t kMaxChangeBlock = 256u << 20;
// Stands in a position field of a change entry, so the range check in GetUpdatedObjectsList has to
// let it through although it is larger than any data area.
constexpr uint32_t kChangeRemoved = 0xFFFF0000u;  // the object has no such record now
constexpr int kZeroSize = 48;
constexpr int kDescSize = 1728;
// 32 bytes ahead of the data, then the description, then the zero record: 32 + 1728 + 48 = 1808.
constexpr int kListReply = 1808;
// With at most 65536 words, the byte counts worked out in GetListMode stay at or below 262144.
constexpr uint32_t kMaxListWords = 1u << 16;

// Copies the four bytes instead of casting the pointer, so the offset need not be aligned. The
// caller must make sure that offset + 4 lies inside the record.
uint32_t Word(const void* record, int offset) {
  uint32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(record) + offset, 4);
  return v;
}

}  // namespace

// Returns the reply's Arg4, and 0 when nothing usable came back. The four lengths come from bytes
// 32 to 47 of the reply; lengths may be null when only the result is wanted.
int TMapSocket::GetSheetFilesLength(int32_t handle, int sheet, int32_t lengths[4]) {
  if (socket_ < 0 || handle == 0) return 0;
  TMCRECORD request;
  request.Prepare(kCommandSheetLengths, kRecordSize);
  request.Arg1 = handle;
  request.Arg2 = sheet;
  if (!Send(&request)) {
    Report(kErrorNotSent, "GetSheetFilesLength");
    return 0;
  }
  TMCRECORD reply{};
  const int received = RecvSize(&reply, kRecordSize, 0);
  if (received <= 0 || reply.Ident != kRecordIdent) return 0;
  // The rest of a partial record could still arrive and be read as the start of the next reply, so
  // the connection is dropped.
  if (received != kRecordSize) {
    Close(0);
    return 0;
  }
  if (lengths)
    for (int i = 0; i < 4; ++i) lengths[i] = static_cast<int32_t>(Word(&reply, 32 + 4 * i));
  return reply.Arg4;
}

// The 100-byte reply holds the mode at 24, the result at 28, the zero record at 32 to 79 and the
// four lengths from 80. A return of -1 means that the server does not know the handle, which the
// caller can tell from the 0 of other failures.
int TMapSocket::OpenList(int32_t handle, int sheet, void* zero, int* mode, int32_t lengths[4]) {
  if (socket_ < 0 || handle == 0 || sheet < 1 || !zero) return 0;
  TMCRECORD request;
  request.Prepare(kCommandOpenList, kRecordHead);
  request.Arg1 = handle;
  request.Arg2 = sheet;
  uint8_t reply[100];
  int received = 0;
  {
    CriticalLock hold(lock_);
    // While this is set, Exchange refuses to start, so it has to be cleared on every way out of
    // the block.
    exchange_ = 1;
    if (!Send(&request)) {
      exchange_ = 0;
      Report(kErrorNotSent, "OpenList");
      return 0;
    }
    received = RecvSize(reply, sizeof reply, 0);
    exchange_ = 0;
  }
  if (received != static_cast<int>(sizeof reply) || Word(reply, 0) != kRecordIdent ||
      static_cast<int32_t>(Word(reply, 8)) != kCommandOpenList) {
    Report(kErrorBadReply, "OpenList");
    Close(0);
    return 0;
  }
  // Tested only after the whole reply was read, so the stream is still in step and the connection
  // stays open.
  if (Word(reply, 12) == static_cast<uint32_t>(kStatusUnknownHandle)) return -1;
  std::memcpy(zero, reply + 32, kZeroSize);
  if (mode) *mode = static_cast<int>(Word(reply, 24));
  if (lengths)
    for (int i = 0; i < 4; ++i) lengths[i] = static_cast<int32_t>(Word(reply, 80 + 4 * i));
  return static_cast<int>(Word(reply, 28));
}

namespace {

// The exchange of 123 and 124: 1808 bytes back, the description and the
// zero record copied out. Reply +28, or 0 after a report.
int ListExchange(TMapSocket& socket, const void* record, int length, int32_t command, void* desc, void* zero,
                 int* result) {
  // The return value is a code: 0 with *result filled, kErrorNotSent, kErrorBadReply, or the
  // status the server sent. The callers report it and decide whether to close.
  std::vector<uint8_t> reply(kListReply);
  int received = 0;
  {
    // One hold covers both the send and the receive; otherwise another thread could take this
    // reply as its own.
    CriticalLock hold(socket.Lock());
    if (!socket.Send(record, length)) return kErrorNotSent;
    received = socket.RecvSize(reply.data(), kListReply, 0);
  }
  if (received != kListReply || Word(reply.data(), 0) != kRecordIdent ||
      static_cast<int32_t>(Word(reply.data(), 8)) != command)
    return kErrorBadReply;
  const int32_t status = static_cast<int32_t>(Word(reply.data(), 12));
  // On a refusal desc, zero and *result keep what the caller had in them.
  if (status != 0) return status;
  if (desc) std::memcpy(desc, reply.data() + 32, kDescSize);
  // The zero record follows the description directly, at 32 + 1728 = 1760.
  if (zero) std::memcpy(zero, reply.data() + 32 + kDescSize, kZeroSize);
  *result = static_cast<int>(Word(reply.data(), 28));
  return 0;
}

}  // namespace

int TMapSocket::ClearList(int32_t handle, int sheet, void* desc, void* zero) {
  if (socket_ < 0 || handle == 0 || sheet < 1) return 0;
  TMCRECORD request;
  request.Prepare(kCommandClearList, kRecordHead);
  request.Arg1 = handle;
  request.Arg2 = sheet;
  int result = 0;
  const int code = ListExchange(*this, &request, kRecordHead, kCommandClearList, desc, zero, &result);
  if (code != 0) {
    Report(code, "ClearList");
    // A status from the server came in a complete reply, so the connection can go on; after a bad
    // reply its position in the stream is unknown.
    if (code == kErrorBadReply) Close(0);
    return 0;
  }
  return 1;
}

// desc is both input and output: it goes out behind the head and on success is overwritten with
// the description the server returns. The result is the word at reply +28.
int TMapSocket::CreateList(int32_t handle, void* desc, void* zero) {
  if (socket_ < 0 || handle == 0 || !desc) return 0;
  std::vector<uint8_t> record(kRecordHead + kDescSize, 0);
  TMCRECORD head;
  // The announced length covers head and description together, since both are sent as one run of
  // bytes.
  head.Prepare(kCommandCreateList, static_cast<uint32_t>(record.size()));
  head.Arg1 = handle;
  std::memcpy(record.data(), &head, kRecordHead);
  std::memcpy(record.data() + kRecordHead, desc, kDescSize);
  int result = 0;
  const int code = ListExchange(*this, record.data(), static_cast<int>(record.size()), kCommandCreateList,
                                desc, zero, &result);
  if (code != 0) {
    Report(code, "CreateList");
    if (code == kErrorBadReply) Close(0);
    return 0;
  }
  return result;
}

// Reads a head whose Arg4 gives the number of words that follow, then the words themselves.
// Returns how many were stored, never more than room. Unlike the other sheet requests here, it
// connects again by itself when the socket is closed.
int TMapSocket::GetListMode(int32_t handle, int32_t* words, int room, int sheet) {
  if (handle == 0 || !words || room <= 0) return 0;
  if (socket_ < 0 && !Reconnect(nullptr)) return 0;
  TMCRECORD request;
  request.Prepare(kCommandListMode, kRecordHead);
  request.Arg1 = handle;
  request.Arg2 = sheet;
  request.Arg3 = room;
  CriticalLock hold(lock_);
  if (!Send(&request)) {
    // The send is repeated only when the failure also closed the socket. If it is still open, part
    // of the record may have gone out, and a second copy would follow it.
    if (socket_ >= 0 || !Reconnect(nullptr) || !Send(&request)) return 0;
  }
  TMCRECORD reply{};
  const int received = RecvSize(&reply, kRecordHead, 0);
  if (received <= 0) return 0;
  if (received != kRecordHead || reply.Ident != kRecordIdent) {
    Report(kErrorBadReply, "GetListMode");
    Close(0);
    return 0;
  }
  if (reply.Status != 0) {
    Report(reply.Status, "GetListMode");
    return 0;
  }
  const uint32_t n = static_cast<uint32_t>(reply.Arg4);
  if (n == 0) return 0;
  if (n > kMaxListWords) {
    // Past any sheet's mode words: the stream is not followed further.
    Report(kErrorBadReply, "GetListMode");
    Close(0);
    return 0;
  }
  // With n = 100 and room = 40, 160 bytes go to words, the other 60 words (240 bytes) are read and
  // dropped, and 40 is returned.
  const uint32_t take = std::min<uint32_t>(n, static_cast<uint32_t>(room));
  const int bytes = static_cast<int>(take * 4);
  if (RecvSize(words, bytes, 0) != bytes) return 0;
  // Words left unread would be taken for the head of the next reply.
  if (n > take) RecvClearShort((n - take) * 4);
  return static_cast<int>(take);
}

// Sends the caller's limits and receives a block of changes. On success *block owns an array the
// caller must free with delete[], and the return value is its length without the padding. A return
// of -1 asks for a full reload; 0 means no block.
int TMapSocket::GetUpdatedObjectsList(int32_t handle, int sheet, int32_t limits[4], char** block, int last, int word,
                                      int extra) {
  if (socket_ < 0 || handle == 0 || !limits || !block) return 0;
  *block = nullptr;
  uint8_t request[64] = {};
  TMCRECORD head;
  const int32_t command = extra ? kCommandChangesEx : kCommandChanges;
  // 32 bytes of head and 16 of limits make 48. The extended form adds 16 more, of which the last
  // word stays zero.
  const int length = extra ? 64 : 48;
  head.Prepare(command, static_cast<uint32_t>(length));
  head.Arg1 = handle;
  head.Arg2 = sheet;
  head.Arg3 = last;
  head.Arg4 = word;
  std::memcpy(request, &head, kRecordHead);
  std::memcpy(request + 32, limits, 16);
  if (extra) {
    const uint32_t tail[3] = {kRecordIdent, 32, static_cast<uint32_t>(extra)};
    std::memcpy(request + 48, tail, sizeof tail);
  }
  CriticalLock hold(lock_);
  if (!Send(request, length)) return 0;
  uint8_t reply[48];
  const int received = RecvSize(reply, sizeof reply, 0);
  if (received <= 0) return 0;
  if (received != static_cast<int>(sizeof reply) || Word(reply, 0) != kRecordIdent) {
    Close(0);
    return 0;
  }
  const uint32_t total = Word(reply, 28);
  if (Word(reply, 12) != 0) return 0;
  if (total < 64) {
    // Bytes announced but no block: they cannot be told from the next reply.
    if (total > 0) Close(0);
    return 0;
  }
  uint8_t top[64];
  if (RecvSize(top, 64, 0) != 64 || Word(top, 0) != kRecordIdent) {
    Close(0);
    return 0;
  }
  if (static_cast<int32_t>(Word(reply, 24)) == -1) {
    // The sheet is to be reloaded whole; the rest of the block is dropped.
    if (total > 64) RecvClear(total - 64);
    return -1;
  }
  // The entries and the data area must lie inside the block.
  const uint64_t entries = Word(top, 16);
  const uint64_t area = Word(top, 12);
  // Within this bound total - 64 fits an int, which the RecvSize call below relies on. A larger
  // block is not drained; the connection is closed instead.
  if (total > kMaxChangeBlock) {
    Report(kErrorBadReply, "GetUpdatedObjectsList");
    Close(0);
    return 0;
  }
  // A 64-byte top, 64 bytes per entry and the area must fit: with total 320 and 3 entries, an area
  // of 64 just passes (64 + 192 + 64) and 65 fails. The 64-bit operands matter, as 2^26 entries
  // would wrap to 0 in 32 bits.
  if (entries < 1 || 64 + 64 * entries + area > total) {
    // The block is taken off the connection and dropped.
    RecvClear(total - 64);
    Report(kErrorBadReply, "GetUpdatedObjectsList");
    return 0;
  }
  char* bytes = new (std::nothrow) char[size_t{total} + 64];
  if (!bytes) return extra ? -1 : 0;
  std::memcpy(bytes, top, 64);
  // The 64 spare bytes behind the block are zeroed, so a read slightly past its end finds zeros.
  std::memset(bytes + total, 0, 64);
  if (RecvSize(bytes + 64, static_cast<int>(total - 64), 0) != static_cast<int>(total - 64)) {
    delete[] bytes;
    Close(0);
    return 0;
  }
  // Every record an entry points to begins inside the data area.
  for (uint64_t i = 1; i < entries; ++i) {
    const uint8_t* entry = reinterpret_cast<const uint8_t*>(bytes) + 64 + 64 * i;
    // An entry holds three positions, at offsets 4, 8 and 12. Zero is accepted without a check, as
    // is kChangeRemoved.
    for (int at = 4; at <= 12; at += 4) {
      const uint32_t position = Word(entry, at);
      if (position != 0 && position != kChangeRemoved && position >= area) {
        // The block has been read in full by now, so only the memory is given back and the
        // connection stays.
        delete[] bytes;
        Report(kErrorBadReply, "GetUpdatedObjectsList");
        return 0;
      }
    }
  }
  // The limits change only on success, so after a failure the caller can ask again with the same
  // ones.
  std::memcpy(limits, reply + 32, 16);
  *block = bytes;
  return static_cast<int>(total);
}
