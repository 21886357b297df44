// A TIFF as a host meets it: asked whether it opens without conversion,
// opened by its companion (which reads or builds the overview file beside
// it) and read through block, pixel, histogram and placement calls, its
// look-up table and coordinate system written back into the overview file,
// then opened as a document through the TIFF-backed raster container beside
// it and walked and painted. What follows a "KSTNEXT!" in the input is the
// overview file (".tof") found beside the TIFF.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "kst_fuzz_common.h"
#include "raster/kst_rst.h"
#include "raster/kst_ttif.h"

namespace {

constexpr int kGrid = 8;
constexpr int kMaxBlock = 4 << 20;

// The bytes of a TIFF-backed container of a small 24-bit raster naming the
// TIFF "input.tif" beside it; written once, then before each input.
const std::string& Container() {
  static const std::string bytes = [] {
    const std::string path = kst::fuzz::Folder() + "/container.rsw";
    std::vector<COLORREF> palette(256);
    for (int i = 0; i < 256; ++i) palette[size_t(i)] = COLORREF(i * 0x010101);
    kst::TRst container;
    const DOUBLEPOINT origin{6000000, 500000};
    if (!container.Create(kst::fuzz::Wide(path).c_str(), 37, 23, 24, palette.data(), 10000, 1000, 10, 10, &origin))
      return std::string();
    container.IsTiffAccess(1);
    std::strcpy(container.Addition()->SourceExtension, ".tif");
    container.IsAddition(1);
    container.Close();
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  return bytes;
}

void ReadCompanion(kst::TTif& tif) {
  kst::TIFSTATPARM parm{};
  parm.length = sizeof parm;
  tif.GetTifParm(&parm);
  MAPREGISTEREX reg{};
  ELLIPSOIDPARAM ellipsoid{};
  DATUMPARAM datum{};
  tif.GetProjection(&reg, &ellipsoid, &datum);
  int flag = 0;
  double x = 0, y = 0;
  tif.GetLocation(&flag, &x, &y);
  AFFINCOEF coef{};
  tif.GetAffinCoef(&flag, &coef);
  tif.GetFrameVisible();
  const int bands = tif.GetBandCount(), bits = tif.bits;
  if (bands > 0 && bands <= 8 && bits > 0 && bits <= 16) {
    std::vector<uint32_t> histogram(size_t(bands) << bits);
    tif.GetHistogram(int(histogram.size()), histogram.data());
    unsigned char table[65536];
    for (int band = 0; band < bands; ++band) tif.GetLookUpTable(band, table, 1 << bits);
    // The table written back in place into the overview file found.
    if (tif.GetLookUpTable(0, table, 1 << bits)) tif.SetLookUpTable(0, table, 1 << bits);
  }
  tif.SaveCoordSys();
  const int size = tif.GetBlockSize();
  if (size > 0 && size <= kMaxBlock) {
    std::vector<char> block(static_cast<size_t>(size));
    const int rows = tif.GetBlockRowCount(), columns = tif.GetBlockColCount();
    for (int i = 0; i < kGrid; ++i)
      tif.GetBlock(int(int64_t(rows) * i / kGrid), int(int64_t(columns) * i / kGrid), block.data(), size);
  }
  const int width = tif.GetWidth(), height = tif.GetHeight();
  for (int i = 0; i < kGrid; ++i)
    for (int j = 0; j < kGrid; ++j)
      for (int band = 0; band < bands && band < 4; ++band) {
        int value = 0;
        tif.GetPixel(int(int64_t(width) * j / kGrid), int(int64_t(height) * i / kGrid), band, &value);
      }
}

void ReadRaster(HMAP doc) {
  if (!doc) return;
  kst::fuzz::WalkDocument(doc);
  const int bands = mapGetRstBandCount_Tiff(doc, 1);
  for (int band = 0; band < bands && band < 4; ++band) {
    int32_t value = 0;
    mapGetRstBandPixel_Tiff(doc, 1, 0, 0, band, &value);
  }
  const int size = mapGetRstBlockSize_Tiff(doc, 1);
  if (size > 0 && size <= kMaxBlock) {
    std::vector<char> block(static_cast<size_t>(size));
    mapGetRstBlock_Tiff(doc, 1, 0, 0, block.data(), size);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& container = Container();
  const std::vector<std::string_view> parts = kst::fuzz::Answers(data, size);
  const std::string tif = kst::fuzz::WriteInput(reinterpret_cast<const uint8_t*>(parts[0].data()), parts[0].size(),
                                                "input.tif");
  if (parts.size() > 1)
    kst::fuzz::WriteInput(reinterpret_cast<const uint8_t*>(parts[1].data()), parts[1].size(), "input.tof");
  const std::u16string name = kst::fuzz::Wide(tif);
  mapIsTiffOpenWithoutConvertUn(name.c_str());
  {
    kst::TTif companion;
    if (companion.Open(name.c_str())) ReadCompanion(companion);
  }
  const std::string rsw = kst::fuzz::WriteInput(reinterpret_cast<const uint8_t*>(container.data()), container.size(),
                                                "input.rsw");
  HMAP doc = mapOpenDataUn(kst::fuzz::Wide(rsw).c_str(), 0);
  ReadRaster(doc);
  if (doc) mapCloseData(doc);
  kst::fuzz::Clean();
  return 0;
}
