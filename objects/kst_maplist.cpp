// Sheets taken into a map from another folder or from another map, and
// temporary one-sheet copies written back over their source sheet.
#include "objects/kst_maplist.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "objects/kst_mapframe.h"
#include "objects/kst_objinfo.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "platform/kst_window.h"
#include "vectormap/kst_storage_list.h"

namespace kst {
namespace {

// Brings sheets into a map and writes edited sheets back. TMapList copies a sheet's files from a
// folder, or takes the objects of another map's sheet one by one into a new sheet.
// AccordingProjection compares a stored sheet frame with one freshly built by TMapFrame, and
// InstallMapSheetCopy registers these three operations for use elsewhere. TMapTempList holds a
// temporary map whose sheet 1 is a copy of a source sheet: Create makes it, the object methods
// edit it, and Remove writes it back, restoring the sheet's record if that fails.
constexpr UINT kProgressMessage = 0x585;

// An empty folder stays empty; a separator added to it would make the path start at the root.
std::u16string WithSeparator(std::u16string folder) {
  if (!folder.empty() && !IsPathSeparator(folder.back())) folder += u'/';
  return folder;
}

// Copies the map's passport into the folder under its own name. An existing
// file of that name is left alone: it may be another map's passport.
void CopyPassportInto(TMap* map, const std::u16string& folder) {
  const std::u16string passport(map->GetMapName());
  if (passport.empty()) return;
  std::u16string target = WithSeparator(folder) + std::u16string(NameOf(passport));
  // A target equal to the passport itself means that the map already lies in this folder.
  if (target.size() > 1023 || SameNameNoCase(target, passport)) return;
  CopyFile(passport, target, true);
}

}  // namespace

// ---- TMapList ----------------------------------------------------------------

TMapList::TMapList(TMap* map) : map_(map), vector_(map), lock_(std::make_shared<CriticalSection>()) {}

// Copies share the lock object itself, so LockList on one copy holds off the others.
TMapList::TMapList(const TMapList& other) : map_(other.map_), vector_(other.vector_), lock_(other.lock_) {}

TMapList& TMapList::operator=(const TMapList& other) {
  map_ = other.map_;
  vector_ = other.vector_;
  lock_ = other.lock_;
  return *this;
}

TMapList::~TMapList() = default;

void TMapList::LockList() { lock_->Enter(); }

void TMapList::UnLockList() { lock_->Leave(); }

int TMapList::CopyList(int sheet, const LISTREGISTER* reg, const char16_t* folder) {
  // A map that cannot be written keeps its record and its files.
  if (!reg || !folder || !map_ || !map_->IsWrite() || !map_->GetListDesc(sheet)) return 0;
  TMapStorage* storage = map_->GetStorage();
  if (!storage) return 0;
  if (!storage->ListRegister(sheet, reg, nullptr)) return 0;
  // Copying in replaces the sheet's files: names that another sheet of this
  // map has would lose that sheet's objects.
  const std::vector<std::u16string> mine = storage->SheetFileNames(sheet);
  // One name in common, in whatever case, is enough to refuse the copy. Sheets are numbered from
  // 1.
  for (int other = 1; other <= storage->Count(); ++other) {
    if (other == sheet) continue;
    for (const std::u16string& file : storage->SheetFileNames(other))
      for (const std::u16string& own : mine)
        if (SameNameNoCase(file, own)) return 0;
  }
  if (!storage->CopyList(sheet, folder, 0, 0)) return 0;
  // The passport goes along once per map, with sheet 1, and only for a local map.
  if (sheet == 1 && storage->IsMapLocal()) CopyPassportInto(map_, folder);
  return map_->OpenList(sheet);
}

// Returns 1 when done, 0 on failure and -1 when the window asked to stop. After a stop the new
// sheet keeps the objects taken so far.
int TMapList::CopyListAndChange(const char16_t* prefix, TMap* source, int sheet, HWND window) {
  TMapRegister reg;
  TObjectInfo info;
  if (!map_ || !map_->IsWrite() || !source || !source->IsOpenList(sheet) || !source->ListToRegister(&reg, sheet))
    return 0;
  if (map_->IsGeo() && source->IsGeo()) {
    LISTREGISTER& l = reg.List;
    // The plane corners are worked out anew from the geodetic ones, as this map's projection can
    // differ from that of the source.
    map_->BL2XY(l.B1, l.L1, l.X1, l.Y1);
    map_->BL2XY(l.B2, l.L2, l.X2, l.Y2);
    map_->BL2XY(l.B3, l.L3, l.X3, l.Y3);
    map_->BL2XY(l.B4, l.L4, l.X4, l.Y4);
  }
  if (prefix && *prefix) {
    std::string name = Utf16ToAnsi(prefix) +
                       std::string(reg.List.FileName, strnlen(reg.List.FileName, sizeof reg.List.FileName));
    if (name.size() > 259) name.resize(259);
    std::memset(reg.List.FileName, 0, sizeof reg.List.FileName);
    std::memcpy(reg.List.FileName, name.data(), name.size());
  }
  if (map_->CreateList(&reg.List, &reg.Names, 1) == 0) return 0;
  // The new sheet is the last one, so its number is the count after CreateList.
  const int target = map_->Count();
  const FVZER* zero = source->GetZeroHead(sheet);
  const int count = zero ? zero->Count : 0;
  // Objects per percent: with 250 objects it is 2.5, and object 5 stands for 2 percent.
  const double step = count / 100.0;
  double sent = 0;
  for (int i = 1; i <= count; ++i) {
    const bool loaded = info.Object(source, sheet, i) != nullptr;
    if (window) {
      const double percent = i / step;
      if (percent > sent) {
        sent = percent;
        // The window stops the copying by returning the message number itself; other answers let
        // it go on.
        if (SendMessageTo(window, kProgressMessage, static_cast<WPARAM>(static_cast<int>(percent)),
                          static_cast<LPARAM>(sheet)) == static_cast<LRESULT>(kProgressMessage))
          return -1;
      }
    }
    // Progress has been sent by now, so skipped objects count in it too. Left out are objects that
    // did not load, have no number or head, or are marked as cancelled.
    if (!loaded || info.ObjectNumber() == 0 || !info.IsHead() || info.Desc().Cancel()) continue;
    // The object has to be moved to the target sheet before the commit, which would otherwise go
    // to the source.
    if (!info.ChangeMap(map_, target) || !info.Commit(0)) return 0;
  }
  return 1;
}

// ---- Frame agreement ---------------------------------------------------------

namespace {

// Points 1 and 2, then 3 + s and 4 + s (s points per side beyond the
// corners), and the last point of a frame line of count points.
int ComparedPoint(int index, int count, bool samePoints) {
  if (samePoints) return index + 1;
  // A line of 19 points has s = 7, so points 1, 2, 10, 11 and 19 are compared: the corners and the
  // closing point.
  const int s = (count - 5) / 2;
  switch (index) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 3 + s;
    case 3: return 4 + s;
    default: return count;
  }
}

// Returns 1 when the stored frame agrees with the one that the sheet's register gives now.
int AccordingProjection(TMap* map, int sheet) {
  TMapRsc* rsc = map->GetResource();
  TObjectInfo built;
  if (!rsc || !TMapFrame().CreateFrameMap(map, sheet, rsc->GetFrameCodeEx(), &built)) return 0;
  const int number = map->GetListFrameNumber(sheet, nullptr);
  // A sheet without a frame has nothing to disagree with: the built one is committed as its frame.
  if (number == 0) return built.Commit(1) ? 1 : 0;
  TObjectInfo stored;
  if (!stored.Object(map, sheet, number)) return 0;
  const int a = stored.Metric().SubjectPointCount(0);
  const int b = built.Metric().SubjectPointCount(0);
  if (a < 5 || b < 5) return 0;
  // Lines with equal counts are compared point by point, others at the four corners and the
  // closing point alone, since the inner points do not match up.
  const bool same = a == b;
  const int compared = same ? a : 5;
  for (int i = 0; i < compared; ++i) {
    DOUBLEPOINT p{}, q{};
    if (!stored.GetPlanePoint(p, ComparedPoint(i, a, same), 0) ||
        !built.GetPlanePoint(q, ComparedPoint(i, b, same), 0))
      return 0;
    // The comparison is written in the negative so that a coordinate that is not a number counts
    // as a disagreement.
    if (!(std::fabs(p.X - q.X) <= 0.1) || !(std::fabs(p.Y - q.Y) <= 0.1)) return 0;
  }
  return 1;
}

}  // namespace

// Each call makes its own short-lived TMapList over the given map, so nothing has to be kept
// between calls.
void InstallMapSheetCopy() {
  MapSheetCopyAccess access;
  access.copyList = [](TMap* map, int sheet, const LISTREGISTER* reg, const char16_t* folder) {
    return TMapList(map).CopyList(sheet, reg, folder);
  };
  access.copyListAndChange = [](TMap* map, const char16_t* prefix, TMap* source, int sheet, HWND window) {
    return TMapList(map).CopyListAndChange(prefix, source, sheet, window);
  };
  access.accordingProjection = AccordingProjection;
  InstallMapSheetCopyAccess(access);
}

// ---- TMapTempList ------------------------------------------------------------

TMapTempList::TMapTempList() = default;

// The temporary map goes first, then the source sheet is closed. source_ is a plain pointer, so
// the source map has to outlive this object.
TMapTempList::~TMapTempList() {
  DeleteTempMap();
  if (source_ && source_->GetStorage()) source_->GetStorage()->CloseList(sheet_);
}

TMapTempList::TMapTempList(const TMapTempList& other) : sheet_(other.sheet_), source_(other.source_) {
  ShareTempMap(other);
}

TMapTempList& TMapTempList::operator=(const TMapTempList& other) {
  // Without this test an assignment to itself would drop the temporary map before sharing it.
  if (this == &other) return *this;
  DeleteTempMap();
  sheet_ = other.sheet_;
  source_ = other.source_;
  ShareTempMap(other);
  return *this;
}

void TMapTempList::ShareTempMap(const TMapTempList& other) {
  TMap& from = const_cast<TMap&>(other.temp_);
  // With no open temporary map on the other side, this one stays without one as well.
  if (!from.GetStorage()) return;
  char16_t rsc[260] = {};
  from.GetRscFileName(rsc, sizeof rsc);
  // The storage list hands out the open storage of the same passport.
  if (!temp_.OpenMap(from.GetMapName(), 0xC0000000u, nullptr, 0, 1) || !temp_.OpenRsc(rsc)) temp_.CloseData();
}

// Deletes the temporary files when this is their last holder; if others remain, or the deletion
// fails, it merely closes its own access.
void TMapTempList::DeleteTempMap() {
  TMapStorage* storage = temp_.GetStorage();
  // Another holder of the same temporary map keeps its files.
  if (!storage || StorageList().GetReferCount(storage) > 1 || !temp_.DeleteMap(0)) temp_.CloseData();
}

int TMapTempList::Create(TMap* source, int sheet, int passwordMode, const char16_t* password) {
  // An earlier temporary map is dropped first, even when source turns out to be null.
  DeleteTempMap();
  if (!source) return 0;
  source_ = source;
  sheet_ = sheet;
  return temp_.CreateTempList(source, sheet, passwordMode, password);
}

void TMapTempList::Delete() { DeleteTempMap(); }

// The temporary map has a single sheet, so the sheet number is fixed at 1 here and in the methods
// below.
int TMapTempList::AppendObject(TObjectDesc desc, TObjectData data, TObjectSemn semn, TObjectDraw draw) {
  return temp_.AppendObject(1, desc.Ident(), reinterpret_cast<const char*>(data.Address()),
                            reinterpret_cast<const char*>(semn.Address()),
                            reinterpret_cast<const char*>(draw.Address()));
}

int TMapTempList::DeleteObject(int number) { return temp_.DeleteObject(number, 1); }

char* TMapTempList::FirstHead() {
  TMapStorage* storage = temp_.GetStorage();
  if (!storage) return nullptr;
  const FVZER* zero = storage->GetZeroHead(1);
  // Without a zero head the search starts at number 1; LastHead uses 0 in that case.
  return storage->GetHead(1, zero ? zero->First : 1);
}

char* TMapTempList::LastHead() {
  TMapStorage* storage = temp_.GetStorage();
  if (!storage) return nullptr;
  const FVZER* zero = storage->GetZeroHead(1);
  return storage->GetHead(1, zero ? zero->Last : 0);
}

int TMapTempList::IsFreeAppend(int sheet) { return temp_.GetStorage() ? temp_.IsFreeAppend(sheet) : 0; }

int TMapTempList::IsFreeAppend(int sheet, int value) {
  return temp_.GetStorage() ? temp_.IsFreeAppend(sheet, value) : 0;
}

// Writes the temporary sheet over its source sheet. A copyMode other than 0 first copies the old
// files into "Copy", and from 2 on the passport too. On success the temporary map is gone and the
// result is that of reopening the sheet; on failure it is 0 and the temporary map remains.
int TMapTempList::Remove(int value, int copyMode, int keepBackCopies) {
  if (!source_) return 0;
  TMapStorage* from = source_->GetStorage();
  TMapStorage* temp = temp_.GetStorage();
  SHEETDESC* desc = from ? from->GetListDesc(sheet_) : nullptr;
  SHEETDESC* made = temp ? temp->GetListDesc(1) : nullptr;
  // The common way out: it logs the failure where there is a storage to log to, and reopens the
  // source sheet so that the map stays usable.
  auto fail = [&] {
    if (from) from->WriteToLog("SaveTempList - Write data error", TMapError::kEntryError);
    source_->OpenList(sheet_);
    return 0;
  };
  if (!desc || !made) return fail();
  // The temporary sheet's gathered writes go to its files before anything
  // of the source sheet changes.
  if (!temp->FlushListWrites(1)) return fail();
  if (copyMode != 0) {
    // The previous files are copied, not moved, into "Copy": the sheet keeps
    // them until the write-back has succeeded.
    const std::u16string keep = WithSeparator(source_->GetMapFolder()) + u"Copy/";
    CreateFolder(keep);
    if (!from->CopyList(sheet_, keep.c_str(), 1, 0)) return fail();
    if (copyMode >= 2) {
      const std::u16string passport(source_->GetMapName());
      const std::u16string target = keep + std::u16string(NameOf(passport));
      // Here an older copy of the passport is replaced, unlike in CopyPassportInto.
      if (target.size() <= 1023) CopyFile(passport, target, false);
    }
  }
  // The sheet is closed only after its writes were flushed above, and before its files are copied.
  temp->CloseList(1);
  const bool single = from->IsSitXActive() != 0;
  // The record and the map frame are restored when the sheet keeps its files.
  const SHEETDESC before = *desc;
  // Together with the record and the dirty mark, these are the values that the code below may
  // change in the source storage before the outcome is known.
  const double frame[4] = {from->X1m(), from->Y1m(), from->X2m(), from->Y2m()};
  const int dirty = from->IsDirty();
  const bool userMap = !single && from->IsRealPlace() > 0 && from->IsMapLocal();
  if (single) {
    temp_.Save(1);
  } else {
    temp_.Save(0);
    // The record has to describe the files about to be copied in, so their count and flags are
    // taken over. The frame object number is cleared, not copied.
    desc->RecordCount = made->RecordCount;
    desc->FileFlags = made->FileFlags;
    desc->FrameObject = 0;
    from->IsDirty(1);
    // Only in such a map do the sheet's bounds follow its objects, so the corners and the map
    // frame are taken from the temporary map as well.
    if (userMap) {
      std::memcpy(desc->FrameMetres, made->FrameMetres, sizeof desc->FrameMetres);
      std::memcpy(desc->FrameUnits, made->FrameUnits, sizeof desc->FrameUnits);
      LISTREGISTER& r = desc->Register;
      const LISTREGISTER& t = made->Register;
      r.X1 = t.X1, r.Y1 = t.Y1, r.X2 = t.X2, r.Y2 = t.Y2, r.X3 = t.X3, r.Y3 = t.Y3, r.X4 = t.X4, r.Y4 = t.Y4;
      r.B1 = t.B1, r.L1 = t.L1, r.B2 = t.B2, r.L2 = t.L2, r.B3 = t.B3, r.L3 = t.L3, r.B4 = t.B4, r.L4 = t.L4;
      from->X1m(temp->X1m());
      from->Y1m(temp->Y1m());
      from->X2m(temp->X2m());
      from->Y2m(temp->Y2m());
    }
  }
  // The temporary sheet's files are copied rather than moved over the
  // sheet, so that a failed write-back leaves the temporary map whole too.
  if (!from->SaveTempList(sheet_, temp, value, 0)) {
    // When single is set, the record and frame were not changed above, so there is nothing to put
    // back.
    if (!single) {
      *desc = before;
      from->X1m(frame[0]);
      from->Y1m(frame[1]);
      from->X2m(frame[2]);
      from->Y2m(frame[3]);
      from->IsDirty(dirty);
    }
    return fail();
  }
  // Waits for the write-back to succeed, since a failure would have put the old frame values back.
  if (userMap) source_->CreateMapBorder(0);
  // The back files are removed only now, when the new files are in place.
  if (!keepBackCopies) from->DeleteBackFiles(sheet_);
  DeleteTempMap();
  return source_->OpenList(sheet_);
}

}  // namespace kst
