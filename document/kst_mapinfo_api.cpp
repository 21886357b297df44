// Exported functions of the map information of a document.
#include "document/kst_docinfo.h"
#include "document/kst_doclist.h"
#include "geodesy/kst_nomenclature.h"
#include "kstmap/mapinfo.h"
#include "objects/kst_objhandles.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_guard.h"

using kst::Doc;
namespace info = kst::docinfo;

namespace {
kst::TObjectInfo* Obj(HOBJ handle) { return kst::ObjectOf(handle); }
}  // namespace

extern "C" {

// ---- the main map ----

KST_API int mapGetMapScale(HMAP hMap) { return KST_TRY(0, Doc(hMap), info::MapScale(*Doc(hMap))); }
KST_API const char* mapGetMapName(HMAP hMap) { return KST_TRY(static_cast<const char*>(""), true, info::MapName(Doc(hMap))); }
KST_API int mapGetMapNameEx(HMAP hMap, char* name, int size) {
  return KST_TRY(0, true, info::MapNameEx(Doc(hMap), name, size));
}
KST_API int mapGetMapNameUn(HMAP hMap, WCHAR* name, int size) {
  return KST_TRY(0, true, info::CopyAnsiToWideNotEmpty(info::MapName(Doc(hMap)), name, size));
}
KST_API const char* mapGetMapPath(HMAP hMap) { return KST_TRY(static_cast<const char*>(""), true, info::MapPath(Doc(hMap))); }
KST_API int mapGetMapPathUn(HMAP hMap, WCHAR* path, int size) {
  return KST_TRY(0, Doc(hMap), info::MapPathUn(*Doc(hMap), path, size));
}
KST_API int mapGetMapType(HMAP hMap) { return KST_TRY(0, Doc(hMap), info::MapType(*Doc(hMap))); }
KST_API double mapGetMapX1(HMAP hMap) { return KST_TRY(0.0, Doc(hMap), info::MapExtent(*Doc(hMap), 0)); }
KST_API double mapGetMapY1(HMAP hMap) { return KST_TRY(0.0, Doc(hMap), info::MapExtent(*Doc(hMap), 1)); }
KST_API double mapGetMapX2(HMAP hMap) { return KST_TRY(0.0, Doc(hMap), info::MapExtent(*Doc(hMap), 2)); }
KST_API double mapGetMapY2(HMAP hMap) { return KST_TRY(0.0, Doc(hMap), info::MapExtent(*Doc(hMap), 3)); }
KST_API int mapGetListCount(HMAP hMap) { return KST_TRY(0, Doc(hMap), info::ListCount(*Doc(hMap))); }
KST_API int mapGetObjectCount(HMAP hMap, int sheet) { return KST_TRY(0, Doc(hMap), info::ObjectCount(*Doc(hMap), sheet)); }
KST_API int mapGetRealObjectCount(HMAP hMap, int sheet) {
  return KST_TRY(0, Doc(hMap), info::RealObjectCount(*Doc(hMap), sheet));
}

// ---- registers ----

KST_API int mapGetMapInfo(HMAP hMap, int sheet, MAPREGISTER* map, LISTREGISTER* sheetRegister) {
  return KST_TRY(0, Doc(hMap), info::MapInfo(*Doc(hMap), sheet, map, sheetRegister));
}
KST_API int mapGetMapInfoEx(HMAP hMap, int sheet, MAPREGISTEREX* map, LISTREGISTER* sheetRegister) {
  return KST_TRY(0, Doc(hMap), info::MapInfoEx(*Doc(hMap), sheet, map, sheetRegister));
}
KST_API int mapGetMapInfoByNameExUn(const WCHAR* name, int sheet, MAPREGISTEREX* map, LISTREGISTER* sheetRegister) {
  return KST_TRY(0, true, info::MapInfoByNameEx(name, sheet, map, sheetRegister));
}
KST_API int mapGetMapInfoByNameEx(const char* name, int sheet, MAPREGISTEREX* map, LISTREGISTER* sheetRegister) {
  return KST_TRY(0, true, info::MapInfoByNameExAnsi(name, sheet, map, sheetRegister));
}
KST_API int mapGetMapInfoByNameUn(const WCHAR* name, int sheet, MAPREGISTER* map) {
  return KST_TRY(0, true, info::MapInfoByName(name, sheet, map, nullptr));
}
KST_API int mapGetMapInfoByName(const char* name, int sheet, MAPREGISTER* map, LISTREGISTER* sheetRegister) {
  return KST_TRY(0, true, info::MapInfoByNameAnsi(name, sheet, map, sheetRegister));
}
KST_API int mapGetRscByNameUn(const WCHAR* name, WCHAR* rscName, int size) {
  return KST_TRY(0, true, info::RscByNameUn(name, rscName, size));
}
KST_API int mapGetRscByName(const char* name, char* rscName, int size) {
  return KST_TRY(0, true, info::RscByName(name, rscName, size));
}

// ---- nomenclatures ----

KST_API int mapCheckNomenclatureUn(const WCHAR* nomenclature, int mapType, LONG scale) {
  return KST_TRY(0, true, info::CheckNomenclatureUn(nomenclature, mapType, scale));
}
KST_API int mapCheckNomenclature(const char* nomenclature, int, int mapType, LONG scale) {
  return KST_TRY(0, true, kst::CheckNomenclature(nomenclature, mapType, scale));
}
KST_API int mapSetFileNameFromNomenclature(char* name, int size, const char* nomenclature) {
  return KST_TRY(0, name && nomenclature, kst::NameFileFromNomenclature(name, size, nomenclature));
}
KST_API int mapSetFileNameFromNomenclatureUn(WCHAR* name, int size, const WCHAR* nomenclature) {
  return KST_TRY(0, true, info::FileNameFromNomenclatureUn(name, size, nomenclature));
}
KST_API double mapGetAxisMeridianFromNomenclature(const char* nomenclature) {
  return KST_TRY(0.0, true, info::AxisMeridianFromNomenclature(nomenclature));
}
KST_API int mapCalcTopographicSheet(HMAP hMap, MAPREGISTER* map, LISTREGISTER* sheetRegister) {
  return KST_TRY(0, true, info::CalcTopographicSheet(Doc(hMap), map, sheetRegister));
}
KST_API int mapCalcTopographicSheetEx(HMAP hMap, MAPREGISTEREX* map, LISTREGISTER* sheetRegister) {
  return KST_TRY(0, true, info::CalcTopographicSheetEx(Doc(hMap), map, sheetRegister));
}

// ---- layers and sheets ----

KST_API int mapGetLayerCount(HMAP hMap) { return KST_TRY(0, Doc(hMap), Doc(hMap)->GetLayerCount()); }
KST_API const char* mapGetLayerName(HMAP hMap, int layer) {
  return KST_TRY(static_cast<const char*>(""), Doc(hMap), info::OrEmpty(Doc(hMap)->GetLayerName(layer)));
}
KST_API int mapGetLayerNameEx(HMAP hMap, int layer, char* name, int size) {
  return KST_TRY(0, Doc(hMap), info::LayerNameEx(*Doc(hMap), layer, name, size));
}
KST_API int mapGetLayerNameUn(HMAP hMap, int layer, WCHAR* name, int size) {
  return KST_TRY(0, Doc(hMap), info::LayerNameUn(*Doc(hMap), layer, name, size));
}
KST_API const char* mapGetListName(HMAP hMap, int sheet) { return KST_TRY_PTR(true, info::ListName(Doc(hMap), sheet)); }
KST_API int mapGetListNameEx(HMAP hMap, int sheet, char* name, int size) {
  return KST_TRY(0, true, info::CopyAnsi(info::ListName(Doc(hMap), sheet), name, size));
}
KST_API int mapGetListNameUn(HMAP hMap, int sheet, WCHAR* name, int size) {
  return KST_TRY(0, true, info::CopyAnsiToWideNotEmpty(info::ListName(Doc(hMap), sheet), name, size));
}
KST_API const char* mapGetSheetName(HMAP hMap, int sheet) {
  return KST_TRY(static_cast<const char*>(""), true, info::SheetName(Doc(hMap), sheet));
}
KST_API int mapGetSheetNameEx(HMAP hMap, int sheet, char* name, int size) {
  return KST_TRY(0, Doc(hMap), info::SheetNameEx(*Doc(hMap), sheet, name, size));
}
KST_API int mapGetSheetNameUn(HMAP hMap, int sheet, WCHAR* name, int size) {
  return KST_TRY(0, Doc(hMap), info::CopyAnsiToWideNotEmpty(info::SheetName(Doc(hMap), sheet), name, size));
}
KST_API int mapGetListNumberByName(HMAP hMap, const char* name) {
  return KST_TRY(0, Doc(hMap), info::ListNumberByNameAnsi(*Doc(hMap), name));
}
KST_API int mapGetListNumberByNameUn(HMAP hMap, const WCHAR* name) {
  return KST_TRY(0, Doc(hMap), info::ListNumberByName(*Doc(hMap), name));
}
KST_API int mapWhatListNumber(HMAP hMap, double x, double y, int n, int kind) {
  return KST_TRY(0, Doc(hMap), Doc(hMap)->WhatListNumber(x, y, n, kind));
}
KST_API const char* mapWhatListName(HMAP hMap, double x, double y, int n, int kind) {
  return KST_TRY_PTR(Doc(hMap), Doc(hMap)->WhatListName(x, y, n, kind));
}
KST_API int mapWhatListNameEx(HMAP hMap, double x, double y, int n, int kind, char* name, int size) {
  return KST_TRY(0, Doc(hMap), info::CopyAnsi(Doc(hMap)->WhatListName(x, y, n, kind), name, size));
}
KST_API int mapWhatListNameUn(HMAP hMap, double x, double y, int n, int kind, WCHAR* name, int size) {
  return KST_TRY(0, Doc(hMap), info::CopyAnsiToWideNotEmpty(Doc(hMap)->WhatListName(x, y, n, kind), name, size));
}
KST_API int mapWhatListLayoutIs(HMAP hMap, const char* name) {
  return KST_TRY(0, true, info::WhatListLayoutIsAnsi(Doc(hMap), name));
}
KST_API int mapWhatListLayoutIsUn(HMAP hMap, const WCHAR* name) {
  return KST_TRY(-1, Doc(hMap), Doc(hMap)->WhatListLayoutIs(name));
}

// ---- frames and limits ----

KST_API int mapGetListFrame(HMAP hMap, int sheet, DFRAME* frame) {
  return KST_TRY(0, Doc(hMap) && frame, info::ListFrame(*Doc(hMap), sheet, *frame));
}
KST_API int mapGetListFrameObject(HMAP hMap, int sheet, HOBJ object) {
  return KST_TRY(0, Doc(hMap) && Obj(object), info::ListFrameObject(*Doc(hMap), sheet, *Obj(object)));
}
KST_API int mapCreateListFrameObject(HMAP hMap, int sheet, HOBJ object) {
  return KST_TRY(0, Doc(hMap) && Obj(object), info::CreateListFrameObject(*Doc(hMap), sheet, *Obj(object)));
}
KST_API int mapSetActiveListCountLimit(HMAP hMap, int limit) {
  return KST_TRY(0, Doc(hMap), info::SetActiveListCountLimit(*Doc(hMap), limit));
}
KST_API int mapSetMemoryLimit(HMAP hMap, int kilobytes) {
  return KST_TRY(0, Doc(hMap), info::SetMemoryLimit(*Doc(hMap), kilobytes));
}

}  // extern "C"
