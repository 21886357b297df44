// Map passports: reading, checks, names, saving and creation against
// fixtures laid out by the test map writer.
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
#include "vectormap/kst_mapstorage.h"
#include "vectormap/kst_storage_list.h"

namespace kst {
namespace {

using test::BuildPassport;
using test::Get32;
using test::PassportLayout;
using test::PassportSheetLayout;

// Gives the passport tests a scratch directory, message boxes switched off and a helper that puts
// bytes into a file. A typical test builds a byte image from a PassportLayout, stores it with
// Write, opens it through TMapStorage and then compares both the storage's answers and the file's
// bytes. GoogleTest makes a new fixture object for each test, so neither the directory object nor
// the saved message state is carried over.
class PassportTest : public ::testing::Test {
 protected:
  void SetUp() override { oldMessages_ = SetMessageEnable(0); }
  // Runs even when a failed ASSERT has left the test body early, so the process-wide message
  // switch and write fault don't leak into the next test.
  void TearDown() override {
    SetMessageEnable(oldMessages_);
    ClearWriteFault();
  }
  // Returns the full path as UTF-16, the form OpenPasp and CreatePasp take, while the test helpers
  // go on using the UTF-8 path.
  std::u16string Write(const std::string& file, const std::vector<unsigned char>& bytes) {
    test::WriteBytes(dir_.file(file), bytes);
    return Utf8ToUtf16(dir_.file(file));
  }
  test::ScratchDir dir_{"passport"};
  int oldMessages_ = 0;
};

PassportSheetLayout Sheet(const std::string& base, const std::string& name) {
  PassportSheetLayout s;
  s.nomenclature = "N-" + base;
  s.name = name;
  s.registerFile = base;
  s.headFile = base + ".hdr";
  s.metricFile = base + ".dat";
  s.semanticsFile = base + ".sem";
  s.graphicsFile = base + ".gra";
  // Differs on purpose from the position of the sheets in the two-sheet map, so a storage that
  // trusted the stored number would report 77 instead of 1 or 2.
  s.storedNumber = 77;
  s.wideNomenclature = "N-" + base;
  s.wideName = name;
  s.wideFile = base;
  return s;
}

// The base image for most tests: sheets a1 "First" and a2 "Second", with the narrow and the wide
// names equal. Tests change the returned copy before building bytes from it.
PassportLayout TwoSheets() {
  PassportLayout l;
  l.mapName = "Valley";
  l.rscName = "map.rsc";
  l.scale = 100000;
  l.sheets = {Sheet("a1", "First"), Sheet("a2", "Second")};
  l.wideRscName = "map.rsc";
  l.wideMapName = "Valley";
  return l;
}

std::string Narrow(const char16_t* text) { return Utf16ToUtf8(text); }

// Appends a sheet whose register names the file and the sheet.
bool AddSheet(TMapStorage& s, const char* file, const char* name) {
  // Must come before ListRegister: once the slot is allocated, Count() is the number of the new
  // sheet, the last one.
  if (!s.AllocateOneList()) return false;
  LISTREGISTER reg{};
  std::strcpy(reg.FileName, file);
  std::strcpy(reg.ListName, name);
  return s.ListRegister(s.Count(), &reg, nullptr) == 1;
}

TEST_F(PassportTest, OpensSheetsAndNamesAndLeavesTheFileAsItWas) {
  auto bytes = BuildPassport(TwoSheets());
  auto name = Write("two.sit", bytes);
  TMapStorage s;
  ASSERT_EQ(s.OpenPasp(name.c_str(), 0), 1) << s.GetLastError();
  EXPECT_EQ(s.Count(), 2);
  EXPECT_EQ(s.Version(), 0x700);
  EXPECT_STREQ(s.Head().Register.Name, "Valley");
  EXPECT_STREQ(s.GetRscName(), "map.rsc");
  // Both sheets were stored with number 77, and the bytes compared after closing still hold it, so
  // the renumbering happens in memory only.
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(s.GetListDesc(i)->Number, i);  // rewritten from the position
    EXPECT_EQ(s.GetListDesc(i)->FrameObject, 0);
  }
  EXPECT_STREQ(s.GetListDesc(2)->Register.ListName, "Second");
  EXPECT_EQ(Narrow(s.GetSheetNames(2)->SheetName), "Second");
  EXPECT_EQ(s.GetListDesc(3), nullptr);
  // The rights of a passport opened for writing. One that can only be read gives 5, as the
  // read-only test below checks.
  EXPECT_EQ(s.Rights(), 0x107);
  EXPECT_EQ(s.IsEdit(), 1);
  s.ClosePasp();
  EXPECT_EQ(s.IsActive(), 0);
  EXPECT_EQ(s.Count(), 0);
  EXPECT_EQ(test::ReadBytes(dir_.file("two.sit")), bytes);
}

TEST_F(PassportTest, RefusesBrokenHeadsWithTheirCodes) {
  // Each case spoils one thing in a good image. Wrong head contents give 60005, and data shorter
  // than the head promises gives 60003. Version 0x600 alone is 60005, but together with 0x450 at
  // offset 80 it becomes 60030. The cut to 848 + 1728 + 100 bytes keeps the head and the first
  // sheet record whole and leaves 100 bytes of the second.
  struct Case {
    const char* what;
    void (*spoil)(std::vector<unsigned char>&);
    int code;
  } cases[] = {
      {"no sheets", [](std::vector<unsigned char>& b) { test::Put32(b, 16, 0); }, 60005},
      {"negative count", [](std::vector<unsigned char>& b) { test::Put32(b, 16, 0xFFFFFFFF); }, 60005},
      {"signature", [](std::vector<unsigned char>& b) { b[0] = 'Q'; }, 60005},
      {"mark", [](std::vector<unsigned char>& b) { test::Put32(b, 12, 0x414F); }, 60005},
      {"version", [](std::vector<unsigned char>& b) { test::Put32(b, 8, 0x600); }, 60005},
      {"old structure", [](std::vector<unsigned char>& b) { test::Put32(b, 8, 0x600), test::Put32(b, 80, 0x450); },
       60030},
      {"short head", [](std::vector<unsigned char>& b) { b.resize(600); }, 60003},
      {"short records", [](std::vector<unsigned char>& b) { b.resize(848 + 1728 + 100); }, 60003},
      {"records past the end", [](std::vector<unsigned char>& b) { test::Put32(b, 4, 0x7FFFFFF0); }, 60003},
      {"count far beyond the file", [](std::vector<unsigned char>& b) { test::Put32(b, 16, 60000); }, 60003},
  };
  for (const Case& c : cases) {
    // Built anew for every case, so that one case's damage can't hide behind another's.
    auto bytes = BuildPassport(TwoSheets());
    c.spoil(bytes);
    auto name = Write("bad.sit", bytes);
    TMapStorage s;
    EXPECT_EQ(s.OpenPasp(name.c_str(), 0), 0) << c.what;
    EXPECT_EQ(s.GetLastError(), c.code) << c.what;
    EXPECT_EQ(s.IsActive(), 0) << c.what;
    // A refused open must leave the file untouched, although mode 0 asks for write access.
    EXPECT_EQ(test::ReadBytes(dir_.file("bad.sit")), bytes) << c.what;
  }
}

TEST_F(PassportTest, VersionsAndHugeCounts) {
  for (int version : {0x700, 0x701, 0x702}) {
    auto l = TwoSheets();
    l.version = version;
    auto name = Write("v.sit", BuildPassport(l));
    TMapStorage s;
    ASSERT_EQ(s.OpenPasp(name.c_str(), 0), 1) << version;
    EXPECT_EQ(s.Version(), version);
  }
  auto l = TwoSheets();
  // Overrides the count in the head while two sheet records are still written. A count of 64001 is
  // read as one sheet, whereas 60000, in the refused cases above, is taken at its word and fails
  // with 60003.
  l.count = 64001;
  auto name = Write("huge.sit", BuildPassport(l));
  TMapStorage s;
  ASSERT_EQ(s.OpenPasp(name.c_str(), kStorageRead), 1);
  EXPECT_EQ(s.Count(), 1);
}

TEST_F(PassportTest, Koi8NamesAreConvertedInMemoryOnly) {
  auto l = TwoSheets();
  // Marks the narrow names as KOI-8. Opening turns them into CP1251, so the first letter of the
  // map name goes from D7 to E2, while the stored bytes stay as they were even though the map is
  // opened for writing.
  l.codePage = 1;
  l.mapName = "\xD7\xC1\xCC";          // "вал" in KOI-8
  l.sheets[0].name = "\xCC\xC9\xD3\xD4";  // "лист"
  auto bytes = BuildPassport(l);
  auto name = Write("koi.sit", bytes);
  TMapStorage s;
  ASSERT_EQ(s.OpenPasp(name.c_str(), 0), 1);
  EXPECT_STREQ(s.Head().Register.Name, "\xE2\xE0\xEB");  // CP1251
  EXPECT_STREQ(s.GetListDesc(1)->Register.ListName, "\xEB\xE8\xF1\xF2");
  s.ClosePasp();
  EXPECT_EQ(test::ReadBytes(dir_.file("koi.sit")), bytes);
}

TEST_F(PassportTest, MissingNamesRecordIsRebuiltAndWrittenOnlyWhenWritable) {
  auto l = TwoSheets();
  l.namesRecord = false;
  auto bytes = BuildPassport(l);
  // Where the names record belongs, straight after the head and two sheet records: 848 + 3456 =
  // 4304.
  const size_t at = 848 + 2 * 1728;
  {
    auto name = Write("plain.sit", bytes);
    TMapStorage s;
    // With read access the names are still built from the narrow fields of the sheet records, but
    // they live in memory only.
    ASSERT_EQ(s.OpenPasp(name.c_str(), kStorageRead), 1);
    EXPECT_EQ(Narrow(s.GetSheetNames(1)->SheetName), "First");
    EXPECT_EQ(Narrow(s.GetSheetNames(2)->FileName), "a2");
    EXPECT_EQ(Narrow(s.GetSheetNames(2)->Nomenclature), "N-a2");
    s.ClosePasp();
    EXPECT_EQ(test::ReadBytes(dir_.file("plain.sit")), bytes);
  }
  auto name = Write("plain.sit", bytes);
  TMapStorage s;
  // The same bytes opened for writing: the rebuilt record reaches the file without any call to
  // Save.
  ASSERT_EQ(s.OpenPasp(name.c_str(), 0), 1);
  s.ClosePasp();
  auto after = test::ReadBytes(dir_.file("plain.sit"));
  ASSERT_EQ(after.size(), at + 1032 + 2 * 1536);
  // The record starts with its mark, followed by its own length, which counts the 1032-byte header
  // and 1536 bytes a sheet: 4104 for two sheets.
  EXPECT_EQ(Get32(after, at), 0x7E7E7E7Eu);
  EXPECT_EQ(Get32(after, at + 4), 1032u + 2 * 1536);
}

TEST_F(PassportTest, EveryNameOfEverySheetIsTerminated) {
  auto bytes = BuildPassport(TwoSheets());
  // Fill sheet 2's name with 256 characters and no terminator.
  const size_t item = 848 + 2 * 1728 + 1032 + 1536 + 512;
  for (size_t i = 0; i < 512; i += 2) bytes[item + i] = 'x', bytes[item + i + 1] = 0;
  auto name = Write("long.sit", bytes);
  TMapStorage s;
  ASSERT_EQ(s.OpenPasp(name.c_str(), kStorageRead), 1);
  // Reading must not run on into the next field: the 256 characters come back cut to 231, with a
  // terminator inside the field.
  EXPECT_EQ(WideLength(s.GetSheetNames(2)->SheetName, 256), 231u);
}

TEST_F(PassportTest, AddingASheetMovesTheCodeTableOnSave) {
  auto l = TwoSheets();
  l.sheets.resize(1);
  // Since 7 is odd, i * 7 gives 100 different byte values, so a table moved by a few bytes or
  // copied in part can't pass the comparison.
  for (int i = 0; i < 100; ++i) l.codeTable.push_back(static_cast<uint8_t>(i * 7));
  auto bytes = BuildPassport(l);
  // A sheet takes 3264 bytes (1728 for its record, 1536 for its names item) and the fixed parts
  // take 1880 (848 + 1032). The table therefore starts at 5144 with one sheet and has to move to
  // 8408 when a second is added, or the longer sheet and names records would overwrite it.
  const uint32_t oldAt = 1 * 3264 + 1880;
  ASSERT_EQ(Get32(bytes, 816), oldAt);
  // Everything from the table's offset to the end of the file, so its header is compared as well
  // as its codes.
  std::vector<unsigned char> table(bytes.begin() + oldAt, bytes.end());
  auto name = Write("table.sit", bytes);
  TMapStorage s;
  ASSERT_EQ(s.OpenPasp(name.c_str(), 0), 1);
  ASSERT_TRUE(AddSheet(s, "b2.sit", "Added"));
  ASSERT_EQ(s.Save(1), 1);
  EXPECT_EQ(s.GetExcodeOffset(), 2u * 3264 + 1880);
  s.ClosePasp();
  auto after = test::ReadBytes(dir_.file("table.sit"));
  const uint32_t newAt = 2 * 3264 + 1880;
  EXPECT_EQ(Get32(after, 16), 2u);
  EXPECT_EQ(Get32(after, 20), 1u);  // map state raised
  EXPECT_EQ(Get32(after, 816), newAt);
  // Guards the comparison below, which would read past the buffer if the saved file were too
  // short.
  ASSERT_GE(after.size(), newAt + table.size());
  EXPECT_TRUE(std::equal(table.begin(), table.end(), after.begin() + newAt));
  // Reads the head file name straight from the second sheet record, 656 bytes into it. The
  // registered name b2.sit has lost its ending and become b2.hdr.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&after[848 + 1728 + 656])), "b2.hdr");
  TMapStorage again;
  ASSERT_EQ(again.OpenPasp(name.c_str(), 0), 1);
  EXPECT_EQ(again.Count(), 2);
  EXPECT_EQ(Narrow(again.GetSheetNames(2)->SheetName), "Added");
}

TEST_F(PassportTest, SheetFileNamesFollowTheRegisterFileName) {
  // The folder part is dropped, and so are the endings .map, .SIT and .sitx, in either letter case
  // as the second row shows. Other endings, such as .dat1 and .abcdefg, stay part of the name. The
  // place kind picks the new ending: .hdr for 0 and .shd for 1.
  struct Case {
    const char* file;
    int place;
    const char* head;
  } cases[] = {
      {"\\m37.map", 0, "m37.hdr"},      {"dir\\m37.SIT", 0, "m37.hdr"}, {"m37.sitx", 1, "m37.shd"},
      {"m37.dat1", 0, "m37.dat1.hdr"}, {"m37.abcdefg", 1, "m37.abcdefg.shd"}, {"plain", 0, "plain.hdr"},
  };
  for (const Case& c : cases) {
    auto l = TwoSheets();
    l.placeKind = c.place;
    auto name = Write("names.sit", BuildPassport(l));
    TMapStorage s;
    ASSERT_EQ(s.OpenPasp(name.c_str(), 0), 1);
    LISTREGISTER reg{};
    std::strcpy(reg.FileName, c.file);
    ASSERT_EQ(s.ListRegister(1, &reg, nullptr), 1);
    EXPECT_STREQ(s.GetListDesc(1)->HeadFile, c.head) << c.file;
  }
}

// Creates a passport from a register and compares it byte for byte with an image laid out by the
// test writer. Any change in a default of TMapRegister, or in what CreatePasp derives from it,
// shows up here as a differing byte.
TEST_F(PassportTest, CreateAndSaveGiveTheWriterBytes) {
  TMapRegister reg;
  reg.Scale = 100000;
  reg.MapType = 1;
  reg.RealPlace = 0;
  reg.DeviceCapability = 1;
  reg.DataProjection = 1;
  std::strcpy(reg.Name, "Hills");
  std::strcpy(reg.List.Nomenclature, "M-37-1");
  std::strcpy(reg.List.ListName, "Sheet");
  std::strcpy(reg.List.FileName, "m37.sit");
  reg.List.X1 = 6000000;
  reg.List.Y1 = 500000;
  auto name = Utf8ToUtf16(dir_.file("new.sit"));
  TMapStorage s;
  ASSERT_EQ(s.CreatePasp(name.c_str(), &reg, "map.rsc", 5, 3, nullptr, nullptr), 1) << s.GetLastError();
  EXPECT_EQ(test::ReadBytes(dir_.file("new.sit")).size(), 0u);  // nothing written before the save
  ASSERT_EQ(s.Save(0), 1);
  s.ClosePasp();

  SYSTEMTIME now;
  GetLocalTime(now);
  // Packs the local date into eight digits, year first: the month times 100 plus the day fills the
  // last four, so the fifth of March ends in 0305. The sheet date is local, while the register
  // dates further down are UTC.
  char date[12];
  std::snprintf(date, sizeof date, "%08d", now.wYear * 10000 + now.wMonth * 100 + now.wDay);
  PassportLayout l;
  l.mapName = "Hills";
  l.rscName = "map.rsc";
  l.rscState = 5;
  l.scaleTable = 3;
  l.scale = 100000;
  l.mapType = 1;
  l.deviceCapability = 1;
  l.dataProjection = 1;
  // The creation register's defaults (a geographic system on WGS 84).
  l.ellipsoid = 9;
  l.heightSystem = 27;
  l.projection = 33;
  l.coordinateSystem = 6;
  l.frameKind = 3;
  l.scaleFactor = 1;
  // The origin is expected 2000 below the sheet's first corner on both axes: 6000000 gives 5998000
  // and 500000 gives 498000.
  l.zeroX = 6000000 - 2000;
  l.zeroY = 500000 - 2000;
  l.wideRscName = "map.rsc";
  l.wideMapName = "Hills";
  PassportSheetLayout sh;
  sh.nomenclature = "M-37-1";
  sh.name = "Sheet";
  sh.registerFile = "m37";
  sh.headFile = "m37.hdr";
  sh.metricFile = "m37.dat";
  sh.semanticsFile = "m37.sem";
  sh.graphicsFile = "m37.gra";
  sh.date = date;
  sh.storedNumber = 1;
  // A new sheet register carries both flags and today's UTC date twice.
  char utc[12];
  // Uses the same function as the code under test for the format, so only the placing of the two
  // dates is checked.
  TListRegister::SystDate(utc, sizeof utc);
  sh.registerFlag1 = sh.registerFlag2 = 1;
  sh.registerDate1 = sh.registerDate2 = utc;
  sh.corners[0] = 6000000;
  sh.corners[1] = 500000;
  sh.wideNomenclature = "M-37-1";
  sh.wideName = "Sheet";
  sh.wideFile = "m37";
  l.sheets = {sh};
  auto expected = BuildPassport(l);
  auto actual = test::ReadBytes(dir_.file("new.sit"));
  ASSERT_EQ(actual.size(), expected.size());
  // ASSERT stops at the first differing byte and prints its offset, which leads to the field. The
  // size check above keeps the index inside both buffers.
  for (size_t i = 0; i < actual.size(); ++i) ASSERT_EQ(actual[i], expected[i]) << "byte " << i;
}

TEST_F(PassportTest, NewHeadPrecisionRules) {
  // The inputs come first, then the expected head values. Device -7 alone gives precision 4 and
  // version 0x702. For device -3 the place decides the version: 0x701 for place 0 and 0x700 for
  // place 1. For device 1 the scale decides the precision: 1 at 5000 and 0 at 10000.
  struct Case {
    int device, place, scale;
    int precision, type, version;
  } cases[] = {
      {-2, 0, 100000, 2, 2, 0x701}, {-3, 0, 100000, 2, 3, 0x701}, {-7, 0, 100000, 4, 1, 0x702},
      {0, 0, 100000, 2, 1, 0x701},  {-3, 1, 100000, 2, 3, 0x700}, {1, 0, 5000, 1, 0, 0x700},
      {1, 0, 10000, 0, 0, 0x700},
  };
  for (const Case& c : cases) {
    TMapRegister reg;
    reg.DeviceCapability = c.device;
    reg.RealPlace = c.place;
    reg.Scale = c.scale;
    // Declared inside the loop, so it is gone before the next case creates p.sit again: with
    // messages off, creating over a passport that is still held fails.
    TMapStorage s;
    auto name = Utf8ToUtf16(dir_.file("p.sit"));
    ASSERT_EQ(s.CreatePasp(name.c_str(), &reg, "x.rsc", 0, 0, nullptr, nullptr), 1);
    EXPECT_EQ(s.Head().Precision, c.precision) << c.device << " " << c.place;
    EXPECT_EQ(s.Head().PrecisionType, c.type) << c.device;
    EXPECT_EQ(s.Version(), c.version) << c.device << " " << c.place;
    if (c.device == -7) {
      EXPECT_EQ(s.Head().Register.PlaneUnit, 64);
    }
  }
}

// Breaks the first to fourth write of a save in three ways and reopens the file each time. It must
// hold either the old passport, byte for byte, or the complete new one, never a mixture.
TEST_F(PassportTest, ASaveThatFailsAtAnyWriteLeavesOldOrNewContent) {
  auto bytes = BuildPassport(TwoSheets());
  // The image grows from 8408 to 18408 bytes. The third sheet needs only 3264 more, which fit
  // inside the padding, so a complete save keeps the file size and the last 0xAB.
  bytes.resize(bytes.size() + 10000, 0xAB);  // bytes of no part, kept by every save
  for (WriteFault kind : {WriteFault::kFail, WriteFault::kShort, WriteFault::kDiskFull}) {
    for (int nth = 1; nth <= 4; ++nth) {
      auto name = Write("fault.sit", bytes);
      {
        TMapStorage s;
        ASSERT_EQ(s.OpenPasp(name.c_str(), 0), 1);
        ASSERT_TRUE(AddSheet(s, "c3", "Third"));
        // Armed only around the save, so opening and adding the sheet are not disturbed and nth
        // counts the writes of Save alone.
        SetWriteFault(kind, nth, 700);
        // The result is not checked, because both outcomes are allowed; the reopened file tells
        // which one happened.
        s.Save(1);
        ClearWriteFault();
      }
      TMapStorage check;
      ASSERT_EQ(check.OpenPasp(name.c_str(), kStorageRead), 1) << int(kind) << " " << nth;
      // Two sheets mean the save did not take effect, so every byte must be the old one. Otherwise
      // there must be three, with the record, the wide name and the map state all new.
      if (check.Count() == 2) {
        EXPECT_EQ(test::ReadBytes(dir_.file("fault.sit")), bytes);
      } else {
        ASSERT_EQ(check.Count(), 3);
        auto after = test::ReadBytes(dir_.file("fault.sit"));
        ASSERT_EQ(after.size(), bytes.size());
        EXPECT_EQ(after.back(), 0xAB);
        EXPECT_STREQ(check.GetListDesc(3)->Register.ListName, "Third");
        EXPECT_EQ(Narrow(check.GetSheetNames(3)->SheetName), "Third");
        EXPECT_EQ(check.Head().MapState, 1);
      }
    }
  }
}

TEST_F(PassportTest, APassportThatCannotBeWrittenOpensWithReadRights) {
  auto name = Write("ro.sit", BuildPassport(TwoSheets()));
  // Asks for write access and expects the storage to fall back to reading by itself: the open
  // succeeds, but editing and saving are refused.
  auto expectReadOnly = [&](const char* why) {
    TMapStorage s;
    ASSERT_EQ(s.OpenPasp(name.c_str(), kStorageReadWrite), 1) << why;
    EXPECT_EQ(s.AccessMode(), kStorageRead) << why;
    EXPECT_EQ(s.Rights(), 5) << why;
    EXPECT_EQ(s.IsEdit(), 0) << why;
    EXPECT_EQ(s.Save(1), 0) << why;
  };
  // Another writer that lets others only read.
  HANDLE writer = OpenFile(name, kAccessReadWrite, kShareRead, kOpenExisting);
  ASSERT_NE(writer, 0);
  expectReadOnly("held by a writer");
  CloseFile(writer);
  // A read-only file, where the user's rights make it one.
  ASSERT_TRUE(SetFileAttributes(name, kAttrReadOnly));
  HANDLE probe = OpenFile(name, kAccessReadWrite, kShareReadWrite, kOpenExisting);
  // Some users, such as root, can write to a file despite its read-only attribute. The probe then
  // opens, the passport would open for writing too, and the check is skipped.
  if (!probe) expectReadOnly("read-only file");
  CloseFile(probe);
  SetFileAttributes(name, kAttrNormal);
}

TEST_F(PassportTest, ExclusiveSwitchKeepsOtherProcessesFromWriting) {
  auto name = Write("excl.sit", BuildPassport(TwoSheets()));
  SetExclusiveAccess(1);
  TMapStorage s;
  ASSERT_EQ(s.OpenPasp(name.c_str(), 0), 1);
  EXPECT_EQ(s.IsExclusiveAccess(), 1);
  // A real second process is needed to see the passport as another program would. Expectations
  // failing in the child would not reach the parent's results, so the child reports through its
  // exit code: 1 for editable, 2 for read only, 3 for not opened.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TMapStorage other;
    int opened = other.OpenPasp(name.c_str(), 0);
    // _exit ends the child at once, without running exit handlers or flushing the output buffers
    // inherited from the parent.
    _exit(opened == 1 ? (other.IsEdit() ? 1 : 2) : 3);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // Switched off before the assertions, since a failing ASSERT leaves the test and TearDown does
  // not reset this switch.
  SetExclusiveAccess(0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2) << "the second process may only read";
  s.ClosePasp();
}

TEST_F(PassportTest, StorageListSharesOneStoragePerFile) {
  auto name = Write("shared.sit", BuildPassport(TwoSheets()));
  std::u16string upper = name;
  auto at = upper.rfind(u"shared.sit");
  // Changes the case of the last ten characters only, so the folder still matches. The list must
  // see both spellings as one file and return the same storage with a count of 2.
  upper.replace(at, 10, u"SHARED.SIT");
  TStorageList list;
  int error = 0;
  TMapStorage* a = list.Open(name.c_str(), 0, nullptr, nullptr, 0, &error, 0);
  ASSERT_NE(a, nullptr) << error;
  TMapStorage* b = list.Open(upper.c_str(), 0, nullptr, nullptr, 0, &error, 0);
  EXPECT_EQ(a, b);
  EXPECT_EQ(list.GetReferCount(a), 2);
  list.Close(a);
  EXPECT_EQ(list.GetReferCount(a), 1);
  list.Close(a);
  // After as many closes as opens the name is no longer found, yet Total still counts the entry.
  EXPECT_EQ(list.ItemByName(name.c_str()), 0);
  EXPECT_EQ(list.Total(), 1);
  auto missing = Utf8ToUtf16(dir_.file("none.sit"));
  EXPECT_EQ(list.Open(missing.c_str(), 0, nullptr, nullptr, 0, &error, 0), nullptr);
  EXPECT_EQ(error, 60006);
  // The common buffer is freed with its last user.
  list.InitCommonBuffer();
  EXPECT_EQ(list.CommonBufferSize(), kCommonBufferSize);
  TMapStorage* c = list.Open(name.c_str(), 0, nullptr, nullptr, 0, &error, 0);
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c->GetCommonBuffer(), nullptr);
  list.Close(c);
  EXPECT_EQ(list.IsCommonBuffer(), 0);
}

}  // namespace
}  // namespace kst

namespace kst {
namespace {

TEST_F(PassportTest, TruncatedAndCorruptedPassportsAreContained) {
  auto layout = TwoSheets();
  layout.codeTable.assign(64, 0x33);
  const auto good = BuildPassport(layout);
  // Damage may lead to a refusal or to a usable map, nothing in between. A refusal must give one
  // of four known codes and leave the storage inactive; an opened map must have at least one
  // sheet, with records that can be reached and names that end. An ASSERT failing in here leaves
  // only the lambda, so the remaining images are still tried.
  auto check = [&](const std::vector<unsigned char>& bytes, const std::string& what) {
    auto name = Write("fuzz.sit", bytes);
    TMapStorage s;
    if (!s.OpenPasp(name.c_str(), kStorageRead)) {
      int e = s.GetLastError();
      EXPECT_TRUE(e == 60003 || e == 60005 || e == 60030 || e == 60001) << what << " " << e;
      EXPECT_EQ(s.IsActive(), 0);
      return;
    }
    ASSERT_GE(s.Count(), 1) << what;
    for (int i = 1; i <= s.Count(); ++i) {
      ASSERT_NE(s.GetListDesc(i), nullptr) << what;
      // strnlen returns 264 when it finds no terminator in that many bytes, so a smaller result
      // proves the name ends inside them.
      EXPECT_LT(strnlen(s.GetListDesc(i)->HeadFile, 264), 264u);
      if (const SHEETNAMEITEM* item = s.GetSheetNames(i)) {
        EXPECT_LT(WideLength(item->SheetName, 256), 256u) << what;
      }
    }
    EXPECT_EQ(test::ReadBytes(dir_.file("fuzz.sit")), bytes) << what;
  };
  // Starts with an empty file. The step 97 shares no factor with the 1728 and 1536 byte records,
  // so the cuts fall at different places within them.
  for (size_t cut = 0; cut < good.size(); cut += 97) {
    std::vector<unsigned char> bytes(good.begin(), good.begin() + cut);
    check(bytes, "cut " + std::to_string(cut));
  }
  const size_t namesAt = 848 + 2 * 1728;
  // Offsets of four-byte values: the count at 16, the code table offset at 816, the mark and
  // length of the names record, and the start of the first sheet record, among others. Each gets
  // six values, from zero to the largest, including an offset that points at the names record.
  const size_t fields[] = {4, 16, 80, 816, 820, 824, 828, namesAt, namesAt + 4, 848, 848 + 8};
  for (size_t at : fields) {
    for (uint32_t value : {0u, 1u, 848u, 0x7FFFFFFFu, 0xFFFFFFFFu, static_cast<uint32_t>(namesAt)}) {
      auto bytes = good;
      test::Put32(bytes, at, value);
      check(bytes, "field " + std::to_string(at) + " = " + std::to_string(value));
    }
  }
}

}  // namespace
}  // namespace kst

namespace kst {
namespace {

// Shared between the test and the plain callback function below: the test sets the reply and reads
// how often it was asked.
int gAnswer = 7;
int gAsked = 0;
int Answer(intptr_t, HWND, const WCHAR*, const WCHAR* caption, int style) {
  ++gAsked;
  EXPECT_EQ(std::u16string(caption), u"Create new map");
  EXPECT_EQ(style, 0x2024);
  return gAnswer;
}

TEST_F(PassportTest, CreatingOverAHeldPassportAsksOrStops) {
  auto bytes = BuildPassport(TwoSheets());
  auto name = Write("held.sit", bytes);
  // This handle lets others read and write, so it is the mere fact that the passport is open
  // elsewhere that makes creation ask.
  HANDLE held = OpenFile(name, kAccessRead, kShareReadWrite, kOpenExisting);
  ASSERT_NE(held, 0);
  TMapRegister reg;
  TMapStorage s;
  // Messages off: the passport is never cut without asking.
  EXPECT_EQ(s.CreatePasp(name.c_str(), &reg, "x.rsc", 0, 0, nullptr, nullptr), 0);
  EXPECT_EQ(test::ReadBytes(dir_.file("held.sit")), bytes);
  SetMessageEnable(1);
  SetMessageBoxCall(Answer, 0);
  gAsked = 0;
  gAnswer = 7;
  EXPECT_EQ(s.CreatePasp(name.c_str(), &reg, "x.rsc", 0, 0, nullptr, nullptr), 0);
  EXPECT_EQ(gAsked, 1);
  EXPECT_EQ(test::ReadBytes(dir_.file("held.sit")), bytes);
  // The reply 7 stopped the creation with the file intact; 6 lets it go on, and the old passport
  // is emptied at once, before any save.
  gAnswer = 6;
  EXPECT_EQ(s.CreatePasp(name.c_str(), &reg, "x.rsc", 0, 0, nullptr, nullptr), 1);
  EXPECT_EQ(gAsked, 2);
  EXPECT_EQ(test::ReadBytes(dir_.file("held.sit")).size(), 0u);
  s.ClosePasp();
  SetMessageBoxCall(nullptr, 0);
  SetMessageEnable(0);
  CloseFile(held);
}

TEST_F(PassportTest, MapStateRisesAcrossStoragesSharingAPassport) {
  auto name = Write("state.sit", BuildPassport(TwoSheets()));
  TMapStorage a, b;
  ASSERT_EQ(a.OpenPasp(name.c_str(), 0), 1);
  ASSERT_EQ(b.OpenPasp(name.c_str(), 0), 1);
  ASSERT_EQ(a.Save(1), 1);
  // Both storages read state 0 when they opened. To reach 2, the second save must start from the
  // state the first one left in the file, not from its own copy, or it would write 1 again.
  ASSERT_EQ(b.Save(1), 1);
  EXPECT_EQ(b.Head().MapState, 2);
  EXPECT_EQ(Get32(test::ReadBytes(dir_.file("state.sit")), 20), 2u);
}

}  // namespace
}  // namespace kst

namespace kst {
namespace {

TEST_F(PassportTest, LargeMapsGetAnOpenSheetLimitAndSheetsCanBeRemoved) {
  auto l = TwoSheets();
  // Keeps the first two sheets and appends 598 copies. A map this large reports a limit of 64 open
  // sheets.
  l.sheets.resize(600, Sheet("z", "Many"));
  auto name = Write("many.sit", BuildPassport(l));
  TMapStorage s;
  ASSERT_EQ(s.OpenPasp(name.c_str(), 0), 1);
  EXPECT_EQ(s.Count(), 600);
  EXPECT_EQ(s.IsListCountLimit(), 64);
  // Removing the first sheet moves the others down and renumbers them, and the names record
  // shrinks by one item. Number 600 is then out of range and refused.
  ASSERT_EQ(s.DeleteList(1), 1);
  EXPECT_EQ(s.Count(), 599);
  EXPECT_EQ(s.GetListDesc(1)->Number, 1);
  EXPECT_EQ(s.GetListDesc(599)->Number, 599);
  EXPECT_EQ(s.SheetNames().size(), 1032u + 599 * 1536);
  EXPECT_EQ(s.DeleteList(600), 0);
  ASSERT_EQ(s.Save(0), 1);
  s.ClosePasp();
  ASSERT_EQ(s.OpenPasp(name.c_str(), kStorageRead), 1);
  EXPECT_EQ(s.Count(), 599);
}

}  // namespace
}  // namespace kst

namespace kst {
namespace {

TEST_F(PassportTest, RefreshInPlaceIdentsAndUserMapNames) {
  auto bytes = BuildPassport(TwoSheets());
  auto name = Write("refresh.sit", bytes);
  TMapStorage s;
  ASSERT_EQ(s.OpenPasp(name.c_str(), kStorageRead), 1);
  // Another writer renames sheet 2; a refresh rereads each record in place.
  test::PutText(bytes, 848 + 1728 + 132, "Renamed");
  test::WriteBytes(dir_.file("refresh.sit"), bytes);
  // Returns 1 when the sheet count is unchanged and the records are reread in place, and -1 when
  // the count differs and the arrays are rebuilt. Here sheet 1 keeps its name and only sheet 2
  // changes.
  EXPECT_EQ(s.ReadPasp(-1), 1);
  EXPECT_STREQ(s.GetListDesc(1)->Register.ListName, "First");
  EXPECT_STREQ(s.GetListDesc(2)->Register.ListName, "Renamed");
  EXPECT_EQ(s.GetListDesc(2)->Number, 2);
  // A changed count builds the arrays anew.
  test::Put32(bytes, 16, 1);
  test::WriteBytes(dir_.file("refresh.sit"), bytes);
  EXPECT_EQ(s.ReadPasp(-1), -1);
  EXPECT_EQ(s.Count(), 1);

  char ident[33];
  EXPECT_EQ(s.GetDataIdent(0, ident, 32), 0);
  // Number 0 is the map itself and 1 its first sheet. An ident holds 32 characters, so the
  // trailing XYZ is dropped and reading it back takes 33 bytes with the terminator. Number 2 fails
  // below because the refresh left only one sheet.
  EXPECT_EQ(s.SetDataIdent(0, "0123456789abcdef0123456789abcdefXYZ"), 1);
  ASSERT_EQ(s.GetDataIdent(0, ident, 33), 1);
  EXPECT_STREQ(ident, "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(s.SetDataIdent(1, "sheet-one"), 1);
  ASSERT_EQ(s.GetDataIdent(1, ident, 33), 1);
  EXPECT_STREQ(ident, "sheet-one");
  EXPECT_EQ(s.GetDataIdent(2, ident, 33), 0);

  // A user map's single sheet takes the map's name.
  auto l = TwoSheets();
  l.sheets.resize(1);
  l.placeKind = 1;
  l.sheets[0].name = "";
  l.sheets[0].nomenclature = "";
  l.sheets[0].wideName = "";
  l.sheets[0].wideNomenclature = "";
  auto user = Write("user.sit", BuildPassport(l));
  TMapStorage u;
  ASSERT_EQ(u.OpenPasp(user.c_str(), kStorageRead), 1);
  // Fills the blank sheet name and nomenclature, narrow and wide, from the map name. The passport
  // is open for reading, so this concerns the names in memory.
  u.CheckSiteNames();
  EXPECT_STREQ(u.GetListDesc(1)->Register.ListName, "Valley");
  EXPECT_STREQ(u.GetListDesc(1)->Register.Nomenclature, "Valley");
  EXPECT_EQ(Narrow(u.GetSheetNames(1)->SheetName), "Valley");
}

}  // namespace
}  // namespace kst
