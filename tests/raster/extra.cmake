# A C host calls every exported accessor of a container file's header
# through the shared library; a small bridge of its own creates the file
# with the exported class.
add_executable(kst_test_rmf_c_api ${CMAKE_CURRENT_SOURCE_DIR}/raster/c_api/rmf_c_api_test.c
               ${CMAKE_CURRENT_SOURCE_DIR}/raster/c_api/rmf_bridge.cc)
target_link_libraries(kst_test_rmf_c_api PRIVATE kestrum64 m)
target_include_directories(kst_test_rmf_c_api PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/api ${CMAKE_CURRENT_SOURCE_DIR})
set(folder ${CMAKE_CURRENT_BINARY_DIR}/scratch/rmf_c_api)
file(MAKE_DIRECTORY ${folder})
add_test(NAME rmf_c_api COMMAND kst_test_rmf_c_api ${folder}/accessors.rsw)
set_tests_properties(rmf_c_api PROPERTIES ENVIRONMENT "${KST_TEST_ENV}" TIMEOUT ${KST_TEST_TIMEOUT})
# The JPEG sibling library, copied beside the test programs (the host folder)
# when it is built.
if(TARGET kst_test_raster)
  add_dependencies(kst_test_raster jurnel64)
  # The raster import library, which reads the GeoTIFF keys.
  add_dependencies(kst_test_raster pestril64)
endif()

# The GDAL raster reader and the GeoTIFF writer once more with GDAL made
# absent (its library named by a file that is not there): nothing opens and
# nothing is created. Only the tests of that run it; the others need GDAL.
kst_add_file_tests(raster_without_gdal kst_test_raster ${CMAKE_CURRENT_SOURCE_DIR}/raster/gdal_reader_test.cpp
                   ${CMAKE_CURRENT_SOURCE_DIR}/raster/tif_writer_test.cpp
                   ENVIRONMENT "KESTRUM_GDAL_LIBRARY=libgdal-not-installed.so.0"
                   EXCLUDE GdalReader.CompressedFilesEqualGdalDecode GdalReader.DepthsPalettesRefusalsAndCache
                           GdalReader.BlocksBeyondTheirBoundAreRefused
                           GdalReader.TruncatedCompressedFilesFailCleanly TifWriter.CreationOptionsFollowTheRecord
                           TifWriter.RefusalsAndNullHandles TifWriter.ShortRecordAnsiNameAndProjection
                           */TifWriterRows.*
                   PART)
