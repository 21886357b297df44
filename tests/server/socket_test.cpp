// The socket and its exchange against the test server: records, bulk data
// under the session key, the receive checks and the repeats after a
// dropped connection or an unknown handle.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kst_file.h"
#include "platform/kst_folders.h"
#include "platform/kst_text.h"
#include "server_fixture.h"
#include "vectormap/kst_passport_format.h"

namespace kst::test {
namespace {

class SocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetMessageEnable(0);
    ASSERT_GT(peer_.Port(), 0);
  }
  void TearDown() override { SetMessageEnable(previous_); }
  int32_t OpenMap(TMapSocket& socket, const char* name = "ALIAS#map") {
    PASSPORTHEAD head{};
    int value = 0;
    const int32_t handle = socket.OpenData(name, &head, &value);
    if (handle) {
      EXPECT_EQ(head.Signature, 0x00505350u);
      EXPECT_EQ(value, 7);
    }
    return handle;
  }
  PeerProcess peer_;
  int previous_ = 1;
};

TEST_F(SocketTest, ARecordGoesOutWithTheLowFifteenBitsOfItsLength) {
  TMapSocket socket;
  ASSERT_TRUE(Connect(socket, peer_));
  TMCRECORD record;
  record.Prepare(102, 0x10000 | kRecordSize);
  record.Arg1 = 5;
  EXPECT_EQ(socket.Send(&record), kRecordSize);
  record.Prepare(102, 0);
  EXPECT_EQ(socket.Send(&record), 0);
  EXPECT_EQ(socket.Send(static_cast<const TMCRECORD*>(nullptr)), 0);
}

TEST_F(SocketTest, AnAddressWithBlanksIsKeptAloneAndAZeroPortKeepsTheStoredOne) {
  TMapSocket socket;
  socket.Open("  127.0.0.1  ", 0, 0, 1);  // port 2047: nothing listens there
  char host[64];
  EXPECT_EQ(socket.GetConnectHost(host, sizeof host), 1);
  EXPECT_STREQ(host, "127.0.0.1");
  EXPECT_EQ(socket.Port(), 2047);
  EXPECT_EQ(socket.GetConnectHost(host, 5), 0);
  EXPECT_EQ(socket.Open(nullptr, peer_.Port(), 0, 1), 1);
  EXPECT_EQ(socket.IsLocal(), 1);
  EXPECT_EQ(socket.Open("localhost", 0, 0, 1), 1);
  EXPECT_EQ(socket.GetConnectHost(host, sizeof host), 2);
}

TEST_F(SocketTest, HostsThatCannotBeReachedGiveZero) {
  TMapSocket socket;
  EXPECT_EQ(socket.Open("300.1.2.3", 0, 0, 1), 0);                // digits and dots, but no address
  EXPECT_EQ(socket.Open("no-such-host.invalid", 2047, 0, 1), 0);  // does not resolve
  EXPECT_EQ(socket.Open("127.0.0.1", 1, 0, 1), 0);                // refused
  // A port beyond 65535 is not cut down to another server's port.
  EXPECT_EQ(socket.Open("127.0.0.1", peer_.Port() + 65536, 0, 1), 0);
  EXPECT_EQ(socket.Open("127.0.0.1", -5, 0, 1), 0);
  EXPECT_FALSE(socket.HasSocket());
}

// With messages on and no host to answer, the questions take their
// default answer, which must not repeat a connection or a wait forever.
TEST_F(SocketTest, UnansweredQuestionsDoNotRepeatWithoutEnd) {
  SetMessageEnable(1);
  TMapSocket socket;
  EXPECT_EQ(socket.Open("127.0.0.1", 1, 0, 0), 0);  // "Try again?" answered by its default
  ASSERT_EQ(socket.Open("127.0.0.1", peer_.Port(), 0, 0), 1);
  const TMCUSERPARM login = PeerLogin();
  ASSERT_EQ(socket.RegisterUser(&login, 0, 0), 1);
  int32_t handle = socket.OpenData("ALIAS#map", nullptr, nullptr);
  ASSERT_NE(handle, 0);
  ASSERT_EQ(peer_.Command("fault silence"), "OK");
  std::vector<uint8_t> data;
  EXPECT_EQ(ReadData(socket, &handle, 0, 100, data), 0);  // "Repeat?" after the time-out: no
  SetMessageEnable(0);
}

TEST_F(SocketTest, BulkDataIsDecipheredByTheCodingMark) {
  struct Case {
    const char* build;
    int mark;
  } cases[] = {{"0x60500", kCoding4K}, {"0x60300", kCodingRun}};
  for (const Case& c : cases) {
    PeerProcess peer({"--build", c.build});
    TMapSocket socket;
    ASSERT_TRUE(Connect(socket, peer)) << c.build;
    EXPECT_EQ(socket.SendCodingMark(), c.mark);
    int32_t handle = OpenMap(socket);
    ASSERT_NE(handle, 0);
    std::vector<uint8_t> data;
    ASSERT_EQ(ReadData(socket, &handle, 1000, 100000, data), 1) << c.build;
    EXPECT_EQ(data.size(), 100000u);
    EXPECT_TRUE(IsPeerData(data, 1000)) << c.build;
  }
}

// The server decides by itself how it enciphers what it sends (the read
// request asks for nothing); the reply's mark tells the client.
TEST_F(SocketTest, ReadsFollowTheCodingTheServerChose) {
  TMapSocket socket;
  ASSERT_TRUE(Connect(socket, peer_));
  int32_t handle = OpenMap(socket);
  ASSERT_NE(handle, 0);
  for (const char* coding : {"4k", "run", "plain"}) {
    ASSERT_EQ(peer_.Command(std::string("coding ") + coding), "OK");
    for (int length : {16, 4095, 4096, 99999, 600001}) {
      std::vector<uint8_t> data(static_cast<size_t>(length), 0);
      ASSERT_EQ(socket.Read(handle, 1, 710, 333, data.data(), length), length) << coding << " " << length;
      EXPECT_TRUE(IsPeerData(data, 333)) << coding << " " << length;
    }
  }
}

TEST_F(SocketTest, EachMalformedReplyIsReportedAndTheNextRequestWorks) {
  struct Case {
    const char* fault;
    int code;
  } cases[] = {{"magic", kErrorBadReply},   {"length", kErrorBadReply},  {"oversize", kErrorBadReply},
               {"command", kErrorBadReply}, {"status 1 60006", 60006}, {"short", kErrorBadReply}};
  TMapSocket socket;
  ASSERT_TRUE(Connect(socket, peer_));
  int32_t handle = OpenMap(socket);
  ASSERT_NE(handle, 0);
  for (const Case& c : cases) {
    ASSERT_EQ(peer_.Command(std::string("fault ") + c.fault), "OK");
    std::vector<uint8_t> data;
    EXPECT_EQ(ReadData(socket, &handle, 0, 4096, data), 0) << c.fault;
    EXPECT_EQ(socket.LastError(), c.code) << c.fault;
    // A malformed reply gives the connection up with whatever the fault
    // left on it; the next request makes it again and logs in.
    EXPECT_EQ(socket.HasSocket(), c.code != kErrorBadReply) << c.fault;
    ASSERT_EQ(ReadData(socket, &handle, 0, 4096, data), 1) << c.fault;
    EXPECT_TRUE(IsPeerData(data, 0)) << c.fault;
  }
}

// A reply cut at every length of its head and inside its data, the
// connection ending there: the request is repeated once on a new
// connection, or fails; nothing is taken from a cut reply.
TEST_F(SocketTest, RepliesCutAnywhereNeverGiveCutData) {
  TMapSocket socket;
  ASSERT_TRUE(Connect(socket, peer_));
  int32_t handle = socket.OpenData("ALIAS#map", nullptr, nullptr);
  ASSERT_NE(handle, 0);
  std::vector<std::string> faults;
  for (int n = 0; n < 44; ++n) faults.push_back("cut 1 " + std::to_string(n));
  for (int n : {0, 1, 15, 16, 17, 4095, 4096, 9999}) faults.push_back("cutbulk 1 " + std::to_string(n));
  for (const std::string& fault : faults) {
    ASSERT_EQ(peer_.Command("fault " + fault), "OK");
    std::vector<uint8_t> data;
    const int result = ReadData(socket, &handle, 64, 10000, data, "ALIAS#map");
    if (result == 1) {
      EXPECT_EQ(data.size(), 10000u) << fault;
      EXPECT_TRUE(IsPeerData(data, 64)) << fault;
    } else {
      EXPECT_EQ(result, 0) << fault;
    }
  }
  // Cut twice in a row: no second repeat.
  ASSERT_EQ(peer_.Command("fault cut 2 10"), "OK");
  std::vector<uint8_t> data;
  EXPECT_EQ(ReadData(socket, &handle, 0, 100, data), 0);
}

TEST_F(SocketTest, ADroppedConnectionIsMadeAgainAndTheRequestRepeatedOnce) {
  TMapSocket socket;
  ASSERT_TRUE(Connect(socket, peer_));
  int32_t handle = OpenMap(socket);
  ASSERT_NE(handle, 0);
  const int logins = peer_.Stat("logins");
  // Dropped between requests: found before the request goes out.
  ASSERT_EQ(peer_.Command("dropall"), "OK");
  std::vector<uint8_t> data;
  EXPECT_EQ(ReadData(socket, &handle, 0, 512, data, "ALIAS#map"), 1);
  EXPECT_TRUE(IsPeerData(data, 0));
  EXPECT_EQ(peer_.Stat("logins"), logins + 1);
  // Dropped under a request: logged in again, the request repeated once.
  ASSERT_EQ(peer_.Command("fault drop"), "OK");
  EXPECT_EQ(ReadData(socket, &handle, 8, 512, data, "ALIAS#map"), 1);
  EXPECT_TRUE(IsPeerData(data, 8));
  EXPECT_EQ(peer_.Stat("logins"), logins + 2);
  // Dropped under the repeat as well: the request fails.
  ASSERT_EQ(peer_.Command("fault drop 2"), "OK");
  EXPECT_EQ(ReadData(socket, &handle, 8, 512, data), 0);
}

TEST_F(SocketTest, AnUnknownHandleOpensTheDataSetAgainAndRepeatsOnce) {
  TMapSocket socket;
  ASSERT_TRUE(Connect(socket, peer_));
  int32_t handle = OpenMap(socket);
  ASSERT_NE(handle, 0);
  ASSERT_EQ(peer_.Command("forget"), "OK");
  const int opens = peer_.Stat("opens");
  std::vector<uint8_t> data;
  EXPECT_EQ(ReadData(socket, &handle, 0, 256, data, "ALIAS#map"), 1);
  EXPECT_EQ(peer_.Stat("opens"), opens + 1);
  EXPECT_TRUE(IsPeerData(data, 0));
  // Without a name the caller is asked to reopen (-1).
  ASSERT_EQ(peer_.Command("forget"), "OK");
  EXPECT_EQ(ReadData(socket, &handle, 0, 256, data), -1);
  // A second 60050 after the reopen fails: one reopen, not more.
  ASSERT_EQ(peer_.Command("fault unknown 2"), "OK");
  EXPECT_EQ(ReadData(socket, &handle, 0, 256, data, "ALIAS#map"), 0);
  EXPECT_EQ(socket.LastError(), kStatusUnknownHandle);
}

TEST_F(SocketTest, OpenDataReportsTheServersStatusAndRefusesOtherNames) {
  TMapSocket socket;
  ASSERT_TRUE(Connect(socket, peer_));
  EXPECT_EQ(OpenMap(socket, "ALIAS#missing"), 0);
  EXPECT_EQ(socket.LastError(), 60006);
  EXPECT_EQ(OpenMap(socket, "map"), 0);
  EXPECT_EQ(OpenMap(socket, "HOST#127.0.0.1#1#map"), 0);
  EXPECT_EQ(socket.OpenData(nullptr, nullptr, nullptr), 0);
  EXPECT_NE(OpenMap(socket, ("HOST#127.0.0.1#" + std::to_string(peer_.Port()) + "#ALIAS#map").c_str()), 0);
}

TEST_F(SocketTest, APeerKilledMidRequestGivesZeroWithinTheTimeOut) {
  TMapSocket socket;
  ASSERT_TRUE(Connect(socket, peer_));
  int32_t handle = OpenMap(socket);
  ASSERT_EQ(peer_.Command("fault kill"), "OK");
  const auto start = std::chrono::steady_clock::now();
  std::vector<uint8_t> data;
  EXPECT_EQ(ReadData(socket, &handle, 0, 256, data), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(9));
  EXPECT_FALSE(socket.HasSocket());
}

TEST_F(SocketTest, ASilentPeerEndsTheRequestAtTheReceiveTimeOut) {
  TMapSocket socket;
  ASSERT_TRUE(Connect(socket, peer_));
  int32_t handle = OpenMap(socket);
  ASSERT_EQ(peer_.Command("fault silence"), "OK");
  const auto start = std::chrono::steady_clock::now();
  std::vector<uint8_t> data;
  EXPECT_EQ(ReadData(socket, &handle, 0, 256, data), 0);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, std::chrono::seconds(8));
  EXPECT_LT(took, std::chrono::seconds(30));
}

// A connection the caller keeps: records and bytes go over it, errors on
// it leave the socket's own connection alone, and closing it sends the
// close record there.
TEST_F(SocketTest, AnAlternateConnectionCarriesWhatIsSentOnIt) {
  TMapSocket socket;
  ASSERT_TRUE(Connect(socket, peer_));
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  int alternate = pair[0];
  TMCRECORD record;
  record.Prepare(77, 40);
  EXPECT_EQ(socket.Send(&record, AltSocket{alternate}), 40);
  EXPECT_EQ(socket.Send("abc", 3, AltSocket{alternate}), 3);
  uint8_t got[43] = {};
  ASSERT_EQ(read(pair[1], got, sizeof got), 43);
  EXPECT_EQ(std::memcmp(got, &record, 40), 0);
  EXPECT_EQ(std::memcmp(got + 40, "abc", 3), 0);
  ASSERT_EQ(write(pair[1], "0123456789", 10), 10);
  char back[10] = {};
  EXPECT_EQ(socket.RecvSize(back, 10, AltSocket{alternate}, 1), 10);
  EXPECT_EQ(std::string(back, 10), "0123456789");
  // The own connection still serves the server.
  int32_t handle = OpenMap(socket);
  EXPECT_NE(handle, 0);
  // Closing the alternate connection: the close record goes over it.
  socket.CloseSocket(alternate, 1);
  EXPECT_EQ(alternate, -1);
  uint8_t closing[292] = {};
  ASSERT_EQ(recv(pair[1], closing, sizeof closing, MSG_WAITALL), 292);
  int32_t command = 0;
  std::memcpy(&command, closing + 8, 4);
  EXPECT_EQ(command, 10);
  // A connection that ended is an error of its own: the socket's stays.
  close(pair[1]);
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  close(pair[1]);
  EXPECT_EQ(socket.Send(&record, AltSocket{pair[0]}), 0);
  EXPECT_EQ(socket.Recv(back, 10, AltSocket{pair[0]}, 1), 0);
  EXPECT_TRUE(socket.HasSocket());
  close(pair[0]);
  std::vector<uint8_t> data;
  EXPECT_EQ(ReadData(socket, &handle, 0, 100, data), 1);
}

TEST_F(SocketTest, TheWorkFolderLiesInTheApplicationDataFolder) {
  const char16_t* work = TMapSocket::GetWorkPath();
  ASSERT_NE(work, nullptr);
  EXPECT_EQ(work, TMapSocket::GetWorkPath());  // made once
  const std::u16string path(work);
  EXPECT_EQ(path.substr(path.size() - 8), u"Velmoran");
  EXPECT_EQ(path.rfind(FromNativePath(AppDataFolder()), 0), 0u);
  EXPECT_TRUE(FolderExists(path));
}

}  // namespace
}  // namespace kst::test
