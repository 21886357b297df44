/*
 * Turns a picture held in memory into 32-bit 0xAARRGGBB pixels, top row first, with alpha kept
 * apart from the colours. DecodeImage picks a decoder by the leading bytes; ParseBitmap instead
 * only describes where an uncompressed bitmap's rows and palette lie. Bitmaps and icons share one
 * path: ReadDib checks the header and fills a Dib, then DibPixels expands plain or run-length rows
 * from it. TIFF, JPEG and GIF go through their libraries, which read from the caller's buffer. The
 * decoders here check the sides before allocating pixels and write the outputs only on success.
 */
#include "platform/kst_image_decode.h"

#include <cstdio>  // jpeglib.h needs FILE

#include <gif_lib.h>
#include <jpeglib.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <csetjmp>
#include <cstring>

#include "platform/kst_gdi.h"

namespace kst {

namespace {

// The top byte is cast before its shift because a byte of 0x80 or more shifted by 24 would not fit
// a signed int.
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Sides up to kMaxImageSide, and at most kMaxImagePixels in all.
bool SideOk(int64_t w, int64_t h) {
  // The sides are tested before the product, so w * h cannot overflow 64 bits even for the extreme
  // values a header may hold.
  return w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide && w * h <= kMaxImagePixels;
}

}  // namespace

// ---- Windows bitmaps ----------------------------------------------------------

bool ParseBitmap(const uint8_t* data, size_t size, BitmapView* view) {
  // The smallest input is the 14-byte file header plus a 40-byte info header, so the fixed offsets
  // read below lie inside the data and size - 14 cannot wrap.
  if (!data || !view || size < 14 + 40 || data[0] != 'B' || data[1] != 'M') return false;
  const uint32_t offBits = Le32(data + 10);
  const uint8_t* info = data + 14;
  const uint32_t infoSize = Le32(info);
  if (infoSize < 40 || infoSize > size - 14) return false;
  const int64_t width = static_cast<int32_t>(Le32(info + 4)), height = static_cast<int32_t>(Le32(info + 8));
  const int planes = Le16(info + 12), bits = Le16(info + 14);
  const uint32_t compression = Le32(info + 16), used = Le32(info + 32);
  // SideOk also turns away negative heights, so a view is always bottom row first; top-down files
  // are left to DecodeBitmap.
  if (planes != 1 || compression != 0 || !SideOk(width, height)) return false;
  if (bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
  // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
  // words, hence 16 bytes for 15 bytes of colour.
  const int64_t rowBytes = (width * bits + 31) / 32 * 4;
  const uint64_t paletteAt = 14 + uint64_t{infoSize};
  int64_t entries = 0;
  if (bits <= 8) {
    const int64_t most = int64_t{1} << bits;
    // A count of 0 stands for the full table, 16 entries for 4 bits or 256 for 8.
    entries = used == 0 ? most : used;
    if (entries > most) return false;
    // The colour table lies between the header and the rows.
    if (paletteAt + uint64_t(entries) * 4 > offBits) return false;
  }
  // This has to come before the next test, where size - offBits would wrap if the rows began past
  // the end.
  if (offBits < paletteAt || offBits > size) return false;
  if (uint64_t(rowBytes) * uint64_t(height) > size - offBits) return false;
  // The view points into the caller's data and copies nothing, so it is valid only as long as that
  // buffer is.
  view->Rows = data + offBits;
  view->Palette = bits <= 8 ? data + paletteAt : nullptr;
  view->PaletteCount = static_cast<int32_t>(entries);
  view->Width = static_cast<int32_t>(width);
  view->Height = static_cast<int32_t>(height);
  view->BitCount = bits;
  view->RowBytes = static_cast<int32_t>(rowBytes);
  return true;
}

namespace {

// A device-independent bitmap: its info header, colour table and rows, as
// a bitmap file and an icon entry hold them.
struct Dib {
  int64_t width = 0, height = 0;  // height > 0
  bool topDown = false;
  int bits = 0;
  uint32_t compression = 0;        // 0 rows, 1 RLE8, 2 RLE4, 3 and 6 bit fields
  uint32_t masks[4] = {};          // red, green, blue, alpha for 16 and 32 bits
  bool maskAlpha = false;          // the alpha mask was given
  uint32_t palette[256] = {};      // 0x00RRGGBB
  int paletteCount = 0;
  uint64_t tableEnd = 0;           // bytes from the header's start to the table's end
};

// Reads the info header at `info` and the colour table after it, which
// must end within `tableEnd` bytes from `info`; an icon entry's height is
// halved (its colour rows are followed by the transparency mask).
bool ReadDib(const uint8_t* info, size_t tableEnd, bool icon, Dib* d) {
  // Twelve bytes cover the whole old header. The longer form is read only once infoSize, at least
  // 40, is known to fit, which covers the fields up to offset 36.
  if (tableEnd < 12) return false;
  const uint32_t infoSize = Le32(info);
  if (infoSize < 12 || infoSize > tableEnd) return false;
  int planes;
  uint32_t used = 0;
  if (infoSize < 40) {
    // The old header: 16-bit sides, no compression, 3-byte table entries.
    if (infoSize != 12) return false;
    d->width = Le16(info + 4);
    d->height = Le16(info + 6);
    planes = Le16(info + 8);
    d->bits = Le16(info + 10);
  } else {
    d->width = static_cast<int32_t>(Le32(info + 4));
    d->height = static_cast<int32_t>(Le32(info + 8));
    planes = Le16(info + 12);
    d->bits = Le16(info + 14);
    d->compression = Le32(info + 16);
    used = Le32(info + 32);
  }
  // Halving comes before the size check: an icon of 32 rows states 64, and the limits apply to the
  // 32 that are decoded.
  if (icon) d->height /= 2;
  if (d->height < 0) {
    // Top-down rows; compressed bitmaps are always bottom-up.
    if (d->compression == 1 || d->compression == 2 || icon) return false;
    d->height = -d->height;
    d->topDown = true;
  }
  if (planes != 1 || !SideOk(d->width, d->height)) return false;
  const int b = d->bits;
  switch (d->compression) {
    case 0:
      if (b != 1 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32) return false;
      break;
    case 1: if (b != 8) return false; break;
    case 2: if (b != 4) return false; break;
    case 3:
    case 6: if (b != 16 && b != 32) return false; break;
    default: return false;
  }
  uint64_t at = infoSize;
  if (b == 16 || b == 32) {
    if (d->compression == 0) {
      if (b == 16) {
        // Without bit fields the layout is fixed: five bits a channel for 16-bit pixels, eight for
        // 32-bit ones. The alpha mask stays 0 and maskAlpha false, so DibRows makes these pixels
        // opaque.
        d->masks[0] = 0x7C00, d->masks[1] = 0x03E0, d->masks[2] = 0x001F;
      } else {
        d->masks[0] = 0xFF0000, d->masks[1] = 0xFF00, d->masks[2] = 0xFF;
      }
    } else {
      // The masks follow a 40-byte header and lie inside longer ones (the
      // alpha mask from 56 bytes on).
      int count;
      // Either way the masks start 40 bytes from the header's start. Only after a 40-byte header
      // do they take extra room, so only there does `at` move on. Header sizes between 40 and 52
      // would hold incomplete masks and are refused.
      if (infoSize == 40) {
        count = d->compression == 6 ? 4 : 3;
        at += 4 * uint64_t(count);
        if (at > tableEnd) return false;
      } else if (infoSize >= 52) {
        count = infoSize >= 56 ? 4 : 3;
      } else {
        return false;
      }
      for (int k = 0; k < count; ++k) d->masks[k] = Le32(info + 40 + 4 * k);
      d->maskAlpha = count == 4 && d->masks[3] != 0;
      if (!d->masks[0] && !d->masks[1] && !d->masks[2]) return false;
    }
  }
  if (b <= 8) {
    const int64_t most = int64_t{1} << b;
    // At most 256 entries pass, so the palette array cannot overflow. A shorter table leaves the
    // remaining colours 0, and a pixel index beyond it therefore reads as black, not as stray
    // memory.
    const int64_t entries = used == 0 ? most : used;
    if (entries > most) return false;
    const int entry = infoSize == 12 ? 3 : 4;
    if (at + uint64_t(entries) * entry > tableEnd) return false;
    for (int64_t i = 0; i < entries; ++i) {
      // Entries are stored blue, green, red; the fourth byte of the longer form is ignored.
      const uint8_t* e = info + at + i * entry;
      d->palette[i] = e[0] | e[1] << 8 | static_cast<uint32_t>(e[2]) << 16;
    }
    d->paletteCount = static_cast<int>(entries);
    at += uint64_t(entries) * entry;
  }
  // DecodeIcon finds its colour rows at this offset, since an icon entry has no file header to
  // state it.
  d->tableEnd = at;
  return true;
}

// A channel of a bit-field value widened to 8 bits by repeating its bits.
uint32_t Channel(uint32_t value, uint32_t mask) {
  // A zero mask has to leave here, as the search for its lowest set bit would never end.
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  int n = 0;
  while (shift + n < 32 && ((mask >> (shift + n)) & 1)) ++n;
  uint32_t v = (value & mask) >> shift;
  // Channels wider than 8 bits keep their top 8 bits.
  if (n >= 8) return v >> (n - 8);
  uint32_t out = 0;
  int filled = 0;
  // Repeating the bits maps the full range onto 0..255. For 5 bits, 31 becomes 1023 after two
  // rounds (10 bits) and 1023 >> 2 = 255; 16 becomes 528 and then 132.
  while (filled < 8) {
    out = (out << n) | v;
    filled += n;
  }
  return out >> (filled - 8);
}

// The rows of an uncompressed bitmap into pixels, top row first.
bool DibRows(const Dib& d, const uint8_t* rows, size_t room, std::vector<uint32_t>& out) {
  const int64_t rowBytes = (d.width * d.bits + 31) / 32 * 4;
  // The only bounds check for the rows: the loops below index them freely once all rows are known
  // to fit in `room`.
  if (uint64_t(rowBytes) * uint64_t(d.height) > room) return false;
  const bool alpha = d.maskAlpha;
  for (int64_t y = 0; y < d.height; ++y) {
    const uint8_t* row = rows + static_cast<size_t>(d.topDown ? y : d.height - 1 - y) * rowBytes;
    uint32_t* px = out.data() + static_cast<size_t>(y * d.width);
    for (int64_t x = 0; x < d.width; ++x) {
      uint32_t c;
      switch (d.bits) {
        // The leftmost pixel is in the highest bit: x = 10 reads byte 1, shifted right by 5.
        case 1: c = d.palette[(row[x / 8] >> (7 - x % 8)) & 1] | 0xFF000000u; break;
        case 4: c = d.palette[(x & 1) ? row[x / 2] & 0x0F : row[x / 2] >> 4] | 0xFF000000u; break;
        case 8: c = d.palette[row[x]] | 0xFF000000u; break;
        case 24: {
          const uint8_t* p = row + x * 3;
          c = p[0] | p[1] << 8 | static_cast<uint32_t>(p[2]) << 16 | 0xFF000000u;
          break;
        }
        default: {
          // Masks are in red, green, blue order, while blue goes to the lowest byte of the pixel.
          // If no alpha mask was given the unused bits are ignored and the pixel is opaque.
          const uint32_t v = d.bits == 16 ? Le16(row + x * 2) : Le32(row + x * 4);
          c = Channel(v, d.masks[2]) | Channel(v, d.masks[1]) << 8 | Channel(v, d.masks[0]) << 16;
          c |= (alpha ? Channel(v, d.masks[3]) : 0xFFu) << 24;
        }
      }
      px[x] = c;
    }
  }
  return true;
}

// Run-length rows (8 or 4 bits, bottom row first) into pixels; pixels the
// runs skip stay transparent. A stream that ends early leaves the rest so.
bool DibRuns(const Dib& d, const uint8_t* p, size_t room, std::vector<uint32_t>& out) {
  const bool four = d.compression == 2;
  int64_t x = 0, y = 0;  // y counts rows from the bottom
  size_t k = 0;
  auto put = [&](int index) {
    // Pixels outside the picture are dropped but x still advances, so a run longer than its row is
    // cut at the edge and does not wrap into the next row.
    if (x < d.width && y < d.height)
      out[static_cast<size_t>((d.height - 1 - y) * d.width + x)] = d.palette[index] | 0xFF000000u;
    ++x;
  };
  while (k + 1 < room && y < d.height) {
    // Codes come in pairs of bytes. A count above 0 repeats the value; with 4 bits its two halves
    // alternate, so count 3 with value 0x12 gives the indices 1, 2, 1. A count of 0 makes the
    // second byte an escape: 0 ends the row, 1 ends the picture, 2 moves, and larger values
    // announce literal pixels.
    const int count = p[k], value = p[k + 1];
    k += 2;
    if (count > 0) {
      for (int i = 0; i < count; ++i) put(four ? (i & 1 ? value & 0x0F : value >> 4) : value);
      continue;
    }
    if (value == 0) {
      x = 0, ++y;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      if (k + 1 >= room) break;
      // The move is relative, right and up. It may leave the picture: put then drops the pixels,
      // and a y past the last row ends the loop.
      x += p[k], y += p[k + 1];
      k += 2;
    } else {
      // An absolute run of `value` elements, padded to a whole word.
      const size_t bytes = four ? (size_t(value) + 1) / 2 : size_t(value);
      // Five 4-bit elements take 3 bytes and, with padding, 4. Only the 3 must be present: if the
      // padding is cut off, k passes the end and the loop stops.
      if (k + bytes > room) return false;
      for (int i = 0; i < value; ++i) put(four ? (i & 1 ? p[k + i / 2] & 0x0F : p[k + i / 2] >> 4) : p[k + i]);
      k += (bytes + 1) / 2 * 2;
    }
  }
  return true;
}

// The pixels of a bitmap whose header was read, from `bits` (room bytes).
bool DibPixels(const Dib& d, const uint8_t* bits, size_t room, std::vector<uint32_t>& out) {
  // The buffer must be full size and zeroed first: DibRows and DibRuns write by index, and the
  // pixels a run skips keep this 0. ReadDib has already limited the product.
  out.assign(static_cast<size_t>(d.width * d.height), 0);
  return d.compression == 1 || d.compression == 2 ? DibRuns(d, bits, room, out) : DibRows(d, bits, room, out);
}

}  // namespace

bool DecodeBitmap(const uint8_t* data, size_t size, std::vector<uint32_t>* pixels, int* width, int* height) {
  if (!data || !pixels || !width || !height || size < 14 + 12 || data[0] != 'B' || data[1] != 'M') return false;
  const uint32_t offBits = Le32(data + 10);
  if (offBits < 14 + 12 || offBits > size) return false;
  Dib d;
  // The table may reach only as far as the rows, so offBits less the 14-byte file header is the
  // limit. The rows are then taken from offBits, whatever gap lies between.
  if (!ReadDib(data + 14, offBits - 14, false, &d)) return false;
  // Decoding into a local vector leaves the caller's pixels untouched on failure.
  std::vector<uint32_t> out;
  if (!DibPixels(d, data + offBits, size - offBits, out)) return false;
  *pixels = std::move(out);
  *width = static_cast<int>(d.width);
  *height = static_cast<int>(d.height);
  return true;
}

// ---- Icons ----------------------------------------------------------------------

bool DecodeIcon(const uint8_t* data, size_t size, std::vector<uint32_t>* pixels, int* width, int* height) {
  if (!data || !pixels || !width || !height || size < 6 || Le16(data) != 0 || (Le16(data + 2) != 1 && Le16(data + 2) != 2))
    return false;
  const int count = Le16(data + 4);
  // The directory is 6 bytes followed by 16 for each entry; checking it whole here lets the loop
  // read entries without further tests.
  if (count == 0 || 6 + 16 * size_t(count) > size) return false;
  // The largest image, of the most colours among equal sides.
  int best = -1;
  int64_t bestArea = 0, bestBits = 0;
  for (int i = 0; i < count; ++i) {
    const uint8_t* e = data + 6 + 16 * i;
    // A side is one byte, so 256 is stored as 0.
    const int64_t w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256, bits = Le16(e + 6);
    const uint32_t length = Le32(e + 8), offset = Le32(e + 12);
    // Entries whose data would leave the buffer are passed over rather than failing the icon.
    // Comparing length with size - offset avoids a sum that could overflow, and 12 bytes are
    // enough for the reads of the image's first bytes.
    if (offset > size || length > size - offset || length < 12) continue;
    // Both comparisons are strict, so the first of equal entries wins. These sides only rank the
    // entries; the size returned comes from the image itself.
    if (w * h > bestArea || (w * h == bestArea && bits > bestBits)) best = i, bestArea = w * h, bestBits = bits;
  }
  if (best < 0) return false;
  const uint8_t* e = data + 6 + 16 * best;
  const uint8_t* image = data + Le32(e + 12);
  const size_t length = Le32(e + 8);
  if (length >= 8 && image[0] == 0x89 && image[1] == 'P') return DecodePng(image, length, pixels, width, height);
  // A bitmap without its file header, twice as high: the colour rows, then
  // a 1-bit mask whose set bits are transparent.
  Dib d;
  const uint32_t infoSize = length >= 4 ? Le32(image) : 0;
  // Old headers and run-length data are refused for icons. The mask is located from the size of
  // the colour rows, which is fixed only for uncompressed ones.
  if (infoSize < 40 || !ReadDib(image, length, true, &d) || d.compression == 1 || d.compression == 2) return false;
  const size_t table = size_t(d.tableEnd);
  std::vector<uint32_t> out;
  if (!DibPixels(d, image + table, length - table, out)) return false;
  const size_t colourBytes = size_t((d.width * d.bits + 31) / 32 * 4) * size_t(d.height);
  const size_t maskRow = size_t((d.width + 31) / 32 * 4);
  // A 32-bit image carries its own alpha; one whose alpha is 0 throughout
  // takes the mask instead.
  bool ownAlpha = false;
  if (d.bits == 32) {
    const uint8_t* rows = image + table;
    // Alpha is the last byte of each 4-byte pixel, so the scan starts at 3 and stops at the first
    // value that isn't 0.
    for (size_t k = 3; k < colourBytes && !ownAlpha; k += 4) ownAlpha = rows[k] != 0;
    if (ownAlpha)
      for (size_t k = 0; k < out.size(); ++k) {
        const int64_t y = int64_t(k) / d.width, x = int64_t(k) % d.width;
        // DibRows made these pixels opaque unless an alpha mask was given, so the stored alpha is
        // copied in here. Rows are read bottom first, as ReadDib refuses top-down icons, and
        // 32-bit rows need no padding.
        out[k] = (out[k] & 0xFFFFFFu) | uint32_t(rows[size_t(d.height - 1 - y) * size_t(d.width) * 4 + size_t(x) * 4 + 3]) << 24;
      }
  }
  const size_t maskAt = table + colourBytes;
  // A mask that does not fit in the entry is ignored and the pixels stay as decoded. DibPixels has
  // already proved that the colour rows fit, so maskAt is within length.
  if (!ownAlpha && maskAt + maskRow * size_t(d.height) <= length) {
    const uint8_t* mask = image + maskAt;
    for (int64_t y = 0; y < d.height; ++y) {
      const uint8_t* row = mask + size_t(d.height - 1 - y) * maskRow;
      for (int64_t x = 0; x < d.width; ++x)
        if ((row[x / 8] >> (7 - x % 8)) & 1) out[size_t(y * d.width + x)] = 0;
    }
  }
  *pixels = std::move(out);
  *width = static_cast<int>(d.width);
  *height = static_cast<int>(d.height);
  return true;
}

// ---- TIFF ------------------------------------------------------------------------

namespace {
// The read state handed to the library as its file handle. It borrows the data and must outlive
// the TIFF handle, which DecodeTiff ensures by closing before it returns.
struct TiffSource {
  const uint8_t* data;
  uint64_t size, pos;
};
tmsize_t TiffRead(thandle_t h, void* out, tmsize_t n) {
  auto* s = static_cast<TiffSource*>(h);
  // TiffSeek accepts positions past the end, so this test is needed: without it size - pos would
  // wrap and the copy would run out of the buffer.
  if (n <= 0 || s->pos >= s->size) return 0;
  const uint64_t take = std::min<uint64_t>(uint64_t(n), s->size - s->pos);
  std::memcpy(out, s->data + s->pos, size_t(take));
  s->pos += take;
  return tmsize_t(take);
}
tmsize_t TiffWrite(thandle_t, void*, tmsize_t) { return -1; }
toff_t TiffSeek(thandle_t h, toff_t off, int whence) {
  auto* s = static_cast<TiffSource*>(h);
  uint64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s->pos : s->size;
  // A sum beyond 64 bits reports failure and leaves the position as it was.
  if (off > UINT64_MAX - base) return toff_t(-1);
  s->pos = base + off;
  return s->pos;
}
// Nothing to release: the data belong to the caller and the source lives on the stack.
int TiffClose(thandle_t) { return 0; }
toff_t TiffSize(thandle_t h) { return static_cast<TiffSource*>(h)->size; }
// Returning 0 says that no mapping is available, so the library reads through TiffRead.
int TiffMap(thandle_t, void**, toff_t*) { return 0; }
void TiffUnmap(thandle_t, void*, toff_t) {}
// A result of 1 marks the message as handled, which keeps it from reaching the process-wide
// handlers.
int TiffQuiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }
}  // namespace

bool DecodeTiff(const uint8_t* data, size_t size, std::vector<uint32_t>* pixels, int* width, int* height) {
  if (!data || size < 8 || !pixels || !width || !height) return false;
  if (!((data[0] == 'I' && data[1] == 'I') || (data[0] == 'M' && data[1] == 'M'))) return false;
  TiffSource src{data, size, 0};
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return false;
  // Messages go nowhere (they are per file, not the process's handlers),
  // and no single allocation may exceed the largest picture.
  TIFFOpenOptionsSetErrorHandlerExtR(options, TiffQuiet, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, TiffQuiet, nullptr);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(kMaxImagePixels * 4 + 65536));
  TIFF* tif = TIFFClientOpenExt("picture", "rm", &src, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize, TiffMap,
                                TiffUnmap, options);
  // The options are needed only while opening, so they are freed before the result is tested and
  // no path leaks them.
  TIFFOpenOptionsFree(options);
  if (!tif) return false;
  uint32_t w = 0, h = 0;
  bool ok = false;
  // A missing tag leaves the side at 0, which SideOk refuses.
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  char message[1024];
  if (SideOk(w, h) && TIFFRGBAImageOK(tif, message)) {
    std::vector<uint32_t> abgr(size_t(w) * h, 0);
    // The last argument, 0, lets the reader carry on after a damaged part; what it could not
    // decode may stay at the 0 the buffer starts with.
    if (TIFFReadRGBAImageOriented(tif, w, h, abgr.data(), ORIENTATION_TOPLEFT, 0)) {
      uint16_t extra = 0;
      uint16_t* kinds = nullptr;
      // `kinds` points to memory of the TIFF handle, so it must be used before TIFFClose.
      const bool unassociated =
          TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extra, &kinds) && extra > 0 && kinds[0] == EXTRASAMPLE_UNASSALPHA;
      for (uint32_t& p : abgr) {
        uint32_t r = TIFFGetR(p), g = TIFFGetG(p), b = TIFFGetB(p);
        const uint32_t a = TIFFGetA(p);
        // The reader multiplies unassociated alpha in; the picture keeps it apart.
        if (unassociated && a > 0 && a < 255) {
          // Divides by alpha with rounding: a multiplied 100 at alpha 128 gives (25500 + 64) / 128
          // = 199. Rounding can pass 255, hence the limit. Alpha 0 would divide by zero and 255
          // changes nothing, so both are left out.
          r = std::min(255u, (r * 255 + a / 2) / a);
          g = std::min(255u, (g * 255 + a / 2) / a);
          b = std::min(255u, (b * 255 + a / 2) / a);
        }
        p = a << 24 | r << 16 | g << 8 | b;
      }
      *pixels = std::move(abgr);
      *width = int(w);
      *height = int(h);
      ok = true;
    }
  }
  TIFFClose(tif);
  return ok;
}

// ---- JPEG ------------------------------------------------------------------------

namespace {
// `mgr` must stay the first member: the library keeps a pointer to it, and JpegFail casts that
// pointer back to the whole struct.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};
// The library's error_exit must not return, and its default ends the process. Jumping back to the
// setjmp in DecodeJpeg turns the error into a plain failure.
[[noreturn]] void JpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void JpegQuiet(j_common_ptr, int) {}
}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, std::vector<uint32_t>* pixels, int* width, int* height) {
  // The upper limit keeps the size within unsigned long where that type has 32 bits.
  if (!data || size < 4 || size > 0x7FFFFFFF || !pixels || !width || !height || data[0] != 0xFF || data[1] != 0xD8)
    return false;
  jpeg_decompress_struct info;
  JpegError err;
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegFail;
  err.mgr.emit_message = JpegQuiet;
  // Everything the jump crosses lives outside the protected part.
  std::vector<uint32_t> out;
  // Reached a second time, with a nonzero result, when a library call below fails. It has to be
  // set before the first of those calls.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || !SideOk(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Blue, green, red, alpha in memory is 0xAARRGGBB as a little-endian word, so rows decode
  // straight into `out`. This has to be set between reading the header and starting decompression.
  info.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&info);
  if (info.output_components != 4 || !SideOk(info.output_width, info.output_height)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  out.assign(static_cast<size_t>(info.output_width) * info.output_height, 0);
  while (info.output_scanline < info.output_height) {
    // The library advances output_scanline as it delivers rows, so it serves as both the loop
    // counter and the row index.
    JSAMPROW row = reinterpret_cast<JSAMPROW>(out.data() + static_cast<size_t>(info.output_scanline) * info.output_width);
    if (jpeg_read_scanlines(&info, &row, 1) != 1) break;
  }
  const bool complete = info.output_scanline == info.output_height;
  const int w = static_cast<int>(info.output_width), h = static_cast<int>(info.output_height);
  // Finishing before all rows were read is an error to the library, so an incomplete picture is
  // only destroyed.
  if (complete) jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  if (!complete) return false;
  for (uint32_t& p : out) p |= 0xFF000000u;
  *pixels = std::move(out);
  *width = w;
  *height = h;
  return true;
}

// ---- GIF -------------------------------------------------------------------------

namespace {
struct GifSource {
  const uint8_t* data;
  size_t size, pos;
};
int GifRead(GifFileType* gif, GifByteType* out, int n) {
  auto* s = static_cast<GifSource*>(gif->UserData);
  if (n <= 0) return 0;
  // pos never exceeds size, so the subtraction cannot wrap. At the end a short count is returned,
  // which the library takes as a read error.
  const size_t take = std::min(static_cast<size_t>(n), s->size - s->pos);
  std::memcpy(out, s->data + s->pos, take);
  s->pos += take;
  return static_cast<int>(take);
}
}  // namespace

bool DecodeGif(const uint8_t* data, size_t size, std::vector<uint32_t>* pixels, int* width, int* height) {
  if (!data || size < 13 || !pixels || !width || !height || std::memcmp(data, "GIF8", 4) != 0) return false;
  GifSource src{data, size, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&src, GifRead, &error);
  if (!gif) return false;
  bool ok = false;
  GraphicsControlBlock gcb{};
  // Until a graphics control block says otherwise no index is transparent; a zeroed block alone
  // would make colour 0 so.
  gcb.TransparentColor = NO_TRANSPARENT_COLOR;
  const int64_t w = gif->SWidth, h = gif->SHeight;
  // Records are read one by one, so that every size is checked before
  // anything is allocated for it; the first frame is the picture.
  for (bool more = SideOk(w, h); more;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) != GIF_OK) break;
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif, &code, &ext) != GIF_OK) break;
      // ext[0] is the length of the block and its data follow. The settings stay in gcb for the
      // image record that comes later.
      if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) DGifExtensionToGCB(ext[0], ext + 1, &gcb);
      // All sub-blocks have to be consumed, up to the null that ends them, or the next record
      // would be read from the middle of the extension.
      while (ext) {
        if (DGifGetExtensionNext(gif, &ext) != GIF_OK) {
          more = false;
          break;
        }
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) break;
    if (DGifGetImageDesc(gif) != GIF_OK) break;
    const GifImageDesc& d = gif->Image;
    // A frame's own colour table takes precedence over the one shared by the file.
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    // The frame has to lie wholly within the screen, because the row writes below are not checked
    // again.
    if (!map || !map->Colors || map->ColorCount <= 0 || d.Width <= 0 || d.Height <= 0 || d.Left < 0 || d.Top < 0 ||
        d.Left + int64_t{d.Width} > w || d.Top + int64_t{d.Height} > h)
      break;
    // The result has the size of the screen, not of the frame; whatever the frame does not cover
    // stays transparent.
    std::vector<uint32_t> out(static_cast<size_t>(w * h), 0);
    std::vector<GifPixelType> line(static_cast<size_t>(d.Width));
    // Interlaced rows arrive in four passes. For a height of 8 these are row 0, then 4, then 2 and
    // 6, then 1, 3, 5 and 7.
    static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    const int passes = d.Interlace ? 4 : 1;
    bool complete = true;
    for (int pass = 0; pass < passes && complete; ++pass) {
      for (int y = d.Interlace ? kStart[pass] : 0; y < d.Height; y += d.Interlace ? kStep[pass] : 1) {
        if (DGifGetLine(gif, line.data(), d.Width) != GIF_OK) {
          complete = false;
          break;
        }
        uint32_t* row = out.data() + static_cast<size_t>(d.Top + y) * w + d.Left;
        for (int x = 0; x < d.Width; ++x) {
          const int index = line[static_cast<size_t>(x)];
          // Transparent pixels and indices beyond the colour table keep the 0 of the buffer.
          if (index == gcb.TransparentColor || index >= map->ColorCount) continue;
          const GifColorType& c = map->Colors[index];
          row[x] = 0xFF000000u | static_cast<uint32_t>(c.Red) << 16 | static_cast<uint32_t>(c.Green) << 8 | c.Blue;
        }
      }
    }
    // A frame cut short is dropped as a whole, so no partly filled picture is returned.
    if (complete) {
      *pixels = std::move(out);
      *width = static_cast<int>(w);
      *height = static_cast<int>(h);
      ok = true;
    }
    break;
  }
  DGifCloseFile(gif, &error);
  return ok;
}

// The signatures differ in their first byte, so at most one branch can match and their order does
// not matter. Only enough bytes to choose are looked at; the chosen decoder checks the rest, and
// its failure is final, with no other format tried.
bool DecodeImage(const uint8_t* data, size_t size, std::vector<uint32_t>* pixels, int* width, int* height) {
  if (!data || size < 4) return false;
  if (data[0] == 0x89 && data[1] == 'P') return DecodePng(data, size, pixels, width, height);
  if (data[0] == 0xFF && data[1] == 0xD8) return DecodeJpeg(data, size, pixels, width, height);
  if (data[0] == 'G' && data[1] == 'I') return DecodeGif(data, size, pixels, width, height);
  if (data[0] == 'B' && data[1] == 'M') return DecodeBitmap(data, size, pixels, width, height);
  if ((data[0] == 'I' && data[1] == 'I') || (data[0] == 'M' && data[1] == 'M'))
    return DecodeTiff(data, size, pixels, width, height);
  if (data[0] == 0 && data[1] == 0 && (data[2] == 1 || data[2] == 2) && data[3] == 0)
    return DecodeIcon(data, size, pixels, width, height);
  return false;
}

}  // namespace kst
