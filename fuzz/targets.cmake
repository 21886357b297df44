# The fuzz targets: name, harness source (in fuzz/), the extension under
# which fuzz_open.cpp writes its input, and extra sources of the tests'
# fixture writers (comma-separated). Read by fuzz/CMakeLists.txt (the libFuzzer build) and by
# tests/CMakeLists.txt (the replay of findings and kept corpora in the
# ordinary test builds).
# The web-service clients, built into their target as into their own
# libraries (kst_fuzz_web_clients links what they use).
set(KST_FUZZ_WEB_CLIENTS
    "platform/molvar/kst_molvar64.cc,platform/molvar/kst_volnik64.cc,platform/molvar/kst_webcommon.cc,fuzz/kst_fuzz_http.cpp")
set(KST_FUZZ_WFS_CLIENT "platform/molvar/kst_farsen64.cc,platform/molvar/kst_webcommon.cc,fuzz/kst_fuzz_http.cpp")
set(KST_FUZZ_TARGET_LIST
    "fuzz_site|fuzz_open.cpp|.sit|"
    "fuzz_sitx|fuzz_open.cpp|.sitx|"
    "fuzz_passport|fuzz_open.cpp|.map|"
    "fuzz_rsw|fuzz_open.cpp|.rsw|"
    "fuzz_mtw|fuzz_open.cpp|.mtw|"
    "fuzz_mtq|fuzz_open.cpp|.mtq|"
    "fuzz_mtl|fuzz_open.cpp|.mtl|"
    "fuzz_mtd|fuzz_open.cpp|.mtd|"
    "fuzz_tin|fuzz_open.cpp|.tin|"
    "fuzz_tiff|fuzz_tiff.cpp||"
    "fuzz_bmp|fuzz_bmp.cpp||"
    "fuzz_project|fuzz_open.cpp|.mpt|"
    "fuzz_sheet|fuzz_sheet.cpp||tests/common/map_writer.cpp"
    "fuzz_rsc|fuzz_rsc.cpp||"
    "fuzz_p3d|fuzz_p3d.cpp||"
    "fuzz_netcache|fuzz_netcache.cpp||tests/network/net_writer.cpp,tests/common/test_paths.cpp"
    "fuzz_gml|fuzz_gml.cpp||"
    "fuzz_geojson|fuzz_geojson.cpp||"
    "fuzz_dbf|fuzz_dbf.cpp||"
    "fuzz_nmea|fuzz_nmea.cpp||"
    "fuzz_image|fuzz_image.cpp||"
    "fuzz_ini|fuzz_ini.cpp||"
    "fuzz_server|fuzz_server.cpp||"
    "fuzz_web|fuzz_web.cpp||${KST_FUZZ_WEB_CLIENTS}"
    "fuzz_wfs|fuzz_wfs.cpp||${KST_FUZZ_WFS_CLIENT}"
    "fuzz_translog|fuzz_translog.cpp||"
    "fuzz_servercache|fuzz_servercache.cpp||"
    "fuzz_shl|fuzz_shl.cpp||")

# kst_fuzz_fields(<entry>): the fields of an entry of the list as
# fuzz_name, fuzz_harness, fuzz_extension and fuzz_extra in the caller.
macro(kst_fuzz_fields entry)
  string(REPLACE "|" ";" fuzz_fields "${entry}|")
  list(GET fuzz_fields 0 fuzz_name)
  list(GET fuzz_fields 1 fuzz_harness)
  list(GET fuzz_fields 2 fuzz_extension)
  list(GET fuzz_fields 3 fuzz_extra)
endmacro()

# kst_fuzz_program(<target> <harness> <extension> <extra>): an executable of
# the harness with the shared support sources (the libFuzzer build).
function(kst_fuzz_program target harness extension extra)
  add_executable(${target} ${CMAKE_SOURCE_DIR}/fuzz/${harness} ${CMAKE_SOURCE_DIR}/fuzz/kst_fuzz_common.cpp
                 ${CMAKE_SOURCE_DIR}/tests/common/rsc_writer.cpp)
  string(REPLACE "," ";" extra "${extra}")
  foreach(source ${extra})
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/${source})
  endforeach()
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz ${CMAKE_SOURCE_DIR}/tests)
  # The fixture writers' scratch root (unused by the harnesses, which write
  # into their own folder).
  target_compile_definitions(${target} PRIVATE KST_TEST_BINARY_DIR="${CMAKE_BINARY_DIR}")
  target_link_libraries(${target} PRIVATE kestrum64_static)
  if(extension)
    target_compile_definitions(${target} PRIVATE KST_FUZZ_EXTENSION="${extension}")
  endif()
  if(extra MATCHES "molvar")
    kst_fuzz_web_clients(${target})
  endif()
endfunction()

# kst_fuzz_web_clients(<target>): what the web-service clients' sources
# need (their headers, libcurl, libpng, libjpeg and SQLite).
function(kst_fuzz_web_clients target)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/api ${CMAKE_SOURCE_DIR}/platform/molvar
                                               ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE PkgConfig::CURL PkgConfig::PNG JPEG::JPEG PkgConfig::SQLITE3)
endfunction()
