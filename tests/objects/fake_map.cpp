/*
 * Answers the object layer's reads and writes from vectors, so that objects can be committed,
 * deleted and read back without files. Sheets, objects, back copies and actions are numbered from
 * 1, and the object number doubles as the position of its parts: Commit and Add write it into the
 * head, and StoredMetric, StoredSemantics and ReadPart find the object by it. The helpers in the
 * unnamed namespace take a TMap and do the work for several of the virtual methods. The other
 * functions build records, heads and the classifier that tests fill the map with.
 */
#include "objects/fake_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/object_semantics.h"
#include "objects/objects_fixture.h"

namespace kst::test {
namespace {

// The cast is unchecked, so the map must really be a FakeMap; a null pointer stays null, which
// Commit relies on.
FakeMap* Fake(TMap* map) { return static_cast<FakeMap*>(map); }

FakeSheet* SheetOf(TMap* map, int sheet) { return Fake(map)->Sheet(sheet); }

FakeObject* ObjectOf(TMap* map, int sheet, int number) { return Fake(map)->Object(sheet, number); }

// The result refers to the vector's own bytes, so it must not be used after the object is replaced
// or its list grows.
StoredRecord RecordOf(const std::vector<char>& v) {
  return v.empty() ? StoredRecord{} : StoredRecord{v.data(), uint32_t(v.size())};
}

// Rounds outwards so that the integer frame still encloses the metric: x from 1.2 to 3.5 becomes 1
// to 4. Without a metric or a computable frame the head stays as it was.
void FrameFromMetric(FVSPR& head, const LONGMETRIC* m) {
  if (!m) return;
  TDataEdit e;
  e.SetBuffer(reinterpret_cast<char*>(const_cast<LONGMETRIC*>(m)), int(m->Length), 0);
  DFRAME f{};
  if (!e.ObjectFrame(f)) return;
  head.X1 = int32_t(std::floor(f.X1));
  head.Y1 = int32_t(std::floor(f.Y1));
  head.X2 = int32_t(std::ceil(f.X2));
  head.Y2 = int32_t(std::ceil(f.Y2));
}

// Copies the handle's head and parts into a FakeObject, settles the number, then writes number,
// key and head back to the handle. Without a sheet or a head it returns 0 and stores nothing.
int Commit(TObjectInfo* info, int) {
  FakeMap* f = Fake(info->Map());
  FakeSheet* s = f ? SheetOf(info->Map(), info->ListNumber()) : nullptr;
  if (!s || !info->IsHead()) return 0;
  FakeObject o;
  o.head = *info->Head();
  if (LONGMETRIC* m = info->Metric().Metric()) {
    const char* b = reinterpret_cast<const char*>(m);
    o.metric.assign(b, b + m->Length);
    // The 1 only marks the part as present; the real position is filled in below, once the number
    // is known.
    o.head.Metric = 1;
    FrameFromMetric(o.head, m);
  }
  if (SEMANTIC* r = info->Semantic().Address()) {
    const char* b = reinterpret_cast<const char*>(r);
    o.semantics.assign(b, b + info->Semantic().Length());
    o.head.Semantic = 1;
  }
  if (IMGDRAW* d = info->Draw().Address()) {
    const char* b = reinterpret_cast<const char*>(d);
    o.draw.assign(b, b + d->Length);
    o.head.Graphic = 1;
  }
  int number = info->ObjectNumber();
  // Number 0 or one past the end means a new object: with three stored, both 0 and 7 become 4. A
  // new key is drawn only here and only if the head has none, so a replaced object takes the key
  // its handle carries.
  if (number == 0 || size_t(number) > s->objects.size()) {
    if (!o.head.Key) o.head.Key = f->nextKey++;
    number = int(s->objects.size()) + 1;
  }
  if (o.head.Metric) o.head.Metric = uint32_t(number);
  if (o.head.Semantic) o.head.Semantic = uint32_t(number);
  if (o.head.Graphic) o.head.Graphic = uint32_t(number);
  if (size_t(number) > s->objects.size()) s->objects.push_back(o);
  else s->objects[size_t(number - 1)] = o;
  // The handle now carries the stored number, so its next commit replaces this object instead of
  // appending another.
  info->Desc().Key(o.head.Key);
  info->ObjectNumber(number);
  *info->Head() = o.head;
  info->Metric().IsDirty(0);
  info->Semantic().Walker().IsDirty(0);
  info->Draw().IsDirty(0);
  info->HeadChanged(0);
  return number;
}

// The object stays in the list with its cancel bit set, so the numbers of the objects behind it,
// and the part positions equal to them, do not shift.
int Delete(TMap* map, int number, int sheet) {
  FakeObject* o = ObjectOf(map, sheet, number);
  if (!o) return 0;
  o->head.State |= kStateCancel;
  Fake(map)->deleted.push_back({sheet, number});
  return 1;
}

// A frameObject other than 0 must be the number of an object on the sheet; it is not checked
// against the list.
const FVSPR* FrameDesc(TMap* map, int sheet) {
  FakeSheet* s = SheetOf(map, sheet);
  if (!s || !s->frameObject) return nullptr;
  return &s->objects[size_t(s->frameObject - 1)].head;
}

// With back set, position is the number of a back copy and the sheet is not consulted; otherwise
// it is the object's number on the sheet.
int ReadPart(TMap* map, int sheet, int part, int back, uint32_t position, void* buffer, int size) {
  FakeMap* f = Fake(map);
  FakeObject* o = back ? (position >= 1 && position <= f->backs.size() ? &f->backs[position - 1] : nullptr)
                       : ObjectOf(map, sheet, int(position));
  if (!o) return 0;
  const std::vector<char>& v = part == kPartMetric ? o->metric : part == kPartSemantic ? o->semantics : o->draw;
  // A smaller size reads the beginning of the part; a larger one fails and leaves the buffer
  // untouched.
  if (size < 0 || size_t(size) > v.size()) return 0;
  std::memcpy(buffer, v.data(), size_t(size));
  return 1;
}

int ReadBack(TMap* map, int, int copy, FVSPR* head) {
  FakeMap* f = Fake(map);
  if (copy < 1 || size_t(copy) > f->backs.size()) return 0;
  *head = f->backs[size_t(copy - 1)].head;
  return copy;
}

int LastAction(TMap* map) { return int(Fake(map)->actions.size()); }

int ReadAction(TMap* map, int action, ACTIONHEAD* head) {
  FakeMap* f = Fake(map);
  if (action < 1 || size_t(action) > f->actions.size()) return 0;
  *head = f->actions[size_t(action - 1)].first;
  // An action without records returns 1, because 0 means that there is no such action.
  return head->Count ? head->Count : 1;
}

int ActionRecords(TMap* map, int action, int count, ACTIONRECORD* records) {
  FakeMap* f = Fake(map);
  if (action < 1 || size_t(action) > f->actions.size()) return 0;
  const auto& list = f->actions[size_t(action - 1)].second;
  // Copies the smaller of count and the stored records; entries beyond that keep their contents,
  // and the result is still 1.
  for (int i = 0; i < count && size_t(i) < list.size(); ++i) records[i] = list[size_t(i)];
  return 1;
}

}  // namespace

int FakeMap::SheetOrigin(int sheet, double* x, double* y) {
  FakeSheet* s = Sheet(sheet);
  if (!s || !s->descriptor) return 0;
  *x = s->originX;
  *y = s->originY;
  return 1;
}

int FakeMap::SheetFrame(int sheet, DFRAME* frame) {
  FakeSheet* s = Sheet(sheet);
  if (!s) return 0;
  *frame = s->frame;
  return 1;
}

// The size is in bytes: 8 leaves room for 8 / 2 - 1 = 3 characters and the zero. The zero is
// written in every case, so the buffer must hold at least one character. The result counts
// characters.
int FakeMap::SheetTitle(int sheet, char16_t* buffer, int size) {
  FakeSheet* s = Sheet(sheet);
  if (!s) return 0;
  int n = 0;
  for (char c : s->name)
    if (n < size / 2 - 1) buffer[n++] = char16_t(c);
  buffer[n] = 0;
  return n;
}

const char* FakeMap::SheetNomenclature(int sheet) {
  FakeSheet* s = Sheet(sheet);
  return s ? s->name.c_str() : "";
}

int FakeMap::MetricPlane(int, MetricMapPlane* out) {
  *out = facts;
  // Replaces whatever the copied facts hold, so the transformation is always this map's own
  // object.
  out->Translate = &translate;
  return 1;
}

int FakeMap::SheetObjectCount(int sheet) {
  FakeSheet* s = Sheet(sheet);
  return s ? int(s->objects.size()) : 0;
}

const FVSPR* FakeMap::StoredHead(int sheet, int number, int*) {
  FakeObject* o = Object(sheet, number);
  return o ? &o->head : nullptr;
}

// A head without a metric has position 0, which Object rejects, so the result is an empty record.
StoredRecord FakeMap::StoredMetric(const FVSPR* head, int sheet) {
  FakeObject* o = Object(sheet, int(head->Metric));
  return o ? RecordOf(o->metric) : StoredRecord{};
}

StoredRecord FakeMap::StoredSemantics(const FVSPR* head, int sheet) {
  FakeObject* o = Object(sheet, int(head->Semantic));
  return o ? RecordOf(o->semantics) : StoredRecord{};
}

// The part positions in the given head are ignored and set from the vectors that are not empty.
// The sheet must exist.
int FakeMap::Add(int sheet, const FVSPR& head, const std::vector<char>& metric, const std::vector<char>& semantics,
                 const std::vector<char>& draw) {
  FakeObject o;
  o.head = head;
  o.metric = metric;
  o.semantics = semantics;
  o.draw = draw;
  auto& list = sheets[size_t(sheet - 1)].objects;
  uint32_t number = uint32_t(list.size() + 1);
  o.head.Metric = metric.empty() ? 0 : number;
  o.head.Semantic = semantics.empty() ? 0 : number;
  o.head.Graphic = draw.empty() ? 0 : number;
  if (!o.head.Key) o.head.Key = nextKey++;
  list.push_back(o);
  return int(list.size());
}

// Takes a copy by value, so later commits do not change it. Its part positions become the copy's
// number, where ReadPart looks when reading back copies: object 5 kept as the first copy gets 1.
int FakeMap::KeepBack(int sheet, int number) {
  FakeObject copy = At(sheet, number);
  uint32_t n = uint32_t(backs.size() + 1);
  if (copy.head.Metric) copy.head.Metric = n;
  if (copy.head.Semantic) copy.head.Semantic = n;
  if (copy.head.Graphic) copy.head.Graphic = n;
  backs.push_back(copy);
  return int(n);
}

std::vector<char> MetricRecord(const std::vector<std::vector<DOUBLEPOINT>>& contours) {
  TDataEdit e;
  e.Create(int(kIdDouble2), 0);
  for (size_t n = 0; n < contours.size(); ++n) {
    // Create has made the first contour already; another call for it would shift the points
    // against their contour numbers.
    if (n > 0) e.CreateSubject();
    for (const DOUBLEPOINT& p : contours[n]) e.AppendPointSubject(int(n), p.X, p.Y);
  }
  const char* b = reinterpret_cast<const char*>(e.Metric());
  return std::vector<char>(b, b + e.Length());
}

std::vector<char> SemanticRecord(const std::vector<TSemBlock>& blocks) {
  TSemnEdit s;
  s.Allocate(8192);
  for (const TSemBlock& b : blocks) s.Append(b);
  const char* p = reinterpret_cast<const char*>(s.Address());
  // Only the bytes in use are returned, not the whole 8192 allocated.
  return std::vector<char>(p, p + s.Length());
}

// The code is narrowed to 16 bits, so it must not exceed 65535: 70000 would arrive as 4464. An
// empty metric leaves the frame zero.
FVSPR HeadFor(int local, int code, const std::vector<char>& metric) {
  FVSPR h{};
  h.Local = uint16_t(local);
  h.Code = uint16_t(code);
  if (!metric.empty()) FrameFromMetric(h, reinterpret_cast<const LONGMETRIC*>(metric.data()));
  return h;
}

// Kinds are appended behind those of ObjectsClassifier and tests refer to them by their place in
// the list, so new ones belong at the end.
RscFileLayout HandleClassifier() {
  RscFileLayout s = ObjectsClassifier();
  s.kinds.push_back(KindLayout(70000, "ROAD2", "Track", 0, 1));
  s.kinds.push_back(KindLayout(71000, "LAKE", "Lake", 1, 2));
  s.kinds.push_back(KindLayout(80001, "11101500040602", "Mark A", 2, 2));
  s.kinds.push_back(KindLayout(80002, "1110150004061", "Mark B", 2, 2));
  s.kinds.push_back(KindLayout(80003, "111015000406", "Mark C", 2, 2));
  s.kinds.push_back(KindLayout(80004, "00999100200101", "Mark D", 2, 2));
  RscSemanticLayout depth = SemanticLayout(20, 1, "Depth", "DEPTH", 10);
  depth.decimals = 2;
  depth.unit = "m";
  RscSemanticLayout cover = SemanticLayout(21, 16, "Cover", "COVER", 4);
  cover.unit = "ha";
  cover.values = {{1, "Field", "", ""}, {3, "Forest", "", "Mixed forest"}};
  RscSemanticLayout name = SemanticLayout(22, 0, "Title", "TITLE", 255);
  RscSemanticLayout time = SemanticLayout(23, 19, "Time", "TIME", 6);
  RscSemanticLayout note = SemanticLayout(24, 0, "Note", "NOTE", 255);
  note.repeat = 1;
  s.semantics.insert(s.semantics.end(), {depth, cover, name, time, note});
  s.semantics.push_back(SemanticLayout(1100, 1, "Kind", "K1100", 4));
  s.semantics.push_back(SemanticLayout(1300, 1, "Class", "K1300", 4));
  s.semantics.push_back(SemanticLayout(5253, 1, "Flag", "K5253", 4));
  s.semantics.push_back(SemanticLayout(32850, 1, "Created", "CDATE", 8));
  s.semantics.push_back(SemanticLayout(32851, 1, "Created at", "CTIME", 6));
  // The first list holds the obligatory semantics of the line, the second the possible ones.
  s.pos.push_back({70000, 0, {32850, 32851}, {20, 22}, {}});
  return s;
}

// The map borrows the classifier. It is declared after rsc_ in the class, so it is destroyed first
// and never outlives what it points to.
FakeMapTest::FakeMapTest() : rsc_(HandleClassifier(), 0, "handle") {
  UseObjectSemantics();
  map_.rsc = rsc_.get();
}

FakeMapServices::FakeMapServices() {
  ObjectWriteAccess w;
  // The main map at index 0 is not counted: a document of three maps gives 2, an empty one -1.
  // documentMap below does accept 0 for the main map.
  w.documentMapCount = [](TMap* m) { return int(Fake(m)->document.size()) - 1; };
  w.documentMap = [](TMap* m, int n) -> TMap* {
    FakeMap* f = Fake(m);
    return n >= 0 && size_t(n) < f->document.size() ? f->document[size_t(n)]->map() : nullptr;
  };
  previousWrite_ = InstallObjectWriteAccess(w);
}

int FakeMap::WriteObjectHandle(TObjectInfo* info, int changedOnly) { return kst::test::Commit(info, changedOnly); }
int FakeMap::DeleteStoredObject(int number, int sheet) { return Delete(this, number, sheet); }
const FVSPR* FakeMap::SheetFrameHead(int sheet) { return FrameDesc(this, sheet); }

int FakeMap::SheetFrameOverlaps(int sheet, const DFRAME* frame) {
  FakeSheet* s = Sheet(sheet);
  if (!s) return 0;
  const DFRAME& f = s->frame;
  // Strict comparisons make touching frames overlap: 0 to 10 and 10 to 20 share an edge and give
  // 1.
  return f.X1 > frame->X2 || frame->X1 > f.X2 || f.Y1 > frame->Y2 || frame->Y1 > f.Y2 ? 0 : 1;
}

int FakeMap::JournalLastAction() { return LastAction(this); }
int FakeMap::JournalReadAction(int action, ACTIONHEAD* head) { return kst::test::ReadAction(this, action, head); }
int FakeMap::JournalActionRecords(int action, int count, ACTIONRECORD* records) {
  return ActionRecords(this, action, count, records);
}
int FakeMap::BackObjectHead(int sheet, int copy, FVSPR* head) { return ReadBack(this, sheet, copy, head); }
int FakeMap::ReadObjectPart(int sheet, int part, int back, uint32_t position, void* buffer, int size) {
  return ReadPart(this, sheet, part, back, position, buffer, size);
}

// Puts back the access that was installed before, so nested instances must end in the reverse
// order of their creation.
FakeMapServices::~FakeMapServices() {
  InstallObjectWriteAccess(previousWrite_);
}

}  // namespace kst::test
