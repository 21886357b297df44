// The EPSG text tables beside the host program: projected systems
// ("epsg.csp"), geodetic systems ("epsg.csg") and units ("epsg.csu"). Each is
// a header line followed by records of a fixed number of lines, read
// sequentially and found by place, code or name.
#ifndef KST_GEODESY_EPSG_H
#define KST_GEODESY_EPSG_H

#include <cstdint>

#include "kstmap/epsg.h"

namespace kst {

class TEpsgTable {
 public:
  enum : int { kLineSize = 256, kHeaderSize = 32 };

  TEpsgTable() = default;
  TEpsgTable(const TEpsgTable&) = delete;
  TEpsgTable& operator=(const TEpsgTable&) = delete;
  virtual ~TEpsgTable() { Close(); }

  // The table's file name and header identifier (empty in the base).
  virtual const WCHAR* GetNameStr() { return u""; }
  virtual const char* GetIdentStr() { return ""; }
  // Reads the lines of one record into the buffers; 0 at the end of the file.
  virtual int ReadRec();
  // Parses the buffered record; 1 on success.
  virtual int Decode() { return 0; }

  // Opens the table in the host program's folder and checks its header line;
  // a file that cannot be opened is reported with 60006 and its path.
  int Open();
  void Close();
  bool IsOpen() const { return file_ != 0; }
  // The record at the current position; the current place grows by 1.
  int Read();
  // The record at the 0-based place index.
  int ReadByNum(int index);
  // The first record whose first number is code, or whose name line is name.
  int ReadByCode(int code);
  int ReadByName(const char* name);
  // The number of records, counted once.
  int GetRecCount();
  // The number of records read so far.
  int Place() const { return place_; }

  // Drops a trailing line break.
  static void DeleteLastReturnChar(char* text);

 protected:
  // Reads one line of at most size - 1 characters (the rest of a longer line
  // is skipped) without its line break; 0 at the end of the file.
  int ReadLine(char* buffer, int size);
  // The first number of the first line, 0 when it has none.
  int FirstCode() const;

  char line1_[kLineSize] = {};
  char line2_[kLineSize] = {};

 private:
  enum : int { kBufferSize = 4096 };
  // The next byte of the file, or -1 at its end.
  int NextByte();
  int64_t Tell() const { return bufferStart_ + static_cast<int64_t>(bufferNext_); }
  bool Seek(int64_t position);
  HANDLE file_ = 0;
  // Bytes read ahead from bufferStart_; bufferNext_ is the read position in them.
  char buffer_[kBufferSize] = {};
  int64_t bufferStart_ = 0;
  size_t bufferLength_ = 0;
  size_t bufferNext_ = 0;
  int64_t first_ = 0;
  int count_ = 0;
  int place_ = 0;
};

// Projected systems: a register followed by its description.
class TRectTable : public TEpsgTable {
 public:
  const WCHAR* GetNameStr() override { return u"epsg.csp"; }
  const char* GetIdentStr() override { return ".CSP 1.0"; }
  int Decode() override;

  MAPREGISTEREX Register{};
  EPSGRECTSYS System{};
};

// Geodetic systems: the description, the datum and the ellipsoid.
class TGeodTable : public TEpsgTable {
 public:
  const WCHAR* GetNameStr() override { return u"epsg.csg"; }
  const char* GetIdentStr() override { return ".CSG 1.0"; }
  int ReadRec() override;
  int Decode() override;

  EPSGGEODSYS System{};
  DATUMPARAM Datum{};
  ELLIPSOIDPARAM Ellipsoid{};

 private:
  char line3_[kLineSize] = {};
  char line4_[kLineSize] = {};
};

class TUnitTable : public TEpsgTable {
 public:
  const WCHAR* GetNameStr() override { return u"epsg.csu"; }
  const char* GetIdentStr() override { return ".CSU 1.0"; }
  int Decode() override;

  EPSGUNIT Unit{};
};

// The open EPSG database.
struct TEpsg {
  TRectTable Rect;
  TGeodTable Geod;
  TUnitTable Unit;
};

// The one-shot lookups behind mapGetEPSGProjectedSystem and
// mapGetEPSGGeodeticSystem: the built-in systems, else the table's record.
int GetEPSGProjectedSystem(int code, MAPREGISTEREX* reg, EPSGRECTSYS* system);
int GetEPSGGeodeticSystem(int code, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum, EPSGGEODSYS* system);

// The geodetic system of that name in the table: 1, or 0.
int GetEPSGGeodeticSystemByName(const char* name, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum,
                                EPSGGEODSYS* system);
// A built-in unit (which needs a record), else the table's: 1, or 0.
int GetEPSGUnit(int code, EPSGUNIT* unit);

// The database behind the handles of the exported functions: a TEpsg with
// its three tables open, or 0.
HANDLE OpenEpsgDatabase();
TEpsg& EpsgDatabase(HANDLE database);
void CloseEpsgDatabase(HANDLE database);
// The next projected system, or the one of that number (from 1), with its
// geodetic system and unit; 1, or 0.
int ReadProjectedSystem(TEpsg& db, MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum,
                        EPSGRECTSYS* rect, EPSGGEODSYS* geod, EPSGUNIT* unit);
int ReadProjectedSystemByNumber(TEpsg& db, int number, MAPREGISTEREX* reg, ELLIPSOIDPARAM* ellipsoid,
                                DATUMPARAM* datum, EPSGRECTSYS* rect, EPSGGEODSYS* geod, EPSGUNIT* unit);
int ReadGeodeticSystemByNumber(TEpsg& db, int number, ELLIPSOIDPARAM* ellipsoid, DATUMPARAM* datum,
                               EPSGGEODSYS* geod);

// The description of an EPSG code: 1 projected, 2 geographic, 0 unknown.
int GetParametersForEPSG(int code, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid);

}  // namespace kst

#endif
