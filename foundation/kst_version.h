// Version numbers for the library's own callers.
#ifndef KST_FOUNDATION_VERSION_H
#define KST_FOUNDATION_VERSION_H

int GetKestrumVersion();      // 20170305
int GetGroupObjectsAccess();  // 0
int SetGroupObjectsAccess();  // 0

#endif
