// Legend XML files with PNG sign images: xmllint and Python's ElementTree
// judge the XML (escaped names, element names that are valid), pngcheck
// and Pillow the images (RGBA of the size, alpha 0 exactly at the colour
// key); keys that are no file names make no image and nothing is written
// outside the chosen folders; a second call writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "common/oracle.h"
#include "common/paint_picture.h"
#include "common/test_paths.h"
#include "doc_fixture.h"
#include "kstmap.h"
#include "platform/kst_file.h"

namespace kst {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPython = "/usr/bin/python3";

class LegendXml : public test::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    messages_ = test::ReadyPaintTest();
    test::RscFileLayout rsc = test::PaintClassifier();
    rsc.kinds[16].name = "Road <main> & \"side\"";
    rsc.layers[2].key = "1 hydro";
    rsc.layers[2].name = "Water & <shore>";
    for (const char* key : {"../evil", "a/b", "c\x01" "d", "q'uote"})
      rsc.kinds.push_back(test::KindLayout(990000 + unsigned(rsc.kinds.size()), key, "Odd", 0, 1));
    rsc.kinds.back().function = 128;
    rsc.kinds.back().params = {0x000000FF, 500};
    const std::string map = Map("valley.map", 100000);
    test::WriteBytes(dir_.file("map.rsc"), rsc.Build());
    doc_ = mapOpenDataUn(U(map).c_str(), 0);
    ASSERT_NE(doc_, 0);
  }
  void TearDown() override {
    if (doc_) mapCloseData(doc_);
    SetMessageEnable(messages_);
    DocumentTest::TearDown();
  }
  // Every file under the scratch folder with its modification time.
  std::map<std::string, fs::file_time_type> Files() {
    std::map<std::string, fs::file_time_type> out;
    for (const auto& e : fs::recursive_directory_iterator(dir_.path()))
      if (e.is_regular_file()) out[fs::relative(e.path(), dir_.path()).string()] = e.last_write_time();
    return out;
  }
  static std::string Run(const std::string& command) { return test::CommandOutput(command + " 2>&1; echo rc=$?"); }
  HMAP doc_ = 0;
  int messages_ = 0;
};

// The keyed kinds of the classifier whose keys are file names.
const std::set<std::string> kImageKeys = {"S1",  "S2",  "S3",  "S4",  "S5", "S6", "S7",   "S8",   "S9",
                                          "S10", "S11", "S12", "S13", "S14", "S15", "P1", "L1", "A1",
                                          "T1",  "AREA", "RED", "BLUE", "q'uote"};

TEST_F(LegendXml, XmlAndImagesPassTheirCheckers) {
  fs::create_directories(dir_.file("legend"));
  const std::string xml = dir_.file("legend/legend.xml");
  const std::map<std::string, fs::file_time_type> before = Files();
  ASSERT_EQ(mapCreateLegendFromXMLEx(doc_, 0, 0, U(xml).c_str(), U(dir_.file("img")).c_str(), 1, 48, 0xFFFFFF), 1);
  const std::map<std::string, fs::file_time_type> made = Files();

  // Images in legend/<size>/ffffff/ for the four sizes, one per safe key;
  // nothing else is written but the XML.
  std::set<std::string> want = {"legend/legend.xml"};
  for (int w : {16, 24, 32, 48})
    for (const std::string& key : kImageKeys) want.insert("legend/" + std::to_string(w) + "/ffffff/" + key + ".png");
  std::set<std::string> got;
  for (const auto& [name, time] : made)
    if (!before.count(name)) got.insert(name);
  EXPECT_EQ(got, want);

  if (::kst::test::Wanted(test::HasProgram("xmllint"), "libxml2-utils (xmllint)")) {
    EXPECT_EQ(Run("xmllint --noout '" + xml + "'"), "rc=0\n");
  }
  const std::string text = test::ReadText(xml);
  EXPECT_NE(text.find("Road &lt;main&gt; &amp; &quot;side&quot;"), std::string::npos) << text;
  EXPECT_NE(text.find("Image=\"../evil.png\""), std::string::npos);
  EXPECT_NE(text.find("<Layer2 Description=\"Water &amp; &lt;shore&gt;\">"), std::string::npos) << text;
  if (fs::exists(kPython)) {
    const std::string script = dir_.file("check_xml.py");
    test::WriteText(script,
                    "import sys, xml.etree.ElementTree as ET\n"
                    "root = ET.parse(sys.argv[1]).getroot()\n"
                    "assert root.tag == 'MapLegend', root.tag\n"
                    "items = {i.get('Key'): i for layer in root for i in layer}\n"
                    "assert items['L1'].get('Description') == 'Road <main> & \"side\"'\n"
                    "assert items['../evil'].get('Image') == '../evil.png'\n"
                    "assert items['c d'].get('Local') == '0'\n"
                    "assert [l.tag for l in root] == ['SYS', 'ROADS', 'Layer2'], [l.tag for l in root]\n"
                    "print('ok')\n");
    EXPECT_EQ(Run(std::string(kPython) + " '" + script + "' '" + xml + "'"), "ok\nrc=0\n");
  }
  if (::kst::test::Wanted(test::HasProgram("pngcheck"), "pngcheck")) {
    for (int w : {16, 24, 32, 48})
      EXPECT_EQ(Run("cd '" + dir_.file("legend/" + std::to_string(w) + "/ffffff") + "' && pngcheck -v *.png >/dev/null"),
                "rc=0\n")
          << w;
  }
  if (fs::exists(kPython) && test::CommandOutput(std::string(kPython) + " -c 'import PIL' 2>&1").empty()) {
    // RGBA of the folder's size; alpha 0 exactly where the pixel is white;
    // the area and line samples have pixels of their colours.
    const std::string script = dir_.file("check_png.py");
    test::WriteText(script,
                    "import sys, glob, os\n"
                    "from PIL import Image\n"
                    "coloured = 0\n"
                    "for w in (16, 24, 32, 48):\n"
                    "  for f in glob.glob(os.path.join(sys.argv[1], str(w), 'ffffff', '*.png')):\n"
                    "    im = Image.open(f)\n"
                    "    assert im.mode == 'RGBA' and im.size == (w, w), (f, im.mode, im.size)\n"
                    "    for r, g, b, a in im.getdata():\n"
                    "      assert (a == 0) == ((r, g, b) == (255, 255, 255)), (f, r, g, b, a)\n"
                    "      assert a in (0, 255)\n"
                    "      coloured += (r, g, b) in ((0, 255, 0), (255, 0, 0), (0, 0, 255))\n"
                    "assert coloured > 0\n"
                    "print('ok')\n");
    EXPECT_EQ(Run(std::string(kPython) + " '" + script + "' '" + dir_.file("legend") + "'"), "ok\nrc=0\n");
  }

  // A second call writes nothing.
  const std::map<std::string, fs::file_time_type> checked = Files();
  ASSERT_EQ(mapCreateLegendFromXMLEx(doc_, 0, 0, U(xml).c_str(), U(dir_.file("img")).c_str(), 1, 48, 0xFFFFFF), 1);
  EXPECT_EQ(Files(), checked);
}

// Without an XML name and with size 64 only 64-pixel images are made,
// directly in the image path; with size 0 in its size folders, without a
// key folder.
TEST_F(LegendXml, ImagesWithoutXml) {
  const std::string img = dir_.file("img");
  ASSERT_EQ(mapCreateLegendFromXMLEx(doc_, 0, 0, nullptr, U(img).c_str(), 0, 64, 0), 1);
  std::set<std::string> got;
  for (const auto& [name, time] : Files())
    if (name.rfind("img/", 0) == 0) got.insert(name);
  std::set<std::string> want;
  for (const std::string& key : kImageKeys) want.insert("img/" + key + ".png");
  EXPECT_EQ(got, want);
  ASSERT_EQ(mapCreateLegendFromXML(doc_, 0, 0, nullptr, U(dir_.file("sized")).c_str(), 0, 0), 1);
  EXPECT_TRUE(fs::exists(dir_.file("sized/24/P1.png")));
  ASSERT_EQ(mapCreateLegendFromXMLEx(doc_, 0, 0, nullptr, U(dir_.file("keyed")).c_str(), 0, 0, 0xFFFFFF), 1);
  EXPECT_TRUE(fs::exists(dir_.file("keyed/32/P1.png")));
}

// With a selection and useAll 0 the XML lists only the selected layers and
// kinds, and no image is made; bad arguments and an XML file that cannot
// be written give 0, and a write that fails leaves no cut file behind.
TEST_F(LegendXml, FilteredXmlAndFailures) {
  HSELECT select = mapCreateSiteSelectContext(doc_, 0);
  mapSelectLayer(select, -1, 0);
  mapSelectLayer(select, 1, 1);
  mapSelectObject(select, -1, 0);
  mapSelectObject(select, 16, 1);
  const std::string xml = dir_.file("filtered.xml");
  ASSERT_EQ(mapCreateLegendFromXML(doc_, 0, select, U(xml).c_str(), U(dir_.file("img")).c_str(), 0, 0), 1);
  const std::string text = test::ReadText(xml);
  EXPECT_NE(text.find("Key=\"P1\""), std::string::npos) << text;
  EXPECT_EQ(text.find("Key=\"L1\""), std::string::npos) << text;
  EXPECT_EQ(text.find("<SYS"), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(dir_.file("16")));
  EXPECT_FALSE(fs::exists(dir_.file("img")));
  mapDeleteSelectContext(select);

  EXPECT_EQ(mapCreateLegendFromXML(0, 0, 0, U(xml).c_str(), u"img", 1, 0), 0);
  EXPECT_EQ(mapCreateLegendFromXML(doc_, 0, 0, U(xml).c_str(), nullptr, 1, 0), 0);
  EXPECT_EQ(mapCreateLegendFromXML(doc_, 0, 0, U(xml).c_str(), u"", 1, 0), 0);
  EXPECT_EQ(mapCreateLegendFromXML(doc_, 0, 0, U(dir_.file("no/such/x.xml")).c_str(), u"img", 1, 0), 0);

  // The first write of the file fails: no file is left, and the next call
  // makes it whole.
  const std::string cut = dir_.file("cut.xml");
  SetWriteFault(WriteFault::kFail, 1);
  EXPECT_EQ(mapCreateLegendFromXMLEx(doc_, 0, 0, U(cut).c_str(), U(dir_.file("img")).c_str(), 0, 0, 0), 0);
  ClearWriteFault();
  EXPECT_FALSE(fs::exists(cut));
  ASSERT_EQ(mapCreateLegendFromXMLEx(doc_, 0, 0, U(cut).c_str(), U(dir_.file("img")).c_str(), 0, 0, 0), 1);
  EXPECT_EQ(test::ReadText(cut).substr(test::ReadText(cut).size() - 12), "</MapLegend>");
}

}  // namespace
}  // namespace kst
