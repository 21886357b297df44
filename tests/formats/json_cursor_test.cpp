// The JSON cursor: kinds and ends of members, escapes honoured while
// scanning and unescaped on reading, array groups and their part numbers,
// editing (append with separators, delete, commit, undo) and bad texts.
// python3's json module judges that edited texts stay JSON.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/oracle.h"
#include "common/test_paths.h"
#include "formats/kst_json.h"
#include "platform/kst_text.h"

namespace kst::test {
namespace {

// Wraps a cursor file loaded from a literal text. Tests pass temporary strings, which are gone
// once the constructor returns, so every later read relies on the file keeping its own copy of the
// text.
struct Doc {
  TJsonFile file;
  explicit Doc(const std::string& text) { EXPECT_EQ(file.LoadFromStream(text.data(), int(text.size())), 1); }
  // Uses EXPECT because the ASSERT macros cannot return from a function with a result. A failed
  // lookup is recorded with the member's name and the test runs on with the node as it stands.
  JSONNODE Member(const char* name) {
    JSONNODE child;
    EXPECT_EQ(file.Root.FindNextNode(name, child, 0), 1) << name;
    return child;
  }
  // The buffer is zeroed first, so a GetValue that writes nothing yields an empty string.
  std::string Text(const char* name) {
    JSONNODE n = Member(name);
    char buffer[256] = {};
    n.GetValue(buffer, sizeof buffer);
    return buffer;
  }
};

// A quoted "true" stays a string, and True with a capital counts as true. An array is an object
// array only when its elements are objects themselves: in "aa" the objects lie one level deeper,
// so it is a plain array.
TEST(JsonCursor, KindsOfMembers) {
  Doc d(R"({"s":"true","t":True,"f":false,"n":null,"i":-12,"o":{"a":1},"a":[1,2],"ao":[{"x":1},{"x":2}],)"
        R"("aa":[[{"x":1}]]})");
  const struct {
    const char* name;
    int kind;
  } cases[] = {{"s", kJsonString}, {"t", kJsonTrue},  {"f", kJsonFalse},        {"n", kJsonNull}, {"i", kJsonNumber},
               {"o", kJsonObject}, {"a", kJsonArray}, {"ao", kJsonObjectArray}, {"aa", kJsonArray}};
  for (const auto& c : cases) EXPECT_EQ(d.Member(c.name).Kind, c.kind) << c.name;
  EXPECT_EQ(d.Member("AO").Kind, kJsonObjectArray);  // names compare without case
  JSONNODE ao = d.Member("ao"), first, second, third;
  // The last argument is 0 to start at the first element and 1 to go on from the node passed in.
  // That is why second is first filled with element one and then moved to element two.
  ASSERT_EQ(ao.FindNextNode(first, 0), 1);
  ASSERT_EQ(ao.FindNextNode(second, 0), 1);
  ASSERT_EQ(ao.FindNextNode(second, 1), 1);
  // End points at the last character of the node, not past it, hence the + 1.
  EXPECT_EQ(std::string(second.Begin, second.End + 1), "{\"x\":2}");
  third = second;
  EXPECT_EQ(ao.FindNextNode(third, 1), 0);
  int v = 0;
  EXPECT_EQ(d.Member("i").GetValueAsInt(v), 1);
  EXPECT_EQ(v, -12);
}

TEST(JsonCursor, EndsOfNumbersAndTheBufferSize) {
  // The number is ended by the closing brace directly, and blanks after the root object do not
  // spoil the load.
  Doc d(R"({"a":5}  )");
  char buffer[8];
  EXPECT_EQ(d.Member("a").GetValue(buffer, 8), 1);
  EXPECT_STREQ(buffer, "5");
  Doc blank(R"({"a":5 ,"b":"xyz"})");
  EXPECT_EQ(blank.Text("a"), "5");  // the layout after a number is not part of it
  // "xyz" with its quotes is 5 characters: a buffer of 5 is too small.
  char small[5] = {'?', 0};
  // A refused read returns 0 and leaves the buffer as it was, which the question mark shows.
  EXPECT_EQ(blank.Member("b").GetValue(small, 5), 0);
  EXPECT_EQ(small[0], '?');
  // The result counts the raw text with its quotes, so it is 5 although only the three characters
  // xyz are stored. The size needed is 5 plus the terminator.
  EXPECT_EQ(blank.Member("b").GetValue(buffer, 6), 5);
  EXPECT_STREQ(buffer, "xyz");
}

// Escaped quotes and brackets inside strings neither end strings nor count
// as structure, and text values come back unescaped.
TEST(JsonCursor, EscapesInStrings) {
  // In a raw literal the backslashes reach the cursor as written. The value of "c" ends in an
  // escaped backslash followed by the real closing quote. A scan that looked only one character
  // back would take that quote as escaped and run on into "d".
  Doc d(R"({"a":"say \"hi\" {[","b":{"c":"}]\\","d":2},"e":"\u0416\ud83d\ude00\n\/","f":7})");
  EXPECT_EQ(d.Text("a"), "say \"hi\" {[");
  JSONNODE b = d.Member("b"), d2;
  EXPECT_EQ(std::string(b.Value, b.End + 1), R"({"c":"}]\\","d":2})");
  ASSERT_EQ(b.FindNextNode("d", d2, 0), 1);
  // The escapes d83d and de00 are a surrogate pair and must be joined into U+1F600, four bytes in
  // UTF-8, not converted one by one.
  EXPECT_EQ(d.Text("e"), "Ж\xF0\x9F\x98\x80\n/");
  EXPECT_EQ(d.Text("f"), "7");
  // CheckValue compares with the unescaped value and ignores case.
  EXPECT_EQ(d.Member("a").CheckValue("SAY \"HI\" {["), 1);
}

TEST(JsonCursor, ArrayGroupsAndParts) {
  // What one call should deliver: the numbers stored and the part number reported with them.
  struct Group {
    std::vector<double> values;
    int part;
  };
  const struct {
    const char* text;
    // The most numbers one call may store. With 2, [[1,2,3]] arrives as {1,2} and then {3}; with
    // 3, the bracket after [1,2] ends the group early. An empty inner array gives no group at all.
    int count;
    std::vector<Group> groups;
  } cases[] = {
      {R"({"c":[[1,2],[3,4]]})", 3, {{{1, 2}, 1}, {{3, 4}, 1}}},
      {R"({"c":[[[1,2],[3,4]],[[5,6]]]})", 3, {{{1, 2}, 1}, {{3, 4}, 2}, {{5, 6}, 2}}},
      {R"({"c":[[1,2,3]]})", 2, {{{1, 2}, 1}, {{3}, 1}}},
      {R"({"c":[30.5,-5e1]})", 3, {{{30.5, -50}, 1}}},
      {R"({"c":[[[[1,2]]],[[[3,4]],[[5,6]]]]})", 3, {{{1, 2}, 2}, {{3, 4}, 3}, {{5, 6}, 3}}},
      {R"({"c":[[],[1,2]]})", 3, {{{1, 2}, 1}}},
  };
  for (const auto& c : cases) {
    Doc d(c.text);
    JSONNODE a = d.Member("c");
    double v[3];
    int part = 0;
    for (size_t g = 0; g < c.groups.size(); ++g) {
      // The first call passes 0 to start and later calls pass 1 to continue, so the same node and
      // part variable must be kept through the loop.
      const int n = a.GetArrayNextValue(v, c.count, part, g ? 1 : 0);
      // Stops the test on a wrong count, since the loop below indexes the expected values with n.
      ASSERT_EQ(n, int(c.groups[g].values.size())) << c.text << " group " << g;
      for (int k = 0; k < n; ++k) EXPECT_DOUBLE_EQ(v[k], c.groups[g].values[size_t(k)]) << c.text;
      EXPECT_EQ(part, c.groups[g].part) << c.text << " group " << g;
    }
    // After the last group the result is 0, which is how a caller knows to stop.
    EXPECT_EQ(a.GetArrayNextValue(v, c.count, part, 1), 0) << c.text;
  }
  Doc texts(R"({"t":["a,b", "c\"d", 5]})");
  JSONNODE t = texts.Member("t");
  char buffer[16];
  int part = 0;
  std::vector<std::string> got;
  // The character form returns one element per call. The comma inside "a,b" does not split it, the
  // escaped quote comes back plain, and the number 5 arrives as text.
  for (int next = 0; t.GetArrayNextValue(buffer, sizeof buffer, part, next); next = 1) got.push_back(buffer);
  EXPECT_EQ(got, (std::vector<std::string>{"a,b", "c\"d", "5"}));
}

TEST(JsonCursor, EditingKeepsTheTextJson) {
  ScratchDir dir("jsoncursor");
  const std::u16string name = Utf8ToUtf16(dir.file("edit.json"));
  const bool judge = ::kst::test::Wanted(HasProgram("python3"), "python3");
  // python3's json module reads the text of every step.
  auto isJson = [&](const std::string& text) {
    // Without python3 this check passes everything, so the exact comparisons of text below still
    // have to hold on their own.
    if (!judge) return true;
    WriteText(dir.file("step.json"), text);
    // The module's own output is discarded and only the exit status is echoed, so "0" and a line
    // feed means the text was parsed.
    return CommandOutput("python3 -m json.tool '" + dir.file("step.json") + "' >/dev/null 2>&1; echo $?") == "0\n";
  };
  TJsonFile file;
  ASSERT_EQ(file.Create(name.c_str(), "name", "x"), 1);
  EXPECT_EQ(file.Text(), "{ \"type\": \"FeatureCollection\",\n\"name\": \"x\"\n}");
  EXPECT_TRUE(isJson(ReadText(dir.file("edit.json"))));
  TJsonFile bare;
  ASSERT_EQ(bare.Create(Utf8ToUtf16(dir.file("bare.json")).c_str(), nullptr, nullptr), 1);
  EXPECT_EQ(bare.Text(), "{ \"type\": \"FeatureCollection\"\n}");
  EXPECT_TRUE(isJson(ReadText(dir.file("bare.json"))));
  Doc other(R"({"a":{"k":[1,2]},"b":"two \"q\""})");
  // The appended node belongs to another document. This file has only its type member, so the
  // separator must also be right without a name before it.
  ASSERT_EQ(bare.AppendNode(other.Member("a")), 1);
  EXPECT_TRUE(isJson(bare.Text())) << bare.Text();
  ASSERT_EQ(file.AppendNode(other.Member("a")), 1);
  EXPECT_TRUE(isJson(file.Text())) << file.Text();
  ASSERT_EQ(file.AppendNode(other.Member("b")), 1);
  ASSERT_EQ(file.Commit(), 1);
  std::string text = ReadText(dir.file("edit.json"));
  // Each append puts its comma in front of the new member. The line feed that stood before the
  // closing brace therefore now comes before the first comma.
  EXPECT_EQ(text, "{ \"type\": \"FeatureCollection\",\n\"name\": \"x\"\n,\"a\":{\"k\":[1,2]},\"b\":\"two \\\"q\\\"\"}");
  EXPECT_TRUE(isJson(text)) << text;
  // Deleting a middle and the last member takes one comma each.
  JSONNODE name2;
  ASSERT_EQ(file.Root.FindNextNode("name", name2, 0), 1);
  ASSERT_EQ(file.DeleteNode(name2), 1);
  EXPECT_TRUE(isJson(file.Text())) << file.Text();
  JSONNODE b;
  // The node is looked up only now because the previous delete shortened the text in front of it.
  ASSERT_EQ(file.Root.FindNextNode("b", b, 0), 1);
  ASSERT_EQ(file.DeleteNode(b), 1);
  // Deleting "name" took the comma after it, so "a" moved up behind the line feed. Deleting "b",
  // the last member, took the comma before it.
  EXPECT_EQ(file.Text(), "{ \"type\": \"FeatureCollection\",\n\"a\":{\"k\":[1,2]}}");
  EXPECT_TRUE(isJson(file.Text())) << file.Text();
  // Undo drops the deletes.
  EXPECT_EQ(file.Undo(), 1);
  EXPECT_EQ(file.Text(), text);
  file.Close();
  // Closing after the undo leaves the file as Commit wrote it.
  EXPECT_EQ(ReadText(dir.file("edit.json")), text);
}

TEST(JsonCursor, FilesAndBadTexts) {
  ScratchDir dir("jsonbad");
  TJsonFile file;
  EXPECT_EQ(file.Open(Utf8ToUtf16(dir.file("missing.json")).c_str()), 0);
  EXPECT_EQ(file.Error(), kJsonCannotOpen);
  WriteText(dir.file("empty.json"), "");
  EXPECT_EQ(file.Open(Utf8ToUtf16(dir.file("empty.json")).c_str()), 0);
  EXPECT_EQ(file.Error(), kJsonEmptyFile);
  WriteText(dir.file("bom.json"), "\xEF\xBB\xBF  {\"a\":1}");
  EXPECT_EQ(file.Open(Utf8ToUtf16(dir.file("bom.json")).c_str()), 1);
  EXPECT_EQ(file.AppendNode(file.Root), 0);  // the text does not begin at the root
  // Truncated, unterminated and deeply nested texts are walked safely.
  const std::string deep = "{\"d\":" + std::string(100000, '[') + "1" + std::string(100000, ']') + ",\"e\":2}";
  const std::string texts[] = {R"({"a":"unterminated)", R"({"a":{"b":[1,2)", R"({"a":[[1,2],[3)", "{\"a\"", "{\"\":1}",
                               R"({"a":"x\)", deep, R"({"a":[{"b":"c"}, {"b":)", "{,,,}", "{\"a\":tru"};
  for (const std::string& t : texts) {
    TJsonFile f;
    // The result is not checked, as a bad text may be accepted or refused here. What counts is
    // that the walk below ends.
    f.LoadFromStream(t.data(), int(t.size()));
    JSONNODE child;
    // This loop has no limit of its own, so it ends only if FindNextNode returns 0 at some point
    // on every text.
    for (int next = 0; f.Root.FindNextNode(child, next); next = 1) {
      char buffer[64];
      child.GetValue(buffer, sizeof buffer);
      double v[3];
      int part = 0;
      if (child.Kind == kJsonArray)
        for (int k = 0; k < 5 && child.GetArrayNextValue(v, 3, part, k ? 1 : 0); ++k) {
        }
    }
  }
  TJsonFile f;
  ASSERT_EQ(f.LoadFromStream(deep.data(), int(deep.size())), 1);
  JSONNODE e;
  ASSERT_EQ(f.Root.FindNextNode("e", e, 0), 1);
  int v = 0;
  EXPECT_EQ(e.GetValueAsInt(v), 1);
  EXPECT_EQ(v, 2);
}

}  // namespace
}  // namespace kst::test
