// Folders, files and lists that the map server keeps for its users: the
// folder list (TMCDATALIST, 52-byte head), creating, deleting and renaming
// folders and files, uploading a local file into a server folder in
// framed pieces, downloading a server file, and the lists of maps,
// matrices, rasters and atlases (TMCMAPLIST, 288-byte head).
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/kst_file.h"
#include "foundation/kst_messages.h"
#include "platform/kst_text.h"
#include "platform/kst_window.h"
#include "server/kst_mapsocket.h"

using namespace kst;

namespace {

enum : int32_t {
  kCommandMapList = 2,
  kCommandMtwList = 4,
  kCommandRswList = 5,
  kCommandAlsList = 6,
  kCommandFolderList = 22,
  kCommandCreateFolder = 23,
  kCommandSaveFile = 24,
  kCommandDeleteFolder = 25,
  kCommandDeleteFile = 26,
  kCommandRenameFile = 27,
  kCommandReadFile = 28,
};
constexpr int kFolderHead = 52;
constexpr int kListHead = 288;
constexpr size_t kMaxPathChars = 8191;  // 16384 bytes with the terminator
constexpr int kFileRecord = 2096;
constexpr int kNameAt = 48;
constexpr int kNameChars = 511;
constexpr int kPiece = 262144;
constexpr int kErrorShort = 60003;
constexpr int kErrorNoFile = 60006;
constexpr uint32_t kProgressMessage = 0x590;

uint32_t Word(const void* record, int offset) {
  uint32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(record) + offset, 4);
  return v;
}
void SetWord(void* record, int offset, uint32_t v) { std::memcpy(static_cast<uint8_t*>(record) + offset, &v, 4); }

// The empty list: magic, its own length, 0 and 1, the rest zero.
void EmptyList(void* head, int size) {
  std::memset(head, 0, static_cast<size_t>(size));
  SetWord(head, 0, kRecordIdent);
  SetWord(head, 4, static_cast<uint32_t>(size));
  SetWord(head, 12, 1);
}

// A path with its terminator, or false when it is missing or longer than
// the server takes.
bool PathBytes(const char16_t* path, std::u16string* out) {
  if (!path) return false;
  const size_t n = WideLength(path, kMaxPathChars + 1);
  if (n > kMaxPathChars) return false;
  out->assign(path, n);
  out->push_back(0);
  return true;
}

}  // namespace

int TMapSocket::ReceiveList(void* buffer, int size, int headSize, int fullOnShort) {
  std::vector<uint8_t> local;
  uint8_t* head = static_cast<uint8_t*>(buffer);
  if (!head) {
    local.assign(static_cast<size_t>(headSize), 0);
    head = local.data();
  }
  if (RecvSize(head, headSize, 0) < headSize) {
    EmptyList(head, headSize);
    return headSize;
  }
  const uint32_t length = Word(head, 4);
  // A list shorter than its own head has nothing more to take.
  if (Word(head, 0) != kRecordIdent || length < static_cast<uint32_t>(headSize)) {
    Report(kErrorBadReply, StoredUserName());
    EmptyList(head, headSize);
    return headSize;
  }
  const int64_t rest = int64_t{length} - headSize;
  if (!buffer) {
    RecvClear(rest);
    return static_cast<int>(std::min<uint32_t>(length, INT32_MAX));
  }
  // A list cut short is no list: it is given back empty, and the socket,
  // out of step with the server, is closed so the next request reconnects.
  auto cut = [&] {
    Report(kErrorBadReply, StoredUserName());
    Close(0);
    EmptyList(head, headSize);
    return headSize;
  };
  if (length <= static_cast<uint32_t>(size)) {
    if (rest > 0 && RecvSize(head + headSize, static_cast<int>(rest), 0) < rest) return cut();
    return static_cast<int>(length);
  }
  SetWord(head, 4, static_cast<uint32_t>(size));
  const int room = size - headSize;
  if (room > 0 && RecvSize(head + headSize, room, 0) < room) return cut();
  RecvClear(int64_t{length} - size);
  return fullOnShort ? static_cast<int>(std::min<uint32_t>(length, INT32_MAX)) : size;
}

int TMapSocket::GetFolderList(const char16_t* folder, int word, void* list, int size) {
  if (socket_ < 0 || serverBuild_ < 0x60002) return 0;
  if (list && size < kFolderHead) return 0;
  std::u16string path;
  if (folder && !PathBytes(folder, &path)) return 0;
  faultBits_ = 0;
  TMCRECORD head;
  head.Prepare(kCommandFolderList, static_cast<uint32_t>(kRecordHead + path.size() * 2));
  head.Arg3 = word;
  head.Arg4 = list ? size : 16777216;
  CriticalLock hold(lock_);
  if (!Send(&head, kRecordHead)) {
    Report(kErrorNotSent, StoredUserName());
    return 0;
  }
  if (!path.empty() && !Send(path.data(), static_cast<int>(path.size() * 2))) return 0;
  return ReceiveList(list, size, kFolderHead, 1);
}

int TMapSocket::FolderRequest(int32_t command, const char16_t* first, const char16_t* second, int word1, int word2,
                              const char* text) {
  if (socket_ < 0) return 0;
  std::u16string a, b;
  if (!PathBytes(first, &a)) return 0;
  if (command == kCommandRenameFile && !PathBytes(second, &b)) return 0;
  const size_t bytes = (a.size() + b.size()) * 2;
  TMCRECORD head;
  uint32_t length = static_cast<uint32_t>(kRecordHead + bytes);
  if (command != kCommandRenameFile) length &= ~1u;
  head.Prepare(command, length);
  if (command == kCommandDeleteFolder) {
    head.Arg3 = word1;
    head.Arg2 = word2;
  }
  const bool quiet = command == kCommandDeleteFile;
  CriticalLock hold(lock_);
  if (!Send(&head, kRecordHead)) {
    if (!quiet) Report(kErrorNotSent, text);
    return 0;
  }
  a += b;
  if (!Send(a.data(), static_cast<int>(bytes))) return 0;
  TMCRECORD reply{};
  const int received = RecvSize(&reply, kRecordHead, 0);
  if (received == 0) return 0;
  if (received != kRecordHead || reply.Ident != kRecordIdent) {
    if (!quiet) Report(kErrorBadReply, text);
    return 0;
  }
  if (reply.Status != 0) {
    if (!quiet) Report(reply.Status, text);
    return 0;
  }
  return reply.Arg4;
}

int TMapSocket::CreateFolder(const char16_t* path) {
  return FolderRequest(kCommandCreateFolder, path, nullptr, 0, 0, "CreateFolder");
}
int TMapSocket::DeleteFolder(const char16_t* path, int word1, int word2) {
  return FolderRequest(kCommandDeleteFolder, path, nullptr, word1, word2, "DeleteFolder");
}
int TMapSocket::DeleteFileW(const char16_t* path) {
  return FolderRequest(kCommandDeleteFile, path, nullptr, 0, 0, nullptr);
}
int TMapSocket::RenameFile(const char16_t* from, const char16_t* to) {
  return FolderRequest(kCommandRenameFile, from, to, 0, 0, "RenameFolder");
}

int TMapSocket::SaveFile(const char16_t* folder, const char16_t* localFile, int start, int range) {
  if (socket_ < 0 || !folder || !folder[0] || !localFile) return 0;
  const std::u16string fileName(localFile, WideLength(localFile, 4096));
  const std::string narrowName = Utf16ToAnsi(fileName);
  // The files of an open map are uploaded while the map holds them open
  // for writing.
  HANDLE file = OpenFile(fileName, kAccessRead, kShareReadWrite, kOpenExisting);
  if (!file) {
    Report(kErrorNoFile, narrowName.c_str());
    return 0;
  }
  struct Closer {
    HANDLE f;
    ~Closer() { CloseFile(f); }
  } closer{file};
  const int64_t length = FileSize(file);
  if (length <= 0) return 0;
  FileInfo info;
  FileInfoOf(file, &info);
  std::u16string server(folder, WideLength(folder, kNameChars));
  if (!IsPathSeparator(server.back())) server += u'\\';
  server += NameOf(fileName);
  std::vector<uint8_t> record(kFileRecord, 0);
  TMCRECORD head;
  head.Prepare(kCommandSaveFile, kFileRecord);
  head.Arg1 = (GetFileAttributes(fileName) & kAttrReadOnly) ? 0 : 1;
  const int mark = SendCodingMark();
  std::memcpy(record.data(), &head, kRecordHead);
  SetWord(record.data(), 20, static_cast<uint32_t>(static_cast<uint64_t>(length) >> 32));
  SetWord(record.data(), 24, static_cast<uint32_t>(length));
  SetWord(record.data(), 28, static_cast<uint32_t>(mark));
  const SYSTEMTIME stamp = SystemTimeOfNs(info.writeTimeNs);
  std::memcpy(record.data() + 32, &stamp, sizeof stamp);
  std::memcpy(record.data() + kNameAt, server.data(), std::min<size_t>(server.size(), kNameChars) * 2);
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[std::min<int64_t>(length, kPiece) + 64]);
  if (!buffer) return 0;
  CriticalLock hold(lock_);
  if (!Send(record.data(), kFileRecord)) return 0;
  TMCRECORD reply{};
  if (RecvSize(&reply, kRecordHead, 0) != kRecordHead || reply.Ident != kRecordIdent) return 0;
  if (reply.Status != 0) {
    Report(reply.Status, narrowName.c_str());
    return 0;
  }
  // Progress to the library's message window: the stage text, a position
  // that grows by 100 / D after each piece (D: four times the length with
  // its last ten bits cleared, in 32 bits), and -2 at the end.
  const HWND window = NoticeWindow();
  const bool announce = window && start == 0 && range == 100;
  if (announce) {
    const std::u16string stage = u"Copy map - " + fileName.substr(0, 1024);
    SendMessageTo(window, kProgressMessage, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(stage.c_str()));
  }
  int32_t steps = static_cast<int32_t>((static_cast<uint32_t>(length) * 4u) & ~1023u);
  if (steps <= 0) steps = 1;
  double position = start;
  int64_t sent = 0;
  bool whole = true;
  while (sent < length) {
    const int piece = static_cast<int>(std::min<int64_t>(length - sent, kPiece));
    size_t got = 0;
    if (!kst::ReadFile(file, buffer.get(), static_cast<size_t>(piece), &got) || got != static_cast<size_t>(piece)) {
      Report(kErrorShort, narrowName.c_str());
      whole = false;
      break;
    }
    if (mark) CodeData(buffer.get(), piece, mark);
    const uint32_t pieceHead[2] = {kRecordIdent, static_cast<uint32_t>(piece)};
    if (!Send(pieceHead, 8) || !Send(buffer.get(), piece)) {
      whole = false;
      break;
    }
    sent += piece;
    if (window && range > 0) {
      position += 100.0 / steps;
      SendMessageTo(window, kProgressMessage, static_cast<WPARAM>(static_cast<int>(position)), 0);
    }
  }
  // One end mark closes every upload.
  const uint32_t end[2] = {kRecordIdent, 0};
  if (!Send(end, 8)) whole = false;
  if (announce) SendMessageTo(window, kProgressMessage, static_cast<WPARAM>(-2), 0);
  return whole && sent == length ? 1 : 0;
}

int TMapSocket::ReadFile(const char16_t* serverFile, char16_t* folder, int size, int* error, int32_t command) {
  auto fail = [&](int code) {
    if (error) *error = code;
    return 0;
  };
  const bool ordinary = command == 0;
  // The buffer's room in characters, its terminating zero included.
  const size_t room = size > 0 ? static_cast<size_t>(size / 2) : 0;
  if ((ordinary && !serverFile) || !folder || room == 0 || !folder[0]) return fail(60040);
  if (serverBuild_ <= 0x70000) return fail(60032);
  std::u16string local(folder, WideLength(folder, room));
  std::u16string name;
  if (serverFile) {
    name.assign(serverFile, WideLength(serverFile, kMaxPathChars + 1));
    if (name.size() > kMaxPathChars) return fail(60040);
    if (!IsPathSeparator(local.back())) local += u'\\';
    const std::u16string_view own = NameOf(name);
    // The server's name becomes one entry inside the caller's folder.
    if (own.empty() || own == u"." || own == u"..") return fail(60040);
    local += own;
    // A cut path would name another file: one that does not fit is refused
    // before anything is asked or made.
    if (local.size() >= room) return fail(60040);
    std::memcpy(folder, local.data(), local.size() * 2);
    folder[local.size()] = 0;
  }
  return ReadDocument(0, name.empty() ? u"" : name.c_str(), nullptr, folder, size, ordinary ? kCommandReadFile : command,
                      error);
}

int TMapSocket::GetList(int32_t command, void* list, int size) {
  if (list && size < kListHead) return 0;
  if (socket_ < 0) {
    if (command != kCommandMapList && command != kCommandAlsList) return 0;
    if (!Reconnect(nullptr)) return 0;
  }
  TMCRECORD request;
  request.Prepare(command, kRecordSize);
  request.Arg4 = list ? size : 4194304;
  const bool twice = command == kCommandMapList || command == kCommandAlsList;
  if (twice) faultBits_ = 0;
  CriticalLock hold(lock_);
  if (!Send(&request)) {
    if (!twice || !(socket_ >= 0 || Reconnect(nullptr)) || !Send(&request)) {
      Report(kErrorNotSent, StoredUserName());
      return 0;
    }
  }
  return ReceiveList(list, size, kListHead, 0);
}

int TMapSocket::GetMapList(void* list, int size) { return GetList(kCommandMapList, list, size); }
int TMapSocket::GetMtwList(void* list, int size) { return GetList(kCommandMtwList, list, size); }
int TMapSocket::GetRswList(void* list, int size) { return GetList(kCommandRswList, list, size); }
int TMapSocket::GetAlsList(void* list, int size) { return GetList(kCommandAlsList, list, size); }
