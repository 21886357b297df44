/*
 * Draws shapes, text and images in software onto 32-bit surfaces taken from a device context or a
 * Bitmap. Path keeps flattened points grouped in figures; Graphics passes them through world_,
 * adds the device origin and gathers their coverage in raster_, which is then swept into the
 * pixels. DrawString turns glyphs into a path and fills it, while DrawImage maps device pixels
 * back into the source. An antialiased draw runs Place, BeginRaster, adding shapes and sweeping,
 * in that order. These steps share origin_, raster_ and the point buffers, so calls on one
 * Graphics must not overlap.
 */
#include "platform/kst_gdiplus.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/kst_font_face.h"
#include "platform/kst_gdi_internal.h"
#include "platform/kst_image_decode.h"
#include "platform/kst_text.h"

#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

namespace kst {
// AddString passes the same two vectors for successive glyphs, so counts holds the length of each
// contour and pts their points end to end.
bool FlattenOutline(FT_Outline* outline, double ox, double oy, std::vector<PointD>& pts, std::vector<int>& counts);
}

namespace kst::gdiplus {

// --- Matrix -----------------------------------------------------------------

void Matrix::Multiply(const Matrix& m, bool append) {
  // Points are row vectors, so a acts first and b second. With append the present transform comes
  // first: after Translate(10, 0), an appended Scale(2, 2) gives dx = 20, while a prepended one
  // leaves dx = 10.
  const Matrix& a = append ? *this : m;
  const Matrix& b = append ? m : *this;
  // The product is built apart because a or b is *this; writing in place would spoil factors still
  // to be read.
  Matrix r;
  r.m11 = a.m11 * b.m11 + a.m12 * b.m21;
  r.m12 = a.m11 * b.m12 + a.m12 * b.m22;
  r.m21 = a.m21 * b.m11 + a.m22 * b.m21;
  r.m22 = a.m21 * b.m12 + a.m22 * b.m22;
  // The offset of a passes through the linear part of b before b's own offset is added.
  r.dx = a.dx * b.m11 + a.dy * b.m21 + b.dx;
  r.dy = a.dx * b.m12 + a.dy * b.m22 + b.dy;
  *this = r;
}
void Matrix::Translate(double x, double y, bool append) { Multiply({1, 0, 0, 1, x, y}, append); }
void Matrix::Scale(double sx, double sy, bool append) { Multiply({sx, 0, 0, sy, 0, 0}, append); }
// With y downwards a positive angle turns clockwise: at 90 degrees c = 0 and s = 1, so (1, 0) goes
// to (0, 1), straight down.
void Matrix::Rotate(double degrees, bool append) {
  double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
  Multiply({c, s, -s, c, 0, 0}, append);
}

// --- Path -------------------------------------------------------------------

Path::Figure& Path::Current() {
  // Hands back the figure that takes new points, opening one if the last was ended. The reference
  // points into figures_ and holds only until another figure is added.
  if (!open_ || figures_.empty()) {
    figures_.emplace_back();
    open_ = true;
  }
  return figures_.back();
}

// Only marks the end of the open figure. The next one is created by Current when it is asked for,
// so calling this twice leaves no empty figure behind.
void Path::StartFigure() { open_ = false; }

void Path::CloseFigure() {
  // The open_ test keeps a second call, or one right after StartFigure, from closing a figure that
  // was deliberately left open.
  if (open_ && !figures_.empty()) figures_.back().closed = true;
  open_ = false;
}

void Path::AddLine(double x1, double y1, double x2, double y2) {
  Figure& f = Current();
  // The start point is dropped when it repeats the last point exactly, so (0,0)-(5,0) followed by
  // (5,0)-(5,5) stores three points. Any other start is added and so joined to the figure by a
  // straight line.
  if (f.points.empty() || f.points.back().x != x1 || f.points.back().y != y1) f.points.push_back({x1, y1});
  f.points.push_back({x2, y2});
}

void Path::AddLines(const PointD* pts, int count) {
  if (!pts || count <= 0) return;
  // The points continue the open figure, so its last point gets connected to pts[0]. Callers
  // wanting a separate shape call StartFigure first, as AddPolygon does.
  Figure& f = Current();
  f.points.insert(f.points.end(), pts, pts + count);
}

void Path::AddLinesI(const POINT* pts, int count) {
  if (!pts || count <= 0) return;
  Figure& f = Current();
  for (int i = 0; i < count; ++i) f.points.push_back({double(pts[i].x), double(pts[i].y)});
}

void Path::AddPolygon(const PointD* pts, int count) {
  if (!pts || count < 2) return;
  // Ending the open figure first keeps the polygon from being joined to whatever was added before
  // it.
  StartFigure();
  AddLines(pts, count);
  CloseFigure();
}

namespace {
// Screen-clockwise degrees to points of the ellipse in the box.
void ArcPoints(double x, double y, double w, double h, double start, double sweep, std::vector<PointD>& out) {
  // EllipsePoints runs counter-clockwise with y downwards: negate the angles.
  EllipsePoints(x, y, x + w, y + h, -start * M_PI / 180, -sweep * M_PI / 180, out);
}
}  // namespace

void Path::AddEllipse(double x, double y, double w, double h) {
  StartFigure();
  // Current must follow StartFigure here, as the arc points go straight into the new figure's
  // vector without passing through AddLines.
  Figure& f = Current();
  ArcPoints(x, y, w, h, 0, 360, f.points);
  CloseFigure();
}

void Path::AddArc(double x, double y, double w, double h, double start, double sweep) {
  // The arc continues the open figure and leaves it open, so a straight line links it to what came
  // before and lines may follow.
  Figure& f = Current();
  ArcPoints(x, y, w, h, start, sweep, f.points);
}

void Path::AddPie(double x, double y, double w, double h, double start, double sweep) {
  StartFigure();
  Figure& f = Current();
  // The centre goes in first. The line from it to the arc is one radius, and closing the figure
  // supplies the other.
  f.points.push_back({x + w / 2, y + h / 2});
  ArcPoints(x, y, w, h, start, sweep, f.points);
  CloseFigure();
}

void Path::Transform(const Matrix& m) {
  // Curves are already points by now, so a matrix that enlarges also lengthens their straight
  // pieces; no finer points are computed.
  for (Figure& f : figures_)
    for (PointD& p : f.points) p = m.Apply(p);
}

namespace {

// Owns one FreeType face and releases it on leaving scope. Users take FontLock before declaring a
// Face, so the face is released while the lock is still held.
struct Face {
  FT_Face face = nullptr;
  double ascent = 0;  // pixels at the em size
  ~Face() {
    if (face) FT_Done_Face(face);
  }
};

bool OpenSized(const Font& font, Face* out) {
  // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
  if (!(font.size > 0) || font.size > 4096) return false;
  out->face = OpenFace(Utf16ToUtf8(font.family), (font.style & FontStyleItalic) != 0);
  if (!out->face) return false;
  // FreeType takes sizes in 1/64 point, and at 72 dpi a point is a pixel: size 12.5 becomes 800. A
  // width of 0 means the same as the height.
  FT_Set_Char_Size(out->face, 0, static_cast<FT_F26Dot6>(std::lround(font.size * 64)), 72, 72);
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(out->face, FT_SFNT_OS2));
  // FreeType marks an absent OS/2 table with version 0xFFFF; the face's general ascender stands in
  // then.
  double asc = os2 && os2->version != 0xFFFF ? os2->usWinAscent : out->face->ascender;
  // Font units become pixels: an ascent of 1900 in a face of 2048 units per em is about 14.84
  // pixels at size 16.
  out->ascent = asc * font.size / out->face->units_per_EM;
  return true;
}

// Synthetic bold widens each glyph by a thirty-second of the em.
double BoldExtra(FT_Face face, bool bold) { return bold ? face->size->metrics.x_ppem / 32.0 : 0; }

// The face's kerning of a pair of characters in pixels, unrounded.
double PairKerning(FT_Face face, const char16_t* text, int length, int i) {
  // The last character has no right neighbour, so a run of n characters gets at most n - 1 kerning
  // steps.
  if (i + 1 >= length || !FT_HAS_KERNING(face)) return 0;
  FT_Vector k{0, 0};
  if (FT_Get_Kerning(face, FT_Get_Char_Index(face, text[i]), FT_Get_Char_Index(face, text[i + 1]),
                     FT_KERNING_UNFITTED, &k) != 0)
    return 0;
  // Unfitted kerning comes in 1/64 pixel and keeps its fraction, in line with the unhinted
  // advances it is added to.
  return k.x / 64.0;
}

// Must step exactly as the pen does in AddString, including bold widening and kerning after a
// glyph that fails to load. Otherwise centred and far-aligned text would be shifted against its
// measured width.
double RunAdvance(FT_Face face, const char16_t* text, int length, bool bold) {
  double w = 0;
  const double boldExtra = BoldExtra(face, bold);
  for (int i = 0; i < length; ++i) {
    // Without hinting, linearHoriAdvance is the unrounded advance in 16.16 pixels, hence the
    // division by 65536.
    if (FT_Load_Char(face, text[i], FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) == 0)
      w += face->glyph->linearHoriAdvance / 65536.0 + (bold ? boldExtra : 0);
    w += PairKerning(face, text, length, i);
  }
  return w;
}

}  // namespace

// Appends the text's glyph contours as closed figures. An argument or font error returns before
// the path is touched; a single glyph that won't load is skipped without failing the call.
Status Path::AddString(const char16_t* text, int length, const Font& font, PointD origin, const StringFormat& format) {
  if (!text || length < 0) return InvalidParameter;
  std::lock_guard<std::recursive_mutex> lock(FontLock());
  Face f;
  if (!OpenSized(font, &f)) return GenericError;
  bool bold = (font.style & FontStyleBold) != 0;
  // A sixth of the em is kept free at the aligned side. With size 12, width 40 and origin.x 100
  // the run starts at 102 for near, 80 for centre and 58 for far alignment.
  double pad = font.size / 6, width = RunAdvance(f.face, text, length, bold);
  double x = origin.x + pad;
  if (format.align == StringAlignmentCenter) x = origin.x - width / 2;
  if (format.align == StringAlignmentFar) x = origin.x - pad - width;
  // origin.y names the top of the text cell, so the baseline lies one ascent below it.
  double baseline = origin.y + f.ascent;
  std::vector<PointD> pts;
  std::vector<int> counts;
  const double boldExtra = BoldExtra(f.face, bold);
  for (int i = 0; i < length; ++i) {
    // Taken before the glyph is loaded so that the pen moves by the pair's kerning in the failure
    // branch as well.
    const double kern = PairKerning(f.face, text, length, i);
    if (FT_Load_Char(f.face, text[i], FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) {
      x += kern;
      continue;
    }
    if (f.face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
      // The strength is in 1/64 pixel, so size * 2 equals size / 32 pixels, matching BoldExtra:
      // size 32 gives 64 units, one pixel. Only the horizontal direction is thickened, which
      // leaves glyph heights alone.
      if (bold) FT_Outline_EmboldenXY(&f.face->glyph->outline, static_cast<FT_Pos>(font.size * 2), 0);
      FlattenOutline(&f.face->glyph->outline, x, baseline, pts, counts);
    }
    x += f.face->glyph->linearHoriAdvance / 65536.0 + (bold ? boldExtra : 0) + kern;
  }
  // pts holds the contours back to back; at is the running start of the next one. Contours become
  // figures only now, after pts has stopped growing, so the pointers into it stay valid.
  size_t at = 0;
  for (int c : counts) {
    StartFigure();
    AddLines(pts.data() + at, c);
    CloseFigure();
    at += static_cast<size_t>(c);
  }
  // The mode belongs to the whole path, so figures added before the text come under the non-zero
  // rule too.
  if (mode_ != FillModeWinding) mode_ = FillModeWinding;  // glyph contours use the non-zero rule
  return Ok;
}

// --- Bitmap -----------------------------------------------------------------

Bitmap::Bitmap(int width, int height) {
  // A size outside 1 to 16384 on either side leaves pixels_ empty, which SavePng takes as nothing
  // to write. Accepted bitmaps start as all zero, fully transparent.
  if (width > 0 && height > 0 && width <= 16384 && height <= 16384) {
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<size_t>(width) * height, 0);
  }
}

std::unique_ptr<Bitmap> Bitmap::FromPng(const uint8_t* data, size_t size) {
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  if (!DecodePng(data, size, &px, &w, &h)) return nullptr;
  // Starting from an empty bitmap avoids zero-filling pixels that the decoded vector replaces by a
  // move.
  auto b = std::make_unique<Bitmap>(0, 0);
  b->width_ = w;
  b->height_ = h;
  b->pixels_ = std::move(px);
  return b;
}

std::unique_ptr<Bitmap> Bitmap::FromMemory(const uint8_t* data, size_t size) {
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  if (!DecodeImage(data, size, &px, &w, &h)) return nullptr;
  auto b = std::make_unique<Bitmap>(0, 0);
  b->width_ = w;
  b->height_ = h;
  b->pixels_ = std::move(px);
  return b;
}

// Collects the whole stream in memory, then decodes it. A read error is not told apart from the
// end of the stream: what arrived until then goes to the decoder, which decides whether it is an
// image.
std::unique_ptr<Bitmap> Bitmap::FromStream(IStream* stream) {
  if (!stream) return nullptr;
  std::vector<uint8_t> data;
  uint8_t chunk[65536];
  for (;;) {
    ULONG done = 0;
    HRESULT hr = stream->Read(chunk, sizeof chunk, &done);
    // The bytes are kept before the result is looked at, because a last short read may deliver
    // data together with a result other than S_OK.
    data.insert(data.end(), chunk, chunk + done);
    // The limit of 2^28 bytes (256 MiB) is tested per chunk, so the buffer passes it by less than
    // one chunk before the loop ends and the data is refused.
    if (done == 0 || hr != 0 || data.size() > (size_t{1} << 28)) break;
  }
  if (data.size() > (size_t{1} << 28)) return nullptr;
  return FromMemory(data.data(), data.size());
}

std::vector<ImageCodecInfo> GetImageEncoders() { return {ImageCodecInfo{u"image/png", u"PNG"}}; }

bool Bitmap::SavePng(const std::string& path) const {
  if (pixels_.empty()) return false;
  // The kst:: prefix is needed: inside the class the plain name finds this member function and
  // hides the free one.
  return kst::SavePng(path, reinterpret_cast<const uint8_t*>(pixels_.data()), width_, height_,
                      static_cast<ptrdiff_t>(width_) * 4, true);
}

// --- Graphics ---------------------------------------------------------------

std::unique_ptr<Graphics> Graphics::FromHdc(HDC dc) { return FromHdc(dc, nullptr); }

// Takes over a finished graphics, if given, to reuse its buffers: clear() empties vectors but
// keeps their capacity. If the context has no surface, spent is destroyed with the parameter and
// null comes back.
std::unique_ptr<Graphics> Graphics::FromHdc(HDC dc, std::unique_ptr<Graphics> spent) {
  SurfaceInfo s;
  if (!GetSurface(dc, &s)) return nullptr;
  std::unique_ptr<Graphics> g;
  if (spent) {
    g = std::move(spent);
    // Every setting as a new graphics has it; the buffers are emptied.
    g->world_ = Matrix();
    g->origin_ = {0, 0};
    g->aa_ = true;
    g->clip_.clear();
    g->strokePoints_.clear();
    g->points_.clear();
  } else {
    g.reset(new Graphics);
  }
  // The surface is read once, here. The viewport origin and the context's clip rectangle are
  // instead looked up at drawing time by Place and BeginRaster.
  g->surface_ = {s.top, s.width, s.height, s.step};
  g->dc_ = dc;
  return g;
}

void Graphics::Place() {
  // Read anew for each drawing, so an origin moved between two calls takes effect. Without a
  // context, or when the query fails, it is (0, 0).
  POINT o{0, 0};
  if (dc_ && !GetViewportOrgEx(dc_, &o)) o = {0, 0};
  origin_ = {double(o.x), double(o.y)};
}

void Graphics::BeginRaster() {
  // Starts the coverage over at the surface's size, so it must come before the first shape of a
  // drawing is added.
  raster_.Begin(surface_.width, surface_.height);
  // What the device context's clip rectangle leaves out stays untouched.
  const DcObject* dc = dc_ ? FindDc(dc_) : nullptr;
  if (dc && dc->st.hasClip) raster_.Window(dc->st.clip.left, dc->st.clip.top, dc->st.clip.right, dc->st.clip.bottom);
}

std::unique_ptr<Graphics> Graphics::FromBitmap(Bitmap& bitmap) {
  if (!bitmap.Bits() || bitmap.Width() <= 0) return nullptr;
  std::unique_ptr<Graphics> g(new Graphics);
  // The graphics borrows the bitmap's pixels without owning them. The bitmap has to outlive it and
  // keep its pixel buffer in place.
  g->surface_ = {reinterpret_cast<uint8_t*>(bitmap.Bits()), bitmap.Width(), bitmap.Height(),
                 static_cast<ptrdiff_t>(bitmap.Width()) * 4};
  return g;
}

namespace {

// Device coordinates name pixel centres (pixel (i, j) is centred on (i, j)),
// while the coverage raster's pixel (i, j) spans [i, i + 1): shapes move by
// half a pixel on their way in, so that an odd-width line along integer
// coordinates covers whole pixels.
constexpr double kPixelCentre = 0.5;

// Liang-Barsky: pieces of an open polyline inside a box.
void ClipPolyline(const std::vector<PointD>& p, bool closed, double x0, double y0, double x1, double y1,
                  std::vector<std::vector<PointD>>& pieces) {
  // Lines wholly inside, the usual case, are passed on uncut. An empty p also counts as inside and
  // returns here, so size() - 1 below cannot wrap around.
  bool all = true;
  for (const PointD& q : p) all &= q.x >= x0 && q.x <= x1 && q.y >= y0 && q.y <= y1;
  if (all) {
    pieces.push_back(p);
    if (closed && p.size() > 1) pieces.back().push_back(p.front());
    return;
  }
  std::vector<PointD> cur;
  size_t segs = closed ? p.size() : p.size() - 1;
  for (size_t i = 0; i < segs; ++i) {
    PointD a = p[i], b = p[(i + 1) % p.size()];
    double t0 = 0, t1 = 1, dx = b.x - a.x, dy = b.y - a.y;
    bool keep = true;
    // Narrows the visible part [t0, t1] of the segment by one box side. Negative q means entering,
    // which raises t0; positive q means leaving, which lowers t1; zero means parallel, kept if not
    // outside. For x from -5 to 15 and a box from 0 to 10, the sides give t0 = 5/20 = 0.25 and t1
    // = 15/20 = 0.75.
    auto test = [&](double q, double r) {
      if (q == 0) return r >= 0;
      double t = r / q;
      if (q < 0) {
        if (t > t1) return false;
        t0 = std::max(t0, t);
      } else {
        if (t < t0) return false;
        t1 = std::min(t1, t);
      }
      return true;
    };
    keep = test(-dx, a.x - x0) && test(dx, x1 - a.x) && test(-dy, a.y - y0) && test(dy, y1 - a.y);
    if (!keep) {
      if (!cur.empty()) pieces.push_back(std::move(cur));
      // A moved-from vector has no specified content, so it is emptied explicitly before being
      // used again.
      cur.clear();
      continue;
    }
    PointD s{a.x + dx * t0, a.y + dy * t0}, e{a.x + dx * t1, a.y + dy * t1};
    // A segment with t0 > 0 came in from outside, so it can't continue the previous piece and
    // begins a new one at its entry point.
    if (cur.empty() || t0 > 0) {
      if (!cur.empty()) pieces.push_back(std::move(cur));
      cur.assign(1, s);
    }
    cur.push_back(e);
    // The segment left the box, so the piece ends at the exit point.
    if (t1 < 1) {
      pieces.push_back(std::move(cur));
      cur.clear();
    }
  }
  if (!cur.empty()) pieces.push_back(std::move(cur));
}

struct SpanTarget {
  Surface surface;
  uint32_t colour;  // BGR
  int alpha;        // 0..255
  // One coverage byte per surface pixel, row after row at the surface's width, or null for no
  // clip.
  const uint8_t* clip;
};

// The pixel d with colour c laid over it at opacity a (1 .. 254), each
// channel rounded to the nearest of v / 255, two channels at a time.
inline uint32_t Mix(uint32_t d, uint32_t c, uint32_t a) {
  // Red and blue sit 16 bits apart. A channel's sum is at most 255 * 255 + 128 = 65153, which fits
  // in 16 bits, so nothing carries into its neighbour.
  uint32_t rb = (d & 0xFF00FFu) * (255 - a) + (c & 0xFF00FFu) * a + 0x800080u;
  // Adding v >> 8 before the final shift divides by 255 without a division. For d = 0, c = 255, a
  // = 128: 32640 + 128 = 32768, plus 128 is 32896, and >> 8 gives 128.
  rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
  uint32_t g = (d & 0xFF00u) * (255 - a) + (c & 0xFF00u) * a + 0x8000u;
  g = ((g + ((g >> 8) & 0xFF00u)) >> 8) & 0xFF00u;
  // The destination's top byte is kept; drawing changes the three colour channels alone.
  return (d & 0xFF000000u) | rb | g;
}

// The pixel d with the target's colour laid over it at coverage a, scaled
// by the target's alpha and the clip's coverage c of the pixel.
inline uint32_t Lay(const SpanTarget& t, uint32_t d, uint32_t a, const uint8_t* clip, int x) {
  if (t.alpha != 255 || clip) {
    // Each scaling rounds to nearest: coverage 128 at alpha 128 gives (16384 + 127) / 255 = 64,
    // and a clip byte of 255 then leaves 64 as it is.
    a = (a * static_cast<uint32_t>(t.alpha) + 127) / 255;
    if (clip) a = (a * clip[x] + 127) / 255;
  }
  // Opacities 0 and 255 are settled here because Mix is meant for the values between them.
  if (a == 0) return d;
  if (a == 255) return (d & 0xFF000000u) | t.colour;
  return Mix(d, t.colour, a);
}

// Blends a run of covered pixels of one row in the colour.
void BlendRun(void* user, int y, int x0, int count, const uint8_t* coverage) {
  auto* t = static_cast<SpanTarget*>(user);
  if (y < 0 || y >= t->surface.height) return;
  uint32_t* row = t->surface.Row(y);
  const uint8_t* clip = t->clip ? t->clip + static_cast<ptrdiff_t>(y) * t->surface.width : nullptr;
  // The run is cut to the surface's width, so callers may hand in runs that stick out on either
  // side.
  const int first = std::max(0, x0), end = std::min(t->surface.width, x0 + count);
  // Shifted so that coverage can be indexed by the surface's x; coverage[0] belongs to x0.
  const uint8_t* cov = coverage - x0;
  if (t->alpha == 255 && !clip) {
    const uint32_t c = t->colour;
    for (int x = first; x < end; ++x) {
      const uint32_t a = cov[x];
      if (a == 255) {
        // A run of whole pixels takes the colour outright.
        int e = x + 1;
        while (e < end && cov[e] == 255) ++e;
        for (; x < e; ++x) row[x] = (row[x] & 0xFF000000u) | c;
        // The inner loop stops at the first pixel after the run; stepping back offsets the outer
        // loop's increment so that pixel isn't skipped.
        --x;
      } else if (a != 0) {
        row[x] = Mix(row[x], c, a);
      }
    }
    return;
  }
  for (int x = first; x < end; ++x) row[x] = Lay(*t, row[x], cov[x], clip, x);
}

// Asks for the picture's cache lines of the box [left, right) x [top,
// bottom) ahead of their blending. Small shapes scattered over a large
// picture otherwise wait for each of their rows in turn; a large box is
// left to the hardware's own prefetching.
// (The compiler takes a prefetch for a statement without effect and drops
// the whole loop of them once inlined; on x86 the instruction is written
// out.)
inline void Prefetch(const uint32_t* p) {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("prefetcht0 %0" : : "m"(*p));
#else
  __builtin_prefetch(p, 0, 3);
#endif
}
inline void TouchBox(const Surface& surface, int top, int bottom, int left, int right) {
  constexpr int kLine = 16;  // pixels of a 64-byte line
  // Estimates the cache lines involved: 10 rows of 40 pixels make 10 * (2 + 2) = 40 and are
  // fetched, 100 rows of 64 make 100 * (4 + 2) = 600 and are not. The 64-bit product avoids
  // overflow on tall boxes.
  if (int64_t(bottom - top) * ((right - left) / kLine + 2) > 256) return;
  for (int y = top; y < bottom; ++y) {
    const uint32_t* row = surface.Row(y);
    for (int x = left & ~(kLine - 1); x < right; x += kLine) Prefetch(row + x);
    // Stepping goes by pixel index, not by address, so where a row doesn't start on a line
    // boundary the last pixel can fall in one more line.
    Prefetch(row + right - 1);
  }
}

// Pixel by pixel forms of BlendRun for CoverageRaster::SweepPixels: an
// opaque colour without clip, and any other.
struct OpaqueBlend {
  const Surface& surface;
  uint32_t colour;
  uint32_t* row = nullptr;
  void Touch(int top, int bottom, int left, int right) { TouchBox(surface, top, bottom, left, right); }
  void BeginRow(int y) { row = surface.Row(y); }
  // Unlike BlendRun this does no range checks: x and the row from BeginRow must lie inside the
  // surface, and BeginRow must come before the first pixel of a row.
  void Pixel(int x, uint32_t a) {
    if (a == 255)
      row[x] = (row[x] & 0xFF000000u) | colour;
    else if (a != 0)
      row[x] = Mix(row[x], colour, a);
  }
};

// Handles translucent colours and clip masks by sending each pixel through Lay. It holds a
// reference, so the SpanTarget has to live until the sweep is over.
struct SpanBlend {
  const SpanTarget& t;
  uint32_t* row = nullptr;
  const uint8_t* clip = nullptr;
  void Touch(int top, int bottom, int left, int right) { TouchBox(t.surface, top, bottom, left, right); }
  void BeginRow(int y) {
    row = t.surface.Row(y);
    clip = t.clip ? t.clip + static_cast<ptrdiff_t>(y) * t.surface.width : nullptr;
  }
  void Pixel(int x, uint32_t a) { row[x] = Lay(t, row[x], a, clip, x); }
};

// Sweeps the raster's first layer into the target's pixels.
void SweepInto(CoverageRaster& raster, bool evenOdd, SpanTarget& t) {
  bool swept;
  if (t.alpha == 255 && !t.clip) {
    OpaqueBlend blend{t.surface, t.colour};
    swept = raster.SweepPixels(evenOdd, blend);
  } else {
    SpanBlend blend{t};
    swept = raster.SweepPixels(evenOdd, blend);
  }
  // A false result is taken to mean that no pixel was drawn; the run-based sweep then does the
  // whole job, with BlendRun giving the same colours as the pixel forms.
  if (!swept) raster.Sweep(evenOdd, BlendRun, &t);
}

// A fill and the outline over it: each row blends the fill's coverage, then
// the outline's, as two runs one after the other would.
struct PairTarget {
  // Both parts must carry the same surface and clip, because the blending code reads those from
  // fill alone.
  SpanTarget fill, line;
};

void BlendPair(void* user, int y, int x0, int count, const uint8_t* first, const uint8_t* second) {
  auto* t = static_cast<PairTarget*>(user);
  if (y < 0 || y >= t->fill.surface.height) return;
  uint32_t* row = t->fill.surface.Row(y);
  const uint8_t* clip = t->fill.clip ? t->fill.clip + static_cast<ptrdiff_t>(y) * t->fill.surface.width : nullptr;
  const int begin = std::max(0, x0), end = std::min(t->fill.surface.width, x0 + count);
  const uint8_t* a = first - x0;
  const uint8_t* b = second - x0;
  // Valid only for equal colours: laying c over c gives c again, so one full coverage decides the
  // pixel whatever the other one is.
  if (!clip && t->fill.alpha == 255 && t->line.alpha == 255 && t->fill.colour == t->line.colour) {
    // One opaque colour: a whole pixel of either takes it outright.
    const uint32_t c = t->fill.colour;
    for (int x = begin; x < end; ++x) {
      const uint32_t ca = a[x], cb = b[x];
      if (ca == 255 || cb == 255) {
        row[x] = (row[x] & 0xFF000000u) | c;
        continue;
      }
      uint32_t d = row[x];
      if (ca) d = Mix(d, c, ca);
      if (cb) d = Mix(d, c, cb);
      row[x] = d;
    }
    return;
  }
  // The inner Lay puts the fill down and the outer one the outline over it; swapping them would
  // let the fill cover the line.
  for (int x = begin; x < end; ++x) row[x] = Lay(t->line, Lay(t->fill, row[x], a[x], clip, x), b[x], clip, x);
}

// Pixel by pixel forms of BlendPair for CoverageRaster::SweepPairPixels:
// fill and outline of one opaque colour without clip, and any other.
struct OpaquePairBlend {
  const Surface& surface;
  uint32_t colour;
  uint32_t* row = nullptr;
  void Touch(int top, int bottom, int left, int right) { TouchBox(surface, top, bottom, left, right); }
  void BeginRow(int y) { row = surface.Row(y); }
  void Pixel(int x, uint32_t ca, uint32_t cb) {
    if (ca == 255 || cb == 255) {
      row[x] = (row[x] & 0xFF000000u) | colour;
      return;
    }
    // The pixel is read and written once for both layers, which is the gain over two separate
    // sweeps.
    uint32_t d = row[x];
    if (ca) d = Mix(d, colour, ca);
    if (cb) d = Mix(d, colour, cb);
    row[x] = d;
  }
};

// The general pair form, used when a clip, a translucent part or two different colours rule out
// the single-colour shortcut.
struct PairBlend {
  const PairTarget& t;
  uint32_t* row = nullptr;
  const uint8_t* clip = nullptr;
  void Touch(int top, int bottom, int left, int right) { TouchBox(t.fill.surface, top, bottom, left, right); }
  void BeginRow(int y) {
    row = t.fill.surface.Row(y);
    clip = t.fill.clip ? t.fill.clip + static_cast<ptrdiff_t>(y) * t.fill.surface.width : nullptr;
  }
  void Pixel(int x, uint32_t ca, uint32_t cb) { row[x] = Lay(t.line, Lay(t.fill, row[x], ca, clip, x), cb, clip, x); }
};

}  // namespace

// Fills figures already in world-transformed coordinates; callers apply the matrix, and the device
// origin is added here. A fully transparent colour returns at once.
Status Graphics::Render(const std::vector<Path::Figure>& figures, bool evenOdd, ARGB colour) {
  int alpha = static_cast<int>(colour >> 24);
  if (alpha == 0) return Ok;
  SpanTarget t{surface_, colour & 0xFFFFFF, alpha, clip_.empty() ? nullptr : clip_.data()};
  Place();
  if (!aa_) {
    // Aliased fill: pixel-centre rule, blended.
    std::vector<PointD> pts;
    std::vector<int> counts;
    for (const Path::Figure& f : figures) {
      // Fewer than three points enclose no area. A figure with an infinite or NaN coordinate is
      // left out whole, while the others are still filled.
      if (f.points.size() < 3) continue;
      bool finite = true;
      for (const PointD& p : f.points) finite &= std::isfinite(p.x) && std::isfinite(p.y);
      if (!finite) continue;
      for (const PointD& p : f.points) pts.push_back({p.x + origin_.x, p.y + origin_.y});
      counts.push_back(static_cast<int>(f.points.size()));
    }
    if (counts.empty()) return Ok;
    Painter p;
    // The shape is first marked in a scratch picture of the surface's size, so a pixel inside
    // several figures is still blended just once and a translucent colour doesn't build up.
    std::vector<uint32_t> area(static_cast<size_t>(surface_.width) * surface_.height, 0);
    p.surface = {reinterpret_cast<uint8_t*>(area.data()), surface_.width, surface_.height,
                 static_cast<ptrdiff_t>(surface_.width) * 4};
    p.pixel = 255;
    p.clipRight = surface_.width;
    p.clipBottom = surface_.height;
    // The mask is limited to the context's clip rectangle here, since this branch doesn't go
    // through BeginRaster.
    if (const DcObject* dc = dc_ ? FindDc(dc_) : nullptr; dc && dc->st.hasClip) {
      p.clipLeft = std::max(p.clipLeft, dc->st.clip.left);
      p.clipTop = std::max(p.clipTop, dc->st.clip.top);
      p.clipRight = std::min(p.clipRight, dc->st.clip.right);
      p.clipBottom = std::min(p.clipBottom, dc->st.clip.bottom);
    }
    FillPolygons(p, pts.data(), counts.data(), static_cast<int>(counts.size()), evenOdd ? kAlternate : kWinding);
    // BlendRun expects coverage bytes. Marked pixels are handed over one at a time with full
    // coverage, leaving alpha and clip mask to Lay.
    std::vector<uint8_t> full(static_cast<size_t>(surface_.width), 255);
    for (int y = 0; y < surface_.height; ++y)
      for (int x = 0; x < surface_.width; ++x)
        if (area[static_cast<size_t>(y) * surface_.width + x]) BlendRun(&t, y, x, 1, full.data());
    return Ok;
  }
  BeginRaster();
  for (const Path::Figure& f : figures)
    raster_.AddPolygon(f.points.data(), static_cast<int>(f.points.size()), kPixelCentre + origin_.x,
                       kPixelCentre + origin_.y);
  SweepInto(raster_, evenOdd, t);
  return Ok;
}

void Graphics::SetClip(const Path* path) {
  // The old mask must go before Render runs below, or the new shape would be cut by it. A null
  // path stops here and so removes clipping.
  clip_.clear();
  if (!path) return;
  Path p = *path;
  // The path is transformed now and stored as pixels, so later changes to world_ don't move the
  // clip.
  p.Transform(world_);
  std::vector<uint32_t> area(static_cast<size_t>(surface_.width) * surface_.height, 0);
  Surface saved = surface_;
  // Render draws to surface_, so it is pointed at the zeroed scratch picture for one call and then
  // restored.
  surface_ = {reinterpret_cast<uint8_t*>(area.data()), saved.width, saved.height, static_cast<ptrdiff_t>(saved.width) * 4};
  // Opaque white over zero leaves the coverage itself in the low byte: coverage 128 yields 128, as
  // in Mix. The viewport origin and the context's clip rectangle of this moment go into the mask
  // too.
  Render(p.Figures(), p.Mode() == FillModeAlternate, 0xFFFFFFFF);
  surface_ = saved;
  clip_.resize(area.size());
  for (size_t i = 0; i < area.size(); ++i) clip_[i] = static_cast<uint8_t>(area[i] & 0xFF);
  // An empty clip_ means no clip, so a surface without pixels gets one dummy byte to keep the two
  // states apart.
  if (clip_.empty()) clip_.push_back(0);
}

Status Graphics::FillPath(ARGB colour, const Path& path) {
  // Without a transform the path is used directly, which saves copying its points.
  if (world_.IsIdentity()) return Render(path.Figures(), path.Mode() == FillModeAlternate, colour);
  Path p = path;
  p.Transform(world_);
  return Render(p.Figures(), p.Mode() == FillModeAlternate, colour);
}

// Returns false when there is nothing to stroke, and *status says why: InvalidParameter for a bad
// width, Ok for a transparent pen. Callers can therefore return the status as it is.
bool Graphics::PenStyle(const Pen& pen, StrokeStyle* style, Status* status) const {
  *status = Ok;
  if (!(pen.width >= 0) || !std::isfinite(pen.width)) {
    *status = InvalidParameter;
    return false;
  }
  // The root of the determinant is the mean scale: Scale(2, 8) widens lines by 4 in all
  // directions. The pen keeps a uniform width instead of being stretched with the shape.
  const double scale = std::sqrt(std::fabs(world_.m11 * world_.m22 - world_.m12 * world_.m21));
  style->width = std::max(pen.width * scale, 1.0);  // a zero-width pen draws one pixel wide
  if ((pen.colour >> 24) == 0) return false;
  // One cap serves both ends of a line, and a round one at either end wins.
  style->cap = pen.startCap == LineCapRound || pen.endCap == LineCapRound ? kCapRound
               : pen.startCap == LineCapSquare                            ? kCapSquare
                                                                          : kCapFlat;
  style->join = pen.join == LineJoinRound ? kJoinRound : pen.join == LineJoinBevel ? kJoinBevel : kJoinMiter;
  style->miterLimit = 10;
  return true;
}

void Graphics::AddStroke(const Pen& pen, const StrokeStyle& style, const PointD* pts, int count, bool closed) {
  if (count <= 0) return;
  const double width = style.width;
  // The margin pushes the ends made by cutting, with their caps, out of sight beyond the picture's
  // edge. A pen 3 wide gives 64 + 6 = 70 pixels.
  const double margin = 64 + width * 2;
  // The picture's box in the coordinates before the device origin.
  const double x0 = -margin - origin_.x, y0 = -margin - origin_.y;
  const double x1 = surface_.width + margin - origin_.x, y1 = surface_.height + margin - origin_.y;
  auto stroke = [&](const PointD* piece, size_t n, bool shut) {
    // A line that ends exactly where it began is treated as closed, so it gets a join there and
    // not two caps. More than two points are needed, since there and back along one segment is no
    // loop.
    shut = shut || (n > 2 && piece[0].x == piece[n - 1].x && piece[0].y == piece[n - 1].y);
    StrokeOutline(raster_, piece, static_cast<int>(n), shut, style, kPixelCentre + origin_.x,
                  kPixelCentre + origin_.y, strokePoints_);
  };
  bool finite = true, inside = true;
  for (int i = 0; i < count; ++i) {
    const PointD& q = pts[i];
    finite &= std::isfinite(q.x) && std::isfinite(q.y);
    inside &= q.x >= x0 && q.x <= x1 && q.y >= y0 && q.y <= y1;
  }
  // One infinite or NaN coordinate drops the whole stroke; neither dash splitting nor clipping
  // could work with it.
  if (!finite) return;
  if (inside && pen.dashes.empty()) {
    stroke(pts, static_cast<size_t>(count), closed);
    return;
  }
  // Dashes, or far outside the picture: the drawn pieces within reach of it.
  std::vector<std::vector<PointD>> raw;
  if (!pen.dashes.empty()) {
    std::vector<double> d;
    // Dash lengths count in pen widths: 3 and 1 with a pen 2 wide become 6 and 2 pixels. Negative
    // entries turn into 0.
    for (double v : pen.dashes) d.push_back(std::max(v, 0.0) * width);
    SplitDashes(pts, count, closed, d, raw);
  } else {
    raw.emplace_back(pts, pts + count);
    // Clipping gets open lines, so the closing segment is written out by repeating the first
    // point. If the loop comes through uncut, stroke sees equal ends and closes it again.
    if (closed && count > 1) raw.back().push_back(pts[0]);
  }
  std::vector<std::vector<PointD>> pieces;
  for (auto& r : raw) ClipPolyline(r, false, x0, y0, x1, y1, pieces);
  for (const auto& piece : pieces) stroke(piece.data(), piece.size(), false);
}

Status Graphics::DrawPath(const Pen& pen, const Path& path) {
  Path moved;
  if (!world_.IsIdentity()) {
    moved = path;
    moved.Transform(world_);
  }
  // The path is copied only when a transform has to be applied; moved stays empty otherwise.
  const Path& p = world_.IsIdentity() ? path : moved;
  StrokeStyle style;
  Status status = Ok;
  if (!PenStyle(pen, &style, &status)) return status;
  // AddStroke reads origin_ and writes to raster_, so both calls have to come before the figures.
  Place();
  BeginRaster();
  for (const Path::Figure& f : p.Figures())
    AddStroke(pen, style, f.points.data(), static_cast<int>(f.points.size()), f.closed);
  SpanTarget t{surface_, pen.colour & 0xFFFFFF, static_cast<int>(pen.colour >> 24), clip_.empty() ? nullptr : clip_.data()};
  // All figures are gathered before this one sweep, so crossing lines of a translucent pen don't
  // darken twice. The non-zero rule keeps overlapping parts of a stroke from cancelling out.
  SweepInto(raster_, false, t);
  return Ok;
}

Status Graphics::StrokeFigure(const Pen& pen, const PointD* pts, int count) {
  StrokeStyle style;
  Status status = Ok;
  if (!PenStyle(pen, &style, &status)) return status;
  Place();
  BeginRaster();
  // pts may be points_ itself, already transformed. Outline scratch space goes to strokePoints_,
  // so the input isn't overwritten while it is read.
  AddStroke(pen, style, pts, count, false);
  SpanTarget t{surface_, pen.colour & 0xFFFFFF, static_cast<int>(pen.colour >> 24), clip_.empty() ? nullptr : clip_.data()};
  SweepInto(raster_, false, t);
  return Ok;
}

Status Graphics::DrawLines(const Pen& pen, const PointD* pts, int count) {
  if (!pts || count < 2) return InvalidParameter;
  if (world_.IsIdentity()) return StrokeFigure(pen, pts, count);
  // The member buffer keeps its capacity between calls, so repeated polylines seldom allocate.
  points_.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) points_[i] = world_.Apply(pts[i]);
  return StrokeFigure(pen, points_.data(), count);
}

Status Graphics::DrawLinesI(const Pen& pen, const POINT* pts, int count) {
  if (!pts || count < 2) return InvalidParameter;
  points_.resize(static_cast<size_t>(count));
  const bool identity = world_.IsIdentity();
  for (int i = 0; i < count; ++i) {
    const PointD q{double(pts[i].x), double(pts[i].y)};
    // Converts and transforms in one pass; StrokeFigure must not apply world_ a second time.
    points_[i] = identity ? q : world_.Apply(q);
  }
  return StrokeFigure(pen, points_.data(), count);
}

// Fills several polygons and outlines them in one sweep where possible. pts holds the parts one
// after another with counts giving their lengths. No input counts as nothing to draw and returns
// Ok.
Status Graphics::FillPolygonsI(ARGB colour, const Pen* outline, const POINT* pts, const int32_t* counts, int parts,
                               FillMode mode) {
  if (!pts || !counts || parts <= 0) return Ok;
  StrokeStyle style;
  Status status = Ok;
  const bool stroked = outline && PenStyle(*outline, &style, &status);
  // The single sweep works for antialiased drawing without a transform. A bad pen also comes this
  // way: the fill is still drawn and DrawPath then reports the error.
  if (!aa_ || !world_.IsIdentity() || (outline && status != Ok)) {
    // Figure by figure, as a path.
    Path path(mode);
    const POINT* p = pts;
    for (int i = 0; i < parts; ++i) {
      const int n = counts[i];
      // A part without points is skipped and p stays put, so the next part begins at the same
      // point.
      if (n <= 0) continue;
      path.StartFigure();
      path.AddLinesI(p, n);
      path.CloseFigure();
      p += n;
    }
    const Status filled = FillPath(colour, path);
    const Status drawn = outline ? DrawPath(*outline, path) : Ok;
    // An error from the outline takes precedence, even though the fill may already be in the
    // picture.
    return drawn != Ok ? drawn : filled;
  }
  const bool filled = (colour >> 24) != 0;
  if (!filled && !stroked) return Ok;
  Place();
  BeginRaster();
  const POINT* p = pts;
  for (int i = 0; i < parts; ++i) {
    const int n = counts[i];
    if (n <= 0) continue;
    points_.resize(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) points_[k] = {double(p[k].x), double(p[k].y)};
    if (filled) {
      // Fill and outline gather in separate layers, 0 and 1, because they differ in colour and
      // fill rule. The layer must be set again in each round, as the stroke of the previous part
      // left it at 1.
      raster_.SetLayer(0);
      raster_.AddPolygon(points_.data(), n, kPixelCentre + origin_.x, kPixelCentre + origin_.y);
    }
    if (stroked) {
      raster_.SetLayer(1);
      AddStroke(*outline, style, points_.data(), n, true);
    }
    p += n;
  }
  const uint8_t* clip = clip_.empty() ? nullptr : clip_.data();
  // A missing outline gets alpha 0, which Lay turns into coverage 0, so the second layer leaves
  // pixels alone. A transparent fill drops out the same way.
  PairTarget t{{surface_, colour & 0xFFFFFF, static_cast<int>(colour >> 24), clip},
               {surface_, stroked ? outline->colour & 0xFFFFFF : 0, stroked ? static_cast<int>(outline->colour >> 24) : 0, clip}};
  const bool evenOdd = mode == FillModeAlternate;
  bool swept;
  if (!clip && t.fill.alpha == 255 && t.line.alpha == 255 && t.fill.colour == t.line.colour) {
    OpaquePairBlend blend{surface_, t.fill.colour};
    // The path's fill rule applies to the first layer alone; the outline is swept non-zero, as in
    // DrawPath.
    swept = raster_.SweepPairPixels(evenOdd, false, blend);
  } else {
    PairBlend blend{t};
    swept = raster_.SweepPairPixels(evenOdd, false, blend);
  }
  if (!swept) raster_.SweepPair(evenOdd, false, BlendPair, &t);
  return Ok;
}

Status Graphics::FillEllipse(ARGB colour, double x, double y, double w, double h) {
  Path p;
  p.AddEllipse(x, y, w, h);
  return FillPath(colour, p);
}

Status Graphics::DrawEllipse(const Pen& pen, double x, double y, double w, double h) {
  Path p;
  p.AddEllipse(x, y, w, h);
  return DrawPath(pen, p);
}

Status Graphics::DrawArc(const Pen& pen, double x, double y, double w, double h, double start, double sweep) {
  Path p;
  p.AddArc(x, y, w, h, start, sweep);
  return DrawPath(pen, p);
}

Status Graphics::FillPie(ARGB colour, double x, double y, double w, double h, double start, double sweep) {
  Path p;
  p.AddPie(x, y, w, h, start, sweep);
  return FillPath(colour, p);
}

// The distance AddString adds to origin.y to reach the baseline. A caller can subtract it to place
// text by baseline; 0 comes back if the font can't be opened.
double CellAscent(const Font& font) {
  std::lock_guard<std::recursive_mutex> lock(FontLock());
  Face f;
  return OpenSized(font, &f) ? f.ascent : 0;
}

// The width is the run's advance plus a third of the em, the sixth AddString leaves at a side
// counted twice. At size 12 an advance of 40 measures 44, and empty text measures 4. The height is
// the face's line height whatever the text. On failure neither output is written.
Status Graphics::MeasureString(const char16_t* text, int length, const Font& font, double* width, double* height) {
  if (!text || length < 0 || !width || !height) return InvalidParameter;
  std::lock_guard<std::recursive_mutex> lock(FontLock());
  Face f;
  if (!OpenSized(font, &f)) return GenericError;
  *width = RunAdvance(f.face, text, length, (font.style & FontStyleBold) != 0) + font.size / 3;
  *height = f.face->size->metrics.height / 64.0;
  return Ok;
}

Status Graphics::DrawString(const char16_t* text, int length, const Font& font, PointD origin,
                            const StringFormat& format, ARGB colour) {
  Path p;
  Status s = p.AddString(text, length, font, origin, format);
  if (s != Ok) return s;
  // Text is filled as ordinary figures, so the world matrix, the clip mask and the antialiasing
  // setting apply to it as to shapes.
  return FillPath(colour, p);
}


namespace {

// A source pixel through the attributes: the colour key makes it fully
// transparent, the colour matrix maps its channels.
uint32_t Attributed(uint32_t p, const ImageAttributes* a) {
  if (!a) return p;
  if (a->hasKey) {
    bool in = true;
    // Compares blue, green and red in turn, both bounds included, and ignores alpha. With a key
    // from 0xF0F0F0 to 0xFFFFFF, 0xF8FFF0 is cleared but 0xF8EFF0 stays, its green being too low.
    for (int sh = 0; sh < 24 && in; sh += 8) {
      const uint32_t v = (p >> sh) & 0xFF;
      in = v >= ((a->keyLow >> sh) & 0xFF) && v <= ((a->keyHigh >> sh) & 0xFF);
    }
    if (in) return 0;
  }
  if (a->hasMatrix) {
    // Channels in matrix order: red, green, blue, alpha.
    const double in[5] = {((p >> 16) & 0xFF) / 255.0, ((p >> 8) & 0xFF) / 255.0, (p & 0xFF) / 255.0,
                          ((p >> 24) & 0xFF) / 255.0, 1.0};
    int out[4];
    for (int j = 0; j < 4; ++j) {
      double v = 0;
      for (int k = 0; k < 5; ++k) v += in[k] * a->matrix[k][j];
      // Results are clamped before rounding, so a strong matrix saturates instead of wrapping. An
      // entry of 0.5 at [3][3] turns alpha 255 into 128. The fifth input is fixed at 1, so the
      // last row adds constants.
      out[j] = static_cast<int>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5);
    }
    p = static_cast<uint32_t>(out[3]) << 24 | static_cast<uint32_t>(out[0]) << 16 | static_cast<uint32_t>(out[1]) << 8 |
        static_cast<uint32_t>(out[2]);
  }
  return p;
}

inline uint32_t BlendOver(uint32_t d, const int acc[4], int a) {
  uint32_t out = d & 0xFF000000u;
  for (int ch = 0; ch < 3; ++ch) {
    const int dc = (d >> (8 * ch)) & 0xFF;
    // acc runs blue, green, red, in the order of the shifts, and isn't multiplied by alpha
    // beforehand. From 100 towards 200 at a = 128 gives 100 + 12800 / 255 = 150. With a in 0..255
    // the result stays between both values, so no channel overflows.
    out |= static_cast<uint32_t>(dc + (acc[ch] - dc) * a / 255) << (8 * ch);
  }
  return out;
}

// Two pixels mixed channel by channel, the second by w / 256 (0..256),
// rounded; two channels at a time.
inline uint32_t Lerp(uint32_t x, uint32_t y, int w) {
  // The weights add up to 256, so a channel's sum is at most 255 * 256 + 128 = 65408 and stays
  // within its 16 bits. Mixing 0 and 255 at w = 128 gives 32768 >> 8 = 128; w = 0 and w = 256
  // return x and y unchanged.
  const uint32_t v = static_cast<uint32_t>(256 - w), u = static_cast<uint32_t>(w);
  const uint32_t rb = (((x & 0xFF00FFu) * v + (y & 0xFF00FFu) * u + 0x800080u) >> 8) & 0xFF00FFu;
  const uint32_t ag = ((((x >> 8) & 0xFF00FFu) * v + ((y >> 8) & 0xFF00FFu) * u + 0x800080u) >> 8) & 0xFF00FFu;
  return rb | ag << 8;
}

// One axis of an axis-aligned image drawing: for each device position, the
// two source indices and the weight of the second in 1/256, or a negative
// first index where the position lies beyond the image.
struct AxisSample {
  int first, second, weight;
};
// scale and extent must not be zero, as both divide. A range with to below from gives an empty
// table.
void SampleAxis(int from, int to, double scale, double offset, double origin, double extent, int size,
                std::vector<AxisSample>& out) {
  out.resize(static_cast<size_t>(std::max(0, to - from)));
  for (int p = from; p < to; ++p) {
    // Takes the centre of the device pixel back to coordinates before the transform.
    const double l = (p + 0.5 - offset) / scale;
    // Shifts to a scale where whole numbers are centres of source pixels. Stretching 2 pixels over
    // 4: p = 0 gives -0.25 and p = 1 gives 0.25, so the latter takes pixel 0 with pixel 1 weighted
    // 64 / 256.
    const double u = (l - origin) / extent * size - 0.5;
    AxisSample& s = out[static_cast<size_t>(p - from)];
    if (u < -0.5 || u > size - 0.5) {
      s = {-1, -1, 0};
      continue;
    }
    const int ui = static_cast<int>(std::floor(u));
    // At the borders both indices fall on the same edge pixel, so the edge colour is repeated
    // rather than mixed with something outside. At u = -0.25 both are 0 and the weight of 192 has
    // no effect.
    s.first = std::clamp(ui, 0, size - 1);
    s.second = std::clamp(ui + 1, 0, size - 1);
    s.weight = static_cast<int>(std::lround((u - ui) * 256));
  }
}

}  // namespace

Status Graphics::DrawImage(const Bitmap& image, double x, double y, double w, double h) {
  return DrawImage(image, x, y, w, h, nullptr);
}

Status Graphics::DrawImage(const Bitmap& image, double x, double y, double w, double h, const ImageAttributes* attr) {
  if (!image.Bits() || image.Width() <= 0 || !(w > 0) || !(h > 0) || !std::isfinite(x) || !std::isfinite(y))
    return InvalidParameter;
  // Attributes that change nothing are dropped here, which spares the call for each pixel in the
  // first two loops below.
  if (attr && !attr->hasKey && !attr->hasMatrix) attr = nullptr;
  // Inverse mapping of each covered device pixel into the image, bilinear.
  Place();
  // The device origin is folded into a copy of the matrix, so the mapping below leads straight to
  // surface pixels while world_ stays as set.
  Matrix m = world_;
  m.dx += origin_.x;
  m.dy += origin_.y;
  double det = m.m11 * m.m22 - m.m12 * m.m21;
  // A matrix that flattens the image to a line can't be inverted, and the general loop divides by
  // det.
  if (std::fabs(det) < 1e-12) return InvalidParameter;
  PointD c[4] = {m.Apply({x, y}), m.Apply({x + w, y}), m.Apply({x + w, y + h}), m.Apply({x, y + h})};
  double minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
  for (auto& q : c) minX = std::min(minX, q.x), maxX = std::max(maxX, q.x), minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
  // The bounding box is cut to the surface while still in double, so far-off coordinates don't
  // overflow the conversion. An image wholly outside leaves an empty range and the loops do
  // nothing.
  int x0 = static_cast<int>(std::max(0.0, std::floor(minX))), x1 = static_cast<int>(std::min<double>(surface_.width, std::ceil(maxX)));
  int y0 = static_cast<int>(std::max(0.0, std::floor(minY))), y1 = static_cast<int>(std::min<double>(surface_.height, std::ceil(maxY)));
  const int iw = image.Width(), ih = image.Height();
  const uint32_t* bits = image.Bits();
  const double ox = x * m.m11 + m.dx, oy = y * m.m22 + m.dy;
  // Plain copying needs no transform beyond a shift, the image's own size and a whole-pixel
  // position. At a fractional position neighbouring pixels have to be mixed.
  if (m.m12 == 0 && m.m21 == 0 && m.m11 == 1 && m.m22 == 1 && w == iw && h == ih && ox == std::floor(ox) &&
      oy == std::floor(oy) && std::fabs(ox) < 1e9 && std::fabs(oy) < 1e9) {
    // At natural size on whole pixels every pixel is its source pixel.
    const int left = static_cast<int>(ox), topRow = static_cast<int>(oy);
    for (int py = y0; py < y1; ++py) {
      const int sy = py - topRow;
      if (sy < 0 || sy >= ih) continue;
      uint32_t* row = surface_.Row(py);
      const uint32_t* src = bits + static_cast<size_t>(sy) * iw;
      const uint8_t* clip = clip_.empty() ? nullptr : &clip_[static_cast<size_t>(py) * surface_.width];
      // Columns are limited to both the visible box and the image, so src[px - left] stays within
      // the source row.
      const int from = std::max(x0, left), to = static_cast<int>(std::min<int64_t>(x1, int64_t{left} + iw));
      for (int px = from; px < to; ++px) {
        const uint32_t p = attr ? Attributed(src[px - left], attr) : src[px - left];
        int a = static_cast<int>(p >> 24);
        if (clip) a = a * clip[px] / 255;
        if (a == 255) {
          row[px] = (row[px] & 0xFF000000u) | (p & 0xFFFFFFu);
        } else if (a > 0) {
          const int acc[4] = {static_cast<int>(p & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                              static_cast<int>((p >> 16) & 0xFF), a};
          row[px] = BlendOver(row[px], acc, a);
        }
      }
    }
    return Ok;
  }
  // Mirrored images have a negative factor and take the general loop, as do rotated and sheared
  // ones.
  if (m.m12 == 0 && m.m21 == 0 && m.m11 > 0 && m.m22 > 0) {
    // Axis-aligned: the weights of each column and row once, in 1/256.
    std::vector<AxisSample> cols, rows;
    SampleAxis(x0, x1, m.m11, m.dx, x, w, iw, cols);
    SampleAxis(y0, y1, m.m22, m.dy, y, h, ih, rows);
    for (int py = y0; py < y1; ++py) {
      const AxisSample& r = rows[static_cast<size_t>(py - y0)];
      if (r.first < 0) continue;
      uint32_t* row = surface_.Row(py);
      const uint32_t* top = bits + static_cast<size_t>(r.first) * iw;
      const uint32_t* bottom = bits + static_cast<size_t>(r.second) * iw;
      const uint8_t* clip = clip_.empty() ? nullptr : &clip_[static_cast<size_t>(py) * surface_.width];
      for (int px = x0; px < x1; ++px) {
        const AxisSample& s = cols[static_cast<size_t>(px - x0)];
        if (s.first < 0) continue;
        uint32_t q[4] = {top[s.first], top[s.second], bottom[s.first], bottom[s.second]};
        // The attributes go on before mixing: mixed first, colours near a keyed area would fall
        // outside the key's range and leave a fringe.
        if (attr)
          for (uint32_t& v : q) v = Attributed(v, attr);
        // Mixes along x in both source rows, then the two results along y.
        const uint32_t p = Lerp(Lerp(q[0], q[1], s.weight), Lerp(q[2], q[3], s.weight), r.weight);
        int a = static_cast<int>(p >> 24);
        if (clip) a = a * clip[px] / 255;
        if (a <= 0) continue;
        if (a == 255) {
          row[px] = (row[px] & 0xFF000000u) | (p & 0xFFFFFFu);
          continue;
        }
        const int acc[4] = {static_cast<int>(p & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                            static_cast<int>((p >> 16) & 0xFF), a};
        row[px] = BlendOver(row[px], acc, a);
      }
    }
    return Ok;
  }
  for (int py = y0; py < y1; ++py) {
    uint32_t* row = surface_.Row(py);
    for (int px = x0; px < x1; ++px) {
      double dx = px + 0.5 - m.dx, dy = py + 0.5 - m.dy;
      // Applies the inverse matrix: the adjugate of the 2x2 part divided by its determinant.
      double lx = (dx * m.m22 - dy * m.m21) / det, ly = (dy * m.m11 - dx * m.m12) / det;
      double u = (lx - x) / w * iw - 0.5, v = (ly - y) / h * ih - 0.5;
      // The image reaches half a pixel beyond the centres of its outer pixels; what maps further
      // out is not drawn, so corners of the bounding box stay untouched.
      if (u < -0.5 || v < -0.5 || u > iw - 0.5 || v > ih - 0.5) continue;
      int ui = static_cast<int>(std::floor(u)), vi = static_cast<int>(std::floor(v));
      double fu = u - ui, fv = v - vi;
      double sum[4] = {0, 0, 0, 0};
      for (int k = 0; k < 4; ++k) {
        // Bit 0 of k chooses the column and bit 1 the row of the four neighbours, clamped so that
        // edge pixels repeat.
        int sx = std::clamp(ui + (k & 1), 0, iw - 1), sy = std::clamp(vi + (k >> 1), 0, ih - 1);
        // The four weights add up to 1: with fu = 0.25 and fv = 0.5 they are 0.375, 0.125, 0.375
        // and 0.125.
        double wgt = ((k & 1) ? fu : 1 - fu) * ((k >> 1) ? fv : 1 - fv);
        uint32_t src = Attributed(bits[static_cast<size_t>(sy) * iw + sx], attr);
        for (int ch = 0; ch < 4; ++ch) sum[ch] += wgt * ((src >> (8 * ch)) & 0xFF);
      }
      int acc[4];
      for (int ch = 0; ch < 4; ++ch) acc[ch] = static_cast<int>(sum[ch] + 0.5);
      int a = acc[3];
      if (!clip_.empty()) a = a * clip_[static_cast<size_t>(py) * surface_.width + px] / 255;
      if (a <= 0) continue;
      row[px] = BlendOver(row[px], acc, a);
    }
  }
  return Ok;
}

// Scales an image into a new bitmap with the sampling DrawImage uses for unrotated images. The
// result, alpha included, is stored as it is and not blended over anything. Bad sizes or an empty
// source give null.
std::unique_ptr<Bitmap> Bitmap::Resampled(const Bitmap& image, int width, int height, const ImageAttributes* a) {
  if (!image.Bits() || image.Width() <= 0 || width <= 0 || height <= 0 || width > kMaxImageSide ||
      height > kMaxImageSide)
    return nullptr;
  if (a && !a->hasKey && !a->hasMatrix) a = nullptr;
  auto out = std::make_unique<Bitmap>(width, height);
  const int iw = image.Width(), ih = image.Height();
  std::vector<AxisSample> cols, rows;
  // With scale 1 and offset 0 the target's own pixels serve as device positions and its whole
  // width spans the source. Two source pixels are mixed per axis even when shrinking: from 8 to 2,
  // the first position is 1.5, half of pixel 1 and half of pixel 2.
  SampleAxis(0, width, 1.0, 0.0, 0.0, width, iw, cols);
  SampleAxis(0, height, 1.0, 0.0, 0.0, height, ih, rows);
  for (int py = 0; py < height; ++py) {
    const AxisSample& r = rows[static_cast<size_t>(py)];
    uint32_t* row = out->Bits() + static_cast<size_t>(py) * width;
    if (r.first < 0) continue;
    const uint32_t* top = image.Bits() + static_cast<size_t>(r.first) * iw;
    const uint32_t* bottom = image.Bits() + static_cast<size_t>(r.second) * iw;
    for (int px = 0; px < width; ++px) {
      const AxisSample& s = cols[static_cast<size_t>(px)];
      if (s.first < 0) continue;
      uint32_t q[4] = {top[s.first], top[s.second], bottom[s.first], bottom[s.second]};
      if (a)
        for (uint32_t& v : q) v = Attributed(v, a);
      row[px] = Lerp(Lerp(q[0], q[1], s.weight), Lerp(q[2], q[3], s.weight), r.weight);
    }
  }
  return out;
}

void ImageAttributes::SetColorMatrix(const float (&m)[5][5]) {
  hasMatrix = true;
  // The parameter is a reference to a 5 by 5 float array, so another shape doesn't compile and the
  // copied size is that of the member.
  std::memcpy(matrix, m, sizeof matrix);
}

void ImageAttributes::ResetColorMatrix() {
  // Clearing the flag is what turns the matrix off; the identity written below keeps the stored
  // values neutral. With no colour key set, DrawImage then ignores the attributes altogether.
  hasMatrix = false;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) matrix[i][j] = i == j ? 1.0f : 0.0f;
}


}  // namespace kst::gdiplus
