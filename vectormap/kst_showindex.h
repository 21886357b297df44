// The show index table of a sheet ("SIN", the file named as the head file
// with ".sin" appended): for each localization and layer, the number of the
// last object of that layer and localization in the sheet's draw-order
// chain, so that a new object finds its place without a walk of the chain.
//
// File (4164 bytes, little-endian): signature "SIN\0", length 4164, version
// 0x00010001, change counter, 64, last recorded number, 44 zero bytes, then
// four rows of 256 u32 entries (row r: localization r, entry l: layer l).
// Rows 0 to 2 serve lines, areas and points; titles and vector objects have
// no entries, row 3 stays zero.
#ifndef KST_VECTORMAP_SHOWINDEX_H
#define KST_VECTORMAP_SHOWINDEX_H

#include <cstdint>
#include <memory>

#include "kstdefs.h"

namespace kst {

struct FVSPR;
class TMapRsc;

inline constexpr uint32_t kShowIndexIdent = 0x004E4953;  // "SIN"
inline constexpr uint32_t kShowIndexVersion = 0x00010001;
inline constexpr int kShowIndexLength = 4164;
inline constexpr int kShowIndexRows = 4;
inline constexpr int kShowIndexLayers = 256;

#pragma pack(push, 1)
struct SHOWINDEXFILE {
  uint32_t Ident;
  uint32_t Length;
  uint32_t Version;
  uint32_t Modify;      // +1 for every recorded object
  uint32_t Reserve;     // 64, written when the file is made
  uint32_t LastNumber;  // last object recorded, 0 in a new table
  uint8_t Zero[44];
  uint32_t Last[kShowIndexRows][kShowIndexLayers];
};
#pragma pack(pop)
static_assert(sizeof(SHOWINDEXFILE) == kShowIndexLength);

// One sheet's table in memory. The owner closes it before destroying it;
// write failures are not reported (a table out of step is dropped on the
// next open).
class KST_EXPORT TShowIndexTable {
 public:
  TShowIndexTable() = default;
  ~TShowIndexTable();
  TShowIndexTable(const TShowIndexTable&) = delete;
  TShowIndexTable& operator=(const TShowIndexTable&) = delete;

  // No file, no buffer, state 0; an open file is closed without writing.
  void Init();
  // Opens the sheet's existing table; objectCount is the sheet's object
  // count from its zero head. 1 when the table is whole and its last
  // recorded number is 0 or objectCount; otherwise the table is out of
  // step with its sheet: its file is deleted, the state becomes -1, 0.
  int Open(const char16_t* name, int objectCount);
  // Starts a new empty table file, written only when an object has been
  // recorded and the table is saved or closed. The state stays 0, so that
  // GetLastNumber answers 0 until the table is opened again. Always 0.
  int Create(const char16_t* name);
  // Writes unsaved changes, closes the file and frees the buffer; state 0.
  void Close();
  // Writes unsaved changes to the open file.
  void Adjust();
  // The object after which an object like head goes in the chain: the last
  // object recorded for its localization and layer, else for the nearest
  // layer before it in the classifier's drawing order; -1 when none of
  // those holds one; 0 when the table is not open and valid, for titles and
  // vector objects, and for a layer missing from the drawing order.
  int GetLastNumber(const FVSPR* head, const TMapRsc* rsc) const;
  // Records number as the last object of the head's localization and
  // layer: 1, or 0 without a buffer, for number < 1, titles and vector
  // objects.
  int SetIndex(const FVSPR* head, int number);

  int State() const { return state_; }
  int Changes() const { return changes_; }
  const SHOWINDEXFILE* Image() const { return image_.get(); }

 private:
  void Write();

  HANDLE file_ = 0;
  std::unique_ptr<SHOWINDEXFILE> image_;
  int state_ = 0;  // 1 opened and valid, -1 failed, 0 otherwise
  int changes_ = 0;
};

}  // namespace kst

#endif
