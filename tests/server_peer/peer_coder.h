// The test server's own implementation of the library's block coder, made
// from its description: 16-byte blocks of four little-endian words, a key
// of eight words in two halves, 4 rounds in mode 1 and 8 otherwise, the
// key halves rotated after each odd round. The fixed values of the
// schedule are those both sides of the wire must share.
#ifndef KST_TESTS_SERVER_PEER_CODER_H
#define KST_TESTS_SERVER_PEER_CODER_H

#include <cstddef>
#include <cstdint>

namespace peer {

struct CoderValues {
  uint32_t defaultRotation = 13;
  uint32_t rotation0 = 7, counter0 = 3;
  uint32_t rotationStep = 5, rotationBound = 31;
  uint32_t counterStep = 3, counterBound = 29, counterWrap = 1;
  uint8_t defaultKey[32] = {0x5B, 0xC1, 0x3E, 0x97, 0x2D, 0x74, 0xE8, 0x0F, 0xA6, 0x53, 0x19,
                            0xCC, 0x81, 0x6E, 0xF2, 0x38, 0x47, 0xB9, 0x0D, 0x65, 0xDA, 0x22,
                            0x9F, 0x7C, 0x13, 0xE4, 0x58, 0xAB, 0x36, 0xC7, 0x8D, 0x71};
};

class Coder {
 public:
  Coder();
  // As the library's key rule: a key whose first byte is 0 leaves the
  // coder as it was (here: the default key, mode 1).
  void Key(const uint8_t key[32], int mode);
  void Encode(uint8_t* data, size_t length) const;  // one run
  void Decode(uint8_t* data, size_t length) const;
  void Encode4K(uint8_t* data, size_t length) const;
  void Decode4K(uint8_t* data, size_t length) const;

 private:
  void Run(uint8_t* data, size_t length, bool decode) const;
  uint8_t key_[32];
  int mode_ = 1;
};

}  // namespace peer

#endif
