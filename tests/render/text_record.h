// The text record the text tests draw with: DejaVu Sans (the face the
// tests install) in the Cyrillic character set, no box and no shade.
#ifndef KST_TESTS_RENDER_TEXT_RECORD_H
#define KST_TESTS_RENDER_TEXT_RECORD_H

#include <cstdint>

#include "foundation/kst_font_table.h"
#include "kstmap/signrecords.h"

namespace kst::test {

inline IMGTEXT DejaVuText(uint32_t micrometres, uint32_t colour) {
  IMGTEXT t{};
  t.Color = colour;
  t.BkgndColor = t.ShadeColor = 0xFFFFFFFFu;
  t.Height = micrometres;
  t.Weight = 400;
  t.FontIndex = static_cast<uint16_t>(AllocateFont("DejaVu Sans", 204, 0));
  t.CharSet = 204;
  return t;
}

}  // namespace kst::test

#endif
