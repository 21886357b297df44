// Draw lists built outside a classifier (a graphic description in its own
// editor), the picture converter that turns a small BMP file into a
// multi-colour point mark, and the hand-over of vector marks to objects.
#ifndef KST_OBJECTS_RSC_DRAWLIST_H
#define KST_OBJECTS_RSC_DRAWLIST_H

#include <cstdint>
#include <string_view>

#include "classifier/kst_rsc_edit_vector.h"
#include "kstdefs.h"
#include "objects/kst_objdraw.h"

namespace kst {

// Largest picture file the converter takes.
inline constexpr uint32_t kDrawPictureLimit = 32768;

// A new editor without a description, or null.
TDrawEdit* CreateDraw();
int FreeDraw(TDrawEdit* draw);
// Copies the whole description into the buffer: 1 (also with no description,
// copying nothing), or 0 when the size is below its length.
int CopyDrawToMemory(TDrawEdit* draw, char* buffer, int size);
// The element's function, parameters or parameter length; 0 or null outside
// 1..count.
int DrawElementImage(TDrawEdit* draw, int number);
char* DrawElementParameters(TDrawEdit* draw, int number);
int DrawElementLength(TDrawEdit* draw, int number);
int ReplaceElementDraw(TDrawEdit* draw, int number, int function, const char* parameters);
int ReplaceElementWithInitDraw(TDrawEdit* draw, int number, int function);
int DeleteElementDraw(TDrawEdit* draw, int number);
int MoveElementDraw(TDrawEdit* draw, int from, int to);

// The multi-colour point mark (function 143) of a BMP file's bytes: 1 with
// the mark's parameters in mark, or 0 for a picture that is not a BMP of at
// most 32768 bytes with sound headers.
int BmpToMultiMark(std::string_view file, std::string* mark);
// Appends the picture in the named file as a multi-colour point mark: the
// element count, or 0 (60006 reported when the file cannot be opened, 60005
// when it is too large or not a usable BMP).
int AppendBmpToDraw(TDrawEdit* draw, const char* name);

// Appends the mark's vector sign as an element of function 149 to the own
// graphic description of the object behind the handle
// (TObjectInfo::AppendDraw, as mapAppendDraw): the element count, or 0 for
// a null mark, a mark without a sign or a handle that is no live object.
int AppendVectorToDraw(HOBJ object, TVectorImageEdit* mark);

}  // namespace kst

#endif
