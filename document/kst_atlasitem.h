// Atlas items: the objects of an area-list map that outline data sets, their
// semantics, lookups by identifier and path, and the item list.
#ifndef KST_DOCUMENT_ATLASITEM_H
#define KST_DOCUMENT_ATLASITEM_H

#include <cstdint>
#include <string>

#include "foundation/kst_lists.h"
#include "kstals.h"

namespace kst {

static_assert(sizeof(ALSITEM) == 312);
static_assert(sizeof(ALSITEMEX) == 24);

// Semantics of atlas objects.
enum : int {
  kAlsPath = 7701,
  kAlsName = 7702,
  kAlsScale = 7703,
  kAlsScaleLow = 7704,
  kAlsScaleHigh = 7705,
  kAlsState = 7706,
  kAlsPriority = 7707,
  kAlsGroup = 7708,
  kAlsNote = 7709,
  kAlsOrder = 7710,
  kAlsTiles = 7711,
  kAlsCount = 7712,
  kAlsSheet = 7713,
  kAlsItem = 32801,
  kAlsOwner = 32802,
};

inline constexpr int kAlsDefaultHigh = 320000000;

// Object kind keys by map type 0..14; others take entry 0.
inline constexpr const char* kAlsKeyList[15] = {
    "ATLASUNDEF", "ATLASTOPO", "ATLASGEO",  "ATLASGEO", "ATLASCITYPLAN", "ATLASPLAN", "ATLASGEO", "ATLASSEANAUTIC",
    "ATLASGEO",   "ATLASGEO",  "ATLASUTM", "ATLASUTM", "ATLASUTM",      "ATLASTOPO63", "ATLASGEO"};
inline constexpr int kAlsKeyCount = 14;
const char* AtlasKindKey(int mapType);

// 1 item object, 2 part object, 0 otherwise.
int AtlasCheckItem(HOBJ info);
// The identifier of an item object (32801 truncated) or of a part's owner
// (32802 plus 0.1, truncated); 0 when absent.
int AtlasItemIdent(HOBJ info);
int AtlasOwnerIdent(HOBJ info);
// A semantic read as a number (0 when absent or not a number).
double AtlasNumber(HOBJ info, int code);
// The stored path of the object and its absolute form against the
// area-list map's main file, with '/' separators; empty when absent.
std::u16string AtlasStoredPath(HOBJ info);
std::u16string AtlasAbsolutePath(HMAP atlas, const std::u16string& stored);

int AtlasSeekItem(HMAP atlas, HOBJ info, int ident, int number);
int AtlasSeekItemByName(HMAP atlas, HOBJ info, const char16_t* name, int number);
int AtlasGetItemValue(HMAP atlas, HOBJ info, int32_t* values, char16_t* path, int pathSize, char16_t* name,
                      int nameSize);
int AtlasGetItemRecord(HMAP atlas, HOBJ info, ALSITEM* item);
int AtlasObjectSemanticCopy(HOBJ target, HOBJ source);
// Outlines of data sets (kst_atlas_border.cpp).
HOBJ AtlasGeneralBorder(HMAP data, HOBJ contour);
int AtlasAppendItem(HMAP atlas, const char16_t* path);
int AtlasBorderChange(HMAP atlas, const char16_t* path, HOBJ contour);
int AtlasGetMapBorder(HMAP atlas, const char16_t* path, HOBJ object);

// A list of ALSITEM records, 312 bytes each, growing by 256. Copies hold
// records of their own.
class KST_EXPORT TAreaList {
 public:
  TAreaList() = default;
  TAreaList(const TAreaList& other) { CopyFrom(other); }
  TAreaList& operator=(const TAreaList& other) {
    if (this != &other) {
      list_.Clear();
      CopyFrom(other);
    }
    return *this;
  }
  int Append(const ALSITEM& item) { return list_.Append(&item, sizeof item); }
  ALSITEM* Item(int n) const {
    return n < 1 ? nullptr : reinterpret_cast<ALSITEM*>(list_.Item(static_cast<uint32_t>(n)));
  }
  int Count() const { return static_cast<int>(list_.Count()); }
  void Clear() { list_.Clear(); }

 private:
  void CopyFrom(const TAreaList& other) {
    for (int n = 1; n <= other.Count(); ++n) Append(*other.Item(n));
  }
  TSimpleListKst list_{sizeof(ALSITEM), 256};
};

}  // namespace kst

#endif
