// The data requests of a connection against the test server's store:
// chunked reads and writes of a data set's files, the change poll and
// reopening, sheets, classifier files, projects and the server state, and
// replies that break the rules.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/map_writer.h"
#include "common/test_paths.h"
#include "platform/kst_text.h"
#include "server/kst_maplink.h"
#include "server_fixture.h"
#include "vectormap/kst_passport_format.h"
#include "vectormap/kst_server_seam.h"

namespace kst::test {
namespace {

std::vector<unsigned char> Pattern(size_t size, unsigned seed) {
  std::vector<unsigned char> b(size);
  for (size_t i = 0; i < size; ++i) b[i] = static_cast<unsigned char>((i * 31 + i / 7 + seed) & 0xFF);
  return b;
}

int Count(PeerProcess& peer, int command) {
  const std::string line = peer.Command("count " + std::to_string(command));
  return line.rfind("COUNT ", 0) == 0 ? std::stoi(line.substr(6)) : -1;
}

class MapData : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetMessageEnable(0);
    CloseMapLink();
    SetRememberedLogin(1, kPeerUser, kPeerKey);
    ASSERT_NE(peer_.Port(), 0);
    passport_ = Pattern(2000, 1);
    std::memcpy(passport_.data(), "PSP", 4);
    Put(0, 701, passport_);
    Put(1, 710, Pattern(1000000, 2));
    Put(1, 711, Pattern(333, 3));
    link_ = GetMapLinkByHandle(GetMapLinkHandleByAlias(peer_.Path("data").c_str(), 1));
    ASSERT_NE(link_, nullptr);
    handle_ = link_->OpenData(Wide("data").c_str(), &head_, &mode_, &flag_);
    ASSERT_NE(handle_, 0);
  }
  void TearDown() override {
    CloseMapLink();
    SetRememberedLogin(0, nullptr, nullptr);
    SetMessageEnable(previous_);
  }
  // Serves the bytes as a file of data set "ALIAS#data".
  void Put(int sheet, int code, const std::vector<unsigned char>& bytes, const std::string& set = "ALIAS#data") {
    const std::string file = dir_.file(std::to_string(sheet) + "_" + std::to_string(code) + set.substr(6));
    WriteBytes(file, bytes);
    ASSERT_EQ(peer_.Command("load " + set + " " + std::to_string(sheet) + " " + std::to_string(code) + " " + file),
              "OK");
  }
  std::vector<unsigned char> Held(int sheet, int code) {
    const std::string file = dir_.file("dump");
    if (peer_.Command("dump ALIAS#data " + std::to_string(sheet) + " " + std::to_string(code) + " " + file) != "OK")
      return {};
    return ReadBytes(file);
  }
  std::u16string Wide(const std::string& name) const { return Utf8ToUtf16(peer_.Path(name)); }

  PeerProcess peer_;
  ScratchDir dir_{"mapdata"};
  std::vector<unsigned char> passport_;
  TMapLink* link_ = nullptr;
  int32_t handle_ = 0;
  PASSPORTHEAD head_{};
  int mode_ = 0, flag_ = 0;
  int previous_ = 1;
};

TEST_F(MapData, OpeningGivesTheHandleModeAndPassportHead) {
  EXPECT_EQ(mode_, 0x107);
  EXPECT_EQ(flag_, 0);  // the state flag only from servers above build 0x70000
  EXPECT_EQ(std::memcmp(&head_, passport_.data(), 848), 0);
  // A name whose host part is not followed by an alias part asks nothing.
  const int opens = Count(peer_, 104);
  EXPECT_EQ(link_->OpenData(u"HOST#127.0.0.1#1#data", nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(Count(peer_, 104), opens);
  EXPECT_EQ(link_->OpenData(Wide("absent").c_str(), nullptr, nullptr, nullptr), 0);
}

TEST_F(MapData, ReadsComeInChunksAndStopAtAShortAnswer) {
  std::vector<unsigned char> got(1000000);
  EXPECT_EQ(link_->Read(handle_, 1, 710, 0, got.data(), 1000000), 1000000);
  EXPECT_EQ(got, Pattern(1000000, 2));
  EXPECT_EQ(Count(peer_, 112), 2);  // 523264 and 476736 bytes
  // The metric file holds 333 bytes: one request, those bytes.
  std::vector<unsigned char> metric(1000000, 0xEE);
  EXPECT_EQ(link_->Read(handle_, 1, 711, 0, metric.data(), 1000000), 333);
  EXPECT_EQ(Count(peer_, 112), 3);
  EXPECT_TRUE(std::equal(metric.begin(), metric.begin() + 333, Pattern(333, 3).begin()));
  EXPECT_EQ(metric[333], 0xEE);
  // An offset inside the file.
  std::vector<unsigned char> part(10);
  EXPECT_EQ(link_->Read(handle_, 0, 701, 1000, part.data(), 10), 10);
  EXPECT_TRUE(std::equal(part.begin(), part.end(), passport_.begin() + 1000));
  // Arguments that cannot be served ask nothing.
  EXPECT_EQ(link_->Read(0, 1, 710, 0, part.data(), 10), 0);
  EXPECT_EQ(link_->Read(handle_, 1, 710, 0, nullptr, 10), 0);
  EXPECT_EQ(link_->Read(handle_, 1, 710, 0, part.data(), 0), 0);
  EXPECT_EQ(Count(peer_, 112), 4);
}

TEST_F(MapData, WritesChangeTheServersCopy) {
  const std::vector<unsigned char> data = Pattern(100, 9);
  int64_t at = 10;
  EXPECT_EQ(link_->Write(handle_, 1, 711, &at, data.data(), 100, 0), 100);
  EXPECT_EQ(at, 10);
  std::vector<unsigned char> held = Held(1, 711);
  ASSERT_EQ(held.size(), 333u);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), held.begin() + 10));
  // Position -1 appends and gives the position used.
  at = -1;
  EXPECT_EQ(link_->Write(handle_, 1, 711, &at, data.data(), 100, 0), 100);
  EXPECT_EQ(at, 333);
  EXPECT_EQ(Held(1, 711).size(), 433u);
  // Enciphered under the session key: 100 bytes travel as 112.
  at = -1;
  EXPECT_EQ(link_->Write(handle_, 1, 711, &at, data.data(), 100, 1), 112);
  held = Held(1, 711);
  ASSERT_EQ(held.size(), 545u);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), held.begin() + 433));
  EXPECT_EQ(held[544], 0);
  // What the server reads back is what was written.
  std::vector<unsigned char> back(100);
  EXPECT_EQ(link_->Read(handle_, 1, 711, 433, back.data(), 100), 100);
  EXPECT_EQ(back, data);
}

TEST_F(MapData, AStaleHandleAsksForAReopen) {
  ASSERT_EQ(peer_.Command("forget"), "OK");
  std::vector<unsigned char> got(10);
  EXPECT_EQ(link_->Read(handle_, 1, 710, 0, got.data(), 10), -1);
  int64_t at = 0;
  EXPECT_EQ(link_->Write(handle_, 1, 711, &at, got.data(), 10, 0), -1);
  // The poll opens the data set again under the same name.
  int32_t handle = handle_;
  int mode = -1, flag = 0;
  // The store's change counter is 1.
  EXPECT_EQ(link_->CheckMode(&handle, head_.MapState, Wide("data").c_str(), &mode, &flag), head_.MapState != 1);
  EXPECT_NE(handle, handle_);
  EXPECT_EQ(link_->Read(handle, 1, 710, 0, got.data(), 10), 10);
}

TEST_F(MapData, ThePollTellsAChangedMap) {
  int32_t handle = handle_;
  int mode = 0, flag = 0;
  // The store's counter starts at 1.
  EXPECT_EQ(link_->CheckMode(&handle, 1, Wide("data").c_str(), &mode, &flag), 0);
  EXPECT_EQ(mode, -1);
  ASSERT_EQ(peer_.Command("touch ALIAS#data"), "OK");
  EXPECT_EQ(link_->CheckMode(&handle, 1, Wide("data").c_str(), &mode, &flag), 1);
  EXPECT_EQ(handle, handle_);
}

TEST_F(MapData, RepliesThatBreakTheRulesAreRefused) {
  struct Case {
    const char* fault;
    int code;  // reported
  } cases[] = {{"magic", 60302}, {"command", 60302}, {"short", 60302}, {"oversize", 60302}, {"status 1 5", 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    BoxRecorder boxes;
    int32_t handle = link_->OpenData(Wide("data").c_str(), nullptr, nullptr, nullptr);
    ASSERT_NE(handle, 0);
    std::string fault = c.fault;
    if (fault.find(' ') == std::string::npos) fault += " 1";
    ASSERT_EQ(peer_.Command("fault " + fault), "OK");
    // Exactly the room asked for: a longer answer must not be taken.
    auto room = std::make_unique<unsigned char[]>(64);
    EXPECT_EQ(link_->Read(handle, 0, 701, 0, room.get(), 64), 0);
    EXPECT_EQ(link_->FirstSocket()->LastError(), c.code);
    EXPECT_EQ(boxes.Texts().size(), 1u);
    // The connection serves the next request with its own reply.
    handle = link_->OpenData(Wide("data").c_str(), nullptr, nullptr, nullptr);
    ASSERT_NE(handle, 0);
    EXPECT_EQ(link_->Read(handle, 0, 701, 0, room.get(), 64), 64);
    EXPECT_EQ(std::memcmp(room.get(), passport_.data(), 64), 0);
  }
}

TEST_F(MapData, AReadFailureIsShownOncePerOpenedDataSet) {
  BoxRecorder boxes;
  std::vector<unsigned char> got(16);
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(peer_.Command("fault status 1 5"), "OK");
    EXPECT_EQ(link_->Read(handle_, 0, 701, 0, got.data(), 16), 0);
  }
  EXPECT_EQ(boxes.Texts().size(), 1u);
  // Opening again shows the next one.
  const int32_t handle = link_->OpenData(Wide("data").c_str(), nullptr, nullptr, nullptr);
  ASSERT_EQ(peer_.Command("fault status 1 5"), "OK");
  EXPECT_EQ(link_->Read(handle, 0, 701, 0, got.data(), 16), 0);
  EXPECT_EQ(boxes.Texts().size(), 2u);
}

TEST_F(MapData, AFailedWriteIsNotSuccess) {
  const std::vector<unsigned char> data = Pattern(50, 4);
  struct Case {
    const char* fault;
    int result;
  } cases[] = {{"status 1 7", 0}, {"magic 1", 0}, {"unknown 1", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    const int32_t handle = link_->OpenData(Wide("data").c_str(), nullptr, nullptr, nullptr);
    ASSERT_EQ(peer_.Command(std::string("fault ") + c.fault), "OK");
    int64_t at = 5;
    EXPECT_EQ(link_->Write(handle, 1, 711, &at, data.data(), 50, 0), c.result);
    EXPECT_EQ(at, 5);
  }
}

TEST_F(MapData, SheetsOpenWithTheirZeroRecordAndLengths) {
  std::vector<unsigned char> heads(96, 0);
  std::memcpy(heads.data(), "HDR", 4);
  Put(1, 710, heads);
  uint8_t zero[48] = {};
  int mode = -1;
  int32_t lengths[4] = {-1, -1, -1, -1};
  EXPECT_EQ(link_->OpenList(handle_, 1, zero, &mode, lengths), 1);
  EXPECT_EQ(std::memcmp(zero, "HDR", 4), 0);
  EXPECT_EQ(lengths[0], 96);
  EXPECT_EQ(lengths[1], 333);
  EXPECT_EQ(lengths[2], 0);
  int32_t files[4] = {};
  EXPECT_EQ(link_->GetSheetFilesLength(handle_, 1, files), 1);
  EXPECT_EQ(files[1], 333);
  EXPECT_EQ(link_->OpenList(handle_, 0, zero, &mode, lengths), 0);  // sheets count from 1
  ASSERT_EQ(peer_.Command("forget"), "OK");
  EXPECT_EQ(link_->OpenList(handle_, 1, zero, &mode, lengths), -1);
}

TEST_F(MapData, ModeWordsBeyondTheRoomAreDrained) {
  int32_t words[10] = {};
  EXPECT_EQ(link_->GetListMode(handle_, words, 10, 3), 10);
  EXPECT_EQ(words[0], 3);
  EXPECT_EQ(words[9], 9);
  // Nothing of the answer is left for the next request.
  std::vector<unsigned char> got(16);
  EXPECT_EQ(link_->Read(handle_, 0, 701, 0, got.data(), 16), 16);
  EXPECT_TRUE(std::equal(got.begin(), got.end(), passport_.begin()));
}

TEST_F(MapData, ClassifierFilesComeWholeOrNotAtAll) {
  const std::vector<unsigned char> file = Pattern(5000, 6);
  const std::string local = dir_.file("extra.iml");
  WriteBytes(local, file);
  ASSERT_EQ(peer_.Command("addfile ALIAS#data extra.iml " + local), "OK");
  int size = 0;
  std::unique_ptr<char[]> got(link_->ReadRscAddFile(handle_, u"extra.iml", &size));
  ASSERT_NE(got, nullptr);
  ASSERT_EQ(size, 5000);
  EXPECT_EQ(std::memcmp(got.get(), file.data(), 5000), 0);
  EXPECT_EQ(link_->ReadRscAddFile(handle_, u"absent.iml", &size), nullptr);
  // A size near the 32-bit limit is refused before any buffer is made.
  ASSERT_EQ(peer_.Command("fault count 1 -16"), "OK");
  EXPECT_EQ(link_->ReadRscAddFile(handle_, u"extra.iml", &size), nullptr);
  EXPECT_EQ(link_->FirstSocket()->LastError(), 60302);
}

TEST_F(MapData, TheServerStateBlockIsBoundedByItsLength) {
  struct Case {
    int length;
    bool given;
  } cases[] = {{300, true}, {260, true}, {100, true}, {8, false}, {0x7FFFFFFF, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    ASSERT_EQ(peer_.Command("state " + std::to_string(c.length) + " 01060502"), "OK");
    char16_t text[64] = {};
    std::unique_ptr<char[]> block(link_->GetServerState(text, sizeof text, 0));
    EXPECT_EQ(block != nullptr, c.given);
    if (!block) continue;
    EXPECT_EQ(std::memcmp(block.get() + 4, &c.length, 4), 0);
    const std::u16string shown(text);
    EXPECT_NE(shown.find(u" 6.5.2   x64"), std::u16string::npos) << Utf16ToUtf8(shown);
    if (c.length == 300) {
      EXPECT_EQ(static_cast<uint8_t>(block[260]), 5);  // the first byte after the reply
    }
  }
}

TEST_F(MapData, AStateBlockCutShortIsNoBlockAndClosesTheSocket) {
  ASSERT_EQ(peer_.Command("state 5000 01060502"), "OK");
  for (int part : {0, 1, 4000}) {
    SCOPED_TRACE(part);
    ASSERT_EQ(peer_.Command("fault cutbulk 1 " + std::to_string(part)), "OK");
    TMapSocket socket;
    ASSERT_TRUE(Connect(socket, peer_));
    char16_t text[64] = {};
    std::unique_ptr<char[]> block(socket.GetServerState(text, sizeof text, 0));
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(socket.LastError(), 60302);
    EXPECT_FALSE(socket.HasSocket());  // out of step: the next request reconnects
  }
  TMapSocket socket;
  ASSERT_TRUE(Connect(socket, peer_));
  std::unique_ptr<char[]> whole(socket.GetServerState(nullptr, 0, 0));
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(static_cast<uint8_t>(whole[4999]), static_cast<uint8_t>((4999 - 260) * 13 + 5));
}

TEST_F(MapData, AClosedSocketAsksItsOwnServerForTheState) {
  // The test server listens on a port of its own, never the default one: a
  // closed socket must reconnect there and keep that port.
  ASSERT_NE(peer_.Port(), 2047);
  ASSERT_EQ(peer_.Command("state 300 01060502"), "OK");
  TMapSocket socket;
  ASSERT_TRUE(Connect(socket, peer_));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    socket.Close(0);
    ASSERT_FALSE(socket.HasSocket());
    std::unique_ptr<char[]> block(socket.GetServerState(nullptr, 0, 0));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(socket.Port(), peer_.Port());
  }
}

TEST_F(MapData, AProjectLandsInAFileOfItsOwn) {
  const std::vector<unsigned char> project = Pattern(16384, 8);
  const std::string file = dir_.file("served.mpt");
  WriteBytes(file, project);
  ASSERT_EQ(peer_.Command("project ALIAS#plan " + file + " Projects/plan.mpt"), "OK");
  EXPECT_EQ(link_->GetDataType(Wide("plan").c_str()), 0x0054504D);
  char16_t path[512] = {}, server[512] = {};
  const int fetched = link_->OpenProject(Wide("plan").c_str(), path, sizeof path, server, sizeof server);
  EXPECT_EQ(fetched, 16384);
  EXPECT_EQ(Count(peer_, 21), 3);  // 8192, 8192, 0
  const std::string local = Utf16ToUtf8(path);
  EXPECT_EQ(ReadBytes(local), project);
  EXPECT_NE(std::filesystem::path(local).filename().string().rfind("Mpt", 0), std::string::npos);
  EXPECT_EQ(Utf16ToUtf8(server), peer_.Path("") + "Projects/plan.mpt");
  // A second fetch makes another file and leaves the first alone.
  char16_t again[512] = {};
  EXPECT_EQ(link_->OpenProject(Wide("plan").c_str(), again, sizeof again, nullptr, 0), 16384);
  EXPECT_NE(std::u16string(again), std::u16string(path));
  EXPECT_EQ(ReadBytes(local), project);
  std::filesystem::remove(local);
  std::filesystem::remove(Utf16ToUtf8(again));
  // A data set that is no project fetches nothing.
  EXPECT_EQ(link_->OpenProject(Wide("data").c_str(), path, sizeof path, nullptr, 0), 0);
}

// A change-list block of one changed object: its metric at position 8 of
// a 64-byte data area, its semantics removed.
std::vector<unsigned char> ChangeBlock() {
  std::vector<unsigned char> b(64 + 2 * 64 + 64, 0);
  Put32(b, 0, 0x7F7F7F7F);
  Put32(b, 4, static_cast<uint32_t>(b.size()));
  Put32(b, 12, 64);  // data area
  Put32(b, 16, 2);   // entries, the sheet's included
  Put32(b, 24, 7);   // last transaction
  Put32(b, 32, 3);
  Put32(b, 36, 4);
  std::memcpy(b.data() + 64 + 16, "HDR", 4);
  Put32(b, 128, 1);           // object 1
  Put32(b, 132, 8);           // metric
  Put32(b, 136, 0xFFFF0000);  // semantics removed
  b[128 + 16] = 0x5A;         // its head
  b[192 + 8 + 1] = 0x7F;      // the metric record's kind
  return b;
}

TEST_F(MapData, AChangeListBecomesTheStoragesAnswer) {
  const ServerLinkAccess& server = GetServerLinkAccess();
  ASSERT_NE(server.updatedObjects, nullptr);
  const std::string file = dir_.file("changes");
  WriteBytes(file, ChangeBlock());
  ASSERT_EQ(peer_.Command("changes ALIAS#data 1 " + file + " 0"), "OK");
  int64_t counts[4] = {1, 0, 0, 0};
  std::vector<char> answer;
  EXPECT_EQ(server.updatedObjects(link_->Handle(), handle_, 1, counts, &answer, 5, 0, 0), 2);
  EXPECT_EQ(counts[0], 1000000);  // the server's sizes
  EXPECT_EQ(counts[1], 333);
  ASSERT_EQ(answer.size(), 64u + 64u + 64u);
  UPDATEANSWERHEAD head;
  std::memcpy(&head, answer.data(), sizeof head);
  EXPECT_EQ(head.Count, 1);
  EXPECT_EQ(head.UpdateNumber, 7);
  EXPECT_EQ(std::memcmp(head.Zero, "HDR", 4), 0);
  UPDATEANSWERITEM item;
  std::memcpy(&item, answer.data() + 64, sizeof item);
  EXPECT_EQ(item.Number, 1);
  EXPECT_EQ(item.Metric, 128u + 8u);
  EXPECT_EQ(static_cast<uint8_t>(answer[item.Metric + 1]), 0x7F);
  EXPECT_EQ(item.Semantics, kRecordRemoved);
  EXPECT_EQ(item.Graphics, 0u);
  EXPECT_EQ(item.Head[0], 0x5A);
  // Nothing changed since: no block.
  EXPECT_EQ(server.updatedObjects(link_->Handle(), handle_, 1, counts, &answer, 7, 0, 1), 0);
}

TEST_F(MapData, ChangeListsThatDoNotFitTheirBlockAreRefused) {
  const ServerLinkAccess& server = GetServerLinkAccess();
  struct Case {
    const char* what;
    size_t at;       // block word changed
    uint32_t value;  // to this
    int result;
  } cases[] = {
      {"entries past the block", 16, 100, 0},
      {"no entry at all", 16, 0, 0},
      {"a data area past the block", 12, 65, 0},
      {"a metric past the data area", 132, 64, 0},
      {"a graphic description past the data area", 140, 0x7FFFFFFF, 0},
      {"as it should be", 0, 0x7F7F7F7F, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> block = ChangeBlock();
    Put32(block, c.at, c.value);
    const std::string file = dir_.file("changes");
    WriteBytes(file, block);
    ASSERT_EQ(peer_.Command("changes ALIAS#data 1 " + file + " 0"), "OK");
    int64_t counts[4] = {1, 2, 3, 4};
    std::vector<char> answer;
    EXPECT_EQ(server.updatedObjects(link_->Handle(), handle_, 1, counts, &answer, 5, 0, 0), c.result);
    if (c.result == 0) {
      EXPECT_TRUE(answer.empty());
      EXPECT_EQ(counts[1], 2);  // the caller's sizes stay
    }
    // The connection serves the next request with its own reply.
    std::vector<unsigned char> got(16);
    EXPECT_EQ(link_->Read(handle_, 0, 701, 0, got.data(), 16), 16);
  }
  // A block that asks for the sheet to be reloaded.
  const std::string file = dir_.file("changes");
  WriteBytes(file, ChangeBlock());
  ASSERT_EQ(peer_.Command("changes ALIAS#data 1 " + file + " -1"), "OK");
  int64_t counts[4] = {1, 2, 3, 4};
  std::vector<char> answer;
  EXPECT_EQ(server.updatedObjects(link_->Handle(), handle_, 1, counts, &answer, 5, 0, 0), -1);
  std::vector<unsigned char> got(16);
  EXPECT_EQ(link_->Read(handle_, 0, 701, 0, got.data(), 16), 16);
}

TEST_F(MapData, TheJournalKeepsTransactionsAndTheirRecords) {
  EXPECT_EQ(link_->GetActionInfo(handle_, nullptr, nullptr, nullptr, nullptr), 0);
  const int number = link_->CreateAction(handle_, 5);
  ASSERT_EQ(number, 1);
  EXPECT_EQ(link_->OpenTransactions(), 1);
  uint8_t records[6][16];
  for (int i = 0; i < 6; ++i) {
    std::memset(records[i], 0x10 + i, 16);
    EXPECT_EQ(link_->PutActionRecord(handle_, records[i]), 1);
  }
  EXPECT_EQ(link_->CommitAction(handle_), -1);  // sent, not 1
  EXPECT_EQ(link_->OpenTransactions(), 0);
  int date = 0, time = 0, task = 0, users = 0;
  EXPECT_EQ(link_->GetActionInfo(handle_, &date, &time, &task, &users), 1);
  EXPECT_EQ(date, 20261228);
  EXPECT_EQ(users, 1);
  uint8_t head[16] = {};
  EXPECT_EQ(link_->ReadAction(handle_, 0, head), 0);  // numbers count from 1, nothing sent
  EXPECT_EQ(link_->ReadAction(handle_, 1, head), 1);
  EXPECT_EQ(head[0], 0xFF);  // a live transaction's mark 0x7FFF
  EXPECT_EQ(head[6], 5);     // its type
  EXPECT_EQ(link_->GetActionRecordCount(handle_, 1), 6);
  uint8_t one[16] = {};
  EXPECT_EQ(link_->GetActionRecord(handle_, 1, 2, one), 1);
  EXPECT_EQ(std::memcmp(one, records[2], 16), 0);
  // Room for 4 of the 6 records: 60040, 64 bytes, and the surplus is not
  // taken for the next reply.
  BoxRecorder boxes;
  uint8_t room[4][16] = {};
  EXPECT_EQ(link_->GetActionRecords(handle_, 1, 4, room), 64);
  EXPECT_EQ(link_->FirstSocket()->LastError(), 60040);
  EXPECT_EQ(std::memcmp(room[3], records[3], 16), 0);
  EXPECT_EQ(link_->GetActionRecordCount(handle_, 1), 6);
  uint8_t all[8][16] = {};
  EXPECT_EQ(link_->GetActionRecords(handle_, 1, 8, all), 96);
  EXPECT_EQ(std::memcmp(all[5], records[5], 16), 0);
  EXPECT_EQ(boxes.Texts().size(), 1u);
}

TEST_F(MapData, ObjectEditsChangeTheServersSheet) {
  std::vector<unsigned char> heads(48 * 3, 0);
  std::memcpy(heads.data(), "HDR", 4);
  Put(1, 710, heads);
  std::vector<unsigned char> metric(64, 0x11);
  Put32(metric, 4, 64);
  uint8_t head[48] = {}, previous[48], next[48], zero[48] = {};
  std::memset(previous, 0xAB, sizeof previous);
  std::memset(next, 0xCD, sizeof next);
  head[10] = 7;
  EXPECT_EQ(link_->AppendObject(handle_, 1, head, metric.data(), 0, previous, next, zero, 0), 3);
  EXPECT_EQ(std::memcmp(zero, "HDR", 4), 0);
  EXPECT_EQ(Get32(std::vector<unsigned char>(head, head + 48), 4), 2u);  // the new head's link back
  EXPECT_EQ(previous[0], 3);    // taken: the previous object now links to the new one
  EXPECT_EQ(next[0], 0xCD);     // left: it has no next one
  EXPECT_EQ(Held(1, 711).size(), 336u + 64u);  // behind the file's end rounded to 8
  EXPECT_EQ(Get32(std::vector<unsigned char>(head, head + 48), 40), 336u);
  // A zero record without its signature leaves the caller's records.
  uint8_t zeroAgain[48] = {}, headAgain[48] = {};
  headAgain[10] = 8;
  ASSERT_EQ(peer_.Command("fault nohdr 1"), "OK");
  EXPECT_EQ(link_->AppendObject(handle_, 1, headAgain, nullptr, 0, nullptr, nullptr, zeroAgain, 0), 4);
  EXPECT_EQ(zeroAgain[0], 0);
  EXPECT_EQ(Get32(std::vector<unsigned char>(headAgain, headAgain + 48), 4), 0u);
  // A metric above 32 MB is refused before anything is sent.
  std::vector<unsigned char> huge(16, 0);
  Put32(huge, 4, (32u << 20) + 1);
  const int appends = Count(peer_, 412);
  EXPECT_EQ(link_->AppendObject(handle_, 1, head, huge.data(), 0, nullptr, nullptr, zero, 0), 0);
  EXPECT_EQ(link_->FirstSocket()->LastError(), 60040);
  EXPECT_EQ(Count(peer_, 412), appends);
  // Delete, restore, and a replaced head.
  EXPECT_EQ(link_->ObjectRequest(401, handle_, 1, 3), 3);
  EXPECT_EQ(Held(1, 710)[3 * 48 + 34] & 1, 1);
  EXPECT_EQ(link_->ObjectRequest(404, handle_, 1, 3), 3);
  EXPECT_EQ(Held(1, 710)[3 * 48 + 34] & 1, 0);
  uint8_t replaced[48] = {};
  replaced[10] = 9;
  EXPECT_EQ(link_->UpdateObject(handle_, 1, 3, replaced, 0, 0), 3);
  EXPECT_EQ(Held(1, 710)[3 * 48 + 10], 9);
  // A stale handle asks for a reopen; a reported status fails.
  ASSERT_EQ(peer_.Command("fault unknown 1"), "OK");
  EXPECT_EQ(link_->ObjectRequest(401, handle_, 1, 3), -1);
  ASSERT_EQ(peer_.Command("fault status 1 9"), "OK");
  EXPECT_EQ(link_->ObjectRequest(413, handle_, 1, 3), 0);
  EXPECT_EQ(link_->ObjectRequest(401, handle_, 1, 0), 0);  // no object 0
}

TEST_F(MapData, BackCopiesKeepAnObjectsEarlierState) {
  uint8_t head[48] = {};
  head[10] = 5;
  // A head only: one record, its byte 3 marked.
  const int heads = Count(peer_, 307);
  EXPECT_EQ(link_->SaveBackObject(handle_, 1, head, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(Count(peer_, 307), heads + 1);
  EXPECT_EQ(Count(peer_, 308), 0);
  uint8_t back[48] = {};
  ASSERT_EQ(link_->ReadBackObject(handle_, 1, 1, back), back);
  EXPECT_EQ(back[3] & 0x80, 0x80);
  EXPECT_EQ(back[10], 5);
  // With a metric of 600,000 bytes and semantics: the head carries their
  // positions on the server.
  std::vector<unsigned char> metric(600000, 0x22);
  Put32(metric, 4, 600000);
  std::vector<unsigned char> semantics = {0xFF, 0x7F, 12, 0, 1, 2, 3, 4, 5, 6, 7, 8};
  head[10] = 6;
  EXPECT_EQ(link_->SaveBackObject(handle_, 1, head, metric.data(), semantics.data(), nullptr), 2);
  EXPECT_EQ(link_->GetBackObjectCount(handle_, 1), 2);
  EXPECT_EQ(link_->ReadBackObjectHeadByNumber(handle_, 1, 2, back, 1), 2);
  EXPECT_EQ(back[3] & 0x80, 0);
  EXPECT_EQ(back[10], 6);
  const std::vector<unsigned char> copy(back, back + 48);
  EXPECT_EQ(Get32(copy, 40), 8u);  // the metric's position in the server's back file
  EXPECT_EQ(Get32(copy, 36), 8u);  // the semantics' in its own
  EXPECT_EQ(Get32(copy, 44), 0u);
  EXPECT_EQ(link_->DeleteObjectCopy(handle_, 1, 1, 1), 1);
  EXPECT_EQ(link_->GetBackObjectCount(handle_, 1), 1);
  EXPECT_EQ(link_->MarkBackObject(handle_, 1, 1), 1);
  link_->DeleteBackFiles(handle_, 1);
  EXPECT_EQ(link_->GetBackObjectCount(handle_, 1), 0);
  EXPECT_EQ(link_->ReadBackObject(handle_, 1, 1, back), nullptr);
  EXPECT_EQ(link_->GetBackObjectCount(handle_, 0), 0);  // sheets count from 1
}

// What a sorting run passed to its callback.
struct SortSeen {
  std::vector<std::vector<int>> calls;
  int stopAt = 0;  // answer -1 to this call (1-based), 0 never
};
int SortCallback(intptr_t user, int message, int value1, int value2) {
  auto* seen = reinterpret_cast<SortSeen*>(user);
  seen->calls.push_back({message, value1, value2});
  return static_cast<int>(seen->calls.size()) == seen->stopAt ? -1 : 0;
}

TEST_F(MapData, SortingForwardsTheServersProgressAndStops) {
  ASSERT_EQ(peer_.Command("sorting 4"), "OK");
  SortSeen seen;
  EXPECT_EQ(link_->MapSorting(0, 0, SortCallback, reinterpret_cast<intptr_t>(&seen), handle_), 1);
  const std::vector<std::vector<int>> expected = {{0x586, 20, 1}, {0x587, 40, 2}, {0x588, 60, 3},
                                                  {0x585, 80, 4}, {-1, 100, 5}};
  EXPECT_EQ(seen.calls, expected);
  // A stop at the second message ends the run with the final notice.
  SortSeen stopped;
  stopped.stopAt = 2;
  EXPECT_EQ(link_->MapSorting(0, 0, SortCallback, reinterpret_cast<intptr_t>(&stopped), handle_), 1);
  const std::vector<std::vector<int>> shorter = {{0x586, 20, 1}, {0x587, 40, 2}, {-1, 100, 2}};
  EXPECT_EQ(stopped.calls, shorter);
  // A server without its access library.
  BoxRecorder boxes;
  ASSERT_EQ(peer_.Command("fault status 1 60107"), "OK");
  SortSeen refused;
  EXPECT_EQ(link_->MapSorting(0, 0, SortCallback, reinterpret_cast<intptr_t>(&refused), handle_), 0);
  EXPECT_TRUE(refused.calls.empty());
  ASSERT_EQ(boxes.Texts().size(), 1u);
  EXPECT_NE(boxes.Texts()[0].find(u"zelmond"), std::u16string::npos);
  // The pooled connection still serves its own requests.
  std::vector<unsigned char> got(16);
  EXPECT_EQ(link_->Read(handle_, 0, 701, 0, got.data(), 16), 16);
}

}  // namespace
}  // namespace kst::test
