// The object code table of a map and the re-registration of its objects.
#include "vectormap/kst_mapexcode.h"

#include <cstring>
#include <mutex>
#include <set>

#include "classifier/kst_maprsc.h"
#include "foundation/kst_catalogue.h"
#include "foundation/kst_messages.h"
#include "platform/kst_text.h"
#include "platform/kst_window.h"
#include "vectormap/kst_map.h"

namespace kst {

namespace {

constexpr int kActionRelink = 5000;

// Guards both gRelink and gBusy. It is not recursive, so it must not be held while calling code
// that may take it again.
std::mutex gLock;
ObjectRelinkAccess gRelink;
// Maps whose objects are being re-registered.
std::set<const TMap*> gBusy;

bool Busy(const TMap* map) {
  std::lock_guard<std::mutex> lock(gLock);
  return gBusy.count(map) != 0;
}

// Marks the map as re-registering for the life of the object.
struct BusyMark {
  // The set holds one entry per map, so a nested mark would be lifted by the inner destructor;
  // callers test Busy before marking.
  explicit BusyMark(const TMap* map) : map_(map) {
    std::lock_guard<std::mutex> lock(gLock);
    gBusy.insert(map_);
  }
  ~BusyMark() {
    std::lock_guard<std::mutex> lock(gLock);
    gBusy.erase(map_);
  }
  const TMap* map_;
};

TMapRsc* ActiveRsc(TMap* map) {
  TMapRsc* rsc = map ? map->GetResource() : nullptr;
  return rsc && rsc->IsActive() ? rsc : nullptr;
}

bool HasStorage(TMap* map) { return map && map->GetStorage() && map->GetStorage()->IsActive(); }

// Progress to the process-wide message window while messages are on.
void Notify(WPARAM wparam, LPARAM lparam) {
  // excRegisterObjects sends -1 with the stage text first, then whole percents, and -2 at the end.
  if (IsMessageEnable() && NoticeWindow()) SendMessageTo(NoticeWindow(), 0x590, wparam, lparam);
}

}  // namespace

void InstallObjectRelinkAccess(const ObjectRelinkAccess& access) {
  std::lock_guard<std::mutex> lock(gLock);
  gRelink = access;
}

ObjectRelinkAccess CurrentObjectRelinkAccess() {
  std::lock_guard<std::mutex> lock(gLock);
  return gRelink;
}

void TMapExcode::Close() {
  body_.clear();
  body_.shrink_to_fit();
  head_ = EXCODEHEAD{};
  map_ = nullptr;
}

// Closes the table first, so a failure leaves it empty. Without body only the header is filled:
// Count() is then set, but excGetExcode and Save give 0 because there are no codes.
int excOpenTable(TMapExcode* table, TMap* map, int body) {
  if (!table) return 0;
  table->Close();
  if (!HasStorage(map)) return 0;
  TMapStorage* s = map->GetStorage();
  const uint64_t offset = s->GetExcodeOffset();
  // A table must start after the passport head and all sheet records; a smaller offset counts as
  // no table.
  if (offset < uint64_t(kHeadSize) + uint64_t(s->Count()) * kSheetRecordSize) return 0;
  EXCODEHEAD head{};
  if (s->ReadPaspBytes(int64_t(offset), &head, sizeof head) != int(sizeof head) || head.Ident != kCodeTableSignature)
    return 0;
  table->map_ = map;
  table->head_ = head;
  if (!body) return 1;
  // The length must cover the header and count + 1 codes: for 3 objects, (64 - 48) / 4 = 4 = 3 +
  // 1. Testing for less than 49 first keeps the unsigned subtraction from wrapping.
  if (head.Length < 49 || (uint64_t(head.Length) - 48) / 4 != uint64_t(head.Count) + 1 || head.Count > 65000) {
    table->Close();
    return 0;
  }
  try {
    // Internal codes start at 1, so slot 0 stays an unused zero and a code indexes the vector
    // directly.
    table->body_.assign(size_t(head.Count) + 1, 0);
  } catch (const std::bad_alloc&) {
    table->Close();
    return 0;
  }
  const int bytes = int(table->body_.size() * 4);
  if (s->ReadPaspBytes(int64_t(offset) + 48, table->body_.data(), bytes) != bytes) {
    table->Close();
    return 0;
  }
  return 1;
}

int excCreateTable(TMapExcode* table, TMap* map) {
  if (!table) return 0;
  table->Close();
  TMapRsc* rsc = HasStorage(map) ? ActiveRsc(map) : nullptr;
  if (!rsc) return 0;
  const int count = rsc->GetObjCount();
  if (count < 1 || count > 65000) return 0;
  try {
    table->body_.assign(size_t(count) + 1, 0);
  } catch (const std::bad_alloc&) {
    table->Close();
    return 0;
  }
  for (int i = 1; i <= count; ++i) table->body_[size_t(i)] = uint32_t(rsc->GetObjExcode(i));
  table->map_ = map;
  table->head_.Ident = kCodeTableSignature;
  // The 48-byte header plus count + 1 codes of 4 bytes: 3 objects give 64, the length excOpenTable
  // accepts.
  table->head_.Length = uint32_t(count) * 4 + 52;
  table->head_.Mode = uint32_t(rsc->Mode());
  table->head_.Style = uint32_t(rsc->Style());
  table->head_.RscLength = rsc->LengthRscFile();
  table->head_.Count = uint32_t(count);
  return 1;
}

int excGetExcode(const TMapExcode* table, int code) {
  // The body size is tested as well, since a table opened by its header alone has a count but no
  // codes.
  if (!table || code < 1 || code > table->Count() || size_t(code) >= table->body_.size()) return 0;
  return int(table->body_[size_t(code)]);
}

int TMapExcode::Open(TMap* map) { return excOpenTable(this, map, 1) || excCreateTable(this, map) ? 1 : 0; }

int TMapExcode::Save() {
  if (!map_) return 0;
  if (!map_->IsWrite()) return -1;
  if (body_.empty()) return 0;
  // Mode and RscLength are brought up to date at each save, while Style and Count stay as they
  // were when the table was read or built.
  if (TMapRsc* rsc = ActiveRsc(map_)) {
    head_.Mode = uint32_t(rsc->Mode());
    head_.RscLength = rsc->LengthRscFile();
  }
  return map_->GetStorage()->SaveExcodeTable(&head_, body_.data(), int(body_.size() * 4));
}

int TMapExcode::CheckCodeList(TMap* map) {
  if (!HasStorage(map) || Busy(map)) return 0;
  if (!map->IsWrite()) return -1;
  // The header is enough for the comparison below. A missing table, or one of at most one
  // description, is built anew and no object is touched.
  if (!excOpenTable(this, map, 0) || head_.Count <= 1) {
    if (!excCreateTable(this, map)) return 0;
    return Save();
  }
  TMapRsc* rsc = ActiveRsc(map);
  if (!rsc) return 0;
  // A change of Mode or RscLength alone does not start a re-registration.
  if (head_.Style == uint32_t(rsc->Style()) && head_.Count == uint32_t(rsc->GetObjCount())) return 1;
  BusyMark mark(map);
  // Opened again with its codes, because the relink function looks up the old external codes in
  // them.
  if (excOpenTable(this, map, 1)) excRegisterObjects(this);
  return 1;
}

int excMapRegisterObjects(TMapExcode* table, TMap* map) {
  if (!table || !HasStorage(map) || Busy(map)) return 0;
  if (!map->IsWrite()) return 1;
  if (excOpenTable(table, map, 1) && table->Count() > 1) {
    BusyMark mark(map);
    return excRegisterObjects(table);
  }
  if (!excCreateTable(table, map)) return 0;
  return table->Save();
}

int excRegisterObjects(TMapExcode* table) {
  TMap* map = table ? table->Map() : nullptr;
  if (!map || !map->IsWrite()) return 1;
  ObjectRelinkAccess relink;
  {
    std::lock_guard<std::mutex> lock(gLock);
    // Copied under the lock and called without it, so the relink function may itself use code that
    // takes gLock.
    relink = gRelink;
  }
  const char16_t* stage = _alltext(172);
  Notify(WPARAM(-1), reinterpret_cast<LPARAM>(stage));
  map->WriteToLog(Utf16ToAnsi(stage).c_str(), TMapError::kEntryNote);
  const int sheets = map->Count();
  // With 4 sheets each has a share of 25, so sheet 3 starts at 50; if it has 100 objects, object
  // 41 is reported at 50 + 40 * 0.25 = 60.
  const double sheetShare = sheets > 0 ? 100.0 / sheets : 100.0;
  int told = -1;
  auto tell = [&](double percent) {
    const int p = int(percent);
    // Only a higher whole percent is sent, which spares the window a message per object; starting
    // from -1 lets 0 through.
    if (p > told) {
      told = p;
      Notify(WPARAM(p), 0);
    }
  };
  for (int sheet = 1; sheet <= sheets; ++sheet) {
    tell((sheet - 1) * sheetShare);
    if (!map->IsOpenList(sheet)) continue;
    // Each sheet gets its own journal action, and none is opened when the work mode is 0.
    const bool journal = map->WorkMode() != 0;
    if (journal) map->CreateAction(kActionRelink);
    const int count = map->GetObjectCount(sheet);
    const double objectShare = count >= 2 ? sheetShare / count : 0;
    for (int number = 1; number <= count; ++number) {
      if (sheets <= 9 && objectShare > 0) tell((sheet - 1) * sheetShare + (number - 1) * objectShare);
      if (relink.relink) relink.relink(map, sheet, number, *table);
    }
    if (journal) map->CommitAction(0, nullptr);
  }
  // Must follow the loop: it replaces the old codes in the table, which the relink function needs
  // until the last object is done.
  if (!excCreateTable(table, map)) return 0;
  const int saved = table->Save();
  Notify(WPARAM(-2), 0);
  return saved;
}

void TMap::CheckObjectCodes() {
  TMapExcode table;
  // CheckCodeList gives -1 for a map that cannot be written, which also passes the first test, so
  // IsWrite keeps the classifier state from being stored there. A nonzero result also means that
  // storage_ exists.
  if (table.CheckCodeList(this) != 0 && IsWrite())
    if (TMapRsc* rsc = ActiveRsc(this)) storage_->RscState(rsc->Mode());
}

}  // namespace kst
