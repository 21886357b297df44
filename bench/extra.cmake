# PROJ and GeographicLib are the reference timings of the coordinate benchmarks.
if(TARGET kst_bench_translate_bench)
  target_link_libraries(kst_bench_translate_bench PRIVATE GeographicLib proj)
endif()
