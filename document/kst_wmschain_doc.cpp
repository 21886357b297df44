// The document's chain of WMS and WMTS layers (WMSCHAIN): opening by name
// or through ".BIR" descriptors, closing, numbering and reordering, view
// settings, colours, frames and the client's per-layer services.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "document/kst_mapcontrol.h"
#include "document/kst_paintview.h"
#include "foundation/kst_messages.h"
#include "kstmap/messages.h"
#include "matrix/kst_mtr.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "server/web/kst_weblibrary.h"
#include "server/web/kst_wmschain.h"

namespace kst {

namespace {
constexpr int kErrorNoMemory = 60001;
constexpr int kErrorUnsupported = 60114;

// Equal lengths turn the case-blind prefix test into a whole-string comparison: "Roads" matches
// "ROADS" but not "Roads2".
bool SameName(const std::u16string& a, const char16_t* b) {
  const std::u16string_view other(b);
  return a.size() == other.size() && StartsWithNoCase(a, other);
}
}  // namespace

// Layer numbers start at 1 and are positions in the list, so closing or reordering a layer can
// change the numbers of others. A number outside 1..wmsCount gives null, which the numbered
// services below turn into their own failure value.
WMSCHAIN* TMapControl::GetWMSChain(int n) {
  if (n < 1 || n > wmsCount) return nullptr;
  WMSCHAIN* layer = wmsChain;
  for (int i = 1; layer && i < n; ++i) layer = layer->next;
  return layer;
}

int TMapControl::OpenWMS(const char16_t* name) { return OpenWMSExcept(name); }

// Returns the layer's number, or 0 on failure. A new layer goes to the end of the chain, so its
// number is the new wmsCount.
int TMapControl::OpenWMSExcept(const char16_t* name) {
  if (!name || !*name) return 0;
  if (const int known = GetWmsNumberByName(name)) return known;
  // Asked before the new layer joins the chain, so the answer speaks only for the layers already
  // open.
  const int translating = IsTranslateWMS();
  WMSCHAIN* layer = new (std::nothrow) WMSCHAIN;
  if (!layer) {
    mapErrorMessageUn(kErrorNoMemory, name);
    return 0;
  }
  layer->visible = 1;
  layer->viewOrder = 0;
  // The layer is linked only after Open succeeds, so a failure needs just the delete and leaves
  // chain and count as they were.
  if (!layer->Open(name)) {
    delete layer;
    return 0;
  }
  if (!wmsChain) {
    wmsChain = layer;
  } else {
    WMSCHAIN* last = wmsChain;
    while (last->next) last = last->next;
    last->next = layer;
    layer->previous = last;
  }
  ++wmsCount;
  layer->RefreshBorder();
  LimitLongitudes(layer->border, *paintControl.GetTranslate());
  layer->SetName(name);
  // When an earlier layer already translates, the document projection and the display scale stay
  // as they are.
  if (translating) return wmsCount;

  // The layer's system becomes the document projection of the view.
  MAPREGISTEREX reg{};
  DATUMPARAM datum{};
  ELLIPSOIDPARAM ellipsoid{};
  if (layer->GetTranslate()->GetProjection(&reg, &datum, &ellipsoid)) {
    paintControl.InitDocProjection(&reg, &datum, &ellipsoid, 0, nullptr, 1);
    paintControl.SetDocProjection(&reg, &datum, &ellipsoid, 0, nullptr);
  }
  SetRegion(paintControl);
  // Over an open main map the display scale becomes the layer's own scale
  // for it (a plain WMS layer keeps the scale it is given).
  if (mainMap.IsOpen() && mainMap.SheetCount() > 0) {
    // A scale below 2 counts as not set and 500000 takes its place before the layer is asked for
    // its own.
    double scale = paintControl.GetRealShowScale();
    if (scale < 2) scale = 500000;
    if (baseScale <= 1) baseScale = 500000;
    const double snapped = layer->GetScale(scale);
    TKestrum* document = Doc(reinterpret_cast<HMAP>(this));
    // The scale is set only if this control is the very document found under its handle and the
    // layer gave at least 1. Otherwise the layer still opens, with the scale unchanged.
    if (snapped >= 1 && document && static_cast<TMapControl*>(document) == this) SetRealShowScale(*document, snapped);
  }
  return wmsCount;
}

// Kind 1 yields a connection string that opens as a layer of the chain. Kind 2 is a tile store and
// opens as a height matrix, so the result is then that of OpenMtr and not a layer number.
int TMapControl::OpenBir(const char16_t* path) {
  TWmsLibrary& lib = WmsLibrary();
  if (!path || !lib.InitLibrary()) return 0;
  const int kind = lib.wmsGetBirFileType(path);
  if (kind == 1) {
    // The 2048 two-byte units match the 4096 bytes told to the library. The last unit is zeroed
    // after the call so that c_str() ends inside the buffer.
    std::u16string buffer(2048, u'\0');  // 4096 bytes
    buffer[0] = 0;
    lib.wmsGetBirGeoportalString(path, buffer.data(), 4096);
    buffer.back() = 0;
    if (buffer[0]) return OpenWMSExcept(buffer.c_str());
  }
  if (kind == 2 && TileStoreMatrix(path)) {
    // The height matrix beside the store, made from it once.
    return OpenMtr(TileStoreMatrixName(path).c_str(), 1, 0, 1);
  }
  // Reached by any other kind, by an empty connection string and by a store whose matrix could not
  // be made.
  if (MessageEnableValue()) mapErrorMessageUn(kErrorUnsupported, path);
  return 0;
}

// A dot counts as the start of an extension only after the last slash: "heights.db" becomes
// "heights.mtw", while "v1.2/heights" keeps its folder name and becomes "v1.2/heights.mtw".
std::u16string TMapControl::TileStoreMatrixName(const char16_t* path) {
  std::u16string name(path);
  const size_t slash = name.find_last_of(u"\\/"), dot = name.find_last_of(u'.');
  if (dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash)) name.resize(dot);
  return name + u".mtw";
}

int TMapControl::TileStoreMatrix(const char16_t* path) {
  TWmsLibrary& lib = WmsLibrary();
  const std::u16string name = TileStoreMatrixName(path);
  // A matrix already on disk is used as it is, without connecting to the store.
  if (FileExists(name)) return 1;
  const int64_t store = lib.wmsCreateSQLiteConnect(path, 0, 256, 256);
  if (!store) return 0;
  BUILDMTW build{};
  MTRPROJECTIONDATA projection{};
  double highest = 0, lowest = 0;
  // The range is read only if the parameters were. The connection is closed before the result is
  // tested, so both outcomes release it.
  const bool read = lib.wmsGetSQLiteMtwParams(store, &build, &projection) &&
                    lib.wmsGetSQLiteMatrixRange(store, &highest, &lowest);
  lib.wmsDeleteSQLiteConnect(store);
  if (!read) return 0;
  TMtr matrix;
  if (!matrix.Create(name.c_str(), &build, &projection)) return 0;
  // The range comes in metres and is stored in the matrix's own units, so the matrix has to be
  // created before it can convert them.
  matrix.Minimum(matrix.HeightMeterToUnit(lowest));
  matrix.Maximum(matrix.HeightMeterToUnit(highest));
  int done = matrix.WriteSQLiteBlockDesc();
  matrix.IsSQLiteAccess(1);
  // The store's extension, so that the container finds it again.
  const std::u16string_view full(path);
  const size_t dot = full.find_last_of(u'.'), slash = full.find_last_of(u"\\/");
  std::string extension;
  if (dot != std::u16string_view::npos && (slash == std::u16string_view::npos || dot > slash))
    extension = Utf16ToAnsi(full.substr(dot + 1));
  // An extension that is missing or longer than 5 characters fails the whole build instead of
  // being cut: "db" is kept, "database" is refused. The copy below is still held to 5 bytes,
  // because it runs in either case.
  if (extension.empty() || extension.size() > 5) done = 0;
  std::memset(matrix.Addition()->SourceExtension, 0, sizeof matrix.Addition()->SourceExtension);
  std::memcpy(matrix.Addition()->SourceExtension, extension.data(), std::min<size_t>(extension.size(), 5));
  matrix.IsAddition(1);
  // Save is skipped after an earlier failure, but Close runs either way, ahead of the deletion of
  // the file.
  if (done) done = matrix.Save(0) != 0;
  matrix.Close(1);
  if (!done) {
    DeleteFile(name);  // a matrix that cannot find its store is no use
    return 0;
  }
  return 1;
}

// Number 0 closes the whole chain, any other value only the layer at that position. A number that
// matches nothing removes nothing, yet the region is still set anew.
void TMapControl::CloseWMS(int number, int) {
  WMSCHAIN* layer = wmsChain;
  for (int i = 1; layer;) {
    // Read before the delete, since the layer's own link is gone afterwards.
    WMSCHAIN* following = layer->next;
    // The counter also steps past a deleted layer, so it follows the positions from before the
    // call: closing 2 of 3 does not make the old third layer match 2 in turn.
    if (number == 0 || i == number) {
      if (layer->previous) layer->previous->next = following;
      else wmsChain = following;
      if (following) following->previous = layer->previous;
      delete layer;  // closes its handle through the client
      --wmsCount;
    }
    layer = following;
    ++i;
  }
  if (wmsCount <= 0) {
    wmsCount = 0;
    wmsChain = nullptr;
    // With no layers left, the document projection that opening a layer may have set is withdrawn.
    paintControl.SetDocProjection(nullptr, nullptr, nullptr, 0, nullptr);
  }
  SetRegion(paintControl);
}

const char16_t* TMapControl::GetWMSName(int n) {
  WMSCHAIN* layer = GetWMSChain(n);
  return layer ? layer->name.c_str() : u"";
}

// An unknown number still writes an empty string, so the caller does not read old text. A null
// buffer or a size below 2 leaves the buffer untouched.
int TMapControl::GetWMSName(int n, char16_t* buffer, int size) {
  if (!buffer || size < 2) return 0;
  WMSCHAIN* layer = GetWMSChain(n);
  CopyToWideBuffer(buffer, size_t(size), layer ? std::u16string_view(layer->name) : std::u16string_view());
  return layer ? 1 : 0;
}

int TMapControl::GetWmsNumberByName(const char16_t* name) {
  if (!name) return 0;
  WMSCHAIN* layer = wmsChain;
  for (int i = 1; layer && i <= wmsCount; ++i, layer = layer->next)
    if (SameName(layer->name, name)) return i;
  return 0;
}

// Moves a layer so that it ends up at number "to". With A B C D, moving 1 to 3 first leaves B C D,
// then puts A before the third of these, D, giving B C A D.
int TMapControl::ChangeOrderWmsShow(int from, int to) {
  if (from == to) return 0;
  WMSCHAIN* moved = GetWMSChain(from);
  if (!moved || !GetWMSChain(to)) return 0;
  const int count = wmsCount;
  if (moved->previous) moved->previous->next = moved->next;
  else wmsChain = moved->next;
  if (moved->next) moved->next->previous = moved->previous;
  moved->next = moved->previous = nullptr;
  // Once the layer is unlinked, only count - 1 remain and none stands at the last position, so it
  // is appended. The chain cannot be empty here, because two different valid numbers need at least
  // two layers.
  if (to == count) {
    WMSCHAIN* last = wmsChain;
    while (last->next) last = last->next;
    last->next = moved;
    moved->previous = last;
    return 1;
  }
  WMSCHAIN* place = wmsChain;
  for (int i = 1; place && i < to; ++i) place = place->next;
  moved->next = place;
  moved->previous = place->previous;
  if (place->previous) place->previous->next = moved;
  else wmsChain = moved;
  place->previous = moved;
  return 1;
}

// Turns the percent level into a view code by bands: 100 gives 1, 80 gives 2, 62 gives 3, 37 gives
// 4 and 20 gives 5. A hidden layer reads as 0 whatever its level, and an unknown number as -1.
int TMapControl::GetWMSView(int n) {
  WMSCHAIN* layer = GetWMSChain(n);
  if (!layer) return -1;
  const int t = layer->Level();
  if (!layer->visible || t <= 0) return 0;
  if (t >= 100) return 1;
  if (t >= 76) return 2;
  if (t >= 51) return 3;
  if (t >= 26) return 4;
  return 5;
}

int TMapControl::SetWMSView(int n, int view) {
  WMSCHAIN* layer = GetWMSChain(n);
  if (!layer) return -1;
  // A negative view only shows the layer again and keeps its intensity. As view 0 leaves the
  // intensity alone too, hiding and then passing -1 brings back the former look.
  if (view < 0) {
    layer->visible = 1;
    return 1;
  }
  switch (view) {
    case 0: layer->visible = 0; return 0;
    case 1: layer->colours.SetIntensity(100); layer->visible = 1; return 1;
    case 2: layer->colours.SetIntensity(80); layer->visible = 1; return 2;
    case 3: layer->colours.SetIntensity(62); return 3;
    case 4: layer->colours.SetIntensity(37); return 4;
    default: layer->colours.SetIntensity(20); layer->visible = 1; return view;
  }
}

int TMapControl::GetWMSTransparent(int n) {
  WMSCHAIN* layer = GetWMSChain(n);
  return layer ? layer->Level() : -1;
}

// The level is held to 0..100, so 150 becomes 100. The failure value -1 lies outside that range
// and cannot be taken for a level.
int TMapControl::SetWMSTransparent(int n, int level) {
  WMSCHAIN* layer = GetWMSChain(n);
  return layer ? layer->colours.SetIntensity(std::clamp(level, 0, 100)) : -1;
}

int TMapControl::GetWMSBright(int n) {
  WMSCHAIN* layer = GetWMSChain(n);
  return layer ? layer->colours.GetBright() : 0;
}
int TMapControl::SetWMSBright(int n, int value) {
  WMSCHAIN* layer = GetWMSChain(n);
  if (!layer) return 0;
  const int kept = layer->colours.SetBright(value);
  // The colours are rebuilt after the new brightness is in place. The caller gets what SetBright
  // returned, not simply the value asked for.
  layer->colours.BuildColors();
  return kept;
}
int TMapControl::GetWMSContrast(int n) {
  WMSCHAIN* layer = GetWMSChain(n);
  return layer ? layer->colours.GetContrast() : 0;
}
int TMapControl::SetWMSContrast(int n, int value) {
  WMSCHAIN* layer = GetWMSChain(n);
  if (!layer) return 0;
  const int kept = layer->colours.SetContrast(value);
  layer->colours.BuildColors();
  return kept;
}
int TMapControl::GetWMSViewOrder(int n) {
  WMSCHAIN* layer = GetWMSChain(n);
  return layer ? layer->viewOrder : 0;
}
// The order selects the drawing pass: ShowWMSPlace draws a layer only when its order equals the
// pass number. A result of 0 can mean either order 0 or an unknown layer.
int TMapControl::SetWMSViewOrder(int n, int order) {
  WMSCHAIN* layer = GetWMSChain(n);
  return layer ? layer->viewOrder = order : 0;
}

uint32_t TMapControl::SetWMSTransparentColor(int n, uint32_t colour) {
  WMSCHAIN* layer = GetWMSChain(n);
  return layer ? layer->SetTransparentColor(colour) : kNoWmsColour;
}
uint32_t TMapControl::GetWMSTransparentColor(int n, int refresh) {
  WMSCHAIN* layer = GetWMSChain(n);
  return layer ? layer->GetTransparentColor(refresh) : kNoWmsColour;
}

int TMapControl::GetWMSRangeScaleVisible(int n, int* lower, int* upper) {
  WMSCHAIN* layer = GetWMSChain(n);
  if (!layer || !lower || !upper) return 0;
  *lower = layer->lowerScale;
  *upper = layer->upperScale;
  return 1;
}
// The limits are stored unchecked. When drawing, a lower limit under 2 means none, but the upper
// one is taken literally, so 0 there hides the layer at every positive scale.
int TMapControl::SetWMSRangeScaleVisible(int n, int lower, int upper) {
  WMSCHAIN* layer = GetWMSChain(n);
  if (!layer) return 0;
  layer->lowerScale = lower;
  layer->upperScale = upper;
  return 1;
}

// Null removes the border and switches off showing by it. Loading a border does not switch that
// on; SetShowWMSByBorder does.
int TMapControl::SetWMSBorderPlane(int n, TDataEdit* metric) {
  WMSCHAIN* layer = GetWMSChain(n);
  if (!layer) return 0;
  if (metric) return layer->borderMetric.Load(metric);
  layer->borderMetric.Free();
  layer->showByBorder = 0;
  return 1;
}
// The pointer leads into the layer itself, so it must not be used after the layer is closed.
TDataEdit* TMapControl::GetWMSBorderPlane(int n) {
  WMSCHAIN* layer = GetWMSChain(n);
  return layer ? &layer->borderMetric : nullptr;
}
int TMapControl::SetShowWMSByBorder(int n, int flag) {
  WMSCHAIN* layer = GetWMSChain(n);
  return layer ? layer->showByBorder = flag : 0;
}
int TMapControl::GetShowWMSByBorder(int n) {
  WMSCHAIN* layer = GetWMSChain(n);
  return layer ? layer->showByBorder : 0;
}

// The frame is filled even when the border cannot be refreshed, but it then stays geodetic. Only a
// result of 1 means it is in the plane of the picture.
int TMapControl::GetWMSPlaneFrame(WMSCHAIN* layer, DFRAME& frame, TPaintControl& paint) {
  if (!layer) return 0;
  const int refreshed = layer->RefreshBorder();
  frame = layer->border;
  LimitLongitudes(frame, *paint.GetTranslate());
  if (!refreshed) return 0;
  paint.TranslateFrameFromMapGeo(frame, *layer->GetTranslate());
  return 1;
}

// Unlike GetWMSPlaneFrame, this takes the stored border without refreshing it and leaves it
// geodetic.
int TMapControl::GetWMSGeoFrame(int n, DFRAME& frame, TPaintControl& paint) {
  WMSCHAIN* layer = GetWMSChain(n);
  if (!layer) return 0;
  frame = layer->border;
  LimitLongitudes(frame, *paint.GetTranslate());
  return 1;
}

// Converts the caller's frame in place, from the map plane to geodetic coordinates of the layer's
// system.
int TMapControl::GetWMSFrameFromMapFrame(WMSCHAIN* layer, DFRAME& frame, TPaintControl& paint) {
  if (!layer) return 0;
  paint.TranslateFrameToMapGeo(frame, *layer->GetTranslate());
  return 1;
}

int TMapControl::GetWMSProjectionData(int n, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid) {
  WMSCHAIN* layer = GetWMSChain(n);
  return layer ? layer->GetTranslate()->GetProjection(reg, datum, ellipsoid) : 0;
}

int TMapControl::GetWMSEPSG(int n) {
  WMSCHAIN* layer = GetWMSChain(n);
  return layer ? layer->epsg : 0;
}

int TMapControl::GetWMSType(int n) {
  WMSCHAIN* layer = GetWMSChain(n);
  return layer ? layer->GetType() : 0;
}

// The scale goes both ways: the caller passes the wished one and gets the layer's own. On 0 it is
// left unchanged.
int TMapControl::GetWMSScale(int n, double& scale) {
  WMSCHAIN* layer = GetWMSChain(n);
  if (!layer || !layer->handle || !MapWMS().Available()) return 0;
  scale = layer->GetScale(scale);
  return 1;
}

int TMapControl::IsTranslateWMS() {
  WMSCHAIN* layer = wmsChain;
  for (int i = 1; layer && i <= wmsCount; ++i, layer = layer->next)
    if (layer->IsTranslateWMS()) return 1;
  return 0;
}

// Does not reopen the layer: it refreshes the border through the open handle and renames only if
// that worked. A null name keeps the old one.
int TMapControl::ChangeWMS(int n, const char16_t* name) {
  WMSCHAIN* layer = GetWMSChain(n);
  if (!layer || !layer->handle || !MapWMS().Available()) return 0;
  if (!layer->RefreshBorder()) return 0;
  if (name) layer->SetName(name);
  return 1;
}

// Each round closes the first layer, clears its cache and reopens it at the end. After as many
// rounds as there are layers the order is the old one again: A B C, B C A, C A B, A B C.
int TMapControl::ClearWmsCache() {
  const int count = wmsCount;
  for (int round = 0; round < count; ++round) {
    if (!wmsChain) return 0;
    WMSCHAIN* first = wmsChain;
    // A copy, because CloseWMS deletes the layer that owns the string. The date and version are
    // read beforehand for the same reason.
    const std::u16string name = first->name;
    double date = 0;
    first->GetGeoportalDateTime(&date);
    char16_t version[64] = {};
    // The size is given in bytes, 128 for the 64 characters.
    first->GetPortalVersion(version, sizeof version);
    version[63] = 0;
    CloseWMS(1, 0);
    MapWMS().ClearCacheByName(name.c_str());
    OpenWMSExcept(name.c_str());
    // A reopened layer stands at the last number. If opening failed, the chain is one shorter and
    // this gives null, so the date and version cannot land on another layer.
    if (WMSCHAIN* reopened = GetWMSChain(count)) {
      if (date != 0) reopened->SetGeoportalDateTime(date);
      if (version[0]) reopened->SetPortalVersion(version);
    }
  }
  return count > 0 ? 1 : 0;
}

int TMapControl::SetGeoportalDateTime(int n, double date) {
  WMSCHAIN* layer = GetWMSChain(n);
  return layer ? layer->SetGeoportalDateTime(date) : 0;
}
int TMapControl::GetGeoportalDateTime(int n, double* date) {
  WMSCHAIN* layer = GetWMSChain(n);
  return layer ? layer->GetGeoportalDateTime(date) : 0;
}
int TMapControl::SetPortalVersion(int n, const char16_t* text) {
  WMSCHAIN* layer = GetWMSChain(n);
  return layer ? layer->SetPortalVersion(text) : 0;
}
int TMapControl::GetPortalVersion(int n, char16_t* buffer, int size) {
  WMSCHAIN* layer = GetWMSChain(n);
  return layer ? layer->GetPortalVersion(buffer, size) : 0;
}

}  // namespace kst
