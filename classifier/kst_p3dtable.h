// The process-wide table of open 3D sign library files: one TP3DFile per
// path, shared by every classifier that names it, with a count of its
// users. A file is addressed by its file number, the 1-based number of its
// item; a freed item keeps its place and is reused, so the numbers of open
// files never change. Open, Create and Close run under the table's lock;
// the per-file accessors take none (a library and its classifiers are
// edited from one thread at a time). Every instance works on the one table.
#ifndef KST_CLASSIFIER_P3DTABLE_H
#define KST_CLASSIFIER_P3DTABLE_H

#include <cstdint>

#include "classifier/kst_p3dfile.h"
#include "kstdefs.h"

namespace kst {

struct P3DITEM {
  TP3DFile* File;  // null for a free slot
  int32_t Count;
};

class KST_EXPORT TP3DTable {
 public:
  // File number of the path, reading the file when no item has it (the
  // mode of an open file does not change); 0 after a message (60001) or
  // with the file's own error.
  int Open(const char16_t* path, uint32_t mode);
  // File number of a new file holding the head; 0 after a message (60005
  // not a new head, 60011 a path already open or not written).
  int Create(const char16_t* path, const P3DHEAD* head);
  // Drops one reference; the last frees the file and the slot.
  void Close(int number);
  // Number of the item whose file has the path (case ignored), else 0.
  int ItemByName(const char16_t* path) const;
  int Append(const P3DITEM& item);
  TP3DFile* Item(int number) const;
  int Count(int number) const;

  char* GetHead(int number) const;
  const TP3DFile* GetPath(int number) const;
  int GetEditFlag(int number) const;
  int SetEditFlag(int number) const;
  void ClearEditFlag(int number) const;
  int GetLastErrorFlag(int number) const;
  void ClearLastErrorFlag(int number) const;
  int GetWriteFlag(int number) const;
  int ObjParamRealCount(int number) const;
  int TextureRealCount(int number) const;
  int OtherRecordRealCount(int number) const;

  int CreateRecTable(int number, int expected, int table) const;
  int GetNewRecord(int number, int table) const;
  RSCRECORD* GetRecord(int number, int n, int type) const;
  int GetObjParamRefer(int number, uint32_t key) const;
  char* GetParam(int number, int n) const;
  int GetParamNumberbyKey(int number, uint32_t key) const;
  int GetTextureNumberbyKey(int number, uint32_t key) const;
  int GetOtherNumberbyKey(int number, uint32_t key) const;
  int Set3DImageParam(int number, uint32_t key, int value, int length, const char* parameters) const;
  int Create3DImage(int number, RSCRECORD* desc, int value, int length, const char* parameters,
                    const char* name) const;
  int CreateRecordTree(int number, RSCRECORD* desc, int type, int length, const char* data) const;
  int Create3DDefaultImage(int number, RSCRECORD* desc) const;
  int Create3DTexture(int number, RSCRECORD* desc, const ::RECTEXTURE* texture, const char* name) const;
  int Replace3DTexture(int number, RSCRECORD* desc, const ::RECTEXTURE* texture, const char* name) const;
  int Create3DMaterial(int number, RSCRECORD* desc, const ::ACT3DMATERIALMODE* material, const char* name) const;
};

// The one table of the process.
TP3DTable& P3DTable();

// Installs the table's members behind the classifier's save of edited
// libraries (InstallRsc3DLibraryAccess).
void InstallP3DLibraryAccess();

}  // namespace kst

#endif
