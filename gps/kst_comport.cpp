// GPS sources, their handle table, serial ports and the read threads.
#include "gps/kst_comport.h"

#include <cstring>

#include "foundation/kst_catalogue.h"
#include "foundation/kst_messages.h"
#include "platform/kst_text.h"

namespace kst {

namespace {

// Warning box, task-modal, in the foreground.
constexpr int kBoxStyle = 0x12030;

// The lock guards the slots and both counters, not the sources themselves. A slot owns its source
// until comDelete takes it out; last is the slot filled most recently, from which the next search
// goes on.
struct ComTable {
  std::mutex lock;
  TComPort* slots[kComSlots] = {};
  int used = 0;
  int last = 0;
};

// The table is built on first use, so it is ready even for calls made during static
// initialisation.
ComTable& Table() {
  static ComTable table;
  return table;
}

int SlotOf(HGPS handle) {
  auto value = static_cast<uint64_t>(handle);
  // The upper half must match kComIdent and the lower half is the slot: 0x789A0003 gives 3, while
  // 0x789A0020 gives 32 and is refused.
  if (value == 0 || (value >> 16) != (kComIdent >> 16)) return -1;
  int slot = static_cast<int>(value & 0xFFFFu);
  return slot < kComSlots ? slot : -1;
}

void PortMessage(int textNumber, int captionNumber, const std::u16string& name, uint32_t error) {
  std::u16string text = _alltext2(textNumber);
  text += CutText(name, 299);
  std::u16string caption = _alltext2(captionNumber);
  ShowMessageBox(NoticeWindow(), text.c_str(), caption.c_str(), kBoxStyle);
  ShowMessageBox(NoticeWindow(), SystemErrorText(error).c_str(), caption.c_str(), kBoxStyle);
}

}  // namespace

TComPort::TComPort() = default;

TComPort::~TComPort() {
  CloseComPort(this);
  if (protocol) std::fclose(protocol);
  if (nmeaFile) std::fclose(nmeaFile);
}

HGPS comAppend(TComPort* port) {
  if (!port) return 0;
  ComTable& t = Table();
  std::unique_lock<std::mutex> hold(t.lock);
  if (t.used == 0) {
    std::memset(t.slots, 0, sizeof t.slots);
    t.last = 0;
  }
  int found = -1;
  // The search starts after the last filled slot and wraps round, so a freed slot is not reused at
  // once and an old handle tends to stay invalid for a while. In an empty table the first source
  // gets slot 1.
  for (int i = t.last + 1; i < kComSlots && found < 0; ++i)
    if (!t.slots[i]) found = i;
  for (int i = 0; i <= t.last && found < 0; ++i)
    if (!t.slots[i]) found = i;
  if (found < 0) {
    // The source is destroyed outside the lock because its destructor may wait for a read thread,
    // which would block the whole table.
    hold.unlock();
    delete port;
    return 0;
  }
  t.slots[found] = port;
  t.used++;
  t.last = found;
  return static_cast<HGPS>(kComIdent + static_cast<uint32_t>(found));
}

TComPort* comTranslate(HGPS handle) {
  int slot = SlotOf(handle);
  if (slot < 0) return nullptr;
  ComTable& t = Table();
  std::lock_guard<std::mutex> hold(t.lock);
  return t.slots[slot];
}

void comDelete(HGPS handle) {
  int slot = SlotOf(handle);
  if (slot < 0) return;
  TComPort* port = nullptr;
  {
    ComTable& t = Table();
    std::lock_guard<std::mutex> hold(t.lock);
    port = t.slots[slot];
    if (!port) return;
    // The slot is emptied before the delete, so from here on the handle translates to null.
    t.slots[slot] = nullptr;
    t.used--;
  }
  delete port;
}

int OpenComPortUn(TComPort* port, const char16_t* name) {
  std::u16string portName = name ? std::u16string(name) : std::u16string();
  uint32_t error = port->port.OpenPort(SerialDevicePath(portName));
  if (error != 0) {
    port->lastError = error;
    PortMessage(2, 199, portName, error);
    return 0;
  }
  if (!port->port.Configure(port->baud, &error)) {
    port->lastError = error;
    PortMessage(3, 199, portName, error);
    CloseComPort(port);
    return 0;
  }
  // A failure here is reported and stored, but the port still opens.
  if (!port->port.SetImmediateReads(&error)) {
    port->lastError = error;
    PortMessage(4, 199, portName, error);
  }
  port->port.Purge();
  port->recordLength = port->lastRecordLength = port->recordLengthWithEnd = 0;
  port->portName = CutText(portName, 259);
  port->portOpen = true;
  return 1;
}

// The flag is cleared before the wake-up so that the woken thread sees it, and the port is closed
// only after the join so that no read is under way. The caller must not hold port->lock, or the
// thread could wait for the lock while the join waits for the thread. A second call, as from the
// destructor, finds no thread to join.
void CloseComPort(TComPort* port) {
  port->portOpen = false;
  port->port.Wake();
  if (port->reader.joinable()) {
    if (port->reader.get_id() == std::this_thread::get_id())
      port->reader.detach();  // not reached: closing from the read thread is refused
    else
      port->reader.join();
  }
  port->port.Close();
}

int ProcessChar(TComPort* port, unsigned char byte) {
  if (byte == '\r' || byte == '\n' || byte == 0) {
    ProcessRecord(port);
    port->recordLength = 0;
    return 0;
  }
  // A full buffer is parsed as a record of its own and the current byte begins the next one. After
  // CR LF the LF ends a second, empty record.
  if (port->recordLength >= kRecordSize) {
    ProcessRecord(port);
    port->recordLength = 0;
  }
  if (port->recordLength <= 0) {
    port->recordLength = 0;
    if (byte != '$') {
      // The count stops at 1001: from then on a byte other than '$' cannot begin a record, while
      // one with '$' still can.
      if (port->withoutDollar <= kMaxRecordsWithoutDollar) port->withoutDollar++;
      if (port->withoutDollar > kMaxRecordsWithoutDollar) return -1;
    }
  }
  port->record[port->recordLength++] = static_cast<char>(byte);
  return 1;
}

void PortReadThread(TComPort* port, bool usb) {
  (void)usb;  // no comm event mask here: both kinds read alike
  while (port->portOpen.load()) {
    {
      // The lock is held for short steps and never during ReadByte, so the getters need not wait
      // for the next byte.
      std::lock_guard<std::recursive_mutex> hold(port->lock);
      ApplySkyTimeout(port);
    }
    unsigned char byte = 0;
    uint32_t error = 0;
    int got = port->port.ReadByte(&byte, 1000, &error);
    if (got < 0) {
      // Closing the port can make the read fail too; only a failure while it is still open is
      // reported.
      if (port->portOpen.load()) {
        port->lastError = error;
        ShowMessageBox(NoticeWindow(), u"Read COM port fault", u"Error", 0x12030);
      }
      break;
    }
    if (got == 0) {
      if (!port->portOpen.load()) break;
      port->port.Pause(500);
      continue;
    }
    bool pause = false;
    {
      std::lock_guard<std::recursive_mutex> hold(port->lock);
      if (port->protocol) std::fwrite(&byte, 1, 1, port->protocol);
      ProcessChar(port, byte);
      pause = port->pauseWanted;
      port->pauseWanted = false;
    }
    // A live receiver's thread rests after a position.
    if (pause) port->port.Pause(10);
  }
  port->readerRunning = false;
}

}  // namespace kst
