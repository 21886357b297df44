// Labels against outside references. Each label is drawn by the text
// primitive on a two-point line; FreeType, driven here straight from the
// font file the library resolved, lays the same string out (hinted
// advances, kerning pairs, the cell metrics, the anchor the alignment
// code gives, truncated, and the run set back from it along the turned
// text for centred and right-aligned labels) and its glyph bitmaps give
// the ink box the drawing must match within a pixel; cairo renders the
// same glyphs at the same origins with the same hinting and antialiasing,
// and the drawn coverage must overlap cairo's by 97 % or more. Templates whose text
// carries a field code are judged the same way against the replaced text.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#ifdef KST_TEST_CAIRO
#include <cairo-ft.h>
#include <cairo.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "common/oracle.h"
#include "foundation/kst_font_table.h"
#include "kstmap/fonts.h"
#include "mark_canvas.h"
#include "text_record.h"
#include "platform/kst_font.h"
#include "platform/kst_gdiplus.h"
#include "render/kst_dib_memory.h"
#include "render/kst_paint_metric.h"
#include "render/kst_template_sign.h"
#include "render/kst_text_sign.h"

namespace kst {
namespace {

constexpr const char* kFace = "DejaVu Sans";
constexpr const char* kLabel = "AVATAR To Wavy Lot";  // kerning pairs AV VA AT Ta To Wa av Lo

// A text object of one part: the length byte before the text and the
// alignment code after its end, as the view builds them.
struct Label {
  std::vector<DRAWPOINT> points, room;
  std::vector<int32_t> counts;
  std::vector<char> storage;
  char* text = nullptr;
  POLYDATAEX data{};
  Label(DRAWPOINT a, DRAWPOINT b, const std::string& s, int align) {
    points = {a, b};
    counts = {2};
    storage.push_back(static_cast<char>(s.size() + 1));
    storage.insert(storage.end(), s.begin(), s.end());
    storage.push_back(0);
    storage.push_back(static_cast<char>(align));
  }
  POLYDATAEX* Data() {
    room = points;
    room.resize(5);
    text = storage.data() + 1;
    data = {};
    data.Points = room.data();
    data.PolyCounts = counts.data();
    data.Texts = &text;
    data.Count = 1;
    data.IsMetric = 1;
    return &data;
  }
};

struct Box {
  int left = 1 << 30, top = 1 << 30, right = -(1 << 30), bottom = -(1 << 30);
  void Add(int x, int y) {
    left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
  }
  bool Empty() const { return right < left; }
};

// Coverage 0..255 of a picture of dark text on white, from the green
// channel of BGRX pixels.
using Coverage = std::vector<int>;

// The reference layout: FreeType on the font file, sized the way a cell
// height asks for (ascent + descent of the face's Windows metrics).
struct Reference {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  FT_F26Dot6 charSize = 0;
  double ascent = 0, descent = 0;
  bool Open(const std::string& file, int index) {
    return FT_Init_FreeType(&library) == 0 && FT_New_Face(library, file.c_str(), index, &face) == 0;
  }
  ~Reference() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
  void Size(int cell) {
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const double units = os2 ? os2->usWinAscent + os2->usWinDescent : face->ascender - face->descender;
    charSize = static_cast<FT_F26Dot6>(std::lround(face->units_per_EM * cell / units * 64));
    FT_Set_Transform(face, nullptr, nullptr);
    FT_Set_Char_Size(face, 0, charSize, 72, 72);
    // The cell divided between ascent and descent as the Windows metrics divide it.
    const double top = os2 ? os2->usWinAscent : face->ascender;
    ascent = std::round(top * cell / units);
    descent = cell - ascent;
  }
  // Pen steps: hinted advances in whole pixels plus each pair's kerning.
  std::vector<int> Steps(const std::string& s) {
    std::vector<int> steps;
    for (size_t i = 0; i < s.size(); ++i) {
      const FT_UInt g = FT_Get_Char_Index(face, static_cast<unsigned char>(s[i]));
      FT_Set_Transform(face, nullptr, nullptr);
      FT_Load_Glyph(face, g, FT_LOAD_DEFAULT);
      int step = static_cast<int>(std::lround(face->glyph->advance.x / 64.0));
      if (i + 1 < s.size()) {
        FT_Vector k{0, 0};
        FT_Get_Kerning(face, g, FT_Get_Char_Index(face, static_cast<unsigned char>(s[i + 1])), FT_KERNING_DEFAULT, &k);
        step += static_cast<int>(k.x / 64);
      }
      steps.push_back(step);
    }
    return steps;
  }
};

struct Placed {
  double ox = 0, oy = 0;       // the run's origin on the baseline
  double ux = 1, uy = 0;       // along the text, picture y down
  std::vector<int> steps;
  double extent = 0;
  // The pen position of character i.
  double X(int i) const { return ox + ux * Pen(i); }
  double Y(int i) const { return oy + uy * Pen(i); }
  double Pen(int i) const {
    double p = 0;
    for (int k = 0; k < i; ++k) p += steps[k];
    return p;
  }
};

// Where the text of a part from a to b with an alignment code starts;
// `truncated`: the output truncates the anchor (GDI does, GDI+ draws from
// it as it is).
Placed Place(Reference& ref, DRAWPOINT a, DRAWPOINT b, const std::string& s, int align, bool truncated = true) {
  Placed p;
  p.steps = ref.Steps(s);
  for (int st : p.steps) p.extent += st;
  // The origin follows the line; the font turns by whole tenths of a
  // degree.
  const double angle = std::atan2(double(b.Y - a.Y), double(b.X - a.X));
  const double ux = std::cos(angle), uy = std::sin(angle), vx = -uy, vy = ux;  // vx, vy: across, downwards
  const double turned = std::round(angle * 1800 / M_PI) * M_PI / 1800;
  p.ux = std::cos(turned), p.uy = std::sin(turned);
  const int vertical = TableAlignV[align - 20], horizontal = TableAlignH[align - 20];
  // The anchor: the first point, the segment's middle (centred) or its
  // second point (right-aligned).
  double sx = a.X, sy = a.Y;
  if (horizontal == 6) sx = (a.X + b.X) / 2.0, sy = (a.Y + b.Y) / 2.0;
  if (horizontal == 2) sx = b.X, sy = b.Y;
  double across = 0;
  if (vertical == 0x1018) across = ref.ascent - (ref.ascent + ref.descent) / 2;
  if (vertical == 0) across = ref.ascent;
  if (vertical == 8) across = -ref.descent;
  // The anchor moved across is truncated; the alignment then sets the run
  // back from it along the turned text by its extent or half of it.
  const double back = horizontal == 2 ? p.extent : horizontal == 6 ? p.extent / 2 : 0;
  const double x = sx + vx * across, y = sy + vy * across;
  p.ox = (truncated ? std::trunc(x) : x) - p.ux * back;
  p.oy = (truncated ? std::trunc(y) : y) - p.uy * back;
  return p;
}

// FreeType's ink box of the placed glyphs, each turned and set on the
// nearest pixel to its pen position.
Box ReferenceInk(Reference& ref, const Placed& p, const std::string& s) {
  Box box;
  const double c = p.ux, n = -p.uy;  // FreeType's y grows upwards
  FT_Matrix m{static_cast<FT_Fixed>(c * 65536), static_cast<FT_Fixed>(-n * 65536), static_cast<FT_Fixed>(n * 65536),
              static_cast<FT_Fixed>(c * 65536)};
  for (size_t i = 0; i < s.size(); ++i) {
    FT_Set_Transform(ref.face, &m, nullptr);
    if (FT_Load_Char(ref.face, static_cast<unsigned char>(s[i]), FT_LOAD_DEFAULT) != 0) continue;
    if (FT_Render_Glyph(ref.face->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
    const FT_Bitmap& bm = ref.face->glyph->bitmap;
    const int x0 = static_cast<int>(std::floor(p.X(static_cast<int>(i)) + 0.5)) + ref.face->glyph->bitmap_left;
    const int y0 = static_cast<int>(std::floor(p.Y(static_cast<int>(i)) + 0.5)) - ref.face->glyph->bitmap_top;
    for (unsigned r = 0; r < bm.rows; ++r)
      for (unsigned k = 0; k < bm.width; ++k)
        if (bm.buffer[static_cast<ptrdiff_t>(r) * bm.pitch + k]) box.Add(x0 + static_cast<int>(k), y0 + static_cast<int>(r));
  }
  FT_Set_Transform(ref.face, nullptr, nullptr);
  return box;
}

#ifdef KST_TEST_CAIRO
// cairo's rendering of the placed glyphs: its own FreeType face of the
// file, full hinting, greyscale antialiasing, the positions as given.
Coverage CairoCoverage(const std::string& file, int index, FT_F26Dot6 charSize, const Placed& p, const std::string& s,
                       int w, int h) {
  FT_Library library;
  FT_Face face;
  Coverage out(static_cast<size_t>(w) * h, 0);
  if (FT_Init_FreeType(&library) != 0) return out;
  if (FT_New_Face(library, file.c_str(), index, &face) != 0) {
    FT_Done_FreeType(library);
    return out;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_font_face_t* ff = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_DEFAULT);
  cairo_set_font_face(cr, ff);
  cairo_matrix_t m;
  cairo_matrix_init_rotate(&m, std::atan2(p.uy, p.ux));
  cairo_matrix_scale(&m, charSize / 64.0, charSize / 64.0);
  cairo_set_font_matrix(cr, &m);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  std::vector<cairo_glyph_t> glyphs;
  for (size_t i = 0; i < s.size(); ++i)
    glyphs.push_back({FT_Get_Char_Index(face, static_cast<unsigned char>(s[i])), p.X(static_cast<int>(i)),
                      p.Y(static_cast<int>(i))});
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t px;
      std::memcpy(&px, data + static_cast<ptrdiff_t>(y) * stride + 4 * x, 4);
      out[static_cast<size_t>(y) * w + x] = 255 - static_cast<int>((px >> 8) & 0xFF);
    }
  cairo_font_options_destroy(options);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  cairo_font_face_destroy(ff);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return out;
}

double Overlap(const Coverage& a, const Coverage& b) {
  double low = 0, high = 0;
  for (size_t i = 0; i < a.size(); ++i) low += std::min(a[i], b[i]), high += std::max(a[i], b[i]);
  return high > 0 ? low / high : 0;
}
#endif

struct Picture : marktest::Canvas {
  explicit Picture(int side) : Canvas(side, side) {
    metric.InitHDC(metric.Dib().CreateDibDC());
    Clear(0xFFFFFF);
  }
  Coverage Read(Box* ink) {
    Coverage c(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const int v = 255 - static_cast<int>((At(x, y) >> 8) & 0xFF);
        c[static_cast<size_t>(y) * width + x] = v;
        if (v) ink->Add(x, y);
      }
    return c;
  }
};

IMGTEXT Style(uint32_t micrometres) { return test::DejaVuText(micrometres, 0); }

// The record height in micrometres that gives a character height of
// `pixels` on the picture at scale 1.
uint32_t MicrometresFor(int index, int pixels) {
  for (uint32_t h = 100; h < 100000; ++h) {
    const int prepared = static_cast<int>(h * HorPixelInMeter / 1000000.0 * 1000);
    if (static_cast<int>(std::floor(GetFontHeight(index, prepared) / 1000.0 + 0.5)) == pixels) return h;
  }
  return 0;
}

class TextPlacement : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = FindFontFile(kFace, false, &index_);
    KST_NEED(!file_.empty() && ref_.Open(file_, index_) && std::string(ref_.face->family_name) == kFace,
             "fonts-dejavu-core (DejaVu Sans)");
#ifndef KST_TEST_CAIRO
    KST_NEED(false, "libcairo2-dev (cairo)");
#endif
  }
  // Draws the label through `draw`, then judges it against FreeType and
  // cairo; `shown` is the text as drawn (field codes replaced).
  // `slack`: the pixels the ink box may be off; `cairo`: judge the
  // coverage against cairo's hinted rendering too; `truncated`: whether
  // the road drawn truncates the anchor.
  template <class Draw>
  void Judge(int pixels, DRAWPOINT a, DRAWPOINT b, const std::string& shown, int align, int side, Draw draw,
             const std::string& what, int slack = 1, bool cairo = true, bool truncated = true) {
    Picture picture(side);
    draw(picture);
    Box ink;
    const Coverage ours = picture.Read(&ink);
    ASSERT_FALSE(ink.Empty()) << what;
    ref_.Size(pixels);
    const Placed placed = Place(ref_, a, b, shown, align, truncated);
    const Box expected = ReferenceInk(ref_, placed, shown);
    EXPECT_NEAR(ink.left, expected.left, slack) << what;
    EXPECT_NEAR(ink.right, expected.right, slack) << what;
    EXPECT_NEAR(ink.top, expected.top, slack) << what;
    EXPECT_NEAR(ink.bottom, expected.bottom, slack) << what;
#ifdef KST_TEST_CAIRO
    if (!cairo) return;
    const Coverage theirs = CairoCoverage(file_, index_, ref_.charSize, placed, shown, side, side);
    const double overlap = Overlap(ours, theirs);
    EXPECT_GE(overlap, 0.97) << what;
    worst_ = std::min(worst_, overlap);
#endif
  }
  std::string file_;
  int index_ = 0;
  Reference ref_;
  double worst_ = 1;
};

TEST_F(TextPlacement, InkAndCoverageOverSizesCodesAndAngles) {
  const int font = AllocateFont(kFace, 204, 0);
  for (int pixels : {12, 24, 48}) {
    const uint32_t micrometres = MicrometresFor(font, pixels);
    ASSERT_NE(micrometres, 0u) << pixels;
    const int side = pixels * 20 + 60, c = side / 2;
    for (int align = 20; align <= 31; ++align)
      for (int degrees : {0, 30, 90, 200}) {
        const double r = degrees * M_PI / 180, len = pixels * 5.0;
        const DRAWPOINT a{c, c}, b{static_cast<int32_t>(std::lround(c + len * std::cos(r))),
                                   static_cast<int32_t>(std::lround(c + len * std::sin(r)))};
        const std::string what =
            std::to_string(pixels) + " px, code " + std::to_string(align) + ", " + std::to_string(degrees) + " deg";
        IMGTEXT style = Style(micrometres);
        Judge(pixels, a, b, kLabel, align, side,
              [&](Picture& p) {
                Label label(a, b, kLabel, align);
                ASSERT_EQ(MetText(&p.metric, label.Data(), &style, 1.0f), 1) << what;
              },
              what);
        // The frame the primitive reports: the extent by the cell.
        Picture p(side);
        Label label(a, b, kLabel, align);
        POLYDATAEX* d = label.Data();
        ASSERT_EQ(GetMetTextBorder(&p.metric, d, &style, 1.0f), 1);
        const Placed placed = Place(ref_, a, b, kLabel, align);
        EXPECT_NEAR(std::hypot(d->Points[1].X - d->Points[0].X, d->Points[1].Y - d->Points[0].Y), placed.extent, 1.5)
            << what;
        EXPECT_NEAR(std::hypot(d->Points[3].X - d->Points[0].X, d->Points[3].Y - d->Points[0].Y),
                    ref_.ascent + ref_.descent, 1.5)
            << what;
      }
  }
  std::printf("least overlap with cairo: %.4f\n", worst_);
}

// The same table through the platform's GDI+ path: the paint context with
// GDI+ on and text with alpha asked for, so that the text is filled as the
// antialiased outline of its glyphs, unhinted and stretched to the run's
// extent, from its anchor as it is. Its ink box lies within 2 pixels of
// the hinted reference's (the faint edge of an unhinted outline may cover
// one more pixel); it started the line's cell at the baseline point and
// stood an ascent too low.
TEST_F(TextPlacement, TheGdiPlusPathOverSizesCodesAndAngles) {
  const int font = AllocateFont(kFace, 204, 0);
  const int32_t oldQuality = PaintQualityFlag;
  PaintQualityFlag = 1;
  for (int pixels : {12, 24, 48}) {
    const uint32_t micrometres = MicrometresFor(font, pixels);
    ASSERT_NE(micrometres, 0u) << pixels;
    const int side = pixels * 20 + 60, c = side / 2;
    for (int align = 20; align <= 31; ++align)
      for (int degrees : {0, 30, 90, 200}) {
        const double r = degrees * M_PI / 180, len = pixels * 5.0;
        const DRAWPOINT a{c, c}, b{static_cast<int32_t>(std::lround(c + len * std::cos(r))),
                                   static_cast<int32_t>(std::lround(c + len * std::sin(r)))};
        const std::string what = "GDI+ " + std::to_string(pixels) + " px, code " + std::to_string(align) + ", " +
                                 std::to_string(degrees) + " deg";
        IMGTEXT style = Style(micrometres);
        Judge(pixels, a, b, kLabel, align, side,
              [&](Picture& p) {
                GraphicsHolder holder;
                holder.graphics = gdiplus::Graphics::FromHdc(p.metric.GetCurrentDC());
                p.metric.SetGraphics(&holder);
                p.metric.SetOutTextWithAlpha(1);
                Label label(a, b, kLabel, align);
                EXPECT_EQ(MetText(&p.metric, label.Data(), &style, 1.0f), 1) << what;
                p.metric.SetGraphics(nullptr);
                EXPECT_EQ(holder.status, 0) << what;
              },
              what, 2, false, false);
      }
  }
  PaintQualityFlag = oldQuality;
}

// Centred and right-aligned labels on turned lines, on both roads: the
// run is set back along the text from the anchor (the segment's middle or
// its second point), which GDI truncates first, so that the ink lies
// within a pixel of FreeType's box and covers cairo's (within two pixels
// on the unhinted GDI+ road) whichever way the truncation falls.
TEST_F(TextPlacement, TurnedCentredAndRightAlignedLabels) {
  const int font = AllocateFont(kFace, 204, 0);
  const int32_t oldQuality = PaintQualityFlag;
  PaintQualityFlag = 1;
  for (const bool plus : {false, true})
    for (const char* text : {"LTA Yo", kLabel})
      for (int pixels : {12, 24, 48}) {
        const uint32_t micrometres = MicrometresFor(font, pixels);
        ASSERT_NE(micrometres, 0u) << pixels;
        const int side = pixels * 20 + 60, c = side / 2;
        for (int align : {21, 22, 24, 25, 27, 28, 30, 31})
          for (int degrees : {30, 217, 143, 305, 351}) {
            const double r = degrees * M_PI / 180, len = pixels * 5.0 + 0.7;
            const DRAWPOINT a{c, c}, b{static_cast<int32_t>(std::lround(c + len * std::cos(r))),
                                       static_cast<int32_t>(std::lround(c + len * std::sin(r)))};
            const std::string what = std::string(plus ? "GDI+ " : "GDI ") + "\"" + text + "\" " +
                                     std::to_string(pixels) + " px, code " + std::to_string(align) + ", " +
                                     std::to_string(degrees) + " deg";
            IMGTEXT style = Style(micrometres);
            Judge(pixels, a, b, text, align, side,
                  [&](Picture& p) {
                    GraphicsHolder holder;
                    if (plus) {
                      holder.graphics = gdiplus::Graphics::FromHdc(p.metric.GetCurrentDC());
                      p.metric.SetGraphics(&holder);
                      p.metric.SetOutTextWithAlpha(1);
                    }
                    Label label(a, b, text, align);
                    EXPECT_EQ(MetText(&p.metric, label.Data(), &style, 1.0f), 1) << what;
                    if (plus) p.metric.SetGraphics(nullptr);
                  },
                  what, plus ? 2 : 1, !plus, !plus);
          }
      }
  PaintQualityFlag = oldQuality;
}

bool FixedClock(std::tm* t) {
  *t = {};
  t->tm_mday = 5, t->tm_mon = 2, t->tm_year = 124, t->tm_hour = 7, t->tm_min = 4, t->tm_sec = 9;
  return true;
}

TEST_F(TextPlacement, TemplateTextWithAFieldCode) {
  SetTextClock(FixedClock);
  const int font = AllocateFont(kFace, 204, 0);
  const int pixels = 24, side = 420, c = side / 2;
  IMGTEXT style = Style(MicrometresFor(font, pixels));
  // A template of one text element; the text part carries the field code.
  std::vector<char> record(sizeof(IMGTEMPLATE), 0);
  const uint16_t length = static_cast<uint16_t>(4 + sizeof style), number = 142;
  record.resize(record.size() + length);
  std::memcpy(record.data() + 68, &length, 2);
  std::memcpy(record.data() + 70, &number, 2);
  std::memcpy(record.data() + 72, &style, sizeof style);
  const uint32_t total = static_cast<uint32_t>(record.size());
  const int32_t elements = 1;
  std::memcpy(record.data(), &total, 4);
  std::memcpy(record.data() + 64, &elements, 4);
  for (int degrees : {0, 30}) {
    const double r = degrees * M_PI / 180;
    const DRAWPOINT a{40, c}, b{static_cast<int32_t>(std::lround(40 + 150 * std::cos(r))),
                               static_cast<int32_t>(std::lround(c + 150 * std::sin(r)))};
    Judge(pixels, a, b, "To 05.03.2024", 24, side,
          [&](Picture& p) {
            Label label(a, b, "To #.date", 24);
            ASSERT_EQ(MetTemplate(&p.metric, label.Data(), record.data(), 1.0f), 1);
          },
          "template at " + std::to_string(degrees) + " deg");
  }
  SetTextClock(nullptr);
}

}  // namespace
}  // namespace kst
