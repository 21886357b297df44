// Helpers of the height matrix tests: a creation record, a matrix filled
// from a function of (row, column) in stored units, and the ASCII grid of
// the same values that GDAL reads (GDAL x = our Y, GDAL y = our X).
#ifndef KST_TESTS_MATRIX_MTR_FIXTURE_H
#define KST_TESTS_MATRIX_MTR_FIXTURE_H

#include <functional>
#include <string>

#include "matrix/kst_mtr.h"

namespace mtrtest {

std::u16string Wide(const std::string& text);

// A valid record: columns x rows elements of size metres, corner (x, y).
kst::BUILDMTW Record(int columns, int rows, double size, int bytes, int unit, double x = 5000, double y = 7000);

// Stored value of element (row, column), in units; a value at or below the
// empty value leaves the element empty.
using Values = std::function<double(int row, int column)>;

// Writes every element through whole blocks (fast for large matrices).
void Fill(kst::TMtr& m, const Values& values);

// The ASCII grid of the matrix's values in metres, 12 digits (or in stored
// units), empty elements as the grid's no-data value -111111.
void WriteAsciiGrid(const std::string& path, kst::TMtr& m, const Values& values, bool metres = true);

}  // namespace mtrtest

#endif
