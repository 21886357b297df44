// The document's height-matrix and quality-matrix chains: opening a matrix
// into its chain (sharing a file the chain already shows, the coordinate-
// system and matrix-kind checks), filling an item from its file, the list
// of open matrices ordered by element size, refreshing, closing, and the
// per-matrix settings; with the cnt functions over the two chains.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "document/kst_layername.h"
#include "document/kst_mapcontrol.h"
#include "document/kst_mtrchain.h"
#include "document/kst_rmfcheck.h"
#include "foundation/kst_messages.h"
#include "kstmap/epsg.h"
#include "matrix/kst_mtr.h"
#include "objects/kst_dataedit.h"
#include "platform/kst_text.h"
#include "raster/kst_rmf_format.h"
#include "raster/kst_rmflist.h"

namespace kst {

namespace {

// Keeps each matrix in two places: its chain, height or quality, which gives the number callers
// use, and mtrChainList, ordered by element size across both. Opening checks an item before
// linking it into both, and closing takes it out of the list before the chain frees it.
// InitMtrChainUnit derives the item's view, frame and colours from the file and runs again
// whenever the file is reopened. Settings go to the file and are saved at once, but the quality
// display colours return to it on closing.
constexpr int kErrorMemory = 60001;
constexpr int kErrorNoFile = 60006;
// Longer names are cut to this many characters before they are compared or opened.
constexpr size_t kMaxMtrName = 1023;
constexpr int kDefaultShadow = 4;

std::u16string Bounded(const char16_t* name) { return std::u16string(name, WideLength(name, kMaxMtrName)); }

// The kind the shared list opens a matrix as: 2 quality, 1 height.
int MatrixKind(const TRmf& rmf) { return rmf.Label() == kLabelMtq ? 2 : 1; }

// The visibility flags of the file's colours and the hidden count.
void ReadVisibleColors(RMFCHAIN& item, TRmf& rmf) {
  // Flags start as 1, so a colour the file says nothing about counts as visible.
  std::memset(item.ColorView, 1, sizeof item.ColorView);
  item.VisibleColorCount = rmf.GetVisibleColors(reinterpret_cast<char*>(item.ColorView), 256);
}

// A plane coordinate cut to a 32-bit integer element coordinate (values
// outside the range, and NaN, become the lowest one).
double CutToElement(double v) { return v >= -2147483648.0 && v < 2147483648.0 ? double(int32_t(v)) : -2147483648.0; }

}  // namespace

// ---- opening ----

int TMapControl::OpenMtr(const char16_t* name, int mode, int place, int fitting) {
  // Keeps exceptions from leaving the opening: running out of memory is reported, anything else
  // just gives 0. place arrives as the type of OpenMtrExcept, where 0 means a height matrix.
  try {
    return OpenMtrExcept(name, mode, place, fitting);
  } catch (const std::bad_alloc&) {
    ReportError(0, kErrorMemory, name, nullptr);
    return 0;
  } catch (...) {
    return 0;
  }
}

int TMapControl::OpenMtq(const char16_t* name, int mode) {
  try {
    // The nonzero label selects the quality chain, and -1 turns the coordinate system check on.
    return OpenMtrExcept(name, mode, int(kLabelMtq), -1);
  } catch (const std::bad_alloc&) {
    ReportError(0, kErrorMemory, name, nullptr);
    return 0;
  } catch (...) {
    return 0;
  }
}

// Answers with the 1-based position in the chain, or 0. Until AppendRmfChain the item belongs to
// this function, so the failure returns before that point delete it.
int TMapControl::OpenMtrExcept(const char16_t* name, int mode, int type, int fitting) {
  if (!name || !name[0]) return 0;
  const bool height = type == 0;
  CHAININFO& chain = height ? mtrChain : mtqChain;
  const std::u16string wanted = Bounded(name);

  // The same file again: its item is refreshed with its view and pass kept.
  // Meanwhile the matrix kind the shown matrices share (-1 mixed).
  int common = 0;
  RMFCHAIN* item = chain.Chain;
  for (int i = 1; item && i <= chain.Count; ++i, item = item->Next) {
    TRmf* rmf = item->GetRmf();
    if (rmf && EqualNoCase(std::u16string_view(rmf->Name()), wanted)) {
      // InitMtrChainUnit resets View from the file header, so the user's values are saved around
      // it. The mode and fitting of this second opening are not used.
      const int view = item->View, order = item->ViewOrder;
      InitMtrChainUnit(item);
      item->View = view;
      item->ViewOrder = order;
      return i;
    }
    // A kind of 0 counts as 1. Kinds 1, 0, 1 leave common at 1, while 1, 2 turn it to -1, and it
    // stays there; 0 means the chain was empty.
    const int kind = item->ValueKind == 0 ? 1 : item->ValueKind;
    if (common == 0)
      common = kind;
    else if (common != kind)
      common = -1;
  }

  item = new (std::nothrow) RMFCHAIN;
  if (!item) {
    ReportError(0, kErrorMemory, wanted.c_str(), nullptr);
    return 0;
  }
  item->ScaleTop = 320000000;
  item->ScaleBottom = 1;
  // A name the list already holds as a raster is no matrix for this chain.
  if (!item->Open(wanted.c_str(), uint32_t(mode), height ? 1 : 2) || !item->GetMtr()) {
    delete item;  // releases its entry of the shared list
    // A failed server name gets no missing-file message from here.
    if (!IsServerDataName(wanted)) ReportError(0, kErrorNoFile, wanted.c_str(), nullptr);
    return 0;
  }
  // Runs before the item is linked, so a refused matrix leaves the chains as they were. The matrix
  // is tested again because the check works on the item itself.
  if (fitting == -1) {
    const int checked = CheckMapTypeRmf(item);
    if (checked == 0 || !item->GetMtr()) {
      delete item;
      return 0;
    }
    if (checked == 2) {
      // A coverage of a web coverage service sets the document projection
      // from its EPSG code.
      MAPREGISTEREX reg{};
      DATUMPARAM datum{};
      ELLIPSOIDPARAM ellipsoid{};
      // The document projection changes only when the code was found.
      if (mapGetParametersForEPSG(item->GetRmf()->GetEPSGCode(), &reg, &datum, &ellipsoid))
        paintControl.SetDocProjection(&reg, &datum, &ellipsoid, 0, nullptr);
    }
  }
  // With common at 0 or -1 there is no single kind to compare with, so the check is skipped.
  if (height && common > 0 && CheckMtrTypeRmf(item, common) == 0) {
    delete item;
    return 0;
  }

  ReadVisibleColors(*item, *item->GetRmf());
  // Linking comes before InitMtrChainUnit so that the region and relief range it recomputes
  // include the new matrix.
  AppendRmfChain(&chain, item);
  InitMtrChainUnit(item);
  elementMin = std::min(elementMin, item->ElementY);
  elementMax = std::max(elementMax, item->ElementY);
  // Finds the first larger element; equal ones stay ahead of the newcomer. With 5, 10, 10, 25 in
  // the list, a new 10 goes to place 4. When none is larger, place ends at Count + 1.
  int place = 1;
  for (; place <= mtrChainList.Count(); ++place)
    if (GetMtrListItem(place)->ElementY > item->ElementY) break;
  if (!mtrChainList.Insert(item, place)) {
    // The new item is the last in its chain, hence chain.Count. It must be unlinked before
    // deletion, and the region is computed again because InitMtrChainUnit had already counted it
    // in.
    UnlinkRmfChain(&chain, chain.Count);
    delete item;
    ReportError(0, kErrorMemory, wanted.c_str(), nullptr);
    if (!appendDataMode) SetRegion(paintControl);
    return 0;
  }
  return chain.Count;
}

// Does nothing for an item without a matrix. View, mask and frame are overwritten on each run, so
// a caller that wants to keep a setting must save it first.
void TMapControl::InitMtrChainUnit(RMFCHAIN* item) {
  TMtr* mtr = item ? item->GetMtr() : nullptr;
  if (!mtr) return;
  RMFHEADER& h = *mtr->GetHeader();
  item->ValueKind = mtr->MtrType();
  // Zero in the header means no stored value; the defaults are 1 here and 7 for the mask.
  item->View = h.MaskStep ? h.MaskStep : 1;
  item->MaskType = h.MaskType ? h.MaskType : 7;

  // A file without separate sizes for the two axes gets its single element size for both. This
  // must happen before the sizes are copied to the item, since the frame is built from them.
  if (mtr->MeterInElementX() < 1e-6 || mtr->MeterInElementY() < 1e-6) {
    const double size = mtr->MeterInElement();
    mtr->TRmf::MeterInElementX(size);
    mtr->TRmf::MeterInElementY(size);
    mtr->IsHeader(1);
    mtr->IsAddition(1);
  }
  item->ElementX = mtr->MeterInElementX();
  item->ElementY = mtr->MeterInElementY();
  item->Precision = std::max(1.0, mtr->Precision());
  item->Scale = std::max(1.0, mtr->Scale());
  // Only a document that has no base scale yet takes one from the matrix. The cap keeps the cast
  // to int in range, and a header scale of 1 or less, or 1.5, which is cut to 1, ends up as
  // 100000.
  if (GetBaseScale() <= 1) {
    baseScale = h.Scale > 1.0 ? int(std::min(h.Scale, 2147483647.0)) : 0;
    if (baseScale <= 1) baseScale = 100000;
  }

  item->FrameMeters.X1 = mtr->LocationX();
  item->FrameMeters.Y1 = mtr->LocationY();
  // X runs along the rows and Y along the columns: X1 = 1000 with 200 rows of 10 m gives X2 =
  // 3000.
  item->FrameMeters.X2 = item->FrameMeters.X1 + mtr->Height() * item->ElementX;
  item->FrameMeters.Y2 = item->FrameMeters.Y1 + mtr->Width() * item->ElementY;
  item->FrameDocMeters = item->FrameMeters;

  // While data is being appended the region is not recomputed for each matrix. Quality matrices do
  // not take part in the relief range.
  if (!appendDataMode) {
    SetRegion(paintControl);
    if (mtr->Label() != kLabelMtq) SetDiapasonRelief();
  }

  const int32_t stored = mtr->Addition()->QualityPaletteCount;
  // The stored count wins over the palette size, and both are held to 256: a stored 300 gives 256,
  // and a stored 0 with a palette of 64 bytes gives 16.
  const int count = stored > 0 ? std::min(stored, 256) : int(std::min<uint32_t>(mtr->PaletteLength() / 4, 256));
  if (count < 1) return;
  // Brightness and contrast are read before the base colours are replaced and put back after, so a
  // refresh keeps them. BuildColors comes last, to work from all three.
  const int bright = item->Colors.GetBright(), contrast = item->Colors.GetContrast();
  item->Colors.InitBaseColors(mtr->Palette(), count);
  item->Colors.SetBright(bright);
  item->Colors.SetContrast(contrast);
  item->Colors.BuildColors();
}

// Answers 0 or 2 as AdjustData gives them, with nothing reopened. Any other result reopens the
// file and gives 1.
int TMapControl::AdjustMtr(RMFCHAIN* item) {
  TRmf* rmf = item ? item->GetRmf() : nullptr;
  if (!rmf) return 0;
  const int changed = rmf->AdjustData(1);
  if (changed == 0 || changed == 2) return changed;
  // Name, mode and kind are taken before Close, because rmf must not be used after it.
  const std::u16string name = Bounded(rmf->Name());
  const uint32_t mode = rmf->AccessMode();
  const int kind = MatrixKind(*rmf);
  item->Close();
  // When reopening fails the item stays in its chain without a matrix, so later code has to test
  // GetMtr. The answer is still 1, as the data did change.
  if (!item->Open(name.c_str(), mode, kind) || !item->GetMtr()) {
    item->Close();
    return 1;
  }
  InitMtrChainUnit(item);
  ReadVisibleColors(*item, *item->GetRmf());
  return 1;
}

int TMapControl::ChangeMtr(RMFCHAIN* item, const char16_t* name, int mode) {
  if (!item || !name || !name[0]) return 0;
  // The kind comes from the chain the item stands in, so a replacement must be of the same kind as
  // that chain. The item keeps its position.
  const int kind = RmfChainNumber(&mtqChain, item) ? 2 : 1;
  item->Close();
  if (!item->Open(Bounded(name).c_str(), uint32_t(mode), kind) || !item->GetMtr()) {
    item->Close();
    return 0;
  }
  InitMtrChainUnit(item);
  ReadVisibleColors(*item, *item->GetRmf());
  return 1;
}

TMtr* TMapControl::GetMtrClass(RMFCHAIN* item, int level) {
  TMtr* mtr = item ? item->GetMtr() : nullptr;
  return mtr ? mtr->GetMtrClass(level, &paintControl) : nullptr;
}

// ---- closing ----

void TMapControl::RemoveFromMtrList(CHAININFO* chain, int n) {
  if (n == 0) {
    RMFCHAIN* item = chain->Chain;
    for (int i = 1; item && i <= chain->Count; ++i, item = item->Next) mtrChainList.DeleteByItem(item);
  } else if (RMFCHAIN* item = cntGetRmfChain(chain, n)) {
    mtrChainList.DeleteByItem(item);
  }
  // The extremes cannot be adjusted for a removed item, so they are found anew over what is left.
  // An empty list keeps the starting values, which the next opening replaces through its min and
  // max.
  elementMin = 2e9;
  elementMax = 0;
  for (int k = 1; k <= mtrChainList.Count(); ++k) {
    elementMin = std::min(elementMin, GetMtrListItem(k)->ElementY);
    elementMax = std::max(elementMax, GetMtrListItem(k)->ElementY);
  }
}

void TMapControl::CloseMtr(int number) {
  if (mtrChain.Count < 1) return;
  if (number != 0 && !cntGetRmfChain(&mtrChain, number)) return;
  // The list holds pointers to the chain's items, so they must leave it before CloseChain frees
  // them. A number of 0 means the whole chain in both calls.
  RemoveFromMtrList(&mtrChain, number);
  CloseChain(&mtrChain, number);
  // With three matrices and the third current, closing the second leaves Count at 2 and moves
  // Current to 1. An emptied chain has 0.
  if (number == 0 || number == mtrChain.Current || mtrChain.Current > mtrChain.Count)
    mtrChain.Current = mtrChain.Count > 0 ? 1 : 0;
}

void TMapControl::CloseMtq(int number) {
  if (mtqChain.Count < 1) return;
  if (number != 0 && !cntGetRmfChain(&mtqChain, number)) return;
  // The display colours go back into each file's palette. A file without
  // a palette section is left as it is: its save would stop at the palette
  // and write nothing after it.
  RMFCHAIN* item = mtqChain.Chain;
  for (int i = 1; item && i <= mtqChain.Count; ++i, item = item->Next) {
    if (number != 0 && i != number) continue;
    TRmf* rmf = item->GetRmf();
    if (!rmf || rmf->PaletteOffset() == 0) continue;
    // The smallest of three limits: the colours the item has, those the palette section has room
    // for at 4 bytes each, and 256.
    const int count =
        std::min({item->Colors.GetColorCount(), int(rmf->PaletteLength() / 4), 256});
    if (count < 1) continue;
    rmf->Palette(item->Colors.GetStandardPalette(), count);
    rmf->IsPalette(1);
  }
  RemoveFromMtrList(&mtqChain, number);
  CloseChain(&mtqChain, number);
  if (number == 0 || number == mtqChain.Current || mtqChain.Current > mtqChain.Count)
    mtqChain.Current = mtqChain.Count > 0 ? 1 : 0;
}

// ---- per-matrix settings ----

int TMapControl::SetMtrView(int n, int view) {
  RMFCHAIN* item = GetMtrChain(n);
  return item ? item->SetView(view) : 0;
}

// An absent matrix gives an empty string, so the result is never null.
const char16_t* TMapControl::GetMtrName(int n) {
  RMFCHAIN* item = GetMtrChain(n);
  const char16_t* name = item ? item->GetName() : nullptr;
  return name ? name : u"";
}

// size is in bytes: the least accepted, 4, holds one UTF-16 character and the terminator.
int TMapControl::GetMtrNameUn(int n, char16_t* buffer, int size) {
  RMFCHAIN* item = GetMtrChain(n);
  const char16_t* name = item ? item->GetName() : nullptr;
  // A buffer without room for one character besides the terminator fails.
  if (!name || !buffer || size < 4) return 0;
  CopyToWideBuffer(buffer, size_t(size), std::u16string_view(name));
  return 1;
}

// Without a usable border the flag cannot be changed, whether to switch it on or off.
int TMapControl::ShowMatrixByBorder(CHAININFO* chain, int n, int flag) {
  RMFCHAIN* item = cntGetRmfChain(chain, n);
  TMtr* mtr = item ? item->GetMtr() : nullptr;
  if (!mtr || !GetRmfBorderPlane(chain, n)) return 0;
  mtr->PutShowByBorder(flag);
  mtr->Save(0);
  return 1;
}

int TMapControl::CheckShowMatrixByBorder(CHAININFO* chain, int n) {
  if (n == 0) return -1;
  RMFCHAIN* item = cntGetRmfChain(chain, n);
  TRmf* rmf = item ? item->GetRmf() : nullptr;
  return rmf ? rmf->GetShowByBorder() : -1;
}

int TMapControl::SetMtqShadow(int n, int shadow) {
  RMFCHAIN* item = GetMtqChain(n);
  if (!item) return 0;
  // Values outside 0 to 16 become the default, so 20 stores and returns 4. A returned 0 can be a
  // stored shadow of 0 or an absent matrix.
  return item->Shadow = shadow >= 0 && shadow <= 16 ? shadow : kDefaultShadow;
}

int TMapControl::GetMtqShadow(int n) {
  RMFCHAIN* item = GetMtqChain(n);
  return item ? item->Shadow : 0;
}

// Converts a border from plane metres to column and row numbers and stores it in the matrix. An
// empty metric is refused, so this call cannot be used to remove a border.
int TMapControl::SetMtrBorderPlane(CHAININFO* chain, int n, TDataEdit* metric) {
  if (n == 0 || !metric || !metric->FirstPoint()) return 0;
  RMFCHAIN* item = cntGetRmfChain(chain, n);
  TMtr* mtr = item ? item->GetMtr() : nullptr;
  // Written as a negated comparison so that NaN is refused along with zero and negative sizes,
  // which are divisors below.
  if (!mtr || !(item->ElementX > 0) || !(item->ElementY > 0)) return 0;
  TDataEdit border;
  if (!border.Create(0x7FFE7FFE, 0)) return 0;
  const int subjects = metric->SubjectCount();
  for (int s = 0; s <= subjects; ++s) {
    const int target = s == 0 ? 0 : border.CreateSubject();
    // Contour 0 is used as it stands; a further one that cannot be created ends the call before
    // the matrix is touched.
    if (s > 0 && target <= 0) return 0;
    const int count = metric->SubjectPointCount(s);
    for (int k = 1; k <= count; ++k) {
      double x = 0, y = 0;
      if (!metric->PointXY(k, s, x, y)) continue;
      // Fractions are cut towards zero: with Y1 = 500 and elements of 10 m, y = 627 gives 12.7 and
      // so column 12.
      const double column = CutToElement((y - item->FrameMeters.Y1) / item->ElementY);
      // Rows count down from the top. With 100 rows, X1 = 1000 and elements of 10 m, x = 1695
      // gives 100 - 69.5 = 30.5, so row 30. GetMatrixBorderToObject turns that row back into 1700,
      // not 1695.
      const double row = CutToElement(mtr->Height() - (x - item->FrameMeters.X1) / item->ElementX);
      border.AppendPointSubject(target, column, row);
    }
  }
  const int result = mtr->SetBorder(&border);
  mtr->Save(0);
  return result;
}

// A border without points is answered as null, so callers need no second test. The pointer is the
// one the matrix gives out, not a copy.
TDataEdit* TMapControl::GetRmfBorderPlane(CHAININFO* chain, int n) {
  if (n == 0) return nullptr;
  RMFCHAIN* item = cntGetRmfChain(chain, n);
  TRmf* rmf = item ? item->GetRmf() : nullptr;
  if (!rmf) return nullptr;
  TDataEdit* border = rmf->GetBorder();
  return border && border->FirstPoint() && border->PointCount() > 0 ? border : nullptr;
}

// The coordinate system of a height or quality matrix, read and written
// through its container; a change is saved and the region recomputed.
namespace {
int ItemRegister(RMFCHAIN* item, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid, int* kind,
                 LOCALTRANSFORM* local) {
  TRmf* rmf = item ? item->GetRmf() : nullptr;
  return rmf ? rmf->GetRegister(reg, datum, ellipsoid, kind, local) : 0;
}
// -1 marks an item without a file, which the setters below turn into 0 without recomputing the
// region. The file is saved only when SetRegister reports success.
int StoreItemRegister(RMFCHAIN* item, const MAPREGISTEREX* reg, const DATUMPARAM* datum,
                      const ELLIPSOIDPARAM* ellipsoid, int kind, const LOCALTRANSFORM* local) {
  TRmf* rmf = item ? item->GetRmf() : nullptr;
  if (!rmf) return -1;
  const int result = rmf->SetRegister(reg, datum, ellipsoid, kind, local);
  if (result) rmf->Save(0);
  return result;
}
}  // namespace

int TMapControl::GetMtqProjectionData(int n, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid,
                                      int* kind, LOCALTRANSFORM* local) {
  return ItemRegister(GetMtqChain(n), reg, datum, ellipsoid, kind, local);
}

int TMapControl::SetMtqProjectionData(int n, const MAPREGISTEREX* reg, const DATUMPARAM* datum,
                                      const ELLIPSOIDPARAM* ellipsoid, int kind, const LOCALTRANSFORM* local) {
  const int result = StoreItemRegister(GetMtqChain(n), reg, datum, ellipsoid, kind, local);
  if (result < 0) return 0;
  // Reached with a result of 0 as well, so the region is recomputed even when nothing was stored.
  SetRegion(paintControl);
  return result;
}

int TMapControl::GetMtrProjectionDataEx(int n, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid,
                                        int* kind, LOCALTRANSFORM* local) {
  return ItemRegister(GetMtrChain(n), reg, datum, ellipsoid, kind, local);
}

// Follows the same steps as SetMtqProjectionData, over the height chain.
int TMapControl::SetMtrProjectionDataEx(int n, const MAPREGISTEREX* reg, const DATUMPARAM* datum,
                                        const ELLIPSOIDPARAM* ellipsoid, int kind, const LOCALTRANSFORM* local) {
  const int result = StoreItemRegister(GetMtrChain(n), reg, datum, ellipsoid, kind, local);
  if (result < 0) return 0;
  SetRegion(paintControl);
  return result;
}

// ---- the cnt functions ----

int cntGetMtrMaskType(TMapControl* document, int n) { return document ? document->GetMtrMaskType(n) : -1; }

int cntSetMtrMaskType(TMapControl* document, int n, int type) {
  return document ? document->SetMtrMaskType(n, type) : -1;
}

int cntMtrViewOrder(TMapControl* document, int n, int order) {
  return document ? document->MtrViewOrder(n, order) : -1;
}

int cntCheckMtqVisibilityColor(TMapControl* document, int n, int index) {
  if (!document) return 0;
  RMFCHAIN* item = document->GetMtqChain(n);
  // The index test keeps the read inside the 256 flags of ColorView. An absent matrix gives -1,
  // which sets it apart from a hidden colour.
  if (!item || item->Colors.GetColorCount() > 256 || index < 0 || index > 255) return -1;
  return item->ColorView[index] ? 1 : 0;
}

int cntShowMtqByBorder(TMapControl* document, int n, int flag) {
  return document ? document->ShowMtqByBorder(n, flag) : 0;
}

int cntCheckShowMtqByBorder(TMapControl* document, int n) {
  return document ? document->CheckShowMtqByBorder(n) : 0;
}

int cntResetMtqPalette(RMFCHAIN* item, const COLORREF* colours, int count) {
  TRmf* rmf = item ? item->GetRmf() : nullptr;
  // Everything is checked before the first change, so a refused call leaves both the item and the
  // file as they were.
  if (!rmf || !colours || count <= 0 || !rmf->IsRmfLocal() || !(rmf->AccessMode() & 0x40000000u)) return 0;
  count = std::min(count, 256);
  // Starts zeroed, so 16 colours fill the first 64 bytes and the other 240 entries stay 0.
  COLORREF table[256] = {};
  std::memcpy(table, colours, sizeof(COLORREF) * size_t(count));
  if (rmf->PaletteOffset() == 0 || rmf->PaletteLength() < sizeof table) {
    // A palette section of 256 colours at the end of the file: a smaller
    // section would keep only its first colours of the new table.
    rmf->PaletteOffset(rmf->FactorFileLength());
    // 256 colours of 4 bytes make 1024. A section that is already this long is reused in place,
    // without touching the header.
    rmf->PaletteLength(uint32_t(sizeof table));
    rmf->IsHeader(1);
  }
  rmf->Palette(table, 256);
  // The item shows the new colours too: closing the matrix writes the
  // item's colours back into the file.
  const int bright = item->Colors.GetBright(), contrast = item->Colors.GetContrast();
  // The base colours are replaced between reading brightness and contrast and setting them again,
  // as in InitMtrChainUnit, so the user's display settings survive the new palette.
  item->Colors.InitBaseColors(table, count);
  item->Colors.SetBright(bright);
  item->Colors.SetContrast(contrast);
  item->Colors.BuildColors();
  // CloseMtq limits what it writes back by this count, so it has to agree with the new palette.
  item->Colors.SetColorCount(count);
  // The section always has room for 256 colours, so its length no longer tells how many are in
  // use. InitMtrChainUnit reads this count first when the file is next opened.
  rmf->Addition()->QualityPaletteCount = count;
  rmf->IsAddition(1);
  // A failed save gives 0 although the item already shows the new colours.
  return rmf->Save(0) != 0 ? 1 : 0;
}

}  // namespace kst
