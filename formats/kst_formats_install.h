// The services that the exchange formats install into lower folders.
#ifndef KST_FORMATS_FORMATS_INSTALL_H
#define KST_FORMATS_FORMATS_INSTALL_H

namespace kst {

// Installs the classifier's schema writer (RscSchemaWriter, behind
// mapRscSaveToXSD and its twins). Called once by InstallLibraryServices.
void InstallFormatsServices();

}  // namespace kst

#endif
