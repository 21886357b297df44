#include "server/kst_server_install.h"

#include <algorithm>
#include <cstring>

#include "foundation/kst_seams.h"
#include "platform/kst_text.h"
#include "server/kst_maplink.h"
#include "vectormap/kst_server_seam.h"

namespace kst {
namespace {

HANDLE LinkByAlias(const char16_t* name) { return GetMapLinkHandleByAlias(name, 0); }

int LinkState(HANDLE handle) {
  TMapLink* link = MapLinkList().ItemByHandle(handle);
  return link && !link->IsDown() ? 1 : 0;
}

const char16_t* LinkUserName(HANDLE handle) {
  TMapLink* link = MapLinkList().ItemByHandle(handle);
  return link ? link->DisplayUserName() : nullptr;
}

int LinkUserIdent(HANDLE handle, void* buffer, int size) {
  TMapLink* link = MapLinkList().ItemByHandle(handle);
  if (!link || !buffer || size < 16 || link->LoginState() != 1) return 0;
  uint8_t ident[32];
  link->GetUserIdent(ident, 32);
  std::memcpy(buffer, ident, static_cast<size_t>(std::min(size, 32)));
  std::memset(ident, 0, sizeof ident);
  return 1;
}

HANDLE LinkByNumber(int number) {
  TMapLink* link = GetMapLinkByNumber(number);
  return link ? link->Handle() : 0;
}

}  // namespace

int ServerAliasKind(const char16_t* name) {
  if (!name) return 0;
  if (StartsWithNoCase(name, u"HOST#")) return 2;
  if (StartsWithNoCase(name, u"ALIAS#")) return 1;
  return 0;
}

void InstallServerServices() {
  ServerNameAccess names;
  names.isAliasName = ServerAliasKind;
  InstallServerNameAccess(names);

  ServerLinkAccess links;
  links.linkByAlias = LinkByAlias;
  links.linkState = LinkState;
  links.userName = LinkUserName;
  links.getUserIdent = LinkUserIdent;
  links.linkByNumber = LinkByNumber;
  InstallServerLinkAccess(links);
}

}  // namespace kst
