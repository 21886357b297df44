// mapConvertMatrix: a copy of a height matrix as a quality matrix, or of a
// quality matrix as a height matrix, beside the source. The copy keeps the
// elements as they are stored; its type word, value limits, palette and
// diapason change, and it refers to no reduced copies.
#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "document/kst_mtrchain.h"
#include "document/kst_mtrfiles.h"
#include "foundation/kst_folders.h"
#include "matrix/kst_mtr.h"
#include "raster/kst_rstfiles.h"

namespace kst {

namespace {

constexpr int kReadOnly = int(0x80000000u);

// The source document, listed while the conversion runs and closed on
// every return.
class ListedDocument {
 public:
  explicit ListedDocument(TKestrum* document) : document_(document) {}
  ~ListedDocument() {
    if (document_) CloseDocument(reinterpret_cast<HMAP>(document_));
  }
  ListedDocument(const ListedDocument&) = delete;
  ListedDocument& operator=(const ListedDocument&) = delete;
  TKestrum* operator->() const { return document_; }
  explicit operator bool() const { return document_ != nullptr; }

 private:
  TKestrum* document_;
};

TRmf* FirstFile(RMFCHAIN* item) { return item ? item->GetRmf() : nullptr; }

bool ArgumentsValid(const char16_t* name, double lowest, double highest, int count, int mode,
                    const COLORREF* palette, const double* limits) {
  if (!name || !*name || !(lowest <= highest) || mode < 0 || mode > 2 || count < 0 || count > 256) return false;
  if (mode != 2) return true;
  if (count < 1 || !palette || !limits) return false;
  for (int i = 0; i + 1 < count; ++i)
    if (!(limits[i] <= limits[i + 1])) return false;
  return true;
}

// The height source becomes a quality matrix.
void ToQuality(TKestrum& source, RMFCHAIN* item, TRmf& file, double lowest, double highest, int count, int mode,
               const COLORREF* palette, const double* limits) {
  file.Label(kLabelMtq);
  if (file.UserLabel() == 0) file.UserLabel(kLabelMtw);
  file.IsHeader(1);
  if (highest > lowest) {
    file.Minimum(file.HeightMeterToUnit(lowest));
    file.Maximum(file.HeightMeterToUnit(highest));
  }
  std::vector<COLORREF> colours;
  if (count >= 1 && palette) {
    colours.assign(palette, palette + count);
  } else {
    const TBaseColors& shown = source.GetPaintControl().GetMtrPalette().Colors();
    for (int i = 0; i < std::min(shown.GetColorCount(), 256); ++i) colours.push_back(shown.GetColor(i));
  }
  // The palette goes through the item, which writes it back when closed.
  if (!colours.empty()) cntResetMtqPalette(item, colours.data(), int(colours.size()));
  if (count >= 1 && mode == 2 && limits && file.SetTopDiapason(limits, count)) file.Save(0);
}

}  // namespace

int ConvertMatrix(const char16_t* name, double lowest, double highest, int count, int mode, const COLORREF* palette,
                  const double* limits) {
  if (!ArgumentsValid(name, lowest, highest, count, mode, palette, limits)) return 0;
  ListedDocument source(OpenAnyData(name, kReadOnly, nullptr, nullptr, 0));
  if (!source) return -1;

  // The kind by the type word of the first item; a height matrix wins.
  bool toQuality = false;
  TRmf* first = FirstFile(source->GetMtqChain(1));
  bool found = first && first->Label() == kLabelMtq;
  first = FirstFile(source->GetMtrChain(1));
  if (first && first->Label() == kLabelMtw) found = toQuality = true;
  if (!found) return -2;

  const PathParts parts = SplitPath(name);
  const std::u16string target = parts.drive + parts.folder + parts.name + (toQuality ? u".mtq" : u".mtw");
  if (!CopyContainerFile(name, target, false)) return -3;

  std::unique_ptr<TKestrum> copy(new (std::nothrow) TKestrum);
  if (!copy) return -4;
  const int opened = toQuality ? copy->OpenMtq(target.c_str(), 0) : copy->OpenMtr(target.c_str(), 0, -1);
  RMFCHAIN* item = opened > 0 ? (toQuality ? copy->GetMtqChain(1) : copy->GetMtrChain(1)) : nullptr;
  TRmf* file = FirstFile(item);
  if (!file) return -4;

  if (toQuality) {
    ToQuality(*source.operator->(), item, *file, lowest, highest, count, mode, palette, limits);
  } else {
    file->Label(kLabelMtw);
    if (file->UserLabel() == 0) file->UserLabel(kLabelMtq);
  }
  file->IsHeader(1);
  file->DuplicateOffset(0);
  // A copy whose sections could not be written is no converted matrix.
  return file->Save(0) ? 1 : -3;
}

}  // namespace kst
