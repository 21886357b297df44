// Documents kept with a map on the server: the names sent to the link, the
// local copy's name in the log folder, and names that would leave that
// folder refused.
#include <gtest/gtest.h>

#include <string>

#include "common/fake_server.h"
#include "common/map_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "vectormap/kst_mapstorage.h"
#include "vectormap/kst_server_seam.h"

namespace kst {
namespace {

// The last name that reached each document service. A string that is still empty after a call
// shows that the link was not asked.
struct Calls {
  std::u16string read, saved, deleted, info;
  int64_t size = 0;
} gCalls;

// Adds the document services to the common sheet server. The last test installs the table without
// them to see the calls fail.
ServerLinkAccess DocumentAccess(test::FakeSheetServer* server) {
  ServerLinkAccess a = test::SheetServerAccess(server);
  a.readDocument = [](HANDLE, intptr_t, const char16_t* name, const char16_t*, char16_t* local, int size) {
    gCalls.read = name;
    // Answers success with an empty local name, and leaves the buffer alone when it has no room
    // even for the ending zero.
    if (size > 0) local[0] = 0;
    return 1;
  };
  a.saveDocument = [](HANDLE, intptr_t, const char16_t*, const char16_t* name, int, int) {
    gCalls.saved = name;
    return 1;
  };
  a.deleteDocument = [](HANDLE, intptr_t, const char16_t* name) {
    gCalls.deleted = name;
    return 1;
  };
  a.readDocumentInfo = [](HANDLE, intptr_t, const char16_t* name, SYSTEMTIME* time) {
    gCalls.info = name;
    time->wYear = 2026;
    return gCalls.size;
  };
  // Decides which full names belong to this link. Case does not count, so host#link passes while
  // HOST#other is turned down.
  a.checkHostName = [](HANDLE, const char16_t* name) { return StartsWithNoCase(std::u16string_view(name), u"HOST#link") ? 1 : 0; };
  a.hostName = [](HANDLE) { return "link"; };
  return a;
}

class ServerDocuments : public ::testing::Test {
 protected:
  void SetUp() override {
    oldMessages_ = SetMessageEnable(0);
    test::PassportLayout l;
    l.mapName = "Remote";
    l.rscName = "srv.rsc";
    l.sheets.push_back(test::SheetFilesLayout("r1"));
    server_.passport = test::BuildPassport(l);
    server_.files = test::BuildSheetFiles({});
    // gCalls is shared by all tests here, so names left by an earlier one are cleared first.
    gCalls = Calls{};
    InstallServerLinkAccess(DocumentAccess(&server_));
    // A failed ASSERT in SetUp keeps the test body from running on a map that is not open.
    ASSERT_EQ(storage_.OpenPasp(u"HOST#link#ALIAS#remote", 0), 1) << storage_.GetLastError();
  }
  void TearDown() override {
    // The map is closed while its link is still installed; only then is the table emptied.
    storage_.ClosePasp();
    InstallServerLinkAccess(ServerLinkAccess{});
    SetMessageEnable(oldMessages_);
  }
  test::FakeSheetServer server_;
  TMapStorage storage_;
  int oldMessages_ = 0;
};

TEST_F(ServerDocuments, NamesSentToTheLink) {
  char16_t local[260] = {};
  EXPECT_EQ(storage_.ReadDocument(u"plan.pdf", local, 260), 1);
  // A bare name is completed with the name the map was opened under and the _LOCAL_ word. The next
  // call shows that a name already starting with a host goes out unchanged.
  EXPECT_EQ(gCalls.read, u"HOST#link#ALIAS#remote#DOC#_LOCAL_#plan.pdf");
  EXPECT_EQ(storage_.ReadDocument(u"host#link#DOC#x#y.txt", local, 260), 1);
  EXPECT_EQ(gCalls.read, u"host#link#DOC#x#y.txt");
  EXPECT_EQ(storage_.SaveDocument(u"/tmp/a.txt", u"a.txt", 0), 1);
  EXPECT_EQ(gCalls.saved, u"a.txt");
  EXPECT_EQ(storage_.DeleteDocument(u"HOST#other#DOC#x#y"), 0);
  EXPECT_EQ(storage_.DeleteDocument(u"HOST#link#DOC#x#y"), 1);
  EXPECT_EQ(gCalls.deleted, u"HOST#link#DOC#x#y");
  SYSTEMTIME time{};
  // Starts at 5 so that the 0 expected below proves the call wrote it: a document of size 0 counts
  // as not found.
  int64_t size = 5;
  EXPECT_EQ(storage_.ReadDocumentInfo(u"d", &time, &size), 0);
  EXPECT_EQ(size, 0);
  gCalls.size = 77;
  EXPECT_EQ(storage_.ReadDocumentInfo(u"d", &time, &size), 1);
  EXPECT_EQ(size, 77);
  EXPECT_EQ(time.wYear, 2026);
}

// Local names and the parts of a document name become names inside the
// log folder: anything that could leave it is refused.
TEST_F(ServerDocuments, NamesThatLeaveTheFolderAreRefused) {
  char16_t local[260] = {};
  for (const char16_t* bad : {u"..", u"../x.txt", u"a/b.txt", u"a\\b.txt", u"\\\\srv\\x", u"/etc/passwd", u"C:x.txt", u""}) {
    SCOPED_TRACE(Utf16ToUtf8(bad));
    // Cleared in each round, so an empty string afterwards means that this very name was stopped
    // before the link.
    gCalls.read.clear();
    storage_.Error(0);
    EXPECT_EQ(storage_.ReadDocument(bad, local, 260), 0);
    EXPECT_TRUE(gCalls.read.empty());
  }
  char16_t buffer[512] = {};
  for (const char16_t* bad :
       {u"HOST#link#DOC##file", u"HOST#link#DOC#word", u"HOST#link", u"HOST#link#DOC#..#file", u"HOST#link#DOC#w#../../x",
        u"HOST#link#DOC#w#a/b", u"HOST#link#DOC#a\\b#f", u"HOST#link#DOC#w#/abs"}) {
    SCOPED_TRACE(Utf16ToUtf8(bad));
    // 0 means the name itself is refused. A good name gives -1 while its local copy does not exist
    // and 1 once it does, as the next test shows.
    EXPECT_EQ(storage_.GetDocumentName(bad, buffer, sizeof buffer), 0);
  }
}

TEST_F(ServerDocuments, TheLocalCopyLiesInTheLogFolder) {
  char16_t buffer[512] = {};
  EXPECT_EQ(storage_.GetDocumentName(u"HOST#link#ALIAS#remote#doc#plans#site.pdf", buffer, sizeof buffer), -1);
  std::u16string folder = storage_.GetLogPath();
  // The log path may come with or without a separator at its end, and expected needs exactly one.
  if (!folder.empty() && !IsPathSeparator(folder.back())) folder += u'/';
  // The host name and the word after doc form the folder, link#plans, and the last part is the
  // file in it. The ALIAS part does not appear.
  const std::u16string expected = folder + u"link#plans/site.pdf";
  EXPECT_EQ(std::u16string(buffer), expected);
  ASSERT_TRUE(CreateFolders(folder + u"link#plans"));
  test::WriteText(Utf16ToUtf8(expected), "x");
  EXPECT_EQ(storage_.GetDocumentName(u"HOST#link#ALIAS#remote#doc#plans#site.pdf", buffer, sizeof buffer), 1);
  // The log folder is outside the test's control, so the file and then its emptied folder are
  // removed.
  DeleteFile(expected);
  RemoveFolder(folder + u"link#plans");
  // A short buffer takes what fits.
  char16_t small[8] = {};
  // The size is given in bytes: 16 bytes hold 8 units, so 7 characters and the ending zero fit.
  // The answer is still -1, as the file does not exist.
  EXPECT_EQ(storage_.GetDocumentName(u"HOST#link#DOC#plans#site.pdf", small, sizeof small), -1);
  EXPECT_EQ(std::u16string(small), expected.substr(0, 7));
}

TEST(ServerDocumentsMissing, WithoutTheLinksServiceOrOnALocalMapNothingIsDone) {
  const int old = SetMessageEnable(0);
  test::FakeSheetServer server;
  test::PassportLayout l;
  l.rscName = "srv.rsc";
  l.sheets.push_back(test::SheetFilesLayout("r1"));
  server.passport = test::BuildPassport(l);
  server.files = test::BuildSheetFiles({});
  InstallServerLinkAccess(test::SheetServerAccess(&server));
  {
    TMapStorage s;
    ASSERT_EQ(s.OpenPasp(u"HOST#link#ALIAS#remote", 0), 1);
    char16_t buffer[260] = {};
    SYSTEMTIME time{};
    int64_t size = 0;
    EXPECT_EQ(s.ReadDocument(u"a.txt", buffer, 260), 0);
    EXPECT_EQ(s.GetLastError(), 60004);
    // Clears the first 60004, so that the one checked below must come from a later call.
    s.Error(0);
    EXPECT_EQ(s.SaveDocument(u"/tmp/a", u"a.txt", 0), 0);
    EXPECT_EQ(s.DeleteDocument(u"HOST#link#DOC#a#b"), 0);
    EXPECT_EQ(s.ReadDocumentInfo(u"a", &time, &size), 0);
    EXPECT_EQ(s.GetDocumentName(u"HOST#link#DOC#a#b", buffer, sizeof buffer), 0);
    EXPECT_EQ(s.GetLastError(), 60004);
    s.ClosePasp();
  }
  InstallServerLinkAccess(ServerLinkAccess{});
  // Never opened, so this storage has no link to ask and the calls must end with 0.
  TMapStorage local;
  char16_t buffer[260] = {};
  EXPECT_EQ(local.ReadDocument(u"a.txt", buffer, 260), 0);
  EXPECT_EQ(local.GetDocumentName(u"HOST#link#DOC#a#b", buffer, sizeof buffer), 0);
  SetMessageEnable(old);
}

}  // namespace
}  // namespace kst
