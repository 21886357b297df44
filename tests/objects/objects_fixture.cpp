/*
 * Describes the small classifier of the object tests as a layout; ObjectsRsc hands it to
 * OpenedRsc. The order in which kinds are added gives them their numbers, and the ObjectsKind
 * constants repeat these, so a kind inserted in the middle would shift them.
 */
#include "objects/objects_fixture.h"

namespace kst::test {

RscFileLayout ObjectsClassifier() {
  RscFileLayout s;
  s.exampleScale = 0;
  for (int i = 1; i <= 15; ++i) {
    // Kinds 1 to 6 get localizations 0 to 5; the rest get 0.
    RscKindLayout k = KindLayout(1000000 + i, "S" + std::to_string(i), "Service", uint8_t(i <= 6 ? i - 1 : 0), 0);
    if (i == 15) k.code = 91000000;
    s.kinds.push_back(k);
  }
  // The sixteenth kind, hence kObjPoint.
  RscKindLayout point = KindLayout(31410000, "P1", "Well", 2, 5);
  point.lowBound = 2;
  point.highBound = 12;
  point.scaleFlag = 1;
  point.pressFlag = 1;
  s.kinds.push_back(point);
  RscKindLayout line = KindLayout(62131000, "L1", "Road", 0, 1);
  line.extLocal = 1;
  s.kinds.push_back(line);
  RscKindLayout a = KindLayout(500, "SA1", "Series 1", 2, 3), b = KindLayout(500, "SA2", "Series 2", 2, 4);
  a.seriesNumber = 1;
  b.seriesNumber = 2;
  s.kinds.push_back(a);
  s.kinds.push_back(b);
  RscSemanticLayout width;
  width.code = 7;
  width.type = 1;
  width.name = "Width";
  width.key = "WIDTH";
  s.semantics.push_back(width);
  RscSeriesLayout series;
  series.code = 500;
  series.local = 2;
  series.semantic1 = 7;
  series.default1 = 1;
  // Two bounds give two ranges, and the table assigns them series numbers 1 and 2: width 15 falls
  // into the second.
  series.gates1 = {10, 20};
  series.table = {1, 2};
  s.series.push_back(series);
  s.pos = {{500, 2, {}, {7}, {}}};
  s.layers = {{"System", "SYS", 0, 0, {}, "", {}}, {"Roads", "ROADS", 1, 1, {}, "", {}},
              {"Other", "OTHER", 2, 2, {}, "", {}},     {"A", "A", 3, 3, {}, "", {}},
              {"B", "B", 4, 4, {}, "", {}},             {"Wells", "WELLS", 5, 5, {}, "", {}}};
  RscPaletteLayout palette;
  palette.name = "Main";
  // A grey ramp, from 0 up to 0xF0F0F0 for entry 15.
  for (uint32_t c = 0; c < 16; ++c) palette.colors.push_back(c * 0x00101010u);
  s.palettes = {palette};
  s.fonts = {{"Arial", "Main font", 1, 0, 204}};
  return s;
}

}  // namespace kst::test
