#include "document/kst_example.h"

#include <algorithm>
#include <cstring>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_palette.h"
#include "classifier/kst_rsc_sign_layout.h"
#include "document/kst_kestrum.h"
#include "foundation/kst_colors.h"
#include "vectormap/kst_mapcolors.h"

namespace kst {

namespace {

// The most a caller's parameter record is taken to hold when its function
// gives no length of its own.
constexpr size_t kMaxParameters = 65536;

bool In(int f, std::initializer_list<int> list) { return std::find(list.begin(), list.end(), f) != list.end(); }

int32_t I32(const char* p, size_t length, size_t at) {
  if (!p || at + 4 > length) return 0;
  int32_t v;
  std::memcpy(&v, p + at, 4);
  return v;
}
int U16(const char* p, size_t length, size_t at) {
  if (!p || at + 2 > length) return -1;
  uint16_t v;
  std::memcpy(&v, p + at, 2);
  return v;
}

size_t ParameterLength(int function, const char* parameters) {
  if (!parameters) return 0;
  const size_t n = SignParamLength(function, parameters, kMaxParameters);
  return n ? n : 4;
}

// The classifier of the document's first map with a sheet.
TMapRsc* DocumentClassifier(TKestrum& doc) {
  for (int n = 0; n <= doc.GetSiteCount(); ++n) {
    TDocMap* map = doc.GetMap(n);
    if (map && map->IsOpen() && map->SheetCount() > 0) return map->Map().GetResource();
  }
  return nullptr;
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
  const int m = ExampleMargin(function, width, height);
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
    s.counts.push_back(0);
  } else if (In(function, {128, 129, 130, 131, 132, 133, 134, 145, 148, 158, 159, 168, 169})) {
    if (area) rectangle();
    else part({{m, e}, {f, m}});
  } else if (In(function, {140, 143, 165, 171})) {
    part({{cx, cy}});
  } else if (function == 142 || function == 152) {
    part({{2 * m, e - m + 2}, {f - m, (3 * m + e) / 4 + 8}});
  } else if (function == 146 || function == 157) {
    if (area) {
      rectangle();
    } else {
      int start = m, end = f;
      // Sub-blocks after the header, each led by its 16-bit length; a
      // length below 4 or past the record ends the walk.
      const size_t header = function == 146 ? 8 : 32;
      const int64_t total = std::min<int64_t>(I32(parameters, length, 0), int64_t(length));
      int64_t left = total - int64_t(header);
      auto block = [&](int64_t at) -> int64_t {
        const int n = U16(parameters, size_t(total), size_t(at));
        return n < 4 || at + n > total ? -1 : n;
      };
      if (left >= 5) {
        const int64_t first = block(int64_t(header));
        const int64_t second = first > 0 ? block(int64_t(header) + first) : -1;
        if (first > 0 && (left -= first) > 0 && second > 0 && (left -= second) > 0) {
          const int64_t third = block(int64_t(header) + first + second);
          const bool thirdFits = third >= 5 && left - third > 0;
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
  return s;
}

std::string ExampleText(int function, const char* parameters, size_t length, TMapRsc* rsc) {
  if (function == 142) {
    const int number = U16(parameters, length, 22);
    RSCFONT font{};
    if (!rsc || number < 0 || !rsc->GetFont(number, &font) || font.CharSet == 0) return "12345";
    return "AaBbCc";
  }
  if (function == 152) return parameters && length > 30 && parameters[30] == 0 ? "12345" : "AaBbCc";
  return "AaBbCc";
}

int kstPaintExampleObjectByFuncDataToDib(TKestrum* doc, int erase, RECT* rect, int function, const char* parameters,
                                         POLYDATAEX* data, int colours, const COLORREF* palette) {
  if (!doc || !rect || !parameters || !data || function == 0) return 0;
  TPaintControl& paint = doc->GetPaintControl();
  if (colours > 0 && palette) {
    const int n = std::min(colours, 256);
    paint.SetPaletteMap(n, palette, -1);
    paint.SetPaletteDib(palette, n);
  } else if (doc->mainMap.IsOpen()) {
    TMapColors& own = doc->mainMap.Map().GetMapColors();
    const int n = std::min(own.GetColorCount(), 256);
    COLORREF shown[256] = {};
    for (int i = 0; i < n; ++i) shown[i] = own.GetColor(i);
    paint.SetPaletteMap(n, shown, -1);
    paint.SetPaletteDib(shown, n);
  }
  const size_t length = ParameterLength(function, parameters);
  // The text follows the first element of a compound sign.
  int textFunction = function;
  if (function == 147) {
    const int element = U16(parameters, length, 14);
    textFunction = element >= 0 && element < 255 ? element : 0;
  }
  char** own = data->Texts;
  std::string text;
  char* texts[1] = {nullptr};
  if (!own) {
    text = ExampleText(textFunction, parameters, length, static_cast<TMapRsc*>(data->MapRsc));
    texts[0] = text.data();
    data->Texts = texts;
  }
  RECT place = *rect;
  const int result = doc->PaintExampleObjectDib(0, erase, place, function, parameters, length, data, paint);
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
    const size_t total = std::min<size_t>(size_t(std::max(I32(parameters, kMaxParameters, 0), 0)), kMaxParameters);
    const int count = I32(parameters, total, 64);
    const char* lastLine = nullptr;
    const char* lastText = nullptr;
    const char* point = nullptr;
    int pointFunction = 0;
    size_t at = 68;
    for (int i = 0; i < count && at + 4 <= total; ++i) {
      const int n = U16(parameters, total, at), f = U16(parameters, total, at + 2);
      if (n < 4 || at + size_t(n) > total) break;
      const char* p = parameters + at + 4;
      if (f == 128) lastLine = p;
      else if (f == 142) lastText = p;
      else if (f == 143 || f == 149 || f == 151) point = p, pointFunction = f;
      at += size_t(n);
    }
    const char* colourFrom = lastText ? lastText : lastLine;
    line = IMGLINE{colourFrom ? uint32_t(I32(colourFrom, 4, 0)) : 0u, 250};
    if (point) {
      number = pointFunction, drawn = point;
    } else {
      number = 128, drawn = reinterpret_cast<const char*>(&line), combinedLine = true;
    }
  }
  if (number == 0) number = 128, drawn = reinterpret_cast<const char*>(&line);
  const size_t length = ParameterLength(number, drawn);
  ExampleShape shape = BuildExampleObject(width, height, number, drawn, length, localization);
  POLYDATAEX data{};
  data.Points = shape.points.data();
  data.PolyCounts = shape.counts.data();
  data.Count = static_cast<int32_t>(shape.counts.size());
  data.IsMetric = 30;
  data.Border = FRAME{0, 0, width, height};
  data.ShowScale = scale;
  data.MapRsc = rsc;
  data.Height = -111111.0f;
  std::string sample = text && *text ? std::string(text, strnlen(text, 255)) : std::string();
  char* texts[1] = {nullptr};
  if (!sample.empty()) {
    texts[0] = sample.data();
    data.Texts = texts;
  }
  kstPaintExampleObjectByFuncDataToDib(doc, 0, rect, number, drawn, &data, colours, palette);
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

}  // namespace kst
