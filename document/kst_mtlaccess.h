// The layer-matrix operations behind the exported layer-matrix functions
// (kstmap/mtl.h): building through the sibling builder library, documents
// made around a matrix, creation from the short or full record, the wide
// description, names, geometry, layer descriptors and settings of item n
// of a document's layer-matrix chain. Each answers 0 (null) for an absent
// item; the wrappers check the handles and pointers.
#ifndef KST_DOCUMENT_MTLACCESS_H
#define KST_DOCUMENT_MTLACCESS_H

#include <cstddef>
#include <cstdint>

#include "kstmap/mtl.h"

namespace kst {

struct MTLCHAIN;

class TKestrum;
class TMtl;
class TObjectInfo;

namespace mtlaccess {

// The full record from the short one: all zero, length 160, the five
// doubles and the eight 32-bit fields of offsets 8 to 79 copied.
BUILDMTL FullRecord(const BUILDMTL& shortRecord);

// Loads the builder library for the call and runs its entry (the 8-bit or
// the wide one) with the arguments in order: its result, or 0 with the
// loader's message when the library or the entry is missing.
int Build(HMAP document, const void* target, bool wide, HSELECT select, BUILDMTL* parm, HMESSAGE handle,
          void* reserve);

// A listed new document holding the matrix (opened or created first), or
// null with the document destroyed.
TKestrum* OpenDocument(const char16_t* name, int mode);
TKestrum* CreateDocument(const char16_t* name, BUILDMTL* parm);
// Creates the file with the projection, closes it and opens it into the
// document: the item number, or 0.
int CreateAndAppend(TKestrum& document, const char16_t* name, BUILDMTL* parm, const MTRPROJECTIONDATA* projection);

// The layer matrix of item n, or null.
TMtl* Matrix(TKestrum& document, int n);

// Shared with the point matrices: the wide description from the 8-bit
// one; a file name as 8-bit text into the buffer (null without a name);
// a file name into a wide buffer of size bytes (0 when it holds no text).
void WidenDescribe(const MTLDESCRIBE& describe, MTLDESCRIBEUN& wide);
const char* AnsiName(const char16_t* name, char* buffer, size_t size);
int CopyName(const char16_t* name, char16_t* buffer, int size);
int DescribeUn(TKestrum& document, int n, MTLDESCRIBEUN& describe);
// The name in 8 bits in the shared buffer, or null.
const char* NameAnsi(TKestrum& document, int n);
int NameUn(TKestrum& document, int n, char16_t* buffer, int size);

int BlockSize(TKestrum& document, int n);
int Scale(TKestrum& document, int n);
int Edit(TKestrum& document, int n);
int FileSize(TKestrum& document, int n, uint64_t& size);
int LocationChanged(TKestrum& document, int n);

// The scale range of a layer- or point-matrix chain item: 1, or 0 for no
// item; a range not positive or with bottom above top is refused.
int GetItemRangeScale(const MTLCHAIN* item, int& bottom, int& top);
int SetItemRangeScale(MTLCHAIN* item, int bottom, int top);
int SetShowRange(TKestrum& document, int n, double minimum, double maximum);
int SetBotLevel(TKestrum& document, int n, double level);
int SetMaxSummaryPower(TKestrum& document, int n, double value);
int GetViewOrder(TKestrum& document, int n);
int SetViewOrder(TKestrum& document, int n, int order);
int GetRangeScale(TKestrum& document, int n, int& bottom, int& top);
int SetRangeScale(TKestrum& document, int n, int bottom, int top);

// TRmf::SetRegister of matrix n (not saved): its result, 0 when absent.
int SetRegister(TKestrum& document, int n, const MAPREGISTEREX* reg, const DATUMPARAM* datum,
                const ELLIPSOIDPARAM* ellipsoid, int kind, const LOCALTRANSFORM* local);
int GetEllipsoid(TKestrum& document, int n, ELLIPSOIDPARAM& ellipsoid);
int SetEllipsoid(TKestrum& document, int n, const ELLIPSOIDPARAM& ellipsoid);
int GetDatum(TKestrum& document, int n, DATUMPARAM& datum);
int SetDatum(TKestrum& document, int n, const DATUMPARAM& datum);

int DeleteBorder(TKestrum& document, int n);
int HasBorder(TKestrum& document, int n);
int ShowByBorder(TKestrum& document, int n, int flag);

// The border of matrix n exchanged with an object, in plane metres of the
// item's frame (border points are element column and row, row 0 at the
// north edge). SetBorder takes every contour of an object whose first
// contour is closed (a point that cannot be read counts as 0, 0): 1, or 0.
// GetBorder empties the object's metric and appends the border's contours:
// 1, or 0 without a border or with a matrix of no rows.
int SetBorder(TKestrum& document, int n, TObjectInfo& object);
int GetBorder(TKestrum& document, int n, TObjectInfo& object);
// The border vertex nearest to point among those inside the item's frame
// widened by 0.001 m: 1 with it in result, 0 when there is none.
int NearestBorderPoint(TKestrum& document, int n, const DOUBLEPOINT& point, DOUBLEPOINT& result);
// The plane frame of the shown part: the border's elements when shown by
// border, else the item's frame; 1, or 0 for an absent or hidden matrix.
int ActualFrame(TKestrum& document, int n, DFRAME& frame);

}  // namespace mtlaccess
}  // namespace kst

#endif
