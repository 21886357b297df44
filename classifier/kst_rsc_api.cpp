// The exported classifier life cycle and classifier-wide properties.
#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_access.h"
#include "classifier/kst_rsc_interface.h"
#include "kstmap/rsc.h"
#include "platform/kst_guard.h"
#include "platform/kst_text.h"

namespace {

using kst::TMapRsc;

// A handle is the address of the TMapRsc itself. The conversion checks nothing, so the exported
// functions below can detect a null handle but not a stale one.
TMapRsc* R(HRSC h) { return reinterpret_cast<TMapRsc*>(h); }
HRSC H(TMapRsc* rsc) { return reinterpret_cast<HRSC>(rsc); }
// The public record is read in place as the internal one, without a copy, so both must keep the
// same fields in the same order.
const kst::RSCCREATE* C(const RSCCREATE* c) { return reinterpret_cast<const kst::RSCCREATE*>(c); }
const kst::PALETTE256* P(const PALETTE256* p) { return reinterpret_cast<const kst::PALETTE256*>(p); }
// This catches a change of size only. Swapped fields of equal size would still compile, so the two
// declarations have to be edited together.
static_assert(sizeof(RSCCREATE) == sizeof(kst::RSCCREATE) && sizeof(PALETTE256) == sizeof(kst::PALETTE256));
// Pins the size of the wide record, so that a changed field or packing stops the build and does
// not shift what callers pass in.
static_assert(sizeof(RSCCREATEUN) == 152);

// Creation from a wide record (or none): its texts in the ANSI code page.
TMapRsc* CreateWide(const WCHAR* name, const RSCCREATEUN* c, const PALETTE256* palette) {
  // The wide record is optional. Without it a null record goes on to RscApiCreate, while the name
  // and the palette are passed as usual.
  if (!c) return kst::RscApiCreate(name, nullptr, P(palette), 0);
  kst::RSCCREATE create = kst::RscCreateFromWide(c->Name, c->Type, c->Code, c->Scale, c->Language);
  return kst::RscApiCreate(name, &create, P(palette), 0);
}

const char kEmptyText[] = "";
// A pointer and not an array, so the failure value has the same type, const char*, as the texts it
// stands in for.
const char* const kEmpty = kEmptyText;

}  // namespace

extern "C" {

// Throughout these exports the second argument of KST_TRY is the condition the call needs, and the
// first is the result when it does not hold.
KST_API HRSC mapOpenRscUn(const WCHAR* name) { return KST_TRY(HRSC(0), name, H(kst::RscApiOpen(name))); }

KST_API HRSC mapOpenRsc(const char* name) {
  // A null name is turned into an empty one here, so the condition is simply true. The converted
  // name is cut to 259 UTF-16 units, and the temporary string lives until RscApiOpen has returned.
  return KST_TRY(HRSC(0), true, H(kst::RscApiOpen(kst::AnsiToUtf16(name ? name : "").substr(0, 259).c_str())));
}

KST_API HRSC mapCreateRsc(const char* name, const RSCCREATE* create, const PALETTE256* palette) {
  // The narrow form insists on a creation record, unlike mapCreateRscUn. Its name is cut to 1023
  // units, not to the 259 of mapOpenRsc.
  return KST_TRY(HRSC(0), name && create,
                 H(kst::RscApiCreate(kst::AnsiToUtf16(name).substr(0, 1023).c_str(), C(create), P(palette), 0)));
}

KST_API HRSC mapCreateRscUn(const WCHAR* name, const RSCCREATEUN* create, const PALETTE256* palette) {
  return KST_TRY(HRSC(0), name, H(CreateWide(name, create, palette)));
}

KST_API HRSC mapCreateKeyObjectRsc(const char* name, const RSCCREATE* create, const PALETTE256* palette) {
  // Differs from mapCreateRsc only in the last argument, 1 in place of 0.
  return KST_TRY(HRSC(0), name && create,
                 H(kst::RscApiCreate(kst::AnsiToUtf16(name).substr(0, 1023).c_str(), C(create), P(palette), 1)));
}

KST_API int mapCommitRsc(HRSC hRsc) { return KST_TRY(0, hRsc, kst::RscApiCommit(R(hRsc))); }
KST_API int mapCloseRsc(HRSC hRsc) { return KST_TRY(0, hRsc, kst::RscApiClose(R(hRsc))); }
KST_API int mapSaveRscAs(HRSC hRsc, const WCHAR* name) { return KST_TRY(0, hRsc && name, R(hRsc)->SaveAs(name)); }
KST_API int mapLoadRscFrom(HRSC hRsc, const WCHAR* name) {
  return KST_TRY(0, hRsc && name, R(hRsc)->LoadRscFrom(name));
}
KST_API int mapRevertRsc(HRSC hRsc) { return KST_TRY(0, hRsc, R(hRsc)->Revert()); }

KST_API HRSC mapGetRscIdent(HMAP hMap, HSITE hSite) {
  // Only the document handle is required; the site handle is passed on untested, null included.
  return KST_TRY(HRSC(0), hMap, H(kst::RscOfDocument(hMap, hSite)));
}

// Reads the code left by earlier calls on the same classifier, so it should be asked for right
// after the call in question.
KST_API int mapGetRscError(HRSC hRsc) { return KST_TRY(0, hRsc, R(hRsc)->Error()); }
KST_API int mapGetRscMode(HRSC hRsc) { return KST_TRY(0, hRsc, R(hRsc)->Mode()); }
KST_API int mapGetRscStyle(HRSC hRsc) { return KST_TRY(0, hRsc, R(hRsc)->Style()); }
KST_API int mapGetRscModify(HRSC hRsc) { return KST_TRY(0, hRsc, R(hRsc)->IsModify()); }
KST_API int mapGetRscIsWrite(HRSC hRsc) { return KST_TRY(0, hRsc, R(hRsc)->IsWrite()); }
KST_API int mapGetRscIsLocalPlace(HRSC hRsc) { return KST_TRY(0, hRsc, R(hRsc)->IsLocalPlace()); }
// The table number counts from 0 inside and from 1 for callers, which keeps 0 free to mean
// failure.
KST_API int mapGetRscScaleTableNumber(HRSC hRsc) { return KST_TRY(0, hRsc, R(hRsc)->ScaleTableNumber() + 1); }
KST_API int mapSetRscScaleTableNumber(HRSC hRsc, int number) {
  return KST_TRY(0, hRsc, kst::RscSetScaleTableNumber(R(hRsc), number));
}
KST_API int mapGetRscScale(HRSC hRsc) { return KST_TRY(0, hRsc, kst::rscGetScale(R(hRsc))); }
// Returns the scale just stored, so setting 0 looks the same as a null handle.
KST_API int mapSetRscScale(HRSC hRsc, int scale) { return KST_TRY(0, hRsc, kst::rscScale(R(hRsc), scale)); }
KST_API const char* mapGetRscDate(HRSC hRsc) { return KST_TRY(kEmpty, hRsc, R(hRsc)->Date()); }
KST_API const char* mapGetRscClassificatorCode(HRSC hRsc) {
  return KST_TRY(kEmpty, hRsc, R(hRsc)->ClassificatorCode());
}
KST_API int mapSetRscClassificatorCode(HRSC hRsc, const char* code) {
  return KST_TRY(0, hRsc && code, R(hRsc)->ClassificatorCode(code));
}
KST_API int mapGetRscUserName(HRSC hRsc, char* name, int size) {
  return KST_TRY(0, hRsc, kst::RscCopyText(name, size, R(hRsc)->Name()));
}
KST_API int mapSetRscUserName(HRSC hRsc, const char* name) { return KST_TRY(0, hRsc && name, R(hRsc)->SetName(name)); }
KST_API int mapGetRscExampleScale(HRSC hRsc) { return KST_TRY(0, hRsc, R(hRsc)->GetExampleScale()); }
KST_API int mapSetRscExampleScale(HRSC hRsc, int scale) {
  return KST_TRY(0, hRsc, R(hRsc)->SetExampleScale(scale));
}
// The count is the fixed width of a scale table row and does not depend on the classifier; the
// handle is only tested for null.
KST_API int mapGetRscScaleCount(HRSC hRsc) { return KST_TRY(0, hRsc, 16); }
KST_API int mapGetRscScaleItem(HRSC hRsc, int number) {
  // Callers count from 1, the table from 0: number 1 reads column 0 and 16 reads column 15. The
  // range test matters because rscGetScaleItem answers an index past the end with column 0, so 17
  // would pass for a valid item.
  return KST_TRY(0, hRsc && number >= 1 && number <= 16, kst::rscGetScaleItem(R(hRsc), number - 1));
}
KST_API int mapGetRscDescribe(HRSC hRsc, RSCCREATE* create, PALETTE256* palette) {
  // The two output pointers are not tested here; rscGetRscDescribe returns 0 if either is null.
  return KST_TRY(0, hRsc,
                 kst::rscGetRscDescribe(R(hRsc), reinterpret_cast<kst::RSCCREATE*>(create),
                                        reinterpret_cast<kst::PALETTE256*>(palette)));
}
KST_API const char* mapGetRscName(HRSC hRsc) { return KST_TRY(kEmpty, hRsc, R(hRsc)->GetRscNameAnsi()); }
KST_API int mapGetRscNameUn(HRSC hRsc, WCHAR* name, int size) {
  return KST_TRY(0, hRsc, kst::RscCopyWide(name, size, R(hRsc)->GetRscName()));
}
KST_API int mapGetRscFileName(HRSC hRsc, char* name, int size) {
  return KST_TRY(0, hRsc, kst::RscFileNameAnsi(R(hRsc), name, size));
}
KST_API int mapGetRscFileNameUn(HRSC hRsc, WCHAR* name, int size) {
  return KST_TRY(0, hRsc, R(hRsc)->GetRscName(name, size));
}
KST_API int mapGetP3DNameUn(HRSC hRsc, int library, WCHAR* name, int size) {
  return KST_TRY(0, hRsc, R(hRsc)->GetP3DName(library, name, size));
}
KST_API void* mapGetRscTabRecord(HRSC) { return nullptr; }
KST_API int mapGetRscTabRecordCount(HRSC) { return 0; }
KST_API int mapRscSaveToXSD(HRSC hRsc, const WCHAR* schema, const WCHAR* groups, const WCHAR* annotation) {
  // The short form fixes the flag at 1 and passes no prefix. mapRscSaveToXSDEx opens up the flag
  // and mapRscSaveToXSDPro the prefix too, all through the same RscSaveToXsd.
  return KST_TRY(0, hRsc, kst::RscSaveToXsd(R(hRsc), schema, groups, annotation, 1, nullptr));
}
KST_API int mapRscSaveToXSDEx(HRSC hRsc, const WCHAR* schema, const WCHAR* groups, const WCHAR* annotation, int flag) {
  return KST_TRY(0, hRsc, kst::RscSaveToXsd(R(hRsc), schema, groups, annotation, flag, nullptr));
}
KST_API int mapRscSaveToXSDPro(HRSC hRsc, const WCHAR* schema, const WCHAR* groups, const WCHAR* annotation, int flag,
                               const WCHAR* prefix) {
  return KST_TRY(0, hRsc, kst::RscSaveToXsd(R(hRsc), schema, groups, annotation, flag, prefix));
}
// The same fixed 6 as rscGetLocalCount gives; the two have to change together.
KST_API int mapGetRscLocalCount(HRSC hRsc) { return KST_TRY(0, hRsc, 6); }
KST_API int mapGetRscLocalNameSize(void) { return TMapRsc::GetLocalNameSize(); }
KST_API const char* mapGetRscLocalName(HRSC hRsc, int local, int language) {
  // The names belong to the class and not to one classifier, so they are the same for every
  // handle. The handle is still required and a null one gives the empty text.
  return KST_TRY(kEmpty, hRsc, TMapRsc::GetLocalName(local, language));
}
KST_API int mapGetRscLocalNameEx(HRSC hRsc, int local, char* name, int size, int language) {
  return KST_TRY(0, hRsc, kst::RscCopyText(name, size, TMapRsc::GetLocalName(local, language), true));
}
KST_API int mapGetRscLocalNameUn(HRSC hRsc, int local, WCHAR* name, int size, int language) {
  return KST_TRY(0, hRsc, kst::RscCopyWide(name, size, TMapRsc::GetLocalNameUn(local, language), true));
}

}  // extern "C"
