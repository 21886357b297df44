// The 48-byte object header record (FVSPR) that begins every object of a
// sheet, the 32-bit object key (KEY), the view TObjectDesc through which the
// rest of the library reads and changes a header, and the od... functions
// that fill a header from the classifier.
#ifndef KST_OBJECTS_OBJDESC_H
#define KST_OBJECTS_OBJDESC_H

#include <cstddef>
#include <cstdint>

namespace kst {

class TMapRsc;

// Localizations (low four bits of the word at byte 8).
enum ObjectLocal : int {
  kLocalLine = 0, kLocalSquare = 1, kLocalPoint = 2, kLocalTitle = 3, kLocalVector = 4, kLocalMixed = 5,
};

// Metric storage kinds (first word of a metric record).
enum MetricKind : uint32_t {
  kIdDouble3 = 0x7FF87FF8, kIdFloat3 = 0x7FF97FF9, kIdLong3 = 0x7FFA7FFA, kIdShort3 = 0x7FFB7FFB,
  kIdDouble2 = 0x7FFC7FFC, kIdFloat2 = 0x7FFD7FFD, kIdLong2 = 0x7FFE7FFE, kIdShort2 = 0x7FFF7FFF,
};
inline bool IsMetric3D(uint32_t kind) { return kind >= kIdDouble3 && kind <= kIdShort3 && (kind & 0xFFFF) == kind >> 16; }

// An object key: one unsigned 32-bit value, or two 16-bit halves (high, low).
struct KEY {
  uint32_t Key = 0;
  constexpr KEY() = default;
  constexpr KEY(uint32_t value) : Key(value) {}
  constexpr KEY(uint32_t high, uint32_t low) : Key(((high & 0xFFFF) << 16) | (low & 0xFFFF)) {}
  constexpr uint32_t Long() const { return Key; }
  constexpr bool operator<(KEY other) const { return Key < other.Key; }
  constexpr bool operator>(KEY other) const { return Key > other.Key; }
  constexpr bool operator==(KEY other) const { return Key == other.Key; }
  constexpr bool operator!=(KEY other) const { return Key != other.Key; }
};
static_assert(sizeof(KEY) == 4);

#pragma pack(push, 1)
struct FVSPR {
  int32_t Next = 0;          // next object of the sheet's draw-order chain, 0: none
  int32_t Back = 0;          // previous object, 0: none
  uint16_t Local = 0;        // bits 0-3 localization, 4-7 metric position unit, 8-15 layer
  uint16_t Code = 0;         // internal classifier code, 0: no kind
  int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // frame in stored sheet units
  uint32_t Key = 0;
  uint16_t Flags = 0;        // 1 semantics by formula, 2 show above, 4 show below
  uint16_t State = 0;        // see TObjectDesc
  uint32_t Semantic = 0;     // position of the semantics record, 0: none
  uint32_t Metric = 0;       // position of the metric record, 0: not stored
  uint32_t Graphic = 0;      // position of the graphic description, 0: none

  int IsSemanticFormula() const { return Flags & 1; }
  int IsObjectShowUp() const { return Flags & 2; }
  int IsObjectShowDown() const { return Flags & 4; }
};
#pragma pack(pop)
static_assert(sizeof(FVSPR) == 48);
static_assert(offsetof(FVSPR, Code) == 10 && offsetof(FVSPR, Key) == 28 && offsetof(FVSPR, State) == 34);
static_assert(offsetof(FVSPR, Semantic) == 36 && offsetof(FVSPR, Metric) == 40 && offsetof(FVSPR, Graphic) == 44);

// Bits of the state word.
enum : uint16_t {
  kStateCancel = 0x0001, kStateExtLoc = 0x0002, kStateBotTop = 0x0004, kStateVector3D = 0x0008,
  kStatePress = 0x0010, kStateDimension = 0x0020, kStateScale = 0x0040, kStateBySemantic = 0x0080,
};

// A view of a header that someone else owns. Every accessor answers 0 for an
// empty view; setters answer the value stored.
class TObjectDesc {
 public:
  TObjectDesc() = default;
  TObjectDesc(FVSPR* desc) : d_(desc) {}
  explicit TObjectDesc(char* address) : d_(reinterpret_cast<FVSPR*>(address)) {}
  TObjectDesc& operator=(FVSPR* desc) { d_ = desc; return *this; }
  TObjectDesc& operator=(char* address) { d_ = reinterpret_cast<FVSPR*>(address); return *this; }
  bool operator==(const TObjectDesc& other) const { return d_ == other.d_; }
  bool operator!=(const TObjectDesc& other) const { return d_ != other.d_; }

  FVSPR* Ident() const { return d_; }
  int Length() const { return 48; }

  int32_t Next() const { return d_ ? d_->Next : 0; }
  int32_t Next(int32_t n) { return d_ ? d_->Next = n : 0; }
  int32_t Back() const { return d_ ? d_->Back : 0; }
  int32_t Back(int32_t n) { return d_ ? d_->Back = n : 0; }
  int Local() const { return d_ ? d_->Local & 0xF : 0; }
  int Local(int n);
  int Segment() const { return d_ ? d_->Local >> 8 : 0; }
  int Segment(int n);
  int Code() const { return d_ ? d_->Code : 0; }
  int Code(int n) { return d_ ? d_->Code = uint16_t(n) : 0; }
  int32_t X1() const { return d_ ? d_->X1 : 0; }
  int32_t Y1() const { return d_ ? d_->Y1 : 0; }
  int32_t X2() const { return d_ ? d_->X2 : 0; }
  int32_t Y2() const { return d_ ? d_->Y2 : 0; }
  int32_t X1(int32_t v) { return d_ ? d_->X1 = v : 0; }
  int32_t Y1(int32_t v) { return d_ ? d_->Y1 = v : 0; }
  int32_t X2(int32_t v) { return d_ ? d_->X2 = v : 0; }
  int32_t Y2(int32_t v) { return d_ ? d_->Y2 = v : 0; }
  uint32_t Key() const { return d_ ? d_->Key : 0; }
  uint32_t Key(uint32_t value) { return d_ ? d_->Key = value : 0; }
  uint32_t Key(KEY key) { return Key(key.Long()); }
  int Flags() const { return d_ ? d_->Flags : 0; }
  int Flags(int n) { return d_ ? d_->Flags = uint16_t(n) : 0; }
  int ShowUp() const { return d_ ? d_->Flags & 2 : 0; }
  int ShowDown() const { return d_ ? d_->Flags & 4 : 0; }
  // Set or clear the bit; the new flags word when set, 0 when cleared.
  int ShowUp(int f) { return FlagBit(2, f); }
  int ShowDown(int f) { return FlagBit(4, f); }
  uint32_t Semantic() const { return d_ ? d_->Semantic : 0; }
  uint32_t Metric() const { return d_ ? d_->Metric : 0; }
  uint32_t Graphic() const { return d_ ? d_->Graphic : 0; }

  int Cancel() const { return StateBit(kStateCancel); }
  int ExtLoc() const { return StateBit(kStateExtLoc); }
  int IsBotTop() const { return StateBit(kStateBotTop); }
  int IsVector3D() const { return StateBit(kStateVector3D); }
  int Press() const { return StateBit(kStatePress); }
  int DatDimension() const { return StateBit(kStateDimension); }
  int Scale() const { return StateBit(kStateScale); }
  int Cancel(int f) { return StateBit(kStateCancel, f); }
  int ExtLoc(int f) { return StateBit(kStateExtLoc, f); }
  int Scale(int f) { return StateBit(kStateScale, f); }
  int Press(int f) { return StateBit(kStatePress, f); }
  int IsBotTop(int f) { return StateBit(kStateBotTop, f); }
  int IsVector3D(int f) { return StateBit(kStateVector3D, f); }
  int DatDimension(int f) { return StateBit(kStateDimension, f); }
  // Bottom scale index (bits 8-11 of the state word).
  int Bot() const { return d_ ? (d_->State >> 8) & 0xF : 0; }
  int Bot(int n);
  // Top scale index, stored as 15 - index in bits 12-15.
  int Top() const { return d_ ? (d_->State >> 12) ^ 15 : 0; }
  int Top(int n);
  // Sets the 3D bit for a 3D metric kind and clears it for any other value.
  uint32_t DatKind(uint32_t kind);

  int Clear();
  // Copies the other view's record into this one (not onto itself).
  int Load(const TObjectDesc& other);
  int RegisterDesc(int code, TMapRsc* rsc);
  int RegisterDesc(uint32_t excode, int local, TMapRsc* rsc, const char* semantics);

 private:
  int StateBit(uint16_t bit) const { return d_ && (d_->State & bit) ? 1 : 0; }
  int StateBit(uint16_t bit, int f);
  int FlagBit(uint16_t bit, int f);
  FVSPR* d_ = nullptr;
};

// The same operations on a header address; each gives 0 for a null header.
int odInit(FVSPR* desc);
int odDatDimension(FVSPR* desc, int f);
uint32_t odDatKind(FVSPR* desc, uint32_t kind);  // returns kind even for a null header
int odExtLoc(FVSPR* desc, int f);
int odIsBotTop(FVSPR* desc, int f);
int odScale(FVSPR* desc, int f);
int odPress(FVSPR* desc, int f);
// Fills code, localization, layer, scale limits and the scale, press and
// extended-localization bits from the classifier's kind; 1, or 0 without
// change for a null header or code 0.
int odRegisterDescRsc(FVSPR* desc, int code, TMapRsc* rsc);
// Finds the kind for the external code and localization (choosing by the
// object's semantics record where the classifier distinguishes kinds by
// value) and registers it; without a kind, registers the localization's
// service kind and answers 0.
int odRegisterDesc(FVSPR* desc, uint32_t excode, int local, TMapRsc* rsc, const char* semantics);

}  // namespace kst

#endif
