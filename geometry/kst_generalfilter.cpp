// Adjusted filtering of one object against the neighbours of its list.
#include "geometry/kst_generalfilter.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "foundation/kst_messages.h"
#include "objects/kst_objdesc.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_text.h"
#include "platform/kst_window.h"

namespace kst {

// ---- neighbours held back until the object's run succeeded ----

TObjectInfo* GeneralPending::Find(int number) {
  auto it = pending_.find(number);
  return it == pending_.end() ? nullptr : it->second.changed.get();
}

// Takes two copies of the object just read, one to go back to and one to edit, since the caller's
// work object is overwritten by the next read. Null when a copy fails, and then nothing is kept.
TObjectInfo* GeneralPending::Take(int number, TObjectInfo& read) {
  if (TObjectInfo* found = Find(number)) return found;
  Entry entry{std::make_unique<TObjectInfo>(), std::make_unique<TObjectInfo>()};
  if (!entry.original->Object(&read, -1) || !entry.changed->Object(&read, -1)) return nullptr;
  TObjectInfo* changed = entry.changed.get();
  pending_.emplace(number, std::move(entry));
  return changed;
}

// Writes in ascending neighbour number and remembers what went through. The entries stay in the
// map afterwards, so that Restore can still undo a full commit when the object's own write fails.
int GeneralPending::Commit(int list) {
  std::vector<Entry*> written;
  for (auto& [number, entry] : pending_) {
    if (entry.changed->CommitWithPlace(1, list) > 0) {
      written.push_back(&entry);
      continue;
    }
    for (Entry* done : written) done->original->CommitWithPlace(1, list);
    return 0;
  }
  return 1;
}

void GeneralPending::Restore(int list) {
  for (auto& [number, entry] : pending_) entry.original->CommitWithPlace(1, list);
}

void GeneralPending::Clear() { pending_.clear(); }

namespace {

constexpr UINT kProgress = 0x590;

// The squared distance of p from the line a-n by the filters' rule.
double LineDistance2(const DOUBLEPOINT& p, const DOUBLEPOINT& a, const DOUBLEPOINT& n) {
  auto near = [](const DOUBLEPOINT& u, const DOUBLEPOINT& v) {
    return std::fabs(u.X - v.X) < 1e-6 && std::fabs(u.Y - v.Y) < 1e-6;
  };
  if (near(p, a) || near(p, n)) return 0;
  // A line along Y has no finite slope, so it is measured in X alone before k is worked out.
  if (std::fabs(n.X - a.X) < 1e-6) return (p.X - a.X) * (p.X - a.X);
  if (std::fabs(n.Y - a.Y) < 1e-6) return (p.Y - a.Y) * (p.Y - a.Y);
  double k = (n.Y - a.Y) / (n.X - a.X);
  double d = k * (p.X - a.X) - p.Y + a.Y;
  // For a (0, 0), n (4, 3) and p (0, 5): k is 0.75, d is -5, and 25 / 1.5625 gives 16, a distance
  // of 4.
  return d * d / (k * k + 1);
}

DOUBLEPOINT At(const GFPOINT& p) { return {p.X, p.Y}; }

}  // namespace

double GeneralLineDistance2(const DOUBLEPOINT& p, const DOUBLEPOINT& a, const DOUBLEPOINT& n) {
  return LineDistance2(p, a, n);
}

bool GeneralSendMessage(HWND window, WPARAM wparam, LPARAM lparam) {
  return !window || SendMessageTo(window, kProgress, wparam, lparam) != LRESULT(kProgress);
}

std::string GeneralStageText(const char* russian, const char* english) {
  std::string text = KestrumLanguageValue() == 2 ? Utf16ToAnsi(Utf8ToUtf16(russian)) : std::string(english);
  if (text.size() > 63) text.resize(63);
  return text;
}

// ---- the run ----

bool TGeneralFilter::Run(HWND window, GeneralNeighbours& neighbours, int list, TObjectInfo& object,
                         double tolerance) {
  if (!(tolerance > 0) || !std::isfinite(tolerance)) return false;
  window_ = window;
  neighbours_ = &neighbours;
  list_ = list;
  object_ = &object;
  tolerance2_ = tolerance * tolerance;
  frameMargin_ = 0.001;
  match2_ = 1e-6;
  // Kind 4 is handled like a line; whatever is then neither line nor area succeeds untouched,
  // before a message is sent.
  local_ = object.Local() == 4 ? 0 : object.Local();
  if (local_ != 0 && local_ != 1) return true;
  changed_ = false;
  pending_.Clear();
  const std::string stage = GeneralStageText("Согласованная фильтрация...", "Adjusted filtering...");
  GeneralSendMessage(window_, WPARAM(-1), reinterpret_cast<LPARAM>(stage.c_str()));
  const int contours = object.PolyCount();
  // RunSubj reports four times for a contour, so two contours give steps of 12.5 percent. A
  // contour that returns early leaves its remaining steps out.
  progressStep_ = contours > 0 ? 100.0 / (4.0 * contours) : 0;
  progress_ = 0;
  number_ = object.ObjectNumber();
  bool ok = contours > 0;
  if (ok && !work_) {
    work_ = std::make_unique<TObjectInfo>();
    if (!work_->CreateObject(object.Map(), 1, int(kIdDouble2), 0)) {
      work_.reset();
      ok = false;
    }
  }
  TObjectInfo backup;
  // DelPoints edits the object in place, so the copy has to exist before the first contour is run.
  if (ok && !backup.Object(&object, -1)) ok = false;
  for (subject_ = 0; ok && subject_ < contours; ++subject_) ok = RunSubj();
  FreeSubjMem();
  if (ok && changed_) {
    // The neighbours first, then the object; a failed write puts back what
    // was written.
    if (!pending_.Commit(list_)) {
      ok = false;
    } else if (object.CommitWithPlace(1, list_) <= 0) {
      pending_.Restore(list_);
      ok = false;
    }
  }
  if (!ok && contours > 0) object.Object(&backup, -1);
  pending_.Clear();
  GeneralSendMessage(window_, WPARAM(-2), 0);
  return ok;
}

bool TGeneralFilter::SendMes() {
  ++progress_;
  return GeneralSendMessage(window_, WPARAM(unsigned(progress_ * progressStep_)), 0);
}

void TGeneralFilter::FreeSubjMem() { points_.clear(); }

bool TGeneralFilter::IsEqualPoints(const DOUBLEPOINT& a, const DOUBLEPOINT& b) const {
  double dx = a.X - b.X, dy = a.Y - b.Y;
  return dx * dx + dy * dy < match2_;
}

// The pending copy comes first, so a later contour sees the point numbers left by the earlier
// ones. Otherwise the result is the shared work object and holds good until the next read.
TObjectInfo* TGeneralFilter::Neighbour(int number) {
  if (TObjectInfo* pending = pending_.Find(number)) return pending;
  return neighbours_->Read(number, *work_) ? work_.get() : nullptr;
}

// Marks are settled before anything is deleted: SetConnects links the points to the neighbours,
// SetDelPoints marks, UndelSqrPoints withdraws marks, and DelPoints acts on what is left. A false
// return makes Run undo the earlier contours too.
bool TGeneralFilter::RunSubj() {
  FreeSubjMem();
  const int count = object_->PointCount(subject_);
  if (count <= 0) return false;
  if ((local_ == 1 && count <= 4) || (local_ == 0 && count <= 2)) return true;
  if (!SetPoints() || !SendMes()) return false;
  const bool closed = local_ == 1 || IsEqualPoints(At(points_.front()), At(points_.back()));
  if (!SetConnects() || !SendMes()) return false;
  SetDelPoints();
  if (!SendMes()) return false;
  UndelSqrPoints();
  if (closed) {
    int kept = 0;
    for (const GFPOINT& p : points_) kept += p.Delete ? 0 : 1;
    // Three corners and the closing point are the least a closed contour may keep. With fewer the
    // whole contour stays unthinned, and no neighbour has been touched for it yet.
    if (kept < 4) return true;
  }
  return DelPoints() && SendMes();
}

bool TGeneralFilter::SetPoints() {
  const int count = object_->PointCount(subject_);
  points_.reserve(size_t(count));
  for (int k = 1; k <= count; ++k) {
    DOUBLEPOINT p{};
    if (!object_->GetPlanePoint(p, k, subject_) || !std::isfinite(p.X) || !std::isfinite(p.Y)) return false;
    points_.push_back(GFPOINT{p.X, p.Y, 0, {}});
    if (k == 1) frame_ = {p.X, p.Y, p.X, p.Y};
    frame_.X1 = std::fmin(frame_.X1, p.X);
    frame_.Y1 = std::fmin(frame_.Y1, p.Y);
    frame_.X2 = std::fmax(frame_.X2, p.X);
    frame_.Y2 = std::fmax(frame_.Y2, p.Y);
  }
  frame_.X1 -= frameMargin_;
  frame_.Y1 -= frameMargin_;
  frame_.X2 += frameMargin_;
  frame_.Y2 += frameMargin_;
  return true;
}

namespace {

// The frame of the contour in the stored units of its object, widened by a
// unit and a millionth of its coordinates (a superset of the plane frame
// and its margin), when the object's own stored head frame holds it (maps
// whose heads carry the metric's frame); false otherwise.
bool StoredContourFrame(TObjectInfo& object, int subject, DFRAME& out) {
  const FVSPR* head = object.Head();
  TDataEdit& m = object.Metric();
  const int count = m.SubjectPointCount(subject);
  if (!head || count <= 0) return false;
  DFRAME f{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (int k = 1; k <= count; ++k) {
    double x, y;
    if (!m.PointXY(k, subject, x, y) || !std::isfinite(x) || !std::isfinite(y)) return false;
    f = {std::fmin(f.X1, x), std::fmin(f.Y1, y), std::fmax(f.X2, x), std::fmax(f.Y2, y)};
  }
  // A head frame that does not hold the contour, with one unit to spare, means that heads cannot
  // be used to pass over neighbours; SetConnects then goes by their metrics.
  if (f.X1 < head->X1 - 1.0 || f.Y1 < head->Y1 - 1.0 || f.X2 > head->X2 + 1.0 || f.Y2 > head->Y2 + 1.0) return false;
  // With coordinates up to 5000000 the frame grows by 1 + 5 = 6 units.
  const double grow = 1.0 + 1e-6 * std::fmax(std::fmax(std::fabs(f.X1), std::fabs(f.X2)),
                                             std::fmax(std::fabs(f.Y1), std::fabs(f.Y2)));
  out = {f.X1 - grow, f.Y1 - grow, f.X2 + grow, f.Y2 + grow};
  return true;
}

bool HeadMeets(const FVSPR& head, const DFRAME& f) {
  return !(head.X1 > f.X2 || head.X2 < f.X1 || head.Y1 > f.Y2 || head.Y2 < f.Y1);
}

}  // namespace

// Lays the entry indexes out by cell in one array: the first pass counts, the running sum turns
// counts into starts, and the second pass fills. Rebuilding drops the former grid.
void GeneralFrameIndex::Build(const std::vector<DFRAME>& frames) {
  frames_ = frames;
  built_ = true;
  start_.clear();
  items_.clear();
  large_.clear();
  DFRAME all{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  size_t valid = 0;
  double extent = 0;
  for (const DFRAME& f : frames_) {
    if (f.X2 < f.X1 || f.Y2 < f.Y1) continue;
    ++valid;
    all = {std::fmin(all.X1, f.X1), std::fmin(all.Y1, f.Y1), std::fmax(all.X2, f.X2), std::fmax(all.Y2, f.Y2)};
    extent += std::fmax(f.X2 - f.X1, f.Y2 - f.Y1);
  }
  nx_ = ny_ = 0;
  if (!valid) return;
  // Cells about twice the mean frame, no more cells than four per entry.
  const double w = all.X2 - all.X1, h = all.Y2 - all.Y1;
  // A hundred 10 by 10 frames spread over 1000 by 1000: twice the mean is 20, the root of 1000000
  // / 400 is 50, so cells are 50 wide and the grid is 21 by 21.
  cell_ = std::fmax(2 * extent / double(valid), std::sqrt(std::fmax(w * h, 1.0) / (4.0 * double(valid))));
  cell_ = std::fmax(cell_, 1e-9);
  x0_ = all.X1, y0_ = all.Y1;
  nx_ = int(std::fmin(w / cell_, 4096.0)) + 1;
  ny_ = int(std::fmin(h / cell_, 4096.0)) + 1;
  // When the 4096 limit cut the grid, the cells are widened until it spans the full extent again.
  cell_ = std::fmax(cell_, std::fmax(w / nx_, h / ny_) * (1 + 1e-12));
  auto span = [&](const DFRAME& f, int& c1, int& c2, int& r1, int& r2) {
    c1 = std::clamp(int((f.X1 - x0_) / cell_), 0, nx_ - 1), c2 = std::clamp(int((f.X2 - x0_) / cell_), 0, nx_ - 1);
    r1 = std::clamp(int((f.Y1 - y0_) / cell_), 0, ny_ - 1), r2 = std::clamp(int((f.Y2 - y0_) / cell_), 0, ny_ - 1);
  };
  std::vector<int> counts(size_t(nx_) * size_t(ny_) + 1, 0);
  for (size_t i = 0; i < frames_.size(); ++i) {
    const DFRAME& f = frames_[i];
    if (f.X2 < f.X1 || f.Y2 < f.Y1) continue;
    int c1, c2, r1, r2;
    span(f, c1, c2, r1, r2);
    // More than 16 cells, such as 5 by 4, sends a frame to large_, which bounds the copies one
    // entry can put in the grid.
    if (int64_t(c2 - c1 + 1) * (r2 - r1 + 1) > 16) {
      large_.push_back(int(i));
      continue;
    }
    // Counted one slot ahead: cells holding 2, 0 and 3 give 0, 2, 0, 3 and after the sum 0, 2, 2,
    // 5, so cell 2 owns items 2 to 4.
    for (int c = c1; c <= c2; ++c)
      for (int r = r1; r <= r2; ++r) ++counts[size_t(c) * size_t(ny_) + size_t(r) + 1];
  }
  for (size_t k = 1; k < counts.size(); ++k) counts[k] += counts[k - 1];
  start_ = counts;
  items_.assign(size_t(counts.back()), 0);
  std::vector<int> fill(counts.begin(), counts.end() - 1);
  for (size_t i = 0; i < frames_.size(); ++i) {
    const DFRAME& f = frames_[i];
    if (f.X2 < f.X1 || f.Y2 < f.Y1) continue;
    int c1, c2, r1, r2;
    span(f, c1, c2, r1, r2);
    // Must be the same test as in the counting pass, or entries would be written into slots
    // counted for other cells.
    if (int64_t(c2 - c1 + 1) * (r2 - r1 + 1) > 16) continue;
    for (int c = c1; c <= c2; ++c)
      for (int r = r1; r <= r2; ++r) items_[size_t(fill[size_t(c) * size_t(ny_) + size_t(r)]++)] = int(i);
  }
}

void GeneralFrameIndex::Query(const DFRAME& q, std::vector<int>& out) const {
  out.clear();
  if (!nx_) return;
  auto meets = [&](int i) {
    const DFRAME& f = frames_[size_t(i)];
    return !(f.X1 > q.X2 || f.X2 < q.X1 || f.Y1 > q.Y2 || f.Y2 < q.Y1);
  };
  for (int i : large_)
    if (meets(i)) out.push_back(i + 1);
  const int c1 = std::clamp(int(std::floor((q.X1 - x0_) / cell_)), 0, nx_ - 1);
  const int c2 = std::clamp(int(std::floor((q.X2 - x0_) / cell_)), 0, nx_ - 1);
  const int r1 = std::clamp(int(std::floor((q.Y1 - y0_) / cell_)), 0, ny_ - 1);
  const int r2 = std::clamp(int(std::floor((q.Y2 - y0_) / cell_)), 0, ny_ - 1);
  for (int c = c1; c <= c2; ++c)
    for (int r = r1; r <= r2; ++r) {
      const size_t cell = size_t(c) * size_t(ny_) + size_t(r);
      for (int k = start_[cell]; k < start_[cell + 1]; ++k)
        if (meets(items_[size_t(k)])) out.push_back(items_[size_t(k)] + 1);
    }
  // An entry lying in several cells turns up once for each, so repeats have to go.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

bool TGeneralFilter::SetConnects() {
  const int n = neighbours_->Count();
  auto inFrame = [&](const DOUBLEPOINT& p) {
    return p.X >= frame_.X1 && p.X <= frame_.X2 && p.Y >= frame_.Y1 && p.Y <= frame_.Y2;
  };
  // Neighbours are passed over by their stored heads (deleted, or a frame
  // apart from the contour's) before their metrics are read; a list index
  // gives only those whose frames may meet.
  DFRAME stored{};
  const bool byHead = StoredContourFrame(*object_, subject_, stored);
  std::vector<int> candidates;
  const bool indexed = byHead && neighbours_->Near(stored, candidates);
  const int total = indexed ? int(candidates.size()) : n;
  for (int at = 0; at < total; ++at) {
    const int i = indexed ? candidates[size_t(at)] : at + 1;
    if (i == number_ || i < 1 || i > n) continue;
    FVSPR head;
    // The stored head describes the object in the map, so a neighbour with a pending copy is
    // judged by that copy instead.
    if (byHead && !pending_.Find(i) && neighbours_->Head(i, head) && ((head.State & 1) || !HeadMeets(head, stored)))
      continue;
    TObjectInfo* other = Neighbour(i);
    if (!other) continue;
    // The points of every contour, with the quick frame test on the whole.
    std::vector<std::vector<DOUBLEPOINT>> contours(size_t(std::max(0, other->PolyCount())));
    DFRAME box{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (int c = 0; c < int(contours.size()); ++c) {
      const int count = other->PointCount(c);
      for (int k = 1; k <= count; ++k) {
        DOUBLEPOINT p{};
        // Unlike a neighbour that cannot be read, an unreadable point fails the run: a missed
        // connection would let one side of a shared border be thinned alone.
        if (!other->GetPlanePoint(p, k, c)) return false;
        contours[size_t(c)].push_back(p);
        box = {std::fmin(box.X1, p.X), std::fmin(box.Y1, p.Y), std::fmax(box.X2, p.X), std::fmax(box.Y2, p.Y)};
      }
    }
    if (box.X1 > frame_.X2 || box.X2 < frame_.X1 || box.Y1 > frame_.Y2 || box.Y2 < frame_.Y1) continue;
    const bool area = other->Local() == 1;
    for (int c = 0; c < int(contours.size()); ++c) {
      const std::vector<DOUBLEPOINT>& q = contours[size_t(c)];
      if (q.empty()) continue;
      const bool closed = area || (q.size() > 1 && IsEqualPoints(q.front(), q.back()));
      const int closedCount = closed ? int(q.size()) : 0;
      for (int k = 0; k < int(q.size()); ++k)
        if (inFrame(q[size_t(k)])) AddConnect(q[size_t(k)], GFCONNECT{i, c, k + 1, closedCount});
    }
  }
  return true;
}

// One point may gather several connections, even two from one contour: a closed neighbour's first
// and closing points both match the same place.
void TGeneralFilter::AddConnect(const DOUBLEPOINT& p, const GFCONNECT& connect) {
  for (GFPOINT& point : points_)
    if (IsEqualPoints(At(point), p)) point.Connects.push_back(connect);
}

// Walks on from the last kept point a, judging each point against the line from a to its follower.
// The first and last points are never marked.
void TGeneralFilter::SetDelPoints() {
  const int count = int(points_.size());
  if (count < 3) return;
  int a = 0;
  for (int k = 1; k <= count - 2; ++k) {
    GFPOINT& p = points_[size_t(k)];
    const double d = LineDistance2(At(p), At(points_[size_t(a)]), At(points_[size_t(k + 1)]));
    if (d >= tolerance2_ || (!p.Connects.empty() && !IsCanDelConnectPoint(k))) {
      a = k;
      continue;
    }
    p.Delete = 1;
    // Points already dropped since a must also lie within the tolerance of the line a to p, else a
    // slow bend would drift away step by step. p is then kept and becomes the new a.
    for (int q = a + 1; q < k; ++q) {
      if (LineDistance2(At(points_[size_t(q)]), At(points_[size_t(a)]), At(p)) > tolerance2_) {
        p.Delete = 0;
        a = k;
        break;
      }
    }
  }
}

// Point k is inside a shared stretch when, for each neighbour point at k, both k - 1 and k + 1
// touch a point numbered one away: 7 needs 6 or 8 on either side. One connection that ends here,
// as at a node, keeps the point.
bool TGeneralFilter::IsCanDelConnectPoint(int k) const {
  const int count = int(points_.size());
  if (k < 1 || k >= count - 1) return false;
  auto hasNeighbour = [&](const GFPOINT& at, const GFCONNECT& c) {
    for (const GFCONNECT& o : at.Connects)
      if (o.Object == c.Object && o.Subject == c.Subject && std::abs(o.Point - c.Point) == 1) return true;
    return false;
  };
  // Where a closed neighbour of 8 points starts, the run is 7, then 1 and 8, then 2; 1 has no
  // partner on the side of 7, so the neighbour's first point stays.
  for (const GFCONNECT& c : points_[size_t(k)].Connects)
    if (!hasNeighbour(points_[size_t(k - 1)], c) || !hasNeighbour(points_[size_t(k + 1)], c)) return false;
  return true;
}

// Keeps closed neighbour contours at four points or more. If 2, 3 and 4 of a contour counted 6 are
// marked, 1, 5 and 6 remain, so its marks in points_ are withdrawn. That can only add points to
// other contours, so those checked earlier need no second look.
void TGeneralFilter::UndelSqrPoints() {
  for (GFPOINT& point : points_) {
    if (!point.Delete) continue;
    for (GFCONNECT& c : point.Connects) {
      if (!c.ClosedCount || !point.Delete) continue;
      const int object = c.Object, subject = c.Subject, closedCount = c.ClosedCount;
      std::set<int> taken;
      for (const GFPOINT& q : points_)
        if (q.Delete)
          for (const GFCONNECT& o : q.Connects)
            if (o.Object == object && o.Subject == subject) taken.insert(o.Point);
      int free = 0;
      for (int k = 1; k <= closedCount && free < 4; ++k) free += taken.count(k) ? 0 : 1;
      for (GFPOINT& q : points_) {
        if (!q.Delete) continue;
        bool connected = false;
        for (GFCONNECT& o : q.Connects) {
          if (o.Object != object || o.Subject != subject) continue;
          connected = true;
          // Marks the contour as checked, so the outer loop counts it once.
          o.ClosedCount = 0;
        }
        if (connected && free < 4) q.Delete = 0;
      }
    }
  }
}

bool TGeneralFilter::DelPoints() {
  const int count = int(points_.size());
  for (int k = 1; k <= count - 2; ++k) {
    if (!points_[size_t(k)].Delete) continue;
    // One call deals with a neighbour for the whole contour and zeroes Object in its connections,
    // so later points skip it.
    for (size_t c = 0; c < points_[size_t(k)].Connects.size(); ++c) {
      const int object = points_[size_t(k)].Connects[c].Object;
      if (object && !DelNearObjectPoints(object)) return false;
    }
  }
  // From the back, so the numbers of the points still to go do not shift. Index k is point k + 1.
  for (int k = count - 2; k >= 1; --k) {
    if (!points_[size_t(k)].Delete) continue;
    if (!object_->DeletePoint(k + 1, subject_)) return false;
    changed_ = true;
  }
  return true;
}

// Edits the pending copy, so the map stays unchanged until Commit. The first edit of a neighbour
// reads it and makes the copy.
bool TGeneralFilter::DelNearObjectPoints(int number) {
  TObjectInfo* other = pending_.Find(number);
  if (!other) {
    if (!neighbours_->Read(number, *work_)) return false;
    other = pending_.Take(number, *work_);
    if (!other) return false;
  }
  for (int c = 0; c < other->PolyCount(); ++c) {
    const int count = other->PointCount(c);
    if (count <= 0) return false;
    std::set<int> marked;
    for (const GFPOINT& p : points_)
      if (p.Delete)
        for (const GFCONNECT& o : p.Connects)
          if (o.Object == number && o.Subject == c) marked.insert(o.Point);
    // Going down keeps the lower numbers valid; the first and last points are left out, so the
    // ends of a contour stay.
    for (int k = count - 1; k >= 2; --k)
      if (marked.count(k) && !other->DeletePoint(k, c)) return false;
  }
  for (GFPOINT& p : points_)
    for (GFCONNECT& o : p.Connects)
      if (o.Object == number) o.Object = 0;
  return true;
}

}  // namespace kst
