// The document's main vector map as the document control reaches it: the
// vector map itself (storage, classifier, sheets) with what the document
// keeps beside it: the map's transformation, its visible and edit flags and
// its scale range.
#ifndef KST_DOCUMENT_DOCMAP_H
#define KST_DOCUMENT_DOCMAP_H

#include <cstdint>
#include <memory>
#include <string>

#include "geodesy/kst_translate.h"
#include "kstdefs.h"
#include "vectormap/kst_map.h"

namespace kst {

class TMapSelect;
class TNearestIndex;

class KST_EXPORT TDocMap {
 public:
  TDocMap();
  ~TDocMap();
  TDocMap(const TDocMap&) = delete;
  TDocMap& operator=(const TDocMap&) = delete;

  // Closes what is open and opens the map file (a mode of 0 is read and
  // write). 1, or 0 with the map's error code (60006 when the storage gave
  // none; 60040 for a null name). With keep, the present map stays open
  // until the new one has opened, and stays as it was when it cannot be.
  int OpenData(const char16_t* name, int mode, const char16_t* password, int passwordLength, bool keep = false);
  void CloseData();
  // A new temporary map with the classifier: 1, or 0.
  int CreateTemp(const char16_t* rscName);
  // A new temporary map in the register's system (the register is changed
  // as TMap::CreateTempMap changes it): 1, or 0.
  int CreateTemp(const char16_t* rscName, TMapRegister* reg);
  // Creates the map files (TMap::CreateData) and opens the new map for
  // editing: 1, or 0 with nothing of the new map left on disk.
  int CreateData(const char16_t* name, const char16_t* rscName, TMapRegister* reg, const DATUMPARAM* datum,
                 const ELLIPSOIDPARAM* ellipsoid, const char16_t* password, int passwordLength);
  // Recomputes the map's transformation after its register changed.
  void ResetProjection() {
    if (GetStorage()) SetDataProjection();
  }
  // Re-reads what others changed: 0 nothing changed, 2 the map's passport
  // is gone and the map can no longer be used.
  int AdjustData();

  TMap& Map() { return *map_; }
  TMapStorage* GetStorage() const { return map_->GetStorage(); }
  // The storage is open (its passport is).
  bool IsOpen() const { return GetStorage() && GetStorage()->IsActive(); }
  // Sheets of the open map, 0 while closed.
  int SheetCount() const { return IsOpen() ? GetStorage()->Count() : 0; }
  // The storage's last error, or the map's own while it has no storage;
  // Error stores a code where GetLastError reads it.
  int GetLastError() const { return map_->GetError(); }
  int Error(int code) { return map_->Error(code); }
  // The classifier of the map (the default classifier while none is bound).
  TMapRsc* GetResource() { return map_->GetResource(); }

  // The register, datum and ellipsoid of the open map (the defaults of a
  // geographic WGS 84 system while closed).
  const MAPREGISTEREX& Register() const;
  const DATUMPARAM* Datum() const { return GetStorage() ? &GetStorage()->GetRealMapDatum() : nullptr; }
  const ELLIPSOIDPARAM* Ellipsoid() const {
    return GetStorage() ? &GetStorage()->GetRealEllipsoidParameters() : nullptr;
  }
  int Scale() const { return Register().Scale; }
  // The map's frame in plane metres from its passport; zeros while closed.
  DFRAME MetreFrame() const;
  // The map's transformation, set from the register when the map opens.
  TTranslate& GetTranslate() { return translate_; }
  // The map has a known projection (its transformation was set up and the
  // map type is not -1 or 5).
  int IsGeo() const { return geo_; }
  // The map's file name; empty while closed.
  std::u16string FileName() const { return map_->GetMapName(); }
  // Map units: plane X = x * MetersInUnit() + OriginX(), likewise Y. The
  // units are plane metres until the map's null point is read.
  double MetersInUnit() const { return 1.0; }
  double OriginX() const { return 0.0; }
  double OriginY() const { return 0.0; }

  // The document (and user-map record) the map belongs to.
  void SetOwner(void* document, void* site);
  int visible = 1;
  int edit = 1;
  int inquiry = 1;
  uint32_t scaleLow = 1;
  uint32_t scaleHigh = 2000000000u;

  // ---- search contexts of the map ----
  // The view selection (what is shown) and the seek selection (what
  // searches find; the map's own searches consult it too), bound to the
  // map; opening a map file resets them to select all (the view selection
  // all objects, those without a classifier code too). The third, real
  // selection is the map's own (GetMapRealSelect).
  TMapSelect* ViewSelect() { return view_.get(); }
  TMapSelect* SeekSelect() { return seek_.get(); }
  TMapSelect* RealSelect();

  // The index of the searches by distance, made by the first of them.
  std::shared_ptr<TNearestIndex> nearestIndex;

 private:
  void SetDataProjection();
  // Binds the contexts to the present map and registers the seek context
  // as the map's own.
  void BindSelections();

  std::unique_ptr<TMap> map_;
  TTranslate translate_;
  int geo_ = 0;
  void* document_ = nullptr;
  void* site_ = nullptr;
  std::unique_ptr<TMapSelect> view_;
  std::unique_ptr<TMapSelect> seek_;
};

}  // namespace kst

#endif
