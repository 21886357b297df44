# GEOS and GeographicLib judge the plane and ellipsoidal measures of metrics.
find_library(KST_GEOS_C geos_c)
find_path(KST_GEOS_INCLUDE geos_c.h)
if(KST_GEOS_C AND KST_GEOS_INCLUDE)
  target_link_libraries(kst_test_objects PRIVATE ${KST_GEOS_C})
  target_compile_definitions(kst_test_objects PRIVATE KST_HAVE_GEOS=1)
endif()
target_link_libraries(kst_test_objects PRIVATE GeographicLib)

# The metric, measure and search-context functions driven from C through
# the shared library, on a map in plane metres of a projection written by
# its own writer program; the geodesic library judges the ellipsoidal
# measures, GEOS (where installed) the plane ones.
add_executable(kst_write_metric_map ${CMAKE_CURRENT_SOURCE_DIR}/objects/c_api/write_metric_map.cc)
target_link_libraries(kst_write_metric_map PRIVATE kst_test_common)
add_executable(kst_test_objmetric_c_api ${CMAKE_CURRENT_SOURCE_DIR}/objects/c_api/objmetric_c_api_test.c)
target_link_libraries(kst_test_objmetric_c_api PRIVATE kestrum64 proj m)
target_include_directories(kst_test_objmetric_c_api PRIVATE ${CMAKE_SOURCE_DIR}/api ${CMAKE_CURRENT_SOURCE_DIR})
if(KST_GEOS_C AND KST_GEOS_INCLUDE)
  target_link_libraries(kst_test_objmetric_c_api PRIVATE ${KST_GEOS_C})
  target_compile_definitions(kst_test_objmetric_c_api PRIVATE KST_HAVE_GEOS=1)
endif()
set(KST_OBJMETRIC_C_MAP ${CMAKE_CURRENT_BINARY_DIR}/scratch/objmetric_c_api)
file(MAKE_DIRECTORY ${KST_OBJMETRIC_C_MAP})
add_test(NAME objmetric_c_api_map COMMAND kst_write_metric_map ${KST_OBJMETRIC_C_MAP})
set_tests_properties(objmetric_c_api_map PROPERTIES FIXTURES_SETUP objmetric_c_map ENVIRONMENT "${KST_TEST_ENV}")
add_test(NAME objmetric_c_api COMMAND kst_test_objmetric_c_api ${KST_OBJMETRIC_C_MAP}/metric.sit)
set_tests_properties(objmetric_c_api PROPERTIES FIXTURES_REQUIRED objmetric_c_map ENVIRONMENT "${KST_TEST_ENV}"
  TIMEOUT ${KST_TEST_TIMEOUT})

# The object handles driven from C through the shared library, on a map
# that a writer program of its own (not a test file) lays out first.
add_executable(kst_write_object_map ${CMAKE_CURRENT_SOURCE_DIR}/objects/c_api/write_object_map.cc)
target_link_libraries(kst_write_object_map PRIVATE kst_test_common)
add_executable(kst_test_objects_c_api ${CMAKE_CURRENT_SOURCE_DIR}/objects/c_api/objects_c_api_test.c)
target_link_libraries(kst_test_objects_c_api PRIVATE kestrum64 m)
target_include_directories(kst_test_objects_c_api PRIVATE ${CMAKE_SOURCE_DIR}/api ${CMAKE_CURRENT_SOURCE_DIR})
set(KST_OBJECTS_C_MAP ${CMAKE_CURRENT_BINARY_DIR}/scratch/objects_c_api)
file(MAKE_DIRECTORY ${KST_OBJECTS_C_MAP})
add_test(NAME objects_c_api_map COMMAND kst_write_object_map ${KST_OBJECTS_C_MAP})
set_tests_properties(objects_c_api_map PROPERTIES FIXTURES_SETUP objects_c_map ENVIRONMENT "${KST_TEST_ENV}")
add_test(NAME objects_c_api COMMAND kst_test_objects_c_api ${KST_OBJECTS_C_MAP}/objects.sit)
set_tests_properties(objects_c_api PROPERTIES FIXTURES_REQUIRED objects_c_map ENVIRONMENT "${KST_TEST_ENV}"
  TIMEOUT ${KST_TEST_TIMEOUT})

# The attributes of object handles (kind, names, scales, semantics, label
# texts, drawing) driven from C on a map of their own.
add_executable(kst_test_objattr_c_api ${CMAKE_CURRENT_SOURCE_DIR}/objects/c_api/objattr_c_api_test.c)
target_link_libraries(kst_test_objattr_c_api PRIVATE kestrum64 m)
target_include_directories(kst_test_objattr_c_api PRIVATE ${CMAKE_SOURCE_DIR}/api ${CMAKE_CURRENT_SOURCE_DIR})
set(KST_OBJATTR_C_MAP ${CMAKE_CURRENT_BINARY_DIR}/scratch/objattr_c_api)
file(MAKE_DIRECTORY ${KST_OBJATTR_C_MAP})
add_test(NAME objattr_c_api_map COMMAND kst_write_object_map ${KST_OBJATTR_C_MAP})
set_tests_properties(objattr_c_api_map PROPERTIES FIXTURES_SETUP objattr_c_map ENVIRONMENT "${KST_TEST_ENV}")
add_test(NAME objattr_c_api COMMAND kst_test_objattr_c_api ${KST_OBJATTR_C_MAP}/objects.sit)
set_tests_properties(objattr_c_api PROPERTIES FIXTURES_REQUIRED objattr_c_map ENVIRONMENT "${KST_TEST_ENV}"
  TIMEOUT ${KST_TEST_TIMEOUT})
