/*
 * Binds the Kerberos GSSAPI library at run time and runs the accepting side of a login through it.
 * The constructor gets credentials for one mechanism, and each Step hands the client's token to
 * the same security context, which context_ carries from round to round. When the library, one of
 * its functions or the credentials cannot be had, credentials_ stays null and Step answers -1.
 * What the library hands out goes back through its own release functions.
 */
#include "peer_gss.h"

#include <dlfcn.h>

#include <mutex>

namespace peer {
namespace {

using Status = uint32_t;
// These structs go to the library by pointer, so field order and widths have to match the GSSAPI C
// types: a 32-bit length, then the pointer.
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

unsigned char kNtlm[] = {0x2b, 0x06, 0x01, 0x04, 0x01, 0x82, 0x37, 0x02, 0x02, 0x0a};
constexpr int kAccept = 2;

struct Gss {
  bool loaded = false;
  Status (*acquireCred)(Status*, void*, Status, OidSet*, int, void**, OidSet**, Status*) = nullptr;
  Status (*acceptSecContext)(Status*, void**, void*, Buffer*, void*, void**, Oid**, Buffer*, Status*, Status*,
                             void**) = nullptr;
  Status (*displayName)(Status*, void*, Buffer*, Oid**) = nullptr;
  Status (*releaseName)(Status*, void**) = nullptr;
  Status (*releaseBuffer)(Status*, Buffer*) = nullptr;
  Status (*releaseCred)(Status*, void**) = nullptr;
  Status (*deleteSecContext)(Status*, void**, Buffer*) = nullptr;
};

// The first call loads the library, later ones return the same table. loaded turns true only when
// all seven functions were found.
Gss& Library() {
  static Gss gss;
  static std::once_flag once;
  std::call_once(once, [] {
    // RTLD_NODELETE and a handle that is not closed keep the bound pointers valid until the
    // process ends.
    void* h = dlopen("libgssapi_krb5.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!h) return;
    auto bind = [h](const char* name, auto& f) {
      f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(dlsym(h, name));
      return f != nullptr;
    };
    gss.loaded = bind("gss_acquire_cred", gss.acquireCred) && bind("gss_accept_sec_context", gss.acceptSecContext) &&
                 bind("gss_display_name", gss.displayName) && bind("gss_release_name", gss.releaseName) &&
                 bind("gss_release_buffer", gss.releaseBuffer) && bind("gss_release_cred", gss.releaseCred) &&
                 bind("gss_delete_sec_context", gss.deleteSecContext);
  });
  return gss;
}

}  // namespace

Acceptor::Acceptor() {
  Gss& g = Library();
  if (!g.loaded) return;
  Oid mechanism{sizeof kNtlm, kNtlm};
  OidSet mechanisms{1, &mechanism};
  Status minor = 0;
  if (g.acquireCred(&minor, nullptr, 0, &mechanisms, kAccept, &credentials_, nullptr, nullptr) != 0)
    credentials_ = nullptr;
}

Acceptor::~Acceptor() {
  Gss& g = Library();
  Status minor = 0;
  // Without the library both pointers are still null, so the unbound functions are not called.
  if (context_) g.deleteSecContext(&minor, &context_, nullptr);
  if (credentials_) g.releaseCred(&minor, &credentials_);
}

int Acceptor::Step(const std::vector<uint8_t>& token, std::vector<uint8_t>* answer) {
  answer->clear();
  Gss& g = Library();
  if (!credentials_ || token.empty()) return -1;
  Buffer in{token.size(), const_cast<uint8_t*>(token.data())};
  Buffer out{0, nullptr};
  void* source = nullptr;
  Status minor = 0;
  const Status major =
      g.acceptSecContext(&minor, &context_, credentials_, &in, nullptr, &source, nullptr, &out, nullptr, nullptr, nullptr);
  // Copied before the result is looked at, so a failing round can still leave bytes in answer.
  if (out.value) {
    answer->assign(static_cast<uint8_t*>(out.value), static_cast<uint8_t*>(out.value) + out.length);
    g.releaseBuffer(&minor, &out);
  }
  if (major == 1) return 1;
  if (major != 0 || !source) {
    if (source) g.releaseName(&minor, &source);
    return -1;
  }
  Buffer name{0, nullptr};
  if (g.displayName(&minor, source, &name, nullptr) == 0 && name.value) {
    std::string full(static_cast<char*>(name.value), name.length);
    // "DOM\anna" gives "anna"; a name without a backslash is kept whole.
    const size_t slash = full.find('\\');
    user_ = slash == std::string::npos ? full : full.substr(slash + 1);
    g.releaseBuffer(&minor, &name);
  }
  g.releaseName(&minor, &source);
  return user_.empty() ? -1 : 0;
}

}  // namespace peer
