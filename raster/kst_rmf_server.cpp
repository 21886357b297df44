// The table of the map-server client, WCS layers and SQLite tile stores.
#include "raster/kst_rmf_server.h"

namespace kst {

namespace {
RmfServerAccess gServer;
}  // namespace

void InstallRmfServerAccess(const RmfServerAccess& access) { gServer = access; }
const RmfServerAccess& RmfServer() { return gServer; }

}  // namespace kst
