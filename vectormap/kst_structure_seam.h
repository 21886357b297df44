// The structure control of a map's objects lies in the object layer above
// the map: the control at open reaches it through this table, which the
// object layer installs once. Until it is installed, MapStructureControl
// does nothing and answers 0.
#ifndef KST_VECTORMAP_STRUCTURE_SEAM_H
#define KST_VECTORMAP_STRUCTURE_SEAM_H

#include "kstdefs.h"

namespace kst {

class TMap;

struct StructureControlAccess {
  // Checks and repairs every object of the map, reporting to the window
  // (may be 0); 0.
  int (*control)(TMap* map, int value, HWND window) = nullptr;
};

void InstallStructureControlAccess(const StructureControlAccess& access);
StructureControlAccess CurrentStructureControlAccess();
// Runs the installed control (0 when none is installed).
int MapStructureControl(TMap* map, int value, HWND window);

// The process-wide switch of the control at open (initially 1): the new
// value is stored and the previous one returned.
int SetStructureControlFlag(int flag);
int GetStructureControlFlag();

}  // namespace kst

#endif
