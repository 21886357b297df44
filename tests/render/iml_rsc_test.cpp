// The plug-in table serving a classifier's image libraries: a library is
// found beside the classifier or in the host folder, never through a name
// that leaves them.
#include <gtest/gtest.h>

#include <filesystem>

#include "classifier/kst_rsc_imagelib.h"
#include "common/opened_rsc.h"
#include "render/kst_iml_library.h"

namespace kst::test {
namespace {

RscFileLayout WithLibrary() {
  RscFileLayout s = SmallClassifier();
  s.libraries = {{"IMLFULL.iml", "Full", 1}};
  return s;
}

TEST(ImlForClassifiers, LibrariesLoadFromTheClassifierAndHostFolders) {
  InstallRscImageLibraries();
  OpenedRsc rsc(WithLibrary(), 0, "iml_rsc");
  ASSERT_TRUE(rsc.ok());
  // Linked when opened: the stored name lower-cased, found in the host folder.
  EXPECT_STREQ(rsc->GetImlNameDLL(1), "imlfull.iml");
  const int slot = rsc->GetImlIndex(1);
  ASSERT_GT(slot, 0);
  EXPECT_GT(Libraries().IsLibraryActive(slot), 0);
  EXPECT_STREQ(rsc->GetImageName(1, 11, 0), "Well");
  EXPECT_NE(rsc->GetImageList(slot), nullptr);

  // A copy beside the classifier is taken from there.
  const std::filesystem::path host = std::filesystem::path(KST_TEST_BINARY_DIR) / "imlfull.iml64";
  const std::filesystem::path folder = std::filesystem::path(std::u16string(rsc->GetRscPath())).parent_path();
  ASSERT_TRUE(std::filesystem::exists(host)) << host;
  std::filesystem::copy_file(host, folder / "beside.iml64");
  const int code = rsc->CodeAppendLibrary("beside.iml", "Beside");
  ASSERT_EQ(code, 2);
  const int beside = rsc->GetImlIndex(2);
  ASSERT_GT(beside, 0);
  EXPECT_NE(beside, slot);
  EXPECT_NE(std::u16string(Libraries().Slot(beside)->Name).find(folder.u16string()), std::u16string::npos);

  // Names that leave the folders are never loaded.
  const std::string up = "../" + folder.filename().string() + "/beside.iml";
  EXPECT_EQ(rsc->CodeAppendLibrary(up.c_str(), "Up"), 0);
  EXPECT_EQ(rsc->CodeAppendLibrary((folder / "beside.iml").string().c_str(), "Absolute"), 0);
  EXPECT_EQ(Libraries().OpenLibraryIn(folder.u16string().c_str(), u"../x/beside.iml"), 0);
  EXPECT_EQ(rsc->GetImlCount(), 2);

  rsc->BreakUserObjectRefer();
  EXPECT_EQ(rsc->GetImlIndex(1), 0);
  EXPECT_EQ(Libraries().IsLibraryActive(beside), 0);
}

}  // namespace
}  // namespace kst::test
