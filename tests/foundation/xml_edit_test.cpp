// Building elements, editing documents in place, escaping; xmllint judges
// that what the library writes is well-formed XML.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "foundation/kst_xml.h"
#include "kstmap.h"
#include "platform/kst_text.h"

namespace {

// Builds elements in buffers of their own, inserts them into a loaded text, changes and deletes
// parts of that text, and compares the resulting bytes exactly. A view is a pair of pointers into
// the text, so an edit can move what it points at. The views handed to an edit are brought up to
// date by it, while Root covers the whole text after an insertion, which is why tests look for r
// again. The file tests then check which edits reach the disk through Close, Commit and Open, and
// the last tests run the escaping conversions over tables of cases.
std::string Built(const XMLNODEKst& node) { return node.Buffer ? std::string(node.Buffer) : "<none>"; }
// End points at the last character, not past it, so the range needs End + 1.
std::string ViewText(const XMLATTRNODEKst& v) {
  return v.IsPositioned() ? std::string(v.Start, v.End + 1) : "<unpositioned>";
}
// The text is taken by Length rather than up to a terminator, so a wrong Length shows up in each
// comparison made through this helper.
std::string TextOf(const TXmlFileKst& xml) { return std::string(xml.Text, static_cast<size_t>(xml.Length)); }

// A failed ASSERT returns from this helper only; the test that called it goes on with whatever the
// document then holds.
void Load(TXmlFileKst& xml, const std::string& text) {
  ASSERT_EQ(xml.LoadFromStream(text.data(), static_cast<int>(text.size())), 1);
}

// Escapes a value the way callers do before inserting it.
std::string Escaped(const char* value) {
  char buffer[512];
  // A value too long for the buffer is recorded as a failure here, but the cut text is still
  // returned and the test continues.
  EXPECT_EQ(ConvertStringToXmlString(value, buffer, sizeof buffer), 1);
  return buffer;
}

// The single quotes keep a path with blanks together as one argument. std::system gives a wait
// status, not an exit code, so a run ended by a signal has to be ruled out before the code is
// compared with zero.
bool XmllintAccepts(const std::string& path) {
  std::string command = "xmllint --noout '" + path + "'";
  int status = std::system(command.c_str());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(XmlBuild, ElementsWithAttributesTextAndCdata) {
  // The second argument 1 makes a self-closed element; with 0, as in the Create calls below, a
  // start tag and an end tag are written.
  XMLNODEKst point("Point", 1);
  EXPECT_EQ(Built(point), "<Point/>");
  EXPECT_EQ(point.BufferSize, 64 + 10);
  ASSERT_EQ(point.AppendAttribute("srsName", "EPSG:4326"), 1);
  ASSERT_EQ(point.AppendAttribute("id", "p1"), 1);
  // The comparison is exact to the byte: one blank stands before the first attribute, two before
  // the second.
  EXPECT_EQ(Built(point), "<Point srsName=\"EPSG:4326\"  id=\"p1\"/>");
  EXPECT_EQ(ViewText(point), Built(point));

  XMLNODEKst pos;
  EXPECT_GT(pos.Create("pos", 0, "1 2"), 0);
  EXPECT_EQ(Built(pos), "<pos>1 2</pos>");
  EXPECT_EQ(pos.AddNodeText("x"), 0);  // not self-closed

  XMLNODEKst empty;
  empty.Create("e", 0, nullptr);
  EXPECT_EQ(Built(empty), "<e></e>");

  XMLNODEKst name("name", 1);
  // A text can be put into a self-closed element only by opening it: <name/> becomes <name>, the
  // section and </name>.
  ASSERT_EQ(name.AddNodeTextCDATA("a<b"), 1);
  EXPECT_EQ(Built(name), "<name><![CDATA[a<b]]></name>");
  XMLNODEKst tricky("t", 1);
  // The sequence ]]> would end the section early, so it is divided: the first section ends after
  // x]] and the next one begins with >y. Read one after the other, the two give x]]>y again.
  ASSERT_EQ(tricky.AddNodeTextCDATA("x]]>y"), 1);
  EXPECT_EQ(Built(tricky), "<t><![CDATA[x]]]]><![CDATA[>y]]></t>");

  XMLNODEKst ready;
  // The ready element is 26 characters long, which is the first term of the sum. The result 42 is
  // not the length of the built text, which has 37 characters, and the four characters of the
  // content do not add to it.
  EXPECT_EQ(ready.Create("<Datum Target=\"SGS 1985\"/>", 0, "text"), 26 + 16 + 0);
  EXPECT_EQ(Built(ready), "<Datum Target=\"SGS 1985\">text</Datum>");
  XMLNODEKst readyOpen;
  EXPECT_EQ(readyOpen.Create("<a>x</a>", 0, "y"), 0);  // content only for a self-closed one
  EXPECT_EQ(readyOpen.Create(nullptr, 0, nullptr), 0);
  EXPECT_EQ(readyOpen.Create("<no end", 0, nullptr), 0);

  XMLNODEKst view;
  EXPECT_EQ(view.AppendAttribute("a", "1"), 0);  // no own buffer
  EXPECT_EQ(view.AddNodeText("t"), 0);
}

TEST(XmlBuild, ChildrenAreAppendedWithoutLineBreaks) {
  XMLNODEKst parent("Project", 1);
  XMLNODEKst child("Projection", 1);
  child.AppendAttribute("Type", "UTM");
  // The self-closed parent is opened by the first child; the second one then goes in before the
  // closing tag that this step created.
  ASSERT_EQ(parent.AppendNode(child), 1);
  EXPECT_EQ(Built(parent), "<Project><Projection Type=\"UTM\"/></Project>");
  XMLNODEKst second("Spheroid", 1);
  ASSERT_EQ(parent.AppendNode(second), 1);
  EXPECT_EQ(Built(parent), "<Project><Projection Type=\"UTM\"/><Spheroid/></Project>");
  // The source lies in the very buffer that has to grow and change. The inserted copy must hold
  // the parent as it was before the call, with two children, not a half-edited state or a released
  // buffer.
  ASSERT_EQ(parent.AppendNode(parent), 1);  // a copy of itself
  EXPECT_EQ(Built(parent),
            "<Project><Projection Type=\"UTM\"/><Spheroid/>"
            "<Project><Projection Type=\"UTM\"/><Spheroid/></Project></Project>");
  XMLNODEKst none;
  EXPECT_EQ(parent.AppendNode(none), 0);
  // Growth keeps the view over the buffer.
  for (int i = 0; i < 200; ++i) ASSERT_EQ(parent.AppendNode(second), 1);
  // The appends make the buffer far longer than at the start, so End has to be set again after a
  // move; it stays on the last character before the terminator.
  EXPECT_EQ(parent.End, parent.Buffer + std::strlen(parent.Buffer) - 1);
  // Projection, Spheroid and the copy of Project make three children, and the loop adds 200. The
  // children inside the copy are not counted.
  EXPECT_EQ(parent.NodeCount(), 203);
  EXPECT_EQ(parent.Realloc(0), 0);
  // Free drops the view together with the buffer, since Start and End would otherwise point into
  // released memory.
  parent.Free();
  EXPECT_EQ(parent.Buffer, nullptr);
  EXPECT_FALSE(parent.IsPositioned());
}

TEST(XmlEdit, AppendNodeInNodeGoesBeforeTheClosingTag) {
  TXmlFileKst xml;
  Load(xml, "<?xml?>\r\n<r>\r\n<a/>\r\n</r>\r\n");
  // The parent is a copy of Root, because the edit turns xml.Root into a view of the whole text
  // without a name, as checked below, while the view passed in stays on the element r.
  XMLNODEKst r = xml.Root;
  XMLNODEKst child("b", 1);
  // The result 4 equals the length of <b/>, although the text grows by six characters: a line
  // break is inserted with the child.
  EXPECT_EQ(xml.AppendNodeInNode(&r, &child), 4);
  EXPECT_EQ(TextOf(xml), "<?xml?>\r\n<r>\r\n<a/>\r\n<b/>\r\n</r>\r\n");
  EXPECT_EQ(ViewText(r), "<r>\r\n<a/>\r\n<b/>\r\n</r>");
  EXPECT_EQ(xml.Changed, 1);
  EXPECT_EQ(xml.Root.Name, nullptr);
  EXPECT_EQ(xml.Root.Start, xml.Text);
  EXPECT_EQ(xml.Root.End, xml.Text + xml.Length - 1);
  EXPECT_EQ(r.NodeCount(), 2);

  XMLNODEKst a;
  // The view of a is taken only after the first edit, from the updated r; one taken earlier would
  // not have been given to that edit.
  ASSERT_EQ(r.Get(0, a), 1);
  XMLNODEKst c("c", 1);
  EXPECT_EQ(xml.AppendNodeInNode(&a, &c), 4);  // a self-closed parent is opened
  EXPECT_EQ(TextOf(xml), "<?xml?>\r\n<r>\r\n<a>\n<c/></a>\r\n\r\n<b/>\r\n</r>\r\n");
  EXPECT_EQ(ViewText(a), "<a>\n<c/></a>");
  // r was not given to that edit: it is found again over the new text.
  ASSERT_EQ(xml.Root.FindNextNode("r", r, 0, 0), 1);

  // Many insertions reallocate the text; the parent's view moves with it.
  for (int i = 0; i < 300; ++i) ASSERT_EQ(xml.AppendNodeInNode(&r, &child), 4);
  // The children are a, the first b and the 300 added by the loop.
  EXPECT_EQ(r.NodeCount(), 302);
  EXPECT_EQ(ViewText(r).substr(ViewText(r).size() - 4), "</r>");
  // A view that was never positioned has no place in the text to insert at, so the edit is
  // refused, as it is for a null child.
  XMLNODEKst outside;
  EXPECT_EQ(xml.AppendNodeInNode(&outside, &child), 0);
  EXPECT_EQ(xml.AppendNodeInNode(&r, nullptr), 0);
}

// Edits of the first child's text (a value for "text") or of its attribute
// id; neither marks the document changed.
TEST(XmlEdit, TextsAndAttributeValuesAreReplacedInPlace) {
  // A text put into <a k="1"/> opens the element and gives <a k="1">t</a>. A text in a CDATA
  // section is replaced inside it, so y<z stays unescaped, and an element that begins with a child
  // gets the text before that child. Putting an empty value over an empty one reports 0, since
  // nothing changes. An attribute without quotes, such as id=7, is refused and left as it was.
  struct Case {
    bool text;  // else the attribute id
    const char* before;
    const char* value;
    int result;
    const char* after;
  } cases[] = {
      {true, "<r><a>old</a></r>", "n", 1, "<r><a>n</a></r>"},
      {true, "<r><a>old</a></r>", "a much longer text", 1, "<r><a>a much longer text</a></r>"},
      {true, "<r><a>old</a></r>", "", 1, "<r><a></a></r>"},
      {true, "<r><a></a></r>", "", 0, "<r><a></a></r>"},
      {true, "<r><a></a></r>", "t", 1, "<r><a>t</a></r>"},
      {true, "<r><a k=\"1\"/></r>", "t", 1, "<r><a k=\"1\">t</a></r>"},
      {true, "<r><a><![CDATA[x]]></a></r>", "y<z", 1, "<r><a><![CDATA[y<z]]></a></r>"},
      {true, "<r><a><b/></a></r>", "t", 1, "<r><a>t<b/></a></r>"},
      {false, "<r><p id=\"1\" n=\"x\"/></r>", "12345", 1, "<r><p id=\"12345\" n=\"x\"/></r>"},
      {false, "<r><p id=\"12345\"/></r>", "9", 1, "<r><p id=\"9\"/></r>"},
      {false, "<r><p id=\"\"/></r>", "3", 1, "<r><p id=\"3\"/></r>"},
      {false, "<r><p id=\"\"/></r>", "", 0, "<r><p id=\"\"/></r>"},
      // The name elsewhere in the document does not count.
      {false, "<r><p n=\"1\"><q id=\"2\"/></p></r>", "5", 0, "<r><p n=\"1\"><q id=\"2\"/></p></r>"},
      {false, "<r><p id=7/></r>", "5", 0, "<r><p id=7/></r>"},
      // An apostrophe inside a double-quoted value neither ends it nor the tag.
      {false, "<r><p n=\"O'Brien\" id=\"1\"/></r>", "2", 1, "<r><p n=\"O'Brien\" id=\"2\"/></r>"},
      {true, "<r><p n=\"O'Brien\">old</p></r>", "new", 1, "<r><p n=\"O'Brien\">new</p></r>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    // A new document for each case keeps Changed and the text free of the previous edit.
    TXmlFileKst xml;
    Load(xml, c.before);
    XMLNODEKst a;
    ASSERT_EQ(xml.Root.Get(0, a), 1);
    int result = c.text ? xml.UpdateTextInNode(&a, c.value) : xml.UpdateNodeAttribute(&a, "id", c.value);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(TextOf(xml), c.after);
    // The edit changes the length of the element, so End of the view passed in has to move with it
    // and still rest on a closing bracket.
    EXPECT_EQ(*a.End, '>');
    EXPECT_EQ(xml.Changed, 0);
  }
  TXmlFileKst xml;
  Load(xml, "<r><a id=\"1\">1</a></r>");
  XMLNODEKst a;
  xml.Root.Get(0, a);
  // UTF-16 input is stored as UTF-8. The same view serves both edits, so it has to be valid after
  // the first: the three letters take six bytes where one stood, and the attribute edited next
  // lies before them.
  ASSERT_EQ(xml.UpdateTextInNodeUn(&a, u"Дом"), 1);
  ASSERT_EQ(xml.UpdateNodeAttributeUn(&a, "id", u"Д"), 1);
  EXPECT_EQ(TextOf(xml), "<r><a id=\"\xD0\x94\">\xD0\x94\xD0\xBE\xD0\xBC</a></r>");
}

TEST(XmlEdit, AttributesAreAppendedAndDeleted) {
  TXmlFileKst xml;
  Load(xml, "<r><p/><q a=\"1\">t</q></r>");
  XMLNODEKst p, q, r = xml.Root;
  r.Get(0, p);
  ASSERT_EQ(xml.AppendAttribute(&p, "Name", "x"), 1);
  // The root view now covers the whole text: r is found in it again.
  XMLNODEKst top = xml.Root;
  ASSERT_EQ(top.FindNextNode("r", r, 0, 0), 1);
  // The view of q is taken after the insertion into p, which shifted everything behind p by nine
  // characters.
  ASSERT_EQ(r.Get(1, q), 1);
  ASSERT_EQ(xml.AppendAttributeUn(&q, "b", u"Дом"), 1);
  EXPECT_EQ(TextOf(xml), "<r><p Name=\"x\"/><q a=\"1\"  b=\"\xD0\x94\xD0\xBE\xD0\xBC\">t</q></r>");
  EXPECT_EQ(xml.Changed, 0);
  // The deletion takes the blank before a with it; the two blanks before b remain, as they belong
  // to b.
  ASSERT_EQ(xml.DeleteAttributeInNode(&q, "a"), 1);
  EXPECT_EQ(TextOf(xml), "<r><p Name=\"x\"/><q  b=\"\xD0\x94\xD0\xBE\xD0\xBC\">t</q></r>");
  EXPECT_EQ(ViewText(q), "<q  b=\"\xD0\x94\xD0\xBE\xD0\xBC\">t</q>");
  // Deleting an attribute marks the document changed, whereas appending one, checked above, does
  // not.
  EXPECT_EQ(xml.Changed, 1);
  EXPECT_EQ(xml.DeleteAttributeInNode(&q, "a"), 0);
  // Both blanks before b go as well, so the start tag is <q> again.
  ASSERT_EQ(xml.DeleteAttributeInNode(&q, "b"), 1);
  EXPECT_EQ(TextOf(xml), "<r><p Name=\"x\"/><q>t</q></r>");
}

TEST(XmlEdit, DeletionsAndChildAttributeUpdates) {
  TXmlFileKst xml;
  // Without a declaration or a final line break the root element is the whole text, so ViewText(r)
  // can be compared with TextOf(xml) below.
  Load(xml, "<r>\r\n<a id=\"1\"/>\r\n<b/>\r\n</r>");
  XMLNODEKst r, a, b;
  r = xml.Root;
  ASSERT_EQ(r.Get(0, a), 1);
  // Parent and child are both passed so that both views move: the value grows from one character
  // to three, and the end of r shifts by two.
  ASSERT_EQ(xml.UpdateNodeInNodeForAttribute(&r, &a, "id", "100"), 1);
  EXPECT_EQ(ViewText(a), "<a id=\"100\"/>");
  EXPECT_EQ(ViewText(r), TextOf(xml));
  // An empty value for a missing attribute succeeds, as there is nothing to write. A value that is
  // not empty fails, because this call does not add the attribute.
  EXPECT_EQ(xml.UpdateNodeInNodeForAttribute(&r, &a, "missing", ""), 1);
  EXPECT_EQ(xml.UpdateNodeInNodeForAttribute(&r, &a, "missing", "v"), 0);
  EXPECT_EQ(xml.Changed, 0);

  ASSERT_EQ(r.Get(1, b), 1);
  ASSERT_EQ(xml.DeleteNodeInNode(&r, &b), 1);
  EXPECT_EQ(TextOf(xml), "<r>\r\n<a id=\"100\"/>\r\n\r\n</r>");  // the line break after it stays
  EXPECT_EQ(ViewText(r), TextOf(xml));
  // The deleted element no longer exists in the text, so its view is reset instead of being left
  // on the bytes that moved up.
  EXPECT_FALSE(b.IsPositioned());
  EXPECT_EQ(xml.Changed, 1);

  // The offsets count from the start of a text of 26 characters. The ranges end before they begin,
  // run past the text, or start before it. The range from 1 to 4 lies inside the text but holds
  // only r, the bracket and a line break, not an element, and is refused with check set to 1.
  struct Bad {
    int from, to, check;
  } bad[] = {{5, 4, 0}, {0, 200, 0}, {1, 4, 1}, {-1, 3, 0}};
  for (auto c : bad) {
    std::string before = TextOf(xml);
    EXPECT_EQ(xml.DeleteNodeInNode(&r, xml.Text + c.from, xml.Text + c.to, c.check), 0);
    EXPECT_EQ(TextOf(xml), before);
  }
}

// Gives each test a scratch folder of its own, so the same file names can be used in several tests
// without one seeing the files of another.
class XmlEditFiles : public ::testing::Test {
 protected:
  kst::test::ScratchDir dir{"xmledit"};
  // The folder gives a UTF-8 path, while the Open overload used here takes UTF-16.
  std::u16string Path(const std::string& name) { return kst::Utf8ToUtf16(dir.file(name)); }
  const std::string original = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r>\r\n<p id=\"1\"/>\r\n</r>\r\n";
};

TEST_F(XmlEditFiles, OnlyMarkingEditsAreWrittenOnClose) {
  kst::test::WriteText(dir.file("a.xml"), original);
  {
    TXmlFileKst xml;
    ASSERT_EQ(xml.Open(Path("a.xml").c_str()), 1);
    XMLNODEKst r = xml.Root, p;
    ASSERT_EQ(r.Get(0, p), 1);
    // This update leaves Changed at 0, so Close drops it and the file keeps id 1.
    ASSERT_EQ(xml.UpdateNodeInNodeForAttribute(&r, &p, "id", "2"), 1);
    xml.Close();
  }
  EXPECT_EQ(kst::test::ReadText(dir.file("a.xml")), original);
  {
    TXmlFileKst xml;
    ASSERT_EQ(xml.Open(Path("a.xml").c_str()), 1);
    XMLNODEKst r = xml.Root, p;
    ASSERT_EQ(r.Get(0, p), 1);
    // A deletion sets Changed, and that is enough for Close to write the text without a Commit.
    ASSERT_EQ(xml.DeleteNodeInNode(&r, &p), 1);
    xml.Close();
  }
  EXPECT_EQ(kst::test::ReadText(dir.file("a.xml")),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r>\r\n\r\n</r>\r\n");
}

TEST_F(XmlEditFiles, CommitUndoAndReopen) {
  kst::test::WriteText(dir.file("a.xml"), original);
  TXmlFileKst xml;
  ASSERT_EQ(xml.Open(Path("a.xml").c_str()), 1);
  EXPECT_EQ(xml.Commit(), 0);  // not edited: nothing written
  XMLNODEKst r = xml.Root, p;
  r.Get(0, p);
  ASSERT_EQ(xml.UpdateNodeAttribute(&p, "id", "7"), 1);
  // Commit writes this edit although UpdateNodeAttribute leaves Changed at 0, so Changed alone
  // does not decide whether Commit has something to write.
  ASSERT_EQ(xml.Commit(), 1);
  EXPECT_EQ(kst::test::ReadText(dir.file("a.xml")), TextOf(xml));
  XMLNODEKst top = xml.Root;
  ASSERT_EQ(top.FindNextNode("r", r, 0, 0), 1);
  r.Get(0, p);
  ASSERT_EQ(xml.DeleteNodeInNode(&r, &p), 1);
  // Undo returns to the last committed state, not to the file as first opened: id is 7, not 1.
  ASSERT_EQ(xml.Undo(), 1);
  EXPECT_EQ(xml.Changed, 0);
  EXPECT_NE(TextOf(xml).find("id=\"7\""), std::string::npos);
  // Opening another file writes the pending edits of this one first.
  r = xml.Root;
  // After Undo the root view is on the element r again, so its first child is p and no
  // FindNextNode is needed first.
  r.Get(0, p);
  ASSERT_EQ(xml.DeleteNodeInNode(&r, &p), 1);
  kst::test::WriteText(dir.file("b.xml"), "<b/>");
  ASSERT_EQ(xml.Open(Path("b.xml").c_str()), 1);
  EXPECT_EQ(kst::test::ReadText(dir.file("a.xml")), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r>\r\n\r\n</r>\r\n");
}

TEST_F(XmlEditFiles, CommitNeedsTheFileToExist) {
  kst::test::WriteText(dir.file("a.xml"), original);
  TXmlFileKst xml;
  ASSERT_EQ(xml.Open(Path("a.xml").c_str()), 1);
  XMLNODEKst p;
  xml.Root.Get(0, p);
  ASSERT_EQ(xml.UpdateNodeAttribute(&p, "id", "7"), 1);
  // The file disappears while an edit is pending. Commit then fails with the code that Open gives
  // for a missing file, and does not create the file anew.
  std::remove(dir.file("a.xml").c_str());
  EXPECT_EQ(xml.Commit(), 0);
  EXPECT_EQ(xml.Error, 60006u);
}

TEST_F(XmlEditFiles, WrittenDocumentsAreWellFormedWithEscapedValues) {
  const std::string file = dir.file("list.xml");
  TXmlFileKst xml;
  ASSERT_EQ(xml.Create(Path("list.xml").c_str(), "ProjectList", "Version=\"1.0\""), 1);
  // Create only writes the file and leaves no text loaded, so the document has to be opened before
  // it can be edited.
  ASSERT_EQ(xml.Open(Path("list.xml").c_str()), 1);
  // The value holds markup characters, both kinds of quotes, a ready entity and a line break, so
  // one attribute covers the cases that escaping must handle.
  const char* nasty = "A <b> & \"c\" 'd' &amp; e\r\nline";
  XMLNODEKst project("Project", 1);
  // The value is escaped before it is passed; a single unescaping gives it back below, so
  // AppendAttribute adds no escaping of its own. The temporary string lives until the end of the
  // whole expression, long enough for c_str() to be read.
  ASSERT_EQ(project.AppendAttribute("Name", Escaped(nasty).c_str()), 1);
  ASSERT_EQ(project.AppendAttribute("Comment", Escaped("\xD0\x94\xD0\xBE\xD0\xBC & <>").c_str()), 1);
  XMLNODEKst note;
  note.Create("Note", 0, Escaped("x < y && z > \"w\"").c_str());
  ASSERT_EQ(project.AppendNode(note), 1);
  XMLNODEKst raw("Raw", 1);
  // This content is deliberately not escaped: the section protects the markup characters, and the
  // ]]> inside it has to be divided for the result to stay well-formed.
  raw.AddNodeTextCDATA("unescaped <&> ]]> inside");
  ASSERT_EQ(project.AppendNode(raw), 1);
  XMLNODEKst list = xml.Root;
  ASSERT_GT(xml.AppendNodeInNode(&list, &project), 0);
  // The list view was updated by the first insertion, so it can be used again at once. The same
  // built element can be inserted twice, as its text is copied.
  ASSERT_GT(xml.AppendNodeInNode(&list, &project), 0);
  XMLNODEKst second;
  ASSERT_EQ(list.Get(1, second), 1);
  ASSERT_EQ(xml.AppendAttribute(&second, "EPSG", "65537"), 1);
  XMLNODEKst top = xml.Root;
  // The attribute was added through the view of the second project; list was not part of that edit
  // and has to be found again.
  ASSERT_EQ(top.FindNextNode("ProjectList", list, 0, 0), 1);
  ASSERT_EQ(xml.UpdateTextInNode(&list, Escaped("t&t").c_str()), 1);
  ASSERT_EQ(xml.Commit(), 1);
  const bool linted = kst::test::HasProgram("xmllint");
  if (linted) {
    EXPECT_TRUE(XmllintAccepts(file)) << kst::test::ReadText(file);
  }

  // The values read back unescape to what was given (line breaks as blanks).
  TXmlFileKst back;
  ASSERT_EQ(back.Open(Path("list.xml").c_str()), 1);
  XMLNODEKst first;
  ASSERT_EQ(back.Root.FindNextNode("Project", first, 0, 0), 1);
  char value[256], plain[256];
  ASSERT_GT(first.FindAttribute("Name", value, sizeof value), 0);
  ASSERT_EQ(ConvertFromXmlToString(value, plain, sizeof plain), 1);
  // The ready &amp; was not escaped a second time, so it reads back as a plain ampersand, and the
  // carriage return with its line feed became one blank.
  EXPECT_STREQ(plain, "A <b> & \"c\" 'd' & e line");
  // The check for the program stands last, so all comparisons above run even where xmllint is
  // absent.
  KST_NEED(linted, "libxml2-utils (xmllint)");
}

TEST(XmlEscape, EscapingForXml) {
  // The size counts the terminator. With 4 bytes, a<b gives "a": the four characters of &lt; no
  // longer fit beside it, and the result is 0 with a terminated target. Entities are recognised
  // without regard to case and written in small letters, but only with their semicolon: &Amp at
  // the end becomes &amp;Amp.
  struct Case {
    const char* source;
    int size;
    int result;
    const char* target;
  } cases[] = {
      {"a<b&amp;c", 64, 1, "a&lt;b&amp;c"},
      {"a<b&amp;c", 4, 0, "a"},  // the target is too small: reported
      {"\"'<>&", 64, 1, "&quot;&apos;&lt;&gt;&amp;"},
      {"&AMP;x&Amp", 64, 1, "&amp;x&amp;Amp"},
      {"a\r\nb\rc\nd\te", 64, 1, "a b c d\te"},
      {"ab", 5, 1, "ab"},
      {"ab", 3, 1, "ab"},
      {"abc", 3, 0, "ab"},  // each copied character needs two free bytes
      {"a\n", 5, 1, "a "},
      {"a\n", 4, 0, "a"},   // a blank for a line break needs four
      {"x\xD0\x94", 3, 0, "x"},  // never half a character
      {"", 1, 1, ""},
  };
  for (auto c : cases) {
    char target[64];
    // The filling makes sure that a terminator found in the target was written by the conversion.
    std::memset(target, 'Z', sizeof target);
    EXPECT_EQ(ConvertStringToXmlString(c.source, target, c.size), c.result) << c.source;
    EXPECT_STREQ(target, c.target) << c.source;
  }
  char target[8];
  EXPECT_EQ(ConvertStringToXmlString(nullptr, target, 8), 0);
  EXPECT_EQ(ConvertStringToXmlString("a", nullptr, 8), 0);
  EXPECT_EQ(ConvertStringToXmlString("a", target, 0), 0);
}

TEST(XmlEscape, UnescapingXml) {
  // Unlike escaping, a target that is too small still gives 1: with 3 bytes, &lt;abc becomes "<a"
  // and the terminator. Unknown or unfinished entities are copied as they are.
  struct Case {
    const char* source;
    int size;
    const char* target;
  } cases[] = {
      {"&amp;&quot;&gt;&lt;&apos;", 64, "&\"><'"},
      {"&AMP;&Quot;", 64, "&\""},
      {"a & b &unknown; &", 64, "a & b &unknown; &"},
      {"&lt;abc", 3, "<a"},
      {"&lt", 64, "&lt"},
  };
  for (auto c : cases) {
    char target[64];
    EXPECT_EQ(ConvertFromXmlToString(c.source, target, c.size), 1) << c.source;
    EXPECT_STREQ(target, c.target) << c.source;
  }
  // The target starts out filled, so the check shows that an empty source, though reported as 0,
  // still clears it.
  char target[8] = "x";
  EXPECT_EQ(ConvertFromXmlToString("", target, 8), 0);
  EXPECT_STREQ(target, "");
  EXPECT_EQ(ConvertFromXmlToString(nullptr, target, 8), 0);
  EXPECT_EQ(ConvertFromXmlToString("a", target, 0), 0);
  WCHAR wide[8];
  EXPECT_EQ(ConvertFromXmlToStringUn(u"Д&lt;&AMP;", wide, 8), 1);
  EXPECT_EQ(std::u16string(wide), u"Д<&");
  // The size of the wide form counts characters, not bytes: 3 leaves room for two letters and the
  // terminator.
  EXPECT_EQ(ConvertFromXmlToStringUn(u"abcdef", wide, 3), 1);
  EXPECT_EQ(std::u16string(wide), u"ab");
}

TEST(XmlEscape, CleaningForJson) {
  // Tab, line feed, vertical tab and carriage return become blanks, the
  // double quote an apostrophe, the backslash a slash; nothing else changes
  // and the text never grows.
  struct Case {
    std::string text;
    std::string after;
  } cases[] = {
      {"a\tb\"c\\d\ne\vf\rg", "a b'c/d e f g"},
      {"say \"hi\"", "say 'hi'"},
      {"c:\\dir\\", "c:/dir/"},
      {"\r\n\r\n", "    "},
      {"\x01\b\f\x0E\x1F\x7F", "\x01\b\f\x0E\x1F\x7F"},
      {"\xD0\x94/&<ok>'", "\xD0\x94/&<ok>'"},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::vector<char> text(c.text.begin(), c.text.end());
    text.push_back(0);  // exactly the text: no room to spare
    EXPECT_EQ(ConvertStringToJsonString(text.data()), 1) << c.text;
    EXPECT_EQ(std::string(text.data()), c.after) << c.text;

    // The bytes are read as ANSI text, not as UTF-8, so \xD0\x94 is no longer one letter here. The
    // expected text is converted the same way, which keeps the two comparable.
    std::u16string wide = kst::AnsiToUtf16(c.text);
    std::vector<WCHAR> buffer(wide.begin(), wide.end());
    buffer.push_back(0);
    EXPECT_EQ(ConvertStringToJsonStringUn(buffer.data()), 1) << c.text;
    EXPECT_EQ(std::u16string(buffer.data()), kst::AnsiToUtf16(c.after)) << c.text;
  }
  WCHAR wide[] = u"Д\"\\\t\u2028\r";
  EXPECT_EQ(ConvertStringToJsonStringUn(wide), 1);
  EXPECT_EQ(std::u16string(wide), u"Д'/ \u2028 ");
  EXPECT_EQ(ConvertStringToJsonString(nullptr), 0);
  EXPECT_EQ(ConvertStringToJsonStringUn(nullptr), 0);
}

}  // namespace
