// The geometry folder's services for the folders below it.
#include "geometry/kst_geometry_install.h"

#include <memory>

#include "geometry/kst_crvoid.h"
#include "geometry/kst_objectunion.h"
#include "geometry/kst_ovlcreate.h"
#include "geometry/kst_pointcross.h"
#include "geometry/kst_spline.h"
#include "objects/kst_objgeom_seams.h"

namespace kst {

int GeometryInsertPointCross(TObjectInfo* info, TObjectInfo* other, int, int otherSubject, int subject) {
  // The engine is large (fixed tables): it lives on the heap.
  auto engine = std::make_unique<TPointCross>();
  return engine->InsertPointCrossFirst(info, other, otherSubject, subject);
}

int GeometryCreateVoid(HMAP document, HSITE site, TObjectInfo* area, int code) {
  // The maker holds two object handles and a metric: it lives on the heap.
  auto maker = std::make_unique<TCrVoid>();
  return maker->CreateVoid(document, (long long)site, (long long)area, code);
}

int GeometryUniteMetrics(TDataEdit& first, TDataEdit& second, int local, double tolerance, TDataEdit& united,
                         int* error) {
  if (error) *error = 0;
  auto engine = std::make_unique<TObjectUnion>();
  if (!engine->LoadObjects(first, second, local, tolerance, -1.0)) return -1;
  TDataEdit* result = engine->GetObjectW();
  if (!result) {
    if (error) *error = engine->ErrorCode;
    return 0;
  }
  return united.Load(*result) ? 1 : 0;
}

void InstallGeometryServices() {
  InstallZoneServices();
  InstallCrossObjectCut();
  InstallObjectCrossAccess(ObjectCrossAccess{&GeometryInsertPointCross});
  InstallObjectUnionAccess(ObjectUnionAccess{&GeometryUniteMetrics});
  InstallSplineServices();
  InstallObjectVoidAccess(ObjectVoidAccess{&GeometryCreateVoid});
}

}  // namespace kst
