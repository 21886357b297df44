# The map server the server tests talk to: its own process, built from the
# wire protocol with its own coder.
file(GLOB KST_SERVER_PEER_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/server_peer/*.cpp)
add_executable(kst_server_peer ${KST_SERVER_PEER_SOURCES})
target_link_libraries(kst_server_peer PRIVATE pthread)
target_compile_definitions(kst_test_server PRIVATE KST_SERVER_PEER="$<TARGET_FILE:kst_server_peer>")
add_dependencies(kst_test_server kst_server_peer)
# The container files that the test server serves are written by the
# raster tests' own writer.
target_sources(kst_test_server PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/raster/rmf_writer.cpp)
