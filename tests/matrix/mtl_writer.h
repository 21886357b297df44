// Layer matrix files for the matrix tests, laid out byte by byte: the
// container by the raster tests' writer, then a layer section of three
// layers from the file's tables, current or older form.
#ifndef KST_TESTS_MATRIX_MTL_WRITER_H
#define KST_TESTS_MATRIX_MTL_WRITER_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "raster/rmf_writer.h"

namespace mtltest {

using rmftest::Put32;

// The layer section of count layers (128- or 48-byte descriptors).
inline std::string LayerSection(uint32_t count, bool old) {
  const size_t desc = old ? 48 : 128;
  std::string b(320 + desc * count, '\0');
  Put32(b, 0, old ? 0x7FFF7FFFu : 0x7FFF7FFEu);
  Put32(b, 4, uint32_t(320 + 128 * count));
  Put32(b, 8, count);
  Put32(b, 12, 2);
  Put32(b, 16, 2);    // 2-byte heights
  Put32(b, 20, 1);    // 1-byte thicknesses
  Put32(b, 24, 255);
  Put32(b, 28, 1);    // decimetres
  rmftest::PutDouble(b, 32, 50.0);
  std::memcpy(&b[60], "clay.mat", 8);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = 320 + desc * i;
    Put32(b, at, 7 + i);
    Put32(b, at + 4, 0x112233 + i);
    Put32(b, at + 8, 90 + i);
    const std::string name = "Sand" + std::to_string(i + 1);
    std::memcpy(&b[at + 32], name.data(), name.size());
    if (!old) std::memcpy(&b[at + 48], ("Sand layer " + std::to_string(i + 1)).data(), 12);
  }
  return b;
}

// A 20 x 10 layer matrix of three layers with the section at the end,
// followed by tail bytes that nothing may overwrite.
inline std::string MatrixFile(uint32_t label, bool old, const std::string& tail = "") {
  rmftest::Image image;
  image.label = label;
  image.bits = 8 * (2 + 3);
  image.height = 20;
  image.width = 10;
  image.blockHeight = image.blockWidth = 64;
  image.scale = 10000;
  image.precision = 1000;
  image.locationX = 5000;
  image.locationY = 7000;
  image.mapType = -1;
  image.projection = -1;
  std::string f = rmftest::Layout(image);
  const size_t at = f.size();
  const std::string section = LayerSection(3, old);
  f += section + tail;
  Put32(f, 236, uint32_t(at));
  Put32(f, 240, uint32_t(section.size()));
  Put32(f, 8, uint32_t(f.size()));
  Put32(f, 220, uint32_t(f.size()));
  return f;
}

// A point matrix over the same 20 x 10 grid of 10-metre elements at
// (5000, 7000): its one element block of 20 rows gives point blocks of 2
// elements (20 m), 10 rows by 5 columns. Behind the layer section come the
// point-block table, the code table and each block's records.
struct PointLayout {
  uint32_t label = 0x0044544Du;
  int32_t codeCount = 2;
  int32_t format = 0;
  int32_t maxPoints = 8;
  double density = 0.01;
  double minimum = 0;                // header Minimum: base height in mm
  std::vector<std::string> records;  // stored records of blocks 0..49
  std::vector<int32_t> counts;       // default: records / record size
  std::vector<int32_t> capacities;   // default: maxPoints
  int32_t codeLength = -1;           // default: 128 x codeCount
};

// Offsets of the parts written (bytes).
struct PointOffsets {
  size_t addition = 0, blocks = 0, codes = 0, firstBlock = 0;
};

inline std::string PointRecord(int32_t x, int32_t y, int32_t z, uint32_t code) {
  std::string r(16, '\0');
  Put32(r, 0, uint32_t(x));
  Put32(r, 4, uint32_t(y));
  Put32(r, 8, uint32_t(z));
  Put32(r, 12, code);
  return r;
}

inline std::string PointMatrixFile(const PointLayout& p, PointOffsets* where = nullptr) {
  rmftest::Image image;
  image.label = p.label;
  image.bits = 8 * (2 + 3);
  image.height = 20;
  image.width = 10;
  image.blockHeight = image.blockWidth = 64;
  image.scale = 10000;
  image.precision = 1000;
  image.meterX = image.meterY = 10;
  image.locationX = 5000;
  image.locationY = 7000;
  image.mapType = -1;
  image.projection = -1;
  std::string f = rmftest::Layout(image);
  rmftest::PutDouble(f, 280, p.minimum);
  const size_t addition = rmftest::Get32(f, 312);
  std::string section = LayerSection(3, false);
  Put32(section, 48, uint32_t(p.codeCount));
  Put32(section, 52, uint32_t(p.format));
  const size_t sectionAt = f.size();
  f += section;
  Put32(f, 236, uint32_t(sectionAt));
  Put32(f, 240, uint32_t(section.size()));
  const size_t record = p.format == 1 ? 24 : 16;
  const size_t blocksAt = f.size();
  std::string table(50 * 16, '\0');
  const size_t codesAt = blocksAt + table.size();
  const size_t codeBytes = 128 * size_t(p.codeCount > 0 ? p.codeCount : 1);
  std::string codes(codeBytes, '\0');
  for (int i = 0; i < p.codeCount; ++i) {
    Put32(codes, 128 * i, 0x00FF0000u + uint32_t(i));
    Put32(codes, 128 * i + 4, uint32_t(10 * i));
    const std::string name = "code " + std::to_string(i);
    std::memcpy(&codes[128 * i + 8], name.data(), name.size());
    Put32(codes, 128 * i + 40, uint32_t(i + 100));
  }
  size_t at = codesAt + codes.size();
  std::string data;
  for (size_t b = 0; b < 50; ++b) {
    const std::string r = b < p.records.size() ? p.records[b] : std::string();
    const int32_t count = b < p.counts.size() ? p.counts[b] : int32_t(r.size() / record);
    const int32_t capacity = b < p.capacities.size() ? p.capacities[b] : p.maxPoints;
    if (capacity > 0) {
      Put32(table, 16 * b, uint32_t(at));
      std::string storage(record * size_t(capacity), '\0');
      std::memcpy(&storage[0], r.data(), std::min(r.size(), storage.size()));
      data += storage;
      at += storage.size();
    }
    Put32(table, 16 * b + 4, uint32_t(count));
    Put32(table, 16 * b + 8, uint32_t(capacity));
  }
  f += table + codes + data;
  int32_t points = 0;
  for (size_t b = 0; b < 50; ++b)
    points += b < p.counts.size() ? p.counts[b] : int32_t((b < p.records.size() ? p.records[b].size() : 0) / record);
  Put32(f, addition + 80, uint32_t(blocksAt));
  Put32(f, addition + 84, uint32_t(table.size()));
  Put32(f, addition + 88, uint32_t(p.maxPoints));
  Put32(f, addition + 92, uint32_t(points));
  Put32(f, addition + 96, 5);
  Put32(f, addition + 100, 10);
  rmftest::PutDouble(f, addition + 104, p.density);
  Put32(f, addition + 112, uint32_t(codesAt));
  Put32(f, addition + 116, uint32_t(p.codeLength >= 0 ? p.codeLength : int32_t(codes.size())));
  Put32(f, 8, uint32_t(f.size()));
  Put32(f, 220, uint32_t(f.size()));
  if (where) *where = PointOffsets{addition, blocksAt, codesAt, codesAt + codes.size()};
  return f;
}

}  // namespace mtltest

#endif
