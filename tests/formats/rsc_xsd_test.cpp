// The classifier written as an XML schema of its feature types: the file
// is well-formed XML (xmllint is the judge), its code lists hold the kinds
// of each layer, and the element texts follow the semantics' types.
#include <gtest/gtest.h>

#include <string>

#include "common/opened_rsc.h"
#include "common/oracle.h"
#include "common/test_paths.h"
#include "formats/kst_rsc_xsd.h"
#include "kstmap/rsc.h"
#include "platform/kst_text.h"

namespace kst::test {
namespace {

// The small classifier with a few more semantics and a kind that is a later
// member of a series (left out of the code lists).
RscFileLayout SchemaClassifier() {
  RscFileLayout s = SmallClassifier();
  RscSemanticLayout height = SemanticLayout(5400, 1, "Height \"abs\" & <rel>", "5400", 8);
  height.decimals = 2;
  s.semantics.push_back(height);
  s.semantics.push_back(SemanticLayout(7, 1, "Floors", "FLOORS", 4));
  RscSemanticLayout many = SemanticLayout(8, 0, "Note", "NOTE", 32);
  many.repeat = 1;
  s.semantics.push_back(many);
  RscKindLayout second = KindLayout(62131000, "L2", "Road, second member", 0, 1);
  second.seriesNumber = 2;
  s.kinds.push_back(second);
  s.layers[1].semantics = {9, 5400, 8};
  s.layers[2].semantics = {9, 4, 7};
  return s;
}

class RscXsdTest : public testing::Test {
 protected:
  RscXsdTest() : rsc_(SchemaClassifier(), 0, "25k") {}

  std::string Save(const char16_t* groups, int groupsOnly, const char16_t* prefix = nullptr,
                   const char16_t* annotation = nullptr) {
    const std::u16string path = Utf8ToUtf16(dir_.file("out.xsd"));
    EXPECT_EQ(mapRscSaveToXSDPro(reinterpret_cast<HRSC>(rsc_.get()), path.c_str(), groups, annotation, groupsOnly,
                                 prefix),
              1);
    return ReadText(dir_.file("out.xsd"));
  }

  std::u16string Groups(const std::string& text) {
    WriteText(dir_.file("groups.xml"), text);
    return Utf8ToUtf16(dir_.file("groups.xml"));
  }

  OpenedRsc rsc_;
  ScratchDir dir_{"xsd"};
};

// The enumerations of one code list, as "value local objkey" lines.
std::string CodeList(const std::string& xsd, const std::string& type) {
  const std::string head = "<xsd:element name=\"" + type + "Code\">";
  size_t at = xsd.find(head);
  if (at == std::string::npos) return "missing";
  const size_t end = xsd.find("</xsd:restriction>", at);
  std::string list;
  for (size_t p = xsd.find("value=\"", at); p != std::string::npos && p < end; p = xsd.find("value=\"", p + 1)) {
    const size_t v = p + 7;
    list += xsd.substr(v, xsd.find('"', v) - v);
    const size_t key = xsd.find(":objkey=\"", p) + 9;
    list += " " + xsd.substr(key, xsd.find('"', key) - key) + ";";
  }
  return list;
}

TEST_F(RscXsdTest, WellFormedSchemaWithTheKindsOfEachLayer) {
  ASSERT_TRUE(rsc_.ok());
  const std::string xsd = Save(nullptr, 1, nullptr, u"Карта \"25k\" <test>");
  ASSERT_GE(xsd.size(), 3u);
  EXPECT_EQ(xsd.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(xsd.substr(3, 39), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  EXPECT_NE(xsd.find("<xsd:annotation><xsd:documentation>Карта &quot;25k&quot; &lt;test&gt;</xsd:documentation>"),
            std::string::npos);
  EXPECT_EQ(xsd.substr(xsd.size() - 13), "</xsd:schema>");
  // The prefix comes from the file name 25k.rsc.
  EXPECT_NE(xsd.find(" xmlns:_25k=\""), std::string::npos);
  // One type per layer, kinds in object-table order; the series member
  // numbered 2 is left out.
  EXPECT_EQ(CodeList(xsd, "ROADS"), "31410000 P1;62131000 L1;");
  EXPECT_EQ(CodeList(xsd, "HYDRO"), "71111110 A1;91000000 T1;");
  EXPECT_NE(xsd.find("<xsd:enumeration value=\"31410000\" _25k:username=\"Колодец питьевой\" _25k:local=\"point\""),
            std::string::npos);
  EXPECT_NE(xsd.find("<xsd:complexType name=\"ROADSType\">"), std::string::npos);
  EXPECT_NE(xsd.find("<xsd:element name=\"ROADS\" type=\"_25k:ROADSType\" substitutionGroup=\"gml:_Feature\" "
                     "_25k:username=\"Roads and wells\"/>\n"),
            std::string::npos);
  KST_NEED(HasProgram("xmllint"), "libxml2-utils (xmllint)");
  EXPECT_EQ(CommandOutput("xmllint --noout '" + dir_.file("out.xsd") + "' 2>&1; echo rc=$?"), "rc=0\n");
}

TEST_F(RscXsdTest, SemanticElementsFollowTheirTypes) {
  ASSERT_TRUE(rsc_.ok());
  const std::string xsd = Save(nullptr, 1, u"m");
  struct Case {
    const char* text;
  } cases[] = {
      // A numeric semantic with decimals, a name beginning with a digit and
      // characters that need entities.
      {"<xsd:element name=\"_5400\" type=\"xsd:double\" m:username=\"Height &quot;abs&quot; &amp; &lt;rel&gt;\"/>\n"},
      {"<xsd:element name=\"FLOORS\" type=\"xsd:integer\" m:username=\"Floors\"/>\n"},
      {"<xsd:element name=\"NAME\" type=\"xsd:string\" m:username=\"Name\"/>\n"},
      // A numeric semantic with a value list is an enumeration that ends
      // without a line feed.
      {"<xsd:element name=\"DEPTH\" m:username=\"Глубина\"><xsd:simpleType><xsd:restriction base=\"xsd:string\">\n"
       "\t<xsd:enumeration value=\"Shallow water\" m:valuecode=\"1\"/>\n"
       "\t<xsd:enumeration value=\"Deep\" m:valuecode=\"2\"/>\n"
       "</xsd:restriction></xsd:simpleType></xsd:element><xsd:element"},
      // References in the feature types: the digit rule, repetition.
      {"\t<xsd:element ref=\"m:_5400\" minOccurs=\"0\" maxOccurs=\"1\"/>\n"},
      {"\t<xsd:element ref=\"m:NOTE\" minOccurs=\"0\" maxOccurs=\"unbounded\"/>\n"},
  };
  for (const Case& c : cases) EXPECT_NE(xsd.find(c.text), std::string::npos) << c.text;
}

TEST_F(RscXsdTest, PrefixFromTheNameOrGiven) {
  ASSERT_TRUE(rsc_.ok());
  EXPECT_EQ(XsdPrefixOf(rsc_.get(), nullptr), "_25k");
  EXPECT_EQ(XsdPrefixOf(rsc_.get(), u""), "_25k");
  EXPECT_EQ(XsdPrefixOf(rsc_.get(), u"x.temp"), "x");
  EXPECT_EQ(XsdPrefixOf(rsc_.get(), u"abc"), "abc");
  OpenedRsc roads(SchemaClassifier(), 0, "roads.temp");
  ASSERT_TRUE(roads.ok());
  EXPECT_EQ(XsdPrefixOf(roads.get(), nullptr), "roads");
}

TEST_F(RscXsdTest, GroupsOfLayers) {
  ASSERT_TRUE(rsc_.ok());
  const std::u16string groups = Groups(
      "<?xml version=\"1.0\"?>\n<groups>"
      "<segment name=\"Water\" username=\"Вода &amp; дороги\"><add key=\"hydro\"/><add key=\"ROADS\"/>"
      "<add key=\"NONE\"/></segment>"
      "<segment name=\"Empty\" username=\"x\"><add key=\"NONE\"/></segment>"
      "</groups>");
  std::string xsd = Save(groups.c_str(), 1);
  EXPECT_EQ(CodeList(xsd, "Water"), "31410000 P1;62131000 L1;71111110 A1;91000000 T1;");
  EXPECT_EQ(CodeList(xsd, "ROADS"), "missing");
  EXPECT_EQ(CodeList(xsd, "SYS"), "missing");
  EXPECT_EQ(CodeList(xsd, "Empty"), "missing");
  // Semantics of the group's layers in layer order, each once.
  const size_t type = xsd.find("<xsd:complexType name=\"WaterType\">");
  ASSERT_NE(type, std::string::npos);
  const std::string body = xsd.substr(type, xsd.find("</xsd:complexType>", type) - type);
  EXPECT_EQ(body.find("ref=\"_25k:ObjectKey\""), body.rfind("ref=\"_25k:ObjectKey\""));
  EXPECT_LT(body.find("ref=\"_25k:NAME\""), body.find("ref=\"_25k:DEPTH\""));
  EXPECT_LT(body.find("ref=\"_25k:DEPTH\""), body.find("ref=\"_25k:_5400\""));
  EXPECT_EQ(body.find("ref=\"_25k:NAME\""), body.rfind("ref=\"_25k:NAME\""));
  EXPECT_NE(xsd.find("substitutionGroup=\"gml:_Feature\" _25k:username=\"Вода &amp; дороги\"/>"), std::string::npos);
  EXPECT_NE(xsd.find("\t<xsd:enumeration value=\"71111110\""), std::string::npos);  // grouped: with a tab

  // Not only grouped: the other layers follow as their own types.
  xsd = Save(groups.c_str(), 0);
  EXPECT_NE(CodeList(xsd, "Water"), "missing");
  EXPECT_NE(CodeList(xsd, "SYS"), "missing");
  EXPECT_EQ(CodeList(xsd, "ROADS"), "missing");

  // A first child that is not a segment: no groups, and with groupsOnly
  // only the semantic elements; a missing file: every layer.
  const std::u16string none = Groups("<groups><other/><segment name=\"W\"><add key=\"ROADS\"/></segment></groups>");
  xsd = Save(none.c_str(), 1);
  EXPECT_EQ(xsd.find("<xsd:complexType"), std::string::npos);
  EXPECT_NE(xsd.find("name=\"_5400\""), std::string::npos);
  const std::u16string missing = Utf8ToUtf16(dir_.file("absent.xml"));
  xsd = Save(missing.c_str(), 1);
  EXPECT_NE(CodeList(xsd, "ROADS"), "missing");
}

TEST_F(RscXsdTest, RefusedNames) {
  ASSERT_TRUE(rsc_.ok());
  HRSC h = reinterpret_cast<HRSC>(rsc_.get());
  EXPECT_EQ(mapRscSaveToXSD(h, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(mapRscSaveToXSD(0, u"x.xsd", nullptr, nullptr), 0);
  const std::u16string folder = Utf8ToUtf16(dir_.file("no/such/folder/out.xsd"));
  EXPECT_EQ(mapRscSaveToXSDEx(h, folder.c_str(), nullptr, nullptr, 0), 0);
  const std::u16string itself = Utf8ToUtf16(dir_.path());
  EXPECT_EQ(mapRscSaveToXSD(h, itself.c_str(), nullptr, nullptr), 0);
}

}  // namespace
}  // namespace kst::test
