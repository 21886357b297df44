# PROJ judges the frames translated between projections, GeographicLib the
# ground distances.
if(TARGET kst_test_render)
  target_link_libraries(kst_test_render PRIVATE GeographicLib proj)
endif()
# GEOS judges which pixels lie inside the filled areas.
if(TARGET kst_test_render)
  target_link_libraries(kst_test_render PRIVATE geos_c)
endif()
