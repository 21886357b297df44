#include "foundation/kst_seams.h"

#include "platform/kst_text.h"

namespace kst {
namespace {

int DefaultIsAliasName(const char16_t* name) {
  return name && (StartsWithNoCase(name, u"HOST#") || StartsWithNoCase(name, u"ALIAS#")) ? 1 : 0;
}

int NoWebClient(const char16_t*, char16_t*, int) { return 0; }

DocumentAccess gDocument;
ObjectAccess gObjects;
BlockCoderAccess gBlockCoders;
ServerNameAccess gServer{DefaultIsAliasName, NoWebClient, NoWebClient};

}  // namespace

void InstallDocumentAccess(const DocumentAccess& access) { gDocument = access; }
const DocumentAccess& Documents() { return gDocument; }

void InstallObjectAccess(const ObjectAccess& access) { gObjects = access; }
const ObjectAccess& Objects() { return gObjects; }

void InstallBlockCoderAccess(const BlockCoderAccess& access) { gBlockCoders = access; }
const BlockCoderAccess& BlockCoders() { return gBlockCoders; }

void InstallServerNameAccess(const ServerNameAccess& access) {
  gServer.isAliasName = access.isAliasName ? access.isAliasName : DefaultIsAliasName;
  gServer.realWfsName = access.realWfsName ? access.realWfsName : NoWebClient;
  gServer.realWcsName = access.realWcsName ? access.realWcsName : NoWebClient;
}
const ServerNameAccess& ServerNames() { return gServer; }

}  // namespace kst
