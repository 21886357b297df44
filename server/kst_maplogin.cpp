// Logins of one socket: the password login (the key is proven, never
// sent), the system login over the platform's token layer, and the short
// login of further sockets under a session ident.
#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/kst_catalogue.h"
#include "foundation/kst_messages.h"
#include "platform/kst_system.h"
#include "platform/kst_text.h"
#include "platform/kst_time.h"
#include "platform/kst_token.h"
#include "server/kst_mapsocket.h"
#include "server/kst_server_settings.h"

namespace kst {
namespace {

constexpr int kErrorBox = 0x10 | 0x2000;
constexpr int32_t kOutdatedVersion = 0x10100;
constexpr int kMaxTokenRounds = 100;

bool Quiet(int quiet) { return quiet || !MessageEnableValue(); }

std::u16string Wide(const char* text, size_t limit) { return AnsiToUtf16(std::string_view(text, strnlen(text, limit))); }

void LoginBox(const char* host, const std::u16string& text) {
  const std::u16string caption = _alltext(201) + Wide(host, 255);
  ShowMessageBox(NoticeWindow(), text.c_str(), caption.c_str(), kErrorBox);
}

// The 16-byte proof value: the tick count, the tick count under the proof
// constant, and two random words, so no two logins share one.
void ProofValue(uint8_t value[16]) {
  const uint32_t tick = GetTickCount();
  const uint32_t words[2] = {tick, tick ^ GetServerLoginSettings().proofConstant};
  std::memcpy(value, words, 8);
  GUID random{};
  NewGuid(random);
  std::memcpy(value + 8, &random, 8);
}

// The user name, an at sign and the computer name (at most 31 characters).
std::string SystemUserName() {
  std::string name = UserName() + "@" + ComputerName();
  return name.substr(0, 31);
}

}  // namespace
}  // namespace kst

using namespace kst;

int TMapSocket::PasswordLoginFailure(int status, const char* user, int quiet) {
  logged_ = 0;
  if (!Quiet(quiet)) {
    const std::u16string name = Wide(user, 32);
    std::u16string text;
    if (status == 60009)
      text = _alltext(203) + name + _alltext(204);
    else if (status == 60006)
      text = _alltext(202);
    else
      text = _alltext(205) + name;
    LoginBox(host_, text);
  }
  Close(1);
  return 0;
}

int TMapSocket::RegisterUser(const TMCUSERPARM* data, int32_t session, int quiet) {
  char user[33] = {};
  char key[65] = {};
  if (data) {
    std::memcpy(user, data->UserName, 32);
    std::memcpy(key, data->Password, 64);
  } else {
    std::memcpy(user, login_.Data, 32);
    std::memcpy(key, login_.Data + 32, 64);
    if (!user[0]) {
      WipeKey(key, sizeof key);
      return 0;
    }
    if (loginKind_ == 1) {
      WipeKey(key, sizeof key);
      return RegisterSystemUser(-1, session, quiet);
    }
  }
  struct Wipe {
    char* key;
    ~Wipe() { WipeKey(key, 65); }
  } wipe{key};

  if (socket_ < 0 && !OpenSocket(0)) return 0;
  logged_ = 0;
  CriticalLock hold(lock_);

  // The pre-login question of a first login with the caller's data.
  if (data && socket_ >= 0 && session == 0) {
    TMCRECORD ask;
    ask.Prepare(kCommandPreLogin, kRecordHead);
    ask.Arg4 = 1;
    int sent = Send(&ask);
    if (!sent && socket_ < 0 && OpenSocket(0)) sent = Send(&ask);
    if (!sent) {
      if (!quiet) Report(kStatusUnknownHandle, user);
      return 0;
    }
    TMCRECORD answer{};
    if (RecvSize(&answer, kRecordHead, quiet) == kRecordHead && answer.Command == kCommandPreLogin &&
        answer.Arg4 == 0)
      return PasswordLoginFailure(60006, user, quiet);
  }

  TMCRECORD request;
  request.Prepare(kCommandLogin, kRecordSize);
  std::memset(request.Data, 0, sizeof request.Data);
  std::memcpy(request.At(32), user, 32);
  request.Arg3 = session;
  const std::string computer = ComputerName().substr(0, 15);
  std::memcpy(request.At(128), computer.data(), computer.size());

  // The login key keys a coder in mode 2; the proof is the value enciphered
  // once and twice. The key leaves memory when the login ends.
  uint8_t loginKey[32];
  MakeLoginKey(key, loginKey);
  TDataCoder loginCoder;
  loginCoder.SetKey(loginKey, 32, 2);
  WipeKey(loginKey, sizeof loginKey);
  struct WipeCoder {
    TDataCoder& coder;
    ~WipeCoder() { coder.SetKey(nullptr, 0, 1); }
  } wipeCoder{loginCoder};
  uint8_t value[16];
  ProofValue(value);
  loginCoder.Code(value, 16);
  std::memcpy(request.At(64), value, 16);
  loginCoder.Code(value, 16);
  std::memcpy(request.At(80), value, 16);
  WipeKey(value, sizeof value);
  request.Arg4 = 4;

  TMCRECORD reply{};
  if (socket_ < 0 || !Send(&request)) return PasswordLoginFailure(kStatusUnknownHandle, user, quiet);
  if (RecvSize(&reply, kRecordSize, quiet) != kRecordSize || reply.Ident != kRecordIdent)
    return PasswordLoginFailure(kStatusUnknownHandle, user, quiet);
  if (reply.Status != 0) return PasswordLoginFailure(reply.Status, user, quiet);
  if (reply.Arg4 != 0) {
    uint8_t sessionKey[32];
    std::memcpy(sessionKey, reply.At(64), 32);
    loginCoder.DeCode(sessionKey, 32);
    SetSessionKey(sessionKey);
    WipeKey(sessionKey, sizeof sessionKey);
  }
  char accepted[33] = {};
  std::memcpy(accepted, reply.At(32), 32);
  if (reply.Arg4 == 0 || strcasecmp(accepted, user) != 0) {
    ClearSessionKey();
    return PasswordLoginFailure(0, user, quiet);
  }
  if (reply.Arg4 <= kOutdatedVersion) {
    ClearSessionKey();
    if (!Quiet(quiet)) LoginBox(host_, _alltext(206));
    return 0;
  }
  if (data) {
    std::memcpy(login_.Data, user, 32);
    std::memcpy(login_.Data + 32, key, 64);
  }
  std::memset(login_.Data + 96, 0, 128);
  std::memcpy(login_.Data + 96, computer.data(), computer.size());
  login_.Arg4 = reply.Arg4;
  loginKind_ = 0;
  logged_ = 1;
  session_ = session ? session : reply.Arg3;
  serverBuild_ = reply.Arg1;
  serverFlags_ = 0;
  if (serverBuild_ >= 0x50602) serverFlags_ = ((reply.Arg2 & 1) ? 0x800 : 0) | ((reply.Arg2 & 2) ? 0x400 : 0);
  return 1;
}

int TMapSocket::RegisterSystemUser(int mode, int32_t session, int quiet) {
  if (socket_ >= 0 && mode == 0) return 1;
  if (mode < 0 && session != 0 && socket_ >= 0) return RegisterSystemUserShort(session);
  if (socket_ < 0 && !OpenSocket(0)) return 0;
  if (!LoadSecurityLibrary()) {
    if (!quiet) Report(kErrorNoLibrary, SecurityLibraryName().c_str());
    return 0;
  }
  logged_ = 0;
  SystemLoginContext context(host_);
  if (!context.Acquire()) {
    if (!quiet) Report(kErrorNotSent, "RegisterSystemUser");
    return 0;
  }

  TMCRECORD ask;
  ask.Prepare(kCommandSystemLogin, kRecordHead);
  ask.Arg3 = session;
  ask.Arg4 = 1;
  CriticalLock hold(lock_);
  if (!Send(&ask)) {
    if (!quiet) Report(kErrorNotSent, "RegisterSystemUser");
    return 0;
  }
  TMCRECORD answer{};
  if (RecvSize(&answer, kRecordHead, quiet) != kRecordHead) return 0;
  if (answer.Command != kCommandSystemLogin || (answer.Arg4 != 50 && answer.Arg4 != -1)) {
    if (!Quiet(quiet)) LoginBox(host_, _alltext(206));
    return 0;
  }
  if (answer.Arg4 == -1) {
    if (!Quiet(quiet)) LoginBox(host_, _alltext(207));
    return 0;
  }

  // The token rounds: each frame is a 32-bit length and the token.
  exchange_ = 1;
  std::vector<uint8_t> input, output;
  uint32_t status = kTokenContinue;
  bool normal = false;
  for (int round = 0; status == kTokenContinue; ++round) {
    if (round > 0) {
      uint32_t length = 0;
      if (RecvSize(&length, 4, 1) != 4 || length == 0) break;
      if (length > (1u << 20)) break;  // no token is this long
      input.resize(length);
      if (RecvSize(input.data(), static_cast<int>(length), 1) != static_cast<int>(length)) break;
    }
    status = context.Step(round ? input.data() : nullptr, round ? input.size() : 0, &output);
    if (!output.empty() && round < kMaxTokenRounds - 1) {
      const uint32_t length = static_cast<uint32_t>(output.size());
      if (!Send(&length, 4) || !Send(output.data(), static_cast<int>(length))) break;
      if (status == kTokenComplete) normal = true;
      continue;
    }
    if (status == kTokenComplete) {
      normal = true;
    } else {
      const uint32_t zero = 0;
      Send(&zero, 4);
    }
    break;
  }
  if (normal) {
    uint32_t word = 0;
    RecvSize(&word, 4, 1);
    Sleep(30);
  }
  TMCRECORD reply{};
  const int got = socket_ >= 0 ? RecvSize(&reply, kRecordSize, quiet) : 0;
  exchange_ = 0;
  const int32_t version = got == kRecordSize && reply.Ident == kRecordIdent ? reply.Arg4 : 0;
  if (normal && reply.Status == 0 && version != 0 && reply.Data[0] != 0) {
    const std::string name = SystemUserName();
    std::memset(login_.Data, 0, 96);
    std::memcpy(login_.Data, name.data(), name.size());
    login_.Arg4 = version;
    uint8_t sessionKey[32];
    std::memcpy(sessionKey, reply.At(64), 32);
    TDataCoder systemCoder;
    ServerLoginSettings settings = GetServerLoginSettings();
    systemCoder.SetKey(settings.systemLoginKey, 32, 2);
    WipeKey(settings.systemLoginKey, sizeof settings.systemLoginKey);
    systemCoder.DeCode(sessionKey, 32);
    systemCoder.SetKey(nullptr, 0, 1);
    SetSessionKey(sessionKey);
    WipeKey(sessionKey, sizeof sessionKey);
    loginKind_ = 1;
    logged_ = 1;
    session_ = session ? session : reply.Arg3;
    serverBuild_ = reply.Arg1;
    serverFlags_ = ((reply.Arg2 & 1) ? 0x800 : 0) | ((reply.Arg2 & 2) ? 0x400 : 0);
    return 1;
  }
  if (!Quiet(quiet)) {
    char shown[33] = {};
    if (reply.Data[0])
      std::memcpy(shown, reply.Data, 32);
    else
      std::memcpy(shown, SystemUserName().c_str(), SystemUserName().size());  // at most 31
    LoginBox(host_, _alltext(205) + Wide(shown, 32));
  }
  Close(1);
  return 0;
}

int TMapSocket::RegisterSystemUserShort(int32_t session) {
  logged_ = 0;
  CriticalLock hold(lock_);
  const uint32_t tick = GetTickCount();
  TMCRECORD ask;
  ask.Prepare(kCommandShortLogin, kRecordHead);
  ask.Arg2 = static_cast<int32_t>(tick);
  ask.Arg3 = session;
  if (!Send(&ask)) return 0;
  TMCRECORD challenge{};
  if (RecvSize(&challenge, kRecordHead, 1) != kRecordHead || challenge.Ident != kRecordIdent ||
      challenge.Status != 0 || challenge.Command != kCommandShortLogin || challenge.Arg4 == -1)
    return 0;
  int32_t number = 0, answer = 0;
  ShortLoginAnswer(static_cast<uint32_t>(challenge.Arg4), session, tick, &number, &answer);
  ask.Arg2 = number;
  ask.Arg4 = answer;
  if (!Send(&ask)) return 0;
  TMCRECORD reply{};
  if (RecvSize(&reply, kRecordSize, 1) != kRecordSize || reply.Ident != kRecordIdent || reply.Arg4 != 50) return 0;
  std::memset(login_.Data, 0, 96);
  std::memcpy(login_.Data, reply.At(32), 32);
  login_.Arg4 = reply.Arg4;
  loginKind_ = 1;
  logged_ = 1;
  session_ = session;
  serverBuild_ = reply.Arg1;
  return 1;
}
