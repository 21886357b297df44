/*
 * Builds the classifier bytes, writes them to a scratch file and opens that file; a failed open
 * does not throw but shows in ok_, which the test should check before using the classifier.
 */
#include "common/opened_rsc.h"

#include <string>
#include <vector>

#include "platform/kst_text.h"

namespace kst::test {

OpenedRsc::OpenedRsc(const RscFileLayout& layout, uint32_t mode, const char* name) : dir_(name) {
  std::string path = dir_.file(std::string(name) + ".rsc");
  std::vector<uint8_t> bytes = layout.Build();
  WriteBytes(path, std::vector<unsigned char>(bytes.begin(), bytes.end()));
  rsc_ = std::make_unique<TMapRsc>();
  ok_ = rsc_->OpenRsc(Utf8ToUtf16(path).c_str(), mode) == 1;
}

}  // namespace kst::test
