/*
 * Constant data only: two ascending rows of sixteen scale denominators, so a row and a bound of
 * 0..15 pick one scale, and sixteen colours with blue highest.
 */
#include "classifier/kst_rsc_format.h"

namespace kst {

const uint32_t RscTableScale[2][16] = {
    {1, 1000, 2000, 5000, 10000, 25000, 50000, 100000, 200000, 500000, 1000000, 2000000, 5000000, 10000000,
     20000000, 40000000},
    {1, 10, 25, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 25000, 50000, 100000, 200000, 500000},
};

const uint32_t RGB16[16] = {0x000000, 0xAA0000, 0x00AA00, 0x555500, 0x0000AA, 0x55AAFF, 0x0055AA, 0xAAAAAA,
                            0x555555, 0xFFAA00, 0x55FF55, 0xFF5555, 0x5500FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};

}  // namespace kst
