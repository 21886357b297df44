# The classifier life cycle driven from C through the shared library.
add_executable(kst_test_rsc_c_api ${CMAKE_CURRENT_SOURCE_DIR}/classifier/rsc_c_api_test.c)
target_link_libraries(kst_test_rsc_c_api PRIVATE kestrum64)
target_include_directories(kst_test_rsc_c_api PRIVATE ${CMAKE_SOURCE_DIR}/api ${CMAKE_CURRENT_SOURCE_DIR})
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/scratch)
add_test(NAME classifier_c_api COMMAND kst_test_rsc_c_api ${CMAKE_CURRENT_BINARY_DIR}/scratch)
set_tests_properties(classifier_c_api PROPERTIES ENVIRONMENT "${KST_TEST_ENV}")

# Semantic-calculation plug-ins for the formula tests: a complete one, one
# per missing entry, and one whose open entry refuses. Each is built as
# "<name>.sem64" into one folder.
set(KST_SEM_PLUGIN_DIR ${CMAKE_CURRENT_BINARY_DIR}/semplugins)
foreach(variant calc noclose noopen novalue refuse)
  add_library(kst_semplugin_${variant} MODULE ${CMAKE_CURRENT_SOURCE_DIR}/classifier/plugins/calc_plugin.c)
  set_target_properties(kst_semplugin_${variant} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${KST_SEM_PLUGIN_DIR} PREFIX "" SUFFIX ".sem64"
    OUTPUT_NAME ${variant} C_VISIBILITY_PRESET hidden)
  target_compile_definitions(kst_semplugin_${variant} PRIVATE PLUGIN_NAME="${variant}")
  add_dependencies(kst_test_classifier kst_semplugin_${variant})
endforeach()
target_compile_definitions(kst_semplugin_noclose PRIVATE OMIT_CLOSE)
target_compile_definitions(kst_semplugin_noopen PRIVATE OMIT_OPEN)
target_compile_definitions(kst_semplugin_novalue PRIVATE OMIT_VALUE)
target_compile_definitions(kst_semplugin_refuse PRIVATE REFUSE_OPEN)
target_compile_definitions(kst_test_classifier PRIVATE KST_SEM_PLUGIN_DIR="${KST_SEM_PLUGIN_DIR}")

# Copying a series with each no-throw allocation failing in turn (a .cc file
# of its own: it replaces the global operator new).
add_executable(kst_test_classifier_copy_failure ${CMAKE_CURRENT_SOURCE_DIR}/classifier/alloc/series_copy_failure_test.cc
               ${CMAKE_CURRENT_SOURCE_DIR}/classifier/rsc_query_fixture.cpp)
target_link_libraries(kst_test_classifier_copy_failure PRIVATE kestrum64_static kst_test_common kst_test_main)
add_test(NAME classifier_copy_failure COMMAND kst_test_classifier_copy_failure)
set_tests_properties(classifier_copy_failure PROPERTIES ENVIRONMENT "${KST_TEST_ENV}"
                     TIMEOUT ${KST_TEST_TIMEOUT} SKIP_RETURN_CODE ${KST_TEST_SKIP_CODE})
