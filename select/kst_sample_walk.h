// Samples by sheet name, sheet and key, and whole sheets: the sample
// functions of the document's search interface over one search context.
// Each answers 0 for a context without a bound map.
#ifndef KST_SELECT_SAMPLE_WALK_H
#define KST_SELECT_SAMPLE_WALK_H

#include <cstdint>

namespace kst {

class TMapSelect;

// Adds every existing object of the open sheet that is not deleted (the
// sample is freed first when the sheet is the map's only one, sheet 1):
// sorted into a running sample, else appended to a new one. Their number.
int SetSampleAllObjects(TMapSelect& sample, int sheet);
// The key of the object at `position` (from 1) of the sheet's sample; 0
// when the sheet has no sample or the object is missing or deleted.
uint32_t SampleKey(TMapSelect& sample, int sheet, int position);
// Adds the first object with the key (deleted or not) of the first open
// sheet whose nomenclature begins with the name (8-bit, trailing blanks
// ignored, without case): 1, -1 when sampled already, 0 when none.
int SelectSampleByName(TMapSelect& sample, const char* name, uint32_t key);
// Adds the first object of the open sheet with the key (sheet 0: 0).
int SelectSampleByList(TMapSelect& sample, int sheet, uint32_t key);
// Removes the object with the key of the sheet whose whole nomenclature
// equals the name without case.
int UnselectSampleByName(TMapSelect& sample, const char* name, uint32_t key);
// Removes the first object of the sheet with the key that is not deleted
// (the walk ends at a header that cannot be read): 1, or 0 when none.
int UnselectSampleByList(TMapSelect& sample, int sheet, uint32_t key);

}  // namespace kst

#endif
