// The raster chain of a document: opening rasters into it (sharing a file
// the chain already shows), deriving each item's placement and palette from
// its file and the document, refreshing, closing and deleting, and the
// per-raster operations of the raster interface.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "document/kst_layername.h"
#include "document/kst_mapcontrol.h"
#include "foundation/kst_folders.h"
#include "foundation/kst_font_table.h"
#include "foundation/kst_messages.h"
#include "objects/kst_dataedit.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "raster/kst_rmf_format.h"
#include "raster/kst_rmflist.h"
#include "raster/kst_rst.h"

namespace kst {

namespace {

// A raster with this user label takes its view and mask type from the header in InitRstChainUnit,
// so a change here also changes which files override those two settings.
constexpr uint32_t kLabelVisibility = RmfLabel('R', 'S', 'W', 'V');
constexpr int kErrorMemory = 60001;
constexpr int kErrorNoFile = 60006;
constexpr size_t kMaxRstName = 1023;

// The first four UTF-16 characters of the base name (of the data name
// after "ALIAS#" for a server alias), packed into 64 bits.
uint64_t NameKey(std::u16string_view name) {
  std::u16string base;
  if (HasPrefixNoCase(name, u"ALIAS#"))
    base = std::u16string(name.substr(6));
  else
    base = SplitPath(name).name;
  uint64_t key = 0;
  // Characters go in from the low end and short names leave the upper bits zero: "Map" (0x4D,
  // 0x61, 0x70) gives 0x00700061004D.
  for (size_t i = 0; i < 4 && i < base.size(); ++i) key |= uint64_t(uint16_t(base[i])) << (16 * i);
  return key;
}

// The palette colour count the file's element size gives: 2^bits for up
// to 8 bits, none for wider elements.
int PaletteCount(const TRmf& rmf) {
  // An element size of 4 bits gives 1 << 4 = 16 colours and 8 bits gives 256, while 24 bits gives
  // 0, which callers read as "no palette in the file".
  const int bits = rmf.ElementSize();
  return bits >= 1 && bits <= 8 ? 1 << bits : 0;
}

// Loads the display palette from the file's palette and applies the three
// corrections. Wider elements have none until the host sets one.
void LoadPalette(RMFCHAIN& item, TRmf& rmf, int bright, int contrast, int nonlinear) {
  const int count = PaletteCount(rmf);
  if (count > 0)
    item.Colors.InitBaseColors(rmf.Palette(), count);
  else
    item.Colors.SetColorCount(0);
  // All three corrections are set before the single BuildColors call, so the display palette is
  // built once from the complete set.
  item.Colors.SetBright(bright);
  item.Colors.SetContrast(contrast);
  item.Colors.SetNonlinearBright(nonlinear);
  item.Colors.BuildColors();
}

void FillFromFile(RMFCHAIN& item, TRmf& rmf) {
  // The flags start at 1, the value SetVisibilityColor uses for a shown colour, so an entry the
  // file's call leaves alone stays visible.
  std::memset(item.ColorView, 1, sizeof item.ColorView);
  item.VisibleColorCount = rmf.GetVisibleColors(reinterpret_cast<char*>(item.ColorView), 256);
  LoadPalette(item, rmf, rmf.GetBright(), rmf.GetContrast(), rmf.GetGamma());
}

// Cuts the name at kMaxRstName characters and returns an owned copy. Callers that close a file and
// still need its name rely on that copy.
std::u16string Bounded(const char16_t* name) { return std::u16string(name, WideLength(name, kMaxRstName)); }

}  // namespace

// ---- opening ----

RMFCHAIN* TMapControl::OpenRst(const char16_t* name, int mode, int fitting, int& number) {
  return OpenRstExcept(name, mode, fitting, number);
}

// Returns the item already showing this file, or appends a new one. The number is 1-based and is 0
// whenever null is returned. For a raster already in the chain, mode and fitting play no part.
RMFCHAIN* TMapControl::OpenRstExcept(const char16_t* name, int mode, int fitting, int& number) {
  number = 0;
  if (!name || !name[0]) return nullptr;
  const std::u16string wanted = Bounded(name);
  const uint64_t key = NameKey(wanted);

  RMFCHAIN* item = rstChain.Chain;
  for (int i = 1; item && i <= rstChain.Count; ++i, item = item->Next) {
    TRmf* rmf = item->GetRmf();
    // An entry without a file cannot match and is passed over. The 64-bit key rules out most other
    // names before the full comparison, which ignores case.
    if (!rmf || item->NameKey != key || !EqualNoCase(std::u16string_view(rmf->Name()), wanted)) continue;
    // InitRstChainUnit can overwrite View from the header of a file with the kLabelVisibility
    // label. The values the user sees now are saved here and put back, so opening a raster twice
    // does not change its display.
    const int view = item->View, order = item->ViewOrder;
    // The 1 keeps the item's current palette; only the placement and the colour count are derived
    // again.
    InitRstChainUnit(item, 1);
    item->View = view;
    item->ViewOrder = order;
    number = i;
    return item;
  }

  item = new (std::nothrow) RMFCHAIN;
  if (!item) {
    ReportError(0, kErrorMemory, wanted.c_str(), nullptr);
    return nullptr;
  }
  item->ScaleTop = 320000000;
  item->ScaleBottom = 1;
  // The item joins the chain before its file is opened, so each failure from here on has to go
  // through drop, which unlinks it before deleting it. Deleting alone would leave a dangling link.
  AppendRmfChain(&rstChain, item);
  auto drop = [&] {
    UnlinkRmfChain(&rstChain, RmfChainNumber(&rstChain, item));
    delete item;  // releases its entry of the shared list
    return nullptr;
  };
  // Opening is not enough: GetRst must also answer, so a file that opens but yields no raster
  // object is refused as well.
  if (!item->Open(wanted.c_str(), uint32_t(mode), kRmfItemRaster) || !item->GetRst()) {
    // A server data name fails without this message; the caller learns of it from the null result
    // alone.
    if (!IsServerDataName(wanted)) ReportError(0, kErrorNoFile, wanted.c_str(), nullptr);
    return drop();
  }
  // Only a fitting of -1 asks for the map type check, and only a result of 0 refuses the raster.
  // Other fitting values skip the check.
  if (fitting == -1 && CheckMapTypeRmf(item) == 0) return drop();
  TRmf* rmf = item->GetRmf();
  if (!rmf) return drop();

  // This has to come before InitRstChainUnit, which reloads the palette with the brightness,
  // contrast and nonlinear values found in the item. Those values are put there from the file by
  // this call.
  FillFromFile(*item, *rmf);
  item->ViewOrder = 0;
  // A new layer is shown at full intensity.
  item->View = 1;
  // The header's mask byte, 7 when the file gives none.
  item->MaskType = rmf->MaskType() ? rmf->MaskType() : 7;
  // Later calls compare this key first, so the item can be found again by name only once it is
  // set.
  item->NameKey = key;
  InitRstChainUnit(item, 0);
  number = RmfChainNumber(&rstChain, item);
  return item;
}

// Derives the scale, element size, frame in metres and colour count from the file's header, with
// the document's base scale and region as fallbacks. A keepColours of 0 also reloads the palette;
// any other value leaves it. Without a raster nothing happens.
void TMapControl::InitRstChainUnit(RMFCHAIN* item, int keepColours) {
  TRst* rst = item ? item->GetRst() : nullptr;
  if (!rst) return;
  // This is a reference, so the assignments to h below change the file's own header. Each group of
  // them is followed by IsHeader(1).
  RMFHEADER& h = *rst->GetHeader();

  // Zero in either header field means "not given" and becomes 1 for the view and 7 for the mask
  // type. Files with other labels keep what the item already holds.
  if (rst->UserLabel() == kLabelVisibility) {
    item->View = h.MaskStep ? h.MaskStep : 1;
    item->MaskType = h.MaskType ? h.MaskType : 7;
  }
  const int bits = rst->ElementSize();
  // Sizes other than 8, 4 and 1 bits keep the present count, so a palette the host set for a wider
  // raster survives a refresh with keepColours.
  item->Colors.SetColorCount(bits == 8 ? 256 : bits == 4 ? 16 : bits == 1 ? 2 : item->Colors.GetColorCount());

  // A base scale of 1 or less counts as unset, so the raster supplies it. The bounds keep the
  // conversion to int defined: a scale of 0.5 becomes 1, and one above 2147483647 is held at that
  // value.
  if (GetBaseScale() <= 1) baseScale = h.Scale < 1.0 ? 1 : int(std::min(h.Scale, 2147483647.0));

  // The precision is a divisor further down, so a value below 1 is raised to 1 in the header
  // before it is used.
  if (h.Precision < 1.0) {
    h.Precision = 1.0;
    rst->IsHeader(1);
  }
  item->Precision = rst->Precision();

  const uint32_t version = rst->Version();
  // Version 0x103 takes this branch although 0x102 does not, so the test cannot be reduced to one
  // comparison.
  if (version < 0x102 || version == 0x103) {
    // Older files keep their location in elements.
    if (h.Scale <= 1.0) rst->Scale(double(std::max(1, GetBaseScale())));
    item->Scale = std::max(1.0, rst->Scale());
    // A precision still at 1 is treated as not given, and the item takes one obtained from
    // HorPixelInMeter instead.
    if (item->Precision <= 1.0) item->Precision = rst->Precision(HorPixelInMeter);
    // Metres per element: scale 10000 with precision 20000 gives 0.5, so a location of 4000
    // elements becomes 2000 metres. Both operands are held at 1 or more, which rules out a zero
    // divisor.
    const double k = std::max(1.0, rst->Scale()) / std::max(1.0, rst->Precision());
    item->ElementX = item->ElementY = k;
    item->FrameMeters.X1 = rst->LocationX() * k;
    item->FrameMeters.Y1 = rst->LocationY() * k;
  } else {
    double s = std::max(1.0, h.Scale);
    if (s <= 1.0) s = double(std::max(1, GetBaseScale()));
    item->Scale = s;
    // The element size that scale and precision imply, for example 50000 / 20000 = 2.5 metres.
    const double k = s / item->Precision;
    const double mx = rst->MeterInElementX(), my = rst->MeterInElementY();
    // The stored sizes are replaced when either is practically zero or when the X size differs
    // from k by more than 1e-6. A Y size that merely differs from X is kept. The TRmf:: qualifier
    // calls the base class setters directly.
    if (mx < 1e-6 || my < 1e-6 || std::fabs(mx - k) > 1e-6) {
      rst->TRmf::MeterInElementX(k);
      rst->TRmf::MeterInElementY(k);
      h.MeterInElement = k;
      rst->IsHeader(1);
      rst->IsAddition(1);
    }
    item->ElementX = rst->MeterInElementX();
    item->ElementY = rst->MeterInElementY();
    // A raster without a location of its own is put at the X1, Y1 corner of the document's present
    // region.
    if (h.LocationGiven) {
      item->FrameMeters.X1 = rst->LocationX();
      item->FrameMeters.Y1 = rst->LocationY();
    } else {
      const DFRAME* region = paintControl.GetRegion();
      item->FrameMeters.X1 = region->X1;
      item->FrameMeters.Y1 = region->Y1;
    }
  }
  // X runs along the height and Y along the width: 1000 rows of 2.5 metres put X2 2500 metres
  // beyond X1. Swapping the two would distort every raster that is not square.
  item->FrameMeters.X2 = item->FrameMeters.X1 + rst->Height() * item->ElementX;
  item->FrameMeters.Y2 = item->FrameMeters.Y1 + rst->Width() * item->ElementY;
  item->FrameDocMeters = item->FrameMeters;

  // The region is recomputed only now that the frame is final, and not at all while appendDataMode
  // is set.
  if (!appendDataMode) SetRegion(paintControl);

  if (keepColours == 0)
    LoadPalette(*item, *rst, item->Colors.GetBright(), item->Colors.GetContrast(), item->Colors.GetNonlinearBright());
}

// Passes on 0 and 2 from AdjustData and turns negative answers into 0. Any other result makes the
// item reopen its file and derive everything again.
int TMapControl::AdjustRst(RMFCHAIN* item) {
  TRmf* rmf = item ? item->GetRmf() : nullptr;
  if (!rmf) return 0;
  const int changed = rmf->AdjustData(1);
  if (changed == 0 || changed == 2) return changed;
  if (changed < 0) return 0;
  // Name and access mode are copied out first because Close gives up the file object they are read
  // from.
  const std::u16string name = Bounded(rmf->Name());
  const uint32_t mode = rmf->AccessMode();
  item->Close();
  // On failure the item stays in the chain without an open file, so the numbers of the other
  // rasters do not shift.
  if (!item->Open(name.c_str(), mode, kRmfItemRaster) || !item->GetRst()) {
    item->Close();
    return 0;
  }
  FillFromFile(*item, *item->GetRmf());
  InitRstChainUnit(item, 0);
  return 1;
}

// Puts another file into the same chain position. Unlike AdjustRst it does not call FillFromFile,
// so the item's brightness, contrast and colour flags carry over while the palette comes from the
// new file.
int TMapControl::ChangeRst(RMFCHAIN* item, const char16_t* name, int mode) {
  if (!item || !name) return 0;
  item->Close();
  if (!item->Open(Bounded(name).c_str(), uint32_t(mode), kRmfItemRaster) || !item->GetRst()) {
    item->Close();
    return 0;
  }
  InitRstChainUnit(item, 0);
  return 1;
}

// ---- closing and deleting ----

void TMapControl::CloseRst(int number) { CloseChain(&rstChain, number); }

int TMapControl::DeleteRst(int number) { return CloseChainAndDelete(&rstChain, number); }

// Number 0 empties the whole chain, taking off the first item until none is left, and returns
// without recomputing the region; that is left to the caller. A single number recomputes it here
// unless the document is closing.
void TMapControl::CloseChain(CHAININFO* chain, int number) {
  if (!chain || chain->Count < 1) return;
  if (number == 0) {
    while (chain->Count > 0 && chain->Chain) delete UnlinkRmfChain(chain, 1);
    chain->Chain = nullptr;
    chain->Count = 0;
    return;
  }
  RMFCHAIN* item = UnlinkRmfChain(chain, number);
  if (!item) return;
  TRmf* rmf = item->GetRmf();
  // The label is read before the item is deleted, since the file may go with it.
  const uint32_t label = rmf ? rmf->Label() : 0;
  delete item;
  if (closing) return;
  SetRegion(paintControl);
  // This function serves chains of other kinds too. Only the removal of an item with one of these
  // labels calls SetDiapasonRelief.
  if (label == kLabelMtd || label == kLabelMtl || label == RmfLabel('T', 'I', 'N', 0) || label == kLabelMtw ||
      label == kLabelMtwSqlite)
    SetDiapasonRelief();
}

namespace {

// Deletes a file unless the shared list still holds it open (another
// document shows it).
void DeleteUnlessHeld(const std::u16string& name) {
  if (name.empty() || TRmfList::Instance().IsOpen(name.c_str())) return;
  DeleteFile(name);
}

void DeleteWithCompanions(const std::u16string& name) {
  // While the main file is still open elsewhere, none of its companions is touched either.
  if (name.empty() || TRmfList::Instance().IsOpen(name.c_str())) return;
  DeleteUnlessHeld(name);
  DeleteUnlessHeld(name + u".01");
  DeleteUnlessHeld(name + u".ini");
  const PathParts parts = SplitPath(name);
  // Two naming schemes are covered: for a.rsw the files above are a.rsw.01 and a.rsw.ini, while
  // the stem gives a.~~w, a.~rw, a.~rt and a.tof.
  const std::u16string stem = parts.drive + parts.folder + parts.name;
  for (const char16_t* extension : {u".~~w", u".~rw", u".~rt", u".tof"}) DeleteUnlessHeld(stem + extension);
}

// Closes the item's entry, completing a file still being created first.
std::u16string ReleaseItem(RMFCHAIN* item) {
  TRmf* rmf = item->GetRmf();
  std::u16string name = rmf ? Bounded(rmf->Name()) : std::u16string();
  if (rmf && rmf->IsCreate()) {
    rmf->Close(0);
    rmf->Open(name.c_str(), 0, 0);
  }
  // The item must be gone before its name reaches DeleteWithCompanions; otherwise its own entry in
  // the shared list would make the file count as held. The name was copied above for that reason.
  delete item;
  return name;
}

}  // namespace

// Returns 0 for a missing or empty chain and -1 otherwise, also when no item has this number or a
// file was left in place because it is held.
int TMapControl::CloseChainAndDelete(CHAININFO* chain, int number) {
  if (!chain || chain->Count < 1) return 0;
  if (number == 0) {
    while (chain->Count > 0 && chain->Chain) DeleteWithCompanions(ReleaseItem(UnlinkRmfChain(chain, 1)));
    chain->Chain = nullptr;
    chain->Count = 0;
    return -1;
  }
  RMFCHAIN* item = UnlinkRmfChain(chain, number);
  if (item) DeleteWithCompanions(ReleaseItem(item));
  if (!closing) SetRegion(paintControl);
  return -1;
}

// ---- per-raster operations ----

int TMapControl::SetRstView(int n, int view) {
  RMFCHAIN* item = cntGetRmfChain(&rstChain, n);
  return item ? item->SetView(view) : 0;
}

int TMapControl::GetRstColorCount(int n) {
  RMFCHAIN* item = cntGetRmfChain(&rstChain, n);
  return item ? item->Colors.GetColorCount() : 0;
}

int TMapControl::CheckVisibilityColor(int n, int index) {
  RMFCHAIN* item = cntGetRmfChain(&rstChain, n);
  if (!item) return 0;
  const int count = item->Colors.GetColorCount();
  // Flags apply to 16 and 256 colour rasters only, so a two-colour raster gets -1. A missing
  // raster gets 0, the same answer as a hidden colour.
  if ((count != 16 && count != 256) || index < 0 || index > 255) return -1;
  return item->ColorView[index];
}

int TMapControl::SetVisibilityColor(int n, int index, int flag) {
  RMFCHAIN* item = cntGetRmfChain(&rstChain, n);
  if (!item) return 0;
  const int count = item->Colors.GetColorCount();
  if ((count != 16 && count != 256) || index < 0 || index > 255) return 0;
  item->ColorView[index] = flag ? 1 : 0;
  // The item's count of hidden colours depends on the flags, so it is renewed after each change.
  item->CountHiddenColours();
  return 1;
}

int TMapControl::SetVisibilityColorInRstFile(int n, int index, int flag) {
  if (!SetVisibilityColor(n, index, flag)) return 0;
  // SetVisibilityColor has just succeeded for this number, so the item exists and is not tested
  // again.
  RMFCHAIN* item = cntGetRmfChain(&rstChain, n);
  TRmf* rmf = item->GetRmf();
  if (!rmf) return 0;
  rmf->SetVisibleColors(reinterpret_cast<const char*>(item->ColorView), 256);
  return 1;
}

int TMapControl::GetRstNumberByName(const char16_t* name) {
  if (!name) return 0;
  const std::u16string wanted = Bounded(name);
  RMFCHAIN* item = rstChain.Chain;
  for (int i = 1; item && i <= rstChain.Count; ++i, item = item->Next) {
    TRmf* rmf = item->GetRmf();
    if (!rmf) return 0;
    if (EqualNoCase(std::u16string_view(rmf->Name()), wanted)) return i;
  }
  return 0;
}

const char16_t* TMapControl::GetRstName(int n) {
  RMFCHAIN* item = cntGetRmfChain(&rstChain, n);
  return item ? item->GetName() : nullptr;
}

int TMapControl::GetRstNameUn(int n, char16_t* buffer, int size) {
  const char16_t* name = GetRstName(n);
  if (!name || !buffer || size < 2) return 0;
  CopyToWideBuffer(buffer, size_t(size), std::u16string_view(name));
  return 1;
}

int TMapControl::SetRstPrecision(int n, double precision) {
  const int result = cntSetRmfPrecision(&rstChain, n, precision);
  return result > 0 ? result : 0;
}

int TMapControl::SetRstBright(int n, int value) {
  RMFCHAIN* item = cntGetRmfChain(&rstChain, n);
  if (!item) return 0;
  // The setter's answer is returned, not the argument, and the palette is rebuilt so that the new
  // value shows.
  const int kept = item->Colors.SetBright(value);
  item->Colors.BuildColors();
  return kept;
}

int TMapControl::GetRstContrast(int n) {
  RMFCHAIN* item = cntGetRmfChain(&rstChain, n);
  return item ? item->Colors.GetContrast() : 0;
}

int TMapControl::SetRstContrast(int n, int value) {
  RMFCHAIN* item = cntGetRmfChain(&rstChain, n);
  if (!item) return 0;
  const int kept = item->Colors.SetContrast(value);
  item->Colors.BuildColors();
  return kept;
}

int TMapControl::SetRstColor(int n, COLORREF colour, int index) {
  RMFCHAIN* item = cntGetRmfChain(&rstChain, n);
  if (!item || index < 0 || index > 255) return 0;
  item->Colors.SetColor(colour, index);
  return 1;
}

int TMapControl::RestoreRstPalette(int n) {
  RMFCHAIN* item = cntGetRmfChain(&rstChain, n);
  TRmf* rmf = item ? item->GetRmf() : nullptr;
  if (!rmf) return 0;
  // Wider elements: the file has no palette, so the display palette a host
  // set is dropped, as the raster was opened.
  const int count = PaletteCount(*rmf);
  if (count > 0)
    item->Colors.InitBaseColors(rmf->Palette(), count);
  else
    item->Colors.SetColorCount(0);
  item->Colors.SetIntensity(100);
  return 1;
}

int TMapControl::CheckInversionRst(int n) {
  RMFCHAIN* item = cntGetRmfChain(&rstChain, n);
  TRmf* rmf = item ? item->GetRmf() : nullptr;
  return rmf ? rmf->Negative() : -1;
}

int TMapControl::InvertRst(int n, int flag) {
  RMFCHAIN* item = cntGetRmfChain(&rstChain, n);
  TRst* rst = item ? item->GetRst() : nullptr;
  if (!rst) return 0;
  rst->Negative(flag);
  const int count = item->Colors.GetColorCount();
  // Rasters with fewer than 3 colours, or with no palette, are inverted by the Negative flag
  // alone; their palettes stay as they are.
  if (count >= 3 && count <= 256) {
    COLORREF* base = item->Colors.GetStandardPalette();
    COLORREF file[256];
    std::memcpy(file, rst->Palette(), sizeof file);
    for (int i = 0; i < count; ++i) {
      // The mask keeps the unused top byte of a COLORREF at zero: 0x0000FF becomes 0xFFFF00 and
      // white becomes 0. The display palette is changed in place, the file's through a copy handed
      // to the setter.
      base[i] = ~base[i] & 0xFFFFFFu;
      file[i] = ~file[i] & 0xFFFFFFu;
    }
    rst->Palette(file, count);
    rst->Save(0);
    item->Colors.SetBright(item->Colors.GetBright());
    item->Colors.BuildColors();
  }
  return 1;
}

int TMapControl::GetRstProjectionData(int n, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid,
                                      int* type, LOCALTRANSFORM* local) {
  // Cleared first, so the caller reads 0 even when there is no such raster.
  if (type) *type = 0;
  RMFCHAIN* item = cntGetRmfChain(&rstChain, n);
  TRmf* rmf = item ? item->GetRmf() : nullptr;
  return rmf ? rmf->GetRegister(reg, datum, ellipsoid, type, local) : 0;
}

int TMapControl::SetRstProjectionData(int n, const MAPREGISTEREX* reg, const DATUMPARAM* datum,
                                      const ELLIPSOIDPARAM* ellipsoid, int type, const LOCALTRANSFORM* local) {
  RMFCHAIN* item = cntGetRmfChain(&rstChain, n);
  TRmf* rmf = item ? item->GetRmf() : nullptr;
  return rmf ? rmf->SetRegister(reg, datum, ellipsoid, type, local) : 0;
}

int TMapControl::SetRstMapRegisterEx(int n, const MAPREGISTEREX* reg) {
  RMFCHAIN* item = cntGetRmfChain(&rstChain, n);
  TRmf* rmf = item ? item->GetRmf() : nullptr;
  if (!rmf || !reg) return 0;
  rmf->FirstMainParallel(reg->FirstMainParallel);
  rmf->SecondMainParallel(reg->SecondMainParallel);
  rmf->AxisMeridian(reg->AxisMeridian);
  rmf->MainPointParallel(reg->MainPointParallel);
  rmf->MapType(reg->MapType);
  rmf->ProjectionType(reg->MaterialProjection);
  rmf->EllipsoideKind(reg->EllipsoideKind);
  rmf->HeightSystem(reg->HeightSystem);
  rmf->CoordinateSystem(reg->CoordinateSystem);
  rmf->ZoneNumber(reg->ZoneNumber);
  rmf->FalseEasting(reg->FalseEasting);
  rmf->FalseNorthing(reg->FalseNorthing);
  rmf->ScaleFactor(reg->ScaleFactor);
  rmf->TurnAngle(reg->TurnAngle);
  rmf->IsHeader(1);
  rmf->IsAddition(1);
  rmf->IsGeo(1);
  MAPREGISTEREX copy = *reg;
  // SetProjection runs first, whatever the map type; success also needs a MapType above 0. On
  // failure only the IsGeo mark is taken back, and the fields set above remain. It is given a copy
  // because reg is const.
  if (rmf->GetTranslate()->SetProjection(&copy, nullptr, nullptr, 0, nullptr) && reg->MapType > 0) return 1;
  rmf->IsGeo(0);
  return 0;
}

// ---- borders and masks ----

int TMapControl::SetRstBorderPlane(int n, TDataEdit* metric) {
  if (n == 0 || !metric || !metric->FirstPoint()) return 0;
  RMFCHAIN* item = cntGetRmfChain(&rstChain, n);
  TRst* rst = item ? item->GetRst() : nullptr;
  if (!rst || item->ElementX <= 0 || item->ElementY <= 0) return 0;
  TDataEdit border;
  if (!border.Create(0x7FFC7FFC, 0)) return 0;
  const int subjects = metric->SubjectCount();
  // Subject 0 is the main contour, which a new TDataEdit already has; the others must be created
  // before points are added. Points count from 1, and one that cannot be read is skipped.
  for (int s = 0; s <= subjects; ++s) {
    const int target = s == 0 ? 0 : border.CreateSubject();
    if (s > 0 && target <= 0) return 0;
    const int count = metric->SubjectPointCount(s);
    for (int k = 1; k <= count; ++k) {
      double x = 0, y = 0;
      if (!metric->PointXY(k, s, x, y)) continue;
      const double column = (y - item->FrameMeters.Y1) / item->ElementY;
      // Rows count down from the top while X grows upwards: with X1 = 1000, ElementX = 2 and a
      // height of 500, x = 1200 gives 500 - 100 = row 400.
      const double row = rst->Height() - (x - item->FrameMeters.X1) / item->ElementX;
      border.AppendPointSubject(s == 0 ? 0 : target, column, row);
    }
  }
  const int result = rst->SetBorder(&border, 0);
  rst->Save(0);
  return result;
}

TDataEdit* TMapControl::GetRstBorderPlane(int n) {
  RMFCHAIN* item = cntGetRmfChain(&rstChain, n);
  TRst* rst = item ? item->GetRst() : nullptr;
  return rst ? rst->GetRstBorder() : nullptr;
}

int TMapControl::SetRstMask(int n, TDataEdit* metric) {
  if (n == 0 || !metric || !metric->FirstPoint()) return 0;
  RMFCHAIN* item = cntGetRmfChain(&rstChain, n);
  TRst* rst = item ? item->GetRst() : nullptr;
  if (!rst) return 0;
  TDataEdit mask;
  if (!mask.Create(0x7FFE7FFE, 0)) return 0;
  // Drops the fraction towards zero, so 12.9 becomes 12 and -12.9 becomes -12. Values outside the
  // 32-bit range, and NaN, which fails both comparisons, become -2147483648, because converting
  // them would be undefined.
  auto cut = [](double v) {
    return v >= -2147483648.0 && v < 2147483648.0 ? double(int32_t(v)) : -2147483648.0;
  };
  const int subjects = metric->SubjectCount();
  for (int s = 0; s <= subjects; ++s) {
    const int target = s == 0 ? 0 : mask.CreateSubject();
    if (s > 0 && target <= 0) return 0;
    const int count = metric->SubjectPointCount(s);
    for (int k = 1; k <= count; ++k) {
      double x = 0, y = 0;
      if (!metric->PointXY(k, s, x, y)) continue;
      // Unlike the border, the mask stays in plane coordinates and is not turned into rows and
      // columns. Y still goes first.
      mask.AppendPointSubject(s == 0 ? 0 : target, cut(y), cut(x));
    }
  }
  const int result = rst->SetMask(&mask);
  rst->Save(0);
  return result;
}

int TMapControl::ShowRstByBorder(int n, int flag) {
  if (n == 0) return 0;
  RMFCHAIN* item = cntGetRmfChain(&rstChain, n);
  TRst* rst = item ? item->GetRst() : nullptr;
  if (!rst || !rst->GetRstBorder()) return 0;
  rst->ShowByBorder(flag);
  rst->Save(0);
  return 1;
}

int TMapControl::CheckShowRstByBorder(int n) {
  RMFCHAIN* item = cntGetRmfChain(&rstChain, n);
  TRmf* rmf = item ? item->GetRmf() : nullptr;
  return rmf ? rmf->GetShowByBorder() : -1;
}

TDataEdit* TMapControl::GetRstMask(int n) {
  RMFCHAIN* item = cntGetRmfChain(&rstChain, n);
  TRmf* rmf = item ? item->GetRmf() : nullptr;
  if (!rmf) return nullptr;
  TDataEdit* mask = rmf->GetMask();
  // An empty mask is reported as null, so callers need only one test.
  return mask && mask->FirstPoint() && mask->PointCount() > 0 ? mask : nullptr;
}

int TMapControl::SetShowRstByMask(int n, int flag) {
  if (n == 0 || !GetRstMask(n)) return 0;
  // GetRstMask has already found the item, so the result is used without a null test.
  TRst* rst = cntGetRmfChain(&rstChain, n)->GetRst();
  if (!rst) return 0;
  rst->ShowByMask(flag);
  rst->Save(0);
  return 1;
}

int TMapControl::GetShowRstByMask(int n) {
  RMFCHAIN* item = cntGetRmfChain(&rstChain, n);
  // -1 means there is no such raster; an item without a file answers 0.
  if (!item) return -1;
  TRmf* rmf = item->GetRmf();
  return rmf ? rmf->GetShowByMask() : 0;
}

}  // namespace kst
