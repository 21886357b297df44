/*
 * Holds the steps that builders of reduced levels share: choosing where a level starts, getting
 * block buffers, spreading its rows over threads, scaling its border and closing it. The place is
 * chosen before the level is written, and CloseLevel comes after the rows, since it measures up to
 * the file's end. Worker threads get no paint context, so its shared buffers serve the calling
 * thread alone.
 */
#include "raster/kst_rmf_levels.h"

#include <chrono>
#include <future>
#include <new>
#include <thread>
#include <vector>

#include "raster/kst_rmf.h"
#include "render/kst_paint_control.h"
#include "objects/kst_dataedit.h"
#include "platform/kst_file.h"

namespace kst {

namespace {

// A worker still running is looked at again after this long.
constexpr int kWorkerWaitMs = 10000;

}  // namespace

bool TLevelBuffers::Take(TPaintControl* paint, int blockSize, bool withPacked) {
  const int packedSize = blockSize + TRmf::kDecodeSpare;
  if (paint) {
    // Each call takes the wanted size and may change it to the size it has, so the sizes are
    // compared afterwards.
    int a = blockSize, b = blockSize, c = packedSize;
    source = paint->GetRmfCommonBlockAddrFirst(a);
    target = paint->GetRmfCommonBlockAddrSecond(b);
    packed = paint->GetRmfCommonDecompressBlockAddr(c);
    if (!source || !target || a < blockSize || b < blockSize) return false;
    if (withPacked && !packed) return false;
    sourceSize = a;
    packedRoom = packed ? c : 0;
    return true;
  }
  const size_t bytes = size_t(blockSize) * 2 + (withPacked ? size_t(packedSize) : 0);
  own_.reset(new (std::nothrow) char[bytes]);
  if (!own_) return false;
  source = own_.get();
  target = source + blockSize;
  packed = withPacked ? target + blockSize : nullptr;
  sourceSize = blockSize;
  packedRoom = withPacked ? packedSize : 0;
  return true;
}

void RunLevelRows(int rows, const int (*ranges)[2], int planned, TPaintControl* paint,
                  const std::function<int(int, int, TPaintControl*)>& build) {
  struct Worker {
    std::thread thread;
    std::future<int> done;
  };
  std::vector<Worker> workers;
  int callerFirst = 0;
  for (int i = 0; i < planned; ++i) {
    try {
      const int first = ranges[i][0], end = ranges[i][1];
      std::packaged_task<int()> task([&build, first, end]() { return build(first, end, nullptr); });
      Worker w;
      w.done = task.get_future();
      w.thread = std::thread(std::move(task));
      workers.push_back(std::move(w));
      // Moves on only after the thread has started. With 10 rows and ranges 0-3 and 3-6, a failure
      // to start the second leaves rows 3 to 9 to the caller.
      callerFirst = end;
    } catch (...) {
      break;
    }
  }
  build(callerFirst, rows, paint);
  // The first worker still listed is waited for 10 s at a time; one that
  // has ended leaves the list. No worker is abandoned.
  while (!workers.empty()) {
    if (workers.front().done.wait_for(std::chrono::milliseconds(kWorkerWaitMs)) == std::future_status::ready) {
      workers.front().thread.join();
      workers.erase(workers.begin());
    }
  }
}

uint32_t NewLevelPlace(TRmf& rmf, const std::function<bool(uint32_t old, uint32_t fileLength)>& oldEndsFile) {
  const uint32_t length = rmf.FactorFileLength();
  const uint32_t old = rmf.DuplicateOffset();
  if (old == 0 || !oldEndsFile(old, length)) return length;
  uint64_t bytes = old;
  rmf.Lock();
  // The cut applies only to a level in the RMF file; one in the additional file is overwritten in
  // place.
  if (rmf.GetOffset(bytes) == 1) SetFileSize(rmf.GetFile(), bytes);
  rmf.UnLock();
  return old;
}

void CloseLevel(TRmf& rmf, TRmf& level) {
  level.TRmf::Save(0);
  // Measured after the first save, so whatever that save appends is included; a changed Length
  // then needs a second save.
  const uint32_t length = rmf.FactorFileLength() - uint32_t(level.HeaderOffset());
  if (level.Length() != length) {
    level.Length(length);
    level.TRmf::Save(0);
  }
}

bool ScaleLevelBorder(TDataEdit* border, double factor, TDataEdit& scaled) {
  if (scaled.Load(border) <= 0) return false;
  for (int n = 0; n <= scaled.SubjectCount(); ++n) {
    const int count = scaled.SubjectPointCount(n);
    // Points count from 1, while contours count from 0 up to and including SubjectCount.
    for (int p = 1; p <= count; ++p) {
      double x, y;
      if (!scaled.PointXY(p, n, x, y)) break;
      scaled.UpdatePoint(x / factor, y / factor);
    }
  }
  return true;
}

}  // namespace kst
