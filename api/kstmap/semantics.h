/* Semantic values: comparison of texts with templates as searches and
   semantic conditions compare them. Results: 2 the text matches (or equals)
   the template, 1 it sorts before it, 4 after it, 5 no match without an
   order, 0 for a null argument. */
#ifndef KSTMAP_SEMANTICS_H
#define KSTMAP_SEMANTICS_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* 8-bit texts in the ANSI code page: '*' matches any run of characters and
   '?' one; a template beginning with '%' or '*' matches texts that end with
   (or, with the same character again, contain) the rest; one ending in "%%"
   matches texts that begin with the part before. Latin and Cyrillic (1251)
   letters compare without case; trailing blanks of both are not significant. */
KST_API int mapCompareTemplateString(const char* text, const char* pattern);

/* The same for UTF-16 texts with '*' and '?' only ('%' is an ordinary
   character). */
KST_API int mapCompareStringUn(const WCHAR* text, const WCHAR* pattern);

KST_END_DECLS

#endif /* KSTMAP_SEMANTICS_H */
