// A classifier: read through its interface, then a temporary user map over
// it with one object of every kind (a text on each), painted, so that the
// kinds' sign records are drawn as a host's screen draws them.
#include <algorithm>
#include <cstdint>
#include <string>

#include "kst_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string path = kst::fuzz::Wide(kst::fuzz::WriteInput(data, size, "input.rsc"));
  if (HRSC rsc = mapOpenRscUn(path.c_str())) {
    kst::fuzz::WalkClassifier(rsc);
    mapCloseRsc(rsc);
  }
  if (HMAP doc = mapCreateTempSiteUn(path.c_str())) {
    const int kinds = std::min(mapRscObjectCount(doc), 48);
    for (int incode = 1; incode <= kinds; ++incode) {
      HOBJ object = mapCreateSiteObject(doc, 0, 0x7FFC7FFC, 1);
      if (!object) break;
      if (mapDescribeObject(object, incode)) {
        mapAppendPointPlane(object, 1000.0 * incode, 0, 0);
        mapAppendPointPlane(object, 1000.0 * incode + 400, 300, 0);
        mapAppendPointPlane(object, 1000.0 * incode + 800, 0, 0);
        mapPutText(object, "Ab 1", 0);
        mapCommitObject(object);
      }
      mapFreeObject(object);
    }
    kst::fuzz::WalkDocument(doc);
    mapCloseData(doc);
  }
  kst::fuzz::Clean();
  return 0;
}
