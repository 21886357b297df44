// Editing the signs of object kinds through the graphic description editor.
#include "objects/kst_rsc_sign_edit.h"

#include <cstring>
#include <vector>

#include "classifier/kst_rsc_access.h"
#include "classifier/kst_rsc_bytes.h"
#include "classifier/kst_rsc_edit.h"
#include "classifier/kst_rsc_interface.h"
#include "classifier/kst_rsc_signs.h"
#include "objects/kst_objdraw.h"

namespace kst {

namespace {

constexpr int kDrawList = 147, kLibrary = 250;
// A library sign's parameters begin with this many bytes, and its description follows them.
constexpr size_t kLibraryHead = 16;

char* Store(TMapRsc* rsc, int incode, int length, int function, const char* parameters, int print) {
  return print ? rscSetTabPrn(rsc, incode, length, function, parameters)
               : rscSetTabPar(rsc, incode, length, function, parameters);
}

}  // namespace

// The length is handed on unchecked, so it must match the parameters. Store's pointer serves only
// as a success flag.
int RscSetObjectImage(TMapRsc* rsc, int incode, int length, int function, const char* parameters, int print) {
  if (function != kLibrary && !TObjectDraw::CheckElementFunction(function)) return 0;
  return Store(rsc, incode, length, function, parameters, print) ? incode : 0;
}

int RscAppendObjectPrimitive(TMapRsc* rsc, int incode, int function, const char* parameters, int print) {
  if (!rsc->IsActive() || !parameters) return 0;
  const char* base = RscSignRecord(rsc, incode, print);
  if (!base) return 0;
  const uint32_t length = rsc::Get32(base);
  // A record shorter than its own header is refused; otherwise the subtraction for bytes would
  // wrap.
  if (length < sizeof(VIEPAR)) return 0;
  const int baseFunction = rsc::Get16(base + offsetof(VIEPAR, Number));
  const char* p = base + sizeof(VIEPAR);
  const uint32_t bytes = length - uint32_t(sizeof(VIEPAR));

  // The primitive is added to this editor, and the new sign is written only by Store at the end,
  // so a failure on the way there stores nothing.
  TDrawEdit edit;
  if (baseFunction == kLibrary) {
    if (bytes < kLibraryHead || !edit.Load(TObjectDraw(const_cast<char*>(p) + kLibraryHead, bytes - kLibraryHead)))
      return 0;
  } else {
    // Only signs outside the library are tested against the kind's localization.
    if (!rscGetImageSuitable(rsc->GetObjLocal(incode), function)) return 0;
    // A single-function sign is loaded only when the parameter length it claims fits into the
    // record.
    int loaded = 0;
    if (baseFunction == kDrawList)
      loaded = edit.Load(TObjectDraw(const_cast<char*>(p), bytes));
    else if (TObjectDraw::ElementParmLength(baseFunction, p) <= int(bytes))
      loaded = edit.Load(baseFunction, p);
    // An empty draw list loads no element and is still a base.
    if (!loaded && !(baseFunction == kDrawList && edit.IsCorrect())) return 0;
  }
  const int result = edit.AppendElement(function, parameters);
  if (!result) return 0;

  const char* draw = reinterpret_cast<const char*>(edit.Address());
  const uint32_t drawLength = edit.Length();
  if (baseFunction == kLibrary) {
    std::vector<char> record(kLibraryHead + drawLength);
    std::memcpy(record.data(), p, kLibraryHead);
    // The first field of the head holds the length including the head, so it must follow the grown
    // description: 100 bytes of description give 116. The other 12 bytes are kept.
    rsc::Put32(record.data(), uint32_t(drawLength + kLibraryHead));
    std::memcpy(record.data() + kLibraryHead, draw, drawLength);
    if (!Store(rsc, incode, int(record.size()), kLibrary, record.data(), print)) return 0;
  } else {
    // Whatever function the sign had before, it is stored as a draw list from here on.
    std::vector<char> copy(draw, draw + drawLength);
    if (!Store(rsc, incode, int(copy.size()), kDrawList, copy.data(), print)) return 0;
  }
  return result;
}

}  // namespace kst
