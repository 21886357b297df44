// Frames per second of a whole document painted into a 1920 x 1080 DIB at
// visual types 1 and 6: a generated map of 100,000 objects (areas with a
// fill sign and lines one pixel wide, as GDAL burns them), against GDAL's rasterizer burning the
// same features into a 1920 x 1080 byte raster in the same run (the library
// bound at run time), and against cairo filling the areas and stroking the
// lines antialiased, in their colours and in the objects' order, into a
// 1920 x 1080 32-bit surface erased to white first, as the painting erases
// its DIB.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#ifdef KST_BENCH_CAIRO
#include <cairo.h>
#endif

#include "common/map_writer.h"
#include "common/object_semantics.h"
#include "common/rsc_writer.h"
#include "document/kst_kestrum.h"
#include "foundation/kst_font_table.h"
#include "foundation/kst_messages.h"
#include "render/kst_dib_memory.h"
#include "objects/kst_objmap.h"
#include "platform/kst_text.h"
#include "render/kst_render_seams.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kObjects = 100000;

struct Feature {
  bool area;
  std::vector<int32_t> points;  // X (north), Y (east) pairs in metres
};

// Small squares and short lines over the whole picture, a metre a pixel.
const std::vector<Feature>& Features() {
  static const std::vector<Feature> features = [] {
    std::vector<Feature> out;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> x(0, kHeight - 12), y(0, kWidth - 12), size(3, 10);
    for (int i = 0; i < kObjects; ++i) {
      const int x0 = x(random), y0 = y(random), s = size(random);
      if (i % 2 == 0)
        out.push_back({true, {x0, y0, x0, y0 + s, x0 + s, y0 + s, x0 + s, y0, x0, y0}});
      else
        out.push_back({false, {x0, y0, x0 + s, y0 + s / 2, x0 + s / 2, y0 + s}});
    }
    return out;
  }();
  return features;
}

std::string Folder() {
  static const std::string folder = [] {
    auto dir = std::filesystem::temp_directory_path() / "kst_paint_bench";
    std::filesystem::create_directories(dir);
    return dir.string();
  }();
  return folder;
}

// The map of the features with its classifier: area kind 20 (fill 135),
// line kind 21 (line 128, 0.25 mm: a pixel at sign scale 1).
std::string WriteMap() {
  using namespace kst::test;
  RscFileLayout rsc = SmallClassifier();
  RscKindLayout area = KindLayout(80100, "AREA", "Area", 1, 1);
  area.function = 135;
  area.params = {0x00A0E0};
  RscKindLayout line = KindLayout(80200, "LINE", "Line", 0, 1);
  line.function = 128;
  line.params = {0x402000, 250};
  rsc.kinds.insert(rsc.kinds.end(), {area, line});
  const auto bytes = rsc.Build();
  std::ofstream(Folder() + "/bench.rsc", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::vector<SheetObjectLayout> objects;
  objects.reserve(Features().size());
  for (const Feature& f : Features()) {
    SheetObjectLayout o;
    o.local = f.area ? 1 : 0;
    o.code = f.area ? 20 : 21;
    o.points = f.points;
    objects.push_back(std::move(o));
  }
  PassportLayout l;
  l.mapName = "Bench";
  l.rscName = "bench.rsc";
  l.scale = 10000;
  l.deviceCapability = 10000;
  l.sheets.push_back(SheetFilesLayout("b1"));
  return WriteSheetMap(Folder(), "bench.sit", l, {objects});
}

// The whole document at a visual type: 1 draws the screen signs into the
// DIB, 6 (a document's default) the device signs of a display.
void BM_PaintDocument(benchmark::State& state) {
  kst::SetMessageEnable(0);
  kst::InstallVectorMapServices();
  kst::InstallVectorMapViews();
  kst::test::UseObjectSemantics();
  static const std::string name = WriteMap();
  kst::TKestrum doc;
  int32_t error = 0;
  if (doc.OpenData(kst::Utf8ToUtf16(name).c_str(), 0, &error, nullptr, 0) != 1) {
    state.SkipWithError("the map does not open");
    return;
  }
  kst::TPaintControl& pc = doc.GetPaintControl();
  pc.SetVisualType(static_cast<int>(state.range(0)));
  kst::HorPixelInMeter = kst::VerPixelInMeter = 3000;
  DFRAME region{0, 0, double(kHeight), double(kWidth)};
  pc.InitRegion(&region, 3000);
  pc.SetShowScale(10000);
  pc.SetBaseScale(10000);  // signs at their natural size
  kst::SetMaxScreenImageSize(kWidth, kHeight);
  RECT rect{0, 0, kWidth, kHeight};
  int result = doc.TMapPaint::Paint(0, 0, rect, pc);
  if (result != 1 || pc.Dib().RowBytes() / 4 < kWidth || pc.Dib().Height() < kHeight) {
    state.SkipWithError("the first painting failed");
    return;
  }
  for (auto _ : state) {
    result = doc.TMapPaint::Paint(0, 0, rect, pc);
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PaintDocument)->ArgName("visual")->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();

// The GDAL functions the reference needs, bound from the installed library.
struct Gdal {
  void* lib = nullptr;
  void (*allRegister)() = nullptr;
  void* (*openEx)(const char*, unsigned, const char* const*, const char* const*, const char* const*) = nullptr;
  void* (*driverByName)(const char*) = nullptr;
  void* (*create)(void*, const char*, int, int, int, int, char**) = nullptr;
  int (*setGeoTransform)(void*, double*) = nullptr;
  void (*close)(void*) = nullptr;
  void* (*rasterizeOptionsNew)(char**, void*) = nullptr;
  void (*rasterizeOptionsFree)(void*) = nullptr;
  void* (*rasterize)(const char*, void*, void*, const void*, int*) = nullptr;
  void* (*translateOptionsNew)(char**, void*) = nullptr;
  void (*translateOptionsFree)(void*) = nullptr;
  void* (*vectorTranslate)(const char*, void*, int, void**, const void*, int*) = nullptr;

  bool Load() {
    for (const char* name : {"libgdal.so", "libgdal.so.32", "libgdal.so.33", "libgdal.so.34", "libgdal.so.30"})
      if ((lib = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
    if (!lib) return false;
    auto bind = [this](auto& fn, const char* symbol) { fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, symbol)); return fn != nullptr; };
    return bind(allRegister, "GDALAllRegister") && bind(openEx, "GDALOpenEx") &&
           bind(driverByName, "GDALGetDriverByName") && bind(create, "GDALCreate") &&
           bind(setGeoTransform, "GDALSetGeoTransform") && bind(close, "GDALClose") &&
           bind(rasterizeOptionsNew, "GDALRasterizeOptionsNew") &&
           bind(rasterizeOptionsFree, "GDALRasterizeOptionsFree") && bind(rasterize, "GDALRasterize") &&
           bind(translateOptionsNew, "GDALVectorTranslateOptionsNew") &&
           bind(translateOptionsFree, "GDALVectorTranslateOptionsFree") &&
           bind(vectorTranslate, "GDALVectorTranslate");
  }
};

// The features as WKT in picture orientation (x east, y north).
std::string WriteCsv() {
  const std::string csv = Folder() + "/bench.csv";
  std::ofstream out(csv);
  out << "id,WKT\n";
  int id = 0;
  for (const Feature& f : Features()) {
    out << ++id << ",\"" << (f.area ? "POLYGON((" : "LINESTRING(");
    for (size_t i = 0; i < f.points.size(); i += 2)
      out << (i ? "," : "") << f.points[i + 1] << " " << f.points[i];
    out << (f.area ? "))\"\n" : ")\"\n");
  }
  return csv;
}

void BM_GdalRasterize(benchmark::State& state) {
  static Gdal gdal;
  static const bool loaded = gdal.Load();
  if (!loaded) {
    state.SkipWithError("GDAL cannot be loaded");
    return;
  }
  gdal.allRegister();
  static const std::string csv = WriteCsv();
  void* source = gdal.openEx(csv.c_str(), 0x04 /* vector */, nullptr, nullptr, nullptr);
  if (!source) {
    state.SkipWithError("GDAL cannot open the features");
    return;
  }
  // The features in memory, so that reading the file is not timed.
  char* translateArgs[] = {const_cast<char*>("-f"), const_cast<char*>("Memory"), nullptr};
  void* topts = gdal.translateOptionsNew(translateArgs, nullptr);
  int usage = 0;
  void* memory = gdal.vectorTranslate("bench", nullptr, 1, &source, topts, &usage);
  gdal.translateOptionsFree(topts);
  gdal.close(source);
  void* raster = gdal.create(gdal.driverByName("MEM"), "", kWidth, kHeight, 1, 1 /* byte */, nullptr);
  if (!memory || !raster) {
    state.SkipWithError("GDAL cannot make the in-memory data");
    return;
  }
  double transform[6] = {0, 1, 0, double(kHeight), 0, -1};
  gdal.setGeoTransform(raster, transform);
  char* args[] = {const_cast<char*>("-burn"), const_cast<char*>("1"), nullptr};
  void* options = gdal.rasterizeOptionsNew(args, nullptr);
  for (auto _ : state) {
    void* r = gdal.rasterize(nullptr, raster, memory, options, &usage);
    benchmark::DoNotOptimize(r);
  }
  gdal.rasterizeOptionsFree(options);
  gdal.close(raster);
  gdal.close(memory);
  state.SetItemsProcessed(state.iterations() * kObjects);
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GdalRasterize)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef KST_BENCH_CAIRO
// Sets a COLORREF (red in the low byte) as cairo's source.
void CairoColour(cairo_t* cr, uint32_t c) {
  cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
}

// The features of the map in the classifier's colours: areas filled
// (0x00A0E0), lines stroked one pixel wide (0x402000), antialiased, north
// up, vertices at pixel centres.
void BM_CairoAntialiased(benchmark::State& state) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    state.SkipWithError("cairo cannot make the surface");
    return;
  }
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  cairo_set_line_width(cr, 1.0);
  const std::vector<Feature>& features = Features();
  for (auto _ : state) {
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    CairoColour(cr, 0xFFFFFF);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    for (const Feature& f : features) {
      // X is north, Y east: the picture's column is Y, its row counts down
      // from the region's top.
      cairo_move_to(cr, f.points[1] + 0.5, kHeight - f.points[0] + 0.5);
      for (size_t i = 2; i + 1 < f.points.size(); i += 2)
        cairo_line_to(cr, f.points[i + 1] + 0.5, kHeight - f.points[i] + 0.5);
      if (f.area) {
        cairo_close_path(cr);
        CairoColour(cr, 0x00A0E0);
        cairo_fill(cr);
      } else {
        CairoColour(cr, 0x402000);
        cairo_stroke(cr);
      }
    }
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  state.SetItemsProcessed(state.iterations() * kObjects);
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CairoAntialiased)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace

BENCHMARK_MAIN();
