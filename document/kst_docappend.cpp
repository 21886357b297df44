// Appending another map file to a document's main map.
#include "document/kst_docappend.h"

#include <cstring>
#include <memory>
#include <new>

#include "document/kst_doclist.h"
#include "document/kst_kestrum.h"
#include "platform/kst_guard.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"

namespace kst {

int AppendMapToMainMap(HMAP document, const char16_t* name, HWND window) {
  TKestrum* doc = Doc(document);
  if (!doc || !name) {
    SetAccessError(60040);
    return 0;
  }
  // The nothrow form turns a shortage of memory into a null pointer, and so into an access error
  // instead of an exception.
  std::unique_ptr<TMap> other(new (std::nothrow) TMap);
  if (!other) {
    SetAccessError(kErrorMemory);
    return 0;
  }
  if (!other->OpenData(name, 0, nullptr, 0)) {
    SetAccessError(60006);
    return 0;
  }
  const int result = doc->mainMap.Map().Append(other.get(), window);
  // The appended map stays open until Append has returned, and its result is saved before the
  // close.
  other->CloseData();
  return result;
}

int AppendMapToMainMap(HMAP document, const char* name, HWND window) {
  if (!name) return 0;
  // At most 1024 bytes of the name are read, so a longer one is cut there.
  const std::u16string wide = AnsiToUtf16(std::string_view(name, strnlen(name, 1024)));
  return AppendMapToMainMap(document, wide.c_str(), window);
}

}  // namespace kst
