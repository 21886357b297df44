// The vector map's point search over stored objects: the scan of a map's
// sheets for a point object near a point, installed into the map's search
// seam when the library loads.
#include <algorithm>
#include <cstring>
#include <string>

#include "objects/kst_objdata.h"
#include "objects/kst_objdesc.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_objmap.h"
#include "objects/kst_semantic.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_map_seek.h"

namespace kst {
namespace {

constexpr int kTextLimit = 1024;  // characters of a semantic value compared

// The object's semantics hold the code, and with a text given, a value of
// that code equal to it without regard to case.
bool SemanticsMatch(TMap* map, const FVSPR* head, int sheet, int code, const char16_t* text) {
  StoredRecord r = objmap::Semantics(map, head, sheet);
  if (!r.Address) return false;
  TSemnEdit semantics;
  if (!semantics.Load(TObjectSemn(const_cast<char*>(r.Address)), r.Available)) return false;
  if (!semantics.FindCode(code)) return false;
  if (!text) return true;
  const std::u16string_view wanted(text);
  for (char* block = semantics.FindCode(code); block; block = semantics.FindCodeNext(code)) {
    char16_t value[kTextLimit + 1] = {};
    semantics.StringValueUn(semantics.CurrentNumber(), value, int(sizeof value));
    if (EqualNoCase(std::u16string_view(value, WideLength(value, kTextLimit)), wanted)) return true;
  }
  return false;
}

// The frame of a head (stored units plus the sheet origin) meets the
// square; the stored frame is whole units, so it is widened by one.
bool FrameMeets(const FVSPR& head, double ox, double oy, const DFRAME& square) {
  return head.X1 + ox - 1 <= square.X2 && head.X2 + ox + 1 >= square.X1 && head.Y1 + oy - 1 <= square.Y2 &&
         head.Y2 + oy + 1 >= square.Y1;
}

// The first sheet object that passes, 0 when none. The sheet is read-locked
// by the caller.
int SeekInSheet(TMap* map, int sheet, const DFRAME& square, int code, const char16_t* text, int useSelect) {
  double ox = 0, oy = 0;
  objmap::SheetOrigin(map, sheet, &ox, &oy);
  const int count = objmap::ObjectCount(map, sheet);
  for (int number = 1; number <= count; ++number) {
    const FVSPR* head = objmap::Head(map, sheet, number);
    if (!head) continue;
    if ((head->Local & 0x0F) != kLocalPoint || (head->State & kStateCancel)) continue;
    if (!FrameMeets(*head, ox, oy, square)) continue;
    StoredRecord metric = objmap::Metric(map, head, sheet);
    if (!metric.Address) continue;
    TObjectData data(const_cast<char*>(metric.Address), metric.Available);
    if (data.PointCount() < 1) continue;
    const double x = data.X1Double() + ox, y = data.Y1Double() + oy;
    if (x < square.X1 || x > square.X2 || y < square.Y1 || y > square.Y2) continue;
    if (code && !SemanticsMatch(map, head, sheet, code, text)) continue;
    if (useSelect && !mapseek::SeekObject(map, reinterpret_cast<const char*>(head), number, sheet)) continue;
    return number;
  }
  return 0;
}

int SeekPoint(TMap* map, TObjectInfo* object, const DFRAME& square, int code, const char16_t* text,
              int useSelect) {
  const int sheets = objmap::SheetCount(map);
  for (int sheet = 1; sheet <= sheets; ++sheet) {
    if (useSelect && !mapseek::SeekSheet(map, sheet)) continue;
    if (!objmap::IsOpenList(map, sheet)) continue;
    const int lock = objmap::LockRead(map, sheet);
    if (lock == 0) return 0;
    const int number = SeekInSheet(map, sheet, square, code, text, useSelect);
    objmap::UnlockRead(map, sheet, lock);
    if (number) return object->Object(map, sheet, number) ? 1 : 0;
  }
  return 0;
}

int ContourPoint(TObjectInfo* object, int n, DOUBLEPOINT* point) {
  return object->GetObjectPlanePoint(*point, n, 0);
}

}  // namespace

void InstallObjectPointSeek() {
  MapPointSeekAccess access;
  access.seekPoint = SeekPoint;
  access.contourPoint = ContourPoint;
  InstallMapPointSeekAccess(access);
}

}  // namespace kst
