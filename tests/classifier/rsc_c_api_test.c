/* Drives the classifier life cycle through the shared library from C:
   create, commit, close, open, the property queries, save under another
   name and the failure results of null and bad arguments. Exits non-zero on
   the first failed check. The scratch folder is the first argument. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kstmap.h"

#include "common/c_check.h"

/* Copies text one byte per wide character and adds the terminator. The cast through unsigned char
   keeps bytes above 127 from turning negative. There is no bound check, so wide needs one unit
   more than text has bytes: "MAIN" takes 5. */
static void Widen(WCHAR* wide, const char* text) {
  size_t i = 0;
  for (; text[i]; ++i) wide[i] = (WCHAR)(unsigned char)text[i];
  wide[i] = 0;
}

/* Returns 2 without a folder argument, 1 after failures and 0 otherwise. The blocks build on each
   other: the layer, scale and names set in one are expected by later ones, so their order and the
   commits and reverts between them matter. */
int main(int argc, char** argv) {
  char path[1024], other[1024], text[64];
  WCHAR wide[1024];
  RSCCREATE create;
  RSCCREATEUN createUn;
  PALETTE256 palette;
  HRSC rsc;
  if (argc < 2) return 2;
  mapMessageEnable(0);
  snprintf(path, sizeof path, "%s/c_api.rsc", argv[1]);
  snprintf(other, sizeof other, "%s/c_api_copy.rsc", argv[1]);
  /* Files left by an earlier run would change what creation and opening meet. */
  remove(path);
  remove(other);

  /* Pins the record sizes as a C compiler lays them out, since the library reads these structures
     by the same layout. */
  CHECK(sizeof(RSCCREATE) == 80 && sizeof(PALETTE256) == 1028 && sizeof(RSCCREATEUN) == 152);
  memset(&create, 0, sizeof create);
  strcpy(create.Name, "C classifier");
  strcpy(create.Type, "CTYPE");
  strcpy(create.Code, "C1");
  create.Scale = 25000;
  create.Language = 1;

  /* Null and missing arguments. */
  CHECK(mapCreateRsc(NULL, &create, NULL) == 0);
  CHECK(mapCreateRsc(path, NULL, NULL) == 0);
  CHECK(mapOpenRscUn(NULL) == 0);
  CHECK(mapOpenRsc(NULL) == 0);
  CHECK(mapCloseRsc(0) == 0 && mapCommitRsc(0) == 0 && mapRevertRsc(0) == 0);
  CHECK(mapGetRscError(0) == 0 && mapGetRscScale(0) == 0 && mapGetRscScaleCount(0) == 0);
  /* Without a classifier these text queries give an empty string, not NULL, so the result can be
     read directly. */
  CHECK(mapGetRscName(0) != NULL && mapGetRscName(0)[0] == 0);
  CHECK(mapGetRscDate(0) != NULL && mapGetRscClassificatorCode(0)[0] == 0);
  CHECK(mapGetRscIdent(0, 0) == 0);
  CHECK(mapGetRscLocalCount(0) == 0 && mapGetRscLocalNameSize() == 16);

  /* Create, commit, close, open. */
  rsc = mapCreateRsc(path, &create, NULL);
  CHECK(rsc != 0);
  if (!rsc) return 1;
  CHECK(mapGetRscModify(rsc) == 0 && mapGetRscIsWrite(rsc) == 1 && mapGetRscIsLocalPlace(rsc) == 1);
  CHECK(mapGetRscScale(rsc) == 25000 && mapGetRscScaleTableNumber(rsc) == 2);
  CHECK(mapSetRscScale(rsc, 10000) == 10000 && mapGetRscModify(rsc) > 0);
  CHECK(mapSetRscUserName(rsc, "Renamed") == 1);
  CHECK(mapSetRscClassificatorCode(rsc, "CODE12345") == 1);
  /* The code keeps seven characters, so "CODE12345" is cut to "CODE123". */
  CHECK(strcmp(mapGetRscClassificatorCode(rsc), "CODE123") == 0);
  /* 9 and 1001 are out of range and leave the value at 100, which the next line reads before it
     sets 1000, the largest value accepted. */
  CHECK(mapSetRscExampleScale(rsc, 9) == 0 && mapSetRscExampleScale(rsc, 1001) == 0);
  CHECK(mapGetRscExampleScale(rsc) == 100 && mapSetRscExampleScale(rsc, 1000) == 1);
  {
    /* A commit with changes raises the mode by one and clears the change count. A second commit
       finds nothing to write and answers 0. */
    int mode = mapGetRscMode(rsc);
    CHECK(mapCommitRsc(rsc) == 1 && mapGetRscModify(rsc) == 0 && mapGetRscMode(rsc) == mode + 1);
    CHECK(mapCommitRsc(rsc) == 0);
  }
  CHECK(mapCloseRsc(rsc) == 1);

  rsc = mapOpenRsc(path);
  CHECK(rsc != 0);
  if (!rsc) return 1;
  CHECK(mapGetRscScale(rsc) == 10000 && mapGetRscExampleScale(rsc) == 1000);
  CHECK(mapGetRscUserName(rsc, text, sizeof text) == 1 && strcmp(text, "Renamed") == 0);
  /* A short buffer cuts the name and still succeeds: 4 bytes hold "Ren" and the terminator. The
     wide name query below refuses a buffer that is too small. */
  CHECK(mapGetRscUserName(rsc, text, 4) == 1 && strcmp(text, "Ren") == 0);
  CHECK(mapGetRscUserName(rsc, NULL, 4) == 0 && mapGetRscUserName(rsc, text, 0) == 0);
  CHECK(strcmp(mapGetRscName(rsc), "c_api.rsc") == 0);
  /* The path may be longer than the 64 bytes of text, and then failure is accepted. */
  CHECK(mapGetRscFileName(rsc, text, sizeof text) == 1 || strlen(path) >= sizeof text);
  /* The sizes of wide buffers are given in bytes, so a size of 1 cannot hold even the terminator. */
  CHECK(mapGetRscFileNameUn(rsc, wide, sizeof wide) == 1 && wide[0] == '/');
  CHECK(mapGetRscNameUn(rsc, wide, 1) == 0 && mapGetRscNameUn(rsc, wide, sizeof wide) == 1 && wide[0] == 'c');
  CHECK(strlen(mapGetRscDate(rsc)) >= 8);
  CHECK(mapGetRscScaleCount(rsc) == 16 && mapGetRscScaleItem(rsc, 1) > 0);
  CHECK(mapGetRscScaleItem(rsc, 16) > mapGetRscScaleItem(rsc, 1));
  /* The setter answers 0 for row 1 and 1 for row 2, so this 0 is no refusal; the getter shows
     which row is in use. */
  CHECK(mapSetRscScaleTableNumber(rsc, 1) == 0 && mapGetRscScaleTableNumber(rsc) == 1);
  CHECK(mapSetRscScaleTableNumber(rsc, 2) == 1 && mapGetRscScaleTableNumber(rsc) == 2);
  memset(&palette, 0, sizeof palette);
  /* This overwrites create with the classifier's current properties, and the key classifier near
     the end is created from them. */
  CHECK(mapGetRscDescribe(rsc, &create, &palette) == 1 && strcmp(create.Name, "Renamed") == 0);
  CHECK(mapGetRscLocalCount(rsc) == 6);
  /* The plain query counts names from 0, so 6 is past the six names. The Ex and Un queries count
     from 1, and there 7 is the first number refused. */
  CHECK(mapGetRscLocalName(rsc, 6, 1)[0] == 0 && mapGetRscLocalName(rsc, 0, 1)[0] != 0);
  CHECK(mapGetRscLocalNameEx(rsc, 1, text, sizeof text, 1) == 1 && text[0] != 0);
  CHECK(mapGetRscLocalNameEx(rsc, 7, text, sizeof text, 1) == 0);
  CHECK(mapGetRscLocalNameUn(rsc, 2, wide, sizeof wide, 1) == 1 && wide[0] != 0);
  CHECK(mapGetRscLocalNameUn(rsc, 2, wide, 1, 1) == 0);
  CHECK(mapGetRscTabRecord(rsc) == NULL && mapGetRscTabRecordCount(rsc) == 0);
  CHECK(mapGetRscError(rsc) == 0);

  /* Layers: the new classifier's system layer, and one appended. */
  {
    RSCSEGMENT segment;
    memset(&segment, 0, sizeof segment);
    CHECK(mapGetRscSegmentCount(rsc) == 1 && strcmp(mapGetRscSegmentKey(rsc, 0), "SYSTEM") == 0);
    CHECK(mapGetRscSegmentOrder(rsc, 0) == 255 && mapGetRscSegmentByShortName(rsc, "SYSTEM") == 0);
    strcpy(segment.Name, "Roads");
    segment.Order = 3;
    /* Layers count from 0 and the system layer is 0, so the new one gets number 1. */
    CHECK(mapAppendRscSegment(rsc, &segment) == 1 && mapGetRscSegmentCount(rsc) == 2);
    CHECK(mapSetRscSegmentShortName(rsc, 1, "ROADS") == 1 && mapGetRscSegmentByKey(rsc, "ROADS") == 1);
    CHECK(mapGetRscSegment(rsc, NULL, 1) == 0 && mapGetRscSegmentName(0, 1) == NULL);
    CHECK(mapGetRscSegmentNameUn(rsc, 1, wide, sizeof wide) >= 1 && wide[0] == (WCHAR)82);
    /* Commits the layer, so that the revert after the font checks keeps it. The saved copy is
       later searched for "Roads". */
    CHECK(mapCommitRsc(rsc) == 1);
  }

  /* Classes below the layer: append, key, name, a kind's class, delete. */
  {
    int top, child;
    WCHAR key[16], name[16];
    Widen(key, "MAIN");
    Widen(name, "Main roads");
    /* The parent is either a layer number or a class identifier. Class identifiers start at 256,
       which keeps the two apart: 1 is the layer here, and top is the parent class further down. */
    top = mapAppendRscClass(rsc, 1, key, name);
    CHECK(top >= 256 && mapGetRscClassLevel(rsc, top) == 1 && mapGetRscClassGenericSegment(rsc, top) == 1);
    Widen(key, "SIDE");
    child = mapAppendRscClass(rsc, top, key, name);
    CHECK(child == top + 1 && mapGetRscClassParent(rsc, child) == top && mapGetRscSegmentClassCount(rsc, top) == 1);
    CHECK(mapAppendRscClass(rsc, 1, key, name) == 0);  /* the key is taken */
    CHECK(mapGetRscClassIdentbyKeyUn(rsc, key) == child && mapGetRscClassCount(rsc) == 2);
    CHECK(mapGetRscClassKeyUnicode(rsc, child, wide, 16) == 8 && wide[0] == 'S' && wide[4] == 0);
    /* The result is the size in bytes with the terminator: 10 characters and one more, times 2, is
       22. */
    CHECK(mapGetRscClassNameUnicode(rsc, top, wide, sizeof wide) == 22);
    CHECK(mapSetRscObjectClass(rsc, 1, child) == 1 && mapGetRscObjectClass(rsc, 1) == child);
    /* Deleting the upper class takes the one below with it, so kind 1 loses its class and the
       second entry has no identifier. */
    CHECK(mapDeleteRscClass(rsc, top) == 1 && mapGetRscObjectClass(rsc, 1) == 0 && mapGetRscClassIdent(rsc, 2) == 0);
    CHECK(mapGetRscClassCount(0) == 0 && mapAppendRscClass(0, 1, key, name) == 0);
  }

  /* Signs and fonts: a text kind's font, a primitive appended, and the
     text measure's failure results. */
  {
    IMGTEXT textSign;
    LOGFONTW font;
    LOGFONTA fontA;
    int32_t interval = 0;
    double total = 5, width = 5;
    int label = 0, i;
    /* Looks among the first 15 kinds for one drawn with function 142. The last match is used, and
       0 means none was found. */
    for (i = 1; i <= 15; ++i)
      if (mapGetRscObjectFunction(rsc, i) == 142) label = i;
    memset(&textSign, 0, sizeof textSign);
    textSign.Height = 2500;
    textSign.Weight = 400;
    CHECK(label != 0);
    CHECK(mapSetRscObjectImage(rsc, label, (int)sizeof textSign, 142, (const char*)&textSign) == label);
    memset(&font, 0, sizeof font);
    CHECK(mapGetRscObjectFont(rsc, label, &font, 0) == 1 && font.lfWeight == 400 && font.lfHeight > 0);
    CHECK(mapGetRscObjectFont(rsc, label, NULL, 0) == 0 && mapGetRscObjectFont(0, label, &font, 0) == 0);
    CHECK(mapGetRscLogFont(rsc, label, 1.0, &fontA, &interval) == 1 && interval > 0);
    CHECK(mapGetRscLogFont(rsc, label, 0.0, &fontA, &interval) == 0);
    CHECK(mapGetRscTextFont(0, &textSign, &font) == 1 && mapGetRscTextFont(0, NULL, &font) == 0);
    /* A second primitive turns the single sign into a set: the kind's function changes from 142 to
       147 and its count becomes 2. */
    CHECK(mapAppendRscObjectPrimitive(rsc, label, 0, 142, (const char*)&textSign, 0) == 2);
    CHECK(mapGetRscObjectFunction(rsc, label) == 147 && mapGetRscPrimitiveCount(rsc, label, 0) == 2);
    CHECK(mapAppendRscObjectPrimitive(0, label, 0, 142, (const char*)&textSign, 1) == 0);
    CHECK(mapSetRscObjectImage(rsc, label, 8, 200, (const char*)&textSign) == 0);
    Widen(wide, "W");
    /* total and width start at 5 to show that a refused call leaves them alone. The accepted call
       below also writes to the font: height 10.0 becomes -160, 16 units for each one. */
    CHECK(mapGetTextSizeUn(&font, 0.0, wide, &total, &width) == 0 && total == 5 && width == 5);
    CHECK(mapGetTextSizeUn(NULL, 10.0, wide, &total, &width) == 0);
    CHECK(mapGetTextSizeUn(&font, 10.0, wide, &total, &width) == 1 && font.lfHeight == -160);
    /* Drops the classes, the sign and the primitive made since the last commit. */
    CHECK(mapRevertRsc(rsc) == 1);
  }

  /* The schema writer belongs to the exchange formats. */
  Widen(wide, "schema.xsd");
  CHECK(mapRscSaveToXSD(0, wide, NULL, NULL) == 0 && mapRscSaveToXSDEx(rsc, NULL, NULL, NULL, 1) == 0);
  CHECK(mapRscSaveToXSDPro(0, wide, NULL, NULL, 1, NULL) == 0);

  /* Palettes, image libraries, draw lists, the tree and series from C. */
  {
    uint32_t colours[16];
    HDRAW draw = mapCreateDraw();
    int i;
    /* Entry i is i times 0x111111, so each colour shows its own index: entry 2 is 0x222222 and
       entry 15 is 0xFFFFFF. The colour query below picks entry 2 with the low digits of
       0xF0000002. */
    for (i = 0; i < 16; ++i) colours[i] = (uint32_t)i * 0x111111u;
    CHECK(mapRscAppendPalette(rsc, colours, 16, "Extra") == 1);
    CHECK(mapGetRscColor(rsc, 0xF0000002u, mapGetRscPaletteCount(rsc)) == 0x222222u);
    CHECK(mapGetRscImlNameDLL(0, 1)[0] == 0 && mapAppendRscIml(rsc, "../up.iml", "Up") == 0);
    CHECK(draw != 0 && mapRscClearDraw(draw) == 1 && mapAllDrawLength(draw) == 12 && mapFreeDraw(draw) == 1);
    /* A tree entry takes 48 bytes, as checked below, so a buffer of 47 has no room for one. */
    CHECK(mapCountRscTreeObject(rsc) > 0 && mapBuildRscTree(rsc, 0, 47, text) == 0);
    CHECK(mapSeriaGetObject(0, 1, 0, NULL) == 0 && mapFreeVectorMark(0) == 1);
    CHECK(sizeof(ELEMTREEE) == 48 && sizeof(RSCSERIACELL) == 16);
    /* Without this commit the revert below would drop the palette along with the scale. */
    CHECK(mapCommitRsc(rsc) == 1);
  }

  /* Save under another name; the own file stays; revert drops edits. */
  Widen(wide, other);
  CHECK(mapSaveRscAs(rsc, NULL) == 0);
  CHECK(mapSaveRscAs(rsc, wide) == 1);
  /* Saving under another name leaves the handle on its own file, so the revert brings back 10000
     from there and the copy is not touched. */
  CHECK(mapSetRscScale(rsc, 777) == 777 && mapRevertRsc(rsc) == 1 && mapGetRscScale(rsc) == 10000);
  CHECK(mapCloseRsc(rsc) == 1);
  rsc = mapOpenRscUn(wide);
  CHECK(rsc != 0 && mapGetRscScale(rsc) == 10000 && mapGetSegmentByName(rsc, "Roads") == 1);
  CHECK(mapCloseRsc(rsc) == 1);

  /* Wide creation, with and without a record; key classifiers. */
  memset(&createUn, 0, sizeof createUn);
  Widen(createUn.Name, "Wide");
  createUn.Scale = 5000;
  Widen(wide, other);
  /* Creates over the copy that was just closed. The scale of 5000 selects row 1 of the scale
     table, where 25000 selected row 2. */
  rsc = mapCreateRscUn(wide, &createUn, NULL);
  CHECK(rsc != 0 && mapGetRscScale(rsc) == 5000 && mapGetRscScaleTableNumber(rsc) == 1);
  CHECK(mapGetRscUserName(rsc, text, sizeof text) == 1 && strcmp(text, "Wide") == 0);
  CHECK(mapCloseRsc(rsc) == 1);
  /* The record is optional here, unlike in mapCreateRsc, which refused NULL above. */
  rsc = mapCreateRscUn(wide, NULL, NULL);
  CHECK(rsc != 0);
  CHECK(mapCloseRsc(rsc) == 1);
  rsc = mapCreateKeyObjectRsc(other, &create, NULL);
  CHECK(rsc != 0);
  CHECK(mapCloseRsc(rsc) == 1);
  CHECK(mapOpenRsc("/nonexistent/none.rsc") == 0);

  remove(path);
  remove(other);
  if (failures) fprintf(stderr, "%d failed checks\n", failures);
  return failures ? 1 : 0;
}
