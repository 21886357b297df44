// New classifiers: the file of an empty classifier with its fifteen service
// kinds, the system layer, one palette and one font.
#ifndef KST_CLASSIFIER_RSC_CREATE_H
#define KST_CLASSIFIER_RSC_CREATE_H

#include "classifier/kst_maprsc.h"

namespace kst {

// Creates the file at path and opens it read and write as a new classifier
// (the creation record and the palette may be null; with standard 1 the
// standard semantics are added); the new file is complete on disk when this
// returns. 1, or 0 with the error code (60006: the file cannot be made).
// An existing file at path is replaced only once the new one is complete.
int rscCreateRsc(TMapRsc* rsc, const char16_t* path, const RSCCREATE* create, const PALETTE256* palette,
                 int standard);
// Appends the fifteen service kinds to a classifier without kinds; 1, or 0
// as soon as one does not land at its internal code.
int rscCreateServObjects(TMapRsc* rsc);

}  // namespace kst

#endif
