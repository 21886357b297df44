// Maps for tests that write objects: one sheet with the given objects and
// the small classifier "map.rsc" beside the passport, and the records such
// tests append.
#ifndef KST_TESTS_COMMON_EDIT_MAP_H
#define KST_TESTS_COMMON_EDIT_MAP_H

#include <cstdint>
#include <string>
#include <vector>

#include "common/map_writer.h"
#include "vectormap/kst_map.h"

namespace kst::test {

// Writes the map (placeKind 1: a map in real plane coordinates); the
// passport's full name (UTF-16).
std::u16string WriteEditMap(const std::string& folder, const std::string& mapFile, const std::string& sheetBase,
                            const std::vector<SheetObjectLayout>& objects = {}, int placeKind = 0);
// An empty user map "Target" (map type 15) created in the file and added
// to the document; its handle, or 0.
HSITE AppendEmptySite(HMAP document, const std::string& siteFile, const std::string& rscFile);
// A metric record of 32-bit 2D points (X, Y pairs).
std::vector<unsigned char> LineMetric(std::vector<int32_t> points);
// The plane points of the live objects among the first count objects of a
// sheet (-1: all of them).
std::vector<std::vector<DOUBLEPOINT>> PlanePoints(TMap& map, int sheet, int count = -1);
// A record's bytes as the write path takes them; null for an empty record.
inline const char* RecordOf(const std::vector<unsigned char>& record) {
  return record.empty() ? nullptr : reinterpret_cast<const char*>(record.data());
}

}  // namespace kst::test

#endif
