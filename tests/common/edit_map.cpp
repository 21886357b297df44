#include "common/edit_map.h"

#include "common/rsc_writer.h"
#include "common/test_paths.h"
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
  WriteBytes(folder + "/map.rsc", SmallClassifier().Build());
  return Utf8ToUtf16(name);
}

std::vector<unsigned char> LineMetric(std::vector<int32_t> points) {
  SheetObjectLayout o;
  o.points = std::move(points);
  return MetricRecord(o);
}

}  // namespace kst::test
