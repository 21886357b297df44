// An atlas's sheet index (".shl") found beside its area-list map: opened
// for the atlas (read, or built again when it is another atlas's or
// damaged) and asked for sheets by whole and partial names; then opened
// again from the same bytes, given a sheet, saved and asked again.
#include <cstdint>
#include <string>

#include "kst_fuzz_atlas.h"
#include "kst_fuzz_common.h"

namespace {

void Find(kst::TSHLAtlas& index) {
  char path[1024];
  for (const char* name : {"M-37-001", "M-37-01", "roads", "M", "", "missing"}) index.Find(name, path, sizeof path);
  index.Find("M-37-013", path, 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string name = kst::fuzz::Wide(kst::fuzz::WriteInput(data, size, "input.shl"));
  kst::fuzz::FuzzAtlas atlas;
  {
    kst::TSHLAtlas index;
    if (index.Open(name.c_str(), atlas)) Find(index);
  }
  kst::fuzz::Clean();
  kst::fuzz::WriteInput(data, size, "input.shl");
  {
    kst::TSHLAtlas index;
    if (index.Open(name.c_str(), atlas)) {
      Find(index);
      index.AppendSheet(1, "M-37-003");
      index.SaveLists();
      Find(index);
    }
  }
  kst::fuzz::Clean();
  return 0;
}
