// Walking a contour between its crossings: whether two crossings bound a
// stretch whose midpoint lies on the contour, a test point between two
// crossings where it does not, and the copying of the stretch from one
// crossing to the next into a result metric.
#include <cstdlib>
#include <cstring>

#include "geometry/kst_pointcross.h"

namespace kst {

namespace {

bool SameSegment(const POINTCROSS& p, const POINTCROSS& q) {
  return p.Number == q.Number && p.NextNumber == q.NextNumber;
}

bool Identical(const POINTCROSS& p, const POINTCROSS& q) { return std::memcmp(&p, &q, sizeof(POINTCROSS)) == 0; }

}  // namespace

int pcGetFreePoint(TPointCross* engine, POINTCROSS* p, POINTCROSS* q, int points, int closed, int ip, int iq) {
  if (!engine || !p || !q || Identical(*p, *q)) return 0;
  const int e = p->Mark, d = q->Mark;
  const bool inOrder = ip < iq, same = SameSegment(*p, *q);
  if (e != 0 && d != 0) {
    if (same && inOrder) return 1;
    if (e < 0 && d < 0) {
      const int pv = -e, qv = -d;
      if (closed ? (pv == points - 1 && qv == 1) || qv == pv + 1 : std::abs(qv - pv) == 1) return 1;
    } else if (e < 0 && d > 0) {
      if (q->Number == -e || (closed && -e == points - 1 && q->Number == 1)) return 1;
    } else if (e > 0 && d < 0) {
      if (p->NextNumber == -d || (closed && -d == 1 && p->NextNumber == points)) return 1;
    }
  } else if (inOrder && same) {
    return 1;
  }
  return ip > iq && closed && p->NextNumber == points && q->Number == 1 && d != 0 ? 1 : 0;
}

int pcGetInsidePoint(POINTCROSS* p, POINTCROSS* q, TDataEdit* metric, int points, DOUBLEPOINT* out, int ip, int iq) {
  if (!p || !q || !metric || !out || Identical(*p, *q)) return 0;
  auto vertex = [&](int k) {
    double x = 0, y = 0;
    if (k < 1 || k > points || !metric->PointXY(k, 0, x, y)) return false;
    *out = DOUBLEPOINT{x, y};
    return true;
  };
  auto midpoint = [&] {
    *out = DOUBLEPOINT{(p->X + q->X) / 2, (p->Y + q->Y) / 2};
    return 1;
  };
  const bool inOrder = ip < iq, same = SameSegment(*p, *q);
  const int e = p->Mark, d = q->Mark;
  if (e == 0 && d == 0) {
    if (same && inOrder) return midpoint();
    if (same && vertex(p->Number)) return 1;
    return vertex(p->NextNumber) ? 1 : 0;
  }
  if (e == 1 && d == 1) {
    if (p->Number == q->Number && inOrder) return midpoint();
    return vertex(inOrder ? p->NextNumber : q->Number) ? 1 : 0;
  }
  if (e < 0 && d < 0) {
    const int pv = -e, qv = -d;
    if (metric->IsClosedSubject(0)) {
      const bool next = vertex(p->NextNumber);
      if (inOrder) {
        if (std::abs(qv - pv) == 1 || (pv == points - 1 && qv == 1)) return midpoint();
        if (next) return 1;
      } else {
        if (std::abs(ip - iq) >= 2 && p->NextNumber == points && q->Number == 1) return midpoint();
        if (q->Number != qv && next) return 1;
        if (vertex(q->Number == 1 ? points - 1 : q->Number - 1) || next) return 1;
      }
    } else {
      if (std::abs(qv - pv) == 1) return midpoint();
      if (vertex(p->NextNumber)) return 1;
    }
  } else if (e == 0) {
    return vertex(p->NextNumber) ? 1 : 0;
  }
  if (d == 0 && vertex(q->Number)) return 1;
  if ((e > 0 && d < 0) || (e < 0 && d > 0)) {
    if (same) return midpoint();
    if (vertex(p->NextNumber)) return 1;
  }
  return 0;
}

int pcMoveData(TDataEdit* result, TDataEdit* metric, int forward, int from, int to, int subject, int metricSubject) {
  if (!result || !metric || !metric->Metric() || metricSubject < 0 || metricSubject > metric->SubjectCount())
    return 0;
  const int e = metric->SubjectPointCount(metricSubject);
  const bool heights = IsMetric3D(result->Kind()) && IsMetric3D(metric->Kind());
  auto put = [&](int k) {
    if (k < 1 || k > e || !metric->GoPointSubject(k, metricSubject)) return false;
    const double x = metric->XDouble(), y = metric->YDouble();
    return (heights ? result->AppendPointSubject(subject, x, y, metric->HDouble())
                    : result->AppendPointSubject(subject, x, y)) != 0;
  };
  if (forward) {
    if (to >= from) {
      for (int k = from; k <= to; ++k)
        if (!put(k)) return 0;
    } else {
      for (int k = from; k <= e; ++k)
        if (!put(k)) return 0;
      for (int k = 2; k <= to; ++k)
        if (!put(k)) return 0;
    }
  } else if (to <= from) {
    for (int k = from; k >= to; --k)
      if (!put(k)) return 0;
  } else {
    for (int k = from; k >= 1; --k)
      if (!put(k)) return 0;
    for (int k = e - 1; k >= to; --k)
      if (!put(k)) return 0;
  }
  return 1;
}

int pcGetDataObject(TPointCross* engine, TDataEdit* result, TDataEdit* metric, POINTCROSS* list, int index, int count,
                    int subject) {
  if (!engine || !result || !metric || !list || count <= 0 || index < 0 || index >= count) return 0;
  POINTCROSS& c = list[index];
  if (engine->Mode == 0 && c.Mark > 0) return -1;
  if (c.State != 1 && c.State != 2 && c.State != 3) return -1;
  const bool forward = c.State != 1;
  const bool closed = metric->IsClosedSubject(0) != 0;
  const int last = metric->SubjectPointCount(0);
  if (closed && count == 1) return 0;
  auto toEnd = [&] {
    const int ok = forward ? pcMoveData(result, metric, 1, c.NextNumber, last, subject, 0)
                           : pcMoveData(result, metric, 0, c.Number, 1, subject, 0);
    ++c.Mark;
    return ok ? -1 : 0;
  };
  if (count == 1) return toEnd();
  if (forward) {
    int g = index + 1;
    if (index == count - 1) {
      if (!closed) return toEnd();
      g = 0;
    }
    if (SameSegment(c, list[g]) && g != 0) return g + 1;
    return pcMoveData(result, metric, 1, c.NextNumber, list[g].Number, subject, 0) ? g + 1 : 0;
  }
  int g = index - 1;
  if (index == 0) {
    if (!closed) return toEnd();
    g = count - 1;
  }
  if (SameSegment(c, list[g]) && g != count - 1) return g + 1;
  return pcMoveData(result, metric, 0, c.Number, list[g].NextNumber, subject, 0) ? g + 1 : 0;
}

}  // namespace kst
