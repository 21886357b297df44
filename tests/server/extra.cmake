# The map server the server tests talk to: its own process, built from the
# wire protocol with its own coder.
file(GLOB KST_SERVER_PEER_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/server_peer/*.cpp)
add_executable(kst_server_peer ${KST_SERVER_PEER_SOURCES})
target_link_libraries(kst_server_peer PRIVATE pthread ${CMAKE_DL_LIBS})
target_compile_definitions(kst_test_server PRIVATE KST_SERVER_PEER="$<TARGET_FILE:kst_server_peer>")
add_dependencies(kst_test_server kst_server_peer)
# The container files that the test server serves are written by the
# raster tests' own writer.
target_sources(kst_test_server PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/raster/rmf_writer.cpp)
# A "WFS#" map opened and edited through the shared library alone, the WFS
# client beside the program calling back into the same library; the web
# service is MapServer behind the loopback server of the document tests.
# The classifier writer of the tests comes with its own copy of the text
# conversions, which the shared library keeps to itself.
add_executable(kst_test_server_wfs ${CMAKE_CURRENT_SOURCE_DIR}/server/shared/wfs_map_test.cc
               ${CMAKE_CURRENT_SOURCE_DIR}/common/rsc_writer.cpp ${CMAKE_CURRENT_SOURCE_DIR}/common/oracle.cpp
               ${CMAKE_CURRENT_SOURCE_DIR}/common/shared_main.cc
               ${CMAKE_SOURCE_DIR}/platform/kst_text.cpp)
target_link_libraries(kst_test_server_wfs PRIVATE kestrum64 GTest::gtest)
target_include_directories(kst_test_server_wfs PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/api
                           ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(kst_test_server_wfs PRIVATE KST_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
                           KST_TEST_SKIP_CODE=${KST_TEST_SKIP_CODE})
add_dependencies(kst_test_server_wfs farsen64)
add_test(NAME server_wfs COMMAND kst_test_server_wfs)
set_tests_properties(server_wfs PROPERTIES ENVIRONMENT "${KST_TEST_ENV}" TIMEOUT ${KST_TEST_TIMEOUT}
                     SKIP_RETURN_CODE ${KST_TEST_SKIP_CODE})
# The entries that run the system login through GSSAPI's NTLM mechanism:
# their leak reports unwind through the system libraries in full, so the
# mechanism's own process-long allocations are told apart (tests/lsan.supp).
foreach(entry server.link server.login server.server_api)
  set_property(TEST ${entry} APPEND PROPERTY ENVIRONMENT
               "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:fast_unwind_on_malloc=0")
endforeach()
