// The pieces of the crossed object, handed out one at a time: runs of the
// object along an open template, runs inside or outside a closed template,
// and the faces of the area method (the object's parts inside the template
// and outside it, with their holes); and the adjusted, checked and
// crossing-point copies of the sets.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "geometry/kst_crossobject.h"
#include "objects/kst_dataedit.h"
#include "objects/kst_objinfo.h"

namespace kst {

// The caller's object a piece is written into: a map object or a metric
// editor. The piece is built in plane metres and handed over whole.
struct TCrossObject::Output {
  // Begin and Finish test info first and use edit only when info is null, so one of the two
  // pointers must be set before either is called.
  TObjectInfo* info = nullptr;
  TDataEdit* edit = nullptr;
  TDataEdit piece;
  bool dim3 = false;
  int contours = 0;

  // Starts an empty piece in the target's own dimension and text kind. GetNext calls it twice on
  // one Output, so everything left from the last piece, the contour count included, is reset here.
  bool Begin() {
    int text = 0;
    if (info) {
      dim3 = info->Is3D() != 0;
      text = info->Metric().Metric() ? info->Metric().IsTextMetric() : 0;
    } else {
      dim3 = edit->Metric() && IsMetric3D(edit->Kind());
      text = edit->IsTextMetric();
    }
    contours = 0;
    return piece.Create(int(dim3 ? kIdDouble3 : kIdDouble2), text) != 0;
  }
  // Starts the next contour (the first one exists already): its number, or -1.
  int Contour() {
    // Create already made contour 0, so the first call only counts it; calling CreateSubject here
    // would leave an empty contour in front.
    if (contours == 0) return contours++;
    if (!piece.CreateSubject()) return -1;
    return contours++;
  }
  bool Point(int n, const POINTDESC& p) {
    const int k = piece.AppendPointSubject(n, p.X, p.Y);
    if (!k) return false;
    // Heights are written only for a 3D target; in a 2D piece p.H is dropped.
    if (dim3 && piece.GoPointSubject(k, n)) piece.HDouble(p.H);
    return true;
  }
  bool Finish() {
    if (info) return info->GetDataPlane(piece) != 0;
    return edit->Load(&piece) != 0;
  }
};

namespace {

// Points match by exact coordinates, with no tolerance. Chaining therefore relies on neighbouring
// segments carrying identical values for their common end.
struct Key {
  double x, y;
  bool operator==(const Key& o) const { return x == o.x && y == o.y; }
};
struct KeyHash {
  size_t operator()(const Key& k) const {
    uint64_t a, b;
    // Minus zero equals zero in operator== but has other bits, so both are hashed as 0.0; equal
    // keys must have equal hashes.
    double x = k.x == 0 ? 0.0 : k.x, y = k.y == 0 ? 0.0 : k.y;
    std::memcpy(&a, &x, 8);
    std::memcpy(&b, &y, 8);
    return size_t(a * 0x9E3779B97F4A7C15ull ^ (b + 0x7F4A7C159E3779B9ull + (a << 6) + (a >> 2)));
  }
};

using Ring = std::vector<POINTDESC>;

double Area2(const Ring& r) { return ContourArea2(r.data(), r.size()); }

// Even-odd position of P against one closed ring: 1 inside, 2 outside, 0 on it.
int InRing(const Ring& r, double x, double y) {
  // Counts the edges crossed to the left of the point. In the square (0,0) (4,0) (4,4) (0,4), the
  // point (1,2) has the edge x=0 on its left and x=4 on its right: one toggle, so inside.
  bool in = false;
  for (size_t k = 0; k + 1 < r.size(); ++k) {
    const POINTDESC &a = r[k], &b = r[k + 1];
    const double cross = (b.X - a.X) * (y - a.Y) - (b.Y - a.Y) * (x - a.X);
    // The border test comes first, because the crossing count below gives no dependable answer for
    // a point lying on an edge.
    if (std::fabs(cross) < 1e-12 && x >= std::min(a.X, b.X) && x <= std::max(a.X, b.X) &&
        y >= std::min(a.Y, b.Y) && y <= std::max(a.Y, b.Y))
      return 0;
    // The test is half-open: a vertex at exactly y counts for only one of two edges passing
    // through it, and a horizontal edge is skipped, so the division below never has a zero
    // divisor.
    if ((a.Y > y) != (b.Y > y)) {
      const double cx = a.X + (b.X - a.X) * (y - a.Y) / (b.Y - a.Y);
      if (cx < x) in = !in;
    }
  }
  return in ? 1 : 2;
}

// Removes consecutive points closer than 1e-6 in both coordinates.
void DropRepeats(Ring& r) {
  size_t w = 0;
  for (size_t k = 0; k < r.size(); ++k) {
    // The comparison is with the last point kept, not the last one read. With x at 0, 0.6e-6 and
    // 1.2e-6 the second is dropped and the third stays, so a chain of tiny steps cannot vanish
    // entirely.
    if (w > 0 && std::fabs(r[k].X - r[w - 1].X) < 1e-6 && std::fabs(r[k].Y - r[w - 1].Y) < 1e-6) {
      if (k + 1 == r.size()) r[w - 1] = r[k];  // keep the closing point exact
      continue;
    }
    r[w++] = r[k];
  }
  r.resize(w);
}

}  // namespace

// The second argument of SetError tells which set is at fault: 1 for the template, 2 for the
// object. The template is tested first, so its error wins when neither is set.
int TCrossObject::CheckOrder(bool needObject) {
  if (!Templet.Handle && !Templet.Edit) return SetError(32, 1);
  if (!Templet.Ready) return SetError(33, 1);
  if (!needObject) return 1;
  if (!Object.Handle && !Object.Edit) return SetError(34, 2);
  if (!Object.Ready) return SetError(35, 2);
  return 1;
}

int TCrossObject::GetNextObject(TObjectInfo* handle) {
  // Clearing the code lets a caller tell the two zero results apart: after the last piece GetNext
  // returns 0 without setting an error.
  ErrorCode = 0;
  if (!handle) return SetError(2, 0);
  Output out;
  out.info = handle;
  return GetNext(out);
}

int TCrossObject::GetNextObject(TDataEdit* edit) {
  ErrorCode = 0;
  if (!edit) return SetError(2, 0);
  Output out;
  out.edit = edit;
  return GetNext(out);
}

// The first call does the work: it locates the object, checks it and builds the whole list of
// pieces. Later calls only move CurPoint along that list.
int TCrossObject::GetNext(Output& out) {
  if (!CheckOrder(true)) return 0;
  if (!Location) {
    FindCrossPoints();
    if (!Location) return SetError(620, 2);
  }
  if (!Object.Checked) {
    // Points and labels have no segments to check.
    if (Object.MinPoints <= 1 || CheckOff || NoCheck) {
      Object.Checked = 1;
    } else if (!SetFrameOfParts(&Object) || !CheckSelfCrossing(&Object)) {
      // A failed check takes the object out of use: the next call stops in CheckOrder with error
      // 35 for as long as Ready stays 0.
      Object.Ready = 0;
      return 0;
    }
  }
  // An empty piece is handed over before anything is built, so the caller's object does not keep
  // the previous piece when the list has run out. It also shows early that the target can be
  // written.
  if (!out.Begin() || !out.Finish()) return SetError(4, 2);
  if (!PiecesBuilt) {
    CurPoint = 0;
    Side = (Mode == 0x40 || Location == 2) ? 2 : 1;
    OtherSide = 3 - Side;
    // PiecesBuilt is set only after success, so a failed build is tried again on the next call;
    // BuildPieces clears the list first, so nothing is doubled.
    if (!BuildPieces()) return 0;
    PiecesBuilt = 1;
  }
  if (CurPoint >= int32_t(Pieces.size())) return 0;
  // The cursor moves before the piece is written, so a piece whose write fails is not offered
  // again.
  const Piece& piece = Pieces[size_t(CurPoint++)];
  LastPoint = CurPoint;
  if (!WritePiece(out, piece)) return 0;
  Side = uint32_t(piece.code);
  return piece.code;
}

// Contours keep their order: the first becomes contour 0 of the target and the rest, such as the
// holes of a face, become its subobjects.
int TCrossObject::WritePiece(Output& out, const Piece& piece) {
  if (!out.Begin()) return SetError(4, 2);
  for (const auto& contour : piece.contours) {
    const int n = out.Contour();
    if (n < 0) return SetError(12, 2);
    for (const POINTDESC& p : contour)
      if (!out.Point(n, p)) return SetError(13, 2);
  }
  if (!out.Finish()) return SetError(13, 2);
  return 1;
}

// The pieces of the current object by the method and the template.
int TCrossObject::BuildPieces() {
  Pieces.clear();
  // Mode 256 makes a closed template act as a line, so it takes the open branch even when Method
  // is 1.
  const bool closed = TempletClosed && Mode != 256;
  if (Method == 1 && closed) return BuildAreaPieces();
  if (!closed) {
    if (Location == 2) return SetError(20, 2);
    if (Location == 1) {
      // An object that does not meet an open template is an error, except in mode 256, which hands
      // out its first contour as a single piece of code 1.
      if (Mode != 256) return SetError(19, 2);
      Piece whole;
      whole.code = 1;
      whole.contours.emplace_back(Object.Points, Object.Points + Object.Counts[0]);
      Pieces.push_back(std::move(whole));
      return 1;
    }
    BuildOpenPieces();
    return 1;
  }
  // Here an object wholly on one side is reported as an error, 17 or 18, not as a piece; the area
  // method does return an object of Location 1 whole.
  if (Location == 2) return SetError(18, 2);
  if (Location == 1) return SetError(17, 2);
  BuildSidePieces();
  return 1;
}

// Runs inside, then outside a closed template (only the asked sides).
void TCrossObject::BuildSidePieces() {
  std::vector<int> sides;
  if (Mode & 0x20) sides.push_back(1);
  if (Mode & 0x40) sides.push_back(2);
  for (int want : sides) {
    // Sides are numbered 1 and 2, so 3 - want is the opposite one.
    const int other = 3 - want;
    const bool touch = want == 1 ? InsideTouch != 0 : OutsideTouch != 0;
    // With touch set, a segment belongs unless it is classed to the other side, so border segments
    // join the run. Without it only segments classed to the wanted side belong, and a border
    // segment ends the run.
    auto member = [&](uint8_t cls) { return touch ? (cls & 3) != other : (cls & 3) == want; };
    int first = 0;
    for (int c = 0; c < Object.ContourCount; first += Object.Counts[c], ++c) {
      const int n = Object.Counts[c];
      const POINTDESC* p = Object.Points + first;
      const uint8_t whole = p[0].Flags & 0x07;
      // The first point's flags carry the class of the whole contour. A contour with one class
      // goes out or is passed over undivided, and touch is not consulted; only linked or unclassed
      // ones are walked by segment.
      if (whole != kCrossLinked && whole != 0) {
        if ((whole & 3) == other) continue;
        Piece piece;
        piece.code = want;
        piece.contours.emplace_back(p, p + n);
        Pieces.push_back(std::move(piece));
        continue;
      }
      const bool closed = (p[0].Flags & kCrossClosed) != 0;
      // A segment's class is stored at its end point, so k runs from 1 and the entry of the
      // contour's first point is not read.
      auto cls = [&](int k) { return ObjectClass[size_t(first + k)]; };  // segment ending at k
      int start = 0;
      if (closed) {
        // Open the contour after a segment that does not belong.
        int gap = -1;
        for (int k = 1; k < n && gap < 0; ++k)
          if (!member(cls(k))) gap = k;
        // Each segment belongs, so there is no place to cut and the closed contour goes out as it
        // is.
        if (gap < 0) {
          Piece piece;
          piece.code = want;
          piece.contours.emplace_back(p, p + n);
          Pieces.push_back(std::move(piece));
          continue;
        }
        // Starting behind a gap keeps a run that passes the stored start in one piece. With 4
        // segments and only segment 3 outside the run, the walk goes 4, 1, 2, 3 and gives a single
        // run through points 3, 4, 1, 2.
        start = gap;
      }
      const int segments = n - 1;
      Ring run;
      auto flush = [&] {
        // flush is called after every segment that does not belong, so it must accept an empty
        // run.
        if (run.size() >= 2) {
          Piece piece;
          piece.code = want;
          piece.contours.push_back(run);
          Pieces.push_back(std::move(piece));
        }
        run.clear();
      };
      for (int s = 0; s < segments; ++s) {
        // Segment from point a to point b (indices within the contour).
        int a = closed ? (start + s) % segments : s;
        int b = a + 1;
        if (member(cls(b))) {
          if (run.empty()) run.push_back(p[a]);
          run.push_back(p[b]);
        } else {
          flush();
        }
      }
      flush();
    }
  }
}

// Runs along an open template: on it (1) and off it (2).
void TCrossObject::BuildOpenPieces() {
  int first = 0;
  for (int c = 0; c < Object.ContourCount; first += Object.Counts[c], ++c) {
    const int n = Object.Counts[c];
    const POINTDESC* p = Object.Points + first;
    const uint8_t whole = p[0].Flags & 0x07;
    // A contour without links to the template is a single piece: code 1 if it runs along the
    // template, otherwise 2.
    if (whole != kCrossLinked) {
      Piece piece;
      piece.code = whole == kCrossOnSame ? 1 : 2;
      piece.contours.emplace_back(p, p + n);
      Pieces.push_back(std::move(piece));
      continue;
    }
    // The direction of the common segment does not matter here, unlike in the area method.
    auto on = [&](int k) {
      const uint8_t cls = ObjectClass[size_t(first + k)];
      return cls == kCrossOnSame || cls == kCrossOnOpposite;
    };
    const bool closed = (p[0].Flags & kCrossClosed) != 0;
    const int segments = n - 1;
    int start = 0;
    if (closed) {
      // Open it at a linked point where the status changes, else at any linked point.
      int at = -1;
      // Cutting where the status changes keeps a run along the template from being split at the
      // stored start. The class at k is the segment before the point and k + 1 the one after it.
      for (int k = 1; k < segments && at < 0; ++k)
        if (p[k].Link && on(k) != on(k + 1)) at = k;
      for (int k = 1; k < segments && at < 0; ++k)
        if (p[k].Link) at = k;
      start = at < 0 ? 0 : at;
    }
    Ring run;
    int status = -1;
    auto flush = [&] {
      if (run.size() >= 2) {
        Piece piece;
        piece.code = status == 1 ? 1 : 2;
        piece.contours.push_back(run);
        Pieces.push_back(std::move(piece));
      }
      run.clear();
    };
    for (int s = 0; s < segments; ++s) {
      const int a = closed ? (start + s) % segments : s;
      const int b = a + 1;
      const int st = on(b) ? 1 : 2;
      // A run ends when the status changes, and off the template also at each linked point. Five
      // points all off the template with a link at point 2 give the pieces 0-1-2 and 2-3-4. Along
      // the template, links do not cut.
      if (!run.empty() && (st != status || (st == 2 && p[a].Link && run.size() >= 2))) {
        const POINTDESC last = run.back();
        flush();
        // The cut point is repeated as the start of the next run, so neighbouring pieces meet
        // exactly.
        run.push_back(last);
      }
      if (run.empty()) run.push_back(p[a]);
      status = st;
      run.push_back(p[b]);
    }
    flush();
  }
}

// Faces of the area method: the object's parts inside the template
// (code 1) are bounded by the object's segments inside it, the template's
// segments inside the object and the segments both share in the same
// sense; the parts outside (code 2) by the object's segments outside, the
// template's segments inside the object walked backwards and the shared
// segments of opposite sense. Directed segments are chained into rings
// (interior on the left), holes go to the smallest ring around them.
int TCrossObject::BuildAreaPieces() {
  if (Location == 2) return SetError(20, 2);
  if (Location == 1) {
    // Success with an empty list: the object has no part outside, so GetNext returns 0 without an
    // error.
    if (!(Mode & 0x20)) return 1;
    Piece whole;
    whole.code = 1;
    int first = 0;
    for (int c = 0; c < Object.ContourCount; first += Object.Counts[c], ++c) {
      // The smallest ring is a triangle with its closing point, 4 points.
      if (Object.Counts[c] < 4) return SetError(807, 2);
      whole.contours.emplace_back(Object.Points + first, Object.Points + first + Object.Counts[c]);
    }
    Pieces.push_back(std::move(whole));
    return 1;
  }
  if (!Templet.Points || !Object.Points) return SetError(801, 0);
  if (!Templet.Counts || !Object.Counts) return SetError(803, 0);
  if (Templet.ContourCount < 1) return SetError(804, 1);
  if (Object.ContourCount < 1) return SetError(805, 2);

  // Whether each contour's interior lies left of its walk.
  auto leftOf = [](const OBJECTDESC& s, std::vector<char>& left) {
    left.clear();
    int first = 0;
    for (int c = 0; c < s.ContourCount; first += s.Counts[c], ++c) {
      const double a = ContourArea2(s.Points + first, size_t(s.Counts[c]));
      // The first contour is taken as the outer ring and the others as holes, whose interior for
      // the face is outside their own ring; hence the opposite sign.
      left.push_back(c == 0 ? a > 0 : a < 0);
    }
  };
  std::vector<char> tLeft, oLeft;
  leftOf(Templet, tLeft);
  leftOf(Object, oLeft);
  // Template segments by their ends, with their contour.
  struct EdgeKey {
    Key a, b;
    bool operator==(const EdgeKey& o) const { return a == o.a && b == o.b; }
  };
  struct EdgeHash {
    size_t operator()(const EdgeKey& e) const { return KeyHash()(e.a) * 31 + KeyHash()(e.b); }
  };
  // The key is directed, so a segment walked backwards is a different entry. If two contours hold
  // the same directed segment, emplace keeps the first.
  std::unordered_map<EdgeKey, int, EdgeHash> templetEdges;
  {
    int first = 0;
    for (int c = 0; c < Templet.ContourCount; first += Templet.Counts[c], ++c)
      for (int k = first; k + 1 < first + Templet.Counts[c]; ++k)
        templetEdges.emplace(EdgeKey{{Templet.Points[k].X, Templet.Points[k].Y},
                                     {Templet.Points[k + 1].X, Templet.Points[k + 1].Y}},
                             c);
  }
  struct Directed {
    POINTDESC from, to;
  };
  // Each side gets its own edges and rings, and the pieces of code 1 come before those of code 2.
  for (int code : {1, 2}) {
    if (!(Mode & (code == 1 ? 0x20 : 0x40))) continue;
    std::vector<Directed> edges;
    // Turns every segment so that the face lies on its left; the sign of a ring's area then tells
    // an outer ring from a hole.
    auto add = [&](const POINTDESC& a, const POINTDESC& b, bool forward) {
      if (forward) edges.push_back({a, b});
      else edges.push_back({b, a});
    };
    int first = 0;
    for (int c = 0; c < Object.ContourCount; first += Object.Counts[c], ++c) {
      const POINTDESC* p = Object.Points + first;
      for (int k = 1; k < Object.Counts[c]; ++k) {
        const uint8_t cls = ObjectClass[size_t(first + k)];
        const bool left = oLeft[size_t(c)] != 0;
        if (cls == kCrossOnSame || cls == kCrossOnOpposite) {
          // The template's segment: same sense after both are turned to
          // have their interiors on the left?
          const bool sameDir = cls == kCrossOnSame;
          auto it = sameDir ? templetEdges.find(EdgeKey{{p[k - 1].X, p[k - 1].Y}, {p[k].X, p[k].Y}})
                            : templetEdges.find(EdgeKey{{p[k].X, p[k].Y}, {p[k - 1].X, p[k - 1].Y}});
          const bool tl = it != templetEdges.end() ? tLeft[size_t(it->second)] != 0 : true;
          // True when both interiors lie on the same side of the common segment. If both sets have
          // theirs on the left but walk it in opposite senses, the interiors face each other
          // across it and the segment bounds an outside part.
          const bool agree = sameDir ? (tl == left) : (tl != left);
          if ((code == 1 && agree) || (code == 2 && !agree)) add(p[k - 1], p[k], left);
        } else if ((cls & 3) == code) {
          add(p[k - 1], p[k], left);
        }
      }
    }
    first = 0;
    for (int c = 0; c < Templet.ContourCount; first += Templet.Counts[c], ++c) {
      const POINTDESC* p = Templet.Points + first;
      for (int k = 1; k < Templet.Counts[c]; ++k) {
        // Segments on the common border are left out here, since the object loop has already added
        // them; taking them twice would give the chains a false second edge.
        if (TempletClass[size_t(first + k)] != kCrossInside) continue;
        const bool left = tLeft[size_t(c)] != 0;
        // Along this segment the inside part lies on the template's interior side and the outside
        // part on the other, so the direction is reversed for code 2.
        add(p[k - 1], p[k], code == 1 ? left : !left);
      }
    }
    // Chain the directed segments into rings.
    std::unordered_map<Key, std::vector<int>, KeyHash> starts;
    starts.reserve(edges.size() * 2);
    for (size_t e = 0; e < edges.size(); ++e) starts[Key{edges[e].from.X, edges[e].from.Y}].push_back(int(e));
    // Each segment is used once, over all rings, so the outer loop starts a new ring only from
    // what earlier ones left.
    std::vector<char> used(edges.size(), 0);
    std::vector<Ring> outers, holes;
    for (size_t e0 = 0; e0 < edges.size(); ++e0) {
      if (used[e0]) continue;
      Ring ring;
      ring.push_back(edges[e0].from);
      size_t cur = e0;
      bool closedRing = false;
      // No chain can hold more steps than there are segments, so the guard bounds the loop.
      for (size_t guard = 0; guard <= edges.size(); ++guard) {
        used[cur] = 1;
        const POINTDESC& to = edges[cur].to;
        ring.push_back(to);
        if (to.X == edges[e0].from.X && to.Y == edges[e0].from.Y) {
          closedRing = true;
          break;
        }
        auto it = starts.find(Key{to.X, to.Y});
        if (it == starts.end()) break;
        // The sharpest left turn keeps faces that touch at a point apart.
        const double inAngle = std::atan2(to.Y - edges[cur].from.Y, to.X - edges[cur].from.X);
        int best = -1;
        // Turns are brought into the range above -pi up to pi, so -10 is below them all and the
        // first free candidate is always accepted. Arriving eastwards, a way north (+pi/2) wins
        // over a way south (-pi/2).
        double bestTurn = -10;
        for (int cand : it->second) {
          if (used[size_t(cand)]) continue;
          const Directed& d = edges[size_t(cand)];
          double turn = std::atan2(d.to.Y - d.from.Y, d.to.X - d.from.X) - inAngle;
          while (turn <= -3.141592653589793) turn += 6.283185307179586;
          while (turn > 3.141592653589793) turn -= 6.283185307179586;
          if (turn > bestTurn) bestTurn = turn, best = cand;
        }
        if (best < 0) break;
        cur = size_t(best);
      }
      if (!closedRing) {
        // A loose chain of one or two segments is ignored as a remnant; a longer one means the
        // border does not close, and the whole build fails.
        if (ring.size() > 3) return SetError(830, 2);
        continue;
      }
      DropRepeats(ring);
      // After near-equal points are merged, fewer than 4 points enclose nothing. Rings of exactly
      // zero area are dropped below as well.
      if (ring.size() < 4) continue;
      const double a = Area2(ring);
      if (a > 0) outers.push_back(std::move(ring));
      else if (a < 0) holes.push_back(std::move(ring));
    }
    std::vector<Piece> faces(outers.size());
    std::vector<double> areas(outers.size());
    for (size_t i = 0; i < outers.size(); ++i) {
      faces[i].code = code;
      // The ring is copied, not moved, because the hole search below still reads outers.
      faces[i].contours.push_back(outers[i]);
      areas[i] = Area2(outers[i]);
    }
    for (Ring& h : holes) {
      int owner = -1;
      for (size_t i = 0; i < outers.size(); ++i) {
        // Only a smaller ring can replace the present owner, so with nested rings the hole goes to
        // the innermost one around it.
        if (owner >= 0 && areas[i] >= areas[size_t(owner)]) continue;
        int r = 0;
        // Midpoints are tried until one is off the ring, because a hole may touch the outer ring
        // at a vertex or along a segment, where InRing gives 0.
        for (size_t k = 0; k + 1 < h.size() && r == 0; ++k)
          r = InRing(outers[i], (h[k].X + h[k + 1].X) / 2, (h[k].Y + h[k + 1].Y) / 2);
        if (r == 1) owner = int(i);
      }
      // A hole that no outer ring contains is left out of the result.
      if (owner >= 0) faces[size_t(owner)].contours.push_back(std::move(h));
    }
    for (Piece& f : faces) Pieces.push_back(std::move(f));
  }
  return 1;
}

// ---- copies of the sets ----------------------------------------------------

int TCrossObject::WriteSet(Output& out, OBJECTDESC* set, int contour, bool skipDoubles, bool linkedOnly) {
  if (!out.Begin()) return SetError(4, set->Number);
  int first = 0;
  bool wrote = false;
  int current = -1;
  for (int c = 0; c < set->ContourCount; first += set->Counts[c], ++c) {
    // A contour number below 0 means all contours. The loop header still advances first for
    // skipped ones, so the point index stays right.
    if (contour >= 0 && c != contour) continue;
    const int n = set->Counts[c];
    // The error number shows which copy was asked for: 486 for crossing points, 476 for the
    // checked set and 466 for the adjusted one.
    if (n < 2) return SetError(linkedOnly ? 486 : skipDoubles ? 476 : 466, set->Number);
    bool started = false;
    for (int k = first; k < first + n; ++k) {
      const POINTDESC& p = set->Points[k];
      if (skipDoubles && (p.Marks & 0x01)) continue;
      if (linkedOnly && !p.Link) continue;
      if (!started) {
        // Linked points: a new subobject only after a contour that wrote points.
        if (!linkedOnly || !wrote || current < 0) {
          current = out.Contour();
          if (current < 0) return SetError(12, set->Number);
        } else {
          current = out.Contour();
          if (current < 0) return SetError(12, set->Number);
        }
        started = true;
      }
      if (!out.Point(current, p)) return SetError(13, set->Number);
    }
    // A contour whose points were all skipped still gets an empty subobject, which keeps the
    // numbering equal to the set's. Crossing-point copies leave such contours out, so their
    // numbers can shift.
    if (!linkedOnly && !started) {
      current = out.Contour();
      if (current < 0) return SetError(12, set->Number);
    }
    wrote = wrote || started;
  }
  if (!out.Finish()) return SetError(13, set->Number);
  return 1;
}

int TCrossObject::GetAdjustObject(TObjectInfo* handle, int contour, int which) {
  ErrorCode = 0;
  if (!handle) return SetError(2, 0);
  if (!CheckOrder(true)) return 0;
  if (!Location) {
    FindCrossPoints();
    if (!Location) return SetError(460, 2);
  }
  // Only 1 selects the template; all other values give the object.
  OBJECTDESC* set = which == 1 ? &Templet : &Object;
  if (!set->Points) return SetError(462, set->Number);
  if (!set->Counts) return SetError(464, set->Number);
  if (set->ContourCount < 1) return SetError(465, set->Number);
  if (contour < -1 || contour >= set->ContourCount) return SetError(31, set->Number);
  Output out;
  out.info = handle;
  return WriteSet(out, set, contour, false, false);
}

// Needs only a loaded template, not a ready one, and starts no crossing search. It can therefore
// be called when GetAdjustObject would still stop in CheckOrder.
int TCrossObject::GetCheckObject(TObjectInfo* handle, int contour) {
  ErrorCode = 0;
  if (!handle) return SetError(2, 0);
  if (!Templet.Handle && !Templet.Edit) return SetError(32, 1);
  if (!Templet.Points) return SetError(472, 1);
  if (!Templet.Counts) return SetError(474, 1);
  if (Templet.ContourCount < 1) return SetError(475, 1);
  if (contour < -1 || contour >= Templet.ContourCount) return SetError(31, 1);
  Output out;
  out.info = handle;
  return WriteSet(out, &Templet, contour, true, false);
}

// The linked points are taken from the template's set, so they come in the order of its contours,
// not of the object's.
int TCrossObject::GetCrossPoints(TObjectInfo* handle) {
  ErrorCode = 0;
  if (!handle) return SetError(2, 0);
  if (!CheckOrder(true)) return 0;
  if (!Location) {
    FindCrossPoints();
    if (!Location) return SetError(480, 2);
  }
  if (!Templet.Points) return SetError(482, 1);
  if (!Templet.Counts) return SetError(484, 1);
  if (Templet.ContourCount < 1) return SetError(485, 1);
  Output out;
  out.info = handle;
  return WriteSet(out, &Templet, -1, false, true);
}

}  // namespace kst
