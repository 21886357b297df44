// Rasters and documents held by the test server: container files read
// block by block through the raster requests, documents saved, dated and
// read back, and their local copies kept inside the caller's folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/map_writer.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "kstmap.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "raster/kst_rmf.h"
#include "raster/kst_rmf_server.h"
#include "raster/kst_rmflist.h"
#include "raster/rmf_writer.h"
#include "server/kst_maplink.h"
#include "server_fixture.h"

namespace kst::test {
namespace {

class RemoteFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    CloseMapLink();
    SetRememberedLogin(1, kPeerUser, kPeerKey);
    ASSERT_NE(peer_.Port(), 0);
  }
  void TearDown() override {
    CloseMapLink();
    SetRememberedLogin(0, nullptr, nullptr);
  }
  TMapLink* Link() {
    const intptr_t handle = GetMapLinkHandleByAlias(peer_.Path("x").c_str(), 1);
    return GetMapLinkByHandle(handle);
  }
  std::vector<uint32_t> Asks() {
    std::istringstream words(peer_.Command("rmfasks"));
    std::string head;
    words >> head;
    std::vector<uint32_t> asks;
    for (uint32_t n; words >> n;) asks.push_back(n);
    return asks;
  }
  PeerProcess peer_;
  ScratchDir dir_{"remote_files"};
};

// A container of 1200 x 900 one-byte elements in 256 x 256 blocks, each
// block filled with its own pattern.
std::string ServedContainer() {
  rmftest::Image image;
  image.width = 1200;
  image.height = 900;
  std::string bytes = rmftest::Layout(image);
  const uint32_t blocks = 5 * 4;
  // The blocks are appended after the layout, rounded to 4 bytes.
  bytes.resize((bytes.size() + 3) & ~size_t{3});
  for (uint32_t b = 0; b < blocks; ++b)
    for (int i = 0; i < 256 * 256; ++i) bytes.push_back(static_cast<char>((b * 31 + i * 7 + i / 253) & 0xFF));
  return bytes;
}

TEST_F(RemoteFiles, AServerRasterReadsTheBytesOfItsFileOnDisk) {
  const std::string path = dir_.file("served.rsw");
  const std::string bytes = ServedContainer();
  ASSERT_TRUE(rmftest::WriteBytes(path, bytes));
  ASSERT_EQ(peer_.Command("rmf ALIAS#raster " + path), "OK");

  TRmf rmf;
  ASSERT_EQ(rmf.Open(Utf8ToUtf16(peer_.Path("raster")).c_str()), 1);
  EXPECT_EQ(rmf.Width(), 1200);
  EXPECT_EQ(rmf.Label(), 0x00575352u);
  SYSTEMTIME time{};
  EXPECT_NE(rmf.GetSystemTime(time), 0);
  EXPECT_EQ(time.wYear, 2025);

  // Every block read through the link equals the file's bytes there.
  TMapLink* link = Link();
  ASSERT_NE(link, nullptr);
  int32_t flags = 0;
  const int32_t handle = link->OpenRmf(Utf8ToUtf16(peer_.Path("raster")).c_str(), &flags, nullptr, nullptr);
  ASSERT_NE(handle, 0);
  const size_t first = bytes.size() - 20u * 65536u;
  for (uint32_t b = 0; b < 20; ++b) {
    std::vector<char> block(65536);
    ASSERT_EQ(link->ReadRmf(handle, static_cast<uint32_t>(first + b * 65536u), block.data(), 65536, 0, 0), 65536);
    ASSERT_EQ(std::string(block.begin(), block.end()), bytes.substr(first + b * 65536u, 65536)) << b;
    std::vector<char> wide(65536);
    ASSERT_EQ(link->ReadRmfEx(handle, static_cast<int64_t>(first + b * 65536u), wide.data(), 65536, 0, 0), 65536);
    ASSERT_EQ(wide, block);
  }
  Asks();
  link->CloseRmf(handle);
}

TEST_F(RemoteFiles, AConnectionThatAnOpenServerRasterUsesIsNotClosed) {
  const std::string path = dir_.file("held.rsw");
  ASSERT_TRUE(rmftest::WriteBytes(path, ServedContainer()));
  ASSERT_EQ(peer_.Command("rmf ALIAS#raster " + path), "OK");
  TRmfList& rasters = TRmfList::Instance();
  const int number = rasters.Open(Utf8ToUtf16(peer_.Path("raster")).c_str(), 0x80000000u, kRmfItemRaster);
  ASSERT_NE(number, 0);
  const intptr_t link = rasters.GetRmf(number)->GetServerHandle();
  ASSERT_NE(link, 0);
  ASSERT_EQ(MapLinkList().Count(), 1);
  EXPECT_EQ(mapCanCloseConnect(1), -1);
  EXPECT_EQ(mapCloseConnect(1), -1);
  // The link stays listed, so the raster's handle still names it.
  EXPECT_EQ(MapLinkList().ItemByHandle(link), GetMapLinkByNumber(1));
  EXPECT_EQ(rasters.GetRmf(number)->Width(), 1200);
  rasters.Close(number);
  EXPECT_EQ(mapCanCloseConnect(1), 1);
  EXPECT_EQ(mapCloseConnect(1), 1);
  EXPECT_EQ(MapLinkList().ItemByHandle(link), nullptr);
}

TEST_F(RemoteFiles, RasterReadsAreAskedInChunksOfAtMostHalfAMegabyte) {
  const std::string path = dir_.file("big.rsw");
  std::string bytes(1300000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13 + i / 509);
  ASSERT_TRUE(rmftest::WriteBytes(path, bytes));
  ASSERT_EQ(peer_.Command("rmf ALIAS#big " + path), "OK");
  TMapLink* link = Link();
  ASSERT_NE(link, nullptr);
  const int32_t handle = link->OpenRmf(Utf8ToUtf16(peer_.Path("big")).c_str(), nullptr, nullptr, nullptr);
  ASSERT_NE(handle, 0);
  Asks();
  struct Case {
    int length;
    std::vector<uint32_t> asks;
  };
  const Case cases[] = {{600000, {520192, 79808}}, {524288, {524288}}, {1200000, {520192, 520192, 159616}}};
  for (const Case& c : cases) {
    std::vector<char> out(static_cast<size_t>(c.length));
    EXPECT_EQ(link->ReadRmf(handle, 7, out.data(), c.length, 0, 0), c.length);
    EXPECT_EQ(std::string(out.begin(), out.end()), bytes.substr(7, static_cast<size_t>(c.length)));
    EXPECT_EQ(Asks(), c.asks) << c.length;
  }
  // Past the end the server sends what it has.
  std::vector<char> tail(1000);
  EXPECT_EQ(link->ReadRmf(handle, 1299500, tail.data(), 1000, 0, 0), 500);
  // Servers up to build 0x70000 give no TIFF description.
  RMFTIFFINFO info{};
  int32_t error = 0;
  int32_t copy = handle;
  EXPECT_EQ(link->GetRmfTifInfo(&copy, &info, &error, nullptr), 0);
  EXPECT_EQ(error, 60032);
  copy = 0;
  EXPECT_EQ(link->GetRmfTifInfo(&copy, &info, &error, nullptr), 0);
  EXPECT_EQ(error, 60040);
  // An unknown raster does not open.
  EXPECT_EQ(link->OpenRmf(Utf8ToUtf16(peer_.Path("nothing")).c_str(), nullptr, nullptr, nullptr), 0);
}

TEST(RemoteRaster, ANewerServerDescribesTheTiffBehindARaster) {
  CloseMapLink();
  SetRememberedLogin(1, kPeerUser, kPeerKey);
  PeerProcess peer({"--build", std::to_string(0x70100)});
  ASSERT_NE(peer.Port(), 0);
  ScratchDir dir("remote_tiff");
  const std::string path = dir.file("t.rsw");
  ASSERT_TRUE(rmftest::WriteBytes(path, std::string(5000, 'x')));
  ASSERT_EQ(peer.Command("rmf ALIAS#t " + path), "OK");
  TMapLink* link = GetMapLinkByHandle(GetMapLinkHandleByAlias(peer.Path("x").c_str(), 1));
  ASSERT_NE(link, nullptr);
  int32_t handle = link->OpenRmf(Utf8ToUtf16(peer.Path("t")).c_str(), nullptr, nullptr, nullptr);
  ASSERT_NE(handle, 0);
  RMFTIFFINFO info{};
  int32_t error = 0;
  EXPECT_EQ(link->GetRmfTifInfo(&handle, &info, &error, nullptr), 1);
  EXPECT_EQ(info.TiffLength, 5000);
  EXPECT_EQ(info.TiffTime.wYear, 2025);
  // 64-bit reads go as request 607 to such servers.
  std::vector<char> out(3000);
  EXPECT_EQ(link->ReadRmfEx(handle, 1000, out.data(), 3000, 0, 0), 3000);
  CloseMapLink();
  SetRememberedLogin(0, nullptr, nullptr);
}

std::u16string Wide(const std::string& s) { return Utf8ToUtf16(s); }

TEST_F(RemoteFiles, ASavedDocumentReadsBackWithItsBytesLengthAndTime) {
  TMapLink* link = Link();
  ASSERT_NE(link, nullptr);
  const std::vector<unsigned char> content = RandomBytes(700001, 92);
  const std::string local = dir_.file("report.txt");
  WriteBytes(local, content);
  char16_t serverName[512] = {};
  ASSERT_EQ(link->SaveDocument(17, Wide(local).c_str(), serverName, sizeof serverName, 1), 1);
  const std::string host = "HOST#127.0.0.1#";
  EXPECT_EQ(Utf16ToUtf8(serverName), host + "ALIAS#docs#DOC#_LOCAL_#report.txt");

  const std::u16string name = Wide(peer_.Path("docs") + "#DOC#_LOCAL_#report.txt");
  SYSTEMTIME stamp{};
  EXPECT_EQ(link->ReadDocumentInfo(17, name.c_str(), &stamp), 700001);
  FileInfo info;
  ASSERT_TRUE(FileInfoOf(Wide(local), &info));

  const std::string folder = dir_.file("fetched");
  ASSERT_TRUE(CreateFolders(Wide(folder)));
  char16_t path[1024] = {};
  ASSERT_EQ(link->ReadDocument(17, name.c_str(), Wide(folder).c_str(), path, sizeof path), 1);
  const std::string fetched = folder + "/127.0.0.1#_LOCAL_/report.txt";
  EXPECT_EQ(NativePath(path), fetched);
  EXPECT_EQ(ReadBytes(fetched), content);
  FileInfo got;
  ASSERT_TRUE(FileInfoOf(Wide(fetched), &got));
  EXPECT_EQ(got.writeTimeNs / 1000000, info.writeTimeNs / 1000000);

  // An equal copy is not fetched again: a local change of the same length
  // and time stays.
  std::vector<unsigned char> changed = content;
  changed[5] ^= 0xFF;
  WriteBytes(fetched, changed);
  HANDLE file = OpenFile(Wide(fetched), kAccessReadWrite, 0, kOpenExisting);
  ASSERT_NE(file, 0);
  SetFileWriteTime(file, got.writeTimeNs);
  CloseFile(file);
  ASSERT_EQ(link->ReadDocument(17, name.c_str(), Wide(folder).c_str(), path, sizeof path), 1);
  EXPECT_EQ(ReadBytes(fetched), changed);

  // A newer document on the server is fetched again.
  const std::string newer = dir_.file("newer.txt");
  WriteBytes(newer, content);
  ASSERT_EQ(peer_.Command("doc ALIAS#docs#DOC#_LOCAL_#report.txt " + newer + " 2031 5 6 7 8 9"), "OK");
  ASSERT_EQ(link->ReadDocument(17, name.c_str(), Wide(folder).c_str(), path, sizeof path), 1);
  EXPECT_EQ(ReadBytes(fetched), content);
  ASSERT_TRUE(FileInfoOf(Wide(fetched), &got));
  EXPECT_EQ(got.writeTimeNs / 1000000000, int64_t{1935817689});  // 2031-05-06 07:08:09 UTC

  EXPECT_EQ(link->DeleteDocument(17, name.c_str()), 1);
  EXPECT_EQ(link->ReadDocumentInfo(17, name.c_str(), &stamp), 0);
}

std::set<std::string> TreeOf(const std::string& root) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) names.insert(entry.path().string());
  return names;
}

TEST_F(RemoteFiles, DocumentNamesWithSeparatorsStayInsideTheCallersFolder) {
  TMapLink* link = Link();
  ASSERT_NE(link, nullptr);
  const std::string source = dir_.file("src.txt");
  WriteBytes(source, RandomBytes(1000, 3));
  const std::string folder = dir_.file("inside");
  ASSERT_TRUE(CreateFolders(Wide(folder)));
  struct Case {
    std::string word, own;  // the folder word and the document's own path
    std::string local;      // its local copy inside folder, "" none
  };
  const Case cases[] = {
      {"W", "a/b\\c.txt", "127.0.0.1#W/a_b_c.txt"},
      {"../..", "up.txt", "127.0.0.1#.._../up.txt"},
      {"..\\x", "y.txt", "127.0.0.1#.._x/y.txt"},
      {"W", "..", ""},
  };
  for (const Case& c : cases) {
    const std::string part = "ALIAS#docs#DOC#" + c.word + "#" + c.own;
    ASSERT_EQ(peer_.Command("doc " + part + " " + source + " 2024 1 2 3 4 5"), "OK");
    const std::set<std::string> before = TreeOf(dir_.path());
    char16_t path[1024] = {};
    const std::u16string name = Wide(peer_.Path("docs") + "#DOC#" + c.word + "#" + c.own);
    const int result = link->ReadDocument(17, name.c_str(), Wide(folder).c_str(), path, sizeof path);
    std::set<std::string> added;
    for (const std::string& n : TreeOf(dir_.path()))
      if (!before.count(n)) added.insert(n);
    if (c.local.empty()) {
      EXPECT_EQ(result, 0) << c.own;
      for (const std::string& n : added) EXPECT_EQ(n.rfind(folder + "/", 0), 0u) << n;
      continue;
    }
    EXPECT_EQ(result, 1) << c.own;
    EXPECT_TRUE(std::filesystem::exists(folder + "/" + c.local)) << c.local;
    for (const std::string& n : added) EXPECT_EQ(n.rfind(folder + "/", 0), 0u) << n;
  }
  // Nothing between "DOC#" and the next '#': no request, 0.
  char16_t path[64] = {};
  EXPECT_EQ(link->ReadDocument(17, Wide(peer_.Path("docs") + "#DOC##x.txt").c_str(), Wide(folder).c_str(), path,
                               sizeof path),
            0);
}

TEST_F(RemoteFiles, AMapIsUploadedFileByFileIntoTheServerFolder) {
  // Two sheets; the second has no semantics file and is skipped for it.
  PassportLayout l;
  l.mapName = "Upload";
  l.rscName = "map.rsc";
  l.scale = 10000;
  l.placeKind = 1;
  l.sheets = {SheetFilesLayout("s1"), SheetFilesLayout("s2")};
  const std::string passport = WriteSheetMap(dir_.path(), "upload.sit", l, {{}, {}});
  WriteBytes(dir_.file("map.rsc"), SmallClassifier().Build());
  std::filesystem::remove(dir_.file("s2.sem"));
  ASSERT_NE(Link(), nullptr);
  const HMAP doc = mapOpenDataUn(Utf8ToUtf16(passport).c_str(), 0);
  ASSERT_NE(doc, 0);
  ASSERT_EQ(mapSaveMapOnServer(1, reinterpret_cast<const WCHAR*>(u"\\store"), doc, 0, 0), 1);
  mapCloseData(doc);
  for (const char* file : {"upload.sit", "s1.hdr", "s1.dat", "s1.sem", "s2.hdr", "s2.dat"}) {
    SCOPED_TRACE(file);
    // The server's thread of the upload's connection may record its last
    // piece a moment after the client has its answer: wait for it (5 s at
    // most) before judging.
    const std::string expected = "UPLOAD " + std::to_string(std::filesystem::file_size(dir_.file(file)));
    std::string answer;
    for (int wait = 0; wait < 100; ++wait) {
      answer = peer_.Command(std::string("upload \\store\\") + file);
      if (answer.substr(0, answer.find(" pieces")) == expected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(answer.substr(0, answer.find(" pieces")), expected);
  }
  EXPECT_EQ(peer_.Command("upload \\store\\s2.sem").substr(0, 11), "UPLOAD none");
  // A link number without a link uploads nothing.
  const HMAP again = mapOpenDataUn(Utf8ToUtf16(passport).c_str(), 0);
  EXPECT_EQ(mapSaveMapOnServer(7, reinterpret_cast<const WCHAR*>(u"\\other"), again, 0, 0), 0);
  mapCloseData(again);
  EXPECT_EQ(peer_.Command("upload \\other\\upload.sit").substr(0, 11), "UPLOAD none");
}

TEST_F(RemoteFiles, AnEmptyFileIsNotSaved) {
  TMapLink* link = Link();
  ASSERT_NE(link, nullptr);
  const std::string empty = dir_.file("empty.txt");
  WriteBytes(empty, {});
  int error = 0;
  int index = 0;
  TMapSocket* socket = link->GetMapSocket(index);
  ASSERT_NE(socket, nullptr);
  EXPECT_EQ(socket->SaveDocument(17, Wide(empty).c_str(), nullptr, 0, 0, 0, 0, &error), 0);
  EXPECT_EQ(error, 60005);
  link->FreeMapSocket(socket, index);
  EXPECT_EQ(peer_.Command("docinfo ALIAS#docs#DOC#_LOCAL_#empty.txt"), "DOC none");
}

}  // namespace
}  // namespace kst::test

namespace kst::test {
namespace {

uint32_t WordAt(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// A list is handed out as the server sent it, cut to the caller's buffer
// with the rest taken off the connection, so that the next request on the
// same socket still gets its own answer.
TEST_F(RemoteFiles, ListsAreCutToTheBufferAndTheirRestDrained) {
  int index = 0;
  TMapLink* link = Link();
  ASSERT_NE(link, nullptr);
  TMapSocket* socket = link->GetMapSocket(index);
  ASSERT_NE(socket, nullptr);
  struct Case {
    uint32_t listLength;
    int buffer;  // 0: no buffer
    int result;
    uint32_t lengthWord;
  };
  const Case folders[] = {
      {300, 100, 300, 100}, {300, 0, 300, 0}, {300, 400, 300, 300},
      {52, 100, 52, 52},    {20, 100, 52, 52},  // shorter than its head: the empty list
  };
  for (const Case& c : folders) {
    ASSERT_EQ(peer_.Command("listlength " + std::to_string(c.listLength) + " 1000"), "OK");
    std::vector<uint8_t> list(static_cast<size_t>(std::max(c.buffer, 1)) + 16, 0xEE);
    const int result = socket->GetFolderList(u"\\maps", 0, c.buffer ? list.data() : nullptr, c.buffer);
    EXPECT_EQ(result, c.result) << c.listLength << " into " << c.buffer;
    if (c.buffer) {
      EXPECT_EQ(WordAt(list, 0), 0x7F7F7F7Fu);
      EXPECT_EQ(WordAt(list, 4), c.lengthWord) << c.listLength << " into " << c.buffer;
      EXPECT_EQ(list[static_cast<size_t>(c.buffer)], 0xEE) << "written past the buffer";
    }
    // The connection is in step: the next answer is a list again.
    EXPECT_EQ(socket->GetMapList(nullptr, 0), 1000);
  }
  // A list cut short is given back empty, and the socket, out of step, is
  // closed.
  for (int part : {60, 299}) {
    ASSERT_EQ(peer_.Command("listlength 300 1000"), "OK");
    ASSERT_EQ(peer_.Command("listcut " + std::to_string(part)), "OK");
    TMapSocket fresh;
    ASSERT_TRUE(Connect(fresh, peer_));
    std::vector<uint8_t> list(400, 0xEE);
    EXPECT_EQ(fresh.GetFolderList(u"\\maps", 0, list.data(), 400), 52) << part;
    EXPECT_EQ(WordAt(list, 4), 52u);
    EXPECT_EQ(fresh.LastError(), 60302);
    EXPECT_FALSE(fresh.HasSocket());
  }
  // A buffer below the head is refused before anything is sent.
  std::vector<uint8_t> small(40);
  EXPECT_EQ(socket->GetFolderList(nullptr, 0, small.data(), 40), 0);
  // Map lists: 400 bytes of 1000 give 400.
  ASSERT_EQ(peer_.Command("listlength 52 1000"), "OK");
  std::vector<uint8_t> maps(401, 0xEE);
  EXPECT_EQ(socket->GetMapList(maps.data(), 400), 400);
  EXPECT_EQ(WordAt(maps, 4), 400u);
  EXPECT_EQ(maps[400], 0xEE);
  EXPECT_EQ(socket->GetRswList(nullptr, 0), 1000);
  EXPECT_EQ(socket->GetMtwList(maps.data(), 200), 0);  // below the 288-byte head
  // A path of 8192 characters is refused before anything is sent.
  const std::u16string longPath(8192, u'a');
  EXPECT_EQ(socket->CreateFolder(longPath.c_str()), 0);
  EXPECT_EQ(socket->GetFolderList(longPath.c_str(), 0, nullptr, 0), 0);
  EXPECT_EQ(peer_.Command("folders"), "FOLDERS");
  EXPECT_EQ(socket->CreateFolder(u"\\maps\\new"), 1);
  EXPECT_EQ(peer_.Command("folders"), "FOLDERS \\maps\\new");
  link->FreeMapSocket(socket, index);
}

TEST(RemoteFileTransfer, AFiftyMegabyteFileTravelsUpAndDownUnchanged) {
  CloseMapLink();
  SetRememberedLogin(1, kPeerUser, kPeerKey);
  PeerProcess peer({"--build", std::to_string(0x70100)});
  ASSERT_NE(peer.Port(), 0);
  ScratchDir dir("remote_transfer");
  TMapLink* link = GetMapLinkByHandle(GetMapLinkHandleByAlias(peer.Path("x").c_str(), 1));
  ASSERT_NE(link, nullptr);
  const std::vector<unsigned char> content = RandomBytes((50u << 20) + 12345, 50);
  const std::string local = dir.file("big.bin");
  WriteBytes(local, content);
  ASSERT_EQ(link->SaveFile(u"\\store", Utf8ToUtf16(local).c_str()), 1);
  // 201 pieces of at most 262144 bytes and one end mark.
  std::string upload;
  for (int i = 0; i < 200; ++i) {
    upload = peer.Command("upload \\store\\big.bin");
    if (upload.find("ends=1") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(upload, "UPLOAD 52441145 pieces=201 ends=1");
  const std::string back = dir.file("back");
  ASSERT_TRUE(CreateFolders(Utf8ToUtf16(back)));
  char16_t folder[1024] = {};
  const std::u16string backWide = Utf8ToUtf16(back);
  std::memcpy(folder, backWide.data(), backWide.size() * 2);
  int error = 0;
  ASSERT_EQ(link->ReadFile(u"\\store\\big.bin", folder, sizeof folder, &error), 1);
  EXPECT_EQ(NativePath(folder), back + "/big.bin");
  EXPECT_EQ(ReadBytes(back + "/big.bin") == content, true);
  // A server file the server does not hold: its status, no file.
  std::memcpy(folder, backWide.data(), backWide.size() * 2);
  folder[backWide.size()] = 0;
  EXPECT_EQ(link->ReadFile(u"\\store\\none.bin", folder, sizeof folder, &error), 0);
  EXPECT_EQ(error, 60006);
  EXPECT_FALSE(std::filesystem::exists(back + "/none.bin"));
  CloseMapLink();
  SetRememberedLogin(0, nullptr, nullptr);
}

}  // namespace
}  // namespace kst::test
