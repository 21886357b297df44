/*
 * Draws and hit-tests polylines dressed with signs: element 0 runs on the whole object, 1 and 2
 * mark its start and end, 3 and 4 sit at the ends of segments, and 5 and 6 repeat along them. The
 * entry points turn either record form into a head and an element list. Decorator::Run then
 * converts micrometres to pixels and places the repeated signs either continuously across vertices
 * or fitted to each segment. Screen and device drawing share this path but differ in unit
 * conversion, limits and function tables. A head whose mode is 255 gets the chosen mode written
 * back into it.
 */
#include "render/kst_decorate_line.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/kst_font_table.h"
#include "platform/kst_gdi.h"
#include "render/kst_compound.h"
#include "render/kst_hit_test.h"
#include "render/kst_line_point.h"
#include "render/kst_paint_metric.h"
#include "render/kst_sign_tables.h"

namespace kst {

namespace {

// Byte offsets, because the atomic accessors below address the two shared fields through raw
// pointers and make no assumption about the record's alignment.
constexpr size_t kStepBOffset = offsetof(IMGDECORHEAD, StepB);
constexpr size_t kModeOffset = offsetof(IMGDECORHEAD, Mode);
// Nested decorated lines (an element that is itself one) stop here.
constexpr int kMaxDepth = 8;
// Raised around each nested sign call and lowered after it, by drawing and hit testing alike;
// being per thread, parallel drawings do not use up each other's depth.
thread_local int depth = 0;

// Copies the bytes, since a field may lie at an address that is not a multiple of 4.
int32_t Int(const char* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
uint16_t Word(const char* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
// Clamps before the cast, because converting a double outside the int32_t range is undefined;
// mirrored points such as 2Q - P can leave that range.
int32_t Coord(double v) { return static_cast<int32_t>(std::clamp(v, -2147483647.0, 2147483647.0)); }
// Truncates toward zero (2.9 gives 2), turns NaN into 0 and limits the result to 4.0e18, which
// still fits in int64_t.
int64_t Trunc64(double v) { return v == v ? static_cast<int64_t>(std::clamp(v, -4.0e18, 4.0e18)) : 0; }
bool Same(const DRAWPOINT& a, const DRAWPOINT& b) { return a.X == b.X && a.Y == b.Y; }

// The stored mode and step B: written by the drawing that chooses the
// mode while other documents may read the same classifier record, so each
// is one atomic store and each reader loads it once.
uint8_t LoadMode(const IMGDECORHEAD* head) {
  return __atomic_load_n(reinterpret_cast<const uint8_t*>(head) + kModeOffset, __ATOMIC_RELAXED);
}
void StoreMode(IMGDECORHEAD* head, uint8_t mode) {
  __atomic_store_n(reinterpret_cast<uint8_t*>(head) + kModeOffset, mode, __ATOMIC_RELAXED);
}
int32_t LoadStepB(const IMGDECORHEAD* head) {
  const char* p = reinterpret_cast<const char*>(head) + kStepBOffset;
  // A four-byte atomic access needs an aligned address; at other addresses the value is put
  // together from single-byte loads.
  if (reinterpret_cast<uintptr_t>(p) % alignof(int32_t) == 0)
    return __atomic_load_n(reinterpret_cast<const int32_t*>(p), __ATOMIC_RELAXED);
  uint8_t b[4];
  for (int i = 0; i < 4; ++i) b[i] = __atomic_load_n(reinterpret_cast<const uint8_t*>(p) + i, __ATOMIC_RELAXED);
  int32_t v;
  std::memcpy(&v, b, 4);
  return v;
}
void StoreStepB(IMGDECORHEAD* head, int32_t value) {
  char* p = reinterpret_cast<char*>(head) + kStepBOffset;
  if (reinterpret_cast<uintptr_t>(p) % alignof(int32_t) == 0) {
    __atomic_store_n(reinterpret_cast<int32_t*>(p), value, __ATOMIC_RELAXED);
    return;
  }
  uint8_t b[4];
  std::memcpy(b, &value, 4);
  for (int i = 0; i < 4; ++i) __atomic_store_n(reinterpret_cast<uint8_t*>(p) + i, b[i], __ATOMIC_RELAXED);
}

// The head's fields as one drawing uses them.
struct Head {
  uint32_t length;
  int32_t startOffset, offset, endOffset, stepA, stepB;
  uint8_t mode;
};
// Takes one snapshot for the whole drawing, so a mode or step B stored by another thread meanwhile
// cannot change the course of this one. The four bytes at offset 8 are not used.
Head ReadHead(const IMGDECORHEAD* h) {
  const char* p = reinterpret_cast<const char*>(h);
  Head r;
  std::memcpy(&r.length, p, 4);
  r.startOffset = Int(p + 4);
  r.offset = Int(p + 12);
  r.endOffset = Int(p + 16);
  r.stepA = Int(p + 20);
  r.stepB = LoadStepB(h);
  r.mode = LoadMode(h);
  return r;
}

bool Usable(const POLYDATAEX* data) { return data && data->Points && data->PolyCounts && data->Count > 0; }

// The first of up to `look` points from q[from] on (stepping by `dir`,
// bounded by [0, n)) more than one pixel from `at` in x or in y; the last
// point looked at when none is.
DRAWPOINT DirectionPoint(const DRAWPOINT* q, int32_t n, int32_t from, int dir, int look, const DRAWPOINT& at) {
  // Read before the loop checks its bounds, so `from` must be a valid index. With `at` (0,0) and
  // points (1,1), (1,0), (5,0) the result is (5,0); nearer points would give a direction made
  // mostly of rounding.
  DRAWPOINT last = q[from];
  for (int k = 0, i = from; k < look && i >= 0 && i < n; ++k, i += dir) {
    last = q[i];
    if (std::abs(static_cast<int64_t>(q[i].X) - at.X) > 1 || std::abs(static_cast<int64_t>(q[i].Y) - at.Y) > 1)
      return q[i];
  }
  return last;
}

// The drawing of one call on the screen or a device.
class Decorator {
 public:
  // Prepares local_, a one-part copy of the object that keeps its other attributes but takes its
  // points from two_. Since local_ points into this same instance, a copied or moved Decorator
  // would draw from the old one's points. `data` must not be null.
  Decorator(TPaintMetric* metric, const POLYDATAEX* data, IMGDECORHEAD* record, const DecorElements& elements,
            float scale, const VECTORMIX* mix, bool device)
      : m_(metric), data_(data), record_(record), el_(elements.e), scale_(scale), mix_(mix), device_(device) {
    // Pixels per micrometre at the sign scale; used for the screen only, as devices convert
    // through Metric2Device.
    d_ = HorPixelInMeter / 1000000.0 * scale;
    local_ = *data;
    local_.Count = 1;
    local_.Points = two_;
    local_.PolyCounts = &two_count_;
    local_.Texts = nullptr;
    local_.IsMetric = 0;
    local_.Flags = static_cast<uint8_t>(data->Flags & ~POLYDATA_MULTIPOLYGON);
    local_.DX = local_.DY = 0;
  }

  void Run() {
    const Head h = ReadHead(record_);
    // Lengths 8 to 12 draw nothing on either target; a length below 8 stops only a device.
    if (device_ ? h.length < 13 : (h.length >= 8 && h.length <= 12)) return;
    // Element 0 comes first, so the signs are painted over it, and it receives the caller's object
    // with all its parts.
    if (el_[0].present) DrawOn(0, data_);
    const bool has1 = el_[1].present, has2 = el_[2].present, has3 = el_[3].present, has4 = el_[4].present;
    const bool hasA = el_[5].present, hasB = el_[6].present;
    if ((has1 || has2) && !StartAndEnd(has1, has2)) return;
    // Below a tenth of the scale only element 0 and the start and end signs appear; the spacing
    // work is left out.
    if (scale_ < 0.1f) return;
    // Lengths.
    const int64_t m1 = device_ ? I(1000) : Trunc64(1000 * d_ + 0.5);
    margin_ = device_ ? 0 : Trunc64(15000 * d_);
    L3_ = has3 ? I(el_[3].Param(12)) : 0;
    // The screen takes the larger of two stored lengths. Param gives 0 for an element too short to
    // hold the second, so the first then decides.
    L4_ = has4 ? (device_ ? I(el_[4].Param(12)) : std::max(I(el_[4].Param(12)), I(el_[4].Param(48)))) : 0;
    // Offsets lie along the segment: a negative one (which would place
    // signs before its start, without bound) counts as 0.
    o_ = std::max<int64_t>(0, I(h.offset));
    e_ = std::max<int64_t>(0, I(h.endOffset));
    startOffset_ = std::max(0.0, Real(h.startOffset));
    // Steps of the repeated signs.
    const int64_t s = std::max<int64_t>(device_ ? 2 : 1, I(h.stepA));
    int64_t aSize = 1;
    double stepA, stepB, base;
    if (hasA) {
      int32_t a = el_[5].Param(12);
      // On a device a value of 99 or less at offset 12 is not used as the size; the one at offset
      // 36 replaces it.
      if (device_ && a <= 99) a = el_[5].Param(36);
      aSize = std::max<int64_t>(1, I(a));
      stepA = stepB = static_cast<double>(s);
      base = static_cast<double>(s);
    } else {
      // Without sign A the step A of 1 only keeps later divisions and the fallback for step B away
      // from 0.
      stepA = 1.0, stepB = 0, base = 0;
    }
    uint8_t mode = h.mode;
    // 255 means not yet chosen. Continuous placement needs no segment-end signs and a sign A under
    // one millimetre: at 0.004 pixels per micrometre the limit is 4, and an A of 900 micrometres
    // gives 3, so mode 1 is taken. In a record that the caller keeps, the choice holds for later
    // drawings at other scales too.
    if (mode == 255) {
      mode = !has3 && !has4 && aSize < m1 && (hasA || hasB) ? 1 : 0;
      StoreMode(record_, mode);
      if (!hasB) StoreStepB(record_, 0);
    }
    double period = 0;
    if (hasB) {
      const double b = Real(h.stepB);
      // A step B of 0 or less falls back to step A. Steps of 10 and 6 then make a period of 16,
      // the distance from one A to the next.
      stepB = b > 0 ? b : stepA;
      period = static_cast<double>(std::max<int64_t>(1, Trunc64(base + stepB)));
    }
    aSize_ = aSize;
    if (mode == 1) Continuous(hasA, hasB, s, stepA, stepB);
    else PerSegment(hasA, hasB, stepA, stepB, period);
  }

 private:
  // Micrometres to whole pixels, truncated, and not truncated.
  int64_t I(int32_t v) const {
    // Goes through float on devices, so results there may differ by a pixel from the same sum done
    // in double.
    if (device_) return Trunc64(static_cast<float>(m_->Metric2Device(v)) * scale_);
    return Trunc64(static_cast<double>(v) * d_);
  }
  double Real(int32_t v) const {
    if (device_) return static_cast<double>(m_->Metric2Device(v)) * scale_;
    return static_cast<double>(v) * d_;
  }

  // Element `i` on the object or on the two-point line a -> b.
  void DrawOn(int i, const POLYDATAEX* on) {
    const DecorElement& e = el_[i];
    if (!e.present || e.number > LastFuncNumber || depth >= kMaxDepth) return;
    ++depth;
    // With a mix the mixing entry is tried first; when it returns 0, or there is no mix, the
    // element's plain function from the screen or device table draws it.
    if (!(mix_ && (device_ ? pmetDrawElementMixed : ScreenDrawElementMixed)(e.number, m_, on, e.params, e.bytes,
                                                                          scale_, mix_)))
      CallStoredSign(device_ ? FillFunc : MainFunc, e.number, m_, on, e.params, e.bytes, scale_);
    --depth;
  }
  void Draw(int i, const DRAWPOINT& a, const DRAWPOINT& b) {
    if (!el_[i].present) return;
    // two_ and local_ are reused for each sign, so the points and the bounding frame must both be
    // set anew before the call.
    two_[0] = a, two_[1] = b;
    local_.Border = FRAME{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
    DrawOn(i, &local_);
  }

  // The start sign on the first part and the end sign on the last; false
  // when a negative point count ends the drawing.
  bool StartAndEnd(bool start, bool end) {
    // The start sign is drawn as soon as its part is reached, so a negative count in a later part
    // stops the end sign but not the start sign.
    const DRAWPOINT* p = data_->Points;
    const DRAWPOINT* lastPart = nullptr;
    int32_t lastCount = 0;
    bool first = true;
    for (int32_t part = 0; part < data_->Count; ++part) {
      const int32_t n = data_->PolyCounts[part];
      if (n < 0) return false;
      const DRAWPOINT* q = p;
      // Moves past the part before the short-part test, so that a skipped part of one point still
      // uses up its point.
      p += n;
      if (n < 2) continue;
      if (first && start) {
        DRAWPOINT toward = DirectionPoint(q, n, 1, 1, 3, q[0]);
        // The search covered points 1 to 3; if all lie within a pixel of the start, point 4 gives
        // the direction when there is one.
        if (!(std::abs(static_cast<int64_t>(toward.X) - q[0].X) > 1 ||
              std::abs(static_cast<int64_t>(toward.Y) - q[0].Y) > 1) &&
            n > 4)
          toward = q[4];
        Draw(1, q[0], toward);
      }
      first = false;
      lastPart = q, lastCount = n;
    }
    if (end && lastPart) {
      const DRAWPOINT& pl = lastPart[lastCount - 1];
      const DRAWPOINT pk = DirectionPoint(lastPart, lastCount, lastCount - 2, -1, 3, pl);
      // Mirrors the earlier point about the end so that the sign points outward: an end at (100,0)
      // reached from (90,0) aims at (110,0).
      Draw(2, pl, DRAWPOINT{Coord(2.0 * pl.X - pk.X), Coord(2.0 * pl.Y - pk.Y)});
    }
    return true;
  }

  // The picture (screen) or page (devices) grown far enough that no sign
  // placed beyond it reaches it; signs of the continuous mode beyond it are
  // passed over by whole pairs.
  void FarFrame(double* l, double* t, double* r, double* b) const {
    double w = m_->GetDrawSize()[0], h = m_->GetDrawSize()[1];
    if (device_) {
      HDC dc = m_->GetCurrentDC();
      const int pw = dc ? GetDeviceCaps(dc, kHorzRes) : 0, ph = dc ? GetDeviceCaps(dc, kVertRes) : 0;
      if (pw > 0 && ph > 0) w = pw, h = ph;
    }
    // With no known size nothing can be ruled out, so the frame becomes practically endless.
    if (w <= 0 || h <= 0) {
      *l = *t = -1e18, *r = *b = 1e18;
      return;
    }
    // Eight times 15 mm, held between 4096 and 65536 pixels: a margin of 60 gives 480 and is
    // raised to 4096. Devices convert the 15 mm here because their margin_ is 0.
    const double far = std::clamp(8.0 * static_cast<double>(device_ ? I(15000) : margin_), 4096.0, 65536.0);
    *l = -far, *t = -far, *r = w + far, *b = h + far;
  }

  // Keeps the spacing running across vertices: u is the distance walked since the last sign and
  // `step` the distance that must lie before the next. With a step of 10 and a segment of 25,
  // signs fall at 0, 10 and 20, u ends at 5, and the next segment has its first sign at 5.
  void Continuous(bool hasA, bool hasB, int64_t s, double stepA, double stepB) {
    // Every slot step is at least one pixel: a step of 0 would never end
    // the placement of a segment.
    int slotSign[2];
    int64_t slotStep[2];
    if (hasA) {
      slotSign[0] = 5, slotStep[0] = Trunc64(stepA);
      slotSign[1] = hasB ? 6 : 5, slotStep[1] = hasB ? Trunc64(stepB) : Trunc64(stepA);
    } else {
      // Sign B alone fills both slots and is spaced by the head's step A, not by its step B.
      slotSign[0] = slotSign[1] = 6, slotStep[0] = slotStep[1] = s;
    }
    // A device stops here, while the screen goes on because elements 3 and 4 can still be drawn at
    // the segment ends.
    if (device_ && !hasA && !hasB) return;
    slotStep[0] = std::max<int64_t>(1, slotStep[0]);
    slotStep[1] = std::max<int64_t>(1, slotStep[1]);
    double fl, ft, fr, fb;
    FarFrame(&fl, &ft, &fr, &fb);
    const DRAWPOINT* p = data_->Points;
    for (int32_t part = 0; part < data_->Count; ++part) {
      const int32_t n = data_->PolyCounts[part];
      // A negative or too large count ends the whole drawing, not only this part.
      if (n < 0 || n > kDecorPartPoints) return;
      const DRAWPOINT* q = p;
      p += n;
      if (n < 2) continue;
      int slot = 0;
      int64_t step = slotStep[0];
      // Starting with a full step already walked puts the first sign exactly on the part's first
      // point.
      int64_t u = step;
      for (int32_t k = 0; k + 1 < n; ++k) {
        const DRAWPOINT P = q[k], Q = q[k + 1];
        // A repeated point has no direction and would make G 0, which is a divisor below; u stays
        // as it was.
        if (Same(P, Q)) continue;
        const double dx = static_cast<double>(Q.X) - P.X, dy = static_cast<double>(Q.Y) - P.Y;
        const int64_t G = Trunc64(std::sqrt(dx * dx + dy * dy) + 0.5);
        // Lies one segment length beyond Q, so that a sign standing exactly on Q still gets a
        // direction.
        const DRAWPOINT toward{Coord(2.0 * Q.X - P.X), Coord(2.0 * Q.Y - P.Y)};
        int64_t R = G;
        if (el_[3].present && L3_ < G) {
          Draw(3, P, toward);
          // What element 3 leaves of the segment; it decides only whether element 4 fits and does
          // not move the repeated signs.
          R = G - L3_;
        }
        // The part of the segment inside the far frame, as distances from P.
        double tIn = 0, tOut = static_cast<double>(G);
        Span(P, dx, dy, static_cast<double>(G), fl, ft, fr, fb, &tIn, &tOut);
        const int64_t pair = slotStep[0] + slotStep[1];
        int64_t H = G;
        // H is the length left to walk and h2 the length left after the next sign. As each step is
        // at least 1, H shrinks from sign to sign and the loop ends.
        while (u + H >= step) {
          int64_t h2 = u + H - step;
          const int64_t at = G - h2;
          if ((at < tIn || at > tOut) && h2 > 2 * pair) {
            const double gap = at < tIn ? tIn - static_cast<double>(at) : static_cast<double>(h2);
            // Jumping by whole pairs keeps both the spacing and the turn of A and B. One pair is
            // held back so the jump stays short of the frame: with pairs of 20 and the frame 1000
            // ahead, 49 pairs are passed and the walk resumes at 980.
            const int64_t pairs = std::min<int64_t>(Trunc64(gap / static_cast<double>(pair)) - 1, h2 / pair - 1);
            if (pairs > 0) h2 -= pairs * pair;
          }
          const int64_t pos = G - h2;
          if (pos >= tIn && pos <= tOut) {
            const int64_t ex = static_cast<int64_t>(Q.X) - P.X, ey = static_cast<int64_t>(Q.Y) - P.Y;
            const DRAWPOINT c{Coord(static_cast<double>(P.X + ex * pos / G)),
                              Coord(static_cast<double>(P.Y + ey * pos / G))};
            Draw(slotSign[slot], c, toward);
          }
          // Taken from the slot just used, before the switch: step A separates an A from the
          // following B, and step B a B from the following A.
          step = slotStep[slot];
          slot ^= 1;
          u = 0;
          H = h2;
        }
        // The rest of the segment counts toward the next sign, which may lie several short
        // segments further on.
        u += H;
        if (el_[4].present && L4_ < R) Draw(4, Q, toward);
      }
      // The step after the last sign carries over to the next part.
      slotStep[0] = step;
    }
  }

  // Clips the segment against the frame and gives the inside stretch as distances from its start,
  // widened by 2 pixels for rounding. A start 100 pixels left of the frame and a run to the right
  // give tIn = 98. A segment wholly outside gets tIn greater than tOut, so no position passes the
  // test.
  static void Span(const DRAWPOINT& s, double dx, double dy, double length, double l, double t, double r, double b,
                   double* tIn, double* tOut) {
    const double len = std::sqrt(dx * dx + dy * dy);
    const double ux = len > 0 ? dx / len : 0, uy = len > 0 ? dy / len : 0;
    double t0 = 0, t1 = length;
    // A negative pp means the line enters across this edge and raises t0, a positive one means it
    // leaves and lowers t1. At 0 it runs parallel to the edge and qq alone tells the side.
    auto clip = [&](double pp, double qq) {
      if (pp == 0) return qq >= 0;
      const double v = qq / pp;
      if (pp < 0) {
        if (v > t1) return false;
        t0 = std::max(t0, v);
      } else {
        if (v < t0) return false;
        t1 = std::min(t1, v);
      }
      return true;
    };
    if (clip(-ux, s.X - l) && clip(ux, r - s.X) && clip(-uy, s.Y - t) && clip(uy, b - s.Y)) {
      *tIn = t0 - 2, *tOut = t1 + 2;
    } else {
      *tIn = length + 1, *tOut = -1;
    }
  }

  // Screen: the picture widened by the margin. Devices draw signs outside
  // the page too, as far as the far frame.
  bool InsidePicture(const DRAWPOINT& c) const {
    if (device_) return c.X >= farL_ && c.X <= farR_ && c.Y >= farT_ && c.Y <= farB_;
    const int32_t* size = m_->GetDrawSize();
    const double mg = static_cast<double>(margin_);
    return c.X > -mg && c.X < size[0] + mg && c.Y > -mg && c.Y < size[1] + mg;
  }

  // Lays out each segment by itself and stretches the steps so that whole signs fill it, where
  // Continuous lets the spacing run over the vertices. Sign B appears here only together with A.
  void PerSegment(bool hasA, bool hasB, double stepA, double stepB, double period) {
    const int32_t* size = m_->GetDrawSize();
    // Must come before the first InsidePicture call, which on a device reads these four members.
    FarFrame(&farL_, &farT_, &farR_, &farB_);
    const DRAWPOINT* p = data_->Points;
    for (int32_t part = 0; part < data_->Count; ++part) {
      const int32_t n = data_->PolyCounts[part];
      if (n < 0 || n > kDecorPartPoints) return;
      const DRAWPOINT* q = p;
      p += n;
      if (n < 2) continue;
      bool firstSegment = true;
      for (int32_t k = 0; k + 1 < n; ++k) {
        const DRAWPOINT P = q[k], Q = q[k + 1];
        // Only a segment with both ends beyond the same picture side is dropped; one that might
        // cross the picture is kept.
        if (!device_ && ((P.X < 0 && Q.X < 0) || (P.X >= size[0] && Q.X >= size[0]) || (P.Y < 0 && Q.Y < 0) ||
                         (P.Y >= size[1] && Q.Y >= size[1])))
          continue;
        const double adx = std::fabs(static_cast<double>(Q.X) - P.X), ady = std::fabs(static_cast<double>(Q.Y) - P.Y);
        const double M = std::max(adx, ady), N = std::min(adx, ady);
        const double sum = (M + 1) * (M + 1) + N * N;
        int64_t K = 0;
        float F = 1.0f;
        if (sum >= 0.001) {
          K = Trunc64(std::sqrt(sum));
          // Turns a distance along the line into steps along its longer axis. From (0,0) to
          // (30,40), sum is 2581, K is 50 and F is 41/50 = 0.82, so a distance of 25 becomes step
          // 20.
          F = static_cast<float>((M + 1) / static_cast<double>(K));
        }
        // An over-long segment gets no signs, those at its ends included, which bounds the work of
        // the loop below.
        if (K > kDecorSegmentPixels) continue;
        const DRAWLINE line{P, Q};
        auto point = [&](double x) { return FindPointOnLine(&line, static_cast<int32_t>(Trunc64(x * F))); };
        int64_t R = K, Nn;
        double x0;
        // The run begins at the head's offset when element 3 or an offset exists, else behind the
        // start sign on a first segment, else at the segment's own start.
        if (el_[3].present || o_ > 0) {
          if (el_[3].present && L3_ < K) {
            Draw(3, P, Q);
            R = K - L3_;
          }
          x0 = static_cast<double>(o_);
          Nn = std::max<int64_t>(0, K - o_);
        } else if (firstSegment && el_[1].present) {
          x0 = startOffset_;
          Nn = std::max<int64_t>(0, Trunc64(static_cast<double>(K) - x0));
        } else {
          x0 = 0, Nn = K;
        }
        const double Np = static_cast<double>(std::max<int64_t>(0, Nn - e_));
        double v = stepA, w = stepB;
        int64_t count = 0;
        if (hasA && !hasB) {
          count = Trunc64(Np / stepA);
          // A length of 95 with a step of 10 holds 9 steps, widened to about 10.56. With fewer
          // than two the step stays as given.
          if (count >= 2) v = Np / static_cast<double>(count);
        } else if (hasA && hasB) {
          const int64_t U = Trunc64(Np) / std::max<int64_t>(1, Trunc64(period));
          if (U > 0) {
            const double r = Np - static_cast<double>(U) * period;
            double den;
            // A remainder longer than step A has room for one more A. With steps 10 and 6, a
            // length of 45 holds two periods and leaves 13, so five signs are laid; 40 leaves 8,
            // so four.
            if (r > stepA) den = static_cast<double>(U) * period + stepA, count = 2 * U + 1;
            else den = static_cast<double>(U) * period, count = 2 * U;
            const double ratio = Np / den;
            v = stepA * ratio;
            w = stepB * ratio;
            // Half of what step A gained, in whole pixels, moves the first sign inward. For a
            // length of 40 the ratio is 40/32 = 1.25, step A becomes 12.5 and the shift is 1.
            const double shift = std::trunc((v - std::trunc(stepA)) * 0.5);
            if (shift > 0) x0 += shift;
          } else {
            count = Trunc64(Np / stepA);
            // Less than one period never shows two A signs in a row without the B between them.
            if (count >= 2) count = 1;
          }
        }
        if (hasA) {
          // A segment too short for a whole step still gets one sign if the sign itself fits.
          if (count <= 0) count = Np >= static_cast<double>(aSize_) ? 1 : 0;
          double x = x0;
          DRAWPOINT c = point(x);
          while (count > 0) {
            // A sign outside the picture is not drawn but still counts and advances x, so the
            // places of the others do not depend on the view. With steps 12.5 and 7.5 from 1, A,
            // B, A, B fall at 1, 13.5, 21 and 33.5.
            if (InsidePicture(c)) Draw(5, c, Q);
            x += v;
            if (x > Np) break;
            --count;
            c = point(x);
            if (!hasB) continue;
            if (count <= 0) break;
            if (InsidePicture(c)) Draw(6, c, Q);
            x += w;
            if (x > Np) break;
            --count;
            c = point(x);
          }
        }
        const DRAWPOINT toward{Coord(2.0 * Q.X - P.X), Coord(2.0 * Q.Y - P.Y)};
        if (el_[4].present && L4_ < (device_ ? Trunc64(Np) : R)) Draw(4, Q, toward);
        firstSegment = false;
        // The last processed segment's steps serve the following parts.
        stepA = std::max(v, 1.0), stepB = w;
      }
    }
  }

  TPaintMetric* m_;
  const POLYDATAEX* data_;
  IMGDECORHEAD* record_;
  const DecorElement* el_;
  float scale_;
  const VECTORMIX* mix_;
  bool device_;
  double d_ = 0;
  // All in pixels, set by Run before either placement method starts, since both rely on them
  // without checks.
  int64_t margin_ = 0, L3_ = 0, L4_ = 0, o_ = 0, e_ = 0, aSize_ = 1;
  double startOffset_ = 0;
  double farL_ = 0, farT_ = 0, farR_ = 0, farB_ = 0;
  DRAWPOINT two_[2]{};
  int32_t two_count_ = 2;
  // Passed by address to each sign's function and valid only during that call, as the next sign
  // overwrites it.
  POLYDATAEX local_{};
};

// Returns 1 once the arguments are usable, even if Run then finds nothing to draw; 0 means only
// that the arguments were refused.
int Draw(TPaintMetric* metric, const POLYDATAEX* data, IMGDECORHEAD* head, const DecorElements& elements,
         float scale, const VECTORMIX* mix, bool device) {
  if (!metric || !Usable(data) || !head) return 0;
  Decorator(metric, data, head, elements, scale, mix, device).Run();
  return 1;
}

// Trusts the record's own length as the end of the list, so the caller must know that this many
// bytes are there; DecorateRecordFits checks exactly that.
DecorElements ElementsOf(const IMGDECORHEAD* record) {
  const char* p = reinterpret_cast<const char*>(record);
  uint32_t length;
  std::memcpy(&length, p, 4);
  if (length < sizeof(IMGDECORHEAD)) return DecorElements{};
  return ReadDecorElements(p + sizeof(IMGDECORHEAD), p + length);
}

DecorElements OldElementsOf(const IMGDECORATELINE* record) {
  const char* p = reinterpret_cast<const char*>(record);
  uint32_t length;
  std::memcpy(&length, p, 4);
  if (length < sizeof(IMGDECORATELINE)) return DecorElements{};
  return ReadDecorElements(p + sizeof(IMGDECORATELINE), p + length);
}

// The lengths of the first five elements as stored.
uint64_t FirstFiveLengths(const IMGDECORATELINE* record) {
  const char* p = reinterpret_cast<const char*>(record);
  uint32_t length;
  std::memcpy(&length, p, 4);
  const char* end = p + length;
  const char* at = p + sizeof(IMGDECORATELINE);
  uint64_t sum = 0;
  for (int i = 0; i < 5 && at + 4 <= end; ++i) {
    const uint16_t l = Word(at);
    // Added before the bounds test, so a length that overruns the record still counts in the sum
    // and can make OldDecorateHead report that nothing is drawn.
    sum += l;
    if (l < 4 || at + l > end) break;
    at += l;
  }
  return sum;
}

}  // namespace

int32_t DecorElement::Param(size_t offset) const {
  // Offsets count from behind the element's 4-byte head. A field not wholly inside the parameters
  // reads as 0, which callers take as no length.
  if (!params || offset + 4 > bytes) return 0;
  return Int(params + offset);
}

// Walks elements that start with a 2-byte length, counting itself, and a 2-byte number. The
// results point into the record, which must outlive them.
DecorElements ReadDecorElements(const char* begin, const char* end) {
  DecorElements out;
  const char* at = begin;
  for (int i = 0; i < kDecorElements && begin && end > begin && at + 4 <= end; ++i) {
    const uint16_t length = Word(at);
    // An element must lie wholly within the record; one that does not,
    // and everything after it, is absent.
    if (length < 4 || length > end - at) break;
    DecorElement& e = out.e[i];
    // A bare 4-byte element is a placeholder: it stays absent but keeps its index. Lengths 4 and
    // 20 leave e[0] absent and give e[1] 16 parameter bytes.
    if (length >= 5) {
      e.present = true;
      e.number = Word(at + 2);
      e.params = at + 4;
      e.bytes = length - 4u;
    }
    at += length;
  }
  return out;
}

bool DecorateRecordFits(const char* parameters, size_t length) {
  if (!parameters || length < sizeof(IMGDECORHEAD)) return false;
  uint32_t own;
  std::memcpy(&own, parameters, 4);
  // An own length smaller than the head is accepted here; ElementsOf then returns an empty list.
  return own <= length;
}

bool DecorateOldRecordFits(const char* parameters, size_t length) {
  if (!parameters || length < sizeof(IMGDECORATELINE)) return false;
  uint32_t own;
  std::memcpy(&own, parameters, 4);
  return own <= length;
}

// Builds a new-style head from an old record; its offsets stay 0. `draws` receives whether the
// stored element lengths pass the size test and may be null when the caller has no use for it.
IMGDECORHEAD OldDecorateHead(const IMGDECORATELINE* record, const DecorElements& elements, bool* draws) {
  IMGDECORHEAD h{};
  uint32_t length;
  int32_t step;
  std::memcpy(&length, record, 4);
  std::memcpy(&step, reinterpret_cast<const char*>(record) + 4, 4);
  h.Length = length + 24;
  // The old step is the gap behind the sign, so the size of sign A is added: a step of 2000 and a
  // size of 500 give StepA 2500 and StepB 2000. The sum is done in 64 bits and clamped so it
  // cannot overflow.
  const int64_t a = elements.e[5].present ? static_cast<int64_t>(step) + elements.e[5].Param(12) : step;
  h.StepA = static_cast<int32_t>(std::clamp<int64_t>(a, INT32_MIN, INT32_MAX));
  h.StepB = step;
  // Leaves the choice of mode to Run, which stores it into this temporary head, so an old record
  // is never written and chooses again at each drawing.
  h.Mode = 255;
  if (draws) *draws = FirstFiveLengths(record) < static_cast<uint64_t>(length) + 16;
  return h;
}

int DecorateLine(TPaintMetric* metric, const POLYDATAEX* data, IMGDECORHEAD* head, const DecorElements& elements,
                 float scale, const VECTORMIX* mix) {
  return Draw(metric, data, head, elements, scale, mix, false);
}

int pmetDecorateLine(TPaintMetric* metric, const POLYDATAEX* data, IMGDECORHEAD* head, const DecorElements& elements,
                     float scale, const VECTORMIX* mix) {
  return Draw(metric, data, head, elements, scale, mix, true);
}

// The classifier's record receives the chosen mode: it is the caller's
// memory, written only through the atomic stores above.
int DecorateVectorLineMix(TPaintMetric* metric, const POLYDATAEX* data, const IMGDECORHEAD* record, float scale,
                          const VECTORMIX* mix) {
  if (!record) return 0;
  return DecorateLine(metric, data, const_cast<IMGDECORHEAD*>(record), ElementsOf(record), scale, mix);
}
int DecorateVectorLineEx(TPaintMetric* metric, const POLYDATAEX* data, const IMGDECORHEAD* record, float scale) {
  return DecorateVectorLineMix(metric, data, record, scale, nullptr);
}
int DecorateVectorLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGDECORATELINE* record, float scale) {
  if (!record) return 0;
  const DecorElements elements = OldElementsOf(record);
  bool draws = false;
  IMGDECORHEAD head = OldDecorateHead(record, elements, &draws);
  if (!draws) return 0;
  return DecorateLine(metric, data, &head, elements, scale, nullptr);
}

int pmetDecorateVectorLineMixed(TPaintMetric* metric, const POLYDATAEX* data, const IMGDECORHEAD* record,
                                float scale, const VECTORMIX* mix) {
  if (!record) return 0;
  return pmetDecorateLine(metric, data, const_cast<IMGDECORHEAD*>(record), ElementsOf(record), scale, mix);
}
int pmetDecorateVectorLineEx(TPaintMetric* metric, const POLYDATAEX* data, const IMGDECORHEAD* record, float scale) {
  return pmetDecorateVectorLineMixed(metric, data, record, scale, nullptr);
}
int pmetDecorateVectorLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGDECORATELINE* record,
                           float scale) {
  if (!record) return 0;
  const DecorElements elements = OldElementsOf(record);
  bool draws = false;
  IMGDECORHEAD head = OldDecorateHead(record, elements, &draws);
  if (!draws) return 0;
  return pmetDecorateLine(metric, data, &head, elements, scale, nullptr);
}

// Returns 1 at the first hit. Element 0 is tested as a plain line of the metric's test size, not
// by its own shape; after it come the start and end signs, while the repeated and segment-end
// signs take no part.
int TestDecorateLine(TPaintMetric* metric, const POLYDATAEX* data, const IMGDECORHEAD* head,
                     const DecorElements& elements, float scale) {
  if (!data || !head || !data->Points || !data->PolyCounts) return 0;
  uint32_t length;
  std::memcpy(&length, head, 4);
  if (length >= 8 && length <= 12) return 0;
  const DecorElement* el = elements.e;
  if (el[0].present && el[0].number <= LastFuncNumber && metric) {
    XTestLine t;
    t.TestWidth = metric->GetTestWidth();
    t.TestHeight = metric->GetTestHeight();
    t.TestLineOneImage(data);
    if (t.Result) return 1;
  }
  if (!el[1].present && !el[2].present) return 0;
  DRAWPOINT two[2];
  int32_t count = 2;
  POLYDATAEX local = *data;
  local.Points = two;
  local.PolyCounts = &count;
  local.Count = 1;
  local.Texts = nullptr;
  local.Flags = static_cast<uint8_t>(data->Flags & ~POLYDATA_MULTIPOLYGON);
  // Sets up the two-point object as drawing does and uses the same depth counter, so a decorated
  // line nested in its own signs ends here as well.
  auto test = [&](const DecorElement& e, const DRAWPOINT& a, const DRAWPOINT& b) {
    if (!e.present || depth >= kMaxDepth) return 0;
    two[0] = a, two[1] = b;
    local.Border = FRAME{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
    ++depth;
    const int r = CallStoredSign(TestTable, e.number, metric, &local, e.params, e.bytes, scale);
    --depth;
    return r;
  };
  const DRAWPOINT* p = data->Points;
  for (int32_t part = 0; part < data->Count; ++part) {
    const int32_t n = data->PolyCounts[part];
    if (n < 0) return 0;
    const DRAWPOINT* q = p;
    p += n;
    if (n < 2) continue;
    if (test(el[1], q[0], q[1])) return 1;
    const DRAWPOINT& pl = q[n - 1];
    // The same outward mirroring as for the drawn end sign, but taken from the point directly
    // before the end.
    if (test(el[2], pl, DRAWPOINT{Coord(2.0 * pl.X - q[n - 2].X), Coord(2.0 * pl.Y - q[n - 2].Y)})) return 1;
  }
  return 0;
}

int TestDecorateLineEx(TPaintMetric* metric, const POLYDATAEX* data, const IMGDECORHEAD* record, float scale) {
  if (!record) return 0;
  return TestDecorateLine(metric, data, record, ElementsOf(record), scale);
}

int TestDecorateLineOld(TPaintMetric* metric, const POLYDATAEX* data, const IMGDECORATELINE* record, float scale) {
  if (!record) return 0;
  const DecorElements elements = OldElementsOf(record);
  const IMGDECORHEAD head = OldDecorateHead(record, elements, nullptr);
  return TestDecorateLine(metric, data, &head, elements, scale);
}

}  // namespace kst
