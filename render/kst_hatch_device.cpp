#include "render/kst_hatch_device.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/kst_gdiplus.h"
#include "render/kst_clip_span.h"
#include "render/kst_device_draw.h"
#include "render/kst_dot_device.h"
#include "render/kst_gdi_wrappers.h"
#include "render/kst_line_walker.h"
#include "render/kst_paint_metric.h"
#include "render/kst_sign_tables.h"

namespace kst {

namespace {

using i64 = int64_t;

constexpr uint32_t kNoColour = 0xFFFFFFFFu;

inline int32_t Hold(i64 v) { return static_cast<int32_t>(std::clamp<i64>(v, INT32_MIN, INT32_MAX)); }
inline int32_t HoldD(double v) { return static_cast<int32_t>(std::clamp(v, -2147483647.0, 2147483647.0)); }

// Level value and coordinate along the line of a point, by axis.
struct Axis {
  int kind;   // 0 vertical (level x, coord y), 1 horizontal (level y, coord x), 2 diagonal
  int slope;  // diagonal: level y - slope * x, coord y
  i64 Level(const DRAWPOINT& p) const {
    return kind == 0 ? p.X : kind == 1 ? p.Y : static_cast<i64>(p.Y) - static_cast<i64>(slope) * p.X;
  }
  i64 Coord(const DRAWPOINT& p) const { return kind == 1 ? p.X : p.Y; }
  // The coordinate of an inner crossing of edge a-b with the level.
  i64 Inner(const DRAWPOINT& a, const DRAWPOINT& b, i64 level) const {
    if (kind < 2) {
      const i64 h0 = Level(a), h1 = Level(b), c0 = Coord(a), c1 = Coord(b);
      if (c0 == c1) return c0;
      return c0 + static_cast<i64>(static_cast<__int128>(level - h0) * (c1 - c0) / (h1 - h0));
    }
    if (a.X == b.X) return level + static_cast<i64>(slope) * a.X;
    if (a.Y == b.Y) return a.Y;
    const double k = (static_cast<double>(b.Y) - a.Y) / (static_cast<double>(b.X) - a.X);
    const double y = (a.Y - (a.X + static_cast<double>(level) * slope) * k) / (1.0 - slope * k);
    return static_cast<i64>(y < 0 ? y - 0.5 : y + 0.5);
  }
};

// Inserts a crossing in Coord order: at an equal Coord vertex crossings
// come before inner ones, so the two crossings of one vertex stay
// neighbours. False when the list is full.
bool Insert(LEVELCROSSPOINT* list, int& n, const LEVELCROSSPOINT& c) {
  if (n >= kLevelCrossLimit) return false;
  int at = n;
  while (at > 0) {
    const LEVELCROSSPOINT& e = list[at - 1];
    if (e.Coord < c.Coord) break;
    if (e.Coord == c.Coord && (c.Vertex == 0 || e.Vertex != 0)) break;
    --at;
  }
  std::memmove(list + at + 1, list + at, static_cast<size_t>(n - at) * sizeof(LEVELCROSSPOINT));
  list[at] = c;
  ++n;
  return true;
}

int BuildCross(const DRAWPOINT* p, int count, i64 level, DRAWPOINT* out, LEVELCROSSPOINT* list, const Axis& axis) {
  if (!p || count < 2 || !list) return 0;
  int n = 0;
  for (int i = 0; i + 1 < count; ++i) {
    const i64 h0 = axis.Level(p[i]), h1 = axis.Level(p[i + 1]);
    if ((h0 < level && h1 < level) || (h0 > level && h1 > level)) continue;
    LEVELCROSSPOINT c{0, h1 > h0 ? 1 : 0, 0};
    if (h0 == level) {
      if (h1 == level) continue;  // the edge lies on the line
      c.Coord = Hold(axis.Coord(p[i])), c.Vertex = i + 1;
    } else if (h1 == level) {
      c.Coord = Hold(axis.Coord(p[i + 1])), c.Vertex = i + 2;
    } else {
      c.Coord = Hold(axis.Inner(p[i], p[i + 1], level));
    }
    if (!Insert(list, n, c)) return -1;
  }
  // Two neighbouring vertex crossings are one pass through the line (same
  // direction: one crossing stays) or a touch (both go).
  int w = 0;
  for (int r = 0; r < n;) {
    if (r + 1 < n && list[r].Vertex && list[r + 1].Vertex) {
      if (list[r].Up == list[r + 1].Up) {
        list[w] = list[r];
        list[w].Vertex = 0;  // resolved: it pairs with nothing else
        ++w;
      }
      r += 2;
      continue;
    }
    list[w++] = list[r++];
  }
  n = w;
  if (out) {
    for (int i = 0; i < n; ++i) {
      const i64 c = list[i].Coord;
      if (axis.kind == 0) out[i] = DRAWPOINT{Hold(level), Hold(c)};
      else if (axis.kind == 1) out[i] = DRAWPOINT{Hold(c), Hold(level)};
      else out[i] = DRAWPOINT{Hold((c - level) * axis.slope), Hold(c)};
    }
  }
  return n;
}

// Parts of the data: start offsets and counts, up to the first part with
// a count of 0 or less.
struct Parts {
  std::vector<const DRAWPOINT*> start;
  std::vector<int32_t> count;
  std::vector<int32_t> relation;  // -1 outer, else the part it is a hole of
};

void ReadParts(const POLYDATAEX* data, bool useBlock, Parts& parts) {
  parts.start.clear(), parts.count.clear(), parts.relation.clear();
  ForEachPart(data, [&](const DRAWPOINT* p, int32_t n) {
    parts.start.push_back(p);
    parts.count.push_back(n);
  });
  const size_t k = parts.count.size();
  const bool block = useBlock && (data->Flags & POLYDATA_MULTIPOLYGON) && k == static_cast<size_t>(data->Count);
  for (size_t i = 0; i < k; ++i) {
    int32_t r = i == 0 ? -1 : 0;
    if (block) {
      r = i == 0 ? -1 : data->PolyCounts[data->Count + static_cast<int32_t>(i)];
      if (r < -1 || r >= static_cast<int32_t>(k) || r == static_cast<int32_t>(i)) r = -1;
    }
    parts.relation.push_back(r);
  }
}

// Cuts the interval [a, b] out of the pieces.
void CutOut(std::vector<ScanPiece>& pieces, size_t first, int32_t a, int32_t b) {
  for (size_t i = first; i < pieces.size();) {
    ScanPiece& p = pieces[i];
    if (b <= p.From || a >= p.To) {
      ++i;
    } else if (a > p.From && b < p.To) {
      const ScanPiece right{b, p.To};
      p.To = a;
      pieces.insert(pieces.begin() + static_cast<ptrdiff_t>(i) + 1, right);
      i += 2;
    } else if (a <= p.From && b >= p.To) {
      pieces.erase(pieces.begin() + static_cast<ptrdiff_t>(i));
    } else if (a <= p.From) {
      p.From = b, ++i;
    } else {
      p.To = a, ++i;
    }
  }
}

}  // namespace

int BuildVerticalCross(const DRAWPOINT* points, int count, int32_t level, DRAWPOINT* out, LEVELCROSSPOINT* buffer) {
  return BuildCross(points, count, level, out, buffer, Axis{0, 0});
}
int BuildHorizontalCross(const DRAWPOINT* points, int count, int32_t level, DRAWPOINT* out,
                         LEVELCROSSPOINT* buffer) {
  return BuildCross(points, count, level, out, buffer, Axis{1, 0});
}
int BuildInclineCross(const DRAWPOINT* points, int count, int32_t level, DRAWPOINT* out, LEVELCROSSPOINT* buffer,
                      int slope) {
  return BuildCross(points, count, level, out, buffer, Axis{2, slope >= 0 ? 1 : -1});
}

int SeekInclineCross(const DRAWPOINT* edge, int32_t level, LEVELCROSSPOINT* out, int slope) {
  if (!edge || !out) return 0;
  const Axis axis{2, slope >= 0 ? 1 : -1};
  const i64 h0 = axis.Level(edge[0]), h1 = axis.Level(edge[1]);
  if ((h0 < level && h1 < level) || (h0 > level && h1 > level) || (h0 == level && h1 == level)) return 0;
  *out = LEVELCROSSPOINT{0, h1 > h0 ? 1 : 0, 0};
  if (h0 == level) out->Coord = edge[0].Y, out->Vertex = 1;
  else if (h1 == level) out->Coord = edge[1].Y, out->Vertex = 2;
  else out->Coord = Hold(axis.Inner(edge[0], edge[1], level));
  return 1;
}

bool ScanLinePieces(const POLYDATAEX* data, int axisKind, int slope, int32_t level, bool useBlock,
                    std::vector<ScanPiece>& pieces) {
  pieces.clear();
  if (!data || !data->Points || !data->PolyCounts) return true;
  thread_local Parts parts;
  ReadParts(data, useBlock, parts);
  const Axis axis{axisKind, slope >= 0 ? 1 : -1};
  LEVELCROSSPOINT list[kLevelCrossLimit];
  const size_t k = parts.count.size();
  for (size_t o = 0; o < k; ++o) {
    if (parts.relation[o] != -1) continue;
    const int n = BuildCross(parts.start[o], parts.count[o], level, nullptr, list, axis);
    if (n < 0 || (n & 1)) {
      // An overflowing or odd list cannot be paired into pieces.
      pieces.clear();
      return n >= 0;
    }
    const size_t first = pieces.size();
    for (int i = 0; i + 1 < n; i += 2) pieces.push_back(ScanPiece{list[i].Coord, list[i + 1].Coord});
    for (size_t h = 0; h < k; ++h) {
      if (h == o || parts.relation[h] != static_cast<int32_t>(o)) continue;
      const int m = BuildCross(parts.start[h], parts.count[h], level, nullptr, list, axis);
      if (m < 0 || (m & 1)) {
        pieces.clear();
        return m >= 0;
      }
      for (int i = 0; i + 1 < m; i += 2) CutOut(pieces, first, list[i].Coord, list[i + 1].Coord);
    }
  }
  return true;
}

bool HatchRecordFits(const char* parameters, size_t length) {
  if (!parameters || length < sizeof(uint32_t)) return false;
  uint32_t stated;
  std::memcpy(&stated, parameters, sizeof(stated));
  return stated <= length;
}

// ---- Drawing ---------------------------------------------------------------

namespace {

const SignTable& CurrentDeviceTable(TPaintMetric* metric) {
  return *DeviceTableFor(metric->GetVisualType(), metric->GetTechnology());
}

void PageSize(TPaintMetric* metric, i64* w, i64* h);

// One stripe's drawing state: the shifted record's values in device
// pixels and the way each piece is drawn.
struct Shade {
  TPaintMetric* metric;
  const IMGHATCHSQUARESHIFT* record;
  const char* line;    // the stored line record (offset 20)
  size_t lineLength;   // its bytes within the record
  float scale;
  const IMGPOLYGONGLASS* mix;
  uint32_t colour = kNoColour;  // K
  int32_t width = 1;            // c
  IMGDOT dot{};                 // device dotted-line record for 129
  bool swap = false;            // exchange a piece's ends (vertical stripes of 90 degrees)

  int32_t Device(double micrometres) const {
    return metric->Metric2Device(HoldD(std::trunc(std::clamp(micrometres, -2.0e9, 2.0e9))));
  }

  // False when the record has no usable line record.
  bool Prepare() {
    const uint32_t function = record->LineFunction;
    if (function == 128 || function == 129) {
      if (lineLength < sizeof(IMGLINE)) return false;
      IMGLINE l;
      std::memcpy(&l, line, sizeof(l));
      colour = metric->GetPrintColor(l.Color);
      if (function == 128) {
        width = std::max(1, Device(static_cast<double>(static_cast<int32_t>(l.Thick)) * scale));
      } else {
        if (lineLength < sizeof(IMGDOT)) return false;
        IMGDOT d;
        std::memcpy(&d, line, sizeof(d));
        dot = IMGDOT{colour, static_cast<uint32_t>(Device(static_cast<int32_t>(d.Thick) * double(scale))),
                     static_cast<uint32_t>(Device(static_cast<int32_t>(d.Dash) * double(scale))),
                     static_cast<uint32_t>(Device(static_cast<int32_t>(d.Blank) * double(scale)))};
        width = 1;
      }
    }
    return true;
  }

  // Solid pieces waiting to be drawn (two points each).
  static constexpr size_t kBatchPoints = 8192;
  std::vector<DRAWPOINT>* batch = nullptr;
  void Flush() const {
    if (!batch || batch->empty()) return;
    thread_local std::vector<int32_t> counts;
    counts.assign(batch->size() / 2, 2);
    POLYDATAEX parts{};
    parts.Points = batch->data();
    parts.PolyCounts = counts.data();
    parts.Count = static_cast<int32_t>(counts.size());
    FRAME f{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const DRAWPOINT& p : *batch) f = FRAME{std::min(f.X1, p.X), std::min(f.Y1, p.Y), std::max(f.X2, p.X), std::max(f.Y2, p.Y)};
    parts.Border = f;
    parts.ShowScale = 1;
    IMGLINE l{colour, 1};
    DeviceLine(metric, &parts, &l, 1, 100);
    batch->clear();
  }

  // The page, for cutting pieces that reach far beyond it.
  i64 pageW = INT32_MAX, pageH = INT32_MAX;

  // Cuts the segment a-b to the page widened by a wide margin, so that a
  // piece of a huge area costs only what can show (pieces on and near the
  // page are drawn whole). False when nothing of it is left.
  bool ClipFar(DRAWPOINT& a, DRAWPOINT& b) const {
    constexpr double kMargin = 4096;
    const double x0 = -kMargin, y0 = -kMargin, x1 = static_cast<double>(pageW) + kMargin,
                 y1 = static_cast<double>(pageH) + kMargin;
    auto inside = [&](const DRAWPOINT& p) { return p.X >= x0 && p.X <= x1 && p.Y >= y0 && p.Y <= y1; };
    if (inside(a) && inside(b)) return true;
    double t0 = 0, t1 = 1;
    const double dx = static_cast<double>(b.X) - a.X, dy = static_cast<double>(b.Y) - a.Y;
    if (!ClipSpan(a.X, a.Y, dx, dy, x0, y0, x1, y1, t0, t1)) return false;
    const DRAWPOINT from{HoldD(a.X + t0 * dx), HoldD(a.Y + t0 * dy)}, to{HoldD(a.X + t1 * dx), HoldD(a.Y + t1 * dy)};
    a = from, b = to;
    return true;
  }

  void Piece(DRAWPOINT a, DRAWPOINT b) const {
    if (!ClipFar(a, b)) return;
    if (swap) std::swap(a, b);
    DRAWPOINT pts[2] = {a, b};
    int32_t counts[1] = {2};
    POLYDATAEX piece{};
    piece.Points = pts;
    piece.PolyCounts = counts;
    piece.Count = 1;
    piece.Border = FRAME{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
    piece.ShowScale = 1;
    const uint32_t function = record->LineFunction;
    if (function == 128) {
      if (!mix) {
        if (a.X != b.X || a.Y != b.Y) {
          // Plain one-pixel pieces are drawn together, one part each.
          batch->push_back(a);
          batch->push_back(b);
          if (batch->size() >= kBatchPoints) Flush();
          return;
        }
        IMGLINE l{colour, 1};
        DeviceLine(metric, &piece, &l, 1, 100);
      } else {
        const uint32_t c = mix->Color == kNoColour ? colour : metric->GetPrintColor(mix->Color);
        IMGLINEGLASS g{c, static_cast<uint32_t>(width), mix->Bright, mix->Contrast, mix->Transparency};
        CallSign(CurrentDeviceTable(metric), 168, metric, &piece, reinterpret_cast<const char*>(&g), sizeof(g), scale);
      }
    } else if (function == 129) {
      if (!mix) {
        DeviceLineDash(metric, &piece, &dot, dot.Thick);
      } else {
        const uint32_t c = mix->Color == kNoColour ? colour : metric->GetPrintColor(mix->Color);
        IMGDOTGLASS g{{c, dot.Thick, dot.Dash, dot.Blank}, mix->Bright, mix->Contrast, mix->Transparency};
        CallSign(CurrentDeviceTable(metric), 169, metric, &piece, reinterpret_cast<const char*>(&g), sizeof(g), scale);
      }
    } else if (function <= 254) {
      CallStoredSign(MainFunc, static_cast<int>(function), metric, &piece, line, lineLength, scale);
    }
  }
};

// The page of the current device: width and height in device pixels (the
// draw size when the device gives none, else unlimited).
void PageSize(TPaintMetric* metric, i64* w, i64* h) {
  HDC dc = metric->GetCurrentDC();
  *w = dc ? GetDeviceCaps(dc, kHorzRes) : 0;
  *h = dc ? GetDeviceCaps(dc, kVertRes) : 0;
  if (*w <= 0) *w = metric->GetDrawSize()[0] > 0 ? metric->GetDrawSize()[0] : INT32_MAX;
  if (*h <= 0) *h = metric->GetDrawSize()[1] > 0 ? metric->GetDrawSize()[1] : INT32_MAX;
}

// rem with the sign of the dividend.
inline i64 Rem(i64 a, i64 d) { return a % d; }
// The first of start, start + d, ... that is at least `low`.
inline i64 FirstFrom(i64 start, i64 d, i64 low) {
  if (start >= low) return start;
  const i64 k = (low - start + d - 1) / d;
  return start + k * d;
}

void ShadeAxis(Shade& s, const POLYDATAEX* data, int axis, int32_t d, i64 first, i64 last, i64 low, i64 high,
               int slope) {
  thread_local std::vector<ScanPiece> pieces;
  const i64 begin = FirstFrom(first, d, low - s.width + 1);
  for (i64 base = begin; base <= last; base += d) {
    // The stripe's one-pixel lines base .. base + c - 1 that can show.
    const i64 kFrom = std::max<i64>(0, low - base), kTo = std::min<i64>(s.width, high - base + 1);
    if (base > high) return;  // the rest lies beyond the picture
    for (i64 k = kFrom; k < kTo; ++k) {
      const i64 level = base + k;
      if (!ScanLinePieces(data, axis, slope, Hold(level), true, pieces)) continue;
      for (const ScanPiece& p : pieces) {
        if (axis == 0) s.Piece(DRAWPOINT{Hold(level), p.From}, DRAWPOINT{Hold(level), p.To});
        else if (axis == 1) s.Piece(DRAWPOINT{p.From, Hold(level)}, DRAWPOINT{p.To, Hold(level)});
        else
          s.Piece(DRAWPOINT{Hold((static_cast<i64>(p.From) - level) * slope), p.From},
                  DRAWPOINT{Hold((static_cast<i64>(p.To) - level) * slope), p.To});
      }
    }
  }
}

void VerticalShade(Shade& s, const POLYDATAEX* data, int32_t shift) {
  const i64 d = std::max(1, s.Device(static_cast<double>(static_cast<int32_t>(s.record->Step)) * s.scale));
  const i64 ox = static_cast<i64>(std::trunc(std::clamp(s.metric->GetDrawLeft(), -4.0e18, 4.0e18)));
  const i64 r = ox <= 0 ? Rem(-ox, d) : -Rem(ox, d);
  const i64 x1 = data->Border.X1;
  const i64 first = x1 - Rem(x1 - r, d) + shift - s.width / 2;
  i64 w, h;
  PageSize(s.metric, &w, &h);
  s.swap = s.record->Angle == 90;
  ShadeAxis(s, data, 0, Hold(d), first, data->Border.X2, 0, std::min<i64>(w - 1, data->Border.X2), 0);
}

void HorizontalShade(Shade& s, const POLYDATAEX* data, int32_t shift) {
  const i64 d = std::max(1, s.Device(static_cast<double>(static_cast<int32_t>(s.record->Step)) * s.scale));
  const i64 oy = static_cast<i64>(std::trunc(std::clamp(s.metric->GetDrawTop(), -4.0e18, 4.0e18)));
  const i64 r = oy <= 0 ? -Rem(-oy, d) : Rem(oy, d) - d;
  const i64 y1 = data->Border.Y1;
  const i64 first = y1 - Rem(y1 - r, d) + shift - s.width / 2;
  i64 w, h;
  PageSize(s.metric, &w, &h);
  ShadeAxis(s, data, 1, Hold(d), first, data->Border.Y2, 0, std::min<i64>(h - 1, data->Border.Y2), 0);
}

void InclineShade(Shade& s, const POLYDATAEX* data, int32_t shift, int slope) {
  const i64 d =
      std::max(2, s.Device(static_cast<double>(static_cast<int32_t>(s.record->Step)) * s.scale * 1.41));
  const i64 ox = static_cast<i64>(std::trunc(std::clamp(s.metric->GetDrawLeft(), -4.0e18, 4.0e18)));
  const i64 oy = static_cast<i64>(std::trunc(std::clamp(s.metric->GetDrawTop(), -4.0e18, 4.0e18)));
  i64 w, h;
  PageSize(s.metric, &w, &h);
  const FRAME& b = data->Border;
  i64 start, last, low, lowest;
  if (slope < 0) {
    start = Rem(oy, d) + Rem(-ox, d);
    last = std::min<i64>(w + h, static_cast<i64>(b.X2) + b.Y2);
    low = 0;
    lowest = static_cast<i64>(b.X1) + b.Y1;  // no level below this meets the frame
  } else {
    start = Rem(oy + w, d) - (oy + w >= 1 ? d : 0) + Rem(ox, d) - (ox >= 1 ? d : 0) - w;
    last = std::min<i64>(h, static_cast<i64>(b.Y2) - b.X1);
    low = -w;
    lowest = static_cast<i64>(b.Y1) - b.X2;
  }
  start += shift - s.width / 2;
  // Levels below the frame's own meet nothing: start on the grid near it.
  if (start < lowest - s.width) start = FirstFrom(start, d, lowest - s.width);
  // No line beyond `last` meets both the frame and the picture.
  ShadeAxis(s, data, 2, Hold(d), start, last, low, last, slope);
}

void TurnShade(Shade& s, const POLYDATAEX* data) {
  const FRAME& b = data->Border;
  const i64 d = std::max(5, s.Device(static_cast<double>(static_cast<int32_t>(s.record->Step)) * s.scale));
  const double angle = std::abs(s.record->Angle) > 359 ? 0.0 : -s.record->Angle * M_PI / 180.0;
  const double t = std::cos(angle), w = std::sin(angle);
  const i64 cx = b.X1 + (static_cast<i64>(b.X2) - b.X1) / 2, cy = b.Y1 + (static_cast<i64>(b.Y2) - b.Y1) / 2;
  const double u =
      std::trunc(static_cast<double>(std::max<i64>(static_cast<i64>(b.X2) - b.X1, static_cast<i64>(b.Y2) - b.Y1)) *
                 1.4) / 2;
  // Offsets of the turned square's corners.
  double lo = 1e300, hi = -1e300;
  for (int sx : {-1, 1})
    for (int sy : {-1, 1}) {
      const double y = cy + sx * u * w + sy * u * t;
      lo = std::min(lo, y), hi = std::max(hi, y);
    }
  lo = std::min(lo, static_cast<double>(b.Y1));
  hi = std::max(hi, static_cast<double>(b.Y2));
  // Only the offsets whose lines can meet the page are drawn.
  i64 pw, ph;
  PageSize(s.metric, &pw, &ph);
  const double half = (static_cast<double>(b.Y2) - b.Y1) / 2;
  auto offsetOf = [&](double x, double y) {  // P of the line through (x, y)
    return -(x - cx) * w + (y - cy) * t;
  };
  double pLo = 1e300, pHi = -1e300;
  for (double x : {0.0, static_cast<double>(std::min<i64>(pw, INT32_MAX))})
    for (double y : {0.0, static_cast<double>(std::min<i64>(ph, INT32_MAX))}) {
      const double p = offsetOf(x, y);
      pLo = std::min(pLo, p), pHi = std::max(pHi, p);
    }
  // Offsets from lo to hi in steps of d, cut to those meeting the page.
  const double oMin = std::max(lo, pLo + b.Y1 + half);
  const double from = oMin > lo ? lo + std::ceil((oMin - lo) / static_cast<double>(d)) * static_cast<double>(d) : lo;
  const double to = std::min(hi, pHi + b.Y1 + half);

  HDC dc = s.metric->GetCurrentDC();
  GraphicsHolder* holder = nullptr;
  if (s.metric->GetDevicePathFlag() && PaintQualityFlag) holder = AntialiasedGraphics(s.metric);
  // The area as the clip: the parts by the even-odd rule, so that holes
  // are cut out of the outer contours.
  Parts parts;
  ReadParts(data, false, parts);
  int saved = 0;
  if (holder) {
    gdiplus::Path path(gdiplus::FillModeAlternate);
    for (size_t i = 0; i < parts.count.size(); ++i) {
      std::vector<POINT> pts(static_cast<size_t>(parts.count[i]));
      for (size_t k = 0; k < pts.size(); ++k) pts[k] = POINT{parts.start[i][k].X, parts.start[i][k].Y};
      path.StartFigure();
      path.AddLinesI(pts.data(), static_cast<int>(pts.size()));
      path.CloseFigure();
    }
    holder->graphics->SetClip(&path);
  } else if (dc) {
    saved = SaveDC(dc);
    SetPolyFillMode(dc, 1);  // alternate
    BeginPath(dc);
    for (size_t i = 0; i < parts.count.size(); ++i) {
      std::vector<POINT> pts(static_cast<size_t>(parts.count[i]));
      for (size_t k = 0; k < pts.size(); ++k) pts[k] = POINT{parts.start[i][k].X, parts.start[i][k].Y};
      Polyline(dc, pts.data(), static_cast<int>(pts.size()));
    }
    EndPath(dc);
    SelectClipPath(dc);
  }
  for (double o = from; o <= to; o += static_cast<double>(d)) {
    const double p = o - b.Y1 - half;
    const DRAWPOINT a{HoldD(cx - u * t - p * w), HoldD(cy - u * w + p * t)};
    const DRAWPOINT e{HoldD(cx + u * t - p * w), HoldD(cy + u * w + p * t)};
    s.Piece(a, e);
  }
  s.Flush();  // while the clip holds
  if (holder) {
    holder->graphics->SetClip(nullptr);
    s.metric->GdiGraphics();
  } else if (dc) {
    RestoreDC(dc, saved);
  }
}

}  // namespace

int pmetShadeSquareShiftMixing(TPaintMetric* metric, const POLYDATAEX* data, const IMGHATCHSQUARESHIFT* hatch,
                               float scale, const IMGPOLYGONGLASS* mix) {
  if (!metric || !data || !hatch || !data->Points || !data->PolyCounts || data->Count < 1) return 0;
  if (hatch->Length < sizeof(IMGHATCHSQUARESHIFT)) return 0;
  const char* bytes = reinterpret_cast<const char*>(hatch);
  Shade s{metric, hatch, bytes + sizeof(IMGHATCHSQUARESHIFT), hatch->Length - sizeof(IMGHATCHSQUARESHIFT), scale,
          mix};
  if (!s.Prepare()) return 0;
  PageSize(metric, &s.pageW, &s.pageH);
  thread_local std::vector<DRAWPOINT> batch;
  batch.clear();
  s.batch = &batch;
  const int angle = hatch->Angle;
  const double shift = static_cast<double>(hatch->Shift) * scale;
  switch (angle) {
    case 0:
    case 180: HorizontalShade(s, data, s.Device(shift)); break;
    case 90:
    case 270: VerticalShade(s, data, s.Device(shift)); break;
    case 45:
    case 225: InclineShade(s, data, s.Device(shift * 1.41), -1); break;
    case 135:
    case 315: InclineShade(s, data, s.Device(shift * 1.41), 1); break;
    default: TurnShade(s, data); break;
  }
  s.Flush();
  return 1;
}

int pmetShadeSquareShift(TPaintMetric* metric, const POLYDATAEX* data, const IMGHATCHSQUARESHIFT* hatch,
                         float scale) {
  return pmetShadeSquareShiftMixing(metric, data, hatch, scale, nullptr);
}

int pmetShadeSquareMixing(TPaintMetric* metric, const POLYDATAEX* data, const IMGHATCHSQUARE* hatch, float scale,
                          const IMGPOLYGONGLASS* mix) {
  if (!metric || !data || !hatch || hatch->Length < 24) return 0;
  // The shifted layout with Shift 0; the line record is copied only as far
  // as the record holds it (8 bytes, 16 for a dotted line).
  struct {
    IMGHATCHSQUARESHIFT head;
    uint8_t line[16];
  } shifted{};
  std::memcpy(&shifted.head, hatch, sizeof(IMGHATCHSQUARE));
  shifted.head.Shift = 0;
  const size_t wanted = hatch->LineFunction == 129 ? 16 : 8;
  const size_t held = std::min<size_t>(wanted, hatch->Length - sizeof(IMGHATCHSQUARE));
  std::memcpy(shifted.line, reinterpret_cast<const char*>(hatch) + sizeof(IMGHATCHSQUARE), held);
  shifted.head.Length = static_cast<uint32_t>(sizeof(IMGHATCHSQUARESHIFT) + held);
  return pmetShadeSquareShiftMixing(metric, data, &shifted.head, scale, mix);
}

int pmetShadeSquare(TPaintMetric* metric, const POLYDATAEX* data, const IMGHATCHSQUARE* hatch, float scale) {
  return pmetShadeSquareMixing(metric, data, hatch, scale, nullptr);
}

}  // namespace kst
