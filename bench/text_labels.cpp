// Rotated labels on the screen picture, 1920 x 1080: 20,000 labels of ten
// characters in DejaVu Sans at 12 pixels to the em, each at its own angle,
// through the text primitive (placement, box, font and the aliased text
// output), beside cairo's cairo_show_text of the same strings, face, size
// and angles without antialiasing, in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "foundation/kst_font_table.h"
#include "platform/kst_font.h"
#include "render/kst_paint_metric.h"
#include "render/kst_text_sign.h"
#include "screen_picture.h"

#ifdef KST_BENCH_CAIRO
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

namespace {

constexpr int W = 1920, H = 1080, kLabels = 20000, kChars = 10;
constexpr double kEm = 12.0;

struct Label {
  double x, y, angle;  // picture pixels; radians, clockwise on the picture
  std::string text;
};

const std::vector<Label>& Labels() {
  static std::vector<Label> labels = [] {
    std::vector<Label> v;
    std::mt19937 rng(43);
    std::uniform_real_distribution<double> u(0, 1);
    const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int i = 0; i < kLabels; ++i) {
      // The angle lies between -pi and pi. Initializers in braces are evaluated from left to
      // right, so the random numbers go to x, y and angle in a fixed order.
      Label l{u(rng) * W, u(rng) * H, (u(rng) - 0.5) * 2 * M_PI, {}};
      // There are 62 letters and digits before the terminator. The remainder maps a product that
      // rounds up to 62 back to 0, so the terminator is never picked.
      for (int k = 0; k < kChars; ++k) l.text.push_back(letters[static_cast<int>(u(rng) * 62) % 62]);
      v.push_back(std::move(l));
    }
    return v;
  }();
  return labels;
}

void OursLabels(benchmark::State& state) {
  kst::bench::ScreenPicture pic(W, H);
  HDC dc = pic.metric.Dib().CreateDibDC();
  // The metric gets a device context made from its own bitmap before any label is drawn.
  pic.metric.InitHDC(dc);
  kst::TPaintMetric& m = pic.metric;
  const int index = kst::AllocateFont("DejaVu Sans", 204, 0);
  // The cell of a 12-pixel em of DejaVu Sans (its ascent and descent make
  // 1.164 em): the font table's character height for that cell.
  const int cell = static_cast<int>(std::lround(kEm * (1901.0 + 483.0) / 2048.0));
  IMGTEXT text{};
  text.Color = 0x202020;
  text.BkgndColor = text.ShadeColor = 0xFFFFFFFFu;
  text.Weight = 400;
  text.FontIndex = static_cast<uint16_t>(index);
  // The cell is 12 * 2384 / 2048 = 13.97, rounded to 14, so the height is 14000 * CharHeight /
  // 128, or 109.375 times the table's value, rounded. FontIndex and CharHeight must come from the
  // same index.
  text.Height = static_cast<uint32_t>(std::lround(cell * 1000.0 * kst::MapFont(index)->CharHeight / 128.0));
  std::vector<char> storage;
  char* texts[1] = {nullptr};
  DRAWPOINT pts[2];
  int32_t count = 2;
  POLYDATAEX d{};
  d.Points = pts, d.PolyCounts = &count, d.Texts = texts, d.Count = 1;
  const auto& labels = Labels();
  for (auto _ : state)
    for (const Label& l : labels) {
      // Truncated to whole pixels just as in the cairo run, so both start a label at the same
      // place.
      pts[0] = {static_cast<int32_t>(l.x), static_cast<int32_t>(l.y)};
      // The second point gives the direction of the label. At 1000 pixels, truncating by up to a
      // pixel turns it by only about 0.06 degrees; at 10 pixels it would be nearly 6.
      pts[1] = {static_cast<int32_t>(l.x + 1000 * std::cos(l.angle)), static_cast<int32_t>(l.y + 1000 * std::sin(l.angle))};
      texts[0] = const_cast<char*>(l.text.c_str());
      // The descriptor points at this variable, so it is set again to make every call start with
      // two points.
      count = 2;
      kst::PaintFont(&m, &d, &text, 1.0f, 0, 0, nullptr, nullptr);
    }
  state.SetItemsProcessed(state.iterations() * kLabels);
  // This kind of counter is multiplied by the iterations by the library itself, so it takes the
  // labels of one pass, unlike SetItemsProcessed, which takes the total.
  state.counters["labels/s"] = benchmark::Counter(static_cast<double>(kLabels), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(OursLabels)->Unit(benchmark::kMillisecond);

#ifdef KST_BENCH_CAIRO
void CairoLabels(benchmark::State& state) {
  FT_Library library = nullptr;
  FT_Init_FreeType(&library);
  int faceIndex = 0;
  // A font file can hold several faces, so the index found here has to go to FreeType together
  // with the path.
  const std::string file = kst::FindFontFile("DejaVu Sans", false, &faceIndex);
  FT_Face face = nullptr;
  if (FT_New_Face(library, file.c_str(), faceIndex, &face) != 0) {
    state.SkipWithError("DejaVu Sans cannot be opened");
    return;
  }
  cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, 0);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
  cairo_t* cr = cairo_create(s);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // cairo_set_antialias does not affect text; glyph antialiasing is governed by the font options,
  // so it is turned off here too.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
  cairo_set_font_options(cr, options);
  cairo_set_font_face(cr, cf);
  // cairo's size is the em itself, so no conversion to a cell height is needed.
  cairo_set_font_size(cr, kEm);
  // Close to 32 / 255 = 0.1255, the grey 0x202020 of the other run.
  cairo_set_source_rgb(cr, 0.125, 0.125, 0.125);
  const auto& labels = Labels();
  for (auto _ : state)
    for (const Label& l : labels) {
      // Without save and restore, the shift and rotation of each label would add to those of the
      // one before.
      cairo_save(cr);
      cairo_translate(cr, static_cast<int32_t>(l.x), static_cast<int32_t>(l.y));
      cairo_rotate(cr, l.angle);
      // cairo_show_text leaves the current point after the text, so it is set to the label's
      // origin each time.
      cairo_move_to(cr, 0, 0);
      cairo_show_text(cr, l.text.c_str());
      cairo_restore(cr);
    }
  state.SetItemsProcessed(state.iterations() * kLabels);
  state.counters["labels/s"] = benchmark::Counter(static_cast<double>(kLabels), benchmark::Counter::kIsIterationInvariantRate);
  cairo_font_options_destroy(options);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  cairo_font_face_destroy(cf);
  // The face is released before the library, because FT_Done_FreeType destroys any faces still
  // open in it.
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}
BENCHMARK(CairoLabels)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
