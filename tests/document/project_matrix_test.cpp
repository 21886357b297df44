// Project sections of height and quality matrices, surfaces, layer and
// point matrices: a document holding every kind is saved and opened again
// with each layer's settings, Python's configparser reads the sections in
// the writers' key order, and hand-written sections show the readers' key
// rules (first character of "OVERMAP", "VIEWMASK", scale pairs, keys that
// end an item, a missing file that leaves the next item its own keys).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "document/doc_fixture.h"
#include "document/kst_inset.h"
#include "document/kst_project.h"
#include "document/rst_fixture.h"
#include "kstmap.h"
#include "matrix/kst_mtl_format.h"
#include "matrix/kst_mtr.h"
#include "matrix/kst_tinchain.h"
#include "matrix/mtl_writer.h"
#include "raster/kst_rmfchain.h"
#include "render/kst_mtrpalette.h"

namespace kst::test {
namespace {

namespace fs = std::filesystem;

// Only the pointer type changes, so the result lives as long as the string. A call such as
// W(U(project)) works because the temporary string lasts until the end of the full expression that
// uses it.
const WCHAR* W(const std::u16string& s) { return reinterpret_cast<const WCHAR*>(s.c_str()); }

// Captures the command's standard output in out and returns the raw status from pclose, which
// callers compare with 0 for success. If the pipe can't be opened the result is -1 and out stays
// empty.
int Shell(const std::string& command, std::string& out) {
  out.clear();
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  return pclose(pipe);
}

// Fixture that builds small sample files under dir_/data and closes the documents a test leaves
// open. A test that closes a tracked document itself must also clear open_, or TearDown would
// close the same handle again.
class ProjectMatrices : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // Creates both data and data/sub, so the helpers below can take a relative name in either
    // folder.
    fs::create_directories(dir_.file("data/sub"));
  }
  void TearDown() override {
    // Documents are closed before the base fixture's own teardown runs.
    for (HMAP h : open_) mapCloseData(h);
    DocumentTest::TearDown();
  }
  // Records an open document for TearDown. A zero handle is passed through unrecorded, so the
  // caller's ASSERT_NE still sees the failed opening.
  HMAP Track(HMAP h) {
    if (h) open_.push_back(h);
    return h;
  }
  // An 8 x 8 height matrix of 10 m elements at (5000, 7000), or a quality
  // matrix with the given colours.
  std::u16string Matrix(const std::string& relative, const std::vector<COLORREF>& colours = {}) {
    const std::u16string path = U(dir_.file("data/" + relative));
    BUILDMTW b{};
    b.RecordLength = sizeof b;
    b.SkipSpaceCheck = 1;
    b.LocationX = 5000;
    b.LocationY = 7000;
    // 80 m at 10 m per element gives 8 elements a side, which matches the 8 x 8 loops below.
    b.WidthMeters = b.HeightMeters = 80;
    b.MeterInElement = 10;
    b.ElementBytes = 4;
    b.HeightUnit = 1;
    b.Scale = 50000;
    TMtr m;
    // An empty colour list selects a height matrix, otherwise a quality matrix is made with one
    // palette entry per colour. The checks are EXPECT because the ASSERT macros can't be used in a
    // function that returns a value.
    if (colours.empty())
      EXPECT_EQ(m.Create(path.c_str(), &b, nullptr), 1);
    else
      EXPECT_EQ(m.CreateMtqFileEx(path.c_str(), &b, nullptr, colours.data(), int(colours.size())), 1);
    // Heights depend on the row alone, 100 to 107. Quality values depend on the column alone and
    // repeat 0, 1, 2, 3, so a four-colour palette has every entry in use.
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c) m.PutPointHight(colours.empty() ? 100.0 + r : double(c % 4), r, c);
    // The limits are set by hand at ten times the stored values: 100..107 becomes 1000..1070 and
    // 0..3 becomes 0..30. A change to the fill loop needs a matching change here.
    m.Minimum(colours.empty() ? 1000 : 0);
    m.Maximum(colours.empty() ? 1070 : 30);
    m.Close();
    return path;
  }
  // A surface of two triangles over 100 m at (5000, 7000).
  std::u16string Surface(const std::string& relative) {
    const std::u16string path = U(dir_.file("data/" + relative));
    TINBUILD b{};
    b.Length = 328;
    b.ModelType = 3;
    b.Method = 4;
    b.X1 = 5000;
    b.Y1 = 7000;
    b.X2 = 5100;
    b.Y2 = 7100;
    b.Register.Scale = 5000;
    TTin tin;
    EXPECT_EQ(tin.Create(path.c_str(), &b, nullptr, 0), 1);
    // The corners of the 100 m square in order around it, with a different height at each; the
    // position in this table is the vertex number the triangles refer to.
    const double corners[4][3] = {{5000, 7000, 10}, {5100, 7000, 20}, {5100, 7100, 30}, {5000, 7100, 40}};
    for (int i = 0; i < 4; ++i) {
      TINVERTEX v{};
      v.X = corners[i][0];
      v.Y = corners[i][1];
      v.H = corners[i][2];
      EXPECT_EQ(tin.PutVertex(&v, i), 1);
    }
    // Both triangles use vertices 0 and 2, so they share that diagonal and together cover the
    // square without overlap.
    const int triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int i = 0; i < 2; ++i) {
      TINTRIANGLE t{};
      t.Vertex1 = triangles[i][0];
      t.Vertex2 = triangles[i][1];
      t.Vertex3 = triangles[i][2];
      EXPECT_EQ(tin.PutTriangle(&t, i), 1);
    }
    // The limits repeat the lowest and highest corner heights from the table above.
    tin.H1(10);
    tin.H2(40);
    tin.Close();
    return path;
  }
  // The bytes of the file are written directly, in the point layout or the layer layout, instead
  // of through a create call of the library as in the two helpers above.
  std::u16string LayerMatrix(const std::string& relative, bool points = false) {
    const std::string path = dir_.file("data/" + relative);
    rmftest::WriteBytes(path, points ? mtltest::PointMatrixFile(mtltest::PointLayout{})
                                     : mtltest::MatrixFile(kMtlLabel, false));
    return U(path);
  }
  // Handles that TearDown still has to close.
  std::vector<HMAP> open_;
};

// What the sections carry of one layer.
struct LayerState {
  int view, order, mask, bottom, top;
  // Memberwise comparison lets a test check all five settings of a layer with one EXPECT_EQ.
  bool operator==(const LayerState&) const = default;
};
// GoogleTest uses this operator to print both states when a comparison fails; without it the
// message would show raw bytes.
std::ostream& operator<<(std::ostream& out, const LayerState& s) {
  return out << "view " << s.view << " order " << s.order << " mask " << s.mask << " range " << s.bottom << ".."
             << s.top;
}

LayerState MtrState(TKestrum* doc, int n) {
  RMFCHAIN* item = doc->GetMtrChain(n);
  // The -1 passed as the order asks for the current value: the first test sets the order to 1 and
  // expects 1 back through this call.
  return {doc->CheckMtrView(n), doc->MtrViewOrder(n, -1), item->MaskType, item->ScaleBottom, item->ScaleTop};
}
LayerState MtqState(TKestrum* doc, int n) {
  RMFCHAIN* item = doc->GetMtqChain(n);
  return {doc->CheckMtqView(n), item->ViewOrder, item->MaskType, item->ScaleBottom, item->ScaleTop};
}
LayerState TinState(TKestrum* doc, int n) {
  TINCHAIN* item = doc->GetTinChain(n);
  // For a surface all five values come from the chain item, whereas the other kinds get their view
  // from a Check call of the document.
  return {item->View, item->ViewOrder, item->MaskType, item->ScaleBottom, item->ScaleTop};
}
LayerState MtlState(TKestrum* doc, int n, bool points) {
  // Layer and point matrices are kept in separate chains with the same item type, so the flag
  // picks both the chain and the matching view call.
  MTLCHAIN* item = points ? doc->GetMtdChain(n) : doc->GetMtlChain(n);
  return {points ? doc->CheckMtdView(n) : doc->CheckMtlView(n), item->ViewOrder, item->MaskType, item->ScaleBottom,
          item->ScaleTop};
}

// The settings are changed, copied into LayerState values, saved and compared after the document
// has been closed and opened again. The copies are needed because the chain items belong to a
// document that no longer exists by then.
TEST_F(ProjectMatrices, EveryKindComesBackWithItsSettings) {
  const std::u16string first = Matrix("first.mtw");
  const std::u16string second = Matrix("sub/second.mtw");
  const std::u16string quality = Matrix("quality.mtq", {0x0000FF, 0x00FF00, 0xFF0000, 0x808080});
  HMAP handle = Track(mapOpenDataUn(W(first), 0));
  ASSERT_NE(handle, 0);
  TKestrum* doc = Doc(handle);
  // Opening returns the number within the list of that kind: 2 here because the document was
  // opened from the first height matrix, and 1 for each of the other kinds below.
  ASSERT_EQ(doc->OpenMtr(second.c_str(), 0, 0), 2);
  ASSERT_EQ(doc->OpenMtq(quality.c_str(), 0), 1);
  ASSERT_EQ(doc->OpenTin(Surface("model.tin").c_str(), 0), 1);
  ASSERT_EQ(doc->OpenMtl(LayerMatrix("layers.mtl").c_str(), 0), 1);
  ASSERT_EQ(doc->OpenMtd(LayerMatrix("sub/points.mtd", true).c_str(), 0), 1);

  // Settings other than those opening gives.
  const auto setRmf = [](RMFCHAIN* item, int view, int order, int mask, int bottom, int top) {
    item->SetView(view);
    item->ViewOrder = order;
    item->MaskType = mask;
    item->ScaleBottom = bottom;
    item->ScaleTop = top;
  };
  const std::u16string firstName = doc->GetMtrChain(1)->GetName();
  // The test doesn't assume which matrix comes first in the chain. It finds the number by name,
  // and 3 - firstNumber gives the other one: 1 gives 2 and 2 gives 1.
  const int firstNumber = firstName == first ? 1 : 2;
  // The two height matrices get different values in every setting, so keys applied to the wrong
  // one would show up after reopening.
  setRmf(doc->GetMtrChain(firstNumber), 0, 0, 0, 1, 320000000);
  setRmf(doc->GetMtrChain(3 - firstNumber), 3, 1, 2, 1000, 50000);
  RMFCHAIN* q = doc->GetMtqChain(1);
  setRmf(q, 2, 1, 1, 1, 320000000);
  // Brightness and contrast are kept apart from the base colours: the project is expected to hold
  // 0x123456 for entry 0 together with a brightness of 10, not a brightened colour.
  q->Colors.SetColor(0x123456, 0);
  q->Colors.SetBright(10);
  q->Colors.SetContrast(-5);
  q->Colors.BuildColors();
  // Switching off entries 1 and 3 is what produces the text "1,3;" expected under COLOR1 further
  // down.
  cntSetRmfPaletteView(&doc->mtqChain, 1, 1, 0);
  cntSetRmfPaletteView(&doc->mtqChain, 1, 3, 0);
  doc->SetTinView(1, 6);
  TINCHAIN* tin = doc->GetTinChain(1);
  tin->ViewOrder = 1;
  tin->MaskType = 3;
  tin->ScaleBottom = 2000;
  tin->ScaleTop = 100000;
  doc->SetMtlView(1, 2);
  doc->MtlViewOrder(1, 1);
  doc->SetMtlMaskType(1, 1);
  ASSERT_EQ(mapSetMtlRangeScaleVisible(handle, 1, 500, 25000), 1);
  doc->SetMtdView(1, 4);
  doc->MtdViewOrder(1, 1);
  ASSERT_EQ(mapSetMtdRangeScaleVisible(handle, 1, 700, 70000), 1);
  doc->GetPaintControl().SetMtrShadow(8);
  doc->GetPaintControl().SetMtrShadowIntensity(70);
  // Both limits have exact binary values and survive being written with six decimals, so the test
  // can compare the doubles for equality after reopening.
  doc->SetUserHeightRange(-12.5, 250.25, 1);
  // The matrix palette: 40 relief entries, one changed, brightness and
  // contrast set after the colours.
  TMtrPalette& palette = doc->GetPaintControl().GetMtrPalette();
  // The order matters: the count fixes how many entries MakePalette fills with relief colours, and
  // entry 3 is changed only after that.
  palette.Count(40);
  palette.MakePalette();
  palette.Colors().SetColor(0xABCDEF, 3);
  palette.Colors().SetBright(7);
  palette.Colors().SetContrast(-3);
  // Copies the base colours now, since the palette reference is of no use once its document is
  // closed.
  std::vector<COLORREF> baseColours;
  for (int i = 0; i < 40; ++i) baseColours.push_back(palette.Colors().GetBaseColor(i));

  const LayerState firstMtr = MtrState(doc, firstNumber), secondMtr = MtrState(doc, 3 - firstNumber);
  const LayerState mtq = MtqState(doc, 1), surface = TinState(doc, 1), mtl = MtlState(doc, 1, false),
                   mtd = MtlState(doc, 1, true);
  // These two literal checks prove that the setters took effect. Without them, settings that were
  // ignored would be equal before and after and the test would pass without testing anything.
  EXPECT_EQ(secondMtr, (LayerState{3, 1, 2, 1000, 50000}));
  EXPECT_EQ(mtl, (LayerState{2, 1, 1, 500, 25000}));

  const std::string project = dir_.file("data/matrices.mpt");
  ASSERT_EQ(mapSaveProjectUn(handle, W(U(project))), 1);
  mapCloseData(handle);
  // The handle was closed by hand, so it must be dropped from the list that TearDown closes.
  open_.clear();

  {
    TIniProfile ini("MTRLIST", U(project).c_str(), 0);
    char value[64];
    // Items are numbered as in the chain, so the second matrix is under PATH2 when the first is
    // number 1 and under PATH1 otherwise. The default "*" would make a missing key visible.
    ini.GetString(firstNumber == 1 ? "PATH2" : "PATH1", value, sizeof value, "*");
    EXPECT_STREQ(value, "sub\\second.mtw");
    TIniProfile mtqIni("MTQLIST", U(project).c_str(), 0);
    mtqIni.GetString("COLOR1", value, sizeof value, "*");
    EXPECT_STREQ(value, "1,3;");
  }

  handle = Track(mapOpenProjectUn(W(U(project))));
  ASSERT_NE(handle, 0);
  doc = Doc(handle);
  ASSERT_EQ(doc->GetMtrCount(), 2);
  ASSERT_EQ(doc->GetMtqCount(), 1);
  ASSERT_EQ(doc->GetTinCount(), 1);
  ASSERT_EQ(doc->GetMtlCount(), 1);
  ASSERT_EQ(doc->GetMtdCount(), 1);
  for (int n = 1; n <= 2; ++n) {
    // Matched by name again, so the comparison holds whichever order the matrices are opened in.
    const bool isFirst = std::u16string(doc->GetMtrChain(n)->GetName()) == first;
    EXPECT_EQ(MtrState(doc, n), isFirst ? firstMtr : secondMtr) << n;
  }
  EXPECT_EQ(MtqState(doc, 1), mtq);
  q = doc->GetMtqChain(1);
  EXPECT_EQ(q->Colors.GetBaseColor(0), 0x123456u);
  EXPECT_EQ(q->Colors.GetBright(), 10);
  EXPECT_EQ(q->Colors.GetContrast(), -5);
  // The colour list is written but not applied: the file shows every entry.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(cntCheckRmfPaletteView(&doc->mtqChain, 1, k), 1) << k;
  EXPECT_EQ(TinState(doc, 1), surface);
  EXPECT_EQ(MtlState(doc, 1, false), mtl);
  EXPECT_EQ(MtlState(doc, 1, true), mtd);
  EXPECT_EQ(doc->GetPaintControl().GetMtrShadow(), 8);
  EXPECT_EQ(doc->GetPaintControl().GetMtrShadowIntensity(), 70);
  EXPECT_EQ(doc->GetMtrChainUserDiapason(), 1);
  EXPECT_EQ(doc->GetMtrChainViewOutUserDiapason(), 1);
  EXPECT_EQ(doc->GetHeightMin(), -12.5);
  EXPECT_EQ(doc->GetHeightMax(), 250.25);
  const TMtrPalette& reread = doc->GetPaintControl().GetMtrPalette();
  EXPECT_EQ(reread.Style(), 1);
  ASSERT_EQ(reread.Colors().GetColorCount(), 40);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(reread.Colors().GetBaseColor(i), baseColours[size_t(i)]) << i;
  EXPECT_EQ(reread.Colors().GetBright(), 7);
  EXPECT_EQ(reread.Colors().GetContrast(), -3);

  // An outside reader sees the writers' keys in their order.
  std::string out;
  KST_NEED(Shell("command -v python3 >/dev/null 2>&1", out) == 0, "python3");
  const std::string script = dir_.file("keys.py");
  // Key case is kept by replacing optionxform, which lowercases by default, interpolation is off
  // so a percent sign is plain text, and latin-1 decodes any byte. The temporary stream is
  // destroyed at the end of the statement, which closes the file before python3 reads it.
  std::ofstream(script) << "import configparser, sys\n"
                           "p = configparser.RawConfigParser(strict=False, interpolation=None)\n"
                           "p.optionxform = str\n"
                           "p.read(sys.argv[1], encoding='latin-1')\n"
                           "for s in sys.argv[2:]:\n"
                           "  print(s + ':' + ' '.join(k + '=' + v for k, v in p.items(s)))\n";
  // Asking for a section that doesn't exist raises an exception in the script, so a missing
  // section shows up here as a non-zero status.
  ASSERT_EQ(Shell("python3 " + script + " " + project + " TINLIST MTLLIST MTDLIST MTQLIST", out), 0);
  // The quality matrix, set to the full range 1..320000000, has no scale keys, and the point
  // matrix has no mask key. The view order of each layer appears as OVERMAP.
  EXPECT_EQ(out,
            "TINLIST:COUNT=1 PATH1=model.tin OVERMAP1=1 SCALEBOTTOM1=2000 SCALETOP1=100000 VIEW1=6 MASKTYPE1=3\n"
            "MTLLIST:COUNT=1 PATH1=layers.mtl OVERMAP1=1 SCALEBOTTOM1=500 SCALETOP1=25000 VIEW1=2 MASKTYPE1=1\n"
            "MTDLIST:COUNT=1 PATH1=sub\\points.mtd OVERMAP1=1 SCALEBOTTOM1=700 SCALETOP1=70000 VIEW1=4\n"
            "MTQLIST:COUNT=1 PATH1=quality.mtq COLOR1=1,3; OVERMAP1=1 BRIGHT1=10 CONTRAST1=-5 VIEW1=2 MASKTYPE1=1 "
            "PALETTE1=0x123456,0x00FF00,0xFF0000,0x808080;\n");
  ASSERT_EQ(Shell("python3 " + script + " " + project + " MTRLIST", out), 0);
  // The palette of 40 entries is cut off here and checked piece by piece below.
  const std::string mtrKeys = out.substr(0, out.find(" PALETTE="));
  EXPECT_EQ(mtrKeys,
            "MTRLIST:COUNT=2 BRIGHT=7 CONTRAST=-3 STYLE=1 SHADOW=8 SHADOWINTENSITY=70 USERDIAPASON=1 "
            "MINHEIGHT=-12.500000 MAXHEIGHT=250.250000 VIEWOUTUSERDIAPASON=1");
  // The text " PALETTE=" has 9 characters, so this is where the value starts; the value runs up to
  // the space before the next key.
  const size_t at = out.find(" PALETTE=") + 9;
  const std::string paletteText = out.substr(at, out.find(' ', at) - at);
  // Forty entries are separated by 39 commas, and the last one ends with a semicolon instead.
  EXPECT_EQ(std::count(paletteText.begin(), paletteText.end(), ','), 39);
  // An entry such as "0xABCDEF," takes 9 characters, so entry 3 starts at offset 27.
  EXPECT_EQ(paletteText.substr(3 * 9, 9), "0xABCDEF,");
  EXPECT_EQ(paletteText.back(), ';');
  EXPECT_NE(out.find(" PATH1="), std::string::npos);
}

// The project stores names below its folder joined with '\', as its other
// readers expect; every name read back from it is given to the host with
// '/' only.
TEST_F(ProjectMatrices, NamesReadFromAProjectUseThePlatformSeparator) {
  const double frame[4] = {5000000, 400000, 5010000, 410000};
  const std::vector<unsigned char> passport = UtmPassport(100000, frame);
  const std::string main = MapOf("data/valley.map", passport);
  const std::string site = MapOf("data/PJALPHA.sit", passport);
  const std::string inset = MapOf("data/sub/overview.map", passport);
  // A classifier is written beside the maps in each of the two folders before any map is opened.
  WriteBytes(dir_.file("data/map.rsc"), SmallClassifier().Build());
  WriteBytes(dir_.file("data/sub/map.rsc"), SmallClassifier().Build());
  const std::u16string heights = Matrix("sub/heights.mtw");
  const std::u16string quality = Matrix("sub/quality.mtq", {0x0000FF, 0x00FF00});
  const std::u16string surface = Surface("sub/model.tin");
  const std::u16string layers = LayerMatrix("sub/layers.mtl");
  const std::u16string points = LayerMatrix("sub/points.mtd", true);
  HMAP handle = Track(mapOpenDataUn(W(U(main)), 0));
  ASSERT_NE(handle, 0);
  TKestrum* doc = Doc(handle);
  ASSERT_NE(mapOpenSiteForMapUn(handle, W(U(site)), 0), 0);
  ASSERT_EQ(doc->OpenMtr(heights.c_str(), 0, 0), 1);
  ASSERT_EQ(doc->OpenMtq(quality.c_str(), 0), 1);
  ASSERT_EQ(doc->OpenTin(surface.c_str(), 0), 1);
  ASSERT_EQ(doc->OpenMtl(layers.c_str(), 0), 1);
  ASSERT_EQ(doc->OpenMtd(points.c_str(), 0), 1);
  INSETITEM item = DefaultInsetItem(U(inset).c_str());
  ASSERT_EQ(mapAppendInsetItem(handle, &item), 1);
  // The project lies one folder above data, so the stored names carry the whole relative path,
  // such as data\sub\heights.mtw, and have separators to convert on reading.
  const std::string project = dir_.file("city.mpt");
  ASSERT_EQ(mapSaveProjectUn(handle, W(U(project))), 1);
  // Binary mode leaves the line ends as they are in the file. The strings searched for include CR
  // LF, so each stored name must match up to the end of its line.
  std::ifstream in(project, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  for (const char* stored : {"PATH=data\\valley.map\r\n", "PATH1=data\\PJALPHA.sit\r\n",
                             "PATH1=data\\sub\\heights.mtw\r\n", "PATH1=data\\sub\\model.tin\r\n",
                             "PATH1=data\\sub\\overview.map\r\n"})
    EXPECT_NE(text.str().find(stored), std::string::npos) << stored << "\n" << text.str();
  mapCloseData(handle);
  open_.clear();

  HMAP again = Track(mapOpenProjectUn(W(U(project))));
  ASSERT_NE(again, 0);
  // The name a numbered getter of the interface gives.
  auto byNumber = [again](int (*get)(HMAP, int, WCHAR*, int)) {
    return [again, get] {
      char16_t name[1024] = {};
      get(again, 1, reinterpret_cast<WCHAR*>(name), int(sizeof name));
      return std::u16string(name);
    };
  };
  struct Case {
    const char* label;
    // Called only in the loop at the end, so each name is fetched from the reopened document.
    std::function<std::u16string()> read;
    std::string file;
  };
  const Case cases[] = {
      {"main map", [again] { return std::u16string(Doc(again)->mainMap.FileName()); }, main},
      {"user map",
       [again] {
         char16_t name[1024] = {};
         // A user map is addressed by its identifier, so number 1 is turned into one first.
         mapGetSiteFileNameUn(again, mapGetSiteIdent(again, 1), reinterpret_cast<WCHAR*>(name), int(sizeof name));
         return std::u16string(name);
       },
       site},
      {"inset",
       [again] {
         INSETITEM got{};
         mapGetInset(again, 1, &got);
         return std::u16string(got.Name);
       },
       inset},
      {"height matrix", [again] { return std::u16string(Doc(again)->GetMtrChain(1)->GetName()); },
       dir_.file("data/sub/heights.mtw")},
      {"quality matrix", [again] { return std::u16string(Doc(again)->GetMtqChain(1)->GetName()); },
       dir_.file("data/sub/quality.mtq")},
      {"surface", byNumber(mapGetTinNameUn), dir_.file("data/sub/model.tin")},
      {"layer matrix", byNumber(mapGetMtlNameUn), dir_.file("data/sub/layers.mtl")},
      {"point matrix", byNumber(mapGetMtdNameUn), dir_.file("data/sub/points.mtd")},
  };
  // The full path is compared, so a backslash left anywhere in the name fails the check.
  for (const Case& c : cases) EXPECT_EQ(c.read(), U(c.file)) << c.label;
}

// The shared block of "MTRLIST" read alone (for layer and point matrices
// and surfaces) and by the height-matrix list.
TEST_F(ProjectMatrices, TheSharedMatrixBlockSetsTheDocumentPalette) {
  HMAP handle = Track(mapOpenDataUn(W(Matrix("base.mtw")), 0));
  ASSERT_NE(handle, 0);
  TKestrum* doc = Doc(handle);
  const std::string project = dir_.file("data/shared.mpt");
  // The stream is a temporary, so the file is complete and closed when the call returns. Each call
  // replaces the earlier contents.
  auto WriteText = [](const std::string& file, const std::string& text) { std::ofstream(file) << text; };
  struct Case {
    const char* name;
    const char* keys;
    bool alone;  // InitMtrPalette, else OpenMtrList
    int style, count, bright, contrast;
    std::vector<COLORREF> first;  // the first base colours expected
  };
  // A separate palette made the same way supplies the expected relief colours, so the table holds
  // no copied colour values for them.
  TMtrPalette relief;
  relief.Count(32);
  relief.MakePalette();
  const COLORREF r0 = relief.Colors().GetBaseColor(0), r2 = relief.Colors().GetBaseColor(2);
  const Case cases[] = {
      {"two entries set the count", "STYLE=1\nPALETTE=0x010203,0x040506;\nBRIGHT=4\n", true, 1, 2, 4, 0,
       {0x010203, 0x040506}},
      {"no palette: 32 relief colours", "STYLE=1\nCONTRAST=9\n", true, 1, 32, 0, 9, {r0}},
      {"a kept entry shows the ramp beneath", "PALETTE=0x010203,,0x070809;\n", true, 1, 3, 0, 0,
       {0x010203, 0, 0x070809}},
      {"grey style ignores the palette", "STYLE=0\nPALETTE=0x010203;\nBRIGHT=2\n", true, 0, 7, 2, 0, {0}},
      {"list: palette laid over the default", "COUNT=1\nSTYLE=1\nPALETTE=0x111111,,0x333333,;\nBRIGHT=-6\n",
       false, 1, 3, -6, 0, {0x111111, relief.Colors().GetBaseColor(1), 0x333333}},
      {"list without a palette keeps 32", "COUNT=1\nSTYLE=1\n", false, 1, 32, 0, 0, {r0, relief.Colors().GetBaseColor(1), r2}},
  };
  for (const Case& c : cases) {
    // The list cases name a file that doesn't exist: the shared block must be applied and the call
    // must return 1 even though the item opens nothing.
    WriteText(project, std::string("[MTRLIST]\n") + c.keys + (c.alone ? "" : "PATH1=missing.mtw\n"));
    TMtrPalette& palette = doc->GetPaintControl().GetMtrPalette();
    // Every case starts from style 1 with 7 entries, a count none of the palettes below has. A
    // count still at 7, as in the grey case, shows that the reader left the palette colours alone.
    palette.Style(1);
    palette.Count(7);
    palette.MakePalette();
    TMapProject p;
    const std::u16string path = U(project);
    EXPECT_EQ(c.alone ? p.InitMtrPalette(doc, path.c_str()) : p.OpenMtrList(doc, path.c_str(), 0), 1) << c.name;
    EXPECT_EQ(palette.Style(), c.style) << c.name;
    EXPECT_EQ(palette.Colors().GetColorCount(), c.count) << c.name;
    EXPECT_EQ(palette.Colors().GetBright(), c.bright) << c.name;
    EXPECT_EQ(palette.Colors().GetContrast(), c.contrast) << c.name;
    for (size_t i = 0; i < c.first.size(); ++i) {
      // Grey style has no colours to compare, and in the cases read alone a 0 in the table marks
      // the kept entry, whose colour depends on the ramp beneath it.
      if (c.style == 0 || (c.alone && c.first[i] == 0)) continue;  // not a fixed colour
      EXPECT_EQ(palette.Colors().GetBaseColor(int(i)), c.first[i]) << c.name << " " << i;
    }
  }
  // A user range is taken only while the user range is in force.
  WriteText(project, "[MTRLIST]\nUSERDIAPASON=1\nMINHEIGHT=-5.5\nMAXHEIGHT=99.25\nVIEWOUTUSERDIAPASON=1\n");
  TMapProject p;
  EXPECT_EQ(p.InitMtrPalette(doc, U(project).c_str()), 1);
  EXPECT_EQ(doc->GetMtrChainUserDiapason(), 1);
  EXPECT_EQ(doc->GetMtrChainViewOutUserDiapason(), 1);
  EXPECT_EQ(doc->GetHeightMin(), -5.5);
  EXPECT_EQ(doc->GetHeightMax(), 99.25);
  WriteText(project, "[MTRLIST]\nUSERDIAPASON=0\nMINHEIGHT=1\nMAXHEIGHT=2\n");
  EXPECT_EQ(p.InitMtrPalette(doc, U(project).c_str()), 1);
  EXPECT_EQ(doc->GetMtrChainUserDiapason(), 0);
  // The file offered 1 as the minimum with the user range off, so the value from the previous read
  // must still be there.
  EXPECT_EQ(doc->GetHeightMin(), -5.5);
}

// One layer-matrix or surface item's keys as written by hand, and what the
// reader gives the layer that opens.
struct KeyCase {
  const char* name;
  const char* keys;  // lines of item 1
  // In the order view, order, mask, bottom, top. A mask of -1 stands for the layer's own mask and
  // is replaced before comparing.
  LayerState expected;
};

TEST_F(ProjectMatrices, ReadersApplyTheKeysByTheirRules) {
  // A mask of -1: the one the layer has when opened (a layer matrix reads
  // its header's).
  const int m = -1;
  // VIEWMASK holds the view in its low byte and the mask in the next: 513 is 2 * 256 + 1, so view
  // 1 and mask 2. OVERMAP 15 counts as 1 because only its first character is used. A scale pair is
  // taken only with OVERMAP present, both values above 0 and bottom not above top; otherwise
  // 1..320000000 remains.
  const KeyCase cases[] = {
      {"view and mask from VIEWMASK 513", "OVERMAP1=0\nVIEWMASK1=513\n", {1, 0, 2, 1, 320000000}},
      {"VIEW overrides the view of VIEWMASK", "OVERMAP1=0\nVIEWMASK1=513\nVIEW1=3\n", {3, 0, 2, 1, 320000000}},
      {"MASKTYPE overrides the mask of VIEWMASK", "OVERMAP1=0\nVIEWMASK1=513\nMASKTYPE1=4\n", {1, 0, 4, 1, 320000000}},
      {"negative values leave the layer", "OVERMAP1=0\nVIEWMASK1=-1\nVIEW1=-2\nMASKTYPE1=-1\n", {1, 0, m, 1, 320000000}},
      {"OVERMAP by its first character", "OVERMAP1=15\nSCALEBOTTOM1=100\nSCALETOP1=200\n", {1, 1, m, 100, 200}},
      {"without OVERMAP no scale pair", "SCALEBOTTOM1=100\nSCALETOP1=200\nVIEW1=0\n", {0, 0, m, 1, 320000000}},
      {"bottom above top keeps the range", "OVERMAP1=1\nSCALEBOTTOM1=5000\nSCALETOP1=1000\n", {1, 1, m, 1, 320000000}},
      {"a scale of 0 keeps the range", "OVERMAP1=1\nSCALEBOTTOM1=0\nSCALETOP1=1000\n", {1, 1, m, 1, 320000000}},
      {"top alone keeps the range", "OVERMAP1=1\nSCALETOP1=1000\n", {1, 1, m, 1, 320000000}},
  };
  const std::u16string layers = LayerMatrix("layers.mtl");
  const std::u16string model = Surface("model.tin");
  const std::string project = dir_.file("data/keys.mpt");
  int maskOfFile = 0;
  {
    HMAP handle = mapOpenDataUn(W(layers), 0);
    ASSERT_NE(handle, 0);
    // The mask a layer matrix has on opening is read from a document of its own, so the test
    // doesn't depend on what the sample file's header holds.
    maskOfFile = Doc(handle)->GetMtlMaskType(1);
    mapCloseData(handle);
  }
  // The cases set masks 2 and 4. If the file's own mask were one of these, a reader that ignored
  // the keys would still pass.
  ASSERT_NE(maskOfFile, 2);
  ASSERT_NE(maskOfFile, 4);
  for (const KeyCase& c : cases) {
    // The same keys are given to both readers, since layer matrices and surfaces are expected to
    // follow the same rules.
    for (const bool surface : {false, true}) {
      std::ofstream(project) << (surface ? "[TINLIST]\n" : "[MTLLIST]\n") << "COUNT=1\nPATH1="
                             << (surface ? "model.tin" : "layers.mtl") << "\n"
                             << c.keys;
      // Each pass gets a new document without layers or surfaces, so the item read is number 1 and
      // carries nothing over from the case before.
      HMAP handle = mapOpenDataUn(W(Matrix("base.mtw")), 0);
      ASSERT_NE(handle, 0);
      TKestrum* doc = Doc(handle);
      TMapProject p;
      ASSERT_EQ(surface ? p.OpenTinList(doc, U(project).c_str(), 0) : p.OpenMtlList(doc, U(project).c_str(), 0), 1);
      ASSERT_EQ(surface ? doc->GetTinCount() : doc->GetMtlCount(), 1) << c.name;
      const LayerState got = surface ? TinState(doc, 1) : MtlState(doc, 1, false);
      LayerState expected = c.expected;
      // A surface starts with mask 0, a layer matrix with the mask found in its file.
      if (expected.mask == m) expected.mask = surface ? 0 : maskOfFile;
      EXPECT_EQ(got, expected) << c.name << (surface ? " (surface)" : "");
      // Closed within the loop because the next pass writes base.mtw and the project file again.
      mapCloseData(handle);
    }
  }
}

TEST_F(ProjectMatrices, AMissingFileLeavesTheNextItemItsOwnKeys) {
  const std::u16string kept = LayerMatrix("kept.mtl");
  const std::u16string other = LayerMatrix("other.mtl");
  HMAP handle = Track(mapOpenDataUn(W(kept), 0));
  ASSERT_NE(handle, 0);
  TKestrum* doc = Doc(handle);
  // View 4 differs from the VIEW1=0 of the missing item, so keys wrongly applied to the layer
  // already open would change its state.
  doc->SetMtlView(1, 4);
  const LayerState before = MtlState(doc, 1, false);
  const std::string project = dir_.file("data/gap.mpt");
  // In the first two sections item 1 names a missing file and has keys that differ from those of
  // item 2. The height list also counts three items but has only two paths, and gives SCALETOP
  // before SCALEBOTTOM.
  std::ofstream(project) << "[MTLLIST]\nCOUNT=2\nPATH1=gone.mtl\nOVERMAP1=1\nVIEW1=0\n"
                            "PATH2=other.mtl\nOVERMAP2=1\nVIEW2=2\nMASKTYPE2=5\n"
                            "[MTRLIST]\nCOUNT=3\nSTYLE=1\nPATH1=gone.mtw\nVIEW1=0\nOVERMAP1=0\n"
                            "PATH2=height.mtw\nVIEW2=4\nMASKTYPE2=2\nOVERMAP2=1\nSCALETOP2=9000\nSCALEBOTTOM2=90\n"
                            "[MTQLIST]\nCOUNT=1\nPATH1=quality.mtq\nPALETTE1=0x0000AA,0x0000BB;\nBRIGHT1=7\n"
                            "VIEWMASK1=0x000\n";
  Matrix("height.mtw");
  Matrix("quality.mtq", {1, 2, 3, 4});
  TMapProject p;
  ASSERT_EQ(p.OpenMtlList(doc, U(project).c_str(), 0), 1);
  // The layer already open plus other.mtl; the missing file adds nothing, so item 2 of the section
  // becomes layer 2.
  ASSERT_EQ(doc->GetMtlCount(), 2);
  EXPECT_EQ(MtlState(doc, 1, false), before);
  EXPECT_EQ(MtlState(doc, 2, false), (LayerState{2, 1, 5, 1, 320000000}));
  EXPECT_EQ(doc->GetAppendDataMode(), 0);

  ASSERT_EQ(p.OpenMtrList(doc, U(project).c_str(), 0), 1);
  ASSERT_EQ(doc->GetMtrCount(), 1);
  // The matrix is number 1 in the document but takes the keys numbered 2: view 4, mask 2 and range
  // 90..9000.
  EXPECT_EQ(MtrState(doc, 1), (LayerState{4, 1, 2, 90, 9000}));

  // "OVERMAP" missing: the palette applies, nothing after it.
  ASSERT_EQ(p.OpenMtqList(doc, U(project).c_str(), 0), 1);
  ASSERT_EQ(doc->GetMtqCount(), 1);
  RMFCHAIN* q = doc->GetMtqChain(1);
  // The two colours in the section replace the four the file was made with.
  EXPECT_EQ(q->Colors.GetColorCount(), 2);
  EXPECT_EQ(q->Colors.GetBaseColor(1), 0x0000BBu);
  // BRIGHT1=7 stands in the section but has no effect, because reading of the item ends at the
  // missing OVERMAP. For layer matrices and surfaces a missing OVERMAP costs only the scale pair.
  EXPECT_EQ(q->Colors.GetBright(), 0);

  // With all its keys the item takes view and mask from "VIEWMASK" 0x203.
  std::ofstream(project) << "[MTQLIST]\nCOUNT=1\nPATH1=quality.mtq\nOVERMAP1=7\nBRIGHT1=3\nCONTRAST1=4\n"
                            "VIEWMASK1=515\n";
  ASSERT_EQ(p.OpenMtqList(doc, U(project).c_str(), 0), 1);
  // Reading the list again with the same file doesn't add a second quality matrix.
  ASSERT_EQ(doc->GetMtqCount(), 1);
  // 515 is 2 * 256 + 3, which gives view 3 and mask 2. The order is the 7 from OVERMAP, and
  // without scale keys the range stays at its full extent.
  EXPECT_EQ(MtqState(doc, 1), (LayerState{3, 7, 2, 1, 320000000}));
  // The item is fetched again after the list has been reread, so the check doesn't rely on the
  // earlier pointer.
  q = doc->GetMtqChain(1);
  EXPECT_EQ(q->Colors.GetBright(), 3);
  EXPECT_EQ(q->Colors.GetContrast(), 4);
}

}  // namespace
}  // namespace kst::test
