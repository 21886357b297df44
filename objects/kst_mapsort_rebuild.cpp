// Sorting by rebuilding: a new map is made in a sort folder beside the map,
// every object committed into it in drawing order through an object
// handle, and the new map then either left there for the caller or put in
// the map's place. The map is replaced only once the new map is complete
// and reopens with every object; until the replacement has succeeded a copy
// of the old map is kept in a backup folder, and a replacement that fails
// puts the old map back.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "foundation/kst_catalogue.h"
#include "foundation/kst_findfile.h"
#include "foundation/kst_messages.h"
#include "objects/kst_mapsort.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "platform/kst_window.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_mapsort_order.h"
#include "vectormap/kst_showindex.h"
#include "vectormap/kst_vectorfile.h"

namespace kst {
namespace {

constexpr int kErrRegister = 60003, kErrWrite = 60004, kErrClassifier = 60040, kErrCreate = 60011,
              kErrCancel = 60106;

std::u16string WithSeparator(std::u16string folder) {
  if (!folder.empty() && folder.back() != u'/' && folder.back() != u'\\') folder += u'/';
  return folder;
}

// A work folder's name after a unique temporary file made in the map's
// folder (the file itself is deleted), else the fallback name.
std::u16string WorkFolderName(const std::u16string& mapFolder, const char16_t* prefix, const char16_t* fallback) {
  std::u16string name = CreateTempFileName(mapFolder, prefix, u"");
  if (name.empty()) return mapFolder + fallback + u"_";
  DeleteFile(name);
  return name + u"_";
}

std::u16string ReplaceExtension(const std::u16string& file, const char16_t* extension) {
  const size_t dot = file.find_last_of(u'.');
  const size_t slash = file.find_last_of(u"/\\");
  const std::u16string stem = dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash)
                                  ? file.substr(0, dot)
                                  : file;
  return stem + extension;
}

struct PrecisionChoice {
  int capability;
  const char16_t* english;
  const char16_t* russian;
};

PrecisionChoice ChoosePrecision(int mode) {
  if (mode & 0x10) return {-2, u"Map precision - sm", u"Точность координат - сантиметры"};
  if (mode & 0x20) return {-3, u"Map precision - mm", u"Точность координат - миллиметры"};
  if (mode & 0x40)
    return {-7, u"Map precision - max, format - radians", u"Точность координат - максимальная, формат - радианы"};
  if (mode & 0x08)
    return {20000, u"Map precision - normal, format - discrets", u"Точность координат - нормальная, формат - дискреты"};
  return {-1, u"Map precision - max", u"Точность координат - максимальная"};
}

// One rebuild: the map, the new map in its sort folder and the run's state.
class Rebuild {
 public:
  Rebuild(TMap* map, const MapSortRequest& request) : map_(map), r_(request), report_(request) {}
  int Run();

 private:
  // Ends a run that fails or is cancelled before the map is touched: the
  // new map and the sort folder go.
  int Discard(int code, const std::u16string& message, const char16_t* english, const char16_t* russian);
  int Cancel() { return Discard(kErrCancel, newName_, u"User break map sorting", u"Пользователь прервал работу процедуры сортировки"); }
  // Sorts sheet s into the new map: 1 done, 0 failed (error set), -1 cancelled.
  int SortSheet(int s, int sheets);
  // Commits record i of sheet s into the new map: false when it was not
  // written.
  bool MoveObject(int s, int i, TShowIndexTable& index);
  // Puts the complete new map in the map's place. 1, or 0 with the map as
  // it was (or, when even that failed, the backup folder kept).
  int Replace();
  bool NewMapIsWhole();
  void RemoveSortFolder();

  TMap* map_;
  const MapSortRequest& r_;
  SortReporter report_;
  TMap newMap_;
  std::u16string mapName_, sortFolder_, newName_;
  std::array<uint8_t, 256> layers_{};
  std::vector<char> formula_;
  std::vector<int> expected_;  // objects written per sheet
  int skipped_ = 0;            // objects that could not be written
  bool skip_ = false;
  bool cancelled_ = false;
  std::u16string password_;
  const char16_t* openPassword_ = nullptr;
  int openPasswordLength_ = 0;
};

int Rebuild::Discard(int code, const std::u16string& message, const char16_t* english, const char16_t* russian) {
  newMap_.CloseData();
  RemoveSortFolder();
  if (english) WriteSortLog(map_, english, russian);
  SetSortError(r_, code, message);
  return 0;
}

void Rebuild::RemoveSortFolder() {
  if (sortFolder_.empty()) return;
  TFindData find;
  find.DeleteFolder(sortFolder_.c_str(), 1);
}

int Rebuild::Run() {
  TMapRsc* rsc = map_->GetResource();
  if (!rsc || !rsc->IsActive()) {
    SetSortError(r_, kErrClassifier, u"rscfile");
    return 0;
  }
  if (map_->GetServerHandle()) {
    if (MessageEnableValue()) ShowMessageBox(NoticeWindow(), _alltext2(172), _alltext2(171), 0x2010);
    SetSortError(r_, kErrClassifier, u"map isn't local");
    return 0;
  }
  const std::u16string mapName = mapName_ = map_->GetMapName();
  const std::u16string mapFolder = WithSeparator(std::u16string(FolderOf(mapName)));
  const std::u16string sortFolder = WorkFolderName(mapFolder, u"SRT", u"SORT.TEMP");
  TMapRegister reg;
  if (!map_->ListToRegister(&reg, 1)) {
    map_->ErrorMessage(kErrRegister, mapName.c_str());
    SetSortError(r_, kErrRegister, mapName);
    return 0;
  }
  DATUMPARAM datum = *map_->GetMapDatum();
  ELLIPSOIDPARAM ellipsoid = *map_->GetEllipsoidParameters();
  if (!CreateFolder(sortFolder)) {
    map_->ErrorMessage(kErrCreate, sortFolder.c_str());
    SetSortError(r_, kErrCreate, sortFolder);
    return 0;
  }
  sortFolder_ = WithSeparator(sortFolder);
  const int sheets = map_->Count();
  std::u16string file(NameOf(mapName));
  skip_ = (r_.mode & 0x01) != 0;
  const bool sitx = map_->IsSitX() != 0;
  if (sheets == 1 && r_.format == -1) {
    file = ReplaceExtension(file, u".sit");
    skip_ = skip_ && !sitx;
  } else if (sheets == 1 && r_.format == 1) {
    file = ReplaceExtension(file, u".sitx");
    skip_ = skip_ && sitx;
  } else if (sheets == 1) {
    if (r_.passwordMode == 1) skip_ = false;
    if (r_.passwordMode == -1 && map_->IsDataCoded()) skip_ = false;
  }
  newName_ = sortFolder_ + file;
  WriteSortLog(map_, u"Map sorting begin", u"Начало сортировки карты");

  const PrecisionChoice precision = ChoosePrecision(r_.mode);
  WriteSortLog(map_, precision.english, precision.russian);
  if (precision.capability == 20000) {
    if (reg.DeviceCapability < 0) skip_ = false;
    reg.RealPlace = 0;
  } else if (reg.DeviceCapability != precision.capability) {
    skip_ = false;
  }
  reg.DeviceCapability = precision.capability;

  char16_t rscName[260] = {};
  map_->GetRscFileName(rscName, int(sizeof(rscName)));
  int passwordLength = 0;
  TMapStorage* keySource = nullptr;
  if (r_.passwordMode == 1 && r_.password) {
    password_ = r_.password;
    passwordLength = int((password_.size() + 1) * 2);
  } else if (r_.passwordMode != -1) {
    if (r_.password) password_ = r_.password;
    keySource = map_->GetStorage();
  }
  const char16_t* password = password_.empty() ? nullptr : password_.c_str();
  if (r_.format == -1) {
    reg.RealPlace = reg.RealPlace > 0 ? 1 : -1;
    password = nullptr;
    passwordLength = 0;
    keySource = nullptr;
  }
  openPassword_ = passwordLength ? password : nullptr;
  openPasswordLength_ = passwordLength;
  if (!newMap_.CreateData(newName_.c_str(), rscName, &reg, &datum, &ellipsoid, password, passwordLength,
                          keySource))
    return Discard(kErrCreate, newName_, u"Temp map create failure! Process is closed",
                   u"Ошибка при создании временной карты для сортировки");
  CopySortText(r_.resultName, r_.resultSize, newName_);

  // A sorted one-sheet map needs no rebuild; a caller who asked for a copy
  // gets one, carried over unchanged below.
  if (sheets == 1 && skip_ && map_->IsListSorted(1) && !r_.resultName) {
    WriteSortLog(map_, u"Map is already sorted, process skipped", u"Карта уже отсортирована, процедура не выполняется");
    newMap_.CloseData();
    RemoveSortFolder();
    report_.Send(kSortSheet, sheets, sheets);
    WriteSortLog(map_, u"Map sorting end", u"Окончание сортировки карты");
    return 1;
  }

  layers_ = SortLayerSequence(rsc);
  formula_ = SortFormulaKinds(rsc);
  if (map_->CreateAction(kSortAction)) map_->CommitAction(0, nullptr);
  expected_.assign(size_t(sheets) + 1, 0);

  for (int s = 1; s <= sheets; ++s) {
    const int done = SortSheet(s, sheets);
    if (done < 0) return Cancel();
    if (done == 0) return 0;
  }
  if (skipped_)
    return Discard(kErrWrite, newName_, u"Map sorting end with error", u"Аварийное окончание сортировки карты");

  if (TMapStorage* storage = newMap_.GetStorage()) {
    storage->IsOrder(0);
    storage->MapState(map_->UpdateMode());
  }
  newMap_.Save(1);
  if (!NewMapIsWhole())
    return Discard(kErrWrite, newName_, u"Map sorting end with error", u"Аварийное окончание сортировки карты");

  if (r_.resultName) {
    report_.Send(kSortSheet, sheets, sheets);
    WriteSortLog(map_, u"Map sorting end", u"Окончание сортировки карты");
    return 1;
  }
  if (!Replace()) return 0;
  report_.Send(kSortSheet, sheets, sheets);
  WriteSortLog(map_, u"Map sorting end", u"Окончание сортировки карты");
  return 1;
}

int Rebuild::SortSheet(int s, int sheets) {
  if (s > 1) {
    newMap_.CloseList(s - 1);
    map_->CloseList(s - 1);
  }
  if (report_.Cancels(kSortSheet, sheets, s - 1)) return -1;
  if (!map_->IsOpenList(s)) {
    // A map rebuilt without a sheet it cannot read would lose that sheet:
    // the rebuild ends and the map stays as it is.
    if (report_.Cancels(kSortSheetError, sheets, s)) return -1;
    Discard(kErrRegister, mapName_, u"Map sorting end with error", u"Аварийное окончание сортировки карты");
    return 0;
  }
  if (s > 1) {
    TMapRegister reg;
    const int made = map_->ListToRegister(&reg, &reg.List, &reg.Names, s) ? newMap_.CreateList(&reg.List, &reg.Names, 1) : 0;
    if (made <= 0) {
      const char* base = newMap_.NameHDR(s);
      Discard(kErrCreate, base && *base ? AnsiToUtf16(base) : newName_, nullptr, nullptr);
      return 0;
    }
    if (SHEETDESC* desc = map_->GetListDesc(s)) newMap_.SaveSheetMode(s, desc->ChangeCounter);
  }
  char16_t sin[1024] = {};
  TShowIndexTable index;
  if (TMapStorage* storage = newMap_.GetStorage()) {
    storage->GetSinName(s, sin, int(sizeof(sin)));
    index.Create(sin);
  }
  const int records = map_->GetObjectCount(s);
  if ((skip_ && map_->IsListSorted(s)) || records == 0) {
    if (!newMap_.IsSitX()) {
      index.Close();
      newMap_.CloseList(s);
      if (!map_->CopyList(s, sortFolder_.c_str(), 1, 0)) {
        // Replacing the map with this sheet missing would lose its objects.
        Discard(kErrWrite, newName_, u"Map sorting end with error", u"Аварийное окончание сортировки карты");
        return 0;
      }
    }
    newMap_.SetListSorted(s, 1);
    expected_[size_t(s)] = -1;
    return 1;
  }
  newMap_.SetLoadState(-1);
  const SortSheetOrder order = BuildSortOrder(
      records, [&](int i) { return reinterpret_cast<const HEADRECORD*>(map_->GetHead(i, s)); }, layers_,
      (r_.mode & 0x02) != 0);
  for (size_t k = 0; k < order.badLocal.size(); ++k)
    if (report_.HasCall() && report_.Cancels(kSortSheetError, sheets, s)) return -1;
    else if (!report_.HasCall()) report_.Send(kSortSheetError, sheets, s);
  SortProgress progress(records);
  int handled = 0;
  for (int i : order.records) {
    if (cancelled_) return -1;
    if (MoveObject(s, i, index)) ++expected_[size_t(s)];
    const int percent = progress.Step(++handled);
    if (percent >= 0 && report_.Cancels(kSortPercent, percent, s)) return -1;
  }
  if (cancelled_) return -1;
  newMap_.SetLoadState(0);
  index.Close();
  newMap_.SetListSorted(s, 1);
  newMap_.SaveSheetMode(s, map_->UpdateSheetMode(s));
  if (report_.Cancels(kSortPercent, 100, s) && s < sheets) return -1;
  return 1;
}

bool Rebuild::MoveObject(int s, int i, TShowIndexTable& index) {
  char* stored = map_->GetHead(i, s);
  if (!stored) return false;
  HEADRECORD head;
  std::memcpy(&head, stored, sizeof(head));
  const char* metric = map_->GetData(stored, s);
  char* semantics = map_->GetSemn(stored, s);
  char* graphics = head.Graphic ? map_->GetDraw(stored, s) : nullptr;
  TMapRsc* rsc = map_->GetResource();
  if (head.Code && rsc)
    head.State = uint16_t((head.State & ~kStatePress) | ((rsc->GetObjPress(head.Code) & 1) ? kStatePress : 0));
  TDataEdit edit;
  SortMetricRepair repair;
  if (!RepairSortMetric(metric, head, false, edit, repair)) {
    map_->WriteToLog(s, head.Key, 1);
    ++skipped_;
    return false;
  }
  if (repair.cut || repair.replaced) map_->WriteToLog(s, head.Key, 1);

  TObjectInfo object;
  object.Object(map_, TObjectDesc(reinterpret_cast<FVSPR*>(&head)), edit.Data(),
                TObjectSemn(reinterpret_cast<SEMANTIC*>(semantics)), s, i,
                TObjectDraw(graphics));
  const uint32_t key = head.Key;
  object.ChangeMap(&newMap_, s);
  object.Desc().Key(key);
  if (head.Code < formula_.size() && formula_[head.Code]) object.UpdateSemanticByFormula(0);
  const int number = object.Commit(1);
  if (number > 0) {
    index.SetIndex(object.Head(), number);
    return true;
  }
  map_->WriteToLog(s, key, 3);
  ++skipped_;
  if (!SortWriteErrorContinues()) {
    if (r_.window) SendMessageTo(r_.window, kSortSheetError, WPARAM(map_->Count()), LPARAM(s));
    cancelled_ = true;
  }
  return false;
}

bool Rebuild::NewMapIsWhole() {
  newMap_.CloseData();
  TMap check;
  if (!check.OpenData(newName_.c_str(), 0x80000000u, openPassword_, openPasswordLength_)) return false;
  for (int s = 1; s < int(expected_.size()); ++s) {
    if (!check.OpenList(s)) return false;
    if (expected_[size_t(s)] >= 0 && check.GetObjectCount(s) != expected_[size_t(s)]) return false;
  }
  return true;
}

int Rebuild::Replace() {
  const std::u16string mapName = map_->GetMapName();
  const std::u16string mapFolder = WithSeparator(std::u16string(FolderOf(mapName)));
  map_->AdjustData();
  map_->Save(1);
  const std::u16string backupName = WorkFolderName(mapFolder, u"SORTCOPY", u"SORT.COPY");
  const std::u16string backup = WithSeparator(backupName);
  const std::vector<std::u16string> oldFiles = map_->GetStorage() ? map_->GetStorage()->MapFileNames()
                                                                   : std::vector<std::u16string>();
  // The backup, a copy of the map under its own name, is made before
  // anything of the map changes: without it the map is not replaced.
  std::vector<std::u16string> saved;
  for (const std::u16string& f : oldFiles)
    if (FileExists(f)) saved.push_back(f);
  int copyError = 0;
  const bool backedUp = CreateFolder(backupName) &&
                        map_->CopyMap((backup + std::u16string(NameOf(mapName))).c_str(), 0, &copyError);
  if (!backedUp) {
    map_->ErrorMessage(kErrCreate, backupName.c_str());
    TFindData find;
    find.DeleteFolder(backup.c_str(), 1);
    return Discard(kErrCreate, backupName, u"Map sorting end with error", u"Аварийное окончание сортировки карты");
  }

  // The new map's files (not its copy of the classifier) in the sort folder.
  std::vector<std::u16string> newFiles;
  {
    TMap probe;
    if (probe.OpenData(newName_.c_str(), 0x80000000u, openPassword_, openPasswordLength_) && probe.GetStorage())
      newFiles = probe.GetStorage()->MapFileNames();
  }
  const std::u16string finalName = mapFolder + std::u16string(NameOf(newName_));
  const TMapColors colors = map_->GetMapColors();
  map_->CloseData();

  std::vector<std::u16string> moved;
  // Old files that the new map replaced or that were deleted.
  std::vector<bool> changed(saved.size(), false);
  auto isSaved = [&](const std::u16string& file) {
    for (size_t i = 0; i < saved.size(); ++i)
      if (SameNameNoCase(saved[i], file)) return static_cast<int>(i);
    return -1;
  };
  bool ok = !newFiles.empty();
  for (const std::u16string& f : newFiles) {
    if (!ok) break;
    if (!FileExists(f)) continue;
    const std::u16string to = mapFolder + std::u16string(NameOf(f));
    if (MoveFile(f, to, kMoveReplaceExisting | kMoveCopyAllowed)) {
      moved.push_back(to);
      if (const int i = isSaved(to); i >= 0) changed[size_t(i)] = true;
    } else {
      ok = false;
    }
  }
  if (ok) {
    // Files of the old map that the new one does not have (a change of
    // format) go once the new map is in place.
    for (size_t i = 0; i < saved.size(); ++i)
      if (!changed[i] && DeleteFile(saved[i])) changed[i] = true;
  }
  if (!ok || !map_->OpenData(finalName.c_str(), 0, openPassword_, openPasswordLength_)) {
    // Put the old map back from the backup: each old file that changed gets
    // its copy moved back over it. The backup lies in the map's folder, so
    // the moves are renames that need no room on the disk and leave a file
    // as it was when they fail; the backup folder stays while any copy is
    // still in it. Files that only the new map had go.
    bool restored = true;
    for (size_t i = 0; i < saved.size(); ++i)
      if (changed[i])
        restored = MoveFile(backup + std::u16string(NameOf(saved[i])), saved[i],
                            kMoveReplaceExisting | kMoveCopyAllowed) &&
                   restored;
    for (const std::u16string& m : moved)
      if (isSaved(m) < 0) DeleteFile(m);
    map_->OpenData(mapName.c_str(), 0);
    if (restored) {
      TFindData find;
      find.DeleteFolder(backup.c_str(), 1);
    }
    return Discard(kErrWrite, newName_, u"Map sorting end with error", u"Аварийное окончание сортировки карты");
  }
  map_->GetMapColors() = colors;
  RemoveSortFolder();
  TFindData find;
  find.DeleteFolder(backup.c_str(), 1);
  return 1;
}

}  // namespace

int SortMapByRebuilding(TMap* map, const MapSortRequest& request) {
  if (!map) return 0;
  Rebuild rebuild(map, request);
  return rebuild.Run();
}

}  // namespace kst
