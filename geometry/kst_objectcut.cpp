// Cutting an object by another: loading, preparation of the parts and their
// delivery one at a time.
#include "geometry/kst_objectcut.h"

#include <algorithm>
#include <cmath>

#include "geometry/kst_objectcut_overlay.h"
#include "objects/kst_objinfo.h"
#include "vectormap/kst_map.h"

namespace kst {

namespace {

// Ring n is contour n of the metric, so ring 0 is the main contour and the rest are its
// subobjects. CollectLinePieces relies on that order when it starts its hole loop at 1.
std::vector<overlay::Ring> Contours(TDataEdit& m, bool holes) {
  std::vector<overlay::Ring> out;
  const int last = holes ? m.SubjectCount() : 0;
  for (int n = 0; n <= last; ++n) out.push_back(pcContourPoints(m, n));
  return out;
}

// Writes one part into the result metric: the shell as the main contour,
// then each hole (or each further line piece) as a subobject.
int WritePart(TDataEdit& result, int kind, const overlay::Polygon& part) {
  // A failure partway leaves the metric incomplete, so callers hand it out only on 1.
  if (!result.Create(kind, 0)) return 0;
  if (!result.AppendPointsSubject(0, part.shell.data(), int(part.shell.size()))) return 0;
  for (const overlay::Ring& h : part.holes) {
    const int n = result.CreateSubject();
    if (!n || !result.AppendPointsSubject(n, h.data(), int(h.size()))) return 0;
  }
  result.FirstPointSubject(0);
  return 1;
}

// The parts gathered by the caller before the cut: the last subobject of
// the spare metric first, its main contour last.
int TakeSpare(TPointCross& e) {
  // With the spare metric used up, the flag drops and the calling GetNextObject goes on to its own
  // prepared parts.
  if (!e.SpareMetric.Metric() || e.SpareMetric.SubjectPointCount(0) <= 0) {
    e.MultiFlag = 0;
    return 0;
  }
  // With subobjects 1 and 2 waiting, three calls give 2, then 1, then the main contour. Each
  // subobject is deleted once copied, so the count itself is the position.
  const int n = e.SpareMetric.SubjectCount();
  if (n > 0) {
    if (!e.ResultMetric.LoadSubject(&e.SpareMetric, n)) return 0;
    e.SpareMetric.DeleteSubject(n);
    return 1;
  }
  // The main contour is the last spare part, so the flag is cleared before it is loaded.
  e.MultiFlag = 0;
  return e.ResultMetric.Load(e.SpareMetric) ? 1 : 0;
}

}  // namespace

// ---- TObjectCutSubject ------------------------------------------------------

TObjectCutSubject::TObjectCutSubject() = default;

// The result of the load is dropped here; GetNextObject gives null when no parts were built.
TObjectCutSubject::TObjectCutSubject(TObjectInfo* first, TObjectInfo* second, int mode, int subject,
                                     double precision) {
  LoadObjects(first, second, mode, subject, precision);
}

TObjectCutSubject::~TObjectCutSubject() { DropParts(); }

// The list is held by pointer because the header only declares Polygon; it is created on first
// use, and null means nothing was cut.
std::vector<overlay::Polygon>* TObjectCutSubject::Parts() {
  if (!parts_) parts_ = new std::vector<overlay::Polygon>();
  return parts_;
}

// Nulling the pointer lets this run again from the next load or the destructor, and GetNextObject
// reads null as no parts.
void TObjectCutSubject::DropParts() {
  delete parts_;
  parts_ = nullptr;
  next_ = 0;
}

// Works on plane copies of both metrics, so both objects need a map and a successful PutDataPlane
// before the metric overload takes over.
int TObjectCutSubject::LoadObjects(TObjectInfo* first, TObjectInfo* second, int mode, int subject,
                                   double precision) {
  if (!first || !second || !first->Map() || !second->Map()) return 0;
  TDataEdit a, b;
  if (!first->PutDataPlane(a) || !second->PutDataPlane(b)) return 0;
  return LoadObjects(a, b, mode, subject, precision);
}

int TObjectCutSubject::LoadObjects(TDataEdit& first, TDataEdit& second, int mode, int subject, double precision) {
  // Old parts go before any check, so a load that fails below cannot deliver pieces of the
  // previous one.
  DropParts();
  if (!first.Metric() || !second.Metric()) return 0;
  if (mode != 0 && mode != 1) return 0;
  TDataEdit& area = mode == 1 ? first : second;
  if (!area.IsClosedSubject(0)) {
    ErrorCode = kCrossErrNotClosed;
    return 0;
  }
  BeakCheck = 1;
  subject_ = subject;
  // The engine takes the contour of the second object as fourth argument and that of the first as
  // fifth. Area mode therefore passes subject, 0 and line mode 0, subject.
  const int loaded = mode == 1 ? TPointCross::LoadObjects(first, second, 1, subject, 0, precision)
                               : TPointCross::LoadObjects(first, second, 0, 0, subject, precision);
  if (!loaded) return 0;
  // In area mode a single crossing with none of the three place flags set gives 0; line mode goes
  // on to SetInside whatever the count.
  if (CrossCount > 1 || mode == 0 || NoCrossPlace || SecondWithin || SecondOverHole) return SetInside();
  return 0;
}

int TObjectCutSubject::SetInside() {
  if (ErrorCode) return 0;
  if (CrossCount == 0 && !NoCrossPlace && !SecondWithin && !SecondOverHole) return 0;
  if (CrossCount > 0) {
    // Both lists are classified before the correction, which takes the two together.
    pcClassifyList(this, &FirstMetric, &SecondMetric, FirstCross, SecondCross, 1, 0, CrossCount, SameDirection);
    pcClassifyList(this, &SecondMetric, &FirstMetric, SecondCross, FirstCross, 0, 0, CrossCount, SameDirection);
    csCorrectPointCross(this, FirstCross, SecondCross, &FirstMetric, &SecondMetric, CrossCount);
  }
  // No crossings but a place flag set: the load counts as ready, yet no parts are built, and the
  // caller has the flags to go by.
  if (CrossCount == 0) return 1;
  bool all4 = true;
  for (int i = 0; i < CrossCount && all4; ++i) all4 = FirstCross[i].State == 4;
  if (all4) {
    // The first contour runs inside the second at every crossing.
    const int n1 = FirstMetric.SubjectPointCount(0), n2 = SecondMetric.SubjectPointCount(0);
    // A closed contour repeats its first point, so n points make n - 1 vertices. Two squares of 5
    // points with 4 crossings coincide and keep ErrorCode 0; any other count stores 1. Either way
    // parts_ stays null and no piece comes.
    ErrorCode = CrossCount == n1 - 1 && CrossCount == n2 - 1 ? 0 : 1;
    CrossCount = 0;
    return 1;
  }
  for (int i = 0; i < CrossCount; ++i) FirstCross[i].Mark = SecondCross[i].Mark = 0;
  // All contours of the first area take part, but only the main contour of the second, so the
  // second's holes do not count here.
  if (Mode == 1)
    *Parts() = overlay::Overlay(Contours(FirstMetric, true), Contours(SecondMetric, false), overlay::kDifference,
                                Precision, IndexedSearch != 0);
  return 1;
}

// Delivers the spare parts first, then the overlay pieces in order. next_ moves on before the
// write, so a piece that fails to write is not tried again.
TDataEdit* TObjectCutSubject::GetNextObject() {
  if (MultiFlag == 1 && TakeSpare(*this)) return &ResultMetric;
  if (ErrorCode || Mode != 1 || !parts_) return nullptr;
  while (next_ < parts_->size()) {
    if (!WritePart(ResultMetric, MetricKind, (*parts_)[next_++])) return nullptr;
    // A closed ring needs at least 4 points, a triangle with its first point repeated; shorter
    // pieces are passed over.
    if (ResultMetric.SubjectPointCount(0) >= 4) return &ResultMetric;
  }
  return nullptr;
}

int TObjectCutSubject::CorrectPointCross(POINTCROSS* first, POINTCROSS* second, TDataEdit& a, TDataEdit& b,
                                         int count) {
  return csCorrectPointCross(this, first, second, &a, &b, count);
}

int TObjectCutSubject::GetPlacePoint(DOUBLEPOINT* p1, DOUBLEPOINT* p2, TDataEdit& first, TDataEdit& second) {
  return csGetPlacePoint(p1, p2, &first, &second);
}

// ---- TObjectCut ---------------------------------------------------------------

TObjectCut::TObjectCut() = default;

TObjectCut::TObjectCut(TObjectInfo* first, TObjectInfo* second, int mode, double precision, int addInside) {
  LoadObjects(first, second, mode, precision, addInside);
}

TObjectCut::~TObjectCut() {
  delete parts_;
  parts_ = nullptr;
}

int TObjectCut::LoadObjects(TObjectInfo* first, TObjectInfo* second, int mode, double precision, int addInside) {
  if (!first || !second || !first->Metric().Metric() || !second->Metric().Metric() || !first->Map() ||
      !second->Map())
    return 0;
  TDataEdit a, b;
  if (!first->PutDataPlane(a) || !second->PutDataPlane(b)) return 0;
  // The precision has a floor of 0.001, or 0.01 when either map's scale is over 500000. A request
  // of 0 at 1:1000000 gives 0.01, while 0.005 at 1:100000 stays 0.005. The overloads that take
  // metrics pass the precision on unchanged.
  const double p = std::max(precision, first->Map()->Scale() > 500000 || second->Map()->Scale() > 500000 ? 0.01 : 0.001);
  return Load(a, b, mode, 0, p, addInside);
}

int TObjectCut::LoadObjects(TDataEdit& first, TDataEdit& second, int mode, double precision, int addInside) {
  return Load(first, second, mode, 0, precision, addInside);
}

int TObjectCut::LoadObjects(TDataEdit& first, TDataEdit& second, int mode, int subject, double precision,
                            int addInside) {
  return Load(first, second, mode, subject, precision, addInside);
}

// Every LoadObjects overload ends here. The state of the previous cut is cleared before the first
// check, so after a failure parts_ is null and GetNextObject has no prepared parts to give.
int TObjectCut::Load(TDataEdit& first, TDataEdit& second, int mode, int subject, double precision, int addInside) {
  delete parts_;
  parts_ = nullptr;
  next_ = 0;
  SubjectCursor = 0;
  loaded_ = 0;
  collecting_ = 0;
  if (!first.Metric() || !second.Metric()) return 0;
  if (!first.IsClosedSubject(0)) {
    ErrorCode = kCrossErrNotClosed;
    return 0;
  }
  if (mode != 0 && mode != 1) return 0;
  BeakCheck = 1;
  subject_ = subject;
  if (!TPointCross::LoadObjects(first, second, mode, subject, 0, precision)) return 0;
  // SetInside refuses to run until this is set, that is, until the engine has accepted both
  // metrics.
  loaded_ = 1;
  AddInside = addInside;
  return SetInside();
}

int TObjectCut::SetInside() {
  if (ErrorCode || !loaded_) return 0;
  // No crossing and no place flag means there is nothing to cut.
  if (CrossCount == 0 && !NoCrossPlace && !SecondWithin && !SecondOverHole) return 0;
  if (CrossCount > 0) {
    pcClassifyList(this, &SecondMetric, &FirstMetric, SecondCross, FirstCross, 0, 0, CrossCount, SameDirection);
    pcClassifyList(this, &FirstMetric, &SecondMetric, FirstCross, SecondCross, 0, 0, CrossCount, SameDirection);
    // The first list is corrected only when the second object is closed; for an open line only the
    // second list is.
    if (SecondMetric.IsClosedSubject(0)) pcCorrectPointCrossALLNO(this, FirstCross, CrossCount);
    pcCorrectPointCrossALLNO(this, SecondCross, CrossCount);
    // The marks are cleared on both lists before Prepare, since the collector walks these
    // crossings afterwards.
    for (int i = 0; i < CrossCount; ++i) FirstCross[i].Mark = SecondCross[i].Mark = 0;
  }
  // This must come before Prepare: it sets bits in SubjectBits that AppendLineSubject clears again
  // in line mode.
  InsideSubObject(FirstMetric, SecondMetric);
  return Prepare();
}

// Chooses one of three ways: crossing areas are left to the collector and built on demand, areas
// without crossings or with coinciding contours are overlaid at once, and lines are clipped at
// once.
int TObjectCut::Prepare() {
  delete parts_;
  parts_ = new std::vector<overlay::Polygon>();
  next_ = 0;
  // The parts prepared here wait for delivery.
  SubjectCursor = 1;
  // The first object's holes count only on request; the second's always.
  collecting_ = 0;
  holes_.clear();
  holeFrames_.clear();
  if (Mode == 1) {
    // Two main contours that coincide vertex for vertex give the collector
    // the same contour from either list: the overlay takes that case.
    const bool same = CrossCount == FirstMetric.SubjectPointCount(0) - 1 &&
                      CrossCount == SecondMetric.SubjectPointCount(0) - 1;
    if (CrossCount > 0 && !same) {
      // The collector walks the crossings; the holes of both are cut out
      // of each contour it assembles.
      for (int n = 1; n <= SecondMetric.SubjectCount(); ++n) holes_.push_back(pcContourPoints(SecondMetric, n));
      if (AddInside)
        for (int n = 1; n <= FirstMetric.SubjectCount(); ++n) holes_.push_back(pcContourPoints(FirstMetric, n));
      for (const overlay::Ring& h : holes_) {
        // An empty ring still gets a frame, so that holes_ and holeFrames_ keep the same index.
        DFRAME f{1, 1, 0, 0};  // none for an empty ring
        if (!h.empty()) f = DFRAME{h[0].X, h[0].Y, h[0].X, h[0].Y};
        for (const DOUBLEPOINT& p : h) {
          f.X1 = std::min(f.X1, p.X), f.X2 = std::max(f.X2, p.X);
          f.Y1 = std::min(f.Y1, p.Y), f.Y2 = std::max(f.Y2, p.Y);
        }
        holeFrames_.push_back(f);
      }
      // parts_ is still empty here. The first GetNextObject finds nothing waiting, clears
      // SubjectCursor and calls CollectPart for the first contour.
      collecting_ = 1;
      return 1;
    }
    *parts_ = overlay::Overlay(Contours(FirstMetric, AddInside != 0), Contours(SecondMetric, true),
                               overlay::kIntersection, Precision, IndexedSearch != 0);
    return 1;
  }
  const std::vector<overlay::Ring> area = Contours(FirstMetric, AddInside != 0);
  // Line mode: the pieces of every part of the line inside the area; a line
  // of one part gives one piece per call, a line of several parts all its
  // pieces in one metric. The main part, when it crosses, comes from the
  // collector of the classified crossings, each piece then cut by the holes
  // of the area; the other parts (and a main part without crossings) are
  // clipped.
  lines_.clear();
  // A 1 means the main part is finished even if the holes left no piece of it, so it is not
  // clipped again below; 0 means there were no crossings to collect from.
  const int collected = CrossCount > 0 ? CollectLinePieces(area, lines_) : 0;
  if (collected < 0) return 0;
  if (!collected)
    for (overlay::Ring& r : overlay::ClipLine(pcContourPoints(SecondMetric, 0), area, true, Precision))
      if (r.size() >= 2) lines_.push_back(std::move(r));
  AppendLineSubject();
  if (lines_.empty()) return 1;
  if (SecondMetric.SubjectCount() == 0) {
    for (overlay::Ring& r : lines_) parts_->push_back(overlay::Polygon{std::move(r), {}});
  } else {
    // The first piece becomes the shell and the others stand in as holes, which WritePart turns
    // into subobjects. Three pieces give one metric with a main contour and two subobjects.
    overlay::Polygon all{std::move(lines_.front()), {}};
    for (size_t i = 1; i < lines_.size(); ++i) all.holes.push_back(std::move(lines_[i]));
    parts_->push_back(std::move(all));
  }
  lines_.clear();
  return 1;
}

int TObjectCut::AppendLineSubject() {
  const std::vector<overlay::Ring> area = Contours(FirstMetric, AddInside != 0);
  for (int n = 1; n <= SecondMetric.SubjectCount(); ++n) {
    for (overlay::Ring& r : overlay::ClipLine(pcContourPoints(SecondMetric, n), area, true, Precision))
      if (r.size() >= 2) lines_.push_back(std::move(r));
    // Subobject n has bit n - 1, and only the first kCrossContourLimit subobjects have a bit.
    if (n <= kCrossContourLimit) SubjectBits.reset(size_t(n) - 1);
  }
  return 1;
}

int TObjectCut::GetNextObjectSub(int hole, int waiting) {
  if (!parts_) return 0;
  if (SubjectCursor && !waiting) {
    while (next_ < parts_->size()) {
      if (!WritePart(ResultMetric, MetricKind, (*parts_)[next_++])) return 0;
      // The minimum of 4 points holds only for areas. With ErrorCode set the piece is an open
      // contour, which is handed out whatever its length.
      if (Mode == 0 || ResultMetric.SubjectPointCount(0) >= 4 || ErrorCode) return 1;
    }
    // Clearing the cursor tells GetNextObject to collect the next contour.
    SubjectCursor = 0;
    return 0;
  }
  // A hole number out of range, or an empty hole below, cuts nothing and only reports whether
  // pieces wait.
  if (hole < 1 || size_t(hole) > holes_.size()) return next_ < parts_->size() ? 1 : 0;
  const overlay::Ring& h = holes_[size_t(hole) - 1];
  if (h.empty()) return next_ < parts_->size() ? 1 : 0;
  std::vector<overlay::Polygon> cut;
  // Starting at next_ leaves pieces already handed out alone.
  for (size_t i = next_; i < parts_->size(); ++i) {
    const overlay::Polygon& piece = (*parts_)[i];
    // The holes a piece already has go in with its shell, so the cuts of earlier holes are kept.
    std::vector<overlay::Ring> rings{piece.shell};
    rings.insert(rings.end(), piece.holes.begin(), piece.holes.end());
    for (overlay::Polygon& p : overlay::Overlay(rings, {h}, overlay::kDifference, Precision, IndexedSearch != 0))
      cut.push_back(std::move(p));
  }
  // The waiting pieces are replaced by the results, which may be more or fewer; a hole that covers
  // them all leaves none and gives 0.
  parts_->erase(parts_->begin() + std::ptrdiff_t(next_), parts_->end());
  for (overlay::Polygon& p : cut) parts_->push_back(std::move(p));
  return next_ < parts_->size() ? 1 : 0;
}

TDataEdit* TObjectCut::GetNextObject() {
  if (MultiFlag == 1 && TakeSpare(*this)) return &ResultMetric;
  // Tested once, before the loop: when CollectPart stores the error of an open contour, that
  // contour is still delivered in this call, and the next call stops here.
  if (ErrorCode || !parts_) return nullptr;
  for (;;) {
    if (SubjectCursor && GetNextObjectSub(0, 0)) return &ResultMetric;
    // A contour that lies wholly in a hole leaves no piece: the next one
    // follows.
    if (!collecting_ || ErrorCode) return nullptr;
    const int collected = CollectPart();
    if (collected == 2) return &ResultMetric;
    if (!collected) return nullptr;
  }
}

int TObjectCut::CollectLinePieces(const std::vector<overlay::Ring>& area, std::vector<overlay::Ring>& pieces) {
  TDataEdit piece;
  for (;;) {
    if (!piece.Create(MetricKind, 0)) return -1;
    if (!pcCollectorOneObject(this, &piece, 0, 2)) break;
    if (!piece.DeleteEqualPoint(Precision, 1)) return -1;
    // A piece of one point is no line and is dropped.
    if (piece.SubjectPointCount(0) <= 1) continue;
    // The piece is turned before the holes split it, so all its fragments run the same way.
    if (StartedOnExit) piece.ChangeDirection(0);
    std::vector<overlay::Ring> kept{pcContourPoints(piece, 0)};
    // Each hole clips what the earlier ones left. A piece from x = 0 to 10 over a hole from 4 to 6
    // becomes 0 to 4 and 6 to 10. Ring 0 is skipped, since the collector has already dealt with
    // the outer contour.
    for (size_t h = 1; h < area.size(); ++h) {
      std::vector<overlay::Ring> outside;
      for (const overlay::Ring& r : kept)
        for (overlay::Ring& o : overlay::ClipLine(r, {area[h]}, false, Precision))
          if (o.size() >= 2) outside.push_back(std::move(o));
      kept = std::move(outside);
    }
    for (overlay::Ring& r : kept) pieces.push_back(std::move(r));
  }
  return 1;
}

// Runs only when no piece waits, as it empties parts_ and starts next_ again. Contours of fewer
// than 4 points are skipped until a usable one comes or the collector ends, which clears
// collecting_.
int TObjectCut::CollectPart() {
  parts_->clear();
  next_ = 0;
  for (;;) {
    if (!ResultMetric.Create(MetricKind, 0)) return 0;
    if (!pcCollectorOneObject(this, &ResultMetric, 0, 2)) return collecting_ = 0;
    if (!ResultMetric.DeleteEqualPoint(Precision, 1)) return collecting_ = 0;
    if (ResultMetric.SubjectPointCount(0) >= 4) break;
  }
  const bool closed = ResultMetric.IsClosedSubject(0) != 0;
  DFRAME frame{};
  ResultMetric.SubjectFrame(frame, 0);
  // The frames are compared with Precision to spare: with 0.001, a hole starting at X 10.0005
  // still meets a contour ending at 10. A mere touch therefore goes through the full cut.
  auto meets = [&](const DFRAME& h) {
    return !(h.X1 > frame.X2 + Precision || h.X2 < frame.X1 - Precision || h.Y1 > frame.Y2 + Precision ||
             h.Y2 < frame.Y1 - Precision);
  };
  // 3D metrics and open contours never take this short way; they are rebuilt through parts_.
  if (closed && !IsMetric3D(ResultMetric.Kind()) && std::none_of(holeFrames_.begin(), holeFrames_.end(), meets)) {
    // No hole reaches the contour: it is the one piece, as collected.
    ResultMetric.FirstPointSubject(0);
    return 2;
  }
  std::vector<overlay::Polygon> pieces{overlay::Polygon{pcContourPoints(ResultMetric, 0), {}}};
  if (!closed) {
    // An open contour cannot be overlaid, so it waits as it is, uncut by the holes.
    ErrorCode = kCrossErrOpenPart;
    *parts_ = std::move(pieces);
    SubjectCursor = 1;
    return 1;
  }
  *parts_ = std::move(pieces);
  // Every hole whose frame meets the contour's cuts all its pieces before
  // any is handed out.
  for (size_t n = 0; n < holes_.size(); ++n) {
    if (holes_[n].empty() || !meets(holeFrames_[n])) continue;
    if (!GetNextObjectSub(int(n) + 1, 1)) break;
  }
  pieces = std::move(*parts_);
  // The largest of the first 200 pieces comes first, the others keep their
  // order.
  size_t largest = 0;
  // Sizes are those of the shells alone, without their holes, and taken absolute so that direction
  // does not matter. On a tie the earlier piece stays first.
  for (size_t i = 1; i < pieces.size() && i < 200; ++i)
    if (std::fabs(overlay::SignedArea(pieces[i].shell)) >
        std::fabs(overlay::SignedArea(pieces[largest].shell)))
      largest = i;
  if (largest) {
    const auto at = pieces.begin() + std::ptrdiff_t(largest);
    // Only the range up to the largest is turned: A B C D with C largest becomes C A B D.
    std::rotate(pieces.begin(), at, at + 1);
  }
  *parts_ = std::move(pieces);
  SubjectCursor = 1;
  return 1;
}

int TObjectCut::InsideSubObject(TDataEdit& first, TDataEdit& second) {
  // The count takes in every subobject, while the bits below reach only the first
  // kCrossContourLimit.
  InsideCount = second.SubjectCount();
  DFRAME frame{};
  if (!first.SubjectFrame(frame, 0)) return 0;
  for (int i = 1; i <= InsideCount && i <= kCrossContourLimit; ++i) {
    const int r = pcInsideDimensions(&second, &first, &frame, i);
    if (r == 1 || r == 2) SubjectBits.set(size_t(i) - 1);
  }
  return 1;
}

int TObjectCut::InsideDimentionsSubject(TDataEdit& container, TDataEdit& owner, int subject) {
  DFRAME f{};
  if (!owner.SubjectFrame(f, subject)) return 0;
  const DOUBLEPOINT corners[4] = {{f.X1, f.Y1}, {f.X1, f.Y2}, {f.X2, f.Y2}, {f.X2, f.Y1}};
  for (const DOUBLEPOINT& c : corners) {
    // The first corner with result 0 or 2 settles the answer, so 1 needs all four to pass.
    const int r = container.Inside(c.X, c.Y, 0);
    if (r == 0 || r == 2) return 0;
  }
  return 1;
}

// holes_ and lines_ are left as they are, since Prepare clears each before filling it.
void TObjectCut::InitObjectCut() {
  InitPointCross();
  delete parts_;
  parts_ = nullptr;
  next_ = 0;
  loaded_ = 0;
  collecting_ = 0;
}

// Besides its own state this closes SubCutter, an engine of its own with its own metrics.
void TObjectCut::CloseAll() {
  TPointCross::CloseAll();
  SubCutter.CloseAll();
  delete parts_;
  parts_ = nullptr;
  next_ = 0;
  loaded_ = 0;
  collecting_ = 0;
}

}  // namespace kst
