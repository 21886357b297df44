#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "foundation/kst_catalogue.h"
#include "foundation/kst_library.h"
#include "kstmap.h"
#include "platform/kst_text.h"
#include "platform/kst_time.h"

namespace {

const std::string kFakeDir = KST_FAKE_DIR;
const std::string kHostCopy = kFakeDir + "/host/libfake64.so";
const std::string kSystemCopy = kFakeDir + "/system/libfake64.so";

std::vector<std::u16string> gReports;
int RecordReport(intptr_t, HWND, const WCHAR* text, const WCHAR*, int) {
  gReports.push_back(text);
  return 1;
}

// True while the file is loaded in the process (the probe's own load is undone).
bool IsLoaded(const std::string& path) {
  void* probe = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (probe) dlclose(probe);
  return probe != nullptr;
}

std::u16string U(const std::string& text) { return kst::Utf8ToUtf16(text); }

class Loader : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = mapGetPathShellUnicode();
    gReports.clear();
    mapMessageEnable(1);
    mapSetMessageBoxCall(RecordReport, 0);
  }
  void TearDown() override {
    mapSetMessageBoxCall(nullptr, 0);
    mapSetPathShellUn(saved_.c_str());
    mapSetKestrumLanguage(1);
  }
  void ShellIs(const std::string& folder) { mapSetPathShellUn(U(folder + "/").c_str()); }
  using Origin = const char* (*)();
  std::u16string saved_;
};

// The "system" copy is reached through LD_LIBRARY_PATH, which the test run sets.
bool SystemCopyOnSearchPath() {
  const char* path = std::getenv("LD_LIBRARY_PATH");
  return path && std::string(path).find(kFakeDir + "/system") != std::string::npos;
}

TEST_F(Loader, BareNameComesFromTheHostFolderBeforeTheSearchPath) {
  KST_NEED(SystemCopyOnSearchPath(), "the fake system folder on LD_LIBRARY_PATH (ctest sets it)");
  ShellIs(kFakeDir + "/host");
  char16_t name[1024] = u"FAKE64.DLL";
  HINSTANCE handle = 0;
  auto origin = reinterpret_cast<Origin>(LoadMapLibraryEx(name, sizeof name, handle, u"fakeOrigin", 1));
  ASSERT_NE(origin, nullptr);
  EXPECT_STREQ(origin(), "host");
  EXPECT_EQ(std::u16string(name), U(kHostCopy));  // the caller learns the full path
  EXPECT_EQ(mapFreeLibrary(handle), 1);

  kst::test::ScratchDir empty("no-libraries");
  ShellIs(empty.path());
  char16_t again[1024] = u"FAKE64.DLL";
  origin = reinterpret_cast<Origin>(LoadMapLibraryEx(again, sizeof again, handle, u"fakeOrigin", 1));
  ASSERT_NE(origin, nullptr);
  EXPECT_STREQ(origin(), "system");
  EXPECT_EQ(std::u16string(again), U(kSystemCopy));
  EXPECT_EQ(mapFreeLibrary(handle), 1);
  EXPECT_TRUE(gReports.empty());
  EXPECT_FALSE(IsLoaded(kHostCopy));
  EXPECT_FALSE(IsLoaded(kSystemCopy));
}

TEST_F(Loader, FullPathIsTakenAsItStandsAndRetriedByFileName) {
  ShellIs(kFakeDir + "/host");
  std::u16string given = U(kSystemCopy);
  std::vector<char16_t> name(given.begin(), given.end());
  name.resize(1024);
  HINSTANCE handle = 0;
  auto origin = reinterpret_cast<Origin>(LoadMapLibraryEx(name.data(), 2048, handle, u"fakeOrigin", 1));
  ASSERT_NE(origin, nullptr);
  EXPECT_STREQ(origin(), "system");
  EXPECT_EQ(std::u16string(name.data()), given);  // found where it was given: nothing written back
  mapFreeLibrary(handle);

  // A full path that does not load falls back to the host folder's copy.
  char16_t missing[1024] = u"/no/such/folder/FAKE64.DLL";
  origin = reinterpret_cast<Origin>(LoadMapLibraryEx(missing, sizeof missing, handle, u"fakeOrigin", 1));
  ASSERT_NE(origin, nullptr);
  EXPECT_STREQ(origin(), "host");
  EXPECT_EQ(std::u16string(missing), U(kHostCopy));
  mapFreeLibrary(handle);

  // A small buffer receives the path cut and terminated.
  char16_t shortName[8] = u"F64.DLL";
  ShellIs(kFakeDir + "/host");
  std::string link = kFakeDir + "/host/libf64.so";
  unlink(link.c_str());
  ASSERT_EQ(symlink(kHostCopy.c_str(), link.c_str()), 0);
  origin = reinterpret_cast<Origin>(LoadMapLibraryEx(shortName, sizeof shortName, handle, u"fakeOrigin", 1));
  ASSERT_NE(origin, nullptr);
  EXPECT_EQ(std::u16string(shortName), U(link).substr(0, 7));
  mapFreeLibrary(handle);
  unlink(link.c_str());
}

TEST_F(Loader, WorkingDirectoryIsNeverSearched) {
  kst::test::ScratchDir empty("no-libraries");
  ShellIs(empty.path());
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(chdir((kFakeDir + "/cwd").c_str()), 0);
  const char16_t* names[] = {u"FAKECWD64.DLL", u"libfakecwd64.so", u"./libfakecwd64.so", u"../cwd/libfakecwd64.so",
                             u".\\libfakecwd64.so"};
  ASSERT_EQ(access("libfakecwd64.so", R_OK), 0);  // the library is right there
  for (const char16_t* name : names) {
    HINSTANCE handle = 77;
    EXPECT_EQ(LoadMapLibrary(name, handle, u"fakeOrigin", 1), nullptr) << kst::Utf16ToUtf8(name);
    EXPECT_EQ(handle, 0);
  }
  ASSERT_EQ(chdir(saved), 0);
  ASSERT_EQ(gReports.size(), std::size(names));
  EXPECT_EQ(gReports[0], u"Library not found - FAKECWD64.DLL");
  EXPECT_EQ(gReports[2], u"Library not found - ./libfakecwd64.so");
}

TEST_F(Loader, MissingEntryUnloadsTheLibraryAndReports) {
  ShellIs(kFakeDir + "/host");
  HINSTANCE handle = 0;
  EXPECT_EQ(LoadMapLibrary("FAKE64.DLL", handle, "noSuchEntry", 1), nullptr);
  EXPECT_EQ(handle, 0);
  EXPECT_FALSE(IsLoaded(kHostCopy));
  ASSERT_EQ(gReports.size(), 1u);
  EXPECT_EQ(gReports[0], u"Library is bad - FAKE64.DLL : noSuchEntry");

  // Without reports nothing is shown.
  EXPECT_EQ(LoadMapLibrary("FAKE64.DLL", handle, "noSuchEntry", 0), nullptr);
  EXPECT_EQ(LoadMapLibrary("NOTHERE64.DLL", handle, "fakeEntry", 0), nullptr);
  EXPECT_EQ(gReports.size(), 1u);
}

TEST_F(Loader, NullFunctionLeavesTheLibraryLoaded) {
  ShellIs(kFakeDir + "/host");
  HINSTANCE handle = 0;
  EXPECT_EQ(mapLoadLibraryUn(u"FAKE64.DLL", &handle, nullptr), nullptr);
  ASSERT_NE(handle, 0);
  EXPECT_TRUE(IsLoaded(kHostCopy));
  auto entry = reinterpret_cast<int (*)(int)>(mapGetProcAddress(handle, "fakeEntry"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry(41), 42);
  EXPECT_EQ(mapGetProcAddressUn(handle, u"fakeEntry"), reinterpret_cast<void*>(entry));
  EXPECT_EQ(mapGetProcAddress(handle, "noSuchEntry"), nullptr);
  EXPECT_EQ(mapFreeLibrary(handle), 1);
  EXPECT_FALSE(IsLoaded(kHostCopy));
}

TEST_F(Loader, EachLoadIsCountedUntilItsFree) {
  ShellIs(kFakeDir + "/host");
  HINSTANCE first = 0, second = 0;
  ASSERT_NE(mapLoadLibrary("FAKE64.DLL", &first, "fakeEntry"), nullptr);
  ASSERT_NE(mapLoadLibrary("fake64.dll", &second, "fakeEntry"), nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(mapFreeLibrary(first), 1);
  EXPECT_TRUE(IsLoaded(kHostCopy));
  EXPECT_NE(mapGetProcAddress(second, "fakeEntry"), nullptr);
  EXPECT_EQ(mapFreeLibrary(second), 1);
  EXPECT_FALSE(IsLoaded(kHostCopy));
  EXPECT_EQ(mapFreeLibrary(second), 0);  // no load left: refused, not a crash
  EXPECT_EQ(mapGetProcAddress(second, "fakeEntry"), nullptr);
}

TEST_F(Loader, BadArgumentsFailQuietly) {
  KST_NEED(SystemCopyOnSearchPath(), "the fake system folder on LD_LIBRARY_PATH (ctest sets it)");
  HINSTANCE handle = 5;
  EXPECT_EQ(mapLoadLibraryUn(u"FAKE64.DLL", nullptr, u"fakeEntry"), nullptr);
  EXPECT_EQ(mapLoadLibrary("FAKE64.DLL", nullptr, "fakeEntry"), nullptr);
  EXPECT_EQ(LoadMapLibraryEx(nullptr, 0, handle, u"fakeEntry", 1), nullptr);
  EXPECT_EQ(handle, 0);
  EXPECT_EQ(mapGetProcAddress(0, "fakeEntry"), nullptr);
  EXPECT_EQ(mapGetProcAddress(12345, nullptr), nullptr);
  EXPECT_EQ(mapGetProcAddress(12345, "fakeEntry"), nullptr);
  EXPECT_EQ(mapFreeLibrary(0), 0);
  EXPECT_EQ(mapFreeLibrary(12345), 0);
  EXPECT_EQ(xwLoadLibrary(static_cast<const char*>(nullptr)), 0);
  EXPECT_EQ(xwLoadLibrary(u"libfake64.so"), xwLoadLibrary("libfake64.so"));  // found through the search path
  HINSTANCE exact = xwLoadLibrary(u"libfake64.so");
  ASSERT_NE(exact, 0);
  EXPECT_NE(xwGetProcAddress(exact, "fakeOrigin"), nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(xwFreeLibrary(exact), 1);
  EXPECT_EQ(xwFreeLibrary(exact), 0);
  EXPECT_TRUE(gReports.empty());
}

// ---- help ----

TEST_F(Loader, HelpNamesFollowTheLanguage) {
  struct Case {
    int language;
    const char* in;
    const char* out;
  } cases[] = {
      {1, "/docs/manual.hlp", "/docs/manual.engl.chm"},
      {1, "/docs/manual.engl", "/docs/manual.engl.chm"},
      {1, "/docs/MANUAL.ENGL.hlp", "/docs/MANUAL.ENGL.chm"},
      {1, "a", "a.engl.chm"},
      {1, ".engl", ".engl.chm"},  // five characters: always gets the suffix
      {1, "C:\\help\\x.chm", "C:\\help\\x.engl.chm"},
      {3, "guide.hlp", "guide.fr.chm"},
      {3, "guide.FR.hlp", "guide.FR.chm"},
      {5, "guide.ua", "guide.ua.chm"},
      {2, "/docs/manual.hlp", "/docs/manual.chm"},
  };
  for (const Case& c : cases) {
    kst::StoreKestrumLanguage(c.language);
    char buffer[300];
    ASSERT_EQ(HelpNameLang(c.in, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, c.out) << c.language << " " << c.in;
    if (c.language != 2) {
      char16_t wide[300];
      ASSERT_EQ(HelpNameLangUn(U(c.in).c_str(), wide, sizeof wide), 1);
      EXPECT_EQ(kst::Utf16ToUtf8(wide), c.out);
    }
  }
  kst::StoreKestrumLanguage(2);
  char16_t wide[300];
  HelpNameLangUn(u"/docs/manual.hlp", wide, sizeof wide);
  EXPECT_EQ(std::u16string(wide), u"/docs/manual.hlp");  // the wide form copies it unchanged

  kst::StoreKestrumLanguage(1);
  std::string longName(400, 'n');
  char buffer[600];
  HelpNameLang(("/d/" + longName + ".hlp").c_str(), buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer), "/d/" + longName.substr(0, 259) + ".chm");
  HelpNameLang("/docs/manual.hlp", buffer, 8);
  EXPECT_STREQ(buffer, "/docs/m");
  EXPECT_EQ(HelpNameLang(nullptr, buffer, 8), 0);
  EXPECT_EQ(HelpNameLang("x", buffer, 0), 0);
  EXPECT_EQ(HelpNameLangUn(u"x", nullptr, 8), 0);
}

// A viewer that writes its arguments, one a line, into $HELP_OUT.
class HelpViewer : public Loader {
 protected:
  void SetUp() override {
    Loader::SetUp();
    viewer_ = dir_.file("viewer");
    out_ = dir_.file("viewer.out");
    kst::test::WriteText(viewer_, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$HELP_OUT.tmp\"\n"
                                  "mv \"$HELP_OUT.tmp\" \"$HELP_OUT\"\n");
    chmod(viewer_.c_str(), 0755);
    setenv("KESTRUM_HELP_VIEWER", viewer_.c_str(), 1);
    setenv("HELP_OUT", out_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("KESTRUM_HELP_VIEWER");
    unsetenv("HELP_OUT");
    Loader::TearDown();
  }
  // The viewer's arguments once it has run.
  std::string Arguments() {
    for (int i = 0; i < 1000; ++i) {
      if (access(out_.c_str(), F_OK) == 0) {
        std::string text = kst::test::ReadText(out_);
        unlink(out_.c_str());
        return text;
      }
      kst::Sleep(10);
    }
    return "<viewer did not run>";
  }
  kst::test::ScratchDir dir_{"help"};
  std::string viewer_, out_;
};

TEST_F(HelpViewer, StartsTheViewerWithFileAndTopic) {
  std::string chm = dir_.file("x.chm");
  kst::test::WriteText(chm, "help");
  mapSetKestrumLanguage(2);
  HelpExecLangUn(U(chm).c_str(), u"t");
  EXPECT_EQ(Arguments(), chm + "::t.htm\n");

  HelpExecA(chm.c_str(), "");  // an empty topic adds nothing
  EXPECT_EQ(Arguments(), chm + "\n");

  // A topic is one argument, whatever it holds.
  std::string marker = dir_.file("marker");
  HelpExecUn(U(chm).c_str(), U("a b; touch " + marker).c_str());
  EXPECT_EQ(Arguments(), chm + "::a b; touch " + marker + ".htm\n");
  EXPECT_NE(access(marker.c_str(), F_OK), 0);
  EXPECT_TRUE(gReports.empty());
}

TEST_F(HelpViewer, LanguageFileAndHostFolderFallback) {
  mapSetKestrumLanguage(1);
  kst::test::WriteText(dir_.file("guide.engl.chm"), "help");
  HelpExecLang(dir_.file("guide.hlp").c_str(), "intro");
  EXPECT_EQ(Arguments(), dir_.file("guide.engl.chm") + "::intro.htm\n");

  // A file that is not where it is named is taken from the host folder.
  ShellIs(dir_.path());
  kst::test::WriteText(dir_.file("atlas.chm"), "help");
  HelpExec(u"/no/such/place/atlas.hlp", nullptr);
  EXPECT_EQ(Arguments(), dir_.file("atlas.chm") + "\n");

  HelpExecUn(u"/no/such/place/missing.hlp", u"t");
  ASSERT_EQ(gReports.size(), 1u);
  EXPECT_EQ(gReports[0], U("File not found - " + dir_.file("missing.chm")));
  HelpExecUn(nullptr, u"t");
  HelpExecA(nullptr, nullptr);
  EXPECT_EQ(gReports.size(), 1u);
}

}  // namespace
