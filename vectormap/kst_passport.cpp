// Reading and writing the map passport of a storage.
#include <algorithm>
#include <cstring>

#include "foundation/kst_codepage.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "platform/kst_time.h"
#include "vectormap/kst_mapstorage.h"
#include "vectormap/kst_passport_lock.h"

namespace kst {

namespace {

// A text field of fixed width, cut to its last allowed character.
template <size_t N>
std::string_view Field(const char (&text)[N]) {
  // strnlen stops at N, so a field filled to its last character without a terminator still gives a
  // view that stays inside the array. The view points into the field and must not outlive a change
  // of it.
  return std::string_view(text, strnlen(text, N));
}

void Terminate(char* text, size_t at) { text[at] = 0; }
void Terminate(char16_t* text, size_t at) { text[at] = 0; }

// UTF-16 copy of an 8-bit name, cut to max characters.
void PutWide(char16_t* to, std::string_view from, size_t max) {
  // The target needs room for max + 1 characters, since the terminator goes behind the cut text: a
  // limit of 231 needs an array of 232.
  std::u16string w = AnsiToUtf16(from);
  if (w.size() > max) w.resize(max);
  std::memcpy(to, w.data(), w.size() * 2);
  to[w.size()] = 0;
}

// The name of a file without folder and extension.
std::string_view BareName(std::string_view path) {
  // The folder goes first, so that a dot in a folder name is not taken for the extension. Only the
  // last dot counts: "maps.old\N37.01.hdr" gives "N37.01".
  size_t slash = path.find_last_of("\\/");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  size_t dot = path.rfind('.');
  if (dot != std::string_view::npos) path = path.substr(0, dot);
  return path;
}

bool HasExtension(std::string_view text, std::string_view tail) {
  // The length test comes first because the subtraction would wrap around for a text shorter than
  // the tail.
  return text.size() >= tail.size() && SameNameNoCase(text.substr(text.size() - tail.size()), tail);
}


}  // namespace

// ---- Reading ------------------------------------------------------------------

int TMapStorage::ReadPasp(int mode, int reserved) {
  // The checks work on a copy, so a refused passport leaves head_ as it was. Mode 0 checks the
  // head already held, any other mode reads it first, and -1 also bypasses the local cache. The
  // result is 0 on failure, 1 when the sheet records were reread in place, and -1 when the lists
  // were allocated anew.
  PASSPORTHEAD head = head_;
  if (mode != 0) {
    std::memset(&head, 0, sizeof head);
    head.Register.Length = 208;
    head.Count = 1;
    // A map whose link works from its local cache reads the copy kept there.
    const bool cached = cacheOnly_ && mode != -1;
    if (cached ? !ReadCachedPassport(&head) : ReadPaspBytes(0, &head, kHeadSize) != static_cast<int>(kHeadSize)) {
      ErrorMessage(60003, name_.c_str());
      return 0;
    }
  }
  // The texts come from the file and may lack a terminator; they are closed before the conversion
  // and the name copies below use them.
  Terminate(head.RscName, 259);
  Terminate(head.Register.Name, 31);
  // The version is tested before the signature, so that a head with the right signature and this
  // marker gets its own error code instead of the general one.
  if (head.Version < kPassportVersion || head.Version > kPassportVersionGeo) {
    uint16_t marker;
    std::memcpy(&marker, &head.Register, 2);
    ErrorMessage(head.Signature == kPassportSignature && marker == 0x450 ? 60030 : 60005, name_.c_str());
    return 0;
  }
  if (head.Signature != kPassportSignature || head.Mark != kPassportMark) {
    ErrorMessage(60005, name_.c_str());
    return 0;
  }
  if (head.Register.Length == 0) head.Register.Length = 208;
  if (head.CodePage == 1) Koi82Win(head.Register.Name, 32);
  if (head.Count <= 0) {
    ErrorMessage(60005, name_.c_str());
    return 0;
  }
  // A count above the limit is not refused: the passport is read as one of a single sheet, which
  // also bounds the sizes computed from the count below.
  if (head.Count > kMaxPassportSheets) head.Count = 1;

  int result = -1;
  // head_ has to be replaced before the sheets are read, because ReadSheetsPasp takes the record
  // offset and the code page from it. The old head is put back when the sheets cannot be had.
  PASSPORTHEAD old = head_;
  head_ = head;
  // With an unchanged sheet count the records are overwritten where they stand, so the list is not
  // allocated again.
  if (mode == -1 && static_cast<size_t>(head.Count) == sheets_.size()) {
    if (!ReadSheetsPasp(1)) {
      head_ = old;
      return 0;
    }
    result = 1;
  } else {
    if (!AllocateLists(head.Count)) {
      head_ = old;
      return 0;
    }
    // With 0 no record is read here; the call only closes the texts and resets the working fields
    // of what the lists already hold.
    ReadSheetsPasp(0);
  }

  // The sheet-names record.
  const uint32_t n = static_cast<uint32_t>(head_.Count);
  const uint32_t length = SheetNamesLength(n);
  bool accepted = false;
  try {
    if (names_.size() != length) names_.assign(length, 0);
  } catch (const std::bad_alloc&) {
    // Without memory for the names the passport still opens. GetSheetNames then answers null for
    // every sheet, and its callers skip the wide names.
    names_.clear();
    return result;
  }
  // The stored record is taken only when its length is exactly that for the present sheet count
  // and all of it could be read. Otherwise it is built anew from the 8-bit names.
  if (head_.NamesOffset != 0 && head_.NamesLength == length &&
      ReadPaspBytes(head_.NamesOffset, names_.data(), static_cast<int>(length)) == static_cast<int>(length)) {
    auto* front = reinterpret_cast<SHEETNAMESHEAD*>(names_.data());
    Terminate(front->RscName, 255);
    Terminate(front->MapName, 255);
    // Every sheet's names are terminated, not only the first sheet's.
    for (uint32_t i = 1; i <= n; ++i) {
      SHEETNAMEITEM* item = GetSheetNames(static_cast<int>(i));
      Terminate(item->Nomenclature, 231);
      Terminate(item->SheetName, 231);
      Terminate(item->FileName, 231);
    }
    accepted = front->Signature == kSheetNamesSignature;
  }
  if (!accepted) BuildNamesRecord(n);
  bool filled = !accepted;
  for (uint32_t i = 1; i <= n; ++i) FillSheetNamesGaps(static_cast<int>(i), &filled);
  // The record is written back only when something was built or filled in. A storage that is not
  // open for editing keeps the result in memory, as SavePaspNames refuses it.
  if (filled) SavePaspNames();
  return result;
}

bool TMapStorage::BuildNamesRecord(uint32_t n) {
  // Clearing the old bytes before the resize leaves every sheet item empty, whatever a partial
  // read put there, and FillSheetNamesGaps fills only empty names.
  std::fill(names_.begin(), names_.end(), 0);
  names_.resize(SheetNamesLength(n), 0);
  auto* front = reinterpret_cast<SHEETNAMESHEAD*>(names_.data());
  front->Signature = kSheetNamesSignature;
  front->Length = SheetNamesLength(n);
  PutWide(front->RscName, Field(head_.RscName), 255);
  PutWide(front->MapName, Field(head_.Register.Name), 255);
  return true;
}

void TMapStorage::FillSheetNamesGaps(int sheet, bool* filled) {
  // Names already present are kept. The flag is only ever set, never cleared, so one flag can
  // gather the outcome over several sheets.
  SHEETNAMEITEM* item = GetSheetNames(sheet);
  SHEETDESC* desc = GetListDesc(sheet);
  if (!item || !desc) return;
  if (!item->SheetName[0] && desc->Register.ListName[0]) {
    PutWide(item->SheetName, Field(desc->Register.ListName), 231);
    *filled = true;
  }
  if (!item->Nomenclature[0] && desc->Register.Nomenclature[0]) {
    PutWide(item->Nomenclature, Field(desc->Register.Nomenclature), 231);
    *filled = true;
  }
  if (!item->FileName[0]) {
    std::string_view bare = BareName(Field(desc->HeadFile));
    if (!bare.empty()) {
      PutWide(item->FileName, bare, 231);
      *filled = true;
    }
  }
}

int TMapStorage::ReadSheetsPasp(int reread) {
  for (size_t i = 0; i < sheets_.size(); ++i) {
    SHEETDESC& d = sheets_[i];
    if (reread) {
      // Both parts are widened to 64 bits before the multiplication and the sum, so the position
      // cannot overflow 32 bits.
      int64_t at = static_cast<int64_t>(head_.SheetOffset) + static_cast<int64_t>(i) * kSheetRecordSize;
      if (ReadPaspBytes(at, &d, kSheetRecordSize) != static_cast<int>(kSheetRecordSize)) {
        ErrorMessage(60003, name_.c_str());
        return 0;
      }
    }
    Terminate(d.HeadFile, 263);
    Terminate(d.MetricFile, 263);
    Terminate(d.SemanticsFile, 263);
    Terminate(d.GraphicsFile, 263);
    Terminate(d.Register.Nomenclature, 31);
    Terminate(d.Register.ListName, 31);
    Terminate(d.Register.FileName, 259);
    // The number follows from the place in the list, not from the stored value: the first record
    // is always sheet 1, as GetListDesc expects.
    d.Number = static_cast<int32_t>(i + 1);
    d.FrameObject = 0;
    d.ErrorBits = 0;
    if (head_.CodePage == 1) {
      Koi82Win(d.Register.Nomenclature, 32);
      Koi82Win(d.Register.ListName, 32);
    }
  }
  return 1;
}

// ---- Writing ------------------------------------------------------------------

// Places the sheet-names record (and the code table behind it when the
// record would reach it) into the image of the passport, and records their
// places in the head copy. 1, or 0 without a record.
int TMapStorage::PlaceNamesRecord(std::vector<uint8_t>* image) {
  if (names_.size() < kSheetNamesFront) return 0;
  const uint32_t n = static_cast<uint32_t>(head_.Count);
  const uint32_t at = SheetNamesOffset(n);
  const uint32_t length = static_cast<uint32_t>(names_.size());
  // A table that begins before the end of the record has to give way. With the record at 1000, 500
  // bytes long, and the table at 1200, the end 1500 lies beyond 1200 and the table moves.
  if (head_.ExcodeOffset != 0 && at + length > head_.ExcodeOffset) {
    // Move the code table behind the record, its bytes unchanged.
    std::vector<uint8_t> table(head_.ExcodeLength);
    bool read = head_.ExcodeLength >= kCodeTableHeader &&
                ReadPaspBytes(head_.ExcodeOffset, table.data(), static_cast<int>(table.size())) ==
                    static_cast<int>(table.size());
    uint32_t to = CodeTableOffset(n);
    // The new place must lie clear of the record. If it does not, or the table could not be read
    // whole, the head stops naming a table.
    if (read && to >= at + length) {
      if (image->size() < to + table.size()) image->resize(to + table.size(), 0);
      std::memcpy(image->data() + to, table.data(), table.size());
      head_.ExcodeOffset = to;
    } else {
      head_.ExcodeOffset = 0;
      head_.ExcodeLength = 0;
    }
  }
  if (image->size() < at + length) image->resize(at + length, 0);
  std::memcpy(image->data() + at, names_.data(), length);
  head_.NamesOffset = at;
  head_.NamesLength = length;
  return 1;
}

int TMapStorage::Save(int raise) {
  if (!IsActive() || !IsEdit()) return 0;
  // The passport lock, not the storage lock: a writer saves while it holds
  // a sheet lock.
  CriticalLock hold(passportLock_);
  // Taken before the counter and the offsets change, so that a failed save can undo all of them at
  // once.
  PASSPORTHEAD before = head_;
  // Other processes that share the passport save it too: the head is
  // rewritten under a lock on its first four bytes, and the map state
  // counter is raised from the larger of the stored and the held value.
  PassportLock guard(LocalPassport() ? passport_ : 0);
  if (raise) {
    int32_t stored = 0;
    size_t got = 0;
    // With 7 held and 9 stored the counter becomes 10; with 7 held and 5 stored it becomes 8. It
    // thus passes both values.
    if (LocalPassport() && ReadFileAt(passport_, 20, &stored, 4, &got) && got == 4 && stored > head_.MapState)
      head_.MapState = stored;
    ++head_.MapState;
  }
  const uint32_t n = static_cast<uint32_t>(head_.Count);
  // The whole passport is laid out in memory and written in one transfer:
  // a head never counts sheets whose records were not written with it.
  // The old bytes are kept as far as the parts reach (records, names and
  // code table at their new or present places), not past them.
  std::vector<uint8_t> old;
  const int64_t originalSize = LocalPassport() ? FileSize(passport_) : 0;
  if (LocalPassport()) {
    // The reach is the furthest end of any part, at its new or its present place. The file size
    // then limits it, so a damaged offset cannot ask for more than the file holds.
    uint64_t reach = static_cast<uint64_t>(SheetNamesOffset(n)) + names_.size();
    reach = std::max<uint64_t>(reach, static_cast<uint64_t>(CodeTableOffset(n)) + head_.ExcodeLength);
    if (head_.ExcodeOffset) reach = std::max<uint64_t>(reach, uint64_t(head_.ExcodeOffset) + head_.ExcodeLength);
    if (head_.NamesOffset) reach = std::max<uint64_t>(reach, uint64_t(head_.NamesOffset) + head_.NamesLength);
    int64_t size = std::min<int64_t>(originalSize, static_cast<int64_t>(reach));
    if (size > 0) {
      old.resize(static_cast<size_t>(size));
      size_t done = 0;
      ReadFileAt(passport_, 0, old.data(), old.size(), &done);
      old.resize(done);
    }
  }
  std::vector<uint8_t> image(kHeadSize + static_cast<size_t>(n) * kSheetRecordSize, 0);
  // The old bytes serve as the base only when they go beyond the head and sheet records; those two
  // are written over them below.
  if (LocalPassport() && old.size() > image.size()) image = old;
  // This has to come before the head is copied into the image, because it changes the names and
  // code table offsets in head_.
  if (n > 0 && !names_.empty()) PlaceNamesRecord(&image);
  head_.SheetOffset = kHeadSize;
  std::memcpy(image.data(), &head_, kHeadSize);
  if (n > 0 && sheets_.size() >= n) std::memcpy(image.data() + kHeadSize, sheets_.data(), n * kSheetRecordSize);
  bool ok;
  if (LocalPassport()) {
    size_t done = 0;
    ok = WriteFileAt(passport_, 0, image.data(), image.size(), &done) && done == image.size();
    if (!ok) {
      // Put back what the file held, so that it opens with its old content.
      size_t put = 0;
      if (!old.empty()) WriteFileAt(passport_, 0, old.data(), old.size(), &put);
      // A failed write may have lengthened the file. Restoring the size cuts that off: a file of
      // 5000 bytes grown to 6000 is 5000 again.
      if (originalSize >= 0) SetFileSize(passport_, static_cast<uint64_t>(originalSize));
    }
  } else {
    ok = WritePaspBytes(0, image.data(), static_cast<int>(image.size())) == static_cast<int>(image.size());
    // For a passport inside this storage the bytes count as saved only when its own Save succeeds
    // too.
    if (ok && sitxActive_) ok = sitx_.Save(0) != 0;
  }
  if (!ok) {
    head_ = before;
    ErrorMessage(60004, name_.c_str());
    return 0;
  }
  dirty_ = 0;
  return 1;
}

int TMapStorage::SavePaspNames() {
  // Only the names and a displaced code table are written here. The new offsets stand in head_
  // alone until Save writes the head.
  if (names_.size() < kSheetNamesFront || !IsEdit()) return 0;
  const uint32_t n = static_cast<uint32_t>(head_.Count);
  const uint32_t at = SheetNamesOffset(n);
  const uint32_t length = static_cast<uint32_t>(names_.size());
  if (head_.ExcodeOffset != 0 && at + length > head_.ExcodeOffset) {
    // The table is moved only when it lies within the file (a routed
    // passport: within 64 MiB); a damaged length allocates nothing.
    const uint64_t reach = uint64_t(head_.ExcodeOffset) + head_.ExcodeLength;
    const bool fits = LocalPassport() ? reach <= uint64_t(std::max<int64_t>(FileSize(passport_), 0))
                                      : head_.ExcodeLength <= (64u << 20);
    std::vector<uint8_t> table(fits ? head_.ExcodeLength : 0);
    uint32_t to = CodeTableOffset(n);
    // The conditions run from left to right, so the table is written only after it was read whole.
    // It must be moved before the names are written, since they may cover its old place.
    bool moved = fits && head_.ExcodeLength >= kCodeTableHeader && to >= at + length &&
                 ReadPaspBytes(head_.ExcodeOffset, table.data(), static_cast<int>(table.size())) ==
                     static_cast<int>(table.size()) &&
                 WritePaspBytes(to, table.data(), static_cast<int>(table.size())) == static_cast<int>(table.size());
    head_.ExcodeOffset = moved ? to : 0;
    if (!moved) head_.ExcodeLength = 0;
  }
  if (WritePaspBytes(at, names_.data(), static_cast<int>(length)) == static_cast<int>(length)) {
    head_.NamesOffset = at;
    head_.NamesLength = length;
  }
  return 1;
}

int TMapStorage::SaveExcodeTable(const void* header, const void* data, int length) {
  if (!header || length < 0 || (length > 0 && !data) || !IsEdit()) return 0;
  // The place depends on the sheet count alone and is the same one the names record moves a table
  // to. length counts the data without the header, while the head stores both together; 0 writes
  // just the header.
  const uint32_t at = CodeTableOffset(static_cast<uint32_t>(head_.Count));
  head_.ExcodeOffset = at;
  head_.ExcodeLength = static_cast<uint32_t>(length) + kCodeTableHeader;
  dirty_ = 1;
  bool ok = WritePaspBytes(at, header, kCodeTableHeader) == static_cast<int>(kCodeTableHeader) &&
            (length == 0 || WritePaspBytes(at + kCodeTableHeader, data, length) == length);
  if (!ok) {
    head_.ExcodeOffset = 0;
    head_.ExcodeLength = 0;
    return 0;
  }
  return 1;
}

// ---- Sheet records ---------------------------------------------------------------

int TMapStorage::ListRegister(int sheet, const LISTREGISTER* reg, const SHEETNAMEITEM* names) {
  SHEETDESC* d = GetListDesc(sheet);
  if (!reg || !d) return 0;
  // The descriptor is cleared before reg is copied, so reg must not point into it.
  std::memset(d, 0, sizeof *d);
  d->Signature = kSheetSignature;
  SYSTEMTIME now;
  GetLocalTime(now);
  // Year times 10000 and month times 100 set the parts side by side as the digits YYYYMMDD.
  std::snprintf(d->Date, sizeof d->Date, "%08d", now.wYear * 10000 + now.wMonth * 100 + now.wDay);
  d->Number = sheet;
  d->Register = *reg;
  d->Register.Length = 544;
  dirty_ = 1;

  const int place = head_.Register.RealPlace;
  if (place > 0) {
    // The loop treats X1 as the first of eight doubles that follow one another in the register.
    double* corners = &d->Register.X1;
    for (int i = 0; i < 8; ++i) corners[i] = 0;
  } else if (place < 0 || head_.Precision == 2 || head_.Precision == 4) {
    MoveZeroPoint(0, 0);
  } else {
    // The margin is a fiftieth of the scale: at 1000000 it is 20000, and a corner at 6000000 gives
    // 5980000. Sheet 1 sets the zero point outright, and later sheets can only lower it, so sheet
    // 1 has to be registered first.
    double m = head_.Register.Scale / 50;
    double x = d->Register.X1 - m, y = d->Register.Y1 - m;
    if (sheet == 1) MoveZeroPoint(x, y);
    else MoveZeroPoint(std::min(head_.ZeroX, x), std::min(head_.ZeroY, y));
  }

  // Base name of the sheet files.
  std::string_view file = Field(reg->FileName);
  if (!file.empty() && (file[0] == '\\' || file[0] == '/')) file.remove_prefix(1);
  size_t slash = file.find_last_of("\\/");
  if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
  for (std::string_view ext : {".sitx", ".sit", ".map"})
    if (HasExtension(file, ext)) {
      file.remove_suffix(ext.size());
      break;
    }
  std::string base(file);
  std::memset(d->Register.FileName, 0, sizeof d->Register.FileName);
  CopyToBuffer(d->Register.FileName, sizeof d->Register.FileName, base);
  char* files[4] = {d->HeadFile, d->MetricFile, d->SemanticsFile, d->GraphicsFile};
  static const char* const kSheetExt[4] = {".hdr", ".dat", ".sem", ".gra"};
  static const char* const kPlaceExt[4] = {".shd", ".sda", ".sse", ".sgr"};
  for (int i = 0; i < 4; ++i) {
    // With sitx all four parts carry one name, "N37.sitx". Otherwise the place kind picks the set:
    // "N37.hdr" and its companions for 0, "N37.shd" and its companions for the rest.
    std::string full = base + (sitxActive_ ? ".sitx" : place == 0 ? kSheetExt[i] : kPlaceExt[i]);
    CopyToBuffer(files[i], 264, full);
  }
  SHEETNAMEITEM* item = GetSheetNames(sheet);
  if (item) {
    // Given names replace the whole item. Without them the gaps are filled from the register and
    // the head file name, so this must follow the loop above.
    if (names) {
      *item = *names;
    } else {
      bool filled = false;
      FillSheetNamesGaps(sheet, &filled);
    }
  }
  return 1;
}

void TMapStorage::CheckSiteNames() {
  if (head_.Register.RealPlace == 0 || head_.Count < 1) return;
  SHEETDESC* d = GetListDesc(1);
  if (!d) return;
  // The map's name wins: it overwrites the name of sheet 1, and only an empty map name is taken
  // from the sheet. The nomenclature and the wide names are filled just where they are empty.
  if (head_.Register.Name[0]) {
    CopyToBuffer(d->Register.ListName, 32, Field(head_.Register.Name));
    if (!d->Register.Nomenclature[0]) CopyToBuffer(d->Register.Nomenclature, 32, Field(head_.Register.Name));
  } else if (d->Register.ListName[0]) {
    CopyToBuffer(head_.Register.Name, 32, Field(d->Register.ListName));
    if (!d->Register.Nomenclature[0]) CopyToBuffer(d->Register.Nomenclature, 32, Field(d->Register.ListName));
  }
  SHEETNAMEITEM* item = GetSheetNames(1);
  if (item) {
    if (!item->SheetName[0]) PutWide(item->SheetName, Field(d->Register.ListName), 231);
    if (!item->Nomenclature[0]) PutWide(item->Nomenclature, Field(d->Register.Nomenclature), 231);
  }
}

int TMapStorage::GetPrecision() const {
  // With a nonzero place kind the answer is 4 or 2, whatever else is stored: a stored 0 gives 2.
  if (head_.Register.RealPlace != 0) return head_.Precision == 4 ? 4 : 2;
  return head_.Precision;
}

int TMapStorage::RscState(int state) {
  // An unchanged state does not mark the passport for saving.
  if (head_.RscState != state) {
    head_.RscState = state;
    dirty_ = 1;
  }
  return state;
}

int TMapStorage::SetMapDatum(const DATUMPARAM& datum) {
  if (IsHidePassport()) return 0;
  head_.Datum = datum;
  dirty_ = 1;
  return 1;
}

int TMapStorage::SetEllipsoidParameters(const ELLIPSOIDPARAM& ellipsoid) {
  if (IsHidePassport()) return 0;
  head_.Ellipsoid = ellipsoid;
  dirty_ = 1;
  return 1;
}

int TMapStorage::SetLocalTransformationParm(int type, const LOCALTRANSFORM* parm) {
  if (IsHidePassport()) return 0;
  head_.LocalTransformation = static_cast<uint8_t>(type);
  // A null parm changes the type and keeps the parameters already held.
  if (parm) head_.Local = *parm;
  dirty_ = 1;
  return 1;
}

std::string TMapStorage::GetLogPathA() const { return Utf16ToAnsi(logPath_); }

int TMapStorage::EPSGCode(int code) {
  // The code is held twice in the head, and both places must stay equal.
  head_.EPSGCode = code;
  head_.Register.EPSGCode = code;
  dirty_ = 1;
  return code;
}

int TMapStorage::GetDataIdent(int sheet, char* buffer, int size) const {
  // The stored field is 32 bytes and may fill them all without a terminator, so the buffer needs
  // 33. Sheet 0 stands for the map itself.
  if (!buffer || size < 33) return 0;
  const char* from = nullptr;
  if (sheet == 0) {
    from = head_.DataIdent;
  } else {
    const SHEETNAMEITEM* item = const_cast<TMapStorage*>(this)->GetSheetNames(sheet);
    if (!item) return 0;
    from = item->DataIdent;
  }
  std::memcpy(buffer, from, 32);
  buffer[32] = 0;
  return 1;
}

int TMapStorage::SetDataIdent(int sheet, const char* text) {
  if (!text) return 0;
  char* to = nullptr;
  if (sheet == 0) {
    to = head_.DataIdent;
  } else {
    SHEETNAMEITEM* item = GetSheetNames(sheet);
    if (!item) return 0;
    to = item->DataIdent;
  }
  // Clearing first leaves no tail of a longer old text. A longer new text is cut to 32 characters,
  // and at exactly 32 no terminator is stored; GetDataIdent adds it.
  std::memset(to, 0, 32);
  std::memcpy(to, text, strnlen(text, 32));
  dirty_ = 1;
  return 1;
}

SHEETDESC* TMapStorage::GetListDesc(int sheet) {
  // The pointer leads into the sheet list and holds only until the list is allocated anew.
  if (sheet < 1 || static_cast<size_t>(sheet) > sheets_.size()) return nullptr;
  return &sheets_[static_cast<size_t>(sheet) - 1];
}

SHEETNAMEITEM* TMapStorage::GetSheetNames(int sheet) {
  if (sheet < 1) return nullptr;
  // Sheet 3 begins two items behind the front part. The whole item must fit into the record as it
  // stands, which also gives null while the record is empty.
  size_t at = kSheetNamesFront + static_cast<size_t>(sheet - 1) * kSheetNamesItem;
  if (at + kSheetNamesItem > names_.size()) return nullptr;
  return reinterpret_cast<SHEETNAMEITEM*>(names_.data() + at);
}

}  // namespace kst
