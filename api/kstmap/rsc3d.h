/* The 3D side of a classifier: the 3D sign libraries (".p3d" files) it
   lists under library codes, the records inside them (images of types 1
   and 6, textures 2, rules 4, materials 5, the record tree 7), addressed by
   library code and key or by a number from 1 within a type, the 3D images
   of object kinds at view levels 0, 1 and 2 (levels 1 and 2 with a display
   distance), and the semantics that name a library ("P3D#" in their full
   name). Object kinds are internal codes 1..number of kinds; a kind
   outside stores 60105. Every function gives 0 (or null) for a null handle
   or a classifier that is not open, and for a null pointer it needs.
   Record addresses belong to the open library file: copy them before
   editing. Changes count as changes of the classifier when it is open for
   editing, and of the library file, which the classifier's save writes. */
#ifndef KSTMAP_RSC3D_H
#define KSTMAP_RSC3D_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

#pragma pack(push, 1)
/* The 48-byte head of every library record. */
typedef struct RECHEAD {
  uint32_t Length; /* the record with its head, in bytes */
  uint32_t Type;   /* 1..7 */
  uint32_t Key;    /* letter in the high word: O image, T texture, S, R rule, M material */
  uint32_t Length3D; /* length value of an image (mapGetRsc3DLength) */
  char Name[32];   /* ANSI, at most 31 characters */
} RECHEAD;

/* Texture parameters: their own length in bytes first, then the texture
   as the 3D view keeps it (carried unchanged). */
typedef struct RECTEXTURE {
  int32_t Length;
  int32_t Reserve;
} RECTEXTURE;

/* Rule parameters: their own length, two display distances, then the rest
   as the 3D view keeps it (carried unchanged). */
typedef struct RECRULE {
  int32_t Length;
  int32_t Distance1;
  int32_t Distance2;
} RECRULE;

/* Material parameters, 72 bytes, carried unchanged. */
typedef struct ACT3DMATERIALMODE {
  float Ambient[4];
  float Diffuse[4];
  float Specular[4];
  float Emission[4];
  float Shininess;
  int32_t Reserve;
} ACT3DMATERIALMODE;
#pragma pack(pop)

/* ---- Libraries ------------------------------------------------------------ */
/* Opens the file of every listed library; 1 when any opened. */
KST_API int mapInitRsc3D(HRSC hRsc);
KST_API int mapGetRsc3DLibraryCount(HRSC hRsc);
/* Code of the number-th library (from 1), 0 when none. */
KST_API int mapGetRsc3DLibraryCode(HRSC hRsc, int number);
/* The library's name; the static empty text when unknown. */
KST_API const char* mapGetRsc3DLibraryName(HRSC hRsc, int code);
/* The name in a wide buffer of size bytes (at least 2); the characters
   converted. */
KST_API int mapGetRsc3DLibraryNameUn(HRSC hRsc, int code, WCHAR* name, int size);
/* 1 when no library is listed or any listed library's file is open. */
KST_API int mapIsActive3DLibrary(HRSC hRsc);
/* 1 when that library's file is open. */
KST_API int mapIsActive3DLibraryCode(HRSC hRsc, int code);

/* ---- 3D images of object kinds --------------------------------------------- */
/* 1 when the kind has an image at exactly that level (0..2). */
KST_API int mapIsRsc3DParam(HRSC hRsc, int incode, int level);
/* The image parameters (F3DTREE) used for the level: the level's own, else
   the nearest other level's; null when the kind has none. Levels outside
   0..2 count as the nearest of them. */
KST_API const char* mapGetRsc3DParam(HRSC hRsc, int incode, int level);
KST_API int mapGetRsc3dObjectLibraryCode(HRSC hRsc, int incode, int level);
KST_API int mapGetRsc3DObjectKey(HRSC hRsc, int incode, int level);
/* Links the kind at the level (clamped) to the image; 1 or 0. */
KST_API int mapSetRsc3DImageToObject(HRSC hRsc, int incode, int level, int code, int key);
KST_API int mapDeleteRsc3DImageFromObject(HRSC hRsc, int incode, int level);
/* Display distance of level 1 or 2 (0 for level 0 or an empty level). */
KST_API int mapGetRsc3DObjectDistance(HRSC hRsc, int incode, int level);
/* Sets the distance of level 1 (levels up to 1) or 2; 0 when that level
   has no image. */
KST_API int mapSetRsc3DObjectDistance(HRSC hRsc, int incode, int level, int distance);

/* ---- Semantics naming a library ---------------------------------------------- */
KST_API int mapGetRscSemantic3DListCount(HRSC hRsc, int code);
/* Writes at most count semantic codes; the number there are in all. */
KST_API int mapGetRscSemantic3DList(HRSC hRsc, int code, int32_t* codes, int count);
/* marks[k] = 1 for every kind k (1 <= k < size) that may carry a 3D
   semantic; the number marked. */
KST_API int mapGetRscAll3DSemObjects(HRSC hRsc, unsigned char* marks, int size);

/* ---- Records of a library ------------------------------------------------------ */
/* Types 1 and 6: images; 2: textures (deleted ones counted); others: the
   live records of that type. */
KST_API int mapTakeRscRecordCount(HRSC hRsc, int code, int type);
/* Copies the head of the number-th record of the type; its number in its
   table, or 0. */
KST_API int mapTakeRscRecordHead(HRSC hRsc, int number, int code, int type, RECHEAD* head);
/* Head of the number-th image of the library of code 1. */
KST_API const RECHEAD* mapTakeRscCodeRecordHead(HRSC hRsc, int number);
KST_API const RECHEAD* mapTakeRscKeyRecordHead(HRSC hRsc, int code, int key);
KST_API const RECHEAD* mapTakeRscKeyRecordHeadByType(HRSC hRsc, int code, int key, int type);
KST_API int mapTakeKeyRecordNumberByType(HRSC hRsc, int code, int key, int type);

/* ---- Images ------------------------------------------------------------------------ */
KST_API const char* mapGetRsc3DImageParam(HRSC hRsc, int code, int key);
/* Replaces the image's parameters; its number, or 0 (the file's error
   code becomes the classifier's). */
KST_API int mapSetRsc3DImageParam(HRSC hRsc, int code, int key, int value, int length, const char* parameters);
/* Versions above 111 make the record type 6. */
KST_API int mapSetRsc3DImageParamVersion(HRSC hRsc, int code, int key, int version);
KST_API int mapSetRsc3DImageName(HRSC hRsc, int code, int key, const char* name);
KST_API int mapSetRsc3DImageNameUn(HRSC hRsc, int code, int key, const WCHAR* name);
/* A new image under a free key (parameters beginning 0x73DD73DD or
   0x73DD73DE); its number in the image table, or 0. */
KST_API int mapCreateRsc3DImage(HRSC hRsc, int code, int value, int length, const char* parameters,
                                const char* name);
KST_API int mapCreateRsc3DImageUn(HRSC hRsc, int code, int value, int length, const char* parameters,
                                  const WCHAR* name);
/* Record type 7 only: the library's record tree; its number. */
KST_API int mapCreateRscRecordTree(HRSC hRsc, int code, int type, int length, const char* data);
/* A default sign under a free key; the key. */
KST_API int mapCreateRsc3DDefaultMark(HRSC hRsc, int code, const char* name);
KST_API int mapCreateRsc3DDefaultMarkUn(HRSC hRsc, int code, const WCHAR* name);
/* Replaces mark number of the image (written back as version 1114); the
   key, or 0. */
KST_API int mapReplaceRsc3DMark(HRSC hRsc, int code, int key, int number, const char* mark, int length);
/* Lowest level and height of the sign; the key when it has heights. */
KST_API int mapGetObjectRsc3DHeight(HRSC hRsc, int code, int key, double* bottom, double* height);
/* The image's axis length in X (Y 0); zeros when unknown. */
KST_API DOUBLEPOINT mapGetObjectRsc3DAxis(HRSC hRsc, int code, int key);
/* Clears every object kind's link to the image and marks it deleted. */
KST_API int mapDeleteRsc3DImage(HRSC hRsc, int code, int key);

/* ---- Textures ------------------------------------------------------------------- */
KST_API const RECTEXTURE* mapTakeRscTexture(HRSC hRsc, int code);
KST_API const RECTEXTURE* mapTakeRscTextureEx(HRSC hRsc, int code, int number);
/* A new texture under a free key; its number. */
KST_API int mapCreate3DTexture(HRSC hRsc, int code, const RECTEXTURE* texture, const char* name);
KST_API int mapCreate3DTextureUn(HRSC hRsc, int code, const RECTEXTURE* texture, const WCHAR* name);
/* Texture descriptions in image parameters. */
KST_API int mapGetRsc3DParamTextureCount(HRSC hRsc, const char* parameters);
KST_API const char* mapGetRsc3DParamDescByNumber(HRSC hRsc, int value, const char* parameters, int number);
KST_API const RECTEXTURE* mapGetRsc3DParamTextureByNumber(HRSC hRsc, int code, const char* parameters, int number);
/* 1 when the file is a BMP picture that decodes; nothing is changed. */
KST_API int mapLoadRsc3DTexture(HRSC hRsc, const char* name);

/* ---- Materials ------------------------------------------------------------------- */
KST_API const ACT3DMATERIALMODE* mapTakeRsc3DMaterial(HRSC hRsc, int code);
/* Note the order: number before the library code. */
KST_API const ACT3DMATERIALMODE* mapTakeRsc3DMaterialEx(HRSC hRsc, int number, int code);
KST_API int mapCreateRsc3DMaterial(HRSC hRsc, int code, const ACT3DMATERIALMODE* material, const char* name);
KST_API int mapCreateRsc3DMaterialUn(HRSC hRsc, int code, const ACT3DMATERIALMODE* material, const WCHAR* name);
KST_API int mapReplaceRsc3DMaterial(HRSC hRsc, int code, int key, const ACT3DMATERIALMODE* material);
KST_API int mapReplaceRsc3DMaterialName(HRSC hRsc, int code, int key, const char* name);
KST_API int mapReplaceRsc3DMaterialNameUn(HRSC hRsc, int code, int key, const WCHAR* name);
KST_API int mapDeleteRsc3DMaterial(HRSC hRsc, int code, int key);

/* ---- Rules ------------------------------------------------------------------------ */
/* A new rule; its key. */
KST_API int mapCreateRsc3DRule(HRSC hRsc, int code, const RECRULE* rule, const char* name);
KST_API int mapCreateRsc3DRuleUn(HRSC hRsc, int code, const RECRULE* rule, const WCHAR* name);
/* Replaces the rule of the key (a key that is no rule adds one); the key. */
KST_API int mapReplaceRsc3DRule(HRSC hRsc, int code, int key, const RECRULE* rule, const char* name);
KST_API int mapReplaceRsc3DRuleUn(HRSC hRsc, int code, int key, const RECRULE* rule, const WCHAR* name);
KST_API int mapDeleteRsc3DRule(HRSC hRsc, int code, int key);
/* Distance 1 or 2 of the rule (key 0: the default rule 0x520001). */
KST_API int mapGetRsc3DRuleDistance(HRSC hRsc, int code, int key, int which);

KST_END_DECLS

#endif
