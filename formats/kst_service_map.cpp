/*
 * Builds a throwaway map in stages, measures objects on it and takes it down again. The
 * constructor makes a private folder, a classifier file in it, then the map and an object handle;
 * a stage that fails ends the construction and leaves the later handles at 0. The destructor goes
 * by what is there, so a half-made instance is cleaned up too. Measuring turns a plane frame into
 * a geographic one, and such frames can then be joined over several objects.
 */
#include "formats/kst_service_map.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "kstmap/doccoords.h"
#include "kstmap/document.h"
#include "kstmap/objheader.h"
#include "kstmap/objmetric.h"
#include "kstmap/objects.h"
#include "kstmap/rsc.h"
#include "kstmap/sitecreate.h"
#include "kstmap/siteobjects.h"
#include "platform/kst_folders.h"
#include "platform/kst_text.h"

namespace kst {

namespace {
constexpr int kDouble2 = 0x7FFC7FFC;
}

TServiceMap::TServiceMap() {
  // A folder of our own (mkdtemp makes it 0700), so no other user can put
  // a file where the classifier goes.
  std::string pattern = TempFolder() + "kstservice.XXXXXX";
  // mkdtemp replaces the X's in pattern itself, so afterwards pattern is the real path. folder_ is
  // set only on success, and the destructor takes an empty one to mean that there is nothing to
  // delete.
  if (!mkdtemp(pattern.data())) return;
  folder_ = pattern + "/";
  const std::u16string rscName = Utf8ToUtf16(folder_ + "service.rsc");
  // Zeroed, because the copies below bring no terminator with them: the zeros that follow end the
  // texts.
  RSCCREATEUN create{};
  const std::u16string name = u"Service", type = u"SERVICE", code = u"SRV";
  std::copy(name.begin(), name.end(), create.Name);
  std::copy(type.begin(), type.end(), create.Type);
  std::copy(code.begin(), code.end(), create.Code);
  create.Scale = 100000;
  create.Language = 2;
  HRSC rsc = mapCreateRscUn(rscName.c_str(), &create, nullptr);
  if (!rsc) return;
  // From here on only the file is used: the map is given its name, not this handle.
  mapCloseRsc(rsc);
  map_ = mapCreateTempSiteUn(rscName.c_str());
  // The map's own handle is passed as the site handle too.
  if (map_) object_ = mapCreateSiteObject(map_, HSITE(map_), kDouble2, 0);
}

TServiceMap::~TServiceMap() {
  // The object was created on the map, so it goes first. The file has to go before its folder,
  // because rmdir removes only an empty one.
  if (object_) mapFreeObject(object_);
  if (map_) mapCloseData(map_);
  if (folder_.empty()) return;
  std::remove((folder_ + "service.rsc").c_str());
  rmdir(folder_.c_str());
}

bool TServiceMap::Frame(HOBJ object, DFRAME& frame) const {
  if (!map_ || !object || mapPointCount(object, 0) < 1) return false;
  DFRAME plane{};
  if (!mapObjectFrame(object, &plane)) return false;
  // These variables are input and output at once: plane X and Y go in, latitude and longitude come
  // back in their place.
  double b1 = plane.X1, l1 = plane.Y1, b2 = plane.X2, l2 = plane.Y2;
  if (!mapPlaneToGeoWGS84(map_, &b1, &l1) || !mapPlaneToGeoWGS84(map_, &b2, &l2)) return false;
  // The corners are sorted again, as conversion need not keep their order. frame is written only
  // here, so it keeps its old value whenever the result is false.
  frame = DFRAME{std::min(b1, b2), std::min(l1, l2), std::max(b1, b2), std::max(l1, l2)};
  return true;
}

void MergeFrame(DFRAME& frame, const DFRAME& own, bool first) {
  // The old content of frame is not read in this case, so the caller need not initialise it.
  if (first) {
    frame = own;
    return;
  }
  // The frame (0, 0, 2, 2) widened by (1, -1, 3, 1) gives (0, -1, 3, 2).
  frame = DFRAME{std::min(frame.X1, own.X1), std::min(frame.Y1, own.Y1), std::max(frame.X2, own.X2),
                 std::max(frame.Y2, own.Y2)};
}

}  // namespace kst
