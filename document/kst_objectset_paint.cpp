// Painting an object set through the document's object painter: the leader
// as a solid line (128), the other objects as a dotted line (129), points
// with function 255 and the same parameters.
#include "document/kst_userobject.h"
#include "kstmap/signrecords.h"
#include "select/kst_objectset.h"

namespace kst {

int TObjectSet::PaintGroup(TKestrum* document, HDC dc, RECT* rect, uint32_t colour, int thickness) {
  if (!IsActive() || !document || !rect) return 0;
  IMGLINE line{colour, uint32_t(thickness * 250)};
  IMGDOT dot{colour, uint32_t(thickness * 250), 1500, 750};
  for (int n = 1; n <= count_; ++n) {
    TObjectInfo* o = GetObjectW(n);
    if (!o) continue;
    bool leader = GetGroupSemn(o, long(group_)) == kGroupLeader;
    PAINTPARM parm{};
    parm.Mode = 13;
    parm.Image = leader ? 128 : 129;
    parm.Parm = leader ? reinterpret_cast<char*>(&line) : reinterpret_cast<char*>(&dot);
    if (o->ObjectLocal() == 2) parm.Image = 255;
    PaintMapObject(*document, dc, *rect, *o, &parm, nullptr);
  }
  return 1;
}

}  // namespace kst
