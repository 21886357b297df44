// The samplers of kst_bitmap_sample.h over a reader of cells.
namespace kst {

namespace sample {
inline int Channel(uint32_t c, int k) { return static_cast<int>((c >> (8 * k)) & 0xFF); }
}  // namespace sample

template <class Read>
int SampleNine(Read&& read, uint32_t* colour, double row, double column) {
  using sample::Channel;
  if (!colour || !std::isfinite(row) || !std::isfinite(column)) return 0;
  const int r = static_cast<int>(std::clamp(row, -4.0, 2.0e9)), c = static_cast<int>(std::clamp(column, -4.0, 2.0e9));
  static constexpr int kCells[9][2] = {{-1, -1}, {-2, 0}, {-1, 1}, {0, -2}, {0, 0}, {0, 2}, {1, -1}, {2, 0}, {1, 1}};
  int sum[3] = {Channel(*colour, 0), Channel(*colour, 1), Channel(*colour, 2)};
  int count = 1;
  uint32_t value = *colour;
  for (const auto& k : kCells) {
    if (read(&value, r + k[0], c + k[1])) {
      for (int ch = 0; ch < 3; ++ch) sum[ch] += Channel(value, ch);
      ++count;
    }
  }
  *colour = (value & 0xFF000000u) | static_cast<uint32_t>(sum[0] / count) |
            static_cast<uint32_t>(sum[1] / count) << 8 | static_cast<uint32_t>(sum[2] / count) << 16;
  return count > 1;
}

template <class Read>
int SampleTriangle(Read&& read, uint32_t* colour, double row, double column) {
  using sample::Channel;
  if (!colour || !std::isfinite(row) || !std::isfinite(column)) return 0;
  if (std::fabs(row) >= 2.0e9 || std::fabs(column) >= 2.0e9) return 0;
  const int r = static_cast<int>(row), c = static_cast<int>(column);
  uint32_t e = *colour;
  if (!read(&e, r, c)) return 0;
  const double fr = row - r, fc = column - c;
  const int rn = fr < 0.5 ? r - 1 : r + 1, cn = fc < 0.5 ? c - 1 : c + 1;
  uint32_t rv = *colour, kv = *colour, dv = *colour;
  const bool rOk = read(&rv, rn, c) != 0, kOk = read(&kv, r, cn) != 0, dOk = read(&dv, rn, cn) != 0;
  int sum[3];
  for (int ch = 0; ch < 3; ++ch)
    sum[ch] = Channel(e, ch) + (rOk ? Channel(rv, ch) : 0) + (kOk ? Channel(kv, ch) : 0) + (dOk ? Channel(dv, ch) : 0);
  const int n = 1 + rOk + kOk + dOk;
  if (n == 1) {
    *colour = (*colour & 0xFF000000u) | (e & 0xFFFFFFu);
    return 0;
  }
  // Distances from the point to the cell's edges on the neighbours' sides.
  const double dr = fr < 0.5 ? fr : 1 - fr, dc = fc < 0.5 ? fc : 1 - fc;
  const double y1 = r + 0.5, x1 = c + 0.5;
  double y2, x2;
  uint32_t second;
  if (dr < dc) {
    y2 = rn + 0.5, x2 = c + 0.5, second = rOk ? rv : e;
  } else {
    y2 = r + 0.5, x2 = cn + 0.5, second = kOk ? kv : e;
  }
  const double y3 = rn < r ? r : r + 1, x3 = cn < c ? c : c + 1;
  const double dy2 = y2 - y1, dx2 = x2 - x1, dy3 = y3 - y1, dx3 = x3 - x1;
  const double det = dy2 * dx3 - dy3 * dx2;
  uint32_t out = *colour & 0xFF000000u;
  for (int ch = 0; ch < 3; ++ch) {
    const int base = Channel(e, ch);
    const double a = Channel(second, ch) - base, b = sum[ch] / n - base;
    const double alpha = (a * dx3 - b * dx2) / det, beta = (dy2 * b - dy3 * a) / det;
    const double v = alpha * (row - y1) + beta * (column - x1);
    const int value = std::clamp(base + static_cast<int>(v), 0, 255);
    out |= static_cast<uint32_t>(value) << (8 * ch);
  }
  *colour = out;
  return 1;
}

}  // namespace kst
