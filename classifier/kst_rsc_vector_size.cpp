// The size of a vector sign from its subjects (texts measured by their
// height and length, or by an object's value), the subjects of a vector
// sign by place, and turning a point about a centre. Everything is read
// within the sign's own length.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_bytes.h"
#include "classifier/kst_rsc_sign_measures.h"

namespace kst {

namespace {

constexpr uint32_t kImageScaleCode = 31001;

// One subject of a vector sign: its head, parameters and points.
struct Subject {
  // Layout of a subject: a 4-byte head (kind, image, 16-bit parameter length), the parameters, a
  // 4-byte point count and 8 bytes a point. With 60 parameter bytes and 2 points, Size gives 4 +
  // 60 + 4 + 16 = 84. Offsets for Word, Byte and Half count from the head, so the parameters begin
  // at 4.
  const char* head = nullptr;
  size_t parms = 0;      // parameter bytes
  uint32_t points = 0;   // point count
  const char* pointData = nullptr;
  size_t Size() const { return 4 + parms + 4 + 8 * size_t(points); }
  int Kind() const { return uint8_t(head[0]); }
  int Image() const { return uint8_t(head[1]); }
  // A word at an offset from the head, 0 past the parameters.
  int32_t Word(size_t at) const { return at + 4 <= 4 + parms ? int32_t(rsc::Get32(head + at)) : 0; }
  uint8_t Byte(size_t at) const { return at < 4 + parms ? uint8_t(head[at]) : 0; }
  uint16_t Half(size_t at) const { return at + 2 <= 4 + parms ? rsc::Get16(head + at) : 0; }
  // X and Y do not test the index: i must be below points.
  double X(uint32_t i) const { return double(int32_t(rsc::Get32(pointData + 8 * size_t(i)))); }
  double Y(uint32_t i) const { return double(int32_t(rsc::Get32(pointData + 8 * size_t(i) + 4))); }
};

// The subjects of a vector sign, within its stored length.
class Subjects {
 public:
  // Keeps a pointer to the sign, not a copy, so the sign must outlive this object. Its Length word
  // must be readable; Count is read only when the length covers the whole header.
  explicit Subjects(const IMGVECTOREX* v) : p_(reinterpret_cast<const char*>(v)) {
    length_ = size_t(std::max<int32_t>(v->Length, 0));
    count_ = length_ >= sizeof(IMGVECTOREX) ? std::max<int32_t>(v->Count, 0) : 0;
  }
  // Subject number n (from 0); false when it is missing or runs past the sign.
  bool At(int n, Subject* s) const {
    if (n < 0 || n >= count_) return false;
    // Subjects vary in size, so number n is reached by walking over those before it, with the same
    // tests for the ones passed by.
    size_t at = sizeof(IMGVECTOREX);
    for (int i = 0;; ++i) {
      if (at + 4 > length_) return false;
      Subject cur;
      cur.head = p_ + at;
      cur.parms = rsc::Get16(p_ + at + 2);
      if (at + 4 + cur.parms + 4 > length_) return false;
      cur.points = rsc::Get32(p_ + at + 4 + cur.parms);
      // Dividing the bytes left avoids an overflow that multiplying a huge count by 8 could bring;
      // the test before it keeps the subtraction from wrapping. With 100 bytes left, at most 12
      // points pass.
      if (cur.points > (length_ - at - 8 - cur.parms) / 8) return false;
      cur.pointData = p_ + at + 8 + cur.parms;
      if (i == n) {
        *s = cur;
        return true;
      }
      at += cur.Size();
    }
  }
  template <class F>
  void ForEach(F&& f) const {
    // Stops at the first subject that runs past the sign; those before it have already been handed
    // to f.
    size_t at = sizeof(IMGVECTOREX);
    for (int i = 0; i < count_; ++i) {
      if (at + 8 > length_) return;
      Subject cur;
      cur.head = p_ + at;
      cur.parms = rsc::Get16(p_ + at + 2);
      if (at + 4 + cur.parms + 4 > length_) return;
      cur.points = rsc::Get32(p_ + at + 4 + cur.parms);
      if (cur.points > (length_ - at - 8 - cur.parms) / 8) return;
      cur.pointData = p_ + at + 8 + cur.parms;
      f(cur);
      at += cur.Size();
    }
  }

 private:
  const char* p_;
  size_t length_ = 0;
  int count_ = 0;
};

struct Extents {
  // Left at these zeros the box would include the origin, so the caller starts it from a real
  // point.
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  void Take(double x, double y) {
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
};

// A measure held in the int32 range (extents of corrupted signs overflow).
int32_t Held(double v) { return std::isfinite(v) ? int32_t(std::clamp(v, -2147483647.0, 2147483647.0)) : 0; }

bool CircleKind(int kind) { return kind == 6 || kind == 7 || kind == 64 || kind == 65; }
bool ArcKind(int kind) { return kind == 66 || kind == 67 || kind == 70; }

// The text a text subject shows: the object's value of its semantic, or
// its own text.
std::string SubjectText(const Subject& s, const RscObjectSemantics* semantics, TMapRsc* rsc) {
  // Word gives 0 when the parameters are too short to hold the code, and the subject's own text is
  // used then, as it is when the object has no such value.
  uint32_t code = uint32_t(s.Word(36));
  if (semantics && code) {
    if (const RscSemanticValue* value = semantics->FindCode(code)) {
      if (rsc && rsc->IsActive() && rsc->GetSemType(code) == 16 && !(s.Byte(35) & 2)) {
        const char* name = rsc->GetSemValueName(code, uint32_t(value->LongValue()));
        return name ? std::string(name, strnlen(name, 255)) : std::string();
      }
      char buffer[256] = {};
      int n = value->StringValue(buffer, int(sizeof(buffer)));
      return std::string(buffer, size_t(std::clamp(n, 0, 255)));
    }
  }
  // The text begins 40 bytes from the head and may lack a closing zero, so its length is bounded
  // by the parameters as well as by 255.
  if (4 + s.parms <= 40) return {};
  return std::string(s.head + 40, strnlen(s.head + 40, std::min<size_t>(255, 4 + s.parms - 40)));
}

}  // namespace

// Answers 0 only for a null argument or a Length below 4. The extents are gathered in the sign's
// own units and scaled at the end, by b along X and by a along Y.
int rscGetVectorSize(const IMGVECTOREX* vector, IMAGESIZE* size, const RscObjectSemantics* semantics, TMapRsc* rsc) {
  if (!vector || !size || vector->Length < 4) return 0;
  std::memset(size, 0, sizeof(*size));
  // Header words past a short record read as 0.
  IMGVECTOREX h{};
  std::memcpy(&h, vector, std::min<size_t>(size_t(vector->Length), sizeof(h)));
  h.Length = vector->Length;
  if (size_t(h.Length) < sizeof(IMGVECTOREX)) h.Count = 0;
  float a = 1, b = 1;
  // The differences are taken in 64 bits, since two int32 bounds can lie further apart than int32
  // holds. A size of 0 borrows the other axis's scale, and a size set over an empty range leaves
  // 1: VSize 200 over 0 to 100 with HSize 0 gives 2 for both.
  const bool hasA = h.VSize != 0 && int64_t(h.VMax) - h.VMin >= 1;
  const bool hasB = h.HSize != 0 && int64_t(h.HMax) - h.HMin > 0;
  if (hasB) b = float(h.HSize) / float(int64_t(h.HMax) - h.HMin);
  if (hasA)
    a = float(h.VSize) / float(int64_t(h.VMax) - h.VMin);
  else if (h.VSize == 0)
    a = hasB ? b : 1;
  if (!hasB && h.HSize == 0) b = a;
  size->Flags = int32_t((h.Static & 1) | 4);

  Subjects subjects(vector);
  Subject first;
  // Without a usable first subject there is nothing to measure: the stored Extent goes out as the
  // height and the other measures stay 0.
  if (h.Count <= 0 || !subjects.At(0, &first) || first.parms < 4 || first.points == 0) {
    size->Height = h.Extent;
    return 1;
  }
  Extents e;
  {
    // The box starts from the first point rather than from 0. Circle and arc kinds have the base
    // PosH, PosV taken off, which brings them into the frame of the kinds read as stored.
    double x = first.X(0), y = first.Y(0);
    if (CircleKind(first.Kind()) || ArcKind(first.Kind())) x -= h.PosH, y -= h.PosV;
    e = Extents{x, x, y, y};
  }
  subjects.ForEach([&](const Subject& s) {
    const int kind = s.Kind();
    if (CircleKind(kind)) {
      if (s.points < 2) return;
      // Point 0 is the centre and point 1 a pair of extents, the larger of which serves as radius:
      // centre (100, 50) with extents (20, 30) and no base takes X 70 to 130 and Y 20 to 80.
      double cx = s.X(0) - h.PosH, cy = s.Y(0) - h.PosV;
      double r = std::max(s.X(1), s.Y(1));
      e.Take(cx - r, cy - r);
      e.Take(cx + r, cy + r);
      return;
    }
    if (ArcKind(kind)) {
      for (uint32_t i = 2; i < 4 && i < s.points; ++i) e.Take(s.X(i) - h.PosH, s.Y(i) - h.PosV);
      return;
    }
    if ((kind == 68 || kind == 69) && s.points >= 1) {
      // A character byte counts as one text height in width. This branch does not return, so the
      // text's points are taken below as well, even when the text is empty.
      std::string text = SubjectText(s, semantics, rsc);
      if (!text.empty()) {
        double height = (s.Byte(35) & 1) ? 0 : double(s.Word(16));
        double px = s.X(0), py = s.Y(0);
        double qx = s.points >= 2 ? s.X(1) : px;
        double width = height * double(text.size()) / a;
        double start = px;
        // With scale 1, height 100 and 5 bytes the width is 500; between X 0 and 1000 the text
        // starts at 250 for case 6, at 500 for case 2 and at 0 otherwise.
        switch (s.Half(24) & 6) {
          case 6: start = (px + qx) * 0.5 - width * 0.5; break;
          case 2: start = qx - width; break;
          default: break;
        }
        e.Take(start, py - height / b);
        e.Take(start + width, py + height / b);
      }
    }
    for (uint32_t i = 0; i < s.points; ++i) e.Take(s.X(i), s.Y(i));
  });
  // The offsets tell how far the origin lies inside the box: X from -50 to 150 at scale 2 gives
  // OffsetA 100 and Length 400.
  size->Height = Held(double(h.Extent) * b);
  size->OffsetA = Held(-e.minX * b);
  size->Length = Held((e.maxX - e.minX) * b);
  size->OffsetB = Held(-e.minY * a);
  size->Extent = Held((e.maxY - e.minY) * a);
  if (semantics) {
    if (const RscSemanticValue* scale = semantics->FindCode(kImageScaleCode)) {
      double value = scale->DoubleValue();
      // The value is a percentage, so 150 enlarges by 1.5. One outside 5 to 2000 is ignored rather
      // than clamped, and Height is not scaled.
      if (value >= 5 && value <= 2000) {
        double f = value / 100;
        size->OffsetA = Held(size->OffsetA * f);
        size->OffsetB = Held(size->OffsetB * f);
        size->Length = Held(size->Length * f);
        size->Extent = Held(size->Extent * f);
      }
    }
  }
  return 1;
}

// Places count from 1; 0, a negative place or one past the last subject answers 0.
int rscGetVectorElementIdent(const IMGVECTOREX* vector, int place) {
  Subject s;
  if (!vector || !Subjects(vector).At(place - 1, &s)) return 0;
  return s.Image();
}

// The pointer leads into the sign itself and holds only as long as the sign does; the 16-bit
// parameter length stands in the two bytes before it.
const char* rscGetVectorElementParam(const IMGVECTOREX* vector, int place) {
  Subject s;
  if (!vector || !Subjects(vector).At(place - 1, &s)) return nullptr;
  return s.head + 4;
}

// With sine 1 and cosine 0, the point (1, 0) about the origin goes to (0, -1). The centre is read
// before the point is written, so both may be the same object. A pair whose squares do not add up
// to 1 also changes the distance.
int rscTurnPoint(const DOUBLEPOINT* centre, DOUBLEPOINT* point, double sine, double cosine) {
  if (!centre || !point) return 0;
  const double dx = point->X - centre->X, dy = point->Y - centre->Y;
  const double cx = centre->X, cy = centre->Y;
  point->X = cx + dy * sine + dx * cosine;
  point->Y = cy + dy * cosine - dx * sine;
  return 1;
}

int TMapRsc::TurnPoint(const DOUBLEPOINT* centre, DOUBLEPOINT* point, double sine, double cosine) {
  return rscTurnPoint(centre, point, sine, cosine);
}

}  // namespace kst
