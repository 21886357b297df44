// The map's registers: the storage's, or the map's own while it has no
// storage, and the change of a map's description.
#include <cstring>

#include "foundation/kst_catalogue.h"
#include "foundation/kst_messages.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"

namespace kst {

// Keeps a map's description usable with or without storage: each setter and getter goes to the
// storage when there is one and otherwise to the map's own register. Changes that affect the
// projection end in SetDataProjection, which must follow the new register values. UpdateMapInfo is
// the full path for an open map: it stores the parts, can test the proposed system against the
// current one, then saves, logs and journals the change. GetMapInfoByName instead opens another
// map in this object for a moment.
int TMap::MapRegister(const MAPREGISTEREX* reg) {
  if (!reg || reg->Length != 208) return 0;
  Save(0);
  int result = 1;
  if (storage_)
    result = storage_->MapRegister(reg, storage_->GetMapDatum(), storage_->GetEllipsoidParameters());
  else
    static_cast<MAPREGISTEREX&>(ownRegister_) = *reg;
  SetDataProjection();
  return result;
}

int TMap::MapRegister(const MAPREGISTEREX* reg, const DATUMPARAM* datum, const ELLIPSOIDPARAM* ellipsoid, int type,
                      const LOCALTRANSFORM* transform) {
  int result = MapRegister(reg);
  // A refused register ends the call before the datum, ellipsoid or local transformation is
  // touched. The results of those later steps do not alter the answer.
  if (!result) return 0;
  if (datum) SetMapDatum(datum);
  if (ellipsoid) SetEllipsoidParameters(ellipsoid);
  if (transform) SetLocalTransformationParm(type, transform);
  return result;
}

int TMap::SetMapDatum(const DATUMPARAM* datum) {
  if (!datum) return 0;
  // The map's own copy is set first and stays set even when the storage answers 0.
  ownDatum_ = *datum;
  return storage_ ? storage_->SetMapDatum(*datum) : 1;
}

int TMap::SetEllipsoidParameters(const ELLIPSOIDPARAM* ellipsoid) {
  if (!ellipsoid) return 0;
  ellipsoid_ = *ellipsoid;
  return storage_ ? storage_->SetEllipsoidParameters(*ellipsoid) : 1;
}

int TMap::ListToRegister(MAPREGISTEREX* reg, LISTREGISTER* sheetRegister, SHEETNAMES* names, int sheet) {
  if (storage_) {
    const int result = storage_->ListToRegister(reg, sheetRegister, names, sheet);
    // The zone of the live transformation replaces the stored one; a negative number means there
    // is none to put in.
    if (reg && translate_.GetNumberZone() >= 0) reg->ZoneNumber = translate_.GetNumberZone();
    if (result && sheetRegister && geo_) CompleteGeoCorners(*sheetRegister);
    return result;
  }
  if (reg) *reg = ownRegister_;
  if (sheetRegister) {
    // Without storage there is no sheet to describe, so the caller gets a zeroed register with
    // only its length set. The names are not written.
    std::memset(sheetRegister, 0, sizeof *sheetRegister);
    sheetRegister->Length = 544;
  }
  return 1;
}

void TMap::CompleteGeoCorners(LISTREGISTER& r) {
  // Corner 1 is south-west, 2 north-west and 4 south-east, so in a filled set L1 differs from L4
  // and B1 from B2. If either pair is equal, as in an all-zero set, all four corners are computed
  // anew from the plane ones.
  if (r.L1 != r.L4 && r.B1 != r.B2) return;
  translate_.XY2BL(r.X1, r.Y1, r.B1, r.L1);
  translate_.XY2BL(r.X2, r.Y2, r.B2, r.L2);
  translate_.XY2BL(r.X3, r.Y3, r.B3, r.L3);
  translate_.XY2BL(r.X4, r.Y4, r.B4, r.L4);
}

int TMap::Scale(int scale) {
  if (storage_) return storage_->Scale(scale);
  // A scale below 1 becomes 2000, and the value kept is also the answer: 0 gives 2000, 50000 stays
  // 50000.
  return ownRegister_.Scale = scale < 1 ? 2000 : scale;
}

int TMap::EPSGCode(int code) {
  if (storage_) return storage_->EPSGCode(code);
  return ownRegister_.EPSGCode = code;
}

int TMap::GetMapInfoByName(const char16_t* name, int sheet, TMapRegister* reg) {
  if (!name || !reg) return 0;
  // Whatever this object had open is closed first, and the named map is closed again at the end,
  // so don't call it on a map still in use.
  CloseData();
  noLock_ = 0;
  if (!OpenMap(name, kStorageRead, nullptr, 0, 1)) return 0;
  int result = 0;
  if (storage_->ListToRegister(reg, &reg->List, &reg->Names, sheet) && IsOpenList(sheet)) {
    FVZER* zero = storage_->GetZeroHead(sheet);
    // A positive answer is the object count, -1 means the sheet opened but holds no objects, and 0
    // means the map or sheet could not be read.
    result = zero && zero->Count > 0 ? zero->Count : -1;
  }
  CloseData();
  return result;
}

int TMap::UpdateMapInfo(const MAPREGISTEREX* reg, const LISTREGISTER* sheetRegister, const SHEETNAMES* names,
                        const char16_t* mainName, int sheet, const DATUMPARAM* datum, const ELLIPSOIDPARAM* ellipsoid,
                        int type, const LOCALTRANSFORM* transform, int check) {
  if (!IsWrite() || storage_->IsHidePassport()) return 0;
  bool stored = false;
  if (datum) stored |= SetMapDatum(datum) != 0;
  if (ellipsoid) stored |= SetEllipsoidParameters(ellipsoid) != 0;
  if (mainName) stored |= storage_->MainName(mainName) != 0;
  if (names) stored |= storage_->SheetNames(sheet, names) != 0;
  int result = stored ? 1 : 0;
  if (reg) {
    MAPREGISTEREX& to = storage_->HeadForEdit().Register;
    // With check set, the proposed system is tested and only the projection fields further down
    // are taken over. The names, sheet fields and scale change only without it.
    if (check) {
      // The new system as a transformation of its own, compared with the
      // map's.
      MAPREGISTEREX other = *reg;
      DATUMPARAM d = datum ? *datum : *GetMapDatum();
      ELLIPSOIDPARAM e = ellipsoid ? *ellipsoid : *GetEllipsoidParameters();
      LOCALTRANSFORM local = transform ? *transform : LOCALTRANSFORM{};
      // A type other than 1 or 2 counts as no local transformation in the trial.
      const int localType = transform && (type == 1 || type == 2) ? type : 0;
      TTranslate proposed;
      const int accepted = proposed.SetProjection(&other, &d, e.SemiMajorAxis > 0 ? &e : nullptr, localType,
                                                  localType ? &local : nullptr);
      // An unusable projection is refused only for a map type above 0 other than 5; the other
      // types may go on without one.
      if (reg->MapType > 0 && reg->MapType != 5 && !accepted) return 0;
      // A system that differs from the map's is refused unless the map is local or its metric is
      // geodetic. The message depends on the message setting, the refusal does not.
      if (proposed.CompareProjection(translate_) && !storage_->IsMapLocal() && !storage_->IsRealGeo()) {
        if (MessageEnableValue()) ShowMessageBox(NoticeWindow(), _alltext(164), _alltext(165), 0x2024);
        return 0;
      }
    } else {
      // An empty text keeps the stored one, here and for the sheet texts below, so a caller can
      // fill in only what should change.
      if (reg->Name[0]) std::memcpy(to.Name, reg->Name, sizeof to.Name);
      SHEETDESC* desc = storage_->GetListDesc(sheet);
      if (sheetRegister && desc) {
        LISTREGISTER& r = desc->Register;
        if (sheetRegister->Nomenclature[0]) std::memcpy(r.Nomenclature, sheetRegister->Nomenclature, sizeof r.Nomenclature);
        if (sheetRegister->ListName[0]) std::memcpy(r.ListName, sheetRegister->ListName, sizeof r.ListName);
        if (sheetRegister->Count1 > 0) r.Count1 = sheetRegister->Count1;
        if (sheetRegister->Count2 > 0) r.Count2 = sheetRegister->Count2;
        // These fields are taken over even when zero, so a caller must pass the current values to
        // keep them.
        r.Value1 = sheetRegister->Value1;
        r.Value2 = sheetRegister->Value2;
        r.GridConvergence = sheetRegister->GridConvergence;
        r.Flag1 = sheetRegister->Flag1;
        r.Flag2 = sheetRegister->Flag2;
        if (sheetRegister->Date1[0]) std::memcpy(r.Date1, sheetRegister->Date1, sizeof r.Date1);
        if (sheetRegister->Date2[0]) std::memcpy(r.Date2, sheetRegister->Date2, 12);
        // Copies 16 doubles, 128 bytes, in one block from X1 on, so the order of those fields in
        // LISTREGISTER must not change. Maps of a real-place kind keep their own corners.
        if (reg->RealPlace < 1) std::memcpy(&r.X1, &sheetRegister->X1, 16 * sizeof(double));
      }
      // With integer metric the scale sets the metres per stored unit, as in MetricPlane, so
      // changing it would move every object. Going from 100000 to 200000 at a capability of 20000
      // would turn 5 metres into 10.
      if (storage_->IsRealMetric() && reg->Scale > 0) to.Scale = reg->Scale;
    }
    // Ellipsoid kind to map type, the field at 84, the ten parameters, the
    // place kind and the zone number.
    std::memcpy(&to.EllipsoideKind, &reg->EllipsoideKind, 8 * sizeof(int32_t));
    to.ZoneIdent = reg->ZoneIdent;
    std::memcpy(&to.FirstMainParallel, &reg->FirstMainParallel, 10 * sizeof(double));
    // An active SITX storage keeps only two kinds: 1 becomes 2, while 0 or a negative value
    // becomes -2.
    to.RealPlace = storage_->IsSitXActive() ? (reg->RealPlace > 0 ? 2 : -2) : reg->RealPlace;
    to.ZoneNumber = reg->ZoneNumber;
    if (transform) storage_->SetLocalTransformationParm(type, transform);
    SetDataProjection();
    result = 1;
  }
  if (result) {
    Save(1);
    storage_->WriteToLog(Utf16ToAnsi(_alltext(166)).c_str(), 0);
    // The change of the description is journalled as an action of its own,
    // which undo passes over.
    storage_->CreateAction(kActionMapInfo);
  }
  CommitAction(0, nullptr);
  return result;
}

}  // namespace kst
