// Truncated and corrupted XML texts: every lookup and edit stays inside the
// text and gives a result, never a crash (run under the sanitizers).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/kst_xml.h"

namespace {

// Feeds damaged forms of these three samples to the XML reader and editor. Each text is cut at
// every length, or changed by a generator with a fixed seed, then read by ReadExact from a buffer
// without spare bytes and edited by Edit in a loaded copy. Both use Walk, which calls the lookups
// and descends into the children. Only the position of children is asserted; results of other
// calls are ignored, because on damaged text either outcome is acceptable.
const char* const kSamples[] = {
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- list -->\r\n<ProjectList Version=\"1.0\">\r\n"
    "<Project Name=\"A &amp; B\" EPSG=\"65537\"><Projection Type=\"UTM\" CentralMeridian=\"27.0\"/>"
    "<Spheroid Type='Krassowsky 1940' Parm=\"6378245.0, 298.3\"/></Project>\r\n</ProjectList>\r\n",
    "<gml:FeatureCollection xmlns:gml=\"http://www.opengis.net/gml\"><gml:featureMember><f:road fid=\"1\">"
    "<gml:name><![CDATA[Main <st>]]></gml:name><gml:LineString><gml:posList>1 2 3 4</gml:posList>"
    "</gml:LineString></f:road></gml:featureMember></gml:FeatureCollection>",
    "<a><a><a/></a><b x=\"1\" y='2' z=3>t<![CDATA[c]]></b></a><!DOCTYPE><?pi x?></a>",
};

// Everything a reader may ask of a view, recursively, with the invariant
// that children lie inside their parent.
void Walk(XMLNODEKst& node, int depth) {
  // Damaged text can still nest deeply, and each level puts its buffers on the stack, so the
  // descent is bounded.
  if (depth > 64) return;
  char buffer[300];
  WCHAR wide[64];
  int length = 0;
  char* text;
  node.GetRealNodeName(buffer, sizeof buffer);
  node.GetNodeNamePrefix(buffer, 8);
  node.GetNodeText(text, length);
  node.GetRealNodeText(buffer, sizeof buffer);
  // The size is given in bytes for the wide form too, hence sizeof and not the number of
  // characters.
  node.GetRealNodeText(wide, sizeof wide);
  double real;
  int integer;
  node.GetRealNodeTextAsDouble(real, 0);
  node.GetRealNodeTextAsInt(integer, 0);
  for (const char* name : {"x", "Name", "fid", "y", "z"}) {
    length = 0;
    node.FindAttribute(name, length);
    node.FindAttribute(name, buffer, 5);
    node.FindAttributeAsInt(name, integer);
  }
  XMLATTRVALUEKst value;
  // The first call starts at the first attribute and later ones continue from the position kept in
  // value. The guard ends a walk that would fail to advance.
  for (int next = 0, guard = 0; node.FindAttribute(value, buffer, 16, next) > 0 && guard < 100; next = 1, ++guard)
    value.GetDegree();
  node.CheckName("a");
  node.NodeCount();
  XMLNODEKst child;
  for (int next = 0, guard = 0; node.FindNextNode(child, next) && guard < 1000; next = 1, ++guard) {
    // A failed ASSERT leaves only this level of the recursion; the callers go on with their own
    // children.
    ASSERT_GE(child.Start, node.Start);
    ASSERT_LE(child.End, node.End);
    ASSERT_LE(child.Start, child.End);
    Walk(child, depth + 1);
  }
  XMLNODEKst named;
  node.FindNextNode("Point", named, 0, 1);
  XMLATTRNODEKst found;
  node.FindNode("Project", "Projection", found);
}

// Edits on a loaded copy of the text.
void Edit(const std::string& text) {
  TXmlFileKst xml;
  // A damaged text may be refused on loading, which is a valid result and leaves nothing to edit.
  if (!xml.LoadFromStream(text.data(), static_cast<int>(text.size()))) return;
  XMLNODEKst root = xml.Root;
  Walk(root, 0);
  XMLNODEKst child;
  if (root.FindNextNode(child, 0)) {
    // The same view passes through all these edits, so each one depends on the previous edit
    // having updated it. Most samples lack some of the attributes, and the results are therefore
    // not checked.
    xml.UpdateTextInNode(&child, "new text");
    xml.AppendAttribute(&child, "k", "v");
    xml.UpdateNodeAttribute(&child, "x", "longer value");
    xml.DeleteAttributeInNode(&child, "y");
    XMLNODEKst built("n", 1);
    xml.AppendNodeInNode(&child, &built);
    // The insertions changed Root, so a fresh copy is taken before the edited text is walked.
    XMLNODEKst top = xml.Root;
    Walk(top, 0);
    XMLNODEKst again;
    if (top.FindNextNode(again, 0)) {
      XMLNODEKst inner;
      if (again.FindNextNode(inner, 0)) xml.DeleteNodeInNode(&again, &inner);
    }
  }
  xml.Changed = 0;  // nothing is written: the document came from memory
}

// The view over an exactly sized heap copy: a read past the text is caught.
void ReadExact(const std::string& text) {
  // An empty text has no last character for End to point at.
  if (text.empty()) return;
  std::unique_ptr<char[]> exact(new char[text.size()]);
  std::memcpy(exact.get(), text.data(), text.size());
  XMLNODEKst view;
  // The end is inclusive, so the last byte of the copy is passed; there is no terminator behind
  // it.
  view.Init(exact.get(), exact.get() + text.size() - 1);
  Walk(view, 0);
}

TEST(XmlFuzz, TruncatedTexts) {
  for (const char* sample : kSamples) {
    std::string full(sample);
    // The last length is the full size, so the undamaged sample is tried as well.
    for (size_t n = 1; n <= full.size(); ++n) {
      std::string cut = full.substr(0, n);
      ReadExact(cut);
      Edit(cut);
    }
  }
}

TEST(XmlFuzz, CorruptedTexts) {
  // The fixed seed repeats the same texts in each run, so a failure can be reproduced.
  uint32_t seed = 12345;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat after very short periods, so they are dropped before
    // the remainders are taken.
    return seed >> 8;
  };
  const char specials[] = "<>/!?-[]\"'= \r\n\0&:\xD0";
  for (const char* sample : kSamples) {
    std::string full(sample);
    for (int round = 0; round < 400; ++round) {
      std::string bad = full;
      int changes = 1 + static_cast<int>(next() % 6);
      for (int k = 0; k < changes; ++k) {
        // The remainder needs a text that is not empty, which the replacement by "<" below
        // guarantees for the next change.
        size_t at = next() % bad.size();
        switch (next() % 3) {
          // Subtracting one leaves out the terminator of the literal, while the zero byte written
          // inside it can still be chosen.
          case 0: bad[at] = specials[next() % (sizeof specials - 1)]; break;
          // One to eight characters are removed; erase stops at the end of the text when fewer
          // remain.
          case 1: bad.erase(at, 1 + next() % 8); break;
          default: bad.insert(at, 1, specials[next() % (sizeof specials - 1)]); break;
        }
        if (bad.empty()) bad = "<";
      }
      ReadExact(bad);
      Edit(bad);
    }
  }
}

}  // namespace
