// Requests that serve whole data sets on the map server: kind, open and
// close, chunked reads and writes of their files, the change poll and
// reopening, classifier files, the cache, the server's state and projects.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "foundation/kst_catalogue.h"
#include "foundation/kst_messages.h"
#include "foundation/kst_progress.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "server/kst_mapsocket.h"
#include "vectormap/kst_passport_format.h"

namespace kst {
namespace {

// Read splits a long range into requests of at most this many bytes: 600000 bytes become one
// request for 523264 and one for 76736. Each request is answered before the next is sent, and a
// reply that announces more than its request asked for is refused.
constexpr int kReadChunk = 0x7FC00;    // 523264 bytes per read request
// Write hands plain data to Send in pieces of this size. The pieces carry no heads of their own,
// because the one write record has already announced the total length.
constexpr int kWritePiece = 0x80000;   // 524288 bytes per written piece
// Upper bound on the requests of one Write call, counting the first one that carries the data.
constexpr int kMaxAttempts = 100;
// Write accepts this many negative results of WaitMessage in one call; the eleventh ends it with
// kErrorBusyTooLong.
constexpr int kMaxPauses = 10;
// Bit of faultBits_ that says a read fault has already been reported. ReadFault sets it, and
// OpenData clears the whole field before it sends its UTF-16 request.
constexpr int kReadFaultBit = 2;
constexpr int kProjectPiece = 8192;
constexpr int64_t kProjectLimit = 100000000;
// The largest classifier file and server state block accepted.
constexpr uint32_t kMaxRscAddFile = 256u << 20;
constexpr uint32_t kMaxStateBlock = 16u << 20;

// Data type requests come in two forms: kCommandDataType8 carries the name in 8-bit text and
// kCommandDataType in UTF-16. GetDataType chooses by the server's build, while OpenProject uses
// the 8-bit form for any build.
enum : int32_t {
  kCommandDataType8 = 3,
  kCommandDataType = 12,
  kCommandProjectPiece = 21,
  kCommandProjectPath = 29,
  kCommandCheckMode = 103,
  kCommandOpenData = 104,
  kCommandWrite = 111,
  kCommandRead = 112,
  kCommandRscAddFile = 116,
  kCommandClearCache = 117,
  kCommandServerState = 704,
};

// Records are read and written at byte offsets through memcpy, so neither the alignment of the
// offset nor the type of the record matters. Offsets 32, 36 and 40 hold the code, the data offset
// and the length of the 44-byte read and write records.
uint32_t Word(const void* record, int offset) {
  uint32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(record) + offset, 4);
  return v;
}
void SetWord(void* record, int offset, uint32_t v) { std::memcpy(static_cast<uint8_t*>(record) + offset, &v, 4); }

// Holds the socket's lock and its exchange flag.
class ExchangeScope {
 public:
  // The flag goes up only once the lock is held. CheckMode and CheckRscMode test it without taking
  // the lock and return 0 while it is set, so a poll gives up at once instead of waiting behind a
  // long transfer.
  ExchangeScope(CriticalSection& lock, int& flag) : hold_(lock), flag_(flag) { flag_ = 1; }
  // The destructor body runs before the members are destroyed, so the flag is cleared while hold_
  // still has the lock. The next holder therefore cannot have its own flag wiped by this scope.
  ~ExchangeScope() { flag_ = 0; }
  ExchangeScope(const ExchangeScope&) = delete;
  ExchangeScope& operator=(const ExchangeScope&) = delete;

 private:
  CriticalLock hold_;
  int& flag_;
};

// A head is accepted only when exactly the expected number of bytes came and the identifier
// matches. A command of 0 skips the comparison with the request's command; GetDataType and
// ReadRscAddFile use that.
bool GoodHead(const TMCRECORD& reply, int received, int size, int32_t command) {
  return received == size && reply.Ident == kRecordIdent && (command == 0 || reply.Command == command);
}

}  // namespace

// The alias part of a server path ("ALIAS#..."), empty when the name has
// none.
std::u16string ServerAliasPart(const char16_t* name) {
  if (!name) return {};
  const std::u16string_view text(name, WideLength(name, 2047));
  // Only the letters a to z of the name are folded, so the prefix itself must be given in
  // capitals.
  auto starts = [](std::u16string_view s, std::u16string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
      char16_t c = s[i];
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
      if (c != prefix[i]) return false;
    }
    return true;
  };
  if (starts(text, u"HOST#")) {
    // The match must start right after a '#', so the letters ALIAS# inside a longer word do not
    // count. For "HOST#srv#ALIAS#Map" the scan stops at index 9 and gives "ALIAS#Map"; the host
    // part is dropped because the socket is already tied to one server.
    for (size_t i = 5; i + 6 <= text.size(); ++i)
      if (text[i - 1] == u'#' && starts(text.substr(i), u"ALIAS#")) return std::u16string(text.substr(i));
    return {};
  }
  return starts(text, u"ALIAS#") ? std::u16string(text) : std::u16string();
}

}  // namespace kst

using namespace kst;

void TMapSocket::ReadFault(int code, const char* name) {
  // One failing data set can meet the same fault on every read, so only the first is reported.
  // Later calls still return their failure value to the caller.
  if (faultBits_ & kReadFaultBit) return;
  faultBits_ |= kReadFaultBit;
  Report(code, name);
}

int32_t TMapSocket::GetDataType(const char16_t* name) {
  const std::u16string alias = ServerAliasPart(name);
  if (alias.empty() || socket_ < 0) return 0;
  std::vector<uint8_t> record;
  // Servers up to this build get the name in 8-bit text in a record of fixed size. Newer ones get
  // UTF-16 in a record that grows with the name.
  const bool narrow = serverBuild_ <= 0x60001;
  if (narrow) {
    record.assign(kRecordSize, 0);
    const std::string ansi = Utf16ToAnsi(alias);
    // At most 259 bytes are copied into the zero-filled record, so the name stays terminated.
    std::memcpy(record.data() + kRecordHead, ansi.data(), std::min<size_t>(ansi.size(), 259));
  } else {
    const size_t chars = std::min<size_t>(alias.size(), 1023);
    const size_t bytes = (chars + 1) * 2;
    // The record never shrinks below kRecordSize, and its length is kept even. The zero fill
    // supplies the terminator counted in bytes, so only the characters themselves are copied over
    // it.
    record.assign(std::max<size_t>(kRecordSize, (kRecordHead + bytes) & ~size_t{1}), 0);
    std::memcpy(record.data() + kRecordHead, alias.data(), chars * 2);
  }
  TMCRECORD head;
  head.Prepare(narrow ? kCommandDataType8 : kCommandDataType, static_cast<uint32_t>(record.size()));
  std::memcpy(record.data(), &head, kRecordHead);
  TMCRECORD reply{};
  int received = 0;
  // The second pass exists only for a connection lost while sending. Once the request has gone out
  // the loop ends, whatever the reply turns out to be.
  for (int attempt = 0; attempt < 2; ++attempt) {
    ExchangeScope scope(lock_, exchange_);
    int sent = Send(record.data(), static_cast<int>(record.size()));
    if (!sent) {
      // A connection found gone is made again once.
      if (attempt == 0 && socket_ < 0 && Reconnect(nullptr)) continue;
      return 0;
    }
    received = RecvSize(&reply, kRecordSize, 0);
    break;
  }
  if (received == 0) return 0;
  if (!GoodHead(reply, received, kRecordSize, 0)) {
    Report(kErrorBadReply, narrow ? "GetDataType" : "GetDataTypeUn");
    // The stream may now hold bytes that belong to no request. The bytes received are handed over
    // so that the connection can be judged before another exchange uses it.
    CloseIfOutOfStep(&reply, received, kRecordSize);
    return 0;
  }
  if (reply.Status != 0) {
    Report(reply.Status, Utf16ToAnsi(alias).c_str());
    return 0;
  }
  return reply.Arg4;
}

int32_t TMapSocket::OpenData(const char16_t* name, PASSPORTHEAD* head, int* mode, int* stateFlag) {
  if (!name) return 0;
  // Older servers are served by the overload that takes 8-bit names, with the name cut to 259
  // bytes. It yields no state flag, so that output is set to 0 on success; on failure neither
  // output is touched.
  if (serverBuild_ <= 0x60000 && socket_ >= 0) {
    std::string ansi = Utf16ToAnsi(std::u16string_view(name, WideLength(name, 1023)));
    if (ansi.size() > 259) ansi.resize(259);
    int value = 0;
    const int32_t handle = OpenData(ansi.c_str(), head, &value);
    if (handle && mode) *mode = value;
    if (handle && stateFlag) *stateFlag = 0;
    return handle;
  }
  const std::u16string alias = ServerAliasPart(name);
  if (alias.empty() || !IsOpen(nullptr)) return 0;
  const std::string reported = Utf16ToAnsi(alias);
  faultBits_ = 0;
  Reset();
  const size_t chars = std::min<size_t>(alias.size(), 1023);
  std::vector<uint8_t> record(std::max<size_t>(kRecordSize, (kRecordHead + (chars + 1) * 2) & ~size_t{1}), 0);
  std::memcpy(record.data() + kRecordHead, alias.data(), chars * 2);
  uint8_t reply[880];
  int received = 0;
  // A failed send is tried once more: straight away if the socket is still open, or after
  // Reconnect if it is gone. A second failure is reported as not sent.
  for (int attempt = 0; attempt < 2; ++attempt) {
    TMCRECORD top;
    top.Prepare(kCommandOpenData, static_cast<uint32_t>(record.size()));
    std::memcpy(record.data(), &top, kRecordHead);
    {
      // The inner block releases the lock and clears the exchange flag as soon as the reply is in.
      // Checking and reporting work on local copies only.
      ExchangeScope scope(lock_, exchange_);
      if (!Send(record.data(), static_cast<int>(record.size()))) {
        if (attempt == 0) {
          if (socket_ < 0 && !Reconnect(nullptr)) return 0;
          continue;
        }
        Report(kErrorNotSent, reported.c_str());
        return 0;
      }
      received = RecvSize(reply, sizeof reply, 0);
    }
    break;
  }
  TMCRECORD header;
  std::memcpy(&header, reply, kRecordHead);
  if (received != static_cast<int>(sizeof reply) || header.Ident != kRecordIdent ||
      header.Command != kCommandOpenData) {
    Report(kErrorBadReply, "OpenData");
    CloseIfOutOfStep(reply, received, static_cast<int>(sizeof reply));
    return 0;
  }
  if (header.Status != 0) {
    Report(header.Status, reported.c_str());
    return 0;
  }
  // A status of success with a zero handle still counts as a failure, since 0 is the value callers
  // read as "not opened".
  if (header.Arg1 == 0) {
    Report(60006, reported.c_str());
    return 0;
  }
  // The reply is 880 bytes long: the record head, then 848 bytes of data set head. The three
  // outputs are optional and are written only after every check has passed.
  if (head) std::memcpy(head, reply + kRecordHead, 848);
  if (mode) *mode = header.Arg4;
  if (stateFlag) *stateFlag = serverBuild_ > 0x70000 ? header.Arg2 : 0;
  return header.Arg1;
}

void TMapSocket::CloseData(int32_t handle) {
  if (socket_ < 0 || handle == 0 || handle == -1) return;
  CriticalLock hold(lock_);
  // close_ belongs to the socket and is shared by all calls, so it is filled and sent under the
  // lock. No reply is read here, so the caller does not learn whether the server knew the handle.
  close_.Prepare(kCommandCloseData, kRecordSize);
  close_.Arg1 = handle;
  Send(&close_);
}

int TMapSocket::Read(int32_t handle, int sheet, int code, uint32_t offset, void* buffer, int length) {
  // The result tells two failures apart. -1 means the connection is gone or the server does not
  // know the handle, so the data set has to be opened again; 0 means unusable arguments or a fault
  // that went through ReadFault. Either can come back after earlier chunks have already filled
  // part of the buffer.
  if (socket_ < 0) return -1;
  if (handle == 0 || !buffer || length < 1) return 0;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  int total = 0;
  int remaining = length;
  while (remaining > 0) {
    const int chunk = std::min(remaining, kReadChunk);
    TMCRECORD request;
    request.Prepare(kCommandRead, 44);
    request.Arg1 = handle;
    request.Arg2 = sheet;
    SetWord(&request, 32, static_cast<uint32_t>(code));
    SetWord(&request, 36, offset);
    SetWord(&request, 40, static_cast<uint32_t>(chunk));
    TMCRECORD reply{};
    int n = 0;
    {
      ExchangeScope scope(lock_, exchange_);
      if (!Send(&request)) {
        if (socket_ < 0) return -1;
        ReadFault(kErrorNotSent, "Read fault");
        return 0;
      }
      const int received = RecvSize(&reply, 44, 0);
      // The connection ended under the request: the caller reconnects and
      // reopens the data set.
      if (received == 0 && socket_ < 0) return -1;
      if (!GoodHead(reply, received, 44, kCommandRead)) {
        ReadFault(kErrorBadReply, "Read fault");
        Close(0);
        return 0;
      }
      // An unknown handle is not reported as a fault, because reopening the data set can cure it.
      if (reply.Status == kStatusUnknownHandle) return -1;
      if (reply.Status != 0) {
        ReadFault(reply.Status, StoredUserName());
        return 0;
      }
      const uint32_t announced = Word(&reply, 40);
      if (announced > static_cast<uint32_t>(chunk)) {
        // More than was asked for: the surplus could not be told from the
        // next reply, so the connection is given up.
        ReadFault(kErrorBadReply, "Read fault");
        Close(0);
        return 0;
      }
      n = static_cast<int>(announced);
      // The data follows its head directly and must be taken under the same lock, or another
      // exchange would read it as its own reply. A partial chunk leaves the stream out of step,
      // hence the close.
      if (n > 0 && RecvSize(out + total, n, 0) != n) {
        ReadFault(kErrorBadReply, "Read fault");
        Close(0);
        return 0;
      }
    }
    // Each chunk is decoded by itself with the mark from its own reply. This touches only the
    // caller's buffer, so the lock has already been released.
    DecodeData(out + total, n, reply.Arg4);
    total += n;
    remaining -= chunk;
    offset += static_cast<uint32_t>(chunk);
    // Fewer bytes than asked for means the data ends here, and the loop stops. For that reason
    // offset and remaining can advance by the whole chunk: they differ from the bytes received
    // only on this last pass.
    if (n < chunk) break;
  }
  return total;
}

int TMapSocket::Write(int32_t handle, int sheet, int code, int64_t* offset, const void* data, int length,
                      int encipher) {
  if (socket_ < 0) return -1;
  if (handle == 0 || !data || length < 1 || !offset) return 0;
  // The record carries a 32-bit offset (all ones: at the end): a place it
  // cannot name is refused rather than written at its low 32 bits.
  if (*offset < -1 || *offset > int64_t{UINT32_MAX}) return 0;
  const int mark = encipher ? SendCodingMark() : 0;
  // Enciphered data travels in whole 16-byte blocks, so the announced length is rounded up: 5000
  // bytes are announced as 5008. It must equal the sum of the padded pieces sent below.
  const int announced = mark ? (length + 15) & ~15 : length;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  TMessageProcess process;
  int pauses = 0;
  // The lock is held over all attempts. The later requests ask about the write just sent, so no
  // other exchange may come between them.
  ExchangeScope scope(lock_, exchange_);
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    TMCRECORD request;
    request.Prepare(kCommandWrite, 44);
    request.Arg1 = handle;
    request.Arg2 = sheet;
    request.Arg4 = mark;
    SetWord(&request, 32, static_cast<uint32_t>(code));
    SetWord(&request, 36, static_cast<uint32_t>(*offset));
    // Only the first request announces a length and is followed by data. Later ones carry length 0
    // and merely ask for the result, so a busy server does not receive the same data twice.
    SetWord(&request, 40, attempt == 0 ? static_cast<uint32_t>(announced) : 0u);
    bool sent = Send(&request) != 0;
    if (sent && attempt == 0) {
      if (mark) {
        // The caller's data is const, so it is enciphered in this copy. The block size is a
        // multiple of 16, so only the last piece can need padding: 5000 bytes go out as 4096 and
        // 912, the second being 904 bytes and 8 zeros.
        uint8_t block[4096];
        for (int at = 0; at < length && sent; at += 4096) {
          const int n = std::min(4096, length - at);
          const int padded = (n + 15) & ~15;
          std::memcpy(block, bytes + at, static_cast<size_t>(n));
          std::memset(block + n, 0, static_cast<size_t>(padded - n));
          CodeData(block, padded, mark);
          sent = Send(block, padded) != 0;
        }
      } else {
        for (int at = 0; at < length && sent; at += kWritePiece)
          sent = Send(bytes + at, std::min(kWritePiece, length - at)) != 0;
      }
    }
    if (!sent) {
      process.Close();
      if (socket_ < 0) return -1;
      Report(kErrorNotSent, "Write fault");
      return 0;
    }
    TMCRECORD reply{};
    const int received = RecvSize(&reply, 44, 0);
    if (received == 0 && socket_ < 0) {
      process.Close();
      return -1;
    }
    // The length field holds more than the length, so it is masked before it is compared with 44.
    if (received != 44 || reply.Ident != kRecordIdent || static_cast<int>(reply.Length & kRecordLengthMask) != 44) {
      process.Close();
      Report(kErrorBadReply, "Write fault");
      Close(0);
      return 0;
    }
    if (reply.Status == 0) {
      process.Close();
      // The place written, up to 4 GiB: never sign-extended to a negative.
      *offset = int64_t{Word(&reply, 36)};
      return reply.Arg4;
    }
    if (reply.Status == kStatusUnknownHandle) {
      process.Close();
      return -1;
    }
    if (reply.Status == kStatusBusy) {
      // WaitMessage decides how the busy answer goes on: 0 ends the write, a negative value counts
      // as a pause against kMaxPauses, and a positive one leads to the next request without being
      // counted.
      const int wait = WaitMessage(reply, process);
      if (wait == 0) {
        process.Close();
        return 0;
      }
      if (wait < 0 && ++pauses > kMaxPauses) {
        process.Close();
        Report(kErrorBusyTooLong, "Write fault");
        return 0;
      }
      continue;
    }
    process.Close();
    Report(reply.Status, "Write fault");
    return 0;
  }
  // No final answer within the attempts: the write is not known to have
  // happened.
  process.Close();
  Report(kErrorBusyTooLong, "Write fault");
  return 0;
}

char* TMapSocket::ReadRscAddFile(int32_t handle, const char16_t* name, int* size) {
  if (socket_ < 0 || handle == 0 || !name || serverBuild_ <= 0x60003) return nullptr;
  const size_t chars = std::min<size_t>(WideLength(name, 511), 511);
  // The length covers the head, the name and its two-byte terminator, which the zero-filled record
  // already contains.
  const size_t length = (kRecordHead + (chars + 1) * 2) & ~size_t{1};
  std::vector<uint8_t> record(length, 0);
  TMCRECORD head;
  head.Prepare(kCommandRscAddFile, static_cast<uint32_t>(length));
  head.Arg1 = handle;
  std::memcpy(record.data(), &head, kRecordHead);
  std::memcpy(record.data() + kRecordHead, name, chars * 2);
  const std::string reported = Utf16ToAnsi(std::u16string_view(name, chars));
  ExchangeScope scope(lock_, exchange_);
  if (!Send(record.data(), static_cast<int>(length))) return nullptr;
  TMCRECORD reply{};
  if (!GoodHead(reply, RecvSize(&reply, kRecordHead, 0), kRecordHead, 0)) return nullptr;
  if (reply.Status != 0) {
    Report(reply.Status, reported.c_str());
    return nullptr;
  }
  const uint32_t n = static_cast<uint32_t>(reply.Arg4);
  if (n == 0) {
    Report(60007, reported.c_str());
    return nullptr;
  }
  if (n > kMaxRscAddFile) {
    // A size past any classifier file: the bytes behind it are not taken.
    Report(kErrorBadReply, reported.c_str());
    Close(0);
    return nullptr;
  }
  // The caller becomes the owner of this array on success and must free it with delete[]. On every
  // failing path the unique_ptr frees it.
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[size_t{n} + 64]);
  if (!buffer) {
    Report(60001, reported.c_str());
    // The announced bytes are still on their way and there is nowhere to put them. Without the
    // close they would be taken for the reply to the next request.
    Close(0);
    return nullptr;
  }
  // The 64 zero bytes past the data are not counted in size. Text in the file is therefore
  // terminated even if the file itself has no final zero.
  std::memset(buffer.get() + n, 0, 64);
  if (RecvSize(buffer.get(), static_cast<int>(n), 0) != static_cast<int>(n)) return nullptr;
  if (size) *size = static_cast<int>(n);
  return buffer.release();
}

int TMapSocket::CheckMode(int32_t* handle, int counter, const char16_t* name, int* mode, int* stateFlag) {
  // A poll is never worth waiting for: if an exchange is running, it returns 0 and leaves handle
  // and outputs alone.
  if (!handle || *handle == 0 || exchange_) return 0;
  std::string ansi = name ? Utf16ToAnsi(std::u16string_view(name, WideLength(name, 1023))) : std::string();
  if (ansi.size() > 259) ansi.resize(259);
  const char16_t* wide = name ? name : u"";
  if (socket_ < 0) {
    int error = 0;
    // Reopen may replace the handle, so the request is built from *handle afterwards. The caller
    // must go on with the value left there, not with an older copy.
    if (!Reopen(handle, wide, &error)) return 0;
  }
  // The second pass is for a server that no longer knows the handle. The data set is then opened
  // again by name and asked about once more under the new handle; without a name this is not
  // possible, and the reply is used as it stands.
  for (int pass = 0; pass < 2; ++pass) {
    TMCRECORD request;
    request.Prepare(kCommandCheckMode, kRecordSize);
    request.Arg1 = *handle;
    request.Arg3 = -1;
    request.Arg4 = counter;
    std::memset(request.Data, 0, sizeof request.Data);
    std::memcpy(request.Data, ansi.data(), ansi.size());
    TMCRECORD reply{};
    int received = 0;
    {
      ExchangeScope scope(lock_, exchange_);
      if (!Send(&request)) {
        if (socket_ >= 0) return 0;
        int error = 0;
        if (!Reopen(handle, wide, &error)) return 0;
        // The request still holds the handle of the lost connection, so the new one is put in
        // before it is sent again.
        request.Arg1 = *handle;
        if (!Send(&request)) return 0;
      }
      received = RecvSize(&reply, kRecordSize, 1);
    }
    if (received == 0) {
      // The return value 0 alone would not show that the server stayed silent, so -3 in mode marks
      // that case.
      if (mode) *mode = -3;
      return 0;
    }
    if (received != kRecordSize || reply.Ident != kRecordIdent) {
      Reset();
      return 0;
    }
    if (reply.Status == kStatusUnknownHandle && pass == 0 && name) {
      const int32_t fresh = OpenData(name, nullptr, nullptr, nullptr);
      if (!fresh) return 0;
      *handle = fresh;
      continue;
    }
    if (mode) *mode = reply.Arg3;
    if (stateFlag) *stateFlag = serverBuild_ > 0x70000 ? reply.Arg2 : 0;
    return reply.Arg4;
  }
  return 0;
}

int TMapSocket::CheckRscMode(int32_t handle, int counter, uint32_t second) {
  if (socket_ < 0 || handle == 0 || exchange_) return 0;
  uint8_t head[328] = {};
  // The head is fetched through the ordinary Read with code 730, so a lost connection or an
  // unknown handle (-1) and an empty result (0) both end as "no change".
  if (Read(handle, 0, 730, 0, head, sizeof head) <= 0) return 0;
  const int32_t stored = static_cast<int32_t>(Word(head, 20));
  // The conditional applies to the whole "or" expression. The result is 1 when the stored counter
  // differs in either direction, or when the word at offset 16 is greater than the caller's value;
  // an equal counter and a word equal to second give 0.
  return stored != counter || Word(head, 16) > second ? 1 : 0;
}

int TMapSocket::ClearCache(int32_t handle) {
  if (socket_ < 0 || handle == 0 || serverBuild_ <= 0x60500) return 0;
  TMCRECORD request;
  request.Prepare(kCommandClearCache, kRecordHead);
  request.Arg1 = handle;
  // A result of 1 says only that the request went out; no reply is read.
  return Send(&request) ? 1 : 0;
}

char* TMapSocket::GetServerState(char16_t* text, int size, int value) {
  if (socket_ < 0) {
    if (!host_[0]) {
      std::strcpy(host_, "localhost");
      isName_ = 1;
    }
    // A socket that never had a port asks the default one; a link on another
    // port comes back to its own server rather than to whatever listens on
    // the default port.
    if (port_ < 1) port_ = 2047;
    // A freshly opened socket has no user, so registration has to succeed before the state is
    // asked for.
    if (!OpenSocket(1) || !RegisterUser(nullptr, session_, 1)) return nullptr;
  }
  TMCRECORD request;
  request.Prepare(kCommandServerState, kRecordSize);
  request.Arg4 = value;
  if (!Send(&request)) return nullptr;
  TMCRECORD reply{};
  const int received = RecvSize(&reply, kRecordSize, 0);
  if (received <= 0) return nullptr;
  if (reply.Status != 0) {
    Report(reply.Status, "Monitoring");
    return nullptr;
  }
  // The data part must begin with the record identifier as well. It is followed by the block's
  // full length at offset 4 and the version word at offset 8.
  if (received != kRecordSize || reply.Ident != kRecordIdent || Word(reply.Data, 0) != kRecordIdent) {
    Report(kErrorBadReply, "Monitoring");
    Close(0);
    return nullptr;
  }
  const uint32_t n = Word(reply.Data, 4);
  const uint32_t version = Word(reply.Data, 8);
  if (n < 12 || n > kMaxStateBlock) {
    // A block shorter than its own head or past any state block.
    Report(kErrorBadReply, "Monitoring");
    Close(0);
    return nullptr;
  }
  if (text && size >= 2) {
    char line[160];
    // The version word holds one number per byte and a flag above them: 0x01050203 is shown as
    // "5.2.3   x64", and the same word without the top bit as "5.2.3   x32".
    std::snprintf(line, sizeof line, "%s %u.%u.%u%s", Utf16ToAnsi(_alltext(211)).c_str(), (version >> 16) & 0xFF,
                  (version >> 8) & 0xFF, version & 0xFF, (version & 0x1000000u) ? "   x64" : "   x32");
    const std::u16string wide = AnsiToUtf16(line);
    // size counts bytes, so half of it is the room in characters, and one of these is kept for the
    // terminator. The test for size >= 2 keeps room - 1 from wrapping below zero.
    const size_t room = static_cast<size_t>(size / 2);
    const size_t count = std::min(wide.size(), room - 1);
    std::memcpy(text, wide.data(), count * 2);
    text[count] = 0;
  }
  // The first 260 bytes of the block arrive inside the reply record and the remainder follows it.
  // With n = 1000, 260 bytes are copied and 740 more are received; with n = 200 nothing more is
  // read.
  const uint32_t inReply = std::min<uint32_t>(n, 260);
  const int rest = n > 260 ? static_cast<int>(n - 260) : 0;
  // The array holds at least 260 bytes plus 256 spare ones, all cleared, so a short block ends in
  // zeros. The caller owns the result and must free it with delete[].
  std::unique_ptr<char[]> block(new (std::nothrow) char[size_t{std::max<uint32_t>(n, 260)} + 256]);
  if (!block) {
    RecvClear(rest);  // the stream stays in step for the next request
    return nullptr;
  }
  std::memset(block.get(), 0, size_t{std::max<uint32_t>(n, 260)} + 256);
  std::memcpy(block.get(), reply.Data, inReply);
  // The rest of the block follows the reply. A block cut short is no state
  // block, and the socket is out of step with the server: it is closed, so
  // the next request reconnects.
  if (rest > 0 && RecvSize(block.get() + 260, rest, 0) < rest) {
    Report(kErrorBadReply, "Monitoring");
    Close(0);
    return nullptr;
  }
  return block.release();
}

int TMapSocket::OpenProject(const char16_t* name, char16_t* path, int pathSize, char16_t* serverPath,
                            int serverSize) {
  // The work runs in up to three exchanges: the type of the data set is checked, the project is
  // copied piece by piece into a temporary file, and the server's own path is asked for. The
  // result is the number of bytes written, or 0.
  if (!path || pathSize < 32) return 0;
  const std::u16string alias = ServerAliasPart(name);
  if (alias.empty() || !IsOpen(nullptr)) return 0;
  const std::string reported = Utf16ToAnsi(std::u16string_view(name, WideLength(name, 1023)));
  std::string ansi = Utf16ToAnsi(alias);
  if (ansi.size() > 259) ansi.resize(259);
  {
    TMCRECORD request;
    request.Prepare(kCommandDataType8, kRecordSize);
    std::memset(request.Data, 0, sizeof request.Data);
    std::memcpy(request.Data, ansi.data(), ansi.size());
    ExchangeScope scope(lock_, exchange_);
    if (!Send(&request)) {
      Report(kErrorNotSent, reported.c_str());
      return 0;
    }
    TMCRECORD reply{};
    if (!GoodHead(reply, RecvSize(&reply, kRecordSize, 0), kRecordSize, kCommandDataType8)) {
      Report(kErrorBadReply, reported.c_str());
      Close(0);
      return 0;
    }
    if (reply.Status != 0) {
      Report(reply.Status, reported.c_str());
      return 0;
    }
    // Only this type value is accepted. The check comes before the temporary file is created, so a
    // name of another kind leaves nothing on disk.
    if (static_cast<uint32_t>(reply.Arg4) != 0x0054504Du) {
      Report(60005, reported.c_str());
      return 0;
    }
  }
  // A new file of its own, with a name nobody can foresee: an existing
  // file is never replaced.
  std::u16string local;
  HANDLE file = CreateTempFile(u"", u"Mpt", u".srv.mpt", &local);
  if (!file) {
    Report(60011, Utf16ToAnsi(local).c_str());
    return 0;
  }
  int64_t written = 0;
  bool sendFailed = false;
  {
    ExchangeScope scope(lock_, exchange_);
    std::vector<uint8_t> piece(kProjectPiece);
    // Each round asks for 8192 bytes at the next offset. A project of 20000 bytes arrives as 8192,
    // 8192 and 3616, and the short third piece ends the loop; one of 16384 bytes needs a third
    // request, which is answered with a count of 0.
    for (uint32_t at = 0;; at += kProjectPiece) {
      TMCRECORD request;
      request.Prepare(kCommandProjectPiece, kRecordSize);
      request.Arg3 = static_cast<int32_t>(at);
      request.Arg4 = kProjectPiece;
      std::memset(request.Data, 0, sizeof request.Data);
      std::memcpy(request.Data, ansi.data(), ansi.size());
      if (!Send(&request)) {
        Report(kErrorNotSent, "ReadProject");
        sendFailed = true;
        break;
      }
      TMCRECORD reply{};
      if (!GoodHead(reply, RecvSize(&reply, kRecordSize, 0), kRecordSize, kCommandProjectPiece)) {
        Report(kErrorBadReply, reported.c_str());
        Close(0);
        break;
      }
      if (reply.Status != 0) {
        Report(reply.Status, reported.c_str());
        break;
      }
      uint32_t count = static_cast<uint32_t>(reply.Arg4);
      size_t done0 = 0;
      if (count > static_cast<uint32_t>(kProjectPiece)) {
        // More than a piece was announced: the whole surplus would be
        // left on the connection, so it is given up after this piece.
        Report(60040, "ReadData");
        count = kProjectPiece;
        if (RecvSize(piece.data(), static_cast<int>(count), 0) == static_cast<int>(count) &&
            WriteFileAt(file, static_cast<uint64_t>(written), piece.data(), count, &done0))
          written += count;
        Close(0);
        break;
      }
      if (count == 0) break;
      if (RecvSize(piece.data(), static_cast<int>(count), 0) != static_cast<int>(count)) {
        Report(kErrorBadReply, reported.c_str());
        Close(0);
        break;
      }
      size_t done = 0;
      // Pieces are placed by written, which matches the requested offset as long as pieces are
      // full. A shorter piece is the last one, so the two never drift apart.
      if (!WriteFileAt(file, static_cast<uint64_t>(written), piece.data(), count, &done) || done != count) {
        Report(60004, Utf16ToAnsi(local).c_str());
        break;
      }
      written += count;
      if (count != static_cast<uint32_t>(kProjectPiece) || written >= kProjectLimit) break;
    }
  }
  CloseFile(file);
  // A file without content is of no use to the caller, and neither is one whose transfer broke off
  // while sending, so it is removed.
  if (sendFailed || written == 0) {
    DeleteFile(local);
    return 0;
  }
  if (local.size() >= static_cast<size_t>(pathSize)) {
    Report(60040, reported.c_str());
    DeleteFile(local);
    return 0;
  }
  const size_t count = std::min(local.size(), static_cast<size_t>(pathSize / 2 - 1));
  std::memcpy(path, local.data(), count * 2);
  path[count] = 0;
  // Asking for the path is an extra that older servers do not offer. If the exchange itself fails,
  // the project already copied still counts and its length is returned.
  if (serverPath && serverSize > 0 && serverBuild_ >= 0x60500) {
    const size_t chars = std::min<size_t>(alias.size(), 1023);
    const uint32_t bytes = static_cast<uint32_t>((chars + 1) * 2);
    std::vector<uint8_t> record(kRecordHead + bytes, 0);
    TMCRECORD head;
    head.Prepare(kCommandProjectPath, kRecordHead);
    head.Arg4 = static_cast<int32_t>(bytes);
    std::memcpy(record.data(), &head, kRecordHead);
    std::memcpy(record.data() + kRecordHead, alias.data(), chars * 2);
    ExchangeScope scope(lock_, exchange_);
    if (!Send(record.data(), static_cast<int>(record.size()))) return static_cast<int>(written);
    TMCRECORD reply{};
    if (!GoodHead(reply, RecvSize(&reply, kRecordHead, 0), kRecordHead, kCommandProjectPath)) {
      Report(kErrorBadReply, reported.c_str());
      Close(0);
      return static_cast<int>(written);
    }
    if (reply.Status == 0) {
      // The caller's name up to its alias part, then the server's path.
      const std::u16string_view whole(name, WideLength(name, 2047));
      // The 6 covers "ALIAS#" itself. For "HOST#srv#ALIAS#Map" this is 18 - 9 + 6 = 15, so
      // "HOST#srv#ALIAS#" is kept and the server's path takes the place of "Map".
      const size_t prefix = whole.size() - alias.size() + 6;
      const uint32_t count = static_cast<uint32_t>(reply.Arg4);
      // serverSize is in bytes. The prefix must fit together with a terminator; otherwise the
      // buffer is left alone and the path is only drained from the connection.
      if ((prefix + 1) * 2 <= static_cast<size_t>(serverSize)) {
        std::memcpy(serverPath, whole.data(), prefix * 2);
        const size_t room = static_cast<size_t>(serverSize) - prefix * 2 - 2;
        // The count is made even so that no UTF-16 character is cut in half. What does not fit is
        // read and dropped below, which keeps the stream in step for the next request.
        const uint32_t take = static_cast<uint32_t>(std::min<size_t>(count, room)) & ~1u;
        const int got = take ? RecvSize(reinterpret_cast<uint8_t*>(serverPath + prefix), static_cast<int>(take), 0) : 0;
        serverPath[prefix + static_cast<size_t>(std::max(got, 0)) / 2] = 0;
        if (count > take) RecvClearShort(count - take);
      } else {
        RecvClearShort(count);
      }
    } else if (reply.Status != 60008) {
      // Status 60008 does not come here: the server then simply has no path to give, serverPath
      // stays as it was and the call still succeeds.
      Report(reply.Status, reported.c_str());
      return 0;
    }
  }
  return static_cast<int>(written);
}
