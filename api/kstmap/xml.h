/* Escaping of texts for XML and JSON. */
#ifndef KSTMAP_XML_H
#define KSTMAP_XML_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* Copies source into target (size in bytes) escaped for XML: the double
   quote, '&', the apostrophe, '<' and '>' become entities (an "&amp;" already
   in the source, in any letter case, is written once as "&amp;"); CR LF, a CR
   alone and an LF alone become one blank. Returns 1; 0 for a null pointer or
   a size below 1, and 0 when the target is too small: it then holds the
   escaped text as far as it fitted (never a part of a character). */
KST_API int ConvertStringToXmlString(const char* source, char* target, int size);

/* Copies source into target replacing "&amp;", "&quot;", "&gt;", "&lt;" and
   "&apos;" (any letter case) by their characters; other '&' stay. Copies at
   most size - 1 characters and always terminates. Returns 1; 0 for a size
   below 1, a null target or a null or empty source (the target is then
   empty). The 8-bit form's size is in bytes, the UTF-16 form's in
   characters. */
KST_API int ConvertFromXmlToString(const char* source, char* target, int size);
KST_API int ConvertFromXmlToStringUn(const WCHAR* source, WCHAR* target, int size);

/* Makes a text safe inside a JSON string in place, character for character:
   tab, line feed, vertical tab and carriage return become blanks, the double
   quote an apostrophe and the backslash a slash; nothing else changes, so the
   text keeps its length. Returns 1; 0 for a null text. */
KST_API int ConvertStringToJsonString(char* text);
KST_API int ConvertStringToJsonStringUn(WCHAR* text);

KST_END_DECLS

#endif /* KSTMAP_XML_H */
