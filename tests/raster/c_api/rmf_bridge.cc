// Gives the C host test an open container file: the exported TRmf class of
// the shared library creates and closes it.
#include "raster/kst_rmf.h"

extern "C" HRMF TestCreateRmf(const char* path) {
  auto* rmf = new kst::TRmf();
  std::u16string name(path, path + std::char_traits<char>::length(path));  // the test folder is ASCII
  if (!rmf->Create(name.c_str(), 1000, 300, 16, 2, 0, 5000, nullptr)) {
    delete rmf;
    return 0;
  }
  return reinterpret_cast<HRMF>(rmf);
}

extern "C" int TestRmfIsHeader(HRMF rmf) { return reinterpret_cast<kst::TRmf*>(rmf)->IsHeader(); }
extern "C" int TestRmfIsAddition(HRMF rmf) { return reinterpret_cast<kst::TRmf*>(rmf)->IsAddition(); }
extern "C" double TestRmfMeterInElementX(HRMF rmf) { return reinterpret_cast<kst::TRmf*>(rmf)->MeterInElementX(); }
extern "C" int TestRmfLocationGiven(HRMF rmf) { return reinterpret_cast<kst::TRmf*>(rmf)->GetHeader()->LocationGiven; }
extern "C" void TestRmfClearMarks(HRMF rmf) {
  reinterpret_cast<kst::TRmf*>(rmf)->IsHeader(0);
  reinterpret_cast<kst::TRmf*>(rmf)->IsAddition(0);
}
extern "C" void TestCloseRmf(HRMF rmf) { delete reinterpret_cast<kst::TRmf*>(rmf); }
