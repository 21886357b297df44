// TRmf: one open image of a block container file of rasters and matrices
// (the main image or one reduced copy): its header, addition, palette,
// block table, block flags, border, mask, value limits and coordinate
// system, their creation, opening (local, map-server, "WCS#", ".REF "
// redirection and SQLite-backed files), saving and closing, and the byte
// layer under them in the three offset schemes (kst_rmf_format.h).
//
// Results follow the library's rule: 0 on failure with the error code in
// Error() (60001 memory, 60003 read, 60004 write, 60005 format, 60006 open,
// 60040 arguments), non-zero on success. The object is used by one thread at
// a time; every positioned transfer of all images of one file holds the file
// lock of the main image.
#ifndef KST_RASTER_RMF_H
#define KST_RASTER_RMF_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geodesy/kst_datum.h"
#include "geodesy/kst_translate.h"
#include "kstdefs.h"
#include "kstmap/rmf.h"
#include "kstmap/rmfblocks.h"
#include "objects/kst_dataedit.h"
#include "platform/kst_large_memory.h"
#include "platform/kst_sync.h"
#include "raster/kst_compress.h"
#include "raster/kst_rmf_cache.h"
#include "raster/kst_rmf_decoded.h"
#include "raster/kst_rmf_format.h"
#include "render/kst_block_source.h"
#include "vectormap/kst_mapstorage.h"

namespace kst {

class TPaintControl;
class TTif;
struct RMFSHOWSTATE;

// Receives every section write of a container file (section identifier of
// kst_rmf_format.h, offset in offset units, bytes) before it is made.
using RmfWriteObserver = void (*)(void* context, int section, uint32_t offset, int length);

class TRmfTriangleGrid;

class KST_EXPORT TRmf : public TAdjustStorage, public TBlockSource {
 public:
  // ---- Construction and creation ----
  // An empty object: no file, unit factors 1, print flag 1.
  TRmf();
  // A reduced copy of parent: its file handles, big flag, server handles and
  // name; level one more than the parent's. The owner links it (Parent,
  // Next).
  explicit TRmf(TRmf* parent);
  // Create(name, width, height, bits, scale / precision, 0, scale, palette)
  // with scale and precision of 0 or less taken as 1; empty on failure.
  TRmf(const char16_t* name, int width, int height, int bits, const COLORREF* palette, double scale,
       double precision);
  // Create(name, header, addition, palette); empty on failure.
  TRmf(const char16_t* name, const RMFHEADER* header, const RMFADDITION* addition, const COLORREF* palette);
  ~TRmf();
  TRmf(const TRmf&) = delete;
  TRmf& operator=(const TRmf&) = delete;

  // Replaces any file of that name by an empty one opened for reading and
  // writing (share mode 0) and resets the object: version 0x200, palette and
  // addition lengths set; nothing is written yet. 1, or 0 (60006).
  int Create(const char16_t* name);
  // A new image of width x height elements of bits each (1, 4, 8, 16, 24,
  // 32, 64), metres per element (at least 0.001), metres per element along X
  // when above 1e-6, scale denominator (at least 1) and palette (8, 64 or
  // 1024 bytes for 1, 4 and 8 bits; may be null); every section is written.
  // 1, or 0 (60005 sizes, 60004 no room or a failed write, 60001 memory).
  int Create(const char16_t* name, int width, int height, int bits, double metersInElement, double metersX,
             double scale, const COLORREF* palette);
  // A new image from a caller's header, addition (may be null) and palette
  // (PaletteLength bytes, may be null); 0 with 60005 for null name or header
  // or a block grid that does not cover the image.
  int Create(const char16_t* name, const RMFHEADER* header, const RMFADDITION* addition, const COLORREF* palette);
  // A new image from element sizes in metres (along X and Y), with a scale
  // and precision derived when not given and an optional south-west origin.
  int CreateGeo(const char16_t* name, int width, int height, int bits, const COLORREF* palette, double scale,
                double precision, double metersX, double metersY, const DOUBLEPOINT* origin);

  // ---- Opening and closing ----
  // Opens a file (mode 0x80000000 read only; anything else tries read and
  // write first), follows a ".REF " redirection and reads the header. share
  // 0 becomes 1 while the process-wide exclusive access is on, else 3.
  // 1, or 0 (60006 open, 60003 read, 60005 header).
  int Open(const char16_t* name, uint32_t mode = 0, int share = 0);
  // 1 when a file is open with the label given, at least a header long and
  // its block grid covers the image; else 0 (60005; 60006 without a file).
  int Verify(uint32_t label);
  // Writes the marked parts (all with force 1) in the order palette, block
  // table, block flags, border, mask, top diapason, addition, header; the
  // next reduced copy first. 1 when nothing was written, -1 when something
  // was, 0 for a file without write access or when a write failed.
  int Save(int force);
  // Saves, closes the file (the main image only) and clears the state;
  // freeBuffers 1 frees the tables too.
  void Close(int freeBuffers = 1);
  void UpdateFileHandle(TRmf* parent);
  int IsRmfSleep() const { return alias_ == -1 ? 1 : 0; }
  // The update time: the server's for a server file, the last-write time
  // (UTC) of a local file. 1, or 0 (60006 without a file).
  int GetSystemTime(SYSTEMTIME& time);
  // 1 when the data changed since opening, 0 when not (also when another
  // user keeps adjustment hidden for the whole bounded wait), -2 when the
  // server failed.
  int AdjustData(int wait);
  // 1 when the disk of path has room for the estimated length of the open
  // file's image (or when free space cannot be learned); 0 otherwise.
  int DiskFreeSpace(const char16_t* path);
  int DiskFreeSpace(const char* path);
  // Estimated length in bytes of a new file; 0 with 60005 for non-positive
  // sizes or an unsupported width.
  double CalculationFileLength(int width, int height, int bits);
  // Stores the height unit (0 metre, 1 decimetre, 2 centimetre, 3
  // millimetre) with its factors; 0 with 60040 for any other code.
  int Measure(int unit);
  // "MTWS" matrices: a tile-store connection two zoom levels above the
  // parent's, and a block table that reads every block raw from it.
  int CreateSQLiteDuplicateConnect(intptr_t parentConnection);
  int WriteSQLiteBlockDesc();

  // ---- Byte layer ----
  // Bytes read at an offset (offset units), 0 on failure (60003).
  int ReadFile(uint32_t offset, void* buffer, int length, int section);
  // Bytes written, 0 on failure (60004; a server or read-only file: 0).
  int WriteFile(uint32_t offset, const void* data, int length);
  // The file and byte position of an offset: the RMF file or the
  // additional file (opened or created when needed); 0 for an invalid offset.
  HANDLE OffsetFile(uint32_t offset, uint64_t* position);
  // Converts a stored offset to a byte position in place: 1 RMF file, -1
  // additional file, 0 invalid.
  int GetOffset(uint64_t& offset) const;
  // Where new records go, in offset units.
  uint32_t FactorFileLength();
  // The RMF file's length: bytes, or 256-byte units rounded up in big files.
  uint32_t FileLength();
  // Total length in bytes (with the additional file as last written).
  int64_t LongFileLength();
  int NameOfAdditionalFile(char16_t* buffer, int bufferBytes) const;
  int OpenAdditionalFile(const char16_t* name);
  int CreateAdditionalFile(const char16_t* name);
  int ReadFileAdd(uint64_t position, void* buffer, int length);
  int WriteFileAdd(uint64_t position, const void* data, int length);

  // ---- Sections ----
  int ReadHeader(uint64_t offset, int offsetFactor);
  int ReadPalette();
  int ReadBlockDesc();
  // The header's block grid is one the format holds and covers the image.
  bool GridIsSound() const;
  // The block table the header describes lies within the file: checked
  // before a table of the header's block count is allocated.
  bool BlockTableInFile();
  int ReadBlockFlags();
  int ReadBorder();
  int ReadMask();
  int ReadTopDiapason();
  int ReadAddition();
  int WriteHeader();
  int WritePalette();
  int WriteBlockDesc();
  int WriteBlockFlags();
  int WriteBorder();
  int WriteMask();
  int WriteTopDiapason();
  int WriteAddition();
  // Receives every section write (null: none).
  void SetWriteObserver(RmfWriteObserver observer, void* context) {
    observer_ = observer;
    observerContext_ = context;
  }

  // ---- Coordinate system ----
  int GetProjectionData(MTRPROJECTIONDATA* data);
  // Stores the caller's record into header and addition and sets up the
  // coordinate system; returns IsGeo (0 for null).
  int SetProjectionData(const MTRPROJECTIONDATA* data);
  int GetRegister(MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid, int* kind,
                  LOCALTRANSFORM* local);
  int SetRegister(const MAPREGISTEREX* reg, const DATUMPARAM* datum, const ELLIPSOIDPARAM* ellipsoid, int kind,
                  const LOCALTRANSFORM* local);
  int SetProjection();
  int CheckNeedTranslate(TTranslate* translate);
  const ELLIPSOIDPARAM* EllipsoidParam(const ELLIPSOIDPARAM* param);
  const DATUMPARAM* DatumParam(const DATUMPARAM* param);
  const ELLIPSOIDPARAM* EllipsoidParam() const { return &add_.EllipsoidParam; }
  const DATUMPARAM* DatumParam() const { return &add_.DatumParam; }
  int EllipsoideKind() const { return add_.EllipsoideKind; }
  int EllipsoideKind(int v) { IsAddition(1); return add_.EllipsoideKind = v; }
  int HeightSystem() const { return add_.HeightSystem; }
  int HeightSystem(int v) { IsAddition(1); return add_.HeightSystem = v; }
  int CoordinateSystem() const { return add_.CoordinateSystem; }
  int CoordinateSystem(int v) { IsAddition(1); return add_.CoordinateSystem = v; }
  int ZoneNumber() const { return add_.ZoneNumber; }
  int ZoneNumber(int v) { IsAddition(1); return add_.ZoneNumber = v; }
  TTranslateRule& GetTranslateRule() { return rule_; }

  // ---- Border and mask (element coordinates: X column, Y row) ----
  int SetBorder(TDataEdit* edit);
  int SetBorderDouble(TDataEdit* edit);
  int DeleteBorder();
  int ShowByBorder(int on);
  int GetShowByBorder();
  // Rebuilds any border as a 32-bit integer metric with the same contours.
  static int CreateBorderLong(TDataEdit& source, TDataEdit& target);
  // Flags of every block from the border (0 outside, 1 inside, 2 crossed).
  int ComputeBlockFlags();
  int SetMask(TDataEdit* edit);
  int DeleteMask();
  int ShowByMask(int on);
  int GetShowByMask();

  // ---- Colours, limits and names ----
  const COLORREF* Palette(const COLORREF* colours, int count);
  int GetInvisibleColors(char* flags, int count);
  int SetInvisibleColors(const char* flags, int count);
  int GetVisibleColors(char* flags, int count);
  int SetVisibleColors(const char* flags, int count);
  COLORREF GetTransperentColor() const;
  int SetTopDiapason(const double* values, int count);
  int GetMtqNames(char16_t* value, int valueBytes, char16_t* unit, int unitBytes);
  int GetMtqValueName(char16_t* value, int bytes) { return GetMtqNames(value, bytes, nullptr, 0); }
  int GetMtqUnitName(char16_t* unit, int bytes) { return GetMtqNames(nullptr, 0, unit, bytes); }
  int SetMtqNames(const char16_t* value, const char16_t* unit);
  int SetMtqValueName(const char16_t* value) { return SetMtqNames(value, nullptr); }
  int SetMtqUnitName(const char16_t* unit) { return SetMtqNames(nullptr, unit); }

  // ---- Header fields (setters mark the header changed) ----
  uint32_t Label() const { return h_.Label; }
  uint32_t Label(uint32_t v) { return h_.Label = v; }
  uint32_t Version() const { return h_.Version; }
  uint32_t Version(uint32_t v) { return Head(h_.Version = v); }
  uint32_t Length() const { return h_.Length; }
  uint32_t Length(uint32_t v) { return Head(h_.Length = v); }
  uint32_t DuplicateOffset() const { return h_.DuplicateOffset; }
  uint32_t DuplicateOffset(uint32_t v) { return Head(h_.DuplicateOffset = v); }
  uint32_t UserLabel() const { return h_.UserLabel; }
  uint32_t UserLabel(uint32_t v) { return Head(h_.UserLabel = v); }
  const char* UserName() const { return h_.UserName; }
  const char* UserName(const char* name);
  int32_t ElementSize() const { return h_.ElementSize; }
  int32_t ElementSize(int32_t v) { return Head(h_.ElementSize = v); }
  int32_t Height() const { return h_.Height; }
  int32_t Height(int32_t v) { return Head(h_.Height = v); }
  int32_t Width() const { return h_.Width; }
  int32_t Width(int32_t v) { return Head(h_.Width = v); }
  int32_t BlockColumnCount() const { return h_.BlockColumnCount; }
  int32_t BlockColumnCount(int32_t v) { return Head(h_.BlockColumnCount = v); }
  int32_t BlockStringCount() const { return h_.BlockStringCount; }
  int32_t BlockStringCount(int32_t v) { return Head(h_.BlockStringCount = v); }
  int32_t BlockHeight() const { return h_.BlockHeight; }
  int32_t BlockHeight(int32_t v) { return Head(h_.BlockHeight = v); }
  int32_t BlockWidth() const { return h_.BlockWidth; }
  int32_t BlockWidth(int32_t v) { return Head(h_.BlockWidth = v); }
  uint32_t CutBlockHeight() const { return uint32_t(h_.CutBlockHeight); }
  uint32_t CutBlockHeight(uint32_t v) { return Head(uint32_t(h_.CutBlockHeight = int32_t(v))); }
  uint32_t CutBlockWidth() const { return uint32_t(h_.CutBlockWidth); }
  uint32_t CutBlockWidth(uint32_t v) { return Head(uint32_t(h_.CutBlockWidth = int32_t(v))); }
  uint32_t BorderOffset() const { return h_.BorderOffset; }
  uint32_t BorderOffset(uint32_t v) { isBorder_ = 1; return Head(h_.BorderOffset = v); }
  uint32_t BorderLength() const { return uint32_t(h_.BorderLength); }
  uint32_t BorderLength(uint32_t v) { isBorder_ = 1; return Head(uint32_t(h_.BorderLength = int32_t(v))); }
  uint32_t PaletteOffset() const { return h_.PaletteOffset; }
  uint32_t PaletteOffset(uint32_t v) { isPalette_ = 1; return Head(h_.PaletteOffset = v); }
  uint32_t PaletteLength() const { return uint32_t(h_.PaletteLength); }
  uint32_t PaletteLength(uint32_t v) { isPalette_ = 1; return Head(uint32_t(h_.PaletteLength = int32_t(v))); }
  uint32_t BlockDescOffset() const { return h_.BlockDescOffset; }
  uint32_t BlockDescOffset(uint32_t v) { isBlockDesc_ = 1; return Head(h_.BlockDescOffset = v); }
  uint32_t BlockDescLength() const { return uint32_t(h_.BlockDescLength); }
  uint32_t BlockDescLength(uint32_t v) { isBlockDesc_ = 1; return Head(uint32_t(h_.BlockDescLength = int32_t(v))); }
  uint32_t BlockFlagsOffset() const { return h_.BlockFlagsOffset; }
  uint32_t BlockFlagsOffset(uint32_t v) { isBlockFlags_ = 1; return Head(h_.BlockFlagsOffset = v); }
  uint32_t BlockFlagsLength() const { return uint32_t(h_.BlockFlagsLength); }
  uint32_t BlockFlagsLength(uint32_t v) { isBlockFlags_ = 1; return Head(uint32_t(h_.BlockFlagsLength = int32_t(v))); }
  uint32_t CompressDataOffset() const { return h_.CompressDataOffset; }
  uint32_t CompressDataOffset(uint32_t v) { return Head(h_.CompressDataOffset = v); }
  uint32_t CompressDataLength() const { return uint32_t(h_.CompressDataLength); }
  uint32_t CompressDataLength(uint32_t v) { return Head(uint32_t(h_.CompressDataLength = int32_t(v))); }
  uint32_t CompressDataCount() const { return uint32_t(h_.CompressDataCount); }
  uint32_t CompressDataCount(uint32_t v) { return Head(uint32_t(h_.CompressDataCount = int32_t(v))); }
  uint32_t AdditionOffset() const { return h_.AdditionOffset; }
  uint32_t AdditionOffset(uint32_t v) { isAddition_ = 1; return Head(h_.AdditionOffset = v); }
  uint32_t AdditionLength() const { return uint32_t(h_.AdditionLength); }
  uint32_t AdditionLength(uint32_t v) { isAddition_ = 1; return Head(uint32_t(h_.AdditionLength = int32_t(v))); }
  int32_t MapType() const { return h_.MapType; }
  int32_t MapType(int32_t v) { return Head(h_.MapType = v); }
  int32_t ProjectionType() const { return h_.ProjectionType; }
  int32_t ProjectionType(int32_t v) { return Head(h_.ProjectionType = v); }
  int32_t GetEPSGCode() const { return h_.EPSGCode; }
  int32_t SetEPSGCode(int32_t v) { return h_.EPSGCode = v; }
  double Scale() const { return h_.Scale < 1.0 ? 1.0 : h_.Scale; }
  double Scale(double v) { return Head(h_.Scale = v < 1.0 ? 1.0 : v); }
  double Precision() const { return h_.Precision < 1.0 ? 1.0 : h_.Precision; }
  double Precision(double v) { return Head(h_.Precision = v < 1.0 ? 1.0 : v); }
  double MeterInElement() const { return h_.MeterInElement; }
  double MeterInElement(double v) { return Head(h_.MeterInElement = v); }
  double LocationX() const { return h_.LocationX; }
  double LocationX(double v) { h_.LocationGiven = 1; return Head(h_.LocationX = v); }
  double LocationY() const { return h_.LocationY; }
  double LocationY(double v) { h_.LocationGiven = 1; return Head(h_.LocationY = v); }
  double FirstMainParallel() const { return h_.FirstMainParallel; }
  double FirstMainParallel(double v) { return Head(h_.FirstMainParallel = v); }
  double SecondMainParallel() const { return h_.SecondMainParallel; }
  double SecondMainParallel(double v) { return Head(h_.SecondMainParallel = v); }
  double AxisMeridian() const { return h_.AxisMeridian; }
  double AxisMeridian(double v) { return Head(h_.AxisMeridian = v); }
  double MainPointParallel() const { return h_.MainPointParallel; }
  double MainPointParallel(double v) { return Head(h_.MainPointParallel = v); }
  int CompressNumber() const { return h_.CompressNumber; }
  int CompressNumber(int v) { return Head(h_.CompressNumber = uint8_t(v)); }
  int MaskType() const { return h_.MaskType; }
  int MaskType(int v) { return Head(h_.MaskType = uint8_t(v)); }
  int MaskStep() const { return h_.MaskStep; }
  int MaskStep(int v) { return Head(h_.MaskStep = uint8_t(v)); }
  void SetMask(int type, int step) {
    h_.MaskType = uint8_t(type);
    h_.MaskStep = uint8_t(step);
    isHeader_ = 1;
  }
  int OffsetFactor() const { return h_.OffsetFactor; }
  int GetBright() const { return h_.Bright; }
  int SetBright(int v) { return Head(h_.Bright = int8_t(v)); }
  int GetContrast() const { return h_.Contrast; }
  int SetContrast(int v) { return Head(h_.Contrast = int8_t(v)); }
  int GetGamma() const { return h_.Gamma; }
  int SetGamma(int v) { return Head(h_.Gamma = int8_t(v)); }
  int GetProcessingState() const { return h_.ProcessingState; }
  int SetProcessingState(int v) { return Head(h_.ProcessingState = int8_t(v)); }
  int Negative() const { return h_.Negative; }
  int Negative(int v) { return Head(h_.Negative = uint8_t(v)); }
  int CompressJpegQuality() const { return h_.CompressJpegQuality; }
  int CompressJpegQuality(int v) {
    isAddition_ = 1;
    return h_.CompressJpegQuality = uint8_t(v > 100 ? 100 : v < 0 ? 0 : v);
  }
  const uint8_t* InvisibleColorsBits() const { return h_.InvisibleColorsBits; }
  const uint8_t* InvisibleColorsBits(const uint8_t* bits);
  double Minimum() const { return h_.Minimum; }
  double Minimum(double v) { return Head(h_.Minimum = v); }
  double Maximum() const { return h_.Maximum; }
  double Maximum(double v) { return Head(h_.Maximum = v); }
  double PseudoCode() const { return h_.PseudoCode; }
  double PseudoCode(double v) { return Head(h_.PseudoCode = v); }
  uint32_t GetMeasure() const { return h_.Measure; }
  int MtrType() const { return h_.MtrType; }
  int MtrType(int v) { isHeader_ = 1; h_.MtrType = uint8_t(v); return v; }
  int Method() const { return h_.Method; }
  int Method(int v) { isHeader_ = 1; h_.Method = uint8_t(v); return v; }
  int HeightSuper() const { return h_.HeightSuper; }
  int HeightSuper(int v) { isHeader_ = 1; h_.HeightSuper = uint8_t(v); return v; }
  int Extremum() const { return h_.Extremum; }
  int Extremum(int v) { isHeader_ = 1; h_.Extremum = uint8_t(v); return v; }

  // ---- Addition fields (setters mark the addition changed) ----
  uint32_t MaskOffset() const { return add_.MaskOffset; }
  uint32_t MaskOffset(uint32_t v) { isHeader_ = isMask_ = 1; return Add(add_.MaskOffset = v); }
  uint32_t MaskLength() const { return uint32_t(add_.MaskLength); }
  uint32_t MaskLength(uint32_t v) { isHeader_ = isMask_ = 1; return Add(uint32_t(add_.MaskLength = int32_t(v))); }
  double FalseEasting() const { return add_.FalseEasting; }
  double FalseEasting(double v) { return Add(add_.FalseEasting = v); }
  double FalseNorthing() const { return add_.FalseNorthing; }
  double FalseNorthing(double v) { return Add(add_.FalseNorthing = v); }
  double AbsHeightDifference() const { return add_.AbsHeightDifference; }
  double AbsHeightDifference(double v) { return Add(add_.AbsHeightDifference = v); }
  uint32_t TopDiapasonOffset() const { return add_.TopDiapasonOffset; }
  uint32_t TopDiapasonOffset(uint32_t v) { return Add(add_.TopDiapasonOffset = v); }
  uint32_t TopDiapasonLength() const { return uint32_t(add_.TopDiapasonLength); }
  uint32_t TopDiapasonLength(uint32_t v) { return Add(uint32_t(add_.TopDiapasonLength = int32_t(v))); }
  // 1 when the file has a top diapason: written, or set and not saved yet.
  int HasTopDiapason() const {
    return add_.TopDiapasonLength > 0 && (add_.TopDiapasonOffset != 0 || isTopDiapason_) ? 1 : 0;
  }
  // Drops the top diapason (the addition marked changed).
  void UnsetTopDiapason() {
    add_.TopDiapasonOffset = 0;
    add_.TopDiapasonLength = 0;
    isTopDiapason_ = 0;
    isAddition_ = 1;
  }
  double MeterInElementX() const { return add_.MeterInElementX; }
  double MeterInElementX(double v) {
    h_.MeterInElement = v;
    isHeader_ = 1;
    return Add(add_.MeterInElementX = v);
  }
  double MeterInElementY() const { return add_.MeterInElementY; }
  double MeterInElementY(double v) { return Add(add_.MeterInElementY = v); }
  double ScaleFactor() const { return add_.ScaleFactor; }
  double ScaleFactor(double v) { return Add(add_.ScaleFactor = v); }
  double TurnAngle() const { return add_.TurnAngle; }
  double TurnAngle(double v) { return Add(add_.TurnAngle = v); }
  int IsTiffAccess() const { return add_.AccessFlag; }
  int IsTiffAccess(int flag) { return AccessFlag(kLabelRswTiff, flag); }
  int IsSQLiteAccess() const { return add_.AccessFlag; }
  int IsSQLiteAccess(int flag) { return AccessFlag(kLabelMtwSqlite, flag); }

  // ---- Derived values ----
  int ElementSizeBytes() const { return h_.ElementSize >> 3; }
  uint32_t ColorCount() const { return 1u << (uint32_t(h_.ElementSize) & 31); }
  int32_t BlockCount() const { return int32_t(int64_t(h_.BlockStringCount) * h_.BlockColumnCount); }
  int32_t BlockBeginString(int n) const { return n * h_.BlockHeight; }
  int32_t BlockBeginColumn(int n) const { return n * h_.BlockWidth; }
  int32_t CurrentBlockHeight(int n) const { return n == h_.BlockStringCount - 1 ? h_.CutBlockHeight : h_.BlockHeight; }
  int32_t CurrentBlockWidth(int n) const { return n == h_.BlockColumnCount - 1 ? h_.CutBlockWidth : h_.BlockWidth; }
  int64_t BlockSize() const { return int64_t(h_.BlockWidth) * h_.BlockHeight * h_.ElementSize / 8; }
  int64_t CurrentBlockSize(int row, int column) const {
    return int64_t(CurrentBlockWidth(column)) * CurrentBlockHeight(row) * h_.ElementSize / 8;
  }
  double X1() const { return h_.LocationX; }
  double Y1() const { return h_.LocationY; }
  double X2() const { return h_.LocationX + h_.Height * add_.MeterInElementX; }
  double Y2() const { return h_.LocationY + h_.Width * add_.MeterInElementY; }
  double HeightUnitToMeter(double v) const { return v * meterPerUnit_; }
  double HeightMeterToUnit(double v) const { return v * unitPerMeter_; }
  uint64_t OffsetToHead(uint64_t position) const { return IsUnits() ? (position + 255) / 256 : position; }

  // ---- Tables ----
  RMFBLOCKDESC* BlockDesc() { return blockDesc_.empty() ? nullptr : blockDesc_.data(); }
  uint32_t BlockOffset(int n) const { return InTable(n) ? blockDesc_[size_t(n)].Offset : 0; }
  uint32_t BlockLength(int n) const { return InTable(n) ? blockDesc_[size_t(n)].Length : 0; }
  uint32_t BlockOffset(int n, uint32_t v);
  uint32_t BlockLength(int n, uint32_t v);
  int8_t* BlockFlags() { return blockFlags_.empty() ? nullptr : blockFlags_.data(); }
  int BlockVisible(int n) const;
  int BlockVisible(int n, int v);
  double* TopDiapason() { return topDiapason_; }
  double TopDiapason(int n);
  double TopDiapason(int n, double v);
  TDataEdit* GetBorder() { return &border_; }
  TDataEdit* GetMask() { return &mask_; }
  COLORREF* Palette() { return palette_; }
  RMFHEADER* GetHeader() { return &h_; }
  RMFADDITION* Addition() { return &add_; }
  RMFADDITION* GetAdditionHeader() { return &add_; }
  uint64_t HeaderOffset() const { return headerOffset_; }
  // Where the header of a new reduced copy is written (offset units).
  void HeaderOffset(uint64_t offset) { headerOffset_ = offset; }

  // ---- State ----
  uint32_t AccessMode() const { return access_; }
  uint32_t AccessMode(uint32_t mode) {
    mode &= 0xC0000000u;
    return access_ = mode ? mode : 0xC0000000u;
  }
  int IsRmfEdit() const { return alias_ != 0 ? 0 : (access_ & 0x40000000u ? 1 : 0); }
  int IsEdit() const { return IsRmfEdit(); }
  int ShareMode() const { return share_; }
  int ShareMode(int v) { return share_ = v; }
  int IsCreate() const { return isCreate_; }
  int IsCreate(int v) { return isCreate_ = v; }
  int IsHeader() const { return isHeader_; }
  int IsHeader(int v) { return isHeader_ = v; }
  int IsAddition() const { return isAddition_; }
  int IsAddition(int v) { return isAddition_ = v; }
  int IsPalette() const { return isPalette_; }
  int IsPalette(int v) { return isPalette_ = v; }
  int IsBorder() const { return isBorder_; }
  int IsBorder(int v) { return isBorder_ = v; }
  int IsBlockDesc() const { return isBlockDesc_; }
  int IsBlockDesc(int v) { return isBlockDesc_ = v; }
  int IsBlockFlags() const { return isBlockFlags_; }
  int IsBlockFlags(int v) { return isBlockFlags_ = v; }
  int IsMask() const { return isMask_; }
  int IsMask(int v) { return isMask_ = v; }
  int IsTopDiapason() const { return isTopDiapason_; }
  int IsTopDiapason(int v) { return isTopDiapason_ = v; }
  int IsGeo() const { return isGeo_; }
  int IsGeo(int v) { return isGeo_ = v; }
  int NeedTranslate() const { return needTranslate_; }
  int GetPrintFlag() const { return printFlag_; }
  int Error() const { return error_; }
  int Error(int code) { return error_ = code; }
  int IsActive() const { return file_ != 0 ? 1 : 0; }
  int IsRmfLocal() const { return alias_ == 0 ? 1 : 0; }
  int IsRmfActive() const { return IsRmfSleep() ? (h_.Label != 0 ? 1 : 0) : 1; }
  int32_t GetAliasHandle() const { return alias_; }
  intptr_t GetServerHandle() const { return link_; }
  HANDLE GetFile() const { return file_; }
  HANDLE GetFileAdd() const { return fileAdd_; }
  void SetFileAdd(HANDLE file) { fileAdd_ = file; }
  intptr_t GetHWCS() const { return wcs_; }
  intptr_t GetSQLite() const { return sqlite_; }
  void SetSQLite(intptr_t connection) { sqlite_ = connection; }
  TTranslate* GetTranslate() { return &translate_; }
  const char16_t* Name() const { return name_.c_str(); }
  const char16_t* Name(const char16_t* text);
  int GetName(char16_t* buffer, int size) const;
  int Level() const { return level_; }
  TRmf* Parent() const { return parent_; }
  void Parent(TRmf* parent) { parent_ = parent; }
  TRmf* Next() const { return next_; }
  void Next(TRmf* next) { next_ = next; }
  int IsBig() const { return big_; }
  void Lock() { Root()->fileLock_.Enter(); }
  void UnLock() { Root()->fileLock_.Leave(); }
  void LockPoint() { pointLock_.Enter(); }
  void UnLockPoint() { pointLock_.Leave(); }

  // Number of open main images of the process (the open-data count of the
  // vector map storage).
  static int OpenFileCount();

  // ---- Block pool and block input and output (kst_rmf_blocks.cpp) ----
  // Rows and columns count blocks from 0; a block's index is row x
  // BlockColumnCount + column. Decoded blocks hold rows of exactly their
  // own width. Block indexes outside the grid give 60040.
  enum : int { kMaxSlots = 8, kDecodeSpare = 4096 };
  // Most blocks a file's block table may list.
  static constexpr int64_t kMaxBlocks = 0x0FFFFFFF;
  // Largest block that is read or built: 64 MiB, a block of 4096 x 4096
  // elements of 32 bits, far beyond the 64 to 512 element sides this
  // library writes. A damaged or hostile header declaring larger blocks
  // gets the memory error when a block is read instead of buffers of
  // gigabytes (four slots and the decode buffer stay within 320 MiB).
  static constexpr int64_t kMaxBlockBytes = int64_t(64) << 20;
  static constexpr int32_t kStampLimit = 0x7FFFFFF0;
  // Frees any pool and makes min(count, 8) empty slots in one allocation
  // with the decode buffer: the slot count, 0 for count < 1 or (60001)
  // when memory is short or a slot would pass 1 GiB.
  int AllocateBuffer(int count, int unused = 0);
  // The decoded block from the pool, read when missing (4 slots made on
  // first need); null when it cannot be had or was never written (then
  // without an error code).
  char* GetBlockAddress(int row, int column);
  // Reads and decodes a block into the caller's buffer when it is given and
  // holds the block's raw size, else into a pool slot. packed / packedSize:
  // room for the packed bytes (used with a caller's buffer; null: the
  // decode buffer); compressor: null for the file's own. The buffer, or null
  // (60003 short read or packed block of a file without compression, 60005
  // undecodable block or stored size beyond the packed room).
  char* ReadBlock(int row, int column, char* buffer, int bufferSize, char* packed = nullptr, int packedSize = 0,
                  TCompress* compressor = nullptr);
  // ReadBlock for painting: a local file's block from the cache of decoded
  // blocks when it is there, else read and kept there; `hold` keeps the
  // cached bytes while they are used. The bytes, not to be changed, or null
  // as ReadBlock gives it.
  const char* ReadBlockKept(int row, int column, char* buffer, int bufferSize, char* packed, int packedSize,
                            TCompress* compressor, decoded_blocks::Block& hold);
  // The block, or a new one filled with PseudoCode (writable local files
  // only, else 60004) and marked changed.
  char* GetBlockAddressAndCreate(int row, int column);
  // A slot for the block, neither read nor filled, marked changed.
  char* GetFreeBlockAddress(int row, int column);
  // Compresses (when the file's coder packs it below its budget) and
  // stores size bytes of one block: in place when the old stored size
  // holds it, else at the end of the file. The stored size, or 0 (60040
  // bad arguments, 60006 no file, 60004 short write; a server or read-only
  // file, or a TIFF-backed raster, 0 without an error).
  int WriteBlock(int row, int column, const char* data, int size, char* packed = nullptr, int packedSize = 0,
                 TCompress* compressor = nullptr);
  // Write back the changed slot of that block, that slot, or every changed
  // slot; 1, or 0 when a write failed (SaveBuffer: 1).
  int SaveBlock(int row, int column);
  int WriteBlockByIndex(int slot);
  int SaveBuffer();
  int UnLockBlocks();
  // Pins the slot holding the block (rmfGetBlockAddressAndLock).
  void LockBlock(int slot) {
    if (slot >= 0 && slot < slotCount_) slots_[slot].locked = 1;
  }
  void ClearBuffer();
  void FreeBuffer();
  // The block table and flags, zeroed / filled with 1, made or reused; 1,
  // or 0 after closing the file (60001).
  int AllocateBlockDesc(int size);
  int AllocateBlockFlags(int size);
  // The inclusive element rectangle of a block: 1, or 0 outside the grid.
  int WhereBlock(RMFBLOCK& block, int row, int column) const;
  // The file's coder over one block (compressor null: the file's own).
  int Compress(int row, int column, const char* data, int size, char* out, int outSize, TCompress* compressor);
  int Decompress(int row, int column, const char* data, int size, char* out, int outSize, TCompress* compressor);
  int CompressMtr(const char* data, int size, char* out, int outSize, TCompress* compressor);
  int DecompressMtr(const char* data, int size, char* out, int outSize, TCompress* compressor);
  // Fills size bytes with PseudoCode in the element layout (60005 for
  // widths not handled): 1, or 0.
  int FillBlock(char* buffer, int size);
  // Bytes of a pool slot and of the decode buffer; raw size of a block.
  int SlotSize() const { return slotSize_; }
  int DecodeBufferSize() const { return pool_ ? slotSize_ + kDecodeSpare : 0; }
  int64_t RawBlockSize(int row, int column) const { return CurrentBlockSize(row, column); }
  TCompress* GetCompressor() { return &compress_; }
  // The local block cache of a server file; null when there is none.
  TRmfCache* GetCache() { return cache_ && cache_->IsActive() ? cache_.get() : nullptr; }
  // Pool state (the current slot, the use counter, per slot its block
  // index (-1 empty), stamp, changed and lock marks).
  int SlotCount() const { return slotCount_; }
  int CurrentSlot() const { return current_; }
  int32_t UseCounter() const { return counter_; }
  void UseCounter(int32_t value) { counter_ = value; }
  int SlotBlock(int slot) const { return InSlots(slot) ? slots_[slot].index : -1; }
  int32_t SlotStamp(int slot) const { return InSlots(slot) ? slots_[slot].stamp : 0; }
  int SlotChanged(int slot) const { return InSlots(slot) ? slots_[slot].changed : 0; }
  int SlotLocked(int slot) const { return InSlots(slot) ? slots_[slot].locked : 0; }
  char* SlotAddress(int slot) const { return InSlots(slot) ? slots_[slot].buffer : nullptr; }
  // Marks the slot of the current block changed.
  void MarkCurrentChanged() {
    if (InSlots(current_)) slots_[current_].changed = 1;
  }

  // ---- Element access (kst_rmf_elements.cpp) ----
  // Rows from the northern row, columns from the western column; plane
  // points in metres (x north). Raster pixels are palette indexes or colours
  // 0x00BBGGRR, matrix elements integers in the height unit (doubles for
  // 64-bit matrices). A paint control given to a reader supplies the block
  // from its shared buffers. Positions outside give 60005, a file not open
  // 60006; writers refuse server and read-only files (60004).
  int GetPoint(int& value, int row, int column, TPaintControl* paint = nullptr);
  int GetPoint(double& value, int row, int column, TPaintControl* paint = nullptr);
  // A raster pixel; with the transparent colour on (16 bits and wider) the
  // result is 0 for a pixel of that colour.
  int GetRswPoint(int& value, int row, int column);
  // rows x columns raster pixels from (row, column), row after row into
  // values, read under one point lock (one block lookup when they lie in
  // one block), each as GetRswPoint gives it: 1, or GetRswPoint's 0 and
  // error at the first pixel it refuses.
  int GetRswWindow(int* values, int row, int column, int rows, int columns);
  // The element holding a plane point (edges inclusive; the southern edge
  // itself lies outside).
  int GetPlanePoint(int& value, double x, double y);
  int GetPlanePoint(double& value, double x, double y, TPaintControl* paint = nullptr);
  int PutPoint(int value, int row, int column);
  int PutPoint(double value, int row, int column);
  // Writes the elements of the rectangle of rows x columns from (row,
  // column) whose byte in values differs from the one in original (rows of
  // pitch bytes each) as PutPoint writes them, with one block look-up per
  // block: a block without a changed element is not touched. 1; 0 when a
  // block could not be had (its elements are left, the other blocks
  // written) or with PutPoint's error codes (60040 bad arguments).
  int PutChangedElements(const uint8_t* values, const uint8_t* original, int row, int column, int rows, int columns,
                         size_t pitch);
  // The same with the blocks worked on run (job(i) for every i below its
  // count, on any threads, before it returns): each block with a changed
  // element is taken from the pool, the file or a new fill and changed
  // on the workers, then stored in the order of the blocks. Without run,
  // and for a server, tile-store or TIFF-backed file, the call above.
  using BlockRunner = std::function<void(size_t count, const std::function<void(size_t)>& job)>;
  int PutChangedElements(const uint8_t* values, const uint8_t* original, int row, int column, int rows, int columns,
                         size_t pitch, const BlockRunner& run);
  // The southern and eastern edges write the last row and column.
  int PutPlanePoint(int value, double x, double y);
  int PutPlanePoint(double value, double x, double y);
  // A height in metres: the empty code of the width for -111111 and below
  // in height matrices, else converted to the height unit and rounded half
  // away from zero; widens Minimum and Maximum.
  int PutPlanePointHeight(double height, double x, double y);
  // Element steps from start to end, never diagonal; 0 at the first element
  // that cannot be written.
  int PutLine(int value, int row1, int column1, int row2, int column2);
  int PutPlaneLine(int value, double x1, double y1, double x2, double y2);
  // Copies a rectangle of elements (rows of rowBytes, 0: width x bits / 8;
  // direction -1: rows at falling addresses) into the blocks. 1, or 0
  // (60040; 4-bit data high nibble first).
  int PutFrame(const char* data, int column, int row, int width, int height, int direction, int rowBytes);
  // Height (metres) interpolated on the triangle of neighbouring elements
  // at a fractional element position, and the value (height unit) at a
  // plane point. 0 when the centre element is empty or unreadable.
  int GetHeightTriangle(double& height, double row, double column);
  int GetPlanePointTriangle(double& value, double x, double y, TPaintControl* paint = nullptr);
  // The same for every point of a grid (plane X of each row, plane Y of
  // each column): values row by row, found 1 where the single-point query
  // answers 1 with that value; the elements are read once. 0 for bad
  // arguments. Sets no error code. Several threads may read grids of one
  // file at once (the blocks are taken under the point lock). The same in
  // two steps: TRmfTriangleGrid.
  int GetPlaneTriangleGrid(const double* xs, int rowCount, const double* ys, int columnCount, double* values,
                           uint8_t* found, TPaintControl* paint = nullptr);
  // Fills the cells holding -111111 of a countY x countX grid of integer
  // heights over a plane frame (row t at X2 - t x height / countY, column k
  // at Y1 + k x width / countX) with heights in metres x 10^decimals
  // (decimals up to 4), rounded half away from zero; widens min and max. 1
  // when every cell was filled, else minus the number left unfilled; 0 for
  // a null grid or counts below 1.
  int GetPlaneFrame(int32_t* values, int countX, int countY, int decimals, const DFRAME& frame, double& min,
                    double& max, TPaintControl* paint = nullptr);
  // The whole-image operations of kstmap/rmfblocks.h (kst_rmf_frames.cpp).
  int GetFrame(char* buffer, int firstColumn, int firstRow, int width, int height, int rowBytes);
  int GetFrameTurn(int32_t* colours, int width, int height, double startRow, double startColumn, double endRow,
                   double endColumn);
  int PutBlockByMask(int blockRow, int blockColumn, const char* mask, int maskLength, int maskWidth, int maskHeight,
                     int value);
  // The south-west corner (plane metres) of the lowest-left block holding
  // data; the image's own corner when there is none.
  int WhereSouthWestBlockPlane(double& x, double& y);

  // ---- Filling by the border (kst_rmf_fill.cpp) ----
  // An element is inside the border when its centre (column + 0.5, row +
  // 0.5) lies inside the border's contours by the even-odd rule, crossings
  // counted on the centre's row as the block flags count them.
  // The block read into the paint control's first shared half (the
  // caller's buffers) and filled with PseudoCode: the buffer, or null when
  // the block cannot be read (never written) or the halves cannot be had.
  char* FillBlock(int row, int column, TPaintControl* paint);
  // Sets every element inside the border to value, block by block after
  // the block flags (0 skipped, 1 whole, 2 through the block's border
  // mask); never-written blocks are skipped. Without a paint control the
  // blocks go through buffers of the call. Writable local files only (0
  // with 60004; a TIFF-backed raster 0). 1, or 0 (60001 buffers, 60004 a
  // failed write, 60005 width).
  int FillVisiblePart(int value, TPaintControl* paint);
  // Sets the elements of the decoded block (row, column) in buffer whose
  // bit is set in state.BitMask (rows of state.Pitch bits, the most
  // significant bit of each 32-bit word first) to value; the 256 form for
  // 8-bit blocks writes bytes only. The number of elements set, 0 for bad
  // arguments (60040).
  int FillVisiblePartBlock(int row, int column, int value, char* buffer, TPaintControl* paint,
                           const RMFSHOWSTATE& state);
  int FillVisiblePartBlock256(int row, int column, int value, char* buffer, TPaintControl* paint,
                              const RMFSHOWSTATE& state);
  // A raster pixel clipped by the border: the block (kept in the paint
  // control's shared halves with its border mask, reused while lastIndex
  // and lastBlock name it) decoded as GetRswPoint does. 0 with the
  // transparent colour outside the image (60005), in a block of flag 0,
  // outside the border or for an unreadable block; 60040 without a paint
  // control.
  int GetRswPointByBorder(int& value, int row, int column, int& lastIndex, char*& lastBlock, TPaintControl* paint);
  // The border mask of block (row, column): pitch bits per block row (a
  // multiple of 32, at least the block's width), a bit set for each
  // element inside the border. words holds pitch / 32 x block height
  // words. 1, or 0 when the file has no border or the block is outside.
  int BuildBorderMask(int row, int column, uint32_t* words, int pitch);

  // ---- The block source of the paint control's shared buffers ----
  int SourceBlockWidth() const override { return h_.BlockWidth; }
  int SourceBlockHeight() const override { return h_.BlockHeight; }
  int SourceElementBits() const override { return h_.ElementSize; }
  int SourceBlocksPerRow() const override { return h_.BlockColumnCount; }
  char* ReadSourceBlock(int row, int column, char* buffer, int size, char* packed, int packedSize,
                        std::unique_ptr<TBlockCoder>& coder) override;
  // The TIFF companion of an "RSWT" raster, owned by this object from
  // SetTif until the file is closed (a new one replaces and frees the old).
  // GetTif answers it only while TIFF access is on and the TIFF is active;
  // blocks are then read from the TIFF and never written.
  TTif* GetTif() const;
  void SetTif(TTif* tif);
  int IsTiffBacked() const override { return GetTif() != nullptr; }

 private:
  template <class T>
  T Head(T v) {
    isHeader_ = 1;
    return v;
  }
  template <class T>
  T Add(T v) {
    isAddition_ = 1;
    return v;
  }
  int AccessFlag(uint32_t label, int flag);
  bool InTable(int n) const { return n >= 0 && n < BlockCount() && size_t(n) < blockDesc_.size(); }
  bool IsUnits() const { return big_ || h_.OffsetFactor != 0; }
  uint32_t Unit() const { return IsUnits() ? kRmfUnit : 1; }
  int Fail(int code) {
    error_ = code;
    return 0;
  }
  int CheckChangedElements(const uint8_t* values, const uint8_t* original, int row, int column, int rows,
                           int columns, size_t pitch);
  TRmf* Root();
  bool Writable() const { return file_ != 0 && alias_ == 0 && (access_ & 0x40000000u); }
  void ResetState();
  // Steps of the creation forms: the grid and palette of a new file, then
  // its block table and every section.
  int CreateGrid(const char16_t* name, int width, int height, int bits, const COLORREF* palette);
  int FinishCreate(bool setProjection);
  void RefreshUpdateTime();
  // Where a record of newLength bytes goes: its old offset while it fits
  // there, else the end of the file; 0 (60004) when no place is valid.
  uint32_t PlaceRecord(uint32_t oldOffset, int64_t oldLength, int64_t newLength);
  int WriteSection(int section, uint32_t offset, const void* data, int length);
  // True when [offset, offset + length) of a local file lies inside the
  // file (the RMF file or the additional file).
  bool SectionInFile(uint32_t offset, int64_t length);
  int OpenLocal(const char16_t* name, uint32_t mode, int share);
  void CloseHandles();
  int ReadMetricSection(uint32_t offset, int64_t length, int section, TDataEdit& edit);
  int WriteMetricSection(int section, TDataEdit& edit, uint32_t* offset, int32_t* length);
  int ReadLocalTransform(int* kind, LOCALTRANSFORM* local);
  int ReadNames(std::vector<char>& record);

  friend class TRmfTriangleGrid;

  // The block pool.
  struct Slot {
    char* buffer = nullptr;
    int32_t index = -1;
    int32_t row = 0, column = 0;
    int32_t changed = 0, stamp = 0, locked = 0;
  };
  bool InSlots(int slot) const { return slot >= 0 && slot < slotCount_; }
  bool InGrid(int row, int column) const {
    return row >= 0 && column >= 0 && row < h_.BlockStringCount && column < h_.BlockColumnCount;
  }
  int BlockIndex(int row, int column) const { return row * h_.BlockColumnCount + column; }
  // Raises the use counter for a slot that becomes current.
  void Touch(int slot);
  // The slot to reuse: unlocked slots first (considerLocks), the smallest
  // stamp, the first on ties; written back first when changed. -1 when the
  // write-back failed.
  int VictimSlot(bool considerLocks);
  int FindSlot(int index) const;
  void RefreshPooledBlock(int index, int row, int column, const char* data, int size);
  int EnsurePool();
  void OpenServerCache();
  int64_t ExpectedSlotSize() const;
  // The bytes of a block as stored: into target (room bytes); the count
  // read, 0 on failure (error set).
  int ReadStored(int index, uint32_t offset, int length, char* target, int room);

  // Element helpers.
  void CheckElementSizes();
  bool InImage(int row, int column) const;
  const char* ElementBlock(int row, int column, TPaintControl* paint, int& r, int& c, int& width);
  char* WritableElementBlock(int row, int column, int& r, int& c, int& width);
  bool PlaneToElement(double x, double y, int& row, int& column);
  bool PlaneToWriteElement(double x, double y, int& row, int& column);
  int ReadCounted(int row, int column, double& value, TPaintControl* paint);
  int InterpolateTriangle(double& value, double r, double c, TPaintControl* paint);

  std::unique_ptr<char[]> pool_;
  Slot slots_[kMaxSlots];
  int slotCount_ = 0;
  int slotSize_ = 0;
  int current_ = 0;
  int32_t counter_ = 0;
  char* decode_ = nullptr;
  TCompress compress_;
  // This object's blocks in the cache of decoded blocks: its number there
  // (renewed by Close) and whether it kept any.
  uint64_t decodedOwner_ = decoded_blocks::NewOwner();
  std::atomic<bool> decodedKept_{false};
  // The local block cache of a file on the map server (none for local
  // files and for a server on this computer).
  std::unique_ptr<TRmfCache> cache_;
  std::unique_ptr<TTif> tif_;

  RMFHEADER h_{};
  uint64_t headerOffset_ = 0;
  std::u16string name_;
  COLORREF palette_[256]{};
  double topDiapason_[256]{};
  std::vector<RMFBLOCKDESC> blockDesc_;
  std::vector<int8_t> blockFlags_;
  TDataEdit border_;
  TDataEdit mask_;
  uint32_t access_ = 0xC0000000u;
  int share_ = 0;
  int isCreate_ = 0, isBlockDesc_ = 0, isBlockFlags_ = 0, isBorder_ = 0, isPalette_ = 0, isTopDiapason_ = 0,
      isHeader_ = 0, isAddition_ = 0, isMask_ = 0;
  // Written by the painting stripes' block reads as well as by the owner.
  std::atomic<int> error_{0};
  int printFlag_ = 1;
  int level_ = 0;
  double unitPerMeter_ = 1, meterPerUnit_ = 1;
  TRmf* next_ = nullptr;
  TRmf* parent_ = nullptr;
  RMFADDITION add_{};
  TTranslate translate_;
  TTranslateRule rule_;
  int isGeo_ = 0, needTranslate_ = 0;
  int32_t alias_ = 0;
  intptr_t link_ = 0;
  SYSTEMTIME updateTime_{};
  HANDLE file_ = 0;
  HANDLE fileAdd_ = 0;
  CriticalSection fileLock_;
  CriticalSection pointLock_;
  intptr_t wcs_ = 0;
  intptr_t sqlite_ = 0;
  int big_ = 0;
  bool counted_ = false;
  std::vector<char> names_;
  bool namesRead_ = false;
  uint64_t writes_ = 0;  // section writes made
  RmfWriteObserver observer_ = nullptr;
  void* observerContext_ = nullptr;
};

// TRmf::GetPlaneTriangleGrid in two steps: Read takes every element the
// grid touches from the file once, Interpolate then gives any rows of the
// grid as the one-step read gives them, and may run on several threads at
// once over one grid.
class KST_EXPORT TRmfTriangleGrid {
 public:
  // Runs job(i) for every i below count, in any order and on any threads,
  // before it returns.
  using Runner = std::function<void(size_t count, const std::function<void(size_t)>& job)>;
  // The grid's plane X of each row and plane Y of each column. 1, or 0 for
  // bad arguments. Sets no error
  // code; several threads may read grids of one file at once. run: the
  // blocks' elements are converted on it (each block is still taken from
  // the file under its point lock); without it on the caller's thread.
  int Read(TRmf& file, const double* xs, int rowCount, const double* ys, int columnCount,
           TPaintControl* paint = nullptr, const Runner& run = nullptr);
  // Rows first .. first + count - 1 of the grid last read: values (height
  // unit) and found, row by row from values[0] and found[0]; rows outside
  // the grid are not written. Of each row only the columns from
  // fromColumn to before toColumn (-1: the last) are written.
  void Interpolate(int first, int count, double* values, uint8_t* found, int fromColumn = 0,
                   int toColumn = -1) const;
  int RowCount() const { return int(rs_.size()); }
  int ColumnCount() const { return int(cs_.size()); }

 private:
  // Fractional element positions of the rows and columns (NaN where the
  // single-point query answers nothing), the elements they touch and
  // whether each counts.
  std::vector<double> rs_, cs_;
  // Every entry of grid_ is written by Read (a value where present_ is 1).
  LargeArray<double> grid_;
  LargeArray<uint8_t> present_;
  // Per column of the grid, what the triangle step needs of its position:
  // the element column's offset in grid_'s rows, the neighbour column's
  // (-1: outside), the fraction and the offset from the element's centre.
  struct Column {
    int own = 0, neighbour = -1;
    double fraction = 0, fromCentre = 0;
  };
  std::vector<Column> columns_;
  double pseudo_ = 0;
  int lowRow_ = 0, highRow_ = -1, lowColumn_ = 0, highColumn_ = -1;
};

// Installs the raster subsystem's services into lower layers (the count of
// entries in the shared list of open container files, for the vector map
// storage). Called once at start-up.
KST_EXPORT void InstallRasterServices();

}  // namespace kst

#endif
