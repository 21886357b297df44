// A GeoJSON file checked, measured and imported into a temporary user map,
// the objects made read back.
#include <cstdint>
#include <string>

#include "kst_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const std::u16string rsc = kst::fuzz::Wide(kst::fuzz::Folder() + "/map.rsc");
  const std::u16string path = kst::fuzz::Wide(kst::fuzz::WriteInput(data, size, "input.geojson"));
  gmlCheckJSON(path.c_str());
  DFRAME frame{};
  gmlGetJSONBorder(path.c_str(), &frame);
  if (HMAP doc = mapCreateTempSiteUn(rsc.c_str())) {
    gmlCreateObjectsFromJSON(doc, 0, path.c_str());
    kst::fuzz::WalkDocument(doc);
    mapCloseData(doc);
  }
  kst::fuzz::Clean();
  return 0;
}
