# The selection tests use the in-memory maps of the object handle tests.
target_sources(kst_test_select PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/objects/fake_map.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/objects/objects_fixture.cpp)

# GEOS judges the area modes of the search contexts.
find_library(KST_GEOS_C_SELECT geos_c)
find_path(KST_GEOS_INCLUDE_SELECT geos_c.h)
if(KST_GEOS_C_SELECT AND KST_GEOS_INCLUDE_SELECT)
  target_link_libraries(kst_test_select PRIVATE ${KST_GEOS_C_SELECT})
  target_compile_definitions(kst_test_select PRIVATE KST_HAVE_GEOS=1)
endif()
