/* A semantic-calculation plug-in for the tests: the four entries (each can
   be left out by a definition), a function list, and a log of its calls in
   the file named by $KST_PLUGIN_LOG. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

static const char kFunctions[] = "calc functions";

static void Log(const char* what) {
  const char* path = getenv("KST_PLUGIN_LOG");
  if (!path || !*path) return;
  FILE* f = fopen(path, "a");
  if (!f) return;
  fprintf(f, "%s %s\n", PLUGIN_NAME, what);
  fclose(f);
}

#ifndef OMIT_LIST
EXPORT void* semGetSemLibList(void) {
  Log("list");
  return (void*)kFunctions;
}
#endif

#ifndef OMIT_OPEN
EXPORT int semOpenGisLibrary64(const char* library) {
  Log("open");
#ifdef REFUSE_OPEN
  (void)library;
  return 0;
#else
  return library && strstr(library, "KESTRUM64.DLL") != NULL;
#endif
}
#endif

#ifndef OMIT_VALUE
/* Function 1: 42.5 as a real number; 2: 7 as an integer; 3: a text; other:
   no value. */
EXPORT int semBuildSemanticValue(int function, void* object, int code, uint16_t* text, int size) {
  (void)object;
  (void)code;
  const char* value = function == 1 ? "42.5" : function == 2 ? "7" : function == 3 ? "calc" : NULL;
  if (!value || !text || size < 2) return 0;
  int n = 0;
  for (; value[n] && (n + 1) * 2 < size; ++n) text[n] = (uint16_t)value[n];
  text[n] = 0;
  return function == 1 ? 8 : function == 2 ? 4 : 1;
}
#endif

#ifndef OMIT_CLOSE
EXPORT int semCloseGisLibrary64(void) {
  Log("close");
  return 1;
}
#endif
