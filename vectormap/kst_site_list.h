// The user maps of a document (TSiteList): the document's records of its
// user maps, in the order they were added. The list does not own them.
#ifndef KST_VECTORMAP_SITE_LIST_H
#define KST_VECTORMAP_SITE_LIST_H

#include "foundation/kst_lists.h"

namespace kst {

// The document's record of one user map (kept by the document).
struct SITCHAIN;

class KST_EXPORT TSiteList : public THandleListKst {
 public:
  TSiteList() : THandleListKst(256) {}
  // User map n (from 1), or null.
  SITCHAIN* Item(int n) { return static_cast<SITCHAIN*>(THandleListKst::Item(n)); }
  // The new count, 0 for null or when the list cannot grow.
  int Append(SITCHAIN* chain) { return chain ? THandleListKst::Append(static_cast<void*>(chain)) : 0; }
};

}  // namespace kst

#endif
