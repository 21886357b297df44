// Routing of storage transfers: local files, the map server through a fake
// link installed in the server seam, and WFS names.
#include <gtest/gtest.h>

#include <cstring>

#include "common/map_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "vectormap/kst_mapstorage.h"
#include "platform/kst_window.h"
#include "vectormap/kst_server_seam.h"

namespace kst {
namespace {

// A map server link in memory: one passport, reads that can break once.
struct FakeServer {
  // The bytes that the link's read serves and its write changes in place, so a test can look here
  // for what the storage sent.
  std::vector<unsigned char> passport;
  int state = 1;          // link state
  int breakReads = 0;     // reads that answer -1 before the link reconnects
  int checks = 0;         // connection checks asked for
  int rights = 0x107;
  // The handle that read accepts. openData gives out 77 and checkMode replaces it with 78, so a
  // caller that keeps the old one gets -1.
  intptr_t mapHandle = 77;
  int lastWriteFlag = -1;
  int64_t lastWritePosition = -1;
  bool ident = false;
};
// The lambdas below capture nothing and reach the fake through this pointer, so it must be set
// before a call goes through the link.
FakeServer* gFake = nullptr;
constexpr HANDLE kLink = 0x5150;

// Builds the basic link table. WFS opening, links by number and file uploads stay unset here; the
// tests that need them add them to the returned table before installing it.
ServerLinkAccess FakeAccess() {
  ServerLinkAccess a;
  a.linkByAlias = [](const char16_t* name) -> HANDLE {
    return std::u16string_view(name).find(u"known") != std::u16string_view::npos ? kLink : 0;
  };
  a.linkState = [](HANDLE) { return gFake->state; };
  a.openData = [](HANDLE, const char16_t*, PASSPORTHEAD* head, int* rights, int* flag) -> intptr_t {
    // Copies a whole PASSPORTHEAD without a length check, so the passport must be at least that
    // long.
    std::memcpy(head, gFake->passport.data(), sizeof *head);
    *rights = gFake->rights;
    *flag = 1;
    return gFake->mapHandle;
  };
  a.closeData = [](HANDLE, intptr_t) {};
  // Three kinds of answer matter to the storage: -1 for a lost connection or an outdated handle, 0
  // for another request code or a position outside the passport, otherwise the number of bytes
  // copied.
  a.read = [](HANDLE, intptr_t map, int, int code, int64_t position, void* buffer, int length) -> int {
    if (map != gFake->mapHandle) return -1;
    if (gFake->breakReads > 0) {
      --gFake->breakReads;
      return -1;
    }
    if (code != kRequestPassport || position < 0 || position >= static_cast<int64_t>(gFake->passport.size()))
      return 0;
    // Cuts a read at the end of the passport: 20 bytes asked for 10 bytes before the end give 10.
    int n = static_cast<int>(std::min<int64_t>(length, gFake->passport.size() - position));
    std::memcpy(buffer, gFake->passport.data() + position, n);
    return n;
  };
  a.write = [](HANDLE, intptr_t, int, int code, int64_t* position, const void* data, int length, int flag) -> int {
    gFake->lastWriteFlag = flag;
    gFake->lastWritePosition = *position;
    if (code != kRequestPassport) return 0;
    // A write past the end makes the passport longer first, so the copy below stays inside the
    // vector.
    if (gFake->passport.size() < static_cast<size_t>(*position + length)) gFake->passport.resize(*position + length);
    std::memcpy(gFake->passport.data() + *position, data, length);
    return length;
  };
  // Acts as the reconnect. The new handle is given back through map, and the caller has to keep
  // it, because read refuses 77 from now on.
  a.checkMode = [](HANDLE, intptr_t* map, int, const char16_t*, int* mode) {
    ++gFake->checks;
    gFake->mapHandle = 78;  // reconnected under a new handle
    *map = 78;
    *mode = -1;
    return 0;
  };
  a.getUserIdent = [](HANDLE, void* buffer, int size) {
    if (!gFake->ident || size < 16) return 0;
    std::memset(buffer, 0x21, 16);
    return 1;
  };
  return a;
}

class RoutingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldMessages_ = SetMessageEnable(0);
    test::PassportLayout l;
    l.mapName = "Remote";
    l.rscName = "srv.rsc";
    l.sheets.resize(2);
    l.sheets[0].name = "One";
    l.sheets[1].name = "Two";
    fake_.passport = test::BuildPassport(l);
    gFake = &fake_;
    InstallServerLinkAccess(FakeAccess());
  }
  void TearDown() override {
    // The table outlives the test, so it is emptied before gFake becomes null; a lambda called
    // later would go through that null pointer.
    InstallServerLinkAccess(ServerLinkAccess{});
    gFake = nullptr;
    SetMessageEnable(oldMessages_);
  }
  FakeServer fake_;
  int oldMessages_ = 0;
  test::ScratchDir dir_{"routing"};
};

TEST_F(RoutingTest, ServerMapOpensThroughTheLinkAndRetriesAfterAReconnect) {
  TMapStorage s;
  ASSERT_EQ(s.OpenPasp(u"HOST#known#ALIAS#map", 0), 1) << s.GetLastError();
  EXPECT_EQ(s.IsMapLocal(), 0);
  EXPECT_EQ(s.GetAliasHandle(), 77);
  EXPECT_EQ(s.Count(), 2);
  EXPECT_STREQ(s.GetListDesc(2)->Register.ListName, "Two");
  EXPECT_EQ(s.IsEdit(), 1);
  // The first read with handle 77 answers -1, the check hands out 78, and the second read with 78
  // gives the 4 bytes. The caller sees just the success.
  fake_.breakReads = 1;
  char bytes[4] = {};
  EXPECT_EQ(s.ReadPaspBytes(0, bytes, 4), 4);
  EXPECT_EQ(fake_.checks, 1);
  EXPECT_EQ(s.GetAliasHandle(), 78);
  EXPECT_EQ(std::memcmp(bytes, "PSP", 4), 0);
  // Both the first read and the one after the reconnect fail, which uses up the two breaks. The
  // storage tries no third time and answers 0.
  fake_.breakReads = 2;
  EXPECT_EQ(s.ReadPaspBytes(0, bytes, 4), 0);  // broken again after the check
  // Sheet-file codes need a sheet.
  EXPECT_EQ(s.ReadServer(0, kRequestHead, 0, bytes, 4), 0);
  EXPECT_EQ(s.ReadRsc(0, bytes, 4), 0);
  // Writes carry the rights bit 0x20.
  ASSERT_EQ(s.WritePaspBytes(20, "\x05\0\0\0", 4), 4);
  // The rights 0x107 do not contain 0x20, so the flag that arrives is 0 and not its starting value
  // -1.
  EXPECT_EQ(fake_.lastWriteFlag, 0);
  EXPECT_EQ(fake_.lastWritePosition, 20);
  ASSERT_EQ(s.Save(1), 1);
  EXPECT_EQ(test::Get32(fake_.passport, 20), 1u);  // the head copy, its map state raised, replaces the bytes
}

TEST_F(RoutingTest, ALinkThatFallsBackToItsCachePutsTheMapToSleep) {
  TMapStorage s;
  ASSERT_EQ(s.OpenPasp(u"HOST#known#ALIAS#map", 0), 1);
  EXPECT_EQ(s.CheckServerState(), 1);
  fake_.state = 2;
  EXPECT_EQ(s.CheckServerState(), 0);
  EXPECT_EQ(s.IsSleep(), 1);
  EXPECT_EQ(s.IsEdit(), 0);
  EXPECT_EQ(s.Save(1), 0);
  // The state is still 2, yet this second check answers 1: the 0 is given by the call that notices
  // the change, not for as long as it lasts.
  EXPECT_EQ(s.CheckServerState(), 1);
}

TEST_F(RoutingTest, UnknownLinksAndMissingSeamsFail) {
  TMapStorage s;
  EXPECT_EQ(s.OpenPasp(u"HOST#nobody#ALIAS#map", 0), 0);
  EXPECT_EQ(s.IsActive(), 0);
  EXPECT_EQ(s.Count(), 0);
  // A link that works from a local cache that the seam does not carry
  // gives no passport.
  fake_.state = 2;
  EXPECT_EQ(s.OpenPasp(u"HOST#known#ALIAS#map", 0), 0);
  EXPECT_EQ(s.GetLastError(), 60003);
  EXPECT_EQ(s.IsActive(), 0);
  // The link is healthy again, so the two failures below come from the empty table alone.
  fake_.state = 1;
  InstallServerLinkAccess(ServerLinkAccess{});
  EXPECT_EQ(s.OpenPasp(u"HOST#known#ALIAS#map", 0), 0);
  EXPECT_EQ(s.OpenPasp(u"wfs#layer", 0), 0);
}

TEST_F(RoutingTest, CacheKeysFollowRightsAndUserIdentity) {
  TMapStorage a;
  ASSERT_EQ(a.OpenPasp(u"HOST#known#ALIAS#map", 0), 1);
  // The 32 key bytes are copied into a vector so that they can be compared after the map is closed
  // and opened again.
  std::vector<uint8_t> plain(a.CacheKey(0), a.CacheKey(0) + 32);
  std::vector<uint8_t> rscPlain(a.CacheKey(1), a.CacheKey(1) + 32);
  EXPECT_EQ(plain, rscPlain);  // both from the base material without rights 0x10
  a.ClosePasp();
  fake_.ident = true;
  ASSERT_EQ(a.OpenPasp(u"HOST#known#ALIAS#map", 0), 1);
  std::vector<uint8_t> withIdent(a.CacheKey(0), a.CacheKey(0) + 32);
  EXPECT_NE(withIdent, plain);
  a.ClosePasp();
  // 0x117 is 0x107 with 0x10 added. With that bit the first key changes once more, and the two
  // keys of the map no longer agree.
  fake_.rights = 0x117;
  // The text has to be in the passport before OpenPasp, which is when the link hands the head
  // over.
  test::PutText(fake_.passport, 780, "data-ident-of-the-remote-map-123");
  ASSERT_EQ(a.OpenPasp(u"HOST#known#ALIAS#map", 0), 1);
  std::vector<uint8_t> fromIdent(a.CacheKey(0), a.CacheKey(0) + 32);
  EXPECT_NE(fromIdent, withIdent);
  EXPECT_NE(std::vector<uint8_t>(a.CacheKey(1), a.CacheKey(1) + 32), fromIdent);
}

TEST_F(RoutingTest, LocalReadsAndWfsNames) {
  test::PassportLayout l;
  l.sheets.resize(1);
  l.sheets[0].name = "Local";
  auto bytes = test::BuildPassport(l);
  test::WriteBytes(dir_.file("local.sit"), bytes);
  // Static, because the lambda below captures nothing and can still name a variable of static
  // storage.
  static std::u16string real;
  real = Utf8ToUtf16(dir_.file("local.sit"));
  ServerLinkAccess a = FakeAccess();
  a.openWfs = [](const char16_t*, char16_t* name, int size) -> HANDLE {
    // The size counts char16_t units while CopyToWideBuffer takes bytes, hence the factor 2.
    CopyToWideBuffer(name, static_cast<size_t>(size) * 2, real);
    return 0x99;
  };
  a.closeWfs = [](HANDLE) {};
  InstallServerLinkAccess(a);
  TMapStorage s;
  ASSERT_EQ(s.OpenPasp(u"WFS#layer", 0), 1);
  EXPECT_EQ(s.GetHWFS(), 0x99);
  EXPECT_EQ(std::u16string(s.GetFileName()), real);
  EXPECT_STREQ(s.GetListDesc(1)->Register.ListName, "Local");
  // Reading at the end of a local file is a read fault.
  HANDLE h = OpenFile(real, kAccessRead, kShareReadWrite, kOpenExisting);
  char c;
  EXPECT_EQ(s.Read(h, static_cast<int64_t>(bytes.size()), &c, 1), 0);
  EXPECT_EQ(s.GetLastError(), 60003);
  EXPECT_EQ(s.Read(h, 0, &c, 1), 1);
  // A good read also sets the last error back to 0, so the 60003 of the failed read does not
  // linger.
  EXPECT_EQ(s.GetLastError(), 0);
  CloseFile(h);
}

}  // namespace
}  // namespace kst

namespace kst {
namespace {

std::vector<std::pair<UINT, intptr_t>> gMessages;
std::vector<std::u16string> gUploads;
// Stands in for a window procedure and keeps the messages in the order of their arrival, which the
// progress checks below rely on.
LRESULT Record(HWND, UINT message, WPARAM wparam, LPARAM) {
  gMessages.push_back({message, static_cast<intptr_t>(wparam)});
  return 0;
}

TEST_F(RoutingTest, UploadingAMapPlansItsFilesAndReportsProgress) {
  test::PassportLayout l;
  for (const char* base : {"a1", "a2", "a3"}) {
    test::PassportSheetLayout s;
    s.headFile = std::string(base) + ".hdr";
    s.metricFile = std::string(base) + ".dat";
    s.semanticsFile = std::string(base) + ".sem";
    s.graphicsFile = std::string(base) + ".gra";
    l.sheets.push_back(s);
    // The .sem files are named in the passport but not written, so the upload meets three files
    // that do not exist.
    for (const char* ext : {".hdr", ".dat", ".gra"}) test::WriteText(dir_.file(std::string(base) + ext), "x");
  }
  test::WriteBytes(dir_.file("up.sit"), test::BuildPassport(l));
  ServerLinkAccess a = FakeAccess();
  a.linkByNumber = [](int number) -> HANDLE { return number == 3 ? kLink : 0; };
  a.saveFile = [](HANDLE, const char16_t*, const char16_t* file, int, int) {
    gUploads.push_back(file);
    return 1;
  };
  InstallServerLinkAccess(a);
  const HWND window = 0x7711;
  RegisterWindow(window, Record);
  HWND old = SetNoticeWindow(window);
  gMessages.clear();
  gUploads.clear();
  TMapStorage s;
  auto name = Utf8ToUtf16(dir_.file("up.sit"));
  ASSERT_EQ(s.OpenPasp(name.c_str(), 0), 1);
  EXPECT_EQ(s.SaveMapOnServer(4, u"srv", nullptr), 0);
  // Drops whatever the failed try on link 4 may have sent, so that the counts below belong to the
  // good upload.
  gMessages.clear();
  ASSERT_EQ(s.SaveMapOnServer(3, u"srv", nullptr), 1);
  // The window is taken out before the checks, since a failed ASSERT leaves the test at once and
  // would keep it registered.
  SetNoticeWindow(old);
  RegisterWindow(window, nullptr);
  // Three sheets with three existing files each make 9, and the passport, sent last, makes 10.
  ASSERT_EQ(gUploads.size(), 10u);
  EXPECT_EQ(gUploads.back(), name);
  // One starting message, one for each of the 12 sheet files whether it exists or not, then the
  // final 100 and the closing -2.
  ASSERT_EQ(gMessages.size(), 1u + 12 + 2);
  EXPECT_EQ(gMessages[0].first, 0x593u);
  EXPECT_EQ(gMessages[0].second, -1);
  // The share of one file is 100 / 13, the 12 sheet files and the passport, and fractions are cut
  // off: 7 after the first file, 15 after the second, 92 after the twelfth.
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(gMessages[i].second, static_cast<int>(i * (100.0 / 13))) << i;
  EXPECT_EQ(gMessages[12].second, 92);
  EXPECT_EQ(gMessages[13].second, 100);
  EXPECT_EQ(gMessages[14].second, -2);
}

}  // namespace
}  // namespace kst

namespace kst {
namespace {

TEST_F(RoutingTest, AHiddenPassportKeepsItsCoordinateSystem) {
  // Set before opening, because openData passes the rights on at that moment.
  fake_.rights = 0x89;
  TMapStorage s;
  ASSERT_EQ(s.OpenPasp(u"HOST#known#ALIAS#map", 0), 1);
  EXPECT_EQ(s.IsHidePassport(), 1);
  EXPECT_EQ(s.IsEdit(), 0);  // no editing right
  DATUMPARAM datum{};
  ELLIPSOIDPARAM ellipsoid{};
  EXPECT_EQ(s.SetMapDatum(datum), 0);
  EXPECT_EQ(s.SetEllipsoidParameters(ellipsoid), 0);
  EXPECT_EQ(s.SetLocalTransformationType(1), 0);
  EXPECT_EQ(s.GetLocalTransformationType(), 0);
  // The refused setters leave no trace: the type stays 0 and the map has nothing to save.
  EXPECT_EQ(s.IsDirty(), 0);
  EXPECT_EQ(s.GetMapStateFlag(), 1);
}

}  // namespace
}  // namespace kst
