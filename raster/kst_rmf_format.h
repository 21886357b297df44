// The bytes of a block container file (RMF file) of rasters and matrices:
// the 320-byte header and addition, the type words and versions, the
// section identifiers and the constants of the three offset schemes.
//
// Offsets of sections and blocks are kept in offset units: bytes in plain
// files; 256-byte units in big files (version 0x201) and in files with
// offset factor 8, where a unit value of 2^24 or more, or one whose byte
// position passes kMainFileLimit, lies in the additional ".01" file. All
// fields are little-endian on disk, which is the layout in memory here.
#ifndef KST_RASTER_RMF_FORMAT_H
#define KST_RASTER_RMF_FORMAT_H

#include <bit>
#include <cstddef>
#include <cstdint>

#include "kstmap/geodesy.h"

namespace kst {

static_assert(std::endian::native == std::endian::little, "container files are little-endian");

// Type words: four ASCII bytes read as a little-endian u32.
constexpr uint32_t RmfLabel(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}
inline constexpr uint32_t kLabelRsw = RmfLabel('R', 'S', 'W', 0);
inline constexpr uint32_t kLabelRswTiff = RmfLabel('R', 'S', 'W', 'T');
inline constexpr uint32_t kLabelMtw = RmfLabel('M', 'T', 'W', 0);
inline constexpr uint32_t kLabelMtq = RmfLabel('M', 'T', 'Q', 0);
inline constexpr uint32_t kLabelMtwSqlite = RmfLabel('M', 'T', 'W', 'S');
inline constexpr uint32_t kLabelMtl = RmfLabel('M', 'T', 'L', 0);
inline constexpr uint32_t kLabelMtd = RmfLabel('M', 'T', 'D', 0);

// Versions.
inline constexpr uint32_t kRmfVersionOld = 0x103;
inline constexpr uint32_t kRmfVersionJpeg = 0x104;
inline constexpr uint32_t kRmfVersionPlain = 0x200;
inline constexpr uint32_t kRmfVersionBig = 0x201;

// Sizes.
inline constexpr int kRmfHeaderSize = 320;
inline constexpr int kRmfAdditionSize = 320;
inline constexpr int kRmfPaletteSize = 1024;
inline constexpr int kRmfTopDiapasonSize = 2048;
inline constexpr int kRmfLocalTransformWritten = 608;
inline constexpr int kRmfLocalTransformMin = 96;
inline constexpr int kRmfLocalTransformMax = 16383;

// Offset schemes.
inline constexpr uint32_t kRmfUnit = 256;
inline constexpr int kRmfOffsetFactor = 8;
inline constexpr uint64_t kMainFileLimit = 0xFFF05F00u;  // last byte position of the RMF file of factor-8 files
inline constexpr uint32_t kAddBias = 1u << 24;            // unit values of the additional file start here
inline constexpr uint32_t kFactorOffsetMax = 0x1FFFFFEu;  // largest valid unit value with offset factor 8
inline constexpr uint32_t kAddHeadSize = 8;               // "RMFX" and the length
inline constexpr uint32_t kAddSignature = RmfLabel('R', 'M', 'F', 'X');
// Images larger than this many bytes are created in the big form.
inline constexpr uint64_t kBigImageBytes = 3221225472u;

// Signatures of the records of sections.
inline constexpr uint32_t kLocalTransformSignature = 0x7E7E7E7Eu;
inline constexpr uint32_t kNamesSignature = 0x007FFFFFu;

// Section identifiers passed with server reads; blocks pass their index.
enum : int {
  kSectionHeader = -1,
  kSectionBorder = -2,
  kSectionPalette = -3,
  kSectionBlockDesc = -4,
  kSectionBlockFlags = -5,
  kSectionAddition = -6,
  kSectionMask = -7,
  kSectionTopDiapason = -8,
  kSectionNames = -9,
  kSectionLocalTransform = -10,
  // Not read from a server: the given border (written beside the border).
  kSectionGivenBorder = -11,
};

// Error codes of the container file.
enum : int {
  kRmfErrorMemory = 60001,
  kRmfErrorRead = 60003,
  kRmfErrorWrite = 60004,
  kRmfErrorFormat = 60005,
  kRmfErrorOpen = 60006,
  kRmfErrorArguments = 60040,
};

#pragma pack(push, 1)

// The header of one image (the main image at 0, each reduced copy at the
// DuplicateOffset of the header before it).
struct RMFHEADER {
  uint32_t Label;
  uint32_t Version;
  uint32_t Length;            // extent in offset units
  uint32_t DuplicateOffset;   // next reduced copy's header, 0 none
  uint32_t UserLabel;
  char UserName[32];
  int32_t ElementSize;        // bits: 1, 4, 8, 16, 24, 32, 64
  int32_t Height;
  int32_t Width;
  int32_t BlockColumnCount;
  int32_t BlockStringCount;
  int32_t BlockHeight;
  int32_t BlockWidth;
  int32_t CutBlockHeight;
  int32_t CutBlockWidth;
  uint32_t BorderOffset;
  int32_t BorderLength;
  uint32_t PaletteOffset;
  int32_t PaletteLength;
  uint32_t BlockDescOffset;
  int32_t BlockDescLength;
  uint32_t CompressDataOffset;
  int32_t CompressDataLength;
  int32_t CompressDataCount;
  int32_t MapType;            // 0 is read as -1
  int32_t ProjectionType;
  int32_t EPSGCode;
  double Scale;
  double Precision;
  double MeterInElement;
  double LocationX;
  double LocationY;
  double FirstMainParallel;
  double SecondMainParallel;
  double AxisMeridian;
  double MainPointParallel;
  uint8_t CompressNumber;     // 0 none, 1 LZW-type, 2 JPEG, 32 matrix coder
  uint8_t MaskType;
  uint8_t MaskStep;
  uint8_t BorderClipOff;      // 1: not clipped by the border when shown
  uint32_t BlockFlagsOffset;
  int32_t BlockFlagsLength;
  uint32_t MainFileLength;    // bytes (units in the big form) at the last header write
  uint32_t AddFileLength;     // bytes of the additional file
  uint8_t OffsetFactor;       // 0 or 8
  int8_t Bright;
  int8_t Contrast;
  int8_t Gamma;
  int8_t ProcessingState;
  uint8_t Reserve1[2];
  uint8_t LocationChanged;
  uint32_t LayerDescOffset;
  uint32_t LayerDescLength;
  uint8_t LocationGiven;
  uint8_t Negative;
  uint8_t CompressJpegQuality;
  uint8_t Reserve2;
  uint8_t InvisibleColorsBits[32];
  double Minimum;
  double Maximum;
  double PseudoCode;
  uint32_t Measure;
  uint8_t MtrType;
  uint8_t Method;
  uint8_t HeightSuper;
  uint8_t Extremum;
  uint32_t AdditionOffset;
  int32_t AdditionLength;
};

// The addition record.
struct RMFADDITION {
  uint32_t MaskOffset;
  int32_t MaskLength;
  double PoleLatitude;
  double PoleLongitude;
  int32_t EllipsoideKind;
  int32_t HeightSystem;
  int32_t CoordinateSystem;
  int32_t ZoneNumber;
  double FalseEasting;
  double FalseNorthing;
  int32_t ZoneIdent;
  uint8_t Reserve1[3];
  uint8_t MaskFlag;           // 1: shown through the mask
  double AbsHeightDifference;
  int32_t QualityPaletteCount;
  uint8_t Reserve2[4];
  int32_t BlockDescAddOffset;
  int32_t BlockDescAddLength;
  int32_t MaxBlockPointCount;
  int32_t PointCount;
  int32_t BlockMtdColumnCount;
  int32_t BlockMtdStringCount;
  double ModelDensity;
  int32_t CodeDescOffset;
  int32_t CodeDescLength;
  uint32_t TopDiapasonOffset;
  int32_t TopDiapasonLength;
  // Quality matrices: non-zero when values above Maximum, below Minimum
  // are drawn too.
  uint8_t ViewOutMaximum;
  uint8_t ViewOutMinimum;
  uint8_t Reserve3[22];
  uint32_t NamesOffset;
  int32_t NamesLength;
  uint32_t TransparentColor;  // 0x00BBGGRR
  uint32_t GivenBorderOffset;
  int32_t GivenBorderLength;
  uint8_t Reserve4[20];
  char SourceExtension[6];
  int8_t AccessFlag;          // blocks come from the TIFF or SQLite source
  uint8_t TransparentOn;
  double MeterInElementX;
  double MeterInElementY;
  double ScaleFactor;
  double TurnAngle;
  ELLIPSOIDPARAM EllipsoidParam;
  DATUMPARAM DatumParam;
  uint32_t LocalTransformOffset;
  int32_t LocalTransformLength;
};

// One entry of the block table.
struct RMFBLOCKDESC {
  uint32_t Offset;  // offset units; 0 never written
  uint32_t Length;  // stored bytes; 0 never written
};

// Head of the local transformation record; a LOCALTRANSFORM follows.
struct RMFLOCALTRANSFORM {
  uint32_t Signature;  // kLocalTransformSignature
  uint32_t Length;
  uint32_t Zero;
  int32_t Kind;        // 1 rotate, scale and shift; 2 affine
  LOCALTRANSFORM Transform;
};

#pragma pack(pop)

static_assert(sizeof(RMFHEADER) == 320);
static_assert(offsetof(RMFHEADER, UserName) == 20);
static_assert(offsetof(RMFHEADER, ElementSize) == 52);
static_assert(offsetof(RMFHEADER, BorderOffset) == 88);
static_assert(offsetof(RMFHEADER, MapType) == 124);
static_assert(offsetof(RMFHEADER, Scale) == 136);
static_assert(offsetof(RMFHEADER, CompressNumber) == 208);
static_assert(offsetof(RMFHEADER, BlockFlagsOffset) == 212);
static_assert(offsetof(RMFHEADER, MainFileLength) == 220);
static_assert(offsetof(RMFHEADER, OffsetFactor) == 228);
static_assert(offsetof(RMFHEADER, LocationChanged) == 235);
static_assert(offsetof(RMFHEADER, LayerDescOffset) == 236);
static_assert(offsetof(RMFHEADER, LocationGiven) == 244);
static_assert(offsetof(RMFHEADER, InvisibleColorsBits) == 248);
static_assert(offsetof(RMFHEADER, Minimum) == 280);
static_assert(offsetof(RMFHEADER, Measure) == 304);
static_assert(offsetof(RMFHEADER, MtrType) == 308);
static_assert(offsetof(RMFHEADER, AdditionOffset) == 312);
static_assert(sizeof(RMFADDITION) == 320);
static_assert(offsetof(RMFADDITION, EllipsoideKind) == 24);
static_assert(offsetof(RMFADDITION, ZoneIdent) == 56);
static_assert(offsetof(RMFADDITION, MaskFlag) == 63);
static_assert(offsetof(RMFADDITION, QualityPaletteCount) == 72);
static_assert(offsetof(RMFADDITION, BlockDescAddOffset) == 80);
static_assert(offsetof(RMFADDITION, ModelDensity) == 104);
static_assert(offsetof(RMFADDITION, TopDiapasonOffset) == 120);
static_assert(offsetof(RMFADDITION, ViewOutMaximum) == 128);
static_assert(offsetof(RMFADDITION, NamesOffset) == 152);
static_assert(offsetof(RMFADDITION, TransparentColor) == 160);
static_assert(offsetof(RMFADDITION, GivenBorderOffset) == 164);
static_assert(offsetof(RMFADDITION, SourceExtension) == 192);
static_assert(offsetof(RMFADDITION, AccessFlag) == 198);
static_assert(offsetof(RMFADDITION, MeterInElementX) == 200);
static_assert(offsetof(RMFADDITION, EllipsoidParam) == 232);
static_assert(offsetof(RMFADDITION, DatumParam) == 248);
static_assert(offsetof(RMFADDITION, LocalTransformOffset) == 312);
static_assert(sizeof(RMFBLOCKDESC) == 8);
static_assert(sizeof(RMFLOCALTRANSFORM) == 96);

// True for the element widths of the format.
inline bool IsRmfElementSize(int32_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32 || bits == 64;
}

// Default block size of created files by element width (rows, columns);
// false for a width the format does not have.
bool RmfDefaultBlock(int32_t bits, int32_t* rows, int32_t* columns);

}  // namespace kst

#endif
