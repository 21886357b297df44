// mapTransformationMap: a map of a document rewritten object by object in
// another coordinate system, into a new map or in place of the source.
#include <cstdio>
#include <cstring>
#include <string>

#include "document/kst_doclist.h"
#include "document/kst_docmap.h"
#include "document/kst_kestrum.h"
#include "foundation/kst_folders.h"
#include "geodesy/kst_translate.h"
#include "kstmap.h"
#include "kstmap/maptransform.h"
#include "objects/kst_objhandles.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_file.h"
#include "platform/kst_guard.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"

namespace {

constexpr int kErrMemory = 60001, kErrAccess = 60050;

// The sheet register's corners converted into the target system.
void ConvertCorners(LISTREGISTER& sheet, kst::TTranslate& source, kst::TTranslate& target, bool realPlace) {
  double* b[4] = {&sheet.B1, &sheet.B2, &sheet.B3, &sheet.B4};
  double* l[4] = {&sheet.L1, &sheet.L2, &sheet.L3, &sheet.L4};
  double* x[4] = {&sheet.X1, &sheet.X2, &sheet.X3, &sheet.X4};
  double* y[4] = {&sheet.Y1, &sheet.Y2, &sheet.Y3, &sheet.Y4};
  for (int k = 0; k < 4; ++k) {
    source.BL2BL(*b[k], *l[k], target);
    if (!realPlace) target.BL2XY(*b[k], *l[k], *x[k], *y[k]);
  }
}

// Frees the working object and closes the new map's document on every way out.
struct Work {
  HOBJ object = 0;
  HMAP created = 0;
  ~Work() {
    if (object) mapFreeObject(object);
    if (created) mapCloseData(created);
  }
};

// Copies every object of the source into the new map; false when an object
// that was read could not be moved or committed. A deleted object comes over
// deleted: it is committed live and then deleted in the new map, so that the
// sheet's counts follow its mark and every object keeps its number.
bool CopyObjects(HMAP hMap, HSITE hSite, kst::TMap& source, kst::TMap& target, HOBJ object, int sheets) {
  for (int sheet = 1; sheet <= sheets; ++sheet) {
    const kst::FVZER* zero = source.GetZeroHead(sheet);
    const int count = zero ? int(zero->Count) : 0;
    for (int n = 1; n <= count; ++n) {
      if (!mapReadObjectByNumberEx(hMap, hSite, object, sheet, n)) continue;  // unreadable
      const int key = mapObjectKey(object);
      kst::TObjectInfo* info = kst::ObjectOf(object);
      if (!info) return false;
      const bool deleted = info->Desc().Cancel() != 0;
      if (deleted) info->Desc().Cancel(0);
      if (!info->ChangeMap(&target, -1)) return false;
      if (!mapSetObjectListNumber(object, sheet) || !mapSetObjectKey(object, key) || !mapCommitObject(object))
        return false;
      if (deleted && !target.DeleteObject(info->ObjectNumber(), sheet)) return false;
    }
  }
  return true;
}

int Transform(HMAP hMap, HSITE hSite, const WCHAR* newName, MAPREGISTEREX* reg, DATUMPARAM* datum,
              ELLIPSOIDPARAM* ellipsoid) {
  if (!hMap || !reg) return 0;
  kst::TDocMap* doc = kst::MapOfDocument(hMap, hSite);
  if (!doc || !doc->GetStorage()) return 0;
  kst::TMap& source = doc->Map();
  MAPREGISTEREX sourceReg{};
  LISTREGISTER sheet{};
  SHEETNAMES names{};
  if (!mapGetSiteInfoPro(hMap, hSite, &sourceReg, &sheet, &names, 1)) return 0;
  DATUMPARAM sourceDatum{};
  ELLIPSOIDPARAM sourceEllipsoid{};
  mapGetSiteDatum(hMap, hSite, &sourceDatum);
  mapGetSiteEllipsoidParameters(hMap, hSite, &sourceEllipsoid);
  std::u16string rscName;
  if (HRSC rsc = mapGetRscIdent(hMap, hSite)) {
    std::u16string buffer(2049, u'\0');
    if (!mapGetRscFileNameUn(rsc, buffer.data(), int(buffer.size() * 2))) return 0;
    rscName.assign(buffer.c_str());
  }

  const std::u16string sourceName(source.GetMapName());
  std::u16string target, workFolder;
  const bool inPlace = !newName || !*newName;
  if (inPlace) {
    // A server map, or one opened only for reading, is not replaced.
    if (mapIsSiteFromServer(hMap, hSite) || !source.IsWrite()) {
      mapErrorMessageUn(kErrAccess, sourceName.c_str());
      return 0;
    }
    workFolder = source.GetMapPath();
    if (!workFolder.empty() && workFolder.back() != u'/' && workFolder.back() != u'\\') workFolder += u'/';
    char folder[32];
    std::snprintf(folder, sizeof folder, "TRM%u/", uint32_t(uint64_t(hMap)));
    workFolder += kst::AnsiToUtf16(folder);
    const kst::PathParts parts = kst::SplitPath(sourceName);
    target = workFolder + parts.name + parts.extension;
    if (!kst::FolderExists(workFolder) && !kst::CreateFolder(workFolder)) return 0;
  } else {
    target = newName;
    // A new map onto the source's own files would lose the source.
    if (kst::EqualNoCase(target, sourceName)) return 0;
  }
  auto dropWork = [&] {
    if (!inPlace) return;
    kst::TMap work;
    if (work.OpenData(target.c_str())) work.DeleteMap(1);
    kst::RemoveFolder(workFolder);
  };

  Work work;
  work.object = mapCreateObject(hMap, 1, 0x7FFC7FFC, 0);
  if (!work.object) {
    mapErrorMessageUn(kErrMemory, target.c_str());
    return 0;
  }
  kst::TTranslate from, to;
  MAPREGISTEREX fromReg = sourceReg;
  if (!from.SetProjection(&fromReg, &sourceDatum, &sourceEllipsoid)) return 0;
  MAPREGISTEREX targetReg = *reg;
  std::memcpy(targetReg.Name, sourceReg.Name, 31);
  targetReg.Name[31] = 0;
  targetReg.Scale = sourceReg.Scale;
  targetReg.FrameKind = sourceReg.FrameKind;
  targetReg.DeviceCapability = sourceReg.DeviceCapability;
  targetReg.RealPlace = sourceReg.RealPlace;
  *reg = targetReg;
  MAPREGISTEREX toReg = targetReg;
  if (!to.SetProjection(&toReg, datum, ellipsoid)) return 0;

  const int sheets = mapGetSiteListCount(hMap, hSite);
  for (int s = 1; s <= sheets; ++s) {
    if (s > 1 && !mapGetSiteInfoPro(hMap, hSite, &sourceReg, &sheet, &names, s)) continue;
    ConvertCorners(sheet, from, to, sourceReg.RealPlace > 0);
    if (s == 1) {
      const WCHAR* title = names.Name3[0] ? names.Name3 : nullptr;
      work.created = mapCreateMapPro(target.c_str(), rscName.empty() ? nullptr : rscName.c_str(), reg, &sheet, &names,
                                     title, nullptr, 0);
      if (!work.created) {
        dropWork();
        return 0;
      }
      if (datum) mapSetSiteDatum(work.created, work.created, datum);
      if (ellipsoid) mapSetSiteEllipsoidParameters(work.created, work.created, ellipsoid);
    } else if (!mapCreateList(work.created, &sheet)) {
      dropWork();
      return 0;
    }
  }
  if (!work.created) return 0;
  kst::TDocMap* created = kst::MapOfDocument(work.created, 0);
  if (!created || !CopyObjects(hMap, hSite, source, created->Map(), work.object, sheets)) {
    mapCloseData(work.created);
    work.created = 0;
    dropWork();
    return 0;
  }
  mapFreeObject(work.object);
  work.object = 0;
  mapCloseData(work.created);
  work.created = 0;
  if (!inPlace) return 1;

  // In place: the new map replaces the source only when it was copied whole;
  // the source is opened again in every case.
  source.CloseData();
  int copied = 0;
  {
    kst::TMap made;
    int error = 0;
    if (made.OpenData(target.c_str())) copied = made.CopyMap(sourceName.c_str(), 0, &error);
  }
  const int reopened = source.OpenData(sourceName.c_str());
  if (reopened) dropWork();
  return copied && reopened ? 1 : 0;
}

}  // namespace

extern "C" {

KST_API int mapTransformationMap(HMAP hMap, HSITE hSite, const WCHAR* newName, MAPREGISTEREX* reg,
                                 DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid) {
  return KST_TRY(0, hMap && reg, Transform(hMap, hSite, newName, reg, datum, ellipsoid));
}

}  // extern "C"
