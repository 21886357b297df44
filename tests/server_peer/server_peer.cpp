// A map server for the tests, run as its own process: it speaks the wire
// protocol from its description (framed records, the password login with
// its proof, the system login's token rounds, the short login, data sets
// by handle, bulk reads with the coding marks) with its own coder, and
// injects faults on request.
//
//   kst_server_peer [--user NAME:KEY]... [--build N] [--version N]
//                   [--record FILE] [--system-name NAME] [--port N]
//                   [--ntlm-users FILE]
//
// The system login is checked by a GSSAPI NTLM acceptor against the users
// of the NTLM user file (--ntlm-users, else NTLM_USER_FILE); its reply
// names the proven user, or NAME when --system-name is given.
//
// It listens on 127.0.0.1 at a free port and prints "PORT n". Commands on
// standard input, each answered by a line ("OK", or the facts asked for):
//   fault KIND [N] [A B]  the next N data replies (open 101, read 112) get
//                         KIND: busy (A seconds, B percent), unknown
//                         (status 60050), magic, short, drop, silence,
//                         oversize, length (length word 40000), kill
//                         (the process ends mid-request), status (A),
//                         command (another command echoed), cut (the
//                         first A bytes, then the connection ends),
//                         cutbulk (replies with bulk data: the head and
//                         A bytes of data, then the connection ends)
//   restart               forgets every data handle and drops every
//                         connection, as a restarted server
//   dropall               drops every connection
//   refuse-prelogin 0|1   the pre-login answer refuses new users
//   stats                 "STATS logins=.. refused=.. system=.. short=..
//                         requests=.. connections=.. opens=.. handleuse=.."
//   session IDENT         "KEY <hex>" of a session, "KEY none"
//   coding 4k|run|plain   how bulk data of reads is enciphered from now on
//                         on connections with a session key (by default
//                         in pieces above build 0x60400, else as one run)
//   quit
// and the verbs of the store of data sets (peer_store.cpp).
// Standard input closing ends the process too.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "peer_coder.h"
#include "peer_files.h"
#include "peer_gss.h"
#include "peer_store.h"

namespace {

constexpr uint32_t kIdent = 0x7F7F7F7F;
constexpr uint8_t kLoginMask = 0xA5;
constexpr uint32_t kShortConstant = 0x3C6EF372u;
constexpr uint8_t kSystemKey[32] = {0x91, 0x2E, 0x7B, 0xD4, 0x05, 0xC8, 0x63, 0x1A, 0xBF, 0x46, 0xE9,
                                    0x70, 0x2C, 0x8D, 0x17, 0xF3, 0x58, 0xA1, 0x0E, 0x9C, 0x34, 0xDB,
                                    0x66, 0x82, 0x4F, 0xB5, 0x1D, 0xE0, 0x79, 0x23, 0xCA, 0x6E};

struct Rec {
  uint8_t b[292];
  uint32_t W(int off) const {
    uint32_t v;
    std::memcpy(&v, b + off, 4);
    return v;
  }
  void Set(int off, uint32_t v) { std::memcpy(b + off, &v, 4); }
};

struct Fault {
  std::string kind;
  int a = 0, b = 0;
};

struct Session {
  std::string user;
  uint8_t key[32];
  bool system = false;
};

struct Server {
  std::mutex lock;
  std::map<std::string, std::string> users;  // name (upper case) -> password key
  std::map<int32_t, Session> sessions;
  std::set<std::string> proofs;  // proof values seen
  std::map<int32_t, std::string> handles;
  int32_t nextHandle = 100;
  std::deque<Fault> faults;
  std::set<int> connections;
  bool refusePreLogin = false;
  int32_t build = 0x60500;
  int32_t version = 0x20000;
  std::string systemName;  // user name a system login reports
  std::FILE* record = nullptr;
  std::mt19937 random{std::random_device{}()};
  int logins = 0, refused = 0, systemLogins = 0, shortLogins = 0, requests = 0, opens = 0, accepted = 0;
  int handleUses = 0;  // 501 raises, 502 lowers (no reply)
};

Server gServer;

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

void LoginKey(const std::string& password, uint8_t key[32]) {
  std::string digits = password.substr(0, 32);
  digits.resize(32, '0');
  auto value = [](char c) {
    const uint8_t u = static_cast<uint8_t>(c);
    return static_cast<uint8_t>(u <= 0x40 ? u - 48 : u - 55);
  };
  for (int i = 0; i < 16; ++i) {
    key[i] = static_cast<uint8_t>((value(digits[2 * i]) << 4) | value(digits[2 * i + 1]));
    key[16 + i] = static_cast<uint8_t>(key[i] ^ kLoginMask);
  }
}

void Answer(uint32_t challenge, int32_t session, int32_t* number, int32_t* answer, uint32_t tick) {
  const uint32_t s = static_cast<uint32_t>(session);
  const uint32_t n = (s & 1) ? (tick & 0xFFFFu) : (tick >> 16);
  uint32_t x = challenge ^ kShortConstant ^ (s * 0x9E3779B1u);
  const uint32_t r = (s % 31) + 1;
  x = (x << r) | (x >> (32 - r));
  *number = static_cast<int32_t>(n);
  *answer = static_cast<int32_t>(x + n * 0x85EBCA6Bu);
}

// Receives exactly n bytes, recording them; false when the connection ends.
bool RecvAll(int fd, void* buffer, size_t n) {
  uint8_t* at = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  while (done < n) {
    ssize_t got = recv(fd, at + done, n - done, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    {
      std::lock_guard<std::mutex> hold(gServer.lock);
      if (gServer.record) {
        std::fwrite(at + done, 1, static_cast<size_t>(got), gServer.record);
        std::fflush(gServer.record);
      }
    }
    done += static_cast<size_t>(got);
  }
  return true;
}

bool SendAll(int fd, const void* data, size_t n) {
  const uint8_t* at = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (done < n) {
    ssize_t sent = send(fd, at + done, n - done, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    done += static_cast<size_t>(sent);
  }
  return true;
}

void Head(Rec& r, uint32_t length, int32_t command) {
  std::memset(r.b, 0, sizeof r.b);
  r.Set(0, kIdent);
  r.Set(4, length);
  r.Set(8, static_cast<uint32_t>(command));
}

bool TakeFault(Fault* fault) {
  std::lock_guard<std::mutex> hold(gServer.lock);
  if (gServer.faults.empty()) return false;
  *fault = gServer.faults.front();
  gServer.faults.pop_front();
  return true;
}

// Sends a data reply of `size` bytes unless a fault says otherwise: false
// when the connection is to end.
bool DataReply(int fd, Rec& reply, const uint8_t* whole, size_t size, bool* sent) {
  *sent = false;
  Fault fault;
  if (!TakeFault(&fault)) return true;
  if (fault.kind == "busy") {
    reply.Set(12, 60013);
    reply.Set(24, static_cast<uint32_t>(fault.a));
    reply.Set(28, static_cast<uint32_t>(fault.b));
  } else if (fault.kind == "unknown") {
    reply.Set(12, 60050);
  } else if (fault.kind == "status") {
    reply.Set(12, static_cast<uint32_t>(fault.a));
  } else if (fault.kind == "magic") {
    std::vector<uint8_t> copy(whole, whole + size);
    copy[0] = 0x11;
    *sent = true;
    return SendAll(fd, copy.data(), copy.size());
  } else if (fault.kind == "short") {
    *sent = true;
    return SendAll(fd, whole, 20);
  } else if (fault.kind == "drop") {
    return false;
  } else if (fault.kind == "silence") {
    *sent = true;
    uint8_t byte;
    while (recv(fd, &byte, 1, 0) > 0) {
    }
    return false;
  } else if (fault.kind == "cut") {
    // The first A bytes of the reply, then the connection ends.
    SendAll(fd, whole, std::min<size_t>(static_cast<size_t>(fault.a), size));
    return false;
  } else if (fault.kind == "command") {
    reply.Set(8, 999);
    std::vector<uint8_t> copy(whole, whole + size);
    std::memcpy(copy.data(), reply.b, 32);
    *sent = true;
    return SendAll(fd, copy.data(), copy.size());
  } else if (fault.kind == "length") {
    reply.Set(4, 40000);
  } else if (fault.kind == "oversize") {
    reply.Set(40, 0x7FFFFFF0u);
  } else if (fault.kind == "kill") {
    _exit(3);
  }
  if (fault.kind == "busy" || fault.kind == "unknown" || fault.kind == "status") {
    *sent = true;
    return SendAll(fd, reply.b, size < 292 ? size : 292) && (size <= 292 || [&] {
             std::vector<uint8_t> rest(size - 292, 0);
             return SendAll(fd, rest.data(), rest.size());
           }());
  }
  if (fault.kind == "oversize") {
    *sent = true;
    return SendAll(fd, reply.b, 44);  // and no bulk at all
  }
  return true;
}

// The bytes of every data set: byte k is (k * 7 + k / 251) mod 256, made
// once up to the furthest byte asked for (at most kImageSize).
constexpr uint32_t kImageSize = 160u << 20;
std::mutex gImageLock;
uint8_t* gImage = nullptr;
uint32_t gImageFilled = 0;

const uint8_t* DataImage(uint32_t offset, uint32_t count) {
  std::lock_guard<std::mutex> hold(gImageLock);
  if (!gImage) gImage = new uint8_t[kImageSize];
  const uint64_t end = std::min<uint64_t>(uint64_t(offset) + count, kImageSize);
  for (; gImageFilled < end; ++gImageFilled) gImage[gImageFilled] = static_cast<uint8_t>(gImageFilled * 7 + gImageFilled / 251);
  return offset + uint64_t(count) <= kImageSize ? gImage + offset : nullptr;
}

void Serve(int fd) {
  int32_t session = 0;
  bool logged = false;
  Session keys{};
  bool haveKey = false;
  for (;;) {
    Rec in{};
    if (!RecvAll(fd, in.b, 32)) break;
    if (in.W(0) != kIdent) break;
    const uint32_t length = in.W(4) & 0x7FFF;
    if (length < 32) break;
    if (length > 32 && !RecvAll(fd, in.b + 32, std::min<uint32_t>(length, 292) - 32)) break;
    std::vector<uint8_t> full(in.b, in.b + std::min<uint32_t>(length, 292));
    if (length > 292) {
      full.resize(length);
      if (!RecvAll(fd, full.data() + 292, length - 292)) break;
    }
    const int32_t command = static_cast<int32_t>(in.W(8));
    if (command == 10) break;
    if (command == 11) {
      Rec out;
      Head(out, 32, 11);
      std::lock_guard<std::mutex> hold(gServer.lock);
      out.Set(28, gServer.refusePreLogin ? 0 : 1);
      if (!SendAll(fd, out.b, 32)) break;
      continue;
    }
    if (command == 1) {
      char name[33] = {};
      std::memcpy(name, in.b + 32, 32);
      const int32_t asked = static_cast<int32_t>(in.W(24));
      Rec out;
      Head(out, 292, 1);
      std::unique_lock<std::mutex> hold(gServer.lock);
      ++gServer.logins;
      int status = 0;
      auto user = gServer.users.find(Upper(name));
      uint8_t key[32];
      peer::Coder coder;
      if (user == gServer.users.end()) {
        status = 60010;
      } else {
        LoginKey(user->second, key);
        coder.Key(key, 2);
        uint8_t once[16], twice[16];
        std::memcpy(once, in.b + 64, 16);
        std::memcpy(twice, in.b + 80, 16);
        coder.Decode(once, 16);
        coder.Decode(twice, 16);
        coder.Decode(twice, 16);
        const std::string proof(reinterpret_cast<char*>(once), 16);
        if (std::memcmp(once, twice, 16) != 0 || in.W(28) != 4) status = 60010;
        else if (!gServer.proofs.insert(proof).second) status = 60009;  // a replayed login
      }
      int32_t ident = asked;
      if (status == 0) {
        if (asked == 0) {
          do ident = static_cast<int32_t>(gServer.random() & 0x7FFFFFFF);
          while (ident == 0 || gServer.sessions.count(ident));
          Session s;
          s.user = Upper(name);
          for (uint8_t& k : s.key) k = static_cast<uint8_t>(gServer.random());
          s.key[0] |= 1;
          gServer.sessions[ident] = s;
        } else if (!gServer.sessions.count(asked) || gServer.sessions[asked].user != Upper(name)) {
          status = 60010;
        }
      }
      if (status != 0) {
        ++gServer.refused;
        out.Set(12, static_cast<uint32_t>(status));
        hold.unlock();
        if (!SendAll(fd, out.b, 292)) break;
        continue;
      }
      keys = gServer.sessions[ident];
      haveKey = true;
      session = ident;
      logged = true;
      out.Set(16, static_cast<uint32_t>(gServer.build));
      out.Set(20, 3);
      out.Set(24, static_cast<uint32_t>(ident));
      out.Set(28, static_cast<uint32_t>(gServer.version));
      std::memcpy(out.b + 32, name, 32);
      std::memcpy(out.b + 64, keys.key, 32);
      coder.Encode(out.b + 64, 32);
      hold.unlock();
      if (!SendAll(fd, out.b, 292)) break;
      continue;
    }
    if (command == 50) {
      Rec out;
      Head(out, 32, 50);
      out.Set(28, 50);
      if (!SendAll(fd, out.b, 32)) break;
      // Token rounds, each frame a length and a token, until the
      // acceptor has proven the user or refused.
      auto frame = [&](std::vector<uint8_t>& token) {
        uint32_t n = 0;
        if (!RecvAll(fd, &n, 4) || n > 65536) return false;
        token.resize(n);
        return n == 0 || RecvAll(fd, token.data(), n);
      };
      peer::Acceptor acceptor;
      bool ok = false, ended = false;
      for (int round = 0; round < 100 && !ended; ++round) {
        std::vector<uint8_t> token, answer;
        if (!frame(token)) break;
        const int step = acceptor.Step(token, &answer);
        if (!answer.empty()) {
          const uint32_t n = static_cast<uint32_t>(answer.size());
          if (!SendAll(fd, &n, 4) || !SendAll(fd, answer.data(), n)) break;
        }
        ok = step == 0;
        ended = step <= 0;
      }
      const uint32_t word = 0;
      if (!SendAll(fd, &word, 4)) break;
      Rec reply;
      Head(reply, 292, 1);
      std::unique_lock<std::mutex> hold(gServer.lock);
      ++gServer.systemLogins;
      if (!ok) {
        ++gServer.refused;
        reply.Set(12, 60010);
      } else {
        int32_t ident;
        do ident = static_cast<int32_t>(gServer.random() & 0x7FFFFFFF);
        while (ident == 0 || gServer.sessions.count(ident));
        Session s;
        s.user = gServer.systemName.empty() ? acceptor.user() : gServer.systemName;
        s.system = true;
        for (uint8_t& k : s.key) k = static_cast<uint8_t>(gServer.random());
        s.key[0] |= 1;
        gServer.sessions[ident] = s;
        keys = s;
        haveKey = true;
        session = ident;
        logged = true;
        reply.Set(16, static_cast<uint32_t>(gServer.build));
        reply.Set(20, 1);
        reply.Set(24, static_cast<uint32_t>(ident));
        reply.Set(28, static_cast<uint32_t>(gServer.version));
        std::memcpy(reply.b + 32, s.user.data(), std::min<size_t>(s.user.size(), 31));
        std::memcpy(reply.b + 64, s.key, 32);
        peer::Coder coder;
        coder.Key(kSystemKey, 2);
        coder.Encode(reply.b + 64, 32);
      }
      hold.unlock();
      if (!SendAll(fd, reply.b, 292)) break;
      continue;
    }
    if (command == 54) {
      const int32_t asked = static_cast<int32_t>(in.W(24));
      const uint32_t tick = in.W(20);
      Rec out;
      Head(out, 32, 54);
      uint32_t challenge;
      bool known;
      {
        std::lock_guard<std::mutex> hold(gServer.lock);
        known = gServer.sessions.count(asked) && gServer.sessions[asked].system;
        challenge = static_cast<uint32_t>(gServer.random() & 0x7FFFFFFF);
      }
      out.Set(28, known ? challenge : 0xFFFFFFFFu);
      if (!SendAll(fd, out.b, 32)) break;
      if (!known) continue;
      Rec back{};
      if (!RecvAll(fd, back.b, 32)) break;
      int32_t number, answer;
      Answer(challenge, asked, &number, &answer, tick);
      Rec reply;
      Head(reply, 292, 54);
      std::lock_guard<std::mutex> hold(gServer.lock);
      ++gServer.shortLogins;
      if (static_cast<int32_t>(back.W(20)) == number && static_cast<int32_t>(back.W(28)) == answer) {
        keys = gServer.sessions[asked];
        haveKey = true;
        session = asked;
        logged = true;
        reply.Set(16, static_cast<uint32_t>(gServer.build));
        reply.Set(28, 50);
        std::memcpy(reply.b + 32, keys.user.data(), std::min<size_t>(keys.user.size(), 31));
      } else {
        ++gServer.refused;
        reply.Set(12, 60010);
      }
      if (!SendAll(fd, reply.b, 292)) break;
      continue;
    }
    if (command == 501 || command == 502) {
      std::lock_guard<std::mutex> hold(gServer.lock);
      gServer.handleUses += command == 501 ? 1 : -1;
      continue;
    }
    if (command == 102 || command == 602) {
      std::lock_guard<std::mutex> hold(gServer.lock);
      gServer.handles.erase(static_cast<int32_t>(in.W(16)));
      continue;
    }
    if (!logged) break;  // nothing is served before a login
    if (peer::FilesWants(command)) {
      {
        std::lock_guard<std::mutex> hold(gServer.lock);
        ++gServer.requests;
      }
      if (!peer::FilesServe(fd, full.data(), full.size(), haveKey ? keys.key : nullptr)) break;
      continue;
    }
    if (peer::StoreWants(command, full.data(), full.size())) {
      {
        std::lock_guard<std::mutex> hold(gServer.lock);
        ++gServer.requests;
      }
      if (!peer::StoreServe(fd, full.data(), full.size(), haveKey ? keys.key : nullptr)) break;
      continue;
    }
    if (command == 101) {
      std::vector<uint8_t> whole(880, 0);
      Rec out;
      Head(out, 880, 101);
      char name[261] = {};
      std::memcpy(name, in.b + 32, 260);
      {
        std::lock_guard<std::mutex> hold(gServer.lock);
        ++gServer.requests;
        ++gServer.opens;
        if (std::strcmp(name, "ALIAS#missing") == 0) {
          out.Set(12, 60006);
        } else {
          const int32_t h = gServer.nextHandle++;
          gServer.handles[h] = name;
          out.Set(16, static_cast<uint32_t>(h));
          out.Set(28, 7);
        }
      }
      std::memcpy(whole.data(), out.b, 32);
      const uint32_t psp = 0x00505350;
      std::memcpy(whole.data() + 32, &psp, 4);
      bool sent;
      if (!DataReply(fd, out, whole.data(), whole.size(), &sent)) break;
      if (sent) continue;
      if (!SendAll(fd, whole.data(), whole.size())) break;
      continue;
    }
    if (command == 112) {
      const int32_t h = static_cast<int32_t>(in.W(16));
      const uint32_t offset = std::min<uint32_t>(in.W(36), kImageSize - 0x7FC00);
      const uint32_t count = std::min<uint32_t>(in.W(40), 0x7FC00);
      Rec out;
      Head(out, 44, 112);
      bool known;
      {
        std::lock_guard<std::mutex> hold(gServer.lock);
        ++gServer.requests;
        known = gServer.handles.count(h) != 0;
      }
      bool sent;
      if (!known) {
        out.Set(12, 60050);
        if (!SendAll(fd, out.b, 44)) break;
        continue;
      }
      // The server's own choice of coding, whatever the request's mark.
      const int coding = haveKey ? peer::ReplyCoding() : 0;
      out.Set(28, static_cast<uint32_t>(coding));
      out.Set(40, count);
      {
        // A reply cut inside its bulk data: the head, A bytes, the end.
        std::unique_lock<std::mutex> hold(gServer.lock);
        if (!gServer.faults.empty() && gServer.faults.front().kind == "cutbulk") {
          const uint32_t part = std::min<uint32_t>(static_cast<uint32_t>(gServer.faults.front().a), count);
          gServer.faults.pop_front();
          hold.unlock();
          SendAll(fd, out.b, 44);
          SendAll(fd, DataImage(offset, count), part);
          break;
        }
      }
      if (!DataReply(fd, out, out.b, 44, &sent)) break;
      if (sent) continue;
      const uint8_t* plain = DataImage(offset, count);
      if (coding) {
        std::vector<uint8_t> data(plain, plain + count);
        peer::Coder coder;
        coder.Key(keys.key, 1);
        if (coding == '!') coder.Encode4K(data.data(), data.size());
        else coder.Encode(data.data(), data.size());
        if (!SendAll(fd, out.b, 44) || !SendAll(fd, data.data(), data.size())) break;
      } else if (!SendAll(fd, out.b, 44) || !SendAll(fd, plain, count)) {
        break;
      }
      continue;
    }
    // Unknown commands: a header-only reply with a status.
    Rec out;
    Head(out, 32, command);
    out.Set(12, 60114);
    if (!SendAll(fd, out.b, 32)) break;
  }
  (void)session;
  {
    std::lock_guard<std::mutex> hold(gServer.lock);
    gServer.connections.erase(fd);
  }
  close(fd);
}

std::string Hex(const uint8_t* b, size_t n) {
  static const char* d = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += d[b[i] >> 4];
    s += d[b[i] & 15];
  }
  return s;
}

void DropAll() {
  std::lock_guard<std::mutex> hold(gServer.lock);
  for (int fd : gServer.connections) shutdown(fd, SHUT_RDWR);
}

void Control() {
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    if (verb == "fault") {
      Fault f;
      int n = 1;
      words >> f.kind >> n >> f.a >> f.b;
      std::lock_guard<std::mutex> hold(gServer.lock);
      for (int i = 0; i < n; ++i) gServer.faults.push_back(f);
      std::cout << "OK" << std::endl;
    } else if (verb == "restart") {
      {
        std::lock_guard<std::mutex> hold(gServer.lock);
        gServer.handles.clear();
      }
      peer::StoreForget();
      DropAll();
      std::cout << "OK" << std::endl;
    } else if (verb == "forget") {
      peer::StoreForget();
      std::lock_guard<std::mutex> hold(gServer.lock);
      gServer.handles.clear();
      std::cout << "OK" << std::endl;
    } else if (verb == "dropall") {
      DropAll();
      std::cout << "OK" << std::endl;
    } else if (verb == "refuse-prelogin") {
      int on = 0;
      words >> on;
      std::lock_guard<std::mutex> hold(gServer.lock);
      gServer.refusePreLogin = on != 0;
      std::cout << "OK" << std::endl;
    } else if (verb == "stats") {
      std::lock_guard<std::mutex> hold(gServer.lock);
      std::cout << "STATS logins=" << gServer.logins << " refused=" << gServer.refused
                << " system=" << gServer.systemLogins << " short=" << gServer.shortLogins
                << " requests=" << gServer.requests << " connections=" << gServer.connections.size()
                << " accepted=" << gServer.accepted << " opens=" << gServer.opens
                << " handleuse=" << gServer.handleUses << std::endl;
    } else if (verb == "session") {
      int32_t ident = 0;
      words >> ident;
      std::lock_guard<std::mutex> hold(gServer.lock);
      auto s = gServer.sessions.find(ident);
      std::cout << "KEY " << (s == gServer.sessions.end() ? std::string("none") : Hex(s->second.key, 32))
                << std::endl;
    } else if (verb == "quit") {
      break;
    } else if (std::string answer; peer::FilesControl(verb, words, &answer)) {
      std::cout << answer << std::endl;
    } else if (std::string answer; peer::StoreControl(verb, words, &answer)) {
      std::cout << answer << std::endl;
    } else {
      std::cout << "ERR" << std::endl;
    }
  }
  _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  std::string recordFile;
  int port = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i], value = argv[i + 1];
    if (option == "--user") {
      const size_t colon = value.find(':');
      gServer.users[Upper(value.substr(0, colon))] = value.substr(colon + 1);
    } else if (option == "--build") {
      gServer.build = static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 0));
    } else if (option == "--version") {
      gServer.version = static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 0));
    } else if (option == "--record") {
      recordFile = value;
    } else if (option == "--port") {
      port = std::atoi(value.c_str());
    } else if (option == "--system-name") {
      gServer.systemName = value;
    } else if (option == "--ntlm-users") {
      setenv("NTLM_USER_FILE", value.c_str(), 1);
    }
  }
  // Bulk data goes enciphered in pieces to servers' newer clients, as one
  // run to older ones; the control may change it ("coding").
  peer::SetReplyCoding(gServer.build > 0x60400 ? '!' : ' ');
  peer::SetFaultTaker([](peer::FaultNote* note) {
    Fault fault;
    if (!TakeFault(&fault)) return false;
    note->kind = fault.kind;
    note->a = fault.a;
    note->b = fault.b;
    return true;
  });
  if (!recordFile.empty()) gServer.record = std::fopen(recordFile.c_str(), "wb");
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int on = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  at.sin_port = htons(static_cast<uint16_t>(port));
  socklen_t size = sizeof at;
  if (bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || listen(listener, 64) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
    std::perror("listen");
    return 2;
  }
  std::cout << "PORT " << ntohs(at.sin_port) << std::endl;
  std::thread(Control).detach();
  for (;;) {
    const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    {
      std::lock_guard<std::mutex> hold(gServer.lock);
      gServer.connections.insert(fd);
      ++gServer.accepted;
    }
    std::thread(Serve, fd).detach();
  }
}
