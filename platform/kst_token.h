// The system login's tokens: the platform's security package is GSSAPI
// (MIT's libgssapi_krb5, loaded at run time) with the NTLMSSP mechanism
// (gss-ntlmssp), so the server's NTLM acceptor checks the user's password
// through the usual challenge and response. The user and the password come
// from the mechanism's own settings (NTLMUSER or USER, NTLM_USER_FILE).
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

// Loads the security library once for the process (the file that
// KESTRUM_GSSAPI_LIBRARY names, else "libgssapi_krb5.so.2") and looks its
// entries up: true when it is there with every entry. A later call gives
// the kept result until UnloadSecurityLibrary.
bool LoadSecurityLibrary();
void UnloadSecurityLibrary();
// The file name the library is loaded from.
std::string SecurityLibraryName();

// One client side of a system login.
class SystemLoginContext {
 public:
  // target: the server's host, named in the service name "host@target".
  explicit SystemLoginContext(const std::string& target);
  ~SystemLoginContext();
  SystemLoginContext(const SystemLoginContext&) = delete;
  SystemLoginContext& operator=(const SystemLoginContext&) = delete;

  // The user's outbound credentials for the mechanism: false when the
  // library is not loaded or gives none.
  bool Acquire();
  // One round: the server's token in (none in the first round), the next
  // token out. kTokenContinue while more rounds follow, kTokenComplete at
  // the end, kTokenInvalid on failure (no token).
  uint32_t Step(const uint8_t* input, size_t length, std::vector<uint8_t>* output);

 private:
  std::string target_;
  void* credentials_ = nullptr;
  void* context_ = nullptr;
  void* name_ = nullptr;
};

}  // namespace kst

#endif
