// Binary records of 3D signs: sign trees (F3DTREE with functions, marks,
// nodes, descriptions and elements), sign models (M3DMODEL with submodels)
// and the shared point, rotation, transform and matrix records. They are
// stored as the parameter buffers of 3D library records; integers are
// little-endian 32-bit, floats 32-bit, doubles 64-bit, offsets in bytes.
#ifndef KST_CLASSIFIER_RSC_3D_RECORDS_H
#define KST_CLASSIFIER_RSC_3D_RECORDS_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kst {

#pragma pack(push, 1)

struct IMG3DPOINT {
  double X, Y, Z;
};

// A rotation by Angle degrees about the axis (X, Y, Z).
struct IMG3DROTATION {
  float X, Y, Z, Angle;
};

struct IMG3DTRANSFORM {
  uint8_t Reserve0[24];
  double OffsetX, OffsetY, OffsetZ;
  IMG3DROTATION Rotation;
  double ScaleX, ScaleY, ScaleZ;
  uint8_t Reserve1[16];
  int32_t Level;  // nesting level
  uint8_t Reserve2[36];
};

// A 4 by 4 matrix of doubles in column order: [row r, column c] at 4c + r.
struct IMG3DMATRIX {
  double M[16];
  uint8_t Reserve[16];
};

// A path into a tree: function, node, description, element, each from 1;
// 0 ends the path.
struct DTREEPLACE {
  int32_t Function, Node, Describe, Element;
};

struct F3DTREE {
  int32_t Ident;      // 0x73DD73DD (0x73DD73DE accepted by loads)
  int32_t Length;     // the whole tree, 16 when empty
  int32_t NextIdent;  // taken by the next appended function
  int32_t Count;      // functions
};

struct F3DHEAD {
  int32_t Length;  // the function with its nodes
  int32_t Type;
  int32_t Ident;
  int32_t Reserve;
};

// The sizable body of a 3D mark inside functions of types 2 to 5.
struct F3DMARK {
  int32_t Reserve0;
  float Height;
  float Reserve1[3];
  float Elevation;
  float Reserve2[3];
  float Width;
  float Reserve3[3];
  float Depth;
  float Reserve4[4];
  uint8_t Reserve5[6];
  uint8_t Transform;  // 1: an IMG3DTRANSFORM follows the head
  uint8_t Reserve6;
  IMG3DPOINT Reference;  // fixed point when the mark is resized
  IMG3DPOINT Lower;      // lower corner of the mark's nodes
  int32_t NodeCount;
  int32_t Reserve7;
};

struct IMG3DNODE {
  int32_t Length;
  uint8_t Transform;  // 0 none, 1 IMG3DTRANSFORM at 64, 2 IMG3DMATRIX at 64
  uint8_t Reserve0[7];
  float SizeX;
  uint8_t Reserve1[12];
  float SizeY;
  uint8_t Reserve2[12];
  float SizeZ;
  uint8_t Reserve3[8];
  int32_t DescribeCount;
  int32_t Reserve4;
};

// Surface settings of a node with an optional texture, then its elements.
struct IMG3DDESCRIPTION {
  int32_t Length;
  uint8_t Flag;  // 1 in new descriptions
  uint8_t Reserve0;
  uint8_t Texture;  // non-zero: the texture key is used
  uint8_t Reserve1;
  float Colour[4];
  uint8_t Reserve2[84];
  int32_t TextureNumber;
  int32_t TextureKey;
  int32_t Reserve3;
  uint8_t Mode;  // 10 in new descriptions
  uint8_t Reserve4[11];
  float Value1;
  uint8_t Reserve5[12];
  float Value2;
  uint8_t Reserve6[8];
  int32_t ElementCount;
  uint8_t ElementTransform;  // 0 none, 1 a transform, 2 a matrix before the elements
  uint8_t Reserve7[3];
};

struct IMG3DELEMENT {
  int32_t Length;
  int32_t Type;
};

// Placement of a submodel: offset, angles A, B, C in degrees, scales.
struct FIXATION {
  double OffsetX, OffsetY, OffsetZ;
  double A, B, C;
  double ScaleX, ScaleY, ScaleZ;
};

// Head of a submodel of a sign model (176 bytes), then its form points.
struct IMAGEHEAD {
  int32_t Length;  // 176 + 24 * PointCount
  int32_t Key;     // 3D library record whose model it borrows
  int32_t LibraryCode;
  uint8_t Type;  // 0: own form; else the borrowed model's base form
  uint8_t Cut;   // 1: appending it cuts the first submodel's form
  uint8_t Reserve0[82];
  FIXATION Fixation;
  int32_t PointCount;
  int32_t Reserve1;
};

struct M3DMODEL {
  int32_t Ident;  // 0x73DA73DA
  int32_t Length;
  int32_t Key;
  uint8_t Values[52];
  int32_t PointCount;  // base form points
  int32_t Reserve;
};

#pragma pack(pop)

static_assert(sizeof(IMG3DPOINT) == 24);
static_assert(sizeof(IMG3DROTATION) == 16);
static_assert(sizeof(IMG3DTRANSFORM) == 144 && offsetof(IMG3DTRANSFORM, Rotation) == 48 &&
              offsetof(IMG3DTRANSFORM, ScaleX) == 64 && offsetof(IMG3DTRANSFORM, Level) == 104);
static_assert(sizeof(IMG3DMATRIX) == 144);
static_assert(sizeof(DTREEPLACE) == 16);
static_assert(sizeof(F3DTREE) == 16 && sizeof(F3DHEAD) == 16);
static_assert(sizeof(F3DMARK) == 136 && offsetof(F3DMARK, Elevation) == 20 && offsetof(F3DMARK, Width) == 36 &&
              offsetof(F3DMARK, Depth) == 52 && offsetof(F3DMARK, Transform) == 78 &&
              offsetof(F3DMARK, Reference) == 80 && offsetof(F3DMARK, Lower) == 104 &&
              offsetof(F3DMARK, NodeCount) == 128);
static_assert(sizeof(IMG3DNODE) == 64 && offsetof(IMG3DNODE, SizeX) == 12 && offsetof(IMG3DNODE, SizeY) == 28 &&
              offsetof(IMG3DNODE, SizeZ) == 44 && offsetof(IMG3DNODE, DescribeCount) == 56);
static_assert(sizeof(IMG3DDESCRIPTION) == 168 && offsetof(IMG3DDESCRIPTION, TextureNumber) == 108 &&
              offsetof(IMG3DDESCRIPTION, Mode) == 120 && offsetof(IMG3DDESCRIPTION, Value1) == 132 &&
              offsetof(IMG3DDESCRIPTION, Value2) == 148 && offsetof(IMG3DDESCRIPTION, ElementCount) == 160 &&
              offsetof(IMG3DDESCRIPTION, ElementTransform) == 164);
static_assert(sizeof(FIXATION) == 72);
static_assert(sizeof(IMAGEHEAD) == 176 && offsetof(IMAGEHEAD, Fixation) == 96 &&
              offsetof(IMAGEHEAD, PointCount) == 168);
static_assert(sizeof(M3DMODEL) == 72 && offsetof(M3DMODEL, PointCount) == 64);

inline constexpr int32_t kTreeIdent = 0x73DD73DD;
inline constexpr int32_t kTreeIdentOther = 0x73DD73DE;
inline constexpr int32_t kModelIdent = 0x73DA73DA;

// Unaligned reads and writes of the records' fields.
template <class T>
inline T Get3D(const void* base, ptrdiff_t offset) {
  T value;
  std::memcpy(&value, static_cast<const char*>(base) + offset, sizeof value);
  return value;
}
template <class T>
inline void Put3D(void* base, ptrdiff_t offset, T value) {
  std::memcpy(static_cast<char*>(base) + offset, &value, sizeof value);
}

}  // namespace kst

#endif
