// Escaping and unescaping of texts for XML, and cleaning of texts for JSON strings,
// behind the exported conversion functions.
#ifndef KST_FOUNDATION_XML_ESCAPE_H
#define KST_FOUNDATION_XML_ESCAPE_H

#include "kstmap/xml.h"

namespace kst {

// The five entities for their characters into target (size bytes).
int EscapeXmlText(const char* source, char* target, int size);
// Entities back to characters; target emptied first (0 for a null or empty
// source, a null target or size < 1).
int UnescapeXmlText(const char* source, char* target, int size);
int UnescapeXmlText(const char16_t* source, char16_t* target, int size);
// Characters that cannot stand in a JSON string replaced in place, one for
// one (0 for a null text).
int CleanJsonText(char* text);
int CleanJsonText(char16_t* text);

}  // namespace kst

#endif
