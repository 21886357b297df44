// A map server in memory holding one map of one sheet, reached through the
// server seam of the map storage: the passport and the sheet's head,
// metric and semantics files.
#ifndef KST_TESTS_COMMON_FAKE_SERVER_H
#define KST_TESTS_COMMON_FAKE_SERVER_H

#include <vector>

#include "common/map_writer.h"
#include "vectormap/kst_server_seam.h"

namespace kst::test {

struct FakeSheetServer {
  std::vector<unsigned char> passport;
  SheetFilesImage files;
  int reads = 0;  // sheet-file and passport reads answered
};

// The link to the server (any "HOST#" name, server map handle 9, rights
// 0x107): the passport and sheet 1 open and read through it. Other
// members may be added before installing. The server must outlive the
// installed table.
ServerLinkAccess SheetServerAccess(FakeSheetServer* server);

}  // namespace kst::test

#endif
