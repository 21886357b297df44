/*
 * Runs the client side of an NTLM login through a GSSAPI library opened at run time.
 * LoadSecurityLibrary fills one process-wide table of entry points, and a non-null handle there
 * marks the table as usable. A context then needs Acquire to obtain credentials and the service
 * name, followed by Step once per round, feeding in the server's token and sending out the
 * produced one. A single mutex guards the table and is held across the library calls, so rounds of
 * different contexts run one at a time.
 */
#include "platform/kst_token.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace kst {
namespace {

// The few GSSAPI types the calls take (RFC 2744 layouts).
using Status = uint32_t;
struct Oid {
  Status length;
  void* elements;
};
struct OidSet {
  size_t count;
  Oid* elements;
};
struct Buffer {
  size_t length;
  void* value;
};

constexpr Status kComplete = 0;
constexpr Status kContinueNeeded = 1;
constexpr int kInitiate = 1;
// The context only proves the user: no per-message services are asked.
constexpr Status kRequestFlags = 0;

// NTLMSSP, 1.3.6.1.4.1.311.2.2.10; host-based service names,
// 1.2.840.113554.1.2.1.4.
unsigned char kNtlmOid[] = {0x2b, 0x06, 0x01, 0x04, 0x01, 0x82, 0x37, 0x02, 0x02, 0x0a};
unsigned char kHostServiceOid[] = {0x2a, 0x86, 0x48, 0x86, 0xf7, 0x12, 0x01, 0x02, 0x01, 0x04};

// The function pointers may be called only while handle is non-null and lock is held. The mutex is
// not recursive, so code holding it must not call LoadSecurityLibrary or UnloadSecurityLibrary.
struct Library {
  std::mutex lock;
  void* handle = nullptr;
  Status (*acquireCred)(Status*, void*, Status, OidSet*, int, void**, OidSet**, Status*) = nullptr;
  Status (*initSecContext)(Status*, void*, void**, void*, Oid*, Status, Status, void*, Buffer*, Oid**, Buffer*,
                           Status*, Status*) = nullptr;
  Status (*deleteSecContext)(Status*, void**, Buffer*) = nullptr;
  Status (*releaseCred)(Status*, void**) = nullptr;
  Status (*releaseBuffer)(Status*, Buffer*) = nullptr;
  Status (*importName)(Status*, Buffer*, Oid*, void**) = nullptr;
  Status (*releaseName)(Status*, void**) = nullptr;
};

Library& Gss() {
  static Library library;
  return library;
}

// F is deduced from the table field, so the looked-up symbol is cast to that field's exact
// signature without any check against the library.
template <typename F>
bool Bind(void* handle, const char* name, F& function) {
  function = reinterpret_cast<F>(dlsym(handle, name));
  return function != nullptr;
}

}  // namespace

std::string SecurityLibraryName() {
  const char* chosen = std::getenv("KESTRUM_GSSAPI_LIBRARY");
  // A variable that is set but empty counts as unset.
  return chosen && *chosen ? chosen : "libgssapi_krb5.so.2";
}

bool LoadSecurityLibrary() {
  Library& g = Gss();
  std::lock_guard<std::mutex> hold(g.lock);
  if (g.handle) return true;
  // Kept in memory once loaded: the mechanism it loads in turn keeps
  // process-wide state that does not survive being unloaded.
  void* handle = dlopen(SecurityLibraryName().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle) return false;
  // The chain stops at the first missing entry, possibly leaving earlier pointers filled; they
  // stay unused because handle is still null. A failed load is not remembered, so the next call
  // tries again.
  const bool all = Bind(handle, "gss_acquire_cred", g.acquireCred) &&
                   Bind(handle, "gss_init_sec_context", g.initSecContext) &&
                   Bind(handle, "gss_delete_sec_context", g.deleteSecContext) &&
                   Bind(handle, "gss_release_cred", g.releaseCred) &&
                   Bind(handle, "gss_release_buffer", g.releaseBuffer) &&
                   Bind(handle, "gss_import_name", g.importName) && Bind(handle, "gss_release_name", g.releaseName);
  if (!all) {
    dlclose(handle);
    return false;
  }
  g.handle = handle;
  return true;
}

void UnloadSecurityLibrary() {
  Library& g = Gss();
  std::lock_guard<std::mutex> hold(g.lock);
  if (g.handle) dlclose(g.handle);
  g.handle = nullptr;
}

SystemLoginContext::SystemLoginContext(const std::string& target) : target_(target.empty() ? "localhost" : target) {}

SystemLoginContext::~SystemLoginContext() {
  Library& g = Gss();
  std::lock_guard<std::mutex> hold(g.lock);
  if (!g.handle) return;
  Status minor = 0;
  if (context_) g.deleteSecContext(&minor, &context_, nullptr);
  if (credentials_) g.releaseCred(&minor, &credentials_);
  if (name_) g.releaseName(&minor, &name_);
}

bool SystemLoginContext::Acquire() {
  Library& g = Gss();
  std::lock_guard<std::mutex> hold(g.lock);
  // A repeated call succeeds without acquiring again, since held credentials imply an imported
  // name.
  if (!g.handle || credentials_) return credentials_ != nullptr;
  Oid mechanism{sizeof kNtlmOid, kNtlmOid};
  OidSet mechanisms{1, &mechanism};
  Status minor = 0;
  if (g.acquireCred(&minor, nullptr, 0, &mechanisms, kInitiate, &credentials_, nullptr, nullptr) != kComplete) {
    credentials_ = nullptr;
    return false;
  }
  // The terminator is passed with the name: the NTLM mechanism copies the
  // name as a C string, reading one byte past the length it is given.
  std::string service = "host@" + target_;
  // With target "localhost" the name "host@localhost" has 14 characters and the length passed is
  // 15.
  Buffer text{service.size() + 1, service.data()};
  Oid kind{sizeof kHostServiceOid, kHostServiceOid};
  if (g.importName(&minor, &text, &kind, &name_) != kComplete) {
    name_ = nullptr;
    // Credentials are given back here so that a later Acquire starts afresh instead of reporting
    // success without a name.
    g.releaseCred(&minor, &credentials_);
    credentials_ = nullptr;
    return false;
  }
  return true;
}

uint32_t SystemLoginContext::Step(const uint8_t* input, size_t length, std::vector<uint8_t>* output) {
  if (!output) return kTokenInvalid;
  output->clear();
  Library& g = Gss();
  std::lock_guard<std::mutex> hold(g.lock);
  if (!g.handle || !credentials_ || !name_) return kTokenInvalid;
  // A later round needs the server's token.
  if (context_ && (!input || length == 0)) return kTokenInvalid;
  Oid mechanism{sizeof kNtlmOid, kNtlmOid};
  Buffer in{input ? length : 0, const_cast<uint8_t*>(input)};
  Buffer out{0, nullptr};
  Status minor = 0, flags = 0;
  // The first call passes a null context_, which the library fills in; later rounds hand the same
  // context back to continue the exchange.
  const Status major = g.initSecContext(&minor, credentials_, &context_, name_, &mechanism, kRequestFlags, 0, nullptr,
                                        &in, nullptr, &out, &flags, nullptr);
  if (out.length && out.value) {
    // The token lives in memory the library allocated, so it is copied before releaseBuffer frees
    // it.
    const uint8_t* bytes = static_cast<const uint8_t*>(out.value);
    output->assign(bytes, bytes + out.length);
  }
  if (out.value) g.releaseBuffer(&minor, &out);
  if (major == kComplete) return kTokenComplete;
  if (major == kContinueNeeded) return kTokenContinue;
  // Any status other than the two above is a failure, and a token copied earlier is dropped so the
  // caller never sends it.
  output->clear();
  return kTokenInvalid;
}

}  // namespace kst
