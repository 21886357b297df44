/* Drives an object's attributes from C through the shared library on a map
   made by the test writer (argument: the passport): kind, names and layer,
   metric kind and flags, visibility scales, semantics, text templates,
   label texts and the object's own graphic description (with vector
   marks handed to it); each change is committed and read back. Null,
   freed and foreign handles, too-small buffers, out-of-range numbers and
   huge counts give the failure result.
   Exits non-zero when a check fails. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kstmap.h"

#include "common/c_check.h"

/* Kinds of the test classifier: the line "Road" and the label "Label". */
enum { kRoadExcode = 62131000, kRoadCode = 17, kLabelExcode = 91000000 };
/* Semantics of the test classifier: 9 a name (text), 4 a depth (number
   with the list values 1 "Shallow" and 2 "Deep"). */
enum { kSemName = 9, kSemDepth = 4 };

/* Stops at the end of a or at the first difference, then compares the two units it stopped on, so
   the result is 1 only when both strings end together. For "M" and "MW" it stops at index 1 with 0
   against 'W' and gives 0. A shorter b also stops the loop, because its 0 differs from the unit in
   a. */
static int SameWide(const WCHAR* a, const WCHAR* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

/* A handle holding object (number) of sheet 1, or 0. */
static HOBJ ReadObject(HMAP map, int number) {
  HOBJ info = mapCreateObject(map, 1, 0x7FFC7FFC, 0);
  /* Success is the very handle that was passed in. On anything else the new handle is freed here,
     so a caller gets either a loaded object it must free or 0 with nothing to clean up. */
  if (info && mapReadObjectByNumber(map, 0, info, 1, number) != info) {
    mapFreeObject(info);
    return 0;
  }
  return info;
}

/* Runs the attribute calls on three bad handles in turn: null, freed and foreign. Each call must
   give its failure result: mostly 0, an empty string or NULL for pointers, and 0.0 for doubles. A
   valid object stands beside them for calls that take two handles. */
static void CheckBadHandles(HMAP map) {
  HOBJ freed = mapCreateObject(map, 1, 0x7FFC7FFC, 0);
  HFORMULA dead = mapTakeStringToPieces("%#9");
  /* Read before the other object is freed. In the opposite order the new object could be given the
     freed one's address, and the freed handle would be valid again. */
  HOBJ good = ReadObject(map, 1);
  int foreign = 0;
  HOBJ bad[3];
  int i;
  char text[64];
  WCHAR wide[64];
  DFRAME frame;
  SEMANTICTYPE type;
  DRAWBOX box;
  int32_t list[4];
  /* A marker value: mapSemanticBuffer must leave the length alone when the handle is bad, which is
     checked after the loop. */
  int32_t length = 7;
  CHECK(freed != 0 && dead != 0);
  mapFreeObject(freed);
  mapFreeFormula(dead);
  bad[0] = 0;
  bad[1] = freed;
  /* A readable address that is not null but was never returned by the library. */
  bad[2] = (HOBJ)&foreign;
  for (i = 0; i < 3; ++i) {
    HOBJ h = bad[i];
    /* The formula handle is bad in the same way as the object handle of this pass. */
    HFORMULA f = i == 0 ? 0 : i == 1 ? dead : (HFORMULA)&foreign;
    /* The buffer is also passed as input to mapAppendDraw further down, so it has to hold a
       terminated string. */
    strcpy(text, "x");
    CHECK(mapObjectExcode(h) == 0 && mapObjectLocal(h) == 0 && mapObjectCode(h) == 0);
    /* The calls returning a name directly give an empty string for a bad handle, not NULL, so the
       first character can be read without a test. */
    CHECK(mapObjectName(h)[0] == 0 && mapObjectNameEx(h, text, sizeof text) == 0 && mapObjectNameUn(h, wide, 64) == 0);
    CHECK(mapObjectComment(h, wide, sizeof wide) == 0 && mapSegmentNumber(h) == 0 && mapSetSegmentNumber(h, 1) == 0);
    CHECK(mapSegmentName(h)[0] == 0 && mapSegmentNameEx(h, text, 8) == 0 && mapSegmentNameUn(h, wide, 8) == 0);
    CHECK(mapObjectRscKey(h)[0] == 0 && mapObjectRscKeyUn(h, wide, 8) == 0);
    CHECK(mapRegisterObject(h, kRoadExcode, 0) == 0 && mapRegisterObjectByKey(h, "L1") == 0);
    CHECK(mapDescribeObject(h, kRoadCode) == 0 && mapRegisterDrawObject(h, 0, 0) == 0 && mapRedefineObject(h) == 0);
    CHECK(mapGetObjectKind(h) == 0 && mapSetObjectKind(h, 0x7FFC7FFC) == 0);
    CHECK(mapGetObjectSpline(h) == 0 && mapSetObjectSpline(h, 1) == 0 && mapGetObjectVerticalAlignment(h) == 0);
    CHECK(mapSetObjectVerticalAlignment(h, 1) == 0 && mapGetObjectFormType(h) == 0 && mapSetObjectFormType(h, 1) == 0);
    CHECK(mapIsObjectStretch(h) == 0 && mapGetObjectViewSemantic(h) == 0 && mapSetObjectViewSemantic(h, 1) == 0);
    CHECK(mapObjectFrame(h, &frame) == 0 && mapObjectViewFrame(h, &frame) == 0 && mapObjectViewFrameEx(h, &frame, 1) == 0);
    CHECK(mapObjectTopScale(h) == 0 && mapObjectBotScale(h) == 0 && mapSetObjectTopScale(h, 1000) == 0);
    CHECK(mapSetObjectBotScale(h, 1000) == 0 && mapObjectBotTopUniqueness(h) == 0);
    CHECK(mapGetObjectScale(h) == 0 && mapGetObjectPress(h) == 0 && mapSetObjectScale(h, 1) == 0 &&
          mapSetObjectPress(h, 1) == 0);
    /* Nothing is returned to check; the call just has to come back without harm. The same goes for
       mapAlignSemantic below. */
    mapClearBotTop(h);
    CHECK(mapIsDrawObject(h) == 0 && mapDrawCount(h) == 0 && mapDrawImage(h, 1) == 0 && mapDrawParameters(h, 0) == NULL);
    CHECK(mapDrawLength(h, 0) == 0 && mapAppendDraw(h, 128, text) == 0 && mapClearDraw(h) == 0 && mapDeleteDraw(h, 1) == 0);
    CHECK(mapSemanticBuffer(h, &length) == NULL && mapSemanticAmount(h) == 0 && mapSemanticCode(h, 1) == 0);
    CHECK(mapSemanticNumber(h, kSemName) == 0 && mapSemanticValue(h, 1, text, sizeof text) == 0);
    CHECK(mapSemanticValueUn(h, 1, wide, 64) == 0 && mapSemanticValueUnicode(h, 1, wide, 64) == 0);
    CHECK(IsSemanticUnicode(h, 1) == 0 && mapIsSemanticUnicode(h, 1) == 0);
    CHECK(mapSemanticDoubleValue(h, 1) == 0.0 && mapSemanticLongValue(h, 1) == 0.0);
    CHECK(mapSemanticValueName(h, 1, text, 64) == 0 && mapSemanticValueNameUn(h, 1, wide, 64) == 0);
    CHECK(mapSemanticValueNameUnicode(h, 1, wide, 64) == 0 && mapSemanticValueFullName(h, 1, text, 64) == 0);
    CHECK(mapSemanticValueFullNameUn(h, 1, wide, 64) == 0 && mapSemanticCodeValue(h, 9, text, 64, 1) == 0);
    CHECK(mapSemanticCodeValueUn(h, 9, wide, 64, 1) == 0 && mapSemanticCodeDoubleValue(h, 9, 1) == 0.0);
    CHECK(mapSemanticCodeValueName(h, 9, text, 64, 1) == 0 && mapSemanticCodeValueNameUn(h, 9, wide, 64, 1) == 0);
    CHECK(mapSemanticName(h, 1) != NULL && mapSemanticName(h, 1)[0] == 0 && mapSemanticNameEx(h, 1, text, 64) == 0);
    CHECK(mapSemanticNameUn(h, 1, wide, 64) == 0 && mapSemanticFullName(h, 1, wide, 64) == 0);
    CHECK(mapSemanticStringLength(h, 1) == 0 && mapSemanticString(h, 1, text, 64) == 0 &&
          mapSemanticStringUnicode(h, 1, wide, 64) == 0);
    CHECK(mapSemanticDescribe(h, &type, kSemName) == 0 && mapSemanticClassificatorCount(h, kSemDepth) == 0);
    CHECK(mapSemanticClassificatorName(h, kSemDepth, 1)[0] == 0 &&
          mapSemanticClassificatorNameEx(h, kSemDepth, 1, text, 64) == 0);
    CHECK(mapSemanticClassificatorNameUn(h, kSemDepth, 1, wide, 64) == 0 &&
          mapSemanticClassificatorCode(h, kSemDepth, 1) == 0);
    CHECK(mapIsAvailableSemantic(h) == 0 && mapAvailableSemanticCount(h) == 0 && mapAvailableSemanticCode(h, 1) == 0);
    CHECK(mapAvailableSemanticList(h, list, 4) == 0 && mapAvailableMustSemanticList(h, list, 4) == 0);
    CHECK(mapAppendSemantic(h, kSemName, "a", 2) == 0 && mapAppendSemanticDouble(h, kSemDepth, 1.0) == 0);
    CHECK(mapAppendSemanticLong(h, kSemDepth, 1) == 0 && mapDeleteSemantic(h, 1) == 0 && mapSetSemanticCode(h, 1, 9) == 0);
    CHECK(mapSetSemanticValue(h, 1, "a", 2) == 0 && mapUpdateSemanticByFormula(h, 1) == 0);
    mapAlignSemantic(h);
    /* Each side is tried: a bad formula with a valid object, then a freed formula with a bad
       object. */
    CHECK(mapBuildFormulaString(f, good, text, sizeof text) == 0 && mapBuildFormulaString(dead, h, text, 64) == 0);
    CHECK(mapGetText(h, text, 64, 0) == 0 && mapGetTextUn(h, wide, 64, 0) == 0 && mapGetTextUnicode(h, wide, 64, 0) == 0);
    CHECK(mapPutText(h, "a", 0) == 0 && mapIsTextUnicode(h) == 0 && mapGetTextLengthMkm(h, 0) == 0 &&
          mapGetTextHeightMkm(h) == 0);
    CHECK(mapGetTextHorizontalAlign(h, 0) == 0 && mapGetTextVerticalAlign(h, 0) == 0);
    CHECK(mapPutTextHorizontalAlign(h, 0, 6) == 0 && mapPutTextVerticalAlign(h, 0, 8) == 0);
    /* Either of the two objects may be the bad one, so both orders are tried. */
    CHECK(mapGetTextContour(h, good) == 0 && mapGetTextContour(good, h) == 0);
    CHECK(mapGetPaintTextBorder(map, 0, NULL, h, &box) == 0);
    mapFreeFormula(f); /* ignored */
  }
  CHECK(length == 7);
  mapFreeObject(good);
  CHECK(mapObjectIsGroup(bad[2]) == 0 && mapFirstObjectInGroup(0, 0) == 0 && mapNextObjectInGroup(0, 0) == 0 &&
        mapUnionGroupObject(0, 0) == 0);
  CHECK(mapTakeStringToPieces(NULL) == 0 && mapTakeStringToPiecesUn(NULL) == 0);
  CHECK(mapObjectNameSize() == 32 && mapSegmentNameSize() > 0);
}

/* Takes object 1 from its service kind through registration by outer code, key and inner code,
   then changes its metric flags, commits, and reads it back through a new handle. What is changed
   after that reading is never committed, so the stored object stays a road. */
static void CheckKindAndNames(HMAP map) {
  HOBJ info = ReadObject(map, 1);
  char text[64];
  WCHAR wide[64];
  DFRAME frame;
  DOUBLEPOINT before;
  static const int kinds[5] = {0x7FFD7FFD, 0x7FFF7FFF, 0x7FFA7FFA, 0x7FFE7FFE, 0x7FF87FF8};
  int i;
  CHECK(info != 0);
  /* Without an object the remaining checks would only repeat the same failure. */
  if (!info) return;
  /* Object 1 is of the first service kind. */
  CHECK(mapObjectCode(info) == 1 && mapObjectLocal(info) == 0 && mapObjectExcode(info) == 1000001);
  CHECK(strcmp(mapObjectName(info), "Service 1") == 0 && strcmp(mapObjectRscKey(info), "S1") == 0);
  /* The wide calls take the buffer size in bytes but return the length in characters, here 2 for
     "S1". */
  CHECK(mapObjectRscKeyUn(info, wide, sizeof wide) == 2 && wide[0] == 'S' && wide[1] == '1' && wide[2] == 0);
  CHECK(mapObjectRscKeyUn(info, wide, 0) == 0);
  /* Names cut to the buffer stay terminated. */
  memset(text, 'x', sizeof text);
  /* Size 4 leaves room for "Ser" and the terminator. The 'x' still at index 4 shows that nothing
     was written beyond the given size. */
  CHECK(mapObjectNameEx(info, text, 4) == 1 && strcmp(text, "Ser") == 0 && text[4] == 'x');
  CHECK(mapObjectNameEx(info, text, 0) == 0);
  /* Eight bytes are four wide characters, so the terminator falls at index 3. */
  CHECK(mapObjectNameUn(info, wide, 8) != 0 && wide[3] == 0);
  /* Unlike the names, the comment is not cut: a buffer of 100 bytes is refused, while the full 128
     bytes are accepted. */
  CHECK(mapObjectComment(info, wide, 100) == 0 && mapObjectComment(info, wide, sizeof wide) == 1);
  CHECK(mapSegmentNumber(info) == 0 && strcmp(mapSegmentName(info), "System") == 0);
  /* A kind's own layer stays. */
  CHECK(mapSetSegmentNumber(info, 2) == 0 && mapSegmentNumber(info) == 0);

  /* Registration takes the outer code and returns the inner one: 62131000 gives 17. The layer
     follows the new kind, from "System" to "Roads". */
  CHECK(mapRegisterObject(info, kRoadExcode, 0) == kRoadCode);
  CHECK(strcmp(mapObjectName(info), "Road") == 0 && mapSegmentNumber(info) == 1);
  CHECK(mapSegmentNameEx(info, text, sizeof text) == 1 && strcmp(text, "Roads") == 0);
  CHECK(mapSegmentNameUn(info, wide, sizeof wide) != 0 && wide[0] == 'R');
  CHECK(mapRegisterObjectByKey(info, "A1") != 0 && strcmp(mapObjectName(info), "Lake") == 0);
  CHECK(mapDescribeObject(info, kRoadCode) == kRoadCode && strcmp(mapObjectRscKey(info), "L1") == 0);

  /* The stored kind is 32-bit integers; doubles keep the points. */
  CHECK(mapGetObjectKind(info) == 0x7FFE7FFE);
  CHECK(mapObjectFrame(info, &frame) == 1 && frame.X1 <= frame.X2 && frame.Y1 <= frame.Y2);
  before.X = frame.X1;
  before.Y = frame.Y1;
  /* Changing the kind must not move the points; the lower corner of the frame is compared exactly,
     without a tolerance. */
  CHECK(mapSetObjectKind(info, 0x7FFC7FFC) == 0x7FFC7FFC && mapGetObjectKind(info) == 0x7FFC7FFC);
  CHECK(mapObjectFrame(info, &frame) == 1 && frame.X1 == before.X && frame.Y1 == before.Y);
  CHECK(mapObjectFrame(info, NULL) == 0 && mapObjectViewFrame(info, &frame) == 1);

  /* Metric flags: spline kinds, vertical alignment, form type. */
  CHECK(mapSetObjectSpline(info, 4) == 1 && mapGetObjectSpline(info) == 4);
  CHECK(mapSetObjectSpline(info, 0) == 1 && mapGetObjectSpline(info) == 0);
  /* The value set is not always the value read: 1 comes back as 2, and the vertical alignment 1 as
     0x40. The checks after the commit expect these read values. */
  CHECK(mapSetObjectSpline(info, 1) == 1 && mapGetObjectSpline(info) == 2);
  CHECK(mapSetObjectVerticalAlignment(info, 1) == 1 && mapGetObjectVerticalAlignment(info) == 0x40);
  CHECK(mapSetObjectFormType(info, 2) != 0 && mapGetObjectFormType(info) == 2);
  /* A refused form type does not keep the old one: after 2, the attempt with 3 leaves 0. That is
     why 1 is set again before the commit. */
  CHECK(mapSetObjectFormType(info, 3) == 0 && mapGetObjectFormType(info) == 0);
  CHECK(mapSetObjectFormType(info, 1) != 0);
  CHECK(mapSetObjectViewSemantic(info, 3) == 1 && mapSetObjectViewSemantic(info, 2) == 0);
  CHECK(mapIsObjectStretch(info) == 0);

  CHECK(mapCommitObject(info) != 0);
  mapFreeObject(info);
  /* A new handle, so the values below come from the map and not from the object that was edited. */
  info = ReadObject(map, 1);
  CHECK(info != 0 && mapObjectCode(info) == kRoadCode && mapGetObjectKind(info) == 0x7FFC7FFC);
  CHECK(mapGetObjectSpline(info) == 2 && mapGetObjectVerticalAlignment(info) == 0x40 && mapGetObjectFormType(info) == 1);

  /* A storage of precision 0 keeps every kind; a value that is no kind
     leaves the metric as it was. */
  for (i = 0; i < 5; ++i) CHECK(mapSetObjectKind(info, kinds[i]) == kinds[i] && mapGetObjectKind(info) == kinds[i]);
  /* The loop above ended on the last kind of the table, so that is the one that must survive the
     refused value. */
  CHECK(mapSetObjectKind(info, 5) == 0 && mapGetObjectKind(info) == kinds[4]);

  /* An object drawn by its own description takes any layer. */
  CHECK(mapRegisterDrawObject(info, 2, 0) == 1 && mapObjectCode(info) == 0);
  CHECK(mapSetSegmentNumber(info, 1) == 1 && mapSegmentNumber(info) == 1 && mapSetSegmentNumber(info, -1) == 0);
  /* A registration refused for a bad layer must also leave the layer as it was. */
  CHECK(mapRegisterDrawObject(info, -1, 0) == 0 && mapSegmentNumber(info) == 1);
  mapFreeObject(info);
}

/* Checks that an object shows its kind's scale bounds until it gets its own, that its own bounds
   are stored, and that clearing them brings the kind's back. */
static void CheckScales(HMAP map) {
  HOBJ info = ReadObject(map, 2);
  int top, bottom;
  CHECK(info != 0);
  if (!info) return;
  CHECK(mapObjectBotTopUniqueness(info) == 0);
  top = mapObjectTopScale(info);
  bottom = mapObjectBotScale(info);
  /* Scales are compared as denominators, so the top bound is the larger number and the bottom one
     the smaller. */
  CHECK(top > 0 && bottom > 0 && bottom <= top);
  /* Past every entry of the scale row: the top index 15, the bottom 0. */
  CHECK(mapSetObjectTopScale(info, 2000000000) == top && mapObjectBotTopUniqueness(info) == 1);
  CHECK(mapSetObjectBotScale(info, 2000000000) == bottom && mapObjectBotScale(info) == bottom);
  /* The setter returns the bound it has taken, so setting 1 a second time must return exactly what
     the getter reports. */
  CHECK(mapSetObjectBotScale(info, 1) > 0 && mapObjectBotScale(info) == mapSetObjectBotScale(info, 1));
  CHECK(mapCommitObject(info) != 0);
  mapFreeObject(info);
  info = ReadObject(map, 2);
  /* The flag of own bounds has to survive the commit even though the top bound equals the kind's. */
  CHECK(info != 0 && mapObjectBotTopUniqueness(info) == 1 && mapObjectTopScale(info) == top);
  mapClearBotTop(info);
  CHECK(mapObjectBotTopUniqueness(info) == 0 && mapObjectBotScale(info) == bottom);
  /* Scale and press flags are the kind's unless it is drawn by its own
     description. */
  CHECK(mapSetObjectScale(info, 1) == 0 && mapSetObjectPress(info, 1) == 0);
  CHECK(mapRegisterDrawObject(info, 0, 0) == 1);
  CHECK(mapSetObjectScale(info, 1) == 1 && mapGetObjectScale(info) == 1);
  CHECK(mapSetObjectPress(info, 1) == 1 && mapGetObjectPress(info) == 1);
  CHECK(mapSetObjectPress(info, 0) == 1 && mapGetObjectPress(info) == 0);
  /* Freed without a commit: the cleared bounds and the own description are lost, and the stored
     object 2 keeps its kind. */
  mapFreeObject(info);
}

/* Works on two handles of the same object 3: info is filled, edited and committed, while bare
   shows what calls do on an object without the values and is never committed. */
static void CheckSemantics(HMAP map) {
  HOBJ info = ReadObject(map, 3);
  HOBJ bare = ReadObject(map, 3);
  char text[64];
  WCHAR wide[64];
  static const WCHAR kWorld[] = {'M', 0x4E16, 0x754C, 0};
  int32_t length = 0, list[8];
  int n, depth;
  SEMANTICTYPE type;
  RSCSEMANTICEX typeEx;
  HFORMULA formula, empty;
  CHECK(info != 0 && bare != 0);
  if (!info || !bare) return;
  CHECK(mapRegisterObject(info, kRoadExcode, 0) == kRoadCode);
  /* Size 0 means the text runs to its terminator. The returned number is the semantic's place in
     the object, counted from 1, and the calls below use it as such. */
  n = mapAppendSemantic(info, kSemName, "Main street", 0);
  CHECK(n >= 1 && mapSemanticAmount(info) == n && mapSemanticNumber(info, kSemName) == n);
  CHECK(mapSemanticNumber(info, 0) == 0 && mapSemanticNumber(info, -4) == 0 && mapSemanticNumber(info, 777) == 0);
  CHECK(mapSemanticCode(info, n) == kSemName && mapSemanticCode(info, n + 1) == 0);
  CHECK(mapSemanticBuffer(info, &length) != NULL && length > 4 && mapSemanticBuffer(info, NULL) != NULL);
  CHECK(mapSemanticValue(info, n, text, sizeof text) == 1 && strcmp(text, "Main street") == 0);
  memset(text, 'x', sizeof text);
  /* Size 5 holds "Main" and the terminator; the byte at index 5 must stay untouched. */
  CHECK(mapSemanticValue(info, n, text, 5) == 1 && strcmp(text, "Main") == 0 && text[5] == 'x');
  CHECK(mapSemanticValue(info, n, text, 0) == 0 && mapSemanticValue(info, n + 5, text, sizeof text) == 0);
  /* The wide call returns the semantic's number where the 8-bit call above returns 1. "Main
     street" has 11 letters, so its end is at index 11. */
  CHECK(mapSemanticValueUn(info, n, wide, sizeof wide) == n && wide[0] == 'M' && wide[11] == 0);
  /* On a valid object a number past the end gives NULL, not the empty string that a bad handle
     gives. */
  CHECK(strcmp(mapSemanticName(info, n), "Name") == 0 && mapSemanticName(info, n + 9) == NULL);
  /* Old contents are put in first, to show that a failed call empties the buffer and does not
     leave them to be taken for a name. */
  strcpy(text, "old");
  CHECK(mapSemanticNameEx(info, n + 9, text, sizeof text) == 0 && text[0] == 0);
  CHECK(mapSemanticNameEx(info, n, text, 3) == 1 && strcmp(text, "Na") == 0);
  CHECK(mapSemanticNameUn(info, n, wide, sizeof wide) == 4 && wide[0] == 'N' && wide[4] == 0);
  CHECK(mapSemanticCodeValue(info, kSemName, text, sizeof text, 1) == n && strcmp(text, "Main street") == 0);
  /* The last argument picks the occurrence of the code; there is only one name, so the second is
     not found. */
  CHECK(mapSemanticCodeValue(info, kSemName, text, sizeof text, 2) == 0);

  /* A number with list values: shown by name, with its unit. */
  depth = mapAppendSemanticDouble(info, kSemDepth, 2.0);
  /* The new semantic goes after the existing ones, so its number is one more than that of the
     name. */
  CHECK(depth == n + 1 && mapSemanticDoubleValue(info, depth) == 2.0 && mapSemanticLongValue(info, depth) == 2.0);
  CHECK(mapSemanticValueName(info, depth, text, sizeof text) != 0 && strcmp(text, "Deep") == 0);
  CHECK(mapSemanticCodeDoubleValue(info, kSemDepth, 1) == 2.0 && mapSemanticCodeDoubleValue(info, kSemDepth, 2) == 0.0);
  CHECK(mapSemanticClassificatorCount(info, kSemDepth) == 2 && mapSemanticClassificatorCode(info, kSemDepth, 2) == 2);
  CHECK(strcmp(mapSemanticClassificatorName(info, kSemDepth, 1), "Shallow") == 0);
  CHECK(mapSemanticClassificatorName(info, kSemDepth, 9)[0] == 0);
  CHECK(mapSemanticClassificatorNameEx(info, kSemDepth, 1, text, 3) == 1 && strcmp(text, "Sh") == 0);
  CHECK(mapSemanticClassificatorNameEx(info, kSemDepth, 1, text, 0) == 0);
  CHECK(mapSemanticClassificatorNameEx(info, kSemDepth, 9, text, sizeof text) == 0 && text[0] == 0);
  CHECK(mapSemanticClassificatorNameUn(info, kSemDepth, 2, wide, sizeof wide) == 4 && wide[0] == 'D');

  /* The classifier's descriptions of the code for this kind. */
  CHECK(mapSemanticDescribe(info, &type, kSemDepth) != 0 && type.Code == kSemDepth && type.Type == 16);
  CHECK(mapSemanticDescribe(info, NULL, kSemDepth) == 0 && mapSemanticDescribe(info, &type, 0) == 0);
  /* Cleared first, so that the values checked next can only have been written by the call. */
  memset(&typeEx, 0, sizeof typeEx);
  CHECK(mapSemanticDescribeEx(info, &typeEx, kSemDepth) != 0 && typeEx.Code == kSemDepth && typeEx.Decimal == 1);
  /* Only the first four letters are compared, because the full form may carry the unit after the
     list name. */
  CHECK(mapSemanticValueFullName(info, depth, text, sizeof text) != 0 && strncmp(text, "Deep", 4) == 0);
  CHECK(mapSemanticStringLength(info, n) > 0 && mapSemanticString(info, n, text, sizeof text) != 0);
  CHECK(strcmp(text, "Main street") == 0);
  /* Aligning may change how the semantics are laid out, but neither their count nor their values. */
  mapAlignSemantic(info);
  CHECK(mapSemanticAmount(info) == depth && mapSemanticCodeDoubleValue(info, kSemDepth, 1) == 2.0);

  /* A wide value outside the 8-bit set is kept as UTF-16 and replaces the
     value of a code that may not repeat. */
  CHECK(mapAppendSemanticUn(info, kSemName, kWorld, 0) == depth && mapIsSemanticUnicode(info, depth) == 1);
  /* The replaced name moves to the end, and the depth moves up one place. With name 1 and depth 2
     before, the depth is now 1 and the name 2, so from here on the variable depth holds the number
     of the name. */
  CHECK(mapSemanticCodeValueUn(info, kSemName, wide, sizeof wide, 1) == depth && SameWide(wide, kWorld));
  CHECK(mapAppendSemanticUn(info, kSemName, NULL, 0) == 0);
  /* A huge size with a short text reads only the text. */
  CHECK(mapSetSemanticValue(info, depth, "Ring road", 1 << 30) != 0);
  CHECK(mapAppendSemantic(bare, kSemName, "Elm", 1 << 30) == 1 && mapSemanticValue(bare, 1, text, 64) == 1 &&
        strcmp(text, "Elm") == 0);
  /* The number -1 deletes all semantics of the object at once. */
  CHECK(mapDeleteSemantic(bare, -1) != 0 && mapSemanticAmount(bare) == 0);
  CHECK(mapAvailableSemanticList(info, list, -5) == 0 && mapAvailableSemanticList(info, NULL, 8) == 0);
  CHECK(mapAvailableMustSemanticList(info, list, 0) == 0);

  /* Templates fill tokens from the shown values or their defaults; the
     result is cut to the buffer. */
  formula = mapTakeStringToPieces("Road %#9[unnamed], depth %#4");
  CHECK(formula != 0 && mapTakeStringToPieces("no tokens") == 0);
  /* The returned length leaves out the terminator: "Road " 5, "Ring road" 9, ", depth " 8 and
     "Deep" 4 make 26. */
  CHECK(mapBuildFormulaString(formula, info, text, sizeof text) == 26 && strcmp(text, "Road Ring road, depth Deep") == 0);
  /* Without values the first token takes its default in brackets; the second has none and leaves
     nothing, so 5 + 7 + 8 = 20. */
  CHECK(mapBuildFormulaString(formula, bare, text, sizeof text) == 20 && strcmp(text, "Road unnamed, depth ") == 0);
  CHECK(mapBuildFormulaString(formula, info, text, 8) == 7 && strcmp(text, "Road Ri") == 0);
  /* Twelve bytes are six wide characters: five of text and the terminator. */
  CHECK(mapBuildFormulaStringUn(formula, info, wide, 12) == 5 && wide[0] == 'R' && wide[5] == 0);
  CHECK(mapBuildFormulaString(formula, info, NULL, 8) == 0);
  empty = mapTakeStringToPiecesUn(kWorld);
  CHECK(empty == 0);
  mapFreeFormula(formula);

  CHECK(mapCommitObject(info) != 0);
  mapFreeObject(info);
  info = ReadObject(map, 3);
  CHECK(info != 0 && mapSemanticCodeValue(info, kSemName, text, sizeof text, 1) != 0 && strcmp(text, "Ring road") == 0);
  CHECK(mapSemanticCodeDoubleValue(info, kSemDepth, 1) == 2.0);
  /* Counted anew, since n no longer matches the order of the semantics; the depth to delete is
     likewise looked up by its code. */
  n = mapSemanticAmount(info);
  CHECK(mapDeleteSemantic(info, mapSemanticNumber(info, kSemDepth)) != 0 && mapSemanticAmount(info) == n - 1);
  CHECK(mapDeleteSemantic(info, 99) == 0 && mapSemanticAmount(info) == n - 1);
  mapFreeObject(info);
  mapFreeObject(bare);
}

/* Turns object 2 into a label in memory, tries its texts, alignment and own text element, and
   saves it as a new object, so the stored object 2 is not changed by this function. */
static void CheckLabels(HMAP map) {
  HOBJ info = ReadObject(map, 2);
  char text[64];
  WCHAR wide[64];
  static const WCHAR kWorld[] = {'W', 0x4E16, 0x754C, 0};
  static const WCHAR kPlain[] = {'P', 'l', 'a', 'i', 'n', 0};
  static const WCHAR kLonger[] = {'W', 'W', 'W', 'W', 0x4E16, 0x754C, 0};
  IMGTEXT sign;
  int number, font = GetMapFontIndex("Arial"), length;
  CHECK(info != 0);
  if (!info) return;
  CHECK(mapRegisterObject(info, kLabelExcode, 3) != 0 && mapObjectLocal(info) == 3);
  CHECK(mapPutText(info, "Hello", 0) == 1 && mapIsTextUnicode(info) == 0);
  memset(text, 'x', sizeof text);
  CHECK(mapGetText(info, text, 3, 0) == 1 && strcmp(text, "He") == 0 && text[3] == 'x');
  CHECK(mapGetText(info, text, sizeof text, 0) == 1 && strcmp(text, "Hello") == 0);
  CHECK(mapGetText(info, text, sizeof text, 7) == 0 && mapGetText(info, text, sizeof text, -1) == 0);
  /* Two bytes hold only a terminator, so the call fails. With enough room it returns the number of
     letters, 5 for "Hello". */
  CHECK(mapGetTextUn(info, wide, 2, 0) == 0 && mapGetTextUn(info, wide, sizeof wide, 0) == 5 && wide[5] == 0);
  CHECK(mapGetTextUn(info, wide, 8, 0) == 3 && wide[3] == 0);
  /* A wide text whose letters all fit the 8-bit set is stored as 8-bit; only the next one, with
     letters outside it, makes the label UTF-16. */
  CHECK(mapPutTextUn(info, kPlain, 0) == 1 && mapIsTextUnicode(info) == 0);
  CHECK(mapPutTextUn(info, kWorld, 0) == 1 && mapIsTextUnicode(info) == 1);
  CHECK(mapGetTextUnicode(info, wide, sizeof wide, 0) == 1 && SameWide(wide, kWorld));
  /* What the two wide letters become in 8-bit form is left open; only the 'W' and at least one
     character after it are expected. */
  CHECK(mapGetText(info, text, sizeof text, 0) == 1 && text[0] == 'W' && strlen(text) >= 2);
  CHECK(mapPutText(info, NULL, 0) == 0 && mapPutText(info, "x", 5) == 0);
  CHECK(mapPutTextHorizontalAlign(info, 0, 6) != 0 && mapGetTextHorizontalAlign(info, 0) == 6);
  CHECK(mapPutTextVerticalAlign(info, 0, 8) != 0 && mapGetTextVerticalAlign(info, 0) == 8);
  /* Setting the vertical alignment must not disturb the horizontal one; a subject the label does
     not have gives 0. */
  CHECK(mapGetTextHorizontalAlign(info, 0) == 6 && mapGetTextVerticalAlign(info, 4) == 0);

  /* Drawn by its own text element: its letter height, or 0 when fitted. */
  CHECK(mapRegisterDrawObject(info, 0, 3) == 1 && mapClearDraw(info) == 1 && mapDrawCount(info) == 0);
  memset(&sign, 0, sizeof sign);
  sign.Height = 2500;
  sign.Weight = 400;
  sign.FontIndex = (uint16_t)font;
  CHECK(mapAppendDraw(info, 142, (const char*)&sign) == 1 && mapGetTextHeightMkm(info) == 2500);
  CHECK(mapGetTextLengthMkm(info, 3) == 0);
  /* A length can only be measured with a font that has letter widths. Where none is found the
     check is skipped with a note, not counted as failed. */
  if (font > 0 && GetMapFont(font)->Widths['W'] > 0) {
    /* A longer text of the same font is longer on the map. */
    length = mapGetTextLengthMkm(info, 0);
    CHECK(length > 0 && mapPutTextUn(info, kLonger, 0) == 1 && mapGetTextLengthMkm(info, 0) > length);
    /* Puts the shorter text back, because the object read after the commit is compared with it. */
    CHECK(mapPutTextUn(info, kWorld, 0) == 1);
  } else {
    fprintf(stderr, "no measured font: label lengths not checked\n");
  }
  CHECK(mapAppendDraw(info, 128, NULL) == 0 && mapAppendDraw(info, 0, (const char*)&sign) == 0);
  sign.Flags = 1;
  /* The sign still holds a height of 2500, but the second element's flag makes the text fitted,
     and the height is then reported as 0. */
  CHECK(mapAppendDraw(info, 142, (const char*)&sign) == 2 && mapGetTextHeightMkm(info) == 0);
  CHECK(mapIsObjectStretch(info) == 1);
  CHECK(mapDrawImage(info, 2) == 142 && mapDrawImage(info, 3) == 0 && mapDrawImage(info, -1) == 0);
  /* Elements count from 1 and number 0 means the whole description. Both elements have the same
     length, so the total exceeds twice that length by what the description itself adds. */
  CHECK(mapDrawParameters(info, 0) != NULL && mapDrawLength(info, 0) > 2 * mapDrawLength(info, 1));
  CHECK(mapDrawParameters(info, 1) != NULL && memcmp(mapDrawParameters(info, 1) + 12, &sign.Height, 4) == 0);
  CHECK(mapDrawLength(info, 9) == 0 && mapDrawParameters(info, 9) == NULL && mapDeleteDraw(info, 9) == 0);
  /* Removes the fitted element, so the remaining one gives the height 2500 again, as expected
     after the commit. */
  CHECK(mapDeleteDraw(info, 2) != 0 && mapDrawCount(info) == 1 && mapIsDrawObject(info) == 1);

  number = mapCommitObjectAsNew(info);
  /* The test works with objects 1 to 3 of the sheet, so a newly added one must have a higher
     number. */
  CHECK(number > 3);
  mapFreeObject(info);
  info = ReadObject(map, number);
  CHECK(info != 0 && mapObjectCode(info) == 0 && mapObjectLocal(info) == 3 && mapIsTextUnicode(info) == 1);
  CHECK(mapGetTextUn(info, wide, sizeof wide, 0) == 1 && SameWide(wide, kWorld));
  CHECK(mapGetTextHorizontalAlign(info, 0) == 6 && mapGetTextVerticalAlign(info, 0) == 8);
  CHECK(mapDrawCount(info) == 1 && mapDrawImage(info, 1) == 142 && mapGetTextHeightMkm(info) == 2500);
  mapFreeObject(info);
}

/* A vector mark handed to an object: an element of function 149 of the
   object's own graphic description holding the mark's sign (its length in
   its first word, then the subject: kind, function, parameter length,
   parameters, point count and points), as mapAppendDraw appends it; it is
   stored with the object. */
static void CheckVectorSign(HMAP map) {
  static const char kLineParameters[8] = {0};
  /* Two points as pairs of coordinates: (0, 0) and (800, 800). */
  static const int32_t kLine[4] = {0, 0, 800, 800};
  /* The subject of one two-point line: 4 head bytes, 8 of parameters, the
     count and the points. */
  enum { kSubjectLength = 4 + 8 + 4 + (int)sizeof kLine };
  HMARK mark = mapCreateVectorMark();
  /* A mark with no frames: appending it still makes an element, one that holds only the sign's
     head. */
  HMARK empty = mapCreateVectorMark();
  HOBJ info = ReadObject(map, 1);
  HOBJ freed = mapCreateObject(map, 1, 0x7FFC7FFC, 0);
  const IMGVECTOREX* sign;
  int length, number;
  CHECK(mark != 0 && empty != 0 && info != 0 && freed != 0);
  if (!mark || !empty || !info || !freed) return;
  mapFreeObject(freed);
  CHECK(mapAppendFrameToVectorMark(mark, 0, 128, kLineParameters, 8, kLine, 2) == 1);
  /* Null or freed handles append nothing. */
  CHECK(mapAppendVectorToDraw(info, 0) == 0 && mapAppendVectorToDraw(0, mark) == 0);
  /* The freed object was created after info was read, so the two handles cannot be the same. */
  CHECK(mapAppendVectorToDraw(freed, mark) == 0);

  /* Registering may leave elements in the description; it is cleared so that the marks become
     elements 1 and 2. */
  CHECK(mapRegisterDrawObject(info, 0, 0) == 1 && mapClearDraw(info) == 1 && mapDrawCount(info) == 0);
  CHECK(mapAppendVectorToDraw(info, mark) == 1);
  CHECK(mapAppendVectorToDraw(info, empty) == 2);
  CHECK(mapDrawCount(info) == 2 && mapDrawImage(info, 1) == 149 && mapDrawImage(info, 2) == 149);
  /* The pointer leads into the object's own description and must not be used once the object is
     freed. The length is therefore copied, and the pointer is asked for again after the object is
     read back. */
  sign = (const IMGVECTOREX*)mapDrawParameters(info, 1);
  CHECK(sign != NULL);
  if (!sign) return;
  /* An element's length counts its 4-byte head. */
  length = sign->Length;
  /* The subject takes 4 + 8 + 4 + 16 = 32 bytes after the sign's head, and the element adds 4 more
     for its own. */
  CHECK(length == (int)sizeof(IMGVECTOREX) + kSubjectLength && mapDrawLength(info, 1) == 4 + length);
  /* The points are the last thing in the sign, so its final 16 bytes must equal the array given to
     the mark. */
  CHECK(memcmp((const char*)sign + length - (int)sizeof kLine, kLine, sizeof kLine) == 0);
  CHECK(mapDrawLength(info, 2) == 4 + (int)sizeof(IMGVECTOREX));

  number = mapCommitObjectAsNew(info);
  CHECK(number > 0);
  mapFreeObject(info);
  info = ReadObject(map, number);
  CHECK(info != 0 && mapDrawCount(info) == 2 && mapDrawImage(info, 1) == 149 && mapDrawLength(info, 1) == 4 + length);
  sign = info ? (const IMGVECTOREX*)mapDrawParameters(info, 1) : NULL;
  CHECK(sign != NULL && memcmp((const char*)sign + length - (int)sizeof kLine, kLine, sizeof kLine) == 0);
  mapFreeObject(info);
  /* Appending a mark does not hand over its ownership, so both marks are still freed here. */
  mapFreeVectorMark(mark);
  mapFreeVectorMark(empty);
}

/* Exits with 2 when the passport argument is missing, 1 when the map does not open or a check
   fails, and 0 otherwise. */
int main(int argc, char** argv) {
  HMAP map;
  if (argc < 2) return 2;
  /* Many checks cause failures on purpose, so the library's messages are switched off before the
     first call. */
  mapMessageEnable(0);
  map = mapOpenData(argv[1], 0);
  CHECK(map != 0);
  if (!map) return 1;
  /* The checks share one open map and some commit to it. CheckKindAndNames needs object 1 still in
     its service kind and leaves it a road, so it cannot run twice on the same data;
     CheckVectorSign reads that object afterwards. */
  CheckBadHandles(map);
  CheckKindAndNames(map);
  CheckScales(map);
  CheckSemantics(map);
  CheckLabels(map);
  CheckVectorSign(map);
  mapCloseData(map);
  if (failures) fprintf(stderr, "%d checks failed\n", failures);
  /* The count itself is not returned, since an exit status may keep only its low 8 bits and 256
     failures would then look like success. */
  return failures ? 1 : 0;
}
