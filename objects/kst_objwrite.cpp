#include "objects/kst_objwrite.h"

#include <cmath>
#include <mutex>
#include <vector>

#include "geodesy/kst_translate.h"

namespace kst {
namespace {

std::mutex gLock;
ObjectWriteAccess gWrite;
ObjectCutAccess gCut = ConvexBorderCut();
FormulaAccess gFormula;

template <class T>
T Swap(T& slot, const T& value) {
  std::lock_guard<std::mutex> lock(gLock);
  T previous = slot;
  slot = value;
  return previous;
}

template <class T>
T Read(const T& slot) {
  std::lock_guard<std::mutex> lock(gLock);
  return slot;
}

// ---- The cut by a convex border --------------------------------------------

struct Point3 {
  double x, y, h;
};
using Ring = std::vector<Point3>;

struct ConvexCut {
  std::vector<std::vector<Ring>> parts;  // each part: its contours
  size_t next = 0;
  uint32_t kind = kIdDouble2;
  int text = 0;
};

// Points of subobject n with heights (kNoHeight for 2D kinds).
Ring Contour(TDataEdit& edit, int n) {
  Ring r;
  int count = edit.SubjectPointCount(n);
  for (int k = 1; k <= count; ++k) {
    if (!edit.GoPointSubject(k, n)) break;
    r.push_back({edit.XDouble(), edit.YDouble(), edit.HDouble()});
  }
  return r;
}

double Cross(const Point3& a, const Point3& b, const Point3& p) {
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

Point3 Between(const Point3& a, const Point3& b, double t) {
  double h = a.h == kNoHeight || b.h == kNoHeight ? kNoHeight : a.h + (b.h - a.h) * t;
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, h};
}

struct Border {
  Ring ring;       // open ring (no repeated last point)
  double sign = 1; // +1 when the ring runs counter-clockwise in (x, y)
  double eps = 1e-6;

  // Signed distance-like value: >= -eps inside the half-plane of edge i.
  double Side(size_t i, const Point3& p) const {
    const Point3& a = ring[i];
    const Point3& b = ring[(i + 1) % ring.size()];
    double len = std::hypot(b.x - a.x, b.y - a.y);
    return len > 0 ? sign * Cross(a, b, p) / len : 0;
  }
  bool Inside(const Point3& p) const {
    for (size_t i = 0; i < ring.size(); ++i)
      if (Side(i, p) < -eps) return false;
    return true;
  }
};

Ring ClipArea(const Border& b, Ring ring) {
  if (!ring.empty() && ring.front().x == ring.back().x && ring.front().y == ring.back().y) ring.pop_back();
  for (size_t i = 0; i < b.ring.size() && !ring.empty(); ++i) {
    Ring out;
    for (size_t j = 0; j < ring.size(); ++j) {
      const Point3& p = ring[j];
      const Point3& q = ring[(j + 1) % ring.size()];
      double sp = b.Side(i, p), sq = b.Side(i, q);
      bool ip = sp >= -b.eps, iq = sq >= -b.eps;
      if (ip) out.push_back(p);
      if (ip != iq) out.push_back(Between(p, q, sp / (sp - sq)));
    }
    ring.swap(out);
  }
  if (ring.size() < 3) return {};
  ring.push_back(ring.front());
  return ring;
}

// The runs of a polyline inside the border (Cyrus-Beck per segment).
std::vector<Ring> ClipLine(const Border& b, const Ring& line) {
  std::vector<Ring> runs;
  Ring current;
  auto flush = [&]() {
    if (current.size() >= 2) runs.push_back(current);
    current.clear();
  };
  for (size_t j = 0; j + 1 < line.size(); ++j) {
    const Point3& p = line[j];
    const Point3& q = line[j + 1];
    double t0 = 0, t1 = 1;
    bool visible = true;
    for (size_t i = 0; i < b.ring.size() && visible; ++i) {
      double sp = b.Side(i, p), sq = b.Side(i, q);
      bool ip = sp >= -b.eps, iq = sq >= -b.eps;
      if (!ip && !iq) visible = false;
      else if (!ip) t0 = std::max(t0, sp / (sp - sq));
      else if (!iq) t1 = std::min(t1, sp / (sp - sq));
    }
    if (!visible || t0 > t1) {
      flush();
      continue;
    }
    Point3 a = t0 > 0 ? Between(p, q, t0) : p;
    Point3 e = t1 < 1 ? Between(p, q, t1) : q;
    if (t0 > 0) flush();
    if (current.empty()) current.push_back(a);
    current.push_back(e);
    if (t1 < 1) flush();
  }
  flush();
  return runs;
}

void* CutCreate(TDataEdit* border, TDataEdit* object, int local, double precision, int* status) {
  if (!border || !object || !object->Metric()) return nullptr;
  Border b;
  b.ring = Contour(*border, 0);
  if (!b.ring.empty() && b.ring.front().x == b.ring.back().x && b.ring.front().y == b.ring.back().y)
    b.ring.pop_back();
  if (b.ring.size() < 3) return nullptr;
  double area = 0;
  for (size_t i = 0; i < b.ring.size(); ++i) {
    const Point3& p = b.ring[i];
    const Point3& q = b.ring[(i + 1) % b.ring.size()];
    area += p.x * q.y - q.x * p.y;
  }
  b.sign = area >= 0 ? 1 : -1;
  b.eps = precision > 0 ? precision : 1e-6;
  auto* cut = new ConvexCut;
  cut->kind = object->Kind();
  cut->text = object->IsTextMetric();
  bool all = true, any = false;
  int subjects = object->SubjectCount();
  std::vector<Ring> contours;
  for (int n = 0; n <= subjects; ++n) {
    contours.push_back(Contour(*object, n));
    for (const Point3& p : contours.back()) {
      bool in = b.Inside(p);
      all = all && in;
      any = any || in;
    }
  }
  if (all) {
    *status = 1;
    return cut;
  }
  if (local == kLocalSquare) {
    std::vector<Ring> part;
    for (size_t n = 0; n < contours.size(); ++n) {
      Ring r = ClipArea(b, contours[n]);
      if (r.empty() && n == 0) break;
      if (!r.empty()) part.push_back(std::move(r));
    }
    if (!part.empty()) cut->parts.push_back(std::move(part));
  } else if (local == kLocalLine || local == kLocalVector) {
    for (const Ring& c : contours)
      for (Ring& run : ClipLine(b, c)) cut->parts.push_back({std::move(run)});
  } else if (any) {
    // Points, labels and templates go whole to the sheet that holds one of
    // their points.
    *status = 1;
    return cut;
  }
  *status = cut->parts.empty() ? 2 : 3;
  return cut;
}

int CutNext(void* handle, TDataEdit* part) {
  auto* cut = static_cast<ConvexCut*>(handle);
  if (!cut || !part || cut->next >= cut->parts.size()) return 0;
  const std::vector<Ring>& rings = cut->parts[cut->next++];
  bool dim3 = IsMetric3D(cut->kind);
  if (!part->Create(int(dim3 ? kIdDouble3 : kIdDouble2), cut->text)) return 0;
  for (size_t n = 0; n < rings.size(); ++n) {
    if (n > 0 && !part->CreateSubject()) return 0;
    for (const Point3& p : rings[n]) {
      int k = part->AppendPointSubject(int(n), p.x, p.y);
      if (!k) return 0;
      if (dim3 && part->GoPointSubject(k, int(n))) part->HDouble(p.h);
    }
  }
  return 1;
}

int CutError(void*) { return 0; }
const char* CutErrorText(void*) { return ""; }
void CutRelease(void* handle) { delete static_cast<ConvexCut*>(handle); }

}  // namespace

ObjectCutAccess ConvexBorderCut() {
  ObjectCutAccess a;
  a.create = CutCreate;
  a.next = CutNext;
  a.errorCode = CutError;
  a.errorText = CutErrorText;
  a.release = CutRelease;
  return a;
}

ObjectWriteAccess InstallObjectWriteAccess(const ObjectWriteAccess& access) { return Swap(gWrite, access); }
ObjectCutAccess InstallObjectCutAccess(const ObjectCutAccess& access) { return Swap(gCut, access); }
FormulaAccess InstallFormulaAccess(const FormulaAccess& access) { return Swap(gFormula, access); }
ObjectWriteAccess CurrentObjectWriteAccess() { return Read(gWrite); }
ObjectCutAccess CurrentObjectCutAccess() { return Read(gCut); }
FormulaAccess CurrentFormulaAccess() { return Read(gFormula); }

}  // namespace kst
