// Device contexts that hosts give for their windows.
#include <map>
#include <mutex>

#include "platform/kst_gdi.h"
#include "platform/kst_window.h"

namespace kst {
namespace {

struct WindowContexts {
  std::mutex lock;
  std::map<HWND, HDC> items;
};

WindowContexts& Contexts() {
  // Allocated on first use and never deleted, so the table and its mutex stay usable from
  // destructors that run at program exit.
  static WindowContexts* contexts = new WindowContexts;
  return *contexts;
}

}  // namespace

void SetWindowDeviceContext(HWND window, HDC dc) {
  if (!window) return;
  WindowContexts& c = Contexts();
  std::lock_guard<std::mutex> hold(c.lock);
  if (dc) c.items[window] = dc;
  else c.items.erase(window);
}

HDC WindowDeviceContext(HWND window) {
  WindowContexts& c = Contexts();
  std::lock_guard<std::mutex> hold(c.lock);
  // Unlike operator[], find adds no entry for an unknown window.
  auto it = c.items.find(window);
  return it == c.items.end() ? 0 : it->second;
}

bool WindowClientRect(HWND window, RECT& rect) {
  SurfaceInfo surface{};
  // The lookup releases the lock before the surface is queried. On failure rect keeps its old
  // contents.
  HDC dc = WindowDeviceContext(window);
  if (!dc || !GetSurface(dc, &surface)) return false;
  rect = RECT{0, 0, surface.width, surface.height};
  return true;
}

}  // namespace kst
