// Writes the map that the C-language object test opens: one sheet of three
// line objects (keys 11, 12, 13); object 2 carries the GUID semantic
// 00112233445566778899AABBCCDDEEFF. The folder is the first argument; the
// passport is "<folder>/objects.sit".
#include <cstring>
#include <string>

#include "common/edit_map.h"
#include "objects/kst_semantic.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  kst::TSemnEdit semantics;
  if (!semantics.Allocate(4096)) return 1;
  kst::TSemBlock guid(kst::kSemObjectGuid, kst::kSemGuid, "00112233445566778899AABBCCDDEEFF", 0);
  if (!semantics.Append(guid)) return 1;
  const char* at = reinterpret_cast<const char*>(semantics.Address());
  std::vector<kst::test::SheetObjectLayout> objects(3);
  for (int i = 0; i < 3; ++i) {
    objects[i].key = uint32_t(11 + i);
    objects[i].points = {100 * (i + 1), 200, 300, 400 + i, 500, 650};
  }
  objects[1].semantics.assign(at, at + semantics.Length());
  kst::test::WriteEditMap(argv[1], "objects.sit", "o1", objects);
  return 0;
}
