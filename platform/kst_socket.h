// TCP sockets: a thin layer over POSIX stream sockets for the map server
// link. Calls block, bounded by the time-outs given; a send to a closed
// peer raises no signal. Failures give the socket error in the numbering
// the server client was written against (kSocket* below), so its rules on
// connection errors read the same here.
#ifndef KST_PLATFORM_SOCKET_H
#define KST_PLATFORM_SOCKET_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace kst {

// Socket errors as the server client counts them.
inline constexpr int kSocketNetUnreachable = 10051;
inline constexpr int kSocketAborted = 10053;      // connection aborted here
inline constexpr int kSocketReset = 10054;        // reset by the peer
inline constexpr int kSocketNotConnected = 10057;
inline constexpr int kSocketShutdown = 10058;     // the peer closed its side
inline constexpr int kSocketTimedOut = 10060;
inline constexpr int kSocketRefused = 10061;
inline constexpr int kSocketOtherError = 10050;   // any other failure

// True for the errors after which a connection is gone (10053, 10054,
// 10057, 10058).
bool IsConnectionError(int error);

// An IPv4 address in network byte order from a dotted text; false for a
// text that is no such address.
bool ParseIPv4(const std::string& text, uint32_t* address);
// The first IPv4 address of a host name (getaddrinfo, stream, TCP); false
// when the name does not resolve.
bool ResolveIPv4(const std::string& host, int port, uint32_t* address);

// A new IPv4 TCP socket, -1 on failure.
int SocketCreate();
// Address reuse, receive buffer (bytes), no delay, then the receive and
// send time-outs (milliseconds): false when the last option fails.
bool SocketConfigure(int socket, int receiveBuffer, int timeoutMs);
// Connects to address:port (network-order address), bounded by timeoutMs.
// True, or false with *error.
bool SocketConnect(int socket, uint32_t address, int port, int timeoutMs, int* error);
// Sends all count bytes: count, or 0 with *error (a short send counts as
// a failure).
size_t SocketSend(int socket, const void* data, size_t count, int* error);
// One receive of up to size bytes: the count (at least 1), or 0 with
// *error (kSocketShutdown when the peer closed, kSocketTimedOut after the
// receive time-out).
size_t SocketRecv(int socket, void* buffer, size_t size, int* error);
// Bytes waiting to be read: the count, or -1 with *error. A peer that
// closed its side with nothing left to read gives kSocketShutdown.
int64_t SocketPending(int socket, int* error);
// Closes the socket (a negative value is ignored).
void SocketClose(int socket);

}  // namespace kst

#endif
