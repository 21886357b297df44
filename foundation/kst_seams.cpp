#include "foundation/kst_seams.h"

#include "foundation/kst_folders.h"

namespace kst {
namespace {

int DefaultIsAliasName(const char16_t* name) {
  return name && (StartsWithNoCase(name, u"HOST#") || StartsWithNoCase(name, u"ALIAS#")) ? 1 : 0;
}

int NoWebClient(const char16_t*, char16_t*, int) { return 0; }

DocumentIniNameAccess gDocument;
ServerNameAccess gServer{DefaultIsAliasName, NoWebClient, NoWebClient};

}  // namespace

void InstallDocumentIniNameAccess(const DocumentIniNameAccess& access) { gDocument = access; }
const DocumentIniNameAccess& DocumentIniNames() { return gDocument; }

void InstallServerNameAccess(const ServerNameAccess& access) {
  gServer.isAliasName = access.isAliasName ? access.isAliasName : DefaultIsAliasName;
  gServer.realWfsName = access.realWfsName ? access.realWfsName : NoWebClient;
  gServer.realWcsName = access.realWcsName ? access.realWcsName : NoWebClient;
}
const ServerNameAccess& ServerNames() { return gServer; }

}  // namespace kst
