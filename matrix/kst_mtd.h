// TMtd: a point matrix ("MTD"), a layer matrix whose file also holds a
// point-block table, a code table and blocks of measured points (plain
// 16-byte or laser 24-byte records), paged through a pool of at most 64
// block buffers; and its heights at plane points by the nearest point of
// each of eight sectors (kst_mtd_height.cpp).
//
// Errors go into the container's Error(): 60001 a table, the pool or the
// layer section missing or no memory, 60003 a short read, 60004 a short
// write or a put into a matrix that may not be written, 60005 a table
// offset or length of 0, a point outside the matrix, a block index outside
// the table or a malformed table, 60006 no file, 60040 a block row or
// column outside the grid, a block write without data or longer than its
// storage, a value that does not fit its record. One TMtd serves one thread
// at a time: reads change the pool too.
#ifndef KST_MATRIX_MTD_H
#define KST_MATRIX_MTD_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "kstmap/mtd.h"
#include "matrix/kst_mtl.h"

namespace kst {

#pragma pack(push, 1)
// One entry of the point-block table.
struct MTDBLOCKDESC {
  uint32_t BlockMtdOffset;     // offset units of the container; 0: no storage yet
  int32_t MtdBlockPointCount;  // points stored
  int32_t BlockMtdCapacity;    // points the storage holds
  uint8_t Reserve[4];
};
static_assert(sizeof(MTDBLOCKDESC) == 16);

// One entry of the code table.
struct MTDCODEDESC {
  uint32_t CodeColor;
  int32_t CodePointCount;
  char CodeName[32];  // not terminated when all 32 bytes are used
  int32_t CodeFlag;
  uint8_t Reserve[84];
};
static_assert(sizeof(MTDCODEDESC) == 128);
static_assert(offsetof(MTDCODEDESC, CodeFlag) == 40);

// Stored points: millimetres from the south-west corner and from the base
// height (the header's Minimum, in thousandths of a metre).
struct MTDPOINT {
  int32_t X, Y, Z;
  uint32_t Code;
};
static_assert(sizeof(MTDPOINT) == 16);

struct MTDPOINTLAS {
  int32_t X, Y, Z;
  uint32_t Code;
  uint32_t Attributes;  // LAS bits: return 0-2, returns 3-5, scan 6, edge 7,
                        // class 8-15, angle 16-23, user 24-31
  uint16_t Value1, Value2;
};
static_assert(sizeof(MTDPOINTLAS) == 24);
#pragma pack(pop)

// Points as callers give them: the exported records.
using ::XYZC;
using ::XYZCLAS;

// The point-block grid of a layer matrix of height x width elements whose
// element blocks are blockHeight high: side blockHeight / 8 elements,
// ceil(height / side) rows and ceil(width / side) columns. False when the
// side would be below 1 element.
bool MtdBlockGrid(int height, int width, int blockHeight, int& rows, int& columns);

// Bytes of one stored point of a format: 16, 24, or 0 for other formats.
int MtdRecordSize(int format);

class KST_EXPORT TMtd : public TMtl {
 public:
  static constexpr int kSlots = 64;
  // Room of one pool buffer: a file asking for more points per block is
  // refused (60005) rather than allocated.
  static constexpr int64_t kMaxBufferBytes = int64_t(256) << 20;

  TMtd();
  // Saves a file open for writing, then frees the tables and the pool.
  ~TMtd();

  // ---- files ----
  // A new point matrix: the layer matrix of build, then the point-block
  // table (zeroed) and the code table (max(1, build->CodeCount) entries)
  // behind the layer section; maxBlockPoints points a block may hold. Every
  // block's capacity is 0: points go only into blocks whose capacity is set
  // through BlockDescAdd. 1, or 0 (60040 arguments, also an element block
  // below 8 rows or a negative count; 60001 memory; the layer matrix's
  // codes). Nothing is created when the arguments are refused.
  int Create(const char16_t* name, BUILDMTL* build, int maxBlockPoints, const MTRPROJECTIONDATA* projection);
  // The same with each block's capacity from capacities (one per block in
  // index order, none negative); MaxBlockPointCount is the largest, and a
  // largest of 0 is refused (60040).
  int CreateByBlockPointCount(const char16_t* name, BUILDMTL* build, const int* capacities,
                              const MTRPROJECTIONDATA* projection);
  // Opens a point matrix: its tables are read and checked (grid, lengths,
  // 0 <= count <= capacity <= MaxBlockPointCount for every block, code
  // count within the code table), the height search prepared. 1, or 0 with
  // the file closed (60005 malformed, 60003 short, 60001 memory).
  int Open(const char16_t* name, uint32_t mode = 0);
  // Writes changed blocks and tables, then the layer matrix (TMtl::Save).
  int Save(int force);
  void Close();

  // ---- points ----
  // Into the block holding the plane point (edges included; the southern
  // edge in the last block row, the eastern in the last column): 1, or 0
  // (60006 closed, 60005 outside or NaN, 60040 a value that does not fit
  // its 32-bit field; a full block gives 0 without a code).
  int PutPlaneMtdDot(const XYZC* point);
  int PutPlaneMtdDotLas(const XYZCLAS* point);
  // Appends to block (row, column); the record's format must be the file's.
  int PutMtdDot(int row, int column, const XYZC* point);
  int PutMtdDotLas(int row, int column, const XYZCLAS* point);
  // Point i of a block decoded (plane metres, height in metres): 1, or 0
  // (60040 outside the block's count or the grid).
  int GetMtdDot(int row, int column, int i, XYZC* point);
  int GetMtdDotLas(int row, int column, int i, XYZCLAS* point);

  // ---- blocks ----
  char* GetBlockMtdAddress(int row, int column);
  char* GetBlockMtdAddressAndCreate(int row, int column);
  char* ReadBlockMtd(int row, int column);
  int WriteBlockMtd(int row, int column, const char* data, int bytes);
  int WriteBlockMtdByIndex(int slot);
  int BufferBlockMtdInit(int slot);
  int MtdBlockPointCount(int row, int column);
  int CurrentBlockMtdSize(int row, int column);
  int BlockMtdMaxSize();
  uint32_t GetBlockMtdOffset(int index);
  uint32_t SetBlockMtdOffset(int index, uint32_t offset);

  // ---- tables and pool ----
  int AllocateBlockDescAdd(int bytes);
  int AllocateCodeDesc(int bytes);
  int ReadBlockDescAdd();
  int ReadCodeDesc();
  int WriteBlockDescAdd();
  int WriteCodeDesc();
  // k slots (at most 64) of RecordSize x MaxBlockPointCount bytes each:
  // k, or 0 (60001).
  int AllocateBufferMtd(int k);
  void ClearBufferMtd();
  int SaveBufferMtd();
  void FreeBufferMtd();
  void FreeCodeDesc();
  void FreeBlockDescAdd();
  // Slots in the pool, and the block index a slot holds (-1 free).
  int BufferMtdCount() const { return int(slots_.size()); }
  int SlotBlockMtd(int slot) const { return slot >= 0 && size_t(slot) < slots_.size() ? slots_[slot].index : -1; }
  int SlotStampMtd(int slot) const { return slot >= 0 && size_t(slot) < slots_.size() ? slots_[slot].stamp : 0; }
  int StampCounterMtd() const { return counter_; }
  // Sets the use counter (it wraps at 0x7FFFFFF0).
  void StampCounterMtd(int value) { counter_ = value; }

  // ---- the code of the first layer at a plane point ----
  int PutPlaneElementCode(double x, double y, int code);
  int GetPlaneElementCode(double x, double y);
  int SetNonZeroBlockMtdCount();

  // ---- fields (addition setters mark the addition changed, code setters
  // the code table; 60005 an index outside the code table, 60001 none) ----
  int32_t CodeCount();
  int32_t CodeCount(int32_t v);
  int32_t PointFormat();
  int32_t PointFormat(int32_t v);
  uint32_t CodeDescOffset() const { return uint32_t(AddRec()->CodeDescOffset); }
  uint32_t CodeDescOffset(uint32_t v) { IsAddition(1); return uint32_t(AddRec()->CodeDescOffset = int32_t(v)); }
  int32_t CodeDescLength() const { return AddRec()->CodeDescLength; }
  int32_t CodeDescLength(int32_t v) { IsAddition(1); return AddRec()->CodeDescLength = v; }
  uint32_t BlockDescAddOffset() const { return uint32_t(AddRec()->BlockDescAddOffset); }
  uint32_t BlockDescAddOffset(uint32_t v) { IsAddition(1); return uint32_t(AddRec()->BlockDescAddOffset = int32_t(v)); }
  int32_t BlockDescAddLength() const { return AddRec()->BlockDescAddLength; }
  int32_t BlockDescAddLength(int32_t v) { IsAddition(1); return AddRec()->BlockDescAddLength = v; }
  int32_t MaxBlockPointCount() const { return AddRec()->MaxBlockPointCount; }
  int32_t MaxBlockPointCount(int32_t v) { IsAddition(1); return AddRec()->MaxBlockPointCount = v; }
  int32_t PointCount() const { return AddRec()->PointCount; }
  int32_t PointCount(int32_t v) { IsAddition(1); return AddRec()->PointCount = v; }
  int32_t BlockMtdColumnCount() const { return AddRec()->BlockMtdColumnCount; }
  int32_t BlockMtdColumnCount(int32_t v) { IsAddition(1); return AddRec()->BlockMtdColumnCount = v; }
  int32_t BlockMtdStringCount() const { return AddRec()->BlockMtdStringCount; }
  int32_t BlockMtdStringCount(int32_t v) { IsAddition(1); return AddRec()->BlockMtdStringCount = v; }
  double ModelDensity() const { return AddRec()->ModelDensity; }
  double ModelDensity(double v) { IsAddition(1); return AddRec()->ModelDensity = v; }
  int BlockMtdCount() const { return BlockMtdColumnCount() * BlockMtdStringCount(); }
  int NonZeroBlockMtdCount() const { return nonZero_; }
  MTDBLOCKDESC* BlockDescAdd() { return blocks_.empty() ? nullptr : blocks_.data(); }
  int IsBlockDescAdd() const { return blocksChanged_; }
  int IsBlockDescAdd(int v) { return blocksChanged_ = v; }
  MTDCODEDESC* CodeDesc() { return codes_.empty() ? nullptr : codes_.data(); }
  int IsCodeDesc() const { return codesChanged_; }
  int IsCodeDesc(int v) { return codesChanged_ = v; }
  int BlockMtdSide() const { return BlockHeight() / 8; }
  double BlockMtdSideMeter() const { return BlockMtdSide() * MeterInElement(); }
  // The buffer and the changed flag of the current pool slot (null and 0
  // without a pool).
  char* BitsMtd() { return slots_.empty() ? nullptr : slots_[size_t(current_)].buffer.get(); }
  int IsDirtyMtd() const { return slots_.empty() ? 0 : slots_[size_t(current_)].changed; }
  int IsDirtyMtd(int v) { return slots_.empty() ? 0 : slots_[size_t(current_)].changed = v; }
  uint32_t CodeColor(int i);
  uint32_t CodeColor(int i, uint32_t colour);
  int32_t CodePointCount(int i);
  int32_t CodePointCount(int i, int32_t count);
  int32_t CodeFlag(int i);
  int32_t CodeFlag(int i, int32_t flag);
  const char* CodeName(int i);
  // Copies at most 32 bytes (60040 for null).
  const char* CodeName(int i, const char* name);

  // ---- heights (kst_mtd_height.cpp) ----
  // The height in metres at a plane point: the nearest point of each of
  // eight 45-degree sectors within the radius sqrt(32 / ModelDensity),
  // their inverse-distance mean (equal heights once, at the nearer
  // distance); a point within 5 mm gives its own height; with nothing in
  // reach the radius doubles while it stays below the model's longer side.
  // 1 with the height, else 0 and -111111 (60006 closed, 60005 no points).
  int GetPlaneMtdHeight(double& height, double x, double y);
  // One search with the current radius: the height or -111111.
  double CalculateMtdHeightMethod1(double x, double y);
  int InitiationForMethod1();
  double SetCircleRadius();
  void ClearCalculateVariablesMethod1();
  double CalculateMethod1();
  void BlockProcessingMethod1(int row, int column, int count);
  double CircleRadius() const { return radius_; }
  double InitialCircleRadius() const { return initialRadius_; }

 private:
  struct Slot {
    std::unique_ptr<char[]> buffer;
    int32_t index = -1;
    int32_t row = 0, column = 0;
    int32_t changed = 0, stamp = 0;
  };
  RMFADDITION* AddRec() const { return const_cast<TMtd*>(this)->Addition(); }
  // Record bytes of the file's format (16 with 60001 without a layer
  // section).
  int RecordSize();
  bool InBlockGrid(int row, int column) const {
    return row >= 0 && column >= 0 && row < BlockMtdStringCount() && column < BlockMtdColumnCount();
  }
  MTDBLOCKDESC* Block(int index);
  MTDCODEDESC* Code(int i);
  void Touch(int slot);
  int FindSlotMtd(int index) const;
  // The least recently used slot, its changed block written first; -1
  // when that write failed.
  int VictimSlotMtd();
  char* SlotBuffer(int slot);
  // Encodes metres into a record's millimetres: false when a value is not
  // a number or does not fit.
  bool EncodePoint(double x, double y, double z, int32_t out[3]);
  // The checks of the tables read at opening: 0 or the error code.
  int CheckTables();
  int PlaceOfPoint(double x, double y, int& row, int& column);
  int WriteTable(uint32_t offset, int32_t length, const void* data);
  int CreatePoints(const char16_t* name, BUILDMTL* build, int maxBlockPoints, const int* capacities,
                   const MTRPROJECTIONDATA* projection);

  std::vector<MTDBLOCKDESC> blocks_;
  std::vector<MTDCODEDESC> codes_;
  std::vector<Slot> slots_;
  int64_t bufferBytes_ = 0;
  int current_ = 0;
  int counter_ = 0;
  int blocksChanged_ = 0;
  int codesChanged_ = 0;
  int nonZero_ = 0;

  // The height search.
  double queryX_ = 0, queryY_ = 0;
  double result_ = -111111.0;
  int exact_ = 0;
  double north_ = 0, west_ = 0, south_ = 0, east_ = 0;
  double initialRadius_ = -1.0;
  double radius_ = -1.0;
  double sectorDistance_[8] = {};
  double sectorHeight_[8] = {};
};

}  // namespace kst

#endif
