// The object handle: construction, reading a stored object, copying
// between handles, the parts' creation and release, the sheet number,
// moving an object to another map, reverting, and the object's frames and
// coordinate forms.
#include "objects/kst_objinfo.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "classifier/kst_maprsc.h"
#include "geodesy/kst_translate.h"
#include "objects/kst_mapplane.h"
#include "objects/kst_objwrite.h"

namespace kst {
namespace {

// A stored metric that lies whole within the bytes handed out.
const LONGMETRIC* SoundMetric(StoredRecord r) {
  // At least 16 bytes must be present before Kind and Length can be read. Length must then lie
  // between 16 and the bytes handed out, and below kMetricLimit: with 100 bytes available, a
  // Length of 120 is refused, so later code can rely on Length without running past the record.
  if (!r.Address || r.Available < 16) return nullptr;
  auto* m = reinterpret_cast<const LONGMETRIC*>(r.Address);
  if (!IsMetricSignature(m->Kind) || m->Length < 16 || m->Length > r.Available || m->Length >= kMetricLimit)
    return nullptr;
  return m;
}

// A length of 0 from SemanticRecordLength counts as unsound, just like a length beyond the bytes
// available.
const char* SoundSemantics(StoredRecord r) {
  if (!r.Address) return nullptr;
  uint32_t length = SemanticRecordLength(r.Address, r.Available);
  return length && length <= r.Available ? r.Address : nullptr;
}

const IMGDRAW* SoundDraw(StoredRecord r) {
  if (!r.Address || r.Available < 12) return nullptr;
  // The 12 byte check has to come first, since Ident and Length are read straight from the stored
  // bytes.
  auto* d = reinterpret_cast<const IMGDRAW*>(r.Address);
  return d->Ident == kDrawIdent && d->Length >= 12 && d->Length <= r.Available && d->Length <= kDrawLimit ? d
                                                                                                          : nullptr;
}

// The stored records of one object, read under the sheet's read lock and
// checked; `damaged` tells a record that is present but unsound.
struct ReadRecords {
  const FVSPR* head = nullptr;  // in the sheet's cache
  const LONGMETRIC* metric = nullptr;
  const char* semantics = nullptr;
  const IMGDRAW* draw = nullptr;
  bool found = false;
  bool damaged = false;
};

// Reads the parts that the head refers to and leaves the others null. The pointers returned lead
// into storage rather than to copies, so the caller has to hold its lock until it has copied them.
// With no head found, `found` stays false and nothing else is filled in.
ReadRecords ReadStored(TMap* map, int sheet, int number, int* hint, bool sheetHeld) {
  ReadRecords r;
  StoredObjectRecords stored;
  const FVSPR* head = objmap::StoredObject(map, sheet, number, hint, &stored, sheetHeld);
  if (!head) return r;
  r.found = true;
  r.head = head;
  if (head->Metric) {
    r.metric = SoundMetric(stored.Metric);
    // A null address leaves the part null without counting as damage; bytes that are present but
    // fail the check do count. The semantics and the graphic below follow the same rule.
    if (stored.Metric.Address && !r.metric) r.damaged = true;
  }
  if (head->Semantic) {
    r.semantics = SoundSemantics(stored.Semantics);
    if (stored.Semantics.Address && !r.semantics) r.damaged = true;
  }
  if (head->Graphic) {
    // The graphic is fetched by a call of its own, through the reference in the head, while the
    // metric and semantics came with StoredObject.
    StoredRecord g = objmap::Graphic(map, sheet, head->Graphic);
    r.draw = SoundDraw(g);
    if (g.Address && !r.draw) r.damaged = true;
  }
  return r;
}

}  // namespace

// desc_ views the handle's own head_. A null desc_.Ident() is how the other methods recognise a
// handle without an object.
TObjectInfo::TObjectInfo() { desc_ = &head_; }

TObjectInfo::TObjectInfo(TMap* map, int list, int kind, int text) : TObjectInfo() {
  CreateObject(map, list, kind, text);
}

TObjectInfo::TObjectInfo(TMap* map, TObjectDesc desc, TObjectData data, TObjectSemn semn, int list, int number,
                         TObjectDraw draw)
    : TObjectInfo() {
  Object(map, desc, data, semn, list, number, draw);
}

TObjectInfo::TObjectInfo(MAPOBJDESC* address) : TObjectInfo() { Object(address); }

TObjectInfo::TObjectInfo(TObjectInfo* other) : TObjectInfo() { Object(other, -1); }

// Delegating first gives desc_ and the parts a valid empty state, which the assignment then
// replaces.
TObjectInfo::TObjectInfo(const TObjectInfo& other) : TObjectInfo() { *this = other; }

TObjectInfo& TObjectInfo::operator=(const TObjectInfo& other) {
  if (this == &other) return *this;
  Object(const_cast<TObjectInfo*>(&other), -1);
  // Object sets the vector marks after CopyData has dropped the parts, so a source without a
  // descriptor needs DeleteData once more to clear them here.
  if (!other.desc_.Ident()) DeleteData();
  // Object does not carry these two values over, so they are copied separately.
  headChanged_ = other.headChanged_;
  error_ = other.error_;
  return *this;
}

TObjectInfo::~TObjectInfo() {
  Empty();
  register_.Free();
}

// Resets the handle's own fields but leaves the metric, semantics, draw and register as they are.
// Unlike Empty, it ends with desc_ on head_ and the sheet at 0.
void TObjectInfo::InitObject() {
  error_ = 0;
  list_ = number_ = 0;
  map_ = nullptr;
  originX_ = originY_ = 0;
  ForgetPoints();
  desc_ = &head_;
  headChanged_ = 0;
  vector_ = VECDATA{};
  vectorChanged_ = vectorLoaded_ = 0;
}

// Afterwards desc_ is null, so CreateSemn, CreateDraw and CreateData return 0 until CreateDesc or
// CopyData sets it again. The sheet goes to 1, the lowest number ListNumber gives.
void TObjectInfo::Empty() {
  register_.Free();
  map_ = nullptr;
  originX_ = originY_ = 0;
  ForgetPoints();
  list_ = 1;
  number_ = 0;
  DeleteData();
}

TMapRsc* TObjectInfo::Resource() const { return objmap::Resource(map_); }

// Refreshes the kept facts about the map when the map, storage, sheet or state differs from what
// they were read for. The reference returned is to the kept copy, so a later call after a map
// change overwrites what it shows; ChangeMap takes a copy for that reason.
const MetricMapPlane& TObjectInfo::ReadFacts() const {
  KeptFacts& k = facts_;
  if (!map_) {
    // The reset would also put the generation back to its start. Carrying it over and adding one
    // keeps it rising, so a holder of an earlier generation sees a change.
    const uint32_t generation = k.generation;
    k = KeptFacts();
    k.generation = generation + 1;
    return k.facts;
  }
  // The parts' values first: a change after them shows at the next check.
  const int32_t* storageState = nullptr;
  const uint32_t* mapRevision = nullptr;
  map_->FactsStateParts(&storageState, &mapRevision);
  const int32_t storageSeen = storageState ? *storageState : 0;
  const uint32_t mapSeen = mapRevision ? *mapRevision : 0;
  const uint64_t state = map_->FactsState();
  const void* storage = map_->GetStorage();
  if (k.map != map_ || k.storage != storage || k.sheet != list_ || k.state != state) {
    // A failed read leaves default facts rather than those of the previous map or sheet. They are
    // still keyed to the current state, so the read is not repeated until that state changes.
    if (!GetMetricMapPlane(map_, list_, &k.facts)) k.facts = MetricMapPlane();
    k.view = objmap::DocTranslate(map_);
    k.map = map_;
    k.storage = storage;
    k.sheet = list_;
    k.state = state;
    ++k.generation;
  }
  k.storageState = storageState;
  k.mapRevision = mapRevision;
  k.storageSeen = storageSeen;
  k.mapSeen = mapSeen;
  const MetricMapPlane& m = k.facts;
  // The value mirrors the branches of StoredToMapPlane: 2 where stored coordinates pass through
  // unchanged, 1 where they need origin, unit and zero point. It is 0 for geographic storage, for
  // a view translation combined with a map translation, or when no revision counter can be
  // watched.
  k.plain = !mapRevision || m.IsRealGeo || (k.view && m.Translate) ? 0 : m.IsRealMetric ? 2 : 1;
  return k.facts;
}

// Sets the sheet together with its origin, which must stay in step because stored coordinates are
// relative to it. On a map with 3 sheets, list 5 becomes 1, and so does list 0. Without a map a
// positive number is kept as given, with the origin at zero.
int TObjectInfo::ListNumber(int list) {
  originX_ = originY_ = 0;
  ForgetPoints();
  if (list < 1) list = 1;
  if (map_) {
    if (!objmap::HasStorage(map_) || list > objmap::SheetCount(map_)) list = 1;
    objmap::SheetOrigin(map_, list, &originX_, &originY_);
  }
  return list_ = list;
}

// A null map empties the handle yet returns this, so a non-null result alone does not prove that
// an object was read. Null means not found, damaged or not copied. In the first two cases map_,
// list_ and number_ already name the new place while the earlier parts remain.
TObjectInfo* TObjectInfo::Object(TMap* map, int list, int number) {
  if (!map) {
    Empty();
    return this;
  }
  map_ = map;
  ListNumber(list);
  number_ = std::max(0, number);
  register_.Free();
  vectorChanged_ = vectorLoaded_ = 0;
  // The lock spans both the read and the copy, because the records point into the sheet's cache
  // until CopyData has taken them over.
  int lock = objmap::LockObjectRead(map_, list_);
  TObjectInfo* result = nullptr;
  // The stored object read opens the sheet on first use (as IsOpenList
  // does) and finds nothing on a sheet that cannot be opened.
  ReadRecords r = ReadStored(map_, list_, number_, &headHint_, lock == 1);
  // One unsound part rejects the whole object, even when its other parts pass their checks.
  if (r.damaged) {
    error_ = 60003;
  } else if (r.found &&
             CopyData(TObjectDesc(const_cast<FVSPR*>(r.head)), TObjectData(const_cast<LONGMETRIC*>(r.metric)),
                      TObjectSemn(const_cast<char*>(r.semantics)), TObjectDraw(const_cast<IMGDRAW*>(r.draw)), -1)) {
    result = this;
  }
  objmap::UnlockRead(map_, list_, lock);
  return result;
}

TObjectInfo* TObjectInfo::Object(MAPOBJDESC* address) {
  if (!address || !address->Map) {
    Empty();
    return this;
  }
  return Object(address->Map, address->List, address->Object);
}

// Copies another handle, with its unsaved state. A negative subject takes the whole metric;
// otherwise that one subobject becomes the metric. A null source empties this handle.
TObjectInfo* TObjectInfo::Object(TObjectInfo* other, int subject) {
  if (other == this) return this;
  register_.Free();
  if (!other) {
    Empty();
    return this;
  }
  map_ = other->map_;
  ListNumber(other->list_);
  number_ = std::max(0, other->number_);
  CopyData(other->desc_, other->metric_.Data(), TObjectSemn(other->semn_.Address()),
           TObjectDraw(other->draw_.Address(), other->draw_.Address() ? other->draw_.Length() : 0), subject);
  // CopyData clears the change marks, so those of the source have to be set again after it.
  // Otherwise unsaved edits would look stored in the copy.
  if (other->metric_.IsDirty()) metric_.IsDirty(1);
  if (other->semn_.IsDirty()) semn_.Walker().IsDirty(1);
  if (other->draw_.IsDirty()) draw_.IsDirty(1);
  register_.Load(&other->register_);
  vectorChanged_ = other->vectorChanged_;
  vectorLoaded_ = other->vectorLoaded_;
  if (vectorChanged_ || vectorLoaded_) vector_ = other->vector_;
  return this;
}

TObjectInfo* TObjectInfo::Object(TMap* map, TObjectDesc desc, TObjectData data, TObjectSemn semn, int list,
                                 int number, TObjectDraw draw) {
  // This test comes before any change, so a call without a descriptor leaves the handle exactly as
  // it was.
  if (!desc.Ident()) return nullptr;
  CopyData(desc, data, semn, draw, -1);
  map_ = map;
  if (map_) {
    ListNumber(list);
  } else {
    originX_ = originY_ = 0;
    ForgetPoints();
    list_ = std::max(1, list);
  }
  number_ = std::max(0, number);
  register_.Clear();
  vectorChanged_ = vectorLoaded_ = 0;
  return this;
}

// Takes the head and parts into this handle and clears their change marks. Each part's address is
// compared with the handle's own buffer first, so a caller may pass back parts the handle already
// holds. Returns 0, with the data dropped, when there is no descriptor or a point metric cannot be
// created.
int TObjectInfo::CopyData(TObjectDesc desc, TObjectData data, TObjectSemn semn, TObjectDraw draw, int subject) {
  if (!desc.Ident()) {
    DeleteData();
    return 0;
  }
  // The head goes first, since the object's local kind and frame are read from it below. The test
  // avoids a memcpy onto itself.
  if (desc.Ident() != &head_) std::memcpy(&head_, desc.Ident(), sizeof head_);
  desc_ = &head_;
  int local = desc_.Local();
  int text = local == kLocalTitle || local == kLocalMixed ? 1 : 0;
  LONGMETRIC* metric = data.Address();
  if (metric && subject < 0) {
    if (reinterpret_cast<char*>(metric) != reinterpret_cast<char*>(metric_.Metric())) metric_.Load(metric, text);
  } else if (metric) {
    // A single subobject is taken through a temporary editor set on the source buffer. The length
    // is capped at INT32_MAX so that the cast to int cannot turn negative.
    TDataEdit whole;
    whole.SetBuffer(reinterpret_cast<char*>(metric), int(std::min<uint32_t>(metric->Length, INT32_MAX)), text);
    metric_.LoadSubject(&whole, subject);
  } else if (local == kLocalPoint) {
    // A point object without a metric gets one made from its frame.
    if (!metric_.Create(kIdDouble2, text)) {
      DeleteData();
      return 0;
    }
    // The point is the middle of the frame: X1 of 10 and X2 of 13 give 11.5, since the casts make
    // the sum a double.
    metric_.AppendPointSubject(0, (double(head_.X1) + double(head_.X2)) * 0.5,
                               (double(head_.Y1) + double(head_.Y2)) * 0.5);
  } else if (metric_.Metric()) {
    // Without this, the metric of the object held before would stay under the new head.
    metric_.Clear(kIdDouble2, text);
  }
  // The dimension kept in the head must agree with the metric kind, whichever branch above
  // supplied the metric.
  if (metric_.Metric()) odDatDimension(&head_, IsMetric3D(metric_.Kind()) ? 1 : 0);
  if (semn.Address()) {
    if (reinterpret_cast<char*>(semn.Address()) != reinterpret_cast<char*>(semn_.Address())) semn_.Load(semn);
  } else if (semn_.Address()) {
    semn_.Clear();
  }
  if (draw.Address()) {
    if (draw.Address() != draw_.Address()) draw_.Load(draw);
  } else {
    draw_.SetBuffer(nullptr, 0);
  }
  // Done last, so that marks set while loading do not survive and the copy starts as unchanged.
  metric_.IsDirty(0);
  semn_.Walker().IsDirty(0);
  draw_.IsDirty(0);
  return 1;
}

// Detaches the parts and nulls desc_. The bytes of head_ stay, but code that tests desc_.Ident()
// treats the object as absent.
void TObjectInfo::DeleteData() {
  draw_.SetBuffer(nullptr, 0);
  semn_.Access(static_cast<char*>(nullptr), 0, 0);
  metric_.SetBuffer(static_cast<char*>(nullptr), 0, 0);
  desc_ = static_cast<FVSPR*>(nullptr);
  vectorChanged_ = vectorLoaded_ = 0;
}

int TObjectInfo::CreateDesc() {
  desc_ = &head_;
  head_ = FVSPR{};
  return 1;
}

// Succeeds without allocating when there is no semantics yet; just a missing descriptor gives 0.
int TObjectInfo::CreateSemn() {
  if (!desc_.Ident()) return 0;
  if (semn_.Address()) semn_.Clear();
  return 1;
}

int TObjectInfo::CreateDraw() {
  if (!desc_.Ident()) return 0;
  return draw_.Address() ? draw_.Clear() : 1;
}

namespace {

// The kind of a new metric by the storage's precision (with a storage whose
// precision is 0, integer and short kinds become float).
int KindForPrecision(int kind, bool precisionZero) {
  // With a non-zero precision the float and short kinds widen to double and the long kinds stay.
  // With precision 0 doubles and floats stay, while kIdLong3, for example, becomes kIdFloat3. An
  // unset kind of 0 gives kIdDouble2 in the first case and kIdFloat2 in the second.
  if (!precisionZero) {
    switch (uint32_t(kind)) {
      case kIdFloat2: case kIdShort2: return int(kIdDouble2);
      case kIdFloat3: case kIdShort3: return int(kIdDouble3);
      case 0: return int(kIdDouble2);
      default: return kind;
    }
  }
  switch (uint32_t(kind)) {
    case kIdDouble2: case kIdDouble3: case kIdFloat2: case kIdFloat3: return kind;
    case kIdLong2: return int(kIdFloat2);
    case kIdLong3: return int(kIdFloat3);
    default: return int(kIdFloat2);
  }
}

}  // namespace

int TObjectInfo::CreateData(int kind, int text) {
  if (!desc_.Ident()) return 0;
  // Without a map or storage the precision counts as non-zero, so a new metric follows the double
  // rules.
  bool zero = map_ && objmap::HasStorage(map_) && objmap::Precision(map_) == 0;
  int r = metric_.Create(KindForPrecision(kind, zero), text);
  if (metric_.Metric()) odDatDimension(&head_, IsMetric3D(metric_.Kind()) ? 1 : 0);
  return r;
}

// Builds a new, empty object with number 0, which ObjectFrame and ViewObjectFramePlane take as a
// sign not to rely on the frame in the head. CreateDesc must come before CreateData, which refuses
// to work without a descriptor.
int TObjectInfo::CreateObject(TMap* map, int list, int kind, int text) {
  register_.Free();
  map_ = map;
  number_ = 0;
  vectorChanged_ = vectorLoaded_ = 0;
  headChanged_ = 0;
  if (map_) {
    ListNumber(list);
  } else {
    originX_ = originY_ = 0;
    ForgetPoints();
    list_ = std::max(1, list);
  }
  CreateDesc();
  if (!semn_.Address()) semn_.Allocate(4096);
  else semn_.Clear();
  // An existing draw record is reused if it can be cleared; a new one is made otherwise.
  if (!draw_.Address() || !draw_.Clear()) draw_.Create();
  int r = CreateData(kind, text);
  metric_.IsDirty(0);
  semn_.Walker().IsDirty(0);
  draw_.IsDirty(0);
  return r;
}

uint32_t TObjectInfo::GetKind() const { return metric_.Metric() ? metric_.Kind() : 0; }

// Returns a mask with one bit per changed part, so 0 means nothing is waiting to be stored.
int TObjectInfo::IsDirty() const {
  int bits = headChanged_ ? kDirtyHead : 0;
  if (metric_.IsDirty()) bits |= kDirtyMetric;
  if (semn_.IsDirty()) bits |= kDirtySemantic;
  if (draw_.IsDirty()) bits |= kDirtyDraw;
  if (vectorChanged_) bits |= kDirtyVector;
  return bits;
}

// A null record removes the vector data: it leaves vectorChanged_ at 1 with vectorLoaded_ at 0,
// which sets a removal apart from a record that was never touched.
int TObjectInfo::SetVector(const VECDATA* record) {
  if (!desc_.Ident()) return 0;
  if (record) {
    vector_ = *record;
    desc_.IsVector3D(1);
  } else {
    vector_ = VECDATA{};
    desc_.IsVector3D(0);
  }
  vectorChanged_ = 1;
  vectorLoaded_ = record ? 1 : 0;
  return 1;
}

int TObjectInfo::Revert() {
  if (list_ < 1 || number_ < 1 || !map_) return 0;
  // The write lock is held until CopyData has finished, because the records still point into the
  // sheet's cache.
  objmap::LockWrite(map_, list_);
  int result = 0;
  if (objmap::IsOpenList(map_, list_)) {
    ReadRecords r = ReadStored(map_, list_, number_, &headHint_, false);
    if (r.found && !r.damaged)
      result = CopyData(TObjectDesc(const_cast<FVSPR*>(r.head)), TObjectData(const_cast<LONGMETRIC*>(r.metric)),
                        TObjectSemn(const_cast<char*>(r.semantics)), TObjectDraw(const_cast<IMGDRAW*>(r.draw)), -1);
  }
  // The register is released even when the stored object could not be read back and the result is
  // 0.
  register_.Free();
  objmap::UnlockWrite(map_, list_);
  return result;
}

// Walks the semantics and returns the first code between kSemGrpLeader and kSemGrpPartner, or 0
// when there is none.
int TObjectInfo::IsObjectSet() {
  if (!semn_.Address()) return 0;
  TWorkSemantic& w = semn_.Walker();
  for (char* p = w.GoFirst(); p; p = w.GoNext()) {
    // The code is stored low byte first, so bytes 0x34 0x12 give 0x1234. The masks stop a signed
    // char from spreading its sign into the upper bits.
    int code = uint16_t(p[0] & 0xFF) | uint16_t((p[1] & 0xFF) << 8);
    if (code >= int(kSemGrpLeader) && code <= int(kSemGrpPartner)) return code;
  }
  return 0;
}

// ---- Moving to another map -------------------------------------------------

int TObjectInfo::ChangeMap(TMap* target, int list) {
  if (!target) return 0;
  // With nothing to convert, the handle just takes the new map, and the call still counts as
  // success.
  if (!map_ || !desc_.Ident()) {
    number_ = 0;
    map_ = target;
    return 1;
  }
  if (target == map_) return 1;
  TMap* source = map_;
  // Two maps on different server links: the geometry is carried through
  // the conversion below rather than cleared, so that the object keeps its
  // points in the target map.
  uint32_t excode = ObjectExcode();
  // The local kind and the spline flags are noted now, since registration may change the head and
  // the conversion rebuilds the metric.
  int local = desc_.Local();
  int spline = metric_.Metric() ? metric_.Flags() & (kMetricSpline | kMetricEnvelope) : 0;
  desc_.Key(0u);
  if (desc_.IsVector3D()) {
    VECDATA record{};
    // The record is looked up by the source sheet and number, so this has to happen before number_
    // is cleared. Marking it changed makes it count as unsaved in the target map.
    if (objmap::VectorRecord(source, list_, number_, &record)) {
      vector_ = record;
      vectorChanged_ = vectorLoaded_ = 1;
    }
  }
  int sourceList = list_, sourceNumber = number_;
  // A copy is needed here: once map_ changes, the next refresh replaces the kept facts.
  MetricMapPlane from = Facts();
  TMapRsc* sourceRsc = objmap::Resource(source);
  int sourceCode = desc_.Code();
  void* sourceParent = objmap::Parent(source);
  number_ = 0;
  // From here the registration calls work with the target map, so everything needed from the
  // source has been read above.
  map_ = target;
  uint16_t state = head_.State;
  if (excode) {
    // Registration goes by code and local kind first. If that fails and the source classifier is
    // active, the object's key from it is tried instead.
    if (!RegisterObject(int(excode), local) && sourceRsc && sourceRsc->IsActive()) {
      const char* key = sourceRsc->GetObjKey(sourceCode);
      if (key && *key) RegisterObjectByKey(key);
    }
  }
  // Restores the order state after registration, keeping the low byte of the new state and the
  // high byte of the old: old 0x1200 and new 0x0034 give 0x1234, with kStateBotTop added.
  if (state & kStateBotTop) head_.State = uint16_t((head_.State & 0x00FF) | kStateBotTop | (state & 0xFF00));
  TTranslate* st = from.Translate;
  MetricMapPlane to;
  if (!GetMetricMapPlane(target, 1, &to)) to = MetricMapPlane();
  TTranslate* tt = to.Translate;
  // Projections count as the same when either map has no translation, as there is then nothing to
  // compare.
  bool same = !(st && tt) || tt->CompareProjection(*st) == 0;
  int targetType = objmap::HasStorage(target) ? objmap::PrecisionType(target) : 1;
  // Both maps store metres in the same projection, so the points stay as they are and the storage
  // kind alone may need changing. The spline flags need no repair on this path.
  if (targetType == 1 && from.IsRealMetric && to.IsRealMetric && same && from.IsRealGeo == to.IsRealGeo) {
    uint32_t kind = GetKind();
    if (!(objmap::HasStorage(target) && objmap::Precision(target) == 0)) {
      // Two-dimensional float and short kinds widen to double and kIdLong2 stays; what remains is
      // stored as kIdDouble3.
      if (kind == kIdDouble2 || kind == kIdFloat2 || kind == kIdShort2) kind = kIdDouble2;
      else if (kind != kIdLong2) kind = kIdDouble3;
    }
    if (metric_.Metric() && kind != GetKind()) {
      metric_.ChangeKind(int(kind));
      odDatKind(&head_, kind);
      metric_.IsDirty(1);
    }
    ListNumber(list);
    return 1;
  }
  // Conversion through a temporary handle on the source map.
  TObjectInfo temp;
  // The conversion overwrites metric_, so a second handle keeps the source points together with
  // the source map, sheet and origin needed to interpret them.
  temp.Object(source, desc_, metric_.Data(), TObjectSemn(semn_.Address()), sourceList, sourceNumber,
              TObjectDraw(draw_.Address(), draw_.Address() ? draw_.Length() : 0));
  int sheets = objmap::SheetCount(target);
  int chosen = list;
  if (sheets == 1) {
    chosen = 1;
  } else if (list == -1) {
    chosen = 1;
    // List -1 asks for the sheet to be found by the object's middle point: number 3 of 5, or 2 of
    // 4. The first sheet whose frame holds it, edges included, is taken; sheet 1 remains if none
    // does.
    int count = temp.metric_.SubjectPointCount(0);
    DOUBLEPOINT p{};
    if (count > 0 && tt && temp.GetGeoPoint(p, (count + 1) / 2, 0)) {
      double x = 0, y = 0;
      tt->BL2XY(p.X, p.Y, x, y);
      for (int i = 1; i <= sheets; ++i) {
        DFRAME f{};
        if (objmap::SheetFrame(target, i, &f) && x >= f.X1 && x <= f.X2 && y >= f.Y1 && y <= f.Y2) {
          chosen = i;
          break;
        }
      }
    }
  } else if (list < 1 || list > sheets) {
    chosen = 1;
  }
  // Must precede the conversions, as it sets the origin of the sheet the new points are stored
  // against.
  ListNumber(chosen);
  if (from.IsGeo && to.IsGeo && (!same || from.IsRealGeo || to.IsRealGeo)) {
    GetDataGeo(temp);
  } else if (from.IsRealMetric && targetType == 1) {
    GetDataPlane(temp.metric_);
  } else if (to.IsRealMetric && targetType == 1) {
    temp.PutDataObjectPlane(metric_);
  } else {
    int text = temp.metric_.IsTextMetric();
    bool dim3 = temp.desc_.DatDimension();
    metric_.Create(int(dim3 ? kIdDouble3 : kIdDouble2), text);
    // Maps under the same parent exchange points in that parent's plane; otherwise each point goes
    // through the plane of the map itself.
    bool sameDocument = sourceParent == objmap::Parent(target);
    int subjects = temp.metric_.SubjectCount();
    for (int n = 0; n <= subjects; ++n) {
      int count = temp.metric_.SubjectPointCount(n);
      if (count <= 0) continue;
      if (n > 0 && !metric_.CreateSubject()) break;
      // Subobjects without points are skipped, so numbers can shift: if 2 is empty, source 3
      // becomes 2 here. Later calls must use `at` for the new metric and `n` for the old.
      int at = n > 0 ? metric_.SubjectCount() : 0;
      for (int k = 1; k <= count; ++k) {
        DOUBLEPOINT p{};
        int ok = sameDocument ? temp.GetPlanePoint(p, k, n) : temp.GetObjectPlanePoint(p, k, n);
        if (!ok) break;
        int r = sameDocument ? AppendPointPlane(p.X, p.Y, at) : AppendObjectPointPlane(p.X, p.Y, at);
        // A non-zero result is the number of the point just added, which is used to return to it
        // and set its height. A missing height is stored as 0.
        if (r && dim3) {
          double h = temp.HPlane(k, n);
          if (metric_.GoPointSubject(r, at)) metric_.HDouble(h == kNoHeight ? 0.0 : h);
        }
      }
      if (text && temp.metric_.DescPointSubject(n)) {
        TEXTDATA* t = temp.metric_.GetTextData();
        if (t && metric_.DescPointSubject(at)) metric_.PutTextData(t, temp.metric_.IsUnicodeText());
      }
    }
  }
  if (metric_.Metric()) {
    // The rebuilt metric has lost the noted flags. At most one of the two is put back, the
    // envelope taking precedence.
    uint16_t flags = metric_.Flags() & ~(kMetricSpline | kMetricEnvelope);
    if (spline & kMetricEnvelope) flags |= kMetricEnvelope;
    else if (spline) flags |= kMetricSpline;
    if (LONGMETRIC* m = metric_.Metric()) m->Flags = flags;
  }
  metric_.IsDirty(1);
  return 1;
}

// ---- Frames and coordinate forms ------------------------------------------

int TObjectInfo::StoredToMapPlane(double xs, double ys, double& x, double& y) {
  return StoredToMapPlane(Facts(), xs, ys, x, y);
}

// Geographic storage goes through the projection and real metric values pass unchanged. Other
// values are offset by the sheet origin and scaled: with xs 100, origin 50, unit 0.5 and zero
// 1000, x is 1075.
int TObjectInfo::StoredToMapPlane(const MetricMapPlane& f, double xs, double ys, double& x, double& y) const {
  if (f.IsRealGeo && f.Translate) {
    f.Translate->BL2XY(xs, ys, x, y);
  } else if (f.IsRealMetric) {
    x = xs;
    y = ys;
  } else {
    x = (xs + originX_) * f.Unit + f.ZeroX;
    y = (ys + originY_) * f.Unit + f.ZeroY;
  }
  return 1;
}

// Gives the frame with the sheet origin added. A stored object normally uses the frame in its
// head. For a new object or on rebuild, geographic storage has the border built into head_ first,
// while other storage takes the frame from the metric and leaves head_ alone.
int TObjectInfo::ObjectFrame(DFRAME& frame, int rebuild) {
  if (!map_) return metric_.ObjectFrame(frame);
  if (number_ == 0 || rebuild) {
    if (Facts().IsRealGeo && metric_.Metric()) {
      objmap::BuildBorder(map_, list_, &head_, metric_.Metric(), semn_.Address(), draw_.Address());
    } else {
      // An object whose metric yields no frame gets an empty one at the sheet origin, and the call
      // still succeeds.
      if (!StoredFrame(frame)) frame = DFRAME{};
      frame.X1 += originX_;
      frame.X2 += originX_;
      frame.Y1 += originY_;
      frame.Y2 += originY_;
      return 1;
    }
  }
  frame.X1 = head_.X1 + originX_;
  frame.Y1 = head_.Y1 + originY_;
  frame.X2 = head_.X2 + originX_;
  frame.Y2 = head_.Y2 + originY_;
  return 1;
}

// Measures the metric once and keeps the frame in the shape record; a negative frameFound means
// not yet measured. Without a base in that record nothing is kept and the metric is measured on
// each call.
int TObjectInfo::StoredFrame(DFRAME& frame) {
  KeptShape& k = Shape();
  if (!k.base) return metric_.ObjectFrame(frame);
  if (k.frameFound < 0) k.frameFound = int8_t(metric_.ObjectFrame(k.frame));
  frame = k.frame;
  return k.frameFound;
}

int TObjectInfo::MainContourClosed() {
  KeptShape& k = Shape();
  if (!k.base) return metric_.IsClosedSubject(0);
  if (k.closed < 0) k.closed = int8_t(metric_.IsClosedSubject(0));
  return k.closed;
}

int TObjectInfo::ObjectFramePlane(DFRAME* frame) {
  if (!map_ || !metric_.Metric() || !frame) return 0;
  // Work goes on in a local frame, so the caller's frame is unchanged when a step fails.
  DFRAME f{};
  if (!StoredFrame(f)) return 0;
  const MetricMapPlane& m = Facts();
  if (m.IsRealGeo) {
    if (!objmap::FrameGeoToPlane(map_, &f)) return 0;
  } else if (!m.IsRealMetric) {
    f.X1 = (f.X1 + originX_) * m.Unit + m.ZeroX;
    f.X2 = (f.X2 + originX_) * m.Unit + m.ZeroX;
    f.Y1 = (f.Y1 + originY_) * m.Unit + m.ZeroY;
    f.Y2 = (f.Y2 + originY_) * m.Unit + m.ZeroY;
  }
  // The view translation applies to map plane coordinates, so it has to follow the conversion from
  // stored form.
  if (objmap::DocTranslate(map_)) objmap::FrameToView(map_, &f);
  *frame = f;
  return 1;
}

int TObjectInfo::ViewObjectFramePlane(DFRAME* frame, int rebuild) {
  if (!map_ || !metric_.Metric()) return 0;
  // The border must be rebuilt before the head's frame is read below. With a null frame the
  // rebuild is the whole effect of the call.
  if (number_ == 0 || rebuild)
    objmap::BuildBorder(map_, list_, &head_, metric_.Metric(), semn_.Address(), draw_.Address());
  if (!frame) return 1;
  MetricMapPlane m = Facts();
  frame->X1 = (head_.X1 + originX_) * m.Unit + m.ZeroX;
  frame->X2 = (head_.X2 + originX_) * m.Unit + m.ZeroX;
  frame->Y1 = (head_.Y1 + originY_) * m.Unit + m.ZeroY;
  frame->Y2 = (head_.Y2 + originY_) * m.Unit + m.ZeroY;
  if (objmap::DocTranslate(map_)) objmap::FrameToView(map_, frame);
  return 1;
}

namespace {

// Applies fn(x, y) to every point of every subobject with points.
template <class Fn>
void EachPoint(TDataEdit& edit, Fn fn) {
  // Subobject 0 is the main contour, so the loop runs through SubjectCount inclusive: a count of 2
  // visits 0, 1 and 2. Points are numbered from 1.
  int subjects = edit.SubjectCount();
  for (int n = 0; n <= subjects; ++n) {
    int count = edit.SubjectPointCount(n);
    for (int k = 1; k <= count; ++k) {
      if (!edit.GoPointSubject(k, n)) break;
      double x = edit.XDouble(), y = edit.YDouble();
      fn(x, y);
      edit.XDouble(x);
      edit.YDouble(y);
    }
  }
}

}  // namespace

// Rewrites the given metric in place, and returns 0 without touching it when the map has no
// geographic translation. A metric with no data has nothing to convert and counts as success.
int TObjectInfo::GeoToPlane(TDataEdit& edit) {
  const MetricMapPlane& f = Facts();
  if (!map_ || !f.IsGeo || !f.Translate) return 0;
  if (!edit.Metric()) return 1;
  EachPoint(edit, [&](double& x, double& y) { f.Translate->BL2XY(x, y, x, y); });
  return 1;
}

int TObjectInfo::PlaneToGeo(TDataEdit& edit) {
  const MetricMapPlane& f = Facts();
  if (!map_ || !f.IsGeo || !f.Translate) return 0;
  if (!edit.Metric()) return 1;
  EachPoint(edit, [&](double& x, double& y) { f.Translate->XY2BL(x, y, x, y); });
  return 1;
}

int TObjectInfo::GetObjectPlanePoint(DOUBLEPOINT& point, int k, int n) {
  if (!metric_.GoPointSubject(k, n)) return 0;
  double xs = metric_.XDouble(), ys = metric_.YDouble();
  // Without a map there is no origin or unit to apply, so the stored values are returned as they
  // are.
  if (!map_) {
    point = {xs, ys};
    return 1;
  }
  return StoredToMapPlane(xs, ys, point.X, point.Y);
}

// A missing point also gives 0.0. A point without a height can give kNoHeight, which callers have
// to test for, as ChangeMap does.
double TObjectInfo::HPlane(int k, int n) {
  if (!metric_.Metric() || !metric_.GoPointSubject(k, n)) return 0.0;
  return metric_.HDouble();
}

int TObjectInfo::SplineFlag() { return metric_.Metric() ? metric_.Flags() & 0x06 : 0; }

// The two flag bits exclude each other and 0x04 wins: kind 0x06 sets 0x04, kind 1 sets 0x02, and 0
// clears both. The metric is marked changed just when the flags really differ.
int TObjectInfo::SplineFlag(int kind) {
  LONGMETRIC* m = metric_.Metric();
  if (!m) return 0;
  uint16_t flags = uint16_t(m->Flags & ~0x06);
  if (kind & 0x04) flags |= 0x04;
  else if (kind) flags |= 0x02;
  if (flags != m->Flags) {
    m->Flags = flags;
    metric_.IsDirty(1);
  }
  return 1;
}

int TObjectInfo::StructControl() { return metric_.StructControl(); }

// ---- The write path --------------------------------------------------------

int TObjectInfo::Commit(int changedOnly) {
  if (!map_) return 0;
  // A negative result means the map did not handle the write itself, and CommitToMap takes over.
  // Zero and above are final and go straight to the caller.
  int r = map_->WriteObjectHandle(this, changedOnly);
  return r >= 0 ? r : CommitToMap(changedOnly);
}

}  // namespace kst
