// The vector map (TMap) as the rest of the library sees it: a storage from
// the process-wide storage list and a classifier from the classifier list,
// both possibly shared with other maps; opening, closing, the classifier
// binding, sheets opened on first use and the object read path.
#ifndef KST_VECTORMAP_MAP_H
#define KST_VECTORMAP_MAP_H

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <algorithm>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "geodesy/kst_datum.h"
#include "foundation/kst_parms.h"
#include "geodesy/kst_register.h"
#include "geodesy/kst_translate.h"
#include "kstdefs.h"
#include "kstmap/mapsort.h"
#include "vectormap/kst_mapcolors.h"
#include "vectormap/kst_mapstorage.h"
#include "vectormap/kst_objectsource.h"
#include "vectormap/kst_objectwriter.h"
#include "vectormap/kst_select_list_seam.h"

namespace kst {

class TMapSeekIndex;
class TMapSelect;
class TObjectInfo;

class KST_EXPORT TMap : public TVectorRecordAccess, public TObjectMapSource, public TObjectMapWriter {
 public:
  TMap();
  ~TMap();
  TMap(const TMap&) = delete;
  TMap& operator=(const TMap&) = delete;

  // ---- Open and close ----
  // Closes the present data and opens a map file; mode: the two top bits
  // of the access (0 read and write). 1, or 0 with the map's error set.
  int OpenData(const char16_t* name, uint32_t mode = 0, const char16_t* password = nullptr,
               int passwordLength = 0);
  int OpenData(const char* name, uint32_t mode);
  // Opens a map for its description only (no classifier needed).
  int OpenDataInfo(const char16_t* name);
  // The common opener; a null name rereads the present storage's passport.
  int OpenMap(const char16_t* name, uint32_t mode, const char16_t* password, int passwordLength, int infoOnly);
  // Binds a classifier file: its index in the classifier list, or 0.
  int OpenRsc(const char16_t* name);
  // Replaces the classifier of an editable local map. 1 or 0.
  int ChangeRsc(const char16_t* name);
  void CloseRsc();
  // Gives a storage back (null: the map's own).
  void CloseStorage(TMapStorage* storage = nullptr);
  // Closes the map's data; a map that held a storage then sends the host
  // the whole-data change notice for sheet 0 (kind 4, parts 0xFF, key and
  // number -1).
  void CloseData();
  // Borrows another map's storage and classifier; the other map must stay
  // open until this one is closed. 1 or 0.
  int LinkStorage(TMap* map);

  // ---- Sheets ----
  // 1 when the sheet is open, else opens it.
  int IsOpenList(int sheet);
  // Opens a sheet and makes the one-time checks of the first one. 1 or 0.
  int OpenList(int sheet);

  // ---- Classifier ----
  TMapRsc* GetResource();
  int GetRscFileName(char16_t* buffer, int size);
  int GetRscFileName(char* buffer, int size);
  int GetRscNameByName(const char16_t* name, char16_t* buffer, int size);
  int GetRscIdent() const { return rscIdent_; }
  // Loads the base colours from the classifier's first palette and takes
  // its colour style.
  int RestoreColors();
  // The base colours of the map's colour set.
  std::vector<uint32_t> BaseColors() const;
  // The map's colour set (base colours, brightness and contrast).
  TMapColors& GetMapColors() { return colors_; }
  // Takes the base colours from the classifier's palette n (from 1) with the
  // classifier's colour count; 0 for a palette the classifier lacks.
  int SetPaletteByNumber(int n);
  int GetPaletteNumber() const { return paletteNumber_; }
  // 0 when the classifier has no palette of the map's number; with equal
  // colour counts, non-zero when the colours differ; otherwise 1.
  int IsPaletteUnique();

  // ---- State ----
  TMapStorage* GetStorage() const { return storage_; }
  int IsActive() const { return storage_ != nullptr; }
  // The other users of the storage: the transaction log's writers plus the
  // maps of this process sharing it, less this one.
  int GetUserCount();
  int GetError() const { return storage_ ? storage_->GetLastError() : error_; }
  int Error(int code) { return storage_ ? storage_->Error(code) : (error_ = code); }
  int GetMapError() const { return error_; }
  int IsClosing() const { return closing_; }
  int IsLinked() const { return linked_; }
  // The document and user-map identifier of a user map; the map then
  // checks whether its coordinates need translating for the document.
  void SetParent(HMAP document, HSITE site);
  HMAP GetParent() const { return parent_; }
  HSITE GetSiteIdent() const { return site_; }
  const char16_t* GetMapName() const { return name_.c_str(); }
  const char16_t* GetMapFolder() const { return folder_.c_str(); }
  double ZeroX() const { return zeroX_; }
  double ZeroY() const { return zeroY_; }
  void SetPrivateStorage(TMapStorage* storage);
  void SetRemoveFolder(int on) { removeFolder_ = on; }
  int Count() const { return storage_ ? storage_->Count() : 0; }

  // ---- Object read path (null or 0 without storage) ----
  char* GetHead(int number, int sheet, int* hint = nullptr);
  char* GetLongMetric(int64_t position, int sheet);
  char* GetSemantic(int64_t position, int sheet);
  char* GetGraphic(int64_t position, int sheet);
  // The object's metric, graphic description and semantics from its head.
  char* GetData(const char* head, int sheet);
  char* GetDraw(const char* head, int sheet);
  char* GetSemn(const char* head, int sheet);
  int UpdateHead(int number, const char* head, int sheet);
  int ReadDescBuffer(int sheet, int64_t position, void* buffer, int length);
  int ReadData(int sheet, int64_t position, void* buffer, int length);
  int ReadSemn(int sheet, int64_t position, void* buffer, int length);
  int ReadDraw(int sheet, int64_t position, void* buffer, int length);
  // The object's vector record through the storage: bytes, 0 on failure.
  int ReadVector(int sheet, int number, void* record, int length) override;
  int WriteVector(int sheet, int number, const void* record, int length) override;
  FVZER* GetZeroHead(int sheet);
  int GetFirstObjectNumber(int sheet);
  int GetLastObjectNumber(int sheet);
  char* GetFirstObject(int sheet, int* hint = nullptr);
  char* GetLastObject(int sheet, int* hint = nullptr);
  int IsDataHotReady(int sheet);
  int UpdateListCache(int sheet);

  // ---- The map as the object layer reads it (vectormap/kst_objectsource.h,
  // implemented in kst_map_objectsource.cpp) ----
  TMapRsc* ObjectResource() override;
  int HasObjectStorage() override;
  int HoldsOpenData() override;
  int SheetCount() override;
  int StoragePrecision() override;
  int StoragePrecisionType() override;
  int RealPlaceKind() override;
  HANDLE ServerHandle() override;
  int AutoObjectGuid() override;
  int SheetOrigin(int sheet, double* x, double* y) override;
  int SheetFrame(int sheet, DFRAME* frame) override;
  int SheetTitle(int sheet, char16_t* buffer, int size) override;
  const char* SheetNomenclature(int sheet) override;
  int MetricPlane(int sheet, MetricMapPlane* out) override;
  uint64_t FactsState() override;
  void FactsStateParts(const int32_t** storage, const uint32_t** map) override;
  TTranslate* MapTranslate() override;
  TTranslate* ViewTranslate() override;
  void* DocumentOf() override;
  int LockSheetForRead(int sheet) override;
  int LockSheetForObjectRead(int sheet) override;
  int ReadySheet(int sheet) override;
  int SheetObjectCount(int sheet) override;
  const FVSPR* StoredHead(int sheet, int number, int* hint) override;
  StoredRecord StoredMetric(const FVSPR* head, int sheet) override;
  StoredRecord StoredSemantics(const FVSPR* head, int sheet) override;
  const FVSPR* StoredObject(int sheet, int number, int* hint, StoredObjectRecords* out, bool sheetHeld) override;

  // ---- The map as the object layer writes it (vectormap/kst_objectwriter.h,
  // implemented in kst_map_objectwriter.cpp) ----
  int DeleteStoredObject(int number, int sheet) override;
  int UndeleteStoredObject(int number, int sheet) override;
  int MoveStoredObjectUp(int number, int sheet, FVSPR* head) override;
  int MoveStoredObjectDown(int number, int sheet, FVSPR* head) override;
  int MoveStoredObjectNormal(int number, int sheet, FVSPR* head) override;
  const FVSPR* SheetFrameHead(int sheet) override;
  int CommitParameters(COMMITOBJECTPARM* parm) override;
  int SheetFrameOverlaps(int sheet, const DFRAME* frame) override;
  void LogObjectError(int code, const char* text) override;
  int JournalActionByTime(int32_t date, int32_t time) override;
  int JournalLastAction() override;
  int JournalReadAction(int action, ACTIONHEAD* head) override;
  int JournalActionRecords(int action, int count, ACTIONRECORD* records) override;
  int BackObjectHead(int sheet, int copy, FVSPR* head) override;
  int BackObjectHeadByNumber(int sheet, int n, FVSPR* head, uint32_t key) override;
  int ReadObjectPart(int sheet, int part, int back, uint32_t position, void* buffer, int size) override;
  int DeleteBackCopy(int sheet, int n, uint32_t key) override;
  int DeleteBackCopiesToNumber(int sheet, int n, uint32_t key) override;

  // ---- Sheet locks, refresh, change counters and the transaction log ----
  // Readers bracket their reads of a sheet with LockListForRead and
  // UnLockListForRead (the mode it gave), writers with LockList and
  // UnLockList. LockListForRead: 0 nothing taken (no storage, or the
  // no-lock flag), 2 the common read buffer's lock, -1 a hot sheet (no
  // lock), 1 the sheet's lock.
  void LockList(int sheet);
  void UnLockList(int sheet);
  // keepSection: an idle sheet held in memory stays held too (mode 1), for
  // one short read that would take its section again at once.
  int LockListForRead(int sheet, bool keepSection = false);
  void UnLockListForRead(int sheet, int mode);
  void SetNoLock(int on) { noLock_ = on ? 1 : 0; }
  // The map's own critical section (re-entrant), held by whoever places
  // objects into the map for the whole placement.
  void Lock() { mapLock_.lock(); }
  void UnLock() { mapLock_.unlock(); }
  int HideAdjust() { return storage_ ? storage_->HideAdjust() : 0; }
  int FreeAdjust() { return storage_ ? storage_->FreeAdjust() : 0; }
  // Refreshes the map after changes made elsewhere: 0 nothing done, -1 data
  // or classifier changed (the caller repaints), 2 the data were dropped.
  int AdjustData();
  // Reopens the map in place when its passport is open and it has sheets.
  int UpdateMap();
  // Writes pending passport changes: 0 not writable, 1 nothing to write,
  // -1 written.
  int Save(int commit);
  int Commit() { return Save(1); }
  int UpdateMode() { return storage_ ? storage_->UpdateMode() : 0; }
  int MapState() const { return storage_ ? storage_->MapState() : 0; }
  // The head frames of the sheets in search trees, for the object under a
  // frame.
  TMapSeekIndex& SeekIndex() { return *seekIndex_; }
  int UpdateSheetMode(int sheet) { return storage_ ? storage_->UpdateSheetMode(sheet) : 0; }
  int SaveSheetMode(int sheet, int mode) { return storage_ ? storage_->SaveSheetMode(sheet, mode) : 0; }
  int WorkMode(int on) { return storage_ ? storage_->WorkMode(on) : 0; }
  int WorkMode() const { return storage_ ? storage_->WorkMode() : 0; }
  int SaveMode(int state);
  int CheckMode(int* changed) { return storage_ ? storage_->CheckMode(changed) : 0; }
  int CreateAction(int type) { return storage_ ? storage_->CreateAction(type) : 0; }
  int CommitAction(int mode, int* number);
  int PutActionRecord(const ACTIONRECORD* record) { return storage_ ? storage_->PutActionRecord(record) : 0; }
  int GetActionUserCount() { return storage_ ? storage_->GetActionUserCount() : 0; }
  int IsActionOpen() const { return storage_ ? storage_->IsActionOpen() : 0; }
  int ActionCount() { return storage_ ? storage_->ActionCount() : 0; }
  int ActionDate(int* date, int* time) { return storage_ ? storage_->ActionDate(date, time) : 0; }
  int GetActionNumberByTime(uint32_t date, int32_t time) {
    return storage_ ? storage_->GetActionNumberByTime(date, time) : 0;
  }
  int ReadAction(int n, ACTIONHEAD* head) { return storage_ ? storage_->ReadAction(n, head) : 0; }
  int ReadLastAction(int onlyOwn) { return storage_ ? storage_->ReadLastAction(onlyOwn) : 0; }
  int ReadLastUndoAction(int* undone, int onlyOwn) {
    return storage_ ? storage_->ReadLastUndoAction(undone, onlyOwn) : 0;
  }
  int MarkAction(int n) { return storage_ ? storage_->MarkAction(n) : 0; }
  int GetActionRecord(int n, int index, ACTIONRECORD* record) {
    return storage_ ? storage_->GetActionRecord(n, index, record) : 0;
  }
  int GetActionRecordCount(int n) { return storage_ ? storage_->GetActionRecordCount(n) : 0; }
  int GetActionRecords(int n, int count, ACTIONRECORD* records) {
    return storage_ ? storage_->GetActionRecords(n, count, records) : 0;
  }
  int IsActionWrite() const { return storage_ ? storage_->IsActionWrite() : 0; }
  int ActionTaskIdent() { return storage_ ? storage_->ActionTaskIdent() : 0; }
  const char* ActionTaskName() const { return storage_ ? storage_->ActionTaskName() : ""; }
  const char16_t* ActionTaskNameUn() const { return storage_ ? storage_->ActionTaskNameUn() : u""; }
  void ActionFlush() {}

  // ---- Object editing, back copies, undo and redo ----
  // The host's change callback (parameter, change notice) and its value.
  using ChangeCall = int32_t (*)(void* parm, void* notice);
  int SetChangeCall(ChangeCall call, void* parm) {
    changeCall_ = call;
    changeParm_ = parm;
    return 1;
  }
  // Appends a new object: its number, 0 on failure. Records may be null.
  int AppendObject(int sheet, FVSPR* head, const char* metric, const char* semantics, const char* graphics);
  // Rewrites an object; null records stay as stored, graphics are written
  // only when graphicsChanged is set. The number, 0 on failure.
  int UpdateObject(int number, int sheet, FVSPR* head, const char* metric, const char* semantics,
                   const char* graphics, int graphicsChanged);
  int DeleteObject(int number, int sheet);
  int UnDeleteObject(int number, int sheet);
  // Draw-order moves: the object's number afterwards, 0 on failure.
  int UpdateObjectUp(int number, int sheet, FVSPR* head);
  int UpdateObjectDown(int number, int sheet, FVSPR* head);
  int UpdateObjectNormal(int number, int sheet, FVSPR* head);
  // Undo and redo of the last whole action (bit 0 of flags: own task's
  // only): 1 when an action was replayed. 0 when there is none, or when it
  // was not replayed and stays as it is: its records cannot be read
  // (60003), or not one of them could be applied (the code the failed
  // operation stored, else 60005). Records that name no sheet are passed over.
  int AbolitionLastAction(int flags);
  int RedoLastAction(int flags);
  int GetCommitObjectParm(COMMITOBJECTPARM* parm);
  int ReadBackObject(int sheet, int n, FVSPR* head) {
    return storage_ ? storage_->ReadBackObject(sheet, n, AsHead(head)) : 0;
  }
  int ReadBackObjectHeadByNumber(int sheet, int k, FVSPR* head, uint32_t key) {
    return storage_ ? storage_->ReadBackObjectHeadByNumber(sheet, k, AsHead(head), key) : 0;
  }
  int DeleteObjectCopy(int sheet, int n, uint32_t key) { return storage_ ? storage_->DeleteObjectCopy(sheet, n, key) : 0; }
  int DeleteObjectCopyToNumber(int sheet, int k, uint32_t key) {
    return storage_ ? storage_->DeleteObjectCopyToNumber(sheet, k, key) : 0;
  }
  int GetBackObjectCount(int sheet) { return storage_ ? storage_->GetBackObjectCount(sheet) : 0; }
  // The object's GUID (semantic 32799, 16 bytes into guid): 1, or 0 for a
  // deleted object or one without it. cursor: the head cache's (may be null).
  int GetObjectGUID(int number, int sheet, void* guid, int* cursor);
  // The first object of the sheet with the GUID, 0 when none.
  int SeekObjectByGUID(int sheet, const void* guid);
  // The storage's write path under the map (0 without a storage).
  int RealObjectCount(int sheet) { return storage_ ? storage_->RealObjectCount(sheet) : 0; }
  int ClearDeleteObjectCount(int sheet) { return storage_ ? storage_->ClearDeleteObjectCount(sheet) : 0; }
  int IsFreeAppend(int sheet) { return storage_ ? storage_->IsFreeAppend(sheet) : 0; }
  int IsFreeAppend(int sheet, int value) { return storage_ ? storage_->IsFreeAppend(sheet, value) : 0; }
  int LockListData(int sheet) { return storage_ ? storage_->LockListData(sheet) : 0; }
  void UnLockListData(int sheet) { if (storage_) storage_->UnLockListData(sheet); }
  int ReadObjectDesc(int sheet, int number, FVSPR* head) {
    return storage_ ? storage_->ReadObjectDesc(sheet, number, AsHead(head)) : 0;
  }
  int WriteObjectDesc(int sheet, int number, FVSPR* head) {
    return storage_ ? storage_->WriteObjectDesc(sheet, number, AsHead(head)) : 0;
  }
  int OpenBackFiles(int sheet) { return storage_ ? storage_->OpenBackFiles(sheet) : 0; }
  void CloseBackFiles(int sheet) { if (storage_) storage_->CloseBackFiles(sheet); }
  int DeleteBackFiles(int sheet) { return storage_ ? storage_->DeleteBackFiles(sheet) : 0; }

  // ---- Registers: the storage's, or the map's own without a storage ----
  const MAPREGISTEREX* GetMapRegister() const { return storage_ ? storage_->GetMapRegister() : &ownRegister_; }
  const DATUMPARAM* GetMapDatum() const { return storage_ ? storage_->GetMapDatum() : &ownDatum_; }
  const ELLIPSOIDPARAM* GetEllipsoidParameters() const {
    return storage_ ? storage_->GetEllipsoidParameters() : &ellipsoid_;
  }
  // Stores a register whose length field is 208 (pending passport changes
  // are saved first). 1, or 0.
  int MapRegister(const MAPREGISTEREX* reg);
  int MapRegister(const MAPREGISTEREX* reg, const DATUMPARAM* datum, const ELLIPSOIDPARAM* ellipsoid, int type,
                  const LOCALTRANSFORM* transform);
  int SetMapDatum(const DATUMPARAM* datum);
  int SetEllipsoidParameters(const ELLIPSOIDPARAM* ellipsoid);
  int ListToRegister(MAPREGISTEREX* reg, LISTREGISTER* sheetRegister, SHEETNAMES* names, int sheet);
  int Scale() const { return storage_ ? storage_->Scale() : (ownRegister_.Scale < 1 ? 10000 : ownRegister_.Scale); }
  int Scale(int scale);
  int EPSGCode() const { return storage_ ? storage_->Head().EPSGCode : ownRegister_.EPSGCode; }
  int EPSGCode(int code);
  int EllipsoideKind() const { return GetMapRegister()->EllipsoideKind; }
  int MaterialProjection() const { return GetMapRegister()->MaterialProjection; }
  int MapType() const { return GetMapRegister()->MapType; }
  int DataProjection() { return storage_ ? storage_->DataProjection() : ownRegister_.DataProjection; }
  double AxisMeridian() const { return GetMapRegister()->AxisMeridian; }
  double FirstMainParallel() const { return GetMapRegister()->FirstMainParallel; }
  double SecondMainParallel() const { return GetMapRegister()->SecondMainParallel; }
  double MainPointParallel() const { return GetMapRegister()->MainPointParallel; }
  double PoleLatitude() const { return GetMapRegister()->PoleLatitude; }
  double PoleLongitude() const { return GetMapRegister()->PoleLongitude; }
  double FalseEasting() const { return GetMapRegister()->FalseEasting; }
  double FalseNorthing() const { return GetMapRegister()->FalseNorthing; }
  double ScaleFactor() const { return GetMapRegister()->ScaleFactor; }
  double TurnAngle() const { return GetMapRegister()->TurnAngle; }
  int GetPrecision() const { return storage_ ? storage_->GetPrecision() : 1; }
  int GetPrecisionType() const { return storage_ ? storage_->GetPrecisionType() : 1; }
  int SetPrecision(int kind) { return storage_ ? storage_->SetPrecision(kind) : 0; }
  int SetPrecisionType(int type) { return storage_ ? storage_->SetPrecisionType(type) : 0; }
  int IsPrecisionMini() const { return storage_ ? storage_->IsPrecisionMini() : 0; }
  // Opens a map file only to read its registers and the sheet's register
  // and names into reg (the map is closed again): the sheet's object count,
  // -1 when it is 0, 0 when the map or the sheet cannot be had.
  int GetMapInfoByName(const char16_t* name, int sheet, TMapRegister* reg);
  // Changes the description of an open, writable map: datum, ellipsoid,
  // names, and with a register its coordinate system and the sheet's
  // register; the change is saved and journalled. 1, or 0.
  int UpdateMapInfo(const MAPREGISTEREX* reg, const LISTREGISTER* sheetRegister, const SHEETNAMES* names,
                    const char16_t* mainName, int sheet, const DATUMPARAM* datum, const ELLIPSOIDPARAM* ellipsoid,
                    int type, const LOCALTRANSFORM* transform, int check);

  // ---- Sheets: names, files, frames and counts (0, null or empty without
  // a storage or beyond the sheet count) ----
  SHEETDESC* GetListDesc(int sheet) const { return storage_ ? storage_->GetListDesc(sheet) : nullptr; }
  const char* Nomenclature(int sheet) const;
  int Nomenclature(const char* text, int sheet);
  const char* SheetName(int sheet) const;
  int SheetName(const char* text, int sheet);
  const char* GetListName(int sheet) const { return Nomenclature(sheet); }
  // The sheet name as UTF-16 (the Unicode one when set); size in bytes,
  // above 15. 1, or 0.
  int GetSheetName(int sheet, char16_t* buffer, int size) const;
  const char* NameHDR(int sheet) const;
  const char* NameDAT(int sheet) const;
  const char* NameSEM(int sheet) const;
  const char* NameDRW(int sheet) const;
  int NameHDR(int sheet, const char* text);
  int NameDAT(int sheet, const char* text);
  int NameSEM(int sheet, const char* text);
  int NameDRW(int sheet, const char* text);
  // The sheet whose nomenclature is the name (trailing blanks ignored, also
  // as "0." and the name); the sheet whose sheet name it is. 0 when none.
  int SeekListByName(const char16_t* name) const;
  int GetListNumberBySheetName(const char16_t* name) const;
  int IsListSorted(int sheet) const;
  int SetListSorted(int sheet, int flag);
  double XL1m(int sheet) const;
  double YL1m(int sheet) const;
  double XL2m(int sheet) const;
  double YL2m(int sheet) const;
  int GetObjectCount(int sheet);
  int GetObjectCount();
  int GetNewObjectKey(int sheet);
  double BigAxis() const;
  double Eccentricity() const;
  const char16_t* GetLogPath() const { return storage_ ? storage_->GetLogPath() : u""; }
  int IsSiteMarine() const { return RscIs("s57navy"); }
  int IsSiteArmy() const { return RscIs("operator"); }
  int IsSiteAero() const { return RscIs("dfc"); }
  int SetAutoObjectGUID(int flag);
  int GetAutoObjectGUID() const { return storage_ ? storage_->GetAutoObjectGUID() : 0; }
  // The number of the sheet's frame object (code 15, not deleted), cached
  // in the sheet record; head (may be null) receives its head. 0 when none.
  int GetListFrameNumber(int sheet, char** head);
  char* GetFrameDesc(int sheet);
  // The number of the object with the key (deleted ones too with flag
  // 0x10), read under the sheet's reader lock; 0 when none.
  int SeekObjectInList(int sheet, uint32_t key, int flags);
  // Reports a file error of a sheet once per file and code ("SEM", "DRW",
  // "DAT", anything else the heads).
  void ShowError(int sheet, int code, const char* fileKind);

  // ---- Storage and state flags (0 or empty without a storage) ----
  TMapStorage* GetMapStorage() const { return storage_; }
  int IsOpen() const { return storage_ && storage_->IsActive(); }
  int IsWrite() const { return storage_ && storage_->IsEdit() && edit_ ? 1 : 0; }
  int IsChangeEdit() const { return storage_ ? storage_->IsEdit() : 1; }
  uint32_t AccessMode() const { return storage_ ? storage_->AccessMode() : 0; }
  uint32_t AccessMode(uint32_t mode) { return storage_ ? storage_->AccessMode(mode) : 0; }
  int ShareMode() const { return storage_ ? storage_->ShareMode() : 0; }
  int ShareMode(int mode) { return storage_ ? storage_->ShareMode(mode) : 0; }
  int IsExclusiveAccess() const { return storage_ ? storage_->IsExclusiveAccess() : 0; }
  int IsDirty() const { return storage_ ? storage_->IsDirty() : 0; }
  int IsDirty(int flag) { return storage_ ? storage_->IsDirty(flag) : 0; }
  int IsSleep() const { return storage_ ? storage_->IsSleep() : 0; }
  int IsMapWfs() const { return storage_ && storage_->GetHWFS() ? 1 : 0; }
  int IsMapLocal() const { return storage_ ? storage_->IsMapLocal() : 1; }
  intptr_t GetAliasHandle() const { return storage_ ? storage_->GetAliasHandle() : 0; }
  HANDLE GetServerHandle() const { return storage_ ? storage_->GetServerHandle() : 0; }
  int GetMapStateFlag() const { return storage_ ? storage_->GetMapStateFlag() : 0; }
  int IsHidePassport() const { return storage_ ? storage_->IsHidePassport() : 0; }
  int IsDBMap() const { return storage_ ? storage_->IsDBMap() : 1; }
  int IsDocumentStorage() const { return storage_ ? storage_->IsDocumentStorage() : 0; }
  int IsTempMap() const { return storage_ ? storage_->IsTempMap() : 0; }
  void SetTempMap() { if (storage_) storage_->SetTempMap(); }
  void ClearTempMap() { if (storage_) storage_->ClearTempMap(); }
  int IsSitX() const { return storage_ ? storage_->IsSitXActive() : 0; }
  int IsDataCoded() const { return storage_ ? storage_->IsDataCoded() : 0; }
  int IsRealPlace() const { return storage_ ? storage_->IsRealPlace() : 1; }
  int IsUpdateBorder() const { return storage_ ? storage_->IsUpdateBorder() : 0; }
  int SetUpdateBorder(int flag) { return storage_ ? storage_->SetUpdateBorder(flag) : 0; }
  int SetOpenListLimit(int limit) { return storage_ ? storage_->SetOpenListLimit(limit) : 0; }
  int IsListCountLimit() const { return storage_ ? storage_->IsListCountLimit() : 0; }
  int SetMemoryLimit(int kilobytes) { return storage_ ? storage_->SetLimitMemory(kilobytes) : 0; }
  int SetLoadState(int state) { return storage_ ? storage_->SetLoadState(state) : 0; }
  int IsLoadState() const { return 0; }
  int GetListCount() const { return Count(); }
  const char* GetMapNameA() const { return nameAnsi_.c_str(); }
  const char16_t* GetMapPath() const { return folder_.c_str(); }
  const char* GetMapPathA() const { return folderAnsi_.c_str(); }
  const char* GetRscName() const { return storage_ ? storage_->GetRscName() : ""; }
  std::string GetLogPathA() const { return storage_ ? storage_->GetLogPathA() : std::string(); }
  int IsEdit() const { return edit_; }
  int SetEdit(int flag) { return edit_ = flag ? 1 : 0; }
  int IsView() const { return view_; }
  int SetView(int flag) { return view_ = flag ? 1 : 0; }
  int IsInquiry() const { return inquiry_; }
  int SetInquiry(int flag) { return inquiry_ = flag ? 1 : 0; }
  int IsScalingToLevel() const { return scalingToLevel_; }
  int SetScalingToLevel(int flag) { return scalingToLevel_ = flag ? 1 : 0; }
  int IsGeo() const { return geo_; }
  int IsGeo(int flag) {
    ++factsState_;
    return geo_ = flag ? 1 : 0;
  }
  int IsRelink() const { return relink_; }
  int IsRelink(int flag) { return relink_ = flag ? 1 : 0; }
  int IsRealMetric() const { return realMetric_; }
  int IsRealGeo() const { return realGeo_; }
  int GetBackLightText() const { return backLightText_; }
  int SetBackLightText(int flag) { return backLightText_ = flag ? 1 : 0; }
  int GetTransparent() const { return transparency_; }
  int SetTransparent(int value) { return transparency_ = value < 0 ? 0 : value > 100 ? 100 : value; }
  int IsTransparent() const { return transparency_ < 100 ? 1 : 0; }
  void HideObject(int number, int sheet) { hideNumber_ = number, hideSheet_ = sheet; }
  void UnhideObject() { hideNumber_ = hideSheet_ = 0; }
  int GetHideObjectNumber() const { return hideNumber_; }
  int GetHideObjectList() const { return hideSheet_; }
  int RscState() const { return storage_ ? storage_->RscState() : 0; }
  int RscState(int state) { return storage_ ? storage_->RscState(state) : 0; }
  int WriteToLog(const char* text, int flag) { return storage_ ? storage_->WriteToLog(text, flag) : 0; }

  // ---- Map units: metres per unit and the origin ----
  double GetMetInDis() const { return metInDis_; }
  double MetersInDis() const { return metInDis_; }
  double GetMapX() const { return zeroX_; }
  double GetMapY() const { return zeroY_; }
  double Dis2MetX(double x) const { return x * metInDis_ + zeroX_; }
  double Dis2MetY(double y) const { return y * metInDis_ + zeroY_; }
  double Met2DisX(double x) const { return (x - zeroX_) / metInDis_; }
  double Met2DisY(double y) const { return (y - zeroY_) / metInDis_; }
  double Dis2MetLine(double d) const { return d * metInDis_; }
  double Met2DisLine(double d) const { return d / metInDis_; }
  double Dis2MetSquare(double s) const { return s * metInDis_ * metInDis_; }

  // ---- The map's TSelectList (null until the selection subsystem is linked) ----
  void* GetSelectList() const { return selectList_.Get(); }
  // ---- Coordinate transformation of the map (set up from its register) ----
  TTranslate* GetTranslate() { return &translate_; }
  // Sets the real-metric, real-geodetic and geodetic flags and the
  // transformation from the register, datum, ellipsoid and local
  // transformation; stores the transformation's axis meridian (and zone
  // number of map types 1 and 14) into the register. 1, or 0 when the
  // register gives no geodetic transformation.
  int SetDataProjection();
  int GetEllipsoid() const { return translate_.GetEllipsoid(); }
  int ZoneIdent() const { return translate_.GetZoneIdent(); }
  int GetNumberZone() const { return translate_.GetNumberZone(); }
  int ZoneNumber() const { return translate_.ZoneNumber(); }
  // The local transformation's type (0 none), copying its record into
  // transform when given; the record itself.
  int GetLocalTransformationType(LOCALTRANSFORM* transform) const;
  int GetLocalTransformationType() const { return GetLocalTransformationType(nullptr); }
  const LOCALTRANSFORM* GetLocalTransformationParm() const;
  // Stores the type and record (the passport's unless hidden, else the
  // map's own) and sets up the transformation again. 1, or 0.
  int SetLocalTransformationParm(int type, const LOCALTRANSFORM* transform);
  // Map units to geodetic radians and back over the transformation (1, or
  // 0 when the map has none; the point is converted all the same).
  int Dis2Geo(double& x, double& y);
  int Geo2Dis(double& b, double& l);
  // Plane metres to geodetic radians and back, in place or to outputs;
  // with another system the geodetic side is that system's.
  void XY2BL(double x, double y, double& b, double& l) { translate_.XY2BL(x, y, b, l); }
  void BL2XY(double b, double l, double& x, double& y) { translate_.BL2XY(b, l, x, y); }
  void XY2BL(double& x, double& y) { translate_.XY2BL(x, y); }
  void BL2XY(double& b, double& l) { translate_.BL2XY(b, l); }
  void XY2BL(double& x, double& y, double& b, double& l, TTranslate& other) { translate_.XY2BL(x, y, b, l, other); }
  void BL2XY(double& b, double& l, double& x, double& y, TTranslate& other) { translate_.BL2XY(b, l, x, y, other); }
  // Geodetic radians of the map's datum to WGS 84 in place. 1, or 0.
  int Geo2GeoWGS84(double& b, double& l) { return translate_.Geo2GeoWGS84(b, l); }

  // ---- Document coordinates: the map's system against the document's ----
  // The transformation of the document that shows the map, or null.
  TTranslate* GetDocTranslate();
  // Sets the need-translate flag and the two datum rules when the
  // document's system differs from the map's; the flag.
  int CheckNeedTranslate();
  int IsNeedTranslate() const { return needTranslate_; }
  // 1 when the map's projection differs from a view's system.
  int NeedTranslate(TTranslate& view) { return translate_.CompareProjection(view); }
  // Fills the datum rule from the map to the document; 0 without one.
  int SetTranslateRule(TTranslateRule& rule);
  // Map units to document metres; map metres to document metres (outputs
  // untouched while the systems are the same); document metres to map
  // units; map units, or geodetic radians of a map in geodetic
  // coordinates, to document metres.
  void Dis2MetDoc(double x, double y, double& outX, double& outY);
  void Met2MetDoc(double x, double y, double& outX, double& outY);
  void MetDoc2Dis(double x, double y, double& outX, double& outY);
  void RealDis2MetDoc(double x, double y, double& outX, double& outY);
  void Dis2MetDoc(double& x, double& y) { Dis2MetDoc(x, y, x, y); }
  void Met2MetDoc(double& x, double& y) { Met2MetDoc(x, y, x, y); }
  void MetDoc2Dis(double& x, double& y) { MetDoc2Dis(x, y, x, y); }
  void RealDis2MetDoc(double& x, double& y) { RealDis2MetDoc(x, y, x, y); }
  // A frame of plane metres of the map replaced by the document-plane frame
  // of its corners and side midpoints. 1, or 0 (unchanged) while the map
  // needs no translation into its document.
  int FrameToDoc(DFRAME* frame);

  // ---- Point search ----
  // Loads into object the first point object (not deleted, first point
  // within distance of the document point, on each axis) that has the
  // semantic code (when not 0) with the text (when given, compared without
  // regard to case) and, with useSelect, passes the map's seek selection.
  // 1 when found.
  int SeekPointObjectByDistance(TObjectInfo* object, const DOUBLEPOINT* point, double distance, int code,
                                const char16_t* text, int useSelect);
  // The same around each point of the main contour of object in turn; the
  // find goes into found. 1 at the first find.
  int SeekPointObjectByDistanceAndName(TObjectInfo* object, TObjectInfo* found, double distance, int code,
                                       const char16_t* text, int useSelect);

  // ---- Real selection ----
  // The map's real selection (kept by the selection subsystem), or null.
  TMapSelect* GetRealSelect();
  // Rebuilds the real selection when the map state changed since it was
  // last built; with the common read buffer in use, or with 149 sheets or
  // more (99 on the server) and force 0, it is reset to every object
  // instead. 1 when it was rebuilt.
  int AdjustRealSelect(int force);

  // ---- State checks and the server sheet refresh ----
  int UpdateListObjects(int sheet, int limit, int flag, char** list, int start) {
    return storage_ ? storage_->UpdateListObjects(sheet, limit, flag, list, start) : 0;
  }
  int GetSheetFilesLength(int sheet, int32_t* heads, int32_t* metric, int32_t* semantics, int32_t* graphics) {
    return storage_ ? storage_->GetSheetFilesLength(sheet, heads, metric, semantics, graphics) : 0;
  }

  // ---- Sheet frames and corners, map services and forwarders ----
  // The sheet record's frame in map units; null beyond the sheet count.
  DFRAME* ListFrame(int sheet) const;
  DFRAME* GetListFrame(int sheet) const { return ListFrame(sheet); }
  // The geodetic corners of the sheet register (radians); 0 without it.
  double BSouthWestCoordinate(int sheet) const { return Corner(sheet, 0); }
  double LSouthWestCoordinate(int sheet) const { return Corner(sheet, 1); }
  double BNorthWestCoordinate(int sheet) const { return Corner(sheet, 2); }
  double LNorthWestCoordinate(int sheet) const { return Corner(sheet, 3); }
  double BNorthEastCoordinate(int sheet) const { return Corner(sheet, 4); }
  double LNorthEastCoordinate(int sheet) const { return Corner(sheet, 5); }
  double BSouthEastCoordinate(int sheet) const { return Corner(sheet, 6); }
  double LSouthEastCoordinate(int sheet) const { return Corner(sheet, 7); }
  double BSW(int sheet) const { return Corner(sheet, 0); }
  double LSW(int sheet) const { return Corner(sheet, 1); }
  double BNW(int sheet) const { return Corner(sheet, 2); }
  double LNW(int sheet) const { return Corner(sheet, 3); }
  double BNE(int sheet) const { return Corner(sheet, 4); }
  double LNE(int sheet) const { return Corner(sheet, 5); }
  double BSE(int sheet) const { return Corner(sheet, 6); }
  double LSE(int sheet) const { return Corner(sheet, 7); }
  // The view position kept in the sheet record (its origin), or in the
  // map for a sheet it does not have.
  DOUBLEPOINT* ViewPosition(int sheet);
  // The full file name of kind 1 heads, 2 metric, 3 semantics, 4 graphics
  // (size in bytes); 0 for another kind or a bad sheet.
  int GetFilesName(int sheet, int kind, char16_t* buffer, int size);
  // The "Real" forms take geodetic radians for a map in geodetic
  // coordinates, else map units.
  void RealDis2Met(double& x, double& y);
  int RealDis2Geo(double& x, double& y);
  int Geo2RealDis(double& b, double& l);
  // Reports an error with a name through the storage's log and message, or
  // the library's error report without a storage.
  void ErrorMessage(int code, const char16_t* name);
  void ErrorMessage(int code, const char* name);
  // 1 when the object's sign depends on its semantics: code 0, a
  // classifier kind with semantics in its sign, else the head's bit 0x80.
  int IsObjectImageWithSemantic(const char* head, TMapRsc* rsc);
  // Stores the map on the map server of the link number, with the full
  // classifier file name when withClassifier is set. 1, or 0.
  int SaveMapOnServer(int link, const char16_t* name, int withClassifier);
  int OpenStorageList(int sheet, int flag) { return storage_ ? storage_->OpenList(sheet) : 0; }
  int CloseList(int sheet) { return storage_ ? int(storage_->CloseList(sheet)) : 0; }
  int ReadPasp(int flag) { return storage_ ? storage_->ReadPasp(flag) : 0; }
  int SaveExcodeTable(const void* header, const void* data, int length) {
    return storage_ ? storage_->SaveExcodeTable(header, data, length) : 0;
  }
  uint32_t GetExcodeOffset() const { return storage_ ? storage_->GetExcodeOffset() : 0; }
  // Bytes of the passport from the offset; 0 without a storage.
  int ReadExcode(uint32_t offset, void* buffer, int size) {
    return storage_ && buffer && size > 0 ? storage_->ReadPaspBytes(offset, buffer, size) : 0;
  }
  int WriteToLog(const char16_t* text, int flag) { return storage_ ? storage_->WriteToLog(text, flag) : 0; }
  int Open(const char16_t* name, uint32_t mode = 0, const char16_t* password = nullptr, int passwordLength = 0) {
    return OpenData(name, mode, password, passwordLength);
  }
  void Close() { CloseData(); }
  // ---- Creation of maps, sheets and temporary maps; sheet and map borders ----
  // Creates a map file with its first sheet and binds the classifier, which
  // is placed beside the map; the map is then open for editing. Non-zero on
  // success; 0 with nothing of the new map left on disk.
  int CreateData(const char16_t* name, const char16_t* rscName, TMapRegister* reg, const DATUMPARAM* datum,
                 const ELLIPSOIDPARAM* ellipsoid, const char16_t* password = nullptr, int passwordLength = 0,
                 TMapStorage* source = nullptr);
  int CreateData(const char* name, const char* rscName, TMapRegister* reg, const DATUMPARAM* datum,
                 const ELLIPSOIDPARAM* ellipsoid);
  // Whether the maps this object creates take the single-file form for a
  // name ending in "sitx" (on by default); off, only the register's place
  // kind (2 or -2) asks for it.
  void StorageFormByName(bool on) { formByName_ = on; }
  // The passport and the first sheet for a bound classifier: the result of
  // the final save (-1 or 1), 0 on failure.
  int CreateMap(const char16_t* name, TMapRegister* reg, TMapRsc* rsc, const DATUMPARAM* datum,
                const ELLIPSOIDPARAM* ellipsoid, const char16_t* password, int passwordLength, TMapStorage* source);
  // Adds a sheet: its number; 0 on failure (the map as last saved); -1 on a
  // user map that has two sheets already.
  int CreateList(const LISTREGISTER* reg, const SHEETNAMES* names, int save);
  // Temporary maps in the temporary folder, owned by this map object and
  // deleted when it closes: with a register (changed in place), with the
  // defaults of a geographic user map, or shaped like another map (keep: its
  // precision). 1 or 0.
  int CreateTempMap(const char16_t* rscName, TMapRegister* reg);
  int CreateTempMap(const char16_t* rscName);
  int CreateTempMapForMap(TMap* source, int keepPrecision);
  // An empty one-sheet copy of a sheet of another map in its "TempList"
  // folder, with the source's classifier and coordinate system. Non-zero
  // when made and open, else 0.
  int CreateTempList(TMap* source, int sheet, int passwordMode, const char16_t* password);
  // Rewrites this map in place in the target's coordinate system (objects,
  // register, datum and ellipsoid), with progress 0x590 to the notice
  // window, whose answer 0x590 cancels. 1, or 0 with the map's files as
  // they were (defined with the document's user maps).
  int TransformByMap(TMap* target);
  // The whole register of a sheet; 0 for a null register.
  int ListToRegister(TMapRegister* reg, int sheet);
  int IsRemoveFolder() const { return removeFolder_; }
  // The sheet's metre frame from its plane corners (with the small-scale
  // margin on sheet maps). 1, or 0 for a sheet outside the map.
  int CreateListBorder(int sheet);
  // Rebuilds the map border from the sheets (0) or takes a sheet in, and
  // takes over the zero point.
  int CreateMapBorder(int sheet);
  int UpdateListBorder(int sheet, int save);
  int UpdateListBorder(int sheet, const DOUBLEPOINT* first, const DOUBLEPOINT* second);
  int UpdateListGeoBorder(int sheet);
  // A user map's sheet 1 around its objects. 1, or 0 for other maps.
  int UpdateListBorderByObjects();
  // A geodetic frame (radians) replaced by the plane frame of its corners and
  // side midpoints; 0 when the map has no projection.
  int FrameGeoToPlane(DFRAME* frame);
  int CheckMetFrame(int sheet, const DFRAME* frame);
  int GetListFrame(int sheet, DFRAME* frame);

 private:
  // Fills sheet n's record, creates its files and borders. 1; 0 on
  // failure; -1 (nothing created) when another sheet has those files.
  int MakeSheet(int n, const LISTREGISTER* reg, const SHEETNAMES* names);
  // Takes the zero point and the unit size from the storage.
  void TakeNullPoint();
  // Completes a passport ellipsoid left empty from the table of known ones
  // (by the register's ellipsoid kind) and takes the map's copy of it.
  void CompleteEllipsoid();
  int SheetInMap(int sheet) const { return storage_ && sheet >= 1 && sheet <= storage_->Count(); }
  // Checks the object code table against the classifier (re-registering
  // the objects after a classifier change) and records the classifier's
  // state in the passport.
  void CheckObjectCodes();

 public:

  // ---- Forwarders to the write path and back copies ----
  int WriteObjectData(int sheet, FVSPR* head, const char* metric) {
    return storage_ ? storage_->WriteObjectData(sheet, AsHead(head), metric) : 0;
  }
  int WriteObjectSemn(int sheet, FVSPR* head, const char* semantics) {
    return storage_ ? storage_->WriteObjectSemn(sheet, AsHead(head), semantics) : 0;
  }
  int WriteObjectDraw(int sheet, FVSPR* head, const char* graphics) {
    return storage_ ? storage_->WriteObjectDraw(sheet, AsHead(head), graphics) : 0;
  }
  int AppendObjectData(int sheet, FVSPR* head, const char* metric, const char* semantics, const char* graphics,
                       int parts) {
    return storage_ ? storage_->AppendObjectData(sheet, AsHead(head), metric, semantics, graphics, parts, GetResource())
                    : 0;
  }
  // The object number comes first here, the sheet first at the storage.
  int UpdateObjectData(int number, int sheet, FVSPR* head, int parts, int back) {
    return storage_ ? storage_->UpdateObjectData(sheet, number, AsHead(head), parts, back) : 0;
  }
  int CreateDataFile(int sheet) { return storage_ ? storage_->CreateDataFile(sheet) : 0; }
  int CreateSemnFile(int sheet) { return storage_ ? storage_->CreateSemnFile(sheet) : 0; }
  int CreateDrawFile(int sheet) { return storage_ ? storage_->CreateDrawFile(sheet) : 0; }
  int SaveBackObject(int sheet, FVSPR* head, const char* metric, const char* semantics, const char* graphics) {
    return storage_ ? storage_->SaveBackObject(sheet, AsHead(head), metric, semantics, graphics) : 0;
  }
  int ReadBackData(int sheet, int64_t position, void* buffer, int length) {
    return storage_ ? storage_->ReadBackData(sheet, position, buffer, length) : 0;
  }
  int ReadBackSemn(int sheet, int64_t position, void* buffer, int length) {
    return storage_ ? storage_->ReadBackSemn(sheet, position, buffer, length) : 0;
  }
  int ReadBackDraw(int sheet, int64_t position, void* buffer, int length) {
    return storage_ ? storage_->ReadBackDraw(sheet, position, buffer, length) : 0;
  }
  // Objects not marked deleted: of one sheet, of every sheet.
  int GetRealObjectCount(int sheet) { return RealObjectCount(sheet); }
  int GetRealObjectCount();
  // The map frame in map units (0 without a storage).
  int MaxX() const { return storage_ ? storage_->MapFrameUnits()[0] : 0; }
  int MaxY() const { return storage_ ? storage_->MapFrameUnits()[1] : 0; }
  int MinX() const { return storage_ ? storage_->MapFrameUnits()[2] : 0; }
  int MinY() const { return storage_ ? storage_->MapFrameUnits()[3] : 0; }
  // Has the storage compute the map origin and unit again.
  void SetNullPoint() { TakeNullPoint(); }

  // ---- Forwarders to the whole-sheet file operations ----
  int ClearList(int sheet) { return storage_ ? storage_->ClearList(sheet) : 0; }
  int CopyList(int sheet, const char16_t* path, int direction, int move) {
    return storage_ ? storage_->CopyList(sheet, path, direction, move) : 0;
  }

  // ---- Sorting the map into drawing order ----
  // In place sheet by sheet, or by rebuilding the map when the mode,
  // format or password mode asks for it (vectormap/kst_mapsort_seam.h). 1
  // when every sheet was sorted; 0 when cancelled, failed, when a sheet or
  // an object could not be processed, or without a classifier.
  int MapSorting(HWND window, int mode, SORTINGCALL call, void* parm, int format = 0, int passwordMode = 0,
                 const char16_t* password = nullptr);
  // Rebuilds the map sorted in a sort folder beside it; with a result name
  // (size in bytes) the new map stays there and the map is unchanged,
  // else it replaces the map. error and message (may be null) receive the
  // failure's code and name.
  int MapSortingEx(HWND window, int mode, SORTINGCALL call, void* parm, char16_t* resultName, int resultSize,
                   int format, int passwordMode, const char16_t* password, int32_t* error, char16_t* message,
                   int messageSize);
  // Writes an error line about an object of the sheet into the map's log:
  // kind 1 its metric structure, 2 its points, other kinds its write.
  int WriteToLog(int sheet, uint32_t key, int kind);

  // ---- Appending one map to another ----
  // Appends every sheet of the other map (files unchanged between maps of
  // one coordinate system, objects converted otherwise), reporting 0x587
  // (0, sheet) for a failed sheet and 0x586 (sheet, count) after each to
  // the window. 1 when all were appended; 0 for wrong input, a real-place map or one not IsWrite
  // (nothing copied then), or a failed sheet (the sheets appended before stay).
  int Append(TMap* other, HWND window);
  // One sheet's files taken over unchanged as a new last sheet: 1 (or the
  // result of saving with save set); 0 with the map as last saved.
  int AppendList(TMap* other, int sheet, int save);
  // Every sheet with its objects converted; 1, or 0 when a sheet failed.
  int AppendAndChange(TMap* other, HWND window);
  // One sheet with its objects converted into a new sheet (file names
  // behind the prefix): 1 (or the result of saving); 0 for wrong input or
  // when not every object was carried over (those before stay).
  int AppendListAndChange(TMap* other, int sheet, const char16_t* prefix, int save, HWND window);
  // 1 when the sheet's frame object agrees with its register within 0.1 m
  // (a missing one is built and committed: the commit's result); 1 on
  // real-place maps; 0 otherwise, and until objects/ installs the check.
  int GetAccordingProjection(int sheet);

 private:
  // The log line of an appended sheet with the number it gets.
  void WriteAppendLine(int sheet);

 public:

 private:
  // Closes the present data before an open; false (60040) without a name.
  bool BeginOpen(const char16_t* name);
  // Reports a sheet failure once per sheet, file and code.
  void ReportSheetError(int sheet, int code, uint32_t failedFile);
  std::u16string FindRsc(const char16_t* name) const;
  void GiveBackStorage();

  TMapStorage* storage_ = nullptr;
  HMAP parent_ = 0;
  HSITE site_ = 0;
  std::u16string name_;
  std::string nameAnsi_;
  std::u16string folder_;
  std::string folderAnsi_;
  TMapColors colors_{this};
  int colorStyle_ = 0;
  int paletteNumber_ = 1;
  ELLIPSOIDPARAM ellipsoid_{};
  double zeroX_ = 0, zeroY_ = 0;
  int error_ = 0;
  int privateStorage_ = 0;
  int rscIdent_ = 0;
  int removeFolder_ = 0;
  double commitPrecision_ = 1e-6, commitTolerance_ = 0.001;
  int view_ = 1, edit_ = 1, inquiry_ = 1, transparency_ = 100;
  int closing_ = 0;
  int firstSheet_ = 0;
  int linked_ = 0;
  int realMetric_ = 1, realGeo_ = 0;
  // ---- Locks, refresh, registers, services and flags ----
  int RscIs(const char* kind) const;
  template <size_t N>
  const char* SheetText(int sheet, char (SHEETDESC::*field)[N]) const;
  template <size_t N>
  int SetSheetText(int sheet, char (SHEETDESC::*field)[N], const char* text, size_t max, bool trim);
  int noLock_ = 0;
  bool formByName_ = true;
  std::recursive_mutex mapLock_;
  TMapRegister ownRegister_;
  DATUMPARAM ownDatum_{};
  int scalingToLevel_ = 0, geo_ = 0, relink_ = 0, backLightText_ = 0;
  int hideNumber_ = 0, hideSheet_ = 0;
  double metInDis_ = 1.0;
  // ---- The map's list of search contexts ----
  MapSelectListHolder selectList_{this};
  // ---- Coordinate transformation ----
  TTranslate translate_;
  // Computes degenerate geodetic corners of a sheet register from its
  // plane corners.
  void CompleteGeoCorners(LISTREGISTER& r);
  int ownLocalType_ = 0;
  LOCALTRANSFORM ownLocal_{};
  // ---- Document coordinates ----
  int needTranslate_ = 0;
  // Raised whenever the coordinate facts of MetricPlane may change: the
  // transformation, its use for the document, the zero point.
  uint32_t factsState_ = 0;
  TTranslateRule toDoc_, fromDoc_;
  // ---- Real selection ----
  int realSelectState_ = -1;  // the map state it was built for, -1 never
  std::unique_ptr<TMapSeekIndex> seekIndex_;
  // ---- Refresh of server sheets ----
  // Rereads the passport from the server and refreshes the sheets whose
  // mode changed (mode -1: reloads them without asking for changes); false
  // when the map must be reopened as a local one.
  bool RefreshServerSheets(int mode);
  void RefreshServerSheet(int sheet, bool askChanges);
  // Tells the host that a whole sheet was reloaded.
  void NotifySheetReload(int sheet);
  // ---- Map services ----
  double Corner(int sheet, int k) const;
  // The frame around the images of a frame's corners and side midpoints
  // under a point conversion (x, y in place).
  template <class Convert>
  static DFRAME FrameOfEdgePoints(const DFRAME& frame, Convert convert) {
    const double x[3] = {frame.X1, (frame.X1 + frame.X2) / 2, frame.X2};
    const double y[3] = {frame.Y1, (frame.Y1 + frame.Y2) / 2, frame.Y2};
    DFRAME out{1e300, 1e300, -1e300, -1e300};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        if (i == 1 && j == 1) continue;
        double px = x[i], py = y[j];
        convert(px, py);
        out = {std::min(out.X1, px), std::min(out.Y1, py), std::max(out.X2, px), std::max(out.Y2, py)};
      }
    return out;
  }
  DOUBLEPOINT viewPosition_{};
  // ---- Object editing, back copies, undo and redo ----
  void NotifyChange(int sheet, int kind, int parts, uint32_t key, int number);
  int ReplayRecord(const ACTIONRECORD& record, bool undo);
  int RestoreBackCopy(int sheet, int number, int copy);
  int ReplayAction(int flags, bool undo);
  int MarkDeleted(int number, int sheet, bool deleted);
  bool GrowCorners(int sheet, const HEADRECORD& head);
  void TakeFrameObject(int sheet, const HEADRECORD& head);
  int MoveInChain(int number, int sheet, FVSPR* head, int (TMapStorage::*move)(int, int, HEADRECORD*));
  ChangeCall changeCall_ = nullptr;
  void* changeParm_ = nullptr;
  COMMITOBJECTPARM commitParm_ = InitialCommitObjectParm();

 public:
  // ---- Temporary sheets, server documents, copy, save as, delete, revert ----
  // Forwarders to the storage (0 without a storage).
  int SaveTempList(int sheet, TMapStorage* source, int value, int move) {
    return storage_ ? storage_->SaveTempList(sheet, source, value, move) : 0;
  }
  int ReadDocument(const char16_t* name, char16_t* localName, int size) {
    return storage_ ? storage_->ReadDocument(name, localName, size) : 0;
  }
  int SaveDocument(const char16_t* localFile, const char16_t* name, int size) {
    return storage_ ? storage_->SaveDocument(localFile, name, size) : 0;
  }
  int DeleteDocument(const char16_t* name) { return storage_ ? storage_->DeleteDocument(name) : 0; }
  int ReadDocumentInfo(const char16_t* name, SYSTEMTIME* time, int64_t* size) {
    return storage_ ? storage_->ReadDocumentInfo(name, time, size) : 0;
  }
  int GetDocumentName(const char16_t* name, char16_t* buffer, int size) {
    return storage_ ? storage_->GetDocumentName(name, buffer, size) : 0;
  }
  // Copies (move set: moves) the map to another passport name. Every file
  // is written under a temporary name and renamed into place, the passport
  // last, only after all were written; a move removes the source files
  // only then. A copy in the map's own folder gets sheet files of its own.
  // 1 (also for the map's own name), or 0 with the error (60004, 60007,
  // 60011, 60040) in error (may be null) and the map's error.
  int CopyMap(const char16_t* name, int move, int* error);
  // Saves a map open from the server as local files (a local map is
  // copied). 1, or 0 with the error.
  int SaveMapAs(const char16_t* name, int* error);
  // Saves one sheet of a server map beside the passport name. 1, or 0.
  int SaveListAs(const char16_t* name, int sheet, char* buffer, int size, int* error);
  // Deletes every sheet, the service files and the passport (and the
  // classifier when asked). 1.
  int DeleteMap(int deleteRsc);
  // Deletes a sheet's files and removes it from the passport: 1, or the
  // result of saving; 0 (nothing touched) for a wrong sheet, a single-file map or one not IsWrite.
  int DeleteList(int sheet, int save);
  // Drops unsaved passport changes by reopening: the result of reopening,
  // 0 when the map is not open.
  int Revert();
  // ---- Structure control ----
  // The control at open after an abnormal end: -1 when switched off or
  // declined, 0 after a run. Until the object layer installs the control,
  // the run does nothing and the result is 0.
  int StructureControl();
};

}  // namespace kst

#endif
