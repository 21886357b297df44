// Exported GPS functions.
#include "gps/kst_gps.h"
#include "platform/kst_guard.h"

using kst::TComPort;

extern "C" {

// Every Un form hands the guard a constant true where the plain form hands it the name, so a null
// name is not screened here and goes on to the Gps call.
KST_API HGPS gpsOpenUn(const WCHAR* name, int speed) { return KST_TRY(HGPS{0}, true, kst::GpsOpen(name, speed)); }
KST_API HGPS gpsOpen(const WCHAR* name, int speed) { return KST_TRY(HGPS{0}, name, kst::GpsOpen(name, speed)); }
KST_API HGPS gpsOpenComPortUn(const WCHAR* name, int speed) {
  return KST_TRY(HGPS{0}, true, kst::GpsOpenComPort(name, speed));
}
KST_API HGPS gpsOpenComPort(const WCHAR* name, int speed) {
  return KST_TRY(HGPS{0}, name, kst::GpsOpenComPort(name, speed));
}
KST_API HGPS gpsOpenUSBPortUn(const WCHAR* name) { return KST_TRY(HGPS{0}, true, kst::GpsOpenUsbPort(name)); }
KST_API HGPS gpsOpenUSBPort(const WCHAR* name) { return KST_TRY(HGPS{0}, name, kst::GpsOpenUsbPort(name)); }
KST_API HGPS gpsOpenMessagePortUn(const WCHAR* name) {
  return KST_TRY(HGPS{0}, true, kst::GpsOpenMessagePort(name));
}
KST_API HGPS gpsOpenMessagePort(const WCHAR* name) {
  return KST_TRY(HGPS{0}, name, kst::GpsOpenMessagePort(name));
}
// Both close names make the same call. GpsClose refuses a call from the source's own read thread
// and returns 0, so a mask callback that runs on that thread cannot close its source this way.
KST_API int gpsCloseComPort(HGPS gps) { return KST_TRY(0, gps, kst::GpsClose(gps)); }
KST_API int gpsClose(HGPS gps) { return KST_TRY(0, gps, kst::GpsClose(gps)); }

// Only point is tested by the guard, so height goes on to GpsGetPoint as given. The final false
// asks for the pair not in degrees; gpsGetSourcePoint passes true for degrees.
KST_API int gpsGetPoint(HGPS gps, DOUBLEPOINT* point, double* height) {
  return KST_TRY(0, point, kst::GpsGetPoint(gps, point, height, false));
}
KST_API int gpsGetSourcePoint(HGPS gps, DOUBLEPOINT* point, double* height) {
  return KST_TRY(0, point, kst::GpsGetPoint(gps, point, height, true));
}
// Reads the flag that StorePosition sets and leaves it as it is. A 0 can also mean an invalid
// handle, as in the other getters built on GpsValue.
KST_API int gpsIsUpdate(HGPS gps) {
  return KST_TRY(0, gps, kst::GpsValue(gps, [](TComPort& p) { return p.positionUpdated; }));
}
KST_API const WCHAR* gpsPortName(HGPS gps) { return KST_TRY_PTR(true, kst::GpsPortName(gps)); }
KST_API int gpsPortNameUn(HGPS gps, WCHAR* name, int size) {
  return KST_TRY(0, name, kst::GpsPortName(gps, name, size));
}
KST_API int gpsBaudrate(HGPS gps) {
  return KST_TRY(0, gps, kst::GpsValue(gps, [](TComPort& p) { return p.baud; }));
}
// The number comes from the last GGA or GNS sentence that carried it, not from the GSV satellite
// lists.
KST_API int gpsSatelliteCount(HGPS gps) {
  return KST_TRY(0, gps, kst::GpsValue(gps, [](TComPort& p) { return p.satellitesUsed; }));
}
// The parser applies the timeout only when a record arrives, so a silent port would go on showing
// its old count. Applying it here, under the lock GpsValue holds, makes the count fall to 0
// without new data.
KST_API int gpsVisibleSatelliteCount(HGPS gps) {
  return KST_TRY(0, gps, kst::GpsValue(gps, [](TComPort& p) {
                   kst::ApplySkyTimeout(&p);
                   return p.satellitesVisible;
                 }));
}
KST_API int gpsQuality(HGPS gps) {
  return KST_TRY(0, gps, kst::GpsValue(gps, [](TComPort& p) { return p.quality; }));
}
// The speed comes from the VTG field marked K, so it is in kilometres per hour. RMC leaves it
// unchanged.
KST_API int gpsSpeed(HGPS gps, double* speed) { return KST_TRY(0, speed, kst::GpsDouble(gps, speed, &TComPort::speed)); }
KST_API int gpsIsUpdateCourse(HGPS gps) {
  return KST_TRY(0, gps, kst::GpsValue(gps, [](TComPort& p) { return p.courseUpdated; }));
}
// Passes courseUpdated as the clear argument of GpsDouble, which the speed and DOP getters leave
// null. This ties the flag seen by gpsIsUpdateCourse to reading the course.
KST_API int gpsCourse(HGPS gps, double* course) {
  return KST_TRY(0, course, kst::GpsDouble(gps, course, &TComPort::course, &TComPort::courseUpdated));
}
KST_API int gpsFactorPDOP(HGPS gps, double* value) { return KST_TRY(0, value, kst::GpsDouble(gps, value, &TComPort::pdop)); }
KST_API int gpsFactorHDOP(HGPS gps, double* value) { return KST_TRY(0, value, kst::GpsDouble(gps, value, &TComPort::hdop)); }
KST_API int gpsFactorVDOP(HGPS gps, double* value) { return KST_TRY(0, value, kst::GpsDouble(gps, value, &TComPort::vdop)); }
KST_API int gpsDeviceMode3D(HGPS gps) {
  return KST_TRY(0, gps, kst::GpsValue(gps, [](TComPort& p) { return p.fixMode; }));
}
// Counts the entries stored from the last finished GSV sequence. It can be lower than the visible
// count, because storage stops at kMaxSatellites, and the sky timeout does not reset it.
KST_API int gpsSatelliteParamCount(HGPS gps) {
  return KST_TRY(0, gps, kst::GpsValue(gps, [](TComPort& p) { return p.gpsCount; }));
}
KST_API int gpsGlSatelliteParamCount(HGPS gps) {
  return KST_TRY(0, gps, kst::GpsValue(gps, [](TComPort& p) { return p.glonassCount; }));
}
KST_API int gpsSatelliteParam(HGPS gps, GPSSATELLITE* satellites, int count) {
  return KST_TRY(0, satellites, kst::GpsSatellites(gps, satellites, count, false));
}
KST_API int gpsGlSatelliteParam(HGPS gps, GPSSATELLITE* satellites, int count) {
  return KST_TRY(0, satellites, kst::GpsSatellites(gps, satellites, count, true));
}
KST_API int gpsSatelliteNumbers(HGPS gps, int32_t* numbers, int count) {
  return KST_TRY(0, numbers, kst::GpsSatelliteNumbers(gps, numbers, count));
}
KST_API int gpsCurrentTime(HGPS gps, GPSTIME* time) { return KST_TRY(0, time, kst::GpsCurrentTime(gps, time)); }
// Gives 0 both for an invalid handle and for a port that is not open. The lock is released before
// the caller uses the result, so the value is good only while the port stays open.
KST_API HANDLE gpsPortHandle(HGPS gps) {
  return KST_TRY(HANDLE{0}, gps, kst::GpsValue(gps, [](TComPort& p) {
                   return p.port.IsOpen() ? static_cast<HANDLE>(p.port.Descriptor()) : HANDLE{0};
                 }));
}
KST_API int gpsGetLastError(HGPS gps) {
  return KST_TRY(0, gps, kst::GpsValue(gps, [](TComPort& p) { return static_cast<int>(p.lastError); }));
}

KST_API int gpsGetRecord(HGPS gps, char* record, int size) { return KST_TRY(0, record, kst::GpsGetRecord(gps, record, size)); }
KST_API int gpsGetRecordUn(HGPS gps, WCHAR* record, int size) {
  return KST_TRY(0, record, kst::GpsGetRecord(gps, record, size));
}
KST_API int gpsPutRecord(HGPS gps, const char* data, int length) {
  return KST_TRY(0, data, kst::GpsPutRecord(gps, data, length));
}
// A null call is allowed by the dispatch code: a record that matches such a mask still skips the
// parser, but nothing is called.
KST_API int gpsSetMask(HGPS gps, const char* mask, GPSMASKCALL call, void* parameter) {
  return KST_TRY(0, mask, kst::GpsSetMask(gps, mask, call, parameter));
}
KST_API int gpsCreateFileProtocol(HGPS gps, const char* name, int flag) {
  return KST_TRY(0, name, kst::GpsCreateFileProtocol(gps, name, flag));
}
KST_API int gpsCloseFileProtocol(HGPS gps) { return KST_TRY(0, gps, kst::GpsCloseFileProtocol(gps)); }

KST_API HGPS gpsOpen_FileNMEAO183(const WCHAR* name) { return KST_TRY(HGPS{0}, name, kst::GpsOpenFile(name)); }
KST_API HGPS gpsOpen_Test(const WCHAR* name) {
  // GpsOpenFile gives a valid handle or 0.
  return KST_TRY(HGPS{0}, name, kst::GpsOpenFile(name));
}
KST_API int gpsReadTheFileNMEAO183(HGPS gps) { return KST_TRY(0, gps, kst::GpsReadFileStep(gps)); }
// Turns nmeaFile into 1 or 0 instead of returning the field itself. The same field keeps the
// parser from asking for a pause.
KST_API int gpsIsActiveFileNMEAO183(HGPS gps) {
  return KST_TRY(0, gps, kst::GpsValue(gps, [](TComPort& p) { return p.nmeaFile ? 1 : 0; }));
}
KST_API int gpsFileNMEAO183Seek(HGPS gps, int32_t offset, int origin) {
  return KST_TRY(0, gps, kst::GpsFileSeek(gps, offset, origin));
}
KST_API int gpsCloseTest(HGPS gps) { return KST_TRY(0, gps, kst::GpsCloseFile(gps)); }

// There is no argument to test, so the guard gets true. The flag passed on is all that separates
// this call from gpsOpen_TestMessage.
KST_API HGPS gpsOpen_MessageNMEAO183(void) { return KST_TRY(HGPS{0}, true, kst::GpsOpenMessage(false)); }
KST_API HGPS gpsOpen_TestMessage(void) { return KST_TRY(HGPS{0}, true, kst::GpsOpenMessage(true)); }
KST_API int gpsIsActiveMessageNMEAO183(HGPS gps) {
  return KST_TRY(0, gps, kst::GpsValue(gps, [](TComPort& p) { return p.testMessage; }));
}
KST_API int gpsPutTheMessageNMEAO183(HGPS gps, const char* data, int length) {
  return KST_TRY(0, data, kst::GpsPutMessage(gps, data, length));
}
KST_API int gpsClose_MessageNMEAO183(HGPS gps) { return KST_TRY(0, gps, kst::GpsCloseMessage(gps)); }

// Two degree digits suit a latitude: 5530.5 is 55 degrees and 30.5 minutes, about 55.5083. Neither
// pointer is tested here; both go on to GpsTextToDegrees.
KST_API int gpsStrToB(const char* text, int length, double* value) {
  return KST_TRY(0, true, kst::GpsTextToDegrees(text, length, value, 2));
}
// Three degree digits suit a longitude: 03736.0 is 37 degrees and 36 minutes, which is 37.6. Split
// after two digits, the same text would mean 3 degrees and 736 minutes.
KST_API int gpsStrToL(const char* text, int length, double* value) {
  return KST_TRY(0, true, kst::GpsTextToDegrees(text, length, value, 3));
}

}  // extern "C"
