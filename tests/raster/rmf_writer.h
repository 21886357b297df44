// A byte writer of container files for the tests, written from the format's
// tables by field offset (it shares no code with TRmf): the header at 0, the
// palette right after it, the block table after the palette, then the
// appended sections in the order given, each at the end of the file
// rounded up to the scheme's offset unit.
#ifndef KST_TESTS_RASTER_RMF_WRITER_H
#define KST_TESTS_RASTER_RMF_WRITER_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace rmftest {

enum class Scheme { kPlain, kBig, kFactor };
enum class Part { kAddition, kFlags, kBorder, kGivenBorder, kMask, kLimits };

using Contour = std::vector<std::pair<int32_t, int32_t>>;  // (column, row) points

struct Image {
  uint32_t label = 0x00575352;  // "RSW"
  Scheme scheme = Scheme::kPlain;
  int32_t bits = 8, height = 100, width = 100, blockHeight = 256, blockWidth = 256;
  double scale = 1, precision = 1;       // header; metres per element = scale / precision
  double meterX = 1, meterY = 1;         // addition
  double locationX = 0, locationY = 0;
  int32_t mapType = 0, projection = 0;
  int32_t epsg = 0;
  std::vector<uint32_t> palette;         // up to 256 entries
  std::vector<std::pair<uint32_t, uint32_t>> blocks;  // offset units, bytes; default all zero
  std::vector<int8_t> flags;
  std::vector<Contour> border;           // integer points, kind 0x7FFE7FFE
  std::vector<Contour> mask;
  std::vector<double> limits;
  std::vector<Part> appended = {Part::kAddition};
};

// Little-endian field helpers.
void Put32(std::string& bytes, size_t at, uint32_t v);
void PutDouble(std::string& bytes, size_t at, double v);
uint32_t Get32(const std::string& bytes, size_t at);
double GetDouble(const std::string& bytes, size_t at);

// The stored metric record of integer contours.
std::string MetricRecord(const std::vector<Contour>& contours);
// The whole file.
std::string Layout(const Image& image);
bool WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);

}  // namespace rmftest

#endif
