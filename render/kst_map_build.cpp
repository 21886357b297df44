// Stored metric to picture points: one object of one sheet becomes the
// integer picture polygon of the point buffer, with its part texts, its
// picture frame and the current scale, by the converter of its storage
// kind, directly, turned, reprojected point by point or from geodetic
// coordinates. Every count, offset and text length is checked against the
// record's length before it is read.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "geodesy/kst_translate.h"
#include "objects/kst_objdesc.h"
#include "render/kst_map_place.h"
#include "render/kst_paint_seams.h"
#include "render/kst_render_seams.h"

namespace kst {

namespace {

// Applied before the tenths factor: ten times this is 62914560, which still fits an int32.
constexpr double kDoubleClamp = 6291456.0;
// In a plain double metric, an x above this ends the whole metric rather than being a point.
constexpr double kEndMark = 500000000.0;
// Run asks the buffer for no more points than this; a metric that could hold more is built with
// its first part only.
constexpr int kMaxBufferPoints = 4194304;
constexpr uint32_t kRecordLimit = 0x2000000;  // largest metric record, exclusive
constexpr uint32_t kMultiMark = 0x70707070;
// Stands in for the label of a float title whose record stops before the text.
const char kUnknownText[] = "?";

// A double as a float, limited to the float range.
float ToFloat(double v) {
  if (!(v == v)) return 0.0f;
  return static_cast<float>(std::clamp(v, -3.4e38, 3.4e38));
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. NaN gives 0.
double R(double v) {
  if (!(v == v)) return 0;
  return std::trunc(v > 0 ? v + 0.5 : v - 0.5);
}
// Limiting comes before the cast because casting a double outside the int32 range is undefined.
int32_t ToPicture(double v) { return static_cast<int32_t>(std::clamp(R(v), -kPictureLimit, kPictureLimit)); }

enum class Kind { Double, Float, Short, Long };

struct Form {
  Kind kind;
  int size;  // bytes per point
  bool height;
};

// A mark not listed here is read as two int32 values per point.
Form FormOf(uint32_t k) {
  switch (k) {
    case 0x7FF87FF8: return {Kind::Double, 24, true};
    case 0x7FFC7FFC: return {Kind::Double, 16, false};
    case 0x7FF97FF9: return {Kind::Float, 12, true};
    case 0x7FFD7FFD: return {Kind::Float, 8, false};
    case 0x7FFB7FFB: return {Kind::Short, 8, true};
    case 0x7FFF7FFF: return {Kind::Short, 4, false};
    case 0x7FFA7FFA: return {Kind::Long, 12, true};
    default: return {Kind::Long, 8, false};
  }
}

// Copied bytewise because labels of any length stand between the parts, so later values need not
// be aligned.
template <class T>
T Read(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

namespace {

// The state of one conversion.
struct Converter {
  // BuildMetric fills this struct by position, so a field added or moved here needs the same
  // change in its initialiser.
  TMapPlace& place;
  TMap& map;
  const FVSPR& header;
  const uint8_t* rec;
  uint32_t length;
  uint16_t flags;
  Form form;
  double ox, oy;       // sheet origin, stored units
  double u, mx, my;    // metres per unit, map origin
  bool turn, reproject, geodetic, realGeo;
  double g;            // hundredths factor of int32 metrics
  double textFactor;   // tenths of a pixel for multi-part labels
  // Also serves the geodetic conversion; when it is null, Point takes the stored values as plane
  // ones.
  TTranslate* other;   // the map's transformer while reprojecting
  double firstX = 0, firstY = 0;  // first point, for the first-segment direction

  // Points the record's length could hold in its kind.
  int PointLimit() const {
    // Flag 0x01 selects a 32-bit count at offset 12, otherwise a 16-bit one at 14. It is only
    // tested for zero: the limit comes from the bytes, so 176 bytes at 16 per point give 10.
    // Counts and labels take bytes too, so this is an upper bound for all parts together.
    uint32_t first = (flags & 0x01) ? Read<uint32_t>(rec + 12) : Read<uint16_t>(rec + 14);
    if (!first || length < 16) return 0;
    return static_cast<int>(std::min<uint32_t>((length - 16) / static_cast<uint32_t>(form.size), INT32_MAX));
  }

  // Picture point of a stored point; false when it cannot be converted.
  bool Point(double x, double y, DRAWPOINT& out, double* planeX = nullptr, double* planeY = nullptr) {
    const double kx = place.GetHorPixInUnit(), ky = place.GetVerPixInUnit();
    const double offY = place.GetListHorOffset(), offX = place.GetListVerOffset();
    double X = x * g, Y = y * g;
    // Reprojection is tested first and wins over the geodetic branch. Geographic maps only add the
    // sheet origin, while others go to metres first: stored 1000 with origin 500, unit 0.1 and map
    // origin 2000 gives 2150.
    if (reproject && other) {
      if (realGeo) {
        X = X + ox;
        Y = Y + oy;
        place.TranslatePointFromMapGeo(X, Y, *other);
      } else {
        X = (X + ox) * u + mx;
        Y = (Y + oy) * u + my;
        place.TranslatePointFromMap(X, Y, *other);
      }
    } else if (geodetic && other) {
      double b = x, l = y;
      other->BL2XY(b, l);
      X = b;
      Y = l;
    }
    // Handed out before the finite test, so the caller gets the plane values even when the point
    // fails. Whoever passes planeX must pass planeY as well.
    if (planeX) *planeX = X, *planeY = Y;
    if (!std::isfinite(X) || !std::isfinite(Y)) return false;
    double px, py;
    if (!turn) {
      // Stored X runs upwards and Y to the right, while picture y runs down, hence the swap and
      // the subtraction. Y 200 at 0.5 with offset 30 gives px 70; X 100 at 0.5 with offset 400
      // gives py 350.
      px = Y * kx - offY;
      py = offX - X * ky;
    } else {
      // Scaling comes before the turn and the offsets after it, so the offsets are in turned
      // picture pixels.
      DOUBLEPOINT v{X * ky, Y * kx}, t;
      place.Turn(v, t);
      px = t.Y - offY;
      py = offX - t.X;
    }
    if (form.kind == Kind::Double && !turn) {
      px = std::clamp(px, -kDoubleClamp, kDoubleClamp) * textFactor;
      py = std::clamp(py, -kDoubleClamp, kDoubleClamp) * textFactor;
    }
    out.X = ToPicture(px);
    out.Y = ToPicture(py);
    return true;
  }

  void Coordinates(const uint8_t* p, double& x, double& y) const {
    switch (form.kind) {
      case Kind::Double: x = Read<double>(p), y = Read<double>(p + 8); break;
      case Kind::Float: x = Read<float>(p), y = Read<float>(p + 4); break;
      // Short coordinates are unsigned, so 0xFFFF is 65535 and not -1; the Long kind is signed.
      case Kind::Short: x = Read<uint16_t>(p), y = Read<uint16_t>(p + 2); break;
      case Kind::Long: x = Read<int32_t>(p), y = Read<int32_t>(p + 4); break;
    }
  }

  // Fills the buffer part by part and returns 1 when done, also for a record that ends early; -2
  // when the point buffer was too small, with what fitted kept; and 0 when there is no buffer or
  // the first part has no points.
  int Run(TMapMetricMemory& buffer, POLYDATAEX& data) {
    const int local = header.Local & 0xF;
    const bool texts = local == kLocalTitle || local == kLocalMixed;
    int polyLimit = buffer.GetGlobalPolyLimit();
    int parts = Read<uint16_t>(rec + 8) + 1;
    // When the part count does not fit the buffer, only the first part is built.
    if (parts >= polyLimit) parts = 1;
    const int need = PointLimit();
    if (buffer.GetGlobalPointLimit() < need) {
      if (need > kMaxBufferPoints || !buffer.GetPolyData(std::min(need, kMaxBufferPoints), parts)) parts = 1;
    }
    // Asked for only after the possible growth above, so that the pointers belong to the buffer as
    // it now stands.
    DRAWPOINT* pts = buffer.GetGlobalPointArea();
    int32_t* counts = buffer.GetGlobalPolyArea();
    char** textArea = buffer.GetGlobalTextArea();
    data.Points = pts;
    data.PolyCounts = counts;
    data.Texts = textArea;
    if (!pts || !counts) {
      data.Count = 0;
      return 0;
    }
    if (textArea) textArea[0] = nullptr;
    const int room0 = buffer.GetGlobalPointLimit();
    const int textLimit = buffer.GetGlobalTextLimit();
    data.Count = parts;
    data.IsMetric = 1;
    // Short metrics keep 16-bit counts even with flag 0x01; such a count sits in the upper half of
    // its four-byte word, hence pos + 2 below.
    const bool large = (flags & 0x01) && form.kind != Kind::Short;
    uint32_t pos = 12;
    int written = 0, used = 0, result = 1;
    for (int part = 0; part < parts; ++part) {
      if (pos + 4 > length) break;
      int32_t m = large ? Read<int32_t>(rec + pos) : Read<uint16_t>(rec + pos + 2);
      pos += 4;
      // BuildMetric handles a zero count word of the original record itself; this catches a zero
      // first count in a smoothed metric, or a 16-bit zero beside a non-zero half.
      if (part == 0 && m == 0) return 0;
      if (m < 0) break;
      const int room = room0 - used;
      if (room <= 0) {
        result = -2;
        break;
      }
      // Points present in the record.
      int64_t available = (length - pos) / static_cast<uint32_t>(form.size);
      // The count in the record is not relied on: pos is at most length here, and no more points
      // are taken than the remaining bytes hold.
      int take = static_cast<int>(std::min<int64_t>(m, available));
      bool cut = false;
      if (take > room) {
        // With room for 100 points and a part of 500, a double or float part keeps 4 points and an
        // integer part 100; both lead to -2.
        take = form.kind == Kind::Double || form.kind == Kind::Float ? std::min(room, 4) : room;
        cut = true;
      }
      DRAWPOINT* out = pts + used;
      int n = 0;
      bool ended = false;
      // Set when a part starts with points that were not converted; they are filled in once a
      // later point has a position.
      int pendingFirst = -1;
      if ((form.kind == Kind::Long || form.kind == Kind::Short) && !turn && !reproject && !geodetic) {
        // Integer points on an unturned plane: always finite, no height and
        // no first-segment direction, the scale and offsets read once.
        const double kx = place.GetHorPixInUnit(), ky = place.GetVerPixInUnit();
        const double offY = place.GetListHorOffset(), offX = place.GetListVerOffset();
        const uint8_t* p = rec + pos;
        const int size = form.size;
        for (int i = 0; i < take; ++i, p += size) {
          double x, y;
          Coordinates(p, x, y);
          const double X = x * g, Y = y * g;
          out[i].X = ToPicture(Y * kx - offY);
          out[i].Y = ToPicture(offX - X * ky);
        }
        // With n at take, the general loop below has nothing left to do.
        n = take;
      }
      for (int i = n; i < take; ++i) {
        const uint8_t* p = rec + pos + static_cast<uint32_t>(i) * form.size;
        double x, y;
        Coordinates(p, x, y);
        // The part that holds the mark is still counted, with the points before it, and Run then
        // returns 1 without reading further parts.
        if (form.kind == Kind::Double && !turn && !reproject && !geodetic && x > kEndMark) {
          ended = true;
          break;
        }
        if (form.kind == Kind::Float && !turn && !reproject && (x < -2e7 || x > 2e7 || y > 4e7)) {
          // Not converted: the point repeats its neighbour.
          if (n > 0)
            out[n] = out[n - 1];
          else
            pendingFirst = n;
          ++n;
          continue;
        }
        double planeX = 0, planeY = 0;
        // A point that fails repeats the one before it instead of being dropped, so the part's
        // count still matches the record.
        if (!Point(x, y, out[n], &planeX, &planeY)) out[n] = n > 0 ? out[n - 1] : DRAWPOINT{0, 0};
        if (pendingFirst >= 0) {
          // If points 0 and 1 were out of range and point 2 converts, both take the position of
          // point 2.
          for (int k = 0; k < n; ++k) out[k] = out[n];
          pendingFirst = -1;
        }
        // The height of the object is that of the very first point; later heights are skipped over
        // by the point size.
        if (part == 0 && i == 0 && form.height) {
          if (form.kind == Kind::Double) {
            double h = Read<double>(p + 16);
            // Unturned, a height beyond 1e30 either way, or NaN, becomes -111111; turned, it is
            // only limited to the float range.
            data.Height = turn || (h >= -1e30 && h <= 1e30) ? ToFloat(h) : -111111.0f;
          } else if (form.kind == Kind::Float) {
            data.Height = Read<float>(p + 8);
          }
        }
        if (part == 0 && i < 2 && !turn && (form.kind == Kind::Double || form.kind == Kind::Float)) {
          // First-segment direction from the first two points.
          double sx = reproject || geodetic ? planeX : x * g, sy = reproject || geodetic ? planeY : y * g;
          // Differences are scaled but not offset, and X is reversed as in Point: from (100, 50)
          // to (80, 90) at one pixel per unit gives DY 20 and DX 40, down and to the right.
          if (i == 0) {
            firstX = sx, firstY = sy;
          } else {
            data.DY = ToFloat((firstX - sx) * place.GetVerPixInUnit());
            data.DX = ToFloat((sy - firstY) * place.GetHorPixInUnit());
          }
        }
        ++n;
      }
      counts[written] = n;
      used += n;
      ++written;
      if (ended) {
        data.Count = written;
        return 1;
      }
      if (take < m && !cut) {
        // The record ends inside the part: keep what was read.
        data.Count = written;
        return result;
      }
      // The product needs 64 bits, as a 31-bit count times 24 bytes passes 32. The step uses m and
      // not take, so after a cut the position still lands on the part's label.
      const uint64_t next = uint64_t{pos} + uint64_t(m) * uint64_t(form.size);
      pos = next > length ? length : static_cast<uint32_t>(next);
      if (texts) {
        if (pos >= length) {
          if (form.kind == Kind::Float && textArea && part < textLimit) textArea[part] = const_cast<char*>(kUnknownText);
          data.Count = written;
          return 1;
        }
        // A label is a length byte, the text and one closing byte. With the length byte at 100 and
        // a length of 5, the text is 101 to 105 and byte 106 must still be in the record, or the
        // label is null. The text is not copied, so the metric must stay in memory as long as the
        // result is used.
        const uint8_t len = rec[pos];
        if (textArea && part < textLimit)
          textArea[part] = pos + 1 + len < length ? reinterpret_cast<char*>(const_cast<uint8_t*>(rec + pos + 1)) : nullptr;
        // This may step past the end; the test at the top of the loop then stops before the next
        // count is read.
        pos += 1 + len + 1;
      } else if (textArea && part < textLimit) {
        textArea[part] = nullptr;
      }
      // Checked only after the label, so a shortened part still gets its text.
      if (cut) {
        data.Count = written;
        return -2;
      }
    }
    if (written < parts) {
      data.Count = written;
      if (result == 1 && written < parts) result = written > 0 && used >= room0 ? -2 : 1;
    }
    return result;
  }
};

}  // namespace

// Gathers origins, units and flags, smooths the line if wanted, computes the frame, and lets
// Converter::Run make the points; label alignment and the multipolygon entries follow because they
// need the finished counts. Results are those of Run, and an exception anywhere inside gives 0.
int TMapPlace::BuildMetric(TMap& map, int sheet, FVSPR* headerIn, LONGMETRIC& metric, TMapMetricMemory& buffer,
                           int textFlag) {
  try {
    if (!headerIn) return 0;
    POLYDATAEX* data = buffer.GetPolyDataAndClear();
    if (!data) return 0;
    const uint8_t* rec = reinterpret_cast<const uint8_t*>(&metric);
    const uint32_t length = Read<uint32_t>(rec + 4);
    const uint16_t metricFlags = Read<uint16_t>(rec + 10);
    // Sixteen bytes cover the head and the first count word read below; the upper bound keeps sums
    // of 32-bit offsets from wrapping.
    if (length < 16 || length >= kRecordLimit) return 0;
    const MapViewAccess& maps = MapViews();
    const bool installed = MapViewsInstalled();
    double ox = 0, oy = 0, u = 1, mx = 0, my = 0;
    if (installed) {
      if (!maps.getListOrigin(map, sheet, ox, oy)) ox = oy = 0;
      u = maps.getMetInDis(map);
      maps.getMapOrigin(map, mx, my);
    }
    const MapMetricAccess& metrics = MapMetrics();
    const bool realGeo = metrics.isRealGeo && metrics.isRealGeo(map);
    // A copy, because reprojection overwrites the frame and the caller's header must keep the
    // stored one.
    FVSPR header = *headerIn;
    const int local = header.Local & 0xF;
    // Display splines (smoothing of lines and areas), when built.
    const LONGMETRIC* source = &metric;
    bool plane = false;
    // Only lines and areas are smoothed. Flag 0x02 wins over 0x04, and a null result leaves the
    // original metric in use.
    if (!GetHideSplineFlag() && (local == kLocalLine || local == kLocalSquare) && metrics.buildSpline) {
      int mode = metricFlags & 0x02 ? 2 : metricFlags & 0x04 ? 4 : 0;
      if (mode) {
        if (const LONGMETRIC* smooth = metrics.buildSpline(map, sheet, header, metric, mode, realGeo, &plane)) {
          source = smooth;
        }
      }
    }
    if (metricFlags & 0x10) data->Flags |= POLYDATA_UNICODE;
    TTranslate* other = installed ? maps.getTranslate(map) : nullptr;
    const bool reproject = IsReprojection() && other;
    if (reproject) {
      // The frame in the view's plane metres, through its corners.
      auto corner = [&](double x, double y) {
        double X = x + ox, Y = y + oy;
        if (realGeo) {
          TranslatePointFromMapGeo(X, Y, *other);
        } else {
          X = X * u + mx;
          Y = Y * u + my;
          TranslatePointFromMap(X, Y, *other);
        }
        return DOUBLEPOINT{X, Y};
      };
      DOUBLEPOINT a = corner(header.X1, header.Y1), b = corner(header.X2, header.Y2);
      // After reprojection any of the four corners may be an extreme, so an area takes the minimum
      // and maximum over all of them; other objects keep their two corners in stored order.
      if (local == kLocalSquare) {
        DOUBLEPOINT c = corner(header.X1, header.Y2), d = corner(header.X2, header.Y1);
        header.X1 = TruncatePicture(std::min({a.X, b.X, c.X, d.X}));
        header.Y1 = TruncatePicture(std::min({a.Y, b.Y, c.Y, d.Y}));
        header.X2 = TruncatePicture(std::max({a.X, b.X, c.X, d.X}));
        header.Y2 = TruncatePicture(std::max({a.Y, b.Y, c.Y, d.Y}));
      } else {
        header.X1 = TruncatePicture(a.X);
        header.Y1 = TruncatePicture(a.Y);
        header.X2 = TruncatePicture(b.X);
        header.Y2 = TruncatePicture(b.Y);
      }
    }
    data->ShowScale = GetHorizontalDrawScale() != 0 ? GetMapScale() / GetHorizontalDrawScale() : 0;
    const double kx = GetHorPixInUnit(), ky = GetVerPixInUnit();
    const double offY = GetListHorOffset(), offX = GetListVerOffset();
    if (!TurnIsActive()) {
      // The frame gets one pixel more on each side, and the X limits swap because picture y runs
      // down: X 100 to 200 at scale 1 with offset 500 gives 299 to 401.
      data->Border.X1 = TruncatePicture(header.Y1 * kx - offY - 1);
      data->Border.Y1 = TruncatePicture(offX - header.X2 * ky - 1);
      data->Border.X2 = TruncatePicture(header.Y2 * kx - offY + 1);
      data->Border.Y2 = TruncatePicture(offX - header.X1 * ky + 1);
    } else {
      DFRAME f{header.X1 * ky, header.Y1 * kx, header.X2 * ky, header.Y2 * kx}, t;
      TurnFrame(f, t);
      data->Border.X1 = static_cast<int32_t>(R(t.Y1 - offY - 1));
      data->Border.Y1 = static_cast<int32_t>(R(offX - t.X2 - 1));
      data->Border.X2 = static_cast<int32_t>(R(t.Y2 - offY + 1));
      data->Border.Y2 = static_cast<int32_t>(R(offX - t.X1 + 1));
    }
    // An object without points stands at the centre of its frame.
    if (Read<int32_t>(rec + 12) == 0) {
      if (!buffer.GetGlobalPointArea() || !buffer.GetGlobalPolyArea()) return 0;
      data->Points = buffer.GetGlobalPointArea();
      data->PolyCounts = buffer.GetGlobalPolyArea();
      data->Texts = buffer.GetGlobalTextArea();
      data->Count = 1;
      // The object passes as one part of one point, so users of the result need no special case
      // for it.
      data->PolyCounts[0] = 1;
      if (data->Texts) data->Texts[0] = nullptr;
      if (!TurnIsActive()) {
        data->Points[0].Y = ToPicture(offX - (double(header.X1) + header.X2) * 0.5 * ky);
        data->Points[0].X = ToPicture((double(header.Y1) + header.Y2) * 0.5 * kx - offY);
      } else {
        DOUBLEPOINT v{(double(header.X1) + header.X2) * 0.5 * ky, (double(header.Y1) + header.Y2) * 0.5 * kx}, t;
        Turn(v, t);
        data->Points[0].X = static_cast<int32_t>(R(t.Y - offY));
        data->Points[0].Y = static_cast<int32_t>(R(offX - t.X));
      }
      return 1;
    }
    const uint8_t* src = reinterpret_cast<const uint8_t*>(source);
    // A smoothed metric has not passed the length test above, so its length is capped here and
    // checked for the minimum next.
    const uint32_t srcLength = source == &metric ? length : std::min(Read<uint32_t>(src + 4), kRecordLimit - 1);
    if (srcLength < 16) return 0;
    // Layout bits such as 0x01, 0x20 and 0x1000 must come from the record that is actually read;
    // 0x10, 0x40 and 0x80 are taken from the original metric.
    const uint16_t srcFlags = Read<uint16_t>(src + 10);
    const Form form = FormOf(Read<uint32_t>(src));
    // Offset 8 holds the number of parts after the first, so 1 or more means at least two parts.
    const bool textTenths = form.kind == Kind::Double && textFlag && local == kLocalTitle && Read<uint16_t>(src + 8) >= 1 &&
                            !TurnIsActive();
    // A smoothed metric of a geodetic map holds plane metres of the map:
    // no origin or unit applies, and a reprojection starts from the plane.
    const bool planeMetres = realGeo && (plane || (srcFlags & 0x20));
    Converter c{*this, map, header, src, srcLength, srcFlags, form, planeMetres ? 0 : ox, planeMetres ? 0 : oy,
                planeMetres ? 1 : u, planeMetres ? 0 : mx, planeMetres ? 0 : my, TurnIsActive() != 0,
                reproject, false, realGeo && !planeMetres, 1.0, textTenths ? 10.0 : 1.0, other, 0, 0};
    // Left out while reprojecting, since that branch starts from the geographic values itself.
    if (form.kind == Kind::Double && !reproject && realGeo && !plane && !(srcFlags & 0x20)) c.geodetic = true;
    // A stored 12345 then means 123.45.
    if (form.kind == Kind::Long && (srcFlags & 0x1000)) c.g = 0.01;
    if (textTenths) data->Flags |= POLYDATA_TENTHS;
    int result = c.Run(buffer, *data);
    if (result == 0) return 0;
    // Puts the first point of the second part at the picture x of the very first point: with 2
    // points in part 0, point 2 takes the x of point 0.
    if ((metricFlags & 0x40) && (local == kLocalTitle || local == kLocalVector) && data->Count >= 2)
      data->Points[data->PolyCounts[0]].X = data->Points[0].X;
    // The entries go behind the part counts in the same array, at most one per part, so twice the
    // count has to fit the limit.
    if ((metricFlags & 0x80) && data->Count < buffer.GetGlobalPolyLimit() / 2 && length >= 40) {
      // The multipolygon block ends the record: marker, entry bytes c, the
      // entries, then the tail marker, c + 24 and eight zero bytes.
      const uint32_t whole = Read<uint32_t>(rec + length - 12);
      // For three entries c is 12 and the block 36 bytes. In a record of 200 it starts at 164,
      // with entries at 172, the tail marker at 184 and the size at 188. Both markers and both
      // sizes must agree, so that ordinary record data is not taken for a block.
      if (Read<uint32_t>(rec + length - 16) == kMultiMark && whole >= 24 && whole <= length - 16) {
        const uint32_t start = length - whole;
        const int32_t c = Read<int32_t>(rec + start + 4);
        if (Read<uint32_t>(rec + start) == kMultiMark && c >= 0 && static_cast<uint32_t>(c) + 24 == whole) {
          int entries = std::min<int>(data->Count, c / 4);
          std::memcpy(data->PolyCounts + data->Count, rec + start + 8, static_cast<size_t>(entries) * 4);
          data->Flags |= POLYDATA_MULTIPOLYGON;
        }
      }
    }
    return result;
  } catch (...) {
    return 0;
  }
}

// Builds the same points with the turn switched off for the duration of the call. BuildMetric lets
// no exception out, so the old state is put back on every path; until then this object must not be
// used for another conversion.
int TMapPlace::BuildMetricForSeek(TMap& map, int sheet, FVSPR& header, LONGMETRIC& metric, TMapMetricMemory& buffer) {
  const int32_t active = turnActive_;
  turnActive_ = 0;
  int result = BuildMetric(map, sheet, &header, metric, buffer, 0);
  turnActive_ = active;
  return result;
}

}  // namespace kst
