// Logins against the test server: the password is proven without being
// sent, a replayed login is refused, the session key reaches the client,
// further sockets log in under the session ident, and the system login
// runs its token rounds.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "platform/kst_system.h"
#include "server/kst_maplink.h"
#include "server/kst_server_settings.h"
#include "platform/kst_token.h"
#include "server_fixture.h"

namespace kst::test {
namespace {

std::string Hex(const uint8_t* bytes, size_t n) {
  static const char* digits = "0123456789ABCDEF";
  std::string text;
  for (size_t i = 0; i < n; ++i) {
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

std::vector<uint8_t> FileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Contains(const std::vector<uint8_t>& haystack, const void* needle, size_t n) {
  const auto* bytes = static_cast<const uint8_t*>(needle);
  return std::search(haystack.begin(), haystack.end(), bytes, bytes + n) != haystack.end();
}

// The 292-byte record a plain connection gets back for a raw request.
std::vector<uint8_t> RawExchange(int port, const uint8_t* request, size_t n) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::vector<uint8_t> reply(292);
  size_t got = 0;
  if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 && send(fd, request, n, 0) == ssize_t(n)) {
    while (got < reply.size()) {
      const ssize_t r = recv(fd, reply.data() + got, reply.size() - got, 0);
      if (r <= 0) break;
      got += static_cast<size_t>(r);
    }
  }
  close(fd);
  reply.resize(got);
  return reply;
}

int32_t Word(const std::vector<uint8_t>& record, int offset) {
  int32_t v = 0;
  std::memcpy(&v, record.data() + offset, 4);
  return v;
}

class LoginTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = SetMessageEnable(0); }
  void TearDown() override { SetMessageEnable(previous_); }
  int previous_ = 1;
};

TEST_F(LoginTest, ThePasswordIsProvenWithoutCrossingTheWireAndAReplayIsRefused) {
  const std::string record = ::testing::TempDir() + "server_login_wire_" + std::to_string(getpid()) + ".bin";
  PeerProcess peer({"--record", record});
  ASSERT_GT(peer.Port(), 0);
  TMapSocket socket;
  ASSERT_TRUE(Connect(socket, peer));
  EXPECT_EQ(socket.LoggedIn(), 1);
  EXPECT_NE(socket.SessionIdent(), 0);
  EXPECT_EQ(peer.Stat("logins"), 1);

  // Every byte the server received: the pre-login question, then the
  // login record. Neither the key's digits nor its bytes (nor the login
  // key made from them) are among them.
  const std::vector<uint8_t> wire = FileBytes(record);
  ASSERT_GE(wire.size(), 32u + 292u);
  EXPECT_FALSE(Contains(wire, kPeerKey, 32));
  EXPECT_FALSE(Contains(wire, kPeerKey, 8));
  uint8_t loginKey[32];
  MakeLoginKey(kPeerKey, loginKey);
  EXPECT_FALSE(Contains(wire, loginKey, 8));
  EXPECT_FALSE(Contains(wire, loginKey + 16, 8));
  EXPECT_TRUE(Contains(wire, kPeerUser, std::strlen(kPeerUser)));
  std::remove(record.c_str());

  // The same login record sent again is refused as a repeated login.
  const std::vector<uint8_t> reply = RawExchange(peer.Port(), wire.data() + 32, 292);
  ASSERT_EQ(reply.size(), 292u);
  EXPECT_EQ(Word(reply, 12), 60009);
  EXPECT_EQ(peer.Stat("refused"), 1);
}

// The same seen by a capture of the loopback interface (tshark), when one
// can run here.
std::string LowerHex(const void* data, size_t n) {
  static const char* digits = "0123456789abcdef";
  const auto* bytes = static_cast<const uint8_t*>(data);
  std::string text;
  for (size_t i = 0; i < n; ++i) {
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// The payload bytes (as lower-case hex) of a tshark capture on lo while
// a login to the peer runs; "" with why when the capture failed. The
// capture is known to run before the login: UDP probes go to a socket of
// the test until tshark lists one. After the login a last probe, once
// listed, shows every packet before it taken; tshark then stops and
// writes out its file.
std::string CaptureLogin(const PeerProcess& peer, const std::string& capture, std::string* why) {
  std::remove(capture.c_str());
  const int sink = socket(AF_INET, SOCK_DGRAM, 0), probe = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof at;
  int listing[2] = {-1, -1};
  if (sink < 0 || probe < 0 || bind(sink, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
      getsockname(sink, reinterpret_cast<sockaddr*>(&at), &size) != 0 || pipe(listing) != 0) {
    *why = "no probe sockets";
    for (int fd : {sink, probe, listing[0], listing[1]})
      if (fd >= 0) close(fd);
    return {};
  }
  const std::string filter =
      "tcp port " + std::to_string(peer.Port()) + " or udp port " + std::to_string(ntohs(at.sin_port));
  const pid_t tshark = fork();
  if (tshark == 0) {
    dup2(listing[1], 1);
    dup2(listing[1], 2);
    close(listing[0]);
    execlp("tshark", "tshark", "-i", "lo", "-f", filter.c_str(), "-w", capture.c_str(), "-P", "-l",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(listing[1]);
  // What tshark says, its summary lines of the packets among it.
  std::string said;
  bool gone = false;  // tshark ended (and was waited for)
  auto listen = [&](int milliseconds) {
    pollfd p{listing[0], POLLIN, 0};
    char chunk[4096];
    if (poll(&p, 1, milliseconds) <= 0) return false;
    const ssize_t n = read(listing[0], chunk, sizeof chunk);
    if (n > 0) said.append(chunk, size_t(n));
    return n > 0;
  };
  // Sends a probe of `length` bytes every tenth of a second until tshark
  // lists a UDP packet of that length, for at most 30 s.
  auto probed = [&](size_t length) {
    const std::string mark = " Len=" + std::to_string(length) + "\n";
    for (int round = 0; round < 300; ++round) {
      sendto(probe, "probes", length, 0, reinterpret_cast<sockaddr*>(&at), sizeof at);
      for (size_t end = 0; (end = said.find(mark, end)) != std::string::npos; ++end) {
        const size_t start = said.rfind('\n', end);
        if (said.substr(start == std::string::npos ? 0 : start, end - start).find(" UDP ") != std::string::npos)
          return true;
      }
      if (!listen(100) && waitpid(tshark, nullptr, WNOHANG) == tshark) {
        gone = true;
        return false;
      }
    }
    return false;
  };
  bool connected = false;
  if (!probed(5)) {
    *why = "tshark listed no probe: " + said;
  } else {
    TMapSocket socket;
    connected = Connect(socket, peer);
    socket.Close(1);
    if (!probed(6)) *why = "tshark did not list the probe after the login: " + said;
  }
  if (!gone) {
    kill(tshark, SIGINT);
    while (listen(30000)) {
    }
    waitpid(tshark, nullptr, 0);
  }
  close(listing[0]);
  close(sink);
  close(probe);
  if (!why->empty()) return {};
  if (!connected) {
    *why = "the login failed";
    return {};
  }
  const std::string payloads = CommandOutput("tshark -r '" + capture + "' -T fields -e tcp.payload 2>/dev/null");
  std::remove(capture.c_str());
  std::string hex;
  for (char ch : payloads)
    if (std::isxdigit(static_cast<unsigned char>(ch))) hex += static_cast<char>(std::tolower(ch));
  return hex;
}

TEST_F(LoginTest, ACaptureOfTheLoginHoldsNeitherTheKeyNorItsBytes) {
  KST_NEED(std::system("command -v tshark > /dev/null 2>&1") == 0, "tshark (tshark)");
  PeerProcess peer;
  ASSERT_GT(peer.Port(), 0);
  const std::string capture = ::testing::TempDir() + "server_login_capture_" + std::to_string(getpid()) + ".pcapng";
  const std::string user = LowerHex(kPeerUser, std::strlen(kPeerUser));
  std::string why;
  const std::string hex = CaptureLogin(peer, capture, &why);
  ASSERT_TRUE(why.empty()) << why;
  ASSERT_NE(hex.find(user), std::string::npos) << "the capture did not see the login";
  EXPECT_EQ(hex.find(LowerHex(kPeerKey, 32)), std::string::npos);
  EXPECT_EQ(hex.find(LowerHex(kPeerKey, 8)), std::string::npos);
  uint8_t keyBytes[32];
  MakeLoginKey(kPeerKey, keyBytes);
  EXPECT_EQ(hex.find(LowerHex(keyBytes, 16)), std::string::npos);
  EXPECT_EQ(hex.find(LowerHex(keyBytes, 6)), std::string::npos);
  EXPECT_EQ(hex.find(LowerHex(keyBytes + 16, 6)), std::string::npos);
}

TEST_F(LoginTest, TheSessionKeyDecipheredByTheClientIsTheServers) {
  PeerProcess peer;
  TMapSocket socket;
  ASSERT_TRUE(Connect(socket, peer));
  uint8_t key[32];
  ASSERT_EQ(socket.GetSessionKey(key), 1);
  EXPECT_EQ(peer.Command("session " + std::to_string(socket.SessionIdent())), "KEY " + Hex(key, 32));
}

TEST_F(LoginTest, AFurtherSocketLogsInUnderTheSessionIdent) {
  PeerProcess peer;
  TMapSocket first, second;
  ASSERT_TRUE(Connect(first, peer));
  ASSERT_TRUE(Connect(second, peer, first.SessionIdent()));
  EXPECT_EQ(second.SessionIdent(), first.SessionIdent());
  uint8_t a[32], b[32];
  ASSERT_TRUE(first.GetSessionKey(a) && second.GetSessionKey(b));
  EXPECT_EQ(Hex(a, 32), Hex(b, 32));
  // An ident the server never gave is refused.
  TMapSocket stranger;
  EXPECT_FALSE(Connect(stranger, peer, first.SessionIdent() ^ 0x5555));
  EXPECT_FALSE(stranger.HasSocket());
}

TEST_F(LoginTest, AWrongKeyOrAnUnknownUserIsRefusedAndTheSocketClosed) {
  PeerProcess peer;
  const TMCUSERPARM cases[] = {PeerLogin(kPeerUser, "0A1B2C3D4E5F60718293A4B5C6D7E8F8"),
                               PeerLogin("nobody", kPeerKey), PeerLogin(kPeerUser, "")};
  for (const TMCUSERPARM& login : cases) {
    TMapSocket socket;
    ASSERT_EQ(socket.Open("127.0.0.1", peer.Port(), 0, 1), 1);
    EXPECT_EQ(socket.RegisterUser(&login, 0, 1), 0) << login.UserName << " " << login.Password;
    EXPECT_FALSE(socket.HasSocket());
    EXPECT_EQ(socket.LoggedIn(), 0);
    uint8_t key[32];
    EXPECT_EQ(socket.GetSessionKey(key), 0);
  }
}

TEST_F(LoginTest, ARefusedPreLoginFailsTheLogin) {
  PeerProcess peer;
  ASSERT_EQ(peer.Command("refuse-prelogin 1"), "OK");
  TMapSocket socket;
  EXPECT_FALSE(Connect(socket, peer));
  EXPECT_EQ(peer.Stat("logins"), 0);
}

TEST_F(LoginTest, TheServerVersionAndBuildDecideTheOutcomeAndTheFlags) {
  struct Case {
    const char* version;
    const char* build;
    int ok;
    int32_t flags;
  } cases[] = {{"0x10100", "0x60500", 0, 0},
               {"0x10101", "0x60500", 1, 0xC00},
               {"0x20000", "0x50601", 1, 0},
               {"0x20000", "0x50602", 1, 0xC00}};
  for (const Case& c : cases) {
    PeerProcess peer({"--version", c.version, "--build", c.build});
    TMapSocket socket;
    EXPECT_EQ(Connect(socket, peer), c.ok != 0) << c.version << " " << c.build;
    if (c.ok) {
      EXPECT_EQ(socket.ServerFlags(), c.flags) << c.build;
    }
    // The version failure leaves the socket open.
    if (!c.ok) {
      EXPECT_TRUE(socket.HasSocket());
    }
  }
}

TEST_F(LoginTest, TheSystemLoginRunsItsTokenRoundsAndFurtherSocketsTheShortLogin) {
  PeerProcess peer;
  TMapSocket first;
  ASSERT_EQ(first.Open("127.0.0.1", peer.Port(), 0, 1), 1);
  ASSERT_EQ(first.RegisterSystemUser(1, 0, 1), 1);
  EXPECT_EQ(peer.Stat("system"), 1);
  EXPECT_EQ(first.LoginKind(), 1);
  EXPECT_EQ(first.ServerFlags(), 0x800);
  EXPECT_EQ(std::string(first.StoredUserName()), (UserName() + "@" + ComputerName()).substr(0, 31));
  uint8_t key[32];
  ASSERT_EQ(first.GetSessionKey(key), 1);
  EXPECT_EQ(peer.Command("session " + std::to_string(first.SessionIdent())), "KEY " + Hex(key, 32));

  TMapSocket second;
  ASSERT_EQ(second.Open("127.0.0.1", peer.Port(), 0, 1), 1);
  ASSERT_EQ(second.RegisterSystemUser(-1, first.SessionIdent(), 1), 1);
  EXPECT_EQ(peer.Stat("short"), 1);
  EXPECT_EQ(second.SessionIdent(), first.SessionIdent());
  EXPECT_EQ(std::string(second.StoredUserName()), kNtlmUser);  // the user the server's acceptor proved

  // A short login under an ident of no system login is refused.
  TMapSocket third;
  ASSERT_EQ(third.Open("127.0.0.1", peer.Port(), 0, 1), 1);
  EXPECT_EQ(third.RegisterSystemUserShort(first.SessionIdent() ^ 0x77), 0);
}

// The server checks the user's NTLM answer against its own user file: a
// password that is not the one the server holds fails the login.
TEST_F(LoginTest, TheSystemLoginFailsWhenTheServerHoldsAnotherPassword) {
  const std::string other = WriteNtlmUsers("other", "another-password");
  {
    PeerProcess peer({"--ntlm-users", other});
    TMapSocket socket;
    ASSERT_EQ(socket.Open("127.0.0.1", peer.Port(), 0, 1), 1);
    EXPECT_EQ(socket.RegisterSystemUser(1, 0, 1), 0);
    EXPECT_EQ(peer.Stat("refused"), 1);
    EXPECT_EQ(socket.LoggedIn(), 0);
    EXPECT_FALSE(socket.HasSocket());  // closed with the close record
  }
  std::remove(other.c_str());
}

TEST_F(LoginTest, WithoutTheSecurityLibraryTheSystemLoginReports60107) {
  PeerProcess peer;
  UnloadSecurityLibrary();
  setenv("KESTRUM_GSSAPI_LIBRARY", "libkst-no-such-security.so", 1);
  TMapSocket socket;
  ASSERT_EQ(socket.Open("127.0.0.1", peer.Port(), 0, 1), 1);
  EXPECT_EQ(socket.RegisterSystemUser(1, 0, 0), 0);
  EXPECT_EQ(socket.LastError(), 60107);
  EXPECT_EQ(peer.Stat("system"), 0);  // nothing was asked of the server
  unsetenv("KESTRUM_GSSAPI_LIBRARY");
  UnloadSecurityLibrary();
  // The library found again, the login works.
  EXPECT_EQ(socket.RegisterSystemUser(1, 0, 1), 1);
}

TEST_F(LoginTest, AClosedSocketLogsInAgainFromItsLoginRecord) {
  PeerProcess peer;
  TMapSocket socket;
  ASSERT_TRUE(Connect(socket, peer));
  const int32_t session = socket.SessionIdent();
  socket.Close(1);
  EXPECT_EQ(socket.LoginVersion(), 0);
  int error = 0;
  EXPECT_EQ(socket.IsOpen(&error), -1);
  EXPECT_EQ(socket.SessionIdent(), session);
  EXPECT_EQ(peer.Stat("logins"), 2);
  EXPECT_EQ(socket.IsOpen(&error), 1);
}

TEST(UserIdent, TheAccessValueIsTheDigitPairsThenTheBytesUnderTheMask) {
  uint8_t ident[32];
  ASSERT_EQ(mlnGetUserIdent("00112233445566778899AABBCCDDEEFF", ident, 32), 1);
  const uint8_t mask = GetServerLoginSettings().loginKeyMask;
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(ident[i], 0x11 * i) << i;
    EXPECT_EQ(ident[16 + i], (0x11 * i) ^ mask) << i;
  }
  EXPECT_EQ(mlnGetUserIdent("0011", ident, 32), 0);
  EXPECT_EQ(mlnGetUserIdent(nullptr, ident, 32), 0);
  EXPECT_EQ(mlnGetUserIdent("00112233445566778899AABBCCDDEEFF", ident, 16), 0);
}

}  // namespace
}  // namespace kst::test
