// The document's main vector map as the document control reaches it.
//
// >>> MAIN-MAP POINT <<< Until the vector map class lands, this holds the
// map's storage from the process-wide storage list (passport, register,
// frame, scale, errors) and the map's transformation; opening binds no
// classifier and reads no sheet. Every use of the main map by the document
// goes through this class, so that wiring the vector map in changes this
// file alone.
#ifndef KST_DOCUMENT_DOCMAP_H
#define KST_DOCUMENT_DOCMAP_H

#include <cstdint>
#include <string>

#include "geodesy/kst_translate.h"
#include "kstdefs.h"
#include "vectormap/kst_mapstorage.h"

namespace kst {

class KST_EXPORT TDocMap {
 public:
  TDocMap() = default;
  ~TDocMap() { CloseData(); }
  TDocMap(const TDocMap&) = delete;
  TDocMap& operator=(const TDocMap&) = delete;

  // Closes what is open and opens the map file (a mode of 0 is read and
  // write). 1, or 0 with the storage's error code (60006 when none) kept as
  // the map's own; a null name gives 60040. With keep, the present map stays
  // open until the new one has opened, and stays when it cannot be.
  int OpenData(const char16_t* name, int mode, const char16_t* password, int passwordLength, bool keep = false);
  // Gives the storage back to the list; nothing while closed.
  void CloseData();
  // Re-reads what others changed: 0 nothing changed, 2 the map's passport
  // is gone and the map can no longer be used.
  int AdjustData();

  TMapStorage* GetStorage() const { return storage_; }
  // The storage is open (its passport is).
  bool IsOpen() const { return storage_ && storage_->IsActive(); }
  // Sheets of the open map, 0 while closed.
  int SheetCount() const { return IsOpen() ? storage_->Count() : 0; }
  // The storage's last error, or the map's own while it has no storage;
  // Error stores a code where GetLastError reads it.
  int GetLastError() const { return storage_ ? storage_->GetLastError() : error_; }
  int Error(int code) { return storage_ ? storage_->Error(code) : (error_ = code); }

  // The register, datum and ellipsoid of the open map (the defaults of a
  // geographic WGS 84 system while closed).
  const MAPREGISTEREX& Register() const;
  const DATUMPARAM* Datum() const { return storage_ ? &storage_->GetRealMapDatum() : nullptr; }
  const ELLIPSOIDPARAM* Ellipsoid() const { return storage_ ? &storage_->GetRealEllipsoidParameters() : nullptr; }
  // The map's scale denominator (the register's).
  int Scale() const { return Register().Scale; }
  // The map's frame in plane metres from its passport; zeros while closed.
  DFRAME MetreFrame() const;
  // The map's transformation, set from the register when the map opens.
  TTranslate& GetTranslate() { return translate_; }
  // The map has a known projection (its transformation was set up and the
  // map type is not -1 or 5).
  int IsGeo() const { return geo_; }
  // Map units: plane X = x * MetersInUnit() + OriginX(), likewise Y. The
  // units are plane metres until the map's null point is read.
  double MetersInUnit() const { return 1.0; }
  double OriginX() const { return 0.0; }
  double OriginY() const { return 0.0; }
  // The map's file name; empty while closed.
  const std::u16string& FileName() const { return name_; }

  // Settings the document gives its main map.
  void SetOwner(void* document, void* site) { document_ = document, site_ = site; }
  void* GetOwner() const { return document_; }
  int visible = 1;
  int edit = 1;
  uint32_t scaleLow = 1;
  uint32_t scaleHigh = 2000000000u;

 private:
  void SetDataProjection();

  TMapStorage* storage_ = nullptr;
  TTranslate translate_;
  int geo_ = 0;
  int error_ = 0;
  std::u16string name_;
  void* document_ = nullptr;
  void* site_ = nullptr;
};

}  // namespace kst

#endif
