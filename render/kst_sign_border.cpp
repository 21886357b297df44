/*
 * Works out the rectangle that a drawn sign covers, by widening a frame the caller has already set
 * up. PrepareSignBorder picks a function from BorderTable by the sign's number; signs made of
 * other signs come back to that table through ElementBorder, which first checks that the element
 * fits its record. Sizes in the records are multiplied by the context's factors to give pixels.
 * Signs repeated along a line are not placed one by one: ReachFromLine measures each on a tiny
 * line, and the frame of the points grows by the farthest reach. PrepareStoredSignBorder runs the
 * same path with a per-thread flag that keeps pointers in records from being followed.
 */
#include "render/kst_sign_border.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "classifier/kst_rsc_sign_layout.h"
#include "classifier/kst_rsc_sign_measures.h"
#include "classifier/kst_rsc_sign_size.h"
#include "foundation/kst_font_table.h"
#include "kstmap/fonts.h"
#include "objects/kst_semantic_reader.h"
#include "render/kst_compound.h"
#include "render/kst_dash_line.h"
#include "render/kst_decorate_line.h"
#include "render/kst_iml_library.h"
#include "render/kst_sign_tables.h"
#include "render/kst_vector_sign.h"

namespace kst {

namespace {

// Set while a record read from a classifier or a graphic description is
// framed: elements whose records hold a pointer are then not followed.
thread_local bool gStored = false;

// NaN becomes 0, as converting it to an integer is undefined. The limits are symmetric, so a
// result can be negated without overflow.
int32_t Sat(double v) {
  if (!(v == v)) return 0;
  return static_cast<int32_t>(std::clamp(v, -2147483647.0, 2147483647.0));
}
// The added half rounds sizes of zero and up to the nearest pixel: 1000 at a factor of 0.05 gives
// 50.
int Half(double size, double factor) { return Sat(size * factor + 0.5); }
// Without a context the factor is 0, so sizes vanish and only the points count.
double Hor(const IMGCONTEXT* c) { return c ? c->HorFactor : 0.0; }
double Ver(const IMGCONTEXT* c) { return c ? c->VerFactor : 0.0; }

int32_t Read32(const char* p, size_t offset) {
  int32_t v;
  std::memcpy(&v, p + offset, 4);
  return v;
}
uint32_t ReadU32(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Never shrinks the frame, so it must hold a real box from the start; one of all zeros would keep
// the origin inside.
void Extend(FRAME* f, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  f->X1 = std::min(f->X1, x1);
  f->Y1 = std::min(f->Y1, y1);
  f->X2 = std::max(f->X2, x2);
  f->Y2 = std::max(f->Y2, y2);
}
// The sums are made in double, so a point near the int32 limit saturates instead of overflowing.
void Extend(FRAME* f, DRAWPOINT p, int half = 0) {
  Extend(f, Sat(double(p.X) - half), Sat(double(p.Y) - half), Sat(double(p.X) + half), Sat(double(p.Y) + half));
}

// Points of every part into a working copy; false (frame untouched) for a
// negative part or point count or missing points.
bool PointsExtent(const POLYDATAEX* data, FRAME* frame) {
  // No parts at all counts as success and leaves the frame as it was.
  if (data->Count < 0) return false;
  if (data->Count > 0 && !data->PolyCounts) return false;
  FRAME work = *frame;
  const DRAWPOINT* p = data->Points;
  for (int32_t part = 0; part < data->Count; ++part) {
    const int32_t n = data->PolyCounts[part];
    if (n < 0) return false;
    if (n > 0 && !p) return false;
    for (int32_t i = 0; i < n; ++i) Extend(&work, p[i]);
    p += n;
  }
  *frame = work;
  return true;
}

bool FirstPoint(const POLYDATAEX* data, DRAWPOINT* p) {
  if (!data->Points || data->Count < 1 || !data->PolyCounts || data->PolyCounts[0] < 1) return false;
  *p = data->Points[0];
  return true;
}

// The border of one element of a compound or decorated sign (`bytes`
// parameter bytes): 0 when it does not fit its record.
int ElementBorder(int number, const char* params, size_t bytes, const POLYDATAEX* data, const IMGCONTEXT* context,
                  FRAME* frame) {
  // The number indexes BorderTable below, so its range is tested first.
  if (number < 0 || number > LastFuncNumber) return 0;
  // Returning 1 with the frame untouched lets a draw list go on to its next element, where 0 would
  // fail the whole list.
  if (gStored && (number == 199 || number == 200 || number == 201)) return 1;  // drawn as nothing
  if (!SignRecordFits(number, params, bytes)) return 0;
  return BorderTable[number](data, params, context, frame);
}

// The first line of the first part's text as 8-bit characters (UTF-16
// code units above 255 become '?'), at most 1023.
std::string FirstLine(const POLYDATAEX* data) {
  std::string s;
  if (!data->Texts || data->Count < 1 || !data->Texts[0]) return s;
  const char* text = data->Texts[0];
  const bool counted = data->IsMetric || (data->Flags & POLYDATA_TEXTLENGTH);
  // A counted text has its length in the byte before it, and the cast keeps lengths above 127
  // positive where char is signed. A length of 10 gives 11 bytes, of which UTF-16 uses five whole
  // units.
  const size_t record = counted ? static_cast<uint8_t>(text[-1]) + 1u : 1024u;
  if (data->Flags & POLYDATA_UNICODE) {
    for (size_t i = 0; 2 * i + 1 < record && s.size() < 1023; ++i) {
      char16_t c;
      std::memcpy(&c, text + 2 * i, 2);
      if (!c || c == '\n' || c == '\r') break;
      s.push_back(c < 256 ? static_cast<char>(c) : '?');
    }
  } else {
    for (size_t i = 0; i < record && s.size() < 1023; ++i) {
      const char c = text[i];
      if (!c || c == '\n' || c == '\r') break;
      s.push_back(c);
    }
  }
  return s;
}

// The whole text of a part as 8-bit characters, bounded by its record.
std::string PartText(const POLYDATAEX* data, int part) {
  // Line breaks are kept, unlike in FirstLine. part must be below data->Count, as it is not tested
  // here.
  std::string s;
  const char* text = data->Texts ? data->Texts[part] : nullptr;
  if (!text) return s;
  const bool counted = data->IsMetric || (data->Flags & POLYDATA_TEXTLENGTH);
  const size_t record = counted ? static_cast<uint8_t>(text[-1]) + 1u : 4096u;
  if (data->Flags & POLYDATA_UNICODE) {
    for (size_t i = 0; 2 * i + 1 < record; ++i) {
      char16_t c;
      std::memcpy(&c, text + 2 * i, 2);
      if (!c) break;
      s.push_back(c < 256 ? static_cast<char>(c) : '?');
    }
  } else {
    s.assign(text, strnlen(text, record));
  }
  return s;
}

// The stored alignment code 20..31 after the first text, read only inside
// the text's record; -1 when there is none.
int StoredAlignCode(const POLYDATAEX* data) {
  if (!data->IsMetric || !data->Texts || data->Count < 1 || !data->Texts[0]) return -1;
  if (data->Flags & POLYDATA_UNICODE) return -1;
  const char* text = data->Texts[0];
  const size_t record = static_cast<uint8_t>(text[-1]) + 1u;
  const size_t n = strnlen(text, record);
  // The code is the byte after the terminator: a text of two characters has it at index 3, so the
  // length byte must be at least 3.
  if (n + 1 >= record) return -1;
  const int code = static_cast<uint8_t>(text[n + 1]);
  // TextBorder subtracts 20 and uses the result as an index into the align tables, so nothing
  // outside 20..31 may get through.
  return code >= 20 && code <= 31 ? code : -1;
}

// The vertical alignments that TextBorder treats apart, compared with the entries of TableAlignV.
constexpr int kBaseline = 24, kBottom = 8;

}  // namespace

// The line's width is left out here; ReachFromLine adds it where a line is part of another sign.
int LineBorder(const POLYDATAEX* data, const char*, const IMGCONTEXT*, FRAME* frame) {
  if (!data || !frame) return 0;
  return PointsExtent(data, frame) ? 1 : 0;
}

// Just the first point of the first part counts, and half is the reach in pixels on each side of
// it.
int PointBorder(const POLYDATAEX* data, int half, FRAME* frame) {
  DRAWPOINT p;
  if (!data || !frame || !FirstPoint(data, &p)) return 0;
  Extend(frame, p, half);
  return 1;
}

int MarkBorder(const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context, FRAME* frame) {
  if (!parameters) return 0;
  return PointBorder(data, Half(Read32(parameters, offsetof(IMGMARK, Size)), Hor(context)), frame);
}

// The radius is to the middle of a ring: half its thickness lies outside.
int CircleBorder(const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context, FRAME* frame) {
  if (!parameters) return 0;
  // Held as doubles, so the sum cannot wrap and an odd thickness keeps its half. A radius of 1000
  // and a thickness of 200 at a factor of 0.05 reach 55 pixels.
  const double radius = ReadU32(parameters + offsetof(IMGCIRCLE, Radius)),
               thick = ReadU32(parameters + offsetof(IMGCIRCLE, Thick));
  return PointBorder(data, Half(radius + thick / 2, Hor(context)), frame);
}

int MultiMarkBorder(const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context, FRAME* frame) {
  if (!parameters) return 0;
  return PointBorder(data, Half(Read32(parameters, offsetof(IMGMULTIMARK, Size)), Hor(context)), frame);
}

// Widens a copy of the frame by the text height around the points, then by the measured text of
// each part. The copy is written back only at the end, so a failure leaves the caller's frame
// alone.
int TextBorder(const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context, FRAME* frame) {
  if (!data || !parameters || !frame) return 0;
  const double hf = Hor(context), vf = Ver(context);
  IMGTEXT text;
  std::memcpy(&text, parameters, sizeof text);
  const bool firstLine = data->Count >= 1 && data->PolyCounts && data->PolyCounts[0] > 1 && data->Points;
  // Here the height follows from the distance between the first two points. That distance is in
  // pixels, so it is divided by hf to match the units of the record. A height that is not positive
  // or does not fit 32 bits is ignored.
  if (firstLine && text.Flags == 1) {
    const DRAWPOINT a = data->Points[0], b = data->Points[1];
    double length = std::hypot(double(b.X) - a.X, double(b.Y) - a.Y);
    if (hf != 0) length /= hf;
    const std::string line = FirstLine(data);
    if (!line.empty()) {
      const double h = GetTextHeight(text, length, static_cast<int>(line.size()), line.c_str());
      if (h > 0 && h < 4294967295.0) text.Height = static_cast<uint32_t>(h);
    }
    text.Flags = 0;
  }
  const int h = Half(text.Height, hf);
  // A code stored with the text overrides the record's alignment. Without one the text stands on
  // the baseline, and two bits of Align give the horizontal placing.
  const int code = StoredAlignCode(data);
  const int vertical = code >= 0 ? TableAlignV[code - 20] : kBaseline;
  const int across = code >= 0 ? TableAlignH[code - 20] : text.Align & 0x06;
  FRAME work = *frame;
  if (!PointsExtent(data, &work)) return 0;
  const bool horizontal = text.Horizontal != 0;
  // The whole frame grows, including what the caller already had in it.
  work.X1 = Sat(double(work.X1) - h);
  work.Y1 = Sat(double(work.Y1) - h);
  work.X2 = Sat(double(work.X2) + h);
  // Horizontal text on its baseline gets just a quarter of the height below the points: 10 pixels
  // for a height of 40.
  work.Y2 = Sat(double(work.Y2) + (horizontal && vertical == kBaseline ? h / 4 : h));
  const DRAWPOINT* p = data->Points;
  // p steps before part does, because the step is the count of the part just finished. In the loop
  // head it also runs on continue, which keeps points and texts together.
  for (int32_t part = 0; data->Texts && part < data->Count; p += data->PolyCounts[part], ++part) {
    const int32_t n = data->PolyCounts[part];
    if (n < 1 || !data->Texts[part]) continue;
    const std::string s = PartText(data, part);
    IMAGESIZE size{};
    if (!TextSize(text, &size, s.c_str(), static_cast<int>(s.size()))) continue;
    const int w = Sat(size.Length * hf);
    if (w <= 0) continue;
    const DRAWPOINT a = p[0];
    // On a slope the full width is laid to the right of the leftmost of the two points, although
    // sloped text spans less than that across.
    if (n >= 2 && p[1].Y != a.Y) {
      work.Y1 = std::min(work.Y1, Sat(double(a.Y) - Half(text.Height, hf)));
      if (!horizontal && vertical != kBaseline && vertical != kBottom)
        work.Y2 = std::max(work.Y2, Sat(double(a.Y) + Sat(size.Extent * vf)));
      work.X2 = std::max(work.X2, Sat(double(w) + std::min(a.X, p[1].X)));
    } else {
      // The width runs right from the left point. For centred text below, w / 2 + 1 makes up for
      // the half pixel that an odd width loses: 15 gives 8.
      const int32_t x = n >= 2 ? std::min(a.X, p[1].X) : a.X;
      work.X2 = std::max(work.X2, Sat(double(x) + w));
      // A text on a single point ends there when right-aligned and is
      // centred on it when centred: it reaches as far to the left.
      if (n == 1 && (across == 2 || across == 6)) work.X1 = std::min(work.X1, Sat(double(x) - (across == 2 ? w : w / 2 + 1)));
      // OffsetB is the distance from the top of the text box down to the point, so the bottom is
      // counted from top and not from the point.
      const int32_t top = Sat(double(a.Y) - Half(size.OffsetB, vf));
      work.Y1 = std::min(work.Y1, top);
      work.Y2 = std::max(work.Y2, Sat(double(top) + Sat(size.Extent * vf)));
    }
  }
  *frame = work;
  return 1;
}

namespace {

// A line of the two given points that carries the data's semantics,
// classifier, scale and height, for the border of a sign placed on it.
POLYDATAEX TwoPointData(const POLYDATAEX* data, DRAWPOINT* two, int32_t* count) {
  // two and count are kept by pointer, so they must outlive the result, and the caller can change
  // the points between uses. Texts stays null, so a text sign is framed without characters.
  POLYDATAEX local{};
  local.Points = two;
  local.PolyCounts = count;
  local.Count = 1;
  local.Semantic = data->Semantic;
  local.MapRsc = data->MapRsc;
  local.IsMetric = data->IsMetric;
  local.ShowScale = data->ShowScale;
  local.Height = data->Height;
  return local;
}

// How far a sign drawn along a line reaches from the line in pixels: half
// the drawn width of a line, else the farthest side of the sign's frame on
// a short level line from the origin (signs that turn with the line are
// bounded by their turning square already). 0 for a sign without a frame.
int32_t ReachFromLine(int number, const char* params, size_t bytes, const POLYDATAEX* data,
                      const IMGCONTEXT* context) {
  if (number == 127 || number <= 0 || !params || !context) return 0;
  // LineBorder knows no width, so a line's reach is taken from its record: 500 at a factor of 0.05
  // is 25 pixels, and half of that is 12.
  if (number == 128) {
    if (bytes < sizeof(IMGLINE)) return 0;
    const double width = double(ReadU32(params + 4)) * context->HorFactor;
    return width > 0 ? Sat(width) / 2 : 0;
  }
  DRAWPOINT two[2] = {{0, 0}, {1, 0}};
  int32_t count = 2;
  POLYDATAEX local = TwoPointData(data, two, &count);
  // The frame starts as the tiny line itself, so whatever sticks out belongs to the sign. A mark
  // reaching 8 pixels gives -8..8 both ways, and the result is 8.
  FRAME f{0, 0, 1, 0};
  if (!ElementBorder(number, params, bytes, &local, context, &f)) return 0;
  return std::max({int32_t(0), Sat(-double(f.X1)), Sat(-double(f.Y1)), Sat(double(f.X2) - 1), f.Y2});
}

// Grows a frame by a reach on every side.
void Grow(FRAME* frame, int32_t reach) {
  if (reach <= 0) return;
  *frame = {Sat(double(frame->X1) - reach), Sat(double(frame->Y1) - reach), Sat(double(frame->X2) + reach),
            Sat(double(frame->Y2) + reach)};
}

}  // namespace

// Works in two steps. The box of all points grows by one common reach for the base line and the
// signs along it; the signs at the two ends are then framed where they stand, as their direction
// is known. An end sign that fails does not fail the whole.
int DecorateLineBorder(const POLYDATAEX* data, uint32_t headLength, const char* elements, const char* end,
                       const IMGCONTEXT* context, FRAME* frame) {
  if (headLength < 13) return 0;
  const DecorElements list = ReadDecorElements(elements, end);
  const DecorElement& base = list.e[0];
  const DecorElement& first = list.e[1];
  const DecorElement& last = list.e[2];
  if (!data || !frame) return 0;
  // A base element numbered past LastFuncNumber skips this step, and the frame then comes from the
  // end signs alone.
  if (!base.present || base.number <= LastFuncNumber) {
    if (!PointsExtent(data, frame)) return 0;
    // The base line's width and the signs drawn along the line (at its
    // corners, segment ends and periodic places) reach out from the points.
    int32_t reach = base.present ? ReachFromLine(base.number, base.params, base.bytes, data, context) : 0;
    for (int i = 3; i < kDecorElements; ++i)
      if (list.e[i].present)
        reach = std::max(reach, ReachFromLine(list.e[i].number, list.e[i].params, list.e[i].bytes, data, context));
    Grow(frame, reach);
  }
  if (!first.present && !last.present) return 1;
  // PointsExtent may have been skipped above, so the arrays are tested before they are walked.
  if (data->Count < 0 || (data->Count > 0 && (!data->PolyCounts || !data->Points))) return 0;
  DRAWPOINT two[2];
  int32_t count = 2;
  POLYDATAEX local = TwoPointData(data, two, &count);
  const DRAWPOINT* p = data->Points;
  for (int32_t part = 0; part < data->Count; ++part) {
    const int32_t n = data->PolyCounts[part];
    if (n < 0) return 0;
    // An end sign takes its direction from the neighbouring point, so a part of one point gets
    // none.
    if (n >= 2) {
      if (first.present) {
        two[0] = p[0];
        two[1] = p[1];
        ElementBorder(first.number, first.params, first.bytes, &local, context, frame);
      }
      if (last.present) {
        // The second point continues the last segment past its end, so the sign faces outwards:
        // after (0,0) and (100,0) it is (110,0). Segments with a squared length below 26 are
        // doubled instead, since a tenth of 3 pixels gives 3.3, which is cut to 3 and leaves no
        // direction.
        const DRAWPOINT l = p[n - 1], q = p[n - 2];
        const double dx = double(l.X) - q.X, dy = double(l.Y) - q.Y;
        two[0] = l;
        if (dx * dx + dy * dy < 26)
          two[1] = DRAWPOINT{Sat(2.0 * l.X - q.X), Sat(2.0 * l.Y - q.Y)};
        else
          two[1] = DRAWPOINT{Sat(1.1 * l.X - 0.1 * q.X), Sat(1.1 * l.Y - 0.1 * q.Y)};
        ElementBorder(last.number, last.params, last.bytes, &local, context, frame);
      }
    }
    p += n;
  }
  return 1;
}

// The elements are bounded by the record's own Length, not by the longer
// head length the older form is drawn with.
int DecorateLineBorder1(const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context, FRAME* frame) {
  if (!parameters) return 0;
  const uint32_t length = ReadU32(parameters);
  // Keeps the end of the elements from lying before their start.
  if (length < sizeof(IMGDECORATELINE)) return 0;
  return DecorateLineBorder(data, length + 24, parameters + sizeof(IMGDECORATELINE), parameters + length, context,
                            frame);
}

int DecorateLineEx(const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context, FRAME* frame) {
  if (!parameters) return 0;
  const uint32_t length = ReadU32(parameters);
  // For a Length shorter than the head the end is moved up to the first element, which makes the
  // list empty.
  const char* end = parameters + std::max<uint32_t>(length, sizeof(IMGDECORHEAD));
  return DecorateLineBorder(data, length, parameters + sizeof(IMGDECORHEAD), end, context, frame);
}

// The points, grown by the farthest reach of the dash elements (the width
// of a line dash, the frame of a mark dash) that fit the record.
int DashLineBorder(const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context, FRAME* frame) {
  if (!data || !frame) return 0;
  if (!PointsExtent(data, frame)) return 0;
  if (!parameters) return 1;
  const int32_t length = Read32(parameters, 0), count = Read32(parameters, 4);
  int32_t reach = 0;
  int32_t at = int32_t(sizeof(IMGDASH));
  // The sizes are cast to signed, so a Length that is too small makes the limit negative and the
  // loop is not entered; unsigned arithmetic would wrap.
  for (int n = 0; n < std::min(count, kDashElements) && at <= length - int32_t(sizeof(IMGDASHELEMENT)); ++n) {
    const int32_t own = Read32(parameters, size_t(at));
    // An element must hold its own head and end inside the record, and the lower limit also makes
    // at advance on each turn. A bad element ends the walk but keeps the reach found so far.
    if (own < int32_t(sizeof(IMGDASHELEMENT)) || own > length - at) break;
    const int32_t function = Read32(parameters, size_t(at) + 4);
    reach = std::max(reach, ReachFromLine(function, parameters + at + sizeof(IMGDASHELEMENT),
                                          size_t(own) - sizeof(IMGDASHELEMENT), data, context));
    at += own;
  }
  Grow(frame, reach);
  return 1;
}

// The elements widen one frame in turn, so the result covers them together. When one fails the
// result is 0, but the frame keeps what earlier ones added.
int ScreenDrawBorder(const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context, FRAME* frame) {
  if (!data || !parameters || !frame) return 0;
  const size_t length = ReadU32(parameters + 4);
  if (!DrawListFits(parameters, length)) return 0;
  TDrawList list(parameters, length);
  if (!list.IsCorrect()) return 0;
  int walked = 0, result = 1;
  list.ForEach([&](const DrawElement& e) {
    // Ends the walk without failing it; the elements framed before still count.
    if (e.Number < 1 || e.Number > 254) return false;
    ++walked;
    if (!ElementBorder(e.Number, reinterpret_cast<const char*>(e.Parameters), e.Length, data, context, frame)) {
      result = 0;
      return false;
    }
    return true;
  });
  if (!walked) return LineBorder(data, parameters, context, frame);
  return result;
}

// Measures the sign if it can, then chooses the box by how the sign is placed: the plain box
// around the base point for a fixed sign or a single point, otherwise a square around the first
// point. If it cannot be measured, a reach from the record is used.
int VectorBorder(const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context, FRAME* frame) {
  if (!data || !parameters || !frame) return 0;
  const auto* sign = reinterpret_cast<const IMGVECTOREX*>(parameters);
  const int32_t own = Read32(parameters, 0);
  // own is tested while signed, as a negative length would turn into a huge size_t.
  if (own < 4 || !VectorSignFits(parameters, static_cast<size_t>(own))) return 0;
  DRAWPOINT a;
  if (!FirstPoint(data, &a)) return 0;
  const double hf = Hor(context), vf = Ver(context);
  const uint8_t mirror = static_cast<uint8_t>(parameters[offsetof(IMGVECTOREX, Mirror)]);
  const bool twoPoints = data->PolyCounts[0] >= 2;
  const bool runsLeft = twoPoints && data->Points[1].X < a.X;
  IMAGESIZE size{};
  bool known = false;
  {
    ObjectSemanticsReader reader(static_cast<const char*>(data->Semantic));
    // A sign whose length and extent are both zero counts as unknown and takes the fallback reach.
    known = rscGetVectorSize(sign, &size, data->Semantic ? &reader : nullptr, static_cast<TMapRsc*>(data->MapRsc)) &&
            (size.Length || size.Extent);
  }
  double ox = size.OffsetA * hf, oy = size.OffsetB * vf, sx = size.Length * hf, sy = size.Extent * vf;
  const bool fixed = (size.Flags & 1) != 0;
  // Mirroring swaps the sides of the base point: with sx = 40 and ox = 10 the sign reaches 30 to
  // the left. Fixed signs are mirrored further down, where their box is built.
  if (known && !fixed && mirror && runsLeft) ox = sx - ox;
  int half = 0;
  if (!known) {
    const int32_t border = Read32(parameters, offsetof(IMGVECTOREX, Border));
    // A Border outside 1..49999 is replaced by 10000. For a known size half stays 0, and just the
    // point is added here.
    half = Half(border >= 1 && border <= 49999 ? border : 10000, hf);
  }
  Extend(frame, a, half);
  if (twoPoints) Extend(frame, data->Points[1]);
  if (data->Count >= 2 && data->PolyCounts[1] >= 1 && data->PolyCounts[0] >= 0) {
    const DRAWPOINT* second = data->Points + data->PolyCounts[0];
    Extend(frame, second[0], half);
    if (twoPoints && data->PolyCounts[1] >= 2) Extend(frame, second[1]);
  }
  if (known) {
    const bool point = data->Count == 1 && data->PolyCounts[0] == 1;
    if (point || fixed) {
      // With sx = 40 and ox = 10 this box runs from -30 to 10 across the point, and the plain one
      // from -10 to 30.
      if (mirror && runsLeft)
        Extend(frame, Sat(a.X + ox - sx), Sat(a.Y - oy), Sat(a.X + ox), Sat(a.Y - oy + sy));
      else
        Extend(frame, Sat(a.X - ox), Sat(a.Y - oy), Sat(a.X - ox + sx), Sat(a.Y - oy + sy));
    } else {
      // The farthest side from the base point becomes half the square: ox = 10, oy = 5, sx = 40
      // and sy = 20 give max(10, 5, 30, 15) = 30.
      const double r = std::max({ox, oy, sx - ox, sy - oy});
      Extend(frame, a, Sat(std::ceil(r)));
    }
  }
  return 1;
}

namespace {

// Byte offsets of a picture's fields in its record.
struct PictureFields {
  // The order matters, as the callers fill this struct by position.
  size_t height, width, posH, posV, shadow, thick;
};

// The box a picture covers around the first point: moved by its base point
// offsets, grown by its shadow and frame line to the right and down.
int PictureBox(const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context, FRAME* frame,
               const PictureFields& at) {
  DRAWPOINT a;
  if (!data || !parameters || !frame || !FirstPoint(data, &a)) return 0;
  const double hf = Hor(context), vf = Ver(context);
  const double height = Read32(parameters, at.height), width = Read32(parameters, at.width),
               posH = Read32(parameters, at.posH), posV = Read32(parameters, at.posV),
               shadow = Read32(parameters, at.shadow), thick = Read32(parameters, at.thick);
  // The offset is cut to whole pixels first and the far edges are counted from left and top, so
  // the size of the box does not depend on where the point lies.
  const int32_t left = Sat(a.X - double(Sat(posH * hf)));
  const int32_t top = Sat(a.Y - double(Sat(posV * vf)));
  Extend(frame, left, top, Sat(double(left) + Sat((shadow + thick + width) * hf)),
         Sat(double(top) + Sat((shadow + thick + height) * vf)));
  return 1;
}

}  // namespace

int GraphicMarkBorder(const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context, FRAME* frame) {
  return PictureBox(data, parameters, context, frame, {268, 272, 276, 280, 284, 292});
}

// A picture (171): the fields of its own head.
int PictureBorder(const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context, FRAME* frame) {
  return PictureBox(data, parameters, context, frame, {4, 8, 12, 16, 20, 36});
}

int GradientBorder(const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context, FRAME* frame) {
  // In a stored record the bytes of the pointer mean nothing in this process, so they are not
  // followed. Otherwise the pointer must lead to a live vector record.
  if (!parameters || gStored) return 0;
  const char* vector;
  std::memcpy(&vector, parameters + offsetof(IMGVECTORGRADIENTSIGN, Vector), sizeof vector);
  return vector ? VectorBorder(data, vector, context, frame) : 0;
}

int VectorMixBorder(const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context, FRAME* frame) {
  if (!parameters || gStored) return 0;
  const char* vector;
  std::memcpy(&vector, parameters, sizeof vector);
  return vector ? VectorBorder(data, vector, context, frame) : 0;
}

int LibraryBorder(const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context, FRAME* frame) {
  // The record's own Length is the size tested. What follows the IMGLIBRARY head is handed on as
  // the parameters.
  if (!parameters || !LibrarySignFits(parameters, ReadU32(parameters))) return 0;
  return llGetImageBorder(Read32(parameters, 8), Read32(parameters, 12), data, parameters + sizeof(IMGLIBRARY),
                          context, frame);
}

// Works on a shallow copy with DX and DY cleared, so those offsets do not enter the frame and the
// caller's data stays unchanged. Without parameters or a context the border is that of the points
// alone.
int PrepareSignBorder(const POLYDATAEX* data, int number, const char* parameters, const IMGCONTEXT* context,
                      FRAME* frame) {
  if (!data) return 0;
  POLYDATAEX copy = *data;
  copy.DX = copy.DY = 0;
  if (parameters && context) {
    // An unknown number uses entry 0 instead of reading outside the table.
    if (number < 0 || number > LastFuncNumber) number = 0;
    return BorderTable[number](&copy, parameters, context, frame);
  }
  if (!frame) return 0;
  return PointsExtent(&copy, frame) ? 1 : 0;
}

// The numbers refused here with 0 are the ones that ElementBorder passes over with 1 when they
// occur inside another sign.
int PrepareStoredSignBorder(const POLYDATAEX* data, int number, const char* parameters, const IMGCONTEXT* context,
                            FRAME* frame) {
  if (number == 199 || number == 200 || number == 201 || number > 254) return 0;
  // The earlier value is put back, not false, so a call nested in another stored one leaves the
  // flag set for the outer call.
  const bool was = gStored;
  gStored = true;
  const int result = PrepareSignBorder(data, number, parameters, context, frame);
  gStored = was;
  return result;
}

}  // namespace kst
