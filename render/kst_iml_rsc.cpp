// The process-wide plug-in table serves the image libraries of classifiers
// (installed with the sign tables).
#include "classifier/kst_rsc_imagelib.h"
#include "render/kst_iml_library.h"

namespace kst {

void InstallRscImageLibraries() {
  RscImageLibraryAccess access;
  access.open = [](const char16_t* folder, const char16_t* name) { return Libraries().OpenLibraryIn(folder, name); };
  access.close = [](TMapRsc* rsc, int number) { Libraries().CloseLibrary(reinterpret_cast<HRSC>(rsc), number); };
  access.imageName = [](int number, int first, int second) { return Libraries().GetImageName(number, first, second); };
  access.imageList = [](int number) { return llGetImageList(number); };
  access.semanticFlag = [](int number, int64_t image) { return llGetSemanticFlag(number, image); };
  InstallRscImageLibraryAccess(access);
}

}  // namespace kst
