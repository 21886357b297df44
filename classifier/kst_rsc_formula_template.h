// Text templates over an object's values: the wide template ("#code(default)"
// semantic references and "#Keyword" properties of the object, its layer and
// its sheet) and the 8-bit template (semantic references only).
#ifndef KST_CLASSIFIER_RSC_FORMULA_TEMPLATE_H
#define KST_CLASSIFIER_RSC_FORMULA_TEMPLATE_H

#include <cstdint>

namespace kst {

class TMapRsc;
class TObjectInfo;

// The keywords of the wide template, in the order they are compared
// (without regard to case, over each keyword's length); the value the
// object view's keyword member gives for each.
enum RscTemplateKeyword : int {
  kKeyObjectName,    // name of the object's kind
  kKeyObjectKey,     // key of the object's kind in the classifier
  kKeyObjectCode,    // the object's code in decimal; empty when 0
  kKeyLayerName,     // name of the object's layer
  kKeyLocalName,     // name of the object's localization in the message language
  kKeySheetName,     // name of the object's sheet
  kKeyNomenclature,  // the sheet's nomenclature
  kKeySheetGuid,     // the sheet's GUID text
  kKeyAreaData,      // the sheet's area data text
  kKeySecurity,      // the security code of the object's map in decimal
  kKeyCount
};
const char16_t* RscTemplateKeywordName(int keyword);

// The wide template for the object into output (size in bytes; the text
// is zero-terminated within it). Returns the result's length in bytes,
// counting characters that did not fit; 0 for a null template or object
// (error 0) and for unbalanced "(" and ")" (error 60222).
int AgregateStringUn(TMapRsc* rsc, TObjectInfo* object, const char16_t* text, char16_t* output, int size,
                     int32_t& error);
// The 8-bit template (object may be null): the characters written, or 0
// with 60222 (unbalanced brackets), 60221 (a reference that is not
// "#code(" of a semantic of the classifier) or 60223 (output full).
int AgregateString(TMapRsc* rsc, TObjectInfo* object, const char* text, char* output, int size, int32_t& error);
// A size estimate in bytes: the template's bytes up to 256 plus 512 for
// each "#" among them; 0 for null.
int AgregateStringSizeUn(const char16_t* text);

}  // namespace kst

#endif
