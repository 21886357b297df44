# The layer matrix files are laid out with the container writer of the
# raster tests, which shares no code with the library.
if(TARGET kst_test_matrix)
  target_sources(kst_test_matrix PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/raster/rmf_writer.cpp)
endif()
