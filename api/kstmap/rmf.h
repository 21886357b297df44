/* The block container file of rasters and matrices: the coordinate-system
   record exchanged with callers and the accessors of an open file's header.

   An HRMF is the address of an open container file object (kst::TRmf, an
   exported class). The functions store no error code of their own; a null
   handle gives 0 (0.0 for the doubles) and changes nothing. Setters mark the
   header as changed so that the next save writes it, and return the value
   stored. Sizes are elements (rows and columns); locations are plane metres
   (X north, Y east). */
#ifndef KSTMAP_RMF_H
#define KSTMAP_RMF_H

#include "../kstdefs.h"

#pragma pack(push, 1)

/* The coordinate system of a raster or matrix (128 bytes); angles in
   radians, false easting and northing in metres. */
typedef struct MTRPROJECTIONDATA {
  int32_t Length;              /* 128 */
  int32_t Reserve;
  int32_t MapType;             /* -1: no coordinate system */
  int32_t ProjectionType;
  double FirstMainParallel;
  double SecondMainParallel;
  double AxisMeridian;
  double MainPointParallel;
  double PoleLatitude;
  double PoleLongitude;
  int32_t EllipsoideKind;
  int32_t HeightSystem;
  int32_t CoordinateSystem;
  int32_t ZoneNumber;
  double FalseEasting;
  double FalseNorthing;
  double ScaleFactor;
  double TurnAngle;
  int32_t ZoneIdent;
  char Reserve2[12];
} MTRPROJECTIONDATA;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(MTRPROJECTIONDATA) == 128, "MTRPROJECTIONDATA");
static_assert(offsetof(MTRPROJECTIONDATA, EllipsoideKind) == 64, "MTRPROJECTIONDATA kinds");
static_assert(offsetof(MTRPROJECTIONDATA, ZoneIdent) == 112, "MTRPROJECTIONDATA zone ident");
#else
_Static_assert(sizeof(MTRPROJECTIONDATA) == 128, "MTRPROJECTIONDATA");
#endif

/* An open container file (kst::TRmf). */
typedef intptr_t HRMF;

KST_BEGIN_DECLS

/* Rows and columns of the image. */
KST_API int32_t rmfGetHeight(HRMF rmf);
KST_API int32_t rmfPutHeight(HRMF rmf, int32_t value);
KST_API int32_t rmfGetWidth(HRMF rmf);
KST_API int32_t rmfPutWidth(HRMF rmf, int32_t value);

/* Rows and columns of a full block. */
KST_API int32_t rmfGetBlockHeight(HRMF rmf);
KST_API int32_t rmfPutBlockHeight(HRMF rmf, int32_t value);
KST_API int32_t rmfGetBlockWidth(HRMF rmf);
KST_API int32_t rmfPutBlockWidth(HRMF rmf, int32_t value);

/* Block rows and block columns of the grid. */
KST_API int32_t rmfBlockStringCount(HRMF rmf);
KST_API int32_t rmfBlockColumnCount(HRMF rmf);

/* Rows of the blocks of block row n (the cut height for the last row) and
   columns of the blocks of block column n (the cut width for the last). */
KST_API int32_t rmfCurrentBlockHeight(HRMF rmf, int32_t n);
KST_API int32_t rmfCurrentBlockWidth(HRMF rmf, int32_t n);

/* Smallest, largest and empty element value (matrices). */
KST_API double rmfGetMinimum(HRMF rmf);
KST_API double rmfPutMinimum(HRMF rmf, double value);
KST_API double rmfGetMaximum(HRMF rmf);
KST_API double rmfPutMaximum(HRMF rmf, double value);
KST_API double rmfGetPseudoCode(HRMF rmf);
KST_API double rmfPutPseudoCode(HRMF rmf, double value);

/* Elements per metre of the map sheet: both read and store at least 1. */
KST_API double rmfGetPrecision(HRMF rmf);
KST_API double rmfPutPrecision(HRMF rmf, double value);
/* Scale denominator: read as at least 1, stored as given. */
KST_API double rmfGetScale(HRMF rmf);
KST_API double rmfPutScale(HRMF rmf, double value);
/* Ground metres per element; the setter also stores the metres per element
   along X of the addition record (marked changed too). */
KST_API double rmfGetMeterInElement(HRMF rmf);
KST_API double rmfPutMeterInElement(HRMF rmf, double value);

/* South-west corner in plane metres; the setters leave the file's
   "location given" mark as it is. */
KST_API double rmfGetLocationX(HRMF rmf);
KST_API double rmfPutLocationX(HRMF rmf, double value);
KST_API double rmfGetLocationY(HRMF rmf);
KST_API double rmfPutLocationY(HRMF rmf, double value);

/* Projection kind of the coordinate system. */
KST_API int32_t rmfGetProjectionType(HRMF rmf);
KST_API int32_t rmfPutProjectionType(HRMF rmf, int32_t value);

/* Height unit code: 0 metre, 1 decimetre, 2 centimetre, 3 millimetre. */
KST_API uint32_t rmfGetMeasure(HRMF rmf);

/* Stores the access mode masked to its two top bits (0x80000000 read,
   0x40000000 write; read and write when neither is set) and returns it;
   marks nothing changed. */
KST_API uint32_t rmfAccessMode(HRMF rmf, uint32_t mode);

KST_END_DECLS

#endif /* KSTMAP_RMF_H */
