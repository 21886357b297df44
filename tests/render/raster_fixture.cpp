/*
 * Fills polygons by parity: edges become toggle columns per row, taken from the pixels
 * ReferenceWalk reports, then a pixel is set when an odd number of toggles lies at or left of it.
 * Parts share the row lists, so a part inside another cuts a hole. Border limits the filled range
 * and must be set beforehand.
 */
#include "raster_fixture.h"

#include <algorithm>

namespace kst::test {

std::vector<char> ReferenceArea(const POLYDATAEX& d, int w, int h) {
  std::vector<char> out(static_cast<size_t>(w) * h, 0);
  const FRAME& b = d.Border;
  if (b.X1 >= w || b.Y1 >= h || b.X2 < 0 || b.Y2 < 0) return out;
  // Columns widen to blocks of 32: X1 = 40 starts at 32, X2 = 50 stops before 64.
  int left = b.X1 <= 31 ? 0 : (b.X1 & ~31);
  int end = b.X2 > w ? w : ((b.X2 + 31) & ~31);
  int top = std::max(b.Y1, 0), bottom = std::min(b.Y2, h - 1);
  std::vector<std::vector<int>> toggles(h);
  auto toggle = [&](int x, int y) {
    // A crossing left of the picture still flips the whole row, so it counts from column 0.
    if (y >= 0 && y < h && x < w) toggles[y].push_back(std::max(x, 0));
  };
  enum { None, Down, Up };
  const DRAWPOINT* p = d.Points;
  for (int part = 0; part < d.Count; ++part) {
    int n = d.PolyCounts[part];
    if (n <= 0) break;
    const DRAWPOINT* q = p;
    p += n;
    if (n < 4) continue;
    int dir = Down;
    int i = 0;
    bool closing = true;
    while (i < n - 1) {
      if (q[i].X >= w && q[i + 1].X >= 0) {
        dir = None;
        while (i < n - 1 && q[i + 1].X >= w) ++i;
        if (i >= n - 1) { closing = false; break; }
      }
      if (q[i].Y < 0) {
        dir = None;
        while (i < n - 1 && q[i + 1].Y < 0) ++i;
        if (i >= n - 1) { closing = false; break; }
      } else if (q[i].Y >= h && q[i + 1].Y >= 0) {
        dir = None;
        while (i < n - 1 && q[i + 1].Y >= h) ++i;
        if (i >= n - 1) { closing = false; break; }
      }
      DRAWPOINT s = q[i], e = q[i + 1];
      ++i;
      if (s.X == e.X && s.Y == e.Y) continue;
      int edge = e.Y >= s.Y ? Down : Up;
      bool same = edge == dir;
      dir = edge;
      // The first pixel of each row's run in the walk, from the walk itself.
      std::vector<std::pair<int, int>> firsts;  // (row, column)
      ReferenceWalk(s.X, s.Y, e.X, e.Y, [&](int x, int y) {
        for (auto& f : firsts)
          if (f.first == y) return;
        firsts.push_back({y, x});
      });
      if (s.Y == e.Y) {
        if (!same) toggle(std::max(s.X, e.X), s.Y);
        continue;
      }
      for (auto& f : firsts) {
        // The previous edge already toggled this row; a second toggle would undo the crossing.
        if (same && f.first == s.Y) continue;
        toggle(f.second, f.first);
      }
    }
    const DRAWPOINT& last = q[n - 1];
    // The square (2,2) (6,2) (6,5) (2,5) (2,2) ends upwards with one toggle in row 2; this second
    // one cancels it, leaving columns 2 to 5 of rows 3 to 5.
    if (closing && dir != Down && last.Y >= 0 && last.Y < h && last.X < w) toggle(last.X, last.Y);
  }
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x < std::min(end, w); ++x) {
      int c = 0;
      for (int t : toggles[y]) c += t <= x && t >= 0 ? 1 : 0;
      out[static_cast<size_t>(y) * w + x] = c & 1;
    }
  return out;
}

}  // namespace kst::test
