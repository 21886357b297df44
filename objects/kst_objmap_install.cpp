// The vector map's services to the object handle and to the metric area
// functions, installed when the library loads: the classifier, the
// storage's facts, the sheet descriptors, the map's coordinate system and
// the read path of stored objects.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "geodesy/kst_translate.h"
#include "objects/kst_mapplane.h"
#include "objects/kst_maplist.h"
#include "objects/kst_mapsort.h"
#include "objects/kst_objborder.h"
#include "vectormap/kst_mapexcode.h"
#include "objects/kst_objmap.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_vectorfile.h"

namespace kst {
namespace {

TMapStorage* Storage(TMap* map) { return map->GetStorage(); }

SHEETDESC* Desc(TMap* map, int sheet) {
  TMapStorage* s = Storage(map);
  return s && sheet >= 1 && sheet <= s->Count() ? s->GetListDesc(sheet) : nullptr;
}

// The map's coordinate system, set up from its passport when it opened;
// valid receives whether it gives geodetic coordinates.
TTranslate* SystemOf(TMap* map, int* valid) {
  if (valid) *valid = 0;
  if (!Storage(map)) return nullptr;
  if (valid) *valid = map->IsGeo();
  return map->GetTranslate();
}

StoredRecord Record(const char* p, uint32_t length) { return p ? StoredRecord{p, length} : StoredRecord{}; }

uint32_t LengthAt(const char* p, int offset) {
  uint32_t v = 0;
  if (p) std::memcpy(&v, p + offset, 4);
  return v;
}

int Plane(TMap* map, int sheet, MetricMapPlane* out) {
  TMapStorage* s = Storage(map);
  if (!s) return 0;
  int valid = 0;
  out->Translate = SystemOf(map, &valid);
  out->IsGeo = valid && s->GetRealMapRegister().DataProjection ? 1 : 0;
  out->IsRealGeo = s->IsRealGeo();
  out->IsRealMetric = s->IsRealMetric();
  out->MapType = s->GetRealMapRegister().MapType;
  out->MaterialProjection = s->GetRealMapRegister().MaterialProjection;
  out->AxisMeridian = out->Translate ? out->Translate->GetAxisMeridian() : 0;
  if (out->IsRealMetric) {
    out->Unit = 1;
    out->ZeroX = out->ZeroY = 0;
  } else {
    const MAPREGISTEREX& reg = s->GetRealMapRegister();
    double unit = double(reg.Scale) / double(reg.DeviceCapability > 0 ? reg.DeviceCapability : 1);
    out->Unit = unit != 0 ? unit : 1;
    out->ZeroX = map->ZeroX();
    out->ZeroY = map->ZeroY();
    if (SHEETDESC* d = Desc(map, sheet)) {
      out->OriginX = d->OriginX;
      out->OriginY = d->OriginY;
    }
  }
  return 1;
}

ObjectMapAccess Table() {
  ObjectMapAccess a;
  a.resource = [](TMap* m) { return m->GetResource(); };
  a.hasStorage = [](TMap* m) { return Storage(m) ? 1 : 0; };
  a.isActive = [](TMap* m) { return Storage(m) && Storage(m)->IsActive() ? 1 : 0; };
  a.sheetCount = [](TMap* m) { return m->Count(); };
  a.precision = [](TMap* m) { return Storage(m) ? Storage(m)->GetPrecision() : 1; };
  a.precisionType = [](TMap* m) {
    TMapStorage* s = Storage(m);
    if (!s) return 1;
    if (!s->IsRealMetric()) return 0;
    int type = s->Head().PrecisionType;
    return s->IsRealGeo() || type < 2 ? 1 : type;
  };
  a.isRealPlace = [](TMap* m) { return Storage(m) ? Storage(m)->IsRealPlace() : 0; };
  a.serverHandle = [](TMap* m) { return Storage(m) ? Storage(m)->GetServerHandle() : HANDLE(0); };
  a.autoObjectGuid = [](TMap* m) { return Storage(m) ? Storage(m)->GetAutoObjectGUID() : 0; };
  a.sheetOrigin = [](TMap* m, int sheet, double* x, double* y) {
    SHEETDESC* d = Desc(m, sheet);
    if (!d) return 0;
    *x = Storage(m)->IsRealMetric() ? 0 : d->OriginX;
    *y = Storage(m)->IsRealMetric() ? 0 : d->OriginY;
    return 1;
  };
  a.sheetFrame = [](TMap* m, int sheet, DFRAME* frame) {
    SHEETDESC* d = Desc(m, sheet);
    if (!d) return 0;
    *frame = {d->FrameMetres[0], d->FrameMetres[1], d->FrameMetres[2], d->FrameMetres[3]};
    return 1;
  };
  a.sheetName = [](TMap* m, int sheet, char16_t* buffer, int size) {
    TMapStorage* s = Storage(m);
    SHEETDESC* d = Desc(m, sheet);
    if (!d) return 0;
    SHEETNAMEITEM* names = s->GetSheetNames(sheet);
    if (names && names->SheetName[0])
      return int(CopyToWideBuffer(buffer, size_t(size), std::u16string(names->SheetName, WideLength(names->SheetName, 255))));
    std::string name(d->Register.ListName, strnlen(d->Register.ListName, sizeof d->Register.ListName));
    return int(CopyToWideBuffer(buffer, size_t(size), AnsiToUtf16(name)));
  };
  a.nomenclature = [](TMap* m, int sheet) -> const char* {
    SHEETDESC* d = Desc(m, sheet);
    return d ? d->Register.Nomenclature : "";
  };
  a.descriptorName = [](TMap* m, int sheet) -> const char* {
    SHEETDESC* d = Desc(m, sheet);
    return d ? d->Register.ListName : nullptr;
  };
  a.isSiteArmy = [](TMap* m) {
    char16_t name[1024] = {};
    if (!m->GetRscFileName(name, sizeof name)) return 0;
    std::u16string path(name);
    size_t slash = path.find_last_of(u"/\\");
    std::u16string base = slash == std::u16string::npos ? path : path.substr(slash + 1);
    size_t dot = base.rfind(u'.');
    if (dot != std::u16string::npos) base.resize(dot);
    return EqualNoCase(base, u"operator") ? 1 : 0;
  };
  a.isObjectImageWithSemantic = [](TMap* m, const FVSPR* head) {
    return m->IsObjectImageWithSemantic(reinterpret_cast<const char*>(head), m->GetResource());
  };
  a.frameGeoToPlane = [](TMap* m, DFRAME* frame) { return m->FrameGeoToPlane(frame); };
  a.buildBorder = BuildObjectBorder;
  a.translate = [](TMap* m) { return SystemOf(m, nullptr); };
  // The document's system only while the map is shown translated into it.
  a.docTranslate = [](TMap* m) { return m->IsNeedTranslate() ? m->GetDocTranslate() : nullptr; };
  a.frameToView = [](TMap* m, DFRAME* frame) { return m->FrameToDoc(frame); };
  a.parent = [](TMap* m) { return reinterpret_cast<void*>(m->GetParent()); };
  a.mapState = [](TMap* m) { return m->MapState(); };
  a.storage = [](TMap* m) -> const void* { return Storage(m); };
  a.vectorRecord = [](TMap* m, int sheet, int number, VECDATA* record) {
    return TVectorFile(m).Record(sheet, number, record);
  };
  a.lockRead = [](TMap* m, int sheet) { return m->LockListForRead(sheet); };
  a.unlockRead = [](TMap* m, int sheet, int code) { m->UnLockListForRead(sheet, code); };
  a.lockWrite = [](TMap* m, int sheet) { m->LockList(sheet); };
  a.unlockWrite = [](TMap* m, int sheet) { m->UnLockList(sheet); };
  a.isOpenList = [](TMap* m, int sheet) { return m->IsOpenList(sheet); };
  a.objectCount = [](TMap* m, int sheet) {
    const char* zero = reinterpret_cast<const char*>(m->GetZeroHead(sheet));
    return zero ? int(LengthAt(zero, 4)) : 0;
  };
  a.head = [](TMap* m, int sheet, int number) {
    return reinterpret_cast<const FVSPR*>(m->GetHead(number, sheet));
  };
  a.metric = [](TMap* m, const FVSPR* head, int sheet) {
    const char* p = m->GetData(reinterpret_cast<const char*>(head), sheet);
    return Record(p, LengthAt(p, 4));
  };
  a.semantics = [](TMap* m, const FVSPR* head, int sheet) {
    const char* p = m->GetSemn(reinterpret_cast<const char*>(head), sheet);
    return Record(p, p ? SemanticRecordLength(p) : 0);
  };
  a.graphic = [](TMap* m, int sheet, uint32_t position) {
    const char* p = m->GetGraphic(position, sheet);
    return Record(p, LengthAt(p, 4));
  };
  return a;
}

}  // namespace

void InstallVectorMapServices() {
  InstallObjectMapAccess(Table());
  MetricMapAccess plane;
  plane.plane = Plane;
  InstallMetricMapAccess(plane);
  InstallObjectPointSeek();
  InstallObjectRelinkAccess(ObjectRelinkAccess{RelinkStoredObject});
  InstallMapSheetCopy();
  InstallMapSorting();
}
}  // namespace kst
