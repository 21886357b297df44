// Layer matrix files for the matrix tests, laid out byte by byte: the
// container by the raster tests' writer, then a layer section of three
// layers from the file's tables, current or older form.
#ifndef KST_TESTS_MATRIX_MTL_WRITER_H
#define KST_TESTS_MATRIX_MTL_WRITER_H

#include <cstdint>
#include <cstring>
#include <string>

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

}  // namespace mtltest

#endif
