// The library's start: every folder that serves a lower one through a seam
// (a table of function pointers the lower folder declares) installs its
// services from one call, and this function makes those calls in layer
// order. The shared library makes it when it is loaded
// (document/kst_library_start.cpp); programs linked with the static
// archive reach it through the document's construction (every opening of
// a map or of data through the interface builds a document) or call it
// themselves, as the test programs' main does. The seams that stay empty
// are listed in ARCHITECTURE.md.
#ifndef KST_DOCUMENT_LIBRARY_INSTALL_H
#define KST_DOCUMENT_LIBRARY_INSTALL_H

namespace kst {

// Installs, once per process (later calls do nothing, so stand-ins that a
// test installs afterwards stay): InstallClassifierServices,
// InstallObjectsServices, InstallGeometryServices, InstallSelectServices,
// InstallRenderServices, InstallRasterServices, InstallMatrixServices,
// InstallFormatsServices, InstallServerServices,
// InstallDocumentSeams. Then it builds the process lists that closing a
// document goes through and registers the library's exit, which closes
// the road networks still open before any of those lists is released;
// documents the host left open are not closed. Thread-safe.
void InstallLibraryServices();

}  // namespace kst

#endif
