// Services the object handle takes from subsystems that are built later:
// the document's other maps (for placement), the cut
// of an object by a sheet border (overlay), and the classifier formulas.
// Each is a table of function pointers installed once; a table never
// installed, or a member left null, gives the failure result named at the
// member. The vector map's write path is called directly
// (vectormap/kst_objectwriter.h).
#ifndef KST_OBJECTS_OBJWRITE_H
#define KST_OBJECTS_OBJWRITE_H

#include <cstdint>

#include "kstmap/parms.h"
#include "kstmap/translog.h"
#include "objects/kst_dataedit.h"
#include "objects/kst_objdesc.h"
#include "vectormap/kst_objectwriter.h"

namespace kst {

class TMap;
class TMapRsc;
class TObjectInfo;

struct ObjectWriteAccess {
  // The other maps of the map's document (0 the main map, then the user
  // maps). Missing: none.
  int (*documentMapCount)(TMap* map) = nullptr;
  TMap* (*documentMap)(TMap* map, int number) = nullptr;
};

// One cut of an object's metric by a border (the overlay engine of
// geometry/, over ovlCreateDataEdit and its pieces). Until geometry/
// installs it the table is empty, and CommitNewObject cannot place an
// object that crosses a sheet border (60001 in the map's log).
struct ObjectCutAccess {
  // Makes the cut: status 1 the object lies within the border, 2 nothing of
  // it is inside, anything else it crosses; null when it cannot be made.
  void* (*create)(TDataEdit* border, TDataEdit* object, int local, double precision, int* status) = nullptr;
  // The next part into the editor: 1 a part, 0 no more.
  int (*next)(void* cut, TDataEdit* part) = nullptr;
  // 0 when the cut went well, else the library's code for the map's log
  // (60001 out of memory, 60113 the cut failed), with errorText's text.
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
// geometry/ installs the cut of its overlay engine.
ObjectCutAccess InstallObjectCutAccess(const ObjectCutAccess& access);
FormulaAccess InstallFormulaAccess(const FormulaAccess& access);
ObjectWriteAccess CurrentObjectWriteAccess();
ObjectCutAccess CurrentObjectCutAccess();
FormulaAccess CurrentFormulaAccess();

}  // namespace kst

#endif
