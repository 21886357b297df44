#include "classifier/kst_rsc_formula_library.h"

#include <cstring>
#include <string>

#include "foundation/kst_folders.h"
#include "foundation/kst_library.h"
#include "kstmap/messages.h"
#include "platform/kst_text.h"

namespace kst {

namespace {

constexpr const char16_t* kHostLibrary = u"KESTRUM64.DLL";

std::u16string NameOf(const SEMLIBRARYLIST& slot) { return std::u16string(slot.Name, WideLength(slot.Name, 1023)); }

void StoreName(SEMLIBRARYLIST& slot, const std::u16string& name) {
  std::memset(slot.Name, 0, sizeof slot.Name);
  std::memcpy(slot.Name, name.data(), std::min<size_t>(name.size(), 1023) * 2);
}

// calc.sem becomes calc.sem64; calc.sem64 stays.
std::u16string With64(const std::u16string& name) {
  const PathParts parts = SplitPath(name);
  const std::u16string& ext = parts.extension;
  if (ext.size() < 6 || ext[4] != u'6' || ext[5] != u'4') return name + u"64";
  return name;
}

}  // namespace

TSemLibraryList& SemLibraries() {
  static TSemLibraryList list;
  return list;
}

bool IsPlainLibraryName(const char16_t* name) {
  if (!name || !*name) return false;
  const std::u16string_view text(name, WideLength(name, 1024));
  if (text.size() >= 1024) return false;
  if (text.find(u'/') != text.npos || text.find(u'\\') != text.npos || text.find(u':') != text.npos) return false;
  return text != u"." && text != u"..";
}

TSemLibraryList::TSemLibraryList() = default;

TSemLibraryList::~TSemLibraryList() {
  for (int n = 1; n <= kSemLibrarySlots && count_ > 0; ++n) FreeLibrary(n);
}

const SEMLIBRARYLIST* TSemLibraryList::Slot(int n) const {
  if (n < 1 || n > kSemLibrarySlots) return nullptr;
  const SEMLIBRARYLIST& s = slots_[n - 1];
  return s.RefCount > 0 ? &s : nullptr;
}

void* TSemLibraryList::Functions(int n) const {
  const SEMLIBRARYLIST* s = Slot(n);
  return s ? s->Functions : nullptr;
}

const char16_t* TSemLibraryList::Name(int n) const {
  const SEMLIBRARYLIST* s = Slot(n);
  return s ? s->Name : nullptr;
}

void TSemLibraryList::Unload(SEMLIBRARYLIST& slot) {
  if (slot.Handle) xwFreeLibrary(slot.Handle);
  slot.Handle = 0;
}

void* TSemLibraryList::LoadFunction(SEMLIBRARYLIST* slot, const char* name, int optional) {
  if (!slot || !slot->Handle || !name) return nullptr;
  void* entry = xwGetProcAddress(slot->Handle, name);
  if (entry || optional) return entry;
  mapErrorMessageUn(kErrorLibraryBad, slot->Name);
  Unload(*slot);
  return nullptr;
}

int TSemLibraryList::LoadLibraryW(const char16_t* name, SEMLIBRARYLIST* slot, int report) {
  if (!name || !slot) return 0;
  std::memset(slot, 0, sizeof *slot);
  const std::u16string given = With64(std::u16string(name, WideLength(name, 1023)));
  const char16_t* common = CommonRscFolderUn();
  const bool hasCommon = common && *common;

  std::u16string used = given;
  std::u16string buffer = given;
  buffer.resize(1024, u'\0');
  HINSTANCE handle = 0;
  void* list = LoadMapLibraryEx(buffer.data(), 0, handle, u"semGetSemLibList", report && !hasCommon);
  if (!list && hasCommon) {
    const PathParts parts = SplitPath(given);
    std::u16string folder(common);
    if (!folder.empty() && folder.back() != u'/' && folder.back() != u'\\') folder += u'/';
    used = folder + parts.name + parts.extension;
    buffer = used;
    buffer.resize(1024, u'\0');
    list = LoadMapLibraryEx(buffer.data(), 0, handle, u"semGetSemLibList", report);
  }
  if (!list) return 0;
  slot->Handle = handle;
  slot->List = reinterpret_cast<SemGetSemLibList>(list);
  StoreName(*slot, used);
  slot->Value = reinterpret_cast<SemBuildSemanticValue>(xwGetProcAddress(handle, "semBuildSemanticValue"));
  if (!slot->Value) {
    Unload(*slot);
    return 0;
  }
  slot->Close = reinterpret_cast<SemCloseGisLibrary>(LoadFunction(slot, "semCloseGisLibrary64", 0));
  if (!slot->Close) return 0;
  slot->RefCount = 1;
  return 1;
}

int TSemLibraryList::OpenLibrary(const char16_t* name, int required) {
  if (!name) return 0;
  std::lock_guard<std::recursive_mutex> lock(section_);
  const std::u16string text(name, WideLength(name, 1023));
  auto find = [&](const std::u16string& wanted) {
    for (int n = 0; n < kSemLibrarySlots; ++n)
      if (slots_[n].RefCount > 0 && EqualNoCase(NameOf(slots_[n]), wanted)) return n + 1;
    return 0;
  };
  if (count_ > 0) {
    if (int hit = find(text)) {
      ++slots_[hit - 1].RefCount;
      return hit;
    }
  }
  if (count_ >= kSemLibrarySlots) return 0;
  SEMLIBRARYLIST loaded;
  if (!LoadLibraryW(name, &loaded, required)) return 0;
  if (int hit = find(NameOf(loaded))) {
    ++slots_[hit - 1].RefCount;
    Unload(loaded);
    return hit;
  }
  int free = 0;
  for (int n = 0; n < kSemLibrarySlots && !free; ++n)
    if (slots_[n].RefCount == 0) free = n + 1;
  if (!free) {
    Unload(loaded);
    return 0;
  }
  SEMLIBRARYLIST& slot = slots_[free - 1];
  slot = loaded;
  auto open = reinterpret_cast<SemOpenGisLibrary>(LoadFunction(&slot, "semOpenGisLibrary64", 0));
  if (!open) {
    std::memset(&slot, 0, sizeof slot);
    return 0;
  }
  std::u16string host;
  if (const char16_t* shell = ShellFolderUn(); shell && *shell) host = std::u16string(shell) + kHostLibrary;
  int accepted = host.empty() ? 0 : open(Utf16ToAnsi(host).c_str());
  if (!accepted) accepted = open(Utf16ToAnsi(kHostLibrary).c_str());
  if (!accepted && required) {
    mapErrorMessageUn(kErrorFileNotFound, kHostLibrary);
    Unload(slot);
    std::memset(&slot, 0, sizeof slot);
    return 0;
  }
  slot.Functions = slot.List ? slot.List() : nullptr;
  ++count_;
  return free;
}

void TSemLibraryList::CloseLibrary(int n) {
  if (n < 1 || n > kSemLibrarySlots) return;
  SEMLIBRARYLIST& slot = slots_[n - 1];
  if (slot.RefCount <= 0) return;
  if (slot.RefCount == 1)
    FreeLibrary(n);
  else
    --slot.RefCount;
}

void TSemLibraryList::FreeLibrary(int n) {
  if (n < 1 || n > kSemLibrarySlots) return;
  std::lock_guard<std::recursive_mutex> lock(section_);
  SEMLIBRARYLIST& slot = slots_[n - 1];
  if (slot.RefCount <= 0) return;
  if (slot.Close && slot.Handle) slot.Close();
  Unload(slot);
  slot.Functions = nullptr;
  slot.RefCount = 0;
  if (count_ > 0) --count_;
}

int TSemLibraryList::BuildSemanticValue(int n, int function, TObjectInfo* object, int code, char16_t* text,
                                        int size) {
  const SEMLIBRARYLIST* slot = Slot(n);
  if (!slot || !slot->Value) return 0;
  return slot->Value(function, object, code, text, size);
}

}  // namespace kst
