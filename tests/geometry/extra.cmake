# GEOS judges the zone builders and the point-in-polygon testers; without
# it those tests skip.
target_sources(kst_test_geometry PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/geometry/geos_oracle.cc)
find_library(KST_GEOMETRY_GEOS_C geos_c)
find_path(KST_GEOMETRY_GEOS_INCLUDE geos_c.h)
if(KST_GEOMETRY_GEOS_C AND KST_GEOMETRY_GEOS_INCLUDE)
  target_link_libraries(kst_test_geometry PRIVATE ${KST_GEOMETRY_GEOS_C})
  target_compile_definitions(kst_test_geometry PRIVATE KST_HAVE_GEOS=1)
endif()
