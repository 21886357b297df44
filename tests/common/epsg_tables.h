// The EPSG tables of the geodesy tests, with UTM zone 35N added, put in a
// scratch folder that serves as the host program's folder (where the
// library reads them from) while the object lives.
#ifndef KST_TESTS_COMMON_EPSG_TABLES_H
#define KST_TESTS_COMMON_EPSG_TABLES_H

#include "common/test_paths.h"

namespace kst::test {

class EpsgTablesWithUtm35 {
 public:
  explicit EpsgTablesWithUtm35(const ScratchDir& dir);
  ~EpsgTablesWithUtm35();
  EpsgTablesWithUtm35(const EpsgTablesWithUtm35&) = delete;
  EpsgTablesWithUtm35& operator=(const EpsgTablesWithUtm35&) = delete;

 private:
  char16_t shell_[1024] = {};
};

}  // namespace kst::test

#endif
