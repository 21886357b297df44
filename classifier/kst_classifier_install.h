// The classifier's part of the library's start (document/kst_library_install.h
// makes the calls, in layer order): the hooks that the classifier's sign
// records take from its own editing code.
#ifndef KST_CLASSIFIER_CLASSIFIER_INSTALL_H
#define KST_CLASSIFIER_CLASSIFIER_INSTALL_H

namespace kst {

// Installs the semantic-dependence check of new sign parameters
// (TMapRsc::CheckParamExtsem) into RscSignEditServices. Callable again: it
// puts the same function back.
void InstallClassifierServices();

}  // namespace kst

#endif
