// 3D sign library files and the classifier's 3D side: files written from
// the layout by a Python generator (p3d_layout.py) are read, checked and
// indexed; classifiers share one open file per path; object kinds' 3D
// signs follow the view-level table; edits are saved with the classifier
// (back copy ".~3D", a save cut short leaves the library as it was).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "classifier/kst_classifier_install.h"
#include "classifier/kst_maprsc.h"
#include "classifier/kst_p3dfile.h"
#include "classifier/kst_p3dtable.h"
#include "classifier/kst_rsc_3dlib.h"
#include "classifier/kst_rsc_3dtree.h"
#include "classifier/kst_rsc_bytes.h"
#include "common/file_modes.h"
#include "common/oracle.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_folders.h"
#include "kstmap/rsc3d.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"

namespace kst::test {
namespace {

using Bytes = std::vector<unsigned char>;

// Runs the layout generator; false when it cannot run.
bool Generate(const std::string& out, const std::string& options = "") {
  const std::string command = std::string("/usr/bin/python3 ") + KST_TEST_SOURCE_DIR + "/classifier/p3d_layout.py '" +
                              out + "' " + options;
  return std::system(command.c_str()) == 0;
}

std::u16string W(const std::string& s) { return Utf8ToUtf16(s); }

HRSC H(TMapRsc* rsc) { return reinterpret_cast<HRSC>(rsc); }

// A classifier beside its libraries, from the small fixture with the
// listed 3D libraries and references.
std::unique_ptr<TMapRsc> OpenClassifier(const std::string& path, const RscFileLayout& layout, uint32_t mode = 0) {
  if (!std::filesystem::exists(path)) {
    std::vector<uint8_t> bytes = layout.Build();
    WriteBytes(path, Bytes(bytes.begin(), bytes.end()));
  }
  auto rsc = std::make_unique<TMapRsc>();
  if (rsc->OpenRsc(W(path).c_str(), mode) != 1) return nullptr;
  return rsc;
}

RscFileLayout WithLibraries(std::vector<Rsc3DLibraryLayout> libraries, std::vector<Rsc3DReferLayout> refers = {}) {
  RscFileLayout layout = SmallClassifier();
  layout.libraries3d = std::move(libraries);
  layout.refers3d = std::move(refers);
  return layout;
}

class P3DFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallClassifierServices();
    KST_NEED(access("/usr/bin/python3", X_OK) == 0, "python3 (runs the layout generator)");
    ASSERT_TRUE(Generate(dir_.file("probe.p3d")));
  }
  ScratchDir dir_{"p3d"};
};

// ---- The file --------------------------------------------------------------------------

using P3DFileRead = P3DFixture;

TEST_F(P3DFileRead, HeadAndLengthChecksGiveThePartsCodes) {
  struct Case {
    const char* options;
    int result, error;
  } cases[] = {
      {"", 1, 0},
      {"--length-delta 1", 0, 60005},
      {"--length-delta -1", 0, 60005},
      {"--version 100", 0, 60005},
      {"--version 102", 0, 60005},
      {"--empty", 0, 60001},
      {"--count-delta 1", 0, 60005},  // a record past the file
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = dir_.file("case" + std::to_string(n++) + ".p3d");
    ASSERT_TRUE(Generate(path, c.options));
    TP3DFile file;
    EXPECT_EQ(file.Open(W(path).c_str(), 0), c.result) << c.options;
    EXPECT_EQ(file.GetLastErrorFlag(), c.error) << c.options;
    EXPECT_EQ(file.GetHead() != nullptr, c.result == 1) << c.options;
  }
  TP3DFile missing;
  EXPECT_EQ(missing.Open(W(dir_.file("none.p3d")).c_str(), 0), 0);
  EXPECT_EQ(missing.GetLastErrorFlag(), 60006);
}

TEST_F(P3DFileRead, TablesIndexTheRecordsByKind) {
  const std::string path = dir_.file("houses.p3d");
  ASSERT_TRUE(Generate(path));
  TP3DFile file;
  ASSERT_EQ(file.Open(W(path).c_str(), 0), 1);
  EXPECT_EQ(file.GetWriteFlag(), 1);
  for (int table : {1, 2, 3}) EXPECT_EQ(file.CreateRecTable(0, table), table == 3 ? 23 : table == 1 ? 22 : 21);
  EXPECT_EQ(file.GetObjParamRealCount(), 2);
  EXPECT_EQ(file.GetTextureRealCount(), 1);
  EXPECT_EQ(file.GetOtherRecordRealCount(), 3);
  EXPECT_EQ(file.GetParamNumberbyKey(0x4F0001), 2);
  EXPECT_EQ(file.GetRecord(2, 1)->Type, 6);
  EXPECT_EQ(file.GetTextureNumberbyKey(0x540000), 1);
  EXPECT_EQ(file.GetOtherNumberbyKey(0x4D0000), 2);
  EXPECT_EQ(file.GetOtherNumberbyKey(0x540000), 0);
  EXPECT_EQ(std::string(file.GetParam(1) + 16), "Default");
  EXPECT_EQ(file.CreateRecTable(0, 4), 0);

  // A library of no records has three tables of 20; the 21st texture
  // grows its table to 40 and the earlier ones keep their numbers.
  const std::string bare = dir_.file("bare.p3d");
  ASSERT_TRUE(Generate(bare, "--bare"));
  TP3DFile empty;
  ASSERT_EQ(empty.Open(W(bare).c_str(), 0), 1);
  for (int table : {1, 2, 3}) EXPECT_EQ(empty.CreateRecTable(0, table), 20);
  RECTEXTURE texture{8, 0};
  for (int i = 0; i < 21; ++i) {
    RSCRECORD desc{nullptr, 1, kRecordChanged, 2, 0x540000u + uint32_t(i)};
    ASSERT_EQ(empty.Create3DTexture(&desc, &texture, "T"), i + 1);
  }
  EXPECT_EQ(empty.GetTableCapacity(2), 40);
  for (int i = 0; i < 21; ++i) {
    EXPECT_EQ(empty.GetTextureNumberbyKey(0x540000u + uint32_t(i)), i + 1);
    EXPECT_EQ(rsc::Get32(empty.GetRecord(i + 1, 2)->Record + 8), 0x540000u + uint32_t(i));
  }
}

TEST_F(P3DFileRead, CreatorsFollowTheNameAndSignatureRules) {
  const std::string path = dir_.file("rules.p3d");
  ASSERT_TRUE(Generate(path));
  TP3DFile file;
  ASSERT_EQ(file.Open(W(path).c_str(), 0), 1);
  for (int table : {1, 2, 3}) file.CreateRecTable(0, table);
  const int32_t tree[4] = {0x73DD73DD, 16, 1, 0}, wrong[4] = {0x73DD73DF, 16, 1, 0};
  RSCRECORD desc{nullptr, 1, kRecordChanged, 1, 0x4F0003};
  EXPECT_EQ(file.Create3DImage(&desc, 0, 16, reinterpret_cast<const char*>(wrong), nullptr), 0);
  ASSERT_EQ(file.Create3DImage(&desc, 0, 16, reinterpret_cast<const char*>(tree), nullptr), 3);
  EXPECT_EQ(std::string(file.GetParam(3) + 16), "5177347l");
  // A tree longer than the bytes given is refused.
  const int32_t longer[4] = {0x73DD73DD, 400, 1, 0};
  EXPECT_EQ(file.Create3DImage(&desc, 0, 16, reinterpret_cast<const char*>(longer), "x"), 0);

  ACT3DMATERIALMODE material{};
  RSCRECORD m{nullptr, 1, kRecordChanged, 5, 0x4D0001};
  ASSERT_EQ(file.Create3DMaterial(&m, &material, "brick"), 4);
  RSCRECORD m2{nullptr, 1, kRecordChanged, 5, 0x4D0002};
  EXPECT_EQ(file.Create3DMaterial(&m2, &material, "Brick"), 0);
  file.GetRecord(4, 3)->State = kRecordDeleted;  // the name of a deleted material is free
  EXPECT_EQ(file.Create3DMaterial(&m2, &material, "Brick"), 5);

  // Texture replacement: shorter in place, longer moved.
  RSCRECORD t{nullptr, 1, kRecordChanged, 2, 0x540000};
  char* before = file.GetRecord(1, 2)->Record;
  RECTEXTURE shorter{4, 0};
  EXPECT_EQ(file.Replace3DTexture(&t, &shorter, "Wood"), 1);
  EXPECT_EQ(file.GetRecord(1, 2)->Record, before);
  struct {
    RECTEXTURE head;
    char more[24];
  } longer_texture{{32, 0}, {}};
  EXPECT_EQ(file.Replace3DTexture(&t, &longer_texture.head, "Wood"), 1);
  EXPECT_NE(file.GetRecord(1, 2)->Record, before);
  EXPECT_EQ(rsc::Get32(file.GetRecord(1, 2)->Record), 80u);

  // A library with images and textures but no other records takes no material.
  const std::string bare = dir_.file("bare.p3d");
  ASSERT_TRUE(Generate(bare, "--bare"));
  TP3DFile empty;
  ASSERT_EQ(empty.Open(W(bare).c_str(), 0), 1);
  for (int table : {1, 2, 3}) empty.CreateRecTable(0, table);
  EXPECT_EQ(empty.Create3DMaterial(&m, &material, "Stone"), 0);
}

// Truncated and corrupted libraries are refused (60005, 60001 or 60003) or
// read within their image, and nothing is written.
TEST_F(P3DFileRead, DamagedFilesAreRefusedOrReadInside) {
  const std::string good = dir_.file("good.p3d");
  ASSERT_TRUE(Generate(good));
  const Bytes original = ReadBytes(good);
  const std::string path = dir_.file("damaged.p3d");
  std::srand(88);
  for (int round = 0; round < 600; ++round) {
    Bytes bytes = original;
    const int kind = round % 6;
    if (kind == 0) {
      bytes.resize(size_t(std::rand()) % bytes.size());
    } else {
      const int flips = 1 + std::rand() % 4;
      for (int i = 0; i < flips; ++i) {
        // Counts and lengths (kind 1), record types (2), keys of unknown
        // letters (3), record lengths that overlap (4), anything (5).
        size_t at = size_t(std::rand()) % bytes.size();
        if (kind == 1) at = std::rand() % 2 ? 12 : 24;
        if (kind == 2) at = 24 + 4;
        if (kind == 3) at = 24 + 8 + 2;
        if (kind == 4) at = 24;
        bytes[at] = uint8_t(std::rand());
      }
      if (kind != 1) rsc::Put32(reinterpret_cast<char*>(bytes.data()) + 4, uint32_t(bytes.size()));
    }
    WriteBytes(path, bytes);
    TP3DFile file;
    const int ok = file.Open(W(path).c_str(), 0);
    if (!ok) {
      const int e = file.GetLastErrorFlag();
      EXPECT_TRUE(e == 60005 || e == 60001 || e == 60003) << round << " " << e;
      continue;
    }
    for (int table : {1, 2, 3}) ASSERT_GT(file.CreateRecTable(int(std::rand() % 1000), table), 0);
    for (int i = 1; i <= file.GetObjParamRealCount(); ++i) {
      TDrawTree tree(file.GetParam(i) + kP3DImageHead);
      if (rsc::Get32(file.GetParam(i) + kP3DImageHead) == uint32_t(kTreeIdent)) {
        tree.DescribeCount();
        float b, h;
        tree.Heigth(&b, &h);
      }
    }
    EXPECT_EQ(ReadBytes(path), bytes);
  }
}

// ---- The shared table and the classifier's libraries -----------------------------------------

using P3DClassifier = P3DFixture;

TEST_F(P3DClassifier, TwoClassifiersInOneFolderShareOneFile) {
  ASSERT_TRUE(Generate(dir_.file("houses.p3d")));
  const RscFileLayout layout = WithLibraries({{"houses.p3d", "Houses", 1}});
  auto first = OpenClassifier(dir_.file("first.rsc"), layout);
  auto second = OpenClassifier(dir_.file("second.rsc"), layout);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->Is3DFlag(), 1);
  const int number = first->Get3DLibraryFileNumber(1);
  ASSERT_NE(number, 0);
  EXPECT_EQ(second->Get3DLibraryFileNumber(1), number);
  EXPECT_EQ(P3DTable().Count(number), 2);
  EXPECT_TRUE(P3DTable().ItemByName(W(dir_.file("HOUSES.P3D")).c_str()));
  char16_t path[1024];
  EXPECT_GT(first->GetP3DName(1, path, 1024), 0);
  EXPECT_EQ(Utf16ToUtf8(path), dir_.file("houses.p3d"));

  // An edit through one is seen by the other.
  ASSERT_NE(first->Set3DImageName(1, 0x4F0001, "Barn"), 0);
  RECHEAD head{};
  EXPECT_EQ(mapTakeRscRecordHead(H(second.get()), 2, 1, 1, &head), 2);
  EXPECT_STREQ(head.Name, "Barn");
  EXPECT_EQ(first->IsModify() > 0, true);

  // Deleting the library from one classifier keeps the file open for the other.
  EXPECT_EQ(first->Delete3DLibrary(1), 1);
  EXPECT_EQ(first->Get3DLibraryCount(), 0);
  EXPECT_EQ(P3DTable().Count(number), 1);
  EXPECT_EQ(second->Get3DLibraryFileNumber(1), number);
}

TEST_F(P3DClassifier, LibrariesAreFoundBesideTheClassifierThenInTheHostFolder) {
  ScratchDir host("p3dhost");
  ASSERT_TRUE(Generate(host.file("far.p3d")));
  const std::u16string shell = ShellFolderUn();
  SetShellFolderUn(W(host.path()).c_str());
  auto rsc = OpenClassifier(dir_.file("find.rsc"), WithLibraries({{"far.p3d", "Far", 1}, {"gone.p3d", "Gone", 2}}));
  SetShellFolderUn(shell.c_str());
  ASSERT_TRUE(rsc);
  EXPECT_NE(rsc->Get3DLibraryFileNumber(1), 0);
  EXPECT_EQ(rsc->Get3DLibraryFileNumber(2), 0);  // found nowhere: skipped
  EXPECT_EQ(mapIsActive3DLibrary(H(rsc.get())), 1);
  EXPECT_EQ(mapIsActive3DLibraryCode(H(rsc.get()), 2), 0);
  char16_t path[1024];
  ASSERT_GT(rsc->GetP3DName(1, path, 1024), 0);
  EXPECT_EQ(Utf16ToUtf8(path), host.file("far.p3d"));

  // Only missing libraries: not active; no library at all: active.
  auto missing = OpenClassifier(dir_.file("missing.rsc"), WithLibraries({{"gone.p3d", "Gone", 1}}));
  ASSERT_TRUE(missing);
  EXPECT_EQ(mapIsActive3DLibrary(H(missing.get())), 0);
  EXPECT_EQ(missing->Is3DFlag(), 0);
  auto none = OpenClassifier(dir_.file("none.rsc"), SmallClassifier());
  ASSERT_TRUE(none);
  EXPECT_EQ(mapIsActive3DLibrary(H(none.get())), 1);
}

TEST_F(P3DClassifier, CodesKeysAndNewLibraries) {
  ASSERT_TRUE(Generate(dir_.file("a.p3d")));
  ASSERT_TRUE(Generate(dir_.file("b.p3d")));
  auto rsc = OpenClassifier(dir_.file("codes.rsc"), WithLibraries({{"a.p3d", "A", 1}, {"b.p3d", "B", 5}}));
  ASSERT_TRUE(rsc);
  EXPECT_EQ(rsc->Get3DLibraryOrder(5), 2);
  EXPECT_EQ(rsc->Get3DLibraryCodeByName("C:\\maps\\B"), 5);
  // The listed file name is found whatever the folder and case.
  EXPECT_EQ(rsc->Append3DLibrary(W("C:\\maps\\A.P3D").c_str(), "again"), rsc->Get3DLibrary(1));
  EXPECT_EQ(rsc->Get3DLibraryCount(), 2);

  // Keys: the rule of a library whose other records hold none yet.
  EXPECT_EQ(rsc->TakeFreeKey(1, 4), 0x520002u);  // the generated rule is 0x520001
  EXPECT_EQ(rsc->TakeFreeKey(1, 1), 0x4F0002u);
  EXPECT_EQ(rsc->TakeFreeKey(1, 5), 0x4D0001u);
  EXPECT_EQ(rsc->TakeFreeKey(1, 7), 0u);
  EXPECT_EQ(rsc->TakeFreeKey(9, 1), 0u);
  EXPECT_EQ(rsc->Delete3DRule(1, 0x520001), 0x520001u);  // deleted ones still count
  EXPECT_EQ(rsc->TakeFreeKey(1, 4), 0x520002u);

  // A new library gets code 6 and its file beside the classifier, with
  // its default image; an existing file is never overwritten.
  const std::string old = dir_.file("a.p3d");
  const Bytes oldBytes = ReadBytes(old);
  char* made = rsc->New3DLibrary(W("/elsewhere/fresh.p3d").c_str(), "Fresh");
  ASSERT_NE(made, nullptr);
  const TABL3D* t = reinterpret_cast<const TABL3D*>(made);
  EXPECT_EQ(t->Code, 6);
  EXPECT_TRUE(std::filesystem::exists(dir_.file("fresh.p3d")));
  EXPECT_EQ(rsc->TakeRecordCount(6, 1), 1);
  EXPECT_EQ(rsc->TakeKeyRecordNumberByType(6, 0x4F0000, 1), 1);
  EXPECT_EQ(rsc->TakeFreeKey(6, 4), 0x520000u);  // no other records at all
  ACT3DMATERIALMODE material{};
  EXPECT_EQ(rsc->Create3DMaterial(6, &material, "Stone"), 0);  // no other records yet
  RECRULE rule{12, 5, 7};
  EXPECT_EQ(rsc->Create3DRule(6, &rule, "Near"), 0x520000u);
  EXPECT_EQ(rsc->TakeFreeKey(6, 4), 0x520001u);
  EXPECT_EQ(rsc->Create3DMaterial(6, &material, "Stone"), 2);
  EXPECT_EQ(rsc->TakeFreeKey(6, 4), 0x520001u);
  rsc->Delete3DLibrary(1);
  EXPECT_EQ(rsc->New3DLibrary(W("a.p3d").c_str(), "A"), nullptr);
  EXPECT_EQ(ReadBytes(old), oldBytes);
  ASSERT_EQ(rsc->Save(1), 1);

  // Reopened, the classifier finds the new library beside it.
  rsc->CloseRsc();
  auto again = OpenClassifier(dir_.file("codes.rsc"), {});
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Get3DLibraryCount(), 2);
  EXPECT_EQ(again->Get3DLibraryCodeByName("fresh"), 6);
  EXPECT_NE(again->Get3DLibraryFileNumber(6), 0);
}

// ---- Object kinds' 3D signs -------------------------------------------------------------------

TEST_F(P3DClassifier, ViewLevelsFallBackAndReferencesFollowImages) {
  ASSERT_TRUE(Generate(dir_.file("levels.p3d")));
  // Kind 16 only at level 2; kind 17 at levels 0 and 2.
  auto rsc = OpenClassifier(dir_.file("levels.rsc"),
                            WithLibraries({{"levels.p3d", "L", 1}}, {{16, 1, 2, 0x4F0001, 50},
                                                                      {17, 1, 0, 0x4F0000, 0},
                                                                      {17, 1, 2, 0x4F0001, 70}}));
  ASSERT_TRUE(rsc);
  HRSC h = H(rsc.get());
  const char* image0 = mapGetRsc3DImageParam(h, 1, 0x4F0000);
  const char* image1 = mapGetRsc3DImageParam(h, 1, 0x4F0001);
  ASSERT_TRUE(image0 && image1 && image0 != image1);
  struct Case {
    int kind, level;
    const char* expected;
    int is;
  } cases[] = {
      {16, 0, image1, 0}, {16, 1, image1, 0}, {16, 2, image1, 1}, {17, 0, image0, 1},
      {17, 1, image0, 0}, {17, 2, image1, 1}, {17, 7, image1, 0}, {17, -1, image0, 0},
      {18, 0, nullptr, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mapGetRsc3DParam(h, c.kind, c.level), c.expected) << c.kind << " " << c.level;
    EXPECT_EQ(mapIsRsc3DParam(h, c.kind, c.level), c.is) << c.kind << " " << c.level;
  }
  EXPECT_EQ(mapGetRsc3DObjectKey(h, 16, 0), 0x4F0001);
  EXPECT_EQ(mapGetRsc3dObjectLibraryCode(h, 17, 1), 1);
  // Distances: level 0 answers 0 and sets level 1.
  EXPECT_EQ(mapGetRsc3DObjectDistance(h, 16, 2), 50);
  EXPECT_EQ(mapGetRsc3DObjectDistance(h, 16, 0), 0);
  EXPECT_EQ(mapSetRsc3DObjectDistance(h, 16, 0, 5), 0);  // no level-1 sign
  ASSERT_EQ(mapSetRsc3DImageToObject(h, 16, 1, 1, 0x4F0000), 1);
  EXPECT_EQ(mapSetRsc3DObjectDistance(h, 16, 0, 30), 1);
  EXPECT_EQ(mapGetRsc3DObjectDistance(h, 16, 1), 30);
  // Relinking keeps the distance.
  ASSERT_EQ(mapSetRsc3DImageToObject(h, 16, 1, 1, 0x4F0001), 1);
  EXPECT_EQ(mapGetRsc3DObjectDistance(h, 16, 1), 30);
  EXPECT_EQ(mapSetRsc3DImageToObject(h, 16, 1, 1, 0x4F0009), 0);  // no such image

  // Kinds out of range give 60105.
  for (int kind : {0, rsc->GetObjCount() + 1}) {
    rsc->Error(0);
    EXPECT_EQ(mapGetRsc3DParam(h, kind, 0), nullptr);
    EXPECT_EQ(rsc->Error(), 60105);
    rsc->Error(0);
    EXPECT_EQ(mapSetRsc3DImageToObject(h, kind, 0, 1, 0x4F0000), 0);
    EXPECT_EQ(rsc->Error(), 60105);
  }

  // Deleting an image clears every reference to it and keeps the others.
  EXPECT_EQ(mapDeleteRsc3DImage(h, 1, 0x4F0001), 1);
  EXPECT_EQ(mapIsRsc3DParam(h, 16, 2), 0);
  EXPECT_EQ(mapIsRsc3DParam(h, 16, 1), 0);
  EXPECT_EQ(mapIsRsc3DParam(h, 17, 2), 0);
  EXPECT_EQ(mapGetRsc3DParam(h, 17, 2), image0);
  EXPECT_EQ(mapGetRsc3DParam(h, 16, 0), nullptr);
}

// A reference that names a library the classifier does not list is not
// bound: its kind answers as one without a 3D sign at every level, and the
// references after it in the table are bound all the same.
TEST_F(P3DClassifier, AReferenceToAnUnlistedLibraryIsNotBound) {
  ASSERT_TRUE(Generate(dir_.file("listed.p3d")));
  const std::string path = dir_.file("unlisted.rsc");
  auto rsc = OpenClassifier(path, WithLibraries({{"listed.p3d", "L", 1}}, {{19, 9, 0, 0x4F0001, 0},
                                                                          {18, 1, 0, 0x4F0001, 0}}));
  ASSERT_TRUE(rsc);
  ASSERT_GE(rsc->GetObjCount(), 19);
  HRSC h = H(rsc.get());
  for (int level : {0, 1, 2}) {
    SCOPED_TRACE(level);
    EXPECT_EQ(mapIsRsc3DParam(h, 19, level), 0);
    EXPECT_EQ(mapGetRsc3dObjectLibraryCode(h, 19, level), 0);
    EXPECT_EQ(mapGetRsc3DObjectKey(h, 19, level), 0);
    EXPECT_EQ(mapGetRsc3DParam(h, 19, level), nullptr);
    EXPECT_EQ(rsc->Get3DFunction(19, level), 0);
  }
  // The later reference to the listed library is bound.
  EXPECT_EQ(mapIsRsc3DParam(h, 18, 0), 1);
  EXPECT_EQ(mapGetRsc3dObjectLibraryCode(h, 18, 0), 1);
  EXPECT_EQ(mapGetRsc3DParam(h, 18, 0), mapGetRsc3DImageParam(h, 1, 0x4F0001));
  // Binding again (as after a library is added) answers the same.
  ASSERT_TRUE(Generate(dir_.file("more.p3d")));
  ASSERT_NE(rsc->Append3DLibrary(W(dir_.file("more.p3d")).c_str(), "More"), nullptr);
  EXPECT_EQ(mapIsRsc3DParam(h, 19, 0), 0);
  EXPECT_EQ(mapIsRsc3DParam(h, 18, 0), 1);

  // The save writes the bound references of the kinds.
  ASSERT_EQ(rsc->Save(1), 1);
  rsc->CloseRsc();
  auto again = OpenClassifier(path, {});
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Is3DParam(19, 0), 0);
  EXPECT_EQ(again->Get3DObjectKey(18, 0), 0x4F0001u);
  EXPECT_EQ(again->Get3DObjectLibraryCode(18, 0), 1);
}

TEST_F(P3DClassifier, DistanceIsSavedWithoutForce) {
  ASSERT_TRUE(Generate(dir_.file("far.p3d")));
  const std::string path = dir_.file("distance.rsc");
  auto rsc = OpenClassifier(path, WithLibraries({{"far.p3d", "F", 1}}, {{16, 1, 1, 0x4F0001, 10}}));
  ASSERT_TRUE(rsc);
  rsc->Save(1);
  ASSERT_EQ(rsc->IsModify(), 0);
  ASSERT_EQ(rsc->Set3DObjectDistance(16, 1, 99), 1);
  EXPECT_GT(rsc->IsModify(), 0);
  ASSERT_EQ(rsc->Save(0), 1);
  rsc->CloseRsc();
  auto again = OpenClassifier(path, {});
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Get3DObjectDistance(16, 1), 99);
  // A sign only at level 2 is kept by the save too.
  ASSERT_EQ(again->Set3DImageToObject(18, 2, 1, 0x4F0000), 1);
  ASSERT_EQ(again->Save(0), 1);
  again->CloseRsc();
  auto third = OpenClassifier(path, {});
  ASSERT_TRUE(third);
  EXPECT_EQ(third->Is3DParam(18, 2), 1);
}

TEST_F(P3DClassifier, TexturesAreClearedFromTheImagesThatUseThem) {
  ASSERT_TRUE(Generate(dir_.file("tex.p3d")));
  auto rsc = OpenClassifier(dir_.file("tex.rsc"), WithLibraries({{"tex.p3d", "T", 1}}));
  ASSERT_TRUE(rsc);
  HRSC h = H(rsc.get());
  TEditTree tree;
  ASSERT_TRUE(tree.Create() && tree.AppendFunctionWithInit(2));
  ASSERT_EQ(tree.AppendNodeWithInit(1, 2), 1);
  ASSERT_EQ(tree.AppendNodeWithInit(1, 3), 2);
  ASSERT_EQ(tree.DescribeCount(), 2);
  char* d1 = tree.GetDescribe(1);
  d1[6] = 1;
  rsc::Put32(d1 + 112, 0x540000);
  std::vector<char> params(reinterpret_cast<char*>(tree.Address()), reinterpret_cast<char*>(tree.Address()) + tree.Length());
  const int a = mapCreateRsc3DImage(h, 1, 0, int(params.size()), params.data(), "A");
  const int b = mapCreateRsc3DImageUn(h, 1, 0, int(params.size()), params.data(), nullptr);
  ASSERT_EQ(a, 3);
  ASSERT_EQ(b, 4);
  RECHEAD head{};
  ASSERT_EQ(mapTakeRscRecordHead(h, 4, 1, 1, &head), 4);
  EXPECT_STREQ(head.Name, "");
  EXPECT_EQ(head.Key, 0x4F0003u);
  EXPECT_EQ(mapTakeRscTexture(h, 1), mapTakeRscTextureEx(h, 1, 1));
  EXPECT_EQ(mapTakeRsc3DMaterial(h, 1), nullptr);  // other record 1 is a rule
  EXPECT_EQ(mapTakeRsc3DMaterialEx(h, 2, 1), rsc->Take3DMaterial(1, 2));
  EXPECT_EQ(mapGetRsc3DRuleDistance(h, 1, 0, 1), 100);
  EXPECT_EQ(mapGetRsc3DRuleDistance(h, 1, 0x520001, 2), 200);
  EXPECT_EQ(mapGetRsc3DRuleDistance(h, 1, 0, 3), 0);

  // Texture numbers are bound by key; two images use the texture.
  rsc->AdjustRecordWithTexture(1);
  const char* stored = mapGetRsc3DImageParam(h, 1, 0x4F0002);
  EXPECT_EQ(mapGetRsc3DParamTextureCount(h, stored), 2);
  EXPECT_EQ(mapGetRsc3DParamTextureByNumber(h, 1, stored, 1), mapTakeRscTexture(h, 1));
  EXPECT_EQ(rsc->Used3DTexture(1, 0x540000), 2);
  EXPECT_EQ(mapDeleteRsc3DImageFromObject(h, 16, 0), 1);
  EXPECT_EQ(rsc->Delete3DTexture(1, 0x540000), 1);
  EXPECT_EQ(rsc->Used3DTexture(1, 0x540000), 0);
  const char* d = mapGetRsc3DParamDescByNumber(h, 0, stored, 1);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d[6], 0);
  EXPECT_EQ(d[4], 1);
  EXPECT_EQ(rsc::Get32(d + 112), 0u);
  EXPECT_EQ(P3DTable().GetRecord(rsc->Get3DLibraryFileNumber(1), 3, 1)->State, kRecordChanged);

  // Marks: a default mark is an image of value 2; replacing its mark makes it type 6.
  const int key = mapCreateRsc3DDefaultMark(h, 1, "Mark");
  ASSERT_EQ(key, 0x4F0004);
  const char* mark = mapGetRsc3DImageParam(h, 1, key);
  TDrawTree reader(const_cast<char*>(mark));
  DTREEPLACE f1{1, 0, 0, 0};
  std::vector<char> body(reader.PartAddress(&f1) + 16, reader.PartAddress(&f1) + reader.PartLength(&f1));
  ASSERT_GE(body.size(), 136u);
  EXPECT_EQ(mapReplaceRsc3DMark(h, 1, key, 1, body.data(), int(body.size())), key);
  EXPECT_EQ(mapTakeRscKeyRecordHead(h, 1, key)->Type, 6u);
  double bottom = -1, height = -1;
  mapGetObjectRsc3DHeight(h, 1, key, &bottom, &height);
  EXPECT_GE(height, 0);
}

TEST_F(P3DClassifier, SemanticsNameTheirLibrary) {
  ASSERT_TRUE(Generate(dir_.file("houses.p3d")));
  RscFileLayout layout = WithLibraries({{"houses.p3d", "H", 1}});
  RscSemanticLayout sem = SemanticLayout(700, 0, "Model", "MODEL3D", 32);
  sem.fullName = "Model P3D#houses";
  layout.semantics.push_back(sem);
  auto rsc = OpenClassifier(dir_.file("sem.rsc"), layout);
  ASSERT_TRUE(rsc);
  EXPECT_EQ(rsc->Get3DLibCode(700), 1);
  EXPECT_EQ(mapGetRscSemantic3DListCount(H(rsc.get()), 1), 0);  // not flagged as 3D
  ASSERT_TRUE(rsc->SetSemantic3DListFlag(700));
  EXPECT_EQ(mapGetRscSemantic3DListCount(H(rsc.get()), 1), 1);
  int32_t codes[2] = {};
  EXPECT_EQ(mapGetRscSemantic3DList(H(rsc.get()), 1, codes, 2), 1);
  EXPECT_EQ(codes[0], 700);
  ASSERT_EQ(rsc->Error(0), 0);
  rsc->AppendPosSemantic(16, 700, 0);
  rsc->AppendPosSemantic(18, 700, 0);
  unsigned char marks[18] = {};
  EXPECT_EQ(mapGetRscAll3DSemObjects(H(rsc.get()), marks, 18), 1);  // kind 18 lies past the array
  EXPECT_EQ(marks[16], 1);
}

TEST_F(P3DClassifier, TexturePicturesAreCheckedWithoutChange) {
  auto rsc = OpenClassifier(dir_.file("bmp.rsc"), SmallClassifier());
  ASSERT_TRUE(rsc);
  // A 2 x 2 picture of 24 bits.
  Bytes bmp = {'B', 'M'};
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp.push_back(uint8_t(v >> (8 * i)));
  };
  auto put16 = [&](uint16_t v) {
    bmp.push_back(uint8_t(v));
    bmp.push_back(uint8_t(v >> 8));
  };
  put32(54 + 16), put32(0), put32(54), put32(40), put32(2), put32(2), put16(1), put16(24);
  put32(0), put32(16), put32(0), put32(0), put32(0), put32(0);
  bmp.resize(54 + 16, 0x7F);
  WriteBytes(dir_.file("t.bmp"), bmp);
  Bytes cut(bmp.begin(), bmp.end() - 4);
  WriteBytes(dir_.file("cut.bmp"), cut);
  WriteBytes(dir_.file("t.png"), {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13});
  const int before = rsc->IsModify();
  EXPECT_EQ(mapLoadRsc3DTexture(H(rsc.get()), dir_.file("t.bmp").c_str()), 1);
  EXPECT_EQ(mapLoadRsc3DTexture(0, dir_.file("cut.bmp").c_str()), 0);
  EXPECT_EQ(mapLoadRsc3DTexture(0, dir_.file("t.png").c_str()), 0);
  EXPECT_EQ(mapLoadRsc3DTexture(0, dir_.file("none.bmp").c_str()), 0);
  EXPECT_EQ(rsc->IsModify(), before);
}

// ---- Saving ----------------------------------------------------------------------------------------

TEST_F(P3DClassifier, EditsAreSavedWithTheClassifierAndABackCopy) {
  const std::string library = dir_.file("save.p3d");
  ASSERT_TRUE(Generate(library));
  const Bytes old = ReadBytes(library);
  const std::string path = dir_.file("save.rsc");
  auto rsc = OpenClassifier(path, WithLibraries({{"save.p3d", "S", 1}}));
  ASSERT_TRUE(rsc);
  ASSERT_EQ(rsc->Set3DImageName(1, 0x4F0001, "Barn"), 1);
  RECRULE rule{12, 1, 2};
  ASSERT_EQ(rsc->Create3DRule(1, &rule, "Far"), 0x520002u);
  ASSERT_EQ(rsc->Delete3DMaterial(1, 0x4D0000), 2);
  ASSERT_EQ(rsc->Set3DImageToObject(16, 0, 1, 0x4F0001), 1);

  // The disk filling up at any write of the save leaves the library as it
  // was.
  int nth = 1;
  for (; nth < 200; ++nth) {
    SetWriteFault(WriteFault::kDiskFull, nth);
    const int saved = rsc->Save(1);
    ClearWriteFault();
    if (saved) break;
    EXPECT_EQ(ReadBytes(library), old) << nth;
    TP3DFile check;
    EXPECT_EQ(check.Open(W(library).c_str(), 0), 1) << nth;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
      EXPECT_TRUE(entry.path().extension() == ".p3d" || entry.path().extension() == ".rsc" ||
                  entry.path().extension() == ".~3D")
          << entry.path();
  }
  ASSERT_LT(nth, 200);
  EXPECT_GT(nth, 2);  // the back copy and the library were written
  EXPECT_EQ(ReadBytes(dir_.file("save.~3D")), old);

  TP3DFile saved;
  ASSERT_EQ(saved.Open(W(library).c_str(), 0), 1);
  EXPECT_EQ(saved.GetHead()[16], 0);
  for (int table : {1, 2, 3}) saved.CreateRecTable(0, table);
  EXPECT_EQ(saved.GetObjParamRealCount(), 2);
  EXPECT_STREQ(saved.GetParam(2) + 16, "Barn");
  EXPECT_EQ(saved.GetOtherRecordRealCount(), 3);  // rule, other, new rule; the material left out
  EXPECT_EQ(saved.GetOtherNumberbyKey(0x4D0000), 0);
  EXPECT_NE(saved.GetOtherNumberbyKey(0x520002), 0);
  EXPECT_EQ(P3DTable().GetEditFlag(rsc->Get3DLibraryFileNumber(1)), 0);

  // The classifier keeps its reference; a library opened read-only is
  // never written.
  rsc->CloseRsc();
  auto again = OpenClassifier(path, {}, kRscReadOnly);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Get3DObjectKey(16, 0), 0x4F0001u);
  ScratchDir other("p3dro");
  ASSERT_TRUE(Generate(other.file("ro.p3d")));
  const Bytes roBytes = ReadBytes(other.file("ro.p3d"));
  auto writer = OpenClassifier(other.file("ro.rsc"), WithLibraries({{"ro.p3d", "R", 1}}));
  ASSERT_TRUE(writer);
  writer->CloseRsc();
  // (A second classifier opened read-only would share the writable file
  // already open; a fresh process would open it read-only.)
  TP3DFile readOnly;
  ASSERT_EQ(readOnly.Open(W(other.file("ro.p3d")).c_str(), kRscReadOnly), 1);
  EXPECT_EQ(readOnly.GetWriteFlag(), 0);
  EXPECT_EQ(ReadBytes(other.file("ro.p3d")), roBytes);
}

TEST_F(P3DClassifier, AReadOnlyFileOpensWithoutWriting) {
  const std::string library = dir_.file("locked.p3d");
  ASSERT_TRUE(Generate(library));
  std::filesystem::permissions(library, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  const Bytes old = ReadBytes(library);
  RunBoundByFileModes([&] {
    ASSERT_NE(access(library.c_str(), W_OK), 0);
    auto rsc = OpenClassifier(dir_.file("locked.rsc"), WithLibraries({{"locked.p3d", "L", 1}}));
    ASSERT_TRUE(rsc);
    const int number = rsc->Get3DLibraryFileNumber(1);
    ASSERT_NE(number, 0);
    EXPECT_EQ(P3DTable().GetWriteFlag(number), 0);
    ASSERT_EQ(rsc->Set3DImageName(1, 0x4F0001, "Barn"), 1);
    EXPECT_EQ(rsc->Save(1), 1);
  });
  EXPECT_EQ(ReadBytes(library), old);
  EXPECT_FALSE(std::filesystem::exists(dir_.file("locked.~3D")));
}

}  // namespace
}  // namespace kst::test
