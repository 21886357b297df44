// The map-server client, the WCS layers and the SQLite tile stores as the
// container file object reaches them: a table of functions that the server
// subsystem installs once (InstallRmfServerAccess), the raster subsystem
// being below it. Until it is installed every member is null and the
// container file answers as without a server: a "HOST#" file finds no
// connection and its header cannot be read (60003); a "WCS#" layer gives no
// local file, so the name itself fails to open (60006); an "MTWS" matrix
// gets no tile-store connection (60006).
#ifndef KST_RASTER_RMF_SERVER_H
#define KST_RASTER_RMF_SERVER_H

#include <cstdint>

#include "kstdefs.h"

namespace kst {

// Lengths and last-change stamps of the TIFF behind a server raster and of
// its overview file.
struct RMFTIFFINFO {
  int64_t TiffLength;
  int64_t TofLength;
  SYSTEMTIME TiffTime;
  SYSTEMTIME TofTime;
};

struct RmfServerAccess {
  // ---- Map server connections ----
  // The connection handle for a "HOST#" name (connecting and logging in on
  // first use); 0 for other names or when no connection can be made.
  intptr_t (*linkByAlias)(const char16_t* name, int mode) = nullptr;
  // Non-zero when the connection exists and is up; probe 1 tests its socket
  // first (a broken socket marks it down), mode 1 reconnects a connection
  // that is down.
  int (*linkIsUp)(intptr_t link, int probe, int mode) = nullptr;
  // Opens a file on the server: its handle (0 on failure), its 320-byte
  // header, its update time and flags (8: printing not allowed).
  int32_t (*openRmf)(intptr_t link, const char16_t* name, int32_t* flags, void* header, SYSTEMTIME* time) = nullptr;
  // Reads length bytes at an offset (offset units) of image level `level`;
  // section is the section identifier or the block index. Bytes read.
  int32_t (*readRmf)(intptr_t link, int32_t handle, uint32_t offset, void* buffer, int32_t length, int32_t level,
                     int32_t section) = nullptr;
  // Reads at a 64-bit byte offset of a part of a server file (-101 the TIFF
  // behind a raster, -102 its overview); bytes delivered, 0 on failure.
  int32_t (*readRmfEx)(intptr_t link, int32_t handle, int64_t offset, void* buffer, int32_t length,
                       int32_t part) = nullptr;
  // The server file's last update time: 0 when no exchange was possible, -2
  // when it had to be reopened and that failed, else non-zero; the handle
  // may be replaced.
  int (*updateTime)(intptr_t link, int32_t* handle, SYSTEMTIME* time, const char16_t* name) = nullptr;
  // TIFF and overview lengths and stamps of a TIFF-backed server raster; 0
  // with the server's error code in error.
  int (*tiffInfo)(intptr_t link, int32_t* handle, RMFTIFFINFO* info, int32_t* error, const char16_t* name) = nullptr;
  void (*closeRmf)(intptr_t link, int32_t handle) = nullptr;

  // ---- WCS coverage layers ("WCS#" names) ----
  // A layer handle or 0; the local file that stands for it (size in bytes of
  // the buffer), 0 when the client library is missing; closing.
  intptr_t (*wcsOpen)(const char16_t* name) = nullptr;
  int (*wcsRealName)(intptr_t layer, char16_t* buffer, int size) = nullptr;
  void (*wcsClose)(intptr_t layer) = nullptr;

  // ---- SQLite tile stores of "MTWS" matrices ----
  // A connection or 0; its deletion; the bytes read of one 16-bit block;
  // the connection's zoom level.
  intptr_t (*sqliteConnect)(const char16_t* path, int zoom, int blockWidth, int blockHeight) = nullptr;
  void (*sqliteDelete)(intptr_t connection) = nullptr;
  int (*sqliteBlock)(intptr_t connection, char* buffer, int size, int row, int column) = nullptr;
  int (*sqliteZoom)(intptr_t connection) = nullptr;
};

// Installs the table (a copy is kept); an empty table restores the state
// without a server.
void InstallRmfServerAccess(const RmfServerAccess& access);
const RmfServerAccess& RmfServer();

}  // namespace kst

#endif
