// The structure control at open: after a previous user ended abnormally,
// the map's objects are checked (asking first on large maps) through the
// control the object layer installs.
#include <algorithm>
#include <atomic>
#include <string>

#include "foundation/kst_catalogue.h"
#include "foundation/kst_messages.h"
#include "platform/kst_window.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_structure_seam.h"

namespace kst {
namespace {

constexpr int kTaskModal = 0x2000;
constexpr int kIconQuestion = 0x20;

// Starts at 1, so the control is on until SetStructureControlFlag stores 0; any other value keeps
// it on.
std::atomic<int> gStructureFlag{1};
StructureControlAccess gAccess;

}  // namespace

void InstallStructureControlAccess(const StructureControlAccess& access) { gAccess = access; }
StructureControlAccess CurrentStructureControlAccess() { return gAccess; }

// Gives 0 when no control is installed or the map is null, so a 0 may not come from the control
// itself.
int MapStructureControl(TMap* map, int value, HWND window) {
  if (!gAccess.control || !map) return 0;
  return gAccess.control(map, value, window);
}

int SetStructureControlFlag(int flag) { return gStructureFlag.exchange(flag); }
int GetStructureControlFlag() { return gStructureFlag.load(); }

// Gives -1 when the flag is 0 or the user declines, and 0 once the control has been called,
// whatever it returned. The log entry precedes the question, so it stays even after a refusal.
int TMap::StructureControl() {
  if (GetStructureControlFlag() == 0) return -1;
  const int language = KestrumLanguageValue();
  if (language == 1)
    WriteToLog("Structure control - Previous open map fault", TMapError::kEntryError);
  else if (language == 2)
    WriteToLog(u"Структурный контроль карты - Предыдущая работа с картой завершена аварийно", TMapError::kEntryError);
  // With messages off, or without storage, nobody is asked and the control runs at once.
  if (IsMessageEnable() && storage_) {
    const LISTSTACK* first = storage_->GetListStack(1);
    const SHEETDESC* d = storage_->GetListDesc(1);
    // Object numbers are looked up for sheet 1 alone: 20 sheets with 100000 records there are not
    // large, while 21 sheets are, however small.
    const bool large = storage_->Count() > 20 || (d && d->RecordCount > 100000) ||
                       (first && static_cast<int>(first->zero.Count) > 100000);
    if (large) {
      std::u16string text = std::u16string(_alltext2(167)) + name_ + _alltext2(168);
      text.resize(std::min<size_t>(text.size(), 1023));
      const int answer = ShowMessageBox(0, text.c_str(), _alltext2(166), kMbYesNo | kTaskModal | kIconQuestion);
      if (answer != kIdYes) return -1;
    }
  }
  MapStructureControl(this, 1, NoticeWindow());
  return 0;
}

}  // namespace kst
