// Insets of a document: the list's records and the painting of the insets
// that are due into their boxes.
#ifndef KST_DOCUMENT_INSET_H
#define KST_DOCUMENT_INSET_H

#include "document/kst_kestrum.h"
#include "kstmap/insets.h"

namespace kst {

// A record with the defaults of mapAppendInset and the name (cut to 1023
// characters; null: empty).
INSETITEM DefaultInsetItem(const char16_t* name = nullptr);

// mapPaintInset over a listed document: 1 when it has insets, else 0.
int PaintInsets(TKestrum& doc, int number, HDC dc, const RECT& rect, const POINT* position, const double* factor);

// The flag setters: inset n, or every inset for n below 1; 0 above the count.
enum class InsetFlag { kView, kScheme, kTransparence };
int SetInsetFlag(TKestrum& doc, int number, InsetFlag flag, int value);

}  // namespace kst

#endif
