// Borders and actual frames of a document's height and quality matrices,
// over the border steps they share with rasters (kst_rstborder.h).
#include "document/kst_mtrborder.h"

#include <cmath>

#include "document/kst_doclist.h"
#include "document/kst_mtrblocks.h"
#include "document/kst_rstborder.h"
#include "kstmap/objmetric.h"
#include "matrix/kst_mtr.h"
#include "objects/kst_dataedit.h"
#include "objects/kst_objhandles.h"
#include "objects/kst_objinfo.h"

namespace kst {

namespace {

// Moves borders between two coordinate systems: plane metres on the object side, and column and
// row numbers of the matrix on the stored side. Functions that read the border or frame go through
// FindBorder, while those that set a border or a display flag call the document directly. The
// quality flag chooses between the two matrix chains of the document. The actual frame is the full
// matrix frame unless display by border is on and a usable border exists.
constexpr int kPlaneKind = 0x7FFC7FFC;
// Element sizes below this make GetActualMatrixFrame ignore the border and answer with the full
// frame.
constexpr double kLeastElement = 0.000001;

// The border of matrix n when it has one, with its item and file.
struct MatrixBorder {
  TKestrum* doc = nullptr;
  RMFCHAIN* item = nullptr;
  TMtr* mtr = nullptr;
  TDataEdit* border = nullptr;
};

// The members are filled in stages, so a non-null border means that doc and mtr, and the item mtr
// came from, are there too. Callers that need the border therefore test that one pointer.
MatrixBorder FindBorder(HMAP document, int n, bool quality) {
  MatrixBorder b;
  b.doc = Doc(document);
  b.item = MatrixItem(document, n, quality);
  b.mtr = b.item ? b.item->GetMtr() : nullptr;
  if (b.doc && b.mtr) b.border = quality ? b.doc->GetMtqBorderPlane(n) : b.doc->GetMtrBorderPlane(n);
  return b;
}

}  // namespace

// Contours are gathered in a temporary metric in plane coordinates; the document's setter turns
// them into elements. A failure while gathering leaves the matrix's present border alone.
int SetMatrixBorderFromObject(HMAP document, int n, bool quality, HOBJ info, int allContours) {
  TKestrum* doc = Doc(document);
  TObjectInfo* object = ObjectOf(info);
  if (!doc || !object) return 0;
  TDataEdit metric;
  if (!metric.Create(kPlaneKind, 0)) return 0;
  if (!ObjectPlaneContours(*object, allContours != 0, metric)) return 0;
  const int result = quality ? doc->SetMtqBorderPlane(n, &metric) : doc->SetMtrBorderPlane(n, &metric);
  return result ? 1 : 0;
}

int GetMatrixBorderToObject(HMAP document, int n, bool quality, HOBJ info) {
  const MatrixBorder b = FindBorder(document, n, quality);
  if (!b.border || !ObjectOf(info)) return 0;
  // The object is touched only after the border has been found, so a matrix without one leaves it
  // unchanged.
  if (!mapDeleteSubject(info, -1)) return 0;
  const DFRAME& f = b.item->FrameMeters;
  const double rows = b.mtr->Height();
  // Every contour and point must reach the object: a border copied in
  // part is not reported as copied.
  for (int i = 0; i <= b.border->SubjectCount(); ++i) {
    // Contour 0 needs no creation; the further ones must exist before points are appended to them.
    if (i > 0 && mapCreateSubject(info) <= 0) return 0;
    const int count = b.border->SubjectPointCount(i);
    for (int k = 1; k <= count; ++k) {
      double column = 0, row = 0;
      if (!b.border->PointXY(k, i, column, row)) return 0;
      // Rows count down from the top edge while X grows upwards. With X1 = 1000, 100 rows and
      // elements of 10 m, row 30.7 gives 1000 + (100 - 30) * 10 = 1700.
      const double x = f.X1 + (rows - std::trunc(row)) * b.item->ElementX;
      const double y = f.Y1 + std::trunc(column) * b.item->ElementY;
      if (!mapAppendPointPlane(info, x, y, i)) return 0;
    }
  }
  return 1;
}

int CheckMatrixBorder(HMAP document, int n, bool quality) { return FindBorder(document, n, quality).border ? 1 : 0; }

int DeleteMtrBorder(HMAP document, int n) {
  const MatrixBorder b = FindBorder(document, n, false);
  if (!b.mtr) return 0;
  // No border to delete counts as success, and the file is not saved.
  if (!b.border) return 1;
  // A deletion that did not reach the file is not reported as done.
  if (!b.mtr->DeleteBorder()) return 0;
  return b.mtr->Save(0) ? 1 : 0;
}

int CheckShowMatrixByBorder(HMAP document, int n, bool quality) {
  TKestrum* doc = Doc(document);
  if (!doc) return -1;
  return quality ? doc->CheckShowMtqByBorder(n) : doc->CheckShowMtrByBorder(n);
}

int ShowMatrixByBorder(HMAP document, int n, bool quality, int flag) {
  TKestrum* doc = Doc(document);
  if (!doc) return 0;
  return quality ? doc->ShowMtqByBorder(n, flag) : doc->ShowMtrByBorder(n, flag);
}

int NearestMatrixBorderPoint(HMAP document, int n, bool quality, const DOUBLEPOINT* point, DOUBLEPOINT* nearest) {
  const MatrixBorder b = FindBorder(document, n, quality);
  if (!point || !nearest || !b.border) return 0;
  return BorderNearestVertex(*b.border, b.item->FrameMeters, b.item->ElementX, b.item->ElementY, b.mtr->Height(),
                             *point, *nearest);
}

int GetActualMatrixFrame(HMAP document, int n, bool quality, DFRAME* frame) {
  const MatrixBorder b = FindBorder(document, n, quality);
  if (!frame || !b.mtr) return 0;
  // A matrix that is not shown has no actual frame; the caller's frame stays unwritten.
  if ((quality ? b.doc->CheckMtqView(n) : b.doc->CheckMtrView(n)) == 0) return 0;
  const DFRAME& f = b.item->FrameMeters;
  const double ex = b.item->ElementX, ey = b.item->ElementY;
  if (!b.mtr->GetShowByBorder() || !b.border || !b.border->FirstPoint() || ex < kLeastElement || ey < kLeastElement) {
    *frame = f;
    return 1;
  }
  *frame = BorderShownFrame(*b.border, f, ex, ey, b.mtr->Height(), b.mtr->Width());
  return 1;
}

}  // namespace kst
