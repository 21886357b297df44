// The GPS sources behind the exported gps functions: opening and closing
// ports, files and message feeds, the parsed values, records, masks and the
// protocol file.
#ifndef KST_GPS_GPS_H
#define KST_GPS_GPS_H

#include "gps/kst_comport.h"

namespace kst {

HGPS GpsOpen(const char16_t* name, int speed);
HGPS GpsOpenComPort(const char16_t* name, int speed);
HGPS GpsOpenUsbPort(const char16_t* name);
HGPS GpsOpenMessagePort(const char16_t* name);
// Stops the port and its read thread, then frees the source: 1, or 0 for
// an invalid handle or a call from the source's own read thread.
int GpsClose(HGPS gps);

int GpsGetPoint(HGPS gps, DOUBLEPOINT* point, double* height, bool degrees);
const char16_t* GpsPortName(HGPS gps);
int GpsPortName(HGPS gps, char16_t* name, int size);
int GpsSatellites(HGPS gps, GPSSATELLITE* out, int count, bool glonass);
int GpsSatelliteNumbers(HGPS gps, int32_t* numbers, int count);
int GpsCurrentTime(HGPS gps, GPSTIME* time);
// The value of one field under the source's lock (0 for an invalid handle).
template <class F>
auto GpsValue(HGPS gps, F&& read) -> decltype(read(*static_cast<TComPort*>(nullptr))) {
  TComPort* port = comTranslate(gps);
  if (!port) return {};
  std::lock_guard<std::recursive_mutex> hold(port->lock);
  return read(*port);
}
// One double out-argument: 1, or 0.
int GpsDouble(HGPS gps, double* out, double TComPort::*field, int32_t TComPort::*clear = nullptr);

int GpsGetRecord(HGPS gps, char* record, int size);
int GpsGetRecord(HGPS gps, char16_t* record, int size);
int GpsPutRecord(HGPS gps, const char* data, int length);
int GpsSetMask(HGPS gps, const char* mask, GPSMASKCALL call, void* parameter);
int GpsCreateFileProtocol(HGPS gps, const char* name, int flag);
int GpsCloseFileProtocol(HGPS gps);

HGPS GpsOpenFile(const char16_t* name);
int GpsReadFileStep(HGPS gps);
int GpsFileSeek(HGPS gps, int32_t offset, int origin);
int GpsCloseFile(HGPS gps);

HGPS GpsOpenMessage(bool test);
int GpsPutMessage(HGPS gps, const char* data, int length);
int GpsCloseMessage(HGPS gps);

// ddmm.mmmm (degreeDigits 2) or dddmm.mmmm (3) to degrees.
int GpsTextToDegrees(const char* text, int length, double* value, int degreeDigits);

}  // namespace kst

#endif
