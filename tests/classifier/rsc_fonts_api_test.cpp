// The exported font functions of text signs: the font of a kind's text
// (also inside draw lists and library signs), of a related label kind, at a
// view factor, of given text parameters, and the measure of a text.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_fonts.h"
#include "classifier/kst_rsc_signs.h"
#include "common/oracle.h"
#include "foundation/kst_font_table.h"
#include "kstmap/rscsigns.h"
#include "platform/kst_gdi.h"
#include "rsc_api_fixture.h"

namespace kst::test {
namespace {

using RscFontsApi = RscApiTest;

// Weight, italic and strike-out differ from a zeroed LOGFONT, so a test sees whether they were
// carried over. The font code travels in Reserve2.
IMGTEXT Text(uint32_t height, uint8_t fontCode, uint8_t charset = 0) {
  IMGTEXT t = {};
  t.Height = height;
  t.Weight = 700;
  t.FontIndex = 1;
  t.Italic = 1;
  t.StrikeOut = 1;
  t.Reserve2 = fontCode;
  t.CharSet = charset;
  return t;
}

// A graphic description of elements {function, parameters}.
std::vector<char> Description(const std::vector<std::pair<int, std::vector<char>>>& elements) {
  // The head is 12 bytes: a mark, the total length and a 16-bit element count at offset 8. It is
  // filled in last, when the length is known.
  std::vector<char> d(12);
  for (const auto& [function, p] : elements) {
    // An element's length includes its own 4-byte head: 8 bytes of parameters give 12.
    uint16_t head[2] = {uint16_t(4 + p.size()), uint16_t(function)};
    d.insert(d.end(), reinterpret_cast<char*>(head), reinterpret_cast<char*>(head) + 4);
    d.insert(d.end(), p.begin(), p.end());
  }
  uint32_t words[2] = {0x7FFF7FFEu, uint32_t(d.size())};
  std::memcpy(d.data(), words, 8);
  uint16_t count = uint16_t(elements.size());
  std::memcpy(d.data() + 8, &count, 2);
  return d;
}

template <class T>
std::vector<char> Bytes(const T& v) {
  // Copies the object's raw bytes, so T has to be a plain structure without pointers of its own.
  return std::vector<char>(reinterpret_cast<const char*>(&v), reinterpret_cast<const char*>(&v) + sizeof v);
}

// The assertion ends just this helper; the calling test goes on after a failure.
void SetSign(TMapRsc& rsc, int incode, int function, const std::vector<char>& p) {
  ASSERT_NE(rscSetTabPar(&rsc, incode, int(p.size()), function, p.data()), nullptr);
}

TEST_F(RscFontsApi, FontOfAKindsTextWhereverTheTextIs) {
  // Two little-endian words, 0 and 100: the parameters of a line element, which has no text and
  // has to be passed over.
  const std::vector<char> line = {0, 0, 0, 0, 100, 0, 0, 0};
  // The second text has a font code that is not known, and its own character set 7 comes back;
  // code 1 with set 0 comes back as 204.
  const IMGTEXT big = Text(1000, 1), small = Text(100, 9, 7);
  struct Case {
    const char* what;
    int function;
    std::vector<char> params;
    int character;   // character height before GetFontHeight
    int charset;
  } cases[] = {
      {"text", 142, Bytes(big), 4, 204},
      {"small text, unknown font code", 142, Bytes(small), 5, 7},
      {"second element of a draw list", 147, Description({{128, line}, {142, Bytes(big)}}), 4, 204},
      {"library sign's description", 250,
       [&] {
         // A library sign keeps 16 bytes of its own in front of the description.
         std::vector<char> p(16, 0);
         std::vector<char> d = Description({{128, line}, {152, Bytes(big)}});
         p.insert(p.end(), d.begin(), d.end());
         return p;
       }(),
       4, 204},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case replaces the sign of the same kind, so a font kept from the case before would show
    // up here.
    SetSign(*rsc_, kLabel, c.function, c.params);
    LOGFONTW font = {};
    font.lfQuality = 3;  // left as the caller set it
    ASSERT_EQ(mapGetRscObjectFont(h_, kLabel, &font, 0), 1);
    EXPECT_EQ(font.lfHeight, GetFontHeight(1, c.character));
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(font.lfItalic, 1);
    EXPECT_EQ(font.lfStrikeOut, 1);
    EXPECT_EQ(font.lfCharSet, c.charset);
    EXPECT_EQ(std::u16string(font.lfFaceName), u"Arial");  // the only font, matching or last
    EXPECT_EQ(font.lfQuality, 3);
  }
  LOGFONTW font = {};
  EXPECT_EQ(mapGetRscObjectFont(h_, kLine, &font, 0), 0);  // no text
  EXPECT_EQ(mapGetRscObjectFont(h_, kLabel, nullptr, 0), 0);
  EXPECT_EQ(mapGetRscObjectFont(0, kLabel, &font, 0), 0);
  // A text shorter than its record is not read.
  SetSign(*rsc_, kLabel, 142, std::vector<char>(8, 0));
  // Eight bytes cannot hold an IMGTEXT, so the call fails instead of reading beyond the
  // parameters.
  EXPECT_EQ(mapGetRscObjectFont(h_, kLabel, &font, 0), 0);
}

TEST(RscFontsApiRelations, FontOfTheRelatedLabel) {
  InstallRscRewrite(kst::RscRewrite);
  RscFileLayout layout = QueryClassifier();
  // The relations must be in the layout before the classifier is opened. Each one gives a kind's
  // code (1000 plus its number) and the semantic that leads to it: 9 to the label, 4 to the area.
  // Kinds count from 1, hence the - 1.
  layout.kinds[kPoint - 1].relations = {{uint32_t(1000 + kLabel), 9, 0, 0, 0}, {uint32_t(1000 + kArea), 4, 0, 0, 0}};
  OpenedRsc rsc(layout, 0, "fonts_relations");
  ASSERT_TRUE(rsc.ok());
  HRSC h = reinterpret_cast<HRSC>(rsc.get());
  const IMGTEXT t = Text(2500, 1);
  SetSign(*rsc, kLabel, 142, Bytes(t));
  LOGFONTW font = {};
  EXPECT_EQ(mapGetRscObjectSemanticFont(h, kPoint, 9, &font, 0), 1);
  // A height of 2500 gives character height 10, as 1000 gives 4 in the test above: 250 units to
  // one.
  EXPECT_EQ(font.lfHeight, GetFontHeight(1, 10));
  EXPECT_EQ(mapGetRscObjectSemanticFont(h, kPoint, 4, &font, 0), 0);  // the area is no text
  EXPECT_EQ(mapGetRscObjectSemanticFont(h, kPoint, 8, &font, 0), 0);  // no relation
  EXPECT_EQ(mapGetRscObjectSemanticFont(h, kPoint, 9, nullptr, 0), 0);
}

TEST_F(RscFontsApi, TextFactorByPressAndScaleRules) {
  const IMGTEXT t = Text(3000, 1);
  SetSign(*rsc_, kLabel, 142, Bytes(t));
  char* obj = rsc_->GetTabRsc(kLabel)->Obj;
  // The limits are in tenths. At view 0.5 a press limit of 10 keeps the factor at 1.0, while 40
  // lets it fall to 0.5; at view 100 a scale limit of 200 stops growth at 20. Press 1 forbids
  // shrinking, and scale 0 forbids growth unless the method is 1, which takes the view factor as
  // it is.
  struct Case {
    double view;
    int press, pressLimit, scale, scaleLimit, method;
    double factor;
  } cases[] = {
      {0.5, 0, 10, 0, 0, 0, 1.0}, {0.5, 0, 40, 0, 0, 0, 0.5}, {0.5, 1, 40, 0, 0, 0, 1.0},
      {0.2, 0, 0, 0, 0, 0, 0.2},  {4, 0, 0, 1, 0, 0, 2.5},    {100, 0, 0, 1, 0, 0, 32},
      {100, 0, 0, 1, 200, 0, 20}, {4, 0, 0, 0, 0, 0, 1.0},    {4, 0, 0, 0, 0, 1, 4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "view " << c.view << " press " << c.press << "/" << c.pressLimit
                                    << " scale " << c.scale << "/" << c.scaleLimit);
    // The rules are written straight into the kind's record, so one open classifier serves all the
    // cases. A limit of 200 does not fit a signed char and has to be read back as an unsigned
    // byte.
    obj[91] = char(c.press);
    obj[93] = char(c.pressLimit);
    obj[82] = char(c.scale);
    obj[92] = char(c.scaleLimit);
    // Confirms that offset 82 really is the field the classifier reads.
    ASSERT_EQ(rsc_->GetObjScale(kLabel), c.scale);
    SetSignScaleMethod(c.method);
    EXPECT_NEAR(RscTextFactor(rsc_.get(), kLabel, c.view), c.factor, 1e-6);
    LOGFONTA got = {}, want = {};
    // Starts at -1 so that an interval left unwritten cannot pass for a result.
    int32_t interval = -1;
    ASSERT_EQ(mapGetRscLogFont(h_, kLabel, c.view, &got, &interval), 1);
    ASSERT_EQ(GetLogFont(&t, c.factor, &want), 1);
    EXPECT_EQ(got.lfHeight, want.lfHeight);
    // The interval follows from the scaled height, not from the height in the text parameters.
    EXPECT_EQ(interval, GetFontInterval(1, want.lfHeight));
  }
  // The last case leaves the method at 1, and it outlives the loop, so it is put back for whatever
  // runs next.
  SetSignScaleMethod(0);
  LOGFONTA font = {};
  int32_t interval = 0;
  EXPECT_EQ(mapGetRscLogFont(h_, kLabel, 0, &font, &interval), 0);
  EXPECT_EQ(mapGetRscLogFont(h_, 0, 1, &font, &interval), 0);
  EXPECT_EQ(mapGetRscLogFont(h_, kLabel, 1, &font, nullptr), 0);
  EXPECT_EQ(mapGetRscLogFont(h_, kLine, 1, &font, &interval), 0);  // not a text
}

TEST(RscFontsApiText, FontOfTextParameters) {
  const IMGTEXT t = Text(3000, 1, 204);
  LOGFONTW wide = {};
  LOGFONTA want = {};
  ASSERT_EQ(mapGetRscTextFont(0, &t, &wide), 1);
  // The wide font has to match the ANSI one at factor 1.0, that is, with no view scaling.
  ASSERT_EQ(GetLogFont(&t, 1.0, &want), 1);
  EXPECT_EQ(wide.lfHeight, want.lfHeight);
  EXPECT_EQ(wide.lfCharSet, 204);
  EXPECT_EQ(wide.lfPitchAndFamily, want.lfPitchAndFamily);
  std::u16string face(wide.lfFaceName);
  // The two names have different character types, so their lengths are compared.
  EXPECT_EQ(face.size(), std::strlen(want.lfFaceName));
  EXPECT_EQ(mapGetRscTextFont(0, nullptr, &wide), 0);
  EXPECT_EQ(mapGetRscTextFont(0, &t, nullptr), 0);
}

// The extent of a text in a font of the given height, measured directly.
SIZE Extent(const char16_t* text, int height) {
  LOGFONTW f = {};
  // A negative height asks for the character height; a positive one would mean the cell height
  // with its internal leading.
  f.lfHeight = -height;
  // Five letters and the terminator at 2 bytes each.
  std::memcpy(f.lfFaceName, u"Arial", 12);
  HDC dc = CreateCompatibleDC(0);
  HFONT font = CreateFontIndirectW(&f);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE s = {};
  GetTextExtentPoint32W(dc, text, int(std::char_traits<char16_t>::length(text)), &s);
  // The font must be out of the context before it is deleted.
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return s;
}

TEST(RscFontsApiText, TextSizeMeasuresAtAScaledHeight) {
  SIZE w16 = Extent(u"W", 160), w025 = Extent(u"W", 125);
  KST_NEED(w16.cx > 1, "fonts-dejavu-core (a font to measure with)");
  // The text is measured in a font k times the wanted height and the result is divided by k:
  // height 10 is measured at 160 with k 16, height 500 at 125 with k 0.25.
  struct Case {
    double height;
    const char16_t* text;
    int fontHeight, lines;
    SIZE measured;
    double k;
  } cases[] = {
      {10, u"W", -160, 1, w16, 16},        {500, u"W", -125, 1, w025, 0.25},
      {10, u"W\r\nW", -160, 2, w16, 16},   {10, u"W\rW", -160, 1, Extent(u"W", 160), 16},
      {10, u"W\n\nW\n", -160, 4, w16, 16},
  };
  // CR LF is one line break, and a lone CR adds no line and ends the measured width. Blank lines
  // count, and so does the one after a final LF: "W\n\nW\n" has 4 lines.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "height " << c.height << " lines " << c.lines);
    LOGFONTW font = {};
    double total = 0, width = 0;
    ASSERT_EQ(mapGetTextSizeUn(&font, c.height, c.text, &total, &width), 1);
    EXPECT_EQ(font.lfHeight, c.fontHeight);
    EXPECT_EQ(std::u16string(font.lfFaceName), u"Arial");
    EXPECT_DOUBLE_EQ(width, c.measured.cx / c.k);
    EXPECT_DOUBLE_EQ(total, c.lines * (c.measured.cy / c.k));
  }
  // A text beyond 4096 bytes is cut: the lines before are measured.
  std::u16string longText = u"W\n" + std::u16string(3000, u'W');
  LOGFONTW font = {};
  double total = 0, width = 0;
  // The text has 3002 characters, or 6004 bytes. The width comes from the first line alone, while
  // the height still counts the line that was cut.
  EXPECT_EQ(mapGetTextSizeUn(&font, 10, longText.c_str(), &total, &width), -1);
  EXPECT_DOUBLE_EQ(width, w16.cx / 16.0);
  EXPECT_DOUBLE_EQ(total, 2 * (w16.cy / 16.0));
  // Bad arguments leave the outputs alone.
  total = width = 7;
  // A height this close to zero is refused like a null pointer; the two 7s show that no refused
  // call wrote a result.
  EXPECT_EQ(mapGetTextSizeUn(&font, 0.0005, u"W", &total, &width), 0);
  EXPECT_EQ(mapGetTextSizeUn(nullptr, 10, u"W", &total, &width), 0);
  EXPECT_EQ(mapGetTextSizeUn(&font, 10, nullptr, &total, &width), 0);
  EXPECT_EQ(mapGetTextSizeUn(&font, 10, u"W", nullptr, &width), 0);
  EXPECT_EQ(total, 7);
  EXPECT_EQ(width, 7);
}

}  // namespace
}  // namespace kst::test
