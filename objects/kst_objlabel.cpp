// The object handle's label texts: reading and writing them per subobject
// in either text form, their alignment, and their size on the map; and the
// copies of names into callers' buffers.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "foundation/kst_catalogue.h"
#include "vectormap/kst_mapstorage.h"
#include "classifier/kst_rsc_sign_size.h"
#include "foundation/kst_font_table.h"
#include "kstmap/signrecords.h"
#include "objects/kst_objattr.h"
#include "platform/kst_text.h"

namespace kst {

namespace {

// Places the editor on subobject n unless it is already its current one.
bool OnSubject(TDataEdit& metric, int n) {
  if (!metric.Metric() || n < 0) return false;
  if (metric.SubjectNumber() == n && metric.CurrentPoint()) return true;
  return metric.FirstPointSubject(n) != nullptr;
}

// The decisive text element (142 or 152) of a list of elements, examined
// from the last: its parameters and their length, or null.
const char* LastTextElement(TObjectDraw list, int* length) {
  // Elements are numbered from 1 and the walk runs down, so of two text elements the later one
  // wins.
  for (int n = list.Count(); n >= 1; --n) {
    char* element = list.ElementAddress(n);
    if (!element) continue;
    int f = TObjectDraw::ElementIdent(element);
    if (f == 142 || f == 152) {
      *length = TObjectDraw::ElementLength(element) - 4;
      return element + 4;
    }
  }
  return nullptr;
}

}  // namespace

// Copies at most size - 1 bytes and returns 1 even for a shortened or empty text; null text or an
// unusable buffer gives 0. With size 5, "Kestrel" becomes "Kest".
int CopyNameText(const char* text, char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  std::memset(buffer, 0, size_t(size));
  if (!text) return 0;
  CopyToBuffer(buffer, size_t(size), std::string_view(text, strnlen(text, size_t(size) - 1)));
  buffer[size - 1] = 0;
  return 1;
}

// size counts bytes, not characters, and the result is the number of UTF-16 units copied, so an
// empty name gives 0 where CopyNameText gives 1.
int CopyNameTextUn(const char* text, char16_t* buffer, int size) {
  if (!buffer || size < 2) return 0;
  // Halving and doubling drops an odd last byte: size 7 clears 6 bytes, and the copy below then
  // takes at most 2 units plus the terminator.
  std::memset(buffer, 0, size_t(size / 2) * 2);
  if (!text || !text[0]) return 0;
  std::u16string wide = AnsiToUtf16(text);
  size_t n = std::min(wide.size(), size_t(size / 2 - 1));
  std::char_traits<char16_t>::copy(buffer, wide.data(), n);
  buffer[n] = 0;
  return int(n);
}

int SemanticNameEx(TObjectInfo& info, int n, char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  // Cleared before the lookup, so a failed call leaves an empty string and not the previous
  // contents.
  std::memset(buffer, 0, size_t(size));
  const char* name = info.SemanticName(n);
  if (!name || info.Error()) return 0;
  return CopyNameText(name, buffer, size);
}

int SemanticNameUn(TObjectInfo& info, int n, char16_t* buffer, int size) {
  if (!buffer || size < 2) return 0;
  std::memset(buffer, 0, size_t(size / 2) * 2);
  const char* name = info.SemanticName(n);
  if (!name || info.Error()) return 0;
  return CopyNameTextUn(name, buffer, size);
}

int ClassificatorNameEx(TObjectInfo& info, int code, int index, char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  std::memset(buffer, 0, size_t(size));
  const char* name = info.SemanticClassificatorName(code, index);
  if (!name || !name[0]) return 0;
  return CopyNameText(name, buffer, size);
}

// The name goes through an 8-bit buffer, so at most 1023 bytes of it are converted, whatever the
// size of the caller's buffer.
int ClassificatorNameUn(TObjectInfo& info, int code, int index, char16_t* buffer, int size) {
  char name[1024];
  if (!ClassificatorNameEx(info, code, index, name, sizeof name)) {
    if (buffer && size >= 2) buffer[0] = 0;
    return 0;
  }
  return CopyNameTextUn(name, buffer, size);
}

int SemanticValueText(TObjectInfo& info, int n, char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  return info.SemanticValue(n, buffer, size) ? 1 : 0;
}

// Hands out the address the semantics object gives, with no copy made here; a null record sets the
// length to 0.
char* SemanticRecord(TObjectInfo& info, int32_t* length) {
  char* record = reinterpret_cast<char*>(info.Semantic().Address());
  if (length) *length = record ? int32_t(info.Semantic().Length()) : 0;
  return record;
}

// Gives the label in 8-bit form: byte text comes straight from GetText, UTF-16 text passes through
// a local buffer of 259 units and a terminator.
int LabelText(TObjectInfo& info, char* buffer, int size, int n) {
  if (!buffer || size < 1) return 0;
  buffer[0] = 0;
  if (!info.IsUnicodeText()) {
    if (size < 2) return 0;
    return info.GetText(buffer, size, n) ? 1 : 0;
  }
  char16_t wide[260] = {};
  if (!info.GetTextUn(wide, sizeof wide, n)) return 0;
  std::string ansi = Utf16ToAnsi(std::u16string_view(wide, WideLength(wide, 259)));
  if (ansi.size() > 259) ansi.resize(259);
  return CopyNameText(ansi.c_str(), buffer, size);
}

// The mirror of LabelText: UTF-16 text is read straight into the buffer, while 8-bit text is read
// by LabelText, at most 259 bytes, and then widened. size is in bytes, and 2 would hold only the
// terminator.
int LabelTextUn(TObjectInfo& info, char16_t* buffer, int size, int n) {
  if (!buffer || size <= 2) return 0;
  if (info.IsUnicodeText()) return info.GetTextUn(buffer, size, n) ? 1 : 0;
  char text[260] = {};
  int ok = LabelText(info, text, sizeof text, n);
  std::memset(buffer, 0, size_t(size / 2) * 2);
  return ok ? CopyNameTextUn(text, buffer, size) : 0;
}

// Reading subobject n may move the editor there, and it is not moved back; a caller that relies on
// the current point must place it again.
char* TObjectInfo::GetText(char* buffer, int size, int n) {
  if (!buffer || size < 2 || !OnSubject(metric_, n)) return nullptr;
  return metric_.GetText(buffer, size);
}

int TObjectInfo::GetTextUn(char16_t* buffer, int size, int n) {
  if (!buffer || size < 4 || !OnSubject(metric_, n)) return 0;
  return metric_.GetText(buffer, size);
}

char* TObjectInfo::PutText(const char* text, int n) {
  if (!text || !OnSubject(metric_, n)) return nullptr;
  // A metric whose other subobjects hold UTF-16 texts keeps that form: the
  // text is stored converted rather than turning their texts into bytes.
  if (metric_.IsUnicodeText() && metric_.SubjectCount() > 0) {
    std::u16string wide = AnsiToUtf16(std::string_view(text, strnlen(text, 255)));
    return metric_.PutText(reinterpret_cast<const char*>(wide.c_str()), -1, 1);
  }
  return metric_.PutText(text, -1, 0);
}

char* TObjectInfo::PutTextUnicode(const char16_t* text, int n) {
  if (!text || !metric_.Metric()) return nullptr;
  // While the metric is 8-bit, a text for subobject 0 that fits 8 bits is stored that way, which
  // avoids converting the other labels.
  if (!metric_.IsUnicodeText() && n == 0 && FitsEightBitText(text, 1022)) {
    std::string ansi = Utf16ToAnsi(std::u16string_view(text, WideLength(text, 1022)));
    if (ansi.size() > 1023) ansi.resize(1023);
    // An empty result from a non-empty text means the conversion gave nothing, so the text goes on
    // to the UTF-16 path; a text empty from the start is stored as it is.
    if (!ansi.empty() || !text[0]) return PutText(ansi.c_str(), 0);
  }
  // A metric with subobject 0 alone skips this, because its only text is replaced below anyway.
  if (!metric_.IsUnicodeText() && (n > 0 || metric_.SubjectCount() > 0)) {
    // Every subobject's 8-bit text is read first (with its alignment), then
    // written back as UTF-16, so that no text is read in the wrong form.
    struct Label {
      std::u16string text;
      int align;
    };
    std::vector<Label> labels;
    // SubjectCount leaves out subobject 0, so the bound is inclusive: a count of 2 means
    // subobjects 0, 1 and 2.
    for (int i = 0; i <= metric_.SubjectCount(); ++i) {
      char old[256] = {};
      if (!metric_.FirstPointSubject(i)) return nullptr;
      metric_.GetText(old, sizeof old);
      // Both alignments are joined into one value, the form in which PutText takes them back in
      // the second loop.
      int align = metric_.GetTextHorizontalAlign() | metric_.GetTextVerticalAlign();
      labels.push_back({AnsiToUtf16(std::string_view(old, strnlen(old, 255))), align});
    }
    for (int i = 0; i < int(labels.size()); ++i) {
      if (!metric_.FirstPointSubject(i)) return nullptr;
      if (!metric_.PutText(reinterpret_cast<const char*>(labels[size_t(i)].text.c_str()), labels[size_t(i)].align, 1))
        return nullptr;
    }
  }
  // The conversion loops leave the editor on the last subobject, so it must return to n before the
  // new text is written.
  if (!OnSubject(metric_, n)) return nullptr;
  std::u16string wide(text, WideLength(text, 1022));
  return metric_.PutText(reinterpret_cast<const char*>(wide.c_str()), -1, 1);
}

// The height comes from the classifier's record when the object has a code, otherwise from its own
// graphic description; in a list of elements the last text element decides. 0 means no usable
// height.
int TObjectInfo::GetTextHeightMkm() {
  if (!desc_.Ident() || (desc_.Local() != kLocalTitle && desc_.Local() != kLocalMixed)) return 0;
  int length = 0;
  const char* parm = nullptr;
  if (desc_.Code()) {
    TMapRsc* rsc = Resource();
    if (!map_ || !rsc || !rsc->IsActive()) return 0;
    const char* par = rsc->GetTabPar(desc_.Code());
    if (!par) return 0;
    uint32_t whole;
    uint16_t function;
    std::memcpy(&whole, par, 4);
    std::memcpy(&function, par + 6, 2);
    // A record starts with an 8-byte header that its length includes: the length at byte 0, the
    // function number at byte 6. A smaller length would wrap round in the unsigned whole - 8.
    if (whole < 8) return 0;
    if (function == 147) {
      parm = LastTextElement(TObjectDraw(const_cast<char*>(par + 8), whole - 8), &length);
    } else if (function == 142 || function == 152) {
      parm = par + 8;
      length = int(whole - 8);
    }
  } else if (draw_.Address()) {
    parm = LastTextElement(TObjectDraw(draw_.Address(), draw_.Length()), &length);
  }
  if (!parm || length < int(sizeof(IMGTEXT))) return 0;
  IMGTEXT t;
  std::memcpy(&t, parm, sizeof t);
  // The height is unsigned, so it is capped before the cast to int could turn it negative.
  return t.Flags & 1 ? 0 : int(std::min<uint32_t>(t.Height, INT32_MAX));
}

int TObjectInfo::GetTextLengthMkm(int n) {
  if (!desc_.Ident() || (desc_.Local() != kLocalTitle && desc_.Local() != kLocalMixed)) return 0;
  char text[1024] = {};
  if (IsUnicodeText()) {
    char16_t wide[1024] = {};
    if (!GetTextUn(wide, sizeof wide, n)) return 0;
    CopyToBuffer(text, sizeof text, Utf16ToAnsi(std::u16string_view(wide, WideLength(wide, 1023))));
  } else if (!GetText(text, sizeof text, n)) {
    return 0;
  }
  int length = int(strnlen(text, sizeof text - 1));
  if (length == 0) return 0;
  if (desc_.Code()) {
    TMapRsc* rsc = Resource();
    if (!map_ || !rsc || !rsc->IsActive()) return 0;
    IMAGESIZE size{};
    if (!rscGetImageSize(rsc, desc_.Code(), &size, length, text, 0)) return 0;
    return size.Length;
  }
  if (!draw_.Address() || draw_.Count() < 1) return 0;
  // Only the first element is looked at here, whereas GetTextHeightMkm takes the last text element
  // of the list.
  int f = draw_.ElementIdent(1);
  char* parm = draw_.ElementParmAddress(1);
  if ((f != 142 && f != 152) || !parm || draw_.ElementParmLength(1) < int(sizeof(IMGTEXT))) return 0;
  // The face of a named-font text is not measured: font 0 stands for it.
  // The copy is changed, never the handle's graphic description.
  IMGTEXT t;
  std::memcpy(&t, parm, sizeof t);
  if (f == 152) reinterpret_cast<char*>(&t)[offsetof(IMGTEXT, Reserve2)] = 0;
  if (t.Flags & 1) return 0;
  int h = int(std::min<uint32_t>(t.Height, 1u << 24));
  return GetTextLength(t.FontIndex, t.Italic, t.Wide, GetFontHeight(t.FontIndex, h), length, text);
}

int TObjectInfo::GetTextHorizontalAlign(int n) {
  return OnSubject(metric_, n) ? metric_.GetTextHorizontalAlign() : 0;
}

int TObjectInfo::GetTextVerticalAlign(int n) {
  return OnSubject(metric_, n) ? metric_.GetTextVerticalAlign() : 0;
}

int TObjectInfo::PutTextHorizontalAlign(int align, int n) {
  return metric_.Metric() ? metric_.PutTextHorizontalAlign(align, n) : 0;
}

int TObjectInfo::PutTextVerticalAlign(int align, int n) {
  return metric_.Metric() ? metric_.PutTextVerticalAlign(align, n) : 0;
}

}  // namespace kst

// ---- Point-count check and error reports ------------------------------------

namespace kst {

int TObjectInfo::ErrorMessage(const char16_t* text, int kind, int subject) {
  if (!map_ || !map_->IsActive() || map_->Count() < 1) return 0;
  std::u16string line;
  char16_t prefix[256] = {};
  if (_alltext(181, prefix, int(sizeof prefix))) line = prefix;
  line += Utf8ToUtf16(std::to_string(ObjectExcode()));
  line += u"-";
  TMapRsc* rsc = desc_.Ident() ? Resource() : nullptr;
  if (rsc && rsc->IsActive()) {
    const char16_t* local = TMapRsc::GetLocalNameUn(Local(), KestrumLanguageValue());
    if (local) line += local;
  }
  const uint32_t key = desc_.Ident() ? ObjectKey() : 0;
  // The key is printed as its upper and lower 16 bits: 131077 (0x20005) becomes 2/5.
  line += u"-" + Utf8ToUtf16(std::to_string(key >> 16)) + u"/" + Utf8ToUtf16(std::to_string(key & 0xFFFF));
  map_->GetStorage()->WriteToLog(line.c_str(), kind);
  std::u16string second;
  if (subject) {
    char16_t part[256] = {};
    if (_alltext(182, part, int(sizeof part))) second = part;
    // The number is that of the editor's current subobject, so the caller has to place the editor
    // on the one it reports.
    second += Utf8ToUtf16(std::to_string(metric_.SubjectNumber()));
  }
  second += u"\n";
  map_->GetStorage()->WriteToLog(second.c_str(), 4);
  map_->GetStorage()->WriteToLog(text ? text : u"", 4);
  map_->GetStorage()->WriteToLog(u"\n", 4);
  return 1;
}

int TObjectInfo::ErrorMessage(const char* text, int kind, int subject) {
  if (!text) return 0;
  std::u16string wide = AnsiToUtf16(text);
  if (wide.size() > 1023) wide.resize(1023);
  return ErrorMessage(wide.c_str(), kind, subject);
}

// Each failing subobject gets its own report and the loop goes on, so one call lists them all.
// Objects other than lines and areas pass unchecked.
int TObjectInfo::CheckMetricStructure() {
  if (!metric_.Metric() || !desc_.Ident()) return 0;
  const int local = Local();
  if (local != kLocalLine && local != kLocalSquare) return 1;
  int sound = 1;
  for (int n = 0; n <= metric_.SubjectCount(); ++n) {
    const int count = metric_.SubjectPointCount(n);
    const int text = local == kLocalSquare ? (count <= 3 ? 180 : 0) : (count <= 1 ? 179 : 0);
    if (!text) continue;
    // The report names the subobject the editor stands on.
    metric_.DescPointSubject(n);
    ErrorMessage(_alltext(text), 1, 1);
    sound = 0;
  }
  return sound;
}

}  // namespace kst
