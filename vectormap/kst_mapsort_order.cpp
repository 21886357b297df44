#include "vectormap/kst_mapsort_order.h"

#include <algorithm>
#include <numeric>

#include "classifier/kst_maprsc.h"
#include "vectormap/kst_headrecord.h"

namespace kst {

std::array<uint8_t, 256> SortLayerSequence(TMapRsc* rsc) {
  std::array<int, 256> order{};
  if (rsc && rsc->IsActive())
    for (int layer = 0; layer < 256; ++layer) order[layer] = rsc->GetSegOrder(layer);
  std::array<uint8_t, 256> sequence;
  std::iota(sequence.begin(), sequence.end(), uint8_t(0));
  std::stable_sort(sequence.begin(), sequence.end(), [&](uint8_t a, uint8_t b) { return order[a] < order[b]; });
  return sequence;
}

// One pass of the draw-order walk per pair of localization and layer
// gives the same order as putting each record into the bucket of its pair
// and reading the buckets in pass order, which reads every head once.
SortSheetOrder BuildSortOrder(int count, const std::function<const HEADRECORD*(int)>& head,
                              const std::array<uint8_t, 256>& layers, bool keepDeleted) {
  SortSheetOrder out;
  std::array<int, 256> layerRank{};
  for (int r = 0; r < 256; ++r) layerRank[layers[r]] = r;
  std::array<int, 6> localRank{};
  for (int r = 0; r < 6; ++r) localRank[kSortLocalSequence[r]] = r;

  std::vector<int> below, above;
  std::vector<std::vector<int>> buckets(6 * 256);
  for (int i = 1; i <= count; ++i) {
    const HEADRECORD* h = head(i);
    if (!h) continue;
    const int local = HeadLocal(*h);
    if (local > 5) out.badLocal.push_back(i);
    if (HeadDeleted(*h) && !keepDeleted) continue;
    if (h->Flags & kHeadShowDown) {
      below.push_back(i);
    } else if (h->Flags & kHeadShowUp) {
      above.push_back(i);
    } else if (local <= 5) {
      buckets[localRank[local] * 256 + layerRank[h->Local >> 8]].push_back(i);
    }
  }
  out.records.reserve(below.size() + above.size() + size_t(count));
  out.records.insert(out.records.end(), below.rbegin(), below.rend());
  for (const std::vector<int>& b : buckets) out.records.insert(out.records.end(), b.begin(), b.end());
  out.records.insert(out.records.end(), above.begin(), above.end());
  return out;
}

}  // namespace kst
