// The checks of layer sections and creation records of layer matrices.
#include "matrix/kst_mtl_format.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kst {

// Checks a creation record and turns its frame into rows and columns, splits a side of the grid
// into blocks, gives the thickness unit factors, and checks a stored layer section while copying
// it into the current form. The functions keep no state: results go into the arguments, and the
// two checks return 0 or an error code.
int CheckBuildMtl(BUILDMTL& build, int& rows, int& columns) {
  rows = columns = 0;
  auto refuse = [&build] {
    build.Length = kMtlErrorArguments;
    return int(kMtlErrorArguments);
  };
  const bool heights = build.HeightSizeBytes == 0 || build.HeightSizeBytes == 2 || build.HeightSizeBytes == 4;
  const bool layers = build.LayerSizeBytes == 1 || build.LayerSizeBytes == 2 || build.LayerSizeBytes == 4;
  // The negated comparisons also refuse frame sides and element sizes that are not numbers.
  if (build.Length != sizeof(BUILDMTL) || !(build.X2 - build.X1 > 0) || !(build.Y2 - build.Y1 > 0) ||
      !(build.ElementInPlane > 0) || build.LayerCount < 1 || !heights || !layers || build.HeightMeasure > 3 ||
      build.LayerMeasure > 3 || build.Scale < 1)
    return refuse();
  if (build.BlockSide < 1 || build.BlockSide > 64) build.BlockSide = 64;
  // Adding 0.5 before the cast rounds to the nearest count: 1000 / 30 gives 33 and 1010 / 30 gives
  // 34.
  const double r = (build.X2 - build.X1) / build.ElementInPlane + 0.5;
  const double c = (build.Y2 - build.Y1) / build.ElementInPlane + 0.5;
  // A grid beyond the 32-bit element counts of the header is no grid.
  if (!(r >= 1 && c >= 1 && r < 2147483647.0 && c < 2147483647.0)) return kMtlErrorArguments;
  rows = int(r);
  columns = int(c);
  return 0;
}

MTLBLOCKS MtlBlocks(int n, int side) {
  if (n < 1 || side < 1) return MTLBLOCKS{0, 0, side};
  if (n < side) return MTLBLOCKS{1, n, n};
  // Count rounded up, then the size of the last block: 100 by 64 gives 2 blocks with a cut of 36,
  // and 128 gives 2 with a full cut of 64.
  const int count = (n + side - 1) / side;
  const int cut = n % side == 0 ? side : n % side;
  return MTLBLOCKS{count, cut, side};
}

double MtlMeterToUnit(uint32_t measure) {
  switch (measure) {
    case 0: return 1.0;
    case 1: return 10.0;
    case 2: return 100.0;
    default: return 1000.0;
  }
}

double MtlUnitToMeter(uint32_t measure) { return 1.0 / MtlMeterToUnit(measure); }

double MtlMaxSummaryPower(double stored, double maxHeight, double minHeight, double bottomLevel) {
  if (stored > 0) return stored;
  // With a greatest height of 250, a least of 100 and a bottom of 80 this gives 170.
  return maxHeight - std::min(bottomLevel, minHeight);
}

int ReadLayerSection(const uint8_t* data, size_t length, int32_t elementBits, std::vector<uint8_t>& section) {
  section.clear();
  if (!data || length < sizeof(MTLLAYERHEADER)) return kMtlErrorFormat;
  MTLLAYERHEADER header;
  std::memcpy(&header, data, sizeof header);
  const bool old = header.Ident == kMtlIdentOld;
  const size_t descSize = old ? sizeof(MTLLAYERDESCOLD) : sizeof(MTLLAYERDESC);
  // Dividing the room left, instead of multiplying the count read from the data, keeps the test
  // below free of overflow.
  const size_t room = (length - sizeof header) / descSize;
  // The count is checked against the section before any descriptor is
  // read, and the element must hold the height and every thickness.
  if (header.LayerCount < 1 || header.LayerCount > room) return kMtlErrorFormat;
  const bool heights = header.HeightSizeBytes == 0 || header.HeightSizeBytes == 2 || header.HeightSizeBytes == 4;
  const bool layers = header.LayerSizeBytes == 1 || header.LayerSizeBytes == 2 || header.LayerSizeBytes == 4;
  if (!heights || !layers) return kMtlErrorFormat;
  // Formed in 64 bits so that a large count cannot wrap. A 4-byte height with ten 2-byte layers
  // needs 24 bytes, so elementBits must be at least 192.
  const uint64_t elementBytes = uint64_t(header.HeightSizeBytes) + uint64_t(header.LayerCount) * header.LayerSizeBytes;
  if (elementBits < 0 || uint64_t(elementBits / 8) < elementBytes) return kMtlErrorFormat;

  const size_t count = header.LayerCount;
  section.assign(sizeof header + count * sizeof(MTLLAYERDESC), 0);
  // The header is kept as read, the older Ident included, although the descriptors after it take
  // the current form.
  std::memcpy(section.data(), &header, sizeof header);
  for (size_t i = 0; i < count; ++i) {
    // Zeroed first, so what the older form does not supply is 0; its single name serves as both
    // names.
    MTLLAYERDESC desc{};
    if (old) {
      MTLLAYERDESCOLD from;
      std::memcpy(&from, data + sizeof header + i * descSize, sizeof from);
      desc.MaterialCode = from.MaterialCode;
      desc.LayerColor = from.LayerColor;
      desc.MaxLayerHeight = from.MaxLayerHeight;
      std::memcpy(desc.ShortName, from.Name, sizeof from.Name);
      std::memcpy(desc.LongName, from.Name, sizeof from.Name);
    } else {
      std::memcpy(&desc, data + sizeof header + i * descSize, sizeof desc);
    }
    std::memcpy(section.data() + sizeof header + i * sizeof desc, &desc, sizeof desc);
  }
  return 0;
}

}  // namespace kst
