/*
 * Keeps two kinds of packed records in growable byte buffers: vertices moved during an edit, and
 * pairs of sheet and object number. A register is bound to its owner with SetInfo, filled by
 * PutPoint or Load, and used up by UpdatePoints, which moves the matching vertices in the other
 * objects of the owner's map and then empties it. Reading and writing share cursor_ and current_,
 * so a PutPoint or GetPoint in the middle of a GetFirstPoint/GetNextPoint walk shifts that walk.
 * Growing replaces the buffer, so record pointers handed out earlier do not survive it.
 */
#include "objects/kst_pointregister.h"

#include <cmath>
#include <cstring>
#include <new>

#include "geodesy/kst_translate.h"
#include "objects/kst_mapplane.h"
#include "objects/kst_objinfo.h"

namespace kst {

void TPointRegister::Free() {
  delete[] buffer_;
  buffer_ = nullptr;
  cursor_ = nullptr;
  size_ = used_ = 0;
  current_ = count_ = 0;
}

// Keeps the buffer and the owner, so the register can be filled again without a new allocation;
// Free is the call that gives the memory back.
int TPointRegister::Clear() {
  current_ = count_ = 0;
  used_ = 0;
  return 1;
}

// Drops the records as well, so it has to come before the first PutPoint. A null owner is refused
// and leaves everything as it was. The owner is not deleted here and must outlive its use in
// UpdatePoints.
int TPointRegister::SetInfo(TObjectInfo* info) {
  if (!info) return 0;
  info_ = info;
  current_ = count_ = 0;
  used_ = 0;
  return 1;
}

// Loses the records in either case. A buffer that is already large enough is reused, so the
// returned size can exceed the one asked for.
int TPointRegister::Allocate(int size) {
  if (buffer_ && size_ >= size) {
    used_ = 0;
    current_ = count_ = 0;
    cursor_ = Records();
    return size_;
  }
  Free();
  if (size <= 0) return 0;
  buffer_ = new (std::nothrow) char[size_t(size)];
  if (!buffer_) return 0;
  size_ = size;
  cursor_ = Records();
  return size_;
}

int TPointRegister::Realloc() {
  if (!buffer_ || size_ + kRegisterStep > kRegisterLimit) return 0;
  char* fresh = new (std::nothrow) char[size_t(size_ + kRegisterStep)];
  if (!fresh) return 0;
  std::memcpy(fresh, buffer_, size_t(used_));
  // The cursor is carried over as a byte offset, because its old address dies with the old buffer.
  ptrdiff_t at = cursor_ ? reinterpret_cast<char*>(cursor_) - buffer_ : 0;
  delete[] buffer_;
  buffer_ = fresh;
  cursor_ = reinterpret_cast<MOVEDPOINT*>(buffer_ + at);
  size_ += kRegisterStep;
  return size_;
}

int TPointRegister::PutPoint(int kind, double oldX, double oldY, double newX, double newY, double h,
                             double tolerance) {
  if (!buffer_ && !Allocate(kRegisterStep)) return 0;
  // A 4096-byte step holds 73 records of 56 bytes (4088 bytes), so the 74th makes the buffer grow.
  // At the limit of 524288 bytes the put fails and the stored records stay.
  if (size_ - used_ < int32_t(sizeof(MOVEDPOINT)) && !Realloc()) return 0;
  MOVEDPOINT* r = reinterpret_cast<MOVEDPOINT*>(buffer_ + used_);
  *r = MOVEDPOINT{oldX, oldY, newX, newY, h, tolerance, kind, 0};
  ++count_;
  current_ = count_;
  cursor_ = r;
  used_ += int32_t(sizeof(MOVEDPOINT));
  return 1;
}

int TPointRegister::Load(TPointRegister* other) {
  // An empty source returns here, before the own records are dropped. The walk below moves the
  // source's cursor to its last record.
  if (!other || !other->buffer_ || other->count_ == 0 || other->current_ == 0) return 0;
  current_ = count_ = 0;
  used_ = 0;
  for (MOVEDPOINT* r = other->GetFirstPoint(); r; r = other->GetNextPoint())
    if (!PutPoint(r->Kind, r->OldX, r->OldY, r->NewX, r->NewY, r->H, r->Tolerance)) return 0;
  return 1;
}

MOVEDPOINT* TPointRegister::GetFirstPoint() {
  if (!buffer_ || count_ == 0 || current_ == 0) return nullptr;
  cursor_ = Records();
  current_ = 1;
  return cursor_;
}

MOVEDPOINT* TPointRegister::GetNextPoint() {
  // At the last record the cursor stays where it is, so repeated calls keep returning null.
  if (!cursor_ || count_ == 0 || current_ >= count_) return nullptr;
  ++cursor_;
  ++current_;
  return cursor_;
}

// Numbers start at 1, and a GetNextPoint after this call continues from record i.
MOVEDPOINT* TPointRegister::GetPoint(int i) {
  if (!buffer_ || i < 1 || uint32_t(i) > count_) return nullptr;
  cursor_ = Records() + (i - 1);
  current_ = uint32_t(i);
  return cursor_;
}

int TPointRegister::UpdatePoints() {
  TObjectInfo* owner = info_;
  if (!owner || !owner->Map() || !cursor_ || count_ == 0) return 0;
  TMap* map = owner->Map();
  int sheets = objmap::SheetCount(map);
  for (int h = 1; h <= sheets; ++h) {
    double x0 = 0, y0 = 0;
    MetricMapPlane facts;
    if (!GetMetricMapPlane(map, h, &facts)) facts = MetricMapPlane();
    if (!objmap::SheetOrigin(map, h, &x0, &y0)) {
      x0 = facts.OriginX;
      y0 = facts.OriginY;
    }
    // Metric of this kind already carries full coordinates, so no sheet origin may be added to it.
    if (facts.IsRealMetric) x0 = y0 = 0;
    TTranslate* t = facts.IsRealGeo ? facts.Translate : nullptr;
    int objects = objmap::ObjectCount(map, h);
    for (int i = 1; i <= objects; ++i) {
      FVSPR head{};
      {
        // The head is copied while the read lock is held, so the tests below need no lock. A
        // missing head ends the sheet.
        int lock = objmap::LockRead(map, h);
        const FVSPR* stored = objmap::Head(map, h, i);
        if (stored) head = *stored;
        objmap::UnlockRead(map, h, lock);
        if (!stored) break;
      }
      if (head.Code == 15 || (head.State & kStateCancel)) continue;
      if (h == owner->ListNumber() && i == owner->ObjectNumber()) continue;
      TObjectInfo work;
      bool loaded = false, changed = false;
      for (uint32_t r = 0; r < count_; ++r) {
        const MOVEDPOINT& p = Records()[r];
        double m = p.Tolerance;
        // The object's box, widened by the tolerance, is tested first, so objects far from all
        // moved points are never loaded.
        if (!(head.X1 + x0 - m <= p.OldX && p.OldX <= head.X2 + x0 + m && head.Y1 + y0 - m <= p.OldY &&
              p.OldY <= head.Y2 + y0 + m))
          continue;
        if (!loaded) {
          if (!work.Object(map, h, i)) break;
          loaded = true;
        }
        TDataEdit& e = work.Metric();
        // Squared distances are compared, and a vertex exactly at the tolerance still counts: with
        // tolerance 5, a vertex off by 3 and 4 gives 25 <= 25. Tolerance 0 accepts exact hits,
        // which is why the loop below also asks for bk before it stops.
        double best = m * m;
        int bk = 0, bn = 0;
        int subjects = e.SubjectCount();
        for (int n = 0; n <= subjects && !(bk && best == 0); ++n) {
          int c = e.SubjectPointCount(n);
          for (int k = 1; k <= c; ++k) {
            if (!e.GoPointSubject(k, n)) break;
            double x = e.XDouble(), y = e.YDouble();
            if (t) t->BL2XY(x, y, x, y);
            else x += x0, y += y0;
            double d = (x - p.OldX) * (x - p.OldX) + (y - p.OldY) * (y - p.OldY);
            if (d <= best) {
              best = d;
              bk = k;
              bn = n;
              if (d == 0) break;
            }
          }
        }
        if (!bk) continue;
        int c = e.SubjectPointCount(bn);
        // Asked before the vertex moves, so the answer describes the contour as it was.
        bool closed = c > 1 && e.GetExclusiveSubject(bn);
        e.GoPointSubject(bk, bn);
        // The way back from map to stored coordinates: the origin is taken off again, or the
        // translation is reversed.
        double nx = p.NewX - x0, ny = p.NewY - y0;
        if (t) t->XY2BL(p.NewX, p.NewY, nx, ny);
        e.XDouble(nx);
        e.YDouble(ny);
        e.HDouble(p.H);
        if (closed && bk == 1) e.SetExclusiveSubject(bn, 1);
        else if (closed && bk == c) e.SetExclusiveSubject(bn, 2);
        changed = true;
      }
      // All records are applied to the object in memory first, so it is committed once however
      // many of its vertices moved.
      if (changed) {
        work.Metric().IsDirty(1);
        work.CommitWithPlace(1, 0);
        objmap::IsOpenList(map, h);
      }
    }
  }
  Clear();
  return 1;
}

// ---- The list of new objects ---------------------------------------------

TNewObjectsList::TNewObjectsList() { Allocate(kRegisterStep); }

TNewObjectsList::~TNewObjectsList() {
  delete[] buffer_;
  first_ = buffer_ = nullptr;
  size_ = used_ = 0;
}

void TNewObjectsList::Clear() {
  if (buffer_) std::memset(buffer_, 0, size_t(size_));
  used_ = 0;
}

// Drops the old entries even when the new size is refused. The memory is zeroed, as it is in Clear
// and Realloc, so AddObject can leave the Unused fields alone.
int TNewObjectsList::Allocate(int size) {
  delete[] buffer_;
  first_ = buffer_ = nullptr;
  size_ = used_ = 0;
  if (size <= 0) return 0;
  buffer_ = new (std::nothrow) char[size_t(size)]();
  if (!buffer_) return 0;
  first_ = buffer_;
  size_ = size;
  return size_;
}

int TNewObjectsList::Realloc() {
  if (!buffer_ || size_ + kRegisterStep > kRegisterLimit) return 0;
  char* fresh = new (std::nothrow) char[size_t(size_ + kRegisterStep)]();
  if (!fresh) return 0;
  std::memcpy(fresh, buffer_, size_t(size_));
  delete[] buffer_;
  first_ = buffer_ = fresh;
  size_ += kRegisterStep;
  return size_;
}

NEWOBJECT* TNewObjectsList::GetData(int i) {
  if (!buffer_ || i < 1 || i > GetObjectCount()) return nullptr;
  return reinterpret_cast<NEWOBJECT*>(buffer_) + (i - 1);
}

int TNewObjectsList::GetObjectCount(int32_t sheet) const {
  int count = 0, total = GetObjectCount();
  for (int i = 0; i < total; ++i)
    if (Entries()[i].Sheet == sheet) ++count;
  return count;
}

// Returns the number of the i-th entry of that sheet, in the order of adding. With (1,5), (2,7),
// (1,9), sheet 1 and i = 2 give 9.
int TNewObjectsList::GetObjectW(int32_t sheet, int i) const {
  int total = GetObjectCount();
  if (sheet < 1 || i < 1 || i > total) return 0;
  for (int j = 0, seen = 0; j < total; ++j)
    if (Entries()[j].Sheet == sheet && ++seen == i) return Entries()[j].Number;
  return 0;
}

int TNewObjectsList::AddObject(int32_t sheet, int32_t number) {
  if (!buffer_ || sheet < 1 || number < 1) return 0;
  if (size_ - used_ < int32_t(sizeof(NEWOBJECT)) && !Realloc()) return 0;
  // Rounds down to a whole entry; the mask works because the entry size, 16, is a power of two.
  int32_t at = used_ & ~int32_t(sizeof(NEWOBJECT) - 1);
  NEWOBJECT* e = reinterpret_cast<NEWOBJECT*>(buffer_ + at);
  e->Sheet = sheet;
  e->Number = number;
  used_ = at + int32_t(sizeof(NEWOBJECT));
  return 1;
}

}  // namespace kst
