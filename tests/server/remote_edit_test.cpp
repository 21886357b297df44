// Edits of a map held by the test server: the same edits made on the map's
// local files are the reference, and every object is read back from the
// server on a fresh open after each edit.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "api/kstmap.h"
#include "common/map_writer.h"
#include "common/paint_picture.h"
#include "common/test_paths.h"
#include "platform/kst_text.h"
#include "server/kst_maplink.h"
#include "object_images.h"
#include "server_fixture.h"

namespace kst::test {
namespace {

// Plane coordinates of the map's objects (metres): where projected maps lie.
constexpr int32_t kNorth = 6170000, kEast = 7420000;

// An object as read, with its own graphic description.
struct EditedImage {
  ObjectImage object;
  std::vector<char> graphics;
  bool operator==(const EditedImage&) const = default;
};

// GoogleTest calls this when a comparison fails. Semantics and graphics show only as sizes, so two
// images that differ just in those bytes print alike.
void PrintTo(const EditedImage& e, std::ostream* out) {
  *out << "{code " << e.object.code << ", points";
  for (size_t i = 0; i + 1 < e.object.points.size(); i += 2)
    *out << " (" << e.object.points[i] << " " << e.object.points[i + 1] << ")";
  *out << ", semantics " << e.object.semantics.size() << " bytes, graphics " << e.graphics.size() << " bytes}";
}

// Reads the graphics in a second pass, since ReadAll does not keep them. Object n belongs to entry
// n - 1, which holds as long as ReadAll skipped no object.
std::vector<EditedImage> ReadEdited(HMAP map) {
  std::vector<EditedImage> all;
  for (const ObjectImage& o : ReadAll(map)) all.push_back({o, {}});
  HOBJ info = mapCreateObject(map, 1, 0, 0);
  for (int n = 1; n <= static_cast<int>(all.size()); ++n) {
    if (!mapReadObjectByNumber(map, 0, info, 1, n)) continue;
    const char* record = mapDrawParameters(info, 0);
    const int length = mapDrawLength(info, 0);
    if (mapIsDrawObject(info) && record && length > 0) all[n - 1].graphics.assign(record, record + length);
  }
  mapFreeObject(info);
  return all;
}

// Writes the map into folder: three lines, one behind the other in every
// record file (the graphics file with its head only), at plane coordinates
// of millions of metres.
void WriteTown(const std::string& folder) {
  const auto bytes = PaintClassifier().Build();
  WriteBytes(folder + "/paint.rsc", std::vector<unsigned char>(bytes.begin(), bytes.end()));
  PassportLayout l;
  l.mapName = "Town";
  l.rscName = "paint.rsc";
  l.scale = 10000;
  l.deviceCapability = 10000;
  PassportSheetLayout sheet = SheetFilesLayout("p1");
  const double frame[4] = {kNorth, kEast, kNorth + 1000.0, kEast + 1000.0};
  // The corners go round the sheet from its lowest north and east, north before east in each pair:
  // the same 1000 by 1000 metre square as the frame.
  const double corners[8] = {kNorth, kEast, kNorth + 1000.0, kEast, kNorth + 1000.0, kEast + 1000.0,
                             kNorth, kEast + 1000.0};
  std::copy(frame, frame + 4, sheet.frame);
  std::copy(corners, corners + 8, sheet.corners);
  l.sheets.push_back(sheet);
  std::vector<SheetObjectLayout> objects;
  // Object 2 (i = 1), for one, starts at 6170010, 7420005. The 10 metre step gives each line its
  // own points, so a record read in place of another shows.
  for (int i = 0; i < 3; ++i)
    objects.push_back(PaintObject(0, kPaintRedLine,
                                  {kNorth + 10 * i, kEast + 5, kNorth + 10 * i + 7, kEast + 400, kNorth + 10 * i,
                                   kEast + 900, kNorth + 10 * i + 3, kEast + 950}));
  WriteSheetMap(folder, "town.sit", l, {objects}, true);
}

class RemoteEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    // Kept before the first assertion: TearDown runs even when SetUp stops early, and needs this
    // value to put the setting back.
    messages_ = ReadyPaintTest();
    CloseMapLink();
    SetRememberedLogin(1, kPeerUser, kPeerKey);
    ASSERT_NE(peer_.Port(), 0);
    WriteTown(served_.path());
    WriteTown(local_.path());
    ServeSheetMap(peer_, served_.path(), "town", "town.sit");
  }
  void TearDown() override {
    CloseMapLink();
    SetRememberedLogin(0, nullptr, nullptr);
    SetMessageEnable(messages_);
  }
  std::u16string ServerPath() const { return Utf8ToUtf16(peer_.Path("town")); }

  PeerProcess peer_;
  ScratchDir served_{"remote_edit_served"};
  ScratchDir local_{"remote_edit_local"};
  int messages_ = 0;
};

// One edit of object number, made on a handle read from the map.
struct Edit {
  const char* what;
  int number;
  // Returns nothing, as an ASSERT inside needs; its failure ends only the change, and the test
  // goes on to the commit.
  std::function<void(HOBJ)> change;
};

TEST_F(RemoteEdit, RecordsThatGrowOrShrinkLeaveEveryOtherObjectWhole) {
  auto addPoint = [](HOBJ info) { ASSERT_NE(mapAppendPointPlane(info, 6123457.5, 7654322.25, 0), 0); };
  auto dropPoint = [](HOBJ info) { ASSERT_NE(mapDeletePointPlane(info, 2, 0), 0); };
  auto addName = [](const char* text) {
    // The size counts the closing zero, 6 for "first". The text is captured by value because this
    // lambda outlives the call of addName.
    return [text](HOBJ info) { ASSERT_NE(mapAppendSemantic(info, 9, text, static_cast<int>(strlen(text)) + 1), 0); };
  };
  auto addLine = [](uint32_t colour) {
    return [colour](HOBJ info) {
      const uint32_t line[2] = {colour, 500};
      ASSERT_NE(mapAppendDraw(info, 128, reinterpret_cast<const char*>(line)), 0);
    };
  };
  // The order counts, since each edit starts from what the last one left. Object 1 goes from four
  // points to 3, 4 and 5, object 2 to 5 and back to 4, object 3 to 5 and at the very end to 6,
  // after semantics and graphics have been added.
  const Edit edits[] = {
      {"middle metric grows", 2, addPoint},         {"first metric shrinks", 1, dropPoint},
      {"last metric grows", 3, addPoint},           {"first metric grows", 1, addPoint},
      {"metric now last grows", 1, addPoint},       {"middle metric shrinks", 2, dropPoint},
      {"first semantics", 1, addName("first")},     {"middle semantics", 2, addName("middle")},
      {"first semantics grow", 1, addName("more of the first")},
      {"last semantics", 3, addName("last")},       {"middle graphics", 2, addLine(0x112233)},
      {"first graphics", 1, addLine(0x445566)},     {"middle graphics grow", 2, addLine(0x778899)},
      {"last graphics", 3, addLine(0xAABBCC)},      {"last metric grows again", 3, addPoint},
  };
  HMAP local = mapOpenDataUn(Utf8ToUtf16(local_.file("town.sit")).c_str(), 0);
  ASSERT_NE(local, 0);
  // What the server holds, read on a map opened afresh.
  auto served = [this]() {
    // EXPECT here, as a lambda that returns a value cannot use ASSERT; a failed opening gives an
    // empty list, which then fails the comparison with three objects.
    HMAP fresh = mapOpenDataUn(ServerPath().c_str(), 0);
    EXPECT_NE(fresh, 0);
    std::vector<EditedImage> all = fresh ? ReadEdited(fresh) : std::vector<EditedImage>{};
    if (fresh) mapCloseData(fresh);
    return all;
  };
  ASSERT_EQ(ReadEdited(local).size(), 3u);
  // Both copies must agree before the first edit, or a later difference could not be laid to an
  // edit.
  ASSERT_EQ(served(), ReadEdited(local));
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.what);
    HMAP remote = mapOpenDataUn(ServerPath().c_str(), 0);
    ASSERT_NE(remote, 0);
    for (HMAP map : {local, remote}) {
      HOBJ info = mapCreateObject(map, 1, 0, 0);
      ASSERT_NE(mapReadObjectByNumber(map, 0, info, 1, edit.number), 0);
      edit.change(info);
      // The commit must give back the number the object was read by: the edit replaces that object
      // and adds no new one.
      EXPECT_EQ(mapCommitObject(info), edit.number);
      mapFreeObject(info);
    }
    const std::vector<EditedImage> expected = ReadEdited(local);
    // Without this check two empty readings would pass as equal.
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(ReadEdited(remote), expected);
    // Closed first, so that served() reads through a handle that had no part in the edit.
    mapCloseData(remote);
    EXPECT_EQ(served(), expected);
  }
  mapCloseData(local);
}

}  // namespace
}  // namespace kst::test
