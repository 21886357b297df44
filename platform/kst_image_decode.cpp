#include "platform/kst_image_decode.h"

#include <cstdio>  // jpeglib.h needs FILE

#include <gif_lib.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "platform/kst_gdi.h"

namespace kst {

namespace {

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Sides up to kMaxImageSide, and at most kMaxImagePixels in all.
bool SideOk(int64_t w, int64_t h) {
  return w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide && w * h <= kMaxImagePixels;
}

}  // namespace

// ---- Windows bitmaps ----------------------------------------------------------

bool ParseBitmap(const uint8_t* data, size_t size, BitmapView* view) {
  if (!data || !view || size < 14 + 40 || data[0] != 'B' || data[1] != 'M') return false;
  const uint32_t offBits = Le32(data + 10);
  const uint8_t* info = data + 14;
  const uint32_t infoSize = Le32(info);
  if (infoSize < 40 || infoSize > size - 14) return false;
  const int64_t width = static_cast<int32_t>(Le32(info + 4)), height = static_cast<int32_t>(Le32(info + 8));
  const int planes = Le16(info + 12), bits = Le16(info + 14);
  const uint32_t compression = Le32(info + 16), used = Le32(info + 32);
  if (planes != 1 || compression != 0 || !SideOk(width, height)) return false;
  if (bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
  const int64_t rowBytes = (width * bits + 31) / 32 * 4;
  const uint64_t paletteAt = 14 + uint64_t{infoSize};
  int64_t entries = 0;
  if (bits <= 8) {
    const int64_t most = int64_t{1} << bits;
    entries = used == 0 ? most : used;
    if (entries > most) return false;
    // The colour table lies between the header and the rows.
    if (paletteAt + uint64_t(entries) * 4 > offBits) return false;
  }
  if (offBits < paletteAt || offBits > size) return false;
  if (uint64_t(rowBytes) * uint64_t(height) > size - offBits) return false;
  view->Rows = data + offBits;
  view->Palette = bits <= 8 ? data + paletteAt : nullptr;
  view->PaletteCount = static_cast<int32_t>(entries);
  view->Width = static_cast<int32_t>(width);
  view->Height = static_cast<int32_t>(height);
  view->BitCount = bits;
  view->RowBytes = static_cast<int32_t>(rowBytes);
  return true;
}

bool DecodeBitmap(const uint8_t* data, size_t size, std::vector<uint32_t>* pixels, int* width, int* height) {
  BitmapView v;
  if (!pixels || !width || !height || !ParseBitmap(data, size, &v)) return false;
  uint32_t palette[256] = {};
  for (int i = 0; i < v.PaletteCount; ++i) palette[i] = Le32(v.Palette + 4 * i) & 0xFFFFFFu;
  pixels->assign(static_cast<size_t>(v.Width) * v.Height, 0);
  for (int y = 0; y < v.Height; ++y) {
    const uint8_t* row = v.Rows + static_cast<size_t>(v.Height - 1 - y) * v.RowBytes;
    uint32_t* out = pixels->data() + static_cast<size_t>(y) * v.Width;
    for (int x = 0; x < v.Width; ++x) {
      uint32_t c;
      switch (v.BitCount) {
        case 4: c = palette[(x & 1) ? row[x / 2] & 0x0F : row[x / 2] >> 4]; break;
        case 8: c = palette[row[x]]; break;
        default: {
          const uint8_t* p = row + static_cast<size_t>(x) * (v.BitCount / 8);
          c = p[0] | p[1] << 8 | static_cast<uint32_t>(p[2]) << 16;
        }
      }
      out[x] = c | 0xFF000000u;
    }
  }
  *width = v.Width;
  *height = v.Height;
  return true;
}

// ---- JPEG ------------------------------------------------------------------------

namespace {
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};
[[noreturn]] void JpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void JpegQuiet(j_common_ptr, int) {}
}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, std::vector<uint32_t>* pixels, int* width, int* height) {
  if (!data || size < 4 || size > 0x7FFFFFFF || !pixels || !width || !height || data[0] != 0xFF || data[1] != 0xD8)
    return false;
  jpeg_decompress_struct info;
  JpegError err;
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegFail;
  err.mgr.emit_message = JpegQuiet;
  // Everything the jump crosses lives outside the protected part.
  std::vector<uint32_t> out;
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
  info.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&info);
  if (info.output_components != 4 || !SideOk(info.output_width, info.output_height)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  out.assign(static_cast<size_t>(info.output_width) * info.output_height, 0);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(out.data() + static_cast<size_t>(info.output_scanline) * info.output_width);
    if (jpeg_read_scanlines(&info, &row, 1) != 1) break;
  }
  const bool complete = info.output_scanline == info.output_height;
  const int w = static_cast<int>(info.output_width), h = static_cast<int>(info.output_height);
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
      if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) DGifExtensionToGCB(ext[0], ext + 1, &gcb);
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
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map || !map->Colors || map->ColorCount <= 0 || d.Width <= 0 || d.Height <= 0 || d.Left < 0 || d.Top < 0 ||
        d.Left + int64_t{d.Width} > w || d.Top + int64_t{d.Height} > h)
      break;
    std::vector<uint32_t> out(static_cast<size_t>(w * h), 0);
    std::vector<GifPixelType> line(static_cast<size_t>(d.Width));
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
          if (index == gcb.TransparentColor || index >= map->ColorCount) continue;
          const GifColorType& c = map->Colors[index];
          row[x] = 0xFF000000u | static_cast<uint32_t>(c.Red) << 16 | static_cast<uint32_t>(c.Green) << 8 | c.Blue;
        }
      }
    }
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

bool DecodeImage(const uint8_t* data, size_t size, std::vector<uint32_t>* pixels, int* width, int* height) {
  if (!data || size < 4) return false;
  if (data[0] == 0x89 && data[1] == 'P') return DecodePng(data, size, pixels, width, height);
  if (data[0] == 0xFF && data[1] == 0xD8) return DecodeJpeg(data, size, pixels, width, height);
  if (data[0] == 'G' && data[1] == 'I') return DecodeGif(data, size, pixels, width, height);
  if (data[0] == 'B' && data[1] == 'M') return DecodeBitmap(data, size, pixels, width, height);
  return false;
}

}  // namespace kst
