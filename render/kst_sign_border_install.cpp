// The object frames' sign border, installed by sign drawing.
#include "objects/kst_objborder.h"
#include "render/kst_sign_border.h"

namespace kst {

void InstallSignBorders() {
  SignBorderAccess access = InstallSignBorderAccess(SignBorderAccess{});
  access.prepareBorder = PrepareStoredSignBorder;
  InstallSignBorderAccess(access);
}

}  // namespace kst
