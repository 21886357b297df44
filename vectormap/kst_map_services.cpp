// Services of a vector map over its storage: sheet frames and corners, file
// names, the "Real" conversions, error reports, the semantic dependence of
// signs and the upload to the map server.
#include <cstring>

#include "foundation/kst_messages.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"

namespace kst {

// Sheet questions are answered from the sheet's descriptor, and a sheet without one gets a neutral
// value: null, 0.0 or the map-wide view position. File names, error reports and the server upload
// are passed on to the storage, with a fallback when there is none. The Real conversions work in
// place on their arguments and branch on realGeo_.
DFRAME* TMap::ListFrame(int sheet) const {
  SHEETDESC* d = GetListDesc(sheet);
  return d ? reinterpret_cast<DFRAME*>(d->FrameUnits) : nullptr;
}

double TMap::Corner(int sheet, int k) const {
  const SHEETDESC* d = GetListDesc(sheet);
  // k counts on from B1, so 0 gives B1 itself; it is not checked here, and the caller keeps it
  // within the values stored in a row there.
  return d ? (&d->Register.B1)[k] : 0.0;
}

DOUBLEPOINT* TMap::ViewPosition(int sheet) {
  SHEETDESC* d = GetListDesc(sheet);
  return d ? reinterpret_cast<DOUBLEPOINT*>(&d->OriginX) : &viewPosition_;
}

int TMap::GetFilesName(int sheet, int kind, char16_t* buffer, int size) {
  if (!storage_ || !buffer) return 0;
  switch (kind) {
    case 1: return storage_->GetHeadName(sheet, buffer, size);
    case 2: return storage_->GetDataName(sheet, buffer, size);
    case 3: return storage_->GetSemnName(sheet, buffer, size);
    case 4: return storage_->GetDrawName(sheet, buffer, size);
    default: return 0;
  }
}

void TMap::RealDis2Met(double& x, double& y) {
  if (realGeo_) {
    translate_.BL2XY(x, y);
    return;
  }
  x = Dis2MetX(x);
  y = Dis2MetY(y);
}

// With realGeo_ set the values are already geographic: they stay untouched and geo_ is the result.
int TMap::RealDis2Geo(double& x, double& y) { return realGeo_ ? geo_ : Dis2Geo(x, y); }

int TMap::Geo2RealDis(double& b, double& l) { return realGeo_ ? geo_ : Geo2Dis(b, l); }

void TMap::ErrorMessage(int code, const char16_t* name) {
  if (storage_)
    storage_->ErrorMessage(code, name);
  else
    ReportError(0, code, name, nullptr);
}

void TMap::ErrorMessage(int code, const char* name) {
  // Reads at most 1023 bytes of the name. The converted text lives in a local until the call
  // returns, and a null name is passed on as null, not as an empty text.
  const std::u16string wide = name ? AnsiToUtf16(std::string_view(name, strnlen(name, 1023))) : std::u16string();
  ErrorMessage(code, name ? wide.c_str() : nullptr);
}

int TMap::IsObjectImageWithSemantic(const char* head, TMapRsc* rsc) {
  if (!head) return 0;
  uint16_t code = 0, state = 0;
  // The head is raw bytes, so the 16-bit fields are copied out rather than read through a cast
  // pointer that might be misaligned.
  std::memcpy(&code, head + 10, 2);
  std::memcpy(&state, head + 34, 2);
  // Code 0 answers 1 without asking the classifier. Otherwise the classifier is asked first, and
  // bit 0x80 of the state decides when it gives no yes or is not active.
  if (code == 0) return 1;
  if (rsc && rsc->IsActive() && rsc->GetObjExtsem(code)) return 1;
  return state & 0x80 ? 1 : 0;
}

int TMap::SaveMapOnServer(int link, const char16_t* name, int withClassifier) {
  if (!storage_ || !name) return 0;
  char16_t rsc[1024] = {};
  // A classifier name that cannot be had does not stop the upload; the storage is then given null
  // for it.
  const bool haveRsc = withClassifier && GetRscFileName(rsc, sizeof rsc) > 0 && rsc[0];
  return storage_->SaveMapOnServer(link, name, haveRsc ? rsc : nullptr);
}

int TMap::GetRealObjectCount() {
  int total = 0;
  for (int sheet = 1; sheet <= Count(); ++sheet) total += RealObjectCount(sheet);
  return total;
}

}  // namespace kst
