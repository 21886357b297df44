// The vector map (TMap) as the rest of the library sees it: a storage from
// the process-wide storage list and a classifier from the classifier list,
// both possibly shared with other maps; opening, closing, the classifier
// binding, sheets opened on first use and the object read path.
#ifndef KST_VECTORMAP_MAP_H
#define KST_VECTORMAP_MAP_H

#include <cstdint>
#include <string>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "geodesy/kst_register.h"
#include "kstdefs.h"
#include "vectormap/kst_mapstorage.h"

namespace kst {

class KST_EXPORT TMap : public TVectorRecordAccess {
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
  const std::vector<uint32_t>& BaseColors() const { return baseColors_; }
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
  int GetUserCount();
  int GetError() const { return storage_ ? storage_->GetLastError() : error_; }
  int Error(int code) { return storage_ ? storage_->Error(code) : (error_ = code); }
  int GetMapError() const { return error_; }
  int IsClosing() const { return closing_; }
  int IsLinked() const { return linked_; }
  // The document and user-map identifier of a user map.
  void SetParent(HMAP document, HSITE site) { parent_ = document, site_ = site; }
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

  // ---- Sheet locks, refresh, change counters and the transaction log ----
  // Readers bracket their reads of a sheet with LockListForRead and
  // UnLockListForRead (the mode it gave), writers with LockList and
  // UnLockList. LockListForRead: 0 nothing taken (no storage, or the
  // no-lock flag), 2 the common read buffer's lock, -1 a hot sheet (no
  // lock), 1 the sheet's lock.
  void LockList(int sheet);
  void UnLockList(int sheet);
  int LockListForRead(int sheet);
  void UnLockListForRead(int sheet, int mode);
  void SetNoLock(int on) { noLock_ = on ? 1 : 0; }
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
  int IsGeo(int flag) { return geo_ = flag ? 1 : 0; }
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

  // ---- Creation of maps, sheets and temporary maps; sheet and map borders ----
  // Creates a map file with its first sheet and binds the classifier, which
  // is placed beside the map; the map is then open for editing. Non-zero on
  // success; 0 with nothing of the new map left on disk.
  int CreateData(const char16_t* name, const char16_t* rscName, TMapRegister* reg, const DATUMPARAM* datum,
                 const ELLIPSOIDPARAM* ellipsoid, const char16_t* password = nullptr, int passwordLength = 0,
                 TMapStorage* source = nullptr);
  int CreateData(const char* name, const char* rscName, TMapRegister* reg, const DATUMPARAM* datum,
                 const ELLIPSOIDPARAM* ellipsoid);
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
  int SheetInMap(int sheet) const { return storage_ && sheet >= 1 && sheet <= storage_->Count(); }
  // Checks the object code table against the classifier (re-registering
  // the objects after a classifier change) and records the classifier's
  // state in the passport.
  void CheckObjectCodes();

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
  std::vector<uint32_t> baseColors_;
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
  TMapRegister ownRegister_;
  DATUMPARAM ownDatum_{};
  int scalingToLevel_ = 0, geo_ = 0, relink_ = 0, backLightText_ = 0;
  int hideNumber_ = 0, hideSheet_ = 0;
  double metInDis_ = 1.0;
};

}  // namespace kst

#endif
