// The layer records of a document's chains: RMFCHAIN (one raster, height-
// matrix or quality-matrix layer), CHAININFO (the head of a chain of them)
// and MTLCHAIN (one layer-matrix or point-matrix layer). A record holds the
// document's view of its layer and the number of the layer's file in the
// process-wide list of open container files (TRmfList), never the file.
// The openers of the raster and matrix chains fill them.
#ifndef KST_RASTER_RMFCHAIN_H
#define KST_RASTER_RMFCHAIN_H

#include <cstdint>

#include "foundation/kst_colors.h"
#include "kstdefs.h"

namespace kst {

class TRmf;
class TRst;
class TMtr;

struct KST_EXPORT RMFCHAIN {
  RMFCHAIN* Next = nullptr;
  RMFCHAIN* Prev = nullptr;
  // Rasters: the first four UTF-16 characters of the file's base name,
  // compared before the full name; 0 for matrices.
  uint64_t NameKey = 0;
  int32_t View = 0;       // 0 hidden
  int32_t ViewOrder = 0;  // 0 under the vector maps, 1 over them
  int32_t MaskType = 0;
  DFRAME FrameElements{};  // document frame in element columns and rows
  DFRAME FrameMeters{};    // plane metres of the layer's own system
  DFRAME FrameDocMeters{};  // the same in the document's system
  double Scale = 0;
  double Precision = 0;
  double ElementX = 0;  // metres per element
  double ElementY = 0;
  double ScaleRatio = 0;  // the view's base scale / ElementX
  int32_t ScaleTop = 0;
  int32_t ScaleBottom = 0;
  int32_t VisibleColorCount = 0;
  uint8_t ColorView[256] = {};  // non-zero: palette entry i shown
  TBaseColors Colors;
  int32_t ValueKind = 0;  // height matrices
  int32_t Shadow = 0;     // quality matrices, 0..16
  int32_t Number = 0;     // entry in the list of open container files, 0: none

  RMFCHAIN() = default;
  // Releases the record's file.
  ~RMFCHAIN();
  // A copy takes a reference of its own, so each copy releases its own.
  RMFCHAIN(const RMFCHAIN& other);
  RMFCHAIN& operator=(const RMFCHAIN& other);

  // Releases the previous file, opens name through the list (kind <= 0 a
  // raster, >= 1 a matrix) and keeps its number: the number, 0 on failure.
  int Open(const char16_t* name, uint32_t mode, int kind, int reserved = 0);
  void Close();
  // The record's file; null without one, and (GetRst, GetMtr) for a file
  // of the other kind.
  TRmf* GetRmf() const;
  TRst* GetRst() const;
  TMtr* GetMtr() const;
  // View 0 hides; 1 shows at intensity 100, -1 at the intensity it has;
  // 2, 3, 4 at 80, 62, 37; any other v at 120 - 20v. 0 for 0, 1 for 1 and
  // -1, else v.
  int SetView(int v);

  // 0x40000000 when the file is held, local and open for writing, else 0.
  int IsRmfEdit() const;
  // 0 for a server layer asleep whose header was never read, else View.
  int IsRmfView() const;
  uint32_t UserLabel() const;
  int ElementSize() const;
  int64_t FileLength() const;
  int CheckColorView(unsigned int i) const { return i > 255 ? 0 : ColorView[i]; }
  const char16_t* GetName() const;
  // Header minimum and maximum times the unit factor (metres); 0.0 without
  // a file.
  double MinHeightValue() const;
  double MaxHeightValue() const;
};

// The head of a chain of RMFCHAIN records.
struct KST_EXPORT CHAININFO {
  RMFCHAIN* Chain = nullptr;
  int32_t Count = 0;
  int32_t Current = 0;
  // Record n (from 1), null for n < 1, above the count or past a null link.
  RMFCHAIN* Find(int n) const {
    if (n < 1 || n > Count) return nullptr;
    RMFCHAIN* r = Chain;
    for (int i = 1; r && i < n; ++i) r = r->Next;
    return r;
  }
};

struct KST_EXPORT MTLCHAIN {
  MTLCHAIN* Next = nullptr;
  MTLCHAIN* Prev = nullptr;
  int32_t View = 0;
  int32_t ViewOrder = 0;
  int32_t MaskType = 0;
  int32_t Intensity = 100;  // per cent; 1..99 mixes with the picture below
  DFRAME FrameElements{};
  DFRAME FrameMeters{};
  double Scale = 0;
  double Precision = 0;
  double ElementX = 0;
  double ElementY = 0;
  double ScaleRatio = 0;
  double MinHeight = 0;
  double MaxHeight = 0;
  double BottomLevel = 0;
  double MaxThickness = 0;
  int32_t ScaleTop = 0;
  int32_t ScaleBottom = 0;
  int32_t LayerCount = 0;
  int32_t Kind = 0;    // 0 layer matrix, 1 point matrix
  int32_t Number = 0;  // entry in the list of its kind, 0: none
};

}  // namespace kst

#endif
