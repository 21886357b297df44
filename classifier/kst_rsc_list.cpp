/*
 * Keeps opened classifiers in numbered places with reference counts, so that users of one file
 * share one object. Open and OpenAlias first look for a listed entry and raise its count;
 * otherwise they create a classifier and pass it through Keep to Append. Close gives the reference
 * back and, at the last one, empties the place without removing it, so other indexes stay valid
 * and Append can reuse it. The list's lock must allow nested locking by one thread, because the
 * open methods hold it while ItemByName takes it again.
 */
#include "classifier/kst_rsc_list.h"

#include <memory>

#include "platform/kst_file.h"
#include "foundation/kst_font_table.h"

namespace kst {

namespace {

// Holds the list's lock for one operation.
class ListLock {
 public:
  explicit ListLock(TRscList& list) : list_(list) { list_.Lock(); }
  ~ListLock() { list_.UnLock(); }

 private:
  TRscList& list_;
};

}  // namespace

TRscList::~TRscList() {
  // Deletes whatever is still listed, regardless of its count. Emptied places hold null, which
  // delete accepts.
  for (uint32_t i = 1; i <= list_.Count(); ++i) {
    auto* e = reinterpret_cast<RSCITEM*>(list_.Item(i));
    delete e->Rsc;
    e->Rsc = nullptr;
  }
}

RSCITEM* TRscList::Entry(int index) {
  return index > 0 ? reinterpret_cast<RSCITEM*>(list_.Item(uint32_t(index))) : nullptr;
}

TMapRsc* TRscList::Item(int index) {
  ListLock lock(*this);
  RSCITEM* e = Entry(index);
  return e ? e->Rsc : nullptr;
}

int TRscList::ItemByName(const char16_t* name) {
  if (!name || !*name) return 0;
  ListLock lock(*this);
  for (uint32_t i = 1; i <= list_.Count(); ++i) {
    RSCITEM* e = Entry(int(i));
    if (!e->Rsc) continue;
    const char16_t* path = e->Rsc->GetRscPath();
    // One file by any spelling: the name without regard to case, or the
    // same file on disk.
    if (SameNameNoCase(path, name) || (e->Rsc->IsLocalPlace() && SameFile(path, name))) return int(i);
  }
  return 0;
}

// Takes no lock itself; Open and OpenAlias hold it around the call.
int TRscList::Append(const RSCITEM& item) {
  for (uint32_t i = 1; i <= list_.Count(); ++i) {
    RSCITEM* e = Entry(int(i));
    if (!e->Rsc) {
      *e = item;
      return int(i);
    }
  }
  return list_.Append(&item, sizeof item);
}

int TRscList::Open(const char16_t* name, int* error) {
  if (!name || !*name) {
    if (error) *error = kRscErrOpen;
    return 0;
  }
  // Held from the lookup to the listing, so two threads cannot both open the same file as separate
  // classifiers.
  ListLock lock(*this);
  if (int n = ItemByName(name)) {
    ++Entry(n)->Count;
    return n;
  }
  auto rsc = std::make_unique<TMapRsc>();
  int opened = rsc->OpenRsc(name, 0);
  return Keep(std::move(rsc), opened, error);
}

int TRscList::Keep(std::unique_ptr<TMapRsc> rsc, int opened, int* error) {
  if (!opened) {
    // The code must be read here, because the classifier is destroyed on return.
    if (error) *error = rsc->Error();
    return 0;
  }
  // The entry starts with one reference and a raw pointer. Ownership passes to the list only if a
  // place was found; otherwise the unique_ptr destroys the classifier.
  int n = Append(RSCITEM{1, 0, rsc.get()});
  if (n)
    rsc.release();
  else if (error)
    *error = kRscErrMemory;
  return n;
}

int TRscList::OpenAlias(const char16_t* key, HANDLE handle, HANDLE link, int editRights, const char* cacheKey,
                        int cacheKeyLength, int* error) {
  if (!key || !*key) {
    if (error) *error = kRscErrOpen;
    return 0;
  }
  ListLock lock(*this);
  if (int n = ItemByName(key)) {
    RSCITEM* e = Entry(n);
    if (!e->Rsc->IsLocalPlace()) {
      // A zero argument leaves the shared classifier's present rights or handle alone.
      if (editRights) e->Rsc->UpdateRscEditFlag(editRights);
      if (handle) e->Rsc->UpdateAliasHandle(int(handle));
    }
    ++e->Count;
    return n;
  }
  auto rsc = std::make_unique<TMapRsc>();
  int opened = rsc->OpenAliasRsc(key, int(handle), link, editRights, cacheKey, cacheKeyLength);
  return Keep(std::move(rsc), opened, error);
}

void TRscList::Close(int index) {
  ListLock lock(*this);
  RSCITEM* e = Entry(index);
  if (!e || !e->Rsc) return;
  if (--e->Count > 0) return;
  // The pointer is saved because the place is emptied before the classifier is closed and deleted.
  TMapRsc* rsc = e->Rsc;
  *e = RSCITEM{};
  rsc->CloseRsc();
  delete rsc;
}

int TRscList::GetRefCountForRSC(const TMapRsc* rsc) {
  if (!rsc) return 0;
  ListLock lock(*this);
  int count = 0;
  for (uint32_t i = 1; i <= list_.Count(); ++i)
    if (Entry(int(i))->Rsc == rsc) count = Entry(int(i))->Count;
  return count;
}

TRscList& RscList() {
  // Classifiers still listed at the end of the process give their fonts
  // back: the font table is made first so that it is destroyed last.
  FontTable();
  static TRscList list;
  return list;
}

int GetRefCountForRSC(const TMapRsc* rsc) { return RscList().GetRefCountForRSC(rsc); }

TMapRsc& DefaultRsc() {
  static TMapRsc rsc;
  return rsc;
}

}  // namespace kst
