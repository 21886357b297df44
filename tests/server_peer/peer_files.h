// The test server's rasters and documents: container files loaded from
// disk and served block by block (601-608), and documents and plain files
// kept in memory by name with their times (137, 138, 171-175); a fixed
// user list (17), copy right (176) and geodatabase lists (136, 139, 140).
#ifndef KST_TESTS_SERVER_PEER_FILES_H
#define KST_TESTS_SERVER_PEER_FILES_H

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace peer {

// Control verbs:
//   rmf NAME PATH          serves the file as the raster NAME ("ALIAS#...")
//   rmfasks                "ASKS n1 n2 ..." the chunk lengths asked so far
//   doc NAME PATH Y M D h m s   a document from a file with that UTC time
//   docfile NAME PATH      writes the stored document into PATH
//   docinfo NAME           "DOC length Y M D h m s ms", "DOC none"
//   listlength F M         the lengths of the folder list and the map lists
//   listcut N              the next list: its first N bytes, then the
//                          connection ends
//   folders                "FOLDERS a b ..." the folders created
//   upload NAME            "UPLOAD length|none pieces=n ends=n"
bool FilesControl(const std::string& verb, std::istringstream& words, std::string* answer);
bool FilesWants(int32_t command);
// False when the connection is to end.
bool FilesServe(int fd, const uint8_t* record, size_t length, const uint8_t* key);

}  // namespace peer

#endif
