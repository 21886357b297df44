# GEOS judges the overlay engines' results (linked into the tests only).
find_library(KST_GEOMETRY_GEOS_C geos_c)
find_path(KST_GEOMETRY_GEOS_INCLUDE geos_c.h)
if(TARGET kst_test_geometry AND KST_GEOMETRY_GEOS_C AND KST_GEOMETRY_GEOS_INCLUDE)
  target_link_libraries(kst_test_geometry PRIVATE ${KST_GEOMETRY_GEOS_C})
  target_compile_definitions(kst_test_geometry PRIVATE KST_HAVE_GEOS=1)
endif()
