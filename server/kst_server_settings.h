// Settings of the map server logins: the fixed values the client and the
// server must share. Their defaults are the values the library was built
// with; a host may replace them before the first login (a server set up
// with other values needs the same ones here). Keys are never logged.
#ifndef KST_SERVER_SETTINGS_H
#define KST_SERVER_SETTINGS_H

#include <cstddef>
#include <cstdint>

namespace kst {

struct ServerLoginSettings {
  // Bytes 16..31 of a login key are bytes 0..15 combined with this mask.
  uint8_t loginKeyMask;
  // Word 1 of a login's proof value is the tick count combined with this.
  uint32_t proofConstant;
  // The short login's answer is made with this word.
  uint32_t shortLoginConstant;
  // The key (data coder mode 2) the session key of a system login is
  // enciphered under.
  uint8_t systemLoginKey[32];
};

ServerLoginSettings GetServerLoginSettings();
void SetServerLoginSettings(const ServerLoginSettings& settings);
// Restores the built-in values.
void ResetServerLoginSettings();

// Overwrites a key or key material so that the store cannot be dropped by
// the compiler.
void WipeKey(void* data, size_t size);

// The login key of a password key (its first 32 characters; shorter texts
// count as padded with '0'): 16 bytes by the digit arithmetic, then the
// 16 bytes under the mask.
void MakeLoginKey(const char* passwordKey, uint8_t key[32]);

// The short login's client number and answer for a challenge.
void ShortLoginAnswer(uint32_t challenge, int32_t session, uint32_t tick, int32_t* number, int32_t* answer);

}  // namespace kst

#endif
