// The objects of a map's first sheet as the interface reads them, for
// comparing a served map with its local files or its caches.
#ifndef KST_TESTS_SERVER_OBJECT_IMAGES_H
#define KST_TESTS_SERVER_OBJECT_IMAGES_H

#include <vector>

#include "api/kstmap.h"

namespace kst::test {

// One object: key, code, points and the semantics record.
struct ObjectImage {
  int key = 0, code = 0;
  std::vector<double> points;
  std::vector<char> semantics;
  bool operator==(const ObjectImage&) const = default;
};

inline std::vector<ObjectImage> ReadAll(HMAP map) {
  std::vector<ObjectImage> all;
  const int count = mapGetObjectCount(map, 1);
  HOBJ info = mapCreateObject(map, 1, 0, 0);
  for (int n = 1; n <= count; ++n) {
    if (!mapReadObjectByNumber(map, 0, info, 1, n)) continue;
    ObjectImage o;
    o.key = mapObjectKey(info);
    o.code = mapObjectCode(info);
    for (int p = 1; p <= mapPointCount(info, 0); ++p) {
      o.points.push_back(mapXPlane(info, p, 0));
      o.points.push_back(mapYPlane(info, p, 0));
    }
    int32_t length = 0;
    if (const char* s = mapSemanticBuffer(info, &length); s && length > 0) o.semantics.assign(s, s + length);
    all.push_back(o);
  }
  mapFreeObject(info);
  return all;
}

}  // namespace kst::test

#endif
