// A classifier written from its file description into a scratch file and
// opened, for the tests of the classifier and of everything built on it.
#ifndef KST_TESTS_COMMON_OPENED_RSC_H
#define KST_TESTS_COMMON_OPENED_RSC_H

#include <cstdint>
#include <memory>

#include "classifier/kst_maprsc.h"
#include "common/rsc_writer.h"
#include "common/test_paths.h"

namespace kst::test {

// Writes the file description into a scratch file and opens it (mode 0:
// read and write).
class OpenedRsc {
 public:
  explicit OpenedRsc(const RscFileLayout& layout, uint32_t mode = 0, const char* name = "query");
  TMapRsc& operator*() { return *rsc_; }
  TMapRsc* operator->() { return rsc_.get(); }
  TMapRsc* get() { return rsc_.get(); }
  bool ok() const { return ok_; }

 private:
  ScratchDir dir_;
  std::unique_ptr<TMapRsc> rsc_;
  bool ok_ = false;
};

}  // namespace kst::test

#endif
