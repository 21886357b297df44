// Label texts in metrics: record layout, alignment codes, realigning and
// the conversion between the forms with and without texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "objects/kst_dataedit.h"

namespace kst {
namespace {

// A record takes Length + 2 bytes: the leading count byte, the counted bytes and one more, so a
// Length of 6 gives 8 entries. The cast to uint8_t keeps codes above 127 positive for the
// comparison.
std::vector<int> Record(TDataEdit& e) {
  TEXTDATA* t = e.GetTextData();
  std::vector<int> out;
  if (!t) return out;
  const char* b = reinterpret_cast<const char*>(t);
  for (int i = 0; i < t->Length + 2; ++i) out.push_back(uint8_t(b[i]));
  return out;
}

// Create already makes subobject 0, so CreateSubject runs only from the second one on. Subobject n
// gets the points (n, 0) and (n, 5), which tells the subobjects apart by x.
TDataEdit Label(int subjects) {
  TDataEdit e;
  e.Create(kIdDouble2, 1);
  for (int n = 0; n < subjects; ++n) {
    if (n) e.CreateSubject();
    e.AppendPointSubject(n, n, 0);
    e.AppendPointSubject(n, n, 5);
  }
  return e;
}

TEST(DataText, RecordLayoutAndCodes) {
  struct {
    const char* text;
    int align;
    // The alignment 24 adds no code byte. Other alignments put one behind the zero that closes the
    // text, as 31 behind "ABCD". Zeros then fill the record to 8 or 12 bytes, a multiple of 4.
    std::vector<int> bytes;
  } cases[] = {
      {"ABC", 24, {6, 'A', 'B', 'C', 0, 0, 0, 0}},
      {"ABCD", 6 | 8, {6, 'A', 'B', 'C', 'D', 0, 31, 0}},
      {"ABCDEF", 2, {10, 'A', 'B', 'C', 'D', 'E', 'F', 0, 27, 0, 0, 0}},
  };
  for (auto& c : cases) {
    TDataEdit e = Label(1);
    ASSERT_NE(e.PutText(c.text, c.align, 0), nullptr);
    EXPECT_EQ(Record(e), c.bytes) << c.text;
    // The two double points take 2 * 16 = 32 bytes, so "ABC" with its 8-byte record makes 16 + 32
    // + 8 = 56.
    EXPECT_EQ(e.Length(), 16u + 32 + c.bytes.size());
  }
  TDataEdit e = Label(1);
  EXPECT_EQ(e.GetTextVerticalAlign(), 24);
  EXPECT_EQ(e.GetTextHorizontalAlign(), 0);
  e.PutText("ABCD", 6 | 8, 0);
  EXPECT_EQ(e.GetTextHorizontalAlign(), 6);
  EXPECT_EQ(e.GetTextVerticalAlign(), 8);
  // Keeping the alignment with a text of another length.
  e.PutText("ABCDEFGHI");
  EXPECT_EQ(e.GetTextHorizontalAlign(), 6);
  EXPECT_EQ(e.GetTextVerticalAlign(), 8);
  char buffer[32];
  EXPECT_STREQ(e.GetText(buffer, sizeof buffer), "ABCDEFGHI");
  // Long texts are cut; a code must still fit.
  std::string longText(300, 'x');
  e.PutText(longText.c_str(), 24, 0);
  EXPECT_EQ(std::strlen(e.GetObjectText()), 254u);
  e.PutText(longText.c_str(), 2, 0);
  EXPECT_LT(std::strlen(e.GetObjectText()), 254u);
  EXPECT_EQ(e.GetTextHorizontalAlign(), 2);
  // Hash flag.
  EXPECT_EQ(e.IsHashText(), 0);
  e.PutText("a#b", -1, 0);
  EXPECT_EQ(e.IsHashText(), 1);
  WCHAR w[4];
  // Sizes are in bytes: one byte cannot hold even the closing WCHAR, while the 8 bytes of w hold
  // three characters and the zero.
  EXPECT_EQ(e.GetText(w, 1), 0);
  EXPECT_EQ(e.GetText(w, sizeof w), 3);
  EXPECT_EQ(w[0], u'a');
  EXPECT_EQ(w[3], 0);
}

TEST(DataText, UnicodeTexts) {
  TDataEdit e = Label(2);
  std::u16string text = u"Ab\u0416";
  e.FirstPointSubject(0);
  ASSERT_NE(e.PutText(reinterpret_cast<const char*>(text.c_str()), 2, 1), nullptr);
  EXPECT_EQ(e.IsUnicodeText(), 1);
  EXPECT_EQ(e.GetTextHorizontalAlign(), 2);
  WCHAR w[8];
  // For a text stored as Unicode the result is 1, not the three characters; strlenun below counts
  // bytes, 3 * 2 = 6.
  EXPECT_EQ(e.GetText(w, sizeof w), 1);
  EXPECT_EQ(std::u16string(w), text);
  EXPECT_EQ(strlenun(reinterpret_cast<const char*>(text.c_str()), 100), 6);
  // The second subobject's points and text survive the first one's growth.
  e.FirstPointSubject(1);
  EXPECT_EQ(e.PointCount(), 2);
  EXPECT_EQ(e.TextLength(), 2);
}

TEST(DataText, RealignAndFormat) {
  TDataEdit e = Label(3);
  e.FirstPointSubject(0);
  e.PutText("one", 6, 0);
  e.FirstPointSubject(1);
  e.PutText("two", 2, 0);
  e.FirstPointSubject(2);
  e.PutText("three", 24, 0);
  // All three labels end with 6 and 8, although the second was put with 2 and the third with 24,
  // so the horizontal part is made uniform too.
  EXPECT_EQ(e.PutTextVerticalAlign(8, -1), 8);
  for (int n = 0; n < 3; ++n) {
    e.FirstPointSubject(n);
    EXPECT_EQ(e.GetTextHorizontalAlign(), 6) << n;
    EXPECT_EQ(e.GetTextVerticalAlign(), 8) << n;
  }
  e.FirstPointSubject(2);
  char buffer[16];
  EXPECT_STREQ(e.GetText(buffer, sizeof buffer), "three");
  // Texts added to a 3D metric: a 2D metric with empty texts.
  TDataEdit d;
  d.Create(kIdDouble3, 0);
  d.AppendPoint(1, 2, 3);
  d.CreateSubject();
  d.AppendPointSubject(1, 4, 5, 6);
  // The heights are dropped with the change to 2D, and taking the texts away again at the end does
  // not bring them back.
  EXPECT_EQ(d.ChangeTextFormat(1), int(kIdDouble2));
  EXPECT_EQ(d.IsTextMetric(), 1);
  for (int n = 0; n < 2; ++n) {
    d.FirstPointSubject(n);
    EXPECT_EQ(Record(d), (std::vector<int>{2, 0, 0, 0}));
  }
  EXPECT_EQ(d.XNDouble(1), 4.0);
  EXPECT_EQ(d.ChangeTextFormat(0), int(kIdDouble2));
  // Without text records: 16, a point of 16, 4 for the second subobject and its point of 16, 52 in
  // all.
  EXPECT_EQ(d.Length(), 16u + 16 + 4 + 16);
  // No room: the text is refused and the record is unchanged.
  TDataEdit full;
  std::vector<char> outside(64, 0);
  TDataEdit src = Label(1);
  std::memcpy(outside.data(), src.Metric(), src.Length());
  // The room given is exactly the metric's length, not the 64 bytes behind it, so a longer text
  // has nowhere to grow.
  full.SetBuffer(outside.data(), int(src.Length()), 1);
  EXPECT_EQ(full.PutText("far too long for the room", 24, 0), nullptr);
  EXPECT_EQ(full.Length(), src.Length());
}

}  // namespace
}  // namespace kst
