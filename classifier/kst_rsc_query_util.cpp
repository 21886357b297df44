/*
 * Reads texts and value lists out of packed classifier records, and copies texts into fixed fields
 * and wide buffers. The ValueList constructor first finds where the memory behind the entries
 * ends, in the loaded table or in an arena block, and leaves the list empty if it cannot or if the
 * entries do not fit. KeyRecord then walks the key records against that end, and Key and FullName
 * build on it.
 */
#include "classifier/kst_rsc_query_util.h"

#include <cstring>

#include "platform/kst_text.h"

namespace kst::rscq {

const char kEmpty[] = "";

std::u16string WideAt(const char* text, size_t units) {
  std::u16string out;
  for (size_t n = 0; n < units; ++n) {
    char16_t ch;
    std::memcpy(&ch, text + 2 * n, 2);
    if (!ch) break;
    out.push_back(ch);
  }
  return out;
}

std::u16string FullNameText(const char* record) {
  if (!record) return {};
  uint32_t length = Get32(record);
  // The length includes the 8-byte head: 28 gives (28 - 8) / 2 = 10 characters.
  return length < 8 ? std::u16string() : WideAt(record + 8, (length - 8) / 2);
}

void StoreText(char* field, size_t size, const char* text) {
  std::memset(field, 0, size);
  std::memcpy(field, text, strnlen(text, size - 1));
}

int CopyWide(char16_t* buffer, int size, std::u16string_view text) {
  if (!buffer || size < 2) return 0;
  return int(CopyToWideBuffer(buffer, size_t(size), text));
}

ValueList::ValueList(TMapRsc* rsc, const char* sem) {
  if (!rsc || !sem) return;
  uint32_t code = KST_RSC_GET(sem, TABSEM, Code);
  const char* entries = rsc->GetAddrSemCls(code);
  uint32_t count = KST_RSC_GET(sem, TABSEM, ClsCount);
  if (!entries || !count) return;
  const RSCHEAD& h = *rsc->GetRscId();
  const char* cls = rsc->GetAddrCls();
  if (cls && entries >= cls && entries < cls + h.Cls.Length) {
    end_ = cls + h.Cls.Length;
  } else if (Get16(entries - 16) == 0x7FFF) {
    // A list block of the arena: its head gives the bytes in use.
    const char* block = entries - 16;
    end_ = block + (Get32(block + 8) - Get32(block + 12));
  } else {
    return;
  }
  // The product is taken in 64 bits, so a huge count cannot wrap round and pass.
  if (uint64_t(end_ - entries) < uint64_t(sizeof(TABCLS)) * count) return;
  entries_ = entries;
  count_ = count;
}

const char* ValueList::KeyRecord(uint32_t i) const {
  if (i >= count_) return nullptr;
  const char* p = entries_ + sizeof(TABCLS) * size_t(count_);
  for (uint32_t k = 0;; ++k) {
    if (end_ - p < ptrdiff_t(sizeof(TABCLSKEY))) return nullptr;
    uint32_t length = KST_RSC_GET(p, TABCLSKEY, Length);
    // A length below the record head would stall or misplace the walk, and one past end_ would
    // leave the memory block.
    if (length < sizeof(TABCLSKEY) || length > uint64_t(end_ - p)) return nullptr;
    if (k == i) return p;
    p += length;
  }
}

std::string_view ValueList::Key(uint32_t i) const {
  const char* r = KeyRecord(i);
  return r ? Field(r + offsetof(TABCLSKEY, Key), sizeof(TABCLSKEY::Key)) : std::string_view();
}

std::u16string ValueList::FullName(uint32_t i) const {
  const char* r = KeyRecord(i);
  return r ? WideAt(r + sizeof(TABCLSKEY), (KST_RSC_GET(r, TABCLSKEY, Length) - sizeof(TABCLSKEY)) / 2) : std::u16string();
}

int ValueList::Find(uint32_t value) const {
  for (uint32_t i = 0; i < count_; ++i)
    if (Value(i) == value) return int(i);
  return -1;
}

}  // namespace kst::rscq
