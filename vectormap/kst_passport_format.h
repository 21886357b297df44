// Stored layout of a map passport: the 848-byte head, the 1728-byte sheet
// record of each sheet, the sheet-names record and the place of the object
// code table. All integers little-endian; 8-bit texts in the ANSI code page
// (or KOI-8 when the head's code-page byte is 1), zero-terminated in their
// fields; names of the sheet-names record UTF-16.
//
// File layout for n sheets: head at 0, sheet record i at 848 + (i-1)*1728,
// the sheet-names record (1032 + n*1536 bytes) at 848 + n*1728, the code
// table (48-byte header and data) at n*3264 + 1880.
#ifndef KST_VECTORMAP_PASSPORT_FORMAT_H
#define KST_VECTORMAP_PASSPORT_FORMAT_H

#include <cstddef>
#include <cstdint>

#include "kstmap/geodesy.h"
#include "kstmap/register.h"

namespace kst {

inline constexpr uint32_t kPassportSignature = 0x00505350;  // "PSP"
inline constexpr uint32_t kPassportMark = 0x414E;
inline constexpr uint32_t kSheetSignature = 0x7F7F7F7F;
inline constexpr uint32_t kSheetNamesSignature = 0x7E7E7E7E;
inline constexpr uint32_t kCodeTableSignature = 0x7EEE7EEE;
inline constexpr int kPassportVersion = 0x700;
inline constexpr int kPassportVersionPlane = 0x701;
inline constexpr int kPassportVersionGeo = 0x702;
inline constexpr int kMaxPassportSheets = 64000;
inline constexpr uint32_t kHeadSize = 848;
inline constexpr uint32_t kSheetRecordSize = 1728;
inline constexpr uint32_t kSheetNamesFront = 1032;
inline constexpr uint32_t kSheetNamesItem = 1536;
inline constexpr uint32_t kCodeTableHeader = 48;

// Offset of the sheet-names record and of the code table for n sheets.
inline constexpr uint32_t SheetNamesOffset(uint32_t n) { return kHeadSize + n * kSheetRecordSize; }
inline constexpr uint32_t SheetNamesLength(uint32_t n) { return kSheetNamesFront + n * kSheetNamesItem; }
inline constexpr uint32_t CodeTableOffset(uint32_t n) { return n * 3264 + 1880; }

#pragma pack(push, 1)

struct PASSPORTHEAD {
  uint32_t Signature;       // "PSP"
  uint32_t SheetOffset;     // first sheet record, 848
  int32_t Version;          // 0x700..0x702
  uint32_t Mark;            // 0x414E
  int32_t Count;            // sheets
  int32_t MapState;         // map state counter
  uint8_t ScaleTable;       // scale table number of the classifier
  uint8_t CodePage;         // 1: KOI-8 names
  uint8_t Order;
  uint8_t Precision;        // 0/1 discrete, 2 plane metres, 4 geodetic
  uint8_t PrecisionType;    // 1..3
  uint8_t Security;
  uint8_t LocalTransformation;
  uint8_t AutoGuid;
  double ZeroX, ZeroY;
  double X1m, Y1m, X2m, Y2m;
  MAPREGISTEREX Register;   // length 208
  char RscName[260];
  int32_t RscState;
  DATUMPARAM Datum;
  ELLIPSOIDPARAM Ellipsoid;
  int32_t EPSGCode;         // second copy of the register's
  LOCALTRANSFORM Local;
  char CrsIdent[64];
  char DataIdent[32];
  uint32_t Reserve1;
  uint32_t ExcodeOffset;
  uint32_t ExcodeLength;    // with its 48-byte header
  uint32_t NamesOffset;
  uint32_t NamesLength;
  uint8_t Reserve2[16];
};

struct SHEETDESC {
  uint32_t Signature;       // 0x7F7F7F7F
  int32_t RecordCount;      // copy of the zero head's count
  int32_t Number;           // position 1..n, rewritten on reading
  int32_t FrameObject;      // 0 not looked for, -1 none
  double FrameMetres[4];    // X1, Y1, X2, Y2
  double FrameUnits[4];
  double OriginX, OriginY;
  LISTREGISTER Register;    // length 544
  char Date[12];            // YYYYMMDD
  uint32_t ErrorBits;       // run-time, cleared on reading
  char HeadFile[264];
  char MetricFile[264];
  char SemanticsFile[264];
  char GraphicsFile[264];
  uint8_t Sorted;
  uint8_t FileFlags;        // 1 created, 2 metric created, 4 semantics, 8 graphics
  uint8_t LargeMetric;
  uint8_t Reserve[5];
  int32_t DeletedCount;
  int32_t ChangeCounter;
};

// Front of the sheet-names record; n SHEETNAMEITEMs follow it.
struct SHEETNAMESHEAD {
  uint32_t Signature;       // 0x7E7E7E7E
  uint32_t Length;          // 1032 + n*1536
  char16_t RscName[256];
  char16_t MapName[256];
};

// Names of one sheet inside the sheet-names record.
struct SHEETNAMEITEM {
  char16_t Nomenclature[256];  // at most 232 characters are used
  char16_t SheetName[256];
  char16_t FileName[232];
  char DataIdent[32];
  uint8_t Reserve[16];
};

#pragma pack(pop)

static_assert(sizeof(PASSPORTHEAD) == 848, "PASSPORTHEAD");
static_assert(offsetof(PASSPORTHEAD, Register) == 80, "PASSPORTHEAD register");
static_assert(offsetof(PASSPORTHEAD, RscName) == 288, "PASSPORTHEAD classifier");
static_assert(offsetof(PASSPORTHEAD, RscState) == 548, "PASSPORTHEAD classifier state");
static_assert(offsetof(PASSPORTHEAD, Datum) == 552, "PASSPORTHEAD datum");
static_assert(offsetof(PASSPORTHEAD, EPSGCode) == 632, "PASSPORTHEAD EPSG");
static_assert(offsetof(PASSPORTHEAD, CrsIdent) == 716, "PASSPORTHEAD CRS");
static_assert(offsetof(PASSPORTHEAD, DataIdent) == 780, "PASSPORTHEAD ident");
static_assert(offsetof(PASSPORTHEAD, ExcodeOffset) == 816, "PASSPORTHEAD code table");
static_assert(offsetof(PASSPORTHEAD, NamesOffset) == 824, "PASSPORTHEAD names");
static_assert(sizeof(SHEETDESC) == 1728, "SHEETDESC");
static_assert(offsetof(SHEETDESC, Register) == 96, "SHEETDESC register");
static_assert(offsetof(SHEETDESC, Date) == 640, "SHEETDESC date");
static_assert(offsetof(SHEETDESC, HeadFile) == 656, "SHEETDESC files");
static_assert(offsetof(SHEETDESC, Sorted) == 1712, "SHEETDESC flags");
static_assert(offsetof(SHEETDESC, DeletedCount) == 1720, "SHEETDESC counts");
static_assert(sizeof(SHEETNAMESHEAD) == 1032, "SHEETNAMESHEAD");
static_assert(sizeof(SHEETNAMEITEM) == 1536, "SHEETNAMEITEM");
static_assert(offsetof(SHEETNAMEITEM, SheetName) == 512, "SHEETNAMEITEM name");
static_assert(offsetof(SHEETNAMEITEM, FileName) == 1024, "SHEETNAMEITEM file");
static_assert(offsetof(SHEETNAMEITEM, DataIdent) == 1488, "SHEETNAMEITEM ident");

}  // namespace kst

#endif
