// Text on device contexts: a font request becomes a FreeType face sized in
// device pixels, turned by its escapement and stretched by its width; runs
// are drawn glyph by glyph with integer advances, each pair of neighbours
// moved by the face's kerning (whole pixels at the request's size), and
// every glyph's origin on a whole device pixel, as the platform does.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/kst_font.h"
#include "platform/kst_font_face.h"
#include "platform/kst_gdi_internal.h"
#include "platform/kst_text.h"

#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

namespace kst {

// A rendered glyph: coverage rows and its place relative to the pen's
// whole pixel.
struct CachedGlyph {
  std::vector<unsigned char> coverage;  // rows x width, 0..255
  int left = 0, top = 0, width = 0, rows = 0;
};

// A font request made real: a FreeType face shared by every request of the
// same face name and slant (sized again whenever another request used it
// last), the request's metrics, and caches of its advances and rendered
// glyphs. Requests with equal LOGFONTW fields share one FontFace.
struct FontFace {
  FT_Face face = nullptr;
  bool ownsFace = false;
  FT_F26Dot6 charSize = 0;  // the em size the face is set to for this request
  int ascent = 0, descent = 0, internalLeading = 0, externalLeading = 0, averageWidth = 0, maxWidth = 0;
  double scaleX = 1;     // horizontal stretch from the requested width
  double angle = 0;      // radians, counter-clockwise
  bool bold = false, mono = false;
  double underlinePos = 0, underlineThick = 1;
  int users = 0;          // font objects that hold it
  uint64_t lastUse = 0;
  bool kerns = false;       // the face has a kerning table
  std::unordered_map<char16_t, int> advances;
  std::unordered_map<uint32_t, int> kerning;  // (left << 16 | right) -> pixels
  std::unordered_map<uint64_t, CachedGlyph> glyphs;
  ~FontFace() {
    if (face && ownsFace) FT_Done_Face(face);
  }
};

namespace {

constexpr size_t kMaxSharedFaces = 32, kMaxFontFaces = 64, kMaxGlyphs = 4096;

struct SharedFace {
  std::string name;
  bool italic;
  FT_Face face;
  const FontFace* sizedFor;  // the request the face is sized for
};
std::vector<SharedFace>& SharedFaces() {
  static std::vector<SharedFace> faces;
  return faces;
}
SharedFace* SharedOf(FT_Face face) {
  for (SharedFace& f : SharedFaces())
    if (f.face == face) return &f;
  return nullptr;
}

// The face of a name and slant, opened once (a face beyond the shared
// ones is opened for its request alone).
FT_Face OpenShared(const std::string& name, bool italic, bool* owned) {
  for (SharedFace& f : SharedFaces())
    if (f.italic == italic && f.name == name) {
      *owned = false;
      return f.face;
    }
  FT_Face face = OpenFace(name, italic);
  if (!face) return nullptr;
  if (SharedFaces().size() >= kMaxSharedFaces) {
    *owned = true;
    return face;
  }
  SharedFaces().push_back({name, italic, face, nullptr});
  *owned = false;
  return face;
}

// Sizes the shared face for the request before it is used.
void Use(FontFace& f) {
  static uint64_t clock = 0;
  f.lastUse = ++clock;
  SharedFace* shared = f.ownsFace ? nullptr : SharedOf(f.face);
  if (shared && shared->sizedFor == &f) return;
  FT_Set_Char_Size(f.face, 0, f.charSize, 72, 72);
  if (shared) shared->sizedFor = &f;
}

struct FaceKey {
  LOGFONTW log;
  bool operator==(const FaceKey& o) const {
    const LOGFONTW &a = log, &b = o.log;
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
           a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic && a.lfQuality == b.lfQuality &&
           std::memcmp(a.lfFaceName, b.lfFaceName, sizeof a.lfFaceName) == 0;
  }
};
std::vector<std::pair<FaceKey, std::unique_ptr<FontFace>>>& FaceCache() {
  static std::vector<std::pair<FaceKey, std::unique_ptr<FontFace>>> cache;
  return cache;
}

void Release(FontFace* f) {
  if (!f) return;
  --f->users;
  auto& cache = FaceCache();
  if (cache.size() <= kMaxFontFaces) return;
  // Drop the least recently used request nobody holds.
  auto victim = cache.end();
  for (auto it = cache.begin(); it != cache.end(); ++it)
    if (it->second->users <= 0 && (victim == cache.end() || it->second->lastUse < victim->second->lastUse))
      victim = it;
  if (victim == cache.end()) return;
  if (SharedFace* shared = SharedOf(victim->second->face))
    if (shared->sizedFor == victim->second.get()) shared->sizedFor = nullptr;
  cache.erase(victim);
}

}  // namespace

FontObject::~FontObject() {
  std::lock_guard<std::recursive_mutex> lock(FontLock());
  Release(face);
}

namespace {

constexpr int kMaxCell = 4096;

FontFace* Face(FontObject& font) {
  if (font.face) {
    Use(*font.face);
    return font.face;
  }
  const LOGFONTW& lf = font.log;
  for (auto& entry : FaceCache())
    if (entry.first == FaceKey{lf}) {
      font.face = entry.second.get();
      ++font.face->users;
      Use(*font.face);
      return font.face;
    }
  std::u16string name;
  for (int i = 0; i < 32 && lf.lfFaceName[i]; ++i) name.push_back(lf.lfFaceName[i]);
  bool owned = false;
  FT_Face face = OpenShared(Utf16ToUtf8(name), lf.lfItalic != 0, &owned);
  if (!face) return nullptr;
  auto holder = std::make_unique<FontFace>();
  FontFace* f = holder.get();
  f->face = face;
  f->ownsFace = owned;
  if (SharedFace* shared = SharedOf(face)) shared->sizedFor = nullptr;
  double asc = 0, desc = 0;
  int cell = 16;
  // Font units to pixels at the requested size (not at the whole ppem the
  // hinter rounds to, which would move the split of the cell).
  double scale = 1;
  if (lf.lfHeight > 0) {
    cell = std::min(lf.lfHeight, kMaxCell);
    scale = SizeFace(face, cell, &asc, &desc);
    f->charSize = static_cast<FT_F26Dot6>(std::lround(face->units_per_EM * (cell / (asc + desc)) * 64.0));
  } else {
    double a = 0, d = 0;
    SizeFace(face, 100, &a, &d);
    double em = lf.lfHeight < 0 ? std::min<double>(-static_cast<double>(lf.lfHeight), kMaxCell) : 12.0;
    cell = std::max(1, static_cast<int>(std::lround(em * (a + d) / face->units_per_EM)));
    f->charSize = static_cast<FT_F26Dot6>(std::lround(em * 64));
    FT_Set_Char_Size(face, 0, f->charSize, 72, 72);
    asc = a;
    desc = d;
    scale = em / face->units_per_EM;
  }
  f->ascent = static_cast<int>(std::lround(asc * scale));
  f->descent = std::max(0, cell - f->ascent);
  f->internalLeading = std::max(0, cell - static_cast<int>(std::lround(face->units_per_EM * scale)));
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  double avg = os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth * scale : cell / 2.0;
  f->averageWidth = std::max(1, static_cast<int>(std::lround(avg)));
  f->maxWidth = static_cast<int>(std::lround(face->max_advance_width * scale));
  if (lf.lfWidth > 0) f->scaleX = std::clamp(lf.lfWidth / avg, 0.01, 100.0);
  f->averageWidth = std::max(1, static_cast<int>(std::lround(avg * f->scaleX)));
  f->angle = (lf.lfEscapement % 3600) * M_PI / 1800.0;
  f->bold = lf.lfWeight >= 600;
  f->mono = lf.lfQuality == 3;  // non-antialiased quality
  f->underlinePos = -face->underline_position * scale;
  f->underlineThick = std::max(1.0, face->underline_thickness * scale);
  f->kerns = FT_HAS_KERNING(face) != 0;
  font.face = f;
  ++f->users;
  FaceCache().emplace_back(FaceKey{lf}, std::move(holder));
  Use(*f);
  return f;
}

// Integer advance of one character at the font's size, stretched.
int Advance(FontFace& f, char16_t ch) {
  auto known = f.advances.find(ch);
  if (known != f.advances.end()) return known->second;
  FT_UInt g = FT_Get_Char_Index(f.face, ch);
  FT_Set_Transform(f.face, nullptr, nullptr);
  int result = 0;
  if (FT_Load_Glyph(f.face, g, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0) {
    double adv = f.face->glyph->advance.x / 64.0 * f.scaleX;
    if (f.bold) adv += 1;
    result = static_cast<int>(std::lround(adv));
  }
  if (f.advances.size() < kMaxGlyphs) f.advances.emplace(ch, result);
  return result;
}

// Whole pixels by which the face's kerning moves `right` towards or away
// from `left` at the request's size (stretched like the advances).
int Kerning(FontFace& f, char16_t left, char16_t right) {
  if (!f.kerns) return 0;
  const uint32_t key = (uint32_t{left} << 16) | right;
  auto known = f.kerning.find(key);
  if (known != f.kerning.end()) return known->second;
  FT_Vector k{0, 0};
  int result = 0;
  if (FT_Get_Kerning(f.face, FT_Get_Char_Index(f.face, left), FT_Get_Char_Index(f.face, right), FT_KERNING_DEFAULT,
                     &k) == 0)
    result = static_cast<int>(std::lround(k.x / 64.0 * f.scaleX));
  if (f.kerning.size() < kMaxGlyphs) f.kerning.emplace(key, result);
  return result;
}

// The pen's step from character i of a run to the next: its advance, and
// the kerning of the pair it starts.
int Step(FontFace& f, const char16_t* text, int count, int i) {
  return Advance(f, text[i]) + (i + 1 < count ? Kerning(f, text[i], text[i + 1]) : 0);
}

struct Layout {
  double ox, oy;    // device point of the first glyph origin (on the baseline)
  double ux, uy;    // unit direction of the text in device coordinates
  std::vector<int> advances;
  double extent = 0;  // sum of the advances (wide enough for any of them)
};

bool LayoutRun(DcObject& dc, FontFace& f, int x, int y, const char16_t* text, int count, const int* advances,
               Layout* out) {
  out->advances.resize(static_cast<size_t>(count));
  out->extent = 0;
  for (int i = 0; i < count; ++i) {
    out->advances[i] = advances ? advances[i] : Step(f, text, count, i);
    out->extent += out->advances[i];
  }
  PointD ref = dc.Map(x, y);
  double ux = std::cos(f.angle), uy = -std::sin(f.angle);
  // Perpendicular pointing down the glyphs (device y grows downwards).
  double vx = -uy, vy = ux;
  uint32_t align = dc.st.textAlign;
  double along = 0, across = 0;
  uint32_t h = align & 6;
  if (h == kTaRight) along = -out->extent;
  if (h == kTaCenter) along = -out->extent / 2.0;
  uint32_t v = align & 24;
  if (v == kTaTop) across = f.ascent;
  if (v == kTaBottom) across = -f.descent;
  out->ox = ref.x + ux * along + vx * across;
  out->oy = ref.y + uy * along + vy * across;
  out->ux = ux;
  out->uy = uy;
  return true;
}

// The glyph rendered with its origin on a pixel corner, from the face's
// cache or rendered now; null when it cannot be had.
const CachedGlyph* RenderGlyph(FontFace& f, FT_UInt g) {
  const uint64_t key = g;
  auto known = f.glyphs.find(key);
  if (known != f.glyphs.end()) return &known->second;
  if (FT_Load_Glyph(f.face, g, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return nullptr;
  if (f.bold && f.face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) FT_Outline_EmboldenXY(&f.face->glyph->outline, 64, 0);
  if (FT_Render_Glyph(f.face->glyph, f.mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return nullptr;
  const FT_Bitmap& bm = f.face->glyph->bitmap;
  CachedGlyph c;
  c.left = f.face->glyph->bitmap_left;
  c.top = f.face->glyph->bitmap_top;
  c.width = static_cast<int>(bm.width);
  c.rows = static_cast<int>(bm.rows);
  c.coverage.resize(static_cast<size_t>(c.width) * c.rows);
  for (int r = 0; r < c.rows; ++r) {
    const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
    for (int x = 0; x < c.width; ++x)
      c.coverage[static_cast<size_t>(r) * c.width + x] =
          bm.pixel_mode == FT_PIXEL_MODE_MONO ? static_cast<unsigned char>(((row[x >> 3] >> (7 - (x & 7))) & 1) * 255)
                                              : row[x];
  }
  if (f.glyphs.size() >= kMaxGlyphs) f.glyphs.clear();
  return &f.glyphs.emplace(key, std::move(c)).first->second;
}

// Turns and stretches the glyphs loaded next.
void SetGlyphTransform(FontFace& f) {
  double c = std::cos(f.angle), s = std::sin(f.angle);
  FT_Matrix m;
  m.xx = static_cast<FT_Fixed>(c * f.scaleX * 65536);
  m.xy = static_cast<FT_Fixed>(-s * 65536);
  m.yx = static_cast<FT_Fixed>(s * f.scaleX * 65536);
  m.yy = static_cast<FT_Fixed>(c * 65536);
  FT_Set_Transform(f.face, &m, nullptr);
}

void BlendCoverage(const Painter& p, int x, int y, int coverage, uint32_t colour) {
  if (coverage <= 0 || x < p.clipLeft || x >= p.clipRight || y < p.clipTop || y >= p.clipBottom) return;
  if (p.mask && !p.mask[static_cast<ptrdiff_t>(y) * p.surface.width + x]) return;
  uint32_t& d = p.surface.Row(y)[x];
  if (coverage >= 255) {
    d = (d & 0xFF000000u) | (colour & 0xFFFFFF);
    return;
  }
  uint32_t out = d & 0xFF000000u;
  for (int sh = 0; sh < 24; sh += 8) {
    int dc = (d >> sh) & 0xFF, sc = (colour >> sh) & 0xFF;
    out |= static_cast<uint32_t>(dc + (sc - dc) * coverage / 255) << sh;
  }
  d = out;
}

// A filled band along the text (underline, strike-out, opaque background).
void Band(const Painter& p, const Layout& l, double from, double to, double length) {
  double vx = -l.uy, vy = l.ux;
  PointD q[4] = {{l.ox + vx * from, l.oy + vy * from},
                 {l.ox + l.ux * length + vx * from, l.oy + l.uy * length + vy * from},
                 {l.ox + l.ux * length + vx * to, l.oy + l.uy * length + vy * to},
                 {l.ox + vx * to, l.oy + vy * to}};
  int four = 4;
  FillPolygons(p, q, &four, 1, kWinding);
}

}  // namespace

bool DrawTextRun(DcObject& dc, int x, int y, uint32_t options, const RECT* rect, const char16_t* text, int count,
                 const int* advances) {
  Painter p;
  if (!dc.MakePainter(dc.st.textColor, &p)) return !dc.Surf().top && dc.emf ? true : dc.info;
  p.rop = kR2CopyPen;
  if (rect && (options & kEtoOpaque)) {
    Painter bg = p;
    bg.pixel = ColorToPixel(dc.st.bkColor);
    PointD q[4] = {dc.Map(rect->left, rect->top), dc.Map(rect->right, rect->top), dc.Map(rect->right, rect->bottom),
                   dc.Map(rect->left, rect->bottom)};
    int four = 4;
    FillPolygons(bg, q, &four, 1, kAlternate);
  }
  if (rect && (options & kEtoClipped)) {
    PointD a = dc.Map(rect->left, rect->top), b = dc.Map(rect->right, rect->bottom);
    p.clipLeft = std::max(p.clipLeft, static_cast<int>(std::clamp(std::min(a.x, b.x), -1e9, 1e9)));
    p.clipTop = std::max(p.clipTop, static_cast<int>(std::clamp(std::min(a.y, b.y), -1e9, 1e9)));
    p.clipRight = std::min(p.clipRight, static_cast<int>(std::clamp(std::max(a.x, b.x), -1e9, 1e9)));
    p.clipBottom = std::min(p.clipBottom, static_cast<int>(std::clamp(std::max(a.y, b.y), -1e9, 1e9)));
    if (!p.Valid()) return true;
  }
  FontObject* font = dc.Font();
  std::lock_guard<std::recursive_mutex> lock(FontLock());
  FontFace* f = font ? Face(*font) : nullptr;
  if (!f || count == 0) return f != nullptr;
  Layout l;
  LayoutRun(dc, *f, x, y, text, count, advances, &l);
  if (dc.st.bkMode == kOpaque) {
    Painter bg = p;
    bg.pixel = ColorToPixel(dc.st.bkColor);
    Band(bg, l, -f->ascent, f->descent, l.extent);
  }
  uint32_t colour = ColorToPixel(dc.st.textColor);
  double pen = 0;
  int cell = f->ascent + f->descent;
  for (int i = 0; i < count; ++i) {
    double gx = l.ox + l.ux * pen, gy = l.oy + l.uy * pen;
    pen += l.advances[i];
    // Glyphs wholly outside the clip are not rendered.
    double reach = cell * 2.0 + std::fabs(static_cast<double>(l.advances[i])) + 4;
    if (gx + reach < p.clipLeft || gx - reach > p.clipRight || gy + reach < p.clipTop || gy - reach > p.clipBottom) continue;
    if (!std::isfinite(gx) || !std::isfinite(gy)) continue;
    // The origin of a glyph of a turned run lands on the nearest pixel.
    gx = std::floor(gx + 0.5);
    gy = std::floor(gy + 0.5);
    SetGlyphTransform(*f);
    const CachedGlyph* glyph = RenderGlyph(*f, FT_Get_Char_Index(f->face, text[i]));
    if (!glyph) continue;
    int left = static_cast<int>(std::floor(gx)) + glyph->left;
    int top = static_cast<int>(std::floor(gy)) - glyph->top;
    for (int r = 0; r < glyph->rows; ++r) {
      const unsigned char* row = glyph->coverage.data() + static_cast<size_t>(r) * glyph->width;
      for (int c = 0; c < glyph->width; ++c)
        if (row[c]) BlendCoverage(p, left + c, top + r, row[c], colour);
    }
  }
  FT_Set_Transform(f->face, nullptr, nullptr);
  if (font && font->log.lfUnderline) Band(p, l, f->underlinePos, f->underlinePos + f->underlineThick, l.extent);
  if (font && font->log.lfStrikeOut) {
    double mid = -f->ascent * 0.3;
    Band(p, l, mid, mid + f->underlineThick, l.extent);
  }
  return true;
}

bool MeasureTextRun(DcObject& dc, const char16_t* text, int count, SIZE* size) {
  FontObject* font = dc.Font();
  if (!font) {
    size->cx = count * 8;
    size->cy = 16;
    return true;
  }
  std::lock_guard<std::recursive_mutex> lock(FontLock());
  FontFace* f = Face(*font);
  if (!f) return false;
  int64_t w = 0;
  for (int i = 0; i < count; ++i) w += Step(*f, text, count, i);
  size->cx = static_cast<int32_t>(std::min<int64_t>(w, INT32_MAX));
  size->cy = f->ascent + f->descent;
  return true;
}

bool FontMetrics(DcObject& dc, TEXTMETRICW* tm) {
  std::memset(tm, 0, sizeof(*tm));
  FontObject* font = dc.Font();
  if (!font) return false;
  std::lock_guard<std::recursive_mutex> lock(FontLock());
  FontFace* f = Face(*font);
  if (!f) return false;
  tm->tmHeight = f->ascent + f->descent;
  tm->tmAscent = f->ascent;
  tm->tmDescent = f->descent;
  tm->tmInternalLeading = f->internalLeading;
  tm->tmExternalLeading = f->externalLeading;
  tm->tmAveCharWidth = f->averageWidth;
  tm->tmMaxCharWidth = f->maxWidth;
  tm->tmWeight = font->log.lfWeight ? font->log.lfWeight : 400;
  tm->tmItalic = font->log.lfItalic;
  tm->tmUnderlined = font->log.lfUnderline;
  tm->tmStruckOut = font->log.lfStrikeOut;
  tm->tmCharSet = font->log.lfCharSet;
  tm->tmFirstChar = 32;
  tm->tmLastChar = 0xFFFD;
  tm->tmDefaultChar = u'?';
  tm->tmBreakChar = u' ';
  tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = 96;
  return true;
}

bool CharWidths(DcObject& dc, unsigned first, unsigned last, int* widths) {
  FontObject* font = dc.Font();
  if (!font) return false;
  std::lock_guard<std::recursive_mutex> lock(FontLock());
  FontFace* f = Face(*font);
  if (!f) return false;
  for (unsigned c = first; c <= last; ++c) widths[c - first] = Advance(*f, static_cast<char16_t>(c));
  return true;
}

namespace {

struct Flattener {
  std::vector<PointD>* pts;
  std::vector<int>* counts;
  size_t start = 0;
  double ox = 0, oy = 0;  // device position of the outline origin
  FT_Vector last{0, 0};
  PointD Dev(const FT_Vector* v) const { return {ox + v->x / 64.0, oy - v->y / 64.0}; }
  void Close() {
    int n = static_cast<int>(pts->size() - start);
    if (n >= 3)
      counts->push_back(n);
    else
      pts->resize(start);
    start = pts->size();
  }
};

int MoveTo(const FT_Vector* to, void* user) {
  auto* f = static_cast<Flattener*>(user);
  f->Close();
  f->pts->push_back(f->Dev(to));
  f->last = *to;
  return 0;
}
int LineToCb(const FT_Vector* to, void* user) {
  auto* f = static_cast<Flattener*>(user);
  f->pts->push_back(f->Dev(to));
  f->last = *to;
  return 0;
}
int ConicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
  auto* f = static_cast<Flattener*>(user);
  PointD a = f->Dev(&f->last), b = f->Dev(c), e = f->Dev(to);
  for (int i = 1; i <= 8; ++i) {
    double t = i / 8.0, u = 1 - t;
    f->pts->push_back({u * u * a.x + 2 * u * t * b.x + t * t * e.x, u * u * a.y + 2 * u * t * b.y + t * t * e.y});
  }
  f->last = *to;
  return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* f = static_cast<Flattener*>(user);
  PointD a = f->Dev(&f->last), b = f->Dev(c1), c = f->Dev(c2), e = f->Dev(to);
  for (int i = 1; i <= 10; ++i) {
    double t = i / 10.0, u = 1 - t;
    f->pts->push_back({u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * e.x,
                       u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * e.y});
  }
  f->last = *to;
  return 0;
}

}  // namespace

bool FlattenOutline(FT_Outline* outline, double ox, double oy, std::vector<PointD>& pts, std::vector<int>& counts) {
  Flattener fl{&pts, &counts};
  fl.start = pts.size();
  fl.ox = ox;
  fl.oy = oy;
  FT_Outline_Funcs funcs{MoveTo, LineToCb, ConicTo, CubicTo, 0, 0};
  if (FT_Outline_Decompose(outline, &funcs, &fl) != 0) return false;
  fl.Close();
  return true;
}

bool TextRunOutline(DcObject& dc, int x, int y, const char16_t* text, int count, const int* advances,
                    std::vector<PointD>& pts, std::vector<int>& counts) {
  FontObject* font = dc.Font();
  if (!font) return false;
  std::lock_guard<std::recursive_mutex> lock(FontLock());
  FontFace* f = Face(*font);
  if (!f) return false;
  Layout l;
  LayoutRun(dc, *f, x, y, text, count, advances, &l);
  double pen = 0;
  for (int i = 0; i < count; ++i) {
    double gx = l.ox + l.ux * pen, gy = l.oy + l.uy * pen;
    pen += l.advances[i];
    if (!std::isfinite(gx) || !std::isfinite(gy)) continue;
    SetGlyphTransform(*f);
    FT_UInt g = FT_Get_Char_Index(f->face, text[i]);
    if (FT_Load_Glyph(f->face, g, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) continue;
    if (f->face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) continue;
    if (f->bold) FT_Outline_EmboldenXY(&f->face->glyph->outline, 64, 0);
    FlattenOutline(&f->face->glyph->outline, gx, gy, pts, counts);
  }
  FT_Set_Transform(f->face, nullptr, nullptr);
  return true;
}

}  // namespace kst
