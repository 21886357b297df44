// The register of shared vertices moved while an object was edited
// (TPointRegister), carried to the other objects of the map when the object
// is committed, and the caller's list of (sheet, object) pairs of objects an
// operation made (TNewObjectsList).
#ifndef KST_OBJECTS_POINTREGISTER_H
#define KST_OBJECTS_POINTREGISTER_H

#include <cstdint>

#include "kstdefs.h"

namespace kst {

class TObjectInfo;

#pragma pack(push, 1)
struct MOVEDPOINT {
  double OldX, OldY;
  double NewX, NewY;
  double H;          // height of the moved point, -111111.0 when none
  double Tolerance;
  int32_t Kind;      // 1 moved in the map, 2 moved in the layer
  int32_t Unused;
};

struct NEWOBJECT {
  int32_t Sheet;
  int32_t Number;
  int32_t Unused[2];
};
#pragma pack(pop)
static_assert(sizeof(MOVEDPOINT) == 56);
static_assert(sizeof(NEWOBJECT) == 16);

constexpr int32_t kRegisterStep = 4096;
constexpr int32_t kRegisterLimit = 0x80000;

class KST_EXPORT TPointRegister {
 public:
  TPointRegister() = default;
  ~TPointRegister() { Free(); }
  TPointRegister(const TPointRegister&) = delete;
  TPointRegister& operator=(const TPointRegister&) = delete;

  void Free();
  int Clear();
  int SetInfo(TObjectInfo* info);
  TObjectInfo* Info() const { return info_; }
  int Allocate(int size);
  int Realloc();
  int PutPoint(int kind, double oldX, double oldY, double newX, double newY, double h, double tolerance);
  int Load(TPointRegister* other);
  MOVEDPOINT* GetFirstPoint();
  MOVEDPOINT* GetNextPoint();
  MOVEDPOINT* GetPoint(int i);
  uint32_t Count() const { return count_; }
  uint32_t Current() const { return current_; }
  // Moves the matching vertices of the other objects of the owner's map to
  // their new places and commits those objects; empties the register. 1, or
  // 0 without owner, map or records.
  int UpdatePoints();

 private:
  MOVEDPOINT* Records() const { return reinterpret_cast<MOVEDPOINT*>(buffer_); }
  char* buffer_ = nullptr;
  MOVEDPOINT* cursor_ = nullptr;
  TObjectInfo* info_ = nullptr;
  int32_t size_ = 0;
  int32_t used_ = 0;
  uint32_t current_ = 0;
  uint32_t count_ = 0;
};

class KST_EXPORT TNewObjectsList {
 public:
  TNewObjectsList();
  ~TNewObjectsList();
  TNewObjectsList(const TNewObjectsList&) = delete;
  TNewObjectsList& operator=(const TNewObjectsList&) = delete;

  void Clear();
  int Allocate(int size);
  int Realloc();
  int GetObjectCount() const { return used_ / int32_t(sizeof(NEWOBJECT)); }
  NEWOBJECT* GetData(int i);
  int GetObjectCount(int32_t sheet) const;
  int GetObjectW(int32_t sheet, int i) const;
  int AddObject(int32_t sheet, int32_t number);
  double GetProcent() const { return percent_; }
  void SetProcent(double value) {
    if (value > 0.001) percent_ = value;
  }

 private:
  const NEWOBJECT* Entries() const { return reinterpret_cast<const NEWOBJECT*>(buffer_); }
  char* first_ = nullptr;
  char* buffer_ = nullptr;
  int32_t size_ = 0;
  int32_t used_ = 0;
  double percent_ = 0.01;
};

}  // namespace kst

#endif
