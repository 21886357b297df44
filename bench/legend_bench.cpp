// Legend samples per second: the line and area-fill kinds of a generated
// 1,000-kind classifier sampled into a 64 x 32 host image through the
// picture memory, beside cairo drawing the same samples into an image
// surface of the same size and format (32 bits a pixel, the same rows).
// Both sides do the same work per sample: erase the sample's rectangle to
// the document's back colour, then draw the example shape of the kind (a
// rising diagonal for a line, the sample rectangle stroked for a line sign
// on an area, filled for an area fill) in the kind's colour and thickness,
// aliased. What differs: ours reads the kind's parameters from the
// classifier, builds the example object and paints it through the sign
// painter (a fill gets its one-pixel outline as well), while cairo is given
// the shapes, colours and widths ready made; cairo's line widths are taken
// at 96 dots per inch, a little wider than ours. The twenty kinds of the
// base classifier (texts, marks, dotted lines) are left out on both sides.
#include <benchmark/benchmark.h>
#ifdef KST_BENCH_CAIRO
#include <cairo.h>
#endif

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "common/map_writer.h"
#include "common/object_semantics.h"
#include "common/rsc_writer.h"
#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "foundation/kst_messages.h"
#include "kstmap/document.h"
#include "kstmap/legend.h"
#include "kstmap/view.h"
#include "objects/kst_objmap.h"
#include "platform/kst_text.h"
#include "render/kst_render_seams.h"

namespace {

constexpr int kKinds = 1000;

std::string WriteMap() {
  using namespace kst::test;
  const std::string folder = (std::filesystem::temp_directory_path() / "kst_legend_bench").string();
  std::filesystem::create_directories(folder);
  RscFileLayout rsc = SmallClassifier();
  while (rsc.kinds.size() < size_t(kKinds)) {
    const uint32_t n = uint32_t(rsc.kinds.size());
    RscKindLayout k = KindLayout(90000 + n, "K" + std::to_string(n), "Kind " + std::to_string(n), uint8_t(n % 2), 1);
    const uint32_t colour = (n * 2654435761u) & 0xFFFFFF;
    if (n % 3 == 0) {
      k.function = 135;
      k.params = {colour};
    } else {
      k.function = 128;
      k.params = {colour, 250 + 50 * (n % 10)};
    }
    rsc.kinds.push_back(std::move(k));
  }
  const auto bytes = rsc.Build();
  std::ofstream(folder + "/bench.rsc", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  SheetObjectLayout o;
  o.local = 0;
  o.code = 21;
  o.points = {10, 10, 90, 90};
  PassportLayout l;
  l.mapName = "Bench";
  l.rscName = "bench.rsc";
  l.scale = 10000;
  l.deviceCapability = 10000;
  l.sheets.push_back(SheetFilesLayout("b1"));
  return WriteSheetMap(folder, "bench.sit", l, {{o}});
}

// The document of the generated map, with the services a host has; 0
// (and the benchmark skipped) when it does not open.
HMAP OpenDocument(benchmark::State& state) {
  kst::SetMessageEnable(0);
  kst::InstallVectorMapServices();
  kst::InstallVectorMapViews();
  kst::test::UseObjectSemantics();
  static const std::string name = WriteMap();
  const HMAP doc = mapOpenDataUn(reinterpret_cast<const WCHAR*>(kst::Utf8ToUtf16(name).c_str()), 0);
  if (!doc) state.SkipWithError("the map does not open");
  return doc;
}

void BM_LegendSamplesToImage(benchmark::State& state) {
  const HMAP doc = OpenDocument(state);
  if (!doc) return;
  kst::TMapRsc* rsc = kst::Doc(doc)->mainMap.Map().GetResource();
  const int kinds = rsc ? rsc->GetObjCount() : 0;
  std::vector<uint32_t> pixels(64 * 32);
  XIMAGEDESC image{reinterpret_cast<char*>(pixels.data()), 64, 32, 32, 4, 256, 0};
  RECT rect{0, 0, 64, 32};
  int64_t samples = 0;
  for (auto _ : state) {
    for (int code = 1; code <= kinds; ++code) {
      const char* record = rsc->GetTabPar(code);
      if (!record) continue;
      uint16_t function;
      std::memcpy(&function, record + 6, 2);
      if (function != 128 && function != 135) continue;
      benchmark::DoNotOptimize(mapPaintExampleObjectByFuncToXImageUn(doc, &image, &rect, function, record + 8, 0,
                                                                     nullptr, nullptr, rsc->GetObjLocal(code)));
      ++samples;
    }
  }
  state.counters["samples"] = benchmark::Counter(double(samples), benchmark::Counter::kIsRate);
  mapCloseData(doc);
}
BENCHMARK(BM_LegendSamplesToImage)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef KST_BENCH_CAIRO
// The same samples drawn by cairo, aliased like the screen picture, from
// the same parameter records: the rectangle erased to the document's back
// colour, then the example shape of the sample rectangle (margin 4 below
// 48 pixels) in the colour and the thickness in microns at 96 dots per
// inch.
void BM_CairoLegendSamples(benchmark::State& state) {
  const HMAP doc = OpenDocument(state);
  if (!doc) return;
  kst::TMapRsc* rsc = kst::Doc(doc)->mainMap.Map().GetResource();
  struct Sample {
    int function, local;
    uint32_t colour;
    double width;
  };
  std::vector<Sample> samples;
  for (int code = 1; rsc && code <= rsc->GetObjCount(); ++code) {
    const char* record = rsc->GetTabPar(code);
    if (!record) continue;
    uint16_t function;
    uint32_t params[2] = {0x808080, 256};
    std::memcpy(&function, record + 6, 2);
    if (function != 128 && function != 135) continue;
    std::memcpy(params, record + 8, function == 128 ? 8 : 4);
    samples.push_back({function, rsc->GetObjLocal(code), params[0], std::max(1.0, params[1] * 96.0 / 25400.0)});
  }
  const COLORREF back = mapGetBackColor(doc);
  mapCloseData(doc);
  std::vector<uint32_t> pixels(64 * 32);
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_RGB24, 64, 32, 256);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  const double m = 4, f = 64 - m - 1, e = 32 - m - 1;
  int64_t count = 0;
  for (auto _ : state) {
    for (const Sample& s : samples) {
      cairo_set_source_rgb(cr, (back & 0xFF) / 255.0, ((back >> 8) & 0xFF) / 255.0, ((back >> 16) & 0xFF) / 255.0);
      cairo_paint(cr);
      cairo_set_source_rgb(cr, (s.colour & 0xFF) / 255.0, ((s.colour >> 8) & 0xFF) / 255.0,
                           ((s.colour >> 16) & 0xFF) / 255.0);
      if (s.function == 128 && s.local != 1) {
        cairo_move_to(cr, m + 0.5, e + 0.5);
        cairo_line_to(cr, f + 0.5, m + 0.5);
      } else {
        cairo_rectangle(cr, m + 0.5, m + 0.5, f - m, e - m);
      }
      if (s.function == 128) {
        cairo_set_line_width(cr, s.width);
        cairo_stroke(cr);
      } else {
        cairo_fill(cr);
      }
      ++count;
    }
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.counters["samples"] = benchmark::Counter(double(count), benchmark::Counter::kIsRate);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_CairoLegendSamples)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace

BENCHMARK_MAIN();
