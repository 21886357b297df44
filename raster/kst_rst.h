// TRst: a raster layer on the block container file ("RSW", or "RSWT" whose
// elements live in a TIFF beside it), with its chain of reduced copies kept
// in the same file (each level four times coarser than the one above) and
// the rule that every change of a shared attribute is carried into them.
//
// Results follow the container's rule: 0 on failure with the code in
// Error() (60001 memory, 60003 read, 60005 format, 60006 no file, 60040
// arguments). Plane coordinates are metres (X north, Y east); element
// coordinates are X column, Y row from the top.
#ifndef KST_RASTER_RST_H
#define KST_RASTER_RST_H

#include <cstdint>

#include "raster/kst_rmf.h"
#include "raster/kst_rmf_server.h"

namespace kst {

class TObjectInfo;

// A block image in memory: data, width and height in elements, bytes per
// row and bits per element.
struct BLOCKPOSITION {
  char* Data;
  int32_t Width;
  int32_t Height;
  int32_t BytesPerRow;
  int32_t Bits;
};

class KST_EXPORT TRst : public TRmf {
 public:
  // The longest chain of reduced copies followed: a file claiming more
  // levels (or levels whose offsets do not grow) is read no further.
  static constexpr int kMaxDuplicateDepth = 16;

  // ---- Construction and files ----
  // A reduced copy of parent (null: an empty main raster).
  explicit TRst(TRst* parent = nullptr);
  TRst(const char16_t* name, int width, int height, int bits, const COLORREF* palette, double scale,
       double precision);
  TRst(const char16_t* name, uint32_t mode);
  ~TRst();
  TRst(const TRst&) = delete;
  TRst& operator=(const TRst&) = delete;

  // Opens a raster file: 1, or 0 (60005 for another label, such as a
  // height matrix's, with the object left closed). An asleep server raster
  // answers 1.
  int Open(const char16_t* name, uint32_t mode = 0);
  // A new raster (scale and precision of 0 or less taken as 1; a 1-bit
  // raster gets PseudoCode 1): 1, or 0 (60006 for the name of a file held
  // open in the shared list, which is left as it is).
  int Create(const char16_t* name, int width, int height, int bits, const COLORREF* palette, double scale,
             double precision);
  int Create(const char16_t* name, int width, int height, int bits, const COLORREF* palette, double scale,
             double precision, double metersX, double metersY, const DOUBLEPOINT* location);
  int CreateEx(const char16_t* name, int width, int height, int bits, const COLORREF* palette, double metersX,
               double metersY, const DOUBLEPOINT* location);
  // Saves, brings the reduced copies in step when the header was
  // rewritten, destroys the copy objects and closes the container.
  void Close();

  // ---- Attribute setters (each ends with SaveDuplicates when the raster
  // has reduced copies; a failing synchronisation gives 0, the raster's
  // own change kept) ----
  double Scale(double scale);
  double Precision(double precision);
  // Metres per element northwards (X) and eastwards (Y); below 1e-6: 0.0,
  // nothing changed.
  double MeterInElementX(double value);
  double MeterInElementY(double value);
  int SetParameters(double scale, double precision, double metersX, double metersY);
  double LocationX(double x);
  double LocationY(double y);
  int Negative(int flag);
  int SetMask(TDataEdit* mask);
  int ShowByMask(int on);
  int ShowByBorder(int on);
  // A border in element units; defer 1 only marks it for the copies.
  int SetBorder(TDataEdit* border, int defer);
  int DeleteBorder();
  // 0xFFFFFFFF clears the transparent colour; the stored colour.
  uint32_t SetRstTransparentColor(uint32_t colour);

  // ---- Readers ----
  double Scale() const { return TRmf::Scale(); }
  double Precision() const { return TRmf::Precision(); }
  double MeterInElementX() const { return TRmf::MeterInElementX(); }
  double MeterInElementY() const { return TRmf::MeterInElementY(); }
  double LocationX() const { return TRmf::LocationX(); }
  double LocationY() const { return TRmf::LocationY(); }
  int Location() const { return GetHeaderConst().LocationGiven; }
  int Location(int v) {
    IsHeader(1);
    return GetHeader()->LocationGiven = uint8_t(v);
  }
  int Negative() const { return TRmf::Negative(); }
  uint32_t GetRstTransparentColor() const;
  // The border when its first contour has a point (null otherwise); for a
  // TIFF-backed raster a copy of its TIFF's clip frame.
  TDataEdit* GetRstBorder();
  // The border as plane contours of the object (frame: the raster's plane
  // frame, X1 and Y1 used): 1, or 0 without object or border.
  int GetRstBorderObject(const DFRAME& frame, TObjectInfo* object);
  TRst* GetRstDuplicate() { return Child() ? Child() : this; }
  TRst* Child() const { return static_cast<TRst*>(Next()); }

  // ---- Element data ----
  int WriteBlock(int row, int column, const char* data, int length);
  int PutBlockByMask(int row, int column, const char* mask, int maskLength, int maskWidth, int maskHeight,
                     int value);
  // Three planes (width x height bytes each) of the palette's red, green
  // and blue parts of an 8-bit raster's window; outside the raster 0.
  // 1, or 0 (60006 no file, 60040 null plane, other depth, empty window).
  int GetFrameRGB(char* red, char* green, char* blue, int column, int row, int width, int height);
  // The palette colour of the element at a plane point (0 beyond 255).
  int GetPlanePointColor(int& value, double x, double y);

  // ---- Server reads of the TIFF (-101) and its overview (-102) ----
  int64_t GetSizeEx(int part) const;
  int ReadServer(int64_t offset, char* buffer, int size, int part);
  RMFTIFFINFO& TiffInfo() { return tiffInfo_; }

  // ---- Reduced copies (kst_rst_duplicate.cpp) ----
  // The object to draw at level 0..3: the deepest level not deeper than
  // asked that exists or can be built (the raster itself at worst).
  TRst* GetRstClass(int level, TPaintControl* paint);
  // Builds level 1 afresh (over an old chain that ends the file, else at
  // the end) and fills it: 1, or 0.
  int CreateDuplicate(TPaintControl* paint, int defer);
  int CreateDuplicate(int width, int height, int bits, double scale, double precision, double metersX,
                      double metersY, const DOUBLEPOINT* location, int compression, int quality);
  int CreateDuplicateHeader(uint64_t position, int width, int height, int bits, double scale, double precision,
                            double metersX, double metersY, const DOUBLEPOINT* location, int factor,
                            int compression, int quality);
  int CreateDuplicateImage(TPaintControl* paint, int defer);
  // Level-1 block rows [first, end) from this raster's blocks, with the
  // given compressor and buffers (null: own buffers). 1, or 0.
  int BuildDuplicateRows(int first, int end, TPaintControl* paint);
  // The number of source blocks (0..16) reduced into the target.
  int PutDuplicateBlock(int row, int column, BLOCKPOSITION& target, char* source, int sourceSize, char* packed,
                        int packedSize, TCompress* compressor);
  int PutDuplicateBlockFrame(int rowOffset, int columnOffset, BLOCKPOSITION& target, const BLOCKPOSITION& source);
  // The reduction of PutDuplicateBlockFrame over rows x columns target
  // cells from (rowOffset, columnOffset), the first cell's window at source
  // element (sourceRow, sourceColumn). 1, or 0 when the first cell lies
  // outside the source.
  int PutDuplicateCells(int rowOffset, int columnOffset, int rows, int columns, int sourceRow, int sourceColumn,
                        BLOCKPOSITION& target, const BLOCKPOSITION& source);
  // 1 a value, 0 a cell outside the block, -1 a cell without a value.
  int GetRect4x4Color(int row, int column, const BLOCKPOSITION& source, int& value) const;
  int GetRect4x4Color4(int row, int column, const BLOCKPOSITION& source, int& value) const;
  int GetRect4x4Color1(int row, int column, const BLOCKPOSITION& source, int& value) const;
  int ReadDuplicate(uint32_t position, int factor);
  int GetDuplicatesCount();
  int UpdateDuplicates(TPaintControl* paint);
  int UpdateDuplicate(int first, TPaintControl* paint);
  int UpdateDuplicateAsBlock(int row, int column, TPaintControl* paint);
  int IsCopyLoaded() const { return copyLoaded_; }
  // The worker threads that may build level 1 beside the caller (0..4;
  // 4 by default). The split of block rows is fixed by the level's height.
  static void SetDuplicateWorkers(int count);
  static int GetDuplicateWorkers();
  // Level-1 block row ranges of the workers for R block rows: filled
  // pairs (first, end) and the count of workers; the caller takes the rest.
  static int DuplicateRowSplit(int rows, int (*ranges)[2]);

  // ---- Keeping reduced copies in step (kst_rst_sync.cpp) ----
  // Carries scale, precision, element sizes, location, negative flag,
  // transparency, border (scaled), mask (reduced) and show flags into every
  // chained level and writes them; rebuilds the level-1 block of a block
  // changed by PutBlockByMask. Without copies: Save(force).
  int SaveDuplicates(int force);
  int IsBorderChanged() const { return borderChanged_; }
  int IsMaskChanged() const { return maskChanged_; }

 private:
  // The level positions of the chain from this object's DuplicateOffset,
  // checked: each later than the one before, within the file and at most
  // kMaxDuplicateDepth.
  bool NextLevelPosition(uint32_t previous, uint32_t next) const;
  void DestroyChild();
  TRst* MakeChild();
  const RMFHEADER& GetHeaderConst() const { return const_cast<TRst*>(this)->GetHeader()[0]; }
  int Synchronise();
  bool HeldByList(const char16_t* name);
  // The TIFF lengths and stamps of a TIFF-backed server raster, and its
  // local TIFF and overview caches; a server error is reported and the
  // opening goes on.
  void OpenServerTiff();
  // Opens the TIFF companion of a TIFF-backed raster (its stored extension
  // beside the raster, or the server raster's own name); 0 when it fails.
  int OpenTiff();

  int blockChanged_ = 0;
  int changedRow_ = 0;
  int changedColumn_ = 0;
  int borderChanged_ = 0;
  int copyLoaded_ = 0;
  int maskChanged_ = 0;
  RMFTIFFINFO tiffInfo_{};
  TDataEdit tifFrame_;
};

}  // namespace kst

#endif
