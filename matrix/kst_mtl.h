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
  // 128, the file then written; 60001 memory; 60006 no file).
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
  const char* ShortName(int n);
  const char* LongName(int n);
  // Copies at most 16 / 32 bytes (60040 for null): the field, or null.
  const char* ShortName(int n, const char* name);
  const char* LongName(int n, const char* name);

  // ---- sizes and units ----
  int ElementSizeBytes() const { return ElementSize() >> 3; }
  double MinHeightMeter() const { return HeightUnitToMeter(Minimum()); }
  double MaxHeightMeter() const { return HeightUnitToMeter(Maximum()); }
  double PowerUnitToMeter(double x) const { return x * toMeter_; }
  double PowerMeterToUnit(double x) const { return x * toUnit_; }

  // The description (the view field left as it is): 1, or 0 (60040 null,
  // 60006 closed).
  int GetMtlDescribe(MTLDESCRIBE* describe);

 private:
  MTLLAYERHEADER* Header();
  MTLLAYERDESC* Layer(int n);
  void FreeLayerDesc();
  std::vector<uint8_t> section_;
  int changed_ = 0;
  double toUnit_ = 1.0;
  double toMeter_ = 1.0;
};

}  // namespace kst

#endif
