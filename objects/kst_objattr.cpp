// The object handle's header attributes that the C interface reads and
// changes: layer, classifier key, metric kind and flags, the view-by-
// semantics flag, scale and press flags, own visibility bounds, semantics
// from wide text, and the object's own graphic description.
#include <algorithm>
#include <cstring>
#include <string>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_access.h"
#include "objects/kst_objattr.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_objmap.h"
#include "platform/kst_text.h"

namespace kst {

namespace {

const char kNoKey[] = "";

bool Active(TMapRsc* rsc) { return rsc && rsc->IsActive(); }

// Service semantics 31001..31016 change how the object is drawn.
bool IsViewCode(int code) { return code >= 31001 && code <= 31016; }

// A character that the 8-bit label and value forms can hold whatever the
// ANSI code page: Basic Latin, the Cyrillic letters while the OEM code page
// is Cyrillic, guillemets, the degree sign and the numero sign.
bool FitsEightBit(char16_t c) {
  if (c < 0x7F) return true;
  if (c >= 0x0400 && c <= 0x045E) return OemCodePage() == 866 || OemCodePage() == 1251;
  return c == 0x00AB || c == 0x00B0 || c == 0x00BB || c == 0x2116;
}

// A text that is a number as list values are given: one digit, or a first
// character 1..9, "+" or "-" followed by digits.
bool IsListNumber(const std::u16string& t) {
  if (t.empty()) return false;
  if (t.size() == 1) return t[0] >= u'0' && t[0] <= u'9';
  if (!((t[0] >= u'1' && t[0] <= u'9') || t[0] == u'+' || t[0] == u'-')) return false;
  return std::all_of(t.begin() + 1, t.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace

bool FitsEightBitText(const char16_t* text, int limit) {
  for (int i = 0; i < limit && text[i]; ++i)
    if (!FitsEightBit(text[i])) return false;
  return true;
}

int TObjectInfo::SetSegmentNumber(int layer) {
  if (!desc_.Ident() || desc_.Code() != 0 || layer < 0) return 0;
  desc_.Segment(layer);
  headChanged_ = 1;
  return 1;
}

const char* TObjectInfo::ObjectRscKey() {
  if (!map_ || !desc_.Ident()) return kNoKey;
  const char* key = rscGetObjKey(Resource(), desc_.Code());
  return key ? key : kNoKey;
}

int TObjectInfo::ChangeKind(int kind) {
  if (!map_) return 0;
  if (!(objmap::HasStorage(map_) && objmap::Precision(map_) == 0)) {
    switch (uint32_t(kind)) {
      case kIdLong2: break;
      case kIdDouble2: case kIdFloat2: case kIdShort2: kind = int(kIdDouble2); break;
      default: kind = int(kIdDouble3);
    }
  }
  if (!desc_.Ident() || !metric_.Metric()) return 0;
  int r = metric_.ChangeKind(kind);
  odDatKind(&head_, metric_.Kind());
  if (!r) return 0;
  metric_.IsDirty(1);
  return r;
}

int TObjectInfo::SubjectVerticalAlignmentFlag() { return metric_.Metric() ? metric_.Flags() & 0x40 : 0; }

int TObjectInfo::SubjectVerticalAlignmentFlag(int on) {
  LONGMETRIC* m = metric_.Metric();
  if (!m) return 0;
  uint16_t flags = on ? uint16_t(m->Flags | 0x40) : uint16_t(m->Flags & ~0x40);
  if (flags != m->Flags) {
    m->Flags = flags;
    metric_.IsDirty(1);
  }
  return 1;
}

int TObjectInfo::ShowObjectBySemantic(int flag) {
  if (!desc_.Ident()) return 0;
  if (flag & 1) head_.State |= kStateBySemantic;
  else head_.State = uint16_t(head_.State & ~kStateBySemantic);
  return flag & 1;
}

namespace {

// A flag of the object's kind for an object with internal code on a map,
// else the header's own.
int KindOrOwnFlag(TObjectInfo& info, int (TMapRsc::*kind)(int), int own) {
  if (!info.Head()) return 0;
  if (!info.Map() || !info.Code()) return own;
  TMapRsc* rsc = info.Resource();
  return rsc ? (rsc->*kind)(info.Code()) : 0;
}

}  // namespace

int TObjectInfo::GetObjectScale() { return KindOrOwnFlag(*this, &TMapRsc::GetObjScale, desc_.Scale()); }

int TObjectInfo::GetObjectPress() { return KindOrOwnFlag(*this, &TMapRsc::GetObjPress, desc_.Press()); }

int TObjectInfo::SetOwnTopScale(int scale) {
  if (!desc_.Ident()) return 0;
  desc_.IsBotTop(1);
  TMapRsc* rsc = Resource();
  if (!map_ || !Active(rsc)) return 0;
  int index = 15;
  for (int i = 0; i < 16; ++i) {
    int e = rsc->GetScaleItem(i);
    if (int64_t(e) + e / 2 > scale) {
      index = i;
      break;
    }
  }
  desc_.Top(index);
  return rsc->GetScaleItem(desc_.Top());
}

int TObjectInfo::SetOwnBotScale(int scale) {
  if (!desc_.Ident()) return 0;
  desc_.IsBotTop(1);
  TMapRsc* rsc = Resource();
  if (!map_ || !Active(rsc)) return 0;
  for (int i = 0; i < 16; ++i) {
    int e = rsc->GetScaleItem(i);
    if (int64_t(e) + e / 2 >= scale) {
      desc_.Bot(i);
      return e;
    }
  }
  desc_.Bot(0);
  return rsc->GetScaleItem(0);
}

int TObjectInfo::SemanticNumber(int code) {
  if (code <= 0) return 0;
  int count = SemanticAmount();
  for (int n = 1; n <= count; ++n)
    if (SemanticCode(n) == code) return n;
  return 0;
}

int TObjectInfo::AppendSemanticUnicode(int code, const char16_t* text, int size) {
  int bytes = text ? int(WideLength(text, 1 << 20)) * 2 + 2 : 2;
  if (size > 0 && size < bytes) bytes = size;
  if (!semn_.Address() && !semn_.Allocate(4096)) return 0;
  // The value without its terminator, as many characters as the byte length holds.
  std::u16string value = text ? std::u16string(text, WideLength(text, size_t(std::max(0, bytes / 2 - 1)))) : std::u16string();
  if (bytes <= 511 && FitsEightBitText(value.c_str(), 4094)) {
    std::string ansi = Utf16ToAnsi(value);
    if (!ansi.empty()) return AppendSemantic(code, ansi.c_str(), 4096);
  }
  TMapRsc* rsc = Resource();
  int type = Active(rsc) ? rsc->GetSemType(uint32_t(code)) : 0;
  if (Active(rsc) && !rsc->GetSemReply(code)) {
    for (char* p = semn_.FindCode(code); p; p = semn_.FindCode(code)) {
      if (type == 0 && (uint8_t(p[3]) == 254 || uint8_t(p[3]) == 255)) break;
      if (!semn_.Delete()) break;
    }
  }
  if (IsViewCode(code)) head_.State |= kStateBySemantic;
  int ok = 0;
  if (type == 22 || type == 23) {
    head_.Flags |= 1;
    TSemBlock block;
    block.Code(code);
    block.GetData()->Scale(0);
    block.Value(int32_t(0));
    std::u16string result(4096, u'\0');
    int kind = GetSemanticValueByFormula(rsc, code, block, result.data(), int(result.size() * 2));
    ok = kind == 1 ? semn_.Append(code, result.c_str(), 0) != 0 : semn_.Append(block) != 0;
  } else {
    if (type == 16 && !IsListNumber(value)) {
      int listed = rsc->GetClassificatorCodeByName(uint32_t(code), value.c_str());
      if (listed) {
        ok = semn_.Append(code, int32_t(listed)) != 0;
        type = -1;
      } else {
        type = 126;
      }
    }
    if (type == -1) {
    } else if (type == 0 || type == 9 || type == 10 || type == 11 || type == 13 || type == 14 || type == 15) {
      ok = semn_.Append(code, value.c_str(), int(value.size()) * 2 + 2) != 0;
    } else {
      std::string ansi = Utf16ToAnsi(value);
      if (ansi.size() > 259) ansi.resize(259);
      return AppendSemantic(code, ansi.c_str(), 260);
    }
  }
  if (!ok) return 0;
  semn_.Walker().IsDirty(1);
  return semn_.Walker().SemanticsAmount();
}

int SemanticDescribeInterface(TObjectInfo& info, ::RSCSEMANTICEX* record, int code) {
  if (!record || !info.Map()) return 0;
  RSCSEMANTICEX d{};
  int r = rscSemanticDescribeEx(info.Resource(), &d, uint32_t(code), info.Code());
  if (!r) return 0;
  record->Code = d.Code;
  record->Type = d.Type;
  record->Reply = d.Reply;
  record->Enable = d.Enable;
  record->Service = d.Service;
  std::memcpy(record->Name, d.Name, sizeof record->Name);
  std::memcpy(record->Unit, d.Unit, sizeof record->Unit);
  record->Minimum = d.Minimum;
  record->Default = d.Default;
  record->Maximum = d.Maximum;
  record->Size = d.Size;
  record->Decimal = d.Decimal;
  std::memcpy(record->ShortName, d.ShortName, sizeof record->ShortName);
  return r;
}

// ---- the object's own graphic description ----

int TObjectInfo::DrawImage(int n) {
  if (!draw_.Address() || n < 1 || n > draw_.Count()) return 0;
  return draw_.ElementIdent(n);
}

char* TObjectInfo::DrawParameters(int n) {
  if (!draw_.Address()) return nullptr;
  if (n == 0) return reinterpret_cast<char*>(draw_.Address());
  if (n < 0 || n > draw_.Count()) return nullptr;
  return draw_.ElementParmAddress(n);
}

int TObjectInfo::DrawLength(int n) {
  if (!draw_.Address()) return 0;
  if (n == 0) return int(draw_.Length());
  if (n < 0 || n > draw_.Count()) return 0;
  return draw_.ElementLength(n);
}

int TObjectInfo::AppendDraw(int function, const char* parameters) {
  if (!parameters) return 0;
  if (!draw_.Address() && !draw_.Create()) return 0;
  int r = draw_.AppendElement(function, parameters);
  if (r) draw_.IsDirty(1);
  return r;
}

int TObjectInfo::ClearDraw() {
  if (draw_.Address()) {
    draw_.Clear();
    draw_.IsDirty(1);
  }
  return 1;
}

int TObjectInfo::DeleteDraw(int n) {
  if (!draw_.Address()) return 0;
  int r = draw_.DeleteElement(n);
  if (r) draw_.IsDirty(1);
  return r;
}

}  // namespace kst
