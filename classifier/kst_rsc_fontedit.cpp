// The font table of a classifier: appending, replacing and deleting fonts,
// and the methods over the font records and the font number table.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "classifier/kst_rsc_bytes.h"
#include "classifier/kst_rsc_edit.h"
#include "classifier/kst_rsc_palette.h"
#include "foundation/kst_font_table.h"
#include "platform/kst_text.h"

namespace kst {

namespace {

RSCHEAD& Head(TMapRsc* rsc) { return *rsc->GetRscId(); }

// The count passes through FixedRecords with the head's Count and Length, so callers take it from
// here and not from the head; a closed classifier has 0.
int TxtCount(TMapRsc* rsc) {
  const RSCTABLE& t = Head(rsc).Txt;
  return rsc->IsActive() ? int(rsc::FixedRecords(rsc->GetAddrTxt(), t.Count, t.Length, sizeof(TABTXT))) : 0;
}

// The number is the place in the table from 1, not the font code. The pointer goes into the table
// itself, so appending or deleting a font can make it stale.
char* FontRecord(TMapRsc* rsc, int number) {
  if (number < 1 || number > TxtCount(rsc)) return nullptr;
  return rsc->GetAddrTxt() + sizeof(TABTXT) * size_t(number - 1);
}

std::string_view Field(const char* text, size_t size) { return std::string_view(text, strnlen(text, size)); }

// Copies at most 31 characters of a 32-byte text field, terminated.
void PutField(char* to, const char* from) {
  // Clearing all 32 bytes first leaves the terminating zero after 31 characters and no remains of
  // a longer old name.
  std::memset(to, 0, 32);
  std::memcpy(to, from, strnlen(from, 31));
}

// The open classifier (60005 stored when it is closed).
bool Opened(TMapRsc* rsc) {
  if (!rsc) return false;
  if (!rsc->IsActive()) return rsc->Error(kRscErrBad), false;
  return true;
}

// Shared by append and replace. The record goes through a local copy, so the byte table needs no
// alignment, and fields not set here, such as Code, return unchanged. Attribute is reset, so a
// value from SetFontFixedChar does not outlast a replace.
void StoreFont(char* record, const RSCFONT* font) {
  TABTXT t;
  std::memcpy(&t, record, sizeof t);
  PutField(t.Font, font->Font);
  PutField(t.Name, font->Name);
  t.Attribute = kFontFixedChar;
  t.CharSet = font->CharSet;
  std::memcpy(record, &t, sizeof t);
}

}  // namespace

// Returns the code of an equal font when there is one (same character set, Font and Name alike
// without regard to case), so repeated calls add no second record. Otherwise the lowest free code
// is used; 0 means nothing was added.
int rscAppendFont(TMapRsc* rsc, const RSCFONT* font) {
  if (!font || !rscEditGate(rsc) || !rsc->IsActive()) return 0;
  RSCHEAD& h = Head(rsc);
  // The head takes the checked count, since the new record is placed by Count and must follow
  // directly on the last usable one.
  h.Txt.Count = uint32_t(TxtCount(rsc));
  const std::string_view face = Field(font->Font, 32), name = Field(font->Name, 32);
  bool used[256] = {};
  for (int i = 1; i <= TxtCount(rsc); ++i) {
    const char* r = FontRecord(rsc, i);
    uint32_t code = KST_RSC_GET(r, TABTXT, Code);
    if (code < 256) used[code] = true;
    if (KST_RSC_GET(r, TABTXT, CharSet) == font->CharSet &&
        EqualNoCase(Field(r + offsetof(TABTXT, Font), 32), face) &&
        EqualNoCase(Field(r + offsetof(TABTXT, Name), 32), name))
      return int(code);
  }
  int code = 1;
  while (code < 256 && used[code]) ++code;
  // New codes run from 1 to 255; with all of them taken the table stays as it is.
  if (code > 255) return 0;
  // TxtFreeRecords counts the cleared spare records behind the last font. When none is left the
  // table moves to a block with ten more: 12 fonts get room for 22.
  if (rsc->TxtFreeRecords() == 0 || !rsc->GetAddrTxt()) {
    const size_t room = size_t(h.Txt.Count + 10) * sizeof(TABTXT);
    char* table = rsc->GetMemoryBlock(uint32_t(room));
    if (!table) return rsc->Error(kRscErrMemory), 0;
    std::memset(table, 0, room);
    if (h.Txt.Count && rsc->GetAddrTxt()) std::memcpy(table, rsc->GetAddrTxt(), h.Txt.Count * sizeof(TABTXT));
    rsc->SetAddrTxt(table);
    rsc->TxtFreeRecords(10);
  }
  rsc->TxtFreeRecords(rsc->TxtFreeRecords() - 1);
  // Count is still the old one here, so it is the zero-based index of the first spare record.
  char* record = rsc->GetAddrTxt() + sizeof(TABTXT) * h.Txt.Count;
  std::memset(record, 0, sizeof(TABTXT));
  KST_RSC_PUT(record, TABTXT, Code, uint32_t(code));
  StoreFont(record, font);
  ++h.Txt.Count;
  h.Txt.Length = h.Txt.Count * sizeof(TABTXT);
  rsc->SetModify();
  return code;
}

// Code 1 is refused because font 1 is what texts fall back on. Returns 1 when a font was removed,
// else 0.
int rscDeleteFont(TMapRsc* rsc, int code, int replacement) {
  if (code < 2 || code > 255 || !rscEditGate(rsc) || !rsc->IsActive()) return 0;
  RSCHEAD& h = Head(rsc);
  h.Txt.Count = uint32_t(TxtCount(rsc));
  int found = 0, target = 0;
  for (int i = 1; i <= TxtCount(rsc); ++i) {
    uint32_t c = KST_RSC_GET(FontRecord(rsc, i), TABTXT, Code);
    // With a duplicated code the first record is the one removed.
    if (c == uint32_t(code) && !found) found = i;
    if (c == uint32_t(replacement)) target = i;
  }
  if (!found) return 0;
  // The texts must end on a font that stays: the replacement when it is
  // another existing font, else font 1.
  if (replacement == code || !target) replacement = 1;
  // Texts are moved to the other font while the record of the old one is still in the table.
  rscSetTextRefer(rsc, code, replacement);
  char* at = FontRecord(rsc, found);
  // Closes the gap: with 5 fonts and the second deleted, 5 - 2 = 3 records move down. The last
  // place is then cleared and counted as spare.
  std::memmove(at, at + sizeof(TABTXT), sizeof(TABTXT) * (h.Txt.Count - uint32_t(found)));
  std::memset(rsc->GetAddrTxt() + sizeof(TABTXT) * (h.Txt.Count - 1), 0, sizeof(TABTXT));
  --h.Txt.Count;
  h.Txt.Length = h.Txt.Count * sizeof(TABTXT);
  rsc->TxtFreeRecords(rsc->TxtFreeRecords() + 1);
  // The number must be zeroed along with the release, or the code would still lead to a freed
  // font.
  if (int number = rsc->FontNumber(code)) {
    FreeFont(number);
    rsc->SetFontNumber(code, 0);
  }
  rsc->SetModify();
  return 1;
}

int TMapRsc::AppendFont(const RSCFONT* font) { return rscAppendFont(this, font); }
int TMapRsc::DeleteFont(int code, int replacement) { return rscDeleteFont(this, code, replacement); }

// The record keeps its code, which is also the result, so texts that refer to the code get the new
// font without being changed.
int TMapRsc::ReplaceFont(int number, const RSCFONT* font) {
  if (!font || !Opened(this) || !IsWrite()) return 0;
  char* record = FontRecord(this, number);
  if (!record) return 0;
  StoreFont(record, font);
  SetModify();
  return int(KST_RSC_GET(record, TABTXT, Code));
}

// The clearing before the 31-byte copies is what terminates both names.
int TMapRsc::GetFont(int number, RSCFONT* font) {
  if (!font || !Opened(this)) return 0;
  const char* record = FontRecord(this, number);
  if (!record) return 0;
  std::memset(font, 0, sizeof *font);
  std::memcpy(font->Font, record + offsetof(TABTXT, Font), 31);
  std::memcpy(font->Name, record + offsetof(TABTXT, Name), 31);
  font->CharSet = KST_RSC_GET(record, TABTXT, CharSet);
  return int(KST_RSC_GET(record, TABTXT, Code));
}

int TMapRsc::GetFontCount() { return Opened(this) ? TxtCount(this) : 0; }

// The result points into the font table and must not be kept across an edit of it; failure gives
// an empty string, not null.
const char* TMapRsc::GetFontName(int number) {
  if (!Opened(this)) return "";
  const char* record = FontRecord(this, number);
  return record ? record + offsetof(TABTXT, Name) : "";
}

int TMapRsc::GetFontcode(int number) {
  const char* record = Opened(this) ? FontRecord(this, number) : nullptr;
  return record ? int(KST_RSC_GET(record, TABTXT, Code)) : 0;
}

// A result of 0 can be a stored 0 as well as a missing font.
int TMapRsc::GetFontFixedChar(int number) {
  const char* record = Opened(this) ? FontRecord(this, number) : nullptr;
  return record ? KST_RSC_GET(record, TABTXT, Attribute) : 0;
}

// Only the low byte is stored and returned, so 257 becomes 1.
int TMapRsc::SetFontFixedChar(int number, int value) {
  char* record = Opened(this) && IsWrite() ? FontRecord(this, number) : nullptr;
  if (!record) return 0;
  KST_RSC_PUT(record, TABTXT, Attribute, uint8_t(value));
  SetModify();
  return value & 0xFF;
}

int TMapRsc::FillFontTable() { return rscFillFontTable(this); }

int TMapRsc::FreeFontTable() {
  rscFreeFontTable(this);
  return 1;
}

// Shifts the font number by one, so that a code whose number is 0 gives 1 and 0 is left for a
// closed classifier or a code out of range.
int TMapRsc::SetTextOrder(int code) {
  if (!Opened(this) || code < 0 || code > 255) return 0;
  return FontNumber(code) + 1;
}

void TMapRsc::SetTextRefer(int oldCode, int newCode) { rscSetTextRefer(this, oldCode, newCode); }

}  // namespace kst
