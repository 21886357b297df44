// Version and type numbers of the library.
#include "foundation/kst_version.h"

#include <string>

#include "foundation/kst_catalogue.h"
#include "platform/kst_text.h"

int GetKestrumVersion() { return 20170305; }
int GetGroupObjectsAccess() { return 0; }
int SetGroupObjectsAccess() { return 0; }

namespace kst {
namespace {
char16_t gVersionText[24];
char gVersionAnsi[24];
}  // namespace

const char16_t* StoredApplicationVersionUn() { return gVersionText; }
const char* StoredApplicationVersion() { return gVersionAnsi; }

const char16_t* ApplicationVersionUn() {
  CopyToWideBuffer(gVersionText, sizeof gVersionText, std::u16string(_alltext(220)) + u"12.4.5" + u" x64");
  return gVersionText;
}

const char* ApplicationVersion() {
  CopyToBuffer(gVersionAnsi, sizeof gVersionAnsi, Utf16ToAnsi(ApplicationVersionUn()));
  return gVersionAnsi;
}

}  // namespace kst
