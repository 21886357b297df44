// A BMP file through every reader a host reaches with one: the bitmap
// file class (its pixels as 32-bit rows and as a cut texture), the 3D
// texture check, the draw list's picture, the document's bitmap loader and
// the screen image's in-memory bitmap drawn over a document.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kst_fuzz_common.h"
#include "raster/kst_bmp.h"

namespace {

// Room for the largest 32-bit image the bitmap class hands out.
constexpr int32_t kPixels = 2048 * 2048 * 4;

// A document to draw the in-memory bitmap over: a user map made once in a
// folder that the cleaning keeps.
HMAP Document() {
  static const HMAP doc = [] {
    const std::string folder = kst::fuzz::Folder() + "/fixture";
    std::filesystem::create_directories(folder);
    kst::fuzz::Keep("fixture");
    return mapCreateSite((folder + "/draw.sit").c_str(), (kst::fuzz::Folder() + "/map.rsc").c_str(), nullptr);
  }();
  return doc;
}

void ReadFileClass(const std::u16string& name) {
  static std::vector<char> pixels(size_t(kPixels), 0);
  kst::TBmpBase bmp;
  if (!bmp.Open(name.c_str(), 0)) return;
  int32_t size = 0, rows = 0, columns = 0;
  bmp.LoadBmpToImage32(pixels.data(), kPixels, size);
  bmp.LoadBmpToImage32WithCut(pixels.data(), kPixels, rows, columns, size);
  bmp.Close(0);
}

void DrawInMemory(const uint8_t* data, size_t size) {
  // The host hands a whole file, at least its two headers, whose size
  // field says how much is there.
  std::vector<uint8_t> image(data, data + size);
  if (image.size() < 54) image.resize(54, 0);
  uint32_t stated = 0;
  std::memcpy(&stated, &image[2], 4);
  stated = uint32_t(std::min<size_t>(stated, image.size()));
  std::memcpy(&image[2], &stated, 4);
  const HIMAGE screen = mapCreateImageEx(64, 64);
  if (!screen) return;
  DRAWPOINT centre{32, 32};
  mapDrawImageBitMap(screen, Document(), &centre, reinterpret_cast<const char*>(image.data()), 0xFFFFFF);
  mapCloseImage(screen);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = kst::fuzz::WriteInput(data, size, "input.bmp");
  const std::u16string name = kst::fuzz::Wide(path);
  ReadFileClass(name);
  mapLoadRsc3DTexture(0, path.c_str());
  if (HDRAW draw = mapCreateDraw()) {
    mapAppendBMPtoDraw(draw, path.c_str());
    mapFreeDraw(draw);
  }
  RECT rect{};
  if (HBITMAP bitmap = mapLoadFromBMPUn(&rect, name.c_str())) kst::DeleteObject(bitmap);
  DrawInMemory(data, size);
  kst::fuzz::Clean();
  return 0;
}
