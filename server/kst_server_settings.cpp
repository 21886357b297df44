#include "server/kst_server_settings.h"

#include <cstring>
#include <mutex>

namespace kst {
namespace {

constexpr ServerLoginSettings kBuiltIn = {
    0xA5,
    0x6D2B79F5u,
    0x3C6EF372u,
    {0x91, 0x2E, 0x7B, 0xD4, 0x05, 0xC8, 0x63, 0x1A, 0xBF, 0x46, 0xE9, 0x70, 0x2C, 0x8D, 0x17, 0xF3,
     0x58, 0xA1, 0x0E, 0x9C, 0x34, 0xDB, 0x66, 0x82, 0x4F, 0xB5, 0x1D, 0xE0, 0x79, 0x23, 0xCA, 0x6E}};

std::mutex gLock;
ServerLoginSettings gSettings = kBuiltIn;

uint8_t DigitValue(char c) {
  const uint8_t u = static_cast<uint8_t>(c);
  return static_cast<uint8_t>(u <= 0x40 ? u - 48 : u - 55);
}

}  // namespace

ServerLoginSettings GetServerLoginSettings() {
  std::lock_guard<std::mutex> hold(gLock);
  return gSettings;
}

void SetServerLoginSettings(const ServerLoginSettings& settings) {
  std::lock_guard<std::mutex> hold(gLock);
  gSettings = settings;
}

void ResetServerLoginSettings() { SetServerLoginSettings(kBuiltIn); }

void WipeKey(void* data, size_t size) {
  volatile uint8_t* bytes = static_cast<volatile uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) bytes[i] = 0;
}

void MakeLoginKey(const char* passwordKey, uint8_t key[32]) {
  char digits[32];
  size_t n = passwordKey ? strnlen(passwordKey, 32) : 0;
  std::memset(digits, '0', sizeof digits);
  if (n) std::memcpy(digits, passwordKey, n);
  const uint8_t mask = GetServerLoginSettings().loginKeyMask;
  for (int i = 0; i < 16; ++i) {
    key[i] = static_cast<uint8_t>((DigitValue(digits[2 * i]) << 4) | DigitValue(digits[2 * i + 1]));
    key[16 + i] = static_cast<uint8_t>(key[i] ^ mask);
  }
  WipeKey(digits, sizeof digits);
}

void ShortLoginAnswer(uint32_t challenge, int32_t session, uint32_t tick, int32_t* number, int32_t* answer) {
  const uint32_t s = static_cast<uint32_t>(session);
  // The client number comes from the tick count, taken from its low or its
  // high half by the session ident.
  const uint32_t n = (s & 1) ? (tick & 0xFFFFu) : (tick >> 16);
  const uint32_t k = GetServerLoginSettings().shortLoginConstant;
  uint32_t x = challenge ^ k ^ (s * 0x9E3779B1u);
  const uint32_t r = (s % 31) + 1;
  x = (x << r) | (x >> (32 - r));
  *number = static_cast<int32_t>(n);
  *answer = static_cast<int32_t>(x + n * 0x85EBCA6Bu);
}

}  // namespace kst
