// What building the reduced levels of a raster or a matrix shares: the
// block buffers of one builder, the worker threads that fill rows of
// level blocks beside the caller, and a border brought to a coarser level.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace kst {

class TDataEdit;
class TPaintControl;
class TRmf;

// The place of a new first level of rmf: where the old chain starts when
// oldEndsFile(old, fileLength) says that chain ends the file (the file is
// cut back there, so rebuilt levels do not pile up), else the file's end.
uint32_t NewLevelPlace(TRmf& rmf, const std::function<bool(uint32_t old, uint32_t fileLength)>& oldEndsFile);

// After a level is filled: saves it and sets its Length to the bytes from
// its header to the end of rmf's file.
void CloseLevel(TRmf& rmf, TRmf& level);

// Source, target and packing room for one builder of level blocks: the
// paint context's shared buffers when one is given, else owned ones.
class TLevelBuffers {
 public:
  // blockSize: the bytes of one source block; withPacked: whether owned
  // buffers include packing room (block + decode spare). False when the
  // paint buffers are short or memory cannot be had.
  bool Take(TPaintControl* paint, int blockSize, bool withPacked);

  char* source = nullptr;
  char* target = nullptr;
  char* packed = nullptr;
  int sourceSize = 0;
  int packedRoom = 0;

 private:
  std::unique_ptr<char[]> own_;
};

// Fills the rows of a level: each of the planned ranges [first, end) on a
// thread of its own, the rows after the last started range on the calling
// thread (with the paint context's buffers), then waits for every worker.
// A worker that cannot be started leaves its rows and the later ones to
// the caller. build(first, end, paint) fills rows first..end-1.
void RunLevelRows(int rows, const int (*ranges)[2], int planned, TPaintControl* paint,
                  const std::function<int(int, int, TPaintControl*)>& build);

// Loads border into scaled with every point divided by factor (borders are
// kept in element coordinates of each level). False when the border holds
// no metric to load.
bool ScaleLevelBorder(TDataEdit* border, double factor, TDataEdit& scaled);

}  // namespace kst
