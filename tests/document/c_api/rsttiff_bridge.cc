// Gives the C host test a TIFF-backed raster: the exported raster layer
// class of the shared library writes the "RSWT" container beside a TIFF,
// which a document then opens by its ".rsw" name.
#include <cstring>
#include <string>

#include "raster/kst_rst.h"

extern "C" int TestMakeTiffBackedRaster(const char* rsw, int width, int height, int bits) {
  std::u16string name(rsw, rsw + std::char_traits<char>::length(rsw));  // the test folder is ASCII
  COLORREF palette[256];
  for (int i = 0; i < 256; ++i) palette[i] = COLORREF(i * 0x010101);
  const DOUBLEPOINT origin{5000000, 400000};
  kst::TRst container;
  if (!container.Create(name.c_str(), width, height, bits, palette, 10000, 1000, 10, 10, &origin)) return 0;
  container.IsTiffAccess(1);
  std::strcpy(container.Addition()->SourceExtension, ".tif");
  container.IsAddition(1);
  container.Close();
  return 1;
}
