/*
 * Checks graphic descriptions, records with a 12-byte header of identifier, length and element
 * count, followed by numbered elements. An element is a 4-byte head with its length and function
 * number, then parameters whose size depends on the function. TDrawEdit is driven through
 * appending, inserting, moving, replacing and deleting, and through Load, which turns composite
 * functions into plain elements. Default parameters, the size limit, outside buffers and damaged
 * records are covered too. The expected sizes are sums of these parts, so a change of layout shows
 * up in many tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "objects/kst_objdraw.h"
#include "objects/objects_fixture.h"

namespace kst {
namespace {

// Reads the i-th 32-bit word by copying, since parameters in a char buffer need not be aligned.
uint32_t Word(const char* p, int i = 0) {
  uint32_t v;
  std::memcpy(&v, p + 4 * i, 4);
  return v;
}

// Lists the function numbers in order, which lets a test compare the whole sequence after an edit.
// Elements are numbered from 1.
std::vector<int> Functions(TDrawEdit& e) {
  std::vector<int> f;
  for (int n = 1; n <= e.Count(); ++n) f.push_back(e.ElementIdent(n));
  return f;
}

TEST(GraphicDescription, EmptyAndFirstElement) {
  TDrawEdit e;
  ASSERT_EQ(e.Create(), 1);
  EXPECT_EQ(e.Clear(), 1);
  const char* r = reinterpret_cast<char*>(e.Address());
  EXPECT_EQ(Word(r), kDrawIdent);
  EXPECT_EQ(Word(r, 1), 12u);
  EXPECT_EQ(Word(r, 2), 0u);
  const uint32_t line[] = {0x00FF00, 300};
  TDrawEdit a;
  // No Create was called on this object: the first append makes the record itself.
  EXPECT_EQ(a.AppendElement(128, reinterpret_cast<const char*>(line)), 1);
  // 12 bytes of header, 4 of element head and 8 of parameters.
  EXPECT_EQ(a.Length(), 24u);
  EXPECT_EQ(a.ElementLength(1), 12);
  EXPECT_EQ(a.ElementParmLength(1), 8);
  EXPECT_EQ(a.CurrentNumber(), 1);
  EXPECT_EQ(a.IsDirty(), 1);
  EXPECT_EQ(a.AppendElement(128, nullptr), 0);
  EXPECT_EQ(a.AppendElement(0, reinterpret_cast<const char*>(line)), 0);
  EXPECT_EQ(a.AppendElement(200, reinterpret_cast<const char*>(line)), 0);  // no such function
  EXPECT_EQ(a.SetSpline(1), 1);
  EXPECT_EQ(a.IsSpline(), 1);
  EXPECT_EQ(TDrawEdit::IsPaintElement(147), 0);
  EXPECT_EQ(TDrawEdit::IsPaintElement(128), 1);
  // 136 is a composite function that Load turns into element 166, so it is not an element itself.
  EXPECT_EQ(TDrawEdit::IsElement(136), 0);
  EXPECT_EQ(TDrawEdit::IsElement(254), 1);
}

TEST(GraphicDescription, ParameterLengths) {
  char p[16] = {};
  // These two words stand for lengths inside the parameters. Functions 143 and 250 take the first
  // as their size, 147 takes the second, and 144 takes the second plus 4, which gives 64. The
  // other rows do not depend on them.
  uint32_t words[] = {40, 60};
  std::memcpy(p, words, 8);
  struct Case {
    int function, length;
  } cases[] = {{127, 4}, {128, 8}, {140, 12}, {164, 12}, {129, 16}, {148, 20}, {142, 32}, {152, 64},
               {151, 92}, {143, 40}, {250, 40}, {144, 64}, {147, 60}, {130, 0}, {999, 0}};
  for (const Case& c : cases) EXPECT_EQ(TObjectDraw::ElementParmLength(c.function, p), c.length) << c.function;
  // A size kept in the parameters cannot be found without them, so the answer is 0.
  EXPECT_EQ(TObjectDraw::ElementParmLength(143, nullptr), 0);
  EXPECT_EQ(TObjectDraw::ElementLength(128, p), 12);
  // Null parameters give 0 even for 128, whose size is fixed.
  EXPECT_EQ(TObjectDraw::ElementLength(128, nullptr), 0);
}

TEST(GraphicDescription, InsertDeleteMoveReplace) {
  TDrawEdit e;
  e.Create();
  uint32_t a[] = {1, 10}, b[] = {2, 20, 0, 0}, c[] = {3};
  e.AppendElement(128, reinterpret_cast<char*>(a));
  e.AppendElement(129, reinterpret_cast<char*>(b));
  EXPECT_EQ(e.InsertElement(5, 135, reinterpret_cast<char*>(c)), 3);  // beyond the count: appended
  EXPECT_EQ(Functions(e), (std::vector<int>{128, 129, 135}));
  // The element ends up at the target number, and those in between shift by one to close the gap.
  EXPECT_EQ(e.ElementMove(1, 3), 3);
  EXPECT_EQ(Functions(e), (std::vector<int>{129, 135, 128}));
  EXPECT_EQ(e.ElementMove(3, 1), 1);
  EXPECT_EQ(Functions(e), (std::vector<int>{128, 129, 135}));
  EXPECT_EQ(e.ElementMove(2, 2), 2);
  EXPECT_EQ(e.ElementMove(0, 2), 0);
  EXPECT_EQ(e.InsertElement(2, 135, reinterpret_cast<char*>(c)), 2);
  EXPECT_EQ(Functions(e), (std::vector<int>{128, 135, 129, 135}));
  EXPECT_EQ(e.DeleteElement(4), 1);
  EXPECT_EQ(e.CurrentNumber(), 1);
  EXPECT_EQ(e.DeleteElement(2), 1);
  // After the two deletions two elements are left, so number 3 no longer exists.
  EXPECT_EQ(e.DeleteElement(3), 0);
  EXPECT_EQ(e.Length(), 12u + 12 + 20);

  // Replacing with defaults carries colour and thickness over.
  EXPECT_EQ(e.ReplaceElementWithInit(1, 129), 1);
  const char* p = e.ElementParmAddress(1);
  EXPECT_EQ(e.ElementIdent(1), 129);
  EXPECT_EQ(Word(p), 1u);
  EXPECT_EQ(Word(p, 1), 10u);
  // Function 129 has two words more than 128; these come from the defaults.
  EXPECT_EQ(Word(p, 2), 250u);
  EXPECT_EQ(Word(p, 3), 250u);
  // A replacement that cannot be made leaves the element.
  EXPECT_EQ(e.ReplaceElement(1, 999, reinterpret_cast<char*>(c)), 0);
  EXPECT_EQ(e.Count(), 2);
  EXPECT_EQ(e.ReplaceElement(1, 135, reinterpret_cast<char*>(c)), 1);
  EXPECT_EQ(Functions(e), (std::vector<int>{135, 129}));
}

TEST(GraphicDescription, CompositeFunctions) {
  uint32_t p[40] = {};
  // Each word holds 100 plus its index, so a value found in an element tells which input word it
  // came from.
  for (int i = 0; i < 40; ++i) p[i] = uint32_t(100 + i);
  const char* P = reinterpret_cast<const char*>(p);
  struct Case {
    int function;
    std::vector<int> elements;
  } cases[] = {{130, {128, 129}}, {131, {128, 128}}, {132, {129, 128, 128}}, {133, {129, 129}},
               {134, {128, 148}}, {145, {128, 148}}, {136, {166}},          {164, {167}}, {999, {}}};
  for (const Case& c : cases) {
    TDrawEdit e;
    EXPECT_EQ(e.Load(c.function, P), int(c.elements.size())) << c.function;
    EXPECT_EQ(Functions(e), c.elements) << c.function;
  }
  TDrawEdit e;
  e.Load(145, P);
  // The last word of element 148 is the fourth input word, 103, with its sign turned.
  EXPECT_EQ(int32_t(Word(e.ElementParmAddress(2), 4)), -103);
  TDrawEdit f;
  p[1] = 4;
  f.Load(136, P);
  const char* q = f.ElementParmAddress(1);
  EXPECT_EQ(Word(q), 28u);
  EXPECT_EQ(Word(q, 1), 45u);
  // Input words 2 and 3 are added into one: 102 + 103 = 205. Word 0 moves to place 5.
  EXPECT_EQ(Word(q, 2), 102u + 103u);
  EXPECT_EQ(Word(q, 5), 100u);
  TDrawEdit g;
  p[0] = 7;
  EXPECT_EQ(g.Load(137, P), 1);
  EXPECT_EQ(g.ElementParmLength(1), 152);
  EXPECT_EQ(Word(g.ElementParmAddress(1), 5), 7u);
  EXPECT_EQ(Word(g.ElementParmAddress(1), 6), 104u);

  // A whole description: 144 with 32, 0 gets 8000, 8000; 164 becomes 167.
  TDrawEdit source;
  source.Create();
  source.SetSpline(1);
  // Extra flag bits are set beside the spline flag; the check at the end expects Load to keep the
  // spline flag and drop these.
  source.Address()->Flags |= 6;
  char mark[156] = {};
  uint32_t m[] = {0, 152, 32, 0};
  std::memcpy(mark + 4, m, sizeof m);
  std::memcpy(mark + 12, &m[2], 4);
  // The second word, 152, plus 4 gives the 156 bytes of the parameters. The 32 and 0 in the words
  // at index 3 and 4 are the pair that Load replaces.
  uint32_t w144[] = {0, 152, 1, 32, 0};
  std::memcpy(mark, w144, sizeof w144);
  EXPECT_EQ(source.AppendElement(144, mark), 1);
  std::vector<char> desc(reinterpret_cast<char*>(source.Address()), reinterpret_cast<char*>(source.Address()) + source.Length());
  // a 164 element by hand
  const uint16_t head[] = {16, 164};
  const uint32_t body[] = {5, 6, 7};
  desc.insert(desc.end(), reinterpret_cast<const char*>(head), reinterpret_cast<const char*>(head) + 4);
  desc.insert(desc.end(), reinterpret_cast<const char*>(body), reinterpret_cast<const char*>(body) + 12);
  // The added 16 bytes must be entered in the header, both in the length and in the count at byte
  // 8, or the new element would not belong to the record.
  uint32_t length = uint32_t(desc.size());
  std::memcpy(desc.data() + 4, &length, 4);
  desc[8] = 2;
  TDrawEdit h;
  // For function 147 the parameters are read as a complete description, and the result is the
  // number of its elements.
  EXPECT_EQ(h.Load(147, desc.data()), 2);
  EXPECT_EQ(Functions(h), (std::vector<int>{144, 167}));
  EXPECT_EQ(Word(h.ElementParmAddress(1), 3), 8000u);
  EXPECT_EQ(Word(h.ElementParmAddress(1), 4), 8000u);
  // The 164 element has three words; the fourth word of 167 is supplied by the conversion.
  EXPECT_EQ(Word(h.ElementParmAddress(2), 3), 50u);
  EXPECT_EQ(h.Address()->Flags, 1);
}

TEST(GraphicDescription, DefaultParameters) {
  char b[400];
  struct Case {
    int function, length;
    std::vector<uint32_t> words;
  } cases[] = {
      {128, 8, {0xF0000000, 250}},
      {136, 16, {0xF0000001, 1, 250, 250}},
      {147, 12, {0x7FFF7FFE, 12, 0}},
      {158, 40, {40, 1, 0, 0, 0, 20, 128, 1250, 0xF0000000, 250}},
      {168, 20, {0xF000000F, 250, 0, 0, 50}},
      {250, 56, {56, 0, 0, 0, 0x7FFF7FFE, 12}},
  };
  for (const Case& c : cases) {
    // The filler shows what Init writes: bytes after the listed words must have been zeroed up to
    // the length, and the first byte behind it must still be 0x55.
    std::memset(b, 0x55, sizeof b);
    ASSERT_EQ(TDrawEdit::Init(c.function, b), 1) << c.function;
    for (size_t i = 0; i < c.words.size(); ++i) EXPECT_EQ(Word(b, int(i)), c.words[i]) << c.function << " " << i;
    for (int i = int(c.words.size()) * 4; i < c.length; ++i) EXPECT_EQ(b[i], 0) << c.function << " " << i;
    EXPECT_EQ(b[c.length], 0x55) << c.function;
  }
  ASSERT_EQ(TDrawEdit::Init(142, b), 1);
  EXPECT_EQ(int32_t(Word(b, 1)), -1);
  EXPECT_EQ(Word(b, 3), 1800u);
  // A 16-bit value put together from its bytes, low byte first. The casts matter: 400 has the low
  // byte 0x90, which is negative where char is signed.
  EXPECT_EQ(uint8_t(b[16]) | uint8_t(b[17]) << 8, 400);
  EXPECT_EQ(uint8_t(b[30]), 255);
  ASSERT_EQ(TDrawEdit::Init(146, b), 1);
  EXPECT_EQ(Word(b), 40u);
  EXPECT_EQ(Word(b, 2), 4u | 127u << 16);
  EXPECT_EQ(Word(b, 9), 4u | 127u << 16);
  // 130 is a composite of two elements and has no default parameters of its own.
  EXPECT_EQ(TDrawEdit::Init(130, b), 0);
  // Each default makes an element of the length its function gives.
  for (int f : {127, 128, 129, 135, 140, 142, 143, 144, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 157,
                158, 159, 161, 165, 166, 167, 168, 171, 249, 250, 251, 252, 253, 254}) {
    TDrawEdit e;
    EXPECT_EQ(e.AppendElementWithInit(f), 1) << f;
  }
}

TEST(GraphicDescription, TopColour) {
  TDrawEdit e;
  e.Create();
  uint32_t line[] = {0x123456, 100};
  char text[32];
  TDrawEdit::Init(142, text);
  e.AppendElement(128, reinterpret_cast<char*>(line));
  e.AppendElement(142, text);
  // The line takes the new colour and its old one is returned; the text after it keeps its own.
  EXPECT_EQ(e.SetTopColor(0xABCDEF), 0x123456u);
  EXPECT_EQ(Word(e.ElementParmAddress(1)), 0xABCDEFu);
  EXPECT_EQ(Word(e.ElementParmAddress(2)), 0xF0000000u);
  TDrawEdit t;
  t.AppendElement(142, text);
  // With no other element present the text itself is recoloured.
  EXPECT_EQ(t.SetTopColor(7), 0xF0000000u);
  EXPECT_EQ(Word(t.ElementParmAddress(1)), 7u);
  TDrawEdit none;
  none.AppendElementWithInit(253);
  // When no colour is found, the given one comes back.
  EXPECT_EQ(none.SetTopColor(9), 9u);
}

TEST(GraphicDescription, GrowthStopsAtTheLimit) {
  std::vector<char> mark(60000, 0);
  // Function 143 takes its size from its first word. The element head keeps the length in 16 bits,
  // so several elements are needed to come near the limit.
  uint32_t length = 60000;
  std::memcpy(mark.data(), &length, 4);
  TDrawEdit e;
  e.Create();
  for (int i = 0; i < 4; ++i) ASSERT_EQ(e.AppendElement(143, mark.data()), i + 1);
  // 12 + 4 * 60004 = 240028; room for exactly 22116 more bytes.
  uint32_t rest = 262144 - 240028 - 4;
  // One byte too many: 240028 + 4 + 22113 = 262145. The refused append must leave the length
  // unchanged.
  std::memcpy(mark.data(), &(++rest), 4);
  EXPECT_EQ(e.AppendElement(143, mark.data()), 0);
  EXPECT_EQ(e.Length(), 240028u);
  --rest;
  std::memcpy(mark.data(), &rest, 4);
  // With 22112 bytes of parameters the record ends exactly on the limit, which is still allowed.
  // After that even an 8-byte element is refused.
  EXPECT_EQ(e.AppendElement(143, mark.data()), 5);
  EXPECT_EQ(e.Length(), 262144u);
  uint32_t c[] = {1};
  EXPECT_EQ(e.AppendElement(135, reinterpret_cast<char*>(c)), 0);
  EXPECT_EQ(e.InsertElement(1, 135, reinterpret_cast<char*>(c)), 0);
  EXPECT_EQ(e.Count(), 5);
}

TEST(GraphicDescription, OutsideBuffersAndCopies) {
  std::vector<char> buffer(64);
  TDrawEdit e(buffer.data(), int(buffer.size()));
  ASSERT_EQ(e.Clear(), 1);
  uint32_t c[] = {1};
  EXPECT_EQ(e.AppendElement(135, reinterpret_cast<char*>(c)), 1);
  EXPECT_EQ(reinterpret_cast<char*>(e.Address()), buffer.data());  // written in place
  uint32_t big[] = {1, 2, 3, 4};
  // The record is at 12 + 8 = 20 bytes and grows by 20 each time: 40, 60, then 80, which no longer
  // fits into 64. The third append therefore forces the move, and the elements already written
  // must come along.
  for (int i = 0; i < 5; ++i) e.AppendElement(129, reinterpret_cast<char*>(big));
  EXPECT_NE(reinterpret_cast<char*>(e.Address()), buffer.data());  // moved to an own buffer
  EXPECT_EQ(e.Count(), 6);
  TDrawEdit copy;
  EXPECT_EQ(copy.Load(e), int(e.Length()));
  EXPECT_EQ(Functions(copy), Functions(e));
  // Loading from itself must not destroy the source before it is read.
  EXPECT_EQ(copy.Load(copy), int(e.Length()));
  char bad[12] = {1, 2, 3};
  EXPECT_EQ(copy.Load(TObjectDraw(bad)), 0);
  // A record without the identifier leaves an empty description of 12 bytes, while an empty view
  // below leaves no record at all.
  EXPECT_EQ(copy.Length(), 12u);
  EXPECT_EQ(copy.Load(TObjectDraw()), 0);
  EXPECT_EQ(copy.Address(), nullptr);
}

// Corrupted descriptions: elements found lie inside the record; edits keep
// the record within its buffer.
TEST(GraphicDescription, CorruptedRecordsAreWalkedWithinTheirBytes) {
  TDrawEdit base;
  base.Create();
  for (int f : {128, 142, 143, 129, 149}) base.AppendElementWithInit(f);
  std::vector<char> good(reinterpret_cast<char*>(base.Address()), reinterpret_cast<char*>(base.Address()) + base.Length());
  std::mt19937 random(3);
  for (int round = 0; round < 3000; ++round) {
    std::vector<char> bytes = good;
    for (int k = 0; k < 3; ++k) bytes[random() % bytes.size()] = char(random());
    size_t cut = random() % (bytes.size() + 1);
    std::vector<char> exact(bytes.begin(), bytes.begin() + cut);
    TObjectDraw view(exact.data(), uint32_t(cut));
    // Numbers 0 and count + 1 are asked for on purpose, as neither names an element. The cap of 10
    // keeps a damaged count from making the loop endless.
    for (int n = 0; n <= view.Count() + 1 && n < 10; ++n) {
      if (char* e = view.ElementAddress(n)) {
        ASSERT_LE(e + TObjectDraw::ElementLength(e), exact.data() + cut);
      }
    }
    std::vector<char> before = exact;
    // Must be worked out before the edits, because the editor writes into this same buffer.
    bool sound = cut >= 12 && view.IsCorrect() && view.Length() >= 12 && view.Length() <= cut;
    TDrawEdit edit(exact.data(), int(cut));
    edit.SetTopColor(5);
    edit.DeleteElement(1);
    edit.ElementMove(1, 2);
    if (!sound) {
      EXPECT_EQ(exact, before);  // a description that does not fit its buffer is not edited
    } else if (reinterpret_cast<char*>(edit.Address()) == exact.data()) {
      EXPECT_LE(edit.Length(), cut);
    }
  }
}

}  // namespace
}  // namespace kst
