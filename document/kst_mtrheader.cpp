// Header values of a document's height matrix for the exported functions.
#include "document/kst_mtrheader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "document/kst_kestrum.h"
#include "kstmap/document.h"
#include "matrix/kst_mtr.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "raster/kst_rmf_cache.h"

namespace kst::mtrheader {

int UserNameToWide(const TRmf& rmf, WCHAR* buffer, int size) {
  if (!buffer || size < 2) return 0;
  const char* field = rmf.UserName();
  // The field may fill all 32 bytes with no closing zero, so its length is bounded before
  // conversion.
  const std::u16string wide = AnsiToUtf16(std::string_view(field, strnlen(field, 32)));
  // The size is in bytes and one character is kept for the zero: 10 bytes give room for 4
  // characters, so "Relief" is stored as "Reli" and 4 is returned. A size of 2 gives an empty
  // string and 0.
  const size_t room = size_t(size) / 2 - 1;
  const size_t count = std::min(wide.size(), room);
  std::copy_n(wide.data(), count, buffer);
  buffer[count] = 0;
  return int(count);
}

int SetUserName(TRmf& rmf, const char16_t* name) {
  if (!name) return 0;
  // The cut comes after conversion because the limit of 31 counts ANSI bytes, not UTF-16 units. An
  // empty name is accepted and clears the field.
  std::string ansi = Utf16ToAnsi(std::u16string_view(name));
  if (ansi.size() > 31) ansi.resize(31);
  rmf.UserName(ansi.c_str());
  rmf.IsHeader(1);
  return 1;
}

uint64_t FileSize(TRmf& rmf) {
  const RMFHEADER* h = rmf.GetHeader();
  // The first length is widened before the addition, so the sum is formed in 64 bits.
  return rmf.OffsetFactor() ? uint64_t(h->MainFileLength) + h->AddFileLength : uint64_t(rmf.FileLength());
}

int SetLocation(TKestrum& doc, int n, const DOUBLEPOINT& location) {
  RMFCHAIN* item = doc.GetMtrChain(n);
  TRmf* rmf = item ? item->GetRmf() : nullptr;
  if (!rmf) return 0;
  rmf->LocationX(location.X);
  rmf->LocationY(location.Y);
  rmf->GetHeader()->LocationChanged = 1;
  rmf->IsHeader(1);
  rmf->Save(0);
  // The chain item keeps its own placement values, such as the frame that height lookups test, so
  // it is refilled after the header has changed.
  doc.InitMtrChainUnit(item);
  return 1;
}

int ProjectionByName(const char16_t* name, MAPREGISTEREX* reg) {
  if (!name || !*name) return 0;
  // Only a probe: a name that cannot be opened ends here, before a document is built for it.
  HANDLE file = OpenFile(name, kAccessRead, kShareReadWrite, kOpenExisting);
  if (!file) return 0;
  CloseFile(file);
  if (!reg) return 0;
  // From here the document belongs to this function, and the one path past the null check closes
  // it after the register is read.
  const HMAP handle = mapOpenMtrUn(name, 0);
  TKestrum* doc = reinterpret_cast<TKestrum*>(handle);
  if (!doc) return 0;
  const int result = doc->GetMtrProjectionDataEx(1, reg, nullptr, nullptr, nullptr, nullptr);
  mapCloseData(handle);
  return result;
}

int UpdateDuplicates(TKestrum& doc, int n) {
  RMFCHAIN* item = doc.GetMtrChain(n);
  TMtr* mtr = item ? item->GetMtr() : nullptr;
  if (!mtr) return 0;
  const int result = mtr->UpdateDuplicates(&doc.GetPaintControl());
  mtr->Save(0);
  return result ? 1 : 0;
}

int ClearCache(TKestrum& doc, int n) {
  auto clear = [&](int i) {
    RMFCHAIN* item = doc.GetMtrChain(i);
    TRmf* rmf = item ? item->GetRmf() : nullptr;
    if (!rmf) return 0;
    if (TRmfCache* cache = rmf->GetCache()) cache->Clear();
    return 1;
  };
  if (n > 0) return clear(n);
  const int count = doc.GetMtrCount();
  for (int i = 1; i <= count; ++i) clear(i);
  // The count includes matrices that have no cache to clear, whereas a single n gives 0 only when
  // that matrix is absent.
  return count;
}

}  // namespace kst::mtrheader
