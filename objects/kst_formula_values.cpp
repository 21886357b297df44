// The object values that classifier formulas and text templates read
// (RscObjectValueAccess), and the formula semantics of committed objects
// computed by the classifier's formula table (FormulaAccess). Properties of
// the object's sheet in its document are read through the exported
// interface, as the document lies above this folder.
#include "objects/kst_formula_values.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_formula_template.h"
#include "classifier/kst_rsc_seams.h"
#include "foundation/kst_catalogue.h"
#include "kstmap/siteinfo.h"
#include "kstmap/sites.h"
#include "objects/kst_objhandles.h"
#include "objects/kst_objinfo.h"
#include "objects/kst_objwrite.h"
#include "platform/kst_text.h"
#include "vectormap/kst_map.h"
#include "vectormap/kst_passport_format.h"

namespace kst {

namespace {

// Gives classifier formulas and text templates their view of an object. InstallFormulaValues fills
// a table with the small functions below and registers it, along with FormulaSemantic, which works
// the other way and asks the classifier to compute a semantic value for an object. The functions
// keep no state: each works on the object passed to it. Texts go into the caller's buffers, whose
// sizes are in bytes for UTF-16 as well.
static_assert(sizeof(SHEETNAMEITEM) == sizeof(SHEETNAMES));

TObjectInfo* Object(intptr_t handle) { return ObjectOf(HOBJ(handle)); }
TMapRsc* Resource(TObjectInfo* o) { return o->Resource(); }
// An object counts as described when it has a classifier code or, without one, graphics of its
// own.
int Described(TObjectInfo* o) { return o->Code() != 0 || o->Desc().Graphic() != 0 ? 1 : 0; }
int SemanticAmount(TObjectInfo* o) { return o->SemanticAmount(); }
int SemanticCode(TObjectInfo* o, int n) { return o->SemanticCode(n); }
double SemanticNumber(TObjectInfo* o, int n) { return o->SemanticDoubleValue(n); }
double Length(TObjectInfo* o) { return o->LengthReal(-1, 1); }
double Area(TObjectInfo* o) { return o->ConventionalSquare(-1); }
double Key(TObjectInfo* o) { return double(o->ObjectKey()); }

// Takes point 1 of contour 0, with latitude from X and longitude from Y. On failure the outputs
// stay untouched.
int GeoPoint(TObjectInfo* o, double* b, double* l) {
  DOUBLEPOINT p{};
  if (!o->GetGeoPoint(p, 1, 0)) return 0;
  *b = p.X;
  *l = p.Y;
  return 1;
}

// The plane counterpart of GeoPoint, for the same point and with the same rule on failure.
int PlanePoint(TObjectInfo* o, double* x, double* y) {
  DOUBLEPOINT p{};
  if (!o->GetPlanePoint(p, 1, 0)) return 0;
  *x = p.X;
  *y = p.Y;
  return 1;
}

// Returns the length in characters, though size is in bytes. The buffer is emptied first, so a
// missing value leaves an empty string and gives 0.
int SemanticText(TObjectInfo* o, int code, char16_t* buffer, int size) {
  if (size < 2) return 0;
  buffer[0] = 0;
  if (!o->SemanticCodeValueNameUn(code, buffer, size, 1)) return 0;
  return int(WideLength(buffer, size_t(size / 2)));
}

int SemanticTextAnsi(TObjectInfo* o, int code, char* buffer, int size) {
  if (size < 1) return 0;
  buffer[0] = 0;
  if (!o->SemanticCodeValueName(code, buffer, size, 1)) return 0;
  return int(strnlen(buffer, size_t(size)));
}

int Put(char16_t* buffer, int size, const std::u16string& text) { return int(CopyToWideBuffer(buffer, size_t(size), text)); }

// Collects the value in a working text, cuts that at its first zero and copies it out. A keyword
// that is unknown, or that has no value for this object, gives an empty text.
int Keyword(TObjectInfo* o, int keyword, char16_t* buffer, int size) {
  if (!buffer || size < 2) return 0;
  buffer[0] = 0;
  TMapRsc* rsc = o->Resource();
  std::u16string text(4096, u'\0');
  // The name getters take bytes: 4096 characters make 8192.
  const int room = int(text.size() * 2);
  switch (keyword) {
    case kKeyObjectName:
      o->ObjectNameUn(text.data(), room);
      break;
    case kKeyObjectKey:
      // Without a classifier or a code there is nothing to look up, and the text stays empty.
      if (rsc && o->Code()) rsc->GetObjKeyUnicode(o->Code(), text.data(), room);
      break;
    case kKeyObjectCode:
      // A zero code gives an empty text, not "0".
      if (uint32_t code = o->ObjectExcode()) text = AnsiToUtf16(std::to_string(code));
      break;
    case kKeyLayerName:
      if (rsc && o->Code()) rsc->GetSegNameUnicode(rsc->GetObjSegment(o->Code()), text.data(), room);
      break;
    case kKeyLocalName:
      if (const char16_t* name = TMapRsc::GetLocalNameUn(o->Local(), GetKestrumLanguage())) text = name;
      break;
    case kKeySheetName:
      CopyListNameUn(*o, text.data(), room);
      break;
    case kKeyNomenclature:
    case kKeySheetGuid:
    case kKeyAreaData:
    case kKeySecurity: {
      // Sheet properties belong to the parent document, so an object whose map has no parent
      // yields an empty text.
      HMAP document = o->Map() ? o->Map()->GetParent() : 0;
      if (!document) break;
      HSITE site = mapGetObjectSiteIdent(document, HandleOf(o));
      // The security code needs the site alone and is done before the sheet's registers are read.
      if (keyword == kKeySecurity) {
        text = AnsiToUtf16(std::to_string(mapGetSiteSecurityCode(document, site)));
        break;
      }
      MAPREGISTEREX map{};
      LISTREGISTER sheet{};
      SHEETNAMES names{};
      if (!mapGetSiteInfoPro(document, site, &map, &sheet, &names, o->ListNumber())) break;
      if (keyword == kKeyNomenclature) {
        // The sheet names' UTF-16 nomenclature; maps without that record
        // name the sheet in its register only.
        text.assign(reinterpret_cast<const char16_t*>(names.Name1), WideLength(reinterpret_cast<const char16_t*>(names.Name1), 256));
        // The register's name is 8-bit and may fill its field without a terminator, hence the
        // bounded length.
        if (text.empty())
          text = AnsiToUtf16(std::string(sheet.Nomenclature, strnlen(sheet.Nomenclature, sizeof sheet.Nomenclature)));
      } else if (keyword == kKeySheetGuid) {
        // The sheet's data identifier: 8-bit text of at most 32 characters.
        const char* ident = reinterpret_cast<const char*>(&names) + offsetof(SHEETNAMEITEM, DataIdent);
        // The identifier is found by its offset in SHEETNAMEITEM within a SHEETNAMES record, which
        // works only while the two have one layout; the size assertion at the top guards part of
        // that.
        text = AnsiToUtf16(std::string(ident, strnlen(ident, sizeof(SHEETNAMEITEM::DataIdent))));
      }
      // The sheet register holds no area data text: "AreaData" stays empty.
      break;
    }
    default:
      break;
  }
  // The getters write into the 4096 preset characters, so the unused zeros have to be cut off
  // here. Texts that were assigned already have their true length.
  text.resize(WideLength(text.c_str(), text.size()));
  return Put(buffer, size, text);
}

// On entry *length is the size of the text buffer. When no value comes back and the classifier
// reports a larger size, *length is raised to it, so the caller can tell that the buffer was too
// small.
int FormulaSemantic(TMapRsc* rsc, TObjectInfo* info, int code, double* number, char16_t* text, int* length) {
  if (!rsc || !info || !number || !length || code <= 0) return 0;
  int size = *length;
  const int kind = rsc->GetFormulaValueByCode(info, uint32_t(code), *number, text, size);
  if (!kind && size > *length) *length = size;
  return kind;
}

}  // namespace

// Both accesses are installed together: the first lets formulas read objects, the second lets
// committing an object evaluate formulas.
void InstallFormulaValues() {
  RscObjectValueAccess view;
  view.object = Object;
  view.resource = Resource;
  view.described = Described;
  view.semanticAmount = SemanticAmount;
  view.semanticCode = SemanticCode;
  view.semanticNumber = SemanticNumber;
  view.length = Length;
  view.area = Area;
  view.key = Key;
  view.geoPoint = GeoPoint;
  view.planePoint = PlanePoint;
  view.semanticText = SemanticText;
  view.semanticTextAnsi = SemanticTextAnsi;
  view.keyword = Keyword;
  InstallRscObjectValueAccess(view);
  InstallFormulaAccess({&FormulaSemantic});
}

}  // namespace kst
