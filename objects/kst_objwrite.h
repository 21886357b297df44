// Services the object handle takes from subsystems that are built later:
// the object write path of the vector map (commit, deletion, draw order, the
// sheet frames), the cut of an object by a sheet border (overlay), and the
// classifier formulas. Each is a table of function pointers installed once;
// a table never installed, or a member left null, gives the failure result
// named at the member.
#ifndef KST_OBJECTS_OBJWRITE_H
#define KST_OBJECTS_OBJWRITE_H

#include <cstdint>

#include "kstmap/parms.h"
#include "kstmap/translog.h"
#include "objects/kst_dataedit.h"
#include "objects/kst_objdesc.h"

namespace kst {

class TMap;
class TMapRsc;
class TObjectInfo;

// The journal's actions and records are those of the transaction log
// (ACTIONHEAD, ACTIONRECORD in kstmap/translog.h).

// The stored parts of an object, for reads at a position of a sheet's file
// or of its back-copy file.
enum ObjectPart : int { kPartMetric = 0, kPartSemantic = 1, kPartDraw = 2 };

struct ObjectWriteAccess {
  // TObjectInfo::Commit: writes the handle into its sheet; non-zero on
  // success. Missing: 0 (nothing is written).
  int (*commit)(TObjectInfo* info, int changedOnly) = nullptr;
  // TMap::DeleteObject / UnDeleteObject (number, sheet): the storage's
  // result. Missing: 0.
  int (*deleteObject)(TMap* map, int number, int sheet) = nullptr;
  int (*undeleteObject)(TMap* map, int number, int sheet) = nullptr;
  // TMap::UpdateObjectUp / Down / Normal: the object's number afterwards.
  // Missing: 0.
  int (*updateUp)(TMap* map, int number, int sheet, FVSPR* head) = nullptr;
  int (*updateDown)(TMap* map, int number, int sheet, FVSPR* head) = nullptr;
  int (*updateNormal)(TMap* map, int number, int sheet, FVSPR* head) = nullptr;
  // The stored header of the sheet's frame object, null when it has none
  // (TMap::GetFrameDesc). Missing: null.
  const FVSPR* (*frameDesc)(TMap* map, int sheet) = nullptr;
  // Builds the sheet's frame object into the handle (TMapFrame::CreateFrameMap).
  // Missing: 0.
  int (*createFrame)(TMap* map, int sheet, uint32_t frameCode, TObjectInfo* info) = nullptr;
  // TMap::GetCommitObjectParm. Missing: the defaults.
  int (*commitParm)(TMap* map, COMMITOBJECTPARM* parm) = nullptr;
  // The map's own critical section, held for a whole placement. Missing: none.
  void (*lockMap)(TMap* map) = nullptr;
  void (*unlockMap)(TMap* map) = nullptr;
  // The other maps of the map's document (0 the main map, then the user
  // maps). Missing: none.
  int (*documentMapCount)(TMap* map) = nullptr;
  TMap* (*documentMap)(TMap* map, int number) = nullptr;
  // TMap::CheckMetFrame: 1 when the sheet's plane frame overlaps. Missing: 0.
  int (*checkMetFrame)(TMap* map, int sheet, const DFRAME* frame) = nullptr;

  // Writes an error of the map with an item name or a text into the map's
  // log. Missing: the library's error report (ErrorMessage) for the code.
  void (*logError)(TMap* map, int code, const char* text) = nullptr;

  // The edit journal and the back copies (TMapStorage). Missing: 0.
  int (*actionNumberByTime)(TMap* map, int32_t date, int32_t time) = nullptr;
  int (*lastAction)(TMap* map) = nullptr;
  int (*readAction)(TMap* map, int action, ACTIONHEAD* head) = nullptr;
  int (*actionRecords)(TMap* map, int action, int count, ACTIONRECORD* records) = nullptr;
  // The head of back copy `copy` of the sheet: the copy's number, negated
  // when the copy's parts are the object's current stored data; 0 absent.
  int (*readBackObject)(TMap* map, int sheet, int copy, FVSPR* head) = nullptr;
  // The same for the n-th latest live copy of the key.
  int (*readBackObjectByNumber)(TMap* map, int sheet, int n, FVSPR* head, uint32_t key) = nullptr;
  // Reads `size` bytes of a part at a position of the sheet's file (back 0)
  // or of its back-copy file (back 1): 1, or 0.
  int (*readPart)(TMap* map, int sheet, int part, int back, uint32_t position, void* buffer, int size) = nullptr;
  int (*deleteObjectCopy)(TMap* map, int sheet, int n, uint32_t key) = nullptr;
  int (*deleteObjectCopyToNumber)(TMap* map, int sheet, int n, uint32_t key) = nullptr;
};

// One cut of an object's metric by a border (ovlCreateDataEdit and the rest).
struct ObjectCutAccess {
  // Makes the cut: status 1 the object lies within the border, 2 nothing of
  // it is inside, anything else it crosses; null when it cannot be made.
  void* (*create)(TDataEdit* border, TDataEdit* object, int local, double precision, int* status) = nullptr;
  // The next part into the editor: 1 a part, 0 no more.
  int (*next)(void* cut, TDataEdit* part) = nullptr;
  int (*errorCode)(void* cut) = nullptr;
  const char* (*errorText)(void* cut) = nullptr;
  void (*release)(void* cut) = nullptr;
};

// TMapRsc::GetFormulaValueByCode: 4 an integer given as text, 8 a double,
// another non-zero kind a text; 0 on failure, with *length raised to the
// size needed when the text did not fit. Missing: 0.
struct FormulaAccess {
  int (*value)(TMapRsc* rsc, TObjectInfo* info, int code, double* number, char16_t* text, int* length) = nullptr;
};

// Each returns the previous table.
ObjectWriteAccess InstallObjectWriteAccess(const ObjectWriteAccess& access);
// The library installs its own cut of a metric by a convex border; the
// overlay subsystem replaces it.
ObjectCutAccess InstallObjectCutAccess(const ObjectCutAccess& access);
FormulaAccess InstallFormulaAccess(const FormulaAccess& access);
ObjectWriteAccess CurrentObjectWriteAccess();
// The vector map's write path (objects/kst_objcommit.cpp): the table in
// place from the start; installing another replaces it.
ObjectWriteAccess VectorMapWriteAccess();
ObjectCutAccess CurrentObjectCutAccess();
FormulaAccess CurrentFormulaAccess();

// The library's own cut: clips lines and areas by the main contour of a
// convex border (areas by polygon clipping, lines into the runs inside).
ObjectCutAccess ConvexBorderCut();

}  // namespace kst

#endif
