# GEOS and GeographicLib judge the plane and ellipsoidal measures of metrics.
find_library(KST_GEOS_C geos_c)
find_path(KST_GEOS_INCLUDE geos_c.h)
if(KST_GEOS_C AND KST_GEOS_INCLUDE)
  target_link_libraries(kst_test_objects PRIVATE ${KST_GEOS_C})
  target_compile_definitions(kst_test_objects PRIVATE KST_HAVE_GEOS=1)
endif()
target_link_libraries(kst_test_objects PRIVATE GeographicLib)

# A C host test driven through the shared library over a map that a writer
# program of its own (not a test file) lays out first in a scratch folder:
# kst_c_host_test(<name> <writer target> <map file name> <libraries...>).
function(kst_c_host_test name writer map_file)
  add_executable(kst_test_${name} ${CMAKE_CURRENT_SOURCE_DIR}/objects/c_api/${name}_test.c)
  target_link_libraries(kst_test_${name} PRIVATE kestrum64 m ${ARGN})
  target_include_directories(kst_test_${name} PRIVATE ${CMAKE_SOURCE_DIR}/api ${CMAKE_CURRENT_SOURCE_DIR})
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/scratch/${name})
  file(MAKE_DIRECTORY ${folder})
  add_test(NAME ${name}_map COMMAND ${writer} ${folder})
  set_tests_properties(${name}_map PROPERTIES FIXTURES_SETUP ${name}_fixture ENVIRONMENT "${KST_TEST_ENV}")
  add_test(NAME ${name} COMMAND kst_test_${name} ${folder}/${map_file})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${name}_fixture ENVIRONMENT "${KST_TEST_ENV}"
    TIMEOUT ${KST_TEST_TIMEOUT})
endfunction()

add_executable(kst_write_object_map ${CMAKE_CURRENT_SOURCE_DIR}/objects/c_api/write_object_map.cc)
target_link_libraries(kst_write_object_map PRIVATE kst_test_common)
add_executable(kst_write_metric_map ${CMAKE_CURRENT_SOURCE_DIR}/objects/c_api/write_metric_map.cc)
target_link_libraries(kst_write_metric_map PRIVATE kst_test_common)

# The object handles: creation, commit, reading, seeking, delete, records.
kst_c_host_test(objects_c_api kst_write_object_map objects.sit)
# The attributes of object handles (kind, names, scales, semantics, label
# texts, drawing), on a map of their own.
kst_c_host_test(objattr_c_api kst_write_object_map objects.sit)
# The metric, measure and search-context functions, on a map in plane metres
# of a projection; the geodesic library judges the ellipsoidal measures,
# GEOS (where installed) the plane ones.
kst_c_host_test(objmetric_c_api kst_write_metric_map metric.sit proj)
if(KST_GEOS_C AND KST_GEOS_INCLUDE)
  target_link_libraries(kst_test_objmetric_c_api PRIVATE ${KST_GEOS_C})
  target_compile_definitions(kst_test_objmetric_c_api PRIVATE KST_HAVE_GEOS=1)
endif()

# The sheet copier's lock test once more in a host that links the shared
# library alone: the lock that TMapList exports links without any of the
# library's hidden functions.
add_executable(kst_test_objects_maplist_host ${CMAKE_CURRENT_SOURCE_DIR}/objects/maplist_lock_test.cpp
               ${CMAKE_CURRENT_SOURCE_DIR}/common/shared_main.cc)
target_link_libraries(kst_test_objects_maplist_host PRIVATE kestrum64 GTest::gtest)
target_include_directories(kst_test_objects_maplist_host PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/api
                           ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(kst_test_objects_maplist_host PRIVATE KST_TEST_SKIP_CODE=${KST_TEST_SKIP_CODE})
add_test(NAME objects_maplist_host COMMAND kst_test_objects_maplist_host)
set_tests_properties(objects_maplist_host PROPERTIES ENVIRONMENT "${KST_TEST_ENV}" TIMEOUT ${KST_TEST_TIMEOUT}
                     SKIP_RETURN_CODE ${KST_TEST_SKIP_CODE})
