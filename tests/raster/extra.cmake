# Stand-ins for GDAL: the full set of entries, and variants that each lack
# one, built as separate libraries so every binding starts from fresh state.
set(KST_FAKE_GDAL_DIR ${CMAKE_CURRENT_BINARY_DIR}/fakegdal)
foreach(variant full nohandler noregister nosetconfig novsifree noattr)
  add_library(kst_fakegdal_${variant} MODULE ${CMAKE_CURRENT_SOURCE_DIR}/raster/fakes/fake_gdal.c)
  set_target_properties(kst_fakegdal_${variant} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${KST_FAKE_GDAL_DIR} PREFIX "lib" SUFFIX ".so"
    OUTPUT_NAME fakegdal_${variant} C_VISIBILITY_PRESET hidden)
  add_dependencies(kst_test_raster kst_fakegdal_${variant})
endforeach()
target_compile_definitions(kst_fakegdal_nohandler PRIVATE OMIT_VSIInstallQuillonHandler)
target_compile_definitions(kst_fakegdal_noregister PRIVATE OMIT_GDALAllRegister)
target_compile_definitions(kst_fakegdal_nosetconfig PRIVATE OMIT_CPLSetConfigOption)
target_compile_definitions(kst_fakegdal_novsifree PRIVATE OMIT_VSIFree)
target_compile_definitions(kst_fakegdal_noattr PRIVATE OMIT_OSRGetAttrValue)
target_compile_definitions(kst_test_raster PRIVATE KST_FAKE_GDAL_DIR="${KST_FAKE_GDAL_DIR}")
# The coordinate tests once more without any GDAL: what needs it fails with
# its code, everything else works.
if(TARGET kst_test_geodesy)
  add_test(NAME geodesy_without_gdal COMMAND kst_test_geodesy)
  set_tests_properties(geodesy_without_gdal PROPERTIES
    ENVIRONMENT "${KST_TEST_ENV};KESTRUM_GDAL_LIBRARY=libgdal-not-installed.so.0")
endif()
