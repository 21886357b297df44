/* Stand-in for the dialog library: answers every password question with
   the password "right". */
#include <stdint.h>

__attribute__((visibility("default"))) int scnGetMapPassword(const uint16_t* name, uint16_t* buffer, int size) {
  static const char answer[] = "right";
  if (!name || !buffer || size < 12) return 0;
  for (int i = 0; i < 6; ++i) buffer[i] = (uint16_t)answer[i];
  return 1;
}
