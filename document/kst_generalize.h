// Adjusted filtering and smoothing on the maps of a document: the filters
// of geometry/ fed with the objects of one list of one map.
#ifndef KST_DOCUMENT_GENERALIZE_H
#define KST_DOCUMENT_GENERALIZE_H

#include "document/kst_kestrum.h"

namespace kst {

class TObjectInfo;

// mapGeneralFilter: the object on its own map and list.
int GeneralFilter(TKestrum& doc, TObjectInfo& info, double tolerance);
// mapGeneralFilterInMap: every object of list `sheet` of the map `site`.
int GeneralFilterInMap(TKestrum& doc, HSITE site, int sheet, double tolerance, HWND window);
// mapGeneralBendSpline: the object on its own map and list.
int GeneralBendSpline(TKestrum& doc, TObjectInfo& info, int bend, int points, double tolerance, double precision);

}  // namespace kst

#endif
