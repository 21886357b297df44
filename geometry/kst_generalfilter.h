// Adjusted filtering: the points of a line or area object thinned by a
// distance tolerance while the borders it shares with the other objects of
// its list stay common: a shared point goes only from the inside of a
// shared stretch, and then the neighbour's matching point goes too. The
// neighbours' new metrics are held back and written only once every
// contour of the object has been filtered, with the object itself, so a
// failure or a stop leaves the map as it was.
#ifndef KST_GEOMETRY_GENERALFILTER_H
#define KST_GEOMETRY_GENERALFILTER_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kstdefs.h"
#include "objects/kst_objdesc.h"

namespace kst {

class TObjectInfo;

// The objects of the list that holds the processed object, supplied by the
// caller (the document's map).
class GeneralNeighbours {
 public:
  virtual ~GeneralNeighbours() = default;
  // Objects in the list.
  virtual int Count() = 0;
  // Object `number` (from 1) into work: 1, or 0 when it is deleted or
  // cannot be read (it is then passed over).
  virtual int Read(int number, TObjectInfo& work) = 0;
  // The stored head of object `number`: 1, or 0 when there is none (the
  // object is then judged by reading it).
  virtual int Head(int number, FVSPR& head) {
    (void)number, (void)head;
    return 0;
  }
  // The numbers, ascending, of the objects whose stored head frames may meet
  // `frame` (stored units); false when every object must be tried.
  virtual bool Near(const DFRAME& frame, std::vector<int>& out) {
    (void)frame, (void)out;
    return false;
  }
};

// A grid of the stored head frames of a list's objects (number i at entry
// i - 1), answering which may meet a frame. Frames only shrink while a list
// is filtered, so one built at the start stays a superset.
class GeneralFrameIndex {
 public:
  // Entries with X2 < X1 have no frame and are never answered.
  void Build(const std::vector<DFRAME>& frames);
  bool Built() const { return built_; }
  // Ascending numbers of the entries whose frames meet `frame`.
  void Query(const DFRAME& frame, std::vector<int>& out) const;

 private:
  bool built_ = false;
  std::vector<DFRAME> frames_;
  double x0_ = 0, y0_ = 0, cell_ = 1;
  int nx_ = 0, ny_ = 0;
  std::vector<int> start_, items_;
  std::vector<int> large_;  // entries spanning many cells, tested by every query
};

// The neighbours changed by one object's run, written together at its end:
// each neighbour's metric as first read and as it is to become.
class GeneralPending {
 public:
  // The pending copy of neighbour `number`, or null.
  TObjectInfo* Find(int number);
  // The pending copy of neighbour `number`, made from `read` when new.
  TObjectInfo* Take(int number, TObjectInfo& read);
  // Writes every pending neighbour to its list (a place commit below 1
  // fails); on a failed write the ones already written are put back. 1, or 0.
  int Commit(int list);
  // Writes back every neighbour as it was first read.
  void Restore(int list);
  void Clear();
  bool Empty() const { return pending_.empty(); }

 private:
  struct Entry {
    std::unique_ptr<TObjectInfo> original, changed;
  };
  std::map<int, Entry> pending_;
};

// The squared distance of p from the line a-n by the rule of the adjusted
// filters: 0 when p lies within 1e-6 of a or n in both axes; across X or Y
// alone when a and n share X or Y within 1e-6.
double GeneralLineDistance2(const DOUBLEPOINT& p, const DOUBLEPOINT& a, const DOUBLEPOINT& n);
// Message 0x590 to the window (none when it is 0): false when the window
// replies 0x590 (a stop).
bool GeneralSendMessage(HWND window, WPARAM wparam, LPARAM lparam);
// The stage text in the library's language (2: Russian in the ANSI code
// page), at most 63 characters.
std::string GeneralStageText(const char* russian, const char* english);

struct GFCONNECT {
  int32_t Object;       // neighbour number in the list (from 1); 0 once its points are deleted
  int32_t Subject;      // contour of the neighbour (0 the main contour)
  int32_t Point;        // point number in that contour (from 1)
  int32_t ClosedCount;  // points of that contour when it is closed, else 0; 0 once checked
};

struct GFPOINT {
  double X, Y;
  int32_t Delete;  // 1: to be deleted
  std::vector<GFCONNECT> Connects;
};

class TGeneralFilter {
 public:
  // Thins every contour of `object` (plane metres, tolerance > 0) with the
  // neighbours of list `list`; window (may be 0) gets message 0x590: the
  // stage text (-1), the percentage as it grows and the end (-2); a reply
  // of 0x590 stops with failure. Point objects, lines of two points and
  // areas of four or fewer pass unchanged. true on success (the object and
  // its changed neighbours committed); false with the object's metric and
  // the map as they were.
  bool Run(HWND window, GeneralNeighbours& neighbours, int list, TObjectInfo& object, double tolerance);

  // Steps of one contour.
  bool RunSubj();
  bool SetPoints();
  bool SetConnects();
  void AddConnect(const DOUBLEPOINT& p, const GFCONNECT& connect);
  void SetDelPoints();
  bool IsCanDelConnectPoint(int k) const;
  void UndelSqrPoints();
  bool DelPoints();
  bool DelNearObjectPoints(int number);
  bool SendMes();
  void FreeSubjMem();
  bool IsEqualPoints(const DOUBLEPOINT& a, const DOUBLEPOINT& b) const;

  const std::vector<GFPOINT>& Points() const { return points_; }

 private:
  // Neighbour `number` as this run sees it: its pending copy or a fresh
  // read into the work object; null when it is passed over.
  TObjectInfo* Neighbour(int number);

  HWND window_ = 0;
  GeneralNeighbours* neighbours_ = nullptr;
  int list_ = 0;
  TObjectInfo* object_ = nullptr;
  std::unique_ptr<TObjectInfo> work_;
  GeneralPending pending_;
  double tolerance2_ = 0;
  double frameMargin_ = 0.001;
  double match2_ = 1e-6;
  int local_ = 0;
  int number_ = 0;
  int subject_ = 0;
  DFRAME frame_{};
  double progressStep_ = 0;
  int progress_ = 0;
  std::vector<GFPOINT> points_;
  bool changed_ = false;
};

}  // namespace kst

#endif
