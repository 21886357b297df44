// The sign primitive interface: every sign function number of a classifier
// or of an object's own graphic description reaches its primitive through
// one of eleven constant tables of 256 entries (screen, skeleton, hit test,
// device, path-drawn device, glass, contour, areas only, lines only, texts
// only, and borders). The paint control's visual type picks the current
// screen and device tables. Device tables draw 131-134 and 145 as the
// default line; BorderTable bounds every number without an entry of its own
// by the points (LineBorder, render/kst_sign_border.h).
// The default entries draw as their tables say: EmptyFunc the black 260-
// micrometre line through MetLine, SkeletEmptyFunc a one-pixel black line,
// pmetEmptyFunc the black line through pmetLine at scale 1.0.
#ifndef KST_RENDER_SIGN_TABLES_H
#define KST_RENDER_SIGN_TABLES_H

#include <array>
#include <cstddef>
#include <cstdint>

#include "kstmap/imglibrary.h"
#include "kstmap/polydata.h"

namespace kst {

class TPaintMetric;
class TMapRsc;
struct VIEPAR;

// A primitive: paint context (the paint control, a TPaintMetric), the
// object, the parameter record, the sign scale (1.0 natural size).
using SignPrimitive = int (*)(void* context, const POLYDATAEX* data, const char* parameters, float scale);
// A border function: writes the picture frame the primitive covers.
using SignBorder = int (*)(const POLYDATAEX* data, const char* parameters, const IMGCONTEXT* context, FRAME* border);
using SignTable = std::array<SignPrimitive, 256>;
using BorderTableType = std::array<SignBorder, 256>;

inline constexpr int LastFuncNumber = 255;

extern const SignTable MainFunc, SkeletFunc, TestTable;
extern const SignTable FillFunc, FillFuncPS, GlassFunc, ContourFunc, SquareFunc, LineFunc, TextFunc;
extern const BorderTableType BorderTable;

int NullFunc(void* context, const POLYDATAEX* data, const char* parameters, float scale);
int EmptyFunc(void* context, const POLYDATAEX* data, const char* parameters, float scale);
int SkeletEmptyFunc(void* context, const POLYDATAEX* data, const char* parameters, float scale);
int pmetNullFunc(void* context, const POLYDATAEX* data, const char* parameters, float scale);
int pmetEmptyFunc(void* context, const POLYDATAEX* data, const char* parameters, float scale);

// Function 255: the sign of another object kind (IMGOBJECT), screen and
// device variants. Chains of 255 signs stop at kMaxObjectDepth.
inline constexpr int kMaxObjectDepth = 8;
int ImgObject(void* context, const POLYDATAEX* data, const char* parameters, float scale);
int pmetImgObject(void* context, const POLYDATAEX* data, const char* parameters, float scale);
int pmetImgObjectPS(void* context, const POLYDATAEX* data, const char* parameters, float scale);
int pmetImgObjectGlassFunc(void* context, const POLYDATAEX* data, const char* parameters, float scale);
int pmetImgObjectContourFunc(void* context, const POLYDATAEX* data, const char* parameters, float scale);
int pmetImgObjectSquareFunc(void* context, const POLYDATAEX* data, const char* parameters, float scale);
int pmetImgObjectLineFunc(void* context, const POLYDATAEX* data, const char* parameters, float scale);
int pmetImgObjectTextFunc(void* context, const POLYDATAEX* data, const char* parameters, float scale);

// The sign record of a kind, the screen record first or the printer record
// first, the other when it has none; null unless the record belongs to the
// kind, has a function number up to 254 and holds its own head.
const VIEPAR* KindSignRecord(TMapRsc& rsc, int incode, bool screenFirst);

// Tables of a visual type: the screen table (`current` for the types that
// keep it) and the device table (technology 1 is a raster display).
const SignTable* ScreenTableFor(int visualType, const SignTable* current);
const SignTable* DeviceTableFor(int visualType, int technology);

// The least length in bytes of a function's parameter record, as far as
// the drawing primitives read it (4 for the others: the skeleton line
// reads the first colour of any record).
size_t SignRecordMinimum(int number);

// True when `length` bytes hold the parameter record of function `number`
// (0..255) as far as its primitive reads it.
bool SignRecordFits(int number, const char* parameters, size_t length);
// Calls entry `number` (0..255) of a table for a parameter record of
// `length` bytes: nothing (0) for another number, a null record or one
// shorter than its function reads. Walkers of classifier signs and element
// lists skip numbers above 254 themselves.
int CallSign(const SignTable& table, int number, void* context, const POLYDATAEX* data, const char* parameters,
             size_t length, float scale);
// The same for a record stored in a classifier or a graphic description:
// also nothing for numbers above 254, for 200 and 201 and for a 199 record
// of its own length 32, whose records hold a pointer and are only ever
// built by callers in memory; a 199 record of another length draws the
// object's line as the entry does for it.
int CallStoredSign(const SignTable& table, int number, void* context, const POLYDATAEX* data,
                   const char* parameters, size_t length, float scale);

// Installs the thick device lines of sign drawing into the device paint
// context's seam, the label functions of the paint control (PaintTextAccess), the plug-in table into the classifier's image-library
// seam, the plug-in sign size into the classifier's sign size services and
// the sign borders into the object frames (SignBorderAccess);
// part of InstallRenderServices (callable again).
void InstallSignDrawing();

}  // namespace kst

#endif
