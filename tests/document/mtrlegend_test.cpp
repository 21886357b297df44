// Legends of the height palette and of quality matrices: the XML bytes
// (CR LF, escaped picture path), judged also by xmllint; the pictures in
// their size folders, judged by pngcheck and by ImageMagick's identify
// (sizes and the swatch colour); clamped sizes; and the calls that must
// answer 0 and leave no legend behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "document/doc_fixture.h"
#include "document/kst_kestrum.h"
#include "kstmap.h"
#include "platform/kst_file.h"

namespace kst::test {
namespace {

// Elements per side: at 5 m each the matrix covers 80 x 80 m.
constexpr int kCount = 16;

// The smallest header the tests need. No element is ever written, so the legends depend on the
// palette and range set later, not on stored heights.
BUILDMTW Record() {
  BUILDMTW b{};
  b.RecordLength = sizeof b;
  b.SkipSpaceCheck = 1;
  b.LocationX = 1000;
  b.LocationY = 2000;
  b.WidthMeters = b.HeightMeters = kCount * 5.0;
  b.MeterInElement = 5;
  b.ElementBytes = 2;
  b.HeightUnit = 1;  // decimetres
  b.MtrType = 1;
  b.UserLabel = 1;
  b.Scale = 10000;
  return b;
}

// COLORREF keeps red in the low byte, so 0x0000FF is red and 0xFF0000 blue. The fourth colour has
// three different channels, so any swap of channels shows in its swatch.
const COLORREF kPalette[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0x3080C0};

// The colour as identify prints a pixel: red, green, blue, then FF for opaque. 0x3080C0 gives
// C08030FF.
std::string Hex(COLORREF c) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X%02X%02XFF", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  return text;
}

// Each test starts with doc_ open on a height matrix of four colours over 0..100 m, and writes its
// legends under folder_.
class MtrLegendTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // The space, & and angle brackets are deliberate: they force escaping in the XML path and
    // quoting in the shell commands below.
    folder_ = dir_.file("leg & <x>");
    ASSERT_EQ(mkdir(folder_.c_str(), 0755), 0);
    const std::u16string path = U(dir_.file("relief.mtw"));
    BUILDMTW b = Record();
    HMAP made = mapCreateMtwUn(path.c_str(), &b, nullptr);
    ASSERT_NE(made, 0);
    // The creating document is closed before the file is opened again, so doc_ is the one handle
    // TearDown has to close.
    mapCloseData(made);
    doc_ = mapOpenMtrUn(path.c_str(), 0);
    ASSERT_NE(doc_, 0);
    ASSERT_EQ(mapSetMtrPalette(doc_, kPalette, 4), 1);
    // 100 m over 4 colours gives the 25 m steps expected in the height legend.
    ASSERT_EQ(mapSetMtrHeightRange(doc_, 0, 100), 1);
  }
  void TearDown() override {
    // doc_ is still 0 when an assertion stopped SetUp early, since gtest runs TearDown even then.
    if (doc_) mapCloseData(doc_);
    DocumentTest::TearDown();
  }
  std::string In(const std::string& name) const { return folder_ + "/" + name; }
  // True for a file or a folder, as the tests ask about size folders as well as pictures and
  // legends.
  bool Exists(const std::string& path) const { return FileExists(U(path)) || FolderExists(U(path)); }

  // Every picture of count entries in the size folder: pngcheck passes,
  // identify gives the size and the entry's colour, opaque.
  void ExpectPictures(int size, int count, const COLORREF* colours) {
    // Pictures are numbered from 1 and colours from 0, so 1.png must show colours[0].
    for (int i = 1; i <= count; ++i) {
      const std::string png = In(std::to_string(size) + "/" + std::to_string(i) + ".png");
      SCOPED_TRACE(png);
      ASSERT_TRUE(Exists(png));
      if (::kst::test::Wanted(HasProgram("pngcheck"), "pngcheck")) {
        EXPECT_EQ(std::system(("pngcheck -q '" + png + "' >/dev/null").c_str()), 0);
      }
      if (::kst::test::Wanted(HasProgram("identify"), "imagemagick (identify)")) {
        EXPECT_EQ(CommandOutput("identify -format '%w %h' '" + png + "'"),
                  std::to_string(size) + " " + std::to_string(size));
        // Opposite corners, p{0,0} and for size 40 p{39,39}, must both have the entry's colour:
        // the swatch fills the picture to its edges, without a frame or transparent rim.
        const std::string corners = "%[hex:p{0,0}] %[hex:p{" + std::to_string(size - 1) + "," +
                                    std::to_string(size - 1) + "}]";
        EXPECT_EQ(CommandOutput("identify -format '" + corners + "' '" + png + "'"),
                  Hex(colours[i - 1]) + " " + Hex(colours[i - 1]));
      }
    }
  }
  std::string folder_;
  HMAP doc_ = 0;
};

TEST_F(MtrLegendTest, HeightLegendBytesAndPictures) {
  const std::string xml = In("legend.xml");
  // This path only goes into the ImgPath attribute. The pictures themselves are looked for in size
  // folders beside the XML file.
  const std::string images = folder_ + "/pics";
  ASSERT_EQ(mapCreateMtrLegendToXML(doc_, U(xml).c_str(), U(images).c_str(), 40), 1);
  std::string path = images;
  // The ampersand is replaced first, otherwise the & of a fresh &lt; would be escaped again. Each
  // search resumes after the inserted text, because &amp; itself contains the & being sought and
  // the loop would never end.
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"&", "&amp;"}, {"<", "&lt;"}, {">", "&gt;"}})
    for (size_t at = path.find(from); at != std::string::npos; at = path.find(from, at + to.size()))
      path.replace(at, from.size(), to);
  // Bounds are seven characters wide with three decimals, followed by the UTF-8 bytes of the
  // Cyrillic metre sign. Lines end in CR LF, except that nothing follows the closing tag.
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<MatrixLegend ImgPath=\"" + path + "\">\r\n"
      "<Item Number=\"1\" Image=\"1.png\" Description=\"  0.000 \xD0\xBC  -  25.000 \xD0\xBC\"/>\r\n"
      "<Item Number=\"2\" Image=\"2.png\" Description=\" 25.000 \xD0\xBC  -  50.000 \xD0\xBC\"/>\r\n"
      "<Item Number=\"3\" Image=\"3.png\" Description=\" 50.000 \xD0\xBC  -  75.000 \xD0\xBC\"/>\r\n"
      "<Item Number=\"4\" Image=\"4.png\" Description=\" 75.000 \xD0\xBC  - 100.000 \xD0\xBC\"/>\r\n"
      "</MatrixLegend>";
  EXPECT_EQ(ReadText(xml), expected);
  if (::kst::test::Wanted(HasProgram("xmllint"), "libxml2-utils (xmllint)")) { EXPECT_EQ(std::system(("xmllint --noout '" + xml + "'").c_str()), 0); }
  // The requested 40 is made in addition to the sizes 16, 24 and 32.
  for (const int size : {16, 24, 32, 40}) ExpectPictures(size, 4, kPalette);
}

TEST_F(MtrLegendTest, PictureSizesAreClamped) {
  struct Case {
    int size;
    std::vector<int> folders;
  };
  // 2000 is cut to 1024, while zero and negative sizes add no fourth folder.
  for (const Case& c : {Case{2000, {16, 24, 32, 1024}}, Case{0, {16, 24, 32}}, Case{-5, {16, 24, 32}}}) {
    SCOPED_TRACE(c.size);
    // Adding 10 gives the folders s2010, s10 and s5, so every case starts in an empty folder of
    // its own and no name has a minus sign.
    const std::string sub = folder_ + "/s" + std::to_string(c.size + 10);
    ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
    ASSERT_EQ(mapCreateMtrLegendToXML(doc_, U(sub + "/l.xml").c_str(), u"p", c.size), 1);
    std::vector<int> found;
    // 0 and 2000 are probed to catch a folder named after the unclamped size. 4.png is the last
    // entry, so finding it means the numbering reached the end.
    for (const int size : {0, 16, 24, 32, 1024, 2000})
      if (Exists(sub + "/" + std::to_string(size) + "/4.png")) found.push_back(size);
    EXPECT_EQ(found, c.folders);
  }
  if (::kst::test::Wanted(HasProgram("identify"), "imagemagick (identify)")) {
    EXPECT_EQ(CommandOutput("identify -format '%w %h' '" + folder_ + "/s2010/1024/1.png'"), "1024 1024");
  }
}

TEST_F(MtrLegendTest, QualityLegendUsesTheDiapason) {
  // A quality matrix from the height matrix: limits 10..40 m (Minimum 10),
  // diapason 12, 20, 28, 40.
  const double limits[4] = {12, 20, 28, 40};
  ASSERT_EQ(mapConvertMatrix(U(dir_.file("relief.mtw")).c_str(), 10, 40, 4, 2, kPalette, limits), 1);
  const HMAP quality = mapOpenDataUn(U(dir_.file("relief.mtq")).c_str(), 0);
  ASSERT_NE(quality, 0);
  const std::string xml = In("quality.xml");
  // Matrix numbers start at 1 and this document holds one quality matrix, so 0 and 2 are both out
  // of range.
  EXPECT_EQ(mapCreateMtqLegendToXML(quality, 0, U(xml).c_str(), u"q", 0), 0);
  EXPECT_EQ(mapCreateMtqLegendToXML(quality, 2, U(xml).c_str(), u"q", 0), 0);
  EXPECT_EQ(mapCreateMtrLegendToXML(quality, U(xml).c_str(), u"q", 0), 0);  // no height matrix
  EXPECT_FALSE(Exists(xml));
  // 24 is already one of the standard sizes, so no further folder is expected.
  ASSERT_EQ(mapCreateMtqLegendToXML(quality, 1, U(xml).c_str(), u"q", 24), 1);
  // Each class runs from the previous limit to its own, the first from the matrix minimum: 10 to
  // 12, then 12 to 20. Unlike heights, these bounds have two decimals and no unit.
  EXPECT_EQ(ReadText(xml),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            "<MatrixLegend ImgPath=\"q\">\r\n"
            "<Item Number=\"1\" Image=\"1.png\" Description=\"  10.00  -   12.00\"/>\r\n"
            "<Item Number=\"2\" Image=\"2.png\" Description=\"  12.00  -   20.00\"/>\r\n"
            "<Item Number=\"3\" Image=\"3.png\" Description=\"  20.00  -   28.00\"/>\r\n"
            "<Item Number=\"4\" Image=\"4.png\" Description=\"  28.00  -   40.00\"/>\r\n"
            "</MatrixLegend>");
  if (::kst::test::Wanted(HasProgram("xmllint"), "libxml2-utils (xmllint)")) { EXPECT_EQ(std::system(("xmllint --noout '" + xml + "'").c_str()), 0); }
  for (const int size : {16, 24, 32}) ExpectPictures(size, 4, kPalette);
  mapCloseData(quality);
}

TEST_F(MtrLegendTest, FailuresAnswerZeroAndLeaveNoLegend) {
  const std::u16string xml = U(In("legend.xml"));
  EXPECT_EQ(mapCreateMtrLegendToXML(0, xml.c_str(), u"p", 0), 0);
  EXPECT_EQ(mapCreateMtrLegendToXML(doc_, nullptr, u"p", 0), 0);
  EXPECT_EQ(mapCreateMtrLegendToXML(doc_, u"", u"p", 0), 0);
  EXPECT_EQ(mapCreateMtrLegendToXML(doc_, xml.c_str(), nullptr, 0), 0);
  EXPECT_EQ(mapCreateMtrLegendToXML(doc_, xml.c_str(), u"", 0), 0);
  EXPECT_EQ(mapCreateMtqLegendToXML(doc_, 1, xml.c_str(), u"p", 0), 0);  // no quality matrix
  // A missing folder: nothing written.
  EXPECT_EQ(mapCreateMtrLegendToXML(doc_, U(In("none/legend.xml")).c_str(), u"p", 0), 0);
  EXPECT_FALSE(Exists(In("none")));
  EXPECT_FALSE(Exists(In("legend.xml")));
  // Some refused calls above had a usable XML path, so this shows that they made no picture folder
  // either.
  EXPECT_FALSE(Exists(In("16")));

  // A picture folder that cannot be made: 0, and no XML file.
  WriteText(In("24"), "a file where the folder goes");
  EXPECT_EQ(mapCreateMtrLegendToXML(doc_, xml.c_str(), u"p", 0), 0);
  EXPECT_FALSE(Exists(In("legend.xml")));
  // An earlier legend stays as it was when a later call fails.
  std::remove(In("24").c_str());
  // With the blocking file removed the same call succeeds, which leaves a legend and the standard
  // folders in place for the next step.
  ASSERT_EQ(mapCreateMtrLegendToXML(doc_, xml.c_str(), u"p", 0), 1);
  const std::string before = ReadText(In("legend.xml"));
  // 30 is not a standard size, so only the folder for the requested size is blocked this time.
  WriteText(In("30"), "a file where the folder goes");
  // The image path differs from the earlier call, so a rewritten legend could not have the same
  // bytes as before.
  EXPECT_EQ(mapCreateMtrLegendToXML(doc_, xml.c_str(), u"other", 30), 0);
  EXPECT_EQ(ReadText(In("legend.xml")), before);
}

}  // namespace
}  // namespace kst::test
