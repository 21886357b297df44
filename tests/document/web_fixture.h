// The web-layer tests' host: a folder of stand-in client libraries made the
// host program's folder (so the loader finds them there), messages recorded,
// and the bound clients released before and after each test.
#ifndef KST_TESTS_DOCUMENT_WEB_FIXTURE_H
#define KST_TESTS_DOCUMENT_WEB_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "document/doc_fixture.h"
#include "document/rst_fixture.h"
#include "foundation/kst_folders.h"
#include "foundation/kst_library.h"
#include "server/web/kst_weblibrary.h"

namespace kst::test {

class WebClientTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    shell_ = ShellFolderUn();
    Release();
  }
  void TearDown() override {
    Release();
    SetShellFolderUn(shell_.c_str());
    DocumentTest::TearDown();
  }
  static void Release() {
    WmsLibrary().FreeLibrary();
    MapWCS().CloseAll();
    MapWFS().CloseAll();
  }
  // Makes the stand-in folder (full, none, wcs, or a stripped entry's name)
  // the host program's folder.
  void UseClients(const std::string& variant) {
    Release();
    SetShellFolderUn(U(std::string(KST_FAKE_WEB_DIR) + variant + "/").c_str());
  }
  // A function of the loaded stand-in WMS client.
  template <typename F>
  F Fake(const char* name) {
    return reinterpret_cast<F>(xwGetProcAddress(WmsLibrary().library, name));
  }
  static bool Has(const std::u16string& text, const std::string& part) {
    return Utf16ToUtf8(text).find(part) != std::string::npos;
  }
  std::u16string shell_;
};

}  // namespace kst::test

#endif
