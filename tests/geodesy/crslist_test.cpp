// The coordinate-system list file: writing, reading back, editing, cursor.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>

#include "common/oracle.h"
#include "common/test_locale.h"
#include "common/test_paths.h"
#include "kstmap.h"
#include "platform/kst_text.h"

namespace {

// Register angles are in radians while the list file holds degrees, so tests multiply by this on
// the way in.
constexpr double kDeg = std::numbers::pi / 180;

// The calls ending in Un take UTF-16. Callers keep the returned string in a local variable,
// because the pointer from c_str() dies with it.
std::u16string W(const std::string& s) { return kst::Utf8ToUtf16(s); }

// Fields not set here stay zero, including EllipsoideKind; a test that needs a particular
// ellipsoid sets the kind itself. Length is 208, the same value the library puts into a register
// it fills.
MAPREGISTEREX Register(int mapType, int projection) {
  MAPREGISTEREX reg{};
  reg.Length = 208;
  reg.MapType = mapType;
  reg.MaterialProjection = projection;
  reg.ScaleFactor = 1;
  return reg;
}

// A geographic system of code 70001 on its own ellipsoid with an affine
// local transformation.
int AppendOwnSystem(HANDLE list, const char16_t* name) {
  MAPREGISTEREX user = Register(16, 33);
  // Kind 1000 goes with an ellipsoid passed by the caller, so own has to be given in the append
  // below.
  user.EllipsoideKind = 1000;
  // Despite its name, the field InverseFlattening takes the flattening itself: 1 / 300.25 is
  // passed here and the file shows 300.25000000.
  ELLIPSOIDPARAM own{6378000.5, 1 / 300.25};
  // The fractional 0.5 and -0.5 at indexes 2 and 4 reveal a lost sign or a decimal point misread
  // under another locale.
  LOCALTRANSFORM affine{{10, 1, 0.5, 20, -0.5, 1}};
  // The 2 before the coefficients is the transformation kind; it is written as Type="Affine" and
  // read back as 2.
  return mapAppendMapRegisterListParametersPro(list, name, nullptr, 70001, nullptr, &user, nullptr, &own, 2, &affine);
}

// GoogleTest builds a new fixture object for each test, so dir_ is constructed again each time and
// tests share no state through it.
class CrsList : public ::testing::Test {
 protected:
  std::string Path(const char* name) { return dir_.file(name); }
  kst::test::ScratchDir dir_{"crslist"};
};

// Three systems are appended, committed and checked twice: first as text in the file, then through
// a newly opened handle. Some values return in a normal form rather than as passed, and the checks
// below pin those forms.
TEST_F(CrsList, WritesAndReadsBackTheSystems) {
  std::u16string path = W(Path("list.xml"));
  HANDLE list = mapCreateMapRegisterListUn(path.c_str());
  ASSERT_NE(list, 0);
  EXPECT_EQ(mapMapRegisterListCount(list), 0);

  MAPREGISTEREX gk = Register(1, 1);
  gk.AxisMeridian = 39 * kDeg;
  gk.ZoneNumber = 7;
  // Code 0 means no EPSG code, which later reads back as -1. Ellipsoid and datum are null, so the
  // writer has to supply both itself.
  ASSERT_EQ(mapAppendMapRegisterListParameters(list, "SK-42 zone 7", "", 0, &gk, nullptr, nullptr), 1);
  MAPREGISTEREX utm = Register(11, 17);
  utm.AxisMeridian = 39 * kDeg;
  utm.FalseEasting = 500000;
  utm.ScaleFactor = 0.9996;
  utm.EllipsoideKind = 9;
  ELLIPSOIDPARAM wgs{6378137, 0.0033528106647474805};
  // Count 3 marks a datum with shifts only; the three rotations and the scale stay zero.
  DATUMPARAM molodensky{-87, -98, -121, 0, 0, 0, 0, 3, 0};
  // The quotes and angle brackets in the comment have to be escaped in the XML and come back
  // unchanged.
  ASSERT_EQ(mapAppendMapRegisterListParametersEx(list, "UTM 37", "a \"quoted\" <comment>", 32637, "EPSG:32637",
                                                 &utm, &molodensky, &wgs), 1);
  ASSERT_EQ(AppendOwnSystem(list, u"Своя"), 1);
  EXPECT_EQ(mapMapRegisterListCount(list), 3);
  ASSERT_EQ(mapCommitMapRegisterList(list), 1);
  mapCloseMapRegisterList(list);

  std::string text = kst::test::ReadText(Path("list.xml"));
  EXPECT_NE(text.find("CentralMeridian=\"39.000000000000\""), std::string::npos);
  EXPECT_NE(text.find("<Spheroid Type=\"Krassowsky 1940\" Parm=\"6378245.0, 298.3\"/>"), std::string::npos);
  // This is the datum supplied for the first system, which was appended without one. The match
  // fixes the attribute order, the CRLF between attributes and a scale written without an
  // exponent.
  EXPECT_NE(text.find("<Datum Target=\"SGS 1985\"\r\nDX=\"23.93\"\r\nDY=\"-141.03\"\r\nDZ=\"-79.98\"\r\nRX=\"0\"\r\n"
                      "RY=\"-0.35\"\r\nRZ=\"-0.79\"\r\nM=\"-0.00000022\"/>"),
            std::string::npos);
  EXPECT_NE(text.find("Type=\"Transverse Mercator\""), std::string::npos);
  // The flattening 1 / 300.25 is stored as its reciprocal with eight decimals, beside a semi-major
  // axis with three.
  EXPECT_NE(text.find("Parm=\"6378000.500, 300.25000000\""), std::string::npos);
  // The escape \x20 is a space; it ends before M because M is no hexadecimal digit.
  EXPECT_EQ(text.find("RX=\"0.000000\"\x20M"), std::string::npos);
  // The result is kept so that the remaining checks run even without xmllint; the need for the
  // program is declared only at the end of the test.
  const bool linted = kst::test::HasProgram("xmllint");
  if (linted) {
    EXPECT_EQ(std::system(("xmllint --noout " + Path("list.xml")).c_str()), 0);
  }

  list = mapOpenMapRegisterList(Path("list.xml").c_str());
  ASSERT_NE(list, 0);
  MAPREGISTEREX reg{};
  DATUMPARAM datum{};
  ELLIPSOIDPARAM e{};
  EXPECT_EQ(mapMapRegisterListParameters(list, 1, &reg, &datum, &e), 1);
  EXPECT_EQ(reg.MapType, 1);
  EXPECT_EQ(reg.MaterialProjection, 1);
  EXPECT_NEAR(reg.AxisMeridian, 39 * kDeg, 1e-14);
  // The register was appended with kind 0 and no ellipsoid; the Krassowsky entry written for it
  // reads back as kind 1, and the supplied datum as Count 14.
  EXPECT_EQ(reg.EllipsoideKind, 1);
  EXPECT_EQ(datum.Count, 14);
  EXPECT_EQ(datum.RY, -0.35);
  EXPECT_EQ(mapMapRegisterListParameters(list, 2, &reg, &datum, &e), 1);
  // Map type 11 went in and 15 comes out: the type is not preserved here, though the scale and
  // false easting are.
  EXPECT_EQ(reg.MapType, 15);
  EXPECT_EQ(reg.ScaleFactor, 0.9996);
  EXPECT_EQ(reg.FalseEasting, 500000);
  EXPECT_EQ(datum.Count, 7);  // a Molodensky datum comes back with zero rotations
  EXPECT_EQ(datum.DX, -87);
  EXPECT_EQ(datum.RX, 0);
  char name[64];
  EXPECT_GT(mapMapRegisterListComment(list, 2, name, sizeof name), 0);
  EXPECT_STREQ(name, "a \"quoted\" <comment>");
  WCHAR wide[16];
  // The size is passed in bytes, but the result counts characters without the terminator: four
  // letters give 4, not 8.
  EXPECT_EQ(mapMapRegisterListNameUn(list, 3, wide, sizeof wide), 4);
  EXPECT_EQ(std::u16string(wide), u"Своя");
  int kind = 0;
  LOCALTRANSFORM local{};
  EXPECT_EQ(mapMapRegisterListParametersPro(list, 3, &reg, &datum, &e, &kind, &local), 1);
  EXPECT_EQ(reg.MapType, 2);  // a geographic system comes back as map type 2
  EXPECT_EQ(reg.EllipsoideKind, 1000);
  // The value went through two reciprocals, 1 / 300.25 to 300.25 and back, so the comparison
  // allows for rounding in the last digits.
  EXPECT_DOUBLE_EQ(e.InverseFlattening, 1 / 300.25);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(local.Value[2], 0.5);
  EXPECT_EQ(mapMapRegisterListEPSG(list, 1), -1);
  // Seeking returns the system's number, counted from 1, which leaves 0 free to mean that no
  // system has the code.
  EXPECT_EQ(mapSeekMapRegisterListByEPSG(list, 70001), 3);
  EXPECT_EQ(mapSeekMapRegisterListByEPSG(list, 99), 0);
  mapCloseMapRegisterList(list);

  // Codes from 65537 up are answered from the list beside the host program.
  kst::test::WriteText(dir_.file("crslist.xml"), text);
  std::u16string folder = W(dir_.path() + "/");
  // The lookup below takes no list handle, so the folder holding crslist.xml must be set first.
  mapSetPathShellUn(folder.c_str());
  EXPECT_EQ(mapGetParametersForEPSG(70001, &reg, &datum, &e), 1);
  EXPECT_EQ(reg.EPSGCode, 70001);
  EXPECT_EQ(reg.EllipsoideKind, 1000);
  KST_NEED(linted, "libxml2-utils (xmllint)");
}

// Every system of one list is read and appended to a second one, and the two files must be
// identical. A value that shifts slightly between reading and writing therefore fails the test,
// even where a tolerance would hide it.
TEST_F(CrsList, RoundTripsByteForByte) {
  std::u16string first = W(Path("a.xml")), second = W(Path("b.xml"));
  HANDLE a = mapCreateMapRegisterListUn(first.c_str());
  MAPREGISTEREX lcc = Register(2, 22);
  lcc.FirstMainParallel = 49 * kDeg;
  lcc.SecondMainParallel = 44 * kDeg;
  lcc.MainPointParallel = 46.5 * kDeg;
  lcc.AxisMeridian = 3 * kDeg;
  lcc.FalseEasting = 700000;
  lcc.FalseNorthing = 6600000;
  lcc.EllipsoideKind = 11;
  ELLIPSOIDPARAM grs{};
  mapGetEllipsoidParam(11, &grs);
  // Seven nonzero values of mixed sign, with a scale as small as 1e-6, show a swapped field or
  // lost digits.
  DATUMPARAM seven{1.5, -2.25, 3, 0.1, -0.2, 0.3, 1e-6, 7, 0};
  ASSERT_EQ(mapAppendMapRegisterListParametersEx(a, "Lambert", "c", 2154, "id", &lcc, &seven, &grs), 1);
  MAPREGISTEREX gk = Register(1, 1);
  gk.AxisMeridian = 45 * kDeg;
  gk.ZoneNumber = 8;
  ASSERT_EQ(mapAppendMapRegisterListParameters(a, "GK", nullptr, 0, &gk, nullptr, nullptr), 1);
  // There is no commit: closing alone has to write the list, since the next line opens it from
  // disk.
  mapCloseMapRegisterList(a);

  a = mapOpenMapRegisterListUn(first.c_str());
  HANDLE b = mapCreateMapRegisterListUn(second.c_str());
  for (int n = 1; n <= mapMapRegisterListCount(a); ++n) {
    MAPREGISTEREX reg{};
    DATUMPARAM datum{};
    ELLIPSOIDPARAM e{};
    mapMapRegisterListParameters(a, n, &reg, &datum, &e);
    char name[64], comment[64], ident[64];
    mapMapRegisterListName(a, n, name, sizeof name);
    mapMapRegisterListComment(a, n, comment, sizeof comment);
    mapMapRegisterListCrsIdent(a, n, ident, sizeof ident);
    // The second system was appended with code 0 and reads as -1 here, so the copy passes -1;
    // equal files require both to be written alike.
    int epsg = mapMapRegisterListEPSG(a, n);
    ASSERT_EQ(mapAppendMapRegisterListParametersEx(b, name, comment, epsg, ident, &reg, &datum, &e), 1);
  }
  // Renaming to the same texts and appending then deleting change nothing.
  EXPECT_EQ(mapUpdateMapRegisterListNameEx(b, 1, "Lambert", "c", 2154, "id"), 1);
  // The list holds two systems, so this one becomes number 3, the one deleted next.
  ASSERT_EQ(mapAppendMapRegisterListParameters(b, "tmp", nullptr, 0, &gk, nullptr, nullptr), 1);
  EXPECT_EQ(mapDeleteMapRegisterListParameters(b, 3), 1);
  // Both lists are closed before the comparison so that pending edits are in the files.
  mapCloseMapRegisterList(b);
  mapCloseMapRegisterList(a);
  EXPECT_EQ(kst::test::ReadText(Path("a.xml")), kst::test::ReadText(Path("b.xml")));
}

TEST_F(CrsList, ListElementCursorAndEdits) {
  // The entries differ on purpose: p2 has an unknown projection and no code, p3 a lower-case type,
  // and p4 and p5 have no projection at all. ProjectList sits below an outer Data element.
  kst::test::WriteText(Path("data.xml"),
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Data>\r\n<ProjectList Version=\"1.0\">\r\n"
                       "<Project Name=\"p1\" EPSG=\"5\"><Projection Type=\"UTM\"/></Project>\r\n"
                       "<Project Name=\"p2\"><Projection Type=\"Unknown kind\"/></Project>\r\n"
                       "<Project Name=\"p3\" EPSG=\"7\"><Projection Type=\"latitudelongitude\"/></Project>\r\n"
                       "<Project Name=\"p4\"/>\r\n<Project Name=\"p5\" EPSG=\"9\"/>\r\n</ProjectList>\r\n</Data>\r\n");
  kst::test::WriteText(Path("none.xml"), "<?xml version=\"1.0\"?>\r\n<Data><Other/></Data>\r\n");
  // Well-formed XML without a ProjectList is refused with a null handle, just like a missing file.
  EXPECT_EQ(mapOpenMapRegisterList(Path("none.xml").c_str()), 0);
  EXPECT_EQ(mapOpenMapRegisterList(Path("missing.xml").c_str()), 0);
  HANDLE list = mapOpenMapRegisterList(Path("data.xml").c_str());
  ASSERT_NE(list, 0);
  EXPECT_EQ(mapMapRegisterListCount(list), 5);
  // Eight bytes hold the longest name read here, "renamed", exactly: seven letters and the
  // terminator.
  char name[8];
  EXPECT_EQ(mapMapRegisterListName(list, 5, name, sizeof name), 2);
  EXPECT_EQ(mapMapRegisterListName(list, 3, name, sizeof name), 2);  // behind: from the first again
  EXPECT_STREQ(name, "p3");
  // Numbers run from 1 to 5; 0 and 6 are the nearest ones outside and give an empty result of 0.
  EXPECT_EQ(mapMapRegisterListName(list, 0, name, sizeof name), 0);
  EXPECT_EQ(mapMapRegisterListName(list, 6, name, sizeof name), 0);
  EXPECT_EQ(mapMapRegisterListEPSG(list, 2), -1);
  EXPECT_EQ(mapSeekMapRegisterListByEPSG(list, 9), 5);

  MAPREGISTEREX reg{};
  reg.Length = 1;  // cleared and given the length
  ELLIPSOIDPARAM e{};
  // The unknown projection makes the call return 0, yet the register has still been reset: Length
  // is 208 and MapType 16.
  EXPECT_EQ(mapMapRegisterListParameters(list, 2, &reg, nullptr, &e), 0);
  EXPECT_EQ(reg.Length, 208);
  EXPECT_EQ(reg.MapType, 16);
  EXPECT_EQ(mapMapRegisterListParameters(list, 3, &reg, nullptr, &e), 1);
  EXPECT_EQ(reg.MaterialProjection, 33);
  EXPECT_EQ(mapMapRegisterListParameters(list, 4, &reg, nullptr, &e), 0);  // no Projection

  // Refused appends.
  MAPREGISTEREX plan = Register(5, 1);
  // An append is refused for map type 5, for projection 0 and for an empty name; the count of 4
  // after the later deletion shows that none of them added an entry.
  EXPECT_EQ(mapAppendMapRegisterListParameters(list, "x", nullptr, 0, &plan, nullptr, nullptr), 0);
  MAPREGISTEREX noKind = Register(2, 0);
  EXPECT_EQ(mapAppendMapRegisterListParameters(list, "x", nullptr, 0, &noKind, nullptr, nullptr), 0);
  EXPECT_EQ(mapAppendMapRegisterListParameters(list, "", nullptr, 0, &reg, nullptr, nullptr), 0);

  // Passing -1 as the code removes the one p1 had, 5, so the next read gives -1.
  EXPECT_EQ(mapUpdateMapRegisterListName(list, 1, "renamed", nullptr, -1), 1);
  EXPECT_EQ(mapMapRegisterListEPSG(list, 1), -1);
  EXPECT_EQ(mapMapRegisterListName(list, 1, name, sizeof name), 7);
  EXPECT_STREQ(name, "renamed");
  EXPECT_EQ(mapDeleteMapRegisterListParameters(list, 2), 1);
  EXPECT_EQ(mapMapRegisterListCount(list), 4);
  // Undo brings the deleted system back before anything is written.
  EXPECT_EQ(mapUndoMapRegisterList(list), 1);
  EXPECT_EQ(mapMapRegisterListCount(list), 5);
  mapCloseMapRegisterList(list);
  EXPECT_EQ(mapMapRegisterListCount(0), 0);
}

// Closing writes every pending edit: a rename left alone, and a rename with a
// deletion, are both found in the file when it is opened again.
TEST_F(CrsList, ClosingWritesRenames) {
  const std::string file = Path("renamed.xml");
  struct Case {
    const char* what;
    bool deleteSecond;
    int count;
  } cases[] = {{"rename only", false, 2}, {"rename and delete", true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file is written afresh for each case, since closing the list in the previous case
    // changed it.
    kst::test::WriteText(file,
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ProjectList Version=\"1.0\">\r\n"
                         "<Project Name=\"old\" Comment=\"c\" EPSG=\"70001\" CrsIdent=\"id\">"
                         "<Projection Type=\"UTM\"/></Project>\r\n"
                         "<Project Name=\"second\"><Projection Type=\"UTM\"/></Project>\r\n</ProjectList>\r\n");
    HANDLE list = mapOpenMapRegisterList(file.c_str());
    ASSERT_NE(list, 0);
    // All four attributes get new values, so one that closing failed to write would show its old
    // text below.
    ASSERT_EQ(mapUpdateMapRegisterListNameEx(list, 1, "new name", "other", 70002, "ident"), 1);
    if (c.deleteSecond) {
      ASSERT_EQ(mapDeleteMapRegisterListParameters(list, 2), 1);
    }
    mapCloseMapRegisterList(list);

    list = mapOpenMapRegisterList(file.c_str());
    ASSERT_NE(list, 0);
    EXPECT_EQ(mapMapRegisterListCount(list), c.count);
    char text[32];
    EXPECT_EQ(mapMapRegisterListName(list, 1, text, sizeof text), 8);
    EXPECT_STREQ(text, "new name");
    EXPECT_EQ(mapMapRegisterListComment(list, 1, text, sizeof text), 5);
    EXPECT_STREQ(text, "other");
    EXPECT_EQ(mapMapRegisterListCrsIdent(list, 1, text, sizeof text), 5);
    EXPECT_STREQ(text, "ident");
    EXPECT_EQ(mapMapRegisterListEPSG(list, 1), 70002);
    mapCloseMapRegisterList(list);
  }

  // A rename undone before closing leaves the file as it was.
  HANDLE list = mapOpenMapRegisterList(file.c_str());
  ASSERT_NE(list, 0);
  // The file is as the last case left it, with one system named "new name"; its text is taken
  // before the edit to compare after closing.
  const std::string before = kst::test::ReadText(file);
  ASSERT_EQ(mapUpdateMapRegisterListName(list, 1, "dropped", nullptr, 0), 1);
  ASSERT_EQ(mapUndoMapRegisterList(list), 1);
  mapCloseMapRegisterList(list);
  EXPECT_EQ(kst::test::ReadText(file), before);
}

// A host that sets a Turkish locale (decimal comma, I folding to dotless i)
// reads the same list: names match without regard to case, numbers keep
// their points.
TEST_F(CrsList, ReadsTheSameUnderAForeignHostLocale) {
  std::u16string path = W(Path("host.xml"));
  HANDLE list = mapCreateMapRegisterListUn(path.c_str());
  ASSERT_NE(list, 0);
  // This system has an affine transformation and fractional numbers, so it exercises both name
  // matching and number parsing. It is written before the locale changes; only the reading runs
  // under the foreign one.
  ASSERT_EQ(AppendOwnSystem(list, u"Own"), 1);
  ASSERT_EQ(mapCommitMapRegisterList(list), 1);
  mapCloseMapRegisterList(list);
  std::string text = kst::test::ReadText(Path("host.xml"));
  size_t at = text.find("Type=\"Affine\"");
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, 13, "Type=\"AFFINE\"");
  kst::test::WriteText(Path("host.xml"), text);

  kst::test::ScopedHostLocale host("tr_TR", "UTF-8");
  KST_NEED(host.active(), "locales (" + host.why() + ")");
  list = mapOpenMapRegisterList(Path("host.xml").c_str());
  ASSERT_NE(list, 0);
  MAPREGISTEREX reg{};
  DATUMPARAM datum{};
  ELLIPSOIDPARAM e{};
  int kind = 0;
  LOCALTRANSFORM local{};
  EXPECT_EQ(mapMapRegisterListParametersPro(list, 1, &reg, &datum, &e, &kind, &local), 1);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(local.Value[2], 0.5);
  EXPECT_EQ(local.Value[4], -0.5);
  // A parser expecting a decimal comma would stop at the point and give 6378000.
  EXPECT_EQ(e.SemiMajorAxis, 6378000.5);
  EXPECT_DOUBLE_EQ(e.InverseFlattening, 1 / 300.25);
  mapCloseMapRegisterList(list);
}

// A two-system list is cut at every fifth byte and some cuts are damaged further. Opening may
// fail, but a list that does open must answer each call with a defined result.
TEST_F(CrsList, TruncatedAndCorruptedListsAreReadSafely) {
  std::u16string path = W(Path("full.xml"));
  HANDLE list = mapCreateMapRegisterListUn(path.c_str());
  MAPREGISTEREX gk = Register(1, 1);
  gk.AxisMeridian = 39 * kDeg;
  mapAppendMapRegisterListParameters(list, "GK", "c", 1, &gk, nullptr, nullptr);
  MAPREGISTEREX user = Register(2, 22);
  user.EllipsoideKind = 1000;
  ELLIPSOIDPARAM own{6378000, 0.003};
  DATUMPARAM datum{1, 2, 3, 4, 5, 6, 7e-6, 7, 0};
  mapAppendMapRegisterListParameters(list, "LCC", nullptr, 70002, &user, &datum, &own);
  mapCloseMapRegisterList(list);
  std::string text = kst::test::ReadText(Path("full.xml"));
  for (size_t cut = 0; cut < text.size(); cut += 5) {
    std::string damaged = text.substr(0, cut);
    // Odd cuts also get one byte overwritten in the middle: for cut 15, byte 7 becomes 15 * 37 =
    // 555, which is 43 modulo 256, a plus sign. Cut 0 is even, so the empty text is never indexed.
    if (cut % 2) damaged[cut / 2] = static_cast<char>(cut * 37);
    kst::test::WriteText(Path("cut.xml"), damaged);
    HANDLE h = mapOpenMapRegisterList(Path("cut.xml").c_str());
    if (!h) continue;
    // The full list has two systems, so 0 and 3 ask for numbers outside it on either side.
    for (int n = 0; n <= 3; ++n) {
      MAPREGISTEREX reg{};
      DATUMPARAM d{};
      ELLIPSOIDPARAM e{};
      int kind = 0;
      LOCALTRANSFORM local{};
      int r = mapMapRegisterListParametersPro(h, n, &reg, &d, &e, &kind, &local);
      EXPECT_TRUE(r == 0 || r == 1);
      char name[8];
      mapMapRegisterListName(h, n, name, sizeof name);
      // A length below the buffer size means the terminator lies within the eight bytes.
      EXPECT_LT(std::strlen(name), sizeof name);
    }
    mapSeekMapRegisterListByEPSG(h, 70002);
    // Nothing was edited, so this also covers undo on a list without pending changes.
    mapUndoMapRegisterList(h);
    mapCloseMapRegisterList(h);
  }
}

}  // namespace
