// The cache file of a road network beside its map: the network is loaded
// as a host opens one (a damaged cache is dropped and the network built
// from the map again), then every node, edge, point and ban is read.
#include <cstdint>
#include <memory>
#include <string>

#include "kst_fuzz_common.h"
#include "network/kst_net.h"
#include "network/net_writer.h"

namespace {
std::u16string mapName;

// The network's map, written once beside the inputs.
void Prepare() {
  const std::string map = kst::test::WriteNetworkMap(kst::fuzz::Folder(), "net.sit",
                                                     kst::test::GridNetwork(4, 3, 100, 7, 0.3, 0.3));
  kst::fuzz::Keep("net.sit");
  kst::fuzz::Keep("net.rsc");
  mapName = kst::fuzz::Wide(map);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (mapName.empty()) Prepare();
  kst::fuzz::WriteInput(data, size, "net.sit.wmn");
  {
    auto net = std::make_unique<kst::TNet>();
    OPENNETPARM parm{0, 0};
    if (net->Load(mapName.c_str(), &parm)) {
      double sum = 0;
      for (int n = 0; n < net->NodeCount(); ++n) {
        const kst::NETNODE* node = net->Node(n);
        for (int k = 0; k < node->OutCount && k < 64; ++k) sum += node->OutEdges[k];
      }
      for (int e = 0; e < net->EdgeCount(); ++e) {
        const kst::NETEDGE* edge = net->Edge(e);
        for (int p = 0; p < edge->PointCount && p < 1000; ++p) sum += edge->Points[p].X;
        for (int b = 0; b < edge->BanCount; ++b) sum += edge->Bans[b];
      }
      for (int t = 0; t < net->GetParentRoadTypeCount(); ++t) sum += net->RoadTypes()[t];
      volatile double keep = sum;
      (void)keep;
    }
  }
  kst::fuzz::Clean();
  return 0;
}
