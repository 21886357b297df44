// The paint control's visit of one sheet and the drawing of one object:
// the visibility test, the sign size rule and the classifier's and the
// object's own signs through the tables of the visual type.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_fonts.h"
#include "classifier/kst_rsc_sign_layout.h"
#include "classifier/kst_rsc_signs.h"
#include "foundation/kst_font_table.h"
#include "objects/kst_objdata.h"
#include "objects/kst_objdesc.h"
#include "render/kst_paint_control.h"
#include "render/kst_render_seams.h"
#include "select/kst_mapselect.h"
#include "vectormap/kst_headrecord.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_mapstorage.h"
#include "vectormap/kst_passport_format.h"

namespace kst {

namespace {

// Walks the objects of one map sheet and draws those that pass the visibility tests. ShowList
// locks the sheet, picks one of three visiting orders and hands the objects to ShowObject, which
// builds their points into a polygon buffer and draws first the classifier's sign, then the
// object's own graphics. Both kinds of sign go through the chosen stored-sign table and take their
// size from SignSizeFactor. Result codes carry control back: 1 counts as drawn, 0 is passed over
// and -1 ends the walk. Object frames are compared with listDrawBorder_, so the sheet is
// positioned before the first visit.
constexpr int kTextFunction = 142;
constexpr int kCompoundFunction = 147;
constexpr int kTrueTextFunction = 152;
// An upper scale limit above this value means no limit in CheckViewObject: 40000000 passes at any
// show scale.
constexpr int kNoUpperLimit = 39999999;

// Casting an out-of-range double to int is undefined in C++, so finite values are first held
// within plus or minus 2147483647. Infinities give INT32_MAX or INT32_MIN; NaN fails v > 0 and
// gives INT32_MIN.
int Clamp32(double v) {
  if (!std::isfinite(v)) return v > 0 ? INT32_MAX : INT32_MIN;
  return static_cast<int>(std::clamp(v, -2147483647.0, 2147483647.0));
}

// The object's metric record when it fits its stored length.
const LONGMETRIC* MetricOf(TMap& map, const FVSPR& head, int sheet) {
  const char* record = map.GetData(reinterpret_cast<const char*>(&head), sheet);
  if (!record) return nullptr;
  return reinterpret_cast<const LONGMETRIC*>(record);
}

// The parameters of the first text of a draw list (IMGDRAW) when its first
// element is a text of one of the two given functions; null otherwise.
const IMGTEXT* FirstListText(const char* list, size_t length, int a, int b) {
  // Only element 1 is looked at, where FirstText searches further. The result points into the
  // given list and lives no longer than it does.
  TDrawList draw(list, length);
  DrawElement e;
  if (!draw.IsCorrect() || !draw.Element(1, &e)) return nullptr;
  if ((e.Number != a && e.Number != b) || e.Length < sizeof(IMGTEXT)) return nullptr;
  return reinterpret_cast<const IMGTEXT*>(e.Parameters);
}

const char* Params(const VIEPAR* head) { return reinterpret_cast<const char*>(head) + sizeof(VIEPAR); }

// The first element of function 142 of a draw list, long enough for its
// parameters; null otherwise.
const IMGTEXT* FirstText(const char* list, size_t length) {
  TDrawList draw(list, length);
  if (!draw.IsCorrect()) return nullptr;
  const IMGTEXT* text = nullptr;
  // The search ends at the first 142 element even when it is too short, so a later, longer one is
  // not taken in its place.
  draw.ForEach([&](const DrawElement& e) {
    if (e.Number != kTextFunction) return true;
    if (e.Length >= sizeof(IMGTEXT)) text = reinterpret_cast<const IMGTEXT*>(e.Parameters);
    return false;
  });
  return text;
}

}  // namespace

// Turns the view's scale ratio s into the factor a sign is drawn with. Below 1 the press settings
// decide, from 1 upwards the scale settings, and scaleMethod matters only for the latter. The
// limits are in tenths, and 0 means that none is set.
double SignSizeFactor(double s, int press, int pressLimit, int scale, int scaleLimit, int scaleMethod) {
  if (s < 1.0) {
    if (press) return 1.0;
    // The limit bounds how far a sign may shrink: pressLimit 20 gives a floor of 10 / 20 = 0.5, so
    // s = 0.2 yields 0.5 while s = 0.7 stays 0.7.
    if (pressLimit) return std::max(s, 10.0 / pressLimit);
    return s;
  }
  if (scaleMethod) return s;
  if (!scale) return 1.0;
  // Signs grow at half the rate of the view: s = 3 gives 2.0, and a scaleLimit of 15 cuts that to
  // 1.5. Without a limit the cap is 32, reached at s = 63.
  const double grown = (s - 1.0) * 0.5 + 1.0;
  return std::min(grown, scaleLimit ? scaleLimit / 10.0 : 32.0);
}

const VIEPAR* TPaintControl::SignRecordOf(TMapRsc& rsc, int incode) {
  return KindSignRecord(rsc, incode, IsScreenType() != 0);
}

double TPaintControl::SizeFactorOfKind(TMapRsc& rsc, int incode, float signScale) {
  return SignSizeFactor(signScale, rsc.GetObjPress(incode), rsc.GetObjPressLimit(incode), rsc.GetObjScale(incode),
                        rsc.GetObjScaleLimit(incode), SignScaleMethod());
}

// Two tests in turn: the object's frame against the draw border, then its scale range against the
// view. The result is 1 only when both pass. The frame test comes first and needs no scale lookup.
int TPaintControl::CheckViewObject(const FVSPR& head, int scaleTable, TMapRsc& rsc) {
  const FRAME& border = listDrawBorder_;
  const double factor = GetDrawScale();
  const int incode = head.Code;
  const int pressLimit = incode ? rsc.GetObjPressLimit(incode) : 0;
  // In a reduced view a sign that keeps its size, or stops shrinking at a limit of 1 to 44, covers
  // more ground than the stored frame tells. Testing the bare frame would drop signs that still
  // reach into the picture.
  const bool widen = factor < 1.0 && ((head.State & kStatePress) || (incode && pressLimit >= 1 && pressLimit <= 44));
  if (widen) {
    const double perUnit = GetHorPixInUnit();
    // The margin is 48 pixels expressed in stored units, plus one: at 0.5 pixels per unit it is
    // 97. An unusable pixel size gives the largest margin, so nothing is rejected by it. The
    // 64-bit type keeps the sums below from overflowing.
    const int64_t m = perUnit > 0 ? Clamp32(48.0 / perUnit + 1.0) : INT32_MAX;
    if (head.X1 - m > border.X2 || head.Y1 - m > border.Y2) return 0;
    const int local = head.Local & 0xF;
    if (local == 0 || local == 1) {
      if (head.X2 + m < border.X1 || head.Y2 + m < border.Y1) return 0;
    } else {
      // For the other kinds the frame is stretched from its lower corner by the reduction: X1 =
      // 1000 and X2 = 1100 at factor 0.5 reach to 1200.
      const int64_t y = head.Y1 + static_cast<int64_t>(Clamp32((double(head.Y2) - head.Y1) / factor));
      const int64_t x = head.X1 + static_cast<int64_t>(Clamp32((double(head.X2) - head.X1) / factor));
      if (y < border.Y1 || x < border.X1) return 0;
    }
  } else if (head.X1 > border.X2 || head.X2 < border.X1 || head.Y1 > border.Y2 || head.Y2 < border.Y1) {
    return 0;
  }

  const int t = scaleTable == 1 ? 1 : 0;
  if ((head.State & kStateBotTop) || !incode) {
    // Bits 8 to 11 of State hold the lower band directly, and bits 12 to 15 hold the upper band
    // counted down from 15. Zero bits therefore mean the full range 0 to 15, and a stored 3 means
    // an upper band of 12.
    const int lower = (head.State >> 8) & 0xF;
    const int upper = 15 - ((head.State >> 12) & 0xF);
    TScaleBands& b = Bands();
    return lower <= b.Lower[t] && upper >= b.Upper[t] ? 1 : 0;
  }
  const int show = GetShowScale();
  const int top = rsc.GetObjTopValue(incode);
  // Without limits of its own the object takes those of its classifier entry, both ends included:
  // a range of 10000 to 50000 shows at exactly 10000 and at exactly 50000.
  return rsc.GetObjBotValue(incode) <= show && (top > kNoUpperLimit || top >= show) ? 1 : 0;
}

// Draws the classifier's sign on points already built in data. Having nothing to draw (no code, no
// active classifier, no record) is not a failure and also gives 1.
int TPaintControl::VisualObject(int incode, TMap& map, POLYDATAEX& data, float signScale) {
  if (incode == 0) return 1;
  TMapRsc* rsc = map.GetResource();
  if (!rsc || !rsc->IsActive()) return 1;
  if (map.IsScalingToLevel()) data.Flags |= POLYDATA_SCALELEVEL;
  data.MapRsc = rsc;
  const float factor = static_cast<float>(SizeFactorOfKind(*rsc, incode, signScale));
  const VIEPAR* record = SignRecordOf(*rsc, incode);
  if (!record) return 1;
  CallStoredSign(GetChosenTable(), record->Number, this, &data, Params(record), record->Length - sizeof(VIEPAR),
                 factor);
  return 1;
}

// Runs each element of the object's own draw list through the given table. The colour 0xFFFFFFFF
// leaves the elements' own colours alone; any other value replaces them.
int TPaintControl::DrawGraphic(FVSPR& head, TMap& map, int sheet, POLYDATAEX& data, float signScale,
                               const SignTable& table, uint32_t colour) {
  if (!head.Graphic) return 1;
  const char* stored = map.GetDraw(reinterpret_cast<const char*>(&head), sheet);
  const uint32_t length = stored ? StoredGraphicsLength(stored) : 0;
  if (!length) return 1;
  // The elements are drawn from a copy: font indices and colours set for
  // this drawing never reach the stored description.
  graphicCopy_.assign(stored, stored + length);
  char* list = graphicCopy_.data();
  data.MapRsc = map.GetResource();
  const float factor = static_cast<float>(SignSizeFactor(signScale, head.State & kStatePress, 0,
                                                          head.State & kStateScale, 0, SignScaleMethod()));
  TDrawList draw(list, length);
  if (!draw.IsCorrect()) return 1;
  draw.ForEach([&](const DrawElement& e) {
    if (e.Number < 1 || e.Number > 254) return true;
    // The walk hands out read-only parameters; the same offset in graphicCopy_ gives the writable
    // bytes. The copy must not be refilled during the walk, as list and draw both point into it.
    char* p = list + (e.Parameters - reinterpret_cast<const uint8_t*>(list));
    if (e.Number == kTrueTextFunction && e.Length >= sizeof(IMGTRUETEXT)) {
      auto* text = reinterpret_cast<IMGTRUETEXT*>(p);
      // The extra zero byte ends the name even when the stored field is filled to its last
      // character.
      char name[sizeof text->FontName + 1] = {};
      std::memcpy(name, text->FontName, sizeof text->FontName);
      text->Text.FontIndex = static_cast<uint16_t>(GetFontIndex(name));
    }
    // The colour is taken to be the first four bytes of the parameters, so shorter elements are
    // left as they are.
    if (colour != 0xFFFFFFFFu && e.Length >= 4) std::memcpy(p, &colour, 4);
    CallStoredSign(table, e.Number, this, &data, p, e.Length, factor);
    return true;
  });
  return 1;
}

// Finds the text parameters of an object and the factor its text is drawn with. The factor is set
// even when null is returned. The result points into the classifier's record or the stored
// graphics, so a caller that changes it has to work on a copy.
const IMGTEXT* TPaintControl::TextOfObject(TMap& map, int sheet, FVSPR& object, float* factor) {
  FVSPR* head = &object;
  TMapRsc* rsc = map.GetResource();
  const int base = GetBaseScale();
  // At draw scale 2, a 1:50000 map on a base scale of 100000 gives 1.0. With no base scale the
  // map's own scale cancels out and the draw scale remains.
  const double signScale = GetDrawScale() * map.Scale() / (base > 0 ? base : map.Scale());
  const int incode = rsc && rsc->IsActive() ? head->Code : 0;
  *factor = static_cast<float>(
      incode ? SizeFactorOfKind(*rsc, incode, static_cast<float>(signScale))
             : SignSizeFactor(signScale, head->State & kStatePress, 0, head->State & kStateScale, 0, SignScaleMethod()));
  if (incode) {
    // The screen record is asked for here whatever the output type, whereas SignRecordOf follows
    // IsScreenType.
    const VIEPAR* record = KindSignRecord(*rsc, incode, true);
    if (!record) return nullptr;
    const char* p = reinterpret_cast<const char*>(record) + sizeof(VIEPAR);
    const size_t length = record->Length - sizeof(VIEPAR);
    if (record->Number == kTextFunction) return length >= sizeof(IMGTEXT) ? reinterpret_cast<const IMGTEXT*>(p) : nullptr;
    if (record->Number == kCompoundFunction) return FirstText(p, length);
    return nullptr;
  }
  if (!head->Graphic) return nullptr;
  const char* stored = map.GetDraw(reinterpret_cast<const char*>(head), sheet);
  const uint32_t length = stored ? StoredGraphicsLength(stored) : 0;
  return length ? FirstText(stored, length) : nullptr;
}

// Tests only the first element of the object's graphics. The result is that of the table's call,
// or -1 when there is nothing to test. The factor comes ready from the caller.
int TPaintControl::TestGraphic(FVSPR& head, TMap& map, int sheet, POLYDATAEX& data, float factor) {
  if (!head.Graphic) return -1;
  const char* stored = map.GetDraw(reinterpret_cast<const char*>(&head), sheet);
  const uint32_t length = stored ? StoredGraphicsLength(stored) : 0;
  if (!length) return -1;
  TDrawList draw(stored, length);
  DrawElement e;
  if (!draw.IsCorrect() || !draw.Element(1, &e) || e.Number < 1 || e.Number > 254) return -1;
  return CallStoredSign(TestTable, e.Number, this, &data, reinterpret_cast<const char*>(e.Parameters), e.Length,
                        factor);
}

int TPaintControl::VisualGraphic(FVSPR& head, TMap& map, int sheet, POLYDATAEX& data, float signScale) {
  return DrawGraphic(head, map, sheet, data, signScale, GetChosenTable(), 0xFFFFFFFFu);
}

int TPaintControl::ShowObject(VISUALOBJECTPARM* parm, FVSPR* head) {
  if (!parm || !head || !parm->Map) return 0;
  TMap& map = *parm->Map;
  const int sheet = parm->List;
  const LONGMETRIC* metric = MetricOf(map, *head, sheet);
  TMapRsc* rsc = map.GetResource();
  if (!metric || !rsc || !rsc->IsActive()) return 0;
  // The break word is read once, so a change made while this object is being drawn does not affect
  // its result.
  const int breakWord = parm->Break ? *parm->Break : 0;
  const float signScale = parm->SignScale;

  // Texts that keep their size cannot reach the picture of a strongly
  // enlarged view from far outside it: their points are not built.
  const int local = head->Local & 0xF;
  if ((local == 2 || local == 3) && signScale > 3.0f && metric->Count == 0 &&
      !(head->Code ? rsc->GetObjScale(head->Code) : head->State & kStateScale)) {
    const IMGTEXT* text = nullptr;
    if (head->Code) {
      const VIEPAR* record = SignRecordOf(*rsc, head->Code);
      if (record && record->Number == kTextFunction && record->Length - sizeof(VIEPAR) >= sizeof(IMGTEXT))
        text = reinterpret_cast<const IMGTEXT*>(Params(record));
      else if (record && record->Number == kCompoundFunction)
        text = FirstListText(Params(record), record->Length - sizeof(VIEPAR), kTextFunction, kTextFunction);
    } else if (head->Graphic) {
      const char* stored = map.GetDraw(reinterpret_cast<const char*>(head), sheet);
      if (stored) text = FirstListText(stored, StoredGraphicsLength(stored), kTextFunction, kTrueTextFunction);
    }
    if (!text || !(text->Flags & 1)) {
      const LONGMETRIC& m = *metric;
      double ax = 0, ay = 0;
      const int32_t* p = reinterpret_cast<const int32_t*>(reinterpret_cast<const char*>(&m) + 16);
      // The anchor by the text's horizontal alignment: the first point, the
      // second (right), or their middle (centred); integer 2D metrics only.
      const uint32_t n = m.Desc.Short.Zero == 0 ? m.Desc.Short.Count : 0;
      // The length must cover the 16 header bytes and 8 bytes for each point before any point is
      // read. Metrics that fail this, or have another kind, skip the shortcut and are drawn in the
      // normal way.
      if (m.Kind == 0x7FFE7FFE && n >= 1 && m.Length >= 16 + 8u * n) {
        ax = p[0], ay = p[1];
        const int align = text ? text->Align & 0x06 : 0;
        if (n >= 2 && (align == 2 || align == 6)) {
          const double bx = p[2], by = p[3];
          if (align == 2) ax = bx, ay = by;
          else ax = (ax + bx) / 2, ay = (ay + by) / 2;
        }
        // Shrinks the stored frame towards the anchor: signScale 3.4 gives g = 2, so with the
        // anchor at 100 an edge at 500 moves to 300, and to 301 with the unit of slack. A frame
        // still outside the border returns 1, which ShowList counts as drawn.
        const double g = signScale / 1.7;
        auto shrink = [&](double c, double a) { return (c - a) / g + a; };
        const double x1 = std::trunc(shrink(head->X1, ax) - 1.0), y1 = std::trunc(shrink(head->Y1, ay) - 1.0);
        const double x2 = std::trunc(shrink(head->X2, ax) + 1.0), y2 = std::trunc(shrink(head->Y2, ay) + 1.0);
        const FRAME& b = listDrawBorder_;
        if (x1 > b.X2 || x2 < b.X1 || y1 > b.Y2 || y2 < b.Y1) return 1;
      }
    }
  }

  // With a break word set, the points go into the caller's own memory; otherwise the control's
  // shared buffer is used and overwritten by the next object.
  TMapMetricMemory& buffer = breakWord != 0 ? parm->Memory : *GetBuffer();
  auto& stored = const_cast<LONGMETRIC&>(*metric);
  if (!BuildMetric(map, sheet, head, stored, buffer, 1)) return 0;
  POLYDATAEX* data = buffer.GetPolyDataPoint();
  if (!IsScreenType()) CutMetric(buffer);
  data->Semantic = map.IsObjectImageWithSemantic(reinterpret_cast<const char*>(head), rsc)
                       ? map.GetSemn(reinterpret_cast<const char*>(head), sheet)
                       : nullptr;
  data->MapRsc = rsc;
  parm->Head = head;
  parm->Data = data;

  VisualObject(head->Code, map, *data, signScale);
  VisualGraphic(*head, map, sheet, *data, signScale);
  if (nodeView_ != 0) {
    // Markers sit on the stored vertices: a smoothed metric is rebuilt
    // without its display spline.
    uint16_t metricFlags = 0;
    std::memcpy(&metricFlags, reinterpret_cast<const char*>(metric) + 10, 2);
    if (metricFlags & 0x06) {
      // The flag belongs to the whole control, so it is put back at once, whether or not the
      // rebuild worked. The rebuild reuses the same buffer and therefore has to follow the drawing
      // of the signs.
      const int hidden = GetHideSplineFlag();
      SetHideSplineFlag(1);
      const int built = BuildMetric(map, sheet, head, stored, buffer, 0);
      SetHideSplineFlag(hidden);
      data = built ? buffer.GetPolyDataPoint() : nullptr;
    }
    if (data) ViewNode(data);
  }

  if (breakWord == -1) return -1;
  // Polling for a break happens only when the caller's word is 0. The object has been drawn by
  // then, but -1 keeps it out of ShowList's count.
  if (breakWord == 0 && CheckPaintAndBreak()) return -1;
  return 1;
}

void TPaintControl::RecalcListFrame(TMap& map, int sheet, const FRAME& frame, bool any) {
  SHEETDESC* desc = map.GetListDesc(sheet);
  if (!desc) return;
  LISTREGISTER& r = desc->Register;
  if (any) {
    // The pad grows with the scale: 1:100000 gives 250.9, cut to 250 stored units on each side.
    const int64_t pad = static_cast<int64_t>(map.Scale() / 400.0 + 0.9);
    // Stored units to plane metres as the draw place reads them back.
    double ox = 0, oy = 0, mx = 0, my = 0;
    double u = map.GetMetInDis();
    if (MapViewsInstalled()) {
      MapViews().getListOrigin(map, sheet, ox, oy);
      MapViews().getMapOrigin(map, mx, my);
    }
    if (!(u > 0)) u = 1;
    // With v = 1000, a sheet origin of 200, u = 0.5 and a map origin of 5000 the result is 5600.
    auto mx_ = [&](int64_t v) { return (double(v) + ox) * u + mx; };
    auto my_ = [&](int64_t v) { return (double(v) + oy) * u + my; };
    const double x1 = mx_(frame.X1 - pad), x2 = mx_(frame.X2 + pad);
    const double y1 = my_(frame.Y1 - pad), y2 = my_(frame.Y2 + pad);
    r.X1 = x1, r.Y1 = y1;  // south-west
    r.X2 = x2, r.Y2 = y1;  // north-west
    r.X3 = x2, r.Y3 = y2;  // north-east
    r.X4 = x1, r.Y4 = y2;  // south-east
  } else {
    r.X1 = r.Y1 = r.X2 = r.Y2 = r.X3 = r.Y3 = r.X4 = r.Y4 = 0;
  }
  map.SetUpdateBorder(0);
  map.UpdateListBorder(sheet, 0);
}

// Gives the number of objects drawn, 0 when the sheet cannot be shown, or -1 when drawing was
// broken off.
int TPaintControl::ShowList(VISUALOBJECTPARM& parm) {
  if (!parm.Map) return 0;
  TMap& map = *parm.Map;
  const int sheet = parm.List;
  TMapStorage* storage = map.GetStorage();
  // Reading the zero head opens the sheet when it is not open yet.
  if (!storage || sheet < 1 || sheet > map.Count()) return 0;
  FVZER* zero = map.GetZeroHead(sheet);
  if (!zero || zero->Count <= 0) return 0;
  TMapRsc* rsc = map.GetResource();
  if (!rsc) return 0;
  const int count = zero->Count;
  // From here to the unlock there is no early return: the loops leave by break, so the lock is
  // always given back with the mode it returned.
  const int lockMode = map.LockListForRead(sheet);

  const int table = storage->ScaleTableNumber() == 1 ? 1 : 0;
  if (!map.IsRealMetric()) {
    SetListPosition(map, sheet);
    const double u = map.GetMetInDis();
    if (!IsScreenType() && u > 0) EnlargeListDrawBorder(Clamp32(map.Scale() / 100.0 / u + 0.5));
  }

  TMapSelect* select = parm.Select;
  const bool sample = select && select->IsSample();
  FRAME frame{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  bool any = false;
  int drawn = 0;
  bool broken = false;

  // One visited object: 1 to go on, 0 to stop.
  auto visit = [&](FVSPR* head, int number, bool fromSample) {
    if (HeadDeleted(*AsHead(head))) return 1;
    // The frame is gathered before the visibility tests, so objects outside the view or its scale
    // range still count towards it.
    if (parm.RecalcFrame) {
      frame.X1 = std::min(frame.X1, head->X1), frame.Y1 = std::min(frame.Y1, head->Y1);
      frame.X2 = std::max(frame.X2, head->X2), frame.Y2 = std::max(frame.Y2, head->Y2);
      any = true;
    }
    if (!CheckViewObject(*head, table, *rsc)) return 1;
    // Objects from a sample list were chosen already and are not checked against the selection
    // again.
    if (!fromSample && select && !select->CheckObject(*head, number, sheet)) return 1;
    if (map.GetHideObjectNumber() == number && map.GetHideObjectList() == sheet) return 1;
    const int r = ShowObject(&parm, head);
    if (r == 1) {
      ++drawn;
      lastViewMap = &map, lastViewSheet = sheet, lastViewObject = number;
    }
    if (r == -1) {
      broken = true;
      return 0;
    }
    return 1;
  };

  if (sample) {
    const int n = select->GetSamplesCount(sheet);
    for (int k = 1; k <= n; ++k) {
      const int number = k == 1 ? select->GetFirstSample(sheet) : select->GetSample(k, sheet);
      if (number <= 0) continue;
      auto* head = reinterpret_cast<FVSPR*>(map.GetHead(number, sheet));
      if (head && !visit(head, number, true)) break;
    }
  } else if (map.IsDataHotReady(sheet) && map.IsListSorted(sheet)) {
    for (int number = 1; number <= count; ++number) {
      auto* head = reinterpret_cast<FVSPR*>(map.GetHead(number, sheet));
      if (!head) continue;
      currentObject_ = number;
      if (!visit(head, number, false)) break;
    }
  } else {
    // An unsorted sheet is followed along its chain of Next numbers. Two guards end a damaged
    // chain: the object count and ChainSeen, which stops at a number met before.
    int number = zero->First;
    int hint = 0;
    ChainSeen seen;
    for (int k = 0; k < count && number > 0; ++k) {
      auto* head = reinterpret_cast<FVSPR*>(map.GetHead(number, sheet, &hint));
      if (!head || !seen.Pass(number)) break;
      // The link is read before the visit, so the walk does not depend on the head after drawing.
      const int next = head->Next;
      currentObject_ = number;
      if (!visit(head, number, false)) break;
      number = next;
    }
  }
  currentObject_ = -1;

  // The sheet's frame is rewritten while the sheet is still held.
  if (parm.RecalcFrame && !broken) RecalcListFrame(map, sheet, frame, any);
  map.UnLockListForRead(sheet, lockMode);
  return broken ? -1 : drawn;
}

}  // namespace kst
