// Exported functions of the document's WMS and WMTS layers and of the local
// files of WCS and WFS layers (api/kstmap/wms.h).
#include <algorithm>
#include <cstring>
#include <string>

#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "kstmap/document.h"
#include "kstmap/wms.h"
#include "platform/kst_guard.h"
#include "platform/kst_text.h"
#include "server/web/kst_weblibrary.h"

namespace {

using kst::Doc;

// The value callers pass and receive for "no colour". It has a non-zero top byte, so it cannot
// equal a colour of the form 0x00BBGGRR.
constexpr COLORREF kNone = 0xFFFFFFFF;

// An 8-bit name in the ANSI code page, at most limit characters.
std::u16string Wide(const char* name, size_t limit) {
  // A character takes at most two bytes in a double-byte code page, so 2 * limit + 1 bytes are
  // enough to fill the limit, and strnlen does not scan further through an overlong name. With
  // limit 1023 at most 2047 bytes are read. A null name gives an empty string.
  std::u16string wide = name ? kst::AnsiToUtf16(std::string_view(name, strnlen(name, 2 * limit + 1)))
                             : std::u16string();
  // Single-byte text can yield up to 2 * limit + 1 characters from the bytes read, so the cut to
  // limit is still needed here.
  if (wide.size() > limit) wide.resize(limit);
  return wide;
}

// The document's colour 0x00BBGGRR and the record's 0xFFBBGGRR.
uint32_t ToRecord(COLORREF colour) {
  // Both "no colour" values are tested before the top byte is set, since the OR would turn either
  // into an ordinary record. Red, 0x000000FF, becomes 0xFF0000FF.
  return colour == kNone || colour == kst::kNoWmsColour ? kst::kNoWmsColour : (colour | 0xFF000000u);
}
COLORREF FromRecord(uint32_t colour) {
  // A record of 0 counts as no colour too; ToRecord cannot produce it from a colour, because it
  // sets the top byte to 0xFF. Masking that byte off takes 0xFF0000FF back to 0x000000FF.
  return colour == kst::kNoWmsColour || colour == 0 ? kNone : (colour & 0x00FFFFFFu);
}

}  // namespace

extern "C" {

// The general data opening does the work, with mode 0; nothing here tests that the name belongs to
// a WMS layer. A null name gives a null handle.
KST_API HMAP mapOpenWMS(const char* name) { return KST_TRY(HMAP(0), name, mapOpenData(name, 0)); }
KST_API HMAP mapOpenWMSUn(const WCHAR* name) { return KST_TRY(HMAP(0), name, mapOpenDataUn(name, 0)); }

// Adds to a document that is already open, whereas mapOpenWMS returns a document handle of its
// own. In these wrappers the first KST_TRY argument is the result when the condition, its second,
// does not hold.
KST_API int32_t mapOpenWMSForMapUn(HMAP document, const WCHAR* name) {
  return KST_TRY(0, Doc(document) && name, Doc(document)->OpenWMS(name));
}
KST_API int32_t mapOpenWMSForMap(HMAP document, const char* name) {
  // The converted name is a temporary that lives until the end of the full expression, so its
  // pointer is valid during the call but not after it. Names are cut to 1023 characters.
  return KST_TRY(0, Doc(document) && name, Doc(document)->OpenWMS(Wide(name, 1023).c_str()));
}

KST_API void mapCloseWMS(HMAP document, int32_t n) { KST_TRY_VOID(Doc(document), Doc(document)->CloseWMS(n, 0)); }

KST_API int32_t mapGetWMSCount(HMAP document) { return KST_TRY(0, Doc(document), Doc(document)->GetWMSCount()); }

// The returned text lasts until the next call, for whichever document or thread, so a caller has
// to copy it before asking for another name. Without a document the result is a literal "" and the
// buffer keeps its former content.
KST_API const char* mapGetWMSName(HMAP document, int32_t n) {
  static char buffer[4096];  // one for the process, as the interface says
  return KST_TRY(static_cast<const char*>(""), Doc(document), [&]() -> const char* {
    const std::string name = kst::Utf16ToAnsi(Doc(document)->GetWMSName(n));
    // One byte is held back for the terminator, so at most 4095 bytes of the name are returned.
    const size_t k = std::min(name.size(), sizeof buffer - 1);
    std::memcpy(buffer, name.data(), k);
    buffer[k] = 0;
    return buffer;
  }());
}

KST_API int32_t mapGetWMSNameUn(HMAP document, int32_t n, WCHAR* name, int32_t size) {
  // The comma operator drops what GetWMSName returns: 1 means that the arguments passed the checks
  // and the call was made, not that layer n exists. A size of 2 is the room of one 16-bit
  // character.
  return KST_TRY(0, Doc(document) && name && size >= 2, (Doc(document)->GetWMSName(n, name, size), 1));
}

KST_API int32_t mapGetWmsNumberByName(HMAP document, const WCHAR* name) {
  return KST_TRY(0, Doc(document) && name, Doc(document)->GetWmsNumberByName(name));
}

KST_API int32_t mapChangeWMSUn(HMAP document, int32_t n, const WCHAR* name) {
  // The name is not part of the condition, so a null one reaches ChangeWMS as null.
  return KST_TRY(0, Doc(document), Doc(document)->ChangeWMS(n, name));
}
KST_API int32_t mapChangeWMS(HMAP document, int32_t n, const char* name) {
  // Wide would turn a null name into an empty string; the test keeps it null, so ChangeWMS gets
  // the same as from mapChangeWMSUn. The temporary string outlives the call in either branch.
  return KST_TRY(0, Doc(document),
                 Doc(document)->ChangeWMS(n, name ? Wide(name, 4095).c_str() : nullptr));
}

KST_API int32_t mapChangeOrderWmsShow(HMAP document, int32_t from, int32_t to) {
  return KST_TRY(0, Doc(document), Doc(document)->ChangeOrderWmsShow(from, to));
}

KST_API int32_t mapClearWmsCache(HMAP document) { return KST_TRY(0, Doc(document), Doc(document)->ClearWmsCache()); }

KST_API int32_t mapGetWMSEPSGCode(HMAP document, int32_t n) {
  return KST_TRY(0, Doc(document), Doc(document)->GetWMSEPSG(n));
}

KST_API int32_t mapGetWMSPlaneFrame(HMAP document, int32_t n, DFRAME* frame) {
  return KST_TRY(0, Doc(document) && frame, [&] {
    kst::TKestrum* doc = Doc(document);
    // GetWMSPlaneFrame takes the layer's chain entry instead of its number, so the entry is looked
    // up first and a number without one gives 0. mapGetWMSGeoFrame passes the number itself.
    kst::WMSCHAIN* layer = doc->GetWMSChain(n);
    return layer ? doc->GetWMSPlaneFrame(layer, *frame, doc->GetPaintControl()) : 0;
  }());
}

KST_API int32_t mapGetWMSGeoFrame(HMAP document, int32_t n, DFRAME* frame) {
  return KST_TRY(0, Doc(document) && frame, Doc(document)->GetWMSGeoFrame(n, *frame, Doc(document)->GetPaintControl()));
}

KST_API int32_t mapGetWMSProjectionData(HMAP document, int32_t n, MAPREGISTEREX* reg, DATUMPARAM* datum,
                                        ELLIPSOIDPARAM* ellipsoid) {
  // The three output pointers are handed on unchecked; only the document is tested here.
  return KST_TRY(0, Doc(document), Doc(document)->GetWMSProjectionData(n, reg, datum, ellipsoid));
}

KST_API int32_t mapIsTranslateWMS(HMAP document) { return KST_TRY(0, Doc(document), Doc(document)->IsTranslateWMS()); }

KST_API int32_t mapGetWMSView(HMAP document, int32_t n) { return KST_TRY(0, Doc(document), Doc(document)->GetWMSView(n)); }
KST_API int32_t mapSetWMSView(HMAP document, int32_t n, int32_t view) {
  return KST_TRY(0, Doc(document), Doc(document)->SetWMSView(n, view));
}
KST_API int32_t mapGetWMSViewOrder(HMAP document, int32_t n) {
  return KST_TRY(0, Doc(document), Doc(document)->GetWMSViewOrder(n));
}
KST_API int32_t mapSetWMSViewOrder(HMAP document, int32_t n, int32_t order) {
  return KST_TRY(0, Doc(document), Doc(document)->SetWMSViewOrder(n, order));
}
KST_API int32_t mapGetWMSTransparent(HMAP document, int32_t n) {
  // The result without a document is -1 rather than 0, so it can be told from a level of 0. The
  // setter below does the same.
  return KST_TRY(-1, Doc(document), Doc(document)->GetWMSTransparent(n));
}
KST_API int32_t mapSetWMSTransparent(HMAP document, int32_t n, int32_t level) {
  return KST_TRY(-1, Doc(document), Doc(document)->SetWMSTransparent(n, level));
}
// Without a document the result is 0, which a caller cannot tell from a brightness of 0.
KST_API int32_t mapGetWMSBright(HMAP document, int32_t n) { return KST_TRY(0, Doc(document), Doc(document)->GetWMSBright(n)); }
KST_API int32_t mapSetWMSBright(HMAP document, int32_t n, int32_t value) {
  return KST_TRY(0, Doc(document), Doc(document)->SetWMSBright(n, value));
}
KST_API int32_t mapGetWMSContrast(HMAP document, int32_t n) {
  return KST_TRY(0, Doc(document), Doc(document)->GetWMSContrast(n));
}
KST_API int32_t mapSetWMSContrast(HMAP document, int32_t n, int32_t value) {
  return KST_TRY(0, Doc(document), Doc(document)->SetWMSContrast(n, value));
}

KST_API COLORREF mapSetWMSTransparentColor(HMAP document, int32_t n, COLORREF colour) {
  return KST_TRY(kNone, Doc(document), [&]() -> COLORREF {
    kst::TKestrum* doc = Doc(document);
    // The layer is tested before anything is set, and its absence is answered with the record
    // constant as it stands, without FromRecord.
    if (!doc->GetWMSChain(n)) return kst::kNoWmsColour;
    // The colour is converted on the way in and the answer on the way out, so callers deal in
    // 0x00BBGGRR while the document keeps its record form.
    return FromRecord(doc->SetWMSTransparentColor(n, ToRecord(colour)));
  }());
}

KST_API COLORREF mapGetWMSTransparentColor(HMAP document, int32_t n) {
  // A record holding either 0 or kNoWmsColour comes back as kNone, the same value as for a missing
  // document.
  return KST_TRY(kNone, Doc(document), FromRecord(Doc(document)->GetWMSTransparentColor(n, 0)));
}

KST_API int32_t mapGetWMSRangeScaleVisible(HMAP document, int32_t n, int32_t* lower, int32_t* upper) {
  return KST_TRY(0, Doc(document) && lower && upper, [&] {
    // The limits are read into locals first, so on failure the caller's two variables keep their
    // former values.
    int low = 0, high = 0;
    if (!Doc(document)->GetWMSRangeScaleVisible(n, &low, &high)) return 0;
    *lower = low;
    *upper = high;
    return 1;
  }());
}
KST_API int32_t mapSetWMSRangeScaleVisible(HMAP document, int32_t n, int32_t lower, int32_t upper) {
  return KST_TRY(0, Doc(document), Doc(document)->SetWMSRangeScaleVisible(n, lower, upper));
}

// This and the five border functions after it answer 0 without looking at their arguments, so they
// accept any handle or number and change nothing.
KST_API int32_t mapSetWMSBorder(HMAP, int32_t, HOBJ) { return 0; }
KST_API int32_t mapGetWMSBorder(HMAP, int32_t, HOBJ) { return 0; }
KST_API int32_t mapDeleteWMSBorder(HMAP, int32_t) { return 0; }
KST_API int32_t mapCheckExistenceWMSBorder(HMAP, int32_t) { return 0; }
KST_API int32_t mapShowWMSByBorder(HMAP, int32_t, int32_t) { return 0; }
KST_API int32_t mapCheckShowWMSByBorder(HMAP, int32_t) { return 0; }

KST_API int32_t mapSetPortalVersionUn(HMAP document, int32_t n, const WCHAR* version) {
  // A null version is passed on as an empty string, so SetPortalVersion gets a valid pointer in
  // any case; in the 8-bit variant Wide does the same.
  return KST_TRY(0, Doc(document), Doc(document)->SetPortalVersion(n, version ? version : u""));
}
KST_API int32_t mapSetPortalVersion(HMAP document, int32_t n, const char* version) {
  return KST_TRY(0, Doc(document), Doc(document)->SetPortalVersion(n, Wide(version, 255).c_str()));
}
KST_API int32_t mapGetPortalVersionUn(HMAP document, int32_t n, WCHAR* version, int32_t size) {
  return KST_TRY(0, Doc(document), Doc(document)->GetPortalVersion(n, version, size));
}
// There is no size parameter: the caller's buffer must hold 64 bytes, as up to 63 bytes of text
// and a terminator are written. A null version is allowed and yields the result alone.
KST_API int32_t mapGetPortalVersion(HMAP document, int32_t n, char* version) {
  return KST_TRY(0, Doc(document), [&] {
    char16_t wide[256] = {};
    // The size is given in bytes, 512 for the 256 characters.
    const int result = Doc(document)->GetPortalVersion(n, wide, sizeof wide);
    // Utf16ToAnsi reads up to a terminator, so one is forced into the last element whatever the
    // call wrote.
    wide[255] = 0;
    if (result && version) {
      const std::string text = kst::Utf16ToAnsi(wide);
      const size_t k = std::min<size_t>(text.size(), 63);
      std::memcpy(version, text.data(), k);
      version[k] = 0;
    }
    return result;
  }());
}
KST_API int32_t mapSetGeoportalDateTime(HMAP document, int32_t n, double date) {
  return KST_TRY(0, Doc(document), Doc(document)->SetGeoportalDateTime(n, date));
}
KST_API int32_t mapGetGeoportalDateTime(HMAP document, int32_t n, double* date) {
  return KST_TRY(0, Doc(document) && date, Doc(document)->GetGeoportalDateTime(n, date));
}
KST_API int32_t mapShowGeoportalDateTimeDialog(intptr_t first, intptr_t second) {
  // InitLibrary stands in the condition so that it has succeeded before the library function is
  // called; as it comes after the && a zero first argument returns without starting the library.
  return KST_TRY(0, first && kst::WmsLibrary().InitLibrary(),
                 kst::WmsLibrary().wmsShowGeoportalDateTimeDialog(first, second));
}
KST_API int32_t mapPortalMenu(HMAP document, void* taskParm, int32_t a, int32_t b) {
  // The library receives the document's handle, not the object behind it; Doc is used here just to
  // check the handle.
  return KST_TRY(0, Doc(document) && kst::WmsLibrary().InitLibrary(),
                 kst::WmsLibrary().wmsPortalMenu(document, taskParm, a, b));
}

KST_API int32_t mapEditWmsUn(intptr_t first, WCHAR* name, int32_t size, int32_t mode) {
  return KST_TRY(0, kst::WmsLibrary().InitLibrary(), kst::WmsLibrary().wmsEditWmsUn(first, name, size, mode));
}
// The name is both input and output: it is widened into a working buffer, edited there by the
// library and narrowed back. It is left untouched when the library answers 0.
KST_API int32_t mapEditWms(intptr_t first, char* name, int32_t size, int32_t mode) {
  return KST_TRY(0, kst::WmsLibrary().InitLibrary(), [&] {
    std::u16string wide(2048, u'\0');
    // The buffer's size is in bytes, 4096 for 2048 characters, and Wide's limit of 2047 leaves
    // room for the terminator.
    kst::CopyToWideBuffer(wide.data(), 4096, name ? Wide(name, 2047) : std::u16string());
    const int result = kst::WmsLibrary().wmsEditWmsUn(first, wide.data(), 4096, mode);
    wide.back() = 0;
    if (result && name && size > 0) {
      const std::string text = kst::Utf16ToAnsi(wide.c_str());
      // At most size - 1 bytes are copied, so the terminator fits: with size 10 and a text of 20
      // bytes, 9 are copied and name[9] becomes 0. The size > 0 test above keeps the subtraction
      // from wrapping.
      const size_t k = std::min<size_t>(text.size(), size_t(size) - 1);
      std::memcpy(name, text.data(), k);
      name[k] = 0;
    }
    return result;
  }());
}
KST_API int32_t mapGetShortWMSNameUn(const WCHAR* name, WCHAR* shortName, int32_t size) {
  // The output buffer and its size go to the library unchecked, while the 8-bit variant below
  // tests them before it writes.
  return KST_TRY(0, name && kst::WmsLibrary().InitLibrary(), kst::WmsLibrary().wmsGetShortNameUn(name, shortName, size));
}
KST_API int32_t mapGetShortWMSName(const char* name, char* shortName, int32_t size) {
  return KST_TRY(0, name && kst::WmsLibrary().InitLibrary(), [&] {
    std::u16string wide(1024, u'\0');  // 2048 bytes
    // The full name may have 2047 characters but the short one has room for 1024 with its
    // terminator, the 2048 bytes passed as its size.
    const int result = kst::WmsLibrary().wmsGetShortNameUn(Wide(name, 2047).c_str(), wide.data(), 2048);
    wide.back() = 0;
    if (result && shortName && size > 0) {
      const std::string text = kst::Utf16ToAnsi(wide.c_str());
      const size_t k = std::min<size_t>(text.size(), size_t(size) - 1);
      std::memcpy(shortName, text.data(), k);
      shortName[k] = 0;
    }
    return result;
  }());
}

KST_API int32_t mapPaintWMS(HMAP document, int32_t n, HDC dc, int32_t erase, RECT* rect, DFRAME* frame) {
  // The qualified name calls TMapPaint's own PaintWMS, bypassing any override. The rectangle and
  // frame are dereferenced for the call, hence their null checks; the device context is passed as
  // it is.
  return KST_TRY(0, Doc(document) && rect && frame,
                 Doc(document)->TMapPaint::PaintWMS(n, dc, erase, *rect, *frame, Doc(document)->GetPaintControl()));
}

KST_API int32_t mapCallPaintWMS(HMAP document, int32_t n, DIBCONTEXT* picture, const char* image) {
  // The picture and image pointers are passed on unchecked.
  return KST_TRY(0, Doc(document), Doc(document)->PaintWMSPart(n, picture, image, Doc(document)->GetPaintControl()));
}

KST_API int32_t mapCheckBreakWCS(HMAP document) { return KST_TRY(0, Doc(document), Doc(document)->CheckBreakWCS()); }

KST_API int32_t mapGetRealWCSName(const WCHAR* name, WCHAR* buffer, int32_t size) {
  // No document is needed: the name alone is resolved. The size must allow at least one 16-bit
  // character, as in mapGetWMSNameUn.
  return KST_TRY(0, name && buffer && size >= 2, kst::MapWCS().GetRealName(name, buffer, size));
}
KST_API int32_t mapGetRealWFSName(const WCHAR* name, WCHAR* buffer, int32_t size) {
  return KST_TRY(0, name && buffer && size >= 2, kst::MapWFS().GetRealName(name, buffer, size));
}

}  // extern "C"
