// Server connections against the test server: paths, handles and numbers,
// the pool of 16 sockets shared by threads, links that go down and come
// back, and the services the link gives the map storage.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "api/kstmap.h"
#include "foundation/kst_seams.h"
#include "platform/kst_system.h"
#include "platform/kst_text.h"
#include "platform/kst_time.h"
#include "server/kst_maplink.h"
#include "server/kst_server_install.h"
#include "server_fixture.h"
#include "vectormap/kst_server_seam.h"

namespace kst::test {
namespace {

// The tick counter moved on by a test.
std::atomic<uint32_t> gTickOffset{0};
uint32_t ShiftedTick() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count()) +
         gTickOffset.load();
}

class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetMessageEnable(0);
    CloseMapLink();
    SetRememberedLogin(1, kPeerUser, kPeerKey);
    gTickOffset = 0;
    SetTickSource(ShiftedTick);
  }
  void TearDown() override {
    CloseMapLink();
    SetRememberedLogin(0, nullptr, nullptr);
    SetTickSource(nullptr);
    SetMessageEnable(previous_);
  }
  int previous_ = 1;
};

TEST_F(LinkTest, AServerPathSplitsIntoHostAndPort) {
  struct Case {
    const char* path;
    const char* host;
    int port;
  } cases[] = {
      {"HOST#127.0.0.1#2047#ALIAS#map", "HOST#127.0.0.1", 2047},
      {"host#Server.Example#4001#alias#a#b", "host#Server.Example", 4001},
      {"HOST#server#ALIAS#map", "HOST#server", 0},
      {"HOST#server#1234567#ALIAS#map", "HOST#server", 1234567},
      {"HOST#server#12345678#ALIAS#map", "HOST#server#12345678", 0},
      {"HOST#server", "HOST#server", 0},
      {"HOST##ALIAS#x", "HOST#", 0},
  };
  for (const Case& c : cases) {
    char host[256];
    int port = -1;
    SplitServerPath(c.path, host, &port);
    EXPECT_STREQ(host, c.host) << c.path;
    EXPECT_EQ(port, c.port) << c.path;
  }
}

TEST_F(LinkTest, AHandleIsTheLinksAddressPlusTheOffsetAndNothingElse) {
  PeerProcess peer;
  const intptr_t handle = GetMapLinkHandleByAlias(peer.Path().c_str(), 1);
  ASSERT_NE(handle, 0);
  TMapLink* link = GetMapLinkByHandle(handle);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->LoginState(), 1);
  EXPECT_EQ(link->Port(), peer.Port());
  EXPECT_EQ(reinterpret_cast<intptr_t>(link) + kMapLinkHandleOffset, handle);
  EXPECT_EQ(GetMapLinkByHandle(reinterpret_cast<intptr_t>(link)), nullptr);
  EXPECT_EQ(GetMapLinkByHandle(0), nullptr);
  EXPECT_EQ(GetMapLinkByHandle(0xFFFFFFFF), nullptr);
  EXPECT_EQ(GetMapLinkByHandle(handle + 16), nullptr);
  EXPECT_EQ(GetMapLinkByNumber(1), link);
  EXPECT_EQ(GetMapLinkByNumber(2), nullptr);
  EXPECT_EQ(GetMapLinkByNumber(0), nullptr);
  // The same host shares the link.
  EXPECT_EQ(GetMapLinkHandleByAlias(peer.Path("other").c_str(), 1), handle);
  EXPECT_EQ(link->RefCount(), 2);
  // The wide path reaches the same link.
  const std::string path = peer.Path();
  const std::u16string wide(path.begin(), path.end());
  EXPECT_EQ(GetMapLinkHandleByAlias(wide.c_str(), 1), handle);
}

TEST_F(LinkTest, PathsThatNameNoServerGiveNoHandle) {
  EXPECT_EQ(GetMapLinkHandleByAlias(static_cast<const char*>(nullptr), 1), 0);
  EXPECT_EQ(GetMapLinkHandleByAlias("ALIAS#map", 1), 0);
  EXPECT_EQ(GetMapLinkHandleByAlias("map.sit", 1), 0);
  EXPECT_EQ(GetMapLinkHandleByAlias(static_cast<const char16_t*>(nullptr), 1), 0);
  // An eight-digit port is no port: the host text does not resolve, and the
  // link waits, marked down, for the server.
  const intptr_t handle = GetMapLinkHandleByAlias("HOST#127.0.0.1#12345678#ALIAS#map", 1);
  if (handle) {
    EXPECT_EQ(GetMapLinkByHandle(handle), nullptr);
    EXPECT_EQ(MapLinkList().ItemByHandle(handle)->IsDown(), 1);
  }
  EXPECT_EQ(MapLinkList().Open("127.0.0.1", 1, 1, 0), 0);  // refused, not kept
}

TEST_F(LinkTest, TheHostNameTestComparesTheHost) {
  PeerProcess peer;
  const intptr_t handle = GetMapLinkHandleByAlias(peer.Path().c_str(), 1);
  TMapLink* link = GetMapLinkByHandle(handle);
  ASSERT_NE(link, nullptr);
  struct Case {
    const char* path;
    int same;
  } cases[] = {{"HOST#127.0.0.1#2047#ALIAS#a", 1}, {"127.0.0.1#9#ALIAS#a", 1}, {"HOST#10.1.1.1#2047#ALIAS#a", 0},
               {"HOST#localhost#2047#ALIAS#a", 0}, {"ALIAS#a", 0},               {nullptr, 0}};
  for (const Case& c : cases) EXPECT_EQ(link->CheckHostName(c.path), c.same) << (c.path ? c.path : "null");
  EXPECT_EQ(link->CheckHostName(u"HOST#127.0.0.1#1#ALIAS#a"), 1);

  // A link on "localhost" no longer takes every path for its own.
  TMapLinkList& list = MapLinkList();
  const int number = list.Open("localhost", peer.Port(), 1, 0);
  ASSERT_GT(number, 0);
  EXPECT_EQ(list.Item(number)->CheckHostName("HOST#10.1.1.1#2047#ALIAS#a"), 0);
  EXPECT_EQ(list.Item(number)->CheckHostName("HOST#LOCALHOST#2047#ALIAS#a"), 1);
}

TEST_F(LinkTest, ClosingALinkRenumbersTheLaterOnesAndKeepsTheirHandles) {
  PeerProcess peer;
  TMapLinkList& list = MapLinkList();
  const int a = list.Open("127.0.0.1", peer.Port(), 1, 0);
  const int b = list.Open("localhost", peer.Port(), 1, 0);
  const int c = list.Open("127.0.0.3", 1, 1, 1);  // unreachable, kept down
  ASSERT_EQ(a, 1);
  ASSERT_EQ(b, 2);
  ASSERT_EQ(c, 3);
  EXPECT_EQ(list.Item(3)->IsDown(), 1);
  const intptr_t third = list.Item(3)->Handle();
  EXPECT_EQ(list.Close(2), 1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Item(2)->Handle(), third);
  EXPECT_EQ(list.ItemByHandle(third), list.Item(2));
  EXPECT_EQ(list.Close(7), 0);
  // The library's close closes every link.
  EXPECT_EQ(mapCloseKestrum(), 1);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.ItemByHandle(third), nullptr);
}

TEST_F(LinkTest, ASecondSocketIsNotMadeForALinkThatNeverTriedToLogIn) {
  PeerProcess peer;
  TMapLinkList& list = MapLinkList();
  const int number = list.Open("127.0.0.1", peer.Port(), 1, 0);
  TMapLink* link = list.Item(number);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->LoginState(), 0);
  EXPECT_EQ(link->AppendMapSocket(), nullptr);
  int index = 0;
  TMapSocket* socket = link->GetMapSocket(index);
  ASSERT_NE(socket, nullptr);
  EXPECT_EQ(index, 1);
  // The only socket is lent out; none more is made, the wait ends empty.
  // (Kept short: the link is closed instead of waiting 20 s.)
  link->FreeMapSocket(socket, index);
  link->FreeMapSocket(socket, index);  // a second give-back is ignored
  EXPECT_EQ(link->BusyCount(), 0);
}

TEST_F(LinkTest, SeventeenThreadsShareSixteenSocketsAndNoSocketServesTwoAtOnce) {
  PeerProcess peer;
  const intptr_t handle = GetMapLinkHandleByAlias(peer.Path().c_str(), 1);
  TMapLink* link = GetMapLinkByHandle(handle);
  ASSERT_NE(link, nullptr);
  int32_t dataHandle = 0;
  {
    int index = 0;
    TMapSocket* socket = link->GetMapSocket(index);
    ASSERT_NE(socket, nullptr);
    dataHandle = socket->OpenData("ALIAS#map", nullptr, nullptr);
    link->FreeMapSocket(socket, index);
  }
  ASSERT_NE(dataHandle, 0);

  std::mutex lock;
  std::map<TMapSocket*, int> users;  // threads inside each socket now
  std::atomic<int> overlaps{0}, failures{0}, holding{0};
  std::atomic<bool> release[17] = {};
  std::atomic<bool> got[17] = {};
  auto run = [&](int n) {
    int index = 0;
    TMapSocket* socket = link->GetMapSocket(index);
    if (!socket) {
      ++failures;
      return;
    }
    got[n] = true;
    {
      std::lock_guard<std::mutex> hold(lock);
      if (users[socket]++ != 0) ++overlaps;
    }
    int32_t h = dataHandle;
    std::vector<uint8_t> data;
    if (ReadData(*socket, &h, static_cast<uint32_t>(n) * 100, 2000, data) != 1 ||
        !IsPeerData(data, static_cast<uint32_t>(n) * 100))
      ++failures;
    ++holding;
    while (!release[n]) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    {
      std::lock_guard<std::mutex> hold(lock);
      --users[socket];
    }
    --holding;
    link->FreeMapSocket(socket, index);
  };
  std::vector<std::thread> threads;
  // Every thread is released and joined on any way out of the test, so a
  // failed assertion cannot leave joinable threads behind.
  struct Joiner {
    std::vector<std::thread>& threads;
    std::atomic<bool>* release;
    ~Joiner() {
      for (int n = 0; n < 17; ++n) release[n] = true;
      for (auto& t : threads)
        if (t.joinable()) t.join();
    }
  } joiner{threads, release};
  // Sixteen threads start together: each finds a socket or adds one, none
  // waits for a give-back (a wait would last 20 s).
  std::atomic<bool> go{false};
  std::atomic<int> ready{0};
  for (int n = 0; n < 16; ++n)
    threads.emplace_back([&, n] {
      ++ready;
      while (!go) std::this_thread::yield();
      run(n);
    });
  while (ready < 16) std::this_thread::yield();
  const auto start = std::chrono::steady_clock::now();
  go = true;
  for (int i = 0; i < 2000 && holding < 16 && failures == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(holding.load(), 16) << "every thread holds a socket";
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(link->SocketCount(), 16);
  EXPECT_EQ(link->BusyCount(), 16);
  threads.emplace_back(run, 16);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(got[16]) << "the seventeenth thread waits for a socket";
  release[3] = true;
  for (int i = 0; i < 1000 && !got[16]; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(got[16]) << "and gets the one given back";
  for (auto& r : release) r = true;
  for (auto& t : threads) t.join();
  EXPECT_EQ(overlaps.load(), 0);
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(link->SocketCount(), 16);
  EXPECT_EQ(link->BusyCount(), 0);
  EXPECT_EQ(peer.Stat("logins"), 16);  // each further socket logged in under the ident

  // Many more threads than sockets, each running requests.
  std::vector<std::thread> busy;
  for (int n = 0; n < 40; ++n)
    busy.emplace_back([&, n] {
      for (int r = 0; r < 10; ++r) {
        int index = 0;
        TMapSocket* socket = link->GetMapSocket(index);
        if (!socket) {
          ++failures;
          continue;
        }
        {
          std::lock_guard<std::mutex> hold(lock);
          if (users[socket]++ != 0) ++overlaps;
        }
        int32_t h = dataHandle;
        std::vector<uint8_t> data;
        if (ReadData(*socket, &h, static_cast<uint32_t>(n + r), 300, data) != 1) ++failures;
        {
          std::lock_guard<std::mutex> hold(lock);
          --users[socket];
        }
        link->FreeMapSocket(socket, index);
      }
    });
  for (auto& t : busy) t.join();
  EXPECT_EQ(overlaps.load(), 0);
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(link->SocketCount(), 16);
}

TEST_F(LinkTest, ALinkKilledAtThePeerGoesDownAndComesBackAfterFifteenSeconds) {
  auto peer = std::make_unique<PeerProcess>();
  const int port = peer->Port();
  const std::string path = peer->Path();
  const intptr_t handle = GetMapLinkHandleByAlias(path.c_str(), 1);
  TMapLink* link = GetMapLinkByHandle(handle);
  ASSERT_NE(link, nullptr);
  peer->Kill();
  // The probe finds the broken socket and marks the link down.
  EXPECT_EQ(GetMapLinkByHandleEx(handle, 0), nullptr);
  EXPECT_EQ(link->IsDown(), 1);
  EXPECT_EQ(GetMapLinkByHandle(handle), nullptr);
  EXPECT_EQ(GetMapLinkByHandleEx(handle, -1), link);
  // With no server, bringing it back fails and says so.
  EXPECT_EQ(GetMapLinkByHandleEx(handle, 1), nullptr);
  EXPECT_EQ(link->MakeUp(), 0);

  peer = std::make_unique<PeerProcess>(std::vector<std::string>{"--port", std::to_string(port)});
  ASSERT_EQ(peer->Port(), port);
  gTickOffset = 10000;
  EXPECT_EQ(MapLinkList().GetConnectByName("127.0.0.1"), 1);
  EXPECT_EQ(GetMapLinkHandleByAlias(path.c_str(), 1), handle);  // still down: no reopen yet
  EXPECT_EQ(link->IsDown(), 1);
  EXPECT_EQ(peer->Stat("logins"), 0);

  gTickOffset = 16000;
  EXPECT_EQ(MapLinkList().GetConnectByName("127.0.0.1"), -1);
  EXPECT_EQ(GetMapLinkHandleByAlias(path.c_str(), 1), handle);
  EXPECT_EQ(link->IsDown(), 0);
  EXPECT_EQ(peer->Stat("logins"), 1);  // logged in again with the remembered login, on its own port
  int index = 0;
  TMapSocket* socket = link->GetMapSocket(index);
  ASSERT_NE(socket, nullptr);
  EXPECT_EQ(socket->Port(), port);
  EXPECT_NE(socket->OpenData("ALIAS#map", nullptr, nullptr), 0);
  link->FreeMapSocket(socket, index);

  // Down again; a use that asks for it reopens and logs in at once.
  peer->Kill();
  peer = std::make_unique<PeerProcess>(std::vector<std::string>{"--port", std::to_string(port)});
  EXPECT_EQ(GetMapLinkByHandleEx(handle, 1), link);
  EXPECT_EQ(link->IsDown(), 0);
  EXPECT_EQ(peer->Stat("logins"), 1);
}

TEST_F(LinkTest, ALinkDownForLongIsReopenedAndKeptWhenTheServerIsStillAway) {
  TMapLinkList& list = MapLinkList();
  const int number = list.Open("127.0.0.1", 1, 1, 1);
  ASSERT_GT(number, 0);
  TMapLink* link = list.Item(number);
  const intptr_t handle = link->Handle();
  // Within 15 s an open that keeps no down link is refused.
  EXPECT_EQ(list.Open("127.0.0.1", 1, 1, 0), 0);
  // Later the open tries again; the server still does not answer, and the
  // link stays listed, down, under its number and handle.
  gTickOffset = 16000;
  EXPECT_EQ(list.Open("127.0.0.1", 1, 1, 0), number);
  EXPECT_EQ(list.ItemByHandle(handle), link);
  EXPECT_EQ(link->IsDown(), 1);
  EXPECT_EQ(link->RefCount(), 2);
}

TEST_F(LinkTest, ALoginOnADownLinkWaitsForItToComeBack) {
  TMapLinkList& list = MapLinkList();
  const int number = list.Open("127.0.0.1", 1, 1, 1);
  TMapLink* link = list.Item(number);
  ASSERT_NE(link, nullptr);
  ASSERT_EQ(link->IsDown(), 1);
  const TMCUSERPARM login = PeerLogin();
  EXPECT_EQ(link->RegisterUser(&login, 1), 1);
  EXPECT_EQ(link->LoginState(), -1);
}

TEST_F(LinkTest, TheUserForLoginDecidesWithTheCallersData) {
  PeerProcess peer;
  SetRememberedLogin(0, nullptr, nullptr);
  const TMCUSERPARM wrong = PeerLogin(kPeerUser, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF");
  EXPECT_EQ(GetMapLinkHandleForUser(peer.Path().c_str(), &wrong, 0, 1), 0);  // nothing works, no dialog
  const TMCUSERPARM right = PeerLogin();
  const intptr_t handle = GetMapLinkHandleForUser(peer.Path().c_str(), &right, 0, 1);
  ASSERT_NE(handle, 0);
  EXPECT_EQ(GetMapLinkByHandle(handle)->LoginState(), 1);
  EXPECT_EQ(GetMapLinkHandleForUser(peer.Path().c_str(), nullptr, 0, 1), handle);  // already logged in
}

TEST_F(LinkTest, TheSystemLoginIsRememberedByTheLink) {
  PeerProcess peer;
  SetRememberedLogin(2, nullptr, nullptr);
  const intptr_t handle = GetMapLinkHandleByAlias(peer.Path().c_str(), 1);
  TMapLink* link = GetMapLinkByHandle(handle);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->LoginKind(), 1);
  EXPECT_EQ(peer.Stat("system"), 1);
  EXPECT_EQ(std::u16string(link->DisplayUserName()),
            std::u16string(u"") + AnsiToUtf16(UserName() + "@" + ComputerName()));
  // A further socket logs in by the short login.
  int index1 = 0, index2 = 0;
  TMapSocket* a = link->GetMapSocket(index1);
  TMapSocket* b = link->GetMapSocket(index2);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(peer.Stat("short"), 1);
  EXPECT_EQ(b->SessionIdent(), link->SessionIdent());
  link->FreeMapSocket(a, index1);
  link->FreeMapSocket(b, index2);
  uint8_t sid[64];
  EXPECT_EQ(link->GetUserSIDhex(sid, 64), 64);
  EXPECT_EQ(link->GetUserSIDhex(sid, 15), 0);
}

TEST_F(LinkTest, TheMapStorageReachesTheLinkThroughItsTable) {
  PeerProcess peer;
  const ServerLinkAccess& access = GetServerLinkAccess();
  ASSERT_NE(access.linkByAlias, nullptr);
  const std::string path = peer.Path();
  const std::u16string wide(path.begin(), path.end());
  const HANDLE handle = access.linkByAlias(wide.c_str());
  ASSERT_NE(handle, 0);
  EXPECT_EQ(access.linkState(handle), 1);
  EXPECT_EQ(access.linkState(handle + 1), 0);
  EXPECT_EQ(access.linkByNumber(1), handle);
  EXPECT_EQ(access.linkByNumber(2), 0);
  EXPECT_EQ(std::u16string(access.userName(handle)), AnsiToUtf16(std::string(kPeerUser) + "@" + ComputerName()));
  uint8_t ident[16], expected[32];
  ASSERT_EQ(access.getUserIdent(handle, ident, 16), 1);
  ASSERT_EQ(mlnGetUserIdent(kPeerKey, expected, 32), 1);
  EXPECT_EQ(std::memcmp(ident, expected, 16), 0);
  EXPECT_EQ(access.getUserIdent(0, ident, 16), 0);
  // The server's name rule.
  EXPECT_EQ(ServerNames().isAliasName(u"host#x"), 2);
  EXPECT_EQ(ServerNames().isAliasName(u"Alias#x"), 1);
  EXPECT_EQ(ServerNames().isAliasName(u"WMS#x"), 0);
  EXPECT_EQ(ServerNames().isAliasName(nullptr), 0);
}

}  // namespace
}  // namespace kst::test
