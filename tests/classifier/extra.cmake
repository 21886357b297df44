# The classifier life cycle driven from C through the shared library.
add_executable(kst_test_rsc_c_api ${CMAKE_CURRENT_SOURCE_DIR}/classifier/rsc_c_api_test.c)
target_link_libraries(kst_test_rsc_c_api PRIVATE kestrum64)
target_include_directories(kst_test_rsc_c_api PRIVATE ${CMAKE_SOURCE_DIR}/api ${CMAKE_CURRENT_SOURCE_DIR})
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/scratch)
add_test(NAME classifier_c_api COMMAND kst_test_rsc_c_api ${CMAKE_CURRENT_BINARY_DIR}/scratch)
set_tests_properties(classifier_c_api PROPERTIES ENVIRONMENT "${KST_TEST_ENV}")
