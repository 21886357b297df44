/*
 * Wraps POSIX IPv4 stream sockets in free functions on a plain descriptor, which the caller owns
 * until it hands it to SocketClose. ParseIPv4 or ResolveIPv4 gives the network-order address that
 * SocketConnect takes, together with a socket from SocketCreate; sends and receives follow. System
 * failures go through ErrorOf into the kSocket numbers, and IsConnectionError picks out those that
 * mean a lost connection. No state is kept here between calls.
 */
#include "platform/kst_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kst {
namespace {

// EAGAIN counts as a time-out because that is how a blocking socket reports that SO_RCVTIMEO or
// SO_SNDTIMEO ran out. EPIPE becomes a reset and EBADF not connected, so IsConnectionError is true
// for both.
int ErrorOf(int code) {
  switch (code) {
    case ENETUNREACH: return kSocketNetUnreachable;
    case ECONNABORTED: return kSocketAborted;
    case ECONNRESET: return kSocketReset;
    case EPIPE: return kSocketReset;
    case ENOTCONN: return kSocketNotConnected;
    case EBADF: return kSocketNotConnected;
    case ESHUTDOWN: return kSocketShutdown;
    case EAGAIN: return kSocketTimedOut;
    case ETIMEDOUT: return kSocketTimedOut;
    case ECONNREFUSED: return kSocketRefused;
    default: return kSocketOtherError;
  }
}

void SetError(int* error, int value) {
  if (error) *error = value;
}

}  // namespace

// Time-outs, refusals and kSocketOtherError are left out, so they do not count as a lost
// connection.
bool IsConnectionError(int error) {
  return error == kSocketAborted || error == kSocketReset || error == kSocketNotConnected ||
         error == kSocketShutdown;
}

bool ParseIPv4(const std::string& text, uint32_t* address) {
  in_addr parsed{};
  if (text.empty() || inet_pton(AF_INET, text.c_str(), &parsed) != 1) return false;
  *address = parsed.s_addr;
  return true;
}

bool ResolveIPv4(const std::string& host, int port, uint32_t* address) {
  if (host.empty()) return false;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found) return false;
  bool ok = false;
  // The hints already ask for IPv4 only; the first usable entry wins and the rest of the list is
  // ignored.
  for (addrinfo* item = found; item; item = item->ai_next) {
    if (item->ai_family == AF_INET && item->ai_addr) {
      *address = reinterpret_cast<const sockaddr_in*>(item->ai_addr)->sin_addr.s_addr;
      ok = true;
      break;
    }
  }
  freeaddrinfo(found);
  return ok;
}

int SocketCreate() { return socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP); }

bool SocketConfigure(int socket, int receiveBuffer, int timeoutMs) {
  int on = 1;
  setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // Whole seconds and the rest in microseconds: 2500 ms gives 2 s and 500000 us. A zero timeval
  // means no limit to the system.
  timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  // Sends (and so the connect) are bounded as receives are: no call waits
  // without end on a peer that stopped reading.
  setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  return setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) == 0;
}

bool SocketConnect(int socket, uint32_t address, int port, int timeoutMs, int* error) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  to.sin_addr.s_addr = address;
  // The socket is non-blocking only during the connect, so that poll can bound the wait; the saved
  // flags are put back below, since SocketSend and SocketRecv rely on blocking calls.
  const int flags = fcntl(socket, F_GETFL, 0);
  if (flags < 0 || fcntl(socket, F_SETFL, flags | O_NONBLOCK) < 0) return SetError(error, ErrorOf(errno)), false;
  int result = connect(socket, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  // The error is saved at once, because the later fcntl call may overwrite errno.
  int code = result == 0 ? 0 : errno;
  if (result != 0 && code == EINPROGRESS) {
    pollfd wait{socket, POLLOUT, 0};
    int ready;
    do ready = poll(&wait, 1, timeoutMs);
    while (ready < 0 && errno == EINTR);
    if (ready == 0) {
      code = ETIMEDOUT;
    } else if (ready < 0) {
      code = errno;
    } else {
      // A writable socket only means that the attempt has ended. SO_ERROR tells how: 0 when
      // connected, else the reason, such as ECONNREFUSED.
      socklen_t size = sizeof code;
      if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &code, &size) != 0) code = errno;
    }
  }
  fcntl(socket, F_SETFL, flags);
  if (code != 0) return SetError(error, ErrorOf(code)), false;
  SetError(error, 0);
  return true;
}

size_t SocketSend(int socket, const void* data, size_t count, int* error) {
  const char* at = static_cast<const char*>(data);
  size_t done = 0;
  while (done < count) {
    // The kernel may take fewer bytes than offered, so the loop goes on from done. MSG_NOSIGNAL
    // turns the SIGPIPE of a closed peer into EPIPE.
    ssize_t sent = send(socket, at + done, count - done, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) {
      SetError(error, sent < 0 ? ErrorOf(errno) : kSocketOtherError);
      return 0;
    }
    done += static_cast<size_t>(sent);
  }
  SetError(error, 0);
  return count;
}

size_t SocketRecv(int socket, void* buffer, size_t size, int* error) {
  for (;;) {
    ssize_t got = recv(socket, buffer, size, 0);
    if (got > 0) {
      SetError(error, 0);
      return static_cast<size_t>(got);
    }
    if (got < 0 && errno == EINTR) continue;
    SetError(error, got == 0 ? kSocketShutdown : ErrorOf(errno));
    return 0;
  }
}

int64_t SocketPending(int socket, int* error) {
  int count = 0;
  if (ioctl(socket, FIONREAD, &count) != 0) {
    SetError(error, ErrorOf(errno));
    return -1;
  }
  if (count == 0) {
    // Nothing waiting: a readable socket then means the peer closed it.
    pollfd probe{socket, POLLIN, 0};
    if (poll(&probe, 1, 0) > 0) {
      if (probe.revents & (POLLERR | POLLHUP)) {
        int code = 0;
        socklen_t size = sizeof code;
        getsockopt(socket, SOL_SOCKET, SO_ERROR, &code, &size);
        SetError(error, code ? ErrorOf(code) : kSocketShutdown);
        return -1;
      }
      char byte;
      // MSG_PEEK leaves the byte for the next SocketRecv. A result of 0 is the peer's orderly
      // close; a byte that arrived since FIONREAD is reported as a count of 1.
      ssize_t peek = recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
      if (peek == 0) return SetError(error, kSocketShutdown), -1;
      if (peek < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return SetError(error, ErrorOf(errno)), -1;
      if (peek > 0) count = 1;
    }
  }
  SetError(error, 0);
  return count;
}

void SocketClose(int socket) {
  if (socket >= 0) close(socket);
}

}  // namespace kst
