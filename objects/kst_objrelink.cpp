// Re-registration of one stored object after its map's classifier changed:
// the object takes the internal code that its old external code has now.
#include <cstring>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_query.h"
#include "objects/kst_objdesc.h"
#include "objects/kst_objmap.h"
#include "objects/kst_semantic.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_mapexcode.h"

namespace kst {

namespace {

// Finds the new internal code of one stored object and writes the object back only if something
// changed. The old external code comes from the caller's table for ordinary codes, and from the
// object's semantics for codes up to 6, with a short name as the last resort. All edits go to
// copies of the head and semantics, so a return of 0 before UpdateObject leaves the map as it was.
constexpr uint32_t kExcodeSemantic = 32800;
constexpr int kShortNameSemantic = 32811;
constexpr int kLastServiceCode = 6;

// The layer is the high byte of Local: 0x0501 holds layer 5, and setting layer 9 gives 0x0901 with
// the low byte kept.
int Layer(const FVSPR& head) { return head.Local >> 8; }
void SetLayer(FVSPR& head, int layer) { head.Local = uint16_t((head.Local & 0xFF) | ((layer & 0xFF) << 8)); }

}  // namespace

int RelinkStoredObject(TMap* map, int sheet, int number, const TMapExcode& table) {
  TMapRsc* rsc = map ? map->GetResource() : nullptr;
  if (!rsc || !rsc->IsActive()) return 0;
  const FVSPR* stored = objmap::Head(map, sheet, number);
  if (!stored) return 0;
  FVSPR head = *stored;
  TSemnEdit semn;
  if (head.Semantic) {
    StoredRecord record = objmap::Semantics(map, &head, sheet);
    if (record.Address) semn.Load(TObjectSemn(reinterpret_cast<SEMANTIC*>(const_cast<char*>(record.Address))),
                                  record.Available);
  }
  if (!semn.Address()) semn.Allocate(4096);
  const int local = head.Local & 0xF;
  const int c = head.Code;
  uint32_t x = 0;
  int n = 0;
  bool fromSemantics = false;
  bool semanticsChanged = false;
  // The table is indexed by the object's old internal code, so it has to describe the classifier
  // the object was registered with.
  if (c > kLastServiceCode) {
    if (c > table.Count()) return 0;
    x = uint32_t(excGetExcode(&table, c));
  } else {
    x = semn.GetObjectExcode();
    fromSemantics = x != 0;
    if (c != 0) SetLayer(head, rsc->GetObjSegment(c));
    if (x == 0) {
      char key[48] = {};
      // Without an external code the short name is looked up directly; a code found this way skips
      // the external lookup below.
      if (!semn.GetStringValue(kShortNameSemantic, key, sizeof key) || !key[0]) return 0;
      n = rsc->GetObjKeyIncode(key);
      if (!n) return 0;
    }
  }
  if (!n) {
    if (x == 0) return 0;
    n = rscGetObjIncodeSemantic(rsc, x, local, reinterpret_cast<const char*>(semn.Address()));
    if (n == 0) {
      // The kind is gone: the object becomes the service object of its
      // localization and keeps its old code for a later classifier.
      const int service = rsc->GetServObjIncode(local);
      if (service == 0 || c == service) return 0;
      n = service;
      // The old code goes into the semantics, where GetObjectExcode can find it on a later call.
      semn.PutObjectExcode(x);
      semanticsChanged = true;
    }
  }
  if (n == c) {
    // Compared with the stored head, because the layer in the copy may already have been replaced
    // above.
    if (rsc->GetObjSegment(c) == Layer(*stored)) return 0;
    SetLayer(head, rsc->GetObjSegment(c));
    return map->UpdateObject(number, sheet, &head, nullptr, nullptr, nullptr, 0) ? 1 : 0;
  }
  const bool ownScales = (head.State & kStateBotTop) != 0;
  const uint16_t scales = head.State & 0xFF00;
  odRegisterDescRsc(&head, n, rsc);
  // Registration may rewrite State, so an object with its own scales gets its high byte back:
  // saved 0x3C00 and a new low byte 0x21 give 0x3C21, plus the flag.
  if (ownScales) head.State = uint16_t((head.State & 0x00FF) | scales | kStateBotTop);
  if (fromSemantics && !rsc->IsSemanticInSegment(Layer(head), kExcodeSemantic)) {
    semn.GetObjectExcodeAndDelete();
    semanticsChanged = true;
  }
  // Semantics are handed over only when edited; otherwise null is passed, as in the layer-only
  // update.
  const char* semantics = semanticsChanged ? reinterpret_cast<const char*>(semn.Address()) : nullptr;
  return map->UpdateObject(number, sheet, &head, nullptr, semantics, nullptr, 0) ? 1 : 0;
}

}  // namespace kst
