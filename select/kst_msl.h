// The condition functions of search contexts (msl...), through which the
// exported interface reaches a TMapSelect. Each accepts a null context and
// then answers the result noted at it; every change sets the changed flag,
// and the functions marked "active" also set the active flag, as a change
// that can restrict what the context selects. Element numbers are taken
// modulo the size of their set. Beside them: bitCount, and TSelectList, the
// registry of the contexts hosts created over one map.
#ifndef KST_SELECT_MSL_H
#define KST_SELECT_MSL_H

#include "foundation/kst_lists.h"
#include "select/kst_mapselect.h"

namespace kst {

// Layers. null: mslSetSegment null, the checks and the flag setter 2.
TMapSelect* mslSetSegment(TMapSelect* select, int layer);  // active
void mslClearSegment(TMapSelect* select, int layer);
void mslSetAllSegments(TMapSelect* select);
void mslClearAllSegments(TMapSelect* select);              // active
int mslCheckSegment(TMapSelect* select, int layer);
// The flag becomes 1 for exactly 1, else 0 (active when 1); the new flag.
int mslSetSegmentFlag(TMapSelect* select, int value);

// Localizations. null: the setters null, the checks and the flag setter 2.
TMapSelect* mslSetLocal(TMapSelect* select, int local);
TMapSelect* mslClearLocal(TMapSelect* select, int local);  // active
void mslSetAllLocals(TMapSelect* select);
void mslClearAllLocals(TMapSelect* select);                // active
int mslCheckLocal(TMapSelect* select, int local);
int mslSetLocalFlag(TMapSelect* select, int value);

// Internal object codes. null: the check and the flag setter 2.
void mslSetObject(TMapSelect* select, int code);
void mslClearObject(TMapSelect* select, int code);         // active
void mslSetAllObjects(TMapSelect* select);
void mslClearAllObjects(TMapSelect* select);               // active
int mslCheckObject(TMapSelect* select, int code);
int mslSetObjectFlag(TMapSelect* select, int value);

// Sheets. The flag takes the value as given (active when non-zero); null 0.
void mslSetList(TMapSelect* select, int sheet);
void mslClearList(TMapSelect* select, int sheet);          // active
void mslSetAllLists(TMapSelect* select);
void mslClearAllLists(TMapSelect* select);                 // active
int mslSetListFlag(TMapSelect* select, int value);

// Semantic and measure conditions (null: 0, or 0.0).
int mslSemanticCode(TMapSelect* select, int n);
int mslSemanticLink(TMapSelect* select, int code);         // active
int mslGetSemanticLink(TMapSelect* select);
int mslSetMeasureLink(TMapSelect* select, int code);       // active
int mslMeasureClear(TMapSelect* select);
int mslMeasureAdd(TMapSelect* select, const MEASUREMENT* item);  // active on success
int mslMeasureCondition(TMapSelect* select, int n, int which);
double mslMeasureValue(TMapSelect* select, int n, int which);

// Total-seek bits 1 and 2; null: 1.
int mslTotalSeekForMapSelect(TMapSelect* select);
int mslVisibleSeekSelect(TMapSelect* select);

// Set bits among the first n bits (bit 0 the lowest of the first byte); 0
// for a null buffer or n <= 0.
int bitCount(const char* bits, int n);

// The search contexts created over one map. The list does not own them:
// each is freed by its own delete call, which takes it off the list first.
class KST_EXPORT TSelectList : public THandleListKst {
 public:
  explicit TSelectList(TMap* map) : THandleListKst(256), map_(map) {}
  TSelectList(const TSelectList& other);
  TSelectList& operator=(const TSelectList& other);

  // Its position from 1; 0 for null or when the list cannot grow.
  int Insert(TMapSelect* select);
  // The position it had from 1; 0 for null or when not listed.
  int Remove(TMapSelect* select);
  // A context over the list's map (selecting everything), listed; null when
  // it cannot be listed.
  TMapSelect* CreateSelect();
  TMap* GetMap() const { return map_; }

 private:
  TMap* map_ = nullptr;
};

}  // namespace kst

#endif
