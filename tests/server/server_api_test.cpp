// The exported server connections against the test server: connections
// by number, the login, version and state, lists, folders and files, and
// the server path helpers with the worked examples of their rules.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#include "api/kstmap.h"
#include "common/test_paths.h"
#include "platform/kst_system.h"
#include "platform/kst_window.h"
#include "platform/kst_text.h"
#include "server/kst_maplink.h"
#include "server_fixture.h"

namespace kst::test {
namespace {

// Drives the exported map-server calls against a real server process and checks both ends: the
// return values on this side, and what the process reports through its own command channel on the
// other. The fixture gives each of its tests a new process and scratch folder, but the connection
// list, the login and the last host live in the program, so they are cleared around every test;
// number 1 is then the first connection opened. Most tests open, log in and then make their calls
// in that order. Two window tests share one global progress list, and the last two tests run
// without the fixture.
class ServerApi : public ::testing::Test {
 protected:
  // Closing first makes the numbers predictable: a connection left by an earlier test would shift
  // the 1 expected throughout. The port check stops the test at once when the server process did
  // not start.
  void SetUp() override {
    CloseMapLink();
    ASSERT_NE(peer_.Port(), 0);
  }
  void TearDown() override {
    CloseMapLink();
    // The remembered login survives a logout, as the login test shows with its mode of 2, so
    // closing the connections does not clear it.
    SetRememberedLogin(0, nullptr, nullptr);
    mapSetConnectParameters("", 0, 1);  // no connection: forgets the last host
  }
  // The build travels as decimal text, here 459008 for 0x70100. Members are built before SetUp and
  // destroyed after TearDown, so the connections are closed while the server still runs.
  PeerProcess peer_{{"--build", std::to_string(0x70100)}};
  ScratchDir dir_{"server_api"};
};

TEST_F(ServerApi, ConnectionsLoginsListsAndFilesGoThroughTheirNumbers) {
  EXPECT_EQ(mapActiveServerCount(), 0);
  EXPECT_EQ(mapGetConnectPort(), 0);
  char host[64] = {};
  EXPECT_EQ(mapGetConnectHost(host, sizeof host), 0);
  const int number = mapOpenConnect("127.0.0.1", peer_.Port());
  ASSERT_EQ(number, 1);
  // The second open returns the same number and adds no connection, but it does count as a use:
  // the end of this test needs two closes before the active count falls from 1 to 0.
  EXPECT_EQ(mapOpenConnect("127.0.0.1", peer_.Port()), 1);  // the same host is shared
  EXPECT_EQ(mapActiveServerCount(), 1);
  EXPECT_EQ(mapGetConnectPortEx(1), peer_.Port());
  EXPECT_EQ(mapGetConnectHostEx(1, host, sizeof host), 1);
  EXPECT_STREQ(host, "127.0.0.1");
  EXPECT_EQ(mapGetConnectHostEx(1, host, 9), 0);  // no room for the zero

  TMCUSERPARM login{};
  std::strcpy(login.UserName, kPeerUser);
  std::strcpy(login.Password, kPeerKey);
  EXPECT_EQ(mapRegisterUser(&login), 1);
  EXPECT_EQ(mapGetServerVersion(1), 0x70100);  // the server's build
  EXPECT_EQ(mapIsServerActive(), 1);
  const std::string path = peer_.Path("x");
  EXPECT_EQ(mapCheckConnectForAlias(path.c_str()), 1);
  WCHAR version[64] = {};
  char* state = mapGetServerState(1, version, sizeof version, 0);
  EXPECT_NE(state, nullptr);
  mapFreeServerState(state);

  ASSERT_EQ(peer_.Command("listlength 300 1000"), "OK");
  std::vector<uint8_t> folders(100);
  // The three lists answer differently. The folder list reports its full length of 300 although
  // only 100 bytes were offered, the map list reports the 400 that the buffer takes, and the alias
  // list, asked with no buffer at all, reports 1000.
  EXPECT_EQ(mapGetFolderList(1, reinterpret_cast<const WCHAR*>(u"\\"), 0,
                             reinterpret_cast<TMCDATALIST*>(folders.data()), 100),
            300);
  std::vector<uint8_t> maps(400);
  EXPECT_EQ(mapGetMapListforUser(reinterpret_cast<TMCMAPLIST*>(maps.data()), 400), 400);
  EXPECT_EQ(mapGetAlsListforUserEx(1, nullptr, 0), 1000);
  EXPECT_EQ(mapCreateFolderOnServer(1, reinterpret_cast<const WCHAR*>(u"\\up")), 1);
  EXPECT_EQ(peer_.Command("folders"), "FOLDERS \\up");

  // 50 << 20 is 52428800 bytes, enough that the saving call can return before the server has the
  // whole file; the download below is therefore repeated.
  const std::vector<unsigned char> content = RandomBytes(50u << 20, 9);
  const std::string local = dir_.file("fifty.bin");
  WriteBytes(local, content);
  const std::u16string localWide = Utf8ToUtf16(local);
  ASSERT_EQ(mapSaveFileOnServer(1, reinterpret_cast<const WCHAR*>(u"\\up"),
                                reinterpret_cast<const WCHAR*>(localWide.c_str())),
            1);
  const std::string back = dir_.file("back");
  std::filesystem::create_directory(back);
  std::u16string folder = Utf8ToUtf16(back);
  // The buffer carries the target folder in and the path of the written file out, so it needs room
  // beyond the folder's name. 1024 characters of two bytes give the 2048 passed as its size.
  folder.resize(1024, 0);
  int error = 0;
  int result = 0;
  for (int i = 0; i < 100 && result == 0; ++i) {
    // The upload may still be arriving at the server.
    result = mapReadFileOnServer(1, reinterpret_cast<const WCHAR*>(u"\\up\\fifty.bin"),
                                 reinterpret_cast<WCHAR*>(folder.data()), 2048, &error);
    // At most 100 rounds of 50 ms, about five seconds of waiting besides the calls themselves;
    // after that the last error code is shown by the assertion.
    if (!result) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(result, 1) << error;
  EXPECT_TRUE(ReadBytes(back + "/fifty.bin") == content);

  // Unknown numbers and null arguments.
  for (int unknown : {0, -1, 2, 1000}) {
    // Only connection 1 is open, so the values cover zero, a negative number, the one just past
    // the end and one far beyond it. Numeric calls answer 0 and the state call answers null.
    EXPECT_EQ(mapGetConnectPortEx(unknown), 0);
    EXPECT_EQ(mapGetServerVersion(unknown), 0);
    // A close by an unknown number must leave connection 1 and its two uses alone, otherwise the
    // counts checked after the loop would fall too early.
    EXPECT_EQ(mapCloseConnect(unknown), 0);
    EXPECT_EQ(mapCreateFolderOnServer(unknown, reinterpret_cast<const WCHAR*>(u"\\x")), 0);
    EXPECT_EQ(mapGetServerState(unknown, version, sizeof version, 0), nullptr);
  }
  EXPECT_EQ(mapOpenConnect(nullptr, 1), 0);
  EXPECT_EQ(mapCreateFolderOnServer(1, nullptr), 0);
  // Opened twice, the connection is released once, then closed.
  EXPECT_EQ(mapCloseConnect(1), 1);
  EXPECT_EQ(mapActiveServerCount(), 1);
  EXPECT_EQ(mapCloseConnect(1), 1);
  EXPECT_EQ(mapActiveServerCount(), 0);
}

TEST_F(ServerApi, AnOpenThatCannotConnectAsksTheUser) {
  // Nothing listens on port 1: the user is asked whether to try again, and
  // an answer of Yes connects again.
  BoxRecorder no(7);
  // The recorder answers 7 to every box. The open gives up after a single box, so this answer does
  // not lead to another attempt.
  EXPECT_EQ(mapOpenConnect("127.0.0.1", 1), 0);
  // This has to stop the test on failure, because the next line reads the first text.
  ASSERT_EQ(no.Texts().size(), 1u);
  EXPECT_NE(no.Texts()[0].find(u"Try again"), std::u16string::npos);
  EXPECT_EQ(mapActiveServerCount(), 0);  // not kept
  // With a last argument of 1 the failed open still yields a number and stays in the list. The
  // recorder adds up over both opens, so two texts mean one box for each.
  EXPECT_EQ(mapOpenConnectEx("127.0.0.1", 1, 1), 1);
  EXPECT_EQ(no.Texts().size(), 2u);
  EXPECT_EQ(mapActiveServerCount(), 1);  // kept, marked down
}

TEST_F(ServerApi, LoginKindsUserNamesAndConnectionSettings) {
  // Unknown numbers: 0, empty or the remembered name.
  EXPECT_EQ(mapGetRegisterUserType(1), 0);
  EXPECT_EQ(mapSetActiveDataType(1, 3), 0);
  EXPECT_EQ(mapIsServerMonitoringEnable(7), 0);
  EXPECT_EQ(mapSetConnectParametersEx(1, "127.0.0.1", peer_.Port()), 0);
  EXPECT_EQ(mapRegisterSystemUser(), 0);
  EXPECT_EQ(mapUnRegisterUser(), 0);
  // An unknown number gives a pointer to an empty name, not null, so a caller may read the first
  // character without a check.
  EXPECT_EQ(mapGetCurrentUserNameUn(3)[0], 0);
  EXPECT_EQ(mapSendMapsEx(), 0);
  // Without a connection the parameters are remembered only.
  EXPECT_EQ(mapSetConnectParameters("remembered.host", 2200, 1), 0);
  char host[64] = {};
  // The host now comes from the remembered parameters, as no connection is open. The first test
  // expects 0 from the same call, which holds only because TearDown forgets the host.
  EXPECT_EQ(mapGetConnectHost(host, sizeof host), 1);
  EXPECT_STREQ(host, "remembered.host");

  ASSERT_EQ(mapOpenConnectExUn(reinterpret_cast<const WCHAR*>(u"127.0.0.1"), peer_.Port(), 0), 1);
  TMCUSERPARM login = PeerLogin();
  ASSERT_EQ(mapRegisterUserEx(1, &login), 1);
  EXPECT_EQ(mapGetRegisterUserType(1), 0);
  EXPECT_STREQ(mapGetCurrentUserName(), kPeerUser);
  // The two name calls differ: the narrow one gives the login name alone, while the wide one by
  // number appends "@" and the name of this computer.
  EXPECT_EQ(Utf16ToAnsi(reinterpret_cast<const char16_t*>(mapGetCurrentUserNameUn(1))),
            std::string(kPeerUser) + "@" + ComputerName());
  const std::u16string path = Utf8ToUtf16(peer_.Path("x"));
  EXPECT_EQ(mapCheckConnectForAliasUn(reinterpret_cast<const WCHAR*>(path.c_str())), 1);
  EXPECT_EQ(mapCheckConnectForAliasUn(nullptr), 0);
  WCHAR wide[16] = {};
  // The wide call returns the number of characters without the zero, where the narrow one returns
  // just 1. Its room is in bytes: 8 bytes hold four characters, so three and the zero are written,
  // giving "127". The narrow call refuses a short buffer with 0 instead of cutting the name.
  EXPECT_EQ(mapGetConnectHostExUn(1, wide, sizeof wide), 9);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(wide)), u"127.0.0.1");
  EXPECT_EQ(mapGetConnectHostExUn(1, wide, 8), 3);  // cut to the room, terminated
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(wide)), u"127");
  EXPECT_EQ(mapGetConnectHostExUn(2, wide, sizeof wide), 0);

  // A negative kind is stored as 0, and the call returns the stored value rather than the one
  // passed: -4 gives 0, while 5 stays 5.
  const struct {
    int kind, stored;
  } kinds[] = {{5, 5}, {-4, 0}, {0, 0}};
  for (const auto& k : kinds) {
    EXPECT_EQ(mapSetActiveDataType(1, k.kind), k.stored);
    EXPECT_EQ(mapGetActiveDataType(1), k.stored);
  }

  // The system login: kind 1, the server's monitoring flag, remembered.
  ASSERT_EQ(mapRegisterSystemUserEx(1), 1);
  EXPECT_EQ(mapGetRegisterUserType(1), 1);
  EXPECT_EQ(mapIsServerMonitoringEnable(1), 0x800);
  EXPECT_EQ(RememberedLoginMode(), 2);
  // Forgetting the login keeps the connection, now without a login.
  EXPECT_EQ(mapUnRegisterUser(), 1);
  // Type 0 also stands for a login by name, as seen earlier in this test, so it does not prove the
  // logout. The refused alias check and the empty user name below do that.
  EXPECT_EQ(mapGetRegisterUserType(1), 0);
  EXPECT_EQ(RememberedLoginMode(), 2);
  EXPECT_EQ(mapCheckConnectForAlias(peer_.Path("x").c_str()), 0);
  EXPECT_EQ(mapGetCurrentUserNameEx(1)[0], 0);

  // Reopening at another server, and the last host remembered.
  PeerProcess other;
  ASSERT_NE(other.Port(), 0);
  // Connection 1 keeps its number while its server changes; only the port tells the two local
  // servers apart.
  EXPECT_EQ(mapSetConnectParametersExUn(1, reinterpret_cast<const WCHAR*>(u"127.0.0.1"), other.Port()), 1);
  EXPECT_EQ(mapGetConnectPortEx(1), other.Port());
  // With a connection open the call returns 1 and moves it, where without one it returned 0. The
  // move back to the fixture's server also comes before the second process is destroyed at the end
  // of the test.
  EXPECT_EQ(mapSetConnectParameters("127.0.0.1", peer_.Port(), 1), 1);
  EXPECT_EQ(mapGetConnectPort(), peer_.Port());
}

// A download whose full local path does not fit into the caller's buffer is
// refused before anything is made; one that fits is written under its own
// name and its path written back whole.
TEST_F(ServerApi, ADownloadWhoseLocalPathDoesNotFitIsRefused) {
  ASSERT_EQ(mapOpenConnect("127.0.0.1", peer_.Port()), 1);
  TMCUSERPARM login = PeerLogin();
  ASSERT_EQ(mapRegisterUserEx(1, &login), 1);
  const std::vector<unsigned char> content = RandomBytes(500, 3);
  const std::string local = dir_.file("tight_name.bin");
  WriteBytes(local, content);
  const std::u16string localWide = Utf8ToUtf16(local);
  ASSERT_EQ(mapSaveFileOnServer(1, reinterpret_cast<const WCHAR*>(u"d"),
                                reinterpret_cast<const WCHAR*>(localWide.c_str())),
            1);
  const std::string back = dir_.file("back");
  std::filesystem::create_directory(back);
  const std::u16string folder = Utf8ToUtf16(back);
  // The path comes back joined by a backslash, although the file itself is read through a forward
  // slash. The added part has 15 characters, so for a folder of F characters the rooms tried are F
  // + 2, F + 15 and F + 16, and only the last one has space for the zero.
  const std::u16string full = folder + u"\\tight_name.bin";
  const auto server = reinterpret_cast<const WCHAR*>(u"d\\tight_name.bin");
  // Room for the folder and a few characters, for all but the last one of
  // the full path, and for the full path with its zero.
  for (size_t room : {folder.size() + 2, full.size(), full.size() + 1}) {
    SCOPED_TRACE(room);
    std::u16string buffer = folder;
    buffer.resize(room, 0);
    int error = 0;
    int result = 0;
    for (int i = 0; i < 100; ++i) {
      // The upload may still be arriving at the server.
      result = mapReadFileOnServer(1, server, reinterpret_cast<WCHAR*>(buffer.data()), static_cast<int>(room * 2),
                                   &error);
      // 60040 is the refusal and ends the loop, since waiting cannot change the size of the
      // buffer. Other errors are tried again, because the file may not be there yet.
      if (result || error == 60040) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (room > full.size()) {
      ASSERT_EQ(result, 1) << error;
      // Building the string from the pointer stops at the first zero, which drops the padding that
      // the buffer was filled with.
      EXPECT_EQ(std::u16string(buffer.c_str()), full);
      EXPECT_TRUE(ReadBytes(back + "/tight_name.bin") == content);
    } else {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(error, 60040);
      EXPECT_EQ(std::u16string(buffer.c_str()), folder);
      // This holds only while the fitting room is tried last: the download that succeeds leaves
      // its file in the same folder.
      EXPECT_TRUE(FolderFiles(back).empty());
    }
  }
}

TEST_F(ServerApi, UserListCopyRightAndGeodatabaseLists) {
  const WCHAR* none = nullptr;
  int error = 0;
  EXPECT_EQ(mapIsGeoDBEnable(1), 0);  // no connection
  ASSERT_EQ(mapOpenConnect("127.0.0.1", peer_.Port()), 1);
  TMCUSERPARM login = PeerLogin();
  ASSERT_EQ(mapRegisterUserEx(1, &login), 1);

  const std::string users = dir_.file("users.xml");
  const std::u16string usersWide = Utf8ToUtf16(users);
  ASSERT_EQ(mapGetServerUsersListInXml(1, reinterpret_cast<const WCHAR*>(usersWide.c_str()), &error), 1);
  EXPECT_EQ(ReadText(users), "<?xml version=\"1.0\"?><users><user name=\"TESTER\"/></users>");
  EXPECT_EQ(mapGetServerUsersListInXml(1, none, &error), 0);
  // A null target path gives the same code, 60040, as other unusable arguments.
  EXPECT_EQ(error, 60040);

  // A full name with host and port and a short "ALIAS#" name are both accepted. An absent data set
  // gives 60006, while a name with a host but no alias part gives 60040, so callers can tell a
  // missing set from a malformed name.
  const struct {
    const char16_t* name;
    int word, result, error;
  } copies[] = {
      {u"HOST#127.0.0.1#1#ALIAS#maps/a", 4, 5, 0},
      {u"ALIAS#b", 0, 1, 0},
      {u"ALIAS#absent", 0, 0, 60006},
      {u"HOST#127.0.0.1#1#maps", 0, 0, 60040},
  };
  for (const auto& c : copies) {
    // Cleared for every case, so that an expected 0 is not hidden by the code of the case before.
    error = 0;
    EXPECT_EQ(mapIsCopyDataEnabled(1, reinterpret_cast<const WCHAR*>(c.name), c.word, &error), c.result);
    EXPECT_EQ(error, c.error);
  }

  EXPECT_EQ(mapIsGeoDBEnable(1), 1);
  char buffer[64] = {};
  // The result is the number of bytes written, 11 for three names of three letters and two
  // semicolons; the string below is built from that count and not from a terminating zero.
  EXPECT_EQ(mapGetGeoDBFormats(1, buffer, sizeof buffer), 11);
  EXPECT_EQ(std::string(buffer, 11), "SXF;GML;SHP");
  // A buffer too small takes what fits; the rest does not reach the next
  // request.
  std::memset(buffer, 0, sizeof buffer);
  EXPECT_EQ(mapGetGeoDBGroups(1, buffer, 5), 5);
  // All five bytes are taken by the name, so the zero that ends this string comes from the memset
  // above.
  EXPECT_EQ(std::string(buffer), "Roads");
  EXPECT_EQ(mapGetGeoDBGroups(1, buffer, sizeof buffer), 12);
  EXPECT_EQ(std::string(buffer, 12), "Roads;Rivers");
  EXPECT_EQ(mapGetGeoDBFormats(1, buffer, 0), 0);

  // The server's use count of a data handle: no reply is awaited.
  TMapLink* link = MapLinkList().Item(1);
  EXPECT_EQ(link->AddRef(int32_t{77}), 1);
  EXPECT_EQ(link->AddRef(int32_t{77}), 1);
  EXPECT_EQ(link->Release(int32_t{77}), 1);
  // A handle of 0 is refused on this side and does not appear in the server's count read below.
  EXPECT_EQ(link->AddRef(int32_t{0}), 0);
  // Since the use-count calls await no reply, an answer the server sent to one of them would be
  // read here in place of the right one.
  EXPECT_EQ(mapIsGeoDBEnable(1), 1);  // the socket is still in step
  // Two additions and one release leave one use.
  EXPECT_EQ(peer_.Stat("handleuse"), 1);
}

// The parameter is the vector handed to the loader, owned by the calling test, and must outlive
// the call. Every value is kept in order of arrival, and the answer is 0 each time.
int32_t KeepProgress(void* parameter, int32_t value) {
  static_cast<std::vector<int>*>(parameter)->push_back(value);
  return 0;
}

TEST_F(ServerApi, GeodatabaseLoadersReportProgressAndFetchTheirLogs) {
  int error = 0;
  std::vector<int> seen;
  EXPECT_EQ(mapCallUpScheme(3, KeepProgress, &seen, reinterpret_cast<const WCHAR*>(u"x"), nullptr, 0, &error), 0);
  EXPECT_EQ(error, 60040);
  ASSERT_EQ(mapOpenConnect("127.0.0.1", peer_.Port()), 1);
  TMCUSERPARM login = PeerLogin();
  ASSERT_EQ(mapRegisterUserEx(1, &login), 1);
  const std::u16string folder = Utf8ToUtf16(dir_.path());
  // Each call makes a new buffer of 512 characters that starts with the log folder and is zero
  // after it. The loaders replace the folder with the path of the log, so a used buffer cannot
  // serve as input again.
  auto result = [&] {
    std::vector<char16_t> text(512, 0);
    std::copy(folder.begin(), folder.end(), text.begin());
    return text;
  };

  // A load that finishes: the percentages, then 100; no log to fetch.
  std::vector<char16_t> text = result();
  EXPECT_EQ(mapCallGeoDBLoaderEx(1, KeepProgress, &seen, reinterpret_cast<const WCHAR*>(u"pack.dsl"),
                                 reinterpret_cast<WCHAR*>(text.data()), int(text.size() * 2)),
            1);
  EXPECT_EQ(seen, (std::vector<int>{0, 30, 60, 100}));
  // The folder passed in is wiped when there is no log, so an empty text means that nothing was
  // fetched.
  EXPECT_EQ(text[0], 0);

  // Refused at once: 0, no progress.
  seen.clear();
  // 0 means the load never began, while -1 below means it began and then failed; only the second
  // leaves a log.
  EXPECT_EQ(mapCallGeoDBLoaderEx(1, KeepProgress, &seen, reinterpret_cast<const WCHAR*>(u"neg.dsl"), nullptr, 0), 0);
  EXPECT_TRUE(seen.empty());

  // Failing after progress: -1 and the fetched log's path.
  text = result();
  EXPECT_EQ(mapCallGeoDBLoaderEx(1, KeepProgress, &seen, reinterpret_cast<const WCHAR*>(u"fail.dsl"),
                                 reinterpret_cast<WCHAR*>(text.data()), int(text.size() * 2)),
            -1);
  // The progress ends at 100 although the load failed, so success can be read from the return
  // value only.
  EXPECT_EQ(seen, (std::vector<int>{0, 40, 100}));
  EXPECT_EQ(Utf16ToUtf8(text.data()), dir_.file("fail.dsl.log"));
  EXPECT_EQ(ReadText(dir_.file("fail.dsl.log")), "load of fail.dsl failed");

  // The scheme loader's log name carries the stamp and the name; its
  // separators do not lead out of the log folder.
  auto before = std::filesystem::directory_iterator(dir_.path());
  // Counting uses up the iterator, which is why new ones are made for the second count. One more
  // file there shows that the log stayed inside the folder.
  const size_t count = std::distance(before, std::filesystem::directory_iterator());
  text = result();
  error = 0;
  EXPECT_EQ(mapCallUpScheme(1, nullptr, nullptr, reinterpret_cast<const WCHAR*>(u"../../fail.scheme"),
                            reinterpret_cast<WCHAR*>(text.data()), int(text.size() * 2), &error),
            -1);
  EXPECT_EQ(error, 60009);
  const std::string log = Utf16ToUtf8(text.data());
  EXPECT_EQ(std::filesystem::path(log).parent_path(), std::filesystem::path(dir_.path()));
  // Both slashes of "../../fail.scheme" turn into underscores and ".log" is added, giving
  // ".._.._fail.scheme.log". The stamp is part of the name as well, so this looks for a piece and
  // not the whole.
  EXPECT_NE(log.find(".._.._fail.scheme.log"), std::string::npos) << log;
  EXPECT_EQ(size_t(std::distance(std::filesystem::directory_iterator(dir_.path()),
                                 std::filesystem::directory_iterator())),
            count + 1);

  // The level loader uploads the local file first, then loads it by name.
  const std::string local = dir_.file("level.txt");
  WriteText(local, "levels");
  const std::u16string localWide = Utf8ToUtf16(local);
  seen.clear();
  EXPECT_EQ(mapCallGeoLevelEx(1, KeepProgress, &seen, reinterpret_cast<const WCHAR*>(localWide.c_str()), nullptr, 0,
                              &error),
            1);
  EXPECT_EQ(seen.back(), 100);
  EXPECT_EQ(mapCallGeoLevel(1, nullptr, nullptr, reinterpret_cast<const WCHAR*>(u""), nullptr, 0), 0);
  EXPECT_EQ(mapCallGeoDBLoader(1, 0, nullptr, nullptr, 0), 0);
}

// Global because a window procedure has no parameter of its own to carry a list. Each test that
// uses it clears it before the call it watches.
std::vector<std::pair<int, std::string>> gProgress;
// Stages arrive as negative numbers in the unsigned message parameter; the signed cast turns them
// back into -1 and -2. The text is copied during the message, and a null text is kept as an empty
// one.
LRESULT OnProgress(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == 0x590) {
    const auto* text = reinterpret_cast<const char16_t*>(lparam);
    gProgress.emplace_back(static_cast<int>(static_cast<intptr_t>(wparam)), text ? Utf16ToUtf8(text) : "");
  }
  return 0;
}

TEST_F(ServerApi, APackageGoesUpItemByItemThenLoads) {
  ASSERT_EQ(mapOpenConnect("127.0.0.1", peer_.Port()), 1);
  TMCUSERPARM login = PeerLogin();
  ASSERT_EQ(mapRegisterUserEx(1, &login), 1);
  WriteText(dir_.file("a.sxf"), "first");
  WriteText(dir_.file("b.sxf"), "second");
  const std::string description = dir_.file("pack.dsl");
  // The first item has a full path that exists. The second names a folder that does not exist, yet
  // b.sxf is found beside the description. The third is found nowhere. The note is no item but
  // counts among the four children, which makes each step 100 / 4 = 25.
  WriteText(description, "<?xml version=\"1.0\"?>\n<dsl><item>" + dir_.file("a.sxf") +
                             "</item><item>/no/such/folder/b.sxf</item><item>missing.sxf</item><note/></dsl>");
  const HWND window = 0x7731;
  RegisterWindow(window, OnProgress);
  gProgress.clear();
  const std::u16string wide = Utf8ToUtf16(description);
  EXPECT_EQ(mapSaveToGeoDB(1, window, reinterpret_cast<const WCHAR*>(wide.c_str()), nullptr, 0), 1);
  RegisterWindow(window, nullptr);
  // The number is the length in bytes: "first" has 5 and "second" has 6, which also shows that
  // each name received its own content.
  EXPECT_EQ(peer_.Command("docinfo a.sxf").substr(0, 6), "DOC 5 ");
  EXPECT_EQ(peer_.Command("docinfo b.sxf").substr(0, 6), "DOC 6 ");
  EXPECT_EQ(peer_.Command("docinfo missing.sxf"), "DOC none");
  EXPECT_NE(peer_.Command("docinfo pack.dsl"), "DOC none");
  // The shares of the four children, after each item (its uploads give
  // their own -1, 100 and -2): the missing item counts as well.
  std::vector<std::pair<int, std::string>> shares;
  // The range drops the -1, 100 and -2 of the single uploads, and the names drop whatever other
  // text came with a percentage.
  for (const auto& p : gProgress)
    if (p.first > 0 && p.first < 100 &&
        (p.second == dir_.file("a.sxf") || p.second == "/no/such/folder/b.sxf" || p.second == "missing.sxf"))
      shares.push_back(p);
  ASSERT_EQ(shares.size(), 3u);
  EXPECT_EQ(shares[0].first, 25);
  EXPECT_EQ(shares[1], (std::pair<int, std::string>{50, "/no/such/folder/b.sxf"}));
  EXPECT_EQ(shares[2], (std::pair<int, std::string>{75, "missing.sxf"}));
  EXPECT_EQ(gProgress.back().first, -2);
  // A description without a package node.
  WriteText(description, "<?xml version=\"1.0\"?>\n<other><item>x</item></other>");
  // Valid XML with items is not enough: under another root name the call returns 0.
  EXPECT_EQ(mapSaveToGeoDB(1, 0, reinterpret_cast<const WCHAR*>(wide.c_str()), nullptr, 0), 0);
}

TEST_F(ServerApi, AnUploadShowsItsStageAndPiecesToTheMessageWindow) {
  ASSERT_EQ(mapOpenConnect("127.0.0.1", peer_.Port()), 1);
  TMCUSERPARM login = PeerLogin();
  ASSERT_EQ(mapRegisterUserEx(1, &login), 1);
  const std::string local = dir_.file("three.bin");
  const std::vector<unsigned char> content = RandomBytes(600000, 4);
  WriteBytes(local, content);
  const std::u16string wide = Utf8ToUtf16(local);
  const HWND window = 0x7732;
  RegisterWindow(window, OnProgress);
  // The upload call takes no window, so its messages reach the list through this setting. The old
  // window is put back before the procedure is removed, so later notices do not go to a window
  // without one.
  const HWND old = SetNoticeWindow(window);
  gProgress.clear();
  EXPECT_EQ(mapSaveFileOnServer(1, reinterpret_cast<const WCHAR*>(u"\\up"), reinterpret_cast<const WCHAR*>(wide.c_str())),
            1);
  SetNoticeWindow(old);
  RegisterWindow(window, nullptr);
  // Three pieces; the position grows by 100 / (4 * 600000 with its last
  // ten bits cleared) after each, so it stays at 0.
  const std::vector<std::pair<int, std::string>> expected = {
      {-1, "Copy map - " + local}, {0, ""}, {0, ""}, {0, ""}, {-2, ""}};
  // Clearing the last ten bits of 2400000 leaves 2399232, so a step is about 0.00004 and three of
  // them are still shown as 0. The whole list is compared, so an extra, missing or reordered
  // message fails the test.
  EXPECT_EQ(gProgress, expected);
}

TEST(ServerOldBuilds, CopyRightAndGeodatabaseNeedNewerServers) {
  CloseMapLink();
  // Build 0x60000 lies below the 0x70100 of the fixture, under which the same alias check returns
  // 1. Without the fixture, this test must close its connection itself before the process goes out
  // of scope.
  PeerProcess peer{{"--build", std::to_string(0x60000)}};
  ASSERT_EQ(mapOpenConnect("127.0.0.1", peer.Port()), 1);
  TMCUSERPARM login = PeerLogin();
  ASSERT_EQ(mapRegisterUserEx(1, &login), 1);
  int error = 0;
  EXPECT_EQ(mapIsCopyDataEnabled(1, reinterpret_cast<const WCHAR*>(u"ALIAS#b"), 0, &error), 0);
  EXPECT_EQ(error, 60032);
  EXPECT_EQ(mapIsGeoDBEnable(1), 0);
  // Reset so that the second 60032 can only come from the users list call.
  error = 0;
  const ScratchDir scratch("users_list");
  const std::u16string local = Utf8ToUtf16(scratch.file("none-users.xml"));
  EXPECT_EQ(mapGetServerUsersListInXml(1, reinterpret_cast<const WCHAR*>(local.c_str()), &error), 0);
  EXPECT_EQ(error, 60032);
  CloseMapLink();
  SetRememberedLogin(0, nullptr, nullptr);
}

TEST(ServerPaths, TheWorkedExamplesOfTheRulesHold) {
  char buffer[64];
  // Port 0 is written as 2047. The name takes 5 + 4 + 5 + 6 + 13 = 33 characters, so 34 bytes are
  // just enough with the zero and 33 are refused.
  EXPECT_EQ(mapBuildAliasName("abc", 0, "data_set_name", buffer, 34), 1);
  EXPECT_STREQ(buffer, "HOST#abc#2047#ALIAS#data_set_name");
  EXPECT_EQ(std::strlen(buffer), 33u);
  EXPECT_EQ(mapBuildAliasName("abc", 0, "data_set_name", buffer, 33), 0);
  EXPECT_EQ(mapBuildAliasName(nullptr, 0, "x", buffer, 64), 0);
  WCHAR wide[64];
  EXPECT_EQ(mapBuildAliasNameUn(reinterpret_cast<const WCHAR*>(u"abc"), 7, reinterpret_cast<const WCHAR*>(u"m"),
                                wide, sizeof wide),
            18);  // "HOST#abc#7#ALIAS#m"
  struct Case {
    const char* name;
    int kind;
    int kindUn;
  };
  // The narrow check ignores case and the wide one does not, so "host#" and "alias#" are kind 2
  // and 1 in the first and 0 in the second. Kind 2 has a host, kind 1 only an alias.
  const Case kinds[] = {{"HOST#a#1#ALIAS#b", 2, 2}, {"host#a#1#ALIAS#b", 2, 0}, {"ALIAS#b", 1, 1},
                        {"alias#b", 1, 0},          {"C:/maps/a.sit", 0, 0}};
  for (const Case& c : kinds) {
    EXPECT_EQ(mapIsAliasName(c.name), c.kind) << c.name;
    const std::u16string w = Utf8ToUtf16(c.name);
    EXPECT_EQ(mapIsAliasNameUn(reinterpret_cast<const WCHAR*>(w.c_str())), c.kindUn) << c.name;
  }
  EXPECT_EQ(mapIsAliasName(nullptr), 0);
  EXPECT_STREQ(mapGetDataNameFromAlias("HOST#h#1#ALIAS#maps/a"), "maps/a");
  // Even a well-formed alias can give null: "maps/a" is returned but "m" in the same place is not,
  // so callers have to check the result.
  EXPECT_EQ(mapGetDataNameFromAlias("HOST#h#1#ALIAS#m"), nullptr);
  EXPECT_EQ(mapGetDataNameFromAlias("HOST#h#1#"), nullptr);
  EXPECT_EQ(mapGetDataNameFromAliasUn(reinterpret_cast<const WCHAR*>(u"ALIAS#m")), nullptr);
}

}  // namespace
}  // namespace kst::test
