// One sign example for a legend painted into the paint control's DIB and
// copied to a device context: the example's size factors, vector signs
// fitted into the rectangle, compound and image-library signs.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_sign_layout.h"
#include "classifier/kst_rsc_sign_size.h"
#include "render/kst_compound.h"
#include "render/kst_iml_library.h"
#include "render/kst_paint_control.h"

namespace kst {

namespace {

constexpr int kCompound = 147, kLibrary = 250, kLibraryElement = 221;
constexpr int kVector = 149, kVectorEx = 156, kEmptySign = 127;

uint16_t U16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

bool IsVector(int number) { return number == kVector || number == kVectorEx; }

// The vector sign inside a decorated line's chain of records (uint16
// length, uint16 number, parameters), which starts at `start` within the
// element: after the first record exactly one of the next two must be a
// vector sign and the four after them empty signs (127). Records shorter
// than their head, or running past the element, end the walk.
bool ChainVector(const uint8_t* element, size_t length, size_t start, const uint8_t** vector, size_t* vectorLength,
                 int* vectorNumber) {
  // The parameters point into the caller's element, so the vector handed out lives only as long as
  // those bytes.
  struct Record {
    int number;
    const uint8_t* parameters;
    size_t length;
  } r[7];
  size_t at = start;
  for (int i = 0; i < 7; ++i) {
    if (at + 4 > length) return false;
    const size_t len = U16(element + at);
    // The length counts the 4-byte head, so 4 is the least that keeps len - 4 from wrapping; the
    // second test keeps at within length, so length - at cannot wrap either.
    if (len < 4 || len > length - at) return false;
    r[i] = Record{U16(element + at + 2), element + at + 4, len - 4};
    at += len;
  }
  const bool first = IsVector(r[1].number), second = IsVector(r[2].number);
  if (first == second) return false;
  for (int i = 3; i < 7; ++i)
    if (r[i].number != kEmptySign) return false;
  const Record& v = first ? r[1] : r[2];
  *vector = v.parameters;
  *vectorLength = v.length;
  *vectorNumber = v.number;
  return true;
}

}  // namespace

double ExampleSignScale(const POLYDATAEX& data) {
  const auto* rsc = static_cast<const TMapRsc*>(data.MapRsc);
  if (!rsc) return 1.0;
  // Both scales are percentages: 200 with a ShowScale of 50 gives 2.0 x 0.5 = 1.0, while a
  // ShowScale of 0 leaves 2.0.
  double d = rsc->GetExampleScale() * 0.01;
  if (data.ShowScale > 0) d *= data.ShowScale * 0.01;
  return std::clamp(d, 0.1, 20.0);
}

double ExampleRectFactor(const RECT& rect) {
  // Widened to 64 bits so that extreme corners cannot overflow. A 150 x 40 rectangle gives 0.4; an
  // inverted one gives a negative factor.
  const int64_t side = std::min(int64_t(rect.right) - rect.left, int64_t(rect.bottom) - rect.top);
  return side > 99 ? 1.0 : double(side) * 0.01;
}

// Measures the vector sign and returns the scale that fits it, moving the polygon's points to suit
// the draw size, which must already be set. Returns -1 with the points untouched when the sign
// cannot be measured.
double TPaintControl::FitExampleVector(const uint8_t* vector, size_t length, const RECT& rect, double d,
                                       POLYDATAEX& data, bool compound) {
  auto measure = SignSizeServices().VectorSize;
  IMAGESIZE size{};
  if (!measure || !measure(reinterpret_cast<const IMGVECTOREX*>(vector), length, &size,
                           static_cast<TMapRsc*>(data.MapRsc)))
    return -1.0;
  const double w = size.Length, h = size.Extent, bx = size.OffsetA, by = size.OffsetB;
  const double rw = std::max<int64_t>(1, int64_t(rect.right) - rect.left);
  const double rh = std::max<int64_t>(1, int64_t(rect.bottom) - rect.top);
  // The larger ratio of sign to rectangle decides. A sign 50000 long with little extent in a
  // rectangle 100 wide gives 75000 / 250 / 100 = 3, so c is d / 3; the floor of 0.75 limits
  // enlargement to d / 0.75.
  const double r = std::max(double(int64_t(w * 1.5) / 250) / rw, double(int64_t(h * 1.5) / 250) / rh);
  double c = d / std::max(r, 0.75);
  const int32_t dw = drawSize_[0], dh = drawSize_[1];
  if (data.Count > 0 && data.PolyCounts && data.Points) {
    const int first = data.PolyCounts[0];
    if (compound) {
      // A two-point part becomes a slanted line across the middle third, in a 90 x 60 area from
      // (30, 40) to (60, 20); other parts keep their points.
      if (first == 2) {
        data.Points[0] = DRAWPOINT{dw / 3, 2 * dh / 3};
        data.Points[1] = DRAWPOINT{2 * dw / 3, dh / 3};
        c *= 0.7;
      }
    } else if (first >= 1) {
      // Shifts the point by half the scaled sign less its offset, so the sign rather than its
      // anchor is centred. With dw 100, w 10000, bx 0 and c 1, x is 50 - 20 = 30. The clamp below
      // keeps the conversion to int32_t defined.
      const double x = dw / 2.0 - ((w / 2 - bx) / 250) * c, y = dh / 2.0 - ((h / 2 - by) / 250) * c;
      data.Points[0] = DRAWPOINT{int32_t(std::clamp(x, -1e9, 1e9)), int32_t(std::clamp(y, -1e9, 1e9))};
      if (first >= 2) data.Points[1] = DRAWPOINT{dw - 4, data.Points[0].Y};
    }
  }
  return c;
}

double TPaintControl::ExampleSize(int number, const char* parameters, size_t length, const RECT& rect, double d,
                                  double e, POLYDATAEX& data) {
  if (IsVector(number)) return FitExampleVector(reinterpret_cast<const uint8_t*>(parameters), length, rect, d, data, false);
  if (number != kCompound) return -1.0;
  TDrawList list(parameters, length);
  if (!list.IsCorrect()) return -1.0;
  if (list.Count() > 2) return e * d;
  const bool twoPoints = data.Count > 0 && data.PolyCounts && data.PolyCounts[0] == 2;
  double c = -1.0;
  bool decided = false;
  list.ForEach([&](const DrawElement& el) {
    if (el.Number == kLibraryElement) {
      c = e * d;
      decided = true;
    } else if (el.Number == 157 || el.Number == 146) {
      const uint8_t* vector = nullptr;
      size_t vectorLength = 0;
      int vectorNumber = 0;
      if (ChainVector(el.Parameters, el.Length, el.Number == 157 ? 36 : 12, &vector, &vectorLength, &vectorNumber))
        c = FitExampleVector(vector, vectorLength, rect, d, data, true);
      else
        c = e * d;
      // Decided even when the fit gave -1, so a later element cannot replace that result.
      decided = true;
    } else if (twoPoints && IsVector(el.Number)) {
      c = FitExampleVector(el.Parameters, el.Length, rect, d, data, true);
      decided = true;
    }
    return !decided;
  });
  return c;
}

int TPaintControl::PaintExampleObjectDib(HDC dc, int erase, const RECT& rect, int number, const char* parameters,
                                         size_t length, POLYDATAEX* data, COLORREF back) {
  if (!parameters || !data || !data->Points || number < 0 || number > 255) return 0;
  HDC dib = Dib().CreateDibDC();
  if (!dib) return 0;
  if (!ClassLock()) return 0;
  struct Unlock {
    TPaintControl& p;
    ~Unlock() { p.ClassUnLock(); }
  } unlock{*this};

  const double d = ExampleSignScale(*data);
  const double e = ExampleRectFactor(rect);

  // The example is drawn at 4500 pixels a metre on the DIB's own mapping.
  double savedX = *GetHorizontalPixel(), savedY = *GetVerticalPixel();
  double px = 4500, py = 4500;
  SetPixel(px, py);
  SetHDCMap(dib, -1.0, -1.0);
  const int32_t savedSize[2] = {drawSize_[0], drawSize_[1]};
  // Declared after the lock guard and so destroyed before it: the mapping and draw size are put
  // back while the lock is still held, on the early return too.
  struct Restore {
    TPaintControl& p;
    double x, y;
    const int32_t* size;
    ~Restore() {
      p.SetPixel(x, y);
      p.RestoreHDCMap();
      p.GetDrawSize()[0] = size[0];
      p.GetDrawSize()[1] = size[1];
    }
  } restore{*this, savedX, savedY, savedSize};

  // Rows hold 4 bytes a pixel, so a 300 wide rectangle over 800-byte rows is cut to 200.
  drawSize_[0] = int32_t(std::min<int64_t>(int64_t(rect.right) - rect.left, Dib().RowWidth() / 4));
  drawSize_[1] = int32_t(std::min<int64_t>(int64_t(rect.bottom) - rect.top, Dib().Height()));
  if (drawSize_[0] <= 0 || drawSize_[1] <= 0) return 0;

  // Needs the draw size set above, and may move the points, so it comes before any drawing.
  const double c = ExampleSize(number, parameters, length, rect, d, e, *data);
  if (erase != -2) ClearDibRect(back);
  if (number == kCompound) {
    // c may still be -1 here; d goes along with it.
    ExampleDraw(this, data, parameters, length, float(c), float(d));
  } else if (number == kLibrary) {
    if (length >= sizeof(IMGLIBRARY))
      CallExample(this, reinterpret_cast<const IMGLIBRARY*>(parameters), float(d), 0,
                  reinterpret_cast<HRSC>(data->MapRsc), data->Semantic);
  } else {
    // A plain sign that was not fitted has c = -1 and takes the example scale d instead.
    CallSign(GetScreenTable(), number, this, data, parameters, length, float(c < 0 ? d : c));
  }
  PaintDIB2WIN(dc, rect.left, rect.top);
  return 1;
}

}  // namespace kst
