# PROJ judges the frames translated between projections, GeographicLib the
# ground distances.
if(TARGET kst_test_render)
  target_link_libraries(kst_test_render PRIVATE GeographicLib proj)
endif()
# GEOS judges which pixels lie inside the filled areas.
if(TARGET kst_test_render)
  target_link_libraries(kst_test_render PRIVATE geos_c)
endif()
# Image-library plug-ins built for the plug-in table's tests, named with the
# plug-in extension and placed beside the test program (the host folder).
if(TARGET kst_test_render)
  foreach(variant full example noexample noopen refuse)
    add_library(kst_iml_${variant} MODULE ${CMAKE_CURRENT_SOURCE_DIR}/render/plugin/imltest.cc)
    target_include_directories(kst_iml_${variant} PRIVATE ${CMAKE_SOURCE_DIR}/api)
    target_compile_definitions(kst_iml_${variant} PRIVATE IML_VARIANT_${variant})
    set_target_properties(kst_iml_${variant} PROPERTIES PREFIX "" OUTPUT_NAME iml${variant} SUFFIX ".iml64"
                          LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    add_dependencies(kst_test_render kst_iml_${variant})
  endforeach()
endif()
# cairo's dashed stroke judges the axis-parallel dotted lines.
pkg_check_modules(KST_TEST_CAIRO IMPORTED_TARGET cairo)
if(TARGET kst_test_render AND KST_TEST_CAIRO_FOUND)
  target_link_libraries(kst_test_render PRIVATE PkgConfig::KST_TEST_CAIRO)
  target_compile_definitions(kst_test_render PRIVATE KST_TEST_CAIRO=1)
endif()
# FreeType, straight from the font file, lays out the labels' reference
# glyphs.
pkg_check_modules(KST_TEST_FREETYPE IMPORTED_TARGET freetype2)
if(TARGET kst_test_render AND KST_TEST_FREETYPE_FOUND)
  target_link_libraries(kst_test_render PRIVATE PkgConfig::KST_TEST_FREETYPE)
endif()
