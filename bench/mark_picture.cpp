// Point marks and pictures on the screen picture, 1920 x 1080: 50,000
// three-layer multi-marks (function 143) at scales 1, 2 and 3 (pixel for
// pixel, doubled, resampled) and 10,000 PNG pictures of 64 x 64 (function
// 171) drawn at 48 x 48, beside cairo drawing the same marks through A1
// mask surfaces (cairo_mask_surface, bilinear filter, scaled to the same
// size) and the same image (cairo_set_source_surface, scaled) in the same
// run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/kst_gdi.h"
#include "render/kst_paint_metric.h"
#include "render/kst_picture.h"
#include "render/kst_sign_tables.h"
#include "screen_picture.h"

#ifdef KST_BENCH_CAIRO
#include <cairo.h>
#endif

namespace {

// The picture size also bounds the random mark places, and kPictures must not exceed kMarks,
// because both picture benchmarks take their places from the first kPictures marks.
constexpr int W = 1920, H = 1080;
constexpr int kMarks = 50000, kPictures = 10000;

// Distances are taken from 15.5, the middle of the 32 x 32 cells, so each shape is symmetric. In
// row 15 the disc sets columns 1 to 30 (column 0 gives 0.25 + 240.25 = 240.5, just outside), the
// ring sets 5 to 9 and 22 to 26, and the cross is four cells thick, 14 to 17.
uint8_t Bit(int layer, int r, int c) {
  const double dr = r - 15.5, dc = c - 15.5, d2 = dr * dr + dc * dc;
  switch (layer) {
    case 0: return d2 < 240;                        // disc
    case 1: return d2 > 40 && d2 < 120;             // ring
    default: return std::abs(dr) < 2 || std::abs(dc) < 2;  // cross
  }
}

// One mark record and one list of places, used by both our drawing and cairo's, so that the two
// sides paint the same shapes at the same pixels.
struct Marks {
  std::vector<char> record;
  std::vector<DRAWPOINT> points;
  const uint32_t colours[3] = {0x2060C0, 0xF0F0F0, 0x102080};  // COLORREF
  Marks() {
    record.resize(sizeof(IMGMULTIMARK) + 3 * sizeof(IMGMARKLAYER));
    // The first field is the byte length of the whole record, the head and its three layers, so
    // record must have its final size before this line.
    IMGMULTIMARK head{static_cast<int32_t>(record.size()), 3, 8000, 4000, 4000};
    std::memcpy(record.data(), &head, sizeof head);
    for (int k = 0; k < 3; ++k) {
      // The bits start at zero because the loop below only sets them. A row takes 4 bytes with the
      // leftmost cell in the high bit: row 2, column 10 is byte 2 * 4 + 1 = 9, mask 0x80 >> 2 =
      // 0x20.
      IMGMARKLAYER l{colours[k], {}};
      for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 32; ++c)
          if (Bit(k, r, c)) l.Bits[r * 4 + c / 8] |= static_cast<uint8_t>(0x80 >> (c % 8));
      std::memcpy(record.data() + sizeof head + k * sizeof l, &l, sizeof l);
    }
    // The fixed seed repeats the same places in each run. Places reach the very edge of the
    // picture, so some marks are partly cut off.
    std::mt19937 rng(48);
    std::uniform_int_distribution<int> x(0, W - 1), y(0, H - 1);
    for (int i = 0; i < kMarks; ++i) points.push_back({x(rng), y(rng)});
  }
};
// Built at the first call. The benchmarks call it before their timed loops, so the building is not
// measured.
const Marks& MarkData() {
  static Marks m;
  return m;
}

// A 64 x 64 PNG with an opaque gradient and a disc.
struct Picture {
  // The same PNG is kept in two forms: inside record for our drawing, and as the file at path,
  // which CairoPictures loads by name.
  std::vector<unsigned char> png;
  std::vector<char> record;
  std::string path;
  Picture() {
    std::vector<uint32_t> px(64 * 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const bool disc = (x - 32) * (x - 32) + (y - 32) * (y - 32) < 400;
        // x * 4 and y * 4 reach at most 252, so each stays in its own byte below the opaque alpha.
        px[y * 64 + x] = 0xFF000000u | (disc ? 0xE02020u : uint32_t(x * 4) << 8 | uint32_t(y * 4));
      }
    path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/kst_bench_picture.png";
    kst::SavePng(path, reinterpret_cast<const uint8_t*>(px.data()), 64, 64, 64 * 4, true);
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
      unsigned char b[4096];
      size_t n;
      while ((n = std::fread(b, 1, sizeof b, f)) > 0) png.insert(png.end(), b, b + n);
      std::fclose(f);
    }
    // The record is the header, then the PNG bytes unchanged from offset kPictureData; its Length
    // counts both.
    record.resize(kst::kPictureData + png.size());
    kst::IMGPICTURE p{};
    p.Length = static_cast<int32_t>(record.size());
    p.Width = p.Height = 16001;  // 48 pixels at 3000 pixels per metre
    // Half of the side: 8000 micrometres are 24 pixels, the same 24 that CairoPictures subtracts
    // from each place.
    p.PosH = p.PosV = 8000;
    std::memcpy(record.data(), &p, sizeof p);
    std::memcpy(record.data() + kst::kPictureData, png.data(), png.size());
  }
};
const Picture& PictureData() {
  static Picture p;
  return p;
}

// Each mark is a separate call with a polyline of one point. The picture is not cleared between
// marks or rounds, so marks pile up: at scale 1, 50,000 marks of 32 x 32 cover each pixel about 25
// times on average.
void OursMultiMarks(benchmark::State& state) {
  kst::bench::ScreenPicture pic(W, H);
  const auto& m = MarkData();
  int32_t count = 1;
  POLYDATAEX d{};
  d.PolyCounts = &count;
  d.Count = 1;
  const float scale = static_cast<float>(state.range(0));
  for (auto _ : state)
    for (const DRAWPOINT& p : m.points) {
      // Points straight into the shared list, so no copy of the place is timed; the cast only
      // satisfies the non-const field.
      d.Points = const_cast<DRAWPOINT*>(&p);
      kst::MainFunc[143](&pic.metric, &d, m.record.data(), scale);
    }
  state.SetItemsProcessed(state.iterations() * kMarks);
}
BENCHMARK(OursMultiMarks)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void OursPictures(benchmark::State& state) {
  kst::bench::ScreenPicture pic(W, H);
  kst::GraphicsHolder holder;
  // The metric is given the address of holder, so holder must live until the last drawing call,
  // and the graphics must be attached before the first.
  holder.graphics = kst::gdiplus::Graphics::FromHdc(pic.metric.Dib().DrawDC());
  pic.metric.SetGraphics(&holder);
  const auto& m = MarkData();
  const auto& picture = PictureData();
  int32_t count = 1;
  POLYDATAEX d{};
  d.PolyCounts = &count;
  d.Count = 1;
  for (auto _ : state)
    for (int i = 0; i < kPictures; ++i) {
      d.Points = const_cast<DRAWPOINT*>(&m.points[i]);
      kst::MainFunc[171](&pic.metric, &d, picture.record.data(), 1.0f);
    }
  state.SetItemsProcessed(state.iterations() * kPictures);
}
BENCHMARK(OursPictures)->Unit(benchmark::kMillisecond);

#ifdef KST_BENCH_CAIRO
// The pixels per pattern cell our screen drawing gives at each scale: one,
// two, and the resampled cell of 3 x 8000 micrometres / 32 at 3000 pixels
// per metre.
double CellPixels(int scale) { return scale == 1 ? 1.0 : scale == 2 ? 2.0 : 3 * 8000 * 0.003 / 32; }

void CairoMultiMarks(benchmark::State& state) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
  cairo_t* cr = cairo_create(s);
  const auto& m = MarkData();
  cairo_surface_t* masks[3];
  cairo_pattern_t* patterns[3];
  for (int k = 0; k < 3; ++k) {
    // A new image surface is cleared to zero, so setting single bits is enough. Cairo needs the
    // flush before its pixels are touched directly and the mark_dirty after.
    masks[k] = cairo_image_surface_create(CAIRO_FORMAT_A1, 32, 32);
    cairo_surface_flush(masks[k]);
    unsigned char* data = cairo_image_surface_get_data(masks[k]);
    const int stride = cairo_image_surface_get_stride(masks[k]);
    for (int r = 0; r < 32; ++r) {
      uint32_t* row = reinterpret_cast<uint32_t*>(data + r * stride);
      for (int c = 0; c < 32; ++c)
        if (Bit(k, r, c)) row[0] |= 1u << c;  // A1 bits in native order on little-endian
    }
    cairo_surface_mark_dirty(masks[k]);
    patterns[k] = cairo_pattern_create_for_surface(masks[k]);
    cairo_pattern_set_filter(patterns[k], CAIRO_FILTER_BILINEAR);
  }
  // Scale 3 gives 2.25 pixels per cell: a mark 72 pixels wide, shifted by 36 to centre it on its
  // place.
  const double cell = CellPixels(static_cast<int>(state.range(0)));
  for (auto _ : state)
    for (const DRAWPOINT& p : m.points) {
      cairo_save(cr);
      cairo_translate(cr, p.X - 16 * cell, p.Y - 16 * cell);
      cairo_scale(cr, cell, cell);
      for (int k = 0; k < 3; ++k) {
        const uint32_t c = m.colours[k];
        // The low byte is red: 0x2060C0 becomes red 192, green 96 and blue 32, each divided by
        // 255.
        cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
        cairo_mask(cr, patterns[k]);
      }
      cairo_restore(cr);
    }
  state.SetItemsProcessed(state.iterations() * kMarks);
  for (int k = 0; k < 3; ++k) cairo_pattern_destroy(patterns[k]), cairo_surface_destroy(masks[k]);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}
BENCHMARK(CairoMultiMarks)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void CairoPictures(benchmark::State& state) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
  cairo_t* cr = cairo_create(s);
  // Decoded once, before the timed loop, so the loop measures only scaling and painting.
  cairo_surface_t* image = cairo_image_surface_create_from_png(PictureData().path.c_str());
  const auto& m = MarkData();
  for (auto _ : state)
    for (int i = 0; i < kPictures; ++i) {
      cairo_save(cr);
      cairo_translate(cr, m.points[i].X - 24, m.points[i].Y - 24);
      cairo_scale(cr, 48.0 / 64, 48.0 / 64);
      // Set after the scaling, because cairo fixes a source to the transformation in force when it
      // is set. Each call also makes a new pattern, so the filter has to be chosen again for every
      // picture.
      cairo_set_source_surface(cr, image, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
      cairo_paint(cr);
      cairo_restore(cr);
    }
  state.SetItemsProcessed(state.iterations() * kPictures);
  cairo_surface_destroy(image);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}
BENCHMARK(CairoPictures)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
