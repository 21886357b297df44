/*
 * Draws and hit-tests point signs that show a raster picture. Each entry point reduces its record
 * to a Look plus the bytes of an image file, then hands both to the shared screen or device
 * routine; the hit tests need the Look alone. The drawing routines find the anchor point, the
 * scale and the pixel rectangle, and then take the antialiased path when a graphics holder is at
 * hand, or sample an uncompressed bitmap pixel by pixel. Decoded and resampled pictures stay in a
 * process-wide cache under locks, while file loading by graphic marks is serialised by a lock of
 * its own.
 */
#include "render/kst_picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "foundation/kst_font_table.h"
#include "foundation/kst_memstream.h"
#include "objects/kst_semantic_reader.h"
#include "platform/kst_image_decode.h"
#include "render/kst_bitmap_sample.h"
#include "render/kst_device_draw.h"
#include "render/kst_gdi_wrappers.h"
#include "render/kst_line_signs.h"
#include "render/kst_line_walker.h"
#include "render/kst_paint_metric.h"

namespace kst {

namespace {

// An object colour of this value counts as none set; in DevicePicture a different one is enough to
// draw the frame.
constexpr uint32_t kNoColour = 0xFFFFFFFFu;

// Exchanges the lowest and third bytes and keeps the other two: 0x00112233 becomes 0x00332211.
// DevicePicture needs it because SetPixel takes red in the low byte.
inline uint32_t SwapRedBlue(uint32_t c) { return (c & 0xFF00FF00u) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF); }

// The fields both records share.
struct Look {
  int32_t Height, Width, PosH, PosV, Shadow;
  uint32_t FrameColor;
  int32_t FrameThick;
  bool HasFrame, HasShadow, IsTransparent;
};

Look LookOf(const IMGGRAPHICMARK* m) {
  // The values are matched to the fields of Look by position, so a change of field order there
  // must be repeated in both overloads; the neighbouring int32_t fields would otherwise swap
  // silently.
  return {m->Height, m->Width, m->PosH, m->PosV, m->Shadow, m->FrameColor, m->FrameThick,
          m->HasFrame != 0, m->HasShadow != 0, m->IsTransparent != 0};
}
Look LookOf(const IMGPICTURE* p) {
  return {p->Height, p->Width, p->PosH, p->PosV, p->Shadow, p->FrameColor, p->FrameThick,
          p->HasFrame != 0, p->HasShadow != 0, p->IsTransparent != 0};
}

bool FirstPoint(const POLYDATAEX* data, DRAWPOINT* p) {
  // The whole sign hangs on one point, so an object whose first contour is empty is not drawn or
  // hit, even if later contours have points.
  if (!data || !data->Points || !data->PolyCounts || data->Count < 1 || data->PolyCounts[0] < 1) return false;
  *p = data->Points[0];
  return true;
}

// The sign scale with the object's size semantic (31001, percent 5..2000).
double SignScale(const POLYDATAEX* data, float scale) {
  // A zero or negative scale counts as 1.
  double s = scale > 0 ? scale : 1.0;
  if (data && data->Semantic) {
    ObjectSemanticsReader reader(static_cast<const char*>(data->Semantic));
    if (const RscSemanticValue* v = reader.FindCode(31001)) {
      const double percent = v->DoubleValue();
      // A percentage outside the range is ignored, not clamped: scale 2 with 50 percent gives 1.0,
      // while 3000 percent leaves the scale at 2.
      if (percent >= 5 && percent <= 2000) s *= percent / 100;
    }
  }
  return s;
}

// The picture's rectangle and shadow in pixels of the paint context.
struct Place {
  int64_t left, top, width, height, shadow;
};

Place PlaceOf(const Look& look, DRAWPOINT p, double s, double factor) {
  auto px = [&](int32_t v) {
    // Scaled lengths are cut to whole micrometres before conversion to pixels: 5001 at scale 1.5
    // is 7501.5, cut to 7501, and a factor of 0.004 gives 30.004 + 0.5, so 30 pixels. Both clamps
    // come before the conversion to integer, which is undefined for a double out of range.
    const double t = std::trunc(std::clamp(v * s, -2147483647.0, 2147483647.0));
    return static_cast<int64_t>(std::clamp(t * factor + 0.5, -2147483647.0, 2147483647.0));
  };
  // PosH and PosV are the anchor's offset inside the picture, so they are subtracted from the
  // point to get the top-left corner.
  return {p.X - px(look.PosH), p.Y - px(look.PosV), px(look.Width), px(look.Height), px(look.Shadow)};
}

double ScreenFactor(const TPaintMetric* m) {
  const double f = m->GetDeviceFactorX();
  // Without a usable device factor the screen's pixels per metre are turned into pixels per
  // micrometre.
  return f > 0 ? f : HorPixelInMeter / 1000000.0;
}

std::mutex& FileLock() {
  // A function-local static is constructed once, at first use, even when several threads arrive
  // together.
  static std::mutex lock;
  return lock;
}

// An uncompressed bitmap of the bytes as a BMPDATA (palette copied into
// `palette`); false for any other bytes.
bool BitmapOf(const uint8_t* bytes, size_t size, uint32_t* palette, BMPDATA* b) {
  BitmapView v;
  if (!ParseBitmap(bytes, size, &v)) return false;
  // Indices beyond a short palette then read 0 instead of uninitialised stack memory.
  std::fill(palette, palette + 256, 0u);
  // Copied bytewise because the palette may start at any address within the file's bytes.
  for (int i = 0; i < v.PaletteCount; ++i) std::memcpy(&palette[i], v.Palette + 4 * i, 4);
  *b = BMPDATA{};
  // Rows and palette are borrowed, so the caller's bytes and palette array must outlive the
  // BMPDATA.
  b->Bits = v.Rows;
  b->Palette = palette;
  b->Width = v.Width, b->Height = v.Height, b->BitCount = v.BitCount, b->RowBytes = v.RowBytes;
  return true;
}

// Walks the rectangle's pixels inside [0, width) x [0, height), with the
// source position of each: row x (source height / height), column x
// (source width / width).
template <class F>
void WalkRect(const Place& r, int64_t dx, int64_t dy, int64_t width, int64_t height, const BMPDATA& b, F&& f) {
  // Source steps per drawn pixel: 100 rows shown on 50 pixels give ry = 2, so the fourth pixel row
  // reads source row 6. The callers have already refused a width or height below 1, which keeps
  // the divisor from being zero.
  const double ry = double(b.Height) / r.height, rx = double(b.Width) / r.width;
  // Clipping the loop bounds keeps a hugely enlarged picture down to the cost of its visible part.
  // Source positions are still counted from the unclipped corner, so a picture cut at the left or
  // top edge does not slide.
  const int64_t y0 = std::max<int64_t>(0, r.top + dy), y1 = std::min<int64_t>(height, r.top + dy + r.height);
  const int64_t x0 = std::max<int64_t>(0, r.left + dx), x1 = std::min<int64_t>(width, r.left + dx + r.width);
  for (int64_t y = y0; y < y1; ++y)
    for (int64_t x = x0; x < x1; ++x) f(x, y, (y - r.top - dy) * ry, (x - r.left - dx) * rx);
}

int Sample(const BMPDATA& b, uint32_t* c, double row, double column, bool triangle) {
  return triangle ? GetColorTriangle(&b, c, row, column) : GetColor9(&b, c, row, column);
}

// A decoded picture and the rectangles it was last sampled into (by size,
// colour key and shadow), so that a sign drawn many times at one size
// decodes and resamples once.
class DecodedPicture {
 public:
  explicit DecodedPicture(std::shared_ptr<const gdiplus::Bitmap> image) : image_(std::move(image)) {}
  const gdiplus::Bitmap* Image() const { return image_.get(); }
  std::shared_ptr<const gdiplus::Bitmap> Sampled(int width, int height, bool shadow,
                                                 const gdiplus::ImageAttributes& attributes) {
    // Held during resampling as well, so a second thread that wants the same variant waits and
    // then finds it instead of computing it again.
    std::lock_guard<std::mutex> guard(lock_);
    // Comparing only whether a colour key is set is enough because DrawAntialiased takes the key
    // from the picture itself; likewise the shadow flag stands for the one shading matrix used
    // there.
    for (const Variant& v : variants_)
      if (v.width == width && v.height == height && v.key == attributes.hasKey && v.shadow == shadow) return v.image;
    std::shared_ptr<const gdiplus::Bitmap> image = gdiplus::Bitmap::Resampled(*image_, width, height, &attributes);
    // A failure is not remembered; DrawInto then draws from the full image.
    if (!image) return nullptr;
    // The variant added first goes, however recently it was used. Callers hold a shared pointer,
    // so one being drawn stays alive.
    if (variants_.size() >= kVariants) variants_.erase(variants_.begin());
    variants_.push_back({width, height, attributes.hasKey, shadow, image});
    return image;
  }

 private:
  static constexpr size_t kVariants = 4;
  struct Variant {
    int width, height;
    bool key, shadow;
    std::shared_ptr<const gdiplus::Bitmap> image;
  };
  std::shared_ptr<const gdiplus::Bitmap> image_;
  std::mutex lock_;
  std::vector<Variant> variants_;
};

// Decoded pictures keyed by the bytes themselves (their length, then the
// bytes compared whole), a few entries, the least recently used
// replaced first; shared by every paint context under its own lock. A
// failed decoding is kept too (no image).
class PictureCache {
 public:
  std::shared_ptr<DecodedPicture> Get(const uint8_t* bytes, size_t size) {
    {
      // The lock covers the lookup and later the insertion, but not the decoding between them, so
      // a slow picture does not hold up other threads. Two threads that miss on the same bytes
      // each decode them and each add an entry; a lookup takes the first match.
      std::lock_guard<std::mutex> guard(lock_);
      for (Entry& e : entries_)
        if (e.size == size && std::memcmp(e.bytes.get(), bytes, size) == 0) {
          e.used = ++clock_;
          return e.picture;
        }
    }
    auto picture = std::make_shared<DecodedPicture>(Decode(bytes, size));
    // Larger pictures are returned without being stored and are therefore decoded again at each
    // drawing.
    if (size > kLargest) return picture;
    // The entry owns a copy of the bytes, so later comparisons do not depend on the lifetime of
    // the caller's record or file.
    Entry e{std::make_unique<uint8_t[]>(size), size, picture, 0};
    std::memcpy(e.bytes.get(), bytes, size);
    std::lock_guard<std::mutex> guard(lock_);
    // Stamped under the lock because the clock is shared. The new entry gets the highest stamp and
    // is the last candidate for replacement.
    e.used = ++clock_;
    if (entries_.size() < kEntries) {
      entries_.push_back(std::move(e));
    } else {
      // Overwriting the entry drops only the cache's share of the old picture; a thread still
      // drawing it keeps its own.
      auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                     [](const Entry& a, const Entry& b) { return a.used < b.used; });
      *oldest = std::move(e);
    }
    return picture;
  }

 private:
  static constexpr size_t kEntries = 32;
  static constexpr size_t kLargest = size_t{4} << 20;  // bytes of a picture kept
  struct Entry {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size;
    std::shared_ptr<DecodedPicture> picture;
    uint64_t used;
  };
  // The bytes through a read-only memory stream, as the antialiased layer
  // takes pictures.
  static std::shared_ptr<const gdiplus::Bitmap> Decode(const uint8_t* bytes, size_t size) {
    // The stream takes a 32-bit length; a longer input would be cut by the cast.
    if (size > 0xFFFFFFFFu) return nullptr;
    TMemoryStream* stream = new TMemoryStream(bytes, static_cast<uint32_t>(size));
    std::shared_ptr<const gdiplus::Bitmap> image = gdiplus::Bitmap::FromStream(stream);
    stream->Release();
    return image;
  }
  std::mutex lock_;
  std::vector<Entry> entries_;
  uint64_t clock_ = 0;
};

PictureCache& Pictures() {
  static PictureCache cache;
  return cache;
}

// Rectangles up to this side are drawn from a resampled copy kept with the
// picture; larger ones are sampled as they are drawn.
constexpr int64_t kSampledSide = 2048;

// Draws the image into the rectangle through the attributes.
void DrawInto(GraphicsHolder* holder, DecodedPicture& picture, const Place& r, int64_t shift, bool shadow,
              const gdiplus::ImageAttributes& attributes) {
  gdiplus::Graphics& g = *holder->graphics;
  const double x = double(r.left + shift), y = double(r.top + shift);
  // The limit bounds the memory of kept copies and keeps the casts to int exact.
  if (r.width <= kSampledSide && r.height <= kSampledSide) {
    if (auto sampled = picture.Sampled(static_cast<int>(r.width), static_cast<int>(r.height), shadow, attributes)) {
      // The attributes went into the resampling, so none are passed here; applying them again
      // would darken a shadow twice.
      holder->Note(g.DrawImage(*sampled, x, y, double(r.width), double(r.height), nullptr));
      return;
    }
  }
  holder->Note(g.DrawImage(*picture.Image(), x, y, double(r.width), double(r.height), &attributes));
}

// Draws the bytes through the antialiased drawing; false when they cannot
// be decoded.
bool DrawAntialiased(GraphicsHolder* holder, const Look& look, const Place& r, const uint8_t* bytes, size_t size) {
  std::shared_ptr<DecodedPicture> picture = Pictures().Get(bytes, size);
  const gdiplus::Bitmap* image = picture->Image();
  if (!image) {
    holder->Note(gdiplus::InvalidParameter);
    return false;
  }
  gdiplus::ImageAttributes attributes;
  if (look.IsTransparent) {
    // The transparent colour is read from the decoded image, with opaque black standing in for an
    // image without pixels.
    const uint32_t key = image->Width() > 0 && image->Height() > 0 ? image->Bits()[0] : 0xFF000000u;
    attributes.SetColorKey(key, key);
  }
  if (look.HasShadow) {
    // Scales the colours to 30 percent and the opacity to 50, so an opaque white pixel casts a
    // half-transparent shadow of about 77 per channel.
    const float shade[5][5] = {{0.3f, 0, 0, 0, 0}, {0, 0.3f, 0, 0, 0}, {0, 0, 0.3f, 0, 0}, {0, 0, 0, 0.5f, 0},
                               {0, 0, 0, 0, 1}};
    attributes.SetColorMatrix(shade);
    // The shadow goes first so that the picture covers it where they overlap. Resetting the matrix
    // afterwards leaves the colour key in place for the picture itself.
    DrawInto(holder, *picture, r, r.shadow, true, attributes);
    attributes.ResetColorMatrix();
  }
  DrawInto(holder, *picture, r, 0, false, attributes);
  return true;
}

void FramePolygon(const Place& r, DRAWPOINT* pts, int32_t* count, POLYDATAEX* d) {
  // Half the int32_t range at either end means that even the difference between two extreme
  // coordinates, 2147483647, still fits.
  auto hold = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); };
  // The right and bottom edges are the last pixels inside: left 10 and width 30 give 39.
  const int32_t l = hold(r.left), t = hold(r.top), rt = hold(r.left + r.width - 1), b = hold(r.top + r.height - 1);
  // The first corner is repeated to close the outline.
  pts[0] = {l, t}, pts[1] = {rt, t}, pts[2] = {rt, b}, pts[3] = {l, b}, pts[4] = {l, t};
  *count = 5;
  *d = POLYDATAEX{};
  // The polygon only points at the caller's arrays, which must live until the line has been drawn.
  d->Points = pts;
  d->PolyCounts = count;
  d->Count = 1;
  d->Border = {l, t, rt, b};
  d->Height = -111111.0f;
}

// The screen drawing of both records.
int ScreenPicture(TPaintMetric* metric, const POLYDATAEX* data, const Look& look, const uint8_t* bytes, size_t size,
                  float scale) {
  DRAWPOINT p;
  if (!FirstPoint(data, &p)) return 0;
  const double s = SignScale(data, scale);
  const Place r = PlaceOf(look, p, s, ScreenFactor(metric));
  if (r.width < 1 || r.height < 1) return 0;
  // The antialiased path ends the drawing here and reports 1 even if decoding failed, which is
  // noted in the holder; the frame below belongs to the pixel path.
  if (GraphicsHolder* holder = metric->GetGraphics(); holder && holder->graphics) {
    DrawAntialiased(holder, look, r, bytes, size);
    metric->GdiGraphics();
    return 1;
  }
  PictureView pic;
  // The qualified name selects the two-argument function of namespace kst, not a recursive call;
  // it supplies the pixel buffer.
  if (!kst::ScreenPicture(metric, &pic)) return 0;
  uint32_t palette[256];
  BMPDATA b;
  if (BitmapOf(bytes, size, palette, &b)) {
    b.Transparency = look.IsTransparent ? 1 : 0;
    auto at = [&pic](int64_t x, int64_t y) -> uint32_t& {
      // Lower rows lie at lower addresses: with a Step of 4000, row 3 starts 12000 bytes before
      // Top. The clipping in WalkRect keeps x and y inside the buffer.
      return reinterpret_cast<uint32_t*>(pic.Top - static_cast<ptrdiff_t>(y) * pic.Step)[x];
    };
    // Enlargement, or reduction to less than half on neither axis, uses the triangle sampler: 300
    // rows on 200 pixels give 1.5. On 100 pixels the ratio is 3, and GetColor9 is used instead.
    const bool triangle = double(b.Height) / r.height < 2.0 && double(b.Width) / r.width < 2.0;
    if (look.HasShadow) {
      // A separate copy keeps the grey setting and the shadow's backdrop out of the picture's own
      // pass.
      BMPDATA grey = b;
      grey.Grey = 1;
      WalkRect(r, r.shadow, r.shadow, pic.Width, pic.Height, grey, [&](int64_t x, int64_t y, double row, double col) {
        uint32_t& px = at(x, y);
        uint32_t c = px;
        // The sampler sees the pixel underneath through Back, so it must be refreshed before each
        // call.
        grey.Back = px;
        if (GetColorTriangle(&grey, &c, row, col)) {
          uint32_t out = px & 0xFF000000u;
          // Averages shadow and background channel by channel, 76 over 200 giving 138; the pixel's
          // top byte is kept.
          for (int sh = 0; sh < 24; sh += 8) out |= ((((c >> sh) & 0xFF) + ((px >> sh) & 0xFF)) / 2) << sh;
          px = out;
        }
      });
    }
    // Set after the grey copy was taken, so it applies to the picture's pass alone.
    b.TransparentResult = 1;
    WalkRect(r, 0, 0, pic.Width, pic.Height, b, [&](int64_t x, int64_t y, double row, double col) {
      uint32_t& px = at(x, y);
      uint32_t c = px;
      b.Back = px;
      if (Sample(b, &c, row, col, triangle)) px = c;
    });
  }
  // In inverting mode the outline is drawn even for a record without a frame.
  if (look.HasFrame || xwGetROPMode(metric->GetCurrentDC()) == kR2Not) {
    DRAWPOINT pts[5];
    int32_t count;
    POLYDATAEX frame;
    FramePolygon(r, pts, &count, &frame);
    if (metric->GetTransparent() > 99) {
      // A negative thickness becomes 0 first; cast directly, -1 would turn into 4294967295.
      IMGLINE line{metric->GetScreenColor(look.FrameColor), static_cast<uint32_t>(std::max(look.FrameThick, 0))};
      ImageThickLine(metric, &frame, &line, static_cast<float>(s));
    } else {
      IMGLINEGLASS line{look.FrameColor, static_cast<uint32_t>(std::max(look.FrameThick, 0)), 0, 0,
                        metric->GetTransparent()};
      MetThickLineGlass(metric, &frame, &line, static_cast<float>(s));
    }
  }
  return 1;
}

// The device drawing of both records; `frameAfterAntialiased` for the
// picture record, which frames its antialiased drawing too.
int DevicePicture(TPaintMetric* metric, const POLYDATAEX* data, const Look& look, const uint8_t* bytes, size_t size,
                  float scale, bool frameAfterAntialiased) {
  DRAWPOINT p;
  if (!FirstPoint(data, &p)) return 0;
  const double s = SignScale(data, scale);
  // There is no screen fallback here: a factor of 0 yields a zero width, and the next check
  // returns 0.
  const Place r = PlaceOf(look, p, s, metric->GetDeviceFactorX());
  if (r.width < 1 || r.height < 1) return 0;
  HDC dc = metric->GetCurrentDC();
  const bool inverting = xwGetROPMode(dc) == kR2Not;
  // A script receives the encoded file bytes and the rectangle, so nothing is decoded or sampled.
  // The call reports 1 even when the table has no Picture entry.
  if (metric->GetScriptMode()) {
    const SCRIPTTABLEPRO& table = metric->GetScriptTable();
    auto hold = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    if (table.Picture && size <= INT32_MAX)
      table.Picture(hold(r.left), hold(r.top), hold(r.width), hold(r.height), reinterpret_cast<const char*>(bytes),
                    static_cast<int32_t>(size), metric->GetScriptData());
    return 1;
  }
  bool drawn = false;
  if (dc && !inverting && PaintQualityFlag) {
    if (GraphicsHolder* holder = metric->GetGraphics(); holder && holder->graphics) {
      DrawAntialiased(holder, look, r, bytes, size);
      // Graphic marks stop here, while picture records skip the pixel path and go on to the frame.
      if (!frameAfterAntialiased) return 1;
      drawn = true;
    }
  }
  uint32_t palette[256];
  BMPDATA b;
  if (!drawn && dc && !inverting && BitmapOf(bytes, size, palette, &b)) {
    b.Transparency = look.IsTransparent ? 1 : 0;
    int64_t width = GetDeviceCaps(dc, kHorzRes), height = GetDeviceCaps(dc, kVertRes);
    POINT origin{0, 0};
    GetViewportOrgEx(dc, &origin);
    // Pixel positions are relative to the viewport origin, so the origin shortens the reachable
    // range: 2000 pixels with origin 100 leave x below 1900. An unknown device size sets no
    // practical limit.
    width = width > 0 ? width - origin.x : INT32_MAX;
    height = height > 0 ? height - origin.y : INT32_MAX;
    const bool triangle = double(b.Height) / r.height < 2.0 && double(b.Width) / r.width < 2.0;
    if (look.HasShadow) {
      WalkRect(r, r.shadow, r.shadow, width, height, b, [&](int64_t x, int64_t y, double row, double col) {
        uint32_t c = 0;
        // The shadow needs only to know whether the picture has a colour at this spot, so the
        // nearest pixel will do; a solid grey is set without blending.
        if (GetColor(&b, &c, static_cast<int>(row), static_cast<int>(col)))
          SetPixel(dc, static_cast<int>(x), static_cast<int>(y), 0xB0B0B0);
      });
    }
    // This pass supplies no backdrop: unlike on the screen, the pixel underneath is not read, and
    // c starts from 0.
    b.TransparentResult = 0;
    WalkRect(r, 0, 0, width, height, b, [&](int64_t x, int64_t y, double row, double col) {
      uint32_t c = 0;
      if (Sample(b, &c, row, col, triangle))
        SetPixel(dc, static_cast<int>(x), static_cast<int>(y), SwapRedBlue(c) & 0xFFFFFFu);
    });
  }
  // An object colour set in the metric, or inverting mode, brings the frame out as well. In
  // inverting mode it is all that is drawn.
  if (look.HasFrame || metric->GetObjectColor() != kNoColour || inverting) {
    DRAWPOINT pts[5];
    int32_t count;
    POLYDATAEX frame;
    FramePolygon(r, pts, &count, &frame);
    IMGLINE line{look.FrameColor, static_cast<uint32_t>(std::max(look.FrameThick, 0))};
    pmetLine(metric, &frame, &line, static_cast<float>(s));
  }
  return 1;
}

bool PictureBytes(const IMGPICTURE* picture, const uint8_t** bytes, size_t* size) {
  // Tests only the lower bound of Length; PictureFits compares it with the stored size. The bytes
  // handed out lie inside the record and live as long as it does, and a Length of 1076 gives 1000
  // of them.
  if (!picture || picture->Length < kPictureMinimum) return false;
  *bytes = reinterpret_cast<const uint8_t*>(picture) + kPictureData;
  *size = static_cast<size_t>(picture->Length - kPictureData);
  return true;
}

int HitTest(TPaintMetric* metric, const POLYDATAEX* data, const Look& look, float scale) {
  DRAWPOINT p;
  if (!metric || !FirstPoint(data, &p)) return 0;
  const float s = scale > 0 ? scale : 1.0f;
  // Two values limited to 4e18 can be added in int64_t without overflow, which the comparison
  // below relies on.
  auto trunc = [](float v) { return static_cast<int64_t>(std::clamp(v, -4.0e18f, 4.0e18f)); };
  // One unit stands for 250 micrometres, with the remainder dropped before scaling: a width of
  // 5100 gives 20, and 30 at scale 1.5. At least 8 units are kept so that a tiny sign can still be
  // hit.
  const int64_t w = std::max<int64_t>(8, trunc(float(look.Width / 250) * s));
  const int64_t h = std::max<int64_t>(8, trunc(float(look.Height / 250) * s));
  const int64_t left = trunc(float(p.X) - float(look.PosH / 250) * s), top = trunc(float(p.Y) - float(look.PosV / 250) * s);
  const int64_t cx = metric->GetTestWidth() / 2, cy = metric->GetTestHeight() / 2;
  return left <= cx && cx <= left + w && top <= cy && cy <= top + h ? 1 : 0;
}

}  // namespace

bool PictureFits(const char* parameters, size_t length) {
  if (!parameters || length < 4) return false;
  int32_t stated;
  // Copied out because the parameters need not be aligned for an int32_t.
  std::memcpy(&stated, parameters, sizeof stated);
  // The sign is tested before the cast, which would turn a negative length into a huge one. A very
  // small length passes here and is refused by PictureBytes when drawn.
  return stated >= 0 && static_cast<size_t>(stated) <= length;
}

bool GraphicMarkFile(const POLYDATAEX* data, const IMGGRAPHICMARK* mark, const uint8_t** bytes, size_t* size) {
  *bytes = nullptr;
  *size = 0;
  if (!data || !data->MapRsc || !mark) return false;
  auto* rsc = static_cast<TMapRsc*>(data->MapRsc);
  // The record lives in the classifier, shared by every document that
  // paints it: the first drawing loads the file and publishes its number.
  std::lock_guard<std::mutex> guard(FileLock());
  int32_t number;
  std::memcpy(&number, &mark->FileNumber, sizeof number);
  if (number == 0) {
    // The loader is given the name as a C string, so a field filled without a terminator, or an
    // empty one, counts as a failed load.
    const void* end = std::memchr(mark->FileName, 0, sizeof mark->FileName);
    number = end && mark->FileName[0] ? rsc->LoadFileToMemory(mark->FileName) : 0;
    // Storing -1 for a failure keeps later drawings from trying the load again, since only 0
    // starts one.
    if (number <= 0) number = -1;
    // Writes through a const pointer, so the record must lie in writable memory.
    std::memcpy(const_cast<int32_t*>(&mark->FileNumber), &number, sizeof number);
  }
  if (number <= 0) return false;
  const RSCFURTHERFILE* file = rsc->FurtherFile(number);
  if (!file || !file->Data || file->DataLength == 0) return false;
  *bytes = reinterpret_cast<const uint8_t*>(file->Data);
  *size = file->DataLength;
  return true;
}

int MetGraphicMark(TPaintMetric* metric, const POLYDATAEX* data, const IMGGRAPHICMARK* mark, float scale) {
  if (!metric || !mark) return 0;
  const uint8_t* bytes;
  size_t size;
  if (!GraphicMarkFile(data, mark, &bytes, &size)) return 0;
  return ScreenPicture(metric, data, LookOf(mark), bytes, size, scale);
}

int MetPicture(TPaintMetric* metric, const POLYDATAEX* data, const IMGPICTURE* picture, float scale) {
  const uint8_t* bytes;
  size_t size;
  if (!metric || !PictureBytes(picture, &bytes, &size)) return 0;
  return ScreenPicture(metric, data, LookOf(picture), bytes, size, scale);
}

int pmetGraphicMark(TPaintMetric* metric, const POLYDATAEX* data, const IMGGRAPHICMARK* mark, float scale) {
  if (!metric || !mark) return 0;
  const uint8_t* bytes;
  size_t size;
  if (!GraphicMarkFile(data, mark, &bytes, &size)) return 0;
  // False: an antialiased mark gets no frame, whereas pmetPicture passes true.
  return DevicePicture(metric, data, LookOf(mark), bytes, size, scale, false);
}

int pmetPicture(TPaintMetric* metric, const POLYDATAEX* data, const IMGPICTURE* picture, float scale) {
  const uint8_t* bytes;
  size_t size;
  if (!metric || !PictureBytes(picture, &bytes, &size)) return 0;
  return DevicePicture(metric, data, LookOf(picture), bytes, size, scale, true);
}

int TestGraphicMark(TPaintMetric* metric, const POLYDATAEX* data, const IMGGRAPHICMARK* mark, float scale) {
  // Only the record's dimensions count; the file is not loaded, so a mark whose file cannot be
  // loaded can still be hit.
  return mark ? HitTest(metric, data, LookOf(mark), scale) : 0;
}

int TestPicture(TPaintMetric* metric, const POLYDATAEX* data, const IMGPICTURE* picture, float scale) {
  return picture ? HitTest(metric, data, LookOf(picture), scale) : 0;
}

}  // namespace kst
