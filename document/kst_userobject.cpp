/*
 * Brings caller geometries and map objects to picture pixels and hands them to the document's
 * painter with a chosen sign. Caller points pass through the plane into the areas of the paint
 * control's buffer; the polygon passed on only points into them, so it has to be drawn before the
 * next build refills them. A map object ends in the same painter call, but BuildMetric fills the
 * buffer, under the view lock. Offsets become pixel shifts first and are added to finished points.
 * Viewport origin and text alpha are changed around a painter call and set again after it.
 */
#include "document/kst_userobject.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "document/kst_doccoords.h"
#include "document/kst_mappaint_scope.h"
#include "kstmap/signrecords.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_gdi.h"

namespace kst {
namespace {

// In a caller's description 255 asks for the object's own sign; the caller's Mode still applies,
// and the first four bytes at Parm, if given, are a colour.
enum : int { kTextSign = 142, kTextSign2 = 152, kLineSign = 128, kCompoundSign = 147, kOwnSign = 255 };
enum : int { kCopyPen = 13 };
constexpr double kFrameMargin = 64;  // pixels

// The sign a map object is drawn with: the caller's, its classifier sign,
// its own graphic description (or the description's first element in the
// caller's colour) or a cyan line. `store` keeps the parameters it points
// to.
PAINTPARM MapObjectSign(TObjectInfo& object, const PAINTPARM* given, std::vector<char>& store) {
  // The result still points to the caller's parameters here and `store` stays empty, so those
  // parameters must live until the drawing is done.
  if (given && given->Image != kOwnSign) return *given;
  int32_t mode = given ? given->Mode : kCopyPen;
  const bool hasColour = given && given->Parm;
  // -1 stands for "no colour given"; a caller that passes -1 itself gets the object's own colours
  // too.
  int32_t colour = -1;
  if (hasColour) std::memcpy(&colour, given->Parm, sizeof colour);
  const FVSPR& head = *object.Head();
  // A classifier code wins over the object's own description. The parameters are two words, colour
  // then code: colour 255 with code 37 gives {255, 37}, and without a colour {-1, 37}.
  if (head.Code) {
    store.resize(2 * sizeof(int32_t));
    const int32_t words[2] = {colour, head.Code};
    std::memcpy(store.data(), words, sizeof words);
    return PAINTPARM{kOwnSign, mode, store.data()};
  }
  TDrawEdit& draw = object.Draw();
  if (draw.IsCorrect() && draw.Count() > 0) {
    if (head.State & kStateScale) mode |= 0x1000000;
    if (head.State & kStatePress) mode |= 0x4000000;
    // Only the first element can take the caller's colour, as the colour replaces the first four
    // bytes of its parameters. With shorter parameters the whole description is used below in its
    // own colours.
    if (hasColour && colour != -1) {
      const char* parameters = draw.ElementParmAddress(1);
      const int length = draw.ElementParmLength(1);
      if (parameters && length >= 4) {
        // The colour is written into a copy, so the object's description keeps its own.
        store.assign(parameters, parameters + length);
        std::memcpy(store.data(), &colour, sizeof colour);
        return PAINTPARM{draw.ElementIdent(1), mode, store.data()};
      }
    }
    store.assign(reinterpret_cast<const char*>(draw.Address()),
                 reinterpret_cast<const char*>(draw.Address()) + draw.Length());
    return PAINTPARM{kCompoundSign, mode, store.data()};
  }
  // The line is copied into `store` because Parm must outlive this function's local variable.
  store.resize(sizeof(IMGLINE));
  const IMGLINE line{0xFFFF00, 500};
  std::memcpy(store.data(), &line, sizeof line);
  return PAINTPARM{kLineSign, mode, store.data()};
}

int32_t Truncate(double v) { return TruncatePicture(v); }

// a + b held in the picture's range, so a far offset or rectangle cannot
// overflow a coordinate.
int32_t Shift(int32_t a, int32_t b) { return TruncatePicture(double(a) + double(b)); }

// Takes the integer form of Plane2Picture, so each point is rounded on its own; UserObjectOffset
// uses the double form to keep the fractions until its end.
POINT PlanePicture(TKestrum& doc, const DOUBLEPOINT& plane) {
  POINT p{};
  doc.GetPaintControl().Plane2Picture(plane, p);
  return p;
}

// The texts of the parts from the caller's chain: the part count they
// allow (at most count), 0 when the chain is missing or empty.
int ChainTexts(char* chain, int count, char** texts) {
  // Each record is a 4-byte length, which counts itself, followed by the text: a length of 8 means
  // 4 bytes of text and the next record 8 bytes on. A length below 4 ends the chain; with `count`
  // records present nothing after them is read.
  if (!chain) return 0;
  int32_t length = 0;
  std::memcpy(&length, chain, sizeof length);
  if (length < 4) return 0;
  for (int i = 0; i < count; ++i) {
    std::memcpy(&length, chain, sizeof length);
    if (length < 4) return i;
    texts[i] = chain + sizeof length;
    chain += length;
  }
  return count;
}

}  // namespace

// Kind 2 has no plane point and would be taken for map units here, so callers deal with it before.
// `plane` is written even when the result is false.
bool KindToPlane(TKestrum& doc, int kind, const DOUBLEPOINT& point, DOUBLEPOINT& plane) {
  plane = point;
  if (kind == kKindPlane) return true;
  if (kind == kKindGeo) {
    TTranslate& t = *doc.GetTranslate();
    // The error is set to 0 first, so that the check after BL2XY does not see one left by an
    // earlier conversion.
    t.Error(0);
    t.BL2XY(point.X, point.Y, plane.X, plane.Y);
    return !t.Error() && std::isfinite(plane.X) && std::isfinite(plane.Y);
  }
  MapToPlane(doc, plane.X, plane.Y);
  return true;
}

POLYDATAEX* BuildUserObject(TKestrum& doc, const RECT& rect, const PAINTPARM& parm, const PLACEDATA& place,
                            int kind, const POINT* offset) {
  TMapMetricMemory& buffer = *doc.GetPaintControl().GetBuffer();
  // Has to come before the area pointers are read, since they are taken once and used to the end.
  if (!buffer.GetGlobalPointArea()) buffer.AllocBuffPoint(0, 0);
  DRAWPOINT* points = buffer.GetGlobalPointArea();
  int32_t* counts = buffer.GetGlobalPolyArea();
  const int capacity = buffer.GetGlobalPointLimit();
  int parts = place.Count;
  // The part counts must fit their own area as well as the points'.
  if (!points || !counts || !place.Points || !place.PolyCounts || parts < 1 || capacity < parts ||
      parts > buffer.GetGlobalPolyLimit())
    return nullptr;
  // The loop below stops when the point area is full; parts it does not reach keep 0 points while
  // Count still includes them.
  std::fill(counts, counts + parts, 0);

  char** texts = nullptr;
  if (parm.Image == kTextSign || parm.Image == kTextSign2) {
    texts = buffer.GetGlobalTextArea();
    if (!texts || parts > buffer.GetGlobalTextLimit()) return nullptr;
    // The texts decide the part count: 5 parts with a chain of 3 texts leave 3 parts.
    parts = ChainTexts(place.Texts, parts, texts);
    if (parts < 1) return nullptr;
  }

  const DOUBLEPOINT* source = place.Points;
  int placed = 0;
  for (int part = 0; part < parts && placed < capacity; ++part) {
    const int given = std::max(place.PolyCounts[part], 0);
    // With room for 1000 points and 990 placed, a part of 25 gives 10 and the loop ends. A
    // negative count was already taken as 0.
    const int take = std::min(given, capacity - placed);
    for (int i = 0; i < take; ++i) {
      const DOUBLEPOINT& p = source[i];
      DRAWPOINT& d = points[placed + i];
      POINT q{};
      if (kind == kKindPicture) {
        // 7.5 becomes 8, while -3.2 becomes -2.7 and then -2.
        q = POINT{Truncate(p.X + 0.5), Truncate(p.Y + 0.5)};
      } else {
        DOUBLEPOINT plane{};
        if (!KindToPlane(doc, kind, p, plane)) {
          // A part's first point has none before it in the part to repeat, so the whole geometry
          // is refused, even when earlier parts are already in the buffer.
          if (i == 0) return nullptr;
          // The repeated point is already relative to the rectangle, hence the jump past the shift
          // below.
          d = points[placed + i - 1];  // a later point the translator cannot take repeats the one before
          continue;
        }
        q = PlanePicture(doc, plane);
      }
      d = DRAWPOINT{Shift(q.x, -rect.left), Shift(q.y, -rect.top)};
    }
    counts[part] = take;
    placed += take;
    source += given;
  }
  if (placed < 1) return nullptr;
  if (offset) {
    for (int i = 0; i < placed; ++i)
      points[i] = DRAWPOINT{Shift(points[i].X, offset->x), Shift(points[i].Y, offset->y)};
  }
  // The frame of the points as they are drawn, the offset included: the
  // primitives bound their work by it.
  FRAME border{points[0].X, points[0].Y, points[0].X, points[0].Y};
  for (int i = 1; i < placed; ++i)
    border = FRAME{std::min(border.X1, points[i].X), std::min(border.Y1, points[i].Y),
                   std::max(border.X2, points[i].X), std::max(border.Y2, points[i].Y)};

  POLYDATAEX& data = *buffer.GetPolyDataPoint();
  // The polygon record belongs to the buffer and is reused, so it is cleared of what an earlier
  // drawing set, such as Semantic.
  data = POLYDATAEX{};
  data.Points = points;
  data.PolyCounts = counts;
  data.Texts = texts;
  data.Count = parts;
  data.Border = border;
  return &data;
}

POINT MapObjectOffset(TKestrum& doc, const DOUBLEPOINT& offset, int kind) {
  if (kind == kKindPicture) return POINT{Truncate(offset.X), Truncate(offset.Y)};
  DOUBLEPOINT origin{0, 0}, image = offset;
  if (kind == kKindGeo) {
    // An offset the translator cannot take moves nothing.
    if (!KindToPlane(doc, kKindGeo, offset, image) || !KindToPlane(doc, kKindGeo, DOUBLEPOINT{0, 0}, origin))
      return POINT{0, 0};
  } else if (kind != kKindPlane) {
    // The offset is a vector, so it is only scaled and the map's origin plays no part: at 0.5
    // metres in a unit, 200 units are 100 metres.
    const double f = doc.mainMap.MetersInUnit();
    image = DOUBLEPOINT{offset.X * f, offset.Y * f};
  }
  const POINT a = PlanePicture(doc, image), b = PlanePicture(doc, origin);
  return POINT{Shift(a.x, -b.x), Shift(a.y, -b.y)};
}

POINT UserObjectOffset(TKestrum& doc, const RECT& rect, const DOUBLEPOINT& offset, int kind) {
  if (kind == kKindPicture) return POINT{Truncate(offset.X), Truncate(offset.Y)};
  DOUBLEPOINT plane{};
  if (!KindToPlane(doc, kind, offset, plane)) return POINT{0, 0};  // the translator cannot take it
  double px = plane.X, py = plane.Y, ox = 0, oy = 0;
  doc.GetPaintControl().Plane2Picture(px, py);
  doc.GetPaintControl().Plane2Picture(ox, oy);
  // Fractions are dropped once, after the subtraction: 10.6 less 0.3 with left 0 gives 10.
  return POINT{Truncate(px - ox - rect.left), Truncate(py - oy - rect.top)};
}

int PaintObject(TKestrum& doc, HDC dc, RECT& rect, TObjectInfo* object, int erase, int noClip) {
  if (!dc || !object) return 0;
  POINT origin{0, 0};
  // The call with 0, 0 only fetches the present origin; the next one sets that origin plus the
  // corner. If it fails, the object is painted without a move and nothing is restored.
  const bool moved = !noClip && SetViewportOrgEx(dc, 0, 0, &origin);
  if (moved) SetViewportOrgEx(dc, origin.x + rect.left, origin.y + rect.top, nullptr);
  doc.TMapPaint::PaintObject(dc, erase, rect, object, noClip, doc.GetPaintControl());
  if (moved) SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
  return 1;
}

int PaintObject95(TKestrum& doc, HDC dc, int erase, RECT& rect, TObjectInfo* object, int alpha) {
  if (!dc || !object) return 0;
  TPaintControl& paint = doc.GetPaintControl();
  paint.SetOutTextWithAlpha(alpha);
  doc.TMapPaint::PaintObject(dc, erase, rect, object, 0, paint);
  // The flag lives in the shared paint control and would otherwise reach later drawings; it goes
  // to 0, not to its former value.
  paint.SetOutTextWithAlpha(0);
  return 1;
}

int PaintUserObject(TKestrum& doc, HDC dc, RECT& rect, PAINTPARM* parm, PLACEDATA* place, int kind, TMap* map,
                    const POINT* offset, bool moveOrigin) {
  if (!parm || !place) return 0;
  // Built before the origin is touched, so a refused geometry leaves the device context as it was.
  // A null context is passed on to the painter, only without the move.
  POLYDATAEX* data = BuildUserObject(doc, rect, *parm, *place, kind, offset);
  if (!data) return 0;
  POINT origin{0, 0};
  const bool moved = moveOrigin && dc && SetViewportOrgEx(dc, 0, 0, &origin);
  if (moved) SetViewportOrgEx(dc, origin.x + rect.left, origin.y + rect.top, nullptr);
  const int result = doc.TMapPaint::PaintUserObject(dc, rect, parm, data, map, doc.GetPaintControl());
  if (moved) SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
  return result;
}

int PaintOffsetUserObject(TKestrum& doc, HDC dc, RECT& rect, PAINTPARM* parm, PLACEDATA* place,
                          const DOUBLEPOINT* offset, int kind, TMap* map) {
  if (!dc || !parm || !place || !offset) return 0;
  const POINT shift = UserObjectOffset(doc, rect, *offset, kind);
  return PaintUserObject(doc, dc, rect, parm, place, kind, map, &shift, false);
}

int PaintMapObject(TKestrum& doc, HDC dc, RECT& rect, TObjectInfo& object, PAINTPARM* parm, const POINT* offset) {
  TMap* map = object.Map();
  FVSPR* head = object.Head();
  if (!map || !head || !object.Metric().Metric()) return 0;
  TPaintControl& paint = doc.GetPaintControl();
  const POINT d = offset ? *offset : POINT{0, 0};
  DFRAME frame{};
  // The skip test needs a stored object; one with number 0 goes straight to drawing.
  if (object.ObjectNumber() != 0 && object.ViewObjectFramePlane(&frame, object.IsDirty() & kDirtyMetric)) {
    // Each pair enters as a plane corner, X then Y, and Plane2Picture turns it in place into
    // column and row; the names fit the values after that.
    double left = frame.X2, top = frame.Y1, right = frame.X1, bottom = frame.Y2;
    paint.Plane2Picture(left, top);
    paint.Plane2Picture(right, bottom);
    // With right edge 800 and no offset, a left side at 870 gives 806 and is skipped, while 860
    // gives 796 and is drawn.
    if (Shift(Truncate(left - kFrameMargin), d.x) > rect.right ||
        Shift(Truncate(top - kFrameMargin), d.y) > rect.bottom ||
        Shift(Truncate(right + kFrameMargin), d.x) < rect.left ||
        Shift(Truncate(bottom + kFrameMargin), d.y) < rect.top)
      return 0;
  }
  // Must stay alive until the painter returns, since the sign points into it.
  std::vector<char> store;
  const PAINTPARM sign = MapObjectSign(object, parm, store);
  // Taken before the draw place, list position and buffer of the shared paint control are changed,
  // and held until the function returns.
  ViewLockScope lock(paint);
  if (!lock.Held()) return 0;
  RECT place = rect;
  paint.SetDrawPlace(place);
  const int sheet = object.ListNumber();
  paint.SetListPosition(*map, sheet);
  TMapMetricMemory& buffer = *paint.GetBuffer();
  if (!paint.BuildMetric(*map, sheet, head, *object.Metric().Metric(), buffer, 1)) return 0;
  POLYDATAEX* data = buffer.GetPolyDataPoint();
  if (!data->Points || data->Count < 1) return 0;
  data->Semantic = object.Semantic().Address();
  if (offset) {
    int total = 0;
    // The points of the parts lie one after another, so the sum of the counts covers them all.
    for (int i = 0; i < data->Count; ++i) total += std::max(data->PolyCounts[i], 0);
    for (int i = 0; i < total; ++i)
      data->Points[i] = DRAWPOINT{Shift(data->Points[i].X, d.x), Shift(data->Points[i].Y, d.y)};
    // The frame moves with the points: the primitives bound their work by it.
    const FRAME& b = data->Border;
    // `b` refers to the border being replaced; the new frame is complete before it is assigned, so
    // all four reads see the old values.
    data->Border = FRAME{Shift(b.X1, d.x), Shift(b.Y1, d.y), Shift(b.X2, d.x), Shift(b.Y2, d.y)};
  }
  PAINTPARM chosen = sign;
  return doc.TMapPaint::PaintUserObject(dc, rect, &chosen, data, map, paint);
}

int PaintMapObject95(TKestrum& doc, HDC dc, RECT& rect, PAINTPARM* parm, TObjectInfo* object, int alpha) {
  if (!object) return 0;
  TPaintControl& paint = doc.GetPaintControl();
  paint.SetOutTextWithAlpha(alpha);
  const int result = PaintMapObject(doc, dc, rect, *object, parm, nullptr);
  // Reached after each early return of PaintMapObject as well, so a skipped object does not leave
  // the flag set.
  paint.SetOutTextWithAlpha(0);
  return result;
}

int PaintOffsetMapObject(TKestrum& doc, HDC dc, RECT& rect, PAINTPARM* parm, TObjectInfo* object,
                         const DOUBLEPOINT* offset, int kind) {
  if (!object || !offset) return 0;
  const POINT shift = MapObjectOffset(doc, *offset, kind);
  return PaintMapObject(doc, dc, rect, *object, parm, &shift);
}

int PaintToScript(TKestrum& doc, double horizontal, double vertical, const SCRIPTTABLEEX& table) {
  SCRIPTTABLEEX copy{};
  copy = table;
  return doc.PaintToScript(horizontal, vertical, &copy, doc.GetPaintControl());
}

bool ViewPoint(TKestrum& doc, const DOUBLEPOINT& point, int kind, POINT& picture) {
  if (kind == kKindPicture) {
    picture = POINT{Truncate(point.X + 0.5), Truncate(point.Y + 0.5)};
    return true;
  }
  DOUBLEPOINT plane{};
  // On failure `picture` keeps the caller's value.
  if (!KindToPlane(doc, kind, point, plane)) return false;
  picture = PlanePicture(doc, plane);
  return true;
}

RECT ViewRect(const RECT& client, const POINT& point) {
  // A client area of 640 x 480 at point (100, 50) gives 100, 50, 740, 530.
  return RECT{client.left + point.x, client.top + point.y, point.x + client.right, point.y + client.bottom};
}

}  // namespace kst
