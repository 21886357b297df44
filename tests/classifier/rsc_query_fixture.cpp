/*
 * Builds the classifier layout in memory, writes it to disk and opens it, so that tests query a
 * file that went through the real reader. QueryClassifier fills the layout, and a test may still
 * change fields before handing it to OpenedRsc, which serialises and opens it. Kinds have no
 * stored number here: their place in the list, counted from 1, must agree with the QueryKind
 * values. SemanticRecord is separate: its calls append blocks to one buffer, and Bytes puts the
 * record head in front.
 */
#include "classifier/rsc_query_fixture.h"

#include <algorithm>
#include <cstring>

#include "platform/kst_text.h"

namespace kst::test {

RscFileLayout QueryClassifier() {
  RscFileLayout s;
  s.exampleScale = 0;
  // Kinds 1 to 6 take localizations 0 to 5, one each, and the remaining service kinds take 0.
  for (int i = 1; i <= 15; ++i) {
    RscKindLayout k = KindLayout(1000000 + i, "S" + std::to_string(i), "Service " + std::to_string(i),
                                 uint8_t(i <= 6 ? i - 1 : 0), 0);
    // The frame is the one service kind whose code leaves the 1000000 range, so its external code
    // cannot be derived from its place.
    if (i == 15) k.code = 91000000;
    s.kinds.push_back(k);
  }
  RscKindLayout point = KindLayout(31410000, "P1", "Колодец", 2, 1);
  point.function = 143;
  point.params = {1, 0x000000FF, 1000};
  point.fullName = "Колодец питьевой";
  point.lowBound = 1;
  point.highBound = 12;
  s.kinds.push_back(point);
  RscKindLayout line = KindLayout(62131000, "L1", "Road", 0, 1);
  line.function = 128;
  line.params = {0x00808080, 500};
  line.lowBound = 3;
  line.highBound = 15;  // stored 0: the last place of the row
  line.scaleFlag = 1;
  line.pressFlag = 1;
  line.scaleLimit = 20;
  line.pressLimit = 30;
  line.direction = 2;
  s.kinds.push_back(line);
  RscKindLayout area = KindLayout(71111110, "A1", "Lake", 1, 2);
  area.function = 129;
  area.params = {0x00FF0000};
  area.lowBound = 2;
  area.highBound = 10;
  area.boundInclusion = 4;
  area.semanticDepend = 1;
  s.kinds.push_back(area);
  RscKindLayout label = KindLayout(91000001, "T1", "Label", 3, 2);
  label.function = 142;
  label.params = {0, 0, 3000, 1};
  // The print sign has six words against four for the screen sign, so the lengths 24 and 16 tell
  // which of the two a query used.
  label.printFunction = 142;
  label.printParams = {0, 0, 3000, 1, 7, 8};
  s.kinds.push_back(label);
  RscKindLayout templ = KindLayout(70000000, "M1", "Template", 5, 3);
  templ.function = 150;
  // The words run from 100 to 119, so a value read back reveals its index: 118 can only be word
  // 18.
  for (uint32_t w = 0; w < 20; ++w) templ.params.push_back(100 + w);
  s.kinds.push_back(templ);
  for (uint16_t n = 1; n <= 3; ++n) {
    // The three kinds share code and localization, which leaves the series number as the only
    // thing that separates them.
    RscKindLayout k = KindLayout(500, "SA" + std::to_string(n), "Series A " + std::to_string(n), 0, 3);
    k.seriesNumber = n;
    s.kinds.push_back(k);
  }
  // Number 200 leaves a gap after 3, so a lookup that confuses the series number with the position
  // in the series gives a different answer.
  for (uint16_t n : {1, 2, 3, 200}) {
    RscKindLayout k = KindLayout(600, "SB" + std::to_string(n), "Series B " + std::to_string(n), 2, 4);
    k.seriesNumber = n;
    s.kinds.push_back(k);
  }
  // The deleted kind still occupies the last place and is counted: 15 service, 5 single, 3 + 4
  // series kinds and this one make 28.
  s.kinds.push_back(KindLayout(0, "", "", 0, 4));

  RscSemanticLayout name = SemanticLayout(9, 0, "Name", "NAME", 10);
  name.size = 64;
  name.fullName = "Собственное название";
  s.semantics.push_back(name);
  RscSemanticLayout depth = SemanticLayout(4, 1, "Глубина", "DEPTH", 10);
  depth.unit = "м";
  depth.size = 8;
  depth.decimals = 1;
  depth.values = {{1, "Shallow", "SHALLOW", "Shallow water"}, {2, "Deep", "deep key", ""}, {3, "", "", ""},
                  {4, "Very", "VERY", "Ab"}};
  // The first row carries 0, which is no kind's internal code, while the second names kArea and
  // gives it different numbers.
  depth.limits = {{0, 0.0, 1.0, 100.0}, {kArea, 0.0, 2.0, 50.0}};
  s.semantics.push_back(depth);
  RscSemanticLayout width = SemanticLayout(7, 1, "Width", "WIDTH", 10);
  width.size = 6;
  width.decimals = 1;
  width.limits = {{0, 0.0, 7.5, 100.0}};
  s.semantics.push_back(width);
  RscSemanticLayout lanes = SemanticLayout(8, 1, "Lanes", "LANES", 10);
  s.semantics.push_back(lanes);
  s.semantics.push_back(SemanticLayout(12, 12, "Reference", "REF", 10));
  s.semantics.push_back(SemanticLayout(17, 17, "Date", "DATE", 10));
  s.semantics.push_back(SemanticLayout(18, 18, "Angle", "ANGLE", 10));
  s.semantics.push_back(SemanticLayout(19, 19, "Time", "TIME", 10));
  RscSemanticLayout service = SemanticLayout(5, 0, "Service", "SERV", 10);
  service.service = 1;
  service.wideKey = "Служебная";
  service.flags = 0x10;
  s.semantics.push_back(service);
  RscSemanticLayout view = SemanticLayout(31005, 1, "Line thickness", "LineThickness", 10);
  view.service = 1;
  s.semantics.push_back(view);
  RscSemanticLayout count = SemanticLayout(20, 1, "Count", "COUNT", 10);
  count.size = 0;
  count.decimals = 2;
  count.limits = {{0, 0.0, 5.0, 10.0}};
  count.repeat = 1;
  s.semantics.push_back(count);

  s.pos = {{31410000, 2, {9, 4}, {7, 8, 20}, {}},
           {62131000, 0, {}, {20, 7}, {2, 1}},
           {500, 0, {}, {7}, {}},
           {600, 2, {}, {7, 8}, {}}};
  s.layers = {{"System", "SYS", 0, 0, {}, "", {}},
              {"Roads", "ROADS", 1, 3, {9}, "Roads and wells", {9}},
              {"Hydrography", "HYDRO", 2, 1, {9, 4}, "", {}},
              {"Relief", "RELIEF", 3, 2, {}, "", {}},
              {"Other", "OTHER", 4, 4, {}, "", {}}};
  // The table holds series numbers of the kinds pushed above, one per gate here: three gates,
  // three entries.
  RscSeriesLayout a;
  a.code = 500;
  a.local = 0;
  a.semantic1 = 7;
  a.default1 = 1;
  a.gates1 = {10, 20, 30};
  a.table = {1, 2, 3};
  // With two semantics the table has one entry for each pair of gates, 2 x 2 = 4, and its last
  // entry is the kind numbered 200.
  RscSeriesLayout b;
  b.code = 600;
  b.local = 2;
  b.semantic1 = 7;
  b.default1 = 2;
  b.gates1 = {10, 20};
  b.semantic2 = 8;
  b.default2 = 1;
  b.gates2 = {1, 2};
  b.table = {1, 2, 3, 200};
  s.series = {a, b};
  RscPaletteLayout main, night;
  main.name = "Main";
  night.name = "Night";
  // Both ramps stay within 24 bits and differ at every index, for example 0x00303030 against
  // 0x00FFFFFC at 3.
  for (uint32_t c = 0; c < 16; ++c) {
    main.colors.push_back(c * 0x00101010u);
    night.colors.push_back(0x00FFFFFFu - c);
  }
  s.palettes = {main, night};
  s.fonts = {{"Arial", "Main font", 1, 0, 204}};
  return s;
}

// The name serves for both the directory and the file, so classifiers opened under different names
// do not share a path. A failed open does not throw: ok() turns true only when OpenRsc answers 1,
// and tests must check it before querying.
OpenedRsc::OpenedRsc(const RscFileLayout& layout, uint32_t mode, const char* name) : dir_(name) {
  std::string path = dir_.file(std::string(name) + ".rsc");
  std::vector<uint8_t> bytes = layout.Build();
  WriteBytes(path, std::vector<unsigned char>(bytes.begin(), bytes.end()));
  rsc_ = std::make_unique<TMapRsc>();
  ok_ = rsc_->OpenRsc(Utf8ToUtf16(path).c_str(), mode) == 1;
}

namespace {

void Append(std::vector<char>& to, const void* p, size_t n) {
  const char* c = static_cast<const char*>(p);
  to.insert(to.end(), c, c + n);
}

}  // namespace

// The text must not exceed 255 bytes, since its count is kept in one byte and the buffer is sized
// from that count.
SemanticRecord& SemanticRecord::Text(uint16_t code, const std::string& ansi) {
  Append(blocks_, &code, 2);
  // Setting the low bit makes the count odd, so count plus terminator is even: "abcd" gives 5 and
  // six bytes, "abc" gives 3 and four bytes.
  uint8_t size = uint8_t(ansi.size() | 1);
  blocks_.push_back(char(126));
  blocks_.push_back(char(size));
  std::vector<char> text(size_t(size) + 1, 0);
  std::memcpy(text.data(), ansi.data(), ansi.size());
  Append(blocks_, text.data(), text.size());
  return *this;
}

template <class T>
SemanticRecord& SemanticRecord::Number(uint16_t code, uint8_t type, T value, int8_t scale) {
  Append(blocks_, &code, 2);
  blocks_.push_back(char(type));
  blocks_.push_back(char(scale));
  Append(blocks_, &value, sizeof value);
  return *this;
}

SemanticRecord& SemanticRecord::Int32(uint16_t code, int32_t value, int8_t scale) {
  return Number(code, 4, value, scale);
}
SemanticRecord& SemanticRecord::Int16(uint16_t code, int16_t value, int8_t scale) {
  return Number(code, 2, value, scale);
}
SemanticRecord& SemanticRecord::Double(uint16_t code, double value) { return Number(code, 8, value, 0); }

std::vector<char> SemanticRecord::Bytes() const {
  // The length includes the four head bytes: one Int32 block takes 2 + 1 + 1 + 4 = 8 bytes, so the
  // record says 12. It is a 16-bit field, which limits the whole record to 65535 bytes.
  uint16_t head[2] = {0x7FFF, uint16_t(4 + blocks_.size())};
  std::vector<char> r(4 + blocks_.size());
  std::memcpy(r.data(), head, 4);
  std::copy(blocks_.begin(), blocks_.end(), r.begin() + 4);
  return r;
}

}  // namespace kst::test
