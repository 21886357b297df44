// Version numbers for the library's own callers.
#ifndef KST_FOUNDATION_VERSION_H
#define KST_FOUNDATION_VERSION_H

int GetKestrumVersion();      // 20170305
int GetGroupObjectsAccess();  // 0
int SetGroupObjectsAccess();  // 0

namespace kst {

inline constexpr int kMapApiVersion = 1180675;
inline constexpr int kScreenDepth = 32;

// "version 12.4.5 x64" in the message language, in a static buffer of 24
// characters (bytes for the 8-bit form).
const char16_t* ApplicationVersionUn();
const char* ApplicationVersion();
// The buffers as they stand (the answer when building the text failed).
const char16_t* StoredApplicationVersionUn();
const char* StoredApplicationVersion();

}  // namespace kst

#endif
