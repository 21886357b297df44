// A GML text imported into a temporary user map (features and WFS
// transactions), the objects made read back, and its frame measured.
#include <cstdint>
#include <string>

#include "kst_fuzz_common.h"

namespace {
// Kinds of the fuzz classifier for members without a kind of their own.
constexpr int kArea = 71111110, kPoint = 31410000, kLine = 62131000, kTitle = 91000000;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const std::u16string rsc = kst::fuzz::Wide(kst::fuzz::Folder() + "/map.rsc");
  const std::u16string path = kst::fuzz::Wide(kst::fuzz::WriteInput(data, size, "input.gml"));
  DFRAME frame{};
  gmlGetGmlBorder(path.c_str(), &frame);
  WCHAR name[260];
  gmlGetGmlRscName(path.c_str(), name, sizeof name);
  if (HMAP doc = mapCreateTempSiteUn(rsc.c_str())) {
    const char* text = reinterpret_cast<const char*>(data);
    if (HANDLE import = gmlCreateObjectsFromXmlStream(doc, 0, text, int(size), kArea, kPoint, kLine, kTitle)) {
      char report[256];
      gmlGetGmlReport(import, report, sizeof report);
      gmlGetGmlCreateObjectsCount(import);
      gmlFreeGmlClassHandle(import);
    }
    if (HANDLE import = gmlLoadGmlTransactionToMap(doc, 0, text, int(size), kArea, kPoint, kLine, kTitle)) {
      gmlGetGmlUpdateObjectsCount(import);
      gmlGetGmlDeleteObjectsCount(import);
      gmlFreeGmlClassHandle(import);
    }
    if (HANDLE import = gmlCreateObjectsFromXml(doc, 0, path.c_str(), kArea, kPoint, kLine, kTitle))
      gmlFreeGmlClassHandle(import);
    kst::fuzz::WalkDocument(doc);
    mapCloseData(doc);
  }
  kst::fuzz::Clean();
  return 0;
}
