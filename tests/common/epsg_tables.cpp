/*
 * Writes the fixture tables into the scratch folder and points the library's shell path there
 * until the destructor puts the former path back.
 */
#include "common/epsg_tables.h"

#include <string>

#include "kstmap.h"
#include "platform/kst_text.h"

namespace kst::test {

EpsgTablesWithUtm35::EpsgTablesWithUtm35(const ScratchDir& dir) {
  const std::string fixtures = std::string(KST_TEST_SOURCE_DIR) + "/geodesy/epsg/";
  // The zone's axis of 27 degrees is given in radians: 27 * pi / 180 = 0.471238898038469.
  WriteText(dir.file("epsg.csp"), ReadText(fixtures + "epsg.csp") +
                                      "32635 4326 9001 9807 1 2 17 0 0 0.471238898038469 0 500000.000000 0.000000 "
                                      "0.9996\nWGS 84 / UTM zone 35N\n");
  for (const char* name : {"epsg.csg", "epsg.csu"}) WriteText(dir.file(name), ReadText(fixtures + name));
  // Must come before the path is set, or the destructor would restore the scratch folder.
  mapGetPathShellUn(shell_, int(sizeof shell_));
  const std::u16string folder = Utf8ToUtf16(dir.path() + "/");
  mapSetPathShellUn(folder.c_str());
}

EpsgTablesWithUtm35::~EpsgTablesWithUtm35() { mapSetPathShellUn(shell_); }

}  // namespace kst::test
