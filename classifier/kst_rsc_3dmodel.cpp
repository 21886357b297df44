// 3D sign models: reading, the default model, form and submodel edits and
// cutting the main body's form by a newly placed submodel.
#include "classifier/kst_rsc_3dmodel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace kst {

namespace {

// 72 header bytes, 8 form points of 24 bytes (192) and a submodel block of 384 make 648. Any
// change to the default form or to the offsets in WriteDefault must change this sum too.
constexpr int kDefaultLength = 648;
// Upper limit of 262144 bytes for a whole model, applied both when loading and when growing.
constexpr int64_t kMaxModel = 0x40000;
// Counts points, not sections, so a cut handles at most 256 sections of two points. Two arrays of
// this size sit on the stack in CuttingSubmodel.
constexpr int kCutPoints = 512;
constexpr double kEps = 0.001;
constexpr double kPi = 3.141592653589793;

// True when d lies strictly between -0.001 and 0.001, so coordinates are compared with a tolerance
// on both sides.
bool Small(double d) { return d < kEps && -d < kEps; }

// Points go in pairs, each pair one section. The four sections trace a closed 20 by 10 rectangle
// in the X-Z plane with Y at 0, each starting where the one before ends.
const IMG3DPOINT kDefaultForm[8] = {{0, 0, 0},   {20, 0, 0},  {20, 0, 0}, {20, 0, 10},
                                    {20, 0, 10}, {0, 0, 10}, {0, 0, 10}, {0, 0, 0}};

}  // namespace

const M3DMODEL* GetRsc3DImageParam(HRSC, int, int) { return nullptr; }

// Finds the submodel block, which follows the 72-byte header and the form points, so it moves
// whenever the point count changes. With 8 points it starts at 72 + 192 = 264. Returns -1 for no
// model, a negative count or a block header of 16 bytes that would pass the model's length; the
// 64-bit sum keeps a huge count from overflowing.
int64_t TDrawModel::BlockAt() const {
  if (!Model) return -1;
  int64_t n = Model->PointCount;
  int64_t at = 72 + 24 * n;
  if (n < 0 || at + 16 > Model->Length) return -1;
  return at;
}

// This is the stored count, not checked against the submodels that really fit. SubmodelAt does
// that check.
int TDrawModel::SubmodelCount() const {
  int64_t block = BlockAt();
  return block < 0 ? 0 : Get3D<int32_t>(Model, block + 4);
}

// Submodels are numbered from 1 and vary in length, so reaching number n means walking over those
// before it. In the default model the first lies at 264 + 16 = 280 and ends at 648.
int64_t TDrawModel::SubmodelAt(int n) const {
  int64_t block = BlockAt();
  if (block < 0 || n < 1 || n > SubmodelCount()) return -1;
  int64_t at = block + 16, end = Model->Length;
  for (int i = 1;; ++i) {
    if (at + 176 > end) return -1;
    int64_t length = Get3D<int32_t>(Model, at);
    // A length under the 176-byte submodel header is refused; a zero length would also leave the
    // walk standing on the same spot.
    if (length < 176 || at + length > end) return -1;
    if (i == n) return at;
    at += length;
  }
}

int TDrawModel::SubmodelLength(int n) const {
  int64_t at = SubmodelAt(n);
  return at < 0 ? 0 : Get3D<int32_t>(Model, at);
}

// The pointer leads into the model's own buffer, so it goes stale once Grow or Allocate replaces
// that buffer.
IMAGEHEAD* TDrawModel::SubmodelHead(int n) const {
  int64_t at = SubmodelAt(n);
  return at < 0 ? nullptr : reinterpret_cast<IMAGEHEAD*>(reinterpret_cast<char*>(Model) + at);
}

// A missing submodel also gives 0, the type AppendSubmodel treats as carrying its own points, so
// the result alone doesn't prove that submodel n exists.
int TDrawModel::SubmodelType(int n) const {
  IMAGEHEAD* head = SubmodelHead(n);
  return head ? head->Type : 0;
}

int TDrawModel::SubmodelPointCount(int n) const {
  IMAGEHEAD* head = SubmodelHead(n);
  if (!head) return 0;
  int32_t m = head->PointCount;
  // Only a form that lies inside its submodel counts.
  return m >= 0 && 176 + 24 * static_cast<int64_t>(m) <= head->Length ? m : 0;
}

IMG3DPOINT* TDrawModel::SubmodelPoints(int n) const {
  IMAGEHEAD* head = SubmodelHead(n);
  if (!head || SubmodelPointCount(n) == 0) return nullptr;
  return reinterpret_cast<IMG3DPOINT*>(reinterpret_cast<char*>(head) + 176);
}

// Borrows the reader's memory instead of copying it: edits that fit are written straight into it.
// Capacity equals the current length, so the first edit that adds bytes makes Grow move the model
// to an owned buffer.
TEditModel::TEditModel(const TDrawModel& reader) {
  Model = reader.Address();
  Capacity = reader.Length();
}

// An owned buffer is duplicated, so that each object frees its own; a borrowed one stays shared.
// If the allocation fails, the new object is left without a model.
TEditModel::TEditModel(const TEditModel& other) : TDrawModel(other) {
  Owned = nullptr;
  if (other.Owned && other.Model) {
    Owned = static_cast<char*>(std::malloc(static_cast<size_t>(other.Capacity)));
    if (Owned) {
      std::memcpy(Owned, other.Model, static_cast<size_t>(other.Capacity));
      Model = reinterpret_cast<M3DMODEL*>(Owned);
    } else {
      Model = nullptr;
      Capacity = 0;
    }
  }
}

TEditModel& TEditModel::operator=(const TEditModel& other) {
  // Without this test, self-assignment would free the very buffer that is about to be copied.
  if (this == &other) return *this;
  FreeOwned();
  // The swaps hand the copy's buffer to this object. Owned is already null here, so the copy's
  // destructor has nothing to free.
  TEditModel copy(other);
  std::swap(Model, copy.Model);
  std::swap(Owned, copy.Owned);
  Capacity = copy.Capacity;
  Dirty = copy.Dirty;
  return *this;
}

TEditModel::~TEditModel() {
  FreeOwned();
  Model = nullptr;
  Capacity = Dirty = 0;
}

void TEditModel::FreeOwned() {
  if (Owned) {
    // Model is cleared only when it points to the freed memory; a borrowed address stays valid and
    // is kept.
    if (reinterpret_cast<char*>(Model) == Owned) Model = nullptr;
    std::free(Owned);
    Owned = nullptr;
  }
}

// The caller keeps ownership of the buffer, and its contents are neither checked nor reset. Create
// or Clear must follow if it doesn't hold a model yet.
void TEditModel::SetBuffer(char* buffer, int capacity) {
  FreeOwned();
  Dirty = 0;
  Model = reinterpret_cast<M3DMODEL*>(buffer);
  Capacity = buffer ? capacity : 0;
}

// Needs a non-null Model with room for 648 bytes, which Create and Clear check beforehand. Bytes
// after the default model are left as they were.
void TEditModel::WriteDefault() {
  char* m = reinterpret_cast<char*>(Model);
  std::memset(m, 0, kDefaultLength);
  Put3D<int32_t>(m, 0, kModelIdent);
  Put3D<int32_t>(m, 4, kDefaultLength);
  Put3D<double>(m, 40, 20.0);
  Put3D<int32_t>(m, 64, 8);
  std::memcpy(m + 72, kDefaultForm, sizeof kDefaultForm);
  char* block = m + 72 + sizeof kDefaultForm;  // 264
  // Block length: its own 16-byte header plus one submodel of 368, which is 176 header bytes and 8
  // points of 24.
  Put3D<int32_t>(block, 0, 384);
  Put3D<int32_t>(block, 4, 1);
  char* sub = block + 16;
  Put3D<int32_t>(sub, 0, 368);
  Put3D<int32_t>(sub, 4, 0x4F0000);
  Put3D<int32_t>(sub, 8, 1);
  Put3D<double>(sub, 144, 1.0);
  Put3D<double>(sub, 152, 1.0);
  Put3D<double>(sub, 160, 1.0);
  Put3D<int32_t>(sub, 168, 8);
  std::memcpy(sub + 176, kDefaultForm, sizeof kDefaultForm);
  Dirty = 0;
}

// The old model is gone even when this fails, since it is released before the size is checked.
int TEditModel::Allocate(int size) {
  FreeOwned();
  Model = nullptr;
  Capacity = Dirty = 0;
  if (size < kDefaultLength) return 0;
  Owned = static_cast<char*>(std::calloc(1, static_cast<size_t>(size)));
  if (!Owned) return 0;
  Model = reinterpret_cast<M3DMODEL*>(Owned);
  Capacity = size;
  // Clear calls Allocate when there is no model, but Model is already set here, so the two don't
  // recurse further.
  return Clear();
}

int TEditModel::Create() {
  if (!Model) return Allocate(4096);
  if (Capacity < kDefaultLength) return 0;
  WriteDefault();
  return 1;
}

int TEditModel::Clear() {
  if (!Model && !Allocate(4096)) return 0;
  if (Capacity < kDefaultLength) return 0;
  WriteDefault();
  return 1;
}

// A bad ident or length is rejected before anything is touched, so the current model survives. On
// success the result is the length in bytes, and Dirty is 0 because Clear has reset it.
int TEditModel::Load(const M3DMODEL* model) {
  if (!model || model->Ident != kModelIdent) return 0;
  int32_t length = model->Length;
  if (length < 72 || length > kMaxModel) return 0;
  // The source may lie in this object's own buffer, which Clear overwrites and Allocate frees, so
  // it is copied first.
  std::vector<char> copy(reinterpret_cast<const char*>(model), reinterpret_cast<const char*>(model) + length);
  if (!Clear()) return 0;
  if (length > Capacity && !Allocate(std::max(length, 4096))) return 0;
  std::memcpy(Model, copy.data(), static_cast<size_t>(length));
  return length;
}

// Unlike the pointer overload, an invalid model here still resets this object to the default
// before 0 is returned. Only a reader without a model leaves it unchanged.
int TEditModel::Load(const TDrawModel& reader) {
  const M3DMODEL* model = reader.Address();
  if (!model) return 0;
  int32_t length = model->Length;
  std::vector<char> copy;
  bool valid = model->Ident == kModelIdent && length >= 72 && length <= kMaxModel;
  if (valid) copy.assign(reinterpret_cast<const char*>(model), reinterpret_cast<const char*>(model) + length);
  if (!Clear() || !valid) return 0;
  if (length > Capacity && !Allocate(std::max(length, 4096))) return 0;
  std::memcpy(Model, copy.data(), static_cast<size_t>(length));
  return length;
}

// Goes through the pointer overload, so an invalid source leaves the current model alone.
int TEditModel::Load(const TEditModel* other) { return other ? Load(other->Address()) : 0; }

// The lookup takes the library code before the key, the reverse of the order here. A null result
// gives 0 and keeps the current model.
int TEditModel::Load(HRSC classifier, int key, int libraryCode) {
  return Load(GetRsc3DImageParam(classifier, libraryCode, key));
}

// Makes room but leaves the stored length alone; the caller updates it after moving the data. A
// model of 648 bytes in a 4096-byte buffer that gains 3600 needs 4248 and gets 8344. Pointers into
// the old buffer must be fetched again afterwards.
bool TEditModel::Grow(int64_t added) {
  int64_t needed = Length() + added;
  // The cap holds for growth in place too.
  if (needed > kMaxModel) return false;
  if (needed <= Capacity) return true;
  int64_t size = needed + 4096;
  char* fresh = static_cast<char*>(std::calloc(1, static_cast<size_t>(size)));
  if (!fresh) return false;
  std::memcpy(fresh, Model, static_cast<size_t>(Length()));
  // A borrowed buffer isn't freed; it keeps the old contents, and the model is owned from here on.
  if (Owned) std::free(Owned);
  Owned = fresh;
  Model = reinterpret_cast<M3DMODEL*>(fresh);
  Capacity = static_cast<int32_t>(size);
  return true;
}

// Swaps the whole main form for the given sections; zero sections empty it. Going from 4 sections
// to 2 gives a delta of -96, so the block moves from 264 to 168 and the default length drops from
// 648 to 552.
int TEditModel::ReplaceFormPoint(HRSC, int sections, const IMG3DPOINT* points) {
  if (sections < 0 || (sections > 0 && !points)) return 0;
  if (!Model && !Allocate(4096)) return 0;
  int64_t block = BlockAt();
  if (block < 0 || SubmodelCount() > 1) return 0;
  int64_t blockLength = Get3D<int32_t>(Model, block);
  if (blockLength < 16 || block + blockLength > Length()) return 0;
  int64_t oldCount = Model->PointCount, newCount = 2 * static_cast<int64_t>(sections);
  int64_t delta = 24 * (newCount - oldCount);
  // The points may lie inside this model, where Grow or the move below would destroy them.
  std::vector<IMG3DPOINT> copy(points, points + newCount);
  if (delta > 0 && !Grow(delta)) return 0;
  char* m = reinterpret_cast<char*>(Model);
  // The block must move before the points are written, because a longer form would overwrite its
  // start. Old and new places can overlap, hence memmove.
  std::memmove(m + 72 + 24 * newCount, m + block, static_cast<size_t>(blockLength));
  if (newCount) std::memcpy(m + 72, copy.data(), static_cast<size_t>(24 * newCount));
  Model->PointCount = static_cast<int32_t>(newCount);
  Model->Length = static_cast<int32_t>(72 + 24 * newCount + blockLength);
  Dirty = 1;
  return 1;
}

// Adds one section of two points at the end of the main form, pushing the block back by 48 bytes.
// If CompareSection gives 1 against an existing section, nothing is added and the call still
// succeeds.
int TEditModel::AppendFormPoint(HRSC, const IMG3DPOINT* section) {
  if (!section || !Model) return 0;
  int64_t block = BlockAt();
  if (block < 0) return 0;
  int64_t blockLength = Get3D<int32_t>(Model, block);
  if (blockLength < 16 || block + blockLength > Length()) return 0;
  int32_t count = Model->PointCount;
  for (int32_t k = 0; k + 1 < count; k += 2)
    if (CompareSection(Points() + k, section) == 1) return 1;
  IMG3DPOINT copy[2] = {section[0], section[1]};
  if (!Grow(48)) return 0;
  char* m = reinterpret_cast<char*>(Model);
  std::memmove(m + block + 48, m + block, static_cast<size_t>(blockLength));
  std::memcpy(m + block, copy, 48);
  Model->PointCount = count + 2;
  Model->Length = static_cast<int32_t>(72 + 24 * static_cast<int64_t>(count + 2) + blockLength);
  Dirty = 1;
  return 1;
}

// Inserts the submodel after the last one, then cuts the first submodel's points if the new one
// asks for it. Adding 368 bytes to the default model raises the block length from 384 to 752, the
// count to 2 and the model length to 1016. The result is 1 whether or not a cut took place.
int TEditModel::AppendSubmodel(HRSC classifier, const IMAGEHEAD* submodel) {
  if (!submodel || !Model || SubmodelCount() < 1) return 0;
  int32_t length = submodel->Length;
  if (length < 176) return 0;
  std::vector<char> copy(reinterpret_cast<const char*>(submodel), reinterpret_cast<const char*>(submodel) + length);
  int count = SubmodelCount();
  int64_t last = SubmodelAt(count);
  if (last < 0) return 0;
  int64_t lastEnd = last + Get3D<int32_t>(Model, last);
  if (!Grow(length)) return 0;
  char* m = reinterpret_cast<char*>(Model);
  int64_t block = BlockAt();
  // Bytes behind the last submodel are kept and end up after the new one. Length() must still be
  // the old length here, so it is raised only later.
  std::memmove(m + lastEnd + length, m + lastEnd, static_cast<size_t>(Length() - lastEnd));
  std::memcpy(m + lastEnd, copy.data(), static_cast<size_t>(length));
  Put3D<int32_t>(m, block, Get3D<int32_t>(m, block) + length);
  Put3D<int32_t>(m, block + 4, count + 1);
  Model->Length += length;
  // Reads from the copy, since the caller's pointer may have led into a buffer that Grow has
  // freed.
  const auto* added = reinterpret_cast<const IMAGEHEAD*>(copy.data());
  if (added->Cut == 1) {
    // A nonzero type takes its cutting form from the main form of a model loaded by key; type 0
    // uses the points behind its own header.
    if (added->Type != 0) {
      TEditModel borrowed;
      if (borrowed.Load(classifier, added->Key, added->LibraryCode) && borrowed.PointCount() > 0)
        CuttingSubmodel(classifier, borrowed.PointCount(), borrowed.Points(), &added->Fixation);
    } else {
      int32_t m2 = added->PointCount;
      if (m2 > 0 && 176 + 24 * static_cast<int64_t>(m2) <= length)
        CuttingSubmodel(classifier, m2, reinterpret_cast<const IMG3DPOINT*>(copy.data() + 176), &added->Fixation);
    }
  }
  Dirty = 1;
  return 1;
}

// Turns the point by angles in degrees, then scales, then shifts, changing it in place. With only
// C at 90, all scales 2 and all offsets 5, (1, 0, 0) turns to (0, 1, 0) and ends at about (5, 7,
// 5).
int TEditModel::FixPoint(IMG3DPOINT* point, const FIXATION* placement) {
  if (!point || !placement) return 0;
  double x = point->X, y = point->Y, z = point->Z;
  double rx = x, ry = y, rz = z;
  auto turn = [](double angle, double first, double second, double& a, double& b) {
    double r = angle * kPi / 180;
    a = first * std::cos(r) - second * std::sin(r);
    b = first * std::sin(r) + second * std::cos(r);
  };
  if (placement->A != 0) turn(placement->A, y, z, ry, rz);
  if (placement->B != 0) turn(placement->B, x, z, rx, rz);
  if (placement->C != 0) turn(placement->C, x, y, rx, ry);
  point->X = rx * placement->ScaleX + placement->OffsetX;
  point->Y = ry * placement->ScaleY + placement->OffsetY;
  point->Z = rz * placement->ScaleZ + placement->OffsetZ;
  return 1;
}

// Classifies section a against b as 0, 1, 2, 4 or 8. CuttingSubmodel keeps b whole on 0 and 8,
// trims it on 4 and drops it on 1 and 2. The order of the tests matters: an equal first Y gives 2
// even when the ends match.
int TEditModel::CompareSection(const IMG3DPOINT* a, const IMG3DPOINT* b) {
  if (!a || !b) return 0;
  const IMG3DPOINT &A1 = a[0], &A2 = a[1], &B1 = b[0], &B2 = b[1];
  double dx = A1.X - A2.X, dy = A1.Y - A2.Y;
  // This compares a squared length, so a section shorter than about 0.03 in the X-Y plane gives 0.
  if (dx * dx + dy * dy < kEps) return 0;
  bool ends = (Small(A1.X - B1.X) && Small(A1.Z - B1.Z) && Small(A2.X - B2.X) && Small(A2.Z - B2.Z)) ||
              (Small(A1.X - B2.X) && Small(A1.Z - B2.Z) && Small(A2.X - B1.X) && Small(A2.Z - B1.Z));
  if (Small(A1.Y - B1.Y)) return 2;
  if (ends) return 1;
  if (A1.X - B2.X < kEps && A1.Y - B2.Y < kEps && A1.Z - B2.Z < kEps && A2.X - B1.X < kEps &&
      A2.Y - B1.Y < kEps && A2.Z - B1.Z < kEps)
    return 1;
  // Cross product of the two directions in the X-Z plane. It is zero for parallel sections, which
  // therefore stop here with 0.
  double t = (B1.Z - B2.Z) * (A1.X - A2.X) - (A1.Z - A2.Z) * (B1.X - B2.X);
  if (t > -kEps) return 0;
  double u = A1.Z * A2.X - A2.Z * A1.X, v = B1.Z * B2.X - B2.Z * B1.X;
  if (u - v > kEps || v - u < kEps) return 0;
  bool onY = A1.X - A2.X < kEps;
  auto axis = [&](const IMG3DPOINT& p) { return onY ? p.Y : p.X; };
  double aMin = std::min(axis(A1), axis(A2)), aMax = std::max(axis(A1), axis(A2));
  double bMin = std::min(axis(B1), axis(B2)), bMax = std::max(axis(B1), axis(B2));
  int r = (aMin - bMin < kEps || aMax - bMax < kEps || aMin <= bMax) ? 4 : 0;
  // With a from 5 to 15 and b from 10 to 20 along the axis, r is 4. If A2.Z is 3 and B1.Z is 0 the
  // result becomes 8, and the cut leaves b whole.
  return A2.Z - B1.Z >= kEps ? r + 4 : r;
}

int TEditModel::CuttingSubmodel(HRSC classifier, int count, const IMG3DPOINT* points, const FIXATION* placement) {
  if (!points || !placement) return 0;
  IMG3DPOINT cutting[kCutPoints];
  int n = std::clamp(count, 0, kCutPoints);
  for (int i = 0; i < n; ++i) {
    // FixPoint changes its argument, so it works on a copy and the source form stays as it was.
    // Points beyond 512 are ignored.
    cutting[i] = points[i];
    FixPoint(&cutting[i], placement);
  }
  IMG3DPOINT* target = SubmodelPoints(1);
  int targetCount = SubmodelPointCount(1);
  if (!target || targetCount < 2) return 1;
  IMG3DPOINT result[kCutPoints];
  int used = 0;
  // Sections that no longer fit into the result are dropped silently.
  auto add = [&](const IMG3DPOINT& p, const IMG3DPOINT& q) {
    if (used + 2 > kCutPoints) return;
    result[used++] = p;
    result[used++] = q;
  };
  for (int i = 0; i + 1 < n; i += 2) {
    const IMG3DPOINT* A = cutting + i;
    for (int k = 0; k + 1 < targetCount; k += 2) {
      // The target stays unchanged until both loops end, so each cutting section is compared with
      // the original form.
      IMG3DPOINT B[2] = {target[k], target[k + 1]};
      int c = CompareSection(A, B);
      if (c == 0 || c == 8) {
        add(B[0], B[1]);
      } else if (c == 4) {
        bool onZ = std::fabs(A[1].X - A[0].X) < kEps;
        auto s = [&](const IMG3DPOINT& p) { return onZ ? p.Z : p.X; };
        // The signs tell which way each section runs, which decides the end to keep. With A from 5
        // to 15, B from 0 to 10 keeps 0 to 5, and B from 10 to 20 keeps 15 to 20.
        double dA = s(A[1]) - s(A[0]), dB = s(B[1]) - s(B[0]);
        if (dA > kEps && dB > kEps) {
          if (s(B[0]) - s(A[0]) > kEps) add(A[1], B[1]); else add(B[0], A[0]);
        } else if (dA > kEps) {
          if (s(B[1]) - s(A[0]) > kEps) add(B[0], A[1]); else add(A[1], B[1]);
        } else if (dB > kEps) {
          if (s(B[0]) - s(A[1]) > kEps) add(A[0], B[1]); else add(B[0], A[1]);
        } else {
          if (s(B[1]) - s(A[1]) > kEps) add(A[0], B[0]); else add(B[1], A[1]);
        }
      }
    }
  }
  // An equal point count lets the points be overwritten in place, with no length or offset to
  // adjust.
  if (used == targetCount) {
    std::memcpy(target, result, sizeof(IMG3DPOINT) * static_cast<size_t>(used));
  } else {
    ReplaceFormPoint(classifier, used / 2, result);
  }
  Dirty = 1;
  return 1;
}

}  // namespace kst
