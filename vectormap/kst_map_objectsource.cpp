// TMap as the object layer reads it (vectormap/kst_objectsource.h): the
// storage's facts, the sheet descriptors, the coordinate facts of a sheet
// and the stored records straight from the sheet caches.
#include <cstring>

#include "platform/kst_text.h"
#include "vectormap/kst_map.h"

namespace kst {
namespace {

// Answers the object layer's questions from the storage's sheet caches and descriptors, with
// fallback values while the map has no storage. Object reads go from a head to its metric and
// semantics, each handed out as a pointer with a length taken from the record's own first bytes.
// The small helpers here turn a null pointer into an empty record or a zero length. The records
// are not copied, so they stay tied to the caches they point into.
uint32_t LengthAt(const char* p, int offset) {
  uint32_t v = 0;
  if (p) std::memcpy(&v, p + offset, 4);
  return v;
}

// Total length of a semantics record by its head: the 16-bit form, or the
// 32-bit one behind 0xFFFF; 0 without the signature.
uint32_t SemanticsLength(const char* p) {
  uint16_t ident = 0, length = 0;
  std::memcpy(&ident, p, 2);
  std::memcpy(&length, p + 2, 2);
  if (ident != 0x7FFF) return 0;
  // A record that begins FF 7F 04 00 has length 4. When the second word is FF FF, the length is
  // the 32-bit number at offset 4 instead.
  return length == 0xFFFF ? LengthAt(p, 4) : length;
}

StoredRecord Record(const char* p, uint32_t length) { return p ? StoredRecord{p, length} : StoredRecord{}; }

}  // namespace

TMapRsc* TMap::ObjectResource() { return GetResource(); }
int TMap::HasObjectStorage() { return storage_ ? 1 : 0; }
int TMap::HoldsOpenData() { return storage_ && storage_->IsActive() ? 1 : 0; }
int TMap::SheetCount() { return Count(); }
int TMap::StoragePrecision() { return storage_ ? storage_->GetPrecision() : 1; }

int TMap::StoragePrecisionType() {
  if (!storage_) return 1;
  if (!storage_->IsRealMetric()) return 0;
  int type = storage_->Head().PrecisionType;
  // Real metric never answers below 1, which keeps it apart from the 0 of integer metric. A stored
  // type of 3 answers 3, but 1 when the map's metric is geodetic.
  return storage_->IsRealGeo() || type < 2 ? 1 : type;
}

int TMap::RealPlaceKind() { return storage_ ? storage_->IsRealPlace() : 0; }
HANDLE TMap::ServerHandle() { return storage_ ? storage_->GetServerHandle() : HANDLE(0); }
int TMap::AutoObjectGuid() { return storage_ ? storage_->GetAutoObjectGUID() : 0; }

int TMap::SheetOrigin(int sheet, double* x, double* y) {
  SHEETDESC* d = SheetInMap(sheet) ? storage_->GetListDesc(sheet) : nullptr;
  // The outputs are written only on success. A map with real metric answers a zero origin, since
  // MetricPlane gives its coordinates a unit of 1 and no offsets.
  if (!d) return 0;
  *x = storage_->IsRealMetric() ? 0 : d->OriginX;
  *y = storage_->IsRealMetric() ? 0 : d->OriginY;
  return 1;
}

int TMap::SheetFrame(int sheet, DFRAME* frame) {
  SHEETDESC* d = SheetInMap(sheet) ? storage_->GetListDesc(sheet) : nullptr;
  if (!d) return 0;
  *frame = {d->FrameMetres[0], d->FrameMetres[1], d->FrameMetres[2], d->FrameMetres[3]};
  return 1;
}

int TMap::SheetTitle(int sheet, char16_t* buffer, int size) {
  SHEETDESC* d = SheetInMap(sheet) ? storage_->GetListDesc(sheet) : nullptr;
  if (!d) return 0;
  SHEETNAMEITEM* names = storage_->GetSheetNames(sheet);
  // The wide name wins when it has at least one character; otherwise the register's 8-bit name is
  // converted. Both lengths are bounded, so a name that fills its field needs no terminator.
  if (names && names->SheetName[0])
    return int(CopyToWideBuffer(buffer, size_t(size), std::u16string(names->SheetName, WideLength(names->SheetName, 255))));
  std::string name(d->Register.ListName, strnlen(d->Register.ListName, sizeof d->Register.ListName));
  return int(CopyToWideBuffer(buffer, size_t(size), AnsiToUtf16(name)));
}

const char* TMap::SheetNomenclature(int sheet) {
  SHEETDESC* d = SheetInMap(sheet) ? storage_->GetListDesc(sheet) : nullptr;
  // An unknown sheet gives an empty string, not null, so the result can be read without a test.
  return d ? d->Register.Nomenclature : "";
}

int TMap::MetricPlane(int sheet, MetricMapPlane* out) {
  if (!storage_) return 0;
  const MAPREGISTEREX& reg = storage_->GetRealMapRegister();
  out->Translate = GetTranslate();
  // The data-projection flag only says whether the register's projection
  // parameters were checked; a map type may keep it 0 with a usable system.
  out->IsGeo = IsGeo() ? 1 : 0;
  out->IsRealGeo = storage_->IsRealGeo();
  out->IsRealMetric = storage_->IsRealMetric();
  out->MapType = reg.MapType;
  out->MaterialProjection = reg.MaterialProjection;
  out->AxisMeridian = out->Translate->GetAxisMeridian();
  if (out->IsRealMetric) {
    out->Unit = 1;
    out->ZeroX = out->ZeroY = 0;
  } else {
    // Metres per stored unit: a scale of 100000 with a capability of 20000 gives 5. A capability
    // of 0 or less counts as 1, and a result of 0 becomes 1, so the unit is never zero.
    double unit = double(reg.Scale) / double(reg.DeviceCapability > 0 ? reg.DeviceCapability : 1);
    out->Unit = unit != 0 ? unit : 1;
    out->ZeroX = ZeroX();
    out->ZeroY = ZeroY();
    // The origin is written only for integer metric and a sheet that has a descriptor. In other
    // cases the fields keep what the caller had in them.
    if (SHEETDESC* d = SheetInMap(sheet) ? storage_->GetListDesc(sheet) : nullptr) {
      out->OriginX = d->OriginX;
      out->OriginY = d->OriginY;
    }
  }
  return 1;
}

// The storage's state fills the upper half and the map's own counter the lower, so a change in
// either changes the whole. States 3 and 5 give 0x0000000300000005. The cast to 32 bits keeps a
// negative state from spreading its sign.
uint64_t TMap::FactsState() { return uint64_t(uint32_t(MapState())) << 32 | factsState_; }

void TMap::FactsStateParts(const int32_t** storage, const uint32_t** map) {
  *storage = storage_ ? storage_->MapStateAddress() : nullptr;
  *map = &factsState_;
}

TTranslate* TMap::MapTranslate() { return storage_ ? GetTranslate() : nullptr; }
TTranslate* TMap::ViewTranslate() { return IsNeedTranslate() ? GetDocTranslate() : nullptr; }
void* TMap::DocumentOf() { return reinterpret_cast<void*>(GetParent()); }
int TMap::LockSheetForRead(int sheet) { return LockListForRead(sheet); }

// An idle sheet stays held (mode 1) even when it is held in memory: the one
// object read that follows would take the section at once anyway.
int TMap::LockSheetForObjectRead(int sheet) { return LockListForRead(sheet, true); }
int TMap::ReadySheet(int sheet) { return IsOpenList(sheet); }

int TMap::SheetObjectCount(int sheet) {
  // The count is read as raw bytes at offset 4 of the zero head, so that layout must stay as it
  // is.
  const char* zero = reinterpret_cast<const char*>(GetZeroHead(sheet));
  return zero ? int(LengthAt(zero, 4)) : 0;
}

const FVSPR* TMap::StoredHead(int sheet, int number, int* hint) {
  return reinterpret_cast<const FVSPR*>(GetHead(number, sheet, hint));
}

StoredRecord TMap::StoredMetric(const FVSPR* head, int sheet) {
  const char* p = GetData(reinterpret_cast<const char*>(head), sheet);
  return Record(p, LengthAt(p, 4));
}

StoredRecord TMap::StoredSemantics(const FVSPR* head, int sheet) {
  const char* p = GetSemn(reinterpret_cast<const char*>(head), sheet);
  // SemanticsLength reads through its pointer at once, unlike LengthAt, so null has to be caught
  // here.
  return Record(p, p ? SemanticsLength(p) : 0);
}

const FVSPR* TObjectMapSource::StoredObject(int sheet, int number, int* hint, StoredObjectRecords* out, bool) {
  *out = StoredObjectRecords();
  const FVSPR* head = StoredHead(sheet, number, hint);
  if (!head) return nullptr;
  out->Head = head;
  const char* h = reinterpret_cast<const char*>(head);
  // A zero at offset 40 means the object has no metric, and a zero at offset 36 that it has no
  // semantics. The matching record then stays empty and no read is made.
  if (LengthAt(h, 40)) out->Metric = StoredMetric(head, sheet);
  if (LengthAt(h, 36)) out->Semantics = StoredSemantics(head, sheet);
  return head;
}

const FVSPR* TMap::StoredObject(int sheet, int number, int* hint, StoredObjectRecords* out, bool sheetHeld) {
  // A map without storage answers through its own StoredHead (a map held
  // in memory overrides it).
  if (!storage_) return TObjectMapSource::StoredObject(sheet, number, hint, out, false);
  *out = StoredObjectRecords();
  char* metric = nullptr;
  char* semantics = nullptr;
  // One storage call fetches the head and both records. The pointers lead into the sheet caches,
  // which a later read may move, so a caller that reads on must copy what it still needs.
  const char* head = storage_->GetObject(sheet, number, hint, &metric, &semantics, sheetHeld);
  if (!head) return nullptr;
  out->Head = reinterpret_cast<const FVSPR*>(head);
  out->Metric = Record(metric, LengthAt(metric, 4));
  out->Semantics = Record(semantics, semantics ? SemanticsLength(semantics) : 0);
  return out->Head;
}

}  // namespace kst
