// The test server's store of data sets: files kept in memory by sheet and
// file code (loaded from real files), served by the data requests (open,
// read, write, the change poll, sheets, classifier files, projects and the
// server state), with writes applied to the store's copy.
#ifndef KST_TESTS_SERVER_PEER_STORE_H
#define KST_TESTS_SERVER_PEER_STORE_H

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace peer {

// A fault the control asked for, taken from the server's queue.
struct FaultNote {
  std::string kind;
  int a = 0, b = 0;
};
using FaultTaker = bool (*)(FaultNote* fault);

void SetFaultTaker(FaultTaker taker);
// A control verb of the store: true when it was one, with its answer line.
bool StoreControl(const std::string& verb, std::istringstream& words, std::string* answer);
// True when the store answers this request (record of length bytes).
bool StoreWants(int32_t command, const uint8_t* record, size_t length);
// Answers the request; the session key when the connection holds one.
// False when the connection is to end.
bool StoreServe(int fd, const uint8_t* record, size_t length, const uint8_t* key);
// Forgets every handle of the store (a restarted server).
void StoreForget();
// How the server enciphers the bulk data it sends on a connection that
// holds a session key: its own choice, whatever the request says ('!' in
// pieces of 4096 bytes, ' ' as one run, 0 not at all).
void SetReplyCoding(int coding);
int ReplyCoding();

}  // namespace peer

#endif
