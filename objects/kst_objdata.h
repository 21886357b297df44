// The metric record of an object (LONGMETRIC): a 16-byte head, then the
// contours (a 4-byte descriptor with the point count, the points in one of
// eight storage kinds and, for titles, a label text block), and optionally a
// multipolygon block at the end. TObjectData is the read and patch view.
#ifndef KST_OBJECTS_OBJDATA_H
#define KST_OBJECTS_OBJDATA_H

#include <cstddef>
#include <cstdint>

#include "kstdefs.h"
#include "geodesy/kst_translate.h"
#include "objects/kst_objdesc.h"

namespace kst {

// Largest metric record: 32 MiB, exclusive.
constexpr uint32_t kMetricLimit = 0x2000000;
constexpr uint32_t kMultiMarker = 0x70707070;

// Flag bits of the word at byte 10.
enum : uint16_t {
  kMetricLarge = 0x0001, kMetricSpline = 0x0002, kMetricEnvelope = 0x0004, kMetricRelative = 0x0008,
  kMetricUnicode = 0x0010, kMetricMulti = 0x0080, kMetricHundredths = 0x1000,
};

// Bytes per point of a storage kind; 0 for a value that is no kind.
int MetricPointSize(uint32_t kind);

#pragma pack(push, 1)
// One contour descriptor: a 32-bit count in large records, else a zero word
// and a 16-bit count.
union POLYDESC {
  int32_t Count32;
  struct {
    uint16_t Zero;
    uint16_t Count;
  } Short;
};

struct LONGMETRIC {
  uint32_t Kind;        // storage kind
  uint32_t Length;      // whole record in bytes
  uint16_t Count;       // contours minus 1
  uint16_t Flags;
  POLYDESC Desc;        // main contour; its points follow at byte 16

  // 1 for the four 3D kinds.
  int Dimension() const { return IsMetric3D(Kind) ? 1 : 0; }
  // Points the record's length could hold in its kind; 0 for an empty main
  // contour or an unknown kind.
  int PointLimit() const;
};

// A label text block: L, then L + 1 bytes (text, terminator, alignment code,
// padding).
struct TEXTDATA {
  uint8_t Length;
  char Text[1];
};

// The multipolygon block: marker, entry-area size c, c / 4 entries, then the
// tail marker, c + 24 and 8 zero bytes.
struct MULTIDESCDATA {
  uint32_t Ident;
  int32_t Length;
  int32_t Flags[1];
};
#pragma pack(pop)
static_assert(sizeof(POLYDESC) == 4);
static_assert(sizeof(LONGMETRIC) == 16);
static_assert(offsetof(LONGMETRIC, Count) == 8 && offsetof(LONGMETRIC, Flags) == 10);
static_assert(sizeof(MULTIDESCDATA) == 12);

// Entry-area size of a multipolygon block made for n subobjects.
inline int32_t MultiDescStateLength(int n) { return ((n * 4 + 8) & ~7) & 0x3FFF8; }

// A view of a metric record that someone else owns. Reads never pass the
// record's length field, nor the byte count given at construction.
class TObjectData {
 public:
  TObjectData() = default;
  TObjectData(LONGMETRIC* data, uint32_t available = UINT32_MAX)
      : d_(reinterpret_cast<char*>(data)), available_(available) {}
  TObjectData(LONGMETRIC& data) : d_(reinterpret_cast<char*>(&data)) {}
  explicit TObjectData(char* address, uint32_t available = UINT32_MAX) : d_(address), available_(available) {}
  TObjectData& operator=(LONGMETRIC* data) { return *this = TObjectData(data); }
  TObjectData& operator=(char* address) { return *this = TObjectData(address); }
  bool operator==(const TObjectData& other) const { return d_ == other.d_; }
  bool operator!=(const TObjectData& other) const { return d_ != other.d_; }

  LONGMETRIC* Address() const { return reinterpret_cast<LONGMETRIC*>(d_); }
  char* BeginData() const { return d_ ? d_ + 12 : nullptr; }
  int DescSize() const { return 4; }
  int IsCorrect() const;
  int IsCorrect(uint32_t kind) const { return Head() && Address()->Kind == kind ? 1 : 0; }
  uint32_t Kind() const { return Has(4) ? Address()->Kind : 0; }
  uint32_t Kind(uint32_t kind);
  uint32_t Length() const { return Has(8) ? Address()->Length : 0; }
  uint32_t Length(uint32_t n);
  int PolyCount() const { return Head() ? Address()->Count + 1 : 0; }
  int PolyCount(int n);
  int IsLarge() const { return Head() ? Address()->Flags & kMetricLarge : 0; }
  int IsRelativeHeight() const { return Head() ? Address()->Flags & kMetricRelative : 0; }
  int IsMultiPolygon() const { return Head() ? Address()->Flags & kMetricMulti : 0; }
  int Dimension() const { return Head() ? Address()->Dimension() : 0; }
  int DatDimension() const { return Dimension(); }
  int PointSize() const { return MetricPointSize(Kind()); }
  int32_t PointCount() const;
  // Stores the main contour's count in the record's counter form: the whole
  // 32-bit value in a large record, else its low 16 bits.
  int32_t PointCount(int32_t n);
  int PointLimit() const;
  int PointReserve() const;

  int32_t X1Long() const { return PointLong(0, 0); }
  int32_t Y1Long() const { return PointLong(0, 1); }
  int32_t X2Long() const { return PointLong(1, 0); }
  int32_t Y2Long() const { return PointLong(1, 1); }
  double X1Double() const;
  double Y1Double() const;
  double H1Double() const;
  // The point at `point` (inside the record) as a DOUBLEPOINT; 0 when the
  // main contour is empty or the point lies outside the record.
  int XYDouble(const char* point, DOUBLEPOINT* result) const;
  double Perimeter() const;
  int GetTextHorizontalAlign() const;

  MULTIDESCDATA* GetMultiDesc() const;
  int GetMultiDescLength() const;
  int GetMultiDescStateLength() const;
  int GetSubjectMultiFlag(int i) const;
  int SetSubjectMultiFlag(int i, int value);

  // Descriptor of contour k (0 main), skipping the text blocks of a title
  // object; null when the record has no such contour inside its length.
  char* SubjectAddress(int k, int title) const;

 private:
  // Bytes of the record that may be read: its length field, never more than
  // the bytes given.
  uint32_t Limit() const;
  bool Has(uint32_t bytes) const { return d_ && available_ >= bytes; }
  bool Head() const { return Has(16) && Limit() >= 16; }
  // Point i (0 or 1) of the main contour; null when it is not in the record.
  const char* MainPoint(int i) const;
  int32_t PointLong(int i, int axis) const;
  char* d_ = nullptr;
  uint32_t available_ = UINT32_MAX;
};

// Reads one stored point of a kind: X, Y and the height (kNoHeight for 2D
// kinds); hundredths apply to the 32-bit kinds under flag 0x1000.
void ReadMetricPoint(const char* point, uint32_t kind, uint16_t flags, double* x, double* y, double* h);

}  // namespace kst

#endif
