/* The check of the C-language test programs: reports a failed condition
   with its place and counts it; the program exits non-zero when any
   failed. */
#ifndef KST_TESTS_COMMON_C_CHECK_H
#define KST_TESTS_COMMON_C_CHECK_H

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int failures = 0;
#define CHECK(cond)                                                            \
  do {                                                                         \
    if (!(cond)) {                                                             \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      ++failures;                                                              \
    }                                                                          \
  } while (0)

/* The exit status of a program that lacks an outside tool or module it
   judges by: 77, a skip, in a developer's run; in the checking run
   (KST_REQUIRE_ORACLES) a failure naming the Debian package, so that a
   package dropped from scripts/packages.sh does not pass unseen. */
static inline int Missing(const char* package) {
  const char* required = getenv("KST_REQUIRE_ORACLES");
  if (required && *required && strcmp(required, "0") != 0) {
    fprintf(stderr, "missing %s: this run (KST_REQUIRE_ORACLES) does not skip what it cannot check\n", package);
    return 1;
  }
  fprintf(stderr, "needs %s: skipped\n", package);
  return 77;
}

#endif
