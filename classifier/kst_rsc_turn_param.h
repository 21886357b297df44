// Byte order of sign parameter blocks: a classifier written in big-endian
// order is brought into this computer's order on loading, and back.
#ifndef KST_CLASSIFIER_RSC_TURN_PARAM_H
#define KST_CLASSIFIER_RSC_TURN_PARAM_H

#include <cstddef>

namespace kst {

// The functions whose blocks are turned: 128, 129, 135, 140, 142 to 144,
// 146 to 170 and 249 to 254, at the top and nested. The blocks of other
// functions are left as stored in both directions, so a file turned back
// and read again keeps them as they were.
bool IsTurnedSignFunction(int function);

// Turns the block of `function` at `block`, of at most `size` bytes, in the
// function's layout. toNative: the block is in the other order and its
// counts and lengths are read after their turn; otherwise they are read
// before. Returns the block's length cut to size, 0 for a function that is
// not turned (the block stays as it is).
size_t TurnSignParam(int function, void* block, size_t size, bool toNative);
// The same without a size (the block's own length bounds the walk): the
// address just after the block.
char* TurnExported(int number, char* param, bool toNative);

}  // namespace kst

#endif
