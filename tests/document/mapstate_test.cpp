// The saved map state: the "DESKTOP" section written key for key in its
// order and value forms (judged by Python's % formatting and crudini), a
// save and restore that reproduces the settings, the coordinate systems and
// the layer lists, the restore's rules on hand-written files, the network
// fallback and the calls into the selection library.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/oracle.h"
#include "document/doc_fixture.h"
#include "document/kst_objaccess.h"
#include "document/kst_site.h"
#include "geodesy/kst_pointtext.h"
#include "kstmap.h"
#include "select/kst_mapselect.h"
#include "vectormap/kst_map.h"

namespace kst {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, std::string>>;

// Gives the exported functions their WCHAR view of a char16_t string without copying. The pointer
// lives only as long as the string, so W(U(...)) is good inside the call it is written in and must
// not be stored.
const WCHAR* W(const std::u16string& s) { return reinterpret_cast<const WCHAR*>(s.c_str()); }

// Global because the message callback is a plain function with no access to the fixture. SetUp
// empties it, so one test does not see the reports of another.
std::vector<std::u16string> gReports;
int RecordReport(intptr_t, HWND, const WCHAR* text, const WCHAR*, int) {
  gReports.emplace_back(reinterpret_cast<const char16_t*>(text));
  return 1;
}

// The entries of one section as they stand in the file.
Entries Section(const std::string& file, const std::string& name) {
  // Works as a small reader of its own, so the saved file is not judged by the code that wrote it.
  // Entries keep file order and duplicates, which the key-for-key comparison relies on.
  Entries out;
  const std::string text = test::ReadText(file);
  bool in = false;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    // The line end may be CRLF or LF. Without dropping the CR here, headers would not match and
    // each value would end in an extra character.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Any header ends the current section. If the wanted name occurs twice, the entries of both
    // parts are joined in file order.
    if (!line.empty() && line[0] == '[') {
      in = line == "[" + name + "]";
      continue;
    }
    if (!in || line.empty()) continue;
    // Splits at the first '=', so a value may contain further ones. A line without '=' becomes a
    // key with an empty value.
    const size_t eq = line.find('=');
    out.emplace_back(line.substr(0, eq), eq == std::string::npos ? "" : line.substr(eq + 1));
  }
  return out;
}

// Lets Python format the expected text, so printf-style rounding is checked against a second
// implementation. For "%.2f" and -89.125 the command prints -89.12, because the value is an exact
// tie and goes to the even digit. The format stands inside both quote kinds of the command and
// must contain neither.
std::string Python(const std::string& format, double value) {
  char repr[64];
  // Seventeen significant digits bring a double back exactly, so Python formats the same value
  // that the document holds.
  std::snprintf(repr, sizeof repr, "%.17g", value);
  std::string out = test::CommandOutput("python3 -c 'print(\"" + format + "\" % " + repr + ")'");
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// Fixture for the state tests. It tracks the open documents, switches the selection library on and
// off through the shell path, and restores the process-wide settings afterwards, so the tests do
// not depend on their order.
class MapState : public test::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // Copied into a string before Selections replaces the path, so that TearDown can put the
    // original back.
    shell_ = reinterpret_cast<const char16_t*>(mapGetPathShellUnicode());
    log_ = dir_.file("selections.log");
    // Names the log that Calls reads. It lies in the scratch folder of the test, so it starts out
    // absent.
    setenv("KST_SELECTIONS_LOG", log_.c_str(), 1);
    gReports.clear();
  }
  void TearDown() override {
    // Documents go first, while the settings they were opened under are still in place. Handles
    // closed through Close are no longer in the list and are not closed twice.
    for (HMAP h : open_) mapCloseData(h);
    mapSetMessageBoxCall(nullptr, 0);
    mapSetPathShellUn(W(shell_));
    unsetenv("KST_SELECTIONS_LOG");
    // The units format is set by a free function and not on a document, so closing the documents
    // would not reset it for the next test.
    SetCurrentUnitsFormat(0);
    DocumentTest::TearDown();
  }
  // Returns 0 on failure and then records nothing. The tests assert the handle before they use it.
  HMAP Open(const std::string& name) {
    HMAP h = mapOpenDataUn(W(U(name)), 0);
    if (h) open_.push_back(h);
    return h;
  }
  void Close(HMAP h) {
    // Takes the handle off the list before closing it, and leaves the loop at once because erase
    // invalidates the iterator.
    for (auto it = open_.begin(); it != open_.end(); ++it)
      if (*it == h) {
        open_.erase(it);
        break;
      }
    mapCloseData(h);
  }
  std::string MainMap() { return Map("parcels.map"); }
  std::string IniOf(HMAP h) { return Utf16ToUtf8(Doc(h)->GetMapIniNameUn()); }
  // The library is looked for under the shell path. The scratch folder holds no such library, so
  // passing false plays an installation without it. Call this before the save or restore it is
  // meant to affect.
  void Selections(bool present) {
    const std::string folder = present ? std::string(KST_SELECTIONS_DIR) : dir_.path();
    mapSetPathShellUn(W(U(folder + "/")));
  }
  // Returns the first word of each log line, the name of the called function, and then deletes the
  // log. Each use therefore reports just the calls made since the previous one. A missing log
  // means no calls.
  std::vector<std::string> Calls() {
    std::vector<std::string> calls;
    const std::string text = fs::exists(log_) ? test::ReadText(log_) : "";
    size_t at = 0;
    while (at < text.size()) {
      const size_t end = text.find('\n', at);
      calls.push_back(text.substr(at, text.find(' ', at) - at));
      at = end == std::string::npos ? text.size() : end + 1;
    }
    fs::remove(log_);
    return calls;
  }
  // A register of the main map moved to another axis, as a work system.
  MAPREGISTEREX Register(HMAP h, double axisDegrees) {
    // Starts from the real register of the main map, so the fields not set below stay plausible,
    // then overrides the ones the state file carries.
    MAPREGISTEREX reg{};
    LISTREGISTER sheet{};
    mapGetSiteInfoPro(h, h, &reg, &sheet, nullptr, 1);
    reg.ZoneNumber = 7;
    reg.ZoneIdent = 3;
    // Angles are kept in radians: 39 degrees become about 0.680678.
    reg.AxisMeridian = axisDegrees * M_PI / 180;
    // Thirteen decimals, one more than the file keeps, so the saved text must be rounded:
    // 0.123456789012. FalseEasting below does the same for its eight decimals and becomes
    // 500000.12345679.
    reg.MainPointParallel = 0.1234567890123;
    reg.FirstMainParallel = 0.25;
    reg.SecondMainParallel = 0.5;
    reg.ScaleFactor = 0.9996;
    reg.TurnAngle = 0.000123;
    reg.FalseEasting = 500000.123456789;
    reg.FalseNorthing = -100.5;
    return reg;
  }
  std::u16string shell_;
  std::string log_;
  std::vector<HMAP> open_;
};

// The tolerances follow the decimals written: twelve for angles and scale, eight for the offsets,
// where rounding moves a value by at most 5e-9. The first and second main parallels are left out
// because the work system block does not store them; the caller compares them for the document
// projection.
void ExpectSameRegister(const MAPREGISTEREX& a, const MAPREGISTEREX& b) {
  EXPECT_EQ(a.MapType, b.MapType);
  EXPECT_EQ(a.EllipsoideKind, b.EllipsoideKind);
  EXPECT_EQ(a.MaterialProjection, b.MaterialProjection);
  EXPECT_EQ(a.CoordinateSystem, b.CoordinateSystem);
  EXPECT_EQ(a.ZoneNumber, b.ZoneNumber);
  EXPECT_EQ(a.ZoneIdent, b.ZoneIdent);
  EXPECT_NEAR(a.AxisMeridian, b.AxisMeridian, 1e-12);
  EXPECT_NEAR(a.MainPointParallel, b.MainPointParallel, 1e-12);
  EXPECT_NEAR(a.ScaleFactor, b.ScaleFactor, 1e-12);
  EXPECT_NEAR(a.TurnAngle, b.TurnAngle, 1e-12);
  EXPECT_NEAR(a.FalseEasting, b.FalseEasting, 1e-8);
  EXPECT_NEAR(a.FalseNorthing, b.FalseNorthing, 1e-8);
}

TEST_F(MapState, DesktopIsWrittenKeyForKeyInTheTableOrder) {
  KST_NEED(test::HasProgram("python3"), "python3");
  KST_NEED(test::HasProgram("crudini"), "crudini");
  HMAP h = Open(MainMap());
  ASSERT_NE(h, 0);
  TKestrum& d = *Doc(h);
  // The leading zero digit matters: BCOLOR is written without padding, as 0xA0B0C, while the
  // palette entries are padded to six digits.
  d.SetBackColor(0x0A0B0C);
  mapSetTextPlace(h, 1);
  d.SetCalculationConventional(1);
  d.SetLiteSelect(1);
  d.SetNodeView(1);
  d.SetVisualType(4);
  d.SetCurrentPointFormat(5);
  SetCurrentUnitsFormat(1);
  d.SetFillIntensity(60);
  d.mainMap.Map().SetTransparent(30);
  d.GetPaintControl().SetTransparentSquare(2);
  // The two tolerances reach the file under other names: Precision as MinCutLength and MinLength
  // as MinCutLengthOnBorder.
  COMMITOBJECTPARM commit;
  commit.Precision = 0.25;
  commit.MinLength = 2.5;
  d.SetCommitObjectParm(&commit);
  MAPREGISTEREX work = Register(h, 39);
  work.EllipsoideKind = 1000;
  // A count of 7 makes the save write all seven shifts. The ellipsoid below passes 1 / 298.3,
  // about 0.003352, in InverseFlattening, and the file carries that number as it is.
  DATUMPARAM datum{23.57, -140.95, -79.8, 0.1, 0.35, 0.79, -0.22, 7, 0};
  ELLIPSOIDPARAM ellipsoid{6378245.0, 1 / 298.3};
  ASSERT_EQ(mapSetWorkSystemParametersEx(h, &work, &datum, &ellipsoid), 1);
  MAPREGISTEREX dp = Register(h, 45);
  LOCALTRANSFORM local{};
  // The remaining six values stay zero from the initialiser, yet the file still lists all ten
  // TParm keys.
  local.Value[0] = 0.1, local.Value[1] = 1.5, local.Value[2] = 10.25, local.Value[3] = -7.125;
  ASSERT_EQ(mapSetDocProjectionPro(h, &dp, nullptr, nullptr, 1, &local), 1);
  DOUBLEPOINT point{1234.567, -89.125};

  // The save has to succeed and write the whole section even when the selection library cannot be
  // found.
  Selections(false);
  ASSERT_EQ(mapSaveMapState(h, &point), 1);
  const std::string ini = IniOf(h);
  const Entries got = Section(ini, "DESKTOP");

  TMap& map = d.mainMap.Map();
  // A colour with its separator takes nine characters, as in "0x112233,", so 455 colours fit
  // before snprintf would cut the text.
  char palette[4096] = {};
  {
    std::string text;
    for (int i = 0; i < map.GetMapColors().GetColorCount(); ++i) {
      char entry[16];
      std::snprintf(entry, sizeof entry, "0x%06X", unsigned(map.GetMapColors().GetBaseColor(i)));
      text += entry;
      // Commas stand between the colours and a semicolon closes the list, the same form the
      // restore test feeds in by hand.
      text += i + 1 < map.GetMapColors().GetColorCount() ? "," : ";";
    }
    std::snprintf(palette, sizeof palette, "%s", text.c_str());
  }
  MAPREGISTEREX v{};
  // The DP block is compared with the projection the paint control now holds, not with dp, so this
  // test judges the writing and not what the setter makes of its input.
  d.GetPaintControl().GetDocProjection(&v, nullptr, nullptr, nullptr, nullptr);
  auto i = [](long long n) { return std::to_string(n); };
  // The order is part of the expectation, since the entries are compared by index. Settings
  // changed above appear as literals; those left alone are read from the document.
  Entries want = {
      {"VIEWSELECT", "1"},
      {"SCALE", i(d.GetShowScale())},
      {"COLORMODEL", i(d.GetColorModel())},
      {"PLANEX", Python("%.2f", point.X)},
      {"PLANEY", Python("%.2f", point.Y)},
      {"BCOLOR", "0xA0B0C"},
      {"TEXTPLACE", "1"},
      {"CONVENTIONAL", "1"},
      {"LITESELECT", "1"},
      {"NODE", "ON"},
      {"VISIBLE", "1"},
      {"VIEW", "PRINT"},
      {"PLACESYSTEM", "5"},
      {"UNITSFORMAT", "1"},
      {"Intensity", "60"},
      {"EDIT", i(d.IsUserMapEdit(0))},
      {"SCALING", i(map.IsScalingToLevel())},
      {"SCALEBOTTOM", i(d.mainMap.scaleLow)},
      {"SCALETOP", i(d.mainMap.scaleHigh)},
      {"INQUIRY", i(d.MapInquiry(0, -1))},
      {"BRIGHT", i(map.GetMapColors().GetBright())},
      {"CONTRAST", i(map.GetMapColors().GetContrast())},
      {"TRANSPARENT", "30"},
      {"TRANSPARENTSQUARE", "2"},
      {"BACKLIGHTTEXT", i(map.GetBackLightText())},
      {"PALETTE", palette},
      {"PALETTENUMBER", i(map.GetPaletteNumber())},
      {"MinCutLength", Python("%f", 0.25)},
      {"MinCutLengthOnBorder", Python("%f", 2.5)},
      {"LOCALSYSTEM", "1"},
  };
  // Appends one coordinate system in file order under the prefix p. The main parallels are written
  // for DP and not for LS. A null datum gives DatumCount 0 without any shift keys, and a null
  // ellipsoid gives no ellipsoid keys.
  auto block = [&](const std::string& p, const MAPREGISTEREX& r, bool parallels, const DATUMPARAM* dt,
                   const ELLIPSOIDPARAM* el) {
    want.push_back({p + "MapType", i(r.MapType)});
    want.push_back({p + "EllipsoideKind", i(r.EllipsoideKind)});
    want.push_back({p + "MaterialProjection", i(r.MaterialProjection)});
    want.push_back({p + "CoordinateSystem", i(r.CoordinateSystem)});
    want.push_back({p + "ZoneNumber", i(r.ZoneNumber)});
    want.push_back({p + "ZoneIdent", i(r.ZoneIdent)});
    want.push_back({p + "AxisMeridian", Python("%.12f", r.AxisMeridian)});
    want.push_back({p + "MainPointParallel", Python("%.12f", r.MainPointParallel)});
    if (parallels) {
      want.push_back({p + "FirstMainParallel", Python("%.12f", r.FirstMainParallel)});
      want.push_back({p + "SecondMainParallel", Python("%.12f", r.SecondMainParallel)});
    }
    want.push_back({p + "ScaleFactor", Python("%.12f", r.ScaleFactor)});
    want.push_back({p + "TurnAngle", Python("%.12f", r.TurnAngle)});
    want.push_back({p + "FalseEasting", Python("%.8f", r.FalseEasting)});
    want.push_back({p + "FalseNorthing", Python("%.8f", r.FalseNorthing)});
    want.push_back({p + "DatumCount", dt ? "7" : "0"});
    if (dt) {
      const std::pair<const char*, double> shifts[] = {{"DatumDX", dt->DX}, {"DatumDY", dt->DY},
                                                       {"DatumDZ", dt->DZ}, {"DatumRX", dt->RX},
                                                       {"DatumRY", dt->RY}, {"DatumRZ", dt->RZ},
                                                       {"DatumM", dt->M}};
      for (const auto& s : shifts) want.push_back({p + s.first, Python("%.12f", s.second)});
    }
    if (el) {
      want.push_back({p + "SemiMajorAxis", Python("%.12f", el->SemiMajorAxis)});
      want.push_back({p + "InverseFlattening", Python("%.12f", el->InverseFlattening)});
    }
  };
  block("LS", work, false, &datum, &ellipsoid);
  want.push_back({"ISDOCPROJECTION", "1"});
  block("DP", v, true, nullptr, nullptr);
  want.push_back({"TType", "1"});
  // Keys count from 1 and the array from 0, so Value[3] = -7.125 is expected as
  // TParm4=-7.12500000.
  for (int k = 0; k < 10; ++k) want.push_back({"TParm" + i(k + 1), Python("%.8f", local.Value[k])});

  // Has to stop the test on a mismatch, because the loop below indexes got by the length of want.
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < want.size(); ++k) {
    SCOPED_TRACE(want[k].first);
    EXPECT_EQ(got[k], want[k]);
  }
  // crudini reads the same texts.
  for (const char* key : {"PLANEX", "BCOLOR", "LSAxisMeridian", "DPFalseEasting", "TParm4", "PALETTE"}) {
    std::string out = test::CommandOutput("crudini --get '" + ini + "' DESKTOP " + key);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    // Looks the expected text up by key, so this check does not depend on positions.
    for (const auto& e : want)
      if (e.first == key) {
        EXPECT_EQ(out, e.second) << key;
      }
  }
}

TEST_F(MapState, SaveAndRestoreReproduceTheDocument) {
  const std::string main = MainMap();
  const std::string site = Map("site.map");
  HMAP h = Open(main);
  ASSERT_NE(h, 0);
  ASSERT_NE(mapOpenSiteForMapUn(h, W(U(site)), 0), 0);
  TKestrum& d = *Doc(h);
  d.SetBackColor(0x112233);
  mapSetTextPlace(h, 1);
  d.SetLiteSelect(1);
  d.SetVisualType(2);
  d.SetFillIntensity(55);
  // Editing and inquiry are switched off for map 0, the main map. Passing -1 to MapInquiry, as
  // done after the restore, reads the flag.
  d.MapEdit(0, 0);
  d.MapInquiry(0, 0);
  d.mainMap.scaleLow = 100, d.mainMap.scaleHigh = 500000;
  d.mainMap.Map().SetTransparent(45);
  d.mainMap.Map().SetBackLightText(1);
  d.mainMap.Map().GetMapColors().SetBright(3);
  const int colours = d.mainMap.Map().GetMapColors().GetColorCount();
  // The next line replaces the colour at index 1, which needs a palette of at least two.
  ASSERT_GE(colours, 2);
  d.mainMap.Map().GetMapColors().SetColor(0x00ABCDEF, 1);
  COMMITOBJECTPARM commit;
  commit.Precision = 0.5, commit.MinLength = 4;
  d.SetCommitObjectParm(&commit);
  MAPREGISTEREX work = Register(h, 39);
  work.EllipsoideKind = 1000;
  DATUMPARAM datum{23.57, -140.95, -79.8, 0, 0, 0, 0, 3, 0};
  ELLIPSOIDPARAM ellipsoid{6378245.0, 1 / 298.3};
  ASSERT_EQ(mapSetWorkSystemParametersEx(h, &work, &datum, &ellipsoid), 1);
  MAPREGISTEREX dp = Register(h, 45);
  LOCALTRANSFORM local{};
  local.Value[0] = 0.1, local.Value[1] = 1.5, local.Value[2] = 10.25, local.Value[3] = -7.125;
  ASSERT_EQ(mapSetDocProjectionPro(h, &dp, nullptr, nullptr, 1, &local), 1);
  // Taken after the setter has run, so the restored projection is compared with what the document
  // really held when it was saved.
  MAPREGISTEREX dpSaved{};
  d.GetPaintControl().GetDocProjection(&dpSaved, nullptr, nullptr, nullptr, nullptr);
  DOUBLEPOINT point{10.5, 20.25};
  Selections(true);
  ASSERT_EQ(mapSaveMapState(h, &point), 1);
  EXPECT_EQ(Calls(), std::vector<std::string>{"selSaveSelect"});
  EXPECT_EQ(Section(IniOf(h), "SITELIST").size() > 1, true);
  // The document is closed so that the values checked below can come only from the files. Close
  // also keeps TearDown from closing this handle again.
  Close(h);

  HMAP again = Open(main);
  ASSERT_NE(again, 0);
  TKestrum& e = *Doc(again);
  // Opening the map alone brings no sites back. The one found later is therefore the work of the
  // restore.
  ASSERT_EQ(e.GetSiteCount(), 0);
  // Set to 1 beforehand so that the 0 checked after the restore shows a real change.
  e.GetSeekSelect(0)->DrawObjectSelect(1);
  DOUBLEPOINT read{0, 0};
  ASSERT_EQ(mapRestoreMapState(again, &read), 1);
  // The order of the calls is checked too: the saved selection is read back before the seek
  // selection is stored.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"selRestoreSelect", "selSaveSeekSelect"}));
  EXPECT_EQ(read.X, 10.5);
  EXPECT_EQ(read.Y, 20.25);
  ASSERT_EQ(e.GetSiteCount(), 1);
  EXPECT_EQ(Utf16ToUtf8(e.GetSiteChainByNumber(1)->map.FileName()), site);
  EXPECT_EQ(e.GetBackColor(), COLORREF(0x112233));
  EXPECT_EQ(mapGetTextPlace(again), 1);
  EXPECT_EQ(e.GetLiteSelect(), 1);
  EXPECT_EQ(e.GetVisualType(), 2);
  EXPECT_EQ(e.GetFillIntensity(), 55);
  EXPECT_EQ(e.IsUserMapEdit(0), 0);
  EXPECT_EQ(e.MapInquiry(0, -1), 0);
  EXPECT_EQ(e.mainMap.scaleLow, 100u);
  EXPECT_EQ(e.mainMap.scaleHigh, 500000u);
  EXPECT_EQ(e.mainMap.Map().GetTransparent(), 45);
  EXPECT_EQ(e.mainMap.Map().GetBackLightText(), 1);
  EXPECT_EQ(e.mainMap.Map().GetMapColors().GetBright(), 3);
  EXPECT_EQ(e.mainMap.Map().GetMapColors().GetBaseColor(1), COLORREF(0x00ABCDEF));
  COMMITOBJECTPARM back;
  e.GetCommitObjectParm(&back);
  EXPECT_DOUBLE_EQ(back.Precision, 0.5);
  EXPECT_DOUBLE_EQ(back.MinLength, 4);
  EXPECT_EQ(e.GetSeekSelect(0)->DrawObjectSelect(), 0);

  ASSERT_EQ(mapIsWorkSystemParameters(again), 1);
  MAPREGISTEREX workBack{};
  DATUMPARAM datumBack{};
  ELLIPSOIDPARAM ellipsoidBack{};
  ASSERT_EQ(mapGetWorkSystemParametersEx(again, &workBack, &datumBack, &ellipsoidBack), 1);
  ExpectSameRegister(workBack, work);
  EXPECT_EQ(datumBack.Count, 3);
  EXPECT_NEAR(datumBack.DX, 23.57, 1e-12);
  EXPECT_NEAR(datumBack.DY, -140.95, 1e-12);
  EXPECT_NEAR(datumBack.DZ, -79.8, 1e-12);
  EXPECT_NEAR(ellipsoidBack.SemiMajorAxis, 6378245.0, 1e-9);
  EXPECT_NEAR(ellipsoidBack.InverseFlattening, 1 / 298.3, 1e-12);

  ASSERT_EQ(mapIsDocProjection(again), 1);
  MAPREGISTEREX dpBack{};
  int32_t kind = 0;
  LOCALTRANSFORM localBack{};
  e.GetPaintControl().GetDocProjection(&dpBack, nullptr, nullptr, &kind, &localBack);
  ExpectSameRegister(dpBack, dpSaved);
  EXPECT_NEAR(dpBack.FirstMainParallel, dpSaved.FirstMainParallel, 1e-12);
  EXPECT_NEAR(dpBack.SecondMainParallel, dpSaved.SecondMainParallel, 1e-12);
  EXPECT_EQ(kind, 1);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(localBack.Value[k], local.Value[k], 1e-8);
}

// Hand-written "DESKTOP" sections and what the restore makes of them.
TEST_F(MapState, RestoreRulesOnWrittenFiles) {
  // One document serves all the cases, so whatever a case might change and a later one checks has
  // to be reset at the top of the loop.
  HMAP h = Open(MainMap());
  ASSERT_NE(h, 0);
  TKestrum& d = *Doc(h);
  const std::string ini = IniOf(h);
  Selections(true);
  TBaseColors& colours = d.mainMap.Map().GetMapColors();
  ASSERT_GE(colours.GetColorCount(), 3);
  // The original colour at index 1, put back before each case; the palette case expects it to
  // survive an empty entry.
  const COLORREF colour1 = colours.GetBaseColor(1);

  struct Case {
    const char* label;
    std::string text;
  };
  const Case cases[] = {
      {"no VIEW", "[DESKTOP]\r\nVIEWSELECT=0\r\n"},
      {"NODE OFF", "[DESKTOP]\r\nNODE=OFF\r\nVIEW=screen\r\n"},
      {"tolerances", "[DESKTOP]\r\nMinCutLength=0\r\nMinCutLengthOnBorder=0.0001\r\n"},
      {"palette", "[DESKTOP]\r\nPALETTE=0x0000FF,,0x00FF00;\r\n"},
      {"out of range",
       "[DESKTOP]\r\nTRANSPARENT=99999\r\nPALETTENUMBER=999\r\nSCALEBOTTOM=900\r\nSCALETOP=5\r\n"
       "PLACESYSTEM=77\r\nUNITSFORMAT=9\r\nSCALE=abc\r\n"},
      {"negative", "[DESKTOP]\r\nTRANSPARENT=-5\r\nSCALEBOTTOM=-1\r\nSCALETOP=10\r\n"},
      {"long values", "[DESKTOP]\r\nPLANEX=" + std::string(38, '1') + "99999\r\nPLANEY=7\r\nVIEW=" +
                          std::string(60, 'S') + "\r\n"},
      {"axis missing", "[DESKTOP]\r\nLOCALSYSTEM=1\r\nLSMapType=4\r\nLSEllipsoideKind=9\r\nLSZoneNumber=12\r\n"},
      {"truncated", "[DESKTOP]\r\nTRANSPARENT=4"},
      {"cut header", "[DESK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Known starting values tell three outcomes apart: a setting taken from the file, one reset to
    // its default and one left as it was.
    d.SetVisualType(1);
    d.SetNodeView(1);
    d.mainMap.scaleLow = 10, d.mainMap.scaleHigh = 1000;
    d.SetCurrentPointFormat(3);
    SetCurrentUnitsFormat(0);
    // Read anew in each pass, since an earlier case may have moved the scale. SCALE=abc must leave
    // this value alone.
    const int scale = d.GetShowScale();
    colours.SetColor(0x111111, 0);
    colours.SetColor(colour1, 1);
    colours.SetColor(0x222222, 2);
    test::WriteText(ini, c.text);
    DOUBLEPOINT point{-1, -1};
    // Success depends on the file being there, not on its content: even the cut header gives 1.
    ASSERT_EQ(mapRestoreMapState(h, &point), 1);
    const std::string label = c.label;
    // Read in every pass, also where the calls are not checked, because reading empties the log
    // for the next case.
    const std::vector<std::string> calls = Calls();
    if (label == "no VIEW") {
      // Without a VIEW key the type becomes 6; the 1 set before the restore is not kept.
      EXPECT_EQ(d.GetVisualType(), 6);
      EXPECT_EQ(calls, std::vector<std::string>{"selSaveSeekSelect"});  // VIEWSELECT 0
      // Absent scale keys reset the limits to the full range, whereas an invalid pair, as in the
      // cases below, keeps the earlier 10 and 1000.
      EXPECT_EQ(d.mainMap.scaleLow, 1u);
      EXPECT_EQ(d.mainMap.scaleHigh, 320000000u);
    } else if (label == "NODE OFF") {
      EXPECT_EQ(d.GetNodeView(), 1);
      EXPECT_EQ(d.GetVisualType(), 1);
    } else if (label == "tolerances") {
      COMMITOBJECTPARM p;
      d.GetCommitObjectParm(&p);
      // Values that are too small are raised to a lower limit: 0 becomes 0.000001, and 0.0001 on
      // the border becomes 0.001.
      EXPECT_DOUBLE_EQ(p.Precision, 0.000001);
      EXPECT_DOUBLE_EQ(p.MinLength, 0.001);
    } else if (label == "palette") {
      EXPECT_EQ(colours.GetBaseColor(0), COLORREF(0x0000FF));
      // The empty entry between the commas keeps its colour but still counts as a position, so
      // 0x00FF00 lands at index 2 and not at index 1.
      EXPECT_EQ(colours.GetBaseColor(1), colour1);
      EXPECT_EQ(colours.GetBaseColor(2), COLORREF(0x00FF00));
    } else if (label == "out of range") {
      // Transparency is clamped: 99999 gives 100 here, and -5 gives 0 in the next case. The
      // palette number 999 becomes 1 instead.
      EXPECT_EQ(d.mainMap.Map().GetTransparent(), 100);
      EXPECT_EQ(d.mainMap.Map().GetPaletteNumber(), 1);
      EXPECT_EQ(d.mainMap.scaleLow, 10u);  // top below bottom: refused
      EXPECT_EQ(d.mainMap.scaleHigh, 1000u);
      // Unknown formats are ignored, not clamped: 77 and 9 leave the 3 and the 0 set before the
      // restore.
      EXPECT_EQ(d.GetCurrentPointFormat(), 3);
      EXPECT_EQ(GetCurrentUnitsFormat(), 0);
      EXPECT_EQ(d.GetShowScale(), scale);
    } else if (label == "negative") {
      EXPECT_EQ(d.mainMap.Map().GetTransparent(), 0);
      // A negative bottom is refused and not raised to the minimum, although the top of 10 is
      // valid.
      EXPECT_EQ(d.mainMap.scaleLow, 10u);
    } else if (label == "long values") {
      // The written value has 43 characters: 38 ones and five nines, of which one nine is left.
      EXPECT_EQ(point.X, std::atof((std::string(38, '1') + "9").c_str()));  // cut to 39 characters
      // The rest of the overlong line is skipped, so the key after it is still read properly.
      EXPECT_EQ(point.Y, 7);
      EXPECT_EQ(d.GetVisualType(), 6);
    } else if (label == "axis missing") {
      // The fields that are present are taken over, but without LSAxisMeridian the work system as
      // a whole is not marked as set.
      EXPECT_EQ(d.WorkSystem().Register.MapType, 4);
      EXPECT_EQ(d.WorkSystem().Register.EllipsoideKind, 9);
      EXPECT_EQ(d.WorkSystem().Register.ZoneNumber, 12);
      EXPECT_EQ(d.WorkSystem().IsSet, 0);
    } else if (label == "truncated") {
      // The last line counts even though the file ends without a line break.
      EXPECT_EQ(d.mainMap.Map().GetTransparent(), 4);
    } else {
      EXPECT_EQ(d.GetVisualType(), 6);  // defaults only
      EXPECT_EQ(d.GetFillIntensity(), 100);
    }
  }
}

TEST_F(MapState, DatumOfFourteenIsSavedWithoutDatum) {
  HMAP h = Open(MainMap());
  ASSERT_NE(h, 0);
  MAPREGISTEREX work = Register(h, 39);
  DATUMPARAM datum{1, 2, 3, 4, 5, 6, 7, 14, 0};
  ASSERT_EQ(mapSetWorkSystemParametersEx(h, &work, &datum, nullptr), 1);
  // Confirms that the open document really holds a count of 14, so the 0 found in the file comes
  // from the save.
  DATUMPARAM check{};
  ASSERT_EQ(mapGetWorkSystemParametersEx(h, &work, &check, nullptr), 1);
  ASSERT_EQ(check.Count, 14);
  // No point is passed, so the section must not contain PLANEX.
  ASSERT_EQ(mapSaveMapState(h, nullptr), 1);
  const Entries got = Section(IniOf(h), "DESKTOP");
  // Guards the loop: without it the test would also pass if LSDatumCount were missing altogether.
  bool seen = false;
  for (const auto& e : got) {
    EXPECT_NE(e.first, "LSDatumDX");
    if (e.first == "LSDatumCount") {
      seen = true;
      EXPECT_EQ(e.second, "0");
    }
    EXPECT_NE(e.first, "PLANEX");
  }
  EXPECT_TRUE(seen);
  mapClearDocProjection(h);
  ASSERT_EQ(mapRestoreMapState(h, nullptr), 1);
  ASSERT_EQ(mapGetWorkSystemParametersEx(h, &work, &check, nullptr), 1);
  // The restore overwrites the count of 14 still held by the same open document with the 0 from
  // the file.
  EXPECT_EQ(check.Count, 0);
}

// A document opened from a project keeps its lists and most map settings
// in the project file: only the keys without that condition are written,
// and the restore leaves the project's settings alone.
TEST_F(MapState, ProjectDocumentSavesOnlyItsOwnKeys) {
  // Called for the map files it creates. The project below names parcels.map relative to its own
  // folder, so the returned path is not needed.
  MainMap();
  const std::string project = dir_.file("work.mpt");
  test::WriteText(project, "[MAP]\r\nPATH=parcels.map\r\n");
  HMAP h = mapOpenProjectUn(W(U(project)));
  ASSERT_NE(h, 0);
  // The project is opened by another function than the one in Open, so its handle is recorded by
  // hand for TearDown.
  open_.push_back(h);
  ASSERT_EQ(mapIsDocProject(h), 1);
  Selections(true);
  ASSERT_EQ(mapSaveMapState(h, nullptr), 1);
  EXPECT_EQ(Calls(), std::vector<std::string>{"selSaveSelect"});
  const std::string ini = IniOf(h);
  std::vector<std::string> keys;
  for (const auto& e : Section(ini, "DESKTOP")) keys.push_back(e.first);
  // LOCALSYSTEM, ISDOCPROJECTION and TType appear without the blocks that follow them in a full
  // save, because neither coordinate system was set here.
  const std::vector<std::string> want = {"VIEWSELECT",  "SCALE",        "COLORMODEL",   "NODE",
                                         "VISIBLE",     "VIEW",         "PLACESYSTEM",  "UNITSFORMAT",
                                         "MinCutLength", "MinCutLengthOnBorder", "LOCALSYSTEM",
                                         "ISDOCPROJECTION", "TType"};
  EXPECT_EQ(keys, want);
  // The text "LIST]" ends headers such as [SITELIST], so one search rules out every section whose
  // name ends that way.
  EXPECT_EQ(test::ReadText(ini).find("LIST]"), std::string::npos);

  TKestrum& d = *Doc(h);
  // Both values differ from those in the file written next, so a restore that took them over would
  // show.
  d.SetBackColor(0x445566);
  d.mainMap.Map().SetTransparent(70);
  test::WriteText(ini, "[DESKTOP]\r\nBCOLOR=0x1\r\nTRANSPARENT=5\r\nEDIT=0\r\nVIEW=SKELET\r\n");
  ASSERT_EQ(mapRestoreMapState(h, nullptr), 1);
  EXPECT_EQ(d.GetBackColor(), COLORREF(0x445566));
  EXPECT_EQ(d.mainMap.Map().GetTransparent(), 70);
  EXPECT_EQ(d.IsUserMapEdit(0), 1);
  // VIEW is one of the keys a project document writes for itself, so SKELET is applied while the
  // other three keys are passed over.
  EXPECT_EQ(d.GetVisualType(), 2);
}

TEST_F(MapState, NetworkStateOfAnotherComputerIsFound) {
  HMAP h = Open(MainMap());
  ASSERT_NE(h, 0);
  // "\\" followed by the scratch folder names the same folder on this
  // system ("//tmp/..." is "/tmp/...").
  std::u16string folder = U(dir_.path());
  for (char16_t& c : folder)
    if (c == u'/') c = u'\\';
  // The literal adds one backslash to the one that begins the folder, which makes a network name.
  // The fallback drops the computer part: a.sit.PC7.ini leads to a.sit.ini.
  const std::u16string own = u"\\" + folder + u"\\a.sit.PC7.ini";
  ASSERT_NE(mapSetMapIniNameUn(h, W(own)), nullptr);
  EXPECT_EQ(mapRestoreMapState(h, nullptr), 0);  // neither file yet
  test::WriteText(dir_.file("a.sit.ini"), "[DESKTOP]\r\nTRANSPARENT=12\r\n");
  ASSERT_EQ(mapRestoreMapState(h, nullptr), 1);
  EXPECT_EQ(Doc(h)->mainMap.Map().GetTransparent(), 12);
  // The computer's own file is preferred.
  test::WriteText(dir_.file("a.sit.PC7.ini"), "[DESKTOP]\r\nTRANSPARENT=34\r\n");
  // Both files exist now, so 34 and not 12 shows which one was read.
  ASSERT_EQ(mapRestoreMapState(h, nullptr), 1);
  EXPECT_EQ(Doc(h)->mainMap.Map().GetTransparent(), 34);
  // A name part whose only dot comes first has no fallback (".sit.ini"
  // would otherwise fall back to ".ini").
  fs::remove(dir_.file("a.sit.PC7.ini"));
  test::WriteText(dir_.file(".ini"), "[DESKTOP]\r\nTRANSPARENT=56\r\n");
  ASSERT_NE(mapSetMapIniNameUn(h, W(u"\\" + folder + u"\\.sit.ini")), nullptr);
  EXPECT_EQ(mapRestoreMapState(h, nullptr), 0);
  // Still the 34 from the previous restore: the refused one changed nothing, and the 56 in .ini
  // was not read.
  EXPECT_EQ(Doc(h)->mainMap.Map().GetTransparent(), 34);
}

TEST_F(MapState, RefusalsAndAMissingSelectionLibrary) {
  EXPECT_EQ(mapSaveMapState(0, nullptr), 0);
  EXPECT_EQ(mapRestoreMapState(0, nullptr), 0);
  HMAP h = Open(MainMap());
  ASSERT_NE(h, 0);
  // Messages have to be enabled for the counts below to mean anything; the callback collects them
  // in gReports.
  SetMessageEnable(1);
  mapSetMessageBoxCall(RecordReport, 0);
  const std::string ini = IniOf(h);
  EXPECT_EQ(mapRestoreMapState(h, nullptr), 0);  // no file yet

  // The library is missing: the save is silent, the restore reports only
  // the seek-selection entry and still succeeds.
  Selections(false);
  ASSERT_EQ(mapSaveMapState(h, nullptr), 1);
  EXPECT_TRUE(gReports.empty());
  ASSERT_EQ(mapRestoreMapState(h, nullptr), 1);
  EXPECT_EQ(gReports.size(), 1u);
  // Nothing is logged, since no library was there to be called.
  EXPECT_TRUE(Calls().empty());

  // A settings file that is a folder: the save reports 60004 and fails,
  // the restore finds no file.
  fs::remove(ini);
  fs::create_directories(ini);
  // Drops the report of the missing library, so what is found after the save belongs to the save
  // alone. The library is switched back on for the same reason.
  gReports.clear();
  Selections(true);
  EXPECT_EQ(mapSaveMapState(h, nullptr), 0);
  EXPECT_FALSE(gReports.empty());
  EXPECT_EQ(mapRestoreMapState(h, nullptr), 0);
  // The failed save must not remove the folder or replace it with a file.
  EXPECT_TRUE(fs::is_directory(ini));
}

}  // namespace
}  // namespace kst
