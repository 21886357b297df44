// A temporary map that the exchange-format readers build objects in to
// measure them without touching any map of the caller: a geographic user
// map over a small service classifier "service.rsc" made for it in a
// private temporary folder, all of which goes away with the handle.
#ifndef KST_FORMATS_SERVICE_MAP_H
#define KST_FORMATS_SERVICE_MAP_H

#include <string>

#include "kstdefs.h"

namespace kst {

class TServiceMap {
 public:
  TServiceMap();
  ~TServiceMap();
  TServiceMap(const TServiceMap&) = delete;
  TServiceMap& operator=(const TServiceMap&) = delete;

  // The temporary document (0 when it could not be made) and an object
  // handle on it (0 likewise).
  HMAP Map() const { return map_; }
  HOBJ Object() const { return object_; }
  // The WGS 84 frame (radians, X latitude, Y longitude) of the metric of
  // an object of this map, its plane frame's corners converted; false
  // without points.
  bool Frame(HOBJ object, DFRAME& frame) const;

 private:
  std::string folder_;
  HMAP map_ = 0;
  HOBJ object_ = 0;
};

// Widens frame by own; the first one is taken as it is.
void MergeFrame(DFRAME& frame, const DFRAME& own, bool first);

}  // namespace kst

#endif
