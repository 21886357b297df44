// Creation of maps, of further sheets, of temporary maps and of temporary
// sheet copies: what a created map holds after reopening, where its
// classifier goes, and that a refused creation leaves nothing behind.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>

#include <sys/wait.h>
#include <unistd.h>

#include "common/map_writer.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_folders.h"
#include "foundation/kst_messages.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_storage_list.h"

namespace kst {
namespace {

namespace fs = std::filesystem;

int gAnswer = 7;
int gAsked = 0;
int Answer(intptr_t, HWND, const WCHAR*, const WCHAR*, int) {
  ++gAsked;
  return gAnswer;
}

// Every file below a folder, as paths relative to it.
std::vector<std::string> Tree(const std::string& folder) {
  std::vector<std::string> files;
  if (!fs::exists(folder)) return files;
  for (const auto& e : fs::recursive_directory_iterator(folder)) files.push_back(fs::relative(e.path(), folder).string());
  std::sort(files.begin(), files.end());
  return files;
}

class MapCreateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldMessages_ = SetMessageEnable(0);
    rsc_ = test::SmallClassifier().Build();
    fs::create_directories(dir_.file("rsc"));
    test::WriteBytes(dir_.file("rsc/city.rsc"), rsc_);
  }
  void TearDown() override {
    SetMessageEnable(oldMessages_);
    SetMessageBoxCall(nullptr, 0);
    SetCommonRscFolderUn(u"");
  }

  // A sheet map register: scale 1:10 000, unit 0.5 m, a 1 km sheet.
  static TMapRegister SheetRegister(const char* nomenclature = "N-1", double x = 6000000, double y = 500000) {
    TMapRegister reg(1);
    reg.Scale = 10000;
    reg.RealPlace = 0;
    reg.DeviceCapability = 20000;
    std::strcpy(reg.Name, "Town");
    std::strcpy(reg.List.Nomenclature, nomenclature);
    reg.List.X1 = x, reg.List.Y1 = y;
    reg.List.X2 = x + 1000, reg.List.Y2 = y;
    reg.List.X3 = x + 1000, reg.List.Y3 = y + 1000;
    reg.List.X4 = x, reg.List.Y4 = y + 1000;
    return reg;
  }
  static TMapRegister UserRegister() {
    TMapRegister reg(1);
    reg.Scale = 10000;
    reg.RealPlace = 1;
    reg.DeviceCapability = -1;
    return reg;
  }
  std::u16string W(const std::string& path) const { return Utf8ToUtf16(path); }

  test::ScratchDir dir_{"vectormap_create"};
  std::vector<unsigned char> rsc_;
  int oldMessages_ = 0;
};

// A created sheet map opens again through the reader with the register,
// borders, origin and files the creation gave it, and its sheet files are
// those a fresh sheet of the fixture writer has.
TEST_F(MapCreateTest, CreatedSheetMapReopensWithItsBorders) {
  const std::string maps = dir_.file("maps");
  TMapRegister reg = SheetRegister();
  {
    TMap map;
    ASSERT_NE(map.CreateData(W(maps + "/town.sit").c_str(), W(dir_.file("rsc/city.rsc")).c_str(), &reg, nullptr,
                             nullptr),
              0)
        << map.GetError();
    EXPECT_EQ(map.Count(), 1);
    EXPECT_GT(map.GetRscIdent(), 0);
    EXPECT_EQ(map.GetStorage()->GetRscIdent(), map.GetRscIdent());
    EXPECT_EQ(map.ZeroX(), 6000000 - 200);
    EXPECT_EQ(map.GetMetInDis(), 0.5);
  }
  EXPECT_EQ(test::ReadBytes(maps + "/city.rsc"), rsc_) << "the classifier is copied beside the map";
  TMap map;
  ASSERT_EQ(map.OpenData(W(maps + "/town.sit").c_str()), 1) << map.GetMapError();
  TMapStorage* s = map.GetStorage();
  ASSERT_EQ(map.Count(), 1);
  EXPECT_EQ(map.GetMetInDis(), 0.5) << "the unit size, also after reopening";
  EXPECT_EQ(map.ZeroX(), 6000000 - 200);
  EXPECT_STREQ(s->GetRscName(), "city.rsc");
  EXPECT_EQ(s->Scale(), 10000);
  SHEETDESC* d = map.GetListDesc(1);
  EXPECT_STREQ(d->HeadFile, "town.hdr");
  EXPECT_STREQ(d->MetricFile, "town.dat");
  EXPECT_STREQ(d->Register.Nomenclature, "N-1");
  EXPECT_STREQ(d->Register.ListName, "town");
  // The sheet frame is its corners (no margin at 1:10 000); the map frame
  // reaches 50 m beyond it on the south, west and north sides.
  EXPECT_EQ(d->FrameMetres[0], 6000000);
  EXPECT_EQ(d->FrameMetres[3], 501000);
  EXPECT_EQ(s->X1m(), 6000000 - 50);
  EXPECT_EQ(s->Y1m(), 500000 - 50);
  EXPECT_EQ(s->X2m(), 6001000 + 50);
  EXPECT_EQ(s->Y2m(), 501000);
  // Frames in map units count from the zero point; the origin lies 6400
  // units south and west of the south-west corner.
  EXPECT_EQ(d->FrameUnits[0], 200 / 0.5);
  EXPECT_EQ(d->FrameUnits[2], 1200 / 0.5);
  EXPECT_EQ(d->OriginX, 200 / 0.5 - 6400);
  EXPECT_EQ(d->OriginY, 200 / 0.5 - 6400);
  DFRAME frame{};
  ASSERT_EQ(map.GetListFrame(1, &frame), 1);
  EXPECT_EQ(frame.X1, 6000000);
  EXPECT_EQ(frame.Y2, 501000);
  ASSERT_EQ(map.OpenList(1), 1);
  EXPECT_EQ(map.GetObjectCount(1), 0);
  test::SheetFilesImage fresh = test::BuildSheetFiles({});
  std::vector<unsigned char> head = test::ReadBytes(maps + "/town.hdr");
  ASSERT_GE(head.size(), 48u);
  head.resize(48);
  fresh.head[0] = 'H';  // the locked first bytes hold the signature
  EXPECT_EQ(std::vector<unsigned char>(head.begin() + 4, head.end()),
            std::vector<unsigned char>(fresh.head.begin() + 4, fresh.head.end()));
  EXPECT_EQ(test::ReadText(maps + "/town.dat").substr(0, 3), "DAT");
  // The log holds the creation of the sheet.
  EXPECT_NE(test::ReadText(maps + "/LOG/town.sit.LOG").find("CREATING SHEET : 1, N-1"), std::string::npos);
}

// The first sheet's files take the map's name when the register names none
// (and always on user maps); a name with a foreign extension keeps it.
TEST_F(MapCreateTest, FirstSheetFilesFollowTheMapName) {
  struct Case {
    const char* map;
    bool user;
    const char* head;
  } cases[] = {{"town.sit", false, "town.hdr"},
               {"town", false, "town.hdr"},
               {"town.tml.sit", false, "town.tml.hdr"},
               {"site.sit", true, "site.shd"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map);
    TMapRegister reg = c.user ? UserRegister() : SheetRegister();
    TMap map;
    ASSERT_NE(map.CreateData(W(dir_.file(c.map)).c_str(), W(dir_.file("rsc/city.rsc")).c_str(), &reg, nullptr, nullptr),
              0);
    EXPECT_STREQ(map.GetListDesc(1)->HeadFile, c.head);
    map.CloseData();
    EXPECT_TRUE(fs::exists(dir_.file(c.head)));
    ASSERT_EQ(map.OpenData(W(dir_.file(c.map)).c_str()), 1);
    ASSERT_EQ(map.OpenList(1), 1);
  }
}

// A single-file user map is created in one file and opens again.
TEST_F(MapCreateTest, SingleFileUserMap) {
  TMapRegister reg = UserRegister();
  reg.RealPlace = 2;
  const std::u16string name = W(dir_.file("one.sitx"));
  {
    TMap map;
    ASSERT_NE(map.CreateData(name.c_str(), W(dir_.file("rsc/city.rsc")).c_str(), &reg, nullptr, nullptr), 0)
        << map.GetError();
    EXPECT_EQ(map.IsSitX(), 1);
    EXPECT_EQ(map.Count(), 1);
  }
  TMap map;
  ASSERT_EQ(map.OpenData(name.c_str()), 1);
  EXPECT_EQ(map.IsSitX(), 1);
  EXPECT_EQ(map.OpenList(1), 1);
  EXPECT_EQ(map.GetObjectCount(1), 0);
  EXPECT_FALSE(fs::exists(dir_.file("one.shd"))) << "no sheet files beside it";
}

// Where the classifier of a new map comes from, and when the file beside
// the map is replaced.
TEST_F(MapCreateTest, ClassifierPlacement) {
  std::vector<unsigned char> other = rsc_;
  other.push_back(0);  // another length: a different classifier
  struct Case {
    const char* name;
    const char* rsc;         // relative to the scratch folder, or bare
    bool besideDifferent;    // a different city.rsc lies beside the map
    bool common;             // the common classifier folder is rsc/
    int messages, answer;
    bool made;
    bool besideAfter;        // a classifier lies beside the map afterwards
    bool besideIsOther;      // ... and it is the different one
  } cases[] = {
      {"bare name, nothing beside, no common folder", "city.rsc", false, false, 0, 0, false, false, false},
      {"bare name from the common folder", "city.rsc", false, true, 0, 0, true, false, false},
      {"full name, nothing beside: copied", "rsc/city.rsc", false, false, 0, 0, true, true, false},
      {"different file beside, messages off: kept, refused", "rsc/city.rsc", true, false, 0, 0, false, true, true},
      {"different file beside, answer No: kept and used", "rsc/city.rsc", true, false, 1, 7, true, true, true},
      {"different file beside, answer Yes: replaced", "rsc/city.rsc", true, false, 1, 6, true, true, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string maps = dir_.file("m" + std::to_string(n++));
    fs::create_directories(maps);
    if (c.besideDifferent) test::WriteBytes(maps + "/city.rsc", other);
    SetCommonRscFolderUn(c.common ? W(dir_.file("rsc/")).c_str() : u"");
    SetMessageEnable(c.messages);
    gAnswer = c.answer;
    gAsked = 0;
    SetMessageBoxCall(Answer, 0);
    std::string rsc = std::strchr(c.rsc, '/') ? dir_.file(c.rsc) : c.rsc;
    TMapRegister reg = SheetRegister();
    TMap map;
    int made = map.CreateData(W(maps + "/town.sit").c_str(), W(rsc).c_str(), &reg, nullptr, nullptr);
    SetMessageEnable(0);
    EXPECT_EQ(made != 0, c.made);
    EXPECT_EQ(gAsked, c.messages && c.besideDifferent ? 1 : 0);
    EXPECT_EQ(fs::exists(maps + "/city.rsc"), c.besideAfter);
    if (c.besideAfter) {
      EXPECT_EQ(test::ReadBytes(maps + "/city.rsc") == other, c.besideIsOther);
    }
    if (!c.made) {
      std::vector<std::string> expected;
      if (c.besideDifferent) expected.push_back("city.rsc");
      EXPECT_EQ(Tree(maps), expected) << "nothing of the map is left";
    }
  }
}

// Names that cannot be a map or a classifier, and maps open elsewhere, are
// refused before anything is written.
TEST_F(MapCreateTest, RefusedCreationsLeaveNothing) {
  fs::create_directories(dir_.file("z/folder.sit"));
  const std::string rsc = dir_.file("rsc/city.rsc");
  struct Case {
    std::string map, rsc;
    int error;
  } cases[] = {{dir_.file("z/.."), rsc, 60040},
               {dir_.file("z/."), rsc, 60040},
               {dir_.file("z/"), rsc, 60040},
               {dir_.file("z/folder.sit"), rsc, 60040},
               {dir_.file("z/town.sit"), dir_.file("rsc/.."), 60040},
               {dir_.file("z/town.sit"), "..", 60040},
               {dir_.file("z/missing/deeper/town.sit"), rsc, 60011}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map + " " + c.rsc);
    TMapRegister reg = SheetRegister();
    TMap map;
    EXPECT_EQ(map.CreateData(W(c.map).c_str(), W(c.rsc).c_str(), &reg, nullptr, nullptr), 0);
    EXPECT_EQ(map.GetError(), c.error);
    EXPECT_EQ(map.GetStorage(), nullptr);
    EXPECT_EQ(Tree(dir_.file("z")), std::vector<std::string>{"folder.sit"});
  }
  TMap map;
  TMapRegister reg = SheetRegister();
  EXPECT_EQ(map.CreateData(static_cast<const char16_t*>(nullptr), W(rsc).c_str(), &reg, nullptr, nullptr), 0);
  EXPECT_EQ(map.CreateData(W(dir_.file("z/a.sit")).c_str(), nullptr, &reg, nullptr, nullptr), 0);
  EXPECT_EQ(map.CreateData(W(dir_.file("z/a.sit")).c_str(), W(rsc).c_str(), nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(map.CreateTempMap(nullptr), 0);
  EXPECT_EQ(Tree(dir_.file("z")), std::vector<std::string>{"folder.sit"});
}

// Registers out of every range are contained: the creation either fails
// with nothing left or makes a map that opens again.
TEST_F(MapCreateTest, WildRegistersAreContained) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    int scale, device, place;
    double corner;
  } cases[] = {{"NaN corners", 10000, 20000, 0, nan},        {"infinite corners", 10000, 20000, 0, inf},
               {"huge corners", 10000, 1, 0, 1e300},         {"scale 0", 0, 20000, 0, 6000000},
               {"negative scale", -5, 20000, 0, 6000000},    {"device 0", 10000, 0, 0, 6000000},
               {"huge device", 10000, 2000000000, 0, -1e12}, {"user map, NaN", 10000, -7, 1, nan},
               {"place kind 9", 10000, 1, 9, 0}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMapRegister reg = SheetRegister();
    reg.Scale = c.scale;
    reg.DeviceCapability = c.device;
    reg.RealPlace = c.place;
    double* corners = &reg.List.X1;
    for (int i = 0; i < 8; ++i) corners[i] = c.corner + (i % 2 ? 0 : 1000.0 * (i / 4));
    const std::string folder = dir_.file("w" + std::to_string(n++));
    fs::create_directories(folder);
    TMap map;
    const int made = map.CreateData(W(folder + "/wild.sit").c_str(), W(dir_.file("rsc/city.rsc")).c_str(), &reg,
                                    nullptr, nullptr);
    map.CloseData();
    if (made) {
      ASSERT_EQ(map.OpenData(W(folder + "/wild.sit").c_str()), 1);
      EXPECT_EQ(map.OpenList(1), 1);
      DFRAME f{};
      map.GetListFrame(1, &f);
    } else {
      EXPECT_FALSE(fs::exists(folder + "/wild.sit"));
    }
  }
}

// A map open in another map object cannot be created anew: 60011, and the
// open map keeps its files as they were.
TEST_F(MapCreateTest, OpenMapIsNotCreatedAnew) {
  TMapRegister reg = SheetRegister();
  TMap open;
  const std::u16string name = W(dir_.file("open.sit"));
  ASSERT_NE(open.CreateData(name.c_str(), W(dir_.file("rsc/city.rsc")).c_str(), &reg, nullptr, nullptr), 0);
  const std::vector<unsigned char> passport = test::ReadBytes(dir_.file("open.sit"));
  const std::vector<unsigned char> heads = test::ReadBytes(dir_.file("open.hdr"));
  TMap again;
  TMapRegister other = SheetRegister("N-9", 7000000, 600000);
  EXPECT_EQ(again.CreateData(name.c_str(), W(dir_.file("rsc/city.rsc")).c_str(), &other, nullptr, nullptr), 0);
  EXPECT_EQ(again.GetError(), 60011);
  EXPECT_EQ(test::ReadBytes(dir_.file("open.sit")), passport);
  EXPECT_EQ(test::ReadBytes(dir_.file("open.hdr")), heads);
  EXPECT_EQ(open.Count(), 1);
  EXPECT_STREQ(open.GetListDesc(1)->Register.Nomenclature, "N-1");
}

// Further sheets: a sheet map takes them into its border; a user map takes
// a second sheet and refuses a third; a sheet whose files cannot be made is
// dropped with its files, and the map is as it was saved.
TEST_F(MapCreateTest, AddingSheets) {
  const std::string rsc = dir_.file("rsc/city.rsc");
  {
    TMapRegister reg = SheetRegister();
    TMap map;
    ASSERT_NE(map.CreateData(W(dir_.file("sheets.sit")).c_str(), W(rsc).c_str(), &reg, nullptr, nullptr), 0);
    TMapRegister second = SheetRegister("N-2", 6001000, 500000);
    std::strcpy(second.List.FileName, "north");
    EXPECT_EQ(map.CreateList(&second.List, nullptr, 1), 2);
    EXPECT_EQ(map.GetStorage()->X2m(), 6002000) << "north side taken in without margin";
    EXPECT_EQ(map.GetStorage()->X1m(), 6000000 - 50);
    // A third sheet whose head file name is taken by a folder.
    fs::create_directories(dir_.file("blocked.hdr"));
    TMapRegister third = SheetRegister("N-3", 6002000, 500000);
    std::strcpy(third.List.FileName, "blocked");
    EXPECT_EQ(map.CreateList(&third.List, nullptr, 1), 0);
    EXPECT_EQ(map.Count(), 2);
    EXPECT_EQ(map.GetStorage()->X2m(), 6002000);
    EXPECT_FALSE(fs::exists(dir_.file("blocked.dat")));
    // A sheet naming the files of sheet 1 would empty them: refused, and
    // sheet 1 keeps its files.
    const std::vector<unsigned char> heads = test::ReadBytes(dir_.file("sheets.hdr"));
    TMapRegister twin = SheetRegister("N-4", 6003000, 500000);
    std::strcpy(twin.List.FileName, "sheets");
    EXPECT_EQ(map.CreateList(&twin.List, nullptr, 1), 0);
    EXPECT_EQ(map.Count(), 2);
    EXPECT_EQ(test::ReadBytes(dir_.file("sheets.hdr")), heads);
    EXPECT_TRUE(fs::exists(dir_.file("sheets.dat")));
  }
  TMap map;
  ASSERT_EQ(map.OpenData(W(dir_.file("sheets.sit")).c_str()), 1);
  ASSERT_EQ(map.Count(), 2);
  EXPECT_STREQ(map.GetListDesc(2)->HeadFile, "north.hdr");
  EXPECT_NE(test::ReadText(dir_.file("LOG/sheets.sit.LOG")).find("CREATING SHEET : 2, N-2"), std::string::npos);
  ASSERT_EQ(map.OpenList(2), 1);
  map.CloseData();

  TMapRegister user = UserRegister();
  ASSERT_NE(map.CreateData(W(dir_.file("user.sit")).c_str(), W(rsc).c_str(), &user, nullptr, nullptr), 0);
  std::strcpy(user.List.FileName, "user2");
  EXPECT_EQ(map.CreateList(&user.List, nullptr, 0), 2) << map.GetError();
  EXPECT_EQ(map.CreateList(&user.List, nullptr, 0), -1);
  EXPECT_EQ(map.Count(), 2);
  // The second sheet has files of its own beside the passport-named first.
  char16_t first[1024], second[1024];
  ASSERT_EQ(map.GetStorage()->GetHeadName(1, first, sizeof first), 1);
  ASSERT_EQ(map.GetStorage()->GetHeadName(2, second, sizeof second), 1);
  EXPECT_TRUE(Utf16ToUtf8(first).ends_with("/user.shd"));
  EXPECT_TRUE(Utf16ToUtf8(second).ends_with("/user2.shd"));
  EXPECT_EQ(map.OpenList(1), 1);
  EXPECT_EQ(map.OpenList(2), 1);
  EXPECT_EQ(map.CreateList(nullptr, nullptr, 0), 0);
}

// Temporary maps live in the temporary folder and vanish with the map
// object; one shaped like another map takes its register.
TEST_F(MapCreateTest, TemporaryMapsVanishWhenClosed) {
  const std::u16string rsc = W(dir_.file("rsc/city.rsc"));
  std::vector<std::u16string> files;
  {
    TMap map;
    ASSERT_EQ(map.CreateTempMap(rsc.c_str()), 1);
    EXPECT_EQ(map.IsTempMap(), 1);
    EXPECT_TRUE(SameNameNoCase(FolderOf(map.GetMapName()), TempFolderWide()));
    EXPECT_EQ(map.GetStorage()->IsRealPlace(), 1);
    EXPECT_EQ(map.GetStorage()->Scale(), 100000);
    files = map.GetStorage()->MapFileNames();
    ASSERT_GE(files.size(), 2u);
    EXPECT_TRUE(FileExists(files[0])) << "the passport";
    EXPECT_TRUE(FileExists(files[1])) << "the heads";
    EXPECT_EQ(StorageList().ItemByStorage(map.GetStorage()), 0) << "never shared";
  }
  for (const auto& f : files) EXPECT_FALSE(FileExists(f)) << Utf16ToUtf8(f);

  TMapRegister reg = SheetRegister();
  TMap source;
  ASSERT_NE(source.CreateData(W(dir_.file("src.sit")).c_str(), rsc.c_str(), &reg, nullptr, nullptr), 0);
  TMap temp;
  ASSERT_EQ(temp.OpenData(W(dir_.file("src.sit")).c_str()), 1);
  ASSERT_EQ(temp.CreateTempMapForMap(&source, 0), 1);
  EXPECT_EQ(temp.GetStorage()->GetPrecision(), 2) << "maximum precision of plane coordinates";
  EXPECT_EQ(temp.GetStorage()->Scale(), 10000);
  files = temp.GetStorage()->MapFileNames();
  temp.CloseData();
  for (const auto& f : files) EXPECT_FALSE(FileExists(f)) << Utf16ToUtf8(f);
}

// A temporary sheet copy takes the source sheet's register, classifier and
// datum, lives in "TempList" beside the source and holds no objects; an
// existing "TempList" is used and kept.
TEST_F(MapCreateTest, TemporarySheetOfAnotherMap) {
  TMapRegister reg = SheetRegister("N-7");
  reg.EllipsoideKind = 1;
  DATUMPARAM datum{};
  datum.DX = 25;
  TMap source;
  ASSERT_NE(source.CreateData(W(dir_.file("src.sit")).c_str(), W(dir_.file("rsc/city.rsc")).c_str(), &reg, &datum,
                              nullptr),
            0);
  for (bool existing : {false, true}) {
    SCOPED_TRACE(existing);
    if (existing) fs::create_directories(dir_.file("TempList"));
    TMap temp;
    ASSERT_NE(temp.CreateTempList(&source, 1, 0, nullptr), 0) << temp.GetError();
    EXPECT_EQ(temp.IsRemoveFolder(), existing ? 0 : 1);
    EXPECT_TRUE(SameNameNoCase(temp.GetMapFolder(), W(dir_.file("TempList/"))));
    EXPECT_EQ(temp.GetRscIdent(), source.GetRscIdent());
    EXPECT_STREQ(temp.GetListDesc(1)->Register.Nomenclature, "N-7");
    EXPECT_EQ(temp.GetListDesc(1)->Register.X3, 6001000);
    EXPECT_EQ(temp.GetMapDatum()->DX, 25);
    EXPECT_EQ(temp.GetObjectCount(1), 0);
    std::vector<std::u16string> files = temp.GetStorage()->MapFileNames();
    temp.CloseData();
    for (const auto& f : files) DeleteFile(f);
    DeleteFile(std::u16string(FolderOf(files[0])) + u"LOG/" + std::u16string(NameOf(files[0])) + u".LOG");
  }
  TMap temp;
  EXPECT_EQ(temp.CreateTempList(&source, 0, 0, nullptr), 0);
  EXPECT_EQ(temp.CreateTempList(nullptr, 1, 0, nullptr), 0);
}

}  // namespace
}  // namespace kst

namespace kst {
namespace {

// A creation whose k-th write fails, or whose process ends at its k-th
// write, either reports failure or leaves a map that opens whole; a
// reported success always reopens.
TEST_F(MapCreateTest, CreationSurvivesAFailedWriteAtEveryStep) {
  const std::u16string rsc = W(dir_.file("rsc/city.rsc"));
  int made = 0;
  for (int k = 1; k <= 60; ++k) {
    SCOPED_TRACE(k);
    const std::string folder = dir_.file("k" + std::to_string(k));
    fs::create_directories(folder);
    const std::u16string name = W(folder + "/town.sit");
    TMapRegister reg = SheetRegister();
    int result = 0;
    {
      TMap map;
      SetWriteFault(WriteFault::kFail, k);
      result = map.CreateData(name.c_str(), rsc.c_str(), &reg, nullptr, nullptr);
      ClearWriteFault();
    }
    TMap again;
    const int opens = again.OpenData(name.c_str());
    if (result) {
      ++made;
      ASSERT_EQ(opens, 1) << "a reported success reopens";
      EXPECT_EQ(again.Count(), 1);
      EXPECT_EQ(again.OpenList(1), 1);
      EXPECT_EQ(again.GetObjectCount(1), 0);
    } else {
      EXPECT_EQ(opens, 0);
      EXPECT_FALSE(fs::exists(folder + "/town.sit")) << "a failed creation takes its passport back";
      EXPECT_FALSE(fs::exists(folder + "/town.hdr"));
    }
  }
  EXPECT_GT(made, 0);
}

// The same with the process ending at the k-th write: nothing written
// after it, no files closed.
TEST_F(MapCreateTest, CreationCutAtEveryWriteLeavesNoBrokenMap) {
  const std::u16string rsc = W(dir_.file("rsc/city.rsc"));
  for (int k = 1; k <= 40; ++k) {
    SCOPED_TRACE(k);
    const std::string folder = dir_.file("c" + std::to_string(k));
    fs::create_directories(folder);
    const std::u16string name = W(folder + "/town.sit");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      TMapRegister reg = SheetRegister();
      auto* map = new TMap();  // never closed: the process ends
      SetWriteFault(WriteFault::kDiskFull, k);
      int made = map->CreateData(name.c_str(), rsc.c_str(), &reg, nullptr, nullptr);
      _exit(made ? 3 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    TMap again;
    if (again.OpenData(name.c_str())) {
      EXPECT_EQ(again.Count(), 1);
      EXPECT_EQ(again.OpenList(1), 1);
      EXPECT_EQ(again.GetObjectCount(1), 0);
    } else {
      EXPECT_NE(WEXITSTATUS(status), 3) << "a reported success must open";
    }
  }
}

}  // namespace
}  // namespace kst
