// The services that lower subsystems take from the document, installed at
// the library's start (InstallLibraryServices).
#include <mutex>

#include "classifier/kst_rsc_interface.h"
#include "document/kst_doclist.h"
#include "document/kst_heightquery.h"
#include "document/kst_mtdshow.h"
#include "document/kst_mtlshow.h"
#include "document/kst_mtrshow.h"
#include "document/kst_tinshow.h"
#include "document/kst_visibility.h"
#include "foundation/kst_seams.h"
#include "geodesy/kst_geodoc.h"
#include "objects/kst_objwrite.h"
#include "vectormap/kst_map_doc.h"
#include "vectormap/kst_translog_access.h"

namespace kst {
namespace {

GeoDocument* GeoOf(HMAP handle) {
  TKestrum* document = Doc(handle);
  return document ? &document->Geo() : nullptr;
}

const char* IniNameOf(HMAP handle) {
  TKestrum* document = Doc(handle);
  return document ? document->GetMapIniName() : nullptr;
}

const char16_t* IniNameUnOf(HMAP handle) {
  TKestrum* document = Doc(handle);
  return document ? document->GetMapIniNameUn() : nullptr;
}

int SetIniNameOf(HMAP handle, const char16_t* name) {
  TKestrum* document = Doc(handle);
  return document ? document->SetMapIniName(name) : 0;
}

int SetEventWindowOf(HMAP handle, HWND window, int events) {
  TKestrum* document = Doc(handle);
  if (!document) return 0;
  document->eventWindow = window;
  document->eventMask = events;
  return 1;
}

HWND EventWindowOf(HMAP handle) {
  TKestrum* document = Doc(handle);
  return document ? document->eventWindow : 0;
}

int MainMapTypeWithPassport(HMAP handle) {
  TKestrum* document = Doc(handle);
  TMapStorage* storage = document ? document->mainMap.GetStorage() : nullptr;
  return storage ? storage->GetRealMapRegister().MapType : 0;
}

int SetMainMapAxisMeridian(HMAP handle, double radians) {
  TKestrum* document = Doc(handle);
  TMapStorage* storage = document ? document->mainMap.GetStorage() : nullptr;
  if (!storage) return 0;
  storage->HeadForEdit().Register.AxisMeridian = radians;
  return storage->Save(0) ? 1 : 0;
}

int NodeViewOf(HMAP handle) {
  TKestrum* document = Doc(handle);
  return document ? document->GetNodeView() : 0;
}

void SetNodeViewOf(HMAP handle, int mode) {
  if (TKestrum* document = Doc(handle)) document->SetNodeView(mode);
}

// The open map of a listed document (site 0 or the document: its main map).
TDocMap* OpenMapOf(HMAP handle, HSITE site) {
  TKestrum* document = Doc(handle);
  TDocMap* map = document ? MapOfDocument(*document, site) : nullptr;
  return map && map->IsOpen() ? map : nullptr;
}

// Saves the found map; Save's own result is not the caller's concern.
int SaveMapOf(HMAP handle, HSITE site) {
  TDocMap* map = OpenMapOf(handle, site);
  if (!map) return 0;
  map->Map().Save(0);
  return 1;
}

// The document's coordinate system, as the maps it shows read it.
TTranslate* DocumentTranslateOf(HMAP handle) {
  TKestrum* document = Doc(handle);
  return document ? document->GetTranslate() : nullptr;
}

TMapRsc* ClassifierOf(HMAP handle, HSITE site) {
  TDocMap* map = OpenMapOf(handle, site);
  return map ? map->GetResource() : nullptr;
}

// The transaction log reaches the document's maps: the main map (0 or the
// document handle) and the user maps of the document's list.
TMapStorage* LogStorageOf(HMAP handle, HSITE site) {
  TDocMap* map = OpenMapOf(handle, site);
  return map ? map->GetStorage() : nullptr;
}

int LogMapEditOf(HMAP handle, HSITE site) {
  TDocMap* map = OpenMapOf(handle, site);
  return map ? map->Map().IsEdit() : 0;
}

int LogUndoOf(HMAP handle, HSITE site, int flags) {
  TDocMap* map = OpenMapOf(handle, site);
  return map ? map->Map().AbolitionLastAction(flags) : 0;
}

int LogRedoOf(HMAP handle, HSITE site, int flags) {
  TDocMap* map = OpenMapOf(handle, site);
  return map ? map->Map().RedoLastAction(flags) : 0;
}

int LogSiteCountOf(HMAP handle) {
  TKestrum* document = Doc(handle);
  return document ? document->GetSiteCount() : 0;
}

// Map n of the document: 0 the document itself (its main map).
HSITE LogSiteOf(HMAP handle, int n) {
  TKestrum* document = Doc(handle);
  if (!document || n < 0) return 0;
  if (n == 0) return reinterpret_cast<HSITE>(document);
  return reinterpret_cast<HSITE>(document->siteList.Item(n));
}

// The maps of the document a map belongs to, for placing an object into
// another of them: the number of user maps, and map n (0 the main map).
int DocumentMapCountOf(TMap* map) {
  TKestrum* document = map ? Doc(map->GetParent()) : nullptr;
  return document ? document->GetSiteCount() : 0;
}

TMap* DocumentMapOf(TMap* map, int number) {
  TKestrum* document = map ? Doc(map->GetParent()) : nullptr;
  TDocMap* found = document ? document->GetMap(number) : nullptr;
  return found ? &found->Map() : nullptr;
}

}  // namespace

void InstallDocumentSeams() {
  static std::once_flag once;
  std::call_once(once, [] {
    SetGeoDocumentLookup(GeoOf);
    InstallWebLayerServices();
    InstallMatrixPaint();
    InstallTinPaint();
    InstallMtlPaint();
    InstallMtdPaint();
    DocumentAccess access;
    access.getIniName = IniNameOf;
    access.getIniNameUn = IniNameUnOf;
    access.setIniName = SetIniNameOf;
    access.setEventWindow = SetEventWindowOf;
    access.getEventWindow = EventWindowOf;
    access.mainMapTypeWithPassport = MainMapTypeWithPassport;
    access.setMainMapAxisMeridian = SetMainMapAxisMeridian;
    access.saveMap = SaveMapOf;
    access.getNodeView = NodeViewOf;
    access.setNodeView = SetNodeViewOf;
    InstallDocumentAccess(access);
    RscDocumentAccess rsc;
    rsc.classifierOf = ClassifierOf;
    InstallRscDocumentAccess(rsc);
    MapLogAccess log;
    log.storage = LogStorageOf;
    log.isMapEdit = LogMapEditOf;
    log.siteCount = LogSiteCountOf;
    log.siteIdent = LogSiteOf;
    log.undo = LogUndoOf;
    log.redo = LogRedoOf;
    InstallMapLogAccess(log);
    MapDocumentAccess maps;
    maps.translate = DocumentTranslateOf;
    maps.structureDeclined = [](HMAP handle) -> int* {
      TKestrum* document = Doc(handle);
      return document ? &document->structureDeclined : nullptr;
    };
    InstallMapDocumentAccess(maps);
    ObjectWriteAccess write = CurrentObjectWriteAccess();
    write.documentMapCount = DocumentMapCountOf;
    write.documentMap = DocumentMapOf;
    InstallObjectWriteAccess(write);
    InstallReliefServices();
    InstallDocumentHeightQueries();
  });
}

}  // namespace kst
