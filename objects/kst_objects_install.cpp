/*
 * Runs four installers in turn, so that lower folders can call into objects/ through installed
 * functions rather than directly.
 */
#include "objects/kst_objects_install.h"

#include "foundation/kst_seams.h"
#include "objects/kst_formula_values.h"
#include "objects/kst_objmap.h"
#include "objects/kst_semantic_reader.h"
#include "objects/kst_semvalue.h"

namespace kst {

void InstallObjectsServices() {
  InstallObjectAccess({&CompareTemplateString});
  InstallObjectSemanticsReader();
  InstallFormulaValues();
  InstallVectorMapServices();
}

}  // namespace kst
