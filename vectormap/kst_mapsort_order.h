// The order into which sorting puts the objects of a sheet: objects marked
// to lie below all others first (last record first), then, localization by
// localization (areas, lines, vector objects, points, texts, templates),
// the objects of each layer in the classifier's view order, and objects
// marked to lie above all others last.
#ifndef KST_VECTORMAP_MAPSORT_ORDER_H
#define KST_VECTORMAP_MAPSORT_ORDER_H

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace kst {

class TMapRsc;
struct HEADRECORD;

// Localizations in the order their passes come.
inline constexpr int kSortLocalSequence[6] = {1, 0, 4, 2, 3, 5};

// All 256 layer numbers by the classifier's view order of each layer
// (0 for a layer it lacks, and for every layer without a classifier),
// ascending, equal values by layer number.
std::array<uint8_t, 256> SortLayerSequence(TMapRsc* rsc);

struct SortSheetOrder {
  std::vector<int> records;   // record numbers in their new order
  std::vector<int> badLocal;  // records whose localization is above 5
};

// The sorted order of records 1..count; head gives record i's header, or
// null when it cannot be read (the record is passed over). Deleted objects
// are passed over unless keepDeleted is set. An object marked both below
// and above goes with those below, once. Objects of a localization above
// 5 that are marked neither way belong to no pass.
SortSheetOrder BuildSortOrder(int count, const std::function<const HEADRECORD*(int)>& head,
                              const std::array<uint8_t, 256>& layers, bool keepDeleted);

}  // namespace kst

#endif
