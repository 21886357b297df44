/*
 * Chains both installers of the rendering layer into one call.
 */
#include "render/kst_render_install.h"

#include "render/kst_render_seams.h"
#include "render/kst_sign_tables.h"

namespace kst {

void InstallRenderServices() {
  InstallVectorMapViews();
  InstallSignDrawing();
}

}  // namespace kst
