// Services that the foundation needs of the map document and of the map
// server client. Those subsystems install their implementations when they
// start; until then the document functions fail (no document handle can be
// valid without them) and the server names follow the name rules alone.
#ifndef KST_FOUNDATION_SEAMS_H
#define KST_FOUNDATION_SEAMS_H

#include "kstdefs.h"

namespace kst {

// A document's settings-file name.
struct DocumentIniNameAccess {
  // The 8-bit and wide names, built from the document's name on first use;
  // null when the handle is not a document.
  const char* (*getName)(HMAP document) = nullptr;
  const char16_t* (*getNameUn)(HMAP document) = nullptr;
  // Stores a name (at most 1023 characters) with its 8-bit copy: 1, or 0.
  int (*setName)(HMAP document, const char16_t* name) = nullptr;
};
void InstallDocumentIniNameAccess(const DocumentIniNameAccess& access);
const DocumentIniNameAccess& DocumentIniNames();

// Names of data on the map server and of web-service layers.
struct ServerNameAccess {
  // Non-zero for a server name: it begins with "HOST#" or "ALIAS#".
  int (*isAliasName)(const char16_t* name) = nullptr;
  // The local file that stands for a "WFS#" or "WCS#" layer, written into
  // buffer (size in bytes); 0 when the client library cannot be loaded.
  int (*realWfsName)(const char16_t* name, char16_t* buffer, int size) = nullptr;
  int (*realWcsName)(const char16_t* name, char16_t* buffer, int size) = nullptr;
};
void InstallServerNameAccess(const ServerNameAccess& access);
// Installed functions, or the defaults: the prefix test (any letter case)
// and no web-service client.
const ServerNameAccess& ServerNames();

}  // namespace kst

#endif
