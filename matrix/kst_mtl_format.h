// The records of layer and point matrix files: the layer section (a
// 320-byte layer header and one 128-byte descriptor per layer, or 48-byte
// descriptors in the older form) that follows the block table of the
// container, the creation parameters BUILDMTL and the description
// MTLDESCRIBE given to callers; with the checks of the layer section and of
// the creation parameters that the layer matrix class applies.
#ifndef KST_MATRIX_MTL_FORMAT_H
#define KST_MATRIX_MTL_FORMAT_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kstmap/mtl.h"

namespace kst {

// Type words of the container: "MTL" and "MTD" with a zero byte.
inline constexpr uint32_t kMtlLabel = 0x004C544Du;
inline constexpr uint32_t kMtdLabel = 0x0044544Du;
// A layer or point matrix: the word with bit 0x80000 set is the layer
// matrix's.
constexpr bool IsMtlLabel(uint32_t label) { return (label | 0x80000u) == kMtlLabel; }

// Identifiers of the layer section: the current form and the older one.
inline constexpr uint32_t kMtlIdent = 0x7FFF7FFEu;
inline constexpr uint32_t kMtlIdentOld = 0x7FFF7FFFu;

enum : int {
  kMtlErrorMemory = 60001,
  kMtlErrorDiskSpace = 60002,
  kMtlErrorRead = 60003,
  kMtlErrorFormat = 60005,
  kMtlErrorArguments = 60040,
};

#pragma pack(push, 1)

struct MTLLAYERHEADER {
  uint32_t Ident;
  uint32_t LayerHeaderLength;  // 320 + 128 x LayerCount
  uint32_t LayerCount;
  uint32_t MaterialCount;
  uint32_t HeightSizeBytes;    // 0, 2 or 4
  uint32_t LayerSizeBytes;     // 1, 2 or 4
  uint32_t LayerPseudoCode;    // 255, 65535 or 0xFFFFFFFF
  uint32_t LayerMeasure;       // 0 metre, 1 decimetre, 2 centimetre, 3 millimetre
  double BotLevelMeter;
  double MaxSummaryPowerMeter;  // not above 0: computed
  int32_t CodeCount;            // point matrices
  int32_t PointFormat;          // point matrices: 0 16-byte, 1 24-byte points
  uint8_t Reserve[4];
  char MaterialFileName[260];
};
static_assert(sizeof(MTLLAYERHEADER) == 320);
static_assert(offsetof(MTLLAYERHEADER, BotLevelMeter) == 32);
static_assert(offsetof(MTLLAYERHEADER, CodeCount) == 48);
static_assert(offsetof(MTLLAYERHEADER, MaterialFileName) == 60);

struct MTLLAYERDESC {
  uint32_t MaterialCode;
  uint32_t LayerColor;
  uint32_t MaxLayerHeight;
  uint8_t Reserve1[20];
  char ShortName[16];  // not terminated when all 16 bytes are used
  char LongName[32];   // not terminated when all 32 bytes are used
  uint8_t Reserve2[48];
};
static_assert(sizeof(MTLLAYERDESC) == 128);
static_assert(offsetof(MTLLAYERDESC, ShortName) == 32);
static_assert(offsetof(MTLLAYERDESC, LongName) == 48);

// The descriptor of the older form.
struct MTLLAYERDESCOLD {
  uint32_t MaterialCode;
  uint32_t LayerColor;
  uint32_t MaxLayerHeight;
  uint8_t Reserve[20];
  char Name[16];
};
static_assert(sizeof(MTLLAYERDESCOLD) == 48);

#pragma pack(pop)

// The creation and description records are the exported ones.
using ::BUILDMTL;
using ::MTLDESCRIBE;
static_assert(offsetof(BUILDMTL, LayerCount) == 48);
static_assert(offsetof(BUILDMTL, BlockSide) == 80);
static_assert(offsetof(BUILDMTL, BigFile) == 92);
static_assert(offsetof(MTLDESCRIBE, ElementInPlane) == 528);
static_assert(offsetof(MTLDESCRIBE, UserLabel) == 592);

// The checks of a creation record: 0 when it may be used (a block side
// outside 1..64 then reads 64 in the record); otherwise 60040, also written
// into its length field. Rows and columns of the grid it asks for come back
// (at least 1 each, or 60040 with the record untouched).
int CheckBuildMtl(BUILDMTL& build, int& rows, int& columns);

// Blocks of side s along n elements: their count, the width of the last one
// (s when s divides n) and the block width (n when n is below s).
struct MTLBLOCKS {
  int32_t Count;
  int32_t Cut;
  int32_t Side;
};
MTLBLOCKS MtlBlocks(int n, int side);

// Metres to thickness units and back for a LayerMeasure code: 1, 10, 100,
// and 1000 for any other code; the reciprocal.
double MtlMeterToUnit(uint32_t measure);
double MtlUnitToMeter(uint32_t measure);

// The largest total thickness: the stored value when above 0, else the
// largest height less the smaller of the bottom level and the smallest
// height (metres).
double MtlMaxSummaryPower(double stored, double maxHeight, double minHeight, double bottomLevel);

// Reads a layer section of length bytes into section in the current layout
// (320-byte header, 128-byte descriptors). The older form is converted:
// each 16-byte name goes into ShortName and the start of LongName, Ident
// stays 0x7FFF7FFF. Refused with 60005 (section left empty) when the
// section is shorter than its header, when its LayerCount is 0 or its
// descriptors would run past length, when thickness or height sizes are
// not ones the layout knows, or when the element bits of the container
// (elementBits) hold fewer bytes than one element of the section needs.
int ReadLayerSection(const uint8_t* data, size_t length, int32_t elementBits, std::vector<uint8_t>& section);

}  // namespace kst

#endif
