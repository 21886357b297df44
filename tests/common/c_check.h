/* The check of the C-language test programs: reports a failed condition
   with its place and counts it; the program exits non-zero when any
   failed. */
#ifndef KST_TESTS_COMMON_C_CHECK_H
#define KST_TESTS_COMMON_C_CHECK_H

#include <stdio.h>

static int failures = 0;
#define CHECK(cond)                                                            \
  do {                                                                         \
    if (!(cond)) {                                                             \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      ++failures;                                                              \
    }                                                                          \
  } while (0)

#endif
