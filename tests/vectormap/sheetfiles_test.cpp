// Sheet files: names, opening with its failures and warnings, the limit of
// open sheets, the memory budget, creation and the lock between processes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "common/map_writer.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "platform/kst_time.h"
#include "geodesy/kst_register.h"
#include "vectormap/kst_mapstorage.h"

namespace kst {
namespace {

using test::PassportLayout;
using test::SheetObjectLayout;

std::vector<SheetObjectLayout> Objects(int n) {
  std::vector<SheetObjectLayout> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    v[i].points = {i, i * 2, i + 10, i * 2 + 5};
    v[i].semantics = test::SemanticsRecord(12 + static_cast<uint32_t>(i % 3) * 4);
  }
  return v;
}

PassportLayout SheetMap(int sheets) {
  PassportLayout l;
  l.mapName = "Sheets";
  l.rscName = "map.rsc";
  l.scale = 10000;
  for (int i = 1; i <= sheets; ++i) l.sheets.push_back(test::SheetFilesLayout("s" + std::to_string(i)));
  return l;
}

class SheetFilesTest : public ::testing::Test {
 public:
  std::string Path(const std::string& file) const { return dir_.file(file); }

 protected:
  void SetUp() override { oldMessages_ = SetMessageEnable(0); }
  void TearDown() override {
    SetMessageEnable(oldMessages_);
    SetOpenDataLimit(1024, 0x20000000);
  }
  std::u16string WriteMap(int sheets, int objects = 5, const std::string& file = "map.sit",
                          PassportLayout layout = PassportLayout{}) {
    if (layout.sheets.empty()) layout = SheetMap(sheets);
    std::vector<std::vector<SheetObjectLayout>> all(static_cast<size_t>(sheets), Objects(objects));
    return Utf8ToUtf16(test::WriteSheetMap(dir_.path(), file, layout, all));
  }
  test::ScratchDir dir_{"sheetfiles"};
  int oldMessages_ = 0;
};

std::string Narrow(const char16_t* text) { return Utf16ToUtf8(text); }

// Name of file kind k of a sheet: head, metric, semantics, graphics, vector, show index.
int SheetFileName(TMapStorage& st, int k, int sheet, char16_t* buffer, int size) {
  switch (k) {
    case 0: return st.GetHeadName(sheet, buffer, size);
    case 1: return st.GetDataName(sheet, buffer, size);
    case 2: return st.GetSemnName(sheet, buffer, size);
    case 3: return st.GetDrawName(sheet, buffer, size);
    case 4: return st.GetVectName(sheet, buffer, size);
    default: return st.GetSinName(sheet, buffer, size);
  }
}

TEST_F(SheetFilesTest, NamesFollowThePlaceKind) {
  auto name = WriteMap(2);
  TMapStorage st;
  ASSERT_EQ(st.OpenPasp(name.c_str(), 0), 1);
  char16_t buffer[512];
  struct Case {
    int kind;
    int sheet;
    int result;
    const char* tail;
  } cases[] = {
      {0, 1, 1, "/s1.hdr"}, {1, 2, 1, "/s2.dat"},     {2, 1, 1, "/s1.sem"}, {3, 1, -1, "/s1.gra"},
      {4, 2, 1, "/s2.vec"}, {5, 1, 1, "/s1.hdr.sin"}, {0, 3, 0, nullptr},   {1, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    buffer[0] = 0;
    EXPECT_EQ(SheetFileName(st, c.kind, c.sheet, buffer, sizeof buffer), c.result) << c.sheet;
    if (c.tail) {
      std::string got = Narrow(buffer);
      EXPECT_TRUE(got.size() > std::strlen(c.tail) && got.ends_with(c.tail)) << got;
    } else {
      EXPECT_EQ(st.GetLastError(), 60040);
    }
  }
  // Names are cut to the buffer.
  char16_t small[8];
  ASSERT_EQ(st.GetHeadName(1, small, sizeof small), 1);
  EXPECT_EQ(WideLength(small), 7u);

  // A real-place map whose sheet files take the passport's name.
  PassportLayout real = SheetMap(1);
  real.placeKind = 1;
  real.sheets[0].headFile = "plan.hdr";
  auto planName = WriteMap(1, 2, "plan.sit", real);
  TMapStorage plan;
  ASSERT_EQ(plan.OpenPasp(planName.c_str(), 0), 1);
  ASSERT_EQ(plan.SeparateNames(), 0);
  const char* tails[] = {"/plan.shd", "/plan.sda", "/plan.sse", "/plan.sgr", "/plan.sve"};
  for (int i = 0; i < 5; ++i) {
    ASSERT_NE(SheetFileName(plan, i, 1, buffer, sizeof buffer), 0);
    EXPECT_TRUE(Narrow(buffer).ends_with(tails[i])) << Narrow(buffer);
  }
}

TEST_F(SheetFilesTest, OpensASheetAndPreparesItsCaches) {
  auto name = WriteMap(1, 7);
  TMapStorage st;
  ASSERT_EQ(st.OpenPasp(name.c_str(), 0), 1);
  uint32_t failed = 1;
  EXPECT_EQ(st.OpenList(1, &failed), 1);
  EXPECT_EQ(failed, 0u);
  EXPECT_EQ(st.IsListOpen(1), 1);
  EXPECT_EQ(st.OpenListCount(), 1);
  LISTSTACK* s = st.GetListStack(1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->zero.Count, 7);
  EXPECT_EQ(st.GetListDesc(1)->RecordCount, 7);
  EXPECT_TRUE(s->head.IsActive());
  EXPECT_GE(s->head.GetMemorySize(), (7u + 64) * 48);
  EXPECT_EQ(s->data.GetLimit(), FileSizeOf(Utf8ToUtf16(Path("s1.dat"))));
  EXPECT_GT(st.MemoryTotal(), 0);
  // Open again: only the caches are prepared again.
  EXPECT_EQ(st.OpenList(1, &failed), -1);
  EXPECT_EQ(st.OpenListCount(), 1);
  st.CloseList(1);
  EXPECT_EQ(st.IsListOpen(1), 0);
  EXPECT_EQ(st.OpenListCount(), 0);
  // The head lookup opens the sheet on first use.
  EXPECT_NE(st.GetHead(1, 3), nullptr);
  EXPECT_EQ(st.IsListOpen(1), 1);
  EXPECT_EQ(st.CloseList(-1), FileSizeOf(Utf8ToUtf16(Path("map.sit"))));
}

// Each damage of a sheet's files gives its code and names its file; the
// semantics and graphics damages leave the sheet open.
TEST_F(SheetFilesTest, FailureTable) {
  // A damage: the file removed (cut -1), cut to a length, or one byte set;
  // the passport's sheet record may lose its signature or gain the
  // graphics flag.
  constexpr int kRemove = -1, kKeep = -2;
  struct Case {
    const char* what;
    const char* file;
    int cut;
    int at;
    unsigned char value;
    int recordByte;  // offset in the sheet record, -1 none
    unsigned char recordValue;
    int result;
    int code;
    uint32_t failed;
  } cases[] = {
      {"head file missing", "s1.hdr", kRemove, -1, 0, -1, 0, 0, 60006, kFailedHead},
      {"zero head cut short", "s1.hdr", 20, -1, 0, -1, 0, 0, 60003, kFailedHead},
      {"zero head without its mark", "s1.hdr", kKeep, 46, 0x11, -1, 0, 0, 60005, kFailedHead},
      {"metric file missing though recorded", "s1.dat", kRemove, -1, 0, -1, 0, 0, 60006, kFailedData},
      {"metric file without its head", "s1.dat", kKeep, 0, 'X', -1, 0, 0, 60005, kFailedData},
      {"semantics missing though recorded", "s1.sem", kRemove, -1, 0, -1, 0, 1, 60006, kFailedSemn},
      {"semantics without its head", "s1.sem", kKeep, 1, 'X', -1, 0, 1, 60005, kFailedSemn},
      {"graphics without its head", "s1.gra", kKeep, 0, 'G', 1713, 0x0F, 1, 60005, kFailedDraw},
      {"sheet record without its signature", nullptr, kKeep, -1, 0, 0, 0, 0, 60005, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto name = WriteMap(1, 4);
    if (c.file && std::string(c.file) == "s1.gra") test::WriteBytes(Path(c.file), {'D', 'R', 'W', 0, 1, 2, 3, 4, 5});
    if (c.file && c.cut == kRemove) {
      std::remove(Path(c.file).c_str());
    } else if (c.file) {
      auto bytes = test::ReadBytes(Path(c.file));
      if (c.cut >= 0) bytes.resize(static_cast<size_t>(c.cut));
      if (c.at >= 0) bytes[static_cast<size_t>(c.at)] = c.value;
      test::WriteBytes(Path(c.file), bytes);
    }
    auto passport = test::ReadBytes(Path("map.sit"));
    if (c.recordByte >= 0) passport[848 + static_cast<size_t>(c.recordByte)] = c.recordValue;
    test::WriteBytes(Path("map.sit"), passport);
    TMapStorage st;
    ASSERT_EQ(st.OpenPasp(name.c_str(), 0), 1);
    uint32_t failed = 0;
    EXPECT_EQ(st.OpenList(1, &failed), c.result);
    EXPECT_EQ(st.GetLastError(), c.code);
    EXPECT_EQ(failed, c.failed);
    EXPECT_EQ(st.IsListOpen(1), c.result);
    if (c.result == 1) {
      EXPECT_NE(st.GetHead(1, 4), nullptr);
    } else {
      EXPECT_EQ(st.OpenListCount(), 0) << "a failed open leaves no file open";
    }
  }
  TMapStorage st;
  auto name = WriteMap(1, 1);
  ASSERT_EQ(st.OpenPasp(name.c_str(), 0), 1);
  EXPECT_EQ(st.OpenList(0), 0);
  EXPECT_EQ(st.GetLastError(), 0) << "no sheet state";
  EXPECT_EQ(st.OpenLockList(2), 0);
  EXPECT_EQ(st.GetLastError(), 60040);
}

TEST_F(SheetFilesTest, MissingMetricFileIsCreatedWhenNeverRecorded) {
  PassportLayout l = SheetMap(1);
  l.sheets[0].fileFlags = 0x01;
  auto name = WriteMap(1, 0, "map.sit", l);
  std::remove(Path("s1.dat").c_str());
  TMapStorage st;
  ASSERT_EQ(st.OpenPasp(name.c_str(), 0), 1);
  EXPECT_EQ(st.OpenList(1), 1);
  EXPECT_EQ(test::ReadBytes(Path("s1.dat")), (std::vector<unsigned char>{'D', 'A', 'T', 0, 0, 0, 0, 0}));
  EXPECT_TRUE(st.GetListDesc(1)->FileFlags & kSheetMetric);
}

TEST_F(SheetFilesTest, EmptyGraphicsFileIsDeletedAndHeadCountFollowsTheFile) {
  auto name = WriteMap(1, 3);
  test::WriteBytes(Path("s1.gra"), {'D', 'R', 'W', 0});
  // Two records appended by a writer that ended before updating the zero head.
  auto head = test::ReadBytes(Path("s1.hdr"));
  head.resize(head.size() + 96, 0);
  test::WriteBytes(Path("s1.hdr"), head);
  auto passport = test::ReadBytes(Path("map.sit"));
  passport[848 + 1713] |= 0x08;
  test::WriteBytes(Path("map.sit"), passport);
  TMapStorage st;
  ASSERT_EQ(st.OpenPasp(name.c_str(), 0), 1);
  EXPECT_EQ(st.OpenList(1), 1);
  EXPECT_FALSE(FileExists(Utf8ToUtf16(Path("s1.gra"))));
  EXPECT_EQ(st.GetListDesc(1)->FileFlags & kSheetGraphics, 0);
  EXPECT_EQ(st.IsDirty(), 1);
  EXPECT_EQ(st.GetListStack(1)->zero.Count, 5);
  EXPECT_EQ(st.GetListDesc(1)->RecordCount, 5);

  // A count far beyond the file sizes the head cache by the file.
  st.ClosePasp();
  head = test::ReadBytes(Path("s1.hdr"));
  test::Put32(head, 4, 0x7FFFFFF0);
  test::WriteBytes(Path("s1.hdr"), head);
  ASSERT_EQ(st.OpenPasp(name.c_str(), 0), 1);
  EXPECT_EQ(st.OpenList(1), 1);
  EXPECT_EQ(st.GetListStack(1)->zero.Count, 5);
  EXPECT_LT(st.GetListStack(1)->head.GetMemorySize(), 0x10000u);
}

TEST_F(SheetFilesTest, LimitKeepsTheMostRecentSheetsOpen) {
  auto name = WriteMap(4, 2);
  TMapStorage st;
  ASSERT_EQ(st.OpenPasp(name.c_str(), 0), 1);
  st.SetOpenListLimit(3);
  for (int i = 1; i <= 4; ++i) ASSERT_EQ(st.OpenList(i), 1) << i;
  EXPECT_EQ(st.IsListOpen(1), 0);
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(st.IsListOpen(i), 1) << i;
  EXPECT_EQ(st.OpenListCount(), 3);
  EXPECT_EQ(st.RecentLists()[0], 4);
  // Reading sheet 1 again closes the oldest one, sheet 2.
  EXPECT_NE(st.GetHead(1, 1), nullptr);
  EXPECT_EQ(st.IsListOpen(2), 0);
  EXPECT_EQ(st.OpenListCount(), 3);
}

// When the open data exceed what the free memory allows, every sheet is
// closed and the limit lowered; the sheet asked for is open afterwards.
TEST_F(SheetFilesTest, MemoryBudgetKeepsTheOpenedSheetOpen) {
  auto name = WriteMap(3, 20);
  TMapStorage st;
  ASSERT_EQ(st.OpenPasp(name.c_str(), 0), 1);
  ASSERT_EQ(st.OpenList(1), 1);
  ASSERT_EQ(st.OpenList(2), 1);
  st.SetFreeMemoryAtStart(1);
  EXPECT_EQ(st.OpenList(3), 1);
  EXPECT_EQ(st.IsListCountLimit(), 2);
  EXPECT_EQ(st.IsListOpen(3), 1) << "a success names an open sheet";
  EXPECT_EQ(st.IsListOpen(1), 0);
  EXPECT_NE(st.GetHead(3, 20), nullptr);
  // With the limit set, the next sheet lowers it to the open sheets minus one.
  EXPECT_EQ(st.OpenList(1), 1);
  EXPECT_EQ(st.IsListOpen(1), 1);
  EXPECT_EQ(st.IsListCountLimit(), 1);
}

// A head file that cannot be opened for writing (here another handle
// denies writers, as a read-only file would) makes a one-sheet map read
// only.
TEST_F(SheetFilesTest, ReadOnlyHeadFileOfAOneSheetMapMakesTheStorageReadOnly) {
  auto name = WriteMap(1, 2);
  HANDLE holder = OpenFile(Utf8ToUtf16(Path("s1.hdr")), kAccessRead, kShareRead, kOpenExisting);
  ASSERT_NE(holder, 0);
  TMapStorage st;
  ASSERT_EQ(st.OpenPasp(name.c_str(), 0), 1);
  ASSERT_EQ(st.IsEdit(), 1);
  EXPECT_EQ(st.OpenList(1), 1);
  EXPECT_EQ(st.AccessMode(), kStorageRead);
  EXPECT_EQ(st.IsEdit(), 0);
  EXPECT_NE(st.GetHead(1, 2), nullptr);
  st.ClosePasp();
  CloseFile(holder);
}

TEST_F(SheetFilesTest, CreateListWritesEmptyFiles) {
  auto name = WriteMap(1, 6);
  TMapStorage st;
  ASSERT_EQ(st.OpenPasp(name.c_str(), 0), 1);
  ASSERT_EQ(st.OpenList(1), 1);
  EXPECT_EQ(st.CreateList(1), 1);
  auto head = test::ReadBytes(Path("s1.hdr"));
  ASSERT_EQ(head.size(), 48u);
  EXPECT_EQ(std::memcmp(head.data(), "HDR", 4), 0);
  EXPECT_EQ(test::Get32(head, 4), 0u);
  EXPECT_EQ(test::Get32(head, 16), 1u);
  EXPECT_EQ(test::Get32(head, 44), 0x414E0700u);
  EXPECT_EQ(test::ReadBytes(Path("s1.dat")), (std::vector<unsigned char>{'D', 'A', 'T', 0, 0, 0, 0, 0}));
  EXPECT_FALSE(FileExists(Utf8ToUtf16(Path("s1.sem"))));
  EXPECT_TRUE(FileExists(Utf8ToUtf16(Path("s1.hdr.sin")))) << "the show index table is made with the sheet";
  const SHEETDESC* d = st.GetListDesc(1);
  EXPECT_EQ(d->FileFlags, kSheetCreated | kSheetMetric);
  EXPECT_EQ(d->RecordCount, 0);
  EXPECT_EQ(st.GetHead(1, 1), nullptr);
  // An empty sheet is wholly in its caches at once.
  EXPECT_EQ(st.IsDataHotReady(1), 1);
  EXPECT_EQ(st.CreateList(2), 0);
  EXPECT_EQ(st.GetLastError(), 60040);
}

// Rereading a passport whose sheet count changed closes the open sheets
// first, so that no file of the old sheet states stays open.
TEST_F(SheetFilesTest, RereadPassportClosesOpenSheets) {
  auto name = WriteMap(2, 3);
  TMapStorage st;
  ASSERT_EQ(st.OpenPasp(name.c_str(), 0), 1);
  ASSERT_EQ(st.OpenList(1), 1);
  ASSERT_EQ(st.OpenList(2), 1);
  WriteMap(3, 4);
  ASSERT_NE(st.ReadPasp(1), 0);
  EXPECT_EQ(st.Count(), 3);
  EXPECT_EQ(st.OpenListCount(), 0);
  ASSERT_EQ(st.OpenList(3), 1);
  EXPECT_EQ(st.GetZeroHead(3)->Count, 4);
}

// The sheet of a newly created map, as local files and inside a
// single-file map: created empty, closed, opened again and hot at once.
TEST_F(SheetFilesTest, NewMapSheetCreatesAndOpens) {
  for (const char* file : {"fresh.sit", "fresh.sitx"}) {
    SCOPED_TRACE(file);
    TMapRegister reg;
    reg.Scale = 10000;
    reg.MapType = 1;
    reg.RealPlace = std::string(file).ends_with("x") ? 2 : 0;
    reg.DeviceCapability = 1;
    std::strcpy(reg.List.Nomenclature, "N-1");
    std::strcpy(reg.List.FileName, "fresh");
    auto name = Utf8ToUtf16(Path(file));
    TMapStorage st;
    ASSERT_EQ(st.CreatePasp(name.c_str(), &reg, "map.rsc", 0, 0, nullptr, nullptr), 1) << st.GetLastError();
    st.GetListDesc(1)->Signature = kSheetSignature;
    ASSERT_EQ(st.CreateList(1), 1) << st.GetLastError();
    EXPECT_EQ(st.IsListOpen(1), 1);
    EXPECT_EQ(st.GetZeroHead(1)->NextKey, 1);
    st.CloseList(-1);
    EXPECT_EQ(st.IsListOpen(1), 0);
    ASSERT_EQ(st.OpenList(1), 1) << st.GetLastError();
    EXPECT_EQ(st.GetZeroHead(1)->Count, 0);
    EXPECT_EQ(st.GetHead(1, 1), nullptr);
    EXPECT_EQ(st.IsDataHotReady(1), 1);
    char buffer[8];
    EXPECT_EQ(st.ReadData(1, 0, buffer, 8), 8);
    EXPECT_EQ(std::memcmp(buffer, "DAT", 4), 0);
  }
}

// Vector records of objects go to the sheet's vector file and come back,
// also after the storage was closed; numbers beyond the sheet give none.
TEST_F(SheetFilesTest, VectorRecordsThroughTheStorage) {
  auto name = WriteMap(2, 4);
  unsigned char record[40];
  for (int i = 0; i < 40; ++i) record[i] = static_cast<unsigned char>(i * 3);
  {
    TMapStorage st;
    ASSERT_EQ(st.OpenPasp(name.c_str(), 0), 1);
    ASSERT_EQ(st.OpenList(2), 1);
    EXPECT_EQ(st.WriteVector(2, 3, record, 40), 40);
    unsigned char back[40] = {};
    EXPECT_EQ(st.ReadVector(2, 3, back, 40), 40);
    EXPECT_EQ(std::memcmp(back, record, 40), 0);
    EXPECT_EQ(st.ReadVector(2, 2, back, 40), 0) << "no record";
    EXPECT_EQ(st.ReadVector(2, 5, back, 40), 0) << "beyond the sheet's objects";
    st.CloseList(2);
  }
  EXPECT_TRUE(FileExists(Utf8ToUtf16(Path("s2.vec"))));
  TMapStorage st;
  ASSERT_EQ(st.OpenPasp(name.c_str(), 0), 1);
  ASSERT_EQ(st.OpenList(2), 1);
  unsigned char back[40] = {};
  EXPECT_EQ(st.ReadVector(2, 3, back, 40), 40);
  EXPECT_EQ(std::memcmp(back, record, 40), 0);
}

// A second process that holds the lock on the metric file's first four
// bytes delays opening: the sheet opens with its metric cache once the lock
// is released, and without it when the lock stays held throughout the wait
// (about 7 seconds). Either way the metric file is open and read.
TEST_F(SheetFilesTest, MetricLockOfAnotherProcessDelaysOpening) {
  for (bool released : {true, false}) {
    SCOPED_TRACE(released ? "released while opening" : "held throughout");
    auto name = WriteMap(1, 3);
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      close(go[1]);
      HANDLE f = OpenFile(Utf8ToUtf16(Path("s1.dat")), kAccessReadWrite, kShareReadWrite, kOpenExisting);
      int ok = f && LockFile(f, 0, 4) ? 1 : 0;
      (void)!write(ready[1], &ok, sizeof ok);
      // Released a while after the opening began, or held until it ended
      // (or the test is gone); the lock goes with the process.
      char c = 0;
      (void)!read(go[0], &c, 1);
      if (released) Sleep(500);
      else (void)!read(go[0], &c, 1);
      _exit(0);
    }
    int ok = 0;
    ASSERT_EQ(read(ready[0], &ok, sizeof ok), static_cast<ssize_t>(sizeof ok));
    ASSERT_EQ(ok, 1);
    TMapStorage st;
    ASSERT_EQ(st.OpenPasp(name.c_str(), 0), 1);
    const char began = 1, ended = 2;
    ASSERT_EQ(write(go[1], &began, 1), 1);
    EXPECT_EQ(st.OpenList(1), 1);
    ASSERT_EQ(write(go[1], &ended, 1), 1);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
    EXPECT_EQ(st.IsListOpen(1), 1);
    EXPECT_NE(st.GetListStack(1)->files[kSlotData], HANDLE{0});
    EXPECT_EQ(st.GetListStack(1)->data.IsActive() != 0, released) << "the metric cache";
    char four[4] = {};
    EXPECT_EQ(st.ReadData(1, 0, four, 4), 4);
    EXPECT_EQ(std::memcmp(four, "DAT", 4), 0);
  }
}

}  // namespace
}  // namespace kst
