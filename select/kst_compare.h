// Conditions of a search context on an object's semantics (COMPARE and its
// class TCompare, the same bytes) and on its measures (MEASUREMENTDATA and
// TPlaneMeasure, the same bytes), with the area condition block AREAPARM.
// The plain records are what the binary select record stores; the com... and
// pm... functions work on them, the classes' methods do the same on their
// own bytes.
//
// Condition codes of both sets: 0 PASS, 1 LESS, 2 EQUAL, 3 LESSEQ, 4 MORE,
// 5 NOTEQ, 6 MOREEQ, 7 ANY. A semantic condition holds when its code and the
// comparison result (1 less, 2 equal, 4 greater, 5 no match) share a bit;
// PASS demands that the object lack the semantic. Link words: 0x10 OR,
// 0x20 AND.
#ifndef KST_SELECT_COMPARE_H
#define KST_SELECT_COMPARE_H

#include <cstddef>
#include <cstdint>

#include "kstdefs.h"
#include "objects/kst_dataedit.h"
#include "objects/kst_semantic.h"

namespace kst {

class TMap;
class TMapSelect;

enum : int {
  kCondPass = 0, kCondLess = 1, kCondEqual = 2, kCondLessEq = 3, kCondMore = 4, kCondNotEq = 5,
  kCondMoreEq = 6, kCondAny = 7,
};
enum : int { kLinkOr = 0x10, kLinkAnd = 0x20, kLinkPassAdded = 0x01 };

// A link word with a new link code: code & 0x30 (0x10 when that is 0),
// the word's other bits kept.
inline int32_t WithLinkCode(int32_t word, int code) {
  int link = code & 0x30;
  return (word & ~0x30) | (link ? link : 0x10);
}

constexpr int kCompareLimit = 64;
constexpr int kMeasureLimit = 100;

#pragma pack(push, 1)
// The semantic conditions as stored (17,936 bytes, little-endian).
struct COMPARE {
  COMPARE();  // the cleared record: every value type 4 with value 0

  TSemBlock Slots[kCompareLimit];   // condition values, one semantic block each
  int32_t Condition[kCompareLimit]; // condition code of each slot (0 to 7)
  int32_t Number[kCompareLimit];    // 1-based position in the set, 0 for a free slot
  int32_t Count;                    // conditions in use
  int32_t Link;                     // 0x10 OR, 0x20 AND, 0x01 a PASS condition was added
  int32_t Distinct;                 // non-PASS conditions on a code no earlier one had
  int32_t Reserve;
};
#pragma pack(pop)
static_assert(sizeof(COMPARE) == 17936);
static_assert(offsetof(COMPARE, Condition) == 17408 && offsetof(COMPARE, Number) == 17664);
static_assert(offsetof(COMPARE, Count) == 17920 && offsetof(COMPARE, Link) == 17924);
static_assert(offsetof(COMPARE, Distinct) == 17928);

// The procedural forms on a record; each gives 0 (null) for a null record.
// comAppend adds a condition (its number 1 to 64, 0 when the set is full);
// comDelete removes condition n and renumbers the later ones (1, or 0);
// comGetCondition and comGetValue read condition n (0 or null when the set
// is empty or n is not in use); comSetLinkCode stores code & 0x30 (0x10 when
// that is 0) keeping the word's other bits and returns the new word.
void comInit(COMPARE* record);
void comClear(COMPARE* record);
int comAppend(COMPARE* record, int condition, const TSemBlock* block);
int comDelete(COMPARE* record, int number);
int comGetCondition(const COMPARE* record, int number);
TSemBlock* comGetValue(COMPARE* record, int number);
int comSetLinkCode(COMPARE* record, int code);

class TCompare {
 public:
  TCompare() = default;

  int Append(int condition, const TSemBlock* block) { return comAppend(&r_, condition, block); }
  int Delete(int number) { return comDelete(&r_, number); }
  // Count 0, distinct count 0, link word 0x10, all numbers 0.
  void Clear() { comClear(&r_); }
  int GetCondition(int number) const { return comGetCondition(&r_, number); }
  TSemBlock* GetValue(int number) { return comGetValue(&r_, number); }
  int SetLinkCode(int code) { return comSetLinkCode(&r_, code); }
  int GetLinkCode() const { return r_.Link & 0x30; }
  int GetLinkWord() const { return r_.Link; }
  int GetCount() const { return r_.Count; }
  int GetDistinctCount() const { return r_.Distinct; }
  static int GetLimit() { return kCompareLimit; }
  // 1 when the stored semantics record (null or empty: no semantics)
  // satisfies the set. The classifier is the context map's, or the
  // context's own; the context's text comparison mode chooses between
  // substring search (0) and templates (1) in the OR form.
  int CheckSemantic(TObjectSemn record, TMapSelect& context) const;

  COMPARE& Record() { return r_; }
  const COMPARE& Record() const { return r_; }

 private:
  COMPARE r_;
};
static_assert(sizeof(TCompare) == sizeof(COMPARE));

#pragma pack(push, 1)
// One measure condition (32 bytes).
struct MEASUREMENT {
  int32_t Kind;        // 1 LENGTH, 2 SQUARE, 3 PERIMETER, 7 SQUAREINMAP, 10 HEIGHT
  int32_t Range;       // 1 one condition, 2 a range of two
  int32_t Condition1;
  int32_t Condition2;  // range only
  double Value1;       // map units (heights in metres)
  double Value2;
};

// The measure conditions as stored (3208 bytes).
struct MEASUREMENTDATA {
  MEASUREMENTDATA();  // all conditions zeroed, count 0, link 0x10

  MEASUREMENT Items[kMeasureLimit];
  int32_t Count;
  int32_t Link;
};
#pragma pack(pop)
static_assert(sizeof(MEASUREMENT) == 32);
static_assert(sizeof(MEASUREMENTDATA) == 3208);
static_assert(offsetof(MEASUREMENTDATA, Count) == 3200);

enum : int { kMeasureLength = 1, kMeasureSquare = 2, kMeasurePerimeter = 3, kMeasureSquareInMap = 7, kMeasureHeight = 10 };

// Procedural forms; numbers run from 1 to the count, anything else (and a
// null record) gives 0. pmAdd gives the new count, 0 when 100 are stored.
// pmTest: 1 when the measured value passes condition n (-1.0, the measure
// that cannot be taken, passes nothing). pmTestByHeight: 1 when some point
// height of a three-dimensional metric passes condition n.
void pmInit(MEASUREMENTDATA* data);
void pmFree(MEASUREMENTDATA* data);
int pmAdd(MEASUREMENTDATA* data, const MEASUREMENT* item);
int pmMeasureKind(const MEASUREMENTDATA* data, int n);
int pmRange(const MEASUREMENTDATA* data, int n);
int pmFirstCondition(const MEASUREMENTDATA* data, int n);
int pmSecondCondition(const MEASUREMENTDATA* data, int n);
double pmFirstValue(const MEASUREMENTDATA* data, int n);
double pmSecondValue(const MEASUREMENTDATA* data, int n);
int pmGetLinkCode(const MEASUREMENTDATA* data);
int pmSetLinkCode(MEASUREMENTDATA* data, int code);
int pmTest(const MEASUREMENTDATA* data, int n, double value);
int pmTestByHeight(const MEASUREMENTDATA* data, int n, TDataEdit* metric);
// One condition alone: 1 when the measured value passes `condition` against
// the given value (EQUAL, and every code outside 1 to 7, within 0.09).
int pmTestCondition(int condition, double given, double measured);

class TPlaneMeasure {
 public:
  TPlaneMeasure() = default;

  void Clear() { pmInit(&d_); }
  int Add(const MEASUREMENT* item) { return pmAdd(&d_, item); }
  int Count() const { return d_.Count; }
  int MeasureKind(int n) const { return pmMeasureKind(&d_, n); }
  int Range(int n) const { return pmRange(&d_, n); }
  int FirstCondition(int n) const { return pmFirstCondition(&d_, n); }
  int SecondCondition(int n) const { return pmSecondCondition(&d_, n); }
  double FirstValue(int n) const { return pmFirstValue(&d_, n); }
  double SecondValue(int n) const { return pmSecondValue(&d_, n); }
  // Set the value of condition n and return it; 0 when n is out of range.
  double FirstValue(int n, double value);
  double SecondValue(int n, double value);
  int GetLinkCode() const { return pmGetLinkCode(&d_); }
  int SetLinkCode(int code) { return pmSetLinkCode(&d_, code); }
  int Test(int n, double value) const { return pmTest(&d_, n, value); }
  static int TestCondition(int condition, double given, double measured) {
    return pmTestCondition(condition, given, measured);
  }
  int TestByHeight(int n, TDataEdit* metric) const { return pmTestByHeight(&d_, n, metric); }
  // 1 when the object passes the set (a null map, header or metric: no
  // judgement, 1). Lengths and areas are measured in map units.
  int MeasureCheck(TMap* map, int sheet, const FVSPR* head, TDataEdit* metric) const;

  MEASUREMENTDATA& Record() { return d_; }
  const MEASUREMENTDATA& Record() const { return d_; }

 private:
  MEASUREMENTDATA d_;
};
static_assert(sizeof(TPlaneMeasure) == sizeof(MEASUREMENTDATA));

// The area condition block of a search context. Copies copy every member
// as it stands (an attached metric editor stays attached to the same record).
struct AREAPARM {
  double Distance = 0;  // map units
  TDataEdit Metric;     // the area contours
  DFRAME Frame{};       // frame of the area metric
  int32_t Filter = 0;   // 0: the area replaced the other conditions
  int32_t Mode = 0;     // 0 within distance, 1 touches, 2 inside, 4 outside
  int32_t Subject = 0;  // non-zero: every contour of the area takes part
  int32_t Reserve = 0;
};

// Metres per stored unit of a map (1 when it gives none).
double SelectMetersInDis(TMap* map);

}  // namespace kst

#endif
