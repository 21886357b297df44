// The exported functions of kstmap/legendmap.h: legend maps, legend XML
// files and their sign images.
#include "document/kst_legendmap.h"
#include "kstmap/legendmap.h"
#include "platform/kst_guard.h"

namespace {

int Legend(HMAP hMap, HSITE hSite, const WCHAR* name, LEGENDPARM* parm, HSELECT select, int* error) {
  // Success keeps this 1, because CreateLegend writes the error only when it fails. A null error
  // is allowed throughout.
  if (error) *error = 1;
  if (!hMap || !parm || !name || !name[0]) {
    if (error) *error = 60040;
    return 0;
  }
  return kst::CreateLegend(hMap, hSite, name, *parm, select, error);
}

}  // namespace

extern "C" {

KST_API int mapCreateLegend(HMAP hMap, HSITE hSite, const WCHAR* name, LEGENDPARM* parm, HSELECT select,
                            int* error) {
  // Legend tests the arguments itself so that it can report 60040 through error, which is why the
  // guard's condition is plain true.
  return KST_TRY(0, true, Legend(hMap, hSite, name, parm, select, error));
}

KST_API int mapCreateLegendFromXMLEx(HMAP hMap, HSITE hSite, HSELECT select, const WCHAR* xmlName,
                                     const WCHAR* imgPath, int useAll, int size, COLORREF colourKey) {
  // A null xmlName is let through: it asks for the images only, without an XML file.
  return KST_TRY(0, hMap && imgPath,
                 kst::CreateLegendFromXml(hMap, hSite, select, xmlName, imgPath, useAll, size, colourKey));
}
KST_API int mapCreateLegendFromXML(HMAP hMap, HSITE hSite, HSELECT select, const WCHAR* xmlName,
                                   const WCHAR* imgPath, int useAll, int size) {
  // Key 0 means no transparent colour, so each image pixel is written opaque.
  return mapCreateLegendFromXMLEx(hMap, hSite, select, xmlName, imgPath, useAll, size, 0);
}

}  // extern "C"
