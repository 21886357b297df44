// The test server's side of the system login: a GSSAPI acceptor with the
// NTLMSSP mechanism (gss-ntlmssp), which checks the client's answer
// against the users of its NTLM user file (NTLM_USER_FILE).
#ifndef KST_TESTS_SERVER_PEER_GSS_H
#define KST_TESTS_SERVER_PEER_GSS_H

#include <cstdint>
#include <string>
#include <vector>

namespace peer {

class Acceptor {
 public:
  Acceptor();
  ~Acceptor();
  Acceptor(const Acceptor&) = delete;
  Acceptor& operator=(const Acceptor&) = delete;

  // One round: the client's token in, the answer out. 1 while more rounds
  // follow, 0 when the client is proven (user() names it), -1 on failure.
  int Step(const std::vector<uint8_t>& token, std::vector<uint8_t>* answer);
  // The proven user's name, without its domain.
  const std::string& user() const { return user_; }

 private:
  void* credentials_ = nullptr;
  void* context_ = nullptr;
  std::string user_;
};

}  // namespace peer

#endif
