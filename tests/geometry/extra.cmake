# GEOS judges the zone builders and the point-in-polygon testers; without
# it those tests skip.
target_sources(kst_test_geometry PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/geometry/geos_oracle.cc)
find_library(KST_GEOMETRY_GEOS_C geos_c)
find_path(KST_GEOMETRY_GEOS_INCLUDE geos_c.h)
if(KST_GEOMETRY_GEOS_C AND KST_GEOMETRY_GEOS_INCLUDE)
  target_link_libraries(kst_test_geometry PRIVATE ${KST_GEOMETRY_GEOS_C})
  target_compile_definitions(kst_test_geometry PRIVATE KST_HAVE_GEOS=1)
endif()
# GEOS judges the overlay engine's pieces, findings and point locations.
find_library(KST_GEOS_C_GEOMETRY geos_c)
target_link_libraries(kst_test_geometry PRIVATE ${KST_GEOS_C_GEOMETRY})

# A C host drives the ovl functions through the shared library on the map of
# the metric test writer, with GEOS as the judge.
add_executable(kst_test_ovl_c_api ${CMAKE_CURRENT_SOURCE_DIR}/geometry/c_api/ovl_c_api_test.c)
target_link_libraries(kst_test_ovl_c_api PRIVATE kestrum64 m ${KST_GEOS_C_GEOMETRY})
target_include_directories(kst_test_ovl_c_api PRIVATE ${CMAKE_SOURCE_DIR}/api ${CMAKE_CURRENT_SOURCE_DIR})
set(kst_ovl_folder ${CMAKE_CURRENT_BINARY_DIR}/scratch/ovl_c_api)
file(MAKE_DIRECTORY ${kst_ovl_folder})
add_test(NAME ovl_c_api_map COMMAND kst_write_metric_map ${kst_ovl_folder})
set_tests_properties(ovl_c_api_map PROPERTIES FIXTURES_SETUP ovl_c_api_fixture ENVIRONMENT "${KST_TEST_ENV}")
add_test(NAME ovl_c_api COMMAND kst_test_ovl_c_api ${kst_ovl_folder}/metric.sit)
set_tests_properties(ovl_c_api PROPERTIES FIXTURES_REQUIRED ovl_c_api_fixture ENVIRONMENT "${KST_TEST_ENV}"
  TIMEOUT ${KST_TEST_TIMEOUT})

# A C host lists crossing points and cuts objects by lines through the
# shared library on the same map, with GEOS as the judge of the counts.
add_executable(kst_test_objcross_c_api ${CMAKE_CURRENT_SOURCE_DIR}/geometry/c_api/objcross_c_api_test.c)
target_link_libraries(kst_test_objcross_c_api PRIVATE kestrum64 m ${KST_GEOS_C_GEOMETRY})
target_include_directories(kst_test_objcross_c_api PRIVATE ${CMAKE_SOURCE_DIR}/api ${CMAKE_CURRENT_SOURCE_DIR})
add_test(NAME objcross_c_api COMMAND kst_test_objcross_c_api ${kst_ovl_folder}/metric.sit)
set_tests_properties(objcross_c_api PROPERTIES FIXTURES_REQUIRED ovl_c_api_fixture ENVIRONMENT "${KST_TEST_ENV}"
  TIMEOUT ${KST_TEST_TIMEOUT})

# A C host makes the voids of an area among covers written into a map of
# its own, with GEOS as the judge of their union.
add_executable(kst_test_objvoid_c_api ${CMAKE_CURRENT_SOURCE_DIR}/geometry/c_api/objvoid_c_api_test.c)
target_link_libraries(kst_test_objvoid_c_api PRIVATE kestrum64 m ${KST_GEOS_C_GEOMETRY})
target_include_directories(kst_test_objvoid_c_api PRIVATE ${CMAKE_SOURCE_DIR}/api ${CMAKE_CURRENT_SOURCE_DIR})
set(kst_void_folder ${CMAKE_CURRENT_BINARY_DIR}/scratch/objvoid_c_api)
file(MAKE_DIRECTORY ${kst_void_folder})
add_test(NAME objvoid_c_api_map COMMAND sh -c "rm -rf '${kst_void_folder}' && mkdir -p '${kst_void_folder}'")
add_test(NAME objvoid_c_api_write COMMAND kst_write_metric_map ${kst_void_folder})
set_tests_properties(objvoid_c_api_map PROPERTIES FIXTURES_SETUP objvoid_c_api_clean)
set_tests_properties(objvoid_c_api_write PROPERTIES FIXTURES_SETUP objvoid_c_api_fixture
  FIXTURES_REQUIRED objvoid_c_api_clean ENVIRONMENT "${KST_TEST_ENV}")
add_test(NAME objvoid_c_api COMMAND kst_test_objvoid_c_api ${kst_void_folder})
set_tests_properties(objvoid_c_api PROPERTIES FIXTURES_REQUIRED objvoid_c_api_fixture ENVIRONMENT "${KST_TEST_ENV}"
  TIMEOUT ${KST_TEST_TIMEOUT})
