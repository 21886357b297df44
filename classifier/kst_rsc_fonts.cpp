// Fonts of text signs and the measure of texts.
#include "classifier/kst_rsc_fonts.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cmath>
#include <cstring>
#include <string>

#include "classifier/kst_rsc_access.h"
#include "classifier/kst_rsc_interface.h"
#include "classifier/kst_rsc_query_util.h"
#include "classifier/kst_rsc_signs.h"
#include "foundation/kst_font_table.h"
#include "platform/kst_gdi.h"
#include "platform/kst_text.h"

namespace kst {

using namespace rsc;

namespace {

constexpr int kText = 142, kTemplate = 150, kTrueType = 151, kTrueText = 152, kDrawList = 147, kLibrary = 250;
constexpr size_t kLibraryHead = 16;    // head of a library sign before its description
constexpr size_t kEmbeddedFunction = 70, kEmbeddedParameters = 72;  // inside a template element

// Atomic, so it can be read and exchanged from several threads without a lock.
std::atomic<int> g_scaleMethod{0};

// The text parameters of one primitive by the text rules, or null.
const IMGTEXT* TextOf(int function, const char* parameters, size_t length) {
  // The result points into the given parameters and lives only as long as they do. The length is
  // checked before the cast, so a block too short for a whole IMGTEXT counts as no text.
  if (!parameters) return nullptr;
  if (function == kText || function == kTrueType || function == kTrueText)
    return length >= sizeof(IMGTEXT) ? reinterpret_cast<const IMGTEXT*>(parameters) : nullptr;
  // A template counts only when its embedded function is plain text, and it must hold 72 bytes
  // more than the IMGTEXT itself.
  if (function == kTemplate && length >= kEmbeddedParameters + sizeof(IMGTEXT) &&
      Get16(parameters + kEmbeddedFunction) == kText)
    return reinterpret_cast<const IMGTEXT*>(parameters + kEmbeddedParameters);
  return nullptr;
}

// The first text among the elements of a graphic description.
const IMGTEXT* TextInDescription(const char* draw, size_t available) {
  for (int n = 1, count = RscDrawCount(draw, available); n <= count; ++n) {
    const char* e = RscDrawElement(draw, available, n);
    if (!e) return nullptr;
    // An element starts with its 16-bit length and 16-bit function, and the length includes these
    // 4 bytes: 60 leaves 56 bytes of parameters.
    if (const IMGTEXT* t = TextOf(Get16(e + 2), e + 4, size_t(Get16(e)) - 4)) return t;
  }
  return nullptr;
}

// The name and character set of the classifier font of a code: the last
// font record read when none has it (an empty name without fonts).
void FontOfCode(TMapRsc* rsc, int code, std::string* face, uint8_t* charset) {
  // The name is overwritten at each record, which is how the last one remains when no code
  // matches. The character set is written only on a match, so the caller must set it beforehand.
  const char* table = rsc->GetAddrTxt();
  const uint32_t count = table ? rsc->GetRscId()->Txt.Count : 0;
  face->clear();
  for (uint32_t i = 0; i < count; ++i) {
    const char* r = table + sizeof(TABTXT) * i;
    *face = std::string(rscq::Field(r + offsetof(TABTXT, Font), sizeof(TABTXT::Font)));
    if (KST_RSC_GET(r, TABTXT, Code) == uint32_t(code)) {
      *charset = uint8_t(r[offsetof(TABTXT, CharSet)]);
      return;
    }
  }
}

// Zeroing all 32 units and copying at most 31 keeps the name terminated; the limit applies after
// the conversion to UTF-16.
void SetFaceName(char16_t* field, std::string_view face) {
  std::u16string wide = AnsiToUtf16(face);
  size_t n = std::min<size_t>(wide.size(), 31);
  std::fill_n(field, 32, u'\0');
  std::copy_n(wide.data(), n, field);
}

}  // namespace

int SignScaleMethod() { return g_scaleMethod.load(); }
// Returns the method that was in force before, so a caller can restore it.
int SetSignScaleMethod(int method) { return g_scaleMethod.exchange(method); }

// Finds the first text of a sign. A sign that is a single library primitive is searched inside its
// graphic description, any other one primitive by primitive. The result points into the sign's own
// data, so callers copy it before use.
const IMGTEXT* RscKindText(TMapRsc* rsc, int incode, int print) {
  const char* record = RscSignRecord(rsc, incode, print);
  if (!record) return nullptr;
  const int count = RscPrimitiveCount(rsc, incode, print);
  if (count == 1 && RscPrimitiveFunction(rsc, incode, 1, print) == kLibrary) {
    const char* p = RscPrimitiveParameters(rsc, incode, 1, print);
    int length = RscPrimitiveLength(rsc, incode, 1, print);
    // A simple sign's length counts its 8-byte head; an element's its 4.
    size_t bytes = size_t(std::max(0, length - (Get16(record + offsetof(TABPAR, Number)) == kDrawList ? 4 : 8)));
    // A simple library sign of length 100 has 100 - 8 = 92 bytes of parameters, and 92 - 16 = 76
    // of them are the description.
    return bytes > kLibraryHead ? TextInDescription(p + kLibraryHead, bytes - kLibraryHead) : nullptr;
  }
  const bool list = Get16(record + offsetof(TABPAR, Number)) == kDrawList;
  for (int n = 1; n <= count; ++n) {
    int length = RscPrimitiveLength(rsc, incode, n, print) - (list ? 4 : 8);
    // The clamp to 0 keeps a length below its head from turning into a huge unsigned size.
    const IMGTEXT* t = TextOf(RscPrimitiveFunction(rsc, incode, n, print),
                              RscPrimitiveParameters(rsc, incode, n, print), size_t(std::max(0, length)));
    if (t) return t;
  }
  return nullptr;
}

// Fields of the font not assigned here keep what the caller put in them, and without a text the
// font is not touched at all.
int RscObjectFont(TMapRsc* rsc, int incode, LOGFONTW* font, int print) {
  const IMGTEXT* text = RscKindText(rsc, incode, print);
  if (!text) return 0;
  IMGTEXT t;
  std::memcpy(&t, text, sizeof t);
  uint8_t charset = t.CharSet;
  std::string face;
  // Reserve2 is used as the font code. The text's own character set stands unless a font of that
  // code is found.
  FontOfCode(rsc, t.Reserve2, &face, &charset);
  font->lfCharSet = charset;
  SetFaceName(font->lfFaceName, face);
  const int32_t height = int32_t(t.Height);
  // Integer division by 250: a height of 1000 gives 4 and -1000 gives -4, while 249 and smaller
  // sizes, which would give 0, take 5.
  const int character = height > -250 && height < 250 ? 5 : height / 250;
  font->lfHeight = GetFontHeight(t.FontIndex, character);
  font->lfWeight = t.Weight;
  font->lfItalic = t.Italic;
  font->lfUnderline = t.Underline;
  font->lfStrikeOut = t.StrikeOut;
  return 1;
}

// The font comes from the sign related to this one by the semantic, and only if the first
// primitive of that sign is plain text.
int RscObjectSemanticFont(TMapRsc* rsc, int incode, uint32_t semantic, LOGFONTW* font, int print) {
  int label = RscRelatedKind(rsc, incode, semantic);
  if (!label || RscPrimitiveFunction(rsc, label, 1, print) != kText) return 0;
  return RscObjectFont(rsc, label, font, print);
}

// Turns the view factor into the one used for text. Limits are in tenths. Shrinking by 0.3 with a
// limit of 20 stops at 10 / 20 = 0.5.
double RscTextFactor(TMapRsc* rsc, int incode, double factor) {
  const float g = float(factor);
  if (g < 1) {
    if (rsc->GetObjPress(incode)) return 1;
    int limit = rsc->GetObjPressLimit(incode);
    return limit ? std::max<double>(g, 10.0 / limit) : g;
  }
  // The scale method matters only for enlarging: non-zero passes the factor on without limit.
  if (SignScaleMethod()) return g;
  if (!rsc->GetObjScale(incode)) return 1;
  const int limit = rsc->GetObjScaleLimit(incode);
  // Text grows half as fast as the map: factor 3 gives (3 - 1) * 0.5 + 1 = 2, and a limit of 15
  // cuts that to 1.5. Without a limit the cap is 32.
  return std::min<double>((g - 1) * 0.5 + 1, limit ? limit / 10.0 : 32.0);
}

int RscLogFont(TMapRsc* rsc, int incode, double factor, LOGFONTA* font, int32_t* interval) {
  if (rscGetObjFunction(rsc, incode) != kText || rscGetParLength(rsc, incode) < int(sizeof(IMGTEXT))) return 0;
  IMGTEXT text;
  std::memcpy(&text, rscGetPar(rsc, incode), sizeof text);
  // The font has to be filled first, since the interval is computed from its resulting height.
  if (!GetLogFont(&text, RscTextFactor(rsc, incode, factor), font)) return 0;
  *interval = GetFontInterval(text.FontIndex, font->lfHeight);
  return 1;
}

int RscTextFont(const IMGTEXT* text, LOGFONTW* font) {
  LOGFONTA a = {};
  if (!GetLogFont(text, 1.0, &a)) return 0;
  // The numeric fields lie alike in both records, before the face name.
  static_assert(offsetof(LOGFONTA, lfFaceName) == offsetof(LOGFONTW, lfFaceName));
  std::memcpy(font, &a, offsetof(LOGFONTA, lfFaceName));
  SetFaceName(font->lfFaceName, rscq::Field(a.lfFaceName, sizeof a.lfFaceName));
  return 1;
}

// Returns 1, 0 for bad arguments or a font that cannot be created, -1 for a text that is too long,
// -2 without a device context. The caller's font is changed: height, width and an empty face name.
// The negated comparison also refuses a NaN height.
int TextSizeUn(LOGFONTW* font, double height, const char16_t* text, double* total, double* width) {
  if (!font || !(height >= 0.001) || !text || !total || !width) return 0;
  // Measured at a font height of 100..200 and scaled back, so that small
  // and huge heights keep their precision.
  double k = 1;
  while (k * height < 100) k *= 2;
  while (k * height > 200) k /= 2;
  // Height 30 doubles to 120, so k is 4 and the measured sizes are divided by 4. A negative
  // lfHeight asks GDI for the character height, not the cell height.
  font->lfHeight = -LONG(std::ceil(k * height));
  font->lfWidth = 0;
  if (font->lfFaceName[0] == 0) SetFaceName(font->lfFaceName, "Arial");

  HDC dc = CreateCompatibleDC(0);
  if (!dc) return -2;
  HFONT handle = CreateFontIndirectW(font);
  if (!handle) {
    DeleteDC(dc);
    return 0;
  }
  HGDIOBJ old = SelectObject(dc, handle);
  // Starting from 1 keeps both sizes above zero for an empty text.
  long long widest = 1, tallest = 1, lines = 1;
  auto measure = [&](size_t from, size_t to) {
    if (to <= from) return;
    SIZE s = {};
    if (GetTextExtentPoint32W(dc, text + from, int(to - from), &s)) {
      widest = std::max<long long>(widest, s.cx);
      tallest = std::max<long long>(tallest, s.cy);
    }
  };
  int result = 1;
  size_t start = 0, i = 0;
  for (;; ++i) {
    // Counted in bytes, two per unit: the terminator may stand at index 2048 at the latest. On -1
    // the sizes cover only the lines finished before the stop.
    if (2 * i > 4096) {
      result = -1;
      break;
    }
    char16_t c = text[i];
    if (c == 0 || c == u'\n' || c == u'\r') {
      measure(start, i);
      if (c == 0) break;
      // Both characters end a piece but only the line feed adds a line, so a CR LF pair counts
      // once and the empty piece between them is not measured.
      if (c == u'\n') ++lines;
      start = i + 1;
    }
  }
  *width = double(widest) / k;
  *total = double(lines) * (double(tallest) / k);
  // The old font must be selected back first, as GDI does not delete a font still selected into a
  // device context.
  SelectObject(dc, old);
  DeleteObject(handle);
  DeleteDC(dc);
  return result;
}

}  // namespace kst
