/*
 * Reverses the bytes of the 2- and 4-byte fields of a sign parameter block: WalkSignParam follows
 * the block's layout and calls TTurner back for its fields, and IsTurnedSignFunction tells it
 * which functions to enter.
 */
#include "classifier/kst_rsc_turn_param.h"

#include <cstdint>
#include <cstring>

#include "classifier/kst_rsc_sign_layout.h"

namespace kst {

namespace {

class TTurner final : public TSignFieldVisitor {
 public:
  explicit TTurner(bool toNative) : toNative_(toNative) {}

  // Answers the value in this computer's order in both directions, as the walk needs readable
  // counts and lengths: bytes 00 08 turned to native on a little-endian machine give 8. The copies
  // through memcpy allow unaligned fields.
  uint32_t Field(uint8_t* at, int width) override {
    if (width == 2) {
      uint16_t v;
      std::memcpy(&v, at, 2);
      uint16_t turned = __builtin_bswap16(v);
      std::memcpy(at, &turned, 2);
      return toNative_ ? turned : v;
    }
    uint32_t v;
    std::memcpy(&v, at, 4);
    uint32_t turned = __builtin_bswap32(v);
    std::memcpy(at, &turned, 4);
    return toNative_ ? turned : v;
  }

  bool Walks(int function) const override { return IsTurnedSignFunction(function); }

 private:
  bool toNative_;
};

}  // namespace

// An exported call has no size: the block's own length bounds the walk.
char* TurnExported(int number, char* param, bool toNative) {
  return param + TurnSignParam(number, param, SIZE_MAX, toNative);
}

bool IsTurnedSignFunction(int function) {
  return function == 128 || function == 129 || function == 135 || function == 140 ||
         (function >= 142 && function <= 144) || (function >= 146 && function <= 170) ||
         (function >= 249 && function <= 254);
}

size_t TurnSignParam(int function, void* block, size_t size, bool toNative) {
  TTurner turner(toNative);
  return WalkSignParam(function, static_cast<uint8_t*>(block), size, turner);
}

}  // namespace kst
