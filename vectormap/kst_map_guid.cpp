// Object GUIDs of a map: the value of an object's semantic 32799, and the
// search of a sheet for the object that carries a given one.
#include <cstring>

#include "vectormap/kst_map.h"

namespace kst {

namespace {

constexpr uint16_t kGuidCode = 32799;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The 16 bytes of the record's first GUID semantic: stored as a GUID, or as
// an 8-bit text of 32 hexadecimal digits. False when there is none.
bool RecordGuid(const char* record, uint8_t* guid) {
  const uint32_t length = StoredSemanticsLength(record);
  if (length <= 4) return false;
  uint16_t word;
  std::memcpy(&word, record + 2, 2);
  uint32_t at = word == 0xFFFF ? 8 : 4;
  while (at + 4 <= length) {
    uint16_t code;
    std::memcpy(&code, record + at, 2);
    const uint8_t type = static_cast<uint8_t>(record[at + 2]);
    const uint8_t scale = static_cast<uint8_t>(record[at + 3]);
    uint32_t value;  // value bytes after the type and scale bytes
    switch (type) {
      case 0:
      case 126: value = scale + 1u; break;
      case 127: value = scale + 2u; break;
      case 128: {
        if (at + 8 > length) return false;
        uint32_t l;
        std::memcpy(&l, record + at + 4, 4);
        if (l > length) return false;
        value = 4 + l;
        break;
      }
      case 1: value = 1; break;
      case 2: value = 2; break;
      case 4: value = 4; break;
      case 8: value = 8; break;
      default: value = type; break;
    }
    const uint32_t data = at + 4;
    if (data + value > length) return false;
    if (code == kGuidCode) {
      if (type == 16) {
        std::memcpy(guid, record + data, 16);
        return true;
      }
      if ((type == 0 || type == 126) && value >= 33 && strnlen(record + data, value) == 32) {
        for (int i = 0; i < 16; ++i) {
          int hi = HexDigit(record[data + 2 * i]), lo = HexDigit(record[data + 2 * i + 1]);
          if (hi < 0 || lo < 0) return false;
          guid[i] = static_cast<uint8_t>(hi * 16 + lo);
        }
        return true;
      }
      return false;
    }
    at = data + value;
  }
  return false;
}

}  // namespace

int TMap::GetObjectGUID(int number, int sheet, void* guid, int* cursor) {
  if (!guid || !storage_) return 0;
  const char* head = GetHead(number, sheet, cursor);
  if (!head) return 0;
  HEADRECORD h;
  std::memcpy(&h, head, sizeof h);
  if (HeadDeleted(h) || !h.Semantic) return 0;
  const char* record = storage_->GetSemantic(sheet, h.Semantic);
  return record && RecordGuid(record, static_cast<uint8_t*>(guid)) ? 1 : 0;
}

int TMap::SeekObjectByGUID(int sheet, const void* guid) {
  if (!guid || sheet < 1 || !storage_ || !IsOpenList(sheet)) return 0;
  const int mode = LockListForRead(sheet);
  int found = 0;
  int cursor = 0;
  const int count = GetZeroHead(sheet)->Count;
  for (int n = 1; n <= count && !found; ++n) {
    uint8_t g[16];
    if (GetObjectGUID(n, sheet, g, &cursor) && std::memcmp(g, guid, 16) == 0) found = n;
  }
  UnLockListForRead(sheet, mode);
  return found;
}

}  // namespace kst
