/* Drives object handles from C through the shared library on a map made by
   the test writer (argument: the passport): creation and commit, reading
   by number, key and GUID, seeking, delete and restore, the object record
   round trip, crafted records refused with nothing stored changed, and the
   failure results of null, freed and foreign handles. Exits non-zero when
   a check fails. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kstmap.h"

#include "common/c_check.h"

/* Little-endian fields of an object record. */
static int32_t Get32(const char* record, int at) {
  int32_t v;
  memcpy(&v, record + at, 4);
  return v;
}
static void Put32(char* record, int at, int32_t v) { memcpy(record + at, &v, 4); }

/* The record of object (number) of sheet 1, in a buffer the caller frees. */
static char* RecordOf(HMAP map, HOBJ info, int number, int* length) {
  char* record;
  if (mapReadObjectByNumber(map, 0, info, 1, number) != info) return NULL;
  *length = mapGetObjectRecordLength(info);
  record = (char*)calloc(1, (size_t)*length);
  if (!record) return NULL;
  if (!mapGetObjectRecord(info, record, *length)) {
    free(record);
    return NULL;
  }
  return record;
}

/* The plane points of a record's metric (double 2D or 3D, as written). */
static int SamePoints(const char* a, const char* b) {
  const int ma = Get32(a, 16), mb = Get32(b, 16);
  const int la = Get32(a, 20), lb = Get32(b, 20);
  uint32_t kind;
  memcpy(&kind, a + ma, 4);
  if (la != lb || la < 16 || kind != 0x7FFC7FFCu) return 0;
  /* After the kind, length, count and flags: descriptors and points. */
  return memcmp(a + ma + 12, b + mb + 12, (size_t)la - 12) == 0;
}

static void CheckBadHandles(HMAP map) {
  HOBJ freed = mapCreateObject(map, 1, 0x7FFC7FFC, 0);
  int foreign = 0;
  HOBJ bad[3];
  int i;
  char text[64];
  CHECK(freed != 0);
  mapFreeObject(freed);
  bad[0] = 0;
  bad[1] = freed;
  bad[2] = (HOBJ)&foreign;
  for (i = 0; i < 3; ++i) {
    HOBJ h = bad[i];
    CHECK(mapReadObjectByNumber(map, 0, h, 1, 1) == 0 && mapReadObjectByNumberEx(map, 0, h, 1, 1) == 0);
    CHECK(mapReadObjectByKey(map, 0, h, 1, 11) == 0 && mapSeekObjectInList(map, 0, h, 1, 11) == 0);
    CHECK(mapCommitObject(h) == 0 && mapCommit(h) == 0 && mapCommitObjectAsNew(h) == 0);
    CHECK(mapDeleteObject(h) == 0 && mapUndeleteObject(h) == 0 && mapRevert(h) == 0);
    CHECK(mapObjectKey(h) == 0 && mapGetObjectNumber(h) == 0 && mapGetListNumber(h) == 0);
    CHECK(mapGetObjectRecordLength(h) == 0 && mapGetObjectRecord(h, text, sizeof text) == 0);
    CHECK(mapCreateCopyObject(map, h) == 0 && mapReadCopyObject(h, h) == 0);
    CHECK(mapGetObjectHead(h) == NULL && mapListName(h)[0] == 0 && mapIsDirtyObject(h) == 0);
    CHECK(mapSeekObjectByStringGUID(map, 0, h, 1, "00112233445566778899AABBCCDDEEFF") == 0);
    mapFreeObject(h); /* ignored */
  }
  CHECK(mapCreateObject(0, 1, 0x7FFC7FFC, 0) == 0);
  CHECK(mapCreateObject((HMAP)&foreign, 1, 0x7FFC7FFC, 0) == 0);
  CHECK(mapPutObjectRecord(0, 0, text, sizeof text, 0) == 0);
}

static void CheckCreateReadSeek(HMAP map) {
  HOBJ info = mapCreateObject(map, 1, 0x7FFC7FFC, 0);
  HOBJ other = mapCreateObject(map, 1, 0x7FFC7FFC, 0);
  char name[64], guid[40];
  int number, key;
  CHECK(info != 0 && other != 0);
  /* A new object, given its points from memory, is appended by its commit
     and read back by number and key. */
  CHECK(mapGetObjectNumber(info) == 0 && mapGetObjectHead(info) != NULL);
  {
    /* Kind 0x7FFE7FFE (32-bit 2D), length 32, one contour of two points. */
    static const int32_t metric[8] = {0x7FFE7FFE, 32, 0, 2 << 16, 700, 800, 900, 1000};
    char head[48];
    memcpy(head, mapGetObjectHead(info), sizeof head);
    CHECK(mapReadObjectFromMemory(info, head, (const char*)metric, NULL, NULL) == 1);
    CHECK(mapReadObjectFromMemory(info, NULL, (const char*)metric, NULL, NULL) == 0);
  }
  number = mapCommitObject(info);
  CHECK(number == 4 && mapGetObjectNumber(info) == 4);
  key = mapObjectKey(info);
  CHECK(key != 0);
  CHECK(mapReadObjectByNumber(map, 0, other, 1, 4) == other && mapObjectKey(other) == key);
  CHECK(mapReadObjectByNumber(map, 0, other, 1, 0) == 0);
  CHECK(mapReadObjectByNumber(map, (HSITE)12345, other, 1, 1) == 0);
  CHECK(mapReadObjectByKey(map, 0, other, 1, 12) == other && mapGetObjectNumber(other) == 2);
  CHECK(mapReadObjectByKeyEx(map, 0, other, 1, 13) == 2 && mapGetObjectNumber(other) == 3);
  CHECK(mapReadObjectByKey(map, 0, other, 1, 0) == 0 && mapReadObjectByKey(map, 0, other, 1, 999) == 0);
  /* By sheet name and key. */
  CHECK(mapListNameEx(other, name, sizeof name) == 1);
  CHECK(mapSeekObject(map, other, name, 11) == other && mapGetObjectNumber(other) == 1);
  CHECK(mapSeekObjectNumber(map, name, key) == 4);
  CHECK(mapSeekObjectNumberEx(map, 0, 1, 12) == 2 && mapSeekObjectNumberEx(map, 0, 0, 12) == 0);
  CHECK(mapSeekObjectInList(map, 0, other, 1, 13) == other && mapGetObjectNumber(other) == 3);
  /* By GUID, in text and as two halves. */
  CHECK(mapReadObjectByNumber(map, 0, other, 1, 2) == other);
  CHECK(mapObjectGUID(other, guid, 32) == 0);
  CHECK(mapObjectGUID(other, guid, sizeof guid) != 0 && strcmp(guid, "00112233445566778899AABBCCDDEEFF") == 0);
  CHECK(mapSeekObjectByStringGUID(map, 0, info, 1, guid) == 2 && mapGetObjectNumber(info) == 2);
  CHECK(mapSeekObjectByStringGUID(map, 0, info, 1, "00112233445566778899AABBCCDDEEFE") == 0);
  CHECK(mapSeekObjectByStringGUID(map, 0, info, 1, "not a guid") == 0);
  {
    static const unsigned char bytes[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                            0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    INT64TWO value;
    memcpy(&value, bytes, 16);
    CHECK(mapReadObjectByNumber(map, 0, info, 1, 1) == info);
    CHECK(mapSeekObjectByGUID(map, 0, info, 1, &value) == 2 && mapGetObjectNumber(info) == 2);
  }
  /* A copy as new is appended, the source stays. */
  {
    HOBJ copy = mapCreateCopyObjectAsNew(map, info);
    CHECK(copy != 0 && mapGetObjectNumber(copy) == 0 && mapObjectKey(copy) == 0);
    CHECK(mapCommitObject(copy) == 5);
    CHECK(mapReadObjectByNumber(map, 0, other, 1, 2) == other && mapObjectKey(other) == 12);
    mapFreeObject(copy);
  }
  /* Moving to a sheet out of range gives sheet 1. */
  CHECK(mapSetObjectListNumber(other, 0) == 1 && mapSetObjectListNumber(other, 99) == 1);
  CHECK(mapGetObjectNumber(other) == 0 && mapObjectKey(other) == 0);
  mapFreeObject(info);
  mapFreeObject(other);
}

static void CheckDeleteRestore(HMAP map) {
  HOBJ info = mapCreateObject(map, 1, 0x7FFC7FFC, 0);
  CHECK(mapReadObjectByNumber(map, 0, info, 1, 3) == info);
  CHECK(mapDeleteObject(info) != 0);
  /* A deleted object reads as 1, is found by number search, not by seek. */
  CHECK(mapReadObjectByNumber(map, 0, info, 1, 3) == (HOBJ)1);
  CHECK(mapReadObjectByNumberEx(map, 0, info, 1, 3) == 1 && mapGetObjectNumber(info) == 3);
  CHECK(mapReadObjectByKey(map, 0, info, 1, 13) == (HOBJ)1);
  CHECK(mapSeekObjectInList(map, 0, info, 1, 13) == 0);
  CHECK(mapSeekObjectNumberEx(map, 0, 1, 13) == 3);
  CHECK(mapReadObjectByNumber(map, 0, info, 1, 3) == (HOBJ)1);
  CHECK(mapUndeleteObject(info) != 0);
  CHECK(mapReadObjectByNumber(map, 0, info, 1, 3) == info);
  /* The same by number on the document. */
  CHECK(mapDeleteObjectNumber(map, 0, 3) == 0);
  CHECK(mapDeleteObjectNumber(map, 1, 3) != 0);
  CHECK(mapReadObjectByNumberEx(map, 0, info, 1, 3) == 1);
  CHECK(mapUndeleteObjectByNumber(map, 0, 1, 3) != 0);
  CHECK(mapReadObjectByNumberEx(map, 0, info, 1, 3) == 2);
  /* Drawing order: moved below, the state says so and the handle follows. */
  CHECK(mapReadObjectByNumber(map, 0, info, 1, 2) == info && mapObjectUpDownState(info) == 1);
  CHECK(mapUpdateObjectDown(info) != 0 && mapObjectUpDownState(info) == 3);
  CHECK(mapReadObjectByNumber(map, 0, info, mapGetListNumber(info), mapGetObjectNumber(info)) == info);
  CHECK(mapObjectKey(info) == 12 && mapObjectUpDownState(info) == 3);
  CHECK(mapUpdateObjectNormal(info) != 0 && mapObjectUpDownState(info) == 1);
  mapFreeObject(info);
}

static void CheckRecords(HMAP map) {
  HOBJ info = mapCreateObject(map, 1, 0x7FFC7FFC, 0);
  HOBJ put;
  int length = 0, backLength = 0, count, i;
  char* record = RecordOf(map, info, 1, &length);
  char* back;
  char* before;
  int beforeLength = 0;
  CHECK(record != NULL);
  if (!record) return;
  CHECK(Get32(record, 0) == 0x0052534F && Get32(record, 4) <= length && Get32(record, 16) == 44);
  CHECK(Get32(record, 12) == 11 && Get32(record, 20) > 0);
  CHECK(mapGetObjectRecord(info, record, length - 1) == 0);
  /* The round trip: a new object with the same plane points. */
  count = mapGetObjectCount(map, 1);
  put = mapPutObjectRecord(map, 0, record, length, 0);
  CHECK(put != 0 && mapGetObjectNumber(put) == count + 1 && mapGetObjectCount(map, 1) == count + 1);
  back = RecordOf(map, info, count + 1, &backLength);
  CHECK(back != NULL && SamePoints(record, back));
  free(back);
  mapFreeObject(put);
  /* Flag 4: built, not committed; with flag 1 it holds the keyed object. */
  put = mapPutObjectRecord(map, 0, record, length, 4);
  CHECK(put != 0 && mapGetObjectNumber(put) == 0);
  mapFreeObject(put);
  put = mapPutObjectRecord(map, 0, record, length, 5);
  CHECK(put != 0 && mapGetObjectNumber(put) == 1);
  mapFreeObject(put);

  /* Refused records change nothing stored. */
  count = mapGetObjectCount(map, 1);
  before = RecordOf(map, info, 1, &beforeLength);
  CHECK(mapPutObjectRecord(map, 0, record, 43, 0) == 0);
  {
    struct {
      int at;
      int32_t value;
    } crafted[] = {
        {0, 0x0152534F},            /* "OSR" followed by a non-zero byte */
        {4, 0x7FFFFFFF},            /* stated length past the given one */
        {4, 43},                    /* stated length below the header */
        {16, 0x7FFFFF00},           /* metric offset past the record */
        {16, 8},                    /* metric offset inside the header */
        {20, 0x7FFFFFF0},           /* metric length past the record */
        {20, -16},                  /* negative metric length */
        {20, 8},                    /* metric shorter than its own head */
        {24, 0x40000000},           /* semantics past the record */
        {28, 0x7FFFFFFF},           /* huge graphic description */
        {24, -1},                   /* negative semantics length */
    };
    char* copy = (char*)malloc((size_t)length);
    for (i = 0; i < (int)(sizeof crafted / sizeof crafted[0]); ++i) {
      memcpy(copy, record, (size_t)length);
      Put32(copy, crafted[i].at, crafted[i].value);
      if (mapPutObjectRecord(map, 0, copy, length, 1) != 0) {
        fprintf(stderr, "crafted record %d accepted\n", i);
        ++failures;
      }
    }
    /* The metric's own length past its part of the record. */
    memcpy(copy, record, (size_t)length);
    Put32(copy, 44 + 4, Get32(record, 20) + 1);
    CHECK(mapPutObjectRecord(map, 0, copy, length, 1) == 0);
    /* Any damaged byte of the record gives a refusal or a handle whose
       record again fits its announced length; nothing is committed. */
    for (i = 0; i < length; ++i) {
      HOBJ h;
      memcpy(copy, record, (size_t)length);
      copy[i] = (char)(copy[i] ^ 0x5A);
      h = mapPutObjectRecord(map, 0, copy, length, 4);
      if (h) {
        int l = mapGetObjectRecordLength(h);
        char* again = (char*)calloc(1, (size_t)(l > 0 ? l : 1));
        CHECK(l >= 44 && again && mapGetObjectRecord(h, again, l) == 1 && Get32(again, 4) <= l);
        free(again);
        mapFreeObject(h);
      }
    }
    /* Every truncation is refused. */
    for (i = 0; i < length; ++i) CHECK(mapPutObjectRecord(map, 0, record, i, 1) == 0);
    free(copy);
  }
  CHECK(mapGetObjectCount(map, 1) == count);
  back = RecordOf(map, info, 1, &backLength);
  CHECK(before && back && beforeLength == backLength && memcmp(before, back, (size_t)backLength) == 0);
  free(back);
  free(before);
  free(record);
  mapFreeObject(info);
}

static void CheckCommitParm(HMAP map) {
  COMMITOBJECTPARM parm;
  memset(&parm, 0, sizeof parm);
  CHECK(sizeof parm == 64);
  CHECK(mapSetCommitObjectParm(map, &parm) == 1);
  CHECK(mapGetCommitObjectParm(map, &parm) == 1 && parm.Precision == 1e-6 && parm.MinLength == 0.001);
  CHECK(mapGetTextPlace(0) == 0);
  mapSetTextPlace(map, 3);
  CHECK(mapGetTextPlace(map) == 3);
  CHECK(mapGetCommitObjectParm(map, NULL) == 0 && mapSetCommitObjectParm(0, &parm) == 0);
}

int main(int argc, char** argv) {
  HMAP map;
  if (argc < 2) return 2;
  mapMessageEnable(0);
  map = mapOpenData(argv[1], 0);
  CHECK(map != 0);
  if (!map) return 1;
  CheckBadHandles(map);
  CheckCreateReadSeek(map);
  CheckDeleteRestore(map);
  CheckRecords(map);
  CheckCommitParm(map);
  mapCloseData(map);
  if (failures) fprintf(stderr, "%d checks failed\n", failures);
  return failures ? 1 : 0;
}
