// Documents kept beside data sets on the map server, and plain files moved
// with the same requests: reading into a local file (skipped when the local
// copy has the server's length and time), the document's length and time,
// saving a local file and deleting. Files travel in pieces of 262144 bytes;
// whole 16-byte blocks of each piece are enciphered under the session key.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "platform/kst_window.h"
#include "server/kst_mapsocket.h"

using namespace kst;

namespace {

// Documents and plain files use separate commands for the same record layout. ReadDocument and
// SaveDocument choose by their mode argument, where 0 stands for a document.
enum : int32_t {
  kCommandSavePlain = 137,
  kCommandReadPlain = 138,
  kCommandSaveDoc = 171,
  kCommandReadDoc = 172,
  kCommandDeleteDoc = 173,
  kCommandDocInfo = 175,
};
// The record is 48 bytes of fields and room for 1024 UTF-16 characters. Names are limited to 511,
// so the zero-filled rest always terminates them.
constexpr int kFileRecord = 2096;
constexpr int kNameAt = 48;
constexpr int kNameChars = 511;
// Both directions must cut a file at the same places, because every piece is coded by itself.
constexpr int kPiece = 262144;
constexpr uint32_t kProgressMessage = 0x590;
constexpr int kErrorShort = 60003;
constexpr int kErrorWrite = 60004;
constexpr int kErrorNoDocument = 60005;
constexpr int kErrorNoFile = 60006;
constexpr int kErrorEmptyDocument = 60007;
constexpr int kErrorNoFolder = 60011;
constexpr int kErrorNoReply = 60021;
constexpr int kErrorNoArgument = 60040;

// Only a to z in the text are folded to capitals, so the prefix has to be passed in capitals.
bool StartsNoCase(std::u16string_view s, std::u16string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char16_t c = s[i];
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    if (c != prefix[i]) return false;
  }
  return true;
}

std::string Narrow(const char16_t* name) {
  return name ? Utf16ToAnsi(std::u16string_view(name, WideLength(name, 4096))) : std::string();
}

// The record must already be zero-filled and kFileRecord bytes long: no terminator is written
// here, and a longer name is cut.
void PutName(std::vector<uint8_t>& record, std::u16string_view name) {
  const size_t n = std::min<size_t>(name.size(), kNameChars);
  std::memcpy(record.data() + kNameAt, name.data(), n * 2);
}

// The length is split into two words, the high one first: high 1 and low 5 give 4294967301. A
// length with the top bit set turns negative, which callers reject together with 0.
int64_t RecordLength(const uint8_t* record) {
  uint32_t high, low;
  std::memcpy(&high, record + 20, 4);
  std::memcpy(&low, record + 24, 4);
  return static_cast<int64_t>((uint64_t{high} << 32) | low);
}

// The day of the week is left out, since it follows from the date and would only add a way for
// equal times to differ.
bool SameStamp(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
         a.wMinute == b.wMinute && a.wSecond == b.wSecond && a.wMilliseconds == b.wMilliseconds;
}

// size is in bytes and includes the terminator: with size 10 at most four characters and the zero
// are written.
void CopyOut(std::u16string_view text, char16_t* buffer, int size) {
  if (!buffer || size < 2) return;
  const size_t n = std::min(text.size(), static_cast<size_t>(size / 2 - 1));
  std::memcpy(buffer, text.data(), n * 2);
  buffer[n] = 0;
}

// Every '/' and '\' of a name part becomes '_', so the part names one entry
// inside its folder.
std::u16string FlatName(std::u16string_view part) {
  std::u16string out(part);
  for (char16_t& c : out)
    if (IsPathSeparator(c)) c = u'_';
  return out;
}

void Notify(HWND window, int value, const std::u16string& text) {
  if (window) SendMessageTo(window, kProgressMessage, static_cast<WPARAM>(value), reinterpret_cast<LPARAM>(text.c_str()));
}

}  // namespace

namespace kst {

// Nanoseconds since 1970 of a UTC calendar time (milliseconds kept).
int64_t NsOfSystemTime(const SYSTEMTIME& t) {
  int64_t y = t.wYear, m = t.wMonth, d = t.wDay;
  // Years are counted from March, so that the leap day is the last day of its year. January and
  // February therefore belong to the year before.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // With March as month 0, (153 * m + 2) / 5 gives the days before each month without a table. 1
  // January 1970 is month 10 of 1969 and gives day 306 of that year; the 719468 subtracted below
  // then makes its day number 0.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t days = era * 146097 + doe - 719468;
  const int64_t ms = ((days * 24 + t.wHour) * 60 + t.wMinute) * 60000 + int64_t{t.wSecond} * 1000 + t.wMilliseconds;
  return ms * 1000000;
}

SYSTEMTIME SystemTimeOfNs(int64_t ns) {
  int64_t ms = ns / 1000000;
  int64_t days = ms / 86400000, rest = ms % 86400000;
  // Division rounds toward zero, so a time before 1970 leaves a negative remainder. It is moved
  // into the day before: -1 ms becomes day -1 with 86399999 ms, which is 23:59:59.999 on 31
  // December 1969.
  if (rest < 0) {
    rest += 86400000;
    --days;
  }
  const int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // This reverses the year formula of NsOfSystemTime. The corrections remove the leap days from
  // the day number before it is divided by 365, so the last day of a leap year does not spill into
  // the next one.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  SYSTEMTIME t{};
  t.wYear = static_cast<uint16_t>(yoe + era * 400 + (m <= 2));
  t.wMonth = static_cast<uint16_t>(m);
  t.wDay = static_cast<uint16_t>(d);
  // Day 0 was a Thursday, which is 4 with Sunday as 0. Adding 11 instead of 4 keeps the sum
  // positive for days before 1970: day -1 gives 10 % 7 = 3, a Wednesday.
  t.wDayOfWeek = static_cast<uint16_t>(((days % 7) + 11) % 7);
  t.wHour = static_cast<uint16_t>(rest / 3600000);
  t.wMinute = static_cast<uint16_t>(rest / 60000 % 60);
  t.wSecond = static_cast<uint16_t>(rest / 1000 % 60);
  t.wMilliseconds = static_cast<uint16_t>(rest % 1000);
  return t;
}

// The part of a server document name that the server is sent: from the
// first "ALIAS#" or "DOC#" that follows a '#' after "HOST#"; empty when
// the name has none.
std::u16string ServerDocumentPart(const char16_t* name) {
  if (!name) return {};
  const std::u16string_view text(name, WideLength(name, 8192));
  if (!StartsNoCase(text, u"HOST#")) return {};
  // "HOST#srv#DOC#plans#a.txt" gives "DOC#plans#a.txt". The result is cut to 511 characters, which
  // is what PutName can place in a record.
  for (size_t i = 5; i < text.size(); ++i)
    if (text[i - 1] == u'#' && (StartsNoCase(text.substr(i), u"ALIAS#") || StartsNoCase(text.substr(i), u"DOC#")))
      return std::u16string(text.substr(i, kNameChars));
  return {};
}

}  // namespace kst

int TMapSocket::DeleteDocument(int32_t handle, const char16_t* name) {
  const std::u16string part = ServerDocumentPart(name);
  if (socket_ < 0 || part.empty()) return 0;
  std::vector<uint8_t> record(kFileRecord, 0);
  TMCRECORD head;
  head.Prepare(kCommandDeleteDoc, kFileRecord);
  head.Arg1 = handle;
  std::memcpy(record.data(), &head, kRecordHead);
  PutName(record, part);
  CriticalLock hold(lock_);
  // No reply is awaited, so 1 means only that the request was sent, not that the document existed
  // or is gone.
  return Send(record.data(), kFileRecord) ? 1 : 0;
}

int64_t TMapSocket::ReadDocumentInfo(int32_t handle, const char16_t* name, SYSTEMTIME* time) {
  if (socket_ < 0 || handle == 0) return 0;
  const std::u16string part = ServerDocumentPart(name);
  if (part.empty()) {
    Report(kErrorNoDocument, Narrow(name).c_str());
    return 0;
  }
  // Servers before this build are asked with the read command instead, whose reply starts with the
  // same fields but is followed by the document itself.
  const int32_t command = serverBuild_ < 0x50100 ? kCommandReadDoc : kCommandDocInfo;
  std::vector<uint8_t> record(kFileRecord, 0);
  TMCRECORD head;
  head.Prepare(command, kFileRecord);
  head.Arg1 = handle;
  std::memcpy(record.data(), &head, kRecordHead);
  PutName(record, part);
  std::vector<uint8_t> reply(kFileRecord, 0);
  CriticalLock hold(lock_);
  if (!Send(record.data(), kFileRecord)) return 0;
  if (RecvSize(reply.data(), kFileRecord, 0) != kFileRecord) return 0;
  TMCRECORD answer;
  std::memcpy(&answer, reply.data(), kRecordHead);
  if (answer.Ident != kRecordIdent) return 0;
  // An empty document is an ordinary answer here and gives length 0 without a report.
  if (answer.Status == kErrorEmptyDocument) return 0;
  if (answer.Status != 0) {
    Report(answer.Status, Utf16ToAnsi(part).c_str());
    return 0;
  }
  const int64_t length = RecordLength(reply.data());
  if (length <= 0) return 0;
  if (time) std::memcpy(time, reply.data() + 32, sizeof(SYSTEMTIME));
  // The read command makes the server send the contents too. They are drained while the lock is
  // still held, or the next request would read them as its reply.
  if (command == kCommandReadDoc) RecvClear(length);
  return length;
}

int TMapSocket::ReadDocument(int32_t handle, const char16_t* name, const char16_t* folder, char16_t* path, int size,
                             int mode, int* error) {
  // Every failure leaves through this helper, which stores the code only if the caller gave a
  // place for it and returns 0.
  auto fail = [&](int code) {
    if (error && code) *error = code;
    return 0;
  };
  const bool document = mode == 0;
  if (socket_ < 0 || !name) return fail(kErrorNoArgument);
  std::u16string part;
  std::u16string local;
  const std::string narrowName = Narrow(name);
  if (document) {
    if (handle == 0 || !folder) return fail(kErrorNoArgument);
    part = ServerDocumentPart(name);
    if (part.empty()) {
      Report(kErrorNoDocument, narrowName.c_str());
      return fail(kErrorNoDocument);
    }
    const std::u16string_view text(name, WideLength(name, 8192));
    size_t mark = std::u16string_view::npos;
    for (size_t i = 0; i + 4 <= text.size(); ++i)
      if (StartsNoCase(text.substr(i), u"DOC#")) {
        mark = i;
        break;
      }
    if (mark == std::u16string_view::npos) {
      Report(kErrorNoDocument, narrowName.c_str());
      return fail(kErrorNoDocument);
    }
    const size_t wordAt = mark + 4;
    // An empty folder word, as in "DOC##a.txt", ends the call with 0 and leaves error unset.
    if (wordAt < text.size() && text[wordAt] == u'#') return 0;
    const size_t hash = text.find(u'#', wordAt);
    if (hash == std::u16string_view::npos) {
      Report(kErrorNoDocument, narrowName.c_str());
      return fail(kErrorNoDocument);
    }
    // The folder word and the document's own path each become one name
    // inside the caller's folder, whatever separators they carry.
    const std::u16string word = FlatName(text.substr(wordAt, hash - wordAt));
    const std::u16string own = FlatName(text.substr(hash + 1));
    // These names would stand for the folder itself or its parent rather than for a file in it.
    if (own.empty() || own == u"." || own == u"..") {
      Report(kErrorNoDocument, narrowName.c_str());
      return fail(kErrorNoDocument);
    }
    local.assign(folder, WideLength(folder, 4096));
    if (local.empty() || !IsPathSeparator(local.back())) local += u'\\';
    // The host becomes part of the folder name, so equal documents of two servers do not meet.
    // With host "srv" and folder "C:\work", "DOC#plans#a/b.txt" is stored as
    // "C:\work\srv#plans\a_b.txt".
    local += FlatName(AnsiToUtf16(host_)) + u"#" + word;
    if (!FolderExists(local) && !CreateFolders(local)) {
      // A failed creation is forgiven if the folder is there afterwards, as when another process
      // made it in the meantime.
      if (FileLastError() == kSysPathNotFound || !FolderExists(local)) {
        Report(kErrorNoFolder, Utf16ToAnsi(local).c_str());
        return fail(kErrorNoFolder);
      }
    }
    local += u'\\';
    local += own;
  } else {
    part.assign(name, std::min<size_t>(WideLength(name, 8192), kNameChars));
    if (!path) return fail(kErrorNoArgument);
    local.assign(path, WideLength(path, 4096));
    if (local.empty()) return fail(kErrorNoArgument);
  }

  std::vector<uint8_t> record(kFileRecord, 0);
  TMCRECORD head;
  // For plain files a mode above 1 is itself the command to send; other nonzero values use
  // kCommandReadPlain.
  head.Prepare(document ? kCommandReadDoc : (mode > 1 ? mode : kCommandReadPlain), kFileRecord);
  head.Arg1 = handle;
  std::memcpy(record.data(), &head, kRecordHead);
  PutName(record, part);
  std::vector<uint8_t> reply(kFileRecord, 0);
  // The lock covers the request, the reply and the whole body, since the pieces have no heads that
  // could tell them from another call's data.
  CriticalLock hold(lock_);
  if (!Send(record.data(), kFileRecord)) return fail(kErrorNoReply);
  if (RecvSize(reply.data(), kFileRecord, 0) != kFileRecord) return fail(kErrorNoReply);
  TMCRECORD answer;
  std::memcpy(&answer, reply.data(), kRecordHead);
  if (answer.Ident != kRecordIdent) return fail(kErrorNoReply);
  if (answer.Status != 0) {
    Report(answer.Status, narrowName.c_str());
    return fail(answer.Status);
  }
  const int64_t length = RecordLength(reply.data());
  if (length <= 0) {
    Report(kErrorEmptyDocument, narrowName.c_str());
    return fail(kErrorEmptyDocument);
  }
  SYSTEMTIME stamp{};
  std::memcpy(&stamp, reply.data() + 32, sizeof stamp);
  int32_t mark = 0;
  std::memcpy(&mark, reply.data() + 28, 4);
  if (document) {
    FileInfo info;
    // A local copy with the same length and time is taken as current. This works because a
    // completed download is given the server's time further down; without that step every call
    // would fetch the document again.
    if (FileInfoOf(local, &info) && static_cast<int64_t>(info.size) == length &&
        SameStamp(SystemTimeOfNs(info.writeTimeNs), stamp)) {
      // The server sends the body without waiting to hear whether it is wanted, so it has to be
      // read and dropped.
      RecvClear(length);
      CopyOut(local, path, size);
      return 1;
    }
  }
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[std::min<int64_t>(length, kPiece) + 64]);
  if (!buffer) {
    RecvClear(length);
    Report(60001, Utf16ToAnsi(local).c_str());
    return fail(60001);
  }
  HANDLE file = 0;
  int64_t done = 0;
  int code = 0;
  while (done < length) {
    const int piece = static_cast<int>(std::min<int64_t>(length - done, kPiece));
    const int got = RecvSize(buffer.get(), piece, 0);
    if (got > 0 && mark) DecodeData(buffer.get(), got, mark);
    // The file is created only when the first bytes have arrived. An existing copy is therefore
    // not emptied when the server announces a document but sends nothing.
    if (got > 0 && !file) {
      file = OpenFile(local, kAccessReadWrite, 0, kCreateAlways);
      if (!file) {
        // The bytes not yet received are drained so that the connection stays usable after a local
        // disk error. done does not include the current piece yet, so got is subtracted as well.
        RecvClear(length - done - got);
        code = kErrorWrite;
        break;
      }
    }
    if (got > 0) {
      size_t written = 0;
      if (!WriteFile(file, buffer.get(), static_cast<size_t>(got), &written) || written != static_cast<size_t>(got)) {
        RecvClear(length - done - got);
        code = kErrorWrite;
        break;
      }
    }
    done += got;
    if (got < piece) {
      code = kErrorShort;
      break;
    }
  }
  if (code == 0 && done == length) {
    // The time is set after the last write, which would otherwise change it again.
    SetFileWriteTime(file, NsOfSystemTime(stamp));
    if (document && size >= 33) CopyOut(local, path, size);
  }
  if (file) CloseFile(file);
  if (code) {
    Report(code, code == kErrorWrite ? Utf16ToAnsi(local).c_str() : narrowName.c_str());
    return fail(code);
  }
  return done == length ? 1 : 0;
}

int TMapSocket::SaveDocument(int32_t handle, const char16_t* localFile, char16_t* serverName, int size,
                             int encipher, HWND window, int mode, int* error) {
  auto fail = [&](int code) {
    if (error && code) *error = code;
    return 0;
  };
  const bool document = mode == 0;
  if (socket_ < 0 || !localFile || (document && handle == 0)) return fail(kErrorNoArgument);
  const std::u16string fileName(localFile, WideLength(localFile, 4096));
  const std::string narrowName = Utf16ToAnsi(fileName);
  HANDLE file = OpenFile(fileName, kAccessRead, kShareRead, kOpenExisting);
  if (!file) {
    Report(kErrorNoFile, narrowName.c_str());
    return fail(kErrorNoFile);
  }
  // Closes the file on every way out of the method, including the many early returns.
  struct Closer {
    HANDLE f;
    ~Closer() { CloseFile(f); }
  } closer{file};
  const int64_t length = FileSize(file);
  if (length <= 0) return fail(kErrorNoDocument);
  FileInfo info;
  FileInfoOf(file, &info);
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[std::min<int64_t>(length, kPiece) + 64]);
  if (!buffer) {
    Report(60001, narrowName.c_str());
    return fail(60001);
  }
  int piece = static_cast<int>(std::min<int64_t>(length, kPiece));
  size_t got = 0;
  // The first piece is read before anything is sent, so a file that cannot be read is never
  // announced to the server.
  if (!kst::ReadFile(file, buffer.get(), static_cast<size_t>(piece), &got) || got != static_cast<size_t>(piece)) {
    Report(kErrorShort, narrowName.c_str());
    return fail(kErrorShort);
  }
  std::vector<uint8_t> record(kFileRecord, 0);
  TMCRECORD head;
  head.Prepare(document ? kCommandSaveDoc : kCommandSavePlain, kFileRecord);
  head.Arg1 = handle;
  const int mark = encipher ? SendCodingMark() : 0;
  std::memcpy(record.data(), &head, kRecordHead);
  const uint32_t high = static_cast<uint32_t>(static_cast<uint64_t>(length) >> 32);
  const uint32_t low = static_cast<uint32_t>(length);
  // The length, the mark and the file time go in after the head has been copied, because that copy
  // would overwrite the fields they share with it.
  std::memcpy(record.data() + 20, &high, 4);
  std::memcpy(record.data() + 24, &low, 4);
  std::memcpy(record.data() + 28, &mark, 4);
  const SYSTEMTIME stamp = SystemTimeOfNs(info.writeTimeNs);
  std::memcpy(record.data() + 32, &stamp, sizeof stamp);
  PutName(record, NameOf(fileName));
  std::vector<uint8_t> reply(kFileRecord, 0);
  bool whole = true;
  {
    CriticalLock hold(lock_);
    if (!Send(record.data(), kFileRecord)) return fail(kErrorWrite);
    const int received = RecvSize(reply.data(), kFileRecord, 0);
    TMCRECORD answer;
    std::memcpy(&answer, reply.data(), kRecordHead);
    if (received == kFileRecord && answer.Ident == kRecordIdent && answer.Status != 0) {
      Report(answer.Status, narrowName.c_str());
      return fail(answer.Status);
    }
    if (received != kFileRecord || answer.Ident != kRecordIdent) {
      whole = false;
      if (error) *error = kErrorNoReply;
    }
    // The window gets -1 at the start, then rising percentages, and -2 at the end. No return lies
    // between the first and the last, so each -1 is followed by its -2, even when the transfer
    // fails.
    Notify(window, -1, fileName);
    int64_t sent = 0;
    int shown = 0;
    bool readFault = false;
    while (sent < length) {
      if (mark) CodeData(buffer.get(), piece, mark);
      if (!Send(buffer.get(), piece)) {
        whole = false;
        break;
      }
      sent += piece;
      const int percent = static_cast<int>(sent * 100 / length);
      // A message is sent only when the whole percentage has grown. A file of 1000000 bytes goes
      // out in four pieces and shows 26, 52, 78 and 100.
      if (percent > shown) {
        shown = percent;
        Notify(window, percent, fileName);
      }
      if (sent >= length) break;
      piece = static_cast<int>(std::min<int64_t>(length - sent, kPiece));
      if (!readFault && (!kst::ReadFile(file, buffer.get(), static_cast<size_t>(piece), &got) ||
                         got != static_cast<size_t>(piece))) {
        // The announced length is still met, so the connection stays in step.
        readFault = true;
        whole = false;
        Report(kErrorShort, narrowName.c_str());
        std::memset(buffer.get(), 0, static_cast<size_t>(piece));
      } else if (readFault) {
        // Once a read has failed the file is not read again. The buffer is cleared each time
        // because CodeData may have changed it in the round before.
        std::memset(buffer.get(), 0, static_cast<size_t>(piece));
      }
    }
  }
  if (whole && serverName) {
    std::u16string out = u"HOST#" + AnsiToUtf16(host_) + u"#";
    const char16_t* given = reinterpret_cast<const char16_t*>(reply.data() + kNameAt);
    // The reply's name is copied into an array with one extra zero, so it ends there even if the
    // server filled the field completely. The caller receives it as "HOST#", the host, '#' and
    // that name.
    char16_t held[kNameChars + 1] = {};
    std::memcpy(held, given, kNameChars * 2);
    out += held;
    CopyOut(out, serverName, size);
  }
  Notify(window, -2, fileName);
  return whole ? 1 : 0;
}
