# GeographicLib and PROJ judge the projections and the geodetic problems.
if(TARGET kst_test_geodesy)
  target_link_libraries(kst_test_geodesy PRIVATE GeographicLib proj)
endif()

# A program of its own (a .cc file, outside the folder's test glob) counts the
# allocations of the inverse problem.
add_executable(kst_test_geodesy_alloc ${CMAKE_CURRENT_SOURCE_DIR}/geodesy/alloc/inverse_alloc_test.cc)
target_link_libraries(kst_test_geodesy_alloc PRIVATE kestrum64_static GTest::gtest_main)
add_test(NAME geodesy_alloc COMMAND kst_test_geodesy_alloc)
set_tests_properties(geodesy_alloc PROPERTIES ENVIRONMENT "${KST_TEST_ENV}")

# Every allocation in turn fails while handles are set up.
add_executable(kst_test_geodesy_open_failure ${CMAKE_CURRENT_SOURCE_DIR}/geodesy/alloc/open_failure_test.cc)
target_link_libraries(kst_test_geodesy_open_failure PRIVATE kestrum64_static kst_test_common GTest::gtest_main)
add_test(NAME geodesy_open_failure COMMAND kst_test_geodesy_open_failure)
set_tests_properties(geodesy_open_failure PROPERTIES ENVIRONMENT "${KST_TEST_ENV}")
