// Writing the edited 3D sign libraries of a classifier when it is saved.
// The open library files live in the shared 3D library table
// (kst_p3dtable.h), which InstallClassifierServices installs here; until
// then no library is open for writing and a save writes none.
#ifndef KST_CLASSIFIER_RSC_FILES3D_H
#define KST_CLASSIFIER_RSC_FILES3D_H

#include <cstdint>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_rewrite.h"

namespace kst {

// What the save needs of the shared table of open 3D libraries, addressed
// by file number; unknown numbers give 0 or null.
struct Rsc3DLibraryAccess {
  int (*writeFlag)(int number) = nullptr;  // 1 when open for writing
  int (*editFlag)(int number) = nullptr;   // non-zero with unsaved edits
  void (*clearEditFlag)(int number) = nullptr;
  const char16_t* (*path)(int number) = nullptr;
  const char* (*head)(int number) = nullptr;  // the 24-byte file head
  // Records of a group (1 object parameters, 2 textures, 3 others): their
  // number, and record n (from 1): its bytes (beginning with their 32-bit
  // length) and state (2: deleted).
  int (*recordCount)(int number, int group) = nullptr;
  bool (*record)(int number, int group, int n, const char** bytes, uint32_t* state) = nullptr;
};
void InstallRsc3DLibraryAccess(const Rsc3DLibraryAccess& access);

// The access installed (empty members until then).
const Rsc3DLibraryAccess& CurrentRsc3DLibraryAccess();

// Writes the library of one L3D record (its file number at offset 296) when
// it is open for writing and edited: a back copy ".~3D" beside it, then
// the whole file anew through a temporary file renamed over it, only at
// the library's own path. 1 (also when nothing is to be written), or 0
// after a message (60004, or 60002 for a short record).
int rscGethFiles3D(TMapRsc* rsc, const char* tabl3d, TRSCSAVEDATA* data);
// The same in two steps for the classifier's save: the back copy and the
// temporary file now, the rename into place by rscCommitFiles3D once the
// classifier is written (a save that fails before leaves every library as
// it was). Both 1, or 0 after a message.
int rscPrepareFiles3D(TMapRsc* rsc, const char* tabl3d, TRSCSAVEDATA* data);
int rscCommitFiles3D(TMapRsc* rsc, TRSCSAVEDATA* data);

}  // namespace kst

#endif
