// Documents that the map server keeps beside a map: fetched into the
// storage's log folder, sent from local files, deleted, and the local
// copy's name.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "vectormap/kst_mapstorage.h"
#include "vectormap/kst_server_seam.h"

namespace kst {
namespace {

constexpr std::u16string_view kServerPrefix = u"HOST#";
constexpr std::u16string_view kLocalMark = u"#DOC#_LOCAL_#";

// A part of a document name that becomes a file or folder name inside the
// log folder: it must not leave that folder, so drives, separators and the
// parent folder are refused.
bool SafeNamePart(std::u16string_view part) {
  if (part.empty()) return false;
  for (char16_t c : part)
    if (IsPathSeparator(c) || c == u':' || c == 0) return false;
  return part != u"." && part != u"..";
}

// A local document name: a plain file name, not a path.
bool SafeLocalName(std::u16string_view name) { return SafeNamePart(name); }

// Suspends the adjustment of shared data while a server call runs.
class HiddenAdjust {
 public:
  explicit HiddenAdjust(TMapStorage* s) : s_(s) { s_->HideAdjust(); }
  ~HiddenAdjust() { s_->FreeAdjust(); }
  HiddenAdjust(const HiddenAdjust&) = delete;
  HiddenAdjust& operator=(const HiddenAdjust&) = delete;

 private:
  TMapStorage* s_;
};

void CopyOut(const std::u16string& text, char16_t* buffer, int size) {
  const size_t limit = static_cast<size_t>(size / 2 - 1);
  const size_t n = std::min(text.size(), limit);
  std::memcpy(buffer, text.data(), n * 2);
  buffer[n] = 0;
}

}  // namespace

int TMapStorage::ReadDocument(const char16_t* name, char16_t* localName, int size) {
  if (!name || !localName || size <= 0 || serverMap_ <= 0 || !link_) return 0;
  const ServerLinkAccess& server = GetServerLinkAccess();
  std::u16string document(name);
  if (!StartsWithNoCase(document, kServerPrefix)) {
    if (!SafeLocalName(document)) return Error(60040), 0;
    document = (name_ + std::u16string(kLocalMark) + document).substr(0, 1023);
  }
  if (!server.readDocument) return Error(60004), 0;
  HiddenAdjust hold(this);
  return server.readDocument(link_, serverMap_, document.c_str(), logPath_.c_str(), localName, size);
}

int TMapStorage::SaveDocument(const char16_t* localFile, const char16_t* name, int size) {
  if (!localFile || !name || serverMap_ <= 0 || !link_) return 0;
  const ServerLinkAccess& server = GetServerLinkAccess();
  if (!server.saveDocument) return Error(60004), 0;
  HiddenAdjust hold(this);
  return server.saveDocument(link_, serverMap_, localFile, name, size, rights_ & 0x20);
}

int TMapStorage::DeleteDocument(const char16_t* name) {
  if (!name || serverMap_ <= 0 || !link_) return 0;
  const ServerLinkAccess& server = GetServerLinkAccess();
  if (!server.checkHostName || !server.deleteDocument) return Error(60004), 0;
  if (!server.checkHostName(link_, name)) return 0;
  return server.deleteDocument(link_, serverMap_, name);
}

int TMapStorage::ReadDocumentInfo(const char16_t* name, SYSTEMTIME* time, int64_t* size) {
  if (size) *size = 0;
  if (!name || serverMap_ <= 0 || !link_) return 0;
  const ServerLinkAccess& server = GetServerLinkAccess();
  if (!server.readDocumentInfo) return Error(60004), 0;
  SYSTEMTIME stamp{};
  int64_t length = 0;
  {
    HiddenAdjust hold(this);
    length = server.readDocumentInfo(link_, serverMap_, name, &stamp);
  }
  if (length <= 0) return 0;
  if (time) *time = stamp;
  if (size) *size = length;
  return 1;
}

int TMapStorage::GetDocumentName(const char16_t* name, char16_t* buffer, int size) {
  if (!name || !buffer || size < 4 || serverMap_ <= 0 || !link_) return 0;
  const ServerLinkAccess& server = GetServerLinkAccess();
  if (!server.hostName) return Error(60004), 0;
  const std::u16string_view document(name);
  size_t mark = std::u16string_view::npos;
  for (size_t i = 0; i + 4 <= document.size(); ++i)
    if (StartsWithNoCase(document.substr(i), u"DOC#")) {
      mark = i;
      break;
    }
  if (mark == std::u16string_view::npos) return 0;
  const size_t wordAt = mark + 4;
  const size_t hash = document.find(u'#', wordAt);
  if (hash == std::u16string_view::npos || hash == wordAt) return 0;
  const std::u16string_view word = document.substr(wordAt, hash - wordAt);
  const std::u16string_view rest = document.substr(hash + 1);
  const char* hostText = server.hostName(link_);
  const std::u16string host = AnsiToUtf16(hostText ? hostText : "");
  // Every part becomes a name inside the log folder and must stay there.
  if (!SafeNamePart(word) || !SafeNamePart(rest) || !SafeNamePart(host)) return 0;
  std::u16string local = logPath_;
  if (!local.empty() && !IsPathSeparator(local.back())) local += u'/';
  local += host + u"#" + std::u16string(word) + u"/" + std::u16string(rest);
  CopyOut(local, buffer, size);
  return FileExists(local) ? 1 : -1;
}

}  // namespace kst
