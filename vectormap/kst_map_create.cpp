// Creation of vector maps, of further sheets, of temporary maps in the
// temporary folder and of temporary one-sheet copies of another map's sheet.
// A creation that fails takes back what it put on disk: the files of the new
// map, its log, a classifier copied beside it and a folder it made.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "classifier/kst_rsc_list.h"
#include "foundation/kst_catalogue.h"
#include "foundation/kst_folders.h"
#include "foundation/kst_messages.h"
#include "foundation/kst_prepare_file.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_storage_list.h"

namespace kst {

namespace {

// The name of a file without folder and extension.
std::u16string_view NamePart(std::u16string_view path) {
  path = NameOf(path);
  const size_t dot = path.rfind(u'.');
  return dot == std::u16string_view::npos || dot == 0 ? path : path.substr(0, dot);
}

// A name whose last component cannot be a file of the map: empty, "." or
// "..", or an existing folder.
bool BadFileName(std::u16string_view path) {
  std::u16string_view last = NameOf(path);
  return last.empty() || last == u"." || last == u".." || FolderExists(path);
}

std::string Ansi(std::u16string_view text, size_t max) { return Utf16ToAnsi(text).substr(0, max); }

// The log files that a storage opens for a map file name.
std::vector<std::u16string> LogFiles(std::u16string_view name) {
  std::u16string base = std::u16string(FolderOf(name)) + u"LOG/" + std::u16string(NameOf(name));
  return {base + u".LOG", base + u".TAC", base + u".TACX"};
}

void DeleteFiles(const std::vector<std::u16string>& files) {
  for (const std::u16string& file : files) DeleteFile(file);
}

// What a creation made on disk before the map's own files: taken back when
// the creation fails.
struct CreationTrace {
  std::u16string folderMade;  // the map folder (or work folder) it made
  std::u16string rscCopied;   // a classifier copied where there was none
  std::u16string tempName;    // a temporary name it reserved

  void Discard() const {
    if (!tempName.empty()) DeleteFile(tempName);
    if (!rscCopied.empty()) DeleteFile(rscCopied);
    if (!folderMade.empty()) RemoveFolder(folderMade);
  }
};

// The sheet names of a creation register in the layout of the names record.
SHEETNAMEITEM NamesItem(const SHEETNAMES& names) {
  SHEETNAMEITEM item{};
  std::memcpy(item.Nomenclature, names.Name1, sizeof item.Nomenclature);
  std::memcpy(item.SheetName, names.Name2, sizeof item.SheetName);
  std::memcpy(item.FileName, names.Name3, sizeof item.FileName);
  item.Nomenclature[231] = item.SheetName[231] = item.FileName[231] = 0;
  return item;
}

}  // namespace

// ---- Maps --------------------------------------------------------------------

int TMap::CreateData(const char* name, const char* rscName, TMapRegister* reg, const DATUMPARAM* datum,
                     const ELLIPSOIDPARAM* ellipsoid) {
  if (!name || !rscName || !reg) return 0;
  std::u16string wideName = AnsiToUtf16(std::string_view(name, strnlen(name, 1023)));
  std::u16string wideRsc = AnsiToUtf16(std::string_view(rscName, strnlen(rscName, 1023)));
  return CreateData(wideName.c_str(), wideRsc.c_str(), reg, datum, ellipsoid);
}

int TMap::CreateData(const char16_t* name, const char16_t* rscName, TMapRegister* reg, const DATUMPARAM* datum,
                     const ELLIPSOIDPARAM* ellipsoid, const char16_t* password, int passwordLength,
                     TMapStorage* source) {
  if (!name || !rscName || !reg) return 0;
  const std::u16string mapName(name, std::min<size_t>(WideLength(name), 511));
  const std::u16string givenRsc(rscName, std::min<size_t>(WideLength(rscName), 1023));
  if (BadFileName(mapName) || BadFileName(givenRsc)) {
    Error(60040);
    return 0;
  }
  CreationTrace trace;
  std::u16string target = givenRsc;
  const bool prepared = storage_ && storage_->IsTempMap();
  if (prepared) {
    closing_ = 0;
  } else {
    CloseData();
    closing_ = 0;
    // The classifier goes beside the map; a bare name is looked for there,
    // then in the common classifier folder.
    const std::u16string folder(FolderOf(mapName));
    const std::u16string file(NameOf(givenRsc));
    target = folder + file;
    std::u16string from = givenRsc;
    const std::u16string common = CommonRscFolderUn();
    if (FolderOf(givenRsc).empty()) {
      if (FileExists(target))
        from = target;
      else if (!common.empty())
        from = target = common + file;
      else
        from = target;
    }
    folder_ = folder;
    folderAnsi_ = Ansi(folder, 263);
    if (!folder.empty() && !FolderExists(folder)) {
      if (!CreateFolder(folder)) {
        Error(60011);
        ReportError(0, 60011, mapName.c_str(), nullptr);
        return 0;
      }
      trace.folderMade = folder;
    }
    if (!SameNameNoCase(from, target) && !(!common.empty() && SameNameNoCase(from, common + file))) {
      const bool present = FileExists(target);
      bool copy = !present;
      // A source that is missing leaves the target as it is.
      if (present && FileExists(from) && !CompareFiles(from.c_str(), target.c_str())) {
        if (!IsMessageEnable()) {
          // A different classifier beside the map may serve other maps: it
          // is never replaced without the user's consent.
          Error(60011);
          ReportError(0, 60011, target.c_str(), nullptr);
          trace.Discard();
          return 0;
        }
        std::u16string text = std::u16string(_alltext(160)) + target;
        if (text.size() > 1023) text.resize(1023);
        copy = ShowMessageBox(0, text.c_str(), _alltext(161), 0x2024) == 6;
      }
      if (copy && CopyFile(from, target, false) && !present) trace.rscCopied = target;
    }
  }
  if (!OpenRsc(target.c_str())) {
    CloseData();
    trace.Discard();
    return 0;
  }
  TMapRsc* rsc = RscList().Item(rscIdent_);
  if (!rsc) rsc = &DefaultRsc();
  const int result = CreateMap(mapName.c_str(), reg, rsc, datum, ellipsoid, password, passwordLength, source);
  if (!result) {
    CloseData();
    trace.Discard();
    return 0;
  }
  RestoreColors();
  if (storage_ && rscIdent_) storage_->SetRscIdent(rscIdent_);
  return result;
}

int TMap::CreateMap(const char16_t* name, TMapRegister* reg, TMapRsc* rsc, const DATUMPARAM* datum,
                    const ELLIPSOIDPARAM* ellipsoid, const char16_t* password, int passwordLength,
                    TMapStorage* source) {
  if (!reg || !name || !*name || !rsc) return 0;
  name_.assign(name, std::min<size_t>(WideLength(name), 511));
  nameAnsi_ = Ansi(name_, 511);
  folder_.assign(FolderOf(name_));
  folderAnsi_ = Ansi(folder_, 263);
  const bool existed = FileExists(name_);
  const char16_t* rscFile = rsc->GetRscName();
  const std::string rscName = Ansi(NameOf(rscFile ? std::u16string_view(rscFile) : std::u16string_view()), 259);
  if (storage_) {
    storage_->IsDirty(1);
    if (storage_->IsTempMap()) {
      if (!storage_->CreatePasp(name_.c_str(), reg, rscName.c_str(), rsc->Mode(), rsc->ScaleTableNumber(), datum,
                                ellipsoid, password, passwordLength, source, formByName_))
        return 0;
    } else {
      GiveBackStorage();
    }
  }
  if (!storage_) {
    int code = 0;
    storage_ = StorageList().Create(name_.c_str(), reg, rscName.c_str(), rsc->Mode(), rsc->ScaleTableNumber(), datum,
                                    ellipsoid, password, passwordLength, source, &code, formByName_);
    privateStorage_ = 0;
    if (!storage_) {
      error_ = code ? code : 60011;
      if (!existed && code != 60011) {
        DeleteFile(name_);
        DeleteFiles(LogFiles(name_));
      }
      return 0;
    }
  }
  // The new map's ellipsoid is completed as an opened map's is, so that its
  // system is known (and named by its EPSG code) from the start.
  CompleteEllipsoid();
  TakeNullPoint();
  SetDataProjection();
  // The first sheet's files take the map's name when the register names
  // none, and always on user maps.
  LISTREGISTER list = reg->List;
  const std::u16string part(NamePart(name_));
  if (!list.FileName[0] || reg->RealPlace != 0) {
    std::string file = Ansi(part, 259);
    const size_t dot = file.rfind('.');
    if (!storage_->IsSitXActive() && dot != std::string::npos && dot > 0 && !EqualNoCase(file.substr(dot), ".sit") &&
        !EqualNoCase(file.substr(dot), ".map") && !EqualNoCase(file.substr(dot), ".sitx") && file.size() + 4 <= 259)
      file += ".sit";
    std::memset(list.FileName, 0, sizeof list.FileName);
    CopyToBuffer(list.FileName, sizeof list.FileName, file);
  }
  if (!list.ListName[0]) CopyToBuffer(list.ListName, sizeof list.ListName, Ansi(part, 31));
  // A map whose first sheet or passport cannot be written goes with its
  // files and, when it is new, its log.
  auto discard = [&] {
    std::vector<std::u16string> files = storage_->MapFileNames();
    if (!existed)
      for (std::u16string& log : LogFiles(name_)) files.push_back(std::move(log));
    const std::u16string logFolder = storage_->GetLogPath();
    storage_->IsDirty(0);
    CloseData();
    DeleteFiles(files);
    if (!existed && !logFolder.empty()) RemoveFolder(logFolder);
    return 0;
  };
  storage_->Lock();
  const int made = MakeSheet(1, &list, nullptr);
  storage_->UnLock();
  if (made <= 0) return discard();
  storage_->CheckSiteNames();
  TakeNullPoint();
  const int saved = Save(1);
  return saved ? saved : discard();
}

// ---- Sheets ------------------------------------------------------------------

int TMap::MakeSheet(int n, const LISTREGISTER* reg, const SHEETNAMES* names) {
  SHEETNAMEITEM item{};
  if (names) item = NamesItem(*names);
  if (!storage_->ListRegister(n, reg, names ? &item : nullptr)) return 0;
  // Creating a sheet empties its files: a name that another sheet's files
  // already have is refused before anything is touched.
  if (storage_->SheetSharingFiles(n)) return -1;
  if (!storage_->CreateList(n)) return 0;
  CreateListBorder(n);
  storage_->CreateMapBorder(n == 1 ? 0 : n);
  TakeNullPoint();
  if (!storage_->IsLoadState()) {
    char prefix[128] = {};
    _alltext(170, prefix, sizeof prefix);
    std::string line = std::string(prefix) + std::to_string(n) + ", " +
                       std::string(reg->Nomenclature, strnlen(reg->Nomenclature, sizeof reg->Nomenclature));
    storage_->WriteToLog(line.substr(0, 255).c_str(), TMapError::kEntryNote);
  }
  return 1;
}

int TMap::CreateList(const LISTREGISTER* reg, const SHEETNAMES* names, int save) {
  if (!storage_ || !reg || !storage_->IsActive()) return 0;
  if (storage_->IsRealPlace() && storage_->Count() > 1) return -1;
  storage_->Lock();
  storage_->IsDirty(1);
  if (!storage_->AllocateOneList()) {
    storage_->UnLock();
    return 0;
  }
  const int n = storage_->Count();
  const int made = MakeSheet(n, reg, names);
  if (made <= 0) {
    // The half-made sheet is dropped: its files go (unless they are another
    // sheet's), and the passport is read again as it was last saved.
    std::vector<std::u16string> files = storage_->SheetFileNames(n);
    storage_->CloseList(n);
    if (made == 0) DeleteFiles(files);
    storage_->IsDirty(0);
    storage_->UnLock();
    if (n >= 2) OpenMap(nullptr, 0, nullptr, 0, 0);
    return 0;
  }
  storage_->UnLock();
  if (save && Save(1) == 0) return 0;
  return n;
}

// ---- Temporary maps ----------------------------------------------------------

int TMap::CreateTempMap(const char16_t* rscName, TMapRegister* reg) {
  CloseData();
  closing_ = 0;
  if (!rscName || !reg) return 0;
  CreationTrace trace;
  std::u16string name = CreateTempFileName(TempFolderWide(), u"TMP", u"");
  if (name.empty()) {
    char number[32];
    const uint64_t ident = uint64_t(StorageList().GetIdent()) * 37784u + reinterpret_cast<uintptr_t>(this);
    std::snprintf(number, sizeof number, "TMP%x", static_cast<unsigned>(ident));
    name = std::u16string(rscName) + AnsiToUtf16(number);
    if (name.size() + 14 <= 1024) name += u".tempsit.sit";
  } else {
    trace.tempName = name;
  }
  const std::string part = Ansi(NamePart(name), 259);
  std::memset(reg->Name, 0, sizeof reg->Name);
  CopyToBuffer(reg->Name, 32, part.substr(0, 31));
  std::memset(reg->List.Nomenclature, 0, sizeof reg->List.Nomenclature);
  std::memset(reg->List.ListName, 0, sizeof reg->List.ListName);
  std::memset(reg->List.FileName, 0, sizeof reg->List.FileName);
  CopyToBuffer(reg->List.Nomenclature, 32, part.substr(0, 31));
  CopyToBuffer(reg->List.ListName, 32, part.substr(0, 31));
  CopyToBuffer(reg->List.FileName, 260, part);
  auto* storage = new TMapStorage();
  SetPrivateStorage(storage);
  storage->SetTempMap();
  storage->WorkMode(0);
  if (!CreateData(name.c_str(), rscName, reg, nullptr, nullptr)) {
    CloseData();
    trace.Discard();
    return 0;
  }
  return 1;
}

int TMap::CreateTempMap(const char16_t* rscName) {
  TMapRegister reg;
  reg.DeviceCapability = 1;
  reg.RealPlace = 1;
  reg.MapType = 19;
  reg.DataProjection = 1;
  reg.Scale = 100000;
  reg.RegisterFromMapType(19);
  return CreateTempMap(rscName, &reg);
}

int TMap::CreateTempMapForMap(TMap* source, int keepPrecision) {
  char16_t rsc[260] = {};
  GetRscFileName(rsc, sizeof rsc);
  TMapRegister reg;
  if (source && source->ListToRegister(&reg, 1)) {
    if (!keepPrecision) reg.DeviceCapability = -1;
    return CreateTempMap(rsc, &reg);
  }
  return CreateTempMap(rsc);
}

int TMap::ListToRegister(TMapRegister* reg, int sheet) {
  if (!reg) return 0;
  return ListToRegister(reg, &reg->List, &reg->Names, sheet);
}

int TMap::CreateTempList(TMap* source, int sheet, int passwordMode, const char16_t* password) {
  CloseData();
  closing_ = 0;
  if (!source || source == this || sheet < 1 || !source->GetStorage()) return 0;
  TMapStorage* from = source->GetStorage();
  if (!from->IsMapLocal() || from->GetServerHandle()) return 0;
  if (!source->IsOpenList(sheet)) return 0;
  TMapRegister reg;
  if (!source->ListToRegister(&reg, sheet)) return 0;
  if (from->IsRealPlace() > 0) {
    reg.List.X3 = reg.List.X1;
    reg.List.Y3 = reg.List.Y1;
  }
  // The work folder beside the source map; made here, it goes when this
  // map closes.
  CreationTrace trace;
  std::u16string work = std::u16string(source->GetMapFolder()) + u"TempList/";
  int removeFolder = 0;
  if (CreateFolder(work)) {
    removeFolder = 1;
    trace.folderMade = work;
  } else if (FileLastError() == kSysPathNotFound) {
    work = TempFolderWide().substr(0, 130);
  } else if (!FolderExists(work)) {
    removeFolder = 1;
  }
  std::u16string name;
  if (from->IsSitXActive()) {
    name = work + std::u16string(NameOf(source->GetMapName()));
  } else {
    name = CreateTempFileName(work, u"TML", u"");
    if (name.empty()) {
      char number[40];
      const uint64_t ident = uint64_t(StorageList().GetIdent()) * 37784u + reinterpret_cast<uintptr_t>(this);
      std::snprintf(number, sizeof number, "TML%016" PRIx64, ident);
      name = std::u16string(source->GetMapName()) + AnsiToUtf16(number);
      if (name.size() + 19 <= 1024) name += u".tml.sit";
    } else {
      trace.tempName = name;
    }
    std::memset(reg.List.FileName, 0, sizeof reg.List.FileName);
    CopyToBuffer(reg.List.FileName, sizeof reg.List.FileName, Ansi(name, 259));
  }
  char16_t rsc[260] = {};
  source->GetRscFileName(rsc, sizeof rsc);
  if (!OpenRsc(rsc)) {
    trace.Discard();
    return 0;
  }
  const char16_t* pass = password;
  int length = 0;
  TMapStorage* key = from;
  if (passwordMode == -1)
    key = nullptr;
  else if (passwordMode > 0 && password)
    length = static_cast<int>((WideLength(password) + 1) * 2);
  removeFolder_ = removeFolder;
  if (!CreateMap(name.c_str(), &reg, source->GetResource(), from->GetMapDatum(), from->GetEllipsoidParameters(), pass,
                 length, key)) {
    CloseData();
    // The log the storage opened for the temporary map goes with it.
    DeleteFiles(LogFiles(name));
    if (!trace.folderMade.empty()) RemoveFolder(std::u16string(FolderOf(name)) + u"LOG");
    trace.Discard();
    return 0;
  }
  if (rscIdent_) storage_->SetRscIdent(rscIdent_);
  storage_->SetAutoObjectGUID(from->GetAutoObjectGUID());
  if (!storage_->IsHidePassport())
    storage_->SetLocalTransformationParm(from->GetLocalTransformationType(), &from->GetLocalTransformationParm());
  storage_->IsDirty(1);
  TakeNullPoint();
  SetDataProjection();
  if (storage_->IsSitXActive()) Save(1);
  return OpenList(1);
}

}  // namespace kst
