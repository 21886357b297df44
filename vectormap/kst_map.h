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
#include "kstdefs.h"
#include "vectormap/kst_mapstorage.h"

namespace kst {

class KST_EXPORT TMap {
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
  FVZER* GetZeroHead(int sheet);
  int GetFirstObjectNumber(int sheet);
  int GetLastObjectNumber(int sheet);
  char* GetFirstObject(int sheet, int* hint = nullptr);
  char* GetLastObject(int sheet, int* hint = nullptr);
  int IsDataHotReady(int sheet);
  int UpdateListCache(int sheet);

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
};

}  // namespace kst

#endif
