// Atlas operations of the als interface: creating an area-list map, reading
// items by sequence number and identifier, changing their settings under
// the edit rule, picking items by scale, the item list, the view scale from
// a picture size and drawing an item's outline.
#ifndef KST_DOCUMENT_ATLAS_OPS_H
#define KST_DOCUMENT_ATLAS_OPS_H

#include <cstdint>
#include <string>

#include "document/kst_atlasitem.h"
#include "kstals.h"

namespace kst {

HMAP AtlasCreate(const char16_t* name, const char16_t* rsc, int local);

int AtlasItemCount(HMAP atlas);
// Loads item n (from 1) into info; 1 or 0.
int AtlasItemByNumber(HMAP atlas, HOBJ info, int n);
// Loads the item with the identifier into info: its sequence number or 0.
int AtlasItemByIdent(HMAP atlas, HOBJ info, int ident);

// Reads a text semantic of item n (byIdent false) or of the item with an
// identifier into a cleared UTF-16 buffer of size bytes; the item's
// sequence number or 0.
int AtlasItemText(HMAP atlas, int key, bool byIdent, int code, char16_t* buffer, int size);
int AtlasItemPath(HMAP atlas, int n, char16_t* buffer, int size);
// The tile path of the item made absolute; found answers the sequence
// number, the path is empty when the item has none.
int AtlasItemTiles(HMAP atlas, int key, bool byIdent, std::u16string& path);
int AtlasItemOrder(HMAP atlas, int ident, int32_t* order);
int AtlasItemPosition(HMAP atlas, int ident, int32_t* x, int32_t* y);

// Setters: 1 when the item was found and changed, 0 otherwise.
int AtlasSetText(HMAP atlas, int ident, int code, const char16_t* text, int size, bool journal);
int AtlasSetTiles(HMAP atlas, int ident, const char16_t* path);
int AtlasSetNumbers(HMAP atlas, int ident, int code1, int value1, int code2, int value2, bool journal);
int AtlasDeleteItem(HMAP atlas, int ident);

// Picking by scale: down (finer) or up (coarser), with a geodetic point or
// an object to overlap (either may be null).
int AtlasPickByScale(HMAP atlas, int scale, bool down, const DOUBLEPOINT* point, HOBJ object, ALSITEM* item);
// Drops what picking at a point keeps of a closed atlas.
void AtlasForgetPicks(HMAP atlas);
int AtlasPickFrom(HMAP atlas, int ident, bool down, const DOUBLEPOINT* point, ALSITEM* item);
int AtlasEnableItem(HMAP atlas, int scale, const DOUBLEPOINT* point, HOBJ object, int mode);
int AtlasItemList(HMAP atlas, TAreaList& list, const DOUBLEPOINT* point);

int AtlasSetPictureSize(HMAP atlas, int width, int height);
void AtlasPaintSelectItem(HMAP atlas, HDC dc, RECT* rect, int ident, uint32_t color, int thick);

}  // namespace kst

#endif
