// Label texts of a metric: one text record after the points of each
// subobject, 8-bit (ANSI) or UTF-16 for the whole metric, with an optional
// alignment code after the terminator.
#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/kst_font_table.h"
#include "kstmap/fonts.h"
#include "objects/kst_bytes.h"
#include "objects/kst_dataedit.h"
#include "platform/kst_text.h"

namespace kst {
namespace {

// Reads, writes and realigns the text record that follows the points of the current subobject in a
// metric buffer. GetTextData finds the record from desc_ and the getters build on it, so a
// subobject has to be selected before they are called. PutText is where a record gets written:
// PutTextData and Realign both hand their text to it, and it first calls ChangeTextFormat when the
// metric has no texts yet. The encoding flag belongs to the whole metric, while the alignment code
// belongs to a single record.
constexpr int kVerticalNone = 24;

// Length of the text of a record as the code lookup counts it, within the
// `room` bytes after the length byte: 8-bit, the characters before the first
// zero; UTF-16, the bytes before the first zero unit (at most 256), plus 1.
int TextCodeLength(const char* text, int room, bool unicode) {
  if (room <= 0) return 0;
  if (!unicode) return int(strnlen(text, size_t(room)));
  int limit = std::min(room, 256);
  int n = 0;
  while (n + 1 < limit && (text[n] || text[n + 1])) n += 2;
  // For UTF-16 the first zero byte of the terminator counts as text, so in both encodings the code
  // comes at 1 + length + 1. UTF-16 "AB" takes 4 bytes, gives 5 and has its code at record[7];
  // 8-bit "AB" gives 2 and has it at record[4].
  return n + 1;
}

// The stored code of a record (0 when none), or -1 when it lies outside.
int RecordCode(const char* record, int size, bool unicode) {
  if (size < 2) return 0;
  int l = uint8_t(record[0]);
  int length = TextCodeLength(record + 1, std::min(l, size - 1), unicode);
  // A record filled up by its text, or ending before the code byte, has no code and reads as 0.
  if (length >= l || 1 + length + 1 >= size) return 0;
  int code = uint8_t(record[1 + length + 1]);
  // Code 20 and a missing code are one case for the callers; PutText turns 20 into 0 as well.
  return code == 20 ? 0 : code;
}

}  // namespace

// Counts bytes, not characters, and takes the limit in bytes. It steps by whole units, so an odd
// limit can give limit + 1; the GetText methods therefore cap the result at the record length less
// 1.
int strlenun(const char* text, int limit) {
  if (!text) return 0;
  int n = 0;
  while (n < limit && (text[n] || text[n + 1])) n += 2;
  return n;
}

TEXTDATA* TDataEdit::GetTextData() {
  if (!Base() || !text_ || !point_ || !desc_) return nullptr;
  // The record starts behind the 4-byte counter and the points: with 3 points of 8 bytes it stands
  // 28 bytes after desc_.
  uint64_t at = uint64_t(desc_ - Base()) + 4 + uint64_t(CountAt(desc_)) * uint64_t(psize_);
  uint32_t length = std::min<uint32_t>(Length(), uint32_t(bufsize_));
  // A record takes its length byte, that many bytes and one more, and has to end within the
  // metric, or it counts as absent.
  if (at + 2 > length || at + uint8_t(Base()[at]) + 2 > length) return nullptr;
  return reinterpret_cast<TEXTDATA*>(Base() + at);
}

TEXTDATA* deGetTextData(TDataEdit* edit) { return edit ? edit->GetTextData() : nullptr; }

int TDataEdit::TextLength() {
  TEXTDATA* t = GetTextData();
  return t ? t->Length : 0;
}

char* TDataEdit::GetObjectText() {
  TEXTDATA* t = GetTextData();
  return t ? t->Text : nullptr;
}

int TDataEdit::IsUnicodeText() const { return Flags() & kMetricUnicode ? 1 : 0; }

// Copies the text in its stored encoding; size is in bytes. The rest of the buffer is zeroed, and
// a text that is too long is cut so that a terminator still fits.
char* TDataEdit::GetText(char* buffer, int size) {
  if (!buffer || size < 2) return nullptr;
  TEXTDATA* t = GetTextData();
  if (!t) return nullptr;
  int l = t->Length;
  if (!IsUnicodeText()) {
    int n = int(strnlen(t->Text, size_t(l)));
    int copy = std::min(n, size);
    std::memcpy(buffer, t->Text, size_t(copy));
    std::memset(buffer + copy, 0, size_t(size - copy));
    buffer[size - 1] = 0;
    return buffer;
  }
  int n = std::min(strlenun(t->Text, l), l - 1 > 0 ? l - 1 : 0);
  int copy = std::min(n + 2, std::min(size, l + 1));
  std::memcpy(buffer, t->Text, size_t(copy));
  std::memset(buffer + copy, 0, size_t(size - copy));
  buffer[size - 1] = buffer[size - 2] = 0;
  return buffer;
}

char* deGetText(TDataEdit* edit, char* buffer, int size) { return edit ? edit->GetText(buffer, size) : nullptr; }

// Size is in bytes here too, so size / 2 characters fit, one of them the terminator. The result is
// 1 for a UTF-16 record but the number of characters copied for an 8-bit one.
int TDataEdit::GetText(WCHAR* buffer, int size) {
  if (!buffer || size < 2) return 0;
  TEXTDATA* t = GetTextData();
  if (!t) return 0;
  int chars = size / 2;
  int l = t->Length;
  if (IsUnicodeText()) {
    int n = std::min(strlenun(t->Text, l), l - 1 > 0 ? l - 1 : 0) / 2;
    n = std::min(n, chars - 1);
    std::memcpy(buffer, t->Text, size_t(n) * 2);
    buffer[n] = 0;
    buffer[chars - 1] = 0;
    return 1;
  }
  std::u16string wide = AnsiToUtf16(std::string_view(t->Text, strnlen(t->Text, size_t(l))));
  int n = std::min<int>(int(wide.size()), chars - 1);
  std::memcpy(buffer, wide.data(), size_t(n) * 2);
  buffer[n] = 0;
  buffer[chars - 1] = 0;
  return n;
}

// Replaces the record of the current subobject, or of the first one when none is selected. An
// align of -1 keeps the stored code, other values are turned into a code. Returns the address of
// the stored text, or null.
char* TDataEdit::PutText(const char* text, int align, int unicode) {
  if (!text || !Base()) return nullptr;
  if (!text_ && !ChangeTextFormat(1)) return nullptr;
  if ((!point_ || !desc_) && !FirstPointSubject(0)) return nullptr;
  int n = unicode ? std::min(strlenun(text, 256), 256) + 1 : int(strnlen(text, 255));
  n = std::min(n, 254);
  // The text may lie in the record itself: take it out first.
  char copy[256];
  std::memcpy(copy, text, size_t(n));
  int64_t s = int64_t(desc_ - Base()) + 4 + int64_t(CountAt(desc_)) * psize_;
  int64_t length = Length();
  int64_t room = length - s;
  if (room < 0) return nullptr;
  int64_t old = 0;
  // With no bytes left after the points there is no old record: old stays 0 and the new one is
  // simply appended.
  if (room > 0) old = std::min<int64_t>(int64_t(uint8_t(Base()[s])) + 2, room);
  int code = 0;
  if (align == -1)
    code = old >= 2 ? RecordCode(Base() + s, int(old), IsUnicodeText()) : 0;
  else
    code = GetTextAlignCode(align);
  if (code == 20) code = 0;
  // Padding brings the whole record, n + e + 2 bytes, to a multiple of 4: for n = 5, e is 1 and
  // the record takes 8 bytes.
  int e = ((-2 - n) % 4 + 4) % 4;
  if (code) {
    // The code needs a place behind the terminator. An 8-bit "AB" has n = 2 and e = 0, so e
    // becomes 4, the length byte 6 and the record 8 bytes, with the code at byte 4.
    if (!unicode && e == 0) e = 4;
    if (unicode && e < 2) e += 4;
    n = std::min(n, 254 - e);
  }
  int lnew = n + e;
  int64_t g = int64_t(lnew) + 2 - old;
  // The space is checked before the tail moves, so a full buffer leaves the old record as it was.
  if (length + g > bufsize_) return nullptr;
  char* at = Base() + s;
  // What follows the record has to move before the new one is written, as a longer record would
  // overwrite it. The ranges can overlap, hence memmove.
  if (g != 0 && s + old < length) std::memmove(at + old + g, at + old, size_t(length - s - old));
  SetLength(uint32_t(length + g));
  std::memset(at, 0, size_t(lnew) + 2);
  at[0] = char(lnew);
  std::memcpy(at + 1, copy, size_t(n));
  at[1 + n] = 0;
  if (1 + n + 1 < lnew + 2) at[1 + n + 1] = char(code);
  if (unicode) {
    SetFlags(uint16_t(Flags() | kMetricUnicode));
  } else {
    SetFlags(uint16_t(Flags() & ~kMetricUnicode));
    // Only an 8-bit text is searched for '#', and hash_ is set but not reset here.
    if (std::memchr(copy, '#', size_t(n))) hash_ = 1;
  }
  MarkDirty();
  return at + 1;
}

char* TDataEdit::PutTextData(const TEXTDATA* record, int unicode) {
  if (!record) return nullptr;
  // The record is read only as far as its own length byte says.
  char buffer[260] = {};
  int l = record->Length;
  std::memcpy(buffer, record, size_t(l) + 2 > sizeof buffer ? sizeof buffer : size_t(l) + 2);
  int code = RecordCode(buffer, l + 2, unicode != 0);
  // The code is turned back into alignment flags because PutText takes flags and looks the code up
  // itself. Codes 20 to 31 are entries 0 to 11 of the two tables.
  int flags = code >= 20 && code <= 31 ? TableAlignH[code - 20] | TableAlignV[code - 20] : kVerticalNone;
  // The text ends inside the record.
  buffer[l + 1] = 0;
  if (l + 2 < int(sizeof buffer)) buffer[l + 2] = 0;
  return PutText(buffer + 1, flags, unicode);
}

int TDataEdit::GetTextHorizontalAlign() {
  TEXTDATA* t = GetTextData();
  if (!t) return 0;
  int code = RecordCode(reinterpret_cast<char*>(t), t->Length + 2, IsUnicodeText());
  return code >= 20 && code <= 31 ? TableAlignH[code - 20] : 0;
}

int TDataEdit::GetTextVerticalAlign() {
  TEXTDATA* t = GetTextData();
  if (!t) return kVerticalNone;
  int code = RecordCode(reinterpret_cast<char*>(t), t->Length + 2, IsUnicodeText());
  return code >= 20 && code <= 31 ? TableAlignV[code - 20] : kVerticalNone;
}

int deGetTextHorizontalAlign(TDataEdit* edit) { return edit ? edit->GetTextHorizontalAlign() : 0; }
int deGetTextVerticalAlign(TDataEdit* edit) { return edit ? edit->GetTextVerticalAlign() : kVerticalNone; }

// Rewrites the text of one subobject, or of 0 to SubjectCount() when n is -1. Subobjects done
// before a failure keep their new alignment, though the result is 0.
int TDataEdit::Realign(int align, int n, bool vertical) {
  int first = n == -1 ? 0 : n, last = n == -1 ? SubjectCount() : n;
  if (!FirstPointSubject(first)) return 0;
  // The alignment of the other direction is read once, from the first subobject, and given to each
  // one in the loop.
  int keep = vertical ? GetTextHorizontalAlign() : GetTextVerticalAlign();
  for (int i = first; i <= last; ++i) {
    if (!FirstPointSubject(i)) return 0;
    char text[260];
    if (!GetText(text, sizeof text)) return 0;
    if (!PutText(text, align | keep, IsUnicodeText())) return 0;
  }
  return align;
}

int TDataEdit::PutTextHorizontalAlign(int align, int n) {
  if (!text_ || !Base()) return 0;
  return Realign(align, n, false);
}

int TDataEdit::PutTextVerticalAlign(int align, int n) {
  if (!text_) return kVerticalNone;
  if (!Base()) return 0;
  return Realign(align, n, true);
}

int dePutTextHorizontalAlign(TDataEdit* edit, int align, int n) {
  return edit ? edit->PutTextHorizontalAlign(align, n) : 0;
}

int dePutTextVerticalAlign(TDataEdit* edit, int align, int n) {
  return edit ? edit->PutTextVerticalAlign(align, n) : kVerticalNone;
}

// Changes a metric between the forms with and without texts by copying it into a temporary one and
// loading that back; this metric is replaced only after both copies have succeeded. Without a
// buffer it just stores the wish in text_ and returns 0.
int TDataEdit::ChangeTextFormat(int text) {
  if (!Base()) {
    text_ = text;
    return 0;
  }
  if (!IsMetricSignature(Kind())) return 0;
  if ((text != 0) == (text_ != 0)) return int(Kind());
  uint32_t target = Kind();
  if (text && IsMetric3D(target)) target += 0x00040004u;
  TDataEdit temp;
  if (!temp.Allocate(int(target), text, 4096)) return 0;
  // The counter form follows the points as they arrive; the block travels
  // with them.
  temp.SetFlags(uint16_t(Flags() & ~(kMetricLarge | kMetricMulti)));
  if (!CopyPointsInto(temp, false, false)) return 0;
  if (!temp.CopyMultiBlockFrom(*this)) return 0;
  if (!Load(temp.Metric(), text)) return 0;
  MarkDirty();
  return int(target);
}

}  // namespace kst
