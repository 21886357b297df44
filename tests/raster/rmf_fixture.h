// Helpers of the container file tests: names, a caller's header for an
// image of the test writer, and the full read of an opened file.
#ifndef KST_TESTS_RASTER_RMF_FIXTURE_H
#define KST_TESTS_RASTER_RMF_FIXTURE_H

#include <string>

#include "raster/kst_rmf.h"
#include "raster/rmf_writer.h"

namespace rmftest {

std::u16string Wide(const std::string& text);
// The header a caller passes to TRmf::Create for the writer's image.
kst::RMFHEADER HeaderOf(const Image& image);
kst::RMFADDITION AdditionOf(const Image& image);
// Opens a file and reads every section as an owner does, then verifies
// it: 1, or the error code of the step that failed.
int OpenAndRead(kst::TRmf& rmf, const std::string& path, uint32_t label, uint32_t mode = 0);

}  // namespace rmftest

#endif
