// Pictures of fewer bits than the painter's 32: a caller's DIB of 1, 8, 16,
// 24 or 32 bits, an 8-bit grey DIB, a plain 256-colour byte buffer, and the
// document's 256-colour palette they are mapped onto. The painter draws in
// 32 bits and each picture is converted from its rows; the grey and byte
// pictures are painted band by band through a band-sized DIB section, so
// memory stays about the size of the normal DIB.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "document/kst_mappaint.h"
#include "document/kst_mappaint_scope.h"
#include "foundation/kst_catalogue.h"
#include "platform/kst_gdi.h"
#include "platform/kst_guard.h"
#include "render/kst_layer_paint.h"
#include "render/kst_picture_palette.h"

namespace kst {

namespace {

// Bytes of a DIB row of `width` pixels at `bits`, 4-byte aligned.
int64_t AlignedRow(int64_t width, int bits) { return ((width * bits + 31) / 32) * 4; }

// True when height rows of `row` bytes fit in `size` bytes.
bool Holds(uint32_t size, int64_t height, int64_t row) {
  // The division comes first so that the product cannot overflow 64 bits. A biSizeImage of 0,
  // which Windows permits for uncompressed DIBs, fails here because at least one byte is needed.
  return row > 0 && height > 0 && row <= int64_t{0xFFFFFFFF} / height && height * row <= int64_t{size};
}

// The caller's rectangle with its width limited to `width` and its height
// set to `height`: false when the width becomes 0 or less.
bool PictureRect(const RECT& rect, int width, int height, RECT* out) {
  // The rectangle's bottom is not used. For example left 10, top 20, right 700 with a picture of
  // 640 by 480 gives 10,20 to 650,500.
  const int64_t w = std::min<int64_t>(int64_t(rect.right) - rect.left, width);
  if (w <= 0 || height <= 0 || int64_t(rect.left) + w > INT32_MAX || int64_t(rect.top) + height > INT32_MAX)
    return false;
  *out = RECT{rect.left, rect.top, static_cast<int32_t>(rect.left + w), static_cast<int32_t>(rect.top + height)};
  return true;
}

// The painting DIB re-made at another size for one call and given back
// at its old size (or left to be made on demand when there was none),
// with the node view off meanwhile and the text alpha restored.
class DibResize {
 public:
  explicit DibResize(TPaintControl& paint)
      : paint_(paint), width_(paint.Dib().Width()), height_(paint.Dib().Heigth()), node_(paint.GetNodeView()),
        alpha_(paint.GetOutTextWithAlpha()) {}
  // Runs even when Make failed, so the old DIB size comes back on that way out too. Node view and
  // text alpha are set back whether or not they were changed.
  ~DibResize() {
    paint_.SetNodeView(node_);
    paint_.SetOutTextWithAlpha(alpha_);
    if (width_ > 0 && height_ > 0) paint_.Dib().CreateDib32(width_, height_, 4);
    else paint_.Dib().DeleteDibData();
  }
  DibResize(const DibResize&) = delete;
  DibResize& operator=(const DibResize&) = delete;
  bool Make(int width, int height) {
    if (!paint_.Dib().CreateDib32(width, height, 4)) return false;
    paint_.SetNodeView(0);
    return true;
  }

 private:
  TPaintControl& paint_;
  int width_, height_, node_, alpha_;
};

// Picture row y of the painting DIB.
const uint8_t* DibRow(const TDibMemory& dib, int y) { return dib.TopRow() - static_cast<ptrdiff_t>(y) * dib.RowBytes(); }

// The grey palette i -> (i, i, i).
void GreyPalette(RGBQUAD* palette) {
  for (int i = 0; i < 256; ++i) palette[i] = RGBQUAD{uint8_t(i), uint8_t(i), uint8_t(i), 0};
}

}  // namespace

// ---- a caller's DIB ----

int TMapPaint::PaintToDib(BITMAPINFOHEADER* header, char* bits, RECT& rect, TPaintControl& paint) {
  // A negative height, the mark of a top-down DIB, is refused because the rows below are written
  // bottom-up.
  if (!header || !bits || header->biHeight <= 0 || header->biWidth <= 0) return 0;
  const int depth = header->biBitCount;
  if (depth == 8) return PaintToDib256(header, bits, rect, paint);
  if (depth == 1) return PaintToDib_1(header, bits, rect, paint);
  // Depths the conversion does not know are refused rather than copied as
  // 32-bit rows into a buffer laid out for another depth.
  if (depth != 16 && depth != 24 && depth != 32) return 0;
  const int64_t height = header->biHeight;
  // The caller must fill in biSizeImage: it bounds the writes, and divided by the height it gives
  // the distance between rows used below.
  if (!Holds(header->biSizeImage, height, AlignedRow(header->biWidth, depth))) return 0;
  RECT place;
  if (!PictureRect(rect, header->biWidth, header->biHeight, &place)) return 0;
  const int width = place.right - place.left;
  const int64_t rowLength = header->biSizeImage / height;

  ViewLockScope lock(paint);
  if (!lock.Held()) return 0;
  return GuardPaint(0, [&] {
    DibResize resize(paint);
    // The painting DIB is widened to a multiple of 32 pixels, so 100 becomes 128; the 16-bit and
    // 24-bit loops still convert just the first width pixels.
    if (!resize.Make((width + 31) & ~31, static_cast<int>(height))) return 0;
    // An all-ones biClrImportant serves as the caller's request for text alpha 255; DibResize sets
    // the former value back.
    if (header->biClrImportant == 0xFFFFFFFFu) paint.SetOutTextWithAlpha(255);
    PaintToDibExcept(0, 1, place, nullptr, -2, 0, nullptr, paint);
    const TDibMemory& dib = paint.Dib();
    // Used by the 32-bit branch alone. With a caller's row of 400 bytes and a painted row of 512,
    // 400 are copied.
    const int64_t copy = std::min<int64_t>(rowLength, dib.RowBytes());
    for (int64_t y = 0; y < height; ++y) {
      const uint8_t* src = DibRow(dib, static_cast<int>(y));
      // Picture row 0 is the top, but a bottom-up DIB stores it last: with height 100 it goes to
      // stored row 99.
      uint8_t* dst = reinterpret_cast<uint8_t*>(bits) + (height - 1 - y) * rowLength;
      if (depth == 16) {
        for (int x = 0; x < width; ++x) {
          uint32_t p;
          std::memcpy(&p, src + 4 * x, 4);
          // Keeps the top five bits of red, green and blue as 5-5-5. Pixel 0x00FF8040 has parts
          // 31, 16 and 8 and becomes 0x7E08, stored low byte first as 08 7E.
          const uint16_t q = uint16_t(((p >> 9) & 0x7C00) | ((p >> 6) & 0x3E0) | ((p >> 3) & 0x1F));
          dst[2 * x] = uint8_t(q), dst[2 * x + 1] = uint8_t(q >> 8);
        }
      } else if (depth == 24) {
        for (int x = 0; x < width; ++x) {
          dst[3 * x] = src[4 * x], dst[3 * x + 1] = src[4 * x + 1], dst[3 * x + 2] = src[4 * x + 2];
        }
      } else {
        // At most the painted row: a caller's longer row would read past it.
        std::memcpy(dst, src, static_cast<size_t>(copy));
      }
    }
    return 1;
  });
}

// Reduces the painted picture to black and white: a pixel gets bit 1 if all three channels are
// above 251, and 0 otherwise, so light greys and pale colours turn to 0. The header's colour table
// is not written.
int TMapPaint::PaintToDib_1(BITMAPINFOHEADER* header, char* bits, RECT& rect, TPaintControl& paint) {
  if (!header || !bits || header->biBitCount != 1 || header->biHeight <= 0 || header->biWidth <= 0) return 0;
  const int64_t height = header->biHeight;
  if (!Holds(header->biSizeImage, height, AlignedRow(header->biWidth, 1))) return 0;
  RECT place;
  if (!PictureRect(rect, header->biWidth, header->biHeight, &place)) return 0;
  const int width = place.right - place.left;
  const int64_t rowLength = header->biSizeImage / height;

  ViewLockScope lock(paint);
  if (!lock.Held()) return 0;
  return GuardPaint(0, [&] {
    DibResize resize(paint);
    if (!resize.Make((width + 32) & ~31, static_cast<int>(height))) return 0;
    PaintToDibExcept(0, 1, place, nullptr, -2, 0, nullptr, paint);
    const TDibMemory& dib = paint.Dib();
    for (int64_t y = 0; y < height; ++y) {
      const uint8_t* src = DibRow(dib, static_cast<int>(y));
      uint8_t* dst = reinterpret_cast<uint8_t*>(bits) + (height - 1 - y) * rowLength;
      // Bits are ORed in below, so the row has to start from zero.
      std::memset(dst, 0, static_cast<size_t>(rowLength));
      for (int x = 0; x < width; ++x) {
        const uint8_t* p = src + 4 * x;
        // The leftmost pixel is the highest bit: x = 10 falls in byte 1 with mask 0x80 >> 2, which
        // is 0x20.
        if (p[0] > 251 && p[1] > 251 && p[2] > 251) dst[x / 8] |= uint8_t(0x80 >> (x % 8));
      }
    }
    return 1;
  });
}

int TMapPaint::PaintToDib256(BITMAPINFOHEADER* header, char* bits, RECT& rect, TPaintControl& paint) {
  if (!header || !bits || header->biBitCount != 8 || header->biHeight <= 0 || header->biWidth <= 0) return 0;
  const int64_t height = header->biHeight;
  if (!Holds(header->biSizeImage, height, AlignedRow(header->biWidth, 8))) return 0;
  RECT place;
  if (!PictureRect(rect, header->biWidth, header->biHeight, &place)) return 0;
  const int width = place.right - place.left;
  const int64_t rowLength = header->biSizeImage / height;
  // The colour table is written straight after the header, so the caller must leave room there for
  // 256 entries, 1024 bytes.
  RGBQUAD* palette = reinterpret_cast<RGBQUAD*>(header + 1);

  ViewLockScope lock(paint);
  if (!lock.Held()) return 0;
  return GuardPaint(0, [&] {
    DibResize resize(paint);
    if (!resize.Make((width + 31) & ~31, static_cast<int>(height))) return 0;
    // The palette has to be complete before the mapper is built from it.
    BuildPalette256(palette, paint);
    PaintToDibExcept(0, 1, place, nullptr, -2, 0, nullptr, paint);
    TPaletteMapper mapper(palette);
    const TDibMemory& dib = paint.Dib();
    for (int64_t y = 0; y < height; ++y) {
      uint8_t* dst = reinterpret_cast<uint8_t*>(bits) + (height - 1 - y) * rowLength;
      std::memset(dst, 0, static_cast<size_t>(rowLength));
      mapper.MapRow(DibRow(dib, static_cast<int>(y)), dst, width);
    }
    return 1;
  });
}

// ---- band painting through a band-sized section ----

int TMapPaint::PaintBands(RECT& place, const RGBQUAD* palette, void* target,
                          void (*sink)(void*, int, const uint8_t*, int, TPaletteMapper&), TPaintControl& paint) {
  const int width = place.right - place.left, height = place.bottom - place.top;
  TDibMemory& dib = paint.Dib();
  if (!dib.CreateDibDC()) return 0;
  const int64_t bandRow = int64_t((width + 7) & ~7) * 4;
  // The band gets as many rows as fit in the bytes of the current DIB. A DIB of 768 rows at 4096
  // bytes holds 3145728 bytes, so a band row of 20000 bytes gives 157 rows. Results under 4 are
  // raised to 8, and the picture height is the upper limit.
  int64_t bandHeight = int64_t(dib.Height()) * dib.RowBytes() / bandRow;
  if (bandHeight < 4) bandHeight = 8;
  bandHeight = std::min<int64_t>(bandHeight, height);

  HDC memory = CreateCompatibleDC(0);
  if (!memory) {
    ErrorMessage(kErrorMemory, "HDC-DIB");
    return 0;
  }
  struct MemoryRelease {
    HDC dc;
    HBITMAP section = 0;
    // The context goes first because GDI will not delete a bitmap that is still selected into one.
    ~MemoryRelease() {
      DeleteDC(dc);
      if (section) DeleteObject(section);
    }
  } release{memory};
  ViewLockScope lock(paint);
  if (!lock.Held()) return 0;
  return GuardPaint(0, [&] {
    // Up to type 2 the painter draws through the DIB object, whose view is turned to the section;
    // above that it draws on the memory context, where the section is selected. Both roads leave
    // their pixels in the same rows.
    const bool screen = paint.GetVisualType() <= 2;
    const TDibMemory::View saved = dib.GetView();
    struct ViewRestore {
      TDibMemory& dib;
      TDibMemory::View view;
      bool active = false;
      // Declared inside the guarded block, so the view leaves the section before release destroys
      // it. The image buffer is allocated again for the restored view.
      ~ViewRestore() {
        if (!active) return;
        dib.SetView(view);
        dib.AllocBuffImage();
      }
    } viewRestore{dib, saved};
    if (screen) {
      // Set before the view is changed, so that a failed allocation just below still brings the
      // old view back.
      viewRestore.active = true;
      dib.SetView(TDibMemory::View{memory, saved.top, static_cast<int32_t>(bandRow), static_cast<int32_t>(bandHeight)});
      if (!dib.AllocBuffImage()) return 0;
    }
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{40, static_cast<int32_t>(bandRow / 4), static_cast<int32_t>(bandHeight), 1, 32,
                                      0, 0, 0, 0, 0, 0};
    void* sectionBits = nullptr;
    release.section = CreateDIBSection(memory, &info, &sectionBits);
    if (!release.section || !sectionBits) {
      ErrorMessage(kErrorMemory, "Paint to DIB-TRUE");
      return 0;
    }
    SelectObject(memory, release.section);
    // A positive height makes the section bottom-up, so the top row is the last in memory and
    // lower rows are reached by subtracting.
    uint8_t* sectionTop = static_cast<uint8_t*>(sectionBits) + (bandHeight - 1) * bandRow;
    const int node = paint.GetNodeView();
    paint.SetNodeView(0);
    struct NodeRestore {
      TPaintControl& p;
      int node;
      ~NodeRestore() { p.SetNodeView(node); }
    } nodeRestore{paint, node};
    // The earlier view still pointed at the old pixels because the section did not exist yet; from
    // here the painter writes into the section.
    if (screen) dib.SetView(TDibMemory::View{memory, sectionTop, static_cast<int32_t>(bandRow),
                                             static_cast<int32_t>(bandHeight)});

    TPaletteMapper mapper(palette);
    for (int done = 0; done < height;) {
      // The last band takes what is left: a height of 400 in bands of 157 goes as 157, 157 and 86.
      const int rows = static_cast<int>(std::min<int64_t>(bandHeight, height - done));
      RECT band{place.left, place.top + done, place.right, place.top + done + rows};
      if (screen) PaintToDibExcept(0, 1, band, nullptr, -2, 0, nullptr, paint);
      else PaintToDeviceExcept(memory, 1, band, nullptr, 0, nullptr, paint);
      for (int r = 0; r < rows; ++r) sink(target, done + r, sectionTop - r * bandRow, width, mapper);
      done += rows;
    }
    return 1;
  });
}

namespace {

struct DibTarget {
  uint8_t* bits;
  int64_t rowLength, height;
};

// Flips the row into a bottom-up DIB, and clears it first so that the padding after the mapped
// pixels is zero.
void DibRowSink(void* target, int y, const uint8_t* pixels, int width, TPaletteMapper& mapper) {
  auto* t = static_cast<DibTarget*>(target);
  uint8_t* dst = t->bits + (t->height - 1 - y) * t->rowLength;
  std::memset(dst, 0, static_cast<size_t>(t->rowLength));
  mapper.MapRow(pixels, dst, width);
}

struct ImageTarget {
  uint8_t* bits;
  int width;
};

// Rows go top-down, unlike DibRowSink, and follow one another at exactly the target width, with no
// 4-byte padding.
void ImageRowSink(void* target, int y, const uint8_t* pixels, int width, TPaletteMapper& mapper) {
  auto* t = static_cast<ImageTarget*>(target);
  uint8_t* dst = t->bits + static_cast<ptrdiff_t>(y) * t->width;
  std::memset(dst, 0, static_cast<size_t>(t->width));
  mapper.MapRow(pixels, dst, width);
}

}  // namespace

int TMapPaint::PaintToDibGrayScale(BITMAPINFOHEADER* header, char* bits, RECT& rect, TPaintControl& paint) {
  if (!bits || !header || header->biBitCount != 8 || header->biHeight <= 0 || header->biWidth <= 0) return 0;
  const int64_t w = std::min<int64_t>(int64_t(rect.right) - rect.left, header->biWidth);
  // The rectangle limits the height here as well as the width. With 60 painted rows in a DIB of
  // 100, stored rows 99 down to 40 are written and rows 0 to 39 keep the caller's bytes.
  const int64_t h = std::min<int64_t>(int64_t(rect.bottom) - rect.top, header->biHeight);
  if (w <= 0 || h <= 0) return 0;
  const int64_t height = header->biHeight;
  if (!Holds(header->biSizeImage, height, AlignedRow(w, 8))) return 0;
  RECT place{rect.left, rect.top, static_cast<int32_t>(rect.left + w), static_cast<int32_t>(rect.top + h)};
  RGBQUAD* palette = reinterpret_cast<RGBQUAD*>(header + 1);
  // Overwrites the caller's colour table, which leaves the mapper nothing but greys to choose
  // from.
  GreyPalette(palette);
  DibTarget target{reinterpret_cast<uint8_t*>(bits), header->biSizeImage / height, height};
  return PaintBands(place, palette, &target, DibRowSink, paint);
}

int TMapPaint::PaintToImage256(RGBQUAD* palette, char* bits, int width, int height, RECT& rect,
                               TPaintControl& paint) {
  if (!palette || !bits || width == 0 || height == 0) return 0;
  const int64_t w = std::min<int64_t>(width, int64_t(rect.right) - rect.left);
  const int64_t h = std::min<int64_t>(height, int64_t(rect.bottom) - rect.top);
  if (w <= 0 || h <= 0) return 0;
  RECT place{rect.left, rect.top, static_cast<int32_t>(rect.left + w), static_cast<int32_t>(rect.top + h)};
  // The lock is re-entrant: the band painting takes it again.
  ViewLockScope lock(paint);
  if (!lock.Held()) return 0;
  if (!GuardPaint(0, [&] { return BuildPalette256(palette, paint) >= 0 ? 1 : 0; })) return 0;
  // The row distance is the limited width w, so a rectangle narrower than width packs the rows
  // closer together.
  ImageTarget target{reinterpret_cast<uint8_t*>(bits), static_cast<int>(w)};
  return PaintBands(place, palette, &target, ImageRowSink, paint);
}

// ---- the document's 256-colour palette ----

int TMapPaint::BuildPalette256(RGBQUAD* palette, TPaintControl& paint) {
  if (!palette) return 0;
  bool vector = mainMap.IsOpen() && mainMap.SheetCount() > 0 && MapVisible(0, -1) > 0;
  for (int n = 1; !vector && n <= GetSiteCount(); ++n) vector = MapVisible(n, -1) > 0;
  const MatrixPaintAccess& matrices = MatrixPainters();
  const bool matrix = (matrices.shownMtr && matrices.shownMtr(GetMtrChainBegin(), GetMtrCount()) > 0) ||
                      (matrices.shownMtl && matrices.shownMtl(GetMtlChainBegin(), GetMtlCount()) > 0);
  const RasterPaintAccess& rasters = RasterPainters();
  const bool raster = rasters.shownCount && rasters.shownCount(rstChain.Chain, rstChain.Count) > 0;

  const bool device = paint.GetVisualType() > 2;
  palette[0] = ColorToQuad(device ? 0xFFFFFF : GetBackColor());
  int next = 1, free = 255;
  // Keeps next + free at 256. It does not check for room, so the loops that call it must stay
  // within free.
  auto put = [&](COLORREF c) {
    palette[next++] = ColorToQuad(c);
    --free;
  };

  if (vector && mainMap.IsOpen()) {
    TMapColors& colours = mainMap.Map().GetMapColors();
    const int n = std::min(colours.GetColorCount(), int(TBaseColors::kMaxColors));
    if (!device) {
      for (int i = 0; i < std::min(n, 255); ++i) put(colours.GetColor(i));
    } else {
      COLORREF shown[TBaseColors::kMaxColors] = {};
      for (int i = 0; i < n; ++i) shown[i] = colours.GetColor(i);
      paint.SetBrightContrast(colours.GetBright(), colours.GetContrast());
      // The map colours are loaded into the paint control first, and the print and fill colours
      // are then read back from it.
      paint.SetPaletteMap(n, shown, -1);
      const int first = std::min(n, 255);
      for (int i = 0; i < first; ++i) put(paint.PrintColorAt(i));
      // Fill colours get the room the print colours leave: 200 map colours give 200 print entries
      // and 55 fill entries.
      const int second = std::min(n, 255 - first);
      for (int i = 0; i < second; ++i) put(paint.FillColorAt(i));
    }
  }

  if (matrix && free > 0 && matrices.palette) {
    COLORREF colours[256] = {};
    // The matrix painters are told how much room is left, and their answer is still clamped to it.
    const int n = std::clamp(matrices.palette(paint, colours, free), 0, free);
    for (int i = 0; i < n; ++i) put(colours[i]);
  }

  if (raster && !vector && !matrix && rasters.palette) {
    COLORREF colours[256];
    void* chain = rstChain.Chain;
    const int count = rstChain.Count;
    int bits = 0;
    // A lone raster of at most 8 bits contributes its own palette; of 256 colours the last is
    // dropped, since the background already holds one entry.
    if (count == 1) {
      const int n = rasters.palette(chain, count, 1, colours, &bits);
      if (bits <= 8 && n >= 1 && n <= 256)
        for (int i = 0; i < std::min(n, free); ++i) put(colours[i]);
    }
    // Holds when all the rasters have palettes of 1 to 256 entries and equal channels in each
    // entry; the first that fails ends the search.
    bool greys = count > 0;
    for (int r = 1; greys && r <= count; ++r) {
      const int n = rasters.palette(chain, count, r, colours, &bits);
      if (n < 1 || n > 256) {
        greys = false;
        break;
      }
      for (int i = 0; i < n && greys; ++i) {
        const COLORREF c = colours[i];
        greys = (c & 0xFF) == (c >> 8 & 0xFF) && (c & 0xFF) == (c >> 16 & 0xFF);
      }
    }
    if (greys) {
      // Fills the rest with a ramp from black. With several rasters, entries 1 to 255 become greys
      // 0 to 254; a lone raster of 16 greys keeps those first and the ramp runs from 0 to 238.
      for (COLORREF g = 0; free > 0;) put(g++ * 0x010101u);
      return 256;
    }
  }

  const int fixed = 256 - free;
  // Finds the largest cube that fits: 255 free entries give k = 6, since 216 fits and 343 does
  // not. The channel levels are then 0, 42, 85, 128, 170 and 213. With nothing free, k stays 0 and
  // the loops add nothing.
  int k = 0;
  while ((k + 1) * (k + 1) * (k + 1) <= free) ++k;
  for (int b = 0; b < k; ++b)
    for (int g = 0; g < k; ++g)
      for (int r = 0; r < k; ++r)
        palette[next++] = RGBQUAD{uint8_t(b * 256 / k), uint8_t(g * 256 / k), uint8_t(r * 256 / k), 0};
  const int rest = free - k * k * k;
  if (rest > 0) {
    // What the cube leaves becomes evenly spaced greys: 39 entries give a step of 6, from 0 to
    // 228. The last grey stays below 256, so the byte does not wrap.
    const int step = 256 / rest;
    uint8_t grey = 0;
    for (int i = 0; i < rest; ++i, grey = uint8_t(grey + step)) palette[next++] = RGBQUAD{grey, grey, grey, 0};
  }
  return fixed;
}

}  // namespace kst
