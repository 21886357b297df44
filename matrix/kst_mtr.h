// TMtr: an open height matrix ("MTW"), quality matrix ("MTQ") or height
// matrix fed from a tile store ("MTWS") over the block container file
// (TRmf): creation from a BUILDMTW record, opening, the height unit, single
// height writes, scans along a direction, heights at plane points by four
// methods (kst_mtr_height.cpp), and the reduced copies kept in the same file
// with their levels and refresh (kst_mtr_duplicate.cpp).
//
// Heights cross this interface in metres; -111111 means no height. Stored
// values are in the matrix unit (Measure: 0 metre, 1 decimetre, 2
// centimetre, 3 millimetre). An element at or below PseudoCode has no value.
// 1-byte elements are unsigned (0..255), 2- and 4-byte ones signed, 8-byte
// ones doubles. Rows count from the northern row, columns from the western
// column; plane X grows north, Y east.
//
// Results: 0 on failure with the code in Error() (60001 memory, 60002 no
// disk room, 60003 read, 60004 write, 60005 format or position, 60006 not
// open, 60040 arguments). One thread at a time per object; the element
// reads take the container's block lock.
#ifndef KST_MATRIX_MTR_H
#define KST_MATRIX_MTR_H

#include <cstdint>
#include <functional>

#include "kstdefs.h"
#include "kstmap/mtr.h"
#include "kstmap/rmf.h"
#include "raster/kst_rmf.h"
#include "raster/kst_rst.h"

namespace kst {

class TPaintControl;

// The creation record, declared for the C interface in kstmap/mtr.h.
using ::BUILDMTW;

class KST_EXPORT TMtr : public TRmf {
 public:
  // The longest chain of reduced copies followed in a file.
  static constexpr int kMaxDuplicateDepth = 16;

  // ---- Construction and files (kst_mtr.cpp) ----
  // An empty matrix; with a parent a reduced-copy object sharing the
  // parent's file (linked as the parent's first copy by the caller).
  explicit TMtr(TMtr* parent = nullptr);
  // Empty, then Open(name, mode); the caller checks IsActive().
  TMtr(const char16_t* name, uint32_t mode);
  // Destroys the chain of copy objects, then the container part.
  ~TMtr();
  TMtr(const TMtr&) = delete;
  TMtr& operator=(const TMtr&) = delete;

  // A height matrix from the record (Scale below 1 is raised to 1 in it)
  // and optional projection data; left open for writing. 1, or 0 (60040 a
  // record rule broken or projection data not 128 long, the new file then
  // removed; 60002 no room; container codes).
  int Create(const char16_t* name, BUILDMTW* build, const MTRPROJECTIONDATA* projection);
  // A quality matrix with min(count, 256) palette colours (0 or less: no
  // palette); the free-space check always runs. 1, or 0 (60040 nulls).
  int CreateMtqFileEx(const char16_t* name, BUILDMTW* build, const MTRPROJECTIONDATA* projection,
                      const COLORREF* colours, int count);
  // Opens an "MTW", "MTQ" or "MTWS" file with its tables. 1 (also for an
  // asleep server file), or 0 (60005 another kind, the file closed).
  int Open(const char16_t* name, uint32_t mode = 0);
  // Saves, refreshes the stored copies when the header was rewritten,
  // drops the copy objects and closes the file (mode: the container's
  // freeBuffers argument).
  void Close(int mode = 0);

  // The file's lowest and highest stored values in metres (the stored
  // value times the height unit's factor).
  double MinimumHeight() const { return HeightUnitToMeter(Minimum()); }
  double MinHeightMeter() const { return MinimumHeight(); }
  double MaximumHeight() const { return HeightUnitToMeter(Maximum()); }
  double MaxHeightMeter() const { return MaximumHeight(); }

  // ---- Elements (kst_mtr.cpp) ----
  // Writes one height in metres: 8-byte elements the double; others the
  // value in units rounded half away from zero and clamped to the element's
  // range (0..255, -32768..32767, +-2147483392). 1, or 0 (60040 NaN, or an
  // infinite height in 8-byte elements; container codes).
  int PutPointHight(double height, int row, int column);
  // The border in element coordinates; refreshes the stored copies.
  int SetBorder(TDataEdit* border);
  // Show by border on or off, carried to the copies; the container's
  // state, or 0 when the refresh failed.
  int PutShowByBorder(int flag);
  // Widens Minimum and Maximum by the non-empty values of a block of
  // elements (direction 1 rows downwards, -1 upwards).
  int SetFrameRange(const char* elements, int width, int height, int direction);
  int ScanPoint(int row, int column, int direction, int& outRow, int& outColumn, int32_t& value);

  // ---- Heights (kst_mtr_height.cpp) ----
  // The height of one element in metres: 1, or 0 with -111111 (empty,
  // outside or unreadable).
  int GetPoint(double& height, int row, int column, TPaintControl* paint);
  // The height in metres at a plane point: method 1 the element holding
  // the point, 2 triangle, 3 bilinear, 4 bicubic (Catmull-Rom). height is
  // -111111 first; 1 with the height, 0 outside, empty or another method.
  int GetInterpValue(int method, double x, double y, double& height, TPaintControl* paint);
  // Method 2 for every point of a grid (plane X of each row, plane Y of each
  // column), row by row, -111111 where GetInterpValue answers 0; the
  // elements are read once. 0 for bad arguments. Several threads may read
  // grids of one matrix at once. run, when given, is called once with a
  // count of bands of rows and the job of one band, and must run job(i)
  // for every i below the count (in any order, on any threads) before it
  // returns; without it the bands run in order on the caller's thread.
  using BandRunner = std::function<void(size_t count, const std::function<void(size_t)>& job)>;
  int GetTriangleHeights(const double* xs, int rowCount, const double* ys, int columnCount, double* heights,
                         TPaintControl* paint, const BandRunner& run = nullptr);
  // GetTriangleHeights in two steps, for a caller that works each band of
  // rows as soon as it has its heights: Read takes the grid's elements once
  // (their blocks converted on run when given; 0 for bad arguments), Rows
  // then gives any rows of the grid as GetTriangleHeights gives them, and
  // may run on several threads at once. The matrix must outlive the object.
  class TriangleHeights {
   public:
    int Read(TMtr& matrix, const double* xs, int rowCount, const double* ys, int columnCount,
             TPaintControl* paint, const BandRunner& run = nullptr);
    // Rows first .. first + count - 1 (those inside the grid) into
    // heights, row by row; found is scratch of count * columns bytes. Of
    // each row only the columns from fromColumn to before toColumn (-1:
    // the last) are written.
    void Rows(int first, int count, double* heights, uint8_t* found, int fromColumn = 0, int toColumn = -1) const;
    int RowCount() const { return grid_.RowCount(); }
    int ColumnCount() const { return grid_.ColumnCount(); }

   private:
    const TMtr* matrix_ = nullptr;
    TRmfTriangleGrid grid_;
  };
  // Method 3: interior blend in units, edge band in metres (see .cpp).
  int GetBilinearValue(double x, double y, double& value, TPaintControl* paint);
  // Method 4, in metres.
  int GetBicubicValue(double x, double y, double& value, TPaintControl* paint);

  // ---- Reduced copies (kst_mtr_duplicate.cpp) ----
  // The first reduced copy object (null until read or built) and the parent.
  TMtr* Child() const { return static_cast<TMtr*>(Next()); }
  TMtr* ParentMtr() const { return static_cast<TMtr*>(Parent()); }
  int IsReady() const { return ready_; }
  // On a copy object: its header and tables from the parent's file at an
  // offset. 1, or 0 (60003 short read, 60005 wrong kind or header, 60001).
  int ReadDuplicate(uint32_t offset, int offsetFactor);
  // Builds the first reduced copy (header, then image); update 0 also
  // refreshes the stored copies. 1, or 0 (DuplicateOffset then cleared).
  int CreateDuplicate(TPaintControl* paint, int update);
  int CreateDuplicate(int columns, int rows, int bits, double scale, double precision, double metersX,
                      double metersY, DOUBLEPOINT corner, int compression);
  int CreateDuplicateHeader(uint32_t offset, int columns, int rows, int bits, double scale, double precision,
                            double metersX, double metersY, DOUBLEPOINT corner, int offsetFactor,
                            int compression);
  int CreateDuplicateImage(TPaintControl* paint, int update);
  // Copy block rows [first, end) built from this level's blocks.
  int BuildDuplicateRows(int first, int end, TPaintControl* paint);
  // Count of the source blocks (0..16) reduced into the target block.
  int PutDuplicateBlock(unsigned row, unsigned column, BLOCKPOSITION& target, char* source, unsigned sourceSize,
                        char* packed, unsigned packedSize, TCompress* compressor);
  int PutDuplicateBlockFrame(unsigned rowOffset, unsigned columnOffset, BLOCKPOSITION& target,
                             const BLOCKPOSITION& source);
  int ClearDuplicateBlockFrame(unsigned rowOffset, unsigned columnOffset, BLOCKPOSITION& target);
  // Truncating means of the values above PseudoCode of up to 4 x 4
  // elements at (row, column) of source; PseudoCode when none. 1, or 0 when
  // the start lies outside the block. Bytes are unsigned.
  int GetRect4x4Byte(unsigned row, unsigned column, const BLOCKPOSITION& source, int& value) const;
  int GetRect4x4Short(unsigned row, unsigned column, const BLOCKPOSITION& source, int& value) const;
  int GetRect4x4Int(unsigned row, unsigned column, const BLOCKPOSITION& source, int& value) const;
  int GetRect4x4Double(unsigned row, unsigned column, const BLOCKPOSITION& source, double& value) const;
  // Reduced copies stored in the file (read from it, not from memory).
  int GetDuplicatesCount();
  // Worker threads that may build a copy beside the caller (0..4, 4 by
  // default; 0 builds on the calling thread alone). The split of block
  // rows between them is fixed by the copy's height.
  static void SetDuplicateWorkers(int count);
  static int GetDuplicateWorkers();
  // Copy block row ranges of the workers for R block rows (R = 4: one
  // worker on rows 0-1; R > 4: four workers of R / 5 rows): the count.
  static int DuplicateRowSplit(int rows, int (*ranges)[2]);

  // ---- Levels and refresh (kst_mtr_duplicate.cpp) ----
  // The object of level 0..3, read or built on demand; the matrix itself
  // when a level cannot be had (null for a tile-store copy that cannot be
  // connected).
  TMtr* GetMtrClass(int level, TPaintControl* paint);
  int UpdateDuplicates(TPaintControl* paint);
  int UpdateDuplicate(int level, TPaintControl* paint);
  int UpdateDuplicateAsBlock(int row, int column, TPaintControl* paint);
  // Carries header, border (divided by 4^k) and show state of the full
  // matrix into every stored copy. Without copies: the container's save.
  int SaveDuplicates(int mode);
  int IsBorderChanged() const { return borderChanged_; }
  // A pending refresh of the copy block over one changed block.
  void SetPendingBlock(int row, int column) {
    blockChanged_ = 1;
    changedRow_ = row;
    changedColumn_ = column;
  }

 private:
  TMtr* MakeChild();
  void DestroyChild();
  bool NextLevelPosition(uint32_t previous, uint32_t next);
  // Copies the descriptive fields of level k into its copy.
  void CopyDescription(TMtr& copy) const;
  int SaveDuplicatesFrom(TMtr& main, int mode);

  int ready_ = 0;
  int borderChanged_ = 0;
  int blockChanged_ = 0;
  int changedRow_ = 0;
  int changedColumn_ = 0;
};

// The scan along 16 directions (see kst_mtr.cpp): from the
// start element along direction 0..15 (k x 22.5 degrees counter-clockwise
// from east) to the first element above the empty value. 1 with its place
// and value, 0 otherwise (60006 not open, 60005 start outside or 8-byte
// elements; a direction outside 0..15 sets no code).
KST_EXPORT int mtrScanPoint(TRmf* matrix, int row, int column, int direction, int* outRow, int* outColumn,
                            int32_t* value);
// Minimum and Maximum in metres; ElementSize / 8.
KST_EXPORT double mtrMinimumHeight(TRmf* matrix);
KST_EXPORT double mtrMinHeightMeter(TRmf* matrix);
KST_EXPORT double mtrMaximumHeight(TRmf* matrix);
KST_EXPORT double mtrMaxHeightMeter(TRmf* matrix);
KST_EXPORT int mtrElementSizeBytes(TRmf* matrix);

}  // namespace kst

#endif
