// TPointCross: the crossing points of the main contours of two metrics. It
// loads two objects (or one subobject of each) into plane metres, cleans
// them, finds every point where the first main contour crosses or touches
// the second, and keeps the points as two mirrored lists of POINTCROSS
// records (one ordered along each contour). Without crossings it decides how
// the contours lie. The engines that cut objects by other objects stand on
// it (kst_objectcut.h). Tolerances are plane metres, never below 0.001.
#ifndef KST_GEOMETRY_POINTCROSS_H
#define KST_GEOMETRY_POINTCROSS_H

#include <bitset>
#include <cstdint>
#include <vector>

#include "kstdefs.h"
#include "objects/kst_dataedit.h"

namespace kst {

class TObjectInfo;

// Error codes of the crossing engines.
constexpr int32_t kCrossErrMemory = 60001;    // a crossing list cannot be allocated
constexpr int32_t kCrossErrTooLarge = 60109;  // a record over 0x1FFFFFF bytes or 65536 contours
constexpr int32_t kCrossErrNotClosed = 60111; // the main contour is not closed
constexpr int32_t kCrossErrOpenPart = 60113;  // an area part came out not closed

constexpr uint32_t kCrossRecordLimit = 0x1FFFFFF;
constexpr int kCrossContourLimit = 65536;
constexpr int kBeakTableSize = 1000;
constexpr int kCrossListStep = 1000;
constexpr double kCrossMinPrecision = 0.001;
constexpr double kCrossNoHeight = -111111.0;

// One crossing point as seen from one of the two contours.
struct POINTCROSS {
  double X;
  double Y;
  double H;              // -111111.0 when none
  int32_t Number;        // start point (from 1) of the segment holding it; the vertex itself at a vertex
  int32_t NextNumber;    // end point of that segment
  int32_t OtherNumber;   // Number of the same crossing on the other contour
  int32_t OtherNextNumber;
  int32_t Mark;          // 0 proper crossing, 1 inside a segment touched by a vertex, -k at vertex k
  int32_t State;         // 0 none, 1 exit, 2 entry, 3 touch from inside, 4 touch from outside or consumed
};
static_assert(sizeof(POINTCROSS) == 48, "POINTCROSS layout");

// One beak vertex of a contour; Number 0 ends a table.
struct POINTBEAK {
  int32_t Number;
  int32_t Done;
};
static_assert(sizeof(POINTBEAK) == 8, "POINTBEAK layout");

class TPointCross {
 public:
  TPointCross();
  // Initial values, then LoadObjects with the same arguments.
  TPointCross(TObjectInfo* first, TObjectInfo* second, int mode, int secondSubject, int firstSubject,
              double precision);
  ~TPointCross();
  TPointCross(const TPointCross&) = delete;
  TPointCross& operator=(const TPointCross&) = delete;

  // Every member back to its initial value except the lists, the metrics,
  // CrossCount and MultiFlag. CloseAll also frees the lists.
  void InitPointCross();
  void CloseAll();

  // Loads the two objects (subobject 0: the whole metric, whose main contour
  // is crossed) and searches: 1 crossings found or the relation decided,
  // 0 otherwise (ErrorCode 60109 for a record over the limits). The object
  // form converts both to plane metres unless they share map and sheet.
  int LoadObjects(TObjectInfo* first, TObjectInfo* second, int mode, int secondSubject, int firstSubject,
                  double precision);
  int LoadObjects(TDataEdit& first, TDataEdit& second, int mode, int secondSubject, int firstSubject,
                  double precision);
  // MetricKind from the metric, Precision from the value (at least 0.001); 1.
  int SetKindPrecision(TDataEdit& metric, double precision);
  int LoadData();
  int SetAllPointCross();
  int PointCrossObj();
  int CrossLengthData(DOUBLEPOINT p1, DOUBLEPOINT p2, int k1, int k2, TDataEdit& second, int count1, int closed1);
  // Grows both lists to twice their size (allocates them when missing): 1,
  // or 0 with ErrorCode 60001.
  int Realloc();
  void SortPointCross(POINTCROSS* list, int count, TDataEdit& metric);
  void SortCoordinamesPointCross(POINTCROSS* list, int count, TDataEdit& metric);
  int SortPoint(POINTCROSS* list, int first, int count, DOUBLEPOINT* a, DOUBLEPOINT* b);
  void DeletePointCross(POINTCROSS* list, POINTCROSS* mirror, int* count, TDataEdit& metric);
  void SetHeightPointCross(POINTCROSS* first, POINTCROSS* second, TDataEdit& m1, TDataEdit& m2, int count);
  int GetPointCross(DOUBLEPOINT* point, POINTCROSS* list, int count);
  int GetPointCrossEx(POINTCROSS* record, POINTCROSS* list, int count);
  int SetPointCross(POINTCROSS* record, DOUBLEPOINT* point, int number, int next, double h, int other,
                    int otherNext);
  double AveragePoint(POINTCROSS* list, DOUBLEPOINT* out, int i, int j);
  // Closed main contour: 1 for local 0 or 1, else 0; open: 0 with 60111.
  int ControlLocal(TDataEdit& metric, int local);
  // Inserts the crossings as vertices into both objects where they are not
  // vertices yet: the larger of the numbers inserted into either.
  int InsertPointCross(TObjectInfo* first, TObjectInfo* second, int mode, int secondSubject, int firstSubject);
  // The same into the first object only (the object handle's insertion):
  // the number inserted into it.
  int InsertPointCrossFirst(TObjectInfo* first, TObjectInfo* second, int secondSubject, int firstSubject);

  // Repairs (kst_pointcross_repair.cpp).
  int DeleteBeak(TDataEdit& metric);
  int ChangePointCrossBeak(POINTCROSS* list, int count, int closed);
  int DeleteLoop(TDataEdit* metric);
  int DragPoints(TDataEdit& metric, double distance, int subject);
  void SeekVirtualPointByDistance(double x0, double y0, double* x, double* y, double distance);

  // Classification (kst_pointcross_class.cpp).
  int GetInsidePointCross(TDataEdit& a, TDataEdit& b, POINTCROSS* list, POINTCROSS* mirror, int invert,
                          int mirrorInvert, int index, int count, int same);
  void CorrectPointCrossALLNO(POINTCROSS* list, int count);
  int InsideDimensions(TDataEdit& a, TDataEdit& b, DFRAME frame, int subject);
  int DoSubject(TDataEdit& result, TDataEdit& source, int subject, int noCheck);
  int IsCutObject(TDataEdit& cutter, TDataEdit& object, double tolerance);

  // Members (read and written by the engines built on this one).
  double Precision = -1.0;
  POINTCROSS* FirstCross = nullptr;
  POINTCROSS* SecondCross = nullptr;
  POINTBEAK FirstBeaks[kBeakTableSize] = {};
  POINTBEAK SecondBeaks[kBeakTableSize] = {};
  TDataEdit FirstMetric;
  TDataEdit SecondMetric;
  TDataEdit ResultMetric;
  TDataEdit SpareMetric;
  TDataEdit SubjectMetric;
  std::bitset<kCrossContourLimit> SubjectBits;
  int32_t ErrorCode = 0;
  int32_t NoCrossPlace = 0;
  int32_t SecondWithin = 0;
  int32_t SecondOverHole = 0;
  int32_t NoCrossKind = 0;
  int32_t FirstSubject = 0;
  int32_t SecondSubject = 0;
  int32_t FirstReversed = 0;
  int32_t SecondReversed = 0;
  int32_t DeleteEqual = 1;
  int32_t Mode = 0;
  int32_t MetricKind = 0x7FFC7FFC;
  int32_t StartedOnExit = 0;
  int32_t SameDirection = 0;
  int32_t Capacity = kCrossListStep;
  int32_t TouchInside = 0;
  int32_t TouchOutside = 0;
  int32_t BeakCheck = 1;
  int32_t AddInside = 0;
  int32_t CheckHoles = 0;
  int32_t CrossCount = 0;
  int32_t MultiFlag = 0;
  int32_t InsideCount = 0;
  int32_t SubjectCursor = 0;
  // 1: the search finds candidate segments through a segment index of the
  // second contour; 0: the plain scan of every pair. Both give the same
  // records in the same order.
  int32_t IndexedSearch = 1;

 private:
  void FreeLists();
  // The records the lists were made with, and one past the last record
  // written since they were cleared: a new load clears that many instead
  // of making the lists again.
  int32_t listSize_ = 0;
  int32_t written_ = 0;
  // Writes one crossing into both lists at CrossCount (growing them): 1, or 0.
  int AddCross(const POINTCROSS& first, const POINTCROSS& second);
  int LoadWorking(TDataEdit& target, TDataEdit& source, int subject, int* reversed);
  int InsertInto(TObjectInfo* first, TObjectInfo* second, int secondSubject, int firstSubject, bool both,
                 int* insertedFirst, int* insertedSecond);
  int NoCrossRelation();

 public:
  // The working main contours as plane points, and the grid of the second,
  // while a search runs (pcCrossLengthData reads them).
  std::vector<DOUBLEPOINT> SearchFirst, SearchSecond;
  void* SearchGrid = nullptr;
  // Or, in place of the grid, the segments of the second near each segment
  // of the first (crossing::CandidateLists).
  void* SearchLists = nullptr;
  // Writes one crossing into both lists at CrossCount (growing them): 1, or
  // 0 with ErrorCode 60001.
  int AddCrossRecord(const POINTCROSS& first, const POINTCROSS& second);
};

// Free forms (the engine first); the methods above pass themselves on.
int pcPointCrossObj(TPointCross* engine);
int pcCrossLengthData(TPointCross* engine, DOUBLEPOINT* p1, DOUBLEPOINT* p2, int k1, int k2, TDataEdit* second,
                      int count1, int closed1);
void pcDeletePointCross(TPointCross* engine, POINTCROSS* list, POINTCROSS* mirror, int* count, TDataEdit* metric);
void pcSetHeightPointCross(POINTCROSS* first, POINTCROSS* second, TDataEdit* m1, TDataEdit* m2, int count);
int pcGetPointCross(DOUBLEPOINT* point, POINTCROSS* list, int count);
int pcGetPointCrossEx(POINTCROSS* record, POINTCROSS* list, int count);
int pcSetPointCross(POINTCROSS* record, DOUBLEPOINT* point, int number, int next, double h, int other,
                    int otherNext);
double pcAveragePoint(POINTCROSS* list, DOUBLEPOINT* out, int i, int j);

// Repairs of contours (kst_pointcross_repair.cpp).
double pcGetAngle(TPointCross* engine, double x1, double y1, double x2, double y2, double xv, double yv);
int pcDeleteBeak(TPointCross* engine, TDataEdit* metric);
int pcSetPointBeak(TPointCross* engine, POINTBEAK* table, TDataEdit* metric);
int pcChangePointCrossBeak(TPointCross* engine, POINTCROSS* list, int count, int closed);
// Splits self-crossing loops out of every contour: each loop becomes a new
// last subobject closed at the crossing point, the larger part staying in
// place; 1, 0 for bad arguments.
int pcDeleteLoop(TPointCross* engine, TDataEdit* metric);
int pcDeleteEqualPointSubject(TDataEdit* metric, int subject, double tolerance);
int pcDeletePointBeak(POINTBEAK* table, TDataEdit* metric);
int pcFindPointBeak(POINTBEAK* table, int number, int onlyDone);
void pcSetFlagProcess(POINTBEAK* table, int number);
int pcDragPoints(TDataEdit* metric, double distance, int subject);
void pcSeekVirtualPointByDistance(double ax, double ay, double* px, double* py, double distance);

// Classification (kst_pointcross_class.cpp).
int pcGetInsidePointCross(TPointCross* engine, TDataEdit* a, TDataEdit* b, POINTCROSS* list, POINTCROSS* mirror,
                          int invert, int mirrorInvert, int index, int count, int same);
// pcGetInsidePointCross for every record of the list: 1, or 0 for bad arguments.
int pcClassifyList(TPointCross* engine, TDataEdit* a, TDataEdit* b, POINTCROSS* list, POINTCROSS* mirror, int invert,
                   int mirrorInvert, int count, int same);
void pcCorrectPointCrossALLNO(TPointCross* engine, POINTCROSS* list, int count);
int csCorrectPointCross(TPointCross* engine, POINTCROSS* first, POINTCROSS* second, TDataEdit* a, TDataEdit* b,
                        int count);
void pcChangeDirection(int kind, int* state);
int pcInsideDimensions(TDataEdit* a, TDataEdit* b, DFRAME* frame, int subject);
int pcDoSubject(TPointCross* engine, TDataEdit* result, TDataEdit* source, int subject, int noCheck);
int pcIsCutObject(TPointCross* engine, TDataEdit* cutter, TDataEdit* object, double* tolerance);
// Appends to `result` the subobjects of `source` that lie inside or cross
// result's main contour, marking each in SubjectBits, then unites the
// overlapping ones (coUnionAllSubject): 1, 0 when result has no frame.
int coAddInsideSubObject(TPointCross* engine, TDataEdit* source, TDataEdit* result);
// Unites the marked subobjects of `result` (the first InsideCount) that
// overlap, each union a new subobject; unmarked subobjects are deleted and
// the bits then cover exactly the remaining subobjects: 1, or 0 when a
// subobject cannot be read.
int coUnionAllSubject(TPointCross* engine, TDataEdit* result);
int csGetPlacePoint(DOUBLEPOINT* p1, DOUBLEPOINT* p2, TDataEdit* first, TDataEdit* second);

// Walking a contour between crossings (kst_pointcross_walk.cpp).
// 1 when the midpoint of the successive crossings p (index ip) and q
// (index iq) of one list is a point of the contour of `points` points
// between them (both on one segment, or at neighbouring vertices); else 0.
int pcGetFreePoint(TPointCross* engine, POINTCROSS* p, POINTCROSS* q, int points, int closed, int ip, int iq);
// A test point of metric's main contour (of `points` points) between the
// crossings p and q, where their midpoint is not on it: 1 with out set, 0
// when none.
int pcGetInsidePoint(POINTCROSS* p, POINTCROSS* q, TDataEdit* metric, int points, DOUBLEPOINT* out, int ip, int iq);
// Appends points from..to of subobject metricSubject of metric to
// subobject `subject` of result, forwards or backwards, across the closing
// point when the walk wraps (point 1 repeats the last), with heights when
// result carries them: 1, or 0 when a point cannot be read or appended.
int pcMoveData(TDataEdit* result, TDataEdit* metric, int forward, int from, int to, int subject, int metricSubject);
// Copies the walked contour (metric's main contour) from crossing `index`
// of list to the next crossing in the direction of its State (1 backwards,
// 2 and 3 forwards): the next crossing's index + 1, -1 when the walk ends
// (another State, an open contour's end, a used record in line mode), 0 on
// failure.
int pcGetDataObject(TPointCross* engine, TDataEdit* result, TDataEdit* metric, POINTCROSS* list, int index, int count,
                    int subject);

// result becomes a copy of subobject `subject` of source: 1, or 0.
int pcCreateDataObject(TDataEdit* result, TDataEdit* source, int subject);
// Assembles one result contour into subobject `subject` of result by
// walking the classified crossing lists (which 2 starts in SecondCross,
// else FirstCross), switching contours where the state changes (areas) or
// ending the piece there (lines): 1 when a contour was assembled, 0 when
// nothing is left or on failure.
int pcCollectorOneObject(TPointCross* engine, TDataEdit* result, int subject, int which);
// As pcCollectorOneObject (from SecondCross), after the case of one
// contour inside the other touching it at every crossing: the outer
// contour with the inner appended (subject 0).
int csCollectorOneObject(TPointCross* engine, TDataEdit* result, int subject);

// The points of contour n of a metric as plane points (empty when absent).
std::vector<DOUBLEPOINT> pcContourPoints(TDataEdit& metric, int n);
// The same into `out`, whose buffer is reused.
void pcContourPointsInto(TDataEdit& metric, int n, std::vector<DOUBLEPOINT>& out);

}  // namespace kst

#endif
