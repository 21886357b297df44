#include "platform/kst_token.h"

#include <unistd.h>

#include <cstring>

#include "platform/kst_system.h"

namespace kst {
namespace {

constexpr size_t kNameLimit = 255;

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

SystemLoginContext::SystemLoginContext() : user_(kst::UserName().substr(0, kNameLimit)), uid_(getuid()) {}

uint32_t SystemLoginContext::Step(const uint8_t* input, size_t length, std::vector<uint8_t>* output) {
  if (!output) return kTokenInvalid;
  output->clear();
  if (round_ == 0) {
    round_ = 1;
    Put32(*output, kTokenSignature);
    Put32(*output, 1);
    Put32(*output, uid_);
    Put32(*output, static_cast<uint32_t>(user_.size()));
    output->insert(output->end(), user_.begin(), user_.end());
    return kTokenContinue;
  }
  if (round_ != 1 || !input || length != 8 + kTokenChallengeSize || Get32(input) != kTokenSignature ||
      Get32(input + 4) != 2) {
    round_ = 2;
    return kTokenInvalid;
  }
  round_ = 2;
  Put32(*output, kTokenSignature);
  Put32(*output, 3);
  Put32(*output, uid_);
  Put32(*output, static_cast<uint32_t>(getpid()));
  output->insert(output->end(), input + 8, input + 8 + kTokenChallengeSize);
  Put32(*output, static_cast<uint32_t>(user_.size()));
  output->insert(output->end(), user_.begin(), user_.end());
  return kTokenComplete;
}

}  // namespace kst
