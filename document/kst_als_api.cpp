// Exported functions of the atlas family (api/kstals.h): each a guard and
// one call of the atlas code.
#include <algorithm>
#include <cstring>

#include "document/kst_atlas_ops.h"
#include "document/kst_atlasitem.h"
#include "document/kst_atlaslist.h"
#include "kstals.h"
#include "kstmap.h"
#include "platform/kst_guard.h"
#include "platform/kst_text.h"

namespace {

// An 8-bit path as UTF-16 (at most 1024 characters).
std::u16string Wide(const char* text) {
  std::u16string w = kst::AnsiToUtf16(text);
  // Leaves room for the terminating zero: 1023 characters and the zero fill the 1024-unit buffers
  // used for paths here.
  if (w.size() > 1023) w.resize(1023);
  return w;
}

// The same into a buffer of 1024 UTF-16 units for an ASCII path, which
// reads alike in every code page; other paths go through Wide.
struct WidePath {
  char16_t ascii[1024];
  std::u16string other;
  // Points either into this object's own ascii array or at the buffer of other, so it is valid
  // only while the object lives. A copy of the struct would still point into the original.
  const char16_t* text;
  explicit WidePath(const char* path) {
    size_t n = 0;
    // The count is tested before the byte is read, and stopping at 1023 keeps the last unit of
    // ascii free for the zero. The cast makes bytes from 0x80 up compare as large values even
    // where char is signed.
    while (n < 1023 && path[n] != 0 && static_cast<unsigned char>(path[n]) < 0x80) {
      ascii[n] = static_cast<unsigned char>(path[n]);
      ++n;
    }
    // A stop at 1023 counts as success whatever follows: a 2000-character ASCII path is cut to
    // 1023, the same limit Wide keeps. Otherwise the loop must have ended at the zero to take this
    // branch.
    if (n == 1023 || path[n] == 0) {
      ascii[n] = 0;
      text = ascii;
    } else {
      // The first byte outside ASCII discards what was copied so far; the whole path is converted
      // from its start, because the meaning of such bytes depends on the code page.
      other = Wide(path);
      text = other.c_str();
    }
  }
};

}  // namespace

KST_API int alsCheckItem(HOBJ info) { return KST_TRY(0, info, kst::AtlasCheckItem(info)); }

KST_API int alsSeekItem(HMAP atlas, HOBJ info, int ident, int number) {
  return KST_TRY(0, atlas && info, kst::AtlasSeekItem(atlas, info, ident, number));
}

KST_API int alsSeekItemByNameUn(HMAP atlas, HOBJ info, const WCHAR* name, int number) {
  // Number 0 is a valid argument and only negative ones are refused; alsMapOccurrenceUn searches
  // with 0.
  return KST_TRY(0, atlas && info && name && number >= 0, kst::AtlasSeekItemByName(atlas, info, name, number));
}

KST_API int alsSeekItemByName(HMAP atlas, HOBJ info, const char* name, int number) {
  // The temporary WidePath lives until the end of the full expression, so its text pointer stays
  // valid for the whole search. Storing that pointer for later use would leave it dangling.
  return KST_TRY(0, atlas && info && name && number >= 0,
                 kst::AtlasSeekItemByName(atlas, info, WidePath(name).text, number));
}

KST_API int alsGetItemValueUn(HMAP atlas, HOBJ info, int32_t* values, WCHAR* path, int pathSize, WCHAR* name,
                              int nameSize) {
  // Only info and values are required. A null atlas, path or name is passed on to the atlas code,
  // here and for the atlas in alsGetItemValue.
  return KST_TRY(0, info && values, kst::AtlasGetItemValue(atlas, info, values, path, pathSize, name, nameSize));
}

KST_API int alsGetItemValue(HMAP atlas, HOBJ info, ALSITEM* item) {
  return KST_TRY(0, info && item, kst::AtlasGetItemRecord(atlas, info, item));
}

KST_API int alsObjectSemanticCopy(HOBJ target, HOBJ source) {
  return KST_TRY(0, target && source, kst::AtlasObjectSemanticCopy(target, source));
}

KST_API HOBJ alsGeneralBorder(HMAP data, HOBJ contour) {
  return KST_TRY(HOBJ(0), data && contour, kst::AtlasGeneralBorder(data, contour));
}
KST_API int alsAppendItemUn(HMAP atlas, const WCHAR* path) {
  return KST_TRY(0, atlas && path, kst::AtlasAppendItem(atlas, path));
}
KST_API int alsAppendItem(HMAP atlas, const char* path) {
  // The string made by Wide is a temporary that is destroyed once this expression ends, so its
  // c_str() may be used only during the call.
  return KST_TRY(0, atlas && path, kst::AtlasAppendItem(atlas, Wide(path).c_str()));
}
KST_API int alsBorderChangeUn(HMAP atlas, const WCHAR* path, HOBJ contour) {
  // The contour is not part of the condition: a zero handle reaches AtlasBorderChange, whereas
  // alsGetMapBorder refuses a zero object.
  return KST_TRY(0, atlas && path, kst::AtlasBorderChange(atlas, path, contour));
}
KST_API int alsBorderChange(HMAP atlas, const char* path, HOBJ contour) {
  return KST_TRY(0, atlas && path, kst::AtlasBorderChange(atlas, Wide(path).c_str(), contour));
}
KST_API int alsGetMapBorderUn(HMAP atlas, const WCHAR* path, HOBJ info) {
  return KST_TRY(0, atlas && path && info, kst::AtlasGetMapBorder(atlas, path, info));
}
KST_API int alsGetMapBorder(HMAP atlas, const char* path, HOBJ info) {
  return KST_TRY(0, atlas && path && info, kst::AtlasGetMapBorder(atlas, Wide(path).c_str(), info));
}

KST_API HMAP alsOpenAreaListUn(const WCHAR* name) { return KST_TRY(HMAP(0), name, kst::AtlasOpen(name)); }

KST_API HMAP alsOpenAreaList(const char* name) {
  return KST_TRY(HMAP(0), name, kst::AtlasOpen(Wide(name).c_str()));
}

KST_API void alsCloseAreaList(HMAP atlas) { KST_TRY_VOID(atlas, kst::AtlasClose(atlas)); }

KST_API int alsFindMapBySheetNameUn(HMAP atlas, const WCHAR* name, WCHAR* path, int size) {
  return KST_TRY(0, atlas && name && path, kst::AtlasFindMapBySheetName(atlas, name, path, size));
}

KST_API int alsFindMapBySheetName(HMAP atlas, const char* name, char* path, int size) {
  // The lambda is called on the spot, which lets several statements stand as the guarded
  // expression: they run only when the condition holds. Testing size > 0 here also keeps the size
  // - 1 below from wrapping around as an unsigned value.
  return KST_TRY(0, atlas && name && path && size > 0, [&] {
    char16_t wide[1024] = {};
    // The path is fetched into a local wide buffer first, so the caller's buffer stays untouched
    // when nothing is found. The size passed is in bytes, 2048 for 1024 units.
    if (!kst::AtlasFindMapBySheetName(atlas, Wide(name).c_str(), wide, sizeof wide)) return 0;
    const std::string ansi = kst::Utf16ToAnsi(wide);
    // A path that does not fit is cut and the call still returns 1: with size 10, at most 9 bytes
    // are copied and the zero goes into path[9].
    const size_t n = std::min(ansi.size(), static_cast<size_t>(size) - 1);
    std::memcpy(path, ansi.data(), n);
    path[n] = 0;
    return 1;
  }());
}

namespace {

// Only the pointer type changes, nothing is copied, and null stays null; alsCreateAreaListUn
// relies on that for an absent rscName.
const char16_t* W(const WCHAR* text) { return reinterpret_cast<const char16_t*>(text); }

// An 8-bit text as at most 259 UTF-16 characters.
std::u16string Short(const char* text) {
  std::u16string w = kst::AnsiToUtf16(text);
  // With its terminating zero the text takes at most 260 units, or 520 bytes, the size the 8-bit
  // setters below pass along.
  if (w.size() > 259) w.resize(259);
  return w;
}

// Converts and cuts to size - 1 bytes, always ending with a zero. The size must be at least 1, or
// the unsigned subtraction wraps; the callers pass 260 or a size already checked to be at least
// 260.
void ToAnsi(const std::u16string& text, char* buffer, size_t size) {
  const std::string ansi = kst::Utf16ToAnsi(text);
  const size_t n = std::min(ansi.size(), size - 1);
  std::memcpy(buffer, ansi.data(), n);
  buffer[n] = 0;
}

void Compact(const ALSITEM& item, ALSITEMEX* ex) {
  *ex = ALSITEMEX{item.Ident, item.Scale, item.ScaleLow, item.ScaleHigh, item.Priority, 0};
}

// Finds an item by identifier or by its number from 1, loads it into a temporary object and reads
// the record from there. Returns the nonzero result of the lookup, or 0 when the object cannot be
// created, the item is not found or its record cannot be read.
int ItemRecord(HMAP atlas, int key, bool byIdent, ALSITEM* item) {
  HOBJ work = mapCreateObject(atlas, 1, 0x7FFC7FFC, 0);
  if (!work) return 0;
  const int number = byIdent ? kst::AtlasItemByIdent(atlas, work, key) : kst::AtlasItemByNumber(atlas, work, key);
  // The record is read only after a successful lookup, as work holds no item before that. The
  // result is kept in a variable so that the object can be freed before returning.
  const int done = number != 0 && kst::AtlasGetItemRecord(atlas, work, item) ? number : 0;
  mapFreeObject(work);
  return done;
}

// The counterpart of ItemRecord for separate values, path and name, with the same temporary object
// and the same 0 on failure.
int ItemValues(HMAP atlas, int key, bool byIdent, int32_t* values, WCHAR* path, int pathSize, WCHAR* name,
               int nameSize) {
  HOBJ work = mapCreateObject(atlas, 1, 0x7FFC7FFC, 0);
  if (!work) return 0;
  // Multiplying by key turns a found result of 1 into the item's number: for key 5, 1 gives 5,
  // while 0 stays 0. ItemRecord does without this, since its callers by number reduce the result
  // to 1 or 0.
  const int number = byIdent ? kst::AtlasItemByIdent(atlas, work, key) : kst::AtlasItemByNumber(atlas, work, key) * key;
  const int done =
      number != 0 && kst::AtlasGetItemValue(atlas, work, values, reinterpret_cast<char16_t*>(path), pathSize,
                                            reinterpret_cast<char16_t*>(name), nameSize)
          ? number
          : 0;
  mapFreeObject(work);
  return done;
}

// There is no size parameter, so the caller's buffer must hold 260 bytes: up to 259 of text and
// the zero. Without a match the buffer is left alone.
int TilesAnsi(HMAP atlas, int key, bool byIdent, char* path) {
  std::u16string tiles;
  const int found = kst::AtlasItemTiles(atlas, key, byIdent, tiles);
  if (found) ToAnsi(tiles, path, 260);
  return found;
}

int TilesWide(HMAP atlas, int key, bool byIdent, WCHAR* path) {
  std::u16string tiles;
  const int found = kst::AtlasItemTiles(atlas, key, byIdent, tiles);
  // An item found with an empty tile path leaves the caller's buffer as it was and still counts as
  // found; TilesAnsi writes an empty string in that case.
  if (found && !tiles.empty()) {
    std::memcpy(path, tiles.data(), tiles.size() * 2);
    path[tiles.size()] = 0;
  }
  return found;
}

}  // namespace

KST_API HMAP alsCreateAreaListUn(const WCHAR* name, const WCHAR* rscName, int local) {
  return KST_TRY(HMAP(0), name, kst::AtlasCreate(W(name), W(rscName), local));
}
KST_API HMAP alsCreateAreaList(const char* name, int local) {
  return KST_TRY(HMAP(0), name, kst::AtlasCreate(Wide(name).c_str(), nullptr, local));
}
KST_API HMAP alsCreateAreaListEx(const char* name, const char* rscName, int local) {
  return KST_TRY(HMAP(0), name,
                 kst::AtlasCreate(Wide(name).c_str(), rscName ? Wide(rscName).c_str() : nullptr, local));
}
KST_API int alsIsGlobalAreaList(HMAP atlas) { return KST_TRY(0, atlas, mapIsGeoSupported(atlas)); }

KST_API int alsGetItemCount(HMAP atlas) { return KST_TRY(0, atlas, kst::AtlasItemCount(atlas)); }
KST_API int alsGetItem(HMAP atlas, int n, ALSITEM* item) {
  // Items are numbered from 1. The lookup result is reduced to 1 or 0 here, while
  // alsGetItemByIdent returns it unchanged.
  return KST_TRY(0, atlas && item && n >= 1, ItemRecord(atlas, n, false, item) ? 1 : 0);
}
KST_API int alsGetItemEx(HMAP atlas, int n, ALSITEMEX* item) {
  return KST_TRY(0, atlas && item && n >= 1, [&] {
    // The full record goes into a local first, so the caller's compact one is written only on
    // success.
    ALSITEM full{};
    if (!ItemRecord(atlas, n, false, &full)) return 0;
    Compact(full, item);
    return 1;
  }());
}
KST_API int alsGetItemExUn(HMAP atlas, int n, int32_t* values, WCHAR* path, int pathSize, WCHAR* name, int nameSize) {
  // Path and name must both be given here; the variant by identifier below requires only values.
  // On success both return the item number that ItemValues computes, not a plain 1.
  return KST_TRY(0, atlas && values && path && name && n >= 1,
                 ItemValues(atlas, n, false, values, path, pathSize, name, nameSize));
}
KST_API int alsGetItemByIdentExUn(HMAP atlas, int ident, int32_t* values, WCHAR* path, int pathSize, WCHAR* name,
                                  int nameSize) {
  return KST_TRY(0, atlas && values && ident != 0, ItemValues(atlas, ident, true, values, path, pathSize, name, nameSize));
}
KST_API int alsGetItemByIdent(HMAP atlas, int ident, ALSITEM* item) {
  return KST_TRY(0, atlas && item && ident != 0, ItemRecord(atlas, ident, true, item));
}
KST_API int alsGetItemByIdentEx(HMAP atlas, int ident, ALSITEMEX* item) {
  return KST_TRY(0, atlas && item && ident != 0, [&] {
    ALSITEM full{};
    if (!ItemRecord(atlas, ident, true, &full)) return 0;
    Compact(full, item);
    return 1;
  }());
}
KST_API int alsGetItemNameUn(HMAP atlas, int n, WCHAR* name, int size) {
  // A size below 260 is refused outright, so a short buffer gives 0 and not a cut name.
  return KST_TRY(0, atlas && name && n >= 1 && size >= 260,
                 kst::AtlasItemText(atlas, n, false, kst::kAlsName, reinterpret_cast<char16_t*>(name), size) ? 1 : 0);
}
KST_API int alsGetItemName(HMAP atlas, int n, char* name, int size) {
  return KST_TRY(0, atlas && name && n >= 1 && size >= 260, [&] {
    char16_t wide[260] = {};
    // The size is given in bytes, 520 for 260 units. ToAnsi then takes the array as a
    // zero-terminated string, which is why it starts out zeroed.
    if (!kst::AtlasItemText(atlas, n, false, kst::kAlsName, wide, sizeof wide)) return 0;
    ToAnsi(wide, name, static_cast<size_t>(size));
    return 1;
  }());
}
KST_API int alsGetItemPathUn(HMAP atlas, int n, WCHAR* path, int size) {
  return KST_TRY(0, atlas && path && n >= 1 && size >= 1024,
                 kst::AtlasItemPath(atlas, n, reinterpret_cast<char16_t*>(path), size));
}
KST_API int alsGetItemPath(HMAP atlas, int n, char* path, int size) {
  // The 8-bit variant accepts 260 where the wide one asks for 1024: the path is read into a local
  // buffer of full length and then cut to the caller's size. With size 260, a path of 400
  // single-byte characters comes back as its first 259.
  return KST_TRY(0, atlas && path && n >= 1 && size >= 260, [&] {
    char16_t wide[1024] = {};
    const int found = kst::AtlasItemPath(atlas, n, wide, sizeof wide);
    if (found) ToAnsi(wide, path, static_cast<size_t>(size));
    return found;
  }());
}
KST_API int alsGetNameGroupByIdentUn(HMAP atlas, int ident, WCHAR* name, int size) {
  return KST_TRY(0, atlas && name && ident != 0,
                 kst::AtlasItemText(atlas, ident, true, kst::kAlsGroup, reinterpret_cast<char16_t*>(name), size));
}
KST_API int alsGetNameGroupByIdent(HMAP atlas, int ident, char* name) {
  // The caller states no size, so name must have room for 260 bytes, the limit given to ToAnsi;
  // alsGetNoteByIdent expects the same of note.
  return KST_TRY(0, atlas && name && ident != 0, [&] {
    char16_t wide[260] = {};
    const int found = kst::AtlasItemText(atlas, ident, true, kst::kAlsGroup, wide, sizeof wide);
    if (found) ToAnsi(wide, name, 260);
    return found;
  }());
}
KST_API int alsGetNoteByIdentUn(HMAP atlas, int ident, WCHAR* note, int size) {
  return KST_TRY(0, atlas && note && ident != 0,
                 kst::AtlasItemText(atlas, ident, true, kst::kAlsNote, reinterpret_cast<char16_t*>(note), size));
}
KST_API int alsGetNoteByIdent(HMAP atlas, int ident, char* note) {
  return KST_TRY(0, atlas && note && ident != 0, [&] {
    char16_t wide[260] = {};
    const int found = kst::AtlasItemText(atlas, ident, true, kst::kAlsNote, wide, sizeof wide);
    if (found) ToAnsi(wide, note, 260);
    return found;
  }());
}
KST_API int alsGetOrderByIdent(HMAP atlas, int ident, int32_t* order) {
  return KST_TRY(0, atlas && order && ident != 0, kst::AtlasItemOrder(atlas, ident, order));
}
KST_API int alsGetPathTileUn(HMAP atlas, int n, WCHAR* path) {
  // By number the result becomes 1 or 0; the variants by identifier return what AtlasItemTiles
  // gave.
  return KST_TRY(0, atlas && path && n >= 1, TilesWide(atlas, n, false, path) ? 1 : 0);
}
KST_API int alsGetPathTile(HMAP atlas, int n, char* path) {
  return KST_TRY(0, atlas && path && n >= 1, TilesAnsi(atlas, n, false, path) ? 1 : 0);
}
KST_API int alsGetPathTileByIdentUn(HMAP atlas, int ident, WCHAR* path) {
  return KST_TRY(0, atlas && path && ident != 0, TilesWide(atlas, ident, true, path));
}
KST_API int alsGetPathTileByIdent(HMAP atlas, int ident, char* path) {
  return KST_TRY(0, atlas && path && ident != 0, TilesAnsi(atlas, ident, true, path));
}
KST_API int alsMapOccurrenceUn(HMAP atlas, const WCHAR* path) {
  return KST_TRY(0, atlas && path, [&] {
    // The search needs an object to load its match into. Only the result matters here, so the
    // object is freed before returning.
    HOBJ work = mapCreateObject(atlas, 1, 0x7FFC7FFC, 0);
    if (!work) return 0;
    const int found = kst::AtlasSeekItemByName(atlas, work, W(path), 0);
    mapFreeObject(work);
    return found;
  }());
}
KST_API int alsMapOccurrence(HMAP atlas, const char* path) {
  // Null is tested by hand because the conversion below runs before the guarded call. The atlas is
  // checked by alsMapOccurrenceUn, and the converted string is a named local that outlives that
  // call.
  if (path == nullptr) return 0;
  const std::u16string wide = Wide(path);
  return alsMapOccurrenceUn(atlas, reinterpret_cast<const WCHAR*>(wide.c_str()));
}
KST_API int alsGetItemPosition(HMAP atlas, int ident, int32_t* x, int32_t* y) {
  return KST_TRY(0, atlas && x && y, kst::AtlasItemPosition(atlas, ident, x, y));
}

KST_API int alsSetItemNameUn(HMAP atlas, int ident, const WCHAR* name, int size) {
  return KST_TRY(0, atlas && name && ident != 0, kst::AtlasSetText(atlas, ident, kst::kAlsName, W(name), size, true));
}
KST_API int alsSetItemName(HMAP atlas, int ident, const char* name) {
  // 520 is the byte size of 260 units, the most Short can yield with its zero, and does not depend
  // on the length of this name.
  return KST_TRY(0, atlas && name && ident != 0,
                 kst::AtlasSetText(atlas, ident, kst::kAlsName, Short(name).c_str(), 520, true));
}
KST_API int alsSetItemGroupNameUn(HMAP atlas, int ident, const WCHAR* name, int size) {
  return KST_TRY(0, atlas && name && ident != 0,
                 kst::AtlasSetText(atlas, ident, kst::kAlsGroup, W(name), size, true));
}
KST_API int alsSetItemGroupName(HMAP atlas, int ident, const char* name) {
  return KST_TRY(0, atlas && name && ident != 0,
                 kst::AtlasSetText(atlas, ident, kst::kAlsGroup, Short(name).c_str(), 520, true));
}
KST_API int alsSetItemNoteUn(HMAP atlas, int ident, const WCHAR* note, int size) {
  return KST_TRY(0, atlas && note && ident != 0,
                 kst::AtlasSetText(atlas, ident, kst::kAlsNote, W(note), size, false));
}
KST_API int alsSetItemNote(HMAP atlas, int ident, const char* note) {
  return KST_TRY(0, atlas && note && ident != 0,
                 kst::AtlasSetText(atlas, ident, kst::kAlsNote, Short(note).c_str(), 520, false));
}
KST_API int alsSetItemOrder(HMAP atlas, int ident, int order) {
  // AtlasSetNumbers takes two pairs of code and value; the second is 0, 0 because only one number
  // is set. An order of 0 is refused, unlike a priority of 0 in alsSetItemPriority.
  return KST_TRY(0, atlas && ident != 0 && order != 0,
                 kst::AtlasSetNumbers(atlas, ident, kst::kAlsOrder, order, 0, 0, true));
}
KST_API int alsSetItemPathTileUn(HMAP atlas, int ident, const WCHAR* path) {
  return KST_TRY(0, atlas && path && ident != 0, kst::AtlasSetTiles(atlas, ident, W(path)));
}
KST_API int alsSetItemPathTile(HMAP atlas, int ident, const char* path) {
  return KST_TRY(0, atlas && path && ident != 0, kst::AtlasSetTiles(atlas, ident, Short(path).c_str()));
}
KST_API int alsSetItemMiniMax(HMAP atlas, int ident, int lower, int upper) {
  // Both scale limits go into one call as its two pairs. Neither their values nor their order is
  // checked here.
  return KST_TRY(0, atlas && ident != 0,
                 kst::AtlasSetNumbers(atlas, ident, kst::kAlsScaleLow, lower, kst::kAlsScaleHigh, upper, false));
}
KST_API int alsSetItemPriority(HMAP atlas, int ident, int priority) {
  return KST_TRY(0, atlas && ident != 0, kst::AtlasSetNumbers(atlas, ident, kst::kAlsPriority, priority, 0, 0, false));
}
KST_API int alsDeleteItem(HMAP atlas, int ident) {
  return KST_TRY(0, atlas && ident != 0, kst::AtlasDeleteItem(atlas, ident));
}

KST_API int alsGoItemDownByScale(HMAP atlas, int scale, const DOUBLEPOINT* point, ALSITEM* item) {
  // The flag true picks downwards and false upwards. The place is given either as a point with
  // object 0 or, in the Ex variants, as an object with a null point; neither is checked here, so a
  // call may pass no place at all.
  return KST_TRY(0, atlas && item, kst::AtlasPickByScale(atlas, scale, true, point, 0, item));
}
KST_API int alsGoItemDownByScaleEx(HMAP atlas, int scale, HOBJ object, ALSITEM* item) {
  return KST_TRY(0, atlas && item, kst::AtlasPickByScale(atlas, scale, true, nullptr, object, item));
}
KST_API int alsGoItemUpByScale(HMAP atlas, int scale, const DOUBLEPOINT* point, ALSITEM* item) {
  return KST_TRY(0, atlas && item, kst::AtlasPickByScale(atlas, scale, false, point, 0, item));
}
KST_API int alsGoItemUpByScaleEx(HMAP atlas, int scale, HOBJ object, ALSITEM* item) {
  return KST_TRY(0, atlas && item, kst::AtlasPickByScale(atlas, scale, false, nullptr, object, item));
}
KST_API int alsGoItemDown(HMAP atlas, int ident, const DOUBLEPOINT* point, ALSITEM* item) {
  // Starts from an item's identifier where the functions above start from a scale. An identifier
  // of 0 is not refused here.
  return KST_TRY(0, atlas && item, kst::AtlasPickFrom(atlas, ident, true, point, item));
}
KST_API int alsGoItemUp(HMAP atlas, int ident, const DOUBLEPOINT* point, ALSITEM* item) {
  return KST_TRY(0, atlas && item, kst::AtlasPickFrom(atlas, ident, false, point, item));
}
KST_API int alsEnableItem(HMAP atlas, int scale, const DOUBLEPOINT* point, int mode) {
  return KST_TRY(0, atlas, kst::AtlasEnableItem(atlas, scale, point, 0, mode));
}
KST_API int alsEnableItemEx(HMAP atlas, int scale, HOBJ object, int mode) {
  return KST_TRY(0, atlas, kst::AtlasEnableItem(atlas, scale, nullptr, object, mode));
}

KST_API int alsSetPictureSize(HMAP atlas, int width, int height) {
  return KST_TRY(0, atlas, kst::AtlasSetPictureSize(atlas, width, height));
}
KST_API void alsPaintSelectItem(HMAP atlas, HDC dc, RECT* rect, int ident, uint32_t color, int thick) {
  KST_TRY_VOID(atlas && rect, kst::AtlasPaintSelectItem(atlas, dc, rect, ident, color, thick));
}

KST_API int alsItemList(HMAP atlas, kst::TAreaList* list, const DOUBLEPOINT* point) {
  return KST_TRY(0, atlas && list, kst::AtlasItemList(atlas, *list, point));
}
KST_API int alsItemListEx(HMAP atlas, ALSITEM* items, int count, const DOUBLEPOINT* point) {
  return KST_TRY(0, atlas && items && count >= 1, [&] {
    kst::TAreaList list;
    const int listed = kst::AtlasItemList(atlas, list, point);
    // Limits the copy to the caller's array: with 12 items listed and room for 10, 10 are copied
    // and 10 is returned, so a result equal to count may mean there were more.
    const int copied = std::min(listed, count);
    // The list counts from 1 and the array from 0, so item 1 goes to items[0]. Records are copied
    // by value because the list is destroyed when the lambda returns.
    for (int n = 1; n <= copied; ++n) items[n - 1] = *list.Item(n);
    return copied;
  }());
}
