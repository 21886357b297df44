// The services that render/ gives the folders below it and its own device
// drawing, installed by one call at the library's start
// (document/kst_library_install.h makes the calls, in layer order): the
// vector map's getters for the draw place and the metric conversion
// (InstallVectorMapViews), and sign drawing's thick device lines, plug-in
// table and plug-in sign sizes (InstallSignDrawing).
#ifndef KST_RENDER_RENDER_INSTALL_H
#define KST_RENDER_RENDER_INSTALL_H

namespace kst {

// Both installs above. Callable again: it puts the same functions back,
// replacing stand-ins a test may have installed.
void InstallRenderServices();

}  // namespace kst

#endif
