// The object under a seek frame: the sheets and draw-order chains of one
// map walked forward or backward from a fresh start or from a given
// object, each object tested with the visibility rules of painting and the
// hit-test entry of its sign, with the priority of text objects.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_fonts.h"
#include "classifier/kst_rsc_signs.h"
#include "objects/kst_objdesc.h"
#include "objects/kst_objinfo.h"
#include "render/kst_hit_test.h"
#include "render/kst_paint_control.h"
#include "render/kst_render_seams.h"
#include "render/kst_shift_line.h"
#include "select/kst_mapselect.h"
#include "vectormap/kst_headrecord.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_mapstorage.h"
#include "vectormap/kst_seekindex.h"

namespace kst {

namespace {

constexpr int kSeekSquareLimit = 512;
constexpr int kFixedSelectMargin = 48;

bool IsTextLocal(int local) { return local == 3 || local == 5; }

// hint: the head cache's block of the previous lookup, which a walk along
// the chain mostly stays in.
FVSPR* HeadOf(TMap& map, int sheet, int number, int* hint = nullptr) {
  if (number <= 0) return nullptr;
  return reinterpret_cast<FVSPR*>(map.GetHead(number, sheet, hint));
}

// Whether the descriptor names a text object of its map.
bool DescribesText(const MAPOBJDESC& desc) {
  if (!desc.Map || desc.List < 1 || desc.List > desc.Map->Count()) return false;
  const FVSPR* head = HeadOf(*desc.Map, desc.List, desc.Object);
  return head && IsTextLocal(head->Local & 0xF);
}

int PixelsOf(double metres, double pixelsPerMetre) {
  const double v = std::fabs(metres) * std::fabs(pixelsPerMetre) + 2.0;
  if (!std::isfinite(v) || v >= 2147483647.0) return INT32_MAX;
  return static_cast<int>(v);
}

// Pixels as stored units of the sheet at the view's pixels per unit
// (rounded up, plus one for the rounding of the draw border), 0 for none.
int64_t UnitsOfPixels(int32_t pixels, double horPerUnit, double verPerUnit) {
  if (pixels <= 0) return 0;
  const double perUnit = std::min(std::fabs(horPerUnit), std::fabs(verPerUnit));
  const double units = perUnit > 0 ? std::ceil(pixels / perUnit) + 1.0 : 2147483647.0;
  return units < 2147483647.0 ? static_cast<int64_t>(units) : INT32_MAX;
}

// The box grown by a reach on every side.
TMapSeekIndex::Box Grown(TMapSeekIndex::Box box, int64_t reach) {
  return {box.x1 - reach, box.y1 - reach, box.x2 + reach, box.y2 + reach};
}

// The head with its frame grown by a reach on every side, for the frame
// tests of a sign drawn off the object's points.
FVSPR GrownHead(const FVSPR& head, int64_t reach) {
  FVSPR grown = head;
  auto at = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  grown.X1 = at(int64_t(head.X1) - reach);
  grown.Y1 = at(int64_t(head.Y1) - reach);
  grown.X2 = at(int64_t(head.X2) + reach);
  grown.Y2 = at(int64_t(head.Y2) + reach);
  return grown;
}

int ScaleTableOf(TMap& map) {
  TMapStorage* storage = map.GetStorage();
  return storage && storage->ScaleTableNumber() == 1 ? 1 : 0;
}

// The objects a sheet may hold at most, for the bound of repeated searches.
int64_t ObjectTotal(TMap& map) {
  int64_t total = 0;
  for (int sheet = 1; sheet <= map.Count(); ++sheet) total += std::max(0, map.GetObjectCount(sheet));
  return total;
}

// The sheet's read lock for the time of its walk.
class SheetReadLock {
 public:
  SheetReadLock(TMap& map, int sheet) : map_(map), sheet_(sheet), mode_(map.LockListForRead(sheet)) {}
  ~SheetReadLock() { map_.UnLockListForRead(sheet_, mode_); }
  SheetReadLock(const SheetReadLock&) = delete;
  SheetReadLock& operator=(const SheetReadLock&) = delete;

 private:
  TMap& map_;
  int sheet_;
  int mode_;
};

// The box of the sheet's units whose head frames SeekAccepts may take: the
// draw border, widened where the tests widen an object's frame (pressed
// objects and small presses below a draw factor of 1: by the select margin
// on every side; points, titles and vectors also by the stretch of their
// frame, which `stretch` gives as a multiple of the widest such frame).
TMapSeekIndex::Box SeekBox(const FRAME& border, double factor, double perUnit, bool frames, bool fixedMargin,
                           double& stretch) {
  TMapSeekIndex::Box box{border.X1, border.Y1, border.X2, border.Y2};
  stretch = 0;
  if (factor >= 1.0) return box;
  int64_t margin = INT32_MAX;
  if (frames && fixedMargin) {
    margin = kFixedSelectMargin;
  } else if (perUnit > 0) {
    const double m = 48.0 / perUnit + 2.0;
    if (m < 2147483647.0) margin = static_cast<int64_t>(m);
  }
  box.x1 -= margin;
  box.y1 -= margin;
  box.x2 += margin;
  box.y2 += margin;
  if (!frames) stretch = factor > 0 ? 1.0 / factor - 1.0 : 1e12;
  return box;
}

}  // namespace

void TPaintControl::SetSeekSizes(const DFRAME& frame) {
  int32_t* size = GetSeekDrawSize();
  int32_t* square = GetSeekDrawSizeSquare();
  size[0] = PixelsOf(frame.Y2 - frame.Y1, horPixInMet_);
  size[1] = PixelsOf(frame.X2 - frame.X1, verPixInMet_);
  square[0] = std::min(size[0], kSeekSquareLimit);
  square[1] = std::min(size[1], kSeekSquareLimit);
  SetTestSize(size[0], size[1]);
}

int TPaintControl::CheckSeekFrame(const FVSPR& head, int64_t m) const {
  const FRAME& b = listDrawBorder_;
  if (head.X1 - m > b.X2 || head.Y1 - m > b.Y2) return 0;
  if (head.X2 + m < b.X1 || head.Y2 + m < b.Y1) return 0;
  return 1;
}

float TPaintControl::SeekSignFactor(TMap& map, const FVSPR& head) {
  TMapRsc* rsc = map.GetResource();
  const int base = GetBaseScale();
  const double signScale = GetHorizontalDrawScale() * map.Scale() / (base > 0 ? base : map.Scale());
  const int incode = rsc && rsc->IsActive() ? head.Code : 0;
  return static_cast<float>(
      incode ? SizeFactorOfKind(*rsc, incode, static_cast<float>(signScale))
             : SignSizeFactor(signScale, head.State & kStatePress, 0, head.State & kStateScale, 0, SignScaleMethod()));
}

int64_t TPaintControl::SeekSignReach(TMap& map, const FVSPR& head) {
  TMapRsc* rsc = map.GetResource();
  if ((head.Local & 0xF) != 0 || !head.Metric || !rsc || !rsc->IsActive() || !head.Code) return 0;
  const VIEPAR* sign = SignRecordOf(*rsc, head.Code);
  // Only shifted lines and the draw lists that may hold one are tested off
  // their points.
  if (!sign || (sign->Number != 159 && sign->Number != 147)) return 0;
  const int32_t pixels = SignTestOffset(sign->Number, reinterpret_cast<const char*>(sign) + sizeof(VIEPAR),
                                        sign->Length - sizeof(VIEPAR), SeekSignFactor(map, head));
  return UnitsOfPixels(pixels, GetHorPixInUnit(), GetVerPixInUnit());
}

int64_t TPaintControl::SeekReachOfKinds(TMap& map) {
  seekReach_.clear();
  TMapRsc* rsc = map.GetResource();
  if (!rsc || !rsc->IsActive()) return 0;
  // The line kinds whose sign may be tested off the points, kept while the
  // classifier and the choice of its screen or printer records stay.
  const int screen = IsScreenType() != 0 ? 1 : 0;
  if (rsc != shiftKindsOf_ || rsc->ChangeStamp() != shiftKindsStamp_ || screen != shiftKindsScreen_) {
    shiftKinds_.clear();
    const int kinds = std::min(rsc->GetObjCount(), int(UINT16_MAX));
    for (int incode = 1; incode <= kinds; ++incode) {
      if (rsc->GetObjLocal(incode) != 0) continue;
      const VIEPAR* sign = SignRecordOf(*rsc, incode);
      if (sign && (sign->Number == 159 || sign->Number == 147)) shiftKinds_.push_back(incode);
    }
    shiftKindsOf_ = rsc;
    shiftKindsStamp_ = rsc->ChangeStamp();
    shiftKindsScreen_ = screen;
  }
  int64_t farthest = 0;
  FVSPR head{};
  head.Metric = 1;
  for (int incode : shiftKinds_) {
    head.Code = static_cast<uint16_t>(incode);
    const int64_t reach = SeekSignReach(map, head);
    if (reach <= 0) continue;
    if (seekReach_.size() <= size_t(incode)) seekReach_.resize(size_t(incode) + 1, 0);
    seekReach_[size_t(incode)] = reach;
    farthest = std::max(farthest, reach);
  }
  return farthest;
}

int TPaintControl::TestObject(TMap& map, int sheet, FVSPR& head) {
  TMapRsc* rsc = map.GetResource();
  const int local = head.Local & 0xF;
  if (!head.Metric) return local == 2 && CheckSeekFrame(head, 0) ? 1 : 0;

  const int incode = rsc && rsc->IsActive() ? head.Code : 0;
  const float factor = SeekSignFactor(map, head);

  char* record = map.GetData(reinterpret_cast<const char*>(&head), sheet);
  if (!record) return 0;
  TMapMetricMemory& buffer = *GetBuffer();
  if (!BuildMetricForSeek(map, sheet, head, *reinterpret_cast<LONGMETRIC*>(record), buffer)) return 0;
  POLYDATAEX* data = buffer.GetPolyDataPoint();
  if (!data->Points || !data->PolyCounts) return 0;
  data->Semantic = nullptr;
  data->MapRsc = rsc;
  if (local == 1) return TestSquare(this, data, nullptr, factor);

  if (incode) {
    if (map.IsObjectImageWithSemantic(reinterpret_cast<const char*>(&head), rsc))
      data->Semantic = map.GetSemn(reinterpret_cast<const char*>(&head), sheet);
    const VIEPAR* sign = SignRecordOf(*rsc, incode);
    if (!sign) return TestSingleLine(this, data, nullptr, factor);
    return CallStoredSign(TestTable, sign->Number, this, data, reinterpret_cast<const char*>(sign) + sizeof(VIEPAR),
                          sign->Length - sizeof(VIEPAR), factor);
  }
  const int byGraphic = TestGraphic(head, map, sheet, *data, factor);
  return byGraphic >= 0 ? byGraphic : TestSingleLine(this, data, nullptr, factor);
}

int TPaintControl::SeekAccepts(TMap& map, int sheet, int number, FVSPR& head, int flags, TMapSelect* select,
                               int scaleTable, TMapRsc& rsc, bool fixedMargin) {
  if (HeadDeleted(*AsHead(&head))) return 0;
  // The hit test of a shifted line lies beside its points: the frame tests
  // take the frame grown by that reach.
  const int64_t reach =
      (head.Local & 0xF) == 0 && head.Metric && head.Code < seekReach_.size() ? seekReach_[head.Code] : 0;
  FVSPR grown;
  const FVSPR& framed = reach > 0 ? (grown = GrownHead(head, reach)) : head;
  if (flags & kSeekFrames) {
    int64_t margin = 0;
    if ((head.State & kStatePress) && GetDrawScale() < 1.0) {
      if (fixedMargin) {
        margin = kFixedSelectMargin;
      } else {
        const double perUnit = GetHorPixInUnit();
        const double m = perUnit > 0 ? 48.0 / perUnit + 1.0 : 2147483647.0;
        margin = m < 2147483647.0 ? static_cast<int64_t>(m) : INT32_MAX;
      }
    }
    if (!CheckSeekFrame(framed, margin)) return 0;
  } else {
    // At a draw factor of 1 or more the visibility test begins with the
    // plain overlap; it is made here before the classifier is asked.
    if (GetDrawScale() >= 1.0 && !CheckSeekFrame(framed, 0)) return 0;
    if (!CheckViewObject(framed, scaleTable, rsc)) return 0;
  }
  if (select && !select->CheckObject(head, number, sheet)) return 0;
  return TestObject(map, sheet, head) ? 1 : 0;
}

int TPaintControl::WhatObjectInMapBase(MAPOBJDESC& desc, DFRAME& frame, int flags, TMap* map, TMapSelect* select) {
  if (!map || !map->GetStorage() || map->Count() < 1 || !map->IsInquiry()) return 0;
  TMapRsc* rsc = map->GetResource();
  if (!rsc) return 0;
  const int sheets = map->Count();
  const int table = ScaleTableOf(*map);
  if (frame.X1 > frame.X2) std::swap(frame.X1, frame.X2);
  if (frame.Y1 > frame.Y2) std::swap(frame.Y1, frame.Y2);
  SetSeekSizes(frame);

  // A descriptor of another map or sheet range gives no starting object.
  const bool fromObject = (flags & (kSeekNext | kSeekPrev)) && desc.Map == map && desc.List >= 1 &&
                          desc.List <= sheets && desc.Object > 0;
  if (!fromObject) flags &= ~(kSeekNext | kSeekPrev);
  const bool back = (flags & kSeekNext) ? false : (flags & (kSeekPrev | kSeekBack)) != 0;
  int sheet = fromObject ? desc.List : back ? sheets : 1;

  DFRAME mapFrame = frame;
  if (map->NeedTranslate(*GetTranslate())) TranslateFrameToMap(mapFrame, *map->GetTranslate());
  // The farthest any kind's sign is tested off its points, once the first
  // sheet has set the view's units.
  int64_t kindsReach = -1;

  for (int tried = 0; tried < sheets; ++tried, sheet += back ? -1 : 1) {
    if (sheet < 1 || sheet > sheets) break;
    if ((select && !select->ListCheck(sheet)) || !map->CheckMetFrame(sheet, &mapFrame) || !map->IsOpenList(sheet)) {
      flags &= ~(kSeekNext | kSeekPrev);
      continue;
    }
    SheetReadLock lock(*map, sheet);
    SetListPositionForSeek(*map, sheet, frame);
    if (kindsReach < 0) kindsReach = SeekReachOfKinds(*map);
    FVZER* zero = map->GetZeroHead(sheet);
    const int count = zero ? zero->Count : 0;
    if (!zero || count <= 0) {
      flags &= ~(kSeekNext | kSeekPrev);
      continue;
    }
    int number = back ? zero->Last : zero->First;
    int after = 0;
    if (flags & (kSeekNext | kSeekPrev)) {
      const FVSPR* start = HeadOf(*map, sheet, desc.Object);
      flags &= ~(kSeekNext | kSeekPrev);
      if (!start) continue;
      number = back ? start->Back : start->Next;
      after = desc.Object;
    }
    // The objects whose head frame may pass the frame test, from the
    // sheet's tree in chain order; the chain itself where the sheet has no
    // usable tree.
    double stretch = 0;
    const TMapSeekIndex::Box box = Grown(
        SeekBox(listDrawBorder_, GetDrawScale(), GetHorPixInUnit(), (flags & kSeekFrames) != 0, false, stretch),
        kindsReach);
    if (map->SeekIndex().Query(*map, sheet, box, stretch, back, after, candidates_)) {
      for (int candidate : candidates_) {
        FVSPR* head = HeadOf(*map, sheet, candidate);
        if (!head) break;
        if (SeekAccepts(*map, sheet, candidate, *head, flags, select, table, *rsc, false)) {
          desc = MAPOBJDESC{map, sheet, candidate};
          return 1;
        }
      }
      continue;
    }
    int hint = 0;
    ChainSeen seen;
    for (int k = 0; k < count && number > 0; ++k) {
      FVSPR* head = HeadOf(*map, sheet, number, &hint);
      if (!head || !seen.Pass(number)) break;
      const int next = back ? head->Back : head->Next;
      if (SeekAccepts(*map, sheet, number, *head, flags, select, table, *rsc, false)) {
        desc = MAPOBJDESC{map, sheet, number};
        return 1;
      }
      number = next;
    }
  }
  return 0;
}

int TPaintControl::WhatObjectTwoPhase(MAPOBJDESC& desc, DFRAME& frame, int flags, TMap* map, TMapSelect* select) {
  if (!map || !map->GetStorage() || map->Count() < 1 || !map->IsInquiry()) return 0;
  TMapRsc* rsc = map->GetResource();
  if (!rsc) return 0;
  const int sheets = map->Count();
  const int table = ScaleTableOf(*map);
  if (frame.X1 > frame.X2) std::swap(frame.X1, frame.X2);
  if (frame.Y1 > frame.Y2) std::swap(frame.Y1, frame.Y2);
  SetSeekSizes(frame);
  DFRAME mapFrame = frame;
  if (map->NeedTranslate(*GetTranslate())) TranslateFrameToMap(mapFrame, *map->GetTranslate());
  // The farthest any kind's sign is tested off its points, once the first
  // sheet has set the view's units.
  int64_t kindsReach = -1;

  bool fromObject = (flags & kSeekPrev) && desc.Map == map && desc.List >= 1 && desc.List <= sheets &&
                    desc.Object > 0;
  flags &= ~(kSeekNext | kSeekPrev);
  for (int sheet = fromObject ? desc.List : sheets; sheet >= 1; --sheet) {
    const bool startHere = fromObject;
    fromObject = false;
    if ((select && !select->ListCheck(sheet)) || !map->CheckMetFrame(sheet, &mapFrame) || !map->IsOpenList(sheet))
      continue;
    SheetReadLock lock(*map, sheet);
    SetListPositionForSeek(*map, sheet, frame);
    if (kindsReach < 0) kindsReach = SeekReachOfKinds(*map);
    FVZER* zero = map->GetZeroHead(sheet);
    const int count = zero ? zero->Count : 0;
    if (count <= 0) continue;
    int phase = 1;
    int number = zero->Last;
    if (startHere) {
      const FVSPR* start = HeadOf(*map, sheet, desc.Object);
      if (!start) continue;
      if (IsTextLocal(start->Local & 0xF)) phase = 2;
      number = start->Back;
    }
    // The first phase from the sheet's tree where it has one (see
    // WhatObjectInMapBase).
    if (phase == 1) {
      double stretch = 0;
      const TMapSeekIndex::Box box = Grown(
          SeekBox(listDrawBorder_, GetDrawScale(), GetHorPixInUnit(), (flags & kSeekFrames) != 0, true, stretch),
          kindsReach);
      if (map->SeekIndex().Query(*map, sheet, box, stretch, true, startHere ? desc.Object : 0, candidates_)) {
        for (int candidate : candidates_) {
          FVSPR* head = HeadOf(*map, sheet, candidate);
          if (!head) break;
          if (!IsTextLocal(head->Local & 0xF) &&
              SeekAccepts(*map, sheet, candidate, *head, flags, select, table, *rsc, true)) {
            desc = MAPOBJDESC{map, sheet, candidate};
            return 1;
          }
        }
        phase = 2;
        number = zero->Last;
      }
    }
    // Each phase walks at most the sheet's object count of links, so a
    // broken chain ends.
    for (; phase <= 2; ++phase, number = zero->Last) {
      bool endSheet = false;
      int hint = 0;
      ChainSeen seen;
      for (int k = 0; k < count && number > 0; ++k) {
        FVSPR* head = HeadOf(*map, sheet, number, &hint);
        if (!head || !seen.Pass(number)) break;
        const int back = head->Back;
        const bool text = IsTextLocal(head->Local & 0xF);
        if (phase == 2 && !text && !(head->Flags & kHeadShowUp)) {
          endSheet = true;
          break;
        }
        if (text == (phase == 2) &&
            SeekAccepts(*map, sheet, number, *head, flags, select, table, *rsc, true)) {
          desc = MAPOBJDESC{map, sheet, number};
          return 1;
        }
        number = back;
      }
      if (endSheet) break;
    }
  }
  return 0;
}

int TPaintControl::WhatObjectInMap(MAPOBJDESC& desc, DFRAME& frame, int flags, TMap* map, TMapSelect* select,
                                   int textPriority) {
  if (!map) return 0;
  TMapStorage* storage = map->GetStorage();
  const bool ordered = storage && storage->IsOrder();
  if ((flags & kSeekTwoPhase) || (textPriority && (flags & (kSeekBack | kSeekPrev)) && !ordered))
    return WhatObjectTwoPhase(desc, frame, flags, map, select);

  const MAPOBJDESC before = desc;
  MAPOBJDESC found = desc;
  int result = WhatObjectInMapBase(found, frame, flags, map, select);
  if (!textPriority) {
    if (result) desc = found;
    return result;
  }
  // Repeated searches step along the chain; a broken chain could lead them
  // round in a circle, so they end after as many steps as the map has
  // objects.
  const int64_t bound = ObjectTotal(*map) + 1;
  const int nextFlags = (flags & ~(kSeekBack | kSeekPrev)) | kSeekNext;
  if (!(flags & (kSeekBack | kSeekNext | kSeekPrev))) {
    if (!result) return 0;
    desc = found;
    MAPOBJDESC probe = found;
    for (int64_t k = 0; k < bound && !DescribesText(probe); ++k)
      if (!WhatObjectInMapBase(probe, frame, nextFlags, map, select)) return 1;
    if (DescribesText(probe)) desc = probe;
    return 1;
  }
  if (flags & kSeekNext) {
    const bool fromText = DescribesText(before);
    if (result) {
      if (fromText) {
        desc = found;
        return 1;
      }
      for (int64_t k = 0; k < bound && DescribesText(found); ++k)
        if (!WhatObjectInMapBase(found, frame, flags, map, select)) return 0;
      if (DescribesText(found)) return 0;
      desc = found;
      return 1;
    }
    if (!fromText) return 0;
    MAPOBJDESC fresh = before;
    if (WhatObjectInMapBase(fresh, frame, flags & ~kSeekNext, map, select) && !DescribesText(fresh)) {
      desc = fresh;
      return 1;
    }
    return 0;
  }
  if (result) desc = found;
  return result;
}

}  // namespace kst
