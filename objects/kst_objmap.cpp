#include "objects/kst_objmap.h"

#include <mutex>

namespace kst {
namespace {

std::mutex gLock;
ObjectMapAccess gAccess;

ObjectMapAccess Current() {
  std::lock_guard<std::mutex> lock(gLock);
  return gAccess;
}

}  // namespace

ObjectMapAccess InstallObjectMapAccess(const ObjectMapAccess& access) {
  std::lock_guard<std::mutex> lock(gLock);
  ObjectMapAccess previous = gAccess;
  gAccess = access;
  return previous;
}

namespace objmap {

// Calls member `m` of the table with the arguments, or answers `fail`.
#define KST_OBJMAP_CALL(m, fail, ...)            \
  if (!map) return fail;                         \
  ObjectMapAccess a = Current();                 \
  return a.m ? a.m(map __VA_OPT__(, ) __VA_ARGS__) : fail

TMapRsc* Resource(TMap* map) { KST_OBJMAP_CALL(resource, nullptr); }
int HasStorage(TMap* map) { KST_OBJMAP_CALL(hasStorage, 0); }
int IsActive(TMap* map) { KST_OBJMAP_CALL(isActive, 0); }
int SheetCount(TMap* map) { KST_OBJMAP_CALL(sheetCount, 0); }
int Precision(TMap* map) { KST_OBJMAP_CALL(precision, 0); }
int PrecisionType(TMap* map) { KST_OBJMAP_CALL(precisionType, 0); }
int IsRealPlace(TMap* map) { KST_OBJMAP_CALL(isRealPlace, 0); }
HANDLE ServerHandle(TMap* map) { KST_OBJMAP_CALL(serverHandle, HANDLE(0)); }
int AutoObjectGuid(TMap* map) { KST_OBJMAP_CALL(autoObjectGuid, 0); }
int IsSiteArmy(TMap* map) { KST_OBJMAP_CALL(isSiteArmy, 0); }
int IsObjectImageWithSemantic(TMap* map, const FVSPR* head) {
  int fail = head && (head->State & kStateBySemantic) ? 1 : 0;
  KST_OBJMAP_CALL(isObjectImageWithSemantic, fail, head);
}
int SheetOrigin(TMap* map, int sheet, double* x, double* y) {
  if (x) *x = 0;
  if (y) *y = 0;
  if (!x || !y) return 0;
  KST_OBJMAP_CALL(sheetOrigin, 0, sheet, x, y);
}
int SheetFrame(TMap* map, int sheet, DFRAME* frame) {
  if (!frame) return 0;
  KST_OBJMAP_CALL(sheetFrame, 0, sheet, frame);
}
int SheetName(TMap* map, int sheet, char16_t* buffer, int size) {
  if (!buffer || size < 16) return 0;
  KST_OBJMAP_CALL(sheetName, 0, sheet, buffer, size);
}
const char* Nomenclature(TMap* map, int sheet) {
  if (!map) return "";
  ObjectMapAccess a = Current();
  const char* text = a.nomenclature ? a.nomenclature(map, sheet) : nullptr;
  return text ? text : "";
}
const char* DescriptorName(TMap* map, int sheet) { KST_OBJMAP_CALL(descriptorName, nullptr, sheet); }
TTranslate* Translate(TMap* map) { KST_OBJMAP_CALL(translate, nullptr); }
TTranslate* DocTranslate(TMap* map) { KST_OBJMAP_CALL(docTranslate, nullptr); }
void* Parent(TMap* map) { KST_OBJMAP_CALL(parent, nullptr); }
int FrameGeoToPlane(TMap* map, DFRAME* frame) {
  if (!frame) return 0;
  KST_OBJMAP_CALL(frameGeoToPlane, 0, frame);
}
int FrameToView(TMap* map, DFRAME* frame) {
  if (!frame) return 0;
  KST_OBJMAP_CALL(frameToView, 0, frame);
}
int BuildBorder(TMap* map, int sheet, FVSPR* head, const LONGMETRIC* metric, const SEMANTIC* semantics,
                const IMGDRAW* graphics) {
  if (!head || !metric) return 0;
  KST_OBJMAP_CALL(buildBorder, 0, sheet, head, metric, semantics, graphics);
}
int LockRead(TMap* map, int sheet) { KST_OBJMAP_CALL(lockRead, 0, sheet); }
void UnlockRead(TMap* map, int sheet, int code) {
  if (!map) return;
  ObjectMapAccess a = Current();
  if (a.unlockRead) a.unlockRead(map, sheet, code);
}
void LockWrite(TMap* map, int sheet) {
  if (!map) return;
  ObjectMapAccess a = Current();
  if (a.lockWrite) a.lockWrite(map, sheet);
}
void UnlockWrite(TMap* map, int sheet) {
  if (!map) return;
  ObjectMapAccess a = Current();
  if (a.unlockWrite) a.unlockWrite(map, sheet);
}
int IsOpenList(TMap* map, int sheet) { KST_OBJMAP_CALL(isOpenList, 0, sheet); }
int ObjectCount(TMap* map, int sheet) { KST_OBJMAP_CALL(objectCount, 0, sheet); }
const FVSPR* Head(TMap* map, int sheet, int number) {
  if (number < 1) return nullptr;
  KST_OBJMAP_CALL(head, nullptr, sheet, number);
}
StoredRecord Metric(TMap* map, const FVSPR* head, int sheet) {
  if (!head) return {};
  KST_OBJMAP_CALL(metric, StoredRecord(), head, sheet);
}
StoredRecord Semantics(TMap* map, const FVSPR* head, int sheet) {
  if (!head) return {};
  KST_OBJMAP_CALL(semantics, StoredRecord(), head, sheet);
}
StoredRecord Graphic(TMap* map, int sheet, uint32_t position) {
  if (!position) return {};
  KST_OBJMAP_CALL(graphic, StoredRecord(), sheet, position);
}
int VectorRecord(TMap* map, int sheet, int number, VECDATA* record) {
  if (!record || number < 1) return 0;
  KST_OBJMAP_CALL(vectorRecord, 0, sheet, number, record);
}
int MapState(TMap* map) { KST_OBJMAP_CALL(mapState, 0); }
const void* Storage(TMap* map) { KST_OBJMAP_CALL(storage, nullptr); }

#undef KST_OBJMAP_CALL

}  // namespace objmap
}  // namespace kst
