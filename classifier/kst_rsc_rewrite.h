// Saving a classifier: the whole file is written anew from memory, table by
// table in the order and placement of a file written by this system, and
// then replaces the classifier's file through a temporary file in its folder
// (or goes into a target file when saving under another name).
#ifndef KST_CLASSIFIER_RSC_REWRITE_H
#define KST_CLASSIFIER_RSC_REWRITE_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "classifier/kst_maprsc.h"

namespace kst {

// The work record of one save: the new header and TAB, completed table by
// table, the working copy of the SEM table whose value-list and default
// offsets are filled while CLS and DEF are written, and the new file image.
struct TRSCSAVEDATA {
  RSCHEAD Head = {};
  TABTAB Tab = {};
  std::string Sem;    // tag and SEM records
  std::string Image;  // the new file, from offset 0
  std::u16string Name;  // file name used in messages
  int Flag3D = 0;
  // Edited 3D libraries written to their temporary files, each put in
  // place by its step once the classifier itself is written (1, or 0 after
  // a message); dropped steps leave the libraries as they were.
  std::vector<std::function<int()>> Pending3D;
};

// One complete rewrite into the target file, or into the classifier's own
// file when file is 0. 1, or 0 after a message (and with the error code).
// Installed as the classifier's rewrite (rscGethRsc).
int RscRewrite(TMapRsc* rsc, const char16_t* name, HANDLE file);
// The rewrite proper, with a prepared work record.
int rscTotalGethRsc(TMapRsc* rsc, TRSCSAVEDATA* data, HANDLE file);
// Builds the new file image into data->Image (every table and the final
// header); 1, or 0 after a message.
int rscBuildRscImage(TMapRsc* rsc, TRSCSAVEDATA* data);

// Saves when open, writable and (force or changed); clears the change
// counter on success. The rewrite's result, 0 when nothing was saved.
int rscSave(TMapRsc* rsc, int force);
int rscCommit(TMapRsc* rsc);

// Back copy beside the classifier's file (extension ".~rs"): made, or with
// the restore flag copied back over the file. The copy's result.
int rscBackCopy(TMapRsc* rsc, int restore);

// Test switch: the write number n (1-based; the pieces of the new file and
// its final rename count) of the next rewrites fails; 0 switches it off.
void SetRscRewriteFault(int n);

}  // namespace kst

#endif
