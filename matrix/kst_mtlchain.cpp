// Layer and point matrix items of a document's chains.
#include "matrix/kst_mtlchain.h"

#include <algorithm>

namespace kst {

int MtlChainOpen(MTLCHAIN& item, const char16_t* name, uint32_t mode, int point) {
  // The release comes before Kind changes, because MtlChainClose picks the list by the old Kind.
  MtlChainClose(item);
  item.Kind = point ? 1 : 0;
  item.Number = point ? MtdList().Open(name, mode) : MtlList().Open(name, mode);
  return item.Number;
}

void MtlChainClose(MTLCHAIN& item) {
  if (item.Number) {
    if (item.Kind)
      MtdList().Close(item.Number);
    else
      MtlList().Close(item.Number);
  }
  // With the number cleared, a second close does nothing instead of releasing a reference that
  // another holder took.
  item.Number = 0;
}

TMtl* MtlChainGetMtl(const MTLCHAIN& item) { return item.Kind == 0 && item.Number ? MtlList().Item(item.Number) : nullptr; }
TMtd* MtlChainGetMtd(const MTLCHAIN& item) { return item.Kind == 1 && item.Number ? MtdList().Item(item.Number) : nullptr; }
TMtl* MtlChainMatrix(const MTLCHAIN& item) {
  return item.Kind == 0 ? MtlChainGetMtl(item) : static_cast<TMtl*>(MtlChainGetMtd(item));
}

int MtlChainSetView(MTLCHAIN& item, int view) {
  switch (view) {
    // Returns at once, before the common step below marks the item as shown.
    case 0: item.Intensity = 0; item.View = 0; return 0;
    case 1: item.Intensity = 100; break;
    case 2: item.Intensity = 80; break;
    case 3: item.Intensity = 62; break;
    case 4: item.Intensity = 37; break;
    // View 5 gives 20, which MtlChainCheckView reads back as 5; view 6 gives 0, which it reads as
    // 1.
    default: item.Intensity = std::clamp(120 - 20 * view, 0, 100); break;
  }
  item.View = 1;
  return view;
}

// The 80, 62 and 37 of MtlChainSetView fall inside these bands, so they read back as 2, 3 and 4.
int MtlChainCheckView(const MTLCHAIN& item) {
  if (item.View == 0) return 0;
  const int t = item.Intensity;
  if (t >= 76 && t <= 99) return 2;
  if (t >= 51 && t <= 75) return 3;
  if (t >= 26 && t <= 50) return 4;
  if (t >= 1 && t <= 25) return 5;
  return 1;
}

}  // namespace kst
