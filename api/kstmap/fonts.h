/* The process-wide font table: fonts named by face and character set, held
   at indexes 1..511 with metrics measured at a height of 128 pixels; the
   fonts of host dialogs. The text sign record is in signrecords.h. */
#ifndef KSTMAP_FONTS_H
#define KSTMAP_FONTS_H

#include "../kstdefs.h"
#include "signrecords.h"

KST_BEGIN_DECLS

#pragma pack(push, 1)
/* One entry of the font table; metrics at a height of 128 pixels. */
typedef struct FONTENTRY {
  char Name[32];          /* face name, ANSI code page */
  int32_t CharSet;
  int32_t CharHeight;     /* height of capital letters */
  int32_t AverageWidth;
  int32_t Ascent;
  int32_t Descent;
  int32_t Interval;       /* height plus external leading */
  int32_t MeasureChar;    /* low 16 bits: the measuring character, 0 means "B" */
  int32_t RefCount;       /* 0: free entry */
  int32_t InternalLeading;
  int32_t LeadingSum;     /* internal leading plus twice the external leading */
  int32_t Widths[256];
  int32_t ItalicWidths[256];
} FONTENTRY;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(FONTENTRY) == 2120, "FONTENTRY");
#else
_Static_assert(sizeof(FONTENTRY) == 2120, "FONTENTRY");
#endif

/* Alignment flags of label alignment codes 20..31, indexed by code - 20. */
KST_API extern const int32_t TableAlignH[12];
KST_API extern const int32_t TableAlignV[12];

/* The entry of an index (index outside 1..511: entry 1). */
KST_API FONTENTRY* GetMapFont(int index);
KST_API FONTENTRY* mapGetMapFont(HMAP hMap, int index);
/* Copies the entry's name (strncpy rules, at most size bytes); 0 for a null buffer. */
KST_API int mapGetMapFontName(HMAP hMap, int index, char* name, int size);
KST_API int mapGetMapFontCharSet(HMAP hMap, int index);
/* Index 1..511 of the first entry named so (case ignored); -1 when none. */
KST_API int GetMapFontIndex(const char* name);
KST_API int mapGetMapFontIndex(HMAP hMap, const char* name);
/* The table is filled only by the library: these change nothing and return 0. */
KST_API int SetMapFont(int index, const FONTENTRY* font);
KST_API int mapSetMapFont(HMAP hMap, int index, const FONTENTRY* font);
KST_API int mapSetMapFontName(HMAP hMap, int index, const char* name);
KST_API int mapSetMapFontCharSet(HMAP hMap, int index, int charset);

/* Fonts of host dialogs: names of at most 31 characters, sizes, character sets. */
KST_API const char* DialogStringFont(void);
KST_API const char* GetDialogStringFont(void);
KST_API const char* mapGetDialogStringFont(void);
KST_API const char* DialogTableFont(void);
KST_API const char* GetDialogTableFont(void);
KST_API const char* mapGetDialogTableFont(void);
KST_API const char* SetDialogStringFont(const char* name);
KST_API const char* mapSetDialogStringFont(const char* name);
KST_API const char* SetDialogTableFont(const char* name);
KST_API const char* mapSetDialogTableFont(const char* name);
KST_API int mapGetDialogStringFontSize(void);
KST_API int mapGetDialogTableFontSize(void);
KST_API int mapSetDialogStringFontSize(int size);
KST_API int mapSetDialogTableFontSize(int size);
KST_API int mapGetDialogStringFontCharSet(void);
KST_API int mapGetDialogTableFontCharSet(void);
KST_API int mapSetDialogStringFontCharSet(int charset);
KST_API int mapSetDialogTableFontCharSet(int charset);
/* 204 when the message language is 2 or 5, else 1. */
KST_API int mapGetWinCharSet(void);

KST_END_DECLS

#endif
