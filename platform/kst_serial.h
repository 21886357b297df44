// Serial ports and serial devices: opening, line settings, one-byte reads
// that can be woken, and writes with a time limit.
#ifndef KST_PLATFORM_SERIAL_H
#define KST_PLATFORM_SERIAL_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kst {

// The device behind a port name. "COMn" and "\\.\COMn" (any case) name the
// n-th serial port: the device that the environment variable KESTRUM_COMn
// names, else "/dev/ttyS<n-1>". Any other name is the device path itself
// (backslashes become slashes).
std::string SerialDevicePath(const std::u16string& name);
// True for "COM..." in capitals or "\\.\COM..." in any case.
bool IsComPortName(const std::u16string& name);

// The system error codes stored by the port functions (FileLastError's
// numbering) and the system's text for one of them.
uint32_t SerialErrorCode(int err);
std::u16string SystemErrorText(uint32_t code);

// One open port or device. Reading and waking may run on another thread
// than opening, writing and closing; Close must not run while a read is in
// progress (the owner stops its reader first, Wake helps it stop).
class SerialPort {
 public:
  SerialPort();
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // A serial port: read and write, held alone; failing that, read only
  // (a device is never created by opening it). 0 and the system error.
  uint32_t OpenPort(const std::string& path);
  // A device shared with others, read and write, existing only.
  uint32_t OpenDevice(const std::string& path);
  // Raw 8-bit lines, no parity, one stop bit at baud; false when the
  // device is no terminal or the speed is not one the system knows.
  bool Configure(int baud, uint32_t* error);
  // Raw lines keeping the speed (terminals only; other devices are left).
  void MakeRaw();
  // Reads return at once with what has arrived.
  bool SetImmediateReads(uint32_t* error);
  // Drops bytes not yet read or written, clears break state.
  void Purge();
  bool IsOpen() const { return fd_ >= 0; }
  int Descriptor() const { return fd_; }

  // One byte: 1 read, 0 nothing within timeoutMs (or woken), -1 the device
  // failed (error set).
  int ReadByte(unsigned char* byte, int timeoutMs, uint32_t* error);
  // Sleeps up to ms, or less when woken.
  void Pause(int ms);
  // Ends a wait of ReadByte or Pause at once, now and until Rearm.
  void Wake();
  void Rearm();
  // Writes all bytes within 10 ms a byte plus 1000 ms: the bytes written,
  // -1 on failure (error set).
  int64_t Write(const void* data, size_t length, uint32_t* error);
  void Close();

 private:
  int fd_ = -1;
  int wake_ = -1;  // eventfd that ends waits
};

}  // namespace kst

#endif
