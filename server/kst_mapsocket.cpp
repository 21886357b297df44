/*
 * Keeps one TCP connection to a map server and carries records over it, with bulk bytes behind
 * some of them. Open stores host and port and OpenSocket connects; Reconnect does so again with
 * the stored values and registers the user, which is how requests outlive a lost link. Exchange is
 * the general round trip: it sends and receives under lock_, then decides outside the lock whether
 * to repeat, reopen a data set or give up. Close and OnError reset the socket, the login state and
 * the session key together, and a stream that can no longer be followed is dropped, not searched
 * for the next record.
 */
#include "server/kst_mapsocket.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <strings.h>

#include <cstring>
#include <string>

#include "foundation/kst_catalogue.h"
#include "foundation/kst_messages.h"
#include "foundation/kst_progress.h"
#include "platform/kst_file.h"
#include "platform/kst_folders.h"
#include "platform/kst_socket.h"
#include "platform/kst_text.h"
#include "platform/kst_time.h"
#include "server/kst_server_settings.h"
#include "vectormap/kst_passport_format.h"

namespace kst {
namespace {

constexpr int kReceiveBuffer = 0x41000;  // 266240 bytes
// Used both as the limit for connecting and as the timeout set on the socket.
constexpr int kTimeoutMs = 9000;
constexpr int kErrorBox = 0x10 | 0x2000;       // error icon, task-modal
// Yes/No, question icon, No the default button: a process without a user
// (whose boxes give their default answer) does not repeat without end.
constexpr int kQuestionBox = 0x4 | 0x20 | 0x2000 | 0x100;
constexpr int kYes = 6;
// Bounds all rounds of one Exchange, including those where the user agreed to wait; kMaxPauses
// bounds only the waits made without asking.
constexpr int kMaxRepeats = 100;
constexpr int kMaxPauses = 10;

// Boxes are held back either by the caller's flag or by the process-wide message setting.
bool Quiet(int quiet) { return quiet || !MessageEnableValue(); }

void Box(const std::u16string& text, int caption, int style = kErrorBox) {
  ShowMessageBox(NoticeWindow(), text.c_str(), _alltext(caption), style);
}

int Ask(const std::u16string& text, const char16_t* caption) {
  return ShowMessageBox(NoticeWindow(), text.c_str(), caption, kQuestionBox);
}

std::u16string Wide(const char* text) { return AnsiToUtf16(std::string_view(text, strnlen(text, 1023))); }

// Both strings have to end together: for "ab" and "abc" the third step compares the terminator
// with 'C' and fails. The casts are needed because toupper is undefined for negative char values.
bool EqualNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) return false;
    if (!*a) return true;
  }
}

std::atomic<LinkPause> gLinkPause{nullptr};

}  // namespace

// Returns the previous hook so that the caller can put it back; null restores the plain Sleep.
LinkPause SetLinkPause(LinkPause pause) { return gLinkPause.exchange(pause); }

void LinkSleep(uint32_t ms) {
  // Loaded once into a local, since another thread may clear the hook between the test and the
  // call.
  if (LinkPause pause = gLinkPause.load()) pause(ms);
  else Sleep(ms);
}
}  // namespace kst

using namespace kst;

TMapSocket::TMapSocket() {
  login_.Prepare(kCommandLogin, kRecordSize);
  close_.Prepare(0, kRecordSize);
}

// Close wipes the session key but leaves login_.Data alone, so that is wiped separately.
TMapSocket::~TMapSocket() {
  Close(1);
  WipeKey(login_.Data, sizeof login_.Data);
}

// Stores the code before showing it, so lastError_ is already right while the message is up.
void TMapSocket::Report(int code, const char* name) {
  lastError_ = code;
  ReportErrorAnsi(NoticeWindow(), code, name ? name : "", nullptr);
}

void TMapSocket::ClearSessionKey() {
  WipeKey(sessionKey_, sizeof sessionKey_);
  // The coder is set up from the key separately, so both have to be changed together, here and in
  // SetSessionKey.
  coder_.SetKey(nullptr, 0, 1);
}

void TMapSocket::SetSessionKey(const uint8_t key[32]) {
  std::memcpy(sessionKey_, key, 32);
  coder_.SetKey(sessionKey_, 32, 1);
}

// Returns 0 and leaves the caller's buffer untouched when no session key is set.
int TMapSocket::GetSessionKey(uint8_t key[32]) const {
  static const uint8_t kNone[32] = {};
  if (std::memcmp(sessionKey_, kNone, 32) == 0) return 0;
  std::memcpy(key, sessionKey_, 32);
  return 1;
}

// ---- Connection ----

int TMapSocket::Open(const char* host, int port, int isName, int quiet) {
  // A null host keeps the stored one. Otherwise the first word is taken, cut at 255 characters: "
  // maphost extra" becomes "maphost".
  if (host) {
    while (*host == ' ' || *host == '\t') ++host;
    size_t n = 0;
    while (host[n] && host[n] != ' ' && host[n] != '\t' && n < 255) ++n;
    std::memcpy(host_, host, n);
    host_[n] = 0;
    bool name = isName != 0;
    // Any character other than a digit or a dot makes the host a name, even if the caller said it
    // was not one; otherwise it would go to the address parser and fail.
    for (size_t i = 0; i < n && !name; ++i)
      if (!std::isdigit(static_cast<unsigned char>(host_[i])) && host_[i] != '.') name = true;
    isName_ = name ? 1 : 0;
  }
  // Reached with no host stored or with one that was only blanks.
  if (!host_[0]) {
    std::strcpy(host_, "localhost");
    isName_ = 1;
  }
  // Port 0 keeps the port of the previous call.
  if (port) port_ = port;
  return OpenSocket(quiet);
}

// Connects to the stored host and port, closing any earlier socket. It does not log in; Reconnect
// adds that step.
int TMapSocket::OpenSocket(int quiet) {
  if (!host_[0]) {
    std::strcpy(host_, "localhost");
    isName_ = 1;
  }
  const std::u16string host = Wide(host_);
  // A port a TCP address cannot hold would connect to another one, cut.
  if (port_ < 1 || port_ > 65535) {
    if (!Quiet(quiet)) Box(_alltext(198) + AnsiToUtf16(std::to_string(port_)), 190);
    return 0;
  }
  uint32_t address = 0;
  if (isName_) {
    // The lookup runs before lock_ is taken, so a slow one does not hold up other threads, and
    // when it fails the existing connection is left as it was.
    if (!ResolveIPv4(host_, port_, &address)) {
      if (!Quiet(quiet)) Box(_alltext(191) + host, 190);
      return 0;
    }
  } else if (!ParseIPv4(host_, &address)) {
    if (!Quiet(quiet)) Box(_alltext(189) + host, 190);
    return 0;
  }
  CriticalLock hold(lock_);
  exchange_ = 1;
  for (;;) {
    // Each turn starts with a new socket, which also closes the one whose connect just failed.
    if (socket_ >= 0) SocketClose(socket_);
    socket_ = SocketCreate();
    if (socket_ < 0) {
      exchange_ = 0;
      if (!Quiet(quiet)) Box(_alltext(192) + host, 190);
      return 0;
    }
    if (!SocketConfigure(socket_, kReceiveBuffer, kTimeoutMs) && !Quiet(quiet))
      Box(u"Set socket options fault", 190);
    int error = 0;
    if (SocketConnect(socket_, address, port_, kTimeoutMs, &error)) {
      givenUp_ = 0;
      // Only these two spellings count as local; another name for the same machine does not.
      local_ = (isName_ && EqualNoCase(host_, "localhost")) || (!isName_ && std::strcmp(host_, "127.0.0.1") == 0);
      exchange_ = 0;
      return 1;
    }
    bool again = false;
    // Only a timeout or a refusal offers another try, since the server may just not be up yet. A
    // quiet call makes a single attempt.
    if (!Quiet(quiet)) {
      if (error == kSocketTimedOut || error == kSocketRefused) {
        std::u16string text = _alltext(193);
        text += _alltext(194);
        text += host;
        text += _alltext(195);
        text += AnsiToUtf16(std::to_string(port_));
        text += _alltext(196);
        again = Ask(text, _alltext(190)) == kYes;
      } else if (error == kSocketNetUnreachable) {
        Box(_alltext(197) + host, 190);
      } else {
        Box(_alltext(198) + AnsiToUtf16(std::to_string(error)), 190);
      }
    }
    if (!again) {
      SocketClose(socket_);
      // The other methods test only the sign of socket_, so a closed descriptor must not stay in
      // it.
      socket_ = -1;
      exchange_ = 0;
      return 0;
    }
  }
}

// Takes the variable by reference and sets it to -1, so a second call does nothing.
void TMapSocket::CloseSocket(int& socket, int sendClose) {
  if (socket < 0) return;
  if (sendClose) {
    TMCRECORD close;
    close.Prepare(kCommandClose, kRecordSize);
    int error = 0;
    SocketSend(socket, &close, kRecordSize, &error);
    Sleep(20);
  }
  // For the main socket the login state and key must go too, so Close does the work. It gets 0
  // because a close record, if wanted, was already sent above.
  if (socket == socket_) {
    Close(0);
  } else {
    SocketClose(socket);
  }
  socket = -1;
}

void TMapSocket::CloseThread() {
  if (worker_.joinable()) worker_.join();
}

const char16_t* TMapSocket::GetWorkPath() {
  // Worked out once, on the first call, and kept for the life of the process, including a failure:
  // later calls then return null without trying again. The returned pointer stays valid because
  // the string is static.
  static const std::u16string path = [] {
    const std::string app = AppDataFolder();
    std::u16string folder = app.empty() ? TempFolderWide() : FromNativePath(app);
    if (!folder.empty() && !IsPathSeparator(folder.back())) folder += u'/';
    folder += u"Velmoran";
    if (folder.size() > 1023 || (!FolderExists(folder) && !CreateFolders(folder))) return std::u16string();
    return folder;
  }();
  return path.empty() ? nullptr : path.c_str();
}

// Ends the connection and everything tied to it. The worker is joined before the lock is taken
// here, as joining it afterwards would hang if the worker were waiting for that lock.
void TMapSocket::Close(int sendClose) {
  CloseThread();
  CriticalLock hold(lock_);
  // Without the close record the client gives up a connection it can no
  // longer follow.
  givenUp_ = socket_ >= 0 && !sendClose ? 1 : 0;
  if (socket_ >= 0) {
    if (sendClose) {
      close_.Prepare(kCommandClose, kRecordSize);
      int error = 0;
      SocketSend(socket_, &close_, kRecordSize, &error);
      Sleep(20);
    }
    SocketClose(socket_);
    socket_ = -1;
  }
  // IsOpen reads a zero here as a connection that has not been registered yet.
  login_.Arg4 = 0;
  logged_ = 0;
  ClearSessionKey();
}

// With size 880, a reply of 500 bytes closes the connection, and so does a full one whose head
// announces 1000, because 120 bytes would still follow. A complete reply of the right length that
// merely has the wrong content does not.
void TMapSocket::CloseIfOutOfStep(const void* reply, int received, int size) {
  bool longer = false;
  if (reply && received >= kRecordHead) {
    TMCRECORD head;
    std::memcpy(&head, reply, kRecordHead);
    longer = head.Ident == kRecordIdent && static_cast<int>(head.Length & kRecordLengthMask) > size;
  }
  if (received < size || longer) Close(0);
}

// Errors that do not end the connection leave it as it is. For the others this resets the same
// state as Close, but sends nothing and does not join the worker.
void TMapSocket::OnError(int error) {
  if (!IsConnectionError(error)) return;
  // Exchange already holds lock_ when a failing Send or Recv gets here, so the lock has to be
  // re-entrant.
  CriticalLock hold(lock_);
  givenUp_ = 0;
  if (socket_ >= 0) SocketClose(socket_);
  socket_ = -1;
  login_.Arg4 = 0;
  logged_ = 0;
  ClearSessionKey();
}

// Asks only how many bytes are waiting and reads none, so it does not disturb a reply that is due.
int TMapSocket::IsActive() {
  CriticalLock hold(lock_);
  if (socket_ < 0) return 0;
  int error = 0;
  if (SocketPending(socket_, &error) < 0 && IsConnectionError(error)) {
    OnError(error);
    return 0;
  }
  return 1;
}

// Connects and logs in with the stored values. *error tells the two failures apart: -3 for the
// connection, -2 for the login. It is left alone on success.
int TMapSocket::Reconnect(int* error) {
  // The stored host and port: a link on another port than 2047 comes back
  // to its own server.
  if (!host_[0]) {
    std::strcpy(host_, "localhost");
    isName_ = 1;
  }
  if (!OpenSocket(0)) {
    if (error) *error = -3;
    return 0;
  }
  if (!RegisterUser(nullptr, session_, 0)) {
    if (error) *error = -2;
    return 0;
  }
  return 1;
}

// Returns 1 if the existing connection is usable, -1 if a new one had to be made, and 0 on
// failure. Callers that only need a link test for nonzero; Reopen needs the -1, since a data set
// must then be opened again.
int TMapSocket::IsOpen(int* error) {
  if (socket_ >= 0) {
    const int32_t version = login_.Arg4;
    // Drops leftover bytes and also notices a peer that has gone: the socket is then closed and
    // control falls through to Reconnect.
    Reset();
    if (socket_ >= 0) {
      if (version == 0 && !RegisterUser(nullptr, session_, 0)) {
        if (error) *error = -2;
        return 0;
      }
      if (socket_ >= 0) return 1;
    }
  }
  return Reconnect(error) ? -1 : 0;
}

// Returns 1 with the handle unchanged when the connection held, -1 when the data set was opened
// again on a new one and *handle replaced, and 0 on failure. A handle of 0 or -1 counts as none
// and is not closed.
int TMapSocket::Reopen(int32_t* handle, const char* name, int* error) {
  const int open = IsOpen(error);
  if (open != -1) return open;
  if (handle && *handle != 0 && *handle != -1 && socket_ >= 0) {
    TMCRECORD close;
    close.Prepare(kCommandCloseData, kRecordSize);
    close.Arg1 = *handle;
    Send(&close);
  }
  PASSPORTHEAD head;
  int value = 0;
  const int32_t reopened = OpenData(name, &head, &value);
  if (!reopened) return 0;
  if (handle) *handle = reopened;
  return -1;
}

int TMapSocket::Reopen(int32_t* handle, const char16_t* name, int* error) {
  const int open = IsOpen(error);
  if (open != -1) return open;
  if (handle && *handle != 0 && *handle != -1 && socket_ >= 0) {
    TMCRECORD close;
    close.Prepare(kCommandCloseData, kRecordSize);
    close.Arg1 = *handle;
    Send(&close);
  }
  PASSPORTHEAD head;
  int mode = 0, stateFlag = 0;
  const int32_t reopened = OpenData(name, &head, &mode, &stateFlag);
  if (!reopened) return 0;
  if (handle) *handle = reopened;
  return -1;
}

// Returns 2 for a name, 1 for a numeric address, and 0 when the buffer is missing or too small.
// The default "localhost" needs 10 bytes with its terminator.
int TMapSocket::GetConnectHost(char* buffer, int size) const {
  if (!buffer) return 0;
  if (!host_[0]) {
    if (size < 10) return 0;
    std::strcpy(buffer, "localhost");
    return 2;
  }
  const size_t n = std::strlen(host_);
  if (size <= 0 || n + 1 > static_cast<size_t>(size)) return 0;
  std::memcpy(buffer, host_, n + 1);
  return isName_ ? 2 : 1;
}

// ---- Records and raw runs ----

int TMapSocket::SendRaw(const void* bytes, int count, AltSocket alternate) {
  const int target = alternate.fd >= 0 ? alternate.fd : socket_;
  if (target < 0 || !bytes || count <= 0) return 0;
  int error = 0;
  if (SocketSend(target, bytes, static_cast<size_t>(count), &error) != static_cast<size_t>(count)) {
    if (target == socket_) OnError(error);
    return 0;
  }
  return count;
}

// The number of bytes sent comes from the record's own Length, so Prepare must have set it and
// that many bytes must really be there.
int TMapSocket::Send(const TMCRECORD* record, AltSocket alternate) {
  if (!record) return 0;
  return SendRaw(record, static_cast<int>(record->Length & kRecordLengthMask), alternate);
}

int TMapSocket::Send(const void* bytes, int count, AltSocket alternate) { return SendRaw(bytes, count, alternate); }

// Returns as soon as something arrives, which may be less than size. After a timeout the user can
// choose to go on waiting, unless messages are off.
int TMapSocket::Recv(void* buffer, int size, AltSocket alternate, int quiet) {
  const int target = alternate.fd >= 0 ? alternate.fd : socket_;
  if (target < 0 || !buffer || size <= 0) return 0;
  for (;;) {
    int error = 0;
    const size_t got = SocketRecv(target, buffer, static_cast<size_t>(size), &error);
    if (got) return static_cast<int>(got);
    if (error == kSocketTimedOut && !Quiet(quiet) && Ask(_alltext(199), _alltext(200)) == kYes) continue;
    if (target == socket_) OnError(error);
    return 0;
  }
}

// Repeats Recv until size bytes are in. A smaller return means the stream stopped, so callers
// compare the result with the full size and not just with zero.
int TMapSocket::RecvSize(void* buffer, int size, AltSocket alternate, int quiet) {
  if (!buffer || size <= 0) return 0;
  uint8_t* at = static_cast<uint8_t*>(buffer);
  int done = 0;
  while (done < size) {
    const int got = Recv(at + done, size - done, alternate, quiet);
    if (got <= 0) break;
    done += got;
  }
  return done;
}

// Reads and discards count bytes: 300000 are taken as 262144 and 37856, each in reads of at most
// 1024.
void TMapSocket::RecvClear(int64_t count) {
  uint8_t drop[1024];
  while (count > 0) {
    int64_t portion = std::min<int64_t>(count, 262144);
    count -= portion;
    while (portion > 0) {
      // Nothing more came (closed or timed out): stop, rather than wait
      // once more for every piece still counted.
      const int got = Recv(drop, static_cast<int>(std::min<int64_t>(portion, sizeof drop)), 1);
      if (got <= 0) return;
      portion -= got;
    }
  }
}

void TMapSocket::RecvClearShort(uint32_t count) {
  uint8_t drop[1024];
  while (count > 0) {
    const int got = Recv(drop, static_cast<int>(std::min<uint32_t>(count, sizeof drop)), 1);
    if (got <= 0) return;
    count -= static_cast<uint32_t>(got);
  }
}

// Discards what has already arrived, without waiting for more. It must run between exchanges,
// since it would swallow a reply that is due. Ten rounds bound it against a peer that keeps
// sending.
void TMapSocket::Reset() {
  CriticalLock hold(lock_);
  uint8_t drop[1024];
  for (int round = 0; round < 10 && socket_ >= 0; ++round) {
    int error = 0;
    int64_t waiting = SocketPending(socket_, &error);
    if (waiting < 0) {
      OnError(error);
      return;
    }
    if (waiting == 0) return;
    while (waiting > 0) {
      const int got = Recv(drop, static_cast<int>(std::min<int64_t>(waiting, sizeof drop)), 1);
      if (got <= 0) return;
      waiting -= got;
    }
  }
}

// ---- Bulk data ----

int TMapSocket::SendCodingMark() const {
  static const uint8_t kNone[32] = {};
  if (std::memcmp(sessionKey_, kNone, 32) == 0) return 0;
  // A server build of exactly 0x60400 still gets kCodingRun; only later ones get kCoding4K.
  return serverBuild_ > 0x60400 ? kCoding4K : kCodingRun;
}

// Works in place. Without a session key, or with a mark other than the two known ones, the bytes
// stay as they are.
void TMapSocket::CodeData(void* data, int length, int mark) const {
  static const uint8_t kNone[32] = {};
  if (!data || std::memcmp(sessionKey_, kNone, 32) == 0) return;
  if (mark == kCoding4K) coder_.Code4K(data, length);
  else if (mark == kCodingRun) coder_.Code(data, length);
}

void TMapSocket::DecodeData(void* data, int length, int mark) const {
  static const uint8_t kNone[32] = {};
  if (!data || std::memcmp(sessionKey_, kNone, 32) == 0) return;
  if (mark == kCoding4K) coder_.DeCode4K(data, length);
  else if (mark == kCodingRun) coder_.DeCode(data, length);
}

// ---- The exchange ----

int TMapSocket::Exchange(TMCRECORD* request, void* replyBuffer, TMapExchange& shape) {
  // Request and reply may share one buffer, but then the reply must fit a plain record, as
  // anything longer would run past its end.
  if (!request || !replyBuffer || shape.replySize < kRecordHead || shape.replySize > 32767 ||
      (request == replyBuffer && shape.replySize > kRecordSize))
    return 0;
  shape.bulkReceived = 0;
  const char* name = shape.name ? shape.name : "";
  // A connection the peer closed meanwhile is made again (and logged in)
  // before the request goes out.
  if (!IsOpen(nullptr)) return 0;
  TMessageProcess process;
  int pauses = 0;
  bool reopened = false;
  bool resent = false;
  const int32_t command = request->Command;
  const TMCRECORD sent = *request;  // the request as first sent (a reply may overwrite it)
  TMCRECORD* reply = static_cast<TMCRECORD*>(replyBuffer);
  for (int attempt = 0; attempt < kMaxRepeats; ++attempt) {
    if (attempt) {
      const int32_t handle = request == replyBuffer ? sent.Arg1 : request->Arg1;
      // In a shared buffer the reply has overwritten the request, so the first copy is put back
      // before the current handle is filled in.
      if (request == replyBuffer) *request = sent;
      request->Arg1 = shape.handle ? *shape.handle : handle;
    }
    int received = 0;
    {
      CriticalLock hold(lock_);
      // The lock does not keep out a nested call on the same thread, so this flag does.
      if (exchange_) return 0;  // no round trip inside another
      exchange_ = 1;
      int sentOk = Send(request);
      if (!sentOk && socket_ < 0 && Reconnect(nullptr)) sentOk = Send(request);
      if (sentOk && shape.sendData && shape.sendLength > 0) {
        // Bulk data in copies, the whole blocks enciphered under the key.
        const uint8_t* data = static_cast<const uint8_t*>(shape.sendData);
        uint8_t piece[4096];
        const int mark = request->Arg4;
        // Pieces of 4096 are coded one by one: 10000 bytes go as 4096, 4096 and 1808. Coding a
        // copy keeps the caller's data unchanged, so a repeat does not encipher it twice.
        for (int at = 0; at < shape.sendLength && sentOk; at += 4096) {
          const int n = std::min(4096, shape.sendLength - at);
          std::memcpy(piece, data + at, static_cast<size_t>(n));
          CodeData(piece, n, mark);
          sentOk = Send(piece, n);
        }
      }
      if (!sentOk) {
        exchange_ = 0;
        Report(kErrorNotSent, name);
        return 0;
      }
      received = RecvSize(reply, shape.replySize, 0);
      // Bulk data is taken only behind a well-formed reply of success.
      const bool wellFormed =
          received == shape.replySize && reply->Ident == kRecordIdent &&
          (!shape.checkSize || static_cast<int>(reply->Length & kRecordLengthMask) == shape.replySize) &&
          (!shape.checkCommand || reply->Command == command);
      // A reply with an error status is taken to have no bulk data behind it, so nothing more is
      // read.
      if (wellFormed && reply->Status == 0 && shape.bulkCountOffset) {
        int32_t count = 0;
        std::memcpy(&count, reply->At(shape.bulkCountOffset), 4);
        int32_t mark = 0;
        std::memcpy(&mark, reply->At(shape.codingOffset), 4);
        if (count < 0 || count > shape.bulkCapacity || (count && !shape.bulk)) {
          // The stream cannot be followed past an announced length that
          // was not asked for: the connection is given up.
          exchange_ = 0;
          Report(kErrorBadReply, name);
          SocketClose(socket_);
          socket_ = -1;
          login_.Arg4 = 0;
          logged_ = 0;
          ClearSessionKey();
          return 0;
        }
        if (count) {
          const int got = RecvSize(shape.bulk, count, 0);
          if (got != count) {
            exchange_ = 0;
            Report(kErrorBadReply, name);
            return 0;
          }
          // The mark comes from the reply, not the request, and decoding waits until every byte is
          // there.
          DecodeData(shape.bulk, count, mark);
          shape.bulkReceived = count;
        }
      }
      exchange_ = 0;
    }
    if (received <= 0) {
      // The connection ended under the request: once, the socket connects
      // and logs in again (a data set is opened again under its new
      // handle) and the request is repeated.
      if (resent || socket_ >= 0 || !Reconnect(nullptr)) return 0;
      resent = true;
      if (shape.handle && shape.reopenName) {
        // OpenData makes a round trip of its own and clears exchange_ at the end, so it may run
        // only after this one has finished.
        const int32_t fresh = OpenData(shape.reopenName, nullptr, nullptr);
        if (!fresh) return 0;
        *shape.handle = fresh;
      }
      continue;
    }
    if (received != shape.replySize || reply->Ident != kRecordIdent ||
        (shape.checkSize && static_cast<int>(reply->Length & kRecordLengthMask) != shape.replySize) ||
        (shape.checkCommand && reply->Command != command)) {
      Report(kErrorBadReply, name);
      // The rest of a short or foreign reply may still be on its way, so
      // no later reply could be told from it: the connection is given up,
      // and the next request makes it again and logs in.
      Close(0);
      return 0;
    }
    if (reply->Status == 0) return 1;
    if (reply->Status == kStatusUnknownHandle) {
      if (!shape.handle || !shape.reopenName) return -1;
      // A fresh handle that is unknown as well ends the request; otherwise the two steps could
      // alternate until the repeats ran out.
      if (reopened) {
        Report(kStatusUnknownHandle, name);
        return 0;
      }
      reopened = true;
      // The server no longer knows the handle: the data set is opened
      // again by name and the request repeated once under the new handle.
      const int32_t fresh = OpenData(shape.reopenName, nullptr, nullptr);
      if (!fresh) return 0;
      *shape.handle = fresh;
      continue;
    }
    if (reply->Status == kStatusBusy) {
      const int wait = WaitMessage(*reply, process);
      if (wait == 0) return 0;
      // Only waits made without asking count here: ten are allowed and the eleventh gives up. A
      // wait the user agreed to returns 1 and is not counted.
      if (wait < 0 && ++pauses > kMaxPauses) {
        process.Close();
        Report(kErrorBusyTooLong, name);
        return 0;
      }
      continue;
    }
    Report(reply->Status, name);
    return 0;
  }
  process.Close();
  return 0;
}

// Returns -1 after a silent pause, 1 when the user wants to go on, and 0 when the user gives up.
int TMapSocket::WaitMessage(const TMCRECORD& reply, TMessageProcess& process) {
  const int seconds = reply.Arg3;
  const int percent = reply.Arg4;
  if (seconds <= 2) {
    process.Close();
    // An announced wait of 1 second or less pauses 1000 ms, one of 2 seconds 2000 ms, both without
    // a window.
    LinkSleep(seconds < 2 ? 1000 : 2000);
    return -1;
  }
  if (!MessageEnableValue()) {
    LinkSleep(2000);
    return -1;
  }
  const int answer = process.Show(NoticeWindow(), _alltext(209), _alltext(208), 4, percent, seconds);
  if (answer == kYes) {
    LinkSleep(1000);
    return 1;
  }
  // An answer of 0 falls through to the plain question box; anything else but Yes ends the wait.
  if (answer != 0) return 0;
  // The catalogue text holds two %d places: the percentage, the seconds.
  const std::string format = Utf16ToAnsi(_alltext(210));
  std::string out;
  // Filled in by hand, so a stray placeholder in the catalogue text cannot read a missing
  // argument. "%d%% in %d s" with 40 and 12 gives "40% in 12 s"; a third %d would show the seconds
  // again.
  int which = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'd') {
      out += std::to_string(which++ == 0 ? percent : seconds);
      ++i;
    } else if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') {
      out += '%';
      ++i;
    } else {
      out += format[i];
    }
  }
  const std::u16string shown = AnsiToUtf16(out);
  return Ask(shown, _alltext(208)) == kYes ? 1 : 0;
}

// Opens a data set by alias and returns its handle, or 0 on failure. A host part is skipped, not
// connected to: "HOST#srv#ALIAS#roads" opens "ALIAS#roads" on the current connection. head and
// value may be null, as they are when Exchange calls.
int32_t TMapSocket::OpenData(const char* name, PASSPORTHEAD* head, int* value) {
  if (!name) return 0;
  const char* alias = name;
  if (strncasecmp(name, "HOST#", 5) == 0) {
    alias = nullptr;
    const size_t n = strnlen(name, 1023);
    for (size_t i = 5; i + 6 <= n; ++i)
      if (name[i - 1] == '#' && strncasecmp(name + i, "ALIAS#", 6) == 0) {
        alias = name + i;
        break;
      }
    if (!alias) return 0;
  }
  if (strncasecmp(alias, "ALIAS#", 6) != 0) return 0;
  if (!IsOpen(nullptr)) return 0;
  faultBits_ = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    TMCRECORD request;
    request.Prepare(kCommandOpenData8, kRecordSize);
    // At most 259 characters are copied, so that the terminator takes the 260th place.
    const size_t n = strnlen(alias, 259);
    std::memcpy(request.Data, alias, n);
    request.Data[n] = 0;
    // The record head of 32 bytes and the passport of 848 make 880.
    uint8_t reply[880];
    int received = 0;
    {
      CriticalLock hold(lock_);
      exchange_ = 1;
      int sent = Send(&request);
      if (!sent && socket_ < 0 && Reconnect(nullptr)) sent = Send(&request);
      if (!sent) {
        exchange_ = 0;
        Report(kErrorNotSent, name);
        return 0;
      }
      received = RecvSize(reply, sizeof reply, 0);
      exchange_ = 0;
    }
    if (received == 0) {
      // Silence on the first attempt leads to one new connection and a second try; on the second
      // it is reported.
      if (attempt == 0 && Reconnect(nullptr)) continue;
      Report(kErrorBadReply, "OpenData");
      return 0;
    }
    TMCRECORD header;
    std::memcpy(&header, reply, kRecordHead);
    if (received != static_cast<int>(sizeof reply) || header.Ident != kRecordIdent ||
        header.Command != kCommandOpenData8) {
      Report(kErrorBadReply, "OpenData");
      CloseIfOutOfStep(reply, received, static_cast<int>(sizeof reply));
      return 0;
    }
    if (header.Status != 0) {
      Report(header.Status, name);
      return 0;
    }
    // Zero is this method's sign of failure, so a handle of 0 under a good status is reported
    // instead of returned.
    if (header.Arg1 == 0) {
      Report(60006, name);
      return 0;
    }
    if (head) std::memcpy(head, reply + kRecordHead, 848);
    if (value) *value = header.Arg4;
    return header.Arg1;
  }
  return 0;
}
