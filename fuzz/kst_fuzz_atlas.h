// The atlas of the sheet index target and its seeds: a fixed change state
// and two data sets with their sheets and user maps, so that an index
// built for it is read back rather than built again.
#ifndef KST_FUZZ_ATLAS_H
#define KST_FUZZ_ATLAS_H

#include <cstdint>

#include "document/kst_shlatlas.h"

namespace kst::fuzz {

class FuzzAtlas final : public ShlAtlasSource {
 public:
  uint32_t State() override { return 0x00010203; }
  int ObjectCount() override { return 2; }

 protected:
  void Walk(bool (*take)(void*, DataSet&), void* context) override {
    DataSet first{u"/atlas/north.map", {"M-37-001", "M-37-002", "roads"}};
    DataSet second{u"/atlas/south.sitx", {"M-37-013"}};
    if (take(context, first)) take(context, second);
  }
};

}  // namespace kst::fuzz

#endif
