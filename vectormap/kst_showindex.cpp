// The show index table of a sheet.
#include "vectormap/kst_showindex.h"

#include <cstring>

#include "classifier/kst_maprsc.h"
#include "foundation/kst_prepare_file.h"
#include "platform/kst_file.h"

namespace kst {

namespace {

// Localization and layer of a 48-byte object head: the word at byte 8
// holds the localization in bits 0-3 and the layer in bits 8-15.
void HeadPlace(const FVSPR* head, int* local, int* layer) {
  // The copy needs no alignment of head. A word of 0x0502 gives localization 2 and layer 5; the
  // layer is the high byte, so it stays within 0 to 255 and can index a row without a further
  // check.
  uint16_t word;
  std::memcpy(&word, reinterpret_cast<const char*>(head) + 8, sizeof word);
  *local = word & 0xF;
  *layer = word >> 8;
}

// The row of a localization: lines, areas and points have one.
bool HasRow(int local) { return local >= 0 && local <= 2; }

}  // namespace

TShowIndexTable::~TShowIndexTable() {
  if (file_) CloseFile(file_);
}

void TShowIndexTable::Init() {
  if (file_) CloseFile(file_);
  file_ = 0;
  image_.reset();
  state_ = 0;
  changes_ = 0;
}

void TShowIndexTable::Write() {
  size_t done = 0;
  if (file_ && image_ && changes_) WriteFileAt(file_, 0, image_.get(), sizeof *image_, &done);
  changes_ = 0;
}

void TShowIndexTable::Close() {
  if (file_) {
    Write();
    CloseFile(file_);
    file_ = 0;
  }
  image_.reset();
  state_ = 0;
  changes_ = 0;
}

void TShowIndexTable::Adjust() {
  if (file_) Write();
}

int TShowIndexTable::Open(const char16_t* name, int objectCount) {
  Close();
  if (!name || !*name) return 0;
  file_ = OpenTheFileUn(name, 0, kShareReadWrite, kOpenExisting);
  if (!file_) {
    state_ = -1;
    return 0;
  }
  image_ = std::make_unique<SHOWINDEXFILE>();
  size_t done = 0;
  bool read = ReadFileAt(file_, 0, image_.get(), sizeof *image_, &done) && done == sizeof *image_;
  const SHOWINDEXFILE& t = *image_;
  if (read && t.Ident == kShowIndexIdent && t.Version == kShowIndexVersion &&
      (t.LastNumber == 0 || int64_t(t.LastNumber) == objectCount)) {
    state_ = 1;
    return 1;
  }
  // Out of step with its sheet: dropped, to be made anew.
  changes_ = 0;
  // With changes_ at 0 Close writes nothing, and the handle is closed before the file is deleted.
  // Close also sets state_ to 0, so the -1 has to come after it.
  Close();
  DeleteFile(name);
  state_ = -1;
  return 0;
}

int TShowIndexTable::Create(const char16_t* name) {
  Close();
  if (!name || !*name) return 0;
  DeleteFile(name);
  file_ = OpenTheFileUn(name, 0, kShareReadWrite, kCreateAlways);
  if (!file_) file_ = OpenTheFileUn(name, 0, kShareReadWrite, kOpenAlways);
  if (!file_) {
    state_ = -1;
    return 0;
  }
  // make_unique clears the structure, so LastNumber and the rows start at 0 and only the fixed
  // fields need filling in.
  image_ = std::make_unique<SHOWINDEXFILE>();
  image_->Ident = kShowIndexIdent;
  image_->Length = kShowIndexLength;
  image_->Version = kShowIndexVersion;
  image_->Reserve = 64;
  return 0;
}

int TShowIndexTable::GetLastNumber(const FVSPR* head, const TMapRsc* rsc) const {
  if (state_ != 1 || !image_ || !head) return 0;
  int local, layer;
  HeadPlace(head, &local, &layer);
  if (!HasRow(local)) return 0;
  const uint32_t* row = image_->Last[local];
  if (row[layer]) return int(row[layer]);
  int position = rsc ? rsc->GetSegmentOrderIndex(layer) : 0;
  if (position < 1) return 0;
  // Order positions count from 1. For a layer at position 4 without an entry, positions 3, 2 and 1
  // are tried in turn and the first non-zero entry wins. A null rsc never gets here, since
  // position is then 0.
  for (int p = position - 1; p >= 1; --p) {
    int before = rsc->GetSegmentByOrderIndex(p);
    if (before >= 0 && before < kShowIndexLayers && row[before]) return int(row[before]);
  }
  return -1;
}

int TShowIndexTable::SetIndex(const FVSPR* head, int number) {
  if (!image_ || !head || number < 1) return 0;
  int local, layer;
  HeadPlace(head, &local, &layer);
  if (!HasRow(local)) return 0;
  image_->Last[local][layer] = uint32_t(number);
  // LastNumber follows the latest call, whatever its row. Open compares it with the object count,
  // so the last object recorded before a save must be the one whose number equals that count, or
  // the table is dropped.
  image_->LastNumber = uint32_t(number);
  image_->Modify++;
  changes_++;
  return 1;
}

}  // namespace kst
