// The library's own block coder with a 256-bit key (TDataCoder).
//
// Data is coded in place in 16-byte blocks (four little-endian 32-bit
// words); a tail shorter than a block stays as it is. One run (Code or
// DeCode over a buffer) carries its key schedule from block to block, so a
// run must be decoded with the same start and length as it was coded. The
// 4K forms start the schedule afresh at every 4096-byte piece.
//
// The coder lives in the foundation because both the map storage (server
// caches, coded single-file maps) and the map server client use it; the
// server client exports its methods.
//
// The default key and the check block are process-wide settings, whose
// defaults are the values the coded files of the library were written
// under; a host may replace them (SetDataCoderDefaults) before coding.
#ifndef KST_FOUNDATION_DATACODER_H
#define KST_FOUNDATION_DATACODER_H

#include <cstdint>

#include "kstdefs.h"

namespace kst {

// Replaces the default key and the check block of new coders (32 bytes
// each; a null pointer keeps that value). Coders made before keep theirs.
void SetDataCoderDefaults(const uint8_t* defaultKey, const uint8_t* checkBlock);
// Restores the defaults the library was built with.
void ResetDataCoderDefaults();

}  // namespace kst

class KST_EXPORT TDataCoder {
 public:
  // The default key, mode 1.
  TDataCoder();
  TDataCoder(const TDataCoder&) = default;
  TDataCoder& operator=(const TDataCoder&) = default;
  ~TDataCoder() = default;

  // A null key or a length other than 32 restores the default key (the mode
  // stays): 1. A key whose first byte is 0 changes nothing: 1. Otherwise
  // takes the 32 bytes and the mode (1: 4 rounds, other: 8 rounds): 32.
  int SetKey(const void* key, int length, int mode);
  // Copies the key: the mode, or 0 for a null buffer or a size below 32.
  int GetKey(void* buffer, int size) const;

  // Codes / decodes the whole blocks of the buffer in place as one run:
  // the bytes processed (a multiple of 16), 0 for null or fewer than 16.
  int Code(void* buffer, int length) const;
  int DeCode(void* buffer, int length) const;
  // The same in separate runs of 4096 bytes (the last one shorter).
  int Code4K(void* buffer, int length) const;
  int DeCode4K(void* buffer, int length) const;

  // Check value of a 32-byte key (the check block when the key is null or
  // the length is not 32): the key coded as one run under this coder, the
  // sum of its first four words. 0 when coding fails.
  uint32_t CheckCode(const void* key, int length) const;

  // Rotates each whole 16-byte block, as one 128-bit little-endian number,
  // by n bits: right for n in 1..31, left for n in -31..-1. The bytes
  // processed; 0 for another n, null or fewer than 16 bytes.
  static int ShiftKey(void* buffer, int length, int n);
  // Rotates the four words of each block by |n| word places: down for a
  // positive n (W1 W2 W3 W0), up for a negative one.
  static int ShiftKey4(void* buffer, int length, int n);

  int Mode() const { return mode_; }

 private:
  uint8_t key_[32];
  int32_t mode_ = 1;
};

#endif
