// The classifier's layer and semantic-list functions, series selection by
// semantic values, and the editing services they rely on. The conventions
// of the access layer hold (kst_rsc_access.h): a null classifier gives the
// failure value, a closed one gives it without an error code, a number that
// names nothing sets 60105.
#ifndef KST_CLASSIFIER_RSC_QUERY_H
#define KST_CLASSIFIER_RSC_QUERY_H

#include "classifier/kst_rsc_access.h"
#include "classifier/kst_rsc_query_types.h"

namespace kst {

// ---- Layers -----------------------------------------------------------------
// Fills the record with the layer's order and name; the layer number, or 0
// with 60105 for a number at or above the layer count.
int rscGetSegment(TMapRsc* rsc, int layer, RSCSEGMENT* segment);
inline int rscGetSegNameSize() { return 31; }
// Layer number of a name (element kind 1); 0 with 60105 when none has it.
int rscGetSegmentByName(TMapRsc* rsc, const char* name);
// Renames a layer; 60203 when another layer (not layer 0) has the name.
// Writable classifier; 1 or 0.
int rscSetSegName(TMapRsc* rsc, int layer, const char* name);
// Stores the order byte; a change is counted only when it differs. 1 or 0.
int rscSetSegOrder(TMapRsc* rsc, int layer, int order);
// Appends a layer; its number, or 0 (60203 for a taken name, 60001 without
// arena room, no code at the limit of 255 layers). Writable classifier.
int rscAppendSeg(TMapRsc* rsc, const RSCSEG* segment);
int rscAppendSegment(TMapRsc* rsc, const RSCSEGMENT* segment);
// Deletes a layer (not layer 0) with its kinds; later layers move down one
// number. 1, or 0. Writable classifier.
int rscDeleteSegment(TMapRsc* rsc, int layer);
// Moves every kind of one layer to another (both 1 .. count - 1); the
// target layer, or 0 with 60105. Writable classifier.
int rscMoveSegmentObjects(TMapRsc* rsc, int from, int to);
int rscGetSegmentObjectCount(TMapRsc* rsc, int layer);
int rscGetSegmentObjectRealCount(TMapRsc* rsc, int layer);
int rscGetSegmentObjNumber(TMapRsc* rsc, int layer, int local);

// ---- Semantics of object kinds ------------------------------------------------
char* rscGetTabPos(TMapRsc* rsc, int incode);
char* rscGetTabLim(TMapRsc* rsc, int incode);
int rscGetObjMustSemCount(TMapRsc* rsc, int incode);
int rscGetObjMustSem(TMapRsc* rsc, int incode, int n);
int rscGetObjOnlyPosSemCount(TMapRsc* rsc, int incode);
int rscGetObjOnlyPosSem(TMapRsc* rsc, int incode, int n);
// Possible semantics of the kind (0: no particular kind) followed by the
// common ones: service semantics outside 31001..33000 the kind does not list.
int rscGetObjPosSemCount(TMapRsc* rsc, int incode);
int rscGetObjPosSem(TMapRsc* rsc, int incode, int n);
int rscGetObjLimSemCount(TMapRsc* rsc, int incode);
int rscGetObjLimSem(TMapRsc* rsc, int incode, int n);

// ---- Sign colours --------------------------------------------------------------
// The colour of the topmost coloured element of a graphic description (the
// parameters of function 147) of `length` bytes: the last line or area
// element, else the colour word of the last element by its function, a
// vector sign's last multi-point subject included. True with the old word
// when a colour was replaced.
bool rscSetDrawTopColour(char* description, size_t length, uint32_t colour, uint32_t* old);

// ---- Series selection -----------------------------------------------------------
// The internal code of an object's kind chosen by its semantic values
// (semantics may be null); 0 when there is none.
int rscGetObjIncodeSem(TMapRsc* rsc, uint32_t excode, int local, const RscObjectSemantics* semantics);
// The same over a stored semantics record (null: the first kind with the
// code and localization). The record is read through the object
// subsystem's reader (SemanticRecordAccess); until that is installed a
// non-null record answers 0.
int rscGetObjIncodeSemantic(TMapRsc* rsc, uint32_t excode, int local, const char* record);
// 1 and the list value when the text is a key of the semantic's value list.
int rscGetKeyLim(TMapRsc* rsc, uint32_t code, const char* text, uint32_t* value);
// 1 and the default value of the semantic for the kind as text in buffer.
int rscGetDefValueSemantic(TMapRsc* rsc, int incode, uint32_t code, char* buffer, int size);

// ---- Editing services the layer functions use -----------------------------------
// Moves a kind to another layer; the layer (1 when unchanged), or 0.
int rscSetObjSegment(TMapRsc* rsc, int incode, int layer);
// Marks a kind (16 .. count, no series member) deleted; its code, or 0.
int rscDeleteObject(TMapRsc* rsc, int incode);
// Deletes every kind from 16 on with the code and localization; 1, or 0
// when the classifier is not writable.
int rscDeleteSeria(TMapRsc* rsc, uint32_t excode, int local);

}  // namespace kst

#endif
