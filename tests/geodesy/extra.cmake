# GeographicLib and PROJ judge the projections and the geodetic problems.
target_link_libraries(kst_test_geodesy PRIVATE GeographicLib proj)

# The coordinate tests once more without any GDAL (its library named by a
# file that is not there): what needs it fails with its code, everything
# else works. The tests that judge through GDAL run only with it.
kst_add_file_tests(geodesy_without_gdal kst_test_geodesy ${KST_TEST_SOURCES_geodesy}
                   ENVIRONMENT "KESTRUM_GDAL_LIBRARY=libgdal-not-installed.so.0" EXCLUDE GdalWkt.*)

# A program of its own (a .cc file, outside the folder's test glob) counts the
# allocations of the inverse problem.
add_executable(kst_test_geodesy_alloc ${CMAKE_CURRENT_SOURCE_DIR}/geodesy/alloc/inverse_alloc_test.cc)
target_link_libraries(kst_test_geodesy_alloc PRIVATE kestrum64_static kst_test_main)
add_test(NAME geodesy_alloc COMMAND kst_test_geodesy_alloc)

# Every allocation in turn fails while handles are set up.
add_executable(kst_test_geodesy_open_failure ${CMAKE_CURRENT_SOURCE_DIR}/geodesy/alloc/open_failure_test.cc
               ${CMAKE_CURRENT_SOURCE_DIR}/common/failing_new.cc)
target_link_libraries(kst_test_geodesy_open_failure PRIVATE kestrum64_static kst_test_common kst_test_main)
add_test(NAME geodesy_open_failure COMMAND kst_test_geodesy_open_failure)

set_tests_properties(geodesy_alloc geodesy_open_failure PROPERTIES ENVIRONMENT "${KST_TEST_ENV}"
                     TIMEOUT ${KST_TEST_TIMEOUT} SKIP_RETURN_CODE ${KST_TEST_SKIP_CODE})
