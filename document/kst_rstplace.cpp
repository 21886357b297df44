// Placement, element sizes and coordinate systems of a document's rasters.
#include "document/kst_rstplace.h"

#include <algorithm>
#include <cmath>

#include "document/kst_doclist.h"
#include "document/kst_rstdoc.h"
#include "kstmap/document.h"
#include "platform/kst_file.h"
#include "raster/kst_rst.h"

namespace kst {

namespace {

// Reads and changes the placement, scale, element sizes and coordinate systems of a document's
// rasters. Scale, precision and element sizes exist both in the document's chain item and in the
// raster object, so the setters for them update both, save the raster and then call
// InitRstChainUnit on the item. Getters of those values read the item, while ellipsoid and datum
// calls go straight to the raster file. The constant here is the only Length that SetRstProjection
// accepts in a registration.
constexpr int32_t kRegisterLength = 208;

// The document, its item n and the item's raster; false when any is absent.
struct Raster {
  TKestrum* doc = nullptr;
  RMFCHAIN* item = nullptr;
  TRst* rst = nullptr;
  // Each step runs only if the one before succeeded, so a bad handle or number ends with rst null
  // instead of a null dereference.
  Raster(HMAP handle, int n) {
    doc = Doc(handle);
    item = doc ? doc->GetRmfChain(&doc->rstChain, n) : nullptr;
    rst = item ? item->GetRst() : nullptr;
  }
  // Testing rst is enough, since it can be set only when doc and item are.
  explicit operator bool() const { return rst != nullptr; }
};

}  // namespace

int SetRstLocation(HMAP handle, int n, const DOUBLEPOINT* location) {
  Raster r(handle, n);
  if (!r) return 0;
  if (location) {
    r.rst->LocationX(location->X);
    r.rst->LocationY(location->Y);
  } else {
    // A null location resets the state that CheckRstLocation reports, and the coordinates are not
    // written.
    r.rst->Location(0);
  }
  r.rst->Save(0);
  r.doc->InitRstChainUnit(r.item, 1);
  return 1;
}

int CheckRstLocation(HMAP handle, int n) {
  Raster r(handle, n);
  return r ? r.rst->Location() : 0;
}

int GetRstValue(HMAP handle, int n, RstValue which, double* value) {
  RMFCHAIN* item = RstItem(handle, n);
  if (!item || !value) return 0;
  switch (which) {
    case RstValue::kElementX: *value = item->ElementX; break;
    case RstValue::kElementY: *value = item->ElementY; break;
    case RstValue::kScale: *value = item->Scale; break;
    case RstValue::kPrecision: *value = item->Precision; break;
  }
  return 1;
}

// With an element of 2 and a base scale of 100000, the divisor is 50000; a vertical pixel value of
// 5000 and a draw scale of 1 then give 0.1.
int GetRstElementInPixels(HMAP handle, int n, bool useY, double* value) {
  TKestrum* doc = Doc(handle);
  RMFCHAIN* item = RstItem(handle, n);
  if (!item || !value) return 0;
  TPaintControl& paint = doc->GetPaintControl();
  const double element = useY ? item->ElementY : item->ElementX;
  // The lower limit of 1 keeps the divisor built from the base scale above 0.
  const double base = std::max(1, paint.GetBaseScale());
  // Written as a negated comparison so that NaN is refused along with 0 and negatives.
  if (!(element > 0)) return 0;
  *value = (*paint.GetVerticalPixel() * paint.GetDrawScale()) / (base / element);
  return 1;
}

// The default case reverses case 0: with ElementX 2 and a horizontal factor of 4, case 0 turns 10
// into 5, and the default turns 5 back into 10.
int ConvertRstElements(HMAP handle, int n, int kind, double value, double* result) {
  TKestrum* doc = Doc(handle);
  RMFCHAIN* item = RstItem(handle, n);
  if (!item || !result) return 0;
  TPaintControl& paint = doc->GetPaintControl();
  const double hor = paint.GetHorMetInPix(), ver = paint.GetVerMetInPix();
  double out = 0;
  switch (kind) {
    case 0: out = value * item->ElementX / hor; break;
    case 1: out = value * item->ElementY / hor; break;
    case 2: out = value * item->ElementX / ver; break;
    default: out = value * hor / item->ElementX; break;
  }
  // Catches the infinity or NaN left by a zero divisor, so the caller's result stays unchanged.
  if (!std::isfinite(out)) return 0;
  *result = out;
  return 1;
}

int SetRstScale(HMAP handle, int n, double scale) {
  // The first test also refuses NaN, and the second refuses infinity; both run before anything is
  // changed.
  if (!(scale > 0) || !std::isfinite(scale)) return 0;
  Raster r(handle, n);
  if (!r) return 0;
  r.item->Scale = scale;
  r.rst->Scale(scale);
  r.rst->Save(0);
  r.doc->InitRstChainUnit(r.item, 1);
  return 1;
}

int SetRstPrecisionChecked(HMAP handle, int n, double precision) {
  // The lower limit is 1 and not 0: 1.0 is accepted, 0.5 is refused.
  if (!(precision >= 1.0) || !std::isfinite(precision)) return 0;
  Raster r(handle, n);
  if (!r) return 0;
  r.item->Precision = precision;
  r.rst->Precision(precision);
  r.rst->Save(0);
  r.doc->InitRstChainUnit(r.item, 1);
  return 1;
}

int SetRstParameters(HMAP handle, int n, double scale, double precision, double metersX, double metersY) {
  // All four values are checked first, so one bad value leaves the raster and the item as they
  // were.
  for (double v : {scale, precision, metersX, metersY})
    if (!(v > 0) || !std::isfinite(v)) return 0;
  Raster r(handle, n);
  if (!r) return 0;
  const int set = r.rst->SetParameters(scale, precision, metersX, metersY);
  // The item takes the new values only after the raster has accepted them, which keeps the two in
  // agreement.
  if (set) {
    r.rst->Save(0);
    r.item->Scale = scale;
    r.item->Precision = precision;
    r.item->ElementX = metersX;
    r.item->ElementY = metersY;
  }
  r.doc->InitRstChainUnit(r.item, 1);
  return set ? 1 : 0;
}

int GetRstProjection(HMAP handle, int n, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid,
                     int* type, LOCALTRANSFORM* local) {
  TKestrum* doc = Doc(handle);
  if (!doc) return 0;
  if (type) *type = 0;
  // Type and local work as a pair: if either is missing, neither is requested. A caller who gave
  // only type still finds the 0 written above.
  if (!type || !local) type = nullptr, local = nullptr;
  return doc->GetRstProjectionData(n, reg, datum, ellipsoid, type, local);
}

int SetRstProjection(HMAP handle, int n, const MAPREGISTEREX* reg, const DATUMPARAM* datum,
                     const ELLIPSOIDPARAM* ellipsoid, int type, const LOCALTRANSFORM* local) {
  TKestrum* doc = Doc(handle);
  // The length is tested before the document is changed, so a registration of another layout is
  // refused whole.
  if (!doc || !reg || reg->Length != kRegisterLength) return 0;
  return doc->SetRstProjectionData(n, reg, datum, ellipsoid, type, local);
}

int GetRstProjectionByName(const char16_t* name, MAPREGISTEREX* reg) {
  if (!name || !*name) return 0;
  // Opened only to find out whether the file exists and can be read, and closed at once, before a
  // document is built on it.
  HANDLE file = OpenFile(name, kAccessRead, kShareReadWrite, kOpenExisting);
  if (!file) return 0;
  CloseFile(file);
  if (!reg) return 0;
  TKestrum* doc = OpenRstDocument(name, 0);
  if (!doc) return 0;
  const HMAP handle = reinterpret_cast<HMAP>(doc);
  // The document was opened for this one file, so its raster is number 1.
  const int result = doc->GetRstProjectionData(1, reg, nullptr, nullptr, nullptr, nullptr);
  // The temporary document is closed after the registration has been read, whatever the result.
  mapCloseData(handle);
  return result;
}

int GetRstProjectionByNameAnsi(const char* name, MAPREGISTEREX* reg) {
  std::u16string wide;
  return RstAnsiName(name, wide) ? GetRstProjectionByName(wide.c_str(), reg) : 0;
}

int GetRstEllipsoid(HMAP handle, int n, ELLIPSOIDPARAM* ellipsoid) {
  TRmf* rmf = RstFile(handle, n);
  if (!rmf || !ellipsoid) return 0;
  *ellipsoid = *rmf->EllipsoidParam();
  return 1;
}

// Hands the parameters to the raster file; unlike SetRstScale, this function itself neither saves
// nor calls InitRstChainUnit.
int SetRstEllipsoid(HMAP handle, int n, const ELLIPSOIDPARAM* ellipsoid) {
  TRmf* rmf = RstFile(handle, n);
  if (!rmf || !ellipsoid) return 0;
  rmf->EllipsoidParam(ellipsoid);
  return 1;
}

int GetRstDatum(HMAP handle, int n, DATUMPARAM* datum) {
  TRmf* rmf = RstFile(handle, n);
  if (!rmf || !datum) return 0;
  *datum = *rmf->DatumParam();
  return 1;
}

int SetRstDatum(HMAP handle, int n, const DATUMPARAM* datum) {
  TRmf* rmf = RstFile(handle, n);
  if (!rmf || !datum) return 0;
  rmf->DatumParam(datum);
  return 1;
}

// Both outputs are required, because they are passed on as references.
int WhereSouthWestRst(HMAP handle, int n, double* x, double* y) {
  TRmf* rmf = RstFile(handle, n);
  if (!rmf || !x || !y) return 0;
  return rmf->WhereSouthWestBlockPlane(*x, *y);
}

}  // namespace kst
