// Structure control of a vector map, sheet by sheet, with progress to a
// window and every finding in the map's log.
#include "select/kst_mapcntrl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/kst_catalogue.h"
#include "foundation/kst_maperror.h"
#include "foundation/kst_messages.h"
#include "platform/kst_text.h"
#include "platform/kst_window.h"
#include "select/kst_select_install.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_structure_seam.h"

namespace kst {
namespace {

// Checks a map sheet by sheet, logs damaged objects, commits repaired metrics and reports progress
// to a window that can stop the run. RunStructureControl calls Init once and then StructMap for
// sheets 1 to the count. StructMap loads each object into the shared object_, which ControlData,
// ControlSemantic and LogObject then read, so loading has to come first.
constexpr UINT kMessagePercent = 0x590;
constexpr int kActionControl = 4501;
constexpr int kTaskModal = 0x2000;
constexpr int kIconInformation = 0x40;

bool Russian() { return KestrumLanguageValue() == 2; }

void Log(TMap* map, const char* english, const char16_t* russian) {
  if (Russian())
    map->WriteToLog(russian, TMapError::kEntryError);
  else
    map->WriteToLog(english, TMapError::kEntryError);
}

// The first parameter carries the stage: -1 opens the run with its title, a positive number is the
// percentage done, and -2 closes the run.
LRESULT Send(HWND window, int wParam, const void* lParam = nullptr) {
  return SendMessageTo(window, kMessagePercent, static_cast<WPARAM>(wParam), reinterpret_cast<LPARAM>(lParam));
}

int SheetRecords(TMap* map, int sheet) {
  TMapStorage* s = map->GetStorage();
  const SHEETDESC* d = s ? s->GetListDesc(sheet) : nullptr;
  return d ? d->RecordCount : 0;
}

}  // namespace

void TMapCntrl::Init(HWND window, TMap* map, int value, TMapSelect* select) {
  window_ = window;
  map_ = map;
  value_ = value;
  select_ = select;
  continue_ = 1;
  silent_ = 0;
  if (!window || !map) return;
  // A map of at most one sheet with 99 records or fewer is controlled without messages to the
  // window, while 100 records turn them on. Findings are logged in both cases.
  if (!map->GetStorage() || (map->Count() <= 1 && SheetRecords(map, 1) <= 99)) {
    silent_ = 1;
    return;
  }
  std::u16string stage = Russian() ? u"Контроль информации - " : u"Data control - ";
  if (const char16_t* name = map->GetStorage()->MainName()) stage += name;
  stage.resize(std::min<size_t>(stage.size(), 255));
  Send(window, -1, stage.c_str());
}

void TMapCntrl::LogObject(const char* english, const char16_t* russian) { LogKey(object_.ObjectKey(), english, russian); }

// The key packs two 16-bit numbers, the first in the high half: 0x0002000A is logged as 2/10.
void TMapCntrl::LogKey(uint32_t key, const char* english, const char16_t* russian) {
  char numbers[32];
  std::snprintf(numbers, sizeof numbers, "%u/%u", key >> 16, key & 0xFFFFu);
  if (Russian()) {
    std::u16string line(russian);
    const size_t mark = line.find(u"%");
    if (mark != std::u16string::npos) line.replace(mark, 5, Utf8ToUtf16(numbers));
    map_->WriteToLog(line.c_str(), TMapError::kEntryError);
  } else {
    std::string line(english);
    const size_t mark = line.find('%');
    // The five characters replaced are exactly the length of "%d/%d", so a message passed here
    // must use that form for its numbers.
    if (mark != std::string::npos) line.replace(mark, 5, numbers);
    map_->WriteToLog(line.c_str(), TMapError::kEntryError);
  }
}

// Turns the signed result of StructControl into three codes: 1 for no finding, 2 for a repaired
// metric and 0 for a damaged one. StructMap commits the object only on 2.
int TMapCntrl::ControlData() {
  const int result = object_.StructControl();
  if (result > 0) return 1;
  if (result < 0) {
    // The repaired metric is what a commit of changed parts writes.
    object_.Metric().IsDirty(1);
    LogObject("The metrics of object has been corrected, ID = %d/%d", u"У объекта %d/%d исправлена метрика");
    return 2;
  }
  LogObject("Object struct error : ID = %d/%d", u"Ошибка в структуре объекта = %d/%d");
  return 0;
}

int TMapCntrl::ControlSemantic() {
  // A head naming a semantics record that could not be read as one is
  // damaged as well.
  uint32_t position = 0;
  if (const FVSPR* head = object_.Head()) std::memcpy(&position, reinterpret_cast<const char*>(head) + 36, 4);
  const SEMANTIC* record = object_.Semantic().Address();
  uint16_t ident = 0;
  if (record) std::memcpy(&ident, record, sizeof ident);
  // With a record present, its identifier decides. Without one, the head must name no position,
  // and a missing head leaves the position at 0, which passes.
  if (record ? ident == 0x7FFF : position == 0) return 1;
  LogObject("Object semantic struct error : ID = %d/%d", u"Ошибка в структуре семантики объекта = %d/%d");
  return 0;
}

int TMapCntrl::ControlDraw() {
  const IMGDRAW* record = object_.Draw().Address();
  if (!record) return 0;
  uint32_t ident = 0;
  std::memcpy(&ident, record, sizeof ident);
  return ident == 0x7FFF7FFEu ? 1 : 0;
}

int TMapCntrl::InitObject(int number) {
  // Works on sheet_, which StructMap sets, so the number refers to the sheet last controlled. A
  // closed sheet gives a null head and 0.
  head_ = map_ && map_->GetStorage() && map_->GetStorage()->IsListOpen(sheet_) ? map_->GetHead(number, sheet_) : nullptr;
  return head_ ? 1 : 0;
}

int TMapCntrl::CreateObject(int number) {
  if (!map_) return 0;
  object_.Object(map_, sheet_, number);
  return object_.IsHead() && object_.Map() ? 1 : 0;
}

int TMapCntrl::StructMap(int sheet, double share) {
  int found = 0;
  if (map_ && map_->IsOpenList(sheet)) {
    sheet_ = sheet;
    TMapStorage* s = map_->GetStorage();
    const FVZER* zero = s->GetZeroHead(sheet);
    int n = zero ? zero->Count : 0;
    int32_t heads = 0;
    // The length is in bytes and a head takes 48, so a head file of 480 bytes holds 10 objects,
    // and a stored count of 12 is cut to 10 before the loop.
    if (s->GetSheetFilesLength(sheet, &heads, nullptr, nullptr, nullptr) && heads > 0) {
      // A zero head that counts objects its head file does not hold is cut
      // to what the file holds, in the file as well.
      bool wrong = n > heads / 48;
      if (s->RepairObjectCount(sheet)) wrong = true;
      if (wrong) {
        n = std::min(n, heads / 48);
        Log(map_, "Object count error", u"Ошибка в количестве объектов");
      }
    }
    // The cut above takes the smaller number and so lets a negative count through. It is logged
    // here and the sheet is treated as empty.
    if (n < 0) {
      Log(map_, "Object count error", u"Ошибка в количестве объектов");
      n = 0;
    }
    if (n > 0) {
      // Every way out of the loop below leads to CommitAction, so the action opened here is closed
      // after a stop as well.
      map_->CreateAction(kActionControl);
      int sent = 0;
      // The sheet is tested again on each pass, because GetHead is called on it and it may no
      // longer be open.
      for (int i = 1; i <= n && map_->GetStorage()->IsListOpen(sheet); ++i) {
        const char* head = map_->GetHead(i, sheet);
        if (!head || HeadDeleted(*reinterpret_cast<const HEADRECORD*>(head))) continue;
        if (!object_.Object(map_, sheet, i)) {
          // An object whose records the handle cannot load is named and
          // left as it is; the rest of the sheet is still controlled.
          uint32_t key = 0;
          // The key is copied from the head itself, since object_ failed to load and cannot be
          // relied on to name this object.
          std::memcpy(&key, head + 28, 4);
          LogKey(key, "Object struct error : ID = %d/%d", u"Ошибка в структуре объекта = %d/%d");
          found = 1;
          continue;
        }
        if (!object_.IsHead() || !object_.Map()) break;
        const int data = ControlData();
        ControlSemantic();
        if (data != 1) found = 1;
        if (!silent_ && window_) {
          // Each sheet owns an equal share of the scale. With four sheets the share is 25, so
          // object 100 of 200 on sheet 2 gives 12.5 + 25, sent as 37.
          const int percent = static_cast<int>(i / (n / share) + (sheet - 1) * share);
          // A message goes out only when the whole percentage grows, which spares the window one
          // call per object on large sheets.
          if (percent > sent) {
            sent = percent;
            // The window asks for a stop by answering with the message's own number. StructMap
            // then returns -1, and IsContinue ends the caller's loop.
            if (Send(window_, percent) == static_cast<LRESULT>(kMessagePercent)) {
              continue_ = 0;
              break;
            }
          }
        }
        if (data == 2) object_.Commit(1);
      }
      map_->CommitAction(0, nullptr);
    }
  }
  // Stands outside the open-sheet test, so the closing message is sent for the last sheet even if
  // that sheet could not be opened.
  if (!silent_ && window_ && map_ && sheet == map_->Count()) Send(window_, -2);
  if (!continue_) return -1;
  return found ? 0 : 1;
}

// Every path returns 0, so findings reach the user through the log and the message box, not
// through the result.
int RunStructureControl(TMap* map, int value, HWND window) {
  if (!map || !map->GetStorage()) return 0;
  const int count = map->Count();
  // Also keeps the division for share below from meeting a zero count.
  if (count < 1) {
    Log(map, "List count error", u"Ошибка в количестве листов");
    return 0;
  }
  TMapCntrl control;
  TMapSelect select;
  control.Init(window, map, value, &select);
  if (map->GetRscIdent() == 0) return 0;
  const double share = 100.0 / count;
  bool found = false;
  for (int sheet = 1; sheet <= count; ++sheet) {
    // Only 0 marks a finding here. A stopped sheet gives -1 and does not set the flag.
    if (control.StructMap(sheet, share) == 0) found = true;
    if (!control.IsContinue()) break;
  }
  if (found && IsMessageEnable()) {
    std::u16string text = std::u16string(_alltext2(173)) + u"1\n\n" + map->GetMapName();
    text.resize(std::min<size_t>(text.size(), 1023));
    ShowMessageBox(0, text.c_str(), _alltext2(166), kTaskModal | kIconInformation);
  }
  return 0;
}

void InstallStructureControl() { InstallStructureControlAccess(StructureControlAccess{RunStructureControl}); }

}  // namespace kst
