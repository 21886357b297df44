// The inset list of a document and the painting of insets.
#include "document/kst_inset.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "document/kst_doclist.h"
#include "kstmap/doccoords.h"
#include "kstmap/mapinfo.h"
#include "kstmap/paint.h"
#include "kstmap/polydata.h"
#include "kstmap/signrecords.h"
#include "kstmap/view.h"
#include "platform/kst_file.h"
#include "platform/kst_gdi.h"
#include "platform/kst_text.h"

namespace kst {
namespace {

enum : int32_t { kErrorOpen = 60006 };

// A list item: the record, the inset's document and its open error.
struct InsetSlot {
  INSETITEM item;
  intptr_t document;
  int32_t error;
  int32_t pad;
};
// The list stores fixed-size raw records, so a field added to this struct must be matched by
// kRecordSize or the build stops here.
static_assert(sizeof(InsetSlot) == TInsetList::kRecordSize, "inset list item");

// Numbers count from 1. Numbers below 1 or above the count give null, and the sign is tested
// before the cast so that a negative number cannot turn into a large unsigned one. The pointer
// leads to the stored item itself, so writing through it changes the list.
InsetSlot* Slot(const TInsetList& list, int number) {
  if (number < 1 || static_cast<uint32_t>(number) > list.Count()) return nullptr;
  return reinterpret_cast<InsetSlot*>(list.Item(static_cast<uint32_t>(number)));
}

// The scan stops at 1023 characters, so a name that fills the whole field without a terminator is
// still read within its bounds.
std::u16string_view NameView(const INSETITEM& item) {
  return std::u16string_view(item.Name, WideLength(item.Name, 1023));
}

bool Near(double a, double b) { return std::fabs(a - b) <= 1e-6; }

// The handle is zeroed after closing, so a second call for the same slot does nothing and Document
// may open the inset again.
void CloseSlotDocument(InsetSlot& slot) {
  if (slot.document) CloseDocument(static_cast<HMAP>(slot.document));
  slot.document = 0;
}

}  // namespace

// Fields not set here stay zero. Place 0 makes painting fit the whole inset picture into the box,
// so Scale matters only once Place is set. Top and Bottom let the inset show at host scales from
// 1:1 to 1:40000000. A null name leaves Name empty.
INSETITEM DefaultInsetItem(const char16_t* name) {
  INSETITEM item;
  std::memset(&item, 0, sizeof item);
  if (name) CopyToWideBuffer(item.Name, sizeof item.Name, std::u16string_view(name, WideLength(name, 1023)));
  item.Kind = 3;
  item.Scale = 100000;
  item.Top = 40000000;
  item.Bottom = 1;
  item.View = 1;
  item.BackColor = 0x7F7F7F;
  item.BorderThick = 260;
  item.BorderView = 1;
  return item;
}

// ---- the list ----

TInsetList::~TInsetList() { DeleteAll(); }

// Writes to the caller's record too: the name is always terminated, and Ident is filled in when a
// new item is stored.
int TInsetList::Append(INSETITEM& item) {
  item.Name[1023] = 0;
  for (uint32_t n = 1; n <= Count(); ++n) {
    const INSETITEM& old = Slot(*this, int(n))->item;
    // An item counts as already listed when the names match without regard to case and each of the
    // two corners agrees in at least one coordinate within 1e-6. Then nothing is stored and the
    // caller's Ident stays as it came.
    if (SameNameNoCase(NameView(old), NameView(item)) &&
        (Near(old.First.X, item.First.X) || Near(old.First.Y, item.First.Y)) &&
        (Near(old.Second.X, item.Second.X) || Near(old.Second.Y, item.Second.Y)))
      return static_cast<int>(Count());
  }
  InsetSlot slot;
  std::memset(&slot, 0, sizeof slot);
  slot.item = item;
  slot.item.Ident = nextIdent;
  // The counter moves on only after the item is stored, so a failed append uses up no ident.
  const int count = TSimpleListKst::Append(&slot, sizeof slot);
  if (count == 0) return 0;
  item.Ident = nextIdent++;
  return count;
}

void TInsetList::Delete(int number) {
  InsetSlot* slot = Slot(*this, number);
  if (!slot) return;
  // The inset's document must be closed while the slot still exists, since the slot holds its only
  // handle here.
  CloseSlotDocument(*slot);
  TSimpleListKst::Delete(static_cast<uint32_t>(number));
}

void TInsetList::DeleteAll() {
  // Goes from the last item to the first so that removing one does not disturb the numbers still
  // to come. Each removal passes through Delete, which closes the inset's document.
  for (int n = static_cast<int>(Count()); n >= 1; --n) Delete(n);
  Clear();
}

bool TInsetList::Get(int number, INSETITEM& item) const {
  const InsetSlot* slot = Slot(*this, number);
  if (!slot) return false;
  item = slot->item;
  return true;
}

// Replaces the whole record, Ident included, so a caller that changes one field should start from
// a record read with Get.
bool TInsetList::Update(int number, const INSETITEM& item) {
  InsetSlot* slot = Slot(*this, number);
  if (!slot) return false;
  INSETITEM copy = item;
  copy.Name[1023] = 0;
  // The open document belongs to the old name. It is closed only when the name really changes, so
  // a new frame, scale or border keeps it open; a change of letter case alone does too.
  if (slot->document && !SameNameNoCase(NameView(slot->item), NameView(copy))) CloseSlotDocument(*slot);
  slot->item = copy;
  return true;
}

INSETITEM* TInsetList::Record(int number) const {
  InsetSlot* slot = Slot(*this, number);
  return slot ? &slot->item : nullptr;
}

// Opens the inset for reading on first demand and keeps the handle in the slot. A failed open is
// remembered in error, so later calls return 0 at once instead of trying the file again on every
// repaint.
intptr_t TInsetList::Document(int number) {
  InsetSlot* slot = Slot(*this, number);
  if (!slot) return 0;
  if (!slot->document && slot->error == 0) {
    const std::u16string name(NameView(slot->item));
    TKestrum* doc = OpenAnyData(name.c_str(), static_cast<int>(kAccessRead), nullptr, nullptr, 0);
    if (doc)
      slot->document = static_cast<intptr_t>(reinterpret_cast<uintptr_t>(doc));
    else
      slot->error = kErrorOpen;
  }
  return slot->document;
}

int SetInsetFlag(TKestrum& doc, int number, InsetFlag flag, int value) {
  TInsetList& list = doc.insetList;
  if (number > static_cast<int>(list.Count())) return 0;
  // A number below 1 widens the range to the whole list. With an empty list the range is 1 to 0,
  // so the loop does not run and the result is still 1.
  const int first = number < 1 ? 1 : number;
  const int last = number < 1 ? static_cast<int>(list.Count()) : number;
  for (int n = first; n <= last; ++n) {
    INSETITEM* item = list.Record(n);
    if (flag == InsetFlag::kView) item->View = value;
    if (flag == InsetFlag::kScheme) item->Scheme = value;
    if (flag == InsetFlag::kTransparence) item->Transparence = value;
  }
  return 1;
}

// ---- painting ----

namespace {

// A closed outline of the box in host picture coordinates, painted through
// the host document with the given sign.
void PaintOutline(HMAP host, HDC dc, RECT& rect, int image, void* parm, int x1, int y1, int w, int h) {
  // The far corners use w - 1 and h - 1 because the box size counts both edge pixels. The fifth
  // point repeats the first to close the contour.
  DOUBLEPOINT points[5] = {{double(x1), double(y1)},
                           {double(x1 + w - 1), double(y1)},
                           {double(x1 + w - 1), double(y1 + h - 1)},
                           {double(x1), double(y1 + h - 1)},
                           {double(x1), double(y1)}};
  int32_t counts[1] = {5};
  PLACEDATA place{points, counts, 1, 0, nullptr};
  PAINTPARM paint{image, 13, static_cast<char*>(parm)};
  mapPaintUserObject95(host, dc, &rect, &paint, &place, 2);
}

void PaintOne(TKestrum& doc, HMAP host, int number, HDC dc, const RECT& rect, const POINT* position,
              const double* factor) {
  // Paints one inset: tests whether it is due, finds its box in the host picture, sets the inset's
  // own scale, cuts the box to the painted rectangle, then paints background, picture and border
  // in that order.
  INSETITEM* item = doc.insetList.Record(number);
  if (!item || item->View == 0) return;
  const int show = mapGetShowScale(host);
  // The bounds are scale denominators and a zero bound is not tested. With Top 500000 and Bottom
  // 10000 the inset shows at 1:200000 but not at 1:1000000 or 1:5000.
  if ((item->Top != 0 && show > item->Top) || (item->Bottom != 0 && show < item->Bottom)) return;
  // Asked for only after the visibility tests, so an inset that is switched off or out of scale is
  // not opened from here.
  const HMAP inset = static_cast<HMAP>(doc.insetList.Document(number));
  TKestrum* insetDoc = Doc(inset);
  if (!insetDoc) return;

  auto corner = [&](DOUBLEPOINT p, int& x, int& y) {
    double a = p.X, b = p.Y, height = 0;
    // Corners of Kind 4 are geodetic and must first become host plane coordinates; other kinds are
    // taken as plane coordinates already.
    if (item->Kind == 4) mapGeoWGS84ToPlane3D(host, &a, &b, &height);
    mapPlaneToPicture(host, &a, &b);
    if (factor) {
      a *= *factor;
      b *= *factor;
    }
    // The cast cuts the fraction, so the added 0.1 keeps a value just below a whole pixel from
    // losing one: 99.95 becomes 100, while 99.5 stays 99.
    x = static_cast<int>(a + 0.1);
    y = static_cast<int>(b + 0.1);
  };
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  corner(item->First, x1, y1);
  corner(item->Second, x2, y2);
  if (x1 > rect.right || y1 > rect.bottom || x2 < rect.left || y2 < rect.top) return;
  // Both edge pixels belong to the box: corners at 10 and 19 give a width of 10.
  const int boxW = std::abs(x2 - x1) + 1;
  const int boxH = std::abs(y2 - y1) + 1;

  int gx = 0, gy = 0;
  double fitted = 0;
  int32_t zero = 0, zero2 = 0;
  if (item->Place) {
    const double real = std::max(1.0, mapGetRealShowScale(host));
    const double base = static_cast<double>(mapGetMapScale(host));
    // The inset zooms along with the host. With Scale 100000 and a host of map scale 1000000 shown
    // at 1:500000, the quotient is 2 and the inset is set to 1:50000.
    mapSetViewScale(inset, &zero, &zero2, static_cast<float>(item->Scale / (base / real)));
    double cx = item->Centre.X, cy = item->Centre.Y;
    mapPlaneToPicture(inset, &cx, &cy);
    if (factor) {
      cx *= *factor;
      cy *= *factor;
    }
    // Places the chosen centre in the middle of the box: gx and gy are the box's top-left corner
    // in the inset's own picture.
    gx = static_cast<int>(cx) - boxW / 2;
    gy = static_cast<int>(cy) - boxH / 2;
  } else {
    // The inset's current scale is kept here because fitting changes it for this paint only; the
    // ways out below put it back.
    fitted = mapGetRealShowScale(inset);
    mapSetViewScale(inset, &zero, &zero2, static_cast<float>(fitted));
    int32_t pw = 0, ph = 0;
    mapGetPictureSize(inset, &pw, &ph);
    if (pw > 0 && ph > 0) {
      // The smaller ratio keeps the whole picture inside the box. A 1000 by 800 picture in a box
      // 200 wide and 100 high gives min(0.125, 0.2) = 0.125, so 1:100000 becomes 1:800000 when no
      // factor is given.
      double k = std::min(double(boxH) / ph, double(boxW) / pw);
      if (factor) k *= *factor;
      zero = zero2 = 0;
      if (k > 0) mapSetViewScale(inset, &zero, &zero2, static_cast<float>(fitted / k));
    }
  }

  POINT offset{position ? position->x : 0, position ? position->y : 0};
  int w = boxW, h = boxH;
  RECT draw;
  // A box that starts left of the rectangle loses its hidden part: with x1 10, rect.left 30 and w
  // 100, the inset picture is entered 20 pixels further in and w becomes 80. Otherwise the device
  // origin moves right to the box instead. The vertical case below works the same way.
  if (x1 < rect.left) {
    draw.left = gx + rect.left - x1;
    w = x1 + (w - 1) - rect.left + 1;
  } else {
    draw.left = gx;
    offset.x += x1 - rect.left;
  }
  if (y1 < rect.top) {
    draw.top = gy + rect.top - y1;
    h = y1 + (h - 1) - rect.top + 1;
  } else {
    draw.top = gy;
    offset.y += y1 - rect.top;
  }
  draw.right = draw.left + std::min<int>(rect.right - rect.left, rect.right < x1 + w ? rect.right - x1 : w);
  draw.bottom = draw.top + std::min<int>(rect.bottom - rect.top, rect.bottom < y1 + h ? rect.bottom - y1 : h);
  if (draw.bottom < draw.top || draw.right < draw.left) {
    // This early way out must also restore the scale that fitting changed.
    if (!item->Place) mapSetViewScale(inset, &zero, &zero2, static_cast<float>(fitted));
    return;
  }

  RECT hostRect = rect;
  POINT old{0, 0};
  const int hostType = doc.GetVisualType();
  if (item->Scheme) {
    // The inset's visual type is chosen afresh at each paint from its Scheme flag, the host's type
    // and whether the inset holds rasters or matrices.
    insetDoc->SetVisualType(2);
  } else if (hostType < 2) {
    insetDoc->SetVisualType(1);
  } else {
    insetDoc->SetVisualType(insetDoc->GetRstCount() + insetDoc->GetMtrCount() > 0 ? 6 : 3);
    if (!item->Transparence) {
      // The fill is given in host picture coordinates, so it needs the caller's origin and not the
      // shifted one used for the inset picture.
      SetViewportOrgEx(dc, position ? position->x : 0, position ? position->y : 0, &old);
      IMGSQUARE fill{item->BackColor};
      PaintOutline(host, dc, hostRect, 135, &fill, x1, y1, boxW, boxH);
      SetViewportOrgEx(dc, old.x, old.y, nullptr);
    }
  }
  SetViewportOrgEx(dc, offset.x, offset.y, &old);
  insetDoc->SetBackColor(item->BackColor);
  mapPaint95(inset, dc, item->Transparence ? -2 : 0, &draw);
  SetViewportOrgEx(dc, old.x, old.y, nullptr);

  // The border is drawn after the picture so that the picture cannot cover it, and again under the
  // caller's origin because its points are host coordinates.
  if (item->BorderView) {
    POINT before{0, 0};
    if (position) SetViewportOrgEx(dc, position->x, position->y, &before);
    IMGLINE line{item->BorderColor, static_cast<uint32_t>(item->BorderThick)};
    PaintOutline(host, dc, hostRect, 128, &line, x1, y1, boxW, boxH);
    if (position) SetViewportOrgEx(dc, before.x, before.y, nullptr);
  }
  if (!item->Place) {
    zero = zero2 = 0;
    mapSetViewScale(inset, &zero, &zero2, static_cast<float>(fitted));
  }
}

}  // namespace

int PaintInsets(TKestrum& doc, int number, HDC dc, const RECT& rect, const POINT* position, const double* factor) {
  const int count = static_cast<int>(doc.insetList.Count());
  if (count == 0) return 0;
  const HMAP host = static_cast<HMAP>(reinterpret_cast<intptr_t>(&doc));
  // The result only tells whether the document has insets: a number above the count paints nothing
  // and still gives 1. In the loop, later insets are painted over earlier ones where boxes
  // overlap.
  if (number > 0) {
    if (number <= count) PaintOne(doc, host, number, dc, rect, position, factor);
  } else {
    for (int n = 1; n <= count; ++n) PaintOne(doc, host, n, dc, rect, position, factor);
  }
  return 1;
}

}  // namespace kst
