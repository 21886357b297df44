// The vector sign editor: edits one vector sign record (IMGVECTOREX: a
// 56-byte head, then subjects of kind, image byte, parameters and integer
// points) in a buffer of its own or of the caller. Every walk over the
// record is bounded by the record's total length and the buffer size: a
// subject whose stored lengths or counts reach past them is never walked.
// Numbers of subjects and points run from 1. No error codes are set.
#ifndef KST_CLASSIFIER_RSC_EDIT_VECTOR_H
#define KST_CLASSIFIER_RSC_EDIT_VECTOR_H

#include <cstdint>

#include "kstdefs.h"
#include "kstmap/signrecords.h"

namespace kst {

#pragma pack(push, 1)
// A point of 32-bit integer coordinates.
struct LONGPOINT {
  int32_t X;
  int32_t Y;
};
static_assert(sizeof(LONGPOINT) == 8);
#pragma pack(pop)

class KST_EXPORT TVectorImageEdit {
 public:
  TVectorImageEdit() = default;
  explicit TVectorImageEdit(IMGVECTOREX* record) { Load(record); }
  explicit TVectorImageEdit(TVectorImageEdit* other) { Load(other); }
  // A copy owns a copy of an owned buffer (never the same buffer twice).
  TVectorImageEdit(const TVectorImageEdit& other);
  TVectorImageEdit& operator=(const TVectorImageEdit& other);
  ~TVectorImageEdit() { SetBuffer(nullptr, 0); }

  // Loads; the argument when the load gave a length, else null.
  IMGVECTOREX* operator=(IMGVECTOREX* record) { return Load(record) ? record : nullptr; }
  TVectorImageEdit* operator=(TVectorImageEdit* other) { return Load(other) ? other : nullptr; }
  // Sets the buffer address only (no size, no position).
  char* operator=(char* buffer) { return Base = buffer; }

  // Frees the own buffer and attaches the caller's (size 0: the record's
  // total length); positions on the first point of subject 1.
  void SetBuffer(IMGVECTOREX* record, int size);
  // Copies a record in (at most 65,536 bytes); its length, or 0. A null
  // record makes the sign empty and gives 0.
  int Load(const IMGVECTOREX* record);
  int Load(TVectorImageEdit* other);
  // Makes the buffer hold an empty sign (4,096 bytes of its own when there is
  // no buffer); 1, or 0.
  int Create();
  // Copies the whole record out when size is at least its length; the
  // length, or 0.
  int Unload(char* buffer, int size);
  int Unload2PRN(char* buffer, int size, int count, const uint32_t* table);
  // Grows the own buffer by 16,384 bytes up to 65,536 and positions on the
  // current point again; false for a caller's buffer or at the limit.
  bool Realloc();

  char* Address() const { return Base; }
  int Length() const;
  int PolyCount() const;
  int IsDirty() const { return Dirty; }
  int IsDirty(int flag) { return Dirty = flag; }

  // Position and points.
  char* DescPointSubject(int n);
  char* FirstPoint(int n);
  char* LastPoint(int n);
  char* GoPoint(int n);
  char* GoPointSubject(int n, int subject);
  char* NextPoint();
  char* PrevPoint();
  char* CurrentPoint() const { return PointPos; }
  int PointNumber() const { return PointNo; }
  int SubjectNumber() const { return SubjectNo; }
  int PointCount() const;
  int X() const;
  int Y() const;
  int X(int value);
  int Y(int value);
  int XN(int n);
  int YN(int n);
  int UpdatePoint(int x, int y);
  int Type() const;
  int Type(int kind);
  int Image() const;
  int Image(int value);
  char* Parm() const { return SubjectPos ? SubjectPos + 4 : nullptr; }
  int ParmLength() const;
  // Replaces the current subject's parameters (null data only resizes); the
  // new parameters' address, or null.
  char* Parm(const char* data, int length);

  // Subjects and points.
  int CreateSubject();
  int DeleteSubject(int n);
  int AppendFreePoint(int n);
  int AppendPoint(int n, int x, int y);
  int InsertFreePoint();
  int InsertPoint(int x, int y);
  int DeletePoint();
  int DeleteEqualPoint();
  int SeekNearPoint(int n, int x, int y, int from);
  int SeekNearPoint(int x, int y);
  int RelocateSubject(int n, const LONGPOINT* offset);
  int RelocateObject(const LONGPOINT* offset, int flag);
  int GetCenter(LONGPOINT* point) const;
  int SetCenter(const LONGPOINT* point);
  // Validates and repairs the sign: 1 when nothing changed, else 0 or -1 as
  // the last change made (-1: a subject was damaged or out of range).
  int CorrectVector();
  int Border();
  int GetImageSize(IMAGESIZE* size);

  // Colours and blocks.
  int KindPalette();
  int CorrectScrColor(int count);
  int SCR2PRN(int count, const uint32_t* table);
  int PRN2SCR(int count, const uint32_t* table);
  static uint32_t GetIndexColor(uint32_t colour, const uint32_t* table, int count);
  int GetBlockCount();
  int BlockFirstSubject(int n);
  char* BlockFirstPoint(int n);
  int GetBlockSize(int n);
  int GetBlockNumber(int subject);

 private:
  // The usable end of the record: its length within the buffer.
  uint32_t Limit() const;
  uint32_t Total() const;
  void SetTotal(uint32_t length);
  void SetCount(uint32_t count);
  // Offset of subject n (1-based) that lies wholly in the record, or 0.
  uint32_t SubjectAt(int n) const;
  // Byte size of the subject at an offset that lies in the record, or 0.
  uint32_t SubjectSize(uint32_t at) const;
  uint32_t Points(uint32_t at) const;
  // Positions on point k of subject n (k 0: no point); the point or null.
  char* Position(int n, int k);
  void Reposition() { Position(SubjectNo, PointNo); }
  void MakeEmpty();
  bool Ensure(uint64_t need);
  // Inserts or removes bytes at an offset of the record (negative: removes).
  void Shift(uint32_t at, int64_t delta);
  // Calls f(offset of subject, number) for every whole subject.
  template <class F>
  void ForEachSubject(F&& f) const;
  template <class F>
  void ForEachColour(F&& f);
  // The 'e'..'g' spans: first and last subject numbers of block n.
  bool Block(int n, int* first, int* last) const;

  char* Base = nullptr;
  char* PointPos = nullptr;
  char* SubjectPos = nullptr;
  char* Owned = nullptr;
  uint32_t Size = 0;
  int PointNo = 0;
  int SubjectNo = 0;
  int Dirty = 0;
};

}  // namespace kst

#endif
