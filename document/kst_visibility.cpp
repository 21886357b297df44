// Visibility from a point and visibility zones over the document's heights.
#include "document/kst_visibility.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "document/kst_doccoords.h"
#include "document/kst_docinfo.h"
#include "document/kst_heightsource.h"
#include "document/kst_kestrum.h"
#include "foundation/kst_catalogue.h"
#include "foundation/kst_library.h"
#include "foundation/kst_messages.h"
#include "kstmap/messages.h"
#include "kstmap/rstdoc.h"
#include "matrix/kst_mtr.h"
#include "platform/kst_file.h"
#include "platform/kst_window.h"
#include "raster/kst_rmfchain.h"
#include "raster/kst_rst.h"

namespace kst {

namespace {

constexpr double kEmpty = -111111.0;
constexpr double kPi = 3.14159265358979323846;
// The drop of the earth's surface below the tangent plane is d^2 / (2R).
constexpr double kCurvature = -12735116.9938;
constexpr double kHorizon = 4120.0;
constexpr UINT kProgress = 0x590;
constexpr int kStyleExclamation = 0x2030;  // exclamation icon, task-modal
constexpr uint32_t kZoneLabel = uint32_t('R') | uint32_t('S') << 8 | uint32_t('W') << 16 | uint32_t('V') << 24;

void Report(int number, int title) {
  if (IsMessageEnable()) ShowMessageBox(0, _alltext2(number), _alltext2(title), kStyleExclamation);
}

bool Finite(double v) { return std::isfinite(v); }

// The frame of an item in the document's plane (its own metre frame when
// the document frame was not filled).
const DFRAME& ItemFrame(const RMFCHAIN& item) {
  const DFRAME& d = item.FrameDocMeters;
  return (d.X1 != 0 || d.X2 != 0 || d.Y1 != 0 || d.Y2 != 0) ? d : item.FrameMeters;
}

bool Holds(const DFRAME& f, double x, double y) {
  return x >= std::min(f.X1, f.X2) && x <= std::max(f.X1, f.X2) && y >= std::min(f.Y1, f.Y2) &&
         y <= std::max(f.Y1, f.Y2);
}

bool Meets(const DFRAME& a, const DFRAME& b) {
  return std::max(a.X1, a.X2) >= std::min(b.X1, b.X2) && std::min(a.X1, a.X2) <= std::max(b.X1, b.X2) &&
         std::max(a.Y1, a.Y2) >= std::min(b.Y1, b.Y2) && std::min(a.Y1, a.Y2) <= std::max(b.Y1, b.Y2);
}

// Walks the height-matrix chain of the document.
template <class Visit>
void ForEachMtr(TKestrum& doc, Visit visit) {
  RMFCHAIN* item = doc.GetMtrChainBegin();
  for (int i = 0; item && i < doc.GetMtrCount(); ++i, item = item->Next) visit(*item);
}
template <class Visit>
void ForEachMtl(TKestrum& doc, Visit visit) {
  MTLCHAIN* item = doc.GetMtlChainBegin();
  for (int i = 0; item && i < doc.GetMtlCount(); ++i, item = item->Next) visit(*item);
}

// The integer line walk of rays and of the outline: every element met after
// the first, four-connected (a diagonal step goes through the minor axis
// first). The visitor answers false to stop the walk; the walk answers
// false when it was stopped.
template <class Visit>
bool Walk(int r0, int c0, int r1, int c1, Visit visit) {
  const int dx = std::abs(c1 - c0), dy = std::abs(r1 - r0);
  const int sx = c1 > c0 ? 1 : c1 < c0 ? -1 : 0, sy = r1 > r0 ? 1 : r1 < r0 ? -1 : 0;
  const bool columnMajor = dx >= dy;
  const int64_t longer = std::max(dx, dy), shorter = std::min(dx, dy);
  int64_t e = 2 * shorter - longer;
  int r = r0, c = c0;
  for (int64_t i = 1; i <= longer; ++i) {
    while (e >= 0) {
      if (columnMajor)
        r += sy;
      else
        c += sx;
      if (!visit(r, c)) return false;
      e -= 2 * longer;
    }
    if (columnMajor)
      c += sx;
    else
      r += sy;
    if (!visit(r, c)) return false;
    e += 2 * shorter;
  }
  return true;
}

// hypot(dx, dy) <= reach, asking hypot only where the squared distance is
// too near reach squared for its rounding to decide.
bool Within(double dx, double dy, double reach) {
  const double d2 = dx * dx + dy * dy, r2 = reach * reach;
  if (d2 < r2 * (1 - 1e-9)) return true;
  if (d2 > r2 * (1 + 1e-9)) return false;
  return std::hypot(dx, dy) <= reach;
}

}  // namespace

namespace relief {

void HeightArray(double* heights, int count) {
  if (!heights || count < 1) return;
  int previous = -1;  // index of the last height met
  for (int i = 0; i <= count; ++i) {
    if (i < count && heights[i] == kEmpty) continue;
    // A run of empty entries from previous + 1 to i - 1.
    if (i - previous > 1) {
      double fill = 0;
      if (previous >= 0 && i < count)
        fill = (heights[previous] + heights[i]) * 0.5;
      else if (i < count)
        fill = heights[i];
      else if (previous >= 0)
        fill = heights[previous];
      for (int k = previous + 1; k < i; ++k) heights[k] = fill;
    }
    previous = i;
  }
}

int VisibilityFromPoint(TKestrum& doc, const DOUBLEPOINT& observer, const DOUBLEPOINT& target,
                        double observerHeight) {
  constexpr int kTitle = 179;
  if (doc.GetMtrCount() < 1 || !doc.GetMtrChainBegin()) return 0;
  if (!Finite(observer.X) || !Finite(observer.Y) || !Finite(target.X) || !Finite(target.Y) ||
      !Finite(observerHeight))
    return 0;
  const DFRAME frame{std::min(observer.X, target.X), std::min(observer.Y, target.Y),
                     std::max(observer.X, target.X), std::max(observer.Y, target.Y)};
  double step = 1000000.0;
  ForEachMtr(doc, [&](RMFCHAIN& item) {
    if (item.ElementX > 0 && Meets(ItemFrame(item), frame)) step = std::min(step, item.ElementX);
  });
  if (step == 1000000.0) {
    Report(182, kTitle);
    return 0;
  }
  const double dx = target.X - observer.X, dy = target.Y - observer.Y;
  const double d2 = dx * dx + dy * dy;
  if (d2 == 0) return 0;
  double h0 = PrecisionHeightValue(doc, observer.X, observer.Y, nullptr);
  if (h0 == kEmpty) {
    Report(180, kTitle);
    return 0;
  }
  const double h1 = PrecisionHeightValue(doc, target.X, target.Y, nullptr);
  if (h1 == kEmpty) {
    Report(181, kTitle);
    return 0;
  }
  h0 += observerHeight;
  const double floor = (h0 < 0 || h1 < 0) ? std::min(h0, h1) : 0.0;
  const double length = std::sqrt(d2);
  double steepest = -1e38;
  for (double o = step; o < length; o += step) {
    double h = PrecisionHeightValue(doc, observer.X + dx * o / length, observer.Y + dy * o / length, nullptr);
    if (h == kEmpty) h = 0;
    steepest = std::max(steepest, (h - h0) / o);
  }
  const double r = std::sqrt(d2 + 0.001);
  const double slope = (h1 + d2 / kCurvature - h0) / r;
  if (slope <= steepest) return r < 1000 && std::fabs(slope - steepest) <= 0.001 ? 1 : 0;
  return r <= kHorizon * (std::sqrt(h0 - floor + 0.01) + std::sqrt(h1 - floor + 0.01)) ? 1 : 0;
}

int CreateRstDuplicates(HWND window, TKestrum& doc, const char16_t* name) {
  using Entry = int32_t (*)(HWND, HMAP, const char16_t*, const char16_t*, int32_t, int32_t, int32_t, int32_t,
                            int32_t, int32_t);
  if (!name || !FileExists(name)) return 0;
  HINSTANCE library = 0;
  auto entry = reinterpret_cast<Entry>(
      LoadMapLibrary(u"PESTRIL64.DLL", library, u"LoadRstOptimizationWithSurveyImageUn", 0));
  int result = 0;
  if (entry) {
    // The sibling's work file: the raster's base name with "_TMP".
    std::u16string work(name);
    const size_t slash = work.find_last_of(u"/\\");
    const size_t dot = work.find_last_of(u'.');
    if (dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash))
      work.insert(dot, u"_TMP");
    else
      work += u"_TMP";
    if (FileExists(work)) DeleteFile(work);
    result = entry(window, reinterpret_cast<HMAP>(&doc), name, name, 0, 0, 0, 0, 1, 0);
    if (result && !FileExists(name)) result = 0;
  }
  if (library) xwFreeLibrary(library);
  return result;
}

}  // namespace relief

// ---- the zone ----

namespace {
std::atomic<int> gZoneWorkers{std::clamp(int(std::thread::hardware_concurrency()), 1, 8)};
}  // namespace

void TVisibilityZ::SetWorkers(int count) { gZoneWorkers.store(std::clamp(count, 1, 16)); }
int TVisibilityZ::Workers() { return gZoneWorkers.load(); }

// Worker threads that run one batch of jobs at a time together with the
// calling thread; without extra threads the caller runs them in order.
class TZoneWorkers {
 public:
  explicit TZoneWorkers(int count) {
    for (int i = 1; i < count; ++i) {
      try {
        threads_.emplace_back([this] { Loop(); });
      } catch (...) {
        break;  // fewer threads: the work is the same
      }
    }
  }
  TZoneWorkers(const TZoneWorkers&) = delete;
  TZoneWorkers& operator=(const TZoneWorkers&) = delete;
  ~TZoneWorkers() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
      ++generation_;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  bool Parallel() const { return !threads_.empty(); }
  int Count() const { return int(threads_.size()) + 1; }
  // Runs job(i) for every i below count; returns when all have run. The
  // jobs are claimed one by one from a ticket holding the batch's number,
  // so a worker that wakes late finds nothing left and holds nobody up.
  // beside, when given, runs on the calling thread first, while the
  // other workers start on the jobs.
  void Run(size_t count, const std::function<void(size_t)>& job, const std::function<void()>& beside = nullptr) {
    if (threads_.empty() || count < 2 || count > 0xFFFFFFFFu) {
      if (beside) beside();
      for (size_t i = 0; i < count; ++i) job(i);
      return;
    }
    uint64_t batch = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job_ = &job;
      count_ = count;
      finished_.store(0);
      batch = ++generation_;
      ticket_.store(batch << 32);
    }
    wake_.notify_all();
    if (beside) beside();
    Work(batch, job, count);
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return finished_.load() == count; });
  }

 private:
  void Work(uint64_t batch, const std::function<void(size_t)>& job, size_t count) {
    for (uint64_t t = ticket_.load();;) {
      if (t >> 32 != (batch & 0xFFFFFFFFu) || (t & 0xFFFFFFFFu) >= count) return;
      if (!ticket_.compare_exchange_weak(t, t + 1)) continue;
      job(size_t(t & 0xFFFFFFFFu));
      if (finished_.fetch_add(1) + 1 == count) {
        std::lock_guard<std::mutex> lock(mutex_);
        done_.notify_all();
      }
      t = ticket_.load();
    }
  }
  void Loop() {
    uint64_t seen = 0;
    for (;;) {
      const std::function<void(size_t)>* job = nullptr;
      size_t count = 0;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return generation_ != seen; });
        seen = generation_;
        if (quit_) return;
        job = job_;
        count = count_;
      }
      Work(seen, *job, count);
    }
  }

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(size_t)>* job_ = nullptr;
  size_t count_ = 0;
  std::atomic<uint64_t> ticket_{0};  // batch number << 32 | next job
  std::atomic<size_t> finished_{0};
  uint64_t generation_ = 0;
  bool quit_ = false;
};

namespace {

// The packed kind of a window element: its ElementView kind in the low
// bits, then the near and beyond-horizon bits.
constexpr uint8_t kKindBits = 3, kNearBit = 4, kBeyondBit = 8;
// What the rays found at a window element, each in a byte of its own that
// is only ever set to 1: seen and hidden side by side at 2 k and 2 k + 1,
// the outline mark at 2 hot + k.
constexpr int kMarkVisible = 0, kMarkHidden = 1;
// Rays gathered at most before they are traced, and rays each worker
// traces between two looks at the notice window.
constexpr size_t kMostRays = size_t(1) << 20, kRayRound = 256;

// Sets a mark. Workers tracing at once only ever store 1, so a plain store
// loses nothing and no read-modify-write is needed.
void Mark(uint8_t& mark, bool shared) {
  if (!shared) {
    mark = 1;
    return;
  }
  std::atomic_ref<uint8_t> m(mark);
  if (!m.load(std::memory_order_relaxed)) m.store(1, std::memory_order_relaxed);
}

}  // namespace

TVisibilityZ::~TVisibilityZ() {
  if (rst_) {
    rst_->Close();
    delete rst_;
  }
}

int TVisibilityZ::CreateNewInfo() {
  const DOUBLEPOINT p{parm_.PointX, parm_.PointY};
  const int n = angle_ > kPi ? 59 : angle_ > kPi / 2 ? 39 : 19;
  outline_.clear();
  outline_.push_back(p);
  outline_.push_back(DOUBLEPOINT{p.X + std::cos(azimuth_) * radius_, p.Y + std::sin(azimuth_) * radius_});
  for (int i = 1; i <= n; ++i) {
    const double a = azimuth_ + i * angle_ / n;
    outline_.push_back(DOUBLEPOINT{p.X + std::cos(a) * radius_, p.Y + std::sin(a) * radius_});
  }
  outline_.push_back(p);

  resolution_ = 0;
  ForEachMtr(*doc_, [&](RMFCHAIN& item) {
    if (!resolution_ && Holds(ItemFrame(item), p.X, p.Y)) resolution_ = int(item.Precision);
  });
  if (!resolution_)
    ForEachMtl(*doc_, [&](MTLCHAIN& item) {
      if (!resolution_ && Holds(item.FrameMeters, p.X, p.Y)) resolution_ = int(item.Precision);
    });
  if (!resolution_ && (doc_->GetTinCount() > 0 || doc_->GetMtdCount() > 0)) resolution_ = 2000;
  scale_ = docinfo::MapScale(*doc_);
  return resolution_ > 0 && scale_ > 0 ? 1 : 0;
}

bool TVisibilityZ::Element(const DOUBLEPOINT& p, int& row, int& col) const {
  const double r = std::trunc(rows_ - (p.X - originX_) / elementX_);
  const double c = std::trunc((p.Y - originY_) / elementY_);
  if (!(std::fabs(r) < 1e9) || !(std::fabs(c) < 1e9)) return false;
  row = int(r);
  col = int(c);
  return true;
}

int TVisibilityZ::Get(int row, int col) {
  if (InWindow(row, col)) return values_[Cell(row, col)];
  int value = 0;
  return Inside(row, col) && rst_->GetPoint(value, row, col, paint_) ? value : 0;
}

void TVisibilityZ::Put(int value, int row, int col) {
  if (InWindow(row, col))
    values_[Cell(row, col)] = uint8_t(value);
  else if (Inside(row, col))
    rst_->PutPoint(value, row, col);
}

void TVisibilityZ::OpenWindow(bool fresh, TZoneWorkers& workers) {
  int r1 = row0_, r2 = row0_, c1 = col0_, c2 = col0_;
  for (const DOUBLEPOINT& p : outline_) {
    int r = 0, c = 0;
    if (!Element(p, r, c)) continue;
    r1 = std::min(r1, r), r2 = std::max(r2, r), c1 = std::min(c1, c), c2 = std::max(c2, c);
  }
  windowRow_ = std::max(0, r1);
  windowColumn_ = std::max(0, c1);
  windowRows_ = std::max(0, std::min(rows_ - 1, r2) - windowRow_ + 1);
  windowColumns_ = std::max(0, std::min(cols_ - 1, c2) - windowColumn_ + 1);
  // A window too large to hold (about 400 MB) is not kept: the elements
  // are then read, judged and written one by one.
  constexpr size_t kMostCells = size_t(16) << 20;
  if (size_t(windowRows_) * size_t(windowColumns_) > kMostCells) windowRows_ = windowColumns_ = 0;
  const size_t count = size_t(windowRows_) * size_t(windowColumns_);
  values_.assign(count, 0);
  original_.assign(count, 0);
  // What the rays read and mark is laid out in tiles of kTileSide squared
  // elements, so a ray in any direction meets few memory pages.
  tileColumns_ = (windowColumns_ + kTileSide - 1) / kTileSide;
  const size_t hot = count ? size_t((windowRows_ + kTileSide - 1) / kTileSide) * size_t(tileColumns_) *
                                 size_t(kTileSide * kTileSide)
                           : 0;
  // Slopes are read only once an element is judged, so they are left
  // unset (and their pages untouched until the workers judge them).
  slopes_ = MakeLargeArray<double>(hot);
  if (parm_.TargetHeight != 0)
    groundSlopes_.assign(hot, 0.0);
  else
    groundSlopes_.clear();
  hotCount_ = hot;
  views_ = MakeLargeArray<uint8_t>(hot);
  marks_ = MakeLargeArray<uint8_t>(3 * hot);
  // What the elements within the radius show is worked out before the rays:
  // from the window's heights read at once where the document's only height
  // matrix gives them, else through the height query tile by tile, so the
  // heights are read block after block rather than in the order the rays
  // cross them.
  constexpr int kTile = 128;
  const double reach = radius_ + 2 * std::max(elementX_, elementY_);
  TMtr::TriangleHeights heights;
  if (GroundHeights(heights, workers)) {
    // Bands of rows go to the workers; each takes its rows' heights into
    // a buffer of its own and judges them at once.
    constexpr int kBand = kTileSide;  // a band is a row of tiles
    const size_t columns = size_t(windowColumns_);
    workers.Run(size_t((windowRows_ + kBand - 1) / kBand), [&](size_t band) {
      const int first = int(band) * kBand, count = std::min(kBand, windowRows_ - first);
      thread_local std::vector<double> grounds;
      thread_local std::vector<uint8_t> found;
      grounds.resize(size_t(count) * columns);
      found.resize(grounds.size());
      ResetTiles(band);
      for (int i = first; i < first + count; ++i) {
        // Only the columns the reach may take in, with an element to spare
        // on each side; JudgeRow decides each element exactly.
        const double dx = (rows_ - (windowRow_ + i)) * elementX_ + originX_ - observerX_;
        const double half = std::sqrt(std::max(0.0, reach * reach * (1 + 1e-6) - dx * dx));
        const double low = std::floor((observerY_ - half - originY_) / elementY_) - 1 - windowColumn_;
        const double high = std::ceil((observerY_ + half - originY_) / elementY_) + 2 - windowColumn_;
        if (!(high > 0) || !(low < windowColumns_)) continue;
        const int from = low > 0 ? int(low) : 0, to = high < windowColumns_ ? int(high) : windowColumns_;
        double* row = grounds.data() + size_t(i - first) * columns;
        heights.Rows(i, 1, row, found.data(), from, to);
        JudgeRow(i, row, reach, from, to);
      }
    });
  } else {
    for (size_t t = 0; hotCount_ && t < size_t((windowRows_ + kTileSide - 1) / kTileSide); ++t) ResetTiles(t);
    for (int ti = 0; ti < windowRows_; ti += kTile)
      for (int tj = 0; tj < windowColumns_; tj += kTile)
        for (int i = ti; i < std::min(windowRows_, ti + kTile); ++i)
          for (int j = tj; j < std::min(windowColumns_, tj + kTile); ++j) {
            const int row = windowRow_ + i, col = windowColumn_ + j;
            const double x = (rows_ - row) * elementX_ + originX_, y = col * elementY_ + originY_;
            if (Within(x - observerX_, y - observerY_, reach)) Store(Hot(row, col), View(row, col));
          }
  }
  if (fresh) return;
  ByBlocks([&](int row, int col) {
    int value = 0;
    if (rst_->GetPoint(value, row, col, paint_)) values_[Cell(row, col)] = uint8_t(value);
  });
  original_ = values_;
}

template <class Visit>
void TVisibilityZ::ByBlocks(Visit visit) {
  // The window's elements block by block of the zone raster, so each block
  // is taken into the raster's few block slots once.
  const int bh = rst_->BlockHeight() > 0 ? rst_->BlockHeight() : windowRows_;
  const int bw = rst_->BlockWidth() > 0 ? rst_->BlockWidth() : windowColumns_;
  if (windowRows_ < 1 || windowColumns_ < 1) return;
  const int rowEnd = windowRow_ + windowRows_, colEnd = windowColumn_ + windowColumns_;
  for (int top = windowRow_ / bh * bh; top < rowEnd; top += bh)
    for (int left = windowColumn_ / bw * bw; left < colEnd; left += bw)
      for (int row = std::max(top, windowRow_); row < std::min(rowEnd, top + bh); ++row)
        for (int col = std::max(left, windowColumn_); col < std::min(colEnd, left + bw); ++col) visit(row, col);
}

void TVisibilityZ::CloseWindow(TZoneWorkers& workers) {
  // The changed elements go into the raster's blocks on the workers, the
  // blocks then stored in the order ByBlocks visits them.
  const TRmf::BlockRunner run = [&](size_t count, const std::function<void(size_t)>& job) {
    workers.Run(count, job);
  };
  if (windowRows_ > 0 && windowColumns_ > 0)
    rst_->PutChangedElements(values_.data(), original_.data(), windowRow_, windowColumn_, windowRows_,
                             windowColumns_, size_t(windowColumns_), run);
  values_.clear();
  original_.clear();
  slopes_.reset();
  groundSlopes_.clear();
  views_.reset();
  marks_.reset();
  hotCount_ = 0;
  windowRows_ = windowColumns_ = 0;
}

bool TVisibilityZ::GroundHeights(TMtr::TriangleHeights& heights, TZoneWorkers& workers) {
  // Only a document whose heights come from one height matrix alone.
  if (doc_->GetMtrCount() != 1 || doc_->GetMtlCount() != 0 || doc_->GetTinCount() != 0 || doc_->GetMtdCount() != 0)
    return false;
  const RMFCHAIN* item = doc_->GetMtrChainBegin();
  TMtr* matrix = item ? item->GetMtr() : nullptr;
  if (!matrix || windowRows_ < 1 || windowColumns_ < 1) return false;
  std::vector<double> xs(static_cast<size_t>(windowRows_)), ys(static_cast<size_t>(windowColumns_));
  for (int i = 0; i < windowRows_; ++i) xs[size_t(i)] = (rows_ - (windowRow_ + i)) * elementX_ + originX_;
  for (int j = 0; j < windowColumns_; ++j) ys[size_t(j)] = (windowColumn_ + j) * elementY_ + originY_;
  // The grid stands for the document's own query only where both agree:
  // a lattice of sample elements over the window is checked against it.
  // The query's answers are taken on this thread while the workers read
  // the matrix's blocks, sample after sample in the order of the matrix's
  // blocks that hold them, so the query reads each of its blocks once.
  constexpr int kSamples = 17;
  struct Sample {
    int i, j;
    double own;
  };
  std::vector<Sample> samples;
  samples.reserve(size_t(kSamples) * kSamples);
  for (int a = 0; a < kSamples; ++a)
    for (int b = 0; b < kSamples; ++b)
      samples.push_back(Sample{int(int64_t(windowRows_ - 1) * a / (kSamples - 1)),
                               int(int64_t(windowColumns_ - 1) * b / (kSamples - 1)), 0.0});
  const double ex = matrix->MeterInElementX() > 0 ? matrix->MeterInElementX() : matrix->MeterInElement();
  const double ey = matrix->MeterInElementY() > 0 ? matrix->MeterInElementY() : matrix->MeterInElement();
  const int bh = std::max(1, int(matrix->BlockHeight())), bw = std::max(1, int(matrix->BlockWidth()));
  auto blockOf = [&](const Sample& s) {
    const double r = std::floor((matrix->X2() - xs[size_t(s.i)]) / ex / bh);
    const double c = std::floor((ys[size_t(s.j)] - matrix->Y1()) / ey / bw);
    return std::pair<double, double>(r == r ? r : 0.0, c == c ? c : 0.0);
  };
  std::stable_sort(samples.begin(), samples.end(),
                   [&](const Sample& x, const Sample& y) { return blockOf(x) < blockOf(y); });
  bool asked = false;
  const std::function<void()> ask = [&] {
    asked = true;
    for (Sample& s : samples) s.own = PrecisionHeightTriangle(*doc_, xs[size_t(s.i)], ys[size_t(s.j)], paint_);
  };
  // The matrix's blocks are read and converted on the workers.
  const TMtr::BandRunner run = [&](size_t count, const std::function<void(size_t)>& job) {
    if (asked)
      workers.Run(count, job);
    else
      workers.Run(count, job, ask);
  };
  if (!heights.Read(*matrix, xs.data(), windowRows_, ys.data(), windowColumns_, paint_, run)) return false;
  if (!asked) ask();
  std::vector<double> row(ys.size());
  std::vector<uint8_t> found(ys.size());
  for (const Sample& s : samples) {
    heights.Rows(s.i, 1, row.data(), found.data(), s.j, s.j + 1);
    const double read = row[size_t(s.j)];
    if (!(s.own == read || (s.own != s.own && read != read))) return false;
  }
  return true;
}

void TVisibilityZ::JudgeRow(int i, const double* grounds, double reach, int from, int to) {
  // Judge and Within for every element of window row i, element by
  // element the same operations.
  const int row = windowRow_ + i;
  const double x = (rows_ - row) * elementX_ + originX_, dx = x - observerX_, dx2 = dx * dx;
  const double r2 = reach * reach, inner = r2 * (1 - 1e-9), outer = r2 * (1 + 1e-9);
  const double target = parm_.TargetHeight, targetRoot = target > 0 ? std::sqrt(target) : 0.0;
  const double observer = observerAbsolute_, observerRoot = observerRoot_;
  double* const slopes = slopes_.get();
  double* const groundSlopes = groundSlopes_.empty() ? nullptr : groundSlopes_.data();
  uint8_t* const views = views_.get();
  for (int column = from; column < to; ++column) {
    const size_t j = Hot(row, windowColumn_ + column);
    const double y = (windowColumn_ + column) * elementY_ + originY_, dy = y - observerY_;
    const double d2 = dx2 + dy * dy;
    if (!(d2 < inner) && (d2 > outer || !(std::hypot(dx, dy) <= reach))) continue;
    const double ground = grounds[column];
    if (d2 == 0 || ground == kEmpty) {
      slopes[j] = 0;
      if (groundSlopes) groundSlopes[j] = 0;
      views[j] = d2 == 0 ? ElementView::kAtObserver : ElementView::kNoHeight;
      continue;
    }
    const double top = ground + target;
    const double v = std::sqrt(0.001 + d2);
    const double slope = (top + d2 / kCurvature - observer) / v;
    slopes[j] = slope;
    if (groundSlopes) groundSlopes[j] = slope - target / v;
    const double a = top > 0 ? std::sqrt(top) : targetRoot;
    views[j] = uint8_t(ElementView::kHeight | (v < 1000 ? kNearBit : 0) |
                       (v > (a + observerRoot + 0.2) * kHorizon ? kBeyondBit : 0));
  }
}

TVisibilityZ::ElementView TVisibilityZ::View(int row, int col) {
  const double x = (rows_ - row) * elementX_ + originX_, y = col * elementY_ + originY_;
  const double d2 = (x - observerX_) * (x - observerX_) + (y - observerY_) * (y - observerY_);
  return Judge(x, y, d2 == 0 ? kEmpty : PrecisionHeightTriangle(*doc_, x, y, paint_));
}

TVisibilityZ::ElementView TVisibilityZ::Judge(double x, double y, double ground) const {
  ElementView e;
  const double d2 = (x - observerX_) * (x - observerX_) + (y - observerY_) * (y - observerY_);
  if (d2 == 0) {
    e.kind = ElementView::kAtObserver;
    return e;
  }
  if (ground == kEmpty) {
    e.kind = ElementView::kNoHeight;
    return e;
  }
  const double top = ground + parm_.TargetHeight;
  const double v = std::sqrt(0.001 + d2);
  e.kind = ElementView::kHeight;
  e.slope = (top + d2 / kCurvature - observerAbsolute_) / v;
  e.groundSlope = e.slope - parm_.TargetHeight / v;
  e.near = v < 1000;
  const double a = top > 0 ? std::sqrt(top) : parm_.TargetHeight > 0 ? std::sqrt(parm_.TargetHeight) : 0.0;
  e.beyondHorizon = v > (a + observerRoot_ + 0.2) * kHorizon;
  return e;
}

void TVisibilityZ::Store(size_t k, const ElementView& e) {
  slopes_[k] = e.slope;
  if (!groundSlopes_.empty()) groundSlopes_[k] = e.groundSlope;
  views_[k] = uint8_t(e.kind | (e.near ? kNearBit : 0) | (e.beyondHorizon ? kBeyondBit : 0));
}

bool TVisibilityZ::WindowLine(int row1, int col1, bool shared) {
  // The walk stays within the box of its ends, so within the window. Its
  // cells are listed first: the judging loop then asks for the cells
  // ahead of the one it judges, so it waits for memory far less often.
  thread_local std::vector<uint32_t> cells;
  cells.clear();
  Walk(row0_, col0_, row1, col1, [&](int r, int c) {
    cells.push_back(uint32_t(Hot(r, c)));
    return true;
  });
  constexpr size_t kAhead = 40;
  const uint8_t* views = views_.get();
  const double* slopes = slopes_.get();
  const double* grounds = groundSlopes_.empty() ? slopes : groundSlopes_.data();
  uint8_t* const marks = marks_.get();
  uint8_t* const edges = marks + 2 * hotCount_;
  const size_t end = Hot(row1, col1), n = cells.size();
  double steepest = -1e38;
  for (size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) {
      const size_t ahead = cells[i + kAhead];
      __builtin_prefetch(slopes + ahead);
      __builtin_prefetch(views + ahead);
      __builtin_prefetch(marks + 2 * ahead, 1);
    }
    const size_t k = cells[i];
    if ((views[k] & kKindBits) == ElementView::kUnknown) {
      if (shared) return false;
      const size_t tile = k / size_t(kTileSide * kTileSide), within = k % size_t(kTileSide * kTileSide);
      Store(k, View(windowRow_ + int(tile / size_t(tileColumns_)) * kTileSide + int(within / kTileSide),
                    windowColumn_ + int(tile % size_t(tileColumns_)) * kTileSide + int(within % kTileSide)));
    }
    // What an element shows does not depend on the ray: only the steepest
    // slope so far is the ray's. 0 visible, 1 hidden.
    const uint8_t view = views[k];
    int seen = 0;
    switch (view & kKindBits) {
      case ElementView::kAtObserver:
        break;
      case ElementView::kNoHeight:
        Mark(edges[k], shared);
        Mark(edges[end], shared);
        return true;
      default: {
        const double slope = slopes[k];
        if (slope <= steepest) {
          seen = std::fabs(slope - steepest) <= 0.001 && (view & kNearBit) ? 0 : 1;
        } else {
          steepest = std::max(steepest, grounds[k]);
          seen = (view & kBeyondBit) ? 1 : 0;
        }
      }
    }
    Mark(marks[2 * k + size_t(seen == 1 ? kMarkHidden : kMarkVisible)], shared);
  }
  Mark(edges[end], shared);
  return true;
}

bool TVisibilityZ::Line(int row1, int col1, bool shared) {
  // An end mark outside the window would go to the raster itself.
  if (shared && Inside(row1, col1) && !InWindow(row1, col1)) return false;
  if (InWindow(row0_, col0_) && InWindow(row1, col1)) return WindowLine(row1, col1, shared);
  double steepest = -1e38;
  const bool unionStyle = parm_.Style == 1;
  bool stopped = false, left = false;
  auto edge = [&](int row, int col) {
    if (InWindow(row, col))
      Mark(marks_[2 * hotCount_ + Hot(row, col)], shared);
    else
      Put(kZoneEdge, row, col);
  };
  Walk(row0_, col0_, row1, col1, [&](int r, int c) {
    if (!Inside(r, c)) return false;  // the ray leaves the raster
    // An element of the window is judged once and marked in memory; one
    // outside it is judged again and read and written in the raster.
    uint8_t view = 0;
    double slope = 0, ground = 0;
    uint8_t* mark = nullptr;  // its pair of marks
    if (InWindow(r, c)) {
      const size_t k = Hot(r, c);
      if ((views_[k] & kKindBits) == ElementView::kUnknown) {
        if (shared) return !(left = true);
        Store(k, View(r, c));
      }
      view = views_[k];
      slope = slopes_[k];
      ground = groundSlopes_.empty() ? slope : groundSlopes_[k];
      mark = &marks_[2 * k];
    } else {
      if (shared) return !(left = true);
      const ElementView e = View(r, c);
      view = uint8_t(e.kind | (e.near ? kNearBit : 0) | (e.beyondHorizon ? kBeyondBit : 0));
      slope = e.slope;
      ground = e.groundSlope;
    }
    // What an element shows does not depend on the ray: only the steepest
    // slope so far is the ray's. 0 visible, 1 hidden.
    int seen = 0;
    switch (view & kKindBits) {
      case ElementView::kAtObserver:
        break;
      case ElementView::kNoHeight:
        edge(r, c);
        edge(row1, col1);
        stopped = true;
        return false;
      default:
        if (slope <= steepest) {
          seen = std::fabs(slope - steepest) <= 0.001 && (view & kNearBit) ? 0 : 1;
        } else {
          steepest = std::max(steepest, ground);
          seen = (view & kBeyondBit) ? 1 : 0;
        }
    }
    if (mark) {
      Mark(mark[seen == 1 ? kMarkHidden : kMarkVisible], shared);
      return true;
    }
    const int current = Get(r, c);
    const bool keep = unionStyle ? (current == kZoneVisible || current == kZoneEdge)
                                 : (current == kZoneEdge || current == hidden_);
    if (!keep) Put(seen == 1 ? hidden_ : kZoneVisible, r, c);
    return true;
  });
  if (left) return false;
  if (!stopped) edge(row1, col1);
  return true;
}

void TVisibilityZ::MergeMarks(TZoneWorkers& workers) {
  // Each ray leaves a value the next may overwrite only by the style's
  // order (union: visible over hidden; intersection: hidden over visible;
  // an outline mark over both), so the marks of all rays give the same
  // value whatever order the rays were traced in. Each element is folded
  // alone: the rows of tiles go to the workers.
  const bool unionStyle = parm_.Style == 1;
  const size_t columns = size_t(windowColumns_);
  const uint8_t* const pairs = marks_.get();
  const uint8_t* const edges = pairs + 2 * hotCount_;
  workers.Run(hotCount_ ? size_t((windowRows_ + kTileSide - 1) / kTileSide) : 0, [&](size_t band) {
    const int last = std::min(windowRows_, int(band + 1) * kTileSide);
    for (int i = int(band) * kTileSide; i < last; ++i)
      for (size_t column = 0; column < columns; ++column) {
        const size_t k = Hot(windowRow_ + i, windowColumn_ + int(column));
        const bool seen = pairs[2 * k + kMarkVisible], hidden = pairs[2 * k + kMarkHidden];
        if (!seen && !hidden && !edges[k]) continue;
        uint8_t& value = values_[size_t(i) * columns + column];
        if (edges[k]) {
          value = kZoneEdge;
        } else if (unionStyle) {
          if (value != kZoneVisible && value != kZoneEdge) value = uint8_t(seen ? kZoneVisible : hidden_);
        } else if (value != kZoneEdge && value != hidden_) {
          value = uint8_t(hidden ? hidden_ : kZoneVisible);
        }
      }
  });
}

void TVisibilityZ::ResetTiles(size_t tileRow) {
  // A row of tiles: no element judged, no mark.
  const size_t tile = size_t(tileColumns_) * size_t(kTileSide * kTileSide), from = tileRow * tile;
  std::fill_n(views_.get() + from, tile, uint8_t(ElementView::kUnknown));
  std::fill_n(marks_.get() + 2 * from, 2 * tile, uint8_t(0));
  std::fill_n(marks_.get() + 2 * hotCount_ + from, tile, uint8_t(0));
}

int TVisibilityZ::Fail(bool created, int message) {
  if (message) Report(message, 174);
  if (rst_) {
    rst_->Close();
    delete rst_;
    rst_ = nullptr;
  }
  if (created && name_) DeleteFile(name_);
  return 0;
}

int TVisibilityZ::BuildSection(TKestrum& document, const char16_t* name, const TBUILDZONEVISIBILITY& parameters,
                               TPaintControl* paint) {
  if (!name || !*name) return 0;
  doc_ = &document;
  paint_ = paint ? paint : &document.GetPaintControl();
  name_ = name;
  const char16_t* title = _alltext2(174);

  parm_ = parameters;
  if (!Finite(parm_.PointX) || !Finite(parm_.PointY) || !Finite(parm_.Radius) || !Finite(parm_.ObserverHeight) ||
      !Finite(parm_.TargetHeight))
    return 0;
  azimuth_ = parm_.Azimuth;
  angle_ = parm_.Angle;
  if (azimuth_ == 0 && (angle_ == 0 || angle_ == 2 * kPi)) angle_ = 2 * kPi;
  if (parm_.Color == 0) parm_.Color = 0x808012;
  colour_ = parm_.Color;
  // A width outside (0, 2 pi] or a start outside [-2 pi, 2 pi] is an angle
  // the zone cannot be drawn with.
  if (!Finite(angle_) || !Finite(azimuth_) || !(angle_ > 0) || angle_ > 2 * kPi || std::fabs(azimuth_) > 2 * kPi)
    return Fail(false, 175);
  if (!(parm_.Radius > 0)) return Fail(false, 176);
  radius_ = parm_.Radius;
  const bool fullCircle = angle_ == 2 * kPi;

  const int view = parm_.ViewType == 1 ? 3 : parm_.ViewType == 2 ? 1 : 5;
  const int maskType = parm_.ViewType == 2 ? 0 : 7;
  hidden_ = parm_.Style == 1 ? kZoneHiddenUnion : kZoneHiddenIntersection;

  const double ground = PrecisionHeightTriangle(document, parm_.PointX, parm_.PointY, paint_);
  if (ground == kEmpty) return 0;
  observerAbsolute_ = ground + parm_.ObserverHeight;
  observerRoot_ = observerAbsolute_ > 0       ? std::sqrt(observerAbsolute_)
                  : parm_.ObserverHeight > 0 ? std::sqrt(parm_.ObserverHeight)
                                             : 0.0;
  if (!CreateNewInfo()) return 0;

  // The zone raster: an existing one is taken out of the document and
  // opened for writing; else a new one over the document's region.
  const bool existed = FileExists(name);
  if (!existed && FolderExists(name)) return 0;
  if (existed) {
    if (GetFileAttributes(name) & kAttrReadOnly) return 0;
    if (const int n = document.GetRstNumberByName(name)) document.CloseRst(n);
    rst_ = new TRst;
    if (!rst_->Open(name, 0) || !rst_->IsEdit()) return Fail(false, 0);
  } else {
    DFRAME region{};
    if (!GetTotalBorder(document, region, 3)) return 0;
    const double side = double(scale_) / resolution_;
    const double height = std::fabs(region.X2 - region.X1), width = std::fabs(region.Y2 - region.Y1);
    const double rows = std::trunc(height / side), cols = std::trunc(width / side);
    if (!(rows >= 1 && cols >= 1 && rows < 1e6 && cols < 1e6)) return 0;
    DOUBLEPOINT origin{std::min(region.X1, region.X2), std::min(region.Y1, region.Y2)};
    const double inward = scale_ / 100.0;
    if (height > 2 * inward) origin.X += inward;
    if (width > 2 * inward) origin.Y += inward;
    // The sixteen standard colours (0x00BBGGRR).
    static constexpr COLORREF palette[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                             0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                                             0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    rst_ = new TRst;
    if (!rst_->Create(name, int(cols), int(rows), 4, palette, scale_, resolution_, side, side, &origin)) {
      const int error = rst_->Error() ? rst_->Error() : 60006;
      Fail(FileExists(name), 0);
      mapErrorMessageUn(error, name);
      return 0;
    }
    rst_->UserLabel(kZoneLabel);
    MAPREGISTEREX reg{};
    DATUMPARAM datum{};
    ELLIPSOIDPARAM ellipsoid{};
    int32_t kind = 0;
    LOCALTRANSFORM local{};
    document.GetPaintControl().GetDocProjection(&reg, &datum, &ellipsoid, &kind, &local);
    rst_->SetRegister(&reg, &datum, &ellipsoid, kind, &local);
    if (!rst_->Save(1)) return Fail(true, 0);
  }
  const bool created = !existed;

  rows_ = rst_->Height();
  cols_ = rst_->Width();
  elementX_ = rst_->MeterInElementX() > 0 ? rst_->MeterInElementX() : rst_->MeterInElement();
  elementY_ = rst_->MeterInElementY() > 0 ? rst_->MeterInElementY() : rst_->MeterInElement();
  originX_ = rst_->LocationX();
  originY_ = rst_->LocationY();
  if (!(elementX_ > 0) || !(elementY_ > 0)) return Fail(created, 183);
  DFRAME frame{originX_, originY_, originX_ + rows_ * elementX_, originY_ + cols_ * elementY_};
  // A raster in another system than the document's: its frame there.
  if (rst_->CheckNeedTranslate(paint_->IsGeoSupported() ? paint_->GetTranslate() : nullptr))
    paint_->TranslateFrameFromMap(frame, *rst_->GetTranslate());
  bool inside = false;
  for (size_t k = 0; k + 1 < outline_.size() && !inside; ++k) inside = Holds(frame, outline_[k].X, outline_[k].Y);
  if (!inside) return Fail(created, 183);
  if (rst_->ElementSize() != 4) return Fail(created, 177);

  // Palette: the zone colour for visible and hidden elements (written only
  // once the raster is known to take the zone, so a refused file stays as
  // it was).
  COLORREF colours[16] = {};
  if (const COLORREF* own = rst_->Palette()) std::copy(own, own + 16, colours);
  colours[hidden_] = colour_;
  colours[kZoneVisible] = colour_;
  rst_->Palette(colours, 16);

  if (!Element(outline_[0], row0_, col0_)) return Fail(created, 183);
  observerX_ = (rows_ - row0_) * elementX_ + originX_;
  observerY_ = col0_ * elementY_ + originY_;

  TZoneWorkers workers(Workers());
  OpenWindow(created, workers);

  const HWND window = NoticeWindow();
  auto cancelled = [&](WPARAM percent) {
    return window && SendMessageTo(window, kProgress, percent, 0) == LRESULT(kProgress);
  };
  if (window) SendMessageTo(window, kProgress, WPARAM(-1), reinterpret_cast<LPARAM>(title));

  const bool tracing = parm_.Style == 0 || parm_.Style == 1;
  const int count = int(outline_.size());
  // The rays to the outline's elements are gathered (in waves of at most
  // kMostRays) and split into sectors of neighbouring rays, so each worker
  // keeps to its own elements; there are several sectors per worker, so a
  // worker the system holds up delays only a small one while the others
  // claim the rest. The sectors are traced round by round (one round
  // when nobody watches the progress), a ray a worker left is traced
  // again alone at the wave's end.
  // The progress of an outline step is sent once the rays before it are
  // as many as those traced.
  std::vector<std::pair<int, int>> rays;
  std::vector<size_t> starts;  // rays gathered before each progress step
  std::vector<uint8_t> left;
  size_t done = 0, gathered = 0, step = 0;
  int shown = -1;
  bool stop = false;
  constexpr size_t kSectorsPerWorker = 8;
  const size_t sectors = workers.Parallel() && !values_.empty() ? size_t(workers.Count()) * kSectorsPerWorker : 1;
  auto report = [&](size_t traced) {
    for (; step < starts.size() && starts[step] <= traced; ++step) {
      const int percent = int(step + 3) * 100 / count;
      if (percent > shown) {
        shown = percent;
        if (cancelled(WPARAM(percent))) return !(stop = true);
      }
    }
    return true;
  };
  auto traceWave = [&] {
    const size_t n = rays.size(), length = (n + sectors - 1) / sectors;
    // Rays of a sector per round: the same rays per round whatever the
    // sectors' count.
    const size_t round = !window        ? std::max<size_t>(length, 1)
                         : sectors > 1 ? kRayRound / kSectorsPerWorker
                                       : kRayRound;
    if (sectors > 1) left.assign(n, 0);
    for (size_t from = 0; from < length && !stop; from += round) {
      if (sectors == 1) {
        for (size_t i = from; i < std::min(n, from + round); ++i) Line(rays[i].first, rays[i].second, false);
      } else {
        workers.Run(sectors, [&](size_t sector) {
          const size_t end = std::min({n, (sector + 1) * length, sector * length + from + round});
          for (size_t i = sector * length + from; i < end; ++i) left[i] = !Line(rays[i].first, rays[i].second, true);
        });
      }
      done += std::min(n, sectors * std::min(length, from + round)) - std::min(n, sectors * from);
      report(done);
    }
    if (sectors > 1 && !stop)
      for (size_t i = 0; i < n; ++i)
        if (left[i]) Line(rays[i].first, rays[i].second, false);
    rays.clear();
  };
  int r = 0, c = 0;
  Element(outline_[1], r, c);
  const int rowStart = r, colStart = c;
  if (tracing) Line(r, c, false);
  for (int k = 3; k <= count - 1 && !stop; ++k) {
    starts.push_back(gathered);
    if (!report(done)) break;
    int r1 = 0, c1 = 0;
    if (!Element(outline_[size_t(k - 1)], r1, c1)) continue;
    if (tracing) {
      Walk(r, c, r1, c1, [&](int wr, int wc) {
        rays.emplace_back(wr, wc);
        ++gathered;
        if (rays.size() >= kMostRays) traceWave();
        return !stop;
      });
    }
    r = r1;
    c = c1;
  }
  if (!stop) traceWave();
  if (!stop) report(gathered);
  if (stop) {
    SendMessageTo(window, kProgress, WPARAM(-2), 0);
    return Fail(created, 0);
  }
  rowEnd_ = r;
  colEnd_ = c;

  MergeMarks(workers);
  if (fullCircle) Put(kZoneEdge, row0_, col0_);
  CloseWindow(workers);
  if (!fullCircle) {
    rst_->PutLine(kZoneEdge, row0_, col0_, std::clamp(rowStart, 0, rows_ - 1), std::clamp(colStart, 0, cols_ - 1));
    rst_->PutLine(kZoneEdge, row0_, col0_, std::clamp(rowEnd_, 0, rows_ - 1), std::clamp(colEnd_, 0, cols_ - 1));
  }
  rst_->MaskType(maskType);
  rst_->MaskStep(view);
  rst_->Save(1);
  rst_->Close();
  delete rst_;
  rst_ = nullptr;

  int number = 0;
  if (!document.OpenRst(name, 0, -1, number) || number < 1) {
    if (window) SendMessageTo(window, kProgress, WPARAM(-2), 0);
    return 0;
  }
  if (existed && window) {
    const int before = document.CheckRstView(number);
    document.SetRstView(number, 0);
    relief::CreateRstDuplicates(window, document, name);
    document.SetRstView(number, before);
  }
  document.RstViewOrder(number, 1);
  document.SetVisibilityColor(number, 0, 0);
  const bool showVisible = parm_.ShowVisible != 0;
  document.SetVisibilityColor(number, kZoneHiddenIntersection, showVisible ? 0 : 1);
  document.SetVisibilityColor(number, kZoneHiddenUnion, showVisible ? 0 : 1);
  document.SetVisibilityColor(number, kZoneVisible, showVisible ? 1 : 0);
  document.SetRstView(number, view);
  document.SetRstMaskType(number, maskType);
  if (window) SendMessageTo(window, kProgress, WPARAM(-2), 0);
  return number;
}

}  // namespace kst
