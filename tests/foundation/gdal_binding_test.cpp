#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/test_env.h"
#include "foundation/kst_library.h"
#include "kstmap.h"
#include "platform/kst_text.h"
#include "foundation/kst_gdal.h"

namespace {

const std::string kFakes = KST_FAKE_GDAL_DIR;

std::vector<std::string> gReports;
int RecordReport(intptr_t, HWND, const WCHAR* text, const WCHAR*, int) {
  gReports.push_back(kst::Utf16ToUtf8(text));
  return 1;
}

// The text of an error report for a code and a name.
std::string ReportText(int code, const std::string& name) {
  const int enabled = mapMessageEnable(0);
  char text[1024] = {};
  mapErrorMessageEx(0, code, name.c_str(), text);
  mapMessageEnable(enabled);
  return kst::Utf16ToUtf8(kst::AnsiToUtf16(text));
}

std::string Fake(const std::string& variant) { return kFakes + "/libfakegdal_" + variant + ".so"; }

template <class F>
F Entry(const kst::TGdalAccess& gdal, const char* name) {
  return reinterpret_cast<F>(xwGetProcAddress(gdal.Module(), name));
}

class GdalBinding : public ::testing::Test {
 protected:
  void SetUp() override {
    gReports.clear();
    mapMessageEnable(1);
    mapSetMessageBoxCall(RecordReport, 0);
  }
  void TearDown() override { mapSetMessageBoxCall(nullptr, 0); }
};

TEST_F(GdalBinding, BindsOnceSetsTheDataFolderAndInstallsTheServerHandler) {
  kst::test::ScopedEnv library("KESTRUM_GDAL_LIBRARY", Fake("full").c_str());
  kst::test::ScopedEnv data("GDAL_DATA", nullptr);
  kst::TGdalAccess gdal;
  ASSERT_TRUE(gdal.Init());
  EXPECT_TRUE(gdal.IsBound());
  EXPECT_TRUE(gReports.empty());
  const std::string shell = kst::Utf16ToUtf8(mapGetPathShellUnicode());
  EXPECT_EQ(Entry<const char* (*)()>(gdal, "FakeGdalData")(), shell + "GdalData/");
  EXPECT_EQ(Entry<const char* (*)()>(gdal, "FakeHandlerPath")(), shell + "libkestrum64.so");
  EXPECT_EQ(Entry<int (*)()>(gdal, "FakeRegistered")(), 1);
  // Every entry of the table is bound, the optional handler included.
  EXPECT_NE(gdal.OSRGetAttrValue, nullptr);
  EXPECT_NE(gdal.VSIInstallQuillonHandler, nullptr);

  // Bound: the second call answers at once, registering nothing again.
  const HINSTANCE module = gdal.Module();
  EXPECT_TRUE(gdal.Init());
  EXPECT_EQ(gdal.Module(), module);
  EXPECT_EQ(Entry<int (*)()>(gdal, "FakeRegistered")(), 1);
}

TEST_F(GdalBinding, WithoutTheServerHandlerBindsAndReportsItOnce) {
  const std::string name = Fake("nohandler");
  kst::test::ScopedEnv library("KESTRUM_GDAL_LIBRARY", name.c_str());
  kst::test::ScopedEnv data("GDAL_DATA", "/opt/gdal-data/");
  kst::TGdalAccess gdal;
  ASSERT_TRUE(gdal.Init());
  EXPECT_EQ(gdal.VSIInstallQuillonHandler, nullptr);
  // GDAL_DATA from the environment is left alone.
  EXPECT_EQ(Entry<const char* (*)()>(gdal, "FakeGdalData")(), nullptr);
  EXPECT_EQ(gdal.CPLGetConfigOption("GDAL_DATA", ""), std::string("/opt/gdal-data/"));
  ASSERT_EQ(gReports.size(), 1u);
  EXPECT_EQ(gReports[0], ReportText(60108, name + ":VSIInstallQuillonHandler"));
  EXPECT_TRUE(gdal.Init());
  EXPECT_EQ(gReports.size(), 1u);
}

TEST_F(GdalBinding, MissingLibraryIsReportedAtEveryAttempt) {
  const std::string name = kFakes + "/libgdal-absent.so";
  kst::test::ScopedEnv library("KESTRUM_GDAL_LIBRARY", name.c_str());
  kst::TGdalAccess gdal;
  EXPECT_FALSE(gdal.Init());
  EXPECT_FALSE(gdal.Init());
  EXPECT_FALSE(gdal.IsBound());
  EXPECT_EQ(gdal.Module(), 0);
  ASSERT_EQ(gReports.size(), 2u);
  EXPECT_EQ(gReports[0], ReportText(60107, name));
}

// A library that lacks an entry is freed and nothing stays bound; the
// entries of the loader are reported with the library's name, the others
// (also the first group that is looked up before use) fail silently.
TEST_F(GdalBinding, MissingEntriesFailTheBinding) {
  struct Case {
    const char* variant;
    const char* reported;  // null: no report
  } cases[] = {{"noregister", "GDALAllRegister"},
               {"nosetconfig", "CPLSetConfigOption"},
               {"novsifree", nullptr},
               {"noattr", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    gReports.clear();
    const std::string name = Fake(c.variant);
    kst::test::ScopedEnv library("KESTRUM_GDAL_LIBRARY", name.c_str());
    kst::TGdalAccess gdal;
    EXPECT_FALSE(gdal.Init());
    EXPECT_FALSE(gdal.IsBound());
    EXPECT_EQ(gdal.Module(), 0);
    EXPECT_EQ(gdal.CPLGetConfigOption, nullptr);  // nothing left pointing into the freed library
    if (c.reported) {
      ASSERT_EQ(gReports.size(), 1u);
      EXPECT_EQ(gReports[0], ReportText(60108, name + " : " + c.reported));
    } else {
      EXPECT_TRUE(gReports.empty());
    }
  }
}

}  // namespace
