// The img interface of single signs: imgPrepareBorderEx over 1,000,000
// objects of mixed signs (lines, solid areas, circles and vector signs;
// no outside library bounds signs, so that figure stands alone), and
// imgPaintImageEx of 100,000 one-pixel line signs into a 1920 x 1080
// picture beside cairo's aliased stroke of the same polylines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "kstmap/imgsigns.h"
#include "kstmap/signrecords.h"
#include "render/kst_paint_metric.h"
#include "screen_picture.h"

#ifdef KST_BENCH_CAIRO
#include "cairo_reference.h"
#endif

namespace {

constexpr int W = 1920, H = 1080;
// 4096 is a multiple of 4, the number of signs in the mixed run, so a shape meets the same sign
// each time it comes round.
constexpr int kObjects = 1000000, kLines = 100000, kPerLine = 5, kShapes = 4096;

// Polylines of kPerLine points wandering over the picture, their frames.
struct Lines {
  std::vector<DRAWPOINT> points;
  std::vector<FRAME> frames;
  explicit Lines(int count) {
    std::mt19937 rng(52);
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < count; ++i) {
      double x = u(rng) * W, y = u(rng) * H;
      // Inside out at first; the first point sets all four sides.
      FRAME f{W, H, 0, 0};
      for (int k = 0; k < kPerLine; ++k) {
        const DRAWPOINT p{static_cast<int32_t>(x), static_cast<int32_t>(y)};
        points.push_back(p);
        f = {std::min(f.X1, p.X), std::min(f.Y1, p.Y), std::max(f.X2, p.X), std::max(f.Y2, p.Y)};
        // Each step moves up to 30 pixels per axis, and the clamp holds the walk at W - 1 and H -
        // 1, so every point names a pixel of the picture.
        x = std::clamp(x + (u(rng) - 0.5) * 60, 0.0, W - 1.0);
        y = std::clamp(y + (u(rng) - 0.5) * 60, 0.0, H - 1.0);
      }
      frames.push_back(f);
    }
  }
};
const Lines& PaintLines() {
  static Lines l(kLines);
  return l;
}

// Builds the context for drawing at scale 1 without turning. It keeps only the address of the
// control passed in, so the picture whose metric that is must outlive the context.
IMGCONTEXT ScreenContext(void* control) {
  IMGCONTEXT c{};
  c.Length = sizeof c;
  c.Kind = 1;
  c.Control = control;
  c.PictureWidth = W;
  c.PictureHeight = H;
  c.Scale = 1.0f;
  c.HorFactor = c.VerFactor = 3000 / 1e6;
  c.TurnCos = 1.0;
  c.ViewScale = 1.0;
  return c;
}

// A vector sign of one 500 um line subject across a 2.5 mm square.
std::vector<char> VectorSign() {
  IMGVECTOREX head{};
  head.PosV = 500, head.PosH = 500, head.Extent = 4500;
  head.VMax = head.VSize = 2500, head.HMax = head.HSize = 2500;
  // Reserves the place of the head; its final bytes are written once the length is known.
  std::vector<char> out(sizeof head);
  auto put = [&](const void* p, size_t n) {
    out.insert(out.end(), static_cast<const char*>(p), static_cast<const char*>(p) + n);
  };
  // The 8 equals the size of the two 4-byte values in parms. The parts must follow in this order:
  // descriptor, parameters, point count, points.
  const IMGPOLYDESC subject{1, 128, 8};
  const uint32_t parms[2] = {0x996633, 500};
  const int32_t count = 2, xy[4] = {0, 0, 4500, 1500};
  put(&subject, sizeof subject);
  put(parms, sizeof parms);
  put(&count, 4);
  put(xy, sizeof xy);
  // The length covers everything put so far: the head, the descriptor and 8 + 4 + 16 = 28 bytes of
  // parameters, count and two points. It has to be taken after the last put and before the head is
  // copied to the front.
  head.Length = static_cast<int32_t>(out.size());
  head.Count = 1;
  std::memcpy(out.data(), &head, sizeof head);
  return out;
}

void OursPrepareBorderMixed(benchmark::State& state) {
  kst::bench::ScreenPicture pic(W, H);
  const IMGCONTEXT context = ScreenContext(&pic.metric);
  static const Lines shapes(kShapes);
  const IMGLINE line{0x996633, 750};
  const IMGSQUARE area{0x336699};
  const IMGCIRCLE circle{0x339966, 500, 3000};
  const std::vector<char> vector = VectorSign();
  struct Sign {
    int number;
    const char* parameters;
  } const signs[4] = {{128, reinterpret_cast<const char*>(&line)},
                      {135, reinterpret_cast<const char*>(&area)},
                      {140, reinterpret_cast<const char*>(&circle)},
                      {149, vector.data()}};
  int32_t count = kPerLine;
  POLYDATAEX d{};
  d.PolyCounts = &count;
  d.Count = 1;
  auto& pts = const_cast<std::vector<DRAWPOINT>&>(shapes.points);
  long framed = 0;
  for (auto _ : state)
    for (int i = 0; i < kObjects; ++i) {
      const int shape = i % kShapes;
      d.Points = &pts[static_cast<size_t>(shape) * kPerLine];
      d.Border = shapes.frames[shape];
      // A copy, because the call is given a writable frame and the shared frames have to stay as
      // they were for the next round.
      FRAME frame = shapes.frames[shape];
      // The low two bits of i choose the sign, so each of the four is used for 250,000 of the
      // million objects.
      const Sign& s = signs[i & 3];
      framed += imgPrepareBorderEx(&d, s.number, s.parameters, &context, &frame);
      benchmark::DoNotOptimize(frame);
    }
  // The sum of the results equals the number of calls only if each returned 1 on balance; the
  // check stands outside the loop and costs no measured time.
  if (framed != static_cast<long>(state.iterations()) * kObjects) state.SkipWithError("a frame failed");
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(OursPrepareBorderMixed)->Unit(benchmark::kMillisecond);

void OursPaintImageLines(benchmark::State& state) {
  kst::bench::ScreenPicture pic(W, H);
  const IMGCONTEXT context = ScreenContext(&pic.metric);
  const IMGLINE line{0x996633, 250};  // one pixel
  int32_t count = kPerLine;
  POLYDATAEX d{};
  d.PolyCounts = &count;
  d.Count = 1;
  const Lines& lines = PaintLines();
  // The descriptor wants mutable points, but CairoStrokeLines reads the same array, so drawing
  // must leave them unchanged.
  auto& pts = const_cast<std::vector<DRAWPOINT>&>(lines.points);
  long drawn = 0;
  for (auto _ : state)
    for (int i = 0; i < kLines; ++i) {
      d.Points = &pts[static_cast<size_t>(i) * kPerLine];
      d.Border = lines.frames[i];
      drawn += imgPaintImageEx(&d, 128, reinterpret_cast<const char*>(&line), &context);
    }
  if (drawn != static_cast<long>(state.iterations()) * kLines) state.SkipWithError("a line was refused");
  // The lines reached the picture: count the inked pixels of a clear one.
  long inked = 0;
  const uint8_t* bits = pic.metric.Dib().Bits();
  // Four bytes per pixel, rows without gaps. Three bytes are tested and the fourth is ignored, so
  // a pixel counts as inked if any of the three is not zero.
  for (long i = 0; i < static_cast<long>(W) * H; ++i) inked += (bits[4 * i] | bits[4 * i + 1] | bits[4 * i + 2]) != 0;
  // A twentieth of 1920 x 1080 is 103,680 pixels, about one for each line drawn; less than that
  // means the calls succeeded without really drawing.
  if (inked < W * H / 20) state.SkipWithError("the lines left too little ink");
  state.counters["inked"] = static_cast<double>(inked);
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(OursPaintImageLines)->Unit(benchmark::kMillisecond);

#ifdef KST_BENCH_CAIRO
void CairoStrokeLines(benchmark::State& state) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
  cairo_t* cr = cairo_create(s);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // These are 51, 102 and 153 of 255, the bytes 33, 66 and 99 that also make up the colour of our
  // line.
  cairo_set_source_rgb(cr, 0.2, 0.4, 0.6);
  cairo_set_line_width(cr, 1.0);
  // The same polylines that OursPaintImageLines draws. Fetching them here also keeps their
  // creation out of the timing.
  const auto& pts = PaintLines().points;
  for (auto _ : state)
    kst::bench::CairoStrokePolylines(
        cr, pts.data(), kLines, kPerLine, [](const DRAWPOINT& q) { return double(q.X); },
        [](const DRAWPOINT& q) { return double(q.Y); });
  state.SetItemsProcessed(state.iterations() * kLines);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}
BENCHMARK(CairoStrokeLines)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
