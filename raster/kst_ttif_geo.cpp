// Georeference of a TIFF companion: the image-to-plane coefficients held by
// the main reader, their inverse, the overview's coefficients, and the
// conversions between image, TIFF plane, another system and the screen.
// Every change of placement or projection is written at once into the
// coordinate-system record of the overview file.
#include <algorithm>
#include <cmath>

#include "raster/kst_ttif.h"

namespace kst {

namespace {

// A coefficient smaller than this counts as zero when the element-size methods decide whether
// image columns run along plane X or along plane Y.
constexpr double kAxisEpsilon = 0.001;

}  // namespace

// Must run after each change of the main reader's imageToPlane, since the inverse, the element
// size and the overview's coefficients all derive from it. A zero determinant returns before
// anything is written, so the old derived values stay.
bool TTif::SetAddMatrices() {
  if (!mainReader) return false;
  // The struct pairs its letters differently from the formula below: B1 is the X step per row and
  // A2 the Y step per column.
  const AFFINCOEF& c = mainReader->imageToPlane;
  // X = x0 + a1 col + a2 row, Y = y0 + b1 col + b2 row.
  const double x0 = c.X0, a1 = c.A1, a2 = c.B1, y0 = c.Y0, b1 = c.A2, b2 = c.B2;
  const double det = a1 * b2 - a2 * b1;
  if (det == 0) return false;
  // The inverse reads col = d0 + d1 X + d2 Y, row = d3 + d4 X + d5 Y. With X = 1000 - 2 row and Y
  // = 500 + 2 col, det is 4, giving col = -250 + 0.5 Y and row = 500 - 0.5 X.
  double* d = mainReader->planeToImage;
  d[0] = (a2 * y0 - b2 * x0) / det;
  d[1] = b2 / det;
  d[2] = -a2 / det;
  d[3] = (b1 * x0 - a1 * y0) / det;
  d[4] = -b1 / det;
  d[5] = a1 / det;
  mainReader->elementMeters = (std::fabs(a1) + std::fabs(a2) + std::fabs(b1) + std::fabs(b2)) / 2;
  if (tofReader) {
    // One overview pixel spans 4 x 4 image pixels from the same origin, so the steps grow by 4
    // while X0 and Y0 stay. In the inverse the constant terms shrink too, because the whole column
    // or row number is divided by 4.
    tofReader->imageToPlane = AFFINCOEF{x0, a1 * 4, a2 * 4, y0, b1 * 4, b2 * 4};
    for (int i = 0; i < 6; ++i) tofReader->planeToImage[i] = d[i] * 0.25;
    tofReader->elementMeters = mainReader->elementMeters * 4;
  }
  return true;
}

// The size is measured along plane X, not along the columns: when columns run along Y, the X step
// belongs to the rows and is taken from B1.
double TTif::GetElementSizeX() const {
  if (!mainReader) return 0;
  const AFFINCOEF& c = mainReader->imageToPlane;
  return std::fabs(c.A1) < kAxisEpsilon ? std::fabs(c.B1) : std::fabs(c.A1);
}

double TTif::GetElementSizeY() const {
  if (!mainReader) return 0;
  const AFFINCOEF& c = mainReader->imageToPlane;
  return std::fabs(c.B2) < kAxisEpsilon ? std::fabs(c.A2) : std::fabs(c.B2);
}

int TTif::SetElementSize(double sizeX, double sizeY) {
  if (!mainReader) return 0;
  int flag = 0;
  double x = 0, y = 0;
  // The corner is read before the steps change and put back by SetLocation, so the image grows or
  // shrinks about it. With height 100, X0 1000 and B1 -2 the corner X is 800; a new size of 3
  // moves X0 to 1100.
  GetLocation(&flag, &x, &y);
  AFFINCOEF& c = mainReader->imageToPlane;
  if (std::fabs(c.A1) < kAxisEpsilon) {
    c.B1 = -sizeX;
    c.A2 = sizeY;
  } else {
    c.A1 = sizeX;
    c.B2 = -sizeY;
  }
  return SetLocation(locationFlag, x, y);
}

// The location is the plane point of column 0, row `height`, the far end of the first column, and
// not the origin X0, Y0.
int TTif::GetLocation(int* flag, double* x, double* y) const {
  if (!flag || !x || !y || !mainReader) return 0;
  const AFFINCOEF& c = mainReader->imageToPlane;
  *x = c.X0 + c.B1 * height;
  *y = c.Y0 + c.B2 * height;
  *flag = locationFlag;
  return 1;
}

int TTif::SetLocation(int flag, double x, double y) {
  if (!mainReader) return 0;
  AFFINCOEF& c = mainReader->imageToPlane;
  // Solves GetLocation for the origin. Only the step along which the rows run enters, B2 here and
  // B1 in the other branch.
  if (c.A1 != 0) {
    c.X0 = x;
    c.Y0 = y - height * c.B2;
  } else {
    c.X0 = x - height * c.B1;
    c.Y0 = y;
  }
  if (!SetAddMatrices()) return 0;
  locationFlag = flag;
  return SaveCoordSys();
}

int TTif::SetAffinCoef(int flag, const AFFINCOEF* coef) {
  if (!coef || !mainReader) return 0;
  // SetAddMatrices reads the coefficients from the reader, so they are tried in place. A refusal
  // leaves the inverse untouched, hence restoring this copy is enough.
  const AFFINCOEF previous = mainReader->imageToPlane;
  mainReader->imageToPlane = *coef;
  if (!SetAddMatrices()) {
    // A degenerate transform is not taken: the placement stays whole.
    mainReader->imageToPlane = previous;
    return 0;
  }
  locationFlag = flag;
  return SaveCoordSys();
}

int TTif::GetAffinCoef(int* flag, AFFINCOEF* coef) const {
  if (!flag || !coef || !mainReader) return 0;
  *coef = mainReader->imageToPlane;
  *flag = locationFlag;
  return 1;
}

int TTif::GetProjection(MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum) const {
  if (!reg && !ellipsoid && !datum) return 0;
  if (reg) *reg = reg_;
  if (ellipsoid) *ellipsoid = ellipsoid_;
  if (datum) *datum = datum_;
  return 1;
}

// A null argument keeps the part already held. The record is written even when the projection is
// -1; the base translator is then left as it was and the result tells only of the write.
int TTif::SetProjection(MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum) {
  if (reg) reg_ = *reg;
  if (ellipsoid) ellipsoid_ = *ellipsoid;
  if (datum) datum_ = *datum;
  const int written = SaveCoordSys();
  if (reg_.MaterialProjection == -1) return written;
  const int set = TTranslate::SetProjection(&reg_, &datum_, &ellipsoid_, 0, nullptr);
  return written && set ? 1 : 0;
}

void TTif::FillCoordSys(TOFCOORDSYS* record) const {
  *record = TOFCOORDSYS{};
  record->length = kTofCoordSysLength;
  record->located = locationFlag;
  record->reg = reg_;
  record->ellipsoid = ellipsoid_;
  record->datum = datum_;
  if (mainReader) record->coef = mainReader->imageToPlane;
}

// Writes the whole record, placement and projection together, whichever changed. Without an
// overview the result is 0, so a setter can return 0 although its change has been taken in memory.
int TTif::SaveCoordSys() {
  if (!tofReader || !mainReader) return 0;
  TOFCOORDSYS record;
  FillCoordSys(&record);
  const char* data = reinterpret_cast<const char*>(&record);
  const bool done = tofReader->bigTiff ? tofReader->SaveTagToBigTof(kTofTagCoordSys, int(sizeof(record)), data)
                                       : tofReader->SaveTagToTof(kTofTagCoordSys, int(sizeof(record)), data);
  return done ? 1 : 0;
}

// Converts in place by way of latitude and longitude; x and y are both input and output.
void TTif::ConvertPlane(TTranslate& from, TTranslate& to, double& x, double& y) {
  double b = 0, l = 0;
  from.XY2BL(x, y, b, l, to);
  to.BL2XY(b, l, x, y);
}

int TTif::GetPaintFrame(TTranslate* target, DFRAME* frame) {
  if (!frame || !mainReader) return 0;
  const bool convert = target && CompareProjection(*target);
  // All four outer corners are needed, since a turned or converted image can have its extremes at
  // any of them.
  const double corners[4][2] = {{0, 0}, {0, double(height)}, {double(width), 0}, {double(width), double(height)}};
  double xs[4], ys[4];
  for (int i = 0; i < 4; ++i) {
    mainReader->ImageToEarth(corners[i][0], corners[i][1], &xs[i], &ys[i]);
    if (convert) ConvertPlane(*this, *target, xs[i], ys[i]);
  }
  GetMinMaxDouble(xs[0], xs[1], xs[2], xs[3], &frame->X1, &frame->X2);
  GetMinMaxDouble(ys[0], ys[1], ys[2], ys[3], &frame->Y1, &frame->Y2);
  return 1;
}

int TTif::PixToMeter(TTranslate* target, double column, double row, double* x, double* y) {
  return ImageToPlane(mainReader, target, column, row, x, y);
}

int TTif::MeterToPix(TTranslate* source, double x, double y, double* column, double* row) {
  return PlaneToImage(mainReader, source, x, y, column, row);
}

int TTif::EarthToPaint(TTranslate* target, double x, double y, double* xOut, double* yOut) {
  if (target) ConvertPlane(*this, *target, x, y);
  if (xOut) *xOut = x;
  if (yOut) *yOut = y;
  return 1;
}

// Unlike PlaneToImage, a source system is required here.
int TTif::PaintToImage(TBaseRaster* reader, TTranslate* source, double x, double y, double* column, double* row) {
  if (!reader || !source || !column || !row) return 0;
  ConvertPlane(*source, *this, x, y);
  reader->EarthToImage(x, y, column, row);
  return 1;
}

// Column and row count pixels of the given reader: overview column 10 lies where image column 40
// does. A non-null target is converted without comparing systems, so null is the way to ask for
// the TIFF's own plane.
int TTif::ImageToPlane(TBaseRaster* reader, TTranslate* target, double column, double row, double* x, double* y) {
  if (!reader || !x || !y) return 0;
  reader->ImageToEarth(column, row, x, y);
  if (target) ConvertPlane(*this, *target, *x, *y);
  return 1;
}

int TTif::PlaneToImage(TBaseRaster* reader, TTranslate* source, double x, double y, double* column, double* row) {
  if (!reader || !column || !row) return 0;
  if (source) ConvertPlane(*source, *this, x, y);
  reader->EarthToImage(x, y, column, row);
  return 1;
}

// Relies on the mapping last set by CalcScreenToPlaneParm, which Paint calls first.
int TTif::ImageToScreen(TBaseRaster* reader, TTranslate* target, double column, double row, double* sx, double* sy) {
  double x = 0, y = 0;
  if (!sx || !sy || !ImageToPlane(reader, target, column, row, &x, &y)) return 0;
  PlaneToScreen(x, y, sx, sy);
  return 1;
}

int TTif::ImageToScreenRound(TBaseRaster* reader, TTranslate* target, double column, double row, int* sx,
                             int* sy) {
  double x = 0, y = 0;
  if (!sx || !sy || !ImageToPlane(reader, target, column, row, &x, &y)) return 0;
  PlaneToScreenRound(x, y, sx, sy);
  return 1;
}

double TTif::CalcScreenToPlaneParm(double left, double top, double xTop, double yLeft, double m) {
  // A scale of zero has no screen mapping; the old one is kept.
  if (m == 0) return 0;
  // Plane Y runs right and plane X up the screen; these are the screen positions of the plane
  // origin. With left and top 0, xTop 1000, yLeft 500 and m 2 they are -250 and 500, so plane
  // point (900, 600) falls on pixel (50, 50).
  screenX0 = left - yLeft / m;
  screenY0 = top + xTop / m;
  metersPerPixel = m;
  pixelsPerMeter = 1 / m;
  return m;
}

void TTif::PlaneToScreen(double x, double y, double* sx, double* sy) const {
  if (sx) *sx = y * pixelsPerMeter + screenX0;
  if (sy) *sy = screenY0 - x * pixelsPerMeter;
}

// Truncates towards zero and does not round to nearest: 10.9 gives 10 and -0.5 gives 0. The
// position must fit an int.
void TTif::PlaneToScreenRound(double x, double y, int* sx, int* sy) const {
  if (sx) *sx = int(y * pixelsPerMeter + screenX0);
  if (sy) *sy = int(screenY0 - x * pixelsPerMeter);
}

// Inverse of PlaneToScreen for whole pixels, with no half-pixel shift to the pixel's centre.
void TTif::ScreenToPlane(int sx, int sy, double* x, double* y) const {
  if (y) *y = (sx - screenX0) * metersPerPixel;
  if (x) *x = (screenY0 - sy) * metersPerPixel;
}

}  // namespace kst
