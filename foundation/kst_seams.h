// Services that the foundation's exported functions take from later
// subsystems: the map document, the object comparison of texts, the block
// coders of raster data and the map server client. Each is a table of
// function pointers that the owning subsystem installs once, at the
// library's start (InstallLibraryServices, document/kst_library_install.h):
// the document, objects/, raster/ and server/. A member left null, or a table never installed, keeps the foundation's own
// behaviour: the exported function that needs the service gives its
// failure result, or, for server names, the name rules alone apply.
// Installing again replaces the whole table; installing an empty table
// restores the defaults.
//
// Every seam of the library, who installs it, when, and what each answers
// until it is installed, is listed in ARCHITECTURE.md ("Seams").
#ifndef KST_FOUNDATION_SEAMS_H
#define KST_FOUNDATION_SEAMS_H

#include "kstdefs.h"

namespace kst {

// The map document (TKestrum). Every member takes a non-null handle, which
// may still be a value that is no document: the member then fails.
struct DocumentAccess {
  // The document's settings-file name, 8-bit and wide, built from the
  // document's name on first use; null when the handle is not a document.
  const char* (*getIniName)(HMAP document) = nullptr;
  const char16_t* (*getIniNameUn)(HMAP document) = nullptr;
  // Stores a settings-file name (at most 1023 characters) with its 8-bit
  // copy: 1, or 0.
  int (*setIniName)(HMAP document, const char16_t* name) = nullptr;
  // Stores the event window and event mask (after each paint the document
  // posts 0x591 to the window when bit 1 of the mask is set): 1, or 0.
  int (*setEventWindow)(HMAP document, HWND window, int events) = nullptr;
  // The event window, 0 when none was set.
  HWND (*getEventWindow)(HMAP document) = nullptr;
  // Finds the map as mapGetMap does (0 or the document handle itself: the
  // main map; else a user map of the document) and saves it with
  // TMap::Save(0), ignoring Save's result. 1, or 0 when there is no such map.
  int (*saveMap)(HMAP document, HSITE site) = nullptr;
  // The map type (TMapStorage::MapType) of the main map when that map has a
  // passport; 0 when it has none.
  int (*mainMapTypeWithPassport)(HMAP document) = nullptr;
  // Stores the axis meridian (radians) in the main map's passport and saves
  // the map (TMap::Save(0)): 1, or 0.
  int (*setMainMapAxisMeridian)(HMAP document, double radians) = nullptr;
  // The node-view mode (TMapControl::GetNodeView / SetNodeView).
  int (*getNodeView)(HMAP document) = nullptr;
  void (*setNodeView)(HMAP document, int mode) = nullptr;
};
void InstallDocumentAccess(const DocumentAccess& access);
const DocumentAccess& Documents();

// The object subsystem's comparison of an 8-bit text with a template, as
// mapCompareString gives it: 2 match; 1, 4 or 5 mismatch. Arguments are
// non-null.
struct ObjectAccess {
  int (*compareTemplateString)(const char* text, const char* pattern) = nullptr;
};
void InstallObjectAccess(const ObjectAccess& access);
const ObjectAccess& Objects();

// The raster subsystem's block compressor (TCompress, used on a temporary
// object). Each gives the output length, 0 on failure; buffers are non-null.
// decompressJpeg passes its arguments on in their order to the block
// decoder, which reads them as source, source length, block width, block
// height and bits; it gives the decoded width.
struct BlockCoderAccess {
  int (*compressLzw)(const char* source, int length, char* target, int size) = nullptr;
  int (*decompressLzw)(const char* source, int length, char* target, int size) = nullptr;
  int (*compressJpeg)(const char* source, int width, int height, int bits, int quality, char* target,
                      int size) = nullptr;
  int (*decompressJpeg)(const char* source, int width, int height, int bits, int quality, char* target,
                        int size) = nullptr;
};
void InstallBlockCoderAccess(const BlockCoderAccess& access);
const BlockCoderAccess& BlockCoders();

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
// and no web-service client. Every member is set.
const ServerNameAccess& ServerNames();

}  // namespace kst

#endif
