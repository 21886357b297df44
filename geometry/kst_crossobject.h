// The template overlay engine: one template (a line or an area whose
// contours cut) and one object (the contours being cut) in one shared point
// buffer. The engine snaps the object to the template, makes every crossing
// a vertex of both, marks each object segment inside, outside or on the
// template, and hands the pieces of the object out one at a time into a
// caller's object. It also checks the topology of a contour set (crossings,
// overlays, repeated and near points, spikes, misplaced holes) into a list
// of at most 20 findings, with English and Russian texts.
//
// Call order: construct; AllocateBuffer (optional); SetTemplet;
// SetObjectCross (after every SetTemplet); GetNextObject until 0; destroy.
// Coordinates are plane metres. Failures leave a code of the engine's own
// (0-52 public with texts, 53 and above internal); the first failure of a
// call is kept.
#ifndef KST_GEOMETRY_CROSSOBJECT_H
#define KST_GEOMETRY_CROSSOBJECT_H

#include <cstdint>
#include <vector>

#include "kstdefs.h"

namespace kst {

class TDataEdit;
class TObjectInfo;

#pragma pack(push, 8)
// One point of a contour set (32 bytes in the buffer).
struct POINTDESC {
  double X, Y, H;  // plane metres; H the height or 0
  int32_t Link;    // 1-based number in the other set of the coinciding point; 0 none
  uint8_t Flags;   // first point: the contour's class; other points: the class of the segment ending here
  uint8_t Marks;   // 0x01 double point, 0x02 moved onto the other set
  int8_t Forward;  // passes left forwards (area method); -1 on a first point: contour used
  int8_t Backward; // passes left backwards
};
static_assert(sizeof(POINTDESC) == 32, "POINTDESC");

// Twice the signed area of the contour p[0..n), closed back to its first
// point, formed relative to that point: products of whole plane coordinates
// would cancel to square metres where maps lie and could turn the sign of a
// small contour.
double ContourArea2(const POINTDESC* p, size_t n);

// One contour set: the template (Number 1), the object (2) or a result (0).
struct OBJECTDESC {
  double X1, Y1, X2, Y2;  // frame; empty: 1e308, 1e308, -1e308, -1e308
  TObjectInfo* Handle;    // source map object, or null
  TDataEdit* Edit;        // source metric editor, or null
  int32_t Local;          // 0 line, 1 area, other kinds
  int32_t MinPoints;      // 2 line, 4 area, 1 other kinds
  int32_t PointCount;
  int32_t ContourCount;   // the object's own contour first, then its subobjects
  int32_t Number;
  int32_t Checked;        // the self-crossing check has run
  int32_t Ready;          // loaded and checked
  int32_t Changed;        // points were inserted, moved, appended or dropped
  POINTDESC* Points;
  int32_t* Counts;
};

// One topology finding.
struct ERRORDESC {
  double X, Y;       // the point shown for it
  int32_t Code;      // 15, 16 or 41-52
  int32_t Object;    // 1 template, 2 object
  int32_t Subject1, Subject2;  // contours involved (0 the object's own)
  int32_t Point1, Point2;      // point numbers within their contours (from 1)
};
#pragma pack(pop)

// Flags of POINTDESC.
enum : uint8_t {
  kCrossInside = 0x01,
  kCrossOutside = 0x02,
  kCrossLinked = 0x04,     // first point: the contour has points linked to the other set
  kCrossOnSame = 0x07,     // the segment lies on the other set, same direction (first point: whole contour on it)
  kCrossOrient = 0x08,     // first point: orientation mark
  kCrossOnOpposite = 0x0F, // the segment lies on the other set, opposite direction
  kCrossClosed = 0x10,     // first point: the contour is closed
  kCrossInserted = 0x20,
  kCrossSubject = 0x40,    // first point: a subobject
  kCrossCandidate = 0x80,
};

class KST_EXPORT TCrossObject {
 public:
  enum : int32_t {
    kMaxCapacity = 0x400000,  // points per contour set
    kMaxContours = 64000,
    kMaxErrors = 20,
  };

  // map: accepted and not used; checkMode 0 checks off, 7 full check;
  // precision: tolerance of equal coordinates (0 or less: 1e-6).
  TCrossObject(intptr_t map, int checkMode, double precision);
  ~TCrossObject();
  TCrossObject(const TCrossObject& other);
  TCrossObject& operator=(const TCrossObject& other);

  // ---- buffer, reset and errors ----
  // Sizes the buffer for points per contour set (1..4,194,304, else the
  // maximum), halving on failure down to 2,097,152: 1, or 0 with error 10.
  int AllocateBuffer(int points);
  void Init(OBJECTDESC* desc);
  int SetError(int code, int object, const DOUBLEPOINT* point = nullptr);
  int GetErrorCode();
  int GetErrorCount() const;
  int GetErrorCodeN(int n);
  int GetErrorObjectNumber() const { return ErrorObject; }
  double GetErrorPointX() const { return ErrorPoint.X; }
  double GetErrorPointY() const { return ErrorPoint.Y; }
  double GetErrorPointXN(int n) const;
  double GetErrorPointYN(int n) const;
  const char16_t* GetErrorUn();
  const char* GetError();
  const char16_t* GetErrorNUn(int n);
  const char* GetErrorN(int n);
  int GetLocationObjectValue() const { return Location; }
  int GetPolyCountA() const { return Templet.ContourCount; }
  int GetPolyCountB() const { return Object.ContourCount; }
  int IsEditObject(int which) const { return which == 1 ? Templet.Changed : Object.Changed; }
  int IsFullCheckSelfCrossing() const { return int(FullCheck); }
  int RetValue() const { return ErrorCode ? 0 : Side == 2 ? 2 : 1; }
  int GetCapacity() const { return Capacity; }

  // ---- loading ----
  // The template from a map object (fromEdit 0) or a metric editor: all
  // contours (subject -1) or one; 1 or 0.
  int SetTemplet(intptr_t handle, int subject, int value, int fromEdit);
  int SetTemplet(TDataEdit* edit, int subject, int value) { return SetTemplet(intptr_t(edit), subject, value, 1); }
  // The object: its location against the template (1 inside or on it,
  // 2 outside, 3 crossing, 4 the template inside it), or 0 on failure.
  // method 1 the area method, bit 0x10 checks off; flags 0x20 inside parts,
  // 0x40 outside parts (0: both), 256 the template as an open line, 0x100
  // and 0x200 segments on the template join inside or outside runs.
  int SetObjectCross(intptr_t handle, int subject, double precision, int heights, int method, int flags,
                     int fromEdit);
  int SetObjectCross(TDataEdit* edit, int subject, double precision, int heights, int method, int flags) {
    return SetObjectCross(intptr_t(edit), subject, precision, heights, method, flags, 1);
  }
  int CopySubject(OBJECTDESC* set, int subject);
  int ClearFlags(OBJECTDESC* set);
  int ChangeDirect(OBJECTDESC* set);
  int SetFrameOfParts(OBJECTDESC* set);
  // 1 inside, 2 outside, 0 on a contour (or failure, ErrorCode set); the
  // optional segment e0-e1 is left out of the test.
  int CheckPointInsideObject(const DOUBLEPOINT* p, OBJECTDESC* set, const DOUBLEPOINT* e0 = nullptr,
                             const DOUBLEPOINT* e1 = nullptr);
  int CheckPointInsideSubject(const DOUBLEPOINT* p, OBJECTDESC* set, int contour, int first, int* part);
  int GetLocationPoint(const DOUBLEPOINT* p) { return CheckPointInsideObject(p, &Templet); }

  // ---- topology check ----
  int CheckSelfCrossing(OBJECTDESC* set);
  int CheckLocationSubjects(OBJECTDESC* set);

  // ---- crossing, adjusting and location ----
  int GetLocationObject(double precision);
  int CrossCutLineAndFrame(OBJECTDESC* set, const DFRAME* frame, double tolerance);
  int AdjustObjectToTemplet(OBJECTDESC* adjusted, OBJECTDESC* reference, double tolerance);
  int FindCrossPoints();
  int InsertPoint(const DOUBLEPOINT* point, OBJECTDESC* set, int contour, int position);
  int AppendPoint(const POINTDESC* point, OBJECTDESC* set, int contour);
  int AppendSubject(OBJECTDESC* source, int number, OBJECTDESC* target);
  // Removes the record before position (1..PointCount-1); position 0 is
  // refused (176), since no record lies before the buffer.
  int DeletePoint(OBJECTDESC* set, int contour, int position);
  int DeleteInsertedPoints(OBJECTDESC* set);

  // ---- results ----
  // The next piece into the output object: 1 inside (or on the template),
  // 2 outside; 0 when none is left or on failure.
  int GetNextObject(TObjectInfo* handle);
  int GetNextObject(TDataEdit* edit);
  int GetAdjustObject(TObjectInfo* handle, int contour, int which);
  int GetCheckObject(TObjectInfo* handle, int contour);
  int GetCrossPoints(TObjectInfo* handle);

  OBJECTDESC Templet{};
  OBJECTDESC Object{};
  OBJECTDESC Result{};

 private:
  // The pieces of the current object, built at the first result request
  // and handed out in order (CurPoint is the next one): each a list of
  // contours (main contour first) of points, with its code.
  struct Piece {
    std::vector<std::vector<POINTDESC>> contours;
    int code = 0;
  };
  struct Output;
  void ClearDesc(OBJECTDESC* desc, int number);
  void CopyFrom(const TCrossObject& other);
  void PointSets();
  int Overflow(const OBJECTDESC* set);
  int AddRecord(const ERRORDESC& e);
  int CheckOrder(bool needObject);
  int SnapAndSplit();
  int ApplySplits(OBJECTDESC* set, std::vector<std::vector<DOUBLEPOINT>>& splits);
  void LinkSets();
  int MarkSet(OBJECTDESC* set, OBJECTDESC* other, std::vector<uint8_t>& classes);
  int LocationFromMarks();
  int BuildPieces();
  void BuildSidePieces();
  void BuildOpenPieces();
  int BuildAreaPieces();
  int WritePiece(Output& out, const Piece& piece);
  int WriteSet(Output& out, OBJECTDESC* set, int contour, bool skipDoubles, bool linkedOnly);
  int GetNext(Output& out);

 public:
  // Members in the order of the engine's description.
  char* PartBuffer = nullptr;
  DFRAME* PartFrames = nullptr;
  int32_t* PartSizes = nullptr;
  double CrossPrecision = 1e-6;
  double Precision = 1e-6;
  double AdjustPrecision = 1e-6;
  int32_t PartBufferSize = 0;
  int32_t PartTotal = 0;
  int32_t PartCount = 0;
  int32_t Heights = 0;
  uint32_t NoCheck = 0;
  uint32_t CheckOff = 0;
  uint32_t FullCheck = 0;
  int32_t Method = 0;
  char* Buffer = nullptr;
  int32_t BufferSize = 0;
  uint32_t Mode = 0;
  uint32_t InsideTouch = 0;
  uint32_t OutsideTouch = 0;
  uint32_t FirstInit = 1;
  int32_t Capacity = 0;
  int32_t CurContour = 0, CurOffset = 0, CurPoint = 0, LastPoint = 0;
  int32_t Location = 0;
  uint32_t TempletClosed = 0;
  uint32_t Side = 0, OtherSide = 0;
  int32_t Split = 0;
  DOUBLEPOINT ErrorPoint{};
  ERRORDESC Errors[kMaxErrors]{};
  int32_t LastSplit = 0;
  int32_t Warned = 0;
  int32_t ErrorCode = 0;
  uint32_t ErrorObject = 0;
  int32_t ErrorCount = 0;
  char16_t TextW[128]{};
  char TextA[128]{};

 private:
  std::vector<Piece> Pieces;
  int32_t PiecesBuilt = 0;
  // The class of every segment of the template and of the object, by the
  // index of its end point (the closing segment of a contour on its last
  // point): 1 inside, 2 outside, 7 on the other set in the same direction,
  // 0x0F in the opposite one, 0 not classified.
  std::vector<uint8_t> TempletClass, ObjectClass;
};

}  // namespace kst

#endif
