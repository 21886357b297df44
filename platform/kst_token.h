// The system login's tokens: the stand-in for the platform's security
// package. The client proves to a server on the same machine which user
// runs it, in two rounds: a first token names the user (login name and
// user number of the process), the server answers with a challenge, and
// the second token returns the challenge with the user and the process
// number. The server checks the claim against what the kernel tells it of
// the connection's other end (its owner and process on the same machine),
// so the tokens carry no secret.
//
// Token layout (all words 32-bit little-endian): the signature "KSTN", a
// kind word (1 first token, 2 challenge, 3 answer), then by kind:
//   1: user number, name length n, n bytes of the login name;
//   2: 16 challenge bytes;
//   3: user number, process number, 16 challenge bytes, name length n,
//      n bytes of the login name.
#ifndef KST_PLATFORM_TOKEN_H
#define KST_PLATFORM_TOKEN_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kst {

// Results of a step, with the values of the platform's security calls.
inline constexpr uint32_t kTokenComplete = 0;
inline constexpr uint32_t kTokenContinue = 0x00090312;
inline constexpr uint32_t kTokenInvalid = 0x80090308;

inline constexpr uint32_t kTokenSignature = 0x4E54534B;  // "KSTN"
inline constexpr size_t kTokenChallengeSize = 16;

// One client side of a system login.
class SystemLoginContext {
 public:
  SystemLoginContext();
  // The first step takes no input and gives the first token
  // (kTokenContinue); the second takes the server's challenge and gives
  // the answer (kTokenComplete). A malformed challenge, or a step after
  // the second, gives kTokenInvalid and no token.
  uint32_t Step(const uint8_t* input, size_t length, std::vector<uint8_t>* output);
  // The login name the tokens carry.
  const std::string& UserName() const { return user_; }

 private:
  std::string user_;
  uint32_t uid_ = 0;
  int round_ = 0;
};

}  // namespace kst

#endif
