// Loading classifier files in their three forms, the object index, the
// file layer's refusals, the shared list of open classifiers and the life
// cycle of an open classifier.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_access.h"
#include "classifier/kst_rsc_bytes.h"
#include "classifier/kst_rsc_edit.h"
#include "classifier/kst_rsc_query.h"
#include "classifier/kst_rsc_list.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"
#include "kstmap/folders.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"

namespace kst::test {
namespace {

using rsc::Get32;

// Paths and names are UTF-8 strings here, while the classifier calls take UTF-16. The result is a
// temporary, so a c_str() taken from it holds only until the end of the full expression.
std::u16string U(const std::string& s) { return Utf8ToUtf16(s); }
// Builds the expected text in the single-byte encoding in which a loaded classifier keeps its
// names, so that STREQ can compare the bytes.
std::string Ansi(const std::string& utf8) { return Utf16ToAnsi(Utf8ToUtf16(utf8)); }

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  WriteBytes(path, std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

// Counts the rewrites asked for; writes the loaded image into a target.
int g_rewrites = 0;
// Stands in for the rewrite of a changed classifier. A null file handle is counted and reported as
// done without writing, so the file on disk keeps its old bytes.
int CountingRewrite(TMapRsc* rsc, const char16_t*, HANDLE file) {
  ++g_rewrites;
  if (file) {
    size_t done = 0;
    return WriteFileAt(file, 0, rsc->Image(), rsc->ImageLength(), &done) ? 1 : 0;
  }
  return 1;
}

// Installs the counting rewrite for one test and starts its count at zero. The destructor takes
// the hook out again even when a failed ASSERT leaves the test early. Declare it before a
// classifier whose closing is to be counted, since locals are destroyed in reverse order.
class Rewrites {
 public:
  Rewrites() {
    g_rewrites = 0;
    InstallRscRewrite(CountingRewrite);
  }
  ~Rewrites() { InstallRscRewrite(nullptr); }
};

// The name becomes the suffix of the test's name, where the test library accepts only letters,
// digits and underscores.
struct Form {
  const char* name;
  bool bigEndian, koi8;
};

class RscForms : public ::testing::TestWithParam<Form> {};

// One layout is written in four forms and has to give the same answers from each. Apart from
// Turned(), no expected value depends on the parameter, so a difference in byte order or encoding
// that survives loading shows up as a failure here.
TEST_P(RscForms, LoadsAndAnswers) {
  ScratchDir dir("rsc_forms");
  RscFileLayout desc = SmallClassifier();
  desc.bigEndian = GetParam().bigEndian;
  desc.koi8 = GetParam().koi8;
  std::string path = dir.file("small.rsc");
  Write(path, desc.Build());
  TMapRsc rsc;
  ASSERT_EQ(rsc.OpenRsc(U(path).c_str(), 0), 1) << rsc.Error();
  EXPECT_EQ(rsc.Turned(), GetParam().bigEndian);
  EXPECT_EQ(rsc.GetRscId()->Mark, kRscMark);
  // The loaded header names the ANSI encoding for the KOI8 forms too, which is why the names below
  // are compared with ANSI text in all four.
  EXPECT_EQ(rsc.GetRscId()->Encoding, kRscEncodingAnsi);
  EXPECT_EQ(rscGetObjCount(&rsc), 19);
  EXPECT_EQ(rsc.IsModify(), 0);
  // Kinds.
  EXPECT_EQ(rscGetObjIncode(&rsc, 62131000, 0), 17);
  // Internal codes count from 1 while the layout's kinds count from 0, so code 16 is kinds[15].
  EXPECT_EQ(rscGetObjExcode(&rsc, 16), 31410000);
  EXPECT_STREQ(rscGetObjName(&rsc, 16), Ansi("Колодец").c_str());
  EXPECT_STREQ(rscGetObjKey(&rsc, 17), "L1");
  EXPECT_EQ(rscGetObjFunction(&rsc, 18), 129);
  EXPECT_EQ(rscGetObjLocal(&rsc, 18), 1);
  EXPECT_EQ(rscGetObjSegment(&rsc, 18), 2);
  EXPECT_EQ(rscGetObjIdent(&rsc, 16), 1016);
  EXPECT_EQ(rscGetServObjIncode(&rsc, 2), 3);
  // Semantics, value lists and defaults.
  EXPECT_STREQ(rscGetSemName(&rsc, 4), Ansi("Глубина").c_str());
  EXPECT_STREQ(rscGetSemUnit(&rsc, 4), Ansi("м").c_str());
  EXPECT_EQ(rscGetSemValuePoleSize(&rsc, 9), 64);
  char* values = rsc.GetAddrSemCls(4);
  ASSERT_NE(values, nullptr);
  // The value list starts after a head of 36 bytes. An entry is a 4-byte value followed by its
  // text, so the first one reads as 2 and "Deep".
  EXPECT_EQ(Get32(values + 36), 2u);
  EXPECT_STREQ(values + 36 + 4, "Deep");
  // The default of one semantic can differ by kind: semantic 4 gives 2 for kind 18 and 1 for kind
  // 16.
  EXPECT_FLOAT_EQ(rscGetDefDef(&rsc, 18, 4), 2.0f);
  EXPECT_FLOAT_EQ(rscGetDefDef(&rsc, 16, 4), 1.0f);
  // The answer is a grade, not a flag: 2 for an obligatory semantic, 1 for a possible one and 0
  // for one the kind does not have.
  EXPECT_EQ(rscGetObjCanSem(&rsc, 16, 9), 2);
  EXPECT_EQ(rscGetObjCanSem(&rsc, 16, 4), 1);
  // Layers, their codes, extension and order; full names.
  EXPECT_STREQ(rscGetSegName(&rsc, 2), "Hydrography");
  EXPECT_EQ(rscGetElementbyName(&rsc, "ROADS", 2), 1);
  // Layers are addressed from 0, unlike kinds, so index 2 is the third layer.
  ASSERT_NE(rsc.TabSegItem(2)->Codes, nullptr);
  EXPECT_EQ(rsc.TabSegItem(2)->Codes[1], 4u);
  ASSERT_NE(rsc.TabSegItem(1)->Ext, nullptr);
  EXPECT_EQ(Get32(rsc.TabSegItem(1)->Ext + 32), 9u);
  EXPECT_EQ(rsc.GetRscId()->SegExtension, 1);
  // The place in the display order and the layer number are different things: place 3 belongs to
  // layer 2.
  EXPECT_EQ(rsc.GetSegmentByOrderIndex(3), 2);
  ASSERT_NE(rsc.GetTabRsc(16)->FullName, nullptr);
  EXPECT_NE(rsc.TabSegItem(0)->FName, nullptr);
  EXPECT_EQ(rsc.FullName(), 3);
  // Header and HDR copy.
  EXPECT_STREQ(rsc.GetRscId()->Name, "Test classifier");
  EXPECT_EQ(rsc.GetHdr()->Computer[0], u't');
  EXPECT_NE(rsc.FontNumber(1), 0);
}

INSTANTIATE_TEST_SUITE_P(Forms, RscForms,
                         ::testing::Values(Form{"LittleEndian", false, false}, Form{"BigEndian", true, false},
                                           Form{"Koi8", false, true}, Form{"BigEndianKoi8", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RscFile, SignBlocksOfABigEndianFileAreTurnedWithinTheirRecords) {
  ScratchDir dir("rsc_turner");
  RscFileLayout desc = SmallClassifier();
  desc.bigEndian = true;
  // This is the kind with internal code 19, read back below through GetTabRsc(19).
  desc.kinds[18].printFunction = 128;
  desc.kinds[18].printParams = {0x00ABCDEF, 300};
  std::string path = dir.file("big.rsc");
  Write(path, desc.Build());
  TMapRsc rsc;
  ASSERT_EQ(rsc.OpenRsc(U(path).c_str(), 0), 1) << rsc.Error();
  // Line signs {colour, thickness} read as written, on screen and in print.
  EXPECT_EQ(Get32(rsc.GetTabRsc(17)->Par + 8), 0x00808080u);
  EXPECT_EQ(Get32(rsc.GetTabRsc(17)->Par + 12), 500u);
  EXPECT_EQ(Get32(rsc.GetTabRsc(15)->Par + 8), 0xF0000000u);
  // The print block has the same 8-byte head, so 0x00ABCDEF and 300 are again at 8 and 12.
  EXPECT_EQ(Get32(rsc.GetTabRsc(19)->Prn + 8), 0x00ABCDEFu);
  EXPECT_EQ(Get32(rsc.GetTabRsc(19)->Prn + 12), 300u);
  EXPECT_EQ(rscGetObjFunction(&rsc, 19), 128);
}

// A classifier with a record in every table the loader turns: relations,
// print signs, series bounds, image groups, libraries, formulas with the
// words read from their bodies, full names and classes.
RscFileLayout EveryTableClassifier(bool bigEndian) {
  RscFileLayout desc = SmallClassifier();
  desc.bigEndian = bigEndian;
  desc.kinds[18].relations = {{1019, 9, 0x01020304, 0x0506, 7}, {1016, 4, 0, 0, 0}};
  desc.kinds[16].printFunction = 128;
  desc.kinds[16].printParams = {0x00ABCDEF, 300};
  // Kind 17 has the code 62131000, the same as the series record below. A series number without
  // such a record loses its series flag on loading, as the mending test shows.
  desc.kinds[16].seriesNumber = 1;
  // Matches the identifier of the WATER class added below.
  desc.kinds[16].classIdent = 256;
  desc.series = {{62131000, 0, 4, 1, {1.5, 2.5}, 9, 0, {3.25}, {1, 2, 3, 4, 5, 6}}};
  desc.grs = {{1, 4, 2, {{1, 128, {}}, {2, 129, {}}}}};
  desc.libraries = {{"signs.iml", "Signs", 7}};
  desc.classes = {{"WATER", 256, 1, 0, "Water bodies"}, {"WELL", 257, 2, 256, "Wells"}};
  desc.semantics[0].fullName = "Proper name";
  desc.semantics[1].wideKey = "DEPTH_W";
  // A formula long enough for every word the loader turns in its body:
  // a word at 8, two halves at 272 and 274 and a word at 276 of the record.
  std::vector<uint8_t> body(300, 0x5A);
  // Writes a value into the body in the file's byte order. For put(264, 0x5566, 2) the big-endian
  // form stores 55 66 and the little-endian form 66 55. The filler byte 0x5A is the same in both,
  // so only these words differ between the twins before loading.
  auto put = [&](size_t at, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) body[at + i] = uint8_t(value >> (8 * (bigEndian ? width - 1 - i : i)));
  };
  // The body starts 8 bytes into the record, so body offsets 0, 264, 266 and 268 are record
  // offsets 8, 272, 274 and 276.
  put(0, 0x11223344, 4);
  put(264, 0x5566, 2);
  put(266, 0x7788, 2);
  put(268, 0x99AABBCC, 4);
  // The second formula's body is 4 bytes long: it holds the word at 8 and ends well before the
  // words at 272 to 276, so turning must stop at the length of the record.
  desc.formulas = {{5, body}, {6, std::vector<uint8_t>(body.begin(), body.begin() + 4)}};
  return desc;
}

// Compares whole images instead of chosen fields, so a word that is left unturned, or turned
// twice, is found in whichever table it lies.
TEST(RscFile, ABigEndianFileLoadsToTheImageOfItsLittleEndianTwin) {
  ScratchDir dir("rsc_turn_twins");
  std::string little = dir.file("little.rsc"), big = dir.file("big.rsc");
  Write(little, EveryTableClassifier(false).Build());
  Write(big, EveryTableClassifier(true).Build());
  TMapRsc a, b;
  ASSERT_EQ(a.OpenRsc(U(little).c_str(), 0), 1) << a.Error();
  ASSERT_EQ(b.OpenRsc(U(big).c_str(), 0), 1) << b.Error();
  ASSERT_TRUE(b.Turned());
  // Every table is there to be turned.
  const RSCHEAD& h = *a.GetRscId();
  // The extra tables below are reached through this pointer, so the test has to stop here when it
  // is null.
  ASSERT_NE(a.GetAddrTab(), nullptr);
  const TABTAB& tab = *a.GetAddrTab();
  const std::pair<const char*, const RSCTABLE*> tables[] = {
      {"OBJ", &h.Obj}, {"SEM", &h.Sem}, {"CLS", &h.Cls}, {"DEF", &h.Def},   {"POS", &h.Pos},   {"SEG", &h.Seg},
      {"LIM", &h.Lim}, {"PAR", &h.Par}, {"PRN", &h.Prn}, {"PAL", &h.Pal},   {"TXT", &h.Txt},   {"IML", &h.Iml},
      {"GRS", &h.Grs}, {"TAB", &h.Tab}, {"CMY", &tab.Cmy}, {"FRM", &tab.Frm}, {"FNM", &tab.Fnm}, {"DSJ", &tab.Dsj}};
  // An empty table would match its twin without a single record having been turned, so every table
  // must first prove to have records.
  for (const auto& [name, entry] : tables) EXPECT_GT(entry->Count, 0u) << name;
  ASSERT_EQ(a.ImageLength(), b.ImageLength());
  // Byte for byte, but for the mark at 12, which keeps the file's byte order.
  size_t differ = 0;
  for (uint32_t i = 0; i < a.ImageLength(); ++i) {
    // The counter is the last operand, so it grows only for bytes that really differ. The first
    // eight are reported one by one and the rest are just counted, which keeps a badly turned
    // image from flooding the log.
    if ((i < 12 || i >= 16) && a.Image()[i] != b.Image()[i] && ++differ <= 8)
      ADD_FAILURE() << "byte " << i << " differs";
  }
  EXPECT_EQ(differ, 0u);
}

// A class table placed over the full-name head of a big-endian file: its
// per-kind words are turned over the section lengths that the loader has
// checked. The file is refused or loads, and the full names are read only
// within the image.
TEST(RscFile, FullNamesStayInsideTheImageWhenATableLiesOverThem) {
  ScratchDir dir("rsc_overlap");
  std::vector<uint8_t> b = EveryTableClassifier(true).Build();
  // ReadU32 and WriteU32 work in little-endian order, so words of this big-endian file are swapped
  // on the way in and out.
  auto word = [&](size_t at) { return __builtin_bswap32(ReadU32(b, at)); };
  const uint32_t tab = word(kRscTab), fnm = word(tab + 48);
  // Keeps the unsigned subtraction below from wrapping: 16 * 13 is 208, and the full-name table
  // must start later than that.
  ASSERT_GT(fnm, 16u * 13);
  // With 16-byte entries and a table start of fnm - 208, entry 13 begins exactly at fnm, on the
  // head of the full names.
  WriteU32(b, tab + 60, __builtin_bswap32(fnm - 16 * 13));  // DSJ entry 13 over the length of section 1
  std::string path = dir.file("overlap.rsc");
  Write(path, b);
  TMapRsc rsc;
  // Both outcomes are accepted. What matters is that a refusal carries the code for a damaged
  // structure and that a loaded file gives no name pointer outside its image.
  if (rsc.OpenRsc(U(path).c_str(), 0) != 1) {
    EXPECT_EQ(rsc.Error(), 60005);
    return;
  }
  const char* begin = rsc.Image();
  const char* end = begin + rsc.ImageLength();
  for (int incode = 1; incode <= rscGetObjCount(&rsc); ++incode) {
    const char* name = rsc.GetTabRsc(incode)->FullName;
    EXPECT_TRUE(!name || (name >= begin && name < end)) << incode;
  }
}

// Each case damages a copy of one good file, so the code that comes back can be tied to that
// damage. The same path is written again for every case and opened by a new classifier object.
TEST(RscFile, RefusalsGiveTheirCodes) {
  ScratchDir dir("rsc_refusals");
  std::vector<uint8_t> good = SmallClassifier().Build();
  struct Case {
    const char* what;
    int code;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"short header", 60005, std::vector<uint8_t>(good.begin(), good.begin() + 200)});
  // Returns a copy of the good file with one 32-bit word replaced, leaving the original for the
  // next case.
  auto with = [&](size_t at, uint32_t value) {
    std::vector<uint8_t> b = good;
    WriteU32(b, at, value);
    return b;
  };
  cases.push_back({"signature", 60005, with(0, 0x00435358)});
  cases.push_back({"mark", 60005, with(12, 1234)});
  cases.push_back({"version", 60005, with(8, 0x0701)});
  {
    // The old version takes two changed words, at 8 and at 16; the version case above, with the
    // word at 8 alone changed, gives 60005 and not 60030.
    std::vector<uint8_t> b = with(8, 0x0601);
    WriteU32(b, 16, 0x0401);
    cases.push_back({"old version", 60030, b});
  }
  cases.push_back({"length longer than the file", 60003, with(4, uint32_t(good.size() + 100))});
  cases.push_back({"table offset beyond the end", 60005, with(kRscSem, uint32_t(good.size() + 10))});
  cases.push_back({"table offset inside the header", 60005, with(kRscPar, 100)});
  cases.push_back({"table running past the end", 60005, with(kRscPal + 4, 0x7FFFFFFF)});
  cases.push_back({"record count beyond the table", 60005, with(kRscSem + 8, 100000)});
  // The directory offset points at the first object record, and the tag stands in the 4 bytes
  // before it.
  cases.push_back({"object tag", 60005, with(ReadU32(good, kRscObj) - 4, 0x004A424E)});
  cases.push_back({"TAB past the end", 60005, with(kRscTab, uint32_t(good.size() - 8))});
  {
    std::vector<uint8_t> b(good.begin(), good.begin() + 328);
    // The stated length is made equal to the real one, so the refusal comes from the tables that
    // are not there and not from the length check, which would give 60003.
    WriteU32(b, 4, 328);
    cases.push_back({"exactly a header", 60005, b});
  }
  for (const Case& c : cases) {
    std::string path = dir.file("bad.rsc");
    Write(path, c.bytes);
    TMapRsc rsc;
    EXPECT_EQ(rsc.OpenRsc(U(path).c_str(), 0), 0) << c.what;
    EXPECT_EQ(rsc.Error(), c.code) << c.what;
    // A refused file must leave nothing half open: the object is inactive and holds no file
    // handle.
    EXPECT_FALSE(rsc.IsActive()) << c.what;
    EXPECT_EQ(rsc.GetFileRSC(), 0) << c.what;
  }
  TMapRsc missing;
  EXPECT_EQ(missing.OpenRsc(U(dir.file("none.rsc")).c_str(), 0), 0);
  EXPECT_EQ(missing.Error(), 60006);
}

TEST(RscFile, OptionalTablesOutOfPlaceAreDropped) {
  ScratchDir dir("rsc_optional");
  std::vector<uint8_t> b = SmallClassifier().Build();
  // An offset of 200 falls inside the 328-byte header, where no table can start. For the sign
  // parameters the same fault refuses the file; the print table can be done without.
  WriteU32(b, kRscPrn, 200);
  WriteU32(b, kRscPrn + 4, 40);
  uint32_t tab = ReadU32(b, kRscTab);
  WriteU32(b, tab + 48, uint32_t(b.size() + 64));  // FNM beyond the end
  std::string path = dir.file("optional.rsc");
  Write(path, b);
  TMapRsc rsc;
  ASSERT_EQ(rsc.OpenRsc(U(path).c_str(), 0), 1) << rsc.Error();
  // The directory entry itself is cleared, so code that later looks at the header finds no table
  // either.
  EXPECT_EQ(rsc.GetRscId()->Prn.Offset, 0u);
  EXPECT_EQ(rsc.GetRscId()->Prn.Length, 0u);
  EXPECT_EQ(rsc.GetAddrPrn(), nullptr);
  EXPECT_EQ(rsc.GetTabRsc(16)->FullName, nullptr);
  EXPECT_EQ(rsc.FullName(), 0);
}

TEST(RscFile, FieldsEndInsideTheirRecords) {
  ScratchDir dir("rsc_fields");
  std::vector<uint8_t> b = SmallClassifier().Build();
  uint32_t at = ReadU32(b, kRscObj);
  // A record starts with its own length, so adding fifteen lengths moves from the first kind to
  // the sixteenth.
  for (int i = 0; i < 15; ++i) at += ReadU32(b, at);  // internal code 16
  std::memset(&b[at + 48], 'X', 32);                  // a name without its NUL
  b[at + 90] = 9;                                      // more relations than the record holds
  std::string path = dir.file("fields.rsc");
  Write(path, b);
  TMapRsc rsc;
  ASSERT_EQ(rsc.OpenRsc(U(path).c_str(), kRscReadOnly), 1);
  // The name field has 32 bytes. Its last one is given up for the terminator, which leaves 31
  // letters.
  EXPECT_EQ(std::string(rscGetObjName(&rsc, 16)), std::string(31, 'X'));
  // The relation count is cut from 9 to the one relation that fits in the record.
  EXPECT_EQ(uint8_t(rsc.GetTabRsc(16)->Obj[90]), 1);
}

// One file is given several faults that the loader can work around. The repairs must show in
// memory, must not count as changes, and must not reach the disk when the writable classifier is
// closed.
TEST(RscIndex, MendsInMemoryWithoutCountingChanges) {
  ScratchDir dir("rsc_index");
  RscFileLayout desc = SmallClassifier();
  desc.withTab = false;
  desc.kinds[16].function = 300;  // unknown sign function
  desc.kinds[18].seriesNumber = 2;  // series member without a series record
  desc.grs = {{1, 4, 7, {{0, 143, {1, 2}}, {0, 128, {3}}, {0, 129, {}}}}};
  std::vector<uint8_t> bytes = desc.Build();
  // The record of kind 18 names internal code 40.
  uint32_t at = ReadU32(bytes, kRscObj);
  // Seventeen steps from the first record lead to the eighteenth, whose internal code is the word
  // at 8.
  for (int i = 0; i < 17; ++i) at += ReadU32(bytes, at);
  WriteU32(bytes, at + 8, 40);
  std::string path = dir.file("mended.rsc");
  Write(path, bytes);
  Rewrites rewrites;
  {
    TMapRsc rsc;
    ASSERT_EQ(rsc.OpenRsc(U(path).c_str(), 0), 1) << rsc.Error();
    EXPECT_TRUE(rsc.IsWrite());
    EXPECT_EQ(rsc.GetTabRsc(18)->Obj, nullptr);
    // A kind without a record gives an empty name, not a null pointer; the reason is left in
    // Error().
    EXPECT_EQ(rscGetObjName(&rsc, 18), std::string());
    EXPECT_EQ(rsc.Error(), 60105);
    // Length 8 is a block with a head and no parameters, which goes with the function being reset
    // to 0.
    EXPECT_EQ(Get32(rsc.GetTabRsc(17)->Par), 8u);
    EXPECT_EQ(rsc.GetTabRsc(17)->Function, 0);
    EXPECT_EQ(rsc.GetTabRsc(19)->Number, 2);
    // The number within the series stays, but the flag that marks the kind as a series member is
    // dropped because no series record backs it.
    EXPECT_EQ(rsc.GetTabRsc(19)->Flags & kIndexSeries, 0);
    // A TAB with CMYK colours of the first palette and an empty FNM head.
    ASSERT_NE(rsc.GetAddrTab(), nullptr);
    // 1024 bytes are 256 colours of 4 bytes each.
    EXPECT_EQ(rsc.GetAddrTab()->Cmy.Length, 1024u);
    ASSERT_NE(rsc.GetAddrCmyk(), nullptr);
    const uint8_t* cmyk = reinterpret_cast<const uint8_t*>(rsc.GetAddrCmyk()) + 4;  // colour 0x101010
    EXPECT_EQ(cmyk[0], 0);
    // The grey 0x101010 goes wholly into black: 255 - 16 = 239, with no cyan.
    EXPECT_EQ(cmyk[3], 255 - 0x10);
    ASSERT_NE(rsc.GetAddrFnm(), nullptr);
    EXPECT_EQ(rsc.GetAddrTab()->Fnm.Length, 64u);
    // Three items of one group give three entries.
    EXPECT_EQ(rsc.GetTabGrsItem(0)->Key, 143u);
    EXPECT_EQ(rsc.GetTabGrsItem(2)->Key, 129u);
    EXPECT_EQ(rsc.GetTabGrsItem(2)->Semantic, 4u);
    // The entry after the three items is empty, and its group 0 marks the end of what was filled.
    EXPECT_EQ(rsc.GetTabGrsItem(3)->Group, 0);
    EXPECT_EQ(rsc.IsModify(), 0);
    rsc.CloseRsc();
  }
  EXPECT_EQ(g_rewrites, 0);
  EXPECT_EQ(ReadBytes(path), std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

TEST(RscIndex, ChangesAreRewrittenOnlyWhenWritable) {
  ScratchDir dir("rsc_changes");
  std::string path = dir.file("c.rsc");
  Write(path, SmallClassifier().Build());
  Rewrites rewrites;
  {
    TMapRsc rsc;
    ASSERT_EQ(rsc.OpenRsc(U(path).c_str(), kRscReadOnly), 1);
    // On a read-only classifier the call leaves the change count at 0, so closing it asks for no
    // rewrite.
    rscScale(&rsc, 50000);
    EXPECT_EQ(rsc.IsModify(), 0);
    RSCSEMANTICEX semantic;
    EXPECT_EQ(rscSemanticDescribeEx(&rsc, &semantic, 4, 16), 1);
  }
  EXPECT_EQ(g_rewrites, 0);
  {
    TMapRsc rsc;
    ASSERT_EQ(rsc.OpenRsc(U(path).c_str(), 0), 1);
    rscScale(&rsc, 50000);
    EXPECT_EQ(rsc.IsModify(), 1);
    // Revert drops the change and its count: the scale is back at the file's 100000.
    EXPECT_EQ(rsc.Revert(), 1);
    EXPECT_EQ(rsc.IsModify(), 0);
    EXPECT_EQ(rscGetScale(&rsc), 100000);
    rscScale(&rsc, 50000);
    // The scale was set again after the revert, so closing finds one pending change and asks for a
    // single rewrite.
    rsc.CloseRsc();
  }
  EXPECT_EQ(g_rewrites, 1);
  // Without a writer a rewrite is a failure, not a success.
  InstallRscRewrite(nullptr);
  TMapRsc rsc;
  ASSERT_EQ(rsc.OpenRsc(U(path).c_str(), 0), 1);
  rscScale(&rsc, 50000);
  // A failed save keeps the change count, so the classifier still knows that it differs from its
  // file.
  EXPECT_EQ(rsc.Save(0), 0);
  EXPECT_EQ(rsc.Error(), 60004);
  EXPECT_EQ(rsc.IsModify(), 1);
}

TEST(RscIndex, SaveAsKeepsTheOwnFile) {
  ScratchDir dir("rsc_saveas");
  std::string path = dir.file("own.rsc"), other = dir.file("other.rsc");
  Write(path, SmallClassifier().Build());
  Rewrites rewrites;
  TMapRsc rsc;
  ASSERT_EQ(rsc.OpenRsc(U(path).c_str(), 0), 1);
  rscScale(&rsc, 25000);
  EXPECT_EQ(rsc.SaveAs(U(other).c_str()), 1);
  // Saving under another name settles the pending change, yet the classifier goes on belonging to
  // its own path.
  EXPECT_EQ(rsc.IsModify(), 0);
  EXPECT_EQ(std::u16string(rsc.GetRscPath()), U(path));
  EXPECT_TRUE(FileExists(U(other)));
  // Content of another file, kept under the own name.
  RscFileLayout desc = SmallClassifier();
  desc.scale = 5000;
  Write(other, desc.Build());
  EXPECT_EQ(rsc.LoadRscFrom(U(other).c_str()), 1);
  EXPECT_EQ(rscGetScale(&rsc), 5000);
  EXPECT_EQ(std::u16string(rsc.GetRscPath()), U(path));
  // The content now comes from elsewhere and differs from the own file, so it counts as a change
  // still to be saved.
  EXPECT_EQ(rsc.IsModify(), 1);
  // A bad file leaves the classifier on its own file.
  Write(other, std::vector<uint8_t>(10, 0));
  EXPECT_EQ(rsc.LoadRscFrom(U(other).c_str()), 0);
  EXPECT_TRUE(rsc.IsActive());
  // After the failed load the content is that of the own file again. Its scale is still 100000,
  // because 25000 was saved only to the other file and 5000 was never saved.
  EXPECT_EQ(rscGetScale(&rsc), 100000);
}

TEST(RscList, SharesOneClassifierAcrossSpellings) {
  ScratchDir dir("rsc_list");
  std::string path = dir.file("Shared.rsc");
  std::vector<uint8_t> bytes = SmallClassifier().Build();
  Write(path, bytes);
  // The same file name in capitals. The list has to treat it as the same classifier and not as a
  // missing or second one.
  std::string upper = dir.path() + "/SHARED.RSC";
  int error = 0;
  int a = RscList().Open(U(path).c_str(), &error);
  int b = RscList().Open(U(upper).c_str(), &error);
  ASSERT_NE(a, 0);
  EXPECT_EQ(a, b);
  TMapRsc* rsc = RscList().Item(a);
  ASSERT_NE(rsc, nullptr);
  EXPECT_EQ(GetRefCountForRSC(rsc), 2);
  RscList().Close(a);
  // Every Open adds a reference and every Close takes one away. The classifier stays active until
  // the last one goes, and only then does its place in the list become empty.
  EXPECT_EQ(GetRefCountForRSC(rsc), 1);
  EXPECT_TRUE(rsc->IsActive());
  RscList().Close(b);
  EXPECT_EQ(RscList().Item(a), nullptr);
  EXPECT_EQ(ReadBytes(path), std::vector<unsigned char>(bytes.begin(), bytes.end()));
  EXPECT_EQ(RscList().Open(U(dir.file("missing.rsc")).c_str(), &error), 0);
  EXPECT_EQ(error, 60006);
}

TEST(RscList, ThreadsOpeningTogetherShareOneClassifier) {
  ScratchDir dir("rsc_threads");
  std::string path = dir.file("t.rsc");
  Write(path, SmallClassifier().Build());
  std::vector<int> index(8, 0);
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] {
      // Each thread writes its own element of index and its own error, so the test itself needs no
      // lock. The number i is captured by value because the loop goes on changing it.
      int error = 0;
      index[i] = RscList().Open(U(path).c_str(), &error);
    });
  for (auto& t : threads) t.join();
  ASSERT_NE(index[0], 0);
  for (int n : index) EXPECT_EQ(n, index[0]);
  TMapRsc* rsc = RscList().Item(index[0]);
  EXPECT_EQ(GetRefCountForRSC(rsc), 8);
  // Eight opens need eight closes; one fewer would leave the shared classifier in the list for
  // later tests.
  for (int n : index) RscList().Close(n);
  EXPECT_EQ(RscList().Item(index[0]), nullptr);
}

TEST(RscFile, CopyFromAnotherFolderIsOnlyRead) {
  ScratchDir dir("rsc_fallback");
  std::string common = dir.file("common");
  ASSERT_TRUE(CreateFolder(U(common)));
  Write(common + "/fall.rsc", SmallClassifier().Build());
  ASSERT_EQ(mapSetCommonRscPathUn(U(common + "/").c_str()), 1);
  TMapRsc rsc;
  // Nothing exists at the asked path, so the file is looked up by its name in the common folder.
  // The path reported afterwards is that of the copy found.
  EXPECT_EQ(rsc.OpenRsc(U(dir.file("maps/fall.rsc")).c_str(), 0), 1) << rsc.Error();
  EXPECT_FALSE(rsc.IsWrite());
  EXPECT_EQ(std::u16string(rsc.GetRscPath()), U(common + "/fall.rsc"));
  rsc.CloseRsc();
  mapSetCommonRscPathUn(u"");
}

TEST(RscFile, TemporaryAndFurtherFiles) {
  ScratchDir dir("rsc_temp");
  TMapRsc temp;
  ASSERT_EQ(temp.CreateRscTemp(nullptr), 1);
  std::u16string name = temp.GetRscName();
  EXPECT_EQ(std::u16string(NameOf(name)).substr(0, 3), u"Rsc");
  EXPECT_EQ(std::u16string(FolderOf(name)), TempFolderWide());
  int64_t end = -1;
  // A position of -1 asks for the end of the file and receives it. On the empty file this call
  // stores nothing and returns 0, which is why the final length is 4 + 2 = 6.
  EXPECT_EQ(temp.WriteRscFile(&end, "abcd", 4, 0), 0u);  // end of an empty file
  int64_t zero = 0;
  EXPECT_EQ(temp.WriteRscFile(&zero, "abcd", 4, 0), 4u);
  end = -1;
  // Now the file has 4 bytes: the two new ones go after them and the position comes back as 4.
  EXPECT_EQ(temp.WriteRscFile(&end, "ef", 2, 0), 2u);
  EXPECT_EQ(end, 4);
  EXPECT_EQ(temp.LengthRscFile(), 6u);
  temp.DeleteRscTemp();
  EXPECT_FALSE(FileExists(name));

  // A created file is empty; its header copy is a fresh header.
  TMapRsc created;
  std::string fresh = dir.file("fresh.rsc");
  WriteText(fresh, "old contents");
  // This call returns 0 for success and an error code otherwise, the reverse of OpenRsc, which
  // returns 1 for success.
  EXPECT_EQ(created.CreateTRscBase(U(fresh).c_str()), 0);
  EXPECT_EQ(FileSizeOf(U(fresh)), 0);
  EXPECT_EQ(created.GetRscId()->Ident, kRscSignature);
  // The header copy in memory already states its 328 bytes although the file on disk is still
  // empty.
  EXPECT_EQ(created.GetRscId()->Length, 328u);
  EXPECT_EQ(created.GetRscId()->Version, 0x0702u);
  EXPECT_EQ(created.GetRscId()->Mark, 16718u);
  EXPECT_EQ(std::u16string(created.GetRscName()), u"fresh.rsc");
  EXPECT_EQ(created.CreateTRscBase(U(dir.file("no/such/folder.rsc")).c_str()), 60006);

  std::string path = dir.file("f.rsc");
  Write(path, SmallClassifier().Build());
  WriteText(dir.file("picture.bmp"), "BM-picture");
  TMapRsc rsc;
  ASSERT_EQ(rsc.OpenRsc(U(path).c_str(), 0), 1);
  // Files are numbered from 1, and 0 means failure. Asking again in another letter case gives the
  // same number and no second copy.
  int n = rsc.LoadFileToMemory("picture.bmp");
  ASSERT_EQ(n, 1);
  EXPECT_EQ(rsc.LoadFileToMemory("PICTURE.BMP"), 1);
  const RSCFURTHERFILE* item = rsc.FurtherFile(n);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(std::string(item->Data, item->DataLength), "BM-picture");
  // The data follows the name in one block, at a distance that is a multiple of 16 bytes.
  EXPECT_EQ((item->Data - reinterpret_cast<char*>(item->Name)) % 16, 0);
  EXPECT_EQ(rsc.LoadFileToMemory("absent.bmp"), 0);
  // A picture past 64 MB is refused, and nothing is added to the list; at
  // the cap it loads. Sparse files cost no disk.
  const uintmax_t cap = uintmax_t{64} << 20;
  WriteText(dir.file("huge.bmp"), "BM");
  std::filesystem::resize_file(dir.file("huge.bmp"), cap + 1);
  EXPECT_EQ(rsc.LoadFileToMemory("huge.bmp"), 0);
  EXPECT_EQ(rsc.FurtherFile(2), nullptr);
  std::filesystem::resize_file(dir.file("huge.bmp"), cap);
  n = rsc.LoadFileToMemory("huge.bmp");
  // The refused attempt used up no number, so the same name now becomes file 2.
  ASSERT_EQ(n, 2);
  EXPECT_EQ(rsc.FurtherFile(n)->DataLength, cap);
}

TEST(RscArena, BlocksAndSideTables) {
  ScratchDir dir("rsc_arena");
  TMapRsc closed;
  EXPECT_EQ(closed.GetMemoryBlock(8), nullptr);
  EXPECT_EQ(closed.Error(), 60005);
  std::string path = dir.file("a.rsc");
  Write(path, SmallClassifier().Build());
  TMapRsc rsc;
  ASSERT_EQ(rsc.OpenRsc(U(path).c_str(), 0), 1);
  char* a = rsc.GetMemoryBlock(1);
  char* b = rsc.GetMemoryBlock(8);
  char* c = rsc.GetMemoryBlock(8);
  // A request for 1 byte takes 8, so the next block begins 8 bytes further on.
  EXPECT_EQ(b - a, 8);
  EXPECT_EQ(c - b, 8);
  // A request larger than what is left starts a new block of
  // (request + 65536) rounded down to 4096 bytes.
  char* big = rsc.GetMemoryBlock(70000);
  ASSERT_NE(big, nullptr);
  // 70000 + 65536 = 135536, rounded down to 4096 gives 135168. Less the block's 16-byte head and
  // the 70000 already taken, 65152 bytes are left, and this request uses them all. The next 8
  // bytes must therefore come from another block.
  char* after = rsc.GetMemoryBlock(135168 - 16 - 70000);
  EXPECT_EQ(after, big + 70000);
  EXPECT_NE(rsc.GetMemoryBlock(8), after + (135168 - 16 - 70000));

  // Deleting the first of the semantics keeps the others in order.
  ASSERT_EQ(rsc.TabSemAt(0)->Code, 9u);
  EXPECT_EQ(rsc.DeleteTabSemItem(9), 1);
  EXPECT_EQ(rsc.TabSemAt(0)->Code, 4u);
  EXPECT_EQ(rsc.DeleteTabSemItem(12345), 0);
  EXPECT_EQ(rsc.ReAllocateTabSem(), 1);
  EXPECT_EQ(rsc.TabSemAt(0)->Code, 4u);

  // 3D library names take the places the TAB counts; a full table stores
  // nothing more and says so.
  rsc.GetAddrTab()->L3d.Count = 2;
  EXPECT_EQ(rsc.SetP3DName(5, u"hills.p3d"), 1);
  EXPECT_EQ(rsc.SetP3DName(6, u"town.p3d"), 1);
  EXPECT_EQ(rsc.SetP3DName(7, u"sea.p3d"), 0);
  char16_t name3D[32];
  // The result counts the terminator: eight letters and a zero make 9.
  EXPECT_EQ(rsc.GetP3DName(6, name3D, 32), 9);
  EXPECT_EQ(std::u16string(name3D), u"town.p3d");
  // A buffer of 8 cannot take the name with its terminator, so the answer is 0 and not a shortened
  // name.
  EXPECT_EQ(rsc.GetP3DName(6, name3D, 8), 0);
  EXPECT_EQ(rsc.GetP3DName(7, name3D, 32), 0);
  EXPECT_EQ(rsc.SetP3DNumber(5, 3), 3);
  EXPECT_EQ(rsc.GetP3DNumber(5), 3);
  // A number can be given only to a code that has a stored name, and 7 found no room in the table.
  EXPECT_EQ(rsc.SetP3DNumber(7, 3), 0);

  TSegmentListOrder order;
  order.Append(7, 3);
  order.Append(4, 1);
  // Find gives the place by order, counted from 1, not by time of adding: 4 with order 1 comes
  // before 7 with order 3. An unknown number gives 0.
  EXPECT_EQ(order.Find(4), 1);
  EXPECT_EQ(order.Find(7), 2);
  EXPECT_EQ(order.Find(5), 0);
}

TEST(RscIndex, PossibleSemanticsGrowInTheArena) {
  ScratchDir dir("rsc_pos");
  std::string path = dir.file("p.rsc");
  Write(path, SmallClassifier().Build());
  TMapRsc readOnly;
  ASSERT_EQ(readOnly.OpenRsc(U(path).c_str(), kRscReadOnly), 1);
  EXPECT_EQ(rscAppendPosSemantic(&readOnly, 17, 4, 0), 0);
  EXPECT_EQ(rscGetObjCanSem(&readOnly, 17, 4), 0);

  TMapRsc rsc;
  ASSERT_EQ(rsc.OpenRsc(U(path).c_str(), 0), 1);
  // Kind 18 (area) has the possible 9 and 4 with a display order.
  // The result is the new number of possible codes, or the place of a
  // code already listed.
  int before = rscGetObjOnlyPosSemCount(&rsc, 17);
  EXPECT_EQ(rscAppendPosSemantic(&rsc, 17, 4, 0), before + 1);
  EXPECT_EQ(rscGetObjCanSem(&rsc, 17, 4), 1);
  // Remembers the count so that adding a code the kind already has can be shown to change nothing.
  int modified = rsc.IsModify();
  EXPECT_GE(rscAppendPosSemantic(&rsc, 16, 4, 0), 1);  // already possible
  EXPECT_EQ(rsc.IsModify(), modified);
  EXPECT_EQ(rscGetObjCanSem(&rsc, 16, 4), 1);
  // Mode 2 makes the semantic obligatory. The possible code 4 added before must survive the growth
  // of the list.
  EXPECT_EQ(rscAppendObjectSemantic(&rsc, 17, 9, 2, 0), 1);  // obligatory
  EXPECT_EQ(rscGetObjCanSem(&rsc, 17, 9), 2);
  EXPECT_EQ(rscGetObjCanSem(&rsc, 17, 4), 1);
  // Code 777 is no semantic of this classifier, so it is refused and not listed.
  EXPECT_EQ(rscAppendPosSemantic(&rsc, 17, 777, 0), 0);
  EXPECT_EQ(rsc.Error(), 60105);
  // The classifier has pending changes, so a rewrite must be installed before it is closed.
  InstallRscRewrite(CountingRewrite);
  EXPECT_GT(rsc.IsModify(), 0);
  rsc.CloseRsc();
  InstallRscRewrite(nullptr);
}

TEST(RscIndex, TextSignsTakeTheFontNumbersOfTheirCodes) {
  ScratchDir dir("rsc_text");
  RscFileLayout desc = SmallClassifier();
  // The new font has code 7, the code that the text sign below refers to.
  desc.fonts.push_back({"Courier New", "Second font", 7, 0, 204});
  // IMGTEXT: colours, height, weight, align and font number, then the
  // font code in the byte at 29.
  desc.kinds[18].params = {0, 0xFFFFFFFF, 0xFFFFFFFF, 3000, 400, 0, 0, 7u << 8};
  std::string path = dir.file("text.rsc");
  Write(path, desc.Build());
  TMapRsc rsc;
  ASSERT_EQ(rsc.OpenRsc(U(path).c_str(), kRscReadOnly), 1);
  // The two fonts need numbers that are set and differ, or the comparisons below would prove
  // nothing.
  ASSERT_NE(rsc.FontNumber(7), 0);
  EXPECT_NE(rsc.FontNumber(7), rsc.FontNumber(1));
  EXPECT_EQ(rsc::Get16(rsc.GetTabRsc(19)->Par + 8 + 22), rsc.FontNumber(7));
  // Replaces font code 7 by 1 in the text signs. The code byte and the font number taken from it
  // have to change together.
  rscSetTextRefer(&rsc, 7, 1);
  EXPECT_EQ(uint8_t(rsc.GetTabRsc(19)->Par[8 + 29]), 1);
  EXPECT_EQ(rsc::Get16(rsc.GetTabRsc(19)->Par + 8 + 22), rsc.FontNumber(1));
}

TEST(RscIndex, FrameKindIsRepairedInMemory) {
  ScratchDir dir("rsc_frame");
  RscFileLayout desc = SmallClassifier();
  // This is internal code 15, the place where the frame kind 91000000 is expected.
  desc.kinds[14].code = 1000015;  // code 15 holds another kind
  desc.kinds.push_back(KindLayout(91000000, "F", "Old frame", 0, 0));  // internal code 20
  std::string path = dir.file("frame.rsc");
  std::vector<uint8_t> bytes = desc.Build();
  Write(path, bytes);
  Rewrites rewrites;
  {
    TMapRsc rsc;
    ASSERT_EQ(rsc.OpenRsc(U(path).c_str(), 0), 1) << rsc.Error();
    // The frame takes over code 15 with a line sign, and its old place 20 is left without an
    // external code. A search for 91000000 must then find 15 alone.
    EXPECT_EQ(rscGetObjExcode(&rsc, 15), 91000000);
    EXPECT_EQ(rscGetObjFunction(&rsc, 15), 128);
    EXPECT_EQ(rscGetObjExcode(&rsc, 20), 0);
    EXPECT_EQ(rscGetObjIncode(&rsc, 91000000, 0), 15);
    EXPECT_EQ(rsc.IsModify(), 0);
  }
  EXPECT_EQ(g_rewrites, 0);
}

// Feeds the loader cut and altered copies of three seeds: little-endian, big-endian and KOI8
// without value keys. A file may be refused with a known code or may load; if it loads, the
// queries must stay within its tables.
TEST(RscFuzz, TruncatedAndCorruptedFilesAreRefusedOrLoadSafely) {
  ScratchDir dir("rsc_fuzz");
  std::string path = dir.file("fuzz.rsc");
  std::vector<std::vector<uint8_t>> seeds;
  RscFileLayout desc = SmallClassifier();
  desc.series = {{62131000, 0, 4, 0, {1, 2}, 0, 0, {}, {1, 2}}};
  desc.kinds[16].seriesNumber = 1;
  desc.grs = {{1, 4, 7, {{0, 143, {1, 2}}}}};
  desc.classes = {{"CLASS", 300, 1, 1, "Class one"}};
  seeds.push_back(desc.Build());
  desc.bigEndian = true;
  seeds.push_back(desc.Build());
  desc.bigEndian = false;
  desc.valueKeys = false;
  desc.koi8 = true;
  seeds.push_back(desc.Build());
  // The start value is fixed, so a failing round comes back in the same place on the next run.
  std::mt19937 random(20261221);
  int loaded = 0, refused = 0;
  auto tryOpen = [&](const std::vector<uint8_t>& bytes) {
    Write(path, bytes);
    TMapRsc rsc;
    // Opened read-only, so a damaged image that loads is not written back.
    if (rsc.OpenRsc(U(path).c_str(), kRscReadOnly)) {
      ++loaded;
      // Whatever loaded answers its questions within its tables: names end
      // inside their 32-byte fields (the sanitizers catch a field outside
      // its block), described semantics end inside the record's fields, and
      // found elements are numbers of the tables searched.
      const int count = rscGetObjCount(&rsc);
      ASSERT_GE(count, 0);
      // Runs from 0 to count + 1 to ask also for the codes just outside the valid range.
      for (int i = 0; i <= count + 1; ++i) {
        ASSERT_LT(strnlen(rscGetObjName(&rsc, i), 32), 32u) << "kind " << i;
        RSCSEMANTICEX s;
        // Filled with a non-zero byte, so a field that the call leaves without a terminator is
        // noticed and not hidden by zeros.
        std::memset(&s, 0x5A, sizeof s);
        if (rscSemanticDescribeEx(&rsc, &s, 4, i)) {
          ASSERT_LT(strnlen(s.Name, sizeof s.Name), sizeof s.Name);
          ASSERT_LT(strnlen(s.Unit, sizeof s.Unit), sizeof s.Unit);
          ASSERT_LT(strnlen(s.ShortName, sizeof s.ShortName), sizeof s.ShortName);
          ASSERT_LE(s.Enable, 3u);
        }
      }
      for (int layer = 0; layer < rscGetSegCount(&rsc); ++layer)
        ASSERT_LT(strnlen(rscGetSegName(&rsc, layer), 32), 32u) << "layer " << layer;
      const int road = rscGetElementbyName(&rsc, "Road", 6);
      EXPECT_TRUE(road >= 0 && road <= count) << road;
      const int hydro = rscGetElementbyName(&rsc, "HYDRO", 2);
      EXPECT_TRUE(hydro >= 0 && hydro <= rscGetSegCount(&rsc)) << hydro;
    } else {
      ++refused;
      int e = rsc.Error();
      EXPECT_TRUE(e == 60005 || e == 60003 || e == 60030 || e == 60001 || e == 60006) << e;
    }
  };
  for (const auto& seed : seeds) {
    // Cuts the seed at about a hundred evenly spaced lengths, starting with an empty file. The
    // step is at least 1, so the loop also ends for a very small seed.
    for (size_t n = 0; n < seed.size(); n += std::max<size_t>(1, seed.size() / 97)) {
      tryOpen(std::vector<uint8_t>(seed.begin(), seed.begin() + n));
    }
    // Directory words, record lengths and counts, and random bytes.
    for (int round = 0; round < 600; ++round) {
      std::vector<uint8_t> b = seed;
      int edits = 1 + int(random() % 4);
      for (int k = 0; k < edits; ++k) {
        // Values at the edges of checks: zero, small sizes, the largest signed and unsigned words,
        // the file's own length, a place inside it and a random word.
        uint32_t values[] = {0, 1, 4, 8, 0x7FFFFFFF, 0xFFFFFFFF, uint32_t(b.size()), uint32_t(random() % b.size()),
                             uint32_t(random())};
        uint32_t value = values[random() % 9];
        size_t at;
        switch (random() % 3) {
          // The directory starts at 120 and has 14 entries of three words (offset, length, count),
          // which makes the 42 words chosen from.
          case 0: at = 120 + 4 * (random() % 42); break;  // directory
          // The table offset is read from the seed and not from b, so an earlier edit in the same
          // round does not move the target.
          case 1: at = ReadU32(seed, 120 + 12 * (random() % 13)) + 4 * (random() % 8); break;  // table heads
          default: at = random() % (b.size() - 4); break;
        }
        // An offset read from a table entry may lead past the end; such an edit is skipped.
        if (at + 4 <= b.size()) {
          if (random() % 2)
            WriteU32(b, at, value);
          else
            b[at] = uint8_t(value);
        }
      }
      tryOpen(b);
    }
  }
  // Both outcomes occur, so the walks over loaded tables were exercised.
  EXPECT_GT(loaded, 100);
  EXPECT_GT(refused, 100);
}

TEST(RscAccess, QueriesFollowTheirConventions) {
  ScratchDir dir("rsc_access");
  RscFileLayout desc = SmallClassifier();
  // One name is the beginning of the other, so a search that compared only a prefix would confuse
  // kinds 17 and 18.
  desc.kinds[16].name = "ROAD";
  desc.kinds[17].name = "ROADS";
  // Two records for any kind (0) and two for kind 18, each with its own minimum, so the value
  // returned tells which record was taken.
  desc.semantics[1].limits = {{0, 0.1, 1, 5}, {18, 0.2, 2, 6}, {18, 0.3, 3, 7}, {0, 0.4, 4, 8}};
  desc.semantics[0].key = "A B";
  std::string path = dir.file("q.rsc");
  Write(path, desc.Build());
  TMapRsc rsc;
  ASSERT_EQ(rsc.OpenRsc(U(path).c_str(), kRscReadOnly), 1);

  struct NameCase {
    const char* text;
    int kind, result, error;
  };
  // Layer 0 is a valid answer, so a result of 0 means "not found" only together with an error:
  // "System" gives 0 and no error, "Nowhere" gives 0 and 60105. Blanks around the text and letter
  // case do not matter, and an unknown kind of search gives 60005.
  const NameCase names[] = {
      {"System", 1, 0, 0},        {"Nowhere", 1, 0, 60105}, {"  road ", 6, 17, 0},
      {"roads", 6, 18, 0},        {"DEPTH", 4, 2, 0},       {"P1", 5, 16, 0},
      {"Hydrography-and-a-very-long-tail", 1, 0, 60105},    {"x", 9, 0, 60005},
  };
  for (const auto& c : names) {
    EXPECT_EQ(rscGetElementbyName(&rsc, c.text, c.kind), c.result) << c.text;
    EXPECT_EQ(rsc.Error(), c.error) << c.text;
  }
  EXPECT_EQ(rscGetElementbyName(&rsc, nullptr, 1), 0);
  EXPECT_EQ(rsc.Error(), 60005);

  // The later kind record wins in rscGetTabDef, the earlier in rscCheckTabDef.
  EXPECT_FLOAT_EQ(rscGetDefMin(&rsc, 18, 4), 0.3f);
  RSCDEF def;
  ASSERT_EQ(rscGetDefValue(&rsc, 18, 4, &def), 1);
  EXPECT_EQ(def.Minimum, 0.2);
  // Kind 16 has no record of its own and falls back to those for any kind: the later one here,
  // 0.4, and the earlier one, 0.1, in rscGetDefValue below.
  EXPECT_FLOAT_EQ(rscGetDefMin(&rsc, 16, 4), 0.4f);
  // Semantic 9 has no limits at all, so the 0 is not a stored value and the error says so.
  EXPECT_EQ(rscGetDefMax(&rsc, 16, 9), 0.0f);
  EXPECT_EQ(rsc.Error(), 60105);
  EXPECT_EQ(rscGetDefValue(&rsc, 16, 4, &def), 1);
  EXPECT_EQ(def.Minimum, 0.1);

  EXPECT_EQ(rscGetScaleItem(&rsc, 16), 1);
  EXPECT_EQ(rscGetScaleItem(&rsc, -1), 1);
  EXPECT_EQ(rscGetScaleItem(&rsc, 2), 2000);
  EXPECT_EQ(rscGetTableScaleItem(&rsc, 1, 3), 50);
  EXPECT_EQ(rscGetTableScaleItem(&rsc, 7, 3), 5000);
  EXPECT_EQ(rscSetClassificatorLanguage(&rsc, 5), 2);
  // A value comes back although the error is set, so a caller cannot tell from the number alone
  // that the bounds were not found.
  EXPECT_EQ(rscGetBoundInclude(&rsc, 0), 15);
  EXPECT_EQ(rsc.Error(), 60105);
  EXPECT_EQ(rscGetObjIncode(&rsc, 12345, 0), 0);
  EXPECT_EQ(rsc.Error(), 60105);

  RSCOBJECT object;
  EXPECT_EQ(rscGetDescribeObj(&rsc, 17, &object), 17);
  EXPECT_EQ(object.Code, 62131000u);
  EXPECT_EQ(object.Bot, 1u);
  EXPECT_EQ(object.Top, 40000000u);
  EXPECT_STREQ(object.Name, "ROAD");

  int before = rsc.IsModify();
  RSCSEMANTICEX semantic;
  ASSERT_EQ(rscSemanticDescribeEx(&rsc, &semantic, 9, 16), 1);
  // The description replaces the blank in the key by an underscore in its own copy. The classifier
  // keeps "A B" and its change count stays the same.
  EXPECT_STREQ(semantic.ShortName, "A_B");
  EXPECT_EQ(semantic.Enable, 2u);
  EXPECT_EQ(rsc.IsModify(), before);
  EXPECT_STREQ(rscGetSemShortName(&rsc, 9), "A B");
  ASSERT_EQ(rscSemanticDescribeEx(&rsc, &semantic, 4, 18), 1);
  EXPECT_EQ(semantic.Type, 16u);
  // The description takes the later record of kind 18, 0.3, as rscGetDefMin does, and not the 0.2
  // of rscGetDefValue.
  EXPECT_FLOAT_EQ(float(semantic.Minimum), 0.3f);

  APPLYSEMANTIC apply;
  ASSERT_EQ(rscGetSemInfo(&rsc, 9, &apply), 1);
  EXPECT_EQ(apply.Obligatory, 1u);
  EXPECT_EQ(apply.Possible, 1u);

  char trimmed[8] = {' ', '\t', 'a', 'b', ' ', 0, 0, 0};
  // Trims in place: the leading blank and tab go and the text moves to the front of the buffer.
  rscClearofBlank(trimmed, 8);
  EXPECT_STREQ(trimmed, "ab");
  int length = 6;
  const char* text = "  ab  ";
  // Leaves the constant text alone and returns a pointer into it. The length is both input and
  // output: 6 goes in, and without two blanks at either end 2 comes out.
  EXPECT_EQ(ClearOfBlankConst(text, &length), text + 2);
  EXPECT_EQ(length, 2);

  // Without a classifier the name is an empty text but the key is a null pointer, so callers have
  // to check the key before reading it.
  EXPECT_EQ(rscGetObjName(nullptr, 1), std::string());
  EXPECT_EQ(rscGetObjKey(nullptr, 1), nullptr);
  TMapRsc closed;
  EXPECT_EQ(rscGetObjExcode(&closed, 1), 0);
  // A classifier that was never opened answers 0 and sets no error, unlike an open one that does
  // not find a code.
  EXPECT_EQ(closed.Error(), 0);
}

}  // namespace
}  // namespace kst::test
