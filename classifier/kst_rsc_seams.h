// Services that the classifier takes from the object subsystem above it,
// installed once by that subsystem at the library's start. Until then
// the classifier answers as the declarations below say.
#ifndef KST_CLASSIFIER_RSC_SEAMS_H
#define KST_CLASSIFIER_RSC_SEAMS_H

#include <cstdint>

#include "classifier/kst_rsc_query_types.h"

namespace kst {

// The reader of stored semantics records of objects.
struct SemanticRecordAccess {
  // Builds a view of the record (read within `available` bytes, and never
  // beyond its own length) and calls body with it and the context; the
  // result is body's. Arguments are non-null.
  int (*withRecord)(const char* record, uint32_t available,
                    int (*body)(const RscObjectSemantics* semantics, void* context), void* context) = nullptr;
};
void InstallSemanticRecordAccess(const SemanticRecordAccess& access);
const SemanticRecordAccess& SemanticRecords();

class TMapRsc;
class TObjectInfo;

// The values of an object that formulas and text templates read; the
// object is never null. Until objects/ installs the table every member is
// null, and formulas and templates read an object as if none were given.
struct RscObjectValueAccess {
  // The object behind a handle of the exported interface; null for a null,
  // freed or foreign handle.
  TObjectInfo* (*object)(intptr_t handle) = nullptr;
  // The classifier of the object's map; null when none.
  TMapRsc* (*resource)(TObjectInfo* object) = nullptr;
  // 1 when the object has a kind (internal code not 0) or its own graphic
  // description.
  int (*described)(TObjectInfo* object) = nullptr;
  // Semantics by number 1..amount: code and value as a number.
  int (*semanticAmount)(TObjectInfo* object) = nullptr;
  int (*semanticCode)(TObjectInfo* object, int number) = nullptr;
  double (*semanticNumber)(TObjectInfo* object, int number) = nullptr;
  // Length over all subobjects (metres), area over all subobjects (square
  // metres), the object's key.
  double (*length)(TObjectInfo* object) = nullptr;
  double (*area)(TObjectInfo* object) = nullptr;
  double (*key)(TObjectInfo* object) = nullptr;
  // The first point of the first subobject: latitude and longitude in
  // radians, plane x and y in metres; 1, or 0 when absent.
  int (*geoPoint)(TObjectInfo* object, double* b, double* l) = nullptr;
  int (*planePoint)(TObjectInfo* object, double* x, double* y) = nullptr;
  // The display text of the first value of the semantic code (buffer size
  // in bytes); the text's length, 0 when the object has no such value.
  int (*semanticText)(TObjectInfo* object, int code, char16_t* buffer, int size) = nullptr;
  int (*semanticTextAnsi)(TObjectInfo* object, int code, char* buffer, int size) = nullptr;
  // A property of the object, its layer or its sheet for the keywords of
  // text templates (RscTemplateKeyword, kst_rsc_formula_template.h); the
  // characters written, 0 when empty.
  int (*keyword)(TObjectInfo* object, int keyword, char16_t* buffer, int size) = nullptr;
};
void InstallRscObjectValueAccess(const RscObjectValueAccess& access);
const RscObjectValueAccess& RscObjectValues();

}  // namespace kst

#endif
