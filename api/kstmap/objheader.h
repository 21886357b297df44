/* What an object handle says about its object besides the coordinates: its
   classification (external and internal code, localization, layer,
   classifier key, name), metric kind and flags, frames, visibility scales
   and drawing flags, and its own graphic description. Every function
   answers its failure result (0, null, an empty string) for a null, freed
   or foreign handle; the classifier meant is that of the handle's map.
   Changes stay in the handle until the object is committed. 8-bit texts
   are in the ANSI code page; buffer sizes are in bytes and texts written
   into buffers are always terminated. */
#ifndef KSTMAP_OBJHEADER_H
#define KSTMAP_OBJHEADER_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* ---- classification ---- */
/* External code of the object's kind (for service kinds and objects
   drawn by their own graphic description, the code kept in the object). */
KST_API int mapObjectExcode(HOBJ info);
/* Localization: 0 line, 1 area, 2 point, 3 label, 4 vector, 5 template. */
KST_API int mapObjectLocal(HOBJ info);
/* Internal code (0 for an object drawn only by its own graphic description). */
KST_API int mapObjectCode(HOBJ info);
/* The kind's name; Ex copies it into the buffer (emptied first): 1, or 0
   for a null buffer or a size below 1. Un: UTF-16, non-zero on success. */
KST_API const char* mapObjectName(HOBJ info);
KST_API int mapObjectNameEx(HOBJ info, char* buffer, int size);
KST_API int mapObjectNameUn(HOBJ info, WCHAR* buffer, int size);
/* The classifier's object-name size. */
KST_API int mapObjectNameSize(void);
/* A one-line description (key, name, layer); 0 for fewer than 128 bytes. */
KST_API int mapObjectComment(HOBJ info, WCHAR* buffer, int size);
/* Layer number; the setter only for internal code 0 and a layer of 0 or
   more: 1 or 0. */
KST_API int mapSegmentNumber(HOBJ info);
KST_API int mapSetSegmentNumber(HOBJ info, int layer);
/* The layer's name, as the object names. */
KST_API const char* mapSegmentName(HOBJ info);
KST_API int mapSegmentNameEx(HOBJ info, char* buffer, int size);
KST_API int mapSegmentNameUn(HOBJ info, WCHAR* buffer, int size);
KST_API int mapSegmentNameSize(void);
/* The classifier key of the internal code ("" without one); Un: UTF-16
   into size bytes, 0 when the buffer, the size or the key is missing. */
KST_API const char* mapObjectRscKey(HOBJ info);
KST_API int mapObjectRscKeyUn(HOBJ info, WCHAR* buffer, int size);
/* Binds the object to the classifier kind of the external code and
   localization (a code without kind is kept in the object, which takes
   the service kind; -1 keeps the kind); the internal code, or 0. */
KST_API int mapRegisterObject(HOBJ info, int excode, int local);
/* The same by classifier key (a missing key is kept in the object). */
KST_API int mapRegisterObjectByKey(HOBJ info, const char* key);
/* The same by internal code, the kind's limited semantics carried over. */
KST_API int mapDescribeObject(HOBJ info, int code);
/* Internal code 0 with the layer and localization (drawn by the object's
   own graphic description); 0 for negative values. */
KST_API int mapRegisterDrawObject(HOBJ info, int layer, int local);
/* Re-finds the kind by external code and localization; 1 when it changed. */
KST_API int mapRedefineObject(HOBJ info);

/* ---- metric kind and flags ---- */
/* The metric's storage kind (0x7FFC7FFC double 2D, ...); the setter
   converts the metric and answers the new kind, 0 on failure. */
KST_API int mapGetObjectKind(HOBJ info);
KST_API int mapSetObjectKind(HOBJ info, int kind);
/* Spline flags 0x02 and 0x04 of the metric; set: 0x04 when bit 2 of the
   flag is set, else 0x02 for a non-zero flag, else neither. */
KST_API int mapGetObjectSpline(HOBJ info);
KST_API int mapSetObjectSpline(HOBJ info, int flag);
/* Vertical alignment of the subobjects' texts (metric flag 0x40). */
KST_API int mapGetObjectVerticalAlignment(HOBJ info);
KST_API int mapSetObjectVerticalAlignment(HOBJ info, int flag);
/* Form type 1 or 2; setting any other value clears it and answers 0. */
KST_API int mapGetObjectFormType(HOBJ info);
KST_API int mapSetObjectFormType(HOBJ info, int type);
/* 1 when the object's text or vector sign is stretched along its metric. */
KST_API int mapIsObjectStretch(HOBJ info);
/* Whether the object's sign depends on its semantics; the setter sets the
   header's flag to bit 0 of the flag and answers that bit. */
KST_API int mapGetObjectViewSemantic(HOBJ info);
KST_API int mapSetObjectViewSemantic(HOBJ info, int flag);
/* The metric's frame in plane metres; 1 or 0. */
KST_API int mapObjectFrame(HOBJ info, DFRAME* frame);
/* The frame of the drawn sign, rebuilt for a new object or when the flag
   is set; 1 or 0. */
KST_API int mapObjectViewFrame(HOBJ info, DFRAME* frame);
KST_API int mapObjectViewFrameEx(HOBJ info, DFRAME* frame, int flag);

/* ---- visibility scales ---- */
/* Scale denominators of the top and bottom visibility bounds (from the
   kind, or the object's own). */
KST_API int mapObjectTopScale(HOBJ info);
KST_API int mapObjectBotScale(HOBJ info);
/* Gives the object its own bound: the classifier's scale-row entry chosen
   for the denominator, or 0. */
KST_API int mapSetObjectTopScale(HOBJ info, int scale);
KST_API int mapSetObjectBotScale(HOBJ info, int scale);
/* Drops the object's own bounds, taking the kind's again. */
KST_API void mapClearBotTop(HOBJ info);
/* 1 when the object has bounds of its own. */
KST_API int mapObjectBotTopUniqueness(HOBJ info);
/* The scale and press flags (of the kind for an object with internal
   code); the setters only for internal code 0: 1 or 0. */
KST_API int mapGetObjectScale(HOBJ info);
KST_API int mapGetObjectPress(HOBJ info);
KST_API int mapSetObjectScale(HOBJ info, int flag);
KST_API int mapSetObjectPress(HOBJ info, int flag);

/* ---- groups (no object belongs to a group here: always 0) ---- */
KST_API int mapObjectIsGroup(HOBJ info);
KST_API int mapFirstObjectInGroup(HOBJ group, HOBJ info);
KST_API int mapNextObjectInGroup(HOBJ group, HOBJ info);
KST_API int mapUnionGroupObject(HOBJ group, HOBJ info);

/* ---- the object's own graphic description (elements from 1) ---- */
/* 1 when the object has a graphic description. */
KST_API int mapIsDrawObject(HOBJ info);
KST_API int mapDrawCount(HOBJ info);
/* Function number of the element; 0 when absent. */
KST_API int mapDrawImage(HOBJ info, int number);
/* The element's parameters (0: the whole record); null when absent. Valid
   until the next change of the handle. */
KST_API char* mapDrawParameters(HOBJ info, int number);
/* The element's length (0: the whole record's); 0 when absent. */
KST_API int mapDrawLength(HOBJ info, int number);
/* Appends an element of a drawing function; the element count, 0 for
   null parameters or a function a description may not hold. */
KST_API int mapAppendDraw(HOBJ info, int image, const char* parameters);
/* Empties the description; 1. */
KST_API int mapClearDraw(HOBJ info);
KST_API int mapDeleteDraw(HOBJ info, int number);

KST_END_DECLS

#endif
