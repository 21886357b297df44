/*
 * Keeps path searches alive between host calls. Creation binds a finder to a document, a selection
 * and a work object, and enters its address in a shared set; that address is the handle. Stepping
 * and freeing first look the handle up in the set under one mutex, so a value that is not listed
 * is never dereferenced.
 */
#include "document/kst_connectpath.h"

#include <memory>
#include <mutex>
#include <set>

#include "document/kst_doclist.h"
#include "geometry/kst_findconnect.h"
#include "objects/kst_objhandles.h"

namespace kst {
namespace {

// The objects the search context passes, in the document's search order.
class DocumentObjects final : public ConnectObjectSource {
 public:
  DocumentObjects(HMAP doc, TMapSelect& select) : doc_(doc), select_(select) {}
  int Seek(TObjectInfo& work, int flags) override {
    // The document is looked up by handle at each step, so one closed in the meantime ends the
    // search with 0.
    TKestrum* doc = Doc(doc_);
    return doc && doc->SeekObjectEx(&work, &select_, flags, 0) ? 1 : 0;
  }

 private:
  HMAP doc_;
  TMapSelect& select_;
};

struct Finder {
  Finder(HMAP doc, TMapSelect& select, TObjectInfo& work) : objects(doc, select), work(HandleOf(&work)) {}
  // Declared before find, which is started on it, and so destroyed after it.
  DocumentObjects objects;
  HOBJ work;  // the host's handle, checked before each step
  TFindConnect find;
};

std::mutex gLock;
std::set<Finder*>& Finders() {
  static std::set<Finder*> finders;
  return finders;
}

Finder* Listed(HANDLE handle) {
  std::lock_guard<std::mutex> lock(gLock);
  Finder* finder = reinterpret_cast<Finder*>(handle);
  return Finders().count(finder) ? finder : nullptr;
}

}  // namespace

HANDLE CreateSeekConnectPath(HMAP doc, TMapSelect& select, TObjectInfo& source, int subject, TObjectInfo& work,
                             double tolerance) {
  // Written as a negation so that a NaN tolerance is refused too.
  if (subject < 0 || !(tolerance >= 0)) return 0;
  auto finder = std::make_unique<Finder>(doc, select, work);
  if (!finder->find.Init(finder->objects, source, subject, work, tolerance)) return 0;
  std::lock_guard<std::mutex> lock(gLock);
  Finders().insert(finder.get());
  return reinterpret_cast<HANDLE>(finder.release());
}

int SeekConnectPath(HANDLE handle, CONNECTPATH& path) {
  Finder* finder = Listed(handle);
  return finder && ObjectOf(finder->work) ? finder->find.SeekConnectPath(path) : 0;
}

void FreeSeekConnectPath(HANDLE handle) {
  // Declared outside the locked block, so the finder is destroyed after the mutex is released.
  std::unique_ptr<Finder> finder;
  {
    std::lock_guard<std::mutex> lock(gLock);
    auto it = Finders().find(reinterpret_cast<Finder*>(handle));
    if (it == Finders().end()) return;
    finder.reset(*it);
    Finders().erase(it);
  }
}

}  // namespace kst
