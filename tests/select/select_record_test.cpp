// Select records over a map written by the test writer: the fixed record
// and the XML record carry the conditions by name and back, older and
// damaged records are refused or read no further than their length, and
// measure values follow a copy between maps of different units.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/map_writer.h"
#include "common/oracle.h"
#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "kstmap.h"
#include "objects/fake_map.h"
#include "objects/kst_objmap.h"
#include "platform/kst_text.h"
#include "select/kst_mapselect.h"
#include "select/kst_msl.h"
#include "select/kst_select_context.h"
#include "vectormap/kst_map.h"

namespace kst::test {
namespace {

// Each test sets conditions on one search context, carries them over by fixed record, XML record
// or direct copy, and checks the context that received them. SelectRecord opens two maps with
// different units and equal sheet names, so a record can cross from one to the other, while
// SelectRecordSheets opens one map of ten sheets for the layout of the sheet block. Fill and
// ExpectFilled belong together: a value changed in one must be changed in the other. An XML record
// is a handle whose text is fetched through the static GetSelectRecordEx and used before
// FreeSelectRecordEx releases it.
class SelectRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    oldMessages_ = SetMessageEnable(0);
    InstallVectorMapServices();
    // Metres per unit are scale over device capability: 10000 / 20000 = 0.5 here, 10000 / 10000 =
    // 1 for the other map.
    ASSERT_TRUE(Open(map_, half_.path(), 20000));  // half a metre per unit
    ASSERT_TRUE(Open(other_, whole_.path(), 10000));
  }
  void TearDown() override { SetMessageEnable(oldMessages_); }
  // The maps lie in folders of their own, with the same sheet names.
  bool Open(TMap& map, const std::string& folder, int device) {
    PassportLayout l;
    l.mapName = "Select";
    l.rscName = "handle.rsc";
    l.scale = 10000;
    l.deviceCapability = device;
    SetTransverseMercator(l, 39);
    // With three sheets, selecting only sheet 2 leaves an unselected one on either side for
    // ExpectFilled to check.
    l.sheets = {SheetFilesLayout("s1"), SheetFilesLayout("s2"), SheetFilesLayout("s3")};
    std::vector<SheetObjectLayout> one(1);
    one[0].local = kLocalLine;
    one[0].code = kObjLine;
    one[0].points = {0, 0, 0, 200};
    auto name = WriteSheetMap(folder, "select.sit", l, {one, one, one});
    // The classifier is stored under the name the passport gives, before OpenData opens the map.
    WriteBytes(folder + "/handle.rsc", HandleClassifier().Build());
    return map.OpenData(Utf8ToUtf16(name).c_str()) == 1;
  }
  // Conditions of every kind a record carries.
  void Fill(TMapSelect& s) {
    // Each set follows the same order: flag on, set emptied, one member added. Clearing after
    // adding would lose the member.
    mslSetListFlag(&s, 1);
    mslClearAllLists(&s);
    mslSetList(&s, 2);
    mslSetSegmentFlag(&s, 1);
    mslClearAllSegments(&s);
    mslSetSegment(&s, 1);
    mslSetLocalFlag(&s, 1);
    mslClearAllLocals(&s);
    mslSetLocal(&s, kLocalLine);
    mslSetObjectFlag(&s, 1);
    mslClearAllObjects(&s);
    mslSetObject(&s, kObjLine);
    SelectKey(s, 5, 9);
    ASSERT_EQ(s.SemanticAppend(kCondMore, 20, "12"), 1);
    // Kind 2 with two bounds: more than 10.0 and less than 99.5. The second field is the number of
    // bounds in use.
    MEASUREMENT m{2, 2, kCondMore, kCondLess, 10.0, 99.5};
    s.MeasureSelect(1);
    ASSERT_GT(s.MeasureAdd(&m), 0);
  }
  // Members left out are checked beside the chosen ones, since a context that selects everything
  // would pass the positive checks alone.
  void ExpectFilled(TMapSelect& s) {
    EXPECT_TRUE(s.ListSelect());
    EXPECT_TRUE(s.ListCheck(2));
    EXPECT_FALSE(s.ListCheck(1));
    EXPECT_FALSE(s.ListCheck(3));
    EXPECT_TRUE(s.LocalSelect());
    EXPECT_TRUE(s.LocalCheck(kLocalLine));
    EXPECT_FALSE(s.LocalCheck(kLocalPoint));
    EXPECT_TRUE(s.ObjectSelect());
    EXPECT_TRUE(s.ObjectCheck(kObjLine));
    EXPECT_FALSE(s.ObjectCheck(kObjPoint));
    EXPECT_EQ(s.KeyMin(), 5u);
    EXPECT_EQ(s.KeyMax(), 9u);
    ASSERT_EQ(s.SemanticCount(), 1);
    EXPECT_EQ(s.SemanticCode(1), 20);
    EXPECT_EQ(s.SemanticCondition(1), kCondMore);
    ASSERT_EQ(s.MeasureCount(), 1);
    EXPECT_EQ(s.MeasureKind(1), 2);
    // The stored numbers come back unscaled, even in a map of another unit. Only
    // CopySelectContextEx converts them; it would turn this area bound of 10.0 into 2.5.
    EXPECT_EQ(s.MeasureValue(1, 1), 10.0);
    EXPECT_EQ(s.MeasureValue(1, 2), 99.5);
  }

  // Both maps are written as select.sit, so one folder would make the second overwrite the first.
  // Members are destroyed in reverse order, so the maps go before the folders.
  ScratchDir half_{"select_record_half"}, whole_{"select_record_whole"};
  int oldMessages_ = 0;
  TMap map_, other_;
};

TEST_F(SelectRecord, FixedRecordCarriesTheConditionsByName) {
  TMapSelect s(&map_);
  Fill(s);
  const int size = s.GetSelectRecordSize();
  // 20488 bytes is the fixed head; the sheet block with its names follows it.
  ASSERT_GE(size, 20488);
  std::vector<char> record(size_t(size) + 16, 'x');
  // A buffer one byte too small gives 0, and the first byte shows that writing had not begun.
  EXPECT_EQ(s.GetSelectRecord(record.data(), size - 1), 0);
  EXPECT_EQ(record[0], 'x');  // untouched
  ASSERT_EQ(s.GetSelectRecord(record.data(), size), size);
  // Four bytes are compared, so the zero behind the three letters counts as well.
  EXPECT_EQ(std::memcmp(record.data(), "SLT", 4), 0);
  TMapSelect back(&other_);
  // The result is the length of the head, not the length passed in. The sheet is found by its name
  // in the other map.
  EXPECT_EQ(back.PutSelectRecord(record.data(), size), 20488);
  ExpectFilled(back);
  // The same through the exported functions.
  HSELECT h = mapCreateSelectContext();
  std::vector<char> again(static_cast<size_t>(size));
  // This context was created without a map, and its record is the bare head with no sheet block.
  EXPECT_EQ(mapGetSelectRecordSize(h), 20488);
  EXPECT_EQ(mapPutSelectRecord(h, record.data(), size), 20488);
  EXPECT_EQ(mapGetSelectRecord(h, again.data(), 100), 0);
  mapDeleteSelectContext(h);
}

TEST_F(SelectRecord, DamagedAndOlderRecordsAreReadWithinTheirLength) {
  TMapSelect s(&map_);
  Fill(s);
  std::vector<char> record(size_t(s.GetSelectRecordSize()));
  ASSERT_GT(s.GetSelectRecord(record.data(), int(record.size())), 0);
  // A record cut inside its head is refused.
  TMapSelect cut(&map_);
  EXPECT_EQ(cut.PutSelectRecord(record.data(), 20000), 0);
  EXPECT_FALSE(cut.ListSelect());
  // A sheet block said to lie past the record leaves the sheet set as it was.
  std::vector<char> moved = record;
  int32_t far = int32_t(moved.size()) + 100;
  // The word at 20432 is the offset of the sheet block. Pointing it 100 bytes past the end makes
  // only the sheets unreadable; the head is still taken, hence 20488.
  std::memcpy(moved.data() + 20432, &far, 4);
  TMapSelect kept(&map_);
  mslSetList(&kept, 3);
  EXPECT_EQ(kept.PutSelectRecord(moved.data(), int(moved.size())), 20488);
  EXPECT_TRUE(kept.ListSelect());
  EXPECT_TRUE(kept.ListCheck(3));
  // Names cut off by the given length are not read.
  TMapSelect shortened(&map_);
  // Eight bytes of the block remain: its four-byte mark and the first four bytes of a 32-byte
  // name.
  EXPECT_EQ(shortened.PutSelectRecord(record.data(), 20488 + 8), 20488);
  // An older record whose stored length is one short: reset, 0.
  std::vector<char> old(30032, 0);
  std::memcpy(old.data(), "SET", 4);
  int32_t length = 30031;
  std::memcpy(old.data() + 4, &length, 4);
  TMapSelect reset(&map_);
  // Filled beforehand so that the reset can be seen: the refused record must also clear the
  // conditions already there.
  Fill(reset);
  EXPECT_EQ(reset.PutSelectRecord(old.data(), int(old.size())), 0);
  EXPECT_FALSE(reset.ListSelect());
  EXPECT_EQ(reset.SemanticCount(), 0);
  length = 30032;
  std::memcpy(old.data() + 4, &length, 4);
  int32_t on = 1;
  std::memcpy(old.data() + 26704, &on, 4);  // key flag
  int32_t maximum = 77;
  // The upper key bound lies 100 bytes behind the key flag; with the length now right, both are
  // read.
  std::memcpy(old.data() + 26804, &maximum, 4);
  EXPECT_EQ(reset.PutSelectRecord(old.data(), int(old.size())), 30032);
  EXPECT_EQ(reset.KeySelect(), 1);
  EXPECT_EQ(reset.KeyMax(), 77u);
  EXPECT_EQ(reset.PutSelectRecord(nullptr, 10), 0);
}

TEST_F(SelectRecord, XmlRecordRoundTripsAndReadsWhatHostsWrite) {
  TMapSelect s(&map_);
  Fill(s);
  SelectKey(s, 5, 0x7FFFFFFF);
  void* xml = s.GetSelectRecordEx();
  ASSERT_NE(xml, nullptr);
  int length = 0;
  const char* text = TMapSelect::GetSelectRecordEx(xml, &length);
  ASSERT_NE(text, nullptr);
  std::string t(text, size_t(length));
  // Searching backwards from position 0 can match only there, so this tests that the text starts
  // with the tag.
  EXPECT_EQ(t.rfind("<selectrecord>\n", 0), 0u);
  EXPECT_NE(t.find("<locals>LINE</locals>\n"), std::string::npos);
  EXPECT_NE(t.find("<keys>5,2147483647</keys>\n"), std::string::npos);
  EXPECT_NE(t.find("<item>20,MORE,12</item>\n"), std::string::npos);
  // Measure values are written with three decimals: 99.5 becomes 99.500.
  EXPECT_NE(t.find("<item type=\"SQUARE\">MORE,10.000,LESS,99.500</item>\n"), std::string::npos);
  TMapSelect back(&other_);
  // The result is 0 for a record that was read and also for text without one, so success shows
  // only in the conditions.
  EXPECT_EQ(back.PutSelectRecordEx(text, length), 0);
  // ExpectFilled wants keys 5 to 9, so the wide range used for the text is replaced in both
  // contexts.
  SelectKey(s, 5, 9);
  SelectKey(back, 5, 9);
  ExpectFilled(back);
  TMapSelect::FreeSelectRecordEx(xml);

  // Every kind selected: mode OFF and no key left out.
  TMapSelect codes(&map_);
  codes.ObjectSelect(1);
  xml = codes.GetSelectRecordEx();
  text = TMapSelect::GetSelectRecordEx(xml, &length);
  EXPECT_NE(std::string(text).find("<objects mode=\"OFF\">\n\n</objects>\n"), std::string::npos);
  TMapSelect::FreeSelectRecordEx(xml);

  // The record sits below a foreign root element. Its items cover a missing value, a surplus
  // comma, an escaped character, and measures with one and two bounds.
  const std::string host =
      "<?xml version=\"1.0\"?><root><selectrecord><locals></locals>"
      "<semantics condition=\"and\"><item>9,EQUAL</item><item>9,EQUAL,a,b</item><item>9,PASS,x</item>"
      "<item>9,EQUAL,a&lt;b</item></semantics>"
      "<measures><item type=\"PERIMETER\">PASS,3</item><item>ANY,1,MOREEQ,5</item></measures>"
      "</selectrecord></root>";
  TMapSelect read(&map_);
  EXPECT_EQ(read.PutSelectRecordEx(host.c_str(), int(host.size())), 0);
  EXPECT_TRUE(read.LocalSelect());
  EXPECT_FALSE(read.LocalCheck(kLocalLine));  // an empty list selects nothing
  ASSERT_EQ(read.SemanticCount(), 4);
  char value[64];
  EXPECT_EQ(read.SemanticLink(), kLinkAnd);
  read.SemanticValue(1, value, sizeof value);
  EXPECT_STREQ(value, "");  // an empty value
  ASSERT_GT(read.SemanticValue(2, value, sizeof value), 0);
  EXPECT_STREQ(value, "a");  // cut at the comma
  EXPECT_EQ(read.SemanticCondition(3), kCondPass);
  ASSERT_GT(read.SemanticValue(4, value, sizeof value), 0);
  EXPECT_STREQ(value, "a<b");
  ASSERT_EQ(read.MeasureCount(), 2);
  EXPECT_EQ(read.MeasureKind(1), 3);
  EXPECT_EQ(read.MeasureCondition(1, 1), 2);  // PASS reads back as 2
  // ANY,1,MOREEQ,5 is two pairs of condition and value, so the item has two bounds; ANY reads back
  // as 2, just as PASS does.
  EXPECT_EQ(read.MeasureRange(2), 2);
  EXPECT_EQ(read.MeasureCondition(2, 1), 2);
  EXPECT_EQ(read.MeasureCondition(2, 2), kCondMoreEq);
  EXPECT_EQ(read.MeasureValue(2, 2), 5.0);
  // Text without a select record changes nothing.
  EXPECT_EQ(read.PutSelectRecordEx("<other/>", 8), 0);
  EXPECT_EQ(read.SemanticCount(), 4);
}

TEST_F(SelectRecord, MeasureValuesFollowACopyBetweenUnits) {
  TMapSelect half(&map_), whole(&other_);
  MEASUREMENT items[] = {{1, 1, kCondMore, 0, 100.0, 0}, {2, 1, kCondMore, 0, 100.0, 0},
                         {7, 1, kCondMore, 0, 100.0, 0}, {10, 1, kCondMore, 0, 100.0, 0}};
  half.MeasureSelect(1);
  for (const MEASUREMENT& m : items) ASSERT_GT(half.MeasureAdd(&m), 0);
  // The target comes first and stays bound to its own map, whose unit decides the conversion.
  ASSERT_EQ(CopySelectContextEx(whole, half), 1);
  EXPECT_EQ(whole.GetMap(), &other_);
  // 100 units of 0.5 m are 50 m, which is 50 units of 1 m; an area takes the factor squared, 0.25.
  EXPECT_DOUBLE_EQ(whole.MeasureValue(1, 1), 50.0);   // length: x 0.5 / 1
  EXPECT_DOUBLE_EQ(whole.MeasureValue(2, 1), 25.0);   // area: x 0.25
  EXPECT_DOUBLE_EQ(whole.MeasureValue(3, 1), 100.0);  // area in the map's plane: / 1^2
  EXPECT_DOUBLE_EQ(whole.MeasureValue(4, 1), 100.0);  // height
  // Into the map of half a metre per unit the plane area is divided by 0.25.
  TMapSelect back(&map_);
  ASSERT_EQ(CopySelectContextEx(back, whole), 1);
  // The source's unit plays no part for this kind, so going there and back gives 400, not the 100
  // started with.
  EXPECT_DOUBLE_EQ(back.MeasureValue(3, 1), 400.0);
}

}  // namespace
}  // namespace kst::test

namespace kst::test {
namespace {

// Ten sheets: the fixed record names the fewer side of the sheet set, and an
// XML record holding markup characters stays well-formed (xmllint judges).
class SelectRecordSheets : public ::testing::Test {
 protected:
  void SetUp() override {
    oldMessages_ = SetMessageEnable(0);
    InstallVectorMapServices();
    PassportLayout l;
    l.mapName = "Ten";
    l.rscName = "handle.rsc";
    l.scale = 10000;
    std::vector<std::vector<SheetObjectLayout>> sheets;
    for (int k = 1; k <= 10; ++k) {
      l.sheets.push_back(SheetFilesLayout("t" + std::to_string(k)));
      sheets.emplace_back();
    }
    auto name = WriteSheetMap(dir_.path(), "ten.sit", l, sheets);
    WriteBytes(dir_.file("handle.rsc"), HandleClassifier().Build());
    ASSERT_EQ(map_.OpenData(Utf8ToUtf16(name).c_str()), 1);
    // The expected sizes and sheet numbers below hold only for exactly ten sheets.
    ASSERT_EQ(map_.Count(), 10);
  }
  void TearDown() override { SetMessageEnable(oldMessages_); }
  ScratchDir dir_{"select_record_ten"};
  int oldMessages_ = 0;
  TMap map_;
};

int32_t Word(const std::vector<char>& b, size_t at) {
  int32_t v;
  // Copying the bytes avoids reading an integer through a char pointer at an offset that may be
  // unaligned. The caller keeps at + 4 within the buffer.
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

TEST_F(SelectRecordSheets, EightOfTenSheetsAreStoredAsTheTwoLeftOut) {
  TMapSelect s(&map_);
  mslSetListFlag(&s, 1);
  mslClearAllLists(&s);
  for (int k = 1; k <= 8; ++k) mslSetList(&s, k);
  const int size = s.GetSelectRecordSize();
  // The block takes 32 bytes plus 32 for each name. Naming the two sheets left out gives 20488 +
  // 96 = 20584, where naming the eight selected would need 288 bytes.
  EXPECT_EQ(size, 20488 + 32 + 2 * 32);
  // The filler is not zero, so the zero found later at the end of a name field must have been
  // written by the record.
  std::vector<char> record(size_t(size), '\x55');
  EXPECT_EQ(s.GetSelectRecord(record.data(), size - 1), 0);
  ASSERT_EQ(s.GetSelectRecord(record.data(), size), size);
  EXPECT_EQ(Word(record, 20424), 2);
  EXPECT_EQ(Word(record, 20428), 0) << "the names are the sheets left out";
  const int32_t block = Word(record, 20432);
  ASSERT_EQ(block, 20488);
  EXPECT_EQ(std::string(record.data() + block, 3), "LSD");
  EXPECT_STREQ(record.data() + block + 4, objmap::Nomenclature(&map_, 9));
  // Names lie 32 bytes apart starting at 4, so the second one begins at 36.
  EXPECT_STREQ(record.data() + block + 36, objmap::Nomenclature(&map_, 10));
  EXPECT_EQ(record[size_t(block + 36 + 31)], 0);
  TMapSelect back(&map_);
  EXPECT_EQ(back.PutSelectRecord(record.data(), size), 20488);
  // Reading turns the two names round again: sheets 9 and 10 are off, the other eight on.
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(back.ListCheck(k), k <= 8 ? 1 : 0) << k;
  // Every sheet selected: mode 0 without names.
  mslSetAllLists(&s);
  // With every sheet selected the block is still there, at a size of 256 bytes.
  EXPECT_EQ(s.GetSelectRecordSize(), 20488 + 256);
}

TEST_F(SelectRecordSheets, MarkupInValuesKeepsTheXmlRecordWellFormed) {
  KST_NEED(HasProgram("xmllint"), "libxml2-utils (xmllint)");
  TMapSelect s(&map_);
  ASSERT_EQ(s.SemanticAppend(kCondEqual, 9, "Tom & Jerry <1>"), 1);
  mslSetListFlag(&s, 1);
  void* xml = s.GetSelectRecordEx();
  ASSERT_NE(xml, nullptr);
  int length = 0;
  const char* text = TMapSelect::GetSelectRecordEx(xml, &length);
  const std::string file = dir_.file("record.xml");
  // The text is copied to the file by its length before the handle that owns it is freed.
  WriteBytes(file, std::vector<unsigned char>(text, text + length));
  TMapSelect::FreeSelectRecordEx(xml);
  // Error output is captured too, so a mere warning from xmllint fails the comparison as surely as
  // a non-zero exit code.
  EXPECT_EQ(CommandOutput("xmllint --noout '" + file + "' 2>&1; echo rc=$?"), "rc=0\n");
  TMapSelect back(&map_);
  const auto bytes = ReadBytes(file);
  back.PutSelectRecordEx(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
  char value[64] = {};
  ASSERT_GT(back.SemanticValue(1, value, sizeof value), 0);
  // The escaped characters must come back as typed, not as entities.
  EXPECT_STREQ(value, "Tom & Jerry <1>");
}

}  // namespace
}  // namespace kst::test
