// Appending the sheets of one map to another: files taken over as they are
// between maps of one coordinate system, objects converted otherwise, the
// messages and log lines of each sheet, and the frame check of a sheet.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/cs2cs.h"
#include "common/edit_map.h"
#include "common/map_writer.h"
#include "common/oracle.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "objects/kst_maplist.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "platform/kst_window.h"
#include "vectormap/kst_map.h"

namespace kst {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
constexpr double kDegree = 3.14159265358979323846 / 180;

struct Message {
  UINT message;
  int wparam, lparam;
  bool operator==(const Message&) const = default;
};
std::vector<Message>* gMessages = nullptr;

// Records the per-sheet messages; the per-object progress is counted.
int gProgress = 0;
LRESULT Record(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == 0x585) ++gProgress;
  else if (gMessages) gMessages->push_back({message, int(wparam), int(lparam)});
  return 0;
}

// A map of the given system in its own folder: sheets of lines (n per
// sheet) in a 1 km sheet 3.2 km north and east of the zero point.
struct MapShape {
  std::string folder, file;
  int scale = 10000;
  int mapType = 15;
  double axisDegrees = 39;
  int sheets = 1;
  int objects = 3;
  int placeKind = 0;
  std::vector<unsigned char> graphics;  // given to the first object of sheet 1
};

class MapAppendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldMessages_ = SetMessageEnable(0);
    InstallVectorMapServices();
    RegisterWindow(kWindow, Record);
    gMessages = &messages_;
    gProgress = 0;
  }
  void TearDown() override {
    gMessages = nullptr;
    RegisterWindow(kWindow, nullptr);
    SetMessageEnable(oldMessages_);
  }

  std::u16string Write(const MapShape& shape) {
    const std::string folder = dir_.file(shape.folder);
    fs::create_directories(folder);
    test::PassportLayout l;
    l.mapName = shape.file;
    l.rscName = "map.rsc";
    l.scale = shape.scale;
    l.deviceCapability = 20000;
    l.zeroX = 6000000;
    l.zeroY = 400000;
    l.placeKind = shape.placeKind;
    test::SetTransverseMercator(l, shape.axisDegrees);
    l.mapType = shape.mapType;
    std::vector<std::vector<test::SheetObjectLayout>> sheets;
    for (int s = 1; s <= shape.sheets; ++s) {
      test::PassportSheetLayout sheet = test::SheetFilesLayout(shape.file + std::to_string(s));
      sheet.nomenclature = sheet.name = shape.file + std::to_string(s);
      // The sheet origin the library derives from the south-west corner
      // (6400 units inside it) is the writer's, 0.
      const double corners[8] = {6003200, 403200, 6004200, 403200, 6004200, 404200, 6003200, 404200};
      std::memcpy(sheet.corners, corners, sizeof corners);
      const double frame[4] = {6003200, 403200, 6004200, 404200};
      std::memcpy(sheet.frame, frame, sizeof frame);
      l.sheets.push_back(sheet);
      std::vector<test::SheetObjectLayout> objects(static_cast<size_t>(shape.objects));
      for (int i = 0; i < shape.objects; ++i)
        objects[static_cast<size_t>(i)].points = {6500 + 100 * i + 10 * s, 6450, 6500 + 100 * i + 60, 6800 + 10 * s,
                                                  6500 + 100 * i + 90, 7300};
      if (s == 1 && !shape.graphics.empty() && !objects.empty()) objects[0].graphics = shape.graphics;
      sheets.push_back(objects);
    }
    const std::string name = test::WriteSheetMap(folder, shape.file + ".sit", l, sheets);
    test::WriteBytes(folder + "/map.rsc", test::SmallClassifier().Build());
    return Utf8ToUtf16(name);
  }
  static void Open(TMap& map, const std::u16string& name) {
    ASSERT_EQ(map.OpenData(name.c_str()), 1);
    for (int s = 1; s <= map.Count(); ++s) ASSERT_EQ(map.OpenList(s), 1);
  }

  static std::vector<std::vector<DOUBLEPOINT>> Points(TMap& map, int sheet) { return test::PlanePoints(map, sheet); }
  static std::string SheetFile(TMap& map, int sheet, int kind) {
    char16_t name[1024] = {};
    map.GetFilesName(sheet, kind, name, sizeof name);
    return Utf16ToUtf8(name);
  }

  static constexpr HWND kWindow = 0x5861;
  test::ScratchDir dir_{"objects_mapappend"};
  std::vector<Message> messages_;
  int oldMessages_ = 0;
};

TEST_F(MapAppendTest, MapsOfOneSystemTakeTheSheetFilesAsTheyAre) {
  TMap map, other;
  Open(map, Write({"a", "a"}));
  Open(other, Write({"b", "b", 10000, 15, 39, 2}));
  ASSERT_EQ(map.Append(&other, kWindow), 1);
  ASSERT_EQ(map.Count(), 3);
  for (int s = 1; s <= 2; ++s) {
    for (int kind = 1; kind <= 2; ++kind)
      EXPECT_EQ(test::ReadBytes(SheetFile(map, s + 1, kind)), test::ReadBytes(SheetFile(other, s, kind)));
    EXPECT_EQ(fs::path(SheetFile(map, s + 1, 1)).parent_path(), fs::path(dir_.file("a")));
    EXPECT_EQ(map.GetObjectCount(s + 1), 3);
  }
  EXPECT_EQ(messages_, (std::vector<Message>{{0x586, 1, 2}, {0x586, 2, 2}}));
  const std::string log = test::ReadText(Utf16ToUtf8(map.GetLogPath()) + "a.sit.LOG");
  EXPECT_NE(log.find("APPEND SHEET : 2"), std::string::npos);
  EXPECT_NE(log.find("APPEND SHEET : 3"), std::string::npos);
  // The appended sheets are in the saved passport.
  map.CloseData();
  Open(map, Utf8ToUtf16(dir_.file("a/a.sit")));
  EXPECT_EQ(map.Count(), 3);
  EXPECT_EQ(map.GetObjectCount(3), 3);
}

// Which maps count as one system: map type, scale and, for map types 1 and
// 2, axis meridians within 0.001 radians.
TEST_F(MapAppendTest, TheSystemRuleChoosesBetweenCopyingAndConverting) {
  struct Case {
    int mapType;
    double axisDelta;  // radians
    int scale;
    bool unchanged;
  } cases[] = {
      {1, 0.0005, 10000, true}, {1, 0.002, 10000, false}, {2, 0.002, 10000, false},
      {15, 0.002, 10000, true}, {15, 0, 25000, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    const std::string tag = std::to_string(n++);
    TMap map, other;
    Open(map, Write({"t" + tag, "t", 10000, c.mapType, 39}));
    Open(other, Write({"u" + tag, "u", c.scale, c.mapType, 39 + c.axisDelta / kDegree}));
    ASSERT_EQ(map.Append(&other, 0), 1);
    ASSERT_EQ(map.Count(), 2);
    EXPECT_EQ(test::ReadBytes(SheetFile(map, 2, 2)) == test::ReadBytes(SheetFile(other, 1, 2)), c.unchanged);
    EXPECT_EQ(map.GetObjectCount(2), 3);
  }
}

// Objects appended from another projection land where cs2cs puts them.
TEST_F(MapAppendTest, ConvertedObjectsAgreeWithCs2cs) {
  KST_NEED(test::HaveCs2cs(), "proj-bin (cs2cs)");
  TMap map, other;
  Open(map, Write({"p", "p", 10000, 15, 39}));
  Open(other, Write({"q", "q", 25000, 15, 40}));
  ASSERT_EQ(map.Append(&other, kWindow), 1);
  ASSERT_EQ(map.Count(), 2);
  const auto from = Points(other, 1);
  const auto to = Points(map, 2);
  ASSERT_EQ(to.size(), from.size());
  for (size_t i = 0; i < from.size(); ++i) {
    ASSERT_EQ(to[i].size(), from[i].size());
    for (size_t k = 0; k < from[i].size(); ++k) {
      double east = 0, north = 0;
      ASSERT_TRUE(test::Cs2csPoint(test::TmercSystem(40), test::TmercSystem(39), from[i][k].Y, from[i][k].X, &east,
                                   &north));
      EXPECT_NEAR(to[i][k].X, north, 0.01) << i << " " << k;
      EXPECT_NEAR(to[i][k].Y, east, 0.01) << i << " " << k;
    }
  }
  EXPECT_EQ(messages_, (std::vector<Message>{{0x586, 1, 1}}));
  EXPECT_EQ(gProgress, 3);
}

// A map of another system in the same folder gives its passport's name as
// the prefix of the new sheet's files; from elsewhere there is none.
TEST_F(MapAppendTest, AnotherSystemInTheSameFolderPrefixesTheFileNames) {
  TMap map, near, far;
  Open(map, Write({"s", "s", 10000}));
  Open(near, Write({"s", "n", 25000}));
  Open(far, Write({"f", "f", 25000}));
  ASSERT_EQ(map.Append(&near, 0), 1);
  ASSERT_EQ(map.Append(&far, 0), 1);
  ASSERT_EQ(map.Count(), 3);
  EXPECT_EQ(fs::path(SheetFile(map, 2, 1)).filename().string(), "nn1.hdr");
  EXPECT_EQ(fs::path(SheetFile(map, 3, 1)).filename().string(), "f1.hdr");
}

// A sheet whose objects cannot all be carried over is reported, and so is
// the whole append.
TEST_F(MapAppendTest, ASheetWithAnObjectThatCannotBeCommittedFails) {
  TMap map, other;
  Open(map, Write({"g", "g", 10000}));
  MapShape shape{"h", "h", 25000, 15, 39, 2};
  shape.graphics = test::GraphicsRecord(40000);
  Open(other, Write(shape));
  EXPECT_EQ(map.AppendListAndChange(&other, 1, nullptr, 0, 0), 0);
  EXPECT_EQ(map.Count(), 2);
  messages_.clear();
  EXPECT_EQ(map.Append(&other, kWindow), 0);
  EXPECT_EQ(messages_, (std::vector<Message>{{0x587, 0, 1}, {0x586, 1, 2}, {0x586, 2, 2}}));
  // The first sheet's files are the half-made sheet's already: refused.
  EXPECT_EQ(map.Count(), 3);
  EXPECT_EQ(map.GetObjectCount(3), 3);
}

TEST_F(MapAppendTest, WrongInputAndRealPlaceMapsAreRefused) {
  TMap map, other, user;
  Open(map, Write({"w", "w"}));
  Open(other, Write({"x", "x"}));
  MapShape plane{"y", "y"};
  plane.placeKind = 1;
  Open(user, Write(plane));
  EXPECT_EQ(map.Append(nullptr, 0), 0);
  EXPECT_EQ(map.Append(&map, 0), 0);
  EXPECT_EQ(map.AppendList(&other, 0, 0), 0);
  EXPECT_EQ(map.AppendList(&other, 2, 0), 0);
  EXPECT_EQ(map.AppendListAndChange(&other, 0, nullptr, 0, 0), 0);
  EXPECT_EQ(map.Count(), 1);
  EXPECT_EQ(user.Append(&other, kWindow), 0);
  EXPECT_EQ(user.Count(), 1);
  EXPECT_TRUE(messages_.empty());
  TMap closed;
  EXPECT_EQ(closed.Append(&other, 0), 0);
  // A map without sheets gives nothing to append and sends nothing.
  TMap empty;
  Open(empty, Write({"e", "e"}));
  ASSERT_EQ(empty.DeleteList(1, 0), 1);
  ASSERT_EQ(empty.Count(), 0);
  EXPECT_EQ(map.Append(&empty, kWindow), 1);
  EXPECT_EQ(map.Count(), 1);
  EXPECT_TRUE(messages_.empty());
}

// Appending a sheet whose files have the names of one of the map's own
// sheets would replace that sheet: refused, and the map stays as saved.
TEST_F(MapAppendTest, ASheetNamedLikeAnOwnSheetIsRefused) {
  TMap map, other;
  Open(map, Write({"c", "same"}));
  Open(other, Write({"d", "same"}));
  const Bytes heads = test::ReadBytes(SheetFile(map, 1, 1));
  EXPECT_EQ(map.AppendList(&other, 1, 1), 0);
  EXPECT_EQ(map.Count(), 1);
  EXPECT_EQ(test::ReadBytes(SheetFile(map, 1, 1)), heads);
}

TEST_F(MapAppendTest, TheFrameCheckBuildsAMissingFrameAndComparesAStoredOne) {
  TMap map;
  // A map type without sheet naming rules: the frame runs through the
  // register's four plane corners.
  Open(map, Write({"r", "r", 10000, 5}));
  ASSERT_EQ(map.GetListFrameNumber(1, nullptr), 0);
  EXPECT_EQ(map.GetAccordingProjection(1), 1);
  const int frame = map.GetListFrameNumber(1, nullptr);
  ASSERT_GT(frame, 0);
  EXPECT_EQ(map.GetAccordingProjection(1), 1);
  // A stored frame of 7 points against the built one of 5: points 1, 2, 4,
  // 5 and 7 are compared, so a point put in on a side does not count.
  TObjectInfo info;
  ASSERT_TRUE(info.Object(&map, 1, frame));
  DOUBLEPOINT p{}, q{};
  ASSERT_TRUE(info.GetPlanePoint(p, 4, 0));
  ASSERT_TRUE(info.GetPlanePoint(q, 5, 0));
  ASSERT_TRUE(info.InsertPointPlane((p.X + q.X) / 2 + 5, (p.Y + q.Y) / 2, 4, 0));
  ASSERT_TRUE(info.GetPlanePoint(p, 2, 0));
  ASSERT_TRUE(info.GetPlanePoint(q, 3, 0));
  ASSERT_TRUE(info.InsertPointPlane((p.X + q.X) / 2 + 5, (p.Y + q.Y) / 2, 2, 0));
  ASSERT_EQ(info.Metric().SubjectPointCount(0), 7);
  ASSERT_GT(info.Commit(), 0);
  EXPECT_EQ(map.GetAccordingProjection(1), 1);
  // A corner moved by a metre no longer agrees.
  ASSERT_TRUE(info.Object(&map, 1, frame));
  ASSERT_TRUE(info.GetPlanePoint(p, 2, 0));
  ASSERT_TRUE(info.UpdatePointPlane(p.X + 1, p.Y, 2, 0));
  ASSERT_GT(info.Commit(), 0);
  EXPECT_EQ(map.GetAccordingProjection(1), 0);
  TMap user;
  MapShape plane{"z", "z"};
  plane.placeKind = 1;
  Open(user, Write(plane));
  EXPECT_EQ(user.GetAccordingProjection(1), 1);
}

}  // namespace
}  // namespace kst
