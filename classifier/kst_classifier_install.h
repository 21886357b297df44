// The classifier's part of the library's start (document/kst_library_install.h
// makes the calls, in layer order): the hooks that the classifier's sign
// records take from its own editing code.
#ifndef KST_CLASSIFIER_CLASSIFIER_INSTALL_H
#define KST_CLASSIFIER_CLASSIFIER_INSTALL_H

namespace kst {

// Installs the semantic-dependence check of new sign parameters
// (TMapRsc::CheckParamExtsem) into RscSignEditServices, and the shared 3D
// library table behind the save of edited 3D libraries
// (InstallRsc3DLibraryAccess). Callable again: it puts the same functions
// back.
void InstallClassifierServices();

}  // namespace kst

#endif
