// A WFS layer's feature answers, served by the HTTP peer of the process
// (kst_fuzz_http.h) while a host opens the layer, names its map and opens
// and walks that. The first byte chooses the version asked for (2.0.0,
// whose pages follow one another by their "next" links, or 1.1.0);
// "KSTPEER/" in the answers stands for the peer's address.
#include <cstdint>
#include <string>

#include "kst_fuzz_common.h"
#include "kst_fuzz_http.h"

// The client's entries, as the library binds them.
extern "C" {
int64_t wfsOpenWFS(const WCHAR* name);
void wfsCloseAll();
int32_t wfsGetRealName(const WCHAR* name, WCHAR* buffer, int32_t size);
}

namespace {

void Session(int version) {
  const std::string name = "WFS#url=" + kst::fuzz::PeerUrl() + "wfs&typenames=st:wells&version=" +
                           (version ? "1.1.0" : "2.0.0") + "&rsc=" + kst::fuzz::Folder() +
                           "/map.rsc&pointcode=31410000&linecode=62131000&areacode=71111110";
  const std::u16string wide = kst::fuzz::Wide(name);
  WCHAR map[1024] = {};
  if (wfsOpenWFS(wide.c_str()) && wfsGetRealName(wide.c_str(), map, sizeof map)) kst::fuzz::WalkData(map);
  // The features are fetched anew for the next input.
  wfsCloseAll();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::string answers(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string mark = "KSTPEER/", &url = kst::fuzz::PeerUrl();
  for (size_t at = answers.find(mark); at != std::string::npos; at = answers.find(mark, at + url.size()))
    answers.replace(at, mark.size(), url);
  kst::fuzz::ServeWhile(reinterpret_cast<const uint8_t*>(answers.data()), answers.size(), [&] { Session(data[0] % 2); });
  kst::fuzz::Clean();
  return 0;
}
