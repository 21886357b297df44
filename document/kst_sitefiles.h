// The disk files of a map of a document for the exported interface: the
// size of a data set, copies of a user map, deletion by number, and the
// 760-byte passport record out of a map and into a new one.
#ifndef KST_DOCUMENT_SITEFILES_H
#define KST_DOCUMENT_SITEFILES_H

#include "document/kst_kestrum.h"

namespace kst {

// mapGetDataSizeUn: bytes of the passport, its classifier and the four
// files of each sheet that open, or of the file itself for other kinds;
// 0.0 (with 60006 reported) when the file does not open.
double DataSize(const char16_t* name);

// mapCopySiteUn: 1, or 0 with the files this call wrote removed again.
int CopySite(TMap& map, const char16_t* newName);

// mapDeleteSite: closes user map n (from 1) and deletes its files.
int DeleteSite(TKestrum& doc, int number);

// mapGetMapPassportRecord: 1, or 0 (see the interface); a null map writes
// only the signature and length.
int GetPassportRecord(TMap* map, void* record, int length);
// mapPutMapPassportRecordUn: the handle opened, or 0.
HMAP PutPassportRecord(HMAP document, const char16_t* mapName, const char16_t* rscName, const void* record,
                       int length);

}  // namespace kst

#endif
