// The exported functions of kstmap/siteservice.h: service objects and the
// marginal representation of a map of a document.
#include <string>

#include "document/kst_siteservice.h"
#include "kstmap/siteservice.h"
#include "platform/kst_file.h"
#include "platform/kst_guard.h"
#include "platform/kst_text.h"

using kst::SiteTurn;

namespace {

// A UTF-16 text as 8-bit text of at most 1023 bytes; false when it does not fit.
bool Narrow(const WCHAR* text, std::string* out) {
  *out = kst::Utf16ToAnsi(std::u16string_view(text, kst::WideLength(text, 4096)));
  // The limit leaves room for a terminator in 1024 bytes. The text is converted whole and then
  // measured, so an overlong one is refused rather than cut.
  return out->size() < 1024;
}

int TitleUn(HMAP hMap, HSITE hSite, int code, const WCHAR* text, DOUBLEPOINT p1, DOUBLEPOINT p2, int kind, int top,
            SiteTurn turn) {
  std::string ansi;
  // An overlong text gives 0 before any object is created.
  return Narrow(text, &ansi) ? kst::CreateTitleSite(hMap, hSite, code, ansi.c_str(), p1, p2, kind, top, turn) : 0;
}

int Marginal(HMAP hMap, HSITE hSite, const std::u16string& path, const DFRAME& frame, SiteTurn turn) {
  // An empty result means no such file was found, and the template is then not opened at all.
  std::string native = kst::FindExistingPath(path);
  return native.empty() ? 0 : kst::AddMarginalRepresentation(hMap, hSite, native, frame, turn);
}

int MarginalUn(HMAP hMap, HSITE hSite, const WCHAR* path, const DFRAME& frame, SiteTurn turn) {
  std::string ansi;
  // The wide path goes through the 8-bit form and back, so it shares the 1023-byte limit of titles
  // and then follows the same route as the 8-bit entry.
  return Narrow(path, &ansi) ? Marginal(hMap, hSite, kst::AnsiToUtf16(ansi), frame, turn) : 0;
}

}  // namespace

extern "C" {

KST_API int mapCreateLineSite(HMAP hMap, HSITE hSite, int code, double x1, double y1, double x2, double y2,
                              double angle, DOUBLEPOINT* centre) {
  // The centre is left out of the condition because null is a valid value: SiteTurn then rotates
  // nothing, whatever the angle.
  return KST_TRY(0, hMap && hSite, kst::CreateLineSite(hMap, hSite, code, {x1, y1}, {x2, y2}, {angle, centre}));
}
KST_API int mapCreateFrameFillSite(HMAP hMap, HSITE hSite, int frameCode, int fillCode, int outerCode,
                                   double offset, DFRAME* frame, double angle, DOUBLEPOINT* centre) {
  // The frame is dereferenced in the call, so it is part of the condition.
  return KST_TRY(0, hMap && hSite && frame,
                 kst::CreateFrameFillSite(hMap, hSite, frameCode, fillCode, outerCode, offset, *frame,
                                          {angle, centre}));
}
KST_API int mapCreateTitleSite(HMAP hMap, HSITE hSite, int code, const char* text, double x1, double y1, double x2,
                               double y2, int kind, int topAligned, double angle, DOUBLEPOINT* centre) {
  return KST_TRY(0, hMap && hSite && text,
                 kst::CreateTitleSite(hMap, hSite, code, text, {x1, y1}, {x2, y2}, kind, topAligned,
                                      {angle, centre}));
}
KST_API int mapCreateTitleSiteUn(HMAP hMap, HSITE hSite, int code, const WCHAR* text, double x1, double y1,
                                 double x2, double y2, int kind, int topAligned, double angle, DOUBLEPOINT* centre) {
  // Differs from the 8-bit entry only in the conversion; the handles and the text are tested first
  // because Narrow reads the text at once.
  return KST_TRY(0, hMap && hSite && text,
                 TitleUn(hMap, hSite, code, text, {x1, y1}, {x2, y2}, kind, topAligned, {angle, centre}));
}
KST_API int mapPreSscanf(char* text, int length, int substitute) {
  // Meant to run before a scan, turning 0xFF bytes into the substitute within length.
  return KST_TRY(0, text, kst::SubstituteFF(text, length, substitute, false));
}
KST_API int mapPostSscanf(char* text, int length, int substitute) {
  // The reverse step after the scan; it needs the same substitute as the call before it.
  return KST_TRY(0, text, kst::SubstituteFF(text, length, substitute, true));
}
KST_API int mapAddMarginalRepresentationSiteEx(HMAP hMap, HSITE hSite, const char* path, DFRAME* frame,
                                               double angle, DOUBLEPOINT* centre) {
  // The 8-bit path is widened first, so that both path forms meet in Marginal.
  return KST_TRY(0, hMap && hSite && path && frame,
                 Marginal(hMap, hSite, kst::AnsiToUtf16(path), *frame, {angle, centre}));
}
KST_API int mapAddMarginalRepresentationSite(HMAP hMap, HSITE hSite, const char* path, DFRAME* frame) {
  // Angle 0 and no centre mean no rotation; the arguments are tested in the called function.
  return mapAddMarginalRepresentationSiteEx(hMap, hSite, path, frame, 0, nullptr);
}
KST_API int mapAddMarginalRepresentationSiteUn(HMAP hMap, HSITE hSite, const WCHAR* path, DFRAME* frame,
                                               double angle, DOUBLEPOINT* centre) {
  // Takes the frame by value of the pointer, so null is refused here and not inside the run.
  return KST_TRY(0, hMap && hSite && path && frame, MarginalUn(hMap, hSite, path, *frame, {angle, centre}));
}

}  // extern "C"
