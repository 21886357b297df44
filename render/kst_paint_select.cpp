// Selected objects drawn again over the map in an overriding colour and
// raster operation, and single object handles drawn with their own signs.
#include <cstring>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_signs.h"
#include "objects/kst_objdesc.h"
#include "objects/kst_objinfo.h"
#include "render/kst_device_draw.h"
#include "render/kst_gdi_wrappers.h"
#include "render/kst_line_signs.h"
#include "render/kst_paint_control.h"
#include "render/kst_select_type.h"
#include "vectormap/kst_map.h"

namespace kst {

namespace {

// As a colour this means no override: ShowSelectInfo then inverts, and SelectColourScope puts it
// back on leaving.
constexpr uint32_t kNoColour = 0xFFFFFFFFu;
// As PAINTPARM::Image this picks the object's own sign; with other values Parm is read as an
// IMGLINE.
constexpr int kOwnSign = 255;
constexpr int kRopInvert = 6;
constexpr int kRopCopyPen = 13;

// The raster operation of a device context for the time of one drawing.
class RopScope {
 public:
  // A null context skips both the change and the restore; a returned mode of 0 skips the restore
  // as well.
  RopScope(HDC dc, int mode) : dc_(dc) {
    if (dc_) previous_ = xwSetROPMode(dc_, mode);
  }
  ~RopScope() {
    if (dc_ && previous_) xwSetROPMode(dc_, previous_);
  }
  RopScope(const RopScope&) = delete;
  RopScope& operator=(const RopScope&) = delete;

 private:
  HDC dc_;
  int previous_ = 0;
};

// The select colour of the paint context for the time of one drawing.
class SelectColourScope {
 public:
  SelectColourScope(TPaintMetric& m, uint32_t colour) : m_(m) { m_.SetSelectColor(colour); }
  // Resets to no colour, not to the earlier one, so these scopes must not be nested.
  ~SelectColourScope() { m_.SetSelectColor(kNoColour); }
  SelectColourScope(const SelectColourScope&) = delete;
  SelectColourScope& operator=(const SelectColourScope&) = delete;

 private:
  TPaintMetric& m_;
};

// Reads the i-th 4-byte word, so i = 1 takes bytes 4 to 7; the copy avoids relying on the
// alignment of p.
int32_t Word(const char* p, int i) {
  int32_t v;
  std::memcpy(&v, p + 4 * i, 4);
  return v;
}

}  // namespace

// Tests the head frame against the draw border, touching edges included. A pressed object below a
// draw factor of 1 gets 48 units more on every side: with b.X2 = 1000, X1 = 1040 passes as 992,
// while an unpressed one fails. The 64-bit margin keeps the sums from overflowing near the
// coordinate limits.
int TPaintControl::CheckViewSelectObject(const FVSPR& head) {
  const FRAME& b = listDrawBorder_;
  const int64_t m = (head.State & kStatePress) && GetDrawScale() < 1.0 ? 48 : 0;
  if (head.X1 - m > b.X2 || head.Y1 - m > b.Y2) return 0;
  if (head.X2 + m < b.X1 || head.Y2 + m < b.Y1) return 0;
  return 1;
}

// Must run before the horizontal view scale is read for a sign factor. Draw factor 2 on a map of
// 50000 with base 100000 gives 1; without a positive base the map scale cancels out and the draw
// factor remains.
void TPaintControl::SetSignScaleOfView() {
  const int base = GetBaseScale();
  SetMapHorizontalViewScale(GetDrawScale() * GetMapScale() / (base > 0 ? base : GetMapScale()));
}

// Expects two words in Parm, the colour and then the object code. Each 0 is returned before
// anything is drawn.
int TPaintControl::VisualIMGOBJECT(TMap& map, POLYDATAEX& data, PAINTPARM* parm) {
  if (!parm || !parm->Parm) return 0;
  const uint32_t colour = static_cast<uint32_t>(Word(parm->Parm, 0));
  const int incode = Word(parm->Parm, 1);
  if (incode == 0) return 0;
  SetSignScaleOfView();
  TMapRsc* rsc = map.GetResource();
  if (!rsc || !rsc->IsActive()) return 0;
  data.MapRsc = rsc;
  const float factor = static_cast<float>(SizeFactorOfKind(*rsc, incode, static_cast<float>(GetMapHorizontalViewScale())));
  const VIEPAR* record = SignRecordOf(*rsc, incode);
  if (!record) return 0;
  // The screen table serves only a screen view without a current device context; all other cases
  // draw through the device table.
  const SignTable& table = !IsScreenType() || GetCurrentDC() ? GetDeviceTable() : GetScreenTable();
  RopScope rop(GetCurrentDC(), parm->Mode);
  SelectColourScope select(*this, colour);
  CallStoredSign(table, record->Number, this, &data, reinterpret_cast<const char*>(record) + sizeof(VIEPAR),
                 record->Length - sizeof(VIEPAR), factor);
  return 1;
}

// An object without graphics counts as done. A null parm is allowed and means copy pen with no
// colour override.
int TPaintControl::GraphicIMGOBJECT(FVSPR& head, TMap& map, int sheet, POLYDATAEX& data, PAINTPARM* parm) {
  if (!head.Graphic) return 1;
  SetSignScaleOfView();
  const uint32_t colour = parm && parm->Parm ? static_cast<uint32_t>(Word(parm->Parm, 0)) : kNoColour;
  RopScope rop(GetCurrentDC(), parm ? parm->Mode : kRopCopyPen);
  return DrawGraphic(head, map, sheet, data, static_cast<float>(GetMapHorizontalViewScale()), GetDeviceTable(),
                     colour);
}

// Needs a non-null parm. With the own sign, a coded object draws from the classifier and an
// uncoded one from its stored graphics.
int TPaintControl::DrawSelectPoints(TMap& map, FVSPR& head, int sheet, POLYDATAEX& data, PAINTPARM* parm) {
  if (parm->Image == kOwnSign) {
    if (head.Code) return VisualIMGOBJECT(map, data, parm);
    return GraphicIMGOBJECT(head, map, sheet, data, parm);
  }
  if (!parm->Parm) return 0;
  RopScope rop(GetCurrentDC(), parm->Mode);
  pmetLine(this, &data, reinterpret_cast<const IMGLINE*>(parm->Parm), 1.0f);
  return 1;
}

// Returns 1 once the metric is built, whatever DrawSelectPoints answers.
int TPaintControl::ShowSelectObject(TMap& map, int sheet, FVSPR& head, PAINTPARM* parm) {
  if (!parm) return 0;
  char* metric = map.GetData(reinterpret_cast<const char*>(&head), sheet);
  if (!metric) return 0;
  TMapMetricMemory& buffer = *GetBuffer();
  if (!BuildMetric(map, sheet, &head, *reinterpret_cast<LONGMETRIC*>(metric), buffer, 0)) return 0;
  POLYDATAEX* data = buffer.GetPolyDataPoint();
  TMapRsc* rsc = map.GetResource();
  data->Semantic = map.IsObjectImageWithSemantic(reinterpret_cast<const char*>(&head), rsc)
                       ? map.GetSemn(reinterpret_cast<const char*>(&head), sheet)
                       : nullptr;
  data->MapRsc = rsc;
  if (!IsScreenType()) CutMetric(buffer);
  // The object's code goes into the caller's second word, where VisualIMGOBJECT reads it, so Parm
  // must be writable and at least 8 bytes long.
  if (parm->Image == kOwnSign && parm->Parm) {
    const int32_t incode = head.Code;
    std::memcpy(parm->Parm + 4, &incode, 4);
  }
  DrawSelectPoints(map, head, sheet, *data, parm);
  return 1;
}

// Prepares the metric for ShowSelectInfo and ShowInfo without drawing. It sets the sheet position
// itself, which ShowSelectObject does not, and assigns data only on success; data then points into
// the context's buffer.
int TPaintControl::ShowHandle(TObjectInfo& info, int textFlag, POLYDATAEX*& data) {
  TMap* map = info.Map();
  FVSPR* head = info.Head();
  if (!map || !head || !info.Metric().Metric()) return 0;
  const int sheet = info.ListNumber();
  SetListPosition(*map, sheet);
  TMapMetricMemory& buffer = *GetBuffer();
  if (!BuildMetric(*map, sheet, head, *info.Metric().Metric(), buffer, textFlag))
    return 0;
  if (!IsScreenType()) CutMetric(buffer);
  data = buffer.GetPolyDataPoint();
  data->Semantic = info.Semantic().Address();
  data->MapRsc = map->GetResource();
  return 1;
}

int TPaintControl::ShowSelectInfo(TObjectInfo& info, uint32_t colour) {
  POLYDATAEX* data = nullptr;
  if (!ShowHandle(info, 0, data)) return 0;
  TMap& map = *info.Map();
  FVSPR& head = *info.Head();
  const int local = head.Local & 0xF;
  // With select type 0 and a real colour, objects of local 0 and 1 get a plain line of the select
  // thickness in place of their sign.
  if ((local == 0 || local == 1) && GetSelectType() == 0 && colour != kNoColour) {
    IMGLINE line{colour, static_cast<uint32_t>(GetSelectThick())};
    RopScope rop(GetCurrentDC(), kRopCopyPen);
    if (IsScreenType()) MetLine(this, data, &line, 1.0f);
    else pmetLine(this, data, &line, 1.0f);
    return 1;
  }
  // Same word order as VisualIMGOBJECT reads. The array lives on the stack, so parm is valid only
  // during this call.
  int32_t words[2] = {static_cast<int32_t>(colour), head.Code};
  PAINTPARM parm{kOwnSign, colour == kNoColour ? kRopInvert : kRopCopyPen, reinterpret_cast<char*>(words)};
  DrawSelectPoints(map, head, info.ListNumber(), *data, &parm);
  return 1;
}

// Draws the classifier sign first and the object's own graphics after it, both at the same scale,
// and returns 1 whatever the two calls do.
int TPaintControl::ShowInfo(TObjectInfo& info) {
  if (!info.Map() || !info.Head()) return 0;
  SetSignScaleOfView();
  POLYDATAEX* data = nullptr;
  if (!ShowHandle(info, 1, data)) return 0;
  const float s = static_cast<float>(GetMapHorizontalViewScale());
  VisualObject(info.Head()->Code, *info.Map(), *data, s);
  VisualGraphic(*info.Head(), *info.Map(), info.ListNumber(), *data, s);
  return 1;
}

}  // namespace kst
