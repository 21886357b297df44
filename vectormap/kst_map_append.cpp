// Appending the sheets of another map: files copied as they are between maps
// of one coordinate system, objects converted otherwise; and the check of a
// sheet's frame object against its register.
#include <cmath>
#include <string>

#include "foundation/kst_catalogue.h"
#include "foundation/kst_maperror.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "platform/kst_window.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_sheet_copy_seam.h"

namespace kst {
namespace {

constexpr UINT kSheetDone = 0x586;
constexpr UINT kSheetFailed = 0x587;

MapSheetCopyAccess& Table() {
  static MapSheetCopyAccess table;
  return table;
}

// Maps of one coordinate system take each other's sheet files unchanged.
bool SameSystem(const TMap& a, const TMap& b) {
  const MAPREGISTEREX* x = a.GetMapRegister();
  const MAPREGISTEREX* y = b.GetMapRegister();
  if (x->MapType != y->MapType || a.Scale() != b.Scale() || x->DeviceCapability != y->DeviceCapability) return false;
  if (x->MapType == 1 || x->MapType == 2) return std::fabs(x->AxisMeridian - y->AxisMeridian) <= 0.001;
  return true;
}

bool SameUnits(const TMap& a, const TMap& b) {
  return a.MapType() == b.MapType() && a.Scale() == b.Scale() &&
         a.GetMapRegister()->DeviceCapability == b.GetMapRegister()->DeviceCapability;
}

void Send(HWND window, UINT message, int wparam, int lparam) {
  if (window) SendMessageTo(window, message, static_cast<WPARAM>(wparam), static_cast<LPARAM>(lparam));
}

std::u16string FileBaseName(std::u16string_view path) {
  path = NameOf(path);
  const size_t dot = path.rfind(u'.');
  return std::u16string(dot == std::u16string_view::npos || dot == 0 ? path : path.substr(0, dot));
}

}  // namespace

void InstallMapSheetCopyAccess(const MapSheetCopyAccess& access) { Table() = access; }
const MapSheetCopyAccess& MapSheetCopy() { return Table(); }

void TMap::WriteAppendLine(int sheet) {
  if (!storage_) return;
  std::u16string line(_alltext(169));
  const size_t at = line.find(u"%i");
  const std::u16string number = AnsiToUtf16(std::to_string(sheet));
  if (at != std::u16string::npos)
    line.replace(at, 2, number);
  else
    line += number;
  storage_->WriteToLog(line.c_str(), TMapError::kEntryNote);
}

int TMap::Append(TMap* other, HWND window) {
  // A map that cannot be written takes no sheet files at all.
  if (!other || !storage_ || storage_->IsRealPlace() != 0 || !IsWrite()) return 0;
  // A map cannot take its own sheets: the new sheets would be its old files.
  if (other == this || other->GetStorage() == storage_) return 0;
  if (!SameSystem(*this, *other)) return AppendAndChange(other, window);
  const int count = other->Count();
  int result = 1;
  for (int i = 1; i <= count; ++i) {
    if (!AppendList(other, i, 1)) {
      result = 0;
      Send(window, kSheetFailed, 0, i);
    }
    Send(window, kSheetDone, i, count);
  }
  return result;
}

int TMap::AppendList(TMap* other, int sheet, int save) {
  if (!other || sheet < 1 || !storage_ || storage_->IsRealPlace() != 0 || !IsWrite()) return 0;
  if (other == this || other->GetStorage() == storage_ || !SameUnits(*this, *other)) return 0;
  TMapRegister reg;
  if (!other->ListToRegister(&reg, sheet)) return 0;
  const int before = storage_->Count();
  WriteAppendLine(before + 1);
  if (storage_->AllocateOneList()) {
    const int n = storage_->Count();
    if (Table().copyList && Table().copyList(this, n, &reg.List, other->GetMapFolder())) {
      // The copied files count from the origin of the sheet they came from.
      storage_->TakeOrigin(n, *other->GetStorage(), sheet);
      CreateListBorder(n);
      storage_->CreateMapBorder(n);
      TakeNullPoint();
      return save ? Save(1) : 1;
    }
  } else if (storage_->AllocateLists(before)) {
    return 0;
  }
  // The half-made sheet is dropped by reading the passport as last saved.
  if (IsOpen()) {
    storage_->IsDirty(0);
    OpenMap(nullptr, 0, nullptr, 0, 0);
  }
  return 0;
}

int TMap::AppendAndChange(TMap* other, HWND window) {
  if (!other) return 0;
  const std::u16string mine(GetMapFolder());
  const std::u16string theirs(other->GetMapFolder());
  const std::u16string prefix =
      mine.size() == theirs.size() && SameNameNoCase(mine, theirs) ? FileBaseName(other->GetMapName()) : u"";
  const int count = other->Count();
  int result = 1;
  for (int i = 1; i <= count; ++i) {
    if (!AppendListAndChange(other, i, prefix.c_str(), 1, window)) {
      result = 0;
      Send(window, kSheetFailed, 0, i);
    }
    Send(window, kSheetDone, i, count);
  }
  return result;
}

int TMap::AppendListAndChange(TMap* other, int sheet, const char16_t* prefix, int save, HWND window) {
  if (!other || sheet < 1 || !storage_ || storage_->IsRealPlace() != 0 || !IsWrite()) return 0;
  if (other == this || other->GetStorage() == storage_) return 0;
  const int n = storage_->Count();
  WriteAppendLine(n + 1);
  const int copied = Table().copyListAndChange ? Table().copyListAndChange(this, prefix, other, sheet, window) : 0;
  CreateListBorder(n);
  storage_->CreateMapBorder(n);
  TakeNullPoint();
  // A sheet whose objects were not all carried over is reported as failed;
  // the objects committed before stay in the new sheet.
  if (copied != 1) return 0;
  return save ? Save(1) : 1;
}

int TMap::GetAccordingProjection(int sheet) {
  if (IsRealPlace()) return 1;
  return Table().accordingProjection ? Table().accordingProjection(this, sheet) : 0;
}

}  // namespace kst
