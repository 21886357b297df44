// GPS sources for the exported gps functions.
#include "gps/kst_gps.h"

#include <cstring>
#include <new>

#include "foundation/kst_catalogue.h"
#include "foundation/kst_messages.h"
#include "platform/kst_file.h"
#include "platform/kst_text.h"
#include "platform/kst_time.h"

namespace kst {

namespace {

// Implements the gps calls on handles: sources are opened, fed, queried and closed here, while the
// table, the read thread and the parser do the work below. A source is filled by a read thread
// started in GpsOpen, by GpsReadFileStep from a file, or by GpsPutMessage from the host; the last
// two share ParseBuffered. The calls translate the handle first and give 0 for an invalid one, and
// those that copy values out hold port->lock meanwhile. Once comAppend has taken a source, it is
// freed only through its handle.
constexpr int kBoxStyle = 0x12030;
// A lasting empty string, so that GpsPortName can return a pointer even for an invalid handle.
constexpr char16_t kEmpty[] = u"";

// A new source, or null after reporting 60001 with its kind.
TComPort* NewSource(const char16_t* kind) {
  // The nothrow form gives null instead of throwing, which the check below relies on.
  TComPort* port = new (std::nothrow) TComPort;
  if (!port) ReportError(NoticeWindow(), 60001, kind, nullptr);
  return port;
}

std::u16string NameOf(const char16_t* name) { return name ? std::u16string(name) : std::u16string(); }

// Steps 3 to 5 of a replayed or fed record: the record is in the buffer.
int ParseBuffered(TComPort* port) {
  // The record must end in a zero, and the caller holds port->lock.
  size_t length = std::strlen(port->record);
  // Only a real line end is dropped (a file written on Windows ends its
  // lines with CR LF).
  size_t text = length;
  // LF is tested before CR, so "A" with CR LF goes from length 3 to 1. One line end at most is
  // dropped.
  if (text > 0 && port->record[text - 1] == '\n') --text;
  if (text > 0 && port->record[text - 1] == '\r') --text;
  port->recordLength = static_cast<int32_t>(text);
  // The copy is made before ProcessRecord because the parser works in the buffer itself.
  std::memcpy(port->lastRecord, port->record, text);
  port->lastRecord[text] = 0;
  port->lastRecordLength = port->recordLengthWithEnd = static_cast<int32_t>(text);
  // The protocol gets the full length, line end included, unlike lastRecord.
  if (port->protocol) std::fwrite(port->record, 1, length, port->protocol);
  ProcessRecord(port);
  port->recordLength = 0;
  return 1;
}

}  // namespace

// Opens the port without starting a read thread; GpsOpen adds that. A speed below 1 means 9600.
HGPS GpsOpenComPort(const char16_t* name, int speed) {
  TComPort* port = NewSource(u"COM");
  if (!port) return 0;
  port->baud = speed < 1 ? 9600 : speed;
  if (!OpenComPortUn(port, name)) {
    // The source is not in the table yet, so it is deleted directly; after comAppend that would
    // leave a dangling slot.
    delete port;
    return 0;
  }
  return comAppend(port);
}

HGPS GpsOpenUsbPort(const char16_t* name) {
  TComPort* port = NewSource(u"USBPORT");
  if (!port) return 0;
  std::u16string portName = NameOf(name);
  uint32_t error = port->port.OpenDevice(SerialDevicePath(portName));
  if (error != 0) {
    port->lastError = error;
    std::u16string text = std::u16string(_alltext2(2)) + CutText(portName, 299);
    ShowMessageBox(NoticeWindow(), text.c_str(), _alltext2(1), kBoxStyle);
    ShowMessageBox(NoticeWindow(), SystemErrorText(error).c_str(), _alltext2(1), kBoxStyle);
    delete port;
    return 0;
  }
  // A terminal gives the bytes as they come, without a line discipline.
  port->port.MakeRaw();
  // A failure is ignored here, as the device can still be read without this setting.
  port->port.SetImmediateReads(nullptr);
  port->portName = CutText(portName, 259);
  // GpsOpen reads this flag to tell the thread that the source is a USB device.
  port->noCommEvents = 1;
  // Has to be set before a read thread starts, since its loop ends as soon as it finds the flag
  // cleared.
  port->portOpen = true;
  return comAppend(port);
}

HGPS GpsOpen(const char16_t* name, int speed) {
  std::u16string portName = NameOf(name);
  HGPS gps = IsComPortName(portName) ? GpsOpenComPort(name, speed) : GpsOpenUsbPort(name);
  // A failed open gave handle 0, which translates to null, so both kinds of failure leave here.
  TComPort* port = comTranslate(gps);
  if (!port) return 0;
  try {
    // Set before the thread exists: set afterwards, it could overwrite the false that a quickly
    // ending thread stores.
    port->readerRunning = true;
    bool usb = port->noCommEvents != 0;
    port->reader = std::thread([port, usb] { PortReadThread(port, usb); });
  } catch (...) {
    port->readerRunning = false;
    ShowMessageBox(NoticeWindow(), u"Unable to create the thread", u"Error", kBoxStyle);
    port->lastError = kSysNotEnoughMemory;
    // The source is already in the table, so it is freed through its handle, which also closes the
    // port.
    GpsClose(gps);
    return 0;
  }
  return gps;
}

// Nothing is opened and portOpen stays false; the data arrive through GpsPutMessage.
HGPS GpsOpenMessagePort(const char16_t* name) {
  TComPort* port = NewSource(u"MESSAGEPORT");
  if (!port) return 0;
  port->portName = CutText(NameOf(name), 259);
  port->noCommEvents = 1;
  return comAppend(port);
}

int GpsClose(HGPS gps) {
  TComPort* port = comTranslate(gps);
  // Code run by the read thread while it parses a record therefore gets 0 here and has to leave
  // the closing to another thread.
  if (!port) return 0;
  // The read thread cannot wait for its own end.
  if (port->reader.joinable() && port->reader.get_id() == std::this_thread::get_id()) return 0;
  // Ends and joins the thread while the handle is still valid; only then does comDelete free the
  // slot and the source.
  CloseComPort(port);
  comDelete(gps);
  return 1;
}

// X receives the latitude and Y the longitude. Reading clears positionUpdated, so the flag tells
// of positions that came since the last call. Before any altitude is known the height is
// kUnknownAltitude, and 1 is returned all the same.
int GpsGetPoint(HGPS gps, DOUBLEPOINT* point, double* height, bool degrees) {
  TComPort* port = comTranslate(gps);
  if (!port || !point) return 0;
  std::lock_guard<std::recursive_mutex> hold(port->lock);
  point->X = degrees ? port->latitudeDegrees : port->latitude;
  point->Y = degrees ? port->longitudeDegrees : port->longitude;
  if (height) *height = port->altitude;
  port->positionUpdated = 0;
  return 1;
}

const char16_t* GpsPortName(HGPS gps) {
  TComPort* port = comTranslate(gps);
  // The pointer leads into the source itself and ends with it, so it must not be kept beyond
  // closing.
  return port ? port->portName.c_str() : kEmpty;
}

int GpsPortName(HGPS gps, char16_t* name, int size) {
  TComPort* port = comTranslate(gps);
  if (!port || !name || size <= 0) return 0;
  // With room for a single character the call succeeds but leaves the buffer as it was.
  if (size < 2) return 1;
  std::lock_guard<std::recursive_mutex> hold(port->lock);
  CopyToWideBuffer(name, static_cast<size_t>(size), port->portName);
  return 1;
}

int GpsSatellites(HGPS gps, GPSSATELLITE* out, int count, bool glonass) {
  TComPort* port = comTranslate(gps);
  if (!port || !out || count <= 0) return 0;
  std::lock_guard<std::recursive_mutex> hold(port->lock);
  int stored = glonass ? port->glonassCount : port->gpsCount;
  // Only the stored satellites are written and the result is 1, not their number, so the entries
  // beyond them keep what the caller had put there.
  int n = count < stored ? count : stored;
  std::memcpy(out, glonass ? port->glonass : port->gps, sizeof(GPSSATELLITE) * static_cast<size_t>(n));
  return 1;
}

int GpsSatelliteNumbers(HGPS gps, int32_t* numbers, int count) {
  TComPort* port = comTranslate(gps);
  if (!port || !numbers || count <= 0) return 0;
  std::lock_guard<std::recursive_mutex> hold(port->lock);
  // All entries are zeroed first, as the source holds only 24: for a count of 30 the last 6 stay
  // 0.
  std::memset(numbers, 0, sizeof(int32_t) * static_cast<size_t>(count));
  int n = count < kMaxSatellites ? count : kMaxSatellites;
  std::memcpy(numbers, port->fixSatellites, sizeof(int32_t) * static_cast<size_t>(n));
  return 1;
}

int GpsCurrentTime(HGPS gps, GPSTIME* time) {
  TComPort* port = comTranslate(gps);
  if (!port || !time) return 0;
  std::lock_guard<std::recursive_mutex> hold(port->lock);
  *time = GPSTIME{};
  time->Time = port->time;
  time->Day = port->day;
  time->Month = port->month;
  time->Year = port->year;
  time->ZoneHours = port->zoneHours;
  time->ZoneMinutes = port->zoneMinutes;
  return 1;
}

// One getter serves every double field: the caller names the field by a member pointer and, if
// wanted, the flag that reading it clears, for example course with courseUpdated. Both happen
// under one lock, so an update cannot slip in between and lose its flag.
int GpsDouble(HGPS gps, double* out, double TComPort::*field, int32_t TComPort::*clear) {
  TComPort* port = comTranslate(gps);
  if (!port || !out) return 0;
  std::lock_guard<std::recursive_mutex> hold(port->lock);
  *out = port->*field;
  if (clear) port->*clear = 0;
  return 1;
}

int GpsGetRecord(HGPS gps, char* record, int size) {
  TComPort* port = comTranslate(gps);
  if (!port || !record || size < 2) return 0;
  std::lock_guard<std::recursive_mutex> hold(port->lock);
  // The flag is shared by both forms of GpsGetRecord, so a record is handed out once, to whichever
  // asks first.
  if (!port->newRecord) return 0;
  size_t length = strnlen(port->lastRecord, kRecordSize);
  // A longer record is cut to size - 1 characters to leave room for the zero; the rest is not
  // delivered later.
  if (length > static_cast<size_t>(size) - 1) length = static_cast<size_t>(size) - 1;
  std::memcpy(record, port->lastRecord, length);
  record[length] = 0;
  port->newRecord = 0;
  return 1;
}

int GpsGetRecord(HGPS gps, char16_t* record, int size) {
  TComPort* port = comTranslate(gps);
  if (!port || !record || size < 2) return 0;
  std::lock_guard<std::recursive_mutex> hold(port->lock);
  if (!port->newRecord) return 0;
  // This form takes at most 299 bytes of the record and returns the result of the copy instead of
  // 1.
  std::string text(port->lastRecord, strnlen(port->lastRecord, 299));
  port->newRecord = 0;
  std::u16string wide = AnsiToUtf16(text);
  return static_cast<int>(CopyToWideBuffer(record, static_cast<size_t>(size), wide));
}

int GpsPutRecord(HGPS gps, const char* data, int length) {
  TComPort* port = comTranslate(gps);
  // A single byte is refused as well; the shortest accepted data are 2 bytes.
  if (!port || !data || length <= 1) return 0;
  std::lock_guard<std::recursive_mutex> hold(port->lock);
  uint32_t error = 0;
  int64_t written = port->port.Write(data, static_cast<size_t>(length), &error);
  if (written <= 0) {
    port->lastError = error ? error : kSysWriteFault;
    return 0;
  }
  // A partial write still counts as success: the result is the number of bytes written, and
  // lastError keeps the reason.
  if (written < length) port->lastError = error;
  if (port->protocol) {
    // The mark sets sent data apart from received data in the same file, and only the bytes really
    // written follow it.
    std::fwrite("\n\r>>", 1, 4, port->protocol);
    std::fwrite(data, 1, static_cast<size_t>(written), port->protocol);
  }
  return static_cast<int>(written);
}

int GpsSetMask(HGPS gps, const char* mask, GPSMASKCALL call, void* parameter) {
  TComPort* port = comTranslate(gps);
  if (!port || !mask || !*mask) return 0;
  char text[16] = {};
  // A mask is cut to 16 characters and may fill the array without a zero, which is why its length
  // is taken with a limit of 16 everywhere below. Masks that agree in their first 16 characters
  // share an entry.
  std::memcpy(text, mask, strnlen(mask, sizeof text));
  std::lock_guard<std::recursive_mutex> hold(port->lock);
  GPSMASK* entry = nullptr;
  // The entry of this text first, so one text never holds two entries.
  for (GPSMASK& m : port->masks) {
    if (m.Mask[0] && CompareNoCase(std::string_view(m.Mask, strnlen(m.Mask, 16)),
                                   std::string_view(text, strnlen(text, 16))) == 0) {
      entry = &m;
      break;
    }
  }
  // A new text takes the first free entry; with all 32 in use the call gives 0.
  for (int i = 0; !entry && i < kMaskCount; ++i)
    if (port->masks[i].Mask[0] == 0) entry = &port->masks[i];
  if (!entry) return 0;
  // A null call together with a null parameter removes the mask. For a text that was not set, this
  // merely clears a free entry and gives 1.
  if (call || parameter) {
    std::memcpy(entry->Mask, text, sizeof text);
    entry->Call = call;
    entry->Parameter = parameter;
  } else {
    *entry = GPSMASK{};
  }
  return 1;
}

int GpsCreateFileProtocol(HGPS gps, const char* name, int flag) {
  TComPort* port = comTranslate(gps);
  if (!port || !name || !*name || !flag) return 0;
  std::lock_guard<std::recursive_mutex> hold(port->lock);
  // The former protocol is closed first, so when the new file cannot be opened the source is left
  // without one. The file is opened for appending and keeps its earlier content.
  if (port->protocol) std::fclose(port->protocol);
  port->protocol = std::fopen(NativePath(AnsiToUtf16(name)).c_str(), "ab+");
  return port->protocol ? 1 : 0;
}

int GpsCloseFileProtocol(HGPS gps) {
  TComPort* port = comTranslate(gps);
  if (!port) return 0;
  std::lock_guard<std::recursive_mutex> hold(port->lock);
  if (!port->protocol) return 0;
  std::fclose(port->protocol);
  // Must become null, because the read thread and the destructor use the file whenever the pointer
  // is set.
  port->protocol = nullptr;
  return 1;
}

HGPS GpsOpenFile(const char16_t* name) {
  std::u16string fileName = NameOf(name);
  std::string path = FindExistingPath(fileName);
  // A name that leads to no existing file gives 0 without a message; the boxes below appear only
  // when a found file cannot be opened.
  if (path.empty()) return 0;
  TComPort* port = NewSource(u"File NMEA O183");
  if (!port) return 0;
  port->nmeaFile = std::fopen(path.c_str(), "r");
  if (!port->nmeaFile) {
    port->lastError = kSysFileNotFound;
    std::u16string text = (KestrumLanguageValue() == 2 ? std::u16string(u"Ошибка открытия файла - \n\n")
                                                        : std::u16string(u"Unable to open the file -\n\n")) +
                          fileName;
    ShowMessageBox(NoticeWindow(), text.c_str(), fileName.c_str(), kBoxStyle);
    const char16_t* caption =
        KestrumLanguageValue() == 2 ? u"Чтение команд NMEA из файла" : u"Read NMEA from file";
    ShowMessageBox(NoticeWindow(), SystemErrorText(port->lastError).c_str(), caption, kBoxStyle);
    delete port;
    return 0;
  }
  port->recordLength = port->lastRecordLength = port->recordLengthWithEnd = 0;
  port->portName = u"FILE";
  // No thread is started: the file advances one record with each GpsReadFileStep.
  return comAppend(port);
}

int GpsReadFileStep(HGPS gps) {
  TComPort* port = comTranslate(gps);
  if (!port) return 0;
  std::lock_guard<std::recursive_mutex> hold(port->lock);
  if (!port->nmeaFile) return 0;
  ApplySkyTimeout(port);
  // At most 1023 characters are read at a time, so a longer line comes as several records.
  if (!std::fgets(port->record, kRecordSize, port->nmeaFile)) {
    std::fclose(port->nmeaFile);
    // The end, or a read error, gives -1 once; with the pointer null the later calls give 0.
    port->nmeaFile = nullptr;
    return -1;
  }
  return ParseBuffered(port);
}

int GpsFileSeek(HGPS gps, int32_t offset, int origin) {
  TComPort* port = comTranslate(gps);
  if (!port) return 0;
  std::lock_guard<std::recursive_mutex> hold(port->lock);
  if (!port->nmeaFile) return 0;
  // An origin other than 1 or 2 counts from the start of the file. The result is that of fseek,
  // where 0 means the move succeeded.
  int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
  return std::fseek(port->nmeaFile, offset, whence);
}

int GpsCloseFile(HGPS gps) {
  TComPort* port = comTranslate(gps);
  if (!port) return 0;
  // The destructor closes the file if it is still open.
  comDelete(gps);
  return 1;
}

HGPS GpsOpenMessage(bool test) {
  TComPort* port = NewSource(u"MESSAGEPORT");
  if (!port) return 0;
  // The flag is only stored here; otherwise the source is like one from GpsOpenMessagePort but
  // keeps the default port name.
  port->testMessage = test ? 1 : 0;
  return comAppend(port);
}

int GpsPutMessage(HGPS gps, const char* data, int length) {
  TComPort* port = comTranslate(gps);
  if (!port || !data) return 0;
  if (length <= 0) return 1;  // an empty message holds nothing to process
  bool pause = false;
  {
    std::lock_guard<std::recursive_mutex> hold(port->lock);
    ApplySkyTimeout(port);
    // Zeroing the buffer gives the copied text its end, which ParseBuffered needs for strlen.
    std::memset(port->record, 0, sizeof port->record);
    // The text ends at a zero or at length, whichever comes first, and is cut at 1023 bytes. A
    // message is parsed as one record, whatever line ends it has inside.
    size_t n = strnlen(data, static_cast<size_t>(length));
    if (n > kRecordSize - 1) n = kRecordSize - 1;
    std::memcpy(port->record, data, n);
    ParseBuffered(port);
    // The request is taken and cleared under the lock, but the sleep comes after its release so
    // that other callers are not held up.
    pause = port->pauseWanted;
    port->pauseWanted = false;
  }
  if (pause) Sleep(10);
  return 1;
}

int GpsCloseMessage(HGPS gps) {
  if (!comTranslate(gps)) return 0;
  comDelete(gps);
  return 1;
}

int GpsTextToDegrees(const char* text, int length, double* value, int degreeDigits) {
  if (!text || !value || length == 0) return 0;
  // With degreeDigits 2 the text 5545.5 is read as 55 degrees and 45.5 minutes. The length is
  // tested only for 0 and not passed on, so the text needs its own terminating zero.
  double degrees = ReadDegreesMinutes(text, static_cast<size_t>(degreeDigits));
  *value = degrees < 0 ? -degrees : degrees;
  return 1;
}

}  // namespace kst
