// A set of objects of one sheet tied into a group by the group semantics
// (TObjectSet): 32801 marks the leader of a group, 32802 a member of a led
// group, 32803 a member of an equal group; the value is the group number,
// the key of the object that founded the group. The set holds copies of the
// objects' handles in sections of 64 that are kept after clearing, adds and
// removes members by writing and deleting those semantics, moves, scales,
// rotates, deletes, restores and paints the group, writes changed objects
// back and turns the group into a selection.
#ifndef KST_SELECT_OBJECTSET_H
#define KST_SELECT_OBJECTSET_H

#include <cstdint>

#include "kstdefs.h"
#include "objects/kst_objinfo.h"

namespace kst {

class TMap;
class TMapSelect;
class TKestrum;

enum : int {
  kGroupLeader = 32801, kGroupMember = 32802, kGroupEqual = 32803,
  kObjectSetSection = 64, kObjectSetErrMemory = 60001,
};

// The group number of a stored value: the value cut to an integer; values
// that are not finite or lie outside 32 bits count as 0 (no group).
int32_t GroupNumberOf(double value);

class KST_EXPORT TObjectSet {
 public:
  struct Section {
    Section* next = nullptr;
    Section* prev = nullptr;
    int32_t count = 0;
    TObjectInfo items[kObjectSetSection];
  };

  TObjectSet();
  TObjectSet(TObjectInfo* object, int code);
  ~TObjectSet();
  // Copies hold sections of their own with copies of the handles.
  TObjectSet(const TObjectSet& other);
  TObjectSet& operator=(const TObjectSet& other);

  // ---- building ----------------------------------------------------------
  int Build(TObjectInfo* object, int wanted);
  int InitBuild(TObjectInfo* object, int code, int wanted);
  int BuildSelect(TMapSelect* context);
  int BuildInsertKnot(TObjectInfo* object);
  void BuildGeneral() { Clear(), type_ = kGroupLeader; }
  void BuildEguitable() { Clear(), type_ = kGroupEqual; }
  int Object(TObjectSet* other);
  void Clear() { InitObjectChain(); }
  void InitObjectChain();
  void InitVariable();
  void FreeMemory();
  Section* InitSectionChain();

  // ---- access ------------------------------------------------------------
  TObjectInfo* GetFirst();
  TObjectInfo* GetNext();
  TObjectInfo* GetObjectW(int n);
  int GetSectionNumber(int n, int* place) const;
  Section* GetSection(int number) const;
  TObjectInfo* Find(int number);
  TObjectInfo* FindGeneral(int32_t group);
  TObjectInfo* FindNoEgualGroup(int32_t group, int* place);
  // The object's first group code whose value is the group number (0: the
  // set's) or empty; 0 if none.
  int GetGroupSemn(TObjectInfo* object, long group);
  // The number of the object's first block with the code and a non-empty
  // value; 0 if none.
  int32_t GetGroupSemn(TObjectInfo* object, int code);
  int IsObjectGroup(TObjectInfo* object, int32_t* group);

  int IsActive() const { return map_ && count_ > 0 ? 1 : 0; }
  TMap* GetMap() const { return map_; }
  int GetCount() const { return count_; }
  int GetListNumber() const { return sheet_; }
  int32_t GetGroupNumber() const { return group_; }
  int GetGroupType() const { return type_; }
  int GetError() const { return error_; }
  int IsDirty() const { return changed_; }
  int IsDirty(int flag) { return changed_ = flag ? 1 : 0; }
  int IsRemovePending() const { return pending_; }
  int IsLeaderMet() const { return leaderMet_; }
  int GetSectionCount() const { return sections_; }
  const DOUBLEPOINT& GetShift() const { return shift_; }
  double GetAngle() const { return angle_; }
  TObjectInfo& OwnObject() { return own_; }

  // ---- appending ---------------------------------------------------------
  int Append(TObjectInfo* object, int mark);
  int AppendGeneral(TObjectInfo* object, int commit);
  int AppendSubordinate(TObjectInfo* object, int commit);
  int AppendEguitable(TObjectInfo* object, int commit);
  int AppendGeneralNew(TObjectInfo* object, int commit);
  int AppendSubordinateNew(TObjectInfo* object, int commit);
  int AppendNext(TObjectInfo* object, int code);
  int NominateGeneral(int number);

  // ---- removing and releasing --------------------------------------------
  int Remove(int n, int commit);
  int Remove(TObjectInfo* object, int commit);
  int RemoveNumber(int number, int commit);
  int RemoveKey(uint32_t key, int commit);
  void RemoveAll(int save);
  int DeleteSemantic(TObjectInfo* object, int32_t group);
  int DeleteAllSemantic(TObjectInfo* object);
  int UpdateSemantic(TObjectInfo* object, int32_t group);
  int UpdateDeleteObject();
  int Save(int force);
  int Delete();
  int DeleteObject(TObjectInfo* object);

  // ---- moving, frame, painting and merging -------------------------------
  int Relocate(const DOUBLEPOINT& shift, int commit);
  int Scope(const DOUBLEPOINT& centre, const DOUBLEPOINT& factors);
  int ScopeAndRelocate(const DOUBLEPOINT& centre, const DOUBLEPOINT& factors, const DOUBLEPOINT& shift);
  int Rotate(const DOUBLEPOINT& centre, double angle, int commit);
  int Revert();
  int ViewObjectFramePlane(DFRAME* frame);
  // Defined by the document layer, which owns the object painter.
  int PaintGroup(TKestrum* document, HDC dc, RECT* rect, uint32_t colour, int thickness);
  int Union(TObjectSet* other, int kind, TObjectInfo* object, int commit);
  int UnionHierarchy(TObjectSet* other, int commit);
  int UnionWithDestroy(TObjectSet* other, int commit);

 private:
  void ResetMembers();
  int AppendGroupCode(TObjectInfo& object, int code, int32_t group);
  int CommitStep(TObjectInfo* copy, int commit);
  int AppendByType(TObjectInfo* object, int commit);
  void CopyFrom(const TObjectSet& other);
  // Whether object `number` of the set's sheet is in the set.
  bool Holds(int number);
  // The set's own handle of the object: the one given, or the one holding
  // the same stored object (map, sheet and number); null if none.
  TObjectInfo* Holding(TObjectInfo& object);

  DOUBLEPOINT shift_{0, 0};
  DOUBLEPOINT centre_{0, 0};
  double angle_ = 0;
  Section* first_ = nullptr;
  Section* current_ = nullptr;
  TMap* map_ = nullptr;
  void* reserved_ = nullptr;
  TObjectInfo own_;
  int32_t group_ = 0;
  int32_t error_ = 0;
  int32_t sections_ = 0;
  int32_t count_ = 0;
  int32_t sheet_ = 0;
  int32_t type_ = 0;
  int32_t leaderMet_ = 0;
  int32_t pending_ = 0;
  int32_t cursor_ = 0;
  int32_t active_ = 0;
  int32_t changed_ = 0;
};

}  // namespace kst

#endif
