// Project files: a save and open round trip of a document with a main map,
// three user maps and two insets; the stored names relative to the
// project's folder, read back after the folder moved; Python's configparser
// and crudini as outside readers of the file; the main-map edge cases, the
// list bounds, the user-map walk by key and its progress messages; a save
// that fails keeps the old project; damaged files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/file_modes.h"
#include "common/oracle.h"
#include "document/doc_fixture.h"
#include "document/kst_project.h"
#include "document/kst_project_items.h"
#include "document/kst_inset.h"
#include "document/kst_site.h"
#include "kstmap.h"
#include "platform/kst_file.h"
#include "platform/kst_time.h"
#include "platform/kst_window.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;

// Gives the library's character type without copying, so the pointer lives only as long as the
// string. In W(U(path)) the temporary lasts to the end of the full expression, which covers the
// call; storing the result would leave it dangling.
const WCHAR* W(const std::u16string& s) { return reinterpret_cast<const WCHAR*>(s.c_str()); }

// Binary mode keeps the "\r\n" ends that the tests look for. A file that cannot be opened gives an
// empty string and no error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Output of a shell command (stdout), with its exit status.
int Shell(const std::string& command, std::string& out) {
  out.clear();
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  // The result is the wait status and not the bare exit code, so callers should compare it only
  // with 0, which means a normal end with code 0.
  return pclose(pipe);
}

// Asks the shell itself through its built-in "command -v", so the tool is looked up on the same
// path that Shell() will use and is not started.
bool HaveTool(const char* tool) {
  std::string out;
  return Shell(std::string("command -v ") + tool + " >/dev/null 2>&1", out) == 0;
}

// Reports made while messages are on: the texts of the message boxes.
std::vector<std::u16string> gReports;
// Keeps the text of a message box instead of showing it. The list is global because the callback
// is a plain function and the tests pass 0 as its parameter.
int RecordReport(intptr_t, HWND, const WCHAR* text, const WCHAR*, int) {
  gReports.emplace_back(reinterpret_cast<const char16_t*>(text));
  return 1;
}

// Documents opened through Track() are closed in TearDown also when an ASSERT leaves the test
// early. Maps and projects lie in a "data" folder inside the scratch folder, so one test can move
// them together.
class ProjectFile : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    fs::create_directories(dir_.file("data/sub"));
  }
  // Documents are closed while the message callback is still installed; the callback goes next,
  // and the base class cleans up last.
  void TearDown() override {
    for (HMAP h : open_) mapCloseData(h);
    mapSetMessageBoxCall(nullptr, 0);
    DocumentTest::TearDown();
  }
  // A map in the data folder (with its classifier beside it).
  std::string DataMap(const std::string& relative) {
    // The classifier is written beside the map, so a map in data/sub gets its own copy there.
    // Calling this again for the same folder just writes the same classifier once more. The folder
    // must exist already; SetUp makes data and data/sub.
    const std::string file = dir_.file("data/" + relative);
    WriteBytes(fs::path(file).parent_path().string() + "/map.rsc", SmallClassifier().Build());
    const double frame[4] = {5000000, 400000, 5010000, 410000};
    WriteBytes(file, UtmPassport(100000, frame));
    return file;
  }
  // Passes the handle through, so it can wrap the opening call. A failed open gives 0, which is
  // not stored, and the caller still has to check the result.
  HMAP Track(HMAP h) {
    if (h) open_.push_back(h);
    return h;
  }
  // Closes a document in the middle of a test and takes it off the list first, otherwise TearDown
  // would close the same handle a second time. The loop must stop after the erase, which makes its
  // iterator invalid.
  void Forget(HMAP h) {
    for (auto it = open_.begin(); it != open_.end(); ++it)
      if (*it == h) {
        open_.erase(it);
        break;
      }
    mapCloseData(h);
  }
  // Starts a fresh list of reports and turns messages on. The tests turn them off again right
  // after the call under test, so that later steps add nothing to the list.
  void Record() {
    gReports.clear();
    SetMessageEnable(1);
    mapSetMessageBoxCall(RecordReport, 0);
  }
  std::vector<HMAP> open_;
};

// The settings of a user map that a project must carry, copied out so that they can be compared
// after the document they came from is closed.
struct SiteState {
  std::u16string name;
  int edit, inquiry, visible, transparent, place, bottom, top;
};

SiteState StateOf(HMAP doc, int n) {
  // Numbers start at 1. The chain is used without a check, so n must not exceed mapGetSiteCount().
  SITCHAIN* chain = Doc(doc)->GetSiteChainByNumber(n);
  SiteState s{chain->map.FileName(), chain->map.edit, chain->map.inquiry, chain->map.visible,
              chain->map.Map().GetTransparent(), chain->place, int(chain->map.scaleLow), int(chain->map.scaleHigh)};
  return s;
}

TEST_F(ProjectFile, SavedDocumentOpensWithEverySettingAndAfterTheFolderMoved) {
  const std::string main = DataMap("valley.map");
  const std::string one = DataMap("sub/one.map");
  const std::string two = DataMap("two.map");
  const std::string three = DataMap("Карта.map");
  const std::string inset = DataMap("overview.map");
  HMAP doc = Track(mapOpenDataUn(W(U(main)), 0));
  ASSERT_NE(doc, 0);
  // The opening order fixes the numbers: one.map becomes user map 1, two.map 2 and Карта.map 3,
  // and the project's keys carry the same numbers.
  for (const std::string& site : {one, two, three}) ASSERT_NE(mapOpenSiteForMapUn(doc, W(U(site)), 0), 0);
  ASSERT_EQ(mapGetSiteCount(doc), 3);
  TKestrum& d = *Doc(doc);
  // The values set here and below are meant to differ from those of a newly opened document, so a
  // key that is not written or not read shows up as a failed comparison.
  d.SetBackColor(0x123456);
  d.GetPaintControl().SetFillIntensity(70);
  d.GetPaintControl().SetTransparentSquare(3);
  d.mainMap.Map().SetTransparent(40);
  d.mainMap.edit = 0;
  d.mainMap.scaleLow = 500;
  d.mainMap.scaleHigh = 900000;
  d.mainMap.Map().GetMapColors().SetBright(3);
  d.mainMap.Map().SetBackLightText(1);
  // The user maps: one changes everything the list carries, one keeps the
  // defaults, the non-ASCII one a few settings.
  SITCHAIN* first = d.GetSiteChainByNumber(1);
  first->map.edit = 0;
  first->map.inquiry = 0;
  first->map.visible = 0;
  first->map.Map().SetTransparent(55);
  first->map.Map().SetScalingToLevel(1);
  first->map.Map().GetMapColors().SetContrast(-4);
  first->place = 0;
  first->map.scaleLow = 2000;
  first->map.scaleHigh = 5000000;
  SITCHAIN* third = d.GetSiteChainByNumber(3);
  third->map.inquiry = 0;
  third->map.scaleHigh = 250000;

  INSETITEM a = DefaultInsetItem(U(inset).c_str());
  a.First = {5001000, 401000};
  a.Second = {5002000, 402000};
  a.Centre = {5005000, 405000};
  a.Place = 1;
  a.Scale = 25000;
  a.BorderColor = 0xFF;
  std::u16string title = u"Обзор";
  // Only the letters are copied, without a terminator, so the comparison after reading depends on
  // the rest of Title being zero already.
  std::copy(title.begin(), title.end(), a.Title);
  INSETITEM b = DefaultInsetItem(U(inset).c_str());
  b.First = {5003000, 403000};
  b.Second = {5004000, 404000};
  b.Transparence = 1;
  b.BorderView = 0;
  // The result is the number of the new inset, counted from 1, and the same numbers are used below
  // to read the insets back.
  ASSERT_EQ(mapAppendInsetItem(doc, &a), 1);
  ASSERT_EQ(mapAppendInsetItem(doc, &b), 2);

  const std::string project = dir_.file("data/city.mpt");
  ASSERT_EQ(mapSaveProjectUn(doc, W(U(project))), 1);
  const std::string text = ReadAll(project);
  // Names relative to the project's folder, joined with '\'.
  EXPECT_NE(text.find("PATH=valley.map\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("PATH1=sub\\one.map\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("PATH2=two.map\r\n"), std::string::npos);
  EXPECT_NE(text.find("PATH3%=%Карта.map\r\n"), std::string::npos);
  // A user map at the defaults has its path only.
  EXPECT_EQ(text.find("EDIT2="), std::string::npos);
  EXPECT_EQ(text.find("TRANSPARENT2="), std::string::npos);
  // A save must leave no trace of its temporary file: no such name in the text, and no file in the
  // folder whose name starts with it.
  EXPECT_EQ(text.find("~mpt"), std::string::npos);
  for (const fs::directory_entry& e : fs::directory_iterator(dir_.file("data")))
    EXPECT_EQ(e.path().filename().string().rfind("~mpt", 0), std::string::npos) << e.path();
  // Recorded before the document is closed, because the chains it reads belong to the document.
  const std::vector<SiteState> before = {StateOf(doc, 1), StateOf(doc, 2), StateOf(doc, 3)};
  Forget(doc);

  // The project moved together with its data folder.
  fs::rename(dir_.file("data"), dir_.file("moved"));
  const std::string moved = dir_.file("moved/city.mpt");
  for (const std::string& path : {moved}) {
    HMAP again = Track(mapOpenProjectUn(W(U(path))));
    ASSERT_NE(again, 0);
    TKestrum& e = *Doc(again);
    EXPECT_EQ(mapIsDocProject(again), 1);
    EXPECT_EQ(e.GetMapProjectNameUn(), U(path));
    // Only "valley.map" is stored, so the full name must be built from the folder the project lies
    // in now; a name taken from the old folder would point to a file that is gone.
    EXPECT_EQ(e.mainMap.FileName(), U(dir_.file("moved/valley.map")));
    EXPECT_EQ(e.GetBackColor(), 0x123456u);
    EXPECT_EQ(e.GetPaintControl().GetFillIntensity(), 70);
    EXPECT_EQ(e.GetPaintControl().GetTransparentSquare(), 3);
    EXPECT_EQ(e.mainMap.Map().GetTransparent(), 40);
    EXPECT_EQ(e.mainMap.edit, 0);
    EXPECT_EQ(e.mainMap.scaleLow, 500u);
    EXPECT_EQ(e.mainMap.scaleHigh, 900000u);
    EXPECT_EQ(e.mainMap.Map().GetMapColors().GetBright(), 3);
    EXPECT_EQ(e.mainMap.Map().GetBackLightText(), 1);
    ASSERT_EQ(mapGetSiteCount(again), 3);
    const char* names[] = {"moved/sub/one.map", "moved/two.map", "moved/Карта.map"};
    for (int n = 1; n <= 3; ++n) {
      const SiteState s = StateOf(again, n);
      const SiteState& w = before[size_t(n - 1)];
      // User-map and inset names are compared without regard to case, unlike the main map's name
      // above, which must match exactly.
      EXPECT_TRUE(SameNameNoCase(s.name, U(dir_.file(names[n - 1])))) << n;
      EXPECT_EQ(s.edit, w.edit) << n;
      EXPECT_EQ(s.inquiry, w.inquiry) << n;
      EXPECT_EQ(s.visible, w.visible) << n;
      EXPECT_EQ(s.transparent, w.transparent) << n;
      EXPECT_EQ(s.place, w.place) << n;
      EXPECT_EQ(s.bottom, w.bottom) << n;
      EXPECT_EQ(s.top, w.top) << n;
    }
    EXPECT_EQ(e.GetSiteChainByNumber(1)->map.Map().IsScalingToLevel(), 1);
    EXPECT_EQ(e.GetSiteChainByNumber(1)->map.Map().GetMapColors().GetContrast(), -4);
    ASSERT_EQ(mapInsetCount(again), 2);
    INSETITEM ra{}, rb{};
    ASSERT_EQ(mapGetInset(again, 1, &ra), 1);
    ASSERT_EQ(mapGetInset(again, 2, &rb), 1);
    EXPECT_TRUE(SameNameNoCase(std::u16string(ra.Name), U(dir_.file("moved/overview.map"))));
    EXPECT_EQ(std::u16string(ra.Title), title);
    EXPECT_EQ(ra.Place, 1);
    EXPECT_EQ(ra.Scale, 25000);
    EXPECT_EQ(ra.BorderColor, 0xFFu);
    EXPECT_EQ(rb.Transparence, 1);
    EXPECT_EQ(rb.BorderView, 0);
    // The centre comes back as the plane value that was saved, while the two corners come back as
    // WGS 84, as checked below.
    EXPECT_DOUBLE_EQ(ra.Centre.X, 5005000);
    // The document has a geodetic system: the plane corners come back as
    // WGS 84, and back in the plane they are where they were.
    EXPECT_EQ(ra.Kind, 4);
    // The corner is turned back into the plane on copies, since the call overwrites its arguments.
    // One millimetre is allowed for the two conversions.
    double x = ra.First.X, y = ra.First.Y, h = 0;
    ASSERT_EQ(mapGeoWGS84ToPlane3D(again, &x, &y, &h), 1);
    EXPECT_NEAR(x, 5001000, 1e-3);
    EXPECT_NEAR(y, 401000, 1e-3);
  }
}

// The file as outside ini readers see it: the same keys and values as the
// library reads, and each '%' twin the UTF-8 of its ANSI value.
TEST_F(ProjectFile, OutsideIniReadersAgreeWithTheLibrary) {
  KST_NEED(HaveTool("python3"), "python3");
  KST_NEED(HaveTool("crudini"), "crudini");
  KST_NEED(HaveTool("iconv"), "libc-bin (iconv)");
  const std::string main = DataMap("valley.map");
  HMAP doc = Track(mapOpenDataUn(W(U(main)), 0));
  ASSERT_NE(doc, 0);
  // A non-ASCII name makes the save write the path twice, in ANSI and under a key ending in '%'.
  // Without it the twin check below would have nothing to compare.
  ASSERT_NE(mapOpenSiteForMapUn(doc, W(U(DataMap("Река.map"))), 0), 0);
  ASSERT_NE(mapOpenSiteForMapUn(doc, W(U(DataMap("sub/two.map"))), 0), 0);
  const std::string project = dir_.file("data/check.mpt");
  ASSERT_EQ(mapSaveProjectUn(doc, W(U(project))), 1);

  const std::string script = dir_.file("dump.py");
  // The reader must change nothing: interpolation is off because '%' occurs in keys and values,
  // optionxform keeps the case of the keys, and Latin-1 maps every byte to one character. Values
  // are printed as hex so that any byte gets through the pipe and the splitting at tabs.
  WriteText(script,
            "import configparser, sys\n"
            "p = configparser.RawConfigParser(strict=False, interpolation=None)\n"
            "p.optionxform = str\n"
            "p.read(sys.argv[1], encoding='latin-1')\n"
            "for s in p.sections():\n"
            "  for k, v in p.items(s):\n"
            "    sys.stdout.write(s + '\\t' + k + '\\t' + v.encode('latin-1').hex() + '\\n')\n");
  std::string out;
  ASSERT_EQ(Shell("python3 " + script + " " + project, out), 0);
  std::istringstream lines(out);
  std::string line;
  int keys = 0;
  for (; std::getline(lines, line); ++keys) {
    // A line is section, tab, key, tab, hex value. An empty value leaves nothing after the second
    // tab and gives an empty string.
    const size_t t1 = line.find('\t'), t2 = line.find('\t', t1 + 1);
    const std::string section = line.substr(0, t1), key = line.substr(t1 + 1, t2 - t1 - 1);
    std::string value;
    // Two hex digits make one byte, so "41" becomes 'A'.
    for (size_t i = t2 + 1; i + 1 < line.size(); i += 2) value += char(std::stoi(line.substr(i, 2), nullptr, 16));
    TIniProfile ini(section.c_str(), U(project).c_str(), 0);
    const char* own = ini.GetValueByKey(key.c_str());
    ASSERT_NE(own, nullptr) << section << " " << key;
    EXPECT_EQ(std::string(own), value) << section << " " << key;
    std::string fromCrudini;
    // crudini decodes its input with the locale's code set; the file is
    // 8-bit, so it reads it from standard input taken as Latin-1, byte for
    // byte.
    ASSERT_EQ(Shell("PYTHONIOENCODING=latin-1 crudini --get - " + section + " '" + key + "' < " + project, fromCrudini),
              0)
        << key;
    // crudini ends its output with a line feed that is not part of the value. Only one is removed.
    if (!fromCrudini.empty() && fromCrudini.back() == '\n') fromCrudini.pop_back();
    EXPECT_EQ(fromCrudini, value) << section << " " << key;
    if (key.size() > 1 && key.back() == '%') {
      const char* ansi = ini.GetValueByKey(key.substr(0, key.size() - 1).c_str());
      ASSERT_NE(ansi, nullptr);
      // The ANSI bytes go to iconv through a file, so that no shell quoting can alter them.
      WriteBytes(dir_.file("ansi.txt"), std::vector<unsigned char>(ansi, ansi + std::strlen(ansi)));
      std::string utf8;
      ASSERT_EQ(Shell("iconv -f CP1251 -t UTF-8 " + dir_.file("ansi.txt"), utf8), 0);
      ASSERT_FALSE(value.empty());
      EXPECT_EQ(value.substr(1), utf8) << key;  // after the '%' mark of a UTF-8 value
    }
  }
  // The loop passes without a single check when the script prints nothing, so the number of keys
  // is checked as well.
  EXPECT_GT(keys, 8);
}

TEST_F(ProjectFile, MissingOrRecursiveMainMapStillOpensTheLists) {
  const std::string site = DataMap("site.map");
  struct Case {
    const char* label;
    std::string map;  // the MAP section's lines
    bool report;
  };
  const std::string self = dir_.file("data/p.mpt");
  const Case cases[] = {
      {"no MAP section", "", true},
      {"no PATH", "[MAP]\r\nSCALE=1000\r\n", true},
      {"another project", "[MAP]\r\nPATH=other.mpt\r\n", true},
      {"the project itself", "[MAP]\r\nPATH=" + self + "\r\n", true},
  };
  // Closes a ring: p.mpt names other.mpt as its main map and other.mpt names p.mpt. Opening must
  // stop at the first project name and not follow it.
  WriteText(dir_.file("data/other.mpt"), "[MAP]\r\nPATH=p.mpt\r\n");
  for (const Case& c : cases) {
    // The user-map list is the same in every case, so only the MAP section decides the report, and
    // the one user map shows that reading went on after it.
    WriteText(self, c.map + "[SITELIST]\r\nCOUNT=1\r\nPATH1=site.map\r\n");
    Record();
    HMAP doc = Track(mapOpenProjectUn(W(U(self))));
    SetMessageEnable(0);
    ASSERT_NE(doc, 0) << c.label;
    EXPECT_EQ(mapGetSiteCount(doc), 1) << c.label;
    // Although a document is opened, without a main map from the file it does not count as a
    // project document.
    EXPECT_EQ(mapIsDocProject(doc), 0) << c.label;
    ASSERT_FALSE(gReports.empty()) << c.label;
    EXPECT_NE(gReports[0].find(U(self)), std::u16string::npos) << c.label;
    // The first three cases name the missing key in the report. A project that names itself is
    // reported too, but this text is not required of it.
    if (std::string(c.label) != "the project itself") {
      EXPECT_NE(gReports[0].find(u"\n ( [MAP] PATH= ? )"), std::u16string::npos) << c.label;
    }
    Forget(doc);
  }
}

TEST_F(ProjectFile, MainMapSettingsAreClampedOnReading) {
  DataMap("valley.map");
  const std::string project = dir_.file("data/t.mpt");
  struct Case {
    const char* keys;
    int transparent, palette;
    uint32_t back;
  };
  // A transparency outside 0 to 100 is moved to the nearer end: 250 gives 100, -5 gives 0. Palette
  // numbers 0 and 99 both end as 1. Where BCOLOR is absent, the colour set before opening stays.
  const Case cases[] = {
      {"TRANSPARENT=250\r\nBCOLOR=0xFFFFFF\r\n", 100, 1, 0xFFFFFF},
      {"TRANSPARENT=-5\r\nPALETTENUMBER=0\r\n", 0, 1, 0xAAAAAA},
      {"TRANSPARENT=60\r\nPALETTENUMBER=99\r\nSCALEBOTTOM=5000\r\nSCALETOP=1000\r\n", 60, 1, 0xAAAAAA},
  };
  for (const Case& c : cases) {
    WriteText(project, std::string("[MAP]\r\nPATH=valley.map\r\n") + c.keys);
    HMAP doc = Track(mapOpenDataUn(W(U(DataMap("start.map"))), 0));
    // Set before the project is read, so that a missing BCOLOR can be told from one read as some
    // default.
    Doc(doc)->SetBackColor(0xAAAAAA);
    TMapProject p;
    ASSERT_EQ(p.OpenProject(Doc(doc), U(project).c_str(), nullptr, 0, 0), 1) << c.keys;
    TKestrum& d = *Doc(doc);
    EXPECT_EQ(d.mainMap.Map().GetTransparent(), c.transparent) << c.keys;
    EXPECT_EQ(d.mainMap.Map().GetPaletteNumber(), c.palette) << c.keys;
    EXPECT_EQ(d.GetBackColor(), c.back) << c.keys;
    // The lower bound 5000 lies above the upper 1000. The pair is dropped as a whole, not swapped
    // or taken in part.
    if (std::string(c.keys).find("SCALEBOTTOM=5000") != std::string::npos) {
      EXPECT_EQ(d.mainMap.scaleLow, 1u);  // the bad pair leaves the opened range
      EXPECT_EQ(d.mainMap.scaleHigh, 2000000000u);
    }
    Forget(doc);
  }
}

TEST_F(ProjectFile, AppendingAddsTheListsButNotADotMapMainMap) {
  DataMap("valley.map");
  DataMap("site.map");
  const std::string project = dir_.file("data/a.mpt");
  WriteText(project, "[MAP]\r\nPATH=valley.map\r\n[SITELIST]\r\nCOUNT=1\r\nPATH1=site.map\r\n");
  HMAP doc = Track(mapOpenDataUn(W(U(DataMap("own.map"))), 0));
  ASSERT_EQ(mapAppendProjectUn(doc, W(U(project))), 1);
  // The document keeps its own main map and takes only the user map from the project. It does not
  // become that project's document either, as the check of mapIsDocProject shows.
  EXPECT_EQ(Doc(doc)->mainMap.FileName(), U(dir_.file("data/own.map")));
  EXPECT_EQ(mapGetSiteCount(doc), 1);
  EXPECT_EQ(mapIsDocProject(doc), 0);
  EXPECT_EQ(mapAppendProjectUn(doc, W(U(dir_.file("data/none.mpt")))), 0);
}

// The old project survives a save that cannot be completed; a folder that
// cannot be written gives 0.
TEST_F(ProjectFile, FailedSaveKeepsTheOldProject) {
  HMAP doc = Track(mapOpenDataUn(W(U(DataMap("valley.map"))), 0));
  const std::string project = dir_.file("data/keep.mpt");
  WriteText(project, "[MAP]\r\nPATH=old.map\r\n");
  Record();
  EXPECT_EQ(mapSaveProjectUn(doc, W(U(dir_.file("nowhere/keep.mpt")))), 0);
  SetMessageEnable(0);
  ASSERT_FALSE(gReports.empty());
  EXPECT_NE(gReports.back().find(u"nowhere/keep.mpt"), std::u16string::npos);
  // Without write permission on the folder no file can be created, renamed or removed in it, even
  // though the old project itself could still be read.
  fs::permissions(dir_.file("data"), fs::perms::owner_read | fs::perms::owner_exec);
  RunBoundByFileModes([&] {
    Record();
    EXPECT_EQ(mapSaveProjectUn(doc, W(U(project))), 0);
    SetMessageEnable(0);
    ASSERT_FALSE(gReports.empty());
    EXPECT_NE(gReports.back().find(U(project)), std::u16string::npos);
  });
  // Write permission comes back before the next save, which needs it, and before the scratch
  // folder is cleaned up.
  fs::permissions(dir_.file("data"), fs::perms::owner_all);
  EXPECT_EQ(ReadAll(project), "[MAP]\r\nPATH=old.map\r\n");
  // A project that is saved over keeps its permission bits.
  fs::permissions(project, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(mapSaveProjectUn(doc, W(U(project))), 1);
  EXPECT_EQ(fs::status(project).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_NE(ReadAll(project).find("PATH=valley.map"), std::string::npos);
}

TEST_F(ProjectFile, ListCountsOutsideTheirBoundsReadNothing) {
  DataMap("site.map");
  const std::string project = dir_.file("data/c.mpt");
  struct Case {
    const char* section;
    int count;
    int result;
  };
  // The upper bound itself is accepted and one more is refused: 10,000 for MTLLIST, 100,000 for
  // the others tried. Counts of 0 and below are refused as well.
  const Case cases[] = {
      {"MTLLIST", 0, 0},       {"MTLLIST", 10000, 1},   {"MTLLIST", 10001, 0}, {"TINLIST", -3, 0},
      {"SITELIST", 100000, 1}, {"SITELIST", 100001, 0}, {"INSET", 100000, 1},  {"INSET", 2000000000, 0},
      {"RSTLIST", 100001, 0},  {"WMSLIST", 100000, 1},
  };
  HMAP doc = Track(mapOpenDataUn(W(U(DataMap("valley.map"))), 0));
  for (const Case& c : cases) {
    WriteText(project, std::string("[") + c.section + "]\r\nCOUNT=" + std::to_string(c.count) + "\r\n");
    TMapProject p;
    const std::u16string path = U(project);
    // Starts at -1, a value no case expects, so a section name that matches none of the branches
    // below fails the comparison.
    int result = -1;
    const std::string s = c.section;
    if (s == "MTLLIST") result = p.OpenMtlList(Doc(doc), path.c_str(), 0);
    if (s == "TINLIST") result = p.OpenTinList(Doc(doc), path.c_str(), 0);
    if (s == "SITELIST") result = p.OpenSiteList(Doc(doc), path.c_str(), nullptr, 0, 1, 0);
    if (s == "INSET") result = p.OpenInsetList(Doc(doc), path.c_str());
    if (s == "RSTLIST") result = p.OpenRstList(Doc(doc), path.c_str(), 0);
    if (s == "WMSLIST") result = p.OpenWMSList(Doc(doc), path.c_str());
    EXPECT_EQ(result, c.result) << c.section << " " << c.count;
  }
  // Even the accepted counts open nothing, because the sections hold no PATH keys: COUNT is a
  // bound to be checked and does not create items.
  EXPECT_EQ(mapGetSiteCount(doc), 0);
  EXPECT_EQ(mapInsetCount(doc), 0);
}

TEST_F(ProjectFile, UserMapsAreWalkedByTheirKeysNotByNumber) {
  DataMap("a.map");
  DataMap("b.map");
  DataMap("c.map");
  const std::string project = dir_.file("data/s.mpt");
  // The numbers 3, 7 and 9 are all above COUNT or have gaps between them, yet the maps must open
  // as user maps 1, 2 and 3. Settings are matched to a map by the number in its PATH key, so EDIT7
  // belongs to PATH7.
  WriteText(project,
            "[SITELIST]\r\nCOUNT=3\r\nPATH3=a.map\r\nTRANSPARENT3=150\r\nPATH7=b.map\r\nEDIT7=0\r\n"
            "TRANSPARENT7=0\r\nOVERMAP7=5\r\nPATH9=c.map\r\nVISIBLE9=0\r\nOVERMAP9=0\r\nPALETTENUMBER9=40\r\n"
            "SCALETOP9=x\r\n");
  HMAP doc = Track(mapOpenDataUn(W(U(DataMap("valley.map"))), 0));
  TMapProject p;
  ASSERT_EQ(p.OpenSiteList(Doc(doc), U(project).c_str(), nullptr, 0, 1, 0), 1);
  ASSERT_EQ(mapGetSiteCount(doc), 3);
  const SiteState a = StateOf(doc, 1), b = StateOf(doc, 2), c = StateOf(doc, 3);
  EXPECT_EQ(a.transparent, 100);  // 150 taken as 100
  EXPECT_EQ(a.edit, 1);
  EXPECT_EQ(b.edit, 0);  // the EDIT key numbered 7 goes to the second map
  EXPECT_EQ(b.transparent, 100);  // 0 leaves it as opened
  EXPECT_EQ(b.place, 1);          // only 0 is applied
  EXPECT_EQ(c.visible, 0);
  EXPECT_EQ(c.place, 0);
  EXPECT_EQ(c.top, 2000000000);  // not a number
  // Palette 40 is out of range and is taken as 1.
  EXPECT_EQ(Doc(doc)->GetSiteChainByNumber(3)->map.Map().GetPaletteNumber(), 1);
}

// A controllable clock and a notice window that records what it receives.
uint32_t gNow = 0;
// Time moves only when it is read, 70 ms at a time. Two readings after a message give 140 ms and
// three give 210, the first value past the limit of 201.
uint32_t Clock() { return gNow += 70; }
struct Notice {
  UINT message;
  WPARAM wparam;
};
std::vector<Notice> gNotices;
int gStopAt = -1;
// Returning 0x590 asks the sender to stop. The notice is stored before the count is compared, so
// gStopAt = 3 answers the third notice; -1 matches no count and lets the work run to its end.
LRESULT NoticeProc(HWND, UINT message, WPARAM wparam, LPARAM) {
  gNotices.push_back({message, wparam});
  return int(gNotices.size()) == gStopAt ? 0x590 : 0;
}

TEST_F(ProjectFile, ThirtyUserMapsReportProgressAtMostEvery201Milliseconds) {
  std::string text = "[SITELIST]\r\nCOUNT=30\r\n";
  for (int n = 1; n <= 30; ++n) {
    DataMap("m" + std::to_string(n) + ".map");
    text += "PATH" + std::to_string(n) + "=m" + std::to_string(n) + ".map\r\n";
  }
  const std::string project = dir_.file("data/many.mpt");
  WriteText(project, text);
  const HWND window = 0x4646;
  // The handle is just a number tied to NoticeProc, so messages arrive as direct calls and no real
  // window is needed.
  RegisterWindow(window, NoticeProc);
  const HWND oldWindow = mapSetHandleForMessage(window);
  const TickSource oldClock = SetTickSource(Clock);
  // The first pass runs through, the second is stopped by the answer to the third notice. A new
  // document in each pass keeps the counts of user maps apart.
  for (int stop : {-1, 3}) {
    HMAP doc = Track(mapOpenDataUn(W(U(DataMap("valley.map"))), 0));
    gNotices.clear();
    gStopAt = stop;
    SetMessageEnable(1);
    mapSetMessageBoxCall(RecordReport, 0);
    TMapProject p;
    ASSERT_EQ(p.OpenSiteList(Doc(doc), U(project).c_str(), nullptr, 0, 1, 0), 1);
    SetMessageEnable(0);
    ASSERT_GE(gNotices.size(), 3u);
    EXPECT_EQ(gNotices.front().message, 0x593u);
    EXPECT_EQ(gNotices.front().wparam, WPARAM(-1));
    EXPECT_EQ(gNotices.back().message, 0x590u);
    EXPECT_EQ(gNotices.back().wparam, WPARAM(-2));
    int ends = 0;
    // Adds up the comparison results, so ends is the number of end messages; a stop must not send
    // a second one.
    for (const Notice& n : gNotices) ends += n.wparam == WPARAM(-2);
    EXPECT_EQ(ends, 1);
    // Each clock reading moves 70 ms: an item message needs three readings.
    for (size_t i = 1; i + 1 < gNotices.size(); ++i) EXPECT_EQ(gNotices[i].message, 0x593u);
    if (stop < 0) {
      EXPECT_EQ(mapGetSiteCount(doc), 30);
      // The loose bounds allow for a different number of clock readings per map: beyond start and
      // end, at least two item messages, and at most one for every two maps.
      EXPECT_LE(gNotices.size(), 2u + 30u / 2u);
      EXPECT_GE(gNotices.size(), 4u);
    } else {
      EXPECT_LT(mapGetSiteCount(doc), 30);
      // The third notice is the second item message. After it only the end message may follow,
      // which is still sent although the work was stopped.
      EXPECT_EQ(gNotices.size(), 4u);  // start, two items, end
    }
    Forget(doc);
  }
  // The clock, the message window and the window procedure are shared by the whole program, so
  // they are put back for the tests that follow.
  SetTickSource(oldClock);
  mapSetHandleForMessage(oldWindow);
  RegisterWindow(window, nullptr);
}

// Lists of 26 items or more announce themselves and end once, also when
// every item is skipped; shorter lists send nothing.
TEST_F(ProjectFile, LongLayerListsSendAStartAndOneEndMessage) {
  const HWND window = 0x4647;
  RegisterWindow(window, NoticeProc);
  const HWND oldWindow = mapSetHandleForMessage(window);
  HMAP doc = Track(mapOpenDataUn(W(U(DataMap("valley.map"))), 0));
  const std::string project = dir_.file("data/r.mpt");
  struct Case {
    const char* section;
    int count;
    size_t notices;
  };
  const Case cases[] = {{"RSTLIST", 25, 0}, {"RSTLIST", 26, 2}, {"MTRLIST", 26, 2},
                        // web layers report each item before it opens, on 0x590
                        {"WMSLIST", 30, 32},
                        {"WMSLIST", 25, 0}};
  for (const Case& c : cases) {
    std::string text = std::string("[") + c.section + "]\r\nCOUNT=" + std::to_string(c.count) + "\r\n";
    // None of these files exists, so every item is skipped, and the message count depends on the
    // length of the list and not on what opens.
    for (int n = 1; n <= c.count; ++n) text += "PATH" + std::to_string(n) + "=missing" + std::to_string(n) + ".rsw\r\n";
    WriteText(project, text);
    gNotices.clear();
    gStopAt = -1;
    SetMessageEnable(1);
    mapSetMessageBoxCall(RecordReport, 0);
    TMapProject p;
    const std::u16string path = U(project);
    const std::string s = c.section;
    // The result must be 1 even though nothing opened: a list with a valid count is read, whatever
    // becomes of its items.
    const int result = s == "RSTLIST"   ? p.OpenRstList(Doc(doc), path.c_str(), 0)
                       : s == "MTRLIST" ? p.OpenMtrList(Doc(doc), path.c_str(), 0)
                                        : p.OpenWMSList(Doc(doc), path.c_str());
    SetMessageEnable(0);
    EXPECT_EQ(result, 1) << c.section << " " << c.count;
    // RSTLIST and MTRLIST send only the start and the end for these items. WMSLIST adds one
    // message per item, so 30 items give 1 + 30 + 1 = 32.
    ASSERT_EQ(gNotices.size(), c.notices) << c.section << " " << c.count;
    if (c.notices) {
      EXPECT_EQ(gNotices.front().message, 0x593u);
      EXPECT_EQ(gNotices.front().wparam, WPARAM(-1));
      EXPECT_EQ(gNotices.back().message, 0x590u);
      EXPECT_EQ(gNotices.back().wparam, WPARAM(-2));
    }
    if (c.notices > 2) {
      EXPECT_EQ(gNotices[1].message, 0x590u);
      // The value is the percentage done, cut to a whole number: the first of 30 items gives 100 /
      // 30 = 3.
      EXPECT_EQ(gNotices[1].wparam, WPARAM(100 / 30));
    }
  }
  mapSetHandleForMessage(oldWindow);
  RegisterWindow(window, nullptr);
}

TEST_F(ProjectFile, DamagedProjectsOpenWhatTheyCanAndWriteNothing) {
  DataMap("site.map");
  // Several kinds of damage in one text: a palette token that is no number, a path leading out of
  // the folder, a negative count, a name of 5,000 characters, colour indexes out of range and a
  // count too large for 32 bits.
  const std::string good =
      "[MAP]\r\nPATH=site.map\r\nPALETTE=0x0000FF,zz,0x00FF00;\r\n[SITELIST]\r\nCOUNT=2\r\nPATH1=site.map\r\n"
      "PATH2=..\\..\\..\\x.map\r\n[INSET]\r\nCOUNT=-7\r\n[RSTLIST]\r\nCOUNT=3\r\nPATH1=" +
      std::string(5000, 'r') + "\r\nCOLOR1=-5,300,2;\r\n[MTRLIST]\r\nCOUNT=99999999999\r\n";
  const std::string project = dir_.file("data/bad.mpt");
  // Besides the whole text, a cut in the middle, one shortly after the main map's name, and one
  // that leaves only the line "[MAP]".
  for (size_t cut : {good.size(), good.size() / 2, size_t(40), size_t(7)}) {
    std::string text = good.substr(0, cut);
    // Character 20 is the carriage return just after "PATH=site.map", so the zero byte follows
    // directly on the main map's name.
    if (cut == size_t(40)) text[20] = '\0';
    WriteText(project, text);
    const auto before = fs::directory_iterator(dir_.file("data"));
    std::vector<std::string> files;
    // The list of files is taken before opening, so that it can be compared with the folder
    // afterwards; a reader must not leave temporary or new files.
    for (const auto& e : before) files.push_back(e.path().filename().string());
    HMAP doc = Track(mapOpenProjectUn(W(U(project))));
    ASSERT_NE(doc, 0) << cut;
    // At most one user map can open: PATH1 names a file that exists, PATH2 one that does not, and
    // the shorter cuts may lose the list altogether.
    EXPECT_LE(mapGetSiteCount(doc), 1) << cut;
    // Opening a map may make the map's own log folder; the project adds
    // nothing.
    std::vector<std::string> after;
    for (const auto& e : fs::directory_iterator(dir_.file("data")))
      if (e.path().filename() != "LOG") after.push_back(e.path().filename().string());
    files.erase(std::remove(files.begin(), files.end(), "LOG"), files.end());
    // The order in which a folder is listed is not defined, so both lists are sorted before they
    // are compared.
    std::sort(files.begin(), files.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(files, after) << cut;
    EXPECT_FALSE(fs::exists(dir_.path() + "/../x.map"));
    Forget(doc);
  }
}

TEST_F(ProjectFile, LegendGroupsAreCopiedFromTheSettingsFile) {
  HMAP doc = Track(mapOpenDataUn(W(U(DataMap("valley.map"))), 0));
  ASSERT_NE(doc, 0);
  const std::string project = dir_.file("data/legend.mpt");
  ASSERT_EQ(mapSaveProjectUn(doc, W(U(project))), 1);
  EXPECT_EQ(ReadAll(project).find("[LEGEND]"), std::string::npos) << "no legend in the settings file";
  const char16_t* settings = Doc(doc)->GetMapIniNameUn();
  ASSERT_NE(settings, nullptr);
  {
    // The inner block ends the life of this object before the second save reads the settings file.
    TIniProfile ini("LEGEND", settings, 0);
    // The groups test different gaps: number 2 has a group but no name, the raster names start at
    // 1, and the count of the last group is 0 although a name is there.
    const char* lines[][2] = {{"Count", "3"},        {"Name0", "zero"},     {"Group0", "g0"},   {"Name1", "one"},
                              {"Name3", "three"},    {"Group2", "orphan"},  {"RswCount", "2"},  {"RswName1", "r1"},
                              {"RswName2", "r2"},    {"RswGroup2", "rg2"},  {"WmsCount", "0"},  {"WmsName1", "w"}};
    for (auto& l : lines) ini.WriteString(l[0], l[1]);
  }
  ASSERT_EQ(mapSaveProjectUn(doc, W(U(project))), 1);
  // Made only after the second save, so that it reads the finished project and not the first one,
  // which had no legend.
  TIniProfile saved("LEGEND", U(project).c_str(), 0);
  struct Key {
    const char* key;
    const char* value;  // null: not copied
  };
  // An item is copied by its name: Name3 passes with a count of 3, while Group2 is left out
  // because Name2 is missing. A count of 0 drops its group entirely, with its count and names.
  const Key keys[] = {{"Count", "3"},     {"Name0", "zero"}, {"Group0", "g0"},     {"Name1", "one"},
                      {"Name3", "three"}, {"Group2", nullptr}, {"RswCount", "2"},  {"RswName1", "r1"},
                      {"RswName2", "r2"}, {"RswGroup2", "rg2"}, {"WmsCount", nullptr}, {"WmsName1", nullptr}};
  for (const Key& k : keys) {
    const char* value = saved.GetValueByKey(k.key);
    if (k.value) {
      ASSERT_NE(value, nullptr) << k.key;
      EXPECT_STREQ(value, k.value) << k.key;
    } else {
      EXPECT_EQ(value, nullptr) << k.key;
    }
  }
}

TEST_F(ProjectFile, ServerProjectsNameOnlyServerData) {
  const std::string project = dir_.file("data/server.mpt");
  const std::string local = dir_.file("data/local.rsw");
  struct Case {
    const char* label;
    std::string text;
    int result;
    int32_t error;
    std::string name;
  };
  // Names with HOST# or ALIAS# in front pass. The first local one ends the check with 60040 and is
  // handed back, with '\' turned into '/' as in data/s.sit. A count above the bound gives 60005
  // and no name.
  const Case cases[] = {
      {"only server names",
       "[MAP]\r\nPATH=HOST#srv#ALIAS#main\r\n[RSTLIST]\r\nCOUNT=2\r\nPATH1=HOST#srv#ALIAS#r1\r\n"
       "PATH2=ALIAS#r2\r\n[SITELIST]\r\nCOUNT=1\r\nPATH1=HOST#srv#ALIAS#s\r\n",
       1, -1, ""},
      {"a local raster",
       "[MAP]\r\nPATH=HOST#srv#ALIAS#main\r\n[RSTLIST]\r\nCOUNT=2\r\nPATH1=HOST#srv#ALIAS#r1\r\nPATH2=" + local +
           "\r\n",
       0, 60040, local},
      {"a local main map", "[MAP]\r\nPATH=main.map\r\n", 0, 60040, "main.map"},
      {"a local user map in a folder", "[MAP]\r\nPATH=HOST#a#ALIAS#b\r\n[SITELIST]\r\nCOUNT=1\r\nPATH1=data\\s.sit\r\n",
       0, 60040, "data/s.sit"},
      {"a huge count", "[MAP]\r\nPATH=HOST#a#ALIAS#b\r\n[TINLIST]\r\nCOUNT=100001\r\n", 0, 60005, ""},
  };
  for (const Case& c : cases) {
    WriteText(project, c.text);
    char16_t name[512] = {};
    // Starts at -1, and the passing case expects that same -1 afterwards, while a refusal puts its
    // code here.
    int32_t error = -1;
    // The size of the name buffer is given in bytes, so sizeof is right here and 512, its length
    // in characters, would be too small.
    EXPECT_EQ(CheckProjectOnServer(U(project).c_str(), name, sizeof name, &error), c.result) << c.label;
    EXPECT_EQ(error, c.error) << c.label;
    EXPECT_EQ(std::u16string(name), U(c.name)) << c.label;
  }
  int32_t error = 0;
  EXPECT_EQ(CheckProjectOnServer(U(dir_.file("data/none.mpt")).c_str(), nullptr, 0, &error), 0);
  EXPECT_EQ(error, 60007);
  // Filled with 'x' so that the terminator is seen to be written. Four bytes hold two characters,
  // so "main.map" is cut to "m" and a zero.
  char16_t small[4] = {u'x', u'x', u'x', u'x'};
  WriteText(project, "[MAP]\r\nPATH=main.map\r\n");
  EXPECT_EQ(CheckProjectOnServer(U(project).c_str(), small, 4, nullptr), 0);  // 4 bytes
  EXPECT_EQ(small[0], u'm');  // one character and the terminator
  EXPECT_EQ(small[1], 0);
}

TEST(ProjectNames, StoredAndResolvedNames) {
  struct Case {
    std::u16string project, name, stored;
  };
  // Names inside the project's folder lose that part, compared without regard to case, and get '\'
  // between folders; the rest keeps its spelling, as in Sub. Names elsewhere, server names, and
  // names for a project given without a folder are stored in full.
  const Case cases[] = {
      {u"/d/p/city.mpt", u"/d/p/a.map", u"a.map"},
      {u"/d/p/city.mpt", u"/d/p/sub/a.map", u"sub\\a.map"},
      {u"/d/p/city.mpt", u"/D/P/Sub/a.map", u"Sub\\a.map"},
      {u"/d/p/city.mpt", u"/d/q/a.map", u"/d/q/a.map"},
      {u"city.mpt", u"/d/q/a.map", u"/d/q/a.map"},
      {u"/d/p/city.mpt", u"HOST#srv#ALIAS#m", u"HOST#srv#ALIAS#m"},
  };
  for (const Case& c : cases) EXPECT_EQ(TMapProject::StoredName(c.project.c_str(), c.name.c_str()), c.stored);
  struct Read {
    std::u16string value, full;
  };
  // Reading puts the project's folder in front of relative names and drops a leading ".\", but
  // leaves the other '\' as they are. Names starting with '/', a drive, "\\" or "WMS#" are already
  // complete and stay unchanged.
  const Read reads[] = {
      {u"a.map", u"/d/p/a.map"},        {u"sub\\a.map", u"/d/p/sub\\a.map"}, {u".\\a.map", u"/d/p/a.map"},
      {u"/e/a.map", u"/e/a.map"},       {u"C:\\x\\a.map", u"C:\\x\\a.map"},  {u"\\\\srv\\a", u"\\\\srv\\a"},
      {u"WMS#x", u"WMS#x"},
  };
  for (const Read& r : reads) {
    std::u16string full;
    ASSERT_TRUE(TMapProject::ResolveName(u"/d/p/city.mpt", r.value.c_str(), full));
    EXPECT_EQ(full, r.full);
  }
  std::u16string full;
  // A name of 300 characters is refused with false instead of being cut, since a shortened name
  // could point to another file.
  EXPECT_FALSE(TMapProject::ResolveName(u"/d/p/city.mpt", std::u16string(300, u'a').c_str(), full));
}

TEST(ProjectPalette, TextsWriteAndReadBack) {
  TBaseColors colours;
  const COLORREF four[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0x123456};
  colours.InitBaseColors(four, 4);
  char text[64];
  // An entry takes 8 characters and a separator, so four need 36 and the terminator, which fits in
  // 64 bytes. In 30 bytes only three fit, 27 characters and the terminator; the text then ends
  // with ',' and the result is still 1.
  ASSERT_EQ(TMapProject::SavePalette(&colours, text, sizeof text), 1);
  EXPECT_STREQ(text, "0x0000FF,0x00FF00,0xFF0000,0x123456;");
  ASSERT_EQ(TMapProject::SavePalette(&colours, text, 30), 1);
  EXPECT_STREQ(text, "0x0000FF,0x00FF00,0xFF0000,");  // the entry that does not fit ends it
  struct Case {
    const char* text;
    int walked, count;
    COLORREF second;
  };
  // The first number is the result, the second the colour count afterwards. Texts without a usable
  // first token, "*" and ";0x1;", return 0 and leave the 16 colours. A last token without a
  // separator is walked but not counted: 2 walked, 1 colour.
  const Case cases[] = {
      {"*", 0, 16, 0},
      {"0x1,0x2;", 2, 2, 0x2},
      {"0x1,,0x3;", 3, 3, 0},           // a ',' in first place keeps entry 1
      {"0x1,zz,0x3;", 3, 3, 0},         // a bad token sets nothing
      {"0x1,0x2", 2, 1, 0},             // the last token without a separator
      {"0x1,12345678901234567,0x5;", 4, 4, 0},
      {";0x1;", 0, 16, 0},
  };
  for (const Case& c : cases) {
    TBaseColors set;
    set.InitBaseColors(nullptr, 16);
    // The colour entry 1 had before loading, to show that a skipped or bad token keeps the old
    // colour instead of setting black.
    const COLORREF before = set.GetBaseColor(1);
    EXPECT_EQ(TMapProject::LoadPalette(&set, c.text), c.walked) << c.text;
    EXPECT_EQ(set.GetColorCount(), c.count) << c.text;
    if (c.second) {
      EXPECT_EQ(set.GetBaseColor(1), c.second) << c.text;
    }
    // Picks out the two cases with an empty or bad second token, the only ones with three colours.
    if (!c.second && c.count == 3) {
      EXPECT_EQ(set.GetBaseColor(1), before) << c.text;
    }
  }
  // A long text stops after entry 255.
  std::string many;
  for (int i = 0; i < 300; ++i) many += "0x10,";
  TBaseColors set;
  // 300 entries are given and 256 walked, entries 0 to 255, which keeps a long text within the
  // table.
  EXPECT_EQ(TMapProject::LoadPalette(&set, many.c_str()), 256);
}

TEST(ProjectColourList, HiddenIndexesStayWithinTheViewFlags) {
  struct Case {
    const char* text;
    int limit;
    std::vector<int> hidden;
  };
  // Indexes below 0 or above the limit are passed over and reading goes on: "-5,300,2;" with 256
  // gives only 2. A number needs a separator behind it, so "4,5" gives 4. A ';' ends the list, and
  // a token of 15 digits ends it too, so the 1 after it is not read.
  const Case cases[] = {
      {"1,2,", 16, {1, 2}},           {"1,2,3;", 16, {1, 2, 3}},     {"-5,300,2;", 256, {2}},
      {"-2147483648,7;", 256, {7}},   {"1,2,3,", 2, {1, 2}},         {"4,5", 16, {4}},
      {"123456789012345,1,", 16, {}}, {";1,", 16, {}},               {"", 16, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(HiddenColourIndexes(c.text, c.limit), c.hidden) << c.text;
}

}  // namespace
}  // namespace kst::test
