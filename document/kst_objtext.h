// The document's side of the label functions of the object interface: the
// box of an object's drawn label, and the outline of that label as an
// object in plane metres.
#ifndef KST_DOCUMENT_OBJTEXT_H
#define KST_DOCUMENT_OBJTEXT_H

#include "document/kst_kestrum.h"
#include "kstmap/objtexts.h"
#include "objects/kst_objinfo.h"

namespace kst {

// mapGetPaintTextBorder: the box with the document's paint control inside
// the rectangle (null: 0, 0 to 1000000, 1000000); 1, or 0.
int DocumentTextBorder(TKestrum& doc, HDC dc, const RECT* rect, TObjectInfo& info, DRAWBOX& box);
// mapGetTextContour: the outline of the drawn label written into the
// target in plane metres, placed at the object's first point through the
// document that shows the object's map; 1, or 0 when any step fails.
int TextContour(TObjectInfo& info, TObjectInfo& target);

}  // namespace kst

#endif
