#include "document/kst_library_install.h"

#include <mutex>

#include "classifier/kst_classifier_install.h"
#include "document/kst_doclist.h"
#include "formats/kst_formats_install.h"
#include "geometry/kst_geometry_install.h"
#include "matrix/kst_matrix_install.h"
#include "objects/kst_objects_install.h"
#include "raster/kst_rmf.h"
#include "render/kst_render_install.h"
#include "select/kst_select_install.h"
#include "server/kst_server_install.h"

namespace kst {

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
  });
}

}  // namespace kst
