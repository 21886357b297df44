// The services the map server client gives lower folders: the server-name
// rule of the foundation (ServerNameAccess) and the link members of the
// map storage's server table (ServerLinkAccess: linkByAlias, linkState,
// userName, getUserIdent, linkByNumber). Called once by the library's
// start (InstallLibraryServices), after the raster folder's services.
#ifndef KST_SERVER_INSTALL_H
#define KST_SERVER_INSTALL_H

namespace kst {

void InstallServerServices();

// The server's own name rule: 2 for a name beginning "HOST#", 1 for one
// beginning "ALIAS#" (letter case ignored), 0 otherwise or for null.
int ServerAliasKind(const char16_t* name);

}  // namespace kst

#endif
