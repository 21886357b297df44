/*
 * Draws small samples of map signs, supplying what a real object would bring: points that suit the
 * sign, a sample text and a palette. The same builders of points serve two roads, one into the DIB
 * of the document's paint context and one onto a device context. The painting functions hand the
 * painter a POLYDATAEX that points at local vectors and buffers, so these must live until it
 * returns, and a text pointer lent to a caller's polygon is taken back afterwards.
 */
#include "document/kst_example.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_palette.h"
#include "classifier/kst_rsc_sign_layout.h"
#include "document/kst_mappaint.h"
#include "document/kst_kestrum.h"
#include "foundation/kst_colors.h"
#include "platform/kst_text.h"
#include "vectormap/kst_mapcolors.h"

namespace kst {

namespace {

// The most a caller's parameter record is taken to hold when its function
// gives no length of its own.
constexpr size_t kMaxParameters = 65536;

bool In(int f, std::initializer_list<int> list) { return std::find(list.begin(), list.end(), f) != list.end(); }

// Copies the bytes because a field of a packed record may lie at an odd address. A null record or
// a field that would cross `length` reads as 0, the same as a stored zero.
int32_t I32(const char* p, size_t length, size_t at) {
  if (!p || at + 4 > length) return 0;
  int32_t v;
  std::memcpy(&v, p + at, 4);
  return v;
}
// A missing field gives -1, which no stored 16-bit value can equal. Tests such as n < 4 or number
// < 0 catch it, and must run before the value is cast to an unsigned type.
int U16(const char* p, size_t length, size_t at) {
  if (!p || at + 2 > length) return -1;
  uint16_t v;
  std::memcpy(&v, p + at, 2);
  return v;
}

// Callers pass a bare pointer, so the bound for later reads is worked out here. A result of 0 is
// raised to 4: the leading int32 of a non-null record still reads, while fields from byte 4 on
// count as missing.
size_t ParameterLength(int function, const char* parameters) {
  if (!parameters) return 0;
  // A picture carries its file's bytes up to its own length.
  if (function == 171) return static_cast<size_t>(std::max(I32(parameters, 4, 0), 4));
  const size_t n = SignParamLength(function, parameters, kMaxParameters);
  return n ? n : 4;
}

// The classifier of the document's first map with a sheet.
TMapRsc* DocumentClassifier(TKestrum& doc) {
  // Map 0 is the main map and the user maps follow up to and including GetSiteCount(), hence the
  // <=. A null result makes the text rule for sign 142 fall back to "12345".
  for (int n = 0; n <= doc.GetSiteCount(); ++n) {
    TDocMap* map = doc.GetMap(n);
    if (map && map->IsOpen() && map->SheetCount() > 0) return map->Map().GetResource();
  }
  return nullptr;
}

// The sub-signs of a combined sign (150): the element count at byte 64,
// elements from byte 68, each a 16-bit length, a 16-bit function and its
// parameters, all within the total length at byte 0. The walk ends at a
// length below 4 or past the record.
struct Combined {
  const char* line = nullptr;
  const char* text = nullptr;
  const char* point = nullptr;
  int pointFunction = 0;
  size_t pointLength = 0;
};
Combined WalkCombined(const char* parameters) {
  Combined c;
  if (!parameters) return c;
  const size_t total = std::min<size_t>(size_t(std::max(I32(parameters, kMaxParameters, 0), 0)), kMaxParameters);
  const int count = I32(parameters, total, 64);
  size_t at = 68;
  for (int i = 0; i < count && at + 4 <= total; ++i) {
    const int n = U16(parameters, total, at), f = U16(parameters, total, at + 2);
    // A missing field (-1) ends the walk here too, before n is cast. An element of 12 bytes at 68
    // has its 8 parameter bytes from 72, and the next element starts at 80.
    if (n < 4 || at + size_t(n) > total) break;
    const char* p = parameters + at + 4;
    if (f == 128) c.line = p;
    else if (f == 142) c.text = p;
    else if (f == 143 || f == 149 || f == 151) c.point = p, c.pointFunction = f, c.pointLength = size_t(n) - 4;
    at += size_t(n);
  }
  return c;
}
// The line record of a combined sign: the colour of its last text, else
// of its last line (black without either), thickness 250.
IMGLINE CombinedLine(const Combined& c) {
  const char* from = c.text ? c.text : c.line;
  return IMGLINE{from ? uint32_t(I32(from, 4, 0)) : 0u, 250};
}

// The text function of a sign: a compound sign's first element's (0 for
// one of 255 or more).
int TextFunction(int function, const char* parameters, size_t length) {
  if (function != 147) return function;
  const int element = U16(parameters, length, 14);
  return element >= 0 && element < 255 ? element : 0;
}

// Sets the paint control's palette: the caller's, else the main map's.
void SetSamplePalette(TKestrum& doc, int colours, const COLORREF* palette) {
  TPaintControl& paint = doc.GetPaintControl();
  // A palette with a count of 0 is taken as none given. When the main map is closed as well, the
  // paint control keeps the palette it had.
  if (colours > 0 && palette) {
    const int n = std::min(colours, 256);
    paint.SetPaletteMap(n, palette, -1);
    paint.SetPaletteDib(palette, n);
  } else if (doc.mainMap.IsOpen()) {
    TMapColors& own = doc.mainMap.Map().GetMapColors();
    const int n = std::clamp(own.GetColorCount(), 0, 256);
    paint.SetPaletteMap(n, own.GetColors(), -1);
    paint.SetPaletteDib(own.GetColors(), n);
  }
}

// Example object polygon fields common to every road.
// A sample text in the counted form the painters read from the example's
// metric-like data (IsMetric set): a byte with the text's length in bytes
// just before the text and a terminator after it. The text starts at an
// even offset, so a UTF-16 text stays aligned. At most 254 bytes.
class CountedText {
 public:
  explicit CountedText(const std::string& text) { Take(text.data(), std::min<size_t>(text.size(), 254), 1); }
  // 127 units of two bytes make the same 254, the most this buffer holds and a figure that fits
  // the one-byte count. The count is in bytes, not characters: "AaBbCc" counts as 6 in one-byte
  // text and as 12 in UTF-16.
  explicit CountedText(const std::u16string& text) {
    Take(reinterpret_cast<const char*>(text.data()), std::min<size_t>(text.size(), 127) * 2, 2);
  }
  char* Text() { return bytes_ + 2; }

 private:
  void Take(const char* text, size_t n, size_t terminator) {
    // Byte 0 is padding, byte 1 the count, and the text starts at byte 2. Only the part in use is
    // cleared, which also writes the terminator; the bytes after it stay uninitialised.
    std::memset(bytes_, 0, 2 + n + terminator);
    bytes_[1] = static_cast<char>(n);
    if (n) std::memcpy(bytes_ + 2, text, n);
  }
  // Inline, since every sample makes one: two bytes ahead, 254 bytes of
  // text at most and a terminator of up to two bytes.
  alignas(2) char bytes_[2 + 254 + 2];
};

void FillExample(POLYDATAEX& data, ExampleShape& shape, int width, int height, float scale, TMapRsc* rsc,
                 void* semantic) {
  // Only the addresses of the shape's vectors are stored, so the shape must outlive the painting,
  // and adding points later could move them. Changing a point in place is seen by the painter,
  // which PaintExampleObjectByFunc relies on for signs 165 and 171.
  data.Points = shape.points.data();
  data.PolyCounts = shape.counts.data();
  data.Count = static_cast<int32_t>(shape.counts.size());
  data.IsMetric = 30;
  data.Border = FRAME{0, 0, width, height};
  data.ShowScale = scale;
  data.MapRsc = rsc;
  data.Semantic = semantic;
  data.Height = -111111.0f;
}

// Two-point strokes relative to the rectangle's corner.
int PaintStrokes(TKestrum& doc, HDC dc, const RECT& rect, std::vector<DRAWPOINT> strokes, const IMGLINE& line,
                 int colours, const COLORREF* palette, int visual, int erase) {
  std::vector<int32_t> counts(strokes.size() / 2, 2);
  POLYDATAEX five{};
  five.Points = strokes.data();
  five.PolyCounts = counts.data();
  five.Count = static_cast<int32_t>(counts.size());
  five.Border = FRAME{0, 0, rect.right - rect.left, rect.bottom - rect.top};
  five.Height = -111111.0f;
  RECT r = rect;
  return kstPaintExampleObjectByFuncData(&doc, dc, &r, 128, reinterpret_cast<const char*>(&line), &five, colours,
                                         palette, visual, erase);
}

std::vector<DRAWPOINT> FiveStrokes(int cx, int cy) {
  return {{cx - 5, cy}, {cx + 5, cy}, {cx - 4, cy - 2}, {cx - 4, cy - 5}, {cx + 4, cy - 2},
          {cx + 4, cy - 5}, {cx - 1, cy - 4}, {cx + 1, cy - 4}, {cx, cy + 2}, {cx, cy + 5}};
}

}  // namespace

int ExampleMargin(int function, int width, int height) {
  if (function == 127) return 0;
  const int side = std::min(width, height);
  return side < 48 ? 4 : side / 12;
}

ExampleShape BuildExampleObject(int width, int height, int function, const char* parameters, size_t length,
                                int localization) {
  ExampleShape s;
  BuildExampleObject(width, height, function, parameters, length, localization, s);
  return s;
}

void BuildExampleObject(int width, int height, int function, const char* parameters, size_t length,
                        int localization, ExampleShape& s) {
  s.points.clear();
  s.counts.clear();
  const int m = ExampleMargin(function, width, height);
  // f and e are the last usable column and row, not sizes. For 100 x 40 the margin is 4, giving f
  // = 95, e = 35 and the centre (49, 19), so a plain line runs from (4, 35) to (95, 4).
  const int f = width - m - 1, e = height - m - 1, cx = (width - 1) / 2, cy = (height - 1) / 2;
  auto part = [&](std::initializer_list<DRAWPOINT> pts) {
    s.points.insert(s.points.end(), pts);
    s.counts.push_back(static_cast<int32_t>(pts.size()));
  };
  auto rectangle = [&] { part({{m, e}, {f, e}, {f, m}, {m, m}, {m, e}}); };
  const bool area = localization == 1;
  if (function == 0) {
    part({{m, m}, {f, e}});
    part({{f, m}, {m, e}});
  } else if (function == 127) {
    // One part without points: the number of parts is 1 while the point list stays empty, so code
    // that touches points[0] has to test for that.
    s.counts.push_back(0);
  } else if (In(function, {128, 129, 130, 131, 132, 133, 134, 145, 148, 158, 159, 168, 169})) {
    if (area) rectangle();
    else part({{m, e}, {f, m}});
  } else if (In(function, {140, 143, 165, 171})) {
    part({{cx, cy}});
  } else if (function == 142 || function == 152) {
    // The two points give a slightly rising baseline. In 100 x 40 it runs from (8, 33) to (91,
    // 19): 35 - 4 + 2 = 33 and (12 + 35) / 4 + 8 = 19.
    part({{2 * m, e - m + 2}, {f - m, (3 * m + e) / 4 + 8}});
  } else if (function == 146 || function == 157) {
    if (area) {
      rectangle();
    } else {
      int start = m, end = f;
      // Sub-blocks after the header, each led by its 16-bit length; a
      // length below 4 or past the record ends the walk.
      const size_t header = function == 146 ? 8 : 32;
      // The smaller of the stated and the given length bounds the walk. It may be 0 or negative
      // here; the test left >= 5 keeps such a total from reaching the cast to size_t in block().
      const int64_t total = std::min<int64_t>(I32(parameters, length, 0), int64_t(length));
      int64_t left = total - int64_t(header);
      auto block = [&](int64_t at) -> int64_t {
        const int n = U16(parameters, size_t(total), size_t(at));
        return n < 4 || at + n > total ? -1 : n;
      };
      if (left >= 5) {
        const int64_t first = block(int64_t(header));
        const int64_t second = first > 0 ? block(int64_t(header) + first) : -1;
        // `left` shrinks with each accepted block and has to stay above 0, so a record that ends
        // exactly with its second block leaves the line at full length.
        if (first > 0 && (left -= first) > 0 && second > 0 && (left -= second) > 0) {
          const int64_t third = block(int64_t(header) + first + second);
          const bool thirdFits = third >= 5 && left - third > 0;
          // A second block of 4 bytes counts as empty. With m = 4 and f = 95, an empty second
          // block and a fitting third end the line at (95 + 8) / 3 = 34. A filled second block
          // starts it at (12 + 95) / 4 = 26, and a fitting third then also ends it at (285 + 4) /
          // 4 = 72.
          if (second < 5) {
            if (thirdFits) end = (f + 2 * m) / 3;
          } else {
            start = (3 * m + f) / 4;
            if (thirdFits) end = (3 * f + m) / 4;
          }
        }
      }
      part({{start, cy}, {end, cy}});
    }
  } else if (function == 147) {
    const int element = U16(parameters, length, 14);
    if (area || In(element, {135, 136, 138, 144, 153, 155, 166})) rectangle();
    else if (localization == 4) part({{cx - m, cy}, {cx + m, cy}});
    else if (localization == 2) part({{cx, cy}});
    else if (localization == 3) part({{m, e - m}, {f, m}});
    else part({{m, e}, {f, m}});
  } else if (function == 149) {
    if (localization == 2) part({{cx, cy}});
    else part({{cx - m, cy}, {cx + m, cy}});
  } else if (function == 151) {
    part({{cx, cy}, {f, cy}});
  } else if (function == 250) {
    if (localization == 4) part({{cx - m, cy}, {cx + m, cy}});
    else part({{m, e}, {f, m}});
  } else {
    rectangle();
  }
}

std::string ExampleText(int function, const char* parameters, size_t length, TMapRsc* rsc) {
  if (function == 142) {
    const int number = U16(parameters, length, 22);
    RSCFONT font{};
    if (!rsc || number < 0 || !rsc->GetFont(number, &font) || font.CharSet == 0) return "12345";
    return "AaBbCc";
  }
  // A null or too short record falls to the letters here, whereas ExampleTextFull answers it with
  // "12345".
  if (function == 152) return parameters && length > 30 && parameters[30] == 0 ? "12345" : "AaBbCc";
  return "AaBbCc";
}

int kstPaintExampleObjectByFuncDataToDib(TKestrum* doc, int erase, RECT* rect, int function, const char* parameters,
                                         POLYDATAEX* data, int colours, const COLORREF* palette) {
  if (!doc || !rect || !parameters || !data || function == 0) return 0;
  TPaintControl& paint = doc->GetPaintControl();
  SetSamplePalette(*doc, colours, palette);
  size_t length = ParameterLength(function, parameters);
  // The text follows the first element of a compound sign.
  const int textFunction = TextFunction(function, parameters, length);
  // A small sample shows a compound sign or decorated line by its largest
  // mark, which stays legible where the whole sign would not.
  if ((function == 147 || function == 157) && rect->right - rect->left <= 100) {
    size_t markLength = 0;
    // Without a 149 mark the result is null and the sign keeps its own function and record. The
    // length has to change along with the pointer, since it bounds later reads.
    if (const char* mark = LargestMark(function, parameters, length, &markLength)) {
      function = 149, parameters = mark, length = markLength;
    }
  }
  char** own = data->Texts;
  CountedText text(own ? std::string() : ExampleText(textFunction, parameters, length,
                                                       static_cast<TMapRsc*>(data->MapRsc)));
  char* texts[1] = {nullptr};
  if (!own) {
    texts[0] = text.Text();
    data->Texts = texts;
  }
  RECT place = *rect;
  const int result = doc->PaintExampleObjectDib(0, erase, place, function, parameters, length, data, paint);
  // The lent array and buffer are locals, so the polygon must not keep pointing at them after the
  // return.
  data->Texts = own;
  return result;
}

int kstPaintExampleObjectByFuncToDib(TKestrum* doc, RECT* rect, int function, const char* parameters, int colours,
                                     const COLORREF* palette, const char* text, int localization, float scale) {
  if (!doc || !rect) return 0;
  const int width = rect->right - rect->left, height = rect->bottom - rect->top;
  if (width <= 0 || height <= 0) return 0;
  TMapRsc* rsc = DocumentClassifier(*doc);
  // A combined sign is drawn as its last point sign, else as a line in the
  // colour of its last text or line.
  IMGLINE line{0x808080, 256};
  const char* drawn = parameters;
  int number = parameters ? function : 0;
  bool combinedLine = false;
  if (function == 150 && parameters) {
    const Combined c = WalkCombined(parameters);
    line = CombinedLine(c);
    if (c.point) {
      number = c.pointFunction, drawn = c.point;
    } else {
      number = 128, drawn = reinterpret_cast<const char*>(&line), combinedLine = true;
    }
  }
  // Settled before the length and the shape are worked out, so a missing sign becomes an ordinary
  // line shaped by its localization and does not reach the cross that BuildExampleObject makes for
  // function 0.
  if (number == 0) number = 128, drawn = reinterpret_cast<const char*>(&line);
  const size_t length = ParameterLength(number, drawn);
  // The shape's vectors are kept for the thread's next sample (a legend
  // paints many); a sample painted while one is under way takes its own.
  thread_local ExampleShape kept;
  thread_local bool keptInUse = false;
  ExampleShape own;
  ExampleShape& shape = keptInUse ? own : kept;
  // The former flag is captured before it is set, and put back on each way out. A nested sample
  // finds true, works in `own`, and leaves the flag true for the outer sample still using `kept`.
  struct Release {
    bool& flag;
    bool was;
    ~Release() { flag = was; }
  } release{keptInUse, keptInUse};
  keptInUse = true;
  BuildExampleObject(width, height, number, drawn, length, localization, shape);
  POLYDATAEX data{};
  data.Points = shape.points.data();
  data.PolyCounts = shape.counts.data();
  data.Count = static_cast<int32_t>(shape.counts.size());
  data.IsMetric = 30;
  data.Border = FRAME{0, 0, width, height};
  data.ShowScale = scale;
  data.MapRsc = rsc;
  data.Height = -111111.0f;
  const std::string given = text && *text ? std::string(text, strnlen(text, 255)) : std::string();
  CountedText sample(given);
  char* texts[1] = {nullptr};
  if (!given.empty()) {
    texts[0] = sample.Text();
    data.Texts = texts;
  }
  kstPaintExampleObjectByFuncDataToDib(doc, 0, rect, number, drawn, &data, colours, palette);
  // A combined sign without a point gets a second pass, which adds five short strokes around the
  // centre. `five` copies the frame, scale and classifier; its Texts is cleared so that the sample
  // text is chosen again for function 128.
  if (combinedLine) {
    const int cx = (rect->left + rect->right) / 2 - rect->left, cy = (rect->top + rect->bottom) / 2 - rect->top;
    std::vector<DRAWPOINT> strokes = {{cx - 5, cy}, {cx + 5, cy}, {cx - 4, cy - 2}, {cx - 4, cy - 5},
                                      {cx + 4, cy - 2}, {cx + 4, cy - 5}, {cx - 1, cy - 4}, {cx + 1, cy - 4},
                                      {cx, cy + 2},     {cx, cy + 5}};
    std::vector<int32_t> counts(5, 2);
    POLYDATAEX five = data;
    five.Points = strokes.data();
    five.PolyCounts = counts.data();
    five.Count = 5;
    five.Texts = nullptr;
    kstPaintExampleObjectByFuncDataToDib(doc, -2, rect, 128, reinterpret_cast<const char*>(&line), &five, colours,
                                         palette);
  }
  return 1;
}


std::string ExampleTextFull(int function, const char* parameters, size_t length, TMapRsc* rsc) {
  std::string name;
  if (function == 142) {
    const int number = U16(parameters, length, 22);
    RSCFONT font{};
    if (!rsc || number < 0 || !rsc->GetFont(number, &font) || font.CharSet == 0) return "12345";
    name.assign(font.Name, strnlen(font.Name, sizeof font.Name));
  } else if (function == 152) {
    if (!parameters || length <= 32 || parameters[30] == 0) return "12345";
    // The string runs to its terminator or to the end of the record, whichever comes first. The
    // length test above also covers the direct read of byte 30.
    name.assign(parameters + 32, strnlen(parameters + 32, length - 32));
  }
  return name.empty() ? "AaBbCc" : name;
}

const char* LargestMark(int function, const char* parameters, size_t length, size_t* markLength) {
  if (!parameters) return nullptr;
  const char* best = nullptr;
  int64_t bestSize = -1;
  size_t bestLength = 0;
  auto consider = [&](const char* p, size_t n) {
    // The product is formed in 64 bits, as 100000 x 100000 would overflow an int32. Starting from
    // -1 lets a mark with product 0, including one too short for these fields, win when nothing
    // larger exists; a negative product never does. On a tie the earlier mark stays.
    const int64_t size = int64_t(I32(p, n, 24)) * I32(p, n, 36);
    if (size > bestSize) best = p, bestSize = size, bestLength = n;
  };
  // The sub-blocks of a decorated line after its 32-byte header, each led
  // by a 16-bit length and a 16-bit function; the walk stays in the record.
  auto decorated = [&](const char* p, size_t n) {
    const size_t total = std::min<size_t>(size_t(std::max(I32(p, n, 0), 0)), n);
    for (size_t at = 32; at + 4 <= total;) {
      const int len = U16(p, total, at), f = U16(p, total, at + 2);
      if (len < 4 || at + size_t(len) > total) break;
      if (f == 149) consider(p + at + 4, size_t(len) - 4);
      at += size_t(len);
    }
  };
  if (function == 157) {
    decorated(parameters, length);
  } else if (function == 147) {
    TDrawList(parameters, length).ForEach([&](const DrawElement& e) {
      const char* p = reinterpret_cast<const char*>(e.Parameters);
      if (e.Number == 149) consider(p, e.Length);
      else if (e.Number == 157) decorated(p, e.Length);
      return true;
    });
  }
  if (best && markLength) *markLength = bestLength;
  return best;
}

int PaintExampleObjectByFuncData(TKestrum& doc, HDC dc, const RECT& rect, int function, const char* parameters,
                                 POLYDATAEX* data, int colours, const COLORREF* palette, int visual, int erase) {
  if (function == 0 || !parameters || !data) return 0;
  size_t length = ParameterLength(function, parameters);
  int textFunction = TextFunction(function, parameters, length);
  // A mark carrying a text of its own (and not drawing its own picture) is
  // sampled as that text.
  if (function == 149 && length > 96 && I32(parameters, length, 52) == 1 &&
      static_cast<uint8_t>(parameters[57]) == 0xA0 && parameters[96] == 0) {
    function = textFunction = 142, parameters += 60, length -= 60;
  }
  char** own = data->Texts;
  const uint8_t ownFlags = data->Flags;
  CountedText text(own ? std::string()
                       : ExampleTextFull(textFunction, parameters, length, static_cast<TMapRsc*>(data->MapRsc)));
  char* texts[1] = {nullptr};
  if (!own) {
    texts[0] = text.Text();
    data->Texts = texts;
    // The lent sample is one-byte text, so a UNICODE flag set by the caller would describe it
    // wrongly. Both fields are restored at the end.
    data->Flags = static_cast<uint8_t>(data->Flags & ~POLYDATA_UNICODE);
  }
  SetSamplePalette(doc, colours, palette);
  TPaintControl& paint = doc.GetPaintControl();
  RECT place = rect;
  // A given visual type holds for this painting only and is then put back. With 0 the current type
  // stays, and 1 is passed in place of the caller's `erase`.
  if (visual != 0) {
    const int previous = paint.GetVisualType();
    paint.SetVisualType(visual);
    doc.PaintExampleObject(dc, place, erase, function, parameters, length, data, paint);
    paint.SetVisualType(previous);
  } else {
    doc.PaintExampleObject(dc, place, 1, function, parameters, length, data, paint);
  }
  data->Texts = own;
  data->Flags = ownFlags;
  return 1;
}

int PaintExampleObjectByFunc(TKestrum& doc, HDC dc, const RECT& rect, int function, const char* parameters,
                             int colours, const COLORREF* palette, int visual, const char16_t* text,
                             int localization, float scale, TMapRsc* rsc, int erase, void* semantic) {
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return 1;
  // A compound sign of one element is sampled as that element.
  if (function == 147 && parameters) {
    // Runs before the choices below, so that a single element which is itself a combined sign
    // (150) or a text (142) is handled as such. An element numbered 0, or 255 and above, leaves
    // the compound sign as it is.
    TDrawList list(parameters, ParameterLength(147, parameters));
    DrawElement e;
    if (list.IsCorrect() && list.Count() == 1 && list.Element(1, &e) && e.Number > 0 && e.Number < 255) {
      function = e.Number, parameters = reinterpret_cast<const char*>(e.Parameters);
    }
  }
  IMGLINE line{0x808080, 256};
  int number = parameters ? function : 0;
  const char* drawn = parameters;
  const bool combined = function == 150 && parameters;
  bool combinedPoint = false;
  if (combined) {
    const Combined c = WalkCombined(parameters);
    line = CombinedLine(c);
    if (c.point) number = c.pointFunction, drawn = c.point, combinedPoint = true;
    else number = 128, drawn = reinterpret_cast<const char*>(&line);
  }
  const size_t length = number ? ParameterLength(number, drawn) : 0;
  ExampleShape shape = BuildExampleObject(width, height, number, drawn, length, localization);
  POLYDATAEX data{};
  FillExample(data, shape, width, height, scale, rsc, semantic);
  if (number == 142 || number == 152) data.DX = 1.0f, data.DY = -0.4f;
  std::u16string wide;
  if (text && *text) {
    size_t n = 0;
    while (n < 127 && text[n]) ++n;
    wide.assign(text, n);
  }
  CountedText counted(wide);
  char* texts[1] = {nullptr};
  if (!wide.empty()) {
    texts[0] = counted.Text();
    data.Texts = texts;
    // Set only along with a UTF-16 text. Without one, PaintExampleObjectByFuncData lends its own
    // one-byte sample, and the flag stays clear.
    data.Flags |= POLYDATA_UNICODE;
  }
  const int cx = (rect.left + rect.right) / 2 - rect.left, cy = (rect.top + rect.bottom) / 2 - rect.top;
  if (!combined && number != 0) {
    if ((number == 165 || number == 171) && !shape.points.empty()) {
      const bool graphic = number == 165;
      // The offsets are counted in int32 units: sign 165 keeps them at units 67 to 70, sign 171 at
      // 1 to 4. A missing field reads as 0 and adds no shift.
      const int a = I32(drawn, length, 4 * (graphic ? 68 : 2)), b = I32(drawn, length, 4 * (graphic ? 69 : 3));
      const int c = I32(drawn, length, 4 * (graphic ? 67 : 1)), d = I32(drawn, length, 4 * (graphic ? 70 : 4));
      DRAWPOINT& p = shape.points[0];
      // Moves the point that `data` already refers to. The floor of 2 applies before the second
      // offset is added: with X = 49, a = 5000 and b = 1000 the result is max(2, 49 - 10) + 4 =
      // 43.
      p.X = std::max(2, p.X - a / 500) + b / 250;
      p.Y = std::max(2, p.Y - c / 500) + d / 250;
    }
    PaintExampleObjectByFuncData(doc, dc, rect, number, drawn, &data, colours, palette, visual, 1);
    return 1;
  }
  if (number == 0) {
    // The empty sample: the example object's cross in the grey line.
    PaintExampleObjectByFuncData(doc, dc, rect, 128, reinterpret_cast<const char*>(&line), &data, colours, palette,
                                 visual, 1);
    return 1;
  }
  if (combinedPoint) {
    // The sign goes first with erase 1, then the strokes with the caller's `erase`, starting 10 to
    // the right of the centre. Their visual type 3, being other than 0, is also what makes that
    // `erase` count.
    PaintExampleObjectByFuncData(doc, dc, rect, number, drawn, &data, colours, palette, visual, 1);
    PaintStrokes(doc, dc, rect,
                 {{cx + 10, cy}, {cx + 14, cy}, {cx + 12, cy - 2}, {cx + 12, cy - 5}, {cx + 12, cy + 2},
                  {cx + 12, cy + 5}},
                 line, colours, palette, 3, erase);
    return 1;
  }
  PaintStrokes(doc, dc, rect, FiveStrokes(cx, cy), line, colours, palette, visual, erase);
  return 1;
}

namespace {

// The sign record of an object kind (the print record for visual types
// above 2 when there is one): its function and parameters when its
// internal code matches and its function is below 255.
bool KindSign(TMapRsc* rsc, int code, int visual, int* function, const char** parameters) {
  if (!rsc || code <= 0) return false;
  const char* record = visual > 2 ? rsc->GetTabPrn(code) : nullptr;
  if (!record) record = rsc->GetTabPar(code);
  // The record opens with 8 bytes: an int32 that must be at least 8, the code at byte 4 and the
  // function at byte 6, with the parameters after them. Both results are written only on success.
  if (!record || I32(record, 8, 0) < 8) return false;
  const int own = U16(record, 8, 4), number = U16(record, 8, 6);
  if (own != code || number >= 255) return false;
  *function = number;
  *parameters = record + 8;
  return true;
}

}  // namespace

int PaintExampleObjectKind(TKestrum& doc, HDC dc, const RECT& rect, int code, TMapRsc* rsc, int visual,
                           const char16_t* text, float scale, void* semantic) {
  int function = 0;
  const char* parameters = nullptr;
  if (KindSign(rsc, code, visual, &function, &parameters)) {
    return PaintExampleObjectByFunc(doc, dc, rect, function, parameters, rsc->GetRscColorCount(),
                                    rsc->GetRscPalette(0), visual, text, rsc->GetObjLocal(code), scale, rsc, 1,
                                    semantic);
  }
  // The localization is 0 without a classifier or for a negative answer. Function 127 goes with
  // null parameters, which PaintExampleObjectByFunc turns into the cross, and 0 colours let the
  // main map's palette apply.
  const int localization = rsc && code > 0 ? std::max(rsc->GetObjLocal(code), 0) : 0;
  return PaintExampleObjectByFunc(doc, dc, rect, 127, nullptr, 0, nullptr, visual, text, localization, scale, rsc, 1,
                                  semantic);
}

int kstPaintExampleObjectByIncodeData(TKestrum* doc, HDC dc, RECT* rect, int code, TMapRsc* rsc, POLYDATAEX* data,
                                      int visual) {
  if (!doc || !rect) return 0;
  int function = 0;
  const char* parameters = nullptr;
  if (KindSign(rsc, code, visual, &function, &parameters)) {
    if (!data) return 0;
    // The font lookup for the sample text goes through this classifier, so it must be set before
    // the painting. It stays set in the caller's polygon.
    data->MapRsc = rsc;
    return PaintExampleObjectByFuncData(*doc, dc, *rect, function, parameters, data, rsc->GetRscColorCount(),
                                        rsc->GetRscPalette(0), visual, 1);
  }
  const int localization = rsc && code > 0 ? std::max(rsc->GetObjLocal(code), 0) : 0;
  return PaintExampleObjectByFunc(*doc, dc, *rect, 127, nullptr, 0, nullptr, visual, nullptr, localization, 0, rsc,
                                  1, nullptr);
}

int kstPaintExampleObjectByFuncData(TKestrum* doc, HDC dc, RECT* rect, int function, const char* parameters,
                                    POLYDATAEX* data, int colours, const COLORREF* palette, int visual, int erase) {
  if (!doc || !rect) return 0;
  return PaintExampleObjectByFuncData(*doc, dc, *rect, function, parameters, data, colours, palette, visual, erase);
}

int PaintExampleObjectReal(TKestrum& doc, HDC dc, const RECT& rect, int function, const char* parameters,
                           POLYDATAEX* data, int colours, const COLORREF* palette, int visual, const char* text,
                           int erase, void* semantic) {
  const std::u16string wide = text ? AnsiToUtf16(std::string_view(text, strnlen(text, 1023))) : std::u16string();
  if (function == 0 || !parameters) {
    return PaintExampleObjectByFunc(doc, dc, rect, 127, nullptr, colours, palette, visual, wide.c_str(), 0, 0,
                                    nullptr, erase, semantic);
  }
  const int intensity = doc.GetFillIntensity();
  // Set after the early return above, so the empty sample uses the document's current intensity.
  // Both branches below run on to the line that restores it.
  doc.SetFillIntensity(100);
  if (!data) {
    PaintExampleObjectByFunc(doc, dc, rect, function, parameters, colours, palette, visual, wide.c_str(), 0, 0,
                             nullptr, erase, semantic);
  } else {
    char** own = data->Texts;
    const uint8_t ownFlags = data->Flags;
    const size_t length = ParameterLength(function, parameters);
    // The text is lent here so that PaintExampleObjectByFuncData finds Texts filled. Otherwise it
    // would apply ExampleTextFull, which can show the font's name for sign 142, instead of the
    // shorter rule used here.
    CountedText sample(own ? std::string()
                           : ExampleText(TextFunction(function, parameters, length), parameters, length,
                                         static_cast<TMapRsc*>(data->MapRsc)));
    char* texts[1] = {nullptr};
    if (!own) {
      texts[0] = sample.Text();
      data->Texts = texts;
      data->Flags = static_cast<uint8_t>(data->Flags & ~POLYDATA_UNICODE);
    }
    RECT r = rect;
    kstPaintExampleObjectByFuncData(&doc, dc, &r, function, parameters, data, colours, palette, visual, erase);
    data->Texts = own;
    data->Flags = ownFlags;
  }
  doc.SetFillIntensity(intensity);
  return 1;
}

}  // namespace kst
