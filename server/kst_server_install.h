// The services the map server client gives lower folders: the server-name
// rule of the foundation (ServerNameAccess), the map storage's server
// table (ServerLinkAccess: the links and the data requests of maps and
// sheets) and the classifier's server reads and change check. Called once by the library's
// start (InstallLibraryServices), after the raster folder's services.
#ifndef KST_SERVER_INSTALL_H
#define KST_SERVER_INSTALL_H

#include <cstdint>

namespace kst {

void InstallServerServices();

// The kind of a data set named by a server path ("HOST#...#ALIAS#..."),
// as its connection's server answers (the signature words of the file
// kinds, "PSP" a map, "MPT" a project); 0 when there is no connection or
// no such data set.
uint32_t ServerDataKind(const char16_t* name);

// The server's own name rule: 2 for a name beginning "HOST#", 1 for one
// beginning "ALIAS#" (letter case ignored), 0 otherwise or for null.
int ServerAliasKind(const char16_t* name);

}  // namespace kst

#endif
