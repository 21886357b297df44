// Legend maps and legend XML files with sign images of a map of a
// document.
#ifndef KST_DOCUMENT_LEGENDMAP_H
#define KST_DOCUMENT_LEGENDMAP_H

#include "kstmap/legendmap.h"

namespace kst {

// mapCreateLegend with its arguments checked (name not empty).
int CreateLegend(HMAP hMap, HSITE hSite, const char16_t* name, const LEGENDPARM& parm, HSELECT select, int* error);

// mapCreateLegendFromXMLEx.
int CreateLegendFromXml(HMAP hMap, HSITE hSite, HSELECT select, const char16_t* xmlName, const char16_t* imgPath,
                        int useAll, int size, uint32_t colourKey);

}  // namespace kst

#endif
