/*
 * Draws, prints and hit-tests vector signs: records holding a list of small subjects (lines,
 * dashes, fills, curves, text) that are scaled, turned and set on map objects. An entry function
 * builds a short-lived XVisualVector; Places finds the anchor and direction for the parts of the
 * object, Direct works out scales and colours and walks the record, and each subject or block goes
 * to the screen, device or test routines. The stages pass their results on through the object's
 * fields and a per-thread point buffer, so the order placement, scale, subjects must be kept. The
 * node functions at the end use the same path to set a sign on the vertices of a line.
 */
#include "render/kst_vector_sign.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_sign_measures.h"
#include "foundation/kst_font_table.h"
#include "objects/kst_semantic_reader.h"
#include "render/kst_area_fill.h"
#include "render/kst_circle.h"
#include "render/kst_device_draw.h"
#include "render/kst_dot_device.h"
#include "render/kst_dot_signs.h"
#include "render/kst_gdi_wrappers.h"
#include "render/kst_glass.h"
#include "render/kst_gradient.h"
#include "render/kst_hit_test.h"
#include "render/kst_line_signs.h"
#include "render/kst_paint_metric.h"
#include "render/kst_paint_seams.h"
#include "render/kst_text_sign.h"

namespace kst {

namespace {

// Marks "no colour": an object colour equal to it means nothing is selected, and a KeepColor equal
// to it means no colour is exempt from mixing.
constexpr uint32_t kNone = 0xFFFFFFFFu;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kLightGrey = 0xCFCFCF;
constexpr int kTextSubject = 160;

// Copies the bytes because a record is packed and a value in it need not be aligned for a direct
// int32 read.
int32_t Get32(const char* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Curve subjects do not store an outline: point 0 is the centre and point 1 holds the two radii.
// Arcs add their ends as points 2 and 3, hence the count checks of 2 and 4 before these are read.
bool CircleKind(int k) { return k == 6 || k == 7 || k == 64 || k == 65; }
bool ArcKind(int k) { return k == 66 || k == 67 || k == 70; }
bool ThinPenKind(int k) { return k == 7 || k == 64 || k == 66 || k == 67 || k == 70; }

// Rounds half away from zero, since the cast truncates: 2.5 becomes 3 and -2.5 becomes -3. NaN and
// infinity give 0, and large values are clamped first because casting an out-of-range double is
// undefined.
int32_t Round(double v) {
  v = v >= 0 ? v + 0.5 : v - 0.5;
  return std::isfinite(v) ? static_cast<int32_t>(std::clamp(v, -2147483647.0, 2147483647.0)) : 0;
}
int32_t Trunc(double v) {
  return std::isfinite(v) ? static_cast<int32_t>(std::clamp(v, -2147483647.0, 2147483647.0)) : 0;
}

// Work buffers of one thread: the points of a subject or block and the
// text of a text subject (sign drawing never nests vector signs).
struct WorkBuffer {
  // A curve is built straight into this array from its start, while a block adds at most
  // kVectorBlockPoints to it.
  DRAWPOINT points[kVectorBlockPoints + 2 * kArcPoints];
  int32_t counts[kVectorContours + 1];
  char text[260];
};
// The contents last only until the next user on the same thread. DrawText fetches the same buffer
// as its caller and relies on the points already lying there.
WorkBuffer& Work() {
  thread_local WorkBuffer buffer;
  return buffer;
}

// Saturates instead of wrapping, so a sum formed in 64 bits near the coordinate limits keeps its
// sign.
int32_t Hold(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The frame around a circle of radius r.
FRAME CircleFrame(const DRAWPOINT& c, int32_t r) {
  const int64_t d = int64_t{r} + 1;
  return FRAME{Hold(c.X - d), Hold(c.Y - d), Hold(c.X + d), Hold(c.Y + d)};
}

// With n = 0 the inverted starting frame is handed back unwidened. Otherwise the frame grows by
// widen on each side, in 64 bits so that points at the limits cannot overflow.
void FrameOf(const DRAWPOINT* p, int n, FRAME* f, int widen) {
  FRAME r{32767, 32767, -10000, -10000};
  for (int i = 0; i < n; ++i) {
    r.X1 = std::min(r.X1, p[i].X), r.Y1 = std::min(r.Y1, p[i].Y);
    r.X2 = std::max(r.X2, p[i].X), r.Y2 = std::max(r.Y2, p[i].Y);
  }
  if (n > 0) r = FRAME{Hold(int64_t{r.X1} - widen), Hold(int64_t{r.Y1} - widen), Hold(int64_t{r.X2} + widen),
                       Hold(int64_t{r.Y2} + widen)};
  *f = r;
}

}  // namespace

// One subject as read: its kind, image, parameters (within the record) and
// at most kVectorSubjectPoints of its points.
struct XVisualVector::Subject {
  // The pointers lead into the sign's record and own nothing, so a subject may be used only while
  // that record lives.
  int kind = 0, image = 0;
  const char* parms = nullptr;
  size_t parmLength = 0;
  int32_t count = 0;
  const char* points = nullptr;
  // A parameter word, 0 past the parameters.
  uint32_t Word(size_t at) const { return at + 4 <= parmLength ? static_cast<uint32_t>(Get32(parms + at)) : 0; }
  // Neither accessor checks i; callers must stay below count.
  int32_t X(int i) const { return Get32(points + 8 * static_cast<size_t>(i)); }
  int32_t Y(int i) const { return Get32(points + 8 * static_cast<size_t>(i) + 4); }
};

// The walk over the subjects of a sign, bounded by the record's end: each
// subject is skipped by its real point count; one that runs past the end
// or has a negative count ends the walk.
class XVisualVector::Cursor {
 public:
  Cursor(const char* at, const char* end) : at_(at), end_(end) {}
  // A stored subject is a kind byte, an image byte, a 16-bit parameter length, the parameters, a
  // 32-bit point count and 8 bytes per point. With 16 parameter bytes and 3 points it takes 4 + 16
  // + 4 + 24 = 48 bytes. On failure neither the subject nor the position changes.
  bool Next(Subject* s) {
    if (!at_ || end_ - at_ < 8) return false;
    const size_t room = static_cast<size_t>(end_ - at_);
    uint16_t parms;
    std::memcpy(&parms, at_ + 2, 2);
    // Must come before the count is read: it proves that the count lies inside the record and
    // keeps the unsigned subtraction below from wrapping.
    if (room < 8 + size_t{parms}) return false;
    const int32_t stored = Get32(at_ + 4 + parms);
    if (stored < 0 || static_cast<size_t>(stored) > (room - 8 - parms) / 8) return false;
    s->kind = static_cast<uint8_t>(at_[0]);
    s->image = static_cast<uint8_t>(at_[1]);
    s->parms = at_ + 4;
    s->parmLength = parms;
    s->points = at_ + 8 + parms;
    s->count = std::min(stored, kVectorSubjectPoints);
    // Moves on by the stored count, not the capped one; otherwise the next subject would be read
    // from the middle of this one's points.
    at_ = s->points + 8 * static_cast<size_t>(stored);
    return true;
  }

 private:
  const char* at_;
  const char* end_;
};

// The record begins with its own length, which must cover the fixed header and stay within the
// bytes at hand. Only the outer size is checked here; the subjects are bounded later by Cursor.
bool VectorSignFits(const char* parameters, size_t length) {
  if (!parameters || length < sizeof(IMGVECTOREX)) return false;
  const int32_t own = Get32(parameters);
  return own >= static_cast<int32_t>(sizeof(IMGVECTOREX)) && static_cast<size_t>(own) <= length;
}

bool SquareVectorFits(const char* parameters, size_t length) {
  if (!parameters || length < sizeof(IMGSQUAREVECTOR) + sizeof(IMGVECTOREX)) return false;
  // Read as unsigned, so a negative length turns into a huge one and is refused by the comparison
  // with length.
  const uint32_t own = static_cast<uint32_t>(Get32(parameters));
  if (own > length || own < sizeof(IMGSQUAREVECTOR) + sizeof(IMGVECTOREX)) return false;
  // The inner sign has to fit the outer record's own length, not just the caller's buffer, so its
  // length is checked against what remains after the outer header.
  return VectorSignFits(parameters + sizeof(IMGSQUAREVECTOR), own - sizeof(IMGSQUAREVECTOR));
}

// A null sign is turned down by VectorSignFits. Returns 0 without touching size when the record
// does not fit.
int VectorSignSize(const IMGVECTOREX* sign, size_t length, IMAGESIZE* size, TMapRsc* rsc) {
  if (!size || !VectorSignFits(reinterpret_cast<const char*>(sign), length)) return 0;
  return rscGetVectorSize(sign, size, nullptr, rsc);
}

// ---- Geometry ---------------------------------------------------------------

DRAWPOINT XVisualVector::SignPoint(int32_t px, int32_t py) const {
  double x, y;
  SignPointD(px, py, &x, &y);
  return DRAWPOINT{Round(x), Round(y)};
}

void XVisualVector::SignPointD(int32_t px, int32_t py, double* x, double* y) const {
  const double u = px * static_cast<double>(ScaleH), v = -static_cast<double>(py) * ScaleV * MirrorSign;
  *x = First.X + u * Cos + v * Sin;
  *y = First.Y + u * Sin - v * Cos;
}

// Gives the scaled offset from the sign's point (PosH, PosV) before any turning: u runs along the
// sign's direction and v is positive towards smaller py, unless MirrorSign reverses it.
void XVisualVector::CentreUV(int32_t px, int32_t py, double* u, double* v) const {
  *u = (static_cast<double>(px) - PosH) * ScaleH;
  *v = (static_cast<double>(PosV) - py) * ScaleV * MirrorSign;
}

// Turns an offset with y pointing up about the centre; the minus before y * Cos converts to the
// downward axis of the target points.
DRAWPOINT XVisualVector::Turned(double cx, double cy, double x, double y) const {
  return DRAWPOINT{Round(cx + x * Cos + y * Sin), Round(cy + x * Sin - y * Cos)};
}

// Writes the outline of a circle, ellipse or arc to out and returns its point count, 0 if nothing
// can be built. round is set only for a full circle, where callers can take the frame from centre
// and radius. Points 0 and 1 must exist, and a sector needs room for two points beyond the arc.
int XVisualVector::CurvePoints(const Subject& s, bool sector, bool reverse, DRAWPOINT* out, bool* round,
                               DRAWPOINT* centre, int32_t* radius) const {
  *round = false;
  double u, v;
  CentreUV(s.X(0), s.Y(0), &u, &v);
  // The centre loses its fraction before the curve is added, so the points of one curve share the
  // same whole-number centre.
  const double cx = std::trunc(First.X + u * Cos + v * Sin), cy = std::trunc(First.Y + u * Sin - v * Cos);
  *centre = DRAWPOINT{Trunc(cx), Trunc(cy)};
  const int32_t rx = Trunc(s.X(1) * static_cast<double>(ScaleH)), ry = Trunc(s.Y(1) * static_cast<double>(ScaleV));
  *radius = rx;
  int32_t count = 0;
  POLYDATAEX poly{};
  poly.Points = out;
  poly.PolyCounts = &count;
  if (CircleKind(s.kind) || !ArcKind(s.kind)) {
    // Turning does not change a circle, so it is built in place. An ellipse is built around zero
    // and then turned, because its axes follow the sign's direction.
    if (rx == ry) {
      *round = true;
      return BuildCircle(centre, rx, &poly);
    }
    const DRAWPOINT zero{0, 0};
    const int n = BuildEllipse(&zero, rx, ry, &poly);
    for (int i = 0; i < n; ++i) out[i] = Turned(cx, cy, out[i].X, out[i].Y);
    return n;
  }
  if (s.count < 4) return 0;
  // Arc ends are taken relative to the centre and still unturned, as the arc is built around zero
  // and turned as a whole afterwards.
  auto relative = [&](int i) {
    double pu, pv;
    CentreUV(s.X(i), s.Y(i), &pu, &pv);
    return DRAWPOINT{Trunc(pu - u), Trunc(pv - v)};
  };
  DRAWPOINT a = relative(2), b = relative(3);
  // Mirroring reverses the sense of rotation, so the ends change places; otherwise the
  // complementary part of the curve would be built.
  if (reverse) std::swap(a, b);
  const DRAWPOINT zero{0, 0};
  int n = rx == ry ? BuildArc(&a, &zero, &b, rx, &poly) : BuildEllipseArc(&a, &zero, &b, rx, ry, &poly);
  if (n <= 0) return 0;
  // Closes a pie through the centre. This comes before the turn, so that the zero point is moved
  // to the real centre along with the rest.
  if (sector) {
    out[n] = zero;
    out[n + 1] = out[0];
    n += 2;
  }
  for (int i = 0; i < n; ++i) out[i] = Turned(cx, cy, out[i].X, out[i].Y);
  return n;
}

// Picks between a subject's stored colour and the replacement colour. White can be exempted by the
// caller, and KeepColor is exempt in each case; both are compared after conversion with
// GetColor24, while the colour returned is the unconverted one.
uint32_t XVisualVector::OwnColour(uint32_t colour, bool keepWhite) const {
  if (!HasMixColor) return colour;
  const uint32_t c24 = Metric->GetColor24(colour);
  if (keepWhite && (c24 & 0xFFFFFF) == kWhite) return colour;
  if (KeepColor != kNone && c24 == KeepColor) return colour;
  return MixColor;
}

// ---- Places and one sign ---------------------------------------------------

void XVisualVector::GetVectorUniverDirect(const POLYDATAEX* data) {
  // A direction given in the data wins over the one from First to Second. Null data is allowed and
  // means the two points decide.
  const double fx = data ? data->DX : 0.0, fy = data ? data->DY : 0.0;
  if (fx == 0.0 && fy == 0.0) {
    // Differences of far-apart points are held in the int32 range.
    DirX = Trunc(static_cast<double>(Second.X) - First.X);
    DirY = Trunc(static_cast<double>(Second.Y) - First.Y);
  } else {
    DirX = Trunc(fx);
    DirY = Trunc(fy);
  }
  // Coinciding points, or a given direction below one unit on both axes, leave nothing to measure,
  // so the sign lies along the x axis with length 1 and later divisions by Length stay defined.
  if (DirX == 0 && DirY == 0) {
    Length = 1, Cos = 1, Sin = 0;
  } else {
    Length = std::hypot(static_cast<double>(DirX), static_cast<double>(DirY));
    if (Length < 1.0) {
      Length = 1, Cos = 1, Sin = 0;
    } else {
      Cos = DirX / Length, Sin = DirY / Length;
    }
  }
  // Recomputes the angle from the untruncated direction. For (0.3, 0.4) the whole-number direction
  // is (0, 0) and gave Cos 1, Sin 0; here own is 0.5, so Cos becomes 0.6 and Sin 0.8.
  const double own = std::hypot(fx, fy);
  if ((fx != 0.0 || fy != 0.0) && own > 0.1) Cos = fx / own, Sin = fy / own;
}

// Sets one sign per part of the object. With a single part that part carries the sign; with
// several, part 0 only supplies the origin and the sign goes on the others. Drawing returns 1
// after the walk even if no sign was large enough to show.
int XVisualVector::Places(const POLYDATAEX* data, const IMGVECTOREX* sign, float scale, int turn,
                          const VECTORMIX* mix, Target target) {
  if (!Metric || !data || !sign || !data->Points || !data->PolyCounts) return 0;
  if (sign->Length < static_cast<int32_t>(sizeof(IMGVECTOREX))) return 0;
  end_ = reinterpret_cast<const char*>(sign) + sign->Length;
  const bool test = target == Target::Test;
  // Turning applies to drawing only; a test treats a turned and an unturned sign alike.
  TurnSign = (turn && !test) ? -1 : 1;
  Scale = scale;
  // A size of 0 tells Direct to stretch the sign over the section. A stretched sign fills the
  // whole section, so centring is switched off with it.
  float size = sign->Stretch == 1 ? 0.0f : scale;
  int centre = sign->Stretch == 1 ? 0 : sign->Centre;
  // Such a sign may grow but not shrink: scale 0.5 becomes 1. When drawing, Scale is raised as
  // well, so the line thickness does not shrink either.
  if (sign->NoReduce == 1 && size > 0.001f && size < 1.0f) {
    size = 1.0f;
    if (!test) Scale = 1.0f;
  }
  // Places further from the origin are pulled in as the scale grows. At scale 2, g is 1.5 and a
  // point 300 units away moves to 200; g approaches 2 for very large scales.
  double g;
  if (test) {
    g = 2.0 - 1.0 / scale;
    // Written as a negated comparison so that NaN also falls back to 1; a test at scale 0.5 gives
    // exactly 0 here and would otherwise divide by it.
    if (!(g > 0)) g = 1.0;
  } else {
    g = scale < 1.0f ? 1.0 : 2.0 - 1.0 / scale;
  }
  const DRAWPOINT origin = data->Count > 0 && data->PolyCounts[0] > 0 ? data->Points[0] : DRAWPOINT{0, 0};
  auto pull = [&](DRAWPOINT p) {
    if (target == Target::Screen) {
      const double dx = (p.X - origin.X) / g;
      p.X = Trunc(dx + (dx >= 0 ? 0.5 : -0.5) + origin.X);
    } else {
      p.X = Trunc((p.X - origin.X) / g + 0.5 + origin.X);
    }
    p.Y = Trunc((p.Y - origin.Y) / g + 0.5 + origin.Y);
    return p;
  };
  const DRAWPOINT* p = data->Points;
  // The parts lie one after another in Points, so p must step over a part before it can be
  // skipped. A negative count ends the walk because the start of the next part is then unknown.
  for (int32_t part = 0; part < data->Count; ++part) {
    int32_t n = data->PolyCounts[part];
    if (n < 0) break;
    const DRAWPOINT* points = p;
    p += n;
    if (n == 0) continue;
    // A part with more than 128 points still gets its sign but is the last one handled.
    const bool last = n > 128;
    if (last) n = 16;
    First = points[0];
    if (part > 0) First = pull(First);
    int placeCentre = centre;
    float placeSize = size;
    // One point gives no direction or length, so a second is made up to the right of it. Centring
    // is dropped, and a sign meant to be stretched takes the plain scale.
    if (n == 1) {
      Second = DRAWPOINT{Hold(int64_t{First.X} + 16), First.Y};
      placeCentre = 0;
      if (placeSize < 0.001f) placeSize = scale;
    } else {
      Second = part > 0 ? pull(points[1]) : points[1];
    }
    if (data->Count < 2 || part > 0) {
      GetVectorUniverDirect(data);
      // Direct reads the requested scale from ScaleV and overwrites it with the final factor, so
      // it has to be set again for each part.
      ScaleV = placeSize;
      Direct(sign, placeCentre, data, mix, target);
      if (test && Hit) break;
      if (test && sizeScale_ >= 1e-7f && sizeScale_ < 0.02f) return Hit;  // too small: the line is not tested
    }
    if (last) break;
  }
  TurnSign = 1;
  // When no subject was hit, the object's own line is still tested, so an object can be picked
  // along its line and not just at its sign.
  if (test) {
    if (Hit) return 1;
    return TestSingleLine(Metric, data, nullptr, 1.0f);
  }
  return 1;
}

// Draws or tests one sign from the placement left in First, Second, the direction fields and
// ScaleV. It changes that placement (First when centring, Sin and Cos for a static sign, ScaleV at
// the end of scaling), so the caller must set it anew before another call. Sizes below 0.02 that
// do not mean stretching return 0 with nothing drawn.
int XVisualVector::Direct(const IMGVECTOREX* sign, int centre, const POLYDATAEX* data, const VECTORMIX* mix,
                          Target target) {
  if (!Metric || !sign || !data) return 0;
  if (sign->Length < static_cast<int32_t>(sizeof(IMGVECTOREX))) return 0;
  end_ = reinterpret_cast<const char*>(sign) + sign->Length;
  const bool test = target == Target::Test;
  PosV = sign->PosV;
  PosH = sign->PosH;
  HasTransparency = 0;
  HasMixColor = 0;
  KeepColor = kNone;
  if (mix && mix->Color != -1 && !test) {
    MixColor = static_cast<uint32_t>(mix->Color);
    KeepColor = mix->KeepColor == -1 ? kNone : Metric->GetColor24(static_cast<uint32_t>(mix->KeepColor));
    HasMixColor = 1;
  }
  // Size factor shared by both axes. The object's own percentage applies to tests too, so the area
  // tested follows the drawn size; values outside 5 to 2000 are ignored.
  double f = 1.0;
  if (data->Semantic) {
    ObjectSemanticsReader reader(static_cast<const char*>(data->Semantic));
    if (const RscSemanticValue* v = reader.FindCode(31001)) {
      const double percent = v->DoubleValue();
      if (percent >= 5 && percent <= 2000) f = percent / 100;
    }
    if (!test)
      if (const RscSemanticValue* v = reader.FindCode(31007)) {
        Transparency = v->LongValue();
        HasTransparency = 1;
      }
  }
  if (!test) {
    uint32_t colour;
    // Comes after the mix colour and so overrides it, while the mix's KeepColor stays in force.
    // Both the sign and the object's data can forbid this colour.
    if (!sign->NoSemColor && !(data->Flags & POLYDATA_FIXEDCOLOR) && data->Semantic &&
        SemanticColour(data, 31002, &colour)) {
      MixColor = colour;
      HasMixColor = 1;
    }
    if (mix) {
      f = f * mix->Size / 100;
      const int32_t t = mix->Transparency;
      if (t >= 0 && t <= 98) {
        // Two percentages multiply: a mix value of 50 with an object value of 40 gives 20. A mix
        // value outside 0 to 98 changes nothing.
        Transparency = HasTransparency ? t * Transparency / 100 : t;
        HasTransparency = 1;
      }
    }
  }

  // A sign that runs leftwards would stand upside down, so it is mirrored across its direction. A
  // requested turn multiplies in, and the two cancel each other.
  MirrorSign = (sign->Mirror && First.X > Second.X) ? -1 : 1;
  MirrorSign *= TurnSign;
  if (sign->Static) {
    Sin = 0;
    // A static sign ignores the direction of the line. With MirrorSign and Cos both -1, x is
    // reversed while the two minus signs cancel in y, so the sign flips left to right and stays
    // upright.
    Cos = MirrorSign < 0 ? -1 : 1;
  }
  const int64_t vRange = int64_t{sign->VMax} - sign->VMin, hRange = int64_t{sign->HMax} - sign->HMin;
  const bool vSized = sign->VSize != 0 && vRange >= 1;
  // Micrometres per sign unit: a VSize of 5000 over a range of 250 units gives 20. The range check
  // keeps an empty or reversed range out of the divisor.
  double V = vSized ? sign->VSize * f / static_cast<double>(vRange) : 1.0;
  double H;
  // An axis without a size of its own borrows the factor of the other, which keeps the
  // proportions; if neither has one, both are 1.
  if (sign->HSize != 0 && hRange > 0) {
    H = sign->HSize * f / static_cast<double>(hRange);
    if (!vSized) V = H;
  } else {
    H = V;
  }
  ExtentPixels = sign->Extent < 250 ? 1000 : sign->Extent;
  // Keeps the requested scale, since ScaleV is overwritten below. Places reads it to tell a sign
  // that was too small from one that was missed.
  sizeScale_ = ScaleV;
  const double s = ScaleV;
  if (s < 0.0000001) {
    // Stretched between First and Second; a zero unit factor keeps the
    // sign square (on devices too, where the ratio would divide by zero).
    ScaleH = static_cast<float>(Length / ExtentPixels);
    ScaleV = std::fabs(H) < 0.0001 ? ScaleH : static_cast<float>(ScaleH * V / H);
  } else {
    if (s < 0.02) return 0;
    if (target == Target::Device) {
      ScaleH = static_cast<float>(H * (Metric->GetDeviceFactorX() * s));
      ScaleV = static_cast<float>(V * (s * Metric->GetDeviceFactorY()));
    } else if (test) {
      const double k = s * VerPixelInMeter / 1000000.0;
      ScaleH = static_cast<float>(H * k);
      ScaleV = static_cast<float>(V * k);
    } else {
      // Converts micrometres to pixels. With 20 per unit, 4000 pixels per metre and scale 1 the
      // factor is 0.08, so 250 units take 20 pixels, which is 5 mm.
      ScaleV = static_cast<float>(V * VerPixelInMeter * s / 1000000.0);
      ScaleH = static_cast<float>(s * HorPixelInMeter / 1000000.0 * H);
    }
    // Until here the extent was in sign units; the centring below needs it in target units to
    // compare it with Length.
    ExtentPixels *= ScaleV;
    if (centre && ExtentPixels < Length) {
      // Share of the section left free before the sign. For a length of 100 and an extent of 40 it
      // is 0.3, so First moves 30 along the section and 30 stay free behind the sign. A sign
      // longer than the section keeps its start.
      const double w = (Length - ExtentPixels) * 0.5 / Length;
      First.X = Trunc(First.X + DirX * w);
      First.Y = Trunc(First.Y + DirY * w);
    }
  }
  // The flag must reach the subject drawing without altering the caller's data, so a copy is
  // marked.
  POLYDATAEX copy = *data;
  if (sign->NoSemColor) copy.Flags |= POLYDATA_FIXEDCOLOR;
  // One cursor serves the whole sign and is lent to Block, which reads its member subjects from
  // it.
  Cursor cursor(reinterpret_cast<const char*>(sign) + sizeof(IMGVECTOREX), end_);
  int left = std::min<int32_t>(sign->Count, kVectorSubjects);
  while (left > 0) {
    Subject subject;
    if (!cursor.Next(&subject)) break;
    // A plain subject uses up 1, a block as many subjects as it read. Keeping both in step stops
    // the walk at the declared count even if more data follows.
    left -= Part(subject, cursor, left, copy, target);
    if (test && Hit) break;
  }
  HasMixColor = 0;
  return 1;
}

int XVisualVector::ShowVectorMarkExtend(const POLYDATAEX* data, const IMGVECTOREX* sign, float scale, int turn,
                                        const VECTORMIX* mix) {
  return Places(data, sign, scale, turn, mix, Target::Screen);
}
// Skips the placement step: First, Second, the direction fields, Scale and ScaleV are used as they
// stand, so the caller has to fill them before each call.
int XVisualVector::ShowVectorDirect(const IMGVECTOREX* sign, int centre, const POLYDATAEX* data,
                                    const VECTORMIX* mix) {
  return Direct(sign, centre, data, mix, Target::Screen);
}
int XVisualVector::pmetShowVectorMark(const POLYDATAEX* data, const IMGVECTOREX* sign, float scale, int turn,
                                      const VECTORMIX* mix) {
  return Places(data, sign, scale, turn, mix, Target::Device);
}
int XVisualVector::pmetShowVectorDirect(const IMGVECTOREX* sign, int centre, const POLYDATAEX* data,
                                        const VECTORMIX* mix) {
  return Direct(sign, centre, data, mix, Target::Device);
}
int XVisualVector::TestVectorMarkExtend(const POLYDATAEX* data, const IMGVECTOREX* sign, float scale) {
  // Places and Direct stop at a Hit left standing, so a new test has to start from zero.
  Hit = 0;
  if (!Metric || !data || !sign) return 0;
  return Places(data, sign, scale, 0, nullptr, Target::Test);
}

// ---- Subjects ---------------------------------------------------------------

int XVisualVector::Part(const Subject& s, Cursor& cursor, int left, const POLYDATAEX& data, Target target) {
  // Returns how many subjects were consumed. A subject without points draws nothing but still
  // counts as one.
  if (s.kind == 101) return Block(s, cursor, left, data, target);
  if (s.count > 0) {
    switch (target) {
      case Target::Screen: DrawSubject(s, data); break;
      case Target::Device: DeviceSubject(s, data); break;
      case Target::Test: TestSubject(s, data); break;
    }
  }
  return 1;
}

namespace {

// The one-part polygon of a subject over the work buffer.
POLYDATAEX SubjectData(const POLYDATAEX& data, DRAWPOINT* points, int32_t* count) {
  // The copy borrows points and count, which must outlive it. The points are already in target
  // units, so IsMetric is cleared, and the border starts inverted until the caller fills it in.
  POLYDATAEX d = data;
  d.Points = points;
  d.PolyCounts = count;
  d.Count = 1;
  d.IsMetric = 0;
  d.Flags &= static_cast<uint8_t>(~POLYDATA_MULTIPOLYGON);
  d.Border = FRAME{32767, 32767, 0, 0};
  return d;
}

}  // namespace

// Builds the subject's outline in the work buffer, then draws it by image. A selected object
// overrides colour and thickness, and its fills are drawn as outlines; text is the exception and
// keeps its own colour rules.
void XVisualVector::DrawSubject(const Subject& s, const POLYDATAEX& data) {
  WorkBuffer& w = Work();
  int32_t& count = w.counts[0];
  POLYDATAEX d = SubjectData(data, w.points, &count);
  const float s0 = Scale;
  const uint32_t own = s.Word(0), thick = s.Word(4);
  const uint32_t objectColour = Metric->GetObjectColor();
  const bool selected = objectColour != kNone;
  if (CircleKind(s.kind)) {
    if (s.count < 2) return;
    bool round;
    DRAWPOINT centre;
    int32_t r;
    // An outlined round circle goes to the circle routine instead of being built as a polygon. An
    // ellipse fails the radius comparison and continues below.
    if (s.image == 128) {
      double u, v;
      CentreUV(s.X(0), s.Y(0), &u, &v);
      const int32_t rx = Trunc(s.X(1) * static_cast<double>(ScaleH)), ry = Trunc(s.Y(1) * static_cast<double>(ScaleV));
      if (rx == ry) {
        const DRAWPOINT c{Trunc(First.X + u * Cos + v * Sin), Trunc(First.Y + u * Sin - v * Cos)};
        IMGCIRCLE circle{};
        if (selected) {
          circle.Color = objectColour;
          circle.Thick = static_cast<uint32_t>(Metric->GetSelectThick());
        } else {
          circle.Color = HasMixColor ? MixColor : own;
          circle.Thick = s0 > 0 ? static_cast<uint32_t>(thick * s0) : thick;
        }
        circle.Radius = static_cast<uint32_t>(std::clamp<int64_t>(int64_t{rx} * 250, 0, INT32_MAX));
        DRAWPOINT one = c;
        int32_t n = 1;
        POLYDATAEX p = SubjectData(data, &one, &n);
        p.Border = FRAME{c.X, c.Y, c.X, c.Y};
        MetCircle(Metric, &p, &circle, 1.0f);
        return;
      }
    }
    count = CurvePoints(s, false, false, w.points, &round, &centre, &r);
    if (count <= 0) return;
    // The centre and radius give the exact frame at once; other curves have to be measured point
    // by point.
    if (round) d.Border = CircleFrame(centre, r);
    else FrameOf(w.points, count, &d.Border, 1);
  } else if (ArcKind(s.kind)) {
    if (s.count < 4) return;
    bool round;
    DRAWPOINT centre;
    int32_t r;
    count = CurvePoints(s, s.image == 135, MirrorSign == -1, w.points, &round, &centre, &r);
    if (count <= 0) return;
    FrameOf(w.points, count, &d.Border, 1);
  } else {
    for (int i = 0; i < s.count; ++i) w.points[i] = SignPoint(s.X(i), s.Y(i));
    count = s.count;
    FrameOf(w.points, count, &d.Border, 1);
  }
  // Keeps selection lines from fading away at small scales.
  const float widened = std::max(0.5f, s0);
  switch (s.image) {
    case 128: {
      if (selected) {
        IMGLINE line{objectColour, static_cast<uint32_t>(Metric->GetSelectThick())};
        MetLine(Metric, &d, &line, widened);
      } else if (HasTransparency) {
        IMGLINEGLASS glass{OwnColour(own, true), thick, 0, 0, Transparency};
        MetThickLineGlass(Metric, &d, &glass, s0);
      } else {
        IMGLINE line{OwnColour(own, true), thick};
        MetLine(Metric, &d, &line, s0);
      }
      return;
    }
    case 129: {
      IMGDOT dot{OwnColour(own, true), thick, s.Word(8), s.Word(12)};
      if (selected) {
        dot.Color = objectColour;
        dot.Thick = static_cast<uint32_t>(Metric->GetSelectThick());
        MetDot(Metric, &d, &dot, widened);
      } else if (HasTransparency) {
        IMGDOTGLASS glass{dot, 0, 0, Transparency};
        MetDotGlass(Metric, &d, &glass, s0);
      } else {
        MetDot(Metric, &d, &dot, s0);
      }
      return;
    }
    case 135: {
      if (selected) {
        IMGLINE line{objectColour, static_cast<uint32_t>(Metric->GetSelectThick())};
        MetLine(Metric, &d, &line, widened);
        return;
      }
      const uint32_t colour = OwnColour(own, true);
      // A colour that the mix did not replace is passed on as fixed, with the same flag that makes
      // Direct leave out the object's semantic colour.
      if (colour == own) d.Flags |= POLYDATA_FIXEDCOLOR;
      if (HasTransparency) {
        IMGPOLYGONGLASS glass{colour, 0, 0, Transparency};
        MetPolygonGlass(Metric, &d, &glass, s0);
      } else {
        IMGSQUARE square{colour};
        MetSquare(Metric, &d, &square, s0);
        // The shade is laid over the finished fill, so it must come second. Transparent and
        // selected fills get none.
        if (HasGradient) VerticalFrameColorShade(Metric, &d, &Gradient, 1.0f);
      }
      return;
    }
    case kTextSubject: DrawText(s, d, count, false, false); return;
    // An image not handled above is shown as a thin line, here with white replaced like other
    // colours.
    default: {
      const uint32_t colour = OwnColour(own, false);
      if (HasTransparency) {
        IMGLINEGLASS glass{colour, 250, 0, 0, Transparency};
        MetThickLineGlass(Metric, &d, &glass, s0);
      } else {
        IMGLINE line{colour, 250};
        MetLine(Metric, &d, &line, s0);
      }
      return;
    }
  }
}

// Finds the text, stores it with a length byte and hands it to the screen, device or test routine.
// The text comes from the object's semantic value named in the parameters, or else from the
// record. data.Points must be the work buffer's points, because a mirrored baseline is swapped
// there. With no text at all nothing is drawn.
void XVisualVector::DrawText(const Subject& s, const POLYDATAEX& data, int count, bool device, bool test) {
  if (s.parmLength < sizeof(IMGTEXT)) return;
  IMGTEXT text;
  std::memcpy(&text, s.parms, sizeof(text));
  WorkBuffer& w = Work();
  std::string value;
  std::u16string wide;  // a value stored as UTF-16 text
  bool found = false;
  const uint32_t code = s.Word(32);
  if (code && data.Semantic) {
    ObjectSemanticsReader reader(static_cast<const char*>(data.Semantic));
    if (const RscSemanticValue* v = reader.FindCode(code)) {
      auto* rsc = static_cast<TMapRsc*>(data.MapRsc);
      char buffer[256] = {};
      int n = 0;
      const bool typed16 = rsc && rsc->IsActive() && rsc->GetSemType(code) == 16;
      // A UTF-16 text is drawn as such (at most 127 units, as the text
      // buffer holds); list values still show their names.
      char16_t units[128] = {};
      // -1 means "no UTF-16 text" and leads to the narrow branches; a value to be shown by its
      // name must not be taken as stored text.
      const int stored = typed16 && (text.Flags & 0x04) ? -1 : v->UnicodeValue(units, 128);
      if (stored >= 0) {
        wide.assign(units, static_cast<size_t>(std::clamp(stored, 0, 127)));
        std::replace(wide.begin(), wide.end(), u'\\', u'\n');
        // An empty UTF-16 value counts as not found, so the default text of the record is shown
        // instead.
        found = !wide.empty();
      } else if (typed16 && (text.Flags & 0x02)) {
        n = v->StringValue(buffer, sizeof(buffer));
      } else if (typed16 && (text.Flags & 0x04)) {
        if (const char* name = rsc->GetSemValueName(code, static_cast<uint32_t>(v->LongValue()))) {
          n = static_cast<int>(strnlen(name, 255));
          std::memcpy(buffer, name, static_cast<size_t>(n));
        }
      } else if (rsc && rsc->IsActive()) {
        // The classifier formats the value by its type; without an active one the raw string has
        // to do.
        n = rsc->SemanticValueToString(code, v, buffer, sizeof(buffer));
      } else {
        n = v->StringValue(buffer, sizeof(buffer));
      }
      n = std::clamp(n, 0, 255);
      // Callee results are not taken at face value: the length is held within the buffer and cut
      // at the first zero.
      n = static_cast<int>(strnlen(buffer, static_cast<size_t>(n)));
      if (stored < 0 && n > 0) {
        value.assign(buffer, static_cast<size_t>(n));
        std::replace(value.begin(), value.end(), '\\', '\n');
        found = true;
      }
    }
  }
  if (!found) {
    // The default text starts at byte 36 and takes up to 32 bytes. It may fill its field without a
    // final zero, so the search is bounded by the field and by the parameters.
    const size_t room = s.parmLength > 36 ? std::min<size_t>(32, s.parmLength - 36) : 0;
    value.assign(s.parms + 36, room ? strnlen(s.parms + 36, room) : 0);
  }
  if (value.empty() && wide.empty()) return;
  if (!wide.empty()) {
    // Length byte in bytes, the units, a terminating unit.
    const size_t bytes = wide.size() * 2;
    // The length byte lies just before the address put in texts. 127 units make 254 bytes, which
    // still fits one byte, and with the length and the final unit 257 of the 260 bytes are used.
    w.text[0] = static_cast<char>(bytes);
    std::memcpy(w.text + 1, wide.data(), bytes);
    w.text[1 + bytes] = w.text[2 + bytes] = 0;
  } else {
    w.text[0] = static_cast<char>(value.size());
    std::memcpy(w.text + 1, value.data(), value.size());
    w.text[1 + value.size()] = 0;
  }
  char* texts[1] = {w.text + 1};
  if (HasMixColor && (KeepColor == kNone || Metric->GetColor24(text.Color) != KeepColor)) text.Color = MixColor;
  POLYDATAEX d = data;
  d.Texts = texts;
  d.Flags |= POLYDATA_TEXTLENGTH;
  d.Flags &= static_cast<uint8_t>(~POLYDATA_UNICODE);
  if (!wide.empty()) d.Flags |= POLYDATA_UNICODE;
  // On a mirrored sign a two-point baseline runs backwards, so its ends are exchanged to keep the
  // text readable. The horizontal alignment values 0 and 2 swap along with them, and other values
  // stay.
  if (count == 2 && MirrorSign < 0) {
    std::swap(w.points[0], w.points[1]);
    const uint16_t h = text.Align & 0x06;
    if (h == 0) text.Align = static_cast<uint16_t>((text.Align & ~0x06) | 2);
    else if (h == 2) text.Align = static_cast<uint16_t>(text.Align & ~0x06);
  }
  if (test) Hit = TestMetText(Metric, &d, &text, Scale);
  else if (device) pmetText(Metric, &d, &text, Scale);
  else MetText(Metric, &d, &text, Scale);
}

// Gathers the subjects after the head into one shape of several contours and draws or tests it as
// a whole, using the head's image, colour and thickness. The return value is the number of
// subjects read including the head; it is correct on each exit so that Direct can continue after
// the block.
int XVisualVector::Block(const Subject& head, Cursor& cursor, int left, const POLYDATAEX& data, Target target) {
  WorkBuffer& w = Work();
  const int image = head.image;
  int contours = 1, used = 1, total = 0;
  w.counts[0] = 0;
  // Counts are raised only together with a stored point, so the sum of counts equals total even
  // when the buffer is full.
  auto add = [&](const DRAWPOINT& p) {
    if (total >= kVectorBlockPoints) return;  // the buffer is full: stop adding points
    w.points[total++] = p;
    ++w.counts[contours - 1];
  };
  // Repeats the first point of the current contour at its end, unless it is already there or the
  // contour is empty.
  auto close = [&] {
    const int32_t n = w.counts[contours - 1];
    if (n > 0) {
      const DRAWPOINT& a = w.points[total - n];
      const DRAWPOINT& b = w.points[total - 1];
      if (a.X != b.X || a.Y != b.Y) add(a);
    }
  };
  DRAWPOINT curve[2 * kArcPoints + 4];
  bool closedAtEnd = false;
  while (used < left) {
    Subject s;
    if (!cursor.Next(&s)) break;
    ++used;
    // The end mark is consumed and counted. A second block head met here also ends the block and
    // is not opened as a new one.
    if (s.kind == 101 || s.kind == 103) {
      if (image == 135) close();
      closedAtEnd = true;
      break;
    }
    // Starts a new contour after closing the current one, whatever the image. When kVectorContours
    // is reached the points of this subject are dropped.
    if (s.kind == 102) {
      close();
      if (contours >= kVectorContours) continue;
      ++contours;
      w.counts[contours - 1] = 0;
      for (int i = 0; i < s.count; ++i) add(SignPoint(s.X(i), s.Y(i)));
      continue;
    }
    if (s.kind == 66 || s.kind == 70) {
      if (s.count < 4) continue;
      bool round;
      DRAWPOINT c;
      int32_t r;
      // Kind 70 runs from end to start where kind 66 runs from start to end, and mirroring
      // reverses both. The direction matters here because the arc's points are joined to their
      // neighbours in the contour.
      const bool reverse = s.kind == 66 ? MirrorSign == -1 : MirrorSign != -1;
      const int n = CurvePoints(s, false, reverse, curve, &round, &c, &r);
      for (int i = 0; i < n; ++i) add(curve[i]);
      continue;
    }
    if (CircleKind(s.kind)) {
      if (s.count < 2) continue;
      bool round;
      DRAWPOINT c;
      int32_t r;
      const int n = CurvePoints(s, false, false, curve, &round, &c, &r);
      for (int i = 0; i < n; ++i) add(curve[i]);
      continue;
    }
    for (int i = 0; i < s.count; ++i) add(SignPoint(s.X(i), s.Y(i)));
  }
  // Covers a block that ran out of subjects without an end mark; a fill still needs its last
  // contour closed.
  if (!closedAtEnd && image == 135) close();
  // Empty contours are left out of the polygon.
  int parts = 0;
  // Compacts the counts in place, which works because parts never overtakes i. The points stay
  // where they are, as empty contours own none.
  for (int i = 0; i < contours; ++i)
    if (w.counts[i] > 0) w.counts[parts++] = w.counts[i];
  if (parts == 0 || total == 0) return used;
  POLYDATAEX d = SubjectData(data, w.points, w.counts);
  d.Count = parts;
  FrameOf(w.points, total, &d.Border, 1);
  const uint32_t colour = head.Word(0), thick = head.Word(4);
  const uint32_t objectColour = Metric->GetObjectColor();
  const float s0 = Scale;
  if (target == Target::Test) {
    if (image == 135) {
      Hit = TestSquare(Metric, &d, nullptr, 1.0f);
    } else {
      // Anything but a fill is tested by its bounding box, so a click inside an open outline
      // counts as a hit.
      const FRAME& b = d.Border;
      DRAWPOINT box[5] = {{b.X1, b.Y1}, {b.X2, b.Y1}, {b.X2, b.Y2}, {b.X1, b.Y2}, {b.X1, b.Y1}};
      int32_t n = 5;
      POLYDATAEX f = SubjectData(data, box, &n);
      f.Border = b;
      Hit = TestSquare(Metric, &f, nullptr, 1.0f);
    }
    return used;
  }
  const bool device = target == Target::Device;
  if (objectColour != kNone) {
    IMGLINE line{objectColour, static_cast<uint32_t>(Metric->GetSelectThick())};
    if (device) pmetLine(Metric, &d, &line, std::max(0.5f, s0));
    else MetLine(Metric, &d, &line, std::max(0.5f, s0));
    return used;
  }
  if (image != 135) {
    const uint32_t c = OwnColour(colour, false);
    if (HasTransparency) {
      IMGLINEGLASS glass{c, thick, 0, 0, Transparency};
      if (device) pmetLineGlass(Metric, &d, &glass, s0);
      else MetThickLineGlass(Metric, &d, &glass, s0);
    } else {
      IMGLINE line{c, thick};
      if (device) pmetLine(Metric, &d, &line, s0);
      else MetLine(Metric, &d, &line, s0);
    }
    return used;
  }
  // For a fill white is kept, so white areas survive a colour mix; the outlines above let white be
  // replaced.
  const uint32_t c = OwnColour(colour, true);
  if (HasTransparency) {
    IMGPOLYGONGLASS glass{c, 0, 0, Transparency};
    if (device) pmetPolygonGlass(Metric, &d, &glass, s0);
    else MetPolygonGlass(Metric, &d, &glass, s0);
    return used;
  }
  if (device) {
    // Only the sign's own colour goes through the print colour table; a replacement colour is used
    // directly.
    IMGSQUARE square{c == colour ? Metric->GetPrintColor(colour) : c};
    DeviceSquare(Metric, &d, &square, 100, 0);
    if (HasGradient) pmetVerticalFrameColorShade(Metric, &d, &Gradient, 1.0f);
  } else {
    if (c == colour) d.Flags |= POLYDATA_FIXEDCOLOR;
    IMGSQUARE square{c};
    MetSquare(Metric, &d, &square, s0);
    if (HasGradient) VerticalFrameColorShade(Metric, &d, &Gradient, 1.0f);
  }
  return used;
}

// Device counterpart of DrawSubject. Curves are not expanded into points but passed to the device
// with centre, radii and angle; the other kinds are built in the work buffer.
void XVisualVector::DeviceSubject(const Subject& s, const POLYDATAEX& data) {
  WorkBuffer& w = Work();
  int32_t& count = w.counts[0];
  POLYDATAEX d = SubjectData(data, w.points, &count);
  float sc = Scale;
  const uint32_t own = s.Word(0), thick = s.Word(4);
  const uint32_t objectColour = Metric->GetObjectColor();
  int image = s.image;
  const uint32_t ownColour = OwnColour(own, true);
  uint32_t c = objectColour == kNone ? Metric->GetPrintColor(ownColour) : objectColour;
  IMGDOT pen{c, 0, 0, 0};
  auto device = [&](double micrometres) {
    return Metric->Metric2Device(Trunc(micrometres));
  };
  bool transparent = HasTransparency != 0;
  if (image == 129) {
    pen.Thick = static_cast<uint32_t>(std::max(device(thick * static_cast<double>(sc)), 0));
    // Raised only after the thickness was computed: at scale 0.5 a line gets half its thickness,
    // but dashes and blanks keep full length and do not merge.
    sc = std::max(sc, 1.0f);
    pen.Dash = static_cast<uint32_t>(std::max(device(s.Word(8) * static_cast<double>(sc)), 0));
    pen.Blank = static_cast<uint32_t>(std::max(device(s.Word(12) * static_cast<double>(sc)), 0));
  } else if (image == 128) {
    pen.Thick = static_cast<uint32_t>(std::max(device(thick * static_cast<double>(sc)), 0));
  } else {
    pen.Thick = image == 135 ? 0 : (ThinPenKind(s.kind) ? 1 : static_cast<uint32_t>(std::max(Trunc(sc + 0.5), 0)));
  }
  // The pen has no transparency of its own, so its colour is worked into light grey beforehand.
  if (transparent && image != 129 && (image != 128 || ThinPenKind(s.kind))) {
    uint32_t mixed = kLightGrey;
    IMGPOLYGONGLASS glass{c, 0, 0, Transparency};
    PrepareColor(&mixed, &glass, 0);
    c = mixed & 0xFFFFFF;
    pen.Color = c;
  }
  // Must follow the transparency step, since the selection colour has to replace the mixed one. A
  // selected fill turns into an outline, and transparency is dropped.
  if (objectColour != kNone) {
    c = objectColour;
    pen.Color = c;
    pen.Thick = static_cast<uint32_t>(std::max(device(Metric->GetSelectThick() * (sc > 1.0f ? 2.0 : 1.0)), 0));
    if (image == 135) image = 128;
    transparent = false;
  }
  const int mapTransparency = Metric->GetTransparent();
  const int a = mapTransparency <= 99 && Metric->GetVisualType() >= 6 && Metric->GetVisualType() <= 14
                    ? mapTransparency
                    : 100;
  const double angle = std::atan2(Sin, Cos);
  if (CircleKind(s.kind)) {
    if (s.count < 2) return;
    double u, v;
    CentreUV(s.X(0), s.Y(0), &u, &v);
    const DOUBLEPOINT centre{First.X + u * Cos + v * Sin, First.Y + u * Sin - v * Cos};
    const double rx = s.X(1) * static_cast<double>(ScaleH), ry = s.Y(1) * static_cast<double>(ScaleV);
    // A circle no larger than a pixel would vanish as a curve, so a single pixel is set.
    if (pen.Thick < 2 && rx <= 1.0 && ry <= 1.0) {
      xwSetPixel(Metric, Round(centre.X), Round(centre.Y), c);
      return;
    }
    DeviceEllipsePS(Metric, image, rx, ry, &centre, 0, 0, angle, &pen);
    return;
  }
  if (ArcKind(s.kind)) {
    if (s.count < 4) return;
    double u, v;
    CentreUV(s.X(0), s.Y(0), &u, &v);
    const DOUBLEPOINT centre{First.X + u * Cos + v * Sin, First.Y + u * Sin - v * Cos};
    // The ends as they lie before the turn: the device turns the whole
    // curve about its centre by the sign's angle.
    auto at = [&](int i) {
      double pu, pv;
      CentreUV(s.X(i), s.Y(i), &pu, &pv);
      return DOUBLEPOINT{centre.X + (pu - u), centre.Y - (pv - v)};
    };
    DOUBLEPOINT start = at(2), end = at(3);
    if (MirrorSign == -1) std::swap(start, end);
    const int rx = Trunc(s.X(1) * static_cast<double>(ScaleH)), ry = Trunc(s.Y(1) * static_cast<double>(ScaleV));
    if (image == 135) DevicePiePS(Metric, rx, ry, &centre, &start, &end, 0, 0, angle, &pen);
    else DeviceArcPS(Metric, image, rx, ry, &centre, &start, &end, 0, 0, angle, &pen);
    return;
  }
  for (int i = 0; i < s.count; ++i) w.points[i] = SignPoint(s.X(i), s.Y(i));
  count = s.count;
  FrameOf(w.points, count, &d.Border, 1);
  switch (image) {
    case 128: {
      if (transparent) {
        IMGLINEGLASS glass{ownColour, thick, 0, 0, Transparency};
        pmetLineGlass(Metric, &d, &glass, sc);
      } else {
        IMGLINE line{c, pen.Thick};
        DeviceLinePS(Metric, &d, &line, pen.Thick, a, 0);
      }
      return;
    }
    case 129: {
      if (transparent) {
        IMGDOTGLASS glass{{ownColour, thick, s.Word(8), s.Word(12)}, 0, 0, Transparency};
        pmetDotGlass(Metric, &d, &glass, sc);
      } else {
        DeviceNewDashPS(Metric, &d, &pen, pen.Thick);
      }
      return;
    }
    case 135: {
      // Uses ownColour, not c: for a fill c was already mixed with grey above, and the
      // transparency would count twice.
      if (transparent) {
        IMGPOLYGONGLASS glass{ownColour, 0, 0, Transparency};
        pmetPolygonGlass(Metric, &d, &glass, sc);
      } else {
        IMGSQUARE square{Metric->GetPrintColor(ownColour)};
        DeviceSquare(Metric, &d, &square, a, 0);
        if (HasGradient) pmetVerticalFrameColorShade(Metric, &d, &Gradient, 1.0f);
      }
      return;
    }
    case kTextSubject: DrawText(s, d, count, true, false); return;
    default: {
      IMGLINE line{c, 1};
      DeviceLinePS(Metric, &d, &line, 1.0, a, 0);
      return;
    }
  }
}

// Rebuilds the outline as drawn and leaves the answer in Hit. Fills are tested by shape, text by
// its own routine, and the rest by their bounding box.
void XVisualVector::TestSubject(const Subject& s, const POLYDATAEX& data) {
  WorkBuffer& w = Work();
  int32_t& count = w.counts[0];
  POLYDATAEX d = SubjectData(data, w.points, &count);
  d.Border = FRAME{32767, 32767, -10000, -10000};
  if (CircleKind(s.kind) || s.kind == 66 || s.kind == 67) {
    if (s.count < 2) return;
    bool round;
    DRAWPOINT centre;
    int32_t r;
    Subject circle = s;
    circle.kind = 6;  // arcs are tested as their whole circle or ellipse
    count = CurvePoints(circle, false, false, w.points, &round, &centre, &r);
    if (count <= 0) return;
    if (round) d.Border = CircleFrame(centre, r);
    else FrameOf(w.points, count, &d.Border, 1);
  } else {
    for (int i = 0; i < s.count; ++i) w.points[i] = SignPoint(s.X(i), s.Y(i));
    count = s.count;
    FrameOf(w.points, count, &d.Border, 1);
  }
  if (s.image == kTextSubject) {
    DrawText(s, d, count, false, true);
    return;
  }
  if (s.image == 135) {
    Hit = TestSquare(Metric, &d, nullptr, 1.0f);
    return;
  }
  // The box is closed by repeating its first corner, so that an open line can be tested as an
  // area.
  const FRAME b = d.Border;
  DRAWPOINT box[5] = {{b.X1, b.Y1}, {b.X2, b.Y1}, {b.X2, b.Y2}, {b.X1, b.Y2}, {b.X1, b.Y1}};
  int32_t n = 5;
  POLYDATAEX f = SubjectData(data, box, &n);
  f.Border = b;
  Hit = TestSquare(Metric, &f, nullptr, 1.0f);
}

// ---- Table entries ----------------------------------------------------------

namespace {

const IMGVECTOREX* Sign(const char* parameters) { return reinterpret_cast<const IMGVECTOREX*>(parameters); }

// The records of 199 and 200, which callers build in memory.
bool GradientRecord(const char* parameters, IMGVECTORGRADIENTSIGN* record) {
  if (!parameters) return false;
  // The whole record is copied before its length is looked at, so callers must supply all its
  // bytes even for a record that is then refused.
  std::memcpy(record, parameters, sizeof(*record));
  return record->Length == 32;
}
bool MixRecord(const char* parameters, IMGVECTORMIX* record) {
  if (!parameters) return false;
  std::memcpy(record, parameters, sizeof(*record));
  // The record carries a pointer to the sign rather than the sign itself; that sign must stay
  // valid during the call.
  return record->Vector != nullptr;
}

template <bool Device>
int GradientEntry(void* context, const POLYDATAEX* data, const char* parameters, float scale) {
  auto* metric = static_cast<TPaintMetric*>(context);
  if (!metric || !data || !parameters) return 0;
  IMGVECTORGRADIENTSIGN record;
  // A record of another length is drawn as a plain line, so the object still shows on the map.
  if (!GradientRecord(parameters, &record)) {
    IMGLINE line{0x000000FF, Device ? 250u : 255u};
    return Device ? pmetLine(metric, data, &line, scale) : MetLine(metric, data, &line, scale);
  }
  if (!record.Vector) return 0;
  // A fresh object per call keeps colours, gradient and hit state from leaking between signs.
  XVisualVector v(metric);
  v.Gradient = record.Gradient;
  v.HasGradient = 1;
  const int r = Device ? v.pmetShowVectorMark(data, record.Vector, scale, 0, nullptr)
                       : v.ShowVectorMarkExtend(data, record.Vector, scale, 0, nullptr);
  v.HasGradient = 0;
  return r;
}

}  // namespace

int VectorMarkExtend(void* context, const POLYDATAEX* data, const char* parameters, float scale) {
  XVisualVector v(static_cast<TPaintMetric*>(context));
  return v.ShowVectorMarkExtend(data, Sign(parameters), scale, 0, nullptr);
}
// Same as VectorMarkExtend with turn set, which makes Places reverse MirrorSign and so flips the
// sign across its direction.
int VectorMarkExtendTurn(void* context, const POLYDATAEX* data, const char* parameters, float scale) {
  XVisualVector v(static_cast<TPaintMetric*>(context));
  return v.ShowVectorMarkExtend(data, Sign(parameters), scale, 1, nullptr);
}
int VectorGradient(void* context, const POLYDATAEX* data, const char* parameters, float scale) {
  return GradientEntry<false>(context, data, parameters, scale);
}
int VectorMix(void* context, const POLYDATAEX* data, const char* parameters, float scale) {
  IMGVECTORMIX record;
  if (!MixRecord(parameters, &record)) return 0;
  XVisualVector v(static_cast<TPaintMetric*>(context));
  return v.ShowVectorMarkExtend(data, record.Vector, scale, 0, &record.Mix);
}
int pmetVectorMarkExtend(void* context, const POLYDATAEX* data, const char* parameters, float scale) {
  XVisualVector v(static_cast<TPaintMetric*>(context));
  return v.pmetShowVectorMark(data, Sign(parameters), scale, 0, nullptr);
}
int pmetVectorMarkTurn(void* context, const POLYDATAEX* data, const char* parameters, float scale) {
  XVisualVector v(static_cast<TPaintMetric*>(context));
  return v.pmetShowVectorMark(data, Sign(parameters), scale, 1, nullptr);
}
int pmetVectorGradient(void* context, const POLYDATAEX* data, const char* parameters, float scale) {
  return GradientEntry<true>(context, data, parameters, scale);
}
int pmetVectorMix(void* context, const POLYDATAEX* data, const char* parameters, float scale) {
  IMGVECTORMIX record;
  if (!MixRecord(parameters, &record)) return 0;
  XVisualVector v(static_cast<TPaintMetric*>(context));
  return v.pmetShowVectorMark(data, record.Vector, scale, 0, &record.Mix);
}
int TestVectorMark(void* context, const POLYDATAEX* data, const char* parameters, float scale) {
  XVisualVector v(static_cast<TPaintMetric*>(context));
  return v.TestVectorMarkExtend(data, Sign(parameters), scale);
}
int TestVectorMarkTurn(void* context, const POLYDATAEX* data, const char* parameters, float scale) {
  // Places ignores turn while testing, so the unturned test gives the same answer.
  return TestVectorMark(context, data, parameters, scale);
}
int TestVectorGradient(void* context, const POLYDATAEX* data, const char* parameters, float scale) {
  IMGVECTORGRADIENTSIGN record;
  if (!context || !data || !parameters) return 0;
  // Matches the drawing side, where such a record appears as a plain line: the line is what gets
  // tested.
  if (!GradientRecord(parameters, &record)) return TestSingleLine(context, data, nullptr, 1.0f);
  XVisualVector v(static_cast<TPaintMetric*>(context));
  return v.TestVectorMarkExtend(data, record.Vector, scale);
}
int TestVectorMix(void* context, const POLYDATAEX* data, const char* parameters, float scale) {
  IMGVECTORMIX record;
  if (!MixRecord(parameters, &record)) return 0;
  XVisualVector v(static_cast<TPaintMetric*>(context));
  return v.TestVectorMarkExtend(data, record.Vector, scale);
}

// ---- Vector nodes -----------------------------------------------------------

namespace {

// Squared distance in doubles, since the square of a coordinate difference can exceed an int32.
double Distance2(const DRAWPOINT& a, const DRAWPOINT& b) {
  const double dx = static_cast<double>(a.X) - b.X, dy = static_cast<double>(a.Y) - b.Y;
  return dx * dx + dy * dy;
}

// Calls draw(at, toward) for the nodes of each part; toward fixes the sign's direction. Ends
// follow their segment, inner nodes the mean direction of the two adjoining segments. A closed
// line has no ends, so its joint is treated as an inner node and visited once.
template <class Draw>
void Nodes(const POLYDATAEX* data, bool device, Draw&& draw) {
  if (!data || !data->Points || !data->PolyCounts) return;
  const DRAWPOINT* p = data->Points;
  for (int32_t part = 0; part < data->Count; ++part) {
    const int32_t n = data->PolyCounts[part];
    if (n < 0 || n > 262144) return;
    const DRAWPOINT* P = p;
    p += n;
    if (n == 0) continue;
    if (n == 1) {
      // Both arguments are the same point, so the sign falls back to the direction along the x
      // axis.
      if (!device) draw(P[0], P[0]);
      continue;
    }
    const DRAWPOINT L = P[n - 1];
    // k is the last point that differs from the final one, so repeated points at the end give no
    // zero-length segment. For A, B, C, C it is 1, last becomes 2 and K is B.
    int k = 0;
    if (n >= 3)
      for (int i = n - 2; i >= 0; --i)
        if (Distance2(P[i], L) > 0.0001) {
          k = i;
          break;
        }
    const int last = std::min(k + 1, n - 1);  // index of the last node taken
    const DRAWPOINT K = P[k];
    DRAWPOINT R{};
    double a = 0;
    int first;
    // Handles node V between the previous node R and the next point Q. C lies on the way to Q at
    // the same distance a as R, so the midpoint M of R and C is on the bisector of the bend, and
    // the line through V across V - M halves the turn.
    auto inner = [&](int j) {
      const DRAWPOINT V = P[j], Q = P[j + 1];
      const double b2 = Distance2(Q, V);
      // Points closer than one unit are passed over. R and a keep describing the last node drawn,
      // so the next node still gets a usable direction.
      if (b2 <= 1.0) return;
      const double b = std::sqrt(b2);
      if (a < 1.0) a = b;
      const double f = a / b;
      DRAWPOINT C;
      if (device) {
        const double x = V.X + (Q.X - V.X) * f, y = V.Y + (Q.Y - V.Y) * f;
        if (std::fabs(x) > 6291456.0 || std::fabs(y) > 6291456.0) return;
        C = DRAWPOINT{Trunc(x), Trunc(y)};
      } else {
        C = DRAWPOINT{Trunc(V.X + std::trunc((Q.X - V.X) * f)), Trunc(V.Y + std::trunc((Q.Y - V.Y) * f))};
      }
      const DRAWPOINT M{Trunc((int64_t{R.X} + C.X) / 2), Trunc((int64_t{R.Y} + C.Y) / 2)};
      const int64_t dx = int64_t{V.X} - M.X, dy = int64_t{V.Y} - M.Y;
      DRAWPOINT dir = Q;
      // An offset of at most one unit means the line runs nearly straight, and the direction to Q
      // is kept. Otherwise the sign of z picks the perpendicular that points forward to Q. For R
      // (0,0), V (100,0), Q (100,50): C is (100,100), M (50,50), z is -2500 and dir becomes
      // (150,50), halfway round the right angle.
      if (dx > 1 || dx < -1 || dy > 1 || dy < -1) {
        const int64_t z = (int64_t{Q.X} - V.X) * dy - (int64_t{Q.Y} - V.Y) * dx;
        dir = z < 0 ? DRAWPOINT{Trunc(V.X - static_cast<double>(dy)), Trunc(V.Y + static_cast<double>(dx))}
                    : DRAWPOINT{Trunc(V.X + static_cast<double>(dy)), Trunc(V.Y - static_cast<double>(dx))};
      }
      draw(V, dir);
      a = b;
      R = V;
    };
    const bool closed = n >= 3 && P[0].X == L.X && P[0].Y == L.Y;
    if (closed) {
      // The point before the closing one acts as predecessor of the first node, so the joint gets
      // the same mean direction as other nodes.
      R = K;
      a = std::sqrt(Distance2(L, K));
      for (int j = 0; j < last; ++j) inner(j);
      continue;
    }
    // Skips repeated points at the start, which would leave the first sign without a direction.
    first = 0;
    while (first < last && Distance2(P[first], P[first + 1]) <= 0.0001) ++first;
    if (first >= last) continue;  // every point repeats the first
    draw(P[first], P[first + 1]);
    a = std::sqrt(Distance2(P[first + 1], P[first]));
    R = P[first];
    // The last node has no next point, so the final segment is extended by its own length: K (0,0)
    // and L (10,0) give (20,0).
    if (K.X != L.X || K.Y != L.Y)
      draw(P[last], DRAWPOINT{Trunc(2.0 * L.X - K.X), Trunc(2.0 * L.Y - K.Y)});
    for (int j = first + 1; j < last; ++j) inner(j);
  }
}

// Starts from zeros, so DX and DY are 0 and the direction comes from the two points. The points
// stay the caller's; it can change them between signs without building the place again.
POLYDATAEX PlaceData(const POLYDATAEX* data, DRAWPOINT* points, int32_t* count) {
  POLYDATAEX place{};
  place.Points = points;
  place.PolyCounts = count;
  place.Count = 1;
  place.Semantic = data->Semantic;
  place.ShowScale = data->ShowScale;
  place.MapRsc = data->MapRsc;
  return place;
}

}  // namespace

// Sets the sign on the nodes of the line, each time as a two-point object from the node towards
// its direction. Since place points to two, rewriting that array is enough to move it.
int VectorNodeMixed(TPaintMetric* metric, const POLYDATAEX* data, const IMGVECTOREX* sign, float scale,
                    const VECTORMIX* mix) {
  if (!metric || !data || !sign) return 0;
  DRAWPOINT two[2];
  int32_t count = 2;
  POLYDATAEX place = PlaceData(data, two, &count);
  Nodes(data, false, [&](const DRAWPOINT& at, const DRAWPOINT& toward) {
    two[0] = at, two[1] = toward;
    place.Border = FRAME{std::min(at.X, toward.X), std::min(at.Y, toward.Y), std::max(at.X, toward.X),
                         std::max(at.Y, toward.Y)};
    // Built anew for each node, because placing a sign changes the fields that the next one would
    // start from.
    XVisualVector v(metric);
    v.ShowVectorMarkExtend(&place, sign, scale, 0, mix);
  });
  return 1;
}

int VectorNode(void* context, const POLYDATAEX* data, const char* parameters, float scale) {
  return VectorNodeMixed(static_cast<TPaintMetric*>(context), data, Sign(parameters), scale, nullptr);
}

// Device counterpart of VectorNode. Nodes runs in device mode, where parts of a single point get
// no sign and nodes with helper points far out of range are left out.
int pmetVectorNode(void* context, const POLYDATAEX* data, const char* parameters, float scale) {
  auto* metric = static_cast<TPaintMetric*>(context);
  if (!metric || !data || !parameters) return 0;
  DRAWPOINT two[2];
  int32_t count = 2;
  POLYDATAEX place = PlaceData(data, two, &count);
  Nodes(data, true, [&](const DRAWPOINT& at, const DRAWPOINT& toward) {
    two[0] = at, two[1] = toward;
    XVisualVector v(metric);
    v.pmetShowVectorMark(&place, Sign(parameters), scale, 0, nullptr);
  });
  return 1;
}

}  // namespace kst
