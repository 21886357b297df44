// Owner of a POSIX file descriptor: the descriptor is closed when its owner
// goes, whatever way the owner's scope is left, and ownership only moves.
// Every descriptor that platform/ holds lives in one of these, so an early
// return or an exception between open and close cannot leave one open.
#ifndef KST_PLATFORM_UNIQUE_FD_H
#define KST_PLATFORM_UNIQUE_FD_H

namespace kst {

class UniqueFd {
 public:
  UniqueFd() = default;
  // Takes over fd; a negative value (a failed open) owns nothing.
  explicit UniqueFd(int fd) noexcept : fd_(fd < 0 ? -1 : fd) {}
  ~UniqueFd() { Close(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  // The descriptor, -1 when none is owned.
  int Get() const noexcept { return fd_; }
  explicit operator bool() const noexcept { return fd_ >= 0; }
  // Gives the descriptor up without closing it.
  int Release() noexcept {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes the owned descriptor and takes over fd.
  void Reset(int fd = -1) noexcept {
    Close();
    fd_ = fd < 0 ? -1 : fd;
  }
  // Closes the descriptor now; false when close reported an error (the
  // descriptor is released either way). True when none was owned.
  bool Close() noexcept;

 private:
  int fd_ = -1;
};

}  // namespace kst

#endif
