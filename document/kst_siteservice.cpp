// Service objects of a map of a document and the marginal representation
// read from a text template.
#include "document/kst_siteservice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "kstmap/doccoords.h"
#include "kstmap/mapinfo.h"
#include "kstmap/objcross.h"
#include "kstmap/objects.h"
#include "kstmap/objheader.h"
#include "kstmap/objmetric.h"
#include "kstmap/objtexts.h"
#include "kstmap/siteobjects.h"
#include "kstmap/sitesettings.h"

namespace kst {

namespace {

// Builds map objects through temporary handles and reads a text template that places many of them
// around a sheet frame. The three Create functions share one sequence: register the code, append
// points, rotate, commit. AddMarginalRepresentation checks the template's header line and hands
// the remaining lines to a MarginalRun, which picks a handler by keyword, scales the numbers to
// ground metres and mostly ends in those same Create functions. The run keeps two work handles
// that are cleared before each reuse, so nothing carries over from one template line to the next.
constexpr int kSiteKind = 0x7FFC7FFC;
constexpr double kPi = 3.14159265358979323846;
constexpr double kArcMinute = 0.0002908882086657216;
// The cosine of a right angle as a double, by which the direction's second
// point is offset along Y.
constexpr double kRightCosine = 6.123233995736766e-17;
// A graticule whose parallels or meridians would exceed this count is not
// drawn: no sheet carries that many labels, and the walk would not end in
// reasonable time.
constexpr double kMaxGraticuleLines = 10000;

// A temporary object handle of the selected map, freed on every way out.
struct SiteObject {
  // Stays 0 when hSite is 0 or the creation fails, so users test it before any other call.
  HOBJ h = 0;
  SiteObject(HMAP hMap, HSITE hSite) : h(hSite ? mapCreateSiteObject(hMap, hSite, kSiteKind, 0) : 0) {}
  ~SiteObject() {
    if (h) mapFreeObject(h);
  }
  // Copying is ruled out because two owners would free the same handle twice.
  SiteObject(const SiteObject&) = delete;
  SiteObject& operator=(const SiteObject&) = delete;
};

void Turn(HOBJ h, SiteTurn turn) {
  if (turn.angle != 0 && turn.centre) {
    // The call takes non-const pointers, so it gets local copies and the caller's centre stays as
    // it was. Rotation acts on points already in the object, hence every Turn follows the last
    // append and precedes the commit.
    DOUBLEPOINT centre = *turn.centre;
    double angle = turn.angle;
    mapRotateObject(h, &centre, &angle);
  }
}

bool Append(HOBJ h, std::initializer_list<DOUBLEPOINT> points, int subject = 0) {
  // Stops at the first refused point; the callers then return without committing.
  for (const DOUBLEPOINT& p : points)
    if (!mapAppendPointPlane(h, p.X, p.Y, subject)) return false;
  return true;
}

// The closed rectangle in the corner order (X1, Y1), (X2, Y1), (X2, Y2),
// (X1, Y2), (X1, Y1).
bool AppendFrame(HOBJ h, const DFRAME& f, int subject = 0) {
  return Append(h, {{f.X1, f.Y1}, {f.X2, f.Y1}, {f.X2, f.Y2}, {f.X1, f.Y2}, {f.X1, f.Y1}}, subject);
}

// X1, Y1 are taken as the smaller corner; a negative d shrinks the frame.
DFRAME Widened(const DFRAME& f, double d) { return {f.X1 - d, f.Y1 - d, f.X2 + d, f.Y2 + d}; }

// The point at distance len from `from` towards `to`.
DOUBLEPOINT Towards(DOUBLEPOINT from, DOUBLEPOINT to, double len) {
  const double dx = to.X - from.X, dy = to.Y - from.Y;
  // The distance divides below, so the points must differ; callers test with Same first.
  const double d = std::hypot(dx, dy);
  return {from.X + dx / d * len, from.Y + dy / d * len};
}
bool Same(DOUBLEPOINT a, DOUBLEPOINT b) { return a.X == b.X && a.Y == b.Y; }

// A stored line of the code over the points: 1, or 0.
int StoreLine(HOBJ h, int code, const DFRAME* frame, DOUBLEPOINT p1, DOUBLEPOINT p2, SiteTurn turn) {
  if (!mapRegisterObject(h, code, 0)) return 0;
  // With a frame given, p1 and p2 are ignored and the closed outline is stored instead.
  if (!(frame ? AppendFrame(h, *frame) : Append(h, {p1, p2}))) return 0;
  Turn(h, turn);
  return mapCommitObject(h) > 0 ? 1 : 0;
}

}  // namespace

int CreateLineSite(HMAP hMap, HSITE hSite, int code, DOUBLEPOINT p1, DOUBLEPOINT p2, SiteTurn turn) {
  SiteObject o(hMap, hSite);
  return o.h ? StoreLine(o.h, code, nullptr, p1, p2, turn) : 0;
}

int CreateFrameFillSite(HMAP hMap, HSITE hSite, int frameCode, int fillCode, int outerCode, double offset,
                        const DFRAME& frame, SiteTurn turn) {
  SiteObject o(hMap, hSite);
  if (!o.h) return 0;
  // Computed even when outerCode is 0, since the fill is measured from this rectangle too.
  const DFRAME outer = Widened(frame, offset);
  // A code of 0 skips its part. Each part is committed on its own, so a 0 returned later does not
  // take back the parts stored before it.
  if (frameCode && !StoreLine(o.h, frameCode, &frame, {}, {}, turn)) return 0;
  if (outerCode) {
    // The same handle serves all three objects, so it is emptied before the next one is
    // registered.
    if (!mapClearSiteObject(o.h, hMap, hSite) || !StoreLine(o.h, outerCode, &outer, {}, {}, turn)) return 0;
  }
  if (fillCode) {
    // Two millimetres on the sheet as ground metres: at scale 10000 this is 2 * 10000 / 1000 = 20.
    const double d = 2.0 * mapGetMapScale(hMap) / 1000.0;
    if (!mapClearSiteObject(o.h, hMap, hSite) || !mapRegisterObject(o.h, fillCode, 1)) return 0;
    if (!AppendFrame(o.h, Widened(outer, d))) return 0;
    // The frame itself goes in as a second contour, which leaves the fill as a border between the
    // frame and the widened outer rectangle.
    const int hole = mapCreateSubject(o.h);
    if (hole <= 0 || !AppendFrame(o.h, frame, hole)) return 0;
    Turn(o.h, turn);
    if (mapCommitObject(o.h) <= 0) return 0;
  }
  return 1;
}

int CreateTitleSite(HMAP hMap, HSITE hSite, int code, const char* text, DOUBLEPOINT p1, DOUBLEPOINT p2, int kind,
                    int topAligned, SiteTurn turn) {
  SiteObject o(hMap, hSite);
  if (!o.h || !mapRegisterObject(o.h, code, 3)) return 0;
  // The text has to be in the object before its length can be measured on the next line.
  if (!Append(o.h, {p1, p2}) || !mapPutText(o.h, text, 0)) return 0;
  // The measured length becomes ground metres: 25000 at scale 10000 gives 10000 * 25 / 1000 = 250.
  const double len = mapGetMapScale(hMap) * (mapGetTextLengthMkm(o.h, 0) / 1000.0) / 1000.0;
  int align = 0;
  // Kind 1 keeps the middle and puts each end len away from it, kind 2 keeps p2 and moves p1, and
  // other kinds keep p1 and move p2. Coinciding points give no direction and stay where they are.
  if (kind == 1) {
    const DOUBLEPOINT m{(p1.X + p2.X) / 2, (p1.Y + p2.Y) / 2};
    if (!Same(p1, m)) p1 = Towards(m, p1, len);
    if (!Same(p2, m)) p2 = Towards(m, p2, len);
    align = 6;
  } else if (kind == 2) {
    if (!Same(p1, p2)) p1 = Towards(p2, p1, len);
    align = 2;
  } else if (!Same(p1, p2)) {
    p2 = Towards(p1, p2, len);
  }
  // Points are numbered from 1 here; these calls overwrite the two provisional points appended
  // above.
  if (!mapUpdatePointPlane(o.h, p1.X, p1.Y, 1, 0) || !mapUpdatePointPlane(o.h, p2.X, p2.Y, 2, 0)) return 0;
  mapPutTextHorizontalAlign(o.h, 0, align);
  if (topAligned) mapPutTextVerticalAlign(o.h, 0, 0);
  Turn(o.h, turn);
  return mapCommitObject(o.h) > 0 ? 1 : 0;
}

int SubstituteFF(char* text, int length, int substitute, bool toFF) {
  if (!text || length == 0) return 0;
  // Only the low byte counts, and a zero low byte selects '^'. The two directions restore a text
  // only if it does not contain the substitute itself.
  const char sub = (substitute & 0xFF) ? static_cast<char>(substitute & 0xFF) : '^';
  // The scan ends at the terminator or at length, whichever comes first; a negative length changes
  // nothing yet still returns 1.
  const size_t n = strnlen(text, length < 0 ? 0 : static_cast<size_t>(length));
  for (size_t i = 0; i < n; ++i) {
    if (toFF ? text[i] == sub : static_cast<unsigned char>(text[i]) == 0xFF) text[i] = toFF ? '\xFF' : sub;
  }
  return 1;
}

// Whole degrees D and minutes M of the angle rounded to the arc minute;
// the minutes carry into the degrees, and an angle that rounds below zero
// keeps its sign even when D is 0.
std::string GraticuleLabel(double radians) {
  const double minutes = std::fabs(radians) * 180.0 / kPi * 60.0;
  // Rounding the total before splitting it makes the carry work: 55.9999 degrees is 3359.994
  // minutes, rounds to 3360 and splits into 56 and 0. A non-finite angle is labelled as zero.
  const long long total = std::isfinite(minutes) ? std::llround(minutes) : 0;
  // The sign is held apart because -0 is lost in an integer: -0.5 degrees has d = 0 and m = 30 and
  // must read -30'.
  const bool negative = radians < 0 && total > 0;
  const int m = static_cast<int>(total % 60);
  int d = static_cast<int>(total / 60);
  if (negative) d = -d;
  char out[48];
  // Passed as its own argument because a digit written directly after \xB0 in a literal would be
  // read as part of the hex escape.
  const char* deg = "\xB0";
  if (d == 0) {
    const char* sign = negative ? "-" : "";
    if (m == 0) std::snprintf(out, sizeof out, "0%s", deg);
    else if (m < 10) std::snprintf(out, sizeof out, "%s0%i'", sign, m);
    else std::snprintf(out, sizeof out, "%s%i'", sign, m);
  } else if (d >= 1 && d <= 9) {
    if (m == 0) std::snprintf(out, sizeof out, "0%i%s", d, deg);
    else if (m < 10) std::snprintf(out, sizeof out, "0%i%s0%i'", d, deg, m);
    else std::snprintf(out, sizeof out, "0%i%s%i'", d, deg, m);
  } else if (d >= -9 && d <= -1 && m < 10) {
    if (m == 0) std::snprintf(out, sizeof out, "-0%i%s", -d, deg);
    else std::snprintf(out, sizeof out, "-0%i%s0%i'", -d, deg, m);
  } else {
    if (m == 0) std::snprintf(out, sizeof out, "%i%s", d, deg);
    else if (m < 10) std::snprintf(out, sizeof out, "%i%s0%i'", d, deg, m);
    else std::snprintf(out, sizeof out, "%i%s%i'", d, deg, m);
  }
  return out;
}

namespace {

// One run of a template over a frame of a map.
class MarginalRun {
 public:
  MarginalRun(HMAP hMap, HSITE hSite, const DFRAME& frame, SiteTurn turn)
      : hMap_(hMap), hSite_(hSite), f_(frame), turn_(turn), work1_(hMap, hSite), work2_(hMap, hSite) {
    // Ground metres per sheet millimetre, the factor for every length in the template: 10 at scale
    // 10000.
    k_ = mapGetSiteScale(hMap, hSite) / 1000.0;
  }
  // The constructor cannot report a failed handle, so this is asked before the first Line call.
  bool Ready() const { return work1_.h && work2_.h; }
  void Line(const char* line);

 private:
  DOUBLEPOINT Anchor(int position) const;
  void RscLine(const char* line);
  void RscFrame(const char* line);
  void RscText(const char* line);
  void Direction(const char* line);
  void GeoText(const char* line);
  // The first crossing of the work line (work1) with the segment a-b.
  bool Crossing(DOUBLEPOINT a, DOUBLEPOINT b, DOUBLEPOINT* p);
  void Title(int code, const std::string& text, DOUBLEPOINT p1, DOUBLEPOINT p2, int kind, int top) {
    // The result is dropped on purpose of the flow: a title that cannot be stored does not stop
    // the lines after it.
    CreateTitleSite(hMap_, hSite_, code, text.c_str(), p1, p2, kind, top, turn_);
  }

  HMAP hMap_;
  HSITE hSite_;
  DFRAME f_;
  // Holds only a pointer to the centre, which must therefore outlive the run.
  SiteTurn turn_;
  // work1_ takes the direction object or the current graticule line, work2_ the frame side that
  // Crossing tests against it.
  SiteObject work1_, work2_;
  double k_ = 0;
};

// Scanning with %lf accepts "inf" and "nan", so numbers from the template are tested after scaling
// and before use.
bool Finite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

DOUBLEPOINT MarginalRun::Anchor(int position) const {
  // Positions run round the frame from (X1, Y1): odd numbers are corners, even ones the middles of
  // sides. Position 1 and any unknown value fall to the default.
  switch (position) {
    case 2: return {(f_.X1 + f_.X2) / 2, f_.Y1};
    case 3: return {f_.X2, f_.Y1};
    case 4: return {f_.X2, (f_.Y1 + f_.Y2) / 2};
    case 5: return {f_.X2, f_.Y2};
    case 6: return {(f_.X1 + f_.X2) / 2, f_.Y2};
    case 7: return {f_.X1, f_.Y2};
    case 8: return {f_.X1, (f_.Y1 + f_.Y2) / 2};
    default: return {f_.X1, f_.Y1};
  }
}

void MarginalRun::RscLine(const char* line) {
  char word[260];
  int code = 0;
  double x1, y1, x2, y2;
  // A line with a missing or unreadable field is skipped silently. %i also takes prefixed numbers,
  // so a code written 0x10 is 16 and 010 is 8.
  if (std::sscanf(line, "%259s %i %lf %lf %lf %lf", word, &code, &x1, &y1, &x2, &y2) != 6) return;
  if (!Finite({x1 * k_, y1 * k_, x2 * k_, y2 * k_})) return;
  CreateLineSite(hMap_, hSite_, code, {f_.X1 + x1 * k_, f_.Y1 + y1 * k_}, {f_.X1 + x2 * k_, f_.Y1 + y2 * k_},
                 turn_);
}

void MarginalRun::RscFrame(const char* line) {
  char word[260];
  int outer = 0, fill = 0, frame = 0;
  double offset;
  if (std::sscanf(line, "%259s %i %lf %i %i", word, &outer, &offset, &fill, &frame) != 5) return;
  if (!Finite({offset * k_})) return;
  // The template gives outer, offset, fill, frame, while the function expects frame, fill, outer,
  // offset; keep the two orders apart when editing.
  CreateFrameFillSite(hMap_, hSite_, frame, fill, outer, offset * k_, f_, turn_);
}

void MarginalRun::RscText(const char* source) {
  char line[260];
  std::snprintf(line, sizeof line, "%s", source);
  // Bytes 0xFF are masked as '^' while the line is scanned and are put back into the text
  // afterwards.
  SubstituteFF(line, sizeof line, 0, false);
  char word[260], text[260];
  int code = 0, position = 0, kind = 0;
  double x1, y1, x2, y2;
  // The last field takes the rest of the line with its spaces; an empty text gives eight fields
  // and no title.
  if (std::sscanf(line, "%259s %i %i %lf %lf %lf %lf %i %259[^\n]", word, &code, &position, &x1, &y1, &x2, &y2,
                  &kind, text) != 9)
    return;
  if (!Finite({x1 * k_, y1 * k_, x2 * k_, y2 * k_})) return;
  // "~" and the character after it become a line break.
  for (char* c = text; *c; ++c) {
    if (*c != '~') continue;
    *c = '\r';
    // The test keeps the terminator when '~' is the last character; that one becomes a lone '\r'.
    // "A~nB" becomes A, '\r', '\n', B.
    if (c[1]) *++c = '\n';
  }
  SubstituteFF(text, sizeof text, 0, true);
  const DOUBLEPOINT a = Anchor(position);
  Title(code, text, {a.X + x1 * k_, a.Y + y1 * k_}, {a.X + x2 * k_, a.Y + y2 * k_}, kind, 0);
}

void MarginalRun::Direction(const char* line) {
  char word[260];
  int code = 0, position = 0;
  double length, x, y;
  if (std::sscanf(line, "%259s %i %i %lf %lf %lf", word, &code, &position, &length, &x, &y) != 6) return;
  if (!Finite({length * k_, x * k_, y * k_})) return;
  int local = 4;
  // The code is looked up with local 4 first and then with 0; a code the classifier has under
  // neither is skipped.
  if (!mapSiteRscObjectCode(hMap_, hSite_, code, 4)) {
    local = 0;
    if (!mapSiteRscObjectCode(hMap_, hSite_, code, 0)) return;
  }
  const DOUBLEPOINT a = Anchor(position);
  const DOUBLEPOINT p{a.X + x * k_, a.Y + y * k_};
  HOBJ h = work1_.h;
  if (!mapClearSiteObject(h, hMap_, hSite_) || !mapRegisterObject(h, code, local)) return;
  if (!Append(h, {p, {p.X + length * k_, p.Y + length * k_ * kRightCosine}})) return;
  mapCommitObject(h);
}

bool MarginalRun::Crossing(DOUBLEPOINT a, DOUBLEPOINT b, DOUBLEPOINT* p) {
  // work1_ must already hold the line to test. The side is only appended to work2_ and never
  // committed, so nothing reaches the map.
  if (!mapClearSiteObject(work2_.h, hMap_, hSite_) || !Append(work2_.h, {a, b})) return false;
  HANDLE list = mapCreateObjectCrossPoints(work1_.h, work2_.h);
  if (!list) return false;
  CROSSPOINT cp{};
  const bool found = mapGetCrossCount(list) > 0 && mapGetCrossPoint(list, 1, &cp);
  // The point has been copied into cp by now, so the list can be freed on both outcomes.
  mapFreeCrossPoints(list);
  if (found) *p = {cp.X, cp.Y};
  return found;
}

void MarginalRun::GeoText(const char* line) {
  char word[260];
  int code = 0;
  double step, shift;
  if (std::sscanf(line, "%259s %i %lf %lf", word, &code, &step, &shift) != 4) return;
  if (!mapIsGeoSupported(hMap_) || !Finite({shift * k_})) return;
  // Written as a negation so that NaN fails it too; unusable steps fall back to one degree.
  if (!(step > 0.001) || !std::isfinite(step)) step = 1;
  const double s = step * kPi / 180.0, h = shift * k_, m = 4 * s;
  double minB = 99999.0, maxB = -99999.0, minL = 99999.0, maxL = -99999.0;
  // The side middles are sampled along with the corners because parallels and meridians can curve
  // in the plane, putting an extreme between two corners.
  const DOUBLEPOINT corners[8] = {{f_.X1, f_.Y1},
                                  {f_.X2, f_.Y1},
                                  {f_.X2, f_.Y2},
                                  {f_.X1, f_.Y2},
                                  {(f_.X1 + f_.X2) / 2, f_.Y1},
                                  {f_.X2, (f_.Y1 + f_.Y2) / 2},
                                  {(f_.X1 + f_.X2) / 2, f_.Y2},
                                  {f_.X1, (f_.Y1 + f_.Y2) / 2}};
  for (DOUBLEPOINT c : corners) {
    double b = c.X, l = c.Y;
    // Converts in place: X goes in and latitude comes out in b, Y goes in and longitude in l.
    if (!mapPlaneToGeo(hMap_, &b, &l)) return;
    minB = std::min(minB, b), maxB = std::max(maxB, b);
    minL = std::min(minL, l), maxL = std::max(maxL, l);
  }
  // Starts on a whole multiple of the step. With step 1 and minB 55.3 degrees, 51.3 truncates to
  // 51. Truncation moves negative values up, which the four-step margin absorbs: -1.5 gives -5.5
  // and then -5, still below the frame.
  const double b0 = std::trunc((minB - m) / s) * s, l0 = std::trunc((minL - m) / s) * s;
  const double bEnd = maxB + m, lEnd = maxL + m;
  // For example, step 0.002 over 30 degrees would need about 15000 lines and draws nothing.
  if (!Finite({b0, l0, bEnd, lEnd}) || (bEnd - b0) / s > kMaxGraticuleLines ||
      (lEnd - l0) / s > kMaxGraticuleLines)
    return;
  // The work line of a parallel (fixed B) or a meridian (fixed L), in steps
  // of an arc minute.
  auto workLine = [&](bool parallel, double fixed) {
    if (!mapClearSiteObject(work1_.h, hMap_, hSite_)) return false;
    const double from = parallel ? l0 : b0, to = parallel ? lEnd : bEnd;
    for (int i = 0;; ++i) {
      // Computed from the index rather than summed, so rounding errors do not build up along the
      // line.
      const double v = from + i * kArcMinute;
      if (!(v < to)) break;
      double b = parallel ? fixed : v, l = parallel ? v : fixed;
      if (!mapGeoToPlane(hMap_, &b, &l) || !mapAppendPointPlane(work1_.h, b, l, 0)) return false;
    }
    return true;
  };
  DOUBLEPOINT p;
  for (int i = 0;; ++i) {
    const double b = b0 + i * s;
    if (!(b < bEnd)) break;
    // A line with any point that cannot be projected is left out, and the walk goes on with the
    // next.
    if (!workLine(true, b)) continue;
    const std::string label = GraticuleLabel(b);
    // Parallels are labelled on the two sides of constant Y. Kind 2 fixes the end nearest the
    // frame, so the text grows away from it; the 200 only gives a direction, as the title is cut
    // to its text length.
    if (Crossing({f_.X1, f_.Y1}, {f_.X2, f_.Y1}, &p)) Title(code, label, {p.X, p.Y - h - 200}, {p.X, p.Y - h}, 2, 0);
    if (Crossing({f_.X1, f_.Y2}, {f_.X2, f_.Y2}, &p)) Title(code, label, {p.X, p.Y + h}, {p.X, p.Y + h + 200}, 0, 0);
  }
  for (int i = 0;; ++i) {
    const double l = l0 + i * s;
    if (!(l < lEnd)) break;
    if (!workLine(false, l)) continue;
    const std::string label = GraticuleLabel(l);
    // Meridians are labelled on the sides of constant X, centred on the crossing and moved
    // outwards by h.
    if (Crossing({f_.X1, f_.Y1}, {f_.X1, f_.Y2}, &p)) Title(code, label, {p.X - h, p.Y - h}, {p.X - h, p.Y + h}, 1, 1);
    if (Crossing({f_.X2, f_.Y1}, {f_.X2, f_.Y2}, &p)) Title(code, label, {p.X + h, p.Y - h}, {p.X + h, p.Y + h}, 1, 0);
  }
}

bool Starts(const char* line, const char* word) { return std::strncmp(line, word, std::strlen(word)) == 0; }

void MarginalRun::Line(const char* line) {
  // No keyword is a prefix of another, so the order of the tests is free; lines with other words
  // are ignored.
  if (Starts(line, ".RSCLINE")) RscLine(line);
  else if (Starts(line, ".RSCFRAME")) RscFrame(line);
  else if (Starts(line, ".RSCTEXT")) RscText(line);
  else if (Starts(line, ".DIRECTION")) Direction(line);
  else if (Starts(line, ".GEOTEXT")) GeoText(line);
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// A line of at most 259 characters without its line end; false at the end.
bool ReadLine(std::FILE* f, char (&line)[260]) {
  // A longer line is not dropped: its remainder comes back as the next line.
  if (!std::fgets(line, sizeof line, f)) return false;
  size_t n = std::strlen(line);
  while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = 0;
  return true;
}

}  // namespace

int AddMarginalRepresentation(HMAP hMap, HSITE hSite, const std::string& nativePath, const DFRAME& frame,
                              SiteTurn turn) {
  if (!hMap || !hSite) return 0;
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(nativePath.c_str(), "r"));
  if (!f) return 0;
  char line[260];
  // The header is checked before the run is built, so a file of another kind creates no handles.
  if (!ReadLine(f.get(), line) || std::strncmp(line, "FRAME", 5) != 0) return 0;
  MarginalRun run(hMap, hSite, frame, turn);
  if (!run.Ready()) return 0;
  while (ReadLine(f.get(), line)) {
    if (line[0] == 0 || line[0] == '/') continue;
    run.Line(line);
  }
  // Reports that the template was read to its end, not that each of its objects was stored.
  return 1;
}

}  // namespace kst
