// The process-wide list of open documents. A document handle is the address
// of a TKestrum; every creator lists the document before handing out its
// handle, and every closer removes it from the list before destroying it,
// so a handle that is not listed is never read through.
#ifndef KST_DOCUMENT_DOCLIST_H
#define KST_DOCUMENT_DOCLIST_H

#include <atomic>
#include <cstdint>

#include "document/kst_kestrum.h"

namespace kst {

class TDocumentList {
 public:
  // Lists a document: its 1-based place, or 0 with the reason in *error
  // (60020 when the maximum count is reached, 60001 when memory runs out).
  int Append(TKestrum* document, int32_t* error);
  // The 1-based place of a listed handle, 0 for null or an unlisted one.
  int Check(HMAP document);
  // The listed document of a handle, or null. A thread finds the document
  // it found last without the list's lock while no document was removed
  // since.
  TKestrum* Find(HMAP document);
  // Removes a listed handle: its former place, or 0.
  int Remove(HMAP document);
  // Document n counting from 1, null out of range.
  TKestrum* Item(int n);
  int Count() const { return list_.Count(); }
  // Once per process, for a count of at least 1: 1; else 0.
  int SetMaxCount(int count);

 private:
  THandleListKst list_{256};
  int maximum_ = 0;
  std::atomic<uint64_t> removed_{0};  // raised by every removal
};

TDocumentList& DocumentList();
// Installs the document's answers to the lower subsystems' seams (once);
// the document's part of InstallLibraryServices.
void InstallDocumentSeams();
// The painters of the document's WMS layers and the scale snapping of its
// tiled layers (kst_wmspaint_doc.cpp); part of InstallDocumentSeams.
void InstallWebLayerServices();
// The listed document of a handle, or null.
inline TKestrum* Doc(HMAP document) { return DocumentList().Find(document); }
// GetKestrum: the n-th listed document counting from 1, or null.
TKestrum* GetKestrum(int n);

// Creates a document and opens data into it (mapOpenAnyDataPro): the
// listed document, or null with the error in *error (may be null).
TKestrum* OpenAnyData(const char16_t* name, int mode, int32_t* error, const char16_t* password, int size);
// A document around a vector map only (mapOpenMapPro): errors in the
// global access error.
TKestrum* OpenMapDocument(const char16_t* name, int mode, const char16_t* password, int size);
// Removes and destroys a listed document; an unlisted handle is ignored.
void CloseDocument(HMAP document);
// mapDeleteMap: closes a listed document, then deletes the files of what
// was its main map (DeleteMapByName): that result. 0 for an unlisted handle
// (nothing closed) or a document without a main map (closed, nothing deleted).
int DeleteDocumentMap(HMAP document);
// Appends data to a listed document (mapAppendAnyDataPro): the kind code of
// what was appended, or 0 with the access error.
int AppendAnyData(HMAP document, const char16_t* name, int mode, int fitting, const char16_t* password, int size);
// Replaces the main map (mapReOpenMapPro): 1, or 0.
int ReOpenMap(TKestrum& document, const char16_t* name, const char16_t* password, int size);
// mapCloseKestrum: releases the process-wide bindings; 1.
int CloseKestrum();

// ---- state of a document and its maps ----
// mapGetMap: the main map for a site of 0 or the document's own handle, a
// user map of the document's list, else null.
TDocMap* MapOfDocument(TKestrum& document, HSITE site);
// The same for a document handle, which must be listed; null otherwise.
inline TDocMap* MapOfDocument(HMAP document, HSITE site) {
  TKestrum* doc = Doc(document);
  return doc ? MapOfDocument(*doc, site) : nullptr;
}
int IsVectorMapActive(TKestrum& document);
int IsVectorMapEdit(TKestrum& document);
int IsMapSite(TKestrum& document);
int IsMapFromServer(TKestrum& document, HSITE site);
int GetMapStateFlag(TKestrum& document, HSITE site);
// The map's re-read reported as 1; 0 unchanged, 2 gone; 0 without a map.
int AdjustSiteData(TKestrum& document, HSITE site);
void ClearSiteCache(TKestrum& document, HSITE site);
// mapSaveMapOnServer: TMap::SaveMapOnServer of the map; 0 without the map.
int SaveMapOnServer(TKestrum& document, HSITE site, int link, const char16_t* name, int withClassifier);
// The load state of a single-file user map; 1 (also without a storage), 0
// without the map.
int SetLoadState(TKestrum& document, HSITE site, int state);
void ClearDocCache(TKestrum& document);

// ---- names into a caller's buffer (size in bytes) ----
// 0 when the buffer is null or size < 2; else copies and gives 1.
int CopyName(const char16_t* name, char16_t* buffer, int size);
// mapGetProjectNameUn: as CopyName, with access error 60040 for a bad buffer.
int CopyProjectName(TKestrum& document, char16_t* buffer, int size);
// The 8-bit names; an empty text (and 60040 where the name says) for null.
const char* ProjectNameOf(HMAP document);
const char* MainNameOf(HMAP document);
const char* MainMapNameOf(HMAP document);
// mapOpenData, mapOpenDataEx, mapAppendData(Ex), mapReOpenMap: 8-bit names.
TKestrum* OpenAnyDataAnsi(const char* name, int mode, int32_t* error);
// mapOpenData: the error goes to the global access error.
TKestrum* OpenDataAnsi(const char* name, int mode);
TKestrum* OpenMapDocumentAnsi(const char* name, int mode);
int AppendAnyDataAnsi(HMAP document, const char* name, int mode, int fitting);
int ReOpenMapAnsi(HMAP document, const char* name);

}  // namespace kst

#endif
