// The boundary of every exported function: checks the arguments, runs one
// call, and turns a C++ exception into the function's failure result.
//
//   KST_API int mapFoo(HMAP hMap, char* name, int size)
//   { return KST_TRY(0, hMap && name, Doc(hMap)->Foo(name, size)); }
//
//   KST_API void mapBar(HMAP hMap) { KST_TRY_VOID(hMap, Doc(hMap)->Bar()); }
//
//   KST_API char* mapName(HMAP hMap) { return KST_TRY_PTR(hMap, Doc(hMap)->Name()); }
//
// The call is one expression: the wrapper checks and converts, the logic
// lives in the class or a named function of the topic. KST_TRY_PTR fails with
// a null pointer of the call's type; a function without arguments to check
// passes true.
#ifndef KST_PLATFORM_GUARD_H
#define KST_PLATFORM_GUARD_H

#include <new>
#include <utility>

namespace kst {

// Process-wide access error: the last error of the document-opening
// functions and of exported calls that failed on memory (read by
// mapGetAccessError).
int AccessError();
void SetAccessError(int code);

enum : int { kErrorMemory = 60001 };

template <class R, class F>
inline R Guard(R fail, bool ok, F&& body) noexcept {
  if (!ok) return fail;
  try {
    return static_cast<R>(std::forward<F>(body)());
  } catch (const std::bad_alloc&) {
    SetAccessError(kErrorMemory);
  } catch (...) {
  }
  return fail;
}

template <class F>
inline void GuardVoid(bool ok, F&& body) noexcept {
  if (!ok) return;
  try {
    std::forward<F>(body)();
  } catch (const std::bad_alloc&) {
    SetAccessError(kErrorMemory);
  } catch (...) {
  }
}

}  // namespace kst

#define KST_TRY(fail, ok, ...) \
  ::kst::Guard<decltype(fail)>((fail), static_cast<bool>(ok), [&]() { return (__VA_ARGS__); })
#define KST_TRY_PTR(ok, ...) \
  ::kst::Guard<decltype(__VA_ARGS__)>(nullptr, static_cast<bool>(ok), [&]() { return (__VA_ARGS__); })
#define KST_TRY_VOID(ok, ...) \
  ::kst::GuardVoid(static_cast<bool>(ok), [&]() { __VA_ARGS__; })

#endif
