/* A small library for the loader tests: one copy is built per folder, each
   telling where it was built for. */
#define FAKE_EXPORT __attribute__((visibility("default")))

FAKE_EXPORT const char* fakeOrigin(void) { return FAKE_ORIGIN; }
FAKE_EXPORT int fakeEntry(int value) { return value + 1; }
