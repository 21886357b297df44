// Exported functions of the atlas family (api/kstals.h): each a guard and
// one call of the atlas code.
#include <algorithm>
#include <cstring>

#include "document/kst_atlasitem.h"
#include "document/kst_atlaslist.h"
#include "kstals.h"
#include "platform/kst_guard.h"
#include "platform/kst_text.h"

namespace {

// An 8-bit path as UTF-16 (at most 1024 characters).
std::u16string Wide(const char* text) {
  std::u16string w = kst::AnsiToUtf16(text);
  if (w.size() > 1023) w.resize(1023);
  return w;
}

}  // namespace

KST_API int alsCheckItem(HOBJ info) { return KST_TRY(0, info, kst::AtlasCheckItem(info)); }

KST_API int alsSeekItem(HMAP atlas, HOBJ info, int ident, int number) {
  return KST_TRY(0, atlas && info, kst::AtlasSeekItem(atlas, info, ident, number));
}

KST_API int alsSeekItemByNameUn(HMAP atlas, HOBJ info, const WCHAR* name, int number) {
  return KST_TRY(0, atlas && info && name && number >= 0, kst::AtlasSeekItemByName(atlas, info, name, number));
}

KST_API int alsSeekItemByName(HMAP atlas, HOBJ info, const char* name, int number) {
  return KST_TRY(0, atlas && info && name && number >= 0,
                 kst::AtlasSeekItemByName(atlas, info, Wide(name).c_str(), number));
}

KST_API int alsGetItemValueUn(HMAP atlas, HOBJ info, int32_t* values, WCHAR* path, int pathSize, WCHAR* name,
                              int nameSize) {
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
  return KST_TRY(0, atlas && path, kst::AtlasAppendItem(atlas, Wide(path).c_str()));
}
KST_API int alsBorderChangeUn(HMAP atlas, const WCHAR* path, HOBJ contour) {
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
  return KST_TRY(0, atlas && name && path && size > 0, [&] {
    char16_t wide[1024] = {};
    if (!kst::AtlasFindMapBySheetName(atlas, Wide(name).c_str(), wide, sizeof wide)) return 0;
    const std::string ansi = kst::Utf16ToAnsi(wide);
    const size_t n = std::min(ansi.size(), static_cast<size_t>(size) - 1);
    std::memcpy(path, ansi.data(), n);
    path[n] = 0;
    return 1;
  }());
}
