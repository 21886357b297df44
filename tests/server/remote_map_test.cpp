// A map written by the sheet writer and held by the test server, opened in
// a document through its server path: the objects read and the picture
// painted equal those of the local files.
#include <gtest/gtest.h>

#include <filesystem>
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
#include "server/kst_maplink.h"
#include "server_fixture.h"

namespace kst::test {
namespace {

// Hands every file of a paint map (paint.sit, p1.*, paint.rsc in folder)
// to the server as data set name.
void Serve(PeerProcess& peer, const std::string& folder, const std::string& name) {
  const std::string set = "ALIAS#" + name;
  ASSERT_EQ(peer.Command("load " + set + " 0 701 " + folder + "/paint.sit"), "OK");
  ASSERT_EQ(peer.Command("load " + set + " 0 730 " + folder + "/paint.rsc"), "OK");
  const char* extensions[] = {"hdr", "dat", "sem", "gra"};
  for (int i = 0; i < 4; ++i) {
    const std::string file = folder + "/p1." + extensions[i];
    if (std::filesystem::exists(file)) {
      ASSERT_EQ(peer.Command("load " + set + " 1 " + std::to_string(710 + i) + " " + file), "OK");
    }
  }
}

std::vector<SheetObjectLayout> PaintObjects() {
  return {PaintObject(1, kPaintArea, {10, 10, 10, 90, 90, 90, 90, 10, 10, 10}),
          PaintObject(0, kPaintRedLine, {50, 5, 50, 95}), PaintObject(0, kPaintBlueLine, {5, 50, 95, 50})};
}

class RemoteMap : public ::testing::Test {
 protected:
  void SetUp() override {
    messages_ = ReadyPaintTest();
    CloseMapLink();
    SetRememberedLogin(1, kPeerUser, kPeerKey);
    ASSERT_NE(peer_.Port(), 0);
    local_ = WritePaintMap(dir_.path(), PaintObjects(), 100, 100);
    Serve(peer_, dir_.path(), "paint");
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

// Every object of sheet 1 as the interface reads it: key, code, points
// and the semantics record.
struct ObjectImage {
  int key = 0, code = 0;
  std::vector<double> points;
  std::vector<char> semantics;
  bool operator==(const ObjectImage&) const = default;
};

std::vector<ObjectImage> ReadAll(HMAP map) {
  std::vector<ObjectImage> all;
  const int count = mapGetObjectCount(map, 1);
  HOBJ info = mapCreateObject(map, 1, 0, 0);
  for (int n = 1; n <= count; ++n) {
    if (!mapReadObjectByNumber(map, 0, info, 1, n)) continue;
    ObjectImage o;
    o.key = mapObjectKey(info);
    o.code = mapObjectCode(info);
    for (int p = 1; p <= mapPointCount(info, 0); ++p) {
      o.points.push_back(mapXPlane(info, p, 0));
      o.points.push_back(mapYPlane(info, p, 0));
    }
    int32_t length = 0;
    if (const char* s = mapSemanticBuffer(info, &length); s && length > 0) o.semantics.assign(s, s + length);
    all.push_back(o);
  }
  mapFreeObject(info);
  return all;
}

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
  // Once opened again, by either form of the open.
  EXPECT_EQ(std::stoi(peer_.Command("count 104").substr(6)) + std::stoi(peer_.Command("count 101").substr(6)),
            opens + 1);
  mapCloseData(remote);
}

}  // namespace
}  // namespace kst::test
