// Reference tables for coordinate-system dialogs: ellipsoids, map types,
// projection kinds and height systems in display order, with their names in
// the current message language. Buffer sizes are in bytes; 8-bit texts are
// in the ANSI code page.
#ifndef KST_GEODESY_PROJDATA_H
#define KST_GEODESY_PROJDATA_H

#include "kstdefs.h"

namespace kst {

extern const int SpheroidOrder[48];
extern const int ActiveMapTypeList[15];    // Russian
extern const int ActiveMapTypeListEn[13];  // every other language
extern const int ActiveProjectionKindList[25];
extern const int ActiveHeightSystemKindList[28];

class KST_EXPORT TProjectionData {
 public:
  int EllipsoidCount() const;
  int MapTypeCount() const;
  int ProjectionCount() const;
  int HeightSystemCount() const;

  // Code 1..47: the row's name and the code (0 when it cannot be given);
  // 1000: the user ellipsoid and 1000; otherwise "Undefined" and -1. 0 for a
  // null buffer or a size below 1.
  int EllipsoidNameByCode(int code, char* name, int size) const;
  // The 8-bit answer widened and cut to size/2 - 1 characters: the
  // characters written with the terminator; "Undefined" and 0 when the
  // 8-bit answer was 0.
  int EllipsoidNameByCodeUn(int code, WCHAR* name, int size) const;
  // 8-bit: the bytes written with the terminator, 0 for a null buffer, a
  // size below 1 or a cut name. Wide: 1, or 0 for a null buffer or a size
  // below 2; a long name is cut.
  int MapTypeByCode(int code, char* name, int size) const;
  int MapTypeByCodeUn(int code, WCHAR* name, int size) const;
  int ProjectionNameByCode(int code, char* name, int size) const;
  int ProjectionNameByCodeUn(int code, WCHAR* name, int size) const;
  int HeightSystemNameByCode(int code, char* name, int size) const;
  int HeightSystemNameByCodeUn(int code, WCHAR* name, int size) const;

  // Entry n (from 1) of the display lists.
  int GetEllipsoidByNumber(int number, LONG& code, char* name, int size) const;
  // Outside the list: code 0, "Undefined" in the buffer, result 0.
  int GetMapTypeByNumber(int number, LONG& code, char* name, int size) const;
  // Outside the list: an empty name, code 0, result 0.
  int GetProjectionByNumber(int number, LONG* code, char* name, int size) const;
  int GetProjectionByNumberUn(int number, LONG* code, WCHAR* name, int size) const;
  int GetHeightSystemByNumber(int number, LONG* code, char* name, int size) const;
  int GetHeightSystemByNumberUn(int number, LONG* code, WCHAR* name, int size) const;
};

// The entries of the tables by number (from 1; map types also by their
// negative numbers), name into a buffer of size bytes (wide: size bytes of
// UTF-16): 1 with the code, or 0.
int EllipsoidByNumber(int number, LONG* code, char* name, int size);
int EllipsoidByNumber(int number, LONG* code, WCHAR* name, int size);
int MapTypeByNumber(int number, LONG* code, char* name, int size);
int MapTypeByNumber(int number, LONG* code, WCHAR* name, int size);
int ProjectionByNumber(int number, LONG* code, char* name, int size);
int HeightSystemByNumber(int number, LONG* code, char* name, int size);
// The parameter flags of a projection kind (1..40); 0 for any other.
int ProjectionParameters(int kind);

}  // namespace kst

#endif
