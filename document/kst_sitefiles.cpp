// The disk files of a map of a document: data-set sizes, copies of a user
// map with the change between the ".sit" and ".sitx" forms, deletion by
// number and the passport record.
#include "document/kst_sitefiles.h"

#include <cstring>
#include <string>
#include <vector>

#include "document/kst_doclist.h"
#include "document/kst_filekind.h"
#include "foundation/kst_catalogue.h"
#include "foundation/kst_messages.h"
#include "kstmap/document.h"
#include "kstmap/sitefiles.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "vectormap/kst_filecopy.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_map_copy.h"
#include "vectormap/kst_mapstorage.h"

namespace kst {
namespace {

// Works on the disk files of a map through their names and through storages opened for the
// purpose. A copy is made file by file first; the copied passport is then opened so that its sheet
// names, and where needed its form, follow the new name. A guard object records the new files and
// removes them when the copy returns early. The passport record is one fixed block with a map
// register and one sheet register: reading fills it from sheet 1, and writing checks its header
// and both inner lengths before a map is created.
constexpr uint32_t kRecordSignature = 0x0052534C;  // "LSR"
constexpr int kPassportLength = 760;
// DataSize reads this layout from disk: a head of 848 bytes, then one record of 1728 bytes per
// sheet. Sheet n, counted from 0, starts at 848 + n * 1728, so the third one is at 4304.
constexpr size_t kPassportHeadSize = 848, kSheetSize = 1728;
constexpr size_t kSheetCountAt = 16, kRscNameAt = 288;
constexpr size_t kSheetNamesAt[4] = {656, 920, 1184, 1448};
constexpr size_t kNameField = 256;
// Entry k is the extension of the k-th name that SheetFileNames gives in CopySite, so the two
// orders must stay the same.
constexpr char16_t const* kSheetExtensions[4] = {u".shd", u".sda", u".sse", u".sgr"};

// An 8-bit name field as UTF-16 (at most the field's bytes).
std::u16string Field(const unsigned char* at, size_t size) {
  // A name that fills the whole field has no terminating zero, so the length is bounded by the
  // field size.
  return AnsiToUtf16(std::string_view(reinterpret_cast<const char*>(at), strnlen(reinterpret_cast<const char*>(at), size)));
}

// An empty name or a size that is not positive counts as 0, so a missing part leaves the total of
// DataSize as it was.
int64_t SizeIfOpens(const std::u16string& name) {
  if (name.empty()) return 0;
  const int64_t size = FileSizeOf(name);
  return size > 0 ? size : 0;
}

// Only the last extension goes: "a.b.sit" gives "a.b", and a name without a dot stays whole.
std::u16string BaseOf(std::u16string_view path) {
  std::u16string_view name = NameOf(path);
  const size_t dot = name.rfind(u'.');
  return std::u16string(dot == std::u16string_view::npos ? name : name.substr(0, dot));
}
// The dot is kept, so the result compares directly with ".sit" and ".sitx"; without a dot it is
// empty and matches neither.
std::u16string ExtensionOf(std::u16string_view path) {
  std::u16string_view name = NameOf(path);
  const size_t dot = name.rfind(u'.');
  return dot == std::u16string_view::npos ? std::u16string() : std::u16string(name.substr(dot));
}

// The files one copy wrote where nothing stood before; removed again
// unless the copy is kept.
class WrittenFiles {
 public:
  // The map objects that CopySite opens on the copy live in inner blocks, so they are gone before
  // these files are deleted. A target that existed before the copy is not in the list and is not
  // deleted.
  ~WrittenFiles() {
    if (keep_) return;
    for (auto it = files_.rbegin(); it != files_.rend(); ++it) DeleteFile(*it);
  }
  // Copies the file over the target: true, noting a target that is new.
  bool Copy(const std::u16string& from, const std::u16string& to) {
    // Must be asked before the copy; afterwards the target exists in either case.
    const bool existed = FileExists(to);
    if (!ReplaceByCopy(from, to)) return false;
    if (!existed) files_.push_back(to);
    return true;
  }
  void Keep() { keep_ = true; }

 private:
  std::vector<std::u16string> files_;
  bool keep_ = false;
};

// Whether a map of any open document has the file name.
bool IsOpenMap(const std::u16string& name) {
  TDocumentList& list = DocumentList();
  // Documents count from 1, but maps count from 0 with the main map first, so the inner loop runs
  // up to and including GetSiteCount.
  for (int n = 1; n <= list.Count(); ++n) {
    TKestrum* doc = list.Item(n);
    for (int m = 0; doc && m <= doc->GetSiteCount(); ++m) {
      TDocMap* map = doc->GetMap(m);
      if (map && map->IsOpen() && SameNameNoCase(map->FileName(), name)) return true;
    }
  }
  return false;
}

// Opens the copy with messages off, read-only cleared.
bool OpenCopy(TMap& copy, const std::u16string& name) {
  // The previous setting is restored whether or not the open succeeds.
  const int messages = SetMessageEnable(0);
  SetFileAttributes(name, 0x20);
  const int opened = copy.OpenData(name.c_str(), 0, nullptr, 0);
  SetMessageEnable(messages);
  return opened != 0;
}

}  // namespace

double DataSize(const char16_t* name) {
  if (!name) return 0.0;
  const uint32_t kind = CheckFileKind(name);
  HANDLE file = OpenFile(name, kAccessRead, kShareReadWrite, kOpenExisting);
  if (!file) {
    ErrorMessage(60006, Utf16ToAnsi(name).c_str());
    return 0.0;
  }
  const int64_t own = FileSize(file);
  // Other kinds are a single file, so its own length is the answer; a passport goes on to its
  // classifier and sheet files.
  if (kind != kKindPassport && kind != kKindSite) {
    CloseFile(file);
    return own > 0 ? double(own) : 0.0;
  }
  int64_t total = own > 0 ? own : 0;
  std::vector<unsigned char> head(kPassportHeadSize);
  size_t got = 0;
  // Without a whole head there are no names to follow, and the size of the passport file alone is
  // returned.
  if (!ReadFileAt(file, 0, head.data(), head.size(), &got) || got < head.size()) {
    CloseFile(file);
    return double(total);
  }
  const std::u16string folder(FolderOf(name));
  total += SizeIfOpens(folder + Field(&head[kRscNameAt], kNameField));
  int32_t sheets = 0;
  std::memcpy(&sheets, &head[kSheetCountAt], 4);
  std::vector<unsigned char> sheet(kSheetSize);
  for (int32_t n = 0; n < sheets; ++n) {
    // A short read ends the loop, so a sheet count larger than the file holds stops at the last
    // whole record.
    if (!ReadFileAt(file, kPassportHeadSize + uint64_t(n) * kSheetSize, sheet.data(), sheet.size(), &got) ||
        got < sheet.size())
      break;
    for (size_t at : kSheetNamesAt) {
      const std::u16string part = Field(&sheet[at], kNameField);
      if (!part.empty()) total += SizeIfOpens(folder + part);
    }
  }
  CloseFile(file);
  return double(total);
}

int CopySite(TMap& map, const char16_t* newName) {
  if (!newName || !newName[0]) return 0;
  TMapStorage* storage = map.GetStorage();
  // More than one sheet is left to CopyMap; the code below handles the files of sheet 1 only.
  if (storage && storage->Count() > 1) return map.CopyMap(newName, 0, nullptr);
  const std::u16string source = map.GetMapName();
  if (source.empty()) return 0;
  std::u16string target(newName);
  // A bare name lands beside the source: "b.sit" for the source "d/a.sit" becomes "d/b.sit".
  if (FolderOf(target).empty()) target = std::u16string(FolderOf(source)) + target;
  // Never over the source or a map that is open.
  if (target.size() > 260 || SameNameNoCase(target, source) || IsOpenMap(target)) return 0;
  const std::u16string folder(FolderOf(target)), base = BaseOf(target);
  const bool sourceSitx = map.IsSitX() != 0;

  // From here on, a return before Keep removes the new files written so far.
  WrittenFiles written;
  if (!written.Copy(source, target)) return 0;
  if (storage && !sourceSitx) {
    // The four files of sheet 1 under the new base name; a source file
    // that does not exist is skipped, any other failure fails the copy.
    const std::vector<std::u16string> files = storage->SheetFileNames(1);
    for (size_t k = 0; k < 4 && k < files.size(); ++k) {
      if (files[k].empty() || !FileExists(files[k])) continue;
      // For the target "d/b.sit" the file with k = 1 becomes "d/b.sda", whatever it was called at
      // the source.
      if (!written.Copy(files[k], folder + base + kSheetExtensions[k])) return 0;
    }
  }
  // The classifier beside the target, unless one of that name is there.
  char16_t rsc[260] = {};
  if (storage && map.GetRscFileName(rsc, int(sizeof rsc)) && rsc[0] && FileExists(rsc)) {
    // The classifier keeps the name recorded in the storage, because the copied passport still
    // refers to it by that name.
    const std::u16string rscTarget =
        folder + AnsiToUtf16(std::string_view(storage->NameRSC(), strnlen(storage->NameRSC(), 260)));
    if (!FileExists(rscTarget) && !written.Copy(rsc, rscTarget)) return 0;
  }
  {
    // The block ends the life of this map object before the change of form opens the same file
    // again.
    TMap copy;
    if (!OpenCopy(copy, target)) return 0;
    if (!copy.IsSitX()) {
      const std::string name = Utf16ToAnsi(base);
      // The limit counts bytes after the conversion to 8 bits: a base of 255 bytes passes, one of
      // 256 does not.
      if (name.size() + 4 > 259) return 0;
      // The passport was copied byte for byte and still names the source's sheet files; without
      // these four calls the copy would refer to them.
      copy.NameHDR(1, (name + ".shd").c_str());
      copy.NameDAT(1, (name + ".sda").c_str());
      copy.NameSEM(1, (name + ".sse").c_str());
      copy.NameDRW(1, (name + ".sgr").c_str());
    }
    copy.AccessMode(kStorageReadWrite);
    copy.Save(1);
  }
  // The change of form the target's extension asks for.
  const std::u16string extension = ExtensionOf(target);
  // A change is made only when the source's form and the target's extension disagree. A ".sit"
  // source copied to "b.sitx" sorts with 1, the reverse with -1, and any other extension keeps the
  // form.
  const bool toSit = sourceSitx && SameNameNoCase(extension, u".sit");
  const bool toSitx = !sourceSitx && SameNameNoCase(extension, u".sitx");
  if (toSit || toSitx) {
    TMap copy;
    if (!OpenCopy(copy, target)) return 0;
    if (!copy.MapSorting(0, 0, nullptr, nullptr, toSit ? -1 : 1, 0, nullptr)) return 0;
  }
  written.Keep();
  return 1;
}

int DeleteSite(TKestrum& doc, int number) {
  // Number 0, the main map, is refused as well as numbers past the last user map.
  if (number < 1 || number > doc.GetSiteCount()) return 0;
  // Taken before CloseSite, since afterwards the number no longer stands for this map.
  std::u16string name = doc.MapFileName(number);
  if (name.size() > 1023) name.resize(1023);
  // The document lets go of the map before its files are deleted. The map stays closed even if the
  // deletion then returns 0.
  doc.CloseSite(number);
  return name.empty() ? 0 : DeleteMapByName(name.c_str(), 0);
}

int GetPassportRecord(TMap* map, void* record, int length) {
  if (!record || length < kPassportLength) return 0;
  auto* out = static_cast<PASSPORTRECORD*>(record);
  // The header is written before the map is looked at, so a map without a storage or without
  // sheets also gets it, with the result 0.
  out->Ident = kRecordSignature;
  out->Length = kPassportLength;
  if (!map || !map->GetStorage() || map->GetListCount() < 1) return 0;
  TMapRegister reg;
  if (!map->ListToRegister(&reg, 1)) return 0;
  std::memcpy(&out->Map, static_cast<const MAPREGISTEREX*>(&reg), sizeof out->Map);
  std::memcpy(&out->List, static_cast<const LISTREGISTER*>(&reg.List), sizeof out->List);
  return 1;
}

HMAP PutPassportRecord(HMAP document, const char16_t* mapName, const char16_t* rscName, const void* record,
                       int length) {
  if (!mapName || !rscName || !record || length < kPassportLength) return 0;
  PASSPORTRECORD in;
  std::memcpy(&in, record, sizeof in);
  if (in.Ident != kRecordSignature || in.Length != kPassportLength) return 0;
  // A record whose inner structures differ in size from those compiled here is refused before
  // anything is created.
  if (in.Map.Length != int32_t(sizeof(MAPREGISTEREX)) || in.List.Length != int32_t(sizeof(LISTREGISTER))) return 0;
  // A zero document is allowed and opens the new map on its own; a nonzero handle that finds no
  // document is an error.
  TKestrum* doc = document ? Doc(document) : nullptr;
  if (document && !doc) return 0;
  TMapRegister reg;
  static_cast<MAPREGISTEREX&>(reg) = in.Map;
  static_cast<LISTREGISTER&>(reg.List) = in.List;
  // The sheet's file names are the new map's own.
  std::memset(reg.List.FileName, 0, sizeof reg.List.FileName);
  {
    // The creating object is destroyed at the end of this block, before the map is opened again by
    // name.
    TMap created;
    if (!created.CreateData(mapName, rscName, &reg, nullptr, nullptr, nullptr, 0, nullptr)) {
      created.DeleteList(1, 1);
      return 0;
    }
  }
  if (!doc) return mapOpenMapUn(mapName, 0);
  if (SITCHAIN* site = doc->OpenSite(mapName, 0, nullptr, -1, nullptr, 0, 0)) return reinterpret_cast<HMAP>(site);
  // OpenSite gave no user map; if the name is now that of the main map, the document's own handle
  // stands for it.
  if (doc->mainMap.IsOpen() && SameNameNoCase(doc->mainMap.FileName(), std::u16string_view(mapName))) return document;
  return 0;
}

}  // namespace kst
