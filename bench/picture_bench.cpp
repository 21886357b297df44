// The 256-colour picture of a 1920 x 1080 document: the conversion of the
// painted 32-bit picture (the document's palette and every pixel's index,
// the painting timed apart) against ImageMagick remapping the same picture
// onto the same 256 colours without dithering ("convert picture.png
// +dither -remap palette.png out.bmp") in the same run, and the whole
// PaintToDib256 with its painting.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/map_writer.h"
#include "common/object_semantics.h"
#include "common/rsc_writer.h"
#include "document/kst_kestrum.h"
#include "foundation/kst_font_table.h"
#include "foundation/kst_messages.h"
#include "objects/kst_objmap.h"
#include "platform/kst_gdi.h"
#include "platform/kst_text.h"
#include "render/kst_dib_memory.h"
#include "render/kst_picture_palette.h"
#include "render/kst_render_seams.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kObjects = 20000, kKinds = 12;

std::string Folder() {
  static const std::string folder = [] {
    auto dir = std::filesystem::temp_directory_path() / "kst_picture_bench";
    std::filesystem::create_directories(dir);
    return dir.string();
  }();
  return folder;
}

// Areas and lines of twelve colours (their own RGB values, most of them
// between the palette's cube steps) over the whole picture, a metre a pixel.
std::string WriteMap() {
  using namespace kst::test;
  RscFileLayout rsc = SmallClassifier();
  std::mt19937 random(11);
  std::uniform_int_distribution<uint32_t> colour(0, 0xFFFFFF);
  for (int k = 0; k < kKinds; ++k) {
    const bool area = k % 2 == 0;
    RscKindLayout kind = KindLayout(80100 + uint32_t(k) * 100, "K" + std::to_string(k), "Kind", area ? 1 : 0, 1);
    kind.function = area ? 135 : 128;
    kind.params = area ? std::vector<uint32_t>{colour(random)} : std::vector<uint32_t>{colour(random), 500};
    rsc.kinds.push_back(kind);
  }
  const auto bytes = rsc.Build();
  std::ofstream(Folder() + "/bench.rsc", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::uniform_int_distribution<int> x(0, kHeight - 40), y(0, kWidth - 40), size(6, 36), kind(0, kKinds - 1);
  std::vector<SheetObjectLayout> objects;
  for (int i = 0; i < kObjects; ++i) {
    const int x0 = x(random), y0 = y(random), s = size(random), k = kind(random);
    SheetObjectLayout o;
    o.code = uint16_t(20 + k);
    o.local = k % 2 == 0 ? 1 : 0;
    o.points = o.local ? std::vector<int32_t>{x0, y0, x0, y0 + s, x0 + s, y0 + s, x0 + s, y0, x0, y0}
                       : std::vector<int32_t>{x0, y0, x0 + s, y0 + s / 2, x0 + s / 2, y0 + s};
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

// The document, its view over the whole picture, the painted 32-bit
// picture, the palette, and the picture and palette as PNG for the
// reference; made once.
struct Scene {
  kst::TKestrum doc;
  bool ready = false;
  std::vector<uint8_t> pixels;  // bottom-up 32-bit rows
  RGBQUAD palette[256] = {};
  std::string picturePng, palettePng;

  Scene() {
    kst::SetMessageEnable(0);
    kst::InstallVectorMapServices();
    kst::InstallVectorMapViews();
    kst::test::UseObjectSemantics();
    const std::string name = WriteMap();
    int32_t error = 0;
    if (doc.OpenData(kst::Utf8ToUtf16(name).c_str(), 0, &error, nullptr, 0) != 1) return;
    kst::TPaintControl& pc = doc.GetPaintControl();
    pc.SetVisualType(1);
    kst::HorPixelInMeter = kst::VerPixelInMeter = 3000;
    DFRAME region{0, 0, double(kHeight), double(kWidth)};
    pc.InitRegion(&region, 3000);
    pc.SetShowScale(10000);
    pc.SetBaseScale(10000);
    kst::SetMaxScreenImageSize(kWidth, kHeight);
    BITMAPINFOHEADER h{40, kWidth, kHeight, 1, 32, 0, uint32_t(kWidth) * kHeight * 4, 0, 0, 0, 0};
    pixels.assign(h.biSizeImage, 0);
    RECT rect{0, 0, kWidth, kHeight};
    if (doc.TMapPaint::PaintToDib(&h, reinterpret_cast<char*>(pixels.data()), rect, pc) != 1) return;
    doc.BuildPalette256(palette, pc);
    // The reference's inputs: the picture top row first, the palette as a
    // 256 x 1 image.
    picturePng = Folder() + "/picture.png";
    palettePng = Folder() + "/palette.png";
    const uint8_t* top = pixels.data() + size_t(kHeight - 1) * kWidth * 4;
    std::vector<uint32_t> colours(256);
    for (int i = 0; i < 256; ++i)
      colours[i] = uint32_t(palette[i].rgbBlue) | uint32_t(palette[i].rgbGreen) << 8 |
                   uint32_t(palette[i].rgbRed) << 16;
    ready = kst::SavePng(picturePng, top, kWidth, kHeight, -ptrdiff_t(kWidth) * 4, false) &&
            kst::SavePng(palettePng, reinterpret_cast<const uint8_t*>(colours.data()), 256, 1, 1024, false);
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

// The conversion alone: the palette built for the document and every
// pixel of the painted picture mapped to its index (a fresh memory of
// mapped colours each time).
void BM_Conversion256(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.ready) {
    state.SkipWithError("the picture cannot be painted");
    return;
  }
  std::vector<uint8_t> indices(size_t(kWidth) * kHeight);
  RGBQUAD palette[256];
  for (auto _ : state) {
    s.doc.BuildPalette256(palette, s.doc.GetPaintControl());
    kst::TPaletteMapper mapper(palette);
    for (int y = 0; y < kHeight; ++y)
      mapper.MapRow(s.pixels.data() + size_t(y) * kWidth * 4, indices.data() + size_t(y) * kWidth, kWidth);
    benchmark::DoNotOptimize(indices.data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_Conversion256)->Unit(benchmark::kMillisecond)->UseRealTime();

// ImageMagick remapping the same picture onto the same colours.
void BM_ImageMagickRemap(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.ready) {
    state.SkipWithError("the picture cannot be painted");
    return;
  }
  const std::string out = Folder() + "/out.bmp";
  const std::string command =
      "convert '" + s.picturePng + "' +dither -remap '" + s.palettePng + "' '" + out + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) {
    state.SkipWithError("ImageMagick's convert is not available");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(std::system(command.c_str()));
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_ImageMagickRemap)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole 256-colour picture: painting, palette and mapping.
void BM_PaintToDib256(benchmark::State& state) {
  Scene& s = TheScene();
  if (!s.ready) {
    state.SkipWithError("the picture cannot be painted");
    return;
  }
  std::vector<uint8_t> buffer(sizeof(BITMAPINFOHEADER) + 1024);
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(buffer.data());
  *h = BITMAPINFOHEADER{40, kWidth, kHeight, 1, 8, 0, uint32_t(kWidth) * kHeight, 0, 0, 0, 0};
  std::vector<char> bits(h->biSizeImage);
  RECT rect{0, 0, kWidth, kHeight};
  for (auto _ : state) benchmark::DoNotOptimize(s.doc.TMapPaint::PaintToDib(h, bits.data(), rect, s.doc.GetPaintControl()));
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_PaintToDib256)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
