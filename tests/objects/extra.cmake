# GEOS and GeographicLib judge the plane and ellipsoidal measures of metrics.
find_library(KST_GEOS_C geos_c)
find_path(KST_GEOS_INCLUDE geos_c.h)
if(KST_GEOS_C AND KST_GEOS_INCLUDE)
  target_link_libraries(kst_test_objects PRIVATE ${KST_GEOS_C})
  target_compile_definitions(kst_test_objects PRIVATE KST_HAVE_GEOS=1)
endif()
target_link_libraries(kst_test_objects PRIVATE GeographicLib)
