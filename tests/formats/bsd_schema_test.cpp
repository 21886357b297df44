// Feature-type schemas read back onto a classifier: the schema that the
// classifier's writer gives maps every kind and semantic back; hand-made
// schemas show the prefix, namespace and code-list rules; broken schemas
// are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "common/opened_rsc.h"
#include "common/test_paths.h"
#include "formats/kst_bsd_schema.h"
#include "formats/kst_schema_text.h"
#include "kstmap/gml.h"
#include "kstmap/rsc.h"
#include "platform/kst_text.h"
#include "select/kst_mapselect.h"

namespace kst::test {
namespace {

// Starts from the shared small classifier and adds the cases the tests rest on: a second pair of
// semantics to tell types apart and two kinds with one external code. Expectations further down,
// such as {9, 5400} or the two kinds of code 710, depend on these values, so change them together.
RscFileLayout ReadBackClassifier() {
  RscFileLayout s = SmallClassifier();
  s.kinds[18].code = 91000001;  // the label apart from the sheet frame
  // The key "5400" starts with a digit, which an XML name cannot do. The hand-made schema below
  // therefore spells the element "_5400" and expects code 5400 back.
  s.semantics.push_back(SemanticLayout(5400, 1, "Height", "5400", 8));
  // Both layers hold semantic 9 and differ in the second one, so a kind mapped to the wrong one of
  // these two types shows up when the semantic lists are compared.
  s.layers[1].semantics = {9, 5400};
  s.layers[2].semantics = {9, 4};
  // Two more kinds sharing the external code 710.
  s.kinds.push_back(KindLayout(710, "W1", "Well one", 2, 1));
  s.kinds.push_back(KindLayout(710, "W2", "Well two", 2, 2));
  return s;
}

// Each test gets its own opened classifier and scratch directory. The constructor cannot report a
// failed open, so every test asserts rsc_.ok() before it uses the handle.
class BsdSchemaTest : public testing::Test {
 protected:
  BsdSchemaTest() : rsc_(ReadBackClassifier(), 0, "map") {}

  std::u16string Write(const std::string& name, const std::string& text) {
    WriteText(dir_.file(name), text);
    return Utf8ToUtf16(dir_.file(name));
  }
  // The handle is the classifier's own address in another type. It stays owned by rsc_ and must
  // not outlive the fixture.
  HRSC Handle() { return reinterpret_cast<HRSC>(rsc_.get()); }

  OpenedRsc rsc_;
  ScratchDir dir_{"bsd"};
};

// A schema the host never closed is freed when the library is unloaded:
// under the leak checker the process would otherwise end with its
// failure code.
TEST_F(BsdSchemaTest, SchemasLeftOpenAreFreedAtUnload) {
  ASSERT_TRUE(rsc_.ok());
  const std::u16string path = Utf8ToUtf16(dir_.file("open.xsd"));
  ASSERT_EQ(mapRscSaveToXSD(Handle(), path.c_str(), nullptr, nullptr), 1);
  // The statement runs in a child process, so the two unclosed schemas never exist in the parent.
  // std::exit matters here: it runs the cleanup of static objects, which an abrupt end would skip.
  // Code 3 tells a failed open apart from a failure during cleanup.
  EXPECT_EXIT(
      {
        const bool opened = gmlOpenProEx(path.c_str(), Handle()) != 0 && gmlOpenProEx(path.c_str(), Handle()) != 0;
        std::exit(opened ? 0 : 3);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(BsdSchemaTest, TheClassifiersOwnSchemaMapsEveryKindAndSemanticBack) {
  ASSERT_TRUE(rsc_.ok());
  const std::u16string path = Utf8ToUtf16(dir_.file("map.xsd"));
  ASSERT_EQ(mapRscSaveToXSD(Handle(), path.c_str(), nullptr, nullptr), 1);
  HANDLE h = gmlOpenProEx(path.c_str(), Handle());
  ASSERT_NE(h, 0);
  // The handle is the address of the schema object, so the test can check the exported gml calls
  // and the object's own methods against the same instance.
  TBsdSchema* schema = reinterpret_cast<TBsdSchema*>(h);
  EXPECT_TRUE(IsSchemaHandle(schema));
  TMapRsc& rsc = *rsc_;
  ASSERT_EQ(gmlFeatureTypeCount(h), rsc.GetSegCount());
  EXPECT_EQ(schema->TargetPrefix(), "map:");
  // No location is passed to this open call, and the result is the bare file name without its
  // directory. The hand-made schema below passes an address and gets that back instead.
  EXPECT_EQ(schema->SchemaLocation(), u"map.xsd");
  // Kinds are found by their external code: kinds sharing one (the two
  // wells of code 710) take the type of the last code list naming it.
  auto layerOf = [&](int incode) {
    int layer = rsc.GetObjSegment(incode);
    // Taking the highest segment stands for "last code list", as the lists follow segment order.
    // If a code occurs in segments 1 and 2, both kinds are expected under segment 2.
    for (int other = 1; other <= rsc.GetObjCount(); ++other)
      if (rsc.GetObjExcode(other) == rsc.GetObjExcode(incode)) layer = std::max(layer, rsc.GetObjSegment(other));
    return layer;
  };
  for (int incode = 1; incode <= rsc.GetObjCount(); ++incode) {
    SCOPED_TRACE(incode);
    const FeatureType* type = schema->GetFeatureType(incode);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->Name, rsc.GetSegShortName(layerOf(incode)));
  }
  // Three numberings meet here: segments count from 0, while type numbers and kind incodes count
  // from 1. A type number of 0 means the name was not found.
  for (int layer = 0; layer < rsc.GetSegCount(); ++layer) {
    SCOPED_TRACE(layer);
    const int number = gmlFeatureTypeNameNumber(h, rsc.GetSegShortName(layer));
    ASSERT_GT(number, 0);
    EXPECT_STREQ(gmlFeatureTypeName(h, number), rsc.GetSegShortName(layer));
    const FeatureType* type = schema->GetFeatureType(0);
    EXPECT_EQ(type, nullptr);
    std::vector<uint32_t> expected;
    // The codes are collected in segment order, and the vector comparison below is sensitive to
    // that order as well as to the content.
    for (int i = 1; i <= rsc.GetSegSemCount(layer); ++i) expected.push_back(rsc.GetSegSemCode(layer, i));
    for (int incode = 1; incode <= rsc.GetObjCount(); ++incode) {
      // Uses layerOf and not the kind's own segment, because a kind with a shared code carries the
      // semantics of the type that won the code.
      if (layerOf(incode) != layer) continue;
      EXPECT_EQ(schema->GetFeatureType(incode)->Semantics, expected) << incode;
    }
  }
  // Numbers outside the range, below or above, give an empty string and not a null pointer.
  EXPECT_STREQ(gmlFeatureTypeName(h, 0), "");
  EXPECT_STREQ(gmlFeatureTypeName(h, 99), "");
  // Type names are looked up without regard to letter case.
  EXPECT_EQ(gmlFeatureTypeNameNumber(h, "hydro"), gmlFeatureTypeNameNumber(h, "HYDRO"));

  // The kinds of one type into a search context.
  TMapSelect select(rsc_.get());
  select.ObjectClear();
  EXPECT_EQ(gmlSetSelectByFeaturieType(h, HSELECT(&select), "ROADS"), 1);
  EXPECT_EQ(select.ObjectSelect(), 1);
  for (int incode = 1; incode <= rsc.GetObjCount(); ++incode)
    EXPECT_EQ(select.ObjectCheck(incode), layerOf(incode) == 1 ? 1 : 0) << incode;
  EXPECT_EQ(gmlSetSelectByFeaturieType(h, HSELECT(&select), "NOSUCH"), 0);
  gmlClose(h);
  // After the close the pointer may only be passed to this check; the object behind it must no
  // longer be used.
  EXPECT_FALSE(IsSchemaHandle(schema));
}

TEST_F(BsdSchemaTest, PrefixesNamespaceAndCodeLists) {
  ASSERT_TRUE(rsc_.ok());
  // The target namespace matches xmlns:abc although the letter case differs. "Type" has nothing
  // before its suffix and "EmptyType" has no content, so neither becomes a feature type; only
  // "Roads" remains. Its code list is read up to the enumeration without a value, so 710 counts
  // and 62131000 behind it does not.
  const std::u16string path = Write("hand.xsd",
                                    "<?xml version=\"1.0\"?>\n"
                                    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:gml=\"g\" "
                                    "xmlns:abc=\"URN:Test\" targetNamespace=\"urn:test\">"
                                    "<xs:import namespace=\"g\"/>"
                                    "<xs:complexType name=\"Type\"><xs:complexContent><xs:extension><xs:sequence>"
                                    "<xs:element ref=\"abc:NAME\"/></xs:sequence></xs:extension></xs:complexContent>"
                                    "</xs:complexType>"
                                    "<xs:complexType name=\"RoadsType\"><xs:complexContent><xs:extension>"
                                    "<xs:sequence><xs:element ref=\"ABC:NAME\"/><xs:element name=\"_5400\"/>"
                                    "<xs:element ref=\"abc:NOSUCH\"/><xs:element/></xs:sequence></xs:extension>"
                                    "</xs:complexContent></xs:complexType>"
                                    "<xs:complexType name=\"EmptyType\"/>"
                                    "<xs:element name=\"RoadsCode\"><xs:simpleType><xs:restriction>"
                                    "<xs:enumeration value=\"710\"/><xs:enumeration/>"
                                    "<xs:enumeration value=\"62131000\"/></xs:restriction></xs:simpleType>"
                                    "</xs:element></xs:schema>");
  TBsdSchema schema;
  // Open returns the number of kinds it mapped, not the number of types: one type here, but two
  // kinds.
  EXPECT_EQ(schema.Open(path.c_str(), rsc_.get(), u"http://host/hand.xsd"), 2);  // the two kinds of code 710
  EXPECT_EQ(schema.XsdPrefix(), "xs:");
  EXPECT_EQ(schema.TargetPrefix(), "abc:");
  EXPECT_EQ(schema.TargetNamespace(), "urn:test");
  EXPECT_EQ(schema.SchemaLocation(), u"http://host/hand.xsd");
  ASSERT_EQ(schema.FeatureTypeCount(), 1);
  EXPECT_STREQ(schema.GetFeatureTypeName(1), "Roads");
  const int w1 = rsc_->GetObjKeyIncode("W1"), w2 = rsc_->GetObjKeyIncode("W2"), l1 = rsc_->GetObjKeyIncode("L1");
  ASSERT_NE(schema.GetFeatureType(w1), nullptr);
  // Kinds of one type share a single FeatureType object, so the pointers themselves are equal.
  EXPECT_EQ(schema.GetFeatureType(w2), schema.GetFeatureType(w1));
  EXPECT_EQ(schema.GetFeatureType(l1), nullptr);  // after the enumeration without a value
  const FeatureType& roads = *schema.GetFeatureType(w1);
  // "ABC:NAME" gives 9 despite the capital prefix and "_5400" gives 5400. The unknown "NOSUCH" and
  // the element without a name are dropped without failing the open.
  EXPECT_EQ(roads.Semantics, (std::vector<uint32_t>{9, 5400}));
  EXPECT_EQ(roads.CheckSemantic(5400), 1);
  EXPECT_EQ(roads.CheckSemantic(4), 0);
  EXPECT_EQ(roads.CheckSemantic(0), 0);
}

TEST_F(BsdSchemaTest, TypeListsIntoASelection) {
  ASSERT_TRUE(rsc_.ok());
  const std::u16string path = Utf8ToUtf16(dir_.file("map.xsd"));
  ASSERT_EQ(mapRscSaveToXSD(Handle(), path.c_str(), nullptr, nullptr), 1);
  TBsdSchema schema;
  ASSERT_GT(schema.Open(path.c_str(), rsc_.get(), nullptr), 0);
  ASSERT_EQ(schema.FeatureTypeCount(), 3);
  TMapSelect select(rsc_.get());
  // The list holds type numbers split by semicolons or commas; the empty entry and "x" are passed
  // over. Types 2 and 3 are segments 1 and 2, hence the test for a segment of at least 1. Both
  // segments are chosen, so it does not matter which of them won a shared code.
  EXPECT_EQ(schema.SetSelect(HSELECT(&select), "2;;3,x"), 1);
  for (int incode = 1; incode <= rsc_->GetObjCount(); ++incode)
    EXPECT_EQ(select.ObjectCheck(incode), rsc_->GetObjSegment(incode) >= 1 ? 1 : 0) << incode;
  // A list without one existing type returns -1 and leaves no kind selected, so the earlier choice
  // does not survive.
  EXPECT_EQ(schema.SetSelect(HSELECT(&select), "9"), -1);
  for (int incode = 1; incode <= rsc_->GetObjCount(); ++incode) {
    EXPECT_EQ(select.ObjectCheck(incode), 0) << incode;
  }
}

// Sheet names an xs:ID cannot hold as they stand are escaped so that the
// identifier is an NCName and reads back to the same sheet name.
TEST(BsdSchemaIdent, EscapedSheetNamesAreNamesAndReadBack) {
  // An underscore is escaped only where reading back would misread it: "_1" would lose its
  // underscore like the digit prefix in "_0101", and "a_x0041_b" would decode to "aAb". "_a" is
  // unambiguous and stays. A hyphen is escaped at the start, where an NCName forbids it, but not
  // inside "M-37-1".
  const struct {
    const char* sheet;
    const char* part;
  } cases[] = {{"MAPGEN USER", "MAPGEN_x0020_USER"}, {"0101", "_0101"},       {"_1", "_x005F_1"},
               {"a_x0041_b", "a_x005F_x0041_b"},   {"M-37-1", "M-37-1"},     {"-x", "_x002D_x"},
               {"Лист 1:2/3", "Лист_x0020_1_x003A_2_x002F_3"},             {"a&b\"c", "a_x0026_b_x0022_c"},
               {"_a", "_a"}};
  for (const auto& c : cases) {
    const std::string part = IdentSheetPart(c.sheet);
    EXPECT_EQ(part, c.part) << c.sheet;
    EXPECT_EQ(IdentSheetName(part), c.sheet) << c.sheet;
    char sheet[64] = {};
    // With an object key appended, the identifier must split into the key and the original sheet
    // name, so the escaped part may not disturb the search for the separator.
    EXPECT_EQ(TBsdSchema::GetObjectIdent((part + ".17").c_str(), sheet, 64), 17u) << c.sheet;
    EXPECT_STREQ(sheet, c.sheet);
  }
}

TEST(BsdSchemaIdent, FeatureIdentifiersReadBack) {
  // A key of 0 with an empty sheet marks an identifier that cannot be read. The separator is a dot
  // or a colon, and "a.b:9" splits at the last one. "ID" in either case means no sheet, but only
  // as the whole part before the separator. "M-37-1" needs seven bytes with its terminator, so
  // size 6 fails as a whole instead of cutting the name.
  struct Case {
    const char* ident;
    int size;
    uint32_t key;
    const char* sheet;
  } cases[] = {
      {"M-37-1.123", 64, 123, "M-37-1"},
      {"ID.77", 64, 77, ""},
      {"id.5", 64, 5, ""},
      {"_0101.25", 64, 25, "0101"},  // the digit prefix of the writer is undone
      {"MAPGEN_x0020_USER.1", 64, 1, "MAPGEN USER"},
      {"_x005F_1.2", 64, 2, "_1"},
      {"a_x00zz_.3", 64, 3, "a_x00zz_"},  // not an escape: kept
      {"a.b:9", 64, 9, "a.b"},
      // A sheet whose name begins with "ID" keeps its name and key.
      {"Idle.42", 64, 42, "Idle"},
      {"IDA:7", 64, 7, "IDA"},
      {"nodot", 64, 0, ""},
      {".5", 64, 0, ""},
      {"M-37-1.123", 6, 0, ""},  // the sheet name does not fit
      {"", 64, 0, ""},
  };
  for (const Case& c : cases) {
    char sheet[64] = {};
    EXPECT_EQ(TBsdSchema::GetObjectIdent(c.ident, sheet, c.size), c.key) << c.ident;
    EXPECT_STREQ(sheet, c.sheet) << c.ident;
  }
  char sheet[8];
  // The buffer is left unset on purpose of the check: only the returned key is looked at for a
  // null identifier.
  EXPECT_EQ(TBsdSchema::GetObjectIdent(nullptr, sheet, 8), 0u);
}

TEST_F(BsdSchemaTest, BrokenSchemasAreRefused) {
  ASSERT_TRUE(rsc_.ok());
  const std::u16string good = Utf8ToUtf16(dir_.file("map.xsd"));
  ASSERT_EQ(mapRscSaveToXSD(Handle(), good.c_str(), nullptr, nullptr), 1);
  // The valid schema's text supplies the truncated case: its first third breaks off before the
  // root element is closed.
  const std::string text = ReadText(dir_.file("map.xsd"));
  struct Case {
    const char* what;
    std::string body;
  } cases[] = {
      {"not XML", "this is no schema at all"},
      {"cut short", text.substr(0, text.size() / 3)},
      {"no types", "<?xml version=\"1.0\"?><xsd:schema xmlns:xsd=\"x\"></xsd:schema>"},
      {"unknown codes",
       "<xsd:schema xmlns:xsd=\"x\"><xsd:complexType name=\"AType\"><xsd:complexContent><xsd:extension>"
       "<xsd:sequence/></xsd:extension></xsd:complexContent></xsd:complexType><xsd:element name=\"ACode\">"
       "<xsd:simpleType><xsd:restriction><xsd:enumeration value=\"123456\"/></xsd:restriction></xsd:simpleType>"
       "</xsd:element></xsd:schema>"},
      {"empty", ""},
  };
  // The "unknown codes" body is well-formed and has a type, yet no kind of the classifier has code
  // 123456. A schema that maps no kind at all is refused like a damaged one.
  for (const Case& c : cases) {
    const std::u16string path = Write("bad.xsd", c.body);
    EXPECT_EQ(gmlOpenProEx(path.c_str(), Handle()), 0) << c.what;
  }
  const std::u16string missing = Utf8ToUtf16(dir_.file("absent.xsd"));
  EXPECT_EQ(gmlOpenProEx(missing.c_str(), Handle()), 0);
  EXPECT_EQ(gmlOpenProEx(nullptr, Handle()), 0);
  EXPECT_EQ(gmlOpenProEx(good.c_str(), 0), 0);
  EXPECT_EQ(gmlOpen(0, "x.xsd"), 0);
  EXPECT_EQ(gmlOpenUn(0, 0, good.c_str(), nullptr), 0);
  EXPECT_EQ(gmlOpenPro(good.c_str(), missing.c_str()), 0);
  EXPECT_EQ(gmlFeatureTypeCount(0), 0);
  EXPECT_STREQ(gmlFeatureTypeName(0, 1), "");
  EXPECT_EQ(gmlFeatureTypeNameNumber(0, "x"), 0);
  // There is no result to compare; closing a null handle passes by simply returning.
  gmlClose(0);

  // The classifier file opened for the call only.
  const std::u16string rscFile = rsc_->GetRscFullName();
  HANDLE h = gmlOpenPro(good.c_str(), rscFile.c_str());
  ASSERT_NE(h, 0);
  // The types are still there after the classifier opened for the call is gone, so they do not
  // depend on it staying open.
  EXPECT_EQ(gmlFeatureTypeCount(h), 3);
  EXPECT_EQ(reinterpret_cast<TBsdSchema*>(h)->Document(), 0);
  gmlClose(h);
}

}  // namespace
}  // namespace kst::test
