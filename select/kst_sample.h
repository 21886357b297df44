// The base of a search context (TSample): the whole state of the context
// and its sample, an explicit list of chosen object numbers per sheet.
//
// Sample buffer (32-bit little-endian integers, handed to callers as they
// stand): an offsets table of one entry per sheet (the byte offset of sheet
// k's block at entry k - 1, 0 when it has none), then the blocks in the order
// they were made. A block is n (at least 1) followed by n object numbers,
// strictly ascending. Every block is checked against the buffer before use,
// so a buffer changed from outside is refused rather than followed.
#ifndef KST_SELECT_SAMPLE_H
#define KST_SELECT_SAMPLE_H

#include <cstdint>

#include "kstdefs.h"
#include "platform/kst_sync.h"
#include "select/kst_compare.h"

namespace kst {

class TMap;
class TMapRsc;
class TMapSelect;

constexpr int kSelectLayers = 256, kSelectLocals = 32, kSelectCodes = 65536, kSelectSheets = 4096;
constexpr int kSelectTitleSize = 256;

// Every condition member of a search context; copied whole by the copy of
// a context (the owned buffers are copied apart).
struct SelectFields {
  HMAP parent = 0;
  TMap* map = nullptr;
  TMapRsc* rsc = nullptr;
  TMapSelect* partner = nullptr;  // the context the marked count was computed against
  uint8_t layers[kSelectLayers / 8];
  uint32_t locals = 0xFFFFFFFFu;
  uint8_t codes[kSelectCodes / 8];
  uint8_t sheets[kSelectSheets / 8];
  uint32_t keyMin = 0, keyMax = 0x7FFFFFFF;
  FRAME frame{};
  AREAPARM area;
  TCompare semantics;
  TPlaneMeasure measures;
  HWND window = 0;
  int32_t changed = 1;
  int32_t layerFlag = 0, localFlag = 0, codeFlag = 0, sheetFlag = 0, semanticFlag = 0, keyFlag = 0, areaFlag = 0,
          frameFlag = 0, measureFlag = 0, totalSeek = 0;
  int32_t inversion = 0;
  int32_t frozenFlag = 0;
  int32_t drawFilter = 2;
  int32_t markedCount = -1, selectedCount = -1;
  int32_t mapState = 0;
  int32_t frozenOne = 0;
  int32_t titleFlag = 0;
  int32_t active = 0;
  int32_t textMode = 1;
  int32_t titleLength = 0;
  char16_t title[kSelectTitleSize] = {};
};

class KST_EXPORT TSample {
 public:
  // Everything selected, no conditions, no sample; the parent taken from the map.
  explicit TSample(TMap* map);
  ~TSample();
  // Copies hold samples and locks of their own; the freeze is not copied.
  TSample(const TSample& other);
  TSample& operator=(const TSample& other);

  // Frees the buffer; sample on, sample complex, cursor and sizes become 0.
  void ClearSample();
  // Makes or grows the buffer to `size` bytes: 1, or 0 (a size below 1
  // clears the sample).
  int Allocate(int size);
  // Replaces this sample by a copy of the other's: 1, or 0.
  int Load(const TSample* other);
  // Inserts the number into the sheet's sorted block under the lock: 1, -1
  // when it is already there, 0 on failure.
  int AppendSample(int number, int sheet);
  // Appends the number behind the sheet's last one without lock, order or
  // duplicate test (for ascending bulk filling): 1, or 0.
  int FastAppendSample(int number, int sheet);
  // AppendSample for each of `count` numbers in turn. Strictly ascending
  // positive numbers behind the last one of a block at the buffer's end (or
  // of a new block) go in at once: 1, or 0 when one could not be stored.
  int AppendSamples(const int32_t* numbers, int count, int sheet);
  // Removes the number: 1 when it was there, else 0.
  int DeleteSample(int number, int sheet);
  // 1-based position of the number in the sheet's block, 0 when absent (the
  // insertion point is set).
  int CheckSample(int number, int sheet);
  // Whether the number is in the sheet's block, without touching the
  // cursor or the insertion point (safe beside other readers).
  int InSample(int number, int sheet) const;
  // 1 when the sheet has a block.
  int CheckSample(int sheet) const { return SeekSample(sheet) ? 1 : 0; }
  // The sheet's block (n, then the numbers), null when none.
  int32_t* SeekSample(int sheet) const;
  // Where the number belongs in the block: behind the last number when it
  // is greater than all; the all-ones pointer when it is there; null for a
  // block pointer outside the used part.
  int32_t* SeekPosition(int32_t* block, int number) const;
  int GetSamplesCount(int sheet) const;
  int GetSample(int position, int sheet) const;
  int GetFirstSample(int sheet);
  int GetLastSample(int sheet);
  int GetNextSample(int sheet);
  int GetPrevSample(int sheet);
  // Positions the cursor on the number, or with flag 4 on the greatest
  // smaller number, with flag 8 on the smallest greater one: the position
  // (1 for a neighbour), 0 when neither is found.
  int Adjustment(int number, int sheet, int flags);

  int IsSample() const { return sampleOn_; }
  int SampleSelect() const { return sampleOn_; }
  // Switches the sample condition on (an empty sample then passes nothing)
  // or off.
  int SampleSelect(int flag) { return sampleOn_ = flag ? 1 : 0; }
  int GetSampleListCount() const { return sheetCount_; }
  const int32_t* GetSampleMemory() const { return sample_; }
  int GetSampleMemoryLength() const { return usedLength_; }
  int GetSampleMemorySize() const { return bufferSize_; }
  HMAP GetParent() const { return f_.parent; }
  int GetInsertPoint() const { return insertPoint_; }
  int GetCursor() const { return cursor_; }
  int SampleComplex() const { return sampleComplex_; }
  int SampleComplex(int flag) { return sampleComplex_ = flag; }
  int IsChanged() const { return f_.changed; }
  int IsChanged(int flag) { return f_.changed = flag; }
  void Lock() { lock_.Enter(); }
  void UnLock() { lock_.Leave(); }

 protected:
  // Copies the other's conditions and sample (not the freeze) into this one.
  void CopyFrom(const TSample& other);
  // Frees the frozen counts and ends the freeze.
  void EndFreeze();
  // A block's offset for the sheet when it lies whole inside the used part,
  // -1 when the sheet has no block, -2 when the entry is damaged.
  int BlockOffset(int sheet) const;
  // The number's place in the block at `offset`: its 1-based position when
  // present, else 0 with `after` the 1-based position of the first greater
  // number (count + 1 when none).
  int Find(int offset, int number, int* after) const;

  SelectFields f_;
  int32_t* frozen_ = nullptr;  // one object count per sheet, when the map has several
  int32_t frozenSheets_ = 0;

 private:
  // Grows the buffer for an insertion and checks the sheet: false to refuse.
  bool Prepare(int sheet);
  // A block of one number for the sheet at the end of the used part.
  void NewBlock(int sheet, int number);
  // Inserts the number at byte offset `place` of the block, moving the rest
  // of the used part on and the offsets behind it.
  void InsertAt(int32_t* block, int place, int number);
  int32_t* sample_ = nullptr;
  int32_t sheetCount_ = 0;
  int32_t bufferSize_ = 0;
  int32_t usedLength_ = 0;
  int32_t tableSize_ = 0;
  int32_t allocated_ = 0;  // bytes really held, also when a failed growth recorded 0
  int32_t cursor_ = 0;
  int32_t insertPoint_ = 0;
  int32_t sampleOn_ = 0;
  int32_t sampleComplex_ = 0;
  CriticalSection lock_;
};

}  // namespace kst

#endif
