// Frame objects of map sheets.
#include "objects/kst_mapframe.h"

#include <cmath>
#include <cstring>
#include <string>

#include "foundation/kst_catalogue.h"
#include "foundation/kst_messages.h"
#include "geodesy/kst_angles.h"
#include "geodesy/kst_register.h"
#include "geodesy/kst_translate.h"
#include "objects/kst_mapplane.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"

namespace kst {

namespace {

// Builds the closed frame line of a map sheet in an object handle. CreateFrameMap starts the
// object, then tries the topographic frame, with extra points along the parallels, where the
// sheet's type and nomenclature allow it, and otherwise joins the four corners. A nonzero result
// together with a stored error means that a simpler frame was accepted, and CreateFrameMap then
// starts over with the corners. CreateFrameMap also sets map_ and info_, which the other builders
// need. Nothing is committed until AppendFrame.
constexpr double kPi = 3.14159265358979323846;
// One second of arc in radians; the steps of the table are multiplied by it.
constexpr double kSecond = kPi / (180.0 * 3600.0);
// In radians, about 0.02 seconds of arc.
constexpr double kEndTolerance = 1e-7;

// Point counts and longitude steps (seconds) of topographic frames by scale,
// for the bands below 60°, below 76° and from 76° on.
struct FrameRow {
  int scale;
  int counts[3];
  double steps[3];
};
// The counts are odd and at least 5: four corners, the closing point, and the rest shared equally
// by the two parallels. At 1:100000 below 60° a count of 7 puts one point on each, 900 seconds
// from the corner.
constexpr FrameRow kFrames[] = {
    {2000, {5, 5, 5}, {37.5, 75, 150}},       {5000, {5, 7, 5}, {112.5, 112.5, 450}},
    {10000, {5, 7, 5}, {225, 225, 900}},      {25000, {5, 7, 7}, {450, 450, 900}},
    {50000, {5, 7, 11}, {900, 900, 900}},     {100000, {7, 11, 19}, {900, 900, 900}},
    {200000, {11, 19, 27}, {900, 900, 900}},  {250000, {15, 27, 27}, {900, 900, 900}},
    {500000, {15, 27, 27}, {1800, 1800, 1800}}, {1000000, {15, 15, 15}, {3600, 3600, 3600}},
};

bool TopographicType(int type) {
  switch (type) {
    case 1: case 9: case 11: case 14: case 15: case 21: case 22: case 23: return true;
    default: return false;
  }
}

// An angle rounded to whole seconds, or to tenths.
double RoundAngle(double radians, bool tenths) {
  int degrees = 0, minutes = 0;
  double seconds = 0;
  // The sign is taken off before the split and given back afterwards, so negative angles round
  // just like positive ones.
  angles::RadianToGradMinSec(std::fabs(radians), &degrees, &minutes, &seconds);
  seconds = tenths ? std::round(seconds * 10) / 10 : std::round(seconds);
  return angles::GradMinSecToRadian(degrees, minutes, seconds, radians < 0 ? 1 : 0);
}

}  // namespace

// A constructor returns nothing, so a missing classifier is left in error_ as 1, or as 7 when the
// map or the handle is missing too.
TMapFrame::TMapFrame(TMap* map, int sheet, TObjectInfo* info) {
  TMapRsc* rsc = map ? map->GetResource() : nullptr;
  if (!rsc || !rsc->IsActive()) {
    error_ = map && info ? 1 : 7;
    return;
  }
  CreateFrameMap(map, sheet, rsc->GetFrameCodeEx(), info);
}

TMapFrame::TMapFrame(TMap* map, int sheet, int code, TObjectInfo* info) { CreateFrameMap(map, sheet, code, info); }

int TMapFrame::Message(int sheet, int code) {
  error_ = code;
  // With messages switched off the answer is yes, and the simpler frame is taken without a
  // question.
  if (code == 0 || !IsMessageEnable()) return 1;
  const int number = code == 2 ? 174 : code == 3 ? 175 : code == 4 ? 176 : code == 6 ? 177 : 173;
  const char* nomenclature = map_ ? map_->Nomenclature(sheet) : "";
  std::u16string caption = std::u16string(_alltext(178)) + u" - " + AnsiToUtf16(nomenclature ? nomenclature : "");
  if (caption.size() > 128) caption.resize(128);
  // 0x2024 is a task-modal yes/no question box, and 6 is the answer Yes.
  return ShowMessageBox(0, _alltext(number), caption.c_str(), 0x2024) == 6 ? 1 : 0;
}

// Creates the object anew, so points from an earlier attempt are dropped. The answer to the
// message is ignored, as no simpler frame can help here.
bool TMapFrame::StartObject(int sheet) {
  if (!info_->CreateObject(map_, sheet, int(kIdDouble2), 0)) {
    Message(sheet, 4);
    return false;
  }
  if (!info_->RegisterObject(code_, 0)) {
    Message(sheet, 2);
    return false;
  }
  return true;
}

int TMapFrame::CreateFrameMap(TMap* map, int sheet, int code, TObjectInfo* info) {
  map_ = map;
  info_ = info;
  code_ = code;
  error_ = 0;
  count_ = 0;
  if (!map || !info || sheet < 1) return Error(7), 0;
  if (!map->IsOpenList(sheet)) {
    if (sheet != 1) Message(sheet, 4);
    return 0;
  }
  TMapStorage* storage = map->GetStorage();
  if (!storage || storage->FrameKind() == 4) return Error(8), 0;
  if (!StartObject(sheet)) return 0;
  TMapRegister reg;
  if (!map->ListToRegister(&reg, sheet)) {
    Message(sheet, 4);
    return 0;
  }
  const bool topographic = !storage->IsRealPlace() && TopographicType(reg.MapType) &&
                           TListRegister::CheckNomenclature(reg.List.Nomenclature, reg.MapType, reg.Scale);
  if (topographic) {
    // Three outcomes: built without error is final; 0 ends the work; built with an error means
    // that the user agreed to the plain corners.
    const int built = CreateFrameMapTopo(sheet);
    if (built && !error_) return 1;
    if (!built) return 0;
    // The user went on after a message: the plain corners serve.
    error_ = 0;
    if (!StartObject(sheet)) return 0;
  }
  return CreateFrameMapFour(sheet);
}

int TMapFrame::CreateFrameMapFour(int sheet) {
  if (!map_ || !info_) return Error(7), 0;
  SHEETDESC* d = map_->GetListDesc(sheet);
  if (!d) return Error(4), 0;
  const LISTREGISTER& r = d->Register;
  // The first corner is repeated to close the line.
  const double corners[5][2] = {{r.X1, r.Y1}, {r.X2, r.Y2}, {r.X3, r.Y3}, {r.X4, r.Y4}, {r.X1, r.Y1}};
  for (const auto& c : corners)
    if (!info_->AppendPointPlane(c[0], c[1], 0)) return Message(sheet, 4), 0;
  count_ = 5;
  return 1;
}

int TMapFrame::SetPointFrame(int sheet) {
  SHEETDESC* d = map_ ? map_->GetListDesc(sheet) : nullptr;
  if (!d) return Error(7), 0;
  const LISTREGISTER& r = d->Register;
  const double middle = std::fabs(r.B1 + (r.B2 - r.B1) * 0.5) * 180 / kPi;
  const int scale = map_->Scale();
  // Scales of 1:1000000 and smaller never use the third band. At 1:200000 a middle latitude of 64°
  // gives band 1 and 19 points, 7 on each parallel.
  const int band = middle < 60 ? 0 : (middle < 76 || scale >= 1000000) ? 1 : 2;
  for (const FrameRow& row : kFrames)
    if (row.scale == scale) {
      count_ = row.counts[band];
      step_ = row.steps[band] * kSecond;
      return count_;
    }
  // error_ stays 3 after a yes, which is how CreateFrameMap learns that it should fall back to the
  // corners.
  if (!Message(sheet, 3)) return 0;
  count_ = 5;
  step_ = 0;
  return count_;
}

int TMapFrame::AppendGeoPoint(int sheet, double b, double l) {
  // Steps of 37.5 and 112.5 seconds occur at 1:2000 and 1:5000; rounding to whole seconds would
  // shift those points.
  const bool tenths = map_->Scale() < 5001;
  b = RoundAngle(b, tenths);
  l = RoundAngle(l, tenths);
  MetricMapPlane plane{};
  GetMetricMapPlane(map_, sheet, &plane);
  double x = b, y = l;
  if (!plane.IsRealGeo) {
    if (!plane.Translate) return 0;
    plane.Translate->BL2XY(b, l, x, y);
  }
  const double unit = plane.Unit > 0 ? plane.Unit : 1;
  // Goes from plane coordinates to stored units, then relative to the object's origin: 6000 with a
  // zero of 5000 and a unit of 0.5 gives 2000 less the origin.
  x = (x - plane.ZeroX) / unit - info_->OriginX();
  y = (y - plane.ZeroY) / unit - info_->OriginY();
  return info_->Metric().AppendPointSubject(0, x, y);
}

int TMapFrame::BuildParallels(int sheet, int perSide, bool poleTest, bool checkEnds) {
  const LISTREGISTER r = map_->GetListDesc(sheet)->Register;
  if (!AppendGeoPoint(sheet, r.B1, r.L1) || !AppendGeoPoint(sheet, r.B2, r.L2)) return Message(sheet, 4), 0;
  // At the pole the parallel shrinks to a point, so its inner points and corner 3 are left out.
  // The southern side does the same with corner 4.
  if (!poleTest || r.B2 < kPi / 2) {
    double l = r.L2;
    for (int k = 1; k <= perSide; ++k) {
      l = r.L2 + k * step_;
      if (!AppendGeoPoint(sheet, r.B2, l)) return Message(sheet, 4), 0;
    }
    // One step past the last inner point has to meet corner 3. With a yes this returns 1 while
    // error 6 stays set, and the frame is rebuilt from corners.
    if (checkEnds && std::fabs(l + step_ - r.L3) > kEndTolerance) return Message(sheet, 6);
    if (!AppendGeoPoint(sheet, r.B3, r.L3)) return Message(sheet, 4), 0;
  }
  if (!poleTest || r.B4 > -kPi / 2) {
    if (!AppendGeoPoint(sheet, r.B4, r.L4)) return Message(sheet, 4), 0;
    double l = r.L4;
    // Counts down because the line now runs back from corner 4 to corner 1.
    for (int k = perSide; k >= 1; --k) {
      l = r.L1 + k * step_;
      if (!AppendGeoPoint(sheet, r.B4, l)) return Message(sheet, 4), 0;
    }
    if (checkEnds && std::fabs(l - step_ - r.L1) > kEndTolerance) return Message(sheet, 6);
  }
  if (!AppendGeoPoint(sheet, r.B1, r.L1)) return Message(sheet, 4), 0;
  return 1;
}

int TMapFrame::CreateFrameMapTopo(int sheet) {
  if (!map_ || !info_ || !map_->GetListDesc(sheet)) return Error(7), 0;
  const int count = SetPointFrame(sheet);
  if (!count) return 0;
  map_->GetStorage()->FrameKind(count == 5 ? 1 : 2);
  // A count of 19 leaves (19 - 5) / 2 = 7 points per side. The ends are checked just for scales
  // smaller than 1:50000.
  return BuildParallels(sheet, (count - 5) / 2, true, map_->Scale() > 50000);
}

int TMapFrame::CreateFrameMapNAD27(int sheet) {
  if (!map_ || !info_ || !map_->GetListDesc(sheet)) return Error(7), 0;
  if (map_->Scale() != 50000) return CreateFrameMapFour(sheet);
  const LISTREGISTER& r = map_->GetListDesc(sheet)->Register;
  step_ = 600 * kSecond;
  int n = 0;
  // Counts the 600-second steps that end before corner 3; the tolerance keeps a point from falling
  // on the corner. A width of 900 seconds gives n = 1 and 7 points, with a shorter last interval,
  // so the ends are not checked.
  for (double l = r.L2; r.L3 - l > step_ + kEndTolerance && n < 1000; l += step_) ++n;
  count_ = 2 * n + 5;
  return BuildParallels(sheet, n, false, false);
}

int TMapFrame::AppendFrame() { return info_ ? info_->Commit(1) : 0; }

}  // namespace kst
