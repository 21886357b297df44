/*
 * Checks how map names are told apart as file paths or service names, shortened and rebuilt
 * against a template's folder, fitted to a display width, and freed of listed prefixes. The path
 * tables feed the same row to the 8-bit and the UTF-16 call, so both forms must give the same
 * text. Buffer sizes differ between wide calls: some count bytes, one counts characters. The host
 * folder is shared by the process, so the test that changes it puts it back. Prefix tests write
 * files to a scratch folder, open them as one handle, edit text in place and close the handle.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/test_paths.h"
#include "kstmap.h"
#include "platform/kst_text.h"

namespace {

using kst::test::ScratchDir;
using kst::test::WriteBytes;
using kst::test::WriteText;

// Rows are kept as 8-bit text; this carries them to the wide calls, and A brings wide results back
// so one expected value serves both.
std::u16string W(const std::string& ansi) { return kst::AnsiToUtf16(ansi); }
std::string A(const std::u16string& wide) { return kst::Utf16ToAnsi(wide); }
// Gives one byte per Cyrillic letter whatever the encoding of narrow literals, so file contents
// and names match byte for byte.
std::string Cp(const char16_t* text) { return kst::Utf16ToCodePage(text, 1251); }

TEST(Paths, NameForms) {
  // A service word counts only with its '#': "WMS" alone is a plain path, "WMS#..." is not. For
  // display, the text behind ALIAS# wins; otherwise characters such as : / ? = | and quotes each
  // become '_', so "://" turns into three underscores.
  struct Case {
    std::string name;
    int normal;
    std::string display;  // mapAliasToNormalName
  } cases[] = {
      {"C:\\Data\\a.map", 1, "C:\\Data\\a.map"},
      {"/home/u/a.map", 1, "/home/u/a.map"},
      {"WMS", 1, "WMS"},
      {"HOST#server:2047#ALIAS#Noginsk", 0, "Noginsk"},
      {"host#server#alias#Rsc", 0, "Rsc"},
      {"ALIAS#Map", 0, "Map"},
      {"HOST#server", 0, "HOST#server"},
      {"wmts#http://srv/wmts?layer=a|b", 0, "wmts#http___srv_wmts_layer_a_b"},
      {"WMS#\"x\":y", 0, "WMS#_x__y"},
      {"WFS#a", 0, "WFS#a"},
      {"WcS#a", 0, "WcS#a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mapIsNormalPath(c.name.c_str()), c.normal);
    EXPECT_EQ(mapIsNormalPathUn(W(c.name).c_str()), c.normal);
    char buffer[64];
    ASSERT_EQ(mapAliasToNormalName(c.name.c_str(), buffer, sizeof buffer), 1);
    EXPECT_EQ(std::string(buffer), c.display);
    WCHAR wide[64];
    // The wide size is in bytes, 128 here. Further down "WMS" gets 6 bytes, which hold its three
    // characters but no terminator, so the call must return 0.
    ASSERT_EQ(mapAliasToNormalNameUn(W(c.name).c_str(), wide, sizeof wide), 1);
    EXPECT_EQ(A(wide), c.display);
    // No room for the result and its terminator.
    EXPECT_EQ(mapAliasToNormalName(c.name.c_str(), buffer, static_cast<int>(c.display.size())), 0);
    EXPECT_EQ(mapAliasToNormalNameUn(W(c.name).c_str(), wide, static_cast<int>(c.display.size()) * 2), 0);
  }
  char buffer[8];
  // An empty or null name gives 0 as a service name does, so 0 alone does not prove that a name is
  // a service name.
  EXPECT_EQ(mapIsNormalPath(""), 0);
  EXPECT_EQ(mapIsNormalPath(nullptr), 0);
  EXPECT_EQ(mapIsNormalPathUn(nullptr), 0);
  EXPECT_EQ(mapAliasToNormalName("", buffer, sizeof buffer), 0);
  EXPECT_EQ(mapAliasToNormalName(nullptr, buffer, sizeof buffer), 0);
}

// Names against a template: the short form, the cut form with "./", and
// the full path built back from both.
TEST(Paths, ShortAndFullNamesAgainstATemplate) {
  // A name is shortened only when the template's whole folder leads it. Letter case and slash
  // direction are ignored, but the folder must end at a separator: "C:\Database" does not lie in
  // "C:\Data".
  struct Case {
    std::string templ, name;
    std::string shortForm;  // "" when the name is kept whole
  } cases[] = {
      {"C:\\Data\\project.mpt", "C:\\Data\\map.sit", "map.sit"},
      {"C:\\Data\\project.mpt", "c:\\DATA\\Sub\\map.sit", "Sub\\map.sit"},
      {"C:\\Data\\project.mpt", "D:\\Data\\map.sit", ""},
      {"C:\\Data\\project.mpt", "C:\\Database\\map.sit", ""},
      {"/home/u/data/project.mpt", "/home/u/data/sub/x.sit", "sub/x.sit"},
      {"/home/u/data/project.mpt", "\\home\\U\\data\\x.sit", "x.sit"},
      {"/home/u/data/project.mpt", "/home/u/x.sit", ""},
      {Cp(u"C:\\Карты\\p.mpt"), Cp(u"c:\\КАРТЫ\\м.sit"), Cp(u"м.sit")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The returned text is read again in the loop below, after several other calls, so it has to
    // stay valid that long.
    const char* shortForm = mapBuildShortName(c.templ.c_str(), c.name.c_str());
    ASSERT_NE(shortForm, nullptr);
    EXPECT_EQ(std::string(shortForm), c.shortForm.empty() ? c.name : c.shortForm);
    std::u16string wt = W(c.templ), wn = W(c.name);
    EXPECT_EQ(A(mapBuildShortNameUn(wt.c_str(), wn.c_str())), c.shortForm.empty() ? c.name : c.shortForm);

    char cut[260];
    // Success is the caller's own buffer coming back; null means the result did not fit, as with
    // the size of 4 at the end of the loop.
    ASSERT_EQ(mapCutPath(c.templ.c_str(), c.name.c_str(), cut, sizeof cut), cut);
    EXPECT_EQ(std::string(cut), c.shortForm.empty() ? c.name : "./" + c.shortForm);
    WCHAR wcut[260];
    ASSERT_EQ(mapCutPathUn(wt.c_str(), wn.c_str(), wcut, sizeof wcut), wcut);
    EXPECT_EQ(A(wcut), std::string(cut));

    // Back to the full name from the short and the cut form.
    char full[260];
    // The folder comes from the template, not from the original name: "c:\DATA\Sub\map.sit" is cut
    // to "Sub\map.sit" and comes back as "C:\Data\Sub\map.sit". A name that was kept whole passes
    // through unchanged.
    for (const std::string& part : {std::string(shortForm), std::string(cut)}) {
      std::string expected = c.shortForm.empty() ? c.name : c.templ.substr(0, c.templ.find_last_of("\\/") + 1) + c.shortForm;
      ASSERT_EQ(mapUnionPath(c.templ.c_str(), part.c_str(), full, sizeof full), full);
      EXPECT_EQ(std::string(full), expected);
      WCHAR wfull[260];
      // This call takes no size, so the target must have room for 260 characters.
      ASSERT_EQ(mapBuildLongNameUn(wt.c_str(), W(part).c_str(), wfull), 1);
      EXPECT_EQ(A(wfull), expected);
    }
    EXPECT_EQ(mapCutPath(c.templ.c_str(), c.name.c_str(), cut, 4), nullptr);
  }
  EXPECT_EQ(mapBuildShortName(nullptr, "x"), nullptr);
  EXPECT_EQ(mapBuildShortNameUn(u"x", nullptr), nullptr);
}

TEST(Paths, ShortNamesAgainstTheHostFolder) {
  // Copied into a string of its own before the setter runs, because the folder is process-wide and
  // must be restored for other tests. The checks in between are EXPECT, which do not leave the
  // test before the restore.
  std::u16string saved = mapGetPathShellUnicode();
  mapSetPathShellUn(u"/opt/Host/ombrel");
  const WCHAR* inside = u"/opt/host/OMBREL/maps/a.sit";
  const WCHAR* outside = u"/opt/other/a.sit";
  EXPECT_EQ(std::u16string(mapBuildShellShortNameUnicode(inside)), u"maps/a.sit");
  // A path outside the folder comes back as the very same pointer, not as a copy.
  EXPECT_EQ(mapBuildShellShortNameUnicode(outside), outside);
  EXPECT_EQ(mapBuildShellShortNameUnicode(nullptr), nullptr);
  mapSetPathShellUn(saved.c_str());
}

TEST(Paths, FullPathRules) {
  const std::string templ = "C:\\Data\\project.mpt";
  struct Case {
    std::string name, full;
  } cases[] = {
      {"map.sit", "C:\\Data\\map.sit"},
      {".\\map.sit", "C:\\Data\\map.sit"},
      {"./sub/map.sit", "C:\\Data\\sub/map.sit"},
      {".", "C:\\Data\\"},
      {"..\\up.sit", "C:\\Data\\..\\up.sit"},  // the parent stays the parent
      {".hidden", "C:\\Data\\.hidden"},
      {"\\\\server\\share\\map.sit", "\\\\server\\share\\map.sit"},
      {"D:\\map.sit", "D:\\map.sit"},
      {"/srv/maps/map.sit", "/srv/maps/map.sit"},
      {"HOST#server#ALIAS#map", "HOST#server#ALIAS#map"},
      {"WFS#layer", "WFS#layer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    char full[260];
    EXPECT_EQ(mapUnionPath(templ.c_str(), c.name.c_str(), full, sizeof full), full);
    EXPECT_EQ(std::string(full), c.full);
    char longName[260];
    EXPECT_EQ(mapBuildLongName(templ.c_str(), c.name.c_str(), longName), longName);
    EXPECT_EQ(std::string(longName), c.full);
    WCHAR wide[260];
    EXPECT_EQ(mapUnionPathUn(W(templ).c_str(), W(c.name).c_str(), wide, sizeof wide), wide);
    EXPECT_EQ(A(wide), c.full);
  }
  // A template beginning '#' keeps every name.
  char full[260];
  EXPECT_EQ(std::string(mapUnionPath("#alias", "map.sit", full, sizeof full)), "map.sit");

  // Results that do not fit.
  const char* name = "map.sit";
  // The result needs 8 + 7 characters and a terminator, 16 bytes in all. The 8-bit call answers a
  // lack of room with the name pointer, so a caller has to compare the result with its buffer
  // instead of testing for null.
  EXPECT_EQ(mapUnionPath(templ.c_str(), name, full, 10), name);
  EXPECT_EQ(mapUnionPath(templ.c_str(), name, const_cast<char*>(name), 260), name);
  WCHAR wide[260];
  // 20 bytes are 10 wide characters, too few for 16. Here the failure is null, unlike the 8-bit
  // form.
  EXPECT_EQ(mapUnionPathUn(W(templ).c_str(), u"map.sit", wide, 20), nullptr);
  std::u16string longTail(255, u'x');
  EXPECT_EQ(mapBuildLongNameUn(W(templ).c_str(), longTail.c_str(), wide), 0);  // 8 + 255 characters
  // 8 + 251 characters and the terminator make exactly 260, the longest result accepted.
  EXPECT_EQ(mapBuildLongNameUn(W(templ).c_str(), longTail.substr(0, 251).c_str(), wide), 1);
  // Name and target may not be the same buffer.
  EXPECT_EQ(mapBuildLongNameUn(W(templ).c_str(), wide, wide), 0);
  EXPECT_EQ(mapBuildLongNameUn(nullptr, u"x", wide), 0);
  // Wide names keep characters the ANSI code page cannot hold.
  EXPECT_EQ(mapUnionPathUn(u"/data/p.mpt", u"\u5730\u56fe.sit", wide, sizeof wide), wide);
  EXPECT_EQ(std::u16string(wide), u"/data/\u5730\u56fe.sit");
  EXPECT_EQ(mapCutPathUn(u"/data/p.mpt", u"/data/\u5730.sit", wide, sizeof wide), wide);
  EXPECT_EQ(std::u16string(wide), u"./\u5730.sit");
}

TEST(Paths, ShortDisplayForms) {
  // The size includes the terminator. With 25, "C:\Program " (11), "../" (3) and "region.sit" (10)
  // fill the 24 usable characters. A name too long by itself is cut at its end, and the head is
  // dropped when hardly any room is left for it. A trailing separator makes the last folder count
  // as the name.
  struct Case {
    std::string path;
    int size;
    std::string shown;
  } cases[] = {
      {"C:\\a\\b.txt", 20, "C:\\a\\b.txt"},
      {"C:\\a\\b.txt", 11, "C:\\a\\b.txt"},
      {"C:\\Program Files\\Data\\Maps\\region.sit", 25, "C:\\Program ../region.sit"},
      {"/home/user/projects/maps/region.sit", 20, "/home/../region.sit"},
      {"C:\\x\\averyveryverylongname.sit", 10, "averyvery"},
      {"C:\\x\\abcdef.sit", 9, "abcdef.s"},
      {"C:\\folder\\abcdef.sit", 15, "abcdef.sit"},
      {"C:\\Program Files\\Data\\LongFolderName\\", 25, "C:\\Pro../LongFolderName\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " in " + std::to_string(c.size));
    // Allocated to exactly the stated size, so a write past the limit leaves the allocation and a
    // memory checker can see it.
    std::vector<char> buffer(static_cast<size_t>(c.size));
    ASSERT_EQ(mapPathToShort(c.path.c_str(), buffer.data(), c.size), 1);
    EXPECT_EQ(std::string(buffer.data()), c.shown);
    EXPECT_LE(std::string(buffer.data()).size(), static_cast<size_t>(c.size) - 1);
    std::vector<WCHAR> wide(static_cast<size_t>(c.size));
    // This wide call counts characters, not bytes: it gets the same size as the 8-bit one.
    ASSERT_EQ(mapPathToShortUn(W(c.path).c_str(), wide.data(), c.size), 1);
    EXPECT_EQ(A(wide.data()), c.shown);
  }
  char buffer[4];
  EXPECT_EQ(mapPathToShort("C:\\a.txt", buffer, 3), 0);
  EXPECT_EQ(mapPathToShort(nullptr, buffer, 4), 0);
}

// Gives the prefix tests a scratch folder; googletest builds a new fixture object for each test,
// so lists written by one test are not seen by another.
class PrefixLists : public ::testing::Test {
 protected:
  ScratchDir dir_{"prefixes"};
  std::string Write(const std::string& name, const std::string& text) {
    WriteText(dir_.file(name), text);
    return dir_.file(name);
  }
};

TEST_F(PrefixLists, RemovesOnePrefixAndTrims) {
  // The blank line must be skipped, and the last line has no line end yet still counts, as the "ПЛ
  // Победы" row shows.
  std::string streets = Write("streets.txt", Cp(u"УЛ.\r\nПР\r\n\r\nр\r\nПЕРЕУЛОК-ОЧЕНЬ-ДЛИННЫЙ\r\nпл"));
  HANDLE lists = mapOpenPreFiles(streets.c_str(), nullptr, nullptr, nullptr);
  ASSERT_NE(lists, 0);
  // Result 1 means a prefix was removed, 2 that none was found though blanks were still trimmed,
  // and 0 that the call was refused.
  struct Case {
    const char16_t* text;
    int result;
    const char16_t* after;
  } cases[] = {
      {u"ул.Ленина", 1, u"Ленина"},                  // prefix ending with a point, directly before the name
      {u"Волга р.", 1, u"Волга"},                    // one letter behind the name
      {u"пр Мира", 1, u"Мира"},                      // at the start, followed by a blank
      {u"пр.Мира", 1, u"Мира"},                      // followed by a point
      {u"Невский пр", 1, u"Невский"},                // behind the name at the end
      {u"Апрель", 2, u"Апрель"},                     // inside a word
      {u"  Москва  ", 2, u"Москва"},                 // nothing removed, blanks trimmed
      {u"ПЛ Победы", 1, u"Победы"},                  // prefix in small letters in the file
      {u"ПЕРЕУЛОК-ОЧЕНЬ-ДЛИННЫЙ Тихий", 2, u"ПЕРЕУЛОК-ОЧЕНЬ-ДЛИННЫЙ Тихий"},  // over-long line left out
  };
  for (const auto& c : cases) {
    std::string text = Cp(c.text);
    SCOPED_TRACE(kst::Utf16ToUtf8(c.text));
    EXPECT_EQ(mapDeletePrefFromString(lists, text.data(), 1), c.result);
    // Compared through c_str() because the call shortens the text in place by moving its
    // terminator, while the string's own size stays the same.
    EXPECT_EQ(text.c_str(), Cp(c.after));
  }
  char text[] = "Text";
  char empty[] = "";
  // List numbers run from 1 to 4, after the four file arguments, so 0 and 5 are out of range.
  EXPECT_EQ(mapDeletePrefFromString(lists, text, 0), 0);
  EXPECT_EQ(mapDeletePrefFromString(lists, text, 5), 0);
  EXPECT_EQ(mapDeletePrefFromString(lists, text, 2), 0);  // no list there
  EXPECT_EQ(mapDeletePrefFromString(lists, empty, 1), 0);
  EXPECT_EQ(mapDeletePrefFromString(lists, nullptr, 1), 0);
  EXPECT_EQ(mapDeletePrefFromString(lists + 8, text, 1), 0);  // not a handle
  mapClosePrefFile(lists);
  // A closed handle is recognised and refused.
  EXPECT_EQ(mapDeletePrefFromString(lists, text, 1), 0);
  mapClosePrefFile(lists);  // closing twice does nothing
  mapClosePrefFile(0);
}

TEST_F(PrefixLists, FilesThatAreNotUsed) {
  std::string empty = Write("empty.txt", "");
  // The explicit length 6 is needed: built from the literal alone, the string would end at its
  // leading zero byte and be empty.
  std::string zero = Write("zero.txt", std::string("\0ABC\r\n", 6));
  std::string good = Write("good.txt", "R\n");  // a bare LF ends a line too
  std::string missing = dir_.file("missing.txt");
  EXPECT_EQ(mapOpenPreFiles(nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(mapOpenPreFiles(empty.c_str(), zero.c_str(), missing.c_str(), nullptr), 0);
  // One usable file is enough for a handle, and it keeps its argument position: the third file
  // answers to list 3 while list 1 stays empty.
  HANDLE lists = mapOpenPreFiles(empty.c_str(), zero.c_str(), good.c_str(), nullptr);
  ASSERT_NE(lists, 0);
  char text[] = "Rio r";
  EXPECT_EQ(mapDeletePrefFromString(lists, text, 1), 0);
  EXPECT_EQ(mapDeletePrefFromString(lists, text, 3), 1);
  EXPECT_STREQ(text, "Rio");
  mapClosePrefFile(lists);
}

TEST_F(PrefixLists, TruncatedAndCorruptedFiles) {
  std::string base = Cp(u"УЛ.\r\nПР\r\nр\r\nпл\r\nНАБ.\r\n");
  // The fixed seed makes repeated runs of one build meet the same damaged files.
  std::mt19937 random(7);
  std::vector<std::string> variants;
  // Cuts the file at every length from 0 to the full 22 bytes, so some cuts fall inside a line or
  // between CR and LF.
  for (size_t n = 0; n <= base.size(); ++n) variants.push_back(base.substr(0, n));
  for (int i = 0; i < 200; ++i) {
    std::string v = base;
    for (int k = 0; k < 4; ++k) v[random() % v.size()] = static_cast<char>(random() % 256);
    if (i % 3 == 0) v.append(random() % 64, static_cast<char>(random() % 256));
    variants.push_back(v);
  }
  std::string texts[] = {Cp(u"ул.Ленина"), Cp(u"Волга р."), std::string(300, 'P'), ". .", "\xff\xfe р", "."};
  for (const auto& v : variants) {
    std::vector<unsigned char> bytes(v.begin(), v.end());
    WriteBytes(dir_.file("fuzz.txt"), bytes);
    HANDLE lists = mapOpenPreFiles(dir_.file("fuzz.txt").c_str(), nullptr, nullptr, nullptr);
    // Refusing a damaged file is a valid outcome; only files that open are tried further.
    if (!lists) continue;
    for (const auto& t : texts) {
      std::string text = t;
      int result = mapDeletePrefFromString(lists, text.data(), 1);
      EXPECT_TRUE(result >= 0 && result <= 2);
      // Removal and trimming may only shorten the text, whatever the file holds.
      EXPECT_LE(std::string(text.c_str()).size(), t.size());
    }
    mapClosePrefFile(lists);
  }
}

}  // namespace
