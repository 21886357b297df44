// The registers of a map storage: the map register with its datum and
// ellipsoid, its single fields, precision, and the registers and names of
// the sheets.
#include <algorithm>
#include <cstring>

#include "geodesy/kst_tables.h"
#include "geodesy/kst_translate.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "vectormap/kst_mapstorage.h"

namespace kst {

namespace {

// PutText writes the ending zero at index 231, so each sheet field it fills must hold at least 232
// characters.
constexpr size_t kSheetText = 231;

// What a storage with a hidden passport shows: the register of map type 19,
// no datum and the null ellipsoid.
const TMapRegister& DefaultRegister() {
  static const TMapRegister reg(19);
  return reg;
}
const DATUMPARAM kNoDatum{};
const ELLIPSOIDPARAM kNullEllipsoid{};

// Copies a UTF-16 text of at most max characters into a field and ends it.
void PutText(char16_t* to, const char16_t* from, size_t max) {
  size_t n = std::min(WideLength(from), max);
  std::memcpy(to, from, n * 2);
  to[n] = 0;
}

// True for an empty text or one whose first two characters are both blanks or control codes; " A"
// is not blank. The unsigned casts keep letters above 127 from comparing as negative and passing
// for blanks.
bool BlankStart(const char* text) {
  return text[0] == 0 || (static_cast<unsigned char>(text[0]) <= ' ' && static_cast<unsigned char>(text[1]) <= ' ');
}

}  // namespace

// Scale, DataProjection and HeightSystem read through this method instead of head_, so a hidden
// passport gives them the default register too. The cast gives both branches one pointer type.
const MAPREGISTEREX* TMapStorage::GetMapRegister() const {
  return IsHidePassport() ? static_cast<const MAPREGISTEREX*>(&DefaultRegister()) : &head_.Register;
}

const DATUMPARAM* TMapStorage::GetMapDatum() const { return IsHidePassport() ? &kNoDatum : &head_.Datum; }

const ELLIPSOIDPARAM* TMapStorage::GetEllipsoidParameters() const {
  return IsHidePassport() ? &kNullEllipsoid : &head_.Ellipsoid;
}

// Replaces register, ellipsoid and datum together, so that they describe the same system. Returns
// 0 and changes nothing for a null register or a hidden passport.
int TMapStorage::MapRegister(const MAPREGISTEREX* reg, const DATUMPARAM* datum, const ELLIPSOIDPARAM* ellipsoid) {
  if (!reg || IsHidePassport()) return 0;
  // Runs while head_ still holds the old register; after the next line only the new one is left.
  MoveZeroPoint(0, 0);
  head_.Register = *reg;
  head_.Register.Length = 208;
  if (head_.Register.Scale < 1) head_.Register.Scale = 2000;
  // The caller's ellipsoid counts only for the user kind. Any other kind is looked up, into a
  // cleared structure, so that no value of the previous ellipsoid remains.
  if (reg->EllipsoideKind == kUserEllipsoid && ellipsoid) {
    head_.Ellipsoid = *ellipsoid;
  } else {
    head_.Ellipsoid = ELLIPSOIDPARAM{};
    GetEllipsoidParam(reg->EllipsoideKind, head_.Ellipsoid);
  }
  // A datum is taken over with 3 or 7 parameters, or with 14 when DX is not 0. With Count 14 and
  // DX 0 the default for the ellipsoid and coordinate system is used.
  bool ownDatum = datum && (datum->Count == 3 || datum->Count == 7 || (datum->Count == 14 && datum->DX != 0));
  if (ownDatum) {
    head_.Datum = *datum;
  } else {
    head_.Datum = DATUMPARAM{};
    GetDefaultDatumParam(reg->EllipsoideKind, reg->CoordinateSystem, &head_.Datum);
  }
  char* name = head_.Register.Name;
  // The last byte is zeroed before strlen, which could otherwise run past the field. Trailing
  // spaces are then cut: "Map  " becomes "Map".
  name[sizeof head_.Register.Name - 1] = 0;
  for (size_t n = std::strlen(name); n > 0 && name[n - 1] == ' '; --n) name[n - 1] = 0;
  // Codes up to 2001, and so 0 as well, leave the code already in the head unchanged.
  if (reg->EPSGCode > 2001) head_.EPSGCode = reg->EPSGCode;
  dirty_ = 1;
  return 1;
}

// Fills whichever outputs are not null. The map register is filled before the sheet is looked up,
// so it is valid even when an unknown sheet makes the result 0.
int TMapStorage::ListToRegister(MAPREGISTEREX* reg, LISTREGISTER* sheetRegister, SHEETNAMES* names, int sheet) {
  if (reg) {
    if (IsHidePassport()) {
      *reg = DefaultRegister();
      // The real map name is shown even when the rest of the passport is hidden.
      std::memcpy(reg->Name, head_.Register.Name, sizeof reg->Name);
    } else {
      *reg = head_.Register;
    }
  }
  SHEETDESC* desc = GetListDesc(sheet);
  if (!desc) return 0;
  if (sheetRegister) {
    LISTREGISTER& r = desc->Register;
    bool repaired = false;
    // The repair changes the stored descriptor, not just the copy handed out. Nomenclature comes
    // first because the sheet name is taken from it: with both blank and the file name "n37", both
    // become "n37".
    if (BlankStart(r.Nomenclature)) {
      CopyToBuffer(r.Nomenclature, 32, std::string_view(r.FileName, strnlen(r.FileName, 31)));
      repaired = true;
    }
    if (BlankStart(r.ListName)) {
      CopyToBuffer(r.ListName, 32, std::string_view(r.Nomenclature, strnlen(r.Nomenclature, 31)));
      repaired = true;
    }
    if (repaired) dirty_ = 1;
    *sheetRegister = r;
  }
  if (names) {
    // A sheet without a names item leaves the caller's structure untouched, and the result is
    // still 1.
    if (const SHEETNAMEITEM* item = GetSheetNames(sheet)) std::memcpy(names, item, sizeof *names);
  }
  return 1;
}

// A scale below 1 reads as 10000, while the setter below stores 2000 for such a value.
int TMapStorage::Scale() const {
  int scale = GetMapRegister()->Scale;
  return scale < 1 ? 10000 : scale;
}

int TMapStorage::Scale(int scale) {
  dirty_ = 1;
  return head_.Register.Scale = scale < 1 ? 2000 : scale;
}

// Not const, because reading may correct the register: map types 1 and 14 with an axis meridian
// above 0 but no projection flag get the flag stored. A hidden passport is never corrected.
int TMapStorage::DataProjection() {
  MAPREGISTEREX& reg = head_.Register;
  if (!IsHidePassport() && (reg.MapType == 1 || reg.MapType == 14) && reg.DataProjection == 0 && reg.AxisMeridian > 0) {
    reg.DataProjection = 1;
    dirty_ = 1;
  }
  return GetMapRegister()->DataProjection;
}

// In a map of several sheets the value comes from the sheet's Count2. A single sheet, or a number
// outside the list, falls back to the map register.
int TMapStorage::HeightSystem(int sheet) const {
  if (head_.Count > 1 && sheet >= 1 && static_cast<size_t>(sheet) <= sheets_.size())
    return sheets_[static_cast<size_t>(sheet) - 1].Register.Count2;
  return GetMapRegister()->HeightSystem;
}

int TMapStorage::Name(const char* text) {
  if (!text) return 0;
  CopyToBuffer(head_.Register.Name, sizeof head_.Register.Name, text);
  if (names_.size() >= sizeof(SHEETNAMESHEAD)) {
    // The wide name is made from the field just filled, not from the argument, so both copies hold
    // the same text even where the field cut it.
    std::u16string wide = AnsiToUtf16(head_.Register.Name);
    PutText(reinterpret_cast<SHEETNAMESHEAD*>(names_.data())->MapName, wide.c_str(), 255);
  }
  dirty_ = 1;
  return 1;
}

// An empty wide name is filled from the register's name on first use. The pointer leads into
// names_, so it holds only until that buffer is resized or replaced.
const char16_t* TMapStorage::MainName() {
  if (names_.size() < sizeof(SHEETNAMESHEAD)) return u"";
  auto* front = reinterpret_cast<SHEETNAMESHEAD*>(names_.data());
  if (!front->MapName[0] && head_.Register.Name[0]) {
    std::u16string wide = AnsiToUtf16(std::string_view(head_.Register.Name, strnlen(head_.Register.Name, 32)));
    PutText(front->MapName, wide.c_str(), 255);
  }
  return front->MapName;
}

int TMapStorage::MainName(const char16_t* text) {
  if (!text) return 0;
  if (names_.size() >= sizeof(SHEETNAMESHEAD))
    PutText(reinterpret_cast<SHEETNAMESHEAD*>(names_.data())->MapName, text, 255);
  std::string ansi = Utf16ToAnsi(std::u16string_view(text, std::min<size_t>(WideLength(text), 255)));
  CopyToBuffer(head_.Register.Name, sizeof head_.Register.Name, ansi);
  dirty_ = 1;
  return 1;
}

SHEETNAMES* TMapStorage::SheetNames(int sheet) {
  if (sheet < 1 || sheet > head_.Count) return nullptr;
  return reinterpret_cast<SHEETNAMES*>(GetSheetNames(sheet));
}

// Only the texts that are not empty replace stored ones, so a caller can change one field and
// leave the rest zero. A valid sheet without a names item gives 1 with nothing stored.
int TMapStorage::SheetNames(int sheet, const SHEETNAMES* names) {
  if (!names || sheet < 1 || sheet > head_.Count) return 0;
  SHEETNAMEITEM* item = GetSheetNames(sheet);
  if (!item) return 1;
  const auto* from = reinterpret_cast<const SHEETNAMEITEM*>(names);
  SHEETNAMEITEM given;
  // The work is done on a copy, so the ending zeros can be set without writing into the caller's
  // constant structure.
  std::memcpy(&given, from, sizeof given);
  given.Nomenclature[255] = given.SheetName[255] = given.FileName[231] = 0;
  if (given.Nomenclature[0]) PutText(item->Nomenclature, given.Nomenclature, kSheetText);
  if (given.SheetName[0]) PutText(item->SheetName, given.SheetName, kSheetText);
  if (given.FileName[0]) PutText(item->FileName, given.FileName, kSheetText);
  if (given.DataIdent[0]) {
    // The field is cleared first, or the tail of a longer old identifier would stay behind a
    // shorter new one.
    std::memset(item->DataIdent, 0, sizeof item->DataIdent);
    std::memcpy(item->DataIdent, given.DataIdent, strnlen(given.DataIdent, sizeof given.DataIdent));
  }
  dirty_ = 1;
  return 1;
}

int TMapStorage::NameRSC(const char* text) {
  if (!text) return 0;
  CopyToBuffer(head_.RscName, sizeof head_.RscName, text);
  dirty_ = 1;
  return 1;
}

int TMapStorage::NameRSC(const char16_t* path) {
  if (!path) return 0;
  return NameRSC(Utf16ToAnsi(NameOf(path)).c_str());
}

// The identifier may fill all 64 bytes without an ending zero. A buffer of exactly 64 therefore
// gets the raw bytes, and only a longer one is ended.
int TMapStorage::GetCRSIdent(char* buffer, int length) const {
  if (!buffer || length < 64) return 0;
  std::memcpy(buffer, head_.CrsIdent, 64);
  if (length > 64) buffer[64] = 0;
  return 1;
}

int TMapStorage::SetCRSIdent(const char* text) {
  if (!text) return 0;
  std::memset(head_.CrsIdent, 0, sizeof head_.CrsIdent);
  std::memcpy(head_.CrsIdent, text, strnlen(text, sizeof head_.CrsIdent));
  return 1;
}

// Kind -1 resets to 0. A stored 2 gives way only to 4 or to that reset. With RealPlace set the
// result is 4 or 2 whatever was stored: kind 3 is stored as 3 and answered as 2.
int TMapStorage::SetPrecision(int kind) {
  if (kind == -1) {
    if (head_.Precision != 0) dirty_ = 1;
    head_.Precision = 0;
    return 0;
  }
  if (head_.Precision == 2 && kind != 4) return 2;
  if (head_.Precision != kind) dirty_ = 1;
  head_.Precision = static_cast<uint8_t>(kind);
  if (head_.Register.RealPlace != 0) return kind == 4 ? 4 : 2;
  return kind;
}

// A stored type of 0 reads as 1, and kind 4 reads as 1 too. Without RealPlace, kinds other than 2
// and 4 have no type and give 0.
int TMapStorage::GetPrecisionType() const {
  int kind = head_.Precision;
  if (head_.Register.RealPlace == 0 && kind != 2 && kind != 4) return 0;
  return head_.PrecisionType == 0 || kind == 4 ? 1 : head_.PrecisionType;
}

int TMapStorage::SetPrecisionType(int type) {
  int kind = head_.Precision;
  int real = head_.Register.RealPlace != 0;
  int value;
  if (real && kind == 4) {
    value = 1;
  } else if (!real && kind != 2 && kind != 4) {
    return 0;
  } else {
    // Types outside 1..3 are stored as 0, which GetPrecisionType later reads as 1. For kind 2,
    // type 3 stores 3 and type 9 stores 0.
    value = type >= 1 && type <= 3 ? (kind == 4 ? 1 : type) : 0;
  }
  if (head_.PrecisionType != value) dirty_ = 1;
  head_.PrecisionType = static_cast<uint8_t>(value);
  return value;
}

// Only the low 8 bits are kept and compared: code 260 is stored as 4, and over a stored 4 it is no
// change.
int TMapStorage::SecurityCode(int code) {
  if (head_.Security != static_cast<uint8_t>(code)) dirty_ = 1;
  head_.Security = static_cast<uint8_t>(code);
  return head_.Security;
}

}  // namespace kst
