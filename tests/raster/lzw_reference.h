// A second coder of the LZW-type block stream, written apart from the
// library's: a table of entries holding their whole strings and a 12-bit
// bit writer and reader. Tests compare the library's coder with it.
#ifndef KST_TESTS_RASTER_LZW_REFERENCE_H
#define KST_TESTS_RASTER_LZW_REFERENCE_H

#include <cstdint>
#include <vector>

namespace lzwref {

// Packed bytes, or an empty vector when the stream would not stay below
// trunc(0.8 x size) bytes (or the input is empty).
std::vector<uint8_t> Encode(const std::vector<uint8_t>& data);
// Unpacked bytes; false when the stream is malformed.
bool Decode(const std::vector<uint8_t>& packed, std::vector<uint8_t>& out);

}  // namespace lzwref

#endif
