// Writes of a handle gathered in memory and written in runs: many small
// positioned writes of a file that only this handle changes (records
// appended one by one, a few heads rewritten in place) cost a write of the
// file per run instead of one per call.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/kst_file.h"
#include "platform/kst_file_internal.h"

namespace kst {
namespace file_detail {
namespace {

using Runs = std::map<uint64_t, std::string>;

uint64_t EndOf(const Runs::value_type& run) { return run.first + run.second.size(); }

// Writes every run in order; stops at the first failed write, which keeps
// its run and the later ones.
bool FlushRuns(FileObject& f, Gathered& g) {
  while (!g.runs.empty()) {
    auto run = g.runs.begin();
    size_t done = 0;
    if (!WriteDescriptor(f.fd.Get(), static_cast<int64_t>(run->first), run->second.data(), run->second.size(), &done))
      return false;
    g.diskSize = std::max(g.diskSize, EndOf(*run));
    g.bytes -= run->second.size();
    g.runs.erase(run);
  }
  return true;
}

bool TakeDiskSize(FileObject& f, Gathered& g) {
  struct stat st;
  if (fstat(f.fd.Get(), &st) != 0) return FailErrno();
  g.diskSize = static_cast<uint64_t>(st.st_size);
  return true;
}

// Puts the bytes into the runs. The usual write extends or overwrites the
// run it starts in, in place; a write that reaches over later runs takes
// them into that run.
void Insert(Gathered& g, uint64_t offset, const char* bytes, size_t size) {
  const uint64_t end = offset + size;
  auto next = g.runs.upper_bound(offset);
  Runs::iterator run;
  if (next != g.runs.begin() && EndOf(*std::prev(next)) >= offset) {
    run = std::prev(next);
  } else {
    run = g.runs.emplace_hint(next, offset, std::string());
  }
  std::string& data = run->second;
  const size_t before = data.size();
  // The later runs that the write reaches or touches join this one; their
  // bytes past the write's end stay.
  while (next != g.runs.end() && next->first <= end) {
    const uint64_t nextEnd = EndOf(*next);
    if (nextEnd > end) {
      const size_t keep = static_cast<size_t>(nextEnd - end);
      if (data.size() < end - run->first) data.resize(static_cast<size_t>(end - run->first));
      data.append(next->second, next->second.size() - keep, keep);
    }
    g.bytes -= next->second.size();
    next = g.runs.erase(next);
  }
  const size_t at = static_cast<size_t>(offset - run->first);
  if (data.size() < at + size) {
    // A run that grows by appends takes room for the limit at once, rather
    // than being copied as it doubles.
    if (data.capacity() < at + size && at + size > 0x10000) data.reserve(std::max(at + size, g.limit));
    data.resize(at + size);
  }
  std::memcpy(data.data() + at, bytes, size);
  g.bytes += data.size() - before;
}

}  // namespace

bool GatheredRead(FileObject& f, uint64_t offset, char* bytes, size_t size, size_t* done) {
  Gathered& g = *f.gathered;
  std::lock_guard<std::mutex> hold(g.mutex);
  *done = 0;
  uint64_t length = g.diskSize;
  if (!g.runs.empty()) length = std::max(length, EndOf(*g.runs.rbegin()));
  if (offset >= length || size == 0) return true;
  const size_t n = static_cast<size_t>(std::min<uint64_t>(size, length - offset));
  const uint64_t end = offset + n;
  auto run = g.runs.upper_bound(offset);
  if (run != g.runs.begin()) --run;
  // Within one run: no read of the disk.
  if (run != g.runs.end() && run->first <= offset && EndOf(*run) >= end) {
    std::memcpy(bytes, run->second.data() + (offset - run->first), n);
    *done = n;
    return true;
  }
  // The disk's bytes, zeros past its end (a hole once the runs are
  // written), and the runs over them.
  size_t fromDisk = 0;
  if (offset < g.diskSize) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(n, g.diskSize - offset));
    if (!ReadDescriptor(f.fd.Get(), static_cast<int64_t>(offset), bytes, want, &fromDisk)) return false;
  }
  std::memset(bytes + fromDisk, 0, n - fromDisk);
  for (; run != g.runs.end() && run->first < end; ++run) {
    const uint64_t from = std::max(offset, run->first), to = std::min(end, EndOf(*run));
    if (from < to) std::memcpy(bytes + (from - offset), run->second.data() + (from - run->first), to - from);
  }
  *done = n;
  return true;
}

bool GatheredWrite(FileObject& f, uint64_t offset, const char* bytes, size_t size, size_t* done) {
  Gathered& g = *f.gathered;
  std::lock_guard<std::mutex> hold(g.mutex);
  *done = 0;
  if (size == 0) return true;
  // Room first: when the runs cannot be written this write is not made.
  if (g.bytes + size > g.limit && !FlushRuns(f, g)) return false;
  if (size >= g.limit) {
    if (!WriteDescriptor(f.fd.Get(), static_cast<int64_t>(offset), bytes, size, done)) return false;
    g.diskSize = std::max<uint64_t>(g.diskSize, offset + size);
    return true;
  }
  Insert(g, offset, bytes, size);
  *done = size;
  return true;
}

int64_t GatheredSize(FileObject& f) {
  Gathered& g = *f.gathered;
  std::lock_guard<std::mutex> hold(g.mutex);
  uint64_t length = g.diskSize;
  if (!g.runs.empty()) length = std::max(length, EndOf(*g.runs.rbegin()));
  return static_cast<int64_t>(length);
}

bool Settle(FileObject& f) {
  if (!f.gathered) return true;
  Gathered& g = *f.gathered;
  std::lock_guard<std::mutex> hold(g.mutex);
  return FlushRuns(f, g);
}

bool SettleFile(const FileIdentity& id) {
  std::vector<std::shared_ptr<FileObject>> found;
  {
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (r.gathering == 0) return false;
    for (const auto& entry : r.files)
      if (entry.second->gathered && entry.second->id == id) found.push_back(entry.second);
  }
  for (const auto& f : found) Settle(*f);
  return !found.empty();
}

// Runs after a call that may have changed the file's size behind the runs.
bool RetakeDiskSize(FileObject& f) {
  if (!f.gathered) return true;
  std::lock_guard<std::mutex> hold(f.gathered->mutex);
  return TakeDiskSize(f, *f.gathered);
}

}  // namespace file_detail

using namespace file_detail;

bool GatherWrites(HANDLE file, size_t limit) {
  auto f = Lookup(file);
  if (!f) return false;
  if (!f->canWrite || limit == 0) return Fail(kSysInvalidParameter);
  if (f->gathered) return true;
  auto g = std::make_unique<Gathered>();
  g->limit = limit;
  if (!TakeDiskSize(*f, *g)) return false;
  Registry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  f->gathered = std::move(g);
  ++r.gathering;
  return true;
}

bool FlushGathered(HANDLE file) {
  auto f = Lookup(file);
  return f && Settle(*f);
}

}  // namespace kst
