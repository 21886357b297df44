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
# cairo's aliased mode is the reference timing of the drawing benchmark.
if(TARGET kst_bench_draw)
  pkg_check_modules(CAIRO IMPORTED_TARGET cairo)
  if(CAIRO_FOUND)
    target_link_libraries(kst_bench_draw PRIVATE PkgConfig::CAIRO)
    target_compile_definitions(kst_bench_draw PRIVATE KST_BENCH_CAIRO=1)
  endif()
endif()
# PROJ's bounds transformation is the reference of the frame translation.
if(TARGET kst_bench_view_bench)
  target_link_libraries(kst_bench_view_bench PRIVATE proj)
endif()
# cairo's aliased mode is the reference timing of the screen sign rasterisers.
if(TARGET kst_bench_sign_raster)
  pkg_check_modules(CAIRO IMPORTED_TARGET cairo)
  if(CAIRO_FOUND)
    target_link_libraries(kst_bench_sign_raster PRIVATE PkgConfig::CAIRO)
    target_compile_definitions(kst_bench_sign_raster PRIVATE KST_BENCH_CAIRO=1)
  endif()
endif()
