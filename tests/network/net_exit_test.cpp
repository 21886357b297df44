// Networks a host leaves open at exit: the library's exit closes them while
// the document list and the map storages still stand, and leaves the
// host's own documents as they are.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "kstmap.h"
#include "network/kst_netlist.h"
#include "network/net_fixture.h"
#include "vectormap/kst_transaction.h"

namespace kst::test {
namespace {

// Set in the child only: what it left open.
bool gChild = false;
HMAP gHost = 0, gNetMap = 0;
HNET gNet = 0;

// Runs after every exit handler (the library's exit and the static
// destructors of the process lists) and before the process ends.
__attribute__((destructor)) void JudgeTheExit() {
  if (!gChild) return;
  const bool networkClosed = mapIsMapHandleCorrect(gNetMap) == 0 && ProcessNetList().ItemByNet(
                                                                          reinterpret_cast<TNet*>(gNet)) == 0;
  const bool hostKept = mapIsMapHandleCorrect(gHost) != 0;
  _exit(networkClosed ? (hostKept ? 0 : 8) : 7);
}

TACHEAD ReadLogHead(const std::string& map) {
  const size_t slash = map.rfind('/');
  TACHEAD head{};
  std::ifstream file(map.substr(0, slash) + "/LOG/" + map.substr(slash + 1) + ".TAC", std::ios::binary);
  file.read(reinterpret_cast<char*>(&head), sizeof head);
  return head;
}

TEST(NetExit, ANetworkLeftOpenIsClosedAtExitAfterTheDocumentsStay) {
  ScratchDir dir("network_exit");
  const int oldMessages = SetMessageEnable(0);
  const std::string network = WriteNetworkMap(dir.path(), "net.sit", SquareNetwork());
  const std::string host = WriteNetworkMap(dir.path(), "host.sit", SquareNetwork());
  ASSERT_FALSE(network.empty() || host.empty());
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::u16string hostName = Utf8ToUtf16(host), netName = Utf8ToUtf16(network);
    gHost = mapOpenDataUn(hostName.c_str(), 0);
    OPENNETPARM parm{0, gHost};
    gNet = onOpenNet(netName.c_str(), &parm);
    // A second opener: the exit closes the network whatever its count.
    if (!gHost || !gNet || onOpenNet(netName.c_str(), &parm) != gNet) _exit(5);
    gNetMap = onGetHMAP(gNet);
    if (!mapIsMapHandleCorrect(gNetMap) || ReadLogHead(network).Writers != 1) _exit(6);
    gChild = true;
    std::exit(0);  // nothing closed
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // 5, 6: the child could not open; 7: the network was left open; 8: the
  // host's document was closed.
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The network map's transaction log was closed: no writer is left, and
  // the next opener does not find the map left abnormally.
  const TACHEAD head = ReadLogHead(network);
  EXPECT_EQ(std::memcmp(head.Ident, "TAK", 4), 0);
  EXPECT_EQ(head.Writers, 0);
  SetMessageEnable(oldMessages);
}

}  // namespace
}  // namespace kst::test
