// The query classifier opened read and write for the tests of the exported
// classifier functions, with its handle, the classifier's own writer and no
// document.
#ifndef KST_TESTS_CLASSIFIER_RSC_API_FIXTURE_H
#define KST_TESTS_CLASSIFIER_RSC_API_FIXTURE_H

#include <gtest/gtest.h>

#include "classifier/kst_rsc_interface.h"
#include "classifier/kst_rsc_rewrite.h"
#include "rsc_query_fixture.h"

namespace kst::test {

class RscApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallRscRewrite(kst::RscRewrite);
    ASSERT_TRUE(rsc_.ok());
    h_ = reinterpret_cast<HRSC>(rsc_.get());
  }
  void TearDown() override { InstallRscDocumentAccess({}); }
  OpenedRsc rsc_{QueryClassifier(), 0, "rsc_api"};
  HRSC h_ = 0;
};

}  // namespace kst::test

#endif
