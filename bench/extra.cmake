# PROJ and GeographicLib are the reference timings of the coordinate benchmarks.
if(TARGET kst_bench_translate_bench)
  target_link_libraries(kst_bench_translate_bench PRIVATE GeographicLib proj)
endif()
# The classifier benchmark lays out its generated classifier with the
# fixture writer of the tests.
if(TARGET kst_bench_rsc_lookup)
  target_sources(kst_bench_rsc_lookup PRIVATE ${CMAKE_SOURCE_DIR}/tests/common/rsc_writer.cpp)
  target_include_directories(kst_bench_rsc_lookup PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()
# GEOS is the reference of the metric measures.
if(TARGET kst_bench_metric_measure)
  find_library(KST_BENCH_GEOS_C geos_c REQUIRED)
  target_link_libraries(kst_bench_metric_measure PRIVATE ${KST_BENCH_GEOS_C})
endif()
