// The map server's user list, the copy right of a data set, the use count
// of a data handle and the geodatabase's state, formats and groups.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/kst_xml.h"
#include "platform/kst_file.h"
#include "platform/kst_folders.h"
#include "platform/kst_text.h"
#include "platform/kst_time.h"
#include "platform/kst_window.h"
#include "server/kst_mapsocket.h"

using namespace kst;

namespace {

enum : int32_t {
  kCommandUserList = 17,
  kCommandGeoDB = 136,
  kCommandGeoDBFormats = 139,
  kCommandGeoDBGroups = 140,
  kCommandCopyEnabled = 176,
  kCommandAddRef = 501,
  kCommandRelease = 502,
};
constexpr int kPiece = 262144;
constexpr size_t kLocalChars = 1023;
constexpr size_t kPathChars = 8191;
constexpr size_t kNameChars = 511;

}  // namespace

int TMapSocket::GetServerUsersListInXml(const char16_t* localFile, int* error) {
  const size_t n = localFile ? WideLength(localFile, kLocalChars) : 0;
  if (n == 0) {
    if (error) *error = 60040;
    return 0;
  }
  char16_t name[kLocalChars + 1] = {};
  std::memcpy(name, localFile, n * 2);
  return ReadFile(nullptr, name, static_cast<int>(sizeof name), error, kCommandUserList);
}

int TMapSocket::IsCopyDataEnabled(const char16_t* name, int word, int* error) {
  auto fail = [&](int code) {
    if (error && code) *error = code;
    return 0;
  };
  if (!name) return 0;
  if (serverBuild_ <= 0x60300) return fail(60032);
  const std::u16string alias = ServerAliasPart(name);
  if (alias.empty()) return fail(60040);
  if (socket_ < 0) return 0;
  const size_t chars = std::min<size_t>(alias.size(), 1023);
  std::vector<uint8_t> record(std::max<size_t>(kRecordSize, (kRecordHead + (chars + 1) * 2) & ~size_t{1}), 0);
  std::memcpy(record.data() + kRecordHead, alias.data(), chars * 2);
  TMCRECORD head;
  head.Prepare(kCommandCopyEnabled, static_cast<uint32_t>(record.size()));
  head.Arg4 = word;
  std::memcpy(record.data(), &head, kRecordHead);
  CriticalLock hold(lock_);
  if (!Send(record.data(), static_cast<int>(record.size()))) return 0;
  TMCRECORD reply{};
  if (RecvSize(&reply, kRecordHead, 0) != kRecordHead || reply.Ident != kRecordIdent) return fail(kErrorBadReply);
  if (reply.Status != 0) return fail(reply.Status);
  return reply.Arg4;
}

int TMapSocket::IsGeoDBEnable() {
  if (socket_ < 0 || serverBuild_ < 0x60100) return 0;
  TMCRECORD request;
  request.Prepare(kCommandGeoDB, kRecordHead);
  CriticalLock hold(lock_);
  if (!Send(&request, kRecordHead)) return 0;
  TMCRECORD reply{};
  if (RecvSize(&reply, kRecordHead, 0) != kRecordHead || reply.Ident != kRecordIdent) {
    Report(kErrorBadReply, "IsGeoDBEnable");
    return 0;
  }
  return reply.Status == 0 ? reply.Arg4 : 0;
}

int TMapSocket::GetGeoDBFormats(char* buffer, int size, int groups) {
  if (!buffer || size <= 0 || socket_ < 0) return 0;
  TMCRECORD request;
  request.Prepare(groups ? kCommandGeoDBGroups : kCommandGeoDBFormats, kRecordHead);
  CriticalLock hold(lock_);
  if (!Send(&request, kRecordHead)) return 0;
  TMCRECORD reply{};
  if (RecvSize(&reply, kRecordHead, 0) != kRecordHead || reply.Ident != kRecordIdent || reply.Status != 0) return 0;
  const int64_t coming = std::max<int32_t>(reply.Arg4, 0);
  const int wanted = static_cast<int>(std::min<int64_t>(size, coming));
  int done = 0;
  while (done < wanted) {
    const int piece = std::min(wanted - done, kPiece);
    if (RecvSize(buffer + done, piece, 0) != piece) return 0;
    done += piece;
  }
  // What the buffer has no room for is not left to the next request.
  if (coming > wanted) RecvClear(coming - wanted);
  return done;
}

int TMapSocket::SendHandleUse(int32_t command, int32_t handle) {
  if (socket_ < 0 || handle == 0) return 0;
  CriticalLock hold(lock_);
  close_.Prepare(command, kRecordSize);
  close_.Arg1 = handle;
  Send(&close_);
  return 1;
}

int TMapSocket::AddRef(int32_t handle) { return SendHandleUse(kCommandAddRef, handle); }
int TMapSocket::Release(int32_t handle) { return SendHandleUse(kCommandRelease, handle); }

// ---- Geodatabase loaders ---------------------------------------------------------------

namespace {

constexpr int kCommandLevelLoader = 142;
constexpr int kCommandSchemeLoader = 143;
constexpr uint32_t kProgressMessage = 0x590;
constexpr int kStampBytes = 64;
constexpr size_t kSchemeNameChars = 259;

void Notify(HWND window, intptr_t value, const char16_t* text = nullptr) {
  if (window) SendMessageTo(window, kProgressMessage, static_cast<WPARAM>(value), reinterpret_cast<LPARAM>(text));
}

// The stamp of a scheme load: "yyyymmdd.seconds since midnight" (UTC).
std::u16string LoaderStamp() {
  SYSTEMTIME now{};
  GetSystemTime(now);
  char text[40];
  std::snprintf(text, sizeof text, "%04u%02u%02u.%u", now.wYear, now.wMonth, now.wDay,
                unsigned(now.wHour) * 3600u + unsigned(now.wMinute) * 60u + unsigned(now.wSecond));
  return AnsiToUtf16(text);
}

// The folder of the loaders' logs: the caller's folder when it exists or
// can be made, else the work folder's "harvold.client"; empty when none.
std::u16string LogFolder(const char16_t* wanted) {
  if (wanted && wanted[0]) {
    std::u16string folder(wanted, WideLength(wanted, 1023));
    if (FolderExists(folder) || CreateFolders(folder)) return folder;
  }
  const char16_t* base = TMapSocket::GetWorkPath();
  if (!base) return {};
  std::u16string work = std::u16string(base) + u"/harvold.client";
  if (FolderExists(work) || CreateFolders(work)) return work;
  return {};
}

}  // namespace

int TMapSocket::CallLoader(int32_t command, HWND window, const char16_t* name, char16_t* result, int size,
                           LoaderProgress callback, void* parameter, int* error, const char* text) {
  auto fail = [&](int code, bool report) {
    if (report) Report(code, text);
    if (error) *error = code;
    return 0;
  };
  if (!name || !name[0]) return fail(60040, false);
  const std::u16string own(name, WideLength(name, kPathChars));
  std::u16string stamp;
  std::vector<uint8_t> payload;
  if (command == kCommandSchemeLoader) {
    stamp = LoaderStamp();
    const size_t chars = std::min(own.size(), kSchemeNameChars);
    payload.assign(kStampBytes + chars * 2 + 2, 0);
    std::memcpy(payload.data(), stamp.data(), std::min<size_t>(stamp.size() * 2, kStampBytes - 2));
    std::memcpy(payload.data() + kStampBytes, own.data(), chars * 2);
  } else {
    payload.assign((own.size() + 1) * 2, 0);
    std::memcpy(payload.data(), own.data(), own.size() * 2);
  }
  if (socket_ < 0) return fail(kErrorNotSent, true);
  TMCRECORD head;
  head.Prepare(command, kRecordHead);
  head.Arg4 = static_cast<int32_t>(payload.size());
  CriticalLock hold(lock_);
  if (!Send(&head, kRecordHead) || !Send(payload.data(), static_cast<int>(payload.size())))
    return fail(kErrorNotSent, true);
  TMCRECORD reply{};
  if (RecvSize(&reply, kRecordHead, 0) != kRecordHead || reply.Ident != kRecordIdent)
    return fail(kErrorBadReply, true);
  if (reply.Status != 0) return fail(reply.Status, true);
  if (reply.Arg4 < 0) return 0;

  Notify(window, -1, u"Loading of Database ");
  int last = 0;
  if (callback) callback(parameter, last);
  int outcome = 0;
  for (;;) {
    if (reply.Arg4 < 0) {
      outcome = 1;
      break;
    }
    reply.Arg4 = 0;
    Sleep(200);
    if (RecvSize(&reply, kRecordHead, 0) != kRecordHead) break;
    if (reply.Status != 0) {
      fail(reply.Status, true);
      break;
    }
    if (reply.Arg4 > last) {
      last = std::min(reply.Arg4, 99);
      Notify(window, last);
      if (callback) callback(parameter, last);
    }
  }

  if (result && size > 0) {
    Notify(window, 99);
    const std::u16string folder = LogFolder(result);
    result[0] = 0;
    if (!folder.empty()) {
      const std::u16string log =
          (command == kCommandSchemeLoader ? stamp + u"." + own : std::u16string(NameOf(own))) + u".log";
      // The log is one file in the folder whatever separators its name holds.
      std::u16string local = folder;
      if (!IsPathSeparator(local.back())) local += u'/';
      for (char16_t c : log) local += IsPathSeparator(c) ? u'_' : c;
      std::vector<char16_t> path(local.begin(), local.end());
      path.push_back(0);
      int logError = 0;
      if (ReadDocument(0, log.c_str(), nullptr, path.data(), static_cast<int>(path.size() * 2), 1, &logError)) {
        const size_t n = std::min(local.size(), static_cast<size_t>(size / 2 - 1));
        std::memcpy(result, local.data(), n * 2);
        result[n] = 0;
        if (outcome == 0) outcome = -1;
      }
    }
  }
  Notify(window, 100);
  if (callback) callback(parameter, 100);
  Notify(window, -2);
  return outcome;
}

int TMapSocket::CallGeoDBLoader(HWND window, const char16_t* name, char16_t* result, int size,
                                LoaderProgress callback, void* parameter) {
  return CallLoader(kCommandGeoDB, window, name, result, size, callback, parameter, nullptr, "CallGeoDBLoader");
}

int TMapSocket::CallUpScheme(HWND window, const char16_t* name, char16_t* result, int size, LoaderProgress callback,
                             void* parameter, int* error) {
  return CallLoader(kCommandSchemeLoader, window, name, result, size, callback, parameter, error, "CallUpScheme");
}

int TMapSocket::CallGeoLevel(HWND window, const char16_t* localFile, char16_t* result, int size,
                             LoaderProgress callback, void* parameter, int* error) {
  if (!localFile || !localFile[0]) {
    if (error) *error = 60040;
    return 0;
  }
  char16_t serverName[kNameChars + 1] = {};
  if (!SaveDocument(0, localFile, serverName, static_cast<int>(sizeof serverName), 1, window, 1, error)) return 0;
  const std::u16string file(NameOf(std::u16string_view(localFile, WideLength(localFile, kPathChars))));
  return CallLoader(kCommandLevelLoader, window, file.c_str(), result, size, callback, parameter, error,
                    "CallGeoLevel");
}

int TMapSocket::SaveToGeoDB(HWND window, const char16_t* description, char16_t* result, int size) {
  if (socket_ < 0 || !description || !description[0]) return 0;
  const std::u16string desc(description, WideLength(description, kPathChars));
  const std::string narrow = Utf16ToAnsi(desc);
  std::u16string folder(FolderOf(desc));
  if (folder.empty() || !IsPathSeparator(folder.back())) folder += u'/';
  {
    TXmlFileKst xml;
    if (!xml.Open(reinterpret_cast<const WCHAR*>(desc.c_str()))) {
      Report(static_cast<int>(xml.Error ? xml.Error : 60006), narrow.c_str());
      return 0;
    }
    XMLNODEKst dsl;
    char rootName[8] = {};
    if (xml.Root.GetRealNodeName(rootName, sizeof rootName) && strncasecmp(rootName, "dsl", 3) == 0) {
      dsl = xml.Root;
    } else if (!xml.Root.FindNextNode("dsl", dsl, 0, 0)) {
      Report(60005, narrow.c_str());
      return 0;
    }
    Notify(window, -1);
    const int children = std::max(1, dsl.NodeCount());
    int seen = 0, shown = 0;
    XMLNODEKst item;
    for (int more = dsl.FindNextNode("item", item, 0, 0); more; more = dsl.FindNextNode("item", item, 1, 0)) {
      WCHAR text[1024] = {};
      item.GetRealNodeText(text, static_cast<int>(sizeof text));
      const std::u16string path(reinterpret_cast<const char16_t*>(text));
      std::u16string file = path;
      if (!path.empty() && !FileExists(file)) file = folder + std::u16string(NameOf(path));
      if (!path.empty() && FileExists(file)) {
        char16_t serverName[kNameChars + 1] = {};
        SaveDocument(0, file.c_str(), serverName, static_cast<int>(sizeof serverName), 1, window, 1, nullptr);
      }
      const int percent = 100 * ++seen / children;
      if (percent > shown) {
        shown = percent;
        Notify(window, percent, path.c_str());
      }
    }
  }
  char16_t serverName[kNameChars + 1] = {};
  SaveDocument(0, desc.c_str(), serverName, static_cast<int>(sizeof serverName), 1, window, 1, nullptr);
  Notify(window, 100);
  const std::u16string own(NameOf(desc));
  return CallLoader(kCommandGeoDB, window, own.c_str(), result, size, nullptr, nullptr, nullptr, "CallGeoDBLoader");
}
