// Copying a series of kinds between classifiers with each of the
// classifier's own (no-throw) allocations failing at each step of the
// copy in turn: a copy that fails part-way leaves no member of the series
// and no new semantic behind, and every kind that was there as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "classifier/kst_maprsc.h"
#include "classifier/kst_rsc_bytes.h"
#include "classifier/rsc_query_fixture.h"
#include "common/opened_rsc.h"
#include "common/test_paths.h"
#include "platform/kst_text.h"

namespace {
// No-throw allocations still allowed before the next one fails; negative:
// none fails.
long gNothrowAllowed = -1;
bool gNothrowFailed = false;

void* Nothrow(std::size_t size) noexcept {
  if (gNothrowAllowed == 0) {
    gNothrowAllowed = -1;
    gNothrowFailed = true;
    return nullptr;
  }
  if (gNothrowAllowed > 0) --gNothrowAllowed;
  return std::malloc(size ? size : 1);
}
}  // namespace

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Nothrow(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Nothrow(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace kst::test {
namespace {

// A target with the service kinds, two layers, the name semantic only.
RscFileLayout EmptyTarget() {
  RscFileLayout t = QueryClassifier();
  t.kinds.resize(15);
  t.semantics.resize(1);
  t.pos.clear();
  t.series.clear();
  t.layers.resize(2);
  for (auto& layer : t.layers) layer.semantics.clear(), layer.seekSemantics.clear();
  return t;
}

// The stored record of kind i, or an empty text.
std::string Record(TMapRsc* rsc, int i) {
  const RSCOBJINDEX* e = rsc->GetTabRsc(i);
  if (!e || !e->Obj) return {};
  return std::string(e->Obj, rsc::Get32(e->Obj));
}

std::string Saved(TMapRsc* rsc, const std::string& path) {
  std::u16string wide(path.begin(), path.end());
  EXPECT_EQ(rsc->SaveAs(wide.c_str()), 1);
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Fills the classifier's memory arena up to a fresh block with 8-byte
// pieces and then up to the given number of pieces short of that block's
// end, so that the next allocation the arena makes comes after that much
// room; false when the arena never took a new block.
bool LeaveRoom(TMapRsc* rsc, long pieces) {
  auto fresh = [&] {
    const bool before = gNothrowFailed;
    gNothrowAllowed = 1 << 30;
    const long left = gNothrowAllowed;
    if (!rsc->GetMemoryBlock(8)) return false;
    const bool took = gNothrowAllowed != left;
    gNothrowAllowed = -1;
    gNothrowFailed = before;
    return took;
  };
  long n = 0;
  while (!fresh())
    if (++n > 1 << 20) return false;
  // A fresh block's room in pieces, measured once.
  static long room = 0;
  if (!room) {
    while (!fresh()) ++room;
    // The measuring piece began another fresh block.
    ++room;
  }
  for (long i = 1; i < room - pieces; ++i)
    if (!rsc->GetMemoryBlock(8)) return false;
  return true;
}

TEST(SeriesCopyFailure, APartCopiedSeriesLeavesTheTargetAsItWas) {
  ScratchDir dir;
  OpenedRsc source(QueryClassifier(), 0, "series_source");
  ASSERT_TRUE(source.ok());
  // Less room left before the arena's next block makes the first failing
  // allocation come at an earlier step of the copy: a later member, the
  // series limits, the semantics or the series description.
  int failures = 0;
  for (long pieces = 0;; ++pieces) {
    ASSERT_LT(pieces, 4000) << "the copy always needed more memory";
    OpenedRsc target(EmptyTarget(), 0, "series_target");
    ASSERT_TRUE(target.ok());
    const int count = target->GetObjCount();
    const int semantics = target->GetSemCount();
    std::vector<std::string> kinds;
    for (int i = 1; i <= count; ++i) kinds.push_back(Record(target.get(), i));
    ASSERT_TRUE(LeaveRoom(target.get(), pieces));
    gNothrowFailed = false;
    gNothrowAllowed = 0;
    const int k = target->CopyObject(source.get(), kSeriesA2, 1, nullptr);
    gNothrowAllowed = -1;
    if (!gNothrowFailed) {
      // The copy fitted into the room left.
      EXPECT_EQ(k, count + 2);
      EXPECT_EQ(target->GetObjCount(), count + 3);
      break;
    }
    if (k) continue;  // the failing allocation was not needed for the copy
    ++failures;
    // No member is left: not in the open classifier, nor once it is saved
    // and opened again, and every kind that was there is as it was.
    EXPECT_EQ(target->GetObjIncode(500, 0), 0) << pieces << " pieces of room";
    EXPECT_EQ(target->GetSemCount(), semantics) << pieces;
    Saved(target.get(), dir.file("saved.rsc"));
    TMapRsc reopened;
    const std::u16string wide = Utf8ToUtf16(dir.file("saved.rsc"));
    ASSERT_EQ(reopened.OpenRsc(wide.c_str(), 0), 1) << pieces;
    EXPECT_EQ(reopened.GetObjIncode(500, 0), 0) << pieces;
    EXPECT_EQ(reopened.GetSemCount(), semantics) << pieces;
    for (int i = 1; i <= count; ++i)
      EXPECT_EQ(Record(&reopened, i), kinds[size_t(i - 1)]) << pieces << " pieces of room, kind " << i;
  }
  EXPECT_GT(failures, 3);
}

}  // namespace
}  // namespace kst::test
