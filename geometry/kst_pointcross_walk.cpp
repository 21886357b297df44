// Walking a contour between its crossings: whether two crossings bound a
// stretch whose midpoint lies on the contour, a test point between two
// crossings where it does not, and the copying of the stretch from one
// crossing to the next into a result metric.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "geometry/kst_pointcross.h"

namespace kst {

namespace {

// Joins two crossed contours into one by walking from crossing record to crossing record.
// pcCollectorOneObject picks an unused record, pcGetDataObject finds its neighbour on the same
// contour and has pcMoveData copy the points between them, and the walk then stays on that contour
// or moves to the matching record of the other one. State gives the direction of travel (1
// backward, 2 and 3 forward) and Mark rises with use; both are changed in place, so a later call
// continues from what earlier ones left. The two stretch tests read a negative Mark as a negated
// point number.
bool SameSegment(const POINTCROSS& p, const POINTCROSS& q) {
  return p.Number == q.Number && p.NextNumber == q.NextNumber;
}

// Compares whole records byte by byte, so a pair counts as identical only when every field agrees,
// Mark and State included.
bool Identical(const POINTCROSS& p, const POINTCROSS& q) { return std::memcmp(&p, &q, sizeof(POINTCROSS)) == 0; }

}  // namespace

// ip and iq are the list positions of p and q and give their order along the contour. Two records
// on one segment, taken in order, qualify whatever their marks are; the other cases depend on
// which of the two sits on a contour point.
int pcGetFreePoint(TPointCross* engine, POINTCROSS* p, POINTCROSS* q, int points, int closed, int ip, int iq) {
  if (!engine || !p || !q || Identical(*p, *q)) return 0;
  const int e = p->Mark, d = q->Mark;
  const bool inOrder = ip < iq, same = SameSegment(*p, *q);
  if (e != 0 && d != 0) {
    if (same && inOrder) return 1;
    if (e < 0 && d < 0) {
      const int pv = -e, qv = -d;
      // The conditional covers the whole test: a closed contour accepts a step forward or the
      // wrap, an open one a step either way. With 5 points, point 5 repeats point 1, so 4 followed
      // by 1 are neighbours.
      if (closed ? (pv == points - 1 && qv == 1) || qv == pv + 1 : std::abs(qv - pv) == 1) return 1;
    } else if (e < 0 && d > 0) {
      if (q->Number == -e || (closed && -e == points - 1 && q->Number == 1)) return 1;
    } else if (e > 0 && d < 0) {
      // q sits on the point that ends p's segment. On a closed contour that point may be known as
      // 1 in q and as the last number in p.
      if (p->NextNumber == -d || (closed && -d == 1 && p->NextNumber == points)) return 1;
    }
  } else if (inOrder && same) {
    return 1;
  }
  // Also reached when none of the mark cases above matched. It accepts the passage over the seam,
  // from the last segment to the first.
  return ip > iq && closed && p->NextNumber == points && q->Number == 1 && d != 0 ? 1 : 0;
}

// Gives the midpoint of p and q where they are neighbours on a straight piece, otherwise a contour
// point lying between them. Returns 0 when no case supplies a point.
int pcGetInsidePoint(POINTCROSS* p, POINTCROSS* q, TDataEdit* metric, int points, DOUBLEPOINT* out, int ip, int iq) {
  if (!p || !q || !metric || !out || Identical(*p, *q)) return 0;
  // A number outside 1..points, or a failed read, leaves *out as it was. The closed case below
  // relies on that.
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
      // Read ahead of the choice, so *out already holds this point. The branches below either
      // overwrite it or return with it in place.
      const bool next = vertex(p->NextNumber);
      if (inOrder) {
        if (std::abs(qv - pv) == 1 || (pv == points - 1 && qv == 1)) return midpoint();
        if (next) return 1;
      } else {
        if (std::abs(ip - iq) >= 2 && p->NextNumber == points && q->Number == 1) return midpoint();
        if (q->Number != qv && next) return 1;
        // Point 1 is preceded by points - 1, because the last point repeats the first. If this
        // read fails, next still vouches for the point stored earlier.
        if (vertex(q->Number == 1 ? points - 1 : q->Number - 1) || next) return 1;
      }
    } else {
      if (std::abs(qv - pv) == 1) return midpoint();
      if (vertex(p->NextNumber)) return 1;
    }
  } else if (e == 0) {
    return vertex(p->NextNumber) ? 1 : 0;
  }
  // p has a nonzero mark here, as two zero marks were settled above, so the point that starts q's
  // segment separates them.
  if (d == 0 && vertex(q->Number)) return 1;
  if ((e > 0 && d < 0) || (e < 0 && d > 0)) {
    if (same) return midpoint();
    if (vertex(p->NextNumber)) return 1;
  }
  return 0;
}

// Appends points from..to, both included, walking up or down the contour and passing over its seam
// when the numbers run the other way. Heights are carried only when both metrics have them. On
// failure the points already appended stay in the result.
int pcMoveData(TDataEdit* result, TDataEdit* metric, int forward, int from, int to, int subject, int metricSubject) {
  if (!result || !metric || !metric->Metric() || metricSubject < 0 || metricSubject > metric->SubjectCount())
    return 0;
  const int e = metric->SubjectPointCount(metricSubject);
  const bool heights = IsMetric3D(result->Kind()) && IsMetric3D(metric->Kind());
  // Plane points of a metric apart from the result are read straight from
  // its stored run (which the appends to the other record never move), as
  // the cursor would read them.
  const char* run = e > 0 ? metric->CurrentPoint() : nullptr;
  // The direct path takes run as point 1 of the contour, so CurrentPoint() has to be read right
  // after SubjectPointCount() above, before another call moves the cursor.
  const bool direct = !heights && run && metric->PointSize() > 0 && result != metric && result->Metric() != metric->Metric();
  const size_t size = size_t(metric->PointSize());
  const uint32_t kind = metric->Kind();
  const uint16_t flags = metric->Flags();
  // Points read directly wait here and go in together, before the first
  // that cannot be read and at the end.
  thread_local std::vector<DOUBLEPOINT> batch;
  // The buffer outlives the call to save allocations, so it has to start empty.
  batch.clear();
  auto flush = [&] {
    const bool ok = batch.empty() || result->AppendPointsSubject(subject, batch.data(), int(batch.size()));
    batch.clear();
    // Storage for more than 1048576 points is given back, so one huge contour does not tie up the
    // thread's memory.
    if (batch.capacity() > (size_t(1) << 20)) std::vector<DOUBLEPOINT>().swap(batch);
    return ok;
  };
  auto put = [&](int k) {
    // Points gathered before the bad number are still written, as they would be when appending one
    // at a time. The flush result does not matter, since the call fails anyway.
    if (k < 1 || k > e) {
      flush();
      return false;
    }
    if (direct) {
      DOUBLEPOINT q;
      ReadMetricPoint(run + size_t(k - 1) * size, kind, flags, &q.X, &q.Y, nullptr);
      batch.push_back(q);
      return true;
    }
    if (!metric->GoPointSubject(k, metricSubject)) return false;
    const double x = metric->XDouble(), y = metric->YDouble();
    return (heights ? result->AppendPointSubject(subject, x, y, metric->HDouble())
                    : result->AppendPointSubject(subject, x, y)) != 0;
  };
  if (forward) {
    if (to >= from) {
      for (int k = from; k <= to; ++k)
        if (!put(k)) return 0;
    } else {
      // Over the seam the walk resumes at 2, because point 1 repeats the last one. With 5 points,
      // from 4 to 2 gives 4, 5, 2.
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
    // Downward the seam is passed at point 1, so the last point is skipped: with 5 points, from 2
    // to 4 gives 2, 1, 4.
    for (int k = e - 1; k >= to; --k)
      if (!put(k)) return 0;
  }
  return flush() ? 1 : 0;
}

// Returns the 1-based number of the crossing reached, -1 when the record cannot be used or the
// contour ended, and 0 on bad arguments, a failed copy or a closed contour with a single crossing.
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
  // An open contour has no further crossing this way, so the rest of it is copied. Mark rises here
  // and again in the collector.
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
    // Neighbours on one segment have no contour points between them. Reaching record 0 means
    // passing the seam instead, and then even a shared segment needs the full round: from segment
    // 2-3 of 5 points that is 3, 4, 5, 2.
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

int pcCreateDataObject(TDataEdit* result, TDataEdit* source, int subject) {
  return result && source ? result->LoadSubject(source, subject) : 0;
}

// Walks one result contour into subject, starting on the first contour, or on the second when
// which is 2. Returns 0 when no starting record is left, so repeated calls can collect contours
// until then.
int pcCollectorOneObject(TPointCross* e, TDataEdit* result, int subject, int which) {
  if (!e || !result || e->CrossCount <= 0 || !e->FirstCross || !e->SecondCross) return 0;
  const int count = e->CrossCount;
  pcSetHeightPointCross(e->FirstCross, e->SecondCross, &e->FirstMetric, &e->SecondMetric, count);
  e->StartedOnExit = 0;
  auto all = [count](const POINTCROSS* list, int state) {
    for (int i = 0; i < count; ++i)
      if (list[i].State != state) return false;
    return true;
  };
  if (e->Mode != 0) {
    // One contour runs inside the other at every crossing: it is the result.
    for (int swap = 0; swap < 2; ++swap) {
      POINTCROSS* a = swap ? e->SecondCross : e->FirstCross;
      POINTCROSS* b = swap ? e->FirstCross : e->SecondCross;
      TDataEdit& m = swap ? e->SecondMetric : e->FirstMetric;
      if (!all(a, 3) || !all(b, 4)) continue;
      if (subject ? !result->AppendSubject(&m, 0) : !pcCreateDataObject(result, &m, 0)) return 0;
      // The marks and the zero count use up the whole set, so the next call returns 0 at its
      // guard.
      for (int i = 0; i < count; ++i) a[i].Mark = b[i].Mark = 2;
      e->CrossCount = 0;
      return 1;
    }
  }
  const bool bothOpen = e->Mode == 0 && !e->FirstMetric.IsClosedSubject(0) && !e->SecondMetric.IsClosedSubject(0);
  POINTCROSS* C = which == 2 ? e->SecondCross : e->FirstCross;
  POINTCROSS* O = which == 2 ? e->FirstCross : e->SecondCross;
  TDataEdit* K = which == 2 ? &e->SecondMetric : &e->FirstMetric;
  // Records with state 1 or 2 are preferred as a start. The search then goes round the list once
  // from there, past used records and those with state 4.
  int start = 0;
  while (start < count && C[start].State != 1 && C[start].State != 2) ++start;
  if (start == count) start = 0;
  int k = -1;
  for (int n = 0; n < count && k < 0; ++n) {
    const int i = (start + n) % count;
    if (C[i].State != 4 && C[i].Mark <= 0) k = i;
  }
  if (k < 0) return 0;
  if (e->Mode == 0 && C[k].State == 1) e->StartedOnExit = 1;
  const POINTCROSS* first = &C[k];
  const bool heights = IsMetric3D(result->Kind());
  auto append = [&](double x, double y, double h) {
    return (heights ? result->AppendPointSubject(subject, x, y, h) : result->AppendPointSubject(subject, x, y)) != 0;
  };
  // Passing a record retires states 1 and 2 to 4, while 3 becomes 1 and so can be passed once
  // more.
  auto passed = [](int& state) { state = state == 1 || state == 2 ? 4 : state == 3 ? 1 : state; };
  auto byDirection = [](int d, int& state) {
    if (d == 1) state = state == 2 ? 4 : state == 3 ? 1 : state;
    else state = state == 1 ? 4 : state == 3 ? 2 : state;
  };
  double sx = 0, sy = 0, sh = 0;
  auto atStart = [&](const POINTCROSS& r, double tol) { return std::fabs(r.X - sx) < tol && std::fabs(r.Y - sy) < tol; };
  // Every step uses up a record (its Mark rises), so a walk visits each
  // record of both lists a bounded number of times.
  for (int steps = 0; steps < 4 * count + 8; ++steps) {
    POINTCROSS& c = C[k];
    const int s0 = c.State;
    if (!append(c.X, c.Y, c.H)) return 0;
    if (result->SubjectPointCount(subject) == 1) {
      sx = c.X, sy = c.Y, sh = c.H;
    } else if (c.X == sx && c.Y == sy) {
      ++c.Mark;
      passed(c.State);
      return 1;
    }
    const int r = pcGetDataObject(e, result, K, C, k, count, subject);
    ++c.Mark;
    const int d = s0 == 2 || s0 == 3 ? 2 : s0;
    passed(c.State);
    if (r <= 0) {
      if (e->Mode == 1 && atStart(c, e->Precision) && !append(sx, sy, sh)) return 0;
      return 1;
    }
    POINTCROSS& next = C[r - 1];
    if (!append(next.X, next.Y, next.H)) return 0;
    const int mark = next.Mark++;
    const int s1 = next.State;
    if (s1 == 3 || s1 == s0) {
      if (bothOpen) return 1;
      byDirection(d, next.State);
      // The walk leaves from this same record in the next step, and with Mode 0 a mark above zero
      // would be refused there.
      if (mark >= 0) next.Mark = mark;
      if (atStart(next, 1e-6)) return 1;
      k = r - 1;
      continue;
    }
    byDirection(d, next.State);
    if (atStart(next, 1e-6) || e->Mode == 0) return 1;
    const int j = pcGetPointCrossEx(&next, O, count);
    if (j < 0 || j >= count) return 0;
    if (e->Mode == 1) {
      ++next.Mark;
      ++O[j].Mark;
      if (&O[j] == first) {
        ++O[j].Mark;
        return 1;
      }
    }
    // A state 3 partner takes a definite direction from the record being left: the same state when
    // SameDirection is 0, else the other one, as 3 - 1 = 2.
    if (O[j].State == 3 && (s1 == 1 || s1 == 2)) O[j].State = e->SameDirection == 0 ? s1 : 3 - s1;
    K = K == &e->FirstMetric ? &e->SecondMetric : &e->FirstMetric;
    std::swap(C, O);
    k = j;
  }
  return 0;
}

int csCollectorOneObject(TPointCross* e, TDataEdit* result, int subject) {
  if (!e || !result || e->CrossCount < 2 || !e->FirstCross || !e->SecondCross) return 0;
  const int count = e->CrossCount;
  auto all3 = [count](const POINTCROSS* list) {
    for (int i = 0; i < count; ++i)
      if (list[i].State != 3) return false;
    return true;
  };
  // The list whose records all have state 3 belongs to the inner contour, so swap 0, which tests
  // FirstCross, treats SecondMetric as the outer one.
  for (int swap = 0; swap < 2; ++swap) {
    // One contour inside the other, touching it: the outer with the inner.
    if (!all3(swap ? e->SecondCross : e->FirstCross)) continue;
    TDataEdit& outer = swap ? e->FirstMetric : e->SecondMetric;
    TDataEdit& inner = swap ? e->SecondMetric : e->FirstMetric;
    if (subject) {
      if (!result->AppendSubject(&outer, 0)) return 0;
    } else if (!pcCreateDataObject(result, &outer, 0) || !result->AppendSubject(&inner, 0)) {
      return 0;
    }
    e->CrossCount = 0;
    return 1;
  }
  return pcCollectorOneObject(e, result, subject, 2);
}

}  // namespace kst
