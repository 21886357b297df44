#include "document/kst_library_install.h"

#include <cstdlib>
#include <mutex>

#include "classifier/kst_classifier_install.h"
#include "classifier/kst_rsc_list.h"
#include "document/kst_doclist.h"
#include "document/kst_mapscreen.h"
#include "formats/kst_formats_install.h"
#include "geometry/kst_geometry_install.h"
#include "matrix/kst_matrix_install.h"
#include "matrix/kst_mtllist.h"
#include "network/kst_netlist.h"
#include "objects/kst_objects_install.h"
#include "raster/kst_rmf.h"
#include "render/kst_render_install.h"
#include "select/kst_select_install.h"
#include "server/kst_server_install.h"
#include "vectormap/kst_storage_list.h"

namespace kst {

namespace {

// The library's exit, one step per folder that holds something open for
// the host, highest first. Documents the host left open stay as they are:
// the document list is released without closing them.
void CloseLibrary() {
  // A network holds a document of its own over its network map; closing
  // it goes through the document list, the map storages and the
  // classifiers, which are all still standing here.
  CloseProcessNetworks();
}

// The process lists that closing a document goes through. Their static
// destructors (the storages and classifiers still open are released then)
// run in the reverse order of their construction, so building them before
// CloseLibrary is registered makes them outlive it.
void BuildProcessLists() {
  StorageList();
  RscList();  // builds the font table first
  DefaultRsc();
  MtlList();
  MtdList();
  TMapScreen::Instance();
}

}  // namespace

void InstallLibraryServices() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Lowest folder first, so a higher folder may refine what a lower one
    // installed into a shared table.
    InstallClassifierServices();
    InstallObjectsServices();
    InstallGeometryServices();
    InstallSelectServices();
    InstallRenderServices();
    InstallRasterServices();
    InstallMatrixServices();
    InstallFormatsServices();
    InstallServerServices();
    InstallDocumentSeams();
    BuildProcessLists();
    std::atexit(CloseLibrary);
  });
}

}  // namespace kst
