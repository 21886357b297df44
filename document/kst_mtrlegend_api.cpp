// Exported functions writing matrix legends (kstmap/mtrlegend.h).
#include "kstmap/mtrlegend.h"

#include <string>

#include "document/kst_doclist.h"
#include "document/kst_mtrlegend.h"
#include "platform/kst_guard.h"

using kst::Doc;

namespace {
// Exports the two legend writers: each finds the document of the handle, copies the wide names
// into UTF-16 strings and returns the writer's 1 or 0, with 0 as the fallback.
std::u16string Name(const WCHAR* name) { return name ? std::u16string(reinterpret_cast<const char16_t*>(name)) : u""; }
}  // namespace

extern "C" {

KST_API int mapCreateMtrLegendToXML(HMAP hMap, const WCHAR* xmlName, const WCHAR* imagePath, int imageSize) {
  // Null names are refused here, so a name that reaches the writer empty was passed as an empty
  // string.
  return KST_TRY(0, Doc(hMap) && xmlName && imagePath,
                 kst::CreateMtrLegendToXml(*Doc(hMap), Name(xmlName), Name(imagePath), imageSize));
}
KST_API int mapCreateMtqLegendToXML(HMAP hMap, int n, const WCHAR* xmlName, const WCHAR* imagePath,
                                    int imageSize) {
  return KST_TRY(0, Doc(hMap) && xmlName && imagePath,
                 kst::CreateMtqLegendToXml(*Doc(hMap), n, Name(xmlName), Name(imagePath), imageSize));
}

}  // extern "C"
