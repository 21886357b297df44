/*
 * Splits a template object into its parts and draws or tests each one through a table of sign
 * functions. Collect takes the text, line and sign styles out of the record, and Walk fills in
 * defaults for a missing text or line style. Walk then passes over the object twice, handing each
 * part to CallSign as a small one-part object of its own. The entry functions differ in the table
 * they pass, and that table also decides whether Walk draws everything or stops at the first hit.
 */
#include "render/kst_template_sign.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "render/kst_paint_metric.h"
#include "render/kst_sign_tables.h"

namespace kst {

namespace {

constexpr size_t kHead = sizeof(IMGTEMPLATE);
constexpr int kText = 142, kLine = 128;

struct Element {
  int number = 0;
  const char* parameters = nullptr;
  size_t length = 0;  // parameter bytes
};

struct Styles {
  Element text, line, sign;
};

// The last line, text and sign elements of the record; the walk never
// leaves the record's own length.
Styles Collect(const char* record) {
  // The record begins with its total length and holds the element count at byte 64. Each element
  // starts with a two-byte length that includes its own four-byte head, so a length of 20 means 16
  // parameter bytes. Fields are copied out with memcpy because elements need not be aligned.
  Styles s;
  uint32_t total = 0;
  std::memcpy(&total, record, 4);
  int32_t count = 0;
  std::memcpy(&count, record + 64, 4);
  int64_t remaining = int64_t(total) - int64_t(kHead);
  const char* p = record + kHead;
  for (int32_t i = 0; i < count && remaining >= 1; ++i) {
    if (remaining < 4) break;
    uint16_t length = 0, number = 0;
    std::memcpy(&length, p, 2);
    std::memcpy(&number, p + 2, 2);
    // A length below 4 would step by too little or not at all, and one above the remaining bytes
    // would leave the record, so either ends the walk with what was found so far.
    if (length < 4 || length > remaining) break;
    Element e{number, p + 4, size_t(length) - 4};
    if (number == kLine) s.line = e;
    else if (number == kText) s.text = e;
    else if (number == 143 || number == 149 || number == 151) s.sign = e;
    p += length;
    remaining -= length;
  }
  return s;
}

// Shrinks the distance from the origin by c and rounds to the nearest unit: v 130, origin 100 and
// c 1.5 give 30 / 1.5 + 100 = 120.
int32_t Pull(int32_t v, int32_t origin, double c) {
  return static_cast<int32_t>(std::clamp(std::floor((double(v) - origin) / c + 0.5 + origin), -2147483648.0,
                                         2147483647.0));
}

int Walk(TPaintMetric* m, const POLYDATAEX* data, const IMGTEMPLATE* t, float scale, const SignTable& table,
         bool device) {
  if (!m || !data || !t || !data->Texts || !data->Points || !data->PolyCounts || data->Count < 1) return 0;
  if (scale == 0) scale = 1.0f;
  if (scale < 0.1f) return 0;
  // The table's identity selects the result: a test returns 1 at the first hit and 0 without one,
  // while drawing returns 1 whatever the parts returned.
  const bool test = &table == &TestTable;
  const char* record = reinterpret_cast<const char*>(t);
  const Styles s = Collect(record);

  IMGTEXT textStyle{};
  Element text = s.text;
  if (!text.parameters || text.number >= LastFuncNumber) {
    // The default styles are locals whose addresses go into the elements, so they must stay in
    // scope until both passes are done.
    textStyle.Height = 2000;
    if (device) {
      textStyle.BkgndColor = textStyle.ShadeColor = 0xFFFFFFFFu;
      textStyle.CharSet = 255;
    }
    text = {kText, reinterpret_cast<const char*>(&textStyle), sizeof textStyle};
  }
  uint32_t textHeight = 0;
  if (text.length >= 16) std::memcpy(&textHeight, text.parameters + 12, 4);
  // The default line is a sixteenth of the text height: 2000 at scale 1 gives 125.
  IMGLINE lineStyle{0, static_cast<uint32_t>(std::clamp(double(textHeight) * scale * 0.0625, 0.0, 2147483647.0))};
  Element line = s.line;
  if (!line.parameters) line = {kLine, reinterpret_cast<const char*>(&lineStyle), sizeof lineStyle};

  // Up to scale 1 the divisor is 1 and nothing moves; scale 2 gives 1.5 and scale 4 gives 1.75, so
  // it stays below 2.
  const double c = std::max(1.0, 2.0 - 1.0 / scale);
  const DRAWPOINT origin = data->Points[0];
  auto pulled = [&](const DRAWPOINT& p) { return DRAWPOINT{Pull(p.X, origin.X, c), Pull(p.Y, origin.Y, c)}; };

  // Direction for one-point signs: the first part with two points sets it, otherwise it points
  // along X. Objects of more than 512 parts have just their first four searched.
  int32_t dx = 32, dy = 0;
  const int parts = data->Count > 512 ? 4 : data->Count;
  if (!t->Horizontal) {
    int at = 0;
    for (int i = 0; i < parts; ++i) {
      if (data->PolyCounts[i] >= 2) {
        dx = data->Points[at + 1].X - data->Points[at].X;
        dy = data->Points[at + 1].Y - data->Points[at].Y;
        break;
      }
      at += std::max(0, data->PolyCounts[i]);
    }
  }

  auto local = [&](DRAWPOINT* pts, int32_t* count, char** texts) {
    POLYDATAEX d{};
    d.Points = pts;
    d.PolyCounts = count;
    d.Texts = texts;
    d.Semantic = data->Semantic;
    d.Count = 1;
    d.IsMetric = data->IsMetric;
    d.Flags = data->Flags;
    d.ShowScale = data->ShowScale;
    d.MapRsc = data->MapRsc;
    d.Border = data->Border;
    d.Height = data->Height;
    return d;
  };
  auto call = [&](const Element& e, POLYDATAEX& d, float sc) {
    return CallSign(table, e.number, m, &d, e.parameters, e.length, sc);
  };

  // Texts first, then the other parts.
  for (int pass = 0; pass < 2; ++pass) {
    int at = 0;
    // The point index moves on in the loop header, before i does, so that parts left by continue
    // are counted too.
    for (int i = 0; i < data->Count; at += std::max(0, data->PolyCounts[i]), ++i) {
      const int n = data->PolyCounts[i];
      if (n < 1) continue;
      char* own = data->Texts[i];
      // A UTF-16 character may have a zero first byte, as U+0400 does in little-endian order, so
      // the second byte is looked at as well.
      const bool hasText = own && (own[0] || ((data->Flags & POLYDATA_UNICODE) && own[1]));
      if ((pass == 0) != hasText) continue;
      DRAWPOINT pts[2] = {pulled(data->Points[at]), n >= 2 ? pulled(data->Points[at + 1]) : pulled(data->Points[at])};
      int32_t count = std::min(n, 2);
      char* texts[1] = {own};
      POLYDATAEX d = local(pts, &count, texts);
      int hit = 0;
      if (pass == 0) {
        hit = call(text, d, scale);
      } else if (n == 1) {
        if (!s.sign.parameters || s.sign.number < 1 || s.sign.number >= LastFuncNumber) continue;
        pts[1] = {pts[0].X + dx, pts[0].Y + dy};
        // d holds a pointer to count, so this change still reaches the sign function.
        count = t->Horizontal ? 1 : 2;
        d.DX = d.DY = 0;
        hit = call(s.sign, d, scale);
      } else {
        if (t->Horizontal) {
          // A horizontal line lies on the mean row of its two points: 10 and 21 give 15. The sum
          // is taken in 64 bits so that it cannot overflow.
          const int32_t row = static_cast<int32_t>((int64_t(pts[0].Y) + pts[1].Y) / 2);
          pts[0].Y = pts[1].Y = row;
        }
        hit = call(line, d, std::min(1.0f, scale));
      }
      if (test && hit) return 1;
    }
  }
  return test ? 0 : 1;
}

}  // namespace

bool TemplateFits(const char* parameters, size_t length) {
  if (!parameters || length < kHead) return false;
  uint32_t total = 0;
  // Collect bounds its walk by this stored length alone, so it has to be compared with the bytes
  // really held before the record is used.
  std::memcpy(&total, parameters, 4);
  return total >= kHead && total <= length;
}

int MetTemplateService(TPaintMetric* m, const POLYDATAEX* data, const IMGTEMPLATE* t, float scale, int mode) {
  // Bit 2 of the mode picks the test table; without it the parts are drawn.
  return Walk(m, data, t, scale, (mode & 2) ? TestTable : MainFunc, false);
}

int MetTemplate(void* context, const POLYDATAEX* data, const char* parameters, float scale) {
  return MetTemplateService(static_cast<TPaintMetric*>(context), data,
                            reinterpret_cast<const IMGTEMPLATE*>(parameters), scale, 0);
}

int TestMetMixed(void* context, const POLYDATAEX* data, const char* parameters, float scale) {
  return MetTemplateService(static_cast<TPaintMetric*>(context), data,
                            reinterpret_cast<const IMGTEMPLATE*>(parameters), scale, 2);
}

int pmetTemplate(void* context, const POLYDATAEX* data, const char* parameters, float scale) {
  auto* m = static_cast<TPaintMetric*>(context);
  // Checked here because GetDeviceTable is called before Walk makes its own null check.
  if (!m) return 0;
  return Walk(m, data, reinterpret_cast<const IMGTEMPLATE*>(parameters), scale, m->GetDeviceTable(), true);
}

}  // namespace kst
