// Operations shared by the raster, height-matrix and quality-matrix chains
// of a document: item access by position, view and intensity, drawing pass,
// palette visibility, frames, heights and moving items.
#include <algorithm>
#include <cstring>

#include "platform/kst_text.h"
#include "raster/kst_rmf.h"
#include "raster/kst_rmf_format.h"
#include "raster/kst_rmfchain.h"
#include "raster/kst_rst.h"

namespace kst {

namespace {
// Carries out the operations on a document's layer chain, with items addressed by positions
// counted from 1. Most functions find their record through cntGetRmfChain and then read or change
// it; those that need file data go on from the record to its open file with GetRmf. Searches by
// point walk the chain in order, so that order decides which layer answers first. Unlinking,
// appending and reordering must keep the links and Count in step, because walks stop at Count as
// well as at a null link. The functions take no lock of their own.
constexpr double kNoHeightValue = -111111.0;

// A NaN coordinate fails these comparisons and so counts as outside.
bool InFrame(const DFRAME& f, double x, double y) { return x >= f.X1 && x <= f.X2 && y >= f.Y1 && y <= f.Y2; }
}  // namespace

int RMFCHAIN::GetRmfElementHeightChain(double x, double y, double* height, TPaintControl* paint) {
  // The no-height value is stored before any test, so each early return leaves a defined result.
  if (height) *height = kNoHeightValue;
  TRmf* rmf = GetRmf();
  if (!height || !rmf || !InFrame(FrameMeters, x, y)) return 0;
  double value = 0;
  if (!rmf->GetPlanePoint(value, x, y, paint)) return 0;
  // The test is made in the file's own units, before conversion to metres. Written in the negated
  // form, it also turns away a NaN value.
  if (!(value > rmf->PseudoCode())) return 0;
  *height = rmf->HeightUnitToMeter(value);
  return 1;
}

RMFCHAIN* cntGetRmfChain(CHAININFO* chain, int n) { return chain ? chain->Find(n) : nullptr; }

// Roughly inverts SetView: view 3 sets intensity 62, which falls in 51..75 and reads back as 3;
// view 5 sets 20 and reads back as 5. View 6 sets 0, so it reads back as 0 although the record's
// View is 1.
int cntCheckRmfView(CHAININFO* chain, int n) {
  RMFCHAIN* item = cntGetRmfChain(chain, n);
  if (!item) return -1;
  const int intensity = item->Colors.GetIntensity();
  if (item->View == 0 || intensity == 0) return 0;
  if (intensity == 100) return 1;
  if (intensity >= 1 && intensity <= 25) return 5;
  if (intensity >= 26 && intensity <= 50) return 4;
  if (intensity >= 51 && intensity <= 75) return 3;
  if (intensity >= 76 && intensity <= 99) return 2;
  return 1;
}

int cntSetRmfView(CHAININFO* chain, int n, int view) {
  RMFCHAIN* item = cntGetRmfChain(chain, n);
  return item ? item->SetView(view) : -1;
}

int cntGetRmfTransparent(CHAININFO* chain, int n) {
  RMFCHAIN* item = cntGetRmfChain(chain, n);
  return item ? item->Colors.GetIntensity() : -1;
}

int cntSetRmfTransparent(CHAININFO* chain, int n, int percent) {
  RMFCHAIN* item = cntGetRmfChain(chain, n);
  return item ? item->Colors.SetIntensity(std::clamp(percent, 0, 100)) : -1;
}

int cntGetRmfMaskType(CHAININFO* chain, int n) {
  RMFCHAIN* item = cntGetRmfChain(chain, n);
  return item ? item->MaskType : -1;
}

int cntSetRmfMaskType(CHAININFO* chain, int n, int type) {
  RMFCHAIN* item = cntGetRmfChain(chain, n);
  return item ? item->MaskType = type : -1;
}

int cntRmfViewOrder(CHAININFO* chain, int n, int flag) {
  RMFCHAIN* item = cntGetRmfChain(chain, n);
  if (!item) return -1;
  if (flag < 0) return item->ViewOrder;
  return item->ViewOrder = flag;
}

// With three items and the flag on item 2, the walk clears the flags, item 3 is flagged and 3 is
// returned. The next call finds the last item flagged and returns 0 with none set, and the one
// after that starts again at item 1.
int cntTurnRmfViewOrder(CHAININFO* chain) {
  if (!chain || chain->Count < 1) return 0;
  int last = 0, position = 0;
  RMFCHAIN* item = chain->Chain;
  for (int i = 1; item && i <= chain->Count; ++i, item = item->Next) {
    // Holds the number of items really reached, which is less than Count if a null link ends the
    // walk early.
    position = i;
    if (item->ViewOrder) last = i;
    item->ViewOrder = 0;
  }
  if (last == 0) {
    chain->Chain->ViewOrder = 1;
    return 1;
  }
  if (last == position) return 0;
  RMFCHAIN* next = chain->Find(last + 1);
  if (!next) return 0;
  next->ViewOrder = 1;
  return last + 1;
}

int cntCheckRmfPaletteView(CHAININFO* chain, int n, int index) {
  RMFCHAIN* item = cntGetRmfChain(chain, n);
  if (!item) return -1;
  return index >= 0 && index <= 255 ? item->ColorView[index] : 0;
}

int cntSetRmfPaletteView(CHAININFO* chain, int n, int index, int value) {
  RMFCHAIN* item = cntGetRmfChain(chain, n);
  if (!item) return -1;
  if (index < 0 || index > 255) return 0;
  // The low byte alone is kept, so a value of 256 is stored as 0 and hides the entry.
  item->ColorView[index] = uint8_t(value & 0xFF);
  item->CountHiddenColours();
  return item->ColorView[index];
}

int cntSetRmfPrecision(CHAININFO* chain, int n, double precision) {
  if (!chain) return -1;
  RMFCHAIN* item = cntGetRmfChain(chain, n);
  if (!item) return 0;
  TRmf* rmf = item->GetRmf();
  if (rmf) {
    if (TRst* rst = item->GetRst())
      rst->Precision(precision);
    else {
      rmf->GetHeader()->Precision = precision;
      rmf->IsHeader(1);
    }
  }
  // The record takes the new precision even when it holds no file.
  item->Precision = precision;
  return n;
}

DFRAME* cntGetRmfFrame(CHAININFO* chain, int n) {
  RMFCHAIN* item = cntGetRmfChain(chain, n);
  return item ? &item->FrameElements : nullptr;
}

DFRAME* cntGetRmfFrameMeters(CHAININFO* chain, int n) {
  RMFCHAIN* item = cntGetRmfChain(chain, n);
  return item ? &item->FrameMeters : nullptr;
}

TBaseColors* cntGetRmfPalette(CHAININFO* chain, int n) {
  RMFCHAIN* item = cntGetRmfChain(chain, n);
  return item ? &item->Colors : nullptr;
}

int cntGetRmfBright(CHAININFO* chain, int n) {
  RMFCHAIN* item = cntGetRmfChain(chain, n);
  return item ? item->Colors.GetBright() : 0;
}

// The countdown of k runs for items that hold the point, since && skips it for the others. With k
// = 2 and the point inside items 1 and 3, item 1 lowers k to 1, item 2 leaves it alone and item 3
// returns 3.
int cntGetRmfNumberInPoint(CHAININFO* chain, double x, double y, int k) {
  if (!chain || k <= 0) return 0;
  RMFCHAIN* item = chain->Chain;
  for (int i = 1; item && i <= chain->Count; ++i, item = item->Next)
    if (InFrame(item->FrameMeters, x, y) && --k == 0) return i;
  return 0;
}

int cntGetRmfElementHeight(CHAININFO* chain, double x, double y, double* height) {
  if (!height) return 0;
  *height = kNoHeightValue;
  if (!chain) return 0;
  RMFCHAIN* item = chain->Chain;
  for (int i = 1; item && i <= chain->Count; ++i, item = item->Next) {
    // Each item writes to a local value, so one without a height here leaves the caller's result
    // untouched and the search goes on to the next.
    double value = kNoHeightValue;
    if (item->GetRmfElementHeightChain(x, y, &value, nullptr) && value > kNoHeightValue) {
      *height = value;
      return 1;
    }
  }
  return 0;
}

RMFCHAIN* UnlinkRmfChain(CHAININFO* chain, int n) {
  RMFCHAIN* item = cntGetRmfChain(chain, n);
  if (!item) return nullptr;
  if (item->Prev)
    item->Prev->Next = item->Next;
  else
    chain->Chain = item->Next;
  if (item->Next) item->Next->Prev = item->Prev;
  // The links are cleared so that the detached item no longer points into the chain. The caller
  // now holds the record and has to insert it again or release it.
  item->Next = item->Prev = nullptr;
  --chain->Count;
  return item;
}

void AppendRmfChain(CHAININFO* chain, RMFCHAIN* item) {
  if (!chain || !item) return;
  item->Next = nullptr;
  item->Prev = nullptr;
  RMFCHAIN* last = chain->Chain;
  // Stops at item number Count at the latest, or earlier at the last linked one.
  for (int i = 1; last && last->Next && i < chain->Count; ++i) last = last->Next;
  if (last && chain->Count > 0) {
    last->Next = item;
    item->Prev = last;
  } else {
    chain->Chain = item;
  }
  ++chain->Count;
}

int RmfChainNumber(const CHAININFO* chain, const RMFCHAIN* item) {
  if (!chain || !item) return 0;
  const RMFCHAIN* r = chain->Chain;
  for (int i = 1; r && i <= chain->Count; ++i, r = r->Next)
    if (r == item) return i;
  return 0;
}

// In the chain A B C D, moving 1 to 3 takes out A, finds D at position 3 of B C D and gives B C A
// D, so A ends up at position 3. Moving 1 to 4 finds nothing at position 4 of the shortened chain
// and appends A. Both positions are checked before the unlinking, so a refused move leaves the
// chain as it was.
int ChangeOrderRmfShow(CHAININFO* chain, int from, int to) {
  if (!chain || from == to || !chain->Find(from) || !chain->Find(to)) return 0;
  RMFCHAIN* item = UnlinkRmfChain(chain, from);
  // The walk runs over the chain without the item: position to holds the
  // item to insert before; past the end the item goes last.
  RMFCHAIN* at = chain->Find(to);
  if (!at) {
    AppendRmfChain(chain, item);
    return 1;
  }
  item->Next = at;
  item->Prev = at->Prev;
  if (at->Prev)
    at->Prev->Next = item;
  else
    chain->Chain = item;
  at->Prev = item;
  // Makes up for the decrement in UnlinkRmfChain; the appending branch has this done by
  // AppendRmfChain.
  ++chain->Count;
  return 1;
}

int GetRmfDescribe(CHAININFO* chain, int n, MTRDESCRIBE& describe) {
  RMFCHAIN* item = cntGetRmfChain(chain, n);
  TRmf* rmf = item ? item->GetRmf() : nullptr;
  if (!rmf) return 0;
  // Clearing the record first also ends the name: at most size - 1 bytes are copied below, so the
  // last byte stays zero.
  std::memset(&describe, 0, sizeof describe);
  const std::string name = Utf16ToAnsi(std::u16string_view(rmf->Name()));
  std::memcpy(describe.Name, name.data(), std::min(name.size(), sizeof describe.Name - 1));
  describe.MinimumHeight = rmf->HeightUnitToMeter(rmf->Minimum());
  describe.MaximumHeight = rmf->HeightUnitToMeter(rmf->Maximum());
  describe.ElementInPlane = item->ElementX;
  describe.FrameMeters = item->FrameMeters;
  describe.ReliefType = uint32_t(item->ValueKind);
  describe.UserLabel = rmf->UserLabel();
  describe.View = uint32_t(item->View);
  return 1;
}

}  // namespace kst
