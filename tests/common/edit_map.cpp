/*
 * Puts a one-sheet map on disk for tests that edit it, and turns the objects of an open map back
 * into plain point lists for comparison. The passport, the sheet files and the metric records come
 * from the map writer.
 */
#include "common/edit_map.h"

#include <cstring>

#include "common/rsc_writer.h"
#include "kstmap.h"
#include "common/test_paths.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_text.h"

namespace kst::test {

std::u16string WriteEditMap(const std::string& folder, const std::string& mapFile, const std::string& sheetBase,
                            const std::vector<SheetObjectLayout>& objects, int placeKind) {
  PassportLayout l;
  l.mapName = "Edit";
  l.rscName = "map.rsc";
  l.scale = 10000;
  l.placeKind = placeKind;
  l.sheets = {SheetFilesLayout(sheetBase)};
  std::string name = WriteSheetMap(folder, mapFile, l, {objects});
  // The file name must equal rscName above, by which the passport refers to the classifier.
  WriteBytes(folder + "/map.rsc", SmallClassifier().Build());
  return Utf8ToUtf16(name);
}

HSITE AppendEmptySite(HMAP document, const std::string& siteFile, const std::string& rscFile) {
  SITEPARM parm{};
  parm.Length = sizeof parm;
  std::strcpy(parm.Name, "Target");
  parm.MapType = 15;
  return mapCreateAndAppendSite(document, siteFile.c_str(), rscFile.c_str(), &parm);
}

std::vector<unsigned char> LineMetric(std::vector<int32_t> points) {
  SheetObjectLayout o;
  o.points = std::move(points);
  return MetricRecord(o);
}

std::vector<std::vector<DOUBLEPOINT>> PlanePoints(TMap& map, int sheet, int count) {
  std::vector<std::vector<DOUBLEPOINT>> out;
  TObjectInfo info;
  const int last = count < 0 ? map.GetObjectCount(sheet) : count;
  for (int i = 1; i <= last; ++i) {
    // Objects that cannot be read or are cancelled leave no entry, so an index in the result may
    // differ from the object's number less one.
    if (!info.Object(&map, sheet, i) || info.Desc().Cancel()) continue;
    std::vector<DOUBLEPOINT> points;
    // Points are numbered from 1; only subject 0 is read.
    for (int k = 1; k <= info.Metric().SubjectPointCount(0); ++k) {
      DOUBLEPOINT p{};
      info.GetPlanePoint(p, k, 0);
      points.push_back(p);
    }
    out.push_back(points);
  }
  return out;
}

}  // namespace kst::test
