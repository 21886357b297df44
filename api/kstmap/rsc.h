/* Classifiers: opening, creating, committing and closing them, and their
   classifier-wide properties. A classifier handle (HRSC) is one opened or
   created here, which mapCloseRsc destroys, or the shared classifier of a
   map (mapGetRscIdent), which belongs to its map. 8-bit texts are in the
   ANSI code page; wide buffers are measured in bytes, 8-bit ones in
   characters. A null handle gives the failure result and stores no error
   code. */
#ifndef KSTMAP_RSC_H
#define KSTMAP_RSC_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

#pragma pack(push, 1)

/* The creation record: name, type and code of the classifier (31, 31 and
   7 characters used), scale denominator, language (1 or 2). */
typedef struct RSCCREATE {
  char Name[32];
  char Type[32];
  char Code[8];
  int32_t Scale;
  int32_t Language;
} RSCCREATE;

/* The creation record with wide texts. */
typedef struct RSCCREATEUN {
  WCHAR Name[32];
  WCHAR Type[32];
  WCHAR Code[8];
  int32_t Scale;
  int32_t Language;
} RSCCREATEUN;

/* A palette: version 0x300, colour count, 256 colours 0x00BBGGRR. */
typedef struct PALETTE256 {
  uint16_t Version;
  uint16_t Count;
  uint32_t Colors[256];
} PALETTE256;

#pragma pack(pop)

/* Life cycle. An open or create failure returns 0; an open failure also
   shows the error message with the path. */
KST_API HRSC mapOpenRscUn(const WCHAR* name);
KST_API HRSC mapOpenRsc(const char* name);
KST_API HRSC mapCreateRsc(const char* name, const RSCCREATE* create, const PALETTE256* palette);
KST_API HRSC mapCreateRscUn(const WCHAR* name, const RSCCREATEUN* create, const PALETTE256* palette);
/* A new classifier whose objects name their kind by key. */
KST_API HRSC mapCreateKeyObjectRsc(const char* name, const RSCCREATE* create, const PALETTE256* palette);
KST_API int mapCommitRsc(HRSC hRsc);
/* Only for a classifier opened or created here: 1; 0 for any other. */
KST_API int mapCloseRsc(HRSC hRsc);
KST_API int mapSaveRscAs(HRSC hRsc, const WCHAR* name);
KST_API int mapLoadRscFrom(HRSC hRsc, const WCHAR* name);
KST_API int mapRevertRsc(HRSC hRsc);

/* The classifier of a document's map (site 0: the main map), or 0. */
KST_API HRSC mapGetRscIdent(HMAP hMap, HSITE hSite);

/* Properties. */
KST_API int mapGetRscError(HRSC hRsc);
KST_API int mapGetRscMode(HRSC hRsc);
KST_API int mapGetRscStyle(HRSC hRsc);
KST_API int mapGetRscModify(HRSC hRsc);
KST_API int mapGetRscIsWrite(HRSC hRsc);
KST_API int mapGetRscIsLocalPlace(HRSC hRsc);
/* 1 or 2: the row of visibility scales in use. */
KST_API int mapGetRscScaleTableNumber(HRSC hRsc);
KST_API int mapSetRscScaleTableNumber(HRSC hRsc, int number);
KST_API int mapGetRscScale(HRSC hRsc);
KST_API int mapSetRscScale(HRSC hRsc, int scale);
/* Eight digits, year, month and day, not terminated. */
KST_API const char* mapGetRscDate(HRSC hRsc);
KST_API const char* mapGetRscClassificatorCode(HRSC hRsc);
KST_API int mapSetRscClassificatorCode(HRSC hRsc, const char* code);
KST_API int mapGetRscUserName(HRSC hRsc, char* name, int size);
KST_API int mapSetRscUserName(HRSC hRsc, const char* name);
KST_API int mapGetRscExampleScale(HRSC hRsc);
KST_API int mapSetRscExampleScale(HRSC hRsc, int scale);
KST_API int mapGetRscScaleCount(HRSC hRsc);
/* Denominator `number` (1..16) of the scale row in use; 0 out of range. */
KST_API int mapGetRscScaleItem(HRSC hRsc, int number);
KST_API int mapGetRscDescribe(HRSC hRsc, RSCCREATE* create, PALETTE256* palette);
/* File name without folder; the full path. */
KST_API const char* mapGetRscName(HRSC hRsc);
KST_API int mapGetRscNameUn(HRSC hRsc, WCHAR* name, int size);
KST_API int mapGetRscFileName(HRSC hRsc, char* name, int size);
KST_API int mapGetRscFileNameUn(HRSC hRsc, WCHAR* name, int size);
KST_API int mapGetP3DNameUn(HRSC hRsc, int library, WCHAR* name, int size);
/* The record table, never filled: 0 and 0. */
KST_API void* mapGetRscTabRecord(HRSC hRsc);
KST_API int mapGetRscTabRecordCount(HRSC hRsc);
/* Writes the classifier as an XML schema of feature types into the schema
   file: groups names a file grouping layers into feature types (may be
   null), the annotation becomes the schema's documentation (may be null);
   mapRscSaveToXSD passes the flag 1 and no namespace prefix (the prefix then
   comes from the classifier's file name). 1, or 0. */
KST_API int mapRscSaveToXSD(HRSC hRsc, const WCHAR* schema, const WCHAR* groups, const WCHAR* annotation);
KST_API int mapRscSaveToXSDEx(HRSC hRsc, const WCHAR* schema, const WCHAR* groups, const WCHAR* annotation, int flag);
KST_API int mapRscSaveToXSDPro(HRSC hRsc, const WCHAR* schema, const WCHAR* groups, const WCHAR* annotation, int flag,
                               const WCHAR* prefix);
/* Localization names (0 line .. 5 template); language below 1: the
   library's current language. mapGetRscLocalName's buffer is shared. */
KST_API int mapGetRscLocalCount(HRSC hRsc);
KST_API int mapGetRscLocalNameSize(void);
KST_API const char* mapGetRscLocalName(HRSC hRsc, int local, int language);
KST_API int mapGetRscLocalNameEx(HRSC hRsc, int local, char* name, int size, int language);
KST_API int mapGetRscLocalNameUn(HRSC hRsc, int local, WCHAR* name, int size, int language);

KST_END_DECLS

#endif
