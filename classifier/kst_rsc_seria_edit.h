// The series editor: a work copy of a series record (LIM) whose member kind
// is chosen by the values of at most two limiting semantics. Each semantic
// has an ascending list of gate values; the cell table gives, for every
// combination of gates, the member number 1..255 (0: empty). The cell of
// gate i of the first semantic and gate j of the second is i + j * (first
// gate count, or 1 without a first semantic). The editor's buffer holds the
// cells and an equal scratch area behind them.
#ifndef KST_CLASSIFIER_RSC_SERIA_EDIT_H
#define KST_CLASSIFIER_RSC_SERIA_EDIT_H

#include <cstdint>

#include "classifier/kst_rsc_format.h"
#include "kstdefs.h"

namespace kst {

// The series record as the editor sees it: the LIM head, the gate values
// of both semantics (doubles) and the cells.
using RSCSERIA = TABLIM;

class KST_EXPORT TSeriaEdit {
 public:
  // Most gates one semantic can have: the record keeps gate counts in bytes.
  static constexpr int kMaxGates = 255;
  static constexpr int kMaxCells = 65536;
  static constexpr int kBufferStep = 1024;
  static constexpr int kMaxBuffer = 65536;

  TSeriaEdit() = default;
  explicit TSeriaEdit(const RSCSERIA* record, uint32_t size = UINT32_MAX) { Load(record, size); }
  TSeriaEdit(const TSeriaEdit& other);
  TSeriaEdit& operator=(const TSeriaEdit& other);
  ~TSeriaEdit() { SetBuffer(); }

  int IsDirty() const { return dirty_; }
  int IsDirty(int flag) { return dirty_ = flag ? 1 : 0; }
  uint32_t Excode() const { return excode_; }
  int Local() const { return local_; }
  int SemanticCount() const { return semCount_; }
  // Selector s: the second semantic for 1 or a negative s, else the first.
  uint16_t SemanticCode(int s) const { return uint16_t(Second(s) ? code2_ : code1_); }
  uint16_t DefaultGateNumber(int s) const { return uint16_t(Second(s) ? default2_ : default1_); }
  const double* FirstGate(int s) const { return Second(s) ? gates2_ : gates1_; }
  uint16_t GetGateNumber(int s) const { return uint16_t(Second(s) ? count2_ : count1_); }
  double GateValue(int s, int i) const;
  int GetExtendCount() const { return Columns() * (count2_ ? count2_ : 1); }
  const uint8_t* GetFirstExtend() const { return cells_; }

  // Frees the own buffer and clears every field.
  void SetBuffer();
  int Create();
  int Allocate(int size);
  // Grows the buffer by 1024 bytes; the new size, or 0.
  int Realloc();
  // Loads a record of at most size bytes (its own length is checked against
  // it and against its gates and cells); Length(), or 0 when refused. A
  // null record sets up an empty series and gives 0.
  int Load(const RSCSERIA* record, uint32_t size = UINT32_MAX);
  // The bytes of the whole record: head, gate values and cells.
  int Length() const;
  // Writes the whole record (head, gate values, cells) when size holds
  // Length(); Length(), or 0.
  int Unload(char* buffer, int size) const;

  uint8_t GetExtend(int i, int j) const;
  uint8_t GetExtend(int pos) const;
  int AppendSemantic(int code, double value);
  int DeleteSemantic(int code);
  int TurnSemantic();
  // s 0 (first) or 1 (second). Always 0: the new gate shows in the counts.
  int AppendGate(int s, double value);
  int DeleteGate(int s, int i);
  int SetDefaultGate(int g1, int g2);
  int SetExtend(int i, int j, int member);
  int TestExtendforUncode(const int32_t* values, int count);
  int CheckNullExtend() const;
  int FillNullExtend();
  int CheckObjectCount() const;
  int Reduce(int32_t* values, int count);
  // values has count + 1 entries; entries 1..count belong to the members.
  int DeleteObject(int32_t* values, int count, int member);
  int FillDefault(int s, float* first, float* byDefault, float* last) const;

 private:
  static bool Second(int s) { return s == 1 || s < 0; }
  int Columns() const { return count1_ ? count1_ : 1; }
  int Rows() const { return count2_ ? count2_ : 1; }
  // The cell index of a gate pair, -1 when out of range.
  int CellIndex(int i, int j) const;
  bool Room(int bytes);
  void ClearFields();

  uint32_t length_ = 0;
  uint32_t excode_ = 0;
  uint8_t local_ = 0;
  int semCount_ = 0;
  uint32_t code1_ = 0;
  int default1_ = 0, count1_ = 0;
  uint32_t code2_ = 0;
  int default2_ = 0, count2_ = 0;
  uint8_t* cells_ = nullptr;
  double gates1_[256] = {};
  double gates2_[256] = {};
  uint8_t* buffer_ = nullptr;
  int bufferSize_ = 0;
  int dirty_ = 0;
};

}  // namespace kst

#endif
