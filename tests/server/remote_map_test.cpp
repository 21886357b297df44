// A map written by the sheet writer and held by the test server, opened in
// a document through its server path: the objects read and the picture
// painted equal those of the local files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "api/kstmap.h"
#include "common/map_writer.h"
#include "common/paint_picture.h"
#include "common/test_paths.h"
#include "document/kst_docmap.h"
#include "document/kst_doclist.h"
#include "vectormap/kst_mapstorage.h"
#include "platform/kst_gdi.h"
#include "platform/kst_text.h"
#include "platform/kst_window.h"
#include "server/kst_maplink.h"
#include "object_images.h"
#include "server_fixture.h"

namespace kst::test {
namespace {

std::vector<SheetObjectLayout> PaintObjects() {
  return {PaintObject(1, kPaintArea, {10, 10, 10, 90, 90, 90, 90, 10, 10, 10}),
          PaintObject(0, kPaintRedLine, {50, 5, 50, 95}), PaintObject(0, kPaintBlueLine, {5, 50, 95, 50})};
}

class RemoteMap : public ::testing::Test {
 protected:
  RemoteMap() = default;
  explicit RemoteMap(const std::vector<std::string>& options) : peer_(options) {}
  void SetUp() override {
    messages_ = ReadyPaintTest();
    CloseMapLink();
    SetRememberedLogin(1, kPeerUser, kPeerKey);
    ASSERT_NE(peer_.Port(), 0);
    local_ = WritePaintMap(dir_.path(), PaintObjects(), 100, 100);
    ServeSheetMap(peer_, dir_.path(), "paint");
  }
  void TearDown() override {
    CloseMapLink();
    SetRememberedLogin(0, nullptr, nullptr);
    SetMessageEnable(messages_);
  }
  std::u16string ServerPath(const std::string& name = "paint") const { return Utf8ToUtf16(peer_.Path(name)); }

  PeerProcess peer_;
  ScratchDir dir_{"remote_map"};
  std::string local_;
  int messages_ = 0;
};

// The same map on a server of build 0x70101.
class NewerRemoteMap : public RemoteMap {
 protected:
  NewerRemoteMap() : RemoteMap({"--build", std::to_string(0x70101)}) {}
};

// The same map on a server of build 0x30504, which does not sort.
class OlderRemoteMap : public RemoteMap {
 protected:
  OlderRemoteMap() : RemoteMap({"--build", std::to_string(0x30504)}) {}
};

std::vector<COLORREF> Picture(HMAP map) {
  ReadyMetrePixelView(Doc(map)->GetPaintControl(), 100, 100);
  HDC dc = CreateDibDC(100, 100, nullptr);
  std::vector<COLORREF> pixels;
  if (!dc) return pixels;
  RECT rect{0, 0, 100, 100};
  mapPaint(map, dc, 1, &rect);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) pixels.push_back(GetPixel(dc, x, y));
  DeleteDC(dc);
  return pixels;
}

TEST_F(RemoteMap, AServedMapReadsAndPaintsAsItsLocalFiles) {
  HMAP local = mapOpenDataUn(Utf8ToUtf16(local_).c_str(), 0);
  ASSERT_NE(local, 0);
  const std::vector<ObjectImage> expected = ReadAll(local);
  const std::vector<COLORREF> picture = Picture(local);
  mapCloseData(local);
  ASSERT_EQ(expected.size(), 3u);

  HMAP remote = mapOpenDataUn(ServerPath().c_str(), 0);
  ASSERT_NE(remote, 0);
  EXPECT_EQ(mapGetListCount(remote), 1);
  EXPECT_EQ(ReadAll(remote), expected);
  const std::vector<COLORREF> served = Picture(remote);
  EXPECT_EQ(served, picture);
  EXPECT_NE(std::count(served.begin(), served.end(), COLORREF(kPaintGreen)), 0);
  mapCloseData(remote);
}

TEST_F(RemoteMap, AConnectionInUseIsNotMovedToAnotherServer) {
  HMAP remote = mapOpenDataUn(ServerPath().c_str(), 0);
  ASSERT_NE(remote, 0);
  PeerProcess other;
  ASSERT_NE(other.Port(), 0);
  EXPECT_EQ(mapCanCloseConnect(1), -1);
  EXPECT_EQ(mapSetConnectParametersEx(1, "127.0.0.1", other.Port()), 0);
  EXPECT_EQ(mapGetConnectPortEx(1), peer_.Port());
  EXPECT_EQ(ReadAll(remote).size(), 3u);
  mapCloseData(remote);
  EXPECT_EQ(mapSetConnectParametersEx(1, "127.0.0.1", other.Port()), 1);
  EXPECT_EQ(mapGetConnectPortEx(1), other.Port());
}

TEST_F(RemoteMap, AMapTheServerDoesNotHoldDoesNotOpen) {
  EXPECT_EQ(mapOpenDataUn(ServerPath("absent").c_str(), 0), 0);
}

TEST_F(RemoteMap, AfterARestartTheNextReadReopensOnce) {
  HMAP remote = mapOpenDataUn(ServerPath().c_str(), 0);
  ASSERT_NE(remote, 0);
  const std::vector<ObjectImage> before = ReadAll(remote);
  ASSERT_EQ(before.size(), 3u);
  const int opens =
      std::stoi(peer_.Command("count 104").substr(6)) + std::stoi(peer_.Command("count 101").substr(6));
  // The server forgets its handles and drops every connection.
  ASSERT_EQ(peer_.Command("restart"), "OK");
  // Reading the sheet's files again reaches the server.
  TDocMap* map = Doc(remote)->GetMap(0);
  ASSERT_NE(map, nullptr);
  char head[48] = {};
  EXPECT_EQ(map->Map().GetStorage()->ReadServer(1, 710, 0, head, 48), 48);
  EXPECT_EQ(std::string(head, 3), "HDR");
  // Opened again once, with the wide open of this server.
  const int old = std::stoi(peer_.Command("count 101").substr(6));
  EXPECT_EQ(std::stoi(peer_.Command("count 104").substr(6)) + old, opens + 1);
  EXPECT_EQ(old, 0);
  mapCloseData(remote);
}

// One malformed reply fails its own request only: the connection stays
// up and the next open goes to the server at once.
TEST_F(RemoteMap, AMalformedReplyFailsItsRequestAndTheNextGoesOut) {
  ASSERT_EQ(mapOpenConnect("127.0.0.1", peer_.Port()), 1);
  TMCUSERPARM login = PeerLogin();
  ASSERT_EQ(mapRegisterUserEx(1, &login), 1);
  auto count = [this](int command) { return std::stoi(peer_.Command("count " + std::to_string(command)).substr(6)); };
  // A map is opened with the kind check (12, whose reply must carry the
  // identifier) and then the open itself (104, which must also echo its
  // command); a map's data is read with 112: each fault hits one of them.
  const struct {
    const char* fault;
    int hit;  // the request whose reply is malformed
  } cases[] = {{"magic 1", 12}, {"magic 1", 104}, {"command 1", 104}, {"magic 1", 112}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fault) + " on " + std::to_string(c.hit));
    int32_t error = 0;
    const int hits = count(c.hit);
    if (c.hit == 112) {
      // A read of an open map's sheet.
      HMAP map = mapOpenAnyData(ServerPath().c_str(), 0, &error);
      ASSERT_NE(map, 0);
      ASSERT_EQ(peer_.Command(std::string("fault ") + c.fault), "OK");
      char head[48] = {};
      EXPECT_LE(Doc(map)->GetMap(0)->Map().GetStorage()->ReadServer(1, 710, 0, head, 48), 0);
      mapCloseData(map);
      EXPECT_GT(count(c.hit), hits);
    } else {
      // The kind check answered first, then the open takes the fault.
      if (c.hit == 104) {
        ASSERT_EQ(peer_.Command("fault status 1 0"), "OK");
      }
      ASSERT_EQ(peer_.Command(std::string("fault ") + c.fault), "OK");
      const int logins = peer_.Stat("logins");
      // A kind the server did not name is taken for a map, whose open goes
      // on; a failed open gives no map.
      HMAP map = mapOpenAnyData(ServerPath().c_str(), 0, &error);
      EXPECT_EQ(map != 0, c.hit == 12);
      if (map) mapCloseData(map);
      EXPECT_EQ(count(c.hit), hits + 1);
      // A whole reply with nothing behind it leaves the connection as it
      // was; a read's, whose data may follow, makes it anew.
      EXPECT_EQ(peer_.Stat("logins"), logins);
    }
    EXPECT_EQ(mapIsServerActiveEx(1), 1);
    const int opens = count(104);
    HMAP map = mapOpenAnyData(ServerPath().c_str(), 0, &error);
    EXPECT_NE(map, 0) << error;
    EXPECT_GT(count(104), opens);
    if (map) {
      EXPECT_EQ(ReadAll(map).size(), 3u);
      mapCloseData(map);
    }
  }
}

TEST_F(RemoteMap, ServerPathsAreKnownAndOpenInAnyCaseOfTheirPrefix) {
  constexpr int kPassport = 0x00505350;
  const std::string path = peer_.Path("paint");
  const std::string lower = "host" + path.substr(4);
  ASSERT_EQ(path.substr(0, 5), "HOST#");
  // The server's kind, and a map for a data set it does not know.
  EXPECT_EQ(mapCheckFileExUn(ServerPath().c_str()), kPassport);
  const int asked = std::stoi(peer_.Command("count 12").substr(6));
  EXPECT_EQ(mapCheckFileExUn(ServerPath("absent").c_str()), kPassport);
  EXPECT_EQ(std::stoi(peer_.Command("count 12").substr(6)), asked + 1);
  EXPECT_EQ(mapCheckFileExUn(Utf8ToUtf16(lower).c_str()), kPassport);
  int32_t error = 0;
  HMAP map = mapOpenAnyData(Utf8ToUtf16(lower).c_str(), 0, &error);
  ASSERT_NE(map, 0) << error;
  EXPECT_EQ(ReadAll(map).size(), 3u);
  mapCloseData(map);
}

TEST_F(NewerRemoteMap, ClearingADocumentsCachesClearsTheServersCacheOfItsMap) {
  HMAP map = mapOpenAnyData(ServerPath().c_str(), 0, nullptr);
  ASSERT_NE(map, 0);
  const int before = std::stoi(peer_.Command("count 117").substr(6));
  mapClearDocCache(map);
  // The request has no reply: the next exchange follows it on the socket.
  EXPECT_EQ(ReadAll(map).size(), 3u);
  EXPECT_EQ(peer_.Command("count 117"), "COUNT " + std::to_string(before + 1));
  mapCloseData(map);
}

std::vector<std::vector<int>> gSortMessages;
LRESULT OnSortProgress(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
  gSortMessages.push_back({static_cast<int>(message), static_cast<int>(wparam), static_cast<int>(lparam)});
  return 0;
}

TEST_F(NewerRemoteMap, AServedMapIsSortedByItsServerWithItsProgressRelayed) {
  HMAP map = mapOpenAnyData(ServerPath().c_str(), 0, nullptr);
  ASSERT_NE(map, 0);
  auto count = [this](int command) { return std::stoi(peer_.Command("count " + std::to_string(command)).substr(6)); };
  ASSERT_EQ(peer_.Command("sorting 3"), "OK");
  const HWND window = 0x7741;
  RegisterWindow(window, OnSortProgress);
  gSortMessages.clear();
  const int logins = peer_.Stat("logins");
  const int actions = count(201);
  EXPECT_EQ(MapSortingSitePro(map, 0, 0, window, 0, 0, nullptr), 1);
  EXPECT_EQ(count(131), 1);
  EXPECT_EQ(count(201), actions);  // nothing is sorted here
  EXPECT_EQ(peer_.Stat("logins"), logins + 1);  // on a connection of its own
  // The server's steps, then the end.
  const std::vector<std::vector<int>> expected = {{0x586, 25, 1}, {0x587, 50, 2}, {0x588, 75, 3}, {0x585, 100, 4}};
  EXPECT_EQ(gSortMessages, expected);
  gSortMessages.clear();
  EXPECT_EQ(gsMapSorting(map, 0, window, 0), 1);
  EXPECT_EQ(count(131), 2);
  EXPECT_EQ(gSortMessages.size(), 4u);
  RegisterWindow(window, nullptr);
  // The map reads on as before.
  EXPECT_EQ(ReadAll(map).size(), 3u);
  mapCloseData(map);
}

TEST_F(OlderRemoteMap, AServerBeforeSortingIsNotAskedToSort) {
  HMAP map = mapOpenAnyData(ServerPath().c_str(), 0, nullptr);
  ASSERT_NE(map, 0);
  MapSortingSitePro(map, 0, 0, 0, 0, 0, nullptr);
  EXPECT_EQ(peer_.Command("count 131"), "COUNT 0");
  EXPECT_EQ(ReadAll(map).size(), 3u);
  mapCloseData(map);
}

// The entries of a storage's change list: number and change, by number.
std::map<int, int> Changes(TMapStorage& storage) {
  std::map<int, int> changes;
  char* list = nullptr;
  const int got = storage.UpdateListObjects(1, 1000, 0, &list, 0);
  if (got >= 1 && list) {
    int32_t n = 0;
    std::memcpy(&n, list + 4, 4);
    for (int i = 0; i < n; ++i) {
      int32_t entry[4];
      std::memcpy(entry, list + 16 + 16 * i, sizeof entry);
      changes[entry[0]] = entry[1];
    }
  }
  FreeChangedObjectList(list);
  return changes;
}

TEST_F(RemoteMap, EditsOfOneClientReachAnotherThroughTheServersChangeList) {
  constexpr int kDouble2D = 0x7FFC7FFC;
  HMAP a = mapOpenDataUn(ServerPath().c_str(), 0);
  ASSERT_NE(a, 0);
  // Client B: a storage of its own with its own handle of the data set.
  TMapStorage b;
  ASSERT_EQ(b.OpenPasp(ServerPath().c_str(), 0), 1) << b.GetLastError();
  ASSERT_EQ(b.OpenList(1), 1);
  ASSERT_EQ(b.GetZeroHead(1)->Count, 3);
  EXPECT_TRUE(Changes(b).empty());

  // Appended through A.
  HOBJ info = mapCreateObject(a, 1, kDouble2D, 0);
  ASSERT_EQ(mapDescribeObject(info, kPaintRedLine), kPaintRedLine);
  mapRegisterObject(info, 0, 0);
  mapAppendPointPlane(info, 20, 20, 0);
  mapAppendPointPlane(info, 80, 30, 0);
  TMapStorage* storageA = Doc(a)->GetMap(0)->Map().GetStorage();
  ASSERT_EQ(storageA->IsEdit(), 1);
  ASSERT_NE(mapCommitObject(info), 0) << storageA->GetLastError();
  const int number = mapObjectNumber(info);
  EXPECT_EQ(number, 4);
  EXPECT_EQ(ReadAll(a).size(), 4u);
  EXPECT_EQ((Changes(b)), (std::map<int, int>{{number, 4}}));  // new
  ASSERT_NE(b.GetHead(1, number), nullptr);
  HEADRECORD seen;
  std::memcpy(&seen, b.GetHead(1, number), sizeof seen);
  EXPECT_EQ(seen.Code, kPaintRedLine);
  EXPECT_EQ(seen.Key, static_cast<uint32_t>(mapObjectKey(info)));
  EXPECT_EQ(b.GetZeroHead(1)->Count, 4);
  const char* metric = b.GetLongMetric(1, seen.Metric);
  ASSERT_NE(metric, nullptr);
  EXPECT_EQ(metric[1], char(0x7F));

  // Changed through A: the new metric is what B reads.
  ASSERT_NE(mapUpdatePointPlane(info, 60, 70, 2, 0), 0);
  ASSERT_NE(mapCommitObject(info), 0);
  EXPECT_EQ(Changes(b), (std::map<int, int>{{number, 2}}));  // metric changed
  HOBJ other = mapCreateObject(a, 1, kDouble2D, 0);
  ASSERT_NE(mapReadObjectByNumber(a, 0, other, 1, number), 0);
  EXPECT_NEAR(mapXPlane(other, 2, 0), 60, 0.01);
  EXPECT_NEAR(mapYPlane(other, 2, 0), 70, 0.01);
  // The back copy the change kept on the server reads as the earlier state.
  ASSERT_NE(mapReadObjectCopyByNumber(other, 1), 0);
  EXPECT_NEAR(mapXPlane(other, 2, 0), 80, 0.01);
  EXPECT_NEAR(mapYPlane(other, 2, 0), 30, 0.01);
  mapFreeObject(other);

  // Deleted through A.
  ASSERT_NE(mapDeleteObject(info), 0);
  EXPECT_EQ(Changes(b), (std::map<int, int>{{number, 8}}));  // deleted
  std::memcpy(&seen, b.GetHead(1, number), sizeof seen);
  EXPECT_TRUE(seen.State & kHeadDeleted);

  // Undone through the server's journal: the object is back for both.
  HSITE site = 0;
  EXPECT_NE(mapLogUndoAction(a, &site, 0), 0);
  EXPECT_EQ(ReadAll(a).size(), 4u);
  EXPECT_EQ(Changes(b).count(number), 1u);
  std::memcpy(&seen, b.GetHead(1, number), sizeof seen);
  EXPECT_FALSE(seen.State & kHeadDeleted);
  mapFreeObject(info);
  b.ClosePasp();
  mapCloseData(a);
}

}  // namespace
}  // namespace kst::test
