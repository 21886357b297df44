// The document search as free functions of a document (the document
// first; 0, null or -1 as the methods of TKestrum answer for a null one).
#ifndef KST_DOCUMENT_DOCSEARCH_H
#define KST_DOCUMENT_DOCSEARCH_H

#include "document/kst_kestrum.h"

namespace kst {

// The total-seek rule becomes the map's number (null: -1); 1.
KST_EXPORT int kstSetTotalSeekMap(TKestrum* doc, TMap* map);
KST_EXPORT TMap* kstGetTotalSeekMap(TKestrum* doc);
KST_EXPORT int kstGetSelectedSeekViewRule(TKestrum* doc);
KST_EXPORT int kstGetSelectedSeekMapRule(TKestrum* doc);
// By key in a sheet of map n, or in the sheet named: 1 with the object
// loaded, or without a handle the object number (deleted objects counted);
// 0 when not found.
KST_EXPORT int kstSeekObjectInList(TKestrum* doc, TObjectInfo* info, int sheet, int key, int number);
KST_EXPORT int kstSeekObjectByListName(TKestrum* doc, TObjectInfo* info, const char* name, int key);
KST_EXPORT int kstViewSelectObjectCount(TKestrum* doc, TMapSelect* select);
// Samples: the sample's append result, 0 when the object is not found.
KST_EXPORT int kstSelectViewSample(TKestrum* doc, const char* name, int key);
KST_EXPORT int kstSelectSeekSample(TKestrum* doc, const char* name, int key);
KST_EXPORT int kstSetSampleByKeyListName(TKestrum* doc, TMapSelect* select, const char* name, int key);
KST_EXPORT int kstSetSampleByKeyListNumber(TKestrum* doc, TMapSelect* select, int sheet, int key);
KST_EXPORT int kstSetSampleByNumber(TKestrum* doc, TMapSelect* select, int sheet, int number);
// Empties the selection's sample (null: every map's seek sample); 1.
KST_EXPORT int kstClearSample(TKestrum* doc, TMapSelect* select);
KST_EXPORT int kstFreezeMapContents(TKestrum* doc);
KST_EXPORT int kstDefreezeMapContents(TKestrum* doc);

}  // namespace kst

#endif
