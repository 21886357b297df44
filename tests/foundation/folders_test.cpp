#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "common/file_modes.h"
#include "common/test_env.h"
#include "common/test_paths.h"
#include "foundation/kst_catalogue.h"
#include "foundation/kst_folders.h"
#include "foundation/kst_seams.h"
#include "kstmap.h"
#include "platform/kst_folders.h"
#include "platform/kst_system.h"
#include "platform/kst_text.h"
#include "platform/kst_time.h"

extern char** environ;

namespace {

using kst::test::RunBoundByFileModes;
using kst::test::ScopedEnv;
using kst::test::ScratchDir;

std::u16string U(const std::string& text) { return kst::Utf8ToUtf16(text); }
std::string S(const char16_t* text) { return kst::Utf16ToUtf8(text); }

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }
bool IsFolder(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The library's folders resolved under a scratch application data folder.
class Folders : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = root_.file("app");
    env_.emplace("KESTRUM_APPDATA", app_.c_str());
    ASSERT_EQ(kst::ResolveDataFolder(), 1);
    shell_ = mapGetPathShellUnicode();
  }
  void TearDown() override {
    mapSetPathShellUn(shell_.c_str());
    mapSetIniPath("");
    mapSetCommonRscPathUn(nullptr);
    mapSetDataPathUn(nullptr);
    env_.reset();
    kst::ResolveDataFolder();
  }
  std::string DataFolder() const { return app_ + "/Velmoran.LOG/"; }
  ScratchDir root_{"folders"};
  std::string app_;
  std::optional<ScopedEnv> env_;
  std::u16string shell_;
};

TEST_F(Folders, DataFolderIsMadeUnderTheApplicationDataFolder) {
  EXPECT_EQ(S(kst::DataFolderUn()), DataFolder());
  EXPECT_STREQ(kst::DataFolder(), DataFolder().c_str());
  EXPECT_TRUE(IsFolder(DataFolder()));

  // An application data folder that cannot be made leaves the temporary folder.
  ScopedEnv tmp("TMPDIR", root_.path().c_str());
  ScopedEnv bad("KESTRUM_APPDATA", root_.file("no/such/place").c_str());
  EXPECT_EQ(kst::ResolveDataFolder(), 0);
  EXPECT_EQ(S(kst::DataFolderUn()), root_.path() + "/");
}

TEST_F(Folders, SettingsFileLiesInItsOwnFolderOrItsParent) {
  mapSetIniPath("");  // forget the computed name
  EXPECT_EQ(std::string(mapGetIniPath()), app_ + "/Velmoran/Velmoran64.ini");
  EXPECT_EQ(S(mapGetIniPathUn()), app_ + "/Velmoran/Velmoran64.ini");
  EXPECT_TRUE(IsFolder(app_ + "/Velmoran"));
  EXPECT_FALSE(Exists(app_ + "/Velmoran/Velmoran64.ini"));  // the file itself is not made

  ScopedEnv missing("KESTRUM_APPDATA", root_.file("missing").c_str());
  mapSetIniPath("");
  EXPECT_EQ(std::string(mapGetIniPath()), root_.file("missing") + "/Velmoran64.ini");
}

TEST_F(Folders, SettingsFileNameIsStoredInBothForms) {
  mapSetIniPath("/etc/k/\xcf\xf0\xe8.ini");  // "При" in the ANSI code page
  EXPECT_EQ(std::u16string(mapGetIniPathUn()), u"/etc/k/При.ini");
  mapSetIniPath(nullptr);  // changes nothing
  EXPECT_EQ(std::u16string(mapGetIniPathUn()), u"/etc/k/При.ini");

  EXPECT_EQ(mapSetIniPathUn(u"/etc/k/Мир.ini"), 15);
  EXPECT_STREQ(mapGetIniPath(), "/etc/k/\xcc\xe8\xf0.ini");
  EXPECT_EQ(mapSetIniPathUn(nullptr), 15);
  std::u16string longName(700, u'n');
  mapSetIniPathUn(longName.c_str());
  EXPECT_EQ(kst::WideLength(mapGetIniPathUn()), 511u);
}

TEST_F(Folders, ShellFolderFromAProgramOrAFolder) {
  EXPECT_EQ(S(shell_.c_str()), kst::HostProgramFolder());  // the test program's folder
  struct Case {
    std::u16string in, out;
  } cases[] = {
      {u"/opt/k/prog.exe", u"/opt/k/"},
      {u"/opt/k", u"/opt/k/"},
      {u"/opt/k/", u"/opt/k/"},
      {U(kst::HostProgramPath()), U(kst::HostProgramFolder())},  // a program without extension
      {u"C:\\maps\\bin\\ombrel.exe", u"C:\\maps\\bin\\"},
  };
  for (const Case& c : cases) {
    mapSetPathShellUn(c.in.c_str());
    EXPECT_EQ(std::u16string(mapGetPathShellUnicode()), c.out) << S(c.in.c_str());
  }
  mapSetPathShell("/srv/\xcf/tool.bin");
  EXPECT_EQ(std::u16string(mapGetPathShellUnicode()), u"/srv/П/");
  EXPECT_STREQ(mapGetPathShell(), "/srv/\xcf/");
  mapSetPathShellUn(nullptr);
  EXPECT_EQ(std::u16string(mapGetPathShellUnicode()), u"/srv/П/");

  WCHAR buffer[16] = {u'x', 0};
  EXPECT_EQ(mapGetPathShellUn(buffer, 1), mapGetPathShellUnicode());
  EXPECT_EQ(buffer[0], u'x');  // nothing written
  EXPECT_EQ(mapGetPathShellUn(buffer, 8), buffer);
  EXPECT_EQ(std::u16string(buffer), u"/sr");
  char ansi[5];
  mapGetPathShellEx(ansi, sizeof ansi);
  EXPECT_STREQ(ansi, "/srv");
}

TEST_F(Folders, HostDataFolder) {
  WCHAR buffer[16] = {u'x', 0};
  mapGetDataPathUn(buffer, 16);
  EXPECT_EQ(buffer[0], 0);
  mapSetDataPathUn(u"/data/maps/town.sit");
  mapGetDataPathUn(buffer, 16);
  EXPECT_EQ(std::u16string(buffer), u"/data/maps/");
  mapGetDataPathUn(buffer, 11);  // no room for the whole folder: empty
  EXPECT_EQ(buffer[0], 0);
  mapGetDataPathUn(nullptr, 16);
  mapSetDataPathUn(u"");
  mapGetDataPathUn(buffer, 16);
  EXPECT_EQ(buffer[0], 0);
}

TEST_F(Folders, CommonClassifierFolder) {
  EXPECT_EQ(mapSetCommonRscPathUn(u"/data/rsc"), 1);
  EXPECT_EQ(std::u16string(mapGetCommonRscPathUn()), u"/data/rsc/");
  EXPECT_STREQ(mapGetCommonRscPath(), "/data/rsc/");
  const char* passed = "/data/\xcf";
  EXPECT_EQ(mapSetCommonRscPath(passed), passed);
  EXPECT_EQ(std::u16string(mapGetCommonRscPathUn()), u"/data/П/");
  for (const char* cleared : {"x", "", static_cast<const char*>(nullptr)}) {
    mapSetCommonRscPath("/data/rsc");
    const char* result = mapSetCommonRscPath(cleared);
    EXPECT_STREQ(result, "");
    EXPECT_EQ(result, mapGetCommonRscPath());
    EXPECT_EQ(mapGetCommonRscPathUn()[0], 0);
  }
}

// ---- document settings files ----

std::string BuildIni(const std::string& name, int size = 1024) {
  std::string buffer(static_cast<size_t>(size), '\0');
  if (!mapBuildIniName(name.c_str(), buffer.data(), size)) return "<0>";
  return buffer.c_str();
}

TEST_F(Folders, SettingsFileOfALocalDocumentLiesBesideIt) {
  std::string map = root_.file("town.sit");
  EXPECT_EQ(BuildIni(map), map + ".ini");
  EXPECT_FALSE(Exists(map + ".ini"));  // building the name creates no file

  kst::test::WriteText(map + ".ini", "");
  EXPECT_EQ(BuildIni(map), map + ".ini");
  EXPECT_TRUE(Exists(map + ".ini"));  // nor deletes an old one

  // A read-only settings file keeps its attributes: it is used where it is
  // when the process may write it all the same, else copied to the
  // temporary folder.
  ScratchDir tmp("tmp");
  ScopedEnv t("TMPDIR", tmp.path().c_str());
  kst::test::WriteText(map + ".ini", "[View]\nScale=1000\n");
  chmod((map + ".ini").c_str(), 0444);
  RunBoundByFileModes([&] {
    EXPECT_EQ(BuildIni(map), tmp.file("town.sit.ini"));
    EXPECT_EQ(kst::test::ReadText(tmp.file("town.sit.ini")), "[View]\nScale=1000\n");
  });
  const bool writable = access((map + ".ini").c_str(), W_OK) == 0;
  EXPECT_EQ(BuildIni(map), writable ? map + ".ini" : tmp.file("town.sit.ini"));
  EXPECT_EQ(kst::test::ReadText(map + ".ini"), "[View]\nScale=1000\n");
  struct stat st{};
  stat((map + ".ini").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  chmod((map + ".ini").c_str(), 0644);

  EXPECT_EQ(BuildIni(map, 259), "<0>");
  EXPECT_EQ(BuildIni(map, 260), map + ".ini");
  // A document name that does not fit with its ending gives no name, not
  // the name of a cut-off file.
  std::string folder = root_.file(std::string(100, 'a') + "/" + std::string(100, 'b'));
  std::filesystem::create_directories(folder);
  std::string deep = folder + "/" + std::string(100, 'c') + ".sit";
  EXPECT_EQ(BuildIni(deep, 260), "<0>");
  EXPECT_EQ(BuildIni(deep, static_cast<int>(deep.size()) + 4), "<0>");
  EXPECT_EQ(BuildIni(deep, static_cast<int>(deep.size()) + 5), deep + ".ini");
  char buffer[300];
  EXPECT_EQ(mapBuildIniName(nullptr, buffer, 300), 0);
  EXPECT_EQ(mapBuildIniName("x", nullptr, 300), 0);
}

TEST_F(Folders, SettingsFileOfADocumentOnAShareCarriesTheComputerName) {
  ScratchDir tmp("tmp");
  ScopedEnv t("TMPDIR", tmp.path().c_str());
  std::string name = BuildIni("//server/maps/town.sit");
  std::string tail = "town.sit." + kst::ComputerName() + ".ini";
  ASSERT_GE(name.size(), tail.size());
  EXPECT_EQ(name.substr(name.size() - tail.size()), tail);
}

TEST_F(Folders, ServerAndWebLayerSettingsStayInsideTheDataFolder) {
  struct Case {
    const char* in;
    const char* file;
  } cases[] = {
      {"HOST#srv#2047#ALIAS#town", "HOST#srv#2047#ALIAS#town.ini"},
      {"alias#maps/town.sit", "alias#maps_town.sit.ini"},
      {"HOST#../../../etc/passwd", "HOST#.._.._.._etc_passwd.ini"},
      {"WMS#ortho:roads/1?x=2|y", "WMS#ortho_roads_1_x_2_y.ini"},
      {"wmts#a\\..\\..\\b=\"c\"", "wmts#a_.._.._b__c_.ini"},
  };
  for (const Case& c : cases) EXPECT_EQ(BuildIni(c.in), DataFolder() + c.file) << c.in;

  std::string longLayer = "WMS#" + std::string(200, 'w');
  EXPECT_EQ(BuildIni(longLayer), DataFolder() + longLayer.substr(0, 127) + ".ini");
  // Cut so that ".ini" still fits the buffer.
  std::string cut = BuildIni("HOST#" + std::string(400, 'h'), 300);
  EXPECT_EQ(cut.size(), 299u);
  EXPECT_EQ(cut.substr(cut.size() - 4), ".ini");
}

int gWebCalls = 0;
int LocalWfsName(const char16_t*, char16_t* buffer, int size) {
  ++gWebCalls;
  kst::CopyToWideBuffer(buffer, static_cast<size_t>(size), U(std::string(KST_TEST_BINARY_DIR) + "/wfs-layer.sit"));
  return 1;
}

TEST_F(Folders, WebServiceLayersUseTheClientsLocalName) {
  // Without a client the settings stay in the data folder.
  EXPECT_EQ(BuildIni("WFS#http://srv/wfs?layer=roads"), DataFolder() + "WFS#http___srv_wfs_layer_roads.ini");
  kst::ServerNameAccess access;
  access.realWfsName = LocalWfsName;
  kst::InstallServerNameAccess(access);
  EXPECT_EQ(BuildIni("wfs#roads"), std::string(KST_TEST_BINARY_DIR) + "/wfs-layer.sit.ini");
  EXPECT_EQ(gWebCalls, 1);
  EXPECT_EQ(BuildIni("WCS#heights"), DataFolder() + "WCS#heights.ini");  // no WCS client installed
  kst::InstallServerNameAccess({});
}

// Starts a copy of a program from the settings file's place: a running
// program cannot be opened for writing, whoever asks.
class RunningFile {
 public:
  explicit RunningFile(const std::string& path) : path_(path) {
    kst::test::WriteBytes(path, kst::test::ReadBytes("/bin/sleep"));
    chmod(path.c_str(), 0755);
    char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>("30"), nullptr};
    if (posix_spawn(&pid_, path.c_str(), nullptr, nullptr, argv, environ) != 0) pid_ = 0;
    std::string exe = "/proc/" + std::to_string(pid_) + "/exe";
    for (int i = 0; pid_ && i < 500; ++i) {
      char target[4096] = {};
      if (readlink(exe.c_str(), target, sizeof target - 1) > 0 && path == target) break;
      kst::Sleep(5);
    }
  }
  ~RunningFile() {
    if (pid_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool running() const { return pid_ != 0; }

 private:
  std::string path_;
  pid_t pid_ = 0;
};

TEST_F(Folders, UnwritableSettingsFileIsCopiedToTheTemporaryFolder) {
  ScratchDir tmp("tmp");
  ScopedEnv t("TMPDIR", tmp.path().c_str());
  std::string map = root_.file("town.sit");
  RunningFile busy(map + ".ini");
  ASSERT_TRUE(busy.running());
  EXPECT_EQ(BuildIni(map), tmp.file("town.sit.ini"));
  EXPECT_EQ(kst::test::ReadBytes(tmp.file("town.sit.ini")), kst::test::ReadBytes(map + ".ini"));

  // A copy already in the temporary folder is kept as it is.
  kst::test::WriteText(tmp.file("town.sit.ini"), "[Mine]\n");
  EXPECT_EQ(BuildIni(map), tmp.file("town.sit.ini"));
  EXPECT_EQ(kst::test::ReadText(tmp.file("town.sit.ini")), "[Mine]\n");

  // Nothing to copy when there is no old file: only the name is given.
  EXPECT_EQ(BuildIni(root_.file("none/x.sit")), tmp.file("x.sit.ini"));
  EXPECT_FALSE(Exists(tmp.file("x.sit.ini")));

  char16_t wide[300];
  EXPECT_EQ(kst::BuildIniNameUn(U(map).c_str(), wide, 518), 0);
  EXPECT_EQ(kst::BuildIniNameUn(U(map).c_str(), wide, 520), 1);
  EXPECT_EQ(S(wide), tmp.file("town.sit.ini"));
}

// A document as the document subsystem would offer it.
struct FakeDocument {
  std::u16string wide;
  std::string ansi;
};
FakeDocument gDocument;
const HMAP kDocument = reinterpret_cast<HMAP>(&gDocument);

FakeDocument* Find(HMAP document) { return document == kDocument ? &gDocument : nullptr; }
const char* GetName(HMAP document) { return Find(document) ? gDocument.ansi.c_str() : nullptr; }
const char16_t* GetNameUn(HMAP document) { return Find(document) ? gDocument.wide.c_str() : nullptr; }
int SetName(HMAP document, const char16_t* name) {
  if (!Find(document)) return 0;
  gDocument.wide = name;
  gDocument.ansi = kst::Utf16ToAnsi(name);
  return 1;
}

TEST_F(Folders, DocumentSettingsFileNameGoesThroughTheDocument) {
  WCHAR buffer[64];
  // No document subsystem: no document handle is valid.
  EXPECT_EQ(mapSetMapIniNameUn(kDocument, u"/m/a.ini"), nullptr);
  EXPECT_STREQ(mapGetMapIniName(kDocument), "");
  EXPECT_EQ(mapGetMapIniNameEx(kDocument)[0], 0);
  EXPECT_EQ(mapGetMapIniNameUn(kDocument, buffer, sizeof buffer), 0);

  kst::DocumentAccess access;
  access.getIniName = GetName;
  access.getIniNameUn = GetNameUn;
  access.setIniName = SetName;
  kst::InstallDocumentAccess(access);
  EXPECT_EQ(std::u16string(mapSetMapIniNameUn(kDocument, u"/m/Мир.ini")), u"/m/Мир.ini");
  EXPECT_STREQ(mapGetMapIniName(kDocument), "/m/\xcc\xe8\xf0.ini");
  EXPECT_STREQ(mapSetMapIniName(kDocument, "/m/\xcf.ini"), "/m/\xcf.ini");
  EXPECT_EQ(std::u16string(mapGetMapIniNameEx(kDocument)), u"/m/П.ini");
  EXPECT_EQ(mapGetMapIniNameUn(kDocument, buffer, 8), 1);
  EXPECT_EQ(std::u16string(buffer), u"/m/");
  EXPECT_EQ(mapGetMapIniNameUn(kDocument, buffer, 1), 0);
  EXPECT_EQ(mapGetMapIniNameUn(0, buffer, 64), 0);
  EXPECT_STREQ(mapGetMapIniName(0), "");
  EXPECT_EQ(mapGetMapIniNameEx(0)[0], 0);
  EXPECT_EQ(mapSetMapIniNameUn(0, u"x"), nullptr);
  EXPECT_EQ(mapSetMapIniName(kDocument, nullptr), nullptr);
  EXPECT_EQ(mapSetMapIniNameUn(kDocument + 8, u"x"), nullptr);  // not a document
  kst::InstallDocumentAccess({});
}

// ---- versions ----

TEST(Versions, NumbersAndText) {
  EXPECT_EQ(mapGetKestrumVersion(), 20170305);
  EXPECT_EQ(mapGetMapApiVersion(), 1180675);
  EXPECT_EQ(mapGetKestrumType(), 1180675);
  EXPECT_EQ(mapGetMapApiType(), 1180675);
  EXPECT_EQ(mapGetMapScreenDepth(), 32);
  EXPECT_EQ(mapZelmondType(), 1);
  mapZelmondStart();

  mapSetKestrumLanguage(1);
  EXPECT_EQ(std::u16string(mapGetApplicationVersionUn()), u"version 12.4.5 x64");
  EXPECT_STREQ(mapGetApplicationVersion(), "version 12.4.5 x64");
  mapSetKestrumLanguage(2);
  std::u16string russian = std::u16string(_alltext(220)) + u"12.4.5 x64";
  EXPECT_EQ(std::u16string(mapGetApplicationVersionUn()), russian.substr(0, 23));
  EXPECT_EQ(std::string(mapGetApplicationVersion()), kst::Utf16ToAnsi(russian.substr(0, 23)));
  mapSetKestrumLanguage(1);
}

}  // namespace
