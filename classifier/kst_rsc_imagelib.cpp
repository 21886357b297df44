// Image libraries of a classifier: the IML records, loading the plug-ins
// they name, the library references of the signs, and whether a sign takes
// part of its look from semantic values.
#include "classifier/kst_rsc_imagelib.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "classifier/kst_rsc_bytes.h"
#include "classifier/kst_rsc_edit.h"
#include "classifier/kst_rsc_sign_layout.h"
#include "classifier/kst_rsc_signs.h"
#include "kstmap/signrecords.h"
#include "platform/kst_text.h"

namespace kst {

using rsc::Get16;
using rsc::Get32;
using rsc::Put32;

namespace {

RscImageLibraryAccess& Access() {
  static RscImageLibraryAccess access;
  return access;
}

RSCHEAD& Head(TMapRsc* rsc) { return *rsc->GetRscId(); }

int ImlCount(TMapRsc* rsc) {
  const RSCTABLE& t = Head(rsc).Iml;
  return rsc->IsActive() ? int(rsc::FixedRecords(rsc->GetAddrIml(), t.Count, t.Length, sizeof(TABIML))) : 0;
}

char* ImlRecord(TMapRsc* rsc, int number) {
  if (number < 1 || number > ImlCount(rsc)) return nullptr;
  return rsc->GetAddrIml() + sizeof(TABIML) * size_t(number - 1);
}

std::string_view Field(const char* text, size_t size) { return std::string_view(text, strnlen(text, size)); }

// The folder of the classifier's file, with its separator.
std::u16string RscFolder(TMapRsc* rsc) {
  std::u16string path(rsc->GetRscPath());
  size_t at = path.find_last_of(u"/\\");
  return at == std::u16string::npos ? std::u16string() : path.substr(0, at + 1);
}

// Loads the library of a record (its stored file name) and keeps the number.
int LoadLibrary(TMapRsc* rsc, char* record) {
  std::string file(Field(record, 80));
  int number = 0;
  if (Access().open && RscSafeLibraryName(file.c_str()))
    number = Access().open(RscFolder(rsc).c_str(), AnsiToUtf16(file).c_str());
  KST_RSC_PUT(record, TABIML, Load, uint32_t(number));
  return number;
}

// The loaded number of the library with that code, -1 when none has it.
int LoadedOf(TMapRsc* rsc, uint32_t code) {
  for (int i = 1; i <= ImlCount(rsc); ++i)
    if (const char* r = ImlRecord(rsc, i); r && KST_RSC_GET(r, TABIML, Code) == code)
      return int(KST_RSC_GET(r, TABIML, Load));
  return -1;
}

// Visits the library signs (250) of a sign: the whole sign, the elements of
// a compound sign and those of a library sign's own element list; and the
// graphic marks (165), whole or in a compound sign.
template <class F>
void VisitLibrarySigns(int function, uint8_t* p, size_t size, F&& f, int depth = 0) {
  if (!p || depth > 8) return;
  if (function == 165 || function == 250) {
    if (size < sizeof(IMGLIBRARY)) return;
    f(function, reinterpret_cast<char*>(p), size);
  }
  auto list = [&](uint8_t* at, size_t room) {
    TDrawList draw(at, room);
    if (!draw.IsCorrect()) return;
    draw.ForEach([&](const DrawElement& e) {
      VisitLibrarySigns(e.Number, const_cast<uint8_t*>(e.Parameters), e.Length, f, depth + 1);
      return true;
    });
  };
  if (function == 147) list(p, size);
  if (function == 250 && size > sizeof(IMGLIBRARY)) list(p + sizeof(IMGLIBRARY), size - sizeof(IMGLIBRARY));
}

template <class F>
void VisitKindSigns(TMapRsc* rsc, F&& f) {
  const int count = int(Head(rsc).Obj.Count);
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 1; i <= count; ++i) {
      char* record = pass == 0 ? rsc->GetTabRsc(i)->Par : rsc->GetTabRsc(i)->Prn;
      if (!record) continue;
      uint32_t length = KST_RSC_GET(record, TABPAR, Length);
      if (length <= sizeof(TABPAR)) continue;
      f(i, int(KST_RSC_GET(record, TABPAR, Number)), record + sizeof(TABPAR), length - sizeof(TABPAR));
    }
}

template <class F>
void VisitAllLibrarySigns(TMapRsc* rsc, F&& f) {
  VisitKindSigns(rsc, [&](int incode, int function, char* p, size_t size) {
    VisitLibrarySigns(function, reinterpret_cast<uint8_t*>(p), size,
                      [&](int kind, char* sign, size_t) { f(incode, kind, sign); });
  });
}

// Whether the vector sign at p, within size bytes, depends on semantics.
bool VectorAt(const char* p, size_t size) {
  return size >= sizeof(IMGVECTOREX) && TMapRsc::CheckVectorExtsem(p, uint32_t(size)) != 0;
}

bool ElementExtsem(int function, const char* p, size_t size) {
  switch (function) {
    case 149:
    case 161: return VectorAt(p, size);
    case 155: return size > 20 && VectorAt(p + 20, size - 20);
    case 157: {
      // The further parts (up to six) behind the first, each an IMGDECOR head.
      size_t at = 32;
      for (int part = 0; part < 7 && at + sizeof(IMGDECOR) <= size; ++part) {
        size_t length = Get16(p + at);
        if (length < sizeof(IMGDECOR) || at + length > size) break;
        if (part > 0 && length > 4 && Get16(p + at + 2) == 149 && VectorAt(p + at + 4, length - 4)) return true;
        at += length;
      }
      return false;
    }
    case 158: {
      size_t at = sizeof(IMGDASH);
      while (at + sizeof(IMGDASHELEMENT) <= size) {
        size_t length = Get32(p + at);
        if (length < sizeof(IMGDASHELEMENT) || at + length > size) break;
        if (Get32(p + at + 4) == 149 && VectorAt(p + at + 12, length - 12)) return true;
        at += length;
      }
      return false;
    }
    case 250:
      return size >= sizeof(IMGLIBRARY) && Access().semanticFlag &&
             Access().semanticFlag(int32_t(Get32(p + 8)), int32_t(Get32(p + 12))) != 0;
    default: return false;
  }
}

bool SignExtsem(int function, const char* p, size_t size) {
  if (!p) return false;
  if (function != 147) return ElementExtsem(function, p, size);
  TDrawList draw(p, size);
  bool depends = false;
  if (draw.IsCorrect())
    draw.ForEach([&](const DrawElement& e) {
      depends = ElementExtsem(e.Number, reinterpret_cast<const char*>(e.Parameters), e.Length);
      return !depends;
    });
  return depends;
}

}  // namespace

void InstallRscImageLibraryAccess(const RscImageLibraryAccess& access) { Access() = access; }
RscImageLibraryAccess CurrentRscImageLibraryAccess() { return Access(); }

bool RscSafeLibraryName(const char* name) {
  if (!name || !*name || name[0] == '/' || name[0] == '\\' || (name[0] && name[1] == ':')) return false;
  std::string_view text(name);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = text.size();
    if (text.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

int rscGetImlCount(TMapRsc* rsc) { return rsc ? ImlCount(rsc) : 0; }

const char* rscGetImlName(TMapRsc* rsc, int number) {
  if (!rsc || !rsc->IsActive()) return "";
  const char* r = ImlRecord(rsc, number);
  return r ? r + offsetof(TABIML, Name) : " ";
}

const char* rscSetImlName(TMapRsc* rsc, int number, const char* name) {
  if (!rsc || !rsc->IsActive()) return "";
  char* r = ImlRecord(rsc, number);
  if (!r) return " ";
  std::memset(r + offsetof(TABIML, Name), 0, 32);
  if (name) std::memcpy(r + offsetof(TABIML, Name), name, strnlen(name, 31));
  return r + offsetof(TABIML, Name);
}

int rscGetImlIndex(TMapRsc* rsc, int number) {
  const char* r = rsc ? ImlRecord(rsc, number) : nullptr;
  return r ? int(KST_RSC_GET(r, TABIML, Load)) : 0;
}

char* rscAppendLibrary(TMapRsc* rsc, const char* file, const char* name) {
  if (!file || !name || !rscEditGate(rsc) || !rsc->IsActive()) return nullptr;
  std::string text(file, strnlen(file, 79));
  size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
  text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
  // A plug-in is never taken from an absolute path or from above the
  // classifier's folder.
  if (!RscSafeLibraryName(text.c_str())) return nullptr;
  RSCHEAD& h = Head(rsc);
  const uint32_t present = uint32_t(ImlCount(rsc));
  uint32_t code = present;
  for (int i = 1; i <= ImlCount(rsc); ++i) {
    char* r = ImlRecord(rsc, i);
    if (EqualNoCase(Field(r, 80), text)) return r;
    code = std::max(code, KST_RSC_GET(r, TABIML, Code));
  }
  ++code;
  char* table = rsc->GetMemoryBlock((present + 1) * sizeof(TABIML));
  if (!table) return rsc->Error(kRscErrBad), nullptr;
  if (present) std::memcpy(table, rsc->GetAddrIml(), present * sizeof(TABIML));
  char* record = table + present * sizeof(TABIML);
  std::memset(record, 0, sizeof(TABIML));
  std::memcpy(record, text.data(), text.size());
  std::memcpy(record + offsetof(TABIML, Name), name, strnlen(name, 31));
  KST_RSC_PUT(record, TABIML, Code, code);
  rsc->SetAddrIml(table);
  h.Iml.Count = present + 1;
  h.Iml.Length = h.Iml.Count * sizeof(TABIML);
  if (!h.Iml.Offset) h.Iml.Offset = 1;
  LoadLibrary(rsc, record);
  rsc->SetModify();
  return record;
}

int rscCodeAppendLibrary(TMapRsc* rsc, const char* file, const char* name) {
  const char* r = rscAppendLibrary(rsc, file, name);
  return r ? int(KST_RSC_GET(r, TABIML, Code)) : 0;
}

void rscBreakUserObjectRefer(TMapRsc* rsc) {
  if (!rsc || !rsc->IsActive()) return;
  for (int i = 1; i <= ImlCount(rsc); ++i) {
    char* r = ImlRecord(rsc, i);
    if (int number = int(KST_RSC_GET(r, TABIML, Load)); number && Access().close) Access().close(rsc, number);
    KST_RSC_PUT(r, TABIML, Load, 0u);
  }
  VisitAllLibrarySigns(rsc, [](int, int function, char* sign) {
    if (function == 250) Put32(sign + 8, 0);
  });
}

int RscImlNameUn(TMapRsc* rsc, int number, char16_t* buffer, int size, bool file) {
  if (!buffer || size < 2) return 0;
  const char* text = "";
  if (rsc) text = file ? rsc->GetImlNameDLL(number) : rsc->GetImlName(number);
  std::u16string wide = AnsiToUtf16(Field(text, file ? 80 : 32));
  size_t n = std::min(wide.size(), size_t(size / 2 - 1));
  std::copy_n(wide.data(), n, buffer);
  buffer[n] = 0;
  return int(n);
}

int RscAppendLibraryUn(TMapRsc* rsc, const char16_t* file, const char16_t* name) {
  auto ansi = [](const char16_t* text) {
    return text ? Utf16ToAnsi(std::u16string_view(text, WideLength(text, 1023))).substr(0, 1023) : std::string();
  };
  return rscCodeAppendLibrary(rsc, ansi(file).c_str(), ansi(name).c_str());
}

// ---- Methods ------------------------------------------------------------------------

char* TMapRsc::AppendLibrary(const char* file, const char* name) { return rscAppendLibrary(this, file, name); }
int TMapRsc::CodeAppendLibrary(const char* file, const char* name) { return rscCodeAppendLibrary(this, file, name); }
int TMapRsc::GetImlCount() { return rscGetImlCount(this); }
const char* TMapRsc::GetImlName(int number) { return rscGetImlName(this, number); }
const char* TMapRsc::SetImlName(int number, const char* name) { return rscSetImlName(this, number, name); }
int TMapRsc::GetImlIndex(int number) { return rscGetImlIndex(this, number); }

const char* TMapRsc::GetImlNameDLL(int number) {
  const char* r = ImlRecord(this, number);
  return r ? r : "";
}

int TMapRsc::GetImlCode(int number) {
  const char* r = ImlRecord(this, number);
  return r ? int(KST_RSC_GET(r, TABIML, Code)) : 0;
}

int TMapRsc::GetImlOrder(int code) {
  for (int i = 1; i <= ImlCount(this); ++i)
    if (KST_RSC_GET(ImlRecord(this, i), TABIML, Code) == uint32_t(code)) return i;
  return 0;
}

int TMapRsc::DeleteLibrary(int code) {
  if (!rscEditGate(this) || !IsActive()) return 0;
  int order = GetImlOrder(code);
  if (!order) return 0;
  char* r = ImlRecord(this, order);
  if (int number = int(KST_RSC_GET(r, TABIML, Load)); number && Access().close) Access().close(this, number);
  std::memmove(r, r + sizeof(TABIML), sizeof(TABIML) * size_t(ImlCount(this) - order));
  head_.Iml.Count = uint32_t(ImlCount(this) - 1);
  head_.Iml.Length = head_.Iml.Count * sizeof(TABIML);
  SetModify();
  VisitAllLibrarySigns(this, [code](int, int function, char* sign) {
    if (function == 250 && Get32(sign + 4) == uint32_t(code)) {
      Put32(sign + 4, 0);
      Put32(sign + 8, 0);
    }
  });
  return 1;
}

const char* TMapRsc::GetImageName(int code, int first, int second) {
  if (!IsActive()) return nullptr;
  int number = LoadedOf(this, uint32_t(code));
  if (number <= 0 || !Access().imageName) return nullptr;
  return Access().imageName(number, first, second);
}

void* TMapRsc::GetImageList(int number) { return Access().imageList ? Access().imageList(number) : nullptr; }

int TMapRsc::GetUserObjectSemanticFlag(int number, int image) {
  return Access().semanticFlag ? Access().semanticFlag(number, image) : 0;
}

int TMapRsc::SetUserObjectRefer() {
  if (ImlCount(this) == 0) return 0;
  for (int i = 1; i <= ImlCount(this); ++i) {
    char* r = ImlRecord(this, i);
    std::string lower = ToLower(Field(r, 80));
    std::memcpy(r, lower.data(), std::min<size_t>(lower.size(), 79));
    LoadLibrary(this, r);
  }
  VisitAllLibrarySigns(this, [&](int, int function, char* sign) {
    if (function == 165) {
      Put32(sign + 4, 0);
      return;
    }
    int number = LoadedOf(this, Get32(sign + 4));
    Put32(sign + 8, uint32_t(std::max(number, 0)));
  });
  // A kind whose sign holds a listed library's sign takes its dependence on
  // semantics from the whole sign.
  VisitKindSigns(this, [&](int incode, int function, char* p, size_t size) {
    bool listed = false;
    VisitLibrarySigns(function, reinterpret_cast<uint8_t*>(p), size, [&](int kind, char* sign, size_t) {
      if (kind == 250 && LoadedOf(this, Get32(sign + 4)) >= 0) listed = true;
    });
    if (listed && SignExtsem(function, p, size)) SetObjExtsem(incode, 1);
  });
  return 1;
}

void TMapRsc::BreakUserObjectRefer() { rscBreakUserObjectRefer(this); }

int TMapRsc::CheckParamExtsem(int function, const char* parameters, size_t length) {
  if (!parameters) return 0;
  size_t size = SignParamLength(function, parameters, length);
  return SignExtsem(function, parameters, size) ? 1 : 0;
}

int TMapRsc::CheckVectorExtsem(const char* vector, uint32_t length) {
  if (!vector || length < sizeof(IMGVECTOREX)) return 0;
  size_t end = std::min<size_t>(length, Get32(vector));
  int32_t count = int32_t(Get32(vector + offsetof(IMGVECTOREX, Count)));
  size_t at = sizeof(IMGVECTOREX);
  for (int32_t i = 0; i < count && at + 4 <= end; ++i) {
    uint8_t kind = uint8_t(vector[at]);
    size_t parm = Get16(vector + at + 2);
    if (kind == 69) return 1;
    if (kind == 68 && at + 40 + 32 <= end && std::memchr(vector + at + 40, '#', 32)) return 1;
    if (at + 4 + parm + 4 > end) break;
    size_t points = Get32(vector + at + 4 + parm);
    if (points > end) break;
    at += 4 + parm + 4 + 8 * points;
  }
  return 0;
}

}  // namespace kst
