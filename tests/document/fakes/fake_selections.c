/* Stand-in of the selection library: each entry appends its name and the
   document handle to the file named by KST_SELECTIONS_LOG. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

static int Record(const char* entry, intptr_t document) {
  const char* log = getenv("KST_SELECTIONS_LOG");
  if (!log) return 0;
  FILE* file = fopen(log, "a");
  if (!file) return 0;
  fprintf(file, "%s %lld\n", entry, (long long)document);
  fclose(file);
  return 1;
}

__attribute__((visibility("default"))) int selSaveSelect(intptr_t document) {
  return Record("selSaveSelect", document);
}
__attribute__((visibility("default"))) int selRestoreSelect(intptr_t document) {
  return Record("selRestoreSelect", document);
}
__attribute__((visibility("default"))) int selSaveSeekSelect(intptr_t document) {
  return Record("selSaveSeekSelect", document);
}
