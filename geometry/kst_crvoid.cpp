// The voids of an area: the search walk over the document's found areas,
// the union of the covers and the area's remainder outside it on the
// overlay, and the staged move of the voids into the target map in one
// journal action.
#include "geometry/kst_crvoid.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "foundation/kst_catalogue.h"
#include "geometry/kst_pointcross.h"
#include "geometry/kst_union_rings.h"
#include "kstmap/messages.h"
#include "kstmap/objects.h"
#include "kstmap/seeksample.h"
#include "kstmap/sitecreate.h"
#include "kstmap/sitefiles.h"
#include "kstmap/sites.h"
#include "kstmap/translog.h"
#include "objects/kst_objdesc.h"
#include "objects/kst_objhandles.h"
#include "platform/kst_text.h"
#include "platform/kst_window.h"
#include "vectormap/kst_map.h"

namespace kst {

namespace {

constexpr UINT kVoidMessage = 0x590;
constexpr int kErrorTempMap = 60011;
constexpr int kVoidAction = 4001;
constexpr int kTempNameTries = 1000;

DFRAME FrameOf(const overlay::Ring& ring) {
  DFRAME f{1e300, 1e300, -1e300, -1e300};
  for (const DOUBLEPOINT& p : ring) {
    f.X1 = std::min(f.X1, p.X);
    f.Y1 = std::min(f.Y1, p.Y);
    f.X2 = std::max(f.X2, p.X);
    f.Y2 = std::max(f.Y2, p.Y);
  }
  return f;
}

bool FramesMeet(const DFRAME& a, const DFRAME& b, double tolerance) {
  return a.X1 <= b.X2 + tolerance && b.X1 <= a.X2 + tolerance && a.Y1 <= b.Y2 + tolerance &&
         b.Y1 <= a.Y2 + tolerance;
}

std::vector<overlay::Ring> RingsOf(const overlay::Polygon& p) {
  std::vector<overlay::Ring> rings{p.shell};
  rings.insert(rings.end(), p.holes.begin(), p.holes.end());
  return rings;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// True when a file of the folder has the stem (case ignored): the user
// map's passport and its sheet files all carry it.
bool StemTaken(const std::filesystem::path& folder, const std::string& stem) {
  std::error_code ec;
  const std::string wanted = Lower(stem);
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (Lower(it->path().stem().string()) == wanted) return true;
  return false;
}

}  // namespace

TCrVoid::TCrVoid() = default;

TCrVoid::~TCrVoid() { DeleteTempSit(); }

void TCrVoid::DeleteTempSit() {
  if (TempMap && Document) {
    const int number = mapGetSiteNumber(Document, tempSite_);
    if (number > 0) mapDeleteSite(Document, number);
  }
  TempMap = nullptr;
  tempSite_ = 0;
  TempName[0] = 0;
}

bool TCrVoid::Notify(intptr_t value, const char16_t* text) {
  const HWND window = mapGetHandleForMessage();
  if (!window) return false;
  const LRESULT reply = SendMessageTo(window, kVoidMessage, WPARAM(value), LPARAM(text));
  return value >= 0 && reply == LRESULT(kVoidMessage);
}

int TCrVoid::CreateTempSit() {
  if (!Document || !TargetMap) return 0;
  char16_t file[1024] = {};
  if (!mapGetSiteFileNameUn(Document, mapGetSiteIdent(Document, SiteNumber), file, int(sizeof file)) || !file[0])
    return 0;
  const std::filesystem::path target(Utf16ToUtf8(file));
  const std::filesystem::path folder = target.parent_path();
  const std::string stem = target.stem().string();
  // "<name>_temp.sit", or with a number when any file of that name exists:
  // a file already there is never overwritten.
  std::string name;
  for (int n = 1; n <= kTempNameTries && name.empty(); ++n) {
    const std::string candidate = stem + "_temp" + (n == 1 ? std::string() : std::to_string(n));
    if (!StemTaken(folder, candidate)) name = candidate;
  }
  if (name.empty()) return 0;
  const std::u16string full = Utf8ToUtf16((folder / (name + ".sit")).string());
  if (full.size() >= 1024) return 0;
  std::copy(full.begin(), full.end(), TempName);
  TempName[full.size()] = 0;
  char16_t rsc[1024] = {};
  if (!TargetMap->GetRscFileName(rsc, int(sizeof rsc))) return 0;
  tempSite_ = mapCreateAndAppendSiteForMapUn(Document, TempName, rsc, 0);
  if (!tempSite_) return 0;
  TempMap = static_cast<TMap*>(mapGetMap(Document, tempSite_));
  return TempMap ? 1 : 0;
}

int TCrVoid::CheckInside(TObjectInfo* object) {
  if (!object || !Area) return 0;
  TDataEdit area, other;
  double x, y;
  if (!Area->PutDataPlane(area) || !object->PutDataPlane(other) || !other.PointXY(1, 0, x, y)) return 0;
  return area.Inside(x, y, 0);
}

int TCrVoid::GatherCovers(std::vector<Part>& covers) {
  const int count = mapTotalSeekObjectCount(Document);
  if (count <= 0) return 0;
  HOBJ found = mapCreateObject(Document, 1, int(kIdDouble2), 0);
  if (!found) return 0;
  int percent = -1, e = 0, flags = 0, result = 1;
  while (mapTotalSeekObject(Document, found, flags)) {
    flags = 4;
    ++e;
    const int now = int(int64_t(e) * 100 / count);
    if (now != percent) {
      percent = now;
      if (Notify(std::min(now, 100), nullptr)) {
        result = 0;
        break;
      }
    }
    TObjectInfo* info = ObjectOf(found);
    if (!info || info->ObjectLocal() != 1 || info->Map() == TempMap || !info->Metric().IsClosedSubject(0)) continue;
    TDataEdit copy;
    if (!info->PutDataPlane(copy)) continue;
    Part cover{{pcContourPoints(copy, 0), {}}, {}};
    if (cover.polygon.shell.size() < 4) continue;
    cover.frame = FrameOf(cover.polygon.shell);
    if (!FramesMeet(cover.frame, areaFrame_, tolerance_)) continue;
    for (int n = 1; n <= copy.SubjectCount(); ++n) cover.polygon.holes.push_back(pcContourPoints(copy, n));
    covers.push_back(std::move(cover));
  }
  mapFreeObject(found);
  return result;
}

namespace {

// A region of united covers: its rings (shells and holes, nested by the
// even-odd rule) and their frame.
struct United {
  std::vector<overlay::Ring> rings;
  DFRAME frame;
};

DFRAME Join(const DFRAME& a, const DFRAME& b) {
  return DFRAME{std::min(a.X1, b.X1), std::min(a.Y1, b.Y1), std::max(a.X2, b.X2), std::max(a.Y2, b.Y2)};
}

// The place of a point on a Z-order curve over the frame: covers near in
// space are near in this order.
uint32_t ZOrder(double x, double y, const DFRAME& f) {
  const double w = std::max(f.X2 - f.X1, 1e-9), h = std::max(f.Y2 - f.Y1, 1e-9);
  const uint32_t ix = uint32_t(std::clamp((x - f.X1) / w, 0.0, 1.0) * 65535.0);
  const uint32_t iy = uint32_t(std::clamp((y - f.Y1) / h, 0.0, 1.0) * 65535.0);
  uint32_t z = 0;
  for (int bit = 0; bit < 16; ++bit) z |= ((ix >> bit) & 1u) << (2 * bit) | ((iy >> bit) & 1u) << (2 * bit + 1);
  return z;
}

// Even-odd place of a point against a closed ring.
bool InRing(const overlay::Ring& ring, double x, double y) {
  bool in = false;
  for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const DOUBLEPOINT& a = ring[i];
    const DOUBLEPOINT& b = ring[j];
    if ((a.Y > y) != (b.Y > y) && x < (b.X - a.X) * (y - a.Y) / (b.Y - a.Y) + a.X) in = !in;
  }
  return in;
}

// The open ring (closing point dropped) with every vertex that lies on
// another of its sides, away from that side's ends, put into that side:
// a touch of the ring with itself then meets at a vertex on both passes.
overlay::Ring NodeSelfTouches(const overlay::Ring& closed, double eps) {
  const bool shut = closed.front().X == closed.back().X && closed.front().Y == closed.back().Y;
  overlay::Ring ring(closed.begin(), closed.end() - (shut ? 1 : 0));
  const size_t n = ring.size();
  std::vector<size_t> byX(n);
  for (size_t i = 0; i < n; ++i) byX[i] = i;
  std::sort(byX.begin(), byX.end(), [&](size_t a, size_t b) { return ring[a].X < ring[b].X; });
  struct Insert {
    size_t side;
    double t;
    DOUBLEPOINT p;
  };
  std::vector<Insert> inserts;
  const double eps2 = eps * eps;
  for (size_t s = 0; s < n; ++s) {
    const DOUBLEPOINT& a = ring[s];
    const DOUBLEPOINT& b = ring[(s + 1) % n];
    const double dx = b.X - a.X, dy = b.Y - a.Y, len2 = dx * dx + dy * dy;
    if (len2 <= eps2) continue;
    const double x1 = std::min(a.X, b.X) - eps, x2 = std::max(a.X, b.X) + eps;
    const double y1 = std::min(a.Y, b.Y) - eps, y2 = std::max(a.Y, b.Y) + eps;
    auto it = std::lower_bound(byX.begin(), byX.end(), x1, [&](size_t i, double x) { return ring[i].X < x; });
    for (; it != byX.end() && ring[*it].X <= x2; ++it) {
      const DOUBLEPOINT& p = ring[*it];
      if (p.Y < y1 || p.Y > y2) continue;
      const double t = ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2;
      if (t <= 0 || t >= 1) continue;
      const double ex = a.X + t * dx - p.X, ey = a.Y + t * dy - p.Y;
      if (ex * ex + ey * ey > eps2) continue;
      const double ax = p.X - a.X, ay = p.Y - a.Y, bx = p.X - b.X, by = p.Y - b.Y;
      if (ax * ax + ay * ay <= eps2 || bx * bx + by * by <= eps2) continue;
      inserts.push_back(Insert{s, t, p});
    }
  }
  if (inserts.empty()) return ring;
  std::sort(inserts.begin(), inserts.end(),
            [](const Insert& a, const Insert& b) { return a.side != b.side ? a.side < b.side : a.t < b.t; });
  overlay::Ring out;
  out.reserve(n + inserts.size());
  size_t k = 0;
  for (size_t s = 0; s < n; ++s) {
    out.push_back(ring[s]);
    for (; k < inserts.size() && inserts[k].side == s; ++k) out.push_back(inserts[k].p);
  }
  return out;
}

// The simple loops of a closed ring that touches itself at points (a
// vertex passed twice, or a vertex on another of its sides), added to
// loops: each closed, in the ring's own direction of travel; loops of no
// area (spikes out and back) are left out. False, with nothing added, when
// the ring does not touch itself.
bool SplitAtTouches(const overlay::Ring& closed, double eps, std::vector<overlay::Ring>& loops) {
  if (closed.size() < 4) return false;
  const overlay::Ring ring = NodeSelfTouches(closed, eps);
  const size_t n = ring.size();
  // One name per place: vertices within eps of each other share it.
  std::vector<size_t> order(n), id(n);
  for (size_t i = 0; i < n; ++i) order[i] = id[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return ring[a].X != ring[b].X ? ring[a].X < ring[b].X : ring[a].Y < ring[b].Y;
  });
  bool repeated = false;
  for (size_t k = 0; k < n; ++k) {
    const size_t i = order[k];
    if (id[i] != i) continue;
    for (size_t m = k + 1; m < n && ring[order[m]].X - ring[i].X <= eps; ++m) {
      const size_t j = order[m];
      if (id[j] == j && std::fabs(ring[j].Y - ring[i].Y) <= eps) {
        id[j] = i;
        repeated = true;
      }
    }
  }
  if (!repeated) return false;
  // A walk with a stack: a place met again closes the loop run since its
  // first pass; the place stays on the stack for the rest of the ring.
  std::vector<size_t> stack;
  std::vector<ptrdiff_t> at(n, -1);
  auto emit = [&](size_t from) {
    overlay::Ring loop;
    for (size_t k = from; k < stack.size(); ++k) {
      if (!loop.empty() && id[stack[k]] == id[stack[k - 1]]) continue;
      loop.push_back(ring[stack[k]]);
    }
    if (loop.size() < 3) return;
    loop.push_back(loop.front());
    loops.push_back(std::move(loop));
  };
  for (size_t i = 0; i < n; ++i) {
    const size_t place = id[i];
    if (!stack.empty() && id[stack.back()] == place) continue;
    if (at[place] >= 0) {
      const size_t from = size_t(at[place]);
      emit(from);
      for (size_t k = from + 1; k < stack.size(); ++k) at[id[stack[k]]] = -1;
      stack.resize(from + 1);
      continue;
    }
    at[place] = ptrdiff_t(stack.size());
    stack.push_back(i);
  }
  if (!stack.empty()) emit(0);
  return true;
}

// A point strictly inside a hole's closure and off its outline: the middle
// of its longest side.
DOUBLEPOINT ProbeOf(const overlay::Ring& hole) {
  size_t best = 0;
  double length = -1;
  for (size_t i = 0; i + 1 < hole.size(); ++i) {
    const double dx = hole[i + 1].X - hole[i].X, dy = hole[i + 1].Y - hole[i].Y;
    if (dx * dx + dy * dy > length) {
      length = dx * dx + dy * dy;
      best = i;
    }
  }
  return DOUBLEPOINT{(hole[best].X + hole[best + 1].X) / 2, (hole[best].Y + hole[best + 1].Y) / 2};
}

// A piece of the difference as simple polygons: its rings split into
// their loops where they touch themselves; loops in the outer ring's
// direction are pieces (the pieces of an outer ring that meet at points,
// or a piece within a hole that meets the hole's outline at a point), the
// others holes; every hole goes to the smallest piece around it.
void SplitPiece(overlay::Polygon& piece, double eps, double small, std::vector<overlay::Polygon>& out) {
  const double outer = overlay::SignedArea(piece.shell);
  std::vector<overlay::Ring> loops;
  bool split = SplitAtTouches(piece.shell, eps, loops);
  if (!split) loops.push_back(piece.shell);
  std::vector<overlay::Ring> holes;
  for (overlay::Ring& hole : piece.holes)
    if (SplitAtTouches(hole, eps, loops))
      split = true;
    else
      holes.push_back(std::move(hole));
  if (!split) {
    piece.holes = std::move(holes);
    out.push_back(std::move(piece));
    return;
  }
  const size_t first = out.size();
  std::vector<double> areas;
  for (overlay::Ring& loop : loops) {
    const double a = overlay::SignedArea(loop);
    if (std::fabs(a) <= small) continue;
    if ((a > 0) == (outer > 0)) {
      out.push_back(overlay::Polygon{std::move(loop), {}});
      areas.push_back(std::fabs(a));
    } else {
      holes.push_back(std::move(loop));
    }
  }
  if (out.size() == first) return;
  for (overlay::Ring& hole : holes) {
    if (hole.size() < 4) continue;
    const DOUBLEPOINT probe = ProbeOf(hole);
    size_t home = first;
    double least = -1;
    for (size_t k = first; k < out.size(); ++k)
      if ((least < 0 || areas[k - first] < least) && InRing(out[k].shell, probe.X, probe.Y)) {
        home = k;
        least = areas[k - first];
      }
    if (least < 0)  // off every loop by rounding: the largest takes it
      for (size_t k = first; k < out.size(); ++k)
        if (areas[k - first] > areas[home - first]) home = k;
    out[home].holes.push_back(std::move(hole));
  }
}

}  // namespace

int TCrVoid::Reduce(const Part& whole, std::vector<Part>& covers, std::vector<Part>& voids) {
  voids.clear();
  const double small = tolerance_ * tolerance_;
  std::vector<Part*> order;
  for (Part& c : covers) order.push_back(&c);
  std::vector<uint32_t> z(covers.size());
  for (size_t i = 0; i < covers.size(); ++i)
    z[i] = ZOrder((covers[i].frame.X1 + covers[i].frame.X2) / 2, (covers[i].frame.Y1 + covers[i].frame.Y2) / 2, areaFrame_);
  std::stable_sort(order.begin(), order.end(),
                   [&](const Part* a, const Part* b) { return z[size_t(a - covers.data())] < z[size_t(b - covers.data())]; });
  std::vector<United> level;
  level.reserve(order.size());
  for (Part* c : order) level.push_back(United{RingsOf(c->polygon), c->frame});
  // One step per union and one for the difference; a percentage before
  // each, as the stage's messages promise.
  const size_t steps = level.empty() ? 1 : level.size();
  size_t step = 0;
  int percent = -1;
  auto progress = [&]() {
    const int now = int((++step) * 100 / steps);
    if (now == percent) return false;
    percent = now;
    return Notify(std::min(now, 100), nullptr);
  };
  while (level.size() > 1) {
    std::vector<United> next;
    next.reserve((level.size() + 1) / 2);
    for (size_t i = 0; i + 1 < level.size(); i += 2) {
      if (progress()) return 0;
      United& a = level[i];
      United& b = level[i + 1];
      United u{{}, Join(a.frame, b.frame)};
      if (!FramesMeet(a.frame, b.frame, 2 * tolerance_)) {
        // Regions apart: their rings together are their union.
        u.rings = std::move(a.rings);
        for (overlay::Ring& r : b.rings) u.rings.push_back(std::move(r));
      } else {
        for (overlay::Polygon& p : overlay::Overlay(a.rings, b.rings, overlay::kUnion, tolerance_)) {
          u.rings.push_back(std::move(p.shell));
          for (overlay::Ring& h : p.holes) u.rings.push_back(std::move(h));
        }
      }
      a.rings.clear();
      b.rings.clear();
      next.push_back(std::move(u));
    }
    if (level.size() % 2) next.push_back(std::move(level.back()));
    level = std::move(next);
  }
  if (progress()) return 0;
  std::vector<overlay::Polygon> pieces;
  if (level.empty() || level[0].rings.empty())
    pieces.push_back(whole.polygon);
  else
    pieces = overlay::Overlay({whole.polygon.shell}, level[0].rings, overlay::kDifference, tolerance_);
  // Pieces that meet each other at single points come out of the overlay
  // as one ring touching itself there (an outer ring, or a hole with a
  // piece inside it): each becomes a void of its own.
  std::vector<overlay::Polygon> simple;
  simple.reserve(pieces.size());
  for (overlay::Polygon& piece : pieces) SplitPiece(piece, tolerance_ * 0.01, small, simple);
  for (overlay::Polygon& piece : simple) {
    // Slivers narrower than the tolerance are no voids.
    if (piece.shell.size() < 4 || std::fabs(overlay::SignedArea(piece.shell)) <= small) continue;
    Part part{{std::move(piece.shell), std::move(piece.holes)}, {}};
    part.frame = FrameOf(part.polygon.shell);
    voids.push_back(std::move(part));
  }
  return 1;
}

int TCrVoid::CangeMapVoid(const std::vector<Part>& voids, int code) {
  const HSITE target = mapGetSiteIdent(Document, SiteNumber);
  const int wasLogging = mapGetLogAccess(Document, target);
  mapLogAccess(Document, target, 1);
  mapLogCreateAction(Document, target, kVoidAction);
  int moved = 0;
  for (const Part& v : voids) {
    // Staged in the temporary map, then carried into the target.
    if (!VoidObject.CreateObject(TempMap, 1, v.kind, 0) || !VoidObject.DescribeObject(code, 1)) continue;
    if (!unionrings::WritePolygon(Metric, int(kIdDouble2), v.polygon) || !VoidObject.GetDataPlane(Metric)) continue;
    // The plane copy arrives in doubles; the void keeps its own kind where
    // the map stores that kind.
    if (VoidObject.GetKind() != uint32_t(v.kind)) VoidObject.ChangeKind(v.kind);
    if (!VoidObject.Commit(0)) continue;
    VoidObject.AppendMustSemantic();
    if (!VoidObject.ChangeMap(TargetMap, 1)) continue;
    if (VoidObject.CommitWithPlace(1, 0) > 0) ++moved;
  }
  mapLogCommitAction(Document, target);
  if (!wasLogging) mapLogAccess(Document, target, 0);
  return moved;
}

int TCrVoid::CreateVoid(HMAP document, long long site, long long area, int code) {
  TObjectInfo* info = reinterpret_cast<TObjectInfo*>(area);
  if (!document || !site || !info || !code) return 0;
  Document = document;
  Area = info;
  SiteNumber = mapGetSiteNumber(document, HSITE(site));
  TargetMap = static_cast<TMap*>(mapGetMap(document, mapGetSiteIdent(document, SiteNumber)));
  if (!TargetMap || info->ObjectLocal() != 1 || !info->Metric().IsClosedSubject(0)) return 0;
  // The area's own holes take no part: space left uncovered inside them is
  // a void too. The caller's handle loses its subobjects; its stored object
  // is not changed.
  TDataEdit areaCopy;
  if (!info->PutDataPlane(areaCopy)) return 0;
  Part whole{{pcContourPoints(areaCopy, 0), {}}, {}};
  if (whole.polygon.shell.size() < 4) return 0;
  whole.frame = areaFrame_ = FrameOf(whole.polygon.shell);
  tolerance_ = unionrings::ObjectPrecision(info, 0.0);

  if (!CreateTempSit()) {
    mapErrorMessageUn(kErrorTempMap, TempName);
    DeleteTempSit();
    return 0;
  }
  for (int n = info->Metric().SubjectCount(); n >= 1; --n)
    if (!info->Metric().DeleteSubject(n)) return 0;
  if (areaCopy.SubjectCount() > 0) info->Metric().IsDirty(1);
  Stage = 1;
  std::vector<Part> covers;
  Notify(-1, _alltext2(186));
  const int gathered = GatherCovers(covers);
  Notify(-2, nullptr);
  if (!gathered) return 0;
  Stage = 2;
  // The covers united in a balanced tree of pairs (neighbours in space
  // first, so that each union meets few rings), then the area (less its
  // own holes) less that union in one overlay: each cover's outline is
  // worked on once per level instead of once per cover.
  Notify(-1, _alltext(215));
  std::vector<Part> voids;
  if (!Reduce(whole, covers, voids)) {
    Notify(-2, nullptr);
    return 0;
  }
  Notify(-2, nullptr);
  Stage = 1;
  const int result = voids.empty() ? 0 : CangeMapVoid(voids, code);
  DeleteTempSit();
  Stage = 0;
  return result;
}

}  // namespace kst
