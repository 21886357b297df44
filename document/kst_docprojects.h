// Projects through the document, height matrices and rasters by number,
// and local copies of server maps (errors in the global access error, or
// the error argument where there is one).
#ifndef KST_DOCUMENT_DOCPROJECTS_H
#define KST_DOCUMENT_DOCPROJECTS_H

#include <cstdint>

#include "document/kst_kestrum.h"

namespace kst {

// mapOpenProjectUn: the listed document, or null (60001, 60006, 60020).
TKestrum* OpenProjectDocument(const char16_t* name);
TKestrum* OpenProjectDocumentAnsi(const char* name);
int AppendProject(HMAP document, const char16_t* name);
int AppendProjectAnsi(HMAP document, const char* name);
int SaveProject(HMAP document, const char16_t* name);
int SaveProjectAnsi(HMAP document, const char* name);

int OpenMtrForMap(HMAP document, const char16_t* name, int mode);
int OpenMtrForMapAnsi(HMAP document, const char* name, int mode);
int CloseMtrForMap(HMAP document, int number);
int OpenRstForMap(HMAP document, const char16_t* name, int mode);
int OpenRstForMapAnsi(HMAP document, const char* name, int mode);
int CloseRstForMap(HMAP document, int number);

// mapCopyDataFromServer: 1, or 0 with the code in *error (may be null).
int CopyDataFromServer(const char16_t* name, int kind, const char16_t* target, int32_t* error);

}  // namespace kst

#endif
