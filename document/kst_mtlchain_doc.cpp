// The document's layer-matrix and point-matrix chains: opening a matrix
// into its chain (sharing one the chain shows, the coordinate-system and
// region questions), filling an item from its matrix, closing, view,
// transparency, order, lookups, descriptions, coordinate systems and
// borders.
#include <algorithm>
#include <new>
#include <string>

#include "document/kst_mapcontrol.h"
#include "foundation/kst_catalogue.h"
#include "foundation/kst_messages.h"
#include "matrix/kst_mtlchain.h"
#include "objects/kst_dataedit.h"
#include "platform/kst_text.h"
#include "vectormap/kst_mapstorage.h"

namespace kst {

namespace {

constexpr int kErrorMemory = 60001;
constexpr int kErrorNoFile = 60006;
constexpr int kReplyYes = 6;

// The chain of one kind: its first item and count.
struct MtlChainRef {
  // Both members are references, so unlinking or appending through a chain built on the spot, such
  // as {mtlChain, mtlCount}, changes the document's own first pointer and count.
  MTLCHAIN*& first;
  int32_t& count;
};

// Item numbers start at 1, so n = 3 takes two steps from the first item. A number below 1 or above
// the count gives nullptr, and so does a list that ends before the count does.
MTLCHAIN* Find(MTLCHAIN* first, int count, int n) {
  if (n < 1 || n > count) return nullptr;
  MTLCHAIN* item = first;
  for (int i = 1; item && i < n; ++i) item = item->Next;
  return item;
}

// The item must belong to this chain. It leaves with both links cleared and is not deleted, so the
// caller owns it and must put it back or free it. The items behind it each move down one number.
void Unlink(MtlChainRef chain, MTLCHAIN* item) {
  if (item->Prev)
    item->Prev->Next = item->Next;
  else
    chain.first = item->Next;
  // The neighbours are joined before the item's own links are cleared, because both joins read
  // those links.
  if (item->Next) item->Next->Prev = item->Prev;
  item->Next = item->Prev = nullptr;
  --chain.count;
}

// There is no tail pointer, so the tail is found by walking. The item's number afterwards equals
// the new count, which OpenMatrix relies on for its result.
void AppendLast(MtlChainRef chain, MTLCHAIN* item) {
  MTLCHAIN* last = chain.first;
  while (last && last->Next) last = last->Next;
  item->Prev = last;
  item->Next = nullptr;
  if (last)
    last->Next = item;
  else
    chain.first = item;
  ++chain.count;
}

// The question of the opener: Yes goes on.
bool Ask(int text, const std::u16string& name) {
  // The matrix name is joined to a catalogue text to form the title, which is cut to 1023
  // characters. Any reply other than kReplyYes, including a closed box, counts as a refusal.
  std::u16string title = std::u16string(_alltext(212)) + name;
  if (title.size() > 1023) title.resize(1023);
  return ShowMessageBox(0, _alltext(text), title.c_str(), 0x2023) == kReplyYes;
}

}  // namespace

MTLCHAIN* TMapControl::GetMtlChain(int n) { return Find(mtlChain, mtlCount, n); }
MTLCHAIN* TMapControl::GetMtdChain(int n) { return Find(mtdChain, mtdCount, n); }

// Copies the matrix's own values into the item, where the lookups, descriptions and drawing read
// them. It also resets ViewOrder to 0 and takes View from the matrix, so a caller refilling an
// item already in use must save those two first, as OpenMatrix does. Without an open matrix the
// item stays as it was.
void TMapControl::InitMtlChainUnit(MTLCHAIN* item) {
  TMtl* mtl = item ? MtlChainMatrix(*item) : nullptr;
  if (!mtl) return;
  item->MinHeight = mtl->MinHeightMeter();
  item->MaxHeight = mtl->MaxHeightMeter();
  item->MaxThickness = mtl->MaxSummaryPowerMeter();
  item->BottomLevel = mtl->BotLevelMeter();
  item->LayerCount = int32_t(mtl->LayerCount());
  item->View = mtl->MaskStep();
  item->MaskType = mtl->MaskType();
  // A matrix with no usable size on either axis gets its single element size on both. This must
  // come before ElementX and ElementY are copied: the frame is computed from them, and a zero size
  // would shrink it to a point, while other code divides by them.
  if (mtl->MeterInElementX() < 1e-6 || mtl->MeterInElementY() < 1e-6) {
    mtl->TRmf::MeterInElementX(mtl->MeterInElement());
    mtl->TRmf::MeterInElementY(mtl->MeterInElement());
    mtl->IsHeader(1);
    mtl->IsAddition(1);
  }
  item->ElementX = mtl->MeterInElementX();
  item->ElementY = mtl->MeterInElementY();
  // Precision and scale are kept at 1 or more in the item, whatever the matrix holds.
  item->Precision = std::max(1.0, mtl->Precision());
  item->Scale = std::max(1.0, mtl->Scale());
  // A document that has no base scale yet takes it from the matrix. A scale of 50000 is used as it
  // is, one above the int range is cut to its maximum, and 0 or 1.5 ends as 1 and is replaced by
  // 100000.
  if (GetBaseScale() <= 1) {
    baseScale = mtl->Scale() < 1.0 ? 1 : int(std::min(mtl->Scale(), 2147483647.0));
    if (baseScale < 2) baseScale = 100000;
  }
  SYSTEMTIME time{};
  mtl->GetSystemTime(time);
  // X runs along the matrix height and Y along its width. With LocationX 1000, 200 rows and
  // ElementX 25, X2 is 1000 + 200 * 25 = 6000.
  item->FrameMeters.X1 = mtl->LocationX();
  item->FrameMeters.Y1 = mtl->LocationY();
  item->FrameMeters.X2 = item->FrameMeters.X1 + mtl->Height() * item->ElementX;
  item->FrameMeters.Y2 = item->FrameMeters.Y1 + mtl->Width() * item->ElementY;
  // A zero step would mean hidden, since zero View is skipped in drawing, so a freshly opened
  // matrix starts visible with 1. A zero mask type likewise becomes 7.
  if (item->View == 0) item->View = 1;
  if (item->MaskType == 0) item->MaskType = 7;
  item->ViewOrder = 0;
  // These two come last, after the item's frame and heights are filled in. For a new matrix the
  // item is already linked into the chain by then.
  SetRegion(paintControl);
  SetDiapasonRelief();
}

namespace {

// Opens a layer (point 0) or point (point 1) matrix into the chain: its
// number, 0 on failure.
int OpenMatrix(TMapControl& doc, MtlChainRef chain, int point, const char16_t* name, int mode) {
  if (!name || !name[0]) return 0;
  const std::u16string wanted(name, WideLength(name, 1023));
  MTLCHAIN* item = chain.first;
  for (int i = 1; item && i <= chain.count; ++i, item = item->Next) {
    TMtl* mtl = MtlChainMatrix(*item);
    if (!mtl || item->Kind != point || !EqualNoCase(std::u16string_view(mtl->Name()), wanted)) continue;
    // InitMtlChainUnit overwrites View and ViewOrder, so they are kept and restored. Opening a
    // hidden matrix again therefore refreshes its heights and frame but leaves it hidden and in
    // its drawing pass.
    const int view = item->View, order = item->ViewOrder;
    doc.InitMtlChainUnit(item);
    item->View = view;
    item->ViewOrder = order;
    return i;
  }
  item = new (std::nothrow) MTLCHAIN;
  if (!item) {
    ReportError(0, kErrorMemory, wanted.c_str(), nullptr);
    return 0;
  }
  item->Kind = point;
  // Until AppendLast the item belongs to this function alone, so each failing path before that has
  // to delete it.
  if (!MtlChainOpen(*item, wanted.c_str(), uint32_t(mode), point)) {
    delete item;
    ReportError(0, kErrorNoFile, wanted.c_str(), nullptr);
    return 0;
  }
  TMtl* mtl = MtlChainMatrix(*item);
  // A refusal by the user closes the matrix and returns 0 without an error report, unlike a failed
  // open. The item is not linked yet, so the chain needs no repair.
  auto refuse = [&] {
    MtlChainClose(*item);
    delete item;
    return 0;
  };
  // With no map sheets open there is nothing to compare the matrix with, and neither question is
  // asked.
  const bool mapped = doc.mainMap.IsOpen() && doc.mainMap.SheetCount() > 0;
  const int projected = mtl->SetProjection();
  // A layer matrix for which SetProjection succeeds is compared by map type, and one for which it
  // fails is compared by position. A point matrix is compared by position when SetProjection fails
  // and gets no question when it succeeds.
  const bool checkSystem = point == 0 && projected;
  const bool checkRegion = point == 0 ? !checkSystem : !projected;
  if (mapped && checkSystem && mtl->MapType() != doc.mainMap.GetStorage()->MapType()) {
    // The question is asked only while messages are enabled. With messages off the matrix is
    // opened despite the difference.
    if (IsMessageEnable() && !Ask(213, wanted)) return refuse();
  } else if (mapped && checkRegion) {
    const DFRAME& r = *doc.GetPaintControl().GetRegion();
    // The item's frame is not filled yet, so the extent is worked out here from the matrix itself
    // with its single element size.
    const double x1 = mtl->LocationX(), y1 = mtl->LocationY();
    const double x2 = x1 + mtl->Height() * mtl->MeterInElement(), y2 = y1 + mtl->Width() * mtl->MeterInElement();
    // The matrix lies outside when the two frames are fully apart on at least one axis. Frames
    // that merely touch along an edge count as overlapping.
    const bool outside = r.X1 > x2 || x1 > r.X2 || r.Y1 > y2 || y1 > r.Y2;
    if (outside && IsMessageEnable() && !Ask(214, wanted)) return refuse();
  }
  // These are the limits ShowMtlPlace compares with the current scale. A bottom of 1 is treated
  // there as no lower limit, so a new matrix is shown at all scales up to 320000000.
  item->ScaleTop = 320000000;
  item->ScaleBottom = 1;
  // The item is linked before it is filled, so SetRegion and SetDiapasonRelief, called from
  // InitMtlChainUnit, run with it in the chain.
  AppendLast(chain, item);
  doc.InitMtlChainUnit(item);
  return chain.count;
}

// Number 0 closes the whole chain, and a negative or too large number closes nothing. Each item is
// unlinked before its matrix is closed, so the chain does not point at an item being destroyed.
void CloseMatrices(MtlChainRef chain, int n) {
  if (chain.count < 1) return;
  if (n == 0) {
    while (chain.first) {
      MTLCHAIN* item = chain.first;
      Unlink(chain, item);
      MtlChainClose(*item);
      delete item;
    }
    chain.count = 0;
    return;
  }
  MTLCHAIN* item = Find(chain.first, chain.count, n);
  if (!item) return;
  Unlink(chain, item);
  MtlChainClose(*item);
  delete item;
}

}  // namespace

int TMapControl::OpenMtl(const char16_t* name, int mode) { return OpenMatrix(*this, {mtlChain, mtlCount}, 0, name, mode); }
int TMapControl::OpenMtd(const char16_t* name, int mode) { return OpenMatrix(*this, {mtdChain, mtdCount}, 1, name, mode); }

void TMapControl::CloseMtl(int number) {
  if (mtlCount < 1) return;
  CloseMatrices({mtlChain, mtlCount}, number);
  // While the whole document is closing, the region and the relief range are not worked out again.
  // Otherwise they are renewed for the shortened chain.
  if (closing) return;
  SetRegion(paintControl);
  SetDiapasonRelief();
}

void TMapControl::CloseMtd(int number) {
  if (mtdCount < 1) return;
  CloseMatrices({mtdChain, mtdCount}, number);
  if (closing) return;
  SetRegion(paintControl);
  SetDiapasonRelief();
}

// An unknown number gives -1, which keeps it apart from the 0 of a hidden matrix.
int TMapControl::CheckMtlView(int n) {
  MTLCHAIN* item = GetMtlChain(n);
  return item ? MtlChainCheckView(*item) : -1;
}
int TMapControl::CheckMtdView(int n) {
  MTLCHAIN* item = GetMtdChain(n);
  return item ? MtlChainCheckView(*item) : -1;
}
int TMapControl::SetMtlView(int n, int view) {
  MTLCHAIN* item = GetMtlChain(n);
  return item ? MtlChainSetView(*item, view) : -1;
}
int TMapControl::SetMtdView(int n, int view) {
  MTLCHAIN* item = GetMtdChain(n);
  return item ? MtlChainSetView(*item, view) : -1;
}
int TMapControl::GetMtlTransparent(int n) {
  MTLCHAIN* item = GetMtlChain(n);
  return item ? item->Intensity : -1;
}
int TMapControl::SetMtlTransparent(int n, int value) {
  MTLCHAIN* item = GetMtlChain(n);
  // The value is held to 0..100 and the stored value is returned, so a request for 150 stores and
  // returns 100.
  return item ? item->Intensity = std::clamp(value, 0, 100) : -1;
}
int TMapControl::GetMtdTransparent(int n) {
  MTLCHAIN* item = GetMtdChain(n);
  return item ? item->Intensity : -1;
}
int TMapControl::SetMtdTransparent(int n, int value) {
  MTLCHAIN* item = GetMtdChain(n);
  return item ? item->Intensity = std::clamp(value, 0, 100) : -1;
}
int TMapControl::MtlViewOrder(int n, int order) {
  MTLCHAIN* item = GetMtlChain(n);
  if (!item) return -1;
  // A negative order only asks for the present one, while zero or more is stored and returned.
  // ShowMtlPlace draws the item in the pass whose number equals this value.
  return order < 0 ? item->ViewOrder : item->ViewOrder = order;
}
const char16_t* TMapControl::GetMtlName(int n) {
  MTLCHAIN* item = GetMtlChain(n);
  TMtl* mtl = item ? MtlChainMatrix(*item) : nullptr;
  return mtl ? mtl->Name() : nullptr;
}
const char16_t* TMapControl::GetMtdName(int n) {
  MTLCHAIN* item = GetMtdChain(n);
  TMtl* mtl = item ? MtlChainMatrix(*item) : nullptr;
  return mtl ? mtl->Name() : nullptr;
}

// The item ends up at number to. In A B C D, moving 1 to 3 first takes A out, then finds D at
// number 3 and inserts before it, giving B C A D. Equal numbers, or a number not in the chain,
// change nothing and return 0.
int TMapControl::ChangeOrderMtlShow(int from, int to) {
  if (from == to || !GetMtlChain(from) || !GetMtlChain(to)) return 0;
  MtlChainRef chain{mtlChain, mtlCount};
  MTLCHAIN* item = GetMtlChain(from);
  Unlink(chain, item);
  MTLCHAIN* at = Find(mtlChain, mtlCount, to);
  // Taking the item out shortened the chain by one, so the old last number is no longer found.
  // That is the case of moving to the end.
  if (!at) {
    AppendLast(chain, item);
    return 1;
  }
  item->Next = at;
  item->Prev = at->Prev;
  if (at->Prev)
    at->Prev->Next = item;
  else
    mtlChain = item;
  at->Prev = item;
  // Unlink took one off the count, and this path does not go through AppendLast, so the count is
  // restored here.
  ++mtlCount;
  return 1;
}

// Gives the number of the k-th matrix whose frame holds the point, in chain order, with the edges
// counted in. Where two matrices overlap, k = 2 returns the second, and k = 3 returns 0.
int TMapControl::GetMtlNumberInPoint(double x, double y, int k) {
  if (k <= 0) return 0;
  MTLCHAIN* item = mtlChain;
  for (int i = 1; item && i <= mtlCount; ++i, item = item->Next) {
    const DFRAME& f = item->FrameMeters;
    if (x >= f.X1 && x <= f.X2 && y >= f.Y1 && y <= f.Y2 && --k == 0) return i;
  }
  return 0;
}

// Keeps walking after a match, so the result is the highest number with a nonzero View, or 0 when
// all are hidden.
int TMapControl::GetMtlNumberLastVisible() {
  int last = 0;
  MTLCHAIN* item = mtlChain;
  for (int i = 1; item && i <= mtlCount; ++i, item = item->Next)
    if (item->View != 0) last = i;
  return last;
}

int TMapControl::GetLayerCountOfMtl(int n) {
  MTLCHAIN* item = GetMtlChain(n);
  TMtl* mtl = item ? MtlChainMatrix(*item) : nullptr;
  return mtl ? int(mtl->LayerCount()) : 0;
}

double TMapControl::GetMaxSummaryPowerOfMtl(int n) {
  MTLCHAIN* item = GetMtlChain(n);
  // This is the value InitMtlChainUnit stored. It is not read again from the matrix here.
  return item ? item->MaxThickness : -1111111.0;
}

int TMapControl::MtdViewOrder(int n, int order) {
  MTLCHAIN* item = GetMtdChain(n);
  if (!item) return -1;
  return order < 0 ? item->ViewOrder : item->ViewOrder = order;
}

// Works as ChangeOrderMtlShow does, on the point-matrix chain. With two items, moving 1 to 2
// leaves one item after the removal, number 2 is not found, and the item is appended.
int TMapControl::ChangeOrderMtdShow(int from, int to) {
  if (from == to || !GetMtdChain(from) || !GetMtdChain(to)) return 0;
  MtlChainRef chain{mtdChain, mtdCount};
  MTLCHAIN* item = GetMtdChain(from);
  Unlink(chain, item);
  MTLCHAIN* at = Find(mtdChain, mtdCount, to);
  if (!at) {
    AppendLast(chain, item);
    return 1;
  }
  item->Next = at;
  item->Prev = at->Prev;
  if (at->Prev)
    at->Prev->Next = item;
  else
    mtdChain = item;
  at->Prev = item;
  ++mtdCount;
  return 1;
}

int TMapControl::GetMtlMaskType(int n) {
  MTLCHAIN* item = GetMtlChain(n);
  return item ? item->MaskType : 0;
}
int TMapControl::SetMtlMaskType(int n, int type) {
  MTLCHAIN* item = GetMtlChain(n);
  // The result is the stored type, so a 0 can mean either an unknown number or a type of 0 just
  // set.
  return item ? item->MaskType = type : 0;
}
int TMapControl::GetMtdMaskType(int n) {
  MTLCHAIN* item = GetMtdChain(n);
  return item ? item->MaskType : 0;
}
int TMapControl::SetMtdMaskType(int n, int type) {
  MTLCHAIN* item = GetMtdChain(n);
  return item ? item->MaskType = type : 0;
}

namespace {
int DescribeItem(MTLCHAIN* item, MTLDESCRIBE* describe) {
  TMtl* mtl = item && describe ? MtlChainMatrix(*item) : nullptr;
  // The matrix fills the description first and the item's values are written over it. In the other
  // order the matrix's values could replace those of the item.
  if (!mtl || !mtl->GetMtlDescribe(describe)) return 0;
  describe->ElementInPlane = item->ElementX;
  describe->X1 = item->FrameMeters.X1;
  describe->Y1 = item->FrameMeters.Y1;
  describe->X2 = item->FrameMeters.X2;
  describe->Y2 = item->FrameMeters.Y2;
  describe->MinHeightValue = item->MinHeight;
  describe->MaxHeightValue = item->MaxHeight;
  describe->BotLevelHeight = item->BottomLevel;
  describe->View = uint32_t(item->View);
  return 1;
}
}  // namespace

int TMapControl::GetMtlDescribe(int n, MTLDESCRIBE* describe) { return DescribeItem(GetMtlChain(n), describe); }
int TMapControl::GetMtdDescribe(int n, MTLDESCRIBE* describe) { return DescribeItem(GetMtdChain(n), describe); }

int TMapControl::GetMtlProjectionData(int n, MTRPROJECTIONDATA* data) {
  MTLCHAIN* item = data ? GetMtlChain(n) : nullptr;
  TMtl* mtl = item ? MtlChainMatrix(*item) : nullptr;
  if (!mtl) return 0;
  data->MapType = mtl->MapType();
  data->ProjectionType = mtl->ProjectionType();
  data->FirstMainParallel = mtl->FirstMainParallel();
  data->SecondMainParallel = mtl->SecondMainParallel();
  data->AxisMeridian = mtl->AxisMeridian();
  data->MainPointParallel = mtl->MainPointParallel();
  return 1;
}

int TMapControl::GetMtlProjectionDataEx(int n, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid,
                                        int* kind, LOCALTRANSFORM* local) {
  MTLCHAIN* item = GetMtlChain(n);
  TMtl* mtl = item ? MtlChainMatrix(*item) : nullptr;
  return mtl ? mtl->GetRegister(reg, datum, ellipsoid, kind, local) : 0;
}

int TMapControl::GetMtdProjectionData(int n, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid,
                                      int* kind, LOCALTRANSFORM* local) {
  MTLCHAIN* item = GetMtdChain(n);
  TMtl* mtl = item ? MtlChainMatrix(*item) : nullptr;
  return mtl ? mtl->GetRegister(reg, datum, ellipsoid, kind, local) : 0;
}

int TMapControl::SetMtlProjectionDataEx(int n, const MAPREGISTEREX* reg, const DATUMPARAM* datum,
                                        const ELLIPSOIDPARAM* ellipsoid, int kind, const LOCALTRANSFORM* local) {
  MTLCHAIN* item = GetMtlChain(n);
  TMtl* mtl = item ? MtlChainMatrix(*item) : nullptr;
  if (!mtl) return 0;
  const int result = mtl->SetRegister(reg, datum, ellipsoid, kind, local);
  // The matrix is saved only when it accepted the parameters, but the region is renewed either
  // way.
  if (result) mtl->Save(0);
  SetRegion(paintControl);
  return result;
}

// Turns a border given in plane metres into element columns and rows and hands it to the matrix.
// The new border is built apart, so a failure while building it returns 0 with the matrix
// untouched.
int TMapControl::SetMtlBorderPlane(int n, TDataEdit* metric) {
  if (n == 0 || !metric || !metric->FirstPoint()) return 0;
  MTLCHAIN* item = GetMtlChain(n);
  TMtl* mtl = item ? MtlChainMatrix(*item) : nullptr;
  if (!mtl || item->ElementX <= 0 || item->ElementY <= 0) return 0;
  TDataEdit border;
  if (!border.Create(0x7FFE7FFE, 0)) return 0;
  const int subjects = metric->SubjectCount();
  for (int s = 0; s <= subjects; ++s) {
    // Subject 0 is the main contour and needs no creating. Further contours are created one by
    // one, and one without points abandons the whole border.
    const int target = s == 0 ? 0 : border.CreateSubject();
    if (s > 0 && target <= 0) return 0;
    const int count = metric->SubjectPointCount(s);
    if (count <= 0) return 0;
    for (int k = 1; k <= count; ++k) {
      double x = 0, y = 0;
      if (!metric->PointXY(k, s, x, y)) continue;
      // Columns grow with Y, but rows are counted from the far X edge downwards. With 200 rows,
      // frame corner X1 = 1000, Y1 = 500 and elements of 25, the point x = 2000, y = 1000 becomes
      // column 20 and row 200 - 40 = 160.
      const double column = (y - item->FrameMeters.Y1) / item->ElementY;
      const double row = mtl->Height() - (x - item->FrameMeters.X1) / item->ElementX;
      border.AppendPointSubject(target, column, row);
    }
  }
  const int result = mtl->SetBorder(&border);
  mtl->Save(0);
  return result;
}

TDataEdit* TMapControl::GetMtlBorderPlane(int n) {
  MTLCHAIN* item = GetMtlChain(n);
  TMtl* mtl = item ? MtlChainMatrix(*item) : nullptr;
  if (!mtl) return nullptr;
  TDataEdit* border = mtl->GetBorder();
  // A border object without points is reported as no border, which also makes ShowMtlByBorder
  // refuse.
  return border && border->PointCount() > 0 ? border : nullptr;
}

int TMapControl::ShowMtlByBorder(int n, int flag) {
  MTLCHAIN* item = GetMtlChain(n);
  TMtl* mtl = item ? MtlChainMatrix(*item) : nullptr;
  if (!mtl || !GetMtlBorderPlane(n)) return 0;
  // The flag is set and saved at once, and only for a matrix that has a border to show by.
  mtl->ShowByBorder(flag);
  mtl->Save(0);
  return 1;
}

int TMapControl::CheckShowMtlByBorder(int n) {
  MTLCHAIN* item = GetMtlChain(n);
  TMtl* mtl = item ? MtlChainMatrix(*item) : nullptr;
  return mtl ? mtl->GetShowByBorder() : -1;
}

}  // namespace kst
