// Shared parts of the road-network tests: a scratch folder with messages
// off, the small square network, and networks opened from written maps.
#ifndef KST_TESTS_NETWORK_NET_FIXTURE_H
#define KST_TESTS_NETWORK_NET_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/test_paths.h"
#include "foundation/kst_messages.h"
#include "network/kst_net.h"
#include "network/net_writer.h"
#include "platform/kst_text.h"

namespace kst::test {

class NetTest : public ::testing::Test {
 protected:
  void SetUp() override { oldMessages_ = SetMessageEnable(0); }
  void TearDown() override { SetMessageEnable(oldMessages_); }
  std::string Write(const NetworkLayout& layout, const std::string& name = "net.sit") {
    const std::string file = WriteNetworkMap(dir_.path(), name, layout);
    EXPECT_FALSE(file.empty()) << name;
    return file;
  }
  static std::unique_ptr<TNet> Load(const std::string& file, HMAP parent = 0) {
    auto net = std::make_unique<TNet>();
    OPENNETPARM parm{0, parent};
    const std::u16string name = Utf8ToUtf16(file);
    if (!net->Load(name.c_str(), &parm)) return nullptr;
    return net;
  }
  ScratchDir dir_{"network"};
  int oldMessages_ = 0;
};

// Four nodes on a 100 m square (1 at the origin, 2 east, 3 north-east, 4
// north) and edges 10 (1-2 two-way, 90 km/h), 11 (2->3 one-way, cost 4),
// 12 (3-4 two-way, U-turns banned at both ends), 13 (4-1 two-way, turning
// into 10 banned at its end), 14 (no second node: skipped), 15 (2-4
// two-way diagonal with an inner point, backward cost 7).
inline NetworkLayout SquareNetwork() {
  NetworkLayout s;
  s.nodes = {{1, {0, 0}, {10, 13}, 0}, {2, {100, 0}, {10, 11, 15}, 0}, {3, {100, 100}, {12}, 0},
             {4, {0, 100}, {12, 13, 15}, 0}};
  NetEdgeLayout e;
  e.key = 10, e.first = 1, e.second = 2, e.speed = 90, e.type = 1;
  s.edges.push_back(e);
  e = {};
  e.key = 11, e.twoWay = false, e.first = 2, e.second = 3, e.cost = 4, e.type = 2;
  s.edges.push_back(e);
  e = {};
  e.key = 12, e.first = 3, e.second = 4, e.uturn = 3, e.type = 2;
  s.edges.push_back(e);
  e = {};
  e.key = 13, e.first = 4, e.second = 1, e.bans = {10}, e.type = 3;
  s.edges.push_back(e);
  e = {};
  e.key = 14, e.first = 1, e.type = 1;
  e.points = {{0, 0}, {50, 50}};
  s.edges.push_back(e);
  e = {};
  e.key = 15, e.first = 2, e.second = 4, e.backCost = 7, e.type = 1;
  e.points = {{100, 0}, {60, 40}, {0, 100}};
  s.edges.push_back(e);
  return s;
}

}  // namespace kst::test

#endif
