// Whole sheets moved between maps. TMapList fills sheets of its bound map
// from elsewhere: sheet files lying in another folder, or a sheet of another
// map copied object by object into this map's coordinate system.
// TMapTempList holds a temporary one-sheet copy of a sheet of another map,
// which the caller fills with objects and then writes back over that sheet.
#ifndef KST_OBJECTS_MAPLIST_H
#define KST_OBJECTS_MAPLIST_H

#include <cstddef>
#include <memory>

#include "kstdefs.h"
#include "geodesy/kst_register.h"
#include "objects/kst_objdata.h"
#include "objects/kst_objdesc.h"
#include "objects/kst_objdraw.h"
#include "objects/kst_semantic.h"
#include "platform/kst_sync.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_sheet_copy_seam.h"
#include "vectormap/kst_vectorfile.h"

namespace kst {

class KST_EXPORT TMapList {
 public:
  explicit TMapList(TMap* map);
  ~TMapList();
  // A copy works on the same map and shares the source's lock, so that the
  // LockList/UnLockList pairs of both exclude each other; the lock lives
  // until the last copier holding it is destroyed.
  TMapList(const TMapList& other);
  TMapList& operator=(const TMapList& other);

  // Brackets a sheet copy: blocks until no other holder of the lock is
  // inside; recursive for one thread. Defined in the library, so a host
  // that calls them needs none of the library's hidden lock functions.
  void LockList();
  void UnLockList();

  // Makes sheet n of the bound map from the sheet files of the register's
  // names lying in the folder: the record takes the register, the files are
  // copied in, the sheet is opened. The result of opening it, or 0; 0 with
  // nothing changed when the map cannot be written (TMap::IsWrite).
  int CopyList(int sheet, const LISTREGISTER* reg, const char16_t* folder);
  // The same with the record of the register object; 0 for a null one.
  int CopyList(int sheet, const TListRegister* reg, const char16_t* folder) {
    return reg ? CopyList(sheet, static_cast<const LISTREGISTER*>(reg), folder) : 0;
  }
  // A literal null register goes to the record form (which refuses it).
  int CopyList(int sheet, std::nullptr_t, const char16_t* folder) {
    return CopyList(sheet, static_cast<const LISTREGISTER*>(nullptr), folder);
  }
  // Appends a new sheet to the bound map from the register of the source's
  // sheet (file name behind the prefix, plane corners recomputed in this
  // map's projection) and commits every live object of that sheet into it,
  // converted. Progress (0x585, percentage, source sheet) goes to the
  // window; an answer of 0x585 cancels. 1 copied, 0 failed (at once for a
  // map that cannot be written), -1 cancelled.
  int CopyListAndChange(const char16_t* prefix, TMap* source, int sheet, HWND window);

 private:
  TMap* map_;
  TVectorFile vector_;
  std::shared_ptr<CriticalSection> lock_;
};

class KST_EXPORT TMapTempList {
 public:
  TMapTempList();
  ~TMapTempList();
  // A copy works on the same temporary sheet (its files stay until the last
  // holder lets them go) and the same source.
  TMapTempList(const TMapTempList& other);
  TMapTempList& operator=(const TMapTempList& other);

  // Makes an empty temporary copy of the source's sheet (after deleting a
  // previous one). Non-zero when made; 0 for a null source, which leaves
  // the recorded source and sheet as they were.
  int Create(TMap* source, int sheet, int passwordMode = 0, const char16_t* password = nullptr);
  // Deletes the temporary map's files.
  void Delete();
  // Appends the records to the temporary sheet: the new number, or 0.
  int AppendObject(TObjectDesc desc, TObjectData data, TObjectSemn semn, TObjectDraw draw);
  int DeleteObject(int number);
  // The heads of the first and last objects of the temporary sheet's draw
  // order; null without a storage.
  char* FirstHead();
  char* LastHead();
  int IsFreeAppend(int sheet);
  int IsFreeAppend(int sheet, int value);
  // Writes the temporary sheet back over the source sheet. copyMode 1 keeps
  // the sheet's previous files in the folder "Copy" of the source map's
  // folder, 2 also a copy of the passport; keepBackCopies 0 deletes the
  // sheet's back copies. The source sheet is replaced whole or left as it
  // was: on failure the line "SaveTempList - Write data error" goes to the
  // source map's log, the temporary map is kept and the result is 0.
  // Otherwise the result of reopening the source sheet.
  int Remove(int value = 0, int copyMode = 0, int keepBackCopies = 0);

  TMap& TempMap() { return temp_; }
  TMap* Source() const { return source_; }
  int SourceList() const { return sheet_; }

 private:
  // Deletes the temporary map's files unless another holder still has
  // them open, and closes it.
  void DeleteTempMap();
  // Opens the temporary map of another holder in this one.
  void ShareTempMap(const TMapTempList& other);

  int sheet_ = 0;
  TMap temp_;
  TMap* source_ = nullptr;
};

// Installs TMapList and the frame check into the vector map's sheet copy
// seam; part of InstallVectorMapServices.
void InstallMapSheetCopy();

}  // namespace kst

#endif
