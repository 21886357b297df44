// Objects handed out as handles are not lost when memory runs out while they
// are set up: every allocation in turn is made to fail. After each failed
// call no descriptor stays open and no temporary file is left in the folder
// (checked here, in every build); the leak checker of the sanitizer build
// sees memory left behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "common/failing_new.h"
#include "common/open_files.h"
#include "common/test_paths.h"
#include "platform/kst_guard.h"
#include "kstmap.h"

// Calls open with each allocation failing in turn until one call needs no
// failed allocation; a failed call gives a null handle and the memory error,
// and leaves the process's descriptors and the folder's temporary files as
// they were.
template <class Open, class Close>
void EveryAllocationFails(const std::string& folder, Open open, Close close) {
  const int descriptors = kst::test::OpenDescriptorCount();
  ASSERT_GT(descriptors, 0);
  for (long n = 0; n < 100000; ++n) {
    kst::SetAccessError(0);
    HANDLE h = kst::test::WithFailingAllocation(n, open);
    const bool failed = kst::test::gAllocationFailed;
    if (h) close(h);
    if (!failed) {
      ASSERT_NE(h, 0);
      return;
    }
    if (!h) {
      EXPECT_EQ(mapGetAccessError(), 60001) << "allocation " << n;
    }
    ASSERT_EQ(kst::test::OpenDescriptorCount(), descriptors) << "a descriptor stays open after allocation " << n;
    ASSERT_EQ(kst::test::HiddenEntries(folder), std::vector<std::string>())
        << "a temporary file stays after allocation " << n;
  }
  FAIL() << "the call never completed";
}

TEST(HandlesUnderMemoryFailure, CoordinateSystemListAndUserSystems) {
  kst::test::ScratchDir dir("open_failure");
  const std::string path = dir.file("crslist.xml");
  HANDLE created = mapCreateMapRegisterList(path.c_str());
  ASSERT_NE(created, 0);
  MAPREGISTEREX reg{};
  ASSERT_EQ(mapGetParametersForEPSG(28407, &reg, nullptr, nullptr), 1);
  ASSERT_EQ(mapAppendMapRegisterListParameters(created, "Zone 7", "", 28407, &reg, nullptr, nullptr), 1);
  mapCloseMapRegisterList(created);
  EveryAllocationFails(dir.path(), [&] { return mapOpenMapRegisterList(path.c_str()); }, mapCloseMapRegisterList);
  EveryAllocationFails(dir.path(), [] { return mapCreateUserSystemParametersByEpsg(28407); },
                       mapDeleteUserSystemParameters);
  EveryAllocationFails(dir.path(), [&] { return mapCreateUserSystemParameters(&reg, nullptr, nullptr); },
                       mapDeleteUserSystemParameters);
}

// Creating a list looks the new file up in its folder first and then writes
// the file through a temporary one beside it: a failure in the middle of
// either leaves neither the folder nor the temporary file open, nor the
// temporary file behind (each one left would lengthen every later listing,
// so that the calls never came to need no failed allocation).
TEST(HandlesUnderMemoryFailure, CreatingAListInAFolderWithEntries) {
  kst::test::ScratchDir dir("create_failure");
  for (int i = 0; i < 8; ++i) kst::test::WriteText(dir.file("entry" + std::to_string(i) + ".txt"), "x");
  // Names are made before the failing allocations start; each round creates
  // a new file.
  std::vector<std::string> paths;
  for (int i = 0; i < 2000; ++i) paths.push_back(dir.file("new" + std::to_string(i) + ".xml"));
  size_t round = 0;
  EveryAllocationFails(
      dir.path(), [&] { return mapCreateMapRegisterList(paths[round++ % paths.size()].c_str()); },
      mapCloseMapRegisterList);
}
