// Whole-map file operations: copying or moving a map to another passport
// name, saving a server map as local files, deleting a map or a sheet, and
// dropping unsaved passport changes.
//
// Copies never cut what exists: every new file is written whole under a
// temporary name beside its target and renamed into place only after all
// of them were written, the passport last, and a rename that fails puts
// back the files renamed before it, so that either the old files or the
// complete new map are found at the target. A move removes its source only
// after the copy is in place.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "foundation/kst_catalogue.h"
#include "foundation/kst_messages.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "platform/kst_window.h"
#include "vectormap/kst_filecopy.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_map_copy.h"

namespace kst {
namespace {

constexpr UINT kMessageStage = 0x593;
constexpr UINT kMessagePercent = 0x590;
constexpr int kChunk = 0x40000;

std::u16string NamePart(std::u16string_view path) {
  path = NameOf(path);
  const size_t dot = path.rfind(u'.');
  return std::u16string(dot == std::u16string_view::npos ? path : path.substr(0, dot));
}

std::u16string Extension(std::u16string_view path) {
  path = NameOf(path);
  const size_t dot = path.rfind(u'.');
  return dot == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(dot));
}

std::u16string Field(const char* field) { return AnsiToUtf16(std::string_view(field, strnlen(field, 264))); }

void PutField(char* field, const std::u16string& name) {
  std::memset(field, 0, 264);
  const std::string text = Utf16ToAnsi(name);
  std::memcpy(field, text.data(), std::min<size_t>(text.size(), 263));
}

bool ReadWholeFile(const std::u16string& name, std::vector<uint8_t>* bytes) {
  HANDLE in = OpenFile(name, kAccessRead, kShareReadWrite, kOpenExisting);
  if (!in) return false;
  const int64_t size = FileSize(in);
  bool ok = size >= 0;
  if (ok) {
    bytes->resize(static_cast<size_t>(size));
    size_t got = 0;
    ok = ReadFileAt(in, 0, bytes->data(), bytes->size(), &got) && got == bytes->size();
  }
  CloseFile(in);
  return ok;
}

// One file of a copy: where it comes from and where it goes; required
// files make the copy fail when missing.
struct CopyItem {
  std::u16string from, to;
  bool required = false;
};

// The plan of a map copy: the sheet files, the companions and the
// passport with the sheet records it must carry.
struct CopyPlan {
  std::vector<CopyItem> files;
  std::vector<uint8_t> passport;
};

// Renames the sheet files of a copy in the map's own folder after the new
// passport: sheet 1 takes its base name, further sheets the base name and
// their number. The records in the passport image are changed to match.
std::vector<SHEETDESC> RenamedRecords(TMapStorage* s, const std::u16string& base, std::vector<uint8_t>* passport) {
  std::vector<SHEETDESC> records;
  const PASSPORTHEAD& head = s->Head();
  for (int sheet = 1; sheet <= s->Count(); ++sheet) {
    SHEETDESC d = *s->GetListDesc(sheet);
    const std::u16string own = sheet == 1 ? base : base + u"_" + Utf8ToUtf16(std::to_string(sheet));
    char* fields[] = {d.HeadFile, d.MetricFile, d.SemanticsFile, d.GraphicsFile};
    const size_t offsets[] = {offsetof(SHEETDESC, HeadFile), offsetof(SHEETDESC, MetricFile),
                              offsetof(SHEETDESC, SemanticsFile), offsetof(SHEETDESC, GraphicsFile)};
    const size_t record = static_cast<size_t>(head.SheetOffset) + static_cast<size_t>(sheet - 1) * kSheetRecordSize;
    for (int i = 0; i < 4; ++i) {
      if (!fields[i][0]) continue;
      PutField(fields[i], own + Extension(Field(fields[i])));
      if (record + offsets[i] + 264 <= passport->size()) std::memcpy(passport->data() + record + offsets[i], fields[i], 264);
    }
    // The file name kept in the sheet-names record follows the head file.
    const size_t item = static_cast<size_t>(head.NamesOffset) + kSheetNamesFront +
                        static_cast<size_t>(sheet - 1) * kSheetNamesItem + offsetof(SHEETNAMEITEM, FileName);
    if (head.NamesOffset && item + 232 * 2 <= passport->size()) {
      char16_t wide[232] = {};
      const std::u16string bare = NamePart(Field(d.HeadFile));
      std::memcpy(wide, bare.data(), std::min<size_t>(bare.size(), 231) * 2);
      std::memcpy(passport->data() + item, wide, sizeof wide);
    }
    records.push_back(d);
  }
  return records;
}

// Adds the sheet files of every sheet: the names the copy will look for,
// by the rule its own storage follows.
void PlanSheets(TMapStorage* s, const std::u16string& target, const std::vector<SHEETDESC>& records, CopyPlan* plan) {
  SheetNameRule rule = s->NameRule();
  rule.passport = target;
  rule.local = true;
  rule.sitx = false;
  rule.separate = SeparateSheetNames(rule, records.empty() ? nullptr : &records[0]);
  for (int sheet = 1; sheet <= s->Count(); ++sheet) {
    const std::vector<std::u16string> from = s->SheetFileNames(sheet);
    if (from.size() < 6) {
      plan->files.push_back({std::u16string(), std::u16string(), true});
      continue;
    }
    // Heads last within a sheet: a sheet is found only with its heads.
    for (int which : {1, 2, 3, 4, 5, 0}) {
      const std::u16string to = SheetFileNameFor(rule, records[static_cast<size_t>(sheet - 1)], sheet, which);
      plan->files.push_back({from[static_cast<size_t>(which)], to, which <= 1});
    }
  }
}

bool Collides(const CopyPlan& plan, const std::vector<std::u16string>& own) {
  for (const CopyItem& item : plan.files)
    for (const std::u16string& file : own)
      if (!item.to.empty() && SameNameNoCase(item.to, file)) return true;
  return false;
}

// Stages the target with what the reader gives from position 0 on, in
// pieces of the buffer's size, until it gives nothing. 0, 60011 (target not
// created) or 60004 (a write failed); copied receives the bytes.
template <typename Reader>
int StageFromReader(StagedFiles& staged, const std::u16string& to, char* buffer, int size, Reader read,
                    int64_t* copied) {
  *copied = 0;
  HANDLE out = OpenFile(staged.Stage(to), kAccessReadWrite, 0, kCreateAlways);
  if (!out) return 60011;
  int code = 0;
  for (;;) {
    const int got = read(*copied, buffer, size);
    if (got <= 0) break;
    size_t put = 0;
    if (!WriteFile(out, buffer, static_cast<size_t>(got), &put) || put != static_cast<size_t>(got)) {
      code = 60004;
      break;
    }
    *copied += got;
  }
  if (code == 0 && !FlushFile(out)) code = 60004;
  CloseFile(out);
  return code;
}

void SendProgress(HWND window, UINT message, int wParam, const void* lParam = nullptr) {
  if (window) SendMessageTo(window, message, static_cast<WPARAM>(wParam), reinterpret_cast<LPARAM>(lParam));
}

}  // namespace

int TMap::CopyMap(const char16_t* name, int move, int* error) {
  auto fail = [&](int code) {
    if (error) *error = code;
    Error(code);
    return 0;
  };
  if (!name || !*name) return fail(60040);
  if (!storage_ || !storage_->IsActive()) return fail(60040);
  if (!storage_->IsMapLocal()) return SaveMapAs(name, error);
  if (error) *error = 0;
  const std::u16string target(name);
  const std::u16string source(storage_->GetFileName());
  if (SameNameNoCase(target, source)) return 1;
  // The copy takes the passport as it stands in memory.
  if (storage_->IsEdit() && storage_->IsDirty() && !storage_->IsTempMap()) storage_->Save(0);
  const std::u16string oldFolder(FolderOf(source));
  const std::u16string newFolder(FolderOf(target));
  const bool sameFolder = oldFolder.size() == newFolder.size() && SameNameNoCase(oldFolder, newFolder);
  if (!newFolder.empty() && !FolderExists(newFolder) && !CreateFolders(newFolder)) {
    storage_->ErrorMessage(60011, newFolder.c_str());
    return fail(60011);
  }

  CopyPlan plan;
  const bool single = storage_->IsSitXActive() != 0;
  // A single file holds the whole map and is copied block by block; a
  // passport is small and may need its sheet records changed.
  if (!single && !ReadWholeFile(source, &plan.passport)) return fail(FileExists(source) ? 60004 : 60007);
  if (single && !FileExists(source)) return fail(60007);
  std::vector<std::u16string> own = storage_->MapFileNames();
  char16_t rscName[1024] = {};
  std::u16string rscFrom, rscTo;
  if (GetRscFileName(rscName, sizeof rscName) && rscName[0]) {
    rscFrom = oldFolder + std::u16string(NameOf(rscName));
    rscTo = newFolder + std::u16string(NameOf(rscName));
    own.push_back(rscFrom);
  }
  const std::u16string ompFrom = oldFolder + NamePart(source) + u".omp";
  const std::u16string ompTo = newFolder + NamePart(target) + u".omp";
  own.push_back(ompFrom);
  if (!single) {
    if (sameFolder) {
      // A copy beside the map gets sheet files of its own, under names no
      // file of the map has.
      const std::vector<uint8_t> original = plan.passport;
      std::u16string base = NamePart(target);
      for (int attempt = 1;; ++attempt) {
        plan.files.clear();
        plan.passport = original;
        const std::vector<SHEETDESC> records = RenamedRecords(storage_, base, &plan.passport);
        PlanSheets(storage_, target, records, &plan);
        if (!Collides(plan, own) || attempt > 99) break;
        base = NamePart(target) + u"_copy" + Utf8ToUtf16(std::to_string(attempt));
      }
    } else {
      std::vector<SHEETDESC> records;
      for (int sheet = 1; sheet <= storage_->Count(); ++sheet) records.push_back(*storage_->GetListDesc(sheet));
      PlanSheets(storage_, target, records, &plan);
    }
  }
  const int count = storage_->Count();
  const HWND window = count >= 2 && !single ? NoticeWindow() : 0;
  if (window) {
    std::u16string stage = std::u16string(_alltext(168)) + target;
    stage.resize(std::min<size_t>(stage.size(), 1023));
    SendProgress(window, kMessageStage, -1, stage.c_str());
  }

  StagedFiles files;
  int code = 0;
  const size_t perSheet = count > 0 && !plan.files.empty() ? plan.files.size() / static_cast<size_t>(count) : 0;
  for (size_t i = 0; i < plan.files.size() && code == 0; ++i) {
    const CopyItem& item = plan.files[i];
    if (item.from.empty()) {
      code = 60005;
      break;
    }
    const int sheet = perSheet ? static_cast<int>(i / perSheet) + 1 : 0;
    // A sheet's buffered vector records reach its file when it closes.
    if (perSheet && i % perSheet == 0) storage_->CloseList(sheet);
    if (!FileExists(item.from)) {
      if (item.required) code = 60007;
      continue;
    }
    if (!files.Copy(item.from, item.to)) code = 60004;
    if (window && perSheet && (i + 1) % perSheet == 0) SendProgress(window, kMessagePercent, 100 * sheet / count);
  }
  // The classifier must come along unless the target folder has one. It is
  // placed on its own: a classifier at the target that cannot be replaced
  // (another map holds it open) stays, and the map is copied without it.
  StagedFiles classifier;
  bool rscCopied = false;
  if (code == 0 && !rscFrom.empty() && !SameNameNoCase(rscFrom, rscTo) && FileExists(rscFrom)) {
    rscCopied = classifier.Copy(rscFrom, rscTo);
    if (!rscCopied && !FileExists(rscTo)) code = 60004;
  }
  bool ompCopied = false;
  if (code == 0 && FileExists(ompFrom) && !SameNameNoCase(ompFrom, ompTo)) {
    // Best effort: a companion that cannot be copied stays behind.
    ompCopied = files.Copy(ompFrom, ompTo);
  }
  // The passport goes into place last, with the rest or not at all.
  if (code == 0 && !(single ? files.Copy(source, target)
                            : files.Write(target, plan.passport.data(), plan.passport.size())))
    code = 60004;
  if (window) SendProgress(window, kMessagePercent, -2);
  if (code != 0) return fail(code);
  const bool rscPlaced = rscCopied && classifier.Place();
  if (rscCopied && !rscPlaced && !FileExists(rscTo)) return fail(60004);
  if (!files.Place()) return fail(60004);  // the classifier placed is put back too
  files.Keep();
  classifier.Keep();
  if (move) {
    // The map now lives under the new name: the old passport and what
    // went with it are removed.
    CloseData();
    DeleteFile(source);
    if (ompCopied) DeleteFile(ompFrom);
    if (rscPlaced) DeleteFile(rscFrom);
  }
  return 1;
}

int TMap::SaveListAs(const char16_t* name, int sheet, char* buffer, int size, int* error) {
  auto fail = [&](int code) {
    if (error) *error = code;
    Error(code);
    return 0;
  };
  if (!name || !storage_ || sheet < 1 || sheet > storage_->Count() || !storage_->GetListDesc(sheet) || !buffer ||
      size <= 0)
    return fail(60040);
  const SHEETDESC* d = storage_->GetListDesc(sheet);
  const std::u16string folder(FolderOf(name));
  StagedFiles files;
  int (TMapStorage::*const names[])(int, char16_t*, int) = {&TMapStorage::GetHeadName, &TMapStorage::GetDataName,
                                                            &TMapStorage::GetSemnName, &TMapStorage::GetDrawName};
  int (TMapStorage::*const reads[])(int, int64_t, void*, int) = {&TMapStorage::ReadDescBuffer, &TMapStorage::ReadData,
                                                                 &TMapStorage::ReadSemn, &TMapStorage::ReadDraw};
  for (int i = 0; i < 4; ++i) {
    if (i == 2 && !(d->FileFlags & kSheetSemantics)) continue;
    if (i == 3 && !(d->FileFlags & kSheetGraphics)) continue;
    char16_t file[1024] = {};
    if (!(storage_->*names[i])(sheet, file, sizeof file) || !file[0]) return fail(60005);
    int64_t copied = 0;
    const int code = StageFromReader(
        files, folder + std::u16string(NameOf(file)), buffer, size,
        [&](int64_t at, void* to, int length) { return (storage_->*reads[i])(sheet, at, to, length); }, &copied);
    if (code != 0) return fail(code);
    if (copied == 0 && i >= 2) return fail(60004);
  }
  if (!files.Commit()) return fail(60004);
  return 1;
}

int TMap::SaveMapAs(const char16_t* name, int* error) {
  auto fail = [&](int code) {
    if (error) *error = code;
    Error(code);
    return 0;
  };
  if (!name || !*name || !storage_ || !storage_->IsActive() || storage_->Count() < 1) return fail(60040);
  if (storage_->IsMapLocal()) return CopyMap(name, 0, error);
  const std::u16string target(name);
  // A folder alone names no passport.
  if (IsPathSeparator(target.back())) return fail(60011);
  std::vector<char> buffer;
  try {
    buffer.resize(kChunk);
  } catch (const std::bad_alloc&) {
    return fail(60001);
  }
  // Reads a whole server file through the reader into a staged file; an
  // empty transfer fails.
  auto transfer = [&](StagedFiles& staged, const std::u16string& to, auto read) {
    int64_t copied = 0;
    const int code = StageFromReader(staged, to, buffer.data(), kChunk, read, &copied);
    return code == 0 && copied == 0 ? 60004 : code;
  };
  TMapStorage* s = storage_;
  StagedFiles passport;
  const bool sitx = s->IsSitXActive();
  int code = transfer(passport, target, [&](int64_t at, void* to, int length) {
    return sitx ? s->ReadSitx(at, to, length) : s->ReadPaspBytes(at, to, length);
  });
  if (code != 0) return fail(code);
  char16_t rsc[1024] = {};
  if (GetRscFileName(rsc, sizeof rsc) && rsc[0]) {
    const std::u16string to = std::u16string(FolderOf(target)) + NamePart(rsc) + u".rsc";
    // The classifier is best effort: its failure is recorded only.
    StagedFiles classifier;
    const int rscCode =
        transfer(classifier, to, [&](int64_t at, void* out, int length) { return s->ReadRsc(at, out, length); });
    if (rscCode != 0 || !classifier.Commit()) {
      if (error) *error = 60004;
      Error(60004);
    }
  }
  if (!sitx) {
    for (int sheet = 1; sheet <= s->Count(); ++sheet)
      if (!SaveListAs(name, sheet, buffer.data(), kChunk, error)) return 0;
  }
  if (!passport.Commit()) return fail(60004);
  return 1;
}

namespace {

// Deletes a sheet's files and removes it from the passport, whichever way
// the map was opened: 1, or the result of saving; 0 for a wrong sheet or a
// single-file map.
int RemoveList(TMap& map, int sheet, int save) {
  TMapStorage* storage = map.GetMapStorage();
  if (!storage || storage->IsSitXActive() || sheet < 1 || sheet > storage->Count() || !storage->GetListDesc(sheet))
    return 0;
  storage->CloseList(sheet);
  std::u16string line = _alltext(171);
  const size_t mark = line.find(u"%i");
  if (mark != std::u16string::npos) line.replace(mark, 2, Utf8ToUtf16(std::to_string(sheet)));
  storage->WriteToLog(line.c_str(), 0);
  storage->DeleteBackFiles(sheet);
  if (!storage->IsMapLocal()) return 1;
  const std::vector<std::u16string> files = storage->SheetFileNames(sheet);
  for (const std::u16string& file : files) DeleteFile(file);
  storage->DeleteList(sheet);
  storage->IsDirty(1);
  map.CreateMapBorder(0);
  return save ? map.Save(1) : 1;
}

}  // namespace

int TMap::DeleteList(int sheet, int save) {
  // The passport of a map that cannot be written would keep the sheet, so
  // its files stay too: refused before any is touched.
  return IsWrite() ? RemoveList(*this, sheet, save) : 0;
}

int TMap::DeleteMap(int deleteRsc) {
  if (!storage_ || !storage_->IsActive()) return 0;
  storage_->WriteToLog(_alltext(167), 0);
  // The whole map goes, whichever way it was opened, as its passport does.
  if (!storage_->IsSitXActive())
    for (int sheet = storage_->Count(); sheet >= 1; --sheet) RemoveList(*this, sheet, 0);
  storage_->DeleteServiceFiles(nullptr);
  char16_t rsc[1024] = {};
  if (deleteRsc) GetRscFileName(rsc, sizeof rsc);
  const std::u16string passport(storage_->GetFileName());
  const bool ownFolder = removeFolder_ != 0;
  const std::u16string folder = folder_;
  // The passport goes as it is: nothing of the deletion is saved into it.
  storage_->IsDirty(0);
  removeFolder_ = 0;
  CloseData();
  DeleteFile(passport);
  if (deleteRsc && rsc[0]) DeleteFile(rsc);
  if (ownFolder && !folder.empty()) RemoveFolder(folder);
  return 1;
}

int TMap::Revert() {
  if (!storage_ || !storage_->IsActive() || linked_) return 0;
  storage_->CloseList(-1);
  storage_->IsDirty(0);
  return OpenMap(nullptr, storage_->AccessMode(), nullptr, 0, 0);
}

}  // namespace kst

namespace kst {

int CopyMapByName(const char16_t* source, const char16_t* target, int mode, int* error) {
  if (!source || !target) return 0;
  if (SameNameNoCase(std::u16string_view(source), std::u16string_view(target))) return 1;
  TMap map;
  if (!map.OpenData(source, kStorageRead)) {
    if (error) *error = 60006;
    return 0;
  }
  return map.CopyMap(target, mode, error);
}

int CopyMapByAnsiName(const char* source, const char* target) {
  if (!source || !target) return 0;
  // A name cut at the limit would name another file.
  if (strnlen(source, 1024) > 1023 || strnlen(target, 1024) > 1023) return 0;
  const std::u16string from = AnsiToUtf16(std::string_view(source, strnlen(source, 1023)));
  const std::u16string to = AnsiToUtf16(std::string_view(target, strnlen(target, 1023)));
  return CopyMapByName(from.c_str(), to.c_str(), 0, nullptr);
}

int DeleteMapByName(const char16_t* name, int deleteRsc) {
  if (!name) return 0;
  // A map that anyone holds open is not deleted.
  HANDLE probe = OpenFile(name, kAccessReadWrite, 0, kOpenExisting);
  if (!probe) return 0;
  CloseFile(probe);
  TMap map;
  if (!map.OpenData(name, 0)) return 0;
  return map.DeleteMap(deleteRsc);
}

int DeleteMapByAnsiName(const char* name) {
  if (!name || strnlen(name, 1024) > 1023) return 0;
  const std::u16string wide = AnsiToUtf16(std::string_view(name, strnlen(name, 1023)));
  return DeleteMapByName(wide.c_str(), 0);
}

}  // namespace kst
