// The object handle's commit into its vector map.
#include <cmath>
#include <cstring>

#include "objects/kst_objinfo.h"
#include "objects/kst_objmap.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_vectorfile.h"

namespace kst {

namespace {

// Graphic descriptions the sheet files can hold: they are placed so that
// they never cross a 64 KiB block of the graphics file.
constexpr uint32_t kStoredDrawLimit = 0x7FF1;

// Rounds to the nearest integer within plus or minus 2147483647. The negated comparisons matter:
// NaN fails the first one and gives the lower bound instead of reaching lround.
int32_t Stored(double v) {
  if (!(v > -2147483647.0)) return -2147483647;
  if (!(v < 2147483647.0)) return 2147483647;
  return static_cast<int32_t>(std::lround(v));
}

// The head's frame from the metric, in the metric's stored units.
void FrameFromMetric(TDataEdit& metric, FVSPR* head) {
  // Without a metric or a computed frame the head keeps the frame it had. The lower sides round
  // down and the upper ones up, so that no point falls outside.
  DFRAME f{};
  if (!metric.Metric() || !metric.ObjectFrame(f)) return;
  head->X1 = Stored(std::floor(f.X1));
  head->Y1 = Stored(std::floor(f.Y1));
  head->X2 = Stored(std::ceil(f.X2));
  head->Y2 = Stored(std::ceil(f.Y2));
}

// The head's frame as the map bounds the object's drawn sign, or from its
// points alone.
void SignFrame(TMap* map, int sheet, FVSPR* head, TDataEdit& metric, const SEMANTIC* semantics, const IMGDRAW* draw) {
  if (!metric.Metric() || !objmap::BuildBorder(map, sheet, head, metric.Metric(), semantics, draw))
    FrameFromMetric(metric, head);
}

}  // namespace

// Prepares the semantics, texts and graphics first, then either appends a new object (number_ is
// 0) or updates the stored one. Returns the object's number for a new object, otherwise the map's
// answer to the update. With changedOnly, an existing object's unchanged metric and semantics are
// not passed on.
int TObjectInfo::CommitToMap(int changedOnly) {
  if (!desc_.Ident() || !metric_.Metric() || !map_ || list_ == 0) return 0;
  TMap* map = map_;
  const int sheet = list_;
  map->LockList(sheet);
  // Releases the sheet on every return path below.
  struct Unlock {
    TMap* map;
    int sheet;
    ~Unlock() { map->UnLockList(sheet); }
  } unlock{map, sheet};
  if (!map->IsOpenList(sheet)) return 0;
  // Checked before anything in the handle is altered, so a refused commit leaves the object as it
  // was.
  if (draw_.Address() && draw_.Length() >= kStoredDrawLimit) {
    error_ = kObjErrNoData;
    return 0;
  }
  AppendDefaultSemantic();
  const int local = desc_.Local();
  if (metric_.IsTextMetric() && local != kLocalTitle && local != kLocalMixed) metric_.ChangeTextFormat(0);
  const bool isNew = number_ == 0;
  // Formulas run for new objects or those with flag bit 1, and only if the semantics or metric
  // changed or the object is new.
  if (((desc_.Flags() & 1) || isNew) && (semn_.IsDirty() || metric_.IsDirty() || isNew))
    UpdateSemanticByFormula(semn_.IsDirty());
  // An object without a kind is drawn by a default element.
  if (desc_.Code() == 0 && (!draw_.Address() || draw_.Count() == 0)) {
    if (!draw_.Address()) draw_.Create();
    draw_.AppendElementWithInit(128);
  }
  // Taken only after the steps above, which can add semantics or create the graphics.
  const char* semantics = semn_.Address() ? reinterpret_cast<const char*>(semn_.Address()) : nullptr;
  const char* graphics = draw_.Address() && draw_.Length() ? reinterpret_cast<const char*>(draw_.Address()) : nullptr;
  FVSPR* head = desc_.Ident();

  if (isNew) {
    // Done before the frame is computed, so the frame and the stored record describe the same
    // metric.
    if (local == kLocalSquare) metric_.AbridgeObject(0);
    RedefineObject();
    SignFrame(map, sheet, head, metric_, semn_.Address(), draw_.Address());
    int r = map->AppendObject(sheet, head, reinterpret_cast<const char*>(metric_.Metric()), semantics, graphics);
    // A failed append leaves number_ at 0, so the handle still counts as a new object.
    number_ = r > 0 ? r : 0;
    metric_.IsDirty(0);
    semn_.Walker().IsDirty(0);
    draw_.IsDirty(0);
    // The vector can be recorded only now, because it is filed under the number that the append
    // has just given.
    if (r > 0 && vectorChanged_) {
      if (vectorLoaded_) TVectorFile(map).Record(sheet, &vector_, number_, head->Key);
      vectorChanged_ = 0;
    }
    return number_;
  }

  if (vectorChanged_) {
    if (vectorLoaded_) {
      // Without the 3D flag in the head, an empty vector is written in place of the loaded one.
      if (head->State & kStateVector3D) TVectorFile(map).Record(sheet, &vector_, number_, head->Key);
      else map->WriteVector(sheet, number_, nullptr, 0);
    }
    vectorChanged_ = 0;
  }
  if (metric_.IsDirty() && local == kLocalSquare) metric_.AbridgeObject(0);
  const bool metricChanged = !changedOnly || metric_.IsDirty();
  const bool semnChanged = !changedOnly || semn_.IsDirty();
  // An object without a code is drawn by its own graphics, so these are written along with its
  // metric even if they did not change.
  const bool drawChanged = draw_.IsDirty() || (metricChanged && head->Code == 0);
  if (metricChanged) register_.UpdatePoints();
  if (changedOnly && semn_.IsDirty()) RedefineObject();
  if (metricChanged) SignFrame(map, sheet, head, metric_, semn_.Address(), draw_.Address());
  int r = map->UpdateObject(number_, sheet, head, metricChanged ? reinterpret_cast<const char*>(metric_.Metric()) : nullptr,
                            semnChanged ? semantics : nullptr, drawChanged ? graphics : nullptr,
                            drawChanged && graphics ? 1 : 0);
  // The marks are cleared only on success, so after a failed update a later commit of changed
  // parts still includes them.
  if (r) {
    metric_.IsDirty(0);
    semn_.Walker().IsDirty(0);
    draw_.IsDirty(0);
  }
  return r;
}

}  // namespace kst
