/*
 * Installs the services of select/ by calling their installers in turn.
 */
#include "select/kst_select_install.h"

namespace kst {

void InstallSelectServices() {
  InstallMapContexts();
  InstallStructureControl();
  InstallSelectLists();
  InstallRscTreeSelect();
}

}  // namespace kst
