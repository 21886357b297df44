// Creating vector maps and user maps through the document: new documents
// around a created map, further sheets of a main map, user maps appended to
// an open document, and the register services of the create interface.
// Errors go to the global access error as each function says.
#ifndef KST_DOCUMENT_DOCCREATE_H
#define KST_DOCUMENT_DOCCREATE_H

#include <string>

#include "document/kst_kestrum.h"
#include "kstmap/mapcreate.h"
#include "kstmap/sitecreate.h"

namespace kst {

// An 8-bit name (ANSI code page) in UTF-16: false for null or a name that
// does not fit 1023 characters.
bool WideName1024(const char* name, std::u16string& out);

// ---- maps and plane maps ----
// mapCreateMapPro: the listed document, or null (60040, 60001, 60006,
// 60020 in the access error).
TKestrum* CreateMapDocument(const char16_t* mapName, const char16_t* rscName, const MAPREGISTEREX* reg,
                            const LISTREGISTER* sheet, const SHEETNAMES* names, const char16_t* title,
                            const char16_t* password, int size);
// mapCreateMap: the short register copied into a full one.
TKestrum* CreateMapDocumentShort(const char* mapName, const char* rscName, const MAPREGISTER* reg,
                                 const LISTREGISTER* sheet);
TKestrum* CreateMapDocumentAnsi(const char* mapName, const char* rscName, const MAPREGISTEREX* reg,
                                const LISTREGISTER* sheet);
// mapCreatePlaneUn: null without a code for a null argument or a scale of
// 0 or below.
TKestrum* CreatePlaneDocument(const char16_t* mapName, const char16_t* rscName, const PLANECREATEPARM* plane);
TKestrum* CreatePlaneDocumentAnsi(const char* mapName, const char* rscName, const PLANECREATEPARM* plane);

// ---- sheets of the main map ----
// The new sheet's number, or 0 (60040, 60006).
int CreateMainList(HMAP document, const LISTREGISTER* sheet, const SHEETNAMES* names);
void CloseMainList(HMAP document, int sheet);
int DeleteMainList(HMAP document, int sheet);

// ---- register services ----
int RegisterFromMapType(int type, MAPREGISTEREX* reg);
int CheckAndUpdate(const MAPREGISTEREX* reg, LISTREGISTER* sheet, int direction);
int CheckAndUpdateShort(const MAPREGISTER* reg, LISTREGISTER* sheet, int direction);
int SetMapPrecision(HMAP document);
int SetMapPrecisionMini(HMAP document);
int GetMapPrecision(HMAP document);

// ---- user maps as the main map of a new document ----
TKestrum* CreateTempSiteDocument(const char16_t* rscName);
TKestrum* CreateTempSiteDocumentEx(const char16_t* rscName, const MAPREGISTEREX* reg, const DATUMPARAM* datum,
                                   const ELLIPSOIDPARAM* ellipsoid);
TKestrum* CreateTempSiteDocumentAnsi(const char* rscName, const MAPREGISTEREX* reg, bool withRegister);
// mapCreateSiteEx (writes the default scale back into the record).
TKestrum* CreateSiteDocumentAnsi(const char* siteName, const char* rscName, SITEPARMEX* parm);
TKestrum* CreateSiteDocumentUn(const char16_t* siteName, const char16_t* rscName, const SITEPARMEXUN* parm);
TKestrum* CreateSiteDocumentShort(const char* siteName, const char* rscName, const SITEPARM* parm);

// ---- user maps appended to an open document ----
HSITE CreateAndAppendTempSite(HMAP document, const char16_t* rscName);
HSITE CreateAndAppendTempSiteAnsi(HMAP document, const char* rscName);
// mapCreateAndAppendSite over UTF-16 names; an existing user map of the
// name gives its handle.
HSITE CreateAndAppendSite(HMAP document, const char16_t* siteName, const char16_t* rscName, const SITEPARM* parm);
HSITE CreateAndAppendSiteAnsi(HMAP document, const char* siteName, const char* rscName, const SITEPARM* parm);
HSITE CreateAndAppendSiteUn(HMAP document, const char16_t* siteName, const char16_t* rscName,
                            const SITEPARMEXUN* parm);
HSITE CreateAndAppendSiteForMap(HMAP document, const char* siteName, const char* rscName);
HSITE CreateAndAppendSiteForMapUn(HMAP document, const char16_t* siteName, const char16_t* rscName,
                                  int singleFile);

}  // namespace kst

#endif
