// Exported functions of the raster and matrix chains of a document. A chain
// head or item is accepted only when it belongs to a listed document, so a
// freed or foreign handle is never read through.
#include "document/kst_doclist.h"
#include "document/kst_rmfcheck.h"
#include "kstmap/rmfchain.h"
#include "objects/kst_dataedit.h"
#include "platform/kst_guard.h"

namespace {

using kst::CHAININFO;
using kst::Doc;
using kst::RMFCHAIN;

// The head when it is one of a listed document's three chains.
CHAININFO* Chain(HCHAIN head) {
  if (!head) return nullptr;
  // The documents are numbered from 1 to Count, and an empty place in the list is skipped. The
  // head is matched by address alone against the three chain members of each document, so the
  // search compares the caller's handle and does not read through it.
  for (int i = 1; i <= kst::DocumentList().Count(); ++i) {
    kst::TKestrum* doc = kst::DocumentList().Item(i);
    if (!doc) continue;
    for (CHAININFO* chain : {&doc->rstChain, &doc->mtrChain, &doc->mtqChain})
      if (reinterpret_cast<HCHAIN>(chain) == head) return chain;
  }
  // A head that belongs to no listed document comes out as null. The exported functions below then
  // pass that null to the kst:: function in place of the caller's handle.
  return nullptr;
}

// The item when it lies in one of the document's chains.
RMFCHAIN* Item(kst::TKestrum* doc, HRMFCHAIN item) {
  if (!doc || !item) return nullptr;
  // The handle does not tell which chain it came from, so all three are searched. Unlike Chain,
  // this looks in one document only: an item of another listed document is not found.
  for (CHAININFO* chain : {&doc->rstChain, &doc->mtrChain, &doc->mtqChain}) {
    RMFCHAIN* r = chain->Chain;
    // Two limits end the walk, the last link and the chain's Count. With a Count of 3 at most
    // three items are compared, even if the third still points on to a fourth.
    for (int i = 1; r && i <= chain->Count; ++i, r = r->Next)
      if (reinterpret_cast<HRMFCHAIN>(r) == item) return r;
  }
  return nullptr;
}

// static_cast from void* checks nothing, so the pointer has to be one that was converted from a
// TDataEdit pointer. Null stays null and goes on to the document's method.
kst::TDataEdit* Metric(void* metric) { return static_cast<kst::TDataEdit*>(metric); }

}  // namespace

extern "C" {

// The handle is the address of the rstChain member inside the document, which is what Chain
// compares with later. No object is made for it, so the caller has nothing to release, and it is
// no longer recognised once its document leaves the list.
KST_API HCHAIN cntGetRstChainHead(HMAP document) {
  return KST_TRY(HCHAIN(0), Doc(document), reinterpret_cast<HCHAIN>(&Doc(document)->rstChain));
}

// The condition is plain true because the check lies in Chain, which turns the handle into a
// listed chain or null. The Rmf functions that follow rely on it in the same way and serve raster
// and matrix heads alike.
KST_API HRMFCHAIN cntGetRmfChain(HCHAIN chain, int32_t n) {
  return KST_TRY(HRMFCHAIN(0), true, reinterpret_cast<HRMFCHAIN>(kst::cntGetRmfChain(Chain(chain), n)));
}
KST_API int32_t cntCheckRmfView(HCHAIN chain, int32_t n) { return KST_TRY(-1, true, kst::cntCheckRmfView(Chain(chain), n)); }
KST_API int32_t cntSetRmfView(HCHAIN chain, int32_t n, int32_t view) {
  return KST_TRY(-1, true, kst::cntSetRmfView(Chain(chain), n, view));
}
KST_API int32_t cntGetRmfTransparent(HCHAIN chain, int32_t n) {
  return KST_TRY(-1, true, kst::cntGetRmfTransparent(Chain(chain), n));
}
KST_API int32_t cntSetRmfTransparent(HCHAIN chain, int32_t n, int32_t percent) {
  return KST_TRY(-1, true, kst::cntSetRmfTransparent(Chain(chain), n, percent));
}
KST_API int32_t cntGetRmfMaskType(HCHAIN chain, int32_t n) {
  return KST_TRY(-1, true, kst::cntGetRmfMaskType(Chain(chain), n));
}
KST_API int32_t cntSetRmfMaskType(HCHAIN chain, int32_t n, int32_t type) {
  return KST_TRY(-1, true, kst::cntSetRmfMaskType(Chain(chain), n, type));
}
KST_API int32_t cntRmfViewOrder(HCHAIN chain, int32_t n, int32_t flag) {
  return KST_TRY(-1, true, kst::cntRmfViewOrder(Chain(chain), n, flag));
}
KST_API int32_t cntTurnRmfViewOrder(HCHAIN chain) { return KST_TRY(0, true, kst::cntTurnRmfViewOrder(Chain(chain))); }
KST_API int32_t cntCheckRmfPaletteView(HCHAIN chain, int32_t n, int32_t index) {
  return KST_TRY(-1, true, kst::cntCheckRmfPaletteView(Chain(chain), n, index));
}
KST_API int32_t cntSetRmfPaletteView(HCHAIN chain, int32_t n, int32_t index, int32_t value) {
  return KST_TRY(-1, true, kst::cntSetRmfPaletteView(Chain(chain), n, index, value));
}
KST_API int32_t cntSetRmfPrecision(HCHAIN chain, int32_t n, double precision) {
  return KST_TRY(-1, true, kst::cntSetRmfPrecision(Chain(chain), n, precision));
}
// The result is a pointer and not a copy of the frame, so a caller who needs the values later
// should copy them.
KST_API const DFRAME* cntGetRmfFrame(HCHAIN chain, int32_t n) {
  return KST_TRY(static_cast<const DFRAME*>(nullptr), true, kst::cntGetRmfFrame(Chain(chain), n));
}
KST_API const DFRAME* cntGetRmfFrameMeters(HCHAIN chain, int32_t n) {
  return KST_TRY(static_cast<const DFRAME*>(nullptr), true, kst::cntGetRmfFrameMeters(Chain(chain), n));
}
KST_API void* cntGetRmfPalette(HCHAIN chain, int32_t n) {
  return KST_TRY(static_cast<void*>(nullptr), true, static_cast<void*>(kst::cntGetRmfPalette(Chain(chain), n)));
}
KST_API int32_t cntGetRmfBright(HCHAIN chain, int32_t n) { return KST_TRY(0, true, kst::cntGetRmfBright(Chain(chain), n)); }
KST_API int32_t cntGetRmfNumberInPoint(HCHAIN chain, double x, double y, int32_t k) {
  return KST_TRY(0, true, kst::cntGetRmfNumberInPoint(Chain(chain), x, y, k));
}
// The result is written through height, so that pointer is the condition here, while the chain is
// still resolved by Chain.
KST_API int32_t cntGetRmfElementHeight(HCHAIN chain, double x, double y, double* height) {
  return KST_TRY(0, height, kst::cntGetRmfElementHeight(Chain(chain), x, y, height));
}

// From here on the raster is addressed by document and number, so Doc takes the place of Chain.
// The failure value is 0, where cntSetRmfPrecision gives -1, so callers cannot share one test for
// both.
KST_API int32_t cntSetRstPrecision(HMAP document, int32_t n, double precision) {
  return KST_TRY(0, Doc(document), Doc(document)->SetRstPrecision(n, precision));
}
KST_API const DFRAME* cntGetRstFrame(HMAP document, int32_t n) {
  return KST_TRY(static_cast<const DFRAME*>(nullptr), Doc(document), Doc(document)->GetRstFrame(n));
}
KST_API const DFRAME* cntGetRstFrameMeters(HMAP document, int32_t n) {
  return KST_TRY(static_cast<const DFRAME*>(nullptr), Doc(document), Doc(document)->GetRstFrameMeters(n));
}
KST_API int32_t cntGetRstBright(HMAP document, int32_t n) {
  return KST_TRY(0, Doc(document), Doc(document)->GetRstBright(n));
}
KST_API int32_t cntSetRstColor(HMAP document, int32_t n, COLORREF colour, int32_t index) {
  return KST_TRY(0, Doc(document), Doc(document)->SetRstColor(n, colour, index));
}
KST_API int32_t cntRestoreRstPalette(HMAP document, int32_t n) {
  return KST_TRY(0, Doc(document), Doc(document)->RestoreRstPalette(n));
}
KST_API int32_t cntInvertRst(HMAP document, int32_t n, int32_t flag) {
  return KST_TRY(0, Doc(document), Doc(document)->InvertRst(n, flag));
}
KST_API int32_t cntSetRstBorderPlane(HMAP document, int32_t n, void* metric) {
  return KST_TRY(0, Doc(document), Doc(document)->SetRstBorderPlane(n, Metric(metric)));
}
KST_API void* cntGetRstBorderPlane(HMAP document, int32_t n) {
  return KST_TRY(static_cast<void*>(nullptr), Doc(document), static_cast<void*>(Doc(document)->GetRstBorderPlane(n)));
}
// Both the document and the area are dereferenced in the call, so both belong to the condition.
// The map is drawn with the document's own paintControl.
KST_API int32_t mapPaintToRst(HMAP document, int32_t n, DFRAME* area) {
  return KST_TRY(0, Doc(document) && area, Doc(document)->ShowMapToRst(n, *area, Doc(document)->paintControl));
}
KST_API int32_t cntShowRstByBorder(HMAP document, int32_t n, int32_t flag) {
  return KST_TRY(0, Doc(document), Doc(document)->ShowRstByBorder(n, flag));
}
// The chain address is taken from a document that Doc has just resolved, so the search in Chain is
// not needed.
KST_API int32_t cntTurnRstViewOrder(HMAP document) {
  return KST_TRY(0, Doc(document), kst::cntTurnRmfViewOrder(&Doc(document)->rstChain));
}
KST_API int32_t cntSetRstMask(HMAP document, int32_t n, void* metric) {
  return KST_TRY(0, Doc(document), Doc(document)->SetRstMask(n, Metric(metric)));
}

// An item outside this document becomes null, and CheckMtrTypeRmf answers 0 for null before it
// looks at kind. A foreign item is therefore refused even with kind 0, which would accept an item
// of the document.
KST_API int32_t cntCheckMtrTypeRmf(HMAP document, HRMFCHAIN item, int32_t kind) {
  return KST_TRY(0, Doc(document), kst::CheckMtrTypeRmf(Item(Doc(document), item), kind));
}

}  // extern "C"
