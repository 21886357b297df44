// TMtl: a layer matrix on the block container ("MTL"; a point matrix's
// "MTD" file opens too): its layer section (layer header and descriptors,
// the older form converted on reading), the thickness units, opening,
// saving and closing, and the accessors of the layer header and layers.
//
// Errors go into the container's Error(): 60001 no layer section in memory
// or no memory, 60003 a short read, 60004 a short write, 60005 not a layer
// matrix, a misplaced or malformed layer section or a layer index out of
// range, 60006 no file, 60040 null arguments. Thicknesses are stored in
// the units of LayerMeasure; the factors convert them to metres.
#ifndef KST_MATRIX_MTL_H
#define KST_MATRIX_MTL_H

#include <cstdint>
#include <vector>

#include "matrix/kst_mtl_format.h"
#include "kstmap/rmf.h"
#include "raster/kst_rmf.h"

namespace kst {

class KST_EXPORT TMtl : public TRmf {
 public:
  // The thickness in metres that stands for none.
  static constexpr double kEmptyPowerMeters = -1111111.0;

  TMtl() = default;
  // Writes a changed layer section of a local file open for writing and
  // saves the container.
  ~TMtl();
  TMtl(const TMtl&) = delete;
  TMtl& operator=(const TMtl&) = delete;

  // 1 when the file opened as a layer or point matrix with a sound layer
  // section; else 0 (60005 for another type, the file closed).
  int Open(const char16_t* name, uint32_t mode = 0);
  // Writes the layer section when forced or changed, then the container:
  // TRmf::Save's result; 0 for a file not open, not local or read-only.
  int Save(int force);
  // A new layer matrix from the creation record (checked by CheckBuildMtl:
  // 60040, also written into its length field; a block side outside 1..64
  // written back as 64) and an optional coordinate-system record. The file
  // holds the header, the block table and the layer section in this order.
  // 1, or 0 (60040 arguments or a projection record whose length is not
  // 128, the file then written; 60001 memory; 60002 not enough room on the
  // disk for the whole matrix, no file made; 60006 no file).
  int Create(const char16_t* name, BUILDMTL* build, const MTRPROJECTIONDATA* projection);
  // Saves as Save(0) when writable, frees the layer section and closes.
  void Close();
  // Reads and checks the section at LayerDescOffset (ReadLayerSection):
  // 1, or 0 with the error.
  int ReadLayerDesc();
  // Writes the section: 1, or 0 (60006 no file or section, 0 for a file
  // that may not be written, 60005 misplaced, 60004 short write). A section
  // read in the older form is written whole at the end of the file in the
  // current form, with the header's offset and length moved to it, so that
  // nothing after the old section is overwritten.
  int WriteLayerDesc();

  // ---- the layer header (0 with 60001 without a section) ----
  const MTLLAYERHEADER* LayerHeader() const;
  uint32_t Ident();
  uint32_t LayerCount();
  uint32_t MaterialCount();
  uint32_t HeightSizeBytes();
  uint32_t LayerSizeBytes();
  uint32_t LayerPseudoCode();
  uint32_t LayerMeasure();
  // Stores the unit code and sets the thickness factors: the code.
  uint32_t LayerMeasure(uint32_t code);
  double BotLevelMeter();
  double BotLevelMeter(double value);
  // The stored value when above 0, else MaxHeightMeter() less the smaller
  // of BotLevelMeter() and MinHeightMeter().
  double MaxSummaryPowerMeter();
  // Stores the value (0 or less: computed): the value, 0 without section.
  double MaxSummaryPowerMeter(double value);
  const char* MaterialFileName();
  int IsLayerDesc() const { return changed_; }
  int IsLayerDesc(int v) { return changed_ = v; }
  uint32_t LayerDescOffset() const { return const_cast<TMtl*>(this)->GetHeader()->LayerDescOffset; }
  uint32_t LayerDescLength() const { return const_cast<TMtl*>(this)->GetHeader()->LayerDescLength; }

  // ---- layers 1..LayerCount (0 or null with 60005 outside, 60001
  // without a section; setters mark the section changed) ----
  uint32_t MaterialCode(int n);
  uint32_t LayerColor(int n);
  uint32_t LayerColor(int n, uint32_t colour);
  uint32_t MaxLayerHeight(int n);
  uint32_t MaxLayerHeight(int n, uint32_t height);
  const char* ShortName(int n);
  const char* LongName(int n);
  // Copies at most 16 / 32 bytes (60040 for null): the field, or null.
  const char* ShortName(int n, const char* name);
  const char* LongName(int n, const char* name);

  // ---- sizes and units ----
  int ElementSizeBytes() const { return ElementSize() >> 3; }
  // The height range in metres.
  double MinHeightMeter() const { return RangeToMeter(Minimum()); }
  double MaxHeightMeter() const { return RangeToMeter(Maximum()); }
  double PowerUnitToMeter(double x) const { return x * toMeter_; }
  double PowerMeterToUnit(double x) const { return x * toUnit_; }

  // The description (the view field left as it is): 1, or 0 (60040 null,
  // 60006 closed).
  int GetMtlDescribe(MTLDESCRIBE* describe);

  // ---- elements (kst_mtl_elements.cpp) ----
  // Rows count from the northern row, columns from the western column; a
  // plane point (metres, X north) lies in the element whose row is the
  // whole part of (X2 - X) / MeterInElement and whose column that of
  // (Y - LocationY) / MeterInElement; the southern and eastern edges belong
  // to the last row and column. Results are 0 or null on failure with the
  // error: 60001 no layer section, 60005 a point outside the frame or no
  // heights or a height or thickness width not handled, 60006 no file,
  // 60040 a row, column or layer outside, a byte count or array length
  // that is wrong or a value that does not fit its width. Writes go only to
  // local files open for writing (others: 0 with error 0). An empty height
  // or thickness reads as 0 without an error.
  //
  // The element's bytes in its block, or null (a block not in the file
  // gives null without an error; the creating form makes it).
  char* GetElement(int row, int column);
  char* GetElementAndCreate(int row, int column);
  // The block's buffer; a block not in the file is made in the least used
  // pool slot (a changed one written back first) and filled as new.
  char* GetBlockAddressAndCreate(int blockRow, int blockColumn);
  // Fills a slot's buffer as a new block: every byte 0xFF, the empty height
  // at the start of every element. 1, or 0 (no buffer, height width not
  // 0/2/4); without a layer section the bytes stay 0xFF, 60001, and 1.
  int BufferBlockInit(int slot);
  int PutElement(const char* bytes, int count, int row, int column);
  char* GetPlaneElement(double x, double y);
  char* GetPlaneElementAndCreate(double x, double y);
  int PutPlaneElement(const char* bytes, int count, double x, double y);
  // Height in the container's unit; 1 when it is not empty.
  int GetHeight(int32_t& value, int row, int column);
  // Thickness of layer 1..LayerCount in thickness units; 1 when not empty.
  int GetPower(uint32_t& value, int row, int column, int layer);
  // The first thickness of the element, or null for a missing or empty
  // element (its first thickness all ones).
  const char* GetPowers(int row, int column);
  int GetPlaneHeight(double& meters, double x, double y);
  int GetPlanePower(double& meters, double x, double y, int layer);
  // Store metres converted to units, rounded half away from zero, the
  // block made when missing; Minimum, Maximum and the layers unchanged.
  int PutPlaneHeight(double x, double y, double meters);
  int PutPlanePower(double x, double y, double meters, int layer);
  // Interpolation over the triangle of the element centre, the nearer
  // vertical or horizontal neighbour's centre and the corner shared with
  // the neighbours, whose value is the mean of the elements that count.
  // Fractional rows and columns: element (i, j) covers [i, i + 1) x
  // [j, j + 1). 1 with the value in metres; 0 when the centre element is
  // missing or empty.
  int GetHeightTriangle(double& meters, double row, double column);
  int GetPlaneHeightTriangle(double& meters, double x, double y);
  int GetPowerTriangle(double& meters, double row, double column, int layer);
  int GetPlanePowerTriangle(double& meters, double x, double y, int layer);
  // Every layer's thickness (the first min(LayerCount, 256) layers; out
  // holds that many), each as GetPowerTriangle gives it, a layer empty at
  // the centre as kEmptyPowerMeters; 0 when the centre element is missing
  // or empty.
  int GetPowersTriangle(double row, double column, double* out);
  // The same at a plane point; length must equal LayerCount.
  int GetPlanePowersTriangle(double x, double y, double* out, int length);

 protected:
  MTLLAYERHEADER* Header();
  // Point matrices keep their values unconverted.
  void PowerFactorsOne() { toUnit_ = toMeter_ = 1.0; }
  // Point matrices keep Minimum (the base height of their points) and
  // Maximum in millimetres, whatever their unit.
  void RangeInMillimetres() { rangeInMillimetres_ = true; }

 private:
  MTLLAYERDESC* Layer(int n);
  void FreeLayerDesc();
  // Row and column of a plane point (the frame test): false with 60005.
  bool PlaneElement(double x, double y, int& row, int& column);
  // Fractional row and column of a plane point: false with 60005.
  bool PlanePosition(double x, double y, double& row, double& column);
  // The height or thickness of an element when it exists and is not empty,
  // without touching the error code for elements outside or blocks absent.
  bool CountingHeight(int row, int column, double& value);
  bool CountingPower(int row, int column, int layer, double& value);
  // The plane through the centre, the chosen neighbour's centre and the
  // corner, evaluated at the point (values in stored units).
  // fr, fc: the point's place inside the centre element (0..1).
  static double TrianglePlane(double fr, double fc, double h0, double vertical, double horizontal,
                              double corner);
  std::vector<uint8_t> section_;
  int changed_ = 0;
  double toUnit_ = 1.0;
  double toMeter_ = 1.0;
  bool rangeInMillimetres_ = false;
  double RangeToMeter(double v) const { return rangeInMillimetres_ ? v / 1000.0 : HeightUnitToMeter(v); }
};

}  // namespace kst

#endif
