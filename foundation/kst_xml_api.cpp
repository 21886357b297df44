// Exported conversions of texts for XML and JSON.
#include "foundation/kst_xml_escape.h"
#include "platform/kst_guard.h"

extern "C" {

KST_API int ConvertStringToXmlString(const char* source, char* target, int size) {
  return KST_TRY(0, source && target && size >= 1, kst::EscapeXmlText(source, target, size));
}

KST_API int ConvertFromXmlToString(const char* source, char* target, int size) {
  return KST_TRY(0, true, kst::UnescapeXmlText(source, target, size));
}

KST_API int ConvertFromXmlToStringUn(const WCHAR* source, WCHAR* target, int size) {
  return KST_TRY(0, true, kst::UnescapeXmlText(source, target, size));
}

KST_API int ConvertStringToJsonString(char* text) { return KST_TRY(0, text, kst::CleanJsonText(text)); }

KST_API int ConvertStringToJsonStringUn(WCHAR* text) { return KST_TRY(0, text, kst::CleanJsonText(text)); }

}  // extern "C"
