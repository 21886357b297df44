// The classifier file (".rsc") record by record: a 328-byte header with a
// directory of fourteen tables (one of them, TAB, a directory of six
// extension tables), each table preceded by a 4-byte tag. All integers are
// little-endian in memory (a big-endian file is turned on loading).
#ifndef KST_CLASSIFIER_RSC_FORMAT_H
#define KST_CLASSIFIER_RSC_FORMAT_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kst {

// A tag: three upper-case letters and a NUL, read as one 32-bit word.
constexpr uint32_t RscTag(const char (&t)[4]) {
  return uint32_t(uint8_t(t[0])) | uint32_t(uint8_t(t[1])) << 8 | uint32_t(uint8_t(t[2])) << 16;
}

inline constexpr uint32_t kRscSignature = RscTag("RSC");
inline constexpr uint32_t kRscVersion = 0x0702;
inline constexpr uint32_t kRscMark = 16718;         // written by this system
inline constexpr uint32_t kRscMarkTurned = 19256;   // written in big-endian order
inline constexpr uint32_t kRscEncodingAnsi = 126;
inline constexpr uint32_t kRscEncodingKoi8 = 125;
inline constexpr uint32_t kRscHeadSize = 328;
inline constexpr uint32_t kRscHdrSize = 1024;
inline constexpr uint32_t kRscLayerExtensionTag = 0x00534953;  // "SIS"

#pragma pack(push, 1)

struct RSCTABLE {
  uint32_t Offset;  // first byte after the tag; 0: absent
  uint32_t Length;  // bytes of data without the tag
  uint32_t Count;   // records
};
static_assert(sizeof(RSCTABLE) == 12);

struct RSCHEAD {
  uint32_t Ident;         // "RSC"
  uint32_t Length;        // length of the whole file
  uint32_t Version;       // 0x0702
  uint32_t Mark;          // byte-order mark
  uint32_t Style;         // raised by structural edits
  uint32_t Mode;          // save counter
  uint32_t Language;      // 1 or 2
  uint32_t MaxKey;        // largest object key handed out
  char Date[8];           // YYYYMMDD, no NUL
  char Type[32];
  char Name[32];
  char Code[8];
  uint32_t Scale;
  uint32_t ScaleTable;    // row of the scale table: 0 or 1
  RSCTABLE Obj, Sem, Cls, Def, Pos, Seg, Lim, Par, Prn, Pal, Txt, Iml, Grs, Tab;
  uint8_t ObjectCodeType; // 1: objects name their kind by key
  uint8_t ColorStyle;     // raised by palette changes
  uint8_t SegExtension;   // 1: a layer-extension block follows SEG
  uint8_t Reserve1;
  uint32_t Reserve2;
  uint32_t Reserve3;
  uint32_t ExampleScale;  // 10..1000, 0 read as 100
  uint32_t HdrOffset;     // offset of the HDR block
  uint8_t Reserve4[12];
  uint32_t Encoding;      // 126 ANSI, 125 KOI8
  uint32_t ColorCount;    // 16..256
};
static_assert(sizeof(RSCHEAD) == 328);
static_assert(offsetof(RSCHEAD, Obj) == 120 && offsetof(RSCHEAD, Tab) == 276);
static_assert(offsetof(RSCHEAD, ObjectCodeType) == 288 && offsetof(RSCHEAD, HdrOffset) == 304);
static_assert(offsetof(RSCHEAD, Encoding) == 320);

struct RSCHDR {
  uint32_t Reserve;
  char16_t Description[256];
  char16_t Type[64];
  char16_t Computer[128];
  char SaveDate[16];
  uint8_t Reserve2[108];
};
static_assert(sizeof(RSCHDR) == 1024);

struct TABTAB {
  RSCTABLE Cmy, L3d, P3d, Frm, Fnm, Dsj;
};
static_assert(sizeof(TABTAB) == 72);

// OBJ record head; relations of 16 bytes follow at 96.
struct TABOBJ {
  uint32_t Length;
  uint32_t Code;       // external code; 0 in a deleted kind
  uint32_t Incode;     // internal code 1..count
  uint32_t Ident;
  char Key[32];
  char Name[32];
  uint8_t Local;
  uint8_t Segment;
  uint8_t Scale;
  uint8_t Bot;         // lower visibility bound 0..15
  uint8_t Top;         // 15 - upper visibility bound
  uint8_t ExtLoc;
  uint8_t Direct;
  uint8_t Press;       // sign depends on semantic values
  uint16_t Number;     // number within the series
  uint8_t RelationCount;
  uint8_t Compress;    // press flag of the sign
  uint8_t ScaleLimit;
  uint8_t PressLimit;
  uint8_t BoundInclusion;
  uint8_t Reserve;
};
static_assert(sizeof(TABOBJ) == 96);

struct TABRELATE {
  uint32_t Ident;      // related label kind
  uint32_t Semantic;
  uint32_t Word;
  uint16_t Half;
  uint8_t Reserve;
  uint8_t Limit;
};
static_assert(sizeof(TABRELATE) == 16);

struct TABSEM {
  uint32_t Code;
  uint16_t Type;
  uint8_t Repeat;
  uint8_t Service;
  char Name[32];
  char Short[16];
  char Unit[8];
  uint16_t Size;
  uint8_t Decimal;
  uint8_t Flags;
  uint32_t ClsOffset;
  uint32_t ClsCount;
  uint32_t DefOffset;
  uint32_t DefCount;
};
static_assert(sizeof(TABSEM) == 84);

struct TABCLS {
  uint32_t Code;
  char Name[32];
};
static_assert(sizeof(TABCLS) == 36);

// Value-key record head; a wide full name may follow at 80.
struct TABCLSKEY {
  uint32_t Length;
  uint32_t Code;
  char Key[72];
};
static_assert(sizeof(TABCLSKEY) == 80);

struct TABDEF {
  uint32_t Object;  // internal code, 0: every kind
  uint32_t Code;
  double Minimum;
  double Default;
  double Maximum;
};
static_assert(sizeof(TABDEF) == 32);

struct TABPOS {
  uint32_t Length;
  uint32_t Code;
  uint8_t Local;
  uint8_t Reserve[3];
  uint16_t Must;      // obligatory semantics
  uint16_t Possible;  // further possible semantics
};
static_assert(sizeof(TABPOS) == 16);

struct TABSEG {
  uint32_t Length;
  char Name[32];
  char Short[16];
  uint8_t Number;
  uint8_t Order;
  uint16_t Count;
};
static_assert(sizeof(TABSEG) == 56);

struct TABSEGEXT {
  char Short[16];
  uint8_t Reserve[16];
  uint32_t Seek[4];
};
static_assert(sizeof(TABSEGEXT) == 48);

struct TABLIM {
  uint32_t Length;
  uint32_t Code;
  uint8_t Local;
  uint8_t Reserve[7];
  uint32_t Semantic1;
  uint16_t Count1;
  uint16_t Default1;
  uint32_t Semantic2;
  uint16_t Count2;
  uint16_t Default2;
};
static_assert(sizeof(TABLIM) == 32);

struct TABPAR {
  uint32_t Length;
  uint16_t Incode;
  uint16_t Number;  // image function number
};
static_assert(sizeof(TABPAR) == 8);

struct TABPAL {
  uint32_t Colors[256];
  char Name[32];
};
static_assert(sizeof(TABPAL) == 1056);

struct TABTXT {
  char Font[32];
  char Name[32];
  uint32_t Code;
  uint8_t Attribute;
  uint8_t CharSet;
  uint16_t Reserve;
};
static_assert(sizeof(TABTXT) == 72);

struct TABIML {
  char File[80];
  char Name[32];
  uint32_t Code;
  uint32_t Load;
};
static_assert(sizeof(TABIML) == 120);

struct TABGRS {
  uint32_t Length;
  uint32_t Group;
  uint32_t Semantic;
  uint32_t Count;
  uint32_t Key;
};
static_assert(sizeof(TABGRS) == 20);

struct IMAGEVALUE {
  uint32_t Length;
  uint32_t Value;
  uint32_t Number;  // image function number; parameters follow
};
static_assert(sizeof(IMAGEVALUE) == 12);

struct TABFRM {
  uint32_t Length;
  uint32_t Code;
};
static_assert(sizeof(TABFRM) == 8);
// The whole head of a formula record, its text excluded (FRMRECORD,
// kst_rsc_formula_table.h).
inline constexpr uint32_t kFrmRecordHead = 280;

struct TABFNMHEAD {
  struct { uint32_t Length; uint32_t Count; } Section[8];
};
static_assert(sizeof(TABFNMHEAD) == 64);

struct TABFNM {
  uint32_t Length;  // 8 + bytes of the wide text with its NUL
  uint32_t Key;
  // wide text follows
};
static_assert(sizeof(TABFNM) == 8);

struct TABDSJKIND {
  uint32_t Ident;
  uint8_t Reserve[12];
};
static_assert(sizeof(TABDSJKIND) == 16);

struct TABDSJ {
  uint32_t Length;
  char Key[32];
  uint32_t Ident;
  uint32_t Level;
  uint32_t Parent;
};
static_assert(sizeof(TABDSJ) == 48);

#pragma pack(pop)

// The two rows of sixteen scale denominators of visibility bounds.
extern const uint32_t RscTableScale[2][16];
// The sixteen default colours (0x00BBGGRR).
extern const uint32_t RGB16[16];

// Reads a record of type T at p (unaligned).
template <class T>
inline T RscRead(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// One field of a packed record at p, found by the record's type and the
// field's name, so that its offset and width come from the declaration
// above rather than from numbers written out at each use:
//   uint32_t count = KST_RSC_GET(sem, TABSEM, ClsCount);
//   KST_RSC_PUT(sem, TABSEM, ClsCount, count + 1);
//   KST_RSC_TURN(record, TABOBJ, Number);  // byte order, in place
template <class F>
inline F RscGetAt(const char* p) {
  F v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class F>
inline void RscPutAt(char* p, F v) {
  std::memcpy(p, &v, sizeof v);
}
template <size_t N>
inline void RscTurnAt(char* p) {
  static_assert(N == 2 || N == 4 || N == 8, "only numbers are turned");
  for (char *a = p, *b = p + N - 1; a < b; ++a, --b) {
    char t = *a;
    *a = *b;
    *b = t;
  }
}
// The byte order of a whole directory entry.
inline void RscTurnTable(RSCTABLE& t) {
  t.Offset = __builtin_bswap32(t.Offset);
  t.Length = __builtin_bswap32(t.Length);
  t.Count = __builtin_bswap32(t.Count);
}

#define KST_RSC_GET(p, Type, Field) ::kst::RscGetAt<decltype(Type::Field)>((p) + offsetof(Type, Field))
#define KST_RSC_PUT(p, Type, Field, value) \
  ::kst::RscPutAt<decltype(Type::Field)>((p) + offsetof(Type, Field), (value))
#define KST_RSC_TURN(p, Type, Field) ::kst::RscTurnAt<sizeof(Type::Field)>((p) + offsetof(Type, Field))
// Ends a text field of a packed record at its last byte.
#define KST_RSC_TERMINATE(p, Type, Field) ((p)[offsetof(Type, Field) + sizeof(Type::Field) - 1] = 0)

}  // namespace kst

#endif
