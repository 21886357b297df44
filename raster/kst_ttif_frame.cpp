// The clip frame of a TIFF companion: contours in pixels of the full image
// kept as two point-in-polygon testers (the full image's on the main
// reader, a quarter-size copy on the overview reader) and stored in the
// frame block of the overview file.
#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "objects/kst_dataedit.h"
#include "raster/kst_ttif.h"

namespace kst {

namespace {

// Both testers of a frame being built; freed unless taken.
struct FrameTesters {
  HPOINTIN full = 0;
  HPOINTIN quarter = 0;
  ~FrameTesters() { Free(); }
  void Free() {
    if (full) geomFreePointInPolygon(full);
    if (quarter) geomFreePointInPolygon(quarter);
    full = quarter = 0;
  }
  // Contour 0 creates both testers, later contours are added to both.
  bool Add(const std::vector<DOUBLEPOINT>& points) {
    const int n = int(points.size());
    std::vector<DOUBLEPOINT> small(points);
    for (DOUBLEPOINT& p : small) p.X *= 0.25, p.Y *= 0.25;
    if (!full) {
      full = geomCreatePointInPolygon(n, points.data());
      quarter = geomCreatePointInPolygon(n, small.data());
      if (full && quarter) return true;
      Free();
      return false;
    }
    return geomAddSubjectToPointInPolygon(full, n, points.data()) &&
           geomAddSubjectToPointInPolygon(quarter, n, small.data());
  }
  bool SetType(int type) { return geomSetSubjectType(full, type) && geomSetSubjectType(quarter, type); }
};

// The contour type of a metric handed over by the raster layer.
constexpr int kRasterFrameType = 5;
// Metric kind of the frame given back: two-dimensional doubles.
constexpr int kFrameMetricKind = 0x7FFC7FFC;

}  // namespace

int TTif::SetFrame(TDataEdit* contours, int flag) {
  if (!contours || !contours->Metric() || !mainReader || !tofReader) return 0;
  const int count = contours->SubjectCount() + 1;
  if (count < 1) return 0;
  FrameTesters made;
  std::vector<DOUBLEPOINT> points;
  for (int i = 0; i < count; ++i) {
    if (!contours->FirstPointSubject(i)) return 0;
    const int n = contours->SubjectPointCount(i);
    if (n < 1) return 0;
    points.clear();
    points.reserve(size_t(n));
    for (int k = 0; k < n; ++k) {
      if (k > 0 && !contours->NextPoint()) return 0;
      points.push_back(DOUBLEPOINT{contours->XDouble(), contours->YDouble()});
    }
    if (!made.Add(points)) return 0;
  }
  const int type = flag ? kRasterFrameType : 0;
  if (!made.SetType(type)) return 0;
  const FRAMEPARM parm{0, 1, uint32_t(type), uint32_t(count)};
  if (!tofReader->WriteFrame(made.full, &parm)) return 0;
  mainReader->SetFrameTester(made.full);
  tofReader->SetFrameTester(made.quarter);
  made.full = made.quarter = 0;
  frameParm = parm;
  return 1;
}

int TTif::GetFrame(TDataEdit* contours) {
  if (!contours || !mainReader || frameParm.absent) return 0;
  const HPOINTIN tester = mainReader->FrameTester();
  if (!tester) return 0;
  if (!contours->Clear(kFrameMetricKind, 0)) return 0;
  const int count = geomGetSubjectCount(tester);
  if (count < 1) return 0;
  for (int s = 0; s < count; ++s) {
    const int n = geomGetPointCount(tester, s);
    if (n < 1) return 0;
    if (s > 0 && !contours->CreateSubject()) return 0;
    for (int k = 0; k < n; ++k) {
      double x = 0, y = 0;
      if (!geomGetPoint(tester, s, k, &x, &y)) return 0;
      if (!contours->AppendPointSubject(s, x, y)) return 0;
    }
  }
  return 1;
}

int TTif::DeleteFrame() {
  if (mainReader) mainReader->SetFrameTester(0);
  if (tofReader) tofReader->SetFrameTester(0);
  frameParm.absent = 1;
  return WriteFrameParm();
}

int TTif::SetFrameVisible(bool visible) {
  if (!mainReader || !tofReader || !mainReader->FrameTester() || !tofReader->FrameTester() || frameParm.absent)
    return 0;
  frameParm.visible = visible ? 1 : 0;
  return WriteFrameParm();
}

bool TTif::GetFrameVisible() const {
  return mainReader && tofReader && mainReader->FrameTester() && tofReader->FrameTester() && !frameParm.absent &&
         frameParm.visible;
}

int TTif::ReadFrame() {
  if (!mainReader || !tofReader || tofReader->frameOffset <= 0) return 0;
  FRAMEPARM parm{};
  if (!tofReader->ReadFrameParm(&parm)) return 0;
  if (parm.absent > 1 || parm.visible > 1 || parm.contourType > 5 || parm.contourCount == 0 || parm.absent != 0)
    return 0;
  // Every count read from the file is held to the frame block that the
  // directory entry declares, and that block to the file.
  const int64_t fileSize = tofReader->File().GetSize();
  const int64_t start = tofReader->frameOffset;
  const int64_t end = std::min<int64_t>(start + int64_t(tofReader->frameSize), fileSize);
  if (end < start + 16) return 0;
  const uint64_t maxContours = uint64_t(end - start - 16) / 20;
  if (parm.contourCount > maxContours) parm.contourCount = uint32_t(maxContours);
  if (parm.contourCount == 0) return 0;

  mainReader->SetFrameTester(0);
  tofReader->SetFrameTester(0);
  FrameTesters made;
  int64_t at = start + 16;
  std::vector<DOUBLEPOINT> points;
  uint32_t read = 0;
  int result = 1;
  for (; read < parm.contourCount; ++read) {
    uint32_t n = 0;
    if (at + 4 > end || !tofReader->File().ReadInt(at, &n) || n == 0) {
      result = 0;
      break;
    }
    at += 4;
    const int64_t bytes = int64_t(n) * 16;
    if (bytes > end - at || bytes > std::numeric_limits<int>::max()) {
      result = 0;
      break;
    }
    points.resize(n);
    if (!tofReader->File().Read(at, points.data(), int(bytes)) || !made.Add(points)) {
      result = 0;
      break;
    }
    at += bytes;
  }
  if (!made.full) return 0;
  made.SetType(int(parm.contourType));
  // What was read stays in effect, even when a later contour failed.
  parm.contourCount = read;
  mainReader->SetFrameTester(made.full);
  tofReader->SetFrameTester(made.quarter);
  made.full = made.quarter = 0;
  frameParm = parm;
  return result;
}

int TTif::WriteFrameParm() {
  if (!tofReader || tofReader->frameOffset <= 0) return 0;
  return tofReader->WriteFrameParm(&frameParm) ? 1 : 0;
}

}  // namespace kst
