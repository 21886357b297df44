// A dBASE table opened and read record by record, field by field, as text
// and as numbers.
#include <algorithm>
#include <cstdint>
#include <string>

#include "kst_fuzz_common.h"

// Collects the field names first, then uses them as keys into each record; the values read are
// dropped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = kst::fuzz::WriteInput(data, size, "input.dbf");
  if (HANDLE table = dbOpenTable(path.c_str(), 0)) {
    // Capped at the 64 slots of names; a count of zero or below skips both field loops.
    const int fields = std::min(dbGetFieldCount(table), 64);
    std::string names[64];
    for (int f = 1; f <= fields; ++f) {
      char name[64] = {0};
      dbGetNameAndTypeByNumber(table, f, name, sizeof name);
      dbGetPresicionByNumber(table, f);
      // Fields count from 1, slots from 0: field 1 goes to names[0].
      names[f - 1] = name;
    }
    dbGetRecordCount(table);
    int records = 0;
    // A zero from either call ends the walk; 300 records bound one input's work.
    for (int r = dbGotoFirst(table); r && records < 300; r = dbGotoNext(table), ++records)
      for (int f = 0; f < fields; ++f) {
        char text[300];
        int integer = 0;
        double real = 0;
        dbGetValueAsChar(table, names[f].c_str(), text, sizeof text);
        dbGetValueAsInt(table, names[f].c_str(), &integer);
        dbGetValueAsDouble(table, names[f].c_str(), &real);
      }
    dbCloseTable(table);
  }
  kst::fuzz::Clean();
  return 0;
}
