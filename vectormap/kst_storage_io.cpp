// Routing of passport and sheet-file transfers of a storage to the local
// file, the single-file user map or the map server.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "foundation/kst_messages.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "platform/kst_window.h"
#include "vectormap/kst_mapstorage.h"
#include "vectormap/kst_server_seam.h"

namespace kst {

namespace {

std::mutex gServerLock;
ServerLinkAccess gServer;

// The base material of cache keys; a setting whose default is this value.
constexpr uint8_t kCacheKeyBase[32] = {0x3A, 0x91, 0x5C, 0x07, 0xE2, 0x48, 0xB6, 0x1D, 0x73, 0xCF, 0x2A,
                                       0x84, 0x19, 0xF5, 0x6E, 0xB0, 0x57, 0x0C, 0xA9, 0x33, 0xD8, 0x64,
                                       0x1F, 0x9B, 0xC2, 0x4D, 0x86, 0x2E, 0xF1, 0x75, 0x0A, 0xBE};
uint8_t gCacheKeyBase[32] = {0x3A, 0x91, 0x5C, 0x07, 0xE2, 0x48, 0xB6, 0x1D, 0x73, 0xCF, 0x2A,
                             0x84, 0x19, 0xF5, 0x6E, 0xB0, 0x57, 0x0C, 0xA9, 0x33, 0xD8, 0x64,
                             0x1F, 0x9B, 0xC2, 0x4D, 0x86, 0x2E, 0xF1, 0x75, 0x0A, 0xBE};
constexpr int kCacheKeyShift = 9;

}  // namespace

// The whole table is copied, so the caller's structure need not outlive the call. An entry may be
// left null: the storage methods test the function they need and answer 0 when it is absent.
void InstallServerLinkAccess(const ServerLinkAccess& access) {
  std::lock_guard<std::mutex> hold(gServerLock);
  gServer = access;
}

const ServerLinkAccess& GetServerLinkAccess() { return gServer; }

// A non-null base must point to at least 32 readable bytes; null brings back the default. Keys
// that BuildCacheKey has already made keep the old base until they are built again.
void SetCacheKeyBase(const uint8_t* base) {
  std::memcpy(gCacheKeyBase, base ? base : kCacheKeyBase, 32);
}

// Returns the number of bytes read, which can be less than length, for instance near the end of
// the file. Reading nothing counts as failure 60003, so 0 is not a quiet end-of-file answer.
int TMapStorage::Read(HANDLE file, int64_t position, void* buffer, int length) {
  // The kRoutedPassport marker stands in for a handle when the passport is not a plain file, so it
  // must not reach ReadFileAt. A null handle leaves lastError_ as it was; the other refusals set
  // 60003.
  if (!file || file == kRoutedPassport || !buffer || length <= 0 || position < 0) {
    if (file) lastError_ = 60003;
    return 0;
  }
  size_t done = 0;
  if (ReadFileAt(file, static_cast<uint64_t>(position), buffer, static_cast<size_t>(length), &done) && done > 0) {
    lastError_ = 0;
    return static_cast<int>(done);
  }
  lastError_ = 60003;
  return 0;
}

int64_t TMapStorage::FileLength(HANDLE file) {
  // A seek to the end is the cheapest way to the length (a stat of the
  // descriptor costs more in the kernel); it sees gathered writes too.
  int64_t end = -1;
  return SeekFile(file, 0, kSeekEnd, &end) ? end : -1;
}

int TMapStorage::Write(HANDLE file, int64_t position, const void* data, int length) {
  if (!file || file == kRoutedPassport) return 0;
  // Both values ask for an append: 0xFFFFFFFF is what -1 becomes when it is carried as an unsigned
  // 32-bit number. That offset can therefore not be given as an ordinary position.
  if (position == -1 || position == 0xFFFFFFFFLL) {
    // The end of the file, which must not be empty.
    const int64_t end = FileLength(file);
    if (end <= 0) return lastError_ = 60004, 0;
    position = end & 0xFFFFFFFFLL;
  }
  if (!data || length <= 0 || position < 0) return lastError_ = 60004, 0;
  size_t done = 0;
  // A short write sets 60004 but still returns the partial count. With 100 bytes asked and 60
  // written the result is 60, so callers must compare it with length instead of testing for
  // nonzero.
  if (!WriteFileAt(file, static_cast<uint64_t>(position), data, static_cast<size_t>(length), &done) ||
      done != static_cast<size_t>(length)) {
    lastError_ = 60004;
    return static_cast<int>(done);
  }
  return length;
}

// The order of the tests is the routing rule: a server map goes first, then the single-file map,
// then the plain passport file. Nonzero includes the sleeping value -1, for which ReadServer
// answers 0 and no local file is tried.
int TMapStorage::ReadPaspBytes(int64_t position, void* buffer, int length) {
  CriticalLock hold(passportLock_);
  if (serverMap_ != 0) return ReadServer(0, kRequestPassport, position, buffer, length);
  if (sitxActive_) return sitx_.ReadPasp(position, buffer, length);
  return Read(passport_, position, buffer, length);
}

int TMapStorage::WritePaspBytes(int64_t position, const void* data, int length) {
  CriticalLock hold(passportLock_);
  // The link takes the position by address and may change it; any change stays in this by-value
  // parameter and does not reach the caller.
  if (serverMap_ != 0) return WriteServer(0, kRequestPassport, &position, data, length);
  if (sitxActive_) return sitx_.WritePasp(position, data, length);
  return Write(passport_, position, data, length);
}

int TMapStorage::ReadServer(int sheet, int code, int64_t position, void* buffer, int length) {
  // A sleeping map (-1) reads from its local cache only, which is not
  // reached through the link.
  if (serverMap_ <= 0 || !buffer || length <= 0) return 0;
  // Requests from kRequestHead to kRequestVector concern one sheet, and sheets count from 1.
  // Passport, sitx and classifier requests pass sheet 0 and fall outside this range.
  if (code >= kRequestHead && code <= kRequestVector && sheet < 1) return 0;
  const ServerLinkAccess& server = GetServerLinkAccess();
  if (!link_ || !server.read) return 0;
  int got = server.read(link_, serverMap_, sheet, code, position, buffer, length);
  // Only -1 leads to a second try; other negative results become 0 at once, and a zero or positive
  // count is returned as it is.
  if (got != -1) return got < 0 ? 0 : got;
  int mode = 0;
  // checkMode gets the address of serverMap_ and may replace the map's number, so the repeated
  // read must take the member afresh and not a saved copy. There is one repeat: a second -1 ends
  // as 0.
  if (server.checkMode) server.checkMode(link_, &serverMap_, head_.MapState, name_.c_str(), &mode);
  got = server.read(link_, serverMap_, sheet, code, position, buffer, length);
  return got < 0 ? 0 : got;
}

// Makes the same checkMode call as the retry in ReadServer, without a transfer. The outcome is
// visible only through serverMap_, since mode is dropped.
void TMapStorage::ReconnectServer() {
  const ServerLinkAccess& server = GetServerLinkAccess();
  int mode = 0;
  if (link_ && serverMap_ > 0 && server.checkMode)
    server.checkMode(link_, &serverMap_, head_.MapState, name_.c_str(), &mode);
}

int TMapStorage::WriteServer(int sheet, int code, int64_t* position, const void* data, int length) {
  if (serverMap_ <= 0 || !data || length <= 0 || !position) return 0;
  if (code >= kRequestHead && code <= kRequestVector && sheet < 1) return 0;
  const ServerLinkAccess& server = GetServerLinkAccess();
  if (!link_ || !server.write) return 0;
  // The flag is 0 or 0x20, not 0 or 1, and the same value goes with the first try and the repeat.
  const int flag = rights_ & 0x20;
  int put = server.write(link_, serverMap_, sheet, code, position, data, length, flag);
  if (put != -1) return put < 0 ? 0 : put;
  int mode = 0;
  if (server.checkMode) server.checkMode(link_, &serverMap_, head_.MapState, name_.c_str(), &mode);
  put = server.write(link_, serverMap_, sheet, code, position, data, length, flag);
  return put < 0 ? 0 : put;
}

// Sets the length of a plain local file to position, where 0 empties it. Server maps, single-file
// maps and the routed marker are left alone, and a failed resize does not change lastError_.
void TMapStorage::EndFile(HANDLE file, int64_t position) {
  if (serverMap_ != 0 || sitxActive_ || !file || file == kRoutedPassport || position < 0) return;
  if (SetFileSize(file, static_cast<uint64_t>(position))) lastError_ = 0;
}

// Unlike ReadPaspBytes this does not look at sitxActive_: it reads the bytes of passport_ at the
// given offset directly, without going through sitx_.
int TMapStorage::ReadSitx(int64_t position, void* buffer, int length) {
  if (serverMap_ != 0) return ReadServer(0, kRequestSitx, position, buffer, length);
  return Read(passport_, position, buffer, length);
}

int TMapStorage::ReadRsc(int64_t position, void* buffer, int length) {
  if (serverMap_ == 0) return 0;
  return ReadServer(0, kRequestRsc, position, buffer, length);
}

int TMapStorage::BuildCacheKey() {
  std::memset(cacheKey_, 0, sizeof cacheKey_);
  const ServerLinkAccess& server = GetServerLinkAccess();
  if (!link_) return 0;
  // Bit 0x10 of rights_ selects the map's own DataIdent as the start of the cache key; otherwise
  // the common base is used. The classifier key below starts from the common base in either case.
  std::memcpy(cacheKey_, (rights_ & 0x10) ? reinterpret_cast<const uint8_t*>(head_.DataIdent) : gCacheKeyBase, 32);
  std::memcpy(rscKey_, gCacheKeyBase, 32);
  uint8_t ident[16];
  if (server.getUserIdent && server.getUserIdent(link_, ident, 16)) {
    // The 16 identifier bytes are used twice over the 32 key bytes: key byte 17 is combined with
    // ident[1]. If the link gives no identifier, the keys go on to the shift without this step.
    for (int i = 0; i < 32; ++i) {
      cacheKey_[i] ^= ident[i % 16];
      rscKey_[i] ^= ident[i % 16];
    }
  }
  TDataCoder::ShiftKey(cacheKey_, 32, kCacheKeyShift);
  TDataCoder::ShiftKey(rscKey_, 32, kCacheKeyShift);
  return 1;
}

int TMapStorage::CheckServerState() {
  if (serverMap_ == 0 || serverMap_ == -1) return 1;
  const ServerLinkAccess& server = GetServerLinkAccess();
  // A missing link or linkState function counts as state 0, so the map is put to sleep just as for
  // a server that answers something other than 1.
  const int state = link_ && server.linkState ? server.linkState(link_) : 0;
  if (state == 1) return 1;
  // Asleep: reads come from the sheets' local caches, the passport too.
  serverMap_ = -1;
  cacheOnly_ = state == 2 ? 1 : 0;
  return 0;
}

int TMapStorage::GetListMode(int* modes, int count, int sheet) {
  if (!modes || count <= 0 || sheet < 1 || sheet > head_.Count || serverMap_ == 0) return 0;
  const ServerLinkAccess& server = GetServerLinkAccess();
  if (!link_ || !server.getListMode) return 0;
  return server.getListMode(link_, serverMap_, modes, count, sheet);
}

int TMapStorage::SaveMapOnServer(int link, const char16_t* serverName, const char16_t* extraFile) {
  if (!serverName || !*serverName) return 0;
  const ServerLinkAccess& server = GetServerLinkAccess();
  // A source map that itself lives on a server must be online, since a sleeping one cannot deliver
  // its data through the link.
  if (serverMap_ != 0 && !(link_ && server.linkState && server.linkState(link_) == 1)) {
    ErrorMessage(60003, name_.c_str());
    return 0;
  }
  HANDLE target = server.linkByNumber ? server.linkByNumber(link) : 0;
  if (!target || !server.saveFile) return 0;
  const HWND window = NoticeWindow();
  std::u16string stage = u"Copy map - " + name_.substr(0, 1023);
  if (window) SendMessageTo(window, 0x593, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(stage.c_str()));
  const bool extra = extraFile && *extraFile && FileExists(extraFile);
  // Counts the transfers for the progress steps: four files for each sheet plus the passport, or
  // one file for a single-file map. Two sheets give 9, so step is about 11.1; a lone file is
  // capped at 99.
  const int planned = (sitxActive_ ? 1 : 4 * head_.Count + 1) + (extraFile && *extraFile ? 1 : 0);
  const double step = std::min(99.0, 100.0 / planned);
  double progress = 0;
  auto advance = [&]() {
    progress += step;
    if (window) SendMessageTo(window, 0x590, static_cast<WPARAM>(static_cast<int>(progress)), 0);
  };
  auto upload = [&](const std::u16string& file) {
    return server.saveFile(target, serverName, file.c_str(), static_cast<int>(progress), static_cast<int>(step)) != 0;
  };
  if (!sitxActive_) {
    for (int i = 1; i <= head_.Count; ++i) {
      const SHEETDESC* d = GetListDesc(i);
      if (!d) {
        ErrorMessage(60003, name_.c_str());
        return 0;
      }
      for (const char* file : {d->HeadFile, d->MetricFile, d->SemanticsFile, d->GraphicsFile}) {
        // The length is bounded at 264 because a name that fills its field may have no terminating
        // zero.
        std::u16string path = folder_ + AnsiToUtf16(std::string_view(file, strnlen(file, 264)));
        // A sheet file that does not exist is skipped but still advances the progress, because
        // planned counted all four. A failed upload ends the copy before the passport is sent.
        if (FileExists(path) && !upload(path)) return 0;
        advance();
      }
    }
  }
  if (extra) {
    upload(extraFile);
    advance();
  }
  // The passport, or the single file, goes last, and its upload alone decides the result once the
  // sheet files have passed.
  const int result = upload(name_) ? 1 : 0;
  if (window) {
    SendMessageTo(window, 0x590, 100, 0);
    SendMessageTo(window, 0x590, static_cast<WPARAM>(-2), 0);
  }
  return result;
}

}  // namespace kst
