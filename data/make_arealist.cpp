// Writes the default classifier of area-list maps ("arealist.rsc"): one
// area kind per atlas key and the semantics of atlas items, each possible
// on every kind. Usage: make_arealist <output file>.
#include <cstdio>
#include <cstring>

#include "kstmap.h"

namespace {

// One row gives one area object: its code and name go into the object record, and the key is
// attached afterwards through the incode.
struct Kind {
  const char* key;
  const char* name;
  uint32_t code;
};
// The keys of the atlas kinds, by the map types that choose them.
constexpr Kind kKinds[] = {
    {"ATLASUNDEF", "Data set", 770100},       {"ATLASTOPO", "Topographic map", 770101},
    {"ATLASGEO", "Geographic map", 770102},   {"ATLASCITYPLAN", "City plan", 770104},
    {"ATLASPLAN", "Local plan", 770105},      {"ATLASSEANAUTIC", "Sea chart", 770107},
    {"ATLASUTM", "UTM map", 770110},          {"ATLASTOPO63", "Topographic map 1963", 770113},
};

struct Semantic {
  uint32_t code;
  uint32_t type;  // 0 text, 1 number
  const char* name;
};
constexpr Semantic kSemantics[] = {
    {7701, 0, "Data set path"},   {7702, 0, "Item name"},      {7703, 1, "Scale"},
    {7704, 1, "Lower scale"},     {7705, 1, "Upper scale"},    {7706, 1, "Data set state"},
    {7707, 1, "Priority"},        {7708, 0, "Group"},          {7709, 0, "Note"},
    {7710, 1, "Order"},           {7711, 0, "Tile path"},      {7712, 1, "Outline count"},
    {7713, 0, "Sheet name"},
};
// Item and owner identifiers: the standard semantics of group leaders and
// members that every new classifier holds.
constexpr uint32_t kIdentifiers[] = {32801, 32802};

}  // namespace

// Returns 2 for wrong usage and 1 for a failure. After creation a failed step only sets the flag,
// so a single run reports as many problems as it can.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output>\n", argv[0]);
    return 2;
  }
  mapMessageEnable(0);
  // Creation starts without an old file at this path. The result is ignored because a missing file
  // is the normal case.
  std::remove(argv[1]);
  RSCCREATE create{};
  std::strcpy(create.Name, "Area list");
  std::strcpy(create.Type, "ATLAS");
  std::strcpy(create.Code, "ALS");
  create.Scale = 1000000;
  create.Language = 2;
  HRSC rsc = mapCreateRsc(argv[1], &create, nullptr);
  if (rsc == 0) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 1;
  }
  int failed = 0;
  // These two are only looked up, since they should come with the new classifier; the lookup
  // catches their absence before they are attached below.
  for (uint32_t code : kIdentifiers) {
    RSCSEMANTIC record{};
    if (mapGetRscSemantic(rsc, &record, static_cast<int>(code)) == 0) {
      std::fprintf(stderr, "semantic %u missing\n", code);
      failed = 1;
    }
  }
  for (const Semantic& s : kSemantics) {
    RSCSEMANTIC record{};
    record.Code = s.code;
    record.Type = s.type;
    record.Enable = 1;
    // Copies at most one byte less than the field holds. The record starts zeroed, so even a cut
    // name stays terminated.
    std::strncpy(record.Name, s.name, sizeof record.Name - 1);
    if (mapAppendRscSemantic(rsc, &record) == 0) {
      std::fprintf(stderr, "semantic %u not added\n", s.code);
      failed = 1;
    }
  }
  for (const Kind& k : kKinds) {
    RSCOBJECT object{};
    object.Length = sizeof object;
    object.Code = k.code;
    object.Local = 1;  // area
    object.Segment = 0;
    object.Bot = 1;
    object.Top = 40000000;
    std::strncpy(object.Name, k.name, sizeof object.Name - 1);
    const int incode = mapAppendRscObject(rsc, &object);
    // Zero means that no object was added, and the key call is then skipped. A kind without its
    // key counts as failed too.
    if (incode == 0 || mapSetRscObjectKey(rsc, incode, k.key) == nullptr) {
      std::fprintf(stderr, "kind %s not added\n", k.key);
      failed = 1;
      continue;
    }
    // Attaching refers to semantics by code, so they are appended before this loop. Each kind gets
    // 13 + 2 = 15 of them, 120 for the eight kinds.
    for (const Semantic& s : kSemantics)
      if (mapAppendRscSemanticObject(rsc, incode, static_cast<int>(s.code), 1) == 0) {
        std::fprintf(stderr, "semantic %u not on %s\n", s.code, k.key);
        failed = 1;
      }
    for (uint32_t code : kIdentifiers)
      if (mapAppendRscSemanticObject(rsc, incode, static_cast<int>(code), 1) == 0) {
        std::fprintf(stderr, "semantic %u not on %s\n", code, k.key);
        failed = 1;
      }
  }
  if (mapCommitRsc(rsc) == 0) failed = 1;
  mapCloseRsc(rsc);
  // Runs after the close, when the classifier no longer uses the file, so that an incomplete one
  // is not left behind.
  if (failed) std::remove(argv[1]);
  return failed;
}
