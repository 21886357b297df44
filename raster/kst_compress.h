// TCompress: the block coders of container files. The LZW-type coder
// (number 1, any element width), the delta coder of 32-bit matrices
// (number 32) and JPEG for 8-bit and 24-bit rasters (number 2, through the
// sibling library "JURNEL64.DLL"). The byte streams are fixed by the file
// format. Every coder gives 0 when its arguments are refused or its result
// would not be small enough; the block is then stored raw.
//
// A compressor is used by one thread at a time. Its 40,960-byte work area
// is made by the first LZW-type call and belongs to it alone: a copy starts
// without one.
#ifndef KST_RASTER_COMPRESS_H
#define KST_RASTER_COMPRESS_H

#include <cstdint>
#include <memory>

#include "kstdefs.h"
#include "render/kst_block_source.h"

namespace kst {

class KST_EXPORT TCompress : public TBlockCoder {
 public:
  enum : int {
    kSlots = 4096,
    kNone = 0xFFFF,          // predecessor of the initial entries; "not found"
    kMaxAdditions = 3840,    // entries added after the initial 256
    kMaxString = 4095,       // longest string a code may stand for
    kWorkSize = 40960,
    kMatrixMaxRun = 287,
  };
  // The empty value that matrix blocks decode to, and the limit RMF files
  // pass: values below it are empty.
  static constexpr int32_t kMatrixEmpty = INT32_MIN;
  static constexpr int32_t kMatrixEmptyLimit = INT32_MIN + 1;

  TCompress() = default;
  ~TCompress() override = default;
  TCompress(const TCompress&) {}
  TCompress& operator=(const TCompress&) { return *this; }

  // LZW-type coder. Compress: the packed length, 0 for null buffers,
  // length < 1, outSize < length, or a result that does not stay below
  // trunc(0.8 x length) bytes. Decompress: the unpacked length, 0 for the
  // same refusals, a one-byte stream, a code standing for more than 4095
  // bytes or output past outSize.
  int Compress(const char* data, int length, char* out, int outSize);
  int Decompress(const char* data, int length, char* out, int outSize);

  // Matrix coder over little-endian i32 elements (length in bytes, at least
  // 4; outSize at least length); values below emptyLimit are empty. The
  // packed length, or 0 (refused, over the 0.8 budget, or a 32-bit
  // difference that would read back as the empty mark).
  int CompressMtr(const char* values, int length, char* out, int outSize, int32_t emptyLimit = kMatrixEmptyLimit);
  // The bytes written, or 0 (refused, data == out, a truncated run or a run
  // past outSize).
  int DecompressMtr(const char* data, int length, char* out, int outSize);

  // JPEG of one block of width x height elements of 8 or 24 bits (stored
  // blue, green, red): the JPEG length, or 0 (other widths, fewer than
  // 32,768 bits, no library, the library's refusal).
  int CompressJpeg(const char* data, int width, int height, int bits, int quality, char* out, int outSize);
  // The decoded width (rows moved together to the block's width), or 0.
  int DecompressJpeg(const char* data, int length, int width, int height, int bits, char* out, int outSize);

  // Table steps of the LZW-type coder. InitTab: 0 only when the work area
  // cannot be had. FillTab adds (predecessor, byte) and returns its slot;
  // FindIndex gives the slot of a used entry, kNone when absent.
  int InitTab();
  int FillTab(int predecessor, uint8_t byte);
  int FindIndex(int predecessor, uint8_t byte);
  // The slot where a search for (predecessor, byte) starts.
  static int Hash(int predecessor, uint8_t byte);

  // The table of the last call (null before the first LZW-type call); after
  // a decoding, the first of these steps or views writes it into the work area.
  const uint8_t* UsedFlags() { return SettleTable(), used_; }
  const int8_t* Followers() { return SettleTable(), follower_; }
  const int32_t* NextLinks() { return SettleTable(), next_; }
  const int32_t* Predecessors() { return SettleTable(), pred_; }

 private:
  // The first unused slot at or after `from`, cyclically.
  int FirstFree(int from) const;
  // FillTab, inlined into the coders.
  int AddSlot(int predecessor, uint8_t byte);
  // FindIndex without settling the table.
  int Lookup(int predecessor, uint8_t byte) const;
  // The decoder keeps its table in its own form; the work area is written
  // from the codes it read only when the table is looked at afterwards.
  void SettleTable() {
    if (decodedAdditions_ >= 0) WriteDecodedTable();
  }
  void WriteDecodedTable();

  std::unique_ptr<char[]> work_;
  // Beside the work area, to find the same slots faster: a bit per unused
  // slot, and per chain start a slot known to lie on its chain nearer its end.
  uint64_t freeBits_[64] = {};
  int32_t tailHint_[kSlots] = {};
  // The decoder's table: per slot its string's length (0 for an unused
  // slot), first byte and chain (the slot that starts the chain it is on),
  // where the string stands, and per chain start its last slot.
  uint32_t decodedInfo_[kSlots] = {};
  const uint8_t* stringAt_[kSlots] = {};
  uint16_t chainEnd_[kSlots] = {};
  // The codes of the last decoding and how many of them added entries (-1
  // once the work area holds the table).
  uint16_t decodedCodes_[kMaxAdditions + 1] = {};
  int decodedAdditions_ = -1;
  uint8_t* used_ = nullptr;
  int8_t* follower_ = nullptr;
  int32_t* next_ = nullptr;
  int32_t* pred_ = nullptr;
};

// The JPEG sibling library, bound once per process under its own lock: 1
// when its two entry points are there. A failed load is not tried again; a
// library without "jpgMemSave" is freed and tried again at the next call.
int BindJpegLibrary();
// Frees the library (the module's end; tests).
void FreeJpegLibrary();

}  // namespace kst

#endif
