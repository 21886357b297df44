/* GPS receivers: COM and USB ports read by their own threads, NMEA 0183
   files replayed by the host, and message ports fed by the host. Every
   function gives 0 (null for pointers) for an invalid handle or a missing
   pointer argument unless it says otherwise. */
#ifndef KSTMAP_GPS_H
#define KSTMAP_GPS_H

#include "../kstdefs.h"

KST_BEGIN_DECLS

/* A GPS source: 0x789A0000 plus its slot (32 slots). */
typedef intptr_t HGPS;

/* One satellite of a sky view: its number as two characters, elevation and
   azimuth in degrees, signal-to-noise ratio in dB. */
typedef struct GPSSATELLITE {
  char Number[4];
  int32_t Elevation;
  int32_t Azimuth;
  int32_t Snr;
} GPSSATELLITE;

/* Time hhmmss.ss, date and local zone of the last RMC or ZDA sentence. */
typedef struct GPSTIME {
  double Time;
  int32_t Day;
  int32_t Month;
  int32_t Year;
  int32_t ZoneHours;
  int32_t ZoneMinutes;
  int32_t Reserve[5];
} GPSTIME;

struct GPSMASK;
/* Called for a record containing a registered mask text instead of parsing
   it: the mask's user parameter, the mask entry and two numbers (0 and 0
   from the parser). */
typedef int (*GPSMASKCALL)(void* parameter, const struct GPSMASK* mask, double a, double b);

/* A mask entry: the text (16 bytes, free when it begins with 0), the
   callback and its user parameter. */
typedef struct GPSMASK {
  char Mask[16];
  GPSMASKCALL Call;
  void* Parameter;
} GPSMASK;

#ifdef __cplusplus
static_assert(sizeof(GPSSATELLITE) == 16, "GPSSATELLITE");
static_assert(sizeof(GPSTIME) == 48, "GPSTIME");
#endif

/* Opens "COM..." (capitals) or "\\.\COM..." (any case) as a serial port at
   speed (9600 below 1), any other name as a USB serial device, and starts
   its read thread; the handle or 0. COMn is the device named by the
   environment variable KESTRUM_COMn, else /dev/ttyS<n-1>. */
KST_API HGPS gpsOpenUn(const WCHAR* name, int speed);
KST_API HGPS gpsOpen(const WCHAR* name, int speed);
/* Opens a serial port without a read thread. */
KST_API HGPS gpsOpenComPortUn(const WCHAR* name, int speed);
KST_API HGPS gpsOpenComPort(const WCHAR* name, int speed);
/* Opens a USB serial device without a read thread. */
KST_API HGPS gpsOpenUSBPortUn(const WCHAR* name);
KST_API HGPS gpsOpenUSBPort(const WCHAR* name);
/* A source without device, named name. */
KST_API HGPS gpsOpenMessagePortUn(const WCHAR* name);
KST_API HGPS gpsOpenMessagePort(const WCHAR* name);
/* Closes the port, waits for the read thread to end, frees the source. */
KST_API int gpsCloseComPort(HGPS gps);
KST_API int gpsClose(HGPS gps);

/* Latitude (X) and longitude (Y) in radians, altitude in metres
   (-111111.0 until one arrived); clears the position-updated flag. */
KST_API int gpsGetPoint(HGPS gps, DOUBLEPOINT* point, double* height);
/* The same in degrees as received. */
KST_API int gpsGetSourcePoint(HGPS gps, DOUBLEPOINT* point, double* height);
KST_API int gpsIsUpdate(HGPS gps);
/* The port name; an empty text for an invalid handle. */
KST_API const WCHAR* gpsPortName(HGPS gps);
/* At most size/2 - 1 characters, terminated; 0 for a size below 1. */
KST_API int gpsPortNameUn(HGPS gps, WCHAR* name, int size);
KST_API int gpsBaudrate(HGPS gps);
KST_API int gpsSatelliteCount(HGPS gps);
KST_API int gpsVisibleSatelliteCount(HGPS gps);
KST_API int gpsQuality(HGPS gps);
KST_API int gpsSpeed(HGPS gps, double* speed);
KST_API int gpsIsUpdateCourse(HGPS gps);
/* Clears the course-updated flag. */
KST_API int gpsCourse(HGPS gps, double* course);
KST_API int gpsFactorPDOP(HGPS gps, double* value);
KST_API int gpsFactorHDOP(HGPS gps, double* value);
KST_API int gpsFactorVDOP(HGPS gps, double* value);
/* 1 no fix, 2 2D, 3 3D. */
KST_API int gpsDeviceMode3D(HGPS gps);
KST_API int gpsSatelliteParamCount(HGPS gps);
KST_API int gpsGlSatelliteParamCount(HGPS gps);
/* Copies the first min(count, stored) satellite records; count positive. */
KST_API int gpsSatelliteParam(HGPS gps, GPSSATELLITE* satellites, int count);
KST_API int gpsGlSatelliteParam(HGPS gps, GPSSATELLITE* satellites, int count);
/* Zero-fills count entries, then copies up to 24 satellite numbers. */
KST_API int gpsSatelliteNumbers(HGPS gps, int32_t* numbers, int count);
KST_API int gpsCurrentTime(HGPS gps, GPSTIME* time);
/* The port's descriptor (0 for file and message sources). */
KST_API HANDLE gpsPortHandle(HGPS gps);
KST_API int gpsGetLastError(HGPS gps);

/* The last record once (at most size - 1 bytes, terminated): 1, or 0. */
KST_API int gpsGetRecord(HGPS gps, char* record, int size);
/* The same converted from the ANSI code page: the characters converted. */
KST_API int gpsGetRecordUn(HGPS gps, WCHAR* record, int size);
/* Writes length bytes (above 1) to the port: the bytes written, or 0. */
KST_API int gpsPutRecord(HGPS gps, const char* data, int length);
/* Registers (callback or parameter given) or frees (neither) the mask
   entry whose text equals mask ignoring case, else the first free one. */
KST_API int gpsSetMask(HGPS gps, const char* mask, GPSMASKCALL call, void* parameter);
/* Appends the traffic to the file name (flag non-zero). */
KST_API int gpsCreateFileProtocol(HGPS gps, const char* name, int flag);
KST_API int gpsCloseFileProtocol(HGPS gps);

/* A source replaying an NMEA file line by line. */
KST_API HGPS gpsOpen_FileNMEAO183(const WCHAR* name);
KST_API HGPS gpsOpen_Test(const WCHAR* name);
/* One line: 1, -1 at the end of the file (then closed), 0 without file. */
KST_API int gpsReadTheFileNMEAO183(HGPS gps);
KST_API int gpsIsActiveFileNMEAO183(HGPS gps);
/* Repositions the file (origin 0 start, 1 current, 2 end): 0 on success. */
KST_API int gpsFileNMEAO183Seek(HGPS gps, int32_t offset, int origin);
KST_API int gpsCloseTest(HGPS gps);

/* A source fed by the host with records. */
KST_API HGPS gpsOpen_MessageNMEAO183(void);
KST_API HGPS gpsOpen_TestMessage(void);
KST_API int gpsIsActiveMessageNMEAO183(HGPS gps);
KST_API int gpsPutTheMessageNMEAO183(HGPS gps, const char* data, int length);
KST_API int gpsClose_MessageNMEAO183(HGPS gps);

/* Latitude text ddmm.mmmm (longitude dddmm.mmmm) to degrees without sign:
   1, or 0 for a null text or result or a zero length. */
KST_API int gpsStrToB(const char* text, int length, double* value);
KST_API int gpsStrToL(const char* text, int length, double* value);

KST_END_DECLS

#endif
