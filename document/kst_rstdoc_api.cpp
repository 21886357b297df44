// Exported functions of raster documents, raster creation, names, lengths
// and header values.
#include "document/kst_doclist.h"
#include "document/kst_rstdoc.h"
#include "kstmap/rstdoc.h"
#include "platform/kst_guard.h"
#include "raster/kst_rst.h"

using kst::Doc;
using kst::RstCreation;
using kst::RstFile;

namespace {
// Forwards a flat C interface to the document and raster objects: exported functions hand KST_TRY
// a fallback value, a precondition and the expression that does the work. An HMAP is the document
// pointer itself, reinterpreted. Creation calls pack their long argument lists into one
// RstCreation through Scale, Geo or Elements, which build on one another, and pass it either to a
// function that makes a new document or to one that adds the raster to an open document. Functions
// on an existing raster take the document handle and a raster number and look the raster up
// afresh, so no raster pointer is held between calls.
HMAP Handle(kst::TKestrum* document) { return reinterpret_cast<HMAP>(document); }

// Fills the fields common to the three forms. Nothing is checked here: sizes, bits and the colour
// count go through as given. Fields of the other forms stay as default construction leaves them,
// and location defaults to null for callers that have none.
RstCreation Scale(int w, int h, int bits, const COLORREF* palette, int count, double scale, double precision,
                  const DOUBLEPOINT* location = nullptr) {
  RstCreation p;
  p.form = RstCreation::kScale;
  p.width = w, p.height = h, p.bits = bits, p.palette = palette, p.colorCount = count;
  p.scale = scale, p.precision = precision, p.location = location;
  return p;
}
RstCreation Geo(int w, int h, int bits, const COLORREF* palette, int count, double scale, double precision,
                double mx, double my, const DOUBLEPOINT* location, const MAPREGISTEREX* reg) {
  RstCreation p = Scale(w, h, bits, palette, count, scale, precision, location);
  // Has to follow the call of Scale, which has already set the form to kScale; without this line
  // metersX, metersY and reg would travel in a request still marked as the simple form.
  p.form = RstCreation::kGeo;
  p.metersX = mx, p.metersY = my, p.reg = reg;
  return p;
}
// Takes no scale or precision from the caller, which leaves metersX and metersY as the only
// measures in the request. The datum and ellipsoid may be null as far as this function is
// concerned; it only passes them on.
RstCreation Elements(int w, int h, int bits, const COLORREF* palette, int count, double mx, double my,
                     const DOUBLEPOINT* location, const MAPREGISTEREX* reg, const DATUMPARAM* datum,
                     const ELLIPSOIDPARAM* ellipsoid) {
  // The two zeros fill the scale and precision positions of Geo, so the request carries 0 for
  // both.
  RstCreation p = Geo(w, h, bits, palette, count, 0, 0, mx, my, location, reg);
  // The form is overwritten in turn by each layer: Scale sets kScale, Geo sets kGeo, and the last
  // assignment here wins.
  p.form = RstCreation::kElements;
  p.datum = datum, p.ellipsoid = ellipsoid;
  return p;
}
}  // namespace

extern "C" {

// Only a null name is refused at this level; an empty string still reaches OpenRstDocument. A null
// handle is the failure result.
KST_API HMAP mapOpenRstUn(const WCHAR* name, int mode) {
  return KST_TRY(HMAP(0), name, Handle(kst::OpenRstDocument(name, mode)));
}
KST_API HMAP mapOpenRst(const char* name, int mode) {
  return KST_TRY(HMAP(0), name, Handle(kst::OpenRstDocumentAnsi(name, mode)));
}
// Nothing is returned, so a handle that Doc does not accept and a successful close look the same
// to the caller.
KST_API void mapCloseRst(HMAP hMap, int number) { KST_TRY_VOID(Doc(hMap), kst::CloseDocumentRst(*Doc(hMap), number)); }
KST_API int mapDeleteRst(HMAP hMap, int number) {
  return KST_TRY(0, Doc(hMap), kst::DeleteDocumentRst(*Doc(hMap), number));
}
// 0 is also the fallback for a handle that Doc does not accept, so a count of 0 does not prove
// that the document exists.
KST_API int mapGetRstCount(HMAP hMap) { return KST_TRY(0, Doc(hMap), Doc(hMap)->GetRstCount()); }
KST_API int mapGetRstCurrentNumber(HMAP hMap) { return KST_TRY(0, Doc(hMap), Doc(hMap)->GetRstCurrentNumber()); }
KST_API int mapSetRstCurrentNumber(HMAP hMap, int number) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->SetRstCurrentNumber(number));
}

// Number 0 is refused before the document is asked, while negative numbers, the buffer and its
// size are passed on as given.
KST_API int mapGetRstNameUn(HMAP hMap, int number, WCHAR* name, int size) {
  return KST_TRY(0, Doc(hMap) && number != 0, Doc(hMap)->GetRstNameUn(number, name, size));
}
// The fallback is an empty literal and not null, so the result can still be read as a string when
// the call falls through. The cast gives the fallback the same pointer type as the result of
// RstNameAnsi.
KST_API const char* mapGetRstName(HMAP hMap, int number) {
  return KST_TRY(static_cast<const char*>(""), true, kst::RstNameAnsi(hMap, number));
}
// Both the document and the name are tested, because the document is dereferenced in the
// expression that follows.
KST_API int mapGetRstNumberByNameUn(HMAP hMap, const WCHAR* name) {
  return KST_TRY(0, Doc(hMap) && name, Doc(hMap)->GetRstNumberByName(name));
}
KST_API int mapGetRstNumberByName(HMAP hMap, const char* name) {
  return KST_TRY(0, Doc(hMap) && name, kst::RstNumberByNameAnsi(*Doc(hMap), name));
}

// Uses the simple form without a location argument, so the request carries the null default of
// Scale. The result is the handle of a new document, not a raster number.
KST_API HMAP mapCreateRstUn(const WCHAR* name, int width, int height, int bits, const COLORREF* palette,
                            int colorCount, double scale, double precision) {
  return KST_TRY(HMAP(0), name,
                 Handle(kst::CreateRstDocument(name, Scale(width, height, bits, palette, colorCount, scale, precision))));
}
KST_API HMAP mapCreateRst(const char* name, int width, int height, int bits, const COLORREF* palette,
                          int colorCount, double scale, double precision) {
  return KST_TRY(HMAP(0), name,
                 Handle(kst::CreateRstDocumentAnsi(name, Scale(width, height, bits, palette, colorCount, scale, precision))));
}
// Adds the element sizes, location and registration to the scale and precision, which makes it a
// kGeo request. Null location or reg is not refused here.
KST_API HMAP mapCreateRstExUn(const WCHAR* name, int width, int height, int bits, const COLORREF* palette,
                              int colorCount, double scale, double precision, double metersX, double metersY,
                              const DOUBLEPOINT* location, const MAPREGISTEREX* reg) {
  return KST_TRY(HMAP(0), name,
                 Handle(kst::CreateRstDocument(name, Geo(width, height, bits, palette, colorCount, scale, precision,
                                                         metersX, metersY, location, reg))));
}
KST_API HMAP mapCreateRstEx(const char* name, int width, int height, int bits, const COLORREF* palette,
                            int colorCount, double scale, double precision, double metersX, double metersY,
                            const DOUBLEPOINT* location, const MAPREGISTEREX* reg) {
  return KST_TRY(HMAP(0), name,
                 Handle(kst::CreateRstDocumentAnsi(name, Geo(width, height, bits, palette, colorCount, scale,
                                                             precision, metersX, metersY, location, reg))));
}
// Has no scale or precision parameters; Elements puts 0 in both places and marks the request
// kElements, so the datum and ellipsoid can go along with the registration.
KST_API HMAP mapCreateRasterUn(const WCHAR* name, int width, int height, int bits, const COLORREF* palette,
                               int colorCount, double metersX, double metersY, const DOUBLEPOINT* location,
                               const MAPREGISTEREX* reg, const DATUMPARAM* datum, const ELLIPSOIDPARAM* ellipsoid) {
  return KST_TRY(HMAP(0), name,
                 Handle(kst::CreateRstDocument(name, Elements(width, height, bits, palette, colorCount, metersX,
                                                              metersY, location, reg, datum, ellipsoid))));
}
KST_API HMAP mapCreateRaster(const char* name, int width, int height, int bits, const COLORREF* palette,
                             int colorCount, double metersX, double metersY, const DOUBLEPOINT* location,
                             const MAPREGISTEREX* reg, const DATUMPARAM* datum, const ELLIPSOIDPARAM* ellipsoid) {
  return KST_TRY(HMAP(0), name,
                 Handle(kst::CreateRstDocumentAnsi(name, Elements(width, height, bits, palette, colorCount, metersX,
                                                                  metersY, location, reg, datum, ellipsoid))));
}

// The raw handle is tested instead of Doc(hMap), since CreateAndAppendRst takes the handle itself.
// Unlike mapCreateRstUn, this call accepts a location, and it answers with an int, where 0 is the
// failure value.
KST_API int mapCreateAndAppendRstUn(HMAP hMap, const WCHAR* name, int width, int height, int bits,
                                    const COLORREF* palette, int colorCount, double scale, double precision,
                                    const DOUBLEPOINT* location) {
  return KST_TRY(0, hMap && name,
                 kst::CreateAndAppendRst(hMap, name, Scale(width, height, bits, palette, colorCount, scale, precision,
                                                           location)));
}
KST_API int mapCreateAndAppendRst(HMAP hMap, const char* name, int width, int height, int bits,
                                  const COLORREF* palette, int colorCount, double scale, double precision,
                                  const DOUBLEPOINT* location) {
  return KST_TRY(0, hMap && name,
                 kst::CreateAndAppendRstAnsi(hMap, name, Scale(width, height, bits, palette, colorCount, scale,
                                                               precision, location)));
}
// Sends the same kGeo request as mapCreateRstExUn, so a change to Geo affects new documents and
// appended rasters alike.
KST_API int mapCreateAndAppendRstExUn(HMAP hMap, const WCHAR* name, int width, int height, int bits,
                                      const COLORREF* palette, int colorCount, double scale, double precision,
                                      double metersX, double metersY, const DOUBLEPOINT* location,
                                      const MAPREGISTEREX* reg) {
  return KST_TRY(0, hMap && name,
                 kst::CreateAndAppendRst(hMap, name, Geo(width, height, bits, palette, colorCount, scale, precision,
                                                         metersX, metersY, location, reg)));
}
KST_API int mapCreateAndAppendRstEx(HMAP hMap, const char* name, int width, int height, int bits,
                                    const COLORREF* palette, int colorCount, double scale, double precision,
                                    double metersX, double metersY, const DOUBLEPOINT* location,
                                    const MAPREGISTEREX* reg) {
  return KST_TRY(0, hMap && name,
                 kst::CreateAndAppendRstAnsi(hMap, name, Geo(width, height, bits, palette, colorCount, scale,
                                                             precision, metersX, metersY, location, reg)));
}
// Sends the same kElements request as mapCreateRasterUn, but to an open document.
KST_API int mapCreateAndAppendRasterUn(HMAP hMap, const WCHAR* name, int width, int height, int bits,
                                       const COLORREF* palette, int colorCount, double metersX, double metersY,
                                       const DOUBLEPOINT* location, const MAPREGISTEREX* reg,
                                       const DATUMPARAM* datum, const ELLIPSOIDPARAM* ellipsoid) {
  return KST_TRY(0, hMap && name,
                 kst::CreateAndAppendRst(hMap, name, Elements(width, height, bits, palette, colorCount, metersX,
                                                              metersY, location, reg, datum, ellipsoid)));
}
KST_API int mapCreateAndAppendRaster(HMAP hMap, const char* name, int width, int height, int bits,
                                     const COLORREF* palette, int colorCount, double metersX, double metersY,
                                     const DOUBLEPOINT* location, const MAPREGISTEREX* reg,
                                     const DATUMPARAM* datum, const ELLIPSOIDPARAM* ellipsoid) {
  return KST_TRY(0, hMap && name,
                 kst::CreateAndAppendRstAnsi(hMap, name, Elements(width, height, bits, palette, colorCount, metersX,
                                                                  metersY, location, reg, datum, ellipsoid)));
}

// The handle is unnamed and unused, so the estimate needs no open document and a null handle is
// fine. The double result has room for sizes past 32 bits: 100000 by 100000 elements of 24 bits
// take 30000000000 bytes for the elements alone.
KST_API double mapRstFileLengthCalculation(HMAP, int width, int height, int bits) {
  return KST_TRY(0.0, true, kst::RstFileLengthCalculation(width, height, bits));
}
// A second exported spelling of the same calculation. It forwards to the first, so the two cannot
// drift apart.
KST_API double mapRtsFileLengthCalculation(HMAP hMap, int width, int height, int bits) {
  return mapRstFileLengthCalculation(hMap, width, height, bits);
}
// The 64-bit result type has room for files over 2 GB, which the int result of mapGetRstLength has
// not.
KST_API int64_t mapRstFileLength(HMAP hMap, int number) {
  return KST_TRY(int64_t(0), RstFile(hMap, number), RstFile(hMap, number)->LongFileLength());
}
KST_API int mapGetRstLength(HMAP hMap, int number) {
  return KST_TRY(0, RstFile(hMap, number), int(RstFile(hMap, number)->Length()));
}
KST_API int mapSaveRst(HMAP hMap, int number) { return KST_TRY(0, RstFile(hMap, number), RstFile(hMap, number)->Save(1)); }
KST_API int mapClearRstCache(HMAP hMap, int number) {
  return KST_TRY(0, Doc(hMap), kst::ClearRstCache(*Doc(hMap), number));
}
// Numbers of 0 and below are answered with 0 before any lookup, because && stops at the first
// false operand.
KST_API int mapIsRstGeoSupported(HMAP hMap, int number) {
  return KST_TRY(0, number > 0 && RstFile(hMap, number), RstFile(hMap, number)->IsGeo());
}
// The time pointer is dereferenced to make a reference for GetSystemTime, so null has to be
// refused first.
KST_API int mapGetRstSystemTime(HMAP hMap, int number, SYSTEMTIME* time) {
  return KST_TRY(0, time && RstFile(hMap, number), RstFile(hMap, number)->GetSystemTime(*time));
}
KST_API int mapGetRstUserLabel(HMAP hMap, int number) {
  return KST_TRY(0, RstFile(hMap, number), int(RstFile(hMap, number)->UserLabel()));
}
KST_API int mapSetRstUserLabel(HMAP hMap, int number, int label) {
  return KST_TRY(0, true, kst::SetRstUserLabel(hMap, number, label));
}
// Shares RstEdit with mapCheckRstEdit; both exported names give the same answer for the same
// raster.
KST_API int mapGetRstEdit(HMAP hMap, int number) { return KST_TRY(0, true, kst::RstEdit(hMap, number)); }
KST_API int mapCheckRstEdit(HMAP hMap, int number) { return KST_TRY(0, true, kst::RstEdit(hMap, number)); }
KST_API int mapGetRstPrintFlag(HMAP hMap, int number) {
  return KST_TRY(0, RstFile(hMap, number), RstFile(hMap, number)->GetPrintFlag());
}
// The state is narrowed to a signed byte and then widened, so the caller sees -128 to 127: a
// stored byte of 255 comes back as -1, and 1 stays 1.
KST_API int mapGetRstProcessingState(HMAP hMap, int number) {
  return KST_TRY(0, RstFile(hMap, number), int(int8_t(RstFile(hMap, number)->GetProcessingState())));
}
// The argument goes down at full width; only the returned state gets the signed byte treatment of
// mapGetRstProcessingState, which keeps the two results comparable.
KST_API int mapSetRstProcessingState(HMAP hMap, int number, int state) {
  return KST_TRY(0, RstFile(hMap, number), int(int8_t(RstFile(hMap, number)->SetProcessingState(state))));
}

// Works from a file name and needs no document handle. The message handle is passed on untested.
KST_API int mapOptimizationRstByNameUn(const WCHAR* name, HMESSAGE handle) {
  return KST_TRY(0, name, kst::OptimizeRstByName(name, handle));
}
KST_API int mapOptimizationRstByName(const char* name, HMESSAGE handle) {
  return KST_TRY(0, true, kst::OptimizeRstByNameAnsi(name, handle));
}

}  // extern "C"
