// The vector map as the object layer writes it: a handle's commit, the
// deletion and draw order of stored objects, the sheet frames, the commit
// parameters, the map's error log, the edit journal and the back copies.
// TMap implements it over its storage (vectormap/kst_map_objectwriter.cpp);
// the object handle calls it directly. Every member answers its failure
// result (0, null) on a map without storage.
#ifndef KST_VECTORMAP_OBJECTWRITER_H
#define KST_VECTORMAP_OBJECTWRITER_H

#include <cstdint>

#include "kstdefs.h"
#include "kstmap/parms.h"
#include "kstmap/translog.h"

namespace kst {

class TObjectInfo;
struct FVSPR;

// The stored parts of an object, for reads at a position of a sheet's file
// or of its back-copy file.
enum ObjectPart : int { kPartMetric = 0, kPartSemantic = 1, kPartDraw = 2 };

class TObjectMapWriter {
 public:
  // A map that keeps its objects apart from a storage writes the handle
  // itself and answers the result; the vector map answers -1, and the
  // handle writes itself into the sheet files (TObjectInfo::CommitToMap).
  virtual int WriteObjectHandle(TObjectInfo* info, int changedOnly) {
    (void)info;
    (void)changedOnly;
    return -1;
  }
  // TMap::DeleteObject / UnDeleteObject (number, sheet): the storage's result.
  virtual int DeleteStoredObject(int number, int sheet) = 0;
  virtual int UndeleteStoredObject(int number, int sheet) = 0;
  // TMap::UpdateObjectUp / Down / Normal: the object's number afterwards.
  virtual int MoveStoredObjectUp(int number, int sheet, FVSPR* head) = 0;
  virtual int MoveStoredObjectDown(int number, int sheet, FVSPR* head) = 0;
  virtual int MoveStoredObjectNormal(int number, int sheet, FVSPR* head) = 0;
  // The stored header of the sheet's frame object, null when it has none.
  virtual const FVSPR* SheetFrameHead(int sheet) = 0;
  // TMap::GetCommitObjectParm: 1 filled, 0 left as given.
  virtual int CommitParameters(COMMITOBJECTPARM* parm) = 0;
  // TMap::CheckMetFrame: 1 when the sheet's plane frame overlaps.
  virtual int SheetFrameOverlaps(int sheet, const DFRAME* frame) = 0;
  // Writes an error with an item name or a text into the map's log.
  virtual void LogObjectError(int code, const char* text) = 0;

  // ---- The edit journal and the back copies (TMapStorage) ----
  virtual int JournalActionByTime(int32_t date, int32_t time) = 0;
  virtual int JournalLastAction() = 0;
  virtual int JournalReadAction(int action, ACTIONHEAD* head) = 0;
  virtual int JournalActionRecords(int action, int count, ACTIONRECORD* records) = 0;
  // The head of back copy `copy` of the sheet: the copy's number, negated
  // when the copy's parts are the object's current stored data; 0 absent.
  virtual int BackObjectHead(int sheet, int copy, FVSPR* head) = 0;
  // The same for the n-th latest live copy of the key.
  virtual int BackObjectHeadByNumber(int sheet, int n, FVSPR* head, uint32_t key) = 0;
  // Reads `size` bytes of a part at a position of the sheet's file (back 0)
  // or of its back-copy file (back 1): 1, or 0.
  virtual int ReadObjectPart(int sheet, int part, int back, uint32_t position, void* buffer, int size) = 0;
  virtual int DeleteBackCopy(int sheet, int n, uint32_t key) = 0;
  virtual int DeleteBackCopiesToNumber(int sheet, int n, uint32_t key) = 0;

 protected:
  ~TObjectMapWriter() = default;
};

}  // namespace kst

#endif
