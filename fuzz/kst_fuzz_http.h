// The HTTP peer of the web-service targets: a loopback port of the process
// whose every request is answered with the next part of the input (parts
// cut at each "KSTNEXT!"; 404 once they run out) while the harness plays
// the host.
#ifndef KST_FUZZ_HTTP_H
#define KST_FUZZ_HTTP_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace kst::fuzz {

// "http://127.0.0.1:<port>/" of the peer (listening from the first call on;
// the clients are told to use no proxy).
const std::string& PeerUrl();
// Serves the answers of the input on the peer's port while session runs.
void ServeWhile(const uint8_t* data, size_t size, const std::function<void()>& session);

}  // namespace kst::fuzz

#endif
