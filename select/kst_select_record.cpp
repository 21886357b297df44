// Select records: the conditions of a search context saved as a fixed
// binary record ("SLT", with the older "SET" and "SEC" forms still read)
// or as XML text. Sheets, layers and object kinds travel by name, so that a
// record stays valid over another map with the same classifier.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "foundation/kst_xml.h"
#include "foundation/kst_xml_escape.h"
#include "platform/kst_text.h"
#include "select/kst_mapselect.h"
#include "select/kst_msl.h"
#include "vectormap/kst_map.h"

namespace kst {
namespace {

// Size of the part that every "SLT" record has; the blocks of names follow it. The last field ends
// at 20468 and the writer leaves the remaining bytes zero.
constexpr int kFixedHead = 20488;
constexpr int kOldLength = 30032;
// Bytes of each semantic slot that travel in the record; whatever a slot holds beyond them is not
// saved.
constexpr int kSlotPrefix = 260;
// One stored name: up to 31 bytes and a terminating zero.
constexpr int kName = 32;

// Byte offsets in the fixed part. At kAtBlocks stand three entries of 12 bytes, for sheets, layers
// and object codes in this order: the number of names, the mode and the offset of the block. They
// end at 20460, where kAtLocals begins.
enum : int {
  kAtLength = 4, kAtFlags = 8, kAtKeyMin = 44, kAtKeyMax = 48, kAtSlots = 52, kAtKinds = 16692, kAtNumbers = 16948,
  kAtCount = 17204, kAtLink = 17208, kAtDistinct = 17212, kAtMeasures = 17216, kAtBlocks = 20424, kAtLocals = 20460,
  kAtFilter = 20464,
};
// These checks stop the build if a change of MEASUREMENTDATA or kCompareLimit would shift the
// later fields. The second one holds for 64 slots: 52 + 64 * 260 = 16692.
static_assert(kAtMeasures + int(sizeof(MEASUREMENTDATA)) == kAtBlocks);
static_assert(kAtSlots + kCompareLimit * kSlotPrefix == kAtKinds);

// Copied by bytes because the caller's buffer need not be aligned for a 32-bit access. The number
// keeps the byte order of the machine.
void Put32(char* p, int at, int32_t v) { std::memcpy(p + at, &v, 4); }
int32_t Get32(const char* p, int at) {
  int32_t v;
  std::memcpy(&v, p + at, 4);
  return v;
}

// Element n is bit n & 7 of byte n >> 3: element 10 is bit 2 of byte 1. The caller keeps n inside
// the set.
bool HasBit(const uint8_t* set, int n) { return set[n >> 3] >> (n & 7) & 1; }
void PutBit(uint8_t* set, int n, bool on) {
  if (on) set[n >> 3] = uint8_t(set[n >> 3] | 1u << (n & 7));
  else set[n >> 3] = uint8_t(set[n >> 3] & ~(1u << (n & 7)));
}

// One list of a record: its range [first, first + count), the set and
// what names its elements.
struct NamedList {
  bool present = false;
  // selected counts the set bits inside the range and is filled in by Selected after the list is
  // built; BlockSize depends on it.
  int first = 0, count = 0;
  uint8_t* set = nullptr;
  int selected = 0;
};

// Bits outside the range do not count. PutSelectRecord may have set them by filling a whole set
// with ones.
int Selected(const uint8_t* set, int first, int count) {
  int c = 0;
  for (int i = first; i < first + count; ++i) c += HasBit(set, i) ? 1 : 0;
  return c;
}

// The shorter list of names is stored: the selected elements up to half of the range, the missing
// ones above it. Of 10 elements, 3 selected take 32 + 96 = 128 bytes and 8 selected take 32 + 64 =
// 96. With all selected no name is needed and the block has a fixed 256 bytes.
int BlockSize(const NamedList& l) {
  if (!l.present) return 0;
  int n = l.count, c = l.selected;
  if (2 * c <= n) return 32 + 32 * c;
  if (c < n) return 32 + 32 * (n - c);
  return 256;
}

// Writes no terminator: the buffer must already be zero, as GetSelectRecord makes it. Longer names
// are cut to 31 bytes.
void PutName(char* at, const char* name) {
  size_t n = std::min(std::strlen(name), size_t(kName - 1));
  std::memcpy(at, name, n);
}

// A stored name: at most 31 bytes, terminated.
std::string NameAt(const char* at) {
  size_t n = 0;
  while (n < size_t(kName - 1) && at[n]) ++n;
  return std::string(at, n);
}

}  // namespace

// ---- The fixed record -----------------------------------------------------------

int TMapSelect::GetSelectRecordSize() {
  TMapRsc* rsc = GetClassifier();
  NamedList sheets, layers, codes;
  // Sheets and object codes are numbered from 1, layers from 0. The limits of kSelectSheets - 1
  // and kSelectCodes - 1 keep the highest number inside its bit set. A list whose flag is off, or
  // whose map or classifier is absent, takes no space.
  sheets = {f_.sheetFlag && f_.map, 1, f_.map ? std::min(f_.map->Count(), kSelectSheets - 1) : 0, f_.sheets, 0};
  layers = {f_.layerFlag && rsc, 0, rsc ? std::min(rsc->GetSegCount(), kSelectLayers) : 0, f_.layers, 0};
  codes = {f_.codeFlag && rsc, 1, rsc ? std::min(rsc->GetObjCount(), kSelectCodes - 1) : 0, f_.codes, 0};
  int size = kFixedHead;
  for (NamedList* l : {&sheets, &layers, &codes}) {
    l->selected = Selected(l->set, l->first, l->count);
    size += BlockSize(*l);
  }
  return size;
}

int TMapSelect::GetSelectRecord(char* buffer, int size) {
  // The size comes from the same flags, ranges and sets as the blocks below. The ranges here and
  // in GetSelectRecordSize must be changed together, or the blocks would no longer fit the size
  // reported to the caller.
  const int need = GetSelectRecordSize();
  if (!buffer || size < need) return 0;
  // The zeros serve as terminators for the names and as the content of entries whose list is not
  // present.
  std::memset(buffer, 0, size_t(need));
  std::memcpy(buffer, "SLT", 4);
  Put32(buffer, kAtLength, need);
  // The order is fixed by the format. The seventh place is written as 0 and skipped by the reader.
  // The area condition and the inversion have no place here.
  const int32_t flags[] = {f_.layerFlag, f_.localFlag, f_.codeFlag, f_.sheetFlag, f_.semanticFlag,
                           f_.keyFlag,   0,            f_.measureFlag, f_.totalSeek};
  for (int i = 0; i < 9; ++i) Put32(buffer, kAtFlags + 4 * i, flags[i]);
  Put32(buffer, kAtKeyMin, int32_t(f_.keyMin));
  Put32(buffer, kAtKeyMax, int32_t(f_.keyMax));
  const COMPARE& c = f_.semantics.Record();
  for (int i = 0; i < kCompareLimit; ++i)
    std::memcpy(buffer + kAtSlots + i * kSlotPrefix, static_cast<const void*>(&c.Slots[i]), size_t(kSlotPrefix));
  std::memcpy(buffer + kAtKinds, c.Condition, sizeof c.Condition);
  std::memcpy(buffer + kAtNumbers, c.Number, sizeof c.Number);
  Put32(buffer, kAtCount, c.Count);
  Put32(buffer, kAtLink, c.Link);
  Put32(buffer, kAtDistinct, c.Distinct);
  std::memcpy(buffer + kAtMeasures, static_cast<const void*>(&f_.measures.Record()), sizeof(MEASUREMENTDATA));
  Put32(buffer, kAtLocals, int32_t(f_.locals));
  Put32(buffer, kAtFilter, f_.drawFilter);

  TMapRsc* rsc = GetClassifier();
  NamedList lists[3] = {
      {f_.sheetFlag && f_.map, 1, f_.map ? std::min(f_.map->Count(), kSelectSheets - 1) : 0, f_.sheets, 0},
      {f_.layerFlag && rsc, 0, rsc ? std::min(rsc->GetSegCount(), kSelectLayers) : 0, f_.layers, 0},
      {f_.codeFlag && rsc, 1, rsc ? std::min(rsc->GetObjCount(), kSelectCodes - 1) : 0, f_.codes, 0}};
  const char* markers[3] = {"LSD", "SSD", "OSD"};
  int at = kFixedHead;
  for (int k = 0; k < 3; ++k) {
    NamedList& l = lists[k];
    if (!l.present) continue;
    l.selected = Selected(l.set, l.first, l.count);
    const int block = BlockSize(l);
    // Mode 1 lists the selected names, mode 0 the missing ones. The half-way rule must agree with
    // BlockSize, or the names would not fit their block.
    const int mode = 2 * l.selected > l.count ? 0 : 1;
    Put32(buffer, kAtBlocks + 12 * k + 4, mode);
    Put32(buffer, kAtBlocks + 12 * k + 8, at);
    std::memcpy(buffer + at, markers[k], 4);
    // The marker takes 4 bytes and the names follow it directly: a block of 128 bytes has room for
    // 124 / 32 = 3 names.
    const int room = (block - 4) / kName;
    int written = 0;
    for (int i = l.first; i < l.first + l.count && written < room; ++i) {
      // In mode 1 clear bits are passed over, in mode 0 set bits.
      if (HasBit(l.set, i) != (mode == 1)) continue;
      const char* name = k == 0 ? f_.map->Nomenclature(i) : k == 1 ? rsc->GetSegShortName(i) : rsc->GetObjKey(i);
      if (!name || !*name) continue;
      PutName(buffer + at + 4 + written * kName, name);
      ++written;
    }
    // Stored after the loop, because elements without a name are not written and must not be
    // counted.
    Put32(buffer, kAtBlocks + 12 * k, written);
    // Moves on by the full block even when fewer names were written, so that the blocks add up to
    // the size announced in the head.
    at += block;
  }
  return need;
}

int TMapSelect::PutSelectRecord(const char* record, int length) {
  f_.changed = 1;
  if (!record || length <= 0) return 0;
  // The length is tested first, so that the marker and the stored length lie inside the caller's
  // bytes. Anything that is not a complete "SLT" head by its own account goes to the reader of the
  // older forms.
  if (length < 8 || std::memcmp(record, "SLT", 4) != 0 || Get32(record, kAtLength) < kFixedHead)
    return PutSelectRecordOld(record, length);
  // The head must lie inside the caller's bytes.
  if (length < kFixedHead) return 0;
  std::memcpy(static_cast<void*>(&f_.measures.Record()), record + kAtMeasures, sizeof(MEASUREMENTDATA));
  MEASUREMENTDATA& m = f_.measures.Record();
  // The count comes from outside and later bounds loops over the measure array, so it is forced
  // into 0..kMeasureLimit.
  m.Count = std::clamp(m.Count, 0, kMeasureLimit);
  f_.layerFlag = Get32(record, kAtFlags);
  f_.localFlag = Get32(record, kAtFlags + 4);
  f_.codeFlag = Get32(record, kAtFlags + 8);
  f_.sheetFlag = Get32(record, kAtFlags + 12);
  f_.semanticFlag = Get32(record, kAtFlags + 16);
  f_.keyFlag = Get32(record, kAtFlags + 20);
  f_.measureFlag = Get32(record, kAtFlags + 28);
  f_.totalSeek = Get32(record, kAtFlags + 32);
  f_.keyMin = uint32_t(Get32(record, kAtKeyMin));
  f_.keyMax = uint32_t(Get32(record, kAtKeyMax));
  f_.drawFilter = Get32(record, kAtFilter);
  // The record carries neither of these, so loading it switches both off.
  f_.areaFlag = 0;
  f_.inversion = 0;
  if (f_.layerFlag || f_.localFlag || f_.codeFlag || f_.sheetFlag || f_.semanticFlag || f_.keyFlag ||
      f_.measureFlag || f_.drawFilter)
    f_.active = 1;
  COMPARE& c = f_.semantics.Record();
  for (int i = 0; i < kCompareLimit; ++i)
    std::memcpy(static_cast<void*>(&c.Slots[i]), record + kAtSlots + i * kSlotPrefix, size_t(kSlotPrefix));
  std::memcpy(c.Condition, record + kAtKinds, sizeof c.Condition);
  std::memcpy(c.Number, record + kAtNumbers, sizeof c.Number);
  // Count, Distinct and the entries of Number are limited to the number of slots for the same
  // reason as the measure count.
  c.Count = std::clamp(Get32(record, kAtCount), 0, kCompareLimit);
  c.Link = Get32(record, kAtLink);
  c.Distinct = std::clamp(Get32(record, kAtDistinct), 0, kCompareLimit);
  for (int i = 0; i < kCompareLimit; ++i) c.Number[i] = std::clamp(c.Number[i], 0, kCompareLimit);
  f_.locals = uint32_t(Get32(record, kAtLocals));

  TMapRsc* rsc = GetClassifier();
  const char* markers[3] = {"LSD", "SSD", "OSD"};
  for (int k = 0; k < 3; ++k) {
    const bool usable = k == 0 ? f_.sheetFlag && f_.map : k == 1 ? f_.layerFlag && rsc : f_.codeFlag && rsc;
    if (!usable) continue;
    const int count = Get32(record, kAtBlocks + 12 * k), mode = Get32(record, kAtBlocks + 12 * k + 4);
    const int at = Get32(record, kAtBlocks + 12 * k + 8);
    // The marker must lie behind the head and wholly inside the caller's bytes. A block that fails
    // this is skipped and its set stays unchanged.
    if (at < kFixedHead || at > length - 4 || std::memcmp(record + at, markers[k], 4) != 0) continue;
    uint8_t* set = k == 0 ? f_.sheets : k == 1 ? f_.layers : f_.codes;
    const size_t bytes = k == 0 ? sizeof f_.sheets : k == 1 ? sizeof f_.layers : sizeof f_.codes;
    // Mode 0 starts from a full set and the names take elements out; otherwise the set starts
    // empty and the names put elements in. For 8 selected codes of 10 the record names the 2
    // missing ones.
    std::memset(set, mode == 0 ? 0xFF : 0, bytes);
    // A count larger than the data ends at the last name that fits whole. The sum is made in 64
    // bits so that a large offset or count cannot overflow it.
    for (int i = 0; i < count && int64_t(at) + 4 + int64_t(i + 1) * kName <= length; ++i) {
      std::string name = NameAt(record + at + 4 + i * kName);
      if (k == 0) {
        int sheet = f_.map->SeekListByName(AnsiToUtf16(name).c_str());
        // The remainder keeps the bit inside the set for maps with more sheets than the set holds.
        if (sheet > 0) PutBit(set, sheet % kSelectSheets, mode != 0);
      } else if (k == 1) {
        if (name.empty()) continue;
        int layer = rsc->GetElementbyName(name.c_str(), 2);
        // Layer 0 is a real layer, so 0 counts as found here, while object codes begin at 1.
        if (layer >= 0 && layer < kSelectLayers) PutBit(set, layer, mode != 0);
      } else {
        int code = rsc->GetElementbyName(name.c_str(), 5);
        if (code > 0 && code < kSelectCodes) PutBit(set, code, mode != 0);
        else if (code <= 0) PutBit(set, 0, false);
      }
    }
  }
  return kFixedHead;
}

int TMapSelect::PutSelectRecordOld(const char* record, int length) {
  f_.changed = 1;
  if (!record || length <= 0) return 0;
  const bool set = length >= 4 && std::memcmp(record, "SET", 4) == 0;
  const bool sec = length >= 4 && std::memcmp(record, "SEC", 4) == 0;
  // Every offset read below lies under 30032, so this one test covers them. A "SET" record must
  // also state a length between that and the bytes given; a "SEC" record is judged by the bytes
  // given alone.
  const bool fits = length >= kOldLength && (!set || (Get32(record, 4) >= kOldLength && Get32(record, 4) <= length));
  if ((!set && !sec) || !fits) {
    // A record that is not understood leaves the context with everything selected instead of half
    // loaded.
    SelectAll();
    return 0;
  }
  // The "SEC" form has no measures, so those of the context are dropped.
  if (sec) {
    f_.measures.Clear();
    f_.measureFlag = 0;
  }
  // The older forms hold the bit sets themselves, by number and not by name, so the elements mean
  // the same only where sheets, layers and codes are numbered alike.
  std::memcpy(f_.layers, record + 8, sizeof f_.layers);
  f_.locals = uint32_t(Get32(record, 40));
  std::memcpy(f_.codes, record + 44, sizeof f_.codes);
  std::memcpy(f_.sheets, record + 8236, sizeof f_.sheets);
  std::memcpy(static_cast<void*>(&f_.semantics.Record()), record + 8748, sizeof(COMPARE));
  COMPARE& c = f_.semantics.Record();
  c.Count = std::clamp(c.Count, 0, kCompareLimit);
  for (int i = 0; i < kCompareLimit; ++i) c.Number[i] = std::clamp(c.Number[i], 0, kCompareLimit);
  if (set) {
    std::memcpy(static_cast<void*>(&f_.measures.Record()), record + 26808, sizeof(MEASUREMENTDATA));
    f_.measures.Record().Count = std::clamp(f_.measures.Record().Count, 0, kMeasureLimit);
    f_.measureFlag = Get32(record, 30016);
  }
  f_.layerFlag = Get32(record, 26684);
  f_.localFlag = Get32(record, 26688);
  f_.codeFlag = Get32(record, 26692);
  f_.sheetFlag = Get32(record, 26696);
  f_.semanticFlag = Get32(record, 26700);
  f_.keyFlag = Get32(record, 26704);
  if (f_.layerFlag || f_.localFlag || f_.codeFlag || f_.sheetFlag || f_.semanticFlag || f_.keyFlag || f_.measureFlag)
    f_.active = 1;
  f_.areaFlag = 0;
  f_.drawFilter = 2;
  f_.inversion = 0;
  f_.keyMin = uint32_t(Get32(record, 26800));
  f_.keyMax = uint32_t(Get32(record, 26804));
  f_.totalSeek = Get32(record, 30024);
  return kOldLength;
}

// ---- The XML record ------------------------------------------------------------

namespace {

// The position of a word is its bit in the mask of locals: a mask of 5 is written as LINE,DOT.
const char* const kLocalWords[] = {"LINE", "POLYGON", "DOT", "TITLE", "VECTOR", "MIXED"};
// The position is the condition code, so MOREEQ is 6. The last word is written for a code outside
// 0..6.
const char* const kConditionWords[] = {"PASS", "LESS", "EQUAL", "LESSEQ", "MORE", "NOTEQ", "MOREEQ", "ANY"};

// Element texts escaped, so that a name or value cannot end its element.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char ch : text) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += ch;
    }
  }
  return out;
}

std::string Unescaped(const char* text, int length) {
  // The output has the size of the input plus a terminator, since resolving entities does not
  // lengthen a text. A negative length counts as empty.
  std::string in(text, size_t(std::max(length, 0))), out(in.size() + 1, '\0');
  if (in.empty()) return in;
  int n = UnescapeXmlText(in.c_str(), out.data(), int(out.size()));
  (void)n;
  return std::string(out.c_str());
}

// The element's own text, entities resolved (UTF-8 as stored).
std::string TextOf(const XMLNODEKst& node) {
  char* text = nullptr;
  int length = 0;
  if (!node.GetNodeText(text, length) || !text) return std::string();
  return Unescaped(text, length);
}

// Comma-separated pieces, each trimmed of characters up to 32.
std::vector<std::string> Pieces(const std::string& text) {
  // Empty pieces are kept, so positions stay meaningful: "5,,7" gives three pieces, and an empty
  // text gives one empty piece. Callers test for them.
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    std::string piece = text.substr(start, end - start);
    // Compared as unsigned bytes; as signed ones the bytes of UTF-8 letters above 127 would be
    // negative and be trimmed away.
    size_t a = 0, b = piece.size();
    while (a < b && static_cast<unsigned char>(piece[a]) <= 32) ++a;
    while (b > a && static_cast<unsigned char>(piece[b - 1]) <= 32) --b;
    out.push_back(piece.substr(a, b - a));
    start = end + 1;
  }
  return out;
}

// Tests a beginning, not equality: a longer name that starts with the word passes too. AttributeIs
// compares the lengths as well and so demands the whole value.
bool StartsNoCase(const char* name, const char* word) {
  for (; *word; ++name, ++word)
    if (!*name || ToUpperLatin(*name) != ToUpperLatin(*word))
      return false;
  return true;
}

bool AttributeIs(const XMLNODEKst& node, const char* name, const char* value) {
  int length = 0;
  const char* v = node.FindAttribute(name, length);
  return v && length == int(std::strlen(value)) && StartsNoCase(std::string(v, size_t(length)).c_str(), value);
}

int ConditionOfWord(const std::string& word, bool measure) {
  // The loop stops before ANY, which reaches 7 through the last line for semantics. For a measure,
  // PASS and unknown words become 2, the code of EQUAL.
  for (int i = 0; i < 7; ++i)
    if (EqualNoCase(word.c_str(), kConditionWords[i])) return measure && (i == 0) ? 2 : i;
  return measure ? 2 : 7;
}

}  // namespace

// The result is a string on the heap handed out as an opaque pointer. The caller reads it through
// the overload with a length and gives it back to FreeSelectRecordEx; null means that the string
// object could not be allocated.
void* TMapSelect::GetSelectRecordEx() {
  auto* out = new (std::nothrow) std::string();
  if (!out) return nullptr;
  std::string& x = *out;
  x.reserve(4096);
  x += "<selectrecord>\n";
  TMapRsc* rsc = GetClassifier();
  if (f_.sheetFlag && f_.map) {
    x += "<lists>\n";
    for (int sheet = 1; sheet <= f_.map->Count() && sheet < kSelectSheets; ++sheet) {
      char16_t name[256] = {};
      if (!HasBit(f_.sheets, sheet) || !f_.map->GetSheetName(sheet, name, int(sizeof name)) || !name[0]) continue;
      std::string utf8 = Utf16ToUtf8(name);
      if (utf8.size() > 256) utf8.resize(256);
      x += "<item>" + Escaped(utf8) + "</item>\n";
    }
    x += "</lists>\n";
  }
  if (f_.localFlag) {
    x += "<locals>";
    bool first = true;
    for (int i = 0; i < 6; ++i)
      if (f_.locals >> i & 1) {
        if (!first) x += ",";
        x += kLocalWords[i];
        first = false;
      }
    x += "</locals>\n";
  }
  if (f_.layerFlag && rsc) {
    x += "<segments>\n";
    bool first = true;
    for (int i = 0; i < std::min(rsc->GetSegCount(), kSelectLayers); ++i) {
      const char* name = rsc->GetSegShortName(i);
      if (!HasBit(f_.layers, i) || !name) continue;
      if (!first) x += ",";
      x += Escaped(name);
      first = false;
    }
    x += "\n</segments>\n";
  }
  if (f_.codeFlag && rsc) {
    const int n = std::min(rsc->GetObjCount(), kSelectCodes - 1);
    // As in the binary record, the shorter list is written: with 8 of 10 codes selected, the 2
    // missing keys go out under mode OFF.
    const bool off = 2 * Selected(f_.codes, 1, n) > n;
    x += off ? "<objects mode=\"OFF\">\n" : "<objects>\n";
    bool first = true;
    for (int code = 1; code <= n; ++code) {
      const char* key = rsc->GetObjKey(code);
      if (HasBit(f_.codes, code) == off || !key) continue;
      if (!first) x += ",";
      x += Escaped(key);
      first = false;
    }
    x += "\n</objects>\n";
  }
  // Written as signed numbers, so a bound of 0xFFFFFFFF appears as -1; the reader's cast to
  // unsigned turns it back.
  if (f_.keyFlag) x += "<keys>" + std::to_string(int32_t(f_.keyMin)) + "," + std::to_string(int32_t(f_.keyMax)) + "</keys>\n";
  if (f_.semanticFlag) {
    x += f_.semantics.GetLinkCode() & 0x20 ? "<semantics condition=\"AND\">\n" : "<semantics condition=\"OR\">\n";
    for (int n = 1; n <= f_.semantics.GetCount(); ++n) {
      TSemBlock* value = f_.semantics.GetValue(n);
      if (!value) continue;
      int condition = f_.semantics.GetCondition(n);
      x += "<item>" + std::to_string(value->Code()) + "," + kConditionWords[condition >= 0 && condition < 7 ? condition : 7];
      // Conditions 0 and 7 compare with no value, so their items end after the word.
      if (condition != 0 && condition != 7) {
        char text[513] = {};
        value->StringUnicode8(text, int(sizeof text));
        if (text[0]) x += "," + Escaped(text);
      }
      x += "</item>\n";
    }
    x += "</semantics>\n";
  }
  if (f_.measureFlag) {
    x += f_.measures.GetLinkCode() & 0x20 ? "<measures condition=\"AND\">\n" : "<measures condition=\"OR\">\n";
    for (int i = 1; i <= f_.measures.Count(); ++i) {
      int kind = f_.measures.MeasureKind(i);
      x += kind == 2 ? "<item type=\"SQUARE\">" : kind == 3 ? "<item type=\"PERIMETER\">"
           : kind == 7 ? "<item type=\"SQUAREINMAP\">" : kind == 10 ? "<item type=\"HEIGHT\">" : "<item type=\"LENGTH\">";
      // Values go out as stored, in map units and with three decimals: 12.3456 is read back as
      // 12.346.
      auto pair = [&](int condition, double value) {
        char number[64];
        std::snprintf(number, sizeof number, "%.3f", value);
        x += std::string(kConditionWords[condition >= 0 && condition < 7 ? condition : 7]) + "," + number;
      };
      pair(f_.measures.FirstCondition(i), f_.measures.FirstValue(i));
      if (f_.measures.Range(i) == 2) {
        x += ",";
        pair(f_.measures.SecondCondition(i), f_.measures.SecondValue(i));
      }
      x += "</item>\n";
    }
    x += "</measures>\n";
  }
  x += "</selectrecord>\n";
  return out;
}

// The pointer leads into the string behind the record and is valid until FreeSelectRecordEx.
const char* TMapSelect::GetSelectRecordEx(void* record, int* length) {
  if (!record || !length) return nullptr;
  auto* text = static_cast<std::string*>(record);
  *length = int(text->size());
  return text->c_str();
}

void TMapSelect::FreeSelectRecordEx(void* record) { delete static_cast<std::string*>(record); }

int TMapSelect::PutSelectRecordEx(const char* text, int length) {
  if (!text || length <= 0) return 0;
  // The parser works on this copy and the nodes point into it, so it must outlive the loop below.
  // The end passed to Init is the last character, not the place after it.
  std::string copy(text, size_t(length));
  XMLNODEKst document;
  document.Init(copy.data(), copy.data() + copy.size() - 1);
  if (!document.IsPositioned()) return 0;
  XMLNODEKst root;
  if (document.Name && StartsNoCase(document.Name, "selectrecord")) {
    root = document;
  } else {
    XMLATTRNODEKst found;
    // The record may also sit inside another element. FindNode reports it in a different type, so
    // its bounds are carried over by hand.
    if (!document.FindNode("selectrecord", found)) return 0;
    root.Name = found.Name;
    root.Start = found.Start;
    root.End = found.End;
    root.Count = 0;
  }
  // Done once the root is found, so a text without a record leaves the conditions as they were.
  // Conditions that the record does not mention stay fully open.
  SelectAll();
  TMapRsc* rsc = GetClassifier();
  XMLNODEKst child;
  // next is 0 for the first child and 1 for those after it; the item loops below count the same
  // way.
  for (int next = 0; root.FindNextNode(child, next); next = 1) {
    const char* name = child.Name ? child.Name : "";
    if (StartsNoCase(name, "lists")) {
      if (!f_.map) continue;
      std::memset(f_.sheets, 0, sizeof f_.sheets);
      f_.sheetFlag = 1;
      XMLNODEKst item;
      for (int k = 0; child.FindNextNode("item", item, k, 0); k = 1) {
        std::u16string sheet = Utf8ToUtf16(TextOf(item));
        if (sheet.size() > 256) sheet.resize(256);
        int n = f_.map->GetListNumberBySheetName(sheet.c_str());
        if (n > 0) PutBit(f_.sheets, n % kSelectSheets, true);
      }
    } else if (StartsNoCase(name, "locals")) {
      f_.locals = 0;
      f_.localFlag = 1;
      for (const std::string& piece : Pieces(Utf16ToAnsi(Utf8ToUtf16(TextOf(child)))))
        for (int i = 0; i < 6; ++i)
          if (EqualNoCase(piece.c_str(), kLocalWords[i])) f_.locals |= 1u << i;
    } else if (StartsNoCase(name, "segments") || StartsNoCase(name, "objects")) {
      if (!rsc) continue;
      const bool layers = StartsNoCase(name, "segments");
      // Accepted for layers as well, although GetSelectRecordEx writes the mode for objects alone.
      const bool off = AttributeIs(child, "mode", "OFF");
      uint8_t* set = layers ? f_.layers : f_.codes;
      std::memset(set, off ? 0xFF : 0, layers ? sizeof f_.layers : sizeof f_.codes);
      (layers ? f_.layerFlag : f_.codeFlag) = 1;
      for (std::string piece : Pieces(TextOf(child))) {
        if (piece.empty()) continue;
        if (piece.size() > 255) piece.resize(255);
        int n = layers ? rsc->GetSegmentByShortName(piece.c_str()) : rsc->GetObjKeyIncode(piece.c_str());
        // A result of 0 can be a found element or a failure, and the classifier's error code tells
        // them apart.
        if ((n != 0 || rsc->Error() == 0) && n >= 0 && n < (layers ? kSelectLayers : kSelectCodes))
          PutBit(set, n, !off);
      }
    } else if (StartsNoCase(name, "keys")) {
      std::vector<std::string> pieces = Pieces(Utf16ToAnsi(Utf8ToUtf16(TextOf(child))));
      // The bounds are independent: "5," sets the lower one and leaves the upper one as SelectAll
      // put it.
      if (pieces.size() >= 1 && !pieces[0].empty()) {
        f_.keyMin = uint32_t(std::atol(pieces[0].c_str()));
        f_.keyFlag = 1;
      }
      if (pieces.size() >= 2 && !pieces[1].empty()) {
        f_.keyMax = uint32_t(std::atol(pieces[1].c_str()));
        f_.keyFlag = 1;
      }
    } else if (StartsNoCase(name, "semantics")) {
      if (!rsc) continue;
      const int link = AttributeIs(child, "condition", "AND") ? kLinkAnd : kLinkOr;
      XMLNODEKst item;
      for (int k = 0; child.FindNextNode("item", item, k, 0); k = 1) {
        std::u16string text = Utf8ToUtf16(TextOf(item));
        if (text.empty()) continue;
        if (text.size() > 512) text.resize(512);
        // The condition goes on with the first item that has text, so an empty element does not
        // restrict the context. The measures below go on even without items.
        if (!f_.semanticFlag) {
          f_.semanticFlag = 1;
          f_.semantics.SetLinkCode(link);
        }
        std::vector<std::string> pieces = Pieces(Utf16ToUtf8(text));
        int code = pieces.size() > 0 ? std::atoi(pieces[0].c_str()) : 0;
        int condition = ConditionOfWord(pieces.size() > 1 ? pieces[1] : std::string(), false);
        std::u16string value = pieces.size() > 2 ? Utf8ToUtf16(pieces[2]) : std::u16string();
        SemanticAppend(condition, code, value.c_str());
      }
    } else if (StartsNoCase(name, "measures")) {
      f_.measureFlag = 1;
      f_.measures.SetLinkCode(AttributeIs(child, "condition", "AND") ? kLinkAnd : kLinkOr);
      XMLNODEKst item;
      for (int k = 0; child.FindNextNode("item", item, k, 0); k = 1) {
        MEASUREMENT m{};
        m.Kind = 1;
        m.Range = 1;
        int tl = 0;
        const char* type = item.FindAttribute("type", tl);
        std::string t = type ? std::string(type, size_t(tl)) : std::string();
        m.Kind = EqualNoCase(t.c_str(), "SQUARE") ? 2 : EqualNoCase(t.c_str(), "SQUAREINMAP") ? 7
                 : EqualNoCase(t.c_str(), "PERIMETER") ? 3 : EqualNoCase(t.c_str(), "HEIGHT") ? 10 : 1;
        std::string body = TextOf(item);
        if (body.size() > 512) body.resize(512);
        std::vector<std::string> p = Pieces(body);
        // "MOREEQ,5.000,LESSEQ,9.000" gives conditions 6 and 3 with values 5 and 9. It counts as a
        // range only when the fourth piece is there.
        if (p.size() > 0) m.Condition1 = ConditionOfWord(p[0], true);
        if (p.size() > 1) m.Value1 = std::atof(p[1].c_str());
        if (p.size() > 2) m.Condition2 = ConditionOfWord(p[2], true);
        if (p.size() > 3) {
          m.Value2 = std::atof(p[3].c_str());
          m.Range = 2;
        }
        f_.measures.Add(&m);
      }
    }
  }
  return 0;
}

}  // namespace kst
