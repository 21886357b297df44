// Little-endian reads and writes of record fields at any byte address.
#ifndef KST_OBJECTS_BYTES_H
#define KST_OBJECTS_BYTES_H

#include <cstring>

namespace kst::objbytes {

template <class T>
inline T Get(const char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class T>
inline void Put(char* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

}  // namespace kst::objbytes

#endif
