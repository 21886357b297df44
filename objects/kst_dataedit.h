// TDataEdit: the editor of one metric record (LONGMETRIC). It edits in place,
// in a buffer of its own that it grows in steps of 64 KiB or in an outside
// buffer attached without copying, keeps a cursor (current subobject and
// point), reads and writes coordinates in every storage kind as doubles, and
// keeps the counter form, the length and the multipolygon block consistent.
#ifndef KST_OBJECTS_DATAEDIT_H
#define KST_OBJECTS_DATAEDIT_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "geodesy/kst_measure.h"
#include "objects/kst_objdata.h"

namespace kst {

class TTranslate;
class TMap;
struct MetricMapPlane;

// Largest own buffer the editor grows to.
constexpr int32_t kEditBufferLimit = 0x2000000;
// One growth step of the own buffer.
constexpr int32_t kEditGrowStep = 65536;

// True for a kind signature of the metric family (0x7FF?7FF?).
inline bool IsMetricSignature(uint32_t kind) { return (kind & 0xFFF0FFF0u) == 0x7FF07FF0u; }

// A point tied to a contour position: its point number (0 none), its kind
// (1 on a side or the crossing, -1 and -2 the first and second end of a
// cut) and a second point number.
struct NUMBERPOINT {
  double X;
  double Y;
  int32_t Number;
  int32_t Kind;
  int32_t Second;
};

class TDataEdit {
 public:
  TDataEdit() = default;
  explicit TDataEdit(TDataEdit* other);
  // A copy of an editor that owns its record owns a copy of that record; a
  // copy of an attached editor shares the outside record.
  TDataEdit(const TDataEdit& other);
  TDataEdit& operator=(const TDataEdit& other);
  ~TDataEdit() { Free(); }

  // Buffers.
  void Free() { SetBuffer(static_cast<char*>(nullptr), 0, 0); }
  void SetBuffer(char* record, int size, int text);
  void SetBuffer(LONGMETRIC* record, int text);
  TDataEdit& operator=(LONGMETRIC* record) {
    SetBuffer(record, 0);
    return *this;
  }
  void SetObject(TObjectData data, int text);
  TDataEdit& operator=(char* record) {
    data_ = TObjectData(record);
    ++edits_;
    return *this;
  }
  bool operator==(const char* record) const { return Base() == record; }
  bool operator!=(const char* record) const { return Base() != record; }
  int Load(const LONGMETRIC* record, int text);
  int Load(TObjectData data, int text) { return Load(data.Address(), text); }
  int Load(TDataEdit* other);
  int Load(TDataEdit& other) { return Load(&other); }
  int Create(int kind, int text);
  int Clear(int kind, int text);
  int Allocate(int kind, int text, int size);
  int Realloc(unsigned = 0);
  int CheckPlace(int n);
  int IsDirty() const { return dirty_; }
  int IsDirty(int value) {
    ++edits_;
    return dirty_ = value != 0;
  }
  // The change counter: raised by every change of the record or of the
  // buffer edited, and by every change of the dirty mark. A reader that
  // decoded the points may keep them while the counter stays the same.
  uint32_t Edits() const { return edits_; }
  int IsTextMetric() const { return text_ ? 1 : 0; }
  int IsHashText() const { return hash_; }
  int SetHeightType(int relative);
  int PolyKey() const { return 0; }
  int PolyKey(int value) const { return value; }

  TObjectData Data() const { return data_; }
  LONGMETRIC* Metric() const { return data_.Address(); }
  int BufferSize() const { return bufsize_; }
  int OwnsBuffer() const { return own_ && own_ == Base() ? 1 : 0; }
  uint32_t Kind() const;
  uint32_t Length() const;
  int SubjectCount() const;
  uint16_t Flags() const;
  int PointSize() const { return psize_; }

  // Cursor.
  char* DescPointSubject(int n);
  char* FirstPointSubject(int n);
  char* FirstPoint() { return FirstPointSubject(0); }
  char* LastPointSubject(int n);
  char* LastPoint() { return LastPointSubject(0); }
  char* GoPoint(int k);
  char* GoPointSubject(int k, int n);
  char* NextPoint();
  char* PrevPoint();
  char* CurrentPoint() const { return point_; }
  int PointNumber() const { return number_; }
  int SubjectNumber() const { return subject_; }
  int PointCount() const;
  int SubjectPointCount(int n);
  int TotalPointCount();

  // Coordinates of the current point.
  double XDouble() const { return Read(0); }
  double YDouble() const { return Read(1); }
  // Both plane coordinates of the current point in one read: 1, or 0 with
  // (0, 0) when there is no readable current point.
  int PointXY(double& x, double& y) const;
  // The points of subobject n as doubles; 0 when it cannot be reached.
  int SubjectPoints(int n, std::vector<DOUBLEPOINT>& out);
  // GoPointSubject(k, n), then both plane coordinates of that point: 1, or
  // 0 when there is no such point. A reader walking the points of the
  // current subobject is served straight from the record.
  int PointXY(int k, int n, double& x, double& y);
  // The cursor moved to point k of the current subobject n when that point
  // lies whole within the record: the point's address; else null with the
  // cursor unchanged (GoPointSubject then answers).
  char* PointInSubject(int k, int n);
  // The cursor put where PointInSubject(k, n) leaves it, for a reader that
  // checked point k against the record and the descriptor of subobject n
  // at byte offset `desc` (unchanged since, by Edits()).
  void PlaceCursor(uint32_t desc, int n, int k) {
    desc_ = Base() + desc;
    subject_ = n;
    point_ = desc_ + 4 + int64_t(k - 1) * psize_;
    number_ = k;
  }
  // The byte offset of the current subobject's descriptor, 0 without one.
  uint32_t CursorDesc() const { return desc_ && Base() ? uint32_t(desc_ - Base()) : 0; }
  double HDouble() const;
  double XNDouble(int k);
  double YNDouble(int k);
  double HNDouble(int k);
  int32_t X() const { return ReadLong(0); }
  int32_t Y() const { return ReadLong(1); }
  int32_t XLong() const { return ReadLong(0); }
  int32_t YLong() const { return ReadLong(1); }
  double XDouble(double v) { return Write(0, v); }
  double YDouble(double v) { return Write(1, v); }
  double HDouble(double v);
  double X(double v) { return Write(0, v); }
  double Y(double v) { return Write(1, v); }
  double H(double v) { return HDouble(v); }
  double UpdatePoint(double x, double y);
  double UpdatePoint(double x, double y, double h);
  double UpdatePoint(const DOUBLEPOINT* point);

  // Points.
  int AppendPointSubject(int n, double x, double y);
  int AppendPointSubject(int n, double x, double y, double h);
  int AppendPointSubject(int n, const DOUBLEPOINT* p) { return p ? AppendPointSubject(n, p->X, p->Y) : 0; }
  int AppendPoint(double x, double y) { return AppendPointSubject(0, x, y); }
  int AppendPoint(double x, double y, double h) { return AppendPointSubject(0, x, y, h); }
  int AppendPoint(const DOUBLEPOINT* p) { return AppendPointSubject(0, p); }
  int AppendPointWithoutDoubling(int n, double x, double y);
  // Appends the points to subobject n as AppendPointSubject would one by
  // one, in one move of the record's tail: 1 when all went in, 0 otherwise
  // (those before the failing one are kept, as one by one).
  int AppendPointsSubject(int n, const DOUBLEPOINT* points, int count);
  int InsertPoint(double x, double y);
  int InsertPoint(double x, double y, double h);
  int InsertPoint(const DOUBLEPOINT* p) { return p ? InsertPoint(p->X, p->Y) : 0; }
  int DeletePoint();
  int DeletePart(int a, int b, int n);
  int SetSubjectPointCount(int n, int count);
  int SetObjectPointCount(int count) { return SetSubjectPointCount(0, count); }
  int ReplacePointCount();

  // Subobjects.
  int CreateSubject();
  int InsertSubject(int n);
  int DeleteSubject(int n);
  int AppendSubject(TDataEdit* other, int n);
  int LoadSubject(TDataEdit* other, int n);

  // Whole metric.
  int ChangeKind(int kind);
  int StructControl();

  // ---- nearest points on the sides (kst_datanear.cpp) ----
  // The point of the sides between points first and last of subobject n
  // nearest to (x, y), into out: the number of the point where that side
  // begins (of the side's end point when the foot falls on it exactly), 0
  // when nothing is found. Ties keep the earlier side.
  // The vertex nearest to (x, y): over every subobject (ties keep the
  // earlier point; the cursor is left on the first point of the subobject
  // holding it), within subobject n, or among points first .. last of it
  // (last below 0: to its end); an exact hit ends the search. 0 for none.
  int SeekNearPoint(double x, double y);
  int SeekNearPoint(double x, double y, int n);
  int SeekNearPoint(double x, double y, int n, int first, int last);
  // The nearest of the foot on side A-B, the foot on side B-C and C itself
  // for three points A, B, C: 1, 2 or 3 (ties keep the earlier one).
  int SeekVirtualPointOnSegment(double x, double y, const DOUBLEPOINT* three, DOUBLEPOINT* out);
  int SeekNearVirtualPoint(double x, double y, int n, int first, int last, DOUBLEPOINT* out);
  // The same over all points of subobject n.
  int SeekNearVirtualPoint(double x, double y, int n, DOUBLEPOINT* out);
  // The same over every subobject, from the last down to 0 (ties go to the
  // higher-numbered one); the cursor is left on the first point of the
  // winning subobject.
  int SeekNearVirtualPoint(double x, double y, DOUBLEPOINT* out);

  // Measures in the plane of the metric's own coordinates.
  int SubjectFrame(DFRAME& frame, int n);
  int ObjectFrame(DFRAME& frame);
  double PolyPerimeter();
  double PolySubjectPerimeter(int n);
  double SignedSquareSubject(int n);
  double SquareSubject(int n);
  double Square();
  int GetDirection(int n);
  int Inside(double x, double y, int n);
  int Inside(const DOUBLEPOINT* p, int n) { return p ? Inside(p->X, p->Y, n) : 0; }
  double Distance(const DOUBLEPOINT* a, const DOUBLEPOINT* b) { return measure_.Distance(a, b); }
  double Distance(const DOUBLEPOINT* p, const DOUBLEPOINT* a, const DOUBLEPOINT* b);
  double DirectionAngle(const DOUBLEPOINT* a, const DOUBLEPOINT* b) { return measure_.DirectionAngle(a, b); }
  // 1 when the first and last points of subobject n are equal byte for byte.
  int IsClosedSubject(int n);

  // Cleanup.
  int GetExclusiveSubject(int n);
  int SetExclusiveSubject(int n, int mode);
  int Abridge(int n, int mode) { return SetExclusiveSubject(n, mode); }
  int AbridgeObject(int mode);
  int ChangeDirection(int n);
  int ChangeDirection();
  int SetFirstPointOfLockedContour(int k, int n);
  int DeleteEqualPoint(double tol, int heights);
  // The number of points kept, or -1, -2, -3 when the main contour is left
  // with too few points to be thinned, -10 when a point cannot be read.
  int Filtration(double tol);
  int DeleteLoop(double tol);
  int RoundObject();

  // Geometry. Points change in the record's storage kind; subobjects are
  // processed from the last to the main contour.
  int RelocateObject(const DOUBLEPOINT& d);
  int RelocateSubject(int n, const DOUBLEPOINT& d);
  int RotateObject(const DOUBLEPOINT* c, double a);
  int RotateSubject(const DOUBLEPOINT* c, double a, int n);
  int ScopeObject(const DOUBLEPOINT* k, const DOUBLEPOINT* c);
  int ScopeSubject(const DOUBLEPOINT* k, const DOUBLEPOINT* c, int n);
  int ScopeAndRelocateObject(const DOUBLEPOINT* k, const DOUBLEPOINT* c, const DOUBLEPOINT* d);
  int ScopeAndRelocateSublect(const DOUBLEPOINT* k, const DOUBLEPOINT* c, const DOUBLEPOINT* d, int n);
  // Where the cut p1-p2 meets the sides of subobject `sub` (numbered from
  // a, up to n): 1 a crossing, -1 or -2 an end of the cut on the contour or
  // a contour point on the cut, 0 none.
  int CrossCutData(const DOUBLEPOINT* p1, const DOUBLEPOINT* p2, int a, int n, NUMBERPOINT* first,
                   NUMBERPOINT* second, int sub, double tol);
  // Loads a stored record and converts its points to plane metres of the
  // map (the document's own system is not applied: no document exists
  // below the vector map yet). 0 when the load fails.
  int LoadDataPlane(const LONGMETRIC* record, int text, TMap* map, int sheet);
  int LoadDataPlane(const LONGMETRIC* record, int text, const MetricMapPlane* map);
  // The same search from point a, each result a pair of records: the ends
  // of the cut on the contour (onSide) and contour points on the cut (onCut).
  int CrossCutDataEx(const DOUBLEPOINT* p1, const DOUBLEPOINT* p2, int a, int n, NUMBERPOINT* onSide,
                     NUMBERPOINT* onCut, int sub, double tol);
  int SeekVirtualPointByDistance(int k, double d, DOUBLEPOINT* out, int n);
  int BuildCircular(const DOUBLEPOINT* p1, const DOUBLEPOINT* c, const DOUBLEPOINT* p3, double r);
  int SeekPointNormalLine(const DOUBLEPOINT* p1, const DOUBLEPOINT* p2, DOUBLEPOINT* out1, DOUBLEPOINT* out2,
                          double d, const DOUBLEPOINT* base);

  // Areas on the ellipsoid, in square metres. The forms that take a map ask
  // the vector map for its facts (kst_mapplane.h) and give 0 until it is
  // installed.
  int SetTranslate(TMap* map, int sheet, const FVSPR* head, TTranslate* local);
  int SetTranslate(const MetricMapPlane& map, const FVSPR* head, TTranslate* local);
  double SquareReal(TMap* map, int sheet, const FVSPR* head, int n);
  double SquareReal(const MetricMapPlane& map, const FVSPR* head, int n);
  // Area of subobject n, given in the plane of `source`, in a transverse
  // projection with axis meridian L0; either running direction counts.
  double SquareSubjectReal(int n, double L0, TTranslate& source);
  int LoadSubjectTranslate2D(TDataEdit& other, int n, const MetricMapPlane& map, TTranslate& target);
  double SquareRealByZone(TMap* map, int sheet, const FVSPR* head);
  double SquareRealByZone(const MetricMapPlane& map, const FVSPR* head);
  double SquareSubjectRealByZone(TMap* map, int sheet, int n, double width, TTranslate* local);
  double SquareSubjectRealByZone(const MetricMapPlane& map, int n, double width, TTranslate* local);

  // Multipolygon block.
  int SetMultiPolygon(int on, int build);
  int LoadMultiDesc(const MULTIDESCDATA* block, unsigned size);
  // Entry of subobject i in the block (-1 outer, 0.. the outer contour of a
  // hole); 0 without a block.
  int MultiEntry(int i) const;
  // Computes the marks of an existing block by nesting: a contour inside an
  // even number of the others is outer, inside an odd number a hole of the
  // innermost contour that holds it when that one is an earlier outer ring
  // (else outer). Above 128 contours and with `threads` above 1 the nesting
  // is split among four worker threads beside the caller; SetMultiPolygon
  // passes MarkingProcessorNumber(). The marks do not depend on the thread
  // count.
  int BuildMultiMarks(int threads);

  // Label texts (one text record after the points of each subobject).
  char* TextAddress(int n);
  TEXTDATA* GetTextData();
  int TextLength();
  char* GetObjectText();
  char* GetText(char* buffer, int size);
  int GetText(WCHAR* buffer, int size);
  int IsUnicodeText() const;
  char* PutText(const char* text, int align, int unicode);
  char* PutText(const char* text) { return PutText(text, -1, 0); }
  char* PutTextData(const TEXTDATA* record, int unicode);
  int GetTextHorizontalAlign();
  int GetTextVerticalAlign();
  int PutTextHorizontalAlign(int align, int n);
  int PutTextVerticalAlign(int align, int n);
  int ChangeTextFormat(int text);

 private:
  friend double dePolyPerimeter(TDataEdit* edit);
  friend double dePolySubjectPerimeter(TDataEdit* edit, unsigned n);
  friend int GetPriorNonVerticalSegmentDir(TDataEdit* edit, int n, int k, double y, int count, int* up);
  friend struct MultiWorker;

  char* Base() const { return reinterpret_cast<char*>(data_.Address()); }
  void ClearCursor();
  void MarkDirty() {
    dirty_ = 1;
    ++edits_;
  }
  void SetLength(uint32_t n);
  void SetSubjectCount(int n);
  void SetFlags(uint16_t f);
  bool Large() const { return Flags() & kMetricLarge; }
  int CountAt(const char* desc) const;
  void PutCountAt(char* desc, int count);
  // Bytes of the text record that follows `count` points after `desc`; 0
  // for metrics without texts.
  uint32_t TextSizeAt(const char* desc, int count) const;
  // Byte offset just past subobject n (its points and text), from its
  // descriptor's offset; 0 when it leaves the record.
  uint32_t SubjectEnd(uint32_t desc) const;
  // Offset of subobject n's descriptor, walked on from the cursor's
  // subobject when that lies before it, so that a pass over the subobjects
  // in order costs one step each; 0 when the walk leaves the record.
  uint32_t SubjectOffset(int n) const;
  // Offset of the multipolygon block, 0 when there is none.
  uint32_t MultiOffset() const;
  void SetMultiEntry(uint32_t block, int i, int32_t value);
  int GrowMultiBlock();
  // Marks subobject n by the contours that hold its first point (x, y).
  void MarkFirstPoint(int n, double x, double y);
  // The entry of subobject n held by `depth` contours, the innermost of
  // them `innermost` (-1: none).
  int NestedMark(int n, int depth, int innermost) const;
  // The descriptor offsets of the subobjects, in one walk.
  void SubjectOffsets(std::vector<uint32_t>& descs) const;
  // Puts the cursor on the first point of subobject n, whose descriptor is
  // at `desc`, without walking; false when it has no points.
  bool SeatOn(int n, uint32_t desc);
  int SwitchCounters();
  // Makes room for one point at the cursor's address (moving the rest of the
  // record up) and writes it, with a missing height for 3D kinds.
  void OpenPointAt(double x, double y);
  int GrowFor(int64_t bytes);
  bool PointReadable(const char* p) const;
  double Read(int axis) const;
  int32_t ReadLong(int axis) const;
  double Write(int axis, double v);
  void WriteAt(char* p, int axis, double v);
  void WriteHeightAt(char* p, double h);
  void ReadAt(const char* p, double* x, double* y, double* h) const;
  void ReadXY(const char* p, double* x, double* y) const;
  int InsideContour(double x, double y, int n);
  int Realign(int align, int n, bool vertical);
  // Applies fn(x, y) to every point of subobject n and stores the result:
  // 1, -1 for a subobject without points, 0 when it cannot be reached.
  template <class Fn>
  int ForEachPoint(int n, Fn fn);
  template <class Fn>
  int ForEachSubject(Fn fn);
  // Whether subobject i adds to an area (the first measured contour always
  // does) by the multipolygon marks or, without a block, its first point.
  bool IsOuterContour(int i, bool first);
  // Replaces the points of subobject n by `count` stored points.
  int ReplaceSubjectPoints(int n, const char* raw, int count);
  // Copies every subobject's points (with heights, a missing one for a 2D
  // source, and texts when asked) into the empty metric of `temp`.
  int CopyPointsInto(TDataEdit& temp, bool heights, bool texts);
  // Appends the other metric's multipolygon block, when it has one.
  int CopyMultiBlockFrom(const TDataEdit& other);

  TObjectData data_;
  char* desc_ = nullptr;
  char* own_ = nullptr;
  char* point_ = nullptr;
  int32_t bufsize_ = 0;
  int32_t psize_ = 0;
  int32_t number_ = 0;
  int32_t subject_ = 0;
  int32_t text_ = 0;
  int32_t dirty_ = 0;
  int32_t hash_ = 0;
  uint32_t edits_ = 0;
  TMeasure measure_;
};

// The record's head fields, 0 without a record.
inline uint32_t TDataEdit::Kind() const {
  uint32_t v = 0;
  if (Base() && bufsize_ >= 16) std::memcpy(&v, Base(), 4);
  return v;
}
inline uint32_t TDataEdit::Length() const {
  uint32_t v = 0;
  if (Base() && bufsize_ >= 16) std::memcpy(&v, Base() + 4, 4);
  return v;
}
inline int TDataEdit::SubjectCount() const {
  uint16_t v = 0;
  if (Base() && bufsize_ >= 16) std::memcpy(&v, Base() + 8, 2);
  return v;
}
inline uint16_t TDataEdit::Flags() const {
  uint16_t v = 0;
  if (Base() && bufsize_ >= 16) std::memcpy(&v, Base() + 10, 2);
  return v;
}

inline int TDataEdit::CountAt(const char* desc) const {
  if (!desc || !psize_) return 0;
  uint32_t length = std::min<uint32_t>(Length(), uint32_t(bufsize_));
  uint32_t at = uint32_t(desc - Base());
  if (at + 4 > length) return 0;
  int64_t count;
  if (Large()) {
    int32_t c;
    std::memcpy(&c, desc, 4);
    count = c;
  } else {
    uint16_t c;
    std::memcpy(&c, desc + 2, 2);
    count = c;
  }
  if (count < 0) return 0;
  // A count is never taken beyond the points the record can hold after the
  // descriptor (divided only when it passes them).
  const int64_t bytes = int64_t(length) - at - 4;
  if (count * psize_ <= bytes) return int(count);
  return int(bytes / psize_);
}

// DescPointSubject(n), then the count; the current subobject without the walk.
inline int TDataEdit::SubjectPointCount(int n) {
  if (n == subject_ && desc_ && Base() && psize_ && bufsize_ >= 16 &&
      uint32_t(desc_ + 4 - Base()) <= std::min<uint32_t>(Length(), uint32_t(bufsize_))) {
    point_ = desc_ + 4;
    const int count = CountAt(desc_);
    number_ = count ? 1 : 0;
    return count;
  }
  if (!DescPointSubject(n)) return 0;
  return CountAt(desc_);
}

inline char* TDataEdit::PointInSubject(int k, int n) {
  const char* b = Base();
  if (n != subject_ || !desc_ || !b || bufsize_ < 16 || psize_ <= 0 || k < 1) return nullptr;
  uint32_t length;
  uint16_t flags;
  std::memcpy(&length, b + 4, 4);
  std::memcpy(&flags, b + 10, 2);
  length = std::min(length, uint32_t(bufsize_));
  const uint32_t at = uint32_t(desc_ - b);
  if (uint64_t(at) + 4 > length) return nullptr;
  int64_t count;
  if (flags & kMetricLarge) {
    int32_t c;
    std::memcpy(&c, desc_, 4);
    count = c;
  } else {
    uint16_t c;
    std::memcpy(&c, desc_ + 2, 2);
    count = c;
  }
  // As CountAt: never beyond the points the record holds after the
  // descriptor.
  if (k > count || int64_t(k) * psize_ > int64_t(length) - at - 4) return nullptr;
  point_ = desc_ + 4 + int64_t(k - 1) * psize_;
  number_ = k;
  return point_;
}

inline int TDataEdit::PointXY(int k, int n, double& x, double& y) {
  if (const char* p = PointInSubject(k, n)) {
    const char* b = Base();
    uint32_t kind;
    uint16_t flags;
    std::memcpy(&kind, b, 4);
    std::memcpy(&flags, b + 10, 2);
    ReadMetricPoint(p, kind, flags, &x, &y, nullptr);
    return 1;
  }
  if (!GoPointSubject(k, n)) return 0;
  PointXY(x, y);
  return 1;
}

template <class Fn>
inline int TDataEdit::ForEachPoint(int n, Fn fn) {
  if (!DescPointSubject(n)) return 0;
  int c = CountAt(desc_);
  for (int k = 0; k < c; ++k) {
    char* p = desc_ + 4 + int64_t(k) * psize_;
    double x, y;
    ReadXY(p, &x, &y);
    fn(x, y);
    WriteAt(p, 0, x);
    WriteAt(p, 1, y);
  }
  if (c) MarkDirty();
  return c ? 1 : -1;
}

template <class Fn>
inline int TDataEdit::ForEachSubject(Fn fn) {
  if (!Base() || !IsMetricSignature(Kind()) || !psize_) return 0;
  for (int i = SubjectCount(); i >= 0; --i)
    if (!ForEachPoint(i, fn)) return 0;
  FirstPointSubject(0);
  return 1;
}

// Plain-function forms of editor operations.
char* deGoPointSubject(TDataEdit* edit, int k, int n);
char* dePrevPoint(TDataEdit* edit);
double dePolyPerimeter(TDataEdit* edit);
double dePolySubjectPerimeter(TDataEdit* edit, unsigned n);
// For the vertex at point k - 1 of subobject n: whether the contour arrived
// there with growing Y (`up` 1) or falling Y (0), searching back round the
// closed contour for the nearest point whose Y differs from y. Leaves the
// cursor on point k; 0 when no such point exists.
int GetPriorNonVerticalSegmentDir(TDataEdit* edit, int n, int k, double y, int count, int* up);
TEXTDATA* deGetTextData(TDataEdit* edit);
int deCrossCutDataEx(TDataEdit* edit, const DOUBLEPOINT* p1, const DOUBLEPOINT* p2, int a, int n,
                     NUMBERPOINT* onSide, NUMBERPOINT* onCut, int sub, double tol);
int deSeekVirtualPointByDistance(TDataEdit* edit, int k, double d, DOUBLEPOINT* out, int n);
int deBuildCircular(TDataEdit* edit, const DOUBLEPOINT* p1, const DOUBLEPOINT* c, const DOUBLEPOINT* p3, double r);
char* deGetText(TDataEdit* edit, char* buffer, int size);
int deGetTextHorizontalAlign(TDataEdit* edit);
int deGetTextVerticalAlign(TDataEdit* edit);
int dePutTextHorizontalAlign(TDataEdit* edit, int align, int n);
int dePutTextVerticalAlign(TDataEdit* edit, int align, int n);
// Byte length of a UTF-16 string, counting 2-byte units up to `limit`
// bytes; 0 for null.
int strlenun(const char* text, int limit);

}  // namespace kst

#endif
