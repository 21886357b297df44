// Search contexts as the host holds them: the contexts the host created
// are listed until it deletes them (so that a delete of any other value
// frees nothing), the host's forms of the condition setters and checks,
// copies between maps of different units, and the title and semantic values
// in the ANSI code page.
#ifndef KST_SELECT_SELECT_CONTEXT_H
#define KST_SELECT_SELECT_CONTEXT_H

#include "kstdefs.h"
#include "select/kst_msl.h"

namespace kst {

// The map's list of host contexts; null without map or list.
TSelectList* SelectListOf(TMap* map);

// A new listed context made by the map's list (a map without list: null),
// or bound to nothing for a null map; the handle.
HSELECT CreateListedContext(TMap* map);
// A new listed context bound to the classifier.
HSELECT CreateListedRscContext(TMapRsc* rsc);
// mapCreateCopySelectContext: made by the source's map (bound to nothing
// when it has none or no list), with the source's conditions.
HSELECT CreateCopySelectContext(TMapSelect& source);
// Whether the context was created for the host and not yet deleted.
bool IsListedContext(TMapSelect* select);
// Takes the context off the host list and destroys it; a value not listed
// is left alone.
void DestroyListedContext(TMapSelect* select);

// mapSelectLayer, mapSelectList, mapSelectObject, mapSelectLocal: with the
// flag set a negative value turns the condition off with every element
// set, else adds the element; with it clear the condition goes on and every
// element (negative value) or that one is removed. 1.
int SelectLayer(TMapSelect& select, int layer, int flag);
int SelectList(TMapSelect& select, int sheet, int flag);
int SelectObject(TMapSelect& select, int code, int flag);
int SelectLocal(TMapSelect& select, int local, int flag);
// mapCheckLayer ... mapCheckLocal: 1 when the condition is off, or the
// value is 0 or more and in the set.
int CheckLayer(TMapSelect& select, int layer);
int CheckList(TMapSelect& select, int sheet);
int CheckObject(TMapSelect& select, int code);
int CheckLocal(TMapSelect& select, int local);
// mapSelectKey: both -1 turn the key condition off (range 0..0x7FFFFFFF);
// else on, with the context restricted. 1.
int SelectKey(TMapSelect& select, int minimum, int maximum);
// mapCheckKey: keys compared as unsigned 32-bit numbers; -1 fails while the
// condition is on.
int CheckKey(TMapSelect& select, int key);
// mapSelectTitle: the 8-bit text as UTF-16 (at most 1023 characters); 0
// for an empty conversion.
int SelectTitleAnsi(TMapSelect& select, const char* text);
// mapSelectSemanticValue: the value of condition n in the ANSI code page,
// always terminated; the bytes written without the terminator.
int SemanticValueAnsi(TMapSelect& select, int n, char* buffer, int size);
// mapSelectSemanticCondition: the comparison of the first condition on
// the semantic code, 0 when none.
int SemanticConditionOfCode(TMapSelect& select, int code);
// mapCopySelectContextEx: the target takes the source's conditions and
// keeps its map; measure values are carried into the target map's units.
int CopySelectContextEx(TMapSelect& target, TMapSelect& source);
// The factor by which a measure value of the kind is multiplied when it
// moves from a map of unit scale `from` to one of `to` (metres per unit).
double MeasureUnitFactor(int kind, double from, double to);

}  // namespace kst

#endif
