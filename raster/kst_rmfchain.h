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
#include "kstmap/mtr.h"

namespace kst {

class TRmf;
class TRst;
class TMtr;
class TPaintControl;
class TDataEdit;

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
  int32_t VisibleColorCount = 0;  // hidden entries among ColorView's 256
  uint8_t ColorView[256] = {};  // non-zero: palette entry i shown
  // Recounts VisibleColorCount after ColorView changed, so a layer painted
  // alone hides the entries hidden since its opening.
  void CountHiddenColours() {
    VisibleColorCount = 0;
    for (uint8_t v : ColorView) VisibleColorCount += v == 0;
  }
  TBaseColors Colors;
  int32_t ValueKind = 0;  // height matrices
  int32_t Shadow = 0;     // quality matrices, 0..16
  int32_t Number = 0;     // entry in the list of open container files, 0: none

  RMFCHAIN();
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
  // 2, 3, 4 at 80, 62, 37; any other v at 120 - 20v, never below 0 (so the
  // intensity stays within 0..100 for v of 7 and more). 0 for 0, 1 for 1
  // and -1, else v.
  int SetView(int v);
  // 1 and the height in metres of the file at plane point (x, y) inside
  // the item's metre frame (bounds included) when the value there is above
  // the file's PseudoCode; else 0 and -111111.
  int GetRmfElementHeightChain(double x, double y, double* height, TPaintControl* paint);

  // 0x40000000 when the file is held, local and open for writing, else 0.
  int IsRmfEdit() const;
  // 0 for a server layer asleep whose header was never read, else View.
  int IsRmfView() const;
  uint32_t UserLabel() const;
  int ElementSize() const;
  int64_t FileLength() const;
  // The visibility byte of palette entry i, 0 for i above 255.
  int CheckColorView(unsigned int i) const;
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

  // All zero; a copy copies the three members; the destructor leaves the
  // chain alone (its records belong to the document that opened them).
  CHAININFO();
  CHAININFO(const CHAININFO& other);
  CHAININFO& operator=(const CHAININFO& other);
  ~CHAININFO();
  // Record n (from 1), null for n < 1, above the count or past a null link.
  RMFCHAIN* Find(int n) const;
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

  // A copy copies every member; the file is released only by the chain's
  // explicit close, never by the destructor.
  MTLCHAIN();
  MTLCHAIN(const MTLCHAIN& other);
  MTLCHAIN& operator=(const MTLCHAIN& other);
  ~MTLCHAIN();
};

// ---- Operations shared by the raster, height-matrix and quality-matrix
// chains. Items are addressed by their 1-based position; each function
// walks at most as many items as the head counts and answers with its
// absent value (named at each) for a null head, a position outside
// 1..count or a null link met on the way. ----

// Item n, or null.
RMFCHAIN* cntGetRmfChain(CHAININFO* chain, int n);
// View code of item n: 0 hidden or intensity 0, 1 intensity 100 (or any
// intensity outside 1..99), 2 for 76..99, 3 for 51..75, 4 for 26..50, 5 for
// 1..25. Absent -1.
int cntCheckRmfView(CHAININFO* chain, int n);
// RMFCHAIN::SetView of item n. Absent -1.
int cntSetRmfView(CHAININFO* chain, int n, int view);
// Intensity in per cent; the setter clamps to 0..100 and returns what it
// stored. Absent -1.
int cntGetRmfTransparent(CHAININFO* chain, int n);
int cntSetRmfTransparent(CHAININFO* chain, int n, int percent);
// Mask type (the setter returns it). Absent -1.
int cntGetRmfMaskType(CHAININFO* chain, int n);
int cntSetRmfMaskType(CHAININFO* chain, int n, int type);
// flag < 0 reads the view-order flag, else stores and returns it. Absent -1.
int cntRmfViewOrder(CHAININFO* chain, int n, int flag);
// Moves the single above-the-maps flag on to the next item: clears every
// item's flag; none was set: the first is flagged (1); the last was: none
// is (0); else item k + 1 after the last flagged k (k + 1). 0 for an empty
// chain.
int cntTurnRmfViewOrder(CHAININFO* chain);
// Visibility byte of palette index 0..255 (0 for a larger index); the
// setter stores the low byte of value. Absent -1.
int cntCheckRmfPaletteView(CHAININFO* chain, int n, int index);
int cntSetRmfPaletteView(CHAININFO* chain, int n, int index, int value);
// Elements per metre: a raster file recomputes its precision and element
// sizes (rstPrecision), a matrix stores the header's value; the item keeps
// precision. n; -1 for a null head, 0 for an absent item.
int cntSetRmfPrecision(CHAININFO* chain, int n, double precision);
// The item's frame in elements / in metres, its display palette. Null.
DFRAME* cntGetRmfFrame(CHAININFO* chain, int n);
DFRAME* cntGetRmfFrameMeters(CHAININFO* chain, int n);
TBaseColors* cntGetRmfPalette(CHAININFO* chain, int n);
// Brightness of the item's palette. Absent 0.
int cntGetRmfBright(CHAININFO* chain, int n);
// Position of the k-th item whose metre frame holds (x, y), bounds
// included; 0 when none (and for k <= 0).
int cntGetRmfNumberInPoint(CHAININFO* chain, double x, double y, int k);
// 1 and the height of the first item in chain order that has one above
// -111111 at (x, y); else 0 with -111111 (height may not be null).
int cntGetRmfElementHeight(CHAININFO* chain, double x, double y, double* height);
// Moves item from to position to (counted in the chain without it; to at
// the end appends): 1, or 0 when the positions are equal or absent.
int ChangeOrderRmfShow(CHAININFO* chain, int from, int to);
// Takes item n out of the chain (links and count), without releasing it:
// the item, or null.
RMFCHAIN* UnlinkRmfChain(CHAININFO* chain, int n);
// Appends an item at the end and raises the count.
void AppendRmfChain(CHAININFO* chain, RMFCHAIN* item);
// The position of an item in the chain, 0 when it is not there.
int RmfChainNumber(const CHAININFO* chain, const RMFCHAIN* item);

// The description of a matrix item (TMapControl::GetRmfDescribe), the
// record of the C interface.
using ::MTRDESCRIBE;
// Fills the record from item n and its file: 1, or 0 without either.
int GetRmfDescribe(CHAININFO* chain, int n, MTRDESCRIBE& describe);

}  // namespace kst

#endif
