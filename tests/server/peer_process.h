// The test map server as a child process: started with its options, told
// what to do through its standard input, stopped or killed at will.
#ifndef KST_TESTS_SERVER_PEER_PROCESS_H
#define KST_TESTS_SERVER_PEER_PROCESS_H

#include <sys/types.h>

#include <string>
#include <vector>

namespace kst::test {

class PeerProcess {
 public:
  // Starts the server (kst_server_peer) with the options; Port() is 0 when
  // it did not start.
  explicit PeerProcess(const std::vector<std::string>& options = {});
  ~PeerProcess();
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  int Port() const { return port_; }
  // Sends one command line and gives the answering line ("" when the
  // server is gone).
  std::string Command(const std::string& line);
  // The value of a counter of "stats" (-1 when missing).
  int Stat(const std::string& name);
  // Ends the process at once (SIGKILL) and reaps it.
  void Kill();
  // A server path for this peer: "HOST#127.0.0.1#port#ALIAS#name".
  std::string Path(const std::string& name = "map") const;

 private:
  pid_t pid_ = -1;
  int in_ = -1;   // the server's standard input
  int out_ = -1;  // its standard output
  int port_ = 0;
  std::string ReadLine();
};

// The password key of the test user and its name.
inline constexpr const char* kPeerUser = "surveyor";
inline constexpr const char* kPeerKey = "0A1B2C3D4E5F60718293A4B5C6D7E8F9";

// The system login's user: the tests set NTLMUSER and NTLM_USER_FILE (the
// NTLM mechanism's settings) for themselves and the test server, so the
// login does not depend on the machine's user.
inline constexpr const char* kNtlmUser = "kstuser";
inline constexpr const char* kNtlmPassword = "Velmoran-secret-7";
// Writes an NTLM user file with the user and a password: its path.
std::string WriteNtlmUsers(const std::string& name, const std::string& password);

}  // namespace kst::test

#endif
