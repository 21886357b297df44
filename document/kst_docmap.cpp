/*
 * Keeps one vector map together with its projection and its view and seek selections. Every
 * successful open or creation ends in the same two steps, SetDataProjection and then
 * BindSelections, and both wait for the TMap call to succeed because the projection is read from
 * the storage it leaves open. The selections outlive a replaced map, so they are bound again each
 * time.
 */
#include "document/kst_docmap.h"

#include "geodesy/kst_register.h"
#include "platform/kst_file.h"
#include "select/kst_map_contexts.h"
#include "select/kst_mapselect.h"

namespace kst {
namespace {
// Built on first use and then shared, so Register can return a reference that stays valid while
// there is no storage.
const MAPREGISTEREX& ClosedRegister() {
  static const TMapRegister geographic;
  return geographic;
}
}  // namespace

TDocMap::TDocMap() : map_(std::make_unique<TMap>()) { BindSelections(); }

// Members are destroyed in reverse order, so seek_ goes before map_; the map must drop its pointer
// to the seek selection first.
TDocMap::~TDocMap() { SetMapSeekSelect(map_.get(), nullptr); }

TMapSelect* TDocMap::RealSelect() { return GetMapRealSelect(map_.get()); }

void TDocMap::BindSelections() {
  // The selections are created once and reset afterwards, so pointers taken from ViewSelect and
  // SeekSelect survive a change of map.
  for (std::unique_ptr<TMapSelect>* s : {&view_, &seek_}) {
    if (!*s) *s = std::make_unique<TMapSelect>(map_.get());
    // The map a context was bound to may be gone already (a map opened
    // beside it replaced it): unbind before anything reads it.
    (*s)->SetMap(nullptr);
    (*s)->SelectAll();
    (*s)->SetMap(map_.get());
  }
  // The view shows every object, those drawn only by their own graphic
  // description (internal code 0) too; a plain context leaves them out.
  view_->DrawObjectSelect(0);
  SetMapSeekSelect(map_.get(), seek_.get());
  SetMapViewSelect(map_.get(), view_.get());
}

// The owner is kept here as well as in the map, because OpenData with keep must hand it to the
// replacement map.
void TDocMap::SetOwner(void* document, void* site) {
  document_ = document, site_ = site;
  map_->SetParent(reinterpret_cast<HMAP>(document), reinterpret_cast<HSITE>(site));
}

int TDocMap::OpenData(const char16_t* name, int mode, const char16_t* password, int passwordLength, bool keep) {
  // Without keep the same TMap is reused; geo_ is cleared first, so a failed open leaves IsGeo at
  // 0.
  if (!keep) {
    geo_ = 0;
    if (!map_->OpenData(name, static_cast<uint32_t>(mode), password, passwordLength)) return 0;
    SetDataProjection();
    BindSelections();
    return 1;
  }
  // The new map opens beside the present one, which is given up only then.
  auto opened = std::make_unique<TMap>();
  opened->SetParent(reinterpret_cast<HMAP>(document_), reinterpret_cast<HSITE>(site_));
  if (!opened->OpenData(name, static_cast<uint32_t>(mode), password, passwordLength)) return 0;
  // seek_ lives on for the new map, so the old one is unhooked from it before being destroyed.
  SetMapSeekSelect(map_.get(), nullptr);
  map_.swap(opened);
  // After the swap this pointer holds the former map, so the reset destroys that one.
  opened.reset();
  SetDataProjection();
  BindSelections();
  return 1;
}

int TDocMap::CreateTemp(const char16_t* rscName) {
  geo_ = 0;
  if (!map_->CreateTempMap(rscName)) return 0;
  SetDataProjection();
  BindSelections();
  return 1;
}

int TDocMap::CreateTemp(const char16_t* rscName, TMapRegister* reg) {
  geo_ = 0;
  if (!map_->CreateTempMap(rscName, reg)) return 0;
  SetDataProjection();
  BindSelections();
  return 1;
}

int TDocMap::CreateData(const char16_t* name, const char16_t* rscName, TMapRegister* reg, const DATUMPARAM* datum,
                        const ELLIPSOIDPARAM* ellipsoid, const char16_t* password, int passwordLength) {
  geo_ = 0;
  if (!map_->CreateData(name, rscName, reg, datum, ellipsoid, password, passwordLength)) return 0;
  SetDataProjection();
  BindSelections();
  return 1;
}

void TDocMap::CloseData() {
  map_->CloseData();
  geo_ = 0;
}

// The answer rests on the map file's existence alone; a map without storage also gives 0.
int TDocMap::AdjustData() {
  if (!GetStorage()) return 0;
  return FileExists(map_->GetMapName()) ? 0 : 2;
}

const MAPREGISTEREX& TDocMap::Register() const {
  return GetStorage() ? GetStorage()->GetRealMapRegister() : ClosedRegister();
}

DFRAME TDocMap::MetreFrame() const {
  if (!GetStorage()) return DFRAME{0, 0, 0, 0};
  const PASSPORTHEAD& head = GetStorage()->Head();
  return DFRAME{head.X1m, head.Y1m, head.X2m, head.Y2m};
}

// The storage is used without a null check, so call this only after a successful open or behind a
// test such as the one in ResetProjection.
void TDocMap::SetDataProjection() {
  TMapStorage* storage = GetStorage();
  MAPREGISTEREX reg = Register();
  DATUMPARAM datum = storage->GetRealMapDatum();
  ELLIPSOIDPARAM ellipsoid = storage->GetRealEllipsoidParameters();
  LOCALTRANSFORM local = storage->GetLocalTransformationParm();
  int ok = translate_.SetProjection(&reg, &datum, &ellipsoid, storage->GetLocalTransformationType(), &local);
  // The whole condition decides: a successful setup with MapType 1 gives 1, with MapType 5 it
  // gives 0.
  geo_ = ok && reg.MapType != -1 && reg.MapType != 5 ? 1 : 0;
}

}  // namespace kst
