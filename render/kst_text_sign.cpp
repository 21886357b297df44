/*
 * Draws, hit-tests, outlines and measures texts and single-character symbols on the screen or a
 * device. The Met and pmet entries copy the caller's record, resolve its colours and scale its
 * sizes to pixels, then pass the copy down to PaintFont or PaintTrueType. PaintFont reads each
 * part's text, splits it into lines, replaces field codes, chooses a font and works out a turned
 * box per line, which the mode then draws, tests or hands back. Text heights travel between setup
 * and PaintFont in thousandths of a pixel, so a record must pass through setup exactly once. The
 * clock behind the date and time fields is one shared setting.
 */
#include "render/kst_text_sign.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_fonts.h"
#include "foundation/kst_font_table.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_semantic_reader.h"
#include "platform/kst_font.h"
#include "platform/kst_text.h"
#include "render/kst_area_fill.h"
#include "render/kst_device_draw.h"
#include "render/kst_dib_memory.h"
#include "render/kst_gdi_wrappers.h"
#include "render/kst_hit_test.h"
#include "render/kst_paint_control.h"
#include "render/kst_paint_seams.h"
#include "render/kst_paint_text.h"

namespace kst {

namespace {

// Marks a colour as absent. It has to be tested before a colour is converted, since a converted
// marker might no longer compare equal to it.
constexpr uint32_t kNoColour = 0xFFFFFFFFu;
constexpr uint32_t kWhite = 0xFFFFFF;
// Caller-given texts carry no record length: they are read up to here.
constexpr int kMaxCallerText = 65535;

// Holds the replacement clock; while it is null, LocalNow reads the system time.
TextClock& Clock() {
  static TextClock clock = nullptr;
  return clock;
}

bool LocalNow(std::tm* out) {
  if (Clock()) return Clock()(out);
  std::time_t t = std::time(nullptr);
  return localtime_r(&t, out) != nullptr;
}

// Inserts `with` in place of `cut` characters at `at`, keeping the line
// within size - 1 characters (what does not fit is dropped at the end).
int Splice(char* line, int length, int size, int at, int cut, const char* with, int withLength) {
  // Example: in "a#12b" with at 1, cut 3 and "XYZW", a large buffer gives "aXYZWb" and returns 6.
  // With size 6 there is room for five characters, so the tail is dropped and the result is
  // "aXYZW".
  const int tail = length - at - cut;
  const int room = size - 1;
  int keepWith = std::min(withLength, room - at);
  if (keepWith < 0) keepWith = 0;
  int keepTail = std::min(tail, room - at - keepWith);
  if (keepTail < 0) keepTail = 0;
  // The tail moves before the new text is written, which could otherwise overwrite it. The ranges
  // may overlap, hence memmove.
  std::memmove(line + at + keepWith, line + at + cut, static_cast<size_t>(keepTail));
  std::memcpy(line + at, with, static_cast<size_t>(keepWith));
  const int n = at + keepWith + keepTail;
  line[n] = 0;
  return n;
}

// The object's value of a semantic as the classifier writes it.
int SemanticText(const POLYDATAEX* data, int code, char* out, int size) {
  // The two empty results differ for the caller: -1 (no semantics at all) leaves the field code in
  // the text, 0 (code not found) removes it.
  if (!data->Semantic) return -1;
  ObjectSemanticsReader reader(static_cast<const char*>(data->Semantic));
  const RscSemanticValue* value = reader.FindCode(static_cast<uint32_t>(code));
  if (!value) return 0;
  int n = 0;
  if (data->MapRsc)
    n = static_cast<TMapRsc*>(data->MapRsc)->SemanticValueToString(static_cast<uint32_t>(code), value, out, size);
  else
    n = value->StringValue(out, size);
  // The reported length is held within the buffer first, then cut at the first zero byte, so that
  // later steps count real characters.
  n = std::clamp(n, 0, size - 1);
  n = static_cast<int>(strnlen(out, static_cast<size_t>(n)));
  for (int i = 0; i < n; ++i)
    if (out[i] == '\\') out[i] = '\n';
  return n;
}

}  // namespace

// A null clock brings back the system time.
void SetTextClock(TextClock clock) { Clock() = clock; }

// Works in place and returns the new length. "#date" becomes 05/03/2024, "#.date" becomes
// 05.03.2024, "#time" becomes 14:07:09, and "#" with digits becomes the object's value of that
// semantic. Anything else after a "#" stays as it is, and so does a date or time field when the
// clock fails.
int ReplaceTextFields(char* line, int size, const POLYDATAEX* data) {
  if (!line || size < 1) return 0;
  int length = static_cast<int>(strnlen(line, static_cast<size_t>(size - 1)));
  line[length] = 0;
  for (int i = 0; i < length; ++i) {
    if (line[i] != '#') continue;
    const char* p = line + i + 1;
    char value[256];
    int cut = 0, n = -1;
    std::tm now{};
    if (std::strncmp(p, "date", 4) == 0 || std::strncmp(p, ".date", 5) == 0) {
      const bool dots = *p == '.';
      // The cut counts the "#" too: "#.date" is 6 characters and "#date" 5.
      cut = dots ? 6 : 5;
      if (!LocalNow(&now)) continue;
      // The remainders keep each number within its printed width. tm_mon counts from 0 and tm_year
      // from 1900.
      n = std::snprintf(value, sizeof value, dots ? "%02d.%02d.%04d" : "%02d/%02d/%04d", now.tm_mday % 100,
                        (now.tm_mon + 1) % 100, (now.tm_year + 1900) % 10000);
    } else if (std::strncmp(p, "time", 4) == 0) {
      cut = 5;
      if (!LocalNow(&now)) continue;
      n = std::snprintf(value, sizeof value, "%02d:%02d:%02d", now.tm_hour % 100, now.tm_min % 100, now.tm_sec % 100);
    } else if (*p >= '0' && *p <= '9') {
      int digits = 0;
      long long code = 0;
      while (p[digits] >= '0' && p[digits] <= '9') {
        // Growth stops once nine digits are reached, so the code stays at or below 999999999 and
        // fits an int. Further digits are still counted, so the whole run is cut from the text.
        if (code < 100000000) code = code * 10 + (p[digits] - '0');
        ++digits;
      }
      if (code == 0 || !data) continue;
      n = SemanticText(data, static_cast<int>(code), value, sizeof value);
      if (n < 0) continue;  // no semantics at all: the code stays
      cut = 1 + digits;
    } else {
      continue;
    }
    n = std::clamp(n, 0, static_cast<int>(sizeof value) - 1);
    length = Splice(line, length, size, i, cut, value, n);
    // Leaves i on the last inserted character, so the loop goes on behind the value and a "#"
    // inside it is not expanded again. An empty value steps back by one, because the next
    // character has moved to position i.
    i += std::max(0, std::min(n, length - i)) - 1;
  }
  return length;
}

// ---- Preparation ------------------------------------------------------------

namespace {

uint32_t GlassOverGrey(uint32_t colour, int weight) {
  // Each channel is mixed with middle grey by percent: 255 at weight 40 gives (255 * 40 + 127 *
  // 60) / 100 = 178. Bits above the three colour bytes come out as zero.
  weight = std::clamp(weight, 0, 100);
  uint32_t out = 0;
  for (int sh = 0; sh < 24; sh += 8) {
    const int c = static_cast<int>((colour >> sh) & 0xFF);
    out |= static_cast<uint32_t>((c * weight + 0x7F * (100 - weight)) / 100) << sh;
  }
  return out;
}

uint32_t ScaledHeight(uint32_t height, double pixelsPerMicrometre, float scale) {
  // The result is in thousandths of a pixel: a height of 2000 at 0.004 pixels per micrometre and
  // scale 1 gives 8000, which is 8 pixels.
  const double h = double(height) * pixelsPerMicrometre * scale * 1000.0;
  int32_t v = static_cast<int32_t>(std::clamp(h, 0.0, 2147483647.0));
  // Without the sign scale method a text does not shrink below one pixel.
  if (v <= 999 && !SignScaleMethod()) v = 1000;
  return static_cast<uint32_t>(v);
}

}  // namespace

void TextSetup(TPaintMetric* m, IMGTEXT* t, float scale) {
  if (!m || !t) return;
  // Above 99 the text is opaque. Below that its colour is blended towards grey, and background and
  // shade are dropped, as they also are when the object has a colour of its own.
  if (m->GetTransparent() > 99) {
    t->Color = m->GetColorText(t->Color);
    if (m->GetObjectColor() == kNoColour) {
      if (t->BkgndColor != kNoColour) t->BkgndColor = m->GetColorText(t->BkgndColor);
      if (t->ShadeColor != kNoColour) t->ShadeColor = m->GetColorText(t->ShadeColor);
    } else {
      t->BkgndColor = t->ShadeColor = kNoColour;
    }
  } else {
    t->Color = GlassOverGrey(m->GetColorText(t->Color), m->GetTransparent());
    t->BkgndColor = t->ShadeColor = kNoColour;
  }
  // Zero is a signal to PaintFont: the height is then derived from the length of the text's
  // segment. Flag 1 asks for this even when a height is stored.
  if (t->Height == 0 || (t->Flags & 1)) t->Height = 0;
  else t->Height = ScaledHeight(t->Height, HorPixelInMeter / 1000000.0, scale);
}

void DeviceTextSetup(TPaintMetric* m, IMGTEXT* t, float scale, bool trueText) {
  if (!m || !t) return;
  if (m->GetTransparent() > 99) {
    t->Color = m->GetPrintColor(t->Color);
    const bool own = m->GetObjectColor() == kNoColour;
    // A plain text keeps its background and shade under an object colour; a true text keeps them
    // only without one.
    if (!trueText || own) {
      if (t->BkgndColor != kNoColour) {
        // The object colour is taken off around this call and put back straight after, so that the
        // background is converted from its own colour.
        const uint32_t object = m->GetObjectColor();
        m->SetObjectColor(kNoColour);
        t->BkgndColor = m->GetColorFill(t->BkgndColor);
        m->SetObjectColor(object);
      }
      if (t->ShadeColor != kNoColour) t->ShadeColor = m->GetPrintColor(t->ShadeColor);
    } else {
      t->BkgndColor = t->ShadeColor = kNoColour;
    }
  } else {
    t->Color = GlassOverGrey(m->GetPrintColor(t->Color), m->GetTransparent());
    t->BkgndColor = t->ShadeColor = kNoColour;
  }
  if (t->Height == 0 || (t->Flags & 1)) t->Height = 0;
  else t->Height = ScaledHeight(t->Height, m->GetDeviceFactorY(), scale);
}

// ---- PaintFont ----------------------------------------------------------------

namespace {

struct PointF {
  double x, y;
};

// One text of a part, bounded by its record.
struct PartText {
  std::u16string wide;       // UTF-16 texts
  std::string narrow;        // 8-bit texts
  bool unicode = false;
  int align = -1;            // stored alignment code 20..31, -1 none
};

// Returns false for a missing or empty text, which makes PaintFont skip the part.
bool ReadPartText(const POLYDATAEX* data, int part, PartText* out) {
  const char* text = data->Texts[part];
  if (!text) return false;
  const bool counted = data->IsMetric || (data->Flags & POLYDATA_TEXTLENGTH);
  // In counted texts the byte before the first character holds the length. One more byte is
  // allowed for, so a value of 10 lets 11 bytes be read, or five whole UTF-16 units.
  const int record = counted ? static_cast<uint8_t>(text[-1]) + 1 : kMaxCallerText;
  out->unicode = (data->Flags & POLYDATA_UNICODE) != 0;
  if (out->unicode) {
    int n = 0;
    const int units = record / 2;
    std::u16string s;
    for (; n < units; ++n) {
      char16_t c;
      // Copied because the text may start at an odd address.
      std::memcpy(&c, text + 2 * n, 2);
      if (!c) break;
      // Unpaired surrogates are shown as the replacement character.
      const bool high = c >= 0xD800 && c < 0xDC00, low = c >= 0xDC00 && c < 0xE000;
      if (low || (high && n + 1 >= units)) c = 0xFFFD;
      else if (high) {
        // A high surrogate is kept only together with a low one after it. The pair is stored as
        // two units and n skips the second.
        char16_t d;
        std::memcpy(&d, text + 2 * (n + 1), 2);
        if (d < 0xDC00 || d >= 0xE000) c = 0xFFFD;
        else {
          s.push_back(c);
          c = d;
          ++n;
        }
      }
      s.push_back(c);
    }
    out->wide = std::move(s);
  } else {
    const int n = static_cast<int>(strnlen(text, static_cast<size_t>(record)));
    out->narrow.assign(text, static_cast<size_t>(n));
    // The alignment code follows the terminator when the length byte says
    // so and the byte lies inside the record.
    if (data->IsMetric && counted && n + 1 < record) {
      // Example: with a length byte of 5 and the text "ABCD", the terminator is at offset 4 and
      // the code at offset 5, the last byte inside the record.
      const int code = static_cast<uint8_t>(text[n + 1]);
      if (code >= 20 && code <= 31) out->align = code;
    }
  }
  return !(out->unicode ? out->wide.empty() : out->narrow.empty());
}

// Splits at line feeds and carriage returns (CR LF once).
template <class S>
std::vector<S> SplitLines(const S& s) {
  // "A", CR LF, "B", LF gives "A", "B" and an empty line. The result has at least one entry even
  // for an empty text, so PaintFont may use lines[0] freely.
  std::vector<S> lines;
  S cur;
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = s[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
      continue;
    }
    cur.push_back(c);
  }
  lines.push_back(cur);
  return lines;
}

// A percentage from semantic 31001, held between 5 and 2000. A missing or non-finite value counts
// as 100, which leaves the size alone.
double SizeFactor(const POLYDATAEX* data) {
  if (!data->Semantic) return 100;
  ObjectSemanticsReader reader(static_cast<const char*>(data->Semantic));
  const RscSemanticValue* v = reader.FindCode(31001);
  if (!v) return 100;
  const double p = v->DoubleValue();
  return std::isfinite(p) ? std::clamp(p, 5.0, 2000.0) : 100;
}

DRAWPOINT PointOf(const POLYDATAEX* data, int index) {
  DRAWPOINT p = data->Points[index];
  // Coordinates in tenths are rounded to whole units, halves away from zero: 125 becomes 13 and
  // -125 becomes -13.
  if (data->Flags & POLYDATA_TENTHS) {
    p.X = static_cast<int32_t>(std::lround(p.X / 10.0));
    p.Y = static_cast<int32_t>(std::lround(p.Y / 10.0));
  }
  return p;
}

struct Font {
  HDC dc;
  HFONT font = 0;
  HGDIOBJ old = 0;
  TEXTMETRICW tm{};
  // The font stays selected in the context for the object's lifetime. Objects on one context must
  // therefore be nested, the last made being the first to go. When creation fails, font stays 0
  // and the context is untouched.
  Font(HDC d, const LOGFONTW& lf) : dc(d) {
    font = CreateFontIndirectW(&lf);
    if (font) {
      old = SelectObject(dc, font);
      GetTextMetricsW(dc, &tm);
    }
  }
  ~Font() {
    if (font) {
      // The old font goes back first, since GDI does not delete a font that is still selected.
      SelectObject(dc, old);
      DeleteObject(font);
    }
  }
  // Measures with whatever font the context holds at the moment, so no other Font may be alive
  // inside this one during the call. Empty lines and failed calls give 0.
  double Extent(const std::u16string& s) const {
    SIZE sz{};
    if (s.empty() || !GetTextExtentPoint32W(dc, s.data(), static_cast<int>(s.size()), &sz)) return 0;
    return sz.cx;
  }
};

constexpr int kMeasureHeight = 1000;
constexpr double kFineResolution = 11811;  // pixels per metre: 300 per inch

// Extent of a line drawn with `lf`: measured at 1000 pixels and scaled to
// the font's height when `fine`, so that whole-pixel advances at small
// sizes do not add up along the line; else at the drawing height.
double LineExtent(HDC dc, const LOGFONTW& lf, const Font& drawn, const std::u16string& line, bool fine) {
  if (!fine || lf.lfHeight <= 0 || lf.lfHeight >= kMeasureHeight) return drawn.Extent(line);
  LOGFONTW big = lf;
  big.lfHeight = kMeasureHeight;
  big.lfWidth = lf.lfWidth > 0 ? static_cast<int32_t>(std::lround(double(lf.lfWidth) * kMeasureHeight / lf.lfHeight)) : 0;
  big.lfEscapement = big.lfOrientation = 0;
  Font measure(dc, big);
  // A failed font was never selected, so the drawing font is still in the context and can measure
  // instead.
  if (!measure.font) return drawn.Extent(line);
  return measure.Extent(line) * lf.lfHeight / kMeasureHeight;
}

void FaceInto(LOGFONTW& lf, const char* face, int charset) {
  // At most 31 characters are copied, so the cleared last element ends the name. A null or empty
  // face falls back to Courier New.
  std::u16string name = face && *face ? AnsiToUtf16(std::string_view(face, strnlen(face, 31))) : u"Courier New";
  std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
  for (size_t i = 0; i < name.size() && i < 31; ++i) lf.lfFaceName[i] = name[i];
  lf.lfCharSet = static_cast<uint8_t>(charset);
}

// The box of a line as a closed polygon of five points.
void BoxOf(PointF s, PointF u, PointF v, double extent, double ascent, double descent, DRAWPOINT out[5]) {
  // s is the start of the baseline, u runs along the text and v across it, downwards for an
  // unturned text. Start (100, 50), extent 40, ascent 12 and descent 3 give the corners (100, 38),
  // (140, 38), (140, 53) and (100, 53). The clamp keeps the rounded values inside 32 bits.
  const PointF c[4] = {{s.x - v.x * ascent, s.y - v.y * ascent},
                       {s.x + u.x * extent - v.x * ascent, s.y + u.y * extent - v.y * ascent},
                       {s.x + u.x * extent + v.x * descent, s.y + u.y * extent + v.y * descent},
                       {s.x + v.x * descent, s.y + v.y * descent}};
  for (int i = 0; i < 4; ++i)
    out[i] = {static_cast<int32_t>(std::lround(std::clamp(c[i].x, -1e9, 1e9))),
              static_cast<int32_t>(std::lround(std::clamp(c[i].y, -1e9, 1e9)))};
  out[4] = out[0];
}

// The result points at the caller's box and count, so both must outlive it. The frame needs four
// corners only, as the fifth repeats the first.
POLYDATAEX BoxData(const POLYDATAEX* data, DRAWPOINT* box, int32_t* count) {
  POLYDATAEX d{};
  d.Points = box;
  *count = 5;
  d.PolyCounts = count;
  d.Count = 1;
  d.MapRsc = data->MapRsc;
  d.ShowScale = data->ShowScale;
  FRAME f{box[0].X, box[0].Y, box[0].X, box[0].Y};
  for (int i = 1; i < 4; ++i) {
    f.X1 = std::min(f.X1, box[i].X), f.Y1 = std::min(f.Y1, box[i].Y);
    f.X2 = std::max(f.X2, box[i].X), f.Y2 = std::max(f.Y2, box[i].Y);
  }
  d.Border = f;
  return d;
}

void ClearTarget(TObjectInfo& target) {
  TDataEdit& metric = target.Metric();
  if (!metric.Metric()) return;
  // Deleting from the last subject down keeps the remaining numbers valid; the main contour,
  // number 0, is then emptied.
  for (int n = metric.SubjectCount(); n >= 1; --n) metric.DeleteSubject(n);
  metric.SetSubjectPointCount(0, 0);
}

bool CollectBox(TObjectInfo& target, const DRAWPOINT box[5], DRAWPOINT origin, bool first) {
  // The first box goes into the main contour and each later one into a new subject. Coordinates
  // are stored relative to the origin, which PaintFont sets to the object's first point.
  int n = 0;
  if (!first) {
    n = target.CreateSubject();
    if (n <= 0) return false;
  }
  for (int i = 0; i < 5; ++i)
    if (!target.AppendPointPlane(double(box[i].X) - origin.X, double(box[i].Y) - origin.Y, n)) return false;
  return true;
}

bool IsPrinter(TPaintMetric* m) { return m->GetTechnology() == kDtRasPrinter; }

}  // namespace

int PaintFont(TPaintMetric* m, const POLYDATAEX* data, const IMGTEXT* text, float scale, int mode, int device,
              const char* face, TObjectInfo* target) {
  // Expects a record that went through setup. A nonzero device selects print colours and device
  // fills, and a null face takes the font from the table by index. Returns 1 once something was
  // drawn, hit or collected. From the SetBkMode call on, each exit must restore the old background
  // mode.
  if (!m || !data || !text) return 0;
  if (target) ClearTarget(*target);
  uint32_t colour = text->Color;
  uint32_t semantic = 0;
  // Semantic 31002 may override the style's colour, but not when the data fixes the colour or the
  // paint context imposes an object colour.
  if (!(data->Flags & POLYDATA_FIXEDCOLOR) && m->GetObjectColor() == kNoColour && data->Semantic &&
      SemanticColour(data, 31002, &semantic))
    colour = device ? m->GetPrintColor(semantic) : m->GetColorText(semantic);
  const double factor = SizeFactor(data);
  HDC dc = m->GetCurrentDC();
  // A test draws nothing, so without a current context it can measure in the picture's.
  if (!dc && (mode & kTextTest)) dc = m->Dib().DrawDC();
  if (!dc) return 0;
  if (data->Count < 1 || !data->Points || !data->PolyCounts || !data->Texts) return 0;

  const int index = text->FontIndex;
  int height = 0;
  // A stored height is rounded to pixels and held to at least 1 before the percentage applies:
  // 12400 gives 12, and 150 percent makes it 18. A zero height stays 0 and leads to the fit below.
  if (text->Height) {
    const double h = std::floor(GetFontHeight(index, static_cast<int>(std::min<uint32_t>(text->Height, INT32_MAX))) /
                                    1000.0 + 0.5);
    height = static_cast<int>(std::clamp(h, 1.0, double(kMaxTextPixels)));
    height = static_cast<int>(std::clamp(std::floor(height * factor / 100.0), 1.0, double(kMaxTextPixels)));
  }
  const int oldBk = SetBkMode(dc, kTransparent);
  const bool onPicture = dc == m->Dib().DrawDC();
  // Measuring precision: fine with both quality flags, or on a device of
  // 300 pixels an inch and more.
  const bool fine = (TextQualityFlag && SignScaleMethod()) || m->GetDeviceFactorY() * 1e6 >= kFineResolution;
  const char* faceName = face ? face : MapFont(index)->Name;
  const int charset = face ? text->CharSet : MapFontCharSet(index);
  int result = 0;
  int point = 0;  // first point of the part
  // The point index advances in the loop header with the old part number, so skipped parts still
  // move it on.
  for (int part = 0; part < data->Count; point += std::max(0, data->PolyCounts[part]), ++part) {
    const int count = data->PolyCounts[part];
    if (count < 1) continue;
    PartText pt;
    if (!ReadPartText(data, part, &pt)) continue;
    // Map objects carry alignment as a code per text, and codes 20 to 31 index the two tables from
    // 0 to 11. Without a code the text sits on its baseline, aligned left. Other data takes the
    // alignment from the style.
    int vertical = 24, horizontal = 0;
    if (data->IsMetric) {
      if (pt.align >= 0) vertical = TableAlignV[pt.align - 20], horizontal = TableAlignH[pt.align - 20];
    } else {
      vertical = text->Align & 0x1018, horizontal = text->Align & 0x06;
    }
    // Lines, field codes replaced, spaced and upper-case copies.
    std::vector<std::u16string> lines;
    if (pt.unicode) {
      // Field codes are replaced in 8-bit texts only; UTF-16 lines are just cut to the buffer's
      // length.
      for (auto& l : SplitLines(pt.wide)) lines.push_back(l.substr(0, kTextLineSize - 2));
    } else {
      for (auto& l : SplitLines(pt.narrow)) {
        char buffer[kTextLineSize];
        const size_t n = std::min<size_t>(l.size(), kTextLineSize - 2);
        std::memcpy(buffer, l.data(), n);
        buffer[n] = 0;
        const int len = ReplaceTextFields(buffer, kTextLineSize, data);
        lines.push_back(AnsiToUtf16(std::string_view(buffer, static_cast<size_t>(len))));
      }
    }
    if (text->Flags & 0x18)
      for (auto& l : lines) {
        char16_t buffer[kTextLineSize];
        const int n = StrCopyFormatUn(buffer, kTextLineSize, l.data(), static_cast<int>(l.size() * 2),
                                      text->Flags & 0x08, text->Flags & 0x10);
        l.assign(buffer, static_cast<size_t>(n));
      }

    const DRAWPOINT p0 = PointOf(data, point);
    PointF base{double(p0.X), double(p0.Y)};
    double angle = 0, segment = 0;
    DRAWPOINT p1 = p0;
    bool direction = false;
    int lineHeight = height;
    if (count >= 2) {
      p1 = PointOf(data, point + 1);
      const double dx = double(p1.X) - p0.X, dy = double(p1.Y) - p0.Y;
      segment = std::hypot(dx, dy);
      if (std::fabs(dx) >= 1 || std::fabs(dy) >= 1) {
        direction = true;
        angle = std::atan2(dy, dx);
      }
      // A direction given in DX and DY overrides the angle of the first part's points. The segment
      // length still comes from the points, so a fit is not affected.
      if (part == 0 && (std::fabs(data->DX) > 1e-6 || std::fabs(data->DY) > 1e-6)) {
        direction = true;
        if (data->DY == 0) angle = data->DX > 0 ? 0 : M_PI;
        else if (data->DX == 0) angle = data->DY > 0 ? M_PI / 2 : -M_PI / 2;
        else angle = std::atan2(double(data->DY), double(data->DX));
      }
      // With neither a height nor a direction there is nothing to derive a size from. A single
      // point without a height gets 50 pixels instead.
      if (!direction && height == 0) continue;
    } else if (lineHeight == 0) {
      lineHeight = 50;
    }
    // Only the angle is dropped; direction and segment stay, so a horizontal text can still be
    // fitted.
    if (text->Horizontal) angle = 0;

    LOGFONTW lf{};
    lf.lfWeight = text->Weight;
    lf.lfItalic = text->Italic;
    lf.lfUnderline = text->Underline;
    lf.lfStrikeOut = text->StrikeOut;
    // Font angles count tenths of a degree anticlockwise, while this angle grows clockwise because
    // Y points down. A text running straight down has angle pi / 2 and gets -900.
    lf.lfEscapement = lf.lfOrientation = static_cast<int32_t>(std::lround(-angle * 1800.0 / M_PI));
    lf.lfOutPrecision = onPicture ? 0 : 2;
    lf.lfClipPrecision = onPicture ? 0 : 1;
    lf.lfQuality = onPicture ? 0 : 2;
    lf.lfPitchAndFamily = 16;
    FaceInto(lf, faceName, charset);

    // Fit to line: the height that makes the first line fill the segment.
    const bool fit = (text->Flags & 1) || lineHeight == 0;
    if (fit) {
      if (!direction || segment < 1) continue;
      LOGFONTW probe = lf;
      probe.lfHeight = 100;
      probe.lfWidth = text->Wide ? GetFontWidth(index, text->Wide, 100) : 0;
      Font f(dc, probe);
      const double e = f.Extent(lines[0]);
      if (!f.font || e <= 0) continue;
      const double h = std::floor(100.0 * segment / e);
      // Below 5 pixels a fitted text may be unreadable: at small scales this ends the whole
      // object, parts still to come included, and in outline mode it skips just this part.
      if (h < 5) {
        if (scale < 0.5f && !SignScaleMethod()) break;
        if (mode & kTextOutline) continue;
      }
      lineHeight = static_cast<int>(std::clamp(h, 1.0, double(kMaxTextPixels)));
    }
    lf.lfHeight = lineHeight;
    // Normal letters keep the face's own width (a width rounded to whole
    // pixels would stretch them); narrow and wide ones take the table's.
    lf.lfWidth = text->Wide ? GetFontWidth(index, text->Wide, lineHeight) : 0;
    Font font(dc, lf);
    if (!font.font) continue;
    const double ascent = font.tm.tmAscent, descent = font.tm.tmDescent;
    const double interval = font.tm.tmHeight + font.tm.tmExternalLeading;
    const PointF u{std::cos(angle), std::sin(angle)};
    const PointF v{-u.y, u.x};
    // Further lines of a fitted text keep their proportion to the first: on a segment of 300, with
    // 290 measured for the first line and 145 for the second, the second gets 150. The lower bound
    // of 1 prevents a division by zero.
    const double firstMeasured = fit ? std::max(1.0, font.Extent(lines[0])) : 1.0;

    for (size_t k = 0; k < lines.size(); ++k) {
      const std::u16string& line = lines[k];
      // Empty lines draw nothing but still take up their interval, because k goes on counting.
      if (line.empty()) continue;
      const double extent =
          fit ? segment * font.Extent(line) / firstMeasured : LineExtent(dc, lf, font, line, fine);
      // The anchor: the first point, the segment's middle for a centred
      // text, its second point for a right-aligned one (a fitted text
      // fills the segment from its first point).
      PointF anchor = base;
      int along = 0;
      if (horizontal == 6 && !fit) {
        if (count >= 2) anchor = {(p0.X + p1.X) / 2.0, (p0.Y + p1.Y) / 2.0};
        along = 6;
      } else if (horizontal == 2 && !fit) {
        if (count >= 2) anchor = {double(p1.X), double(p1.Y)};
        along = 2;
      }
      double across = 0;
      // Distance from the anchor to the baseline. With ascent 12 and descent 4, middle alignment
      // gives 4 (the box then reaches 8 to either side), top gives 12 and bottom -4. The remaining
      // case leaves the anchor on the baseline.
      if (vertical == 0x1018) across = ascent - (ascent + descent) / 2;
      else if (vertical == 0) across = ascent;
      else if (vertical == 8) across = -descent;
      across += interval * static_cast<double>(k);
      anchor = {anchor.x + v.x * across, anchor.y + v.y * across};
      // The box starts where the run does: set back from the anchor by the
      // extent (right) or half of it (centre). The text itself is drawn
      // from the anchor with that alignment, so that the output places the
      // run from the truncated anchor.
      const double back = along == 2 ? extent : along == 6 ? extent / 2 : 0;
      const PointF s{anchor.x - u.x * back, anchor.y - u.y * back};
      DRAWPOINT box[5];
      BoxOf(s, u, v, extent, ascent, descent, box);

      if (mode & kTextFrame) {
        // The box replaces the caller's own points despite the const, so Points must have room for
        // five entries. The box of the first line that is not empty is returned and the rest is
        // not looked at.
        auto* out = const_cast<POLYDATAEX*>(data);
        std::memcpy(out->Points, box, sizeof box);
        out->PolyCounts[0] = 5;
        out->Count = 1;
        // The box is in whole pixels, so the tenths flag must go or later readers would divide it
        // by ten.
        out->Flags &= static_cast<uint8_t>(~POLYDATA_TENTHS);
        SetBkMode(dc, oldBk);
        return 1;
      }
      int32_t boxCount = 5;
      POLYDATAEX boxData = BoxData(data, box, &boxCount);
      if (mode & kTextTest) {
        if (TestSquare(m, &boxData, nullptr, 1.0f)) {
          SetBkMode(dc, oldBk);
          return 1;
        }
        continue;
      }
      if (target) {
        // While result is 0 no box has been stored, which tells CollectBox to use the main
        // contour. Nothing is painted when a target is given.
        if (CollectBox(*target, box, PointOf(data, 0), result == 0)) result = 1;
        continue;
      }
      if (mode & kTextOutline) {
        IMGLINE outline{colour, 1};
        DeviceLinePlotter(m, &boxData, &outline);
        result = 1;
        continue;
      }
      // Box, shadow or outline, then the text.
      if (text->BkgndColor != kNoColour) {
        if (device) {
          IMGSQUARE square{};
          square.Color = text->BkgndColor;
          DeviceSquare(m, &boxData, &square, 100, 0);
        } else {
          const COLORREF fill = text->BkgndColor;
          MetSquare2(m, &boxData, &fill, 1.0f);
        }
        if (text->Outline && text->ShadeColor != kNoColour) {
          IMGLINE frame{text->ShadeColor, 1};
          DeviceLinePlotter(m, &boxData, &frame);
        }
      }
      uint32_t shade = text->ShadeColor;
      // Back light puts a white edge around the text in place of its shade, except where the text
      // itself is white.
      const bool backLight = m->GetBackLightText() && colour != kWhite;
      int outlineWidth = 0;
      if (backLight) shade = kWhite;
      if (shade != kNoColour && shade != colour && m->GetObjectColor() == kNoColour && !backLight && !text->Outline) {
        // The shadow is painted first so that the text covers it. It shifts with the size: a
        // height of 40 gives 40 / 32 + 1 = 2 pixels right and down.
        const int shift = lineHeight / 32 + 1;
        pmetDrawTextUn(m, anchor.x + shift, anchor.y + shift, line.data(), static_cast<int>(line.size()),
                       fit ? static_cast<int>(extent) : 0, &lf, along, shade, text, 0);
      } else if (shade != kNoColour && text->BkgndColor == kNoColour) {
        // With a height of 40 an outlined style gets 40 / 16 + 1 = 3 pixels and others 40 / 10 + 1
        // = 5. A text with a background gets no outline, as the box already sets it off.
        outlineWidth = text->Outline ? lineHeight / 16 + 1 : lineHeight / 10 + 1;
        if (backLight && device && !IsPrinter(m) && m->GetTechnology() != kDtRasDisplay)
          outlineWidth = std::max(1, m->Metric2Device(500));
      }
      if (colour != kNoColour) {
        // The copy carries the shade chosen above, which back light may have turned white, without
        // touching the style used for the next lines.
        IMGTEXT record = *text;
        record.ShadeColor = shade;
        pmetDrawTextUn(m, anchor.x, anchor.y, line.data(), static_cast<int>(line.size()),
                       fit ? static_cast<int>(extent) : 0, &lf, along, colour, &record, outlineWidth);
      }
      result = 1;
    }
  }
  SetBkMode(dc, oldBk);
  return result;
}

// ---- TrueType symbols ----------------------------------------------------------

int PaintTrueType(TPaintMetric* m, const POLYDATAEX* data, const IMGTRUETYPE* sign, int mode) {
  if (!m || !data || !sign) return 0;
  HDC dc = m->GetCurrentDC();
  if (!dc && (mode & kTextTest)) dc = m->Dib().DrawDC();
  if (!dc || data->Count < 1 || !data->Points || !data->PolyCounts || data->PolyCounts[0] < 1) return 0;
  // The code is a single byte in the sign's character set, so values outside 0 to 255 draw
  // nothing.
  if (sign->Code < 0 || sign->Code > 255) return 0;
  const IMGTEXT& t = sign->Text;
  uint32_t colour = t.Color, semantic = 0;
  if (!(data->Flags & POLYDATA_FIXEDCOLOR) && m->GetObjectColor() == kNoColour && data->Semantic &&
      SemanticColour(data, 31002, &semantic))
    colour = semantic;
  const DRAWPOINT p0 = PointOf(data, 0);
  double angle = 0, segment = 0;
  bool direction = false;
  if (data->PolyCounts[0] >= 2) {
    const DRAWPOINT p1 = PointOf(data, 1);
    const double dx = double(p1.X) - p0.X, dy = double(p1.Y) - p0.Y;
    segment = std::hypot(dx, dy);
    direction = std::fabs(dx) >= 1 || std::fabs(dy) >= 1;
    if (direction) angle = std::atan2(dy, dx);
  }
  // Here the height is in whole pixels, not thousandths. Zero means 50 for a single point and the
  // segment's length for two; two points that coincide give no size, so nothing is drawn.
  int height = static_cast<int>(std::min<uint32_t>(t.Height, kMaxTextPixels));
  if (height == 0) {
    if (data->PolyCounts[0] < 2) height = 50;
    else if (!direction) return 0;
    else height = static_cast<int>(std::clamp(segment, 1.0, double(kMaxTextPixels)));
  }
  if (t.Horizontal) angle = 0;
  const PointF u{std::cos(angle), std::sin(angle)}, v{-u.y, u.x};
  // The base point offsets turn with the symbol.
  const PointF base{p0.X + u.x * sign->Across + v.x * sign->Down, p0.Y + u.y * sign->Across + v.y * sign->Down};
  if (mode & (kTextTest | kTextFrame | kTextOutline)) {
    // Left, Top, Right and Bottom are measured from the base point. BoxOf gets the top left corner
    // with an ascent of 0 and the full height as descent, because the start is the top edge and
    // not a baseline.
    const PointF tl{base.x + u.x * sign->Left + v.x * sign->Top, base.y + u.y * sign->Left + v.y * sign->Top};
    DRAWPOINT box[5];
    BoxOf(tl, u, v, double(sign->Right) - sign->Left, 0, double(sign->Bottom) - sign->Top, box);
    int32_t n = 5;
    POLYDATAEX boxData = BoxData(data, box, &n);
    if (mode & kTextOutline) {
      IMGLINE outline{colour, 1};
      DeviceLinePlotter(m, &boxData, &outline);
      return 1;
    }
    return TestSquare(m, &boxData, nullptr, 1.0f);
  }
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = t.Weight;
  lf.lfItalic = t.Italic;
  lf.lfEscapement = lf.lfOrientation = static_cast<int32_t>(std::lround(-angle * 1800.0 / M_PI));
  lf.lfPitchAndFamily = 16;
  FaceInto(lf, sign->FontName, t.CharSet);
  const char16_t ch = CharsetByteToChar16(static_cast<unsigned char>(sign->Code), t.CharSet);
  const int oldBk = SetBkMode(dc, t.BkgndColor != kNoColour ? kOpaque : kTransparent);
  // The background colour is changed only when the symbol has one, and it is put back under the
  // same condition before returning.
  const COLORREF oldBack = t.BkgndColor != kNoColour ? SetBkColor(dc, t.BkgndColor) : 0;
  if (t.ShadeColor != kNoColour) {
    const int shift = height / 32 + 1;
    pmetDrawTextUn(m, base.x + shift, base.y + shift, &ch, 1, 0, &lf, 0, t.ShadeColor, &t, 0);
  }
  if (colour != kNoColour) pmetDrawTextUn(m, base.x, base.y, &ch, 1, 0, &lf, 0, colour, &t, 0);
  if (t.BkgndColor != kNoColour) SetBkColor(dc, oldBack);
  SetBkMode(dc, oldBk);
  return 1;
}

// ---- Table entries ----------------------------------------------------------------

int MetTextService(TPaintMetric* m, const POLYDATAEX* data, const IMGTEXT* text, float scale, int mode) {
  if (!m || !text) return 0;
  // Setup writes into the record, so it works on a copy; a second call with the same style must
  // start from the unscaled sizes.
  IMGTEXT copy = *text;
  TextSetup(m, &copy, scale);
  return PaintFont(m, data, &copy, scale, mode, 0, nullptr, nullptr);
}
int MetText(TPaintMetric* m, const POLYDATAEX* d, const IMGTEXT* t, float s) { return MetTextService(m, d, t, s, 0); }
int TestMetText(TPaintMetric* m, const POLYDATAEX* d, const IMGTEXT* t, float s) {
  return MetTextService(m, d, t, s, kTextTest);
}
int GetMetTextBorder(TPaintMetric* m, POLYDATAEX* d, const IMGTEXT* t, float s) {
  // The box overwrites the points of d, so d needs room for five.
  return MetTextService(m, d, t, s, kTextFrame);
}

namespace {

// The face name of a true text, cut at 31 characters.
std::string FaceOf(const char* name) { return std::string(name, strnlen(name, 31)); }

uint16_t ResolveFont(const IMGTRUETEXT& t) {
  // A stored index wins. Otherwise the face name is looked up, and a negative result falls back to
  // font 0.
  if (t.Text.FontIndex) return t.Text.FontIndex;
  const std::string face = FaceOf(t.FontName);
  const int i = face.empty() ? 0 : GetFontIndex(face.c_str());
  return static_cast<uint16_t>(std::max(0, i));
}

}  // namespace

int MetTrueTextService(TPaintMetric* m, const POLYDATAEX* data, const IMGTRUETEXT* text, float scale, int mode) {
  if (!m || !text) return 0;
  IMGTRUETEXT copy = *text;
  copy.Text.FontIndex = ResolveFont(copy);
  TextSetup(m, &copy.Text, scale);
  const std::string face = FaceOf(copy.FontName);
  // Passing the face makes PaintFont use the record's own name and character set; the index still
  // serves for the height and width tables.
  return PaintFont(m, data, &copy.Text, scale, mode, 0, face.c_str(), nullptr);
}
int MetTrueText(TPaintMetric* m, const POLYDATAEX* d, const IMGTRUETEXT* t, float s) {
  return MetTrueTextService(m, d, t, s, 0);
}
int TestMetTrueText(TPaintMetric* m, const POLYDATAEX* d, const IMGTRUETEXT* t, float s) {
  return MetTrueTextService(m, d, t, s, kTextTest);
}

namespace {

void ScaleTrueType(IMGTRUETYPE& t, double k) {
  // k is pixels per record unit: a height of 4000 at 0.004 becomes 16. The height does not go
  // below 5 pixels, while the box and the offsets may shrink to 0.
  const double h = double(t.Text.Height) * k;
  t.Text.Height = static_cast<uint32_t>(std::clamp(h, 5.0, 2147483647.0));
  auto sc = [k](int32_t& v) { v = static_cast<int32_t>(std::clamp(v * k, -1e9, 1e9)); };
  sc(t.Top), sc(t.Left), sc(t.Bottom), sc(t.Right), sc(t.Across), sc(t.Down);
}

}  // namespace

int MetTrueTypeService(TPaintMetric* m, const POLYDATAEX* data, const IMGTRUETYPE* sign, float scale, int mode) {
  if (!m || !sign) return 0;
  IMGTRUETYPE copy = *sign;
  IMGTEXT& t = copy.Text;
  t.Color = m->GetColorText(t.Color);
  if (m->GetObjectColor() == kNoColour) {
    if (t.BkgndColor != kNoColour) t.BkgndColor = m->GetColorText(t.BkgndColor);
    if (t.ShadeColor != kNoColour) t.ShadeColor = m->GetColorText(t.ShadeColor);
  } else {
    t.BkgndColor = t.ShadeColor = kNoColour;
  }
  // Symbols are scaled straight to whole pixels, unlike texts, because PaintTrueType takes the
  // height as it is.
  ScaleTrueType(copy, scale * HorPixelInMeter / 1000000.0);
  return PaintTrueType(m, data, &copy, mode);
}
int MetTrueType(TPaintMetric* m, const POLYDATAEX* d, const IMGTRUETYPE* t, float s) {
  return MetTrueTypeService(m, d, t, s, 0);
}
int TestMetTrueType(TPaintMetric* m, const POLYDATAEX* d, const IMGTRUETYPE* t, float s) {
  return MetTrueTypeService(m, d, t, s, kTextTest);
}

// ---- Devices ------------------------------------------------------------------------

namespace {

// Also true when there is no current context, whatever the technology.
bool NotPrinterDC(TPaintMetric* m) { return !IsPrinter(m) || !m->GetCurrentDC(); }

}  // namespace

int DeviceText(TPaintMetric* m, const POLYDATAEX* d, const IMGTEXT* t, float s, int mode) {
  return PaintFont(m, d, t, s, mode, 1, nullptr, nullptr);
}
int DeviceTrueText(TPaintMetric* m, const POLYDATAEX* d, const IMGTRUETEXT* t, float s, int mode) {
  if (!m || !t) return 0;
  IMGTRUETEXT copy = *t;
  copy.Text.FontIndex = ResolveFont(copy);
  const std::string face = FaceOf(copy.FontName);
  // PaintFont reads a device value of 0 as the screen, and a plotter's technology is 0, so at
  // least 1 is passed.
  return PaintFont(m, d, &copy.Text, s, mode, std::max(1, m->GetTechnology()), face.c_str(), nullptr);
}
int DeviceTrueType(TPaintMetric* m, const POLYDATAEX* d, const IMGTRUETYPE* t, float, int mode) {
  // The scale is not used here: sizes must already be in device pixels, as pmetTrueType leaves
  // them.
  return PaintTrueType(m, d, t, mode);
}

int deviceText(TPaintMetric* m, const POLYDATAEX* d, const IMGTEXT* t, float s) {
  if (!m || !t) return 0;
  if (m->GetVisualType() == 9 && t->BkgndColor == kNoColour) return 0;
  const int rop = xwGetROPMode(m->GetCurrentDC());
  // In raster modes 6 and 7 just the box outlines are drawn, unless a printer context is in use.
  // True texts below do so in every mode but 13 and 0.
  const int mode = NotPrinterDC(m) && (rop == 6 || rop == 7) ? kTextOutline : 0;
  return DeviceText(m, d, t, s, mode);
}
int deviceTrueText(TPaintMetric* m, const POLYDATAEX* d, const IMGTRUETEXT* t, float s) {
  if (!m || !t) return 0;
  const int rop = xwGetROPMode(m->GetCurrentDC());
  const int mode = NotPrinterDC(m) && rop != 13 && rop != 0 ? kTextOutline : 0;
  return DeviceTrueText(m, d, t, s, mode);
}
int deviceTrueType(TPaintMetric* m, const POLYDATAEX* d, const IMGTRUETYPE* t, float s) {
  return DeviceTrueType(m, d, t, s, 0);
}

int pmetText(TPaintMetric* m, const POLYDATAEX* d, const IMGTEXT* t, float s) {
  if (!m || !t) return 0;
  IMGTEXT copy = *t;
  // Setup comes before deviceText, which does no scaling or colour conversion of the style itself.
  DeviceTextSetup(m, &copy, s, false);
  return deviceText(m, d, &copy, s);
}
int pmetTrueText(TPaintMetric* m, const POLYDATAEX* d, const IMGTRUETEXT* t, float s) {
  if (!m || !t) return 0;
  IMGTRUETEXT copy = *t;
  DeviceTextSetup(m, &copy.Text, s, true);
  return deviceTrueText(m, d, &copy, s);
}
int pmetTrueType(TPaintMetric* m, const POLYDATAEX* d, const IMGTRUETYPE* sign, float s) {
  if (!m || !sign) return 0;
  IMGTRUETYPE copy = *sign;
  IMGTEXT& t = copy.Text;
  t.Color = m->GetPrintColor(t.Color);
  if (m->GetObjectColor() == kNoColour) {
    if (t.BkgndColor != kNoColour) t.BkgndColor = m->GetColorFill(t.BkgndColor);
    if (t.ShadeColor != kNoColour) t.ShadeColor = m->GetPrintColor(t.ShadeColor);
  } else {
    t.BkgndColor = t.ShadeColor = kNoColour;
  }
  // Devices scale by their vertical factor, where the screen form uses its pixels per metre.
  ScaleTrueType(copy, s * m->GetDeviceFactorY());
  return deviceTrueType(m, d, &copy, s);
}

// ---- The paint control's label functions ------------------------------------------

void InstallTextSigns() {
  PaintTextAccess access;
  access.metTextBorder = [](TPaintControl& paint, POLYDATAEX& data, const IMGTEXT& text, float scale) {
    // This entry runs the setup itself, so it takes the raw style; a record already prepared by
    // textSetup would be scaled twice.
    return GetMetTextBorder(&paint, &data, &text, scale);
  };
  access.textSetup = [](TPaintControl& paint, IMGTEXT& text, float scale) {
    TextSetup(&paint, &text, scale);
    return 1;
  };
  access.paintFont = [](TPaintControl& paint, POLYDATAEX& data, const IMGTEXT& text, float scale,
                        TObjectInfo& target) { return PaintFont(&paint, &data, &text, scale, 0, 0, nullptr, &target); };
  InstallPaintTextAccess(access);
}

}  // namespace kst
