// Placing an object by its position: written whole into the sheet whose
// border holds it, or cut along the sheet borders into parts for every
// sheet it falls in, and, outside the map's sheets, into the other maps of
// its document. Deletion (with the release of a group's members), restoring
// and the draw order of an object.
#include <algorithm>
#include <cmath>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "foundation/kst_catalogue.h"
#include "foundation/kst_parms.h"
#include "objects/kst_mapframe.h"
#include "objects/kst_mapplane.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_objwrite.h"

namespace kst {
namespace {

// Places an object by comparing its frame, and then its contour, with the borders of the open
// sheets in one common system of coordinates. CommitWithPlaceExcept chooses between a plain Commit
// and this placing and holds the map's lock around it, while CommitNewObject stores the object
// whole through the handle itself or commits the cutter's parts through a second handle. The
// result -2 means that no sheet took anything, and it lets the search go on in other maps.
// Deleting, restoring and changing the draw order work on a stored record, so they need a map and
// a number other than 0.
constexpr uint32_t kPlaceLimit = 0x2000000;

double PlaneDistance(const DOUBLEPOINT& a, const DOUBLEPOINT& b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

// Distance from p to the straight line through a and b; the distance to a
// when the two coincide.
double LineDistance(const DOUBLEPOINT& p, const DOUBLEPOINT& a, const DOUBLEPOINT& b) {
  // Twice the area of the triangle a, b, p over the length of its base: a = (0, 0), b = (10, 0), p
  // = (3, 4) gives 40 / 10 = 4.
  double len = PlaneDistance(a, b);
  if (len < 1e-6) return PlaneDistance(p, a);
  return std::fabs((b.X - a.X) * (p.Y - a.Y) - (b.Y - a.Y) * (p.X - a.X)) / len;
}

// A 5-point contour whose sides run along the axes.
bool AxisRectangle(TDataEdit& b) {
  // The comparisons are exact and expect the first side to keep Y, so a rectangle that starts
  // along its other side fails here and the caller lets the cutter decide.
  if (b.SubjectPointCount(0) != 5) return false;
  double x[6], y[6];
  for (int k = 1; k <= 5; ++k) {
    if (!b.GoPointSubject(k, 0)) return false;
    x[k] = b.XDouble();
    y[k] = b.YDouble();
  }
  return y[1] == y[2] && x[2] == x[3] && y[3] == y[4] && x[4] == x[1];
}

// Enough of a committed part to delete it again when the cut fails later.
struct WrittenPart {
  int sheet, number;
};

}  // namespace

// Returns the number of parts written for a cut object, Commit's result for a whole one, 0 for a
// failure and -2 when no sheet took the object. done becomes 1 only when the object went whole
// into a sheet found here. A list other than 0 limits the search to that sheet.
int TObjectInfo::CommitNewObject(int list, int& done) {
  done = 0;
  if (!map_ || !desc_.Ident() || !metric_.Metric() || metric_.Length() > kPlaceLimit) {
    error_ = kObjErrParm;
    return 0;
  }
  ObjectCutAccess cutter = CurrentObjectCutAccess();
  COMMITOBJECTPARM parm = InitialCommitObjectParm();
  map_->CommitParameters(&parm);
  if (desc_.Local() == kLocalSquare) metric_.AbridgeObject(0);
  MetricMapPlane facts = Facts();
  // Sheet, number and origin are taken now because the handle may move to another sheet below, and
  // the old record is then deleted by the old pair.
  const int s = list_;
  const int original = std::max(0, number_);
  const bool stored = original != 0;
  const double hx = originX_, hy = originY_;
  const int sheets = objmap::SheetCount(map_);

  // The object's metric as it is compared with the borders (plane
  // coordinates on maps that store geodetic ones).
  TDataEdit object;
  object.Load(metric_.Metric(), metric_.IsTextMetric());
  if (facts.IsRealGeo) GeoToPlane(object);
  DFRAME F{};
  object.ObjectFrame(F);
  // Stored coordinates count from the sheet's origin, so the handle's origin is added here and
  // each border's own origin to its frame below, which makes the frames comparable.
  F.X1 += hx, F.X2 += hx, F.Y1 += hy, F.Y2 += hy;

  std::vector<WrittenPart> written;
  bool replaced = false;
  int largestSheet = 0, largestNumber = 0, largestPoints = -1;
  int whole = 0;

  // The handle's sheet is tried first, so an object that fits it whole stays there and a part cut
  // in it can take over the stored number: s = 3 of 5 sheets gives 3, 4, 5, 1, 2.
  std::vector<int> order;
  int start = s > sheets ? 1 : s;
  for (int i = start; i <= sheets; ++i) order.push_back(i);
  for (int i = 1; i < start; ++i) order.push_back(i);

  for (int i : order) {
    if (list != 0 && i != list) continue;
    if (!objmap::IsOpenList(map_, i)) continue;
    const FVSPR* frame = map_->SheetFrameHead(i);
    if (!frame) {
      TObjectInfo border;
      TMapRsc* rsc = Resource();
      uint32_t frameCode = rsc && rsc->IsActive() ? uint32_t(rsc->GetFrameCodeEx()) : 0;
      if (TMapFrame().CreateFrameMap(map_, i, int(frameCode), &border) && border.Commit(1) &&
          objmap::IsOpenList(map_, i))
        frame = map_->SheetFrameHead(i);
    }
    if (!frame) {
      if (sheets == 1) return Commit(1);
      continue;
    }
    FVSPR frameHead = *frame;
    StoredRecord rec = objmap::Metric(map_, &frameHead, i);
    if (!rec.Address || rec.Available < 16) continue;
    TDataEdit B;
    if (!B.Load(reinterpret_cast<const LONGMETRIC*>(rec.Address), 0) || B.SubjectPointCount(0) < 3) continue;
    if (facts.IsRealGeo) GeoToPlane(B);
    // The border has to be closed: AxisRectangle counts 5 points for four sides, and the side loop
    // below goes from point j to j + 1 without a step from the last to the first.
    if (!B.GetExclusiveSubject(0)) B.SetExclusiveSubject(0, 1);
    double sx = 0, sy = 0;
    objmap::SheetOrigin(map_, i, &sx, &sy);
    DFRAME bf{};
    B.ObjectFrame(bf);
    bf.X1 += sx, bf.X2 += sx, bf.Y1 += sy, bf.Y2 += sy;
    if (bf.X1 > F.X2 || F.X1 > bf.X2 || bf.Y1 > F.Y2 || F.Y1 > bf.Y2) continue;
    // Brings the border into the handle's sheet system, where the object's copy already is: a
    // border from origin 8000 and a handle at 5000 give a shift of +3000.
    if (!facts.IsRealMetric && (sx != hx || sy != hy) && !B.RelocateObject(DOUBLEPOINT{sx - hx, sy - hy})) {
      error_ = kObjErrParm;
      continue;
    }
    bool isWhole = AxisRectangle(B) && F.X1 > bf.X1 && bf.X2 > F.X2 && F.Y1 > bf.Y1 && bf.Y2 > F.Y2;
    void* cut = nullptr;
    int status = 1;
    if (!isWhole) {
      cut = cutter.create ? cutter.create(&B, &object, desc_.Local(), parm.Precision, &status) : nullptr;
      if (!cut) {
        error_ = kObjErrMemory;
        map_->LogObjectError(kObjErrMemory, "CommitWithPlace");
        continue;
      }
      // Status 2 leaves nothing for this sheet, 1 means that the object lies whole in it, and
      // other values mean parts to fetch. The ways out from here have to release cut.
      if (status == 2) {
        cutter.release(cut);
        continue;
      }
      isWhole = status == 1;
    }
    if (isWhole) {
      if (cut) cutter.release(cut);
      whole = i;
      break;
    }
    // Parts.
    TObjectInfo piece;
    piece.Object(map_, desc_, TObjectData(), TObjectSemn(semn_.Address()), s, 0,
                 TObjectDraw(draw_.Address(), draw_.Address() ? draw_.Length() : 0));
    piece.metric_.Create(int(IsMetric3D(metric_.Kind()) ? kIdDouble3 : kIdDouble2), metric_.IsTextMetric());
    const double t = parm.MinLength;
    std::vector<WrittenPart> sheetParts;
    for (;;) {
      TMap* keep = piece.map_;
      piece.map_ = nullptr;
      int got = cutter.next(cut, &piece.metric_);
      piece.map_ = keep;
      if (got == 0) break;
      if (got != 1) continue;
      piece.ListNumber(i);
      TDataEdit& m = piece.metric_;
      if (m.SubjectCount() == 0) {
        int c = m.SubjectPointCount(0);
        std::vector<DOUBLEPOINT> p(size_t(std::max(c, 0)) + 1);
        for (int k = 1; k <= c; ++k) {
          m.GoPointSubject(k, 0);
          p[size_t(k)] = {m.XDouble(), m.YDouble()};
        }
        MetricMapPlane pf = piece.Facts();
        // The part is still in the handle's sheet system, whatever sheet i is, hence hx and hy and
        // not sx and sy.
        if (!pf.IsRealMetric)
          for (int k = 1; k <= c; ++k)
            p[size_t(k)] = {(p[size_t(k)].X + hx) * pf.Unit + pf.ZeroX, (p[size_t(k)].Y + hy) * pf.Unit + pf.ZeroY};
        int local = desc_.Local();
        bool drop = false;
        if (local == kLocalSquare && c == 5) {
          int bits = 0;
          // Bit k stands for the side from point k - 1 to k. A strip has exactly one opposite pair
          // of short sides, bits 2 and 4 (20) or 3 and 5 (40); a part with all four sides short
          // gives 60 and is kept.
          for (int k = 2; k <= 5; ++k)
            if (PlaneDistance(p[size_t(k - 1)], p[size_t(k)]) < t) bits |= 1 << k;
          drop = bits == ((1 << 2) | (1 << 4)) || bits == ((1 << 3) | (1 << 5));
        } else if (local == kLocalSquare && c == 4) {
          // The corner facing the short side that ends at point k: side 1-2 faces point 3, side
          // 2-3 point 1, side 3-4 point 2, as point 4 repeats point 1.
          static const int kOpposite[5] = {0, 0, 3, 1, 2};
          for (int k = 2; k <= 4 && !drop; ++k) {
            if (PlaneDistance(p[size_t(k - 1)], p[size_t(k)]) >= t) continue;
            DOUBLEPOINT corner = p[size_t(kOpposite[k])];
            int bc = B.SubjectPointCount(0);
            for (int j = 1; j < bc && !drop; ++j) {
              B.GoPointSubject(j, 0);
              DOUBLEPOINT a{B.XDouble(), B.YDouble()};
              B.GoPointSubject(j + 1, 0);
              DOUBLEPOINT b{B.XDouble(), B.YDouble()};
              drop = LineDistance(corner, a, b) < 0.001;
            }
            break;
          }
        } else if (local == kLocalLine && c == 2) {
          drop = PlaneDistance(p[1], p[2]) < t;
        }
        if (drop) continue;
      }
      // One part in the start sheet overwrites the stored record and keeps its key. replaced is
      // set only after that commit succeeds, so after a failure the next part there gets the
      // number.
      bool onStart = i == s && stored && !replaced;
      piece.desc_.Key(onStart ? desc_.Key() : 0u);
      piece.number_ = onStart ? original : 0;
      if (facts.IsRealGeo) piece.PlaneToGeo(m);
      // From the handle's sheet system to that of sheet i, the reverse of the border's shift: with
      // origins 5000 and 8000 a stored 3100 becomes 100.
      if (!facts.IsRealMetric && i != s) m.RelocateObject(DOUBLEPOINT{hx - sx, hy - sy});
      m.IsDirty(1);
      piece.semn_.Walker().IsDirty(1);
      piece.draw_.IsDirty(1);
      if (!piece.Commit(1)) continue;
      if (onStart) replaced = true;
      sheetParts.push_back({i, piece.number_});
      written.push_back({i, piece.number_});
      int points = m.SubjectPointCount(0);
      if (largestPoints < 0 || points > largestPoints) {
        largestPoints = points;
        largestSheet = i;
        largestNumber = piece.number_;
      }
    }
    // The end of the parts does not tell a finished cut from a failed one, so the cutter is asked;
    // its text is used before the release.
    if (const int failure = cutter.errorCode ? cutter.errorCode(cut) : 0) {
      const int code = failure == kObjErrMemory ? kObjErrMemory : kObjErrCut;
      const char* text = cutter.errorText ? cutter.errorText(cut) : nullptr;
      map_->LogObjectError(code, text ? text : "");
      cutter.release(cut);
      // The parts of a cut that failed are taken back while the stored
      // object still stands, so that it is not kept twice.
      if (!replaced)
        for (const WrittenPart& w : written) map_->DeleteStoredObject(w.number, w.sheet);
      error_ = code;
      return 0;
    }
    cutter.release(cut);
  }

  if (whole) {
    if (whole != s) {
      double sx = 0, sy = 0;
      objmap::SheetOrigin(map_, whole, &sx, &sy);
      if (!facts.IsRealMetric && !metric_.RelocateObject(DOUBLEPOINT{hx - sx, hy - sy})) {
        error_ = kObjErrParm;
        return 0;
      }
      ListNumber(whole);
      desc_.Key(0u);
      number_ = 0;
      metric_.IsDirty(1);
    }
    int r = Commit(1);
    // The old record goes only after the new one is stored, so a failed commit leaves the old
    // object in place.
    if (r && whole != s && stored) map_->DeleteStoredObject(original, s);
    done = 1;
    return r;
  }
  if (!written.empty()) {
    if (stored && !replaced) map_->DeleteStoredObject(original, s);
    if (list != 0 && largestNumber) Object(map_, largestSheet, largestNumber);
    return int(written.size());
  }
  error_ = kObjErrNoSheet;
  return -2;
}

int TObjectInfo::CommitWithPlaceExcept(int all, int list) {
  if (!map_) return 0;
  if (number_ != 0) register_.UpdatePoints();
  // all = 0 marks everything for writing; otherwise the flags stay as the edits left them, and a
  // stored object with an unchanged metric takes the plain commit below.
  if (all == 0) {
    if (metric_.Metric()) metric_.IsDirty(1);
    if (semn_.Address()) semn_.Walker().IsDirty(1);
    if (draw_.Address()) draw_.IsDirty(1);
  }
  if (!objmap::HasStorage(map_) || objmap::IsRealPlace(map_) > 0 || desc_.Code() == 15 ||
      (number_ != 0 && !metric_.IsDirty()))
    return Commit(1);
  ObjectWriteAccess write = CurrentObjectWriteAccess();
  const int original = number_, originalSheet = list_;
  TMap* own = map_;
  int done = 0;
  own->Lock();
  int result = CommitNewObject(list, done);
  own->UnLock();
  // An object that was cut goes on as well, because some of it may lie outside this map's sheets.
  if ((result == -2 || !done) && list == 0 && objmap::Parent(own) && write.documentMapCount && write.documentMap) {
    DFRAME frame{};
    ObjectFramePlane(&frame);
    int maps = write.documentMapCount(own);
    for (int m = 0; m <= maps; ++m) {
      TMap* other = write.documentMap(own, m);
      if (!other || other == own || !objmap::IsActive(other) || objmap::SheetCount(other) < 1 ||
          objmap::IsRealPlace(other) > 0)
        continue;
      int sheets = objmap::SheetCount(other);
      for (int sheet = 1; sheet <= sheets; ++sheet) {
        if (!other->SheetFrameOverlaps(sheet, &frame)) continue;
        TObjectInfo copy;
        // A fresh copy for every sheet, as CommitNewObject may shift and renumber the handle it
        // works on.
        copy.Object(this, -1);
        copy.ChangeMap(other, sheet);
        int otherDone = 0;
        other->Lock();
        int r = copy.CommitNewObject(sheet, otherDone);
        other->UnLock();
        if (r == -2) continue;
        // An object that moved into another map leaves its own map.
        if (r > 0 && result == -2 && original) {
          // result leaves -2 here, so the old record is deleted once, however many sheets take
          // parts.
          own->DeleteStoredObject(original, originalSheet);
          result = 0;
        }
        if (otherDone) {
          Object(&copy, -1);
          return r;
        }
        if (r > 0 || result == -2) result = r;
      }
    }
  }
  return result;
}

int TObjectInfo::CommitAsNew() {
  number_ = 0;
  desc_.Key(0u);
  return Commit(0);
}

int TObjectInfo::Delete() {
  if (!desc_.Ident() || number_ == 0 || !map_) return 0;
  desc_.Cancel(1);
  objmap::LockWrite(map_, list_);
  if (!objmap::IsOpenList(map_, list_)) {
    objmap::UnlockWrite(map_, list_);
    return 0;
  }
  if (IsObjectSet() == int(kSemGrpLeader)) {
    int n = FindCodeNumber(kSemGrpLeader);
    int32_t group = int32_t(SemanticLongValue(n));
    int count = objmap::ObjectCount(map_, list_);
    for (int i = 1; i <= count; ++i) {
      if (i == number_) continue;
      const FVSPR* h = objmap::Head(map_, list_, i);
      if (!h || (h->State & kStateCancel) || !h->Semantic) continue;
      StoredRecord sr = objmap::Semantics(map_, h, list_);
      uint32_t length = sr.Address ? SemanticRecordLength(sr.Address, sr.Available) : 0;
      if (!length) continue;
      uint32_t head = SemanticHeadSize(sr.Address);
      // The raw record is searched before a handle is opened, so objects outside the group are not
      // loaded.
      TWorkSemantic view(const_cast<char*>(sr.Address) + head, int32_t(length - head), 0);
      if (!view.FindCodeAndValue(kSemGrpSlave, group)) continue;
      TObjectInfo member;
      if (!member.Object(map_, list_, i)) continue;
      bool changed = false;
      // Backwards, since removing semantic k renumbers those after it. DeleteSemantic stands to
      // the left of || so that it still runs once changed is true.
      for (int k = member.SemanticAmount(); k >= 1; --k) {
        int code = member.SemanticCode(k);
        if (code >= int(kSemGrpLeader) && code <= int(kSemGrpPartner) && int32_t(member.SemanticLongValue(k)) == group)
          changed = member.DeleteSemantic(k) || changed;
      }
      if (changed) member.Commit(1);
    }
  }
  int r = map_->DeleteStoredObject(number_, list_);
  objmap::UnlockWrite(map_, list_);
  return r;
}

int TObjectInfo::Undelete() {
  if (!desc_.Ident() || number_ == 0 || !map_) return 0;
  desc_.Cancel(0);
  return map_->UndeleteStoredObject(number_, list_);
}

int TObjectInfo::ObjectUpDownState() const {
  if (!desc_.Ident()) return 0;
  if (desc_.ShowUp()) return 2;
  if (desc_.ShowDown()) return 3;
  return 1;
}

// Moves the object in its sheet's draw chain by one of the map's moves;
// the object's number afterwards, or 0.
int TObjectInfo::MoveInDrawOrder(int (TObjectMapWriter::*move)(int, int, FVSPR*)) {
  if (!desc_.Ident() || number_ == 0 || !map_) return 0;
  int r = (static_cast<TObjectMapWriter*>(map_)->*move)(number_, list_, &head_);
  // The move may renumber the object, and the handle has to follow or it would name another
  // record.
  if (r > 0) number_ = r;
  return r > 0 ? r : 0;
}

int TObjectInfo::UpdateObjectUp() { return MoveInDrawOrder(&TObjectMapWriter::MoveStoredObjectUp); }

int TObjectInfo::UpdateObjectDown() { return MoveInDrawOrder(&TObjectMapWriter::MoveStoredObjectDown); }

int TObjectInfo::UpdateObjectNormal() { return MoveInDrawOrder(&TObjectMapWriter::MoveStoredObjectNormal) ? 1 : 0; }

}  // namespace kst
