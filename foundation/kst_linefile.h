// Reads a text file line by line with a 64-bit position of its own, so that
// files beyond 4 GB can be read.
#ifndef KST_FOUNDATION_LINEFILE_H
#define KST_FOUNDATION_LINEFILE_H

#include <cstdint>

#include "kstdefs.h"

class KST_EXPORT LFILEKst {
 public:
  LFILEKst() = default;
  ~LFILEKst();
  LFILEKst(const LFILEKst&) = delete;
  LFILEKst& operator=(const LFILEKst&) = delete;

  // Opens an existing file for reading (a file still open is closed first).
  // 1, or 0 for a null path or when it cannot be opened. mode is not used.
  int flopen(const char16_t* path, int mode = 0);
  void flclose();
  // Reads the next line into buffer (size bytes) and ends it with a zero;
  // CR, LF, CR LF and LF CR end a line. Returns the bytes consumed (line and
  // line end; the last line without an end counts one more), or 0 at the end
  // of the file. A line longer than the buffer arrives in pieces of size - 1
  // bytes; a buffer of one byte holds none, so a line with text gives 0.
  int flgets(char* buffer, int size);
  int fleof() const { return eof_; }
  // Position after the last line read; 0 while no file is open.
  double fltell() const { return file_ ? lastLine_ : 0; }
  // Size of the file in bytes; 0 when none is open or it cannot be read.
  double fllength() const;
  // Moves to offset bytes (above 0) from the start. 1, or 0 keeping the old
  // position. mode is not used.
  int flseek(double offset, int mode = 0);
  // Stores the high half of the position and returns the low half; 0 when no
  // file is open or high is null.
  uint32_t flgetpos(int32_t* high) const;
  // Moves to high * 2^32 + low. 1, or 0 keeping the old position.
  int flsetpos(uint32_t low, int32_t high);

 private:
  int SetPosition(uint64_t position);
  HANDLE file_ = 0;
  double lastLine_ = 0;
  uint32_t low_ = 0;
  int32_t high_ = 0;
  int32_t eof_ = 0;
};

#endif
