// The EPSG text tables, the built-in EPSG systems and their C interface.
#include "geodesy/kst_epsg.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/kst_folders.h"
#include "geodesy/kst_datum.h"
#include "geodesy/kst_epsg_builtin.h"
#include "geodesy/kst_register.h"
#include "geodesy/kst_tables.h"
#include "kstmap/messages.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"

namespace kst {
namespace {

constexpr int kErrorOpen = 60006;
// Longest path Open accepts, counted in UTF-16 units; a longer one makes it return 0 without a
// message.
constexpr size_t kPathLimit = 1023;

// Reads the blank-separated numbers of a line in order.
class NumberReader {
 public:
  explicit NumberReader(const char* line) : text_(line) {}

  // The type of the receiving field picks the parser, so a chain of Next calls must follow the
  // order of the numbers on the line. A failed call leaves value untouched. Only blanks and tabs
  // separate tokens, which works because ReadLine has already removed the line break.
  template <class T>
  bool Next(T& value) {
    while (*text_ == ' ' || *text_ == '\t') ++text_;
    const char* end = text_;
    while (*end && *end != ' ' && *end != '\t') ++end;
    // Nothing but blanks was left, so the line has fewer numbers than were asked for.
    if (end == text_) return false;
    std::string_view token(text_, static_cast<size_t>(end - text_));
    if constexpr (std::is_floating_point_v<T>) {
      double number = 0;
      // The whole token must parse, so "12abc" is refused instead of being read as 12.
      if (ParseDouble(token, &number) != token.size() || !std::isfinite(number)) return false;
      value = static_cast<T>(number);
    } else {
      long long number = 0;
      // The range is checked on the long long, before the cast could cut the number down to a
      // narrower field.
      if (ParseInteger(token, &number) != token.size() || number < std::numeric_limits<T>::min() ||
          number > std::numeric_limits<T>::max())
        return false;
      value = static_cast<T>(number);
    }
    text_ = end;
    return true;
  }

 private:
  const char* text_;
};

void CopyName(char* target, size_t size, const char* text) { CopyToBuffer(target, size, text); }

}  // namespace

// ---- TEpsgTable -------------------------------------------------------------

void TEpsgTable::DeleteLastReturnChar(char* text) {
  if (!text) return;
  size_t length = std::strlen(text);
  while (length && (text[length - 1] == '\n' || text[length - 1] == '\r')) text[--length] = 0;
}

// Callers see a plain byte stream, while the file is read in blocks of kBufferSize. Tell stays
// exact throughout, because it is always bufferStart_ plus bufferNext_.
int TEpsgTable::NextByte() {
  if (bufferNext_ == bufferLength_) {
    // Moves the start past the used block, for example from 0 to 4096. After a Seek the length is
    // 0, so the block is read exactly at the new position.
    bufferStart_ += static_cast<int64_t>(bufferLength_);
    bufferLength_ = bufferNext_ = 0;
    size_t done = 0;
    if (!ReadFileAt(file_, static_cast<uint64_t>(bufferStart_), buffer_, sizeof buffer_, &done) || done == 0) return -1;
    bufferLength_ = done;
  }
  // The unsigned cast keeps a byte 0xFF as 255, distinct from the -1 that marks the end.
  return static_cast<unsigned char>(buffer_[bufferNext_++]);
}

// A blank line still returns 1 with an empty buffer, because its line feed was counted in length;
// 0 means that no byte was left. Records are found purely by counting lines, so a long line must
// be consumed to its end or the following records would shift.
int TEpsgTable::ReadLine(char* buffer, int size) {
  buffer[0] = 0;
  if (!file_) return 0;
  // Up to size - 1 bytes, through the first line feed.
  int length = 0;
  int c = 0;
  while (length < size - 1 && (c = NextByte()) >= 0) {
    buffer[length++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buffer[length] = 0;
  if (length == 0) return 0;
  size_t text = std::strlen(buffer);
  if (text && buffer[text - 1] != '\n') {
    // Only the first size - 1 characters of a line are kept.
    while ((c = NextByte()) >= 0 && c != '\n') {
    }
  }
  DeleteLastReturnChar(buffer);
  return 1;
}

// A record cut short by the end of the file returns 0 and is neither decoded nor counted.
int TEpsgTable::ReadRec() { return ReadLine(line1_, kLineSize) && ReadLine(line2_, kLineSize); }

// Lets ReadByCode test a record without decoding it. Since 0 also stands for a line with no
// number, searching for code 0 could match such a line.
int TEpsgTable::FirstCode() const {
  int code = 0;
  NumberReader(line1_).Next(code);
  return code;
}

bool TEpsgTable::Seek(int64_t position) {
  if (!file_ || position < 0) return false;
  bufferStart_ = position;
  // An empty buffer forces NextByte to read again, even when the position lies in the block
  // already held.
  bufferLength_ = bufferNext_ = 0;
  return true;
}

// Closing first makes a repeated Open start afresh. A missing or unopenable file is reported,
// while a wrong header only gives 0. The identifier is compared as a prefix, so other text may
// follow it on the header line.
int TEpsgTable::Open() {
  Close();
  std::u16string path = ShellFolderUn();
  path += GetNameStr();
  if (path.size() > kPathLimit) return 0;
  if (!FileExists(path) || !(file_ = OpenFile(path, kAccessRead, kShareReadWrite, kOpenExisting))) {
    mapErrorMessageUn(kErrorOpen, path.c_str());
    return 0;
  }
  char header[kHeaderSize];
  const char* ident = GetIdentStr();
  if (!ReadLine(header, sizeof header) || !*ident || std::strncmp(header, ident, std::strlen(ident)) != 0) {
    Close();
    return 0;
  }
  // The header line has been consumed, so this is the offset of record 0, where every search and
  // rewind starts.
  first_ = Tell();
  place_ = 0;
  count_ = 0;
  return 1;
}

void TEpsgTable::Close() {
  if (file_) CloseFile(file_);
  file_ = 0;
  bufferStart_ = 0;
  bufferLength_ = bufferNext_ = 0;
  place_ = count_ = 0;
}

// On failure the position goes back to the start of the record and place_ is unchanged, so a
// record that does not decode remains the next one.
int TEpsgTable::Read() {
  if (!file_) return 0;
  int64_t position = Tell();
  if (ReadRec() && Decode()) {
    ++place_;
    return 1;
  }
  Seek(position);
  return 0;
}

// Relies on place_ being the number of records before the current position. With place_ 5, index 7
// skips two records and reads the third, leaving place_ 8; index 3 rewinds and skips three.
// Failure restores both position and place_.
int TEpsgTable::ReadByNum(int index) {
  if (!file_ || index < 0) return 0;
  int64_t position = Tell();
  int place = place_;
  if (index < place_) {
    if (!Seek(first_)) return 0;
    place_ = 0;
  }
  while (place_ < index) {
    if (!ReadRec()) break;
    ++place_;
  }
  if (place_ == index && ReadRec() && Decode()) {
    place_ = index + 1;
    return 1;
  }
  Seek(position);
  place_ = place;
  return 0;
}

int TEpsgTable::ReadByCode(int code) {
  if (!file_) return 0;
  int64_t position = Tell();
  if (!Seek(first_)) return 0;
  // place is already the count including the record just read, so place_ is right for a following
  // Read or ReadByNum.
  for (int place = 1; ReadRec(); ++place) {
    if (FirstCode() != code) continue;
    // The first record with the code decides: if it does not decode, later ones are not tried.
    if (!Decode()) break;
    place_ = place;
    return 1;
  }
  Seek(position);
  return 0;
}

// An exact, case-sensitive comparison with the second line of the record, which is its name line.
int TEpsgTable::ReadByName(const char* name) {
  if (!file_ || !name) return 0;
  int64_t position = Tell();
  if (!Seek(first_)) return 0;
  for (int place = 1; ReadRec(); ++place) {
    if (std::strcmp(line2_, name) != 0) continue;
    if (!Decode()) break;
    place_ = place;
    return 1;
  }
  Seek(position);
  return 0;
}

int TEpsgTable::GetRecCount() {
  if (!file_) return 0;
  // 0 doubles as "not counted yet", so an empty table is scanned again on each call. The scan
  // overwrites the line buffers but not the decoded members, and the position is restored.
  if (count_) return count_;
  int64_t position = Tell();
  if (!Seek(first_)) return 0;
  int count = 0;
  while (ReadRec()) ++count;
  Seek(position);
  return count_ = count;
}

// ---- The three tables -------------------------------------------------------

int TRectTable::Decode() {
  // Decoding goes into locals that are assigned at the end, so a bad line leaves the previous
  // Register and System intact.
  MAPREGISTEREX reg{};
  EPSGRECTSYS system{};
  NumberReader numbers(line1_);
  if (!(numbers.Next(system.Code) && numbers.Next(system.GeodeticCode) && numbers.Next(system.UnitCode) &&
        numbers.Next(system.MethodCode) && numbers.Next(system.FirstAxisCode) &&
        numbers.Next(system.SecondAxisCode) && numbers.Next(reg.MaterialProjection) &&
        numbers.Next(reg.FirstMainParallel) && numbers.Next(reg.SecondMainParallel) &&
        numbers.Next(reg.AxisMeridian) && numbers.Next(reg.MainPointParallel) &&
        numbers.Next(reg.FalseEasting) && numbers.Next(reg.FalseNorthing) && numbers.Next(reg.ScaleFactor)))
    return 0;
  CopyName(system.Name, sizeof system.Name, line2_);
  TMapRegister::FillMapRegister(&reg, system.Code);
  Register = reg;
  System = system;
  return 1;
}

// The records here have four lines; as ReadRec is virtual, the searches and the count in the base
// class step by the right amount.
int TGeodTable::ReadRec() {
  return ReadLine(line1_, kLineSize) && ReadLine(line2_, kLineSize) && ReadLine(line3_, kLineSize) &&
         ReadLine(line4_, kLineSize);
}

int TGeodTable::Decode() {
  EPSGGEODSYS system{};
  DATUMPARAM datum{};
  ELLIPSOIDPARAM ellipsoid{};
  // The file gives the inverse flattening, but the field receives its reciprocal: 298.25 becomes
  // about 0.0033529.
  double inverseFlattening = 0;
  NumberReader numbers(line1_);
  if (!(numbers.Next(system.Code) && numbers.Next(system.UnitCode) && numbers.Next(system.EllipsoidCode) &&
        numbers.Next(system.TransformationCode) && numbers.Next(datum.Count) && numbers.Next(datum.DX) &&
        numbers.Next(datum.DY) && numbers.Next(datum.DZ) && numbers.Next(datum.RX) && numbers.Next(datum.RY) &&
        numbers.Next(datum.RZ) && numbers.Next(datum.M) && numbers.Next(ellipsoid.SemiMajorAxis) &&
        numbers.Next(inverseFlattening)))
    return 0;
  // A sphere is written with an inverse flattening of 0.
  ellipsoid.InverseFlattening = inverseFlattening != 0 ? 1 / inverseFlattening : 0;
  CopyName(system.Name, sizeof system.Name, line2_);
  CopyName(system.EllipsoidName, sizeof system.EllipsoidName, line3_);
  CopyName(system.TransformationName, sizeof system.TransformationName, line4_);
  System = system;
  Datum = datum;
  Ellipsoid = ellipsoid;
  return 1;
}

int TUnitTable::Decode() {
  EPSGUNIT unit{};
  NumberReader numbers(line1_);
  if (!(numbers.Next(unit.Code) && numbers.Next(unit.Kind) && numbers.Next(unit.Factor))) return 0;
  CopyName(unit.Name, sizeof unit.Name, line2_);
  Unit = unit;
  return 1;
}

// ---- Built-in systems -------------------------------------------------------

namespace {

bool IsBuiltInUnit(int code) { return code == 9122 || code == 9102 || code == 9001; }

// The code must have passed IsBuiltInUnit, since any other would get the degree factor with the
// name "meter". The factor for degrees is pi / 180, radians per degree.
void BuiltInUnit(int code, EPSGUNIT& unit) {
  unit = EPSGUNIT{code, code == 9001 ? 0 : 1, code == 9001 ? 1 : 0.0174532925199433, {}};
  CopyName(unit.Name, sizeof unit.Name,
           code == 9122 ? "degree (supplier to define representation)" : code == 9102 ? "degree" : "meter");
}

void CopyGeodetic(const TGeodTable& table, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum, EPSGGEODSYS* system) {
  if (ellipsoid) *ellipsoid = table.Ellipsoid;
  if (datum) *datum = table.Datum;
  if (system) *system = table.System;
}

TEpsg* Database(HANDLE handle) { return reinterpret_cast<TEpsg*>(handle); }

// Copies the projected record just read with the geodetic system and unit
// that are asked for; 0 when one of those cannot be found.
int CopyProjected(TEpsg& db, MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum,
                  EPSGRECTSYS* rect, EPSGGEODSYS* geod, EPSGUNIT* unit) {
  // Both lookups come before the first copy, so a failure leaves the caller's structures
  // unwritten. They move the Geod and Unit positions but not that of Rect, so a sequential walk
  // over Rect goes on undisturbed.
  if ((ellipsoid || datum || geod) && !db.Geod.ReadByCode(db.Rect.System.GeodeticCode)) return 0;
  if (unit && !db.Unit.ReadByCode(db.Rect.System.UnitCode)) return 0;
  if (reg) *reg = db.Rect.Register;
  if (rect) *rect = db.Rect.System;
  CopyGeodetic(db.Geod, ellipsoid, datum, geod);
  if (unit) *unit = db.Unit.Unit;
  return 1;
}

}  // namespace

int GetEPSGProjectedSystem(int code, MAPREGISTEREX* reg, EPSGRECTSYS* system) {
  if (code < 1) return 0;
  // The built-in systems come first, so they need no table file and take precedence over a record
  // with the same code.
  if (BuiltInProjectedSystem(code, reg, system)) return 1;
  TRectTable table;
  if (!table.Open() || !table.ReadByCode(code)) return 0;
  if (reg) *reg = table.Register;
  if (system) *system = table.System;
  return 1;
}

int GetEPSGGeodeticSystem(int code, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum, EPSGGEODSYS* system) {
  if (code < 1) return 0;
  if (BuiltInGeodeticSystem(code, ellipsoid, datum, system)) return 1;
  TGeodTable table;
  // The local table closes its file in its destructor on every return path.
  if (!table.Open() || !table.ReadByCode(code)) return 0;
  CopyGeodetic(table, ellipsoid, datum, system);
  return 1;
}

int GetEPSGGeodeticSystemByName(const char* name, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum,
                                EPSGGEODSYS* system) {
  // The built-in systems are not searched by name, so even "WGS 84" needs the table file.
  TGeodTable table;
  if (!table.Open() || !table.ReadByName(name)) return 0;
  CopyGeodetic(table, ellipsoid, datum, system);
  return 1;
}

int GetEPSGUnit(int code, EPSGUNIT* unit) {
  if (IsBuiltInUnit(code)) {
    if (!unit) return 0;
    BuiltInUnit(code, *unit);
    return 1;
  }
  TUnitTable table;
  if (!table.Open() || !table.ReadByCode(code)) return 0;
  if (unit) *unit = table.Unit;
  return 1;
}

HANDLE OpenEpsgDatabase() {
  auto db = std::make_unique<TEpsg>();
  // If one table fails to open, db still owns the object and its destructor closes those already
  // open. On success release passes ownership to the handle, to be ended by CloseEpsgDatabase.
  if (db->Rect.Open() && db->Geod.Open() && db->Unit.Open()) return reinterpret_cast<HANDLE>(db.release());
  return 0;
}

// Dereferences the handle unchecked, so callers must rule out 0 first.
TEpsg& EpsgDatabase(HANDLE database) { return *Database(database); }

void CloseEpsgDatabase(HANDLE database) { delete Database(database); }

int ReadProjectedSystem(TEpsg& db, MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum,
                        EPSGRECTSYS* rect, EPSGGEODSYS* geod, EPSGUNIT* unit) {
  // 0 can mean the end of the table or a missing geodetic system or unit; in the latter case Rect
  // has already moved past the record.
  return db.Rect.Read() && CopyProjected(db, reg, ellipsoid, datum, rect, geod, unit);
}

int ReadProjectedSystemByNumber(TEpsg& db, int number, MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid,
                                DATUMPARAM* datum, EPSGRECTSYS* rect, EPSGGEODSYS* geod, EPSGUNIT* unit) {
  // Numbers start at 1 and places at 0, so number 1 reads index 0.
  return db.Rect.ReadByNum(number - 1) && CopyProjected(db, reg, ellipsoid, datum, rect, geod, unit);
}

int ReadGeodeticSystemByNumber(TEpsg& db, int number, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum,
                               EPSGGEODSYS* geod) {
  if (!db.Geod.ReadByNum(number - 1)) return 0;
  CopyGeodetic(db.Geod, ellipsoid, datum, geod);
  return 1;
}

}  // namespace kst
