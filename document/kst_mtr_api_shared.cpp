// Helpers shared by the exported height-matrix and quality-matrix functions.
#include "document/kst_mtr_api_shared.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "document/kst_doclist.h"
#include "platform/kst_text.h"
#include "raster/kst_rmf.h"

namespace kst::mtrapi {

// Converts names, records, palettes and user names between the plain buffers of the exported
// functions and the types used inside, and opens matrix documents. A refusal comes back as false,
// null or 0. Text goes through AnsiToUtf16 or Utf16ToAnsi and is cut to fit its target, so an
// overlong name is shortened, not refused. Buffer sizes given in bytes are halved to get UTF-16
// characters.
bool Wide(const char* name, std::u16string& wide) {
  if (!name) return false;
  wide = AnsiToUtf16(name);
  if (wide.size() > 1023) wide.resize(1023);
  return !wide.empty();
}

TKestrum* OpenDocument(const char16_t* name, int mode, bool quality) {
  if (!name || !*name) return nullptr;
  // The unique_ptr owns the document until the list has accepted it, so a failed open or a failed
  // Append destroys it on return.
  std::unique_ptr<TKestrum> document(new (std::nothrow) TKestrum);
  if (!document) return nullptr;
  if ((quality ? document->OpenMtq(name, mode) : document->OpenMtr(name, mode, -1)) <= 0) return nullptr;
  if (!DocumentList().Append(document.get(), nullptr)) return nullptr;
  return document.release();
}

BUILDMTW FromShort(const void* parm, bool forceFourBytes) {
  const unsigned char* p = static_cast<const unsigned char*>(parm);
  BUILDMTW b{};
  unsigned char* out = reinterpret_cast<unsigned char*>(&b);
  // Bytes 8 to 75 keep their offsets and the rest of b stays zero. RecordLength then gets the full
  // size, not that of the short record.
  std::memcpy(out + 8, p + 8, 68);
  b.RecordLength = sizeof b;
  if (forceFourBytes) b.ElementBytes = 4;
  return b;
}

bool DescribeToWide(const MTRDESCRIBE& d, MTRDESCRIBEUN& out) {
  const std::u16string name = AnsiToUtf16(std::string_view(d.Name, strnlen(d.Name, sizeof d.Name)));
  // An empty result for a non-empty name means a failed conversion; returning here leaves out
  // untouched.
  if (d.Name[0] && name.empty()) return false;
  std::memset(&out, 0, sizeof out);
  std::copy_n(name.data(), std::min<size_t>(name.size(), 1023), out.Name);
  out.MinimumHeight = d.MinimumHeight;
  out.MaximumHeight = d.MaximumHeight;
  out.ElementInPlane = d.ElementInPlane;
  out.FrameMeters = d.FrameMeters;
  out.ReliefType = d.ReliefType;
  out.UserLabel = d.UserLabel;
  out.View = d.View;
  return true;
}

const char* NameToAnsi(char (&buffer)[1024], std::u16string_view name) {
  CopyToBuffer(buffer, sizeof buffer, Utf16ToAnsi(name));
  buffer[1023] = 0;
  return buffer;
}

int CopyName(std::u16string_view name, WCHAR* buffer, int size) {
  if (!buffer || size < 2) return 0;
  // size is in bytes: 10 gives 10 / 2 - 1 = 4 characters and the zero, 2 gives the zero alone. A
  // cut name still answers 1.
  const size_t count = std::min(name.size(), size_t(size) / 2 - 1);
  std::copy_n(name.data(), count, buffer);
  buffer[count] = 0;
  return 1;
}

int NumberByName(CHAININFO* chain, const char16_t* name) {
  if (!chain || !name) return 0;
  for (int n = 1; n <= chain->Count; ++n) {
    RMFCHAIN* item = cntGetRmfChain(chain, n);
    const char16_t* own = item && item->GetRmf() ? item->GetName() : nullptr;
    if (!own) break;
    if (EqualNoCase(std::u16string_view(own), std::u16string_view(name))) return n;
  }
  return 0;
}

int CopyColours(const TBaseColors* colours, COLORREF* out, int count, bool shown, bool bounded) {
  if (!colours || !out || count < 1) return 0;
  // When bounded, a palette of 16 colours asked for 256 fills 16 entries, leaves the rest of out
  // alone and still answers 1.
  const int m = bounded ? std::min(count, colours->GetColorCount()) : count;
  for (int i = 0; i < m; ++i) out[i] = shown ? colours->GetColor(i) : colours->GetBaseColor(i);
  return 1;
}

int UserNameToWide(const char* field, WCHAR* buffer, int size) {
  if (!field || !buffer || size < 2) return 0;
  const std::u16string name = AnsiToUtf16(std::string_view(field, strnlen(field, 32)));
  const size_t room = size_t(size) / 2;
  const size_t count = std::min(name.size(), room - 1);
  std::copy_n(name.data(), count, buffer);
  buffer[count] = 0;
  return int(count);
}

int UserNameFromWide(TRmf& rmf, const char16_t* name) {
  if (!name) return 0;
  const std::u16string_view text(name, WideLength(name, 1023));
  const std::string ansi = Utf16ToAnsi(text);
  // Tested before the header is touched. An empty name passes and clears the field.
  if (!text.empty() && ansi.empty()) return 0;
  char field[32] = {};
  // At most 31 bytes are copied, so the last byte of the zeroed field remains as terminator.
  std::memcpy(field, ansi.data(), std::min<size_t>(ansi.size(), 31));
  rmf.IsHeader(1);
  rmf.UserName(field);
  return 1;
}

int GetRangeScale(const RMFCHAIN* item, int32_t* lower, int32_t* upper) {
  if (!item || !lower || !upper) return 0;
  *lower = item->ScaleBottom;
  *upper = item->ScaleTop;
  return 1;
}

int SetRangeScale(RMFCHAIN* item, int32_t lower, int32_t upper) {
  // Equal limits are accepted, zero and negative ones are not. A refused pair leaves the old range
  // in place.
  if (!item || !(lower > 0) || lower > upper) return 0;
  item->ScaleBottom = lower;
  item->ScaleTop = upper;
  return 1;
}

}  // namespace kst::mtrapi
