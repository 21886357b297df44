# GeographicLib and PROJ judge the projections and the geodetic problems.
if(TARGET kst_test_geodesy)
  target_link_libraries(kst_test_geodesy PRIVATE GeographicLib proj)
endif()
