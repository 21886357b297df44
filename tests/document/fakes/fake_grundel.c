/* A stand-in matrix building library: its entry records the arguments it
   received and answers a value made from them. */
#include <stdint.h>

typedef struct GRUNDELCALL {
  void* data;
  int64_t value;
  int32_t kind;
  intptr_t zero;
  void* out;
  int calls;
} GRUNDELCALL;

GRUNDELCALL grundelLastCall;

__attribute__((visibility("default"))) int mtrCalcCharacteristic(void* data, int64_t value, int32_t kind, intptr_t zero,
                                                                 void* out) {
  grundelLastCall.data = data;
  grundelLastCall.value = value;
  grundelLastCall.kind = kind;
  grundelLastCall.zero = zero;
  grundelLastCall.out = out;
  ++grundelLastCall.calls;
  if (out) *(int64_t*)out = value + kind;
  return 7 + kind;
}
