// View, palette and colours of the rasters of a document.
#include "document/kst_rstview.h"

#include <cstring>

#include "document/kst_doclist.h"
#include "document/kst_rstdoc.h"
#include "raster/kst_rst.h"

namespace kst {

namespace {
// Reads and changes how the rasters of a document are shown: view, palette, colour corrections,
// transparent colour, entry visibility and scale range. Functions find their raster by document
// handle and number and answer a failure value when it is missing. Palette and correction calls
// work on the Colors member of the chain item, while transparent colours go through the raster
// layer and are limited to the element sizes tested here.
bool TransparentColorBits(int bits) { return bits == 8 || bits == 16 || bits == 24 || bits == 32; }
}  // namespace

int SetRstGroupView(HMAP handle, int label, int view) {
  TKestrum* document = Doc(handle);
  if (!document) return 0;
  for (int i = 1; i <= document->GetRstCount(); ++i) {
    TRmf* rmf = RstFile(handle, i);
    const int own = rmf ? int(rmf->UserLabel()) : 0;
    // Label -1 selects every raster. A raster without a file counts as label 0, so a call with
    // label 0 reaches it too.
    if (label == -1 || label == own) document->SetRstView(i, view);
  }
  return 1;
}

int GetRstPaletteCopy(HMAP handle, COLORREF* palette, int count, int n, int kind) {
  if (!palette || count < 2 || count > 256) return 0;
  RMFCHAIN* item = RstItem(handle, n);
  if (!item) return 0;
  if (kind == 1) {
    TRmf* rmf = item->GetRmf();
    if (!rmf) return 0;
    // The count was limited to 256 above, which bounds this copy out of the file's palette.
    std::memcpy(palette, rmf->Palette(), sizeof(COLORREF) * size_t(count));
    return 1;
  }
  for (int i = 0; i < count; ++i)
    palette[i] = kind == 0 ? item->Colors.GetColor(i) : item->Colors.GetStandardPalette()[i];
  return 1;
}

int SetRstPalette(HMAP handle, const COLORREF* palette, int count, int n) {
  if (count < 2) return 0;
  RMFCHAIN* item = RstItem(handle, n);
  TRmf* rmf = item ? item->GetRmf() : nullptr;
  if (!rmf) return 0;
  // Without a palette, 4-bit and 8-bit rasters fall back to the one in their file; for other sizes
  // the null goes on to InitBaseColors.
  if (!palette && (rmf->ElementSize() == 4 || rmf->ElementSize() == 8)) palette = rmf->Palette();
  // Larger counts are cut, so 300 becomes 256, whereas GetRstPaletteCopy refuses them.
  return item->Colors.InitBaseColors(palette, count > 256 ? 256 : count) ? 1 : 0;
}

int GetRstColorCountOf(HMAP handle, int n) {
  RMFCHAIN* item = RstItem(handle, n);
  TRmf* rmf = item ? item->GetRmf() : nullptr;
  if (!rmf) return item ? item->Colors.GetColorCount() : 0;
  // A display palette answers for itself; a wider raster has one only
  // once the host sets it.
  if (item->Colors.GetColorCount() > 0) return item->Colors.GetColorCount();
  const int bits = rmf->ElementSize();
  // Taken separately because the shift below would give 1 << 0 = 1 for 32 bits. The answer,
  // 16777216, equals that for 24 bits.
  if (bits == 32) return 1 << 24;
  // For example, 16 bits give 1 << 16 = 65536.
  if (bits > 8) return int(1u << (bits % 32));
  return 0;
}

int SetRstCorrection(HMAP handle, int n, int kind, int value) {
  RMFCHAIN* item = RstItem(handle, n);
  if (!item) return 0;
  if (kind == 0) item->Colors.SetBright(value);
  if (kind == 1) item->Colors.SetContrast(value);
  if (kind == 2) item->Colors.SetNonlinearBright(value);
  return 1;
}

int GetRstCorrection(HMAP handle, int n, int kind) {
  RMFCHAIN* item = RstItem(handle, n);
  if (!item) return 0;
  return kind == 0 ? item->Colors.GetBright() : kind == 1 ? item->Colors.GetContrast() : item->Colors.GetNonlinearBright();
}

int SetRstTransparentColorOf(HMAP handle, int n, COLORREF colour) {
  TRst* rst = RstLayer(handle, n);
  // Failure is -1 because 0 is a real colour, black.
  if (!rst || !TransparentColorBits(rst->ElementSize())) return -1;
  return int(rst->SetRstTransparentColor(colour));
}

int GetRstTransparentColorOf(HMAP handle, int n) {
  TRst* rst = RstLayer(handle, n);
  if (!rst || !TransparentColorBits(rst->ElementSize())) return -1;
  return int(rst->GetRstTransparentColor());
}

int CheckRstVisibilityColor(HMAP handle, int n, int index) {
  TKestrum* doc = Doc(handle);
  if (!doc || !RstItem(handle, n)) return 0;
  return doc->CheckVisibilityColor(n, index);
}

int SetRstVisibilityColor(HMAP handle, int n, int index, int flag, bool inFile) {
  TKestrum* doc = Doc(handle);
  if (!doc) return 0;
  return inFile ? doc->SetVisibilityColorInRstFile(n, index, flag) : doc->SetVisibilityColor(n, index, flag);
}

int GetRstRangeScale(HMAP handle, int n, int* lower, int* upper) {
  RMFCHAIN* item = RstItem(handle, n);
  if (!item || !lower || !upper) return 0;
  *lower = item->ScaleBottom;
  *upper = item->ScaleTop;
  return 1;
}

int SetRstRangeScale(HMAP handle, int n, int lower, int upper) {
  // Equal bounds are allowed, so 1000 and 1000 pass. A refused range leaves the stored one as it
  // was.
  if (lower <= 0 || upper <= 0 || upper < lower) return 0;
  RMFCHAIN* item = RstItem(handle, n);
  if (!item) return 0;
  item->ScaleBottom = lower;
  item->ScaleTop = upper;
  return 1;
}

}  // namespace kst
