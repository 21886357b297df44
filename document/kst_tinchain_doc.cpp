// The document's surface chain: opening surface models into it (each item
// owns its model; the same file again gives its item back), the region
// question, filling an item from its model's header, closing, and the
// per-model view, mask, order, name and description.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "document/kst_mapcontrol.h"
#include "foundation/kst_catalogue.h"
#include "foundation/kst_messages.h"
#include "matrix/kst_tinchain.h"
#include "platform/kst_text.h"

namespace kst {

namespace {

// Keeps a document's surface models in a doubly linked chain with a head pointer and a count,
// where a model's number is its place counted from 1. OpenTin adds at the end, CloseTin removes,
// and ChangeOrderTinShow unlinks an entry and puts it back elsewhere, so each of these can change
// what a number means. Each entry also holds copies of its model's header values, filled by
// InitTinChainUnit. The per-model methods find their entry through GetTinChain and answer a
// neutral value when there is none.
constexpr int kErrorMemory = 60001;
constexpr int kErrorNoFile = 60006;
constexpr int kStyleOkCancel = 0x2021;
constexpr int kReplyOk = 1;

// Takes the head and count by reference and updates both. An entry without Prev is the first, so
// the head moves on to its successor. The entry is not deleted, which lets ChangeOrderTinShow link
// it in again; the caller then owns it.
void Unlink(TINCHAIN*& first, int32_t& count, TINCHAIN* item) {
  if (item->Prev)
    item->Prev->Next = item->Next;
  else
    first = item->Next;
  if (item->Next) item->Next->Prev = item->Prev;
  item->Next = item->Prev = nullptr;
  --count;
}

}  // namespace

TINCHAIN* TMapControl::GetTinChain(int n) {
  // The range test comes first, so 0 and negative numbers give null and do not fall through to the
  // first entry.
  if (n < 1 || n > tinCount) return nullptr;
  TINCHAIN* item = tinChain;
  for (int i = 1; item && i < n; ++i) item = item->Next;
  return item;
}

void TMapControl::InitTinChainUnit(TINCHAIN* item) {
  if (!item) return;
  const TTin& tin = item->Tin;
  item->UserLabel = tin.UserLabel();
  item->Length = tin.Length();
  item->VertexCount = tin.VertexCount();
  item->TriangleCount = tin.TriangleCount();
  item->H1 = tin.H1();
  item->H2 = tin.H2();
  item->X1 = tin.X1();
  item->Y1 = tin.Y1();
  item->X2 = tin.X2();
  item->Y2 = tin.Y2();
  item->ModelType = tin.ModelType();
  item->Method = tin.Method();
  // These resets are meant for a new entry; a caller refilling one in use must save View and
  // ViewOrder first. The scale range and the mask type are not touched.
  item->State = 0;
  item->View = 1;
  item->ViewOrder = 0;
  // The region step is left out while appendDataMode is set; the height range step runs in either
  // case.
  if (!appendDataMode) SetRegion(paintControl);
  SetDiapasonRelief();
}

int TMapControl::OpenTin(const char16_t* name, int mode) {
  if (!name || !name[0]) return 0;
  const std::u16string wanted(name, WideLength(name, 1023));
  TINCHAIN* item = tinChain;
  for (int i = 1; item && i <= tinCount; ++i, item = item->Next) {
    if (!EqualNoCase(std::u16string_view(item->Tin.Name()), wanted)) continue;
    // The file is already held: its copies are refreshed from the header, the view settings
    // survive the refill, and the existing number is returned. The mode of this call is not used.
    const int view = item->View, order = item->ViewOrder;
    InitTinChainUnit(item);
    item->View = view;
    item->ViewOrder = order;
    return i;
  }

  item = new (std::nothrow) TINCHAIN;
  if (!item) {
    ReportError(0, kErrorMemory, wanted.c_str(), nullptr);
    return 0;
  }
  if (!item->Tin.Open(wanted.c_str(), mode)) {
    delete item;
    ReportError(0, kErrorNoFile, wanted.c_str(), nullptr);
    return 0;
  }
  // The question arises only when a main map is open. Frames that merely touch count as
  // overlapping: with a region ending at X2 = 100, a model starting at X1 = 100 is inside and one
  // starting at 101 is outside.
  if (mainMap.IsOpen()) {
    const DFRAME& r = *paintControl.GetRegion();
    const TTin& tin = item->Tin;
    const bool outside = tin.X2() < r.X1 || tin.X1() > r.X2 || tin.Y2() < r.Y1 || tin.Y1() > r.Y2;
    // With messages disabled nobody can agree, so a model outside the region is refused without a
    // question.
    if (outside && (!IsMessageEnable() ||
                    ShowMessageBox(0, _alltext2(165), _alltext2(164), kStyleOkCancel) != kReplyOk)) {
      // The entry is not linked yet, so no chain repair is needed.
      delete item;  // closes the model
      return 0;
    }
  }
  // Widest scale range for a new entry. It is set here because InitTinChainUnit leaves these two
  // fields alone.
  item->ScaleTop = 320000000;
  item->ScaleBottom = 1;
  TINCHAIN* last = tinChain;
  for (int i = 1; last && last->Next && i < tinCount; ++i) last = last->Next;
  item->Prev = tinCount > 0 ? last : nullptr;
  if (item->Prev)
    item->Prev->Next = item;
  else
    tinChain = item;
  // Linking and counting come before the fill, so the chain already holds the new entry when the
  // region and height range are recomputed.
  ++tinCount;
  InitTinChainUnit(item);
  return tinCount;
}

void TMapControl::CloseTin(int number) {
  if (tinCount < 1) return;
  if (number == 0) {
    while (tinCount > 0 && tinChain) {
      TINCHAIN* item = tinChain;
      // The entry is unlinked before it is deleted, so the head does not point at freed memory.
      Unlink(tinChain, tinCount, item);
      delete item;
    }
    InitTinChain();
  } else {
    TINCHAIN* item = GetTinChain(number);
    if (!item) return;
    Unlink(tinChain, tinCount, item);
    delete item;
  }
  // Keeps the current number within the count: with three models and the third current, closing
  // one makes it 2, and closing all makes it 0.
  if (tinCurrent > tinCount) tinCurrent = tinCount;
  // While the document itself is closing, the region and height range are not worked out again.
  if (closing) return;
  SetRegion(paintControl);
  SetDiapasonRelief();
}

int TMapControl::CheckTinView(int n) {
  TINCHAIN* item = GetTinChain(n);
  return item ? item->View : 0;
}

int TMapControl::SetTinView(int n, int view) {
  TINCHAIN* item = GetTinChain(n);
  return item ? item->View = view : 0;
}

int TMapControl::GetTinMaskType(int n) {
  TINCHAIN* item = GetTinChain(n);
  return item ? item->MaskType : 0;
}

int TMapControl::SetTinMaskType(int n, int type) {
  TINCHAIN* item = GetTinChain(n);
  return item ? item->MaskType = type : 0;
}

const char16_t* TMapControl::GetTinName(int n) {
  TINCHAIN* item = GetTinChain(n);
  return item ? item->Tin.Name() : nullptr;
}

int TMapControl::TinViewOrder(int n, int order) {
  TINCHAIN* item = GetTinChain(n);
  // 0 is a usable order, so a missing model needs an answer of its own.
  if (!item) return -1;
  return order < 0 ? item->ViewOrder : item->ViewOrder = order;
}

int TMapControl::GetTinDescribe(int n, TINDESCRIBE* describe) {
  TINCHAIN* item = GetTinChain(n);
  if (!item || !describe) return 0;
  std::memset(describe, 0, sizeof *describe);
  const std::string name = Utf16ToAnsi(std::u16string_view(item->Tin.Name()));
  // The name is cut to leave the last byte at zero from the memset, so it stays terminated at any
  // length.
  std::memcpy(describe->Name, name.data(), std::min(name.size(), sizeof describe->Name - 1));
  describe->Length = int32_t(item->Length);
  describe->UserLabel = int32_t(item->UserLabel);
  describe->ModelType = item->ModelType;
  describe->Method = item->Method;
  describe->VertexCount = item->VertexCount;
  describe->TriangleCount = item->TriangleCount;
  describe->View = item->View;
  describe->X1 = item->X1;
  describe->Y1 = item->Y1;
  describe->X2 = item->X2;
  describe->Y2 = item->Y2;
  describe->H1 = item->H1;
  describe->H2 = item->H2;
  // The register and the area come from the model itself, not from the entry's copies, so they
  // reflect its present state.
  describe->Register = *item->Tin.ModelRegister();
  describe->Square = item->Tin.CalcModelSquare();
  return 1;
}

// ---- records of a model ----

int TMapControl::PutTinVertex(int n, const TINVERTEX* v, int number) {
  TINCHAIN* item = GetTinChain(n);
  return item ? item->Tin.PutVertex(v, number) : 0;
}

int TMapControl::GetTinVertex(int n, TINVERTEX* v, int number) {
  TINCHAIN* item = GetTinChain(n);
  return item ? item->Tin.GetVertex(v, number) : 0;
}

int TMapControl::GetTinVertexFlags(int n, int number, TINVERTEXFLAG* f) {
  TINCHAIN* item = GetTinChain(n);
  return item ? item->Tin.GetVertexFlags(number, f) : 0;
}

int TMapControl::SetTinVertexFlags(int n, int number, const TINVERTEXFLAG* f) {
  TINCHAIN* item = GetTinChain(n);
  return item ? item->Tin.SetVertexFlags(number, f) : 0;
}

int TMapControl::PutTinTriangle(int n, const TINTRIANGLE* t, int number) {
  TINCHAIN* item = GetTinChain(n);
  return item ? item->Tin.PutTriangle(t, number) : 0;
}

int TMapControl::GetTinTriangle(int n, TINTRIANGLE* t, int number) {
  TINCHAIN* item = GetTinChain(n);
  return item ? item->Tin.GetTriangle(t, number) : 0;
}

int TMapControl::GetTinTriangleFlags(int n, int number, TINTRIANGLEFLAG* f) {
  TINCHAIN* item = GetTinChain(n);
  return item ? item->Tin.GetTriangleFlags(number, f) : 0;
}

int TMapControl::SetTinTriangleFlags(int n, int number, const TINTRIANGLEFLAG* f) {
  TINCHAIN* item = GetTinChain(n);
  return item ? item->Tin.SetTriangleFlags(number, f) : 0;
}

// ---- order ----

int TMapControl::ChangeOrderTinShow(int from, int to) {
  TINCHAIN* item = GetTinChain(from);
  // Both places are checked before unlinking, because Unlink lowers the count and the last place
  // would then look out of range.
  if (from == to || !item || !GetTinChain(to)) return 0;
  Unlink(tinChain, tinCount, item);
  // Place to among the remaining items; past the last one appends.
  TINCHAIN* at = tinChain;
  TINCHAIN* last = nullptr;
  // With A B C D, moving 1 to 3 leaves B C D; the walk stops at D and A goes in before it, giving
  // B C A D. Moving 1 to 4 runs past D, and last is then the entry to append to.
  for (int i = 1; at && i < to; ++i) last = at, at = at->Next;
  if (!at) {
    item->Prev = last;
    if (last)
      last->Next = item;
    else
      tinChain = item;
  } else {
    item->Next = at;
    item->Prev = at->Prev;
    if (at->Prev)
      at->Prev->Next = item;
    else
      tinChain = item;
    at->Prev = item;
  }
  // Restores the count that Unlink lowered, as the entry is back in the chain.
  ++tinCount;
  return 1;
}

}  // namespace kst
