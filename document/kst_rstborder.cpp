// Borders, masks, the shown frame and block masks of a document's rasters.
#include "document/kst_rstborder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "document/kst_doclist.h"
#include "document/kst_rstdoc.h"
#include "kstmap/measure.h"
#include "kstmap/polydata.h"
#include "objects/kst_dataedit.h"
#include "objects/kst_objhandles.h"
#include "objects/kst_objinfo.h"
#include "raster/kst_rst.h"

namespace kst {

namespace {

constexpr int kPlaneKind = 0x7FFC7FFC;
// Elements smaller than this make GetActualRstFrame answer with the whole frame instead of
// computing with them.
constexpr double kLeastElement = 0.000001;

}  // namespace

bool ObjectPlaneContours(TObjectInfo& object, bool all, TDataEdit& out) {
  TDataEdit& metric = object.Metric();
  if (!metric.FirstPoint() || !metric.GetExclusiveSubject(0)) return false;
  const int subjects = metric.SubjectCount();
  // SubjectCount leaves out the outer contour, which is number 0. With two subjects and all set,
  // three contours are taken, 0 to 2; without all, only contour 0.
  const int taken = (all || subjects == 0) ? subjects + 1 : 1;
  for (int i = 0; i < taken; ++i) {
    // Contour 0 already exists in the empty metric, so only the later ones are created. A failure
    // here or at a point leaves out partly filled, and the caller has to discard it.
    if (i > 0 && out.CreateSubject() <= 0) return false;
    const int count = metric.SubjectPointCount(i);
    for (int j = 1; j <= count; ++j) {
      DOUBLEPOINT p{};
      if (!object.GetPlanePoint(p, j, i)) return false;
      out.AppendPointSubject(i, p.X, p.Y);
    }
  }
  return true;
}

DFRAME BorderShownFrame(TDataEdit& border, const DFRAME& f, double mx, double my, double H, double W) {
  double x0 = 0, y0 = 0;
  // PointXY gives the column first and the row second, so y0 receives the column and x0 the row.
  // This first vertex, clamped to the raster, seeds all four limits.
  border.PointXY(1, 0, y0, x0);
  const double r0 = std::clamp(std::trunc(x0), 0.0, H), c0 = std::clamp(std::trunc(y0), 0.0, W);
  double lowX = (H - r0) * mx + f.X1, highX = lowX;
  double lowY = c0 * my + f.Y1, highY = lowY;
  for (int s = 0; s <= border.SubjectCount(); ++s) {
    if (!border.FirstPointSubject(s)) continue;
    const int count = border.SubjectPointCount(s);
    for (int k = 1; k <= count; ++k) {
      double col = 0, row = 0;
      if (!border.PointXY(k, s, col, row)) break;
      const double r = std::trunc(row), c = std::trunc(col);
      // Rows count down from the north edge while X grows northwards, hence H - r. With H 100, mx
      // 2 and X1 1000, row 30.7 is cut to 30 and gives X = 70 * 2 + 1000 = 1140. Vertices on or
      // beyond an edge take the frame's own value, so the comparisons with f.X1 and f.Y2 below are
      // exact.
      const double X = r <= 0 ? f.X2 : r >= H ? f.X1 : (H - r) * mx + f.X1;
      const double Y = c <= 0 ? f.Y1 : c >= W ? f.Y2 : c * my + f.Y1;
      lowX = std::min(lowX, X);
      // X is the north edge of the vertex's element, so the element reaches one mx further south:
      // 1138 to 1140 in the example. On the south edge of the frame there is no element left to
      // add. Y is extended eastwards by my in the same way.
      if (X != f.X1) lowX = std::min(lowX, X - mx);
      highY = std::max(highY, Y);
      if (Y != f.Y2) highY = std::max(highY, Y + my);
      lowY = std::min(lowY, Y);
      highX = std::max(highX, X);
    }
  }
  return DFRAME{lowX, lowY, highX, highY};
}

// Only vertices are compared, not the sides between them, so the answer can lie further away than
// the border line itself. nearest is written only when a vertex was found.
int BorderNearestVertex(TDataEdit& border, const DFRAME& f, double ex, double ey, double H, const DOUBLEPOINT& point,
                        DOUBLEPOINT& nearest) {
  const DOUBLEPOINT corner1{f.X1, f.Y1}, corner2{f.X2, f.Y2};
  double best = 1e19;
  bool found = false;
  DOUBLEPOINT taken{};
  for (int s = 0; s <= border.SubjectCount(); ++s) {
    if (!border.FirstPointSubject(s)) continue;
    const int count = border.SubjectPointCount(s);
    for (int k = 1; k <= count; ++k) {
      double col = 0, row = 0;
      if (!border.PointXY(k, s, col, row)) break;
      const DOUBLEPOINT p{f.X1 + (H - std::trunc(row)) * ex, f.Y1 + std::trunc(col) * ey};
      if (!tmsInsidePointCut(&corner1, &corner2, &p, 0.001)) continue;
      const double d = tmsDistancePoint(&p, &point);
      // The strict comparison keeps the first of several vertices at equal distance.
      if (d < best) {
        best = d;
        taken = p;
        found = true;
      }
    }
  }
  if (!found) return 0;
  nearest = taken;
  return 1;
}

// The contours are gathered in a local metric in plane metres, which lives only until this call
// returns. If any step fails, SetRstBorderPlane is not reached.
int SetRstBorderFromObject(HMAP handle, int n, HOBJ info, int allContours) {
  TKestrum* doc = Doc(handle);
  TObjectInfo* object = ObjectOf(info);
  if (!doc || !object) return 0;
  TDataEdit metric;
  if (!metric.Create(kPlaneKind, 0)) return 0;
  if (!ObjectPlaneContours(*object, allContours != 0, metric)) return 0;
  return doc->SetRstBorderPlane(n, &metric) ? 1 : 0;
}

int GetRstBorderToObject(HMAP handle, int n, HOBJ info) {
  RMFCHAIN* item = RstItem(handle, n);
  TRst* rst = item ? item->GetRst() : nullptr;
  TObjectInfo* object = ObjectOf(info);
  if (!rst || !object) return 0;
  return rst->GetRstBorderObject(item->FrameMeters, object);
}

int DeleteRstBorder(HMAP handle, int n) {
  TRst* rst = RstLayer(handle, n);
  if (!rst) return 0;
  // A raster without a border counts as success, and nothing is saved. Otherwise 0 can mean that
  // either the deletion or the saving failed.
  if (!rst->GetRstBorder()) return 1;
  if (!rst->DeleteBorder()) return 0;
  return rst->Save(0) ? 1 : 0;
}

int GetActualRstFrame(HMAP handle, DFRAME* out, int n) {
  TKestrum* doc = Doc(handle);
  RMFCHAIN* item = RstItem(handle, n);
  TRst* rst = item ? item->GetRst() : nullptr;
  // A raster with view 0 has no shown frame: the answer is 0 and out stays untouched.
  if (!out || !rst || doc->CheckRstView(n) == 0) return 0;
  const DFRAME& f = item->FrameMeters;
  TDataEdit* border = rst->GetRstBorder();
  const double mx = item->ElementX, my = item->ElementY;
  // The whole frame is the answer when display by border is off, when there is no border with
  // points, or when the element size is too small to compute with.
  if (!rst->GetShowByBorder() || !border || !border->FirstPoint() || mx < kLeastElement || my < kLeastElement) {
    *out = f;
    return 1;
  }
  *out = BorderShownFrame(*border, f, mx, my, rst->Height(), rst->Width());
  return 1;
}

int NearestRstBorderPoint(HMAP handle, int n, const DOUBLEPOINT* point, DOUBLEPOINT* nearest) {
  RMFCHAIN* item = RstItem(handle, n);
  TRst* rst = item ? item->GetRst() : nullptr;
  TDataEdit* border = rst ? rst->GetRstBorder() : nullptr;
  // A border can only have come from an existing raster and item, so this one test also covers the
  // use of item and rst in the return.
  if (!point || !nearest || !border) return 0;
  return BorderNearestVertex(*border, item->FrameMeters, item->ElementX, item->ElementY, rst->Height(), *point, *nearest);
}

int SetRstMaskFromObject(HMAP handle, int n, HOBJ info) {
  TKestrum* doc = Doc(handle);
  TObjectInfo* object = ObjectOf(info);
  if (!doc || !object) return 0;
  // The object's own metric goes to SetRstMask as it is, with its contours and coordinates; the
  // border path above first converts the points to plane metres.
  TDataEdit& metric = object->Metric();
  if (!metric.FirstPoint() || !metric.GetExclusiveSubject(0)) return 0;
  return doc->SetRstMask(n, &metric) ? 1 : 0;
}

int GetRstMaskType(HMAP handle, int n, int* type, int* step) {
  TRmf* rmf = RstFile(handle, n);
  if (!rmf || !type || !step) return 0;
  *type = rmf->MaskType();
  *step = rmf->MaskStep();
  return 1;
}

int SetRstMaskType(HMAP handle, int n, int type, int step) {
  TRmf* rmf = RstFile(handle, n);
  // Everything is checked before the first change, so a refused call alters neither the type nor
  // the step.
  if (!rmf || type == 0 || step == 0 || !(rmf->AccessMode() & 0x40000000u)) return 0;
  rmf->MaskType(type);
  rmf->MaskStep(step);
  return 1;
}

// The block's flag decides the result: 0 fills the buffer with zeros, 1 with ones, 2 draws the
// border into it, and another value answers 0. A raster without flags counts as all ones.
int BuildRstBlockMask(HMAP handle, int n, char* buffer, int size, int row, int column) {
  TKestrum* doc = Doc(handle);
  RMFCHAIN* item = RstItem(handle, n);
  TRmf* rmf = item ? item->GetRmf() : nullptr;
  if (!buffer || size <= 0 || !rmf) return 0;
  // A negative block row or column addresses no block: refused.
  if (row < 0 || column < 0) return 0;
  const int8_t* flags = rmf->BlockFlags();
  if (!flags) {
    std::memset(buffer, 0xFF, size_t(size));
    return 1;
  }
  // Blocks are numbered row by row, in 64 bits so that the product cannot overflow. The column
  // needs its own test: with 10 columns, row 1 and column 12 give index 22, which is a valid block
  // but lies in row 2.
  const int64_t index = int64_t(row) * rmf->BlockColumnCount() + column;
  if (column >= rmf->BlockColumnCount() || index >= rmf->BlockCount() || flags[index] == 0) {
    std::memset(buffer, 0, size_t(size));
    return 1;
  }
  if (flags[index] == 1) {
    std::memset(buffer, 0xFF, size_t(size));
    return 1;
  }
  if (flags[index] != 2) return 0;
  const int bw = rmf->BlockWidth(), bh = rmf->BlockHeight();
  // The mask takes one bit per element, so a block of 256 by 256 needs 8192 bytes.
  if (int64_t(bw) * bh / 8 > size) return 0;
  TRst* rst = item->GetRst();
  TDataEdit* border = rst ? rst->GetRstBorder() : nullptr;
  // Mask rows are rounded up to whole 32-bit words, so a width of 100 becomes 128. With 8 rows
  // that is 128 bytes and not 100; a buffer of 110 passes the test above but gets all ones below.
  const int maskWidth = (bw + 31) / 32 * 32;
  if (!border || int64_t(maskWidth) * bh / 8 > size) {
    std::memset(buffer, 0xFF, size_t(size));
    return 1;
  }
  // The border in element units shifted so that the block's top-left
  // element is (0, 0).
  const double dx = double(column) * bw, dy = double(row) * bh;
  std::vector<DRAWPOINT> points;
  std::vector<int32_t> counts;
  for (int s = 0; s <= border->SubjectCount(); ++s) {
    const int count = border->SubjectPointCount(s);
    int kept = 0;
    for (int k = 1; k <= count; ++k) {
      double x = 0, y = 0;
      if (!border->PointXY(k, s, x, y)) break;
      // For column 2 and a block width of 256, dx is 512 and a border point at 600 lands at 88.
      // Clamping keeps far points within what int32_t can hold.
      const double px = std::clamp(x - dx, -6291456.0, 6291456.0), py = std::clamp(y - dy, -6291456.0, 6291456.0);
      points.push_back(DRAWPOINT{int32_t(px), int32_t(py)});
      ++kept;
    }
    // kept counts the points really stored, so the counts match the point array even if PointXY
    // stops a contour early.
    if (kept > 0) counts.push_back(kept);
  }
  POLYDATAEX data{};
  // data only borrows the arrays of the two vectors, so they must not grow or go out of scope
  // before BuildMask returns.
  data.Points = points.data();
  data.PolyCounts = counts.data();
  data.Count = int32_t(counts.size());
  uint8_t* built = counts.empty() ? nullptr
                                  : doc->GetPaintControl().BuildMask(reinterpret_cast<uint8_t*>(buffer), data,
                                                                     maskWidth, bh);
  // With no contour, or when the mask could not be built, the whole buffer is set to ones, which
  // also replaces a partly drawn mask.
  if (!built) std::memset(buffer, 0xFF, size_t(size));
  return 1;
}

}  // namespace kst
