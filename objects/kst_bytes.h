// Little-endian reads and writes of record fields at any byte address: the
// same unaligned field access as the classifier's records.
#ifndef KST_OBJECTS_BYTES_H
#define KST_OBJECTS_BYTES_H

#include "classifier/kst_rsc_format.h"

namespace kst::objbytes {

template <class T>
inline T Get(const char* p) {
  return RscGetAt<T>(p);
}

template <class T>
inline void Put(char* p, T v) {
  RscPutAt<T>(p, v);
}

}  // namespace kst::objbytes

#endif
