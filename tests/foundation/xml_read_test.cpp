// Reading the XML document: root location, children, names, texts,
// attributes, tokens, angles, and opening files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/test_paths.h"
#include "foundation/kst_xml.h"
#include "kstmap.h"
#include "platform/kst_text.h"

namespace {

// Loads short XML texts and checks what the views over them report: where the root and its
// children begin and end, their names and texts, attribute values, angles and list tokens. Most
// tests keep the document in a Doc and ask its root view, whose results point into the text that
// the Doc holds. Converted results go to buffers of the caller, and several tests pass small ones
// to show how values are cut. The last tests open and create real files, and check the error codes
// and the folder that a missing file is read from.
std::string ViewText(const XMLATTRNODEKst& v) {
  if (!v.IsPositioned()) return "<unpositioned>";
  return std::string(v.Start, v.End + 1);
}

std::string NameOf(const XMLNODEKst& v) {
  char name[300];
  return v.GetRealNodeName(name, sizeof name) ? name : "<none>";
}

// Keeps the document alive together with the views into its text: a view taken from root() must
// not be used after its Doc is gone.
struct Doc {
  TXmlFileKst xml;
  // EXPECT is used because the ASSERT macros return from the function, which a constructor does
  // not allow.
  explicit Doc(const std::string& text) { EXPECT_EQ(xml.LoadFromStream(text.data(), static_cast<int>(text.size())), 1); }
  XMLNODEKst& root() { return xml.Root; }
};

std::u16string Wide(const std::string& s) { return kst::Utf8ToUtf16(s); }

TEST(XmlRead, RootIsTheFirstElementAfterDeclarationsAndComments) {
  // When no element is found, as with a comment that never closes, the root view is not empty: it
  // covers the whole text and only Name is null. The <a> behind the open comment does not count as
  // an element.
  struct Case {
    const char* text;
    const char* root;  // the root view's text
    bool named;
  } cases[] = {
      {"<?xml version=\"1.0\"?>\r\n<!-- a <b> comment -->\r\n<a><b/></a>\r\n", "<a><b/></a>", true},
      {"<!----><r/>", "<r/>", true},
      {"<!DOCTYPE x><?pi?><r>t</r>", "<r>t</r>", true},
      {"<r>t</r>\r\n<!-- > -->", "<r>t</r>\r\n<!-- > -->", true},  // ends at the text's last '>'
      {"no element here", "no element here", false},
      {"<?xml?><!-- never closed <a></a>", "<?xml?><!-- never closed <a></a>", false},
  };
  for (const auto& c : cases) {
    Doc d(c.text);
    SCOPED_TRACE(c.text);
    if (c.named) {
      EXPECT_EQ(ViewText(d.root()), c.root);
      // Name points into the text just behind the opening bracket; it is not a separate string.
      EXPECT_EQ(d.root().Name, d.root().Start + 1);
    } else {
      EXPECT_EQ(d.root().Name, nullptr);
      EXPECT_EQ(d.root().Start, d.xml.Text);
      EXPECT_EQ(d.root().End, d.xml.Text + d.xml.Length - 1);
    }
  }
}

TEST(XmlRead, ChildrenAreFoundInOrderAndCounted) {
  Doc d("<a><b/>\r\n  <!-- <x/> --><b>t</b><?pi?></a>");
  XMLNODEKst& a = d.root();
  // The element inside the comment and the processing instruction are not children, so only the
  // two b elements count.
  EXPECT_EQ(a.NodeCount(), 2);
  // NodeCount also stores its result in Count.
  EXPECT_EQ(a.Count, 2);
  XMLNODEKst child;
  ASSERT_EQ(a.Get(0, child), 1);
  EXPECT_EQ(ViewText(child), "<b/>");
  ASSERT_EQ(a.Get(1, child), 1);
  EXPECT_EQ(ViewText(child), "<b>t</b>");
  char text[16];
  EXPECT_EQ(child.GetRealNodeText(text, sizeof text), 1);
  EXPECT_STREQ(text, "t");
  EXPECT_EQ(a.Get(2, child), 0);
  // A failed Get resets the view, so the child found before cannot be mistaken for a new result.
  EXPECT_FALSE(child.IsPositioned());
  EXPECT_EQ(a.Get(-1, child), 0);
}

TEST(XmlRead, ElementsOfTheSameNameNest) {
  // An end tag has to be matched with its own start: in the first case the first </g> closes the
  // inner g, and the outer one runs to the second.
  struct Case {
    const char* text;
    const char* firstChild;
  } cases[] = {
      {"<r><g><g>x</g></g><h/></r>", "<g><g>x</g></g>"},
      {"<r><g><g/>x</g></r>", "<g><g/>x</g>"},             // a self-closed one does not nest
      {"<r><G a='1'><g>x</G ></g><h/></r>", "<G a='1'><g>x</G ></g>"},  // names compare without case
      {"<r><g><gx>y</gx></g></r>", "<g><gx>y</gx></g>"},   // a longer name is another element
      {"<r><g>never closed<h/></r>", "<g>never closed<h/></r>"},  // runs to the parent's end
  };
  for (const auto& c : cases) {
    Doc d(c.text);
    SCOPED_TRACE(c.text);
    XMLNODEKst child;
    ASSERT_EQ(d.root().FindNextNode(child, 0), 1);
    EXPECT_EQ(ViewText(child), c.firstChild);
  }
}

TEST(XmlRead, ChildNamesMatchByPrefixOrBySuffix) {
  Doc d("<f><gml:PointMember/><gml:Point srs='1'/><Point/></f>");
  XMLNODEKst child;
  // The third argument 0 starts at the first child and 1 goes on behind the one in child. The last
  // argument 0 compares the beginning of the name, so gml:point finds gml:PointMember; 1 compares
  // the end, and PointMember no longer matches.
  ASSERT_EQ(d.root().FindNextNode("gml:point", child, 0, 0), 1);
  EXPECT_EQ(ViewText(child), "<gml:PointMember/>");
  ASSERT_EQ(d.root().FindNextNode("Point", child, 0, 1), 1);
  EXPECT_EQ(ViewText(child), "<gml:Point srs='1'/>");
  ASSERT_EQ(d.root().FindNextNode("Point", child, 1, 1), 1);
  EXPECT_EQ(ViewText(child), "<Point/>");
  EXPECT_EQ(d.root().FindNextNode("Point", child, 1, 1), 0);
  EXPECT_EQ(d.root().FindNextNode(nullptr, child, 0, 0), 0);

  XMLNODEKst first;
  d.root().Get(0, first);
  // CheckName compares the whole name without regard to case, so neither a shorter nor a longer
  // name passes, unlike the prefix search above.
  struct {
    const char* name;
    int result;
  } checks[] = {{"gml:PointMember", 1}, {"GML:POINTMEMBER", 1}, {"gml:Point", 0}, {"gml:PointMembers", 0}};
  for (auto c : checks) EXPECT_EQ(first.CheckName(c.name), c.result) << c.name;
}

TEST(XmlRead, FindNodeFollowsFirstMatchesDownward) {
  Doc d("<r><a><b><c>1</c></b></a><a><b><c>2</c><d/></b></a></r>");
  XMLATTRNODEKst out;
  ASSERT_EQ(d.root().FindNode("a", "b", "c", out), 1);
  EXPECT_EQ(ViewText(out), "<c>1</c>");
  // The first a has a b without a d. The d under the second a is not reached, because the search
  // does not go back to try another branch.
  EXPECT_EQ(d.root().FindNode("a", "b", "d", out), 0);  // only the first a is tried
  // The array form gives the same descent for a path of any depth; a path of no names finds
  // nothing.
  const char* path[] = {"a", "b"};
  ASSERT_EQ(d.root().FindNode(path, 2, out), 1);
  EXPECT_EQ(ViewText(out), "<b><c>1</c></b>");
  EXPECT_EQ(d.root().FindNode(path, 0, out), 0);
}

TEST(XmlRead, NamesAndPrefixesAreConvertedToTheAnsiCodePage) {
  Doc d("<gml:\xD0\x94\xD0\xBE\xD0\xBC a='1'>t</gml:\xD0\x94\xD0\xBE\xD0\xBC>");
  char name[64];
  // The three letters take six bytes in the UTF-8 text and three in the converted name, so the
  // length in the text does not tell the size of the result.
  ASSERT_EQ(d.root().GetRealNodeName(name, sizeof name), 1);
  EXPECT_STREQ(name, "gml:\xC4\xEE\xEC");  // CP1251
  ASSERT_EQ(d.root().GetNodeNamePrefix(name, sizeof name), 1);
  EXPECT_STREQ(name, "gml:");
  // A name that does not fit is cut to three characters and a terminator, and the call still
  // reports 1.
  ASSERT_EQ(d.root().GetRealNodeName(name, 4), 1);
  EXPECT_STREQ(name, "gml");
  EXPECT_EQ(d.root().GetRealNodeName(nullptr, 10), 0);
  EXPECT_EQ(d.root().GetRealNodeName(name, 0), 0);
  Doc plain("<point a='x:y'/>");
  // The colon stands in an attribute value, not in the name, so there is no prefix.
  EXPECT_EQ(plain.root().GetNodeNamePrefix(name, sizeof name), 0);
}

TEST(XmlRead, TextOfAnElement) {
  // In the CDATA case the markup characters inside the section belong to the text, and the
  // wrapping is left out of the result. The bracket in x='>' is quoted and does not end the start
  // tag, so that element still counts as self-closed.
  struct Case {
    const char* text;
    const char* expected;  // null: no text
  } cases[] = {
      {"<a>1 2</a>", "1 2"},
      {"<a><![CDATA[x<y</z]]></a>", "x<y</z"},
      {"<a></a>", nullptr},
      {"<a/>", nullptr},
      {"<a x='>'/>", nullptr},
      {"<a><b>t</b></a>", nullptr},
      {"<a>x<b/>y</a>", "x"},  // the text ends at the first child
  };
  for (const auto& c : cases) {
    Doc d(c.text);
    SCOPED_TRACE(c.text);
    char* text;
    int length;
    if (!c.expected) {
      EXPECT_EQ(d.root().GetNodeText(text, length), 0);
      continue;
    }
    ASSERT_EQ(d.root().GetNodeText(text, length), 1);
    // The returned pointer leads into the document, where the text is followed by markup, so
    // length is needed to end it.
    EXPECT_EQ(std::string(text, static_cast<size_t>(length)), c.expected);
  }
}

TEST(XmlRead, TextConversionsAndNumbers) {
  Doc d("<r><t>\xD0\x94\xD0\xBE\xD0\xBC</t><i> 42</i><x>-1.5e2</x><n>abc</n><e></e></r>");
  XMLNODEKst t, i, x, n, e;
  d.root().Get(0, t);
  d.root().Get(1, i);
  d.root().Get(2, x);
  d.root().Get(3, n);
  d.root().Get(4, e);
  WCHAR wide[8];
  // The result is the length of the UTF-8 source in bytes, not of the three converted letters.
  EXPECT_EQ(t.GetRealNodeText(wide, sizeof wide), 6);
  EXPECT_EQ(std::u16string(wide), u"Дом");
  WCHAR tiny[3];
  // The size is in bytes: three wide characters leave room for two letters and the terminator. The
  // result stays 6, so it can show the caller that the text was cut.
  EXPECT_EQ(t.GetRealNodeText(tiny, sizeof tiny), 6);
  EXPECT_EQ(std::u16string(tiny), u"До");
  char ansi[8];
  EXPECT_EQ(t.GetRealNodeText(ansi, sizeof ansi), 6);
  EXPECT_STREQ(ansi, "\xC4\xEE\xEC");

  int value = 0;
  // The leading blank is skipped; the second argument is used only when there is no text, as with
  // the empty element below.
  EXPECT_EQ(i.GetRealNodeTextAsInt(value, 7), 1);
  EXPECT_EQ(value, 42);
  EXPECT_EQ(e.GetRealNodeTextAsInt(value, 7), 0);
  EXPECT_EQ(value, 7);
  double real = 0;
  EXPECT_EQ(x.GetRealNodeTextAsDouble(real, 3.0), 1);
  EXPECT_DOUBLE_EQ(real, -150.0);
  // A text that is not a number still counts as present: the result is 1 with the value 0, and the
  // default 3.0 is not taken.
  EXPECT_EQ(n.GetRealNodeTextAsDouble(real, 3.0), 1);
  EXPECT_DOUBLE_EQ(real, 0.0);
  EXPECT_EQ(e.GetRealNodeTextAsDouble(real, 3.0), 0);
  EXPECT_DOUBLE_EQ(real, 3.0);
}

TEST(XmlRead, AttributesOfTheStartTag) {
  // An unquoted value gives a pointer with length 0, while an empty quoted one gives null. In
  // a="unclosed id="5" the quote after id= closes the value of a, so no attribute id is left. The
  // attribute must be in the element's own start tag, which is why the id of the child f is not
  // found.
  struct Case {
    const char* text;
    const char* expected;  // "<null>" for a null result
  } cases[] = {
      {"<e  id = \"7\"/>", "7"},
      {"<e id=7/>", ""},
      {"<e id=\"\"/>", "<null>"},
      // a value closes at a quote of the kind that opened it
      {"<e id=\"a'b\"/>", "a'b"},
      {"<e id='say \"hi\"'/>", "say \"hi\""},
      {"<e n=\"O'Brien\" id=\"6\"/>", "6"},
      {"<e n='it\"s' id='8'>", "8"},
      {"<e ID='q'>", "q"},
      {"<e xid=\"1\" id=\"2\"/>", "2"},
      {"<e id2=\"1\"/>", "<null>"},
      {"<e a=\">\" id=\"3\">", "3"},
      {"<e a=\"1\">  <f id=\"4\"/></e>", "<null>"},
      {"<e a=\"unclosed id=\"5\">", "<null>"},
      {"<e id>", "<null>"},
  };
  for (const auto& c : cases) {
    Doc d(c.text);
    SCOPED_TRACE(c.text);
    int length = 0;
    const char* value = d.root().FindAttribute("id", length);
    if (std::string(c.expected) == "<null>") {
      EXPECT_EQ(value, nullptr);
      EXPECT_EQ(length, 0);
    } else {
      ASSERT_NE(value, nullptr);
      EXPECT_EQ(std::string(value, static_cast<size_t>(length)), c.expected);
    }
  }
}

TEST(XmlRead, AttributeConversionsAndValueCopies) {
  Doc d("<e name=\"\xD0\x94\xD0\xBE\xD0\xBC\" n=\"-12\" lat=\"-10 30 0\" empty=\"\"/>");
  XMLNODEKst& e = d.root();
  WCHAR wide[8];
  EXPECT_EQ(e.FindAttribute("name", wide, sizeof wide), 6);
  EXPECT_EQ(std::u16string(wide), u"Дом");
  char ansi[3];
  // Three bytes hold two letters and the terminator, and the result again gives the length in the
  // source.
  EXPECT_EQ(e.FindAttribute("name", ansi, sizeof ansi), 6);
  EXPECT_STREQ(ansi, "\xC4\xEE");
  EXPECT_EQ(e.FindAttribute("missing", ansi, sizeof ansi), 0);
  // A missing attribute empties the buffer, so an old value does not remain in it.
  EXPECT_STREQ(ansi, "");

  int n = 99;
  EXPECT_EQ(e.FindAttributeAsInt("n", n), 1);
  EXPECT_EQ(n, -12);
  n = 99;
  EXPECT_EQ(e.FindAttributeAsInt("missing", n), 0);
  // Here a missing attribute leaves the variable as it was, whereas the text functions above store
  // a default.
  EXPECT_EQ(n, 99);

  XMLATTRVALUEKst value;
  ASSERT_EQ(e.FindNode("lat", value), 1);
  EXPECT_STREQ(value.Value, "-10 30 0");
  // The sign applies to the minutes as well: 10 + 30/60 with a minus gives -10.5, not -9.5.
  EXPECT_DOUBLE_EQ(value.GetDegree(), -10.5);
  EXPECT_NEAR(value.GetRadian(), -10.5 / 57.29577951308232, 1e-15);
  // An attribute with an empty value counts as not found, and the value loaded before is cleared.
  EXPECT_EQ(e.FindNode("empty", value), 0);
  EXPECT_EQ(value.Value, nullptr);
  XMLATTRVALUEUNKst wideValue;
  ASSERT_EQ(e.FindNode("name", wideValue), 1);
  EXPECT_EQ(std::u16string(wideValue.Value), u"Дом");
}

TEST(XmlRead, AttributesAreWalkedOneByOne) {
  Doc d("<e a=\"\xD0\x94\xD0\xBE\xD0\xBC\"  b = \"2\" c=\"3\" d=\"\" e=\"5\"/>");
  XMLATTRVALUEKst value;
  char name[8];
  std::vector<std::string> seen;
  // The first call uses 0 to start, later ones use 1 to continue behind the attribute kept in
  // value, so the same object must be passed throughout.
  for (int next = 0; d.root().FindAttribute(value, name, sizeof name, next) > 0; next = 1)
    seen.push_back(std::string(name) + "=" + value.Value);
  // The walk stops at the empty value of d.
  EXPECT_EQ(seen, (std::vector<std::string>{"a=\xC4\xEE\xEC", "b=2", "c=3"}));
  // The name is already filled in when the empty value ends the walk, and the attribute e behind
  // it is not reached.
  EXPECT_EQ(std::string(name), "d");
  EXPECT_EQ(value.Position, nullptr);
  Doc single("<e a='1'/>");
  EXPECT_EQ(single.root().FindAttribute(value, name, sizeof name, 0), 0);  // not double-quoted
}

TEST(XmlRead, AnglesInDegreesMinutesAndSeconds) {
  // 30 15 36 is 30 + 15/60 + 36/3600 = 30.26. A comma alone does not separate the parts, so 30,15
  // gives 30, while a comma with a blank does. In -0 30 0 the sign is kept although the degrees
  // are zero, which gives -0.5.
  struct Case {
    const char* text;
    double degrees;
  } cases[] = {
      {"30 15 36", 30.26}, {"30,15", 30.0}, {"-0 30 0", -0.5}, {"  12.5", 12.5},
      {"30, 15, 36", 30.26}, {"", 0.0}, {"-10 30 0", -10.5},
  };
  for (auto c : cases) {
    XMLATTRVALUEKst value;
    // Length 0 takes the whole text; a positive length, as in the call with 2 below, copies only
    // that many characters.
    value.Load(c.text, 0);
    EXPECT_NEAR(value.GetDegree(), c.degrees, 1e-12) << c.text;
  }
  XMLATTRVALUEKst none;
  EXPECT_EQ(none.GetDegree(), 0.0);
  EXPECT_EQ(none.Load(nullptr, 0), 0);
  EXPECT_EQ(none.Load("abc", 2), 4);
  EXPECT_STREQ(none.Value, "ab");
}

TEST(XmlRead, TokensOfAList) {
  // This overload ends each token inside the text itself, so the list has to be a writable array.
  char text[] = " 1.5 ,2,  3  ";
  std::vector<std::string> tokens;
  int count = static_cast<int>(std::strlen(text));
  char* p = text;
  int length = 0;
  while (char* token = XMLNODEKst::GetStringValue(p, ',', length, count)) {
    tokens.push_back(token);
    // The length runs from the start of the token through its separator. The first token begins at
    // offset 1 and takes 5 characters with its blank and comma, so the count drops from 13 to 7
    // and p moves to the 2.
    count -= static_cast<int>(token - p) + length;
    p = token + length;
  }
  EXPECT_EQ(tokens, (std::vector<std::string>{"1.5", "2", "3"}));

  const char* constant = "  ab  cd ;rest";
  char target[4];
  // The text is constant here, so the token is copied to the target and the source stays
  // unchanged. The length 8 covers "ab  cd" with the blank and the semicolon behind it, even
  // though the copy is cut.
  const char* token = XMLNODEKst::GetStringValue(constant, ';', length, 14, target, sizeof target);
  EXPECT_EQ(token, constant + 2);
  EXPECT_EQ(length, 8);
  EXPECT_STREQ(target, "ab ");  // "ab  cd" cut to the target
  // Only the two leading blanks lie within the count, so there is no token and the target is
  // emptied.
  EXPECT_EQ(XMLNODEKst::GetStringValue(constant, ';', length, 2, target, sizeof target), nullptr);
  EXPECT_STREQ(target, "");

  WCHAR wide[] = u"7 8";
  WCHAR* w = XMLNODEKst::GetStringValue(wide, u' ', length, 3);
  EXPECT_EQ(std::u16string(w), u"7");
  // The blank is the separator here and is included in the length.
  EXPECT_EQ(length, 2);
}

TEST(XmlRead, TokensNeverWritePastTheCount) {
  // A buffer without a terminator: the token runs out with the count.
  std::vector<char> bytes = {'1', '2', '3'};
  // An allocation of exactly three bytes leaves no place for a terminator. The token ends at the
  // count, so a zero written behind it would fall outside the block, and the caller must go by the
  // length.
  auto* heap = new char[bytes.size()];
  std::memcpy(heap, bytes.data(), bytes.size());
  int length = 0;
  char* token = XMLNODEKst::GetStringValue(heap, ',', length, 3);
  EXPECT_EQ(token, heap);
  EXPECT_EQ(length, 3);
  delete[] heap;
}

TEST(XmlRead, LongNamesValuesAndLines) {
  std::string name(300, 'n');
  std::string value(100000, 'v');
  // The inner element has the same long name as the outer one, so finding the end of the outer one
  // also depends on comparing such names in full.
  std::string text = "<r>\r\n<" + name + " a=\"" + value + "\"><" + name + ">" + value + "</" + name + "></" +
                     name + ">\r\n<next/>\r\n</r>";
  Doc d(text);
  EXPECT_EQ(d.root().NodeCount(), 2);
  XMLNODEKst big, inner;
  ASSERT_EQ(d.root().Get(0, big), 1);
  EXPECT_EQ(big.CheckName(name.c_str()), 1);
  int length = 0;
  ASSERT_NE(big.FindAttribute("a", length), nullptr);
  EXPECT_EQ(length, 100000);
  ASSERT_EQ(big.FindNextNode(inner, 0), 1);
  char buffer[300];
  // The result is the full length of the text, far beyond what the buffer can take.
  EXPECT_EQ(inner.GetRealNodeText(buffer, sizeof buffer), 100000);
  EXPECT_EQ(std::strlen(buffer), 299u);  // a buffer of 300 bytes is used whole
  EXPECT_EQ(inner.GetRealNodeName(buffer, 1000), 1);
  EXPECT_EQ(std::strlen(buffer), 298u);  // above 300 bytes only 299 are used
  XMLNODEKst next;
  ASSERT_EQ(d.root().Get(1, next), 1);
  EXPECT_EQ(ViewText(next), "<next/>");
}

TEST(XmlRead, ViewsOverARangeOfText) {
  std::string text = "junk<a><b/></a>tail>";
  XMLNODEKst view;
  // Offset 14 is the last bracket of </a>. The view skips the four characters before the first
  // element, and the tail behind the given end stays out of it.
  view.Init(text.data(), text.data() + 14);
  EXPECT_EQ(ViewText(view), "<a><b/></a>");
  EXPECT_EQ(view.NodeCount(), 1);
  // An end before the start is an empty range: the view loses its earlier position, and the
  // lookups below find nothing instead of reading through old pointers.
  view.Init(text.data(), text.data() - 1);
  EXPECT_FALSE(view.IsPositioned());
  XMLNODEKst child;
  EXPECT_EQ(view.FindNextNode(child, 0), 0);
  EXPECT_EQ(view.NodeCount(), 0);
}

// Each test gets its own scratch folder, so a file reported as missing cannot have been left there
// by another test.
class XmlFiles : public ::testing::Test {
 protected:
  kst::test::ScratchDir dir{"xml"};
  std::u16string Path(const std::string& name) { return Wide(dir.file(name)); }
};

TEST_F(XmlFiles, OpenReadsTheWholeFile) {
  kst::test::WriteText(dir.file("a.xml"), "<?xml version=\"1.0\"?>\r\n<r><p id=\"1\"/></r>\r\n");
  TXmlFileKst xml;
  EXPECT_EQ(xml.Marker, 0x01020F0Eu);
  ASSERT_EQ(xml.Open(Path("a.xml").c_str()), 1);
  EXPECT_EQ(xml.Length, 43);
  // The buffer is 16 bytes larger than the text that was read.
  EXPECT_EQ(xml.Size, 43 + 16);
  EXPECT_EQ(NameOf(xml.Root), "r");
  EXPECT_EQ(std::u16string(xml.Path), Path("a.xml"));
  EXPECT_EQ(xml.Root.NodeCount(), 1);
  TXmlFileKst narrow;
  EXPECT_EQ(narrow.Open(dir.file("a.xml").c_str()), 1);
}

TEST_F(XmlFiles, OpenFailuresSetTheirCodes) {
  kst::test::WriteText(dir.file("empty.xml"), "");
  std::filesystem::create_directories(dir.file("folder.xml"));
  // A folder with the name of an XML file fails like a missing file, while an empty file has a
  // code of its own. A new document for each case keeps an earlier Error from being read as the
  // result.
  struct Case {
    std::string name;
    uint32_t error;
  } cases[] = {{"missing.xml", 60006}, {"empty.xml", 60005}, {"folder.xml", 60006}};
  for (const auto& c : cases) {
    TXmlFileKst xml;
    EXPECT_EQ(xml.Open(Path(c.name).c_str()), 0) << c.name;
    EXPECT_EQ(xml.Error, c.error) << c.name;
    EXPECT_EQ(xml.Text, nullptr);
  }
  TXmlFileKst xml;
  // The cast selects the wide overload; a bare nullptr would fit the narrow one equally well.
  EXPECT_EQ(xml.Open(static_cast<const WCHAR*>(nullptr)), 0);
  EXPECT_EQ(xml.Error, 60006u);
  EXPECT_EQ(xml.LoadFromStream(nullptr, 5), 0);
  EXPECT_EQ(xml.LoadFromStream("<a/>", 0), 0);
}

TEST_F(XmlFiles, MissingFileIsReadFromTheHostFolderButWrittenWhereAsked) {
  kst::test::ScratchDir host("xmlhost");
  // The host folder is a setting of the whole process, so the old path is copied here and put back
  // below for the tests that follow.
  std::u16string previous = mapGetPathShellUnicode();
  mapSetPathShellUn(Wide(host.path() + "/").c_str());
  const std::string hostText = "<r><p/></r>\r\n";
  kst::test::WriteText(host.file("list.xml"), hostText);
  {
    TXmlFileKst xml;
    ASSERT_EQ(xml.Open(Path("list.xml").c_str()), 1);
    EXPECT_TRUE(xml.IsReadFromHostFolder());
    EXPECT_EQ(std::u16string(xml.Path), Path("list.xml"));
    XMLNODEKst p;
    ASSERT_EQ(xml.Root.Get(0, p), 1);
    // The document's own Root can serve as the parent view as well as a copy of it.
    ASSERT_EQ(xml.DeleteNodeInNode(&xml.Root, &p), 1);
    xml.Close();  // the edit is written to the path asked for
  }
  mapSetPathShellUn(previous.c_str());
  // Reading from the host folder does not make its file the target: it keeps its text, and the
  // edited document appears in the folder of the path asked for.
  EXPECT_EQ(kst::test::ReadText(host.file("list.xml")), hostText);
  EXPECT_EQ(kst::test::ReadText(dir.file("list.xml")), "<r></r>\r\n");
}

TEST_F(XmlFiles, CreateWritesTheDeclarationAndAnEmptyRoot) {
  TXmlFileKst xml;
  ASSERT_EQ(xml.Create(Path("new.xml").c_str(), "ProjectList", "Version=\"1.0\""), 1);
  EXPECT_EQ(xml.Text, nullptr);
  EXPECT_EQ(kst::test::ReadText(dir.file("new.xml")),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ProjectList Version=\"1.0\">\r\n</ProjectList>\r\n");
  // Without a root name only the declaration is written.
  ASSERT_EQ(xml.Create(dir.file("bare.xml").c_str(), nullptr, nullptr), 1);
  EXPECT_EQ(kst::test::ReadText(dir.file("bare.xml")), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
  // Open receives the object's own Path here, so clearing Path before the argument has been read
  // would break this call.
  ASSERT_EQ(xml.Open(xml.Path), 1);  // a declaration alone: a root view without a name
  EXPECT_EQ(xml.Root.Name, nullptr);
  // Create does not make missing folders; it fails with the code that Open gives for a missing
  // file.
  EXPECT_EQ(xml.Create(Path("no-such-folder/x.xml").c_str(), "r", nullptr), 0);
  EXPECT_EQ(xml.Error, 60006u);
}

}  // namespace
