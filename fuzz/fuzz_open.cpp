// A file of one kind (the target's extension) opened as a host opens data,
// then read through everything the document offers. One source, one
// target per kind.
#include <cstdint>
#include <string>

#include "kst_fuzz_common.h"

#ifndef KST_FUZZ_EXTENSION
#error "KST_FUZZ_EXTENSION names the file kind, for example \".sit\""
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = kst::fuzz::WriteInput(data, size, std::string("input") + KST_FUZZ_EXTENSION);
  kst::fuzz::WalkData(kst::fuzz::Wide(path).c_str());
  kst::fuzz::Clean();
  return 0;
}
