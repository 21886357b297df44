/*
 * Finds a graphic record in the map's sheet and returns it with the length stored at byte 4.
 */
#include "objects/kst_objmap.h"

#include <cstring>

namespace kst::objmap {

StoredRecord Graphic(TMap* map, int sheet, uint32_t position) {
  const char* p = map && position ? map->GetGraphic(position, sheet) : nullptr;
  if (!p) return {};
  uint32_t length = 0;
  std::memcpy(&length, p + 4, 4);
  return {p, length};
}

}  // namespace kst::objmap
