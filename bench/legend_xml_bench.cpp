// Legend sign images per second: mapCreateLegendFromXMLEx writing the XML
// and the PNG images of a generated 2,000-kind classifier at four sizes
// (16, 24, 32, 48) into fresh folders, beside ImageMagick's convert writing
// the same number of PNG files of the same sizes from raw RGBA: one process
// per file, and one process per size writing all of that size's files.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/map_writer.h"
#include "common/object_semantics.h"
#include "common/rsc_writer.h"
#include "foundation/kst_messages.h"
#include "kstmap/document.h"
#include "kstmap/legendmap.h"
#include "objects/kst_objmap.h"
#include "platform/kst_text.h"
#include "render/kst_render_seams.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKinds = 2000;
// The counting loop, WriteRaw and Script all walk this array, so a size added here reaches the
// three of them together.
constexpr int kSizes[] = {16, 24, 32, 48};

fs::path Folder() { return fs::temp_directory_path() / "kst_legend_xml_bench"; }

// Writes the classifier first, then the one-sheet map that refers to it by the name bench.rsc in
// the same folder, and returns what WriteSheetMap gives as the map to open.
std::string WriteMap() {
  using namespace kst::test;
  fs::create_directories(Folder());
  RscFileLayout rsc = SmallClassifier();
  // The small classifier's own kinds count towards kKinds, so n starts at their number and each
  // new kind gets a code, key and name of its own.
  while (rsc.kinds.size() < size_t(kKinds)) {
    const uint32_t n = uint32_t(rsc.kinds.size());
    RscKindLayout k = KindLayout(90000 + n, "K" + std::to_string(n), "Kind " + std::to_string(n), uint8_t(n % 2), 1);
    // The product wraps at 32 bits and the low 24 are kept: n = 1 gives 0x3779B1. The multiplier
    // is odd, so different n below 2^24 never share a colour.
    const uint32_t colour = (n * 2654435761u) & 0xFFFFFF;
    // With n % 2 passed to KindLayout above, the pattern repeats every six kinds and both
    // functions occur with both values.
    if (n % 3 == 0) {
      k.function = 135;
      k.params = {colour};
    } else {
      k.function = 128;
      // The second parameter runs from 250 to 700 in steps of 50; n = 23 gives 250 + 50 * 3 = 400.
      k.params = {colour, 250 + 50 * (n % 10)};
    }
    rsc.kinds.push_back(std::move(k));
  }
  const auto bytes = rsc.Build();
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the map is written.
  std::ofstream((Folder() / "bench.rsc").string(), std::ios::binary)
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
  return WriteSheetMap(Folder().string(), "bench.sit", l, {{o}});
}

void BM_LegendXmlImages(benchmark::State& state) {
  kst::SetMessageEnable(0);
  kst::InstallVectorMapServices();
  kst::InstallVectorMapViews();
  kst::test::UseObjectSemantics();
  // Being static, the name is made once; a repeated call of the benchmark reuses the files on
  // disk.
  static const std::string name = WriteMap();
  const HMAP doc = mapOpenDataUn(reinterpret_cast<const WCHAR*>(kst::Utf8ToUtf16(name).c_str()), 0);
  if (!doc) {
    state.SkipWithError("the map does not open");
    return;
  }
  const fs::path out = Folder() / "ours";
  const std::u16string xml = kst::Utf8ToUtf16((out / "legend.xml").string());
  const std::u16string img = kst::Utf8ToUtf16((out / "img").string());
  int64_t images = 0;
  for (auto _ : state) {
    // The last round's output is removed off the clock. Left in place, its files would be counted
    // again below.
    state.PauseTiming();
    fs::remove_all(out);
    fs::create_directories(out);
    state.ResumeTiming();
    mapCreateLegendFromXMLEx(doc, 0, 0, xml.c_str(), img.c_str(), 1, 48, 0xFFFFFF);
    state.PauseTiming();
    for (int w : kSizes) {
      // The last folder name matches the 0xFFFFFF passed to the call. A folder that does not exist
      // adds nothing; the test is needed because directory_iterator throws on a missing path.
      const fs::path d = out / std::to_string(w) / "ffffff";
      if (fs::exists(d))
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(d)) ++images;
    }
    // The timer has to be running again when the loop takes its next step or ends.
    state.ResumeTiming();
  }
  state.counters["images"] = benchmark::Counter(double(images), benchmark::Counter::kIsRate);
  mapCloseData(doc);
}
BENCHMARK(BM_LegendXmlImages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Raw RGBA pictures of the four sizes for convert to read.
void WriteRaw() {
  fs::create_directories(Folder() / "raw");
  for (int w : kSizes) {
    // Filling with 255 gives opaque white; the loop then colours the diagonal and leaves its alpha
    // alone. For w = 16 and i = 3 the pixel starts at byte (3 * 16 + 3) * 4 = 204.
    std::vector<unsigned char> rgba(size_t(w) * w * 4, 255);
    for (int i = 0; i < w; ++i) {
      unsigned char* p = &rgba[(size_t(i) * w + i) * 4];
      p[0] = 200, p[1] = 30, p[2] = 30;
    }
    std::ofstream((Folder() / "raw" / (std::to_string(w) + ".rgba")).string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(rgba.data()), std::streamsize(rgba.size()));
  }
}

bool HaveConvert() { return std::system("command -v convert >/dev/null 2>&1") == 0; }

// A shell script of the convert runs: per file, or per size with one
// -write for each file.
std::string Script(bool perFile) {
  // RunConvert builds the same folder name to clear it between rounds, so the two must change
  // together. In the script, set -e turns a failed convert into a failed run; the failing test
  // before && does not trip it.
  const fs::path out = Folder() / (perFile ? "magick_each" : "magick_batch");
  // ImageMagick's own program where Debian puts it, else the one on the path.
  std::string s = "set -e\nC=convert\n[ -x /usr/bin/convert ] && C=/usr/bin/convert\n";
  for (int w : kSizes) {
    const std::string dir = (out / std::to_string(w)).string();
    const std::string raw = (Folder() / "raw" / (std::to_string(w) + ".rgba")).string();
    const std::string in = "-size " + std::to_string(w) + "x" + std::to_string(w) + " -depth 8 rgba:'" + raw + "'";
    s += "mkdir -p '" + dir + "'\n";
    // The batch form opens one command here, adds a -write per file in the loop, and ends it with
    // null:, which discards the final output that convert expects.
    if (!perFile) s += "$C " + in;
    for (int k = 0; k < kKinds; ++k) {
      const std::string file = "'" + dir + "/K" + std::to_string(k) + ".png'";
      s += perFile ? "$C " + in + " PNG32:" + file + "\n" : " -write PNG32:" + file;
    }
    if (!perFile) s += " null:\n";
  }
  const std::string path = (Folder() / (perFile ? "each.sh" : "batch.sh")).string();
  std::ofstream(path) << s;
  return path;
}

void RunConvert(benchmark::State& state, bool perFile) {
  if (!HaveConvert()) {
    state.SkipWithError("ImageMagick's convert is not installed");
    return;
  }
  // The raw pictures and the script are made before the loop, so only running the script is timed,
  // including the shell's start and its mkdir calls.
  WriteRaw();
  const std::string script = Script(perFile);
  const fs::path out = Folder() / (perFile ? "magick_each" : "magick_batch");
  int64_t images = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(out);
    state.ResumeTiming();
    if (std::system(("sh '" + script + "'").c_str()) != 0) {
      state.SkipWithError("convert failed");
      return;
    }
    // Counted from the script rather than from the disk: 2,000 files at four sizes make 8,000 a
    // round.
    images += kKinds * int64_t(std::size(kSizes));
  }
  state.counters["images"] = benchmark::Counter(double(images), benchmark::Counter::kIsRate);
}
void BM_ImageMagickConvertPerFile(benchmark::State& state) { RunConvert(state, true); }
void BM_ImageMagickConvertPerSize(benchmark::State& state) { RunConvert(state, false); }
BENCHMARK(BM_ImageMagickConvertPerFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ImageMagickConvertPerSize)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
