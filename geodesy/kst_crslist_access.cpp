/*
 * Turns list objects into handles and back, and converts texts between the callers' encodings and
 * those the list takes. A handle is the object's address: opening gives it to the caller, and
 * closing deletes the object, after which the handle must not be used. Texts read come as UTF-8
 * and go out through UTF-16. Texts written reach the list in the ANSI code page, the 8-bit
 * overloads widening theirs and calling the UTF-16 ones. A null comment or ident stays null on the
 * way.
 */
#include "geodesy/kst_crslist_access.h"

#include <memory>
#include <string>
#include <string_view>

#include "platform/kst_text.h"

namespace kst {
namespace {

std::u16string WideOf(const char* text) { return AnsiToUtf16(text ? text : ""); }

// A wide text in the ANSI code page, at most 1023 bytes; null stays null.
struct AnsiText {
  explicit AnsiText(const char16_t* text) : given(text != nullptr) {
    if (!text) return;
    value = Utf16ToAnsi(std::u16string_view(text, WideLength(text, 1023)));
  }
  // The pointer belongs to this object, so callers keep it in a named local until the list call
  // returns.
  const char* get() const { return given ? value.c_str() : nullptr; }
  bool given;
  std::string value;
};

}  // namespace

HANDLE OpenProjectList(const char16_t* path, bool create) {
  auto list = std::make_unique<TProjectList>();
  // A failed open leaves the object with the unique_ptr, which frees it; only success releases it
  // to the handle.
  if (path && (create ? list->Create(path) : list->Open(path))) return reinterpret_cast<HANDLE>(list.release());
  return 0;
}

HANDLE OpenProjectList(const char* path, bool create) {
  return OpenProjectList(WideOf(path).substr(0, 1023).c_str(), create);
}

TProjectList& ProjectList(HANDLE list) { return *reinterpret_cast<TProjectList*>(list); }

// The null test comes first because reading Marker dereferences the handle.
bool IsProjectList(HANDLE list) { return list && ProjectList(list).Marker == TXmlFileKst::kTypeMarker; }

void CloseProjectList(HANDLE list) { delete &ProjectList(list); }

int ProjectText(TProjectList& list, int number, const char* attribute, char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  buffer[0] = 0;
  std::string utf8;
  if (!list.GetProjectText(number, attribute, utf8)) return 0;
  std::u16string wide = Utf8ToUtf16(utf8);
  if (wide.size() > 1023) wide.resize(1023);
  return static_cast<int>(CopyToBuffer(buffer, static_cast<size_t>(size), Utf16ToAnsi(wide)));
}

int ProjectText(TProjectList& list, int number, const char* attribute, char16_t* buffer, int size) {
  // The terminator alone takes two bytes, so a size of 1 is refused too, with the buffer
  // untouched.
  if (!buffer || size < 2) return 0;
  buffer[0] = 0;
  std::string utf8;
  if (!list.GetProjectText(number, attribute, utf8)) return 0;
  return static_cast<int>(CopyToWideBuffer(buffer, static_cast<size_t>(size), Utf8ToUtf16(utf8)));
}

int AppendProject(TProjectList& list, const char16_t* name, const char16_t* comment, int epsg,
                  const char16_t* crsIdent, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid,
                  int kind, LOCALTRANSFORM* local) {
  AnsiText n(name), c(comment), i(crsIdent);
  return list.AppendProjectParameters(n.get(), c.get(), epsg, i.get(), reg, datum, ellipsoid, kind, local);
}

int AppendProject(TProjectList& list, const char* name, const char* comment, int epsg, const char* crsIdent,
                  MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid) {
  std::u16string n = WideOf(name).substr(0, 1023), c = WideOf(comment).substr(0, 1023),
                 i = WideOf(crsIdent).substr(0, 1023);
  // A null name arrives as an empty text, while a null comment or ident stays null and is left
  // out.
  return AppendProject(list, n.c_str(), comment ? c.c_str() : nullptr, epsg, crsIdent ? i.c_str() : nullptr, reg,
                       datum, ellipsoid, 0, nullptr);
}

int UpdateProject(TProjectList& list, int number, const char16_t* name, const char16_t* comment, int epsg,
                  const char16_t* crsIdent) {
  AnsiText n(name), c(comment), i(crsIdent);
  return list.UpdateProjectName(number, n.get(), c.get(), epsg, i.get());
}

int UpdateProject(TProjectList& list, int number, const char* name, const char* comment, int epsg,
                  const char* crsIdent) {
  std::u16string n = WideOf(name), c = WideOf(comment), i = WideOf(crsIdent);
  // Here a null name must stay null, since an empty text would count as a value given.
  return UpdateProject(list, number, name ? n.c_str() : nullptr, comment ? c.c_str() : nullptr, epsg,
                       crsIdent ? i.c_str() : nullptr);
}

int UndoProjectList(TProjectList& list) {
  list.Changed = 0;  // the edits are dropped, not written
  // The copy keeps the argument intact even if Open rewrites Path.
  return list.Open(std::u16string(list.Path).c_str());
}

}  // namespace kst
