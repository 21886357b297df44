// TTin: a surface model (triangulated irregular network, signature "TIN")
// held wholly in memory: its 512-byte header, palette, vertices, triangles
// and the two normal sections, which it carries byte for byte; and the
// height at a plane point from the triangle holding it (kst_tin_height.cpp).
//
// Results are 1/0 with the reason in Error(): 60001 memory, 60003 a read
// fault or short read, 60004 a write fault, 60005 a wrong format, a missing
// section or a count or offset that does not fit the file, 60006 no file,
// 60040 a wrong argument. Coordinates are plane metres (X north), heights
// metres; -111111 means no height.
#ifndef KST_MATRIX_TIN_H
#define KST_MATRIX_TIN_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kstmap/geodesy.h"
#include "kstmap/measure.h"
#include "kstmap/tin.h"
#include "objects/kst_dataedit.h"
#include "platform/kst_file.h"

namespace kst {

#pragma pack(push, 1)
struct TIN {
  uint32_t Label;  // "TIN" and a zero byte
  uint32_t Version;
  uint32_t Length;
  uint32_t UserLabel;
  int32_t ModelType;
  int32_t Method;
  MAPREGISTEREX ModelRegister;
  double X1, Y1, X2, Y2;
  double H1, H2;
  int32_t VertexCount;
  uint32_t VertexOffset;
  uint32_t VertexNormalOffset;
  int32_t TriangleCount;
  uint32_t TriangleOffset;
  uint32_t TriangleNormalOffset;
  int32_t PaletteColorCount;
  uint32_t PaletteOffset;
  int32_t BorderLength;
  uint32_t BorderOffset;
  double ModelSquare;
  uint8_t Reserve[184];
};
static_assert(sizeof(TIN) == 512);
static_assert(offsetof(TIN, ModelRegister) == 0x18);
static_assert(offsetof(TIN, X1) == 0xE8);
static_assert(offsetof(TIN, VertexCount) == 0x118);
static_assert(offsetof(TIN, PaletteColorCount) == 0x130);
static_assert(offsetof(TIN, ModelSquare) == 0x140);

#pragma pack(pop)

// The records a host exchanges are the exported ones of kstmap/tin.h.
using ::TINBUILD;
using ::TINTRIANGLE;
using ::TINTRIANGLEFLAG;
using ::TINVERTEX;
using ::TINVERTEXFLAG;

struct XYHDOUBLE {
  double X, Y, H;
};

class KST_EXPORT TTin {
 public:
  static constexpr int kHeaderSize = 512;
  static constexpr int kMaxVertexNumber = 999999;
  static constexpr int kMaxTriangleNumber = 2999999;
  static constexpr uint32_t kRead = 0x80000000u;
  static constexpr uint32_t kWrite = 0x40000000u;

  TTin();
  // Close(1).
  ~TTin();
  TTin(const TTin&) = delete;
  TTin& operator=(const TTin&) = delete;

  // Returns the object to the state of a new one (the file closed first).
  void ClearAll();
  // Opens a model: the header (60005 without the signature), the palette
  // (at most 256 colours), every section read whole. Counts and offsets
  // are checked against the file before anything is allocated (60005).
  // Opening for writing falls back to reading when the file cannot be
  // written.
  int Open(const char16_t* name, int mode);
  // A new empty model from build (length 328, a frame with X1 < X2 and
  // Y1 < Y2, a scale of at least 1; else 60040 and no file): header and
  // palette written, room for 1,000,000 vertices and 3,000,000 triangles.
  int Create(const char16_t* name, const TINBUILD* build, const uint32_t* palette, int count);
  // A model file of the record's counts (0..1,000,000 vertices and
  // 0..3,000,000 triangles, else 60040): header, palette, vertices,
  // triangles, vertex normals and triangle normals, zero-filled.
  int CreateByTin(const char16_t* name, const TIN* tin, const uint32_t* palette);
  int CreateByName(const char16_t* name);
  // Saves, closes; release frees the arrays as well.
  void Close(int release = 0);
  // Writes the changed sections (all when all is set), the header last.
  int Save(int all);

  int AllocateVertexArray(int64_t bytes);
  int AllocateTriangleArray(int64_t bytes);
  int AllocateVertexNormalArray(int64_t bytes);
  int AllocateTriangleNormalArray(int64_t bytes);
  int ReadHeader();
  int ReadPalette();
  int ReadVertexArray();
  int ReadTriangleArray();
  int ReadVertexNormalArray();
  int ReadTriangleNormalArray();
  int WriteHeader();
  int WritePalette();
  int WriteVertexArray();
  int WriteTriangleArray();
  int WriteVertexNormalArray();
  int WriteTriangleNormalArray();

  // Records by number from 0. A put needs write access (else 0 with
  // Error 0); the count becomes the highest number put plus one. Setting
  // flags (write access, a number below the count) marks the array changed.
  int PutVertex(const TINVERTEX* v, int number);
  int GetVertex(TINVERTEX* v, int number);
  int PutTriangle(const TINTRIANGLE* t, int number);
  int GetTriangle(TINTRIANGLE* t, int number);
  int GetVertexFlags(int number, TINVERTEXFLAG* f);
  int SetVertexFlags(int number, const TINVERTEXFLAG* f);
  int GetTriangleFlags(int number, TINTRIANGLEFLAG* f);
  int SetTriangleFlags(int number, const TINTRIANGLEFLAG* f);
  const MAPREGISTEREX* ModelRegister(const MAPREGISTEREX* reg);
  MAPREGISTEREX* ModelRegister() { return &header_.ModelRegister; }
  // Half the signed sum over the triangles (its sign follows their turn);
  // 0 and 60006 without a file.
  double CalcModelSquare();
  int GetSouthWestVertex(XYHDOUBLE* point);

  // ---- heights (kst_tin_height.cpp) ----
  // The number of the lowest-numbered triangle holding the point (box and
  // side tests), its record copied out; -1 when none.
  int GetPlaneTriangle(TINTRIANGLE* triangle, double x, double y);
  double CalcHeightByTriangle(const TINTRIANGLE* triangle, double x, double y);
  static double CalcHeightInPointOfEdge(const TINVERTEX* a, const TINVERTEX* b, const DOUBLEPOINT* point);
  int GetPlaneSurfaceHeight(double& height, double x, double y);

  // ---- header fields: setters set IsHeader ----
#define KST_TIN_FIELD(type, name)                         \
  type name() const { return header_.name; }             \
  type name(type v) {                                    \
    isHeader_ = 1;                                       \
    indexValid_ = false;                                 \
    return header_.name = v;                             \
  }
  KST_TIN_FIELD(uint32_t, Label)
  KST_TIN_FIELD(uint32_t, Version)
  KST_TIN_FIELD(uint32_t, Length)
  KST_TIN_FIELD(uint32_t, UserLabel)
  KST_TIN_FIELD(int32_t, ModelType)
  KST_TIN_FIELD(int32_t, Method)
  KST_TIN_FIELD(int32_t, VertexCount)
  KST_TIN_FIELD(int32_t, TriangleCount)
  KST_TIN_FIELD(uint32_t, VertexOffset)
  KST_TIN_FIELD(uint32_t, TriangleOffset)
  KST_TIN_FIELD(uint32_t, VertexNormalOffset)
  KST_TIN_FIELD(uint32_t, TriangleNormalOffset)
  KST_TIN_FIELD(uint32_t, PaletteOffset)
  KST_TIN_FIELD(int32_t, PaletteColorCount)
  KST_TIN_FIELD(double, X1)
  KST_TIN_FIELD(double, Y1)
  KST_TIN_FIELD(double, X2)
  KST_TIN_FIELD(double, Y2)
  KST_TIN_FIELD(double, H1)
  KST_TIN_FIELD(double, H2)
#undef KST_TIN_FIELD
  int32_t BorderLength() const { return header_.BorderLength; }
  int32_t BorderLength(int32_t v) { isHeader_ = isBorder_ = 1; return header_.BorderLength = v; }
  uint32_t BorderOffset() const { return header_.BorderOffset; }
  uint32_t BorderOffset(uint32_t v) { isHeader_ = isBorder_ = 1; return header_.BorderOffset = v; }
  double ModelSquare() const { return header_.ModelSquare; }
  double MinHeightMeter() const { return header_.H1; }
  double MaxHeightMeter() const { return header_.H2; }
  const TIN* GetHeader() const { return &header_; }
  const uint32_t* Palette() const { return palette_; }
  const char16_t* Name() const { return name_.c_str(); }
  // Copies at most 1023 characters of the name: the stored name, null for
  // a null name (the name then stays).
  const char16_t* Name(const char16_t* name);
  // The border editor and its point record; reserved: nothing fills them
  // yet, so the record is null.
  TDataEdit* GetBorder() { return &border_; }
  char* BorderPoints() const { return reinterpret_cast<char*>(border_.Metric()); }

  int IsCreate() const { return isCreate_; }
  int IsCreate(int v) { return isCreate_ = v; }
  int IsBorder() const { return isBorder_; }
  int IsBorder(int v) { return isBorder_ = v; }
  int IsPalette() const { return isPalette_; }
  int IsPalette(int v) { return isPalette_ = v; }
  int IsHeader() const { return isHeader_; }
  int IsHeader(int v) { return isHeader_ = v; }
  int IsVertexArray() const { return isVertexArray_; }
  int IsVertexArray(int v) { return isVertexArray_ = v; }
  int IsTriangleArray() const { return isTriangleArray_; }
  int IsTriangleArray(int v) { return isTriangleArray_ = v; }
  int IsVertexNormalArray() const { return isVertexNormalArray_; }
  int IsVertexNormalArray(int v) { return isVertexNormalArray_ = v; }
  int IsTriangleNormalArray() const { return isTriangleNormalArray_; }
  int IsTriangleNormalArray(int v) { return isTriangleNormalArray_ = v; }
  int Error() const { return error_; }
  int Error(int v) { return error_ = v; }
  uint32_t ShareMode() const { return share_; }
  uint32_t ShareMode(uint32_t v) { return share_ = v; }
  double MeterInElement() const { return meterInElement_; }
  double MeterInElement(double v) { return meterInElement_ = v; }
  uint32_t AccessMode() const { return access_; }
  // Keeps bits 31 and 30; both when neither is given (any mode below
  // 0x40000000 stores 0xC0000000). The value stored.
  uint32_t AccessMode(uint32_t mode);
  int IsTinEdit() const { return (access_ & kWrite) ? 1 : 0; }
  int IsActive() const { return file_ != 0 ? 1 : 0; }

  // The arrays in memory (tests and drawing read them).
  const TINVERTEX* Vertices() const { return reinterpret_cast<const TINVERTEX*>(vertices_.get()); }
  const TINTRIANGLE* Triangles() const { return reinterpret_cast<const TINTRIANGLE*>(triangles_.get()); }
  const char* VertexNormals() const { return vertexNormals_.get(); }
  const char* TriangleNormals() const { return triangleNormals_.get(); }
  int64_t VertexCapacity() const { return vertexBytes_; }
  int64_t TriangleCapacity() const { return triangleBytes_; }

 private:
  struct FreeBytes {
    void operator()(char* p) const { std::free(p); }
  };
  using Bytes = std::unique_ptr<char, FreeBytes>;
  // One zero-filled array of bytes (its capacity recorded): 1, or 0.
  static int Allocate(Bytes& array, int64_t& capacity, int64_t bytes);
  int AllocateFailed();
  int ReadSection(uint32_t offset, int64_t bytes, Bytes& array, int64_t& capacity);
  int WriteSection(uint32_t offset, int64_t bytes, const char* data);
  void CloseFile();
  int FailOpen(int code);
  // The spatial index of the triangle search, built at the first search
  // after the triangles or vertices changed.
  void BuildIndex();

  Bytes vertices_, triangles_, vertexNormals_, triangleNormals_;
  HANDLE file_ = 0;
  TIN header_{};
  std::u16string name_;
  uint32_t palette_[256] = {};
  int64_t headerPosition_ = 0;
  int64_t vertexBytes_ = 0, triangleBytes_ = 0, vertexNormalBytes_ = 0, triangleNormalBytes_ = 0;
  uint32_t access_ = kRead | kWrite;
  uint32_t share_ = 3;
  int isCreate_ = 0, isBorder_ = 0;
  int isPalette_ = 0, isHeader_ = 0, isVertexArray_ = 0, isTriangleArray_ = 0;
  int isVertexNormalArray_ = 0, isTriangleNormalArray_ = 0;
  int error_ = 0;
  double meterInElement_ = 1e300;
  TDataEdit border_;

  // The index: a grid over the triangles' boxes; each cell lists, in
  // number order, the triangles whose box meets it.
  bool indexValid_ = false;
  int32_t firstBad_ = -1;  // lowest triangle with a vertex number outside
  double cellX0_ = 0, cellY0_ = 0, cellSize_ = 1;
  int cellRows_ = 0, cellColumns_ = 0;
  std::vector<uint32_t> cellStart_;
  std::vector<int32_t> cellTriangles_;
};

}  // namespace kst

#endif
