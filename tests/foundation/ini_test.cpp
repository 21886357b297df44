/*
 * Tests TIniProfile, which loads a single section of an INI file, answers lookups by key or entry
 * number from memory, and writes the changed section back. The tests build a file in a scratch
 * folder, work on it through a profile and check the result. Where the written file matters, the
 * profile usually sits in an inner block, because closing that block triggers the write-back that
 * the byte comparison after it examines. The last constructor argument selects the mode: 0 loads
 * the section for lookups, 1 starts it empty and rebuilds it at the end of the file.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "foundation/kst_ini.h"
#include "platform/kst_text.h"
#include "common/file_modes.h"
#include "common/test_paths.h"

using kst::test::ReadText;
using kst::test::RunBoundByFileModes;
using kst::test::ScratchDir;
using kst::test::WriteText;

namespace {

std::u16string Wide(const std::string& path) { return kst::Utf8ToUtf16(path); }

// Runs body in a child process and returns its exit status (body's result).
template <class F>
int InChild(F body) {
  // A child process takes the body so that process-wide settings it makes, such as signal handling
  // and resource limits, end with it and do not reach the later tests.
  pid_t pid = fork();
  // _exit skips the exit handlers and stdio flushing inherited from the parent, so buffered test
  // output is not printed twice.
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal has no exit status; 100 stands for that case, so a body should not
  // return 100 itself.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

}  // namespace

TEST(IniProfile, LookupsInKeyedMode) {
  ScratchDir dir("ini_lookup");
  std::string path = dir.file("a.ini");
  WriteText(path,
            "[OTHER]\r\nScale=1\r\n[map]\r\nScale=25000\r\nName=abc\r\n\r\n   Oct=010\r\nHex=0x1F\r\n"
            "Bad=abc\r\nSpaced = value\r\nEmpty=\r\nnoseparator\r\nSigned=-12\r\n[NEXT]\r\nName=other\r\n");
  TIniProfile ini("MAP", Wide(path).c_str(), 0);
  ASSERT_TRUE(ini.IsOpen());
  // The section is asked for as MAP and the key as scale, so both match without regard to case.
  // The Scale=1 of [OTHER], which comes earlier in the file, must not be picked up.
  EXPECT_EQ(ini.GetInt("scale", -1), 25000);
  EXPECT_STREQ(ini.GetValueByKey("NAME"), "abc");
  // A key has to match over its whole length; a prefix finds nothing here, unlike in
  // GetNumberByKey.
  EXPECT_EQ(ini.GetValueByKey("Nam"), nullptr);
  EXPECT_EQ(ini.GetValueByKey(nullptr), nullptr);
  // The base follows the C prefixes: 010 is 8 and 0x1F is 31. Text that is no number gives 0,
  // while the default of 77 is returned for a missing key and for a key with an empty value.
  struct { const char* key; int value; } ints[] = {
      {"Oct", 8}, {"Hex", 31}, {"Bad", 0}, {"Signed", -12}, {"Missing", 77}, {"Empty", 77}};
  for (auto c : ints) EXPECT_EQ(ini.GetInt(c.key, 77), c.value) << c.key;
  EXPECT_STREQ(ini.GetValueByKey("Spaced"), "= value");  // the blank is the separator
  EXPECT_EQ(ini.GetValueByKey("Empty"), nullptr);
  EXPECT_EQ(ini.GetValueByKey("noseparator"), nullptr);
  EXPECT_STREQ(ini.GetKeyByNumber(1), "Scale");
  // Entries are numbered from 1 and only lines with a separator count. Scale, Name, Oct, Hex, Bad,
  // Spaced and Empty take 1 to 7, the blank line and "noseparator" take no number, so Signed is 8.
  EXPECT_STREQ(ini.GetKeyByNumber(8), "Signed");
  EXPECT_EQ(ini.GetKeyByNumber(9), nullptr);
  EXPECT_EQ(ini.GetKeyByNumber(0), nullptr);
  EXPECT_EQ(ini.GetValueIntByNumber(4), 0);  // 0x1F read as a decimal
  EXPECT_EQ(ini.GetValueIntByNumber(8), -12);

  char small[3];
  // Three bytes hold two characters and the terminator. Cutting "abc" to "ab" still returns 1; a
  // missing key without a default returns 0.
  EXPECT_EQ(ini.GetString("Name", small, sizeof(small), nullptr), 1);
  EXPECT_STREQ(small, "ab");
  EXPECT_EQ(ini.GetString("Missing", small, sizeof(small), nullptr), 0);
  EXPECT_EQ(ini.GetString("Missing", small, sizeof(small), "dflt"), 1);
  EXPECT_STREQ(small, "df");
  EXPECT_EQ(ini.GetString("Name", static_cast<char*>(nullptr), 10, nullptr), 0);
  char16_t wide[4];
  // The size of a wide buffer is given in bytes, not characters: 4 bytes are two char16_t, which
  // leaves room for "a" and the terminator.
  EXPECT_EQ(ini.GetString("Name", wide, 4, static_cast<const char*>(nullptr)), 1);
  EXPECT_EQ(std::u16string(wide), u"a");
  // All 8 bytes of the buffer are offered here, so the three letters of the default and the
  // terminator just fit.
  EXPECT_EQ(ini.GetString(u"missing", wide, sizeof(wide), u"xyz"), 1);
  EXPECT_EQ(std::u16string(wide), u"xyz");
  // One byte cannot hold even a wide terminator, so the call returns 0.
  EXPECT_EQ(ini.GetString(u"missing", wide, 1, u"xyz"), 0);

  ASSERT_EQ(ini.Init("next"), 1);
  EXPECT_STREQ(ini.GetValueByKey("Name"), "other");
  // An empty or null section name is refused with 0.
  EXPECT_EQ(ini.Init(""), 0);
  EXPECT_EQ(ini.Init(nullptr), 0);
}

TEST(IniProfile, PrefixWalk) {
  ScratchDir dir("ini_walk");
  std::string path = dir.file("w.ini");
  WriteText(path, "[L]\r\nLayer1=a\r\nOther=b\r\nlayer2=c\r\nLayer3=d\r\n");
  TIniProfile ini("L", Wide(path).c_str(), 0);
  std::string keys;
  // The number is both input and output: the search starts behind entry n and leaves n at the
  // match. Starting from 0 it visits 1, 3 and 4, since Other occupies 2. The prefix is compared
  // without case, but the key comes back as the file spells it.
  int n = 0;
  while (const char* key = ini.GetNumberByKey("Layer", n)) keys += std::string(key) + "@" + std::to_string(n) + " ";
  EXPECT_EQ(keys, "Layer1@1 layer2@3 Layer3@4 ");
  // 98304 is the highest entry number the index can hold, so a search starting behind it has to
  // stop at once.
  n = 98304;
  EXPECT_EQ(ini.GetNumberByKey("Layer", n), nullptr);
}

TEST(IniProfile, WriteBackKeepsOtherLinesByteForByte) {
  ScratchDir dir("ini_write");
  std::string path = dir.file("b.ini");
  // Text before the first section and a bare \n line end have to survive, so the write-back may
  // not normalise lines outside its own section.
  const std::string before = "; comment before any section\nfree line\r\n[First]\r\nA=1\r\n";
  const std::string after = "[Last]\nX=y\n";
  // The line " junk" has no separator, so it is not an entry and disappears when the section is
  // written out again.
  WriteText(path, before + "[map]\r\nScale=25000\r\nName=abcdef\r\n junk\r\n" + after);
  {
    TIniProfile ini("MAP", Wide(path).c_str(), 0);
    EXPECT_EQ(ini.WriteString("Name", "xyz"), 1);      // shorter: in place
    EXPECT_EQ(ini.WriteString("Scale", "1000000"), 1);  // longer: appended to the pool
    EXPECT_EQ(ini.WriteString8("New", "", 0), 1);       // a key without value
    EXPECT_EQ(ini.WriteString8("Gone", nullptr, 0), 1); // missing and null: nothing
    EXPECT_EQ(ini.WriteString8(nullptr, "v", 0), 0);
    EXPECT_EQ(ini.WriteString("k", static_cast<const char*>(nullptr)), 0);
  }
  // The header takes the spelling passed to the constructor, so [map] becomes [MAP]. Existing keys
  // keep their order, the new key follows them, and the section stays in its place between its
  // neighbours.
  EXPECT_EQ(ReadText(path), before + "[MAP]\r\nScale=1000000\r\nName=xyz\r\nNew=\r\n" + after);

  // A section that is missing goes to the end; a last line without its line
  // end is ended first.
  WriteText(path, "[A]\r\nk=v");
  {
    TIniProfile ini("B", Wide(path).c_str(), 0);
    ini.WriteString("Key", "Value");
  }
  EXPECT_EQ(ReadText(path), "[A]\r\nk=v\r\n[B]\r\nKey=Value\r\n");

  // A profile that changed nothing leaves the file alone; a missing file is created.
  std::string fresh = dir.file("fresh.ini");
  { TIniProfile ini("S", Wide(fresh).c_str(), 0); }
  EXPECT_EQ(ReadText(fresh), "");
  { TIniProfile ini("S", Wide(fresh).c_str(), 0); ini.WriteString("k", "v"); }
  EXPECT_EQ(ReadText(fresh), "[S]\r\nk=v\r\n");
}

TEST(IniProfile, TwinKeysHoldUtf8) {
  ScratchDir dir("ini_twin");
  std::string path = dir.file("t.ini");
  WriteText(path, "");
  {
    TIniProfile ini("DOC", Wide(path).c_str(), 0);
    // The sum sign has no place in CP1251, so the plain key alone would lose it. The value is
    // therefore stored twice: as UTF-8 under "Title%", marked with a leading '%', and as CP1251
    // under "Title".
    EXPECT_EQ(ini.WriteString("Title", u"Карта №1 ∑"), 1);
    char16_t wide[32];
    // A value read through its twin returns its length with the terminator: 10 characters and one
    // zero make 11. A value held by the plain key alone returns 1, as further down.
    EXPECT_EQ(ini.GetString("Title", wide, sizeof(wide), static_cast<const char*>(nullptr)), 11);
    EXPECT_EQ(std::u16string(wide), u"Карта №1 ∑");
    char ansi[32];
    EXPECT_EQ(ini.GetString("Title", ansi, sizeof(ansi), nullptr), 11);
    EXPECT_STREQ(ansi, "\xCA\xE0\xF0\xF2\xE0 \xB9\x31 ?");
    // Unlike the plain key, a twin value that does not fit returns 0, though the buffer still
    // receives the first 4 bytes and a terminator.
    EXPECT_EQ(ini.GetString("Title", ansi, 5, nullptr), 0);  // does not fit
    EXPECT_EQ(std::strlen(ansi), 4u);
    int utf8 = 0;
    // The pointer starts behind the '%' mark, and the second argument reports that the bytes are
    // UTF-8.
    EXPECT_STREQ(ini.GetString8("title", utf8), "\xD0\x9A\xD0\xB0\xD1\x80\xD1\x82\xD0\xB0 \xE2\x84\x96\x31 \xE2\x88\x91");
    EXPECT_EQ(utf8, 1);
  }
  EXPECT_EQ(ReadText(path),
            "[DOC]\r\nTitle%=%\xD0\x9A\xD0\xB0\xD1\x80\xD1\x82\xD0\xB0 \xE2\x84\x96\x31 \xE2\x88\x91\r\n"
            "Title=\xCA\xE0\xF0\xF2\xE0 \xB9\x31 ?\r\n");
  {
    TIniProfile ini("DOC", Wide(path).c_str(), 0);
    char16_t wide[32];
    EXPECT_GT(ini.GetString("Title", wide, sizeof(wide), static_cast<const char*>(nullptr)), 1);
    // A plain ASCII value needs no twin, but the old one must be emptied, or the next read would
    // still return the former title. Its entry stays in the section, which is why the plain key
    // remains number 2.
    EXPECT_EQ(ini.WriteString(u"Title", u"plain"), 1);
    EXPECT_EQ(ini.GetString("Title", wide, sizeof(wide), static_cast<const char*>(nullptr)), 1);
    EXPECT_EQ(std::u16string(wide), u"plain");
    char16_t entry[32];
    EXPECT_EQ(ini.GetValueByNumber(1, entry, sizeof(entry)), 0);  // the cleared twin
    EXPECT_EQ(ini.GetValueByNumber(2, entry, sizeof(entry)), 1);
    EXPECT_EQ(std::u16string(entry), u"plain");
  }
  EXPECT_EQ(ReadText(path), "[DOC]\r\nTitle%=\r\nTitle=plain\r\n");

  // The 8-bit writer: a CP1251 value gets its twin as well.
  {
    TIniProfile ini("DOC", Wide(path).c_str(), 0);
    ini.WriteString("Title", "\xC4\xEE\xEC");
    char raw[16];
    // Reading by number shows the stored twin as it stands, with its '%' mark, where a lookup by
    // key would strip it.
    EXPECT_EQ(ini.GetValueByNumber(1, raw, sizeof(raw)), 1);
    EXPECT_STREQ(raw, "%\xD0\x94\xD0\xBE\xD0\xBC");
  }
}

// A value that begins with '%' is not taken for the UTF-8 mark: it reads
// back whole from memory, from the file written back and in rewrite mode,
// while other values keep their form in the file.
TEST(IniProfile, ValuesBeginningWithPercentReadBackWhole) {
  ScratchDir dir("ini_percent");
  const std::string path = dir.file("p.ini");
  const std::u16string values[] = {u"%d items", u"%", u"%%x", u"%Река", u"% 50%"};
  // Checks one value through the wide, the CP1251 and the raw reader. The two buffer readers are
  // only required to return more than 0, because the number depends on whether the value came from
  // a twin.
  auto expectWhole = [](const TIniProfile& ini, const char* key, const std::u16string& value, const char* when) {
    char16_t wide[64];
    EXPECT_GT(ini.GetString(key, wide, sizeof(wide), static_cast<const char*>(nullptr)), 0) << when << key;
    EXPECT_EQ(std::u16string(wide), value) << when << key;
    char ansi[64];
    EXPECT_GT(ini.GetString(key, ansi, sizeof(ansi), nullptr), 0) << when << key;
    EXPECT_EQ(std::string(ansi), kst::Utf16ToAnsi(value)) << when << key;
    int utf8 = -1;
    const char* text = ini.GetString8(key, utf8);
    ASSERT_NE(text, nullptr) << when << key;
    // The raw text is decoded by the encoding the call reported, so either form of storage is
    // accepted as long as the value is the same.
    EXPECT_EQ(utf8 ? kst::Utf8ToUtf16(text) : kst::AnsiToUtf16(text), value) << when << key;
  };
  for (int mode : {0, 1}) {
    WriteText(path, "[S]\r\nOld=x\r\n");
    {
      TIniProfile ini("S", Wide(path).c_str(), mode);
      for (size_t i = 0; i < std::size(values); ++i) {
        const std::string key8 = "a" + std::to_string(i), keyWide = "w" + std::to_string(i);
        EXPECT_EQ(ini.WriteString(key8.c_str(), kst::Utf16ToAnsi(values[i]).c_str()), 1);
        EXPECT_EQ(ini.WriteString(keyWide.c_str(), values[i].c_str()), 1);
        // Rewrite mode offers no lookups, so there the values can only be checked after the file
        // is opened again in mode 0.
        if (mode == 0) {
          expectWhole(ini, key8.c_str(), values[i], "8-bit write ");
          expectWhole(ini, keyWide.c_str(), values[i], "wide write ");
        }
      }
      EXPECT_EQ(ini.WriteString("plain", "50%"), 1);
      EXPECT_EQ(ini.WriteString("cyr", u"Река"), 1);
    }
    const std::string file = ReadText(path);
    // A '%' at the end is no mark, so "50%" stays in the file exactly as written.
    EXPECT_NE(file.find("\r\nplain=50%\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("\r\ncyr=\xD0\xE5\xEA\xE0\r\n"), std::string::npos) << file;
    TIniProfile ini("S", Wide(path).c_str(), 0);
    for (size_t i = 0; i < std::size(values); ++i) {
      const std::string key8 = "a" + std::to_string(i), keyWide = "w" + std::to_string(i);
      expectWhole(ini, key8.c_str(), values[i], mode ? "rewrite mode, reread " : "reread ");
      expectWhole(ini, keyWide.c_str(), values[i], mode ? "rewrite mode, reread " : "reread ");
    }
    expectWhole(ini, "plain", u"50%", "reread ");
    expectWhole(ini, "cyr", u"Река", "reread ");
    // Read entry by entry, each plain key gives its value whole as well.
    int checked = 0;
    for (int n = 1; const char* key = ini.GetKeyByNumber(n); ++n) {
      const std::string k = key;
      // Twins are skipped by their trailing '%', and Old, plain and cyr by their first letter.
      // What remains is a letter and an index into values: "w3" must read as values[3].
      if (k.back() == '%' || (k[0] != 'a' && k[0] != 'w')) continue;
      char16_t wide[64];
      EXPECT_GT(ini.GetValueByNumber(n, wide, sizeof(wide)), 0) << k;
      EXPECT_EQ(std::u16string(wide), values[std::stoul(k.substr(1))]) << k;
      ++checked;
    }
    // Guards against a walk that ends early and checks nothing: five values under two keys make
    // 10.
    EXPECT_EQ(checked, 2 * static_cast<int>(std::size(values)));
  }
}

TEST(IniProfile, RewriteModeRebuildsTheSectionAtTheEnd) {
  ScratchDir dir("ini_rewrite");
  std::string path = dir.file("p.ini");
  WriteText(path, "[RSTLIST]\r\nCOUNT=2\r\nPATH1=a\r\n[OTHER]\r\nK=v\r\n");
  {
    TIniProfile ini("RSTLIST", Wide(path).c_str(), 1);
    // The old section is not loaded, so COUNT is not found although the file contains it.
    EXPECT_EQ(ini.GetValueByKey("COUNT"), nullptr);  // no lookups in this mode
    ini.WriteString("COUNT", "3");
    ini.WriteString("PATH1", u"c:\\data\\Река.rsw");
    ini.WriteString8("PATH2", "b", 0);
  }
  // The former entries are gone and only what was written in this session remains, with the
  // section moved behind [OTHER]. The Cyrillic path gets a twin although CP1251 can hold it; its
  // twin comes before the plain key.
  EXPECT_EQ(ReadText(path),
            "[OTHER]\r\nK=v\r\n[RSTLIST]\r\nCOUNT=3\r\nPATH1%=%c:\\data\\\xD0\xA0\xD0\xB5\xD0\xBA\xD0\xB0.rsw\r\n"
            "PATH1=c:\\data\\\xD0\xE5\xEA\xE0.rsw\r\nPATH2=b\r\n");
}

TEST(IniProfile, SwitchingSectionsWritesThePreviousOneBack) {
  ScratchDir dir("ini_switch");
  std::string path = dir.file("s.ini");
  WriteText(path, "[A]\r\nx=1\r\n[B]\r\ny=2\r\n");
  {
    TIniProfile ini("A", Wide(path).c_str(), 0);
    ini.WriteString("x", "10");
    // Changes to A must reach the file before B replaces them in memory; the read that follows
    // checks this while the profile is still alive.
    ASSERT_EQ(ini.Init("B"), 1);
    EXPECT_EQ(ReadText(path), "[A]\r\nx=10\r\n[B]\r\ny=2\r\n");
    EXPECT_EQ(ini.GetInt("y", 0), 2);
    ini.WriteString("y", "20");
    // Section names compare without case, so this must keep the pending y=20 and not reload the
    // old value from the file.
    EXPECT_EQ(ini.Init("b"), 1);  // the same section: nothing to do
  }
  EXPECT_EQ(ReadText(path), "[A]\r\nx=10\r\n[B]\r\ny=20\r\n");
}

TEST(IniProfile, LongLinesAreNeitherSplitNorHeaders) {
  ScratchDir dir("ini_long");
  std::string path = dir.file("l.ini");
  // 4095 bytes of the line are "Key=" and filler; the tail begins with '['.
  std::string value = std::string(4091, 'v') + "[FAKE]tail";
  // A long line outside the loaded section is tested too: it has to be copied whole, and the [X]
  // at its end may not be taken for a section.
  std::string outside = "Long=" + std::string(5000, 'o') + "[X]\r\n";
  WriteText(path, "[S]\r\nKey=" + value + "\r\nAfter=1\r\n[T]\r\n" + outside);
  {
    TIniProfile ini("S", Wide(path).c_str(), 0);
    EXPECT_EQ(ini.GetValueByKey("Key"), value);
    EXPECT_EQ(ini.GetInt("After", 0), 1);
    // Selecting a section that does not exist succeeds and gives an empty one. As nothing is
    // written to it, no [FAKE] header appears in the file compared below.
    EXPECT_EQ(ini.Init("FAKE"), 1);
    EXPECT_EQ(ini.GetKeyByNumber(1), nullptr);  // no such section
    ASSERT_EQ(ini.Init("S"), 1);
    ini.WriteString("After", "2");
  }
  EXPECT_EQ(ReadText(path), "[S]\r\nKey=" + value + "\r\nAfter=2\r\n[T]\r\n" + outside);
}

TEST(IniProfile, EntriesPastTheIndexLimitAreKept) {
  ScratchDir dir("ini_many");
  std::string path = dir.file("m.ini");
  std::string body = "[BIG]\r\n";
  // Three entries more than the index holds, so K98305 to K98307 are in the file but cannot be
  // looked up.
  for (int i = 1; i <= TIniProfile::kMaxEntries + 3; ++i) body += "K" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
  WriteText(path, body + "[Z]\r\nz=1\r\n");
  {
    TIniProfile ini("BIG", Wide(path).c_str(), 0);
    EXPECT_EQ(ini.GetInt("K98304", 0), 98304);
    EXPECT_EQ(ini.GetInt("K98305", -1), -1);  // beyond the index: not loaded
    // Writing the value the key already has lets the file be compared with the original body,
    // including the three entries that were not indexed.
    EXPECT_EQ(ini.WriteString("K1", "1"), 1);
    EXPECT_EQ(ini.WriteString("Fresh", "1"), 0);  // the index is full
  }
  EXPECT_EQ(ReadText(path), body + "[Z]\r\nz=1\r\n");
}

TEST(IniProfile, LineBreaksInValuesMakeNoLinesOfTheirOwn) {
  ScratchDir dir("ini_break");
  std::string path = dir.file("n.ini");
  {
    TIniProfile ini("S", Wide(path).c_str(), 0);
    // The value is cut at its first line break. Written whole, it would add an [Admin] section
    // with a password of its own to the file.
    EXPECT_EQ(ini.WriteString("Server", "name\r\n[Admin]\r\nPassword=x"), 1);
  }
  EXPECT_EQ(ReadText(path), "[S]\r\nServer=name\r\n");
}

TEST(IniProfile, MissingAndUnopenableFiles) {
  ScratchDir dir("ini_missing");
  // The folder does not exist, so the file can be neither opened nor created.
  std::u16string path = Wide(dir.file("no/such/folder.ini"));
  TIniProfile ini("S", path.c_str(), 0);
  EXPECT_FALSE(ini.IsOpen());
  EXPECT_EQ(ini.Init("S"), 0);
  EXPECT_EQ(ini.GetInt("k", 5), 5);
  // The return value tells that the entry was accepted in memory, not that it was saved; Update
  // reports the failure to save.
  EXPECT_EQ(ini.WriteString("k", "v"), 1);  // only memory changes
  EXPECT_EQ(ini.Update(1), 0);
  TIniProfile empty;
  EXPECT_EQ(empty.Open(static_cast<const char16_t*>(nullptr), 0), 0);
  EXPECT_EQ(empty.GetValueByKey("k"), nullptr);
}

TEST(IniProfile, OversizedFileIsRefusedAndKept) {
  // A file past 64 MB is no settings file: it is neither loaded nor
  // rewritten, and the profile behaves as for a file it cannot open.
  ScratchDir dir("ini_oversized");
  std::string path = dir.file("huge.ini");
  WriteText(path, "[S]\r\nk=v\r\n");
  // One byte over the limit: 64 << 20 is 67108864, so the refused file has 67108865 bytes.
  const uintmax_t huge = (uintmax_t{64} << 20) + 1;
  std::filesystem::resize_file(path, huge);  // sparse: costs no disk
  {
    TIniProfile ini("S", Wide(path).c_str(), 0);
    EXPECT_FALSE(ini.IsOpen());
    EXPECT_EQ(ini.Init("S"), 0);
    EXPECT_EQ(ini.GetValueByKey("k"), nullptr);
    EXPECT_EQ(ini.WriteString("k", "changed"), 1);  // memory only
    EXPECT_EQ(ini.Update(1), 0);
  }
  EXPECT_EQ(std::filesystem::file_size(path), huge);
  EXPECT_EQ(ReadText(path).substr(0, 10), "[S]\r\nk=v\r\n");
  // At the cap itself the file still loads.
  std::filesystem::resize_file(path, huge - 1);
  TIniProfile ini("S", Wide(path).c_str(), 0);
  EXPECT_TRUE(ini.IsOpen());
  // The file is now a short section followed by zero bytes up to the limit, and the value must
  // still read as "v".
  ASSERT_NE(ini.GetValueByKey("k"), nullptr);
  EXPECT_STREQ(ini.GetValueByKey("k"), "v");
}

TEST(IniProfile, ReadOnlyFileAcceptsWritesButStaysUnchanged) {
  ScratchDir dir("ini_readonly");
  std::string path = dir.file("r.ini");
  const std::string text = "[S]\r\nk=v\r\n";
  WriteText(path, text);
  chmod(path.c_str(), 0444);
  // The folder is closed as well, because write permission on a folder is enough to replace a
  // read-only file in it by another.
  chmod(dir.path().c_str(), 0555);
  RunBoundByFileModes([&] {
    TIniProfile ini("S", Wide(path).c_str(), 0);
    ASSERT_TRUE(ini.IsOpen());
    EXPECT_FALSE(ini.IsWritable());
    EXPECT_EQ(ini.WriteString("k", "changed"), 1);
    EXPECT_STREQ(ini.GetValueByKey("k"), "changed");
  });
  // Files cannot be removed from a folder without write permission, so it is given back before the
  // test ends.
  chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(ReadText(path), text);
}

TEST(IniProfile, FailedWriteLeavesTheOldFileIntact) {
  ScratchDir dir("ini_fail");
  std::string path = dir.file("f.ini");
  const std::string text = "[S]\r\nk=v\r\n[Other]\r\nkeep=me\r\n";
  WriteText(path, text);
  int status = InChild([&]() {
    // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit return an
    // error that the profile has to handle.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {16, 16};  // any file write past 16 bytes fails
    setrlimit(RLIMIT_FSIZE, &limit);
    TIniProfile ini("S", Wide(path).c_str(), 0);
    ini.WriteString("k", std::string(100, 'x').c_str());
    // Assertions made in the child would not reach the parent's results, so the outcome travels as
    // the exit status: 0 when Update fails and the profile remains open.
    return ini.Update(1) == 0 && ini.IsOpen() ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadText(path), text);
  // no temporary file is left behind
  std::string listing;
  // -A lists hidden names too, so a leftover temporary file would show up even if its name begins
  // with a dot.
  FILE* ls = popen(("ls -A '" + dir.path() + "'").c_str(), "r");
  char line[256];
  while (fgets(line, sizeof(line), ls)) listing += line;
  pclose(ls);
  EXPECT_EQ(listing, "f.ini\n");
}

TEST(IniProfile, CorruptedTextsNeverCrash) {
  ScratchDir dir("ini_fuzz");
  std::string path = dir.file("z.ini");
  const std::string seed =
      "top=1\r\n[MAP]\r\nScale=25000\r\nName=%\xD0\x9A\r\nName%=%\xFF\xFE\r\n [MAP \r\n[]\r\n[\r\n= \r\n"
      "k v=w\r\n[Other]x\r\nA=\x00\x01\r\n";
  // The fixed seed makes the rounds repeat exactly, so a round number printed by a failure is
  // enough to reproduce it.
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    std::string text = seed;
    if (round % 3 == 0) text.resize(random() % text.size());
    int edits = 1 + random() % 8;
    // A truncated or erased text can be empty, and the remainder by its size would then divide by
    // zero.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      size_t at = random() % text.size();
      switch (random() % 4) {
        case 0: text[at] = static_cast<char>(random()); break;
        case 1: text.insert(at, 1, "[]=%\r\n "[random() % 7]); break;
        case 2: text.erase(at, 1 + random() % 5); break;
        // 4000 to 4299 characters push lines to either side of 4096 bytes, the range that the
        // long-line test probes with one fixed length.
        case 3: text.insert(at, std::string(4000 + random() % 300, 'q')); break;
      }
    }
    WriteText(path, text);
    {
      TIniProfile ini("MAP", Wide(path).c_str(), round % 2);
      ASSERT_TRUE(ini.IsOpen()) << round;
      // Results stay inside their buffers (the guard bytes behind them are
      // untouched), are terminated, and counts fit the sizes given.
      constexpr char kGuard = '\x5A';
      // The calls are told of 8 characters; the 4 behind them are the guard.
      char buffer[8 + 4];
      char16_t wide[8 + 4];
      auto reset = [&] {
        std::memset(buffer, kGuard, sizeof(buffer));
        std::fill(std::begin(wide), std::end(wide), static_cast<char16_t>(kGuard));
      };
      auto contained = [&](const char* what) {
        for (size_t i = 8; i < 12; ++i) {
          ASSERT_EQ(buffer[i], kGuard) << what << " round " << round;
          ASSERT_EQ(wide[i], static_cast<char16_t>(kGuard)) << what << " round " << round;
        }
      };
      reset();
      int got = ini.GetString("Name", buffer, 8, "d");
      EXPECT_TRUE(got >= 0 && got <= 8) << round;
      EXPECT_LT(strnlen(buffer, 8), 8u) << round;
      got = ini.GetString("Name", wide, 8 * sizeof(char16_t), u"d");
      EXPECT_TRUE(got >= 0 && got <= 8) << round;
      EXPECT_LT(std::char_traits<char16_t>::find(wide, 8, u'\0') - wide, 8) << round;
      contained("GetString");
      ini.GetInt("Scale", 0);
      // Number 0 is included on purpose: it is below the first entry and must be handled like a
      // missing one.
      for (int n = 0; n < 4; ++n) {
        reset();
        got = ini.GetValueByNumber(n, wide, 8 * sizeof(char16_t));
        EXPECT_TRUE(got >= 0 && got <= 8) << round;
        got = ini.GetValueByNumber(n, buffer, 8);
        EXPECT_TRUE(got == 0 || got == 1) << round;
        contained("GetValueByNumber");
      }
      ini.WriteString("Name", u"новое");
      // Leaves MAP with a pending change, so switching has to write back a section read from
      // damaged text before Other is loaded.
      ini.Init("Other");
      ini.WriteString8("A", "b", round % 2);
    }
    // What was written is there when the file is read again.
    TIniProfile again("Other", Wide(path).c_str(), 0);
    const char* a = again.GetValueByKey("A");
    ASSERT_NE(a, nullptr) << round;
    // GetValueByKey returns the stored text, so the '%' mark may still be in front of the value.
    EXPECT_TRUE(std::string(a) == "b" || std::string(a) == "%b") << round << ": " << a;
  }
}

TEST(IniProfile, EveryConstructorAndOpenFormSelectsTheSection) {
  ScratchDir dir("ini_forms");
  std::string path = dir.file("Forms.ini");
  std::u16string wide = Wide(path);
  // The section name is put into the file as CP1251 bytes, so the wide name in the first
  // constructor has to be converted before it can match.
  std::string ansiSection = kst::Utf16ToAnsi(u"Карта");
  WriteText(path, "[" + ansiSection + "]\r\nk=1\r\n[Plain]\r\nk=2\r\n");

  TIniProfile fromWide(u"карта", wide.c_str(), 0);  // Cyrillic folds too
  EXPECT_EQ(fromWide.GetInt("k", 0), 1);
  TIniProfile fromAnsiPath("Plain", path.c_str(), 0);
  EXPECT_EQ(fromAnsiPath.GetInt("k", 0), 2);
  // The file on disk is Forms.ini. On a file system that distinguishes case, a plain open of
  // forms.INI would fail, so the profile has to find the existing name itself.
  TIniProfile caseless("PLAIN", Wide(dir.file("forms.INI")).c_str(), 0);  // the file's name ignores case
  EXPECT_EQ(caseless.GetInt("k", 0), 2);
  TIniProfile later;
  EXPECT_EQ(later.Open(u"Plain", wide.c_str()), 1);
  EXPECT_EQ(later.GetInt("k", 0), 2);
  // Without a section name Open fails, even though the path is valid and the profile was open
  // before.
  EXPECT_EQ(later.Open(nullptr, wide.c_str()), 0);
  TIniProfile empty("Plain", u"", 0);
  EXPECT_FALSE(empty.IsOpen());
}
