#include "document/kst_docmap.h"

#include "geodesy/kst_register.h"
#include "platform/kst_file.h"
#include "vectormap/kst_storage_list.h"

namespace kst {
namespace {
enum : int { kErrorOpen = 60006, kErrorParameters = 60040 };

const MAPREGISTEREX& ClosedRegister() {
  static const TMapRegister geographic;
  return geographic;
}
}  // namespace

int TDocMap::OpenData(const char16_t* name, int mode, const char16_t* password, int passwordLength, bool keep) {
  if (!keep) CloseData();
  if (!name) {
    if (!keep) error_ = kErrorParameters;
    return 0;
  }
  uint32_t access = mode == 0 ? kStorageReadWrite : (static_cast<uint32_t>(mode) & 0xC0000000u) | 0x80000000u;
  int closedBadly = 0, error = 0;
  TMapStorage* opened = StorageList().Open(name, access, &closedBadly, password, passwordLength, &error,
                                           reinterpret_cast<HMAP>(document_));
  if (!opened) {
    if (!keep) error_ = error ? error : kErrorOpen;
    return 0;
  }
  CloseData();
  error_ = 0;
  storage_ = opened;
  name_ = name;
  SetDataProjection();
  return 1;
}

void TDocMap::CloseData() {
  if (storage_) StorageList().Close(storage_);
  storage_ = nullptr;
  name_.clear();
  geo_ = 0;
}

int TDocMap::AdjustData() {
  if (!storage_) return 0;
  return FileExists(name_) ? 0 : 2;
}

const MAPREGISTEREX& TDocMap::Register() const {
  return storage_ ? storage_->GetRealMapRegister() : ClosedRegister();
}

DFRAME TDocMap::MetreFrame() const {
  if (!storage_) return DFRAME{0, 0, 0, 0};
  const PASSPORTHEAD& head = storage_->Head();
  return DFRAME{head.X1m, head.Y1m, head.X2m, head.Y2m};
}

void TDocMap::SetDataProjection() {
  MAPREGISTEREX reg = Register();
  DATUMPARAM datum = storage_->GetRealMapDatum();
  ELLIPSOIDPARAM ellipsoid = storage_->GetRealEllipsoidParameters();
  LOCALTRANSFORM local = storage_->GetLocalTransformationParm();
  int ok = translate_.SetProjection(&reg, &datum, &ellipsoid, storage_->GetLocalTransformationType(), &local);
  geo_ = ok && reg.MapType != -1 && reg.MapType != 5 ? 1 : 0;
}

}  // namespace kst
