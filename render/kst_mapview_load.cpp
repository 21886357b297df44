// Installs the vector map's getters into the render seam when the library
// loads (a unit of its own, so that programs linking single parts of the
// library install their own).
#include "render/kst_render_seams.h"

namespace kst {
namespace {
const bool kInstalled = (InstallVectorMapViews(), true);
}  // namespace
}  // namespace kst
