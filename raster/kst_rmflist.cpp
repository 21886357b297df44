// The process-wide list of open container files and the members of the
// layer chain records that reach their file through it.
#include "raster/kst_rmflist.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string_view>

#include "kstmap/messages.h"
#include "platform/kst_text.h"
#include "raster/kst_rmfchain.h"
#include "raster/kst_rst.h"

namespace kst {

namespace {

// Keeps the open container files in one table of slots shared by the whole process, and gives
// layer records access to them by number, which is the slot index plus one. Opening a name already
// in the table raises its reference count; otherwise a slot is filled with count 1 and the file is
// opened, the slot being emptied again on failure. A record takes one reference when opened or
// copied and gives it back on closing, and the last one destroys the file. Matrix files are
// created, opened and destroyed through an installed function table, which must be in place before
// the first matrix is opened.
size_t BoundedLength(const char16_t* name) {
  size_t n = 0;
  while (n <= size_t(TRmfList::kMaxName) && name[n]) ++n;
  return n;
}

MatrixFileAccess gMatrixFiles;

}  // namespace

// Entries are destroyed through the table installed at that moment, so it has to stay in place as
// long as matrices are open.
void InstallMatrixFileAccess(const MatrixFileAccess& access) { gMatrixFiles = access; }
const MatrixFileAccess& MatrixFiles() { return gMatrixFiles; }

TRmfList& TRmfList::Instance() {
  // The list is not deleted, so a record destroyed during static destruction can still release its
  // file through it.
  static TRmfList* list = new TRmfList();  // lives to process exit
  return *list;
}

// Takes no lock itself: the caller must hold lock_ until it has used the number, or the slot could
// change in between. Emptied slots are skipped and letter case is ignored.
int TRmfList::FindLocked(const char16_t* name) {
  if (!name) return 0;
  const size_t length = BoundedLength(name);
  // BoundedLength stops at kMaxName + 1, so a name of any greater length yields that value and is
  // refused here without being read to its end.
  if (length == 0 || length > size_t(kMaxName)) return 0;
  const std::u16string_view wanted(name, length);
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].Rmf && EqualNoCase(std::u16string_view(items_[i].Rmf->Name()), wanted)) return int(i + 1);
  }
  return 0;
}

int TRmfList::ItemByName(const char16_t* name) {
  CriticalLock lock(lock_);
  return FindLocked(name);
}

// Fills the first empty slot before growing the table: if file 2 of three has been closed, the
// next file gets number 2. A number kept after its last release may therefore come to mean another
// file. Open calls this with lock_ already held, so the lock must allow the same thread to enter
// twice.
int TRmfList::Append(const RMFITEM& item) {
  CriticalLock lock(lock_);
  for (size_t i = 0; i < items_.size(); ++i) {
    if (!items_[i].Rmf) {
      items_[i] = item;
      return int(i + 1);
    }
  }
  try {
    if (items_.size() == items_.capacity()) items_.reserve(items_.size() + 256);
    items_.push_back(item);
  } catch (const std::bad_alloc&) {
    // The item was not stored, so the caller still owns the file and has to destroy it.
    return 0;
  }
  return int(items_.size());
}

void TRmfList::Destroy(RMFITEM& item) {
  if (item.Kind == kRmfItemRaster) {
    TRst* rst = static_cast<TRst*>(item.Rmf);
    rst->Close();
    delete rst;
  } else if (gMatrixFiles.destroy) {
    gMatrixFiles.destroy(item.Rmf);
  }
  // The slot is emptied, not erased, because erasing would shift the numbers that other records
  // hold for later slots.
  item = RMFITEM{nullptr, 0, 0};
}

int TRmfList::Open(const char16_t* name, uint32_t mode, int kind, int) {
  CriticalLock lock(lock_);
  if (name) {
    // An over-long or empty name names no file the list can keep.
    const size_t length = BoundedLength(name);
    if (length == 0 || length > size_t(kMaxName)) return 0;
    // A file already in the table is shared as it stands; the mode and kind of this call are not
    // applied to it.
    if (int found = FindLocked(name)) {
      ++items_[size_t(found - 1)].Count;
      return found;
    }
  } else {
    return 0;
  }
  if (kind >= 1) {
    // All three functions are required before anything is created, since a matrix that fails to
    // open must also be destroyed.
    if (!gMatrixFiles.create || !gMatrixFiles.open || !gMatrixFiles.destroy) return 0;
    TRmf* matrix = gMatrixFiles.create();
    if (!matrix) {
      mapErrorMessageUn(60001, name);
      return 0;
    }
    const int number = Append(RMFITEM{matrix, 1, kRmfItemMatrix});
    if (!number) {
      // No slot exists yet, so the matrix is destroyed directly. Once it is in the list, a failure
      // goes through Destroy, which empties the slot too.
      gMatrixFiles.destroy(matrix);
      return 0;
    }
    if (!gMatrixFiles.open(matrix, name, mode)) {
      Destroy(items_[size_t(number - 1)]);
      return 0;
    }
    return number;
  }
  TRst* rst = new (std::nothrow) TRst();
  if (!rst) {
    mapErrorMessageUn(60001, name);
    return 0;
  }
  const int number = Append(RMFITEM{rst, 1, kRmfItemRaster});
  if (!number) {
    delete rst;
    return 0;
  }
  // On failure Destroy calls Close on the raster before deleting it, so TRst::Close has to cope
  // with a file whose opening did not succeed.
  if (!rst->Open(name, mode)) {
    Destroy(items_[size_t(number - 1)]);
    return 0;
  }
  return number;
}

void TRmfList::Close(int number) {
  CriticalLock lock(lock_);
  if (!InList(number)) return;
  RMFITEM& item = items_[size_t(number - 1)];
  if (!item.Rmf) return;
  // The test uses the count before the decrement: with 2 references it leaves 1 and returns, with
  // 1 it goes on to destroy the file.
  if (item.Count-- > 1) return;
  Destroy(item);
}

// Refuses empty slots and numbers outside the list, so a copied record ends up with no file
// instead of a number that stands for nothing.
int TRmfList::AddRef(int number) {
  CriticalLock lock(lock_);
  if (!InList(number) || !items_[size_t(number - 1)].Rmf) return 0;
  ++items_[size_t(number - 1)].Count;
  return 1;
}

// The lock is released on return, so the pointer is good only while the caller holds a reference
// to this number. An emptied slot gives null.
TRmf* TRmfList::GetRmf(int number) {
  CriticalLock lock(lock_);
  return InList(number) ? items_[size_t(number - 1)].Rmf : nullptr;
}

TRst* TRmfList::GetRst(int number) {
  CriticalLock lock(lock_);
  if (!InList(number)) return nullptr;
  const RMFITEM& item = items_[size_t(number - 1)];
  return item.Rmf && item.Kind == kRmfItemRaster ? static_cast<TRst*>(item.Rmf) : nullptr;
}

TMtr* TRmfList::GetMtr(int number) {
  CriticalLock lock(lock_);
  // A raster entry is never handed out as a matrix.
  if (!InList(number) || !gMatrixFiles.asMatrix) return nullptr;
  const RMFITEM& item = items_[size_t(number - 1)];
  return item.Rmf && item.Kind == kRmfItemMatrix ? gMatrixFiles.asMatrix(item.Rmf) : nullptr;
}

int TRmfList::ReferenceCount(int number) {
  CriticalLock lock(lock_);
  return InList(number) && items_[size_t(number - 1)].Rmf ? items_[size_t(number - 1)].Count : 0;
}

int TRmfList::GetRmfOnServer(intptr_t link) {
  CriticalLock lock(lock_);
  // Zero stands for no connection, so it is not searched for.
  if (!link) return 0;
  for (const RMFITEM& item : items_) {
    if (item.Rmf && item.Rmf->GetServerHandle() == link) return 1;
  }
  return 0;
}

int TRmfList::Count() {
  CriticalLock lock(lock_);
  // Counts slots, emptied ones included, which makes it the highest number in the list and not the
  // number of open files.
  return int(items_.size());
}

// Brings a longitude in radians into -pi..pi in place, both ends allowed, and checks that the
// latitude lies within a quarter turn of the equator. A longitude of 3.5 pi becomes 1.5 pi and
// then -0.5 pi. When the answer is false the longitude is left unchanged. The finite test has to
// come first, since subtracting turns from an infinite value would never end.
bool GeoidLongitude(double latitude, double& longitude) {
  constexpr double kPi = 3.14159265358979323846;
  if (!std::isfinite(latitude) || !std::isfinite(longitude)) return false;
  if (latitude < -kPi / 2 || latitude > kPi / 2) return false;
  // Whole turns of a large value go by remainder, so the steps below stay
  // few.
  if (std::fabs(longitude) > 64 * kPi) longitude = std::fmod(longitude, 2 * kPi);
  while (longitude < -kPi) longitude += 2 * kPi;
  while (longitude > kPi) longitude -= 2 * kPi;
  return true;
}

// ---- Layer chain records ----------------------------------------------------------------

RMFCHAIN::RMFCHAIN() = default;

RMFCHAIN::~RMFCHAIN() { Close(); }

// The index is unsigned, so a negative argument arrives as a large number and also gives 0.
int RMFCHAIN::CheckColorView(unsigned int i) const { return i > 255 ? 0 : ColorView[i]; }

// The chain heads and the layer-matrix records are out of line, so the
// library exports their members for hosts.
CHAININFO::CHAININFO() = default;
CHAININFO::CHAININFO(const CHAININFO&) = default;
CHAININFO& CHAININFO::operator=(const CHAININFO&) = default;
CHAININFO::~CHAININFO() = default;

RMFCHAIN* CHAININFO::Find(int n) const {
  if (n < 1 || n > Count) return nullptr;
  RMFCHAIN* r = Chain;
  for (int i = 1; r && i < n; ++i) r = r->Next;
  return r;
}

MTLCHAIN::MTLCHAIN() = default;
MTLCHAIN::MTLCHAIN(const MTLCHAIN&) = default;
MTLCHAIN& MTLCHAIN::operator=(const MTLCHAIN&) = default;
MTLCHAIN::~MTLCHAIN() = default;

// The copy takes over Next and Prev as well, so it points into the source's chain although no
// neighbour points back to it. Number becomes 0 if the reference cannot be taken.
RMFCHAIN::RMFCHAIN(const RMFCHAIN& other)
    : Next(other.Next),
      Prev(other.Prev),
      NameKey(other.NameKey),
      View(other.View),
      ViewOrder(other.ViewOrder),
      MaskType(other.MaskType),
      FrameElements(other.FrameElements),
      FrameMeters(other.FrameMeters),
      FrameDocMeters(other.FrameDocMeters),
      Scale(other.Scale),
      Precision(other.Precision),
      ElementX(other.ElementX),
      ElementY(other.ElementY),
      ScaleRatio(other.ScaleRatio),
      ScaleTop(other.ScaleTop),
      ScaleBottom(other.ScaleBottom),
      VisibleColorCount(other.VisibleColorCount),
      Colors(other.Colors),
      ValueKind(other.ValueKind),
      Shadow(other.Shadow),
      Number(TRmfList::Instance().AddRef(other.Number) ? other.Number : 0) {
  std::copy(other.ColorView, other.ColorView + 256, ColorView);
}

// The links are overwritten too, so assigning to a record that sits in a chain replaces its
// neighbours with those of the source.
RMFCHAIN& RMFCHAIN::operator=(const RMFCHAIN& other) {
  if (this == &other) return *this;
  // The new reference is taken before the old one goes, so assigning a
  // record that holds the same file never closes it.
  const int number = TRmfList::Instance().AddRef(other.Number) ? other.Number : 0;
  Close();
  Next = other.Next;
  Prev = other.Prev;
  NameKey = other.NameKey;
  View = other.View;
  ViewOrder = other.ViewOrder;
  MaskType = other.MaskType;
  FrameElements = other.FrameElements;
  FrameMeters = other.FrameMeters;
  FrameDocMeters = other.FrameDocMeters;
  Scale = other.Scale;
  Precision = other.Precision;
  ElementX = other.ElementX;
  ElementY = other.ElementY;
  ScaleRatio = other.ScaleRatio;
  ScaleTop = other.ScaleTop;
  ScaleBottom = other.ScaleBottom;
  VisibleColorCount = other.VisibleColorCount;
  std::copy(other.ColorView, other.ColorView + 256, ColorView);
  Colors = other.Colors;
  ValueKind = other.ValueKind;
  Shadow = other.Shadow;
  // Set after Close, which resets Number to 0.
  Number = number;
  return *this;
}

int RMFCHAIN::Open(const char16_t* name, uint32_t mode, int kind, int reserved) {
  // The old file is released first, so after a failed opening the record holds none. If this was
  // the last reference, opening the same name again loads the file anew.
  Close();
  Number = TRmfList::Instance().Open(name, mode, kind, reserved);
  return Number;
}

void RMFCHAIN::Close() {
  if (Number) TRmfList::Instance().Close(Number);
  // Clearing the number makes a second Close harmless, such as the one in the destructor after an
  // explicit close.
  Number = 0;
}

TRmf* RMFCHAIN::GetRmf() const { return Number ? TRmfList::Instance().GetRmf(Number) : nullptr; }
TRst* RMFCHAIN::GetRst() const { return Number ? TRmfList::Instance().GetRst(Number) : nullptr; }
TMtr* RMFCHAIN::GetMtr() const { return Number ? TRmfList::Instance().GetMtr(Number) : nullptr; }

int RMFCHAIN::SetView(int v) {
  switch (v) {
    case 0: View = 0; return 0;
    case 1: View = 1; Colors.SetIntensity(100); return 1;
    case -1: View = 1; return 1;
    case 2: View = 1; Colors.SetIntensity(80); return v;
    case 3: View = 1; Colors.SetIntensity(62); return v;
    case 4: View = 1; Colors.SetIntensity(37); return v;
    // For example, 5 gives 120 - 100 = 20 and 6 gives 0: the layer is then fully transparent while
    // View stays 1.
    default: View = 1; Colors.SetIntensity(std::max(0, 120 - 20 * v)); return v;
  }
}

int RMFCHAIN::IsRmfEdit() const {
  TRmf* rmf = GetRmf();
  if (!rmf || !rmf->IsRmfLocal()) return 0;
  return int(rmf->AccessMode() & 0x40000000u);
}

int RMFCHAIN::IsRmfView() const {
  TRmf* rmf = GetRmf();
  // Label 0 marks a header not yet read, so a sleeping layer whose header is known still answers
  // with its View.
  if (rmf && rmf->IsRmfSleep() && rmf->Label() == 0) return 0;
  return View;
}

uint32_t RMFCHAIN::UserLabel() const {
  TRmf* rmf = GetRmf();
  return rmf ? rmf->UserLabel() : 0;
}

int RMFCHAIN::ElementSize() const {
  TRmf* rmf = GetRmf();
  return rmf ? rmf->ElementSize() : 0;
}

int64_t RMFCHAIN::FileLength() const {
  TRmf* rmf = GetRmf();
  return rmf ? rmf->LongFileLength() : 0;
}

const char16_t* RMFCHAIN::GetName() const {
  TRmf* rmf = GetRmf();
  return rmf ? rmf->Name() : nullptr;
}

// The 0.0 given without a file cannot be told from a true height of zero, so callers who care must
// check GetRmf first.
double RMFCHAIN::MinHeightValue() const {
  TRmf* rmf = GetRmf();
  return rmf ? rmf->HeightUnitToMeter(rmf->Minimum()) : 0.0;
}

double RMFCHAIN::MaxHeightValue() const {
  TRmf* rmf = GetRmf();
  return rmf ? rmf->HeightUnitToMeter(rmf->Maximum()) : 0.0;
}

}  // namespace kst
