#include "server/kst_maplink.h"

#include <strings.h>

#include <cstring>
#include <mutex>
#include <string>

#include "foundation/kst_folders.h"
#include "foundation/kst_library.h"
#include "foundation/kst_messages.h"
#include "platform/kst_system.h"
#include "platform/kst_text.h"
#include "platform/kst_time.h"
#include "platform/kst_token.h"
#include "raster/kst_rmflist.h"
#include "server/kst_server_settings.h"
#include "vectormap/kst_storage_list.h"

#include <unistd.h>

using namespace kst;

namespace {

bool IsLocalHost(const char* host, int isName) {
  return (isName && strcasecmp(host, "localhost") == 0) || (!isName && strcasecmp(host, "127.0.0.1") == 0);
}

// Copies at most limit bytes of text and a terminator (the buffer holds
// limit + 1 bytes).
void CopyText(char* buffer, const char* text, size_t limit) {
  const size_t n = strnlen(text, limit);
  std::memcpy(buffer, text, n);
  buffer[n] = 0;
}

const char* SkipHostPrefix(const char* text) { return strncasecmp(text, "HOST#", 5) == 0 ? text + 5 : text; }

// The remembered login of the process.
struct RememberedLogin {
  std::mutex lock;
  int mode = 0;
  char user[64] = {};
  char key[64] = {};
  char lastHost[260] = {};
  int lastPort = 0;
};

RememberedLogin& Remembered() {
  static RememberedLogin remembered;
  return remembered;
}

void RememberHost(const char* host, int port) {
  RememberedLogin& r = Remembered();
  std::lock_guard<std::mutex> hold(r.lock);
  CopyText(r.lastHost, host, 259);
  r.lastPort = port;
}

}  // namespace

// ---- TMapLink ----

TMapLink::TMapLink() = default;

TMapLink::~TMapLink() {
  Close();
  WipeKey(&login_, sizeof login_);
}

TMapSocket* TMapLink::FirstSocket() {
  CriticalLock hold(lock_);
  return sockets_[0];
}

int TMapLink::SocketCount() {
  CriticalLock hold(lock_);
  return count_;
}

int TMapLink::BusyCount() {
  CriticalLock hold(lock_);
  return busyCount_;
}

void TMapLink::MarkDown() {
  downTime_ = GetTickCount();
  down_ = 1;
}

int TMapLink::Open(const char* host, int port, int quiet) {
  Close();
  closing_ = 0;
  CriticalLock hold(lock_);
  TMapSocket* socket = AppendMapSocket();
  if (!socket) return 0;
  const int result = socket->Open(host, port, 0, quiet);
  semaphore_.Release(1);
  CopyText(host_, socket->HostName(), sizeof host_ - 1);
  port_ = socket->Port();
  isName_ = socket->IsName();
  local_ = IsLocalHost(host_, isName_) ? 1 : 0;
  if (result) {
    down_ = 0;
    downTime_ = 0;
  } else {
    MarkDown();
  }
  return result;
}

void TMapLink::Close() {
  closing_ = 1;
  while (BusyCount() > 0) {
    if (semaphore_.Wait(10000) != WaitResult::kSignaled) break;
  }
  CriticalLock hold(lock_);
  for (int i = 0; i < kMapLinkSockets; ++i) {
    TMapSocket* socket = sockets_[i];
    const bool lent = busy_[i] != 0;
    sockets_[i] = nullptr;
    busy_[i] = 0;
    // A socket still lent out after the waits stays with its borrower (its
    // give-back is then ignored): it is not closed or freed under a request.
    if (socket && !lent) {
      socket->Close(1);
      delete socket;
    }
  }
  while (semaphore_.Wait(0) == WaitResult::kSignaled) {
  }
  count_ = 0;
  busyCount_ = 0;
  down_ = 0;
  downTime_ = 0;
}

TMapSocket* TMapLink::AppendMapSocket() {
  CriticalLock hold(lock_);
  if (count_ >= kMapLinkSockets || (count_ >= 1 && loginState_ == 0)) return nullptr;
  auto* socket = new TMapSocket;
  if (count_ > 0) {
    if (session_ == 0 && sockets_[0]) session_ = sockets_[0]->SessionIdent();
    int ok = socket->Open(host_, port_, 0, 0);
    if (ok) {
      ok = loginKind_ == 1 ? socket->RegisterSystemUser(-1, session_, 1)
                           : socket->RegisterUser(&login_, session_, 1);
    }
    if (!ok) {
      socket->Close(1);
      delete socket;
      return nullptr;
    }
  }
  sockets_[count_++] = socket;
  return socket;
}

// The semaphore holds one unit for each free socket nobody has claimed yet:
// a socket is taken only with a unit, so a thread that finds none claimed
// while sockets may still be added adds one instead of waiting for a
// give-back. Every check and the taking happen under the table's lock, so
// threads arriving together cannot all count on the same free socket.
TMapSocket* TMapLink::TakeFreeSocket(int& index) {
  for (int i = 0; i < count_; ++i) {
    if (sockets_[i] && !busy_[i]) {
      busy_[i] = 1;
      ++busyCount_;
      index = i + 1;
      return sockets_[i];
    }
  }
  return nullptr;
}

TMapSocket* TMapLink::GetMapSocket(int& index) {
  index = 0;
  if (closing_ || down_) return nullptr;
  {
    CriticalLock hold(lock_);
    if (closing_ || count_ == 0) return nullptr;
    if (semaphore_.Wait(0) == WaitResult::kSignaled) {
      if (TMapSocket* socket = TakeFreeSocket(index)) return socket;
      semaphore_.Release(1);  // no free socket behind the unit: put it back
    }
    if (count_ < kMapLinkSockets) {
      if (TMapSocket* socket = AppendMapSocket()) {
        busy_[count_ - 1] = 1;
        ++busyCount_;
        index = count_;
        return socket;
      }
    }
  }
  // Every socket is lent out (or no more may be made): wait for one to
  // come back. A time-out is no error; a unit that came meanwhile is taken.
  const bool signalled = semaphore_.Wait(kMapLinkSocketWaitMs) == WaitResult::kSignaled;
  CriticalLock hold(lock_);
  if (!signalled && semaphore_.Wait(0) != WaitResult::kSignaled) return nullptr;
  if (closing_) {
    semaphore_.Release(1);
    return nullptr;
  }
  if (TMapSocket* socket = TakeFreeSocket(index)) return socket;
  semaphore_.Release(1);
  return nullptr;
}

void TMapLink::FreeMapSocket(TMapSocket* socket, int index) {
  if (index <= 0 || index > kMapLinkSockets) return;
  {
    CriticalLock hold(lock_);
    if (!socket || sockets_[index - 1] != socket || !busy_[index - 1]) return;
    busy_[index - 1] = 0;
    --busyCount_;
  }
  semaphore_.Release(1);
}

// A first socket that the client gave up after a reply it could not follow
// connects and logs in again at once: one bad reply does not take the
// server away. Under the table's lock.
void TMapLink::RestoreGivenUp() {
  TMapSocket* socket = sockets_[0];
  if (socket && !busy_[0] && !socket->HasSocket() && socket->GivenUp()) socket->IsOpen(nullptr);
}

int TMapLink::IsActive() {
  CriticalLock hold(lock_);
  RestoreGivenUp();
  return sockets_[0] && sockets_[0]->IsActive() ? 1 : 0;
}

void TMapLink::Probe() {
  if (down_) return;
  CriticalLock hold(lock_);
  RestoreGivenUp();
  if (!sockets_[0] || !sockets_[0]->HasSocket()) {
    MarkDown();
    return;
  }
  // A socket lent out is in an exchange; its own errors tell.
  if (busy_[0]) return;
  if (!sockets_[0]->IsActive()) MarkDown();
}

int TMapLink::LogInAgain() {
  if (loginKind_ == 1) return RegisterSystemUser(-1, 1);
  if (login_.UserName[0]) return RegisterUser(&login_, 1);
  return 1;
}

int TMapLink::MakeUp() {
  // A link not marked down is probed, so a broken one is brought back
  // instead of being reported as working.
  Probe();
  if (!down_) return 1;
  // One reopen at a time; the socket table's lock stays free meanwhile, so
  // sockets lent out before can be given back while the link waits for them.
  std::lock_guard<std::mutex> hold(reopen_);
  if (!down_) return 1;
  if (!Open(host_, port_, 1)) return 0;
  return LogInAgain();
}

int TMapLink::CheckHostName(const char* path) const {
  if (!path) return 0;
  char host[256];
  int port = 0;
  SplitServerPath(path, host, &port);
  const char* name = SkipHostPrefix(host);
  return strcasecmp(name, host_) == 0 ? 1 : 0;
}

int TMapLink::CheckHostName(const char16_t* path) const {
  if (!path) return 0;
  const std::string narrow = Utf16ToAnsi(std::u16string_view(path).substr(0, 1023));
  return CheckHostName(narrow.c_str());
}

// ---- Login and identity ----

void TMapLink::TakeLogin(TMapSocket* socket) {
  loginState_ = 1;
  if (session_ == 0) session_ = socket->SessionIdent();
  version_ = socket->ServerBuild();
  flags_ = socket->ServerFlags();
}

int TMapLink::RegisterUser(const TMCUSERPARM* data, int quiet) {
  if (!data) return 0;
  CriticalLock hold(lock_);
  if (data != &login_) std::memcpy(&login_, data, sizeof login_);
  loginKind_ = 0;
  loginState_ = -1;
  if (down_) return 1;
  TMapSocket* socket = sockets_[0];
  if (!socket) return 0;
  const int result = socket->RegisterUser(&login_, 0, quiet);
  if (result) {
    TakeLogin(socket);
    char user[33] = {};
    std::memcpy(user, login_.UserName, 32);
    std::u16string display = AnsiToUtf16(user) + u"@" + AnsiToUtf16(ComputerName());
    display = display.substr(0, 127);
    std::memset(displayName_, 0, sizeof displayName_);
    std::memcpy(displayName_, display.data(), display.size() * 2);
  }
  return result;
}

int TMapLink::RegisterSystemUser(int mode, int quiet) {
  CriticalLock hold(lock_);
  loginKind_ = 1;
  loginState_ = -1;
  if (down_) return 1;
  TMapSocket* socket = sockets_[0];
  if (!socket) return 0;
  const int result = socket->RegisterSystemUser(mode, 0, quiet);
  if (result) {
    TakeLogin(socket);
    std::memset(login_.Password, 0, sizeof login_.Password);
    GetUserSIDhex(login_.Password, sizeof login_.Password);
    std::memset(login_.UserName, 0, sizeof login_.UserName);
    CopyText(login_.UserName, socket->StoredUserName(), 31);
    std::u16string display = AnsiToUtf16(UserName()) + u"@" + AnsiToUtf16(ComputerName());
    display = display.substr(0, 127);
    std::memset(displayName_, 0, sizeof displayName_);
    std::memcpy(displayName_, display.data(), display.size() * 2);
  }
  return result;
}

int TMapLink::RegisterUser() {
  if (loginKind_ == 1) return RegisterSystemUser(-1, 1);
  return RegisterUser(&login_, 1);
}

void TMapLink::LoginUserName(char text[33]) const {
  CriticalLock hold(lock_);
  std::memcpy(text, login_.UserName, sizeof login_.UserName);
  text[32] = 0;
}

int TMapLink::UnRegisterUser() {
  {
    CriticalLock hold(lock_);
    WipeKey(&login_, sizeof login_);
    loginKind_ = 0;
    loginState_ = 0;
  }
  return Open(host_, port_, 1);
}

int TMapLink::GetUserIdent(void* buffer, int size) const {
  if (!buffer || size != 32) return 0;
  char key[65] = {};
  std::memcpy(key, login_.Password, 64);
  MakeLoginKey(key, static_cast<uint8_t*>(buffer));
  WipeKey(key, sizeof key);
  return 1;
}

int TMapLink::GetUserSIDhex(void* buffer, int size) const {
  if (!buffer || size < 16) return 0;
  // The user's identifier in the binary form the platform's security
  // calls give: revision 1, two parts under authority 22 (users of the
  // system by number), the user number.
  uint8_t* out = static_cast<uint8_t*>(buffer);
  std::memset(out, '|', static_cast<size_t>(size));
  uint8_t sid[16] = {1, 2, 0, 0, 0, 0, 0, 22};
  const uint32_t parts[2] = {1, static_cast<uint32_t>(getuid())};
  std::memcpy(sid + 8, parts, 8);
  std::memcpy(out, sid, std::min<size_t>(sizeof sid, static_cast<size_t>(size)));
  TDataCoder coder;
  return coder.Code(out, size);
}

// ---- TMapLinkList ----

TMapLinkList::TMapLinkList() = default;

TMapLinkList::~TMapLinkList() { Close(); }

TMapLinkList& MapLinkList() {
  static TMapLinkList list;
  return list;
}

int TMapLinkList::Count() {
  list_.Lock();
  const int n = list_.Count();
  list_.UnLock();
  return n;
}

TMapLink* TMapLinkList::Item(int number) { return static_cast<TMapLink*>(list_.Item(number)); }

int TMapLinkList::NumberOf(TMapLink* link) { return link ? list_.Check(link) : 0; }

TMapLink* TMapLinkList::ItemByHandle(intptr_t handle) {
  if (handle == 0 || static_cast<uint32_t>(handle) == 0xFFFFFFFFu) return nullptr;
  list_.Lock();
  TMapLink* found = nullptr;
  for (int i = 1; i <= list_.Count() && !found; ++i) {
    auto* link = static_cast<TMapLink*>(list_.Item(i));
    if (link && link->Handle() == handle) found = link;
  }
  list_.UnLock();
  return found;
}

int TMapLinkList::Append() {
  auto* link = new TMapLink;
  const int number = list_.Append(link);
  if (!number) delete link;
  return number;
}

int TMapLinkList::GetConnectByName(const char* host) {
  if (!host || !*host) return 0;
  list_.Lock();
  int result = 0;
  for (int i = 1; i <= list_.Count(); ++i) {
    auto* link = static_cast<TMapLink*>(list_.Item(i));
    if (!link || strcasecmp(link->HostName(), host) != 0) continue;
    result = i;
    if (link->IsDown() && GetTickCount() - link->DownTime() > kMapLinkRetryMs) result = -i;
    break;
  }
  list_.UnLock();
  return result;
}

void SplitServerPath(const char* path, char* host, int* port) {
  *port = 0;
  host[0] = 0;
  if (!path) return;
  const size_t length = strnlen(path, 1023);
  size_t from = strncasecmp(path, "HOST#", 5) == 0 ? 5 : 0;
  size_t end = length;
  for (size_t i = from; i + 6 <= length; ++i) {
    if (strncasecmp(path + i, "ALIAS#", 6) == 0) {
      end = (i > from && path[i - 1] == '#') ? i - 1 : i;
      break;
    }
  }
  // The port: one to seven characters after a '#' at position 5 or later.
  size_t hostEnd = end;
  for (size_t i = end; i-- > 5;) {
    if (path[i] != '#') continue;
    const size_t digits = end - i - 1;
    if (digits >= 1 && digits <= 7) {
      int value = 0;
      for (size_t k = i + 1; k < end && path[k] >= '0' && path[k] <= '9'; ++k) value = value * 10 + (path[k] - '0');
      *port = value;
      hostEnd = i;
    }
    break;
  }
  const size_t n = std::min<size_t>(hostEnd, 255);
  std::memcpy(host, path, n);
  host[n] = 0;
}

int TMapLinkList::Open(const char* path, int quiet, int keepDown) {
  if (!path) return 0;
  char host[256];
  int port = 0;
  SplitServerPath(path, host, &port);
  return Open(host, port, quiet, keepDown);
}

int TMapLinkList::Open(const char* hostText, int port, int quiet, int keepDown) {
  if (!hostText) return 0;
  const char* host = SkipHostPrefix(hostText);
  if (!*host) return 0;
  list_.Lock();
  struct Unlock {
    THandleListKst& list;
    ~Unlock() { list.UnLock(); }
  } unlock{list_};
  const int found = GetConnectByName(host);
  if (found > 0) {
    TMapLink* link = Item(found);
    if (link->IsDown() && !keepDown) return 0;
    link->AddRef();
    return found;
  }
  if (found < 0) {
    TMapLink* link = Item(-found);
    RememberHost(host, port);
    // The reopened link logs in again with what it held. Its number is
    // returned whatever the reopen gave: the link stays listed, marked down
    // when the server is still unreachable, and its handle stays valid.
    if (link->Open(host, port, quiet) && link->LoginState() != 0) link->RegisterUser();
    link->AddRef();
    return -found;
  }
  const int number = Append();
  if (!number) return 0;
  TMapLink* link = Item(number);
  RememberHost(host, port);
  const int ok = link->Open(host, port, quiet);
  if (!ok && !keepDown) {
    list_.Delete(number);
    delete link;
    return 0;
  }
  link->AddRef();
  return number;
}

namespace {

// 1 while an open server map or server raster uses the connection.
bool LinkInUse(intptr_t handle) {
  return GetMapOnServer(handle) != 0 || TRmfList::Instance().GetRmfOnServer(handle) != 0;
}

}  // namespace

int TMapLinkList::CanClose(int number) {
  list_.Lock();
  TMapLink* link = Item(number);
  const intptr_t handle = link ? link->Handle() : 0;
  list_.UnLock();
  if (!handle) return 0;
  return LinkInUse(handle) ? -1 : 1;
}

int TMapLinkList::Close(int number) {
  // The storage list's lock comes first: a map opening on a server holds it
  // while it looks its link up in this list.
  CriticalLock storages(StorageList().ListLock());
  // So is the container list's: a server raster opens its link under it.
  CriticalLock rasters(TRmfList::Instance().ListLock());
  list_.Lock();
  struct Unlock {
    THandleListKst& list;
    ~Unlock() { list.UnLock(); }
  } unlock{list_};
  TMapLink* link = Item(number);
  if (!link) return 0;
  if (link->Release() >= 1) return 1;
  if (LinkInUse(link->Handle())) {
    link->AddRef();
    return -1;
  }
  list_.Delete(number);
  delete link;
  return 1;
}

void TMapLinkList::Close() {
  list_.Lock();
  for (int i = list_.Count(); i >= 1; --i) {
    auto* link = static_cast<TMapLink*>(list_.Item(i));
    list_.Delete(i);
    delete link;
  }
  list_.UnLock();
  UnloadSecurityLibrary();
}

// ---- Free functions ----

void SetRememberedLogin(int mode, const char* user, const char* passwordKey) {
  RememberedLogin& r = Remembered();
  std::lock_guard<std::mutex> hold(r.lock);
  WipeKey(r.key, sizeof r.key);
  std::memset(r.user, 0, sizeof r.user);
  r.mode = mode;
  if (user) CopyText(r.user, user, sizeof r.user - 1);
  if (passwordKey) CopyText(r.key, passwordKey, sizeof r.key - 1);
}

void SetRememberedLoginMode(int mode) {
  RememberedLogin& r = Remembered();
  std::lock_guard<std::mutex> hold(r.lock);
  r.mode = mode;
}

void RememberedUserName(char text[64]) {
  RememberedLogin& r = Remembered();
  std::lock_guard<std::mutex> hold(r.lock);
  std::memcpy(text, r.user, 63);
  text[63] = 0;
}

int RememberedLoginMode() {
  RememberedLogin& r = Remembered();
  std::lock_guard<std::mutex> hold(r.lock);
  return r.mode;
}

namespace {

// The login dialog of the dialog library: 0 when the user gave up, else
// the dialog's answer; 1 when the library or its entry is missing.
int AskLoginData(const char* path) {
  HINSTANCE library = 0;
  using Dialog = intptr_t (*)(const void* block, const char* path);
  auto dialog = reinterpret_cast<Dialog>(LoadMapLibrary("DORVEX64.DLL", library, "svGetUserDataEx", 0));
  if (!dialog) {
    if (library) xwFreeLibrary(library);
    return 1;
  }
  const uint64_t block[8] = {static_cast<uint64_t>(KestrumLanguageValue()),
                             0,
                             0,
                             reinterpret_cast<uint64_t>(IniPath()),
                             reinterpret_cast<uint64_t>(ShellFolder()),
                             reinterpret_cast<uint64_t>("Velmoran"),
                             static_cast<uint64_t>(NoticeWindow()),
                             0};
  const intptr_t answer = dialog(block, path);
  xwFreeLibrary(library);
  return answer != 0 ? 1 : 0;
}

}  // namespace

static intptr_t HandleOfPath(const char* path, const TMCUSERPARM* data, int windowsLogin, bool forUser, int quiet) {
  if (!path || strncasecmp(path, "HOST#", 5) != 0) return 0;
  TMapLinkList& list = MapLinkList();
  const int before = list.Count();
  const int number = list.Open(path, quiet, 1);
  if (!number) return 0;
  TMapLink* link = list.Item(number);
  if (!link) return 0;
  const intptr_t handle = link->Handle();
  const bool created = list.Count() > before;
  if (forUser && link->LoginState() != 1) {
    if (windowsLogin) return link->RegisterSystemUser(-1, 1) ? handle : 0;
    if (data && link->RegisterUser(data, 1)) return handle;
  } else if (forUser) {
    return handle;
  }
  if (created && list.Count() == 1) {
    RememberedLogin& r = Remembered();
    int mode;
    TMCUSERPARM login{};
    {
      std::lock_guard<std::mutex> hold(r.lock);
      mode = r.mode;
      std::memcpy(login.UserName, r.user, 31);
      std::memcpy(login.Password, r.key, 63);
    }
    int ok = 0;
    if (mode == 2) ok = link->RegisterSystemUser(-1, 1);
    else if (mode == 1) ok = link->RegisterUser(&login, 1);
    WipeKey(&login, sizeof login);
    if (ok) return handle;
  }
  if (link->LoginState() == 1) return handle;
  if (!created) {
    if (link->IsDown()) return handle;
    if (link->LoginState() != 0 && link->RegisterUser()) return handle;
  }
  if (!MessageEnableValue()) return 0;
  if (!AskLoginData(path)) {
    if (created) list.Close(list.NumberOf(link));
    return 0;
  }
  return handle;
}

intptr_t GetMapLinkHandleByAlias(const char* path, int quiet) { return HandleOfPath(path, nullptr, 0, false, quiet); }

intptr_t GetMapLinkHandleByAlias(const char16_t* path, int quiet) {
  if (!path) return 0;
  std::string narrow = Utf16ToAnsi(std::u16string_view(path).substr(0, 511));
  return GetMapLinkHandleByAlias(narrow.c_str(), quiet);
}

intptr_t GetMapLinkHandleForUser(const char* path, const TMCUSERPARM* data, int windowsLogin, int quiet) {
  return HandleOfPath(path, data, windowsLogin, true, quiet);
}

TMapLink* GetMapLinkByHandle(intptr_t handle) {
  TMapLink* link = MapLinkList().ItemByHandle(handle);
  return link && !link->IsDown() ? link : nullptr;
}

TMapLink* GetMapLinkByHandleEx(intptr_t handle, int mode) {
  TMapLink* link = MapLinkList().ItemByHandle(handle);
  if (!link) return nullptr;
  link->Probe();
  if (!link->IsDown()) return link;
  if (mode == -1) return link;
  if (mode != 0 && link->MakeUp()) return link;
  return nullptr;
}

TMapLink* GetMapLinkByNumber(int number) {
  TMapLinkList& list = MapLinkList();
  list.Lock();
  TMapLink* link = list.Item(number);
  list.UnLock();
  return link && !link->IsDown() ? link : nullptr;
}

void CloseMapLink() { MapLinkList().Close(); }

int mlnGetUserIdent(const char* text, void* buffer, int size) {
  if (!text || !buffer || size != 32 || strnlen(text, 32) < 32) return 0;
  MakeLoginKey(text, static_cast<uint8_t*>(buffer));
  return 1;
}
