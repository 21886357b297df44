// The object side of classifier formulas: the view of an object's values
// that formulas and text templates read, and the formula semantics that
// committing an object computes.
#ifndef KST_OBJECTS_FORMULA_VALUES_H
#define KST_OBJECTS_FORMULA_VALUES_H

namespace kst {

// Installs RscObjectValueAccess (classifier/kst_rsc_seams.h) and
// FormulaAccess (objects/kst_objwrite.h) over TMapRsc::GetFormulaValueByCode.
// Callable again.
void InstallFormulaValues();

}  // namespace kst

#endif
