// The single-sign services of the img interface: a sign drawn and tested
// through the tables a context selects, a text's box, picture descriptions
// and palette colours.
#ifndef KST_RENDER_IMG_SIGNS_H
#define KST_RENDER_IMG_SIGNS_H

#include "kstmap/imglibrary.h"
#include "kstmap/imgsigns.h"
#include "kstmap/polydata.h"
#include "render/kst_sign_tables.h"

namespace kst {

class TDibMemory;

// A copy of the caller's data with DX and DY 0; `shortRecord` for callers
// whose record ends before MapRsc (taken as null, Height as 0).
POLYDATAEX SignDataCopy(const POLYDATAEX* data, bool shortRecord);
// The table imgPaintImageEx draws with: the screen table for a kind of 2
// or less or no device context, else the paint control's device table
// (FillFunc without paint control).
const SignTable* PaintTableFor(const IMGCONTEXT& context);
// 1 when drawn; 0 for a null argument (a context without paint control
// included) or a number outside 127..255. The context's device context
// serves the paint control for the call while it has none of its own.
int PaintSignImage(const POLYDATAEX* data, int number, const char* parameters, const IMGCONTEXT* context,
                   bool shortRecord);
// The hit test (128..255); 0 for a null argument or another number.
int TestSignVisible(const POLYDATAEX* data, int number, const char* parameters, const IMGCONTEXT* context,
                    bool shortRecord);
int SignTitleBorder(POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context);
// A screen-sized 32-bit picture without bits; 0 for a null record.
int ScreenDibDescribe(DIBDESCRIBE* describe);
// The picture of a DIB memory, made first when it has none; 0 when it
// cannot be made.
int DibMemoryDescribe(TDibMemory& dib, DIBDESCRIBE* describe);
COLORREF SignTrueColor(const IMGCONTEXT* context, COLORREF colour);

}  // namespace kst

#endif
