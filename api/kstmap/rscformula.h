/* Formulas of a classifier and their plug-ins, text templates over an
   object's values, and the classifier's font records.

   The formula language: numbers (read as 32-bit floats), "#code(default)"
   semantic references, PI, P (length), S (area), ID (key), B1 L1 (first
   point, degrees), X1 Y1 (first point, metres), + - * /, brackets ( [ {,
   ABS( SIN( COS( TG( CTG( (degrees) SQRT2( SQRT3( POW2( POW3(, and ARM MAX
   MIN over comma-separated operands. Error codes: 60220 syntax, 60221 a bad
   semantic reference, 60222 brackets, 60223 more than 128 nodes or 10
   operands in one node (the 8-bit template: output full). A null
   classifier handle gives 0. */
#ifndef KSTMAP_RSCFORMULA_H
#define KSTMAP_RSCFORMULA_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

#pragma pack(push, 1)
/* The description of a formula (288 bytes). */
typedef struct RSCFORMULE {
  int32_t Code;      /* formula code (filled by the description) */
  int32_t Semantic;  /* semantic whose value it computes; 0 when not bound */
  int32_t TextSize;  /* bytes of the text field */
  int32_t Kind;      /* 1 arithmetic formula, 2 text template, 4 plug-in formula */
  int32_t Apply1;    /* kept for the application (one byte stored) */
  int32_t Apply2;    /* kept for the application (one byte stored) */
  int32_t Library;   /* plug-in number (16 bits stored) */
  int32_t Function;  /* function number within the plug-in (16 bits stored) */
  WCHAR Name[128];   /* unique among the formulas, case ignored */
} RSCFORMULE;

/* A font record of the classifier (68 bytes). */
typedef struct RSCFONT {
  char Font[32];     /* typeface, 8-bit */
  char Name[32];     /* name of the font record, 8-bit */
  int32_t CharSet;   /* only the low byte is stored */
} RSCFONT;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(RSCFORMULE) == 288, "RSCFORMULE");
static_assert(sizeof(RSCFONT) == 68, "RSCFONT");
#else
_Static_assert(sizeof(RSCFORMULE) == 288, "RSCFORMULE");
_Static_assert(sizeof(RSCFONT) == 68, "RSCFONT");
#endif

/* Evaluating and checking. The error word (may be null) receives 0 or the
   parser's code. */
/* The formula's value for the object (through the object's classifier):
   1 with *value, 0 when it does not parse or compute. */
KST_API int GetFormulaValue(HOBJ hObj, const char* text, double* value, int32_t* error);
/* The number of nodes the text parses into without an object; 0 when wrong. */
KST_API int CheckFormula(HRSC hRsc, const char* text, int32_t* error);
/* The 8-bit template ("#code(default)") for the object (may be 0) into
   output (size bytes): the characters written; 0 on error. */
KST_API int AgregateString(HRSC hRsc, HOBJ hObj, const char* text, char* output, int size, int32_t* error);
/* The wide template ("#code(default)", "#ObjectName", "#LayerName", ...) for
   the object into output (size bytes): the result's length in bytes,
   counting what did not fit; 0 without object or on error. */
KST_API int AgregateStringUn(HRSC hRsc, HOBJ hObj, const WCHAR* text, WCHAR* output, int size, int32_t* error);

/* The formula table. Formulas are numbered from 1 in table order, deleted
   ones included (their code is 0). */
/* 0 with error 60005 when the classifier has no TAB table. */
KST_API int mapGetRscFormuleCount(HRSC hRsc);
KST_API int mapGetRscFormuleCodeByNumber(HRSC hRsc, int number);
/* Clears the record and fills it; 1, or 0 when no formula has the code. */
KST_API int mapGetRscDescribeFormuleByCode(HRSC hRsc, RSCFORMULE* formula, int code);
/* The formula's text; an empty text when none has the code; null for 0. */
KST_API const WCHAR* mapGetRscTextFormuleByCode(HRSC hRsc, int code);
/* Adds a formula (classifier open for editing); its code. A name another
   formula holds gives that formula's code with 60225 in *error; an
   arithmetic text that does not parse gives 0 with the parser's code. */
KST_API int mapSetRscFormula(HRSC hRsc, const RSCFORMULE* formula, const WCHAR* text, int32_t* error);
/* Replaces the text (a longer one moves the formula into a new record
   with the same code); the code, or 0. */
KST_API int mapReplaceRscFormulaText(HRSC hRsc, int code, int ignored, const WCHAR* text);
/* Binds the formula to the semantic; a formula bound to another semantic
   is copied and the copy's code returned; 0 on failure. */
KST_API int mapSetRscFormulaToSemantic(HRSC hRsc, int code, int semantic);

/* Semantic-calculation plug-ins of the process-wide list (64 slots). */
KST_API int mapCountRscFormulaLibraries(HRSC hRsc);
/* Loads (or shares) a plug-in; its number 1..64, or 0. */
KST_API int mapOpenRscFormulaLibrary(HRSC hRsc, const WCHAR* name, int required);
/* The plug-in's entry table (what its "semGetSemLibList" gave); null when
   the number is outside 1..64 or free. */
KST_API void* mapGetRscFormulaLibraryFunction(HRSC hRsc, int number);
KST_API const WCHAR* mapGetRscFormulaLibraryName(HRSC hRsc, int number);

/* Font records, numbered from 1. */
KST_API int mapGetFontCount(HRSC hRsc);
/* Fills the record from font record number; the font's code, 0 on failure. */
KST_API int mapGetFont(HRSC hRsc, int number, RSCFONT* font);
KST_API int mapGetFontCode(HRSC hRsc, int number);
/* The first font record with the code into the record: its number; 0 when
   none has it or the code is 0 (the record is then untouched). */
KST_API int mapGetFontByCode(HRSC hRsc, int code, RSCFONT* font);
/* The code of a record with the same character set and names, or of a new
   record (writable classifier); 0 on failure. */
KST_API int mapAppendFont(HRSC hRsc, const RSCFONT* font);
/* Overwrites record number; the font's code, 0 on failure. */
KST_API int mapReplaceFont(HRSC hRsc, int number, const RSCFONT* font);
/* One more than the font table number the classifier gave to the code
   0..255; 0 (60005 when the classifier is not open). */
KST_API int mapSetFontByCode(HRSC hRsc, int code);

KST_END_DECLS

#endif
