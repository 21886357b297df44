// Queries of a classifier about its header fields, object kinds, their
// signs, layers, palettes, localizations and scale rows. They read the
// header copy, the object index and the loaded tables in place.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "classifier/kst_rsc_query.h"
#include "classifier/kst_rsc_query_util.h"
#include "classifier/kst_rsc_sign_size.h"
#include "classifier/kst_rsc_signs.h"
#include "foundation/kst_catalogue.h"
#include "platform/kst_system.h"
#include "platform/kst_text.h"
#include "platform/kst_time.h"

namespace kst {

using namespace rsc;
using rscq::Open;
using rscq::StoreText;

namespace {

// A wide text into a fixed field of `units` characters, terminated.
void StoreWide(char16_t* field, size_t units, const char16_t* text) {
  // The copy stops at units - 1 characters, so the fill below writes at least one zero and clears
  // what an earlier, longer text left behind. A field of 64 units therefore keeps at most 63
  // characters, and longer text is cut without notice.
  size_t n = std::min(WideLength(text), units - 1);
  std::memcpy(field, text, 2 * n);
  std::fill(field + n, field + units, u'\0');
}

}  // namespace

// ---- Header fields ---------------------------------------------------------------

int TMapRsc::SetName(const char* text) {
  SetModify();
  if (!text) return 0;
  StoreText(head_.Name, sizeof head_.Name, text);
  return 1;
}

int TMapRsc::SetType(const char* text) {
  if (!text) return 0;
  StoreText(head_.Type, sizeof head_.Type, text);
  SetModify();
  return 1;
}

int TMapRsc::SetTypeUn(const char16_t* text) {
  if (!text) return 0;
  StoreWide(hdr_.Type, 64, text);
  SetModify();
  return 1;
}

int TMapRsc::SetDescriptionUn(const char16_t* text) {
  if (!text) return 0;
  StoreWide(hdr_.Description, 256, text);
  SetModify();
  return 1;
}

// Stamps the save date as year, month and day digits, so 5 March 2024 becomes "20240305". Unlike
// the text setters above, it counts no change; SetComputerNameUn works the same way.
int TMapRsc::SetCorrectDate() {
  SYSTEMTIME now = {};
  GetSystemTime(now);
  // Zeroed beforehand, so whatever SaveDate takes beyond the eight digits is zero. The remainders
  // below bound the fields to four, two and two digits, which keeps the text at exactly eight
  // characters.
  char date[16] = {};
  std::snprintf(date, sizeof date, "%04u%02u%02u", unsigned(now.wYear % 10000), unsigned(now.wMonth % 100),
                unsigned(now.wDay % 100));
  std::memcpy(hdr_.SaveDate, date, sizeof hdr_.SaveDate);
  return 1;
}

int TMapRsc::SetComputerNameUn() {
  std::u16string name = AnsiToUtf16(ComputerName());
  StoreWide(hdr_.Computer, 128, name.c_str());
  return 1;
}

// Answers the stored denominator rather than 1, so storing 0 counts a change and still returns 0.
int TMapRsc::Scale(int denominator) {
  head_.Scale = uint32_t(denominator);
  SetModify();
  return denominator;
}

int TMapRsc::SetExampleScale(int scale) {
  // Both ends are accepted: 10 and 1000 are stored, while 9 and 1001 leave the header and the
  // change count untouched.
  if (scale < 10 || scale > 1000) return 0;
  head_.ExampleScale = uint32_t(scale);
  SetModify();
  return 1;
}

int TMapRsc::ClassificatorCode(const char* code) { return rscSetClassificatorCode(this, code); }
int TMapRsc::ScaleTableNumber(int flag) { return rscSetScaleTableNumber(this, flag); }
// ---- Object kinds ------------------------------------------------------------------

int TMapRsc::GetObjIncode(uint32_t excode, int local, int number) {
  return rscGetObjExtendIncode(this, excode, local, number);
}
// Without semantics the choice falls back to the plain lookup by code and localization.
int TMapRsc::GetObjIncode(uint32_t excode, int local, const RscObjectSemantics* semantics) {
  return semantics ? rscGetObjIncodeSem(this, excode, local, semantics) : rscGetObjIncode(this, excode, local);
}
int TMapRsc::GetFrameCodeEx() { return rscGetObjExcode(this, kRscFrameIncode); }
int TMapRsc::GetObjExtsem(int code) {
  // Internal codes index the table directly from 1, so a code equal to the count is still valid. A
  // refusal sets no error code here.
  if (!IsActive() || code < 1 || uint32_t(code) > head_.Obj.Count) return 0;
  return index_[code].Press;
}

int TMapRsc::GetObjNameUnicode(int code, char16_t* buffer, int size) {
  if (!buffer || size < 1) return 0;
  // The full name wins when the kind has one, and the answer is its length in characters;
  // otherwise the 8-bit name is converted.
  if (GetObjectFullNameUn(code, buffer, size) != 0) return int(WideLength(buffer));
  return rscq::CopyWide(buffer, size, AnsiToUtf16(GetObjName(code)));
}

int TMapRsc::GetObjKeyUnicode(int code, char16_t* buffer, int size) {
  const char* key = GetObjKey(code);
  // A kind without a key is treated as having an empty one, so the conversion is not handed a null
  // pointer.
  return rscq::CopyWide(buffer, size, AnsiToUtf16(key ? key : rscq::kEmpty));
}

int TMapRsc::GetObjKeyIncode(const char* key) { return rscGetElementbyName(this, key, 5); }
namespace {

// One byte of a kind's object record; 60105 and 0 when there is none.
int RecordByte(TMapRsc* rsc, int code, int at) {
  RSCOBJINDEX* e = rscKindEntry(rsc, code);
  // Only a kind that exists but has no object record is reported here; for a missing index entry
  // this function adds no error of its own.
  if (!e) return 0;
  if (!e->Obj) return rsc->Error(kRscErrNotFound), 0;
  // Read as unsigned, so stored bytes from 128 to 255 do not come back negative.
  return uint8_t(e->Obj[at]);
}

// Any table number other than 1 selects row 0, which keeps the row index valid whatever the header
// holds.
const uint32_t* ScaleRow(const RSCHEAD& h) { return RscTableScale[h.ScaleTable == 1 ? 1 : 0]; }

}  // namespace

int TMapRsc::GetObjScale(int code) { return RecordByte(this, code, 82); }
int TMapRsc::GetObjPress(int code) { return RecordByte(this, code, 91); }
int TMapRsc::GetObjScaleLimit(int code) { return RecordByte(this, code, 92); }
int TMapRsc::GetObjPressLimit(int code) { return RecordByte(this, code, 93); }
int TMapRsc::GetObjDirect(int code) { return RecordByte(this, code, 86); }

int TMapRsc::GetBoundInclude(int code) {
  // A kind without an object record gives 0 silently, whereas RecordByte sets 60105 for it.
  if (!IsActive() || code < 1 || uint32_t(code) > head_.Obj.Count || !index_[code].Obj) return 0;
  return KST_RSC_GET(index_[code].Obj, TABOBJ, BoundInclusion);
}

int TMapRsc::GetObjBot(int code) { return RecordByte(this, code, 83); }

int TMapRsc::GetObjTop(int code) {
  if (!IsActive()) return 0;
  RSCOBJINDEX* e = rscKindEntry(this, code);
  if (!e) return 15;
  if (!e->Obj) return Error(kRscErrNotFound), 15;
  // The upper bound is stored as a distance from the last of the 16 places: stored 0 means place
  // 15, stored 3 means place 12.
  return 15 - KST_RSC_GET(e->Obj, TABOBJ, Top);
}

int TMapRsc::GetObjBotValue(int code) {
  if (!IsActive()) return 0;
  RSCOBJINDEX* e = rscKindEntry(this, code);
  if (!e) return 15;
  const uint32_t* row = ScaleRow(head_);
  if (!e->Obj) return Error(kRscErrNotFound), int(row[15]);
  int index = KST_RSC_GET(e->Obj, TABOBJ, Bot), include = KST_RSC_GET(e->Obj, TABOBJ, BoundInclusion);
  // A place above 15 would run past the row, so it is read as place 0.
  int value = int(row[index > 15 ? 0 : index]);
  // Inclusion codes 2 and 4 leave the lower bound itself out, so the first scale covered is one
  // higher: a row value of 10000 is given as 10001.
  return include == 2 || include == 4 ? value + 1 : value;
}

int TMapRsc::GetObjTopValue(int code) {
  if (!IsActive()) return 0;
  RSCOBJINDEX* e = rscKindEntry(this, code);
  if (!e) return 15;
  const uint32_t* row = ScaleRow(head_);
  if (!e->Obj) return Error(kRscErrNotFound), int(row[15]);
  int stored = KST_RSC_GET(e->Obj, TABOBJ, Top), include = KST_RSC_GET(e->Obj, TABOBJ, BoundInclusion);
  // A distance beyond the row is read as 0, which selects the last place.
  if (stored > 15) stored = 0;
  int value = int(row[15 - stored]);
  // Codes 1 and 4 leave the upper bound out, so a row value of 50000 is given as 49999. This is
  // decided before the widening below, so an excluded last place gives its own row value less one.
  if (include == 1 || include == 4) return value - 1;
  // The last place of either row stands for every scale up to 1:40,000,000.
  return stored == 0 ? 40000000 : value;
}

int TMapRsc::GetDescribeObj(int code, RSCOBJECT* object) {
  return IsActive() ? rscGetDescribeObj(this, code, object) : 0;
}
int TMapRsc::GetImageSize(int code, IMAGESIZE* size, int print, const char* text) {
  return rscGetImageSize(this, code, size, text ? int(std::strlen(text)) : 0, text, print);
}
// ---- Signs ---------------------------------------------------------------------------

void TMapRsc::DeleteTabPrn(int code) { rscDeleteTabPrn(this, code); }
char* TMapRsc::SetTabPar(int code, const VIEPAR* head) { return rscSetTabParHead(this, code, head); }
char* TMapRsc::SetTabPrn(int code, const VIEPAR* head) { return rscSetTabPrnHead(this, code, head); }

// ---- Layers --------------------------------------------------------------------------

int TMapRsc::GetSegmentFullNameUn(int layer, char16_t* buffer, int size) {
  if (!buffer || !IsActive() || layer < 0 || uint32_t(layer) >= head_.Seg.Count) return 0;
  const char* record = seg_[layer].FName;
  // The leading length counts its own 8-byte head, so 8 or less means the record carries no text.
  if (!record || Get32(record) <= 8) return 0;
  uint32_t bytes = Get32(record) - 8;
  // The size is in bytes, and a name that does not fit is refused, not cut: a record length of 28
  // holds 20 bytes, so a size of 19 gives 0.
  if (Get16(record + 8) == 0 || size < 0 || uint32_t(size) < bytes) return 0;
  std::memcpy(buffer, record + 8, bytes);
  return int(bytes);
}

int TMapRsc::GetSegNameUnicode(int layer, char16_t* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  if (GetSegmentFullNameUn(layer, buffer, size)) {
    // The record's bytes are copied as stored, so the last whole character of the buffer is forced
    // to zero: with 64 bytes that is character 31.
    buffer[size / 2 - 1] = 0;
    return 1;
  }
  return rscq::CopyWide(buffer, size, AnsiToUtf16(GetSegName(layer)));
}

int TMapRsc::SetSegNameUnicode(int layer, const char16_t* text) {
  if (!text) return 0;
  int result = SetSegmentFullNameUn(layer, text);
  char* r = result ? rscGetTabSeg(this, layer) : nullptr;
  // The 8-bit name is derived from the wide one only while it is empty; a name already there is
  // kept.
  if (r && r[offsetof(TABSEG, Name)] == 0) {
    std::string name = Utf16ToAnsi(std::u16string_view(text, WideLength(text)));
    StoreText(r + offsetof(TABSEG, Name), sizeof(TABSEG::Name), name.c_str());
  }
  return result;
}

int TMapRsc::GetSegmentByShortName(const char* text) {
  if (!IsActive() || !text) return 0;
  // Clears an earlier error, so that 60105 after this call comes from this search.
  Error(0);
  std::string_view wanted(text);
  for (uint32_t p = 0; segTable_ && p < head_.Seg.Count; ++p) {
    const char* r = segTable_ + 60 * size_t(p);
    if (EqualNoCase(rscq::Field(r + offsetof(TABSEG, Short), sizeof(TABSEG::Short)), wanted))
      return KST_RSC_GET(r, TABSEG, Number);
  }
  Error(kRscErrNotFound);
  return 0;
}

// ---- Palettes and colours ----------------------------------------------------------

const char* TMapRsc::GetPaletteName(int n) {
  char* p = GetPalette(n);
  // The name follows the palette's 256 colours of four bytes each, hence the offset of 1024.
  return p ? p + 1024 : rscq::kEmpty;
}

int TMapRsc::GetPaletteName(int n, char16_t* buffer, int size) {
  if (!buffer || size <= 2) return 0;
  return rscq::CopyWide(buffer, size, AnsiToUtf16(rscq::Field(GetPaletteName(n), 32)));
}

// ---- Localizations and scales --------------------------------------------------------

const char16_t* TMapRsc::GetLocalNameUn(int local, int language) {
  // Localizations 0 to 5 map to texts 123 to 128. A language below 1 uses the call without an
  // explicit language.
  if (local < 0 || local > 5) return u"";
  return language >= 1 ? _alltext2(123 + local, language) : _alltext2(123 + local);
}

const char* TMapRsc::GetLocalName(int local, int language) {
  // One buffer serves all calls, so the next call overwrites the previous answer. Callers must
  // copy the text to keep it and must not call this from several threads at once.
  static char name[16];
  const char16_t* text = GetLocalNameUn(local, language);
  CopyToBuffer(name, sizeof name, Utf16ToAnsi(std::u16string_view(text, WideLength(text))));
  return name;
}

}  // namespace kst
