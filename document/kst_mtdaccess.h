// The point-matrix operations behind the exported point-matrix functions
// (kstmap/mtd.h): documents made around a point matrix, the wide
// description, names, the item's frame, scale and display range, the point
// blocks by format, the coordinate-system setters and the code table of
// item n of a document's point-matrix chain. Each answers 0 (null) for an
// absent item; the wrappers check the handles and pointers.
#ifndef KST_DOCUMENT_MTDACCESS_H
#define KST_DOCUMENT_MTDACCESS_H

#include "kstmap/mtd.h"

namespace kst {

class TKestrum;
class TMtd;

namespace mtdaccess {

// A listed new document holding the matrix, or null (destroyed).
TKestrum* OpenDocument(const char16_t* name, int mode);
// Creates the file with a work matrix (capacities null: points per block
// for every block), closes it and opens it into a new document.
TKestrum* CreateDocument(const char16_t* name, BUILDMTL* parm, int points, const int* capacities,
                         const MTRPROJECTIONDATA* projection);

// The point matrix of item n, or null.
TMtd* Matrix(TKestrum& document, int n);

int DescribeUn(TKestrum& document, int n, MTLDESCRIBEUN& describe);
const char* NameAnsi(TKestrum& document, int n);
int NameUn(TKestrum& document, int n, char16_t* buffer, int size);
int NumberByName(TKestrum& document, const char16_t* name);
double FileLength(TKestrum& document, int n);
int Frame(TKestrum& document, int n, DFRAME& frame);
int HeightValue(TKestrum& document, int n, double& low, double& high);
int IsEdit(TKestrum& document, int n);

int GetViewOrder(TKestrum& document, int n);
int GetRangeScale(TKestrum& document, int n, int& bottom, int& top);
int SetRangeScale(TKestrum& document, int n, int bottom, int top);
int SetShowRange(TKestrum& document, int n, double low, double high);

int Scale(TKestrum& document, int n);
int SetScale(TKestrum& document, int n, double scale);
int SetDensity(TKestrum& document, int n, double density);
double Density(TKestrum& document, int n);
int GetRegister(TKestrum& document, int n, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid,
                long* kind, LOCALTRANSFORM* local);
// TRmf::SetRegister, 1 (not saved). full: the Ex and Pro forms, which need
// a register of length 208 and both records.
int SetRegister(TKestrum& document, int n, const MAPREGISTEREX* reg, const DATUMPARAM* datum,
                const ELLIPSOIDPARAM* ellipsoid, int kind, const LOCALTRANSFORM* local, bool full);

int BlockSize(TKestrum& document, int n);
// The point block for the given format only (60001 without layer section).
char* PointBlock(TKestrum& document, int n, int row, int column, int format);
int PointFormat(TKestrum& document, int n);
// Points in the matrix: the sum of its point blocks' counts.
int PointCount(TKestrum& document, int n);

}  // namespace mtdaccess
}  // namespace kst

#endif
