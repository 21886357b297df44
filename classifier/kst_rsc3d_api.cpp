// The exported functions over the 3D side of a classifier.
#include <cstring>
#include <string>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_interface.h"
#include "classifier/kst_rsc_3dlib.h"
#include "kstmap/rsc3d.h"
#include "platform/kst_guard.h"
#include "platform/kst_text.h"

namespace {

using kst::TMapRsc;
// Turns a handle into its classifier. It is used only behind a condition on the same handle, and a
// new function must keep that order.
constexpr auto R = kst::RscOfHandle;
// The usual condition of these functions. The semantic functions are the exception and ask only
// for a non-null handle.
constexpr auto Open = kst::RscHandleOpen;

// A wide name in the ANSI code page, at most 259 characters.
std::string Ansi(const WCHAR* name) {
  // A null name becomes an empty string, so the wide functions that do not test the name pass
  // empty text on, never null.
  std::string text = kst::Utf16ToAnsi(name ? name : u"");
  // The limit applies after conversion: a name giving 300 chars is cut to its first 259.
  if (text.size() > 259) text.resize(259);
  return text;
}

}  // namespace

extern "C" {

// ---- Libraries ------------------------------------------------------------------------
KST_API int mapInitRsc3D(HRSC hRsc) { return KST_TRY(0, Open(hRsc), R(hRsc)->Init3D()); }
KST_API int mapGetRsc3DLibraryCount(HRSC hRsc) { return KST_TRY(0, Open(hRsc), R(hRsc)->Get3DLibraryCount()); }
KST_API int mapGetRsc3DLibraryCode(HRSC hRsc, int number) {
  return KST_TRY(0, Open(hRsc), R(hRsc)->Get3DLibraryCode(number));
}
KST_API const char* mapGetRsc3DLibraryName(HRSC hRsc, int code) {
  // The fallback is a text constant instead of null, so a refused call still gives the caller
  // something to print. The cast gives it the function's return type.
  return KST_TRY(static_cast<const char*>(kst::kRscNoText), Open(hRsc), R(hRsc)->Get3DLibraryName(code));
}
KST_API int mapGetRsc3DLibraryNameUn(HRSC hRsc, int code, WCHAR* name, int size) {
  // A null buffer or a size below 2 is refused before the helper can write anything.
  return KST_TRY(0, Open(hRsc) && name && size >= 2, kst::RscLibraryNameUn(R(hRsc), code, name, size));
}
KST_API int mapIsActive3DLibrary(HRSC hRsc) {
  return KST_TRY(0, Open(hRsc), kst::RscIsActive3DLibrary(R(hRsc)));
}
KST_API int mapIsActive3DLibraryCode(HRSC hRsc, int code) {
  // Reduces the file number to 1 or 0, so callers learn whether the library has a file but not
  // which number it has.
  return KST_TRY(0, Open(hRsc), R(hRsc)->Get3DLibraryFileNumber(code) ? 1 : 0);
}

// ---- 3D images of object kinds ---------------------------------------------------------------
KST_API int mapIsRsc3DParam(HRSC hRsc, int incode, int level) {
  return KST_TRY(0, Open(hRsc), R(hRsc)->Is3DParam(incode, level));
}
KST_API const char* mapGetRsc3DParam(HRSC hRsc, int incode, int level) {
  return KST_TRY_PTR(Open(hRsc), static_cast<const char*>(R(hRsc)->Get3DParam(incode, level)));
}
KST_API int mapGetRsc3dObjectLibraryCode(HRSC hRsc, int incode, int level) {
  return KST_TRY(0, Open(hRsc), R(hRsc)->Get3DObjectLibraryCode(incode, level));
}
KST_API int mapGetRsc3DObjectKey(HRSC hRsc, int incode, int level) {
  // The key is returned as a signed int, so a large one looks negative: 0xFFFFFFFE comes back as
  // -2. Callers should compare with 0, not test for a positive value.
  return KST_TRY(0, Open(hRsc), int(R(hRsc)->Get3DObjectKey(incode, level)));
}
KST_API int mapSetRsc3DImageToObject(HRSC hRsc, int incode, int level, int code, int key) {
  // The cast restores the unsigned key from the caller's int: -2 becomes 4294967294 again, so a
  // key obtained as an int can be passed back unchanged. The other functions taking a key do the
  // same.
  return KST_TRY(0, Open(hRsc), R(hRsc)->Set3DImageToObject(incode, level, code, uint32_t(key)));
}
KST_API int mapDeleteRsc3DImageFromObject(HRSC hRsc, int incode, int level) {
  return KST_TRY(0, Open(hRsc), R(hRsc)->Delete3DImageFromObject(incode, level));
}
KST_API int mapGetRsc3DObjectDistance(HRSC hRsc, int incode, int level) {
  return KST_TRY(0, Open(hRsc), R(hRsc)->Get3DObjectDistance(incode, level));
}
KST_API int mapSetRsc3DObjectDistance(HRSC hRsc, int incode, int level, int distance) {
  return KST_TRY(0, Open(hRsc), R(hRsc)->Set3DObjectDistance(incode, level, distance));
}

// ---- Semantics naming a library ------------------------------------------------------------------
KST_API int mapGetRscSemantic3DListCount(HRSC hRsc, int code) {
  // Only the handle is tested here, without Open, and the same holds for the two functions below.
  return KST_TRY(0, hRsc, R(hRsc)->GetSemantic3DListCount(code));
}
KST_API int mapGetRscSemantic3DList(HRSC hRsc, int code, int32_t* codes, int count) {
  return KST_TRY(0, hRsc, R(hRsc)->GetSemantic3DList(code, codes, count));
}
KST_API int mapGetRscAll3DSemObjects(HRSC hRsc, unsigned char* marks, int size) {
  // The marks array is required, and its size is passed along as the bound for the method that
  // fills it.
  return KST_TRY(0, hRsc && marks, R(hRsc)->GetAll3DSemObjects(marks, size));
}

// ---- Records of a library ------------------------------------------------------------------------
KST_API int mapTakeRscRecordCount(HRSC hRsc, int code, int type) {
  return KST_TRY(0, Open(hRsc), R(hRsc)->TakeRecordCount(code, type));
}
KST_API int mapTakeRscRecordHead(HRSC hRsc, int number, int code, int type, RECHEAD* head) {
  // The caller supplies the head to fill, so null is refused. The record number comes before the
  // library code, and as both are int a swap would compile unnoticed.
  return KST_TRY(0, Open(hRsc) && head, R(hRsc)->TakeRecordHead(number, code, type, head));
}
KST_API const RECHEAD* mapTakeRscCodeRecordHead(HRSC hRsc, int number) {
  // KST_TRY_PTR takes no fallback argument, unlike KST_TRY, so it suits functions returning
  // pointers. This one gets a single number and no library code.
  return KST_TRY_PTR(Open(hRsc), R(hRsc)->TakeCodeRecordHead(number));
}
KST_API const RECHEAD* mapTakeRscKeyRecordHead(HRSC hRsc, int code, int key) {
  return KST_TRY_PTR(Open(hRsc), R(hRsc)->TakeKeyRecordHead(code, uint32_t(key)));
}
KST_API const RECHEAD* mapTakeRscKeyRecordHeadByType(HRSC hRsc, int code, int key, int type) {
  return KST_TRY_PTR(Open(hRsc), R(hRsc)->TakeKeyRecordHeadByType(code, uint32_t(key), type));
}
KST_API int mapTakeKeyRecordNumberByType(HRSC hRsc, int code, int key, int type) {
  return KST_TRY(0, Open(hRsc), R(hRsc)->TakeKeyRecordNumberByType(code, uint32_t(key), type));
}

// ---- Images ----------------------------------------------------------------------------------------
KST_API const char* mapGetRsc3DImageParam(HRSC hRsc, int code, int key) {
  return KST_TRY_PTR(Open(hRsc), static_cast<const char*>(R(hRsc)->Get3DImageParam(code, uint32_t(key))));
}
KST_API int mapSetRsc3DImageParam(HRSC hRsc, int code, int key, int value, int length, const char* parameters) {
  // The parameter buffer must be given; value and length go to the classifier as they are.
  return KST_TRY(0, Open(hRsc) && parameters, R(hRsc)->Set3DImageParam(code, uint32_t(key), value, length, parameters));
}
KST_API int mapSetRsc3DImageParamVersion(HRSC hRsc, int code, int key, int version) {
  return KST_TRY(0, Open(hRsc), R(hRsc)->Set3DImageParamVersion(code, uint32_t(key), version));
}
KST_API int mapSetRsc3DImageName(HRSC hRsc, int code, int key, const char* name) {
  return KST_TRY(0, Open(hRsc) && name, R(hRsc)->Set3DImageName(code, uint32_t(key), name));
}
KST_API int mapSetRsc3DImageNameUn(HRSC hRsc, int code, int key, const WCHAR* name) {
  // The converted name is a temporary that lives until the call ends, so Set3DImageName must not
  // keep the pointer. This holds for each wide function that passes Ansi(name).c_str().
  return KST_TRY(0, Open(hRsc) && name, R(hRsc)->Set3DImageName(code, uint32_t(key), Ansi(name).c_str()));
}
KST_API int mapCreateRsc3DImage(HRSC hRsc, int code, int value, int length, const char* parameters,
                                const char* name) {
  // The name is not part of the condition, so a null one reaches Create3DImage as null.
  return KST_TRY(0, Open(hRsc) && parameters, R(hRsc)->Create3DImage(code, value, length, parameters, name));
}
KST_API int mapCreateRsc3DImageUn(HRSC hRsc, int code, int value, int length, const char* parameters,
                                  const WCHAR* name) {
  // Here a null name arrives as an empty string, unlike in the narrow function above, which passes
  // null through.
  return KST_TRY(0, Open(hRsc) && parameters,
                 R(hRsc)->Create3DImage(code, value, length, parameters, Ansi(name).c_str()));
}
KST_API int mapCreateRscRecordTree(HRSC hRsc, int code, int type, int length, const char* data) {
  // Data must be given here, though the table's own CreateRecordTree accepts null.
  return KST_TRY(0, Open(hRsc) && data, R(hRsc)->CreateRecordTree(code, type, length, data));
}
KST_API int mapCreateRsc3DDefaultMark(HRSC hRsc, int code, const char* name) {
  return KST_TRY(0, Open(hRsc), int(R(hRsc)->Create3DDefaultMark(code, name)));
}
KST_API int mapCreateRsc3DDefaultMarkUn(HRSC hRsc, int code, const WCHAR* name) {
  // The wide form insists on a name, while the narrow one above lets null through to the
  // classifier.
  return KST_TRY(0, Open(hRsc) && name, int(R(hRsc)->Create3DDefaultMark(code, Ansi(name).c_str())));
}
KST_API int mapReplaceRsc3DMark(HRSC hRsc, int code, int key, int number, const char* mark, int length) {
  // Neither mark nor length is tested here; both reach Replace3DMark as given.
  return KST_TRY(0, Open(hRsc), int(R(hRsc)->Replace3DMark(code, uint32_t(key), number, mark, length)));
}
KST_API int mapGetObjectRsc3DHeight(HRSC hRsc, int code, int key, double* bottom, double* height) {
  // The two results go out through the pointers, which are handed on untested.
  return KST_TRY(0, Open(hRsc), int(R(hRsc)->GetObject3DHeight(code, uint32_t(key), bottom, height)));
}
KST_API DOUBLEPOINT mapGetObjectRsc3DAxis(HRSC hRsc, int code, int key) {
  // The classifier gives one number, which becomes the first coordinate, with the second fixed at
  // 0: an axis of 1.5 returns (1.5, 0). A refused call returns (0, 0), which looks the same as an
  // axis of 0.
  return KST_TRY(DOUBLEPOINT{}, Open(hRsc), DOUBLEPOINT{R(hRsc)->GetObject3DAxis(code, uint32_t(key)), 0.0});
}
KST_API int mapDeleteRsc3DImage(HRSC hRsc, int code, int key) {
  return KST_TRY(0, Open(hRsc), R(hRsc)->Delete3DImage(code, uint32_t(key)));
}

// ---- Textures ----------------------------------------------------------------------------------------
KST_API const RECTEXTURE* mapTakeRscTexture(HRSC hRsc, int code) {
  // Same as mapTakeRscTextureEx with number 1, so the two must stay in step.
  return KST_TRY_PTR(Open(hRsc), static_cast<const RECTEXTURE*>(R(hRsc)->TakeTexture(code, 1)));
}
KST_API const RECTEXTURE* mapTakeRscTextureEx(HRSC hRsc, int code, int number) {
  return KST_TRY_PTR(Open(hRsc), static_cast<const RECTEXTURE*>(R(hRsc)->TakeTexture(code, number)));
}
KST_API int mapCreate3DTexture(HRSC hRsc, int code, const RECTEXTURE* texture, const char* name) {
  // The texture is required but the name is not, and a null name is passed on.
  return KST_TRY(0, Open(hRsc) && texture, R(hRsc)->Create3DTexture(code, texture, name));
}
KST_API int mapCreate3DTextureUn(HRSC hRsc, int code, const RECTEXTURE* texture, const WCHAR* name) {
  return KST_TRY(0, Open(hRsc) && texture, R(hRsc)->Create3DTexture(code, texture, Ansi(name).c_str()));
}
KST_API int mapGetRsc3DParamTextureCount(HRSC hRsc, const char* parameters) {
  // The counting is a static method that works on the buffer alone; the handle serves only as a
  // condition and does not affect the count.
  return KST_TRY(0, Open(hRsc) && parameters, TMapRsc::Get3DParamTextureCount(parameters));
}
KST_API const char* mapGetRsc3DParamDescByNumber(HRSC hRsc, int value, const char* parameters, int number) {
  // Also static: value and the buffer decide the answer, and no library is looked up.
  return KST_TRY_PTR(Open(hRsc) && parameters,
                     static_cast<const char*>(TMapRsc::Get3DParamDescByNumber(value, parameters, number)));
}
KST_API const RECTEXTURE* mapGetRsc3DParamTextureByNumber(HRSC hRsc, int code, const char* parameters, int number) {
  // Unlike the two functions above, this asks the classifier object and needs the library code as
  // well.
  return KST_TRY_PTR(Open(hRsc) && parameters,
                     static_cast<const RECTEXTURE*>(R(hRsc)->Get3DParamTextureByNumber(code, parameters, number)));
}
KST_API int mapLoadRsc3DTexture(HRSC, const char* name) {
  // The handle is unnamed and unused, so the answer depends on the name alone. The result is only
  // 1 or 0, and no texture is handed back.
  return KST_TRY(0, name, kst::IsTextureBmp(kst::AnsiToUtf16(name)) ? 1 : 0);
}

// ---- Materials ---------------------------------------------------------------------------------------
KST_API const ACT3DMATERIALMODE* mapTakeRsc3DMaterial(HRSC hRsc, int code) {
  // The first material, as mapTakeRsc3DMaterialEx gives for number 1.
  return KST_TRY_PTR(Open(hRsc), static_cast<const ACT3DMATERIALMODE*>(R(hRsc)->Take3DMaterial(code, 1)));
}
// Number comes before code here, the reverse of mapTakeRscTextureEx, and the call below puts them
// back in the method's order. Both are int, so swapped arguments compile without a warning.
KST_API const ACT3DMATERIALMODE* mapTakeRsc3DMaterialEx(HRSC hRsc, int number, int code) {
  return KST_TRY_PTR(Open(hRsc), static_cast<const ACT3DMATERIALMODE*>(R(hRsc)->Take3DMaterial(code, number)));
}
KST_API int mapCreateRsc3DMaterial(HRSC hRsc, int code, const ACT3DMATERIALMODE* material, const char* name) {
  // Neither material nor name is tested here, whereas the texture functions require the texture.
  return KST_TRY(0, Open(hRsc), R(hRsc)->Create3DMaterial(code, material, name));
}
KST_API int mapCreateRsc3DMaterialUn(HRSC hRsc, int code, const ACT3DMATERIALMODE* material, const WCHAR* name) {
  // Requires the name, unlike the narrow form and unlike mapCreate3DTextureUn, where a null name
  // becomes empty text.
  return KST_TRY(0, Open(hRsc) && name, R(hRsc)->Create3DMaterial(code, material, Ansi(name).c_str()));
}
KST_API int mapReplaceRsc3DMaterial(HRSC hRsc, int code, int key, const ACT3DMATERIALMODE* material) {
  return KST_TRY(0, Open(hRsc), R(hRsc)->Replace3DMaterial(code, uint32_t(key), material));
}
KST_API int mapReplaceRsc3DMaterialName(HRSC hRsc, int code, int key, const char* name) {
  // Changes only the name, with no material argument; a null name is passed on.
  return KST_TRY(0, Open(hRsc), R(hRsc)->Replace3DMaterialName(code, uint32_t(key), name));
}
KST_API int mapReplaceRsc3DMaterialNameUn(HRSC hRsc, int code, int key, const WCHAR* name) {
  return KST_TRY(0, Open(hRsc) && name, R(hRsc)->Replace3DMaterialName(code, uint32_t(key), Ansi(name).c_str()));
}
KST_API int mapDeleteRsc3DMaterial(HRSC hRsc, int code, int key) {
  return KST_TRY(0, Open(hRsc), R(hRsc)->Delete3DMaterial(code, uint32_t(key)));
}

// ---- Rules ----------------------------------------------------------------------------------------------
KST_API int mapCreateRsc3DRule(HRSC hRsc, int code, const RECRULE* rule, const char* name) {
  // The name is required, but a null rule is left for Create3DRule to handle. The other functions
  // that create or replace a rule use the same condition.
  return KST_TRY(0, Open(hRsc) && name, int(R(hRsc)->Create3DRule(code, rule, name)));
}
KST_API int mapCreateRsc3DRuleUn(HRSC hRsc, int code, const RECRULE* rule, const WCHAR* name) {
  return KST_TRY(0, Open(hRsc) && name, int(R(hRsc)->Create3DRule(code, rule, Ansi(name).c_str())));
}
KST_API int mapReplaceRsc3DRule(HRSC hRsc, int code, int key, const RECRULE* rule, const char* name) {
  return KST_TRY(0, Open(hRsc) && name, int(R(hRsc)->Replace3DRule(code, uint32_t(key), rule, name)));
}
KST_API int mapReplaceRsc3DRuleUn(HRSC hRsc, int code, int key, const RECRULE* rule, const WCHAR* name) {
  // Key and name are both converted: the key back to unsigned, the name to ANSI text that lasts
  // for this call only.
  return KST_TRY(0, Open(hRsc) && name, int(R(hRsc)->Replace3DRule(code, uint32_t(key), rule, Ansi(name).c_str())));
}
KST_API int mapDeleteRsc3DRule(HRSC hRsc, int code, int key) {
  return KST_TRY(0, Open(hRsc), int(R(hRsc)->Delete3DRule(code, uint32_t(key))));
}
KST_API int mapGetRsc3DRuleDistance(HRSC hRsc, int code, int key, int which) {
  // The selector is passed through unchecked, so the classifier decides which values of it are
  // valid.
  return KST_TRY(0, Open(hRsc), R(hRsc)->Get3DRuleDistance(code, uint32_t(key), which));
}

}  // extern "C"
