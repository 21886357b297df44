// Text on device contexts: a font request becomes a FreeType face sized in
// device pixels, turned by its escapement and stretched by its width; runs
// are drawn glyph by glyph with integer advances, as the platform does.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/kst_font.h"
#include "platform/kst_font_face.h"
#include "platform/kst_gdi_internal.h"
#include "platform/kst_text.h"

#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

namespace kst {

struct FontFace {
  FT_Face face = nullptr;
  int ascent = 0, descent = 0, internalLeading = 0, externalLeading = 0, averageWidth = 0, maxWidth = 0;
  double scaleX = 1;     // horizontal stretch from the requested width
  double angle = 0;      // radians, counter-clockwise
  bool bold = false, mono = false;
  double underlinePos = 0, underlineThick = 1;
  ~FontFace() {
    if (face) FT_Done_Face(face);
  }
};

FontObject::~FontObject() {
  std::lock_guard<std::recursive_mutex> lock(FontLock());
  delete face;
}

namespace {

constexpr int kMaxCell = 4096;

FontFace* Face(FontObject& font) {
  if (font.face) return font.face;
  const LOGFONTW& lf = font.log;
  std::u16string name;
  for (int i = 0; i < 32 && lf.lfFaceName[i]; ++i) name.push_back(lf.lfFaceName[i]);
  FT_Face face = OpenFace(Utf16ToUtf8(name), lf.lfItalic != 0);
  if (!face) return nullptr;
  auto* f = new FontFace;
  f->face = face;
  double asc = 0, desc = 0;
  int cell = 16;
  if (lf.lfHeight > 0) {
    cell = std::min(lf.lfHeight, kMaxCell);
    SizeFace(face, cell, &asc, &desc);
  } else {
    double a = 0, d = 0;
    SizeFace(face, 100, &a, &d);
    double em = lf.lfHeight < 0 ? std::min<double>(-static_cast<double>(lf.lfHeight), kMaxCell) : 12.0;
    cell = std::max(1, static_cast<int>(std::lround(em * (a + d) / face->units_per_EM)));
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72);
    asc = a;
    desc = d;
  }
  double scale = face->size->metrics.y_ppem / static_cast<double>(face->units_per_EM);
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
  font.face = f;
  return f;
}

// Integer advance of one character at the font's size, stretched.
int Advance(FontFace& f, char16_t ch) {
  FT_UInt g = FT_Get_Char_Index(f.face, ch);
  FT_Set_Transform(f.face, nullptr, nullptr);
  if (FT_Load_Glyph(f.face, g, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return 0;
  double adv = f.face->glyph->advance.x / 64.0 * f.scaleX;
  if (f.bold) adv += 1;
  return static_cast<int>(std::lround(adv));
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
    out->advances[i] = advances ? advances[i] : Advance(f, text[i]);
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

void SetGlyphTransform(FontFace& f, double px, double py) {
  double c = std::cos(f.angle), s = std::sin(f.angle);
  FT_Matrix m;
  m.xx = static_cast<FT_Fixed>(c * f.scaleX * 65536);
  m.xy = static_cast<FT_Fixed>(-s * 65536);
  m.yx = static_cast<FT_Fixed>(s * f.scaleX * 65536);
  m.yy = static_cast<FT_Fixed>(c * 65536);
  FT_Vector d;
  d.x = static_cast<FT_Pos>(std::lround((px - std::floor(px)) * 64));
  d.y = static_cast<FT_Pos>(std::lround((std::floor(py) - py) * 64));
  FT_Set_Transform(f.face, &m, &d);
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
    SetGlyphTransform(*f, gx, gy);
    FT_UInt g = FT_Get_Char_Index(f->face, text[i]);
    if (FT_Load_Glyph(f->face, g, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) continue;
    if (f->bold && f->face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
      FT_Outline_EmboldenXY(&f->face->glyph->outline, 64, 0);
    if (FT_Render_Glyph(f->face->glyph, f->mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) continue;
    const FT_Bitmap& bm = f->face->glyph->bitmap;
    int left = static_cast<int>(std::floor(gx)) + f->face->glyph->bitmap_left;
    int top = static_cast<int>(std::floor(gy)) - f->face->glyph->bitmap_top;
    for (unsigned r = 0; r < bm.rows; ++r) {
      const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
      for (unsigned c = 0; c < bm.width; ++c) {
        int cov = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[c >> 3] >> (7 - (c & 7))) & 1) * 255 : row[c];
        BlendCoverage(p, left + static_cast<int>(c), top + static_cast<int>(r), cov, colour);
      }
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
  for (int i = 0; i < count; ++i) w += Advance(*f, text[i]);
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
    SetGlyphTransform(*f, 0, 0);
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
