// The storage of one open vector map (TMapStorage): the passport, the sheet
// records and names, the access state, the per-map log, and the routing of
// every passport and sheet-file transfer to the local file, the
// single-file user map or the map server.
//
// Variants, fixed at open: a local passport file; a single-file user map
// (the file begins with "SITX"); a map on the map server ("HOST#" name,
// through the server seam of kst_server_seam.h); a WFS map ("WFS#" name,
// whose local passport the WFS client names).
#ifndef KST_VECTORMAP_MAPSTORAGE_H
#define KST_VECTORMAP_MAPSTORAGE_H

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/kst_maperror.h"
#include "geodesy/kst_register.h"
#include "kstdefs.h"
#include "platform/kst_sync.h"
#include "vectormap/kst_headrecord.h"
#include "vectormap/kst_passport_format.h"
#include "vectormap/kst_sheetcache.h"
#include "vectormap/kst_sitx.h"
#include "vectormap/kst_transaction.h"
#include "vectormap/kst_vectorfile.h"

namespace kst {

// Request codes of the files of a server map.
enum : int {
  kRequestPassport = 701,
  kRequestSitx = 702,
  kRequestHead = 710,
  kRequestMetric = 711,
  kRequestSemantics = 712,
  kRequestGraphics = 713,
  kRequestVector = 714,
  kRequestBackFirst = 720,
  kRequestBackLast = 723,
  kRequestRsc = 730,
};

// The value held in place of the passport handle by server and single-file
// maps.
inline constexpr HANDLE kRoutedPassport = 701;

// Access modes.
inline constexpr uint32_t kStorageReadWrite = 0xC0000000u;
inline constexpr uint32_t kStorageRead = 0x80000000u;

// The process-wide exclusive-access switch: local passports opened for
// writing deny other writers while it is on.
int SetExclusiveAccess(int on);
int GetExclusiveAccess();

// Process-wide limits of open data: above this many open maps, container
// files and sheets, or for metric files longer than the size, metric caches
// stay small. Defaults 1024 and 0x20000000.
void SetOpenDataLimit(int count, int64_t size);
int GetOpenDataCountLimit();
int64_t GetOpenDataSizeLimit();
// The number of open block container files of rasters and matrices, which
// the raster subsystem installs; until installed it counts as 0.
void InstallRmfCount(int (*count)());
int (*CurrentRmfCount())();  // the installed count, null before
int GetTotalRmfCount();

// Names of the failed file of a sheet open (the four bytes as a value).
inline constexpr uint32_t kFailedHead = 0x00524448;  // "HDR"
inline constexpr uint32_t kFailedData = 0x00544144;  // "DAT"
inline constexpr uint32_t kFailedSemn = 0x004D4553;  // "SEM"
inline constexpr uint32_t kFailedDraw = 0x00575244;  // "DRW"

// Flags of a sheet record's file-flags byte.
enum : uint8_t { kSheetCreated = 0x01, kSheetMetric = 0x02, kSheetSemantics = 0x04, kSheetGraphics = 0x08 };

// Slots of a sheet's files in LISTSTACK::files.
enum : int { kSlotHead = 0, kSlotData = 1, kSlotSemn = 2, kSlotDraw = 3, kSlotVector = 4 };

// Readers of a storage count themselves here; a refresh of the storage
// takes the priority lock (so that new readers wait) and waits until the
// count is 0. While no refresh holds the priority lock a reader counts
// itself without taking it.
class KST_EXPORT TAdjustStorage {
 public:
  int HideAdjust();
  // HideAdjust without waiting: true when the caller now counts as a
  // reader, false (and not counted) while a refresh holds the priority lock.
  bool TryHideAdjust() {
    ++readers_;
    if (refreshes_.load() == 0) return true;
    --readers_;
    return false;
  }
  int FreeAdjust();
  int IsHideAdjust() const { return readers_.load(); }
  void LockAdjustPriority() {
    priority_.Enter();
    ++refreshes_;
  }
  void UnLockAdjustPriority() {
    --refreshes_;
    priority_.Leave();
  }
  // Polls the reader count up to polls times, 30 ms apart; true when it
  // reached 0. The caller holds the priority lock.
  bool WaitReaders(int polls);

 private:
  CriticalSection priority_;
  std::atomic<int> readers_{0};
  std::atomic<int> refreshes_{0};  // holds of the priority lock
};

// Counts the caller as a reader of the storage while it lives
// (HideAdjust, then FreeAdjust on every way out).
class TAdjustReader {
 public:
  explicit TAdjustReader(TAdjustStorage& storage) : storage_(storage) { storage_.HideAdjust(); }
  ~TAdjustReader() { storage_.FreeAdjust(); }
  TAdjustReader(const TAdjustReader&) = delete;
  TAdjustReader& operator=(const TAdjustReader&) = delete;

 private:
  TAdjustStorage& storage_;
};

// ---- Names of sheet files ----
// What the names of a map's sheet files follow: the passport's full name,
// its kind and whether sheet 1 of a user map is named by its record.
struct SheetNameRule {
  std::u16string passport;
  bool realPlace = false, local = true, sitx = false, separate = true;
};
// The full name of one file (which: 0 head, 1 metric, 2 semantics, 3
// graphics, 4 vector, 5 show index) of a sheet with this record.
std::u16string SheetFileNameFor(const SheetNameRule& rule, const SHEETDESC& record, int sheet, int which);
// Whether sheet 1 of such a map is named by its record (false: by the
// passport's name), decided from the first sheet's record.
bool SeparateSheetNames(const SheetNameRule& rule, const SHEETDESC* first);

class TMapRsc;  // the classifier that orders layers of appended objects

class KST_EXPORT TMapStorage final : public TVectorFileIo {
 public:
  TMapStorage();
  ~TMapStorage();
  TMapStorage(const TMapStorage&) = delete;
  TMapStorage& operator=(const TMapStorage&) = delete;

  // ---- Lifecycle ----
  // Opens an existing map (mode: the requested access, 0 is read and
  // write); closedBadly (may be null) receives 1 when the logs show a map
  // not closed properly. A null name rereads the open storage's passport.
  // 1, or 0 with the last error set.
  int OpenPasp(const char16_t* name, uint32_t mode, int* closedBadly = nullptr, char* buffer = nullptr,
               int bufferSize = 0, char* bufferState = nullptr, const char16_t* password = nullptr,
               int passwordLength = 0, HMAP document = 0);
  // Prepares a new passport: the head in memory and an empty file (nothing
  // is written until Save). The single-file form is made for a register of
  // place kind 2 or -2 and, unless formByName is false, for a name ending in
  // "sitx". 1, or 0 with the last error set.
  int CreatePasp(const char16_t* name, const TMapRegister* reg, const char* rscName, int rscState,
                 int scaleTable, const DATUMPARAM* datum, const ELLIPSOIDPARAM* ellipsoid,
                 const char16_t* password = nullptr, int passwordLength = 0, TMapStorage* source = nullptr,
                 bool formByName = true);
  void ClosePasp();
  int AllocateLists(int n);
  int AllocateOneList();
  int DeleteList(int sheet);
  int OpenLog(const char16_t* name, int share);
  void CloseLog();
  int DeleteServiceFiles(const char16_t* name);

  // ---- Passport ----
  int ReadPasp(int mode, int reserved = 0);
  int ReadSheetsPasp(int reread);
  int Save(int raise);
  int SavePaspNames();
  int SaveExcodeTable(const void* header, const void* data, int length);
  uint32_t GetExcodeOffset() const { return head_.ExcodeOffset; }
  int ListRegister(int sheet, const LISTREGISTER* reg, const SHEETNAMEITEM* names);
  void CheckSiteNames();
  int GetPrecision() const;
  int IsRealPlace() const { return head_.Register.RealPlace; }
  int RscState() const { return head_.RscState; }
  int RscState(int state);
  int GetDataIdent(int sheet, char* buffer, int size) const;
  int SetDataIdent(int sheet, const char* text);

  // ---- Sheet files ----
  // Full names of a sheet's files, cut to size / 2 - 1 characters (size in
  // bytes). 1, 0 (error 60040) for a bad sheet; the semantics and graphics
  // names answer -1 (name filled) when the record says the file is absent.
  int GetHeadName(int sheet, char16_t* buffer, int size);
  int GetDataName(int sheet, char16_t* buffer, int size);
  int GetSemnName(int sheet, char16_t* buffer, int size);
  int GetDrawName(int sheet, char16_t* buffer, int size);
  int GetVectName(int sheet, char16_t* buffer, int size);
  int GetSinName(int sheet, char16_t* buffer, int size);
  // Opens a sheet under its critical section and keeps the memory budget:
  // 1 opened, -1 already open (caches prepared again), 0 failed. failedFile
  // (may be null) names the file a failure or warning concerns.
  int OpenList(int sheet, uint32_t* failedFile = nullptr);
  int OpenLockList(int sheet, uint32_t* failedFile = nullptr);
  // Closes one sheet, or every sheet with -1 (result: the passport length
  // that the memory total restarts from).
  int64_t CloseList(int sheet);
  // Creates empty files for a sheet whose record is filled. 1 or 0.
  int CreateList(int sheet);
  // Creates the metric file of a sheet ("DAT" head). 1, or 0 (60011).
  int CreateDataFile(int sheet);
  FVZER* GetZeroHead(int sheet);
  int UpdateZeroHead(int sheet);
  // Locks / unlocks bytes 0 to 3 of a sheet file between processes (700
  // tries 10 ms apart); nothing to lock for server, temporary and
  // single-file maps.
  int LockHead(HANDLE file);
  void UnLockHead(HANDLE file);
  // The sheet's vector file: opened (created when missing) on demand; its
  // length; reads (the count, 0 past the end, -1 on a failed read) and
  // writes (the count, 0 on failure).
  int OpenVectFile(int sheet) override;
  int64_t GetVectFileLength(int sheet) override;
  int ReadVectBuffer(int sheet, int64_t position, void* buffer, int length) override;
  int WriteVectBuffer(int sheet, int64_t position, const void* buffer, int length) override;
  // The object's vector record (length bytes) from the sheet's vector file
  // when the number is within the sheet's objects: length, or 0.
  int ReadVector(int sheet, int number, void* buffer, int length);
  // Stores (null: removes) the object's vector record: length, or 0.
  int WriteVector(int sheet, int number, const void* record, int length);
  TTableFile& VectorTable() { return vectors_; }
  LISTSTACK* GetListStack(int sheet);
  // 1 when the sheet's head file is open.
  int IsListOpen(int sheet);
  int OpenListCount() const { return openSheets_; }
  // The sheets opened most recently (most recent first; 0 empty).
  const int* RecentLists() const { return recent_; }
  // The free physical memory measured when the storage was built (KiB; 0
  // unknown). The setter replaces the measure.
  int64_t FreeMemoryAtStart() const { return freeMemoryKb_; }
  void SetFreeMemoryAtStart(int64_t kb) { freeMemoryKb_ = kb; }

  // ---- Object read path ----
  // Pointers into the sheet's caches, valid until the next call on that
  // cache, or null.
  char* GetHead(int sheet, int number, int* hint = nullptr);
  char* GetLongMetric(int sheet, int64_t position);
  char* GetSemantic(int sheet, int64_t position);
  char* GetGraphic(int sheet, int64_t position);
  // GetHead, then the metric and semantics records at the head's positions
  // (the metric's in 16-byte units where the head and the sheet say so),
  // under one hold of the sheet's lock: the head, null without it. A
  // record the head does not name or that cannot be read comes back null.
  // sheetHeld: the caller holds the sheet's section (LockListForRead gave
  // 1), which is then not taken again.
  char* GetObject(int sheet, int number, int* hint, char** metric, char** semantics, bool sheetHeld = false);
  int UpdateHead(int sheet, int number, const char* head);
  // Raw reads of a sheet's files: bytes read, 0 on failure. Position 0 of
  // the head file (and of the metric file for 5 bytes or more) reads the
  // file's signature in place of the locked first four bytes.
  int ReadDescBuffer(int sheet, int64_t position, void* buffer, int length);
  int ReadData(int sheet, int64_t position, void* buffer, int length);
  int ReadSemn(int sheet, int64_t position, void* buffer, int length);
  int ReadDraw(int sheet, int64_t position, void* buffer, int length);
  // 1 when all four files of the sheet are wholly in its caches (loading
  // them when they fit).
  int IsDataHotReady(int sheet);
  int UpdateListCache(int sheet);
  void ClearCache(int sheet);
  void ClearCache();
  void ClearDataBuffers();
  // Empties the sheet's caches, resets its hot state and rereads its zero head.
  void ClearListBuffers(int sheet);
  void CloseStackItem(int sheet);
  // Closes the sheet unless another thread holds its lock (a sheet in use
  // stays open): how a caller that holds a sheet lock makes room, since it
  // must not wait for a second sheet lock.
  void CloseIdleSheet(int sheet);

  // ---- Routing ----
  // Bytes read from a local file at the position, or 0 (last error 60003).
  int Read(HANDLE file, int64_t position, void* buffer, int length);
  // Bytes written to a local file (position -1: at its end, which must not
  // be empty), or 0 (last error 60004).
  int Write(HANDLE file, int64_t position, const void* data, int length);
  // Length of a local file, -1 when it cannot be had. Taken from the file's
  // end, not from its status: asking for the status also asks for the
  // file's times, and the next write then stamps new ones, which costs
  // the file system an inode update per write. Every transfer of the
  // storage names its position, so the file's own position is free.
  static int64_t FileLength(HANDLE file);
  // Passport transfers, routed to the server, the single-file map or the
  // local file; under the storage lock.
  int ReadPaspBytes(int64_t position, void* buffer, int length);
  int WritePaspBytes(int64_t position, const void* data, int length);
  int ReadServer(int sheet, int code, int64_t position, void* buffer, int length);
  int WriteServer(int sheet, int code, int64_t* position, const void* data, int length);
  // A call of the server table, repeated once after reconnecting when it
  // reports a lost connection (-1); a second -1 counts as a failure (0).
  template <class Call>
  int ServerRetry(Call call) {
    int result = call();
    if (result == -1) {
      ReconnectServer();
      result = call();
    }
    return result < 0 ? 0 : result;
  }
  void ReconnectServer();
  void EndFile(HANDLE file, int64_t position);
  int ReadSitx(int64_t position, void* buffer, int length);
  int ReadRsc(int64_t position, void* buffer, int length);
  int BuildCacheKey();
  int IsSleep() const { return serverMap_ == -1; }
  int CheckServerState();
  // 1 when a sheet held in the local cache of a server map changed on the
  // server (its cache's change stamp or zero head differs); 0 otherwise and
  // for local maps.
  int CheckCacheState();
  // 1 when the storage is a server map whose link keeps local caches.
  int UsesServerCache() const;
  // The sheet's server-data cache while it is open, else null.
  ServerSheetCache* GetMapCache(int sheet);
  // Stores a record that a sheet cache took in (heads at number x 48) into
  // the sheet's server-data cache at the same position; nothing without one.
  void StoreServerRecord(int sheet, int stream, int64_t position, const void* data, int64_t length);
  int GetListMode(int* modes, int count, int sheet);
  // Uploads the map's files (sheet files, the extra file, then the
  // passport) to the server of the link number; reports its progress to the
  // notice window. 1, or 0.
  int SaveMapOnServer(int link, const char16_t* serverName, const char16_t* extraFile);
  const uint8_t* CacheKey(int which) const { return which ? rscKey_ : cacheKey_; }

  // ---- Accessors ----
  uint32_t AccessMode(uint32_t mode);
  uint32_t AccessMode() const { return accessMode_; }
  int ShareMode(int mode) { return shareMode_ = mode; }
  int ShareMode() const { return shareMode_; }
  int IsExclusiveAccess() const { return shareMode_ == 1; }
  int Rights() const { return rights_; }
  int IsActive() const { return passport_ != 0; }
  int IsEdit() const;
  int IsMapLocal() const { return serverMap_ == 0; }
  int IsHidePassport() const { return (rights_ & 0x80) != 0; }
  int IsRscEdit() const { return (rights_ & 0x100) != 0; }
  int IsDBMap() const { return (rights_ & 0x4000) != 0; }
  int IsDirty() const { return dirty_; }
  int IsDirty(int dirty) { return dirty_ = dirty; }
  int IsTempMap() const { return tempMap_; }
  void SetTempMap() { tempMap_ = 1; }
  void ClearTempMap() { tempMap_ = 0; }
  // Gathers the writes of a sheet's record files (heads, metrics,
  // semantics, graphics) in memory and writes them in long runs, for a
  // sheet that one writer fills: the files opened now and those made later
  // for it. Its reads and lengths see the gathered bytes; FlushListWrites,
  // closing the sheet and opening its files by name write them out.
  // 1, or 0 for a sheet without local files.
  int GatherListWrites(int sheet);
  // Writes what the sheet's files have gathered: 1, or 0 (60004) when a
  // write fails.
  int FlushListWrites(int sheet);
  int IsRealMetric() const { int p = GetPrecision(); return p == 2 || p == 4; }
  int IsRealGeo() const { return GetPrecision() == 4; }
  int IsSitXActive() const { return sitxActive_; }
  TSitXKst* GetSitX() { return &sitx_; }
  int IsDataCoded() const { return sitxActive_ && sitx_.IsDataCoded(); }
  intptr_t GetAliasHandle() const { return serverMap_; }
  HANDLE GetServerHandle() const { return link_; }
  HANDLE GetHWFS() const { return wfs_; }
  // A map of a web feature service sends committed action `number` of a
  // document's map back to the service; nothing for other maps.
  void PassActionToWfs(HMAP document, HSITE site, int number);
  int GetRscIdent() const { return rscIdent_; }
  void SetRscIdent(int ident) { rscIdent_ = ident; }
  const char16_t* GetFileName() const { return name_.c_str(); }
  const char16_t* GetLogPath() const { return logPath_.c_str(); }
  void SaveMode(int state) { head_.MapState = state; dirty_ = 1; }
  int SetOpenListLimit(int limit) { return openListLimit_ = limit; }
  int IsListCountLimit() const { return openListLimit_; }
  int Error(int code) { return lastError_ = code; }
  int GetLastError() const { return lastError_; }
  void ErrorMessage(int code, const char16_t* text);
  int WriteToLog(const char* text, int type) { return log_.WriteToLog(text, type); }
  int WriteToLog(const char16_t* text, int type) { return log_.WriteToLog(text, type); }
  int Count() const { return head_.Count; }
  int Version() const { return head_.Version; }
  const char* GetRscName() const { return head_.RscName; }
  const PASSPORTHEAD& Head() const { return head_; }
  PASSPORTHEAD& HeadForEdit() { dirty_ = 1; return head_; }
  SHEETDESC* GetListDesc(int sheet);
  const std::vector<uint8_t>& SheetNames() const { return names_; }
  SHEETNAMEITEM* GetSheetNames(int sheet);
  int WorkMode() const { return workMode_; }
  int IsLoadState() const { return sitxActive_ && sitx_.LoadState() != 0; }
  int GetMapStateFlag() const { return serverMap_ > 0 ? mapStateFlag_ : 0; }
  int IsDocumentStorage() const { return !IsMapLocal() && IsEdit() && (rights_ & 0x200) != 0; }
  std::string GetLogPathA() const;
  // The head's register, datum and ellipsoid, also when the passport is
  // hidden.
  const MAPREGISTEREX& GetRealMapRegister() const { return head_.Register; }
  const DATUMPARAM& GetRealMapDatum() const { return head_.Datum; }
  const ELLIPSOIDPARAM& GetRealEllipsoidParameters() const { return head_.Ellipsoid; }
  // Refused (0) while the passport is hidden; else stored, changed, 1.
  int SetMapDatum(const DATUMPARAM& datum);
  int SetEllipsoidParameters(const ELLIPSOIDPARAM& ellipsoid);
  int GetLocalTransformationType() const { return head_.LocalTransformation; }
  int SetLocalTransformationType(int type) { return SetLocalTransformationParm(type, nullptr); }
  const LOCALTRANSFORM& GetLocalTransformationParm() const { return head_.Local; }
  int SetLocalTransformationParm(int type, const LOCALTRANSFORM* parm);
  int GetAutoObjectGUID() const { return head_.AutoGuid; }
  int SetAutoObjectGUID(int on) { dirty_ = 1; return head_.AutoGuid = on ? 1 : 0; }
  double TurnAngle() const { return head_.Register.TurnAngle; }
  double ScaleFactor() const { return head_.Register.ScaleFactor; }
  int MaterialProjection(int kind) { dirty_ = 1; return head_.Register.MaterialProjection = kind; }
  int SetUpdateBorder(int on) { return updateBorder_ = on; }
  int IsUpdateBorder() const { return updateBorder_; }
  int EPSGCode() const { return head_.EPSGCode; }
  int EPSGCode(int code);
  int SeparateNames() const { return separateNames_; }
  void Lock() { lock_.Enter(); }
  void UnLock() { lock_.Leave(); }
  char* GetCommonBuffer() const { return commonBuffer_; }
  char* GetCommonBufferState() const { return commonBufferState_; }
  int GetCommonBufferSize() const { return commonBufferSize_; }
  int64_t MemoryTotal() const {
    std::lock_guard<std::mutex> hold(memoryLock_);
    return memoryTotal_;
  }

  // ---- Registers: the map register, datum and ellipsoid of the passport
  // (the library's defaults for a hidden passport), its fields, the sheet
  // registers and names. Setters mark the passport dirty unless said. ----
  const MAPREGISTEREX* GetMapRegister() const;
  const DATUMPARAM* GetMapDatum() const;
  const ELLIPSOIDPARAM* GetEllipsoidParameters() const;
  // Stores a whole register with its datum and ellipsoid (built-in ones
  // when not given). 0 for a null register or a hidden passport.
  int MapRegister(const MAPREGISTEREX* reg, const DATUMPARAM* datum, const ELLIPSOIDPARAM* ellipsoid);
  // Copies the map register and, for a sheet 1..count, its register
  // (repairing an empty nomenclature or name) and names. 1; 0 for a sheet
  // outside the map (the register is filled all the same).
  int ListToRegister(MAPREGISTEREX* reg, LISTREGISTER* sheetRegister, SHEETNAMES* names, int sheet);
  double AxisMeridian() const { return GetMapRegister()->AxisMeridian; }
  double AxisMeridian(double v) { dirty_ = 1; return head_.Register.AxisMeridian = v; }
  double FirstMainParallel() const { return GetMapRegister()->FirstMainParallel; }
  double FirstMainParallel(double v) { dirty_ = 1; return head_.Register.FirstMainParallel = v; }
  double SecondMainParallel() const { return GetMapRegister()->SecondMainParallel; }
  double SecondMainParallel(double v) { dirty_ = 1; return head_.Register.SecondMainParallel = v; }
  double MainPointParallel() const { return GetMapRegister()->MainPointParallel; }
  double MainPointParallel(double v) { dirty_ = 1; return head_.Register.MainPointParallel = v; }
  double PoleLatitude() const { return GetMapRegister()->PoleLatitude; }
  double PoleLatitude(double v) { dirty_ = 1; return head_.Register.PoleLatitude = v; }
  double PoleLongitude() const { return GetMapRegister()->PoleLongitude; }
  double PoleLongitude(double v) { dirty_ = 1; return head_.Register.PoleLongitude = v; }
  double FalseEasting() const { return GetMapRegister()->FalseEasting; }
  double FalseNorthing() const { return GetMapRegister()->FalseNorthing; }
  int MaterialProjection() const { return GetMapRegister()->MaterialProjection; }
  int DeviceCapability() const { return GetMapRegister()->DeviceCapability; }
  int HeightUnit() const { return GetMapRegister()->HeightUnit; }
  int PlaneUnit() const { return GetMapRegister()->PlaneUnit; }
  int EllipsoideKind() const { return GetMapRegister()->EllipsoideKind; }
  int EllipsoideKind(int kind) { return head_.Register.EllipsoideKind = kind; }
  int CoordinateSystem() const { return GetMapRegister()->CoordinateSystem; }
  int CoordinateSystem(int kind) { return head_.Register.CoordinateSystem = kind; }
  int MapType() const { return GetMapRegister()->MapType; }
  int MapType(int type) { dirty_ = 1; return head_.Register.MapType = type; }
  int FrameKind() const { return GetMapRegister()->FrameKind; }
  int FrameKind(int kind) { dirty_ = 1; return head_.Register.FrameKind = kind; }
  int ScaleTableNumber() const { return head_.ScaleTable; }
  int ScaleTableNumber(int n) { dirty_ = 1; return head_.ScaleTable = static_cast<uint8_t>(n); }
  double X1m() const { return head_.X1m; }
  double Y1m() const { return head_.Y1m; }
  double X2m() const { return head_.X2m; }
  double Y2m() const { return head_.Y2m; }
  double X1m(double v) { dirty_ = 1; return head_.X1m = v; }
  double Y1m(double v) { dirty_ = 1; return head_.Y1m = v; }
  double X2m(double v) { dirty_ = 1; return head_.X2m = v; }
  double Y2m(double v) { dirty_ = 1; return head_.Y2m = v; }
  double ZeroX() const { return head_.ZeroX; }
  double ZeroY() const { return head_.ZeroY; }
  int IsOrder() const { return head_.Order; }
  int IsOrder(int flag) { return head_.Order = flag ? 1 : 0; }
  // 10000 when unset; a scale below 1 is stored as 2000.
  int Scale() const;
  int Scale(int scale);
  int DataProjection();
  int DataProjection(int flag) { dirty_ = 1; return head_.Register.DataProjection = flag; }
  int HeightSystem(int sheet) const;
  const char* Name() const { return GetMapRegister()->Name; }
  int Name(const char* text);
  const char16_t* MainName();
  int MainName(const char16_t* text);
  SHEETNAMES* SheetNames(int sheet);
  int SheetNames(int sheet, const SHEETNAMES* names);
  const char* NameRSC() const { return head_.RscName; }
  int NameRSC(const char* text);
  int NameRSC(const char16_t* path);
  int GetCRSIdent(char* buffer, int length) const;
  int SetCRSIdent(const char* text);
  int SetPrecision(int kind);
  int GetPrecisionType() const;
  int SetPrecisionType(int type);
  int IsPrecisionMini() const { return head_.Precision == 0 ? 1 : 0; }
  int SecurityCode() const { return head_.Security; }
  int SecurityCode(int code);

  // ---- Change counters, readers and state checks ----
  TAdjustStorage& Adjust() { return adjust_; }
  int HideAdjust() { return adjust_.HideAdjust(); }
  int FreeAdjust() { return adjust_.FreeAdjust(); }
  int IsHideAdjust() const { return adjust_.IsHideAdjust(); }
  void LockAdjustPriority() { adjust_.LockAdjustPriority(); }
  void UnLockAdjustPriority() { adjust_.UnLockAdjustPriority(); }
  // Advances the map state and publishes it (at most every 500 ms outside
  // work mode); a local passport's head is updated under its lock, keeping
  // another writer's change. The new state, 0 when the head cannot be read.
  int UpdateMode();
  // UpdateSheetMode(sheet), then UpdateMode(). In work mode, the record of
  // sheet 1 (which follows the head in the passport) goes out with the head
  // in one write under the passport's lock. UpdateMode's result.
  int UpdateModes(int sheet);
  int MapState() const { return head_.MapState; }
  const int32_t* MapStateAddress() const { return &head_.MapState; }
  // Advances a sheet's change counter and stamps its change date and time
  // (UTC); in work mode the sheet record is written at once. The new
  // counter, 0 on failure (60004 for a failed write).
  int UpdateSheetMode(int sheet);
  int UpdateSheetMode(SHEETDESC* record);
  int SaveSheetMode(int sheet, int mode);
  // 0 nothing changed; 1 the shared data changed (or cannot be read); 2 the
  // access to a server map changed; exists receives 0 when a server map is
  // gone. Waits at most 33 x 30 ms for readers, then answers 0.
  int CheckMode(int* exists);
  // Bulk loading of a single-file map: the log is reopened, loading
  // switches the work mode off.
  int SetLoadState(int state);
  // The memory limit of open sheets in KB: at least 204800, at most the
  // physical memory.
  int SetLimitMemory(int limit);
  int GetLimitMemory() const { return limitMemory_; }
  // Refreshes a sheet's object count from its head file (local and
  // single-file maps); 0.
  int UpdateObjectCount(int sheet);
  // The lengths of a sheet's four files (each may be null); the head file
  // of a local sheet is opened first. 1, or 0 without the sheet (and, until
  // the server link gives them, for a map on the server).
  int GetSheetFilesLength(int sheet, int32_t* heads, int32_t* metric, int32_t* semantics, int32_t* graphics);
  // Refreshes the caches of a server sheet with the objects others changed
  // since the update number (0: the sheet's own); list (may be null)
  // receives the change list (UPDATELIST, freed with FreeChangedObjectList).
  // The changed objects plus 1, 0 when none or not a server map, -1 when
  // the server asks for a full reload.
  int UpdateListObjects(int sheet, int limit, int flag, char** list, int start);
  // Lowers the sheet count by one unless it is 0; the new count.
  int DecrementCount() { return head_.Count > 0 ? --head_.Count : 0; }

  // ---- Transaction log (routed: a local or single-file map to its own
  // journal; a map on the server answers 0 until its link serves logs) ----
  TTransactionKst* Transaction() { return &transaction_; }
  int CreateAction(int type);
  int CommitAction(int mode, int* number);
  // Closes the open action of a local map without writing it while it
  // holds no record (a single-file map still commits its file): 1; else 0
  // and nothing changes (a server's action is the server's to commit).
  int DropAction();
  // 1, or 0 for a null record or a failure of the journal, which is
  // reported in the map's log.
  int PutActionRecord(const ACTIONRECORD* record);
  int ActionCount();
  int ActionDate(int* date, int* time);
  int ActionTaskIdent();
  int GetActionUserCount();
  int GetActionNumberByTime(uint32_t date, int32_t time);
  int ReadAction(int n, ACTIONHEAD* head);
  // Opens the log first when it is not open.
  int ReadLastAction(int onlyOwn);
  int ReadLastUndoAction(int* undone, int onlyOwn);
  int MarkAction(int n);
  int GetActionRecord(int n, int index, ACTIONRECORD* record);
  int GetActionRecordCount(int n);
  int GetActionRecords(int n, int count, ACTIONRECORD* records);
  int IsActionOpen() const { return IsMapLocal() ? transaction_.IsActionOpen() : 0; }
  // A server map's journal is written by the server as it edits.
  int IsActionWrite() const { return IsMapLocal() ? transaction_.IsActionWrite() : IsEdit(); }
  const char* ActionTaskName() const { return transaction_.ActionTaskName(); }
  const char16_t* ActionTaskNameUn() const { return transaction_.ActionTaskNameUn(); }
  void ActionFlush() {}
  // Switches the work mode; writes the actions 60002 and 60003. The new
  // work mode.
  int WorkMode(int on);

  // ---- Object write path, draw-order chain and back copies ----
  // Record writers: place the record over its old one (head position inside
  // the file) or at the end of the file, set the head's position; the
  // record length, 0 on failure or when there is nothing to write.
  int WriteObjectData(int sheet, HEADRECORD* head, const char* metric);
  int WriteObjectSemn(int sheet, HEADRECORD* head, const char* semantics);
  int WriteObjectDraw(int sheet, HEADRECORD* head, const char* graphics);
  // Appends a new object (records, head, chain place, zero head, journal):
  // its number, 0 on failure. The classifier (may be null) orders layers.
  int AppendObjectData(int sheet, HEADRECORD* head, const char* metric, const char* semantics,
                       const char* graphics, int parts, TMapRsc* rsc);
  // Rewrites the head of object number (chain links from the file) and
  // journals the change with the back-copy number: the number, or 0.
  int UpdateObjectData(int sheet, int number, HEADRECORD* head, int parts, int back);
  // One head record (number 0: the zero head) written or read in the file: 48, or 0.
  int WriteObjectDesc(int sheet, int number, HEADRECORD* head);
  int ReadObjectDesc(int sheet, int number, HEADRECORD* head);
  int CreateSemnFile(int sheet);
  int CreateDrawFile(int sheet);
  // The four-byte lock of the sheet's metric file (of any file): 1, or 0
  // after 700 tries; nothing is locked where files take no locks.
  int LockListData(int sheet);
  void UnLockListData(int sheet);
  int LockData(HANDLE file);
  void UnLockData(HANDLE file);
  int RealObjectCount(int sheet);
  int ClearDeleteObjectCount(int sheet);
  int IsFreeAppend(int sheet);
  int IsFreeAppend(int sheet, int value);
  // Draw order: delete and restore set or clear the deleted bit; moves
  // re-create the head at a new number at the top, the bottom or the place
  // of its group. The number (the new one after a move), 0 on failure.
  int DeleteObject(int sheet, int number, HEADRECORD* head);
  int UnDeleteObject(int sheet, int number, HEADRECORD* head);
  int UpdateObjectUp(int sheet, int number, HEADRECORD* head);
  int UpdateObjectDown(int sheet, int number, HEADRECORD* head);
  int UpdateObjectNormal(int sheet, int number, HEADRECORD* head);
  // Back copies of a sheet in the log folder.
  int OpenBackFiles(int sheet);
  void CloseBackFiles(int sheet);
  int DeleteBackFiles(int sheet);
  int SaveBackObject(int sheet, const HEADRECORD* head, const char* metric, const char* semantics,
                     const char* graphics);
  int SaveBackHead(int sheet, const HEADRECORD* head);
  // n for a full copy, -n for a head-only copy, 0 when absent.
  int ReadBackObject(int sheet, int n, HEADRECORD* head);
  int ReadBackObjectHeadByNumber(int sheet, int k, HEADRECORD* head, uint32_t key);
  int GetBackObjectCount(int sheet);
  int ReadBackData(int sheet, int64_t position, void* buffer, int length);
  int ReadBackSemn(int sheet, int64_t position, void* buffer, int length);
  int ReadBackDraw(int sheet, int64_t position, void* buffer, int length);
  int MarkBackObject(int sheet, int n);
  int DeleteObjectCopy(int sheet, int n, uint32_t key);
  int DeleteObjectCopyToNumber(int sheet, int k, uint32_t key);
  // Length of the sheet's record file (stream 1 metric, 2 semantics, 3
  // graphics); -1 when it is not open.
  int64_t RecordFileLength(int sheet, int stream);

 private:
  int OpenServer(const char16_t* name);
  int OpenLocal(uint32_t mode);
  void FillNewHead(const TMapRegister& reg, const char* rscName, int rscState, int scaleTable);
  void FillSheetNamesGaps(int sheet, bool* filled);
  bool BuildNamesRecord(uint32_t n);
  int SaveImage(bool raise);
  int PlaceNamesRecord(std::vector<uint8_t>* image);
  void DecideSeparateNames();
  void ClearHead();
  // Closes what a failed open or creation opened; keeps its error code. 0.
  int CloseAfterFailure();
  bool LocalPassport() const { return passport_ != 0 && passport_ != kRoutedPassport; }
  int SheetName(int sheet, int which, char16_t* buffer, int size);
  HANDLE OpenSheetFile(const std::u16string& name, bool oneSheetSwitch, bool sharedRetry = true);
  int ReadStream(int sheet, int stream, int64_t position, void* buffer, int length);
  void ApplyOpenLimit(int sheet);
  void PlaceRecent(int sheet);
  void ForgetRecent(int sheet);
  int OpenServerList(int sheet, LISTSTACK* s, SHEETDESC* d, uint32_t* failedFile);
  // ---- The local cache of server sheets ----
  // A server read through the sheet's server-data cache: the bytes held
  // there, the rest from the server (stored in turn); asleep, the cache
  // alone.
  int ReadServerStream(int sheet, LISTSTACK* s, int stream, int64_t position, void* buffer, int length);
  // The sheet's cache object, made and opened for the file lengths when
  // missing; null when the link keeps none or it cannot be opened.
  ServerSheetCache* OpenSheetCache(int sheet, LISTSTACK* s, const int64_t lengths[4]);
  // Brings an open cache of a freshly opened sheet up to date with the
  // server (the changed objects, or emptied) and stores the passport head
  // and the sheet record in it.
  void SyncSheetCache(int sheet, LISTSTACK* s, SHEETDESC* d, const int64_t lengths[4]);
  // The passport head from sheet 1's cache (cache-only open): 1 or 0.
  int ReadCachedPassport(PASSPORTHEAD* head);
  // The sheet records from their caches (cache-only open): 1 or 0.
  int ReadCachedSheets(std::vector<SHEETDESC>& sheets, std::vector<std::unique_ptr<LISTSTACK>>& states);
  // Forgets (deletes) the sheet's cache object.
  void DropSheetCache(LISTSTACK* s);
  void SizeMetricCache(LISTSTACK* s, int64_t length);
  void Budget(int sheet, LISTSTACK* s);
  int HeadCacheFor(int sheet, LISTSTACK* s, uint32_t* failedFile);

  std::vector<SHEETDESC> sheets_;
  std::vector<std::unique_ptr<LISTSTACK>> states_;
  HANDLE passport_ = 0;
  HANDLE link_ = 0;
  HANDLE wfs_ = 0;
  // The storage lock: opening, closing and re-reading the passport, adding
  // and dropping sheets, undoing an action. Taken before any sheet lock.
  CriticalSection lock_;
  // Transfers of the passport (its bytes, the whole passport's save and the
  // map state counter): taken under a sheet lock by writers, so it ranks
  // after the sheet locks and takes none of the storage's other locks.
  CriticalSection passportLock_;
  // The vector table (vectors_); its transfers take no other lock.
  CriticalSection vectorLock_;
  PASSPORTHEAD head_{};
  intptr_t serverMap_ = 0;
  uint32_t accessMode_ = kStorageReadWrite;
  int rights_ = 7;
  int shareMode_ = 3;
  std::u16string name_;
  std::u16string folder_;
  std::u16string logPath_;
  int tempMap_ = 0;
  int gatherSheet_ = 0;  // the sheet whose record files gather writes
  int workMode_ = 0;
  int dirty_ = 0;
  TMapError log_;
  int lastError_ = 0;
  std::vector<uint8_t> names_;  // the sheet-names record
  int openListLimit_ = 0;
  int rscIdent_ = 0;
  int logOpened_ = 0;
  int mapStateFlag_ = 0;
  int cacheOnly_ = 0;  // opened from the link's local cache only
  uint8_t cacheKey_[32] = {};
  uint8_t rscKey_[32] = {};
  char* commonBuffer_ = nullptr;
  int commonBufferSize_ = 0;
  char* commonBufferState_ = nullptr;
  TSitXKst sitx_;
  int sitxActive_ = 0;
  int separateNames_ = 1;
  // The open sheets' cache limits counted together; memoryLock_ guards it,
  // every sheet's share (LISTSTACK::memory) and the order of recently opened
  // sheets (recent_). It is taken last, under the sheet lock or the storage
  // lock, and takes no other lock.
  int64_t memoryTotal_ = 0;
  mutable std::mutex memoryLock_;
  bool creating_ = false;
  int updateBorder_ = 0;  // the sheet arrays of a new passport are not read
  int recent_[64] = {};
  TTableFile vectors_{this};
  int openSheets_ = 0;
  int64_t freeMemoryKb_ = 0;
  FVZER emptyZero_{};

  // ---- Transaction log ----
  TTransactionKst transaction_;
  int journalFault_ = 0;  // a journal failure was reported
  // ---- Change counters, readers and state checks ----
  TAdjustStorage adjust_;
  uint32_t lastUpdate_ = 0;  // ticks of the last map-state update
  bool updated_ = false;
  int limitMemory_ = 204800;
  int Journal(int result);
  // ---- Object write path, draw-order chain and back copies ----
  int PlaceRecord(int sheet, int stream, HEADRECORD* head, const char* record, uint32_t length);
  // Creates (or opens) the semantics or graphics file of a sheet with its
  // file head: 1, or 0 (60011 not opened, 60004 head not written).
  int CreateRecordFile(int sheet, int stream);
  int AppendLocked(int sheet, LISTSTACK* s, SHEETDESC* d, HEADRECORD* head, int parts, TMapRsc* rsc,
                   bool dataLocked);
  int InsertionPoint(int sheet, LISTSTACK* s, const HEADRECORD* head, TMapRsc* rsc, int* groupSet, bool* byIndex);
  int MoveObject(int sheet, int number, HEADRECORD* head, int where);
  int AppendServer(int sheet, LISTSTACK* s, SHEETDESC* d, HEADRECORD* head, const char* metric,
                   const char* semantics, const char* graphics, int parts);
  // The local caches after the server moved object number to newNumber.
  int MovedOnServer(int sheet, LISTSTACK* s, SHEETDESC* d, int number, int newNumber, HEADRECORD* head);
  // The checks of a metric record before it is stored (60005 when they
  // fail); sets the head's 3D bit by the record's kind. The record length.
  uint32_t CheckMetric(HEADRECORD* head, const char* metric);
  int SetDeleted(int sheet, int number, HEADRECORD* head, bool deleted);
  void JournalRecord(uint32_t key, int number, int back, int operation, int parts, int sheet);
  void PatchHead(int sheet, int number, const HEADRECORD* head);
  // Moves the zero head's last object to the true end of the chain; true
  // when it read the head it settled on, which is then copied to *end.
  // *fileHeads receives the head file's record count when the read of that
  // head met the end of the file, else -1.
  bool HealChainEnd(int sheet, LISTSTACK* s, HEADRECORD* end = nullptr, int* fileHeads = nullptr);
  // Reads head number of a sheet (1 to the zero head's count) as
  // ReadObjectDesc does; a local head file is asked for the head after it
  // too, in the same read, so that *atEnd tells whether the file ends with
  // this head. False when the head is not there whole (60003).
  bool ReadChainHead(int sheet, LISTSTACK* s, int number, HEADRECORD* head, bool* atEnd);
  // Writes two neighbouring heads of a local head file, at number and
  // number + 1, in one transfer; the bytes written (a short write may have
  // put a part).
  int WriteHeadPair(int sheet, int number, const HEADRECORD& first, const HEADRECORD& second);
  int StoredHeadCount(LISTSTACK* s);
  std::u16string BackFileName(int sheet, int which);
  std::vector<int> freeAppend_;
  uint32_t lastSitxCommit_ = 0;

 public:
  // ---- Map and sheet borders, and the files of a temporary map ----
  // The frames in map units of one sheet (0: every sheet) from their metre
  // frames.
  void CalculateBorder(int sheet);
  // Takes one sheet into the map's metre frame (0: rebuilds the frame from
  // every sheet), then recomputes the frames in map units.
  void CreateMapBorder(int sheet);
  // Recomputes the map frame in integer units and the origins of the sheets
  // that hold no objects (the others keep theirs); gives the zero point and the size of one unit in metres (each may be null).
  void SetNullPoint(double* zeroX, double* zeroY, double* unit);
  // Moves the passport's zero point; the sheets that hold objects get their
  // origins shifted by the same amount, so that their stored coordinates
  // keep their place in metres.
  void MoveZeroPoint(double x, double y);
  // The origin of a sheet given by the origin of a sheet of another storage
  // of the same units whose stored coordinates it took over.
  void TakeOrigin(int sheet, const TMapStorage& from, int fromSheet);
  // Metres per stored unit: scale / device capability (0 counts as 1).
  double UnitSize() const;
  // The map frame in integer map units: X2, Y2, X1, Y1.
  const int32_t* MapFrameUnits() const { return mapFrameUnits_; }
  // The full names of a sheet's files (heads, metrics, semantics, graphics,
  // vector records, show index), and of the passport with every sheet's.
  std::vector<std::u16string> SheetFileNames(int sheet);
  std::vector<std::u16string> MapFileNames();
  // Another sheet one of whose files has a name of one of this sheet's
  // files (compared without regard to case): its number, 0 when none. The
  // names of the other sheets are kept in an index, so a run of new sheets
  // costs each one a pass over the sheets' name fields only.
  int SheetSharingFiles(int sheet);

  // ---- Whole-sheet file operations ----
  // Empties a sheet (its record stays): 1, or 0 (60040 no sheet, 60004 the
  // head lock or the head write failed; the sheet is then left as it was).
  int ClearList(int sheet);
  // Copies (move set: moves) the sheet's files into a folder (direction
  // non-zero) or from it into the sheet's own files (direction 0); a path
  // starting with one backslash names a folder inside the map's folder. The
  // sheet is left closed. 1, or 0 when a file could not be copied; each
  // target is replaced whole or kept as it was.
  int CopyList(int sheet, const char16_t* path, int direction, int move);

  // ---- Map sorting ----
  // Sets the map state counter kept in the passport head (a rebuilt map
  // takes its predecessor's) and marks the passport changed.
  int MapState(int state) {
    head_.MapState = state;
    dirty_ = 1;
    return state;
  }

 private:
  // The folded file names of every sheet, by the sheet's name fields as
  // they were when its names were taken (SheetSharingFiles).
  struct SheetNameIndex {
    SheetNameRule rule;
    std::vector<std::string> fields;                 // per sheet: its four file name fields
    std::vector<std::vector<std::u16string>> names;  // per sheet: its folded file names
    std::unordered_multimap<std::u16string, int> owners;
  };
  SheetNameIndex nameIndex_;
  // The passport and sheet files of an open temporary map (empty for any
  // other): ClosePasp deletes them once they are closed.
  std::vector<std::u16string> TempFileNames();
  int32_t mapFrameUnits_[4] = {};

 public:
  // ---- Temporary-sheet write-back, documents of a server map, names ----
  // Writes sheet 1 of the temporary storage source over the sheet (the
  // value is not used; move set: the source's files are moved). The new
  // files are written beside the old ones and replace them only when
  // whole, so a failure leaves the old sheet as it was. The result of
  // reopening the sheet (1), or 0 (60040, 60001, 60003, 60004, 60005).
  int SaveTempList(int sheet, TMapStorage* source, int value, int move);
  // Documents kept with a map on the server, through the server link; each
  // answers 0 on a map that is not on the server, and 0 with 60004 while
  // the link gives no such service. Local document names with a drive, a
  // leading separator, separators or ".." are refused (0, 60040).
  int ReadDocument(const char16_t* name, char16_t* localName, int size);
  int SaveDocument(const char16_t* localFile, const char16_t* name, int size);
  int DeleteDocument(const char16_t* name);
  // 1 when the document exists (time and size filled), else 0 (size 0).
  int ReadDocumentInfo(const char16_t* name, SYSTEMTIME* time, int64_t* size);
  // The name of a document's local copy in the log folder: 1 when it
  // exists, -1 when not, 0 for a bad name.
  int GetDocumentName(const char16_t* name, char16_t* buffer, int size);
  // The rule the names of this map's sheet files follow.
  SheetNameRule NameRule() const;
  // A zero head that counts more objects than the head file holds (a
  // writer ended abnormally) is cut to what the file holds, under the head
  // lock. 1 when it was repaired, 0 when there was nothing to repair or it
  // could not be written.
  int RepairObjectCount(int sheet);
};

// Frees a change list made by TMapStorage::UpdateListObjects; anything
// else is left alone.
void FreeChangedObjectList(char* list);

// The base-key material of server-map cache keys (a setting; 32 bytes).
void SetCacheKeyBase(const uint8_t* base);

}  // namespace kst

#endif
