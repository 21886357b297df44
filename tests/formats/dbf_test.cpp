// dBASE tables: the header and records we write byte for byte, values of
// every field type in every code page read back through the db functions,
// by ogrinfo and by python3's dbfread; the ".dbf" of shapefiles that
// ogr2ogr writes; level-7 tables; the cursor over deleted records; the
// mapped and windowed reading of a large table; damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "formats/kst_dbf.h"
#include "formats/kst_dbf_control.h"
#include "kstmap.h"
#include "platform/kst_text.h"

namespace kst::test {
namespace {

// Builds tables with TDbfControl in scratch directories, or lays out their bytes by hand, then
// checks them from several sides: the raw bytes of the file, the control's own cursor, the db
// handle functions, and outside programs where they are found. WriteTable and kRows form the
// shared fixture, and the byte, code page and damage tests start from the file it writes. Writers
// go out of scope before the bytes are read back, so the checks see a finished file. The tests
// share no files, as each test makes its own ScratchDir.
std::u16string U(const std::string& text) { return Utf8ToUtf16(text); }
// Goes through UTF-16, so a Cyrillic letter of two bytes in UTF-8 comes out as one byte: "Москва"
// shrinks from 12 bytes to 6. Width and offset checks rely on that.
std::string Win(const std::string& utf8) { return Utf16ToCodePage(Utf8ToUtf16(utf8), 1251); }

// A table with one field of each type, written through TDbfControl.
struct Row {
  // All values are text because PutValue takes text. A number must be spelled the way
  // std::to_string prints it, since the value read back is compared in that form.
  std::string name, number, real, flag, date;
};
// The order matters: readers compare record n with element n. The rows bring in Ё, №, quotes, a
// negative number, an undefined flag "?" and the leap day of 2000.
const std::vector<Row> kRows = {
    {"Москва", "12", "3.25", "T", "20240131"},
    {"Ёлки \"x\" №5", "-7", "-0.5", "F", "19991231"},
    {"plain", "0", "100", "?", "20000229"},
};

// Returns void because the ASSERT macros need that; a failed one leaves this helper, not the test
// that called it.
void WriteTable(const std::string& path, int codeType) {
  TDbfStructure s;
  s.CodeType = codeType;
  // Append returns the field's number, counted from 1. After the deletion flag at offset 0 the
  // fields start at 1, 41, 51, 63 and 64, and the record ends at 72. HeaderAndRecordBytes cuts its
  // substrings by these offsets.
  ASSERT_EQ(s.Append("NAME", 'C', 40, 0), 1);
  ASSERT_EQ(s.Append("NUM", 'N', 10, 0), 2);
  ASSERT_EQ(s.Append("REAL", 'F', 12, 3), 3);
  ASSERT_EQ(s.Append("FLAG", 'L', 1, 0), 4);
  ASSERT_EQ(s.Append("DAY", 'D', 8, 0), 5);
  TDbfControl table;
  ASSERT_EQ(table.Create(U(path).c_str(), s), 1);
  for (const Row& r : kRows) {
    ASSERT_EQ(table.AppendRecord(), 1);
    // PutValue is given UTF-8 bytes for a UTF-8 table and CP1251 bytes for the other types, the
    // DOS one included. Conversion to the table's own page is therefore left to the control, and
    // the outside readers confirm it. The length passed is in bytes, not letters.
    const std::string name = codeType == kDbfCodeUtf8 ? r.name : Win(r.name);
    ASSERT_EQ(table.PutValue("NAME", name.c_str(), int(name.size())), 1);
    // The lower-case name must find the field "NUM": names are matched without regard to case.
    ASSERT_EQ(table.PutValue("num", r.number.c_str(), int(r.number.size())), 1);
    ASSERT_EQ(table.PutValue("REAL", r.real.c_str(), int(r.real.size())), 1);
    ASSERT_EQ(table.PutValue("FLAG", r.flag.c_str(), 1), 1);
    ASSERT_EQ(table.PutValue("DAY", r.date.c_str(), 8), 1);
  }
}

TEST(DbfTable, HeaderAndRecordBytes) {
  ScratchDir dir("dbfbytes");
  WriteTable(dir.file("t.dbf"), kDbfCodeWindows);
  const std::vector<unsigned char> b = ReadBytes(dir.file("t.dbf"));
  // 193 bytes are the 32-byte header, five 32-byte descriptors and the terminator; the fixed
  // indexes below stay inside that.
  ASSERT_GE(b.size(), size_t(32 * 6 + 1));
  std::time_t now = std::time(nullptr);
  std::tm utc = {};
  // The header's date is compared in UTC, so the local time zone has no part in the result.
  gmtime_r(&now, &utc);
  EXPECT_EQ(b[0], 3);
  EXPECT_EQ(b[1], utc.tm_year);  // years since 1900: 2026 is 126
  EXPECT_EQ(b[2], utc.tm_mon + 1);
  // Numbers in the header are little-endian; the two low bytes of the count are enough for three
  // records.
  EXPECT_EQ(b[4] | b[5] << 8, 3);
  const int header = b[8] | b[9] << 8, record = b[10] | b[11] << 8;
  EXPECT_EQ(header, 32 * 5 + 33);
  EXPECT_EQ(record, 1 + 40 + 10 + 12 + 1 + 8);
  EXPECT_EQ(b[29], 0x57);
  EXPECT_EQ(b[size_t(header) - 1], 0x0D);
  EXPECT_EQ(b[32 + 11], 'C');
  EXPECT_EQ(b[32 + 16], 40);
  // The third descriptor starts at 32 * 3 = 96, because the file header takes the first 32 bytes.
  EXPECT_EQ(b[32 * 3 + 17], 3);  // decimals of REAL
  // 193 bytes of header, 3 * 72 of records and one closing 0x1A make 410.
  ASSERT_EQ(b.size(), size_t(header + 3 * record + 1));
  EXPECT_EQ(b.back(), 0x1A);
  // Numbers right-aligned, texts left-aligned, blanks around.
  const std::string first(b.begin() + header, b.begin() + header + record);
  EXPECT_EQ(first.substr(41, 10), "        12");
  // The leading blank is the flag of a live record. The name follows at once, six bytes in CP1251.
  EXPECT_EQ(first.substr(0, 7), " " + Win("Москва").substr(0, 6));
  EXPECT_EQ(first.substr(51, 12), "        3.25");
}

TEST(DbfTable, ValuesOfEveryCodePageReadBack) {
  const struct {
    int codeType;
    const char* encoding;  // for ogrinfo and dbfread
    int mark;
  } cases[] = {{kDbfCodeWindows, "CP1251", 0x57}, {kDbfCodeDos, "CP866", 0x26}, {kDbfCodeUtf8, "UTF-8", 0xFF},
               {kDbfCodeNone, "UTF-8", 0}};
  ScratchDir dir("dbfpages");
  for (const auto& c : cases) {
    const std::string path = dir.file(std::string("t") + std::to_string(c.codeType) + ".dbf");
    WriteTable(path, c.codeType);
    EXPECT_EQ(ReadBytes(path)[29], c.mark);
    HANDLE h = dbOpenTableUn(U(path).c_str(), 1);
    ASSERT_NE(h, 0) << c.encoding;
    EXPECT_EQ(dbGetFieldCount(h), 5);
    EXPECT_EQ(dbGetRecordCount(h), 3);
    size_t n = 0;
    // The cursor calls return a record number, and 0 ends the walk. n counts beside it from 0 to
    // index kRows.
    for (int r = dbGotoFirst(h); r; r = dbGotoNext(h), ++n) {
      ASSERT_LT(n, kRows.size());
      WCHAR wide[128];
      // The buffer size is given in bytes, so sizeof is right here although the elements are
      // WCHAR.
      EXPECT_GT(dbGetValueAsCharUn(h, u"name", wide, sizeof wide), 0);
      EXPECT_EQ(Utf16ToUtf8(wide), kRows[n].name) << c.encoding;
      int number = 0;
      EXPECT_EQ(dbGetValueAsInt(h, "NUM", &number), 1);
      EXPECT_EQ(std::to_string(number), kRows[n].number);
      double real = 0;
      EXPECT_EQ(dbGetValueAsDouble(h, "REAL", &real), 1);
      EXPECT_DOUBLE_EQ(real, std::stod(kRows[n].real));
      char text[16];
      // This call answers with the field's type letter, unlike the int and double readers, which
      // answer 1.
      EXPECT_EQ(dbGetValueAsChar(h, "DAY", text, sizeof text), 'D');
      EXPECT_STREQ(text, kRows[n].date.c_str());
    }
    EXPECT_EQ(n, kRows.size());
    char name[16];
    EXPECT_EQ(dbGetNameAndTypeByNumber(h, 3, name, sizeof name), 'F');
    EXPECT_STREQ(name, "REAL");
    EXPECT_EQ(dbGetPresicionByNumber(h, 3), 3);
    // An unknown field must leave the caller's variable alone as well as return 0; the preset 42
    // shows both.
    int unchanged = 42;
    EXPECT_EQ(dbGetValueAsInt(h, "MISSING", &unchanged), 0);
    EXPECT_EQ(unchanged, 42);
    dbCloseTable(h);

    if (::kst::test::Wanted(HasProgram("ogrinfo"), "gdal-bin (ogrinfo)")) {
      // The encoding is named outright because the kDbfCodeNone table has mark 0, which tells a
      // reader nothing about its texts.
      const std::string info =
          CommandOutput("ogrinfo -ro -al -oo ENCODING=" + std::string(c.encoding) + " '" + path + "' 2>&1");
      for (const Row& r : kRows) {
        // The line end in the pattern makes the match whole: "= 12" alone would also be found in
        // "= 123".
        EXPECT_NE(info.find("NAME (String) = " + r.name + "\n"), std::string::npos) << c.encoding << info;
        EXPECT_NE(info.find("NUM (Integer64) = " + r.number + "\n"), std::string::npos) << info;
      }
      EXPECT_NE(info.find("DAY (Date) = 2024/01/31"), std::string::npos) << info;
      // Both lines are searched as one string, which ties the flag F to the record holding -0.5.
      EXPECT_NE(info.find("REAL (Real) = -0.500\n  FLAG (String) = F\n"), std::string::npos) << info;
    }
    // The output is exactly "0" when the import works in silence; an error message or another exit
    // status makes the comparison fail and passes over this part.
    if (CommandOutput("python3 -c 'import dbfread' 2>&1; echo $?") == "0\n") {
      const std::string py = CommandOutput(
          "python3 -c \"import dbfread,sys;t=dbfread.DBF(sys.argv[1],encoding=sys.argv[2]);"
          "[print(r['NAME'],r['NUM'],r['REAL'],r['FLAG'],r['DAY']) for r in t]\" '" +
          path + "' " + c.encoding + " 2>&1");
      EXPECT_EQ(py,
                "Москва 12 3.25 True 2024-01-31\nЁлки \"x\" №5 -7 -0.5 False 1999-12-31\nplain 0 100.0 None "
                "2000-02-29\n")
          << c.encoding;
    }
  }
}

// Tables of shapefiles written by ogr2ogr in three encodings read back the
// same texts.
TEST(DbfTable, ShapefileTablesOfOgr) {
  KST_NEED(HasProgram("ogr2ogr"), "gdal-bin (ogr2ogr)");
  ScratchDir dir("dbfogr");
  WriteText(dir.file("in.csv"), "id,name\n1,Привет мир\n2,ёжик Ёж\n3,plain\n");
  const char* names[] = {"Привет мир", "ёжик Ёж", "plain"};
  for (const char* encoding : {"CP866", "CP1251", "UTF-8"}) {
    const std::string out = dir.file(std::string("shp_") + encoding);
    CommandOutput("ogr2ogr -f 'ESRI Shapefile' -lco ENCODING=" + std::string(encoding) + " '" + out + "' '" +
                  dir.file("in.csv") + "' 2>&1");
    HANDLE h = dbOpenTableUn(U(out + "/in.dbf").c_str(), 1);
    ASSERT_NE(h, 0) << encoding;
    int n = 0;
    for (int r = dbGotoFirst(h); r; r = dbGotoNext(h), ++n) {
      ASSERT_LT(n, 3);
      WCHAR wide[64];
      ASSERT_GT(dbGetValueAsCharUn(h, u"name", wide, sizeof wide), 0) << encoding;
      EXPECT_EQ(Utf16ToUtf8(wide), names[n]) << encoding;
      char ansi[64];
      ASSERT_NE(dbGetValueAsChar(h, "NAME", ansi, sizeof ansi), 0);
      // The 8-bit reader is expected to give CP1251 even from a CP866 file. For the UTF-8 table
      // its text is not compared.
      if (std::string(encoding) != "UTF-8") {
        EXPECT_EQ(std::string(ansi), Win(names[n])) << encoding;
      }
    }
    EXPECT_EQ(n, 3);
    dbCloseTable(h);
  }
}

// Layout rules and the cursor: alignment, blanks, deleted records, the
// record count of the header against the file, seeking, read-only tables.
TEST(DbfTable, CursorAndLayoutRules) {
  ScratchDir dir("dbfcursor");
  const std::string path = dir.file("c.dbf");
  {
    TDbfStructure s;
    s.Append("N", 'N', 5, 0);
    s.Append("C", 'C', 5, 0);
    TDbfControl t;
    ASSERT_EQ(t.Create(U(path).c_str(), s), 1);
    // N gets 11, 22, 33, 44, 55 and C gets "ab" with the same digits, except in record 3, whose C
    // stays blank.
    for (int i = 1; i <= 5; ++i) {
      ASSERT_EQ(t.AppendRecord(), 1);
      const std::string v = std::to_string(i * 11);
      t.PutValue(1, v.c_str(), int(v.size()));
      if (i != 3) t.PutValue(2, ("ab" + v).c_str(), int(v.size()) + 2);
    }
    // Records 1, 4 and 5 are deleted, leaving 2 and 3 live, so moves to the first and the last
    // record both have to step over deleted ones. Going to a live record returns its number.
    ASSERT_EQ(t.GoRecordByNumber(1), 1);
    ASSERT_EQ(t.DeleteRecord(), 1);
    ASSERT_EQ(t.GoRecordByNumber(4), 4);
    ASSERT_EQ(t.DeleteRecord(), 1);
    ASSERT_EQ(t.GoRecordByNumber(5), 5);
    ASSERT_EQ(t.DeleteRecord(), 1);
  }
  std::vector<unsigned char> b = ReadBytes(path);
  const int header = b[8] | b[9] << 8;
  // A record is 1 + 5 + 5 = 11 bytes, so record 2 starts 11 past the header. Skipping its flag
  // leaves the right-aligned 22 and the left-aligned "ab22".
  EXPECT_EQ(std::string(b.begin() + header + 11 + 1, b.begin() + header + 11 + 11), "   22ab22 ");
  // Read-only mode has to come first: the pass in mode 2 restores record 4, after which the cursor
  // expectations above that step would no longer hold.
  for (int mode : {1, 2}) {
    TDbfControl t;
    ASSERT_EQ(t.Open(U(path).c_str(), mode), 1);
    EXPECT_EQ(t.GoFirstRecord(), 2);
    EXPECT_EQ(t.GoNextRecord(), 3);
    // Prefilled so that the empty result proves the call wrote to the buffer.
    char text[8] = "x";
    EXPECT_EQ(t.GetValue(2, text, sizeof text), 1);
    EXPECT_STREQ(text, "");  // blanks only
    EXPECT_EQ(t.GoNextRecord(), 0);
    EXPECT_EQ(t.GoLastRecord(), 3);
    EXPECT_EQ(t.GoPrevRecord(), 2);
    EXPECT_EQ(t.GoPrevRecord(), 0);
    // Going to a deleted record returns -1 yet still moves there, as the next check shows; a
    // number past the end returns 0.
    EXPECT_EQ(t.GoRecordByNumber(4), -1);
    EXPECT_EQ(t.GetRecordNumber(), 4);
    EXPECT_EQ(t.GoRecordByNumber(6), 0);
    EXPECT_EQ(t.SeekRecordByValue(2, "AB3*"), 0);  // record 5 matches but is deleted
    // A trailing star accepts any ending, so "ab2*" finds "ab22".
    EXPECT_EQ(t.SeekRecordByValue(2, "ab2*"), 2);
    EXPECT_EQ(t.SeekRecordByValue(1, "33"), 0);  // the full width "   33"
    EXPECT_EQ(t.SeekRecordByValue(1, "*33"), 3);
    if (mode == 1) {
      EXPECT_EQ(t.AppendRecord(), 0);
      EXPECT_EQ(t.PutValue(1, "1", 1), 0);
      EXPECT_EQ(t.DeleteRecord(), 0);
    } else {
      ASSERT_EQ(t.GoRecordByNumber(4), -1);
      EXPECT_EQ(t.UnDeleteRecord(), 1);
      // The restored flag is posted before the record is sought again; from then on it returns its
      // number instead of -1.
      ASSERT_EQ(t.PostRecord(), 1);
      EXPECT_EQ(t.GoRecordByNumber(4), 4);
    }
  }
  // A header claiming 1000 records or none opens with what the file holds.
  for (uint32_t claimed : {1000u, 0u}) {
    // Overwrites the four-byte record count in the copy read before record 4 was restored. The
    // expected 5 includes the deleted records.
    std::memcpy(&b[4], &claimed, 4);
    WriteBytes(dir.file("count.dbf"), b);
    TDbfControl t;
    ASSERT_EQ(t.Open(U(dir.file("count.dbf")).c_str(), 1), 1);
    EXPECT_EQ(t.GetRecordCount(), 5);
  }
  TDbfControl gone;
  ASSERT_EQ(gone.Open(U(dir.file("count.dbf")).c_str(), 2), 1);
  ASSERT_EQ(std::remove(dir.file("count.dbf").c_str()), 0);
  // With the file removed while the table is open, posting must fail and also drop the table, so
  // Table() gives null afterwards.
  EXPECT_EQ(gone.PostRecord(), 0);
  EXPECT_EQ(gone.Table(), nullptr);
}

TEST(DbfStructure, FieldsAndNames) {
  TDbfStructure s;
  EXPECT_EQ(s.Append("objectkey", 'C', 10, 0), 1);
  // The return value is the number of fields after the call: three were added to the one already
  // there. Field is indexed from 0, so field number 4 is Field[3].
  EXPECT_EQ(s.AppendMapFields(), 4);
  EXPECT_STREQ(s.Field[1].Name, "ObjectCode");
  EXPECT_STREQ(s.Field[3].Name, "ObjectName");
  EXPECT_EQ(s.Field[3].Width, 254);
  // A refused field returns 0 and takes no place: the next Append gets number 5.
  EXPECT_EQ(s.Append("OBJECTID", 'C', 5, 0), 0);
  EXPECT_EQ(s.Append("Num", 'N', 30, 2), 5);
  // Excess sizes are cut down, not refused: a numeric width of 30 becomes 18, a text width of 300
  // becomes 254, and a name keeps its first 10 characters.
  EXPECT_EQ(s.Field[4].Width, 18);
  EXPECT_EQ(s.Append("AVeryLongFieldName", 'C', 300, 0), 6);
  EXPECT_STREQ(s.Field[5].Name, "AVeryLongF");
  EXPECT_EQ(s.Field[5].Width, 254);
  EXPECT_EQ(s.DeleteLastField(), 5);
  while (s.Count < kDbfMaxFields) s.Append(("F" + std::to_string(s.Count)).c_str(), 'C', 1, 0);
  EXPECT_EQ(s.Append("ONEMORE", 'C', 1, 0), 0);
  const struct {
    const char* name;
    int ok;
  } names[] = {{"Road_1", 1}, {"1road", 0}, {"a b", 0}, {"a-b", 0}, {"a.b", 0}, {"\xC8\xEC\xFF", 1}, {"a\xB9", 0}};
  // A digit or underscore may stand inside a name, but a digit may not begin it. High bytes are
  // judged one by one: C8, EC and FF pass, B9 does not.
  for (const auto& n : names) EXPECT_EQ(TDbfStructure::ControlName(n.name), n.ok) << n.name;
  // A UTF-8 text field of width 200 is made 254 wide (twice, then limited).
  ScratchDir dir("dbfstruct");
  TDbfStructure u;
  u.CodeType = kDbfCodeUtf8;
  u.Append("T", 'C', 200, 0);
  u.Append("S", 'C', 20, 0);
  TDbfControl t;
  ASSERT_EQ(t.Create(U(dir.file("u.dbf")).c_str(), u), 1);
  EXPECT_EQ(t.GetValueSize(1), 254);
  // The doubling without the limit: 20 becomes 40.
  EXPECT_EQ(t.GetValueSize(2), 40);
}

// A level-7 table as dBASE 7 lays it out: 68-byte header, 48-byte
// descriptors with 32-character names, 'O' doubles.
TEST(DbfTable, LevelSevenTablesRead) {
  std::vector<unsigned char> b(68, 0);
  b[0] = 4;
  const int fields = 2, record = 1 + 20 + 8;
  // 68 + 2 * 48 + 1 = 165 bytes, the last being the 0x0D pushed after the descriptors; a record is
  // 29 bytes with its flag.
  const int header = 68 + 48 * fields + 1;
  b[8] = header & 0xFF, b[9] = header >> 8, b[10] = record, b[4] = 2;
  auto field = [&](const char* name, char type, int width) {
    std::vector<unsigned char> d(48, 0);
    std::memcpy(d.data(), name, std::strlen(name));
    d[32] = static_cast<unsigned char>(type);
    d[33] = static_cast<unsigned char>(width);
    // Both descriptors claim two decimals, yet the 'O' field must report 0, which is checked after
    // opening.
    d[34] = 2;
    b.insert(b.end(), d.begin(), d.end());
  };
  field("DESCRIPTION_LONG", 'C', 20);
  field("VALUE", 'O', 8);
  b.push_back(0x0D);
  // Stores a double so that its bytes, high byte first, sort like the numbers: the sign bit is
  // flipped for values from zero up, and all bits for negative ones. 2.5 begins 40 04 and is
  // stored as C0 04; -1234.125 begins C0 93 and is stored as 3F 6C, which sorts lower.
  auto ordered = [](double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    bits = v >= 0 ? bits ^ 0x8000000000000000ull : ~bits;
    std::vector<unsigned char> out;
    for (int i = 7; i >= 0; --i) out.push_back(static_cast<unsigned char>(bits >> (8 * i)));
    return out;
  };
  for (double v : {2.5, -1234.125}) {
    b.push_back(' ');
    std::string text = "row " + std::to_string(v);
    text.resize(20, ' ');
    b.insert(b.end(), text.begin(), text.end());
    const auto o = ordered(v);
    b.insert(b.end(), o.begin(), o.end());
  }
  ScratchDir dir("dbf7");
  WriteBytes(dir.file("l7.dbf"), b);
  HANDLE h = dbOpenTable(dir.file("l7.dbf").c_str(), 1);
  ASSERT_NE(h, 0);
  char name[16];
  EXPECT_EQ(dbGetNameAndTypeByNumber(h, 1, name, sizeof name), 'C');
  // The name is cut to 10 characters although the buffer has room for 15.
  EXPECT_STREQ(name, "DESCRIPTIO");
  EXPECT_EQ(dbGetPresicionByNumber(h, 2), 0);
  std::vector<double> values;
  for (int r = dbGotoFirst(h); r; r = dbGotoNext(h)) {
    double v = 0;
    EXPECT_EQ(dbGetValueAsDouble(h, "VALUE", &v), 1);
    values.push_back(v);
  }
  // Exact comparison is sound because both values are binary fractions with no rounding.
  EXPECT_EQ(values, (std::vector<double>{2.5, -1234.125}));
  dbCloseTable(h);
}

// The mapped (read-only) and the windowed (read and write) paths give the
// same records over a million rows, across many windows.
TEST(DbfTable, MappedAndWindowedReadsAgree) {
  ScratchDir dir("dbfbig");
  const std::string path = dir.file("big.dbf");
  const int rows = 1000000;
  {
    TDbfStructure s;
    s.Append("ID", 'N', 9, 0);
    s.Append("TXT", 'C', 13, 0);
    TDbfControl t;
    ASSERT_EQ(t.Create(U(path).c_str(), s), 1);
    char text[32];
    for (int i = 1; i <= rows; ++i) {
      ASSERT_EQ(t.AppendRecord(), 1);
      const int n = std::snprintf(text, sizeof text, "%d", i);
      t.PutValue(1, text, n);
      const int m = std::snprintf(text, sizeof text, "r%x", i * 7);
      t.PutValue(2, text, m);
      // Marks the record just appended. Multiples of 100003 up to a million are nine, from 100003
      // to 900027, hence the rows - 9 below; the last record stays live.
      if (i % 100003 == 0) t.DeleteRecord();
    }
  }
  // Each path reads every record; the two readings must be equal.
  auto readAll = [&](int mode, bool expectMapped) {
    TDbfControl t;
    EXPECT_EQ(t.Open(U(path).c_str(), mode), 1);
    // Confirms which path is in use; without this the two readings could agree by taking the same
    // one.
    EXPECT_EQ(t.Table() && t.Table()->Mapped, expectMapped);
    std::vector<std::string> records;
    char text[32];
    for (int r = t.GoFirstRecord(); r; r = t.GoNextRecord()) {
      t.GetValue(2, text, sizeof text);
      records.push_back(std::to_string(r) + ":" + text);
    }
    // Jumps back to the middle after the walk has reached the end, so the windowed path has to
    // load an earlier part again.
    EXPECT_EQ(t.GoRecordByNumber(500000), 500000);
    t.GetValue(1, text, sizeof text);
    EXPECT_STREQ(text, "500000");
    // 300009 is 3 * 100003, one of the deleted records.
    EXPECT_EQ(t.GoRecordByNumber(300009), -1);
    return records;
  };
  const std::vector<std::string> mapped = readAll(1, true);
  const std::vector<std::string> windowed = readAll(2, false);
  EXPECT_EQ(mapped.size(), size_t(rows - 9));
  EXPECT_TRUE(mapped == windowed);
  EXPECT_EQ(mapped.back(), std::to_string(rows) + ":r" + [] {
    char t[16];
    std::snprintf(t, sizeof t, "%x", 7000000);
    return std::string(t);
  }());
}

// Damaged headers are refused or read safely, never past the file.
TEST(DbfTable, DamagedFiles) {
  ScratchDir dir("dbfbad");
  WriteTable(dir.file("good.dbf"), kDbfCodeWindows);
  const std::vector<unsigned char> good = ReadBytes(dir.file("good.dbf"));
  // Positions in this list become file names, and the last checks refer to them: bad0 is the empty
  // file and bad9 the record length of 5. A case inserted before those shifts the numbers.
  std::vector<std::vector<unsigned char>> bad;
  for (size_t cut : {size_t(0), size_t(10), size_t(31), size_t(40), size_t(100), good.size() - 5}) bad.emplace_back(good.begin(), good.begin() + long(cut));
  // Works on a copy of the good file. The offset plus the number of bytes must stay within it, as
  // the indexing is unchecked.
  auto patched = [&](size_t at, std::vector<unsigned char> bytes) {
    std::vector<unsigned char> b = good;
    for (size_t i = 0; i < bytes.size(); ++i) b[at + i] = bytes[i];
    return b;
  };
  bad.push_back(patched(8, {0xFF, 0xFF}));  // header longer than the file
  bad.push_back(patched(8, {20, 0}));       // header too short for a field
  bad.push_back(patched(10, {0, 0}));       // record length 0
  bad.push_back(patched(10, {5, 0}));       // fields wider than the record
  bad.push_back(patched(32 + 16, {255}));   // a field wider than the record
  // Claims 0x7FFFFFFF records where the file holds three.
  bad.push_back(patched(4, {0xFF, 0xFF, 0xFF, 0x7F}));
  bad.push_back(patched(size_t(good[8] | good[9] << 8) - 1, {0x20}));  // no 0x0D: tolerated
  bad.push_back(patched(0, {4}));  // taken as level 7
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::vector<unsigned char> b = good;
    const std::vector<unsigned char> noise = RandomBytes(8, seed);
    // Eight random bytes serve as four pairs of offset and new value. The remainder by 200 keeps
    // the changes in the 193-byte header and the first 7 bytes of record 1.
    for (size_t i = 0; i < 4; ++i) b[noise[2 * i] % 200] = noise[2 * i + 1];
    bad.push_back(b);
  }
  for (size_t i = 0; i < bad.size(); ++i) {
    const std::string path = dir.file("bad" + std::to_string(i) + ".dbf");
    WriteBytes(path, bad[i]);
    for (int mode : {1, 2}) {
      HANDLE h = dbOpenTableUn(U(path).c_str(), mode);
      // Refusing a damaged file is as good an outcome as opening it; an opened one must survive
      // the reads below.
      if (!h) continue;
      const int fields = dbGetFieldCount(h);
      // Ten records are enough, and the limit keeps a false record count from making the walk
      // long.
      for (int r = dbGotoFirst(h), k = 0; r && k < 10; r = dbGotoNext(h), ++k) {
        for (int f = 1; f <= fields; ++f) {
          char name[16], text[300];
          WCHAR wide[300];
          double v;
          dbGetNameAndTypeByNumber(h, f, name, sizeof name);
          dbGetValueAsChar(h, name, text, sizeof text);
          dbGetValueAsCharUn(h, Utf8ToUtf16(name).c_str(), wide, sizeof wide);
          dbGetValueAsDouble(h, name, &v);
        }
      }
      dbCloseTable(h);
    }
    // Compared after both modes, so opening for writing must not repair or rewrite the header
    // either.
    EXPECT_EQ(ReadBytes(path), bad[i]) << i;  // reading never changes a file
  }
  EXPECT_EQ(dbOpenTable(dir.file("missing.dbf").c_str(), 1), 0);
  EXPECT_EQ(dbOpenTable(dir.file("bad0.dbf").c_str(), 1), 0);
  EXPECT_EQ(dbOpenTable(dir.file("bad9.dbf").c_str(), 1), 0);
  // A zero handle is answered with 0 fields.
  EXPECT_EQ(dbGetFieldCount(0), 0);
}

}  // namespace
}  // namespace kst::test
