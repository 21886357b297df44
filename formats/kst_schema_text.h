// Text helpers shared by the schema and feature writers of the exchange
// formats: UTF-8 conversion, XML and JSON escaping of data texts, and the
// namespace base of the library's own application schemas.
#ifndef KST_FORMATS_SCHEMA_TEXT_H
#define KST_FORMATS_SCHEMA_TEXT_H

#include <string>
#include <string_view>

namespace kst {

// The namespace URI that schemas written from a classifier extend with a
// slash and their prefix, and that a read schema without a target namespace
// takes as its own. A process-wide setting; SetSchemaNamespaceBase(null or
// empty) restores the default.
std::string SchemaNamespaceBase();
void SetSchemaNamespaceBase(const char* uri);

// Text escaped for XML (line breaks and other control characters but the
// tab become one blank; the double quote,
// ampersand, apostrophe, less-than and greater-than become entities, an
// "&amp;" already present stays), cut to at most max - 1 bytes without
// splitting an entity or a UTF-8 sequence.
std::string XmlText(std::string_view text, size_t max = 1024);

// A name that begins with a digit gets a leading underscore.
std::string DigitSafeName(std::string text);

// A sheet name made fit for the sheet part of an xs:ID: a leading digit
// gets a leading underscore; every character an XML name cannot hold at its
// place becomes "_xHHHH_" (its UTF-16 unit in hex), and so does an
// underscore that would read as the start of such an escape or of the digit
// prefix. IdentSheetName undoes it; text it did not write stays as it is.
std::string IdentSheetPart(const std::string& sheet);
std::string IdentSheetName(std::string_view part);

// UTF-8 of a wide text, cut to at most max - 1 bytes on a character border.
std::string Utf8Of(const char16_t* text, size_t max = 1024);

// Text made safe inside a JSON string in place: every control character
// (below 0x20, and 0x7F) becomes a blank, a double quote an apostrophe and
// a backslash a slash.
void JsonSafe(std::string& text);
void JsonSafe(std::u16string& text);

}  // namespace kst

#endif
