// The process-wide list of open classifiers: one TMapRsc per classifier
// file, shared by every map that uses it and reference counted.
#ifndef KST_CLASSIFIER_RSC_LIST_H
#define KST_CLASSIFIER_RSC_LIST_H

#include <memory>

#include "classifier/kst_maprsc.h"

namespace kst {

struct RSCITEM {
  int32_t Count;  // references
  int32_t Reserve;
  TMapRsc* Rsc;
};
static_assert(sizeof(RSCITEM) == 16);

class KST_EXPORT TRscList {
 public:
  TRscList() = default;
  ~TRscList();
  TRscList(const TRscList&) = delete;
  TRscList& operator=(const TRscList&) = delete;

  // Index (from 1) of the classifier of that file, its count raised; a new
  // classifier is opened read and write when none has it. 0 with the
  // classifier's error code in *error (may be null) when it cannot be opened.
  int Open(const char16_t* name, int* error);
  // A classifier of the map server by its key ("HOST#...ALIAS#name").
  int OpenAlias(const char16_t* key, HANDLE handle, HANDLE link, int editRights, const char* cacheKey,
                int cacheKeyLength, int* error);
  // Lowers the count; the last close closes (rewriting a changed writable
  // classifier) and destroys the classifier.
  void Close(int index);
  // Index of a listed classifier with that name, without regard to case.
  int ItemByName(const char16_t* name);
  // Puts an entry into the first free place or appends it; index or 0.
  int Append(const RSCITEM& item);
  // The count of the last entry holding the classifier, or 0.
  int GetRefCountForRSC(const TMapRsc* rsc);
  // The classifier of an index, or null.
  TMapRsc* Item(int index);
  void Lock() { list_.Lock(); }
  void UnLock() { list_.UnLock(); }

 private:
  RSCITEM* Entry(int index);
  // Lists a classifier that opened; the index, or 0 with its error code.
  int Keep(std::unique_ptr<TMapRsc> rsc, int opened, int* error);
  TSimpleListKst list_{sizeof(RSCITEM), 256};
};

TRscList& RscList();
int GetRefCountForRSC(const TMapRsc* rsc);
// The empty classifier that answers for a map without one.
TMapRsc& DefaultRsc();

}  // namespace kst

#endif
