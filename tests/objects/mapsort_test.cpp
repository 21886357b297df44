// Sorting a map into drawing order, in place and by rebuilding, on maps
// written by the test writer: the order afterwards, objects unchanged but
// for their order, the sorted flag, the reports, the exported functions, and
// a failed write at every step leaving the old map or the new one whole.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

#include "common/edit_map.h"
#include "common/object_semantics.h"
#include "common/open_files.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "kstmap/mapsort.h"
#include "kstmap/translog.h"
#include "objects/kst_mapsort.h"
#include "objects/kst_objdata.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_objmap.h"
#include "objects/kst_semantic.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "platform/kst_window.h"
#include "vectormap/kst_headrecord.h"
#include "vectormap/kst_map.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// Internal codes of the small classifier's kinds.
constexpr uint16_t kPoint = 16, kLine = 17, kArea = 18;

// One object of the test map. WriteMap puts local and layer into one word, writes the low byte of
// flags into the stored head and turns deleted into state 1.
struct Planned {
  int local, layer;
  uint16_t code;
  uint16_t flags = 0;
  bool deleted = false;
};

// Records 1..7 of the sorting map.
const std::vector<Planned> kPlanned = {
    {0, 1, kLine},              // 1 line, layer 1
    {1, 1, kArea},              // 2 area, layer 1
    {1, 2, kArea},              // 3 area, layer 2
    {2, 1, kPoint, 4},          // 4 point below
    {2, 2, kPoint, 0, true},    // 5 point, deleted
    {0, 2, kLine, 2},           // 6 line above
    {2, 2, kPoint, 4},          // 7 point below
};
// Layer 2 is viewed before layer 1: below (7, 4), areas 3, 2, line 1, above 6.
const std::vector<uint32_t> kSorted = {7, 4, 3, 2, 1, 6};
const std::vector<uint32_t> kSortedKeepingDeleted = {7, 4, 3, 2, 1, 5, 6};

// Builds a semantics block with a single value under code 4. The bytes are copied out because the
// edit buffer belongs to a local object that ends with the function.
Bytes Semantics(int32_t depth) {
  TSemnEdit edit;
  edit.Allocate(256);
  edit.Append(4, depth);
  const char* p = reinterpret_cast<const char*>(edit.Address());
  return Bytes(p, p + edit.Length());
}

// A copy of one stored object that owns its bytes, so objects read from one opening of a map can
// be compared with those of a later one after the first is closed.
struct Stored {
  uint32_t key = 0;
  bool deleted = false;
  Bytes metric, semantics;
};

// Reads the records in stored order, which is what the order checks rely on. Records are numbered
// from 1.
std::vector<Stored> ReadSheet(TMap& map, int sheet) {
  std::vector<Stored> out;
  const int n = map.GetObjectCount(sheet);
  for (int i = 1; i <= n; ++i) {
    char* h = map.GetHead(i, sheet);
    // A record without a head is left out, so the result can be shorter than GetObjectCount.
    if (!h) continue;
    const HEADRECORD* head = reinterpret_cast<const HEADRECORD*>(h);
    Stored s;
    s.key = head->Key;
    s.deleted = HeadDeleted(*head);
    // The block's length is worked out from the block itself. A null metric or semantics leaves an
    // empty vector, so "none" compares equal to "none".
    if (const char* m = map.GetData(h, sheet)) s.metric.assign(m, m + StoredMetricLength(m));
    if (const char* m = map.GetSemn(h, sheet)) s.semantics.assign(m, m + StoredSemanticsLength(m));
    out.push_back(s);
  }
  return out;
}

std::vector<uint32_t> Keys(const std::vector<Stored>& objects) {
  std::vector<uint32_t> keys;
  for (const Stored& s : objects) keys.push_back(s.key);
  return keys;
}

// The points of every object of the sheet in plane metres, by key.
std::map<uint32_t, std::vector<double>> PlanePoints(TMap& map, int sheet) {
  // Each value is a flat list of X, Y pairs: three points give six numbers. Objects that cannot be
  // read get no entry.
  std::map<uint32_t, std::vector<double>> out;
  for (int i = 1; i <= map.GetObjectCount(sheet); ++i) {
    TObjectInfo info;
    if (!info.Object(&map, sheet, i)) continue;
    std::vector<double>& points = out[info.Desc().Key()];
    DOUBLEPOINT p{};
    // Points are numbered from 1, and the first refused number ends the list, so no separate count
    // is needed.
    for (int k = 1; info.GetPlanePoint(p, k, 0); ++k) points.insert(points.end(), {p.X, p.Y});
  }
  return out;
}

// Common ground of the tests: it writes the seven-object map, fixes the global switches, and holds
// the two sweeps that break off a sort at a chosen write. The sweeps take the sort as a function,
// so rebuilding and sorting in place are judged by the same rules.
class MapSort : public ::testing::Test {
 protected:
  // The message and language switches are global to the process, so their old values are kept for
  // TearDown. The language is pinned because several tests look for exact log texts.
  void SetUp() override {
    oldMessages_ = SetMessageEnable(0);
    oldLanguage_ = KestrumLanguageValue();
    SetLanguageCode(1);
    InstallVectorMapServices();
    UseObjectSemantics();
  }
  void TearDown() override {
    // A failed ASSERT returns from a test early and can leave a write fault set; clearing it here
    // keeps it from reaching the next test.
    ClearWriteFault();
    SetMessageEnable(oldMessages_);
    SetLanguageCode(oldLanguage_);
  }
  // The sorting map in folder (created): one sheet, or two sheets with the
  // same objects.
  std::u16string WriteMap(const std::string& folder, int sheets = 1) {
    fs::create_directories(folder);
    std::vector<SheetObjectLayout> objects;
    for (size_t i = 0; i < kPlanned.size(); ++i) {
      SheetObjectLayout o;
      // The local kind goes into the low byte and the layer into the high byte: area 3 on layer 2
      // gives 1 | (2 << 8) = 0x201.
      o.local = uint16_t(kPlanned[i].local | (kPlanned[i].layer << 8));
      o.code = kPlanned[i].code;
      // Three coordinate pairs that differ from object to object, so a metric that lands on the
      // wrong head shows up. For i = 1 they are (100, 201), (150, 261), (180, 201). The last
      // differs from the first, which leaves areas open.
      o.points = {int32_t(100 * i), int32_t(200 + i), int32_t(100 * i + 50), int32_t(260 + i),
                  int32_t(100 * i + 80), int32_t(200 + i)};
      o.state = kPlanned[i].deleted ? 1 : 0;
      // Records 1, 3, 5 and 7 get semantics with the values 10, 12, 14 and 16, the others none, so
      // the sort meets both cases.
      if (i % 2 == 0) o.semantics = Semantics(int32_t(10 + i));
      objects.push_back(o);
    }
    PassportLayout l;
    l.mapName = "Sort";
    l.rscName = "map.rsc";
    l.scale = 10000;
    for (int s = 1; s <= sheets; ++s) l.sheets.push_back(SheetFilesLayout("s" + std::to_string(s)));
    std::vector<std::vector<SheetObjectLayout>> all(size_t(sheets), objects);
    const std::string name = WriteSheetMap(folder, "sort.sit", l, all);
    for (int s = 1; s <= sheets; ++s) {
      // The writer leaves the flags word clear: set below and above.
      const std::string hdr = folder + "/s" + std::to_string(s) + ".hdr";
      Bytes heads = ReadBytes(hdr);
      for (size_t i = 0; i < kPlanned.size(); ++i) {
        // Heads are 48 bytes long and record 1 begins at offset 48, hence i + 1. The flags word
        // sits at offset 32 of a head: for record 4 (i = 3) its low byte is 48 * 4 + 32 = 224.
        heads[48 * (i + 1) + 32] = uint8_t(kPlanned[i].flags);
        heads[48 * (i + 1) + 33] = 0;
      }
      WriteBytes(hdr, heads);
    }
    RscFileLayout rsc = SmallClassifier();
    // The view order is made to disagree with the layer numbers: layer 2 gets 0, layer 1 gets 5,
    // the rest 9. A sort by layer number would give another result than kSorted.
    for (RscLayerLayout& layer : rsc.layers) layer.order = layer.number == 2 ? 0 : layer.number == 1 ? 5 : 9;
    WriteBytes(folder + "/map.rsc", rsc.Build());
    return Utf8ToUtf16(name);
  }
  // Objects by key as written.
  std::map<uint32_t, Stored> Original(const std::u16string& name, int sheet = 1) {
    TMap map;
    // EXPECT rather than ASSERT, since ASSERT can be used only in functions that return void.
    EXPECT_EQ(map.OpenData(name.c_str()), 1);
    std::map<uint32_t, Stored> byKey;
    for (Stored& s : ReadSheet(map, sheet)) byKey[s.key] = s;
    return byKey;
  }
  // For k over every write of a sorting run, the k-th write fails. Each
  // sheet afterwards is whole, as it was or sorted; a reported success means
  // sorted. Past the last write, runs succeed one after another.
  void FailEveryWrite(const std::string& prefix, const std::function<int(TMap&)>& sort) {
    int succeeded = 0, failed = 0;
    // The sweep ends after 40 successes in a row, not at the first one: a run may succeed although
    // one of its writes failed, while later writes still need testing. 600 is the upper bound if
    // such a row never comes.
    for (int k = 1, run = 0; k <= 600 && run < 40; ++k) {
      SCOPED_TRACE(k);
      const std::string folder = dir_.file(prefix + std::to_string(k));
      const std::u16string name = WriteMap(folder, 2);
      // Read from sheet 2 alone; both sheets are written with the same objects, so it serves as
      // the reference for either.
      const std::map<uint32_t, Stored> before = Original(name, 2);
      int result = 0;
      {
        TMap map;
        ASSERT_EQ(map.OpenData(name.c_str()), 1);
        // The fault is set after the map is open, so k counts from the sort's own start, and it is
        // cleared before the map object goes out of scope, so closing is not disturbed.
        SetWriteFault(WriteFault::kFail, k);
        result = sort(map);
        ClearWriteFault();
      }
      TMap again;
      ASSERT_EQ(again.OpenData(name.c_str()), 1) << "the map opens after a failure at write " << k;
      for (int s = 1; s <= 2; ++s) {
        const std::vector<Stored> objects = ReadSheet(again, s);
        // Each sheet is judged by itself, because a failed run may have finished sheet 1 and not
        // sheet 2. A reported success leaves no choice: both must be sorted. Otherwise an unsorted
        // sheet must have its full old number of objects, deleted one included, with the old
        // metrics.
        if (result || Keys(objects) == kSorted) {
          EXPECT_EQ(Keys(objects), kSorted) << s;
        } else {
          ASSERT_EQ(objects.size(), before.size()) << s;
          for (const Stored& o : objects) EXPECT_EQ(o.metric, before.at(o.key).metric);
        }
      }
      (result ? succeeded : failed)++;
      // Any failure starts the count of successes anew, so the loop ends only on an unbroken row.
      run = result ? run + 1 : 0;
      fs::remove_all(folder);
    }
    // Both outcomes must occur. Without a failure the fault never touched the sort, and without a
    // success the sweep did not get past the writes that matter.
    EXPECT_GT(failed, 0);
    EXPECT_GT(succeeded, 0);
  }
  // A process that ends at its k-th write (every later write fails): the
  // map opens whole afterwards, each sheet old or sorted.
  void CutAtWrites(const std::string& prefix, std::vector<int> ks, const std::function<int(TMap&)>& sort) {
    // Unlike FailEveryWrite, the sort runs in a child process that ends without closing the map,
    // so cleanup in destructors cannot help it. The parent then opens whatever lies on the disk.
    for (int k : ks) {
      SCOPED_TRACE(k);
      const std::string folder = dir_.file(prefix + std::to_string(k));
      const std::u16string name = WriteMap(folder, 2);
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        auto* map = new TMap();  // never closed: the process ends
        // _exit skips destructors and exit handlers, so the child neither tidies the map nor
        // reports as a second test run. Its codes are 5 for a map that did not open, 3 for a sort
        // that reported success and 4 for one that did not.
        if (!map->OpenData(name.c_str())) _exit(5);
        SetWriteFault(WriteFault::kDiskFull, k);
        _exit(sort(*map) ? 3 : 4);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status));
      ASSERT_NE(WEXITSTATUS(status), 5);
      TMap again;
      ASSERT_EQ(again.OpenData(name.c_str()), 1);
      for (int s = 1; s <= 2; ++s) {
        const std::vector<uint32_t> keys = Keys(ReadSheet(again, s));
        // After code 3 the sheet must be sorted. After code 4 it may also be the old one, known by
        // its size: seven records with the deleted object, against six in kSorted.
        if (WEXITSTATUS(status) == 3) EXPECT_EQ(keys, kSorted);
        else EXPECT_TRUE(keys == kSorted || keys.size() == kPlanned.size()) << s;
      }
    }
  }
  ScratchDir dir_{"objects_mapsort"};
  int oldMessages_ = 1, oldLanguage_ = 1;
};

// ---- Rebuilding ----

TEST_F(MapSort, RebuildPutsObjectsInViewOrderAndReplacesTheMap) {
  const std::u16string name = WriteMap(dir_.file("rebuild"));
  const std::map<uint32_t, Stored> before = Original(name);
  // Plane points are taken before the sort because a rebuild may store a metric in other bytes;
  // positions are compared here, not the stored blocks.
  std::map<uint32_t, std::vector<double>> points;
  {
    TMap map;
    ASSERT_EQ(map.OpenData(name.c_str()), 1);
    points = PlanePoints(map, 1);
  }
  {
    TMap map;
    ASSERT_EQ(map.OpenData(name.c_str()), 1);
    int32_t error = 0;
    char16_t message[64] = {};
    ASSERT_EQ(map.MapSortingEx(0, 0, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, &error, message, sizeof(message)), 1)
        << error;
    // The map object is open on the sorted map.
    ASSERT_TRUE(map.IsOpen());
    EXPECT_EQ(Keys(ReadSheet(map, 1)), kSorted);
  }
  TMap again;
  ASSERT_EQ(again.OpenData(name.c_str()), 1);
  const std::vector<Stored> after = ReadSheet(again, 1);
  EXPECT_EQ(Keys(after), kSorted);
  EXPECT_EQ(again.IsListSorted(1), 1);
  for (const auto& [key, xy] : PlanePoints(again, 1)) {
    std::vector<double> old = points.at(key);
    // The commit closes an open area with its first point.
    if (kPlanned[key - 1].local == 1) old.insert(old.end(), {old[0], old[1]});
    // Areas 2 and 3 go from six numbers to eight through the closing point; the other objects keep
    // six.
    ASSERT_EQ(xy.size(), old.size()) << key;
    for (size_t k = 0; k < xy.size(); ++k) EXPECT_NEAR(xy[k], old[k], 1e-6) << key;
  }
  // Without mode bit 0x02 the deleted object 5 is dropped. Semantics must match byte for byte,
  // while the metric need only be present, its points having been compared above.
  for (const Stored& s : after) {
    EXPECT_FALSE(s.deleted);
    EXPECT_EQ(s.semantics, before.at(s.key).semantics) << s.key;
    EXPECT_FALSE(s.metric.empty());
  }
  // No work folders are left beside the map.
  for (const auto& entry : fs::directory_iterator(dir_.file("rebuild")))
    EXPECT_FALSE(entry.is_directory() && entry.path().filename() != "LOG") << entry.path();
}

TEST_F(MapSort, RebuildWithResultNameLeavesTheMapAlone) {
  const std::u16string name = WriteMap(dir_.file("copy"), 2);
  const Bytes passport = ReadBytes(Utf16ToUtf8(name));
  char16_t result[512] = {};
  // The size is given in bytes, not characters: 512 characters of two bytes make 1024. Passing a
  // result buffer asks for a sorted copy, whose name comes back in it.
  ASSERT_EQ(MapSortingWithEventUn(name.c_str(), 0x02, 0, nullptr, nullptr, result, sizeof(result)), 1);
  EXPECT_EQ(ReadBytes(Utf16ToUtf8(name)), passport) << "the map itself is not changed";
  const std::u16string sorted(result);
  ASSERT_FALSE(sorted.empty());
  EXPECT_NE(sorted, name);
  EXPECT_NE(sorted.find(u"SRT"), std::u16string::npos);
  TMap copy;
  ASSERT_EQ(copy.OpenData(sorted.c_str()), 1);
  ASSERT_EQ(copy.Count(), 2);
  for (int s = 1; s <= 2; ++s) {
    const std::vector<Stored> objects = ReadSheet(copy, s);
    // Both sheets carry object 5, still marked deleted, at its place in the order.
    EXPECT_EQ(Keys(objects), kSortedKeepingDeleted) << s;
    for (const Stored& o : objects) EXPECT_EQ(o.deleted, o.key == 5) << "deleted objects carried with 0x02";
  }
}

// What a callback saw, in order, and when it should cancel. With cancelAt left at 0 it only
// records, as the sort's messages are not 0.
struct Reports {
  std::vector<std::array<int64_t, 3>> seen;
  int64_t cancelAt = 0;  // message to cancel at
  int cancelAfter = 0;   // its occurrence
};

int32_t OnReport(void* parm, int64_t message, int64_t v1, int64_t v2) {
  Reports* r = static_cast<Reports*>(parm);
  r->seen.push_back({message, v1, v2});
  // Answering with the message's own number cancels the sort. With cancelAfter = 2 the first match
  // lowers it to 1 and goes on, the second lowers it to 0 and cancels; any later match would
  // cancel too.
  if (message == r->cancelAt && --r->cancelAfter <= 0) return int32_t(message);
  return 0;
}

// The text of every log file below the folder.
std::string LogText(const std::string& folder) {
  // The search goes into subfolders because logs may lie in a LOG folder beside the map. Files
  // come in no fixed order, so callers should only look for a text, not compare the whole.
  std::string text;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file() && (entry.path().extension() == ".LOG" || entry.path().extension() == ".log")) text += ReadText(entry.path().string());
  return text;
}

TEST_F(MapSort, RebuildRepairsMissingMetricsAndChangesFormat) {
  const std::string folder = dir_.file("format");
  const std::u16string name = WriteMap(folder);
  {
    // Object 2 loses its metric: the head names none.
    Bytes heads = ReadBytes(folder + "/s1.hdr");
    // Offset 40 of a head holds the reference to its metric; for record 2 that is byte 48 * 2 + 40
    // = 136. Zero there means the object has no metric.
    Put32(heads, 48 * 2 + 40, 0);
    WriteBytes(folder + "/s1.hdr", heads);
  }
  TMap map;
  ASSERT_EQ(map.OpenData(name.c_str()), 1);
  ASSERT_EQ(map.MapSorting(0, 0, nullptr, nullptr, 1), 1) << "format 1 asks for a rebuild";
  EXPECT_TRUE(fs::exists(folder + "/sort.sitx"));
  EXPECT_FALSE(fs::exists(folder + "/sort.sit"));
  EXPECT_FALSE(fs::exists(folder + "/s1.hdr"));
  ASSERT_TRUE(map.IsOpen());
  EXPECT_EQ(map.IsSitX(), 1);
  const std::vector<Stored> objects = ReadSheet(map, 1);
  // Object 2 keeps its place although its metric was missing: a rebuild repairs such an object,
  // whereas sorting in place drops it.
  EXPECT_EQ(Keys(objects), kSorted);
  for (const Stored& o : objects) {
    if (o.key != 2) continue;
    TObjectData data(const_cast<char*>(reinterpret_cast<const char*>(o.metric.data())));
    EXPECT_EQ(data.PointCount(), 1) << "a missing metric becomes one point";
  }
  EXPECT_NE(LogText(folder).find("Error in metric for object - 2"), std::string::npos);
}

TEST_F(MapSort, SortedOneSheetMapIsSkippedByARebuild) {
  const std::string folder = dir_.file("skip");
  const std::u16string name = WriteMap(folder);
  TMap map;
  ASSERT_EQ(map.OpenData(name.c_str()), 1);
  ASSERT_EQ(map.MapSortingEx(0, 0, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, nullptr, nullptr, 0), 1);
  ASSERT_EQ(map.IsListSorted(1), 1);
  // Taken after the first sort, so an equal file later shows that the second call left the sorted
  // heads alone.
  const Bytes heads = ReadBytes(folder + "/s1.hdr");
  Reports reports;
  EXPECT_EQ(map.MapSortingEx(0, 0x01, OnReport, &reports, nullptr, 0, 0, 0, nullptr, nullptr, nullptr, 0), 1);
  EXPECT_EQ(ReadBytes(folder + "/s1.hdr"), heads) << "nothing is written";
  ASSERT_EQ(reports.seen.size(), 1u);
  // A skipped map still gives one closing report, one sheet of one done, so a caller's progress
  // reaches its end.
  EXPECT_EQ(reports.seen[0], (std::array<int64_t, 3>{0x586, 1, 1}));
  EXPECT_NE(LogText(folder).find("Map is already sorted, process skipped"), std::string::npos);
  for (const auto& entry : fs::directory_iterator(folder))
    EXPECT_FALSE(entry.is_directory() && entry.path().filename() != "LOG") << entry.path();
}

TEST_F(MapSort, RebuildCarriesAnEmptySheetOverSorted) {
  const std::u16string name = WriteMap(dir_.file("empty_rebuild"), 2);
  {
    TMap map;
    ASSERT_EQ(map.OpenData(name.c_str()), 1);
    ASSERT_EQ(map.ClearList(2), 1);
  }
  char16_t result[512] = {};
  ASSERT_EQ(MapSortingWithEventUn(name.c_str(), 0, 0, nullptr, nullptr, result, sizeof(result)), 1);
  TMap copy;
  ASSERT_EQ(copy.OpenData(result), 1);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(Keys(ReadSheet(copy, 1)), kSorted);
  EXPECT_EQ(copy.GetObjectCount(2), 0);
  // A rebuild marks an empty sheet as sorted. Sorting in place does not, as
  // InPlaceDropsAnUnreadableMetricAndLeavesAnEmptySheetUnsorted checks.
  EXPECT_EQ(copy.IsListSorted(2), 1);

  // Rebuilt again in the same precision with the skip bit: both sorted
  // sheets are carried over whole and the map replaced by the copy.
  TMap map;
  ASSERT_EQ(map.OpenData(name.c_str()), 1);
  // The first call wrote a copy and left this map unsorted, so it is sorted here before the skip
  // bit can have any effect.
  ASSERT_EQ(map.MapSortingEx(0, 0, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, nullptr, nullptr, 0), 1);
  const Bytes heads = ReadBytes(dir_.file("empty_rebuild/s1.hdr"));
  ASSERT_EQ(map.MapSortingEx(0, 0x01, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, nullptr, nullptr, 0), 1);
  map.CloseData();
  EXPECT_EQ(ReadBytes(dir_.file("empty_rebuild/s1.hdr")), heads);
  TMap again;
  ASSERT_EQ(again.OpenData(name.c_str()), 1);
  EXPECT_EQ(Keys(ReadSheet(again, 1)), kSorted);
  EXPECT_EQ(again.GetObjectCount(1), int(kSorted.size()));
  EXPECT_EQ(again.IsListSorted(1), 1);
}

// ---- Reports ----

TEST_F(MapSort, RebuildReportsAndCancels) {
  const std::u16string name = WriteMap(dir_.file("reports"), 2);
  Reports reports;
  char16_t result[512] = {};
  ASSERT_EQ(MapSortingWithEventUn(name.c_str(), 0, 0, OnReport, &reports, result, sizeof(result)), 1);
  ASSERT_FALSE(reports.seen.empty());
  // Message 0x586 carries the number of sheets and how many are done, so a two-sheet run goes from
  // (2, 0) to (2, 2). Message 0x585 carries a percentage.
  EXPECT_EQ(reports.seen.front(), (std::array<int64_t, 3>{0x586, 2, 0}));
  EXPECT_EQ(reports.seen.back(), (std::array<int64_t, 3>{0x586, 2, 2}));
  int hundreds = 0;
  for (const auto& r : reports.seen) {
    if (r[0] == 0x585) {
      EXPECT_GE(r[1], 0);
      EXPECT_LE(r[1], 100);
    }
    hundreds += r[0] == 0x585 && r[1] == 100;
  }
  // The percentage reaches 100 once for each of the two sheets.
  EXPECT_EQ(hundreds, 2);

  // A cancel during the second sheet: 0, 60106, the map unchanged, no folder left.
  const std::map<uint32_t, Stored> before = Original(name, 2);
  Reports cancel;
  cancel.cancelAt = 0x586;
  // The first 0x586 is the opening (2, 0), so cancelling at the second lets the run begin and
  // stops it partway.
  cancel.cancelAfter = 2;
  int32_t error = 0;
  char16_t message[512] = {};
  EXPECT_EQ(gsMapSortingWithEventPro(name.c_str(), 0, OnReport, &cancel, nullptr, 0, 0, 0, nullptr, &error,
                                     message, sizeof(message)),
            0);
  EXPECT_EQ(error, 60106);
  EXPECT_EQ(Original(name, 2).size(), before.size()) << "the map keeps its objects";
  size_t folders = 0;
  for (const auto& entry : fs::directory_iterator(dir_.file("reports")))
    folders += entry.is_directory() && entry.path().filename().string().rfind("SRT", 0) == 0;
  // The one SRT folder belongs to the copy made by the first call; a second would be the cancelled
  // run's leftover.
  EXPECT_EQ(folders, 1u) << "only the sorted copy made before is left";
}

// ---- Sorting in place ----

TEST_F(MapSort, InPlaceSortsEverySheetAndKeepsItsObjects) {
  for (int mode : {0, 0x02}) {
    SCOPED_TRACE(mode);
    const std::string folder = dir_.file("inplace" + std::to_string(mode));
    const std::u16string name = WriteMap(folder, 2);
    // Sheet 1 is the reference for both sheets, which hold the same objects.
    const std::map<uint32_t, Stored> before = Original(name);
    {
      TMap map;
      ASSERT_EQ(map.OpenData(name.c_str()), 1);
      ASSERT_EQ(map.MapSorting(0, mode, nullptr, nullptr), 1);
      EXPECT_EQ(map.GetMapName(), name) << "the map object stays on its map";
    }
    TMap again;
    ASSERT_EQ(again.OpenData(name.c_str()), 1);
    for (int s = 1; s <= 2; ++s) {
      const std::vector<Stored> objects = ReadSheet(again, s);
      EXPECT_EQ(Keys(objects), mode ? kSortedKeepingDeleted : kSorted) << s;
      EXPECT_EQ(again.IsListSorted(s), 1);
      for (const Stored& o : objects) {
        // In mode 0 object 5 is absent, so nothing may be marked deleted; in mode 0x02 it is there
        // and must be the one that is.
        EXPECT_EQ(o.deleted, o.key == 5);
        // In place the stored metric is kept byte for byte, areas included: no closing point is
        // added as in a rebuild.
        EXPECT_EQ(o.metric, before.at(o.key).metric) << o.key;
        EXPECT_EQ(o.semantics, before.at(o.key).semantics) << o.key;
      }
    }
    // The TempList folder itself may remain, but no file may be left in it.
    EXPECT_FALSE(fs::exists(folder + "/TempList") && !fs::is_empty(folder + "/TempList"));
  }
}

TEST_F(MapSort, InPlaceSkipsSortedSheetsAndReports) {
  const std::string folder = dir_.file("reports_inplace");
  const std::u16string name = WriteMap(folder, 2);
  TMap map;
  ASSERT_EQ(map.OpenData(name.c_str()), 1);
  Reports first;
  ASSERT_EQ(map.MapSorting(0, 0, OnReport, &first), 1);
  EXPECT_EQ(first.seen.front(), (std::array<int64_t, 3>{0x586, 2, 0}));
  EXPECT_EQ(first.seen.back(), (std::array<int64_t, 3>{0x586, 2, 2}));
  const Bytes heads = ReadBytes(folder + "/s1.hdr");
  Reports again;
  ASSERT_EQ(map.MapSorting(0, 0x01, OnReport, &again), 1);
  EXPECT_EQ(ReadBytes(folder + "/s1.hdr"), heads) << "sorted sheets are not written";
  // A skipped sheet still reports 100 percent and then its count, so progress runs the same course
  // whether or not sheets needed sorting.
  const std::vector<std::array<int64_t, 3>> expected = {
      {0x586, 2, 0}, {0x585, 100, 1}, {0x586, 2, 1}, {0x585, 100, 2}, {0x586, 2, 2}};
  EXPECT_EQ(again.seen, expected);

  // A cancel at the first percentage leaves the sheet as it was.
  map.CloseData();
  const std::u16string other = WriteMap(dir_.file("cancel_inplace"));
  const std::map<uint32_t, Stored> before = Original(other);
  ASSERT_EQ(map.OpenData(other.c_str()), 1);
  Reports cancel;
  cancel.cancelAt = 0x585;
  cancel.cancelAfter = 1;
  EXPECT_EQ(map.MapSorting(0, 0, OnReport, &cancel), 0);
  EXPECT_EQ(map.IsListSorted(1), 0);
  // All seven records are still there; a finished sort in this mode would have dropped the deleted
  // one and left six.
  EXPECT_EQ(ReadSheet(map, 1).size(), before.size());
}

TEST_F(MapSort, InPlaceDropsAnUnreadableMetricAndLeavesAnEmptySheetUnsorted) {
  const std::string folder = dir_.file("drop");
  fs::create_directories(folder);
  const std::u16string name = WriteMap(folder, 2);
  {
    // Object 2 of sheet 1 names no metric; sheet 2 is emptied.
    Bytes heads = ReadBytes(folder + "/s1.hdr");
    Put32(heads, 48 * 2 + 40, 0);
    WriteBytes(folder + "/s1.hdr", heads);
    TMap map;
    ASSERT_EQ(map.OpenData(name.c_str()), 1);
    ASSERT_EQ(map.ClearList(2), 1);
  }
  TMap map;
  ASSERT_EQ(map.OpenData(name.c_str()), 1);
  ASSERT_EQ(map.MapSorting(0, 0, nullptr, nullptr), 1);
  std::vector<uint32_t> expected = kSorted;
  // Object 2 has no readable metric and is left out, giving 7, 4, 3, 1, 6; the others keep their
  // order and the sheet still counts as sorted.
  expected.erase(std::find(expected.begin(), expected.end(), 2u));
  EXPECT_EQ(Keys(ReadSheet(map, 1)), expected);
  EXPECT_EQ(map.IsListSorted(1), 1);
  EXPECT_EQ(map.GetObjectCount(2), 0);
  EXPECT_EQ(map.IsListSorted(2), 0) << "a sheet without records is not marked sorted";
  EXPECT_NE(LogText(folder).find("Error in metric for object - 2"), std::string::npos);
}

TEST_F(MapSort, InPlaceDiscreteUnitsStoreFloatMetrics) {
  const std::string folder = dir_.file("floats");
  const std::u16string name = WriteMap(folder);
  TMap map;
  ASSERT_EQ(map.OpenData(name.c_str()), 1);
  ASSERT_EQ(map.MapSorting(0, 0x08, nullptr, nullptr), 1);
  EXPECT_EQ(map.GetPrecision(), 0);
  const std::vector<Stored> objects = ReadSheet(map, 1);
  EXPECT_EQ(Keys(objects), kSorted);
  for (const Stored& o : objects) {
    // Get32 reads four bytes, so the length is checked first with an ASSERT that stops the test on
    // a shorter metric.
    ASSERT_GE(o.metric.size(), 4u);
    EXPECT_EQ(Get32(o.metric, 0), 0x7FFD7FFDu) << o.key;
  }
  EXPECT_NE(LogText(folder).find("Map precision - normal"), std::string::npos);
}

// Global because the window procedure gets no pointer of the test's own; the test clears it before
// use.
std::vector<std::u16string> gStages;
LRESULT OnStage(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
  // A wparam of -1 marks a message whose lparam points to a text. The text is copied into the
  // list, so it can be read after the call.
  if (message == 0x590 && static_cast<intptr_t>(wparam) == -1)
    gStages.push_back(reinterpret_cast<const char16_t*>(lparam));
  return 0;
}

TEST_F(MapSort, StageTextsReachTheWindowInMode0x590) {
  const std::u16string name = WriteMap(dir_.file("stage"), 2);
  // Not a real window, just a number that RegisterWindow ties to OnStage. The tie is undone before
  // the ASSERT below, which could leave the test early.
  const HWND window = reinterpret_cast<HWND>(intptr_t(0x5910));
  RegisterWindow(window, OnStage);
  gStages.clear();
  Reports reports;
  TMap map;
  ASSERT_EQ(map.OpenData(name.c_str()), 1);
  EXPECT_EQ(map.MapSorting(window, 0x590, OnReport, &reports), 1);
  RegisterWindow(window, nullptr);
  ASSERT_EQ(gStages.size(), 2u) << "even with a callback";
  EXPECT_EQ(gStages[0].rfind(u"Prepare sheet: ", 0), 0u);
}

TEST_F(MapSort, ModeChoosesInPlaceOrRebuild) {
  const std::string folder = dir_.file("choice");
  const std::u16string name = WriteMap(folder);
  TMap map;
  ASSERT_EQ(map.OpenData(name.c_str()), 1);
  // Kept to show that the value -2 comes from the sort and was not there before.
  const int capability = map.GetMapRegister()->DeviceCapability;
  // Centimetres: a rebuild, whose register then says so.
  ASSERT_EQ(map.MapSorting(0, 0x10, nullptr, nullptr), 1);
  EXPECT_EQ(map.GetMapRegister()->DeviceCapability, -2);
  EXPECT_NE(capability, -2);
  EXPECT_EQ(Keys(ReadSheet(map, 1)), kSorted);
  // Already in centimetres with the skip bit: sorted in place, nothing rebuilt.
  ASSERT_EQ(map.MapSorting(0, 0x11, nullptr, nullptr), 1);
  EXPECT_EQ(map.GetMapRegister()->DeviceCapability, -2);
}

// ---- Exported functions ----

TEST_F(MapSort, ExportedFunctionsRefuseWhatTheyCannotOpenAndRestoreSwitches) {
  int32_t error = 0;
  char16_t message[16] = {};
  const std::u16string missing = Utf8ToUtf16(dir_.file("none/missing.sit"));
  EXPECT_EQ(gsMapSortingWithEventPro(missing.c_str(), 0, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, &error, message,
                                     sizeof(message)),
            0);
  EXPECT_EQ(error, 60006);
  // The 16-character buffer is 32 bytes long and keeps 15 characters of the name, the last place
  // being the terminating zero.
  EXPECT_EQ(std::u16string(message), missing.substr(0, 15)) << "the name, cut to the buffer";
  EXPECT_EQ(gsMapSortingWithEvent(nullptr, 0, nullptr, nullptr, nullptr, 0), 0);
  EXPECT_EQ(gsMapRecode(nullptr), 0);

  // The gs forms leave message boxes and exclusive access as they found them.
  const std::u16string name = WriteMap(dir_.file("switches"));
  // SetUp turned messages off, so they are turned on here: a function that switched them off
  // without restoring would otherwise go unnoticed.
  SetMessageEnable(1);
  const int exclusive = mapGetExclusiveAccess();
  const std::string ansi = Utf16ToAnsi(name);
  char result[512] = {};
  EXPECT_EQ(gsMapSortingWithEvent(ansi.c_str(), 0, nullptr, nullptr, result, sizeof(result)), 1);
  EXPECT_NE(std::string(result).find("SRT"), std::string::npos);
  EXPECT_EQ(MessageEnableValue(), 1);
  EXPECT_EQ(gsMapRecodeUn(name.c_str()), 1);
  EXPECT_EQ(MessageEnableValue(), 1);
  EXPECT_EQ(mapGetExclusiveAccess(), exclusive);
  // The refused call takes another way out than the successful ones, and the switches must be
  // restored there as well.
  EXPECT_EQ(gsMapRecode(Utf16ToAnsi(Utf8ToUtf16(dir_.file("none.sit"))).c_str()), 0);
  EXPECT_EQ(MessageEnableValue(), 1);
  EXPECT_EQ(mapGetExclusiveAccess(), exclusive);
  SetMessageEnable(0);
}

// ---- Failed writes ----

TEST_F(MapSort, RebuildSurvivesAFailedWriteAtEveryStep) {
  // The map has two sheets, yet a rebuild replaces it as a whole; the sweep allows old or sorted
  // for each sheet.
  FailEveryWrite("fail", [](TMap& map) {
    return map.MapSortingEx(0, 0, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, nullptr, nullptr, 0);
  });
}

TEST_F(MapSort, RebuildCutAtAWriteLeavesAWholeMap) {
  // The write numbers are samples from early to late in a run. One beyond the last write does no
  // harm: the child then reports success and the sheets must be sorted.
  CutAtWrites("cut", {1, 5, 20, 60, 120, 200}, [](TMap& map) {
    return map.MapSortingEx(0, 0, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, nullptr, nullptr, 0);
  });
}

// The new map cannot take the old one's place: the old map's last file is
// held open without leave to delete it, so the move over it is refused and
// the old map has to be put back. Write k of the run fails, or from write k
// on the disk is full, which reaches the backup's copy, the restore and
// everything between. Whatever k, the run reports its failure, and the old
// map opens with every object it had; nothing of the run is left beside it.
TEST_F(MapSort, RebuildPutsTheOldMapBackWhateverWriteFails) {
  // A file of the test's own, outside the map folders and opened before any fault is set. Writing
  // to it later tells whether the full disk is in force.
  FileHandle probe(OpenFile(Utf8ToUtf16(dir_.file("probe.bin")), kAccessReadWrite, 0, kCreateAlways));
  ASSERT_TRUE(probe);
  // The full disk's sweep finds the run's number of writes, which the
  // single failed write then sweeps.
  int writes = 3000;
  // The order matters: the full-disk sweep runs first under the bound of 3000 and replaces that
  // bound with the count the single-failure sweep needs.
  for (WriteFault fault : {WriteFault::kDiskFull, WriteFault::kFail}) {
    int k = 1;
    for (; k <= writes; ++k) {
      SCOPED_TRACE(testing::Message() << "fault " << static_cast<int>(fault) << " at write " << k);
      const std::string folder = dir_.file("restore" + std::to_string(k));
      const std::u16string name = WriteMap(folder);
      const std::map<uint32_t, Stored> before = Original(name);
      int result = 1;
      int32_t error = 0;
      bool reached = false;
      {
        TMap map;
        ASSERT_EQ(map.OpenData(name.c_str()), 1);
        std::vector<std::u16string> files = map.GetStorage()->MapFileNames();
        while (!files.empty() && !FileExists(files.back())) files.pop_back();
        ASSERT_GE(files.size(), 3u);
        // The handle shares reading and writing but not deletion, and it stays open through the
        // sort, so the replacement is refused even when no write fails.
        FileHandle held(OpenFile(files.back(), kAccessRead, kShareReadWrite, kOpenExisting));
        ASSERT_TRUE(held);
        SetWriteFault(fault, k);
        result = map.MapSortingEx(0, 0, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, &error, nullptr, 0);
        // A full disk was reached when the next write fails too.
        reached = fault == WriteFault::kDiskFull ? !WriteFileAt(probe.Get(), 0, "x", 1, nullptr) : k < writes;
        ClearWriteFault();
      }
      // Failure is expected for each k, also past the last write, because the held file alone
      // prevents the replacement.
      EXPECT_EQ(result, 0);
      EXPECT_NE(error, 0);
      TMap again;
      ASSERT_EQ(again.OpenData(name.c_str()), 1) << "the old map opens";
      const std::vector<Stored> objects = ReadSheet(again, 1);
      ASSERT_EQ(objects.size(), before.size());
      for (const Stored& o : objects) {
        // Checked before at(), which throws on an unknown key; the ASSERT names the stray object
        // instead.
        ASSERT_EQ(before.count(o.key), 1u) << o.key;
        EXPECT_EQ(o.metric, before.at(o.key).metric) << o.key;
        EXPECT_EQ(o.semantics, before.at(o.key).semantics) << o.key;
      }
      again.CloseData();
      std::vector<std::string> left;
      for (const std::string& e : FolderEntries(folder))
        if (e.rfind("SRT", 0) == 0 || e.rfind("SORTCOPY", 0) == 0) left.push_back(e);
      EXPECT_EQ(left, std::vector<std::string>()) << "no sort or backup folder is left";
      fs::remove_all(folder);
      // The run made fewer writes than k, so larger values would only repeat the same course.
      if (!reached) break;  // past the run's last write
    }
    if (fault == WriteFault::kDiskFull) {
      EXPECT_GT(k, 20) << "the run writes";
      // Leaving the loop by its bound would make k 3001, so a smaller value proves that the sweep
      // ended by the break.
      EXPECT_LT(k, 3000) << "the run ends";
      writes = k;
    }
  }
}

TEST_F(MapSort, InPlaceSurvivesAFailedWriteAtEveryStep) {
  // Here sheets are sorted one after another in the map's own files, so a failure may leave sheet
  // 1 sorted and sheet 2 as it was.
  FailEveryWrite("ipfail", [](TMap& map) { return map.MapSorting(0, 0, nullptr, nullptr); });
}

TEST_F(MapSort, InPlaceCutAtAWriteLeavesWholeSheets) {
  CutAtWrites("ipcut", {1, 10, 30, 60, 100}, [](TMap& map) { return map.MapSorting(0, 0, nullptr, nullptr); });
}

}  // namespace
}  // namespace kst::test
