# Fake libraries for the loader tests: the same library built into a "host"
# folder, a "system" folder (on the library search path of the test run) and
# a "cwd" folder that the tests make the working directory.
set(KST_FAKE_DIR ${CMAKE_CURRENT_BINARY_DIR}/fakelib)
foreach(origin host system cwd)
  add_library(kst_fake_${origin} MODULE ${CMAKE_CURRENT_SOURCE_DIR}/foundation/fakes/fake_library.c)
  target_compile_definitions(kst_fake_${origin} PRIVATE FAKE_ORIGIN="${origin}")
  set_target_properties(kst_fake_${origin} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${KST_FAKE_DIR}/${origin} PREFIX "lib" SUFFIX ".so")
  add_dependencies(kst_test_foundation kst_fake_${origin})
endforeach()
set_target_properties(kst_fake_host kst_fake_system PROPERTIES OUTPUT_NAME fake64)
set_target_properties(kst_fake_cwd PROPERTIES OUTPUT_NAME fakecwd64)
# The "system" copy is found through the loader's search path.
set_property(TEST ${KST_TESTS_foundation} APPEND PROPERTY ENVIRONMENT "LD_LIBRARY_PATH=${KST_FAKE_DIR}/system")
target_compile_definitions(kst_test_foundation PRIVATE KST_FAKE_DIR="${KST_FAKE_DIR}")

# Stand-ins for GDAL: the full set of entries, and variants that each lack
# one, built as separate libraries so every binding starts from fresh state.
set(KST_FAKE_GDAL_DIR ${CMAKE_CURRENT_BINARY_DIR}/fakegdal)
foreach(variant full nohandler noregister nosetconfig novsifree noattr)
  add_library(kst_fakegdal_${variant} MODULE ${CMAKE_CURRENT_SOURCE_DIR}/foundation/fakes/fake_gdal.c)
  set_target_properties(kst_fakegdal_${variant} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${KST_FAKE_GDAL_DIR} PREFIX "lib" SUFFIX ".so"
    OUTPUT_NAME fakegdal_${variant} C_VISIBILITY_PRESET hidden)
  add_dependencies(kst_test_foundation kst_fakegdal_${variant})
endforeach()
target_compile_definitions(kst_fakegdal_nohandler PRIVATE OMIT_VSIInstallQuillonHandler)
target_compile_definitions(kst_fakegdal_noregister PRIVATE OMIT_GDALAllRegister)
target_compile_definitions(kst_fakegdal_nosetconfig PRIVATE OMIT_CPLSetConfigOption)
target_compile_definitions(kst_fakegdal_novsifree PRIVATE OMIT_VSIFree)
target_compile_definitions(kst_fakegdal_noattr PRIVATE OMIT_OSRGetAttrValue)
target_compile_definitions(kst_test_foundation PRIVATE KST_FAKE_GDAL_DIR="${KST_FAKE_GDAL_DIR}")
