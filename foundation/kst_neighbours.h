// Services that the foundation's exported functions take from the document,
// map storage, object and raster subsystems. Each function is defined by the
// subsystem named beside it, under exactly this name and signature. They are
// weak references: while the defining subsystem is not linked in, the
// function's address is null and the exported function that needs it gives
// its failure result (see Available()). Define each function once, in the
// source file of the class it reaches, so that a program linking that class
// from the static library also gets the service.
#ifndef KST_FOUNDATION_NEIGHBOURS_H
#define KST_FOUNDATION_NEIGHBOURS_H

#include "kstdefs.h"

#define KST_NEIGHBOUR __attribute__((weak, visibility("hidden")))

namespace kst::neighbours {

// --- Document (subsystem 9, TKestrum). The handle is tested for null by the
// caller; a non-null handle is a document created by the library.

// Stores the event window and event mask in the document (after each paint
// the document posts 0x591 to the window when bit 1 of the mask is set).
// Returns 1.
KST_NEIGHBOUR int SetDocumentEventWindow(HMAP document, HWND window, int events);
// The document's event window (0 when none was set).
KST_NEIGHBOUR HWND GetDocumentEventWindow(HMAP document);

// Finds the map as mapGetMap does (0 or the document handle itself: the main
// map; else a user map of the document) and saves it with TMap::Save(0),
// ignoring Save's result. 1, or 0 when the document has no such map.
KST_NEIGHBOUR int SaveDocumentMap(HMAP document, HSITE site);

// The map type (TMapStorage::MapType) of the document's main map when that
// map has a passport; 0 when it has none.
KST_NEIGHBOUR int MainMapTypeWithPassport(HMAP document);
// Stores the axis meridian (radians) in the main map's passport
// (TMapStorage::AxisMeridian) and saves the map (TMap::Save(0)). 1, or 0.
KST_NEIGHBOUR int SetMainMapAxisMeridian(HMAP document, double radians);

// The document's node-view mode (TMapControl::GetNodeView / SetNodeView).
KST_NEIGHBOUR int GetDocumentNodeView(HMAP document);
KST_NEIGHBOUR void SetDocumentNodeView(HMAP document, int mode);

// --- Objects (subsystem 5): mapCompareTemplateString's comparison of an
// 8-bit text with a template (0 null argument, 2 match, 1, 4 or 5 mismatch).
KST_NEIGHBOUR int CompareTemplateString(const char* text, const char* pattern);

// --- Raster data (subsystem 11): the block compressor TCompress, used on a
// temporary object. Each returns the output length, 0 on failure.
KST_NEIGHBOUR int CompressBlockLzw(const char* source, int length, char* target, int size);
KST_NEIGHBOUR int DecompressBlockLzw(const char* source, int length, char* target, int size);
KST_NEIGHBOUR int CompressBlockJpeg(const char* source, int width, int height, int bits,
                                    int quality, char* target, int size);
KST_NEIGHBOUR int DecompressBlockJpeg(const char* source, int width, int height, int bits,
                                      int quality, char* target, int size);

// True when the subsystem that defines the function is linked in.
template <class F>
inline bool Available(F* function) {
  return function != nullptr;
}

}  // namespace kst::neighbours

#endif
